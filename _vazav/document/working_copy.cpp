// The working copies of the active layer, the current selection and the layer mask:
// the state before a stroke that the brush engine, undo and cancelling read; and
// the layers' own stroke-start copies that strokes over several layers fill.
//
// Copies are made per tile, so uniform tiles stay one value in both images and a
// rectangle sync never expands them into pixels.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/working_copy.h"

#include <vector>

namespace zelk {

namespace {

// The pixels of r copied from src into dst at the same place, exactly.
template <class TImage>
void CopyPixels(TImage& dst, TImage& src, const NRECT& r)
{
    CBltInfo<typename TImage::PixelType> info;
    info.type = TBltType::Copy;
    info.opacity = typename TImage::OpacityType(TBltOpacity<typename TImage::PixelType>::FULL);
    dst.Blt(&info, r.x, r.y, src, r.x, r.y, r.width, r.height);
}

// The whole image when r covers it, else exactly r's pixels.
template <class TImage>
void CopyRectOrWhole(TImage& dst, TImage& src, const NRECT& r)
{
    if (r.Same(src.Width(), src.Height())) dst.Copy(src);
    else CopyPixels(dst, src, r);
}

// The derived images of a layer whose pixels changed in r (layer coordinates): the
// pyramid of its depth and the effect there, the screen tone, the painted bounds
// and the thumbnails.
// The per-depth copy holds this layer's pixels. Restoring another layer's copy
// would put its pixels into this one.
bool CopyIsOf(const CVazavCore& core, const CVazavLayer& layer) { return core.CopyLayerID() == layer.ID(); }

} // namespace

// ============================================================ the core's copies

void CVazavEngine::UpdateCopy()
{
    CopyImg64().Clear();
    CopyImg32().Clear();
    CopyImg16().Clear();
    CopyImg8().Clear();
    CopyImg1().Clear();
    CVazavLayer* layer = ActiveLayer();
    if (!layer) return;
    SetCopyLayerID(layer->ID());
    bool copied = true;
    WithDepthImages(*layer, *this, [&copied](auto& image, auto& copy) { copied = copy.CopyQuietly(image); });
    // Memory refused the copy: CopyReady makes it again before an edit reads it, and
    // tells the shortage if memory still refuses it then. The part made is of no use
    // before that and goes back to the rest of the program.
    if (!copied) {
        WithDepthImages(*layer, *this, [](auto&, auto& copy) { copy.Clear(); });
        MarkCopyStale();
    }
    m_density.ResizeGauss(layer->Width(), layer->Height());
}

bool CVazavEngine::CopyReady()
{
    CVazavLayer* layer = ActiveLayer();
    if (!layer) return true;
    if (CopyLayerID() != layer->ID()) UpdateCopy();
    if (CopyWhole()) return true;
    // A cell memory refused, or an edit that ran short before it synced: every cell
    // of the three copies made to mirror again, which costs a whole copy once.
    const uint64_t refused = CopyRefused();
    const auto mirror = [](auto& copy, const auto& image) {
        const NRECT whole(0, 0, image.Width(), image.Height());
        if (copy.Width() == image.Width() && copy.Height() == image.Height())
            copy.Sync(image, &whole);
        else
            copy.Copy(image);
    };
    WithDepthImages(*layer, *this, [&mirror](auto& image, auto& copy) { mirror(copy, image); });
    if (const CVazavSelect* select = CurrentSelect()) mirror(CopySelectImg(), select->Mask());
    if (layer->HasMask()) mirror(CopyMaskImg(), layer->Mask()->Img());
    if (CopyRefused() != refused) return false;
    MarkCopyWhole();
    return true;
}

void CVazavEngine::UpdateCopy(int x, int y, int w, int h)
{
    CVazavLayer* layer = ActiveLayer();
    if (!layer) return;
    SetCopyLayerID(layer->ID());
    const NRECT r(x, y, w, h);
    WithDepthImages(*layer, *this, [&](auto& image, auto& copy) {
        if (r.Same(image.Width(), image.Height())) copy.Copy(image);
        else copy.Sync(image, &r);
    });
    m_density.ClearGauss();
}

void CVazavEngine::UpdateCopySelect()
{
    CopySelectImg().Clear();
    if (CVazavSelect* select = CurrentSelect()) CopySelectImg().Copy(select->Mask());
}

void CVazavEngine::UpdateCopySelect(int x, int y, int w, int h)
{
    if (CVazavSelect* select = CurrentSelect())
        CopyRectOrWhole(CopySelectImg(), select->Mask(), NRECT(x, y, w, h));
}

void CVazavEngine::UpdateCopyLM()
{
    CopyMaskImg().Clear();
    CVazavLayer* layer = ActiveLayer();
    if (layer && layer->HasMask()) CopyMaskImg().Copy(layer->Mask()->Img());
}

void CVazavEngine::UpdateCopyLM(int x, int y, int w, int h)
{
    CVazavLayer* layer = ActiveLayer();
    if (layer && layer->HasMask()) CopyRectOrWhole(CopyMaskImg(), layer->Mask()->Img(), NRECT(x, y, w, h));
}

void CVazavEngine::UnsyncCopy()
{
    CVazavLayer* layer = ActiveLayer();
    if (!layer || !CopyIsOf(*this, *layer)) return;
    WithDepthImages(*layer, *this, [](auto& image, auto& copy) { image.Copy(copy); });
    if (layer->TypeBrush()) layer->OnUpdate(true);
}

void CVazavEngine::UnsyncCopy(const NRECT* r)
{
    CVazavLayer* layer = ActiveLayer();
    if (!layer || !r || !CopyIsOf(*this, *layer)) return;
    WithDepthImages(*layer, *this, [&](auto& image, auto& copy) { CopyPixels(image, copy, *r); });
    if (layer->TypeBrush()) layer->OnUpdate(r, true);
}

void CVazavEngine::UnsyncCopySelect(const NRECT* r)
{
    CVazavSelect* select = CurrentSelect();
    if (!select || !r) return;
    CopyPixels(select->Mask(), CopySelectImg(), *r);
    select->Mipmap().Update(r->x, r->y, r->width, r->height, CMipmapTile8::LEVEL_COUNT);
}

void CVazavEngine::ResizeWorkBuffer() { m_density.ResizeDensity(Width(), Height()); }

// ============================================================ the layers' own copies

void CVazavEngine::LayerCopyClear()
{
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i)) layer->CopyClear();
}

void CVazavEngine::LayerCopyDirtyClear()
{
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i)) layer->CopyRegion().Clear();
}

void CVazavEngine::LayerCopyRevert()
{
    for (int i = 0; i < LayerNum(); ++i)
        if (CVazavLayer* layer = LayerAt(i)) layer->CopyRevert();
}

bool CVazavEngine::LayerCopyExists() const
{
    for (int i = 0; i < LayerNum(); ++i)
        if (const CVazavLayer* layer = LayerAt(i); layer && layer->CopyExists()) return true;
    return false;
}

} // namespace zelk
