/*
 * Accumulates ticks and clock counts per slot in four parallel arrays, sized once at construction;
 * Begin notes the start values and End adds the differences.
 */
#include "zelk/core/vazav_bench.h"

#include "zelk/core/libzelk_sys.h"

namespace zelk {

CVazavBench::CVazavBench()
    : m_startTick(SLOTS, 0), m_ms(SLOTS, 0), m_startClock(SLOTS, 0), m_clock(SLOTS, 0)
{
    ClearAll();
}

void CVazavBench::Begin(int slot)
{
    if (!Measuring(slot)) return;
    m_startTick[slot] = NTick();
    m_startClock[slot] = NClockCount();
}

void CVazavBench::End(int slot)
{
    if (!Measuring(slot)) return;
    m_ms[slot] += NTick() - m_startTick[slot];
    m_clock[slot] += NClockCount() - m_startClock[slot];
}

void CVazavBench::Inc(int slot)
{
    if (!Measuring(slot)) return;
    ++m_ms[slot];
    ++m_clock[slot];
}

void CVazavBench::Clear(int slot)
{
    if (!Valid(slot)) return;
    m_ms[slot] = 0;
    m_clock[slot] = 0;
}

void CVazavBench::ClearRange(int first, int last)
{
    // Clear skips slots outside the table, so the bounds need no check here.
    for (int i = first; i <= last; ++i) Clear(i);
}

CVazavBench* VazavBench()
{
    // Built on the first call, which the language makes safe between threads.
    static CVazavBench bench;
    return &bench;
}

} // namespace zelk
