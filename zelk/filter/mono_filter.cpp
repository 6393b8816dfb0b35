/*
 * Replaces colours by a grey in place, through two walks that share MonoPixel: MonoPlain goes over
 * the rows of one image, MonoTiled over the tiles of a layer, handing each to MonoPlain when there
 * is no mask. The public functions only pick the image type and, through the LUMA flag, the grey
 * formula at compile time.
 */
#include "zelk/filter/mono_filter.h"

#include "zelk/core/libzelk_sys.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/mask_row.h"
#include "zelk/filter/tile_walk.h"

#include <algorithm>
#include <type_traits>

namespace zelk {

namespace {

template <class P, bool LUMA>
inline unsigned Grey(const P& c)
{
    return LUMA ? ARGB2Y(c) : ARGB2Y2(c);
}

template <class P, bool LUMA>
inline void MonoPixel(P& c, int m)
{
    using C = decltype(c.a);
    // Taken before any channel is overwritten, since all three go into it.
    const unsigned g = Grey<P, LUMA>(c);
    if (m == 255) {
        c.r = c.g = c.b = C(g);
        return;
    }
    P grey = c;
    grey.r = grey.g = grey.b = C(g);
    // grey carries c's alpha, which the mix keeps. At m = 128 a grey of 100 over a channel of 200
    // gives (100 * 128 + 200 * 127) / 255 = 149.
    MixColourExact(grey, c, uint32_t(m));
    c = grey;
}

template <bool LUMA, class T>
void MonoPlain(T* image, const CImage8* mask)
{
    if (!image) return;
    for (int y = 0; y < image->Height(); ++y) {
        auto* row = image->PixelAddress(0, y);
        const TBpp8* m = mask && y < mask->Height() ? mask->PixelAddress(0, y) : nullptr;
        // With a mask given, a null m means a row below the mask, which is left alone; without one
        // it means full weight.
        if (mask && !m) continue;
        const int w = mask ? std::min(image->Width(), mask->Width()) : image->Width();
        for (int x = 0; x < w; ++x) {
            const int v = m ? m[x].v : 255;
            if (v == 0 || row[x].a == 0) continue;
            MonoPixel<std::remove_reference_t<decltype(row[x])>, LUMA>(row[x], v);
        }
    }
}

template <bool LUMA, class T>
void MonoTiled(CFilterInfo* info, CImageTile<T>* layer)
{
    if (!info || !layer) return;
    VisitColouredTiles(*layer, &info->rect, [&](int col, int row, int k, int total) {
        T* tile = layer->TileNeeded(col, row);
        if (!tile) return;
        CallbackPercent(info->callback, 100 * k / total);
        if (!info->mask) {
            MonoPlain<LUMA>(tile, nullptr);
            return;
        }
        const int x0 = col * IMAGE_TILE_SIZE, y0 = row * IMAGE_TILE_SIZE;
        // The last column and row of tiles may reach past the layer, so only the part inside is
        // converted.
        const int w = std::min(IMAGE_TILE_SIZE, layer->Width() - x0);
        const int h = std::min(IMAGE_TILE_SIZE, layer->Height() - y0);
        int m[IMAGE_TILE_SIZE];
        for (int y = 0; y < h; ++y) {
            // The mask row is asked for in layer coordinates, while p is indexed within the tile.
            ReadMaskRow(*info, x0, y0 + y, w, m);
            auto* p = tile->PixelAddress(0, y);
            for (int x = 0; x < w; ++x)
                if (m[x] > 0 && p[x].a != 0)
                    MonoPixel<std::remove_reference_t<decltype(p[x])>, LUMA>(p[x], m[x]);
        }
    });
}

} // namespace

void FilterMonoY(CImage32* image) { MonoPlain<true>(image, nullptr); }
void FilterMonoY(CImage64* image) { MonoPlain<true>(image, nullptr); }
void FilterMonoRGB(CImage32* image) { MonoPlain<false>(image, nullptr); }
void FilterMonoRGB(CImage64* image) { MonoPlain<false>(image, nullptr); }
void FilterMonoY(CImage32* image, const CImage8* mask) { MonoPlain<true>(image, mask); }
void FilterMonoY(CImage64* image, const CImage8* mask) { MonoPlain<true>(image, mask); }
void FilterMonoRGB(CImage32* image, const CImage8* mask) { MonoPlain<false>(image, mask); }
void FilterMonoRGB(CImage64* image, const CImage8* mask) { MonoPlain<false>(image, mask); }

void FilterMonoY(CFilterInfo* info, CImageTile<CImage32>* layer) { MonoTiled<true>(info, layer); }
void FilterMonoY(CFilterInfo* info, CImageTile<CImage64>* layer) { MonoTiled<true>(info, layer); }
void FilterMonoRGB(CFilterInfo* info, CImageTile<CImage32>* layer) { MonoTiled<false>(info, layer); }
void FilterMonoRGB(CFilterInfo* info, CImageTile<CImage64>* layer) { MonoTiled<false>(info, layer); }

} // namespace zelk
