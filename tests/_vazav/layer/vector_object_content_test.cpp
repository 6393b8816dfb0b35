#include "_vazav/layer/vector_object.h"

#include "tests/_vazav/document/pyramid_expect.h"
#include "tests/zelk/core/qt_test_app.h"
#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <utility>

using namespace zelk;
using namespace zelk::test;

namespace {

// One pixel of a tiled image: the mean of the square of radius 0 around it.
template <class T>
typename CImageTile<T>::PixelType At(const CImageTile<T>& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

constexpr uint32_t RED = 0xFFFF0000u, BLUE = 0xFF0000FFu;

// w x h, the left half red and the right half blue.
CImage32 HalvesImage(int w, int h)
{
    CImage32 img;
    EXPECT_TRUE(img.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.PixelSet(x, y, MakeBpp32(x < w / 2 ? RED : BLUE));
    return img;
}

// ---- image content and pyramids ----

TEST(VectorImage, PyramidLevelsOfA300By200Image)
{
    CVazavVector v;
    v.Rect() = NRECT(5, 6, 1, 1);
    ASSERT_TRUE(v.SetImg32(HalvesImage(300, 200), VectorImage));
    EXPECT_EQ(v.Prop().m_type, VectorImage);
    EXPECT_EQ(v.ImageDepth(), 32);
    EXPECT_EQ(v.Rect().x, 0);
    EXPECT_EQ(v.Rect().width, 300);
    EXPECT_EQ(v.Rect().height, 200);
    const int expect[10][2] = {{150, 100}, {76, 50}, {38, 26}, {18, 12}, {10, 6},
                               {4, 4},     {2, 2},   {2, 1},   {1, 1},   {1, 1}};
    for (int n = 1; n <= 10; ++n) {
        ASSERT_NE(v.Mip32().Level(n), nullptr);
        EXPECT_EQ(v.Mip32().Level(n)->Width(), expect[n - 1][0]) << n;
        EXPECT_EQ(v.Mip32().Level(n)->Height(), expect[n - 1][1]) << n;
    }
    ExpectPyramidFits(v.Mip32(), v.Img32());
    // Level 1 averages 2 x 2 blocks of one colour: exact on both halves.
    EXPECT_EQ(At(*v.Mip32().Level(1), 0, 0).argb, RED);
    EXPECT_EQ(At(*v.Mip32().Level(1), 149, 99).argb, BLUE);
}

TEST(VectorImage, EachDepthFromTiledAndPlainSources)
{
    CImage8 grey;
    ASSERT_TRUE(grey.Resize(130, 70));
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) grey.PixelSet(x, y, TBpp8{uint8_t(x + y)});
    CImage1 mono;
    ASSERT_TRUE(mono.Resize(130, 70));
    mono.Fill(false);
    for (int y = 0; y < 70; ++y) mono.PixelSet(y, y, TBpp1{1});

    CImageTile<CImage8> tiledGrey;
    ASSERT_TRUE(tiledGrey.Copy(&grey));
    CImageTile<CImage1> tiledMono;
    ASSERT_TRUE(tiledMono.Copy(&mono));

    for (bool tiled : {false, true}) {
        CVazavVector a, b;
        ASSERT_TRUE(tiled ? a.SetImg8(tiledGrey, VectorText) : a.SetImg8(grey, VectorText));
        EXPECT_EQ(a.Prop().m_type, VectorText);
        EXPECT_EQ(a.ImageDepth(), 8);
        EXPECT_EQ(a.Img8().Width(), 130);
        EXPECT_EQ(At(a.Img8(), 129, 69).v, uint8_t(129 + 69));
        ExpectPyramidFits(a.Mip8(), a.Img8());
        EXPECT_EQ(a.ThumbBpp(), 8);

        ASSERT_TRUE(tiled ? b.SetImg1(tiledMono, VectorImage) : b.SetImg1(mono, VectorImage));
        EXPECT_EQ(b.ImageDepth(), 1);
        EXPECT_EQ(At(b.Img1(), 69, 69).v, 1);
        EXPECT_EQ(At(b.Img1(), 69, 68).v, 0);
        ExpectPyramidFits(b.Mip1(), b.Img1());
        EXPECT_EQ(b.ThumbBpp(), 8);
    }
}

TEST(VectorImage, ANewImageEmptiesTheOtherDepths)
{
    CVazavVector v;
    ASSERT_TRUE(v.SetImg32(HalvesImage(64, 32), VectorImage));
    CImage8 grey;
    ASSERT_TRUE(grey.Resize(10, 10));
    ASSERT_TRUE(v.SetImg8(grey, VectorImage));
    EXPECT_EQ(v.Img32().Width(), 0);
    EXPECT_EQ(v.Img8().Width(), 10);
}

// ---- text ----

TEST(VectorText, UpdateTextKeepsThePositionAndTakesTheRenderedSize)
{
    ASSERT_NE(QtTestGuiApplication(), nullptr);
    for (bool aa : {true, false}) {
        CVazavVector v;
        v.SetText(L"Hi");
        v.Prop().m_aa = aa;
        v.Prop().m_color = MakeBpp32(0xFF204060u);
        v.Text().m_unit = 1;
        v.Text().m_charSize = 24;
        v.Text().AddLine(L"Hi");
        v.Rect().x = 123;
        v.Rect().y = -45;
        ASSERT_TRUE(v.UpdateText()) << aa;
        EXPECT_EQ(v.Rect().x, 123);
        EXPECT_EQ(v.Rect().y, -45);
        EXPECT_EQ(v.Prop().m_type, VectorText);

        // The size is what the balloon renders at the default resolution, in the
        // object's colour.
        CTextBalloon expect(v.Text());
        CImage32 ref;
        ASSERT_TRUE(expect.UpdateImage(&ref, 600));
        EXPECT_EQ(v.ImageDepth(), 32);
        EXPECT_EQ(v.Img32().Width(), ref.Width());
        EXPECT_EQ(v.Img32().Height(), ref.Height());
        EXPECT_EQ(v.Rect().width, ref.Width());
        EXPECT_EQ(v.Rect().height, ref.Height());
        EXPECT_EQ(v.Text().m_color.argb, 0xFF204060u);
        EXPECT_EQ(v.Text().m_aa, aa);
        ExpectPyramidFits(v.Mip32(), v.Img32());
        // The longer side of the thumbnail is the full 40, whatever the face's shape.
        EXPECT_EQ(std::max(v.Thumb32().Width(), v.Thumb32().Height()), 40);
    }
}

// ---- 3D ----

TEST(VectorScene, Update3DRendersTheRectangleSize)
{
    CVazavVector v;
    EXPECT_FALSE(v.Update3D());
    v.Set3D(L"s");
    v.Rect() = NRECT(10, 20, 96, 48);
    ASSERT_TRUE(v.Update3D());
    ASSERT_EQ(v.Img32().Width(), 96);
    ASSERT_EQ(v.Img32().Height(), 48);
    // No scene lines yet: the key colour of the overlay shows nowhere.
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 96; x += 5) ASSERT_EQ(At(v.Img32(), x, y).argb, 0xFFFFFFFFu);
    EXPECT_EQ(v.Thumb32().Width(), 40);
    EXPECT_EQ(v.Thumb32().Height(), 20);
}

// ---- thumbnails ----

TEST(VectorThumb, ImageStretchedByAreaIntoItsDepth)
{
    CVazavVector v;
    ASSERT_TRUE(v.SetImg32(HalvesImage(80, 40), VectorImage));
    ASSERT_EQ(v.ThumbBpp(), 32);
    ASSERT_EQ(v.Thumb32().Width(), 40);
    ASSERT_EQ(v.Thumb32().Height(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // Area coverage counts a pixel the footprint only touches at 1/255: the
            // last red column takes a trace of the first blue one.
            const TBpp32 p = v.Thumb32().PixelGet(x, y);
            if (x == 19) {
                EXPECT_GE(p.r, 253);
                EXPECT_LE(p.b, 2);
                EXPECT_EQ(p.a, 255);
            } else {
                ASSERT_EQ(p.argb, x < 20 ? RED : BLUE) << x << "," << y;
            }
        }

    // A 1-bit image goes into the 8-bit thumbnail as coverage; 160 x 40 halves into
    // 40 x 10 blocks of 4 x 4; a column of set bits every other column covers half.
    CImage1 mono;
    ASSERT_TRUE(mono.Resize(160, 40));
    mono.Fill(false);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
            if (x < 80 || (x >= 120 && x % 2 == 0)) mono.PixelSet(x, y, TBpp1{1});
    CVazavVector m;
    ASSERT_TRUE(m.SetImg1(mono, VectorImage));
    ASSERT_EQ(m.Thumb8().Width(), 40);
    ASSERT_EQ(m.Thumb8().Height(), 10);
    for (int x = 0; x < 40; ++x) {
        const int v8 = m.Thumb8().PixelGet(x, 5).v;
        // The last column of each part touches the next part's first at 1/255.
        if (x == 19 || x == 29) EXPECT_NEAR(v8, x == 19 ? 255 : 0, 2) << x;
        else if (x < 20) EXPECT_EQ(v8, 255) << x;
        else if (x < 30) EXPECT_EQ(v8, 0) << x;
        else EXPECT_NEAR(v8, 128, 1) << x;
    }
    // The 32-bit thumbnail is left white.
    EXPECT_EQ(m.Thumb32().PixelGet(0, 0).argb, 0xFFFFFFFFu);
}

TEST(VectorThumb, ThumbBppPerKindAndDepth)
{
    CVazavVector rect;
    rect.SetRect(0, 0, 10, 10);
    EXPECT_EQ(rect.ThumbBpp(), 32);
    CVazavVector img;
    ASSERT_TRUE(img.SetImg32(HalvesImage(4, 4), VectorImage));
    EXPECT_EQ(img.ThumbBpp(), 32);
    CImage1 mono;
    ASSERT_TRUE(mono.Resize(4, 4));
    ASSERT_TRUE(img.SetImg1(mono, VectorImage));
    EXPECT_EQ(img.ThumbBpp(), 8);
}

// The pixels of a page outline with inset d in the area x0 .. x0 + a - 1 of a
// thumbnail h high, as a set.
void AddOutline(std::set<std::pair<int, int>>& s, int x0, int a, int h, int d)
{
    const int l = x0 + d, t = d;
    const int r = a - 2 * d < 2 ? l + 1 : x0 + a - 1 - d;
    const int b = h - 2 * d < 2 ? t + 1 : h - 1 - d;
    for (int x = l; x <= r; ++x) s.insert({x, t}), s.insert({x, b});
    for (int y = t + 1; y <= b - 1; ++y) s.insert({l, y}), s.insert({r, y});
}

void ExpectInkedExactly(const CImage32& t, const std::set<std::pair<int, int>>& ink)
{
    uint32_t inkColour = 0;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            const TBpp32 p = t.PixelGet(x, y);
            if (!ink.count({x, y})) {
                ASSERT_EQ(p.argb, 0xFFFFFFFFu) << x << "," << y;
                continue;
            }
            // Black at a quarter opacity over white: one grey, well away from both.
            if (!inkColour) inkColour = p.argb;
            ASSERT_EQ(p.argb, inkColour) << x << "," << y;
            EXPECT_EQ(p.a, 255);
            EXPECT_GT(p.r, 170);
            EXPECT_LT(p.r, 215);
        }
}

TEST(VectorThumb, ComicPageIconPortraitForAPageLandscapeForASpread)
{
    CVazavVector page;
    page.SetComic(L"page");
    ASSERT_EQ(page.Thumb32().Width(), 28);
    ASSERT_EQ(page.Thumb32().Height(), 40);
    std::set<std::pair<int, int>> ink;
    AddOutline(ink, 0, 28, 40, 4);
    AddOutline(ink, 0, 28, 40, 8);
    ExpectInkedExactly(page.Thumb32(), ink);

    CVazavVector spread;
    spread.Prop().m_comic.m_open = true;
    spread.SetComic(L"spread");
    ASSERT_EQ(spread.Thumb32().Width(), 40);
    ASSERT_EQ(spread.Thumb32().Height(), 28);
    ink.clear();
    for (int x0 : {0, 20}) {
        AddOutline(ink, x0, 20, 28, 3);
        AddOutline(ink, x0, 20, 28, 6);
    }
    for (int y = 0; y < 28; ++y) ink.insert({20, y});
    ExpectInkedExactly(spread.Thumb32(), ink);
}

TEST(VectorThumb, ShapesTakeTheAspectOfTheirRegion)
{
    CVazavVector v;
    v.SetRect(0, 0, 200, 50);
    v.ResizeThumb();
    v.UpdateThumb();
    EXPECT_EQ(v.Thumb32().Width(), 40);
    EXPECT_EQ(v.Thumb32().Height(), 10);
    EXPECT_EQ(v.Thumb8().Width(), 40);
    // Cleared to transparent before the shape is drawn; the 8-bit one stays 0.
    EXPECT_EQ(v.Thumb32().PixelGet(0, 0).a, 0);
    EXPECT_EQ(v.Thumb8().PixelGet(0, 0).v, 0);
}

// The thumbnail box is 40 interface pixels: 40 times the interface scale, rounded
// up; a shape, a comic page and a spread keep their aspects inside it.
TEST(VectorThumb, BoxFollowsTheInterfaceScale)
{
    struct Row {
        double scale;
        int side, shapeHeight, pageShort;
    };
    // side = ceil(40 * scale); a 200 x 50 shape is side x side / 4; a page is
    // trunc(side * 0.7) wide.
    const Row rows[] = {{1.0, 40, 10, 28}, {1.5, 60, 15, 42}, {2.0, 80, 20, 56}, {3.0, 120, 30, 84}};
    const double kept = CVazav::UIMag();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scale);
        CVazav::SetUIMag(r.scale);
        EXPECT_EQ(CVazavVector::ThumbSide(), r.side);
        CVazavVector shape;
        shape.SetRect(0, 0, 200, 50);
        shape.ResizeThumb();
        EXPECT_EQ(shape.Thumb32().Width(), r.side);
        EXPECT_EQ(shape.Thumb32().Height(), r.shapeHeight);
        CVazavVector page;
        page.SetComic(L"page");
        EXPECT_EQ(page.Thumb32().Width(), r.pageShort);
        EXPECT_EQ(page.Thumb32().Height(), r.side);
    }
    // A part of a pixel is a whole one.
    CVazav::SetUIMag(1.01);
    EXPECT_EQ(CVazavVector::ThumbSide(), 41);
    CVazav::SetUIMag(kept);
}

} // namespace
