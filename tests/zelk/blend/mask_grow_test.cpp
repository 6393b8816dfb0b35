/*
 * Checks growing and shrinking of tiled 8-bit and 1-bit masks by comparing them with brute-force
 * results on plain grids. A test loads a Grid into a mask, runs an operation in place through
 * Apply, or a one-axis pass from a source to a destination, and dumps the mask back for
 * comparison. Reference picks the brute-force rule that belongs to each operation. Further cases
 * are worked by hand or cover extreme radii, bad arguments, worker threads and cancelling. The
 * runner's settings are shared by the tests, so those that depend on them set them just before the
 * call.
 */
#include "zelk/blend/mask_grow.h"
#include "tests/zelk/blend/mask_test_util.h"

#include <gtest/gtest.h>

#include <climits>

using namespace zelk;
using namespace zelk::test;

namespace {

template <class T>
class MaskGrow : public ::testing::Test {
protected:
    using Mask = TiledOf<T>;
    // Taken from the pixel type so that one test body can serve both mask depths.
    static constexpr int FULL = MaskValue<T>::FULL;
    // GoogleTest builds a new fixture for each test, so this object is constructed before each
    // typed test body and destroyed after it.
    RunnerSettings m_settings;
};

using MaskTypes = ::testing::Types<CImage8, CImage1>;
TYPED_TEST_SUITE(MaskGrow, MaskTypes);

enum class Op { Extend, Shrink, Shrink2, ExtendXY };

const char* Name(Op op)
{
    switch (op) {
    case Op::Extend: return "Extend";
    case Op::Shrink: return "Shrink";
    case Op::Shrink2: return "Shrink2";
    case Op::ExtendXY: return "ExtendXY";
    }
    return "";
}

// The mask is both input and output. The result is the operation's own, false when it failed or
// was cancelled.
template <class M>
bool Apply(Op op, M* mask, int r, TProgressCallback progress = nullptr)
{
    switch (op) {
    case Op::Extend: return Extend(mask, r, progress);
    case Op::Shrink: return Shrink(mask, r, progress);
    case Op::Shrink2: return Shrink2(mask, r, progress);
    case Op::ExtendXY: return ExtendXY(mask, r, progress);
    }
    return false;
}

// The two flags mean maximum rather than minimum, and zeros outside the image. Shrink and Shrink2
// differ only in the second, which decides whether the image edge eats into the mask.
Grid Reference(Op op, const Grid& g, int r)
{
    switch (op) {
    case Op::Extend: return SquareRef(g, r, true, false);
    case Op::Shrink: return SquareRef(g, r, false, true);
    case Op::Shrink2: return SquareRef(g, r, false, false);
    case Op::ExtendXY: return PlusRef(g, r);
    }
    return g;
}

constexpr Op kOps[] = {Op::Extend, Op::Shrink, Op::Shrink2, Op::ExtendXY};

// Returning false from the progress callback asks the operation to stop.
bool Cancel(CCallbackInfo) { return false; }

// ---- against brute force ----

// 300 x 200 crosses tile borders both ways and ends in partial tiles; 130 reaches past
// a whole tile.
TYPED_TEST(MaskGrow, SquareAndPlusMatchBruteForce)
{
    const Grid g = Pattern(300, 200, this->FULL, 7);
    for (const Op op : kOps)
        for (const int r : {0, 1, 2, 5, 130}) {
            // The operations work in place, so each radius needs a freshly loaded mask.
            typename TestFixture::Mask m;
            Load(m, g);
            ASSERT_TRUE(Apply(op, &m, r)) << Name(op) << " r=" << r;
            EXPECT_EQ(FirstDifference(Dump(m), Reference(op, g, r)), "") << Name(op) << " r=" << r;
        }
}

TYPED_TEST(MaskGrow, PassesMatchBruteForce)
{
    using Mask = typename TestFixture::Mask;
    using Pass = bool (*)(const Mask*, Mask*, int, TProgressCallback);
    // maximum selects growing over shrinking, and outsideZero says whether pixels beyond the image
    // count as zero or are left out.
    struct Case {
        const char* name;
        Pass pass;
        bool horizontal, maximum, outsideZero;
    };
    const Case cases[] = {
        {"ExtendX", &ExtendX<Mask>, true, true, false},
        {"ExtendY", &ExtendY<Mask>, false, true, false},
        {"ShrinkX", &ShrinkX<Mask>, true, false, true},
        {"ShrinkY", &ShrinkY<Mask>, false, false, true},
        {"ShrinkX2", &ShrinkX2<Mask>, true, false, false},
        {"ShrinkY2", &ShrinkY2<Mask>, false, false, false},
    };
    const Grid g = Pattern(270, 150, this->FULL, 3);
    Mask src;
    Load(src, g);
    for (const Case& c : cases)
        for (const int r : {0, 3, 127, 128, 300}) {
            // The destination is left without a size, so the pass itself has to give it the
            // source's dimensions. Radii 127 and 128 lie on either side of a tile's width, and 300
            // is more than the whole image.
            Mask dst;
            ASSERT_TRUE(c.pass(&src, &dst, r, nullptr)) << c.name;
            EXPECT_EQ(FirstDifference(Dump(dst), AxisPass(g, r, c.horizontal, c.maximum, c.outsideZero)),
                      "")
                << c.name << " r=" << r;
        }
    EXPECT_EQ(Dump(src), g); // the source is only read
}

// ---- hand-worked cases ----

TYPED_TEST(MaskGrow, SinglePixelBecomesSquareOrPlus)
{
    Grid g(300, 300);
    // Column 128 is the first of its tile and row 127 the last of its tile, so the grown shape
    // spreads over four tiles.
    g.at(128, 127) = this->FULL; // at a tile corner
    for (const Op op : {Op::Extend, Op::ExtendXY}) {
        typename TestFixture::Mask m;
        Load(m, g);
        ASSERT_TRUE(Apply(op, &m, 2));
        const Grid out = Dump(m);
        int set = 0;
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                const int dx = std::abs(x - 128), dy = std::abs(y - 127);
                const bool want = op == Op::Extend ? dx <= 2 && dy <= 2 : (dx == 0 && dy <= 2) || (dy == 0 && dx <= 2);
                EXPECT_EQ(out.at(x, y), want ? this->FULL : 0) << Name(op) << " " << x << "," << y;
                set += out.at(x, y) != 0;
            }
        // At radius 2 the square has 5 * 5 = 25 pixels, and the plus 5 + 5 - 1 = 9, its centre
        // counted once.
        EXPECT_EQ(set, op == Op::Extend ? 25 : 9);
    }
}

TEST(MaskGrow8, GreyRunGrowsByMaximum)
{
    Grid g(260, 140);
    // Columns 126 to 129 hold 0, 100, 200, 0. With radius 1, column 126 takes max(0, 0, 100) =
    // 100, columns 127 to 129 all see the 200, and column 130 sees only zeros. Rows 69 to 71 are
    // alike because the run is one row high.
    const int row[] = {0, 100, 200, 0};
    for (int i = 0; i < 4; ++i) g.at(126 + i, 70) = row[i]; // crosses column 128
    CMaskTile8 m;
    Load<CImage8>(m, g);
    ASSERT_TRUE(Extend(&m, 1));
    const Grid out = Dump<CImage8>(m);
    for (int y = 69; y <= 71; ++y) {
        EXPECT_EQ(out.at(125, y), 0);
        EXPECT_EQ(out.at(126, y), 100);
        EXPECT_EQ(out.at(127, y), 200);
        EXPECT_EQ(out.at(128, y), 200);
        EXPECT_EQ(out.at(129, y), 200);
        EXPECT_EQ(out.at(130, y), 0);
    }
    EXPECT_EQ(out.at(127, 68), 0);
    EXPECT_EQ(out.at(127, 72), 0);
}

TEST(MaskGrow8, LowPixelInFullFieldShrinksItsNeighbourhood)
{
    Grid g(260, 260, 255);
    g.at(128, 128) = 100;
    CMaskTile8 m;
    Load<CImage8>(m, g);
    // Shrink2 takes the minimum without counting the outside, so the single 100 spreads to a 3 x 3
    // block and the image edges stay at 255.
    ASSERT_TRUE(Shrink2(&m, 1));
    const Grid out = Dump<CImage8>(m);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const bool block = std::abs(x - 128) <= 1 && std::abs(y - 128) <= 1;
            ASSERT_EQ(out.at(x, y), block ? 100 : 255) << x << "," << y;
        }
}

TYPED_TEST(MaskGrow, FullImageShrinksFromItsEdgesOnlyWithShrink)
{
    const int w = 200, h = 150, r = 4;
    const Grid full(w, h, this->FULL);
    typename TestFixture::Mask a, b;
    Load(a, full);
    Load(b, full);
    ASSERT_TRUE(Shrink(&a, r));
    ASSERT_TRUE(Shrink2(&b, r));
    const Grid out = Dump(a);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With r = 4 the zeros outside reach columns 0 to 3 and 196 to 199, and the rows
            // likewise.
            const bool band = x < r || y < r || x >= w - r || y >= h - r;
            ASSERT_EQ(out.at(x, y), band ? 0 : this->FULL) << x << "," << y;
        }
    EXPECT_EQ(Dump(b), full);
}

TYPED_TEST(MaskGrow, FlatFullMaskStaysFlatAwayFromTheEdges)
{
    typename TestFixture::Mask m;
    m.Resize(5 * 128, 5 * 128);
    m.Fill(MaskValue<TypeParam>::Pixel(this->FULL));
    ASSERT_TRUE(Extend(&m, 3));
    EXPECT_EQ(Dump(m), Grid(640, 640, this->FULL));
    // Only the inner 3 x 3 of the 5 x 5 tiles are checked. They must still be absent, which shows
    // that a uniform area is carried by the fill value without creating tiles.
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 3; ++col) EXPECT_EQ(m.Tile(col, row), nullptr) << col << "," << row;
}

TYPED_TEST(MaskGrow, PassReachesAcrossNeighbouringTiles)
{
    Grid g(400, 20);
    g.at(130, 5) = this->FULL;
    typename TestFixture::Mask src, dst;
    Load(src, g);
    // The set pixel at 130 reaches columns 130 - 127 = 3 to 130 + 127 = 257, which touches three
    // tiles. The pass is horizontal, so no row but 5 changes.
    ASSERT_TRUE(ExtendX(&src, &dst, 127));
    const Grid out = Dump(dst);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            ASSERT_EQ(out.at(x, y), y == 5 && x >= 3 && x <= 257 ? this->FULL : 0) << x << "," << y;
}

// ---- radii, arguments ----

TYPED_TEST(MaskGrow, NegativeAndHugeRadii)
{
    const Grid g = Pattern(150, 140, this->FULL, 11);
    // Each starts at the opposite extreme so that the first value read replaces it or equals it.
    int lowest = this->FULL, highest = 0;
    for (int v : g.v) lowest = std::min(lowest, v), highest = std::max(highest, v);
    struct Case {
        Op op;
        int r;
        int everywhere; // -1: unchanged
    };
    // At INT_MAX every window covers the whole image: Extend gives the highest value, Shrink2 the
    // lowest, and Shrink 0 because the outside counts as zero. ExtendXY appears only with a
    // negative radius, since a plus sees just its own row and column and need not give one value
    // everywhere.
    const Case cases[] = {
        {Op::Extend, -5, -1},      {Op::Shrink, -1, -1},        {Op::Shrink2, INT_MIN, -1},
        {Op::ExtendXY, -3, -1},    {Op::Extend, INT_MAX, highest}, {Op::Shrink, INT_MAX, 0},
        {Op::Shrink2, INT_MAX, lowest},
    };
    for (const Case& c : cases) {
        typename TestFixture::Mask m;
        Load(m, g);
        ASSERT_TRUE(Apply(c.op, &m, c.r)) << Name(c.op) << " r=" << c.r;
        EXPECT_EQ(Dump(m), c.everywhere < 0 ? g : Grid(g.w, g.h, c.everywhere)) << Name(c.op) << " r=" << c.r;
    }
}

TYPED_TEST(MaskGrow, NullOrSameImagesFail)
{
    using Mask = typename TestFixture::Mask;
    Mask m;
    m.Resize(10, 10);
    // The pixel type is spelled out because nullptr gives the template nothing to deduce from.
    EXPECT_FALSE(Extend<Mask>(nullptr, 2));
    EXPECT_FALSE(ExtendXY<Mask>(nullptr, 2));
    EXPECT_FALSE(ExtendX<Mask>(nullptr, &m, 2));
    EXPECT_FALSE(ShrinkY<Mask>(&m, nullptr, 2));
    // Source and destination must be different images; in one image, pixels already written would
    // feed into later windows.
    EXPECT_FALSE(ShrinkX2<Mask>(&m, &m, 2));
}

TEST(MaskGrowPlain, PlainImageGrowsLikeTheTiledMask)
{
    const Grid g = Pattern(150, 140, 255, 5);
    CImage8 image(g.w, g.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) image.PixelSet(x, y, TBpp8{uint8_t(g.at(x, y))});
    // Extend also accepts an untiled image, whose size must stay the same.
    Extend(&image, 3);
    const Grid want = SquareRef(g, 3, true, false);
    ASSERT_EQ(image.Width(), g.w);
    ASSERT_EQ(image.Height(), g.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) ASSERT_EQ(image.PixelGet(x, y).v, want.at(x, y)) << x << "," << y;
    Extend(static_cast<CImage8*>(nullptr), 3); // nothing to do, no crash
}

// ---- threads and cancel ----

// 1100 x 700 is 54 tiles, several batches of 8 workers whose reaches overlap.
TYPED_TEST(MaskGrow, ParallelResultEqualsSerialResult)
{
    const Grid g = Pattern(1100, 700, this->FULL, 23);
    for (const Op op : kOps)
        for (const int r : {3, 140}) {
            typename TestFixture::Mask serial, parallel;
            Load(serial, g);
            Load(parallel, g);
            // The runner mode has to be set before each call, as the previous round of the loop
            // ends in parallel mode.
            RunnerSettings::Serial();
            ASSERT_TRUE(Apply(op, &serial, r));
            RunnerSettings::Parallel(8);
            ASSERT_TRUE(Apply(op, &parallel, r));
            const Grid s = Dump(serial);
            EXPECT_EQ(FirstDifference(Dump(parallel), s), "") << Name(op) << " r=" << r;
            // Only the small radius is compared with brute force; at 140 the check is that serial
            // and parallel agree.
            if (r == 3) {
                EXPECT_EQ(FirstDifference(s, Reference(op, g, r)), "") << Name(op);
            }
        }
}

TYPED_TEST(MaskGrow, CancelLeavesTheMaskUnchanged)
{
    // Cancel can stop an operation only if it is called, so every progress report is made due.
    RunnerSettings::EveryReportDue();
    const Grid g = Pattern(700, 400, this->FULL, 31);
    for (const bool parallel : {false, true}) {
        if (parallel) RunnerSettings::Parallel(2);
        else RunnerSettings::Serial();
        for (const Op op : kOps) {
            typename TestFixture::Mask m;
            Load(m, g);
            EXPECT_FALSE(Apply(op, &m, 5, &Cancel)) << Name(op);
            // A cancelled operation must leave no partial result, neither after a finished first
            // pass nor with workers still running.
            EXPECT_EQ(Dump(m), g) << Name(op) << (parallel ? " parallel" : " serial");
        }
        typename TestFixture::Mask src, dst;
        Load(src, g);
        // The one-axis pass reports the cancel too; what it leaves in dst is not checked.
        EXPECT_FALSE(ShrinkY(&src, &dst, 5, &Cancel));
    }
}

} // namespace
