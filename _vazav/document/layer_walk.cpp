/*
 * Walks the layers by rising index and turns each into a step that the sink draws. The engine
 * holds per-slot first-use flags for folder and clip buffers: the first layer that needs a buffer
 * has it opened and clears the flag, and later steps read the flag to learn whether the buffer
 * belongs to this rendering. Position, Draw and Masks fill in where the pixels go, what kind they
 * are and what covers them. The order inside a step matters, because sinks keep state from one
 * hook to the next.
 */
#include "_vazav/document/layer_walk.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "zelk/core/vazav.h"

#include <algorithm>

namespace zelk {

CLayerWalk::CLayerWalk(CVazavEngine& engine, const NLayerWalkParams& params, CLayerWalkSink& sink)
    : m_e(engine), m_p(params), m_sink(sink), m_ownGroups(engine, params.asBase), m_groups(m_ownGroups)
{
    Begin();
}

// The groups are held by reference here, not copied, so the caller's object has to outlive the
// walk.
CLayerWalk::CLayerWalk(CVazavEngine& engine, const NLayerWalkParams& params, CLayerWalkSink& sink,
                       const CRasterGroups& groups)
    : m_e(engine), m_p(params), m_sink(sink), m_groups(groups)
{
    Begin();
}

void CLayerWalk::Begin()
{
    m_sink.m_walk = this;
    m_cur = m_e.LayerNum() > 0 ? m_e.ActiveLayer() : nullptr;
    m_curIndex = m_cur ? m_e.ActiveIndex() : -1;
    if (m_p.animation && m_e.Animation() && m_e.Animation()->Enabled()) m_anim = m_e.Animation();
}

void CLayerWalk::Run()
{
    // The flags must be raised before the first layer, or a folder buffer could pass as already
    // opened and keep an earlier rendering's pixels.
    m_e.InitFirstFolder(m_p.slot);
    for (int i = 0; i <= m_p.last && i < m_e.LayerNum(); ++i) Layer(i);
}

void CLayerWalk::Layer(int i)
{
    CVazavLayer* layer = m_e.LayerAt(i);
    if (!layer) return;
    CVazavLayer& L = *layer;
    const int slot = m_p.slot;
    NLayerStep s;
    s.layer = layer;
    s.index = i;
    s.visible = L.Visible();
    s.alpha = L.Alpha();
    // Seeding comes before the folder lookup, which receives pointers to visible and alpha and so
    // works on the seeded values.
    m_sink.Seed(s);

    // A member of no group draws nothing.
    const int groupBase = m_groups.GroupBase(i);
    s.groupBase = groupBase >= 0 ? m_e.LayerAt(groupBase) : nullptr;
    s.base = m_groups.Base(i);
    if (!m_sink.Group(s)) return;

    // Target: the buffer of the nearest enclosing folder with one, opened on first use.
    const int f = m_e.FolderIndexThrough(i, &s.visible, &s.alpha, m_p.throughSkip);
    s.folder = f >= 0 && m_sink.IntoFolder(i, f) ? m_e.LayerAt(f) : nullptr;
    s.openFolder = s.folder && s.folder->FirstFolder(slot);
    const bool target = m_sink.Target(s);
    // Cleared even when Target failed, and before any return, so a later layer of the same folder
    // does not open the buffer again and wipe what is already in it.
    if (s.openFolder) s.folder->SetFirstFolder(false, slot);
    if (!target) return;

    // A base opens its group whether or not it is shown itself, so a hidden base gives
    // its members nothing to draw on.
    if (s.base && m_groups.ClipStart(i)) {
        m_sink.OpenGroup(s);
        // Members that come later read this flag through groupBase to set groupOpen. If it stayed
        // raised, their clip and mask routes would stay shut and the group would never close.
        L.SetFirstClip(false, slot);
        s.clipStart = true;
    }

    // The animation can only hide a layer. Its answer goes through Shown, and the draft test comes
    // last, so a sink cannot bring a draft back while drafts are off.
    if (m_anim && !m_anim->LayerVisible(i)) s.visible = false;
    s.visible = m_sink.Shown(s, s.visible);
    if (!m_p.drafts && m_groups.Draft(i)) s.visible = false;

    // The cast relies on MergeType numbering its results as TLayerRoute does, 0 to 3. Solo and
    // straight layers skip the clip buffer altogether.
    s.route = m_p.solo || m_sink.Straight(i)
                  ? TLayerRoute::Target
                  : TLayerRoute(CVazav::MergeType(m_groups.Clipping(i), m_groups.Masking(i), s.clipStart));
    // A clip buffer that its base did not open in this rendering holds nothing of this
    // rendering: drawing into it or blending it could only bring back stale pixels.
    s.groupOpen = s.groupBase && !s.groupBase->FirstClip(slot);
    s.routeOpen = s.route == TLayerRoute::Target || s.route == TLayerRoute::Base || s.groupOpen;

    Position(s);
    s.draw = s.visible ? Draw(L) : TLayerDraw::None;
    m_sink.Prepare(s);
    // Asked after Prepare, so a sink's answer may depend on the route, position and draw kind
    // settled above.
    s.ownMask = m_p.masks && L.MergeMask() && !m_sink.OwnMaskLeftOut(s);

    const bool pass = (!m_p.solo || i == m_curIndex) && (!m_p.selectedOnly || m_e.LayerSelected(i));
    if (pass && s.routeOpen) {
        if (s.draw != TLayerDraw::None) m_sink.DrawImage(s);
        m_sink.AfterImage(s);
        if (s.visible && L.Overlay().Exists()) m_sink.DrawMaterial(s);
    }
    // Closing stands outside the solo and selection filter: a selected layer inside an unselected
    // folder reaches the output only if that folder still blends its buffer.
    if (L.IsFolder() && s.visible && s.routeOpen && !L.FirstFolder(slot)) m_sink.CloseFolder(s);

    // A hidden or filtered last member still closes its group, since neither visibility nor the
    // filter is tested here.
    const int closes = m_groups.MergeClippingIndex(i);
    if (closes >= 0 && s.groupOpen)
        if (CVazavLayer* closed = m_e.LayerAt(closes)) m_sink.CloseGroup(s, *closed);
}

void CLayerWalk::Position(NLayerStep& s) const
{
    const CVazavLayer& L = s.L();
    if (m_p.moving == TWalkMoving::Linked) L.OpLinked(s.layerOp, s.maskOp);
    const bool all = m_p.moving == TWalkMoving::All;
    // A linked move leaves vector layers where they are, while All moves them too. With offset 10
    // and a move of 3, a linked raster layer whose layerOp is set lands at 13 and a vector layer
    // stays at 10.
    const bool still = L.IsVector() || m_p.moving == TWalkMoving::None;
    s.x = L.OfsX();
    s.y = L.OfsY();
    if (L.IsText()) {
        s.x += L.Text().OfsX();
        s.y += L.Text().OfsY();
    }
    if (all || (s.layerOp && !still)) {
        s.x += L.MovingX_Int();
        s.y += L.MovingY_Int();
    }
    // The mask is dereferenced only past this test; otherwise maskX and maskY stay 0.
    if (!m_p.masks || !L.MergeMask()) return;
    s.maskX = L.Mask()->OfsX();
    s.maskY = L.Mask()->OfsY();
    if (all || (s.maskOp && !still)) {
        s.maskX += L.MovingX_Int();
        s.maskY += L.MovingY_Int();
    }
}

TLayerDraw CLayerWalk::Draw(const CVazavLayer& layer) const
{
    TLayerDraw draw = TLayerDraw::None;
    if (layer.Type32()) draw = TLayerDraw::Bit32;
    else if (layer.Type64()) draw = TLayerDraw::Bit64;
    else if (layer.Is8Bpp()) draw = TLayerDraw::Bit8;
    else if (layer.Is16Bpp()) draw = TLayerDraw::Bit16;
    else if (layer.Is1Bpp()) draw = TLayerDraw::Bit1;
    else if (layer.IsVector()) draw = TLayerDraw::Vector;
    // Must precede the effect test, which may still turn the screened layer into Bit32.
    if (draw == TLayerDraw::Bit8 && m_p.screens && layer.HalftoneType() != HalftoneNone) draw = TLayerDraw::Bit1;
    // No effect is computed from 16- or 64-bit pixels: those layers keep their own.
    const bool bare = draw == TLayerDraw::None && !(m_p.effectOnBare && !layer.IsFolder());
    // An 8-bit layer with an effect becomes Bit32. A folder has None and stays bare even with
    // effectOnBare, so it keeps None.
    if (layer.UseEffect() && draw != TLayerDraw::Bit16 && draw != TLayerDraw::Bit64 && !bare)
        draw = TLayerDraw::Bit32;
    return draw;
}

// Refills the caller's list from scratch. Each entry's offset is the source position minus the
// mask position, both in output pixels: a source at 30 under a mask at 10 starts at mask column
// 20.
void CLayerWalk::Masks(const NLayerStep& s, CBltRectMask& list, int sx, int sy, bool own)
{
    list.entries.clear();
    if (m_p.masks && m_p.throughMasks) {
        // Cached reads the layer's own list and leaves the member scratch alone; the other modes
        // overwrite m_through, so its contents last only until the next call.
        const std::vector<CVazavLayer*>* through = &m_through;
        if (m_p.through == TThroughList::Cached) through = &s.layer->ThroughFolders();
        else m_through = m_e.GetThroughFolder(s.index, m_p.through == TThroughList::Direct);
        for (CVazavLayer* folder : *through) {
            if (!folder || !folder->MergeMask()) continue;
            int qx = folder->Mask()->OfsX(), qy = folder->Mask()->OfsY();
            if (const CImageTile<CImage16>* mask = m_sink.ThroughMask(*folder, qx, qy))
                list.Add(mask, sx - m_sink.PlaceX(qx), sy - m_sink.PlaceY(qy));
        }
    }
    if (own && s.ownMask)
        if (const CImageTile<CImage16>* mask = m_sink.OwnMask(s)) m_sink.AddOwnMask(list, mask, s, sx, sy);
}

// A plain mask wins over the layer's masking type, and the Base route ignores the layer's own
// blend types.
TBltType RouteType(const CVazavLayer& layer, TLayerRoute route, bool maskPlain)
{
    switch (route) {
    case TLayerRoute::Target: return layer.MergeOp();
    case TLayerRoute::Clip: return layer.ClipOp();
    case TLayerRoute::Mask:
        if (maskPlain) return TBltType::NormalDA;
        return layer.MaskingType() == 1 ? TBltType::SubAlpha_I : TBltType::SubAlpha;
    case TLayerRoute::Base: break;
    }
    return TBltType::NormalDA;
}

} // namespace zelk
