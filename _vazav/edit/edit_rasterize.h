// Rendering the visible document into one flat image of a chosen depth, for a new
// document: the whole canvas, the selection's bounding box masked by the selection,
// the canvas with room for crop marks, or the canvas cut or padded to a frame of
// the comic guide. Neither action changes the source or records a step.
#pragma once

#include "_vazav/edit/edit_context.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <cstdint>

namespace zelk {

class CVazavEngine;

// The output depths and areas of a rasterization.
enum TRasterizeOutput : int32_t {
    RasterizeMono = 1,
    RasterizeGrey = 2,
    RasterizeColour = 4,
    RasterizeColour64 = 5,
};
enum TRasterizeArea : int32_t {
    RasterizeCanvas = 0,
    RasterizeWithTombo = 1,
    RasterizeOuterFrame = 2,
    RasterizeInnerFrame = 3,
};

struct CRasterizeInfo {
    // Passed to the renderer: 8- and 1-bit layers in black or white, text layers
    // left out, 8-bit layers without their halftone screens.
    uint8_t forceBlackOrWhite = 0;
    uint8_t excludeText = 0;
    uint8_t noHalftoning = 0;
    // TRasterizeOutput; any value but 1, 2 and 5 is 32-bit colour.
    int32_t output = RasterizeColour;
    // TRasterizeArea; ignored with a selection, and for 64-bit output.
    int32_t area = RasterizeCanvas;
    CImageTile<CImage64> result64;
    // Every output but 64-bit renders here; for 8 and 1 bits its tiles are dropped
    // after the conversion (the size stays).
    CImageTile<CImage32> result32;
    CImageTile<CImage8> result8;
    CImageTile<CImage1> result1;
};

// False without a document or when an image could not be had.
bool EventRasterize(CVazavEditContext& event, CRasterizeInfo* info);
// The target takes the source's resolution and comic guide, the guide hidden.
void EventRasterizeFinalize(CVazavEditContext& event, CVazavEngine* target);

} // namespace zelk
