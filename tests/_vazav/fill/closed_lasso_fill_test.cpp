// The closed-area lasso fill: enclosed cells inside the outline fill, a cell running
// past it does not, the canvas edge encloses, narrow areas, mode "All", gaps, the
// opacity after anti-aliasing, and that no pixel outside the outline changes.
#include "_vazav/fill/lasso_fill.h"
#include "tests/_vazav/fill/fill_test_canvas.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::NFillCanvas;

constexpr int S = 300;
const TBpp32 kBlack = MakeBpp32(0xFF000000u);

// An outline along the rectangle r, a point every two pixels, so that the
// smoothing keeps it on the rectangle.
std::vector<CVector2<double>> Outline(const NRECT& r)
{
    std::vector<CVector2<double>> p;
    const double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    for (double x = x0; x < x1; x += 2) p.push_back({x, y0});
    for (double y = y0; y < y1; y += 2) p.push_back({x1, y});
    for (double x = x1; x > x0; x -= 2) p.push_back({x, y1});
    for (double y = y1; y > y0; y -= 2) p.push_back({x0, y});
    return p;
}

// Lines x = 50, 100, 150 and y = 50, 100, 150 from 50 to 150: four 49 x 49 cells.
void DrawGrid(NFillCanvas& c)
{
    for (int v : {50, 100, 150}) {
        c.InkRect(NRECT(v, 50, 1, 101));
        c.InkRect(NRECT(50, v, 101, 1));
    }
    c.doc.UpdateCopy();
}

void Closed(NFillCanvas& c, int reference, int gap, bool skipNarrow, int mode = ClosedTransparentWhite)
{
    NClosedFillOptions& o = c.control.closedFill;
    o.on = true;
    o.options[0] = mode;
    o.options[1] = reference;
    o.switches[0] = false; // anti-aliasing
    o.switches[1] = skipNarrow;
    o.values[0] = 1;
    o.values[1] = gap;
}

bool InCell(int x, int y, int cx, int cy) { return x > cx && x < cx + 50 && y > cy && y < cy + 50; }

// Every changed pixel lies inside r.
int OutsideChanges(const std::vector<char>& changed, const NRECT& r)
{
    int n = 0;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            if (changed[size_t(y) * S + size_t(x)] && !r.Inside(x, y)) ++n;
    return n;
}

TEST(ClosedLassoFill, EnclosedCellsInsideTheOutlineOnly)
{
    struct Case {
        const char* name;
        int target, reference;
        NRECT outline;
        bool cells[4]; // (50, 50), (100, 50), (50, 100), (100, 100)
    };
    const Case cases[] = {
        {"all cells, layer", test::T8, 1, NRECT(40, 40, 120, 120), {true, true, true, true}},
        {"all cells, canvas", test::T32, 0, NRECT(40, 40, 120, 120), {true, true, true, true}},
        {"right cells run past", test::T8, 1, NRECT(40, 40, 85, 120), {true, false, true, false}},
        {"bottom cells run past, 1-bit", test::T1, 1, NRECT(40, 40, 120, 85), {true, true, false, false}},
    };
    for (const Case& k : cases) {
        NFillCanvas c(k.target, S, S);
        DrawGrid(c);
        Closed(c, k.reference, 0, true);
        const std::vector<uint64_t> before = c.Snapshot();
        std::vector<CVector2<double>> pts = Outline(k.outline);
        EventFillLasso(*c.ev, pts, kBlack, 255);
        EXPECT_TRUE(pts.empty());
        const std::vector<char> changed = test::ChangedOnCanvas(c, before);
        const int origins[4][2] = {{50, 50}, {100, 50}, {50, 100}, {100, 100}};
        int wrong = 0;
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                bool expect = false;
                for (int i = 0; i < 4; ++i)
                    expect = expect || (k.cells[i] && InCell(x, y, origins[i][0], origins[i][1]));
                wrong += (changed[size_t(y) * S + size_t(x)] != 0) != expect;
            }
        EXPECT_EQ(wrong, 0) << k.name;
        EXPECT_EQ(c.LastName(), "FillLasso (Closed)") << k.name;
    }
}

TEST(ClosedLassoFill, LayerOffTheTileGrid)
{
    // The grid drawn on a layer at (37, 21): the cells are found and filled where
    // the canvas shows them.
    NFillCanvas c(test::T8, S, S, 37, 21);
    DrawGrid(c);
    Closed(c, 1, 0, true);
    const std::vector<uint64_t> before = c.Snapshot();
    std::vector<CVector2<double>> pts = Outline(NRECT(77, 61, 120, 120));
    EventFillLasso(*c.ev, pts, kBlack, 255);
    const std::vector<char> changed = test::ChangedOnCanvas(c, before);
    int wrong = 0;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            bool expect = false;
            for (int cy : {50, 100})
                for (int cx : {50, 100}) expect = expect || InCell(x - 37, y - 21, cx, cy);
            wrong += (changed[size_t(y) * S + size_t(x)] != 0) != expect;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(ClosedLassoFill, CanvasEdgeEncloses)
{
    NFillCanvas c(test::T8, S, S);
    c.InkRect(NRECT(50, 0, 1, 51));
    c.InkRect(NRECT(0, 50, 51, 1));
    c.doc.UpdateCopy();
    Closed(c, 1, 0, true);
    const std::vector<uint64_t> before = c.Snapshot();
    std::vector<CVector2<double>> pts = Outline(NRECT(-10, -10, 80, 80));
    EventFillLasso(*c.ev, pts, kBlack, 255);
    const std::vector<char> changed = test::ChangedOnCanvas(c, before);
    EXPECT_EQ(test::Count(changed), 50 * 50);
    EXPECT_EQ(changed[0], 1);
    EXPECT_EQ(changed[size_t(49) * S + 49], 1);
}

TEST(ClosedLassoFill, NarrowAreasAndModeAll)
{
    // A closed 2 x 2 cell (4 pixels) and a closed 1 x 5 cell (5 pixels).
    auto draw = [](NFillCanvas& c) {
        c.InkFrame(NRECT(20, 20, 4, 4));
        c.InkFrame(NRECT(40, 20, 3, 7));
        c.doc.UpdateCopy();
    };
    struct Case {
        bool skip;
        int mode;
        int expectChanged;
    };
    // Mode "All" fills the 12 + 16 line pixels too.
    const Case cases[] = {{true, ClosedTransparentWhite, 5},
                          {false, ClosedTransparentWhite, 9},
                          {false, ClosedAll, 9 + 12 + 16}};
    for (const Case& k : cases) {
        NFillCanvas c(test::T32, S, S);
        draw(c);
        Closed(c, 1, 0, k.skip, k.mode);
        const std::vector<uint64_t> before = c.Snapshot();
        std::vector<CVector2<double>> pts = Outline(NRECT(10, 10, 50, 30));
        EventFillLasso(*c.ev, pts, MakeBpp32(0xFFFF0000u), 255);
        const std::vector<char> changed = test::ChangedOnCanvas(c, before);
        EXPECT_EQ(test::Count(changed), k.expectChanged) << k.skip << " " << k.mode;
        EXPECT_EQ(changed[size_t(23) * S + 41], 1);
    }
    // Lines outside the outline stay as they are in mode "All".
    NFillCanvas c(test::T32, S, S);
    draw(c);
    c.InkRect(NRECT(100, 100, 30, 1));
    c.doc.UpdateCopy();
    Closed(c, 1, 0, false, ClosedAll);
    const std::vector<uint64_t> before = c.Snapshot();
    std::vector<CVector2<double>> pts = Outline(NRECT(10, 10, 50, 30));
    EventFillLasso(*c.ev, pts, MakeBpp32(0xFFFF0000u), 255);
    EXPECT_EQ(OutsideChanges(test::ChangedOnCanvas(c, before), NRECT(10, 10, 51, 31)), 0);
}

TEST(ClosedLassoFill, GapClosingStaysInsideTheOutline)
{
    // The cell 51..99 x 51..99 opens through a 3-pixel break in its right line onto
    // an area that runs past the outline's right edge.
    auto draw = [](NFillCanvas& c) {
        c.InkFrame(NRECT(50, 50, 51, 51));
        c.InkRect(NRECT(100, 50, 80, 1));
        c.InkRect(NRECT(100, 100, 80, 1));
        for (int y = 70; y < 73; ++y) test::Poke(c.layer->Img8(), 100, y, TBpp8{0});
        c.doc.UpdateCopy();
    };
    const NRECT outline(40, 40, 100, 70);
    for (int gap : {0, 4}) {
        NFillCanvas c(test::T8, S, S);
        draw(c);
        Closed(c, 1, gap, true);
        const std::vector<uint64_t> before = c.Snapshot();
        std::vector<CVector2<double>> pts = Outline(outline);
        EventFillLasso(*c.ev, pts, kBlack, 255);
        const std::vector<char> changed = test::ChangedOnCanvas(c, before);
        EXPECT_EQ(OutsideChanges(changed, NRECT(40, 40, 101, 71)), 0) << gap;
        if (gap == 0) {
            EXPECT_EQ(test::Count(changed), 0);
        } else {
            int missing = 0;
            for (int y = 51; y < 100; ++y)
                for (int x = 51; x < 100; ++x) missing += !changed[size_t(y) * S + size_t(x)];
            EXPECT_EQ(missing, 0);
            for (int y = 70; y < 73; ++y) EXPECT_EQ(changed[size_t(y) * S + 100], 1) << y;
            EXPECT_EQ(changed[size_t(71) * S + 101], 0);
            EXPECT_EQ(test::Count(changed), 49 * 49 + 3);
        }
    }
}

TEST(ClosedLassoFill, OpacityComesAfterTheAntiAliasing)
{
    // Black lines on a transparent layer, the canvas over white: with anti-aliasing
    // the line pixels along the cells take part of the red, and the cells' inside
    // gets alpha 128 from opacity 128.
    NFillCanvas c(test::T32, S, S);
    DrawGrid(c);
    Closed(c, 0, 0, true);
    c.control.closedFill.switches[0] = true;
    const std::vector<uint64_t> before = c.Snapshot();
    std::vector<CVector2<double>> pts = Outline(NRECT(40, 40, 120, 120));
    EventFillLasso(*c.ev, pts, MakeBpp32(0xFFFF0000u), 128);
    const std::vector<char> changed = test::ChangedOnCanvas(c, before);
    const uint64_t inside = c.Get(75, 75);
    EXPECT_NEAR(double(inside >> 24), 128.0, 2.0);
    EXPECT_EQ((inside >> 16) & 0xFF, 255u);
    int lineChanged = 0;
    for (int x = 51; x < 150; ++x) lineChanged += changed[size_t(50) * S + size_t(x)];
    EXPECT_GT(lineChanged, 20);
    EXPECT_EQ(OutsideChanges(changed, NRECT(40, 40, 121, 121)), 0);
}

TEST(FillBucketLassoLeak2, GapPassKeepsToTheLassoAndTheWalls)
{
    // A region x 0..9 closed by the wall x = 10 and the canvas edge; gap pixels in
    // row 5 run from x = 3 across the wall and past the lasso's edge at x = 15.
    CImageTile<CImage1> wall, gap;
    CImageTile<CImage8> lasso, scratch;
    wall.Resize(30, 10);
    gap.Resize(30, 10);
    lasso.Resize(30, 10);
    scratch.Resize(30, 10);
    for (int y = 0; y < 10; ++y) {
        test::Poke(wall, 10, y, TBpp1{1});
        for (int x = 0; x < 15; ++x) test::Poke(lasso, x, y, TBpp8{255});
    }
    for (int x = 3; x < 25; ++x) test::Poke(gap, x, 5, TBpp1{1});
    CBucketResult r;
    ASSERT_TRUE(FillBucketLassoLeak2(1, 1, wall, scratch, lasso, gap, TBpp8{255}, r));
    EXPECT_FALSE(r.leaked);
    EXPECT_EQ(r.pixelCount, 10 * 10 - 7);
    EXPECT_EQ(r.gapCount, 7);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(TilePixel(scratch, x, 5).v, 255) << x;
    for (int x = 10; x < 30; ++x) EXPECT_EQ(TilePixel(scratch, x, 5).v, 0) << x;
    CBucketResult outside;
    EXPECT_FALSE(FillBucketLasso(30, 0, wall, scratch, lasso, TBpp8{255}, outside));
}

TEST(ClosedLassoFill, RefusalsAndTheOpenPath)
{
    {
        // Closed area off: the outline goes to the polygon fill, which takes the points.
        NFillCanvas c(test::T8, S, S);
        std::vector<CVector2<double>> pts = Outline(NRECT(40, 40, 50, 50));
        EventFillLasso(*c.ev, pts, kBlack, 255);
        EXPECT_TRUE(pts.empty());
    }
    {
        // A hidden layer, a one-point outline and an outline without enclosed cells
        // record nothing or change nothing.
        NFillCanvas c(test::T8, S, S);
        DrawGrid(c);
        Closed(c, 1, 0, true);
        c.layer->SetVisible(false);
        std::vector<CVector2<double>> pts = Outline(NRECT(40, 40, 120, 120));
        EventFillLasso(*c.ev, pts, kBlack, 255);
        EXPECT_EQ(c.LastName(), "");
        c.layer->SetVisible(true);
        std::vector<CVector2<double>> one{{60, 60}};
        EventFillLasso(*c.ev, one, kBlack, 255);
        EXPECT_EQ(c.LastName(), "");
        const std::vector<uint64_t> before = c.Snapshot();
        std::vector<CVector2<double>> none = Outline(NRECT(160, 160, 60, 60));
        EventFillLasso(*c.ev, none, kBlack, 255);
        EXPECT_EQ(test::Count(test::ChangedOnCanvas(c, before)), 0);
    }
    {
        // Sizes that differ give no seeds.
        CImageTile<CImage8> result, ref, lasso;
        result.Resize(10, 10);
        ref.Resize(11, 10);
        lasso.Resize(11, 10);
        EXPECT_EQ(CEventFillLassoMisc::Closed(result, ref, lasso, 0, 1, true, 0), 0);
    }
}

} // namespace
} // namespace zelk
