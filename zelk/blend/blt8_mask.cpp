// 8-bit coverage onto single-channel destinations (16-bit stroke buffers, 8-bit
// masks) and 1-bit masks. See blt8.h for the contract.
#include "zelk/blend/blt8.h"

#include "zelk/blend/coverage_steps.h"
#include "zelk/blend/pixel_mix.h"

#include <cstring>
#include <type_traits>

namespace zelk {

namespace {

using detail::EraseLine;
using detail::NCoverageWeight;
using detail::NNoStep;
using detail::TErase;
using detail::WithAirBrushTexture;
using detail::WithTexture;

// --- 16-bit loops ---

// d moves towards the colour by the coverage's weight. Mix leaves pixels that
// already hold the colour alone.
template <bool SkipColour, typename Step>
void Normal16(const CBltInfo<TBpp16>& info, TBpp16* dst, const TBpp8* src, int n, Step step)
{
    const uint64_t c = info.color.v;
    const uint64_t o = info.opacity;
    for (int i = 0; i < n; ++i) {
        TBpp16& d = dst[i];
        // Mixing a value with itself gives that value again, so this saves work without changing
        // the result.
        if (SkipColour && d.v == c) continue;
        uint32_t m = src[i].v;
        if (m == 0) continue;
        m = step(m, i);
        const uint64_t w = detail::CoverageWeight16(m, o);
        // The two weights add up to 65535, so the result stays between d and c. With c 60000, d
        // 10000 and w 13107 (a fifth) it is 12000 + 8000 = 20000.
        d.v = uint16_t(D16(c * w + d.v * (65535 - w)));
    }
}

// Keeps the higher value: the colour scales the coverage (the dab's own opacity),
// the record's opacity moves the destination towards it.
template <typename Step>
void Above16(const CBltInfo<TBpp16>& info, TBpp16* dst, const TBpp8* src, int n, Step step)
{
    const uint64_t c = info.color.v;
    const uint64_t o = info.opacity;
    for (int i = 0; i < n; ++i) {
        uint32_t m = src[i].v;
        if (m == 0) continue;
        m = step(m, i);
        uint64_t v = uint64_t(m) * 257;
        if (c != 65535) v = D16(v * c);
        TBpp16& d = dst[i];
        // With full coverage, c 20000 and o 13107 (a fifth), a destination of 10000 moves to
        // 12000. One of 30000 would fall to 28000, so the test below leaves it alone.
        const uint64_t g = D16(v * o + d.v * (65535 - o));
        if (g > d.v) d.v = uint16_t(g);
    }
}

// Subtracts the widened coverage; Inverse works with 255 - m and so acts fully
// where there is no coverage.
template <bool Inverse, typename Step>
void Sub16(TBpp16* dst, const TBpp8* src, int n, Step step)
{
    // The raw coverage that has no effect: 0 normally, 255 when inverted. It is tested before the
    // step, so the step is not run for such pixels.
    const uint32_t skip = Inverse ? 255 : 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t m = src[i].v;
        if (m == skip) continue;
        // The factor 257 turns 255 into 65535, so full strength clears any value. The record's
        // opacity is not part of this.
        const uint32_t k = 257 * step(Inverse ? 255 - m : m, i);
        TBpp16& d = dst[i];
        // Stops at 0: m 10 takes off 2570, so 3000 becomes 430 and 2000 becomes 0.
        d.v = uint16_t(d.v > k ? d.v - k : 0);
    }
}

// Removes a share of the value where Sub16 removes a fixed amount, so repeated passes fade it
// gradually. With m 51, a fifth goes: 10000 becomes 8000.
template <typename Step>
void Sub2_16(TBpp16* dst, const TBpp8* src, int n, Step step)
{
    for (int i = 0; i < n; ++i) {
        uint32_t m = src[i].v;
        if (m == 0) continue;
        m = step(m, i);
        TBpp16& d = dst[i];
        // Tested after the step, so a texture that lowers the coverage also prevents the full
        // clear.
        if (m == 255)
            d.v = 0;
        else
            d.v = uint16_t(d.v - D16(uint64_t(257) * m * d.v));
    }
}

// --- 8-bit loops ---

template <typename Step>
void Normal8(const CBltInfo<TBpp8>& info, TBpp8* dst, const TBpp8* src, int n, Step step)
{
    const uint32_t c = info.color.v;
    const uint32_t o = info.opacity;
    // A step has to be called pixel by pixel with its index, so only lines without one can use the
    // branchless loop.
    if constexpr (std::is_same<Step, NNoStep>::value) {
        if (o == 255) {
            // Without branches, in 16-bit lanes, so that the loop vectorises: D8 is exact,
            // so m = 0 keeps the pixel and m = 255 gives the colour, as below.
            for (int i = 0; i < n; ++i) {
                const uint16_t m = src[i].v;
                // The weights add up to 255, so the sum is at most 65025 and the added 1 still
                // fits in 16 bits.
                const uint16_t x = uint16_t(uint16_t(c * m + dst[i].v * (255 - m)) + 1);
                // Divides by 255 with shifts. For c 200, d 100 and m 51 the sum is 30600 and x is
                // 30601; adding x >> 8 = 119 gives 30720, and the last shift gives 120.
                dst[i].v = uint8_t(uint16_t(x + (x >> 8)) >> 8);
            }
            return;
        }
    }
    for (int i = 0; i < n; ++i) {
        uint32_t m = src[i].v;
        if (m == 0) continue;
        m = step(m, i);
        TBpp8& d = dst[i];
        if (o == 255 && m == 255) {
            d.v = uint8_t(c);
            continue;
        }
        // At full opacity the coverage is already the weight, so the division is skipped.
        const uint32_t w = o == 255 ? m : D8(m * o);
        d.v = uint8_t(D8(c * w + d.v * (255 - w)));
    }
}

} // namespace

// ===== 16-bit destinations =====

void CBlt8::Copy(const Info16*, TBpp16* dst, const TBpp8* src, int n)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t m = src[i].v;
        // Widening by 256 would stop at 65280, so full coverage is mapped to 65535 separately; 128
        // becomes 32768.
        dst[i].v = uint16_t(m == 255 ? 65535 : 256 * m);
    }
}

void CBlt8::Normal(const Info16* info, TBpp16* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithAirBrushTexture(*info, [&](auto step) { Normal16<false>(*info, dst, src, n, step); });
}

void CBlt8::Mix(const Info16* info, TBpp16* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    // Shares its loop with Normal but skips pixels that already hold the colour, and uses
    // WithTexture where Normal uses WithAirBrushTexture.
    WithTexture(*info, [&](auto step) { Normal16<true>(*info, dst, src, n, step); });
}

void CBlt8::Above(const Info16* info, TBpp16* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithAirBrushTexture(*info, [&](auto step) { Above16(*info, dst, src, n, step); });
}

void CBlt8::Sub(const Info16* info, TBpp16* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTexture(*info, [&](auto step) { Sub16<false>(dst, src, n, step); });
}

void CBlt8::Sub2(const Info16* info, TBpp16* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTexture(*info, [&](auto step) { Sub2_16(dst, src, n, step); });
}

void CBlt8::Sub_I(const Info16* info, TBpp16* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTexture(*info, [&](auto step) { Sub16<true>(dst, src, n, step); });
}

// ===== 8-bit destinations =====

void CBlt8::Copy(const Info8*, TBpp8* dst, const TBpp8* src, int n)
{
    // Source and destination have the same type and may overlap, which memmove allows. The test on
    // n matters because a negative count would turn into a huge size_t.
    if (n > 0) std::memmove(dst, src, size_t(n));
}

void CBlt8::And(const Info8*, TBpp8* dst, const TBpp8* src, int n)
{
    // This works on bits, not on amounts. It acts as a mask for 0 and 255, but partial values
    // combine bit by bit: 200 and 100 give 64.
    for (int i = 0; i < n; ++i) dst[i].v = uint8_t(dst[i].v & src[i].v);
}

void CBlt8::Or(const Info8*, TBpp8* dst, const TBpp8* src, int n)
{
    for (int i = 0; i < n; ++i) dst[i].v = uint8_t(dst[i].v | src[i].v);
}

void CBlt8::Normal(const Info8* info, TBpp8* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTexture(*info, [&](auto step) { Normal8(*info, dst, src, n, step); });
}

void CBlt8::Add(const Info8* info, TBpp8* dst, const TBpp8* src, int n)
{
    const uint8_t o = info->opacity;
    for (int i = 0; i < n; ++i) PixelSetAdd(dst + i, src + i, o);
}

void CBlt8::Sub(const Info8* info, TBpp8* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTexture(*info, [&](auto step) {
        EraseLine<TBpp8, TErase::Subtract, false>(*info, dst, src, n, NCoverageWeight{}, step);
    });
}

void CBlt8::Mul(const Info8*, TBpp8* dst, const TBpp8* src, int n)
{
    // Scales the mask by the coverage: 255 keeps a value, 0 clears it, and 200 with 51 gives 40.
    for (int i = 0; i < n; ++i) dst[i].v = uint8_t(D8(uint32_t(dst[i].v) * src[i].v));
}

void CBlt8::Above(const Info8* info, TBpp8* dst, const TBpp8* src, int n)
{
    const uint8_t o = info->opacity;
    for (int i = 0; i < n; ++i) {
        // The blend runs on a copy, so the old value is still there to compare with and the pixel
        // can only rise.
        TBpp8 t = dst[i];
        PixelSet(&t, src + i, o);
        if (t.v > dst[i].v) dst[i] = t;
    }
}

void CBlt8::Sub_I(const Info8* info, TBpp8* dst, const TBpp8* src, int n)
{
    const uint8_t o = info->opacity;
    for (int i = 0; i < n; ++i) {
        // The inverse is built as a pixel of its own because PixelSetSub reads its source through
        // a pointer. Coverage 0 thus subtracts as 255.
        const TBpp8 inverse{uint8_t(255 - src[i].v)};
        PixelSetSub(dst + i, &inverse, o);
    }
}

void CBlt8::Sub2(const Info8* info, TBpp8* dst, const TBpp8* src, int n)
{
    EraseLine<TBpp8, TErase::Multiply, false>(*info, dst, src, n, NCoverageWeight{}, NNoStep{});
}

void CBlt8::Key(const Info8* info, TBpp8* dst, const TBpp8* src, int n)
{
    const uint8_t key = info->keyColor.v;
    const uint8_t o = info->opacity;
    for (int i = 0; i < n; ++i)
        if (src[i].v != key) PixelSet(dst + i, src + i, o);
}

void CBlt8::Dot(const Info8* info, TBpp8* dst, const TBpp8* src, int n)
{
    const TBpp8 c = info->color;
    const uint8_t o = info->opacity;
    detail::ForEachDot<true>(src, n, [&](int i) { PixelSet(dst + i, &c, o); });
}

void CBlt8::DotErase(const Info8* info, TBpp8* dst, const TBpp8* src, int n)
{
    const uint8_t o = info->opacity;
    detail::ForEachDot<true>(src, n, [&](int i) {
        TBpp8& d = dst[i];
        // Without the comparison, a value below the opacity would wrap round to a high one.
        d.v = uint8_t(d.v > o ? d.v - o : 0);
    });
}

// ===== 1-bit destinations =====

void CBlt8::Or(const Info1*, TBpp1* line, int bit, const TBpp8* src, int n)
{
    // The first flag chooses covered or uncovered pixels, and the second whether their bits are
    // set or cleared. Bits of pixels that are not chosen keep their state.
    detail::DotBits<true, true>(line, bit, src, n);
}

void CBlt8::Sub(const Info1*, TBpp1* line, int bit, const TBpp8* src, int n)
{
    detail::DotBits<true, false>(line, bit, src, n);
}

void CBlt8::Sub_I(const Info1*, TBpp1* line, int bit, const TBpp8* src, int n)
{
    // Clears the bits where coverage is low, so what remains is the part of the mask inside the
    // shape.
    detail::DotBits<false, false>(line, bit, src, n);
}

void CBlt8::Dot(const Info1*, TBpp1* line, int bit, const TBpp8* src, int n)
{
    // Coverage is thresholded for 1-bit lines in any case, so a dot is the same operation as Or,
    // and DotErase the same as Sub.
    detail::DotBits<true, true>(line, bit, src, n);
}

void CBlt8::DotErase(const Info1*, TBpp1* line, int bit, const TBpp8* src, int n)
{
    detail::DotBits<true, false>(line, bit, src, n);
}

} // namespace zelk
