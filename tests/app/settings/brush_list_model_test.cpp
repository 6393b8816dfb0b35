// The lists' panel that serves the tools until the brush dock shows the lists: the
// default erasers, and which record the stroke control draws with.
#include "app/settings/brush_list_model.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"

#include <gtest/gtest.h>

namespace {

zelk::CVazavControl& Control() { return *zelk::HM()->Control(); }

struct BrushListModel : ::testing::Test {
    NBrushList brushes, erasers;
    std::vector<const zelk::CBrushInfo*> shown;
    void TearDown() override { Control().SetBrushInfo(&Control().PenInfo()); }
};

TEST_F(BrushListModel, TheDefaultErasersAreSevenErasersOfTheirSizesAndNames)
{
    std::vector<zelk::CBrushInfo> list;
    AppendDefaultErasers(list);
    struct Want {
        double size;
        bool softEdge;
        const wchar_t* name;
    } want[] = {{8.5, false, L"Eraser"},           {30, false, L"Eraser"},
                {15, true, L"Eraser (Soft)"},      {50, true, L"Eraser (Soft)"},
                {150, true, L"Eraser (Soft)"},     {50, true, L"Eraser (Canvas)"},
                {50, true, L"Eraser (Sketchbook)"}};
    ASSERT_EQ(list.size(), std::size(want));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].Type(), zelk::BrushEraser);
        EXPECT_DOUBLE_EQ(list[i].Size(), want[i].size);
        EXPECT_EQ(list[i].FirstTipSoftEdge(), want[i].softEdge);
        EXPECT_EQ(list[i].m_name, want[i].name);
        EXPECT_TRUE(list[i].PressureToSize());
    }
    EXPECT_FALSE(list[0].PressureToOpacity());
    EXPECT_TRUE(list[2].PressureToOpacity());
}

TEST_F(BrushListModel, TheShownListsActiveBrushIsWhatStrokesDrawWith)
{
    AppendDefaultErasers(erasers.brushes);
    erasers.active = 2;
    CBrushListModel model(brushes, erasers, [this](const zelk::CBrushInfo* b) { shown.push_back(b); });

    // No brushes yet: the control keeps its own pen record and the canvas is not told.
    model.SetViewType(0);
    model.SetCurrentBrush();
    EXPECT_EQ(Control().Brush().Info(), &Control().PenInfo());
    EXPECT_TRUE(shown.empty());

    model.SetViewType(1);
    model.SetCurrentBrush();
    EXPECT_EQ(Control().Brush().Info(), &erasers.brushes[2]);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), &erasers.brushes[2]);

    // A view type other than the two lists keeps the erasers shown.
    model.SetViewType(2);
    model.SetBrush(99);
    EXPECT_EQ(erasers.active, 6);
    EXPECT_EQ(Control().Brush().Info(), &erasers.brushes[6]);

    // A stray index gives the pen record back without telling the canvas.
    erasers.active = 40;
    model.SetCurrentBrush();
    EXPECT_EQ(Control().Brush().Info(), &Control().PenInfo());
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(BrushListModel, TheControlIsLeftNoBrushOfListsThatGoAway)
{
    {
        NBrushList gone;
        AppendDefaultErasers(gone.brushes);
        CBrushListModel model(brushes, gone, nullptr);
        model.SetViewType(1);
        model.SetCurrentBrush();
        ASSERT_EQ(Control().Brush().Info(), &gone.brushes[0]);
    }
    EXPECT_EQ(Control().Brush().Info(), &Control().PenInfo());
}

} // namespace
