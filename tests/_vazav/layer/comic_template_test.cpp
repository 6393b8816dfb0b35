// Comic page templates: the presets, the paper size table, and where the guides and
// crop marks of a B4 page land at 350 dpi, worked out from centimetres by hand.
#include "_vazav/document/document_core.h"
#include "_vazav/layer/comic_template.h"
#include "_vazav/layer/paper_size.h"
#include "_vazav/layer/vector_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace zelk;

namespace {

constexpr uint32_t BLACK = 0xFF000000u;

uint32_t At(const CImageTile<CImage32>& img, int x, int y) { return img.PixelGetAverage(x, y, 0).argb; }
int Alpha(const CImageTile<CImage32>& img, int x, int y) { return int(At(img, x, y) >> 24); }
bool Blue(const CImageTile<CImage32>& img, int x, int y)
{
    const TBpp32 p = img.PixelGetAverage(x, y, 0);
    return p.a > 0 && p.b == 0xFF && p.r == 0;
}

// ---- presets ----

struct PresetCase {
    const char* name;
    void (TComicTemplate::*set)();
    double iw, ih, ow, oh;
};

// A null preset is the fresh template.
const PresetCase PRESET_CASES[] = {
    {"Fresh", nullptr, 21.2, 30.0, 25.7, 36.4},
    {"B4", &TComicTemplate::SetB4, 21.2, 30.0, 25.7, 36.4},
    {"A4", &TComicTemplate::SetA4, 18.0, 26.8, 21.0, 29.7},
    {"A5", &TComicTemplate::SetA5, 12.5, 18.0, 14.8, 21.0},
    {"B5", &TComicTemplate::SetB5, 14.9, 21.9, 18.2, 25.7},
};

class ComicPreset : public ::testing::TestWithParam<PresetCase> {};

TEST_P(ComicPreset, RewritesEveryField)
{
    const PresetCase& k = GetParam();
    TComicTemplate t;
    if (k.set) {
        t.m_innerWidth = t.m_innerHeight = t.m_outerWidth = t.m_outerHeight = 99;
        t.m_cutSize = 3;
        t.m_open = true;
        t.m_openOffset = 2;
        (t.*k.set)();
    }
    EXPECT_EQ(t.m_innerWidth, k.iw);
    EXPECT_EQ(t.m_innerHeight, k.ih);
    EXPECT_EQ(t.m_outerWidth, k.ow);
    EXPECT_EQ(t.m_outerHeight, k.oh);
    EXPECT_EQ(t.m_cutSize, 0.5);
    EXPECT_FALSE(t.m_open);
    EXPECT_EQ(t.m_openOffset, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Presets, ComicPreset, ::testing::ValuesIn(PRESET_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- paper sizes ----

struct PaperCase {
    int size;
    double w, h;
};

// The two standards' millimetres over ten; anything else is 10 x 10.
const PaperCase PAPER_CASES[] = {
    {0, 84.1, 118.9}, {1, 59.4, 84.1},   {2, 42.0, 59.4},  {3, 29.7, 42.0},  {4, 21.0, 29.7},
    {5, 14.8, 21.0},  {6, 10.5, 14.8},   {7, 7.4, 10.5},   {8, 5.2, 7.4},    {9, 103.0, 145.6},
    {10, 72.8, 103.0}, {11, 51.5, 72.8}, {12, 36.4, 51.5}, {13, 25.7, 36.4}, {14, 18.2, 25.7},
    {15, 12.8, 18.2}, {16, 9.1, 12.8},   {17, 6.4, 9.1},   {18, 10, 10},     {-1, 10, 10},
    {1000, 10, 10},
};

class PaperSize : public ::testing::TestWithParam<PaperCase> {};

TEST_P(PaperSize, IsTheStandardSizeInCentimetres)
{
    const PaperCase& k = GetParam();
    double w = 0, h = 0;
    GetPaperSizeCm(w, h, TPaperSize(k.size));
    EXPECT_DOUBLE_EQ(w, k.w);
    EXPECT_DOUBLE_EQ(h, k.h);
    EXPECT_LE(w, h);
}

INSTANTIATE_TEST_SUITE_P(Table, PaperSize, ::testing::ValuesIn(PAPER_CASES),
                         [](const auto& info) {
                             const int s = info.param.size;
                             return s < 0 ? std::string("Negative") : "Size" + std::to_string(s);
                         });

// ---- drawing ----

// A B4 template on a canvas larger than its marks, at 350 dpi and scale 1.
class ComicRender : public ::testing::Test {
protected:
    static constexpr int W = 4400, H = 5800;
    ComicRender() : core(nullptr, nullptr, nullptr, nullptr)
    {
        core.Resize(W, H);
        core.SetDpi(350);
        v.SetCore(&core);
        v.SetComic(L"B4");
    }

    static double Px(double cm) { return cm * 350 / 2.54; }
    bool Draw(int w, int h, const CRenderVectorInfo& s)
    {
        return target.Resize(w, h) && v.RenderObject(&target, &s, 0);
    }

    CVazavCore core;
    CVazavVector v;
    CImageTile<CImage32> target;
};

TEST_F(ComicRender, OuterGuideIsTwoPixelsWideAroundTheFinishedPage)
{
    ASSERT_TRUE(Draw(W, H, CRenderVectorInfo()));
    const double ow = Px(25.7);
    ASSERT_EQ(int(ow), 3541);
    const int left = int(W / 2.0 - ow / 2);
    // Inner border at left and left + 3540, outer one pixel beyond each, every
    // pixel drawn once (a second blend would raise the alpha above 96).
    for (int x : {left - 1, left, left + 3540, left + 3541}) {
        EXPECT_TRUE(Blue(target, x, 2000)) << x;
        EXPECT_EQ(Alpha(target, x, 2000), 96) << x;
    }
    for (int x : {left - 2, left + 1, left + 3539, left + 3542}) EXPECT_EQ(Alpha(target, x, 2000), 0) << x;
    const int top = int(H / 2.0 - Px(36.4) / 2);
    EXPECT_EQ(Alpha(target, 1000, top - 1), 96);
    EXPECT_EQ(Alpha(target, 1000, top), 96);
    EXPECT_EQ(Alpha(target, 1000, top + 1), 0);
    EXPECT_EQ(Alpha(target, left, top), 96);
    EXPECT_EQ(Alpha(target, left - 1, top - 1), 96);
}

TEST_F(ComicRender, CropAndCentreMarksStandOutsideTheBleed)
{
    ASSERT_TRUE(Draw(W, H, CRenderVectorInfo()));
    const double len = Px(2.0), c = Px(0.5);
    ASSERT_NEAR(len, 275.6, 0.05);
    const double xl = W / 2.0 - Px(25.7) / 2 - c, yt = H / 2.0 - Px(36.4) / 2 - c;
    const int markY = int(yt - len / 2);
    // Top-left corner: vertical marks on the bleed and the trim line, three wide.
    for (int x : {int(xl) - 1, int(xl), int(xl) + 1, int(xl + c)}) EXPECT_EQ(At(target, x, markY), BLACK) << x;
    EXPECT_EQ(Alpha(target, int(xl) - 2, markY), 0);
    EXPECT_EQ(Alpha(target, int(xl) + 2, markY), 0);
    EXPECT_EQ(Alpha(target, int(xl), int(yt - len) - 2), 0);
    // Horizontal marks on the bleed and the trim line, reaching L to the left.
    const int markX = int(xl - len / 2);
    EXPECT_EQ(At(target, markX, int(yt)), BLACK);
    EXPECT_EQ(At(target, markX, int(yt + c)), BLACK);
    EXPECT_EQ(Alpha(target, int(xl - len) - 2, int(yt)), 0);
    // Centre marks at the canvas centre lines.
    for (int x : {W / 2 - 1, W / 2, W / 2 + 1}) EXPECT_EQ(At(target, x, markY), BLACK) << x;
    EXPECT_EQ(Alpha(target, W / 2 + 2, markY), 0);
    EXPECT_EQ(At(target, markX, H / 2), BLACK);
    EXPECT_EQ(Alpha(target, markX, H / 2 + 2), 0);
    // The bottom-right corner mirrors the top-left one.
    const double xr = W / 2.0 + Px(25.7) / 2 + c, yb = H / 2.0 + Px(36.4) / 2 + c;
    EXPECT_EQ(At(target, int(xr), int(yb + len / 2)), BLACK);
    EXPECT_EQ(At(target, int(xr - c), int(yb + len / 2)), BLACK);
    EXPECT_EQ(At(target, int(xr + len / 2), int(yb - c)), BLACK);
}

TEST_F(ComicRender, HiddenGuidesLeaveOnlyBlackMarks)
{
    CRenderVectorInfo s;
    s.scaleX = s.scaleY = 0.25;
    for (bool hide : {false, true}) {
        s.hideGuides = hide;
        ASSERT_TRUE(Draw(W / 4, H / 4, s));
        int black = 0, other = 0;
        for (int y = 0; y < H / 4; ++y)
            for (int x = 0; x < W / 4; ++x) {
                const uint32_t p = At(target, x, y);
                if (p == BLACK) ++black;
                else if (p != 0) ++other;
            }
        EXPECT_GT(black, 0);
        if (hide) EXPECT_EQ(other, 0);
        else EXPECT_GT(other, 0);
    }
}

TEST_F(ComicRender, SpreadPagesLieTwiceTheOpenOffsetApart)
{
    for (double offset : {0.5, 0.0}) {
        v.Prop().m_comic.m_open = true;
        v.Prop().m_comic.m_openOffset = offset;
        const int w = 8200;
        core.Resize(w, H);
        ASSERT_TRUE(Draw(w, 2100, CRenderVectorInfo()));
        const double ow = Px(25.7), g = Px(offset), cx = w / 2.0;
        // The inner columns of the two outer guides that face each other.
        const int leftPage = int(cx - ow - g) + 3540, rightPage = int(cx + g);
        EXPECT_TRUE(Blue(target, leftPage, 2000)) << offset;
        EXPECT_TRUE(Blue(target, rightPage, 2000)) << offset;
        EXPECT_NEAR(rightPage - leftPage, 2 * g, 2.0) << offset;
        // A vertical centre mark above each page, none at the gutter.
        const double len = Px(2.0);
        const int markY = int(H / 2.0 - Px(36.4) / 2 - Px(0.5) - len / 2);
        EXPECT_EQ(At(target, int(cx - ow / 2 - g), markY), BLACK);
        EXPECT_EQ(At(target, int(cx + ow / 2 + g), markY), BLACK);
        EXPECT_EQ(Alpha(target, int(cx), markY), 0);
    }
}

TEST_F(ComicRender, HostileSizesAndSmallTargetsDrawSafely)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    const double bad[] = {NaN, Inf, -Inf, -5.0, 1e300, 0.0};
    for (double b : bad) {
        TComicTemplate& t = v.Prop().m_comic;
        t.SetB4();
        t.m_innerWidth = t.m_outerHeight = t.m_cutSize = t.m_openOffset = b;
        for (bool open : {false, true}) {
            t.m_open = open;
            EXPECT_TRUE(Draw(300, 200, CRenderVectorInfo()));
        }
    }
    // A target far smaller than the page: the marks are cut at its edges.
    v.Prop().m_comic.SetB4();
    core.SetDpi(1);
    EXPECT_TRUE(Draw(64, 64, CRenderVectorInfo()));
    core.Resize(1, 1);
    EXPECT_TRUE(Draw(1, 1, CRenderVectorInfo()));
}

} // namespace
