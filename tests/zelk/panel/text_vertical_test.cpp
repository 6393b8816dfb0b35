// Vertical writing: a balloon whose family is "@" and a face turns its block a
// quarter clockwise, and the renderer drew each full-width glyph a quarter
// anticlockwise, so that every glyph comes out upright, one below the other. Each
// glyph is compared with the one QPainter draws upright in the same face.
#include "zelk/panel/text_balloon.h"

#include "tests/zelk/core/qt_test_app.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zelk;

namespace {

constexpr int kSize = 64;

// Ink of a coverage grid, cropped to its bounds.
struct NInk {
    int w = 0, h = 0;
    std::vector<bool> on;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y * w + x)]; }
};

template <class Covered>
NInk Crop(int w, int h, int top, int bottom, Covered covered)
{
    int l = w, r = -1, t = bottom, b = top - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < w; ++x)
            if (covered(x, y)) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    NInk ink;
    if (r < l) return ink;
    ink.w = r - l + 1;
    ink.h = b - t + 1;
    ink.on.resize(size_t(ink.w * ink.h));
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) ink.on[size_t((y - t) * ink.w + (x - l))] = covered(x, y);
    return ink;
}

// The glyph as QPainter draws it upright, black on white.
NInk Upright(const QString& family, const QString& glyph)
{
    QFont font(family);
    font.setPixelSize(kSize);
    const QFontMetrics fm(font);
    QImage img(fm.horizontalAdvance(glyph) + 8, fm.height() + 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(font);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::black);
        p.drawText(4, 4 + fm.ascent(), glyph);
    }
    return Crop(img.width(), img.height(), 0, img.height(),
                [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; });
}

double IoU(const NInk& a, const NInk& b)
{
    int both = 0, either = 0;
    for (int y = 0; y < std::max(a.h, b.h); ++y)
        for (int x = 0; x < std::max(a.w, b.w); ++x) {
            both += a.At(x, y) && b.At(x, y);
            either += a.At(x, y) || b.At(x, y);
        }
    return either ? double(both) / either : 0.0;
}

// The rows of the image that hold ink, split where a blank run parts two glyphs.
std::vector<std::pair<int, int>> GlyphRows(const CImage32& img)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = 0; y <= img.Height(); ++y) {
        bool ink = false;
        for (int x = 0; y < img.Height() && x < img.Width() && !ink; ++x) ink = img.PixelGet(x, y).a >= 128;
        if (ink && start < 0) start = y;
        if (!ink && start >= 0) {
            runs.push_back({start, y});
            start = -1;
        }
    }
    return runs;
}

struct NVerticalCase {
    bool atName;
    bool upright;
};

class TextVertical : public ::testing::TestWithParam<NVerticalCase> {};

TEST_P(TextVertical, FullWidthGlyphsStandUprightOnlyWithTheAtName)
{
    ASSERT_NE(zelk::test::QtTestGuiApplication(), nullptr);
    const QStringList japanese = QFontDatabase().families(QFontDatabase::Japanese);
    if (japanese.isEmpty()) GTEST_SKIP() << "no face that writes Japanese is installed";
    const QString family = japanese.front();

    CTextBalloon b;
    b.m_unit = 1;
    b.m_charSize = kSize;
    b.m_vertical = true;
    b.SetFont((GetParam().atName ? L"@" : L"") + family.toStdWString(), 0);
    b.AddLine(L"日本");
    CImage32 img;
    ASSERT_TRUE(b.UpdateImage(&img, 72));
    // One column: the block is taller than wide.
    EXPECT_GT(img.Height(), img.Width());

    const std::vector<std::pair<int, int>> rows = GlyphRows(img);
    ASSERT_EQ(rows.size(), 2u);
    const QString glyphs[] = {QString::fromUtf8("日"), QString::fromUtf8("本")};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const NInk drawn = Crop(img.Width(), img.Height(), rows[size_t(k)].first, rows[size_t(k)].second,
                                [&](int x, int y) { return img.PixelGet(x, y).a >= 128; });
        const NInk want = Upright(family, glyphs[k]);
        const bool sameBox = std::abs(drawn.w - want.w) <= 1 && std::abs(drawn.h - want.h) <= 1;
        const double iou = IoU(drawn, want);
        EXPECT_EQ(sameBox && iou >= 0.95, GetParam().upright)
            << "box " << drawn.w << "x" << drawn.h << " against " << want.w << "x" << want.h << ", IoU "
            << iou;
    }
}

// Without the "@" the same vertical block shows its glyphs lying on their side,
// which the comparison must tell apart from upright ones.
INSTANTIATE_TEST_SUITE_P(Faces, TextVertical,
                         ::testing::Values(NVerticalCase{true, true}, NVerticalCase{false, false}));

} // namespace
