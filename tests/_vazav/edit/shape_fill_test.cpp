// The shape fills on a black-ink 8-bit layer, whose pixel is exactly the fill mask's
// value: dragged rectangles and ellipses in both directions, hard and soft edges,
// symmetric copies, polygons with a repeated closing point and crossing edges,
// polylines and frames as bands, the mask as operand, and the refusals.
#include "_vazav/edit/edit_shape_fill.h"
#include "tests/_vazav/edit/edit_test_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelk::test {
namespace {

using TPts = std::vector<CVector2<double>>;
const TBpp32 kBlack = MakeBpp32(0xFF000000u);
// Kept below 255 so that overlapping paint would show: a pixel filled twice would rise above 200,
// which the checks on Max would catch.
constexpr unsigned char kOpacity = 200;

// At, All, Sum and Max read the layer as 8-bit pixels, so they suit the default kind; the tests
// that build a 16-bit or 32-bit canvas read their pixels through Peek instead.
struct NShapeCanvas : NEditCanvas {
    explicit NShapeCanvas(TLayerType kind = Layer8Bpp) : NEditCanvas(kind) {}
    CVazavEvent& E() { return *ev; }
    int At(int x, int y) { return Peek(layer->Img8(), x, y).v; }
    // Every pixel of the layer, row by row.
    std::vector<int> All()
    {
        // Pixel (x, y) lands at index y * W + x, so two results are equal exactly when each pixel
        // agrees. A stored result is never empty, which lets callers use an empty list to mean
        // that no reference exists yet.
        std::vector<int> v;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) v.push_back(At(x, y));
        return v;
    }
    double Sum()
    {
        // Raw values are added, so dividing by the opacity gives an area in pixels in which a soft
        // edge counts by its share: (200 + 100) / 200 is 1.5 pixels.
        double s = 0;
        for (int v : All()) s += v;
        return s;
    }
    int Max()
    {
        // Starting at zero makes an empty layer return 0, so a result of 0 proves that no pixel
        // was set.
        int m = 0;
        for (int v : All()) m = std::max(m, v);
        return m;
    }
};

TEST(ShapeFill, RectangleCoversTheTruncatedRectangleInBothDragDirections)
{
    // (10.7, 20.3) to (41.3, 35.5): the plain fill covers x 10 .. 39, y 20 .. 34.
    struct {
        // The second drag starts at the opposite corner with negative sizes: 41.3 - 30.6 = 10.7
        // and 35.5 - 15.2 = 20.3, so both describe one rectangle.
        double x, y, w, h;
    } drags[] = {{10.7, 20.3, 30.6, 15.2}, {41.3, 35.5, -30.6, -15.2}};
    std::vector<int> first;
    for (const auto& d : drags) {
        NShapeCanvas c;
        // The signed sizes carry the drag direction, while the last pair holds plain lengths and
        // is the same for both drags.
        EventFillRect(c.E(), d.x, d.y, d.w, d.h, std::fabs(d.w), std::fabs(d.h), kBlack, kOpacity);
        for (int y = 0; y < NEditCanvas::H; ++y)
            for (int x = 0; x < NEditCanvas::W; ++x) {
                // The right end follows from the truncated width, not from the truncated far
                // corner: 10 + 30 = 40, so column 40 is empty although the drag reaches 41.3.
                const bool in = x >= 10 && x < 40 && y >= 20 && y < 35;
                ASSERT_EQ(c.At(x, y), in ? kOpacity : 0) << x << "," << y;
            }
        EXPECT_EQ(c.LastName(), "Fill (Rect)");
        if (first.empty()) first = c.All();
        else EXPECT_EQ(c.All(), first);
    }
}

TEST(ShapeFill, RoundCornersTakeThePolygonPathWithSoftEdges)
{
    NShapeCanvas c;
    c.control.shapeFill.antiAlias = true;
    c.control.shapeFill.roundCorners = true;
    c.control.shapeFill.roundness = 0.2;
    EventFillRect(c.E(), 10.5, 20.5, 60, 40, 60, 40, kBlack, kOpacity);
    EXPECT_EQ(c.At(40, 40), kOpacity);
    // The top edge at y 20.5 halves the row's coverage.
    EXPECT_NEAR(c.At(40, 20), kOpacity / 2, 3);
    // A corner of radius 4 leaves the rectangle's corner pixel empty.
    EXPECT_EQ(c.At(10, 20), 0);
    // The box ends at 70.5 and 60.5, so with square corners this pixel would be a quarter covered,
    // about 50 of 200. Zero shows that the far corner is rounded too.
    EXPECT_EQ(c.At(70, 60), 0);
}

TEST(ShapeFill, EllipseCoverageMatchesItsAreaAndDragDirection)
{
    const double a = 40, b = 25; // half axes
    std::vector<int> first;
    for (int dir = 0; dir < 2; ++dir) {
        NShapeCanvas c;
        c.control.shapeFill.antiAlias = true;
        // Both calls describe the box from (50, 60) to (130, 110); the reversed drag starts at its
        // far corner but keeps the last two lengths positive.
        if (dir == 0) EventFillEllipse(c.E(), 50, 60, 2 * a, 2 * b, 2 * a, 2 * b, kBlack, kOpacity);
        else EventFillEllipse(c.E(), 50 + 2 * a, 60 + 2 * b, -2 * a, -2 * b, 2 * a, 2 * b, kBlack, kOpacity);
        const double area = c.Sum() / kOpacity;
        const double exact = M_PI * a * b;
        // Ramanujan's perimeter bounds the edge pixels' share.
        const double perimeter = M_PI * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
        // The exact area is about 3142 and the perimeter about 207, so the sum may be off by about
        // 103 pixels, half a pixel for each pixel of edge length.
        EXPECT_NEAR(area, exact, perimeter * 0.5);
        EXPECT_LE(c.Max(), kOpacity);
        EXPECT_EQ(c.At(90, 85), kOpacity); // centre
        EXPECT_EQ(c.At(52, 62), 0);        // the box's corner lies outside
        EXPECT_EQ(c.LastName(), "Fill (Ellipse)");
        if (first.empty()) first = c.All();
        else EXPECT_EQ(c.All(), first);
    }
}

TEST(ShapeFill, WithoutAntiAliasingOnlyZeroAndTheOpacityOccur)
{
    // The coordinates are fractional so that edges cut through pixels; a soft edge would then
    // leave values between 0 and 200.
    const std::function<void(NShapeCanvas&)> shapes[] = {
        [](NShapeCanvas& c) { EventFillEllipse(c.E(), 20.3, 30.7, 71.1, 43.9, 71.1, 43.9, kBlack, kOpacity); },
        [](NShapeCanvas& c) {
            TPts p{{10.2, 10.7}, {120.9, 40.1}, {30.4, 90.3}};
            EventFillPolygon(c.E(), p, kBlack, kOpacity, false);
        },
        [](NShapeCanvas& c) {
            TPts p{{10.2, 100.7}, {150.9, 130.1}, {60.4, 190.3}};
            EventFillLine(c.E(), p, kBlack, kOpacity);
        },
    };
    for (const auto& shape : shapes) {
        NShapeCanvas c;
        c.control.shapeFill.antiAlias = false;
        shape(c);
        // Counting the filled pixels rules out a fill that draws nothing, which would pass the
        // two-value check.
        int inside = 0;
        for (int v : c.All()) {
            ASSERT_TRUE(v == 0 || v == kOpacity) << v;
            inside += v != 0;
        }
        EXPECT_GT(inside, 100);
    }
}

TEST(ShapeFill, OverlappingSymmetricCopiesStayAtTheOpacity)
{
    NShapeCanvas c;
    c.control.shapeFill.antiAlias = true;
    c.control.shapeSymmetry.SetType(CVazavBrushSymmetry::KIND_LINE);
    c.control.shapeSymmetry.LineType() = CVazavBrushSymmetry::LINE_VERTICAL_AXIS;
    // An ellipse across the vertical middle (x 150) overlaps its mirror image.
    EventFillEllipse(c.E(), 120.5, 50.5, 50, 40, 50, 40, kBlack, kOpacity);
    // The ellipse spans x 120.5 to 170.5 and its mirror image 129.5 to 179.5. Painting the second
    // over the first would lift the shared part above 200, so this maximum shows that the overlap
    // counts once.
    EXPECT_EQ(c.Max(), kOpacity);
    EXPECT_EQ(c.At(150, 70), kOpacity);
    // The mirror copy reaches x 300 - 120.5 = 179.5.
    EXPECT_GT(c.At(177, 70), 0);
    // Pixel x covers x to x + 1, so its partner in a width of 300 is 299 - x: 120 pairs with 179.
    // The tolerance of 2 leaves room for rounding at soft edges.
    for (int y = 0; y < NEditCanvas::H; ++y)
        for (int x = 0; x < NEditCanvas::W; ++x) ASSERT_NEAR(c.At(x, y), c.At(NEditCanvas::W - 1 - x, y), 2);
}

TEST(ShapeFill, PolygonClosingPointAndTooFewPoints)
{
    const TPts tri{{20, 20}, {120, 30}, {60, 100}};
    NShapeCanvas plain, repeated;
    // Each fill empties the list it is given, so both work on copies and the triangle stays
    // intact.
    TPts a = tri, b = tri;
    b.push_back(tri[0]);
    EventFillPolygon(plain.E(), a, kBlack, kOpacity, true);
    EventFillPolygon(repeated.E(), b, kBlack, kOpacity, true);
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(plain.All(), repeated.All());
    EXPECT_EQ(plain.LastName(), "Fill (Polygon)");

    // Three points of which the last repeats the first: two are left, nothing is filled.
    struct {
        TPts points;
        bool line;
    } few[] = {{{{20, 20}, {120, 30}, {20, 20}}, false}, {{{20, 20}, {120, 30}}, false}, {{{5, 5}}, true}};
    // The reference is not const because the fills empty the list inside the case itself.
    for (auto& f : few) {
        NShapeCanvas c;
        if (f.line) EventFillLine(c.E(), f.points, kBlack, kOpacity);
        else EventFillPolygon(c.E(), f.points, kBlack, kOpacity, true);
        // Too few points still use up the list, whereas a locked or hidden layer leaves it with
        // the caller.
        EXPECT_TRUE(f.points.empty());
        EXPECT_EQ(c.Max(), 0);
        EXPECT_FALSE(c.undo.CanUndo());
    }
}

TEST(ShapeFill, CrossingPolygonIsSolidUnlessEvenOdd)
{
    // A five-pointed star in one stroke: its centre is wound twice.
    TPts star;
    for (int k = 0; k < 5; ++k) {
        // Steps of 144 degrees join every second corner of a pentagon, which makes the edges
        // cross. Starting at -90 degrees puts the first tip at (150, 30), the top, since y grows
        // downwards.
        const double t = -M_PI / 2 + k * 4 * M_PI / 5;
        star.push_back({150 + 100 * std::cos(t), 130 + 100 * std::sin(t)});
    }
    for (bool evenOdd : {false, true}) {
        NShapeCanvas c;
        c.control.shapeFill.polygonOption = evenOdd;
        TPts p = star;
        EventFillPolygon(c.E(), p, kBlack, kOpacity, true);
        // A winding count of 2 is not zero, so the default rule fills the centre; it is even, so
        // the even-odd rule leaves a hole.
        EXPECT_EQ(c.At(150, 130), evenOdd ? 0 : kOpacity);
        // A point, singly covered, just below the top tip.
        EXPECT_EQ(c.At(150, 45), kOpacity);
    }
}

TEST(ShapeFill, LineIsASquareEndedBandOfTheLineWidth)
{
    NShapeCanvas c;
    c.control.shapeFill.antiAlias = true;
    // Five pixels fall on each side of y 50, giving rows 45 to 54. The edges lie on whole pixels,
    // so exact values hold even with anti-aliasing on.
    c.control.shapeFill.lineWidth = 10;
    TPts p{{20, 50}, {120, 50}};
    EventFillLine(c.E(), p, kBlack, kOpacity);
    EXPECT_TRUE(p.empty());
    // The window reaches ten pixels past both ends, so a cap extending the band would be caught.
    for (int y = 40; y < 60; ++y)
        for (int x = 10; x < 130; ++x) {
            const bool in = x >= 20 && x < 120 && y >= 45 && y < 55;
            ASSERT_EQ(c.At(x, y), in ? kOpacity : 0) << x << "," << y;
        }
    EXPECT_EQ(c.LastName(), "Fill (Line)");
}

TEST(ShapeFill, FrameBandIsInsideAndTheSameForBothPointOrders)
{
    const TPts square{{20, 20}, {120, 20}, {120, 100}, {20, 100}};
    std::vector<int> first;
    for (int order = 0; order < 2; ++order) {
        NShapeCanvas c;
        c.control.shapeFill.antiAlias = true;
        c.control.shapeFill.lineWidth = 8;
        TPts p = square;
        // Reversing the points flips the winding; a band offset to a fixed side of its edges would
        // then land outside the outline.
        if (order) p.assign(square.rbegin(), square.rend());
        EventFillFrame(c.E(), p, kBlack, kOpacity);
        EXPECT_TRUE(p.empty());
        for (int y = 10; y < 110; ++y)
            for (int x = 10; x < 130; ++x) {
                const bool outer = x >= 20 && x < 120 && y >= 20 && y < 100;
                // The width of 8 goes wholly inwards: 20 + 8 = 28 on the left and top, 120 - 8 =
                // 112 on the right, 100 - 8 = 92 at the bottom.
                const bool hole = x >= 28 && x < 112 && y >= 28 && y < 92;
                ASSERT_EQ(c.At(x, y), outer && !hole ? kOpacity : 0) << x << "," << y;
            }
        EXPECT_EQ(c.LastName(), "Fill (Frame)");
        if (first.empty()) first = c.All();
        else EXPECT_EQ(c.All(), first);
    }
    // The dragged rectangular frame makes the same band.
    NShapeCanvas r;
    r.control.shapeFill.antiAlias = true;
    r.control.shapeFill.lineWidth = 8;
    // The drag runs back from the bottom right corner: 120 - 100 = 20 and 100 - 80 = 20 give the
    // same box as the point list.
    EventFillFrameRect(r.E(), 120, 100, -100, -80, 100, 80, kBlack, kOpacity);
    EXPECT_EQ(r.All(), first);
    EXPECT_EQ(r.LastName(), "Fill (RectFrame)");
}

TEST(ShapeFill, MaskOperandTakesTheFillAndTheMaskName)
{
    NShapeCanvas c(Layer32Bpp);
    CVazavLayerMask* mask = c.layer->CreateMask(CVazavLayerProp::OpMask);
    ASSERT_NE(mask, nullptr);
    c.doc.UpdateCopyLM();
    EventFillRect(c.E(), 10, 10, 20, 20, 20, 20, kBlack, 255);
    EXPECT_EQ(c.LastName(), "Fill Mask (Rect)");
    // Full opacity becomes the full 16-bit value, 255 * 257 = 65535.
    EXPECT_EQ(Peek(mask->Img(), 15, 15).v, 65535);
    EXPECT_EQ(Peek(mask->Img(), 35, 15).v, 0);
    // The layer's own pixels stay empty, so the fill reached the mask alone.
    EXPECT_EQ(Peek(c.layer->Img32(), 15, 15).argb, 0u);
}

TEST(ShapeFill, SixteenBitLayerTakesTheEightBitRuleAtSixteenBits)
{
    NShapeCanvas c(Layer16Bpp);
    EventFillRect(c.E(), 10, 10, 20, 20, 20, 20, kBlack, kOpacity);
    // The factor 257 maps 255 onto 65535; here 200 * 257 = 51400.
    EXPECT_EQ(Peek(c.layer->Img16(), 15, 15).v, kOpacity * 257);
    EXPECT_EQ(Peek(c.layer->Img16(), 35, 15).v, 0);
    EXPECT_EQ(c.LastName(), "Fill (Rect)");
}

TEST(ShapeFill, RefusalsRecordNothingAndKeepThePoints)
{
    struct {
        // This text labels failures and also picks out the folder case at the end of the test, so
        // renaming an entry means changing that comparison too.
        const char* what;
        std::function<void(NShapeCanvas&)> set;
    } cases[] = {
        {"locked", [](NShapeCanvas& c) { c.layer->SetLocked(true); }},
        {"hidden", [](NShapeCanvas& c) { c.layer->SetVisible(false); }},
        {"lock flag", [](NShapeCanvas& c) { ASSERT_TRUE(c.E().TryLock()); }},
        {"folder pixels", [](NShapeCanvas& c) {
             c.AddLayer(LayerFolder);
             c.doc.SetActive(c.doc.LayerNum() - 1);
         }},
        {"vector layer", [](NShapeCanvas& c) {
             c.AddLayer(LayerVector);
             c.doc.SetActive(c.doc.LayerNum() - 1);
         }},
    };
    for (const auto& k : cases) {
        NShapeCanvas c;
        // The state set here stays in force for both fills that follow, one taking points and one
        // taking a dragged box.
        k.set(c);
        TPts p{{20, 20}, {120, 30}, {60, 100}};
        EventFillPolygon(c.E(), p, kBlack, kOpacity);
        EventFillRect(c.E(), 10, 10, 20, 20, 20, 20, kBlack, kOpacity);
        EXPECT_FALSE(c.undo.CanUndo()) << k.what;
        EXPECT_EQ(c.Max(), 0) << k.what;
        // For a folder nothing is claimed about the list; in the other cases the refused polygon
        // must leave its three points with the caller.
        if (std::string(k.what) != "folder pixels") {
            EXPECT_EQ(p.size(), 3u) << k.what;
        }
    }
}

} // namespace
} // namespace zelk::test
