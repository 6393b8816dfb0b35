#include "zelk/blend/small_dab_coverage.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace zelk {
namespace detail {

namespace {

// The bytes one position takes: a cache line, half of one for dabs of R <= 2 m, a
// quarter for R <= m.
constexpr size_t kStride = 64;
constexpr size_t kNearStride = 32;
constexpr size_t kTinyStride = 16;
static_assert(NSmallCoverage::SIDE * NSmallCoverage::SIDE <= int(kStride), "a position fits its line");
static_assert(NSmallCoverage::NEAR_SIDE * NSmallCoverage::NEAR_SIDE <= int(kNearStride), "and half of one");
static_assert(NSmallCoverage::TINY_SIDE * NSmallCoverage::TINY_SIDE <= int(kTinyStride), "and a quarter");
// Grids beyond the first few a program uses are computed dab by dab.
constexpr int kTables = 8;

enum : uint8_t { kEmpty = 0, kFilling = 1, kReady = 2 };

struct NFree {
    void operator()(void* p) const { std::free(p); }
};

// Every (R, sub-pixel centre) of one grid: R = 0 .. 3 m, then the centre's row and
// column inside its pixel. Positions of R <= m keep their 3 x 3 values in tiny, those
// of R <= 2 m their 5 x 5 in near, the others their 7 x 7 in far.
struct NGridTable {
    uint32_t key = 0;
    int scale = 0;
    // ceil(2^32 / scale): the quotient by the scale of a scaled centre, without a
    // division (see Split).
    uint64_t reciprocal = 0;
    // The axes whose sampled positions are their own mirror image.
    bool mirrorsX = false;
    bool mirrorsY = false;
    std::unique_ptr<std::atomic<uint8_t>[]> state;
    // Left uninitialised: a position is read only once its state is ready, and pages
    // of positions never used are never touched.
    std::unique_ptr<uint8_t, NFree> tiny;
    std::unique_ptr<uint8_t, NFree> near;
    std::unique_ptr<uint8_t, NFree> far;
};

void* AllocLines(size_t bytes) { return std::aligned_alloc(64, (bytes + 63) / 64 * 64); }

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

// The largest centre a table's reciprocal divides exactly: with M = ceil(2^32 / m) =
// (2^32 + e) / m for some e < m, a M / 2^32 = a / m + a e / (m 2^32), whose floor is
// that of a / m while a e < 2^32, which holds for every a below 2^32 / m and so, for
// every shared grid (m <= 27), below this.
constexpr int64_t kReciprocalRange = int64_t(1) << 27;
static_assert(kReciprocalRange * NSmallCoverage::SHARED_SCALE < (int64_t(1) << 32), "the quotient is exact");

// The pixel of a scaled centre and the centre's place inside it on one axis: a
// floor division by the scale, which a small dab, whose centre lies inside its own
// tile, takes from the table's reciprocal instead of a division instruction.
void Split(int64_t c, int64_t m, const NGridTable* table, int64_t* pixel, int64_t* inside)
{
    *pixel = table && c >= 0 && c < kReciprocalRange ? int64_t((uint64_t(c) * table->reciprocal) >> 32)
                                                     : FloorDiv(c, m);
    *inside = c - *pixel * m;
}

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
        // R = 0 .. m, m + 1 .. 2 m and 2 m + 1 .. 3 m.
        const size_t plane = size_t(s.scale) * size_t(s.scale);
        const size_t tinyCount = size_t(s.scale + 1) * plane, tierCount = size_t(s.scale) * plane;
        t.state.reset(new (std::nothrow) std::atomic<uint8_t>[tinyCount + 2 * tierCount]());
        t.tiny.reset(static_cast<uint8_t*>(AllocLines(tinyCount * kTinyStride)));
        t.near.reset(static_cast<uint8_t*>(AllocLines(tierCount * kNearStride)));
        t.far.reset(static_cast<uint8_t*>(AllocLines(tierCount * kStride)));
        if (!t.state || !t.tiny || !t.near || !t.far) {
            t.state.reset();
            t.tiny.reset();
            t.near.reset();
            t.far.reset();
            return nullptr;
        }
        t.scale = s.scale;
        t.reciprocal = ((uint64_t(1) << 32) + uint64_t(s.scale) - 1) / uint64_t(s.scale);
        t.mirrorsX = (s.scale - 1) % s.stepX == 0;
        t.mirrorsY = (s.scale - 1) % s.stepY == 0;
        t.key = key;
        return remember(&t);
    }
    return nullptr;
}

// The side x side coverages around pixel (0, 0) of a dab whose scaled centre lies at
// (fx, fy) inside it.
void Compute(const NCircleSampler& s, int64_t fx, int64_t fy, int side, uint8_t* out)
{
    NCircleSampler local;
    local.Set(s.scale, s.stepX, s.stepY, fx, fy, s.radius2);
    NSampledCoverage coverage;
    const int half = side / 2;
    coverage.Init(local, -half, side);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) out[j * side + i] = uint8_t(coverage.Coverage(i - half, j - half));
}

} // namespace

void SmallCoverage(const NCircleSampler& s, NSmallCoverage* out)
{
    const int64_t m = s.scale;
    const int64_t r = s.root >= 0 ? s.root : FloorSqrt(s.radius2);
    const NGridTable* table = r * r == s.radius2 && r <= 3 * m ? TableOf(s) : nullptr;
    int64_t px, py, fx, fy;
    Split(s.centerX, m, table, &px, &fx);
    Split(s.centerY, m, table, &py, &fy);
    // Within R <= k m (also where the radius is no square) no sample beyond k pixels of
    // (px, py) lies inside: the nearest lies k m + 1 units or more from the centre.
    const bool tiny = s.radius2 <= m * m, near = s.radius2 <= 4 * m * m;
    out->side = tiny ? NSmallCoverage::TINY_SIDE : near ? NSmallCoverage::NEAR_SIDE : NSmallCoverage::SIDE;
    out->x0 = px - out->side / 2;
    out->y0 = py - out->side / 2;
    out->values = out->own;
    out->columnStep = 1;
    out->rowStep = out->side;
    if (!table) {
        Compute(s, fx, fy, out->side, out->own);
        return;
    }
    // The table's centre: in the first half of the pixel along the axes that mirror.
    const bool mirrorX = table->mirrorsX && 2 * fx > m - 1, mirrorY = table->mirrorsY && 2 * fy > m - 1;
    const int64_t tx = mirrorX ? m - 1 - fx : fx, ty = mirrorY ? m - 1 - fy : fy;
    const size_t index = (size_t(r) * size_t(m) + size_t(ty)) * size_t(m) + size_t(tx);
    std::atomic<uint8_t>& state = table->state[index];
    const size_t tinyCount = size_t(m + 1) * size_t(m) * size_t(m),
                 tierCount = size_t(m) * size_t(m) * size_t(m);
    uint8_t* values = tiny   ? table->tiny.get() + index * kTinyStride
                      : near ? table->near.get() + (index - tinyCount) * kNearStride
                             : table->far.get() + (index - tinyCount - tierCount) * kStride;
    // The position's line is seldom cached: ask for it before its state, so the two
    // misses overlap.
    __builtin_prefetch(values);
    const auto take = [&] {
        const int last = out->side - 1;
        out->values = values + (mirrorX ? last : 0) + (mirrorY ? last * out->side : 0);
        out->columnStep = mirrorX ? -1 : 1;
        out->rowStep = mirrorY ? -out->side : out->side;
    };
    uint8_t expected = kEmpty;
    if (state.load(std::memory_order_acquire) == kReady) {
        take();
    } else if (state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) {
        Compute(s, tx, ty, out->side, values);
        state.store(kReady, std::memory_order_release);
        take();
    } else {
        // Another thread is filling this position.
        Compute(s, fx, fy, out->side, out->own);
    }
}

} // namespace detail
} // namespace zelk
