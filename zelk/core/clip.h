// Clipping of blit blocks, fill rectangles, stretched blits and line segments
// against the images they touch, so that no line kernel ever sees a coordinate
// outside an image. Records are plain values clipped in place; every function
// answers whether anything is left to draw. Rectangles are half-open: a block
// of width w at x covers columns x .. x + w - 1.
#pragma once

#include "zelk/core/rect.h"

namespace zelk {

struct TClipSize {
    int width;
    int height;
};

// A width x height block copied from (srcX, srcY) of a source to (dstX, dstY)
// of a destination.
struct TClipBltInfo {
    int srcX;
    int srcY;
    int width;
    int height;
    int dstX;
    int dstY;
};

struct TClipFillInfo {
    int x;
    int y;
    int width;
    int height;
};

// A source rectangle stretched onto a destination rectangle. scaleX and scaleY
// are outputs: source pixels per destination pixel.
struct TClipBltStrInfo {
    double srcX, srcY, srcWidth, srcHeight;
    double dstX, dstY, dstWidth, dstHeight;
    double scaleX, scaleY;
};

void SetClipBltInfo(TClipBltInfo* info, int srcX, int srcY, int width, int height, int dstX,
                    int dstY);

// Clips the block against both images. The record may be partly clipped when the
// answer is false; use it only after true.
bool ClipBltInfo(const TClipSize* src, const TClipSize* dst, TClipBltInfo* info);

// Clips the rectangle to [0, width) x [0, height); unchanged when false.
bool ClipFillInfo(const TClipSize* size, TClipFillInfo* fill);
inline bool ClipFillInfo(const TClipSize& size, TClipFillInfo& fill)
{
    return ClipFillInfo(&size, &fill);
}

// Clips a stretched blit against both images and fills in the two scales. After
// true the caller walks destination rows (int)dstY .. (int)(dstY + dstHeight) - 1
// and columns from (int)dstX for dstWidth pixels, starting at source (srcX, srcY)
// and stepping scaleX per column and scaleY per row. The source position is aligned
// with whole destination pixels. Fields may be changed when the answer is false.
bool ClipBltStrInfo(const TClipSize* src, const TClipSize* dst, TClipBltStrInfo* info);

// Clips a segment along its major axis only, for line drawers that step along that
// axis and clip the minor axis per pixel. After true the first end point has the
// smaller major coordinate; swapped tells whether the end points were exchanged and
// xMajor whether the segment steps along x. The major coordinates are clipped to
// [left, right] and [top, bottom] with the right and bottom edges included, so a
// drawer treats those edges as outside itself. Either flag pointer may be null.
bool ClipLine(double& x1, double& y1, double& x2, double& y2, const NRECT* rect, bool* swapped,
              bool* xMajor);
bool ClipLine(double& x1, double& y1, double& x2, double& y2, const NRECT* rect);

// Moves both end points onto the rectangle's border lines where they lie beyond
// them. False when the segment lies wholly beside the rectangle or, once clipped,
// along one of its borders.
bool ClipLine2(double& x1, double& y1, double& x2, double& y2, const NRECT* rect);

} // namespace zelk
