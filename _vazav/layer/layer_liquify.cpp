// The layer side of the liquify brush: the pixels of a redraw area resampled from
// the stroke-start copy through the document's displacement field. Every dab reads
// the copy, so the whole accumulated field always acts on the pixels as they were
// before the stroke.
#include "_vazav/layer/layer.h"

#include "zelk/blend/pixel_sample.h"
#include "zelk/core/runner.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace zelk {

namespace {

constexpr int TILE = IMAGE_TILE_SIZE;

// A 16.16 position clamped into an int. Every sampler reads 0 a few pixels beyond
// the source, so positions further out only need to stay out.
int ClampFixed(int64_t p, int side)
{
    const int64_t lo = -(int64_t(4) << 16);
    const int64_t hi = std::min<int64_t>((int64_t(side) + 4) << 16, INT_MAX);
    return int(std::clamp(p, lo, hi));
}

// One destination tile of a layer; each job writes only its own tile and reads the
// copy and the field, which nobody changes while the jobs run.
template <class TImage>
class CUpdateLiquifyThread {
public:
    using Tiled = CImageTile<TImage>;
    using Pixel = typename Tiled::PixelType;

    struct Param {
        const CImage64* field = nullptr;
        // The displacement of an absent field tile: its flat value (0 = none).
        uint64_t flat = 0;
        int k = 0;
        int j = 0;
        int ofsX = 0;
        int ofsY = 0;
        TPixelGetFilter filter = 0;
        const Tiled* source = nullptr;
        TImage* destination = nullptr;
    };

    static void Func(void* arg)
    {
        int thread = 0, threads = 0, id = 0;
        Run(*static_cast<const Param*>(GetParallelFuncParam(arg, thread, threads, id)));
    }

    static void Run(const Param& p)
    {
        const Tiled& src = *p.source;
        // 1-bit layers have no in-between values: always the nearest pixel.
        const int filter = std::is_same<Pixel, TBpp1>::value ? 0 : p.filter;
        const int64_t baseX = int64_t(p.k) * TILE - p.ofsX;
        const int64_t baseY = int64_t(p.j) * TILE - p.ofsY;
        for (int y = 0; y < TILE; ++y) {
            for (int x = 0; x < TILE; ++x) {
                const uint64_t d = p.field ? p.field->PixelGet(x, y).argb : p.flat;
                const int32_t dx = int32_t(uint32_t(d & 0xFFFFFFFFu));
                const int32_t dy = int32_t(uint32_t(d >> 32));
                Pixel v{};
                if (filter == 0) {
                    // The arithmetic shift rounds toward minus infinity: -0.5 reads
                    // the pixel to the left.
                    const int64_t sx = baseX + x + (dx >> 16);
                    const int64_t sy = baseY + y + (dy >> 16);
                    if (sx >= 0 && sy >= 0 && sx < src.Width() && sy < src.Height())
                        v = SourcePixel(src, int(sx), int(sy));
                } else if constexpr (!std::is_same<Pixel, TBpp1>::value) {
                    const int px = ClampFixed(((baseX + x) << 16) + dx, src.Width());
                    const int py = ClampFixed(((baseY + y) << 16) + dy, src.Height());
                    if (filter == 2)
                        PixelGetBC(&src, px, py, v, false);
                    else
                        PixelGetAA(&src, px, py, v);
                }
                p.destination->PixelSet(x, y, v);
            }
        }
    }
};

template <class TImage>
void LiquifyDepth(CImageTile<TImage>& img, CImageTile<TImage>& copy, const std::vector<NRECT>& newCells,
                  CImageTile<CImage64>* field, TPixelGetFilter filter, const NRECT& area, int ofsX,
                  int ofsY)
{
    using Job = CUpdateLiquifyThread<TImage>;
    // Every newly marked cell gets an allocated copy tile equal to the image's, even
    // an empty one, so the jobs below find something to resample.
    for (const NRECT& cell : newCells) {
        const int col = cell.x / TILE, row = cell.y / TILE;
        if (col < 0 || row < 0 || col >= copy.TileCols() || row >= copy.TileRows()) continue;
        copy.CopyTile(col, row, img);
        copy.TileAlloc(col, row);
    }

    NRECT cells(area);
    if (cells.width <= 0 || cells.height <= 0) return;
    cells.AlignDiv(TILE);
    const int shiftX = ofsX / TILE, shiftY = ofsY / TILE;
    std::vector<typename Job::Param> jobs;
    for (int j = cells.y; j < cells.y + cells.height; ++j) {
        for (int k = cells.x; k < cells.x + cells.width; ++k) {
            const int col = k - shiftX, row = j - shiftY;
            if (!copy.Tile(col, row) && copy.TileColor(col, row) == typename CImageTile<TImage>::PixelType{})
                continue;
            TImage* out = img.TileAlloc(col, row);
            if (!out) continue;
            typename Job::Param p;
            p.field = field ? field->Tile(k, j) : nullptr;
            // A field stored back from a step keeps uniform tiles flat.
            p.flat = field && !p.field ? field->TileColor(k, j).argb : 0;
            p.k = k;
            p.j = j;
            p.ofsX = ofsX;
            p.ofsY = ofsY;
            p.filter = filter;
            p.source = &copy;
            p.destination = out;
            jobs.push_back(p);
        }
    }
    NRun<Job>(jobs, nullptr);
}

} // namespace

void CVazavLayer::OnUpdateLiquify(const std::vector<NRECT>& newCells, CImageTile<CImage64>* field,
                                  TPixelGetFilter filter, const NRECT& area)
{
    const int ofsX = OfsX(), ofsY = OfsY();
    // Deeper layers are resampled the same way, so a liquify stroke never leaves a
    // 16- or 64-bit layer as it was.
    switch (Type()) {
    case Layer32Bpp: LiquifyDepth(m_img32, m_copy32, newCells, field, filter, area, ofsX, ofsY); break;
    case Layer8Bpp: LiquifyDepth(m_img8, m_copy8, newCells, field, filter, area, ofsX, ofsY); break;
    case Layer1Bpp: LiquifyDepth(m_img1, m_copy1, newCells, field, filter, area, ofsX, ofsY); break;
    case Layer64Bpp: LiquifyDepth(m_img64, m_copy64, newCells, field, filter, area, ofsX, ofsY); break;
    case Layer16Bpp: LiquifyDepth(m_img16, m_copy16, newCells, field, filter, area, ofsX, ofsY); break;
    default: break;
    }
}

} // namespace zelk
