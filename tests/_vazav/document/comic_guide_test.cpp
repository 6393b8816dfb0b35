// The comic guide: unit names, sizes in pixels, the guide derived from the canvas,
// and the crop marks around the page, checked by position and by pixel.
#include "_vazav/document/comic_guide.h"
#include "tests/_vazav/document/document_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

using G = CVazavComicGuide;

TEST(ComicGuide, UnitNamesBothWays)
{
    const struct {
        int unit;
        const char* name;
    } names[] = {{0, "px"}, {1, "cm"}, {2, "inch"}, {7, "cm"}, {-1, "cm"}};
    for (const auto& c : names) EXPECT_EQ(G::UnitString(c.unit), c.name) << c.unit;

    const struct {
        const char* name;
        int unit;
    } units[] = {{"px", 0}, {"cm", 1}, {"inch", 2}, {"Inch", 1}, {"PX", 1}, {"", 1}, {"pt", 1}};
    for (const auto& c : units) EXPECT_EQ(G::StringUnit(c.name), c.unit) << c.name;
}

TEST(ComicGuide, SizesInPixelsKeepTheirFraction)
{
    const struct {
        double value;
        int unit, dpi;
        double px;
    } cases[] = {
        {100.0, G::UNIT_PX, 350, 100.0},  {100.0, G::UNIT_PX, 0, 100.0},   {2.54, G::UNIT_CM, 600, 600.0},
        {1.0, G::UNIT_CM, 100, 39.37007874}, {1.5, G::UNIT_INCH, 350, 525.0}, {100.0, 9, 350, 100.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(G::SizePixels(c.value, c.unit, c.dpi), c.px, 1e-6) << c.value;

    G g;
    g.m_outerWidth = 2.54, g.m_outerWidthUnit = G::UNIT_CM;
    g.m_outerHeight = 2.0, g.m_outerHeightUnit = G::UNIT_INCH;
    g.m_innerWidth = 100.0, g.m_innerWidthUnit = G::UNIT_PX;
    g.m_innerHeight = 1.27, g.m_innerHeightUnit = G::UNIT_CM;
    EXPECT_NEAR(g.OuterWidthPx(600), 600.0, 1e-9);
    EXPECT_NEAR(g.OuterHeightPx(600), 1200.0, 1e-9);
    EXPECT_NEAR(g.InnerWidthPx(600), 100.0, 1e-9);
    EXPECT_NEAR(g.InnerHeightPx(600), 300.0, 1e-9);
}

TEST(ComicGuide, InitTakesTheCanvasInCentimetres)
{
    const struct {
        int w, h, dpi;
        double ow, oh, iw, ih;
    } cases[] = {
        {600, 600, 600, 2.54, 2.54, 0.1, 0.1},                 // 2.54 - 3 is below the floor
        {4961, 7016, 600, 21.00157, 29.70107, 18.00157, 26.70107}, // about A4
        {350, 700, 350, 2.54, 5.08, 0.1, 2.08},
    };
    for (const auto& c : cases) {
        NDoc d(c.w, c.h);
        d.e.SetDpi(c.dpi);
        G& g = d.e.ComicGuide();
        g.m_visible = g.m_enabled = g.m_spread = true;
        g.m_bleed = 0.7;
        g.m_spineWidth = 1.5;
        g.m_innerWidthUnit = g.m_outerHeightUnit = G::UNIT_INCH;
        g.m_outerWidthUnit = g.m_innerHeightUnit = G::UNIT_PX;
        g.Init(&d.e);
        EXPECT_NEAR(g.m_outerWidth, c.ow, 1e-5) << c.w;
        EXPECT_NEAR(g.m_outerHeight, c.oh, 1e-5) << c.h;
        EXPECT_NEAR(g.m_innerWidth, c.iw, 1e-5) << c.w;
        EXPECT_NEAR(g.m_innerHeight, c.ih, 1e-5) << c.h;
        for (int unit : {g.m_innerWidthUnit, g.m_innerHeightUnit, g.m_outerWidthUnit, g.m_outerHeightUnit})
            EXPECT_EQ(unit, G::UNIT_CM);
        // Init leaves the flags, the bleed and the spine as they were.
        EXPECT_TRUE(g.m_visible && g.m_enabled && g.m_spread);
        EXPECT_EQ(g.m_bleed, 0.7);
        EXPECT_EQ(g.m_spineWidth, 1.5);
        // The page is the canvas again in pixels.
        EXPECT_NEAR(g.OuterWidthPx(c.dpi), c.w, 1e-6);
    }
    G untouched;
    untouched.Init(nullptr);
    EXPECT_EQ(untouched.m_outerWidth, 10.0);
}

TEST(ComicGuide, ResettingADocumentDerivesItsGuideAndHidesIt)
{
    NDoc d;
    d.e.SetDpi(254);
    d.e.ComicGuide().m_visible = true;
    d.e.Initialize(500, 800);
    const G& g = d.e.ComicGuide();
    EXPECT_FALSE(g.m_visible);
    EXPECT_NEAR(g.m_outerWidth, 5.0, 1e-9);
    EXPECT_NEAR(g.m_outerHeight, 8.0, 1e-9);
    EXPECT_NEAR(g.m_innerWidth, 2.0, 1e-9);
    EXPECT_NEAR(g.m_innerHeight, 5.0, 1e-9);
}

// ---- crop marks: where the geometry puts them ----

// The page of the worked example: 600 dpi, 18.2 x 25.7 cm, 0.3 cm bleed, centred
// on a 4000 x 6000 image.
G ExamplePage(bool spread, double spine)
{
    G g;
    g.m_outerWidth = 18.2;
    g.m_outerHeight = 25.7;
    g.m_bleed = 0.3;
    g.m_spread = spread;
    g.m_spineWidth = spine;
    return g;
}

bool HasMark(const std::vector<G::NMark>& marks, double x0, double y0, double x1, double y1)
{
    for (const G::NMark& m : marks)
        if (std::fabs(m.x0 - x0) < 0.01 && std::fabs(m.y0 - y0) < 0.01 && std::fabs(m.x1 - x1) < 0.01 &&
            std::fabs(m.y1 - y1) < 0.01)
            return true;
    return false;
}

TEST(ComicGuideMarks, SinglePageMarksSitAtTheBleedAndTrimEdges)
{
    const std::vector<G::NMark> marks = ExamplePage(false, 0.0).TomboMarks(4000, 6000, 600);
    ASSERT_EQ(marks.size(), 20u);
    // The top-left corner, in drawing order: outer and trim verticals, then the
    // outer and trim horizontals, each 2 cm (472.44 px) long, pointing away.
    EXPECT_NEAR(marks[0].x0, -220.47, 0.01);
    EXPECT_NEAR(marks[0].x1, -220.47, 0.01);
    EXPECT_NEAR(marks[0].y0, -106.30, 0.01);
    EXPECT_NEAR(marks[0].y1, -578.74, 0.01);
    EXPECT_NEAR(marks[1].x0, -149.61, 0.01);
    EXPECT_NEAR(marks[2].y0, -106.30, 0.01);
    EXPECT_NEAR(marks[2].x1, -692.91, 0.01);
    EXPECT_NEAR(marks[3].y0, -35.43, 0.01);
    // The bottom-right corner mirrors it about the image centre.
    EXPECT_TRUE(HasMark(marks, 4220.47, 6106.30, 4220.47, 6578.74));
    EXPECT_TRUE(HasMark(marks, 4149.61, 6106.30, 4149.61, 6578.74));
    // Centre marks: up and down from the bleed edges, out from the sides.
    EXPECT_TRUE(HasMark(marks, 2000, -106.30, 2000, -578.74));
    EXPECT_TRUE(HasMark(marks, 2000, 6106.30, 2000, 6578.74));
    EXPECT_TRUE(HasMark(marks, -220.47, 3000, -692.91, 3000));
    EXPECT_TRUE(HasMark(marks, 4220.47, 3000, 4692.91, 3000));
}

TEST(ComicGuideMarks, SpreadMarksTheOuterEdgesThePagesAndTheSpine)
{
    const std::vector<G::NMark> marks = ExamplePage(true, 1.0).TomboMarks(4000, 6000, 600);
    ASSERT_EQ(marks.size(), 28u);
    // The spread's middle, then both spine edges, above and below.
    EXPECT_TRUE(HasMark(marks, 2000, -106.30, 2000, -578.74));
    for (double x : {1881.89, 2118.11}) {
        EXPECT_TRUE(HasMark(marks, x, -106.30, x, -578.74)) << x;
        EXPECT_TRUE(HasMark(marks, x, 6106.30, x, 6578.74)) << x;
    }
    // Outer corners of the left and right pages, their trim lines inside.
    EXPECT_TRUE(HasMark(marks, -2488.19, -106.30, -2488.19, -578.74));
    EXPECT_TRUE(HasMark(marks, -2417.32, 6106.30, -2417.32, 6578.74));
    EXPECT_TRUE(HasMark(marks, 6488.19, -106.30, 6488.19, -578.74));
    EXPECT_TRUE(HasMark(marks, 6488.19, 3000, 6960.63, 3000));
    // Each page's centre: spine edge plus half a page.
    EXPECT_TRUE(HasMark(marks, 1881.89 - 2149.61, -106.30, 1881.89 - 2149.61, -578.74));
    EXPECT_TRUE(HasMark(marks, 2118.11 + 2149.61, 6106.30, 2118.11 + 2149.61, 6578.74));
    // No corner at the spine.
    for (const G::NMark& m : marks) {
        if (m.y0 != m.y1) continue;
        EXPECT_TRUE(m.x0 < 0 || m.x0 > 4000) << "horizontal mark at " << m.x0;
    }

    // Without a spine, its four marks are left out.
    EXPECT_EQ(ExamplePage(true, 0.0).TomboMarks(4000, 6000, 600).size(), 24u);
    EXPECT_EQ(ExamplePage(true, -1.0).TomboMarks(4000, 6000, 600).size(), 24u);
}

// ---- crop marks: the pixels ----

// At 254 dpi a centimetre is 100 pixels: a 100 x 60 px page with 0.1 cm (10 px)
// bleed, marks 200 px long. On a 600 x 500 image the page is centred at (300, 250)
// and its bleed edge runs x 240 .. 360, y 210 .. 290.
G SmallPage()
{
    G g;
    g.m_outerWidth = 100, g.m_outerWidthUnit = G::UNIT_PX;
    g.m_outerHeight = 60, g.m_outerHeightUnit = G::UNIT_PX;
    g.m_bleed = 0.1;
    return g;
}

// Inclusive pixel boxes of the two-pixel-wide marks on the 600 x 500 image.
struct NBox {
    int x0, y0, x1, y1;
};
const NBox SMALL_PAGE_MARKS[] = {
    // top-left corner
    {240, 10, 241, 210}, {250, 10, 251, 210}, {40, 210, 240, 211}, {40, 220, 240, 221},
    // top-right
    {360, 10, 361, 210}, {350, 10, 351, 210}, {360, 210, 560, 211}, {360, 220, 560, 221},
    // bottom-left
    {240, 290, 241, 490}, {250, 290, 251, 490}, {40, 290, 240, 291}, {40, 280, 240, 281},
    // bottom-right
    {360, 290, 361, 490}, {350, 290, 351, 490}, {360, 290, 560, 291}, {360, 280, 560, 281},
    // centre marks
    {300, 10, 301, 210}, {300, 290, 301, 490}, {40, 250, 240, 251}, {360, 250, 560, 251},
};

// The marks drawn on a w x h image whose centre lies (dx, dy) from that of the
// 600 x 500 one match the boxes moved alike and clipped: opaque black on them,
// untouched elsewhere.
void ExpectSmallPageMarks(int w, int h)
{
    const int dx = w / 2 - 300, dy = h / 2 - 250;
    CImageTile<CImage32> image;
    ASSERT_TRUE(image.Resize(w, h));
    SmallPage().DrawTombo(image, 254);
    std::vector<char> want(size_t(w) * h, 0);
    for (const NBox& b : SMALL_PAGE_MARKS)
        for (int y = b.y0 + dy; y <= b.y1 + dy; ++y)
            for (int x = b.x0 + dx; x <= b.x1 + dx; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h) want[size_t(y) * w + x] = 1;
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t expect = want[size_t(y) * w + x] ? 0xFF000000u : 0u;
            const uint32_t got = Peek(image, x, y).argb;
            if (got != expect && ++wrong <= 5) ADD_FAILURE() << w << "x" << h << " at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(ComicGuideMarks, DrawnTwoPixelsWideInOpaqueBlack)
{
    ExpectSmallPageMarks(600, 500);
}

TEST(ComicGuideMarks, MarksBeyondTheImageAreClipped)
{
    // Every mark's outer end, and on the smallest image whole marks, fall outside.
    ExpectSmallPageMarks(300, 300);
    ExpectSmallPageMarks(120, 80);
}

TEST(ComicGuideMarks, SizesOutOfAllRangeDrawSafely)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double outer, bleed, spine;
        int unit, dpi;
        bool spread;
    } cases[] = {
        {nan, 0.3, 0.0, G::UNIT_CM, 600, false}, {inf, 0.3, 1.0, G::UNIT_CM, 600, true},
        {1e300, 1e300, 1e300, G::UNIT_INCH, 600, true}, {-1e9, -5.0, -1.0, G::UNIT_PX, 600, false},
        {10.0, nan, nan, G::UNIT_CM, 600, true},     {10.0, 0.3, 0.0, G::UNIT_CM, 0, false},
        {10.0, 0.3, 0.0, G::UNIT_CM, -600, true},    {10.0, 0.3, 0.0, G::UNIT_CM, 2147483647, false},
    };
    for (const auto& c : cases) {
        G g;
        g.m_outerWidth = g.m_outerHeight = c.outer;
        g.m_outerWidthUnit = g.m_outerHeightUnit = c.unit;
        g.m_bleed = c.bleed;
        g.m_spineWidth = c.spine;
        g.m_spread = c.spread;
        for (const G::NMark& m : g.TomboMarks(300, 200, c.dpi))
            ASSERT_TRUE(std::isfinite(m.x0) && std::isfinite(m.y0) && std::isfinite(m.x1) && std::isfinite(m.y1));
        CImageTile<CImage32> image;
        ASSERT_TRUE(image.Resize(300, 200));
        g.DrawTombo(image, c.dpi);
        // Whatever was drawn is the opaque black of a mark.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                const uint32_t p = Peek(image, x, y).argb;
                ASSERT_TRUE(p == 0u || p == 0xFF000000u) << x << "," << y;
            }
    }
}

} // namespace
