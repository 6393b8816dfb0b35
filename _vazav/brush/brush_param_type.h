// The brush types, stored as an int in brush files and lists.
#pragma once

namespace zelk {

enum TBrushType : int {
    BrushPen = 0,
    BrushAir = 1,
    BrushWC = 2,
    BrushEraser = 3,
    BrushDot = 4,
    BrushEdge = 5,  // edge width in percent
    BrushEdge2 = 6, // edge width in pixels
    BrushBlur = 7,
    BrushFinger = 8,
    BrushMix = 9,
    BrushProgram = 10,
    BrushBitmap = 11,
    BrushBitmapWC = 12,
    BrushScatter = 13,
    BrushScatterWC = 14,
    BrushScatterMix = 15,
    BrushStamp = 16,
    BrushPattern = 17,
    BrushRoller = 18,
    BrushUnified = 19,
    BrushLiquify = 20
};

constexpr int kBrushTypeCount = 21;

} // namespace zelk
