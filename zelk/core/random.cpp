/*
 * Draws step a 64-bit counter by a fixed odd amount and mix it into the result. Free functions
 * step the innermost scope's counter on this thread, or the shared atomic one when none is open.
 */
#include "zelk/core/random.h"

#include <atomic>

namespace zelk {

namespace {
constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;
std::atomic<uint64_t> g_randState{0};
thread_local CRandomScope* t_scope = nullptr;
thread_local uint64_t* t_state = nullptr;
} // namespace

CRandomScope::CRandomScope(uint64_t seed) : m_state(seed), m_outer(t_scope)
{
    t_scope = this;
    t_state = &m_state;
}

CRandomScope::~CRandomScope()
{
    // Scopes must end in reverse order on the thread that opened them, or t_state points at a dead
    // one.
    t_scope = m_outer;
    t_state = m_outer ? &m_outer->m_state : nullptr;
}

bool CRandomScope::Active() { return t_scope != nullptr; }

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

void NRandSeed(unsigned long seed)
{
    if (t_state) *t_state = uint64_t(seed);
    else g_randState.store(uint64_t(seed), std::memory_order_relaxed);
}

int NRand()
{
    uint64_t s;
    // Both branches mix the counter after its step, so equal seeds give equal draws.
    if (t_state) s = (*t_state += kGolden);
    else s = g_randState.fetch_add(kGolden, std::memory_order_relaxed) + kGolden;
    // Shifting by 33 leaves 31 bits, so the int is never negative.
    return int(SplitMix64(s) >> 33);
}

int NRandAt(unsigned long seed, uint64_t n) { return int(SplitMix64(uint64_t(seed) + n * kGolden) >> 33); }

void NRandSkip(uint64_t n)
{
    if (t_state) *t_state += n * kGolden;
    else g_randState.fetch_add(n * kGolden, std::memory_order_relaxed);
}

double FRand() { return NRand() / 2147483647.0; }

double FRand(double a, double b) { return a + FRand() * (b - a); }

double GRand(double mean, double sd)
{
    double sum = 0;
    // Takes 48 draws from the sequence.
    for (int i = 0; i < 48; ++i) sum += FRand() - 0.5;
    return sum * sd * 0.5 + mean;
}

} // namespace zelk
