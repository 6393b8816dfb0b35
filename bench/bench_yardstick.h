// The yardsticks the kernel benchmarks report beside themselves: bytes copied from one
// buffer into another per iteration, reported as bytes and as the pixels of the kernel
// it stands beside; and bytes read once with 16-byte loads.
#pragma once

#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zelk::bench {

// The n bytes from p (n a multiple of 64) summed as 64-bit lanes of
// 16-byte loads into four independent sums, so that the loads and not the adds set the
// pace. Each loaded register passes through an empty asm statement: the compiler must
// load it as it is, and can neither merge the loads into wider ones nor fold the sums.
inline uint64_t SumBytes16(const void* p, size_t n)
{
    const __m128i* v = static_cast<const __m128i*>(p);
    __m128i s0 = _mm_setzero_si128(), s1 = s0, s2 = s0, s3 = s0;
    for (size_t i = 0; i + 4 <= n / 16; i += 4) {
        __m128i w0 = _mm_loadu_si128(v + i), w1 = _mm_loadu_si128(v + i + 1);
        __m128i w2 = _mm_loadu_si128(v + i + 2), w3 = _mm_loadu_si128(v + i + 3);
        asm("" : "+x"(w0), "+x"(w1), "+x"(w2), "+x"(w3));
        s0 = _mm_add_epi64(s0, w0), s1 = _mm_add_epi64(s1, w1);
        s2 = _mm_add_epi64(s2, w2), s3 = _mm_add_epi64(s3, w3);
    }
    const __m128i s = _mm_add_epi64(_mm_add_epi64(s0, s1), _mm_add_epi64(s2, s3));
    return uint64_t(_mm_cvtsi128_si64(s)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
}

inline void RunMemcpyYardstick(benchmark::State& state, size_t bytes, int64_t pixels)
{
    std::vector<uint8_t> src(bytes, 0x5A), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

} // namespace zelk::bench
