// The pinch preview drawn from the view cache: where the four placements put the
// cache and the window picture, worked out by hand, and the preview picture of a
// small document against where the committed pinch shows the same canvas point.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "tests/_vazav/document/document_test_util.h"
#include "zelk/core/angle.h"
#include "zelk/core/image_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

namespace zelk {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t RED = 0xffff0000u;

struct NCacheFixture {
    HeronManager m;
    std::unique_ptr<HeronCanvas> c;

    NCacheFixture(int w, int h, int cw, int ch)
    {
        m.System()->SetRuler(false);
        m.System()->SetRotateSnap(false);
        // The grid hidden, as a new user finds it: the marker is judged on the bare picture.
        m.System()->Grid().SetEnabled(false);
        c = std::make_unique<HeronCanvas>(&m);
        c->SetClock([] { return uint64_t(100000); });
        c->Initialize(w, h, 350);
        c->OnResize(cw, ch);
        m.SetMipmapTest(true);
        m.SetMultiTouchRotate(true);
    }
    CVazavViewInfo& info() { return *c->View()->Info(); }
    void Press(double ax, double ay, double bx, double by)
    {
        c->OnTouchPress(ax, ay, 1, 1, HeronCanvas::TouchFinger);
        c->OnTouchPress(bx, by, 1, 2, HeronCanvas::TouchFinger);
    }
    void Move(double ax, double ay, double bx, double by)
    {
        c->OnTouchMove(ax, ay, 1, 1, HeronCanvas::TouchFinger);
        c->OnTouchMove(bx, by, 1, 2, HeronCanvas::TouchFinger);
    }
    void Lift()
    {
        c->OnTouchRelease(0, 0, 0, 2, HeronCanvas::TouchFinger);
        c->OnTouchRelease(0, 0, 0, 1, HeronCanvas::TouchFinger);
    }
};

// An 800 x 600 canvas in a 200 x 150 window at zoom 1/2, its centre 20 pixels right of
// the window's: the cache is 400 x 300 at scale 1/2. The fingers start at (60, 40) and
// (20, 40), centre (40, 40) over canvas point (240, 230) (mirrored: (480, 230)), and
// end twice as far apart, turned a quarter clockwise on screen, about (150, 100).
struct NMatrixCase {
    bool mirror;
    double rot;    // view rotation plus pinch rotation
    double ax;     // anchor x inside the cache, from the left as the canvas lies
    double x1;     // left edge of the unturned cache
    double x3, y3; // where the cache's centre lands
    double x4, y4; // where the window picture's centre lands
};

void PrintTo(const NMatrixCase& k, std::ostream* os) { *os << (k.mirror ? "mirrored" : "plain"); }

class HeronViewCacheMatrix : public ::testing::TestWithParam<NMatrixCase> {};

TEST_P(HeronViewCacheMatrix, PlacementsOfTheCacheAndTheWindowPicture)
{
    const NMatrixCase& k = GetParam();
    NCacheFixture f(800, 600, 200, 150);
    f.m.SetMipmapTestMode(2);
    f.info().SetZoom(0.5);
    f.info().SetRot(0);
    f.info().SetView(20, 0);
    f.info().SetUseMirror(k.mirror);
    f.c->OnUpdateView();
    f.Press(60, 40, 20, 40);
    EXPECT_DOUBLE_EQ(f.c->GetViewCacheScale(), 0.5);
    ASSERT_EQ(f.c->GetViewCache().Width(), 400);
    f.Move(150, 140, 150, 60);

    double s, x, y, ax, ay, cx, cy, r;
    f.c->GetViewCacheMatrix(&s, &x, &y);
    EXPECT_NEAR(s, 2, 1e-9);
    EXPECT_NEAR(x, k.x1, 1e-6);
    EXPECT_NEAR(y, -130, 1e-6);

    f.c->GetViewCacheMatrix2(&s, &ax, &ay, &cx, &cy, &r);
    EXPECT_NEAR(s, 2, 1e-9);
    EXPECT_NEAR(ax, k.ax, 1e-6);
    EXPECT_NEAR(ay, 115, 1e-6);
    EXPECT_NEAR(cx, 150, 1e-9);
    EXPECT_NEAR(cy, 100, 1e-9);
    EXPECT_NEAR(r, k.rot, 1e-9);

    f.c->GetViewCacheMatrix3(&s, &r, &x, &y);
    EXPECT_NEAR(s, 2, 1e-9);
    EXPECT_NEAR(r, k.rot, 1e-9);
    EXPECT_NEAR(x, k.x3, 1e-6);
    EXPECT_NEAR(y, k.y3, 1e-6);

    f.c->GetViewCacheMatrix4(&s, &r, &x, &y);
    EXPECT_NEAR(s, 2, 1e-9);
    EXPECT_NEAR(r, k.rot, 1e-9);
    EXPECT_NEAR(x, k.x4, 1e-6);
    EXPECT_NEAR(y, k.y4, 1e-6);
}

// Plain: the anchor (120, 115) in the cache; the centre's offset (80, 35) turned a
// quarter and doubled is (-70, 160); the window centre's offset from the first centre
// (60, 35) becomes (-70, 120). Mirrored: the cache anchor counts from the right, 400 -
// 240 = 160; the cache centre is (40, 35) from it and turns the same way on screen,
// (-70, 80); the window picture moves exactly as on a plain view.
INSTANTIATE_TEST_SUITE_P(Table, HeronViewCacheMatrix,
                         ::testing::Values(NMatrixCase{false, -kPi / 2, 120, -90, 80, 260, 80, 220},
                                           NMatrixCase{true, kPi / 2, 240, -170, 80, 180, 80, 220}));

// A 64 x 48 document in a 200 x 150 window at zoom 1 with a red 4 x 4 marker at
// (40, 12): the cache is the canvas itself. Fingers 20 pixels apart about (80, 80),
// off the window's and the canvas's centre lines, end 40 apart about (120, 70),
// turned by turn degrees on screen.
struct NPreviewCase {
    int mode;
    bool mirror;
    double turn;
};

void PrintTo(const NPreviewCase& k, std::ostream* os)
{
    *os << "mode " << k.mode << (k.mirror ? " mirrored" : "") << " turn " << k.turn;
}

class HeronPinchPreview : public ::testing::TestWithParam<NPreviewCase> {};

TEST_P(HeronPinchPreview, TheMarkerShowsWhereTheCommittedPinchPutsIt)
{
    const NPreviewCase& k = GetParam();
    NCacheFixture f(64, 48, 200, 150);
    f.m.SetMipmapTestMode(k.mode);
    f.m.SetMultiTouchRotate(k.turn != 0);
    f.m.System()->SetLiveRedraw(true);
    f.info().SetZoom(1);
    f.info().SetRot(0);
    f.info().SetView(0, 0);
    f.info().SetUseMirror(k.mirror);
    CVazavLayer* layer = f.c->Core()->ActiveLayer();
    ASSERT_NE(layer, nullptr);
    for (int y = 12; y < 16; ++y)
        for (int x = 40; x < 44; ++x) test::Poke(layer->Img32(), x, y, MakeBpp32(RED));
    layer->OnUpdate(false);
    // The cache shows a transparent document over its own flat grey, which the
    // window's picture (the direct redraw, and the copy of mode 2) does not.
    f.c->Core()->SetTransparentBG(true);
    f.c->Core()->PushEditID();
    f.c->OnUpdateViewDirty();

    f.Press(90, 80, 70, 80);
    const double a = Rad(k.turn), dx = 20 * std::cos(a), dy = 20 * std::sin(a);
    f.Move(120 + dx, 70 + dy, 120 - dx, 70 - dy);
    EXPECT_EQ(f.c->ViewCacheRenders(), 1);

    const CImageView& view = *f.c->View()->View();
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x)
            if (view.PixelGet(x, y).argb == RED) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    // 4 x 4 canvas pixels at twice the size.
    EXPECT_NEAR(n, 64, 12);
    ASSERT_GT(n, 0);
    EXPECT_EQ(view.PixelGet(0, 0).argb, f.c->View()->DeskColor().argb);
    // The canvas point under the first centre, now under the current one.
    if (k.mode != 2) {
        EXPECT_EQ(view.PixelGet(120, 70).argb, 0xfff0f0f0u);
    }

    f.Lift();
    double ex, ey;
    f.c->View()->ImageToClient(42, 14, ex, ey);
    EXPECT_NEAR(sx / n, ex, 1.0);
    EXPECT_NEAR(sy / n, ey, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, HeronPinchPreview,
                         ::testing::Values(NPreviewCase{0, false, 0}, NPreviewCase{0, true, 0},
                                           NPreviewCase{1, false, 0}, NPreviewCase{1, false, 30},
                                           NPreviewCase{1, true, 30}, NPreviewCase{1, true, -110},
                                           NPreviewCase{2, false, 30}, NPreviewCase{2, true, 30},
                                           NPreviewCase{2, true, -110}));

TEST(HeronPinchPreview, TheCacheIsBuiltAtTheWindowsMipZoomEvenForAnOddCanvasSide)
{
    // 1001 x 600 in 400 x 300: the mip zoom is 1/2, at which 500.5 pixels must fit.
    NCacheFixture f(1001, 600, 400, 300);
    f.Press(60, 40, 20, 40);
    EXPECT_DOUBLE_EQ(f.c->GetViewCacheScale(), 0.5);
    EXPECT_EQ(f.c->GetViewCache().Width(), 500);
    EXPECT_EQ(f.c->GetViewCache().Height(), 300);
}

TEST(HeronPinchPreview, ACacheRenderedTheOtherWayRoundIsNotReused)
{
    NCacheFixture f(64, 48, 200, 150);
    f.info().SetUseMirror(true);
    f.c->GetViewCache(64, 64, true, false);
    f.c->GetViewCache(32, 32, true, true);
    EXPECT_EQ(f.c->ViewCacheRenders(), 1);
    f.c->GetViewCache(64, 64, false, true);
    EXPECT_EQ(f.c->ViewCacheRenders(), 2);
    // The pinch wants it mirrored again.
    f.Press(60, 40, 20, 40);
    EXPECT_EQ(f.c->ViewCacheRenders(), 3);
}

TEST(HeronPinchPreview, ADocumentTooSmallToCacheFallsBackToTheDirectRedraw)
{
    NCacheFixture f(64, 48, 200, 150);
    f.m.System()->SetLiveRedraw(true);
    f.c->Core()->SetTransparentBG(true);
    f.c->Core()->PushEditID();
    f.c->GetViewCache(64, 48, true, true);
    ASSERT_EQ(f.c->GetViewCache().PixelGet(3, 3).argb, 0xfff0f0f0u);
    // A one-pixel document renders no cache: the old document's stays as it was.
    CVazavEngine* small = f.m.CreateCore(1, 1, Layer32Bpp, 72);
    small->SetTransparentBG(false);
    small->SetBGColor(MakeBpp32(0xff336699u));
    ASSERT_TRUE(f.c->ReplaceDocument(small));
    f.Press(110, 80, 90, 80);
    EXPECT_EQ(f.c->GetViewCache().Width(), 64);
    f.Move(130, 70, 90, 70);
    // The direct redraw shows the new document, nothing of the old one's picture.
    const CImageView& view = *f.c->View()->View();
    int old = 0;
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) old += view.PixelGet(x, y).argb == 0xfff0f0f0u;
    EXPECT_EQ(old, 0);
    f.Lift();
}

// On the brush thread the GUI may be reading the cache: a pinch begun there renders
// none, and draws from the cache only when the one at hand shows the document.
TEST(HeronPinchPreview, APinchOnTheBrushThreadRendersNoCache)
{
    NCacheFixture f(64, 48, 200, 150);
    f.m.System()->SetLiveRedraw(true);
    f.c->Core()->SetTransparentBG(true);
    f.c->Core()->PushEditID();
    f.c->ThreadBusy().store(true);
    f.Press(110, 80, 90, 80);
    f.Move(130, 70, 90, 70);
    EXPECT_EQ(f.c->ViewCacheRenders(), 0);
    f.Lift();
    f.c->ThreadBusy().store(false);

    // A current cache serves: the preview shows its grey.
    f.c->GetViewCache(64, 48, true, true);
    ASSERT_EQ(f.c->ViewCacheRenders(), 1);
    f.c->ThreadBusy().store(true);
    f.Press(110, 80, 90, 80);
    f.Move(130, 70, 90, 70);
    EXPECT_EQ(f.c->ViewCacheRenders(), 1);
    double x, y;
    f.c->GetViewCacheMatrix(&x, &x, &y);
    EXPECT_EQ(f.c->View()->View()->PixelGet(int(x) + 3, int(y) + 3).argb, 0xfff0f0f0u);
    f.Lift();
    f.c->ThreadBusy().store(false);
}

} // namespace
} // namespace zelk
