// The brush-size palette's grid: cell labels, discs capped to the cell, fills of the
// plain, hovered and pressed cells in both schemes and at two interface scales, and
// the hover index a point gives.
#include "zelk/panel/brush_size_view.h"

#include "tests/zelk/core/qt_test_app.h"
#include "tests/zelk/panel/hand_image.h"
#include "zelk/core/pixel.h"
#include "zelk/core/vazav.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

using panel_test::Mix;
using zelk::CVazav;
using zelk::CVazavBrushSizeView;

struct NLabelCase {
    double size;
    const wchar_t* label;
};

TEST(BrushSizeViewLabel, OneDecimalBelowHundredElseTruncated)
{
    const NLabelCase cases[] = {{0.5, L"0.5"},   {3.0, L"3"},     {150.5, L"150"},   {12.34, L"12.3"},
                                {99.5, L"99.5"}, {100.0, L"100"}, {2000.0, L"2000"}, {0.7, L"0.7"}};
    for (const NLabelCase& c : cases) EXPECT_EQ(CVazavBrushSizeView::Label(c.size), c.label) << c.size;
}

class BrushSizeViewLook : public panel_test::NPanelLook {
protected:
    void SetUp() override
    {
        zelk::test::QtTestApplication();
        NPanelLook::SetUp();
    }
    uint32_t Background() const { return GetParam().dark ? 0xFF4A4747u : 0xFFF0F0F0u; }
    uint32_t Cell() const { return GetParam().dark ? 0xFF5C5C5Cu : 0xFFFFFFFFu; }
    uint32_t Disc() const { return GetParam().dark ? 0xFFF0F0F0u : 0xFF202020u; }
    uint32_t Highlight() const { return GetParam().dark ? 0xFF80C4F7u : 0xFFC8E3F3u; }
    // The largest disc radius: a quarter of the cell height in the dark scheme, 0.28 of it
    // in the light one.
    int MaxRadius() const { return int(CVazav::MagInt(50) * (GetParam().dark ? 0.25 : 0.28)); }
};

TEST_P(BrushSizeViewLook, LargeSizesAreCappedToTheCellAndSmallOnesKeepHalfTheirSize)
{
    const int sw = CVazav::MagInt(40), sh = CVazav::MagInt(50);
    const std::vector<double> sizes = {1000.0, 10.0};
    CVazavBrushSizeView view;
    view.DoResize(sizes, 2 * sw, sh);
    ASSERT_EQ(view.Columns(), 2);
    ASSERT_EQ(view.Rows(), 1);
    view.UpdateView(nullptr, sizes);
    const zelk::CImage32& img = view.View();

    const int cy = sh / 2 - 5;
    const int r = MaxRadius();
    EXPECT_EQ(r, GetParam().scale > 1.5 ? (GetParam().dark ? 25 : 28) : (GetParam().dark ? 12 : 14));
    const int cx = sw / 2;
    // Inside the rim the disc is solid; one pixel past it the cell shows.
    EXPECT_EQ(img.PixelGet(cx + r - 2, cy).argb, Disc());
    EXPECT_EQ(img.PixelGet(cx - r + 1, cy).argb, Disc());
    EXPECT_NE(img.PixelGet(cx - r - 1, cy).argb, Disc());
    EXPECT_EQ(img.PixelGet(cx + r + 1, cy).argb, Cell());
    EXPECT_EQ(img.PixelGet(cx, cy - r - 1).argb, Cell());
    // Size 10: radius 5 whatever the scale.
    const int cx2 = sw + sw / 2;
    EXPECT_EQ(img.PixelGet(cx2 + 4, cy).argb, Disc());
    EXPECT_EQ(img.PixelGet(cx2 + 6, cy).argb, Cell());
    // One-pixel gaps between cells show the panel background.
    EXPECT_EQ(img.PixelGet(0, 0).argb, Background());
    EXPECT_EQ(img.PixelGet(sw - 1, sh / 2).argb, Background());
    EXPECT_EQ(img.PixelGet(sw, sh / 2).argb, Background());
    EXPECT_EQ(img.PixelGet(1, 1).argb, Cell());
}

TEST_P(BrushSizeViewLook, HoverBlendsTheHighlightHalfwayAndPressedFillsIt)
{
    const int sw = CVazav::MagInt(40), sh = CVazav::MagInt(50);
    const std::vector<double> sizes = {1.0, 1.0, 1.0};
    CVazavBrushSizeView view;
    view.DoResize(sizes, 5 * sw, sh);
    view.SetActIndex(1);
    view.UpdateView(nullptr, sizes);
    EXPECT_EQ(view.View().PixelGet(sw + 2, 2).argb, Mix(Cell(), Highlight(), 127));
    EXPECT_EQ(view.View().PixelGet(2, 2).argb, Cell());
    view.SetPressed(true);
    view.UpdateView(nullptr, sizes);
    EXPECT_EQ(view.View().PixelGet(sw + 2, 2).argb, Highlight());
    // Cells past the list's end are not painted.
    EXPECT_EQ(view.View().PixelGet(3 * sw + 2, 2).argb, Background());
    EXPECT_EQ(view.View().PixelGet(4 * sw + sw / 2, sh / 2 - 5).argb, Background());
}

TEST_P(BrushSizeViewLook, TheLabelSitsCentredAtTheCellBottom)
{
    const int sw = CVazav::MagInt(40), sh = CVazav::MagInt(50);
    const std::vector<double> sizes = {0.5};
    CVazavBrushSizeView view;
    view.DoResize(sizes, sw, sh);
    view.UpdateView(nullptr, sizes);
    // Some text pixels in the lower part of the cell, none at its top rows; the label
    // ends two pixels above the cell's bottom.
    int inked = 0;
    for (int y = sh / 2 + 1; y < sh; ++y)
        for (int x = 1; x < sw - 1; ++x)
            if (view.View().PixelGet(x, y).argb != Cell()) ++inked;
    EXPECT_GT(inked, 0);
    for (int x = 1; x < sw - 1; ++x) EXPECT_EQ(view.View().PixelGet(x, sh - 2).argb, Cell()) << x;
}

INSTANTIATE_TEST_SUITE_P(Looks, BrushSizeViewLook, ::testing::ValuesIn(panel_test::kLooks),
                         panel_test::LookName);

struct NHoverCase {
    int x, y;
    int index;
};

TEST(BrushSizeViewHover, PointsGiveRowMajorIndexesAndNothingOutsideTheColumns)
{
    const std::vector<double> sizes(7, 5.0);
    CVazavBrushSizeView view;
    view.DoResize(sizes, 3 * 40 + 10, 500); // 3 columns, 3 rows
    ASSERT_EQ(view.Columns(), 3);
    ASSERT_EQ(view.Rows(), 3);
    const NHoverCase cases[] = {
        {0, 0, 0},   {39, 49, 0},   {40, 0, 1},   {85, 60, 5},
        {0, 100, 6}, {100, 100, 8}, // below the last size: past the list's end
        {0, 160, 9}, {125, 10, -1}, {-1, 10, -1}, {10, -1, -1},
    };
    for (const NHoverCase& c : cases) {
        view.SetActIndex(-2);
        EXPECT_TRUE(view.SetAct(c.x, c.y));
        EXPECT_EQ(view.Act(), c.index) << c.x << ", " << c.y;
        EXPECT_FALSE(view.SetAct(c.x, c.y)) << "same point, no change";
    }
}

TEST(BrushSizeViewHover, TheScrollBarShiftsRows)
{
    zelk::test::QtTestApplication();
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 1000);
    bar.setValue(75);
    const std::vector<double> sizes(20, 5.0);
    CVazavBrushSizeView view;
    view.Initialize(&bar);
    view.DoResize(sizes, 80, 100);
    EXPECT_EQ(view.BarPos(), 75);
    view.SetAct(45, 0);
    EXPECT_EQ(view.Act(), 1 * 2 + 1);
}

TEST(BrushSizeViewResize, NarrowViewsKeepOneColumnAndTheGridFormCapsRows)
{
    const std::vector<double> sizes(100, 5.0);
    CVazavBrushSizeView view;
    view.DoResize(sizes, 10, 300);
    EXPECT_EQ(view.Columns(), 1);
    EXPECT_EQ(view.Rows(), 100);
    EXPECT_EQ(view.View().Width(), 10);

    view.DoResize(sizes);
    EXPECT_EQ(view.Rows(), CVazavBrushSizeView::MAX_ROWS);
    EXPECT_EQ(view.View().Width(), 40);
    EXPECT_EQ(view.View().Height(), 50 * CVazavBrushSizeView::MAX_ROWS);

    view.DoResize(std::vector<double>(7, 1.0), 200, 50);
    EXPECT_EQ(view.Columns(), 5);
    view.DoResize(std::vector<double>(7, 1.0));
    EXPECT_EQ(view.Rows(), 2);
    EXPECT_EQ(view.View().Width(), 200);
    // An empty list: no rows, and painting shows only the background.
    view.DoResize(std::vector<double>(), 80, 50);
    EXPECT_EQ(view.Rows(), 0);
    view.UpdateView(nullptr, std::vector<double>());
    EXPECT_EQ(view.View().PixelGet(5, 5).argb, 0xFFF0F0F0u);
}

} // namespace
