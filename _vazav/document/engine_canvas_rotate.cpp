// Turning and flipping the whole canvas. Every layer image, mask, pen stroke,
// vector object, material and selection is mapped by the same pixel rule as the
// canvas itself, so that four quarter turns, or any flip done twice, give back
// every pixel where it was. Ruler guides turn with the canvas so that they keep
// lining up with the artwork.
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/image_turn.h"
#include "_vazav/layer/layer_retile.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelk {

using canvas_turn::QuarterTurn;
using canvas_turn::Turn;

namespace {

// The image holding the pixels of the layer's kind (a pen layer's rendering
// included); false for kinds without one.
template <class F>
bool ForTurnImage(CVazavLayer& l, F&& f)
{
    switch (l.Type()) {
    case Layer64Bpp: f(l.Img64()); return true;
    case Layer32Bpp:
    case LayerPen: f(l.Img32()); return true;
    case Layer16Bpp: f(l.Img16()); return true;
    case Layer8Bpp: f(l.Img8()); return true;
    case Layer1Bpp: f(l.Img1()); return true;
    default: return false;
    }
}

// The offset of an iw x ih image at (ox, oy) after the turn of a W x H canvas: its
// pixel rule applied to the image's corner, with the image's own overhang.
void TurnedOffset(TRotateType t, int W, int H, int iw, int ih, int& ox, int& oy)
{
    const int x = ox, y = oy, dw = iw - W, dh = ih - H;
    switch (t) {
    case RotateRight: ox = -(dh + y), oy = x; break;
    case RotateLeft: ox = y, oy = -(dw + x); break;
    case RotateMirror: ox = -(dw + x); break;
    case RotateUpsideDown: oy = -(dh + y); break;
    case Rotate180: ox = -(dw + x), oy = -(dh + y); break;
    }
}

// A point in continuous canvas coordinates (pixel edges on whole numbers).
void TurnPoint(TRotateType t, int W, int H, double& x, double& y)
{
    const double px = x, py = y;
    switch (t) {
    case RotateRight: x = H - py, y = px; break;
    case RotateLeft: x = py, y = W - px; break;
    case RotateMirror: x = W - px; break;
    case RotateUpsideDown: y = H - py; break;
    case Rotate180: x = W - px, y = H - py; break;
    }
}

// Back onto the tile grid around the new canvas, whatever the edit operand is, so
// that the layer and its mask stay aligned for brushes and masked blits.
template <class TImage>
void Refit(CImageTile<TImage>& img, int& ox, int& oy, int canvasW, int canvasH)
{
    if (ox == 0 && oy == 0) return;
    int w = canvasW, h = canvasH;
    layer_retile::MoveImage(img, ox, oy, 0, 0, canvasW, canvasH, w, h,
                            [&img](int nw, int nh) { img.Resize(nw, nh); });
}

void TurnVectorObjects(CVazavLayer& l, TRotateType t)
{
    CVazavLayerVector::TObjectList& list = l.Vector().List();
    for (int k = 0; k < list.count(); ++k) {
        CVazavVector* v = list.item(k);
        if (!v) continue;
        switch (t) {
        case RotateRight: v->RotRight(); break;
        case RotateLeft: v->RotLeft(); break;
        case RotateMirror: v->Mirror(); break;
        case RotateUpsideDown: v->UpsideDown(); break;
        case Rotate180: v->Rot180(); break;
        }
    }
    // The mirror, flip and half turn leave the buffer to the redraw that follows.
    if (QuarterTurn(t)) Turn(l.Img32(), t, nullptr);
}

// An unscaled, unturned material image is drawn from its pixel grid, its left
// edge at floor(c) - side div 2; these give the centre of the pixels so drawn, and
// back the centre that draws an image of the side there.
double DrawnCentre(double c, int side) { return std::floor(c) - side / 2 + side * 0.5; }
double PlacingCentre(double centre, int side) { return centre + side / 2 - side * 0.5; }

// Materials are placed in canvas coordinates. An image's own pixels take the turn
// exactly, so its angle stays for turns (turns commute) and changes sign for flips;
// a quarter turn exchanges its scales.
void TurnMaterials(CVazavLayerOverlay& overlay, TRotateType t, int W, int H)
{
    CVazavLayerOverlay::TMaterialList& list = overlay.Materials();
    for (int i = 0; i < list.count(); ++i) {
        CVazavLayerOverlayData* m = list.item(i);
        if (!m) continue;
        CVazavLayerOverlayProp& p = m->Prop();
        TurnPoint(t, W, H, p.m_x1, p.m_y1);
        TurnPoint(t, W, H, p.m_x2, p.m_y2);
        if (p.m_x1 > p.m_x2) std::swap(p.m_x1, p.m_x2);
        if (p.m_y1 > p.m_y2) std::swap(p.m_y1, p.m_y2);
        for (CVector2<double>& q : p.m_points) TurnPoint(t, W, H, q.x, q.y);
        if (!m->IsImage()) {
            TurnPoint(t, W, H, p.m_cx, p.m_cy);
            continue;
        }
        // The pixel-exact drawing of a plain image turns pixel for pixel only when
        // its drawn centre, not its stored one, is what turns.
        const bool exact = m->IsNormal();
        double cx = exact ? DrawnCentre(p.m_cx, m->Img().Width()) : p.m_cx;
        double cy = exact ? DrawnCentre(p.m_cy, m->Img().Height()) : p.m_cy;
        TurnPoint(t, W, H, cx, cy);
        Turn(m->Img(), t, nullptr);
        m->RebuildMipmap();
        p.m_cx = exact ? PlacingCentre(cx, m->Img().Width()) : cx;
        p.m_cy = exact ? PlacingCentre(cy, m->Img().Height()) : cy;
        if (QuarterTurn(t)) std::swap(p.m_sx, p.m_sy);
        if (t == RotateMirror || t == RotateUpsideDown) p.m_angle = -p.m_angle;
    }
}

void TurnLayer(CVazavLayer& l, TRotateType t, int W, int H, int newW, int newH)
{
    const int lw = l.Width(), lh = l.Height();
    const bool bitmap = l.TypeBitmap();
    int ox = l.OfsX(), oy = l.OfsY();
    if (bitmap) TurnedOffset(t, W, H, lw, lh, ox, oy);
    ForTurnImage(l, [&](auto& img) { Turn(img, t, nullptr); });
    if (l.IsVector()) TurnVectorObjects(l, t);
    if (CVazavLayerMask* mask = l.Mask()) {
        int mx = mask->OfsX(), my = mask->OfsY();
        TurnedOffset(t, W, H, mask->Width(), mask->Height(), mx, my);
        Turn(mask->Img(), t, nullptr);
        Refit(mask->Img(), mx, my, newW, newH);
        mask->SetOffset(mx, my);
    }
    if (bitmap) {
        ForTurnImage(l, [&](auto& img) { Refit(img, ox, oy, newW, newH); });
        l.SetOffset(ox, oy);
    }
    if (l.IsPen()) l.Pen().Rotate(t, W, H);
    TurnMaterials(l.Overlay(), t, W, H);
    if (bitmap)
        l.AfterResize(l.Width(), l.Height());
    else if (QuarterTurn(t) && !l.IsText())
        l.AfterResize(lh, lw);
    else
        l.AfterResize(lw, lh); // a text layer keeps its rendered text as it is
}

void TurnSelect(CVazavSelect& s, TRotateType t)
{
    CImageTile<CImage8>& mask = s.Mask();
    Turn(mask, t, nullptr);
    layer_retile::OptimizeAll(mask, true);
    s.Ants().Clear();
    s.Ants().GetRegionAll(&mask);
    s.Mipmap().Resize();
    s.OnUpdate();
}

void TurnGuides(std::vector<CVazavGuideData>& guides, TRotateType t, int W, int H)
{
    for (CVazavGuideData& g : guides) {
        const bool vertical = g.dir == CVazavGuideData::DirVertical;
        if (!vertical && g.dir != CVazavGuideData::DirHorizontal) continue;
        // A point on the line, turned; the line keeps or exchanges its direction.
        double x = vertical ? g.pos : 0.0, y = vertical ? 0.0 : g.pos;
        TurnPoint(t, W, H, x, y);
        const bool nowVertical = QuarterTurn(t) ? !vertical : vertical;
        g.dir = nowVertical ? CVazavGuideData::DirVertical : CVazavGuideData::DirHorizontal;
        g.pos = nowVertical ? x : y;
    }
}

} // namespace

bool CVazavEngine::Rotate(TRotateType t, TProgressCallback cb)
{
    if (t < zelk::RotateRight || t > zelk::Rotate180) return false;
    SetWorking(true);
    const int W = Width(), H = Height();
    const bool quarter = QuarterTurn(t);
    const int newW = quarter ? H : W, newH = quarter ? W : H;
    const int n = LayerNum(), m = SelectNum();
    for (int i = 0; i < n; ++i) {
        CallbackStep(cb, i, n + m);
        CVazavLayer* layer = LayerAt(i);
        if (!layer) continue;
        TurnLayer(*layer, t, W, H, newW, newH);
        SetLayerEdit(layer);
    }
    for (int i = 0; i < m; ++i) {
        CallbackStep(cb, n + i, n + m);
        if (CVazavSelect* select = SelectAt(i)) TurnSelect(*select, t);
    }
    TurnGuides(Guides(), t, W, H);
    CVazavComicGuide& guide = ComicGuide();
    if (quarter && guide.m_enabled && !guide.m_spread) {
        std::swap(guide.m_innerWidth, guide.m_innerHeight);
        std::swap(guide.m_innerWidthUnit, guide.m_innerHeightUnit);
        std::swap(guide.m_outerWidth, guide.m_outerHeight);
        std::swap(guide.m_outerWidthUnit, guide.m_outerHeightUnit);
    }
    OnResize(newW, newH);
    SetActive(n > 0 ? ActiveIndex() : -1);
    SetWorking(false);
    return true;
}

void CVazavEngine::SetLayerEdit(CVazavLayer* layer)
{
    if (!layer) return;
    layer->Edit();
    // At most one step per layer of the stack, so a cycle of parent ids ends.
    for (int steps = 0; steps < LayerNum() && layer->ParentID() != LAYER_PARENT_NONE; ++steps) {
        const int parent = layer->ParentID();
        layer = nullptr;
        for (int i = 0; i < LayerNum() && !layer; ++i)
            if (CVazavLayer* l = LayerAt(i); l && l->ID() == parent) layer = l;
        if (!layer) return;
        layer->Edit();
    }
}

} // namespace zelk
