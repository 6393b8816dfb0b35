// Tiles a tiled image let go of, kept for the next tile one needs. Stroke buffers
// are emptied at the start of every stroke and fill again tile by tile; handing
// them the tiles of the last stroke spares the system fresh zeroed pages (a page
// fault each) for every tile of every stroke.
//
// One pool per plain tile class and side, shared by every image of that class and
// guarded by a lock. All pools together keep at most TILE_POOL_BYTES; beyond that a
// tile is freed. A kept tile holds stale pixels: the image fills it as it would a
// new one. The pools live to the end of the process, so that images destroyed
// during exit may still hand their tiles in.
//
// Other large blocks of one size that come and go by the thousand (a stroke's
// fragment chunks) keep theirs in a pool of the same kind with a budget of their
// own, so that neither family crowds the other out.
//
// Most new tiles are filled with zeros (an empty layer, level or stroke buffer), and
// for a kept tile that fill is a pass over memory long out of the cache: a few per
// cent of a stroke on a fresh canvas. So a pool of image tiles hands each tile it
// keeps to a background thread of the lowest priority, which fills it with zeros
// while a core is idle, and gives those to whoever wants zeros. A tile not yet
// filled is handed out as it is, and its taker fills it as before. Only a reserve
// of TILE_POOL_ZEROED_BYTES a pool is filled ahead: most kept tiles go to takers that
// overwrite them whole (a composite's output), and filling those too would only spend
// the memory's bandwidth. The reserve is topped up once takers have used half of it,
// and the thread is woken only when it sleeps: each wake is a call into the kernel
// on the drawing thread, which cost a stroke more than the fills it spared.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace zelk {

constexpr int64_t TILE_POOL_BYTES = int64_t(64) << 20;
// Of them, what each pool of image tiles keeps filled with zeros at most.
constexpr int64_t TILE_POOL_ZEROED_BYTES = int64_t(16) << 20;

namespace detail {

inline std::atomic<int64_t>& TilePoolBytes()
{
    static std::atomic<int64_t> bytes{0};
    return bytes;
}

// The budget the tile pools share.
struct NTileBudget {
    static constexpr int64_t BYTES = TILE_POOL_BYTES;
    static constexpr int64_t ZEROED_BYTES = TILE_POOL_ZEROED_BYTES;
    static std::atomic<int64_t>& Used() { return TilePoolBytes(); }
};

// The background thread that fills kept tiles with zeros. Each pool that wants it
// hands in its step, which fills one of its tiles and answers false once it has
// none left to fill; the thread runs the steps it was woken for until all answer
// false, then sleeps.
class NTileZeroer {
public:
    using TStep = bool (*)();
    // Queues the step (once while it is queued) and wakes the thread, which starts on
    // the first call. Never throws: without room or a thread the tiles stay as kept.
    static void Wake(TStep step) noexcept;
    // Whether the thread is idle with no step queued, for tests: false on timeout.
    static bool WaitIdle(int timeoutMs);
};

// TBudget: BYTES, the most its pools keep together, and Used(), what they keep.
// ZERO: whether the pool's tiles are images the background thread fills with zeros
// (T has PixelType, Width(), Height() and Fill()), then at most TBudget::ZEROED_BYTES
// of them (at least one tile).
template <class T, int N, class TBudget = NTileBudget, bool ZERO = true>
class NTilePool {
public:
    static NTilePool& Get()
    {
        static NTilePool* pool = new NTilePool;
        return *pool;
    }
    // A kept tile, or null. With wantZero one filled with zeros comes first, and
    // otherwise one that is not; *zeroed tells which it is.
    T* Take(int64_t bytes, bool wantZero = false, bool* zeroed = nullptr)
    {
        T* tile = nullptr;
        bool topUp = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const bool fromZero = !m_zeroed.empty() && (wantZero || m_free.empty());
            std::vector<T*>& from = fromZero ? m_zeroed : m_free;
            if (zeroed) *zeroed = fromZero;
            if (from.empty()) return nullptr;
            tile = from.back();
            from.pop_back();
            TBudget::Used().fetch_sub(bytes, std::memory_order_relaxed);
            // Topped up once half of it is gone, so that a run of takers does not wake
            // the thread for every tile.
            if constexpr (ZERO)
                topUp = fromZero && !m_free.empty() && 2 * Ahead() * m_tileBytes <= TBudget::ZEROED_BYTES;
        }
        // The reserve is topped up from the tiles not yet filled.
        if constexpr (ZERO)
            if (topUp) NTileZeroer::Wake(&ZeroStep);
        return tile;
    }
    // False when the pools are full: the caller frees the tile.
    bool Keep(T* tile, int64_t bytes)
    {
        if (TBudget::Used().fetch_add(bytes, std::memory_order_relaxed) + bytes > TBudget::BYTES) {
            TBudget::Used().fetch_sub(bytes, std::memory_order_relaxed);
            return false;
        }
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            try {
                // Room for the tile in either list, so that the background thread's move
                // from one to the other never needs memory.
                const size_t all = m_free.size() + m_zeroed.size() + size_t(m_filling) + 1;
                for (std::vector<T*>* list : {&m_free, &m_zeroed})
                    if (list->capacity() < all) list->reserve(std::max(all, 2 * list->capacity()));
                m_free.push_back(tile);
                m_tileBytes = bytes;
                if constexpr (ZERO) wake = !ReserveFull();
            } catch (const std::bad_alloc&) {
                // Tiles and chunks come back from destructors, which must not throw: with
                // no room to note this one, the caller frees it.
                TBudget::Used().fetch_sub(bytes, std::memory_order_relaxed);
                return false;
            }
        }
        if constexpr (ZERO)
            if (wake) NTileZeroer::Wake(&ZeroStep);
        return true;
    }
    size_t Kept() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_free.size() + m_zeroed.size();
    }
    size_t KeptZeroed() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_zeroed.size();
    }

private:
    // Fills one kept tile with zeros outside the lock; a taker meanwhile gets another.
    static bool ZeroStep()
    {
        NTilePool& pool = Get();
        T* tile = nullptr;
        {
            std::lock_guard<std::mutex> lock(pool.m_lock);
            if (pool.ReserveFull()) return false;
            // A tile resized through Tile() is left for its taker, which lets it go.
            std::vector<T*>& free = pool.m_free;
            auto whole = free.rbegin();
            while (whole != free.rend() && ((*whole)->Width() != N || (*whole)->Height() != N)) ++whole;
            if (whole == free.rend()) return false;
            tile = *whole;
            *whole = free.back();
            free.pop_back();
            ++pool.m_filling;
        }
        tile->Fill(typename T::PixelType{});
        std::lock_guard<std::mutex> lock(pool.m_lock);
        --pool.m_filling;
        // Reserved by Keep: the lists together never hold more than they have room for.
        pool.m_zeroed.push_back(tile);
        return true;
    }

    // Tiles filled with zeros or being filled; under the lock.
    int64_t Ahead() const { return int64_t(m_zeroed.size()) + m_filling; }
    // The reserve holds at least one tile however large.
    bool ReserveFull() const { return Ahead() > 0 && Ahead() * m_tileBytes >= TBudget::ZEROED_BYTES; }

    mutable std::mutex m_lock;
    // Tiles as they came back, and tiles filled with zeros since.
    std::vector<T*> m_free;
    std::vector<T*> m_zeroed;
    // Tiles the background thread holds while it fills them, which Keep counts in
    // when it makes room.
    int m_filling = 0;
    // What Keep was told a tile takes, for the reserve.
    int64_t m_tileBytes = 0;
};

} // namespace detail
} // namespace zelk
