// The dab rectangles of one drawing pass on their way into a dirty set. A stroke of
// small dabs puts hundreds of them in a row into the same cell; those that lie
// wholly inside one cell and inside the grid are merged first and reach the set as
// one bound, which marks the cell just as the rectangles would one by one (the
// set keeps each cell's bound, and the first of them lists the cell). Any other
// rectangle ends the run and goes to the set as it is, so the set sees the same
// marks in the same order.
#pragma once

#include "zelk/core/dirty_rect.h"
#include "zelk/core/rect.h"

#include <algorithm>
#include <cstdint>

namespace zelk {

class CDirtyBatch {
public:
    // Null: every rectangle is dropped.
    explicit CDirtyBatch(CDirtyRect* dirty) : m_dirty(dirty) {}
    ~CDirtyBatch() { Flush(); }
    CDirtyBatch(const CDirtyBatch&) = delete;
    CDirtyBatch& operator=(const CDirtyBatch&) = delete;

    // Inline where a run grows, which is almost every dab; the rest is not.
    [[gnu::always_inline]] void Add(const NRECT& r)
    {
        if (!m_dirty || r.IsNull()) return;
        if (m_running && InCell(r)) {
            // Inside one cell, so the bound never needs NRECT::Add's clamping.
            m_left = std::min<int64_t>(m_left, r.x);
            m_top = std::min<int64_t>(m_top, r.y);
            m_right = std::max<int64_t>(m_right, int64_t(r.x) + r.width);
            m_bottom = std::max<int64_t>(m_bottom, int64_t(r.y) + r.height);
            return;
        }
        Restart(r);
    }
    // Hands the run to the set; before anything else reads or writes it.
    void Flush()
    {
        if (!m_running) return;
        const NRECT run(int(m_left), int(m_top), int(m_right - m_left), int(m_bottom - m_top));
        m_dirty->Add(&run);
        m_running = false;
    }

private:
    // A rectangle outside the run: the run goes to the set, and r starts the next
    // one or follows it there.
    [[gnu::noinline]] void Restart(const NRECT& r)
    {
        Flush();
        if (StartsRun(r)) {
            m_running = true;
            m_left = r.x;
            m_top = r.y;
            m_right = int64_t(r.x) + r.width;
            m_bottom = int64_t(r.y) + r.height;
        } else {
            m_dirty->Add(&r);
        }
    }
    bool InCell(const NRECT& r) const
    {
        return r.width > 0 && r.height > 0 && r.x >= m_x0 && r.y >= m_y0 && int64_t(r.x) + r.width <= m_x1 &&
               int64_t(r.y) + r.height <= m_y1;
    }
    // Sets the cell of r and tells whether r lies inside it.
    bool StartsRun(const NRECT& r)
    {
        if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0) return false;
        const int64_t unit = m_dirty->Unit();
        m_x0 = m_dirty->TileStart(r.x);
        m_y0 = m_dirty->TileStart(r.y);
        m_x1 = std::min<int64_t>(m_x0 + unit, m_dirty->Width());
        m_y1 = std::min<int64_t>(m_y0 + unit, m_dirty->Height());
        return InCell(r);
    }

    CDirtyRect* m_dirty;
    // The bound of the run's rectangles, inside the cell [m_x0, m_x1) x [m_y0, m_y1).
    bool m_running = false;
    int64_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int64_t m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
};

} // namespace zelk
