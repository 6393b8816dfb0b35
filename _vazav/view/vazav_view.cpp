// The view's parts and images, its dirty marking and its paint queue.
#include "_vazav/view/vazav_view.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_merged.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/view/view_gpu.h"
#include "_vazav/view/view_info.h"
#include "_vazav/view/view_overlay.h"


namespace zelk {

namespace {

// Marked rectangles kept apart for the next pointer-move redraw; more are merged into
// their bound.
constexpr size_t PENDING_RECTS = 16;

} // namespace

CVazavBrushSymmetry CVazavView::g_symm;
std::mutex CVazavView::g_symmLock;

// The return value is copied while the lock is still held, since the guard is destroyed only after
// it is built. The caller gets a snapshot that later changes to g_symm do not touch.
CVazavBrushSymmetry CVazavView::DisplaySymmetry()
{
    std::lock_guard<std::mutex> lock(g_symmLock);
    return g_symm;
}

void CVazavView::SetDisplaySymmetry(const CVazavBrushSymmetry& symm)
{
    std::lock_guard<std::mutex> lock(g_symmLock);
    g_symm = symm;
}

void CVazavView::SetCore(CVazavEngine* core)
{
    m_core = core;
    // The floating part was built from the engine pointer itself, so it has to be handed the new
    // one; the other parts were built from the view.
    if (m_floating) m_floating->SetEngine(core);
    // The waiting rectangles name a layer of the document that left.
    m_brushDrawn = NBrushDrawn();
}

// Every part and image must exist before the closing ResizePipeline, which uses m_display,
// m_viewCache, m_gpu and m_auxDraw without a null test.
void CVazavView::InitPipeline()
{
    m_floating = std::make_unique<CVazavViewFloating>(m_core);
    m_filter = std::make_unique<CVazavViewFilter>(this);
    m_auxDraw = std::make_unique<CVazavViewAux>(this);
    m_draw = std::make_unique<CVazavViewDraw>(this);
    m_gpu = std::make_unique<CVazavViewGPU>(this);
    m_display = std::make_unique<CImageView>();
    m_viewCache = std::make_unique<CImageView>();
    // The callbacks capture nothing and reach the drawing code through the pointer passed to them,
    // doing nothing when it is null.
    CVazavViewTileRender render;
    render.tile = [](CVazavViewDraw* d, CImage32* out, const NRECT& r, int level, double s,
                     int worker) {
        if (d) d->GetMipmapTile(out, r, level, s, worker);
    };
    render.outer = [](CVazavViewDraw* d, CImage32* out, const NRECT& r, double s) {
        if (d) d->FillCanvasOuter(out, r, s);
    };
    // Once per render job, on the redrawing thread, so the workers only read it.
    render.prepare = [](CVazavViewDraw* d) {
        if (d) d->Prepare();
    };
    m_gpu->SetRender(std::move(render));
    ResizePipeline();
}

bool CVazavView::TransformInProgress() const { return m_floating && m_floating->TransformMode(); }

TBpp32 CVazavView::DeskColor() const
{
    return MakeBpp32(m_core && m_core->System() ? m_core->System()->DeskColor() : DESK_COLOR);
}

void CVazavView::ResizePipeline()
{
    const TBpp32 desk = DeskColor();
    if (m_display->Width() != m_clientWidth || m_display->Height() != m_clientHeight)
        m_display->Resize(m_clientWidth, m_clientHeight);
    // Without an engine or a settings record the cache counts as on. When it is off, the image
    // keeps its old size, which is why ViewCacheKept compares sizes as well as the switch.
    const bool cacheOn = !m_core || !m_core->System() || m_core->System()->ViewCache();
    if (cacheOn && (m_viewCache->Width() != m_clientWidth || m_viewCache->Height() != m_clientHeight))
        m_viewCache->Resize(m_clientWidth, m_clientHeight);
    if (m_canvas.Width() != m_clientWidth || m_canvas.Height() != m_clientHeight) {
        // The desk colour fills the canvas image only after a resize that succeeded; an unchanged
        // size keeps the picture.
        if (m_canvas.Resize(m_clientWidth, m_clientHeight)) m_canvas.Fill(desk);
    }
    m_gpu->Resize(m_clientWidth, m_clientHeight);
    m_auxDraw->Resize(m_clientWidth, m_clientHeight);
    // The last whole-window picture was drawn for the earlier images, so the next pointer-move
    // redraw has to take the whole window.
    m_shownHolds = false;
}

int64_t CVazavView::SizeView() const
{
    // Four bytes per pixel, widened to 64 bits before multiplying so that large sides cannot
    // overflow int: 1920 x 1080 gives 8,294,400 bytes.
    auto bytes = [](const CImage32& im) { return int64_t(im.Width()) * int64_t(im.Height()) * 4; };
    return bytes(*m_display) + bytes(*m_viewCache) + bytes(m_aux) + bytes(m_canvas) +
           bytes(m_staging);
}

// ---- dirty marking ----

void CVazavView::AddDirty(int x, int y, int w, int h)
{
    // Empty and negative sizes are dropped here, before they reach the merged image, the tile
    // cache or the waiting list.
    if (w <= 0 || h <= 0) return;
    if (m_core && m_core->Merged()) m_core->Merged()->AddDirty(x, y, w, h);
    const NRECT r(x, y, w, h);
    m_gpu->Dirt(r, m_info->MipInfo().scale);
    if (m_pending.size() < PENDING_RECTS) {
        m_pending.push_back(r);
        return;
    }
    // With 16 rectangles waiting, the 17th collapses the list to one bound around all 17, leaving
    // room for 15 more before the next collapse. The bound may take in unmarked pixels, which
    // costs extra drawing but loses no mark.
    NRECT bound = r;
    for (const NRECT& p : m_pending) bound.Add(&p);
    m_pending.assign(1, bound);
}

void CVazavView::AddDirty(const NRECT* r)
{
    if (r) AddDirty(r->x, r->y, r->width, r->height);
}

void CVazavView::AddDirty()
{
    if (m_core && m_core->Merged()) m_core->Merged()->AddDirty();
    m_gpu->Clear();
    // The rectangles already in m_pending are left as they are; this flag alone makes the next
    // pointer-move redraw a whole one.
    m_pendingAll = true;
}

void CVazavView::AddDirtyAfterStroke(int x, int y, int w, int h)
{
    if (w > 0 && h > 0 && m_core && m_core->Merged()) m_core->Merged()->AddDirty(x, y, w, h);
}

// ---- paint queue ----

void CVazavView::PushDirty(CImageView* image, const NRECT* r)
{
    // The window reads the list under this lock from the GUI thread while brush
    // input may push from its own; taking it always costs little and never races.
    std::lock_guard<std::mutex> lock(m_dirtyLock);
    m_dirty.Push(image, r);
}

void CVazavView::DisplayView() { PushDisplay(m_display.get()); }

void CVazavView::PushDisplay(CImageView* image)
{
    if (!image) return;
    // The rectangle is in the image's own pixels, starting at its top-left corner.
    const NRECT all(0, 0, image->Width(), image->Height());
    PushDirty(image, &all);
}

bool CVazavView::ViewCacheKept() const
{
    if (m_core && m_core->System() && !m_core->System()->ViewCache()) return false;
    return m_viewCache->Width() == m_clientWidth && m_viewCache->Height() == m_clientHeight;
}

void CVazavView::UpdateViewCache()
{
    // The cache must match the client size and the display image alike, so that a copy placed at
    // (0, 0) covers it exactly. Otherwise nothing is copied and the cache keeps its earlier
    // content.
    if (ViewCacheKept() && m_viewCache->Width() == m_display->Width() &&
        m_viewCache->Height() == m_display->Height())
        m_viewCache->Blt(0, 0, m_display.get());
}

} // namespace zelk
