// The view's redraw pipeline against the document's own composite: what reaches the
// display image, what a partial redraw changes, and which tiles are rendered.
#include "_vazav/document/engine_raster.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_gpu.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/view/view_test_util.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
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

// A new 32-bit layer of the whole cw x ch document painted with Pattern(seed); null when
// none could be added.
CVazavLayer* AddPatternLayer(CVazavEngine& doc, int cw, int ch, int seed)
{
    CVazavLayer* layer = AddKind(doc, Layer32Bpp, L"a");
    if (!layer) return nullptr;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) Poke(layer->Img32(), x, y, MakeBpp32(Pattern(x, y, seed)));
    layer->OnUpdate(0, 0, cw, ch, false);
    return layer;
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

// A tile across the canvas edges, at scales that put the edges between output
// pixels: exactly the pixels whose first canvas sample falls outside turn desk, the
// rest keep what the tile held.
TEST_F(ViewPipeline, TheDeskBeyondTheCanvasFollowsEachPixelsFirstSample)
{
    struct Case {
        NRECT rect;
        double scale;
    };
    for (const Case& c :
         {Case{NRECT(256, 128, 128, 128), 1.0}, Case{NRECT(-40, -70, 128, 128), 1.0},
          Case{NRECT(200, 100, 300, 300), 0.3}, Case{NRECT(-90, 150, 200, 200), 0.7},
          Case{NRECT(290, 190, 43, 43), 3.0}, Case{NRECT(-3, -5, 300, 200), 0.43},
          Case{NRECT(0, 0, 300, 200), 0.5}, Case{NRECT(10, 20, 128, 128), 1.0},
          Case{NRECT(CW - 128, CH - 128, 128, 128), 1.0}, Case{NRECT(CW - 127, CH - 128, 128, 128), 1.0},
          Case{NRECT(CW - 128, CH - 127, 128, 128), 1.0}, Case{NRECT(0, 0, 256, 256), 0.75}}) {
        CImage32 out;
        ASSERT_TRUE(out.Resize(128, 128));
        out.Fill(MakeBpp32(0x12345678u));
        d.view.Draw()->FillCanvasOuter(&out, c.rect, c.scale);
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const int64_t cx = c.rect.x + int64_t(x * (1.0 / c.scale));
                const int64_t cy = c.rect.y + int64_t(y * (1.0 / c.scale));
                const bool canvas = cx >= 0 && cx < CW && cy >= 0 && cy < CH;
                if (At(out, x, y) != (canvas ? 0x12345678u : DESK)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.rect.x << "," << c.rect.y << " at " << c.scale;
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
        const int prepared = job ? 1 : tiles;
        EXPECT_EQ(draw.PrepareCount(), prepared) << side;
        d.view.UpdateViewFast();
        EXPECT_EQ(draw.RenderCount(), first) << side;
        // Across the border of two tiles; a pointer move renders its tiles as one job.
        Poke(layer->Img32(), 130, 5, MakeBpp32(0xff0000ffu));
        d.view.AddDirty(120, 2, 20, 6);
        d.view.UpdateViewFast();
        EXPECT_EQ(draw.RenderCount(), first + 2) << side;
        EXPECT_EQ(draw.PrepareCount(), prepared + 1) << side;
        EXPECT_EQ(d.view.View()->PixelAddress(130 + 20, 5 + 20)->argb, 0xff0000ffu) << side;
        d.view.UpdateViewFast();
        EXPECT_EQ(draw.RenderCount(), first + 2) << side;
    }
}

// How many points inside the shown window pixels map to a canvas pixel other than the
// one shown there; the first few are reported with `what`.
int PointerMisses(NViewDoc& d, int cw, int ch, const std::string& what)
{
    d.view.UpdateView();
    const CImage32& shown = *d.view.View();
    int wrong = 0;
    for (int y = 0; y < shown.Height(); ++y) {
        for (int x = 0; x < shown.Width(); ++x) {
            for (double t : {0.25, 0.75}) {
                double ix = 0, iy = 0;
                d.view.ClientToImage(x + t, y + t, ix, iy);
                const int px = int(std::floor(ix)), py = int(std::floor(iy));
                if (px < 0 || py < 0 || px >= cw || py >= ch) continue;
                if (shown.PixelAddress(x, y)->argb != Pattern(px, py, 3) && ++wrong < 3)
                    ADD_FAILURE() << what << " at " << x + t << "," << y + t << " names " << px << "," << py;
            }
        }
    }
    return wrong;
}

// A pointer anywhere inside a window pixel names the canvas pixel that window pixel
// shows, whatever the window's size: an odd width or height has no whole centre, and
// the picture and the pointer must settle that the same way.
TEST(ViewPipelineRenders, APointerInsideAShownPixelMapsToThatCanvasPixel)
{
    const struct {
        int cw, ch, w, h;
    } windows[] = {{60, 40, 120, 90}, {60, 40, 121, 91}, {60, 40, 121, 90},
                   {60, 40, 120, 91}, {61, 41, 120, 90}, {61, 41, 121, 91}};
    for (const auto& win : windows) {
        const int CW = win.cw, CH = win.ch;
        NViewDoc d(CW, CH, win.w, win.h);
        ASSERT_NE(AddPatternLayer(d.doc, CW, CH, 3), nullptr);
        for (double zoom : {1.0, 2.0, 4.0}) {
            for (int vx : {0, 7, -5}) {
                d.Set(zoom, 0.0, false, vx, -vx);
                const std::string what = std::to_string(CW) + " in " + std::to_string(win.w) + "x" +
                                         std::to_string(win.h) + " zoom " + std::to_string(zoom) + " vx " +
                                         std::to_string(vx);
                EXPECT_EQ(PointerMisses(d, CW, CH, what), 0) << what;
            }
        }
    }
}

// The view reached by zooming from a fitted or panned view at an odd zoom, by every
// way of zooming, still shows the pixel the pointer names: the picture can only be
// placed on whole pixels, so the offset the zoom leaves must be one.
TEST(ViewPipelineRenders, APointerMapsToTheShownPixelAfterZoomingFromAnOddZoom)
{
    const int CW = 61, CH = 41;
    const struct {
        const char* name;
        void (*zoom)(NViewDoc&);
    } zooms[] = {
        {"zoom out about the centre", [](NViewDoc& d) { d.ev().OnZoomOut(); }},
        {"zoom in about the centre", [](NViewDoc& d) { d.ev().OnZoomIn(); }},
        {"zoom to 200 %", [](NViewDoc& d) { d.ev().OnZoom(2.0); }},
        {"zoom out about a point", [](NViewDoc& d) { d.ev().OnZoomOut(37, 29); }},
        {"zoom in about a point", [](NViewDoc& d) { d.ev().OnZoomIn(80, 51); }},
        {"the navigator centring a canvas point at 200 %",
         [](NViewDoc& d) {
             d.geo().SetZoom(2.0);
             d.ev().OnViewCenter(20.3, 17.6);
         }},
    };
    int checked = 0;
    for (const auto& z : zooms) {
        for (double start : {2.37, 3.3, 1.7}) {
            NViewDoc d(CW, CH, 121, 91);
            ASSERT_NE(AddPatternLayer(d.doc, CW, CH, 3), nullptr);
            // A pan of whole window pixels at an odd zoom, as a hand drag after Fit leaves it.
            d.Set(start, 0.0, false, 7, 5);
            z.zoom(d);
            const double zoom = d.geo().Zoom();
            if (zoom != std::floor(zoom) || (zoom != 1.0 && zoom != 2.0 && zoom != 4.0)) continue;
            const std::string what =
                std::string(z.name) + " from " + std::to_string(start) + " to " + std::to_string(zoom);
            EXPECT_EQ(PointerMisses(d, CW, CH, what), 0) << what;
            ++checked;
        }
    }
    // Most ways reach a zoom whose pixels land on whole window pixels.
    EXPECT_GE(checked, 10);
}

// At a zoom that is no power of two the picture is resampled, and the canvas can only
// start on a whole staging pixel. A window pixel that shows one canvas pixel unmixed
// must still show the pixel its middle names: checked where the middle is not on a
// pixel edge, against the pure colours of the named pixel and its eight neighbours.
TEST(ViewPipelineRenders, AWindowPixelShowingOneCanvasPixelShowsThePixelItsMiddleNames)
{
    const double FIT = 0.0;
    const struct {
        int cw, ch, w, h;
        double zoom, rot;
    } cases[] = {
        {500, 400, 1203, 963, FIT, 0.0}, {500, 400, 1499, 999, FIT, 0.0},  {500, 400, 1500, 1000, FIT, 0.0},
        {61, 41, 121, 91, FIT, 0.0},     {500, 400, 1203, 963, 2.38, 0.0}, {500, 400, 1203, 963, 2.37, 0.0},
        {500, 400, 1203, 963, 1.5, 0.0}, {500, 400, 1203, 963, 0.66, 0.0}, {500, 400, 1203, 963, 0.8, 0.0},
        {61, 41, 121, 91, 2.37, 0.3},    {61, 41, 121, 91, 1.5, 5.0},      {61, 41, 120, 90, 3.3, 0.0},
    };
    for (const auto& c : cases) {
        NViewDoc d(c.cw, c.ch, c.w, c.h);
        ASSERT_NE(AddPatternLayer(d.doc, c.cw, c.ch, 3), nullptr);
        if (c.zoom == FIT)
            d.ev().OnZoomAdjust();
        else
            d.Set(c.zoom, c.rot, false, 7, 5);
        d.view.UpdateView();
        const std::string what = std::to_string(c.cw) + " in " + std::to_string(c.w) + "x" +
                                 std::to_string(c.h) + " zoom " + std::to_string(d.geo().Zoom()) + " rot " +
                                 std::to_string(c.rot);
        const CImage32& shown = *d.view.View();
        int checked = 0, wrong = 0;
        for (int y = 0; y < shown.Height(); ++y) {
            for (int x = 0; x < shown.Width(); ++x) {
                double ix = 0, iy = 0;
                d.view.ClientToImage(x + 0.5, y + 0.5, ix, iy);
                const int px = int(std::floor(ix)), py = int(std::floor(iy));
                if (px < 1 || py < 1 || px >= c.cw - 1 || py >= c.ch - 1) continue;
                // The fixed-point walk may put a middle on an edge to the other side.
                const double edge = 1.0 / 32;
                if (ix - px < edge || ix - px > 1 - edge || iy - py < edge || iy - py > 1 - edge) continue;
                const uint32_t s = shown.PixelAddress(x, y)->argb;
                if (s == Pattern(px, py, 3)) {
                    ++checked;
                    continue;
                }
                for (int n = 0; n < 9; ++n) {
                    if (s != Pattern(px + n % 3 - 1, py + n / 3 - 1, 3)) continue;
                    ++checked;
                    if (++wrong < 3)
                        ADD_FAILURE() << what << " at " << x << "," << y << " names " << px << "," << py;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << what;
        EXPECT_GT(checked, 0) << what;
    }
}

// The pointer-move redraw of a canvas larger than the window: what it leaves in the
// display image is what a whole-window redraw from nothing gives, while it queues
// only the part it drew.
class ViewPointerMove : public ::testing::Test {
protected:
    static constexpr int CW = 700, CH = 500, W = 400, H = 300;
    NViewDoc d{CW, CH, W, H};
    CVazavLayer* layer = nullptr;
    int seed = 0;

    void SetUp() override
    {
        layer = AddKind(d.doc, Layer32Bpp, L"a");
        ASSERT_NE(layer, nullptr);
        Paint(NRECT(0, 0, CW, CH));
    }
    void Paint(const NRECT& r)
    {
        ++seed;
        const NRECT canvas(0, 0, CW, CH);
        const NRECT in = NRECT::And(&r, &canvas);
        for (int y = in.y; y < in.y + in.height; ++y)
            for (int x = in.x; x < in.x + in.width; ++x)
                Poke(layer->Img32(), x, y, MakeBpp32(Pattern(x, y, seed)));
        if (!in.IsNull()) layer->OnUpdate(in.x, in.y, in.width, in.height, false);
    }
    // A square of canvas pixels around what client point (x, y) shows.
    NRECT Around(double x, double y, int side)
    {
        double ix = 0.0, iy = 0.0;
        d.view.ClientToImage(x, y, ix, iy);
        return NRECT(int(std::floor(ix)) - side / 2, int(std::floor(iy)) - side / 2, side, side);
    }
    // Paints the edits, marks them and shows them with one pointer-move redraw;
    // false when the redraw queued the whole window.
    bool ShowEdits(const std::vector<NRECT>& edits)
    {
        for (const NRECT& e : edits) {
            Paint(e);
            d.view.AddDirty(&e);
        }
        d.view.Dirty()->Clear();
        d.view.UpdateViewFast();
        const NRECT q = d.view.Dirty()->Rect();
        return int64_t(q.width) * q.height < int64_t(W) * H;
    }
    std::vector<uint32_t> Display() const
    {
        std::vector<uint32_t> v;
        const CImage32& im = *d.view.View();
        for (int y = 0; y < im.Height(); ++y)
            for (int x = 0; x < im.Width(); ++x) v.push_back(im.PixelAddress(x, y)->argb);
        return v;
    }
    // The display against a redraw from nothing: every tile dropped, the whole window.
    void ExpectWholeWindowPicture(const char* what)
    {
        const std::vector<uint32_t> shown = Display();
        d.view.UpdateViewDirty();
        const std::vector<uint32_t> whole = Display();
        int wrong = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != whole[i] && ++wrong <= 3)
                ADD_FAILURE() << what << ": at " << i % W << "," << i / W << " " << std::hex << shown[i]
                              << " want " << whole[i];
        EXPECT_EQ(wrong, 0) << what;
    }
};

TEST_F(ViewPointerMove, EqualsTheWholeWindowForEveryGeometryAndEdge)
{
    struct Case {
        const char* name;
        double zoom, rot;
        bool mirror;
        double vx, vy;
        bool pixelGrid; // the grid on the staging image shows from zoom 6 on
    };
    const Case cases[] = {
        {"zoom1", 1.0, 0.0, false, 0.0, 0.0, false},
        {"zoom1_fractional_scroll", 1.0, 0.0, false, 17.5, -33.25, false},
        {"zoom1_mirrored", 1.0, 0.0, true, 9.0, -4.0, false},
        {"zoom_out_level1", 0.5, 0.0, false, 9.0, -4.0, false},
        {"zoom_out_smooth", 0.7, 0.0, false, -20.0, 11.0, false},
        {"zoom_out_level2_turned", 0.3, 1.0, false, 5.0, 5.0, false},
        {"zoom2", 2.0, 0.0, false, -100.0, 60.0, false},
        {"zoom3", 3.0, 0.0, false, 30.0, -90.0, false},
        {"zoom1_turned", 1.0, 0.5, false, 0.0, 0.0, false},
        {"turned_mirrored", 1.5, 2.0, true, 40.0, 10.0, false},
        {"quarter_turn", 1.0, PI / 2, false, 3.0, 0.0, false},
        {"pixel_grid", 8.0, 0.0, false, 200.0, -150.0, true},
        {"pixel_grid_turned", 7.0, 0.3, false, 0.0, 0.0, true},
    };
    for (const Case& c : cases) {
        d.Set(c.zoom, c.rot, c.mirror, c.vx, c.vy);
        d.settings.Grid().SetPixelGrid(c.pixelGrid);
        d.view.UpdateView();
        // Across tile corners and edges, at the canvas's corners, and under the
        // window's left, right, top and bottom edges and its corner.
        const std::vector<std::vector<NRECT>> rounds = {
            {NRECT(127, 127, 2, 2)},
            {NRECT(255, 0, 2, 40), NRECT(384, 383, 1, 1)},
            {NRECT(0, 0, 3, 3), NRECT(CW - 4, CH - 4, 4, 4)},
            {Around(0, H / 2, 10), Around(W - 1, 20, 10)},
            {Around(W / 2, 0, 6), Around(W / 3, H - 1, 14), Around(W - 1, H - 1, 8)},
        };
        for (size_t k = 0; k < rounds.size(); ++k)
            EXPECT_TRUE(ShowEdits(rounds[k])) << c.name << " round " << k;
        ExpectWholeWindowPicture(c.name);
    }
}

TEST_F(ViewPointerMove, EqualsTheWholeWindowUnderTheCanvasGrids)
{
    CVazavGrid& grid = d.settings.Grid();
    grid.SetEnabled(true);
    for (int unit : {0, 3}) {
        if (unit == 0)
            grid.SetGridPixel(10, 12);
        else
            grid.SetGridDiv(7, 5);
        for (double rot : {0.0, 0.7}) {
            d.Set(1.5, rot, false, 12.0, -8.0);
            d.view.UpdateView();
            EXPECT_TRUE(ShowEdits({NRECT(300, 240, 30, 30), NRECT(99, 100, 3, 3)})) << unit << " " << rot;
            // The division lines cross the whole canvas: an edit on one.
            EXPECT_TRUE(ShowEdits({NRECT(CW / 7 - 5, 200, 10, 60)})) << unit << " " << rot;
            ExpectWholeWindowPicture(unit == 0 ? "pixel grid" : "division grid");
        }
    }
}

TEST_F(ViewPointerMove, KeepsTheOverlayThatIsAlreadyThere)
{
    d.doc.Guides().push_back({0, 340.0});
    d.doc.Guides().push_back({1, 250.0});
    for (double rot : {0.0, 0.4}) {
        d.Set(1.25, rot, false);
        d.view.UpdateView();
        // Edits on the guides and away from them.
        EXPECT_TRUE(ShowEdits({NRECT(330, 240, 20, 20), NRECT(100, 100, 5, 5)})) << rot;
        ExpectWholeWindowPicture(rot == 0.0 ? "guides" : "guides turned");
    }
}

TEST_F(ViewPointerMove, RedrawsTheWholeWindowWhenMoreThanTheMarkedPartsChanged)
{
    d.Set(1.0, 0.0, false);
    d.view.UpdateView();
    // The view scrolled.
    d.geo().SetView(25.0, 0.0);
    EXPECT_FALSE(ShowEdits({NRECT(350, 250, 8, 8)}));
    ExpectWholeWindowPicture("scrolled");
    // Zoomed, then turned.
    d.geo().SetZoom(2.0);
    EXPECT_FALSE(ShowEdits({NRECT(350, 250, 8, 8)}));
    d.geo().SetRot(0.25);
    EXPECT_FALSE(ShowEdits({NRECT(350, 250, 8, 8)}));
    ExpectWholeWindowPicture("zoomed and turned");
    // A guide appeared: the overlay changed away from the edit.
    d.view.UpdateView();
    d.doc.Guides().push_back({1, 260.0});
    EXPECT_FALSE(ShowEdits({NRECT(100, 100, 8, 8)}));
    ExpectWholeWindowPicture("new guide");
    // Something drawn into the overlay image from outside goes.
    d.view.UpdateView();
    d.view.ViewAux()->Fill(MakeBpp32(0xff00ff00u));
    EXPECT_FALSE(ShowEdits({NRECT(350, 250, 8, 8)}));
    ExpectWholeWindowPicture("overlay drawn from outside");
    // Everything marked, and a redraw after an interactive one.
    d.view.UpdateView();
    d.view.AddDirty();
    EXPECT_FALSE(ShowEdits({NRECT(350, 250, 8, 8)}));
    d.view.Redraw(CVazavView::RedrawInteractive);
    EXPECT_FALSE(ShowEdits({NRECT(350, 250, 8, 8)}));
    ExpectWholeWindowPicture("after everything and after a drag");
}

TEST_F(ViewPointerMove, QueuesOnlyWhatItDrewAndNothingWithoutMarks)
{
    d.Set(1.0, 0.0, false);
    d.view.UpdateView();
    d.view.Dirty()->Clear();
    d.view.UpdateViewFast();
    EXPECT_EQ(d.view.Dirty()->Size(), 0);
    // Beside the window: drawn into the staging image, nothing shown or queued.
    Paint(NRECT(10, 10, 8, 8));
    d.view.AddDirty(10, 10, 8, 8);
    const int renders = d.view.Draw()->RenderCount();
    d.view.UpdateViewFast();
    EXPECT_EQ(d.view.Dirty()->Size(), 0);
    EXPECT_EQ(d.view.Draw()->RenderCount(), renders);
    // Canvas (350, 250) is client (200, 150): the queued area holds the edit and
    // little more.
    Paint(NRECT(350, 250, 8, 8));
    d.view.AddDirty(350, 250, 8, 8);
    d.view.UpdateViewFast();
    const NRECT q = d.view.Dirty()->Rect(), edit(200, 150, 8, 8);
    EXPECT_TRUE(q.Inside(&edit)) << q.x << "," << q.y << " " << q.width << "x" << q.height;
    EXPECT_LE(q.width, 256);
    EXPECT_LE(q.height, 256);
    EXPECT_EQ(d.view.View()->PixelAddress(203, 153)->argb, Pattern(353, 253, seed));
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

// With the settings record's view-cache switch off, neither a redraw's merge nor the
// explicit copy touches the view cache; switched on again, the copy takes the display.
TEST_F(ViewPipeline, WithTheViewCacheSwitchOffTheCacheIsLeftAlone)
{
    d.view.UpdateView();
    const auto kept = Pixels(*d.view.ViewCache());
    d.settings.SetViewCache(false);
    Paint(NRECT(0, 0, 50, 50), 7);
    d.view.AddDirty(0, 0, 50, 50);
    d.view.UpdateView();
    ASSERT_NE(Pixels(*d.view.View()), kept);
    EXPECT_EQ(Pixels(*d.view.ViewCache()), kept);
    d.view.UpdateViewCache();
    EXPECT_EQ(Pixels(*d.view.ViewCache()), kept);
    d.settings.SetViewCache(true);
    d.view.UpdateViewCache();
    EXPECT_EQ(Pixels(*d.view.ViewCache()), Pixels(*d.view.View()));
}

// The frames of a paced brush stroke against a whole-window redraw from nothing: after
// every frame the window's canvas, display and view-cache images are what a view that
// draws everything again shows, whether the overlay image holds nothing, the guides,
// or marks drawn into it from outside.
class ViewBrushFrames : public ViewPointerMove {
protected:
    // The same document drawn again from nothing for every comparison.
    CVazavView ref{&d.doc};

    void SetUp() override
    {
        ViewPointerMove::SetUp();
        ref.Event()->OnResize(W, H);
    }
    static void Set(CVazavView& v, double zoom, double rot, double vx, double vy)
    {
        v.Info()->SetZoom(zoom);
        v.Info()->SetRot(rot);
        v.Info()->SetUseMirror(false);
        v.Info()->SetView(vx, vy);
    }
    // The brush's way: the layer's pixels written now, the view's part left to the frame.
    void Dab(const NRECT& r)
    {
        Paint(r);
        const NRECT canvas(0, 0, CW, CH);
        const NRECT in = NRECT::And(&r, &canvas);
        if (!in.IsNull()) d.view.ShowBrushDrawn(layer, in, false, false);
    }
    static std::vector<uint32_t> Pixels(const CImage32& im)
    {
        std::vector<uint32_t> v;
        for (int y = 0; y < im.Height(); ++y)
            for (int x = 0; x < im.Width(); ++x) v.push_back(im.PixelAddress(x, y)->argb);
        return v;
    }
    static int Differ(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                      const std::string& what)
    {
        int wrong = 0;
        for (size_t i = 0; i < got.size() && i < want.size(); ++i)
            if (got[i] != want[i] && ++wrong <= 3)
                ADD_FAILURE() << what << ": at " << i % W << "," << i / W << " " << std::hex << got[i]
                              << " want " << want[i];
        return got.size() == want.size() ? wrong : wrong + 1;
    }
    // The frame's images against the reference: the canvas as drawn again, the display
    // that canvas under the overlay blended over it here, which is the reference's own
    // overlay image unless aux gives what the window's holds.
    void ExpectFrame(const std::string& what, const CImage32* aux)
    {
        ref.UpdateViewDirty();
        const std::vector<uint32_t> display = Pixels(*d.view.View());
        EXPECT_EQ(Differ(Pixels(*d.view.CanvasImage()), Pixels(*ref.CanvasImage()), what + " canvas"), 0);
        CImage32 want;
        ASSERT_TRUE(want.Resize(W, H));
        want.Blt(0, 0, ref.CanvasImage());
        CBltInfo<TBpp32> normal;
        normal.type = TBltType::NormalDA;
        want.Blt(&normal, 0, 0, aux ? aux : ref.ViewAux(), 0, 0, W, H);
        EXPECT_EQ(Differ(display, Pixels(want), what + " display"), 0);
        EXPECT_EQ(Differ(Pixels(*d.view.ViewCache()), display, what + " view cache"), 0);
    }
};

TEST_F(ViewBrushFrames, EveryFrameEqualsTheWholeWindowDrawnAgain)
{
    enum TOverlay { None, Guides, FromOutside, Grid };
    struct Case {
        const char* name;
        double zoom, rot, vx, vy;
    };
    // Level 0 at zoom 1 and 2 (the staging image at twice the level), levels 1 and 2
    // where one view tile holds several of the stroke's parts, smoothed, turned.
    const Case cases[] = {
        {"zoom1", 1.0, 0.0, 0.0, 0.0},         {"zoom1_edges", 1.0, 0.0, -160.0, -110.0},
        {"level1", 0.5, 0.0, 9.0, -4.0},       {"level1_smooth", 0.7, 0.0, -20.0, 11.0},
        {"level2_turned", 0.3, 1.0, 5.0, 5.0}, {"zoom2", 2.0, 0.0, -150.0, -100.0},
    };
    // Frames of a stroke: dabs that share view tiles, cross tile borders, and run off
    // the canvas's right and bottom edges; then the same places drawn again.
    const std::vector<std::vector<NRECT>> frames = {
        {NRECT(100, 100, 12, 12), NRECT(120, 110, 12, 12), NRECT(250, 120, 10, 10)},
        {NRECT(120, 120, 20, 20), NRECT(126, 250, 6, 8), NRECT(380, 250, 30, 6), NRECT(40, 400, 9, 9)},
        {NRECT(CW - 10, 300, 20, 20), NRECT(600, CH - 6, 30, 12), NRECT(CW - 3, CH - 3, 8, 8)},
        {NRECT(100, 100, 12, 12), NRECT(CW - 10, 300, 20, 20), NRECT(255, 255, 2, 2)},
    };
    CVazavGrid& grid = d.settings.Grid();
    for (const TOverlay overlay : {None, Guides, FromOutside, Grid}) {
        d.doc.Guides().clear();
        // A grid is marked on the staging image: such frames redraw part by part.
        grid.SetEnabled(overlay == Grid);
        grid.SetGridPixel(10, 12);
        if (overlay == Guides) {
            d.doc.Guides().push_back({0, 130.0});
            d.doc.Guides().push_back({1, 260.0});
        }
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + " overlay " + std::to_string(int(overlay));
            Set(d.view, c.zoom, c.rot, c.vx, c.vy);
            Set(ref, c.zoom, c.rot, c.vx, c.vy);
            d.view.UpdateView();
            CImage32 aux;
            if (overlay == FromOutside) {
                // Marks the view knows nothing of, half transparent, over part of the
                // window, merged as whoever draws them merges them.
                CImage32& outside = *d.view.ViewAux();
                for (int y = 40; y < 200; ++y)
                    for (int x = 60; x < 300; x += 3)
                        *outside.PixelAddress(x, y) = MakeBpp32(0x80000000u | (Pattern(x, y, 9) & 0xffffffu));
                ASSERT_TRUE(aux.Resize(W, H));
                aux.Blt(0, 0, &outside);
                d.view.MergeView();
            }
            d.view.SetFramePaced(true);
            for (size_t k = 0; k < frames.size(); ++k) {
                for (const NRECT& r : frames[k]) Dab(r);
                EXPECT_TRUE(d.view.ShowBrushFrame()) << name;
                ExpectFrame(name + " frame " + std::to_string(k), overlay == FromOutside ? &aux : nullptr);
            }
            d.view.SetFramePaced(false);
        }
    }
}

// The stroke's end (FlushBrushDrawn) leaves every level of the pyramid as a rebuild
// of the whole layer makes it, whichever level the view shows and whether frames
// showed part of the stroke before or none did.
TEST_F(ViewBrushFrames, TheStrokesEndLeavesEveryLevelCurrent)
{
    const auto levels = [this] {
        std::vector<std::vector<uint32_t>> out;
        for (int n = 1; n <= CLayerMipmap32::LEVELS; ++n) {
            const CImageTile<CImage32>* level = layer->Mipmap32().Level(n);
            std::vector<uint32_t> v;
            for (int y = 0; level && y < level->Height(); ++y)
                for (int x = 0; x < level->Width(); ++x) v.push_back(Peek(*level, x, y).argb);
            out.push_back(v);
        }
        return out;
    };
    const std::vector<std::vector<NRECT>> frames = {
        {NRECT(100, 100, 12, 12), NRECT(250, 120, 10, 10), NRECT(CW - 10, 300, 20, 20)},
        {NRECT(120, 120, 20, 20), NRECT(600, CH - 6, 30, 12), NRECT(0, 0, 5, 5)},
        {NRECT(CW - 3, CH - 3, 8, 8), NRECT(300, 200, 140, 90), NRECT(100, 100, 12, 12)},
    };
    const NRECT canvas(0, 0, CW, CH);
    for (const double zoom : {1.0, 0.5, 0.3, 0.1}) {
        for (const size_t shown : {size_t(0), size_t(1), size_t(2)}) {
            const std::string name = "zoom " + std::to_string(zoom) + " frames " + std::to_string(shown);
            Set(d.view, zoom, 0.0, 0.0, 0.0);
            d.view.UpdateView();
            d.view.SetFramePaced(true);
            for (size_t k = 0; k < frames.size(); ++k) {
                for (const NRECT& r : frames[k]) {
                    // Flat ink: a patterned one would leave the upper levels' averages
                    // as they were.
                    const NRECT in = NRECT::And(&r, &canvas);
                    for (int y = in.y; y < in.y + in.height; ++y)
                        for (int x = in.x; x < in.x + in.width; ++x)
                            Poke(layer->Img32(), x, y, MakeBpp32(0xff000000u | uint32_t(k * 0x402010u)));
                    d.view.ShowBrushDrawn(layer, in, false, false);
                }
                if (k < shown) EXPECT_TRUE(d.view.ShowBrushFrame()) << name;
            }
            EXPECT_TRUE(d.view.FlushBrushDrawn()) << name;
            const std::vector<std::vector<uint32_t>> got = levels();
            d.view.SetFramePaced(false);
            layer->OnUpdate(0, 0, CW, CH, false);
            const std::vector<std::vector<uint32_t>> want = levels();
            for (size_t n = 0; n < want.size(); ++n) {
                int wrong = 0;
                for (size_t i = 0; i < want[n].size() && i < got[n].size(); ++i)
                    wrong += got[n][i] != want[n][i];
                EXPECT_EQ(got[n].size(), want[n].size()) << name << " level " << n + 1;
                EXPECT_EQ(wrong, 0) << name << " level " << n + 1;
            }
        }
    }
}

// Frames that each change one pixel beside a corner where four layer tiles and, at
// the level shown, four view tiles meet: what the window shows equals a view drawn
// again from a pyramid rebuilt whole, at every level the view shows, plain and turned.
TEST_F(ViewBrushFrames, OnePixelAtATileCornerLeavesNoStaleCell)
{
    uint32_t ink = 0xff102030u;
    for (const double zoom : {1.0, 0.5, 0.25, 0.125, 0.0625})
        for (const double rot : {0.0, 0.6}) {
            const std::string name = "zoom " + std::to_string(zoom) + " rot " + std::to_string(rot);
            Set(d.view, zoom, rot, 3.0, -2.0);
            Set(ref, zoom, rot, 3.0, -2.0);
            d.view.UpdateView();
            d.view.SetFramePaced(true);
            for (const int cx : {128, 256, 512})
                for (const int cy : {128, 256})
                    for (int q = 0; q < 4; ++q) {
                        const int x = cx - 1 + (q & 1), y = cy - 1 + (q >> 1);
                        ink = ink * 1664525u + 1013904223u;
                        Poke(layer->Img32(), x, y, MakeBpp32(0xff000000u | ink));
                        d.view.ShowBrushDrawn(layer, NRECT(x, y, 1, 1), false, false);
                        EXPECT_TRUE(d.view.ShowBrushFrame()) << name;
                        const std::vector<uint32_t> shown = Pixels(*d.view.CanvasImage());
                        // The reference reads the same layer, its pyramid made anew.
                        layer->OnUpdate(0, 0, CW, CH, false);
                        ref.UpdateViewDirty();
                        const std::string what = name + " corner " + std::to_string(cx) + "," +
                                                 std::to_string(cy) + " pixel " + std::to_string(q);
                        EXPECT_EQ(Differ(shown, Pixels(*ref.CanvasImage()), what), 0);
                    }
            d.view.SetFramePaced(false);
        }
}

// Changes of the layer stack between two redraws: after each, the window shows what
// a view made anew over the changed document shows, at the canvas's own scale and at
// a level above it. The view's tile renders keep what they work out of the stack
// from one render to the next, so a change they missed would show its old stack.
TEST(ViewStackChange, EachChangeShowsAtTheNextRedraw)
{
    constexpr int CW = 300, CH = 200, W = 400, H = 300;
    struct Case {
        const char* name;
        // The change, given the layers bottom to top: the left half, the whole canvas
        // clipped to it, the whole canvas half transparent.
        void (*change)(CVazavEngine& doc, CVazavLayer* layers[3]);
    };
    const Case cases[] = {
        {"clipping on", [](CVazavEngine&, CVazavLayer* l[3]) { l[2]->SetClipping(true); }},
        {"masking on", [](CVazavEngine&, CVazavLayer* l[3]) { l[2]->SetMasking(true); }},
        {"clipping off", [](CVazavEngine&, CVazavLayer* l[3]) { l[1]->SetClipping(false); }},
        {"hidden", [](CVazavEngine&, CVazavLayer* l[3]) { l[1]->SetVisible(false); }},
        {"mode", [](CVazavEngine&, CVazavLayer* l[3]) { l[2]->SetMode(BlendMul); }},
        {"reordered", [](CVazavEngine& doc, CVazavLayer**) { EXPECT_TRUE(doc.MoveLayer(1, 2)); }},
        {"added",
         [](CVazavEngine& doc, CVazavLayer**) {
             CVazavLayer* top = AddKind(doc, Layer32Bpp, L"d");
             ASSERT_NE(top, nullptr);
             top->SetID(doc.NextLayerID());
             for (int y = 0; y < CH; ++y)
                 for (int x = 0; x < CW / 3; ++x) Poke(top->Img32(), x, y, MakeBpp32(0xff00c040u));
             top->OnUpdate(0, 0, CW, CH, false);
             top->SetClipping(true);
         }},
    };
    const auto pixels = [](const CImage32& im) {
        std::vector<uint32_t> v;
        for (int y = 0; y < im.Height(); ++y)
            for (int x = 0; x < im.Width(); ++x) v.push_back(im.PixelAddress(x, y)->argb);
        return v;
    };
    for (const double zoom : {1.0, 0.5})
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + " zoom " + std::to_string(zoom);
            NViewDoc d{CW, CH, W, H};
            CVazavLayer* layers[3] = {};
            const NRECT parts[3] = {NRECT(0, 0, CW / 2, CH), NRECT(0, 0, CW, CH), NRECT(0, 0, CW, CH)};
            for (int k = 0; k < 3; ++k) {
                static const wchar_t* const names[3] = {L"a", L"b", L"c"};
                layers[k] = AddKind(d.doc, Layer32Bpp, names[k]);
                ASSERT_NE(layers[k], nullptr);
                layers[k]->SetID(d.doc.NextLayerID());
                const NRECT& r = parts[k];
                for (int y = r.y; y < r.y + r.height; ++y)
                    for (int x = r.x; x < r.x + r.width; ++x)
                        Poke(layers[k]->Img32(), x, y,
                             MakeBpp32(Pattern(x, y, k) & (k == 2 ? 0x80ffffffu : ~0u)));
                layers[k]->OnUpdate(0, 0, CW, CH, false);
            }
            layers[1]->SetClipping(true);
            d.Set(zoom, 0.0, false);
            d.view.UpdateView();
            const std::vector<uint32_t> before = pixels(*d.view.CanvasImage());
            c.change(d.doc, layers);
            d.view.AddDirty();
            d.view.UpdateView();
            CVazavView fresh{&d.doc};
            fresh.Event()->OnResize(W, H);
            fresh.Info()->SetZoom(zoom);
            fresh.Info()->SetRot(0.0);
            fresh.Info()->SetUseMirror(false);
            fresh.Info()->SetView(0.0, 0.0);
            fresh.UpdateView();
            const std::vector<uint32_t> want = pixels(*fresh.CanvasImage());
            EXPECT_TRUE(want != before) << name << ": the change shows nothing";
            const std::vector<uint32_t> got = pixels(*d.view.CanvasImage());
            size_t wrong = 0;
            for (size_t i = 0; i < got.size() && i < want.size(); ++i) wrong += got[i] != want[i];
            EXPECT_EQ(got.size(), want.size()) << name;
            EXPECT_EQ(wrong, 0u) << name;
        }
}

// The merge leaves out where the overlay image is clear: blending a clear source
// leaves every destination pixel, opaque, partly or not covered, as it was.
TEST(ViewMergeClear, AClearOverlayLeavesTheDestinationBitForBit)
{
    for (int width : {1, 7, 33, 130}) {
        CImage32 dst, clear;
        ASSERT_TRUE(dst.Resize(width, 3));
        ASSERT_TRUE(clear.Resize(width, 3));
        clear.Fill(MakeBpp32(0));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t a = y == 0 ? 0xffu : y == 1 ? uint32_t(x * 37) & 0xff : 0u;
                *dst.PixelAddress(x, y) = MakeBpp32(a << 24 | (Pattern(x, y, 3) & 0xffffffu));
            }
        std::vector<uint32_t> before;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) before.push_back(dst.PixelAddress(x, y)->argb);
        CBltInfo<TBpp32> normal;
        normal.type = TBltType::NormalDA;
        dst.Blt(&normal, 0, 0, &clear, 0, 0, width, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(dst.PixelAddress(x, y)->argb, before[size_t(y * width + x)])
                    << width << " " << x << "," << y;
    }
}

// A whole redraw of a large window fills its images, enlarges its tiles into the
// staging image (zoomed in) and merges them, on the pool: at every count of workers,
// turned at 100 % and at 150 %, the canvas image is the one the calling thread alone
// draws (the desk's colour around the turned page included), the display that canvas
// under the overlay blended over it, and the view cache the display.
TEST(ViewLargeRedraw, EveryWorkerCountDrawsAsOneThread)
{
    constexpr int CW = 900, CH = 700, W = 800, H = 600;
    NViewDoc d{CW, CH, W, H};
    ASSERT_NE(AddPatternLayer(d.doc, CW, CH, 5), nullptr);
    d.Set(1.0, 0.3, false, 10.0, -7.0);
    const bool wasMulti = NMultiThread(), wasAuto = NMaxThreadAuto();
    const int was = NMaxThread();
    const auto pixels = [](const CImage32& im) {
        std::vector<uint32_t> v;
        for (int y = 0; y < im.Height(); ++y)
            for (int x = 0; x < im.Width(); ++x) v.push_back(im.PixelAddress(x, y)->argb);
        return v;
    };
    for (const double zoom : {1.0, 1.5}) {
        std::vector<uint32_t> alone;
        for (const int workers : {1, 0, 3, 7}) {
            NSetMultiThread(workers != 1);
            NSetMaxThread(workers);
            // Another turn first, so that no pixel left as it was passes for drawn.
            d.Set(0.8, 1.2, false, -30.0, 20.0);
            d.view.UpdateView();
            d.Set(zoom, 0.3, false, 10.0, -7.0);
            d.view.UpdateView();
            // Nothing of this document is drawn over it: the whole overlay image cleared.
            const std::vector<uint32_t> overlay = pixels(*d.view.ViewAux());
            EXPECT_TRUE(std::all_of(overlay.begin(), overlay.end(), [](uint32_t p) { return p == 0; }))
                << zoom << " " << workers;
            if (workers == 1) alone = pixels(*d.view.CanvasImage());
            EXPECT_TRUE(pixels(*d.view.CanvasImage()) == alone) << zoom << " " << workers;
            // Marks the view knows nothing of, half transparent, on every row of the window,
            // other ones at each count.
            CImage32& aux = *d.view.ViewAux();
            for (int y = 0; y < H; ++y)
                for (int x = 50 + workers; x < 700; x += 3)
                    *aux.PixelAddress(x, y) =
                        MakeBpp32(0x80000000u | (Pattern(x, y, 9 + workers) & 0xffffffu));
            d.view.MergeView();
            CImage32 want;
            ASSERT_TRUE(want.Resize(W, H));
            want.Blt(0, 0, d.view.CanvasImage());
            CBltInfo<TBpp32> normal;
            normal.type = TBltType::NormalDA;
            want.Blt(&normal, 0, 0, &aux, 0, 0, W, H);
            const std::vector<uint32_t> display = pixels(*d.view.View());
            EXPECT_TRUE(display == pixels(want)) << zoom << " " << workers;
            EXPECT_TRUE(pixels(*d.view.ViewCache()) == display) << zoom << " " << workers;
        }
    }
    NSetMultiThread(wasMulti);
    NSetMaxThread(wasAuto ? 0 : was);
}

// The posting buttons lie over every redraw of the window, whole and partial, drawn
// once over the canvas picture (a second merge of the same place does not darken
// their translucent edge) and never into the canvas picture itself; a hidden one is
// not drawn. The large window takes the banded merge when workers are on.
TEST(ViewOverlayButtons, DrawnOnceOverEveryMergeAndNeverIntoTheCanvas)
{
    constexpr int CW = 900, CH = 700, W = 800, H = 600;
    NViewDoc d{CW, CH, W, H};
    ASSERT_NE(AddPatternLayer(d.doc, CW, CH, 3), nullptr);

    // Opaque red with a half-transparent blue last column.
    CImage32 icon;
    ASSERT_TRUE(icon.Resize(20, 12));
    icon.Fill(MakeBpp32(0xffff0000u));
    for (int y = 0; y < 12; ++y) *icon.PixelAddress(19, y) = MakeBpp32(0x800000ffu);
    CVazavViewOverlayButton shown, hidden;
    shown.SetImageWithRect(700, 16, icon); // x 690 .. 709, y 10 .. 21
    shown.m_visible = true;
    hidden.SetImageWithRect(100, 100, icon);
    d.view.OverlayButtons().Add(shown);
    d.view.OverlayButtons().Add(hidden);

    const bool wasMulti = NMultiThread(), wasAuto = NMaxThreadAuto();
    const int was = NMaxThread();
    CUpdateViewState state;
    // The button's left half only, and a piece that misses it.
    const NRECT leftHalf(680, 0, 20, 40), away(0, 300, 50, 50);
    struct Case {
        const char* name;
        int workers;
        double zoom, rot;
    };
    for (const Case& c : {Case{"alone", 1, 1.0, 0.0}, Case{"workers", 3, 1.0, 0.0},
                          Case{"turned", 3, 0.7, 0.4}, Case{"turned alone", 1, 1.3, -0.2}}) {
        NSetMultiThread(c.workers != 1);
        NSetMaxThread(c.workers);
        d.Set(c.zoom, c.rot, false, 10.0, -7.0);
        d.view.UpdateView();
        const auto expect = [&](const char* step) {
            CImage32 want;
            ASSERT_TRUE(want.Resize(W, H));
            want.Blt(0, 0, d.view.CanvasImage());
            CBltInfo<TBpp32> normal;
            normal.type = TBltType::Normal;
            want.Blt(&normal, 690, 10, &icon);
            const CImage32& display = *d.view.View();
            int wrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (display.PixelAddress(x, y)->argb != want.PixelAddress(x, y)->argb && ++wrong < 4)
                        ADD_FAILURE() << c.name << " " << step << " at " << x << "," << y;
            EXPECT_EQ(wrong, 0) << c.name << " " << step;
            // The canvas picture under the button is the document, not the icon.
            EXPECT_NE(d.view.CanvasImage()->PixelAddress(695, 15)->argb, 0xffff0000u)
                << c.name << " " << step;
        };
        expect("full redraw");
        d.view.MergeView();
        expect("merged again");
        d.view.MergeView(&leftHalf, state);
        expect("left half merged");
        d.view.MergeView(&away, state);
        expect("elsewhere merged");
    }
    NSetMultiThread(wasMulti);
    NSetMaxThread(wasAuto ? 0 : was);
}

} // namespace
} // namespace zelk::test
