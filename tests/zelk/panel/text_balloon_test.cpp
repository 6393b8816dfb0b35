#include "zelk/panel/text_balloon.h"

#include "tests/zelk/core/qt_test_app.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace zelk;
using zelk::test::Argb;

namespace {

class TextBalloon : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(zelk::test::QtTestGuiApplication(), nullptr);
        tb.m_unit = 1; // pixels
        tb.m_charSize = 24;
    }
    // The measured box of one line by the balloon's own renderer.
    NRECT LineBox(const std::wstring& line)
    {
        CTextRender r = tb.GetTextRender(72, nullptr);
        NRECT box;
        r.DrawString(static_cast<CImage32*>(nullptr), line, 0, 0, &box, false);
        return box;
    }
    CImage32 Render()
    {
        CImage32 img;
        EXPECT_TRUE(tb.UpdateImage(&img, 72));
        return img;
    }
    // The bounds of the pixels with alpha.
    static NRECT Inked(const CImage32& img)
    {
        NRECT r;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x)
                if (img.PixelGet(x, y).a) r.Add(x, y);
        return r;
    }
    CTextBalloon tb;
};

TEST(TextBalloonRecord, DefaultsCopyLinesAndEdges)
{
    CTextBalloon b;
    EXPECT_TRUE(b.m_family.empty());
    EXPECT_EQ(b.m_charSize, 10.0);
    EXPECT_TRUE(b.m_aa);
    EXPECT_EQ(b.m_color.argb, 0xFF000000u);
    EXPECT_EQ(b.m_innerEdgeColor.argb, 0xFFFFFFFFu);
    EXPECT_EQ(b.m_outerEdgeColor.argb, 0xFF000000u);
    EXPECT_EQ(b.LineNum(), 0);
    EXPECT_EQ(b.FirstLine(), L"");
    b.AddLine(L"one");
    b.AddLine(L"two");
    EXPECT_EQ(b.Line(1), L"two");
    EXPECT_EQ(b.Line(2), L"");
    EXPECT_EQ(b.Line(-1), L"");
    b.SetFont(L"Serif", 3);
    b.m_innerEdge = 2;
    b.m_outerEdge = 5;
    b.m_innerEdgeColor = Argb(255, 1, 2, 3);
    CTextBalloon c;
    c.AddLine(L"old");
    c.Copy(b);
    EXPECT_EQ(c.LineNum(), 2);
    EXPECT_EQ(c.FirstLine(), L"one");
    EXPECT_EQ(c.m_family, L"Serif");
    EXPECT_EQ(c.m_code, 3u);
    c.EdgeSwap();
    EXPECT_EQ(c.m_innerEdge, 5);
    EXPECT_EQ(c.m_outerEdgeColor.argb, Argb(255, 1, 2, 3).argb);
    c.EdgeSwap();
    EXPECT_EQ(c.m_innerEdge, 2);
    EXPECT_EQ(c.m_innerEdgeColor.argb, Argb(255, 1, 2, 3).argb);
}

TEST(TextBalloonRecord, SizesInPixels)
{
    CTextBalloon b;
    struct Case {
        int unit;
        double size;
        int dpi;
        int pixels;
    };
    const Case cases[] = {{0, 10, 350, 48},     // 48.6, truncated
                          {0, 2000, 350, 5000}, // capped
                          {0, 12, 72, 12},
                          {1, 12, 350, 12},
                          {1, 9000, 72, 5000}};
    for (const Case& c : cases) {
        b.m_unit = c.unit;
        b.m_charSize = c.size;
        b.m_lineMargin = c.size;
        int line = 0;
        EXPECT_EQ(b.GetTextRender(c.dpi, &line).CharSize(), c.pixels) << c.size;
        EXPECT_EQ(line, c.pixels);
    }
    EXPECT_EQ(b.SizeToPixel(std::nan(""), 72), 0.0);
}

// Without lines: 3 pixels high plus the border, as wide as the border (a plain
// image keeps one column).
TEST_F(TextBalloon, EmptyBlock)
{
    const CImage32 none = Render();
    EXPECT_EQ(none.Height(), 3);
    EXPECT_EQ(none.Width(), 1);
    EXPECT_TRUE(none.IsNull());
    tb.m_innerEdge = 2;
    tb.m_outerEdge = 3;
    const CImage32 bordered = Render();
    EXPECT_EQ(bordered.Width(), 10);
    EXPECT_EQ(bordered.Height(), 13);
    tb.m_italic = true;
    EXPECT_EQ(Render().Width(), 22);
}

TEST_F(TextBalloon, LinesStackWithTheirMargins)
{
    tb.AddLine(L"Text");
    tb.AddLine(L"ab");
    const NRECT a = LineBox(L"Text"), b = LineBox(L"ab");
    struct Case {
        double margin;
        int height;
    };
    // Overlapping lines still give the height of the lines without margins.
    const Case cases[] = {{0, a.height + b.height + 3}, {4, a.height + b.height + 8 + 3}, {-5, a.height + b.height + 3}};
    for (const Case& c : cases) {
        tb.m_lineMargin = c.margin;
        const CImage32 img = Render();
        EXPECT_EQ(img.Width(), std::max(a.width, b.width)) << c.margin;
        EXPECT_EQ(img.Height(), c.height) << c.margin;
    }
}

TEST_F(TextBalloon, AnEmptyLineTakesItsHeightWhereverItStands)
{
    tb.AddLine(L"Text");
    const NRECT inkAlone = Inked(Render());
    // An empty line's box starts at its baseline: below the last line that is space.
    const int empty = LineBox(L"").height, baseline = LineBox(L"").y, a = LineBox(L"Text").height;
    ASSERT_GT(empty, 0);
    struct NCase {
        std::vector<std::wstring> lines;
        int height;
    };
    const NCase cases[] = {
        {{L"", L"Text"}, empty + a + 3},
        {{L"Text", L""}, a + baseline + empty + 3},
        {{L"", L"", L"Text"}, 2 * empty + a + 3},
    };
    for (const NCase& c : cases) {
        tb.ClearLines();
        for (const std::wstring& line : c.lines) tb.AddLine(line);
        const CImage32 img = Render();
        EXPECT_EQ(img.Height(), c.height) << c.lines.size();
        // The words are drawn whole, not cut by the block's edge.
        EXPECT_EQ(Inked(img).height, inkAlone.height) << c.lines.size();
        EXPECT_EQ(Inked(img).width, inkAlone.width) << c.lines.size();
    }
}

TEST_F(TextBalloon, ColourCoverageAndAlignment)
{
    tb.m_color = Argb(255, 10, 120, 250);
    tb.AddLine(L"Wide line");
    tb.AddLine(L"i");
    const CImage32 left = Render();
    for (int y = 0; y < left.Height(); ++y)
        for (int x = 0; x < left.Width(); ++x) {
            const TBpp32 p = left.PixelGet(x, y);
            if (!p.a) continue;
            ASSERT_EQ(p.r, 10);
            ASSERT_EQ(p.g, 120);
            ASSERT_EQ(p.b, 250);
        }
    const int wide = LineBox(L"Wide line").height;
    // The short second line sits at the left, in the middle or at the right.
    const auto secondLine = [&](const CImage32& img) {
        NRECT r;
        for (int y = wide; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x)
                if (img.PixelGet(x, y).a > 128) r.Add(x, y);
        return r;
    };
    const NRECT l = secondLine(left);
    tb.m_align = CTextBalloon::AlignCenter;
    const NRECT c = secondLine(Render());
    tb.m_align = CTextBalloon::AlignRight;
    const NRECT r = secondLine(Render());
    ASSERT_FALSE(l.IsNull());
    EXPECT_LT(l.x, left.Width() / 4);
    EXPECT_GT(c.x, left.Width() / 4);
    EXPECT_LT(c.x + c.width, left.Width() * 3 / 4);
    EXPECT_GT(r.x, left.Width() * 3 / 4);
}

// Vertical: a quarter turn clockwise, pixel (x, y) taking old (y, h - 1 - x).
// An angle: the box around the turned image, the ink kept.
TEST_F(TextBalloon, VerticalAndRotated)
{
    tb.AddLine(L"Ab");
    tb.m_aa = false;
    const CImage32 flat = Render();
    tb.m_vertical = true;
    const CImage32 turned = Render();
    ASSERT_EQ(turned.Width(), flat.Height());
    ASSERT_EQ(turned.Height(), flat.Width());
    for (int y = 0; y < turned.Height(); ++y)
        for (int x = 0; x < turned.Width(); ++x)
            ASSERT_EQ(turned.PixelGet(x, y).argb, flat.PixelGet(y, flat.Height() - 1 - x).argb) << x << ", " << y;

    tb.m_vertical = false;
    tb.m_angle = 0.4;
    const CImage32 rotated = Render();
    const double w = flat.Width(), h = flat.Height();
    EXPECT_EQ(rotated.Width(), int(std::ceil(w * std::cos(0.4) + h * std::sin(0.4) - 1e-9)));
    EXPECT_EQ(rotated.Height(), int(std::ceil(w * std::sin(0.4) + h * std::cos(0.4) - 1e-9)));
    EXPECT_FALSE(Inked(rotated).IsNull());
}

// A block wider than 20000 pixels is cut to 20000 before the border is added.
TEST_F(TextBalloon, BlockIsCutAt20000)
{
    tb.m_charSize = 6;
    tb.AddLine(std::wstring(6000, L'W'));
    ASSERT_GT(LineBox(tb.FirstLine()).width, 20000);
    EXPECT_EQ(Render().Width(), 20000);
    tb.m_innerEdge = 2;
    tb.m_outerEdge = 3;
    const CImage32 img = Render();
    EXPECT_EQ(img.Width(), 20010);
    // The line is not cut at the block: its glyphs and their edges run on into the
    // border up to the image's right side.
    bool lastColumnInked = false;
    for (int y = 0; y < img.Height(); ++y) lastColumnInked = lastColumnInked || img.PixelGet(20009, y).a;
    EXPECT_TRUE(lastColumnInked);
}

// Edges, against the glyphs of the same text rendered without edges and moved by
// the border: nothing farther than both widths from every inked pixel; a pixel
// without ink of its own takes exactly the inner colour within the inner width of a
// fully inked pixel, and exactly the outer colour within both widths of one when no
// inked pixel lies within the inner width; fully inked pixels keep the text colour.
TEST_F(TextBalloon, EdgesSurroundTheGlyphsWithinTheirWidths)
{
    tb.m_aa = false;
    tb.AddLine(L"Ik");
    tb.AddLine(L"o");
    tb.m_color = Argb(255, 200, 0, 0);
    tb.m_innerEdgeColor = Argb(255, 0, 200, 0);
    tb.m_outerEdgeColor = Argb(255, 0, 0, 200);
    const CImage32 plain = Render();
    std::vector<std::pair<int, int>> inked, full;
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x) {
            const int a = plain.PixelGet(x, y).a;
            if (a) inked.emplace_back(x, y);
            if (a == 255) full.emplace_back(x, y);
        }
    ASSERT_FALSE(full.empty());

    struct Case {
        int inner, outer;
    };
    const Case cases[] = {{0, 3}, {2, 0}, {2, 3}, {1, 4}};
    for (const Case& c : cases) {
        tb.m_innerEdge = c.inner;
        tb.m_outerEdge = c.outer;
        const int p = c.inner + c.outer;
        const int64_t in2 = int64_t(c.inner) * c.inner, p2 = int64_t(p) * p;
        const CImage32 img = Render();
        ASSERT_EQ(img.Width(), plain.Width() + 2 * p);
        ASSERT_EQ(img.Height(), plain.Height() + 2 * p);
        // The squared distance from (x, y) to the nearest of the pixels.
        const auto nearest = [p](const std::vector<std::pair<int, int>>& pixels, int x, int y) {
            int64_t d2 = INT64_MAX;
            for (const auto& g : pixels) {
                const int64_t dx = x - (g.first + p), dy = y - (g.second + p);
                d2 = std::min(d2, dx * dx + dy * dy);
            }
            return d2;
        };
        int innerSeen = 0, outerSeen = 0;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                const TBpp32 got = img.PixelGet(x, y);
                const int64_t ink = nearest(inked, x, y), solid = nearest(full, x, y);
                const std::string at = "inner " + std::to_string(c.inner) + " outer " +
                                       std::to_string(c.outer) + " at " + std::to_string(x) + ", " +
                                       std::to_string(y);
                if (ink > p2) {
                    ASSERT_EQ(got.a, 0) << at;
                } else if (solid == 0) {
                    ASSERT_EQ(got.argb, tb.m_color.argb) << at;
                } else if (ink > 0 && solid <= in2) {
                    ASSERT_EQ(got.argb, tb.m_innerEdgeColor.argb) << at;
                    ++innerSeen;
                } else if (ink > in2 && solid <= p2) {
                    ASSERT_EQ(got.argb, tb.m_outerEdgeColor.argb) << at;
                    ++outerSeen;
                } else {
                    ASSERT_GT(got.a, 0) << at;
                }
            }
        EXPECT_EQ(innerSeen > 0, c.inner > 0);
        EXPECT_EQ(outerSeen > 0, c.outer > 0);
    }
}

TEST_F(TextBalloon, OneBitImageIsLeftAlone)
{
    tb.AddLine(L"x");
    CImage1 bits(5, 4);
    bits.Fill(true);
    EXPECT_FALSE(tb.UpdateImage(&bits, 72));
    EXPECT_EQ(bits.Width(), 5);
    EXPECT_TRUE(bits.IsFlat(TBpp1{1}));
}

} // namespace
