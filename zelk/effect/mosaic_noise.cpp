/*
 * Applies block averaging and random noise to a rectangle of a tiled image, mixing the result with
 * the source through an optional mask. The mosaic works in two passes: it fills a table with one
 * average per block, then writes each pixel from that table. Noise gives each pixel a fixed place
 * in the random sequence and looks the number up by seed and index, so the outcome does not depend
 * on the order in which tiles are written. The noise functions share the seed set by NoiseSeed and
 * leave the common generator positioned after the draws they used.
 */
#include "zelk/effect/mosaic_noise.h"

#include "zelk/blend/pixel_sample.h"
#include "zelk/core/random.h"
#include "zelk/effect/effect_tiles.h"
#include "zelk/effect/pixel_effect.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace zelk {

// Read afresh by each noise call, so repeated calls give the same pattern until NoiseSeed changes
// it.
uint64_t m_gNoiseSeed = 0;

void NoiseSeed(unsigned long seed) { m_gNoiseSeed = seed; }

namespace {

using effect_pixel::IsColour;
using effect_pixel::MaskAt;

// ---- mosaic ----

// The block grid over the part of dst that the blocks touching rect cover: blocks
// (first + i) of size bw x bh from the anchor, i = 0 .. count - 1 in each direction.
struct NBlockGrid {
    // A multiple of the block size, so blocks line up with the image origin wherever the rectangle
    // starts.
    int64_t anchorX = 0, anchorY = 0;
    int bw = 1, bh = 1;
    int64_t firstX = 0, firstY = 0;
    int cols = 0, rows = 0;
    NRECT area{0, 0, 0, 0}; // the covered pixels inside dst

    // The column counts from the first block inside dst, not from the anchor.
    int64_t Left(int col) const { return anchorX + (firstX + col) * bw; }
    int64_t Top(int row) const { return anchorY + (firstY + row) * bh; }
};

// false when no block reaches into dst.
bool MakeGrid(const NRECT& r, int bw, int bh, int dstW, int dstH, NBlockGrid& g)
{
    g.bw = bw;
    g.bh = bh;
    // With bw = 4, x = 10 gives anchor 8. For x = -5 the remainder is -1 and the anchor -4, right
    // of the rectangle's edge but still not above 0, so no image column is missed.
    g.anchorX = int64_t(r.x) - r.x % bw;
    g.anchorY = int64_t(r.y) - r.y % bh;
    // Blocks start below rect's far edge plus one block: one extra row and column.
    const int64_t endX = g.anchorX + ((int64_t(r.x) + r.width + bw - g.anchorX + bw - 1) / bw) * bw;
    // In numbers, for one axis: start 10, size 5, block 4 and anchor 8 give 8 + (14 / 4) * 4 = 20,
    // so blocks at 8, 12 and 16 are covered although the rectangle ends at 15.
    const int64_t endY = g.anchorY + ((int64_t(r.y) + r.height + bh - g.anchorY + bh - 1) / bh) * bh;
    const int64_t x0 = std::max<int64_t>(g.anchorX, 0), y0 = std::max<int64_t>(g.anchorY, 0);
    const int64_t x1 = std::min<int64_t>(endX, dstW), y1 = std::min<int64_t>(endY, dstH);
    if (x1 <= x0 || y1 <= y0) return false;
    g.area = NRECT(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
    // Blocks wholly before the image are skipped: anchor -8 with bw = 4 and x0 = 0 gives first
    // block 2. The counts below come from the block holding the last covered pixel.
    g.firstX = (x0 - g.anchorX) / bw;
    g.firstY = (y0 - g.anchorY) / bh;
    g.cols = int((x1 - 1 - g.anchorX) / bw - g.firstX + 1);
    g.rows = int((y1 - 1 - g.anchorY) / bh - g.firstY + 1);
    return true;
}

template <class T>
using TPix = typename CImageTile<T>::PixelType;

// Average of the block's pixels inside src.
template <class T>
TPix<T> BlockAverage(const CImageTile<T>& src, int64_t left, int64_t top, int bw, int bh)
{
    // The block is clipped to src, and the mean is taken over the pixels that remain. A block with
    // none gives a zero pixel, which also keeps n from being 0 in the divisions.
    const int x0 = int(std::max<int64_t>(left, 0)), y0 = int(std::max<int64_t>(top, 0));
    const int x1 = int(std::min<int64_t>(left + bw, src.Width()));
    const int y1 = int(std::min<int64_t>(top + bh, src.Height()));
    TPix<T> out{};
    if (x1 <= x0 || y1 <= y0) return out;
    const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
    // Row by row in tile-column segments, each read through one tile look-up.
    const auto each = [&](auto add) {
        for (int y = y0; y < y1; ++y)
            for (int xs = x0; xs < x1;) {
                // A segment ends at the next tile boundary or at x1, whichever comes first, so
                // that a span never crosses tiles.
                const int xe = std::min(x1, (xs / IMAGE_TILE_SIZE + 1) * IMAGE_TILE_SIZE);
                const CSourceSpan<T> span(src, xs, xe, y);
                for (int i = 0; i < xe - xs; ++i) add(span[i]);
                xs = xe;
            }
    };
    if constexpr (IsColour<TPix<T>>()) {
        uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
        each([&](const TPix<T>& p) {
            sa += p.a;
            sr += uint64_t(p.r) * p.a;
            sg += uint64_t(p.g) * p.a;
            sb += uint64_t(p.b) * p.a;
        });
        // A fully transparent block has no colour to weigh, and the divisions below would be by
        // zero.
        if (sa == 0) return out;
        using C = decltype(out.a);
        // Colour is divided by the alpha sum, alpha by the pixel count: an opaque 8-bit pixel of
        // red 200 beside a clear one gives r = 200 and a = 255 / 2 = 127.
        out.r = C(sr / sa);
        out.g = C(sg / sa);
        out.b = C(sb / sa);
        out.a = C(sa / n);
    } else {
        uint64_t sum = 0;
        each([&](const TPix<T>& p) { sum += p.v; });
        out.v = decltype(out.v)(sum / n);
    }
    return out;
}

// Whether the mean mask value over the block's bw x bh positions is not 0.
bool BlockSelected(const CFilterInfo& info, int64_t left, int64_t top, int bw, int bh)
{
    // The sum covers the whole block, including positions beyond the image, and the mean is
    // truncated. In a 4 x 4 block a mask total of 15 gives 0 and leaves it out, while 16 gives 1
    // and selects it.
    uint64_t sum = 0;
    for (int64_t y = top; y < top + bh; ++y)
        for (int64_t x = left; x < left + bw; ++x) sum += MaskAt(info, x, y);
    return sum / (uint64_t(bw) * uint64_t(bh)) != 0;
}

template <class T>
bool Mosaic(CFilterInfo* info, const CImageTile<T>& src, CImageTile<T>& dst, int bw, int bh, int wholeBlocks)
{
    using P = TPix<T>;
    NBlockGrid g;
    // Bad block sizes and empty areas count as nothing to do: true is returned and dst stays
    // untouched. A failed allocation below returns false, also before any write.
    if (!info || bw < 1 || bh < 1 || info->rect.width <= 0 || info->rect.height <= 0 ||
        !MakeGrid(info->rect, bw, bh, dst.Width(), dst.Height(), g))
        return true;
    const size_t blocks = size_t(g.cols) * size_t(g.rows);
    std::unique_ptr<P[]> average(new (std::nothrow) P[blocks]);
    std::unique_ptr<uint8_t[]> selected;
    // Whole-block selection means something only with a mask; without one the table stays null and
    // every covered pixel takes its average.
    const bool whole = info->mask && wholeBlocks != 0;
    if (whole) selected.reset(new (std::nothrow) uint8_t[blocks]);
    if (!average || (whole && !selected)) return false;
    // The averages have to be complete before the first write, or a block could be averaged from
    // pixels already replaced when both images are the same. The callback goes with this pass, and
    // the writing pass gets none.
    RunRowBands(
        g.rows, 1,
        [&](int row) {
            const int64_t top = g.Top(row);
            for (int col = 0; col < g.cols; ++col) {
                const size_t k = size_t(row) * size_t(g.cols) + size_t(col);
                average[k] = BlockAverage(src, g.Left(col), top, bw, bh);
                if (selected) selected[k] = BlockSelected(*info, g.Left(col), top, bw, bh);
            }
        },
        info->callback);

    const CFilterInfo& fi = *info;
    const auto row = [&](int x0, int x1, int y, P* line) {
        // Start of this grid row in the tables; averages and selection flags share one layout.
        const size_t first = size_t((y - g.anchorY) / bh - g.firstY) * size_t(g.cols);
        const P* averages = average.get() + first;
        const uint8_t* chosen = selected ? selected.get() + first : nullptr;
        // The column is found by division once per run and then stepped whenever x reaches next,
        // the left edge of the following block.
        int64_t col = (x0 - g.anchorX) / bw - g.firstX;
        int64_t next = g.Left(int(col)) + bw;
        const CSourceSpan<T> from(src, x0, x1, y);
        for (int x = x0; x < x1; ++x) {
            if (x == next) {
                ++col;
                next += bw;
            }
            const P& a = averages[col];
            if (!fi.mask) {
                line[x - x0] = a;
            } else if (chosen) {
                // With whole blocks a pixel is either the average or the source, with no blending;
                // otherwise the mask value at each pixel decides the mix.
                line[x - x0] = chosen[col] ? a : from[x - x0];
            } else {
                line[x - x0] = effect_pixel::Masked(fi, x, y, a, from[x - x0]);
            }
        }
    };
    return WriteEffectTiles(dst, g.area, row, nullptr);
}

// ---- noise ----

// Offsets of range m from draws: r mod m - m / 2, in -m / 2 .. m - 1 - m / 2. The
// remainder comes from a multiply by the precomputed 2^64 / m (exact for every
// 32-bit r and m), as a division per channel would cost more than the draw.
class COffsets {
public:
    // m has to be at least 1, which the lower limit passed to Range ensures. For m = 1 the inverse
    // wraps to 0, and the remainder comes out as 0, as it should.
    explicit COffsets(int m) : m_m(uint32_t(m)), m_inverse(~uint64_t(0) / uint32_t(m) + 1), m_half(m / 2) {}
    int operator()(int r) const
    {
        // The low 64 bits hold the fraction of r / m, and multiplying by m brings the remainder
        // into the high half. For m = 5 and r = 13 the fraction is 0.6, the remainder 3 and the
        // offset 3 - 2 = 1.
        const uint64_t low = m_inverse * uint32_t(r);
        return int((static_cast<unsigned __int128>(low) * m_m) >> 64) - m_half;
    }

private:
    uint32_t m_m;
    uint64_t m_inverse;
    int m_half;
};

// trunc(amount * full) within [lo, hi]; NaN gives lo.
int Range(double amount, int full, int lo, int hi)
{
    // Amount 0.5 with full 255 gives 127, hence offsets -63 .. 63. An amount of 0 or less ends at
    // lo, and a range of 1 yields only the offset 0.
    const double v = amount * full;
    if (!(v >= lo)) return lo;
    if (v >= hi) return hi;
    return int(v);
}

// rect clamped to the image, or empty.
NRECT NoiseArea(const NRECT& r, int w, int h)
{
    // The far edges are added in 64 bits, as x + width may exceed an int. Callers recognise an
    // empty result by its zero width.
    const int64_t x0 = std::max<int64_t>(r.x, 0), y0 = std::max<int64_t>(r.y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(r.x) + r.width, w);
    const int64_t y1 = std::min<int64_t>(int64_t(r.y) + r.height, h);
    if (r.width <= 0 || r.height <= 0 || x1 <= x0 || y1 <= y0) return NRECT(0, 0, 0, 0);
    return NRECT(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

// The draws of one pass: which draw (1-based, after reseeding) a pixel starts at.
// One-channel images draw once per pixel of the area in raster order; 32-bit ones
// only for pixels with alpha, counted per row and tile column beforehand.
struct NDrawIndex {
    NRECT area{0, 0, 0, 0};
    int firstCol = 0, cols = 0;
    std::unique_ptr<uint64_t[]> start; // per area row and tile column; null for raster order
    uint64_t total = 0;

    uint64_t At(int x, int y) const
    {
        // In an area at (10, 20) of width 100, pixel (12, 21) starts at draw 100 + 2 + 1 = 103.
        if (!start) return uint64_t(y - area.y) * uint64_t(area.width) + uint64_t(x - area.x) + 1;
        // The table knows only the first pixel of each tile column inside the area, so x has to be
        // that pixel; the caller counts on from there.
        return start[size_t(y - area.y) * size_t(cols) + size_t(x / IMAGE_TILE_SIZE - firstCol)];
    }
};

// Counts draws of 32-bit noise (perPixel draws for each pixel with alpha); false when
// the table cannot be had.
bool CountDraws(const CImageTile<CImage32>& src, int perPixel, NDrawIndex& d)
{
    // The area must not be empty, as the column count is taken from its last pixel.
    const NRECT& a = d.area;
    d.firstCol = a.x / IMAGE_TILE_SIZE;
    d.cols = (a.x + a.width - 1) / IMAGE_TILE_SIZE - d.firstCol + 1;
    const size_t cells = size_t(a.height) * size_t(d.cols);
    d.start.reset(new (std::nothrow) uint64_t[cells]);
    if (!d.start) return false;
    RunRowBands(
        a.height, IMAGE_TILE_SIZE,
        [&](int j) {
            const int y = a.y + j;
            for (int c = 0; c < d.cols; ++c) {
                const int col = d.firstCol + c;
                const int x0 = std::max(a.x, col * IMAGE_TILE_SIZE);
                const int x1 = std::min(a.x + a.width, (col + 1) * IMAGE_TILE_SIZE);
                const CSourceSpan<CImage32> from(src, x0, x1, y);
                uint64_t n = 0;
                // This test has to match the one in Noise32. If the two disagreed on which pixels
                // draw, the runs that follow would start at the wrong numbers.
                for (int i = 0; i < x1 - x0; ++i) n += from[i].a != 0;
                d.start[size_t(j) * size_t(d.cols) + size_t(c)] = n;
            }
        },
        nullptr);
    // Turns the counts into starting draws in place: counts 2, 0, 3 at three draws per pixel
    // become 1, 7, 7, with a total of 15.
    uint64_t next = 1;
    for (size_t i = 0; i < cells; ++i) {
        const uint64_t n = d.start[i] * uint64_t(perPixel);
        d.start[i] = next;
        next += n;
    }
    d.total = next - 1;
    return true;
}

// Reseeds, writes row over the area, then moves the generator on past every draw.
template <class T, class F>
bool RunNoise(const CFilterInfo& info, CImageTile<T>& dst, const NDrawIndex& d, const F& row)
{
    const bool ok = WriteEffectTiles(dst, d.area, row, info.callback);
    // Done even when the writing reports failure, so the generator's position afterwards depends
    // on the seed and the draw count alone.
    NRandSeed(m_gNoiseSeed);
    NRandSkip(d.total);
    return ok;
}

bool Noise32(CFilterInfo* info, const CImageTile<CImage32>& src, CImageTile<CImage32>& dst, double amount,
             int kind)
{
    // Comes before the early returns, so the generator is reseeded even when there is nothing to
    // draw.
    NRandSeed(m_gNoiseSeed);
    if (!info) return true;
    NDrawIndex d;
    d.area = NoiseArea(info->rect, dst.Width(), dst.Height());
    // Kind 0 draws separately for red, green and blue; kind 1 draws once and shifts all three
    // alike.
    const int perPixel = kind == 0 ? 3 : kind == 1 ? 1 : 0;
    if (d.area.width == 0) return true;
    // Other kinds draw nothing and copy src.
    if (perPixel != 0 && !CountDraws(src, perPixel, d)) return false;
    const COffsets offset(Range(amount, 255, 1, 1 << 30));
    const unsigned long seed = m_gNoiseSeed;
    const CFilterInfo& fi = *info;
    const auto row = [&](int x0, int x1, int y, TBpp32* line) {
        // Looked up once per run, then advanced with each draw, so the loop must visit pixels from
        // left to right.
        uint64_t draw = d.At(x0, y);
        const CSourceSpan<CImage32> from(src, x0, x1, y);
        for (int x = x0; x < x1; ++x) {
            const TBpp32 s = from[x - x0];
            TBpp32 noisy = s;
            if (s.a != 0 && perPixel != 0) {
                // The order red, green, blue is part of the pattern: swapping the statements would
                // hand the same numbers to other channels.
                const int dr = offset(NRandAt(seed, draw++));
                const int dg = kind == 0 ? offset(NRandAt(seed, draw++)) : dr;
                const int db = kind == 0 ? offset(NRandAt(seed, draw++)) : dr;
                // Clamped rather than wrapped: a shared offset of +10 turns (250, 100, 0) into
                // (255, 110, 10). Alpha keeps its source value.
                noisy.r = uint8_t(std::clamp(int(s.r) + dr, 0, 255));
                noisy.g = uint8_t(std::clamp(int(s.g) + dg, 0, 255));
                noisy.b = uint8_t(std::clamp(int(s.b) + db, 0, 255));
            }
            line[x - x0] = effect_pixel::Masked(fi, x, y, noisy, s);
        }
    };
    return RunNoise(fi, dst, d, row);
}

template <class T>
bool NoiseGrey(CFilterInfo* info, const CImageTile<T>& src, CImageTile<T>& dst, double amount)
{
    using P = TPix<T>;
    NRandSeed(m_gNoiseSeed);
    if (!info) return true;
    NDrawIndex d;
    d.area = NoiseArea(info->rect, dst.Width(), dst.Height());
    if (d.area.width == 0) return true;
    // Single-channel images draw for every pixel, so no counting table is needed and At uses
    // raster order.
    d.total = uint64_t(d.area.width) * uint64_t(d.area.height);
    const unsigned long seed = m_gNoiseSeed;
    const CFilterInfo& fi = *info;
    if constexpr (std::is_same<T, CImage1>::value) {
        // The number of cases out of 256 in which a pixel flips: amount 0.25 gives 63, and the
        // upper limit of 128 is one half.
        const int flip = Range(amount, 255, 1, 128);
        const auto row = [&](int x0, int x1, int y, TBpp1* line) {
            uint64_t draw = d.At(x0, y);
            const CSourceSpan<CImage1> from(src, x0, x1, y);
            for (int x = x0; x < x1; ++x) {
                // Drawn before the mask is looked at, so masked-out pixels use up their number too
                // and the pattern does not shift with the mask.
                const bool flips = (NRandAt(seed, draw++) & 255) < flip;
                // One bit cannot be blended, so the mask acts as a threshold: below 128 the entry
                // in line is not written.
                if (fi.mask && MaskAt(fi, x, y) < 128) continue;
                const TBpp1 s = from[x - x0];
                // Only the lowest bit of the source counts, and the result is always 0 or 1.
                line[x - x0].v = uint8_t(flips ? (s.v & 1) ^ 1 : s.v & 1);
            }
        };
        return RunNoise(fi, dst, d, row);
    } else {
        // Scaling by the channel's full value makes one amount equally strong at both depths: 0.5
        // gives a range of 127 in 8 bits and 32767 in 16.
        constexpr int full = std::is_same<T, CImage16>::value ? 65535 : 255;
        const COffsets offset(Range(amount, full, 1, 1 << 30));
        const auto row = [&](int x0, int x1, int y, P* line) {
            uint64_t draw = d.At(x0, y);
            const CSourceSpan<T> from(src, x0, x1, y);
            for (int x = x0; x < x1; ++x) {
                const P s = from[x - x0];
                P noisy;
                // The range is capped at 2^30, so sample plus offset stays well within an int
                // before clamping.
                noisy.v = decltype(noisy.v)(std::clamp(int(s.v) + offset(NRandAt(seed, draw++)), 0, full));
                line[x - x0] = effect_pixel::Masked(fi, x, y, noisy, s);
            }
        };
        return RunNoise(fi, dst, d, row);
    }
}

} // namespace

// The overloads differ only in pixel type; colour and single-channel images part ways inside
// BlockAverage.
bool FilterMosaic(CFilterInfo* info, const CImageTile<CImage64>& src, CImageTile<CImage64>& dst, int blockW,
                  int blockH, int wholeBlocks)
{
    return Mosaic(info, src, dst, blockW, blockH, wholeBlocks);
}
bool FilterMosaic(CFilterInfo* info, const CImageTile<CImage32>& src, CImageTile<CImage32>& dst, int blockW,
                  int blockH, int wholeBlocks)
{
    return Mosaic(info, src, dst, blockW, blockH, wholeBlocks);
}
bool FilterMosaic(CFilterInfo* info, const CImageTile<CImage16>& src, CImageTile<CImage16>& dst, int blockW,
                  int blockH, int wholeBlocks)
{
    return Mosaic(info, src, dst, blockW, blockH, wholeBlocks);
}
bool FilterMosaic(CFilterInfo* info, const CImageTile<CImage8>& src, CImageTile<CImage8>& dst, int blockW,
                  int blockH, int wholeBlocks)
{
    return Mosaic(info, src, dst, blockW, blockH, wholeBlocks);
}

// Each pixel reads only its own source position, before it is written: the image
// can be its own source.
bool FilterNoise(CFilterInfo* info, CImageTile<CImage32>& image, double amount, int kind)
{
    return Noise32(info, image, image, amount, kind);
}
// The area is clipped to dst, and src is read at the same coordinates, with no offset between the
// two images.
bool FilterNoise(CFilterInfo* info, const CImageTile<CImage32>& src, CImageTile<CImage32>& dst, double amount,
                 int kind)
{
    return Noise32(info, src, dst, amount, kind);
}
bool FilterNoise(CFilterInfo* info, CImageTile<CImage16>& image, double amount)
{
    return NoiseGrey(info, image, image, amount);
}
bool FilterNoise(CFilterInfo* info, const CImageTile<CImage16>& src, CImageTile<CImage16>& dst, double amount)
{
    return NoiseGrey(info, src, dst, amount);
}
bool FilterNoise(CFilterInfo* info, CImageTile<CImage8>& image, double amount)
{
    return NoiseGrey(info, image, image, amount);
}
bool FilterNoise(CFilterInfo* info, const CImageTile<CImage8>& src, CImageTile<CImage8>& dst, double amount)
{
    return NoiseGrey(info, src, dst, amount);
}
// Here the amount sets how often a bit flips, not how far a value moves.
bool FilterNoise(CFilterInfo* info, CImageTile<CImage1>& image, double amount)
{
    return NoiseGrey(info, image, image, amount);
}
bool FilterNoise(CFilterInfo* info, const CImageTile<CImage1>& src, CImageTile<CImage1>& dst, double amount)
{
    return NoiseGrey(info, src, dst, amount);
}

} // namespace zelk
