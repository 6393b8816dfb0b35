// The built-in multi-tip brushes and the conversion of the older brush types into
// multi-tip brushes that draw the same way. Each preset starts from SetDefault and
// changes a handful of fields.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/stroke_material.h"

namespace zelk {

// The material set the tip-image presets load their image into (slot 0): one for
// the program, so the last such preset built decides the image of every brush
// built from one of them.
extern CStrokeMaterialMulti gUnifiedMaterial;

class CUnifiedPreset {
public:
    static void SetDefault(CBrushInfo* b);

    static void SetGPen(CBrushInfo* b);
    static void SetOldBrushPen(CBrushInfo* b);
    static void SetOldBrushAir(CBrushInfo* b);
    static void SetSample(CBrushInfo* b, int n);
    static void SetBrushHard(CBrushInfo* b);
    static void SetBrushSoft(CBrushInfo* b);
    static void SetWaterColor(CBrushInfo* b);
    static void SetWaterColorNew(CBrushInfo* b);
    static void SetSmudge(CBrushInfo* b);
    static void SetSmudge2(CBrushInfo* b);
    static void SetBlur(CBrushInfo* b);
    static void SetEraserHard(CBrushInfo* b);
    static void SetEraserSoft(CBrushInfo* b);
    static void SetIriNuki(CBrushInfo* b);
    static void SetInkPool(CBrushInfo* b);
    static void SetPencil(CBrushInfo* b, CImage8* texture, CImage8* scaled, int op, double effect);
    static void SetPencil_Hard(CBrushInfo* b, CImage8* texture, CImage8* scaled);
    static void SetPencil_Soft(CBrushInfo* b, CImage8* texture, CImage8* scaled);
    static void SetSaiMarker(CBrushInfo* b);
    static void SetSaiMarkerMix(CBrushInfo* b);

    // The tip image (8-bit coverage, drawn as opaque black) goes into slot 0 of
    // gUnifiedMaterial; the caller owns all images and keeps them alive.
    static void SetOldPencil(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled);
    static void SetOldFlat(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled);
    static void SetOldFlat_Old(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled);
    static void SetFeltPen(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled);
    static void SetOilPastel(CBrushInfo* b, const CImage8* tip, CImage8* texture, CImage8* scaled);
};

class CUnifiedConvert {
public:
    static void SetScatter(CBrushUnifiedStroke* stroke, double times, double sizePer, double randomPer);
    // Program and multi-tip brushes stay as they are.
    static void Convert(CBrushInfo* b);
};

} // namespace zelk
