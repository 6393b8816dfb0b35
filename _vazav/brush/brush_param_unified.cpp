// The keyword form of the multi-tip brush: "uUnified", "uStroke", "uTips" / "uTip"
// and the input-control elements, written only where the brush file writes them
// so that files stay small; every reader ends clamping what it took.
#include "_vazav/brush/brush_param.h"

#include "_vazav/brush/brush_script.h"
#include "zelk/core/file.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace zelk {

namespace {

// File names are wide strings in the records and UTF-8 in the keywords. Converting through QString
// works whether wchar_t holds 16 or 32 bits, so the stored text does not depend on the platform.
std::string Utf8(const std::wstring& s) { return QString::fromStdWString(s).toUtf8().toStdString(); }
std::wstring Wide(const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())).toStdWString(); }

// A name from a file: its bare file-name part, empty when absent.
std::wstring FileName(const CBrushKeywords& e, const char* key)
{
    // Find gives null for an empty value as well, so a missing key and an empty one both end as an
    // empty name.
    const std::string* text = e.Find(key);
    return text ? BareFileName(Wide(*text)) : std::wstring();
}

// The element only when some source is on.
void WriteControl(CBrushKeywords& parent, const char* name, const CBrushInputControl& c)
{
    // Built apart from the parent because WriteKeywords tells only afterwards whether a source was
    // enabled. Adding the child first would leave an empty element in the file for a control that
    // is off.
    CBrushKeywords element(name);
    if (WriteKeywords(c, element)) parent.AddChild(name) = element;
}

// An absent element counts as success and leaves c untouched, and a present one switches sources
// on without switching others off. Callers therefore clear the control first, or sources from its
// earlier state would stay on.
bool ReadControl(const CBrushKeywords& parent, const char* name, CBrushInputControl& c)
{
    const CBrushKeywords* element = parent.Child(name);
    return !element || ReadKeywords(*element, c);
}

// A real read as such and cut to an integer, bounded so the conversion is defined.
bool CutReal(const CBrushKeywords& e, const char* name, int& v, double absent)
{
    // Real fills d even when it fails, with the absent value, so the conversion below never sees
    // an unset number. The cut goes toward zero: "12.7" gives 12, "-12.7" gives -12, and "1e12" is
    // held to 1000000000.
    double d;
    const bool ok = e.Real(name, d, absent);
    v = int(std::clamp(d, -1e9, 1e9));
    return ok;
}

} // namespace

// Alpha is not stored, so a translucent colour comes back opaque from ParseColorCode.
std::string ColorCode(TBpp32 c)
{
    // Exactly '#', six digits and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(c.r), unsigned(c.g), unsigned(c.b));
    return text;
}

bool ParseColorCode(const std::string& text, TBpp32& c)
{
    // Set before any check so that each early return leaves opaque black rather than the caller's
    // old colour.
    c = MakeBpp32(0xFF000000u);
    // This also protects the loop start below: with fewer than six characters, size() - 6 would
    // wrap around to a huge index.
    if (text.size() != 6 && text.size() != 7) return false;
    unsigned v = 0;
    // Counts from the end, which steps over the leading character of a seven-character text. It is
    // not checked to be '#': "#FF8000" and "xFF8000" both give 0xFF8000.
    for (size_t i = text.size() - 6; i < text.size(); ++i) {
        const char ch = text[i];
        int d;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else return false;
        // One digit is four bits, so six digits fill 24 bits and cannot reach the alpha byte that
        // is added afterwards.
        v = v * 16 + unsigned(d);
    }
    c = MakeBpp32(0xFF000000u | v);
    return true;
}

// ---- tips ----

void WriteKeywords(const CBrushUnifiedTip& tip, CBrushKeywords& e)
{
    // The type decides which of the following groups are written, and the reader makes the same
    // tests after setting it. Change a condition here and its twin in the reader must change too.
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
    // In a tip this key holds true or false; in a stroke element the same key holds the name of a
    // colour source. The two must not share a reader.
    e.SetBool("uStrokeColor", tip.DrawColorStroke());
    e.Set("uColor", tip.DrawColorString());
    if (tip.DrawColorSpec()) e.Set("uColorSpec", ColorCode(tip.m_colorSpec));
    // The jitter attributes go straight into the tip's own element, not into a child, so their
    // names must not clash with the tip's keys.
    WriteKeywords(tip.m_colorJitter, e);
    e.SetBool("uSoftEdge", tip.m_softEdge);
    e.SetDouble("uSoftEdgeHardness", tip.m_softEdgeHardness);
}

bool ReadKeywords(const CBrushKeywords& e, CBrushUnifiedTip& tip)
{
    bool ok = true;
    // Must come first, since the TypeBmp, TypePath and TypeCircle tests below depend on it.
    // Without the key the tip keeps the type it already had, and those tests go by that one.
    if (const std::string* type = e.Find("uType")) tip.SetType(*type);
    if (tip.TypeBmp()) tip.SetFile(FileName(e, "uFile"));
    if (tip.TypePath()) {
        if (const std::string* rule = e.Find("uPathRule")) tip.m_path.SetRule(*rule);
        if (const std::string* path = e.Find("uPath")) tip.m_path.Set(*path);
    }
    if (!tip.TypeCircle()) {
        // Circles skip this group in both directions, so a circle tip keeps whatever rotation
        // values it held before reading.
        tip.m_rotAlong = e.Flag("uRotAlong");
        ok &= e.Real("uRotDeg", tip.m_rotDeg, 0.0);
        ok &= e.Real("uRotRandomPer", tip.m_rotRandomPer, 0.0);
    }
    // Has separates two cases: a missing key leaves the tip's value alone, while text that is no
    // integer sets 100 and makes the result false. Integer by itself would put 100 in both cases.
    // The weight below works the same way with 10.
    if (e.Has("uMul")) ok &= e.Integer("uMul", tip.m_mul, 100);
    if (e.Has("uWeight")) ok &= e.Integer("uWeight", tip.m_weight, 10);
    if (e.Has("uStrokeColor")) tip.SetDrawColorStroke(e.Flag("uStrokeColor"));
    if (const std::string* c = e.Find("uColor")) tip.SetDrawColor(*c);
    if (tip.DrawColorSpec())
        if (const std::string* code = e.Find("uColorSpec")) ParseColorCode(*code, tip.m_colorSpec);
    ok &= ReadKeywords(e, tip.m_colorJitter);
    tip.m_softEdge = e.BoolOr("uSoftEdge", false);
    ok &= e.Real("uSoftEdgeHardness", tip.m_softEdgeHardness, 1.0);
    // Runs after the last field is taken, because the reads above store numbers directly into the
    // members without range checks.
    tip.ForceValue();
    return ok;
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
    // The value 0 has no text here. The reader then leaves m_aa as it finds it, so a faithful
    // round trip needs a stroke that starts at 0.
    if (s.m_aa == 1 || s.m_aa == 2) e.Set("uAA", s.m_aa == 1 ? "on" : "off");
    if (s.m_aaSoftness > 0) e.SetInt("uAASoftness", s.m_aaSoftness);
    if (s.m_prioritizeAA) e.SetBool("uPrioritizeAA", true);
    // A transparent colour source is written too: left out it would read back as
    // the foreground colour.
    if (!s.DrawColorFore()) e.Set("uStrokeColor", s.DrawColorString());
    if (s.DrawColorSpec()) e.Set("uStrokeColorSpec", ColorCode(s.m_colorSpec));
    if (!s.MixColorNone()) e.Set("uStrokeMix", s.MixColorString());
    // These values are stored for this mixing mode alone, so they are lost when a stroke with
    // another mode is saved.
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
    // Zero offsets can be left out because the reader fills in 0.0 for a missing key. The omitted
    // texture values below rely on the same agreement: 1.0 for the size, 0 for brightness and
    // contrast, false for the flags.
    if (s.m_ofsXPer != 0.0) e.SetDouble("uOfsXPer", s.m_ofsXPer);
    if (s.m_ofsYPer != 0.0) e.SetDouble("uOfsYPer", s.m_ofsYPer);
    if (s.m_ofsPressure) e.SetBool("uOfsPressure", true);
    // The file name carries the whole texture group: without one, none of the other texture
    // settings are written, and the reader skips them likewise.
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
    // The reference points into e's vector of children, so nothing may be added to e while it is
    // in use: a growing vector could move its elements. The loop adds to tips itself, which is
    // harmless to this reference.
    CBrushKeywords& tips = e.AddChild("uTips");
    for (const CBrushUnifiedTip& tip : s.Tips()) WriteKeywords(tip, tips.AddChild("uTip"));
}

// Fills a stroke in the order its fields depend on each other: mode first, then the values that
// mode uses, then the tips. Number failures are gathered in ok without stopping, so one bad value
// does not lose the rest.
bool ReadKeywords(const CBrushKeywords& e, CBrushUnifiedStroke& s)
{
    using S = CBrushUnifiedStroke;
    bool ok = true;
    // A missing key reads as disabled, so a stroke element has to state "true" to be drawn.
    s.SetEnabled(e.Flag("uEnabled"));
    if (const std::string* v = e.Find("uMerge")) s.SetMerge(*v);
    if (const std::string* v = e.Find("uDraw")) s.SetDraw(*v);
    // Read into a local because the stroke takes its interval through a setter; a missing or
    // unreadable value passes the circle default to it.
    double interval;
    ok &= e.Real("uInterval", interval, S::D_INTERVAL_CIRCLE);
    s.SetInterval(interval);
    ok &= e.Real("uSizeMul", s.m_sizeMul, 1.0);
    // Needed because ReadControl does nothing for a missing element, which is how the writer
    // stores a control with no source on.
    s.m_sizeControl.Clear();
    ok &= ReadControl(e, "uSizeControl", s.m_sizeControl);
    ok &= e.Real("uOpacity", s.m_opacity, 1.0);
    s.m_opacityByInterval = e.Flag("uOpacityByInterval");
    s.m_opacityControl.Clear();
    ok &= ReadControl(e, "uOpacityControl", s.m_opacityControl);
    if (const std::string* v = e.Find("uAA")) {
        // A word other than these three leaves the setting as it was.
        if (*v == "global") s.m_aa = 0;
        else if (*v == "on") s.m_aa = 1;
        else if (*v == "off") s.m_aa = 2;
    }
    ok &= e.Integer("uAASoftness", s.m_aaSoftness, 0);
    s.m_prioritizeAA = e.Flag("uPrioritizeAA");
    // The writer leaves the key out for the foreground colour, so its absence has to set that
    // source explicitly. The mixing mode below does the same with MixNone_.
    if (const std::string* v = e.Find("uStrokeColor")) s.SetDrawColor(*v);
    else s.SetDrawColor(CBrushUnifiedTip::DrawColorFore_);
    if (s.DrawColorSpec())
        if (const std::string* code = e.Find("uStrokeColorSpec")) ParseColorCode(*code, s.m_colorSpec);
    if (const std::string* v = e.Find("uStrokeMix")) s.SetMixColor(*v);
    else s.SetMixColor(S::MixNone_);
    if (s.MixColorWC()) {
        ok &= e.Integer("uWcAround", s.m_wcAround, int(S::D_WC_AROUND));
        ok &= e.Integer("uWcBrush", s.m_wcBrush, int(S::D_WC_BRUSH));
        ok &= e.Integer("uWcMix", s.m_wcMix, int(S::D_WC_MIX));
        ok &= e.Integer("uWcWater", s.m_wcWater, int(S::D_WC_WATER));
        ok &= e.Integer("uWcExt", s.m_wcExt, int(S::D_WC_EXT));
        // The pairs hold pointers so that clearing and reading act on the stroke's own controls,
        // not on copies.
        for (auto [name, control] : {std::pair<const char*, CBrushInputControl*>{"uWcMixControl", &s.m_wcMixControl},
                                     {"uWcWaterControl", &s.m_wcWaterControl},
                                     {"uWcExtControl", &s.m_wcExtControl}}) {
            control->Clear();
            ok &= ReadControl(e, name, *control);
        }
    }
    // Taken before DrawNormalScatter is asked, since the writer puts this flag out just when that
    // test holds.
    s.m_scatterEnabled = e.BoolOr("uScatterEnabled", false);
    if (s.DrawNormalScatter()) {
        ok &= e.Real("uScatterTimes", s.m_scatterTimes, S::D_SCATTER_TIMES);
        ok &= e.Real("uScatterSizePer", s.m_scatterSizePer, S::D_SCATTER_SIZE_PER);
        ok &= e.Real("uScatterRandomPer", s.m_scatterRandomPer, S::D_SCATTER_RANDOM_PER);
        ok &= e.Real("uScatterSpread", s.m_scatterSpread, S::D_SCATTER_SPREAD);
        s.m_scatterPoint = e.Flag("uScatterPoint");
        ok &= e.Real("uScatterPointDensityPer", s.m_scatterPointDensityPer, S::D_SCATTER_POINT_DENSITY_PER);
    }
    ok &= ReadKeywords(e, s.m_colorJitter);
    ok &= e.Real("uOfsXPer", s.m_ofsXPer, 0.0);
    ok &= e.Real("uOfsYPer", s.m_ofsYPer, 0.0);
    s.m_ofsPressure = e.Flag("uOfsPressure");
    // A name that reduces to nothing counts as no texture, and the stroke's other texture fields
    // then keep their earlier values.
    s.m_textureFile = FileName(e, "uTextureFile");
    if (!s.m_textureFile.empty()) {
        ok &= e.Integer("uTextureOp", s.m_textureOp, S::TextureSub);
        ok &= e.Real("uTextureEffect", s.m_textureEffect, S::D_TEXTURE_EFFECT);
        s.m_textureEffectControl.ClearInvert();
        ok &= ReadControl(e, "uTextureEffectControl", s.m_textureEffectControl);
        ok &= e.Real("uTextureSizeMul", s.m_textureSizeMul, 1.0);
        // Written as an integer but read as a real, so "30.6" is accepted as 30. Integer would
        // reject that text, give the default and report failure.
        ok &= CutReal(e, "uTextureBrightness", s.m_textureBrightness, 0.0);
        ok &= CutReal(e, "uTextureContrast", s.m_textureContrast, 0.0);
        s.m_textureInvert = e.BoolOr("uTextureInvert", false);
        s.m_textureRandomOfs = e.BoolOr("uTextureRandomOfs", false);
    }
    if (const std::string* v = e.Find("uTipIndex")) s.SetTipIndex(*v);
    if (const std::string* v = e.Find("uTipOrder")) s.SetTipOrder(*v);
    if (const CBrushKeywords* tips = e.Child("uTips")) {
        int i = 0;
        for (const CBrushKeywords* t : tips->Children("uTip")) {
            // Tips past the limit are dropped; the tips read so far stay.
            CBrushUnifiedTip* tip = s.TipAlloc(i++);
            if (!tip) break;
            ok &= ReadKeywords(*t, *tip);
        }
    }
    // Comes after the tips, so the final check covers the tip list and tip index as read, not a
    // half-filled stroke.
    s.ForceValue();
    return ok;
}

// ---- the multi-tip brush ----

void WriteKeywords(const CBrushUnified& u, CBrushKeywords& brush)
{
    // All attributes of this element must be set before the first "uStroke" is added: that grows
    // the same vector of children and may leave e dangling.
    CBrushKeywords& e = brush.AddChild("uUnified");
    e.Set("uDest", u.DestString());
    if (u.OrderBelow()) e.Set("uOrder", "below");
    if (u.Eraser()) e.SetBool("uEraser", true);
    if (u.Eraser() && u.EraseThrough()) e.SetBool("uEraseThrough", true);
    // Disabled strokes are skipped and no index is stored, so positions close up: with strokes 0
    // and 2 enabled, they read back as strokes 0 and 1.
    for (const CBrushUnifiedStroke& s : u.m_strokes)
        if (s.Enabled()) WriteKeywords(s, brush.AddChild("uStroke"));
}

// Strokes without an element keep their earlier content, enabled state included, so the record
// should be reset before this call.
bool ReadKeywords(const CBrushKeywords& brush, CBrushUnified& u)
{
    bool ok = true;
    if (const CBrushKeywords* e = brush.Child("uUnified")) {
        if (const std::string* v = e->Find("uDest")) u.SetDest(*v);
        if (const std::string* v = e->Find("uOrder")) u.SetOrder(*v);
        u.SetEraser(e->Flag("uEraser"));
        u.SetEraseThrough(e->BoolOr("uEraseThrough", false));
    }
    int i = 0;
    for (const CBrushKeywords* s : brush.Children("uStroke")) {
        // Tested before Stroke(i++) so that a file with too many strokes never asks for an index
        // past the last one; the surplus is ignored.
        if (i >= CBrushUnified::STROKE_COUNT) break;
        ok &= ReadKeywords(*s, u.Stroke(i++));
    }
    u.ForceValue();
    return ok;
}

// ---- the older types' share of the first stroke ----

void WriteOlderTypeKeywords(const CBrushInfo& info, CBrushKeywords& out)
{
    const CBrushUnifiedStroke& s = info.Stroke0();
    // May be null, hence the tip test wherever it is used below.
    const CBrushUnifiedTip* tip = s.Tip(0);
    // The key "file" serves two purposes: a script name for program brushes and a tip image for
    // bitmap ones. The brush type tells them apart, so it must be set before ReadOlderTypeKeywords
    // runs.
    if (info.IsProgram()) out.Set("file", Utf8(info.m_prop.m_fileName));
    else if (info.UseBitmapFile() && tip) out.Set("file", Utf8(tip->File()));
    if (info.UseTextureFile() && !s.m_textureFile.empty()) {
        out.Set("texFile", Utf8(s.m_textureFile));
        // TextureOpName gives empty text outside 0..2, which would count as absent and read back
        // as 1. Clamping keeps the nearest operation instead: 5 is written as "mul2".
        out.Set("texOp", TextureOpName(std::clamp(s.m_textureOp, 0, 2)));
        out.SetDouble("texEffect", s.m_textureEffect);
        if (s.m_textureRandomOfs) out.SetBool("texRandom", true);
    }
    if (info.SoftEdgeEnabled() && tip) out.SetBool("softEdge", tip->m_softEdge);
    if (!s.DrawColorFore()) {
        out.Set("drawColor", s.DrawColorString());
        if (s.DrawColorSpec()) {
            // Here the colour is three decimal keys, unlike the single "#RRGGBB" text of the
            // multi-tip form.
            out.SetInt("drawColorFixedR", s.m_colorSpec.r);
            out.SetInt("drawColorFixedG", s.m_colorSpec.g);
            out.SetInt("drawColorFixedB", s.m_colorSpec.b);
        }
    }
    if (s.m_aa == 1 || s.m_aa == 2) out.Set("aa", s.m_aa == 1 ? "on" : "off");
}

bool ReadOlderTypeKeywords(const CBrushKeywords& in, CBrushInfo& info)
{
    bool ok = true;
    CBrushUnifiedStroke& s = info.Stroke0();
    CBrushUnifiedTip* tip = s.TipAlloc(0);
    if (info.IsProgram()) {
        // A script name is taken only whole (a bare name, or a built-in script's):
        // the script folder holds scripts of every origin, and a reduced name
        // could pick another one.
        const std::string* file = in.Find("file");
        const std::wstring name = file ? Wide(*file) : std::wstring();
        info.m_prop.m_fileName = CBrushScriptState::ValidName(name) ? name : std::wstring();
    }
    else if (info.UseBitmapFile() && tip) tip->SetFile(FileName(in, "file"));
    if (info.UseTextureFile()) {
        s.m_textureFile = FileName(in, "texFile");
        if (!s.m_textureFile.empty()) {
            // Without the key an empty text is looked up, which gives operation 1.
            const std::string* op = in.Find("texOp");
            s.m_textureOp = TextureOpFromName(op ? *op : std::string());
            ok &= in.Real("texEffect", s.m_textureEffect, CBrushUnifiedStroke::D_TEXTURE_EFFECT);
            s.m_textureRandomOfs = in.BoolOr("texRandom", false);
        }
    }
    // When the key is missing or neither "true" nor "false", the default depends on the type: on
    // for BrushWC, off for the others.
    if (info.SoftEdgeEnabled() && tip) tip->m_softEdge = in.BoolOr("softEdge", info.Type() == BrushWC);
    // Set first so that a missing or unknown "drawColor" ends as the foreground colour and not as
    // the stroke's earlier source.
    s.SetDrawColor(CBrushUnifiedTip::DrawColorFore_);
    if (const std::string* c = in.Find("drawColor")) {
        if (*c == "bg") s.SetDrawColor(CBrushUnifiedTip::DrawColorBG_);
        else if (*c == "trans") s.SetDrawColor(CBrushUnifiedTip::DrawColorTrans_);
        else if (*c == "spec") {
            s.SetDrawColor(CBrushUnifiedTip::DrawColorSpec_);
            // Integer fills each channel even on failure, with 0, so none is used unset. Values
            // outside a byte wrap instead of clamping: 300 gives 44 and -1 gives 255.
            int r, g, b;
            ok &= in.Integer("drawColorFixedR", r, 0);
            ok &= in.Integer("drawColorFixedG", g, 0);
            ok &= in.Integer("drawColorFixedB", b, 0);
            // The low eight bits give the channel.
            s.m_colorSpec = MakeBpp32(0xFF000000u | (unsigned(r & 255) << 16) | (unsigned(g & 255) << 8) |
                                      unsigned(b & 255));
        }
    }
    // Unlike the multi-tip reader, this one resets the setting, so a missing key or an unknown
    // word gives 0.
    s.m_aa = 0;
    if (const std::string* aa = in.Find("aa")) s.m_aa = *aa == "on" ? 1 : (*aa == "off" ? 2 : 0);
    s.ForceValue();
    return ok;
}

} // namespace zelk
