// The view's tile compositor: background, colour management, checkerboard,
// selection tint, onion skin and the desk around the canvas. The layer stack is in
// view_draw_layers.cpp, the transform preview in view_draw_transform.cpp.
#include "_vazav/view/view_draw.h"
#include "_vazav/layer/mipmap_level.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_settings.h"
#include "zelk/core/vazav.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/document/floating_content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

constexpr int LEVEL_MAX = 10;

// Output position of canvas coordinate c in a tile starting at origin.
int OutPos(int64_t c, int origin, double scale) { return int(std::floor(double(c - origin) * scale)); }

// A period read from the settings becomes a power of two the pattern can use.
int CheckerPeriod(int n)
{
    if (n < 2 || n > 4096 || (n & (n - 1)) != 0) return 16;
    return n;
}

} // namespace

CVazavViewDraw::CVazavViewDraw(CVazavView* view)
    : m_view(view), m_scratch(std::make_unique<NScratch[]>(WORKERS))
{
}

CVazavViewDraw::~CVazavViewDraw() = default;

CVazavEngine* CVazavViewDraw::Core() const { return m_view ? m_view->Core() : nullptr; }

const CVazavSystem& CVazavViewDraw::Settings() const
{
    // Without a record nothing the user switches on shows: the grid is hidden.
    static const CVazavSystem defaults = [] {
        CVazavSystem s;
        s.Grid().SetEnabled(false);
        return s;
    }();
    const CVazavEngine* e = Core();
    return e && e->System() ? *e->System() : defaults;
}

void CVazavViewDraw::GetMipmapTile(CImage32* out, const NRECT& rect, int level, double scale,
                                   int worker)
{
    if (!out || out->Width() <= 0 || out->Height() <= 0) return;
    m_renders.fetch_add(1, std::memory_order_relaxed);
    DrawCanvas(out, rect, level, scale, worker);
    FillCanvasOuter(out, rect, scale);
}

void CVazavViewDraw::DrawCanvas(CImage32* out, const NRECT& rect, int level, double scale, int worker)
{
    if (!out || level < 0 || level > LEVEL_MAX || worker < -1 || worker >= WORKERS || !(scale > 0.0))
        return;
    CVazavEngine* e = Core();
    if (!e) {
        out->Fill(m_view ? m_view->DeskColor() : MakeBpp32(Settings().DeskColor()));
        return;
    }
    const bool transparent = e->TransparentBG();
    out->Fill(transparent ? MakeBpp32(0) : e->BGColor());
    // The document keeps no merged copy of the canvas to draw instead
    // (CVazavEngineMerged::MergedReady is never true), so the layers are composed.
    DrawLayers(out, rect, level, scale, worker);
    if (e->CMS()) e->CMS()->TransformAuto(out);
    if (transparent) {
        const CVazavSystem& set = Settings();
        const bool dark = e->DarkChecker();
        const int period = CVazav::MagShift(CheckerPeriod(set.CheckerPeriod()));
        out->MergeChecker(MakeBpp32(set.CheckerColor(dark, 0)), MakeBpp32(set.CheckerColor(dark, 1)),
                          period, OutPos(0, rect.x, scale), OutPos(0, rect.y, scale));
    }
    if (!m_view->TransformInProgress()) DrawSelectionTint(out, rect, level, scale, worker);
}

void CVazavViewDraw::DrawSelectionTint(CImage32* out, const NRECT& rect, int level, double scale,
                                       int worker)
{
    const CVazavSystem& set = Settings();
    const bool edit = set.SelectEdit();
    const int mode = set.SelectDisplayMode();
    const bool highlight = (mode == 2 || mode == 3) && !edit;
    if (!edit && !highlight) return;
    CVazavEngine* e = Core();
    CVazavSelect* sel = e ? e->CurrentSelect() : nullptr;
    if (!sel || !MaskSelectsAny(sel->Mask())) return;
    CImageTile<CImage8>* image = MipmapAtLevel(sel->Mask(), sel->Mipmap(), level);
    if (!image) return;
    CBltInfo<TBpp32> info;
    info.cacheIndex = worker;
    info.type = highlight ? TBltType::Normal_I : TBltType::Normal;
    info.color = MakeBpp32(highlight ? set.HighlightColor() : set.SelectEditColor());
    info.opacity = uint8_t(std::clamp(highlight ? set.HighlightAlpha() : set.SelectEditAlpha(), 0, 255));
    BltRect(&info, *out, OutPos(0, rect.x, scale), OutPos(0, rect.y, scale), *image, 0, 0,
            image->Width(), image->Height());
}

void CVazavViewDraw::DrawOnion(CImage32* out, const NRECT& rect, int level, double scale, int worker)
{
    CVazavEngine* e = Core();
    CVazavEngineAnimation* anim = e ? e->Animation() : nullptr;
    if (!out || !anim || !anim->Enabled() || !anim->ShowNextPrev()) return;
    const CVazavSystem& set = Settings();
    CBltInfo<TBpp32> info;
    info.cacheIndex = worker;
    info.type = TBltType::NormalDA;
    info.opacity = uint8_t(std::clamp(set.OnionAlpha(), 0, 255));
    const int cur = e->LayerNum() > 0 ? e->ActiveIndex() : -1;
    const int x = OutPos(0, rect.x, scale), y = OutPos(0, rect.y, scale);
    auto draw = [&](CImageTile<CImage8>& image, CMipmapTile8& mipmap, uint32_t colour) {
        CImageTile<CImage8>* src = MipmapAtLevel(image, mipmap, level);
        if (!src) return;
        info.color = MakeBpp32(colour);
        BltRect(&info, *out, x, y, *src, 0, 0, src->Width(), src->Height());
    };
    if (anim->RasterPrev(cur)) draw(anim->Prev(), anim->PrevMM(), set.OnionPrevColor());
    if (anim->RasterNext(cur)) draw(anim->Next(), anim->NextMM(), set.OnionNextColor());
}

void CVazavViewDraw::Prepare()
{
    ++m_prepares;
    CVazavEngine* e = Core();
    if (!e) return;
    e->CacheThroughFolder(false);
    // The colour transforms are built on this thread only; a worker finding one
    // missing would leave its tile unconverted.
    if (e->CMS() && e->CMS()->Enabled()) e->CMS()->CreateTransformAll();
    // The free corners follow a rotate/zoom shape; they are shared by every tile,
    // so they are refreshed here and never on the workers.
    CVazavViewFloating* floating = m_view->Floating();
    if (floating && floating->TransformMode() && floating->TypeRotZoom()) floating->StoreVertexFree();
}

void CVazavViewDraw::FillCanvasOuter(CImage32* out, const NRECT& rect, double scale) const
{
    if (!out || out->Width() <= 0 || out->Height() <= 0 || !(scale > 0.0)) return;
    const TBpp32 desk = m_view ? m_view->DeskColor() : MakeBpp32(Settings().DeskColor());
    const int cw = m_view ? m_view->CanvasWidth() : 0, ch = m_view ? m_view->CanvasHeight() : 0;
    const double inv = 1.0 / scale;
    const int ow = out->Width(), oh = out->Height();
    // An output pixel shows canvas when its first sample does. The sample grows with
    // the pixel, so the canvas columns are one run, found once for every row.
    auto inside = [inv](int64_t origin, int o, int side) {
        const int64_t c = origin + int64_t(o * inv);
        return c >= 0 && c < side;
    };
    // Every partial re-render of a tile calls this; one wholly on the canvas has no
    // desk to fill.
    if (inside(rect.x, 0, cw) && inside(rect.x, ow - 1, cw) && inside(rect.y, 0, ch) &&
        inside(rect.y, oh - 1, ch))
        return;
    int x0 = 0;
    while (x0 < ow && !inside(rect.x, x0, cw)) ++x0;
    int x1 = x0;
    while (x1 < ow && inside(rect.x, x1, cw)) ++x1;
    for (int y = 0; y < oh; ++y) {
        TBpp32* d = out->PixelAddressNC(0, y);
        if (!inside(rect.y, y, ch) || x0 == x1) {
            std::fill(d, d + ow, desk);
            continue;
        }
        std::fill(d, d + x0, desk);
        std::fill(d + x1, d + ow, desk);
    }
}

} // namespace zelk
