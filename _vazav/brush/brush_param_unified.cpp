// The keyword form of the multi-tip brush: "uUnified", "uStroke", "uTips" / "uTip"
// and the input-control elements, written only where the brush file writes them
// so that files stay small; every reader ends clamping what it took.
#include "_vazav/brush/brush_param.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace zelk {

namespace {

std::string Utf8(const std::wstring& s) { return QString::fromStdWString(s).toUtf8().toStdString(); }
std::wstring Wide(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())).toStdWString(); }

// Absent gives the default; false (v unchanged) for text that is no number.
bool Num(const CBrushKeywords& e, const char* name, double& v, double absent)
{
    if (!e.Has(name)) {
        v = absent;
        return true;
    }
    return e.GetDouble(name, v);
}

bool Int(const CBrushKeywords& e, const char* name, int& v, int absent)
{
    double d = absent;
    if (!Num(e, name, d, absent)) return false;
    // Cut to an integer, bounded so the conversion is defined.
    v = int(std::clamp(d, -1e9, 1e9));
    return true;
}

// "anything but true is false"; absent gives false.
bool Flag(const CBrushKeywords& e, const char* name)
{
    bool v = false;
    e.GetFlag(name, v);
    return v;
}

// The element only when some source is on.
void WriteControl(CBrushKeywords& parent, const char* name, const CBrushInputControl& c)
{
    CBrushKeywords element(name);
    if (WriteKeywords(c, element)) parent.AddChild(name) = element;
}

bool ReadControl(const CBrushKeywords& parent, const char* name, CBrushInputControl& c)
{
    const CBrushKeywords* element = parent.Child(name);
    return !element || ReadKeywords(*element, c);
}

const char* const kTexOp[] = {"mul", "sub", "mul2"};

} // namespace

std::string ColorCode(TBpp32 c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", unsigned(c.r), unsigned(c.g), unsigned(c.b));
    return text;
}

bool ParseColorCode(const std::string& text, TBpp32& c)
{
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6) return false;
    unsigned v = 0;
    for (char ch : hex) {
        int d;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else return false;
        v = v * 16 + unsigned(d);
    }
    c = MakeBpp32(0xFF000000u | v);
    return true;
}

// ---- tips ----

void WriteKeywords(const CBrushUnifiedTip& tip, CBrushKeywords& e)
{
    e.Set("uType", tip.TypeString());
    if (tip.TypeBmp()) e.Set("uFile", Utf8(tip.File()));
    if (tip.TypePath()) {
        e.Set("uPath", tip.m_path.SVGPath());
        e.Set("uPathRule", tip.m_path.RuleString());
    }
    if (!tip.TypeCircle()) {
        e.SetBool("uRotAlong", tip.m_rotAlong);
        e.SetDouble("uRotDeg", tip.m_rotDeg);
        e.SetDouble("uRotRandomPer", tip.m_rotRandomPer);
    }
    e.SetInt("uMul", tip.m_mul);
    e.SetInt("uWeight", tip.m_weight);
    e.SetBool("uStrokeColor", tip.DrawColorStroke());
    e.Set("uColor", tip.DrawColorString());
    if (tip.DrawColorSpec()) e.Set("uColorSpec", ColorCode(tip.m_colorSpec));
    WriteKeywords(tip.m_colorJitter, e);
    e.SetBool("uSoftEdge", tip.m_softEdge);
    e.SetDouble("uSoftEdgeHardness", tip.m_softEdgeHardness);
}

namespace {

bool ReadTip(const CBrushKeywords& e, CBrushUnifiedTip& tip)
{
    if (const std::string* type = e.Find("uType")) tip.SetType(*type);
    if (tip.TypeBmp()) {
        const std::string* file = e.Find("uFile");
        tip.SetFile(file ? Wide(*file) : std::wstring());
    }
    if (tip.TypePath()) {
        if (const std::string* rule = e.Find("uPathRule")) tip.m_path.SetRule(*rule);
        if (const std::string* path = e.Find("uPath")) tip.m_path.Set(*path);
    }
    if (!tip.TypeCircle()) {
        tip.m_rotAlong = Flag(e, "uRotAlong");
        if (!Num(e, "uRotDeg", tip.m_rotDeg, 0.0) || !Num(e, "uRotRandomPer", tip.m_rotRandomPer, 0.0)) return false;
    }
    if (e.Has("uMul") && !Int(e, "uMul", tip.m_mul, tip.m_mul)) return false;
    if (e.Has("uWeight") && !Int(e, "uWeight", tip.m_weight, tip.m_weight)) return false;
    bool strokeColor;
    if (e.GetFlag("uStrokeColor", strokeColor)) tip.SetDrawColorStroke(strokeColor);
    if (const std::string* c = e.Find("uColor")) tip.SetDrawColor(*c);
    if (tip.DrawColorSpec())
        if (const std::string* code = e.Find("uColorSpec")) ParseColorCode(*code, tip.m_colorSpec);
    ReadKeywords(e, tip.m_colorJitter);
    tip.m_softEdge = Flag(e, "uSoftEdge");
    return Num(e, "uSoftEdgeHardness", tip.m_softEdgeHardness, 1.0);
}

} // namespace

void ReadKeywords(const CBrushKeywords& e, CBrushUnifiedTip& tip)
{
    ReadTip(e, tip);
    tip.ForceValue();
}

// ---- strokes ----

void WriteKeywords(const CBrushUnifiedStroke& s, CBrushKeywords& e)
{
    e.SetBool("uEnabled", s.Enabled());
    e.Set("uMerge", s.MergeString());
    e.Set("uDraw", s.DrawString());
    e.SetDouble("uInterval", s.Interval());
    e.SetDouble("uSizeMul", s.m_sizeMul);
    WriteControl(e, "uSizeControl", s.m_sizeControl);
    e.SetDouble("uOpacity", s.m_opacity);
    e.SetBool("uOpacityByInterval", s.m_opacityByInterval);
    WriteControl(e, "uOpacityControl", s.m_opacityControl);
    if (s.m_aa == 1 || s.m_aa == 2) e.Set("uAA", s.m_aa == 1 ? "on" : "off");
    if (s.m_aaSoftness > 0) e.SetInt("uAASoftness", s.m_aaSoftness);
    if (s.m_prioritizeAA) e.SetBool("uPrioritizeAA", true);
    // A transparent colour source is written too: left out it would read back as
    // the foreground colour.
    if (!s.DrawColorFore()) e.Set("uStrokeColor", s.DrawColorString());
    if (s.DrawColorSpec()) e.Set("uStrokeColorSpec", ColorCode(s.m_colorSpec));
    if (!s.MixColorNone()) e.Set("uStrokeMix", s.MixColorString());
    if (s.MixColorWC()) {
        e.SetInt("uWcAround", s.m_wcAround);
        e.SetInt("uWcBrush", s.m_wcBrush);
        e.SetInt("uWcMix", s.m_wcMix);
        e.SetInt("uWcWater", s.m_wcWater);
        e.SetInt("uWcExt", s.m_wcExt);
        WriteControl(e, "uWcMixControl", s.m_wcMixControl);
        WriteControl(e, "uWcWaterControl", s.m_wcWaterControl);
        WriteControl(e, "uWcExtControl", s.m_wcExtControl);
    }
    if (s.DrawNormalScatter()) {
        e.SetBool("uScatterEnabled", true);
        e.SetDouble("uScatterTimes", s.m_scatterTimes);
        e.SetDouble("uScatterSizePer", s.m_scatterSizePer);
        e.SetDouble("uScatterRandomPer", s.m_scatterRandomPer);
        e.SetDouble("uScatterSpread", s.m_scatterSpread);
        e.SetBool("uScatterPoint", s.m_scatterPoint);
        e.SetDouble("uScatterPointDensityPer", s.m_scatterPointDensityPer);
    }
    WriteKeywords(s.m_colorJitter, e);
    if (s.m_ofsXPer != 0.0) e.SetDouble("uOfsXPer", s.m_ofsXPer);
    if (s.m_ofsYPer != 0.0) e.SetDouble("uOfsYPer", s.m_ofsYPer);
    if (s.m_ofsPressure) e.SetBool("uOfsPressure", true);
    if (!s.m_textureFile.empty()) {
        e.Set("uTextureFile", Utf8(s.m_textureFile));
        e.SetInt("uTextureOp", s.m_textureOp);
        e.SetDouble("uTextureEffect", s.m_textureEffect);
        WriteControl(e, "uTextureEffectControl", s.m_textureEffectControl);
        if (s.m_textureSizeMul != 1.0) e.SetDouble("uTextureSizeMul", s.m_textureSizeMul);
        if (s.m_textureBrightness != 0) e.SetInt("uTextureBrightness", s.m_textureBrightness);
        if (s.m_textureContrast != 0) e.SetInt("uTextureContrast", s.m_textureContrast);
        if (s.m_textureInvert) e.SetBool("uTextureInvert", true);
        if (s.m_textureRandomOfs) e.SetBool("uTextureRandomOfs", true);
    }
    e.Set("uTipIndex", s.TipIndexString());
    e.Set("uTipOrder", s.TipOrderString());
    CBrushKeywords& tips = e.AddChild("uTips");
    for (const CBrushUnifiedTip& tip : s.Tips()) WriteKeywords(tip, tips.AddChild("uTip"));
}

namespace {

bool ReadStroke(const CBrushKeywords& e, CBrushUnifiedStroke& s)
{
    s.SetEnabled(Flag(e, "uEnabled"));
    if (const std::string* v = e.Find("uMerge")) s.SetMerge(*v);
    if (const std::string* v = e.Find("uDraw")) s.SetDraw(*v);
    double interval;
    if (!Num(e, "uInterval", interval, CBrushUnifiedStroke::D_INTERVAL_CIRCLE)) return false;
    s.SetInterval(interval);
    if (!Num(e, "uSizeMul", s.m_sizeMul, 1.0)) return false;
    s.m_sizeControl.Clear();
    if (!ReadControl(e, "uSizeControl", s.m_sizeControl)) return false;
    if (!Num(e, "uOpacity", s.m_opacity, 1.0)) return false;
    s.m_opacityByInterval = Flag(e, "uOpacityByInterval");
    s.m_opacityControl.Clear();
    if (!ReadControl(e, "uOpacityControl", s.m_opacityControl)) return false;
    if (const std::string* v = e.Find("uAA")) {
        if (*v == "global") s.m_aa = 0;
        else if (*v == "on") s.m_aa = 1;
        else if (*v == "off") s.m_aa = 2;
    }
    if (!Int(e, "uAASoftness", s.m_aaSoftness, 0)) return false;
    s.m_prioritizeAA = Flag(e, "uPrioritizeAA");
    if (const std::string* v = e.Find("uStrokeColor")) s.SetDrawColor(*v);
    else s.SetDrawColor(CBrushUnifiedTip::DrawColorFore_);
    if (s.DrawColorSpec())
        if (const std::string* code = e.Find("uStrokeColorSpec")) ParseColorCode(*code, s.m_colorSpec);
    if (const std::string* v = e.Find("uStrokeMix")) s.SetMixColor(*v);
    else s.SetMixColor(CBrushUnifiedStroke::MixNone_);
    if (s.MixColorWC()) {
        if (!Int(e, "uWcAround", s.m_wcAround, int(CBrushUnifiedStroke::D_WC_AROUND)) ||
            !Int(e, "uWcBrush", s.m_wcBrush, int(CBrushUnifiedStroke::D_WC_BRUSH)) ||
            !Int(e, "uWcMix", s.m_wcMix, int(CBrushUnifiedStroke::D_WC_MIX)) ||
            !Int(e, "uWcWater", s.m_wcWater, int(CBrushUnifiedStroke::D_WC_WATER)) ||
            !Int(e, "uWcExt", s.m_wcExt, int(CBrushUnifiedStroke::D_WC_EXT)))
            return false;
        for (auto [name, control] : {std::pair<const char*, CBrushInputControl*>{"uWcMixControl", &s.m_wcMixControl},
                                     {"uWcWaterControl", &s.m_wcWaterControl},
                                     {"uWcExtControl", &s.m_wcExtControl}}) {
            control->Clear();
            if (!ReadControl(e, name, *control)) return false;
        }
    }
    bool scatter = false;
    e.GetBool("uScatterEnabled", scatter);
    s.m_scatterEnabled = scatter;
    if (s.DrawNormalScatter()) {
        if (!Num(e, "uScatterTimes", s.m_scatterTimes, CBrushUnifiedStroke::D_SCATTER_TIMES) ||
            !Num(e, "uScatterSizePer", s.m_scatterSizePer, CBrushUnifiedStroke::D_SCATTER_SIZE_PER) ||
            !Num(e, "uScatterRandomPer", s.m_scatterRandomPer, CBrushUnifiedStroke::D_SCATTER_RANDOM_PER) ||
            !Num(e, "uScatterSpread", s.m_scatterSpread, CBrushUnifiedStroke::D_SCATTER_SPREAD))
            return false;
        s.m_scatterPoint = Flag(e, "uScatterPoint");
        if (!Num(e, "uScatterPointDensityPer", s.m_scatterPointDensityPer,
                 CBrushUnifiedStroke::D_SCATTER_POINT_DENSITY_PER))
            return false;
    }
    ReadKeywords(e, s.m_colorJitter);
    if (!Num(e, "uOfsXPer", s.m_ofsXPer, 0.0) || !Num(e, "uOfsYPer", s.m_ofsYPer, 0.0)) return false;
    s.m_ofsPressure = Flag(e, "uOfsPressure");
    const std::string* texture = e.Find("uTextureFile");
    s.m_textureFile = texture ? Wide(*texture) : std::wstring();
    if (!s.m_textureFile.empty()) {
        double brightness = 0.0, contrast = 0.0;
        if (!Int(e, "uTextureOp", s.m_textureOp, CBrushUnifiedStroke::TextureSub) ||
            !Num(e, "uTextureEffect", s.m_textureEffect, CBrushUnifiedStroke::D_TEXTURE_EFFECT))
            return false;
        s.m_textureEffectControl.ClearInvert();
        if (!ReadControl(e, "uTextureEffectControl", s.m_textureEffectControl) ||
            !Num(e, "uTextureSizeMul", s.m_textureSizeMul, 1.0) ||
            !Num(e, "uTextureBrightness", brightness, 0.0) || !Num(e, "uTextureContrast", contrast, 0.0))
            return false;
        s.m_textureBrightness = int(std::clamp(brightness, -1e9, 1e9));
        s.m_textureContrast = int(std::clamp(contrast, -1e9, 1e9));
        s.m_textureInvert = Flag(e, "uTextureInvert");
        s.m_textureRandomOfs = Flag(e, "uTextureRandomOfs");
    }
    if (const std::string* v = e.Find("uTipIndex")) s.SetTipIndex(*v);
    if (const std::string* v = e.Find("uTipOrder")) s.SetTipOrder(*v);
    if (const CBrushKeywords* tips = e.Child("uTips")) {
        int i = 0;
        for (const CBrushKeywords* t : tips->Children("uTip")) {
            // Tips past the limit are dropped; the tips read so far stay.
            CBrushUnifiedTip* tip = s.TipAlloc(i++);
            if (!tip) break;
            if (!ReadTip(*t, *tip)) return false;
        }
    }
    return true;
}

} // namespace

void ReadKeywords(const CBrushKeywords& e, CBrushUnifiedStroke& s)
{
    ReadStroke(e, s);
    s.ForceValue();
}

// ---- the multi-tip brush ----

void WriteKeywords(const CBrushUnified& u, CBrushKeywords& brush)
{
    CBrushKeywords& e = brush.AddChild("uUnified");
    e.Set("uDest", u.DestString());
    if (u.OrderBelow()) e.Set("uOrder", "below");
    if (u.Eraser()) e.SetBool("uEraser", true);
    if (u.Eraser() && u.EraseThrough()) e.SetBool("uEraseThrough", true);
    for (const CBrushUnifiedStroke& s : u.m_strokes)
        if (s.Enabled()) WriteKeywords(s, brush.AddChild("uStroke"));
}

void ReadKeywords(const CBrushKeywords& brush, CBrushUnified& u)
{
    if (const CBrushKeywords* e = brush.Child("uUnified")) {
        if (const std::string* v = e->Find("uDest")) u.SetDest(*v);
        if (const std::string* v = e->Find("uOrder")) u.SetOrder(*v);
        u.SetEraser(Flag(*e, "uEraser"));
        bool through = false;
        e->GetBool("uEraseThrough", through);
        u.SetEraseThrough(through);
    }
    int i = 0;
    for (const CBrushKeywords* s : brush.Children("uStroke")) {
        if (i >= CBrushUnified::STROKE_COUNT) break;
        ReadStroke(*s, u.Stroke(i++));
    }
    u.ForceValue();
}

// ---- the older types' share of the first stroke ----

void WriteOlderTypeKeywords(const CBrushInfo& info, CBrushKeywords& out)
{
    const CBrushUnifiedStroke& s = info.Stroke0();
    const CBrushUnifiedTip* tip = s.Tip(0);
    if (info.UseBitmapFile() && tip) out.Set("file", Utf8(tip->File()));
    if (info.UseTextureFile() && !s.m_textureFile.empty()) {
        out.Set("texFile", Utf8(s.m_textureFile));
        out.Set("texOp", kTexOp[std::clamp(s.m_textureOp, 0, 2)]);
        out.SetDouble("texEffect", s.m_textureEffect);
        if (s.m_textureRandomOfs) out.SetBool("texRandom", true);
    }
    if (info.SoftEdgeEnabled() && tip) out.SetBool("softEdge", tip->m_softEdge);
    if (!s.DrawColorFore()) {
        out.Set("drawColor", s.DrawColorString());
        if (s.DrawColorSpec()) {
            out.SetInt("drawColorFixedR", s.m_colorSpec.r);
            out.SetInt("drawColorFixedG", s.m_colorSpec.g);
            out.SetInt("drawColorFixedB", s.m_colorSpec.b);
        }
    }
    if (s.m_aa == 1 || s.m_aa == 2) out.Set("aa", s.m_aa == 1 ? "on" : "off");
}

void ReadOlderTypeKeywords(const CBrushKeywords& in, CBrushInfo& info)
{
    CBrushUnifiedStroke& s = info.Stroke0();
    CBrushUnifiedTip* tip = s.TipAlloc(0);
    if (info.UseBitmapFile() && tip) {
        const std::string* file = in.Find("file");
        tip->SetFile(file ? Wide(*file) : std::wstring());
    }
    if (info.UseTextureFile()) {
        const std::string* file = in.Find("texFile");
        s.m_textureFile = file ? Wide(*file) : std::wstring();
        if (file) {
            s.m_textureOp = CBrushUnifiedStroke::TextureSub;
            if (const std::string* op = in.Find("texOp"))
                for (int i = 0; i < 3; ++i)
                    if (*op == kTexOp[i]) s.m_textureOp = i;
            Num(in, "texEffect", s.m_textureEffect, CBrushUnifiedStroke::D_TEXTURE_EFFECT);
            bool random = false;
            in.GetBool("texRandom", random);
            s.m_textureRandomOfs = random;
        }
    }
    if (info.SoftEdgeEnabled() && tip) {
        bool soft = info.Type() == BrushWC;
        in.GetBool("softEdge", soft);
        tip->m_softEdge = soft;
    }
    s.SetDrawColor(CBrushUnifiedTip::DrawColorFore_);
    if (const std::string* c = in.Find("drawColor")) {
        if (*c == "bg") s.SetDrawColor(CBrushUnifiedTip::DrawColorBG_);
        else if (*c == "trans") s.SetDrawColor(CBrushUnifiedTip::DrawColorTrans_);
        else if (*c == "spec") {
            s.SetDrawColor(CBrushUnifiedTip::DrawColorSpec_);
            int r = 0, g = 0, b = 0;
            Int(in, "drawColorFixedR", r, 0);
            Int(in, "drawColorFixedG", g, 0);
            Int(in, "drawColorFixedB", b, 0);
            // The low eight bits give the channel.
            s.m_colorSpec = MakeBpp32(0xFF000000u | (unsigned(r & 255) << 16) | (unsigned(g & 255) << 8) |
                                      unsigned(b & 255));
        }
    }
    s.m_aa = 0;
    if (const std::string* aa = in.Find("aa")) s.m_aa = *aa == "on" ? 1 : (*aa == "off" ? 2 : 0);
    s.ForceValue();
}

} // namespace zelk
