// One line of the Gaussian blur: the scalar tap-by-tap form, and vector forms for
// each instruction level that give the same integers for every input.
//
// The weights w[0 .. n] are small non-increasing integers, so the kernel is a
// staircase: the sum of one box [-r, r] for every radius r where the weight steps
// down, carrying the height d of that step. Over the prefix sums P of the line, a box
// costs two reads whatever its radius, so a line costs one pair of reads per step
// (at most 64, as weights are at most 64) instead of one per tap. Taps outside the
// line read prefix sums clamped to its ends, which is what leaving them out means.
// The sums are kept modulo 2^32 (or 2^64) where every true sum is known to stay
// below it, so the differences come out exact.
#pragma once

#include "zelk/core/cpu_features.h"
#include "zelk/core/pixel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace zelk {
namespace gauss_detail {

// Colour pixels average alpha-weighted channels; single-channel pixels one value.
template <class P>
struct NIsColour : std::false_type {
};
template <>
struct NIsColour<TBpp32> : std::true_type {
};
template <>
struct NIsColour<TBpp64> : std::true_type {
};

template <class P>
inline P ZeroPixel()
{
    P p;
    if constexpr (NIsColour<P>::value)
        p.argb = 0;
    else
        p.v = 0;
    return p;
}

// The weight table of one blur, as boxes grouped by the height of their step.
struct NGaussBoxes {
    static constexpr int MOST = 64;
    const int* w = nullptr;
    int n = 0;
    // The sum of every weight: Sw of a pixel whose taps all lie inside its line.
    uint64_t total = 0;
    // C[k] = w[1] + .. + w[k] for k = 0 .. n, for the Sw of pixels near an end.
    std::unique_ptr<uint64_t[]> cumulative;
    // Boxes ordered by step; group g holds boxes [groupEnd[g - 1], groupEnd[g]).
    int radius[MOST] = {};
    int groups = 0;
    uint32_t step[MOST] = {};
    int groupEnd[MOST] = {};
    // False when the table is no staircase of at most MOST steps; only the scalar
    // form then runs.
    bool staircase = false;

    // False only when the cumulative table cannot be allocated.
    bool Init(const int* weights, int taps);
    // The sum of the weights of the taps of position i inside a line of len.
    uint64_t WeightAt(int i, int len) const
    {
        const int left = i < n ? i : n, right = len - 1 - i < n ? len - 1 - i : n;
        return uint64_t(w[0]) + cumulative[size_t(left)] + cumulative[size_t(right)];
    }
};

// Gaussian over the taps inside [first, end) of in, renormalised by their weights,
// into out over the same range; lines are indexed by absolute position. scratch
// holds GaussLineScratch(end, n) values.
template <class P>
using TGaussLine = void (*)(const P* in, P* out, int first, int end, const NGaussBoxes& boxes,
                            uint64_t* scratch);

// The scratch a line of up to len pixels needs with n taps each side.
size_t GaussLineScratch(int len, int n);

// The forms by level; the scalar one is the reference every other is checked against.
template <class P>
const NCpuChoice<TGaussLine<P>>& GaussLineLevels();

} // namespace gauss_detail
} // namespace zelk
