// What a document may make the reader draw: a 3D scene is drawn within what the
// open leaves for pictures and stops there, counted, without failing the open, and a
// text balloon is charged
// the square its edges span, and growing it, before it is drawn, so that a budget
// without that room draws nothing.
#include "tests/_vazav/qvp/vector_xml_test_util.h"

#include "_vazav/qvp/qvo_open_budget.h"
#include "zelk/scene3d/scene3d.h"

#include <string>

using namespace zelk;
using namespace zelk::test;

namespace {

std::string Repeat(const std::string& item, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += item;
    return out;
}

// Boxes of the editor's largest division counts, each drawn with 200 division lines a face.
std::string Boxes(int n, int side)
{
    return "<S type=\"3d\" x=\"0\" y=\"0\" w=\"" + std::to_string(side) + "\" h=\"" + std::to_string(side) +
           "\"><Objects>" +
           Repeat("<Object type=\"box\" x=\"100\" y=\"100\" z=\"100\" px=\"0\" py=\"0\" pz=\"0\" "
                  "divlong=\"100\" divshort=\"100\"/>",
                  n) +
           "</Objects></S>";
}

std::string Balloon(const char* edge)
{
    return std::string("<S type=\"text\" unit=\"pixel\" cs=\"12\" cm=\"0\" lm=\"0\" edgePixel=\"") + edge +
           "\" edgePixel2=\"" + edge + "\"><Line text=\"a\"/></S>";
}

// What the scene of n boxes touches when nothing bounds it.
uint64_t UnboundedWork(int n, int side)
{
    NVectorDoc d;
    CQvoOpenBudget budget = Leaving(uint64_t(1) << 30);
    EXPECT_TRUE(ReadWith(d, Boxes(n, side), budget));
    return CQvoOpenBudget::DRAW_PIXELS - budget.DrawingLeft();
}

} // namespace

TEST(OpenDrawingBound, AScenePastWhatTheOpenLeavesStopsAndStillOpens)
{
    const uint64_t one = UnboundedWork(1, 600);
    ASSERT_GT(one, uint64_t(0));
    // Ten boxes at one place draw ten times the lines of one.
    EXPECT_EQ(UnboundedWork(10, 600), 10 * one);

    for (const bool fits : {true, false}) {
        NVectorDoc d;
        CQvoOpenBudget budget = Leaving(uint64_t(1) << 30);
        // All but room for five and a half boxes drawn already.
        ASSERT_TRUE(budget.ChargeDrawing(CQvoOpenBudget::DRAW_PIXELS - one * 11 / 2, false));
        EXPECT_TRUE(ReadWith(d, Boxes(fits ? 5 : 1023, 600), budget));
        EXPECT_FALSE(budget.Exhausted());
        EXPECT_EQ(budget.PicturesStopped(), fits ? 0 : 1);
        // Stopped short of the next step: less than one box is left undrawn.
        if (fits)
            EXPECT_EQ(budget.DrawingLeft(), one / 2);
        else
            EXPECT_LT(budget.DrawingLeft(), one);
        ASSERT_EQ(d.Count(), 1);
        EXPECT_EQ(d.At(0)->Objects3D()->Count(), fits ? 5 : 1023) << "the scene's data stays whole";
        EXPECT_EQ(d.At(0)->Img32().Width(), 600);
    }
}

TEST(OpenDrawingBound, TheRendererStopsAtItsLimit)
{
    NVectorDoc d;
    CQvoOpenBudget budget = Leaving(uint64_t(1) << 30);
    ASSERT_TRUE(ReadWith(d, Boxes(3, 600), budget));
    CScene3D& scene = d.At(0)->Scene3D();
    CImage32 colour(600, 600), shadow(600, 600);
    ASSERT_TRUE(scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 600, 600)));
    const uint64_t whole = scene.WorkDone();
    EXPECT_FALSE(scene.WorkStopped());
    scene.workLimit = whole / 3;
    EXPECT_FALSE(scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 600, 600)));
    EXPECT_TRUE(scene.WorkStopped());
    EXPECT_LE(scene.WorkDone(), whole / 3);
    scene.workLimit = whole;
    EXPECT_TRUE(scene.Rasterlize(&colour, &shadow, NRECT(0, 0, 600, 600)));
    EXPECT_EQ(scene.WorkDone(), whole);
}

// Edges of 2^31 - 1 are taken to the widest edge the balloon draws; the square of
// both around a letter, and growing the letter by them, is charged before it is
// drawn, so a document cannot make the reader grow such edges at all.
TEST(OpenDrawingBound, ABalloonIsChargedItsEdgesBeforeItIsDrawn)
{
    for (const uint64_t room : {uint64_t(1) << 26, uint64_t(1) << 30}) {
        NVectorDoc d;
        CQvoOpenBudget budget = Leaving(room);
        EXPECT_FALSE(ReadWith(d, Balloon("2147483647"), budget));
        EXPECT_TRUE(budget.Exhausted());
        for (int i = 0; i < d.Count(); ++i) EXPECT_EQ(d.At(i)->Img32().Width(), 0);
    }
    // Edges of 20 pixels: at least 81 x 81 pixels, each grown over 41 disc rows.
    NVectorDoc d;
    CQvoOpenBudget budget = Leaving(uint64_t(1) << 30);
    ASSERT_TRUE(ReadWith(d, Balloon("20"), budget));
    ASSERT_EQ(d.Count(), 1);
    const auto& picture = d.At(0)->Img32();
    EXPECT_GE(picture.Width(), 81);
    EXPECT_EQ(CQvoOpenBudget::DRAW_PIXELS - budget.DrawingLeft(),
              uint64_t(picture.Width()) * uint64_t(picture.Height()) * 41);
}
