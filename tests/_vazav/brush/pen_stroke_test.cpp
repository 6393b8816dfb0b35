// A whole pen stroke: points in, dabs listed, drawn into the work buffers and
// blitted onto the layer, then undone. Coverage is compared with a capsule (the
// set of points within the radius of the segment) computed here.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/document/document_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zelk {
namespace {

constexpr int W = 512, H = 256;
constexpr double X0 = 60, X1 = 450, Y = 128.3;

// Area of the pixel (x, y) inside the capsule of radius r around the segment,
// by 8 x 8 supersampling.
double CapsuleCoverage(int x, int y, double r)
{
    int inside = 0;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            const double px = x + (i + 0.5) / 8, py = y + (j + 0.5) / 8;
            const double cx = std::clamp(px, X0, X1);
            inside += std::hypot(px - cx, py - Y) <= r ? 1 : 0;
        }
    return inside / 64.0;
}

template <class Img>
typename Img::PixelType Pix(const Img& img, int x, int y)
{
    const int col = x / Img::TILE, row = y / Img::TILE;
    const auto* tile = img.Tile(col, row);
    return tile ? tile->PixelGet(x % Img::TILE, y % Img::TILE) : img.TileColor(col, row);
}

template <class Img>
void SetPix(Img& img, int x, int y, typename Img::PixelType c)
{
    if (auto* tile = img.TileAlloc(x / Img::TILE, y / Img::TILE)) tile->PixelSetNC(x % Img::TILE, y % Img::TILE, c);
}

// Coverage 0..1 read back from a layer pixel of each depth.
double Cover(const CImageTile<CImage32>& img, int x, int y) { return Pix(img, x, y).a / 255.0; }
double Cover(const CImageTile<CImage64>& img, int x, int y) { return Pix(img, x, y).a / 65535.0; }
double Cover(const CImageTile<CImage8>& img, int x, int y) { return Pix(img, x, y).v / 255.0; }
double Cover(const CImageTile<CImage1>& img, int x, int y) { return Pix(img, x, y).v ? 1.0 : 0.0; }

struct NStroke {
    explicit NStroke(TBrushType type, double diameter)
    {
        CVazavBrushDraw::InstallDrawService();
        info.SetType(type);
        info.SetSize(diameter, true);
        stroke.SetInfo(&info);
        for (int i = 0; i <= 12; ++i) stroke.Add(CStrokePoint(X0 + (X1 - X0) * i / 12, Y, 1.0));
        update = CVazavBrushUpdateInfo(&info);
        density.ResizeDensity(W, H);
        brush.SetCanvas(W, H, 600, 0, 1);
        brush.SetType(type);
    }
    bool Draw(NRECT* rect)
    {
        CDirtyRect dirty(W, H, 128);
        return brush.Update(&stroke, &update, rect, &dirty);
    }

    CBrushInfo info;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo update;
    CVazavBrushDensity density;
    CVazavBrush brush;
};

template <class Img>
void Bind(CVazavBrush& brush, CVazavEngine& e, CVazavLayer& layer, CVazavBrushDensity& density);
template <>
void Bind<CImageTile<CImage32>>(CVazavBrush& b, CVazavEngine& e, CVazavLayer& l, CVazavBrushDensity& d)
{
    b.Set32(&e, &l.Img32(), &e.CopyImg32(), nullptr, &d);
}
template <>
void Bind<CImageTile<CImage64>>(CVazavBrush& b, CVazavEngine& e, CVazavLayer& l, CVazavBrushDensity& d)
{
    b.Set64(&e, &l.Img64(), &e.CopyImg64(), nullptr, &d);
}
template <>
void Bind<CImageTile<CImage8>>(CVazavBrush& b, CVazavEngine& e, CVazavLayer& l, CVazavBrushDensity& d)
{
    b.Set8(&e, &l.Img8(), &e.CopyImg8(), nullptr, &d);
}
template <>
void Bind<CImageTile<CImage1>>(CVazavBrush& b, CVazavEngine& e, CVazavLayer& l, CVazavBrushDensity& d)
{
    b.Set1(&e, &l.Img1(), &e.CopyImg1(), nullptr, &d);
}

template <class Img>
Img& ImageOf(CVazavLayer& l);
template <>
CImageTile<CImage32>& ImageOf(CVazavLayer& l) { return l.Img32(); }
template <>
CImageTile<CImage64>& ImageOf(CVazavLayer& l) { return l.Img64(); }
template <>
CImageTile<CImage8>& ImageOf(CVazavLayer& l) { return l.Img8(); }
template <>
CImageTile<CImage1>& ImageOf(CVazavLayer& l) { return l.Img1(); }

struct NDepthCase {
    TLayerType kind;
    double diameter;
    // Largest coverage error on the rim band; inside and outside must be exact.
    double rimTolerance;
    // Width of the band around the rim where partial coverage is allowed.
    double band;
};

template <class Img>
void CheckCapsule(const NDepthCase& c)
{
    test::NDoc doc{W, H};
    CVazavLayer* layer = test::AddKind(doc.e, c.kind, L"A");
    ASSERT_NE(layer, nullptr);
    doc.e.UpdateCopy();
    NStroke s(BrushPen, c.diameter);
    Bind<Img>(s.brush, doc.e, *layer, s.density);
    NRECT rect;
    ASSERT_TRUE(s.Draw(&rect));
    const Img& img = ImageOf<Img>(*layer);
    const double r = c.diameter / 2;
    // Along the middle of the segment, where neither end cap reaches.
    for (int x = int(X0 + r + 4); x < int(X1 - r - 4); x += 7) {
        for (int y = int(Y - r - 4); y <= int(Y + r + 4); ++y) {
            const double d = std::fabs(y + 0.5 - Y);
            const double got = Cover(img, x, y);
            if (d < r - c.band) ASSERT_EQ(got, 1.0) << x << "," << y;
            else if (d > r + c.band) ASSERT_EQ(got, 0.0) << x << "," << y;
            else ASSERT_NEAR(got, CapsuleCoverage(x, y, r), c.rimTolerance) << x << "," << y;
        }
    }
    // The end caps: nothing beyond the radius past either end.
    for (int y = int(Y - r); y <= int(Y + r); ++y) {
        EXPECT_EQ(Cover(img, int(X0 - r - 3), y), 0.0);
        EXPECT_EQ(Cover(img, int(X1 + r + 3), y), 0.0);
    }
    // The reported rectangle holds every painted pixel.
    EXPECT_LE(rect.x, std::max(0, int(X0 - r)));
    EXPECT_GE(rect.x + rect.width, std::min(W, int(X1 + r)));
}

TEST(PenStroke, CoverageFollowsTheCapsuleOnEveryDepth)
{
    // Anti-aliased rims are within a quarter of full coverage of the exact area;
    // 1-bit layers draw without anti-aliasing, so only the half-pixel band is free.
    CheckCapsule<CImageTile<CImage32>>({Layer32Bpp, 21, 0.25, 1.0});
    CheckCapsule<CImageTile<CImage32>>({Layer32Bpp, 6, 0.25, 1.0});
    CheckCapsule<CImageTile<CImage64>>({Layer64Bpp, 21, 0.25, 1.0});
    CheckCapsule<CImageTile<CImage8>>({Layer8Bpp, 21, 0.25, 1.0});
    CheckCapsule<CImageTile<CImage1>>({Layer1Bpp, 21, 1.0, 1.0});
    // Large dabs take the integer kernel, whose rim may sit up to a pixel inside.
    CheckCapsule<CImageTile<CImage32>>({Layer32Bpp, 130, 1.0, 2.0});
}

TEST(PenStroke, EraserRemovesTheStroke)
{
    test::NDoc doc{W, H};
    CVazavLayer* layer = test::AddKind(doc.e, Layer32Bpp, L"A");
    doc.e.UpdateCopy();
    {
        NStroke pen(BrushPen, 21);
        pen.brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &pen.density);
        NRECT rect;
        ASSERT_TRUE(pen.Draw(&rect));
    }
    doc.e.UpdateCopy();
    ASSERT_EQ(Pix(layer->Img32(), 200, 128).a, 255);
    NStroke eraser(BrushEraser, 31);
    eraser.brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &eraser.density);
    NRECT rect;
    ASSERT_TRUE(eraser.Draw(&rect));
    for (int x = 80; x < 430; x += 5)
        for (int y = 110; y < 148; ++y) ASSERT_EQ(Pix(layer->Img32(), x, y).a, 0) << x << "," << y;
}

TEST(PenStroke, SerialAndParallelDrawTheSamePixels)
{
    CImageTile<CImage32> result[2];
    const bool was = NMultiThread();
    for (int pass = 0; pass < 2; ++pass) {
        NSetMultiThread(pass == 1);
        test::NDoc doc{W, H};
        CVazavLayer* layer = test::AddKind(doc.e, Layer32Bpp, L"A");
        doc.e.UpdateCopy();
        // Large enough for the dab fill and the blit to spread over workers.
        NStroke s(BrushPen, 240);
        s.info.m_opacity = 0.6;
        s.update.m_opacity = 0.6;
        s.brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &s.density);
        NRECT rect;
        ASSERT_TRUE(s.Draw(&rect));
        result[pass].Copy(layer->Img32());
    }
    NSetMultiThread(was);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(Pix(result[0], x, y).argb, Pix(result[1], x, y).argb) << x << "," << y;
}

TEST(PenStroke, TheUndoStepRestoresTheLayerExactly)
{
    test::NDoc doc{W, H};
    CVazavLayer* layer = test::AddKind(doc.e, Layer32Bpp, L"A");
    // Some paint already there, so the step must bring back more than emptiness.
    for (int y = 100; y < 160; ++y)
        for (int x = 150; x < 260; ++x) SetPix(layer->Img32(), x, y, MakeBpp32(0x80FF0000u + unsigned(x)));
    doc.e.UpdateCopy();
    CImageTile<CImage32> before;
    before.Copy(layer->Img32());

    NStroke s(BrushPen, 21);
    s.brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &s.density);
    NRECT rect;
    ASSERT_TRUE(s.Draw(&rect));
    CVazavUndo history{&doc.e};
    // On release the touched rectangle's pre-stroke tiles go into the history.
    ASSERT_TRUE(history.PushUndoRect(doc.e.CopyImg32(), &rect, 0, "Brush"));
    ASSERT_NE(Pix(layer->Img32(), 200, 128).argb, Pix(before, 200, 128).argb);
    int kind = 0;
    ASSERT_NE(CVazavUndoAct::UndoRedo(0, &doc.e, nullptr, &history, &kind), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(Pix(layer->Img32(), x, y).argb, Pix(before, x, y).argb) << x << "," << y;
}

} // namespace
} // namespace zelk
