// The engine-drawn track bars: their images against hand-drawn ones at both
// interface scales and in both schemes, and the handle, value and cell rules.
#include "zelk/panel/track_bars.h"

#include "tests/zelk/panel/hand_image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace track_bars_test {

namespace {

using panel_test::Mix;
using panel_test::NLegend;
using panel_test::SameImage;
using zelk::CMultiTrackBar;
using zelk::CSingleTrackBar;
using zelk::CStepTrackBar;

constexpr uint32_t kLight = 0xFFC8E3F3u;
constexpr uint32_t kHigh = 0xFF80C4F7u;
constexpr uint32_t kStrong = 0xFF3399FFu;
constexpr uint32_t kFrame = 0xFF606060u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A 10 x 4 bar whose handle stands at column 5: the gradient under the frame in
// columns 1 .. 4 (the highlight at 255 x column / 10), the strong column, white.
const std::vector<std::string> kGradientBar = {
    "FFFFFFFFFF",
    "F1234SWWWF",
    "F1234SWWWF",
    "FFFFFFFFFF",
};
const NLegend kGradientLegend = {{'F', kFrame},
                                 {'W', kWhite},
                                 {'S', kStrong},
                                 {'1', Mix(kLight, kHigh, 25)},
                                 {'2', Mix(kLight, kHigh, 51)},
                                 {'3', Mix(kLight, kHigh, 76)},
                                 {'4', Mix(kLight, kHigh, 102)}};

class TrackBarLook : public panel_test::NPanelLook {};

TEST_P(TrackBarLook, OneHandleWithoutArrowIsAGradientToTheHandle)
{
    CMultiTrackBar bar;
    bar.InitPos(0, 0, 10, 4);
    bar.AddPos(50);
    bar.UpdateView(Scale());
    EXPECT_TRUE(SameImage(bar.View(), kGradientBar, kGradientLegend));

    CSingleTrackBar single;
    single.InitPos(3, 7, 10, 4);
    single.SetMinValue(0);
    single.SetValue(5); // without a table the value is the pixel column
    single.UpdateView();
    EXPECT_TRUE(SameImage(single.View(), kGradientBar, kGradientLegend));
}

// Blt draws the bar onto the owner's image at the rectangle's corner, nothing else.
TEST_P(TrackBarLook, BltPlacesTheBarAtItsRectangle)
{
    std::vector<std::string> rows = {std::string(14, 'K')};
    for (const std::string& row : kGradientBar) rows.push_back("KK" + row + "KK");
    rows.push_back(std::string(14, 'K'));
    NLegend legend = kGradientLegend;
    legend['K'] = kBlack;

    CMultiTrackBar multi;
    multi.InitPos(2, 1, 10, 4);
    multi.AddPos(50);
    zelk::CImage32 target(14, 6);
    target.Fill(zelk::MakeBpp32(kBlack));
    multi.Blt(&target, Scale());
    EXPECT_TRUE(SameImage(target, rows, legend));
    multi.Display(nullptr, Scale()); // no painter: nothing to show, no harm

    CSingleTrackBar single;
    single.InitPos(2, 1, 10, 4);
    single.SetMinValue(0);
    single.SetValue(5);
    target.Fill(zelk::MakeBpp32(kBlack));
    single.Blt(&target);
    EXPECT_TRUE(SameImage(target, rows, legend));
    single.Display(nullptr);
}

// Two handles as black triangles, point at the top edge and base 7 x scale lower,
// 6 x scale wide. Pixels the edge crosses are anti-aliased and left unchecked;
// wholly covered ones are black, untouched ones white, and the frame lies on top.
TEST_P(TrackBarLook, SeveralHandlesAreTrianglesInTheFrame)
{
    const double s = Scale();
    const int w = 20, h = int(7 * s) + 2;
    CMultiTrackBar bar;
    bar.InitPos(0, 0, w, h);
    bar.InitRange(0, 20, 20);
    bar.AddPos(5);
    bar.AddPos(14);
    bar.UpdateView(s);

    std::vector<std::string> rows(size_t(h), std::string(size_t(w), 'W'));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            char& c = rows[size_t(y)][size_t(x)];
            if (y == 0 || y == h - 1 || x == 0 || x == w - 1) {
                c = 'F';
                continue;
            }
            for (double p : {5.0, 14.0}) {
                if (y >= 7 * s) continue;
                // The triangle's half width at depth d is 3 d / 7 at any scale.
                const double top = 3.0 * y / 7, bottom = 3.0 * (y + 1) / 7;
                if (x >= p - top && x + 1 <= p + top)
                    c = 'B';
                else if (!(x + 1 <= p - bottom || x >= p + bottom))
                    c = '?';
            }
        }
    }
    EXPECT_TRUE(SameImage(bar.View(), rows, {{'F', kFrame}, {'W', kWhite}, {'B', kBlack}}));
}

TEST_P(TrackBarLook, StepCellsFillUpToThePressedValue)
{
    CStepTrackBar bar;
    bar.InitPos(0, 0, 100, 5);
    bar.InitRange(1, 10, 0);
    ASSERT_EQ(bar.Step(), 10);
    bar.OnMouseDown(35, 2);
    EXPECT_EQ(bar.m_value, 4.0);
    EXPECT_TRUE(bar.Dragging());

    // Ten cells of ten pixels drawn eight wide: two grey columns between
    // neighbours, a one-pixel grey edge round all.
    const std::string grey(100, 'g');
    std::string cells = "g";
    for (int v = 1; v <= 10; ++v) cells += v <= 4 ? "oooooooogg" : "wwwwwwwwgg";
    cells.pop_back();
    EXPECT_TRUE(SameImage(bar.View(), {grey, cells, cells, cells, grey},
                          {{'g', 0xFF808080u}, {'w', kWhite}, {'o', Mix(kLight, kHigh, 128)}}));
}

TEST_P(TrackBarLook, DisabledBarsAreFlatGreyAndIgnorePresses)
{
    const std::vector<std::string> flat(4, std::string(10, 'D'));
    const NLegend grey = {{'D', 0xFFC0C0C0u}};
    CMultiTrackBar multi;
    multi.InitPos(0, 0, 10, 4);
    multi.AddPos(30);
    multi.SetEnabled(false);
    multi.OnMouseDown(8, 1);
    EXPECT_FALSE(multi.Dragging());
    EXPECT_EQ(multi.Pos(0), 30.0);
    multi.UpdateView(Scale());
    EXPECT_TRUE(SameImage(multi.View(), flat, grey));

    CSingleTrackBar single;
    single.InitPos(0, 0, 10, 4);
    single.SetEnabled(false);
    single.OnMouseDown(8, 1);
    EXPECT_FALSE(single.Dragging());
    single.UpdateView();
    EXPECT_TRUE(SameImage(single.View(), flat, grey));

    CStepTrackBar step;
    step.InitPos(0, 0, 10, 4);
    step.InitRange(0, 3, 1);
    step.SetEnabled(false);
    step.OnMouseDown(8, 1);
    EXPECT_EQ(step.m_value, 1.0);
    step.UpdateView();
    EXPECT_TRUE(SameImage(step.View(), flat, grey));
}

INSTANTIATE_TEST_SUITE_P(Looks, TrackBarLook, ::testing::ValuesIn(panel_test::kLooks), panel_test::LookName);

TEST(TrackBarGradient, ColumnsBeyondTheImageAndNegativeEndsDrawNothingExtra)
{
    zelk::CImage32 image(4, 1);
    image.Fill(zelk::MakeBpp32(kBlack));
    zelk::DrawTrackbarGrad(&image, -1);
    EXPECT_TRUE(SameImage(image, {"KKKK"}, {{'K', kBlack}}));
    zelk::DrawTrackbarGrad(&image, 2);
    EXPECT_TRUE(SameImage(image, {"01SK"},
                          {{'K', kBlack}, {'S', kStrong}, {'0', kLight}, {'1', Mix(kLight, kHigh, 63)}}));
    zelk::DrawTrackbarGrad(&image, 10);
    EXPECT_TRUE(SameImage(image, {"0123"},
                          {{'0', kLight},
                           {'1', Mix(kLight, kHigh, 63)},
                           {'2', Mix(kLight, kHigh, 127)},
                           {'3', Mix(kLight, kHigh, 191)}}));
}

TEST(TrackBarArrows, ArrowImagesReplaceTheDrawingAndLeaveTheKeyColourOut)
{
    // A 3 x 2 arrow whose corners carry the key colour.
    zelk::CImage32 arrow(3, 2);
    arrow.Fill(zelk::MakeBpp32(kBlack));
    arrow.PixelSet(0, 1, zelk::MakeBpp32(0xFF0000FFu));
    arrow.PixelSet(2, 1, zelk::MakeBpp32(0xFF0000FFu));
    CMultiTrackBar bar;
    bar.InitPos(0, 0, 10, 4);
    bar.AddPos(50);
    bar.AddArrow(arrow, 1);
    ASSERT_EQ(bar.ArrowNum(), 1);
    EXPECT_EQ(bar.ArrowImg(1), nullptr);
    bar.UpdateView(1.0);
    // The arrow's left edge at trunc(5 - 1.5) = 3, no gradient.
    EXPECT_TRUE(SameImage(bar.View(), {"FFFFFFFFFF", "FWWKKKWWWF", "FWWWKWWWWF", "FFFFFFFFFF"},
                          {{'F', kFrame}, {'W', kWhite}, {'K', kBlack}}));
}

// ---- handle rules ----

// Handles 0, 128, 255 on a 256-pixel bar over 0 .. 255; handle 1 grabbed in the
// middle and dragged to x.
struct NDragCase {
    int x;
    double expected;
};

TEST(MultiTrackBarOrder, TheGapKeepsADraggedHandleOffItsNeighbours)
{
    const NDragCase cases[] = {{-100, 1.0}, {1000, 254.0}, {64, 63.75},
                               {0, 1.0},    {256, 254.0},  {255, 254.00390625}};
    for (const NDragCase& c : cases) {
        CMultiTrackBar bar;
        bar.InitPos(0, 0, 256, 10);
        bar.InitRange(0, 255, 255);
        for (double v : {0.0, 128.0, 255.0}) bar.AddPos(v);
        bar.OnMouseDown(128, 5);
        ASSERT_TRUE(bar.Dragging());
        ASSERT_EQ(bar.DraggedIndex(), 1);
        bar.OnMouseMove(c.x, 500);
        EXPECT_DOUBLE_EQ(bar.Pos(1), c.expected) << c.x;
        EXPECT_EQ(bar.Pos(0), 0.0);
        EXPECT_EQ(bar.Pos(2), 255.0);
        bar.OnMouseUp(c.x, 5);
        EXPECT_FALSE(bar.Dragging());
    }
}

TEST(MultiTrackBarOrder, SetPosKeepsOrderSetPosForceDoesNotAndSetMiddleCentres)
{
    CMultiTrackBar bar;
    bar.InitPos(0, 0, 256, 10);
    bar.InitRange(0, 255, 255);
    for (double v : {0.0, 128.0, 255.0}) bar.AddPos(v);
    bar.SetPos(1, -5);
    EXPECT_EQ(bar.Pos(1), 1.0);
    bar.SetPos(1, 300);
    EXPECT_EQ(bar.Pos(1), 254.0);
    bar.SetPos(0, 254);
    EXPECT_EQ(bar.Pos(0), 253.0);
    bar.SetPosForce(0, 300);
    EXPECT_EQ(bar.Pos(0), 255.0);
    bar.SetPosForce(0, 100);
    bar.SetMiddle(1);
    EXPECT_EQ(bar.Pos(1), 177.5);
    // Out of range indexes change nothing.
    bar.SetPos(3, 10);
    bar.SetMiddle(2);
    bar.SetMiddle(0);
    EXPECT_EQ(bar.Pos(2), 255.0);
    EXPECT_EQ(bar.Pos(0), 100.0);
    EXPECT_EQ(bar.Pos(7), 0.0);
}

TEST(MultiTrackBarLimits, CrossedLimitsAndValuesThatAreNoNumbersEndAtTheLowerLimit)
{
    CMultiTrackBar bar;
    bar.InitRange(0, 100, 50);
    bar.SetMinOp(60);
    for (double v : {70.0, 10.0, 55.0, kNaN, kInf, -kInf}) bar.AddPos(v);
    for (int i = 0; i < bar.Count(); ++i) EXPECT_EQ(bar.Pos(i), 60.0) << i;
    bar.SetPosForce(0, kNaN);
    EXPECT_EQ(bar.Pos(0), 60.0);
}

TEST(MultiTrackBarLimits, EqualOrBrokenRangesAreIgnored)
{
    CMultiTrackBar bar;
    bar.InitRange(10, 90, 80);
    bar.InitRange(5, 5, 5);
    bar.InitRange(kNaN, 50, 50);
    bar.InitRange(0, kInf, 50);
    bar.AddPos(85);
    bar.AddPos(0);
    EXPECT_EQ(bar.Pos(0), 80.0);
    EXPECT_EQ(bar.Pos(1), 10.0);
    double px = 0;
    bar.ValueToView(50, &px); // 100 pixels over 10 .. 90
    EXPECT_DOUBLE_EQ(px, 50.0);
}

TEST(MultiTrackBarPress, TiesGoToTheLowerIndexAndOutsidePressesDoNothing)
{
    CMultiTrackBar bar;
    bar.InitPos(10, 20, 100, 10);
    bar.AddPos(40);
    bar.AddPos(40);
    bar.OnMouseDown(50, 25);
    EXPECT_EQ(bar.DraggedIndex(), 0);
    bar.OnMouseUp(50, 25);

    CMultiTrackBar three;
    for (double v : {10.0, 50.0, 90.0}) three.AddPos(v);
    EXPECT_EQ(three.NearestIndex(70), 1);
    EXPECT_EQ(three.NearestIndex(71), 2);
    EXPECT_EQ(CMultiTrackBar().NearestIndex(5), -1);

    // The rectangle is half-open: its right and bottom edges are outside.
    for (const auto& p : {std::pair<int, int>{9, 25}, {110, 25}, {50, 19}, {50, 30}}) {
        CMultiTrackBar b;
        b.InitPos(10, 20, 100, 10);
        b.AddPos(40);
        b.OnMouseDown(p.first, p.second);
        EXPECT_FALSE(b.Dragging()) << p.first << "," << p.second;
        EXPECT_EQ(b.DraggedIndex(), -1);
        EXPECT_EQ(b.Pos(0), 40.0);
    }
}

TEST(MultiTrackBarPress, ABarWithoutWidthMapsToItsMinimum)
{
    CMultiTrackBar bar;
    bar.InitPos(0, 0, 0, 10);
    bar.InitRange(20, 80, 80);
    bar.AddPos(50);
    double v = -1;
    bar.ViewToValue(7, &v);
    EXPECT_EQ(v, 20.0);
    double px = -1;
    bar.ValueToView(50, &px);
    EXPECT_EQ(px, 0.0);
    bar.OnMouseDown(0, 5);
    EXPECT_FALSE(bar.Dragging());
    bar.UpdateView(1.0); // draws into its 1 x 1 view without harm
    EXPECT_EQ(bar.Pos(0), 50.0);
}

TEST(SingleTrackBar, TheTableMapsPressesAndSaturatesPastTheEnd)
{
    CSingleTrackBar bar;
    bar.InitPos(10, 0, 100, 10);
    bar.AddPosValue(0, 1);
    bar.AddPosValue(1, 100);
    bar.SetMinValue(1);
    bar.OnMouseDown(60, 5);
    EXPECT_TRUE(bar.Dragging());
    EXPECT_DOUBLE_EQ(bar.GetValue(), 50.5);
    bar.OnMouseMove(500, 5);
    EXPECT_DOUBLE_EQ(bar.GetValue(), 100.0);
    EXPECT_DOUBLE_EQ(bar.HandlePos(), 490.0);
    bar.UpdateView(); // a handle past the view draws the whole gradient
    bar.OnMouseMove(-20, 5);
    EXPECT_DOUBLE_EQ(bar.GetValue(), 1.0);
    EXPECT_EQ(bar.HandlePos(), 0.0);
    bar.OnMouseUp(0, 0);
    EXPECT_FALSE(bar.Dragging());
    bar.OnMouseMove(60, 5);
    EXPECT_DOUBLE_EQ(bar.GetValue(), 1.0);

    bar.SetValue(-7); // the minimum holds for SetValue
    EXPECT_DOUBLE_EQ(bar.GetValue(), 1.0);
    bar.SetValue(kNaN);
    EXPECT_DOUBLE_EQ(bar.GetValue(), 1.0);
    bar.SetValue(kInf);
    EXPECT_DOUBLE_EQ(bar.GetValue(), 1.0);
    bar.SetValue(75.25);
    EXPECT_DOUBLE_EQ(bar.HandlePos(), 75.0);
}

TEST(SingleTrackBar, AHandleFarPastTheViewFillsItWithTheGradient)
{
    CSingleTrackBar bar;
    bar.InitPos(0, 0, 10, 4);
    bar.SetMinValue(0);
    bar.SetValue(1e300); // no table: the handle is the value itself
    bar.UpdateView();
    std::vector<std::string> rows = {"FFFFFFFFFF", "F12345678F", "F12345678F", "FFFFFFFFFF"};
    NLegend legend = {{'F', kFrame}};
    for (int x = 1; x <= 8; ++x) legend[char('0' + x)] = Mix(kLight, kHigh, unsigned(255 * x / 10));
    EXPECT_TRUE(SameImage(bar.View(), rows, legend));
}

TEST(SingleTrackBar, WithoutTableOrWidth)
{
    CSingleTrackBar plain;
    plain.InitPos(0, 0, 100, 10);
    plain.SetMinValue(0);
    plain.OnMouseDown(30, 5);
    EXPECT_EQ(plain.GetValue(), 30.0);

    CSingleTrackBar empty;
    empty.InitPos(0, 0, 0, 10);
    empty.AddPosValue(0, 5);
    empty.AddPosValue(1, 50);
    empty.SetMinValue(5);
    empty.SetValue(20);
    EXPECT_EQ(empty.HandlePos(), 0.0);
    empty.OnMouseDown(0, 5);
    EXPECT_FALSE(empty.Dragging());
}

struct NStepCase {
    int x;
    double expected;
};

TEST(StepTrackBar, PressesPickTheCellUnderThePointer)
{
    const NStepCase cases[] = {{35, 4}, {0, 1}, {9, 1}, {10, 2}, {99, 10}, {55, 6}};
    for (const NStepCase& c : cases) {
        CStepTrackBar bar;
        bar.InitPos(0, 0, 100, 5);
        bar.InitRange(1, 10, 7);
        bar.OnMouseDown(c.x, 2);
        EXPECT_EQ(bar.m_value, c.expected) << c.x;
    }
    CStepTrackBar bar;
    bar.InitPos(0, 0, 100, 5);
    bar.InitRange(1, 10, 7);
    bar.OnMouseDown(100, 2); // outside
    EXPECT_EQ(bar.m_value, 7.0);
    EXPECT_FALSE(bar.Dragging());
    bar.OnMouseDown(50, 2);
    bar.OnMouseMove(5000, 2); // the far right saturates at the maximum
    EXPECT_EQ(bar.m_value, 10.0);
    bar.OnMouseMove(-40, 2);
    EXPECT_EQ(bar.m_value, 1.0);
}

TEST(StepTrackBar, SetValueClampsAndTheCellCountIsAtLeastOne)
{
    CStepTrackBar bar;
    bar.InitRange(2, 5, 0);
    EXPECT_EQ(bar.m_value, 0.0); // InitRange stores without clamping
    bar.SetValue(-3);
    EXPECT_EQ(bar.m_value, 2.0);
    bar.SetValue(9);
    EXPECT_EQ(bar.m_value, 5.0);
    bar.InitRange(5, 2, 0);
    EXPECT_EQ(bar.Step(), 1);
    bar.SetValue(3); // crossed: the maximum wins
    EXPECT_EQ(bar.m_value, 2.0);
}

struct NNarrowCase {
    int width, minimum, maximum, pressX;
    double expected;
};

// Cells of no width cannot be told apart: a press means the minimum and only the
// grey shows; a bar of width 0 takes no press at all.
TEST(StepTrackBar, ABarNarrowerThanItsCellsMapsEveryPressToTheMinimum)
{
    const NNarrowCase cases[] = {
        {5, 1, 10, 3, 1.0},                           // five pixels for ten cells
        {100, INT_MIN, INT_MAX, 60, double(INT_MIN)}, // the whole int range
        {0, 1, 10, 0, 6.0},                           // no width: the value stays
        {10, 0, 9, 4, 4.0},                           // cells of one pixel still count
    };
    for (const NNarrowCase& c : cases) {
        CStepTrackBar bar;
        bar.InitPos(0, 0, c.width, 3);
        bar.InitRange(c.minimum, c.maximum, 6);
        bar.OnMouseDown(c.pressX, 1);
        EXPECT_EQ(bar.m_value, c.expected) << c.width;
        bar.UpdateView();
        const int w = bar.View().Width();
        EXPECT_TRUE(SameImage(bar.View(), std::vector<std::string>(3, std::string(size_t(w), 'g')),
                              {{'g', 0xFF808080u}}))
            << c.width;
    }
}

} // namespace

} // namespace track_bars_test
