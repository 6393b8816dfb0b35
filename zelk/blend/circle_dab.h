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

#include <cmath>
#include <cstdint>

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

// Whether a dab lies inside the supported range (finite, radius in (0, max]).
inline bool CircleInRange(double x, double y, double radius)
{
    return std::isfinite(x) && std::isfinite(y) && radius > 0.0 && radius <= CIRCLE_MAX_RADIUS &&
           std::fabs(x) <= CIRCLE_MAX_CENTER && std::fabs(y) <= CIRCLE_MAX_CENTER;
}
inline bool CircleInRange(const CCirclePos& pos) { return CircleInRange(pos.x, pos.y, pos.radius); }

namespace detail {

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

    void Set(int m, int sx, int sy, int64_t cx, int64_t cy, int64_t r2)
    {
        scale = ClampSampling(m);
        stepX = ClampSampling(sx);
        stepY = ClampSampling(sy);
        samples = ((scale + stepX - 1) / stepX) * ((scale + stepY - 1) / stepY);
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
        Set(s, sx, sy, int64_t(floorCentre ? std::floor(mx) : mx),
            int64_t(floorCentre ? std::floor(my) : my), r * r);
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

// How many corners of the unit square at (dx, dy) (top-left, relative to the
// centre, u units a side) lie inside r2.
inline int CornersInside(int64_t dx, int64_t dy, int64_t u, int64_t r2)
{
    const int64_t dx2 = dx * dx, dy2 = dy * dy;
    const int64_t ex2 = (dx + u) * (dx + u), ey2 = (dy + u) * (dy + u);
    return (dx2 + dy2 < r2) + (ex2 + dy2 < r2) + (dx2 + ey2 < r2) + (ex2 + ey2 < r2);
}

// strength x factor / 255 with the subsystem's division, for 8- and 16-bit strengths.
inline uint32_t ScaleBy255(uint32_t strength, uint32_t factor) { return D8(strength * factor); }

} // namespace detail

} // namespace zelk
