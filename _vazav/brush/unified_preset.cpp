/*
 * Fills a CBrushInfo with the settings of ready-made brushes, and turns brushes of the older types
 * into unified ones in place. Each preset starts from SetDefault, directly or through another
 * preset or helper, and then overrides what differs, so a setting made before the call does not
 * count on surviving it. The settings go to the brush itself, to stroke 0 and to that stroke's tip
 * 0. Bitmap presets also load their tip into one material set shared by the whole program. Convert
 * works the other way: it reads the old values first, then switches the type and maps them.
 */
#include "_vazav/brush/unified_preset.h"

#include "zelk/blend/blt_rect.h"

#include <algorithm>

namespace zelk {

// LoadTip empties and refills this set on each call and gives strokes its address, so slot 0 holds
// the tip loaded last, whichever brush it was for.
CStrokeMaterialMulti gUnifiedMaterial;

namespace {

CBrushUnifiedStroke& S0(CBrushInfo* b) { return b->m_unified.Stroke(0); }
CBrushUnifiedTip& T0(CBrushInfo* b) { return *S0(b).TipAlloc(0); }

// Leaves size, opacity and tip alone; callers set those afterwards.
void Mono(CBrushInfo* b, double interval, bool prioritizeAA)
{
    b->m_unified.SetDest(CBrushUnified::DestMono_);
    S0(b).SetInterval(interval);
    S0(b).m_prioritizeAA = prioritizeAA;
}

void SoftTip(CBrushInfo* b, double hardness, int mode)
{
    T0(b).m_softEdge = true;
    T0(b).m_softEdgeHardness = hardness;
    T0(b).m_softEdgeMode = mode;
}

// Picks the mixing mode together with its three amounts. Destination, spacing and opacity stay
// with the caller, which usually needs DestLayer_ as well.
void Watercolour(CBrushUnifiedStroke& s, int mix, int water, int ext)
{
    s.SetMixColor(CBrushUnifiedStroke::MixWC_);
    s.m_wcMix = mix;
    s.m_wcWater = water;
    s.m_wcExt = ext;
}

void Gammas(CBrushInfo* b, double size, double opacity)
{
    b->m_gammaSize = size;
    b->m_gammaOpacity = opacity;
}

// The coverage image as opaque black into slot 0 of the shared set; the stroke
// then reads its tips from that set.
void LoadTip(CBrushInfo* b, const CImage8* tip)
{
    // Cleared before the null test: without a tip the set ends up empty, yet the stroke is still
    // pointed at it below.
    gUnifiedMaterial.Clear();
    if (tip) {
        CImage32 image(tip->Width(), tip->Height());
        CImage8 src(*tip);
        CBltInfo<TBpp32> info;
        // Starts from all-zero pixels, so that the blend leaves only the tip's own coverage in the
        // image.
        image.Fill(TBpp32{});
        BltRect(&info, image, 0, 0, src, 0, 0, src.Width(), src.Height());
        gUnifiedMaterial.Set(&image, 0, 0);
    }
    S0(b).SetMaterial(&gUnifiedMaterial);
}

void StoreTexture(CBrushInfo* b, CImage8* texture, CImage8* scaled)
{
    // One image is enough to store both pointers. With neither, SetTexture is not called and the
    // stroke keeps the texture state it had.
    if (texture || scaled) S0(b).SetTexture(texture, scaled);
}

void BitmapTip(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled)
{
    LoadTip(b, tip);
    StoreTexture(b, texture, scaled);
    S0(b).SetDraw(CBrushUnifiedStroke::DrawNormal_);
    T0(b).SetType(CBrushUnifiedTip::TypeBmp_);
}

} // namespace

// The common base, to be called before any other setting. It resets the brush, makes it unified,
// drops the old property slots and clears the strokes; pressure control of opacity is switched on
// last, after the Clear. Presets that don't want it must turn it off again.
void CUnifiedPreset::SetDefault(CBrushInfo* b)
{
    b->Initialize();
    b->SetUnified();
    b->m_prop.m_count = 0;
    b->m_unified.Clear();
    S0(b).m_opacityControl.SetEnabled(CBrushInputControl::SourcePressure, true);
}

void CUnifiedPreset::SetGPen(CBrushInfo* b)
{
    SetDefault(b);
    Mono(b, 0.025, true);
    b->m_control = 0.8;
}

void CUnifiedPreset::SetOldBrushPen(CBrushInfo* b)
{
    SetDefault(b);
    Mono(b, 0.05, true);
}

// The base brush unchanged, with no spacing or destination of its own.
void CUnifiedPreset::SetOldBrushAir(CBrushInfo* b) { SetDefault(b); }

void CUnifiedPreset::SetSample(CBrushInfo* b, int n)
{
    (void)n;
    SetDefault(b);
}

void CUnifiedPreset::SetBrushHard(CBrushInfo* b)
{
    SetDefault(b);
    Mono(b, 0.075, true);
    Gammas(b, 0.8, 0.2);
    b->SetSizeMin(0.05);
}

void CUnifiedPreset::SetBrushSoft(CBrushInfo* b)
{
    SetDefault(b);
    Mono(b, 0.075, false);
    b->SetSizeMin(0.7);
    SoftTip(b, 0.8, 0);
}

// Sets the mixing mode directly instead of through Watercolour, so the mix, water and ext amounts
// stay as SetDefault left them. The around and brush shares used here, 70 and 30, add up to 100.
void CUnifiedPreset::SetWaterColor(CBrushInfo* b)
{
    SetDefault(b);
    b->m_unified.SetDest(CBrushUnified::DestLayer_);
    CBrushUnifiedStroke& s = S0(b);
    s.SetInterval(0.075);
    s.m_opacity = 0.4;
    s.m_opacityByInterval = true;
    s.SetMixColor(CBrushUnifiedStroke::MixWC_);
    s.m_wcAroundBrush = true;
    s.m_wcAround = 70;
    s.m_wcBrush = 30;
    b->SetSizeMin(0.7);
}

// Uses the mix, water and ext amounts where SetWaterColor uses the around and brush shares, with
// closer spacing (0.03 against 0.075) and full stroke opacity.
void CUnifiedPreset::SetWaterColorNew(CBrushInfo* b)
{
    SetDefault(b);
    b->m_unified.SetDest(CBrushUnified::DestLayer_);
    CBrushUnifiedStroke& s = S0(b);
    s.SetInterval(0.03);
    s.m_opacity = 1.0;
    s.m_opacityByInterval = true;
    Watercolour(s, 50, 20, 0);
    b->SetSizeMin(0.7);
}

// Smudges by way of the watercolour mode with mix and water both at 100. SetSmudge2 is the one
// that uses MixSmudge_.
void CUnifiedPreset::SetSmudge(CBrushInfo* b)
{
    SetDefault(b);
    b->m_unified.SetDest(CBrushUnified::DestLayer_);
    S0(b).SetInterval(0.075);
    S0(b).m_opacity = 0.2;
    Watercolour(S0(b), 100, 100, 0);
    b->SetSizeMin(0.7);
}

namespace {

// The shared body of SetSmudge2 and SetBlur; mix is one of the stroke's Mix values and is all they
// differ in.
void LayerMixing(CBrushInfo* b, int mix)
{
    CUnifiedPreset::SetDefault(b);
    b->m_unified.SetDest(CBrushUnified::DestLayer_);
    S0(b).SetInterval(0.025);
    S0(b).SetMixColor(mix);
    // Hands the tip's present mode back to SoftTip, so that only the soft edge and its hardness
    // change.
    SoftTip(b, 2.0, T0(b).m_softEdgeMode);
    b->SetSize(100.0, true);
    b->SetSizeMin(0.7);
}

} // namespace

void CUnifiedPreset::SetSmudge2(CBrushInfo* b) { LayerMixing(b, CBrushUnifiedStroke::MixSmudge_); }

void CUnifiedPreset::SetBlur(CBrushInfo* b) { LayerMixing(b, CBrushUnifiedStroke::MixBlur_); }

void CUnifiedPreset::SetEraserHard(CBrushInfo* b)
{
    SetDefault(b);
    b->m_unified.SetEraser(true);
    S0(b).SetInterval(0.075);
    S0(b).m_prioritizeAA = true;
    b->m_control = 0.5;
    b->SetSizeMin(0.7);
    S0(b).m_pressureMul = 1.5;
    // Undoes what SetDefault switched on: pressure does not control the opacity of this eraser.
    // SetEraserSoft leaves it on.
    S0(b).m_opacityControl.SetEnabled(CBrushInputControl::SourcePressure, false);
}

// The settings of SetBrushSoft with the eraser flag on top; a change to one probably belongs in
// the other too.
void CUnifiedPreset::SetEraserSoft(CBrushInfo* b)
{
    SetDefault(b);
    Mono(b, 0.075, false);
    b->SetSizeMin(0.7);
    SoftTip(b, 0.8, 0);
    b->m_unified.SetEraser(true);
}

// The G pen's settings plus a fade-in and fade-out post process. SetInkPool is built the same way
// and differs only in the post-process preset.
void CUnifiedPreset::SetIriNuki(CBrushInfo* b)
{
    SetDefault(b);
    Mono(b, 0.025, true);
    b->m_control = 0.8;
    // Clear goes first, so that neither the enabled flag nor the preset's values are lost to it.
    b->m_postProcess.Clear();
    b->m_postProcess.m_enabled = true;
    b->m_postProcess.SetFadeInOutPreset();
}

void CUnifiedPreset::SetInkPool(CBrushInfo* b)
{
    SetDefault(b);
    Mono(b, 0.025, true);
    b->m_control = 0.8;
    b->m_postProcess.Clear();
    b->m_postProcess.m_enabled = true;
    b->m_postProcess.SetInkPoolPreset();
}

// The common body of the hard and soft pencils, which pass their own texture operation and
// strength. The texture pointers are stored even when both are null.
void CUnifiedPreset::SetPencil(CBrushInfo* b, CImage8* texture, CImage8* scaled, int op, double effect)
{
    SetDefault(b);
    Mono(b, 0.035, false);
    CBrushUnifiedStroke& s = S0(b);
    s.m_opacity = 0.5;
    Gammas(b, 0.2, 0.5);
    s.SetTextureOp(op);
    s.SetTextureEffect(effect);
    s.SetTexture(texture, scaled);
    b->SetSizeMin(0.5);
    SoftTip(b, 2.0, 0);
}

void CUnifiedPreset::SetPencil_Hard(CBrushInfo* b, CImage8* texture, CImage8* scaled)
{
    SetPencil(b, texture, scaled, CBrushUnifiedStroke::TextureSub, 0.5);
}

void CUnifiedPreset::SetPencil_Soft(CBrushInfo* b, CImage8* texture, CImage8* scaled)
{
    SetPencil(b, texture, scaled, CBrushUnifiedStroke::TextureMul2, 0.8);
}

void CUnifiedPreset::SetSaiMarker(CBrushInfo* b)
{
    SetDefault(b);
    b->m_unified.SetDest(CBrushUnified::DestLayer_);
    CBrushUnifiedStroke& s = S0(b);
    s.SetDraw(CBrushUnifiedStroke::DrawNormal_);
    T0(b).SetType(CBrushUnifiedTip::TypeCircle_);
    s.SetInterval(0.03);
    s.m_prioritizeAA = true;
    b->SetSizeMin(0.55);
    // Starts the control afresh, so pressure has to be enabled again before its curve is replaced.
    s.m_opacityControl.Clear();
    s.m_opacityControl.SetEnabled(CBrushInputControl::SourcePressure, true);
    CPoints points;
    points.emplace_back(0.0, 0.0);
    // Bends the response down: the point at half pressure is 0.2, where a straight line would give
    // 0.5, so light strokes stay faint and full pressure still reaches 1.0.
    points.emplace_back(0.5, 0.2);
    points.emplace_back(1.0, 1.0);
    s.m_opacityControl.Curve(CBrushInputControl::SourcePressure).Clear(points);
}

// Changes the mixing mode only; the mix, water and ext amounts stay as SetSaiMarker leaves them.
void CUnifiedPreset::SetSaiMarkerMix(CBrushInfo* b)
{
    SetSaiMarker(b);
    S0(b).SetMixColor(CBrushUnifiedStroke::MixWC_);
}

void CUnifiedPreset::SetOldPencil(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled)
{
    SetDefault(b);
    CBrushUnifiedStroke& s = S0(b);
    // Clears stroke 0 once more after SetDefault, so it must stay ahead of the material, texture,
    // tip and scatter settings below.
    s.Clear();
    LoadTip(b, tip);
    // This one keeps its texture pointers even when both are null.
    s.SetTexture(texture, scaled);
    T0(b).SetType(CBrushUnifiedTip::TypeBmp_);
    s.SetDraw(CBrushUnifiedStroke::DrawNormal_);
    CUnifiedConvert::SetScatter(&s, 7, 160, 50);
    // Has to follow SetScatter, which sets the spread to 1.0.
    s.m_scatterSpread = 0.4;
    T0(b).m_rotAlong = true;
    T0(b).m_rotDeg = 0.0;
    T0(b).m_rotRandomPer = 100.0;
    T0(b).m_colorJitter.m_alpha = 100;
    Gammas(b, 0.2, 0.5);
    b->SetSizeMin(0.5);
}

void CUnifiedPreset::SetOldFlat(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled)
{
    SetDefault(b);
    b->m_unified.SetDest(CBrushUnified::DestColor_);
    BitmapTip(b, tip, texture, scaled);
    S0(b).SetInterval(0.02);
    T0(b).m_rotAlong = false;
    T0(b).m_rotDeg = -54.0;
    Gammas(b, 0.2, 0.5);
    b->SetSizeMin(0.8);
}

// Unlike the other presets this one ends on the older bitmap type, driven by the property slots.
// The tip and texture still go to unified stroke 0.
void CUnifiedPreset::SetOldFlat_Old(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled)
{
    SetDefault(b);
    LoadTip(b, tip);
    StoreTexture(b, texture, scaled);
    b->SetBitmap();
    const int values[] = {2, 0, 35, 0, 1, 0, 0, 0};
    // Written after SetBitmap, so the values land in the slots of the type now in force;
    // ForceValue then runs over the finished set.
    for (int i = 0; i < 8; ++i) b->m_prop.m_value[i] = values[i];
    b->m_prop.ForceValue();
    Gammas(b, 0.2, 0.5);
    b->SetSizeMin(0.8);
}

namespace {

// The felt pen and the oil pastel: an opaque mono tip brush whose tip turns by a
// fixed angle, differing in spacing, rotation and texture response.
void SolidTipPreset(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled, double interval,
                    bool rotAlong, double rotDeg, int textureOp, double textureEffect, double gammaOpacity)
{
    CUnifiedPreset::SetDefault(b);
    b->m_unified.SetDest(CBrushUnified::DestMono_);
    BitmapTip(b, tip, texture, scaled);
    S0(b).SetInterval(interval);
    T0(b).m_rotAlong = rotAlong;
    T0(b).m_rotDeg = rotDeg;
    // Without a texture the operation and strength keep their defaults. A scaled image alone is
    // stored by BitmapTip but does not bring these two settings with it.
    if (texture) {
        S0(b).SetTextureOp(textureOp);
        S0(b).SetTextureEffect(textureEffect);
    }
    S0(b).m_prioritizeAA = true;
    Gammas(b, 0.0, gammaOpacity);
    b->m_opacity = 1.0;
    b->SetSizeMin(1.0);
}

} // namespace

void CUnifiedPreset::SetFeltPen(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled)
{
    SolidTipPreset(b, tip, texture, scaled, 0.1, false, 0.0, CBrushUnifiedStroke::TextureSub, 0.5, 0.1);
}

void CUnifiedPreset::SetOilPastel(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled)
{
    SolidTipPreset(b, tip, texture, scaled, 0.02, true, -180.0, CBrushUnifiedStroke::TextureMul, 0.8, 0.05);
}

// ---- conversion ----

void CUnifiedConvert::SetScatter(CBrushUnifiedStroke* stroke, double times, double sizePer, double randomPer)
{
    // A null stroke is ignored. The spread is always reset to 1.0, so a caller that wants another
    // value sets it after this call.
    if (!stroke) return;
    stroke->m_scatterEnabled = true;
    stroke->m_scatterTimes = times;
    stroke->m_scatterSizePer = sizePer;
    stroke->m_scatterRandomPer = randomPer;
    stroke->m_scatterSpread = 1.0;
    stroke->ForceValue();
}

// Converts in place. Null, program brushes and brushes already unified are left untouched, so a
// second call does nothing. Everything needed from the old type is read before SetUnified.
void CUnifiedConvert::Convert(CBrushInfo* b)
{
    if (!b) return;
    const TBrushType type = b->Type();
    if (type == BrushProgram || type == BrushUnified) return;
    // The older types' own spacing, before the slots go away.
    const double step = CBrushInfo::GetUpdateStep(b, type, 0);
    // Copied while the old slots still count. The scatter types use slots 0 to 2 as times, size
    // and randomness, and BrushScatter also looks at slot 6.
    const int slot0 = b->m_prop.m_value[0], slot1 = b->m_prop.m_value[1], slot2 = b->m_prop.m_value[2];
    const int slot6 = b->m_prop.m_value[6];
    b->SetUnified();
    b->m_prop.m_count = 0;
    CBrushUnified& u = b->m_unified;
    CBrushUnifiedStroke& s = S0(b);
    // For types whose old opacity must not act on the stroke as a whole; it overwrites the brush's
    // value, so anything to be kept has to be read first.
    auto fullOpacity = [&] {
        b->m_opacity = 1.0;
        s.m_opacity = 1.0;
    };
    auto scatter = [&] { SetScatter(&s, slot0, slot1, slot2); };
    switch (type) {
    case BrushPen:
    case BrushAir:
        u.SetDest(CBrushUnified::DestMono_);
        s.m_prioritizeAA = true;
        break;
    case BrushWC:
        // Moves the old opacity into the tip as a whole percentage before fullOpacity overwrites
        // it. The fraction is cut off: 0.625 becomes 62, and 1.7 is held at 100.
        T0(b).m_opacityPer = std::clamp(int(b->m_opacity * 100.0), 0, 100);
        u.SetDest(CBrushUnified::DestLayer_);
        fullOpacity();
        Watercolour(s, 50, 0, 20);
        break;
    case BrushEraser:
        u.SetDest(CBrushUnified::DestMono_);
        u.SetEraser(true);
        s.m_prioritizeAA = true;
        break;
    case BrushFinger:
        u.SetDest(CBrushUnified::DestLayer_);
        s.SetMixColor(CBrushUnifiedStroke::MixSmudge_);
        break;
    case BrushMix:
        u.SetDest(CBrushUnified::DestLayer_);
        // Here the old opacity is dropped, not moved to the tip as for BrushWC.
        fullOpacity();
        Watercolour(s, 100, 100, 0);
        break;
    case BrushBitmap:
    case BrushBitmapWC:
        u.SetDest(CBrushUnified::DestLayer_);
        // Only the tip type is set; no image is loaded here, so the tip comes from the material
        // the stroke already has.
        T0(b).SetType(CBrushUnifiedTip::TypeBmp_);
        break;
    case BrushScatter:
        u.SetDest(CBrushUnified::DestLayer_);
        T0(b).SetType(CBrushUnifiedTip::TypeBmp_);
        scatter();
        // Slot 6 at zero selects the material's colour; any other value leaves the stroke's draw
        // colour as it is.
        if (slot6 == 0) s.SetDrawColor(CBrushUnifiedTip::DrawColorMat_);
        break;
    case BrushScatterWC:
        u.SetDest(CBrushUnified::DestLayer_);
        T0(b).SetType(CBrushUnifiedTip::TypeBmp_);
        scatter();
        Watercolour(s, 100, 100, 0);
        break;
    case BrushScatterMix:
        u.SetDest(CBrushUnified::DestLayer_);
        // Apart from this reset to full opacity, the settings match those of BrushScatterWC.
        fullOpacity();
        Watercolour(s, 100, 100, 0);
        T0(b).SetType(CBrushUnifiedTip::TypeBmp_);
        scatter();
        break;
    // Other types still become unified, with just the spacing below carried over.
    default: break;
    }
    // Applies to every converted type: the interval is half the old step, so a step of 0.2 becomes
    // 0.1.
    s.SetInterval(step * 0.5);
}

} // namespace zelk
