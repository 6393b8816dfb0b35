// Trimming, extending and resampling the whole canvas. The layers and selections
// do their own geometry; this file fixes the order of the calls and the
// rectangle, sizes and factors each of them receives, and moves what belongs to
// the document itself: ruler guides, saved snaps and the alignment guide.
#include "_vazav/brush/brush_align.h"
#include "_vazav/document/document_engine.h"
#include "zelk/core/libzelk_sys.h"

namespace zelk {

namespace {

// Raises the working flag for the lifetime of the object.
struct NWorking {
    explicit NWorking(CVazavEngine& e) : engine(e) { engine.SetWorking(true); }
    ~NWorking() { engine.SetWorking(false); }
    CVazavEngine& engine;
};

// The anchor table; false for an anchor outside 0 .. 8. Each halving truncates on
// its own term, so 11 -> 10 centred starts at 0, not at 1.
bool AnchorOffset(int W, int H, int w, int h, int anchor, int& x, int& y)
{
    if (anchor < 0 || anchor > 8) return false;
    const int col = anchor % 3, row = anchor / 3;
    x = col == 0 ? 0 : col == 1 ? W / 2 - w / 2 : W - w;
    y = row == 0 ? 0 : row == 1 ? H / 2 - h / 2 : H - h;
    return true;
}

} // namespace

bool CVazavEngine::Trim(const NRECT* rect, bool discard, TProgressCallback cb)
{
    if (!rect) return false;
    // The layers refuse sides the canvas would clamp; both take the clamped size so
    // that they stay the canvas's size.
    NRECT r = *rect;
    ForceCanvasSize(r.width, r.height);
    NWorking working(*this);
    OnResize(r.width, r.height);
    const int n = LayerNum(), m = SelectNum();
    for (int i = 0; i < n; ++i) {
        CVazavLayer* layer = LayerAt(i);
        // Memory ran short: the caller's step puts back what was done.
        if (layer && !layer->Trim(&r, discard)) return false;
        CallbackStep(cb, i, n + m);
    }
    for (int i = 0; i < m; ++i) {
        if (CVazavSelect* select = SelectAt(i)) select->Trim(&r);
        CallbackStep(cb, n + i, n + m);
    }
    for (CVazavGuideData& g : Guides()) {
        if (g.dir == CVazavGuideData::DirVertical)
            g.pos -= r.x;
        else if (g.dir == CVazavGuideData::DirHorizontal)
            g.pos -= r.y;
    }
    for (CSnapData& snap : Snaps()) snap.Move(-r.x, -r.y);
    if (Align()) Align()->Move(-r.x, -r.y);
    SetActive(n > 0 ? ActiveIndex() : -1);
    return true;
}

void CVazavEngine::TrimOffset(int w, int h, int anchor, int* x, int* y) const
{
    ForceCanvasSize(w, h);
    int ax = 0, ay = 0;
    if (!AnchorOffset(Width(), Height(), w, h, anchor, ax, ay)) return;
    if (x) *x = ax;
    if (y) *y = ay;
}

bool CVazavEngine::Resize(int w, int h, int anchor, bool discard, TProgressCallback cb)
{
    ForceCanvasSize(w, h);
    int x = 0, y = 0;
    AnchorOffset(Width(), Height(), w, h, anchor, x, y);
    const NRECT r(x, y, w, h);
    return Trim(&r, discard, cb);
}

bool CVazavEngine::Resample(int w, int h, TProgressCallback cb)
{
    ForceCanvasSize(w, h);
    NWorking working(*this);
    const double sx = double(w) / Width(), sy = double(h) / Height();
    OnResize(w, h);
    const int n = LayerNum(), m = SelectNum();
    for (int i = 0; i < n; ++i) {
        CCallbackInfo::SetPhase(i, n + m);
        CVazavLayer* layer = LayerAt(i);
        if (layer && !layer->Resample(sx, sy, true, cb)) {
            // Memory ran short or the user cancelled: the caller's step puts back
            // what was done, so nothing more is done.
            CCallbackInfo::InitPhase();
            return false;
        }
    }
    for (int i = 0; i < m; ++i) {
        CCallbackInfo::SetPhase(n + i, n + m);
        if (CVazavSelect* select = SelectAt(i)) select->Resample(w, h, cb);
    }
    CCallbackInfo::InitPhase();
    for (CVazavGuideData& g : Guides()) {
        if (g.dir == CVazavGuideData::DirVertical)
            g.pos *= sx;
        else if (g.dir == CVazavGuideData::DirHorizontal)
            g.pos *= sy;
    }
    for (CSnapData& snap : Snaps()) snap.Mul(sx, sy);
    if (Align()) Align()->Mul(sx, sy);
    SetActive(n > 0 ? ActiveIndex() : -1);
    return true;
}

void CVazavEngine::OnLayerResize(CVazavLayer* layer)
{
    m_density.ResizeDensity(Width(), Height());
    if (!layer) return;
    // Without a source image the levels refuse to size, which is the stop wanted.
    switch (layer->Type()) {
    case Layer64Bpp: layer->Mipmap64().ResizeLevels(); break;
    case Layer32Bpp: layer->Mipmap32().ResizeLevels(); break;
    case Layer16Bpp: layer->Mipmap16().ResizeLevels(); break;
    case Layer8Bpp: layer->Mipmap8().ResizeLevels(); break;
    case Layer1Bpp: layer->Mipmap1().ResizeLevels(); break;
    default: break;
    }
}

void CVazavEngine::AfterDpiChanged()
{
    for (int i = 0; i < LayerNum(); ++i) {
        CVazavLayer* layer = LayerAt(i);
        if (!layer) continue;
        if (layer->Is8Bpp()) {
            layer->SetHalftone();
            layer->UpdateHalftone();
        } else if (layer->IsVector()) {
            CVazavLayerVector::TObjectList& list = layer->Vector().List();
            for (int k = 0; k < list.count(); ++k) {
                CVazavVector* object = list.item(k);
                if (object && object->Prop().m_type == VectorText) object->UpdateText();
            }
        }
    }
}

} // namespace zelk
