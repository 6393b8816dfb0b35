// Brush records to send through every brush file form: each type with every kind
// of value moved from its default, and every built-in preset.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_preset.h"
#include "_vazav/brush/unified_preset.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace zelk::test {

// A brush of the type with every kind of value changed from its default.
inline CBrushInfo Decorated(int type)
{
    CBrushInfo a;
    // The liquify type is set through its own method, the others through SetType. This comes first
    // because the slot loop below reads the count and maxima of the record as it then stands.
    if (type == BrushLiquify) a.SetLiquify();
    else a.SetType(TBrushType(type));
    // The name mixes kanji, katakana, a space and a digit, so a form that keeps only ASCII or cuts
    // at the space would show.
    a.m_name = L"濃いペン 7";
    a.m_group = 3;
    a.m_blend = BlendScreen;
    // The many decimals here, and 1.0 / 3.0 below, reveal a form that writes too few digits,
    // because ExpectSameBrush compares exactly.
    a.SetSize(123.456789, true);
    a.SetSizeTemp(61.5);
    a.SetSizeMin(1.0 / 3.0);
    a.m_opacity = 0.1;
    a.m_control = 1.7;
    a.m_correction = 5;
    // The two flags vary with the type, so the samples cover all four combinations: type 0 has
    // both, type 1 neither, type 2 only size and type 3 only opacity.
    a.SetPressureToSize(type % 2 == 0);
    a.SetPressureToOpacity(type % 3 == 0);
    // Even slots get their maximum and odd slots one less. Two neighbours that both have maximum
    // 100 become 100 and 99, so swapped slots are noticed.
    for (int i = 0; i < a.m_prop.m_count; ++i) a.m_prop.m_value[i] = a.m_prop.m_max[i] - (i % 2);
    CBrushUnifiedStroke& s = a.Stroke0();
    s.Tip(0)->SetFile(L"tip.png");
    s.m_textureFile = L"paper.qvp";
    s.m_textureOp = 2;
    s.m_textureEffect = 0.3;
    s.m_textureRandomOfs = true;
    // Every type but BrushWC gets a soft edge, so both states of the flag occur.
    s.Tip(0)->m_softEdge = type != BrushWC;
    // The specified-colour mode is needed for the colour set next to count, since the comparison
    // skips m_colorSpec in other modes.
    s.SetDrawColor(CBrushUnifiedTip::DrawColorSpec_);
    s.m_colorSpec = MakeBpp32(0xFF0A0B0Cu);
    s.m_aa = 2;
    // The comparison reads the post-processing values only when this is on.
    a.m_postProcess.m_enabled = true;
    a.m_postProcess.SetMul(1.5, 0.7);
    a.m_postProcess.SetFadeInOut(0.2, 0.3, CStrokePP::FadeLinear);
    a.m_postProcess.SetInkPool(0.1, 0.2, 0, 0.3, 0.4, 0, CStrokePP::InkLinear);
    if (type == BrushProgram) a.m_prop.m_fileName = L"wave.bs";
    return a;
}

// Every built-in preset, each named after where it came from.
inline std::vector<std::pair<std::string, CBrushInfo>> Presets()
{
    std::vector<std::pair<std::string, CBrushInfo>> out;
    using P = void (*)(CBrushInfo*, const std::wstring&);
    // The position in this table becomes the number in both the label and the brush name, so
    // inserting an entry in the middle renumbers those after it.
    const P named[] = {
        CVazavBrushPreset::SetPen,          CVazavBrushPreset::SetPenFade,        CVazavBrushPreset::SetPencil,
        CVazavBrushPreset::SetPencil2,      CVazavBrushPreset::SetPencil3,        CVazavBrushPreset::SetEraser,
        CVazavBrushPreset::SetEraserCanvas, CVazavBrushPreset::SetEraserSketch,   CVazavBrushPreset::SetAir,
        CVazavBrushPreset::SetAir2,         CVazavBrushPreset::SetWater,          CVazavBrushPreset::SetWater2,
        CVazavBrushPreset::SetBlur,         CVazavBrushPreset::SetFinger,         CVazavBrushPreset::SetMix,
        CVazavBrushPreset::SetMix2,         CVazavBrushPreset::SetEdge,           CVazavBrushPreset::SetEdge2,
        CVazavBrushPreset::SetBitmapHira,   CVazavBrushPreset::SetBitmapLeaf,     CVazavBrushPreset::SetBitmapLeaf2,
        CVazavBrushPreset::SetBitmapFlower, CVazavBrushPreset::SetBitmapParticle, CVazavBrushPreset::SetBitmapStar,
        CVazavBrushPreset::SetBitmapStar2,  CVazavBrushPreset::SetBitmapStar3,    CVazavBrushPreset::SetBitmapStalk,
        CVazavBrushPreset::SetBitmapStalk2, CVazavBrushPreset::SetBitmapStalk3,   CVazavBrushPreset::SetBitmapArrow,
        CVazavBrushPreset::SetBitmapRamen,  CVazavBrushPreset::SetBitmapHeron,    CVazavBrushPreset::SetBitmapHeron2,
        CVazavBrushPreset::SetBitmapHeron3};
    for (size_t i = 0; i < std::size(named); ++i) {
        CBrushInfo b;
        named[i](&b, L"preset " + std::to_wstring(i));
        out.emplace_back("brush preset " + std::to_string(i), b);
    }
    using U = void (*)(CBrushInfo*);
    // These setters take no name, so only the label tells in a failure which preset it was.
    const U unified[] = {CUnifiedPreset::SetDefault,     CUnifiedPreset::SetGPen,         CUnifiedPreset::SetOldBrushPen,
                         CUnifiedPreset::SetOldBrushAir, CUnifiedPreset::SetBrushHard,    CUnifiedPreset::SetBrushSoft,
                         CUnifiedPreset::SetWaterColor,  CUnifiedPreset::SetWaterColorNew, CUnifiedPreset::SetSmudge,
                         CUnifiedPreset::SetSmudge2,     CUnifiedPreset::SetBlur,         CUnifiedPreset::SetEraserHard,
                         CUnifiedPreset::SetEraserSoft,  CUnifiedPreset::SetIriNuki,      CUnifiedPreset::SetInkPool,
                         CUnifiedPreset::SetSaiMarker,   CUnifiedPreset::SetSaiMarkerMix};
    for (size_t i = 0; i < std::size(unified); ++i) {
        CBrushInfo b;
        unified[i](&b);
        out.emplace_back("multi-tip preset " + std::to_string(i), b);
    }
    CBrushInfo sample;
    CUnifiedPreset::SetSample(&sample, 3);
    out.emplace_back("sample", sample);
    // The images stay alive for the records that point at them.
    static CImage8 tip(8, 8), texture(16, 16), scaled(16, 16);
    // The three images are static, so every call shares them and records from an earlier call
    // point at the same ones. Refilling the tip with the same value leaves those records' tip
    // unchanged.
    tip.Fill(TBpp8{200});
    using T = void (*)(CBrushInfo*, const CImage8*, CImage8*, CImage8*);
    const T imaged[] = {CUnifiedPreset::SetOldPencil, CUnifiedPreset::SetOldFlat, CUnifiedPreset::SetOldFlat_Old,
                        CUnifiedPreset::SetFeltPen, CUnifiedPreset::SetOilPastel};
    for (size_t i = 0; i < std::size(imaged); ++i) {
        CBrushInfo b;
        imaged[i](&b, &tip, &texture, &scaled);
        out.emplace_back("tip-image preset " + std::to_string(i), b);
    }
    // The two pencils take the texture images but no tip image, so their signature does not fit
    // the table above.
    CBrushInfo pencil;
    CUnifiedPreset::SetPencil_Hard(&pencil, &texture, &scaled);
    out.emplace_back("hard pencil", pencil);
    CBrushInfo soft;
    CUnifiedPreset::SetPencil_Soft(&soft, &texture, &scaled);
    out.emplace_back("soft pencil", soft);
    return out;
}

// Every type decorated, then every preset.
inline std::vector<std::pair<std::string, CBrushInfo>> SampleBrushes()
{
    std::vector<std::pair<std::string, CBrushInfo>> out;
    // The types come first and in order, so entry i is type i for every i below kBrushTypeCount.
    for (int type = 0; type < kBrushTypeCount; ++type) out.emplace_back("type " + std::to_string(type), Decorated(type));
    // The loop keeps the temporary vector alive until it ends, so its entries can be moved out
    // instead of copied.
    for (auto& p : Presets()) out.push_back(std::move(p));
    return out;
}

} // namespace zelk::test
