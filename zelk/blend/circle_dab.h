// One round brush dab as every circle filler receives it: its geometry
// (CCirclePos), its fill parameters per pixel type (CCircleInfo), and the coverage
// rule that decides how much of a pixel the dab covers.
//
// Geometry: pixel (x, y) covers [x, x + 1) x [y, y + 1); centre and radius are in the
// destination's pixels. Coverage works in fixed point: a corner unit u per pixel side
// (8 for the tiled paths, 32 for the plain-image fillers) for the corner test, and m =
// sampleScale units per side for supersampling. Distances are squared integers in
// 64 bits, so radii far beyond the largest brush cannot wrap.
//
// Corner test: the four corners of a pixel, measured from the truncated centre,
// against the truncated radius squared: all four inside is full coverage, none is no
// coverage, otherwise the pixel is sampled. Sampling: the points (m x + i sx, m y + j
// sy), i sx < m and j sy < m, measured from (trunc(m cx), trunc(m cy)), inside below
// trunc(m r)^2; coverage = inside x 255 / samples (0 .. 255).
#pragma once

#include "zelk/blend/blend_math.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/npos.h"
#include "zelk/core/pixel.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstring>

namespace zelk {

// Dabs beyond these limits fill nothing: far larger than any brush (2000) or canvas
// (32760), and small enough that every fixed-point product fits its integer.
constexpr double CIRCLE_MAX_RADIUS = 65536.0;
constexpr double CIRCLE_MAX_CENTER = 1048576.0;
// Supersampling units per pixel side are taken into 1 .. this.
constexpr int CIRCLE_MAX_SAMPLE_SCALE = 64;

struct CCirclePos {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
};

// The displacement operations of the liquify dab; other values do nothing. The
// first three pull each pixel's displacement towards a sample point (towards the
// centre, away from it, or two pixels against the push direction); the last two
// rotate it by -0.5 and +0.5 radians about the centre.
enum class TLiquifyType : int { Inward = 0, Outward = 1, Push = 2, RotateBack = 3, RotateForward = 4 };

// The fill parameters of one dab for destination pixel type T. Opacity is 8-bit for
// 1-, 8- and 32-bit destinations, 16-bit for 16- and 64-bit ones. The smudge and
// liquify fields are read by the 64-bit tiled kernels only. sampleScale and the steps
// below 1 count as 1.
template <typename T>
struct CCircleInfo {
    using TOpacity = typename TBltOpacity<T>::Type;

    T color{};
    TOpacity opacity = 0;
    bool antiAlias = false;
    // Width of an extra linear fade at the rim (anti-aliased dabs of the tiled kernels).
    int edgeFade = 0;
    int sampleScale = 4;
    int sampleStepX = 1;
    int sampleStepY = 1;
    // Colour types: blend with the destination's alpha instead of keeping it.
    bool destAlpha = false;
    // 8- and 16-bit: result = a + b - a b instead of moving towards the colour.
    bool unionBlend = false;
    // 64-bit tiled kernels: the destination alpha is restored after the blend.
    bool keepAlpha = false;
    bool airbrush = false;
    int airbrushProfile = 0;
    double airbrushPower = 0.0;
    bool dither = false;
    // Keep the larger of destination and new value.
    bool maxBlend = false;
    // 64-bit tiled kernels: the colour-mixing blend.
    bool mixBlend = false;
    const CImageTile<CImage64>* smudgeSource = nullptr;
    NPOS smudgeCenter;
    bool smudgeKeepAlpha = false;
    const CImageTile<CImage64>* liquifySource = nullptr;
    TLiquifyType liquifyType = TLiquifyType::Inward;
    int liquifyStrength = 0;
    double liquifyDirX = 0.0;
    double liquifyDirY = 0.0;
};

// Whether a dab lies inside the supported range (finite, radius in (0, max]). A NaN
// or an infinity fails the range comparisons themselves: no finiteness test is needed,
// and every dab asks this.
inline bool CircleInRange(double x, double y, double radius)
{
    return radius > 0.0 && radius <= CIRCLE_MAX_RADIUS && std::fabs(x) <= CIRCLE_MAX_CENTER &&
           std::fabs(y) <= CIRCLE_MAX_CENTER;
}
inline bool CircleInRange(const CCirclePos& pos) { return CircleInRange(pos.x, pos.y, pos.radius); }

namespace detail {

// floor(v) through the integer conversion: no rounding instruction, which the base
// processor level lacks (std::floor takes a dozen there). The same as std::floor for
// every v an int64_t holds, as the conversion itself demands.
inline int64_t FloorByConversion(double v)
{
    const int64_t t = int64_t(v);
    return t - int64_t(double(t) > v);
}

inline int ClampSampling(int v) { return v < 1 ? 1 : (v > CIRCLE_MAX_SAMPLE_SCALE ? CIRCLE_MAX_SAMPLE_SCALE : v); }

// The supersampling grid of one dab: m units per pixel side, samples every stepX
// and stepY units, measured from the scaled centre.
struct NCircleSampler {
    int scale = 1;
    int stepX = 1;
    int stepY = 1;
    int samples = 1;
    int64_t centerX = 0;
    int64_t centerY = 0;
    int64_t radius2 = 0;
    // The scaled radius whose square radius2 is, where Init made it from one; -1
    // where radius2 came as it stands. The small dabs' table is keyed by it, and a
    // square root to find it again waits out the root's latency on every dab.
    int64_t root = -1;

    void Set(int m, int sx, int sy, int64_t cx, int64_t cy, int64_t r2)
    {
        root = -1;
        scale = ClampSampling(m);
        stepX = ClampSampling(sx);
        stepY = ClampSampling(sy);
        // Most grids step by one unit along an axis: no division there.
        const auto along = [this](int step) { return step == 1 ? scale : (scale + step - 1) / step; };
        samples = along(stepX) * along(stepY);
        centerX = cx;
        centerY = cy;
        radius2 = r2;
    }
    // From the dab itself; floorCentre: the tiled kernels floor the scaled centre,
    // the other paths truncate it.
    void Init(int m, int sx, int sy, double cx, double cy, double radius, bool floorCentre)
    {
        const int s = ClampSampling(m);
        const double mx = s * cx, my = s * cy;
        const int64_t r = int64_t(s * radius);
        const auto centre = [floorCentre](double v) {
            return floorCentre ? FloorByConversion(v) : int64_t(v);
        };
        Set(s, sx, sy, centre(mx), centre(my), r * r);
        if (r >= 0) root = r;
    }
    // 0 .. 255 for pixel (x, y).
    uint32_t Coverage(int64_t x, int64_t y) const
    {
        const int64_t ox = scale * x - centerX, oy = scale * y - centerY;
        int inside = 0;
        for (int j = 0; j < scale; j += stepY) {
            const int64_t dy2 = (oy + j) * (oy + j);
            for (int i = 0; i < scale; i += stepX) {
                const int64_t dx = ox + i;
                inside += dx * dx + dy2 < radius2;
            }
        }
        return uint32_t(inside * 255 / samples);
    }
};

// The largest w with w^2 <= v, for 0 <= v < 2^52.
inline int64_t FloorSqrt(int64_t v)
{
    int64_t w = int64_t(std::sqrt(double(v)));
    while (w * w > v) --w;
    while ((w + 1) * (w + 1) <= v) ++w;
    return w;
}

// HalfWidths' values k .. count - 1 one at a time, in the precision of F.
template <typename F>
inline void HalfWidthsFrom(int k, F R, F T, F S, int count, int32_t* out)
{
    for (; k < count; ++k) {
        const F t = T + F(k) * S;
        const F room = R - t * t;
        const int32_t w = int32_t(std::sqrt(std::max(room - F(1), F(0))));
        out[k] = room > 0 ? w : -1;
    }
}

// For each t = t0 + k step (k < count): the largest w with w^2 < r2 - t^2, -1 where
// r2 - t^2 <= 0. Where every value fits a double exactly (r2 < 2^52, |t| < 2^26) the
// truncated square root of a whole v < 2^52 is already its floor: a double's rounding
// cannot reach the next integer k + 1 from below, as sqrt((k + 1)^2 - 1) lies more
// than 1 / (2 (k + 1)) below it, over half a unit in the last place there. So the
// loop needs no correction and no branch.
//
// Where every value fits a float exactly (r2 < 2^24, |t| < 2^12) the same holds in
// single precision, four lanes at a time: a whole v < 2^24 has floor(sqrt(v)) = w <=
// 4095, and sqrt(v) lies more than 1 / (2 (w + 1)) >= 2^-13 below w + 1, while the
// floats below w + 1 <= 4096 lie at most 2^-12 apart.
inline void HalfWidths(int64_t r2, int64_t t0, int64_t step, int count, int32_t* out)
{
    if (count <= 0) return;
    constexpr int64_t LIMIT = int64_t(1) << 26;
    constexpr int64_t FLOAT_LIMIT = int64_t(1) << 12;
    const int64_t tLast = t0 + int64_t(count - 1) * step;
    if (r2 >= 0 && r2 < (int64_t(1) << 24) && t0 > -FLOAT_LIMIT && t0 < FLOAT_LIMIT && tLast > -FLOAT_LIMIT &&
        tLast < FLOAT_LIMIT) {
        const float R = float(r2), T = float(t0), S = float(step);
        int k = 0;
#if defined(__SSE2__)
        const __m128 r = _mm_set1_ps(R), first = _mm_set1_ps(T), by = _mm_set1_ps(S);
        const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps(), missed = _mm_set1_ps(-1.0f);
        const __m128 four = _mm_set1_ps(4.0f);
        __m128 index = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
        for (; k + 4 <= count; k += 4) {
            const __m128 t = _mm_add_ps(first, _mm_mul_ps(index, by));
            index = _mm_add_ps(index, four);
            const __m128 room = _mm_sub_ps(r, _mm_mul_ps(t, t));
            const __m128 w = _mm_sqrt_ps(_mm_max_ps(_mm_sub_ps(room, one), zero));
            const __m128 inside = _mm_cmpgt_ps(room, zero);
            const __m128 chosen = _mm_or_ps(_mm_and_ps(inside, w), _mm_andnot_ps(inside, missed));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_cvttps_epi32(chosen));
        }
#endif
        HalfWidthsFrom(k, R, T, S, count, out);
        return;
    }
    if (r2 >= 0 && r2 < (int64_t(1) << 52) && t0 > -LIMIT && t0 < LIMIT && tLast > -LIMIT && tLast < LIMIT) {
        const double R = double(r2), T = double(t0), S = double(step);
        int k = 0;
#if defined(__SSE2__)
        // Two at a time, the same operations lane by lane.
        const __m128d r = _mm_set1_pd(R), first = _mm_set1_pd(T), by = _mm_set1_pd(S);
        const __m128d one = _mm_set1_pd(1.0), zero = _mm_setzero_pd(), missed = _mm_set1_pd(-1.0);
        for (; k + 2 <= count; k += 2) {
            const __m128d t = _mm_add_pd(first, _mm_mul_pd(_mm_set_pd(double(k + 1), double(k)), by));
            const __m128d room = _mm_sub_pd(r, _mm_mul_pd(t, t));
            const __m128d w = _mm_sqrt_pd(_mm_max_pd(_mm_sub_pd(room, one), zero));
            const __m128d inside = _mm_cmpgt_pd(room, zero);
            const __m128d chosen = _mm_or_pd(_mm_and_pd(inside, w), _mm_andnot_pd(inside, missed));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_cvttpd_epi32(chosen));
        }
#endif
        HalfWidthsFrom(k, R, T, S, count, out);
        return;
    }
    for (int k = 0; k < count; ++k) {
        const int64_t t = t0 + int64_t(k) * step;
        const int64_t room = r2 - t * t;
        out[k] = room > 0 ? int32_t(FloorSqrt(room - 1)) : -1;
    }
}

// NCircleSampler's coverage without visiting every sample. Along one sampled line of
// the grid the disc is the interval |offset| <= w of the other axis, so a pixel's
// count is the sum over its lines of how many of its samples fall in that line's
// interval: one step per line instead of one per sample. The lines' half-widths are
// taken once for the dab's columns where the columns have the fewer lines and fit,
// else for each row on its first use; inside x 255 / samples is an exact multiply
// and shift (inside x 255 < 2^20, samples <= 2^12).
class NSampledCoverage {
public:
    static constexpr int CAPACITY = 4096;

    // The sampler's dab for pixels of the columns first .. first + width - 1 (columns
    // outside them are counted sample by sample).
    void Init(const NCircleSampler& s, int64_t first, int width)
    {
        m_s = s;
        m_inverse = ((uint64_t(1) << 40) + uint64_t(s.samples) - 1) / uint64_t(s.samples);
        const int columnLines = (s.scale + s.stepX - 1) / s.stepX;
        const int rowLines = (s.scale + s.stepY - 1) / s.stepY;
        m_columns = columnLines < rowLines && width > 0 && int64_t(width) * columnLines <= CAPACITY;
        m_lines = m_columns ? columnLines : rowLines;
        const int inner = m_columns ? s.stepY : s.stepX;
        m_everySample = inner == 1;
        // m_upto[k] = (k - 1) / inner + 1 for k >= 1, counted up instead of divided;
        // only a step above 1 reads it.
        if (!m_everySample) {
            m_upto[0] = 0;
            for (int k = 1, n = 0, phase = 0; k <= s.scale; ++k) {
                if (phase == 0) ++n;
                m_upto[k] = uint8_t(n);
                if (++phase == inner) phase = 0;
            }
        }
        m_first = first;
        m_width = width;
        m_row = INT64_MIN;
        if (!m_columns) return;
        const int step = s.stepX;
        const int64_t o = s.scale * first - s.centerX;
        // Where the lines divide the pixel evenly, every column's lines go on at one step.
        if (m_lines * step == s.scale) {
            HalfWidths(s.radius2, o, step, width * m_lines, m_w);
            return;
        }
        for (int i = 0; i < width; ++i)
            HalfWidths(s.radius2, o + int64_t(s.scale) * i, step, m_lines, &m_w[i * m_lines]);
    }
    // 0 .. 255 for pixel (x, y), exactly NCircleSampler::Coverage. Inlined: the span
    // path asks it for every rim pixel of a dab.
    __attribute__((always_inline)) uint32_t Coverage(int64_t x, int64_t y)
    {
        int inside;
        if (m_columns) {
            if (x < m_first || x >= m_first + m_width) return m_s.Coverage(x, y);
            inside = Count(&m_w[(x - m_first) * m_lines], m_s.scale * y - m_s.centerY);
        } else {
            if (y != m_row) TakeRow(y);
            inside = Count(m_w, m_s.scale * x - m_s.centerX);
        }
        return uint32_t((uint64_t(inside) * 255 * m_inverse) >> 40);
    }

private:
    void TakeRow(int64_t y)
    {
        m_row = y;
        HalfWidths(m_s.radius2, m_s.scale * y - m_s.centerY, m_s.stepY, m_lines, m_w);
    }
    // The samples k of one pixel's side (offset o) with |o + k| <= w, summed over its lines.
    __attribute__((always_inline)) int Count(const int32_t* w, int64_t o) const
    {
        const int64_t last = m_s.scale - 1;
        int inside = 0;
        if (m_everySample) {
            // Every position along a line is sampled: the count is the overlap's length.
            for (int e = 0; e < m_lines; ++e) {
                const int64_t lo = std::max<int64_t>(0, -w[e] - o), hi = std::min<int64_t>(last, w[e] - o);
                inside += int(std::max<int64_t>(0, hi - lo + 1));
            }
            return inside;
        }
        for (int e = 0; e < m_lines; ++e) {
            const int64_t lo = std::max<int64_t>(0, -w[e] - o), hi = std::min<int64_t>(last, w[e] - o);
            if (hi >= lo) inside += m_upto[hi + 1] - m_upto[lo];
        }
        return inside;
    }

    NCircleSampler m_s;
    uint64_t m_inverse = 1;
    bool m_columns = false;
    // The step along the lines is 1 (m_upto[k] = k).
    bool m_everySample = false;
    int m_lines = 1;
    int64_t m_first = 0;
    int m_width = 0;
    int64_t m_row = 0;
    // m_upto[k]: the sampled positions below k along a line.
    uint8_t m_upto[CIRCLE_MAX_SAMPLE_SCALE + 1] = {};
    int32_t m_w[CAPACITY];
};

// How many corners of the unit square at (dx, dy) (top-left, relative to the
// centre, u units a side) lie inside r2.
inline int CornersInside(int64_t dx, int64_t dy, int64_t u, int64_t r2)
{
    const int64_t dx2 = dx * dx, dy2 = dy * dy;
    const int64_t ex2 = (dx + u) * (dx + u), ey2 = (dy + u) * (dy + u);
    return (dx2 + dy2 < r2) + (ex2 + dy2 < r2) + (dx2 + ey2 < r2) + (ex2 + ey2 < r2);
}

// The arithmetic shift of a signed value is its floor division (GCC and Clang define it so).
inline int64_t FloorDiv8(int64_t a) { return a >> 3; }
inline int64_t CeilDiv8(int64_t a) { return -FloorDiv8(-a); }

// The pixels x0 <= x < x1 of a row whose corners (in eighths, row corners dy8 and
// dy8 + 8, column corners 8 x - c8x and 8 past it) are not all outside r8sq:
// [*first, *last); and those with all four inside: [*fullFirst, *fullLast). With w
// the largest offset inside at the row's nearer (farther) corner, the pixels whose
// left corners lie within w form a run A; a pixel has one of its corners within w
// where it or its right neighbour lies in A, and both where both do.
//
// CornerRunsAt takes the two offsets already found: near (far) is the largest w with
// w^2 below what r8sq leaves at the nearer (farther) corner row, -1 where nothing is.
inline void CornerRunsAt(int64_t c8x, int64_t near, int64_t far, int x0, int x1, int* first, int* last,
                         int* fullFirst, int* fullLast)
{
    // A = [*lo, *hi]; false when no column is inside.
    const auto within = [&](int64_t w, int64_t* lo, int64_t* hi) {
        if (w < 0) return false;
        *lo = CeilDiv8(c8x - w);
        *hi = FloorDiv8(c8x + w);
        return *lo <= *hi;
    };
    const auto place = [&](int64_t lo, int64_t hi, int* a, int* b) {
        *a = int(std::clamp<int64_t>(lo, x0, x1));
        *b = int(std::clamp<int64_t>(hi + 1, *a, x1));
    };
    *first = *last = *fullFirst = *fullLast = x0;
    int64_t lo, hi;
    if (!within(near, &lo, &hi)) return;
    place(lo - 1, hi, first, last);
    *fullFirst = *fullLast = *first;
    if (within(far, &lo, &hi)) place(lo, hi - 1, fullFirst, fullLast);
}

inline void CornerRuns(int64_t c8x, int64_t dy8, int64_t r8sq, int x0, int x1, int* first, int* last,
                       int* fullFirst, int* fullLast)
{
    const auto offset = [](int64_t room) { return room > 0 ? FloorSqrt(room - 1) : int64_t(-1); };
    const int64_t top = dy8 * dy8, bottom = (dy8 + 8) * (dy8 + 8);
    CornerRunsAt(c8x, offset(r8sq - std::min(top, bottom)), offset(r8sq - std::max(top, bottom)), x0, x1,
                 first, last, fullFirst, fullLast);
}

// CornerRuns for the rows of a block: corner row k (k <= rows) lies at dy8 + 8 k, so
// neighbouring rows share a corner row, and the offsets of all are found together
// (HalfWidths) instead of two per row.
class NCornerRows {
public:
    static constexpr int BLOCK = 128;

    // The rows whose top corner rows lie at dy8 + 8 k, k < rows <= BLOCK.
    void Take(int64_t dy8, int64_t r8sq, int rows) { HalfWidths(r8sq, dy8, 8, rows + 1, m_w); }
    // CornerRuns of row k of the block. Inlined: the tiled kernels ask for it every row.
    __attribute__((always_inline)) void Runs(int64_t c8x, int k, int x0, int x1, int* first, int* last,
                                             int* fullFirst, int* fullLast) const
    {
        const int64_t a = m_w[k], b = m_w[k + 1];
        CornerRunsAt(c8x, std::max(a, b), std::min(a, b), x0, x1, first, last, fullFirst, fullLast);
    }

private:
    int32_t m_w[BLOCK + 1];
};

// A pixel write that depends only on the pixel and the strength, kept for the last
// pixel: a run of equal pixels at one strength takes the last result instead of
// blending again.
template <typename P>
struct NRepeatLast {
    P in{}, out{};
    uint32_t strength = ~0u;
    template <class Blend>
    void Write(P* px, uint32_t s, Blend&& blend)
    {
        if (px->argb == in.argb && s == strength) {
            *px = out;
            return;
        }
        in = *px;
        strength = s;
        blend(px, s);
        out = *px;
    }
    // count pixels at strength s. Where a dab lies over its own earlier dabs the
    // pixels mostly hold one value, so four at a time that all equal the last input
    // take the last result together.
    template <class Blend>
    void Run(P* px, int count, uint32_t s, Blend&& blend)
    {
        int i = 0;
        while (i < count) {
            if (s == strength) {
                // A value the blend leaves as it is needs no store at all.
                if (out.argb == in.argb)
                    while (i + 4 <= count && FourAreIn(px + i)) i += 4;
                else
                    for (; i + 4 <= count && FourAreIn(px + i); i += 4)
                        px[i] = px[i + 1] = px[i + 2] = px[i + 3] = out;
            }
            if (i == count) return;
            Write(px + i, s, blend);
            ++i;
        }
    }

private:
    bool FourAreIn(const P* px) const
    {
        if constexpr (sizeof(P) == 4) {
            uint64_t lo, hi;
            std::memcpy(&lo, px, 8);
            std::memcpy(&hi, px + 2, 8);
            const uint64_t pair = uint64_t(in.argb) * 0x100000001ull;
            return ((lo ^ pair) | (hi ^ pair)) == 0;
        } else {
            return px[0].argb == in.argb && px[1].argb == in.argb && px[2].argb == in.argb &&
                   px[3].argb == in.argb;
        }
    }
};

// The last result of a pure pixel write for each of 256 strength classes (the
// strength's low byte), so that the rim of a dab, whose strengths vary from pixel to
// pixel, takes the result again where it lies over pixels of one value. Entries
// hold their strength and input; a cache only: Clear when the write changes.
template <typename P>
struct NStrengthMemo {
    struct Entry {
        P in{}, out{};
        uint32_t strength = ~0u;
    };
    Entry entries[256];

    void Clear()
    {
        for (Entry& e : entries) e.strength = ~0u;
    }
    template <class Blend>
    void Write(P* px, uint32_t s, Blend&& blend)
    {
        Entry& e = entries[s & 255];
        if (e.strength == s && px->argb == e.in.argb) {
            *px = e.out;
            return;
        }
        e.in = *px;
        e.strength = s;
        blend(px, s);
        e.out = *px;
    }
};

// strength x factor / 255 with the subsystem's division, for 8- and 16-bit strengths.
inline uint32_t ScaleBy255(uint32_t strength, uint32_t factor) { return D8(strength * factor); }

} // namespace detail

} // namespace zelk
