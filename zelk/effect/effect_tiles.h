// Writes a per-pixel effect into a tiled image, tile by tile on the pool.
//
// row(x0, x1, y, line) turns line[0 .. x1 - x0), the pixels at image positions
// (x0 .. x1 - 1, y) as they are now, into their new values; it must depend only on
// its arguments and on shared input that it only reads, so that tiles can run in any
// order and on any thread. A segment never crosses a tile. A tile that is still flat gains
// pixels only when some new value differs from its flat colour: those tiles are
// found first (on the pool), created on the calling thread, then every tile is
// written (on the pool). When a tile cannot be created nothing has been written.
#pragma once

#include "zelk/blend/pixel_sample.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"
#include "zelk/core/runner.h"
#include "zelk/core/tile_size.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zelk {

namespace effect_detail {

template <class T>
using TPixel = typename CImageTile<T>::PixelType;

// 1-bit tiles pack eight pixels to a byte: their rows go through a pixel line.
inline void GetLine(const CImage1& tile, int x0, int x1, int y, TBpp1* line)
{
    for (int x = x0; x < x1; ++x) line[x - x0] = tile.PixelGet(x, y);
}

inline void SetLine(CImage1& tile, int x0, int x1, int y, const TBpp1* line)
{
    for (int x = x0; x < x1; ++x) tile.PixelSet(x, y, line[x - x0]);
}

} // namespace effect_detail

// The source pixels of one segment [x0, x1) of row y that stays inside one tile
// column: read from the tile's row, or its flat colour, and 0 outside the image.
// Segments of images on the same tile grid line up, so a destination segment finds
// its source with one tile look-up.
template <class T>
class CSourceSpan {
public:
    using P = typename CImageTile<T>::PixelType;
    CSourceSpan(const CImageTile<T>& s, int x0, int x1, int y) : m_src(s), m_x0(x0)
    {
        if (y < 0 || y >= s.Height() || x0 < 0 || x0 >= s.Width()) return;
        m_inside = std::min(x1, s.Width()) - x0;
        const int col = x0 >> IMAGE_TILE_SHIFT, row = y >> IMAGE_TILE_SHIFT;
        m_y = y;
        if (const T* tile = s.Tile(col, row)) {
            if constexpr (!std::is_same<T, CImage1>::value)
                m_row = tile->PixelAddress(x0 & (IMAGE_TILE_SIZE - 1), y & (IMAGE_TILE_SIZE - 1));
        } else {
            m_flat = s.TileColor(col, row);
            m_isFlat = true;
        }
    }
    // Pixel x0 + i.
    P operator[](int i) const
    {
        if (i >= m_inside) return P{};
        if (m_isFlat) return m_flat;
        if constexpr (std::is_same<T, CImage1>::value) return SourcePixel(m_src, m_x0 + i, m_y);
        else return m_row[i];
    }

private:
    const CImageTile<T>& m_src;
    int m_x0 = 0, m_y = 0;
    int m_inside = 0;
    const P* m_row = nullptr;
    P m_flat{};
    bool m_isFlat = false;
};

namespace effect_detail {

template <class T, class F>
struct NTileJob {
    CImageTile<T>* image;
    const F* value;
    NRECT area; // clipped to the image
};

template <class T, class F>
class CEffectTileThread {
public:
    struct Param {
        const NTileJob<T, F>* job = nullptr;
        int col = 0, row = 0;
        bool differs = false; // the find pass's answer for a flat tile
    };

    // The part of the job's area inside one tile, in image coordinates.
    static void Span(const Param& p, int& x0, int& y0, int& x1, int& y1)
    {
        const NRECT& a = p.job->area;
        x0 = std::max(a.x, p.col * IMAGE_TILE_SIZE);
        y0 = std::max(a.y, p.row * IMAGE_TILE_SIZE);
        x1 = std::min(a.x + a.width, (p.col + 1) * IMAGE_TILE_SIZE);
        y1 = std::min(a.y + a.height, (p.row + 1) * IMAGE_TILE_SIZE);
    }

    static void Find(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        Param& p = *static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
        const TPixel<T> flat = p.job->image->TileColor(p.col, p.row);
        const F& row = *p.job->value;
        int x0, y0, x1, y1;
        Span(p, x0, y0, x1, y1);
        TPixel<T> line[IMAGE_TILE_SIZE];
        for (int y = y0; y < y1 && !p.differs; ++y) {
            std::fill(line, line + (x1 - x0), flat);
            row(x0, x1, y, line);
            for (int i = 0; i < x1 - x0; ++i)
                if (!(line[i] == flat)) {
                    p.differs = true;
                    break;
                }
        }
    }

    static void Write(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        T& tile = *p.job->image->Tile(p.col, p.row);
        const F& row = *p.job->value;
        int x0, y0, x1, y1;
        Span(p, x0, y0, x1, y1);
        const int ox = p.col * IMAGE_TILE_SIZE, oy = p.row * IMAGE_TILE_SIZE;
        for (int y = y0; y < y1; ++y) {
            if constexpr (std::is_same<T, CImage1>::value) {
                TPixel<T> line[IMAGE_TILE_SIZE];
                GetLine(tile, x0 - ox, x1 - ox, y - oy, line);
                row(x0, x1, y, line);
                SetLine(tile, x0 - ox, x1 - ox, y - oy, line);
            } else {
                row(x0, x1, y, tile.PixelAddress(x0 - ox, y - oy));
            }
        }
    }
};

} // namespace effect_detail

// The items on the pool in runs of a few batches, progress reported between runs on
// the calling thread; the answer does not stop the work, which is never left half
// done.
inline void RunItemsReporting(void (*func)(void*), std::vector<void*>& items, TProgressCallback callback)
{
    const size_t run = size_t(NMaxThread()) * 4;
    for (size_t done = 0; done < items.size();) {
        const size_t n = std::min(run, items.size() - done);
        std::vector<void*> part(items.begin() + std::ptrdiff_t(done), items.begin() + std::ptrdiff_t(done + n));
        NRunInfo info(func);
        NRun(&info, part);
        done += n;
        CallbackPercent(callback, int(done), int(items.size()));
    }
}

namespace effect_detail {

template <class F>
class CRowBandThread {
public:
    struct Param {
        const F* fn = nullptr;
        int y0 = 0, y1 = 0;
    };
    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        for (int y = p.y0; y < p.y1; ++y) (*p.fn)(y);
    }
};

} // namespace effect_detail

// fn(y) for y = 0 .. rows - 1, in bands of band rows on the pool, with progress
// between runs of bands. fn must write only what belongs to its own row.
template <class F>
void RunRowBands(int rows, int band, const F& fn, TProgressCallback callback)
{
    using Thread = effect_detail::CRowBandThread<F>;
    std::vector<typename Thread::Param> params;
    for (int y = 0; y < rows; y += band) params.push_back({&fn, y, std::min(rows, y + band)});
    std::vector<void*> items = runner_detail::Pointers(params);
    RunItemsReporting(&Thread::Func, items, callback);
}

// row over area (image coordinates, clipped here), progress after each run of tiles;
// false when a tile could not be created, with the image unchanged.
template <class T, class F>
bool WriteEffectTiles(CImageTile<T>& image, const NRECT& area, const F& row, TProgressCallback callback)
{
    using Thread = effect_detail::CEffectTileThread<T, F>;
    effect_detail::NTileJob<T, F> job{&image, &row, area};
    NRECT& a = job.area;
    if (a.width <= 0 || a.height <= 0) return true;
    const int x1 = int(std::min<int64_t>(int64_t(a.x) + a.width, image.Width()));
    const int y1 = int(std::min<int64_t>(int64_t(a.y) + a.height, image.Height()));
    a.x = std::max(a.x, 0);
    a.y = std::max(a.y, 0);
    if (x1 <= a.x || y1 <= a.y) return true;
    a.width = x1 - a.x;
    a.height = y1 - a.y;

    std::vector<typename Thread::Param> pixels, flats;
    for (int r = a.y / IMAGE_TILE_SIZE; r <= (y1 - 1) / IMAGE_TILE_SIZE; ++r)
        for (int c = a.x / IMAGE_TILE_SIZE; c <= (x1 - 1) / IMAGE_TILE_SIZE; ++c)
            (image.Tile(c, r) ? pixels : flats).push_back({&job, c, r, false});
    std::vector<void*> items = runner_detail::Pointers(flats);
    RunItemsReporting(&Thread::Find, items, nullptr);
    for (auto& p : flats) {
        if (!p.differs) continue;
        if (!image.TileAlloc(p.col, p.row)) {
            // Tiles created so far hold their flat colour still: give them back.
            for (auto& q : flats)
                if (&q != &p && q.differs) image.OptimizeTile(q.col, q.row, false);
                else if (&q == &p) break;
            return false;
        }
        pixels.push_back(p);
    }
    items = runner_detail::Pointers(pixels);
    RunItemsReporting(&Thread::Write, items, callback);
    return true;
}

} // namespace zelk
