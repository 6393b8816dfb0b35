/*
 * Checks disc-shaped grow and shrink of masks, the ring buffer that tracks a sliding extreme, and
 * the average and existence queries over a disc. The expected results are worked out pixel by
 * pixel or by hand. Mask tests load a plain Grid into a mask, run the operation in place and dump
 * the mask back to a Grid for comparison. Query tests build a chequered tiled image that can also
 * list the pixels under a disc, and reduce that list themselves. The cancel test talks to its
 * callback through two globals, so the call counter must be reset before each run.
 */
#include "zelk/blend/disc_ops.h"
#include "tests/zelk/blend/mask_test_util.h"
#include "tests/zelk/core/image_sample_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

// GoogleTest builds a new fixture for each test and each mask type, so m_settings lives exactly as
// long as one test. Expected values are written in terms of FULL, which lets one test body serve
// both mask types.
template <class T>
class DiscOps : public ::testing::Test {
protected:
    using Mask = TiledOf<T>;
    static constexpr int FULL = MaskValue<T>::FULL;
    RunnerSettings m_settings;
};

using MaskTypes = ::testing::Types<CImage8, CImage1>;
TYPED_TEST_SUITE(DiscOps, MaskTypes);

// The edge belongs to the disc: offset (3, 4) with r = 5 gives 25 <= 25 and is inside. The 64-bit
// parameters keep the squares from overflowing. A negative r is squared too and would act like its
// positive counterpart, so callers must handle r <= 0 themselves.
bool InDisc(int64_t dx, int64_t dy, int64_t r)
{
    return dx * dx + dy * dy <= r * r;
}

// ---- grow and shrink against brute force ----

// 150 x 140 crosses the tile border at 128 both ways.
TYPED_TEST(DiscOps, GrowAndShrinkMatchBruteForce)
{
    const Grid g = Pattern(150, 140, this->FULL, 17);
    for (const int r : {0, 1, 2, 5, 12}) {
        typename TestFixture::Mask grown, shrunk;
        Load(grown, g);
        Load(shrunk, g);
        ASSERT_TRUE(ExtendRound(&grown, r)) << r;
        // Grow and shrink work in place, hence two masks loaded from the same grid. The last
        // argument selects the shrink type; type 1 treats everything outside the image as 0.
        ASSERT_TRUE(_ShrinkRound(&shrunk, r, 1)) << r;
        EXPECT_EQ(FirstDifference(Dump(grown), DiscRef(g, r, true)), "") << "grow r=" << r;
        EXPECT_EQ(FirstDifference(Dump(shrunk), DiscRef(g, r, false)), "") << "shrink r=" << r;
    }
}

// A few pixels, radii past a whole tile and past the image's width: the reference
// paints the disc around every set pixel.
TYPED_TEST(DiscOps, LargeDiscGrowMatchesPaintedDiscs)
{
    struct Dot {
        int x, y, v;
    };
    struct Case {
        int w, h, r;
        std::vector<Dot> dots;
    };
    const Case cases[] = {
        {330, 290, 140, {{5, 7, 1}, {200, 150, 2}, {329, 289, 3}, {129, 128, 4}, {60, 280, 5}}},
        {50, 300, 70, {{0, 40, 2}, {49, 200, 1}, {20, 299, 3}}},
    };
    for (const Case& c : cases) {
        Grid g(c.w, c.h);
        // The cap keeps dot values valid for the mask type: v = 5 gives 250 where FULL allows it,
        // and FULL itself where that is smaller.
        for (const Dot& d : c.dots) g.at(d.x, d.y) = std::min(d.v * 50, this->FULL);
        Grid want(g.w, g.h);
        // Where discs overlap the largest dot value wins, so the order of the dots doesn't matter.
        for (const Dot& d : c.dots)
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x)
                    if (InDisc(x - d.x, y - d.y, c.r))
                        want.at(x, y) = std::max(want.at(x, y), g.at(d.x, d.y));
        typename TestFixture::Mask m;
        Load(m, g);
        ASSERT_TRUE(ExtendRound(&m, c.r));
        EXPECT_EQ(FirstDifference(Dump(m), want), "") << c.w << " x " << c.h << " r=" << c.r;
    }
}

TYPED_TEST(DiscOps, SinglePixelBecomesTheIntegerDisc)
{
    struct Case {
        int r;
        int halfWidths[5]; // rows -2 .. 2; -1: empty
        int count;
    };
    const Case cases[] = {{1, {-1, 0, 1, 0, -1}, 5}, {2, {0, 1, 2, 1, 0}, 13}};
    for (const Case& c : cases) {
        Grid g(260, 260);
        // Pixel (128, 128) is the first one of the second tile both ways, so the radius 2 disc
        // spreads over four tiles.
        g.at(128, 128) = this->FULL;
        typename TestFixture::Mask m;
        Load(m, g);
        ASSERT_TRUE(ExtendRound(&m, c.r));
        const Grid out = Dump(m);
        int set = 0;
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                const int dy = y - 128, dx = x - 128;
                // The test on dy must come first, as it keeps the index dy + 2 within 0 .. 4. A
                // half width of -1 matches nothing, since abs(dx) is at least 0. For r = 2 the
                // rows hold 1 + 3 + 5 + 3 + 1 = 13 pixels.
                const bool want = std::abs(dy) <= 2 && c.halfWidths[dy + 2] >= std::abs(dx);
                ASSERT_EQ(out.at(x, y), want ? this->FULL : 0) << "r=" << c.r << " " << x << "," << y;
                set += out.at(x, y) != 0;
            }
        EXPECT_EQ(set, c.count);
    }
}

TYPED_TEST(DiscOps, FullImageShrinksFromItsEdges)
{
    const int w = 300, h = 170;
    const Grid full(w, h, this->FULL);
    for (const int r : {3, 130}) {
        typename TestFixture::Mask a, b;
        Load(a, full);
        Load(b, full);
        ASSERT_TRUE(_ShrinkRound(&a, r, 1));
        const Grid out = Dump(a);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A pixel survives only if it is at least r away from all four edges, counting the
                // outside as 0. With r = 3 a block of 294 x 164 stays; with r = 130 the top and
                // bottom bands overlap in the 170 rows and nothing is left.
                const bool band = x < r || y < r || x >= w - r || y >= h - r;
                ASSERT_EQ(out.at(x, y), band ? 0 : this->FULL) << "r=" << r << " " << x << "," << y;
            }
        // Type 2 takes the square shrink that keeps the edges as its bound.
        ASSERT_TRUE(_ShrinkRound(&b, r, 2));
        EXPECT_EQ(Dump(b), full);
    }
}

// Far from the edges both shrink types are the disc minimum.
TYPED_TEST(DiscOps, ShrinkTypesAgreeAwayFromTheEdges)
{
    Grid g(200, 200);
    // The zero margin is at least 30 pixels wide, far more than radius 6. Discs that reach past
    // the image are therefore centred on pixels that are already 0, and the edge rule of the
    // shrink type can't show in the result.
    for (int y = 40; y < 160; ++y)
        for (int x = 40; x < 170; ++x) g.at(x, y) = (x * 7 + y * 3) % 23 == 0 ? 0 : this->FULL;
    typename TestFixture::Mask m;
    Load(m, g);
    ASSERT_TRUE(_ShrinkRound(&m, 6, 2));
    EXPECT_EQ(FirstDifference(Dump(m), DiscRef(g, 6, false)), "");
}

TYPED_TEST(DiscOps, RadiiAndArguments)
{
    using Mask = typename TestFixture::Mask;
    const Grid g = Pattern(150, 140, this->FULL, 29);
    int highest = 0;
    for (int v : g.v) highest = std::max(highest, v);
    struct Case {
        bool grow;
        int r;
        int everywhere; // -1: unchanged
    };
    // Zero and negative radii succeed and change nothing, even INT_MIN, which has no positive int
    // counterpart. INT_MAX covers the whole image from any pixel: grow then spreads the highest
    // value everywhere, and a type 1 shrink always reaches the outside and leaves 0. Squaring such
    // a radius needs more than 32 bits.
    const Case cases[] = {{true, 0, -1},   {true, -7, -1},         {false, 0, -1},
                          {false, INT_MIN, -1}, {true, INT_MAX, highest}, {false, INT_MAX, 0}};
    for (const Case& c : cases) {
        Mask m;
        Load(m, g);
        ASSERT_TRUE(c.grow ? ExtendRound(&m, c.r) : _ShrinkRound(&m, c.r, 1)) << c.r;
        EXPECT_EQ(Dump(m), c.everywhere < 0 ? g : Grid(g.w, g.h, c.everywhere))
            << (c.grow ? "grow " : "shrink ") << c.r;
    }
    Mask m;
    Load(m, g);
    EXPECT_FALSE(ExtendRound<Mask>(nullptr, 3));
    EXPECT_FALSE(_ShrinkRound<Mask>(nullptr, 3, 1));
    // Only shrink types 1 and 2 are accepted. The values on either side must be refused before any
    // pixel is touched, which the final comparison with g confirms.
    EXPECT_FALSE(_ShrinkRound(&m, 3, 0));
    EXPECT_FALSE(_ShrinkRound(&m, 3, 3));
    EXPECT_EQ(Dump(m), g);
}

// The untiled overload is held to the same reference as the tiled mask and must also keep the
// image's width.
TEST(DiscOpsPlain, PlainImageGrowsLikeTheTiledMask)
{
    const Grid g = Pattern(150, 140, 255, 41);
    CImage8 image(g.w, g.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) image.PixelSet(x, y, TBpp8{uint8_t(g.at(x, y))});
    ExtendRound(&image, 4);
    const Grid want = DiscRef(g, 4, true);
    ASSERT_EQ(image.Width(), g.w);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) ASSERT_EQ(image.PixelGet(x, y).v, want.at(x, y)) << x << "," << y;
    ExtendRound(static_cast<CImage8*>(nullptr), 4);
}

// ---- cancel ----

int g_calls = 0;
// The number of the report that gets the answer false, counted from 1.
int g_failAt = 0;

// Answers false exactly once, when the running count reaches g_failAt, and true before and after.
// With g_failAt = 3 the answers are true, true, false, true and so on, so an operation that
// overlooks the one false answer will carry on to the end.
bool FailOnce(CCallbackInfo)
{
    return ++g_calls != g_failAt;
}

// The callback answers false at its first, second, ... report. In the square
// pre-passes (run serially here, so that every report but a pass's last can stop it)
// and in the scan alike the operation then fails with the mask as it was; a false
// answer that comes too late to stop anything lets it complete correctly.
TYPED_TEST(DiscOps, CancelAtAnyReportLeavesTheMaskUnchanged)
{
    RunnerSettings::EveryReportDue();
    RunnerSettings::Serial();
    const Grid g = Pattern(300, 150, this->FULL, 47);
    for (const bool grow : {true, false}) {
        const Grid want = DiscRef(g, 4, grow);
        int cancelled = 0;
        bool completed = false;
        // Each round starts from a fresh mask and a zero count and moves the false answer one
        // report later. The limit of 400 only ends the loop if no run ever completes untouched.
        for (g_failAt = 1; g_failAt < 400 && !completed; ++g_failAt) {
            typename TestFixture::Mask m;
            Load(m, g);
            g_calls = 0;
            const bool ok = grow ? ExtendRound(&m, 4, &FailOnce) : _ShrinkRound(&m, 4, 1, &FailOnce);
            if (ok) {
                EXPECT_EQ(FirstDifference(Dump(m), want), "") << "completed at " << g_failAt;
                // Success alone isn't enough to stop, as the false answer may have come too late
                // to matter. Only when fewer than g_failAt reports were made did the callback
                // never answer false, and every report has then been tried.
                completed = g_calls < g_failAt;
            } else {
                ++cancelled;
                EXPECT_EQ(Dump(m), g) << (grow ? "grow" : "shrink") << " cancelled at " << g_failAt;
            }
        }
        EXPECT_TRUE(completed);
        // 15 scan reports (every tenth row) and at least one per pre-pass.
        EXPECT_GE(cancelled, 15 + (grow ? 3 : 2));
    }
}

// ---- the sliding extreme ----

TEST(PeakRingBuffer, PeakIsTheLastExtremeAndRescansOnlyWhenItLeaves)
{
    // The window starts as 3, 7, 7, 2, and m_peak is the slot of the later 7. Each push overwrites
    // the oldest slot, starting at slot 0. Keeping the last of equal extremes delays the rescan:
    // losing the first 7 costs nothing, because slot 2 still holds one.
    Grid g(8, 1);
    const int row[] = {3, 7, 7, 2};
    for (int i = 0; i < 4; ++i) g.at(i, 0) = row[i];
    CMaskTile8 m;
    Load<CImage8>(m, g);
    CPeakRingBuffer<CMaskTile8> ring(true);
    ASSERT_TRUE(ring.Init(&m, 0, 0, 4));
    EXPECT_EQ(ring.m_peak, 2);
    ring.Push(1); // overwrites the 3
    EXPECT_EQ(ring.m_peak, 2);
    ring.Push(0); // the first 7
    EXPECT_EQ(ring.m_peak, 2);
    EXPECT_EQ(ring.Peak(), 7);
    // The slots now hold 1, 0, 5, 2. The peak's own slot was overwritten with a smaller value, so
    // the largest had to be searched for again, and it is the new value itself.
    ring.Push(5); // the second 7 leaves: 5 is now the largest
    EXPECT_EQ(ring.m_peak, 2);
    EXPECT_EQ(ring.Peak(), 5);
    ring.Push(6); // slot 3 takes the lead
    EXPECT_EQ(ring.m_peak, 3);
    EXPECT_EQ(ring.Peak(), 6);
}

TEST(PeakRingBuffer, PeakFollowsTheWindowInBothModes)
{
    Grid g(300, 3);
    for (int x = 0; x < g.w; ++x) g.at(x, 1) = (x * 37 + 11) % 256;
    CMaskTile8 m;
    Load<CImage8>(m, g);
    for (const bool maximum : {true, false}) {
        const int n = 9;
        // Starts two pixels left of the mask: those samples read 0.
        CPeakRingBuffer<CMaskTile8> ring(maximum);
        ASSERT_TRUE(ring.Init(&m, -2, 1, n));
        uint32_t s = 99;
        std::vector<int> window;
        // The plain vector mirrors the ring, oldest sample first. The start is 0, 0, 11, 48, 85,
        // 122, 159, 196, 233, so the first maximum is 233 and the first minimum 0.
        for (int k = 0; k < n; ++k) window.push_back(g.inside(k - 2, 1) ? g.at(k - 2, 1) : 0);
        for (int step = 0; step < 500; ++step) {
            const auto extreme = maximum ? *std::max_element(window.begin(), window.end())
                                         : *std::min_element(window.begin(), window.end());
            ASSERT_EQ(ring.Peak(), extreme) << step;
            s = s * 1103515245u + 12345u;
            // The runs of 100 last 20 steps, longer than the window of 9, so the window passes
            // through a state where all samples are equal and the peak keeps leaving without the
            // extreme changing.
            const int v = step % 50 < 20 ? 100 : int((s >> 16) % 256); // runs of equal values too
            ring.Push(v);
            window.erase(window.begin());
            window.push_back(v);
        }
    }
    CPeakRingBuffer<CMaskTile8> ring;
    // An empty window or a null mask is refused, and the ring then reports 0 as its peak.
    EXPECT_FALSE(ring.Init(&m, 0, 0, 0));
    EXPECT_FALSE(ring.Init(nullptr, 0, 0, 3));
    EXPECT_EQ(ring.Peak(), 0);
}

// ---- circle queries ----

// A tiled image whose even cells hold the sample pattern and odd cells are absent
// with a flat colour.
template <class T>
struct QueryImage {
    using P = typename ImageSample<T>::P;
    TiledOf<T> image;
    int w, h;
    QueryImage(int w_, int h_, P flat) : w(w_), h(h_), m_flat(flat)
    {
        image.Resize(w, h);
        image.Fill(flat);
        for (int row = 0; row < image.TileRows(); ++row)
            for (int col = 0; col < image.TileCols(); ++col) {
                if ((col + row) % 2) continue;
                // The whole 128 x 128 tile is filled, even where it extends past the image. In a
                // 300 pixel wide image the cell at column 2 covers x = 256 .. 383, so a query that
                // failed to clip at the width would pick up extra pixels and differ from Under.
                T* tile = image.TileAlloc(col, row);
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x) tile->PixelSet(x, y, At(col * 128 + x, row * 128 + y));
            }
    }
    P At(int x, int y) const
    {
        return ((x / 128 + y / 128) % 2) ? m_flat : ImageSample<T>::At(x, y);
    }
    std::vector<P> Under(int cx, int cy, int r) const
    {
        std::vector<P> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (InDisc(x - cx, y - cy, r)) out.push_back(At(x, y));
        return out;
    }

private:
    P m_flat;
};

struct Centre {
    int x, y, r;
};
// Besides discs inside the image, these cover centres outside it that still reach in (-5, 60),
// discs that miss it entirely (400, 400), one that covers all of it (r = 500), and radii of 0 and
// below.
const Centre kCentres[] = {{10, 10, 1},   {127, 128, 3},  {200, 100, 20}, {0, 0, 30},
                           {-5, 60, 12},  {299, 199, 7},  {150, 90, 150}, {400, 400, 50},
                           {-100, 90, 60}, {150, 100, 500}, {20, 20, 0},    {20, 20, -4}};

// Colours are weighted by alpha, while alpha itself is averaged over all pixels under the disc
// that lie in the image. Two pixels with b = 100, a = 255 and b = 0, a = 0 give b = 100 and a =
// 127, as the divisions round down. A zero alpha sum returns early, which also avoids dividing by
// it.
template <class T, class P>
P ColourMean(const std::vector<P>& under)
{
    uint64_t sums[3] = {0, 0, 0}, alpha = 0;
    for (const P& p : under) {
        // The cast comes before the product because 16-bit channels are promoted to int, which
        // 65535 * 65535 would overflow.
        sums[0] += uint64_t(p.b) * p.a;
        sums[1] += uint64_t(p.g) * p.a;
        sums[2] += uint64_t(p.r) * p.a;
        alpha += p.a;
    }
    P want;
    want.argb = 0;
    if (alpha == 0 || under.empty()) return want;
    want.b = decltype(want.b)(sums[0] / alpha);
    want.g = decltype(want.g)(sums[1] / alpha);
    want.r = decltype(want.r)(sums[2] / alpha);
    want.a = decltype(want.a)(alpha / under.size());
    return want;
}

template <class T, class P>
P PlainMean(const std::vector<P>& under)
{
    uint64_t sum = 0;
    for (const P& p : under) sum += p.v;
    return P{decltype(P{}.v)(under.empty() ? 0 : sum / under.size())};
}

TEST(CircleAverage, ColourImagesAverageByAlpha)
{
    const QueryImage<CImage32> i32(300, 200, Argb(90, 10, 200, 30));
    const QueryImage<CImage64> i64(300, 200, Argb64(1000, 65535, 7, 40000));
    for (const Centre& c : kCentres) {
        // A radius of 0 or less must yield zero. Under can't be used for it: with r = 0 it would
        // still return the centre pixel, and with r = -4 the disc of radius 4.
        const bool none = c.r <= 0;
        const TBpp32 want32 = none ? MakeBpp32(0) : ColourMean<CImage32>(i32.Under(c.x, c.y, c.r));
        const TBpp64 want64 = none ? MakeBpp64(0) : ColourMean<CImage64>(i64.Under(c.x, c.y, c.r));
        EXPECT_EQ(GetCircleAverage(&i32.image, c.x, c.y, c.r).argb, want32.argb) << c.x << "," << c.y << " r=" << c.r;
        EXPECT_EQ(GetCircleAverage(&i64.image, c.x, c.y, c.r).argb, want64.argb) << c.x << "," << c.y << " r=" << c.r;
    }
    // Nothing but alpha 0 under the disc gives all zero.
    const QueryImage<CImage32> clear(200, 200, Argb(0, 50, 60, 70));
    // The disc spans x = 185 .. 195 and y = 55 .. 65, wholly inside the flat cell at column 1, row
    // 0, so no sample pattern gets in.
    EXPECT_EQ(GetCircleAverage(&clear.image, 190, 60, 5).argb, 0u);
    EXPECT_EQ(GetCircleAverage(static_cast<const CImageTile<CImage32>*>(nullptr), 1, 1, 3).argb, 0u);
}

TEST(CircleAverage, OneChannelImagesAveragePlainValues)
{
    const QueryImage<CImage16> i16(300, 200, TBpp16{51234});
    const QueryImage<CImage8> i8(300, 200, TBpp8{77});
    for (const Centre& c : kCentres) {
        const bool none = c.r <= 0;
        EXPECT_EQ(GetCircleAverage(&i16.image, c.x, c.y, c.r).v,
                  none ? 0 : PlainMean<CImage16>(i16.Under(c.x, c.y, c.r)).v)
            << c.x << "," << c.y << " r=" << c.r;
        EXPECT_EQ(GetCircleAverage(&i8.image, c.x, c.y, c.r).v,
                  none ? 0 : PlainMean<CImage8>(i8.Under(c.x, c.y, c.r)).v)
            << c.x << "," << c.y << " r=" << c.r;
    }
    CImageTile<CImage1> bits;
    bits.Resize(50, 50);
    bits.Fill(TBpp1{1});
    // One-bit images aren't averaged: the answer is 0 although every pixel under the disc is 1.
    EXPECT_EQ(GetCircleAverage(&bits, 25, 25, 10).v, 0);
}

TEST(CircleExists, FindsAnyNonZeroPixelUnderTheDisc)
{
    CImageTile<CImage64> i64;
    CImageTile<CImage16> i16;
    i64.Resize(300, 200);
    i16.Resize(300, 200);
    // A colour of alpha 0 is still a non-zero pixel.
    i64.TileAlloc(1, 0)->PixelSet(130 - 128, 40, Argb64(0, 0, 5, 0));
    i16.TileAlloc(1, 0)->PixelSet(130 - 128, 40, TBpp16{1});
    // The one set pixel is at (130, 40). From (127, 44) the offset is (3, -4), exactly 5 away, so
    // r = 5 finds it; from (126, 45) the squared distance is 41, over 25. From x = -50 it takes a
    // radius of 180, and 179 falls one short.
    const struct {
        int x, y, r;
        bool want;
    } cases[] = {
        {130, 40, 1, true},  {130, 45, 5, true},  {130, 46, 5, false}, {127, 44, 5, true},
        {126, 45, 5, false}, {130, 40, 0, false}, {-50, 40, 180, true}, {-50, 40, 179, false},
        {250, 150, 30, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetCircleExists(&i64, c.x, c.y, c.r), c.want) << c.x << "," << c.y << " r=" << c.r;
        EXPECT_EQ(GetCircleExists(&i16, c.x, c.y, c.r), c.want) << c.x << "," << c.y << " r=" << c.r;
    }
    // A flat non-zero cell counts without a tile.
    CImageTile<CImage16> flat;
    flat.Resize(300, 200);
    CImageTile<CImage16> ones;
    ones.Resize(300, 200);
    ones.Fill(TBpp16{9});
    // The copied cell starts at (256, 128). Its nearest pixel is offset by (6, 8) from the centre
    // (250, 120), a distance of exactly 10, so r = 10 reaches it and r = 9 doesn't.
    flat.CopyTile(2, 1, ones);
    EXPECT_TRUE(GetCircleExists(&flat, 250, 120, 10));
    EXPECT_FALSE(GetCircleExists(&flat, 250, 120, 9));
    EXPECT_FALSE(GetCircleExists(static_cast<const CImageTile<CImage16>*>(nullptr), 1, 1, 3));
}

} // namespace
