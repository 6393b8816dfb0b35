// The stabiliser maps between a combo box index and the level it shows.
#include "zelk/panel/vazav_ui.h"

#include <gtest/gtest.h>

namespace {

using zelk::CVazavUI;

struct NMapCase {
    int index, value;
};

TEST(StabiliserMaps, GlobalIndexAndLevelAgreeAtTheSteps)
{
    // 0 .. 40 one by one, then 50 .. 100 by ten.
    const NMapCase cases[] = {{0, 0}, {1, 1}, {39, 39}, {40, 40}, {41, 50}, {42, 60}, {45, 90}, {46, 100}};
    for (const NMapCase& c : cases) {
        EXPECT_EQ(CVazavUI::BrushLatencyIndexToValue_Global(c.index), c.value) << c.index;
        EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Global(c.value), c.index) << c.value;
    }
}

TEST(StabiliserMaps, GlobalLevelsBetweenStepsFallToTheLowerStep)
{
    EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Global(45), 40);
    EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Global(59), 41);
    EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Global(99), 45);
}

TEST(StabiliserMaps, LocalIndexZeroIsMinusOne)
{
    const NMapCase cases[] = {{0, -1}, {1, 0}, {41, 40}, {42, 50}, {47, 100}};
    for (const NMapCase& c : cases) {
        EXPECT_EQ(CVazavUI::BrushLatencyIndexToValue_Local(c.index), c.value) << c.index;
        EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Local(c.value), c.index) << c.value;
    }
    EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Local(45), 41);
}

} // namespace
