// A short horizontal stroke drawn through the whole stroke engine onto a small
// layer, and the measures the roller and unified dab tests compare: the coverage
// of one column, the alpha-weighted mean colour, and how far the picture departs
// from its mirror image about the stroke's axis.
#pragma once

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"
#include "zelk/core/random.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace zelk {
namespace test {

constexpr int RW = 256, RH = 96;
// The axis lies on a row boundary's centre line: row j mirrors onto row 80 - j.
constexpr double RX0 = 30.0, RX1 = 220.0, RY = 40.5;
constexpr int RMirror = 80;

struct NRibbonStroke {
    NRibbonStroke(TBrushType type, double diameter, const std::function<void(CBrushInfo&)>& setup)
    {
        CVazavBrushDraw::InstallDrawService();
        info.SetType(type);
        info.SetSize(diameter, true);
        if (setup) setup(info);
        stroke.SetInfo(&info);
        for (int i = 0; i <= 10; ++i) stroke.Add(CStrokePoint(RX0 + (RX1 - RX0) * i / 10, RY, 1.0));
        update = CVazavBrushUpdateInfo(&info);
        update.m_color = MakeBpp32(0xFFC02010u);
        density.ResizeDensity(RW, RH);
        brush.SetCanvas(RW, RH, 600, 0, 1);
        brush.SetType(type);
        brush.SetSeed(1234);
    }
    bool Draw()
    {
        NRandSeed(99);
        CDirtyRect dirty(RW, RH, 128);
        NRECT rect;
        return brush.Update(&stroke, &update, &rect, &dirty);
    }

    CBrushInfo info;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo update;
    CVazavBrushDensity density;
    CVazavBrush brush;
};

template <class Img>
typename Img::PixelType RibbonPix(const Img& img, int x, int y)
{
    const int col = x / Img::TILE, row = y / Img::TILE;
    const auto* tile = img.Tile(col, row);
    return tile ? tile->PixelGet(x % Img::TILE, y % Img::TILE) : img.TileColor(col, row);
}

// Coverage 0..1 of a layer pixel.
inline double RibbonCover(const CImageTile<CImage32>& img, int x, int y) { return RibbonPix(img, x, y).a / 255.0; }
inline double RibbonCover(const CImageTile<CImage64>& img, int x, int y) { return RibbonPix(img, x, y).a / 65535.0; }
inline double RibbonCover(const CImageTile<CImage8>& img, int x, int y) { return RibbonPix(img, x, y).v / 255.0; }

inline TBpp32 Narrow(TBpp32 c) { return c; }
inline TBpp32 Narrow(TBpp64 c) { return Bpp32(c); }

struct NRibbonMeasure {
    // Over the middle stretch, away from both ends: the mean summed coverage of a
    // column, the largest coverage, and the coverage-weighted mean row position.
    double columnCover = 0.0;
    double peak = 0.0;
    double centroidY = 0.0;
    double meanR = 0.0, meanG = 0.0, meanB = 0.0;
    double asymmetry = 0.0;   // largest coverage difference to the mirrored pixel
    double area = 0.0;        // summed coverage of the whole layer
    int firstColumn = RW, lastColumn = -1;
};

template <class Img>
NRibbonMeasure Measure(const Img& img)
{
    NRibbonMeasure m;
    double weight = 0.0, stretch = 0.0, moment = 0.0;
    const int from = int(RX0) + 24, to = int(RX1) - 40;
    for (int y = 0; y < RH; ++y)
        for (int x = 0; x < RW; ++x) {
            const double c = RibbonCover(img, x, y);
            if (c <= 0.0) continue;
            m.area += c;
            m.firstColumn = std::min(m.firstColumn, x);
            m.lastColumn = std::max(m.lastColumn, x);
            if (x >= from && x < to) {
                stretch += c;
                moment += c * (y + 0.5);
                m.peak = std::max(m.peak, c);
            }
            const int my = RMirror - y;
            const double mirrored = my >= 0 && my < RH ? RibbonCover(img, x, my) : 0.0;
            m.asymmetry = std::max(m.asymmetry, std::fabs(c - mirrored));
            if constexpr (!std::is_same<Img, CImageTile<CImage8>>::value) {
                const TBpp32 p = Narrow(RibbonPix(img, x, y));
                m.meanR += c * p.r;
                m.meanG += c * p.g;
                m.meanB += c * p.b;
                weight += c;
            }
        }
    if (weight > 0.0) {
        m.meanR /= weight;
        m.meanG /= weight;
        m.meanB /= weight;
    }
    m.columnCover = stretch / (to - from);
    m.centroidY = stretch > 0.0 ? moment / stretch : 0.0;
    return m;
}

// Whether two layers hold the same pixels everywhere.
template <class Img>
bool SamePixels(const Img& a, const Img& b)
{
    for (int y = 0; y < RH; ++y)
        for (int x = 0; x < RW; ++x)
            if (!(RibbonPix(a, x, y) == RibbonPix(b, x, y))) return false;
    return true;
}

} // namespace test
} // namespace zelk
