// The faster coverages of round dabs give exactly the supersampled rule: every
// sample point of the pixel's grid tested against the disc, inside x 255 / samples.
// Both the per-line count and the table of sub-pixel centres of dabs up to radius 3
// (first filled, then read again, and computed dab by dab for grids it does not
// keep) meet a dense sweep of sampling grids and steps, sub-pixel centres (either
// side of 0, floored or truncated onto the grid) and radii, over every pixel of the
// dab's box and a margin around it.
#include "zelk/blend/circle_dab.h"
#include "zelk/blend/small_dab_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

using namespace zelk;

namespace {

struct Grid {
    int scale, stepX, stepY;
};

// The rule as stated: the points (m x + i, m y + j), i and j multiples of the steps
// below m, measured from the centre on the grid, inside below trunc(m r)^2.
uint32_t Supersampled(const Grid& g, double cx, double cy, double r, bool floorCentre, int64_t x, int64_t y)
{
    const double mx = g.scale * cx, my = g.scale * cy;
    const int64_t ox = int64_t(floorCentre ? std::floor(mx) : mx);
    const int64_t oy = int64_t(floorCentre ? std::floor(my) : my);
    const int64_t rm = int64_t(g.scale * r);
    int inside = 0, count = 0;
    for (int j = 0; j < g.scale; j += g.stepY)
        for (int i = 0; i < g.scale; i += g.stepX) {
            const int64_t px = g.scale * x + i - ox, py = g.scale * y + j - oy;
            ++count;
            inside += px * px + py * py < rm * rm;
        }
    return uint32_t(inside * 255 / count);
}

// Every pixel of the dab's box and two around it; the columns handed to Init are the
// box's own, so the margin also covers pixels outside them.
int Mismatches(const Grid& g, double cx, double cy, double r, bool floorCentre)
{
    detail::NCircleSampler sampler;
    sampler.Init(g.scale, g.stepX, g.stepY, cx, cy, r, floorCentre);
    const int64_t x0 = int64_t(std::floor(cx - r)), x1 = int64_t(std::ceil(cx + r));
    const int64_t y0 = int64_t(std::floor(cy - r)), y1 = int64_t(std::ceil(cy + r));
    detail::NSampledCoverage coverage;
    coverage.Init(sampler, x0, int(x1 - x0));
    const bool small = r <= 3.0;
    detail::NSmallCoverage table;
    if (small) detail::SmallCoverage(sampler, &table);
    int bad = 0;
    for (int64_t y = y0 - 2; y <= y1 + 2; ++y)
        for (int64_t x = x0 - 2; x <= x1 + 2; ++x) {
            const uint32_t want = Supersampled(g, cx, cy, r, floorCentre, x, y);
            const uint32_t lines = coverage.Coverage(x, y);
            const uint32_t fromTable = small ? table.At(x, y) : want;
            if ((lines != want || fromTable != want) && ++bad <= 3)
                ADD_FAILURE() << "grid " << g.scale << " steps " << g.stepX << "," << g.stepY << " centre "
                              << cx << "," << cy << " r " << r << " floor " << floorCentre << " pixel " << x
                              << "," << y << ": lines " << lines << " table " << fromTable << " want "
                              << want;
        }
    return bad;
}

const Grid kGrids[] = {
    {1, 1, 1},  {2, 1, 1},  {3, 1, 2},  {4, 1, 1},  {5, 1, 1},  {5, 2, 3},   {7, 3, 1},  {8, 8, 1},
    {11, 1, 1}, {16, 4, 1}, {16, 1, 4}, {25, 5, 1}, {25, 1, 5}, {25, 30, 1}, {64, 1, 1}, {64, 5, 64},
};

TEST(CircleSampledCoverage, SmallDabsGiveTheSupersampledRuleAtEverySubPixelCentre)
{
    int bad = 0;
    for (const Grid& g : kGrids) {
        // Centres on and between the grid's own positions; a finer sweep where the grid is coarse.
        const int n = g.scale < 8 ? 2 * g.scale + 1 : 5;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                const double fx = (a + 0.37) / n, fy = (b + 0.81) / n;
                for (double r = 0.05; r <= 3.0; r += g.scale >= 25 ? 0.29 : 0.13)
                    for (const bool floorCentre : {true, false}) {
                        bad += Mismatches(g, 40.0 + fx, 17.0 + fy, r, floorCentre);
                        bad += Mismatches(g, -3.0 + fx, -8.0 + fy, r, floorCentre);
                        // The same sub-pixel centre elsewhere reads what the first filled.
                        bad += Mismatches(g, 1000.0 + fx, 2000.0 + fy, r, floorCentre);
                    }
                bad += Mismatches(g, 40.0 + a / double(g.scale), 17.0 + b / double(g.scale), 3.0, true);
            }
        if (bad > 0) break;
    }
    EXPECT_EQ(bad, 0);
}

TEST(CircleSampledCoverage, LargerDabsGiveTheRuleAcrossTheirRim)
{
    int bad = 0;
    for (const Grid& g : kGrids)
        for (const double r : {3.01, 7.5, 19.73, 49.9})
            for (const bool floorCentre : {true, false}) bad += Mismatches(g, 60.29, 71.63, r, floorCentre);
    EXPECT_EQ(bad, 0);
}

// The table keeps 3 x 3 values for R <= m, 5 x 5 up to 2 m and 7 x 7 up to 3 m:
// radii on either side of each edge, at every sub-pixel centre, on grids that mirror
// along both axes, one or neither, read where each centre was filled and elsewhere.
TEST(CircleSampledCoverage, TableTiersHoldTheRuleOnBothSidesOfTheirEdges)
{
    const Grid grids[] = {{11, 1, 1}, {25, 5, 1}, {25, 1, 5}, {16, 3, 1}, {8, 3, 3}, {27, 1, 1}};
    int bad = 0;
    for (const Grid& g : grids) {
        const int m = g.scale;
        for (const int R : {0, 1, m - 1, m, m + 1, 2 * m - 1, 2 * m, 2 * m + 1, 3 * m - 1, 3 * m}) {
            // trunc(m r) = R: halfway to the next unit, and 3 exactly for the largest.
            const double r = R == 3 * m ? 3.0 : (R + 0.5) / m;
            if (r <= 0) continue;
            for (int fy = 0; fy < m; ++fy)
                for (int fx = 0; fx < m; ++fx)
                    for (const double at : {50.0, -7.0}) {
                        const double cx = at + (fx + 0.5) / m, cy = 2 * at + (fy + 0.5) / m;
                        bad += Mismatches(g, cx, cy, r, true);
                    }
        }
        if (bad > 0) break;
    }
    EXPECT_EQ(bad, 0);
}

// A squared radius that is no square is computed for the dab, over as many pixels as
// the radius reaches: just above m^2 and 4 m^2 the dab reaches a pixel further.
TEST(CircleSampledCoverage, RadiiThatAreNoSquareReachEveryPixelTheyCover)
{
    int bad = 0;
    for (const Grid& g : {Grid{11, 1, 1}, Grid{25, 5, 1}, Grid{8, 3, 3}}) {
        const int64_t m = g.scale;
        for (const int64_t r2 : {m * m - 1, m * m, m * m + 1, 4 * m * m - 1, 4 * m * m + 1, 9 * m * m})
            for (int64_t fy = 0; fy < m; fy += 3)
                for (int64_t fx = 0; fx < m; ++fx) {
                    detail::NCircleSampler s;
                    s.Set(g.scale, g.stepX, g.stepY, 40 * m + fx, -9 * m + fy, r2);
                    detail::NSmallCoverage table;
                    detail::SmallCoverage(s, &table);
                    for (int64_t y = -9 - 4; y <= -9 + 4; ++y)
                        for (int64_t x = 40 - 4; x <= 40 + 4; ++x)
                            if (table.At(x, y) != s.Coverage(x, y) && ++bad <= 3)
                                ADD_FAILURE()
                                    << "grid " << g.scale << " steps " << g.stepX << "," << g.stepY << " r2 "
                                    << r2 << " centre " << fx << "," << fy << " pixel " << x << "," << y
                                    << ": " << table.At(x, y) << " want " << s.Coverage(x, y);
                }
    }
    EXPECT_EQ(bad, 0);
}

// Threads that reach the same positions of a grid at once, one filling while the
// others read or compute their own, all get the rule: every (R, sub-pixel centre) of
// a grid no other test uses, in the same order on every thread.
TEST(CircleSampledCoverage, ThreadsFillingOnePositionAllGetTheRule)
{
    const Grid g{13, 2, 1};
    const int m = g.scale;
    std::atomic<int> bad{0}, waiting{4};
    const auto work = [&] {
        --waiting;
        while (waiting.load() > 0) std::this_thread::yield();
        for (int64_t R = 0; R <= 3 * m; ++R)
            for (int64_t fy = 0; fy < m; ++fy)
                for (int64_t fx = 0; fx < m; ++fx) {
                    detail::NCircleSampler s;
                    s.Set(g.scale, g.stepX, g.stepY, 5 * m + fx, 6 * m + fy, R * R);
                    detail::NSmallCoverage table;
                    detail::SmallCoverage(s, &table);
                    for (int64_t y = 6 - 4; y <= 6 + 4; ++y)
                        for (int64_t x = 5 - 4; x <= 5 + 4; ++x)
                            if (table.At(x, y) != s.Coverage(x, y)) ++bad;
                }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
}

} // namespace

namespace {

// The corner runs of a row hold exactly the pixels with a corner inside, and of
// them exactly those with all four inside, for centres either side of 0 in every
// eighth, radii from a fraction of a pixel up, every row across the dab and rows
// clipped at either end.
TEST(CircleSampledCoverage, CornerRunsHoldExactlyThePixelsTheCornerTestSettles)
{
    int bad = 0;
    for (const int64_t c8x : {-83, -8, -1, 0, 3, 7, 8, 13, 400, 1021})
        for (const int64_t r8 : {1, 3, 8, 11, 24, 57, 130})
            for (int64_t dy8 = -r8 - 17 + (c8x & 7); dy8 <= r8 + 9; dy8 += 3) {
                const int64_t r8sq = r8 * r8;
                const int lo = int((c8x - r8) / 8) - 3, hi = int((c8x + r8) / 8) + 4;
                for (const int cut : {0, 2}) {
                    const int x0 = lo + cut, x1 = hi - cut;
                    int first, last, fullFirst, fullLast;
                    detail::CornerRuns(c8x, dy8, r8sq, x0, x1, &first, &last, &fullFirst, &fullLast);
                    for (int x = x0; x < x1; ++x) {
                        const int n = detail::CornersInside(8 * int64_t(x) - c8x, dy8, 8, r8sq);
                        const bool any = x >= first && x < last, all = x >= fullFirst && x < fullLast;
                        if ((any != (n > 0) || all != (n == 4)) && ++bad <= 3)
                            ADD_FAILURE() << "c8x " << c8x << " r8 " << r8 << " dy8 " << dy8 << " x " << x
                                          << ": corners " << n << " runs " << first << ".." << last << ", "
                                          << fullFirst << ".." << fullLast;
                    }
                }
            }
    EXPECT_EQ(bad, 0);
}

// The half-widths of a run of lines are FloorSqrt's, checked one by one: squares and
// their neighbours, lines through and beyond the disc on either side of the centre,
// odd and even counts (the paired lanes and the last one), and values too large for
// the double loop, which the exact loop takes.
TEST(CircleSampledCoverage, HalfWidthsAreTheFloorOfTheRoomLeft)
{
    struct Case {
        int64_t r2, t0, step;
        int count;
    };
    const int64_t big = (int64_t(1) << 52) - 1;
    const Case cases[] = {
        {0, -3, 1, 7},
        {1, -2, 1, 5},
        {100, -12, 1, 25},
        {101, -11, 2, 12},
        {99, 11, -1, 23},
        {640000, -825, 5, 331},
        {640000, -800, 25, 65},
        {640000 + 1, 799, -5, 320},
        {(int64_t(8) * 32) * (8 * 32), -263, 8, 66},
        {int64_t(4194303) * 4194303, -4194400, 4093, 2050},
        {big, -(int64_t(1) << 26) + 1, 65521, 2049},
        {big, (int64_t(1) << 26) - 5, -1, 9},
        {big, int64_t(1) << 26, -3, 11},
        {int64_t(1) << 52, -5000, 1000, 11},
        {int64_t(1) << 60, -3, 1, 7},
    };
    int bad = 0;
    for (const Case& c : cases) {
        std::vector<int32_t> got(size_t(c.count) + 1, 12345);
        detail::HalfWidths(c.r2, c.t0, c.step, c.count, got.data());
        for (int k = 0; k < c.count; ++k) {
            const int64_t t = c.t0 + k * c.step;
            // Rooms beyond FloorSqrt's range are left out of the comparison.
            const int64_t room = c.r2 - t * t;
            if (room > (int64_t(1) << 52)) continue;
            const int32_t want = room > 0 ? int32_t(detail::FloorSqrt(room - 1)) : -1;
            if (got[size_t(k)] != want && ++bad <= 5)
                ADD_FAILURE() << "r2 " << c.r2 << " t " << t << ": got " << got[size_t(k)] << " want "
                              << want;
        }
        EXPECT_EQ(got[size_t(c.count)], 12345) << "wrote past the count, r2 " << c.r2;
    }
    EXPECT_EQ(bad, 0);
}

// The single-precision lanes where the rooms left are closest to the next square:
// every width up to the range's end, with rooms of (w + 1)^2 - 1 and (w + 1)^2 on
// lines either side of the centre, in groups of four and in the tail, and the first
// radii and offsets past the range, which the double lanes take.
TEST(CircleSampledCoverage, HalfWidthsNextToSquaresAreExactInEveryRange)
{
    int bad = 0;
    const auto check = [&](int64_t r2, int64_t t0, int64_t step, int count) {
        std::vector<int32_t> got(static_cast<size_t>(count));
        detail::HalfWidths(r2, t0, step, count, got.data());
        for (int k = 0; k < count; ++k) {
            const int64_t t = t0 + k * step, room = r2 - t * t;
            const int32_t want = room > 0 ? int32_t(detail::FloorSqrt(room - 1)) : -1;
            if (got[size_t(k)] != want && ++bad <= 5)
                ADD_FAILURE() << "r2 " << r2 << " t " << t << ": got " << got[size_t(k)] << " want " << want;
        }
    };
    for (int64_t w = 0; w <= 4096; ++w) {
        const int64_t r2 = (w + 1) * (w + 1);
        check(r2, -1, 1, 3);
        check(r2 + 1, -3, 1, 7);
        check(r2 - 1, -2, 2, 4);
    }
    // r2 just inside and just past 2^24, t just inside and past 2^12.
    const int64_t edge = int64_t(1) << 24;
    for (const int64_t r2 : {edge - 1, edge, edge + 1})
        for (const int64_t t0 : {-4095, -4096, 4090}) check(r2, t0, 1, 5);
    check(edge - 1, -4095, 4094, 3);
    check(edge - 1, -4095, 4095, 3);
    EXPECT_EQ(bad, 0);
}

// The corner runs of a block of rows, found from the shared corner rows, are those of
// each row on its own, blocks cut short included.
TEST(CircleSampledCoverage, CornerRunsOfABlockAreThoseOfEachRow)
{
    int bad = 0;
    for (const int64_t c8x : {-83, 0, 13, 1021})
        for (const int64_t r8 : {1, 8, 57, 130, 1000})
            for (const int rows : {1, 2, 37, detail::NCornerRows::BLOCK}) {
                const int64_t r8sq = r8 * r8, dy8 = -r8 - 11 + (c8x & 7);
                const int x0 = int((c8x - r8) / 8) - 3, x1 = int((c8x + r8) / 8) + 4;
                detail::NCornerRows block;
                block.Take(dy8, r8sq, rows);
                for (int k = 0; k < rows; ++k) {
                    int a[4], b[4];
                    block.Runs(c8x, k, x0, x1, &a[0], &a[1], &a[2], &a[3]);
                    detail::CornerRuns(c8x, dy8 + 8 * k, r8sq, x0, x1, &b[0], &b[1], &b[2], &b[3]);
                    if (!std::equal(a, a + 4, b) && ++bad <= 3)
                        ADD_FAILURE() << "c8x " << c8x << " r8 " << r8 << " row " << k << ": " << a[0] << ".."
                                      << a[1] << ", " << a[2] << ".." << a[3] << " want " << b[0] << ".."
                                      << b[1] << ", " << b[2] << ".." << b[3];
                }
            }
    EXPECT_EQ(bad, 0);
}

} // namespace
