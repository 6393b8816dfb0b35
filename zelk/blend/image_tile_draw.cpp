// The tiled image's members that run the line kernels, as the imaging table's tile
// entries for the five tile classes. The image has tested its own tables already.
#include "zelk/blend/image_services.h"

#include "zelk/blend/blt1.h"
#include "zelk/blend/blt16.h"
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/fill_line.h"
#include "zelk/core/image_tile.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

template <class T>
using Tile = CImageTile<T>;

// A line buffer as the kernels take it.
template <class T>
typename Tile<T>::PixelType* Kernel(typename Tile<T>::LineType* line)
{
    // No pixels are copied: the kernel writes straight into the line buffer, which relies on
    // LineType and PixelType sharing one layout.
    return reinterpret_cast<typename Tile<T>::PixelType*>(line);
}

template <class T>
bool TileFill(Tile<T>& img, const CBltInfo<typename T::PixelType>* info, int x, int y, int w, int h)
{
    TClipFillInfo fill{x, y, w, h};
    const TClipSize size = img.ClipSize();
    if (!ClipFillInfo(&size, &fill)) return false;
    // Taken only after clipping has left something to draw; this one buffer then serves every row
    // in turn.
    auto* line = img.CacheMT(0, 0);
    if (!line) return false;
    for (int i = 0; i < fill.height; ++i) {
        const int row = fill.y + i;
        // Push, kernel and pop must name the same span. The buffer is indexed by image x, so the
        // kernel starts at fill.x and not at 0.
        img.CachePush(line, fill.x, row, fill.width);
        zelk::Fill(info, Kernel<T>(line), fill.x, fill.width);
        img.CachePop(line, fill.x, row, fill.width);
    }
    return true;
}

template <class T>
bool TileBlt(Tile<T>& dst, const CBltInfo<typename T::PixelType>* info, int dx, int dy, Tile<T>& src, int sx,
             int sy, int w, int h)
{
    using PixelType = typename T::PixelType;
    TClipBltInfo clip;
    SetClipBltInfo(&clip, sx, sy, w, h, dx, dy);
    const TClipSize srcSize = src.ClipSize();
    const TClipSize dstSize = dst.ClipSize();
    // Clipping adjusts both rectangles together in clip, so one width and height serve source and
    // destination in the loop below.
    if (!ClipBltInfo(&srcSize, &dstSize, &clip)) return false;
    auto* srcLine = src.CacheMT(0, 0);
    auto* dstLine = dst.CacheMT(0, 0);
    if (!srcLine || !dstLine) return false;
    // Chosen once for the whole blit, as it depends on info and the pixel types but not on the
    // row.
    const BltFunc<PixelType, PixelType> kernel =
        GetBltFunc(info, static_cast<const PixelType*>(nullptr));
    // A type without a kernel of its own may fall back to Copy, which writes the
    // empty source too: such rows must not be skipped.
    CBltInfo<PixelType> copy;
    copy.type = TBltType::Copy;
    // SkipableOp judges the type asked for, the comparison judges the kernel that will really run;
    // a row may be skipped only if both agree.
    const bool skipEmpty = SkipableOp(info->type) &&
                           kernel != GetBltFunc(&copy, static_cast<const PixelType*>(nullptr));
    for (int i = 0; i < clip.height; ++i) {
        const int srcY = clip.srcY + i, dstY = clip.dstY + i;
        // Skipping here, ahead of the pushes, spares an empty source row both loads and the write
        // back, and leaves the destination row as it was.
        if (skipEmpty && !src.IsLineColored(clip.srcX, srcY, clip.width)) continue;
        src.CachePush(srcLine, clip.srcX, srcY, clip.width);
        dst.CachePush(dstLine, clip.dstX, dstY, clip.width);
        zelk::Blt(info, kernel, static_cast<const PixelType*>(Kernel<T>(srcLine)), clip.srcX,
                  Kernel<T>(dstLine), clip.dstX, clip.width);
        // Only the destination is popped; the source buffer is just read, so it has nothing to
        // write back.
        dst.CachePop(dstLine, clip.dstX, dstY, clip.width);
    }
    return true;
}

// The ends are inclusive and may come in either order. With width 10, x0 = 12 and x1 = -3 give lo
// = -3 and hi = 12, hence first = 0 and count = 9 - 0 + 1 = 10. Only x is clipped here; y goes to
// the cache calls as given.
template <class T>
bool TileSpan(Tile<T>& img, int x0, int x1, int y, typename T::PixelType c, typename Tile<T>::OpacityType op,
              TBltType type)
{
    const int width = img.Width();
    const int lo = std::min(x0, x1), hi = std::max(x0, x1);
    // Once spans wholly left or right of the row are refused, count below is at least 1.
    if (hi < 0 || lo >= width) return false;
    const int first = std::max(lo, 0);
    const int count = std::min(hi, width - 1) - first + 1;
    auto* line = img.CacheMT(0, 0);
    if (!line) return false;
    const auto info = FillRecord(type, c, op);
    img.CachePush(line, first, y, count);
    zelk::Fill(&info, Kernel<T>(line), first, count);
    img.CachePop(line, first, y, count);
    return true;
}

template <class T>
bool TileSpanAA(Tile<T>& img, double x0, double x1, int y, typename T::PixelType c,
                typename Tile<T>::OpacityType op)
{
    const int width = img.Width();
    // Must come before the int conversions below, which are undefined for infinities and
    // not-a-number.
    if (!std::isfinite(x0) || !std::isfinite(x1)) return false;
    const double lo = std::min(x0, x1), hi = std::max(x0, x1);
    if (hi < 0 || lo >= width) return false;
    auto* line = img.CacheMT(0, 0);
    if (!line) return false;
    // The pushed span, clipped so that the conversions stay inside the row.
    const int first = int(std::max(lo, -1.0));
    const int last = int(std::min(hi, double(width)));
    // The last column counts even if only partly covered: 2.3 to 5.7 in a wide enough row gives
    // first 2, last 5 and count 4.
    const int count = last - first + 1;
    const auto info = FillRecord(TBltType::Copy, c, op);
    img.CachePush(line, first, y, count);
    // FillAA gets the unrounded ends, because their fractions set the coverage of the edge pixels;
    // first and count serve only the push and pop.
    FillAA(&info, Kernel<T>(line), width, x0, x1);
    img.CachePop(line, first, y, count);
    return true;
}

// The image is already sized to the plain one.
template <class T>
bool TileCopyPlain(Tile<T>& img, const T& plain)
{
    using PixelType = typename T::PixelType;
    auto* line = img.CacheMT(0, 0);
    if (!line) return false;
    CBltInfo<PixelType> info;
    // Onto the cleared, all-zero row Or is an exact copy.
    info.type = TBltType::Or;
    const BltFunc<PixelType, PixelType> kernel =
        GetBltFunc(&info, static_cast<const PixelType*>(nullptr));
    const int width = img.Width();
    // Nothing is clipped here: the loop runs over the tiled image's own size, so the plain image
    // must have at least as many rows and columns.
    for (int y = 0; y < img.Height(); ++y) {
        img.CachePush(line, 0, y, width);
        zelk::Blt(&info, kernel, detail::NTileTraits<T>::KernelRow(plain, y), 0, Kernel<T>(line), 0, width);
        img.CachePop(line, 0, y, width);
    }
    return true;
}

// Taking the addresses instantiates the five drivers for T, so each tile class gets its own set
// behind the same entry names.
template <class T>
NTileImaging<T> TileEntries()
{
    NTileImaging<T> entries;
    entries.fill = &TileFill<T>;
    entries.blt = &TileBlt<T>;
    entries.span = &TileSpan<T>;
    entries.spanAA = &TileSpanAA<T>;
    entries.copyPlain = &TileCopyPlain<T>;
    return entries;
}

} // namespace

void AddTileImaging(NImagingService* service)
{
    service->tile1 = TileEntries<CImage1>();
    service->tile8 = TileEntries<CImage8>();
    service->tile16 = TileEntries<CImage16>();
    service->tile32 = TileEntries<CImage32>();
    service->tile64 = TileEntries<CImage64>();
}

} // namespace zelk
