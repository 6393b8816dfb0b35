// The divisions by full scale that all kernel and blend arithmetic uses.
// D8 is exact floor division by 255 on products of two 8-bit values, D16 exact
// floor division by 65535 on products of two 16-bit values; results must match
// these bit for bit, since stored pixels depend on them.
#pragma once

#include <cstdint>

namespace zelk {

constexpr uint32_t D8(uint32_t x) { return ((x + 1) + ((x + 1) >> 8)) >> 8; }
constexpr uint64_t D16(uint64_t x) { return ((x + 1) + ((x + 1) >> 16)) >> 16; }

// The rounding twins a few formulas use instead: (x + (x >> 8) + 1) >> 8.
constexpr uint32_t D8R(uint32_t x) { return (x + (x >> 8) + 1) >> 8; }
constexpr uint64_t D16R(uint64_t x) { return (x + (x >> 16) + 1) >> 16; }

} // namespace zelk
