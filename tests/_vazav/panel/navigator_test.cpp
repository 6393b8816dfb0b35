// The navigator panel: the fitted, letterboxed picture, the view frame at rotation 0
// and turned, the choice between area averaging and the plain stretch, the cache of
// the reduced rendering, and the pointer's pan and zoom against the same view moves
// run straight through the edit context.
#include "_vazav/panel/navigator.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_merged.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/heron/heron_touch.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/panel/vazav_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace zelk {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;

// One document of w x h shown in a window of cw x ch at zoom 1, centred, unturned,
// over an opaque black background (so the white parts of the frame stand out).
struct NDoc {
    // Declared before the canvas that receives its address. Members are destroyed in reverse
    // order, so the canvas goes first and its pointer to the manager stays valid to the end.
    HeronManager m;
    std::unique_ptr<HeronCanvas> c;
    NDoc(int w, int h, int cw, int ch)
    {
        c = std::make_unique<HeronCanvas>(&m);
        c->Initialize(w, h, 72);
        E().SetTransparentBG(false);
        E().SetBGColor(MakeBpp32(0xFF000000u));
        // The resize comes before the rotation, zoom and centre are set, so the values the tests
        // count on are the last ones written, whatever the resize does to the view.
        c->OnResize(cw, ch);
        View()->Info()->SetRot(0.0);
        View()->Info()->SetZoom(1.0);
        View()->SetViewCenter();
    }
    // The accessors hand out pointers and references into the canvas, so none of them may outlive
    // the NDoc.
    CVazavEngine& E() const { return *c->Core(); }
    CVazavView* View() const { return c->View(); }
    CVazavEvent* Ev() const { return c->Event(); }
    void Center(double* x, double* y) const { View()->GetViewCenter(x, y); }
};

// Returns the whole packed pixel, so a comparison covers alpha as well as the three colour
// channels.
uint32_t Px(const CImage32& img, int x, int y) { return img.PixelGetNC(x, y).argb; }

// The fit takes the smaller of 100/400 and 100/200, a quarter, which gives a 100 x 50 preview. The
// 50 rows left over are split evenly, hence the offset of 25.
TEST(Navigator, WideCanvasFillsThePanelWidthCentredWithTheListColourAboveAndBelow)
{
    NDoc d(400, 200, 400, 200);
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    EXPECT_EQ(d.E().PreviewImage().Width(), 100);
    EXPECT_EQ(d.E().PreviewImage().Height(), 50);
    int ox = -1, oy = -1;
    nav.NaviImgPos(d.View(), &ox, &oy);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 25);

    nav.UpdateView(nullptr, d.View());
    const CImage32& img = nav.Image();
    ASSERT_EQ(img.Width(), 100);
    ASSERT_EQ(img.Height(), 100);
    const uint32_t outside = CVazavUI::ListOutside().argb;
    // Rows 24 and 75 touch the picture, which covers rows 25 to 74, so an offset or height wrong
    // by one row fails here.
    for (int y : {0, 12, 24, 75, 99})
        for (int x : {0, 50, 99}) EXPECT_EQ(Px(img, x, y), outside) << x << "," << y;
    // Inside the frame the black background of the document shows.
    EXPECT_EQ(Px(img, 50, 50), 0xFF000000u);
}

// At zoom 1 the window shows the whole canvas, so the view frame coincides with the border of the
// preview and its rings can be checked by their inset from that border.
TEST(Navigator, FittedWindowAtRotationZeroPutsTheRedFrameOnThePreviewBorder)
{
    NDoc d(400, 200, 400, 200);
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    nav.UpdateView(nullptr, d.View());
    const CImage32& img = nav.Image();
    // The preview spans x 0..99, y 25..74. Insets 0 and 1 red; inset 2 white at 96 over black.
    const uint32_t faint = 0xFF606060u;
    struct NRing {
        int inset;
        uint32_t colour;
    };
    for (const NRing& r : {NRing{0, kRed}, NRing{1, kRed}, NRing{2, faint}}) {
        // For inset 2 this gives columns 2 and 97 and rows 27 and 72. White at 96 of 255 over
        // black leaves 96 in each channel, the 0x60 of the faint colour.
        const int l = r.inset, t = 25 + r.inset, rt = 99 - r.inset, b = 74 - r.inset;
        for (int x = l; x <= rt; x += 7) {
            EXPECT_EQ(Px(img, x, t), r.colour) << "top " << r.inset << " x " << x;
            EXPECT_EQ(Px(img, x, b), r.colour) << "bottom " << r.inset << " x " << x;
        }
        // Starts below the top edge and stops above the bottom one, since the loop before has
        // covered those two rows.
        for (int y = t + 1; y < b; y += 5) {
            EXPECT_EQ(Px(img, l, y), r.colour) << "left " << r.inset << " y " << y;
            EXPECT_EQ(Px(img, rt, y), r.colour) << "right " << r.inset << " y " << y;
        }
    }
    // Three pixels in from both sides is the first pixel past the rings, so a fourth ring would
    // show here. The next check makes sure that the frame does not spill into the row above the
    // preview.
    EXPECT_EQ(Px(img, 3, 28), 0xFF000000u);
    EXPECT_EQ(Px(img, 50, 24), CVazavUI::ListOutside().argb);
}

TEST(Navigator, ZoomedInWindowGivesAFrameOfTheVisibleShare)
{
    // Zoom 2 on a 400 x 200 window shows 200 x 100 canvas pixels about the centre:
    // at a quarter scale the frame runs x 25..74, y 37..61 (offset 25 down).
    NDoc d(400, 200, 400, 200);
    d.View()->Info()->SetZoom(2.0);
    // Centres again after the zoom so that the visible part is canvas x 100 to 300 and y 50 to
    // 150. A quarter of that, moved 25 down, gives the frame edges tested below.
    d.View()->SetViewCenter();
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    nav.UpdateView(nullptr, d.View());
    const CImage32& img = nav.Image();
    EXPECT_EQ(Px(img, 25, 50), kRed);
    EXPECT_EQ(Px(img, 74, 50), kRed);
    EXPECT_EQ(Px(img, 50, 37), kRed);
    EXPECT_EQ(Px(img, 50, 61), kRed);
    // Both points lie inside the preview but outside the frame: column 20 is left of 25, and row
    // 30 is between the preview's top at 25 and the frame's top at 37. The document must show
    // there unchanged.
    EXPECT_EQ(Px(img, 20, 50), 0xFF000000u);
    EXPECT_EQ(Px(img, 50, 30), 0xFF000000u);
}

TEST(Navigator, TurnedViewDrawsTheRotatedOutlineWithItsWhiteShadow)
{
    // A 200 x 100 window over a 400 x 400 canvas turned a quarter: the visible area
    // stands upright, 100 wide and 200 tall, a quarter of that in the panel.
    NDoc d(400, 400, 200, 100);
    // The angle is in radians: acos(-1) is pi, so half of it is the quarter turn.
    d.View()->Info()->SetRot(std::acos(-1.0) / 2);
    d.View()->SetViewCenter(200, 200);
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    nav.UpdateView(nullptr, d.View());
    const CImage32& img = nav.Image();
    std::vector<int> redCols, redRows;
    bool white = false;
    for (int x = 0; x < 100; ++x)
        if (Px(img, x, 50) == kRed) redCols.push_back(x);
    for (int y = 0; y < 100; ++y)
        if (Px(img, 50, y) == kRed) redRows.push_back(y);
    for (int x = 0; x < 100; ++x) white = white || Px(img, x, 50) == 0xFFFFFFFFu;
    // Without these two checks the loops below would pass on empty lists, and front() and back()
    // on an empty vector are undefined.
    ASSERT_FALSE(redCols.empty());
    ASSERT_FALSE(redRows.empty());
    // The visible area covers canvas x 150 to 250 and y 100 to 300, so its edges fall near panel
    // columns 37.5 and 62.5 and rows 25 and 75. The ranges leave room for the line's thickness and
    // rounding.
    for (int x : redCols) EXPECT_TRUE((x >= 36 && x <= 40) || (x >= 61 && x <= 65)) << x;
    for (int y : redRows) EXPECT_TRUE((y >= 24 && y <= 28) || (y >= 73 && y <= 77)) << y;
    // The loop over the columns would also accept a single edge. This demands red on both the left
    // and the right side.
    EXPECT_TRUE(redCols.front() <= 40 && redCols.back() >= 61);
    EXPECT_TRUE(white);
    EXPECT_EQ(Px(img, 50, 50), 0xFF000000u);
}

// A checkerboard of single black and white pixels: averaged it turns grey, the plain
// stretch keeps pure black or white.
struct NStretchCase {
    // The size is that of the preview, and the source is made twice as large. The first flag is
    // the caller's request for averaging, the second the result expected.
    int w, h;
    bool area;
    bool averaged;
};

class NavigatorDraw : public ::testing::TestWithParam<NStretchCase> {};

TEST_P(NavigatorDraw, AveragesUpToTheLimitOrOnRequestElseStretches)
{
    const NStretchCase& k = GetParam();
    // At exactly twice the size, each preview pixel covers a 2 x 2 block with two black and two
    // white pixels. Averaging gives about 127, inside the grey band, while a plain stretch picks
    // one of the pixels and stays at 0 or 255.
    CImage32 reduced(2 * k.w, 2 * k.h);
    reduced.FillChecker(MakeBpp32(0xFF000000u), MakeBpp32(0xFFFFFFFFu), 2);
    CImage32 preview(k.w, k.h);
    ASSERT_TRUE(CVazavNavigator::Draw(preview, reduced, k.area));
    int grey = 0, pure = 0;
    // An odd step visits even and odd coordinates alike, so the samples do not all fall on one
    // phase of the checker pattern.
    for (int y = 0; y < k.h; y += 3)
        for (int x = 0; x < k.w; x += 3) {
            const int r = preview.PixelGetNC(x, y).r;
            if (r == 0 || r == 255)
                ++pure;
            else if (r > 64 && r < 192)
                ++grey;
        }
    if (k.averaged) {
        EXPECT_EQ(pure, 0);
        EXPECT_GT(grey, 0);
    } else {
        EXPECT_EQ(grey, 0);
        EXPECT_GT(pure, 0);
    }
}

// The first two cases sit on either side of the limit: 320 x 320 is averaged unasked, and one more
// column switches to the stretch. The third shows that the request overrides the limit.
INSTANTIATE_TEST_SUITE_P(Sizes, NavigatorDraw,
                         ::testing::Values(NStretchCase{320, 320, false, true},
                                           NStretchCase{321, 320, false, false},
                                           NStretchCase{321, 320, true, true},
                                           NStretchCase{10, 10, false, true}));

// The reduced rendering is redone only when its key changes or when forced; a change
// of the document's background shows whether it was.
struct NCacheCase {
    // The stamp and the force flag go into the second sizing call; the first one always uses stamp
    // 7, unforced.
    const char* what;
    int64_t stamp;
    bool force;
    bool rendered;
};

class NavigatorCache : public ::testing::TestWithParam<NCacheCase> {};

TEST_P(NavigatorCache, RendersAgainOnlyForANewKeyOrWhenForced)
{
    const NCacheCase& k = GetParam();
    NDoc d(400, 200, 400, 200);
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 7, false);
    EXPECT_EQ(Px(d.E().PreviewImage(), 50, 25), 0xFF000000u);
    // The background serves as a tracer. It changes while view, panel size and stamp stay the
    // same, so the preview remains black if the cached rendering is reused and turns blue if it is
    // redone.
    d.E().SetBGColor(MakeBpp32(0xFF0000FFu));
    nav.OnResize(d.View(), 100, 100, true, k.stamp, k.force);
    EXPECT_EQ(Px(d.E().PreviewImage(), 50, 25), k.rendered ? 0xFF0000FFu : 0xFF000000u) << k.what;
}

INSTANTIATE_TEST_SUITE_P(Keys, NavigatorCache,
                         ::testing::Values(NCacheCase{"same key", 7, false, false},
                                           NCacheCase{"new stamp", 8, false, true},
                                           NCacheCase{"forced", 7, true, true}));

TEST(Navigator, ANewScaleOrViewRendersAgain)
{
    NDoc d(400, 200, 400, 200);
    NDoc other(400, 200, 400, 200);
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    d.E().SetBGColor(MakeBpp32(0xFF00FF00u));
    // A panel four times as large takes a reduced image one level finer.
    nav.OnResize(d.View(), 400, 400, true, 0, false);
    EXPECT_EQ(Px(d.E().PreviewImage(), 10, 10), 0xFF00FF00u);
    // This document has the same size, panel and stamp as the first, so the view is the one part
    // of the key that differs.
    other.E().SetBGColor(MakeBpp32(0xFF00FFFFu));
    nav.OnResize(other.View(), 400, 400, true, 0, false);
    EXPECT_EQ(Px(other.E().PreviewImage(), 10, 10), 0xFF00FFFFu);
}

TEST(Navigator, TransparentDocumentsShowOverWhiteAndTheDirtyRectangleIsEmptied)
{
    NDoc d(400, 200, 400, 200);
    d.E().SetTransparentBG(true);
    // Marks the picture dirty first, so that the null rectangle at the end shows that sizing the
    // panel emptied it. The white expected before that also differs from the black background
    // colour that NDoc set.
    d.E().Merged()->AddDirty();
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    EXPECT_EQ(Px(d.E().PreviewImage(), 50, 25), 0xFFFFFFFFu);
    EXPECT_TRUE(d.E().Merged()->DirtyRect().IsNull());
}

TEST(Navigator, TopOffsetShortensThePanelAndShiftsThePointer)
{
    NDoc d(400, 200, 400, 200);
    NDoc twin(400, 200, 400, 200);
    CVazavNavigator nav;
    // The offset must be known before the resize, which takes it off the height: 120 - 20 leaves a
    // panel 100 high.
    nav.Initialize(20);
    nav.OnResize(d.View(), 100, 120, true, 0, false);
    EXPECT_EQ(nav.Image().Height(), 100);
    // Widget point (75, 70) is panel point (75, 50): canvas (300, 100).
    nav.OnMouseDown(nullptr, d.Ev(), 75, 70, 1);
    // The release is reported at (0, 0), yet the view must stay where the press put it. The
    // position of a release does not pan.
    nav.OnMouseUp(nullptr, d.Ev(), 0, 0, 1);
    // The twin gets the canvas point directly. The panel must arrive at the same one: x is 75 * 4
    // = 300, and y is (70 - 20 - 25) * 4 = 100.
    twin.Ev()->OnNaviMouseMove(300, 100);
    twin.Ev()->OnNaviMouseUp();
    EXPECT_DOUBLE_EQ(d.View()->Info()->ViewX(), twin.View()->Info()->ViewX());
    EXPECT_DOUBLE_EQ(d.View()->Info()->ViewY(), twin.View()->Info()->ViewY());
}

TEST(Navigator, ALeftDragCentresTheViewWhereThePointerIs)
{
    NDoc d(400, 200, 400, 200);
    NDoc twin(400, 200, 400, 200);
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    // The press alone already pans; no move is needed before the centre is read.
    nav.OnMouseDown(nullptr, d.Ev(), 75, 50, 1);
    double x, y;
    d.Center(&x, &y);
    EXPECT_NEAR(x, 300, 1e-6);
    EXPECT_NEAR(y, 100, 1e-6);
    // Panel (10, 30) is canvas (10 * 4, (30 - 25) * 4), which is (40, 20).
    nav.OnMouseMove(nullptr, d.Ev(), 10, 30, 1);
    d.Center(&x, &y);
    EXPECT_NEAR(x, 40, 1e-6);
    EXPECT_NEAR(y, 20, 1e-6);
    EXPECT_TRUE(nav.Dragging());
    nav.OnMouseUp(nullptr, d.Ev(), 0, 0, 1);
    EXPECT_FALSE(nav.Dragging());

    // The twin repeats both moves, not just the last, so that the two views go through the same
    // sequence before their offsets are compared.
    twin.Ev()->OnNaviMouseMove(300, 100);
    twin.Ev()->OnNaviMouseMove(40, 20);
    twin.Ev()->OnNaviMouseUp();
    EXPECT_DOUBLE_EQ(d.View()->Info()->ViewX(), twin.View()->Info()->ViewX());
    EXPECT_DOUBLE_EQ(d.View()->Info()->ViewY(), twin.View()->Info()->ViewY());
    EXPECT_DOUBLE_EQ(d.View()->Info()->Zoom(), 1.0);

    // A hover without a press moves nothing.
    nav.OnMouseMove(nullptr, d.Ev(), 90, 90, 0);
    // The pointer position is still recorded during a hover, though the view stays put.
    EXPECT_EQ(nav.PointerX(), 90);
    EXPECT_DOUBLE_EQ(d.View()->Info()->ViewX(), twin.View()->Info()->ViewX());
}

// Drags that zoom: the button, the keys held and the zoom direction setting decide.
struct NZoomCase {
    // The deltas are in panel pixels from the press, and the zoom is the one expected after
    // starting at 1. Direction setting 0 reads the vertical distance and 1 the horizontal, so -10
    // along that axis gives 1 - 0.10 = 0.9.
    const char* what;
    int button;
    bool controlSpace;
    int zoomDir;
    int dx, dy;
    double zoom;
};

class NavigatorZoom : public ::testing::TestWithParam<NZoomCase> {};

TEST_P(NavigatorZoom, DragZoomsOnePercentPerPixelAboutThePressCentre)
{
    const NZoomCase& k = GetParam();
    NDoc d(400, 200, 400, 200);
    d.m.System()->SetZoomDir(k.zoomDir);
    d.View()->SetViewCenter(120, 80);
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    // The held keys are state shared beyond this test. Clearing them before and after keeps a key
    // from an earlier test out of this drag and these keys out of later ones.
    KeyEventClear();
    // With both keys held, a left drag zooms instead of panning.
    if (k.controlSpace) {
        KeyEventDown(0x01000021);
        KeyEventDown(0x20);
    }
    // The press lands on the current view centre, so a pan would not move it.
    nav.OnMouseDown(nullptr, d.Ev(), 30, 45, k.button);
    nav.OnMouseMove(nullptr, d.Ev(), 30 + k.dx, 45 + k.dy, k.button);
    nav.OnMouseUp(nullptr, d.Ev(), 0, 0, k.button);
    KeyEventClear();
    EXPECT_NEAR(d.View()->Info()->Zoom(), k.zoom, 1e-9) << k.what;
    double x, y;
    d.Center(&x, &y);
    EXPECT_NEAR(x, 120, 1e-6) << k.what;
    EXPECT_NEAR(y, 80, 1e-6) << k.what;
}

INSTANTIATE_TEST_SUITE_P(
    Drags, NavigatorZoom,
    ::testing::Values(NZoomCase{"right 10 up", 2, false, 0, 0, -10, 0.9},
                      NZoomCase{"middle 10 down", 4, false, 0, 0, 10, 1.1},
                      NZoomCase{"left with control and space", 1, true, 0, 0, -20, 0.8},
                      NZoomCase{"horizontal setting, right 10 left", 2, false, 1, -10, 0, 0.9},
                      NZoomCase{"horizontal setting, vertical drag", 2, false, 1, 0, -10, 1.0}));

TEST(Navigator, ZoomDragMatchesTheContextsOwnZoomSteps)
{
    NDoc d(400, 200, 400, 200);
    NDoc twin(400, 200, 400, 200);
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    nav.OnMouseDown(nullptr, d.Ev(), 75, 50, 2);
    nav.OnMouseMove(nullptr, d.Ev(), 75, 40, 2);
    nav.OnMouseMove(nullptr, d.Ev(), 75, 45, 2);
    nav.OnMouseUp(nullptr, d.Ev(), 0, 0, 2);
    // The anchor is (200, 100), the view centre at the time of the press, not canvas (300, 100)
    // under the pointer. The step is the previous y minus the new one: 50 - 40 = 10, then 40 - 45
    // = -5.
    twin.Ev()->OnNaviZoom(200, 100, 0);
    twin.Ev()->OnNaviZoom(200, 100, 10);
    twin.Ev()->OnNaviZoom(200, 100, -5);
    twin.Ev()->OnNaviMouseUp();
    EXPECT_DOUBLE_EQ(d.View()->Info()->Zoom(), twin.View()->Info()->Zoom());
    // The steps multiply, which gives 0.945. Adding up the net movement of 5 pixels would give
    // 0.95.
    EXPECT_NEAR(d.View()->Info()->Zoom(), 0.9 * 1.05, 1e-12);
    EXPECT_DOUBLE_EQ(d.View()->Info()->ViewX(), twin.View()->Info()->ViewX());
    EXPECT_DOUBLE_EQ(d.View()->Info()->ViewY(), twin.View()->Info()->ViewY());
}

TEST(Navigator, WithoutAViewOnlyTheListColourShowsAndPointersMoveNothing)
{
    CVazavNavigator nav;
    nav.Initialize(10);
    nav.OnResize(nullptr, 50, 40, true, 0, false);
    // With no view the top offset of 10 is not taken off, and the image keeps the full 40 rows.
    EXPECT_EQ(nav.Image().Height(), 40);
    nav.UpdateView(nullptr, nullptr);
    EXPECT_EQ(Px(nav.Image(), 0, 0), CVazavUI::ListOutside().argb);
    EXPECT_EQ(Px(nav.Image(), 49, 39), CVazavUI::ListOutside().argb);
    // Starts at -1 so that the zeros below prove that the outputs are written even without a view.
    double ix = -1, iy = -1;
    nav.ClientToImage(nullptr, 10, 10, &ix, &iy);
    EXPECT_EQ(ix, 0);
    EXPECT_EQ(iy, 0);
    // Drag state and pointer position are kept by the navigator itself, so they work with a null
    // event. The position is as passed in, without the offset of 10 removed.
    nav.OnMouseDown(nullptr, nullptr, 5, 6, 1);
    nav.OnMouseMove(nullptr, nullptr, 7, 8, 1);
    EXPECT_TRUE(nav.Dragging());
    EXPECT_EQ(nav.PointerX(), 7);
    EXPECT_EQ(nav.PointerY(), 8);
    nav.OnMouseUp(nullptr, nullptr, 0, 0, 1);
    EXPECT_FALSE(nav.Dragging());
}

TEST(Navigator, BusyDocumentKeepsTheLastPicture)
{
    NDoc d(400, 200, 400, 200);
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    nav.UpdateView(nullptr, d.View());
    const uint32_t before = Px(nav.Image(), 50, 50);
    d.E().SetWorking(true);
    // At zoom 4 a redraw would shrink the frame to about a quarter of the preview's width, so a
    // change here would be visible if the busy document were drawn.
    d.View()->Info()->SetZoom(4.0);
    nav.UpdateView(nullptr, d.View());
    d.E().SetWorking(false);
    EXPECT_EQ(Px(nav.Image(), 50, 50), before);
    // This is the telling check: the corner of the preview is red only with the old, full-size
    // frame.
    EXPECT_EQ(Px(nav.Image(), 0, 25), kRed);
}

TEST(Navigator, PanelAndCanvasPointsMapBothWays)
{
    NDoc d(400, 200, 400, 200);
    CVazavNavigator nav;
    nav.OnResize(d.View(), 100, 100, true, 0, false);
    for (const auto& p : {std::pair<int, int>{0, 25}, {75, 50}, {99, 74}}) {
        double ix, iy, x, y;
        nav.ClientToImage(d.View(), p.first, p.second, &ix, &iy);
        nav.ImageToClient(d.View(), ix, iy, &x, &y);
        // The conversion to int cuts off the fraction, so a round trip that lands even slightly
        // below the starting pixel fails.
        EXPECT_EQ(int(x), p.first);
        EXPECT_EQ(int(y), p.second);
    }
    double ix, iy;
    nav.ClientToImage(d.View(), 75, 50, &ix, &iy);
    EXPECT_DOUBLE_EQ(ix, 300);
    EXPECT_DOUBLE_EQ(iy, 100);
}

TEST(Navigator, TheTouchShellSizesItsNavigatorAtStart)
{
    // The manager and the navigator are declared before the shell that takes their addresses, so
    // they are destroyed after it.
    HeronManager m;
    CVazavNavigator nav;
    HeronMobile mobile(&nav, &m);
    EXPECT_EQ(mobile.Navigator(), &nav);
    EXPECT_EQ(nav.Image().Width(), 128);
    EXPECT_EQ(nav.Image().Height(), 128);
    // 500 x 700 fitted into 128 x 128 stands 128 tall.
    EXPECT_EQ(mobile.Canvas()->Core()->PreviewImage().Height(), 128);
    mobile.OnResizeNavi(64, 32);
    EXPECT_EQ(nav.Image().Width(), 64);
    // The height limits the fit again: 700 rows go into 32, and the width of about 23 leaves space
    // at the sides of the 64.
    EXPECT_EQ(mobile.Canvas()->Core()->PreviewImage().Height(), 32);
}

} // namespace
} // namespace zelk
