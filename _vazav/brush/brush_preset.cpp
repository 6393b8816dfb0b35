/*
 * Fills a caller's brush record with the fixed settings of one ready-made brush per call. Plain
 * presets hand an NPlain row to ApplyPlain, then add soft edge, texture or fade on top; picture
 * presets go through ApplyPicture, which also writes numbered property values. Soft edge and
 * texture land on stroke 0, not on the record itself. The record pointer is dereferenced
 * unchecked, so it must not be null.
 */
#include "_vazav/brush/brush_preset.h"

#include "_vazav/brush/brush_info.h"

#include <QtGlobal>

#include <initializer_list>
#include <mutex>
#include <utility>

// Outside any namespace, as the resource registration requires.
static void InitImagesBrushResource() { Q_INIT_RESOURCE(images_brush); }

namespace zelk {

void CVazavBrushPreset::InitImages()
{
    // The flag is shared by every call, so registration runs once even when threads race here, and
    // the losers wait until it has finished.
    static std::once_flag once;
    std::call_once(once, InitImagesBrushResource);
}

const wchar_t* const CVazavBrushPreset::TEXTURE_CANVAS = L"preset_canvas.qvp";
const wchar_t* const CVazavBrushPreset::TEXTURE_SKETCH = L"preset_sketch.qvp";
const wchar_t* const CVazavBrushPreset::TEXTURE_NOISE = L"preset_noise.qvp";

namespace {

// What a plain preset writes, in the order it is written. A negative opacity
// leaves the record's opacity alone.
struct NPlain {
    TBrushType type;
    double size;
    bool pressureToSize;
    bool pressureToOpacity;
    double minRatio;
    double opacity;
};

void ApplyPlain(CBrushInfo* info, const NPlain& p)
{
    info->SetType(p.type);
    info->SetStatus(p.size, p.pressureToSize, p.pressureToOpacity, p.minRatio);
    if (p.opacity >= 0.0) info->m_opacity = p.opacity;
}

// Tip 0 may come back null; the edge setting is then dropped without a report.
void SetSoftEdge(CBrushInfo* info, bool on)
{
    if (CBrushUnifiedTip* tip = info->Stroke0().TipAlloc(0)) tip->m_softEdge = on;
}

void SetTexture(CBrushInfo* info, const wchar_t* file) { info->Stroke0().m_textureFile = file; }

void SetTexture(CBrushInfo* info, const wchar_t* file, double effect)
{
    SetTexture(info, file);
    info->Stroke0().SetTextureEffect(effect);
}

// Slot numbers count from 1, as the editor shows them.
void ApplyPicture(CBrushInfo* info, TBrushType type, double size, std::initializer_list<std::pair<int, int>> slots)
{
    info->SetType(type);
    info->SetSize(size, true);
    info->SetSizeMin(0.8);
    // Slot 8 goes to m_value[7]. A number Valid refuses is skipped, a repeated slot keeps its last
    // value, and an empty list changes no property.
    for (const auto& s : slots)
        if (CBrushProperty::Valid(s.first - 1)) info->m_prop.m_value[s.first - 1] = s.second;
}

// Shared by the three star presets, so an edit here changes all of them. The numbers' storage
// lasts as long as this namespace-scope list, which is why handing out copies of the list is
// enough; a list returned from a function would dangle.
const std::initializer_list<std::pair<int, int>> kStarSlots = {{1, 15}, {2, 30}, {3, 70}, {8, 70}};

} // namespace

void CVazavBrushPreset::SetPen(CBrushInfo* info, const std::wstring& name)
{
    // The braces fill NPlain by position: size 15, pressure on size but not on opacity, minRatio
    // 0.0, opacity 1.0. Reordering the struct's fields would shift these values in every plain
    // preset.
    ApplyPlain(info, {BrushPen, 15, true, false, 0.0, 1.0});
    info->m_name = name;
}

void CVazavBrushPreset::SetPenFade(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushPen, 15, true, false, 0.0, 1.0});
    CStrokePP& pp = info->m_postProcess;
    pp.m_enabled = true;
    // Clear comes before the fade is set, so it cannot wipe the values written next.
    pp.Clear();
    pp.SetFadeInOut(0.5, 0.5, CStrokePP::FadeSmooth);
    info->m_name = name;
}

void CVazavBrushPreset::SetPencil(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushPen, 10, true, true, 0.3, 1.0});
    info->m_name = name;
}

void CVazavBrushPreset::SetPencil2(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushAir, 12, true, true, 0.1, 0.75});
    SetTexture(info, TEXTURE_CANVAS, 0.25);
    info->m_name = name;
}

void CVazavBrushPreset::SetPencil3(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushAir, 12, true, true, 0.1, 0.75});
    SetTexture(info, TEXTURE_SKETCH, 0.25);
    info->m_name = name;
}

void CVazavBrushPreset::SetEraser(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushEraser, 8.5, true, true, 0.6, 1.0});
    // Written even though it is false: a record that had a soft edge would otherwise keep it.
    SetSoftEdge(info, false);
    info->m_name = name;
}

void CVazavBrushPreset::SetEraserCanvas(CBrushInfo* info, const std::wstring& name)
{
    // The -1.0 keeps the record's opacity, and the two-argument SetTexture below does not set a
    // texture effect, so both depend on what the record held before.
    ApplyPlain(info, {BrushEraser, 50, true, true, 0.6, -1.0});
    SetSoftEdge(info, true);
    SetTexture(info, TEXTURE_CANVAS);
    info->m_name = name;
}

void CVazavBrushPreset::SetEraserSketch(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushEraser, 50, true, true, 0.6, -1.0});
    SetSoftEdge(info, true);
    SetTexture(info, TEXTURE_SKETCH);
    info->m_name = name;
}

void CVazavBrushPreset::SetAir(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushAir, 50, true, true, 0.8, 0.2});
    info->m_name = name;
}

void CVazavBrushPreset::SetAir2(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushAir, 100, true, true, 0.8, 0.2});
    info->m_name = name;
}

void CVazavBrushPreset::SetWater(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushWC, 80, true, true, 0.5, 0.7});
    SetSoftEdge(info, true);
    info->m_name = name;
}

void CVazavBrushPreset::SetWater2(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushWC, 80, true, true, 0.5, 0.75});
    SetSoftEdge(info, true);
    SetTexture(info, TEXTURE_NOISE, 0.25);
    info->m_name = name;
}

void CVazavBrushPreset::SetBlur(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushBlur, 80, true, true, 0.8, 1.0});
    info->m_name = name;
}

void CVazavBrushPreset::SetFinger(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushFinger, 50, true, false, 0.6, -1.0});
    // This is stroke 0's own opacity, a separate field from the record's m_opacity, which the -1.0
    // above leaves unwritten.
    info->Stroke0().m_opacity = 0.2;
    info->m_name = name;
}

void CVazavBrushPreset::SetMix(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushMix, 100, true, true, 0.7, 0.3});
    SetSoftEdge(info, true);
    info->m_name = name;
}

void CVazavBrushPreset::SetMix2(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushMix, 70, true, true, 0.7, 0.2});
    SetSoftEdge(info, false);
    info->m_name = name;
}

void CVazavBrushPreset::SetEdge(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushEdge, 15, true, false, 0.2, 1.0});
    info->m_name = name;
}

void CVazavBrushPreset::SetEdge2(CBrushInfo* info, const std::wstring& name)
{
    ApplyPlain(info, {BrushEdge2, 15, true, false, 0.2, 1.0});
    info->m_name = name;
}

// Braces do not shield commas from the preprocessor, so a list such as {{2, 30}, {3, 40}} arrives
// as several arguments; __VA_ARGS__ joins them again with their commas. A single fixed parameter
// for the slots would not compile.
#define MH_PICTURE(op, type, size, ...)                                                                      \
    void CVazavBrushPreset::op(CBrushInfo* info, const std::wstring& name)                                   \
    {                                                                                                        \
        ApplyPicture(info, type, size, __VA_ARGS__);                                                         \
        info->m_name = name;                                                                                 \
    }

// Here m_value[0] becomes 10, m_value[1] becomes 1 and m_value[3] becomes 0, while slot 3 keeps
// its old value. A listed zero is written; an omitted slot is not touched.
MH_PICTURE(SetBitmapHira, BrushBitmapWC, 80, {{1, 10}, {2, 1}, {4, 0}})
MH_PICTURE(SetBitmapLeaf, BrushScatterWC, 100, {{2, 30}, {3, 40}})
MH_PICTURE(SetBitmapLeaf2, BrushScatterWC, 100, {{2, 30}, {3, 40}})
MH_PICTURE(SetBitmapFlower, BrushScatter, 150, {{3, 50}, {8, 30}})
MH_PICTURE(SetBitmapParticle, BrushScatter, 150, {{2, 20}, {3, 100}, {8, 40}})
MH_PICTURE(SetBitmapStar, BrushScatter, 100, kStarSlots)
MH_PICTURE(SetBitmapStar2, BrushScatter, 100, kStarSlots)
MH_PICTURE(SetBitmapStar3, BrushScatter, 100, kStarSlots)
MH_PICTURE(SetBitmapStalk, BrushRoller, 60, {})
MH_PICTURE(SetBitmapStalk2, BrushRoller, 60, {})
MH_PICTURE(SetBitmapStalk3, BrushRoller, 60, {})
MH_PICTURE(SetBitmapArrow, BrushRoller, 30, {})
MH_PICTURE(SetBitmapRamen, BrushRoller, 80, {})
MH_PICTURE(SetBitmapHeron, BrushBitmap, 80, {{1, 60}, {5, 0}})
MH_PICTURE(SetBitmapHeron2, BrushPattern, 80, {})
MH_PICTURE(SetBitmapHeron3, BrushRoller, 80, {{1, 0}, {3, 100}})

#undef MH_PICTURE

} // namespace zelk
