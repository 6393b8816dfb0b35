// Which parts of an image have changed, at two resolutions: a flag per square
// tile of `unit` pixels, and inside each tile the exact bounding rectangle of
// what changed there. A hand-out mark per tile lets an incremental consumer take
// each dirty tile once until the grid is cleared.
//
// A stroke marks a few tiles of a large grid between clears, so the grid also
// lists the tiles marked since the last clear, and the queries and the clear visit
// only those (in grid order, as a scan of every tile would). Writes through Tile()
// may change the hand-out mark of a dirty tile, never make a tile dirty.
#pragma once

#include "zelk/core/rect.h"
#include "zelk/core/tile_size.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk {

class CDirtyRect {
public:
    struct DirtyInfo {
        bool dirty = false;
        bool handedOut = false;
        // Union of the dirtied areas inside this tile, clipped to the tile and the
        // grid; null when the tile was marked without an area.
        NRECT area;
    };

    CDirtyRect();
    CDirtyRect(int w, int h, int unit);

    // Any change of size or unit drops every mark; the same size drops them only
    // when clear is true. A unit of 0 or less, or a negative size, changes nothing.
    void Resize(int w, int h, int unit, bool clear);
    void Copy(const CDirtyRect* other);
    void Copy(const CDirtyRect& other) { Copy(&other); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Unit() const { return m_unit; }
    // The tile column or row of pixel v (any sign), and the first pixel of that tile.
    int64_t TileOf(int64_t v) const
    {
        if (m_shift >= 0 && v >= 0) return v >> m_shift;
        const int64_t q = v / m_unit;
        return (v % m_unit != 0 && v < 0) ? q - 1 : q;
    }
    int64_t TileStart(int64_t v) const { return TileOf(v) * m_unit; }
    int TileWidth() const { return m_columns; }
    int TileHeight() const { return m_rows; }
    const std::vector<DirtyInfo>& Tiles() const { return m_tiles; }
    DirtyInfo* Tile(int column, int row);
    const DirtyInfo* Tile(int column, int row) const;

    void SetDirty(int column, int row, const NRECT* area);
    void Add(const NRECT* r);
    void Add(int x, int y, int w, int h);
    void Add(const CDirtyRect* other);

    void Clear();
    void ClearTile(int column, int row);
    void ClearIndex(int i);

    bool IsNull() const;
    // Whole tile rectangles; they are not clipped to the grid's pixel size.
    void GetRect(NRECT* out) const;
    void GetRects(std::vector<NRECT>& out) const;
    void GetRects(std::vector<NRECT>& out, bool once);
    void GetRectsOnce(std::vector<NRECT>& out) { GetRects(out, true); }
    void GetRectsOnceChunk(std::vector<NRECT>& out);
    // Exact areas.
    void GetRectMin(NRECT* out) const;
    NRECT GetRectMin() const;
    void GetRectsMin(std::vector<NRECT>& out) const;
    std::vector<NRECT> GetRectsMin() const;
    void GetRectsMinChunk(std::vector<NRECT>& out) const;
    std::vector<NRECT> GetRectsMinChunk() const;
    std::vector<NRECT> GetRectsMinChunk(bool chunk) const;
    // Share of the exact bound that is really dirty, in whole percent.
    int RectsSumPercent() const;

private:
    bool Empty() const { return m_allClean || m_rows == 0; }
    NRECT TileRect(int column, int row) const;
    // Notes tile i as marked; called as it turns dirty.
    void List(size_t i);
    // f(index) for every tile that may be marked, in grid order.
    template <class F>
    void ForListed(F&& f) const;

    int m_width = 0;
    int m_height = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_unit = IMAGE_TILE_SIZE;
    // log2 of a power-of-two unit, else -1: a mark's tile range then costs shifts, not
    // the divisions that cost more than the rest of a dab's mark.
    int m_shift = -1;
    // While set, every query answers "nothing dirty" without reading the records.
    bool m_allClean = true;
    std::vector<DirtyInfo> m_tiles;
    // The tiles turned dirty since the last clear (some may have been cleared
    // since, some listed twice); m_listSorted once sorted without repeats. With
    // m_listAll every tile counts as listed.
    mutable std::vector<uint32_t> m_listed;
    mutable bool m_listSorted = true;
    bool m_listAll = false;
};

} // namespace zelk
