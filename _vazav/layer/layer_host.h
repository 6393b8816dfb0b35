// What a layer, its mask and its vector objects ask of the document they belong to:
// the canvas size, the resolution, the frame margin a comic frame drag shows and the
// gutters drawn around it, the move modifier frozen at a move's start, the
// canvas-sized 32-bit working image and whether the 3D perspective guide is active.
// The document's core implements it; a layer without a document holds null.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

// The gutters between comic frames that a frame drag shows: pixels for unit 1,
// else millimetres.
struct NFrameGap {
    int gapX = 2;
    int gapY = 6;
    int unit = 0;
};

class CVazavLayerHost {
public:
    static constexpr int DEFAULT_DPI = 600;

    virtual ~CVazavLayerHost() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int Dpi() const = 0;
    virtual bool MoveShift() const = 0;
    virtual bool ShowFrameMargin() const = 0;
    virtual int FrameMargin() const = 0;
    virtual NFrameGap FrameGap() const = 0;
    virtual CImageTile<CImage32>& CopyImg32() = 0;
    // Whether strokes follow the 3D perspective guide: a 3D scene then shows the
    // objects it does not guide by faded.
    virtual bool Guide3DActive() const { return false; }

protected:
    CVazavLayerHost() = default;
    CVazavLayerHost(const CVazavLayerHost&) = default;
    CVazavLayerHost& operator=(const CVazavLayerHost&) = default;
};

} // namespace zelk
