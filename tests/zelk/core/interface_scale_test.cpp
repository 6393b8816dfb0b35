#include "zelk/core/vazav.h"

#include "tests/zelk/core/qt_test_app.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <limits>

using namespace zelk;

namespace {

struct InterfaceScale : ::testing::Test {
    void TearDown() override { CVazav::SetUIMag(1.0); }
};

} // namespace

// The scale is the device pixel ratio: logical DPI over 96.
TEST_F(InterfaceScale, IsLogicalDpiOverNinetySix)
{
    struct {
        double dpi, scale;
    } cases[] = {{96, 1.0}, {192, 2.0}, {144, 1.5}, {120, 1.25}, {72, 0.75},
                 {0, 1.0},  {-96, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0},
                 {std::numeric_limits<double>::infinity(), 1.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(CVazav::UIMagForDpi(c.dpi), c.scale) << c.dpi;

    ASSERT_NE(test::QtTestGuiApplication(), nullptr);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(CVazav::ScreenUIMag(), screen->logicalDotsPerInchX() / 96.0);
}

TEST_F(InterfaceScale, MagnifiesInterfaceSizesRoundingUp)
{
    EXPECT_EQ(CVazav::UIMag(), 1.0);
    EXPECT_EQ(CVazav::MagInt(20), 20);
    struct {
        double scale;
        int ruler;
        double half;
    } cases[] = {{2.0, 40, 1.0}, {1.25, 25, 0.625}, {1.1, 22, 0.55}, {1.33, 27, 0.665}};
    for (const auto& c : cases) {
        CVazav::SetUIMag(c.scale);
        EXPECT_EQ(CVazav::MagInt(20), c.ruler) << c.scale;
        EXPECT_DOUBLE_EQ(CVazav::MagDouble(0.5), c.half) << c.scale;
    }
    for (double bad : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        CVazav::SetUIMag(bad);
        EXPECT_EQ(CVazav::UIMag(), 1.0) << bad;
    }
    CVazav::SetUIMag(1000);
    EXPECT_EQ(CVazav::UIMag(), 3.0);
}
