// What the line and polygon rasterisers need of a destination image: single-pixel
// writes of three kinds and horizontal runs, for the plain images and the tiled
// image of every pixel type, behind one interface so that each rasteriser is
// written once as a template over the destination.
//
// Data contract: the colour is the destination's pixel type; the opacity is 8-bit
// (255 = full) for 1-, 8- and 32-bit pixels and 16-bit (65535 = full) for 16- and
// 64-bit pixels. Writes outside the image are dropped (x and y compared unsigned,
// so a margin row of -1 costs nothing), and so are writes that cannot show: those
// of opacity 0 (which would only rewrite the colour under a zero alpha) and, on
// 1 bit, those below one half.
//
// Tiled destinations: a write into an absent tile creates the tile only when the
// write can change it. Destination-alpha writes need a colour other than the
// tile's flat colour; keep-the-larger writes a colour not below it (compared as
// the raw pixel word); mix writes always create it.
//
// Write kinds a pixel type lacks: the mix blend exists for 64-bit pixels only, so
// on the other types a mix write blends by destination alpha instead. On 1 bit,
// keep-the-larger sets the bit where the coverage reaches one half and the colour
// is 1.
#pragma once

#include "zelk/blend/fill_line.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace zelk {

enum class TRasterWrite { DestAlpha, Above, Mix };

namespace detail {

template <class I, class = void>
struct NHasDrawXLine : std::false_type {};
template <class I>
struct NHasDrawXLine<I, std::void_t<decltype(std::declval<I&>().DrawXLine(
                            0, 0, 0, std::declval<typename I::PixelType>(),
                            std::declval<typename I::OpacityType>()))>> : std::true_type {};

inline uint64_t RawPixel(TBpp1 c) { return c.v; }
inline uint64_t RawPixel(TBpp8 c) { return c.v; }
inline uint64_t RawPixel(TBpp16 c) { return c.v; }
inline uint64_t RawPixel(TBpp32 c) { return c.argb; }
inline uint64_t RawPixel(TBpp64 c) { return c.argb; }

// A plain row as the line kernels take it.
inline TBpp1* KernelRow(CImage1& img, int y) { return img.LineY(y); }
template <class I>
auto* KernelRow(I& img, int y)
{
    return img.PixelAddress(0, y);
}

} // namespace detail

// Plain images (CImage1, CImage8, CImage16, CImage32 with the view image, CImage64).
template <class Image>
struct NRasterTarget {
    using Pixel = typename Image::PixelType;
    using Opacity = typename CBltInfo<Pixel>::TOpacity;
    static constexpr unsigned FULL = TBltOpacity<Pixel>::FULL;

    static int Width(const Image& img) { return img.Width(); }
    static int Height(const Image& img) { return img.Height(); }

    static bool Shows(Opacity op)
    {
        if constexpr (std::is_same<Pixel, TBpp1>::value) return op >= 128;
        else return op != 0;
    }

    template <TRasterWrite W>
    static void Write(Image& img, int x, int y, Pixel c, Opacity op)
    {
        if (!Shows(op)) return;
        if constexpr (W == TRasterWrite::Mix && std::is_same<Pixel, TBpp64>::value) {
            img.PixelSetMix(x, y, c, op);
        } else if constexpr (W == TRasterWrite::Above && std::is_same<Pixel, TBpp1>::value) {
            img.PixelSetAbove(x, y, c);
        } else if constexpr (W == TRasterWrite::Above) {
            img.PixelSetAbove(x, y, c, op);
        } else {
            img.PixelSetDA(x, y, c, op);
        }
    }

    // Whole pixels min(x0, x1) .. max(x0, x1) of row y by the destination-alpha
    // fill; false when nothing of the row is drawn.
    static bool Run(Image& img, int x0, int x1, int y, Pixel c, Opacity op)
    {
        if constexpr (detail::NHasDrawXLine<Image>::value) {
            return img.DrawXLine(x0, x1, y, c, op);
        } else {
            Pixel* row = detail::KernelRow(img, y);
            const int lo = std::min(x0, x1), hi = std::max(x0, x1);
            if (!row || hi < 0 || lo >= img.Width()) return false;
            const int first = std::max(lo, 0);
            CBltInfo<Pixel> info;
            info.type = TBltType::NormalDA;
            info.color = c;
            info.opacity = op;
            zelk::Fill(&info, row, first, std::min(hi, img.Width() - 1) - first + 1);
            return true;
        }
    }

    // The run between x0 and x1 with partly covered end pixels.
    static bool RunAA(Image& img, double x0, double x1, int y, Pixel c, Opacity op)
    {
        if constexpr (detail::NHasDrawXLine<Image>::value) {
            return img.DrawXLineAA(x0, x1, y, c, op);
        } else {
            Pixel* row = detail::KernelRow(img, y);
            if (!row) return false;
            CBltInfo<Pixel> info;
            info.type = TBltType::NormalDA;
            info.color = c;
            info.opacity = op;
            FillAA(&info, row, img.Width(), x0, x1);
            return true;
        }
    }
};

template <class T>
struct NRasterTarget<CImageTile<T>> {
    using Image = CImageTile<T>;
    using Pixel = typename Image::PixelType;
    using Opacity = typename CBltInfo<Pixel>::TOpacity;
    static constexpr unsigned FULL = TBltOpacity<Pixel>::FULL;

    static int Width(const Image& img) { return img.Width(); }
    static int Height(const Image& img) { return img.Height(); }

    template <TRasterWrite W>
    static void Write(Image& img, int x, int y, Pixel c, Opacity op)
    {
        if (unsigned(x) >= unsigned(img.Width()) || unsigned(y) >= unsigned(img.Height())) return;
        if (!NRasterTarget<T>::Shows(op)) return;
        const int col = x >> Image::TILE_SHIFT, row = y >> Image::TILE_SHIFT;
        T* tile = img.Tile(col, row);
        if (!tile) {
            const Pixel flat = img.TileColor(col, row);
            if constexpr (W == TRasterWrite::Above) {
                if (detail::RawPixel(c) < detail::RawPixel(flat)) return;
            } else if constexpr (W == TRasterWrite::DestAlpha ||
                                 !std::is_same<Pixel, TBpp64>::value) {
                if (c == flat) return;
            }
            tile = img.TileAlloc(col, row);
            if (!tile) return;
        }
        NRasterTarget<T>::template Write<W>(*tile, x & Image::TILE_MASK, y & Image::TILE_MASK, c,
                                            op);
    }

    static bool Run(Image& img, int x0, int x1, int y, Pixel c, Opacity op)
    {
        return img.DrawXLine(x0, x1, y, c, op);
    }
    static bool RunAA(Image& img, double x0, double x1, int y, Pixel c, Opacity op)
    {
        return img.DrawXLineAA(x0, x1, y, c, op);
    }
};

} // namespace zelk
