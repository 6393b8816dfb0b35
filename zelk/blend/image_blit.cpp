// The plain-image operations that run the line kernels: the imaging table's
// rectangle fills, blits and spans, and the 32-bit image's column lines, gradient
// fill and stretched blits. Every row is reached through the class's PixelAddress
// (virtual for 32 and 64 bits, so images with rows of their own work too) and handed
// to the kernels in place.
#include "zelk/blend/image_blit.h"

#include "zelk/blend/blt1.h"
#include "zelk/blend/blt16.h"
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/fill_line.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/image_services.h"
#include "zelk/core/clip.h"

#include <algorithm>
#include <climits>
#include <cmath>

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

// The record's fill kernel on every row of the clipped rectangle.
template <class TImage>
bool FillRows(TImage& img, const CBltInfo<typename TImage::PixelType>* info, int x, int y, int w, int h)
{
    TClipFillInfo fill{x, y, w, h};
    const TClipSize size = img.ClipSize();
    if (!ClipFillInfo(&size, &fill)) return false;
    for (int i = 0; i < fill.height; ++i) zelk::Fill(info, KernelLine(img, fill.y + i), fill.x, fill.width);
    return true;
}

// The clipped source rectangle through one kernel chosen once, row by row.
template <class TImage>
bool BltRows(TImage& dst, const CBltInfo<typename TImage::PixelType>* info, int dx, int dy, const TImage& src,
             int sx, int sy, int w, int h)
{
    using TPixel = typename TImage::PixelType;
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

// The Normal (8 bits) resp. NormalDA (32 bits) fill of a clipped row span.
template <class TImage>
bool DrawXLineOf(TImage& img, int x0, int x1, int y, typename TImage::PixelType c, uint8_t op)
{
    constexpr TBltType type = std::is_same<TImage, CImage32>::value ? TBltType::NormalDA : TBltType::Normal;
    int first, count;
    auto* row = img.PixelAddress(0, y);
    if (!row || !ClipSpan(x0, x1, img.Width(), &first, &count)) return false;
    const auto info = FillRecord(type, c, op);
    zelk::Fill(&info, row, first, count);
    return true;
}

// The anti-aliased span: Copy for 8 bits, NormalDA for 32 bits.
template <class TImage>
bool DrawXLineAAOf(TImage& img, double x0, double x1, int y, typename TImage::PixelType c, uint8_t op)
{
    constexpr TBltType type = std::is_same<TImage, CImage32>::value ? TBltType::NormalDA : TBltType::Copy;
    auto* row = img.PixelAddress(0, y);
    if (!row || !SpanMeetsRow(x0, x1, img.Width())) return false;
    const auto info = FillRecord(type, c, op);
    FillAA(&info, row, img.Width(), x0, x1);
    return true;
}

template <class TImage>
NPlainImaging<TImage> PlainEntries()
{
    NPlainImaging<TImage> entries;
    entries.fill = &FillRows<TImage>;
    entries.blt = &BltRows<TImage>;
    return entries;
}

} // namespace

void AddPlainImaging(NImagingService* service)
{
    service->plain1.blt = &BltRows<CImage1>;
    service->plain8 = PlainEntries<CImage8>();
    service->plain16 = PlainEntries<CImage16>();
    service->plain32 = PlainEntries<CImage32>();
    service->plain64 = PlainEntries<CImage64>();
    service->span8.line = &DrawXLineOf<CImage8>;
    service->span8.lineAA = &DrawXLineAAOf<CImage8>;
    service->span32.line = &DrawXLineOf<CImage32>;
    service->span32.lineAA = &DrawXLineAAOf<CImage32>;
}

bool DrawYLine(CImage32& img, int x, int y0, int y1, TBpp32 c, uint8_t op)
{
    int first, count;
    if (unsigned(x) >= unsigned(img.Width()) || !ClipSpan(y0, y1, img.Height(), &first, &count)) return false;
    for (int y = first; y < first + count; ++y) {
        TBpp32* p = img.PixelAddress(x, y);
        if (!p) continue;
        if (p->a == 255) zelk::PixelSet(p, &c, op);
        else zelk::PixelSetDA(p, &c, op);
    }
    return true;
}

bool DrawYLineAA(CImage32& img, int x, double y0, double y1, TBpp32 c, uint8_t op)
{
    const int height = img.Height();
    if (unsigned(x) >= unsigned(img.Width()) || !Finite(y0, y1)) return false;
    const double top = std::min(y0, y1), bottom = std::max(y0, y1);
    if (bottom < 0 || top >= height) return false;
    // A bottom below the image is never one of the rows drawn; saturate it there.
    const int topRow = int(top);
    const int bottomRow = bottom >= height ? height : int(bottom);
    const int first = std::max(0, topRow), last = std::min(bottomRow, height - 1);
    if (first == last) {
        // Coverage of at most one whole pixel, also for a span that reaches beyond it.
        const int cover = std::min(255, TruncToInt((bottom - top) * 255));
        img.PixelSetDA(x, first, c, uint8_t(op * cover / 255));
        return true;
    }
    // Above the image the fraction would be negative: the span starts at row 0 whole.
    const double start = std::max(top, 0.0);
    for (int y = first; y <= last; ++y) {
        int o = op;
        if (y == topRow) o = (255 - int((start - std::trunc(start)) * 255)) * op / 255;
        if (y == bottomRow) o = int((bottom - std::trunc(bottom)) * 255) * op / 255;
        img.PixelSetDA(x, y, c, uint8_t(o));
    }
    return true;
}

bool FillGradient(CImage32& img, TBpp32 c1, TBpp32 c2)
{
    const CBltInfo<TBpp32> base = FillRecord(TBltType::Copy, c1, uint8_t(255));
    CBltInfo<TBpp32> over = FillRecord(TBltType::Normal, c2, uint8_t(255));
    const int width = img.Width(), height = img.Height();
    for (int y = 0; y < height; ++y) {
        TBpp32* row = img.PixelAddress(0, y);
        if (!row) continue;
        over.opacity = uint8_t(int64_t(y) * 255 / height);
        zelk::Fill(&base, row, 0, width);
        zelk::Fill(&over, row, 0, width);
    }
    return true;
}

bool BltImageStr(CImage32& dst, const CBltInfo<TBpp32>* info, int dx, int dy, int dw, int dh,
                 const CImage32* src, int sx, int sy, int sw, int sh)
{
    if (!info || !src) return false;
    TClipBltStrInfo clip{double(sx), double(sy), double(sw), double(sh), double(dx),
                         double(dy), double(dw), double(dh), 0.0, 0.0};
    const TClipSize srcSize = src->ClipSize();
    const TClipSize dstSize = dst.ClipSize();
    if (!ClipBltStrInfo(&srcSize, &dstSize, &clip)) return false;

    const int dstX = TruncToInt(clip.dstX);
    const int srcPos = TruncToInt(clip.srcX * 65536);
    const int srcWidth = TruncToInt(clip.srcWidth);
    const int step = TruncToInt(clip.scaleX * 65536);
    // The line kernel reads wherever its steps lead: keep both ends of every row
    // inside the two images, whatever rounding the clip left.
    int64_t count = std::min<int64_t>(TruncToInt(clip.dstWidth), int64_t(dst.Width()) - dstX);
    if (step > 0) {
        const int64_t inside = ((int64_t(src->Width()) << 16) - 1 - srcPos) / step + 1;
        count = std::min(count, inside);
    } else if ((int64_t(srcPos) >> 16) >= src->Width()) {
        count = 0;
    }
    if (dstX < 0 || srcPos < 0 || count <= 0) return false;

    int64_t pos = int64_t(clip.srcY * 65536);
    const int64_t rowStep = int64_t(clip.scaleY * 65536);
    const int yEnd = TruncToInt(clip.dstY + clip.dstHeight);
    // A copy's row that reads the same source row as the row above it is that row
    // again (a zoomed image repeats each source row): copied whole, not looked up
    // pixel by pixel. Not within one image, where the row above may be the source.
    const bool repeatRows = info->type == TBltType::Copy && src != &dst;
    const TBpp32* above = nullptr;
    int64_t aboveRow = -1;
    for (int y = TruncToInt(clip.dstY); y < yEnd; ++y, pos += rowStep) {
        const int64_t srcRow = pos / 65536;
        if (srcRow < 0 || srcRow >= src->Height()) continue;
        const TBpp32* s = src->PixelAddress(0, int(srcRow));
        TBpp32* d = dst.PixelAddress(0, y);
        if (!s || !d) continue;
        if (repeatRows && above && srcRow == aboveRow)
            std::copy_n(above + dstX, count, d + dstX);
        else
            zelk::BltStr(info, s, d, dstX, int(count), srcPos, srcWidth, step);
        above = d;
        aboveRow = srcRow;
    }
    return true;
}

bool BltImageStr(CImage32& dst, const CBltInfo<TBpp32>* info, int dx, int dy, int dw, int dh,
                 const CImage32* src)
{
    if (!src) return false;
    return BltImageStr(dst, info, dx, dy, dw, dh, src, 0, 0, src->Width(), src->Height());
}

bool BltImageStr(CImage32& dst, int dx, int dy, int dw, int dh, const CImage32* src)
{
    const CBltInfo<TBpp32> info;
    return BltImageStr(dst, &info, dx, dy, dw, dh, src);
}

bool BltImageStr(CImage32& dst, const CImage32* src)
{
    return BltImageStr(dst, 0, 0, dst.Width(), dst.Height(), src);
}

} // namespace zelk
