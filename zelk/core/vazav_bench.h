// The engine's built-in profiler: 72 numbered slots, each accumulating the
// milliseconds between Begin and End (or the count of Inc calls) at fixed places of
// the engine. Off until a front end switches it on. No lock: figures taken while
// several threads time one slot are approximate.
//
// Slot groups, each cleared by its own call: 0-7 view updates, 8-12 the stroke
// handler, 13-19 the brush engine, 20-30 the dab renderer, 31-35 the watercolour
// edge, 36-37 progressive pen drawing, 38-40 the native document, 41-49 bucket fill,
// 50-56 floating content, 57-62 the layer transform, 63-65 the lasso fill, 66-71 its
// closed-area steps.
#pragma once

#include <cstdint>
#include <vector>

namespace zelk {

class CVazavBench {
public:
    static constexpr int SLOTS = 72;

    CVazavBench();

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }

    // Slots outside 0 ... 71 are ignored.
    void Begin(int slot);
    // Adds the time since the slot's last Begin (since 0 without one).
    void End(int slot);
    // A counter slot: both accumulators grow by 1.
    void Inc(int slot);

    // Low 32 bits of the slot's milliseconds; 0 outside 0 ... 71.
    int Ms(int slot) const { return Valid(slot) ? int(uint32_t(m_ms[slot])) : 0; }
    uint64_t Clock(int slot) const { return Valid(slot) ? m_clock[slot] : 0; }

    // Both accumulators of the slot; start values stay. Other slots are ignored.
    void Clear(int slot);
    void ClearAll() { ClearRange(0, SLOTS - 1); }
    void ClearUV() { ClearRange(0, 7); }
    void ClearBrush() { ClearRange(8, 12); }
    void ClearMB() { ClearRange(13, 19); }
    void ClearMBD() { ClearRange(20, 30); }
    void ClearWCE() { ClearRange(31, 35); }
    void ClearPen() { ClearRange(36, 37); }
    void ClearQvp() { ClearRange(38, 40); }
    void ClearBucket() { ClearRange(41, 49); }
    void ClearFloat() { ClearRange(50, 56); }
    void ClearTrans() { ClearRange(57, 62); }
    void ClearLasso() { ClearRange(63, 65); }
    void ClearClosed() { ClearRange(66, 71); }

private:
    static bool Valid(int slot) { return unsigned(slot) <= unsigned(SLOTS - 1); }
    bool Measuring(int slot) const { return m_enabled && Valid(slot); }
    void ClearRange(int first, int last);

    bool m_enabled = false;
    std::vector<uint64_t> m_startTick;
    std::vector<uint64_t> m_ms;
    std::vector<uint64_t> m_startClock;
    std::vector<uint64_t> m_clock;
};

// The process-wide profiler.
CVazavBench* VazavBench();

// Times the enclosing scope under one slot of the process-wide profiler.
class CVazavBenchScope {
public:
    explicit CVazavBenchScope(int slot) : m_slot(slot) { VazavBench()->Begin(slot); }
    ~CVazavBenchScope() { VazavBench()->End(m_slot); }
    CVazavBenchScope(const CVazavBenchScope&) = delete;
    CVazavBenchScope& operator=(const CVazavBenchScope&) = delete;

private:
    int m_slot;
};

} // namespace zelk
