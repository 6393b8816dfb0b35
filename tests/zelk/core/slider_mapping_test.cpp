/*
 * Checks a piecewise linear map between slider positions and values. GetValue divides the position
 * by the range n and interpolates between the added points; GetPos goes the other way. Further
 * tests cover input outside the map and maps with few or level points.
 */
#include "zelk/core/linear_mapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zelk;

class SliderMapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each pair is a fraction of the slider range and its value. Both columns rise strictly,
        // so the map can be inverted.
        const double points[][2] = {{0, 0.1}, {0.25, 0.5}, {0.5, 1}, {0.65, 2}, {0.85, 4}, {1, 8}};
        for (const auto& p : points) map.Add(p[0], p[1]);
    }
    CLinearMapper map;
};

TEST_F(SliderMapping, ValuesAtEndsMiddleAndBeyond)
{
    struct Case { double x; int n; double value; };
    // 12.5 of 100 is 0.125, halfway from 0 to 0.25, giving 0.3. Positions beyond the ends take the
    // end values.
    const Case cases[] = {
        {0, 100, 0.1},  {12.5, 100, 0.3}, {50, 100, 1},    {75, 100, 3},  {100, 100, 8},
        {120, 100, 8},  {-10, 100, 0.1},  {5, 10, 1},      {9.25, 10, 6}, {128, 256, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(map.GetValue(c.x, c.n), c.value, 1e-12) << c.x << "/" << c.n;
}

TEST_F(SliderMapping, PositionsInvertTheValues)
{
    struct Case { double value; int n; double pos; };
    const Case cases[] = {
        {3, 100, 75}, {0.1, 100, 0}, {0.3, 100, 12.5}, {8, 100, 100}, {100, 100, 100},
        {0, 100, 0},  {6, 10, 9.25}, {1, 256, 128},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(map.GetPos(c.value, c.n), c.pos, 1e-12) << c.value << "/" << c.n;
    for (int x = 0; x <= 100; ++x) EXPECT_NEAR(map.GetPos(map.GetValue(x, 100), 100), x, 1e-9);
}

TEST_F(SliderMapping, ZeroRangeAndBadInputStayFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(map.GetValue(0, 0), 0.1);
    EXPECT_EQ(map.GetValue(5, 0), 0.1);
    EXPECT_EQ(map.GetValue(5, -3), 0.1);
    EXPECT_EQ(map.GetPos(3, 0), 0.0);
    EXPECT_EQ(map.GetValue(nan, 100), 0.1);
    EXPECT_EQ(map.GetPos(nan, 100), 0.0);
}

TEST(SliderMappingShapes, EmptySingleAndFlatMaps)
{
    CLinearMapper map;
    // An empty map returns its input unscaled, ignoring the range.
    EXPECT_EQ(map.GetValue(42, 100), 42.0);
    EXPECT_EQ(map.GetPos(7, 10), 7.0);

    map.Add(0.5, 3);
    EXPECT_EQ(map.GetValue(0, 100), 3.0);
    EXPECT_EQ(map.GetValue(100, 100), 3.0);
    // With a single point the position is that point's own, 0.5 * 100, whatever the value.
    EXPECT_EQ(map.GetPos(1, 100), 50.0);

    // A plateau in the values must not divide by its zero width.
    map.Clear();
    map.Add(0, 1);
    map.Add(0.5, 1);
    map.Add(1, 2);
    EXPECT_EQ(map.Count(), 3);
    // Positions 0 to 50 all have value 1; the end of the plateau is returned.
    EXPECT_DOUBLE_EQ(map.GetPos(1, 100), 50.0);
    EXPECT_DOUBLE_EQ(map.GetPos(1.5, 100), 75.0);
    EXPECT_DOUBLE_EQ(map.GetValue(25, 100), 1.0);

    map.Clear();
    EXPECT_EQ(map.GetValue(9, 10), 9.0);
}
