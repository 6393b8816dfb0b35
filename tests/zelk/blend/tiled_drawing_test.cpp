// The tiled image's drawing members against the same drawing through a plain
// image whose rows the line kernels draw in place.
#include "zelk/blend/fill_line.h"
#include "zelk/core/clip.h"
#include "zelk/core/image_tile.h"
#include "tests/zelk/core/image_sample_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zelk;
using zelk::test::FillPattern;
using zelk::test::FillZero;
using zelk::test::ImageSample;

namespace {

// Replays a table of fills, spans, antialiased spans and blits on two images of the same size, one
// tiled and one plain, and requires them to agree on each pixel after every step. The plain side
// clips rectangles and spans itself and then runs the row kernels, so it serves as the reference
// for the tiled members. Both images keep their contents from step to step, so the table's order
// is part of the test. The sequence runs once over an empty image and once over a flat colour, and
// each run ends by exporting the tiled image and comparing that too.
template <class T>
using Tiled = CImageTile<T, IMAGE_TILE_SIZE>;

template <class T>
typename ImageSample<T>::P PixelOf(const Tiled<T>& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

// Being no template, this overload wins for CImage1. Either one returns the start of the row, so
// callers pass the start column to the kernel separately.
TBpp1* RowOf(CImage1& img, int y) { return img.LineY(y); }
template <class T>
auto* RowOf(T& img, int y)
{
    return img.PixelAddress(0, y);
}

template <class T, typename P>
void PlainFill(T& img, const CBltInfo<P>* info, int x, int y, int w, int h)
{
    TClipFillInfo f{x, y, w, h};
    const TClipSize size = img.ClipSize();
    // A rectangle at x -20 of width 150 must come out as x 0, width 130.
    if (!ClipFillInfo(&size, &f)) return;
    for (int i = 0; i < f.height; ++i) zelk::Fill(info, RowOf(img, f.y + i), f.x, f.width);
}

// Both ends are inclusive and may come in either order: 250 to 400 on a 300 wide image becomes 250
// to 299, 50 pixels.
template <class T, typename P>
void PlainSpan(T& img, const CBltInfo<P>* info, int x0, int x1, int y)
{
    if (y < 0 || y >= img.Height()) return;
    const int lo = std::max(std::min(x0, x1), 0), hi = std::min(std::max(x0, x1), img.Width() - 1);
    if (lo <= hi) zelk::Fill(info, RowOf(img, y), lo, hi - lo + 1);
}

enum class Op { Fill, Span, SpanAA, Blt };

// The meaning of the numbers depends on op. Fill and Blt read x, y, w, h as a rectangle, and Blt
// adds the source origin sx, sy. Span reads x and y as its two end columns and w as its row, so
// 127, 128, 64 is two pixels of row 64. SpanAA takes its row from y and its ends from ax0 and ax1.
struct Step {
    Op op;
    TBltType type;
    int colour;  // 0 zero, 1 A, 2 B
    bool half;   // half opacity
    int x, y, w, h, sx, sy;
    double ax0, ax1;
};

// Spans and rectangles across the tile borders at 128 and 256, left of the image,
// past its right edge (300) and bottom (260).
const Step kSteps[] = {
    {Op::Fill, TBltType::Copy, 1, false, -20, 5, 150, 3, 0, 0, 0, 0},
    {Op::Fill, TBltType::Normal, 2, true, 100, 120, 180, 20, 0, 0, 0, 0},
    {Op::Fill, TBltType::Copy, 0, false, 120, 0, 10, 260, 0, 0, 0, 0},
    {Op::Span, TBltType::NormalDA, 1, false, 250, 400, 130, 0, 0, 0, 0, 0},
    {Op::Span, TBltType::NormalDA, 2, true, -50, 5, 259, 0, 0, 0, 0, 0},
    {Op::Span, TBltType::Above, 1, true, 127, 128, 64, 0, 0, 0, 0, 0},
    {Op::SpanAA, TBltType::Copy, 1, false, 0, 7, 0, 0, 0, 0, 126.3, 129.6},
    {Op::SpanAA, TBltType::Copy, 2, true, 0, 200, 0, 0, 0, 0, -3.5, 2.25},
    {Op::SpanAA, TBltType::Copy, 1, true, 0, 131, 0, 0, 0, 0, 310.0, 255.5},
    {Op::Blt, TBltType::Copy, 0, false, -40, 30, 300, 260, 0, 0, 0, 0},
    {Op::Blt, TBltType::Normal, 0, false, 60, -10, 200, 150, 10, 20, 0, 0},
    {Op::Blt, TBltType::Or, 0, false, 128, 128, 172, 132, 0, 0, 0, 0},
    {Op::Blt, TBltType::Sub, 0, true, 5, 140, 100, 100, 250, 100, 0, 0},
    {Op::Blt, TBltType::Xor, 0, false, 0, 0, 300, 260, 0, 0, 0, 0},
    {Op::Fill, TBltType::Copy, 2, false, 290, 250, 40, 40, 0, 0, 0, 0},
};

template <class T>
typename ImageSample<T>::P ColourOf(int which)
{
    using S = ImageSample<T>;
    return which == 0 ? S::Zero() : which == 1 ? S::A() : S::B();
}

// A source with empty bands: only columns 20 .. 179 of rows 0 .. 99 and 256 .. 259
// hold pixels, so tile row 1 and tile column 2 stay absent, and blit rows over
// them may be skipped.
template <class T>
void MakeSource(T& plain)
{
    FillPattern(plain, 300, 260, 3);
    // Tile row 1 is rows 128 to 255, wholly inside the cleared 100 to 255, and tile column 2
    // starts at 256, past the last kept column 179.
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 300; ++x)
            if (x < 20 || x >= 180 || (y >= 100 && y < 256)) plain.PixelSet(x, y, ImageSample<T>::Zero());
}

template <class T>
class TiledDrawing : public ::testing::Test {};
using TiledTypes = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(TiledDrawing, TiledTypes);

} // namespace

TYPED_TEST(TiledDrawing, MatchesAPlainImage)
{
    using T = TypeParam;
    using S = ImageSample<T>;
    using P = typename S::P;
    T plainSrc;
    MakeSource(plainSrc);
    Tiled<T> tiledSrc;
    ASSERT_TRUE(tiledSrc.Copy(&plainSrc));

    // From an empty image and from one flat colour everywhere.
    for (int start = 0; start < 2; ++start) {
        T plain;
        FillZero(plain, 300, 260);
        Tiled<T> tiled;
        // No fill follows when start is 0, so unwritten tiled pixels have to read as the zero
        // given to the plain image.
        ASSERT_TRUE(tiled.Resize(300, 260));
        if (start == 1) {
            plain.Fill(S::B());
            tiled.Fill(S::B());
        }
        int index = 0;
        for (const Step& s : kSteps) {
            CBltInfo<P> info;
            info.type = s.type;
            info.color = ColourOf<T>(s.colour);
            info.opacity = decltype(info.opacity)(s.half ? S::Full() / 2 : S::Full());
            switch (s.op) {
            case Op::Fill:
                tiled.Fill(&info, s.x, s.y, s.w, s.h);
                PlainFill(plain, &info, s.x, s.y, s.w, s.h);
                break;
            case Op::Span:
                // The tiled span members take no blend type, so the type picks the member here.
                // Anything but Above goes to DrawXLine, which is compared with NormalDA in the
                // table.
                if (s.type == TBltType::Above)
                    tiled.DrawXLineAbove(s.x, s.y, s.w, info.color, info.opacity);
                else
                    tiled.DrawXLine(s.x, s.y, s.w, info.color, info.opacity);
                PlainSpan(plain, &info, s.x, s.y, s.w);
                break;
            case Op::SpanAA:
                tiled.DrawXLineAA(s.ax0, s.ax1, s.y, info.color, info.opacity);
                // The row is not clipped here, so a SpanAA step needs y within 0 to 259.
                FillAA(&info, RowOf(plain, s.y), plain.Width(), s.ax0, s.ax1);
                break;
            case Op::Blt:
                tiled.Blt(&info, s.x, s.y, tiledSrc, s.sx, s.sy, s.w, s.h);
                plain.Blt(&info, s.x, s.y, &plainSrc, s.sx, s.sy, s.w, s.h);
                break;
            }
            // Comparing after each step names the first one that differs, and the assertion ends
            // the test before later steps build on it.
            for (int y = 0; y < 260; ++y)
                for (int x = 0; x < 300; ++x)
                    ASSERT_TRUE(PixelOf(tiled, x, y) == plain.PixelGet(x, y))
                        << "start " << start << ", step " << index << " at " << x << "," << y;
            ++index;
        }
        T exported;
        ASSERT_TRUE(tiled.Export(&exported));
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 300; ++x) ASSERT_TRUE(exported.PixelGet(x, y) == plain.PixelGet(x, y));
    }
}
