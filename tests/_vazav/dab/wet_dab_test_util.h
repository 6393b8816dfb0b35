// A short horizontal stroke of one brush type through the stroke engine onto one
// layer of a small document, for the tests of the dabs that read the picture.
#pragma once

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace zelk::test {

constexpr int WET_W = 256, WET_H = 128;
// The stroke axis lies on a pixel boundary, so rows AXIS - 1 - k and AXIS + k mirror.
constexpr int WET_AXIS = 64;

template <class Img>
typename Img::PixelType Pix(const Img& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

// The channels of a pixel on a 0..1 scale (ink: one channel).
inline int Channels(TBpp64 p, double* c)
{
    c[0] = p.a / 65535.0, c[1] = p.r / 65535.0, c[2] = p.g / 65535.0, c[3] = p.b / 65535.0;
    return 4;
}
inline int Channels(TBpp32 p, double* c)
{
    c[0] = p.a / 255.0, c[1] = p.r / 255.0, c[2] = p.g / 255.0, c[3] = p.b / 255.0;
    return 4;
}
inline int Channels(TBpp8 p, double* c)
{
    c[0] = p.v / 255.0;
    return 1;
}

struct NWetStroke;
inline double SegmentDistance(const NWetStroke& s, int x, int y);

// Mirror symmetry about the stroke axis, rows AXIS - 1 - k against AXIS + k: every
// pair within pixelTol per channel, but for the rim band of the dabs' reach, and per
// column the two halves' channel means within meanTol. (The coverage lattice of the
// dab kernels starts at a pixel's top edge, so rim pixels need not mirror, and
// dabs that accumulate carry a little of that inside the stroke too.)
template <class Img>
void ExpectMirrored(const Img& img, const NWetStroke& s, double reach, double pixelTol, double meanTol)
{
    for (int x = 0; x < img.Width(); ++x) {
        double up[4] = {}, down[4] = {};
        int n = 0;
        for (int k = 0; k < WET_AXIS; ++k) {
            double a[4], b[4];
            n = Channels(Pix(img, x, WET_AXIS - 1 - k), a);
            Channels(Pix(img, x, WET_AXIS + k), b);
            const bool rim = std::fabs(SegmentDistance(s, x, WET_AXIS + k) - reach) < 3.0;
            for (int i = 0; i < n; ++i) {
                if (!rim) {
                    ASSERT_NEAR(a[i], b[i], pixelTol) << "column " << x << " row pair " << k;
                }
                up[i] += a[i];
                down[i] += b[i];
            }
        }
        for (int i = 0; i < n; ++i) ASSERT_NEAR(up[i] / WET_AXIS, down[i] / WET_AXIS, meanTol) << "column " << x;
    }
}

// The layer image of a depth.
template <class Img>
Img& LayerImage(CVazavLayer& l);
template <>
inline CImageTile<CImage64>& LayerImage(CVazavLayer& l) { return l.Img64(); }
template <>
inline CImageTile<CImage32>& LayerImage(CVazavLayer& l) { return l.Img32(); }
template <>
inline CImageTile<CImage16>& LayerImage(CVazavLayer& l) { return l.Img16(); }
template <>
inline CImageTile<CImage8>& LayerImage(CVazavLayer& l) { return l.Img8(); }

// Every pixel of the layer set by f(x, y).
template <class Img, class F>
void Paint(CVazavLayer& layer, F f)
{
    Img& img = LayerImage<Img>(layer);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) Poke(img, x, y, f(x, y));
    layer.UpdateBoundRect();
}

struct NWetStroke {
    TLayerType kind = Layer32Bpp;
    TBrushType type = BrushWC;
    double diameter = 21.0;
    double x0 = 40.0, x1 = 200.0;
    int points = 12;
    uint64_t seed = 77;
    // Called on the brush record after its type is set.
    std::function<void(CBrushInfo&)> setup;
};

// The document with one layer; paint is applied before the stroke.
struct NWetRig {
    NDoc doc{WET_W, WET_H};
    CVazavLayer* layer = nullptr;
    CBrushInfo info;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo update;
    CVazavBrush brush;

    explicit NWetRig(TLayerType kind) { layer = AddKind(doc.e, kind, L"A"); }

    // Draws the stroke; false when the engine drew nothing.
    bool Draw(const NWetStroke& s, TBpp32 colour = MakeBpp32(0xFFFF0000u))
    {
        CVazavBrushDraw::InstallDrawService();
        if (s.type == BrushLiquify) info.SetLiquify();
        else info.SetType(s.type);
        info.SetSize(s.diameter, true);
        if (s.setup) s.setup(info);
        stroke.SetInfo(&info);
        for (int i = 0; i <= s.points; ++i)
            stroke.Add(CStrokePoint(s.x0 + (s.x1 - s.x0) * i / s.points, WET_AXIS, 1.0));
        update = CVazavBrushUpdateInfo(&info);
        update.m_color = colour;
        doc.e.UpdateCopy();
        CVazavBrushDensity& d = doc.e.Density();
        d.ResizeDensity(WET_W, WET_H);
        brush.SetCanvas(WET_W, WET_H, 600, 0, 1);
        brush.SetType(s.type);
        brush.SetSeed(s.seed);
        switch (s.kind) {
        case Layer64Bpp: brush.Set64(&doc.e, &layer->Img64(), &doc.e.CopyImg64(), nullptr, &d); break;
        case Layer32Bpp: brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &d); break;
        case Layer8Bpp: brush.Set8(&doc.e, &layer->Img8(), &doc.e.CopyImg8(), nullptr, &d); break;
        default: return false;
        }
        CDirtyRect dirty(WET_W, WET_H, 128);
        NRECT rect;
        return brush.Update(&stroke, &update, &rect, &dirty);
    }
};

// Distance of the centre of pixel (x, y) from the stroke segment.
inline double SegmentDistance(const NWetStroke& s, int x, int y)
{
    const double px = x + 0.5, py = y + 0.5;
    const double cx = std::clamp(px, std::min(s.x0, s.x1), std::max(s.x0, s.x1));
    return std::hypot(px - cx, py - WET_AXIS);
}

// The same stroke on two fresh documents painted alike, for the same-seed check;
// both rigs are returned drawn, or null when either drew nothing.
template <class Img, class F>
bool DrawTwice(TLayerType kind, const NWetStroke& s, F paint, std::unique_ptr<NWetRig> (&rigs)[2],
               TBpp32 colour = MakeBpp32(0xFFFF0000u))
{
    for (auto& rig : rigs) {
        rig = std::make_unique<NWetRig>(kind);
        Paint<Img>(*rig->layer, paint);
        if (!rig->Draw(s, colour)) return false;
    }
    return true;
}

} // namespace zelk::test
