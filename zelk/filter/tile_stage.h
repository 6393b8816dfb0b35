// Staged tiles for a filter that may be cancelled: workers write copies of the
// target's tiles, and the copies replace the target's tiles only once every batch
// has run, so a cancelled filter leaves its target exactly as it was.
#pragma once

#include "zelk/core/image_tile.h"

#include <utility>
#include <vector>

namespace zelk {

template <class T>
class CTileStage {
public:
    // An empty stage the size of target.
    bool Init(CImageTile<T>& target)
    {
        m_target = &target;
        m_cells.clear();
        return m_stage.Resize(target.Width(), target.Height());
    }
    // A pixel tile holding the target's cell, for one worker to write; null outside
    // the grid or when memory runs out.
    T* Add(int col, int row)
    {
        if (!m_target) return nullptr;
        if (!m_stage.Tile(col, row)) {
            m_stage.CopyTile(col, row, *m_target);
            if (!m_stage.TileAlloc(col, row)) return nullptr;
            m_cells.emplace_back(col, row);
        }
        return m_stage.Tile(col, row);
    }
    // The staged cells into the target.
    void Commit()
    {
        for (const auto& c : m_cells) m_target->CopyTile(c.first, c.second, m_stage);
        m_cells.clear();
    }

private:
    CImageTile<T>* m_target = nullptr;
    CImageTile<T> m_stage;
    std::vector<std::pair<int, int>> m_cells;
};

} // namespace zelk
