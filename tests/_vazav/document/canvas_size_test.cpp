// Trimming, extending and resampling the canvas: every layer kind, the masks, the
// selections, ruler guides, snaps, the alignment guide and pen strokes move or
// scale together, checked against positions worked out by hand.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/layer/layer_kind_test_util.h"
#include "tests/_vazav/layer/tile_test_util.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

bool Cancel(CCallbackInfo) { return false; }

// A small document: one layer of each raster kind, a mask on the 32-bit layer, a
// pen layer with one stroke, a selection, two ruler guides and a snap.
struct NCanvasDoc {
    CVazavAlign align;
    CVazavEngine e{nullptr, nullptr, &align, nullptr};
    std::vector<CVazavLayer*> raster;
    CVazavLayer* pen = nullptr;
    CVazavSelect* sel = nullptr;
    CVazavBrush brush;

    NCanvasDoc(int w, int h)
    {
        e.OnResize(w, h);
        for (TLayerType kind : kRasterKinds) raster.push_back(AddKind(e, kind, L"r"));
        EXPECT_NE(Masked()->CreateMask(), nullptr);
        pen = AddKind(e, LayerPen, L"p");
        CBrushInfo info;
        info.SetSize(2, true);
        CBrushStroke stroke;
        stroke.SetInfo(&info);
        stroke.Data().push_back(CStrokePoint(3.5, 4.25, 1.0));
        EXPECT_TRUE(pen->Pen().Add(stroke, brush, CVazavBrushUpdateInfo(&info)));
        sel = e.AddSelect(w, h);
        e.Guides().push_back({CVazavGuideData::DirVertical, 4.0});
        e.Guides().push_back({CVazavGuideData::DirHorizontal, 5.0});
        CSnapData snap;
        snap.m_originX = 5;
        snap.m_originY = 6;
        snap.m_points = {{1.0, 2.0}};
        e.Snaps().push_back(snap);
        align.m_originX = 7;
        align.m_originY = 3;
        e.SetActive(0);
    }
    CVazavLayer* Masked() const { return raster[3]; }

    // Canvas pixel (x, y) painted in every raster layer, the mask and the selection.
    void PaintAt(int x, int y, unsigned k)
    {
        for (CVazavLayer* l : raster) Paint(*l, x, y, k);
        CVazavLayerMask* m = Masked()->Mask();
        Poke(m->Img(), x - m->OfsX(), y - m->OfsY(), TBpp16{uint16_t(1000 + k)});
        Poke(sel->Mask(), x, y, TBpp8{uint8_t(k)});
    }
    std::vector<uint64_t> RasterAt(int x, int y) const
    {
        std::vector<uint64_t> v;
        for (const CVazavLayer* l : raster) v.push_back(Raw(*l, x, y));
        return v;
    }
    int MaskAt(int x, int y) const
    {
        const CVazavLayerMask* m = Masked()->Mask();
        const int mx = x - m->OfsX(), my = y - m->OfsY();
        if (mx < 0 || my < 0 || mx >= m->Width() || my >= m->Height()) return 0;
        return Peek(m->Img(), mx, my).v;
    }
    int SelectAt(int x, int y) const
    {
        const CImageTile<CImage8>& m = sel->Mask();
        if (x < 0 || y < 0 || x >= m.Width() || y >= m.Height()) return 0;
        return Peek(m, x, y).v;
    }
    CVector2<double> PenPoint() const
    {
        const CStrokePoint& p = pen->Pen().Objects()[0].m_stroke.Data()[0];
        return CVector2<double>(p.x, p.y);
    }
};

void ExpectOnTileGrid(const CVazavLayer& l)
{
    EXPECT_EQ(l.OfsX() % IMAGE_TILE_SIZE, 0);
    EXPECT_EQ(l.OfsY() % IMAGE_TILE_SIZE, 0);
    EXPECT_LE(l.OfsX(), 0);
    EXPECT_LE(l.OfsY(), 0);
    EXPECT_GE(l.OfsX() + l.Width(), l.Core()->Width());
    EXPECT_GE(l.OfsY() + l.Height(), l.Core()->Height());
}

// 10 x 8 becomes 14 x 5: wider and lower at once, so every anchor shifts x one way
// and y the other.
struct NAnchorCase {
    int anchor;
    int x, y; // the new canvas's corner in old coordinates
};
const NAnchorCase kAnchors[] = {
    {0, 0, 0}, {1, -2, 0}, {2, -4, 0}, {3, 0, 2}, {4, -2, 2},
    {5, -4, 2}, {6, 0, 3}, {7, -2, 3}, {8, -4, 3},
};

TEST(CanvasSize, ResizeMovesEverythingByTheAnchorsCorner)
{
    for (const NAnchorCase& c : kAnchors) {
        for (bool discard : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "anchor " << c.anchor << " discard " << discard);
            NCanvasDoc doc(10, 8);
            doc.PaintAt(3, 4, 5); // inside the new canvas for every anchor
            doc.PaintAt(9, 0, 9); // above it where the canvas loses rows at the top
            const std::vector<uint64_t> p = doc.RasterAt(3, 4), q = doc.RasterAt(9, 0);

            ASSERT_TRUE(doc.e.Resize(14, 5, c.anchor, discard, nullptr));
            EXPECT_EQ(doc.e.Width(), 14);
            EXPECT_EQ(doc.e.Height(), 5);
            EXPECT_FALSE(doc.e.Working());
            EXPECT_EQ(doc.RasterAt(3 - c.x, 4 - c.y), p);
            EXPECT_EQ(doc.MaskAt(3 - c.x, 4 - c.y), 1005);
            EXPECT_EQ(doc.SelectAt(3 - c.x, 4 - c.y), 5);
            const int qx = 9 - c.x, qy = 0 - c.y;
            const bool qInside = qy >= 0;
            if (qInside || !discard) {
                EXPECT_EQ(doc.RasterAt(qx, qy), q);
                EXPECT_EQ(doc.MaskAt(qx, qy), 1009);
            } else {
                EXPECT_EQ(doc.RasterAt(qx, qy), std::vector<uint64_t>(5, 0));
                EXPECT_EQ(doc.MaskAt(qx, qy), 0);
            }
            for (const CVazavLayer* l : doc.raster) {
                if (discard) {
                    EXPECT_TRUE(l->OfsOrigin());
                    EXPECT_EQ(l->Width(), 14);
                    EXPECT_EQ(l->Height(), 5);
                } else {
                    ExpectOnTileGrid(*l);
                }
            }
            EXPECT_DOUBLE_EQ(doc.e.Guides()[0].pos, 4.0 - c.x);
            EXPECT_DOUBLE_EQ(doc.e.Guides()[1].pos, 5.0 - c.y);
            EXPECT_EQ(doc.e.Snaps()[0].m_originX, 5 - c.x);
            EXPECT_EQ(doc.e.Snaps()[0].m_originY, 6 - c.y);
            EXPECT_DOUBLE_EQ(doc.e.Snaps()[0].m_points[0].x, 1.0 - c.x);
            EXPECT_EQ(doc.align.m_originX, 7 - c.x);
            EXPECT_EQ(doc.align.m_originY, 3 - c.y);
            EXPECT_DOUBLE_EQ(doc.PenPoint().x, 3.5 - c.x);
            EXPECT_DOUBLE_EQ(doc.PenPoint().y, 4.25 - c.y);
            EXPECT_EQ(doc.pen->Img32().Width(), 14);
            // The working copy was refilled from the moved active layer.
            const CVazavLayer* active = doc.raster[0];
            EXPECT_EQ(Peek(doc.e.CopyImg1(), 3 - c.x - active->OfsX(), 4 - c.y - active->OfsY()).v, 1);
        }
    }
}

TEST(CanvasSize, TrimOffsetFollowsTheAnchorTableAndIgnoresOtherAnchors)
{
    struct NCase {
        int W, H, w, h, anchor, x, y;
    };
    const NCase cases[] = {
        {11, 11, 10, 10, 4, 0, 0},   // 11/2 - 10/2 = 5 - 5
        {10, 10, 11, 11, 4, 0, 0},   // 5 - 5
        {10, 10, 13, 13, 4, -1, -1}, // 5 - 6
        {10, 10, 13, 13, 8, -3, -3},
        {10, 10, 4, 4, 5, 6, 3},
        {10, 10, 4, 4, 7, 3, 6},
    };
    for (const NCase& c : cases) {
        NDoc d(c.W, c.H);
        int x = 99, y = 99;
        d.e.TrimOffset(c.w, c.h, c.anchor, &x, &y);
        EXPECT_EQ(x, c.x) << c.W << " -> " << c.w << " anchor " << c.anchor;
        EXPECT_EQ(y, c.y) << c.H << " -> " << c.h << " anchor " << c.anchor;
    }
    for (int anchor : {-1, 9}) {
        NDoc d(10, 10);
        int x = 99, y = 99;
        d.e.TrimOffset(4, 4, anchor, &x, &y);
        EXPECT_EQ(x, 99);
        EXPECT_EQ(y, 99);
        // Resize takes such an anchor as the top left.
        NCanvasDoc doc(10, 10);
        doc.PaintAt(5, 5, 3);
        const std::vector<uint64_t> p = doc.RasterAt(5, 5);
        ASSERT_TRUE(doc.e.Resize(8, 8, anchor, true, nullptr));
        EXPECT_EQ(doc.RasterAt(5, 5), p);
        EXPECT_DOUBLE_EQ(doc.e.Guides()[0].pos, 4.0);
    }
}

TEST(CanvasSize, PixelsKeptBesideTheCanvasComeBackWhenItGrowsAgain)
{
    for (bool discard : {false, true}) {
        NCanvasDoc doc(10, 8);
        doc.PaintAt(9, 0, 9);
        const std::vector<uint64_t> q = doc.RasterAt(9, 0);
        const NRECT crop(0, 2, 6, 5), grow(0, -2, 10, 8);
        ASSERT_TRUE(doc.e.Trim(&crop, discard, nullptr));
        ASSERT_TRUE(doc.e.Trim(&grow, false, nullptr));
        EXPECT_EQ(doc.e.Width(), 10);
        EXPECT_EQ(doc.e.Height(), 8);
        EXPECT_EQ(doc.RasterAt(9, 0), discard ? std::vector<uint64_t>(5, 0) : q) << discard;
        EXPECT_EQ(doc.MaskAt(9, 0), discard ? 0 : 1009) << discard;
        // A selection is always cut to the canvas, and what grows is empty.
        EXPECT_EQ(doc.SelectAt(9, 0), 0);
        EXPECT_DOUBLE_EQ(doc.e.Guides()[1].pos, 5.0);
    }
}

TEST(CanvasSize, TrimRunsToTheEndWhatEverTheProgressSays)
{
    NCanvasDoc doc(10, 8);
    doc.PaintAt(1, 1, 4);
    const std::vector<uint64_t> p = doc.RasterAt(1, 1);
    ASSERT_TRUE(doc.e.Resize(20, 20, 8, false, &Cancel));
    EXPECT_EQ(doc.RasterAt(11, 13), p);
    EXPECT_EQ(doc.SelectAt(11, 13), 4);
    ASSERT_TRUE(doc.e.Resample(10, 10, &Cancel));
    EXPECT_EQ(doc.e.Width(), 10);
    EXPECT_FALSE(doc.e.Working());
}

TEST(CanvasSize, TrimWithoutLayersStillMovesSelectionsAndGuides)
{
    NDoc d(10, 8);
    CVazavSelect* sel = d.e.AddSelect(10, 8);
    Poke(sel->Mask(), 4, 4, TBpp8{200});
    d.e.Guides().push_back({CVazavGuideData::DirVertical, 4.0});
    const NRECT r(2, 1, 6, 6);
    ASSERT_TRUE(d.e.Trim(&r, true, nullptr));
    EXPECT_EQ(d.e.Width(), 6);
    EXPECT_EQ(sel->Mask().Width(), 6);
    EXPECT_EQ(Peek(sel->Mask(), 2, 3).v, 200);
    EXPECT_DOUBLE_EQ(d.e.Guides()[0].pos, 2.0);
    EXPECT_EQ(d.e.LayerNum(), 0);
}

TEST(CanvasSize, OutOfRangeSidesAreClampedForCanvasAndLayersAlike)
{
    NCanvasDoc doc(10, 8);
    const NRECT r(0, 0, 0, -5);
    ASSERT_TRUE(doc.e.Trim(&r, true, nullptr));
    EXPECT_EQ(doc.e.Width(), 1);
    EXPECT_EQ(doc.e.Height(), 1);
    for (const CVazavLayer* l : doc.raster) {
        EXPECT_EQ(l->Width(), 1);
        EXPECT_EQ(l->Height(), 1);
    }
    EXPECT_FALSE(doc.e.Trim(nullptr, true, nullptr));
}

// An 8 x 8 block at (4, 4) of a 16 x 12 canvas, resampled; the block's colour is
// uniform, so area coverage keeps it exactly inside, and nothing comes far outside.
TEST(CanvasSize, ResampleScalesPixelsMasksSelectionsAndGuides)
{
    struct NCase {
        int w, h;
        double f;
        int inside[2], outside[2]; // along the diagonal
    };
    const NCase cases[] = {{32, 24, 2.0, {10, 21}, {5, 27}}, {8, 6, 0.5, {3, 4}, {0, 7}}};
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.f);
        NCanvasDoc doc(16, 12);
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x) doc.PaintAt(x, y, 7);
        const std::vector<uint64_t> p = doc.RasterAt(4, 4);
        ASSERT_TRUE(doc.e.Resample(c.w, c.h, nullptr));
        EXPECT_EQ(doc.e.Width(), c.w);
        EXPECT_EQ(doc.e.Height(), c.h);
        for (int v : c.inside) {
            EXPECT_EQ(doc.RasterAt(v, v), p) << v;
            EXPECT_EQ(doc.MaskAt(v, v), 1007) << v;
            EXPECT_EQ(doc.SelectAt(v, v), 7) << v;
        }
        for (int v : c.outside) {
            EXPECT_EQ(doc.RasterAt(v, v), std::vector<uint64_t>(5, 0)) << v;
            EXPECT_EQ(doc.SelectAt(v, v), 0) << v;
        }
        for (const CVazavLayer* l : doc.raster) ExpectOnTileGrid(*l);
        EXPECT_DOUBLE_EQ(doc.e.Guides()[0].pos, 4.0 * c.f);
        EXPECT_DOUBLE_EQ(doc.e.Guides()[1].pos, 5.0 * c.f);
        EXPECT_EQ(doc.e.Snaps()[0].m_originX, int(5 * c.f));
        EXPECT_DOUBLE_EQ(doc.e.Snaps()[0].m_points[0].y, 2.0 * c.f);
        EXPECT_EQ(doc.align.m_originX, int(7 * c.f));
        EXPECT_DOUBLE_EQ(doc.PenPoint().x, 3.5 * c.f);
        EXPECT_EQ(doc.e.CopyImg32().Width(), c.w);
    }
}

TEST(CanvasSize, ResampleKeepsContentBesideTheCanvasAtItsScaledPlace)
{
    NCanvasDoc doc(200, 100);
    CVazavLayer* l = doc.raster[3];
    Paint(*l, 20, 10, 3);
    ASSERT_TRUE(l->Move(-60, -40)); // now at (-40, -30), beside the canvas
    const uint64_t v = Raw(*l, -40, -30);
    ASSERT_NE(v, 0u);
    ASSERT_TRUE(doc.e.Resample(400, 200, nullptr));
    EXPECT_EQ(Raw(*l, -80, -60), v);
    EXPECT_EQ(Raw(*l, -79, -59), v);
    ExpectOnTileGrid(*l);
}

// A layer reaching beside the canvas whose scaled offset leaves the tile grid is
// re-tiled against the new canvas, which the document has taken by then: it covers
// the whole of it, on every kind, whichever way the canvas is scaled.
TEST(CanvasSize, AResampledLayerBesideTheCanvasStillCoversIt)
{
    for (const double f : {0.5, 2.0}) {
        for (TLayerType kind : kRasterKinds) {
            SCOPED_TRACE(testing::Message() << f << " kind " << kind);
            CVazavEngine e{nullptr, nullptr, nullptr, nullptr};
            e.OnResize(1024, 512);
            CVazavLayer* l = AddKind(e, kind, L"r");
            for (int y = 10; y < 18; ++y)
                for (int x = 20; x < 28; ++x) Paint(*l, x, y, 3);
            ASSERT_TRUE(l->Move(-60, 0));
            ASSERT_EQ(l->OfsX(), -128);
            ASSERT_TRUE(e.Resample(int(1024 * f), int(512 * f), nullptr));
            EXPECT_LE(l->OfsX(), 0);
            EXPECT_GE(l->OfsX() + l->Width(), e.Width());
            EXPECT_GE(l->OfsY() + l->Height(), e.Height());
            // The block, now beside the canvas at its scaled place.
            EXPECT_NE(Raw(*l, int(-36 * f), int(14 * f)), 0u);
        }
    }
}

// After a new canvas size or a resample every layer drawn at the canvas's size takes
// the new size, so that a material placed anywhere on the new canvas shows on it; so
// do a folder and a text layer's materials, whatever the size of the text's image.
TEST(CanvasSize, LayersDrawnAtCanvasSizeTakeTheNewCanvas)
{
    struct NEdit {
        const char* name;
        bool (*run)(CVazavEngine&);
    };
    const NEdit edits[] = {
        {"grown, kept", [](CVazavEngine& e) { return e.Resize(300, 200, 4, false, nullptr); }},
        {"grown, dropped", [](CVazavEngine& e) { return e.Resize(300, 200, 8, true, nullptr); }},
        {"shrunk, kept", [](CVazavEngine& e) { return e.Resize(60, 50, 0, false, nullptr); }},
        {"doubled", [](CVazavEngine& e) { return e.Resample(200, 160, nullptr); }},
        {"halved", [](CVazavEngine& e) { return e.Resample(50, 40, nullptr); }},
    };
    for (const NEdit& edit : edits)
        for (TLayerType kind : {Layer32Bpp, LayerVector, LayerPen}) {
            SCOPED_TRACE(std::string(edit.name) + ", kind " + std::to_string(int(kind)));
            CVazavEngine e(nullptr, nullptr, nullptr, nullptr);
            e.OnResize(100, 80);
            CVazavLayer* l = AddKind(e, kind, L"l");
            ASSERT_TRUE(edit.run(e));
            const int W = e.Width(), H = e.Height();
            EXPECT_EQ(l->Width(), W);
            EXPECT_EQ(l->Height(), H);
            // A frame in the canvas's bottom right corner.
            CVazavLayerOverlayProp frame;
            frame.SetFrameRect(W - 20, H - 16, W - 4, H - 3, 2);
            l->Overlay().AddFrame(frame, true, false);
            l->Overlay().Update();
            const NRECT drawn = l->Overlay().Img().ColoredRectDetail();
            EXPECT_GE(drawn.x + drawn.width, W - 4);
            EXPECT_GE(drawn.y + drawn.height, H - 3);
        }
    for (const NEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        CVazavEngine e(nullptr, nullptr, nullptr, nullptr);
        e.OnResize(100, 80);
        CVazavLayer* folder = AddKind(e, LayerFolder, L"f");
        CVazavLayer* text = AddKind(e, LayerText, L"t");
        ASSERT_TRUE(text->Img32().Resize(40, 20));
        ASSERT_TRUE(edit.run(e));
        EXPECT_EQ(folder->Width(), e.Width());
        EXPECT_EQ(folder->Height(), e.Height());
        EXPECT_EQ(text->Overlay().Img().Width(), e.Width());
        EXPECT_EQ(text->Overlay().Img().Height(), e.Height());
    }
}

TEST(CanvasSize, OnLayerResizeSizesThePyramidByTheHalvingRule)
{
    // A 1000 x 333 image: trunc(side / 2^k), odd ones up by 1, at least 1.
    const int widths[] = {500, 250, 126, 62, 32, 16, 8, 4, 2, 1};
    const int heights[] = {166, 84, 42, 20, 10, 6, 2, 2, 1, 1};
    NDoc d(64, 48);
    CVazavLayer* l32 = AddKind(d.e, Layer32Bpp, L"a");
    CVazavLayer* l1 = AddKind(d.e, Layer1Bpp, L"b");
    ASSERT_TRUE(l32->Img32().Resize(1000, 333));
    ASSERT_TRUE(l1->Img1().Resize(1000, 333));
    d.e.OnLayerResize(l32);
    d.e.OnLayerResize(l1);
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(l32->Mipmap32().Level(k)->Width(), widths[k - 1]) << k;
        EXPECT_EQ(l32->Mipmap32().Level(k)->Height(), heights[k - 1]) << k;
        EXPECT_EQ(l1->Mipmap1().Level(k)->Width(), widths[k - 1]) << k;
        EXPECT_EQ(l1->Mipmap1().Level(k)->Height(), heights[k - 1]) << k;
    }
    // Kinds without a pyramid of their own, and a null layer, are no fault.
    d.e.OnLayerResize(AddKind(d.e, LayerFolder, L"f"));
    d.e.OnLayerResize(nullptr);
}

TEST(CanvasSize, AfterDpiChangedDrawsTheScreenToneForTheNewResolution)
{
    // The same 8-bit layer, once set up at 300 dpi and once moved there from 600.
    const auto screened = [](int dpiFirst, int dpiThen, bool notify, CImageTile<CImage1>& out) {
        NDoc d(256, 128);
        d.e.SetDpi(dpiFirst);
        CVazavLayer* l = AddKind(d.e, Layer8Bpp, L"a");
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x) Poke(l->Img8(), x, y, TBpp8{100});
        l->SetHalftone(HalftoneCircle, 60, true);
        l->UpdateHalftone();
        d.e.SetDpi(dpiThen);
        if (notify) d.e.AfterDpiChanged();
        ASSERT_TRUE(out.Copy(l->Img1()));
    };
    CImageTile<CImage1> fresh, moved, stale;
    screened(300, 300, false, fresh);
    screened(600, 300, true, moved);
    screened(600, 300, false, stale);
    EXPECT_TRUE(SameImage(moved, fresh));
    EXPECT_FALSE(SameImage(stale, fresh)); // the check above can tell them apart
}

} // namespace
