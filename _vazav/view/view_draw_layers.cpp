// The layer stack of one view tile: the layer walk (layer_walk.h) drawing each
// layer's image at the tile's level, placed at its output position, through the
// level sink the document's pictures use. What the view adds: the filter preview's
// working copies standing in for the images and masks they work on, the floating
// transform's lifted layers (resampled, the only thing here that is) and their moves.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/level_composite.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/mipmap_level.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/document/floating_content.h"

#include <cstdint>

namespace zelk {

namespace {

NLevelPlace TilePlace(const NRECT& rect, double scale)
{
    NLevelPlace p;
    p.originX = rect.x;
    p.originY = rect.y;
    p.scale = scale;
    return p;
}

} // namespace

class CViewTileLayers final : public CLevelComposite {
public:
    CViewTileLayers(CVazavViewDraw& draw, CVazavEngine& e, CImage32* out, const NRECT& rect, int level,
                    double scale, int worker)
        : CLevelComposite(*out, level, TilePlace(rect, scale), worker, draw.Scratch(worker).masks,
                          draw.Scratch(worker).folder),
          m_draw(draw), m_e(e), m_scratch(draw.Scratch(worker))
    {
        m_place.rect = rect;
        m_place.scale = scale;
        m_place.level = level;
        CVazavView* view = draw.m_view;
        m_floating = view ? view->Floating() : nullptr;
        m_transform = m_floating && m_floating->TransformMode();
        m_filter = view && view->Filter() && view->Filter()->Active() ? view->Filter() : nullptr;
    }

    void Run()
    {
        NLayerWalkParams p;
        p.slot = m_slot;
        p.solo = m_e.SoloMode();
        // The screen is made from the layer's own pixels, which neither a filter preview
        // nor a transform shows yet.
        p.screens = !m_filter && !m_transform;
        p.through = TThroughList::Cached;
        p.moving = TWalkMoving::Linked;
        m_scratch.groups.Refresh(m_e, p.asBase);
        CLayerWalk(m_e, p, *this, m_scratch.groups).Run();
        MovingMasks();
    }

private:
    bool Transforming(int i) const
    {
        return m_transform && m_e.LayerSelected(i) && !m_e.ParentSelected(i);
    }
    const CVazavViewFilter::Data* Work(int i) const
    {
        return m_filter ? m_filter->WorkAt(m_filter->WorkIndex(i)) : nullptr;
    }
    // The mask at the level, or the preview's working mask when it works on it.
    CImageTile<CImage16>* MaskOf(CVazavLayer& layer, const CVazavViewFilter::Data* work) const
    {
        if (work && layer.OpMask() && work->mask16) return work->mask16.get();
        return layer.Mask() ? MipmapAtLevel(layer.Mask()->Img(), layer.Mask()->Mipmap(), m_level) : nullptr;
    }

    bool MaskPlain(const NLayerStep& s) const override
    {
        return m_transform && Walk().Current() == s.layer && s.L().MaskingType() == 1;
    }
    void Prepare(const NLayerStep& s) override;
    // While only its mask is transformed the layer shows without it.
    bool OwnMaskLeftOut(const NLayerStep& s) const override
    {
        return m_transforming && s.maskOp && !s.layerOp;
    }
    void DrawImage(const NLayerStep& s) override
    {
        const CBltRectMask* masks = ImageMasks(s);
        if (!DrawWork(s, masks)) DrawLevel(s, masks);
    }
    void AfterImage(const NLayerStep& s) override
    {
        if (m_transforming && s.layerOp && s.visible && m_lifted) DrawTransformed(s);
    }
    const CImageTile<CImage16>* ThroughMask(CVazavLayer& folder, int& qx, int& qy) override;
    const CImageTile<CImage16>* OwnMask(const NLayerStep& s) override { return MaskOf(s.L(), m_work); }

    bool DrawWork(const NLayerStep& s, const CBltRectMask* masks);
    void DrawTransformed(const NLayerStep& s);
    void MovingMasks();

    CVazavViewDraw& m_draw;
    CVazavEngine& m_e;
    CVazavViewDraw::NScratch& m_scratch;
    CVazavViewDraw::NPlace m_place;
    CVazavViewFloating* m_floating = nullptr;
    bool m_transform = false;
    const CVazavViewFilter* m_filter = nullptr;
    // Of the step being drawn: whether it is transformed, its lifted record, the
    // preview's copy of it, and its mask transformed like its image.
    bool m_transforming = false;
    CVazavViewFloating::Data* m_lifted = nullptr;
    const CVazavViewFilter::Data* m_work = nullptr;
    CImageTile<CImage16>* m_prepared = nullptr;
};

void CViewTileLayers::Prepare(const NLayerStep& s)
{
    CLevelComposite::Prepare(s);
    m_transforming = Transforming(s.index);
    m_work = Work(s.index);
    m_lifted = m_transforming ? m_floating->DataAt(m_floating->IndexByLayerID(s.L().ID())) : nullptr;
    // The mask a transformed image is drawn through: the moving mask transformed
    // like the image, in output coordinates.
    m_prepared = nullptr;
    if (m_transforming && s.L().MergeMask() && s.layerOp && s.maskOp && m_lifted &&
        m_draw.TransformMask(m_scratch.mask, *m_lifted, m_place, m_out.Width(), m_out.Height()))
        m_prepared = &m_scratch.mask;
}

const CImageTile<CImage16>* CViewTileLayers::ThroughMask(CVazavLayer& folder, int& qx, int& qy)
{
    const CVazavLayer* cur = Walk().Current();
    const int fi = m_filter || (cur && cur->IsFolder()) ? m_e.FindLayerIndexByID(folder.ID()) : -1;
    CImageTile<CImage16>* mask = MaskOf(folder, fi >= 0 ? Work(fi) : nullptr);
    if (!mask) return nullptr;
    // A folder's mask moves with the current folder's move when it takes part.
    bool fl = false, fm = false;
    folder.OpLinked(fl, fm);
    if (fi >= 0 && cur && cur->IsFolder() && m_e.LayerSelected(fi) && fm && (cur == &folder || !cur->OpMask())) {
        qx += cur->MovingX_Int();
        qy += cur->MovingY_Int();
    }
    return mask;
}

// The preview's copy stands in for the layer's image it works on.
bool CViewTileLayers::DrawWork(const NLayerStep& s, const CBltRectMask* masks)
{
    const CVazavViewFilter::Data* work = m_work && s.L().OpLayer() ? m_work : nullptr;
    if (!work) return false;
    const int x = PlaceX(s.x), y = PlaceY(s.y);
    switch (s.draw) {
    case TLayerDraw::Bit32:
    case TLayerDraw::Vector:
        if (!work->image32) return false;
        Blit(s, *work->image32, x, y, masks);
        return true;
    case TLayerDraw::Bit64:
        if (!work->image64) return false;
        Blit(s, *work->image64, x, y, masks);
        return true;
    case TLayerDraw::Bit8:
        if (!work->image8) return false;
        Blit(s, *work->image8, x, y, masks);
        return true;
    case TLayerDraw::Bit1:
        if (work->image8) Blit(s, *work->image8, x, y, masks);
        else if (work->image1) Blit(s, *work->image1, x, y, masks);
        else return false;
        return true;
    case TLayerDraw::Bit16:
        if (!work->image16) return false;
        Blit(s, *work->image16, x, y, masks);
        return true;
    case TLayerDraw::None: break;
    }
    return false;
}

void CViewTileLayers::DrawTransformed(const NLayerStep& s)
{
    CVazavLayer& L = s.L();
    CImageTile<CImage32>& image = m_scratch.transformed;
    if (!m_draw.TransformLayer(image, *m_lifted, L.Type(), L.Color(), m_place, m_out.Width(), m_out.Height()))
        return;
    // The transformed image is output-aligned: each mask sits at minus its position.
    CBltRectMask& masks = m_scratch.folderMasks;
    Walk().Masks(s, masks, 0, 0, false);
    if (L.MergeMask()) {
        if (m_prepared) masks.Add(m_prepared, 0, 0);
        else if (CImageTile<CImage16>* own = MaskOf(L, m_work)) AddOwnMask(masks, own, s, 0, 0);
    }
    Blit(s, image, 0, 0, masks.Empty() ? nullptr : &masks);
    if (s.route == TLayerRoute::Base && m_area && m_clip) m_area->Set(0, 0, m_clip->Width(), m_clip->Height());
}

// While only a layer's mask is transformed the layer shows without it, and the
// moving mask shows as a grey shape over everything.
void CViewTileLayers::MovingMasks()
{
    if (!m_transform) return;
    for (int i = 0; i < m_e.LayerNum(); ++i) {
        CVazavLayer* layer = m_e.LayerAt(i);
        if (!layer || !layer->MergeMask() || !Transforming(i)) continue;
        bool lop = false, mop = false;
        layer->OpLinked(lop, mop);
        if (!mop || lop) continue;
        CVazavViewFloating::Data* lifted = m_floating->DataAt(m_floating->IndexByLayerID(layer->ID()));
        if (!lifted || !m_draw.TransformMaskPreview(m_scratch.transformed, *lifted, m_place, m_out.Width(),
                                                    m_out.Height()))
            continue;
        CBltInfo<TBpp32> info;
        info.cacheIndex = m_slot;
        info.type = TBltType::NormalDA;
        BltRect(&info, m_out, 0, 0, m_scratch.transformed, 0, 0, m_out.Width(), m_out.Height());
    }
}

void CVazavViewDraw::DrawLayers(CImage32* out, const NRECT& rect, int level, double scale, int worker)
{
    CVazavEngine* e = Core();
    if (!out || !e || level < 0 || level > CLayerMipmap32::LEVELS || worker < -1 || worker >= WORKERS)
        return;
    DrawOnion(out, rect, level, scale, worker);
    CViewTileLayers(*this, *e, out, rect, level, scale, worker).Run();
}

} // namespace zelk
