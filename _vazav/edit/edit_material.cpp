#include "_vazav/edit/edit_material.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_blit.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/undo.h"

namespace zelk {

namespace {

using TList = CVazavLayerOverlay::TMaterialList;

// The current layer when a material action may change it, a raster layer that is
// not locked, with a pending liquify edit closed.
CVazavLayer* MaterialLayer(CVazavEditContext& event, const NLayerRun& run)
{
    if (!run) return nullptr;
    CVazavLayer* l = run.E().ActiveLayer();
    if (!l || !l->TypeBitmap() || l->Locked()) return nullptr;
    CVazavAct::EndLiquify(event);
    return l;
}

int CurrentMaterial(const CVazavLayer& l)
{
    const TList& list = l.Overlay().Materials();
    return list.item(list.current()) ? list.current() : -1;
}

// The frame colour of a new panel frame on a layer of this depth.
TBpp32 FrameColour(const CVazavLayer& l, const CVazavControl* control, bool useForeColour)
{
    const TBpp32 fore = control ? control->Color() : MakeBpp32(0xFF000000u);
    if (l.Is8Bpp()) {
        const uint8_t y = uint8_t(ARGB2Y(fore));
        TBpp32 c = fore;
        c.r = c.g = c.b = y;
        c.a = 255;
        return c;
    }
    if (l.Is1Bpp()) {
        const bool ink = control ? control->Color1().v != 0 : true;
        return MakeBpp32(ink ? 0xFF000000u : 0xFFFFFFFFu);
    }
    if (!useForeColour) return MakeBpp32(0xFF000000u);
    TBpp32 c = fore;
    c.a = 255;
    return c;
}

// The overlay widened to 16 bits a channel by byte replication, so that full
// coverage stays full (65535) on the deep layers.
bool Widen(const CImageTile<CImage32>& overlay, CImageTile<CImage64>& wide)
{
    if (!wide.Resize(overlay.Width(), overlay.Height())) return false;
    constexpr int N = CImageTile<CImage32>::TILE;
    for (int row = 0; row < overlay.TileRows(); ++row)
        for (int col = 0; col < overlay.TileCols(); ++col) {
            const CImage32* tile = overlay.Tile(col, row);
            const TBpp32 flat = overlay.TileColor(col, row);
            if (!tile && flat.argb == 0) continue;
            CImage64* target = wide.TileAlloc(col, row);
            if (!target) return false;
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x) target->PixelSetNC(x, y, Bpp64(tile ? tile->PixelGet(x, y) : flat));
        }
    return true;
}

// The overlay image into the layer's pixels at (dx, dy); false when a depth's
// working image could not be had.
bool DrawOverlay(CVazavLayer& l, CImageTile<CImage32>& overlay, int dx, int dy)
{
    switch (l.Type()) {
    case Layer32Bpp: edit_detail::BlitWhole(l.Img32(), dx, dy, overlay, TBltType::NormalDA); return true;
    case Layer8Bpp: edit_detail::BlitWhole(l.Img8(), dx, dy, overlay, TBltType::NormalDA); return true;
    case Layer1Bpp: edit_detail::BlitWhole(l.Img1(), dx, dy, overlay, TBltType::Normal); return true;
    case Layer64Bpp:
    case Layer16Bpp: {
        // No kernel lays 8-bit colour on 16-bit density: both deep kinds take the
        // widened overlay, as colour or as its density.
        CImageTile<CImage64> wide;
        if (!Widen(overlay, wide)) return false;
        if (l.Is64Bpp()) edit_detail::BlitWhole(l.Img64(), dx, dy, wide, TBltType::NormalDA);
        else edit_detail::BlitWhole(l.Img16(), dx, dy, wide, TBltType::NormalDA);
        return true;
    }
    default: return false;
    }
}

// After a material change: the overlay redrawn (unless the add did it), the layer
// and the document marked edited, the view repainted.
void Changed(const NLayerRun& run, CVazavLayer* l, bool redraw)
{
    if (redraw) l->Overlay().Update();
    l->Edit();
    run.E().CVazavCore::Edit();
    run.DirtyAll();
}

} // namespace

bool EventAddMaterial(CVazavEditContext& event, CImage32* image, int x, int y)
{
    NLayerRun run(event);
    CVazavLayer* l = image ? MaterialLayer(event, run) : nullptr;
    if (!l) return false;
    CVazavLayerOverlay& overlay = l->Overlay();
    if (!overlay.CanAddMaterial()) return false;
    if (l->Is8Bpp() || l->Is1Bpp()) image->Filter(TFilterType::Grey, MakeBpp32(0));
    CVazavLayerOverlayProp p;
    p.m_cx = double(x);
    p.m_cy = double(y);
    if (!overlay.AddImg(*image, p, true)) return false;
    CImageTile<CImage32> copy;
    copy.Copy(image);
    CVazavEngine& e = run.E();
    const int index = e.ActiveIndex();
    run.Record([&](CVazavUndo& u) { return u.PushUndoMatAdd(l, index, &copy, "Add Material"); });
    Changed(run, l, false);
    return true;
}

bool EventAddMaterialKoma(CVazavEditContext& event, int x, int y, int width, int height, int lineWidth,
                          bool useForeColour)
{
    NLayerRun run(event);
    CVazavLayer* l = MaterialLayer(event, run);
    if (!l) return false;
    CVazavLayerOverlay& overlay = l->Overlay();
    if (!overlay.CanAddMaterial()) return false;
    CVazavLayerOverlayProp p;
    p.SetFrameRect(double(x), double(y), double(x) + width, double(y) + height, lineWidth);
    p.m_color = FrameColour(*l, event.Control(), useForeColour);
    if (!overlay.AddFrame(p, true, true)) return false;
    CImageTile<CImage32> none;
    CVazavEngine& e = run.E();
    const int index = e.ActiveIndex();
    run.Record([&](CVazavUndo& u) { return u.PushUndoMatAdd(l, index, &none, "Add Material (Koma)"); });
    Changed(run, l, false);
    return true;
}

bool EventDeleteMaterial(CVazavEditContext& event)
{
    NLayerRun run(event);
    CVazavLayer* l = MaterialLayer(event, run);
    if (!l) return false;
    const int c = CurrentMaterial(*l);
    if (c < 0) return false;
    const int index = run.E().ActiveIndex();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoMatDelete(l, index, "Delete Material"); })) return false;
    TList& list = l->Overlay().Materials();
    // The one after it takes its place and becomes current, or the new last one.
    list.erase(c);
    Changed(run, l, true);
    return true;
}

bool EventResetMaterial(CVazavEditContext& event, bool resetScale, bool resetRotation, const std::string& name)
{
    NLayerRun run(event);
    CVazavLayer* l = MaterialLayer(event, run);
    if (!l) return false;
    const int c = CurrentMaterial(*l);
    if (c < 0) return false;
    const int index = run.E().ActiveIndex();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoMatMove(l, index, name); })) return false;
    CVazavLayerOverlayProp& p = l->Overlay().Materials().item(c)->Prop();
    if (resetScale) p.m_sx = p.m_sy = 1.0;
    if (resetRotation) p.m_angle = 0.0;
    Changed(run, l, true);
    return true;
}

namespace {

bool MoveMaterial(CVazavEditContext& event, int step, const std::string& name)
{
    NLayerRun run(event);
    CVazavLayer* l = MaterialLayer(event, run);
    if (!l) return false;
    const int c = CurrentMaterial(*l);
    TList& list = l->Overlay().Materials();
    const int to = c + step;
    if (c < 0 || to < 0 || to >= list.count()) return false;
    const int index = run.E().ActiveIndex();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoMatInsert(l, index, c, to, name); })) return false;
    // insert(to, from) moves the material and its selected flag to place to.
    list.insert(to, c);
    list.set_current(to);
    Changed(run, l, true);
    return true;
}

} // namespace

bool EventUpperMaterial(CVazavEditContext& event, const std::string& name) { return MoveMaterial(event, 1, name); }

bool EventLowerMaterial(CVazavEditContext& event, const std::string& name) { return MoveMaterial(event, -1, name); }

bool EventMergeMaterial(CVazavEditContext& event, const std::string& name)
{
    NLayerRun run(event);
    CVazavLayer* l = MaterialLayer(event, run);
    if (!l || !l->Overlay().Exists()) return false;
    const int index = run.E().ActiveIndex();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayer(l, index, name); })) return false;
    if (!DrawOverlay(*l, l->Overlay().Img(), -l->OfsX(), -l->OfsY())) return false;
    run.E().CVazavCore::Edit();
    CVazavAct::LayerEdit(event.View(), l);
    l->Overlay().Clear();
    return true;
}

} // namespace zelk
