// Pen-layer tile dabs. Data contract: the coverage tile is 16-bit straight
// coverage 0..65535 (a plain 128 x 128 tile of the engine's unified density 0); a
// disc writes max(old, D16(65535 x D)) where D is its anti-aliased strength at the
// fragment's opacity (FillCircle16 with the maximum rule), so overlapping discs of
// one stroke never add up. The merge lays the stroke's foreground colour through
// that coverage onto the 32-bit straight-alpha layer tile with NormalDA
// (source-over, the coverage's high byte as the source alpha); an eraser's
// coverage takes alpha away instead (SubAlpha2, as the eraser's own blit).
#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/plain_circle_fill.h"

#include <cmath>

namespace zelk {

namespace {

struct NTileCell {
    int col = 0;
    int row = 0;
};

NTileCell CellOf(const NRECT& tile)
{
    return NTileCell{tile.x >> IMAGE_TILE_SHIFT, tile.y >> IMAGE_TILE_SHIFT};
}

// The cell becomes absent with the image's default colour.
template <class TTiled>
void EmptyCell(TTiled& image, NTileCell c)
{
    static const TTiled none;
    image.CopyTile(c.col, c.row, none, 0, 0);
}

// An opacity 0..1 on the 16-bit scale, truncated; out-of-range and NaN values cut.
unsigned Opacity16(double v)
{
    if (!(v > 0.0)) return 0;
    if (v >= 1.0) return 65535;
    return unsigned(v * 65535.0);
}

} // namespace

void CVazavBrushDraw::ClearUnifiedTile(CVazavBrush* brush, const NRECT& tile)
{
    if (!brush || !brush->Buffer().m_layer32) return;
    EmptyCell(*brush->Buffer().m_layer32, CellOf(tile));
}

void CVazavBrushDraw::DrawUnifiedTile(CVazavBrush* brush, CVazavBrushFragment* fragment, const NRECT& tile)
{
    if (!brush || !fragment) return;
    CImageTile<CImage16>* coverage = brush->Buffer().m_density16[0];
    if (!coverage) return;
    const NTileCell c = CellOf(tile);
    CImage16* target = coverage->TileAlloc(c.col, c.row);
    if (!target) return;

    const CBrushInfo* info = fragment->m_stroke ? fragment->m_stroke->Info() : nullptr;
    const bool scatter = info && info->Stroke0().DrawNormalScatter();
    const double radius = scatter ? fragment->m_particleSize * 0.5 : fragment->m_radius;
    const CCirclePos pos{fragment->m_x - tile.x + brush->LayerOfsX(), fragment->m_y - tile.y + brush->LayerOfsY(),
                         radius};
    if (!CircleInRange(pos)) return;

    unsigned opacity = Opacity16(fragment->m_opacity);
    if (scatter) {
        const double keep = 1.0 - fragment->m_rand[2];
        opacity = keep > 0.0 ? unsigned(opacity * std::fmin(keep, 1.0)) : 0u;
    }
    CCircleInfo<TBpp16> ci;
    ci.color = TBpp16{65535};
    ci.opacity = uint16_t(opacity);
    ci.antiAlias = fragment->m_info ? fragment->m_info->m_aa : true;
    ci.edgeFade = 0;
    ci.sampleScale = fragment->m_samples;
    ci.sampleStepX = fragment->m_stepX;
    ci.sampleStepY = fragment->m_stepY;
    ci.destAlpha = true;
    ci.airbrushPower = 1.0;
    ci.maxBlend = true;
    FillCircle16(&ci, target, &pos);
}

void CVazavBrushDraw::MergeUnifiedTile(CVazavBrush* brush, CVazavBrushFragment* fragment, const NRECT& tile)
{
    if (!brush || !fragment) return;
    CImageTile<CImage16>* coverage = brush->Buffer().m_density16[0];
    CImageTile<CImage32>* layer = brush->Buffer().m_layer32;
    if (!coverage || !layer) return;
    const NTileCell c = CellOf(tile);
    CImage16* source = coverage->Tile(c.col, c.row);
    if (!source) return;
    if (CImage32* target = layer->TileAlloc(c.col, c.row)) {
        CBltInfo<TBpp32> blt;
        blt.cacheIndex = -1;
        // An eraser's discs take the layer away where they lie; laying its colour
        // would paint where the stroke erased.
        const CBrushInfo* info = fragment->m_stroke ? fragment->m_stroke->Info() : nullptr;
        const bool erase = (info && info->IsEraser()) || (fragment->m_info && fragment->m_info->m_eraser);
        blt.type = erase ? TBltType::SubAlpha2 : TBltType::NormalDA;
        blt.opacity = 255;
        blt.color = fragment->m_info ? fragment->m_info->m_color : CVazavBrushUpdateInfo().m_color;
        BltRect(&blt, *target, 0, 0, *source, 0, 0, source->Width(), source->Height());
    }
    EmptyCell(*coverage, c);
}

} // namespace zelk
