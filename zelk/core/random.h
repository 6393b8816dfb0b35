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
// The n-th draw (1-based) NRand would give after NRandSeed(seed), without touching
// any state: lets parallel work reproduce one serial sequence of draws.
int NRandAt(unsigned long seed, uint64_t n);
// Moves the calling thread's sequence on as n draws would.
void NRandSkip(uint64_t n);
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

// While one lives on a thread, NRandSeed, NRand, FRand and GRand on that thread
// use the scope's own state, seeded by the constructor; other threads keep the
// shared state. Work on the GUI thread (brush previews) replays its own sequence
// this way without moving a stroke that the brush thread is drawing. Scopes nest:
// the inner one wins until it ends.
class CRandomScope {
public:
    explicit CRandomScope(uint64_t seed);
    ~CRandomScope();
    CRandomScope(const CRandomScope&) = delete;
    CRandomScope& operator=(const CRandomScope&) = delete;
    // Whether a scope is open on the calling thread.
    static bool Active();

private:
    uint64_t m_state;
    CRandomScope* m_outer;
};

// One SplitMix64 output for a given counter value.
uint64_t SplitMix64(uint64_t x);

} // namespace zelk
