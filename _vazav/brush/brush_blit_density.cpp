// Lazy seeding of the colour-mixing brushes' working copy: a mixing dab smudges the
// layer's own pixels inside a canvas-sized copy, which the blit writes back. Each
// 128-pixel cell of that copy is filled from the layer the first time a dab or a
// blit reaches it in a stroke, and never again until the marks are cleared, so the
// written-back result does not feed into itself and a long stroke copies each cell
// it touches once.
#include "_vazav/brush/brush_blit_density.h"

#include "_vazav/brush/vazav_brush.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/filter/gauss_blur.h"

#include <algorithm>
#include <cstdint>

namespace zelk {

namespace {

// A plain copy of a cell, from (sx, sy) of the layer to (x, y) of the working copy.
struct NCopyCell {
    template <class W, class L>
    void operator()(CImageTile<W>& work, int x, int y, CImageTile<L>& layer, int sx, int sy, int w, int h) const
    {
        CBltInfo<typename W::PixelType> copy;
        copy.type = TBltType::Copy;
        BltRect(&copy, work, x, y, layer, sx, sy, w, h);
    }
};

// The cell blurred from the layer around it.
struct NBlurCell {
    double radius = 0;
    template <class W, class L>
    void operator()(CImageTile<W>& work, int x, int y, CImageTile<L>& layer, int sx, int sy, int w, int h) const
    {
        const NRECT from(sx, sy, w, h);
        GaussBlurBox(work, x, y, layer, &from, radius);
    }
};

// Marks every cell of the set that rect touches and transfers the newly touched ones
// (whole cells, clipped by the blit) from the layer, which lies at the layer offset
// on the canvas, into the working copy.
template <class W, class L, class Transfer = NCopyCell>
bool SeedCells(CDirtyRect& set, CImageTile<W>* work, CImageTile<L>* layer, const NRECT* rect, int ofsX, int ofsY,
               Transfer transfer = Transfer())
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
            transfer(*work, int(x), int(y), *layer, int(x - ofsX), int(y - ofsY), w, h);
        }
    return complete;
}

// The engine's set i with working copy work and layer tiles layer.
template <class W, class L, class Transfer = NCopyCell>
bool SeedFor(CVazavBrush& engine, int i, CImageTile<W>* work, CImageTile<L>* layer, const NRECT* rect,
             Transfer transfer = Transfer())
{
    return SeedCells(*engine.DirtyDensity(i), work, layer, rect, engine.LayerOfsX(), engine.LayerOfsY(), transfer);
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

bool AddDirtyDensity64UG(CVazavBrush& engine, const NRECT* rect, int n, double radius)
{
    if (n < 0 || n >= CVazavBrush::UNIFIED_COUNT) return false;
    const CVazavBrushBuffer& b = engine.Buffer();
    return SeedFor(engine, n + 1, b.m_color64[n], b.m_layer64, rect, NBlurCell{radius});
}

bool AddDirtyDensity32UG(CVazavBrush& engine, const NRECT* rect, int n, double radius)
{
    if (n < 0 || n >= CVazavBrush::UNIFIED_COUNT) return false;
    const CVazavBrushBuffer& b = engine.Buffer();
    return SeedFor(engine, n + 1, b.m_color64[n], b.m_layer32, rect, NBlurCell{radius});
}

void CVazavBrush::ClearDirtyDensity()
{
    for (CDirtyRect& set : m_dirtyDensity) set.Clear();
}

} // namespace zelk
