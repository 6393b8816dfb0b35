// Drawing vector objects into tiled images: where each kind lands, which path an
// axis-aligned rectangle takes, anti-aliasing by layer mode, opacity, the frame-gap
// display, image pyramid levels and the hide flags, against hand-worked pixels on
// a 300 x 200 canvas at 350 dpi.
#include "_vazav/document/document_core.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/layer/vector_render.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vector_render_test {

using namespace zelk;

namespace {

constexpr uint32_t RED = 0xFFFF0000u, BLUE = 0xFF0000FFu, GREEN = 0xFF00FF00u;
const double Pi = std::acos(-1.0);

using TPoints = CVazavVector::TPoints;

uint32_t At(const CImageTile<CImage32>& img, int x, int y) { return img.PixelGetAverage(x, y, 0).argb; }
// The alpha is the top byte of the 32-bit ARGB value.
int Alpha(const CImageTile<CImage32>& img, int x, int y) { return int(At(img, x, y) >> 24); }

// The bounding box of the pixels that are not fully transparent; width 0 for none.
NRECT Painted(const CImageTile<CImage32>& img)
{
    // The minima start past the far edges and the maxima at -1, so the first painted pixel sets
    // all four, and x1 still at -1 at the end means that nothing was painted.
    int x0 = img.Width(), y0 = img.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (Alpha(img, x, y) > 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // Both ends are painted pixels, hence the + 1: columns 20 to 119 give a width of 100.
    return x1 < 0 ? NRECT(0, 0, 0, 0) : NRECT(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Comparing text lets a failing check print whole rectangles and points. For points, to_string
// keeps six decimals, so differences smaller than that do not count.
std::string Str(const NRECT& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}
std::string Str(const CVector2<double>& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Gives each test its own document and a target of the same size. The tests count painted pixels
// by alpha, so they rely on a newly sized target being transparent.
class VectorRender : public ::testing::Test {
protected:
    VectorRender() : core(nullptr, nullptr, nullptr, nullptr)
    {
        core.Resize(300, 200);
        core.SetDpi(350);
        EXPECT_TRUE(target.Resize(300, 200));
    }

    std::unique_ptr<CVazavVector> Make()
    {
        auto v = std::make_unique<CVazavVector>();
        // The object keeps a plain pointer to the fixture's core, so an object from here must not
        // outlive the test that made it.
        v->SetCore(&core);
        v->Prop().m_color = MakeBpp32(RED);
        return v;
    }

    // The target is not cleared first, so drawings add up. Tests that draw twice either use
    // separate places or call Clear in between.
    void Draw(CVazavVector& v, const CRenderVectorInfo* s = nullptr, int shift = 0)
    {
        EXPECT_TRUE(v.RenderObject(&target, s, shift));
    }

    CVazavCore core;
    CImageTile<CImage32> target;
};

// ---- every kind where its geometry says ----

struct KindCase {
    // The name becomes part of the test's name, so it has to be unique in its table and made of
    // letters, digits and underscores.
    const char* name;
    std::function<void(CVazavVector&)> make;
    NRECT box;
    // How far each edge of the painted box may lie from box (rasterised curves).
    int slack;
    // Pixels that must have some alpha, and pixels that must have none.
    std::vector<std::pair<int, int>> inside, outside;
};

// The corners of the rectangle that SetRect(20, 30, 100, 50) describes, so the polygonal frame can
// be held to the same box as the frame rectangle.
const TPoints PANEL = {{20, 30}, {120, 30}, {120, 80}, {20, 80}};
// The right angle is at (20, 20) and the long side runs along x + y = 140, so (60, 30) lies inside
// and (80, 80) outside.
const TPoints TRIANGLE = {{20, 20}, {120, 20}, {20, 120}};

// A line is centred on its points: width 10 at y = 100 covers rows 95 to 104. The band of a frame
// lies inside its outline instead: width 4 from x = 20 paints columns 20 to 23 and leaves 24
// clear.
const KindCase KIND_CASES[] = {
    {"Rectangle", [](CVazavVector& v) { v.SetRect(20, 30, 100, 50); }, NRECT(20, 30, 100, 50), 0,
     {{20, 30}, {119, 79}, {70, 55}}, {{19, 30}, {120, 79}, {70, 80}, {70, 29}}},
    {"Ellipse", [](CVazavVector& v) { v.SetEllipse(20, 30, 100, 50); }, NRECT(20, 30, 100, 50), 1,
     {{70, 55}, {70, 31}, {21, 55}, {118, 55}}, {{22, 32}, {118, 78}, {23, 77}}},
    {"Line", [](CVazavVector& v) { v.SetLine({{20, 100}, {200, 100}}, false, 1.0, 10); },
     NRECT(20, 95, 180, 10), 1, {{21, 96}, {198, 103}, {100, 100}}, {{100, 93}, {100, 106}, {205, 100}}},
    {"FrameRectangle", [](CVazavVector& v) { v.SetFrameRect(20, 30, 100, 50, 4); },
     NRECT(20, 30, 100, 50), 0, {{20, 55}, {23, 55}, {116, 55}, {119, 55}, {70, 30}, {70, 79}},
     {{24, 55}, {115, 55}, {70, 34}, {70, 75}, {19, 55}, {120, 55}}},
    {"PolygonalFrame", [](CVazavVector& v) { v.SetFrame(PANEL, 4); }, NRECT(20, 30, 100, 50), 0,
     {{20, 55}, {23, 55}, {116, 55}, {70, 30}, {70, 79}}, {{24, 55}, {115, 55}, {70, 34}, {70, 75}}},
    {"Polygon", [](CVazavVector& v) { v.SetPolygon(TRIANGLE, false, 1.0); }, NRECT(20, 20, 100, 100), 1,
     {{21, 21}, {60, 30}, {30, 60}}, {{110, 110}, {80, 80}}},
    {"Scene3D",
     [](CVazavVector& v) {
         v.Set3D(L"scene");
         // Set3D sets the rectangle to 640 x 480, so the smaller one has to be assigned after it.
         // Update3D is not called, so drawing must provide the scene's picture by itself.
         v.Rect() = NRECT(40, 50, 60, 30);
     },
     NRECT(40, 50, 60, 30), 0, {{40, 50}, {99, 79}}, {{39, 50}, {100, 79}}},
};

// Joins the canvas fixture with the parameter interface, so TEST_P bodies can use Make, Draw and
// target directly.
class VectorRenderKinds : public VectorRender, public ::testing::WithParamInterface<KindCase> {};

TEST_P(VectorRenderKinds, LandsWhereItsGeometrySays)
{
    const KindCase& k = GetParam();
    auto v = Make();
    k.make(*v);
    Draw(*v);
    const NRECT r = Painted(target);
    EXPECT_NEAR(r.x, k.box.x, k.slack);
    EXPECT_NEAR(r.y, k.box.y, k.slack);
    // The right and bottom edges are compared rather than width and height, so the slack applies
    // to each edge on its own and does not add up over two.
    EXPECT_NEAR(r.x + r.width, k.box.x + k.box.width, k.slack);
    EXPECT_NEAR(r.y + r.height, k.box.y + k.box.height, k.slack);
    for (auto [x, y] : k.inside) EXPECT_GT(Alpha(target, x, y), 0) << x << "," << y;
    for (auto [x, y] : k.outside) EXPECT_EQ(Alpha(target, x, y), 0) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Kinds, VectorRenderKinds, ::testing::ValuesIn(KIND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Drawing a stroke still reports success, as Draw checks, but paints nothing and leaves both the
// outline and the frames of the cache empty.
TEST_F(VectorRender, StrokesAndTemplatesBuildNoOutline)
{
    auto stroke = Make();
    stroke->SetStroke({{10, 10, 1}, {100, 100, 1}}, 8, 0.0, false);
    Draw(*stroke);
    EXPECT_EQ(Painted(target).width, 0);
    EXPECT_TRUE(stroke->VectorCache().Outline().empty());
    EXPECT_TRUE(stroke->VectorCache().Frames().empty());
}

TEST_F(VectorRender, HandlesFollowTheKindAndTheMove)
{
    CRenderVectorInfo s;
    s.moveX = 5;
    s.moveY = -2;
    s.scaleX = s.scaleY = 3;
    auto rect = Make();
    rect->SetRect(20, 30, 100, 50);
    CVazavVectorCache cache;
    rect->GetVectorCache(cache, &s);
    // Eight rectangle vertices and the first again, in canvas pixels plus the move.
    ASSERT_EQ(cache.Handles().size(), 9u);
    // The handles take the move but not the scale: (20 + 5, 30 - 2) is (25, 28), and the opposite
    // corner (120, 80) becomes (125, 78).
    EXPECT_EQ(Str(cache.Handles()[0]), Str(CVector2<double>(25, 28)));
    EXPECT_EQ(Str(cache.Handles()[4]), Str(CVector2<double>(125, 78)));
    EXPECT_EQ(Str(cache.Handles()[8]), Str(cache.Handles()[0]));
    // The outline is in target pixels: (20 + 5) x 3.
    ASSERT_EQ(cache.Outline().size(), 4u);
    EXPECT_DOUBLE_EQ(cache.Outline()[0].x, 75);
    EXPECT_DOUBLE_EQ(cache.Outline()[0].y, 84);

    // The anchors of the object's own cache: its handles, then the midpoints.
    EXPECT_TRUE(rect->Anchor2().empty());
    // GetVectorCache above filled only the local cache. Anchor2 reads the object's own one, which
    // stays empty until the object is drawn.
    Draw(*rect, &s);
    const TPoints anchors = rect->Anchor2();
    // Nine handles and nine midpoints. Entry 9 is the first midpoint, halfway between (25, 28) and
    // the middle of the top edge at (75, 28).
    ASSERT_EQ(anchors.size(), 18u);
    EXPECT_EQ(Str(anchors[9]), Str(CVector2<double>(50, 28)));

    auto line = Make();
    line->SetLine(TRIANGLE, false, 1.0, 2);
    line->GetVectorCache(cache, &s);
    // A line stays open and has one handle for each point, while the polygon below repeats its
    // first point and so has four for three corners. The same cache is used throughout, so each
    // call must replace the old handles.
    EXPECT_EQ(cache.Handles().size(), 3u);
    auto poly = Make();
    poly->SetPolygon(TRIANGLE, false, 1.0);
    poly->GetVectorCache(cache, &s);
    ASSERT_EQ(cache.Handles().size(), 4u);
    EXPECT_EQ(Str(cache.Handles()[3]), Str(CVector2<double>(25, 18)));
    auto frame = Make();
    frame->SetFrame(PANEL, 2);
    frame->GetVectorCache(cache, &s);
    // The band of a polygonal frame takes two entries here, and the four corners plus the repeated
    // first one make five handles.
    EXPECT_EQ(cache.Frames().size(), 2u);
    EXPECT_EQ(cache.Handles().size(), 5u);
}

// ---- geometry edits move the drawing exactly ----

struct EditCase {
    const char* name;
    std::function<void(CVazavVector&)> make, edit;
    NRECT box;
    std::vector<std::pair<int, int>> inside, outside;
};

// Resample scales the size and keeps the position: 100 x 50 by 2.0 and 0.5 gives 200 x 25, still
// at (20, 30). The half turn takes (x, y) to (140 - x, 140 - y), so the triangle keeps its box and
// only the probes inside it tell that it was turned.
const EditCase EDIT_CASES[] = {
    {"MovedRectangle", [](CVazavVector& v) { v.SetRect(20, 30, 100, 50); },
     [](CVazavVector& v) { v.MoveOffset(15, -10); }, NRECT(35, 20, 100, 50), {}, {}},
    {"ResampledRectangle", [](CVazavVector& v) { v.SetRect(20, 30, 100, 50); },
     [](CVazavVector& v) { v.Resample(2.0, 0.5, true); }, NRECT(20, 30, 200, 25), {}, {}},
    {"ResampledFrame", [](CVazavVector& v) { v.SetFrameRect(20, 30, 100, 50, 4); },
     [](CVazavVector& v) { v.Resample(0.5, 2.0, true); }, NRECT(20, 30, 50, 100), {}, {}},
    // Half a turn about (70, 70) takes the right angle from (20, 20) to (120, 120).
    {"TurnedTriangle", [](CVazavVector& v) { v.SetPolygon(TRIANGLE, false, 1.0); },
     [](CVazavVector& v) { v.AddRoting(Pi, 70, 70); }, NRECT(20, 20, 100, 100), {{110, 90}, {118, 118}},
     {{25, 90}, {21, 21}}},
    {"MovedLine", [](CVazavVector& v) { v.SetLine({{20, 100}, {200, 100}}, false, 1.0, 10); },
     [](CVazavVector& v) { v.MoveOffset(-10, 40); }, NRECT(10, 135, 180, 10), {}, {}},
};

class VectorRenderEdits : public VectorRender, public ::testing::WithParamInterface<EditCase> {};

TEST_P(VectorRenderEdits, DrawsTheEditedGeometry)
{
    const EditCase& k = GetParam();
    auto v = Make();
    k.make(*v);
    // The edit follows make, so it works on finished geometry, and the object is drawn once only
    // after both.
    k.edit(*v);
    Draw(*v);
    const NRECT r = Painted(target);
    EXPECT_NEAR(r.x, k.box.x, 1);
    EXPECT_NEAR(r.y, k.box.y, 1);
    EXPECT_NEAR(r.width, k.box.width, 1);
    EXPECT_NEAR(r.height, k.box.height, 1);
    for (auto [x, y] : k.inside) EXPECT_GT(Alpha(target, x, y), 0) << x << "," << y;
    for (auto [x, y] : k.outside) EXPECT_EQ(Alpha(target, x, y), 0) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Edits, VectorRenderEdits, ::testing::ValuesIn(EDIT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- rectangles: direct fill or rasteriser, anti-aliasing by layer mode ----

struct AACase {
    const char* name;
    double rotation;
    bool round;
    bool objectAA;
    TLayerAA mode;
    // Alpha of the pixel under the left edge at x = 20.75: 255 whole pixels (direct
    // fill), 0 hard rasterised edge, -1 partly covered.
    int edgeAlpha;
};

// The upright rectangle is filled in whole pixels even with anti-aliasing on. A turn of 1e-9 moves
// no edge visibly but sends the rectangle through the rasteriser. There LayerAAOn and LayerAAOff
// override the object's own setting, and LayerAAEach follows it.
const AACase AA_CASES[] = {
    {"UprightFillsWholePixels", 0.0, false, true, LayerAAOn, 255},
    {"TinyTurnAntiAliased", 1e-9, false, true, LayerAAEach, -1},
    {"TinyTurnLayerOff", 1e-9, false, true, LayerAAOff, 0},
    {"TinyTurnLayerOnOverridesObject", 1e-9, false, false, LayerAAOn, -1},
    {"TinyTurnObjectOff", 1e-9, false, false, LayerAAEach, 0},
};

class VectorRenderAA : public VectorRender, public ::testing::WithParamInterface<AACase> {};

TEST_P(VectorRenderAA, EdgePixelShowsThePathTaken)
{
    const AACase& k = GetParam();
    auto v = Make();
    v->SetRect(20, 30, 100, 50);
    v->SetRotation(k.rotation);
    v->Prop().m_aa = k.objectAA;
    CRenderVectorInfo s;
    // With the left edge at 20.75, a quarter of pixel 20 is covered. Its centre at 20.5 lies
    // outside, so a hard edge leaves it empty and a smooth one gives it partial alpha.
    s.originX = 0.75;
    s.aa = k.mode;
    Draw(*v, &s);
    const int a = Alpha(target, 20, 55);
    if (k.edgeAlpha < 0) {
        EXPECT_GT(a, 0);
        EXPECT_LT(a, 255);
    } else {
        EXPECT_EQ(a, k.edgeAlpha);
    }
    // A pixel well inside is solid in all the cases, so the differences above belong to the edge
    // alone.
    EXPECT_EQ(Alpha(target, 60, 55), 255);
}

INSTANTIATE_TEST_SUITE_P(Modes, VectorRenderAA, ::testing::ValuesIn(AA_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VectorRender, FullOpacityReplacesAndLessBlends)
{
    target.Fill(MakeBpp32(BLUE));
    auto v = Make();
    v->SetRect(10, 10, 20, 20);
    Draw(*v);
    EXPECT_EQ(At(target, 15, 15), RED);
    // Moves the rectangle to columns 60 to 79, away from the first drawing, so that it blends with
    // the blue fill.
    v->MoveOffset(50, 0);
    // One step below full opacity leaves about 1/255 of the blue: red near 254 and blue near 1.
    // The ranges below allow for rounding.
    v->Prop().m_opacity = 254;
    Draw(*v);
    const TBpp32 p = target.PixelGetAverage(65, 15, 0);
    EXPECT_EQ(p.a, 255);
    EXPECT_GE(p.r, 253);
    EXPECT_GE(p.b, 1);
    EXPECT_LE(p.b, 2);
    EXPECT_EQ(At(target, 5, 5), BLUE);
}

// A width of 0 still gives a visible frame: column 20 and row 30 are painted, and their inner
// neighbours are not.
TEST_F(VectorRender, FrameOfLineWidthZeroIsOnePixelWide)
{
    auto v = Make();
    v->SetFrameRect(20, 30, 100, 50, 0);
    Draw(*v);
    EXPECT_EQ(Alpha(target, 20, 55), 255);
    EXPECT_EQ(Alpha(target, 21, 55), 0);
    EXPECT_EQ(Alpha(target, 70, 30), 255);
    EXPECT_EQ(Alpha(target, 70, 31), 0);
}

TEST_F(VectorRender, ShiftMovesTheDrawingIntoAStrip)
{
    CImageTile<CImage32> strip;
    ASSERT_TRUE(strip.Resize(300, 128));
    auto rect = Make();
    rect->Prop().m_aa = false;
    rect->SetRect(20, 150, 100, 40);
    // RenderObject is called directly because Draw paints into the fixture's target. The shift is
    // added to y, so rows 150 to 189 land on rows 22 to 61 of the strip.
    rect->RenderObject(&strip, nullptr, -128);
    EXPECT_EQ(Alpha(strip, 20, 22), 255);
    EXPECT_EQ(Alpha(strip, 20, 21), 0);
    EXPECT_EQ(Alpha(strip, 119, 61), 255);
    EXPECT_EQ(Alpha(strip, 119, 62), 0);
    // The rasterised path takes the shift as well.
    strip.Clear();
    auto tri = Make();
    tri->SetPolygon({{20, 150}, {120, 150}, {20, 250}}, false, 1.0);
    tri->RenderObject(&strip, nullptr, -128);
    EXPECT_GT(Alpha(strip, 22, 23), 0);
    EXPECT_EQ(Alpha(strip, 22, 21), 0);
    // Row 100 of the strip is row 228 of the canvas. The long side runs along x + y = 270, and 110
    // + 228 is 338, so the probe lies beyond it.
    EXPECT_EQ(Alpha(strip, 110, 100), 0);
}

TEST_F(VectorRender, ValuesFromADocumentDrawSafely)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // A rate that is not a number, or is far out of range, must still let both the polygon and the
    // rectangle finish drawing with success; the resulting shape is not checked.
    for (double rate : {NaN, 1e300, -1e300}) {
        auto poly = Make();
        poly->SetPolygon(TRIANGLE, true, rate);
        Draw(*poly);
        auto rect = Make();
        rect->SetRect(20, 30, 100, 50);
        rect->Prop().m_round = true;
        rect->Prop().m_roundRate = rate;
        Draw(*rect);
    }
    auto turned = Make();
    turned->SetRect(20, 30, 100, 50);
    turned->SetRotation(NaN);
    Draw(*turned);
    // An image whose resolution a document gave as 0 is drawn at the bounded one.
    auto image = Make();
    CImage32 img(8, 8);
    img.Fill(MakeBpp32(GREEN));
    ASSERT_TRUE(image->SetImg32(img, VectorImage));
    image->Prop().m_imageDpi = 0;
    image->Prop().m_zoomX = image->Prop().m_zoomY = NaN;
    // Bound has to come after the assignments above, since it can only limit the values the fields
    // hold when it runs.
    image->Bound();
    // The shapes drawn earlier in this test would make Painted non-empty by themselves, so the
    // target is emptied before the image is drawn.
    target.Clear();
    Draw(*image);
    EXPECT_GT(Painted(target).width, 0);
}

// ---- IsRect ----

struct IsRectCase {
    // The last four values are compared only where the result is true; in the other rows they are
    // placeholders.
    const char* name;
    TPoints points;
    bool result;
    double x, y, w, h;
};

// Four points count as a rectangle in either direction and from another starting corner, and the
// reported position is the top left with positive sizes. A closed ring of five points is refused,
// as is one corner that is off by 2.
const IsRectCase ISRECT_CASES[] = {
    {"DownTheLeftEdge", {{10, 10}, {10, 50}, {30, 50}, {30, 10}}, true, 10, 10, 20, 40},
    {"AlongTheTop", {{10, 10}, {30, 10}, {30, 50}, {10, 50}}, true, 10, 10, 20, 40},
    {"NegativeSizesTurnPositive", {{30, 50}, {10, 50}, {10, 10}, {30, 10}}, true, 10, 10, 20, 40},
    {"FivePoints", {{10, 10}, {30, 10}, {30, 50}, {10, 50}, {10, 10}}, false, 0, 0, 0, 0},
    {"Skewed", {{10, 10}, {30, 12}, {30, 50}, {10, 50}}, false, 0, 0, 0, 0},
    {"Three", {{10, 10}, {30, 10}, {30, 50}}, false, 0, 0, 0, 0},
};

class VectorIsRect : public ::testing::TestWithParam<IsRectCase> {};

TEST_P(VectorIsRect, RecognisesAxisAlignedRectangles)
{
    const IsRectCase& k = GetParam();
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(IsRect(k.points, &x, &y, &w, &h), k.result);
    // For a refused shape the test ends here, so it demands nothing of the four outputs.
    if (!k.result) return;
    EXPECT_EQ(x, k.x);
    EXPECT_EQ(y, k.y);
    EXPECT_EQ(w, k.w);
    EXPECT_EQ(h, k.h);
}

INSTANTIATE_TEST_SUITE_P(Shapes, VectorIsRect, ::testing::ValuesIn(ISRECT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- frame-gap display ----

TEST(VectorFrameGap, MillimetresBecomeWholePixelsPlusOne)
{
    int mx = 0, my = 0;
    // 2 mm and 6 mm at 350 dpi: 27.56 and 82.68 pixels.
    FrameGapPixels(NFrameGap(), 350, &mx, &my);
    EXPECT_EQ(mx, 28);
    EXPECT_EQ(my, 83);
    // With unit 1 the gaps are pixels already: 5 and 7 come back unchanged, with no pixel added
    // and no use of the resolution.
    FrameGapPixels(NFrameGap{5, 7, 1}, 350, &mx, &my);
    EXPECT_EQ(mx, 5);
    EXPECT_EQ(my, 7);
    // Gaps and resolutions from a hostile settings record stay bounded.
    FrameGapPixels(NFrameGap{INT_MAX, -5, 0}, 0, &mx, &my);
    // The largest gap at resolution 0 has to give a positive number below 2^30, which leaves room
    // for adding it to coordinates without overflow.
    EXPECT_GT(mx, 0);
    EXPECT_LT(mx, 1 << 30);
    // A negative gap counts as none, and the one added pixel remains.
    EXPECT_EQ(my, 1);
}

TEST_F(VectorRender, DraggedPanelShowsItsGapArea)
{
    // Core and target grow together so that the gap area around the panel fits: it reaches from
    // 200 - 83 = 117 to 300 + 83 - 1 = 382.
    core.Resize(600, 600);
    ASSERT_TRUE(target.Resize(600, 600));
    auto v = Make();
    v->SetFrameRect(200, 200, 100, 100, 4);
    CRenderVectorInfo s;
    s.showFrameMargin = true;
    s.marginVertex = 0;
    Draw(*v, &s);
    // 28 pixels of translucent red beside the panel, 83 above and below, and the
    // guide lines across the whole target.
    const struct {
        // The probes come in pairs around each limit: column 172 = 200 - 28 is the first painted
        // one and 171 is clear, while 327 = 300 + 28 - 1 is the last and 328 is clear. The last
        // four look for the guides in columns 199 and 300 and row 200, with column 198 clear.
        int x, y;
        bool painted;
    } probes[] = {{172, 250, true},  {171, 250, false}, {327, 250, true}, {328, 250, false},
                  {250, 117, true},  {250, 116, false}, {250, 382, true}, {250, 383, false},
                  {199, 5, true},    {300, 595, true},  {5, 200, true},   {198, 5, false}};
    for (const auto& p : probes) EXPECT_EQ(Alpha(target, p.x, p.y) > 0, p.painted) << p.x << "," << p.y;
    // Without the flag only the band is drawn.
    target.Clear();
    Draw(*v);
    EXPECT_EQ(Alpha(target, 172, 250), 0);
    EXPECT_EQ(Alpha(target, 199, 5), 0);
}

// The gaps come from the document's settings record: 12 and 30 pixels here, and
// 5 mm and 1 mm at 350 dpi, trunc(68.9) + 1 and trunc(13.78) + 1.
TEST_F(VectorRender, GapAreaFollowsTheSettingsRecord)
{
    struct Row {
        int gapX, gapY, unit, mx, my;
    };
    // Unit 1 takes the gaps as pixels and unit 0 as millimetres, so the second row goes through
    // the conversion with the resolution of 350 set on the document.
    for (const Row& r : {Row{12, 30, 1, 12, 30}, Row{5, 1, 0, 69, 14}}) {
        SCOPED_TRACE(r.unit);
        CVazavSystem settings;
        settings.SetFrameGapX(r.gapX);
        settings.SetFrameGapY(r.gapY);
        settings.SetFrameGapUnit(r.unit);
        // The document is given the address of the settings, which are declared before it and are
        // therefore destroyed after it.
        CVazavCore doc(nullptr, nullptr, nullptr, &settings);
        doc.Resize(600, 600);
        doc.SetDpi(350);
        const NFrameGap gap = VectorFrameGap(&doc);
        EXPECT_EQ(gap.gapX, r.gapX);
        EXPECT_EQ(gap.gapY, r.gapY);
        EXPECT_EQ(gap.unit, r.unit);
        ASSERT_TRUE(target.Resize(600, 600));
        // The target is shared by both rows and the second gap area is wider to the sides but
        // lower, so leftovers from the first would spoil the probes above the panel.
        target.Clear();
        auto v = Make();
        // Replaces the fixture's core that Make assigned, as that one was built without a settings
        // record and the gaps would not follow this row.
        v->SetCore(&doc);
        v->SetFrameRect(200, 200, 100, 100, 4);
        CRenderVectorInfo s;
        s.showFrameMargin = true;
        s.marginVertex = 0;
        Draw(*v, &s);
        // For a gap of 12, column 188 must be painted and 187 clear; on the right the last painted
        // column is 299 + 12 = 311.
        EXPECT_GT(Alpha(target, 200 - r.mx, 250), 0);
        EXPECT_EQ(Alpha(target, 199 - r.mx, 250), 0);
        EXPECT_GT(Alpha(target, 299 + r.mx, 250), 0);
        EXPECT_EQ(Alpha(target, 300 + r.mx, 250), 0);
        EXPECT_GT(Alpha(target, 250, 200 - r.my), 0);
        EXPECT_EQ(Alpha(target, 250, 199 - r.my), 0);
    }
    // Without a document the record's defaults hold.
    const NFrameGap none = VectorFrameGap(nullptr);
    // These are the same 2 and 6 millimetres that a default NFrameGap gives in the conversion test
    // above.
    EXPECT_EQ(none.gapX, 2);
    EXPECT_EQ(none.gapY, 6);
    EXPECT_EQ(none.unit, 0);
}

TEST_F(VectorRender, DraggedVertexOfAPolygonalFrameIsMarked)
{
    auto v = Make();
    v->SetFrame({{50, 40}, {150, 60}, {90, 150}}, 3);
    CRenderVectorInfo s;
    s.showFrameMargin = true;
    // Keeps a drawing without marker lines. Comparing against it finds the lines even where they
    // cross pixels already painted by the gap area.
    CImageTile<CImage32> unmarked;
    ASSERT_TRUE(unmarked.Resize(300, 200));
    // No vertex, and a vertex index past the outline: the widened area alone.
    for (int vertex : {-1, 7}) {
        s.marginVertex = vertex;
        unmarked.Clear();
        EXPECT_TRUE(v->RenderObject(&unmarked, &s, 0));
        // At x = 100 the upper edge of the frame is at y = 50, so this pixel, 30 rows higher, can
        // only be painted by the widened area.
        EXPECT_GT(Alpha(unmarked, 100, 20), 0);
    }
    s.marginVertex = 1;
    Draw(*v, &s);
    // Lines through vertex 1 at (150, 60) and one pixel beyond, across the target.
    for (int x = 140; x < 160; ++x) {
        const bool line = x == 150 || x == 151;
        // Rows 2 and 197 lie close to the top and bottom of the target, so a line found in both
        // reaches across it and not just around the vertex.
        EXPECT_EQ(At(target, x, 2) != At(unmarked, x, 2), line) << x;
        EXPECT_EQ(At(target, x, 197) != At(unmarked, x, 197), line) << x;
    }
    for (int y = 50; y < 70; ++y) {
        const bool line = y == 60 || y == 61;
        EXPECT_EQ(At(target, 2, y) != At(unmarked, 2, y), line) << y;
        EXPECT_EQ(At(target, 297, y) != At(unmarked, 297, y), line) << y;
    }
}

// ---- images, texts and scenes ----

struct ImageCase {
    // The drawn side is a value of its own because it is not the zoom times 64 for the lower
    // depths.
    const char* name;
    int depth;
    double zoom;
    // Side of the drawing of a 64 x 64 image.
    int side;
};

// A 32-bit image is mapped to its exact size with the fraction cut: 64 x 0.3 = 19.2 gives 19, and
// 64 x 0.7 = 44.8 gives 44. The 8-bit and 1-bit images are drawn at the size of the level chosen,
// so zoom 0.7 gives the full 64 and zoom 0.3 gives the 32 of level 1.
const ImageCase IMAGE_CASES[] = {
    {"Zoom1FromTheImage", 32, 1.0, 64},
    {"ZoomHalfFromLevel1Unscaled", 32, 0.5, 32},
    {"Zoom03FromLevel1Mapped", 32, 0.3, 19},
    {"Zoom07FromTheImageMapped", 32, 0.7, 44},
    {"Zoom2Mapped", 32, 2.0, 128},
    {"Grey07FromTheImageUnscaled", 8, 0.7, 64},
    {"Grey03FromLevel1Unscaled", 8, 0.3, 32},
    {"Mono03FromLevel1Unscaled", 1, 0.3, 32},
    {"Mono1FromTheBits", 1, 1.0, 64},
};

class VectorRenderImages : public VectorRender, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(VectorRenderImages, DrawsFromThePyramidLevelOfItsScale)
{
    const ImageCase& k = GetParam();
    core.Resize(400, 400);
    ASSERT_TRUE(target.Resize(400, 400));
    auto v = Make();
    if (k.depth == 32) {
        CImage32 img(64, 64);
        img.Fill(MakeBpp32(GREEN));
        ASSERT_TRUE(v->SetImg32(img, VectorImage));
    } else if (k.depth == 8) {
        CImage8 img(64, 64);
        img.Fill(TBpp8{255});
        ASSERT_TRUE(v->SetImg8(img, VectorImage));
    } else {
        CImage1 img(64, 64);
        img.Fill(true);
        ASSERT_TRUE(v->SetImg1(img, VectorImage));
    }
    // The same resolution as the document's, so one image pixel is one canvas pixel and the zoom
    // alone decides the scale.
    v->Prop().m_imageDpi = 350;
    v->Prop().m_zoomX = v->Prop().m_zoomY = k.zoom;
    v->SetOffset(10, 20);
    Draw(*v);
    const NRECT r = Painted(target);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.width, k.side);
    EXPECT_EQ(r.height, k.side);
    // A 32-bit image shows its own pixels, while the lower depths act as coverage for the object's
    // colour, which Make set to red.
    EXPECT_EQ(At(target, 12, 22), k.depth == 32 ? GREEN : RED);
}

INSTANTIATE_TEST_SUITE_P(Levels, VectorRenderImages, ::testing::ValuesIn(IMAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VectorRender, RepeatedImageTilesItsCopies)
{
    auto v = Make();
    CImage32 img(16, 8);
    img.Fill(MakeBpp32(GREEN));
    ASSERT_TRUE(v->SetImg32(img, VectorImage));
    v->Prop().m_imageDpi = 350;
    v->Prop().m_repeatX = 3;
    v->Prop().m_repeatY = 2;
    v->SetOffset(5, 5);
    Draw(*v);
    // Three copies of 16 and two of 8 give 48 x 16, with no space between them.
    EXPECT_EQ(Str(Painted(target)), Str(NRECT(5, 5, 48, 16)));
    // Repeat counts a document gives are bounded: this draws at most 256 x 256 copies.
    v->Prop().m_repeatX = v->Prop().m_repeatY = 1 << 30;
    target.Clear();
    Draw(*v);
    // Even the bounded number of copies runs far past the canvas, so the drawing is clipped at its
    // edges: 300 - 5 = 295 and 200 - 5 = 195.
    EXPECT_EQ(Str(Painted(target)), Str(NRECT(5, 5, 295, 195)));
}

// The last three flags tell which of the objects must still appear on the target.
struct HideCase {
    const char* name;
    bool hideText, hideGuides;
    bool image, text, scene;
};

const HideCase HIDE_CASES[] = {
    {"Nothing", false, false, true, true, true},
    {"Text", true, false, true, false, true},
    {"Guides", false, true, true, true, false},
};

class VectorRenderHide : public VectorRender, public ::testing::WithParamInterface<HideCase> {};

TEST_P(VectorRenderHide, LeavesOutWhatItHides)
{
    const HideCase& k = GetParam();
    CImage32 img(20, 20);
    img.Fill(MakeBpp32(GREEN));
    auto image = Make(), text = Make(), scene = Make();
    ASSERT_TRUE(image->SetImg32(img, VectorImage));
    image->Prop().m_imageDpi = 350;
    image->SetOffset(10, 10);
    // The same pixels as the image, stored under the text type, so that only the kind can decide
    // whether the object is hidden.
    ASSERT_TRUE(text->SetImg32(img, VectorText));
    text->SetOffset(50, 10);
    scene->Set3D(L"scene");
    scene->Rect() = NRECT(90, 10, 20, 20);
    CRenderVectorInfo s;
    s.hideText = k.hideText;
    s.hideGuides = k.hideGuides;
    // The objects start at x = 10, 50 and 90 and do not overlap, so one target can take them all
    // and each probe answers for one object.
    for (CVazavVector* v : {image.get(), text.get(), scene.get()}) Draw(*v, &s);
    EXPECT_EQ(Alpha(target, 15, 15) > 0, k.image);
    EXPECT_EQ(Alpha(target, 55, 15) > 0, k.text);
    EXPECT_EQ(Alpha(target, 95, 15) > 0, k.scene);
}

INSTANTIATE_TEST_SUITE_P(Flags, VectorRenderHide, ::testing::ValuesIn(HIDE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- thick lines ----

TEST(VectorThickLines, CopiesLieBesideTheLine)
{
    struct Case {
        void (*draw)(CImageTile<CImage32>*, int, int, int, int, TBpp32, uint8_t);
        // One of the two lists is empty, and that also tells the test which way to draw the line.
        std::vector<int> rows, cols;
    };
    const Case cases[] = {
        {DrawLineX2, {9, 10}, {}}, {DrawLineX3, {9, 10, 11}, {}},
        {DrawLineY2, {}, {9, 10}}, {DrawLineY3, {}, {9, 10, 11}},
    };
    for (const Case& c : cases) {
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(30, 30));
        const bool horizontal = !c.rows.empty();
        if (horizontal) c.draw(&img, 2, 10, 20, 10, MakeBpp32(RED), 255);
        else c.draw(&img, 10, 2, 10, 20, MakeBpp32(RED), 255);
        const NRECT r = Painted(img);
        if (horizontal) {
            // Both end points are painted, so 2 to 20 makes 19 pixels. The first extra copy lies
            // on the lower side, at 9, and the three-wide versions add another at 11.
            EXPECT_EQ(Str(r), Str(NRECT(2, c.rows.front(), 19, int(c.rows.size()))));
        } else {
            EXPECT_EQ(Str(r), Str(NRECT(c.cols.front(), 2, int(c.cols.size()), 19)));
        }
        // The point (10, 10) is on the requested line in both directions, so the line itself must
        // be drawn and not just its neighbours.
        EXPECT_EQ(At(img, 10, 10), RED);
    }
}

} // namespace

} // namespace vector_render_test
