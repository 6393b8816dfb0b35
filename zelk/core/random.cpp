#include "zelk/core/random.h"

#include <atomic>

namespace zelk {

namespace {
constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;
std::atomic<uint64_t> g_randState{0};
} // namespace

uint64_t SplitMix64(uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t CRandom::Next64()
{
    m_state += kGolden;
    return SplitMix64(m_state);
}

void NRandSeed(unsigned long seed) { g_randState.store(uint64_t(seed), std::memory_order_relaxed); }

int NRand()
{
    const uint64_t s = g_randState.fetch_add(kGolden, std::memory_order_relaxed) + kGolden;
    return int(SplitMix64(s) >> 33);
}

double FRand() { return NRand() / 2147483647.0; }

double FRand(double a, double b) { return a + FRand() * (b - a); }

double GRand(double mean, double sd)
{
    double sum = 0;
    for (int i = 0; i < 48; ++i) sum += FRand() - 0.5;
    return sum * sd * 0.5 + mean;
}

} // namespace zelk
