/*
 * Draws each step of the walk into one of two destinations remembered from the hooks before it:
 * the target, or the clip buffer of the step's group. Group and Target choose these buffers,
 * Prepare builds one blit setting per route, and Blit picks the setting and destination by the
 * step's route. Folder and clip buffers are sized like the output, so they blend back without any
 * placing or scaling. Closing a group uses the area its base changed.
 */
#include "_vazav/document/level_composite.h"

#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/mipmap_level.h"
#include "zelk/core/vazav.h"

namespace zelk {

// A member whose group has no clip buffer is dropped here, but a base goes on without one:
// OpenLike and Blit both do nothing on a null buffer.
bool CLevelComposite::Group(const NLayerStep& s)
{
    m_clip = s.groupBase ? s.groupBase->ClipBuffer32(m_slot) : nullptr;
    m_area = s.groupBase ? s.groupBase->DirtyRect(m_slot) : nullptr;
    return m_clip || s.base;
}

bool CLevelComposite::Target(const NLayerStep& s)
{
    m_target = s.folder ? s.folder->FolderBuffer32(m_slot) : &m_out;
    if (s.openFolder) OpenLike(m_target, m_out);
    return m_target != nullptr;
}

void CLevelComposite::OpenGroup(const NLayerStep&)
{
    OpenLike(m_clip, m_out);
    // Blit only adds to this area, so without the reset it would still include places changed in
    // an earlier rendering.
    if (m_area) m_area->SetNull();
}

void CLevelComposite::Prepare(const NLayerStep& s)
{
    NRouteBlit r;
    r.slot = m_slot;
    r.alpha = s.alpha;
    // The mask route takes the layer's own opacity, not the step's, which the enclosing folders
    // may have changed: with 200 on the layer and 100 in the step, masking uses 200 and the other
    // routes 100.
    r.maskAlpha = s.L().Alpha();
    r.maskPlain = MaskPlain(s);
    r.gamma = CVazav::BlendGamma();
    RouteBlits(m_info, s.L(), s.L().Color(), r, [](int a) { return uint8_t(a); });
}

// Leaves the canvas position as given; Masks then converts it with PlaceX and PlaceY, which
// already carry the scale.
const CImageTile<CImage16>* CLevelComposite::ThroughMask(CVazavLayer& folder, int&, int&)
{
    return MipmapAtLevel(folder.Mask()->Img(), folder.Mask()->Mipmap(), m_level);
}

const CImageTile<CImage16>* CLevelComposite::OwnMask(const NLayerStep& s)
{
    CVazavLayerMask& mask = *s.L().Mask();
    return MipmapAtLevel(mask.Img(), mask.Mipmap(), m_level);
}

// The returned pointer refers to the shared scratch list, so it holds only until the next call or
// a masked CloseFolder refills that list.
const CBltRectMask* CLevelComposite::ImageMasks(const NLayerStep& s)
{
    Walk().Masks(s, m_masks, PlaceX(s.x), PlaceY(s.y));
    return m_masks.Empty() ? nullptr : &m_masks;
}

void CLevelComposite::DrawLevel(const NLayerStep& s, const CBltRectMask* masks)
{
    CVazavLayer& L = s.L();
    // Places round down, also left of the origin: with origin 100 and scale 0.5, canvas 103 gives
    // 1 and canvas 99 gives -1.
    const int x = PlaceX(s.x), y = PlaceY(s.y);
    switch (s.draw) {
    case TLayerDraw::Bit32:
    case TLayerDraw::Vector:
        // A vector, text or pen layer shows its cache; an effect its result.
        if (CImageTile<CImage32>* src = L.Img32View(m_level)) Blit(s, *src, x, y, masks);
        break;
    case TLayerDraw::Bit64:
        if (CImageTile<CImage64>* src = L.Img64View(m_level)) Blit(s, *src, x, y, masks);
        break;
    case TLayerDraw::Bit16:
        if (CImageTile<CImage16>* src = MipmapAtLevel(L.Img16(), L.Mipmap16(), m_level)) Blit(s, *src, x, y, masks);
        break;
    case TLayerDraw::Bit8:
        if (CImageTile<CImage8>* src = MipmapAtLevel(L.Img8(), L.Mipmap8(), m_level)) Blit(s, *src, x, y, masks);
        break;
    case TLayerDraw::Bit1:
        // Below level 0 the 1-bit image's 8-bit reduction; crisp bits at level 0.
        if (CImageTile<CImage8>* reduced = m_level >= 1 ? L.Mipmap1().Level(m_level) : nullptr)
            Blit(s, *reduced, x, y, masks);
        else
            Blit(s, L.Img1(), x, y, masks);
        break;
    case TLayerDraw::None: break;
    }
}

void CLevelComposite::DrawMaterial(const NLayerStep& s)
{
    CVazavLayer& L = s.L();
    // The overlay lies at the canvas origin, so it ignores the layer's offset and any move, and no
    // mask is applied to it.
    if (CImageTile<CImage32>* material = MipmapAtLevel(L.Overlay().Img(), L.Overlay().Mipmap(), m_level))
        Blit(s, *material, PlaceX(0), PlaceY(0), nullptr);
}

void CLevelComposite::CloseFolder(const NLayerStep& s)
{
    CImage32* buffer = s.L().FolderBuffer32(m_slot);
    if (!buffer) return;
    // The masks of the through folders around it are on every layer inside already.
    const CImageTile<CImage16>* mask = s.ownMask ? OwnMask(s) : nullptr;
    if (!mask) {
        Blit(s, *buffer, 0, 0, nullptr);
        return;
    }
    // Masks act on tiled sources only.
    if (!m_folderCopy.Copy(buffer)) return;
    // This path does not go through Masks, so entries left by the last drawn image have to be
    // cleared here.
    m_masks.entries.clear();
    AddOwnMask(m_masks, mask, s, 0, 0);
    Blit(s, m_folderCopy, 0, 0, &m_masks);
}

void CLevelComposite::CloseGroup(const NLayerStep&, CVazavLayer& base)
{
    CImage32* clip = base.ClipBuffer32(m_slot);
    const NRECT* area = base.DirtyRect(m_slot);
    // Only Base blits grow the area, so a base that drew nothing leaves it null and the whole
    // group is skipped. The target is the one set for the closing step.
    if (!clip || !area || area->IsNull() || !m_target) return;
    CBltInfo<TBpp32> info;
    info.cacheIndex = m_slot;
    info.type = base.MergeOp();
    // Clip buffer and target share output coordinates, hence the same x and y on both sides.
    BltRectRuns(&info, *m_target, area->x, area->y, *clip, area->x, area->y, area->width, area->height);
}

} // namespace zelk
