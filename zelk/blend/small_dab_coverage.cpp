#include "zelk/blend/small_dab_coverage.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace zelk {
namespace detail {

namespace {

constexpr int kValues = NSmallCoverage::SIDE * NSmallCoverage::SIDE;
// Grids beyond the first few a program uses are computed dab by dab.
constexpr int kTables = 8;

enum : uint8_t { kEmpty = 0, kFilling = 1, kReady = 2 };

struct NFree {
    void operator()(void* p) const { std::free(p); }
};

// Every (R, sub-pixel centre) of one grid: R = 0 .. 3 m, then the centre's row and
// column inside its pixel.
struct NGridTable {
    uint32_t key = 0;
    int scale = 0;
    std::unique_ptr<std::atomic<uint8_t>[]> state;
    // Left uninitialised: a position is read only once its state is ready, and pages
    // of positions never used are never touched.
    std::unique_ptr<uint8_t, NFree> values;
};

std::mutex g_tablesLock;
NGridTable g_tables[kTables];
// The two grids this thread used last (a stroke turning between the axes switches
// between two).
thread_local const NGridTable* t_recent[2] = {nullptr, nullptr};

uint32_t GridKey(const NCircleSampler& s)
{
    return uint32_t(s.scale) | uint32_t(s.stepX) << 8 | uint32_t(s.stepY) << 16;
}

int64_t FloorDiv(int64_t a, int64_t m) { return a >= 0 ? a / m : -((m - 1 - a) / m); }

// The table of the sampler's grid; null when the grid is not shared or no table is left.
const NGridTable* TableOf(const NCircleSampler& s)
{
    const uint32_t key = GridKey(s);
    for (const NGridTable* t : t_recent)
        if (t && t->key == key) return t;
    if (s.scale > NSmallCoverage::SHARED_SCALE) return nullptr;
    const auto remember = [](const NGridTable* t) {
        t_recent[1] = t_recent[0];
        t_recent[0] = t;
        return t;
    };
    std::lock_guard<std::mutex> lock(g_tablesLock);
    for (NGridTable& t : g_tables) {
        if (t.key == key) return remember(&t);
        if (t.key != 0) continue;
        const size_t count = size_t(3 * s.scale + 1) * size_t(s.scale) * size_t(s.scale);
        t.state.reset(new (std::nothrow) std::atomic<uint8_t>[count]());
        t.values.reset(static_cast<uint8_t*>(std::malloc(count * kValues)));
        if (!t.state || !t.values) {
            t.state.reset();
            t.values.reset();
            return nullptr;
        }
        t.scale = s.scale;
        t.key = key;
        return remember(&t);
    }
    return nullptr;
}

// The 7 x 7 coverages around pixel (0, 0) of a dab whose scaled centre lies at
// (fx, fy) inside it.
void Compute(const NCircleSampler& s, int64_t fx, int64_t fy, uint8_t* out)
{
    NCircleSampler local;
    local.Set(s.scale, s.stepX, s.stepY, fx, fy, s.radius2);
    NSampledCoverage coverage;
    coverage.Init(local, -NSmallCoverage::HALF, NSmallCoverage::SIDE);
    for (int j = 0; j < NSmallCoverage::SIDE; ++j)
        for (int i = 0; i < NSmallCoverage::SIDE; ++i)
            out[j * NSmallCoverage::SIDE + i] =
                uint8_t(coverage.Coverage(i - NSmallCoverage::HALF, j - NSmallCoverage::HALF));
}

} // namespace

void SmallCoverage(const NCircleSampler& s, NSmallCoverage* out)
{
    const int64_t m = s.scale;
    const int64_t px = FloorDiv(s.centerX, m), py = FloorDiv(s.centerY, m);
    const int64_t fx = s.centerX - px * m, fy = s.centerY - py * m;
    out->x0 = px - NSmallCoverage::HALF;
    out->y0 = py - NSmallCoverage::HALF;
    out->values = out->own;
    const int64_t r = FloorSqrt(s.radius2);
    const NGridTable* table = r * r == s.radius2 && r <= 3 * m ? TableOf(s) : nullptr;
    if (!table) {
        Compute(s, fx, fy, out->own);
        return;
    }
    const size_t index = (size_t(r) * size_t(m) + size_t(fy)) * size_t(m) + size_t(fx);
    std::atomic<uint8_t>& state = table->state[index];
    uint8_t* values = table->values.get() + index * kValues;
    uint8_t expected = kEmpty;
    if (state.load(std::memory_order_acquire) == kReady) {
        out->values = values;
    } else if (state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
        Compute(s, fx, fy, values);
        state.store(kReady, std::memory_order_release);
        out->values = values;
    } else {
        // Another thread is filling this position.
        Compute(s, fx, fy, out->own);
    }
}

} // namespace detail
} // namespace zelk
