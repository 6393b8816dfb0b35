/*
 * Fills a shared byte table under a mutex, on demand or on first use, and clears an atomic flag
 * only after the bytes are written, so a reader that sees it clear also sees the whole table.
 */
#include "zelk/blend/dither_table.h"

#include "zelk/core/random.h"

#include <mutex>

namespace zelk {

uint8_t g_ditherTable[512 * 512];
std::atomic<bool> g_ditherTableFirst{true};

namespace {

std::mutex& BuildMutex()
{
    static std::mutex m;
    return m;
}

// The caller holds the build lock.
void Fill()
{
    for (int i = 0; i < CDitherTable::SIDE * CDitherTable::SIDE; ++i)
        g_ditherTable[i] = uint8_t(NRand() & 0xFF);
}

} // namespace

void CDitherTable::Update()
{
    std::lock_guard<std::mutex> lock(BuildMutex());
    Fill();
    g_ditherTableFirst.store(false, std::memory_order_release);
}

void CDitherTable::Prepare()
{
    if (!g_ditherTableFirst.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(BuildMutex());
    // Another thread may have built the table while this one waited for the lock.
    if (!g_ditherTableFirst.load(std::memory_order_relaxed)) return;
    Fill();
    g_ditherTableFirst.store(false, std::memory_order_release);
}

} // namespace zelk
