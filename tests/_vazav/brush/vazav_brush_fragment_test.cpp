// The fragment's update rectangle, opacity scales and the stroke's drawing
// context, the target bundle's reset.
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_info.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelk;

namespace {

bool Is(const NRECT& r, int x, int y, int w, int h) { return r.x == x && r.y == y && r.width == w && r.height == h; }

// The rows follow left = trunc(x - r - 2) and side = trunc(2r + 4). For x 10.7 and r 3 that is
// trunc(5.7) = 5 and side 10.
TEST(BrushFragment, UpdateAddsTheDabSquare)
{
    struct NCase {
        double x, y, r;
        int rx, ry, side;
    };
    const NCase cases[] = {
        {10.0, 20.0, 0.5, 7, 17, 5},    // the dot brush still gets 5 x 5
        {10.7, 20.2, 3.0, 5, 15, 10},
        {-0.5, 4.0, 1.0, -3, 1, 6},     // truncation toward zero: trunc(-3.5) = -3
        {0.0, 0.0, 0.0, -2, -2, 4},
    };
    for (const NCase& c : cases) {
        // A new fragment for each row, because updates add to the rectangle already there.
        CVazavBrushFragment f;
        f.m_x = c.x;
        f.m_y = c.y;
        f.m_radius = c.r;
        f.UpdateNormal();
        EXPECT_TRUE(Is(f.m_rect, c.rx, c.ry, c.side, c.side)) << c.x << "," << c.y << " r " << c.r;
    }
}

TEST(BrushFragment, UpdateGrowsTheRectangle)
{
    CVazavBrushFragment f;
    f.Update(10, 10, 5, 5);
    // This dab covers 26 to 34 across and 8 to 16 down; joined with the 5 x 5 square at (10, 10)
    // it gives 24 x 8 at (10, 8).
    f.Update(30.0, 12.0, 2.0);
    EXPECT_TRUE(Is(f.m_rect, 10, 8, 24, 8));
    const NRECT more(0, 0, 1, 1);
    f.Update(&more);
    EXPECT_TRUE(Is(f.m_rect, 0, 0, 34, 16));

    // Points: the box of the truncated points plus the offset, 2 wider each side.
    CVazavBrushFragment g;
    // The points truncate to (1, 5) and (10, -3), and the offset moves them to (101, 205) and
    // (110, 197). The box counts its last pixel, so the width is 9 + 1 + 4 = 14 and the height 8 +
    // 1 + 4 = 13.
    g.UpdatePoints({{1.9, 5.5}, {10.2, -3.7}}, 100, 200);
    EXPECT_TRUE(Is(g.m_rect, 99, 195, 14, 13));
    CVazavBrushFragment h;
    // Splitting the points over several lists does not change the box.
    h.UpdatePoints(std::vector<std::vector<CVector2<double>>>{{{1.9, 5.5}}, {{10.2, -3.7}}}, 100, 200);
    EXPECT_TRUE(h.m_rect.Same(&g.m_rect));

    // GetUpdate overwrites the caller's rectangle, while AddUpdate below extends it: from (90,
    // 190) to the right and bottom edges 113 and 208.
    NRECT out(1, 1, 1, 1);
    g.GetUpdate(&out);
    EXPECT_TRUE(out.Same(&g.m_rect));
    NRECT acc(90, 190, 1, 1);
    g.AddUpdate(&acc);
    EXPECT_TRUE(Is(acc, 90, 190, 23, 18));
    CDirtyRect dirty(256, 256, 128);
    g.AddUpdate(&dirty);
    EXPECT_TRUE(dirty.GetRectMin().Same(&g.m_rect));
}

TEST(BrushFragment, GetRectMarksEachDabSquare)
{
    CDirtyRect dirty(512, 256, 128);
    // Both outputs start with old content, to show that GetRect clears them even when the list is
    // empty.
    NRECT rect(5, 5, 5, 5);
    dirty.Add(300, 200, 4, 4);
    CVazavBrushFragment::GetRect({}, &dirty, &rect);
    EXPECT_TRUE(dirty.IsNull());
    EXPECT_TRUE(rect.IsNull());

    std::vector<CVazavBrushFragment> list(2);
    list[0].m_x = 10.9;
    list[0].m_y = 20.2;
    list[0].m_radius = 3.7; // reach 5 around pixel (10, 20)
    list[1].m_x = 200.0;
    list[1].m_y = 50.0;
    list[1].m_radius = 0.0;
    CVazavBrushFragment::GetRect(list, &dirty, &rect);
    // The second dab reaches 0 + 2 pixels around (200, 50), so the union ends at 203 and 53. Here
    // the square counts its centre pixel and is 5 wide at radius 0, where UpdateNormal gives 4.
    EXPECT_TRUE(Is(rect, 5, 15, 198, 38));
    std::vector<NRECT> cells;
    dirty.GetRects(cells);
    // The dabs lie in different 128-pixel columns, 5 to 15 in the first and 198 to 202 in the
    // second.
    EXPECT_EQ(cells.size(), 2u);
}

// 0.999 * 255 = 254.7 gives 254, and the optional factor is multiplied in before truncating:
// 0.4995 * 65535 = 32734.7. Opacity and pressure opacity do not enter each other's results.
TEST(BrushFragment, OpacityScalesTruncate)
{
    CVazavBrushFragment f;
    f.m_opacity = 0.999;
    f.m_pressOpacity = 0.5;
    EXPECT_EQ(f.Opacity8(), 254);
    EXPECT_EQ(f.Opacity16(), 65469);
    EXPECT_EQ(f.Opacity8(0.5), 127);
    EXPECT_EQ(f.Opacity16(0.5), 32734);
    EXPECT_EQ(f.PressAlpha8(), 127);
    EXPECT_EQ(f.PressAlpha16(), 32767);
}

TEST(BrushFragment, DefaultsOfANewFragment)
{
    // A made-up address: it is only stored and compared, so the constructor must not dereference
    // it.
    CBrushStroke* stroke = reinterpret_cast<CBrushStroke*>(0x10);
    CVazavBrushUpdateInfo info;
    const CVazavBrushFragment f(stroke, &info);
    EXPECT_EQ(f.m_stroke, stroke);
    EXPECT_EQ(f.m_info, &info);
    EXPECT_TRUE(f.m_rect.IsNull());
    EXPECT_TRUE(f.m_draw);
    EXPECT_EQ(f.m_pressure, 1.0);
    EXPECT_EQ(f.m_distance, 1.0);
    EXPECT_EQ(f.m_samples, 5);
    EXPECT_EQ(f.m_opacity, 1.0);
    EXPECT_EQ(f.m_particleSize, 1.0);
}

TEST(BrushUpdateInfo, ColoursAndOpacity)
{
    CVazavBrushUpdateInfo info;
    EXPECT_EQ(info.m_color.argb, 0xFF000000u);
    EXPECT_EQ(info.m_colorBG.argb, 0xFFFFFFFFu);
    EXPECT_TRUE(info.m_aa);
    EXPECT_EQ(info.Alpha8(), 255);
    EXPECT_EQ(info.Alpha16(), 65535);
    info.m_opacity = 0.999;
    EXPECT_EQ(info.Alpha8(), 254);
    info.m_opacity = 0.5;
    EXPECT_EQ(info.Alpha8(), 127);
    EXPECT_EQ(info.Alpha16(), 32767);

    // Ink: 257 x (255 - luma); luma of pure red is 19595 * 255 / 65536 = 76.
    EXPECT_EQ(info.ColorFore16(), 65535);
    EXPECT_EQ(info.ColorBG16(), 0);
    info.m_color = MakeBpp32(0xFFFF0000u);
    EXPECT_EQ(info.ColorFore16(), 257 * (255 - 76));
    info.m_colorBG = MakeBpp32(0x80102030u);
    // Widening to 16 bits repeats each byte, which is a multiplication by 257: 0x80 becomes 0x8080
    // and 255 becomes 65535. Alpha is widened the same way.
    EXPECT_EQ(info.ColorBG64().argb, 0x8080101020203030ull);
    EXPECT_EQ(info.ColorFore64().argb, 0xFFFFFFFF00000000ull);

    // Size and opacity are taken from the brush, while the colour keeps its default black.
    CBrushInfo brush;
    brush.SetSize(24.0, true);
    brush.m_opacity = 0.25;
    const CVazavBrushUpdateInfo fromBrush(&brush);
    EXPECT_EQ(fromBrush.m_size, 24.0);
    EXPECT_EQ(fromBrush.m_opacity, 0.25);
    EXPECT_EQ(fromBrush.m_pressureGamma, 1.0);
    EXPECT_EQ(fromBrush.m_color.argb, 0xFF000000u);
}

TEST(BrushBuffer, ClearDropsEveryBinding)
{
    // The bundle holds plain pointers to images the test owns, so Clear has to null them without
    // deleting anything.
    CImageTile<CImage32> image;
    CImageTile<CImage16> d16;
    CVazavBrushBuffer b;
    b.m_layer32 = &image;
    b.m_copy32 = &image;
    b.m_color32 = &image;
    b.m_density16[2] = &d16;
    b.Clear();
    EXPECT_EQ(b.m_layer32, nullptr);
    EXPECT_EQ(b.m_copy32, nullptr);
    EXPECT_EQ(b.m_color32, nullptr);
    EXPECT_EQ(b.m_density16[2], nullptr);
}

} // namespace
