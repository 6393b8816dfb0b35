// Motion blur: every pixel becomes the weighted mean of 2n + 1 samples along a line
// through it, n = int(2 distance), half a pixel apart in 16.16 fixed point, with
// Gaussian weights w[k] = int(exp(-k^2 / (2 (0.33 n)^2)) x 100). Samples outside the
// source add neither colour nor weight. Colour pixels weight colour by weight x
// alpha and average alpha by weight alone; 8-bit pixels average plainly. Under a
// selection value v < 255 the result mixes with the source: (new v + s (255 - v)) / 255.
//
// One work item per destination tile that has content within reach (a margin of
// 1 to 3 tiles); tiles far from any content are neither created nor changed. The
// results replace dst's tiles only after the last batch: a cancel from the callback
// returns false with dst exactly as before. A distance below 0.5 (or not finite)
// changes nothing and returns false.
//
// CFilterBlurSep is a Gaussian job in three steps on private copies of an image and
// its selection: prepare, execute (GaussBlurBox), hand back (tiles of one colour
// made flat).
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <memory>

namespace zelk {

struct CFilterInfo;

bool MotionBlur(CFilterInfo* info, CImageTile<CImage32>& layer, double distance, double angle);
bool MotionBlur(CFilterInfo* info, CImageTile<CImage32>& src, CImageTile<CImage32>& dst, double distance,
                double angle);
bool MotionBlur(CFilterInfo* info, CImageTile<CImage8>& layer, double distance, double angle);
bool MotionBlur(CFilterInfo* info, CImageTile<CImage8>& src, CImageTile<CImage8>& dst, double distance,
                double angle);

class CFilterBlurSep {
public:
    void Prepare8(CImageTile<CImage8>& mask, int offsetX, int offsetY, CImageTile<CImage8>& image);
    void Prepare32(CImageTile<CImage8>& mask, int offsetX, int offsetY, CImageTile<CImage32>& image);
    bool Execute(double radius);
    void Done(CImageTile<CImage8>& out8, CImageTile<CImage32>& out32);

private:
    void PrepareMask(CImageTile<CImage8>& mask, int offsetX, int offsetY);

    int m_maskOfsX = 0;
    int m_maskOfsY = 0;
    int m_kind = 0;
    std::unique_ptr<CImageTile<CImage8>> m_mask;
    CImageTile<CImage8> m_work8;
    CImageTile<CImage32> m_work32;
};

} // namespace zelk
