// The plain images' blits, record and blended fills, spans, crops, circles,
// checkerboards and filters. What needs a line kernel goes through the imaging
// table the blend floor installs (image_service.h), once per call; the rest is here.
#include "zelk/core/clip.h"
#include "zelk/core/full_scale.h"
#include "zelk/core/image.h"
#include "zelk/core/image_service.h"
#include "zelk/core/libzelk_bit.h"
#include "zelk/core/merge_vec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

// The choice goes by pixel type, not by the ALPHA trait: TBpp64 has alpha as well, yet takes
// Normal.
template <typename TPixel>
constexpr TBltType BlendedFillType()
{
    return std::is_same<TPixel, TBpp32>::value ? TBltType::NormalDA : TBltType::Normal;
}

// Doubles that reach an int conversion saturate instead of overflowing.
int TruncToInt(double v)
{
    // Both limits are exact as doubles, so every value that passes the two tests converts without
    // overflow. NaN fails both comparisons and would reach the cast, so callers must keep it out.
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

} // namespace

// ---------------------------------------------------------------- shared by 8, 16, 32, 64

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Fill(const CBltInfo<TPixel>* info, int x, int y, int w, int h)
{
    if (!info) return false;
    return RunImaging(PlainImaging<TImage>().fill, Self(), info, x, y, w, h);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Fill(const CBltInfo<TPixel>* info)
{
    return Fill(info, 0, 0, this->m_width, this->m_height);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Fill(int x, int y, int w, int h, TPixel c, OpacityType op)
{
    // Colour and opacity are packed into a record, so the blended fill takes the same kernel path
    // as a fill with a caller's own record.
    const CBltInfo<TPixel> info = FillRecord(BlendedFillType<TPixel>(), c, op);
    return Fill(&info, x, y, w, h);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Fill(TPixel c, OpacityType op)
{
    return Fill(0, 0, this->m_width, this->m_height, c, op);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Blt(const CBltInfo<TPixel>* info, int dx, int dy, const TImage* src,
                                         int sx, int sy, int w, int h)
{
    // The source is passed on by reference, so null has to be caught before it is dereferenced.
    if (!src || !info) return false;
    return RunImaging(PlainImaging<TImage>().blt, Self(), info, dx, dy, *src, sx, sy, w, h);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Blt(const CBltInfo<TPixel>* info, int dx, int dy, const TImage* src)
{
    // Checked here as well because the source's size is read before the full overload runs its own
    // test. A null info is left to that overload.
    if (!src) return false;
    return Blt(info, dx, dy, src, 0, 0, src->Width(), src->Height());
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Blt(const CBltInfo<TPixel>* info, const TImage* src, const NRECT* r)
{
    if (!r) return false;
    // The rectangle's origin serves as both destination and source position, so pixels keep their
    // coordinates. A null src is caught by the full overload.
    return Blt(info, r->x, r->y, src, r->x, r->y, r->width, r->height);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Blt(int dx, int dy, const TImage* src, int sx, int sy, int w, int h)
{
    const CBltInfo<TPixel> info;
    return Blt(&info, dx, dy, src, sx, sy, w, h);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Blt(const TImage* src, const NRECT* r)
{
    const CBltInfo<TPixel> info;
    return Blt(&info, src, r);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Blt(int dx, int dy, const TImage* src)
{
    const CBltInfo<TPixel> info;
    return Blt(&info, dx, dy, src);
}

#define ZELK_PLAIN_DRAW(P, I, V)                                                                             \
    template bool CImagePlain<P, I, V>::Fill(const CBltInfo<P>* info, int x, int y, int w, int h);           \
    template bool CImagePlain<P, I, V>::Fill(const CBltInfo<P>* info);                                       \
    template bool CImagePlain<P, I, V>::Fill(int x, int y, int w, int h, P c, OpacityType op);               \
    template bool CImagePlain<P, I, V>::Fill(P c, OpacityType op);                                           \
    template bool CImagePlain<P, I, V>::Blt(const CBltInfo<P>* info, int dx, int dy, const I* src, int sx,   \
                                            int sy, int w, int h);                                           \
    template bool CImagePlain<P, I, V>::Blt(const CBltInfo<P>* info, int dx, int dy, const I* src);          \
    template bool CImagePlain<P, I, V>::Blt(const CBltInfo<P>* info, const I* src, const NRECT* r);          \
    template bool CImagePlain<P, I, V>::Blt(int dx, int dy, const I* src, int sx, int sy, int w, int h);     \
    template bool CImagePlain<P, I, V>::Blt(const I* src, const NRECT* r);                                   \
    template bool CImagePlain<P, I, V>::Blt(int dx, int dy, const I* src);

ZELK_PLAIN_DRAW(TBpp8, CImage8, false)
ZELK_PLAIN_DRAW(TBpp16, CImage16, false)
ZELK_PLAIN_DRAW(TBpp32, CImage32, true)
ZELK_PLAIN_DRAW(TBpp64, CImage64, true)

#undef ZELK_PLAIN_DRAW

// ---------------------------------------------------------------- CImage1

bool CImage1::Copy(const CImage1* src)
{
    if (!src) return false;
    // Copying onto itself has to stop here, because memcpy on overlapping ranges is undefined.
    if (src == this) return true;
    // When Resize fails, the blit is still tried on whatever size is left, but the result stays
    // false so that the caller learns the copy is not complete.
    if (!Resize(src->m_width, src->m_height)) {
        Blt(0, 0, src);
        return false;
    }
    // ByteCount is read after Resize, when both images have the same size, so it covers the source
    // block too. Either pointer can be null once its block has been freed.
    if (m_pixels && src->m_pixels) std::memcpy(m_pixels, src->m_pixels, ByteCount());
    return true;
}

bool CImage1::Fill(int x, int y, int w, int h, TBpp1 c)
{
    TClipFillInfo fill{x, y, w, h};
    const TClipSize size = ClipSize();
    // ClipFillInfo rewrites fill in place, so the loop below must use its fields and not the x, y,
    // w and h passed in.
    if (!m_pixels || !ClipFillInfo(&size, &fill)) return false;
    // Only bit 0 of the colour counts: a value of 2 clears the bits, 3 sets them.
    for (int i = 0; i < fill.height; ++i)
        CBitOp::Fill(RowNC(fill.y + i), fill.x, fill.width, (c.v & 1) != 0, ROP_COPY);
    return true;
}

// The 1-bit image is not among the CImagePlain instantiations above, so the blit overloads are
// written out again here with the same null checks and the same forwarding.
bool CImage1::Blt(const CBltInfo<TBpp1>* info, int dx, int dy, const CImage1* src, int sx, int sy, int w,
                  int h)
{
    if (!src || !info) return false;
    return RunImaging(PlainImaging<CImage1>().blt, *this, info, dx, dy, *src, sx, sy, w, h);
}

bool CImage1::Blt(const CBltInfo<TBpp1>* info, int dx, int dy, const CImage1* src)
{
    if (!src) return false;
    return Blt(info, dx, dy, src, 0, 0, src->m_width, src->m_height);
}

bool CImage1::Blt(const CBltInfo<TBpp1>* info, const CImage1* src, const NRECT* r)
{
    if (!r) return false;
    return Blt(info, r->x, r->y, src, r->x, r->y, r->width, r->height);
}

bool CImage1::Blt(int dx, int dy, const CImage1* src, int sx, int sy, int w, int h)
{
    const CBltInfo<TBpp1> info;
    return Blt(&info, dx, dy, src, sx, sy, w, h);
}

bool CImage1::Blt(const CImage1* src, const NRECT* r)
{
    const CBltInfo<TBpp1> info;
    return Blt(&info, src, r);
}

bool CImage1::Blt(int dx, int dy, const CImage1* src)
{
    const CBltInfo<TBpp1> info;
    return Blt(&info, dx, dy, src);
}

// ---------------------------------------------------------------- CImage8

bool CImage8::DrawXLine(int x0, int x1, int y, TBpp8 c, uint8_t op)
{
    return RunImaging(ImagingService().span8.line, *this, x0, x1, y, c, op);
}

bool CImage8::DrawXLineAA(double x0, double x1, int y, TBpp8 c, uint8_t op)
{
    return RunImaging(ImagingService().span8.lineAA, *this, x0, x1, y, c, op);
}

// ---------------------------------------------------------------- CImage32

void CImage32::Crop(const NRECT* r)
{
    if (!r || (r->width == m_width && r->height == m_height)) return;
    const NRECT whole(0, 0, m_width, m_height);
    // For a 100 x 100 image and a rectangle at (-10, 20) of 50 x 50, the overlap is (0, 20) of 40
    // x 50, and the blit below then places the source at (0, -20).
    const NRECT part = NRECT::And(r, &whole);
    // A crop that keeps nothing would leave an undefined 1 x 1 image.
    if (part.width <= 0 || part.height <= 0) return;
    // The kept part is built in a second image because resizing this one frees the pixels still to
    // be read. It also means that a failed Resize returns with this image untouched.
    CImage32 kept;
    if (!kept.Resize(part.width, part.height)) return;
    // Placed by the kept part's own origin, so a rectangle reaching left of or
    // above the image keeps exactly the overlap.
    kept.Blt(-part.x, -part.y, this);
    Copy(kept);
}

bool CImage32::DrawXLine(int x0, int x1, int y, TBpp32 c, uint8_t op)
{
    return RunImaging(ImagingService().span32.line, *this, x0, x1, y, c, op);
}

bool CImage32::DrawXLineAA(double x0, double x1, int y, TBpp32 c, uint8_t op)
{
    return RunImaging(ImagingService().span32.lineAA, *this, x0, x1, y, c, op);
}

// Draws the disc as one horizontal span per row, its half length found by Pythagoras. The results
// of the span calls are not collected, so true means the circle was accepted, not that a pixel
// changed.
bool CImage32::FillCircle(double cx, double cy, double r, TBpp32 c, uint8_t op, bool aa)
{
    // NaN would pass every comparison of the next test and reach TruncToInt, so it is refused
    // first.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return false;
    // A circle that merely touches an edge is accepted. With cy - r equal to m_height, first ends
    // up above last, the loop does not run and the result is still true.
    if (r <= 0 || cx + r < 0 || cy + r < 0 || cx - r > m_width || cy - r > m_height) return false;
    // Only the rows inside the image are visited, however large the circle.
    const int first = std::max(0, TruncToInt(cy - r));
    const int last = std::min(m_height - 1, TruncToInt(cy + r));
    for (int i = first; i <= last; ++i) {
        const double d = i - cy;
        // With r = 5, a row 3 away from the centre gives 25 - 9 = 16, so the span reaches 4 to
        // either side of cx.
        const double s2 = r * r - d * d;
        // Rows at or beyond the top and bottom of the circle have no span: with cy = 5 and r = 3,
        // row 2 gives exactly 0 and is skipped. The test also keeps negative values away from
        // sqrt.
        if (!(s2 > 0)) continue;
        const double s = std::sqrt(s2);
        if (aa)
            DrawXLineAA(cx - s, cx + s, i, c, op);
        else
            DrawXLine(TruncToInt(cx - s), TruncToInt(cx + s), i, c, op);
    }
    return true;
}

bool CImage32::Fill(const NRECT* r, TBpp32 c, uint8_t op)
{
    if (!r) return false;
    return Fill(r->x, r->y, r->width, r->height, c, op);
}

bool CImage32::Fill(const NRECT* r, TBpp32 c)
{
    if (!r) return false;
    // Without an opacity this resolves to the plain store, which overwrites the pixels, alpha
    // included, instead of blending.
    return Fill(r->x, r->y, r->width, r->height, c);
}

namespace {

// Which of the two colours lies under (px, py).
class CChecker {
public:
    // size is the full period of the pattern, two squares wide, and must be a power of two for the
    // mask to act as a remainder: 16 gives mask 15 and squares of 8. The origin is reduced to 0 ..
    // size - 1 first, so -3 becomes 13.
    CChecker(TBpp32 c1, TBpp32 c2, int size, int ox, int oy)
        : m_c1(c1), m_c2(c2), m_mask(unsigned(size) - 1u), m_half(size / 2),
          m_ox(unsigned(IMod32(ox, unsigned(size)))), m_oy(unsigned(IMod32(oy, unsigned(size))))
    {
    }
    TBpp32 At(int px, int py) const { return AtRow(Row(py), px); }
    // Rows come in two patterns; which one row py has.
    bool Row(int py) const
    {
        // Unsigned differences give the two's complement bits the mask expects.
        return int64_t((unsigned(py) - m_oy) & m_mask) < m_half;
    }
    TBpp32 AtRow(bool row, int px) const
    {
        // With size 16 and ox = 3, columns 3 to 10 give 0 to 7 and are true; column 0 gives 13 and
        // is false.
        const bool col = int64_t((unsigned(px) - m_ox) & m_mask) < m_half;
        // Equal row and column flags select c1, so the square that starts at the origin has c1 and
        // its direct neighbours c2.
        return row != col ? m_c2 : m_c1;
    }

private:
    TBpp32 m_c1, m_c2;
    unsigned m_mask;
    int64_t m_half;
    unsigned m_ox, m_oy;
};

// The pixel composited over an opaque backdrop k.
void MergeOver(TBpp32& p, TBpp32 k)
{
    const uint32_t a = p.a;
    if (a == 255) return;
    // The backdrop is taken whole, its alpha included, which agrees with the 255 stored below only
    // because k is opaque.
    if (a == 0) {
        p = k;
        return;
    }
    // The weights add up to 255, so a sum is at most 255 * 255 and fits easily. For p.b = 200, a =
    // 51 and k.b = 100 it is 10200 + 20400 = 30600, which is 120 * 255.
    p.b = uint8_t(D8(p.b * a + k.b * (255 - a)));
    p.g = uint8_t(D8(p.g * a + k.g * (255 - a)));
    p.r = uint8_t(D8(p.r * a + k.r * (255 - a)));
    p.a = 255;
}

// Each row p of width pixels over backdrop k (as many pixels), the whole groups by
// the vector head of the level in use.
void MergeOverRow(TBpp32* p, const TBpp32* k, int width)
{
    // Picked once, on the first call, and kept for all later rows. A null head means there is no
    // vector version, and the scalar loop then does the whole row.
    static const detail::TMergeOverHead head = detail::MergeOverRowLevels().Pick();
    // The head returns how many leading pixels it finished: if it reports 8 of 10, MergeOver
    // handles pixels 8 and 9.
    const int done = head ? head(p, k, width) : 0;
    for (int i = done; i < width; ++i) MergeOver(p[i], k[i]);
}

} // namespace

bool CImage32::FillChecker(int x, int y, int w, int h, TBpp32 c1, TBpp32 c2, int size, int ox, int oy)
{
    const CChecker checker(c1, c2, size, ox, oy);
    return ForEachInRect(x, y, w, h, [&checker](TBpp32& p, int px, int py) { p = checker.At(px, py); });
}

bool CImage32::ReplaceChecker(int x, int y, int w, int h, TBpp32 c1, TBpp32 c2, int size, int ox, int oy)
{
    const CChecker checker(c1, c2, size, ox, oy);
    return ForEachInRect(x, y, w, h, [&checker](TBpp32& p, int px, int py) {
        // Only the colour bits come from the board: 0xFFCCCCCC over 0x80123456 gives 0x80CCCCCC.
        p.argb = (checker.At(px, py).argb & 0x00FFFFFFu) | (p.argb & 0xFF000000u);
    });
}

bool CImage32::MergeChecker(int x, int y, int w, int h, TBpp32 c1, TBpp32 c2, int size, int ox, int oy)
{
    // The merge treats the board as opaque, so c1 and c2 should have alpha 255. With less, fully
    // transparent pixels would take over that alpha while blended ones get 255.
    const CChecker checker(c1, c2, size, ox, oy);
    // Both row patterns of the board under the rectangle's columns, laid out once:
    // every row of the clipped rectangle starts at the same column.
    // One allocation: every view tile rendered over a transparent canvas comes here.
    std::vector<TBpp32> rows;
    return ForEachRowInRect(x, y, w, h, [&](TBpp32* p, int px, int py, int width) {
        const size_t n = size_t(width);
        // The clipped start column and width are known only inside the callback, so the first row
        // builds the patterns and later rows reuse them. The first n pixels are the pattern for
        // Row() false, the next n the one for true.
        if (rows.empty()) {
            rows.resize(2 * n);
            for (size_t k = 0; k < 2; ++k)
                for (size_t i = 0; i < n; ++i) rows[k * n + i] = checker.AtRow(k != 0, px + int(i));
        }
        // The offset must follow the order in which the two patterns were stored.
        MergeOverRow(p, rows.data() + (checker.Row(py) ? n : 0), width);
    });
}

bool CImage32::MergeColor(int x, int y, int w, int h, TBpp32 c)
{
    std::vector<TBpp32> row;
    return ForEachRowInRect(x, y, w, h, [&](TBpp32* p, int, int, int width) {
        // MergeOverRow expects as many backdrop pixels as the row has, so c is repeated once
        // across the clipped width and shared by all rows. As with the board, c should be opaque.
        if (row.empty()) row.assign(size_t(width), c);
        MergeOverRow(p, row.data(), width);
    });
}

bool CImage32::Filter(int x, int y, int w, int h, TFilterType type, TBpp32 c)
{
    // type and c are handed on unchanged. Not and Grey have no use for c by their definitions, so
    // its value does not matter there.
    return RunImaging(ImagingService().filter32, *this, x, y, w, h, type, c);
}

bool CImage32::Filter(TFilterType type, TBpp32 c) { return Filter(0, 0, m_width, m_height, type, c); }

} // namespace zelk
