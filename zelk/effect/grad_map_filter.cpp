#include "zelk/effect/grad_map_filter.h"

#include "zelk/blend/blend_math.h"
#include "zelk/core/runner.h"
#include "zelk/filter/tile_stage.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

constexpr int N = IMAGE_TILE_SIZE;

// The mask values of image row y across one tile from image column x0; 0 where the
// mask position lies outside the mask.
void MaskRow(const CImageTile<CImage8>& mask, int64_t mx0, int64_t my, uint8_t* out)
{
    std::fill(out, out + N, uint8_t(0));
    if (my < 0 || my >= mask.Height()) return;
    const int mrow = int(my / N), ty = int(my % N);
    const int64_t from = std::max<int64_t>(mx0, 0), to = std::min<int64_t>(mx0 + N, mask.Width());
    for (int64_t mx = from; mx < to;) {
        const int mcol = int(mx / N);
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

inline TBpp32 Mapped(TBpp32 p, const TBpp32* table, unsigned m)
{
    const TBpp32 e = table[ARGB2Y(p) * 257];
    TBpp32 out = e;
    out.a = uint8_t(D8(uint32_t(p.a) * e.a));
    if (m < 255) {
        out.r = uint8_t(D8(e.r * m + p.r * (255 - m)));
        out.g = uint8_t(D8(e.g * m + p.g * (255 - m)));
        out.b = uint8_t(D8(e.b * m + p.b * (255 - m)));
    }
    return out;
}

// 16-bit products over 255 are divided exactly: D8 holds only up to 255 * 255.
inline TBpp64 Mapped(TBpp64 p, const TBpp64* table, unsigned m)
{
    const TBpp64 e = table[ARGB2Y(p)];
    TBpp64 out = e;
    out.a = uint16_t(D16(uint64_t(p.a) * e.a));
    if (m < 255) {
        out.r = uint16_t((uint32_t(e.r) * m + uint32_t(p.r) * (255 - m)) / 255);
        out.g = uint16_t((uint32_t(e.g) * m + uint32_t(p.g) * (255 - m)) / 255);
        out.b = uint16_t((uint32_t(e.b) * m + uint32_t(p.b) * (255 - m)) / 255);
    }
    return out;
}

template <class T>
bool Gradmap(CFilterInfo* info, CImageTile<T>* image, const CGradMapMaker* gradient, TBpp32 fore, TBpp32 bg)
{
    using Thread = CFilterGradmapThread<T>;
    using Pixel = typename Thread::Pixel;
    if (!info || !image || !gradient) return false;
    CGradMap<Pixel> map;
    if (!gradient->Make(&map, fore, bg)) return false;
    int tx = 0, ty = 0, nx = 0, ny = 0;
    GetFilterRange(&info->rect, tx, ty, nx, ny);
    CTileStage<T> stage;
    if (!stage.Init(*image)) return false;
    std::vector<typename Thread::Param> params;
    for (int row = std::max(ty, 0); row < std::min(ty + ny, image->TileRows()); ++row)
        for (int col = std::max(tx, 0); col < std::min(tx + nx, image->TileCols()); ++col) {
            if (!image->Tile(col, row) && image->TileColor(col, row).a == 0) continue;
            T* tile = stage.Add(col, row);
            if (!tile) return false;
            params.push_back({tile, col * N, row * N, map.Table(), info->mask, info->maskOfsX, info->maskOfsY});
        }
    if (!params.empty() && !NRun<Thread>(params, info->callback)) return false;
    stage.Commit();
    return true;
}

} // namespace

template <class T>
void CFilterGradmapThread<T>::Func(void* param)
{
    int thread = 0, threads = 0, id = 0;
    const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
    uint8_t mask[N];
    std::fill(mask, mask + N, uint8_t(255));
    for (int y = 0; y < N; ++y) {
        if (p.mask) MaskRow(*p.mask, int64_t(p.x) + p.maskOfsX, int64_t(p.y) + p.maskOfsY + y, mask);
        Pixel* row = p.tile->PixelAddress(0, y);
        for (int x = 0; x < N; ++x) {
            if (mask[x] == 0 || row[x].a == 0) continue;
            row[x] = Mapped(row[x], p.table, mask[x]);
        }
    }
}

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
