// The opaque mix of texmap_vec.h: 16-bit lanes, one per channel of each pixel. Every
// product of a weight (at most 255) and a channel stays below 2^16 and so does their
// sum (at most 255 * 255), so the whole mix runs without widening.
#include "zelk/blend/texmap_vec.h"

#include "zelk/core/simd.h"

namespace zelk {
namespace texmap_detail {

namespace {

constexpr int P = OPAQUE_MIX_PIXELS;
using U16x32 = simd::Vec<uint16_t, 4 * P>;
using U8x32 = simd::Vec<uint8_t, 4 * P>;

ZELK_SIMD_INLINE U16x32 Channels(const uint32_t* taps)
{
    return simd::Convert<U16x32>(simd::Load<U8x32>(taps));
}

ZELK_SIMD_INLINE void OpaqueMix(const NOpaqueTaps& t, uint32_t* out)
{
    const U16x32 f = simd::Load<U16x32>(t.f), g = simd::Load<U16x32>(t.g);
    const U16x32 ig = 255 - g, jf = 256 - f;
    const U16x32 w00 = (ig * jf) >> 8, w10 = (ig * (f + 1)) >> 8, w01 = (jf * g) >> 8;
    const U16x32 w11 = 255 - w00 - w10 - w01;
    const U16x32 s = w00 * Channels(t.taps[0]) + w10 * Channels(t.taps[1]) + w01 * Channels(t.taps[2]) +
                     w11 * Channels(t.taps[3]);
    simd::Store(out, simd::Convert<U8x32>(simd::Div255(s)));
}

} // namespace

void OpaqueMixScalar(const NOpaqueTaps& t, uint32_t* out)
{
    for (int i = 0; i < P; ++i) {
        const uint32_t f = uint32_t(t.f[i] & 0xFFFF), g = uint32_t(t.g[i] & 0xFFFF);
        const uint32_t w00 = ((255 - g) * (256 - f)) >> 8, w10 = ((255 - g) * (f + 1)) >> 8;
        const uint32_t w01 = ((256 - f) * g) >> 8, w11 = 255 - w00 - w10 - w01;
        uint32_t c = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const auto at = [&](int k) { return (t.taps[k][i] >> shift) & 255u; };
            c |= ((w00 * at(0) + w10 * at(1) + w01 * at(2) + w11 * at(3)) / 255u) << shift;
        }
        out[i] = c;
    }
}

__attribute__((flatten)) ZELK_TARGET_SSE41 void OpaqueMixSse41(const NOpaqueTaps& t, uint32_t* out)
{
    OpaqueMix(t, out);
}

__attribute__((flatten)) ZELK_TARGET_AVX2 void OpaqueMixAvx2(const NOpaqueTaps& t, uint32_t* out)
{
    OpaqueMix(t, out);
}

const NCpuChoice<TOpaqueMix>& OpaqueMixLevels()
{
    static const NCpuChoice<TOpaqueMix> levels{{OpaqueMixScalar, OpaqueMixSse41, OpaqueMixAvx2}};
    return levels;
}

} // namespace texmap_detail
} // namespace zelk
