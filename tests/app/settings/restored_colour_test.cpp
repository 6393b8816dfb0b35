// Colours kept from the last run (Color > Restore Colors at Startup) come back in the
// colour dock as a whole: the picker holds the restored colour and places its markers
// on it, in either layout, as it does for a colour chosen any other way.
#include "app/docks/widget_color.h"
#include "app/shell/widget_color_picker.h"
#include "tests/app/settings/settings_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace settingstest;

namespace {

struct NRestoreCase {
    const char* name;
    int type; // the picker's layout: 0 square and bar, 1 ring
};

class RestoredColour : public ::testing::TestWithParam<NRestoreCase> {};

TEST_P(RestoredColour, ReachesTheColourDocksPicker)
{
    const NRestoreCase& c = GetParam();
    NStart s([&] {
        WriteIni("Config.ini", {{"etc/colorRestore", true},
                                {"etc/colorForeR", 10},
                                {"etc/colorForeG", 20},
                                {"etc/colorForeB", 200},
                                {"color/type", c.type}});
    });
    ASSERT_EQ(zelk::HM()->Control()->Color().argb, 0xFF0A14C8u);
    ASSERT_NE(s.w->ColorDock(), nullptr);
    WidgetColorPicker* picker = s.w->ColorDock()->Picker();
    zelk::CColorPalette& model = picker->Palette();
    EXPECT_TRUE(model.Touched());
    EXPECT_EQ(model.GetColor().argb, 0xFF0A14C8u);

    // At the dock's size the marker sits where the square shows the restored colour,
    // not in the black corner of a fresh start.
    picker->resize(240, 150);
    picker->OnResize();
    const zelk::TBpp32 shown = model.GetColorBuffer();
    EXPECT_LE(std::abs(int(shown.r) - 10), 6) << std::hex << shown.argb;
    EXPECT_LE(std::abs(int(shown.g) - 20), 6) << std::hex << shown.argb;
    EXPECT_LE(std::abs(int(shown.b) - 200), 6) << std::hex << shown.argb;
}

INSTANTIATE_TEST_SUITE_P(Layouts, RestoredColour,
                         ::testing::Values(NRestoreCase{"SquareAndBar", 0}, NRestoreCase{"Ring", 1}),
                         [](const ::testing::TestParamInfo<NRestoreCase>& i) { return i.param.name; });

} // namespace
