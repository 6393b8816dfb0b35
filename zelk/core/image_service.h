// The image classes' operations that run the line kernels of zelk/blend: the blits,
// the record and blended fills, the spans and the per-pixel filters of the plain and
// the tiled images. The classes declare them and check their arguments here; the
// blend floor, which holds the kernels, installs the table that does the work
// (zelk::InstallImagingServices, called by every composition root).
//
// An entry is one whole operation, reached once per call, never per row or pixel.
// The table is read lock-free: blits run per tile on the runner's workers at once.
// A table never installed is reported like every other service (CServiceMark) and
// its operations refuse (answer false, change nothing).
#pragma once

#include "zelk/core/blt_info.h"
#include "zelk/core/image.h"
#include "zelk/core/image_base.h"
#include "zelk/core/tile_size.h"

#include <atomic>
#include <utility>

namespace zelk {

template <class T, int N>
class CImageTile;

// The plain image class I: a record fill of a rectangle and a rectangle blit, each
// with the member's own arguments (the source's null test already done).
template <class I>
struct NPlainImaging {
    using Pixel = typename I::PixelType;
    bool (*fill)(I& img, const CBltInfo<Pixel>* info, int x, int y, int w, int h) = nullptr;
    bool (*blt)(I& dst, const CBltInfo<Pixel>* info, int dx, int dy, const I& src, int sx, int sy, int w,
                int h) = nullptr;
};

// The tiled image of tile class T: its kernel members after their tests of the image's
// own tables.
template <class T>
struct NTileImaging {
    using Tile = CImageTile<T, IMAGE_TILE_SIZE>;
    using Pixel = typename T::PixelType;
    using Opacity = typename CBltInfo<Pixel>::TOpacity;
    bool (*fill)(Tile& img, const CBltInfo<Pixel>* info, int x, int y, int w, int h) = nullptr;
    bool (*blt)(Tile& dst, const CBltInfo<Pixel>* info, int dx, int dy, Tile& src, int sx, int sy, int w,
                int h) = nullptr;
    bool (*span)(Tile& img, int x0, int x1, int y, Pixel c, Opacity op, TBltType type) = nullptr;
    bool (*spanAA)(Tile& img, double x0, double x1, int y, Pixel c, Opacity op) = nullptr;
    bool (*copyPlain)(Tile& img, const T& plain) = nullptr;
};

// The spans of the 8- and 32-bit plain images.
template <class I>
struct NSpanImaging {
    using Pixel = typename I::PixelType;
    bool (*line)(I& img, int x0, int x1, int y, Pixel c, uint8_t op) = nullptr;
    bool (*lineAA)(I& img, double x0, double x1, int y, Pixel c, uint8_t op) = nullptr;
};

struct NImagingService {
    NPlainImaging<CImage1> plain1;
    NPlainImaging<CImage8> plain8;
    NPlainImaging<CImage16> plain16;
    NPlainImaging<CImage32> plain32;
    NPlainImaging<CImage64> plain64;
    NTileImaging<CImage1> tile1;
    NTileImaging<CImage8> tile8;
    NTileImaging<CImage16> tile16;
    NTileImaging<CImage32> tile32;
    NTileImaging<CImage64> tile64;
    NSpanImaging<CImage8> span8;
    NSpanImaging<CImage32> span32;
    bool (*filter32)(CImage32& img, int x, int y, int w, int h, TFilterType type, TBpp32 c) = nullptr;

    const NPlainImaging<CImage1>& Plain(const CImage1*) const { return plain1; }
    const NPlainImaging<CImage8>& Plain(const CImage8*) const { return plain8; }
    const NPlainImaging<CImage16>& Plain(const CImage16*) const { return plain16; }
    const NPlainImaging<CImage32>& Plain(const CImage32*) const { return plain32; }
    const NPlainImaging<CImage64>& Plain(const CImage64*) const { return plain64; }
    const NTileImaging<CImage1>& Tile(const CImage1*) const { return tile1; }
    const NTileImaging<CImage8>& Tile(const CImage8*) const { return tile8; }
    const NTileImaging<CImage16>& Tile(const CImage16*) const { return tile16; }
    const NTileImaging<CImage32>& Tile(const CImage32*) const { return tile32; }
    const NTileImaging<CImage64>& Tile(const CImage64*) const { return tile64; }
};

// An entry run with a member's arguments; false for an entry the table lacks.
template <class F, class... A>
bool RunImaging(F entry, A&&... args)
{
    return entry && entry(std::forward<A>(args)...);
}

// The record of a one-colour fill.
template <typename TPixel>
CBltInfo<TPixel> FillRecord(TBltType type, TPixel c, typename CBltInfo<TPixel>::TOpacity op)
{
    CBltInfo<TPixel> info;
    info.type = type;
    info.color = c;
    info.opacity = op;
    return info;
}

namespace detail {
extern std::atomic<const NImagingService*> g_imagingService;
// Reports the missing table and answers the empty one.
const NImagingService& MissingImagingService();
} // namespace detail

// The installed table; an empty one (every entry null) when none was installed, after
// reporting that.
inline const NImagingService& ImagingService()
{
    if (const NImagingService* service = detail::g_imagingService.load(std::memory_order_acquire))
        return *service;
    return detail::MissingImagingService();
}
// The table stays in use for the rest of the process: it must live as long.
void SetImagingService(const NImagingService* service);

template <class I>
const NPlainImaging<I>& PlainImaging()
{
    return ImagingService().Plain(static_cast<const I*>(nullptr));
}
template <class T>
const NTileImaging<T>& TileImaging()
{
    return ImagingService().Tile(static_cast<const T*>(nullptr));
}

} // namespace zelk
