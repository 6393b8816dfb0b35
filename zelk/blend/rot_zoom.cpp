#include "zelk/blend/rot_zoom.h"

#include "zelk/blend/blt_worker.h"
#include "zelk/blend/rot_zoom_map.h"
#include "zelk/blend/rot_zoom_vec.h"
#include "zelk/core/runner.h"
#include "zelk/core/simd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

// Beyond this a 16.16 value is more than 2^30 source pixels away; with at most
// 32760 steps per row and per column the sums stay far inside 64 bits. The limit is
// the double just above 2^46, so that 2^46 itself still maps.
constexpr double kFixedLimit = 70368744177664.015625;

// The clipped rectangle and the fixed-point mapping of one blit, the half steps that
// move each lookup to the pixel's centre folded into the origin.
struct NViewBlit {
    TClipFillInfo area{};
    NRotZoomMap map;
    // The mapping leaves the 16.16 range: every pixel lies outside the source.
    bool outside = false;
};

bool Term(double v, int64_t* out, bool* outside)
{
    if (ToFixed16(v, kFixedLimit, out)) return true;
    if (!std::isfinite(v * 65536.0)) return false;
    *outside = true;
    return true;
}

// False when nothing is drawn: a scale of 0, nothing left after clipping, or a
// mapping that is not a number.
bool Prepare(const CImage32* dst, double angle, double scale, const CVector2<double>* factor, int x, int y,
             int width, int height, double cx, double cy, NViewBlit* b)
{
    if (scale == 0 || !dst) return false;
    if (!RotZoomArea(dst->Width(), dst->Height(), x, y, width, height, &b->area)) return false;

    const double fx = factor ? factor->x : 1.0, fy = factor ? factor->y : 1.0;
    const double inv = 1.0 / scale;
    const double c = std::cos(angle), s = std::sin(angle);
    const double c2 = std::cos(angle + M_PI / 2), s2 = std::sin(angle + M_PI / 2);
    const double hw = -(dst->Width() / 2) * fx, hh = -(dst->Height() / 2) * fy;
    NRotZoomMap& m = b->map;
    bool outside = false;
    const bool finite = Term(fx * inv * c, &m.ux, &outside) && Term(fx * inv * s, &m.vx, &outside) &&
                        Term(inv * c2, &m.uy, &outside) && Term(inv * s2, &m.vy, &outside) &&
                        Term(cx + inv * (c * hw - s * hh), &m.u0, &outside) &&
                        Term(cy + inv * (hh * c + hw * s), &m.v0, &outside);
    b->outside = outside;
    if (!outside) {
        m.u0 += m.ux / 2 + m.uy / 2;
        m.v0 += m.vx / 2 + m.vy / 2;
    }
    return finite;
}

// Source rows: straight from the block, or through the image's own row lookup.
// Block rows carry the level of the bilinear walk's vector heads (Scalar: the scalar
// loop alone).
struct NBlockRows {
    const TBpp32* base;
    ptrdiff_t stride;
    TCpuLevel level;
    const TBpp32* Row(int64_t j) const { return base + ptrdiff_t(j) * stride; }
    int Head(detail::NRotZoomLines job) const
    {
        job.base = base;
        job.stride = stride;
        return detail::RotZoomSmoothFill(level, job);
    }
};
struct NImageRows {
    const CImage32* image;
    const TBpp32* Row(int64_t j) const { return image->PixelAddressNC(0, int(j)); }
    int Head(const detail::NRotZoomLines&) const { return 0; }
};

// A staged box turned over its diagonal, row i of the buffer (stride apart) holding
// column i of the box: a run down the box's columns runs along the buffer's rows, which
// the widest vector level reads from a few registers, where down the columns it takes a
// pair load a pixel from each of two rows. The heads walk it as a transposed job.
struct NTransposedRows {
    const TBpp32* base;
    ptrdiff_t stride;
    TCpuLevel level;
    const TBpp32* Column(int64_t i) const { return base + ptrdiff_t(i) * stride; }
    int Head(detail::NRotZoomLines job) const
    {
        std::swap(job.u, job.v);
        std::swap(job.ux, job.vx);
        std::swap(job.lu, job.lv);
        std::swap(job.sw, job.sh);
        job.base = base;
        job.stride = stride;
        job.transposed = true;
        return detail::RotZoomSmoothFill(level, job);
    }
};

// The 2 x 2 block of the lookup at (i, j): the pixel, the one right of it, the one
// below and the one below right.
template <class Rows>
void Neighbours(const Rows& rows, int64_t i, int64_t j, TBpp32 (&p)[4])
{
    const TBpp32* r0 = rows.Row(j) + i;
    const TBpp32* r1 = rows.Row(j + 1) + i;
    p[0] = r0[0], p[1] = r0[1], p[2] = r1[0], p[3] = r1[1];
}
void Neighbours(const NTransposedRows& rows, int64_t i, int64_t j, TBpp32 (&p)[4])
{
    const TBpp32* c0 = rows.Column(i) + j;
    const TBpp32* c1 = rows.Column(i + 1) + j;
    p[0] = c0[0], p[1] = c1[0], p[2] = c0[1], p[3] = c1[1];
}

// Blue and red (or green and alpha, shifted down) side by side in 16-bit lanes: with
// weights adding up to 255 a lane's sum stays below 65536 even with the 510.
inline uint32_t MixLanes(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t w00,
                         uint32_t w10, uint32_t w01, uint32_t w11)
{
    constexpr uint32_t lanes = 0x00FF00FFu;
    const uint32_t sum = (a & lanes) * w00 + (b & lanes) * w10 + (c & lanes) * w01 +
                         (d & lanes) * w11 + 0x01FE01FEu;
    return (sum >> 8) & lanes;
}

// Destination blocks of this side for a steep mapping: a destination row that runs more
// across the source's rows than along them reads a new source row at nearly every pixel,
// so a whole row would stream as many source rows through the cache as it is long; a
// block keeps the rows it reads few and near (and see FillSteepBlocks). A row that runs
// mostly along the source's rows reads them in order and is walked whole.
constexpr int kBlockSide = 64;

// count destination pixels from out on by the scalar loop, the first reading (u, v).
// The rows come by value: a pixel's byte channels may alias whatever a reference
// reaches, and the row lookup would be loaded again after every store.
template <bool SMOOTH, class Rows>
void FillSpan(TBpp32* out, const Rows rows, int sw, int sh, int64_t u, int64_t v, int64_t ux, int64_t vx,
              int count)
{
    for (int k = 0; k < count; ++k, u += ux, v += vx) {
        if constexpr (!SMOOTH) {
            const int64_t i = u >> 16, j = v >> 16;
            if (uint64_t(i) < uint64_t(sw) && uint64_t(j) < uint64_t(sh)) out[k] = rows.Row(j)[i];
            continue;
        }
        const int64_t su = u - 32768, sv = v - 32768;
        const int64_t i = su >> 16, j = sv >> 16;
        if (i < 0 || j < 0 || i >= sw - 1 || j >= sh - 1) {
            out[k].argb = 0;
            continue;
        }
        TBpp32 p[4];
        Neighbours(rows, i, j, p);
        const TBpp32 p00 = p[0], p10 = p[1], p01 = p[2], p11 = p[3];
        if (p00 == p10 && p00 == p01 && p00 == p11) {
            out[k] = p00;
            continue;
        }
        const uint32_t f = uint32_t(su >> 8) & 255u, g = uint32_t(sv >> 8) & 255u;
        const uint32_t w00 = ((256 - f) * (255 - g)) >> 8;
        const uint32_t w10 = ((f + 1) * (255 - g)) >> 8;
        const uint32_t w01 = ((256 - f) * g) >> 8;
        const uint32_t w11 = 255 - w00 - w10 - w01;
        const uint32_t rb = MixLanes(p00.argb, p10.argb, p01.argb, p11.argb, w00, w10, w01, w11);
        const uint32_t ga =
            MixLanes(p00.argb >> 8, p10.argb >> 8, p01.argb >> 8, p11.argb >> 8, w00, w10, w01, w11);
        out[k].argb = 0xFF000000u | rb | (ga & 0xFFu) << 8;
    }
}

// Lines of count destination pixels, line l from outs[l] on (none where it is null),
// its first pixel reading (u + l lu, v + l lv), each next one (ux, vx) further: the
// bilinear walk's blocks from the vector heads, what they leave by the scalar loop.
template <bool SMOOTH, class Rows>
void FillLines(TBpp32* const* outs, int lines, const Rows rows, int sw, int sh, int64_t u, int64_t v,
               int64_t ux, int64_t vx, int64_t lu, int64_t lv, int count,
               const detail::NRotZoomAhead& ahead = {})
{
    int k = 0;
    if (SMOOTH) {
        // The rows fill in the source's base and stride.
        const detail::NRotZoomLines job{outs, lines, nullptr, 0, sw, sh, u, v, ux, vx, lu, lv, count, ahead};
        k = rows.Head(job);
    }
    if (k >= count) return;
    for (int l = 0; l < lines; ++l)
        if (outs[l])
            FillSpan<SMOOTH>(outs[l] + k, rows, sw, sh, u + l * lu + k * ux, v + l * lv + k * vx, ux, vx,
                             count - k);
}

// Nearest at one source pixel per destination pixel, unturned and unmirrored: each row
// is the run of one source row that lies inside, moved by whole pixels.
template <class Rows>
void CopyRows(CImage32* dst, const Rows& rows, int sw, int sh, const NRotZoomMap& m, int x, int width,
              int first, int last)
{
    for (int Y = first; Y < last; ++Y) {
        const int64_t j = m.V(x, Y) >> 16;
        if (uint64_t(j) >= uint64_t(sh)) continue;
        TBpp32* out = dst->PixelAddress(x, Y);
        if (!out) continue;
        const int64_t i = m.U(x, Y) >> 16;
        const int64_t k0 = std::max<int64_t>(0, -i), k1 = std::min<int64_t>(width, sw - i);
        if (k1 > k0) std::copy_n(rows.Row(j) + (i + k0), k1 - k0, out + k0);
    }
}

// Four pixels of each of four block columns c .. c + 3, rows r .. r + 3, into rows
// r .. r + 3 of out: the 4 x 4 pixels transposed in registers.
void Transpose4(TBpp32* const* out, const TBpp32 (*block)[kBlockSide], int c, int r)
{
    using V = simd::Vec<uint32_t, 4>;
    const V a = simd::Load<V>(&block[c][r]), b = simd::Load<V>(&block[c + 1][r]);
    const V e = simd::Load<V>(&block[c + 2][r]), d = simd::Load<V>(&block[c + 3][r]);
    const V ab0 = __builtin_shufflevector(a, b, 0, 4, 1, 5), ab1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const V ed0 = __builtin_shufflevector(e, d, 0, 4, 1, 5), ed1 = __builtin_shufflevector(e, d, 2, 6, 3, 7);
    simd::Store(out[0] + c, V(__builtin_shufflevector(ab0, ed0, 0, 1, 4, 5)));
    simd::Store(out[1] + c, V(__builtin_shufflevector(ab0, ed0, 2, 3, 6, 7)));
    simd::Store(out[2] + c, V(__builtin_shufflevector(ab1, ed1, 0, 1, 4, 5)));
    simd::Store(out[3] + c, V(__builtin_shufflevector(ab1, ed1, 2, 3, 6, 7)));
}

// Row r of the block's columns, width of them, into out unless it lies outside.
void BlockRow(TBpp32* out, const TBpp32 (*block)[kBlockSide], int r, int width)
{
    if (!out) return;
    for (int c = 0; c < width; ++c) out[c] = block[c][r];
}

// The block's columns (height pixels each, width of them) into the destination's rows
// from (left, top) on: four rows of four columns at a time where all four rows exist.
void BlockOut(CImage32* dst, const TBpp32 (*block)[kBlockSide], int left, int top, int width, int height)
{
    TBpp32* rows[kBlockSide];
    for (int r = 0; r < height; ++r) rows[r] = dst->PixelAddress(left, top + r);
    int r = 0;
    for (; r + 4 <= height; r += 4) {
        if (!rows[r] || !rows[r + 1] || !rows[r + 2] || !rows[r + 3]) {
            for (int k = 0; k < 4; ++k) BlockRow(rows[r + k], block, r + k, width);
            continue;
        }
        int c = 0;
        for (; c + 4 <= width; c += 4) Transpose4(rows + r, block, c, r);
        for (; c < width; ++c)
            for (int k = 0; k < 4; ++k) rows[r + k][c] = block[c][r + k];
    }
    for (; r < height; ++r) BlockRow(rows[r], block, r, width);
}

// The most source pixels a block's neighbourhoods may span and still be staged: a 64 x
// 64 block turned at zoom 1 reads at most about 92 x 92 of them; a block that zooms
// out further reads its source where it lies.
constexpr int kStagePixels = 128 * 128;

// The staging buffer of one walk, taken when a block is first staged and left
// unfilled: a small repair of a turned view stages a box or none, and making and
// clearing the whole buffer for it took longer than the walk.
class CStage {
public:
    TBpp32* Get()
    {
        if (!m_pixels) m_pixels.reset(new TBpp32[kStagePixels]);
        return m_pixels.get();
    }

private:
    std::unique_ptr<TBpp32[]> m_pixels;
};

inline TCpuLevel StagedLevel(const NBlockRows& rows) { return rows.level; }
inline TCpuLevel StagedLevel(const NImageRows&) { return TCpuLevel::Scalar; }

// The source pixels (i0 .. i1, j0 .. j1) that the bilinear lookups of the width x height
// block at (left, top) read, cut to the source. It is staged where it holds a 2 x 2
// neighbourhood and fits.
struct NBox {
    int64_t i0, i1, j0, j1;
    int64_t Width() const { return i1 - i0 + 1; }
    int64_t Height() const { return j1 - j0 + 1; }
    bool Staged() const { return i1 > i0 && j1 > j0 && Width() * Height() <= kStagePixels; }
};
inline NBox SourceBox(const NRotZoomMap& m, int sw, int sh, int left, int top, int width, int height)
{
    int64_t ilo = 0, ihi = 0, jlo = 0, jhi = 0;
    for (int k = 0; k < 4; ++k) {
        // The mapping is affine: the block's corners bound its lookups.
        const int X = left + (k & 1 ? width - 1 : 0), Y = top + (k & 2 ? height - 1 : 0);
        const int64_t i = (m.U(X, Y) - 32768) >> 16, j = (m.V(X, Y) - 32768) >> 16;
        ilo = k ? std::min(ilo, i) : i, ihi = k ? std::max(ihi, i) : i;
        jlo = k ? std::min(jlo, j) : j, jhi = k ? std::max(jhi, j) : j;
    }
    return NBox{std::max<int64_t>(ilo, 0), std::min<int64_t>(ihi + 1, sw - 1), std::max<int64_t>(jlo, 0),
                std::min<int64_t>(jhi + 1, sh - 1)};
}

// The source rectangle that the bilinear lookups of the width x height block at (left,
// top) read, cut to the source, copied row by row into stage: a walk down the source's
// columns misses the cache at every row, where plain row copies stream. The box keeps
// each lookup's inside test: a side cut at the source's edge stays that edge, and the
// others lie beyond every lookup. u and v move to the box's corner by whole pixels,
// which keeps every weight. A box that does not fit or holds no 2 x 2 neighbourhood is
// not staged.
// walk(box rows, w, h, du, dv, ahead) reads the box; direct() the source where it lies. The
// box of the next block along, up to column right, is asked for while this one is
// walked: without, its copy waits on memory with nothing else to do. TRANSPOSED stages
// the box turned over its diagonal (see NTransposedRows).
template <bool TRANSPOSED, class Rows, class Walk, class Direct>
void StagedWalk(const Rows& rows, int sw, int sh, const NRotZoomMap& m, int left, int top, int width,
                int height, CStage& stage, const Walk& walk, const Direct& direct, int right)
{
    const NBox bx = SourceBox(m, sw, sh, left, top, width, height);
    const int64_t i0 = bx.i0, j0 = bx.j0, w = bx.Width(), h = bx.Height();
    if (!bx.Staged()) {
        direct();
        return;
    }
    TBpp32* const box = stage.Get();
    if constexpr (TRANSPOSED)
        detail::RotZoomTransposeAvx512(rows.Row(j0) + i0, rows.stride, int(w), int(h), box);
    else
        for (int64_t r = 0; r < h; ++r) std::copy_n(rows.Row(j0 + r) + i0, w, box + r * w);
    const TCpuLevel level = StagedLevel(rows);
    detail::NRotZoomAhead ahead;
    if (level != TCpuLevel::Scalar && left + width < right) {
        const int nw = std::min(width, right - left - width);
        const NBox nb = SourceBox(m, sw, sh, left + width, top, nw, height);
        if (nb.Staged()) {
            ahead.first = rows.Row(nb.j0) + nb.i0;
            ahead.stride = rows.Row(nb.j0 + 1) - rows.Row(nb.j0);
            ahead.rows = int(nb.Height());
            ahead.width = int(nb.Width());
        }
    }
    if constexpr (TRANSPOSED)
        walk(NTransposedRows{box, ptrdiff_t(h), level}, int(w), int(h), i0 * 65536, j0 * 65536, ahead);
    else
        walk(NBlockRows{box, ptrdiff_t(w), level}, int(w), int(h), i0 * 65536, j0 * 65536, ahead);
}

// A steep bilinear mapping block by block, each block column by column (the bilinear
// walk writes every pixel, inside the source or not): a destination column
// runs along the source's rows, where a row would cross one source row per pixel. The
// source rows of an image whose width is a power of two lie a multiple of the cache's
// way size apart, so the rows a destination row crosses all compete for the same few
// cache sets; a column reads a few rows in order instead, from the block's staged
// source where it fits. The columns are walked into a block buffer, whose rows are then
// copied out. Every pixel reads the position the row walk gives it (the mapping is
// exact in 64 bits).
template <class Rows>
void FillSteepBlocks(CImage32* dst, const Rows& rows, int sw, int sh, const NRotZoomMap& m, int x0, int x1,
                     int first, int last)
{
    TBpp32 block[kBlockSide][kBlockSide];
    CStage stage;
    // The widest level reads a run along a few rows from registers, where a run down the
    // source takes two loads a pixel: its box is staged turned over (from a plain image's
    // rows, which lie one stride apart).
    const bool transposed = StagedLevel(rows) == TCpuLevel::Avx512;
    for (int top = first; top < last; top += kBlockSide) {
        const int height = std::min(last - top, kBlockSide);
        for (int left = x0; left < x1; left += kBlockSide) {
            const int width = std::min(x1 - left, kBlockSide);
            // Staged, the block's rows read the buffer in order; from the source, its
            // columns do.
            const auto staged = [&](const auto& from, int w, int h, int64_t du, int64_t dv,
                                    const detail::NRotZoomAhead& ahead) {
                TBpp32* outs[kBlockSide];
                for (int r = 0; r < height; ++r) outs[r] = dst->PixelAddress(left, top + r);
                FillLines<true>(outs, height, from, w, h, m.U(left, top) - du, m.V(left, top) - dv, m.ux,
                                m.vx, m.uy, m.vy, width, ahead);
            };
            const auto direct = [&] {
                TBpp32* columns[kBlockSide];
                for (int c = 0; c < width; ++c) columns[c] = block[c];
                FillLines<true>(columns, width, rows, sw, sh, m.U(left, top), m.V(left, top), m.uy, m.vy,
                                m.ux, m.vx, height);
                BlockOut(dst, block, left, top, width, height);
            };
            if constexpr (std::is_same_v<Rows, NBlockRows>)
                if (transposed) {
                    StagedWalk<true>(rows, sw, sh, m, left, top, width, height, stage, staged, direct, x1);
                    continue;
                }
            StagedWalk<false>(rows, sw, sh, m, left, top, width, height, stage, staged, direct, x1);
        }
    }
}

template <bool SMOOTH, class Rows>
void FillRows(CImage32* dst, const Rows& rows, int sw, int sh, const NViewBlit& b, int first,
              int last)
{
    // Local copies: the rows written could otherwise alias the shared blit's fields.
    const NRotZoomMap m = b.map;
    const int x0 = b.area.x, x1 = x0 + b.area.width;
    if (!SMOOTH && m.ux == 65536 && m.vx == 0 && m.uy == 0 && m.vy == 65536) {
        CopyRows(dst, rows, sw, sh, m, x0, b.area.width, first, last);
        return;
    }
    const bool steep = (m.vx < 0 ? -m.vx : m.vx) > (m.ux < 0 ? -m.ux : m.ux);
    if (SMOOTH && steep) {
        FillSteepBlocks(dst, rows, sw, sh, m, x0, x1, first, last);
        return;
    }
    // Nearest leaves the pixels outside the source alone, which a block buffer would
    // not know: its steep blocks go row by row. A turned bilinear row crosses source
    // rows too, each a row stride from the last; a block's rows find the few they
    // share in the cache, where whole rows would have evicted them.
    const bool turned = SMOOTH && m.vx != 0;
    const int across = steep || turned ? kBlockSide : b.area.width;
    CStage stage;
    for (int top = first; top < last; top += kBlockSide) {
        const int bottom = std::min(last, top + kBlockSide);
        for (int left = x0; left < x1; left += across) {
            const int count = std::min(across, x1 - left);
            const auto walk = [&](const auto& from, int w, int h, int64_t du, int64_t dv,
                                  const detail::NRotZoomAhead& ahead) {
                if constexpr (!SMOOTH) {
                    // Nearest has no vector head: its rows go one by one.
                    for (int Y = top; Y < bottom; ++Y)
                        if (TBpp32* out = dst->PixelAddress(left, Y))
                            FillSpan<false>(out, from, w, h, m.U(left, Y) - du, m.V(left, Y) - dv, m.ux, m.vx,
                                            count);
                    return;
                }
                TBpp32* outs[kBlockSide];
                for (int Y = top; Y < bottom; ++Y) outs[Y - top] = dst->PixelAddress(left, Y);
                FillLines<true>(outs, bottom - top, from, w, h, m.U(left, top) - du, m.V(left, top) - dv,
                                m.ux, m.vx, m.uy, m.vy, count, ahead);
            };
            const auto direct = [&] { walk(rows, sw, sh, 0, 0, detail::NRotZoomAhead{}); };
            if (turned)
                StagedWalk<false>(rows, sw, sh, m, left, top, count, bottom - top, stage, walk, direct, x1);
            else
                direct();
        }
    }
}

// Rows first .. last - 1 of the prepared rectangle.
void Draw(CImage32* dst, const CImage32* src, bool smooth, const NViewBlit& b, int first, int last,
          TCpuLevel level)
{
    if (first >= last || !src) return;
    if (b.outside) {
        // Nearest leaves pixels outside the source alone; smooth clears them.
        if (!smooth) return;
        for (int Y = first; Y < last; ++Y)
            if (TBpp32* out = dst->PixelAddress(b.area.x, Y))
                std::fill_n(out, b.area.width, TBpp32{0});
        return;
    }
    const int sw = src->Width(), sh = src->Height();
    if (src->ConsecutiveMemory()) {
        const NBlockRows rows{src->PixelAddressNC(0, 0), sw, level};
        if (smooth) FillRows<true>(dst, rows, sw, sh, b, first, last);
        else FillRows<false>(dst, rows, sw, sh, b, first, last);
    } else {
        const NImageRows rows{src};
        if (smooth) FillRows<true>(dst, rows, sw, sh, b, first, last);
        else FillRows<false>(dst, rows, sw, sh, b, first, last);
    }
}

// One band of rows of a prepared blit per item.
class CBltRotZoom32Thread : public CBltWorker<CBltRotZoom32Thread> {
public:
    struct Param {
        CImage32* dst = nullptr;
        const CImage32* src = nullptr;
        bool smooth = false;
        const NViewBlit* blit = nullptr; // shared, only read
        int first = 0, last = 0;         // rows first .. last - 1
    };
    static void Execute(const Param* p, int)
    {
        Draw(p->dst, p->src, p->smooth, *p->blit, p->first, p->last, CpuLevel());
    }
};

} // namespace

void detail::BltRotZoom32AtLevel(TCpuLevel level, CImage32* dst, const CImage32* src, double angle,
                                 double scale, bool smooth, const CVector2<double>* factor, int x, int y,
                                 int width, int height, double cx, double cy)
{
    NViewBlit b;
    if (!Prepare(dst, angle, scale, factor, x, y, width, height, cx, cy, &b)) return;
    Draw(dst, src, smooth, b, b.area.y, b.area.y + b.area.height, level);
}

void BltRotZoom32(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                  const CVector2<double>* factor, int x, int y, int width, int height, double cx, double cy)
{
    detail::BltRotZoom32AtLevel(CpuLevel(), dst, src, angle, scale, smooth, factor, x, y, width, height, cx,
                                cy);
}

void BltRotZoom32(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                  const CVector2<double>* factor, double cx, double cy)
{
    if (!dst) return;
    BltRotZoom32(dst, src, angle, scale, smooth, factor, 0, 0, dst->Width(), dst->Height(), cx, cy);
}

void BltRotZoom32MT(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                    const CVector2<double>* factor, int x, int y, int width, int height, double cx, double cy)
{
    NViewBlit b;
    if (!src || !Prepare(dst, angle, scale, factor, x, y, width, height, cx, cy, &b)) return;
    const int threads = NMaxThread();
    // Bands follow the rectangle's height as passed, but unsigned: a rectangle given
    // upwards draws the same rows as the serial blit does.
    const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
    const int64_t band = std::min<int64_t>((rows + threads - 1) / threads, INT32_MAX);
    const int64_t end = int64_t(b.area.y) + b.area.height;
    std::vector<CBltRotZoom32Thread::Param> params(static_cast<size_t>(threads));
    for (int k = 0; k < threads; ++k) {
        const int64_t first = std::min<int64_t>(b.area.y + k * band, end);
        params[size_t(k)] = CBltRotZoom32Thread::Param{
            dst, src, smooth, &b, int(first), int(std::min<int64_t>(first + band, end))};
    }
    NRun<CBltRotZoom32Thread>(params);
}

NRECT BltRotZoom32Reach(const CImage32* dst, double angle, double scale, const CVector2<double>* factor,
                        double cx, double cy, const NRECT& r)
{
    NViewBlit b;
    if (r.width <= 0 || r.height <= 0 || !dst ||
        !Prepare(dst, angle, scale, factor, 0, 0, dst->Width(), dst->Height(), cx, cy, &b) || b.outside)
        return NRECT();
    const NRotZoomMap& m = b.map;
    const NRECT all(0, 0, dst->Width(), dst->Height());
    const double ux = double(m.ux), vx = double(m.vx), uy = double(m.uy), vy = double(m.vy);
    const double det = ux * vy - uy * vx;
    if (det == 0.0) return all;
    // The source rectangle a pixel wider each way holds every lookup that reads r,
    // the smooth blit's neighbour included; its corners mapped back bound the pixels.
    double lx = 0.0, ly = 0.0, hx = 0.0, hy = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double du = (k & 1 ? double(r.x) + r.width + 1.0 : r.x - 1.0) * 65536.0 - double(m.u0);
        const double dv = (k & 2 ? double(r.y) + r.height + 1.0 : r.y - 1.0) * 65536.0 - double(m.v0);
        const double X = (vy * du - uy * dv) / det, Y = (ux * dv - vx * du) / det;
        if (!std::isfinite(X) || !std::isfinite(Y)) return all;
        lx = k ? std::min(lx, X) : X, hx = k ? std::max(hx, X) : X;
        ly = k ? std::min(ly, Y) : Y, hy = k ? std::max(hy, Y) : Y;
    }
    const double W = all.width, H = all.height;
    lx = std::clamp(std::floor(lx) - 1.0, 0.0, W), hx = std::clamp(std::ceil(hx) + 2.0, 0.0, W);
    ly = std::clamp(std::floor(ly) - 1.0, 0.0, H), hy = std::clamp(std::ceil(hy) + 2.0, 0.0, H);
    if (hx <= lx || hy <= ly) return NRECT();
    return NRECT(int(lx), int(ly), int(hx - lx), int(hy - ly));
}

void BltRotZoom32MT(CImage32* dst, const CImage32* src, double angle, double scale, bool smooth,
                    const CVector2<double>* factor, double cx, double cy)
{
    if (!dst) return;
    BltRotZoom32MT(dst, src, angle, scale, smooth, factor, 0, 0, dst->Width(), dst->Height(), cx,
                   cy);
}

} // namespace zelk
