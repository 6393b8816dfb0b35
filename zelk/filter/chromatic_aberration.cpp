/*
 * Replaces the red and blue of a layer's visible pixels with those of shifted positions in a
 * separate source. Aberrate checks the arguments, then hands RunStagedTiles a builder that makes
 * one Param per tile; Func turns each Param into a finished tile. Func reads the source and the
 * info and writes to its own tile, keeping its row buffers on the stack, so calls for different
 * tiles share no writable state.
 */
#include "zelk/filter/chromatic_aberration.h"

#include "zelk/filter/filter_info.h"
#include "zelk/filter/tile_walk.h"

#include <algorithm>

namespace zelk {

namespace {

template <class T>
class CFilterChromaticAberrationThread {
public:
    using P = typename CImageTile<T>::PixelType;
    struct Param {
        T* tile = nullptr;
        const CImageTile<T>* source = nullptr;
        int x = 0, y = 0;
        int dx = 0, dy = 0;
        const CFilterInfo* info = nullptr;
    };

    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        const CImageTile<T>& src = *p.source;
        // Tiles on the right and bottom edges are cut to what remains of the source, which keeps
        // every span within the row buffers.
        const int w = std::min(IMAGE_TILE_SIZE, src.Width() - p.x);
        const int h = std::min(IMAGE_TILE_SIZE, src.Height() - p.y);
        const auto same = [](P c) { return c; };
        P zero;
        zero.argb = 0;
        P own[IMAGE_TILE_SIZE], red[IMAGE_TILE_SIZE], blue[IMAGE_TILE_SIZE];
        int m[IMAGE_TILE_SIZE];
        for (int y = 0; y < h; ++y) {
            const int sy = p.y + y;
            ReadSpan(src, p.x, sy, w, own, zero, same);
            // The sums are widened to 64 bits because position plus shift may exceed an int. With
            // dx = 3, the pixel at x = 100 takes red from 103 and blue from 97, both from row sy +
            // dy.
            ReadSpan(src, int64_t(p.x) + p.dx, int64_t(sy) + p.dy, w, red, zero, same);
            ReadSpan(src, int64_t(p.x) - p.dx, int64_t(sy) + p.dy, w, blue, zero, same);
            if (p.info->mask) ReadMaskRow(*p.info, p.x, sy, w, m);
            P* out = p.tile->PixelAddress(0, y);
            for (int x = 0; x < w; ++x) {
                const P o = own[x];
                // Skipped pixels are never written, so the tile has to hold their values already.
                // Only the pixel's own alpha is tested, not that of the shifted positions.
                if (o.a == 0) continue;
                const int v = p.info->mask ? m[x] : 255;
                if (v <= 0) continue;
                P c = o;
                c.r = Mix(red[x].r, o.r, unsigned(v));
                c.b = Mix(blue[x].b, o.b, unsigned(v));
                out[x] = c;
            }
        }
    }

private:
    template <class C>
    static C Mix(C shifted, C own, unsigned m)
    {
        // For shifted 200, own 100 and m 128 this gives (25600 + 12700) / 255 = 150. The weights
        // add up to 255, so even 16-bit channels stay within 32 bits.
        return m == 255 ? shifted : C((shifted * m + own * (255u - m)) / 255u);
    }
};

template <class T>
bool Aberrate(CFilterInfo* info, CImageTile<T>* dst, const CImageTile<T>* src, int dx, int dy)
{
    // Tile positions come from the destination's grid but are used to read the source, hence the
    // demand for equal sizes.
    if (!info || !dst || !src || src->Width() != dst->Width() || src->Height() != dst->Height()) return false;
    using Thread = CFilterChromaticAberrationThread<T>;
    return RunStagedTiles<Thread>(*info, *dst, [&](T* tile, int col, int row) {
        return typename Thread::Param{tile, src, col * IMAGE_TILE_SIZE, row * IMAGE_TILE_SIZE, dx, dy, info};
    });
}

} // namespace

bool FilterChromaticAberration(CFilterInfo* info, CImageTile<CImage32>* destination,
                               const CImageTile<CImage32>* source, int dx, int dy)
{
    return Aberrate(info, destination, source, dx, dy);
}
bool FilterChromaticAberration(CFilterInfo* info, CImageTile<CImage64>* destination,
                               const CImageTile<CImage64>* source, int dx, int dy)
{
    return Aberrate(info, destination, source, dx, dy);
}

} // namespace zelk
