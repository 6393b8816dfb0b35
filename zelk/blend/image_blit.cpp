// The plain-image operations that run the line kernels: crop, spans, lines,
// circles, rectangle fills, blits and stretched blits (the same-depth Copy and the
// one-colour store need none and are in zelk/core/image_plain.cpp). Every row is reached
// through the class's PixelAddress (virtual for 32 and 64 bits, so images with rows
// of their own work too) and handed to the kernels in place.
#include "zelk/core/image.h"

#include "zelk/blend/blend_math.h"
#include "zelk/blend/blt1.h"
#include "zelk/blend/blt16.h"
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/fill_line.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/pixel_set_inline.h"
#include "zelk/core/clip.h"
#include "zelk/core/libzelk_bit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace zelk {

namespace {

// Rows as kernel lines.
TBpp1* KernelLine(CImage1& img, int y) { return img.LineY(y); }
const TBpp1* KernelLine(const CImage1& img, int y) { return img.LineY(y); }
template <class TImage>
auto KernelLine(TImage& img, int y)
{
    return img.PixelAddress(0, y);
}

// The clipped source rectangle through one kernel chosen once, row by row.
template <typename TPixel, class TImage>
bool BltRows(const CBltInfo<TPixel>* info, TImage& dst, int dx, int dy, const TImage& src,
             int sx, int sy, int w, int h)
{
    if (!info) return false;
    TClipBltInfo clip;
    SetClipBltInfo(&clip, sx, sy, w, h, dx, dy);
    const TClipSize srcSize = src.ClipSize();
    const TClipSize dstSize = dst.ClipSize();
    if (!ClipBltInfo(&srcSize, &dstSize, &clip)) return false;
    const BltFunc<TPixel, TPixel> kernel = GetBltFunc(info, static_cast<const TPixel*>(nullptr));
    for (int i = 0; i < clip.height; ++i)
        Blt(info, kernel, KernelLine(src, clip.srcY + i), clip.srcX, KernelLine(dst, clip.dstY + i),
            clip.dstX, clip.width);
    return true;
}

// Doubles that reach an int conversion: not-a-number is refused by the callers,
// everything else saturates instead of overflowing.
int TruncToInt(double v)
{
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// The span [min(x0, x1), max(x0, x1)] clipped to a row of the given width.
bool ClipSpan(int x0, int x1, int width, int* first, int* count)
{
    const int lo = std::min(x0, x1), hi = std::max(x0, x1);
    if (hi < 0 || lo >= width) return false;
    *first = std::max(lo, 0);
    *count = std::min(hi, width - 1) - *first + 1;
    return true;
}

// Whether FillAA would touch anything of a row of the given width.
bool SpanMeetsRow(double x0, double x1, int width)
{
    if (!Finite(x0, x1)) return false;
    return !(std::max(x0, x1) < 0) && std::min(x0, x1) < width;
}

template <typename TPixel>
CBltInfo<TPixel> FillRecord(TBltType type, TPixel c, typename CBltInfo<TPixel>::TOpacity op)
{
    CBltInfo<TPixel> info;
    info.type = type;
    info.color = c;
    info.opacity = op;
    return info;
}

template <typename TPixel>
constexpr TBltType BlendedFillType()
{
    return std::is_same<TPixel, TBpp32>::value ? TBltType::NormalDA : TBltType::Normal;
}

} // namespace

// ---------------------------------------------------------------- shared by 8, 16, 32, 64

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Fill(const CBltInfo<TPixel>* info, int x, int y, int w, int h)
{
    if (!info) return false;
    TClipFillInfo fill{x, y, w, h};
    const TClipSize size = this->ClipSize();
    if (!ClipFillInfo(&size, &fill)) return false;
    for (int i = 0; i < fill.height; ++i) zelk::Fill(info, Row(fill.y + i), fill.x, fill.width);
    return true;
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Fill(const CBltInfo<TPixel>* info)
{
    return Fill(info, 0, 0, this->m_width, this->m_height);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Fill(int x, int y, int w, int h, TPixel c, OpacityType op)
{
    const CBltInfo<TPixel> info = FillRecord(BlendedFillType<TPixel>(), c, op);
    return Fill(&info, x, y, w, h);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Fill(TPixel c, OpacityType op)
{
    return Fill(0, 0, this->m_width, this->m_height, c, op);
}

template <typename TPixel, class TImage, bool V>
void CImagePlain<TPixel, TImage, V>::PixelSetAbove(int x, int y, TPixel c, OpacityType op)
{
    TPixel* p = Addr(x, y);
    if (!p) return;
    if constexpr (std::is_same<TPixel, TBpp32>::value) {
        const uint8_t a = uint8_t(D8(uint32_t(c.a) * op));
        if (p->a < a) {
            *p = c;
            p->a = a;
        }
    } else if constexpr (std::is_same<TPixel, TBpp64>::value) {
        const uint16_t a = uint16_t(D16(uint64_t(c.a) * op));
        if (p->a < a) {
            *p = c;
            p->a = a;
        } else {
            const uint16_t keep = p->a;
            PixelSet_Inline(p, c, a);
            p->a = keep;
        }
    } else if constexpr (std::is_same<TPixel, TBpp8>::value) {
        const uint8_t v = uint8_t(D8(uint32_t(c.v) * op));
        if (p->v < v) p->v = v;
    } else {
        const uint16_t v = uint16_t(D16(uint64_t(c.v) * op));
        if (p->v < v) p->v = v;
    }
}

template <typename TPixel, class TImage, bool V>
void CImagePlain<TPixel, TImage, V>::PixelSetMix(int x, int y, TPixel c, OpacityType op)
{
    if constexpr (std::is_same<TPixel, TBpp64>::value) {
        if (TPixel* p = Addr(x, y)) PixelSetMix_Inline(p, c, op);
    } else {
        (void)x, (void)y, (void)c, (void)op;
    }
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Blt(const CBltInfo<TPixel>* info, int dx, int dy,
                                         const TImage* src, int sx, int sy, int w, int h)
{
    if (!src) return false;
    return BltRows(info, Self(), dx, dy, *src, sx, sy, w, h);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Blt(const CBltInfo<TPixel>* info, int dx, int dy,
                                         const TImage* src)
{
    if (!src) return false;
    return Blt(info, dx, dy, src, 0, 0, src->Width(), src->Height());
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Blt(const CBltInfo<TPixel>* info, const TImage* src,
                                         const NRECT* r)
{
    if (!r) return false;
    return Blt(info, r->x, r->y, src, r->x, r->y, r->width, r->height);
}

template <typename TPixel, class TImage, bool V>
bool CImagePlain<TPixel, TImage, V>::Blt(int dx, int dy, const TImage* src, int sx, int sy, int w,
                                         int h)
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

template class CImagePlain<TBpp8, CImage8, false>;
template class CImagePlain<TBpp16, CImage16, false>;
template class CImagePlain<TBpp32, CImage32, true>;
template class CImagePlain<TBpp64, CImage64, true>;

// ---------------------------------------------------------------- CImage1

bool CImage1::Copy(const CImage1* src)
{
    if (!src) return false;
    if (src == this) return true;
    if (!Resize(src->m_width, src->m_height)) {
        Blt(0, 0, src);
        return false;
    }
    if (m_pixels && src->m_pixels) std::memcpy(m_pixels, src->m_pixels, ByteCount());
    return true;
}

bool CImage1::Fill(int x, int y, int w, int h, TBpp1 c)
{
    TClipFillInfo fill{x, y, w, h};
    const TClipSize size = ClipSize();
    if (!m_pixels || !ClipFillInfo(&size, &fill)) return false;
    for (int i = 0; i < fill.height; ++i)
        CBitOp::Fill(RowNC(fill.y + i), fill.x, fill.width, (c.v & 1) != 0, ROP_COPY);
    return true;
}

bool CImage1::Blt(const CBltInfo<TBpp1>* info, int dx, int dy, const CImage1* src, int sx, int sy,
                  int w, int h)
{
    if (!src) return false;
    return BltRows(info, *this, dx, dy, *src, sx, sy, w, h);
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
    int first, count;
    TBpp8* row = PixelAddress(0, y);
    if (!row || !ClipSpan(x0, x1, m_width, &first, &count)) return false;
    const CBltInfo<TBpp8> info = FillRecord(TBltType::Normal, c, op);
    zelk::Fill(&info, row, first, count);
    return true;
}

bool CImage8::DrawXLineAA(double x0, double x1, int y, TBpp8 c, uint8_t op)
{
    TBpp8* row = PixelAddress(0, y);
    if (!row || !SpanMeetsRow(x0, x1, m_width)) return false;
    const CBltInfo<TBpp8> info = FillRecord(TBltType::Copy, c, op);
    FillAA(&info, row, m_width, x0, x1);
    return true;
}

// ---------------------------------------------------------------- CImage32

void CImage32::Crop(const NRECT* r)
{
    if (!r || (r->width == m_width && r->height == m_height)) return;
    const NRECT whole(0, 0, m_width, m_height);
    const NRECT part = NRECT::And(r, &whole);
    // A crop that keeps nothing would leave an undefined 1 x 1 image.
    if (part.width <= 0 || part.height <= 0) return;
    CImage32 kept;
    if (!kept.Resize(part.width, part.height)) return;
    // Placed by the kept part's own origin, so a rectangle reaching left of or
    // above the image keeps exactly the overlap.
    kept.Blt(-part.x, -part.y, this);
    Copy(kept);
}

bool CImage32::DrawXLine(int x0, int x1, int y, TBpp32 c, uint8_t op)
{
    int first, count;
    TBpp32* row = PixelAddress(0, y);
    if (!row || !ClipSpan(x0, x1, m_width, &first, &count)) return false;
    const CBltInfo<TBpp32> info = FillRecord(TBltType::NormalDA, c, op);
    zelk::Fill(&info, row, first, count);
    return true;
}

bool CImage32::DrawXLineAA(double x0, double x1, int y, TBpp32 c, uint8_t op)
{
    TBpp32* row = PixelAddress(0, y);
    if (!row || !SpanMeetsRow(x0, x1, m_width)) return false;
    const CBltInfo<TBpp32> info = FillRecord(TBltType::NormalDA, c, op);
    FillAA(&info, row, m_width, x0, x1);
    return true;
}

bool CImage32::DrawYLine(int x, int y0, int y1, TBpp32 c, uint8_t op)
{
    int first, count;
    if (unsigned(x) >= unsigned(m_width) || !ClipSpan(y0, y1, m_height, &first, &count))
        return false;
    for (int y = first; y < first + count; ++y) {
        TBpp32* p = PixelAddress(x, y);
        if (!p) continue;
        if (p->a == 255) zelk::PixelSet(p, &c, op);
        else zelk::PixelSetDA(p, &c, op);
    }
    return true;
}

bool CImage32::DrawYLineAA(int x, double y0, double y1, TBpp32 c, uint8_t op)
{
    if (unsigned(x) >= unsigned(m_width) || !Finite(y0, y1)) return false;
    const double top = std::min(y0, y1), bottom = std::max(y0, y1);
    if (bottom < 0 || top >= m_height) return false;
    // A bottom below the image is never one of the rows drawn; saturate it there.
    const int topRow = int(top);
    const int bottomRow = bottom >= m_height ? m_height : int(bottom);
    const int first = std::max(0, topRow), last = std::min(bottomRow, m_height - 1);
    if (first == last) {
        // Coverage of at most one whole pixel, also for a span that reaches beyond it.
        const int cover = std::min(255, TruncToInt((bottom - top) * 255));
        PixelSetDA(x, first, c, uint8_t(op * cover / 255));
        return true;
    }
    // Above the image the fraction would be negative: the span starts at row 0 whole.
    const double start = std::max(top, 0.0);
    for (int y = first; y <= last; ++y) {
        int o = op;
        if (y == topRow) o = (255 - int((start - std::trunc(start)) * 255)) * op / 255;
        if (y == bottomRow) o = int((bottom - std::trunc(bottom)) * 255) * op / 255;
        PixelSetDA(x, y, c, uint8_t(o));
    }
    return true;
}

bool CImage32::FillCircle(double cx, double cy, double r, TBpp32 c, uint8_t op, bool aa)
{
    if (!Finite(cx, cy) || !std::isfinite(r)) return false;
    if (r <= 0 || cx + r < 0 || cy + r < 0 || cx - r > m_width || cy - r > m_height) return false;
    // Only the rows inside the image are visited, however large the circle.
    const int first = std::max(0, TruncToInt(cy - r));
    const int last = std::min(m_height - 1, TruncToInt(cy + r));
    for (int i = first; i <= last; ++i) {
        const double d = i - cy;
        const double s2 = r * r - d * d;
        if (!(s2 > 0)) continue;
        const double s = std::sqrt(s2);
        if (aa) DrawXLineAA(cx - s, cx + s, i, c, op);
        else DrawXLine(TruncToInt(cx - s), TruncToInt(cx + s), i, c, op);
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
    return Fill(r->x, r->y, r->width, r->height, c);
}

bool CImage32::Fill(TBpp32 c1, TBpp32 c2)
{
    const CBltInfo<TBpp32> base = FillRecord(TBltType::Copy, c1, uint8_t(255));
    CBltInfo<TBpp32> over = FillRecord(TBltType::Normal, c2, uint8_t(255));
    for (int y = 0; y < m_height; ++y) {
        TBpp32* row = PixelAddress(0, y);
        if (!row) continue;
        over.opacity = uint8_t(int64_t(y) * 255 / m_height);
        zelk::Fill(&base, row, 0, m_width);
        zelk::Fill(&over, row, 0, m_width);
    }
    return true;
}

bool CImage32::BltStr(const CBltInfo<TBpp32>* info, int dx, int dy, int dw, int dh,
                      const CImage32* src, int sx, int sy, int sw, int sh)
{
    if (!info || !src) return false;
    TClipBltStrInfo clip{double(sx), double(sy), double(sw), double(sh), double(dx),
                         double(dy), double(dw), double(dh), 0.0, 0.0};
    const TClipSize srcSize = src->ClipSize();
    const TClipSize dstSize = ClipSize();
    if (!ClipBltStrInfo(&srcSize, &dstSize, &clip)) return false;

    const int dstX = TruncToInt(clip.dstX);
    const int srcPos = TruncToInt(clip.srcX * 65536);
    const int srcWidth = TruncToInt(clip.srcWidth);
    const int step = TruncToInt(clip.scaleX * 65536);
    // The line kernel reads wherever its steps lead: keep both ends of every row
    // inside the two images, whatever rounding the clip left.
    int64_t count = std::min<int64_t>(TruncToInt(clip.dstWidth), int64_t(m_width) - dstX);
    if (step > 0) {
        const int64_t inside = ((int64_t(src->m_width) << 16) - 1 - srcPos) / step + 1;
        count = std::min(count, inside);
    } else if ((int64_t(srcPos) >> 16) >= src->m_width) {
        count = 0;
    }
    if (dstX < 0 || srcPos < 0 || count <= 0) return false;

    int64_t pos = int64_t(clip.srcY * 65536);
    const int64_t rowStep = int64_t(clip.scaleY * 65536);
    const int yEnd = TruncToInt(clip.dstY + clip.dstHeight);
    for (int y = TruncToInt(clip.dstY); y < yEnd; ++y, pos += rowStep) {
        const int64_t srcRow = pos / 65536;
        if (srcRow < 0 || srcRow >= src->m_height) continue;
        const TBpp32* s = src->PixelAddress(0, int(srcRow));
        TBpp32* d = PixelAddress(0, y);
        if (s && d) zelk::BltStr(info, s, d, dstX, int(count), srcPos, srcWidth, step);
    }
    return true;
}

bool CImage32::BltStr(const CBltInfo<TBpp32>* info, int dx, int dy, int dw, int dh,
                      const CImage32* src)
{
    if (!src) return false;
    return BltStr(info, dx, dy, dw, dh, src, 0, 0, src->m_width, src->m_height);
}

bool CImage32::BltStr(int dx, int dy, int dw, int dh, const CImage32* src)
{
    const CBltInfo<TBpp32> info;
    return BltStr(&info, dx, dy, dw, dh, src);
}

bool CImage32::BltStr(const CImage32* src)
{
    return BltStr(0, 0, m_width, m_height, src);
}

} // namespace zelk
