// Per-pixel steps shared by the coverage kernels: the texture and airbrush
// modulation of a coverage value, and the walker of thresholded (dot) coverage.
//
// Data contract: coverage m is 0..255. Pixel i of a run lies at (cur.x + i, cur.y)
// of the destination. The texture is read with wrap-around at that position plus
// textureOffset; the airbrush weight (0..255) comes from the squared distance to
// the table's integer centre. Every step is chosen once per run: a kernel asks
// WithTexture / WithAirBrush for the step that fits the record and instantiates its
// loop for it, so the loops carry no per-pixel test of the record's options.
#pragma once

#include "zelk/blend/blend_math.h"
#include "zelk/core/airbrush_table.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image.h"
#include "zelk/core/libzelk_bit.h"

#include <cstdint>

namespace zelk {
namespace detail {

// Position arithmetic wraps instead of overflowing on absurd offsets.
inline int WrapAdd(int a, int b) { return int(unsigned(a) + unsigned(b)); }

struct NNoStep {
    uint32_t operator()(uint32_t m, int) const { return m; }
};

// Texture modulation for one textureMode (0 blend towards m x t by the strength,
// 1 subtract the inverse texture scaled by the strength, 2 multiply by both).
template <int Mode>
struct NTextureStep {
    const CImage8* texture;
    int x0, y;
    uint32_t strength;

    template <typename D>
    explicit NTextureStep(const CBltInfo<D>& info)
        : texture(info.texture),
          x0(WrapAdd(info.textureOffset.x, info.cur.x)),
          y(WrapAdd(info.textureOffset.y, info.cur.y)),
          // Out-of-range strengths from stored brushes must not wrap the arithmetic.
          strength(uint32_t(info.textureStrength < 0 ? 0
                                                     : info.textureStrength > 255 ? 255
                                                                                  : info.textureStrength))
    {
    }

    uint32_t operator()(uint32_t m, int i) const
    {
        const uint32_t t = texture->PixelGetLoop(WrapAdd(x0, i), y).v;
        const uint32_t s = strength;
        if (Mode == 0) return D8(s * D8(t * m) + (255 - s) * m);
        if (Mode == 1) {
            uint32_t u = 255 - t;
            if (s != 255) u = D8(u * s);
            return m > u ? m - u : 0;
        }
        m = D8(t * m);
        if (s != 255) m = D8(m * s);
        return m;
    }
};

// Airbrush falloff: 0 outside the radius, else m scaled by the table's weight.
struct NAirBrushStep {
    const CAirBrushTable* table;
    int x0, y;

    template <typename D>
    explicit NAirBrushStep(const CBltInfo<D>& info)
        : table(info.airBrush), x0(info.cur.x), y(info.cur.y)
    {
    }

    uint32_t operator()(uint32_t m, int i) const
    {
        uint64_t w = table->WeightAt(WrapAdd(x0, i), y);
        // Weights are 0..255 by the table's contract; a larger scale must not let
        // the coverage grow past full.
        if (w > 255) w = 255;
        return D8(m * uint32_t(w));
    }
};

// First one step, then the other.
template <typename A, typename B>
struct NThen {
    A first;
    B second;
    uint32_t operator()(uint32_t m, int i) const { return second(first(m, i), i); }
};

// Calls run(step) with the texture step for the record: none without a texture or
// for a mode other than 0..2.
template <typename D, typename Run>
inline void WithTexture(const CBltInfo<D>& info, Run&& run)
{
    if (info.texture) {
        switch (info.textureMode) {
        case 0: run(NTextureStep<0>(info)); return;
        case 1: run(NTextureStep<1>(info)); return;
        case 2: run(NTextureStep<2>(info)); return;
        default: break;
        }
    }
    run(NNoStep{});
}

template <typename D, typename Run>
inline void WithAirBrush(const CBltInfo<D>& info, Run&& run)
{
    if (info.airBrush)
        run(NAirBrushStep(info));
    else
        run(NNoStep{});
}

// Texture, then airbrush.
template <typename D, typename Run>
inline void WithTextureAirBrush(const CBltInfo<D>& info, Run&& run)
{
    WithTexture(info, [&](auto texture) {
        WithAirBrush(info, [&](auto air) { run(NThen<decltype(texture), decltype(air)>{texture, air}); });
    });
}

// Airbrush, then texture.
template <typename D, typename Run>
inline void WithAirBrushTexture(const CBltInfo<D>& info, Run&& run)
{
    WithAirBrush(info, [&](auto air) {
        WithTexture(info, [&](auto texture) { run(NThen<decltype(air), decltype(texture)>{air, texture}); });
    });
}

// Dot coverage is a threshold at half: calls paint(i) for every source value of at
// least 128 when Covered is true, for every value below it otherwise.
constexpr uint32_t kDotThreshold = 128;

template <bool Covered, typename Paint>
inline void ForEachDot(const TBpp8* src, int n, Paint&& paint)
{
    for (int i = 0; i < n; ++i)
        if ((src[i].v >= kDotThreshold) == Covered) paint(i);
}

// The same onto a 1-bit line from bit first: the bits of one byte are gathered into
// a mask and the byte is written once. Set chooses between setting and clearing.
template <bool Covered, bool Set>
inline void DotBits(TBpp1* line, int first, const TBpp8* src, int n)
{
    int x = first;
    int i = 0;
    while (i < n) {
        const int byte = x >> 3;
        uint32_t mask = 0;
        for (int bit = x & 7; bit < 8 && i < n; ++bit, ++i, ++x)
            if ((src[i].v >= kDotThreshold) == Covered) mask |= _bf[bit];
        if (Set)
            line[byte].v = uint8_t(line[byte].v | mask);
        else
            line[byte].v = uint8_t(line[byte].v & ~mask);
    }
}

} // namespace detail
} // namespace zelk
