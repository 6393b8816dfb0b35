// The supersampled coverage of round dabs up to radius 3 from a table of sub-pixel
// centres.
//
// Such a dab covers at most 7 x 7 pixels around the pixel (X0, Y0) that holds its
// scaled centre (X0 = floor(centre / m) on each axis), and its coverages there depend
// only on the sampling grid, on the scaled radius R = trunc(m r) and on where the
// centre lies inside that pixel (the centre mod m on each axis). For grids of up to
// SHARED_SCALE units the 7 x 7 values of every (R, sub-pixel centre) are kept in one
// table per grid, shared by all threads and filled on first use; other grids, and a
// position another thread is filling at that moment, are computed for the dab. The
// values are those of NCircleSampler::Coverage, exactly.
//
// A dab of R <= 2 m reaches no pixel more than two from (X0, Y0), and one of R <= m
// none more than one: their values are kept as 5 x 5 in half a cache line and as
// 3 x 3 in a quarter of one, the others as 7 x 7 in a whole one, so that a stroke's
// positions take as little cache as they can and each dab reads one line. Along an
// axis whose sampled positions are their own mirror image (0, s, 2 s, .. m - 1, as
// where every position is sampled), the centre at f inside its pixel covers what the
// centre at m - 1 - f covers mirrored about (X0, Y0): the table keeps only centres in
// the first half of the pixel and the other half reads them mirrored, so a stroke's
// positions take half the cache (a quarter where both axes mirror).
#pragma once

#include "zelk/blend/circle_dab.h"

#include <cstdint>

namespace zelk {
namespace detail {

struct NSmallCoverage {
    static constexpr int HALF = 3;
    static constexpr int SIDE = 2 * HALF + 1;
    // The sides of the values of dabs of R <= 2 m and of R <= m.
    static constexpr int NEAR_SIDE = 5;
    static constexpr int TINY_SIDE = 3;
    // Grids of at most this many units per pixel side share a table.
    static constexpr int SHARED_SCALE = 27;

    // The first pixel (X0 - h, Y0 - h) for side 2 h + 1 (SIDE, NEAR_SIDE or TINY_SIDE).
    int64_t x0 = 0;
    int64_t y0 = 0;
    int side = SIDE;
    // Pixel (x0 + i, y0 + j) has values[j rowStep + i columnStep]: steps of -1 and
    // -side where the values are read mirrored.
    const uint8_t* values = nullptr;
    int columnStep = 1;
    int rowStep = SIDE;
    // Room past the last row's values for a whole register's read of that row.
    uint8_t own[SIDE * SIDE + 7];

    // 0 .. 255 for pixel (x, y); 0 outside the side x side pixels.
    uint32_t At(int64_t x, int64_t y) const
    {
        const uint64_t i = uint64_t(x - x0), j = uint64_t(y - y0);
        return i < uint64_t(side) && j < uint64_t(side)
                   ? values[int64_t(j) * rowStep + int64_t(i) * columnStep]
                   : 0;
    }
};

// The coverages of the sampler's dab, whose radius2 must not exceed (3 m)^2.
void SmallCoverage(const NCircleSampler& s, NSmallCoverage* out);

// The coverage of any dab for pixels of the columns first .. first + width - 1: from
// the table while the scaled radius is at most 3 m, else counted along the lines.
class NDabCoverage {
public:
    void Init(const NCircleSampler& s, int64_t first, int width)
    {
        m_small = s.radius2 <= 9 * int64_t(s.scale) * s.scale;
        if (m_small)
            SmallCoverage(s, &m_table);
        else
            m_lines.Init(s, first, width);
    }
    // 0 .. 255 for pixel (x, y), exactly NCircleSampler::Coverage.
    __attribute__((always_inline)) uint32_t At(int64_t x, int64_t y)
    {
        return m_small ? m_table.At(x, y) : m_lines.Coverage(x, y);
    }

private:
    bool m_small = false;
    NSmallCoverage m_table;
    NSampledCoverage m_lines;
};

} // namespace detail
} // namespace zelk
