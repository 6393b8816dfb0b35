// The panels' shared colours, row fills and ring frames, the stabiliser maps between
// a combo box index and the level it shows, and the scroll-bar fitting.
#include "zelk/panel/vazav_ui.h"

#include "tests/zelk/core/qt_test_app.h"
#include "tests/zelk/panel/hand_image.h"
#include "zelk/core/image.h"
#include "zelk/core/vazav.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zelk::CImage32;
using zelk::CVazav;
using zelk::CVazavUI;
using zelk::MakeBpp32;
using zelk::TBpp32;

using panel_test::NSchemeGuard;

// A picture written as rows of characters: '.' the background, '#' the frame colour.
void ExpectPicture(const CImage32& img, const std::vector<std::string>& rows, uint32_t background,
                   uint32_t frame)
{
    // ASSERT leaves this helper at once on a size mismatch, so the row lookups below never run
    // past the picture; the calling test still goes on to its next case.
    ASSERT_EQ(img.Height(), int(rows.size()));
    for (int y = 0; y < img.Height(); ++y) {
        ASSERT_EQ(img.Width(), int(rows[size_t(y)].size()));
        for (int x = 0; x < img.Width(); ++x) {
            const uint32_t want = rows[size_t(y)][size_t(x)] == '#' ? frame : background;
            EXPECT_EQ(img.PixelGet(x, y).argb, want) << "(" << x << ", " << y << ")";
        }
    }
}

CImage32 White(int w, int h)
{
    CImage32 img(w, h);
    img.Fill(MakeBpp32(0xFFFFFFFFu));
    return img;
}

struct NMapCase {
    int index, value;
};

// Both directions run over the same pairs, so the two maps must be inverses at the steps. Past 40
// an index is worth ten levels: 42 gives 40 + 2 * 10 = 60, and 60 gives 40 + 20 / 10 = 42.
TEST(StabiliserMaps, GlobalIndexAndLevelAgreeAtTheSteps)
{
    // 0 .. 40 one by one, then 50 .. 100 by ten.
    const NMapCase cases[] = {{0, 0}, {1, 1}, {39, 39}, {40, 40}, {41, 50}, {42, 60}, {45, 90}, {46, 100}};
    for (const NMapCase& c : cases) {
        EXPECT_EQ(CVazavUI::BrushLatencyIndexToValue_Global(c.index), c.value) << c.index;
        EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Global(c.value), c.index) << c.value;
    }
}

// A level off the steps rounds down, not to the nearest: 59 is 19 above 40, which holds one whole
// step of ten, so it lands on 41, and 99 stays on 45 although 100 is closer.
TEST(StabiliserMaps, GlobalLevelsBetweenStepsFallToTheLowerStep)
{
    EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Global(45), 40);
    EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Global(59), 41);
    EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Global(99), 45);
}

// The local list is the global one moved up by one entry to make room for -1 at the front, so
// local 42 matches global 41, which is level 50.
TEST(StabiliserMaps, LocalIndexZeroIsMinusOne)
{
    const NMapCase cases[] = {{0, -1}, {1, 0}, {41, 40}, {42, 50}, {47, 100}};
    for (const NMapCase& c : cases) {
        EXPECT_EQ(CVazavUI::BrushLatencyIndexToValue_Local(c.index), c.value) << c.index;
        EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Local(c.value), c.index) << c.value;
    }
    EXPECT_EQ(CVazavUI::BrushLatencyValueToIndex_Local(45), 41);
}

struct NColourCase {
    const char* name;
    TBpp32 (*accessor)();
    uint32_t light, dark;
};

// Light, dark and light again in one pass: a colour cached on its first use would pass the first
// check and miss one of the switches.
TEST(UIColours, EachAccessorFollowsTheDarkModeSwitchAtOnce)
{
    const NColourCase cases[] = {
        {"ListBG", CVazavUI::ListBG, 0xFFFFFFFF, 0xFF5C5C5C},
        {"ListText", CVazavUI::ListText, 0xFF000000, 0xFFFFFFFF},
        {"ListOutside", CVazavUI::ListOutside, 0xFF808080, 0xFF4A4747},
        {"CanvasOutside", CVazavUI::CanvasOutside, 0xFF707070, 0xFF4A4747},
        {"BrushSizeBG", CVazavUI::BrushSizeBG, 0xFFFFFFFF, 0xFF505050},
        {"BrushSizeMax", CVazavUI::BrushSizeMax, 0xFF808080, 0xFFA0A0A0},
        {"BrushSizeMin", CVazavUI::BrushSizeMin, 0xFF000000, 0xFF707070},
        {"BrushSizeAsterisk", CVazavUI::BrushSizeAsterisk, 0xFF404040, 0xFFC0C0C0},
        {"BrushColorFore", CVazavUI::BrushColorFore, 0xFF000000, 0xFFC0C0C0},
        {"BrushColorBG", CVazavUI::BrushColorBG, 0xFFFFFFFF, 0xFF202020},
        {"Checker0", CVazavUI::Checker0, 0xFFFFFFFF, 0xFF585858},
        {"Checker1", CVazavUI::Checker1, 0xFFE8E8E8, 0xFF404040},
    };
    for (const double mag : {1.0, 2.0}) {
        NSchemeGuard guard(mag, false);
        for (const NColourCase& c : cases) {
            CVazav::SetDarkMode(false);
            EXPECT_EQ(c.accessor().argb, c.light) << c.name << " at " << mag;
            CVazav::SetDarkMode(true);
            EXPECT_EQ(c.accessor().argb, c.dark) << c.name << " at " << mag;
            CVazav::SetDarkMode(false);
            EXPECT_EQ(c.accessor().argb, c.light) << c.name << " back at " << mag;
        }
    }
}

// The picture does double duty: its rows give the size of the canvas as well as the pixels
// expected after drawing. The grow value counts in ring widths, not pixels.
struct NBoxCase {
    double mag;
    int x, y, w, h, grow;
    std::vector<std::string> picture;
};

// At scale 2 the 4 x 4 box at 3,3 with grow 1 widens by 2 pixels a side to 8 x 8 at 1,1, and two
// nested one-pixel rings leave a 4 x 4 hole. For a 1 x 1 box the second ring starts one pixel
// further in and is still 2 x 2, hence the stepped shape of the last picture.
TEST(UIDrawBox, RingsAtTheScale)
{
    const NBoxCase cases[] = {
        // One ring at scale 1.
        {1.0, 2, 2, 4, 3, 0, {"........", "........", "..####..", "..#..#..", "..####..", "........"}},
        // Below 1 still one ring.
        {0.5, 2, 2, 4, 3, 0, {"........", "........", "..####..", "..#..#..", "..####..", "........"}},
        // Grown by one ring width outwards.
        {1.0, 3, 3, 2, 1, 1, {"........", "........", "..####..", "..#..#..", "..####..", "........"}},
        // A negative grow moves the frame inwards.
        {1.0, 1, 1, 6, 5, -1, {"........", "........", "..####..", "..#..#..", "..####..", "........"}},
        // Two rings at 2 and at 2.5, grown by 2 pixels there.
        {2.0,
         3,
         3,
         4,
         4,
         1,
         {"..........", ".########.", ".########.", ".##....##.", ".##....##.", ".##....##.", ".##....##.",
          ".########.", ".########.", ".........."}},
        {2.5,
         3,
         3,
         4,
         4,
         1,
         {"..........", ".########.", ".########.", ".##....##.", ".##....##.", ".##....##.", ".##....##.",
          ".########.", ".########.", ".........."}},
        // Boxes of width or height 0 or 1 still get a 2 x 2 ring per ring index.
        {1.0, 2, 2, 0, 0, 0, {"......", "......", "..##..", "..##..", "......", "......"}},
        {1.0, 2, 2, 1, 3, 0, {"......", "......", "..##..", "..##..", "..##..", "......"}},
        {2.0, 2, 2, 1, 1, 0, {"......", "......", "..##..", "..###.", "...##.", "......"}},
    };
    for (const bool dark : {false, true})
        for (const NBoxCase& c : cases) {
            NSchemeGuard guard(c.mag, dark);
            CImage32 img = White(int(c.picture[0].size()), int(c.picture.size()));
            CVazavUI::DrawBox(&img, c.x, c.y, c.w, c.h, c.grow, MakeBpp32(0xFF000000u), 255);
            SCOPED_TRACE(testing::Message() << "scale " << c.mag << " box " << c.x << "," << c.y << " " << c.w
                                            << "x" << c.h << " grow " << c.grow);
            ExpectPicture(img, c.picture, 0xFFFFFFFF, 0xFF000000);
        }
}

// Corner pixels lie on two sides of the frame. Painted once at one half they keep about 127 of
// green and blue; blended by both sides they would drop to about 63.
TEST(UIDrawBox, TranslucentFrameHasNoDarkerCorners)
{
    for (const double mag : {1.0, 2.0}) {
        NSchemeGuard guard(mag, false);
        CImage32 img = White(10, 10);
        // The opacity counts by its low byte: 0x180 is 128.
        CVazavUI::DrawBox(&img, 1, 1, 8, 8, 0, MakeBpp32(0xFFFF0000u), 0x180);
        const int t = int(mag);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inBox = x >= 1 && x <= 8 && y >= 1 && y <= 8;
                // Distance to the nearest side of the box, 0 on its outermost pixels. For (2, 5)
                // it is 1, which is frame at scale 2 and interior at scale 1.
                const int edge = std::min(std::min(x - 1, 8 - x), std::min(y - 1, 8 - y));
                const TBpp32 p = img.PixelGet(x, y);
                if (inBox && edge < t) {
                    // Red at one half over white, once: green and blue near 127.
                    EXPECT_EQ(p.r, 255) << x << "," << y;
                    EXPECT_NEAR(p.g, 127, 1) << x << "," << y;
                    EXPECT_NEAR(p.b, 127, 1) << x << "," << y;
                } else {
                    EXPECT_EQ(p.argb, 0xFFFFFFFFu) << x << "," << y;
                }
            }
    }
}

TEST(UIDrawBox, NullImageIsIgnored)
{
    CVazavUI::DrawBox(nullptr, 0, 0, 4, 4, 0, MakeBpp32(0xFF000000u), 255);
    CVazavUI::ListFillActive(nullptr, 0, 0, 4, 4, true);
    CVazavUI::ListFillHover(nullptr, 0, 0, 4, 4);
}

// c over the background at opacity op / 255, channel by channel.
uint8_t Mix(int background, int colour, int op)
{
    // The 0.5 turns the cast's truncation into rounding. Red 128 over 255 at opacity 196 gives 255
    // - 97.6 = 157.4, stored as 157.
    return uint8_t(background + (colour - background) * op / 255.0 + 0.5);
}

TEST(UIListFills, ActiveAndHoverRowsInBothSchemes)
{
    struct NFillCase {
        bool dark;
        int kind; // 0 active, 1 active but not focused, 2 hover
        uint32_t colour;
        int opacity;
    };
    const NFillCase cases[] = {
        {false, 0, 0xFF80C4F7, 196}, {true, 0, 0xFF80C4F7, 196}, {false, 1, 0xFF80C4F7, 148},
        {true, 1, 0xFF80C4F7, 148},  {false, 2, 0xFF80C4F7, 24}, {true, 2, 0xFFFFFFFF, 12},
    };
    for (const NFillCase& c : cases)
        for (const double mag : {1.0, 2.0}) {
            NSchemeGuard guard(mag, c.dark);
            CImage32 img(6, 5);
            // The background depends on the scheme, so it is read while this case's guard is in
            // place and not once for the whole table.
            const TBpp32 bg = CVazavUI::ListBG();
            img.Fill(bg);
            if (c.kind == 2)
                CVazavUI::ListFillHover(&img, 1, 1, 3, 2);
            else
                CVazavUI::ListFillActive(&img, 1, 1, 3, 2, c.kind == 0);
            const TBpp32 want = MakeBpp32(c.colour);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x) {
                    const TBpp32 p = img.PixelGet(x, y);
                    SCOPED_TRACE(testing::Message()
                                 << "kind " << c.kind << " dark " << c.dark << " at " << x << "," << y);
                    // The filled rectangle is x 1 to 3 and y 1 to 2 at both scales: row fills take
                    // their size in pixels and do not grow with the scale.
                    if (x >= 1 && x < 4 && y >= 1 && y < 3) {
                        EXPECT_NEAR(p.r, Mix(bg.r, want.r, c.opacity), 1);
                        EXPECT_NEAR(p.g, Mix(bg.g, want.g, c.opacity), 1);
                        EXPECT_NEAR(p.b, Mix(bg.b, want.b, c.opacity), 1);
                        EXPECT_EQ(p.a, 255);
                    } else {
                        EXPECT_EQ(p.argb, bg.argb);
                    }
                }
        }
}

TEST(UIScrollBar, FitsRowsAndLengths)
{
    // Qt needs an application object before a widget such as QScrollBar may be built, so the test
    // stops here without one.
    ASSERT_NE(zelk::test::QtTestApplication(), nullptr);
    QScrollBar bar;
    bar.setValue(0);
    // Ten rows of 20 make 200 pixels; the view shows 130, which leaves 70 to scroll. A single step
    // is one row.
    zelk::FitScrollBar(&bar, 10, 20, 130);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 70);
    EXPECT_EQ(bar.pageStep(), 130);
    EXPECT_EQ(bar.singleStep(), 20);
    bar.setValue(50);
    EXPECT_EQ(zelk::ScrollBarPos(&bar), 50);

    // Shorter than the view: nothing to scroll.
    zelk::FitScrollBar(&bar, 3, 20, 130);
    EXPECT_EQ(bar.maximum(), 0);
    // The value was 50; QScrollBar clamps it into the new range of 0 to 0, so no separate reset is
    // needed.
    EXPECT_EQ(zelk::ScrollBarPos(&bar), 0);

    zelk::FitScrollBar(&bar, 500, 120);
    EXPECT_EQ(bar.maximum(), 380);
    EXPECT_EQ(bar.pageStep(), 120);
    EXPECT_EQ(bar.singleStep(), 10);
    zelk::FitScrollBar(&bar, 100, 120);
    EXPECT_EQ(bar.maximum(), 0);

    // A huge list does not wrap to a small or negative maximum.
    zelk::FitScrollBar(&bar, 1 << 20, 1 << 12, 100);
    // The rows come to 2^20 * 2^12 = 2^32, which wraps to 0 in 32 bits and would leave -100 after
    // the view is taken off. The expected maximum is the largest int instead.
    EXPECT_EQ(bar.maximum(), 2147483647);

    zelk::FitScrollBar(nullptr, 10, 20, 130);
    zelk::FitScrollBar(nullptr, 10, 20);
    EXPECT_EQ(zelk::ScrollBarPos(nullptr), 0);
}

} // namespace
