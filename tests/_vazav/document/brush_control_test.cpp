/*
 * Checks CVazavControl, which holds the chosen brush settings, the foreground and background
 * colours and whether the pen is near, along with two static helpers. The cases call setters or
 * feed input events, then read back what the control derives from them. The foreground is kept in
 * two parts, an opaque colour and a transparent flag, and several checks turn on one changing
 * without the other. Input times are passed in by the caller, so the order and spacing of the
 * calls decide the proximity result.
 */
#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_cms.h"
#include "tests/_vazav/document/colour_test_files.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zelk;

namespace {

TEST(BrushControl, BrushSettingsAfterConstruction)
{
    CVazavControl control;
    EXPECT_EQ(control.BrushInfo(), &control.PenInfo());
    EXPECT_EQ(control.Brush().Info(), &control.PenInfo());
    EXPECT_EQ(control.PenInfo().Type(), BrushPen);
    EXPECT_EQ(control.DotInfo().Type(), BrushDot);

    const CBrushInfo& stamp = control.StampInfo();
    EXPECT_EQ(stamp.Type(), BrushPattern);
    EXPECT_EQ(stamp.Size(), 30.0);
    EXPECT_EQ(stamp.SavedSize(), 30.0);
    EXPECT_TRUE(stamp.PressureToSize());
    EXPECT_FALSE(stamp.PressureToOpacity());
    EXPECT_EQ(stamp.SizeMin(), 0.8);

    const CBrushInfo& liquify = control.LiquifyInfo();
    EXPECT_TRUE(liquify.IsLiquify());
    EXPECT_EQ(liquify.Size(), 80.0);
    EXPECT_TRUE(liquify.PressureToSize());
    EXPECT_TRUE(liquify.PressureToOpacity());
    EXPECT_EQ(liquify.SizeMin(), 0.8);
}

// The control keeps the address it is given, so the caller's settings must outlive their use. Here
// the choice is back on the pen settings before listBrush goes out of scope.
TEST(BrushControl, ChosenSettingsAreUsedAndNotOwned)
{
    CVazavControl control;
    CBrushInfo listBrush;
    listBrush.SetDot();
    control.SetBrushInfo(&listBrush);
    EXPECT_EQ(control.BrushInfo(), &listBrush);
    const CVazavControl& view = control;
    EXPECT_EQ(view.BrushInfo(), &listBrush);
    control.SetBrushInfo(&control.LiquifyInfo());
    EXPECT_TRUE(control.BrushInfo()->IsLiquify());
    // No settings chosen: the pen settings.
    control.SetBrushInfo(nullptr);
    EXPECT_EQ(control.BrushInfo(), &control.PenInfo());
    EXPECT_EQ(view.BrushInfo(), &control.PenInfo());
}

TEST(BrushControl, ForegroundOfAlphaZeroIsTheTransparentColour)
{
    CVazavControl control;
    EXPECT_EQ(control.Color().argb, 0xFF000000u);
    EXPECT_EQ(control.ColorBG().argb, 0xFFFFFFFFu);
    EXPECT_EQ(control.FillColor().argb, 0xFF000000u);

    control.SetColor(MakeBpp32(0x40123456u));
    EXPECT_EQ(control.Color().argb, 0xFF123456u);
    // Three different RGB values show that alpha alone decides. The last opaque colour stays
    // stored while FillColor gives 0.
    for (uint32_t transparent : {0x00000000u, 0x00FFFFFFu, 0x00ABCDEFu}) {
        SCOPED_TRACE(transparent);
        control.SetColor(MakeBpp32(transparent));
        EXPECT_TRUE(control.Transparent());
        EXPECT_EQ(control.Color().argb, 0xFF123456u);
        EXPECT_EQ(control.FillColor().argb, 0u);
    }
    // Alpha 0x80 is enough to leave the transparent state, and the colour is stored with alpha
    // 0xFF.
    control.SetColor(MakeBpp32(0x80FF0000u));
    EXPECT_FALSE(control.Transparent());
    EXPECT_EQ(control.Color().argb, 0xFFFF0000u);
    EXPECT_EQ(control.FillColor().argb, 0xFFFF0000u);
}

TEST(BrushControl, BackgroundSwapAndReset)
{
    CVazavControl control;
    // The background has no transparent state: alpha 0 is forced to 0xFF, and so is alpha 1 below.
    control.SetColorBG(MakeBpp32(0x00FFFFFFu));
    EXPECT_EQ(control.ColorBG().argb, 0xFFFFFFFFu);
    control.SetColorBG(MakeBpp32(0x01336699u));
    control.SetColor(MakeBpp32(0xFF102030u));
    // Sets the flag but leaves 0x102030 stored, so the swap has that colour to move to the
    // background. The flag stays with the foreground through the swap.
    control.SetColor(MakeBpp32(0u));
    control.SwapColor();
    EXPECT_EQ(control.Color().argb, 0xFF336699u);
    EXPECT_EQ(control.ColorBG().argb, 0xFF102030u);
    EXPECT_TRUE(control.Transparent());
    EXPECT_EQ(control.FillColor().argb, 0u);

    control.InitColor();
    EXPECT_EQ(control.Color().argb, 0xFF000000u);
    EXPECT_EQ(control.ColorBG().argb, 0xFFFFFFFFu);
    EXPECT_FALSE(control.Transparent());
}

TEST(BrushControl, InkValuesFromThePlainAverage)
{
    struct Case {
        uint32_t colour;
        // 255 minus the whole-number average of the three channels: pure red gives 255 - 85 = 170.
        int ink8;
        // 1 where the average is below 128, so grey 0x7F gives ink and grey 0x80 does not.
        int ink1;
    } cases[] = {
        {0xFF000000u, 255, 1}, {0xFFFFFFFFu, 0, 0}, {0xFF808080u, 127, 0}, {0xFF7F7F7Fu, 128, 1},
        // Red, green and blue weigh alike: no luma weights.
        {0xFFFF0000u, 170, 1}, {0xFF00FF00u, 170, 1}, {0xFF0000FFu, 170, 1},
        // (255 + 126 + 0) / 3 = 127, (255 + 129 + 0) / 3 = 128.
        {0xFFFF7E00u, 128, 1}, {0xFFFF8100u, 127, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        CVazavControl control;
        control.SetColor(MakeBpp32(c.colour));
        control.SetColorBG(MakeBpp32(c.colour));
        EXPECT_EQ(control.Color8().v, c.ink8);
        EXPECT_EQ(control.ColorBG8().v, c.ink8);
        EXPECT_EQ(control.Color1().v, c.ink1);
        EXPECT_EQ(control.ColorBG1().v, c.ink1);
    }
}

TEST(BrushControl, GapLevels)
{
    const int expect[] = {2, 4, 8, 12, 15};
    for (int level = 0; level < 5; ++level) EXPECT_EQ(CVazavControl::LeakIndexToValue(level), expect[level]);
    // Levels outside 0 to 4 fall back to the value of level 0, down to the smallest int.
    for (int level : {-1, 5, 1000, -2147483647 - 1}) EXPECT_EQ(CVazavControl::LeakIndexToValue(level), 2);
}

TEST(BrushControl, ColourManagementOnlyWhileEnabled)
{
    // A linear monitor profile makes a conversion visible: mid grey darkens.
    CVazavEngineCMS cms;
    const zelk::test::Bytes srgb = zelk::test::SRGBProfile();
    const zelk::test::Bytes monitor = zelk::test::LinearRGBProfile("Linear monitor");
    ASSERT_TRUE(cms.OpenProfileRGB(srgb.data(), static_cast<unsigned long>(srgb.size())));
    ASSERT_TRUE(cms.OpenProfileDisp(monitor.data(), static_cast<unsigned long>(monitor.size())));
    CImage32 image(4, 1);
    for (int x = 0; x < 4; ++x) *image.PixelAddress(x, 0) = MakeBpp32(0xFF808080u);
    // Both profiles are open, yet the pixels must stay as they are until management is enabled.
    CVazavControl::ApplyCMS(&cms, &image);
    EXPECT_EQ(image.PixelAddress(0, 0)->argb, 0xFF808080u);
    cms.SetEnabled(true);
    cms.RefreshTransform();
    CVazavControl::ApplyCMS(&cms, &image);
    // sRGB 0x80 is about 0.216 in linear light, and 0.216 * 255 is about 55, or 0x37. The bound of
    // 0x40 leaves room for rounding.
    EXPECT_LT(image.PixelAddress(0, 0)->g, 0x40);
    EXPECT_EQ(image.PixelAddress(0, 0)->a, 0xFF);
    CVazavControl::ApplyCMS(&cms, nullptr);
    CVazavControl::ApplyCMS(nullptr, &image);
}

TEST(BrushControl, PenProximityFromPenAndMouseInput)
{
    CVazavControl control;
    EXPECT_FALSE(control.TabletProximity());
    control.OnMouseInput(50);
    EXPECT_FALSE(control.TabletProximity());

    // A pen event brings the pen near and clears the pen state on the way.
    control.penState = true;
    control.OnTabletInput(1000);
    EXPECT_TRUE(control.TabletProximity());
    EXPECT_FALSE(control.penState);
    control.penState = true;
    control.OnTabletInput(1010);
    EXPECT_TRUE(control.penState);  // no change of proximity

    // Mouse input shortly after the pen keeps it near; mouse-only input for the
    // whole wait ends it.
    struct Step {
        // Times carry on from the pen event at 1010. The wait is 300 ms from the last pen event
        // and mouse events do not extend it: 1309 - 1010 = 299 keeps the pen near, 1310 ends it.
        uint64_t ms;
        bool pen;
        bool near;
    } steps[] = {
        {1050, false, true},
        {1309, false, true},
        {1310, false, false},
        {1400, false, false},
        {2000, true, true},
        {2200, false, true},
        {2250, true, true},
        {2500, false, true},
        {2549, false, true},
        {2550, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ms);
        control.penState = true;
        const bool before = control.TabletProximity();
        if (s.pen) control.OnTabletInput(s.ms);
        else control.OnMouseInput(s.ms);
        EXPECT_EQ(control.TabletProximity(), s.near);
        // A change of proximity in either direction clears penState, so it survives exactly when
        // the step changed nothing, as at 1400.
        EXPECT_EQ(control.penState, before == s.near);
    }

    // The system's proximity leave ends it at once.
    control.OnTabletInput(3000);
    control.OnTabletLeave();
    EXPECT_FALSE(control.TabletProximity());
    // A clock that went back restarts the wait.
    control.OnTabletInput(5000);
    // The wait now counts from 100 and ends at 400. In unsigned arithmetic 100 - 5000 wraps to a
    // huge span, which would end proximity at once.
    control.OnMouseInput(100);
    EXPECT_TRUE(control.TabletProximity());
    control.OnMouseInput(399);
    EXPECT_TRUE(control.TabletProximity());
    control.OnMouseInput(400);
    EXPECT_FALSE(control.TabletProximity());
}

} // namespace
