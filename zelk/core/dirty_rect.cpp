#include "zelk/core/dirty_rect.h"

#include <algorithm>
#include <cstdint>

namespace zelk {

void CDirtyRect::List(size_t i)
{
    if (m_listAll) return;
    // Listing more than the grid holds gains nothing over visiting every tile.
    if (m_listed.size() >= m_tiles.size()) {
        m_listAll = true;
        m_listed.clear();
        m_listSorted = true;
        return;
    }
    if (!m_listed.empty() && m_listed.back() >= i) m_listSorted = false;
    m_listed.push_back(uint32_t(i));
}

template <class F>
void CDirtyRect::ForListed(F&& f) const
{
    if (m_listAll) {
        for (size_t i = 0; i < m_tiles.size(); ++i) f(i);
        return;
    }
    if (!m_listSorted) {
        std::sort(m_listed.begin(), m_listed.end());
        m_listed.erase(std::unique(m_listed.begin(), m_listed.end()), m_listed.end());
        m_listSorted = true;
    }
    for (const uint32_t i : m_listed) f(size_t(i));
}

CDirtyRect::CDirtyRect() { Resize(IMAGE_TILE_SIZE, IMAGE_TILE_SIZE, IMAGE_TILE_SIZE, true); }

CDirtyRect::CDirtyRect(int w, int h, int unit)
{
    // A bad unit would leave no grid at all; fall back to the usual tile size.
    Resize(w, h, unit > 0 ? unit : IMAGE_TILE_SIZE, true);
}

void CDirtyRect::Resize(int w, int h, int unit, bool clear)
{
    if (unit <= 0 || w < 0 || h < 0)
        return;
    if (w == m_width && h == m_height && unit == m_unit) {
        if (clear)
            Clear();
        return;
    }
    m_width = w;
    m_height = h;
    m_unit = unit;
    m_shift = (unit & (unit - 1)) == 0 ? __builtin_ctz(unsigned(unit)) : -1;
    m_columns = int((int64_t(w) + unit - 1) / unit);
    m_rows = int((int64_t(h) + unit - 1) / unit);
    m_tiles.assign(size_t(m_columns) * size_t(m_rows), DirtyInfo());
    m_allClean = true;
    m_listed.clear();
    m_listSorted = true;
    m_listAll = false;
}

void CDirtyRect::Copy(const CDirtyRect* other)
{
    // Copying onto itself must not clear it first.
    if (other == this)
        return;
    Resize(other->m_width, other->m_height, other->m_unit, true);
    m_tiles = other->m_tiles;
    m_listed = other->m_listed;
    m_listSorted = other->m_listSorted;
    m_listAll = other->m_listAll;
    // The marks just copied must stay visible: the flag follows the content.
    m_allClean = other->IsNull();
}

CDirtyRect::DirtyInfo* CDirtyRect::Tile(int column, int row)
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return nullptr;
    return &m_tiles[size_t(column) + size_t(row) * size_t(m_columns)];
}

const CDirtyRect::DirtyInfo* CDirtyRect::Tile(int column, int row) const
{
    return const_cast<CDirtyRect*>(this)->Tile(column, row);
}

NRECT CDirtyRect::TileRect(int column, int row) const
{
    // column < columns, so column * unit < width and fits an int.
    return NRECT(column * m_unit, row * m_unit, m_unit, m_unit);
}

void CDirtyRect::SetDirty(int column, int row, const NRECT* area)
{
    DirtyInfo* t = Tile(column, row);
    if (!t)
        return;
    if (!t->dirty) List(size_t(column) + size_t(row) * size_t(m_columns));
    t->dirty = true;
    m_allClean = false;
    if (!area) return;
    // The area cut to the tile and the grid, from the tile's row and column: a wide
    // brush marks a hundred cells of the view's finer grid with every event, and
    // intersecting rectangles for each cost more than the rest of the mark.
    const int64_t tx = int64_t(column) * m_unit, ty = int64_t(row) * m_unit;
    const int64_t x0 = std::max<int64_t>(tx, area->x), y0 = std::max<int64_t>(ty, area->y);
    const int64_t x1 = std::min({tx + m_unit, int64_t(m_width), int64_t(area->x) + area->width});
    const int64_t y1 = std::min({ty + m_unit, int64_t(m_height), int64_t(area->y) + area->height});
    if (x0 >= x1 || y0 >= y1) return;
    const NRECT part(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
    t->area.Add(&part);
}

void CDirtyRect::Add(const NRECT* r)
{
    if (r->IsNull())
        return;
    // The outward tile range of r, in 64 bits and limited to the grid: tiles
    // outside are skipped anyway, and a huge r must not walk billions of them.
    const int64_t c0 = TileOf(r->x);
    const int64_t r0 = TileOf(r->y);
    const int64_t c1 = TileOf(int64_t(r->x) + r->width - 1);
    const int64_t r1 = TileOf(int64_t(r->y) + r->height - 1);
    const int64_t colFirst = std::max<int64_t>(c0, 0), colLast = std::min<int64_t>(c1, m_columns - 1);
    const int64_t rowFirst = std::max<int64_t>(r0, 0), rowLast = std::min<int64_t>(r1, m_rows - 1);
    for (int64_t row = rowFirst; row <= rowLast; ++row)
        for (int64_t col = colFirst; col <= colLast; ++col) SetDirty(int(col), int(row), r);
}

void CDirtyRect::Add(int x, int y, int w, int h)
{
    const NRECT r(x, y, w, h);
    Add(&r);
}

void CDirtyRect::Add(const CDirtyRect* other)
{
    for (const NRECT& r : other->GetRectsMin())
        Add(&r);
}

void CDirtyRect::Clear()
{
    if (m_listAll)
        std::fill(m_tiles.begin(), m_tiles.end(), DirtyInfo());
    else
        for (const uint32_t i : m_listed) m_tiles[i] = DirtyInfo();
    m_listed.clear();
    m_listSorted = true;
    m_listAll = false;
    m_allClean = true;
}

void CDirtyRect::ClearTile(int column, int row)
{
    if (DirtyInfo* t = Tile(column, row))
        *t = DirtyInfo();
}

void CDirtyRect::ClearIndex(int i)
{
    if (i >= 0 && size_t(i) < m_tiles.size())
        m_tiles[size_t(i)] = DirtyInfo();
}

bool CDirtyRect::IsNull() const
{
    if (Empty())
        return true;
    bool none = true;
    ForListed([&](size_t i) { none = none && !m_tiles[i].dirty; });
    return none;
}

void CDirtyRect::GetRect(NRECT* out) const
{
    out->SetNull();
    if (Empty())
        return;
    const size_t columns = size_t(m_columns);
    ForListed([&](size_t i) {
        if (m_tiles[i].dirty) {
            const NRECT tile = TileRect(int(i % columns), int(i / columns));
            out->Add(&tile);
        }
    });
}

void CDirtyRect::GetRects(std::vector<NRECT>& out) const
{
    out.clear();
    if (Empty())
        return;
    const size_t columns = size_t(m_columns);
    ForListed([&](size_t i) {
        if (m_tiles[i].dirty) out.push_back(TileRect(int(i % columns), int(i / columns)));
    });
}

void CDirtyRect::GetRects(std::vector<NRECT>& out, bool once)
{
    if (!once) {
        static_cast<const CDirtyRect*>(this)->GetRects(out);
        return;
    }
    out.clear();
    if (Empty())
        return;
    const size_t columns = size_t(m_columns);
    ForListed([&](size_t i) {
        DirtyInfo& t = m_tiles[i];
        if (t.dirty && !t.handedOut) {
            t.handedOut = true;
            out.push_back(TileRect(int(i % columns), int(i / columns)));
        }
    });
}

void CDirtyRect::GetRectsOnceChunk(std::vector<NRECT>& out)
{
    std::vector<NRECT> tiles;
    GetRects(tiles, true);
    out.clear();
    for (const NRECT& tile : tiles) {
        auto chunk = std::find_if(out.begin(), out.end(),
                                  [&tile](const NRECT& c) { return tile.Adjacent(&c); });
        if (chunk != out.end())
            chunk->Add(&tile);
        else
            out.push_back(tile);
    }
}

void CDirtyRect::GetRectMin(NRECT* out) const
{
    out->SetNull();
    if (Empty())
        return;
    ForListed([&](size_t i) {
        if (m_tiles[i].dirty) out->Add(&m_tiles[i].area);
    });
}

NRECT CDirtyRect::GetRectMin() const
{
    NRECT r;
    GetRectMin(&r);
    return r;
}

void CDirtyRect::GetRectsMin(std::vector<NRECT>& out) const
{
    out.clear();
    if (Empty())
        return;
    ForListed([&](size_t i) {
        if (m_tiles[i].dirty && !m_tiles[i].area.IsNull()) out.push_back(m_tiles[i].area);
    });
}

std::vector<NRECT> CDirtyRect::GetRectsMin() const
{
    std::vector<NRECT> out;
    GetRectsMin(out);
    return out;
}

void CDirtyRect::GetRectsMinChunk(std::vector<NRECT>& out) const
{
    out.clear();
    if (Empty())
        return;
    // A run of one row's neighbouring tiles with areas ends at a tile without one
    // and at the row's end.
    const size_t columns = size_t(m_columns);
    NRECT run;
    size_t last = 0;
    ForListed([&](size_t i) {
        const DirtyInfo& t = m_tiles[i];
        if (!t.dirty || t.area.IsNull()) return;
        if (!run.IsNull() && (i != last + 1 || i / columns != last / columns)) {
            out.push_back(run);
            run.SetNull();
        }
        run.Add(&t.area);
        last = i;
    });
    if (!run.IsNull()) out.push_back(run);
}

std::vector<NRECT> CDirtyRect::GetRectsMinChunk() const
{
    std::vector<NRECT> out;
    GetRectsMinChunk(out);
    return out;
}

std::vector<NRECT> CDirtyRect::GetRectsMinChunk(bool chunk) const
{
    return chunk ? GetRectsMinChunk() : GetRectsMin();
}

int CDirtyRect::RectsSumPercent() const
{
    const NRECT bound = GetRectMin();
    // Areas and their sum pass 2^31 on large grids: 64-bit throughout.
    const int64_t b = int64_t(bound.width) * bound.height;
    if (b == 0)
        return 100;
    int64_t sum = 0;
    for (const NRECT& r : GetRectsMin())
        sum += int64_t(r.width) * r.height;
    return int(sum * 100 / b);
}

} // namespace zelk
