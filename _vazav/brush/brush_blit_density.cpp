// Lazy seeding of the colour-mixing brushes' working copy: a mixing dab smudges the
// layer's own pixels inside a canvas-sized copy, which the blit writes back. Each
// 128-pixel cell of that copy is filled from the layer the first time a dab or a
// blit reaches it in a stroke, and never again until the marks are cleared, so the
// written-back result does not feed into itself and a long stroke copies each cell
// it touches once.
#include "_vazav/brush/brush_blit_density.h"

#include "_vazav/brush/vazav_brush.h"
#include "zelk/blend/blt_rect.h"

#include <algorithm>
#include <cstdint>

namespace zelk {

namespace {

// Marks every cell of the set that rect touches and copies the newly touched ones
// (whole cells, clipped by the blit) from the layer, which lies at the layer offset
// on the canvas, into the working copy.
template <class W, class L>
bool SeedCells(CDirtyRect& set, CImageTile<W>* work, CImageTile<L>* layer, const NRECT* rect, int ofsX, int ofsY)
{
    if (!rect || !work || !layer) return false;
    const NRECT bounds(work->Width(), work->Height());
    const NRECT part = NRECT::And(rect, &bounds);
    if (part.IsNull()) return true;
    const int unit = set.Unit();
    const int c0 = part.x / unit, c1 = (part.Right() - 1) / unit;
    const int r0 = part.y / unit, r1 = (part.Bottom() - 1) / unit;
    bool complete = true;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            CDirtyRect::DirtyInfo* cell = set.Tile(col, row);
            if (!cell) {
                complete = false;
                continue;
            }
            set.SetDirty(col, row, &part);
            if (cell->handedOut) continue;
            cell->handedOut = true;
            // int64: cells of a huge unit must not overflow the corner.
            const int64_t x = int64_t(col) * unit, y = int64_t(row) * unit;
            const int w = int(std::min<int64_t>(unit, work->Width() - x));
            const int h = int(std::min<int64_t>(unit, work->Height() - y));
            CBltInfo<typename W::PixelType> copy;
            copy.type = TBltType::Copy;
            BltRect(&copy, *work, int(x), int(y), *layer, int(x - ofsX), int(y - ofsY), w, h);
        }
    return complete;
}

// The engine's set i with working copy work and layer tiles layer.
template <class W, class L>
bool SeedFor(CVazavBrush& engine, int i, CImageTile<W>* work, CImageTile<L>* layer, const NRECT* rect)
{
    return SeedCells(*engine.DirtyDensity(i), work, layer, rect, engine.LayerOfsX(), engine.LayerOfsY());
}

} // namespace

bool AddDirtyDensity64(CVazavBrush& engine, const NRECT* rect)
{
    const CVazavBrushBuffer& b = engine.Buffer();
    return SeedFor(engine, 0, b.m_color64[0], b.m_layer64, rect);
}

bool AddDirtyDensity32(CVazavBrush& engine, const NRECT* rect)
{
    const CVazavBrushBuffer& b = engine.Buffer();
    return SeedFor(engine, 0, b.m_color64[0], b.m_layer32, rect);
}

bool AddDirtyDensity16(CVazavBrush& engine, const NRECT* rect)
{
    const CVazavBrushBuffer& b = engine.Buffer();
    return SeedFor(engine, 0, b.m_density16[0], b.m_layer16, rect);
}

bool AddDirtyDensity8(CVazavBrush& engine, const NRECT* rect)
{
    const CVazavBrushBuffer& b = engine.Buffer();
    return SeedFor(engine, 0, b.m_density16[0], b.m_layer8, rect);
}

bool AddDirtyDensity64U(CVazavBrush& engine, const NRECT* rect, int n)
{
    if (n < 0 || n >= CVazavBrush::UNIFIED_COUNT) return false;
    const CVazavBrushBuffer& b = engine.Buffer();
    return SeedFor(engine, n + 1, b.m_color64[n], b.m_layer64, rect);
}

bool AddDirtyDensity32U(CVazavBrush& engine, const NRECT* rect, int n)
{
    if (n < 0 || n >= CVazavBrush::UNIFIED_COUNT) return false;
    const CVazavBrushBuffer& b = engine.Buffer();
    return SeedFor(engine, n + 1, b.m_color64[n], b.m_layer32, rect);
}

void CVazavBrush::ClearDirtyDensity()
{
    for (CDirtyRect& set : m_dirtyDensity) set.Clear();
}

} // namespace zelk
