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
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace zelk {

constexpr int64_t TILE_POOL_BYTES = int64_t(64) << 20;

namespace detail {

inline std::atomic<int64_t>& TilePoolBytes()
{
    static std::atomic<int64_t> bytes{0};
    return bytes;
}

// The budget the tile pools share.
struct NTileBudget {
    static constexpr int64_t BYTES = TILE_POOL_BYTES;
    static std::atomic<int64_t>& Used() { return TilePoolBytes(); }
};

// TBudget: BYTES, the most its pools keep together, and Used(), what they keep.
template <class T, int N, class TBudget = NTileBudget>
class NTilePool {
public:
    static NTilePool& Get()
    {
        static NTilePool* pool = new NTilePool;
        return *pool;
    }
    // A kept tile, or null.
    T* Take(int64_t bytes)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_free.empty()) return nullptr;
        T* tile = m_free.back();
        m_free.pop_back();
        TBudget::Used().fetch_sub(bytes, std::memory_order_relaxed);
        return tile;
    }
    // False when the pools are full: the caller frees the tile.
    bool Keep(T* tile, int64_t bytes)
    {
        if (TBudget::Used().fetch_add(bytes, std::memory_order_relaxed) + bytes > TBudget::BYTES) {
            TBudget::Used().fetch_sub(bytes, std::memory_order_relaxed);
            return false;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        try {
            m_free.push_back(tile);
        } catch (const std::bad_alloc&) {
            // Tiles and chunks come back from destructors, which must not throw: with no
            // room to note this one, the caller frees it.
            TBudget::Used().fetch_sub(bytes, std::memory_order_relaxed);
            return false;
        }
        return true;
    }
    size_t Kept() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_free.size();
    }

private:
    mutable std::mutex m_lock;
    std::vector<T*> m_free;
};

} // namespace detail
} // namespace zelk
