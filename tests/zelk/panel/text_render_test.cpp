#include "zelk/panel/text_render.h"

#include "tests/zelk/core/qt_test_app.h"
#include "tests/zelk/pixel_test_util.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace zelk;
using zelk::test::Argb;

namespace {

class TextRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(zelk::test::QtTestGuiApplication(), nullptr);
        r.SetCharSize(20);
        r.SetAA(true);
    }
    NRECT Measure(const std::wstring& text, int x = 0, int y = 0)
    {
        NRECT box;
        r.DrawString(static_cast<CImage32*>(nullptr), text, x, y, &box, false);
        return box;
    }
    CTextRender r;
};

TEST_F(TextRender, Defaults)
{
    CTextRender d;
    d.SetBold(true);
    d.SetCharSize(40);
    d.Clear();
    EXPECT_EQ(d.Family(), L"MS UI Gothic");
    EXPECT_EQ(d.Code(), 0u);
    EXPECT_FALSE(d.Bold() || d.Italic() || d.Underline() || d.StrikeOut() || d.AA());
    EXPECT_EQ(d.Color().argb, 0xFF000000u);
    EXPECT_EQ(d.CharSize(), 10);
    EXPECT_EQ(d.CharMargin(), 0);
}

// A line's box is the union of its characters' boxes placed at their advances.
TEST_F(TextRender, BoxesAndMargins)
{
    const NRECT a = Measure(L"A"), b = Measure(L"B"), ab = Measure(L"AB", 5, 7);
    EXPECT_EQ(ab.x, 5);
    EXPECT_EQ(ab.y, 7);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.height, 0);
    EXPECT_EQ(ab.width, a.width + b.width);
    struct Case {
        int margin, widthChange;
    };
    // A margin of m >= 0 widens both boxes; a negative one only moves B left.
    const Case cases[] = {{0, 0}, {2, 4}, {5, 10}, {-3, -3}};
    for (const Case& c : cases) {
        r.SetCharMargin(c.margin);
        EXPECT_EQ(Measure(L"AB").width, a.width + b.width + c.widthChange) << c.margin;
    }
}

// An empty line: one pixel wide, as high as "A", starting at the baseline.
TEST_F(TextRender, EmptyLine)
{
    const NRECT a = Measure(L"A", 0, 10);
    const NRECT blank = Measure(L"", 3, 10);
    EXPECT_EQ(blank.x, 3);
    EXPECT_EQ(blank.width, 1);
    EXPECT_EQ(blank.height, a.height);
    EXPECT_GT(blank.y, 10);
    EXPECT_LT(blank.y, 10 + a.height + 20);
}

// Into a plain image: the text's red, green and blue with the glyph coverage as
// alpha, only inside its box, the same each time; the colour's own alpha plays no
// part.
TEST_F(TextRender, DrawnIntoAnImage)
{
    const auto render = [&](TBpp32 colour, NRECT* box) {
        CImage32 img(120, 60);
        img.Fill(MakeBpp32(0));
        r.SetColor(colour);
        r.DrawString(&img, L"Hi!", 30, 12, box, true);
        return img;
    };
    NRECT box;
    const CImage32 img = render(Argb(255, 200, 40, 10), &box);
    EXPECT_EQ(box.x, 30);
    EXPECT_EQ(box.y, 12);
    int inked = 0, full = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const TBpp32 p = img.PixelGet(x, y);
            if (p.a == 0) continue;
            ++inked;
            if (p.a == 255) ++full;
            ASSERT_TRUE(box.Inside(x, y)) << x << ", " << y;
            ASSERT_EQ(p.r, 200);
            ASSERT_EQ(p.g, 40);
            ASSERT_EQ(p.b, 10);
        }
    EXPECT_GT(inked, 20);
    EXPECT_GT(full, 5);
    NRECT again;
    const CImage32 same = render(Argb(255, 200, 40, 10), &again);
    EXPECT_TRUE(img.IsSame(&same));
    const CImage32 faint = render(Argb(16, 200, 40, 10), &again);
    EXPECT_TRUE(img.IsSame(&faint));
}

// A line reaching out of the image is drawn only where it lands, as it is when
// wholly inside (the glyph rasteriser may smooth a clipped glyph a little
// differently).
TEST_F(TextRender, ClippedByTheImage)
{
    r.SetColor(Argb(255, 0, 0, 0));
    CImage32 whole(80, 40), cut(80, 40);
    whole.Fill(MakeBpp32(0));
    cut.Fill(MakeBpp32(0));
    NRECT a, b;
    r.DrawString(&whole, L"Wow", 10, 5, &a, true);
    r.DrawString(&cut, L"Wow", -4, -3, &b, true);
    EXPECT_EQ(b.x, -4);
    EXPECT_EQ(b.y, -3);
    EXPECT_EQ(b.width, a.width);
    int inked = 0;
    for (int y = 0; y + 8 < 40; ++y)
        for (int x = 0; x + 14 < 80; ++x) {
            const int want = whole.PixelGet(x + 14, y + 8).a, got = cut.PixelGet(x, y).a;
            ASSERT_NEAR(got, want, 24) << x << ", " << y;
            inked += got > 0;
        }
    EXPECT_GT(inked, 20);
    // A line far longer than the image.
    CImage32 small(30, 30);
    small.Fill(MakeBpp32(0));
    NRECT longBox;
    r.DrawString(&small, std::wstring(5000, L'W'), 0, 0, &longBox, true);
    EXPECT_GT(longBox.width, 30000);
    EXPECT_FALSE(small.IsNull());
}

TEST_F(TextRender, ImageOfAText)
{
    r.SetColor(Argb(255, 0, 0, 255));
    CImage32 img;
    r.DrawString(img, L"Wo");
    const NRECT box = Measure(L"Wo");
    ASSERT_EQ(img.Width(), box.width);
    ASSERT_EQ(img.Height(), box.height);
    int blue = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const TBpp32 p = img.PixelGet(x, y);
            ASSERT_EQ(p.a, 255);
            if (p.b > 200 && p.r < 60) ++blue;
        }
    EXPECT_GT(blue, 5);
}

// The view is drawn on through a painter on its own image: the same pixels as that
// painter path onto a plain picture of the same format, the pen's alpha included
// (unlike the 32-bit image form, which takes only the colour's red, green and blue).
TEST_F(TextRender, DrawnOntoAView)
{
    for (const TBpp32 colour : {Argb(255, 200, 40, 10), Argb(96, 0, 0, 0)}) {
        r.SetColor(colour);
        CImageView view(90, 40);
        view.Fill(MakeBpp32(0xFFFFFFFFu));
        NRECT box;
        r.DrawString(&view, L"Hi!", 12, 7, &box, true);

        QImage want(90, 40, QImage::Format_RGB32);
        want.fill(0xFFFFFFFFu);
        NRECT wantBox;
        {
            QPainter painter(&want);
            r.DrawString(&painter, L"Hi!", 12, 7, &wantBox, true);
        }
        EXPECT_EQ(box.x, wantBox.x);
        EXPECT_EQ(box.y, wantBox.y);
        EXPECT_EQ(box.width, wantBox.width);
        EXPECT_EQ(box.height, wantBox.height);
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 90; ++x) {
                ASSERT_EQ(view.PixelGet(x, y).argb, uint32_t(want.pixel(x, y))) << x << ", " << y;
                inked += view.PixelGet(x, y).argb != 0xFFFFFFFFu;
            }
        EXPECT_GT(inked, 20);
    }
}

TEST_F(TextRender, ViewMeasuredWithoutDrawing)
{
    CImageView view(60, 30);
    view.Fill(MakeBpp32(0xFFFFFFFFu));
    NRECT box;
    r.DrawString(&view, L"Wo", 3, 4, &box, false);
    const NRECT want = Measure(L"Wo", 3, 4);
    EXPECT_EQ(box.x, want.x);
    EXPECT_EQ(box.width, want.width);
    EXPECT_EQ(box.height, want.height);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(view.PixelGet(x, y).argb, 0xFFFFFFFFu);
    // No view: measured all the same.
    NRECT none;
    r.DrawString(static_cast<CImageView*>(nullptr), L"Wo", 3, 4, &none, true);
    EXPECT_EQ(none.width, want.width);
}

} // namespace
