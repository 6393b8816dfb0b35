/*
 * Keeps the liquify displacement field, re-renders layers through it and closes a stroke, and also
 * clears brush work buffers and refreshes layer pyramids and thumbnails. During a stroke
 * ApplyLiquify measures the field with LiquifyMax, widens the touched area by that reach and
 * redraws each target layer. CloseLiquifyStroke measures the same field again to bound the undo
 * step and only then clears it. Field and stroke-start copies belong together, so they are dropped
 * in one call.
 */
#include "_vazav/document/engine_liquify.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"

#include <algorithm>
#include <cstdint>

namespace zelk {

namespace {

constexpr int TILE = IMAGE_TILE_SIZE;

// The brush's sampling filter of the re-rendering: nearest, bilinear or bicubic.
TPixelGetFilter LiquifyFilter(const CBrushInfo* brush)
{
    // A brush value outside 0 .. 2 is pulled to the nearest end, so 7 gives 2.
    return brush ? std::clamp(brush->m_prop.m_liquify[3], 0, 2) : AA2PGF_BL(true);
}

} // namespace

CImageTile<CImage64>* CVazavEngineLiquify::Fit(CImageTile<CImage64>& image, int w, int h)
{
    // Clamping comes before the comparison, so a canvas over the limit matches its clamped image
    // on the next call and keeps the contents. Null means the resize failed.
    w = std::clamp(w, 0, IMAGE_TILE_MAX_SIDE);
    h = std::clamp(h, 0, IMAGE_TILE_MAX_SIDE);
    if ((image.Width() != w || image.Height() != h) && !image.Resize(w, h)) return nullptr;
    return &image;
}

void CVazavEngineLiquify::Clear()
{
    m_buffer.Clear();
    m_companion.Clear();
}

bool CVazavEngineLiquify::HasContent() const
{
    // An allocated tile counts even if all its pixels are zero; the loop below finds uniform tiles
    // that hold a displacement without being allocated.
    if (m_buffer.AllocatedTiles() > 0) return true;
    for (int row = 0; row < m_buffer.TileRows(); ++row)
        for (int col = 0; col < m_buffer.TileCols(); ++col)
            if (m_buffer.TileColor(col, row).argb != 0) return true;
    return false;
}

void CVazavEngineLiquify::LiquifyMax(const CImageTile<CImage64>& buffer, const NRECT& rect, int* mx, int* my)
{
    int fx = 0, fy = 0;
    NRECT cells(rect);
    if (cells.width > 0 && cells.height > 0) {
        cells.AlignDiv(TILE);
        // The rect may reach past the field, so the cell range is cut to existing tiles.
        const int c0 = std::max(cells.x, 0), r0 = std::max(cells.y, 0);
        const int c1 = std::min(cells.x + cells.width, buffer.TileCols());
        const int r1 = std::min(cells.y + cells.height, buffer.TileRows());
        for (int row = r0; row < r1; ++row)
            for (int col = c0; col < c1; ++col)
                if (const CImage64* tile = buffer.Tile(col, row)) {
                    int tx = 0, ty = 0;
                    tile->AbsMaxFxFy(tx, ty);
                    fx = std::max(fx, tx);
                    fy = std::max(fy, ty);
                } else {
                    // A field stored back from an undo step keeps uniform tiles flat.
                    const uint64_t d = buffer.TileColor(col, row).argb;
                    // The halves are widened to 64 bits because the magnitude of -2147483648 does
                    // not fit an int; it is capped at 2147483647.
                    const int64_t dx = int32_t(uint32_t(d & 0xFFFFFFFFu)), dy = int32_t(uint32_t(d >> 32));
                    fx = int(std::max<int64_t>(fx, std::min<int64_t>(dx < 0 ? -dx : dx, INT32_MAX)));
                    fy = int(std::max<int64_t>(fy, std::min<int64_t>(dy < 0 ? -dy : dy, INT32_MAX)));
                }
    }
    // The extra pixel covers the fraction the shift drops: a dx of -2.5 is stored as -163840, its
    // magnitude shifts to 2, and the result is 3.
    if (mx) *mx = (fx >> 16) + 1;
    if (my) *my = (fy >> 16) + 1;
}

CImageTile<CImage64>* CVazavEngine::LiquifyBuffer() { return m_liquifyData.Buffer(Width(), Height()); }

void CVazavEngine::ClearLiquifyBuffer()
{
    // The displacement is relative to the stroke-start copies; keeping the field after releasing
    // them would move already moved pixels again.
    m_liquifyData.Clear();
    LayerCopyClear();
}

// The list is computed afresh on each call, so selection, visibility and locks must stay the same
// from the first dab to the close, or the undo step names other layers than those redrawn.
std::vector<int> CVazavEngine::LiquifyTargets() const
{
    std::vector<int> list;
    for (int i = 0; i < LayerNum(); ++i) {
        const CVazavLayer* layer = LayerAt(i);
        if (layer && !layer->HiddenOrLocked() && LayerSelected(i)) list.push_back(i);
    }
    return list;
}

// The rect is in the active layer's coordinates and goes through canvas coordinates to each
// target: x 10 on a layer at offset 100 is canvas 110, and 80 on a layer at offset 30.
bool CVazavEngine::ApplyLiquify(const CBrushInfo* brush, const NRECT* rect, bool record)
{
    const CVazavLayer* current = ActiveLayer();
    CImageTile<CImage64>* field = LiquifyBuffer();
    if (!current || !rect || !field || rect->width <= 0 || rect->height <= 0) return false;
    if (!brush && Control()) brush = &Control()->LiquifyInfo();
    const TPixelGetFilter filter = LiquifyFilter(brush);
    const NRECT r(rect, current->OfsX(), current->OfsY());
    int mx = 1, my = 1;
    CVazavEngineLiquify::LiquifyMax(*field, r, &mx, &my);
    // The sources of the redraw lie up to the largest displacement away.
    NRECT grown(r);
    grown.Extend(mx, my);
    grown.Align(TILE, TILE);
    NRECT redraw(r);
    redraw.Align(TILE, TILE);
    bool applied = false;
    for (int i : LiquifyTargets()) {
        CVazavLayer* layer = LayerAt(i);
        const NRECT b(&grown, -layer->OfsX(), -layer->OfsY());
        if (NRECT::And(&b, &layer->BoundRect()).width <= 0) continue;
        std::vector<NRECT> cells;
        // Without record no area is added to the copy region and the layer receives an empty cell
        // list.
        if (record) {
            layer->CopyRegion().Add(&b);
            layer->CopyRegion().GetRectsOnce(cells);
        }
        layer->OnUpdateLiquify(cells, field, filter, r);
        // Only the redraw area is reported as changed; the wider margin is just read from.
        const NRECT changed(&redraw, -layer->OfsX(), -layer->OfsY());
        layer->OnUpdate(&changed);
        applied = true;
    }
    return applied;
}

bool CloseLiquifyStroke(CVazavEngine& e, CVazavUndo* undo, const NRECT& strokeRect, const std::string& name)
{
    bool recorded = false;
    const CImageTile<CImage64>* field = e.LiquifyBuffer();
    if (undo && field && strokeRect.width > 0 && strokeRect.height > 0) {
        int mx = 1, my = 1;
        CVazavEngineLiquify::LiquifyMax(*field, strokeRect, &mx, &my);
        NRECT r(strokeRect);
        r.Extend(mx, my);
        // The redraw writes whole tiles of the area it was given.
        r.Align(TILE, TILE);
        const NRECT canvas(0, 0, e.Width(), e.Height());
        r = NRECT::And(&r, &canvas);
        const std::vector<int> layers = e.LiquifyTargets();
        if (!layers.empty() && r.width > 0 && r.height > 0)
            recorded = undo->PushUndoLayerLiquifyDone(e, layers, *field, r, name);
    }
    e.ClearLiquifyBuffer();
    return recorded;
}

// ============================================================ brush work buffers and layer pyramids

void CVazavEngine::ClearBrushDensity(bool withCopies)
{
    m_density.ClearDensity(true, false);
    m_density.ClearGauss();
    // Without withCopies the stroke-start copies survive.
    if (withCopies) LayerCopyClear();
}

void CVazavEngine::FreeLayerMipmap()
{
    for (int i = 0; i < LayerNum(); ++i) {
        CVazavLayer* layer = LayerAt(i);
        if (!layer) continue;
        // Every depth's pyramid, not only the three the display reads most: a 16- or
        // 64-bit layer's levels cost as much memory again.
        layer->Mipmap64().Clear();
        layer->Mipmap32().Clear();
        layer->Mipmap16().Clear();
        layer->Mipmap8().Clear();
        layer->Mipmap1().Clear();
    }
}

void CVazavEngine::RevertLayerMipmap()
{
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i)) layer->OnUpdate(true);
}

void CVazavEngine::ResizeLayerThumb()
{
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i)) layer->UpdateThumb();
}

} // namespace zelk
