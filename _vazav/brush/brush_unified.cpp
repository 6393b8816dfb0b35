/*
 * Keeps a multi-tip brush record within its rules: it resets, edits and range-checks the brush,
 * its strokes and their tips, and turns stored choices into keyword text and back. Clear and
 * ForceValue work downwards, from brush to stroke to tip. The keyword methods share the small
 * tables at the top, where an unknown word leaves the stored value alone. Many fields are public
 * and can be written without a setter, so ForceValue has to run after such writes from outside
 * data. A stroke also derives a scaled texture from its source image, and that copy follows
 * changed settings only when UpdateTexture runs.
 */
#include "_vazav/brush/brush_unified.h"

#include "zelk/blend/stretch.h"
#include "zelk/filter/color_table.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zelk {

namespace {

// Keyword tables: the index is the stored value; an empty text has no keyword.
const char* const kTipType[] = {"circle", "bmp", "path"};
// Colour sources; tips have no transparent one and refuse its keyword.
const char* const kDrawColor[] = {"fore", "bg", "spec", "mat", "trans"};
const char* const kMerge[] = {"normal", "clipping", "mask", "stencil"};
const char* const kDraw[] = {"normal", "roller"};
const char* const kMix[] = {"none", "wc", "smudge", "blur"};
// The empty text at index 4 holds the place of TipUnnamed, so that "input" stays at 5 and matches
// TipInput.
const char* const kTipIndex[] = {"repeat", "pad", "reflect", "random", "", "input"};
const char* const kTipOrder[] = {"ascend", "descend"};
const char* const kDest[] = {"mono", "color", "layer"};
const char* const kOrder[] = {"above", "below"};

// A value outside the table gives an empty text instead of reading past the array.
template <size_t N>
std::string KeywordOf(const char* const (&table)[N], int v)
{
    return v >= 0 && v < int(N) ? table[v] : "";
}

// Exact, case-sensitive match; the value stays for anything else.
template <size_t N>
void SetByKeyword(const char* const (&table)[N], const std::string& keyword, int& v)
{
    // Without this test an empty keyword would match the empty entry of kTipIndex and store 4.
    if (keyword.empty()) return;
    for (size_t i = 0; i < N; ++i)
        if (keyword == table[i]) {
            v = int(i);
            return;
        }
}

// NaN and both infinities give the fallback, not a bound: with 0.01, 10 and fallback 1, an input
// of 25 becomes 10 but infinity becomes 1. The test is needed because std::clamp lets NaN through.
double Clamp(double v, double lo, double hi, double fallback)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

} // namespace

// ---- CBrushUnifiedTip ----

CBrushUnifiedTip::CBrushUnifiedTip() : m_colorSpec(UIColorHighlight()) {}

void CBrushUnifiedTip::Clear()
{
    // The assignment below overwrites the whole tip, so the path is set aside first. The special
    // colour is read anew from UIColorHighlight by the constructor.
    CStrokePath path = m_path;
    *this = CBrushUnifiedTip();
    m_path = path;
}

void CBrushUnifiedTip::ClearRot()
{
    m_rotAlong = true;
    m_rotDeg = 0.0;
    m_rotRandomPer = 0.0;
}

void CBrushUnifiedTip::SetType(const std::string& keyword) { SetByKeyword(kTipType, keyword, m_type); }

std::string CBrushUnifiedTip::TypeString() const { return KeywordOf(kTipType, m_type); }

void CBrushUnifiedTip::SetDrawColor(const std::string& keyword)
{
    // The table is shared with strokes and also knows "trans" (4). Going through a local copy and
    // the integer setter refuses that value, while an unknown keyword just stores the current
    // colour again.
    int c = m_drawColor;
    SetByKeyword(kDrawColor, keyword, c);
    SetDrawColor(c);
}

std::string CBrushUnifiedTip::DrawColorString() const { return KeywordOf(kDrawColor, m_drawColor); }

// A choice outside its enum falls back to a fixed default, whereas a number moves to the nearest
// bound: opacity 140 becomes 100, but type 7 becomes a circle.
void CBrushUnifiedTip::ForceValue()
{
    if (m_type < TypeCircle_ || m_type > TypePath_) m_type = TypeCircle_;
    if (m_drawColor < DrawColorFore_ || m_drawColor > DrawColorMat_) m_drawColor = DrawColorFore_;
    m_opacityPer = std::clamp(m_opacityPer, 0, 100);
    m_mul = std::clamp(m_mul, 1, 1000);
    m_weight = std::clamp(m_weight, 0, 1000);
    m_rotDeg = Clamp(m_rotDeg, -360.0, 360.0, 0.0);
    m_rotRandomPer = Clamp(m_rotRandomPer, 0.0, 100.0, 0.0);
    m_softEdgeHardness = Clamp(m_softEdgeHardness, 0.01, 10.0, 1.0);
    m_softEdgeMode = std::clamp(m_softEdgeMode, 0, 1);
    m_colorJitter.ForceValue();
}

// ---- CBrushUnifiedStroke ----

CBrushUnifiedStroke::CBrushUnifiedStroke() : m_tips(1), m_colorSpec(UIColorHighlight()) { ResetControls(); }

// Pressure is switched on as a source for opacity, size and tip choice only; the mixing and
// texture-effect controls just get ClearInvert.
void CBrushUnifiedStroke::ResetControls()
{
    for (CBrushInputControl* c : {&m_opacityControl, &m_sizeControl, &m_tipControl}) {
        c->Clear();
        c->SetEnabled(CBrushInputControl::SourcePressure, true);
    }
    for (CBrushInputControl* c : {&m_wcMixControl, &m_wcWaterControl, &m_wcExtControl, &m_textureEffectControl})
        c->ClearInvert();
}

void CBrushUnifiedStroke::Clear()
{
    // The switch and the tip list are taken out before the assignment replaces everything else.
    // The material pointer is not kept and ends up null.
    const bool enabled = m_enabled;
    std::vector<CBrushUnifiedTip> tips;
    tips.swap(m_tips);
    *this = CBrushUnifiedStroke();
    m_enabled = enabled;
    // One tip remains, at the tip defaults; like a tip's own Clear it keeps its path.
    if (!tips.empty()) {
        // Later tips are dropped here; the first one survives so that its path can be carried
        // over.
        tips.resize(1);
        tips[0].Clear();
        m_tips.swap(tips);
    }
    ResetTexture(true);
}

void CBrushUnifiedStroke::ResetTexture(bool dropFile)
{
    // Without the flag the images stay attached and only the settings change, so the scaled copy
    // shows the old settings until UpdateTexture is called.
    if (dropFile) {
        m_textureFile.clear();
        m_texture = nullptr;
        m_textureScaled = nullptr;
        UpdateTexture();
    }
    m_textureOp = TextureSub;
    m_textureEffect = D_TEXTURE_EFFECT;
    m_textureEffectControl.ClearInvert();
    m_textureInvert = false;
    m_textureSizeMul = 1.0;
    m_textureBrightness = 0;
    m_textureContrast = 0;
    m_textureRandomOfs = false;
}

bool CBrushUnifiedStroke::GetAA(bool applicationSetting) const
{
    if (m_aa == 2) return false;
    if (m_aa == 1) return true;
    return applicationSetting;
}

void CBrushUnifiedStroke::SetMerge(const std::string& keyword) { SetByKeyword(kMerge, keyword, m_merge); }
std::string CBrushUnifiedStroke::MergeString() const { return KeywordOf(kMerge, m_merge); }
void CBrushUnifiedStroke::SetDraw(const std::string& keyword) { SetByKeyword(kDraw, keyword, m_draw); }
std::string CBrushUnifiedStroke::DrawString() const { return KeywordOf(kDraw, m_draw); }
void CBrushUnifiedStroke::SetDrawColor(const std::string& keyword) { SetByKeyword(kDrawColor, keyword, m_drawColor); }
std::string CBrushUnifiedStroke::DrawColorString() const { return KeywordOf(kDrawColor, m_drawColor); }
void CBrushUnifiedStroke::SetMixColor(const std::string& keyword) { SetByKeyword(kMix, keyword, m_mixColor); }
std::string CBrushUnifiedStroke::MixColorString() const { return KeywordOf(kMix, m_mixColor); }
std::string CBrushUnifiedStroke::TipIndexString() const { return KeywordOf(kTipIndex, m_tipIndex); }
std::string CBrushUnifiedStroke::TipOrderString() const { return KeywordOf(kTipOrder, m_tipOrder); }
void CBrushUnifiedStroke::SetTipOrder(const std::string& keyword) { SetByKeyword(kTipOrder, keyword, m_tipOrder); }

void CBrushUnifiedStroke::SetTipIndex(const std::string& keyword)
{
    // The unnamed mode 4 is written as an empty text and reads back as repeat.
    if (keyword.empty()) {
        m_tipIndex = TipRepeat;
        return;
    }
    // An unknown, non-empty keyword keeps the current mode, unlike the empty one.
    SetByKeyword(kTipIndex, keyword, m_tipIndex);
}

void CBrushUnifiedStroke::SetInterval(double interval)
{
    if (std::isfinite(interval)) m_interval = std::clamp(interval, MIN_INTERVAL, MAX_INTERVAL);
}

// Rounds instead of truncating, because 0.29 * 100 is slightly below 29 in binary floating point
// and would otherwise read back as 28.
int CBrushUnifiedStroke::IntervalPer() const { return int(std::lround(m_interval * 100.0)); }

CBrushUnifiedTip* CBrushUnifiedStroke::TipAlloc(int i)
{
    if (i < 0 || i >= MAX_TIPS) return nullptr;
    // Growing the list can move it in memory, so tip pointers obtained earlier must not be used
    // afterwards. Asking for tip 5 of a one-tip stroke creates tips 1 to 5 with defaults.
    if (i >= TipNum()) m_tips.resize(size_t(i) + 1);
    return &m_tips[size_t(i)];
}

bool CBrushUnifiedStroke::TipAdd()
{
    if (TipNum() >= MAX_TIPS) return false;
    m_tips.emplace_back();
    return true;
}

bool CBrushUnifiedStroke::TipAdd(int i)
{
    // A position equal to TipNum() is allowed and appends; TipDuplicate needs an existing tip and
    // refuses it.
    if (TipNum() >= MAX_TIPS || i < 0 || i > TipNum()) return false;
    m_tips.insert(m_tips.begin() + i, CBrushUnifiedTip());
    return true;
}

bool CBrushUnifiedStroke::TipDuplicate(int i)
{
    if (TipNum() >= MAX_TIPS || i < 0 || i >= TipNum()) return false;
    const CBrushUnifiedTip copy = m_tips[size_t(i)];
    // The copy takes position i and the original moves to i + 1.
    m_tips.insert(m_tips.begin() + i, copy);
    return true;
}

bool CBrushUnifiedStroke::TipRemove(int i)
{
    // The last tip cannot be removed, which keeps the list from becoming empty.
    if (TipNum() <= 1 || i < 0 || i >= TipNum()) return false;
    m_tips.erase(m_tips.begin() + i);
    return true;
}

void CBrushUnifiedStroke::TipSetPath()
{
    for (CBrushUnifiedTip& tip : m_tips)
        if (tip.TypePath() && !tip.m_path.Enabled()) tip.m_path.Set();
}

void CBrushUnifiedStroke::SetTexture(CImage8* texture, CImage8* scaled)
{
    m_texture = texture;
    m_textureScaled = scaled;
    UpdateTexture();
}

// Works from the untouched source each time, so repeated calls do not pile up scaling or
// brightness changes. The order matters: size first, then brightness and contrast, and inversion
// last, on the adjusted values.
void CBrushUnifiedStroke::UpdateTexture()
{
    if (!m_texture || !m_textureScaled) return;
    // The product is truncated, and the lower bound of 1 keeps a tiny result from vanishing: 32
    // pixels at 0.01 give 0.32, then 0, then 1.
    const int w = std::max(1, int(m_texture->Width() * m_textureSizeMul));
    const int h = std::max(1, int(m_texture->Height() * m_textureSizeMul));
    if (m_textureSizeMul == 1.0) {
        m_textureScaled->Copy(m_texture);
    } else {
        // If the resize fails, the filter and inversion steps are skipped too.
        if (!m_textureScaled->Resize(w, h)) return;
        // Area coverage keeps fine paper grain when shrinking; bilinear avoids blocks
        // when enlarging.
        const TStretchType type = m_textureSizeMul < 1.0 ? STRETCH_COVER : STRETCH_BILINEAR;
        Stretch(m_textureScaled, m_texture, 0, 0, w, h, type, nullptr);
    }
    // Brightness is passed with its sign reversed, contrast as stored.
    FilterBrightness(m_textureScaled, -m_textureBrightness, m_textureContrast);
    if (m_textureInvert) {
        for (int y = 0; y < m_textureScaled->Height(); ++y)
            if (TBpp8* row = m_textureScaled->PixelAddress(0, y))
                for (int x = 0; x < m_textureScaled->Width(); ++x) row[x].v = uint8_t(255 - row[x].v);
    }
}

void CBrushUnifiedStroke::SetTextureEffect(double e) { m_textureEffect = Clamp(e, 0.0, 1.0, m_textureEffect); }

// Only stores the multiplier, and a non-finite one keeps the old value; the caller runs
// UpdateTexture to rescale the image.
void CBrushUnifiedStroke::SetTextureSizeMul(double m)
{
    m_textureSizeMul = Clamp(m, MIN_TEXTURE_SIZE_MUL, MAX_TEXTURE_SIZE_MUL, m_textureSizeMul);
}

// Uses the pressure and speed last given to SetInput, so those must be set before the strength is
// read. The result is truncated: effect 0.5 with a curve value of 1 gives 127.5, hence 127.
int CBrushUnifiedStroke::TextureEffect8() const
{
    return int(m_textureEffect * m_textureEffectControl.Get(m_inputPressure, m_inputSpeed) * 255.0);
}

int CBrushUnifiedStroke::TextureEffect16() const
{
    return int(m_textureEffect * m_textureEffectControl.Get(m_inputPressure, m_inputSpeed) * 65535.0);
}

// A roller needs the direction whatever its tips are. In normal drawing one non-circle tip that
// rotates along the stroke is enough; circles are ignored even when m_rotAlong is set, as it is by
// default.
bool CBrushUnifiedStroke::NeedsDir() const
{
    if (DrawRoller()) return true;
    if (!DrawNormal()) return false;
    return std::any_of(m_tips.begin(), m_tips.end(),
                       [](const CBrushUnifiedTip& t) { return !t.TypeCircle() && t.m_rotAlong; });
}

// Corrects the settings only and does not rebuild the scaled texture, so a changed size,
// brightness or contrast still needs UpdateTexture.
void CBrushUnifiedStroke::ForceValue()
{
    if (m_merge < MergeNormal_ || m_merge > MergeStencil_) m_merge = MergeNormal_;
    if (m_blend < 0 || m_blend >= kBlendModeCount) m_blend = BlendNormal;
    if (m_draw != DrawNormal_ && m_draw != DrawRoller_) m_draw = DrawNormal_;
    // Strokes accept the transparent source, which the tip check refuses.
    if (m_drawColor < CBrushUnifiedTip::DrawColorFore_ || m_drawColor > CBrushUnifiedTip::DrawColorTrans_)
        m_drawColor = CBrushUnifiedTip::DrawColorFore_;
    if (m_mixColor < MixNone_ || m_mixColor > MixBlur_) m_mixColor = MixNone_;
    m_interval = Clamp(m_interval, MIN_INTERVAL, MAX_INTERVAL, D_INTERVAL_CIRCLE);
    m_opacity = Clamp(m_opacity, 0.0, 1.0, 1.0);
    m_sizeMul = Clamp(m_sizeMul, 0.01, 10.0, 1.0);
    m_aa = std::clamp(m_aa, 0, 2);
    m_aaSoftness = std::clamp(m_aaSoftness, 0, 100);
    m_ofsXPer = Clamp(m_ofsXPer, -1000.0, 1000.0, 0.0);
    m_ofsYPer = Clamp(m_ofsYPer, -1000.0, 1000.0, 0.0);
    for (int* v : {&m_wcAround, &m_wcBrush, &m_wcMix, &m_wcWater, &m_wcExt}) *v = std::clamp(*v, 0, 100);
    m_scatterTimes = Clamp(m_scatterTimes, 0.0, MAX_SCATTER_TIMES, D_SCATTER_TIMES);
    m_scatterSizePer = Clamp(m_scatterSizePer, 0.0, 1000.0, D_SCATTER_SIZE_PER);
    m_scatterRandomPer = Clamp(m_scatterRandomPer, 0.0, 100.0, D_SCATTER_RANDOM_PER);
    m_scatterSpread = Clamp(m_scatterSpread, 0.0, 10.0, D_SCATTER_SPREAD);
    m_scatterPointDensityPer = Clamp(m_scatterPointDensityPer, 0.0, 1000.0, D_SCATTER_POINT_DENSITY_PER);
    m_colorJitter.ForceValue();
    m_pressureMul = Clamp(m_pressureMul, 0.0, 10.0, 1.0);
    if (m_tipIndex < TipRepeat || m_tipIndex > TipInput) m_tipIndex = TipRepeat;
    if (m_tipOrder != TipAscend && m_tipOrder != TipDescend) m_tipOrder = TipAscend;
    if (m_textureOp < TextureMul || m_textureOp > TextureMul2) m_textureOp = TextureSub;
    m_textureEffect = Clamp(m_textureEffect, 0.0, 1.0, D_TEXTURE_EFFECT);
    m_textureSizeMul = Clamp(m_textureSizeMul, MIN_TEXTURE_SIZE_MUL, MAX_TEXTURE_SIZE_MUL, 1.0);
    m_textureBrightness = std::clamp(m_textureBrightness, -100, 100);
    m_textureContrast = std::clamp(m_textureContrast, -100, 100);
    // The list is brought to between 1 and MAX_TIPS entries before the loop, which then checks
    // just the tips that remain.
    if (m_tips.empty()) m_tips.resize(1);
    if (int(m_tips.size()) > MAX_TIPS) m_tips.resize(size_t(MAX_TIPS));
    for (CBrushUnifiedTip& tip : m_tips) tip.ForceValue();
}

// ---- CBrushUnified ----

CBrushUnified::CBrushUnified() { Clear(); }

void CBrushUnified::Clear()
{
    m_dest = DestColor_;
    m_order = OrderAbove_;
    m_eraser = false;
    m_eraseThrough = false;
    m_eraseThroughType = EraseThroughAll;
    for (int s = 0; s < STROKE_COUNT; ++s) {
        // A stroke's Clear keeps its enabled switch, so the switch is set explicitly: stroke 0 on,
        // the others off.
        m_strokes[s].SetEnabled(s == 0);
        m_strokes[s].Clear();
    }
}

void CBrushUnified::SetDest(const std::string& keyword) { SetByKeyword(kDest, keyword, m_dest); }
std::string CBrushUnified::DestString() const { return KeywordOf(kDest, m_dest); }
void CBrushUnified::SetOrder(const std::string& keyword) { SetByKeyword(kOrder, keyword, m_order); }
std::string CBrushUnified::OrderString() const { return KeywordOf(kOrder, m_order); }

// Counts enabled strokes, which need not be adjacent: with 0 and 2 enabled the result is 2, so it
// is no bound for stroke indexes.
int CBrushUnified::StrokeNum() const
{
    return int(std::count_if(std::begin(m_strokes), std::end(m_strokes),
                             [](const CBrushUnifiedStroke& s) { return s.Enabled(); }));
}

void CBrushUnified::ExchangeStroke(int a, int b)
{
    // Out-of-range indexes go to the nearest stroke, so 7 means stroke 2, while Stroke(7) would
    // give stroke 0.
    a = std::clamp(a, 0, STROKE_COUNT - 1);
    b = std::clamp(b, 0, STROKE_COUNT - 1);
    if (a == b || !m_strokes[a].Enabled() || !m_strokes[b].Enabled()) return;
    // Whole strokes change places, and their texture and material pointers go with them.
    std::swap(m_strokes[a], m_strokes[b]);
}

bool CBrushUnified::AASoftnessEnabled(int s) const
{
    const std::vector<CBrushUnifiedTip>& tips = Stroke(s).Tips();
    const bool circle = std::any_of(tips.begin(), tips.end(), [](const CBrushUnifiedTip& t) { return t.TypeCircle(); });
    // Looks at all tips, not just circles: a soft circle beside a bitmap tip without a soft edge
    // still leaves the setting enabled.
    const bool allSoft = std::all_of(tips.begin(), tips.end(), [](const CBrushUnifiedTip& t) { return t.m_softEdge; });
    return circle && !allSoft;
}

void CBrushUnified::ForceValue()
{
    if (m_dest < DestMono_ || m_dest > DestLayer_) m_dest = DestColor_;
    if (m_order != OrderAbove_ && m_order != OrderBelow_) m_order = OrderAbove_;
    if (m_eraseThroughType < EraseThroughAll || m_eraseThroughType > EraseThroughSelected)
        m_eraseThroughType = EraseThroughAll;
    for (CBrushUnifiedStroke& s : m_strokes) s.ForceValue();
}

} // namespace zelk
