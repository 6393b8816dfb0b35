/*
 * Recolours a tiled layer through a gradient table in two phases. Gradmap builds one table,
 * creates an empty result tile for each layer tile in the filter's range that can change, and
 * hands the work to the runner in bundles. Workers only read the table, the mask and the layer's
 * own tiles, and each writes its own result tile, so nothing needs a lock. The results move into
 * the layer only after the run reports that it is done, so every earlier return leaves the layer
 * as it was.
 */
#include "zelk/effect/grad_map_filter.h"

#include "zelk/blend/blend_math.h"
#include "zelk/core/runner.h"
#include "zelk/filter/mask_row.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

constexpr int N = IMAGE_TILE_SIZE;

// The mask values of image row y across one tile from image column x0; 0 where the
// mask position lies outside the mask.
void MaskRow(const CImageTile<CImage8>& mask, int64_t mx0, int64_t my, uint8_t* out)
{
    // Zeroing first lets the loop skip positions outside the mask: with mx0 = -10 it starts at
    // mask column 0 and out[0..9] stay 0.
    std::fill(out, out + N, uint8_t(0));
    if (my < 0 || my >= mask.Height()) return;
    const int mrow = int(my / N), ty = int(my % N);
    const int64_t from = std::max<int64_t>(mx0, 0), to = std::min<int64_t>(mx0 + N, mask.Width());
    for (int64_t mx = from; mx < to;) {
        const int mcol = int(mx / N);
        // One pass stays within one mask tile, because the mask grid need not line up with the
        // layer's. With mx0 = N - 3 in a wide mask, the first pass writes 3 values and the second
        // the other N - 3.
        const int64_t end = std::min<int64_t>(to, int64_t(mcol + 1) * N);
        if (const CImage8* t = mask.Tile(mcol, mrow)) {
            const TBpp8* row = t->PixelAddress(0, ty);
            for (int64_t x = mx; x < end; ++x) out[x - mx0] = row[x - int64_t(mcol) * N].v;
        } else {
            std::fill(out + (mx - mx0), out + (end - mx0), mask.TileColor(mcol, mrow).v);
        }
        mx = end;
    }
}

// lut: the 256 table entries a 32-bit layer reads, entry i * 257 at i.
inline TBpp32 Mapped(TBpp32 p, const TBpp32* lut, unsigned m)
{
    // The two weights add up to 255, so a sum never exceeds the 255 * 255 that D8 can take. With
    // e.r = 200, p.r = 100 and m = 51 the result is (10200 + 20400) / 255 = 120.
    const TBpp32 e = lut[ARGB2Y(p)];
    TBpp32 out = e;
    out.a = uint8_t(D8(uint32_t(p.a) * e.a));
    if (m < 255) {
        out.r = uint8_t(D8(e.r * m + p.r * (255 - m)));
        out.g = uint8_t(D8(e.g * m + p.g * (255 - m)));
        out.b = uint8_t(D8(e.b * m + p.b * (255 - m)));
    }
    return out;
}

// The unselected form apart: folding m = 255 into the one above costs a third of
// the speed of the whole filter.
inline TBpp32 Mapped(TBpp32 p, const TBpp32* lut)
{
    TBpp32 out = lut[ARGB2Y(p)];
    out.a = uint8_t(D8(uint32_t(p.a) * out.a));
    return out;
}

inline TBpp64 Mapped(TBpp64 p, const TBpp64* table)
{
    TBpp64 out = table[ARGB2Y(p)];
    // Widened before multiplying, since 65535 * 65535 does not fit the int that two 16-bit values
    // promote to.
    out.a = uint16_t(D16(uint64_t(p.a) * out.a));
    return out;
}

// 16-bit products over 255 are divided exactly: D8 holds only up to 255 * 255.
inline TBpp64 Mapped(TBpp64 p, const TBpp64* table, unsigned m)
{
    const TBpp64 e = table[ARGB2Y(p)];
    TBpp64 out = e;
    out.a = uint16_t(D16(uint64_t(p.a) * e.a));
    if (m < 255) MixColourExact(out, p, m);
    return out;
}

// Tiles run in bundles of neighbours: batches of single tiles spend more time waking
// and waiting for workers than mapping pixels. Four bundles a thread keep the
// progress reports and a cancel coming.
template <class Thread>
struct NBundle {
    // Points into the caller's params vector, which must neither grow nor die before the run ends.
    const typename Thread::Param* first = nullptr;
    size_t count = 0;

    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const NBundle& b = *static_cast<const NBundle*>(GetParallelFuncParam(param, thread, threads, id));
        for (size_t i = 0; i < b.count; ++i) Thread::Map(b.first[i]);
    }
};

template <class Thread>
bool RunBundled(const std::vector<typename Thread::Param>& params, TProgressCallback callback)
{
    if (params.empty()) return true;
    // Rounded up, and at least 1: 100 tiles on 8 threads give (100 + 31) / 32 = 4 tiles a bundle,
    // so 25 bundles.
    const size_t per = std::max<size_t>(1, (params.size() + 4 * size_t(NMaxThread()) - 1) / (4 * size_t(NMaxThread())));
    std::vector<NBundle<Thread>> bundles;
    for (size_t i = 0; i < params.size(); i += per)
        bundles.push_back({&params[i], std::min(per, params.size() - i)});
    // The item pointers refer to elements of bundles, so they are taken only once the vector has
    // stopped growing.
    std::vector<void*> items = runner_detail::Pointers(bundles);
    NRunInfo run(&NBundle<Thread>::Func, callback);
    NRun(&run, items);
    return run.result == NRunInfo::RESULT_DONE;
}

template <class T>
bool Gradmap(CFilterInfo* info, CImageTile<T>* image, const CGradMapMaker* gradient, TBpp32 fore, TBpp32 bg)
{
    using Thread = CFilterGradmapThread<T>;
    using Pixel = typename Thread::Pixel;
    if (!info || !image || !gradient) return false;
    // Owns the table that the work items point to, so it has to outlive the run.
    CGradMap<Pixel> map;
    if (!gradient->Make(&map, fore, bg)) return false;
    int tx = 0, ty = 0, nx = 0, ny = 0;
    GetFilterRange(&info->rect, tx, ty, nx, ny);
    std::vector<typename Thread::Param> params;
    std::vector<std::unique_ptr<T>> tiles;
    for (int row = std::max(ty, 0); row < std::min(ty + ny, image->TileRows()); ++row)
        for (int col = std::max(tx, 0); col < std::min(tx + nx, image->TileCols()); ++col) {
            const T* source = image->Tile(col, row);
            const Pixel flat = image->TileColor(col, row);
            // An absent tile of a transparent flat colour would come out unchanged, so it is left
            // out and stays absent.
            if (!source && flat.a == 0) continue;
            std::unique_ptr<T> tile(new (std::nothrow) T);
            // The layer is still untouched here, and the unique_ptrs release the tiles already
            // made.
            if (!tile || !tile->Resize(N, N)) return false;
            params.push_back({tile.get(), source, flat, col * N, row * N, map.Table(), info->mask, info->maskOfsX,
                              info->maskOfsY});
            tiles.push_back(std::move(tile));
        }
    if (!RunBundled<Thread>(params, info->callback)) return false;
    // params and tiles were filled in step, so index i names the same tile in both, and dividing
    // the origin by N gives back its column and row.
    for (size_t i = 0; i < params.size(); ++i)
        image->SetTile(params[i].x / N, params[i].y / N, std::move(tiles[i]));
    return true;
}

} // namespace

template <class T>
void CFilterGradmapThread<T>::Func(void* param)
{
    int thread = 0, threads = 0, id = 0;
    Map(*static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id)));
}

template <class T>
void CFilterGradmapThread<T>::Map(const Param& p)
{
    // Stands in for every row of a tile that the layer holds only as a flat colour.
    Pixel flatRow[N];
    std::fill(flatRow, flatRow + N, p.flat);
    // The entries a 32-bit layer reads, packed so that they stay in the first-level cache.
    const Pixel* lut = p.table;
    Pixel packed[256];
    if constexpr (sizeof(Pixel) == 4) {
        // A factor of 257 spreads 0..255 over the whole table: 128 reads entry 32896 and 255 the
        // last one, 65535.
        for (int i = 0; i < 256; ++i) packed[i] = p.table[i * 257];
        lut = packed;
    }
    uint8_t mask[N];
    for (int y = 0; y < N; ++y) {
        if (p.mask) MaskRow(*p.mask, int64_t(p.x) + p.maskOfsX, int64_t(p.y) + p.maskOfsY + y, mask);
        const Pixel* from = p.source ? p.source->PixelAddress(0, y) : flatRow;
        Pixel* to = p.tile->PixelAddress(0, y);
        if (p.mask) {
            // Unselected and transparent pixels are copied rather than skipped, because the fresh
            // tile replaces the layer's tile whole.
            for (int x = 0; x < N; ++x)
                to[x] = mask[x] == 0 || from[x].a == 0 ? from[x] : Mapped(from[x], lut, mask[x]);
        } else {
            for (int x = 0; x < N; ++x) to[x] = from[x].a == 0 ? from[x] : Mapped(from[x], lut);
        }
    }
}

// The member templates are defined only in this source file, so other files can link against just
// these two instantiations.
template class CFilterGradmapThread<CImage32>;
template class CFilterGradmapThread<CImage64>;

bool FilterGradmap(CFilterInfo* info, CImageTile<CImage32>* image, const CGradMapMaker* gradient,
                   TBpp32 foreground, TBpp32 background)
{
    return Gradmap(info, image, gradient, foreground, background);
}

bool FilterGradmap(CFilterInfo* info, CImageTile<CImage64>* image, const CGradMapMaker* gradient,
                   TBpp32 foreground, TBpp32 background)
{
    return Gradmap(info, image, gradient, foreground, background);
}

} // namespace zelk
