#include "zelk/core/image_view.h"
#include "zelk/core/image_view_dirty.h"

#include "../pixel_test_util.h"
#include "rect_expect.h"
#include "view_image_test_util.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace zelk;
using rect_expect::SameRect;
using test::Argb;
using test::ExpectViewMatchesPlain;
using test::FillPattern;
using test::FirstDifference;
using test::Scramble;

// Painting onto a QImage needs no application object, so none is made here: a
// GUI application would load fonts for nothing.

// ---------------------------------------------------------------- storage

TEST(ViewImage, SizesAndTheQImageBehindThem)
{
    CImageView byDefault;
    EXPECT_EQ(byDefault.Width(), 8);
    EXPECT_EQ(byDefault.Height(), 8);

    CImageView view(17, 9);
    EXPECT_FALSE(view.ConsecutiveMemory());
    EXPECT_EQ(view.Width(), 17);
    EXPECT_EQ(view.Height(), 9);
    EXPECT_EQ(view.RowBytes(), 17 * 4);
    ASSERT_NE(view.Image(), nullptr);
    EXPECT_EQ(view.Image()->format(), QImage::Format_RGB32);
    EXPECT_EQ(view.Image()->width(), 17);
    EXPECT_EQ(view.Image()->height(), 9);
}

TEST(ViewImage, RowsAreTheQImageScanLines)
{
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {3, 5}, {17, 9}, {129, 2}, {2, 130}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        CImageView view(s.w, s.h);
        const CImageView& cview = view;
        const QImage* image = view.Image();
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < s.h; ++y) {
            const auto* line = reinterpret_cast<const TBpp32*>(image->constScanLine(y));
            for (int x : {0, s.w / 2, s.w - 1}) {
                EXPECT_EQ(view.PixelAddress(x, y), line + x);
                EXPECT_EQ(cview.PixelAddress(x, y), line + x);
                EXPECT_EQ(view.PixelAddressNC(x, y), line + x);
                EXPECT_EQ(cview.PixelAddressNC(x, y), line + x);
            }
        }
        // What the engine writes is what Qt reads, colour for colour.
        FillPattern(view, 7);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                ASSERT_EQ(image->pixel(x, y) & 0xFFFFFFu, Scramble(7u + uint32_t(y * s.w + x)) & 0xFFFFFFu);
    }
}

TEST(ViewImage, AddressesOutsideAreNull)
{
    CImageView view(6, 4);
    const int outside[][2] = {{-1, 0}, {6, 0}, {0, -1}, {0, 4}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const auto& p : outside) {
        EXPECT_EQ(view.PixelAddress(p[0], p[1]), nullptr) << p[0] << ", " << p[1];
        EXPECT_EQ(static_cast<const CImageView&>(view).PixelAddress(p[0], p[1]), nullptr);
    }
    view.Fill(Argb(255, 1, 2, 3));
    view.PixelSet(-1, 0, Argb(255, 9, 9, 9));
    view.PixelSet(6, 3, Argb(255, 9, 9, 9));
    EXPECT_TRUE(view.IsFlat(Argb(255, 1, 2, 3)));
    EXPECT_EQ(view.PixelGet(6, 0), TBpp32{});
}

TEST(ViewImage, ResizeKeepsOnlyTheSameSize)
{
    CImageView view(10, 6);
    view.Fill(Argb(40, 1, 2, 3));
    const TBpp32* before = view.PixelAddress(0, 0);
    EXPECT_TRUE(view.Resize(10, 6));
    EXPECT_EQ(view.PixelAddress(0, 0), before);
    EXPECT_TRUE(view.IsFlat(Argb(40, 1, 2, 3)));

    // A new image starts opaque black, never with stale memory.
    EXPECT_TRUE(view.Resize(7, 12));
    EXPECT_EQ(view.Width(), 7);
    EXPECT_EQ(view.Height(), 12);
    EXPECT_EQ(view.Image()->size(), QSize(7, 12));
    EXPECT_TRUE(view.IsFlat(MakeBpp32(0xFF000000u)));

    EXPECT_TRUE(view.Resize(0, -5));
    EXPECT_EQ(view.Width(), 1);
    EXPECT_EQ(view.Height(), 1);
}

TEST(ViewImage, SidesBeyondTheCanvasLimitAreRefused)
{
    const struct {
        int w, h;
        bool ok;
    } cases[] = {{CImageView::MAX_SIDE, 1, true},     {1, CImageView::MAX_SIDE, true},
                 {CImageView::MAX_SIDE + 1, 1, false}, {1, CImageView::MAX_SIDE + 1, false},
                 {INT_MAX, INT_MAX, false},            {65536, 65536, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        CImageView view(4, 4);
        EXPECT_EQ(view.Resize(c.w, c.h), c.ok);
        const int w = c.ok ? c.w : 1, h = c.ok ? c.h : 1;
        EXPECT_EQ(view.Width(), w);
        EXPECT_EQ(view.Height(), h);
        // Still a usable image of the size it reports.
        ASSERT_NE(view.Image(), nullptr);
        EXPECT_EQ(view.Image()->size(), QSize(w, h));
        view.PixelSet(w - 1, h - 1, Argb(255, 5, 6, 7));
        EXPECT_EQ(view.PixelGet(w - 1, h - 1), Argb(255, 5, 6, 7));
    }
}

TEST(ViewImage, FreeDropsThePixelsAndResizeBringsThemBack)
{
    CImageView view(5, 3);
    view.Free();
    EXPECT_EQ(view.Image(), nullptr);
    EXPECT_EQ(view.Width(), 5);
    EXPECT_EQ(view.Height(), 3);
    EXPECT_EQ(view.PixelAddress(0, 0), nullptr);
    EXPECT_EQ(view.PixelAddressNC(0, 0), nullptr);
    // Whole-image operations find no rows and touch nothing.
    view.Fill(Argb(255, 1, 1, 1));
    EXPECT_FALSE(view.IsFlat(Argb(255, 1, 1, 1)));
    EXPECT_EQ(view.PixelGet(0, 0), TBpp32{});

    // The same size must not count as "nothing to do" once the pixels are gone.
    EXPECT_TRUE(view.Resize(5, 3));
    ASSERT_NE(view.Image(), nullptr);
    view.Fill(Argb(255, 1, 1, 1));
    EXPECT_TRUE(view.IsFlat(Argb(255, 1, 1, 1)));
}

// ---------------------------------------------------------------- the CImage32 vocabulary

// Every operation runs on a plain image and on a view image holding the same
// pixels; the plain image's single block is the reference for the row-wise path.
TEST(ViewImage, GenericOperationsAgreeWithAPlainImage)
{
    const TBpp32 white = Argb(255, 255, 255, 255), grey = Argb(255, 128, 128, 128);
    const struct {
        const char* name;
        std::function<void(CImage32&)> run;
    } ops[] = {
        {"Fill", [](CImage32& i) { i.Fill(Argb(77, 1, 2, 3)); }},
        {"PixelSet", [](CImage32& i) { for (int k = 0; k < 40; ++k) i.PixelSet(k % 23 - 1, k % 11 - 1, MakeBpp32(Scramble(k))); }},
        {"PixelSetNC", [](CImage32& i) { i.PixelSetNC(20, 12, Argb(1, 2, 3, 4)); }},
        {"FillChecker", [=](CImage32& i) { i.FillChecker(white, grey, 8); }},
        {"FillCheckerOffset", [=](CImage32& i) { i.FillChecker(white, grey, 4, -3, 5); }},
        {"FillCheckerRect", [=](CImage32& i) { i.FillChecker(-2, 3, 12, 40, white, grey, 16, 1, 2); }},
        {"ReplaceChecker", [=](CImage32& i) { i.ReplaceChecker(white, grey, 8, 2, 2); }},
        {"MergeChecker", [=](CImage32& i) { i.MergeChecker(white, grey, 8); }},
        {"MergeColor", [](CImage32& i) { i.MergeColor(3, 2, 9, 7, Argb(255, 10, 20, 30)); }},
        {"FilterAnd", [](CImage32& i) { i.Filter(TFilterType::And, MakeBpp32(0xF0F00FF0u)); }},
        {"FilterXor", [](CImage32& i) { i.Filter(TFilterType::Xor, MakeBpp32(0x12345678u)); }},
        {"FilterNot", [](CImage32& i) { i.Filter(1, 1, 5, 5, TFilterType::Not, TBpp32{}); }},
        {"FilterThreshold", [](CImage32& i) { i.Filter(TFilterType::Threshold, TBpp32{}); }},
        {"FilterOverColor", [](CImage32& i) { i.Filter(TFilterType::OverColor, Argb(255, 9, 8, 7)); }},
        {"FilterDarkToAlpha", [](CImage32& i) { i.Filter(TFilterType::DarkToAlpha, Argb(0, 1, 2, 3)); }},
        {"FilterGrey", [](CImage32& i) { i.Filter(TFilterType::Grey, TBpp32{}); }},
        {"FilterMeanToAlpha", [](CImage32& i) { i.Filter(TFilterType::MeanToAlpha, Argb(0, 4, 5, 6)); }},
        {"Premultiply", [](CImage32& i) { i.DoPremultipliedAlpha(); }},
        {"RevertPremultiply", [](CImage32& i) { i.RevertPremultipliedAlpha(); }},
        {"CleanColor", [](CImage32& i) { i.CleanColor(); }},
    };
    for (const auto& op : ops) ExpectViewMatchesPlain(op.name, op.run);
}

TEST(ViewImage, ReadsAndTestsAgreeWithAPlainImage)
{
    CImage32 plain(9, 7);
    CImageView view(9, 7);
    FillPattern(plain, 11);
    FillPattern(view, 11);
    const CImage32& a = plain;
    const CImage32& b = view;
    for (int y = -2; y < 9; ++y) {
        for (int x = -2; x < 11; ++x) {
            ASSERT_EQ(a.PixelGetLoop(x, y), b.PixelGetLoop(x, y));
            ASSERT_EQ(a.PixelGetZF(x, y), b.PixelGetZF(x, y));
            ASSERT_EQ(a.PixelGetY(x, y), b.PixelGetY(x, y));
            ASSERT_EQ(a.PixelGetAverage2x2(x, y), b.PixelGetAverage2x2(x, y));
            ASSERT_EQ(a.PixelGetAverage2x2Clamp(x, y), b.PixelGetAverage2x2Clamp(x, y));
            TBpp32 p[4], v[4];
            a.PixelGet2x2(x, y, &p[0], &p[1], &p[2], &p[3]);
            b.PixelGet2x2(x, y, &v[0], &v[1], &v[2], &v[3]);
            for (int k = 0; k < 4; ++k) ASSERT_EQ(p[k], v[k]) << x << ", " << y;
        }
    }
    EXPECT_EQ(a.NeverFlat(), b.NeverFlat());
    EXPECT_EQ(a.IncludeTransparency(), b.IncludeTransparency());
    EXPECT_TRUE(plain.DiffRect(&view).IsNull());
    view.PixelSet(2, 5, MakeBpp32(~view.PixelGet(2, 5).argb));
    view.PixelSet(6, 1, MakeBpp32(~view.PixelGet(6, 1).argb));
    EXPECT_TRUE(SameRect(plain.DiffRect(&view), NRECT(2, 1, 5, 5)));
    EXPECT_TRUE(SameRect(view.DiffRect(&plain), NRECT(2, 1, 5, 5)));

    view.Fill(Argb(0, 9, 9, 9));
    EXPECT_TRUE(view.IsNull());
    EXPECT_TRUE(view.IsFlat(Argb(0, 9, 9, 9)));
    EXPECT_FALSE(view.NeverFlat());
    view.PixelSet(8, 6, Argb(1, 9, 9, 9));
    EXPECT_FALSE(view.IsNull());
    EXPECT_FALSE(view.IsFlat(Argb(0, 9, 9, 9)));
    EXPECT_TRUE(view.NeverFlat());
    EXPECT_EQ(view.CacheMT(3, 4), view.PixelAddress(0, 4));
}

TEST(ViewImage, CheckerboardSquaresByHand)
{
    // Period 16: squares of 8, white at the top left; ox = 8 shifts the columns by one square.
    const TBpp32 white = Argb(255, 255, 255, 255), grey = Argb(255, 128, 128, 128);
    for (int ox : {0, 8}) {
        CImageView view(32, 32);
        EXPECT_TRUE(view.FillChecker(white, grey, 16, ox, 0));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool whiteSquare = ((x + ox) / 8 + y / 8) % 2 == 0;
                ASSERT_EQ(view.PixelGet(x, y), whiteSquare ? white : grey) << x << ", " << y << " ox " << ox;
            }
    }
}

// ---------------------------------------------------------------- showing

namespace {

// A view of 12 x 8 whose pixels carry the alphas the engine leaves behind.
void FillTranslucent(CImageView& view)
{
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x)
            view.PixelSet(x, y, Argb(uint8_t((x * 37 + y * 11) % 3 == 0 ? 0 : 100), uint8_t(10 + x),
                                     uint8_t(20 + y), uint8_t(x * y)));
}

QImage Target(QImage::Format format)
{
    QImage target(20, 14, format);
    // Half transparent, so that a pixel left untouched is told from a drawn one.
    target.fill(QColor::fromRgba(qRgba(0x80, 0x40, 0x20, 0x80)));
    return target;
}

} // namespace

TEST(ViewImage, ShowingMakesThePixelsOpaqueAndDrawsTheirColours)
{
    // Qt copies an RGB32 alpha byte straight into a premultiplied target; an
    // engine-transparent pixel would leave a broken pixel on screen.
    for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(int(format));
        CImageView view(12, 8);
        FillTranslucent(view);
        CImage32 before(12, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) before.PixelSet(x, y, view.PixelGet(x, y));

        QImage target = Target(format);
        {
            QPainter painter(&target);
            view.Display(&painter, 3, 2);
        }
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const uint32_t rgb = before.PixelGet(x, y).argb & 0xFFFFFFu;
                ASSERT_EQ(target.pixel(x + 3, y + 2), 0xFF000000u | rgb) << x << ", " << y;
                ASSERT_EQ(view.PixelGet(x, y).argb, 0xFF000000u | rgb) << x << ", " << y;
            }
    }
}

TEST(ViewImage, DisplayDrawsOnlyTheAskedPartAtItsPlace)
{
    enum Form { Whole, At, Source, ByNRECT, ByQRect };
    const struct {
        const char* name;
        Form form;
        int x, y, sx, sy, sw, sh;
        // The source part drawn and where its top-left lands; w 0 for nothing.
        NRECT drawn;
        int tx, ty;
    } cases[] = {
        {"whole", Whole, 0, 0, 0, 0, 0, 0, NRECT(0, 0, 12, 8), 0, 0},
        {"at", At, 5, 4, 0, 0, 0, 0, NRECT(0, 0, 12, 8), 5, 4},
        {"source", Source, 1, 1, 2, 3, 4, 2, NRECT(2, 3, 4, 2), 1, 1},
        {"source to the edges", Source, 6, 0, 0, 0, -1, -1, NRECT(0, 0, 12, 8), 6, 0},
        {"source from (4, 5) to the edges", Source, 0, 0, 4, 5, -1, -1, NRECT(4, 5, 8, 3), 0, 0},
        {"source cut at the left and top", Source, 10, 10, -3, -2, 5, 4, NRECT(0, 0, 2, 2), 13, 12},
        {"source cut at the right", Source, 0, 0, 10, 6, 9, 9, NRECT(10, 6, 2, 2), 0, 0},
        {"source outside", Source, 0, 0, 12, 0, 3, 3, NRECT(), 0, 0},
        {"empty source", Source, 0, 0, 3, 3, 0, 5, NRECT(), 0, 0},
        {"rect", ByNRECT, 0, 0, 3, 1, 5, 4, NRECT(3, 1, 5, 4), 3, 1},
        {"rect cut", ByNRECT, 0, 0, 9, 5, 10, 10, NRECT(9, 5, 3, 3), 9, 5},
        {"empty rect", ByNRECT, 0, 0, 3, 1, 0, 0, NRECT(), 0, 0},
        {"negative rect", ByNRECT, 0, 0, 3, 1, -2, 4, NRECT(), 0, 0},
        {"qrect", ByQRect, 0, 0, 2, 2, 6, 3, NRECT(2, 2, 6, 3), 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CImageView view(12, 8);
        FillTranslucent(view);
        QImage target = Target(QImage::Format_ARGB32_Premultiplied);
        const QImage backdrop = target;
        CImage32 source(12, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) source.PixelSet(x, y, view.PixelGet(x, y));
        {
            QPainter painter(&target);
            const NRECT r(c.sx, c.sy, c.sw, c.sh);
            const QRect q(c.sx, c.sy, c.sw, c.sh);
            switch (c.form) {
            case Whole: view.Display(&painter); break;
            case At: view.Display(&painter, c.x, c.y); break;
            case Source: view.Display(&painter, c.x, c.y, c.sx, c.sy, c.sw, c.sh); break;
            case ByNRECT: view.Display(&painter, &r); break;
            case ByQRect: view.Display(&painter, &q); break;
            }
        }
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const int sx = x - c.tx + c.drawn.x, sy = y - c.ty + c.drawn.y;
                const bool inside = c.drawn.width > 0 && c.drawn.Inside(sx, sy);
                const uint32_t want = inside ? 0xFF000000u | (source.PixelGet(sx, sy).argb & 0xFFFFFFu)
                                             : backdrop.pixel(x, y);
                ASSERT_EQ(target.pixel(x, y), want) << "target " << x << ", " << y;
            }
        // Only the shown part was made opaque.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool shown = c.drawn.width > 0 && c.drawn.Inside(x, y);
                const TBpp32 was = source.PixelGet(x, y);
                ASSERT_EQ(view.PixelGet(x, y).argb, shown ? (was.argb | 0xFF000000u) : was.argb)
                    << "view " << x << ", " << y;
            }
    }
}

TEST(ViewImage, DisplayWithoutPainterOrRectangleDoesNothing)
{
    CImageView view(4, 4);
    view.Fill(Argb(0, 1, 2, 3));
    view.Display(nullptr);
    view.Display(nullptr, 1, 1);
    view.Display(nullptr, 0, 0, 0, 0, -1, -1);
    const NRECT r(0, 0, 4, 4);
    view.Display(nullptr, &r);
    QImage target = Target(QImage::Format_ARGB32_Premultiplied);
    const QImage backdrop = target;
    {
        QPainter painter(&target);
        view.Display(&painter, static_cast<const NRECT*>(nullptr));
        view.Display(&painter, static_cast<const QRect*>(nullptr));
    }
    EXPECT_TRUE(view.IsFlat(Argb(0, 1, 2, 3)));
    EXPECT_EQ(target, backdrop);

    // Nor without pixels.
    view.Free();
    QPainter painter(&target);
    view.Display(&painter);
}

// ---------------------------------------------------------------- dirty regions

TEST(ViewDirtyRegions, PushesGrowOneRegionPerImage)
{
    CImageView a(300, 200), b(100, 100);
    CImageViewDirty dirty;
    EXPECT_EQ(dirty.Size(), 0);
    EXPECT_EQ(dirty.View(), nullptr);
    EXPECT_TRUE(dirty.Rect().IsNull());
    EXPECT_FALSE(dirty.ViewConflict());

    dirty.Push(&a, 10, 10, 0, 5);
    dirty.Push(&a, 10, 10, 5, 0);
    dirty.Push(&a, 10, 10, -5, 5);
    dirty.Push(nullptr, 10, 10, 5, 5);
    EXPECT_EQ(dirty.Size(), 0);

    dirty.Push(&a, 100, 100, 50, 20);
    ASSERT_EQ(dirty.Size(), 1);
    const CImageViewDirty::Region* region = dirty.GetRegion(0);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->view, &a);
    EXPECT_EQ(region->dirty.Width(), 300);
    EXPECT_EQ(region->dirty.Height(), 200);
    EXPECT_EQ(region->dirty.Unit(), 128);
    EXPECT_TRUE(SameRect(dirty.Rect(&a), NRECT(100, 100, 50, 20)));

    const NRECT more(20, 150, 10, 10);
    dirty.Push(&a, &more);
    EXPECT_EQ(dirty.Size(), 1);
    EXPECT_TRUE(SameRect(dirty.Rect(&a), NRECT(20, 100, 130, 60)));
    EXPECT_EQ(dirty.View(), &a);
    EXPECT_FALSE(dirty.ViewConflict());

    // Areas are clipped to their image.
    dirty.Push(&b, 90, -5, 30, 10);
    ASSERT_EQ(dirty.Size(), 2);
    EXPECT_EQ(dirty.GetRegion(1)->view, &b);
    EXPECT_TRUE(SameRect(dirty.Rect(&b), NRECT(90, 0, 10, 5)));
    EXPECT_TRUE(dirty.ViewConflict());
    EXPECT_TRUE(SameRect(dirty.Rect(), NRECT(20, 100, 130, 60)));
    EXPECT_EQ(dirty.GetRegion(2), nullptr);
    EXPECT_EQ(dirty.GetRegion(-1), nullptr);

    dirty.Push(&a, 0, 0, 1, 1);
    EXPECT_EQ(dirty.Size(), 2);
    EXPECT_TRUE(SameRect(dirty.Rect(), NRECT(0, 0, 150, 160)));
}

TEST(ViewDirtyRegions, ClearingOneImageKeepsTheOthersInOrder)
{
    CImageView a(50, 50), b(50, 50), c(50, 50);
    CImageViewDirty dirty;
    dirty.Push(&a, 0, 0, 5, 5);
    dirty.Push(&b, 1, 1, 5, 5);
    dirty.Push(&c, 2, 2, 5, 5);
    dirty.Clear(&a);
    ASSERT_EQ(dirty.Size(), 2);
    EXPECT_EQ(dirty.GetRegion(0)->view, &b);
    EXPECT_EQ(dirty.GetRegion(1)->view, &c);
    EXPECT_EQ(dirty.View(), &b);
    EXPECT_TRUE(SameRect(dirty.Rect(), NRECT(1, 1, 5, 5)));
    EXPECT_TRUE(dirty.Rect(&a).IsNull());
    dirty.Clear(&c);
    EXPECT_FALSE(dirty.ViewConflict());
    dirty.Clear();
    EXPECT_EQ(dirty.Size(), 0);
    EXPECT_EQ(dirty.View(), nullptr);
}

TEST(ViewDirtyRegions, AnImageResizedSinceItsFirstPushKeepsEveryMark)
{
    CImageView view(100, 100);
    CImageViewDirty dirty;
    dirty.Push(&view, 10, 10, 20, 20);
    view.Resize(400, 300);
    dirty.Push(&view, 250, 200, 30, 40);
    ASSERT_EQ(dirty.Size(), 1);
    EXPECT_EQ(dirty.GetRegion(0)->dirty.Width(), 400);
    EXPECT_EQ(dirty.GetRegion(0)->dirty.Height(), 300);
    EXPECT_TRUE(SameRect(dirty.Rect(), NRECT(10, 10, 270, 230)));
    const std::vector<NRECT> areas = dirty.GetRegion(0)->dirty.GetRectsMin();
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_TRUE(SameRect(areas[0], NRECT(10, 10, 20, 20)));
    EXPECT_TRUE(SameRect(areas[1], NRECT(250, 200, 6, 40)));
    EXPECT_TRUE(SameRect(areas[2], NRECT(256, 200, 24, 40)));

    // A push that falls outside the new size still leaves the old marks visible.
    view.Resize(200, 200);
    dirty.Push(&view, 500, 500, 5, 5);
    EXPECT_TRUE(SameRect(dirty.Rect(), NRECT(10, 10, 20, 20)));
}
