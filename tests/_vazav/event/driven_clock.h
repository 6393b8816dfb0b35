// The shared millisecond clock driven by the test: it stands still until told to
// move, so holds and pauses are exact whatever the machine's speed.
#pragma once

#include "zelk/core/libzelk_sys.h"

#include <cstdint>

namespace zelk::test {

struct NDrivenClock {
    static uint64_t& Now()
    {
        static uint64_t now = 0;
        return now;
    }
    static uint64_t Read() { return Now(); }
    NDrivenClock()
    {
        Now() = 100000;
        NSetTickSource(&Read);
    }
    ~NDrivenClock() { NSetTickSource(nullptr); }
    NDrivenClock(const NDrivenClock&) = delete;
    NDrivenClock& operator=(const NDrivenClock&) = delete;
    void Advance(uint64_t ms) { Now() += ms; }
};

} // namespace zelk::test
