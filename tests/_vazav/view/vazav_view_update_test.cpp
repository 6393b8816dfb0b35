// The view's redraw pipeline against the document's own composite: what reaches the
// display image, what a partial redraw changes, and which tiles are rendered.
#include "_vazav/document/engine_raster.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_gpu.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/view/view_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zelk::test {
namespace {

constexpr uint32_t DESK = 0xff707070u;

// A colour that differs from its neighbours in every channel.
uint32_t Pattern(int x, int y, int seed)
{
    const uint32_t r = uint32_t(x * 7 + seed * 31) & 0xff, g = uint32_t(y * 5 + seed * 17) & 0xff;
    const uint32_t b = uint32_t((x ^ y) + seed) & 0xff;
    return 0xff000000u | r << 16 | g << 8 | b;
}

class ViewPipeline : public ::testing::Test {
protected:
    static constexpr int CW = 300, CH = 200;
    NViewDoc d{CW, CH, 400, 300};
    CVazavLayer* layer = nullptr;

    void SetUp() override
    {
        layer = AddKind(d.doc, Layer32Bpp, L"a");
        ASSERT_NE(layer, nullptr);
        Paint(NRECT(0, 0, CW, CH), 0);
    }
    void Paint(const NRECT& r, int seed)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                Poke(layer->Img32(), x, y, MakeBpp32(Pattern(x, y, seed)));
        layer->OnUpdate(r.x, r.y, r.width, r.height, false);
    }
    // The document's own composite, as the view shows it.
    CImage32 Composite()
    {
        CImage32 img;
        EXPECT_TRUE(img.Resize(CW, CH));
        CRasterizeOption opt;
        opt.SetBGColor(&d.doc);
        opt.viewVector = true;
        EXPECT_TRUE(d.doc.Raster()->Rasterize(&img, &opt, nullptr));
        return img;
    }
    static std::vector<uint32_t> Pixels(const CImage32& im)
    {
        std::vector<uint32_t> v;
        for (int y = 0; y < im.Height(); ++y)
            for (int x = 0; x < im.Width(); ++x) v.push_back(im.PixelAddress(x, y)->argb);
        return v;
    }
    static uint32_t At(const CImage32& im, int x, int y) { return im.PixelAddress(x, y)->argb; }
};

TEST_F(ViewPipeline, AtZoomOneUnturnedTheDisplayIsTheCompositeInsideTheDesk)
{
    for (int vx : {0, 17, -33}) {
        d.Set(1.0, 0.0, false, vx, 5);
        d.view.UpdateView();
        const CImage32 comp = Composite();
        const CImage32& shown = *d.view.View();
        int wrong = 0;
        for (int y = 0; y < shown.Height(); ++y) {
            for (int x = 0; x < shown.Width(); ++x) {
                // The canvas centre sits at the window centre moved by the offset.
                const int ix = x - (400 - CW) / 2 - vx, iy = y - (300 - CH) / 2 - 5;
                const bool in = ix >= 0 && iy >= 0 && ix < CW && iy < CH;
                const uint32_t want = in ? At(comp, ix, iy) : DESK;
                if (At(shown, x, y) != want && ++wrong < 5)
                    ADD_FAILURE() << "vx " << vx << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0) << "vx " << vx;
    }
}

TEST_F(ViewPipeline, DisplayTilesAreTheCompositeAndDeskBeyondTheCanvas)
{
    const CImage32 comp = Composite();
    bool clean = false;
    // (256, 128) lies across both the right and the bottom edge of the canvas.
    for (const NRECT& t : {NRECT(0, 0, 128, 128), NRECT(128, 128, 128, 128), NRECT(256, 128, 128, 128)}) {
        CImage32* tile = d.view.GPU()->Get(d.view.Draw(), t.x, t.y, 0, 1.0, clean);
        ASSERT_NE(tile, nullptr);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const int ix = t.x + x, iy = t.y + y;
                const uint32_t want = ix < CW && iy < CH ? At(comp, ix, iy) : DESK;
                ASSERT_EQ(At(*tile, x, y), want) << ix << "," << iy;
            }
    }
}

TEST_F(ViewPipeline, TilesWhollyOutsideTheCanvasAreDeskAllOver)
{
    struct Case {
        NRECT rect;
        int level;
        double scale;
    };
    // Right of, below, and beyond both edges; at canvas scale and at half scale.
    for (const Case& c : {Case{NRECT(384, 0, 128, 128), 0, 1.0}, Case{NRECT(0, 256, 128, 128), 0, 1.0},
                          Case{NRECT(384, 256, 128, 128), 0, 1.0}, Case{NRECT(512, 0, 256, 256), 1, 0.5}}) {
        CImage32 out;
        ASSERT_TRUE(out.Resize(128, 128));
        out.Fill(MakeBpp32(0x12345678u));
        d.view.Draw()->FillCanvasOuter(&out, c.rect, c.scale);
        EXPECT_EQ(Pixels(out), std::vector<uint32_t>(128 * 128, DESK)) << c.rect.x << "," << c.rect.y;
        out.Fill(MakeBpp32(0x12345678u));
        d.view.Draw()->GetMipmapTile(&out, c.rect, c.level, c.scale, -1);
        EXPECT_EQ(Pixels(out), std::vector<uint32_t>(128 * 128, DESK)) << c.rect.x << "," << c.rect.y;
    }
}

// Below canvas scale a tile shows the layers' own reductions: over an opaque
// background an opaque layer's half-size level, each pixel the truncated mean of
// its 2 x 2 block.
TEST_F(ViewPipeline, AHalfScaleTileIsTheLayersHalfSizeLevel)
{
    CImage32 out;
    ASSERT_TRUE(out.Resize(128, 128));
    d.view.Draw()->GetMipmapTile(&out, NRECT(0, 0, 256, 256), 1, 0.5, -1);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            if (2 * x >= CW || 2 * y >= CH) {
                ASSERT_EQ(At(out, x, y), DESK);
                continue;
            }
            uint32_t want = 0xff000000u;
            for (int sh = 0; sh < 24; sh += 8) {
                uint32_t sum = 0;
                for (int k = 0; k < 4; ++k) sum += Pattern(2 * x + (k & 1), 2 * y + (k >> 1), 0) >> sh & 0xff;
                want |= (sum / 4) << sh;
            }
            ASSERT_EQ(At(out, x, y), want) << x << "," << y;
        }
}

// Partial redraws after edits end where a redraw from nothing ends.
TEST_F(ViewPipeline, PartialRedrawsAfterEditsEqualAFullRedraw)
{
    struct Case {
        double zoom, rot;
        bool mirror;
    };
    const NRECT edits[] = {NRECT(10, 12, 30, 20), NRECT(120, 100, 20, 60), NRECT(250, 150, 50, 50)};
    int seed = 1;
    for (const Case& c : {Case{1.0, 0.0, false}, Case{0.5, 0.0, false}, Case{2.0, 0.0, false},
                          Case{3.0, 0.0, false}, Case{1.0, 0.5, false}, Case{0.7, 1.0, true}}) {
        d.Set(c.zoom, c.rot, c.mirror, 9, -4);
        d.view.UpdateView();
        for (const NRECT& e : edits) {
            Paint(e, ++seed);
            d.view.AddDirty(&e);
            d.view.UpdateViewPart(&e);
        }
        const std::vector<uint32_t> partial = Pixels(*d.view.View());
        d.view.UpdateViewDirty();
        EXPECT_EQ(partial, Pixels(*d.view.View())) << "zoom " << c.zoom << " rot " << c.rot;
    }
}

TEST(ViewPipelineRenders, APointerMoveRendersOnlyTheDirtyTiles)
{
    // 300 x 200 gives 6 tiles, fetched one by one; 1100 x 700 gives 54, rendered as
    // one parallel job.
    for (int side : {300, 1100}) {
        NViewDoc d(side, side * 2 / 3, side + 40, side * 2 / 3 + 40);
        CVazavLayer* layer = AddKind(d.doc, Layer32Bpp, L"a");
        ASSERT_NE(layer, nullptr);
        d.Set(1.0, 0.0, false);
        d.view.UpdateView();
        CVazavViewDraw& draw = *d.view.Draw();
        const int first = draw.RenderCount();
        const int tiles = int(d.view.GPU()->TileList().size());
        EXPECT_EQ(first, tiles) << side;
        // The job prepares the shared state once; single fetches once per render.
        const bool job = tiles >= 16 && NMultiThread();
        EXPECT_EQ(draw.PrepareCount(), job ? 1 : tiles) << side;
        d.view.UpdateViewFast();
        EXPECT_EQ(draw.RenderCount(), first) << side;
        // Across the border of two tiles.
        Poke(layer->Img32(), 130, 5, MakeBpp32(0xff0000ffu));
        d.view.AddDirty(120, 2, 20, 6);
        d.view.UpdateViewFast();
        EXPECT_EQ(draw.RenderCount(), first + 2) << side;
        EXPECT_EQ(draw.PrepareCount(), job ? 2 : tiles + 2) << side;
        EXPECT_EQ(d.view.View()->PixelAddress(130 + 20, 5 + 20)->argb, 0xff0000ffu) << side;
        d.view.UpdateViewFast();
        EXPECT_EQ(draw.RenderCount(), first + 2) << side;
    }
}

TEST_F(ViewPipeline, APartialRedrawOutsideTheCanvasChangesAndQueuesNothing)
{
    d.view.UpdateView();
    d.view.Dirty()->Clear();
    const std::vector<uint32_t> before = Pixels(*d.view.View());
    NRECT away(CW + 10, 0, 40, 40);
    d.view.UpdateViewPart(&away);
    EXPECT_EQ(Pixels(*d.view.View()), before);
    EXPECT_EQ(d.view.Dirty()->Size(), 0);
}

TEST_F(ViewPipeline, WhileTheDocumentWorksARedrawOnlyQueuesTheLastPicture)
{
    d.view.UpdateView();
    const std::vector<uint32_t> before = Pixels(*d.view.View());
    const int renders = d.view.Draw()->RenderCount();
    d.view.Dirty()->Clear();
    Paint(NRECT(0, 0, 50, 50), 7);
    d.view.AddDirty(0, 0, 50, 50);
    d.doc.SetWorking(true);
    d.view.UpdateView();
    d.doc.SetWorking(false);
    EXPECT_EQ(Pixels(*d.view.View()), before);
    EXPECT_EQ(d.view.Draw()->RenderCount(), renders);
    ASSERT_EQ(d.view.Dirty()->View(), d.view.View());
    EXPECT_EQ(d.view.Dirty()->Rect().width, 400);
}

TEST_F(ViewPipeline, ARedrawQueuesTheDisplayAndKeepsTheViewCache)
{
    d.view.Dirty()->Clear();
    d.view.UpdateView();
    ASSERT_EQ(d.view.Dirty()->View(), d.view.View());
    const NRECT r = d.view.Dirty()->Rect();
    EXPECT_EQ(r.width, 400);
    EXPECT_EQ(r.height, 300);
    EXPECT_EQ(Pixels(*d.view.ViewCache()), Pixels(*d.view.View()));
}

} // namespace
} // namespace zelk::test
