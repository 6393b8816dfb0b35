#include "zelk/core/input_output_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zelk;

namespace {

void GetCurve(const CInputOutputCurve& curve, int full, std::vector<double>& table)
{
    if (full == 255) curve.GetCurve8(table);
    else curve.GetCurve16(table);
}

} // namespace

class ToneCurveTable : public ::testing::TestWithParam<int> {
protected:
    int Full() const { return GetParam(); }
    CInputOutputCurve curve;
    std::vector<double> table;
};

TEST_P(ToneCurveTable, IdentityIsExact)
{
    EXPECT_TRUE(curve.IsIdentity());
    GetCurve(curve, Full(), table);
    ASSERT_EQ(table.size(), size_t(Full()) + 1);
    for (int i = 0; i <= Full(); ++i) ASSERT_EQ(table[size_t(i)], double(i)) << i;
}

TEST_P(ToneCurveTable, InvertedCurveRunsDown)
{
    curve.Invert();
    EXPECT_FALSE(curve.IsIdentity());
    ASSERT_EQ(curve.Points().size(), 2u);
    EXPECT_EQ(curve.Points()[0].y, 1.0);
    EXPECT_EQ(curve.Points()[1].y, 0.0);
    GetCurve(curve, Full(), table);
    for (int i = 0; i <= Full(); ++i) ASSERT_NEAR(table[size_t(i)], Full() - i, 1e-9) << i;
}

// A straight curve from (0.25, 0.125) to (0.75, 0.875): flat, truncated ends and the
// line of slope 1.5 between them, the larger of the two where they meet.
TEST_P(ToneCurveTable, StraightCurveBetweenFlatEnds)
{
    curve.Clear({{0.25, 0.125}, {0.75, 0.875}});
    GetCurve(curve, Full(), table);
    const double f = Full();
    const int firstEnd = int(0.25 * f), lastStart = int(0.75 * f);
    for (int i = 0; i <= Full(); ++i) {
        double expected;
        if (i <= firstEnd) expected = std::trunc(0.125 * f);
        else if (i >= lastStart) expected = std::trunc(0.875 * f);
        else expected = 0.125 * f + (i - 0.25 * f) * 1.5;
        ASSERT_NEAR(table[size_t(i)], expected, 1e-6) << i;
    }
}

// Starting at the table's edge: the curve's fractional value wins over the
// truncated flat entry at 0.
TEST_P(ToneCurveTable, CurveValueBeatsTruncatedEnd)
{
    curve.Clear({{0, 0.25}, {1, 1}});
    GetCurve(curve, Full(), table);
    EXPECT_EQ(table[0], 0.25 * Full());
    for (int i = 0; i <= Full(); ++i)
        ASSERT_NEAR(table[size_t(i)], 0.25 * Full() + 0.75 * i, 1e-6) << i;
}

TEST_P(ToneCurveTable, CollinearPointsGiveTheIdentity)
{
    curve.Clear({{0, 0}, {0.5, 0.5}, {1, 1}});
    EXPECT_FALSE(curve.IsIdentity());
    GetCurve(curve, Full(), table);
    for (int i = 0; i <= Full(); ++i) ASSERT_NEAR(table[size_t(i)], i, 1e-6) << i;
}

TEST_P(ToneCurveTable, PointsOutsideTheSquareStayInsideTheTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    curve.Clear({{0, 0}, {0.5, 0.5}, {1, 1}});
    ASSERT_TRUE(curve.Set(-3, 2, 0));
    ASSERT_TRUE(curve.Set(7, -1, 2));
    GetCurve(curve, Full(), table);
    ASSERT_EQ(table.size(), size_t(Full()) + 1);
    for (double v : table) ASSERT_TRUE(v >= 0 && v <= Full());

    ASSERT_TRUE(curve.Set(nan, nan, 1));
    GetCurve(curve, Full(), table);
    for (double v : table) ASSERT_TRUE(v >= 0 && v <= Full());
}

INSTANTIATE_TEST_SUITE_P(Depths, ToneCurveTable, ::testing::Values(255, 65535));

TEST(ToneCurvePoints, ClearClampsAndTestsForIdentity)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CInputOutputCurve curve;
    curve.Clear({{-1, 2}, {0.5, nan}, {3, 0.5}});
    ASSERT_EQ(curve.Points().size(), 3u);
    const double expected[][2] = {{0, 1}, {0.5, 0}, {1, 0.5}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(curve.Points()[i].x, expected[i][0]);
        EXPECT_EQ(curve.Points()[i].y, expected[i][1]);
    }
    EXPECT_FALSE(curve.IsIdentity());

    curve.Clear({{0.3, 0.3}});
    EXPECT_TRUE(curve.IsIdentity());
    curve.Clear({{-0.0, 0}, {1, 1}});
    EXPECT_TRUE(curve.IsIdentity());
    ASSERT_EQ(curve.Samples().size(), 2u);
    curve.Clear({{0, 0}, {1, 1 - 1e-12}});
    EXPECT_FALSE(curve.IsIdentity());
}

TEST(ToneCurvePoints, EditingKeepsIndicesInRange)
{
    CInputOutputCurve curve;
    EXPECT_TRUE(curve.Add(0.5, 0.8, 1));
    EXPECT_FALSE(curve.IsIdentity());
    EXPECT_TRUE(curve.Add(1, 1, 3));
    EXPECT_EQ(curve.Points().size(), 4u);
    EXPECT_FALSE(curve.Add(0.1, 0.1, 5));
    EXPECT_FALSE(curve.Add(0.1, 0.1, -1));
    EXPECT_FALSE(curve.Set(0.1, 0.1, 4));
    EXPECT_FALSE(curve.Remove(4));
    EXPECT_FALSE(curve.Remove(-1));
    EXPECT_EQ(curve.Points().size(), 4u);

    EXPECT_FALSE(curve.CanRemove(0));
    EXPECT_FALSE(curve.CanRemove(3));
    EXPECT_TRUE(curve.CanRemove(1));
    EXPECT_TRUE(curve.Remove(3));
    EXPECT_TRUE(curve.Remove(1));
    EXPECT_TRUE(curve.IsIdentity());

    EXPECT_TRUE(curve.Set(0, 0.5, 0));
    EXPECT_FALSE(curve.IsIdentity());
    EXPECT_TRUE(curve.Set(0, 0, 0));
    EXPECT_TRUE(curve.IsIdentity());
}

TEST(ToneCurvePoints, SamplesFollowTheSpacing)
{
    CInputOutputCurve curve;
    curve.Clear({{0, 0.25}, {1, 0.75}});
    // One segment of length sqrt(1.25) at 256 samples a unit, then the end.
    const size_t expected = size_t(std::sqrt(1.25) * 256) + 1 + 1;
    ASSERT_EQ(curve.Samples().size(), expected);
    EXPECT_EQ(curve.Samples().front().y, 0.25);
    EXPECT_EQ(curve.Samples().back().y, 0.75);

    curve.Points()[1].y = 1;
    curve.Points()[0].y = 0;
    curve.Edit();
    EXPECT_TRUE(curve.IsIdentity());
    EXPECT_EQ(curve.Samples().size(), 2u);
}

TEST(ToneCurvePoints, NearestVertexAndSegment)
{
    CInputOutputCurve curve;
    int i = -7;
    EXPECT_NEAR(curve.VertexDistance(0.9, 0.8, &i), std::sqrt(0.01 + 0.04), 1e-12);
    EXPECT_EQ(i, 1);
    EXPECT_NEAR(curve.LineDistance(0, 1, &i), std::sqrt(0.5), 1e-12);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(curve.LineDistance(2, 2.5, &i), 0.0);
    EXPECT_EQ(i, -1);
}
