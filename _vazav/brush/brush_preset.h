// The ready-made brushes of the brush list. Each operation writes fixed settings
// into a brush record and names it last; settings it does not name keep what the
// record had. The list of presets, their display names, tip pictures and scripts
// belong to the brush list.
#pragma once

#include <string>

namespace zelk {

class CBrushInfo;

class CVazavBrushPreset {
public:
    // Registers the built-in tip pictures (":/images_brush/...") with Qt's
    // resources; the library is static, so nothing else pulls them in. Safe to
    // call more than once.
    static void InitImages();

    // Texture files the brush list places in the brush-texture folder.
    static const wchar_t* const TEXTURE_CANVAS;
    static const wchar_t* const TEXTURE_SKETCH;
    static const wchar_t* const TEXTURE_NOISE;

    // Plain brushes.
    static void SetPen(CBrushInfo* info, const std::wstring& name);
    static void SetPenFade(CBrushInfo* info, const std::wstring& name);
    static void SetPencil(CBrushInfo* info, const std::wstring& name);
    static void SetPencil2(CBrushInfo* info, const std::wstring& name);
    static void SetPencil3(CBrushInfo* info, const std::wstring& name);
    static void SetEraser(CBrushInfo* info, const std::wstring& name);
    static void SetEraserCanvas(CBrushInfo* info, const std::wstring& name);
    static void SetEraserSketch(CBrushInfo* info, const std::wstring& name);
    static void SetAir(CBrushInfo* info, const std::wstring& name);
    static void SetAir2(CBrushInfo* info, const std::wstring& name);
    static void SetWater(CBrushInfo* info, const std::wstring& name);
    static void SetWater2(CBrushInfo* info, const std::wstring& name);
    static void SetBlur(CBrushInfo* info, const std::wstring& name);
    static void SetFinger(CBrushInfo* info, const std::wstring& name);
    static void SetMix(CBrushInfo* info, const std::wstring& name);
    static void SetMix2(CBrushInfo* info, const std::wstring& name);
    static void SetEdge(CBrushInfo* info, const std::wstring& name);
    static void SetEdge2(CBrushInfo* info, const std::wstring& name);

    // Picture brushes: the brush list installs the tip picture before the call.
    static void SetBitmapHira(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapLeaf(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapLeaf2(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapFlower(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapParticle(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapStar(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapStar2(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapStar3(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapStalk(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapStalk2(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapStalk3(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapArrow(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapRamen(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapHeron(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapHeron2(CBrushInfo* info, const std::wstring& name);
    static void SetBitmapHeron3(CBrushInfo* info, const std::wstring& name);
};

} // namespace zelk
