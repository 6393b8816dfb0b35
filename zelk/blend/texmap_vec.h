// The bilinear mix of eight opaque 32-bit texels at once, one entry per instruction
// level, for the texture mapper's rows.
//
// Data contract: taps[k][i] is tap k (upper left, upper right, lower left, lower
// right) of pixel i as ARGB, every one of alpha 255; f[i] and g[i] hold its 8-bit
// fractions in each of their four 16-bit quarters, one per channel, so that the
// lanes need no shuffle (Spread makes them). out[i] is what PixelGetAA gives for
// those taps: with the weights adding up to 255 the alpha sum is 255 * 255, so
// every channel is sum w c / 255, alpha 255.
#pragma once

#include "zelk/core/cpu_features.h"

#include <cstdint>

namespace zelk {
namespace texmap_detail {

constexpr int OPAQUE_MIX_PIXELS = 8;

struct NOpaqueTaps {
    uint32_t taps[4][OPAQUE_MIX_PIXELS];
    uint64_t f[OPAQUE_MIX_PIXELS], g[OPAQUE_MIX_PIXELS];
};

// A fraction in all four quarters.
constexpr uint64_t Spread(uint32_t fraction) { return fraction * 0x0001000100010001ull; }

using TOpaqueMix = void (*)(const NOpaqueTaps& t, uint32_t* out);

void OpaqueMixScalar(const NOpaqueTaps& t, uint32_t* out);
void OpaqueMixSse41(const NOpaqueTaps& t, uint32_t* out);
void OpaqueMixAvx2(const NOpaqueTaps& t, uint32_t* out);

// Every level; Pick gives the one the processor runs.
const NCpuChoice<TOpaqueMix>& OpaqueMixLevels();

} // namespace texmap_detail
} // namespace zelk
