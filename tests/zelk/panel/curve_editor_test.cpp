// The curve editor: curve rows and anchors against hand-drawn images at both
// interface scales and in both schemes, and the press, drag and hover rules.
#include "zelk/panel/curve_editor.h"

#include "tests/zelk/panel/hand_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using panel_test::Mix;
using panel_test::SameImage;
using zelk::CCurveDraw;
using zelk::CCurveEdit;
using zelk::CInputOutputCurve;
using zelk::CToneCurve;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGrey = 0xFF808080u;

CInputOutputCurve CurveThrough(std::initializer_list<std::pair<double, double>> points)
{
    zelk::CPoints list;
    for (const auto& p : points) list.push_back(zelk::CVector2<double>(p.first, p.second));
    CInputOutputCurve curve;
    curve.Clear(list);
    return curve;
}

zelk::CImage32 Filled(int w, int h, uint32_t colour)
{
    zelk::CImage32 image(w, h);
    image.Fill(zelk::MakeBpp32(colour));
    return image;
}

class CurveLook : public panel_test::NPanelLook {};

// The straight curve on 8 x 8: column x shows sample trunc(x / 8 x 255), whose row
// trunc((255 - r) / 255 x 8) is 8 - x; column 0 (output 0) falls below the image.
TEST_P(CurveLook, CurveRowsFollowTheSamples)
{
    zelk::CImage32 image = Filled(8, 8, kWhite);
    CInputOutputCurve straight;
    CCurveDraw::DrawCurve(&image, straight, zelk::MakeBpp32(kBlack), 255);
    EXPECT_TRUE(SameImage(
        image,
        {"WWWWWWWW", "WWWWWWWK", "WWWWWWKW", "WWWWWKWW", "WWWWKWWW", "WWWKWWWW", "WWKWWWWW", "WKWWWWWW"},
        {{'W', kWhite}, {'K', kBlack}}));

    zelk::CImage32 faint = Filled(8, 8, kWhite);
    CCurveDraw::DrawCurve(&faint, straight, zelk::MakeBpp32(kBlack), 32);
    EXPECT_EQ(faint.PixelGet(4, 4).argb, Mix(kWhite, kBlack, 32));
    EXPECT_EQ(faint.PixelGet(0, 7).argb, kWhite);
}

// On 4 x 32 the rows jump by eight: each column fills the run from the previous
// row (32, 24, 16) to its own (24, 16, 8).
TEST_P(CurveLook, SteepPartsAreVerticalRuns)
{
    zelk::CImage32 image = Filled(4, 32, kWhite);
    CCurveDraw::DrawCurve(&image, CInputOutputCurve(), zelk::MakeBpp32(kBlack), 255);
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) rows.push_back("WWWW");
    for (int y = 8; y < 16; ++y) rows.push_back("WWWK");
    for (int y = 16; y < 24; ++y) rows.push_back("WWKW");
    for (int y = 24; y < 32; ++y) rows.push_back("WKWW");
    EXPECT_TRUE(SameImage(image, rows, {{'W', kWhite}, {'K', kBlack}}));

    zelk::CImage32 flat = Filled(6, 6, kWhite);
    CCurveDraw::DrawCurve(&flat, CurveThrough({{0, 0}, {1, 0}}), zelk::MakeBpp32(kBlack), 255);
    EXPECT_TRUE(SameImage(flat, std::vector<std::string>(6, "WWWWWW"), {{'W', kWhite}}));
}

// Anchors of (0, 0), (0.5, 0.5), (1, 1) on 16 x 16 at (0, 16), (8, 8), (16, 0):
// black 6 x 6 squares, the two ends with a white 2 x 2 mark.
TEST_P(CurveLook, AnchorsAreSquaresAndTheEndsAreMarked)
{
    zelk::CImage32 image = Filled(16, 16, kGrey);
    CCurveDraw::DrawAnchor(&image, CurveThrough({{0, 0}, {0.5, 0.5}, {1, 1}}));
    EXPECT_TRUE(SameImage(image,
                          {
                              "gggggggggggggKKW",
                              "gggggggggggggKKK",
                              "gggggggggggggKKK",
                              "gggggggggggggggg",
                              "gggggggggggggggg",
                              "gggggKKKKKKggggg",
                              "gggggKKKKKKggggg",
                              "gggggKKKKKKggggg",
                              "gggggKKKKKKggggg",
                              "gggggKKKKKKggggg",
                              "gggggKKKKKKggggg",
                              "gggggggggggggggg",
                              "gggggggggggggggg",
                              "KKKggggggggggggg",
                              "KKKggggggggggggg",
                              "WKKggggggggggggg",
                          },
                          {{'g', kGrey}, {'K', kBlack}, {'W', kWhite}}));
}

TEST_P(CurveLook, BackgroundCrossAndToneCurveLayers)
{
    zelk::CImage32 image(8, 8);
    CCurveDraw::DrawBG(&image);
    const uint32_t line = Mix(kWhite, kBlack, 32);
    EXPECT_TRUE(SameImage(
        image,
        {"WWWWlWWW", "WWWWlWWW", "WWWWlWWW", "WWWWlWWW", "llllxlll", "WWWWlWWW", "WWWWlWWW", "WWWWlWWW"},
        {{'W', kWhite}, {'l', line}, {'x', Mix(line, kBlack, 32)}}));

    // Red selected: master faint, red full, green and blue faint over it, in that order.
    CToneCurve tone;
    tone.m_channel = CToneCurve::Red;
    zelk::CImage32 layered(8, 8);
    tone.Draw(&layered);
    const uint32_t diagonal = Mix(Mix(0xFFFF0000u, 0xFF00FF00u, 32), 0xFF0000FFu, 32);
    EXPECT_EQ(layered.PixelGet(3, 5).argb, diagonal);
    EXPECT_EQ(layered.PixelGet(4, 4).argb, diagonal);
    EXPECT_EQ(layered.PixelGet(0, 7).argb, kWhite); // the end mark of the red curve
    EXPECT_EQ(layered.PixelGet(1, 7).argb, kBlack);
    EXPECT_EQ(layered.PixelGet(3, 3).argb, kWhite);
}

INSTANTIATE_TEST_SUITE_P(Looks, CurveLook, ::testing::ValuesIn(panel_test::kLooks), panel_test::LookName);

// ---- editing, on a 256 x 256 area: x = px / 256, y = (255 - py) / 256 ----

TEST(CurveEdit, APressOnTheLineAddsInXOrderAndAPressOnAnAnchorDragsIt)
{
    CInputOutputCurve curve;
    CCurveEdit edit;
    edit.OnMouseDown(curve, 64, 191, 1); // (0.25, 0.25)
    ASSERT_EQ(curve.Points().size(), 3u);
    EXPECT_EQ(curve.Points()[1].x, 0.25);
    EXPECT_EQ(curve.Points()[1].y, 0.25);
    EXPECT_TRUE(edit.Dragging());
    EXPECT_EQ(edit.DraggedIndex(), 1);
    edit.OnMouseUp(curve, 64, 191, 1);
    EXPECT_FALSE(edit.Dragging());
    EXPECT_FALSE(edit.Pressed());

    edit.OnMouseDown(curve, 192, 63, 1); // (0.75, 0.75): after the inner point
    ASSERT_EQ(curve.Points().size(), 4u);
    EXPECT_EQ(edit.DraggedIndex(), 2);
    EXPECT_EQ(curve.Points()[2].x, 0.75);
    edit.OnMouseUp(curve, 0, 0, 1);

    edit.OnMouseDown(curve, 64, 191, 1); // on the anchor: no new point
    EXPECT_EQ(curve.Points().size(), 4u);
    EXPECT_EQ(edit.DraggedIndex(), 1);
    edit.OnMouseMove(curve, 70, 180, 1);
    EXPECT_DOUBLE_EQ(curve.Points()[1].x, 70 / 256.0);
    EXPECT_DOUBLE_EQ(curve.Points()[1].y, 75 / 256.0);
}

TEST(CurveEdit, TheSecondButtonRemovesInnerAnchorsOnly)
{
    CInputOutputCurve curve = CurveThrough({{0, 0}, {0.25, 0.25}, {1, 1}});
    CCurveEdit edit;
    edit.OnMouseDown(curve, 0, 255, 2); // the end (0, 0)
    EXPECT_EQ(curve.Points().size(), 3u);
    edit.OnMouseDown(curve, 64, 191, 2);
    EXPECT_EQ(curve.Points().size(), 2u);
    EXPECT_FALSE(edit.Dragging());
    EXPECT_TRUE(edit.Pressed());
    edit.OnMouseDown(curve, 128, 127, 2); // on the line, no anchor: nothing added
    EXPECT_EQ(curve.Points().size(), 2u);
}

TEST(CurveEdit, PressesAwayFromTheCurveChangeNothing)
{
    // (-0.5, -0.5) has no perpendicular foot on the line; it must not become a point.
    const int presses[][2] = {{200, 200}, {-128, 383}, {400, -200}};
    for (const auto& p : presses) {
        CInputOutputCurve curve;
        CCurveEdit edit;
        edit.OnMouseDown(curve, p[0], p[1], 1);
        EXPECT_TRUE(edit.Pressed());
        EXPECT_FALSE(edit.Dragging()) << p[0] << "," << p[1];
        EXPECT_EQ(curve.Points().size(), 2u);
    }
}

// An inner anchor dragged out of the square over any edge is removed.
TEST(CurveEdit, DraggingAnInnerAnchorOutOfTheBoxRemovesIt)
{
    const int moves[][2] = {{-10, 191}, {300, 191}, {64, -5}, {64, 300}, {64, 256}};
    for (const auto& m : moves) {
        CInputOutputCurve curve;
        CCurveEdit edit;
        edit.OnMouseDown(curve, 64, 191, 1);
        ASSERT_EQ(curve.Points().size(), 3u);
        edit.OnMouseMove(curve, m[0], m[1], 1);
        EXPECT_EQ(curve.Points().size(), 2u) << m[0] << "," << m[1];
        EXPECT_FALSE(edit.Dragging());
    }
}

TEST(CurveEdit, EndAnchorsAreClampedToTheBox)
{
    CInputOutputCurve curve;
    CCurveEdit edit;
    edit.OnMouseDown(curve, 0, 255, 1);
    ASSERT_TRUE(edit.Dragging());
    ASSERT_EQ(edit.DraggedIndex(), 0);
    edit.OnMouseMove(curve, -20, 400, 1);
    EXPECT_TRUE(edit.Dragging());
    ASSERT_EQ(curve.Points().size(), 2u);
    EXPECT_EQ(curve.Points()[0].x, 0.0);
    EXPECT_EQ(curve.Points()[0].y, 0.0);
    edit.OnMouseMove(curve, -20, -50, 1);
    EXPECT_EQ(curve.Points()[0].x, 0.0);
    EXPECT_EQ(curve.Points()[0].y, 1.0);
    // Past its neighbour the end stops short of it.
    edit.OnMouseMove(curve, 600, 100, 1);
    EXPECT_DOUBLE_EQ(curve.Points()[0].x, 1.0 - 0.0001);
}

struct NStopCase {
    int grab;   // the anchor grabbed
    int px, py; // the press on it
    int toX;    // where it is dragged
    double expectedX;
};

// Points (0, 0), (0.25, 0.25), (0.5, 0.5), (1, 1); each anchor stops 0.0001 short
// of the neighbour it is dragged onto.
TEST(CurveEdit, AnAnchorStopsShortOfItsNeighbour)
{
    const NStopCase cases[] = {
        {2, 128, 127, 25, 0.25 + 0.0001},
        {1, 64, 191, 200, 0.5 - 0.0001},
        {3, 256, -1, 100, 0.5 + 0.0001},
        {1, 64, 191, 0, 0.0 + 0.0001},
    };
    for (const NStopCase& c : cases) {
        CInputOutputCurve curve = CurveThrough({{0, 0}, {0.25, 0.25}, {0.5, 0.5}, {1, 1}});
        CCurveEdit edit;
        edit.OnMouseDown(curve, c.px, c.py, 1);
        ASSERT_EQ(curve.Points().size(), 4u);
        ASSERT_EQ(edit.DraggedIndex(), c.grab);
        edit.OnMouseMove(curve, c.toX, c.py < 0 ? 0 : c.py, 1);
        EXPECT_DOUBLE_EQ(curve.Points()[size_t(c.grab)].x, c.expectedX) << c.grab << " to " << c.toX;
    }
}

TEST(CurveEdit, HoverTestsAndPressToleranceAgreeOnlyAt256)
{
    CInputOutputCurve curve = CurveThrough({{0, 0}, {0.5, 0.5}, {1, 1}});
    CCurveEdit edit;
    double d = 0;
    EXPECT_TRUE(edit.OnVertex(curve, 134, 128, &d));
    EXPECT_DOUBLE_EQ(d, 6.0);
    EXPECT_FALSE(edit.OnVertex(curve, 135, 128, &d));
    EXPECT_TRUE(edit.OnLine(curve, 128, 125, nullptr));
    EXPECT_FALSE(edit.OnLine(curve, 128, 100, nullptr));

    // On 128 x 128, five pixels beside the middle anchor: ten in hover units, yet
    // within the press tolerance of 7 / 128.
    edit.Resize(128, 128);
    EXPECT_FALSE(edit.OnVertex(curve, 69, 64, &d));
    EXPECT_DOUBLE_EQ(d, 10.0);
    edit.OnMouseDown(curve, 69, 63, 1);
    EXPECT_EQ(curve.Points().size(), 3u);
    EXPECT_EQ(edit.DraggedIndex(), 1);
}

TEST(CurveEdit, AnAreaWithoutSizeGivesNoNumbersThatAreNot)
{
    CInputOutputCurve curve;
    CCurveEdit edit;
    edit.Resize(0, -4);
    EXPECT_EQ(edit.Width(), 1);
    EXPECT_EQ(edit.Height(), 1);
    edit.OnMouseDown(curve, 0, 0, 1);
    edit.OnMouseMove(curve, 3, -3, 1);
    edit.OnMouseMove(curve, 0, 0, 1);
    for (const auto& p : curve.Points()) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1);
    }
}

TEST(ToneCurve, MovesOnTheMasterCopyItIntoTheColoursFirst)
{
    CToneCurve tone;
    tone.OnMouseDown(64, 191, 1);
    ASSERT_EQ(tone.Curve(CToneCurve::Master).Points().size(), 3u);
    EXPECT_EQ(tone.Curve(CToneCurve::Red).Points().size(), 2u);
    tone.OnMouseMove(64, 150, 1);
    // The copy is taken before the step.
    for (int c = CToneCurve::Red; c <= CToneCurve::Blue; ++c) {
        ASSERT_EQ(tone.Curve(c).Points().size(), 3u);
        EXPECT_EQ(tone.Curve(c).Points()[1].y, 0.25);
    }
    EXPECT_DOUBLE_EQ(tone.Curve(CToneCurve::Master).Points()[1].y, 105 / 256.0);
    tone.OnMouseMove(64, 150, 1);
    tone.OnMouseUp(64, 150, 1);
    EXPECT_FALSE(tone.Edit().Dragging());
    for (int c = CToneCurve::Red; c <= CToneCurve::Blue; ++c)
        EXPECT_DOUBLE_EQ(tone.Curve(c).Points()[1].y, 105 / 256.0);

    tone.Init();
    EXPECT_EQ(tone.m_channel, CToneCurve::Master);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(tone.Curve(c).IsIdentity());

    // Another channel edits only itself.
    tone.m_channel = CToneCurve::Green;
    tone.OnMouseDown(64, 191, 1);
    tone.OnMouseMove(64, 150, 1);
    EXPECT_EQ(tone.Curve(CToneCurve::Green).Points().size(), 3u);
    EXPECT_EQ(tone.Curve(CToneCurve::Red).Points().size(), 2u);
    EXPECT_EQ(tone.Curve(CToneCurve::Master).Points().size(), 2u);
}

} // namespace
