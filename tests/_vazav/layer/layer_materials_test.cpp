/*
 * Places images and frames as materials in a layer overlay, has them drawn and reads the geometry
 * and the pixels back. The materials sit in one ordered list, and later entries cover earlier ones
 * in the overlay's picture. The last argument of AddImg and AddFrame decides whether the picture
 * is redrawn at once. A position changed through SetImagePos shows up only after Update, or after
 * UpdateMoving for the level being viewed, so tests that move a material call one of them before
 * reading pixels. Tests built on the fixture start from an empty 200 x 120 overlay, the others
 * size their own.
 */
#include "_vazav/layer/layer.h"

#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zelk;
using zelk::test::Argb;

namespace {

using Data = CVazavLayerOverlayData;
using Prop = CVazavLayerOverlayProp;
using P2 = CVector2<double>;

constexpr double kPi = 3.14159265358979323846;

const TBpp32 kRed = Argb(255, 255, 0, 0);
const TBpp32 kBlue = Argb(255, 0, 0, 255);
const TBpp32 kGreen = Argb(255, 0, 255, 0);

CImage32 Solid(int w, int h, TBpp32 c)
{
    CImage32 img(w, h);
    img.Fill(c);
    return img;
}

// One scale serves both axes; tests that need different factors set them afterwards through
// SetImagePos. The centre, not the top-left corner, is the anchor, and the angle is in radians.
Prop ImageAt(double cx, double cy, double s = 1.0, double angle = 0.0)
{
    Prop p;
    p.SetImg(cx, cy, s, s, angle);
    return p;
}

// A place where nothing was drawn reads as 0 in all four channels, so the tests can check for
// empty spots by alpha or by the whole value.
TBpp32 At(const CImageTile<CImage32>& img, int x, int y) { return img.PixelGetAverage(x, y, 0); }

// The tolerance is needed for rotated corners: the cosine of kPi / 2 is a tiny number and not
// exactly 0, so an exact comparison would fail.
void ExpectPoint(const P2& p, double x, double y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

// Each test gets its own overlay, so no list or picture carries over from one to the next. A
// failed ASSERT in SetUp keeps the test body from running on an overlay without a size.
class Materials : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(overlay.Resize(200, 120)); }
    const CImageTile<CImage32>& img() { return overlay.Img(); }
    CVazavLayerOverlay overlay;
};

// ---------------------------------------------------------------- geometry

TEST(MaterialGeometry, CornersHandlesAndCentres)
{
    CVazavLayerOverlay o;
    // The overlay is far smaller than the positions used below: corners come from the material's
    // own position and are not clipped to the canvas.
    ASSERT_TRUE(o.Resize(10, 10));
    Data* m = o.AddImg(Solid(40, 20, kRed), ImageAt(100, 50), false);
    ASSERT_NE(m, nullptr);
    P2 c[4];
    m->GetCoordinate(c[0], c[1], c[2], c[3]);
    ExpectPoint(c[0], 80, 40, "tl");
    ExpectPoint(c[1], 120, 40, "tr");
    ExpectPoint(c[2], 120, 60, "br");
    ExpectPoint(c[3], 80, 60, "bl");
    // Equal y: the earlier corner.
    ExpectPoint(m->GetBottomCoordinate(), 120, 60, "bottom");
    ExpectPoint(m->GetCenterCoordinate(), 100, 50, "centre");
    // The odd entries are the middles of the sides, clockwise from the top: 1 top, 3 right, 5
    // bottom, 7 left.
    const std::vector<P2> h = m->GetCoordinate8();
    ASSERT_EQ(h.size(), 8u);
    ExpectPoint(h[1], 100, 40, "top middle");
    ExpectPoint(h[3], 120, 50, "right middle");
    ExpectPoint(h[7], 80, 50, "left middle");
    double mx = 1, my = 1;
    // The factors are the distance of the point from the centre divided by half the image size: 40
    // / 20 and 20 / 10 both give 2. Starting both at 1 shows that they are really written.
    m->GetMul(140, 70, mx, my);
    EXPECT_DOUBLE_EQ(mx, 2.0);
    EXPECT_DOUBLE_EQ(my, 2.0);

    // Scale 2 and a quarter turn: the top-left offset (-40, -20) turns to (20, -40).
    m->SetImagePos(100, 50, 2, 2, kPi / 2);
    m->GetCoordinate(c[0], c[1], c[2], c[3]);
    ExpectPoint(c[0], 120, 10, "turned tl");
    // The opposite offset (40, 20) turns to (-20, 40), which lands at (80, 90).
    ExpectPoint(c[2], 80, 90, "turned br");
    EXPECT_FALSE(m->IsNormal());
    // The turned image spans x 80 to 120 and y 10 to 90. Without the turn it would span 60 to 140
    // and 10 to 30 less in height, so both probes would give the opposite answer.
    EXPECT_TRUE(m->IsInside(100, 85));
    EXPECT_FALSE(m->IsInside(135, 50));

    Data* r = o.AddFrame(Prop(), true, false);
    r->SetFrameRectPos(10, 20, 50, 60, 3);
    r->GetCoordinate(c[0], c[1], c[2], c[3]);
    ExpectPoint(c[1], 50, 20, "rect tr");
    ExpectPoint(c[3], 10, 60, "rect bl");
    ExpectPoint(r->GetCoordinate8()[5], 30, 60, "rect bottom middle");
    ExpectPoint(r->GetCenterCoordinate(), 30, 40, "rect centre");

    Data* poly = o.AddFrame(Prop(), false, false);
    // A polygon has no corners or handles to offer: the four outputs come back as zero and the
    // handle list is empty. Its centre is the mean of all five points, (0 + 30 + 30 + 0 - 10) / 5
    // = 10 and (0 + 0 + 60 + 30 + 90) / 5 = 36.
    poly->SetFramePolyPos({P2(0, 0), P2(30, 0), P2(30, 60), P2(0, 30), P2(-10, 90)}, 2);
    poly->GetCoordinate(c[0], c[1], c[2], c[3]);
    ExpectPoint(c[2], 0, 0, "polygon corner");
    EXPECT_TRUE(poly->GetCoordinate8().empty());
    ExpectPoint(poly->GetCenterCoordinate(), 10, 36, "polygon centre");
    // Among the first four points only.
    ExpectPoint(poly->GetBottomCoordinate(), 30, 60, "polygon bottom");
}

TEST(MaterialGeometry, RectTruncatesAndAlignRounds)
{
    Prop p;
    p.SetFrameRect(-2.7, 3.9, 10.2, 8.1, 1);
    const NRECT r = p.Rect();
    EXPECT_EQ(r.x, -2);
    EXPECT_EQ(r.y, 3);
    // The size is the truncated difference, not the difference of the truncated edges: 8.1 - 3.9 =
    // 4.2 gives a height of 4, where 8 - 3 would give 5.
    EXPECT_EQ(r.width, 12);
    EXPECT_EQ(r.height, 4);

    CVazavLayerOverlay o;
    Data* m = o.AddFrame(Prop(), true, false);
    // Drawn from bottom-right to top-left.
    m->SetFrameRectPos(12.5, 8.5, 2.5, -2.5, 1);
    // Align also puts the edges in order, so m_x1 and m_y1 end up as the smaller ones. Halves go
    // away from zero: 2.5 to 3, 12.5 to 13, -2.5 to -3 and 8.5 to 9.
    m->Align();
    EXPECT_EQ(m->Prop().m_x1, 3);
    EXPECT_EQ(m->Prop().m_x2, 13);
    EXPECT_EQ(m->Prop().m_y1, -3);
    EXPECT_EQ(m->Prop().m_y2, 9);
    Data* poly = o.AddFrame(Prop(), false, false);
    poly->SetFramePolyPos({P2(-2.5, 2.5), P2(1.4, -1.6)}, 1);
    poly->Align();
    ExpectPoint(poly->Prop().m_points[0], -3, 3, "half away from zero");
    ExpectPoint(poly->Prop().m_points[1], 1, -2, "nearest");
}

TEST(MaterialGeometry, PixelUnderAPointAndHostileValues)
{
    CVazavLayerOverlay o;
    CImage32 pic(4, 2);
    pic.Fill(kRed);
    // A single blue pixel in the last column and row shows whether a point is mapped to exactly
    // the right place.
    pic.PixelSet(3, 1, kBlue);
    Data* m = o.AddImg(pic, ImageAt(10, 10), false);
    // u = 2 + trunc(dx), v = 1 + trunc(dy).
    EXPECT_EQ(m->GetPixel(11.5, 10.5).argb, kBlue.argb);
    EXPECT_EQ(m->GetPixel(8, 9).argb, kRed.argb);
    // Here u = 2 + 2 = 4, one past the last column, so the answer is transparent.
    EXPECT_EQ(m->GetPixel(12, 10).a, 0);
    // A zero scale has no inverse, so the point cannot be mapped back to an image pixel; a NaN
    // centre gives no usable coordinate either. Both must answer transparent instead of indexing
    // the image.
    m->SetImagePos(10, 10, 0, 0, 0);
    EXPECT_EQ(m->GetPixel(11, 10).a, 0);
    m->SetImagePos(std::numeric_limits<double>::quiet_NaN(), 10, 1, 1, 0);
    EXPECT_EQ(m->GetPixel(11, 10).a, 0);
    // Neither a zero scale nor a missing centre draws or crashes.
    ASSERT_TRUE(o.Resize(20, 20));
    // This pass still has the NaN centre; the next one has a zero scale together with a rotation.
    o.Update();
    m->SetImagePos(10, 10, 0, 0, 1);
    o.Update();
    EXPECT_TRUE(o.Img().ColoredTilePos().empty());
}

// ---------------------------------------------------------------- drawing

// An odd width lands with its left edge at floor(cx) - (w - 1) / 2.
TEST_F(Materials, UnscaledImagePlacement)
{
    // The left edge is 10 - 2 = 8 and the top edge 20 - 1 = 19, so columns 8 to 12 and rows 19 to
    // 21 are red. The loops also cover a margin around them, which catches an image that is
    // shifted or too large.
    overlay.AddImg(Solid(5, 3, kRed), ImageAt(10.7, 20.2), true);
    for (int y = 17; y < 24; ++y)
        for (int x = 5; x < 16; ++x) {
            const bool in = x >= 8 && x < 13 && y >= 19 && y < 22;
            ASSERT_EQ(At(img(), x, y).argb, in ? kRed.argb : 0u) << x << ", " << y;
        }
    // Moved and drawn again: only the new place.
    overlay.Materials().item(0)->SetImagePos(100.0, 50.0, 1, 1, 0);
    overlay.Update();
    EXPECT_EQ(At(img(), 10, 20).a, 0);
    EXPECT_EQ(At(img(), 98, 49).argb, kRed.argb);
    EXPECT_EQ(At(img(), 102, 51).argb, kRed.argb);
    EXPECT_EQ(At(img(), 103, 51).a, 0);
    // Update refreshes the pyramid as well. Pixel (50, 25) of level 1 stands for columns 100 and
    // 101 of rows 50 and 51, all red, so averaging leaves the colour unchanged.
    EXPECT_EQ(At(*overlay.Mipmap().Level(1), 50, 25).argb, kRed.argb);
}

TEST_F(Materials, LaterMaterialsCoverEarlierOnes)
{
    overlay.AddImg(Solid(10, 10, kRed), ImageAt(20, 20), false);
    // The first image was added without drawing; this call redraws the whole list, so both appear.
    overlay.AddImg(Solid(10, 10, Argb(128, 0, 0, 255)), ImageAt(25, 20), true);
    EXPECT_EQ(At(img(), 17, 20).argb, kRed.argb);
    // Half blue over red: source-over onto an opaque pixel.
    const TBpp32 mix = At(img(), 22, 20);
    // An alpha of 128 out of 255 leaves 127 of the red and brings in 128 of the blue. The
    // tolerance of 1 allows for rounding in the blend.
    EXPECT_EQ(mix.a, 255);
    EXPECT_NEAR(mix.r, 127, 1);
    EXPECT_NEAR(mix.b, 128, 1);
    EXPECT_EQ(At(img(), 28, 20).argb, Argb(128, 0, 0, 255).argb);

    // The start value is neither a valid index nor -1, so each result below must have been written
    // by the call. Where materials overlap, the topmost one is reported.
    int index = 7;
    EXPECT_TRUE(overlay.IsInside(22, 20, &index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(overlay.IsInside(17, 20, &index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(overlay.IsInside(60, 60, &index));
    EXPECT_EQ(index, -1);
    // The colour is that of the topmost material itself, not the blend seen in the overlay's
    // picture.
    EXPECT_EQ(overlay.GetPixel(22, 20, &index).argb, Argb(128, 0, 0, 255).argb);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(overlay.GetPixel(60, 60, &index).a, 0);
    EXPECT_EQ(index, -1);
}

// The pyramid level a scaled image is drawn from: the test is strictly greater, so
// 0.5 already takes level 1 and 0.5001 the image itself. The levels are marked with
// their own colours to tell them apart.
TEST_F(Materials, ScaledImagesDrawFromThePyramid)
{
    struct Case {
        double scale;
        TBpp32 want;
    };
    // 0.5 and 0.25 sit exactly on the limits and take the smaller level; 0.3 lies between them and
    // is still drawn from level 1.
    const Case cases[] = {{1.5, kRed}, {0.5001, kRed}, {0.5, kGreen}, {0.3, kGreen}, {0.25, kBlue}, {0.2, kBlue}};
    for (const Case& c : cases) {
        overlay.Clear();
        // Added without drawing, because the levels must be marked first. The marks also show that
        // Update reads the image's own pyramid as it stands: rebuilding it from the red image
        // would wipe them out.
        Data* m = overlay.AddImg(Solid(64, 64, kRed), ImageAt(100, 60, c.scale), false);
        m->Mipmap().Level(1)->Fill(kGreen);
        m->Mipmap().Level(2)->Fill(kBlue);
        overlay.Update();
        EXPECT_EQ(At(img(), 100, 60).argb, c.want.argb) << c.scale;
        // The drawn square is 64 * scale wide around the centre.
        const int half = int(32 * c.scale);
        EXPECT_EQ(At(img(), 100 - half + 2, 60).argb, c.want.argb) << c.scale;
        EXPECT_EQ(At(img(), 100 - half - 2, 60).a, 0) << c.scale;
    }
}

TEST_F(Materials, RotatedImage)
{
    // The turned image spans x 45 to 55 and y 40 to 60. The probes at y 42 and 58 would be empty
    // without the turn, and those at x 42 and 57 would be red.
    overlay.AddImg(Solid(20, 10, kRed), ImageAt(50, 50, 1.0, kPi / 2), true);
    // A quarter turn: 10 wide and 20 high.
    EXPECT_EQ(At(img(), 50, 42).argb, kRed.argb);
    EXPECT_EQ(At(img(), 50, 58).argb, kRed.argb);
    EXPECT_EQ(At(img(), 47, 50).argb, kRed.argb);
    EXPECT_EQ(At(img(), 42, 50).a, 0);
    EXPECT_EQ(At(img(), 57, 50).a, 0);
    EXPECT_EQ(At(img(), 50, 38).a, 0);
}

TEST_F(Materials, FrameBorders)
{
    Prop p;
    // The right and bottom edges are exclusive: the frame covers columns 10 to 29 and rows 10 to
    // 19.
    p.SetFrameRect(10, 10, 30, 20, 2);
    p.m_color = kBlue;
    overlay.AddFrame(p, true, false);
    Prop tri;
    // No colour is set here, so the black expected further down is the default of a fresh
    // property.
    tri.SetFramePoly({P2(100, 10), P2(160, 10), P2(130, 70)}, 3);
    overlay.AddFrame(tri, false, true);
    EXPECT_TRUE(overlay.ExistsFrame());

    // The band lies inside the rectangle, two pixels wide.
    for (int x : {10, 11, 28, 29}) EXPECT_EQ(At(img(), x, 15).argb, kBlue.argb) << x;
    for (int y : {10, 11, 18, 19}) EXPECT_EQ(At(img(), 20, y).argb, kBlue.argb) << y;
    for (int x : {9, 12, 20, 27, 30}) EXPECT_EQ(At(img(), x, 15).a, 0) << x;
    EXPECT_EQ(At(img(), 20, 20).a, 0);
    // The triangle: black along its top edge, clear in the middle and outside.
    EXPECT_EQ(At(img(), 130, 11).argb, 0xFF000000u);
    EXPECT_EQ(At(img(), 130, 30).a, 0);
    EXPECT_EQ(At(img(), 130, 8).a, 0);
}

// While dragging only the level the view shows is redrawn, images only, and the
// next level is refreshed from it.
TEST_F(Materials, MovingRedrawsOneLevel)
{
    Prop p;
    // The frame is there to be left out: (1, 20) lies in its four pixel wide left band and would
    // be coloured if frames were drawn while moving.
    p.SetFrameRect(0, 0, 50, 50, 4);
    overlay.AddFrame(p, true, false);
    // Drawing now fills the picture and its pyramid with the old place, which is what the stale
    // level is later recognised by. The old centre (60, 60) is (15, 15) on level 2; the new one,
    // (120, 60), is (60, 30) on level 1 and (30, 15) on level 2.
    Data* m = overlay.AddImg(Solid(20, 20, kRed), ImageAt(60, 60), true);
    m->SetImagePos(120, 60, 1, 1, 0);

    overlay.UpdateMoving(1.0);
    EXPECT_EQ(At(img(), 120, 60).argb, kRed.argb);
    EXPECT_EQ(At(img(), 60, 60).a, 0);
    EXPECT_EQ(At(img(), 1, 20).a, 0); // no frames while dragging
    EXPECT_EQ(At(*overlay.Mipmap().Level(1), 60, 30).argb, kRed.argb);
    // Level 2 was not refreshed: the image is still at its old place there.
    EXPECT_EQ(At(*overlay.Mipmap().Level(2), 15, 15).argb, kRed.argb);
    EXPECT_EQ(At(*overlay.Mipmap().Level(2), 30, 15).a, 0);

    // Zoomed out to 0.3: level 1 is drawn, level 2 follows it.
    overlay.UpdateMoving(0.3);
    EXPECT_EQ(At(*overlay.Mipmap().Level(1), 60, 30).argb, kRed.argb);
    EXPECT_EQ(At(*overlay.Mipmap().Level(2), 30, 15).argb, kRed.argb);
    EXPECT_EQ(At(*overlay.Mipmap().Level(2), 15, 15).a, 0);
}

// ---------------------------------------------------------------- the list

TEST_F(Materials, AddingOrderSelectionAndLimit)
{
    Prop p;
    Data* a = overlay.AddFrame(p, true, false);
    Data* b = overlay.AddFrame(p, true, false);
    // An index of 0 puts the frame in front and pushes the others back; 99 is past the end and is
    // held there, so the frame is appended.
    Data* c = overlay.AddFrame(0, p, false, false);
    Data* d = overlay.AddFrame(99, p, false, false);
    const CVazavLayerOverlay::TMaterialList& list = overlay.Materials();
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0), c);
    EXPECT_EQ(list.item(1), a);
    EXPECT_EQ(list.item(2), b);
    EXPECT_EQ(list.item(3), d);
    EXPECT_EQ(list.current(), 3);
    EXPECT_EQ(list.select_list(), std::vector<int>{3});
    // The new material becomes the current one and replaces the selection instead of joining it.
    overlay.AddFrame(1, p, true, false);
    EXPECT_EQ(list.current(), 1);
    EXPECT_EQ(list.select_list(), std::vector<int>{1});

    while (overlay.Materials().count() < 1023) ASSERT_NE(overlay.AddFrame(p, true, false), nullptr);
    // With 1023 entries one more still fits. At 1024 both kinds of add return null and leave the
    // list as it is.
    EXPECT_TRUE(overlay.CanAddMaterial());
    ASSERT_NE(overlay.AddFrame(p, true, false), nullptr);
    EXPECT_FALSE(overlay.CanAddMaterial());
    EXPECT_EQ(overlay.AddFrame(p, true, false), nullptr);
    EXPECT_EQ(overlay.AddImg(Solid(2, 2, kRed), ImageAt(1, 1), false), nullptr);
    EXPECT_EQ(overlay.Materials().count(), 1024);
}

TEST_F(Materials, ResetQueriesAndSize)
{
    EXPECT_FALSE(overlay.CanResetMul());
    EXPECT_FALSE(overlay.CanDeleteMaterial());
    Data* m = overlay.AddImg(Solid(130, 10, kRed), ImageAt(10, 10), false);
    EXPECT_TRUE(overlay.CanDeleteMaterial());
    EXPECT_FALSE(overlay.CanResetMul());
    EXPECT_FALSE(overlay.CanResetRot());
    // One axis away from 1 is enough for the scale to count as changed.
    m->SetImagePos(10, 10, 1, 2, 0);
    EXPECT_TRUE(overlay.CanResetMul());
    m->SetImagePos(10, 10, 1, 1, 0.1);
    EXPECT_TRUE(overlay.CanResetRot());
    // Two image tiles; the pyramid's tiles counted as they are allocated.
    for (int n = 1; n <= 10; ++n) m->Mipmap().Level(n)->Clear();
    // An image 130 wide needs two tiles of 128 x 128 pixels at four bytes each, although the
    // second one holds only two columns.
    EXPECT_EQ(m->Size(), 2 * 65536);
    ASSERT_NE(m->Mipmap().Level(3)->TileAlloc(0, 0), nullptr);
    EXPECT_EQ(m->Size(), 3 * 65536);
    EXPECT_EQ(overlay.Size(), m->Size());
    // A frame has no image and so adds nothing to the size.
    EXPECT_EQ(overlay.AddFrame(Prop(), true, false)->Size(), 0);
}

TEST_F(Materials, ClearCopyTrimAndResolution)
{
    Prop r;
    r.SetFrameRect(5, 5, 25, 25, 2);
    overlay.AddFrame(r, true, false);
    overlay.AddImg(Solid(10, 6, kRed), ImageAt(60, 40), true);

    CVazavLayerOverlay copy;
    // Copy takes the drawn picture along with the list: no Update is needed before the pixels are
    // compared.
    ASSERT_TRUE(copy.Copy(overlay));
    ASSERT_EQ(copy.Materials().count(), 2);
    EXPECT_EQ(copy.Img().Width(), 200);
    for (int y = 0; y < 120; y += 3)
        for (int x = 0; x < 200; x += 3) ASSERT_EQ(At(copy.Img(), x, y).argb, At(img(), x, y).argb);
    // The image is duplicated, not shared, so a change to one overlay's material does not reach
    // the other.
    EXPECT_NE(&copy.Materials().item(1)->Img(), &overlay.Materials().item(1)->Img());

    // The first two arguments shift the contents, the last two are the new size. The image centre
    // goes from (60, 40) to (50, 35) and the right edge of the frame from 25 to 15, and the
    // picture is redrawn to match.
    ASSERT_TRUE(copy.Trim(-10, -5, 100, 60));
    EXPECT_EQ(copy.Img().Width(), 100);
    EXPECT_DOUBLE_EQ(copy.Materials().item(1)->Prop().m_cx, 50);
    EXPECT_DOUBLE_EQ(copy.Materials().item(0)->Prop().m_x2, 15);
    EXPECT_EQ(At(copy.Img(), 50, 35).argb, kRed.argb);
    EXPECT_EQ(At(copy.Img(), 60, 40).a, 0);

    // Canvas, positions and scales are multiplied alike: 100 * 1.5 = 150, 60 * 0.5 = 30, and the
    // centre (50, 35) goes to (75, 17.5).
    ASSERT_TRUE(copy.Resolution(1.5, 0.5));
    EXPECT_EQ(copy.Img().Width(), 150);
    EXPECT_EQ(copy.Img().Height(), 30);
    const Prop& q = copy.Materials().item(1)->Prop();
    EXPECT_DOUBLE_EQ(q.m_cx, 75);
    EXPECT_DOUBLE_EQ(q.m_cy, 17.5);
    EXPECT_DOUBLE_EQ(q.m_sx, 1.5);
    EXPECT_DOUBLE_EQ(q.m_sy, 0.5);
    EXPECT_EQ(At(copy.Img(), 75, 17).argb, kRed.argb);
    // A factor of a document beyond any canvas is held at the limits.
    ASSERT_TRUE(copy.Resolution(1e12, 0.0));
    EXPECT_EQ(copy.Img().Width(), IMAGE_TILE_MAX_SIDE);
    EXPECT_EQ(copy.Img().Height(), 1);

    // Clearing has to empty the list, the picture and the pyramid levels together; otherwise a
    // zoomed-out view would still show the old materials.
    overlay.Clear();
    EXPECT_FALSE(overlay.Exists());
    EXPECT_TRUE(img().ColoredTilePos().empty());
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(overlay.Mipmap().Level(n)->ColoredTilePos().empty()) << n;
}

TEST_F(Materials, GreyForEightBitLayers)
{
    CImageTile<CImage32> tiled;
    ASSERT_TRUE(tiled.Resize(300, 4));
    CImage32* tile = tiled.TileAlloc(1, 0);
    ASSERT_NE(tile, nullptr);
    // These are coordinates inside the second tile, so in the image the pixel is at x = 128 + 5 =
    // 133.
    tile->PixelSetNC(5, 1, Argb(255, 200, 40, 90));
    Data* m = overlay.AddImg(tiled, ImageAt(150, 60), false);
    ASSERT_NE(m, nullptr);
    Prop frame;
    // A frame has no image to convert, and the conversion must get past it.
    overlay.AddFrame(frame, true, false);
    ASSERT_EQ(m->Img().Tile(0, 0), nullptr);
    overlay.Convert8bpp();
    // The conversion allocates the tiles that were missing too, yet their pixels stay transparent,
    // as the read at (10, 1) shows.
    for (int col = 0; col < 3; ++col) EXPECT_NE(m->Img().Tile(col, 0), nullptr) << col;
    const TBpp32 p = At(m->Img(), 133, 1);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    // A grey mixed from the three channels lies between the smallest and the largest of them, 40
    // and 200.
    EXPECT_GT(p.r, 40);
    EXPECT_LT(p.r, 200);
    EXPECT_EQ(At(m->Img(), 10, 1).a, 0);
    // The pyramid follows the grey image.
    const TBpp32 q = At(*m->Mipmap().Level(1), 66, 0);
    EXPECT_EQ(q.r, q.g);
}

// A layer's overlay is sized with the layer and copied with it.
TEST(MaterialsOnLayers, SizedAndCopiedWithTheLayer)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 90, 70, nullptr));
    EXPECT_EQ(layer.Overlay().Img().Width(), 90);
    EXPECT_EQ(layer.Overlay().Img().Height(), 70);
    // Drawn before copying, so the copied layer must bring over the overlay's picture as well as
    // its list.
    layer.Overlay().AddImg(Solid(4, 4, kRed), ImageAt(20, 20), true);
    CVazavLayer copy;
    ASSERT_TRUE(copy.Copy(&layer, nullptr));
    ASSERT_EQ(copy.Overlay().Materials().count(), 1);
    EXPECT_EQ(At(copy.Overlay().Img(), 19, 19).argb, kRed.argb);
}

} // namespace
