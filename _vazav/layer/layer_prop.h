// The serialisable property record of a layer: everything that describes it apart
// from its pixels and parts. A plain value, copied whole when a layer is duplicated
// and when undo stores and restores layer properties.
//
// The record's fields are public because the document reader, the writer and the
// undo steps move them in bulk. Values from outside go through Clamp (which
// SetProp and the layer's setters apply) so that ids, offsets and counts stay in
// ranges where the arithmetic on them cannot overflow.
#pragma once

#include "zelk/filter/halftone_data.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/blend/blend_mode.h"
#include "zelk/core/pixel.h"
#include "zelk/core/tile_size.h"

#include <string>

namespace zelk {

// Layer ids are 0 .. LAYER_ID_MAX, so that the next free id (largest + 1) still fits.
constexpr int LAYER_ID_MAX = 0x3FFFFFFF;
// A parent id of -1 is the top level.
constexpr int LAYER_PARENT_NONE = -1;
// Offsets lie within +-LAYER_OFFSET_LIMIT: an offset plus or minus any canvas or
// layer size, or the difference of two offsets, stays far inside the int range.
constexpr int LAYER_OFFSET_LIMIT = 1 << 24;
// How many frame intervals an animation frame stays on screen.
constexpr int LAYER_FRAME_NUM_MAX = 10000;
// The coarsest screen ruling, lines per inch.
constexpr int LAYER_HALFTONE_LINE_MIN = 5;

constexpr int ClampLayerOffset(int v)
{
    return v < -LAYER_OFFSET_LIMIT ? -LAYER_OFFSET_LIMIT
                                   : (v > LAYER_OFFSET_LIMIT ? LAYER_OFFSET_LIMIT : v);
}

// A multiple of the tile size, negative values by their absolute value.
constexpr bool LayerOffsetAligned(int v) { return v % IMAGE_TILE_SIZE == 0; }

class CVazavLayerProp {
public:
    // What layer edits go to.
    enum TOperand : int {
        OpLayer = 0, // the layer's pixels
        OpMask = 1   // the layer mask
    };

    CVazavLayerProp() = default;

    // Every field but the name back to its default.
    void Init();
    // Brings every field that may come from outside into its range: an id outside
    // 0 .. LAYER_ID_MAX becomes 0, a parent id below -1 or above LAYER_ID_MAX becomes
    // -1, a kind outside 1 .. 10 becomes 4, offsets are limited, the frame number is
    // 1 .. LAYER_FRAME_NUM_MAX, a screen kind outside 0 .. 3 becomes 0, the ruling at
    // least 5, the operand 0 or 1, the anti-aliasing 0 .. 2.
    void Clamp();

    int m_id = 0;
    int m_parentId = LAYER_PARENT_NONE;
    TLayerType m_type = Layer32Bpp;
    TBlendMode m_mode = BlendNormal;
    // Second add formula; only meaningful in mode add.
    bool m_lumi = false;
    bool m_visible = true;
    uint8_t m_alpha = 255;
    TBpp32 m_color = MakeBpp32(0xFF000000u);
    bool m_draft = false;
    bool m_locked = false;
    bool m_clipping = false;
    bool m_protectAlpha = false;
    int m_frameNum = 1;
    bool m_openFolder = true;
    TOperand m_op = OpLayer;
    bool m_maskLinked = true;
    int m_ofsX = 0;
    int m_ofsY = 0;
    // Pending move distance while a move is dragged, and its reference.
    double m_movingX = 0.0;
    double m_movingY = 0.0;
    double m_fixedMovingX = 0.0;
    double m_fixedMovingY = 0.0;
    bool m_masking = false;
    int m_maskingType = 0;
    THalftoneType m_halftoneType = HalftoneNone;
    int m_halftoneLine = 60;
    // 0 no fixed density, 1 fixed density m_halftoneDensityValue.
    int m_halftoneDensityType = 0;
    int m_halftoneDensityValue = 10;
    TLayerAA m_aa = LayerAAEach;
    std::wstring m_name;
};

} // namespace zelk
