// The pieces every depth's blit table is made of: the rectangle pair, blit records,
// the restore from the stroke-start copy and the three ways a work buffer reaches the
// layer (the tiled blit serially or over the worker pool, and the rectangle blit at
// any offset). Used by brush_blit*.cpp only.
#pragma once

#include "_vazav/brush/brush_blit.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/tiled_blit.h"
#include "_vazav/brush/vazav_brush.h"
#include "zelk/core/vazav.h"
#include "zelk/blend/blt_rect.h"

namespace zelk {
namespace brush_blit_detail {

// How a step's tiled blit runs.
enum class TRun { Serial, Parallel };

// One blit's rectangles: in layer coordinates, the same in the canvas-sized work
// buffers, and where the buffers' origin lies on the layer.
struct NBlitArea {
    NRECT layer;
    NRECT source;
    int dx = 0;
    int dy = 0;
};

inline NBlitArea Area(const CVazavBrush& engine, const NRECT& rect)
{
    NBlitArea a;
    a.layer = rect;
    a.source = rect;
    a.source.Move(engine.LayerOfsX(), engine.LayerOfsY());
    a.dx = -engine.LayerOfsX();
    a.dy = -engine.LayerOfsY();
    return a;
}

// A fresh record of the destination type with the given type; everything else at
// its defaults (full opacity, default colour, gamma off).
template <typename D>
CBltInfo<D> Info(TBltType type)
{
    CBltInfo<D> info;
    info.type = type;
    return info;
}
template <typename D>
CBltInfo<D> InfoGamma(TBltType type)
{
    CBltInfo<D> info = Info<D>(type);
    info.gamma = CVazav::BlendGamma() ? 1 : 0;
    return info;
}

// The layer gets back, inside rect, the pixels it had when the stroke began.
template <class T>
void Restore(CImageTile<T>* layer, const CImageTile<T>* copy, const NRECT& rect)
{
    if (layer && copy) layer->Copy(*copy, &rect);
}

// A work buffer blended onto the layer tile against tile; false, with nothing
// drawn, for a missing image or a layer offset off the tile grid.
template <class D, class S>
bool Tiled(TRun run, const CBltInfo<typename D::PixelType>& info, CImageTile<D>* layer,
           const NBlitArea& a, const CImageTile<S>* src)
{
    if (!layer || !src) return false;
    return run == TRun::Parallel ? BltRectTiledMT(&info, *layer, a.dx, a.dy, *src, &a.source)
                                 : BltRectTiled(&info, *layer, a.dx, a.dy, *src, &a.source);
}

// The same through the rectangle blit, at any layer offset, on the calling thread.
template <class D, class S>
bool AnyOffset(CBltInfo<typename D::PixelType> info, CImageTile<D>* layer, const NBlitArea& a,
               CImageTile<S>* src)
{
    if (!layer || !src) return false;
    return BltRect(&info, *layer, a.layer.x, a.layer.y, *src, a.source.x, a.source.y, a.layer.width,
                   a.layer.height);
}

// The two-colour edge on a colour layer: the edge brush's masks paint their colours
// into the colour buffer of the depth, which is then blended onto the restored layer
// and emptied again, so every blit composes the edge afresh.
template <class L, class B>
void EdgeColour(CVazavBrush& engine, const CBrushInfo* brush, CImageTile<L>* layer,
                const CImageTile<L>* copy, CImageTile<B>* buffer, typename B::PixelType first,
                typename B::PixelType second, const NBlitArea& a)
{
    using BP = typename B::PixelType;
    using LP = typename L::PixelType;
    Restore(layer, copy, a.layer);
    const CVazavBrushBuffer& b = engine.Buffer();
    if (!buffer || !b.m_edgeA || !b.m_edgeB) return;
    CBltInfo<BP> paint = Info<BP>(TBltType::NormalDA);
    paint.color = first;
    BltRectTiledMT(&paint, *buffer, 0, 0, *b.m_edgeA, &a.source);
    paint.color = second;
    BltRectTiledMT(&paint, *buffer, 0, 0, *b.m_edgeB, &a.source);
    const CBltInfo<LP> out =
        InfoGamma<LP>(engine.TmpEraser() ? TBltType::SubAlpha : BltType(engine, brush));
    Tiled(TRun::Parallel, out, layer, a, buffer);
    buffer->Clear();
}

// The drawing colour of colour layers: the foreground, or the background when the
// brush's first unified stroke draws in it.
inline bool DrawsBackground(const CBrushInfo* brush) { return brush->Stroke0().DrawColorBG(); }

// The liquify and unified steps every depth starts with; true when the rectangle was
// handled by them.
bool CommonStart(CVazavBrush& engine, const CBrushInfo* brush, const CVazavBrushUpdateInfo* info,
                 const NRECT* rect, int depth);

// The eraser step's erase-through; true when it replaced the step.
bool EraseThrough(CVazavBrush& engine, const CBrushInfo* brush, const NBlitArea& a);

// The types of the colour-mixing step (finger, mix, scatter mix).
inline bool TypeMixing(int type)
{
    return type == BrushFinger || type == BrushMix || type == BrushScatterMix;
}

} // namespace brush_blit_detail
} // namespace zelk
