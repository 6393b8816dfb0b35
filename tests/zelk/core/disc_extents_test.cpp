/*
 * Checks the row extents, the fractional extents and the point test of CCircleMisc against
 * independent arithmetic. CountRow supplies pixel counts for the integer rows, and the point test
 * is compared with the squared-distance rule over a box of points around each disc. Fixed cases
 * then cover negative, zero and very large radii.
 */
#include "zelk/core/circle_misc.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

using namespace zelk;

namespace {

// Pixels of row dy inside a disc of radius r, counted one by one.
int CountRow(int r, int dy)
{
    int n = 0;
    for (int dx = -r - 1; dx <= r + 1; ++dx)
        if (dx * dx + dy * dy <= r * r) ++n;
    return n;
}

} // namespace

TEST(CircleEdge, RowsMatchABruteForceCount)
{
    for (int r = 0; r <= 20; ++r) {
        std::vector<NPOS> edge;
        CCircleMisc::GetCircleEdge(edge, r);
        ASSERT_EQ(edge.size(), size_t(2 * (2 * r + 1))) << r;
        for (int i = -r; i <= r; ++i) {
            // Rows run from -r to r with a left and a right entry each, so row i starts at 2 * (i
            // + r): for r = 2, row -1 has entries 2 and 3.
            const NPOS& left = edge[size_t(2 * (i + r))];
            const NPOS& right = edge[size_t(2 * (i + r) + 1)];
            EXPECT_EQ(left.y, i);
            EXPECT_EQ(right.y, i);
            EXPECT_EQ(left.x, -right.x);
            // Both ends are inclusive and the centre column counts once, so a right x of 2 means 5
            // pixels.
            EXPECT_EQ(2 * right.x + 1, CountRow(r, i)) << "r " << r << " row " << i;
        }
    }
}

TEST(CircleEdge, SmallDiscsAppendAndLargeOnesAreBounded)
{
    // The entry already present must survive, because the call appends.
    std::vector<NPOS> edge = {NPOS(7, 7)};
    CCircleMisc::GetCircleEdge(edge, 0);
    const std::vector<NPOS> zero = {NPOS(7, 7), NPOS(0, 0), NPOS(0, 0)};
    EXPECT_EQ(edge, zero);

    edge.clear();
    CCircleMisc::GetCircleEdge(edge, 2);
    // Each half width is floor(sqrt(4 - dy * dy)): one row off the centre that is floor(1.73) = 1.
    const int widths[] = {0, 1, 2, 1, 0};
    ASSERT_EQ(edge.size(), 10u);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(edge[size_t(2 * k + 1)], NPOS(widths[k], k - 2));

    edge.clear();
    CCircleMisc::GetCircleEdge(edge, -1);
    EXPECT_TRUE(edge.empty());

    CCircleMisc::GetCircleEdge(edge, INT_MAX);
    // The radius is capped at some M, and row 0 then has entries 2M and 2M + 1, the two in the
    // middle.
    const size_t cap = 2 * (2 * size_t(CCircleMisc::MAX_EDGE_RADIUS) + 1);
    ASSERT_EQ(edge.size(), cap);
    EXPECT_EQ(edge[cap / 2 - 1], NPOS(-CCircleMisc::MAX_EDGE_RADIUS, 0));
    EXPECT_EQ(edge[cap / 2], NPOS(CCircleMisc::MAX_EDGE_RADIUS, 0));
}

TEST(CircleEdge, AntiAliasedWidthsLieOnTheCircle)
{
    std::vector<CVector2<double>> edge;
    CCircleMisc::GetCircleEdgeAA(edge, 5);
    ASSERT_EQ(edge.size(), 22u);
    for (int i = -5; i <= 5; ++i) {
        const CVector2<double>& left = edge[size_t(2 * (i + 5))];
        const CVector2<double>& right = edge[size_t(2 * (i + 5) + 1)];
        EXPECT_EQ(right.y, double(i));
        EXPECT_EQ(left.x, -right.x);
        EXPECT_NEAR(right.x * right.x + i * i, 25.0, 1e-9);
    }
    EXPECT_EQ(edge[11].x, 5.0);
}

TEST(CircleInside, MatchesABruteForceDisc)
{
    const int cx = 3, cy = -2;
    for (int r = 0; r <= 8; ++r) {
        for (int y = cy - r - 2; y <= cy + r + 2; ++y) {
            for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
                const int dx = x - cx, dy = y - cy;
                // The rows at distance r hold nothing.
                const bool expected = dx * dx + dy * dy <= r * r && std::abs(dy) < r;
                EXPECT_EQ(CCircleMisc::IsInsideCircle(cx, cy, r, x, y), expected)
                    << r << " " << x << " " << y;
            }
        }
    }
    // (0, 2) lies exactly on the radius but in an outermost row, which is empty; (2, 0) is just as
    // far away and counts.
    EXPECT_FALSE(CCircleMisc::IsInsideCircle(0, 0, 2, 0, 2));
    EXPECT_TRUE(CCircleMisc::IsInsideCircle(0, 0, 2, 1, 1));
    EXPECT_TRUE(CCircleMisc::IsInsideCircle(0, 0, 2, 2, 0));
}

TEST(CircleInside, ExtremeCoordinatesDoNotWrap)
{
    // INT_MAX - INT_MIN is 2^32 - 1, so the coordinate differences need more than 32-bit signed
    // arithmetic.
    EXPECT_FALSE(CCircleMisc::IsInsideCircle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX));
    EXPECT_FALSE(CCircleMisc::IsInsideCircle(INT_MAX, 0, 10, INT_MIN, 0));
    EXPECT_TRUE(CCircleMisc::IsInsideCircle(0, 0, INT_MAX, INT_MAX - 1, 1));
    EXPECT_FALSE(CCircleMisc::IsInsideCircle(0, 0, -3, 0, 0));
    // floor(sqrt(46341^2 - 1)) is 46340.
    EXPECT_FALSE(CCircleMisc::IsInsideCircle(0, 0, 46341, 46341, 1));
    // 46341 is the first radius whose square, 2147488281, exceeds INT_MAX.
    EXPECT_TRUE(CCircleMisc::IsInsideCircle(0, 0, 46341, 46340, 1));
}
