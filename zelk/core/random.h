// The program's one random generator. It is our own fixed algorithm (a SplitMix64
// counter), not the C library's, so a stored seed replays the same sequence on every
// machine. The state advances atomically: threads may draw at the same time.
#pragma once

#include <cstdint>

namespace zelk {

void NRandSeed(unsigned long seed);
// 0 ... NRandMax().
int NRand();
inline constexpr int NRandMax() { return 2147483647; }
// NRand() / 2147483647.0, in [0, 1].
double FRand();
double FRand(double a, double b);
// Approximately normal: sum of 48 uniform terms centred on 0, scaled by sd / 2.
double GRand(double mean, double sd);

// A private generator with its own state, for work that must replay a sequence
// independently of other threads.
class CRandom {
public:
    explicit CRandom(uint64_t seed = 0) : m_state(seed) {}
    void Seed(uint64_t seed) { m_state = seed; }
    uint64_t Next64();
    int Next() { return int(Next64() >> 33); }
    double NextUnit() { return Next() / 2147483647.0; }

private:
    uint64_t m_state;
};

// One SplitMix64 output for a given counter value.
uint64_t SplitMix64(uint64_t x);

} // namespace zelk
