// The memcpy yardstick the kernel benchmarks report beside themselves: bytes copied
// from one buffer into another per iteration, reported as bytes and as the pixels of
// the kernel it stands beside.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zelk::bench {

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
