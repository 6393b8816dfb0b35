// The view's redraws: tiles into the staging image, turned and zoomed onto the
// canvas image, overlays, merge and queue.
#include "_vazav/view/vazav_view.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/symmetry.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mipmap.h"
#include "_vazav/layer/layer_pen.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_gpu.h"
#include "_vazav/view/view_info.h"
#include "_vazav/view/view_overlay.h"
#include "zelk/blend/blt_worker.h"
#include "zelk/blend/image_blit.h"
#include "zelk/blend/rot_zoom.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/tile_size.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr double PI = 3.141592653589793;
// Listed tiles from which they are rendered as one job.
constexpr int PARALLEL_TILES = 16;
// Tiles to render from which the job runs on the pool: fewer do not pay for waking it.
constexpr int PARALLEL_RENDERS = 4;
// Nor do fewer output pixels: a stroke's frame mostly repairs small parts of a few
// tiles, and waking idle workers for them costs more CPU than the parts.
constexpr int64_t PARALLEL_RENDER_PIXELS = 4 * VIEW_TILE_SIZE * VIEW_TILE_SIZE;
// The cell of the finer grid of a frame's brush rectangles (pixels).
constexpr int FINE_UNIT = 32;
// The pixels a pyramid pass of the finer grid must save against the tiles' bounds
// to pay for its own cost.
constexpr int64_t FINE_PASS_PIXELS = 512;
// The share of their bound (percent) from which a frame's brush parts redraw as one.
constexpr int FRAME_BOUND_PERCENT = 25;
// Client pixels from which a partial rotate-zoom blit runs on the pool.
constexpr int64_t PARALLEL_BLIT_PIXELS = 512 * 512;

// The state of UpdateView(): the only one whose picture a pointer move redraws in part.
bool PlainState(const CUpdateViewState& s)
{
    const CUpdateViewState d;
    return s.interactive == d.interactive && s.rotating == d.rotating && s.smooth == d.smooth &&
           s.snapGuides == d.snapGuides && s.penLine == d.penLine && s.penHover == d.penHover &&
           s.overlay == d.overlay && s.push == d.push;
}

int64_t Area(const std::vector<NRECT>& rects)
{
    int64_t sum = 0;
    for (const NRECT& r : rects) sum += int64_t(r.width) * r.height;
    return sum;
}

// p less o, appended as at most four rectangles: the rows above and below o, then
// the parts left and right of it in the rows between.
void Cut(const NRECT& p, const NRECT& o, std::vector<NRECT>& out)
{
    const int64_t px1 = int64_t(p.x) + p.width, py1 = int64_t(p.y) + p.height;
    const int64_t x0 = std::max(p.x, o.x), y0 = std::max(p.y, o.y);
    const int64_t x1 = std::min(px1, int64_t(o.x) + o.width), y1 = std::min(py1, int64_t(o.y) + o.height);
    if (x0 >= x1 || y0 >= y1) {
        out.push_back(p);
        return;
    }
    if (y0 > p.y) out.emplace_back(p.x, p.y, p.width, int(y0 - p.y));
    if (py1 > y1) out.emplace_back(p.x, int(y1), p.width, int(py1 - y1));
    if (x0 > p.x) out.emplace_back(p.x, int(y0), int(x0 - p.x), int(y1 - y0));
    if (px1 > x1) out.emplace_back(int(x1), int(y0), int(px1 - x1), int(y1 - y0));
}

// The pixels of rects, each in exactly one of the rectangles returned.
std::vector<NRECT> Disjoint(const std::vector<NRECT>& rects)
{
    std::vector<NRECT> out, left, next;
    for (const NRECT& r : rects) {
        if (r.width <= 0 || r.height <= 0) continue;
        left.assign(1, r);
        for (size_t i = 0; i < out.size() && !left.empty(); ++i) {
            next.clear();
            for (const NRECT& p : left) Cut(p, out[i], next);
            left.swap(next);
        }
        out.insert(out.end(), left.begin(), left.end());
    }
    return out;
}

// The display's rectangle m from the canvas image, with the overlay blended over it
// where the overlay has ink. A clear overlay pixel leaves the canvas pixel as it is.
void MergePart(CImage32& display, const CImage32& canvas, const CImage32& aux, const NRECT& auxInk,
               const CVazavViewOverlayButtonList& buttons, const NRECT& m)
{
    display.Blt(m.x, m.y, &canvas, m.x, m.y, m.width, m.height);
    const NRECT ink = NRECT::And(&m, &auxInk);
    if (!ink.IsNull()) {
        CBltInfo<TBpp32> over;
        over.type = TBltType::NormalDA;
        display.Blt(&over, ink.x, ink.y, &aux, ink.x, ink.y, ink.width, ink.height);
    }
    buttons.Draw(display, m);
}

// Rows of a piece of a frame's redraw that one pool task takes: the pieces of a
// wide brush's frame are few and large.
constexpr int PIECE_ROWS = 64;

// One piece of a frame's redraw: the staging image turned and scaled into the
// canvas image (none where staging is null: the canvas image holds the piece
// already), then the display and the view cache copied from it, the overlay blended
// over the display. Pieces never overlap, so they run side by side.
class CFramePieceThread : public CBltWorker<CFramePieceThread> {
public:
    struct Shared {
        CImage32* canvas = nullptr;
        const CImage32* staging = nullptr;
        CImage32* display = nullptr;
        CImage32* viewCache = nullptr; // null when not the client's size
        const CImage32* aux = nullptr;
        const CVazavViewOverlayButtonList* buttons = nullptr;
        NRECT auxInk, client;
        double rot = 0.0, mz = 1.0;
        bool smooth = false;
        CVector2<double> factor;
        double cx = 0.0, cy = 0.0;
    };
    struct Param {
        const Shared* shared = nullptr;
        NRECT piece;
    };
    static void Execute(const Param* p, int)
    {
        const Shared& j = *p->shared;
        const NRECT& r = p->piece;
        if (j.staging)
            BltRotZoom32(j.canvas, j.staging, j.rot, j.mz, j.smooth, &j.factor, r.x, r.y, r.width, r.height,
                         j.cx, j.cy);
        const NRECT m = NRECT::And(&r, &j.client);
        if (m.IsNull()) return;
        MergePart(*j.display, *j.canvas, *j.aux, j.auxInk, *j.buttons, m);
        if (j.viewCache) j.viewCache->Blt(m.x, m.y, j.display, m.x, m.y, m.width, m.height);
    }
};

// Rows of a band when height rows are parted one band a worker.
int BandRows(int height) { return std::max(1, (height + NMaxThread() - 1) / NMaxThread()); }

// One band of rows of an image filled with one colour.
class CFillBandThread : public CBltWorker<CFillBandThread> {
public:
    struct Param {
        CImage32* image = nullptr;
        TBpp32 colour;
        int top = 0, rows = 0;
    };
    static void Execute(const Param* p, int)
    {
        p->image->Fill(0, p->top, p->image->Width(), p->rows, p->colour);
    }
};

// The whole image of colour c: a whole window's images are more than one thread
// stores as fast as the memory takes them, so they are filled one band a worker.
void FillWhole(CImage32& image, TBpp32 c)
{
    const int h = image.Height();
    if (!NMultiThread() || int64_t(image.Width()) * h < PARALLEL_BLIT_PIXELS) {
        image.Fill(c);
        return;
    }
    const int rows = BandRows(h);
    std::vector<CFillBandThread::Param> bands;
    for (int y = 0; y < h; y += rows) bands.push_back({&image, c, y, std::min(rows, h - y)});
    NRun_Once<CFillBandThread>(bands, 0);
}

// A rendered tile's part from enlarged into a staging rectangle to, nearest pixel.
class CStretchTileThread : public CBltWorker<CStretchTileThread> {
public:
    struct Param {
        CImage32* staging = nullptr;
        const CImage32* tile = nullptr;
        NRECT to, from;
    };
    static void Execute(const Param* p, int)
    {
        CBltInfo<TBpp32> copy;
        copy.type = TBltType::Copy;
        BltImageStr(*p->staging, &copy, p->to.x, p->to.y, p->to.width, p->to.height, p->tile, p->from.x,
                    p->from.y, p->from.width, p->from.height);
    }
};

// The pieces of d, rows rows each from its top.
void AppendPieces(std::vector<CFramePieceThread::Param>& pieces, const CFramePieceThread::Shared* job,
                  const NRECT& d, int rows)
{
    for (int y = d.y; y < d.y + d.height; y += rows)
        pieces.push_back({job, NRECT(d.x, y, d.width, std::min(rows, d.y + d.height - y))});
}

} // namespace

bool CVazavView::IsAA(double mz, double rot, const CUpdateViewState& state, const CVazavSystem* system)
{
    if (system && system->AlwaysSmooth() && (state.interactive || state.rotating)) return true;
    double deg = std::fmod(rot * 180.0 / PI, 360.0);
    if (deg < 0.0) deg += 360.0;
    bool right = rot == 0.0;
    for (double a : {0.0, 90.0, 180.0, 270.0, 360.0})
        if (a > 0.0 && std::fabs(deg - a) <= 0.1) right = true;
    if (!state.smooth || state.rotating || (system && system->NeverSmooth())) return false;
    if (mz == 1.0 && right) return false;
    return !state.interactive || right;
}

// ---- the redraws ----

void CVazavView::UpdateView()
{
    CUpdateViewState state;
    UpdateView(state);
}

void CVazavView::UpdateView(CUpdateViewState& state)
{
    if (!m_core) return;
    // The last picture stays while the document is busy.
    if (m_core->Working()) {
        DisplayView();
        return;
    }
    UpdateViewPart(0, 0, 0, 0, state);
}

void CVazavView::UpdateViewPart(const NRECT* r, CUpdateViewState& state)
{
    if (r)
        UpdateViewPart(r->x, r->y, r->width, r->height, state);
    else
        UpdateViewPart(0, 0, 0, 0, state);
}

void CVazavView::UpdateViewPart(const NRECT* r)
{
    CUpdateViewState state;
    UpdateViewPart(r, state);
}

void CVazavView::UpdateViewDirty()
{
    AddDirty();
    UpdateView();
}

void CVazavView::UpdateViewFast()
{
    if (!m_core) return;
    if (m_core->Working()) {
        DisplayView();
        return;
    }
    CUpdateViewState state;
    COverlayList grid;
    if (!ShownHolds(state, grid)) {
        RedrawWindow(state);
        return;
    }
    const NRECT canvas(0, 0, CanvasWidth(), CanvasHeight());
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const NRECT r = NRECT::And(&m_pending[i], &canvas);
        if (r.IsNull()) continue;
        if (!RedrawRect(r, state, &grid)) {
            RedrawWindow(state);
            return;
        }
    }
    m_pending.clear();
}

void CVazavView::UpdateViewTransforming()
{
    if (!m_draw) {
        UpdateViewDirty();
        return;
    }
    const int filter = m_draw->TransformFilter();
    m_draw->SetTransformFilter(CVazavViewDraw::FilterNearest);
    UpdateViewDirty();
    m_draw->SetTransformFilter(filter);
}

void CVazavView::UpdateViewRoting()
{
    CUpdateViewState state;
    state.interactive = true;
    state.rotating = true;
    UpdateView(state);
}

void CVazavView::UpdateViewBeforeCurveOp()
{
    CUpdateViewState state;
    state.snapGuides = false;
    state.push = false;
    UpdateView(state);
}

bool CVazavView::NShownGeometry::Same(const NShownGeometry& o) const
{
    return zoom == o.zoom && rot == o.rot && viewX == o.viewX && viewY == o.viewY && mirrorX == o.mirrorX &&
           mirrorY == o.mirrorY && clientWidth == o.clientWidth && clientHeight == o.clientHeight &&
           canvasWidth == o.canvasWidth && canvasHeight == o.canvasHeight && desk == o.desk;
}

CVazavView::NShownGeometry CVazavView::Geometry() const
{
    NShownGeometry g;
    g.zoom = m_info->Zoom();
    g.rot = m_info->Rot();
    g.viewX = m_info->ViewX();
    g.viewY = m_info->ViewY();
    g.mirrorX = m_info->MirrorX();
    g.mirrorY = m_info->MirrorY();
    g.clientWidth = m_clientWidth;
    g.clientHeight = m_clientHeight;
    g.canvasWidth = CanvasWidth();
    g.canvasHeight = CanvasHeight();
    g.desk = DeskColor().argb;
    return g;
}

CVazavView::NStageSplit CVazavView::Split()
{
    NStageSplit split;
    const double z = m_info->Zoom();
    split.mip = CVazavViewInfo::MipInfoOf(z);
    double cz = 1.0;
    CVazavViewInfo::DisplaySplit(z, &cz, &split.mz);
    SetDisplaySplit(cz, split.mz);
    split.cp = std::max(cz, 1.0);
    return split;
}

bool CVazavView::ShownHolds(const CUpdateViewState& state, COverlayList& grid)
{
    if (!m_shownHolds || !m_auxHolds || m_pendingAll || !PlainState(state) || !Geometry().Same(m_shown))
        return false;
    // The overlays are listed again: they follow more than the geometry (settings,
    // guides, the tool), and a list that changed changed the picture elsewhere too.
    CUpdateViewState listing = state;
    COverlayList aux;
    AuxCommands(aux, NRECT(0, 0, m_clientWidth, m_clientHeight), listing);
    if (aux.HasBlit() || !aux.Same(m_auxList)) return false;
    grid.Clear();
    if (!m_shownStaged.IsNull()) StagingMarks(grid, m_shownStaged, Split());
    return grid.Same(m_shownGrid);
}

void CVazavView::UpdateViewPart(int x, int y, int w, int h, CUpdateViewState& state)
{
    if (!m_core) return;
    if (x == 0 && y == 0 && w == 0 && h == 0) {
        RedrawWindow(state);
        return;
    }
    if (w <= 0 || h <= 0) return;
    const NRECT want(x, y, w, h), canvas(0, 0, CanvasWidth(), CanvasHeight());
    const NRECT r = NRECT::And(&want, &canvas);
    if (r.IsNull()) return;
    COverlayList grid;
    if (ShownHolds(state, grid) && RedrawRect(r, state, &grid)) {
        // Marked rectangles inside it are shown now.
        m_pending.erase(
            std::remove_if(m_pending.begin(), m_pending.end(), [&r](const NRECT& p) { return r.Inside(&p); }),
            m_pending.end());
        return;
    }
    m_shownHolds = false;
    RedrawRect(r, state, nullptr);
}

void CVazavView::RedrawWindow(CUpdateViewState& state)
{
    FillWhole(m_canvas, DeskColor());
    const NRECT r(0, 0, CanvasWidth(), CanvasHeight());
    const NStageSplit split = Split();
    const NMipInfo& mip = split.mip;
    ResizeStaging(split.mz);
    // The mesh preview's quads are shared by every tile of the update.
    m_draw->PrepareTransformCache(mip.level);
    PrepareMipmapGPU(r, mip.scale, split.cp, split.mz);
    RasterMipmapGPU(mip.level, mip.scale, false);
    const NRECT staged = CopyTiles(r, mip.level, mip.scale, split.cp);
    COverlayList grid;
    if (!state.interactive && !staged.IsNull()) {
        // The grid turns and scales with the canvas, so it goes onto the staging image.
        StagingMarks(grid, staged, split);
        ExecuteStagingMarks(grid);
    }
    const double rot = m_info->Rot();
    const CVector2<double> factor(m_info->MirrorX(), m_info->MirrorY());
    const double cx = StagingCentreX(), cy = StagingCentreY();
    const bool smooth = IsAA(split.mz, rot, state, m_core ? m_core->System() : nullptr);
    if (NMultiThread())
        BltRotZoom32MT(&m_canvas, &m_staging, rot, split.mz, smooth, &factor, cx, cy);
    else
        BltRotZoom32(&m_canvas, &m_staging, rot, split.mz, smooth, &factor, cx, cy);
    const NRECT shown(0, 0, m_clientWidth, m_clientHeight);
    UpdateAux(&shown, state);
    MergeView(&shown, state);
    m_pending.clear();
    m_pendingAll = false;
    m_shownHolds = PlainState(state);
    m_shown = Geometry();
    m_shownStaged = staged;
    m_shownGrid = std::move(grid);
}

bool CVazavView::RedrawRect(const NRECT& r, CUpdateViewState& state, const COverlayList* shownGrid)
{
    const NStageSplit split = Split();
    const NMipInfo& mip = split.mip;
    const NRECT stage(0, 0, m_staging.Width(), m_staging.Height());
    PrepareMipmapGPU(r, mip.scale, split.cp, split.mz);
    if (shownGrid && !state.interactive) {
        // Decided before anything is drawn: every tile's staging rectangle holds what
        // it will write.
        NRECT reach;
        for (const NRECT& st : m_gpu->StagingList()) reach.Add(&st);
        COverlayList cut;
        if (!ClipOverlay(*shownGrid, NRECT::And(&reach, &stage), &cut)) return false;
    }
    RasterMipmapGPU(mip.level, mip.scale, true);
    std::vector<NRECT> written;
    const NRECT copied = CopyTiles(r, mip.level, mip.scale, split.cp, &written);
    const NRECT staged = NRECT::And(&stage, &copied);
    if (staged.IsNull()) return true;
    if (!state.interactive) {
        if (shownGrid) {
            // Tiles are disjoint, so each staged pixel gets its marks once.
            COverlayList cut;
            for (const NRECT& w : written) {
                if (ClipOverlay(*shownGrid, NRECT::And(&w, &stage), &cut)) ExecuteStagingMarks(cut);
            }
        } else {
            COverlayList grid;
            StagingMarks(grid, staged, split);
            ExecuteStagingMarks(grid);
        }
    }
    const double rot = m_info->Rot();
    const CVector2<double> factor(m_info->MirrorX(), m_info->MirrorY());
    const double cx = StagingCentreX(), cy = StagingCentreY();
    // Only the staging pixels under r changed; the rest of the copied tiles shows what
    // the window already has, so the blit and the merge stop at r's reach.
    const NRECT part = StagedPart(r, split, staged);
    if (part.IsNull()) return true;
    const NRECT shown = BltRotZoom32Reach(&m_canvas, rot, split.mz, &factor, cx, cy, part);
    if (shown.IsNull()) return true;
    const bool smooth = IsAA(split.mz, rot, state, m_core ? m_core->System() : nullptr);
    if (NMultiThread() && int64_t(shown.width) * shown.height >= PARALLEL_BLIT_PIXELS)
        BltRotZoom32MT(&m_canvas, &m_staging, rot, split.mz, smooth, &factor, shown.x, shown.y, shown.width,
                       shown.height, cx, cy);
    else
        BltRotZoom32(&m_canvas, &m_staging, rot, split.mz, smooth, &factor, shown.x, shown.y, shown.width,
                     shown.height, cx, cy);
    // The overlay of a picture that holds is the one listed again, already in place.
    if (!shownGrid) UpdateAux(&shown, state);
    MergeView(&shown, state);
    return true;
}

NRECT CVazavView::StagedPart(const NRECT& r, const NStageSplit& split, const NRECT& staged) const
{
    // A level pixel averages the canvas pixels under it, so r covers the staging
    // pixels from its first to past its last scaled edge; one pixel more each way.
    const double k = split.mip.scale * split.cp;
    const int64_t x0 = m_stageX + int64_t(std::floor(r.x * k)) - 1;
    const int64_t y0 = m_stageY + int64_t(std::floor(r.y * k)) - 1;
    const int64_t x1 = m_stageX + int64_t(std::ceil((int64_t(r.x) + r.width) * k)) + 1;
    const int64_t y1 = m_stageY + int64_t(std::ceil((int64_t(r.y) + r.height) * k)) + 1;
    const int64_t lx = std::max<int64_t>(x0, staged.x), ly = std::max<int64_t>(y0, staged.y);
    const int64_t hx = std::min<int64_t>(x1, int64_t(staged.x) + staged.width);
    const int64_t hy = std::min<int64_t>(y1, int64_t(staged.y) + staged.height);
    if (lx >= hx || ly >= hy) return NRECT();
    return NRECT(int(lx), int(ly), int(hx - lx), int(hy - ly));
}

void CVazavView::StagingMarks(COverlayList& out, const NRECT& staged, const NStageSplit& split)
{
    NOverlayStage st;
    st.scale = split.mip.scale * split.cp;
    st.ox = m_stageX;
    st.oy = m_stageY;
    st.width = m_staging.Width();
    st.height = m_staging.Height();
    CVazavAlign* align = m_core->Align();
    const CVazavTool* tool = m_core->Tool();
    // The brush's grid guide replaces the snap grid while a brush is in hand.
    m_auxDraw->DrawShapeGridGPU(out, st, staged, align && tool && tool->IsBrush() && align->BrushGrid());
    if (align && tool && tool->BrushSnappable())
        m_auxDraw->DrawBrushSnapGPU(out, st, staged, *align, m_auxDraw->GuideEdit());
}

void CVazavView::ExecuteStagingMarks(const COverlayList& marks)
{
    if (marks.Empty()) return;
    ExecuteOverlay(marks, &m_staging);
    // The marked pixels no longer equal their tiles'.
    m_gpu->Unstage();
}

void CVazavView::ResizeStaging(double mz)
{
    int sw = m_clientWidth, sh = m_clientHeight;
    const double rot = m_info->Rot();
    if (mz != 1.0 || rot != 0.0) {
        NRECT c(0, 0, m_clientWidth + 2, m_clientHeight + 2);
        double bw = 0.0, bh = 0.0;
        MinRotRect(&c, rot, &bw, &bh);
        // The staging side is bounded like any image the view holds.
        const double lim = 32766.0;
        sw = int(std::min(bw / mz + 1.0, lim));
        sh = int(std::min(bh / mz + 1.0, lim));
        sw += sw & 1;
        sh += sh & 1;
    }
    if (m_staging.Width() != sw || m_staging.Height() != sh) m_staging.Resize(sw, sh);
    FillWhole(m_staging, DeskColor());
    m_gpu->Unstage();
}

void CVazavView::PrepareMipmapGPU(const NRECT& r, double s, double cp, double mz)
{
    std::vector<NRECT>& tiles = m_gpu->TileList();
    std::vector<NRECT>& stage = m_gpu->StagingList();
    tiles.clear();
    stage.clear();
    const int t = CVazavViewGPU::TileExtent(s);
    if (t <= 0 || r.width <= 0 || r.height <= 0) return;
    const int sw = m_staging.Width(), sh = m_staging.Height();
    const double k = s * cp;
    // The canvas starts on a whole staging pixel, rounded down on either side of the
    // staging's corner; the blit's centre moves back by what the rounding dropped, so
    // the window still shows each canvas point where the pointer's mapping puts it.
    const double ox = sw / 2 - CanvasCentreX() * k + m_info->ViewX() / mz;
    const double oy = sh / 2 - CanvasCentreY() * k + m_info->ViewY() / mz;
    m_stageX = int(std::floor(ox));
    m_stageY = int(std::floor(oy));
    m_stageRestX = ox - m_stageX;
    m_stageRestY = oy - m_stageY;
    const int c0 = r.x / t, c1 = (r.x + r.width - 1) / t;
    const int r0 = r.y / t, r1 = (r.y + r.height - 1) / t;
    const int d = int(std::ceil(VIEW_TILE_SIZE * cp));
    for (int j = r0; j <= r1; ++j) {
        for (int i = c0; i <= c1; ++i) {
            const int64_t sx = m_stageX + int64_t(VIEW_TILE_SIZE * i * cp);
            const int64_t sy = m_stageY + int64_t(VIEW_TILE_SIZE * j * cp);
            if (sy >= sh || sx >= sw || sx + d < 0 || sy + d < 0) continue;
            stage.emplace_back(int(sx), int(sy), d, d);
            tiles.emplace_back(i * t, j * t, t, t);
        }
    }
}

void CVazavView::RasterMipmapGPU(int level, double s, bool job, bool stage)
{
    const std::vector<NRECT>& tiles = m_gpu->TileList();
    const std::vector<NRECT>& stages = m_gpu->StagingList();
    if (tiles.empty()) return;
    if (job || (int(tiles.size()) >= PARALLEL_TILES && NMultiThread())) {
        std::vector<CGPUCacheTread::Param> params;
        int64_t pixels = 0;
        for (size_t i = 0; i < tiles.size(); ++i) {
            const NRECT& t = tiles[i];
            const int slot = m_gpu->Allocate(t.x, t.y, s);
            if (slot < 0) continue;
            pixels += m_gpu->RenderPixels(slot, s);
            CGPUCacheTread::Param p;
            if (stage && i < stages.size()) {
                p.staging = &m_staging;
                p.stage = stages[i];
            }
            p.x = t.x;
            p.y = t.y;
            p.level = level;
            p.scale = s;
            p.slot = slot;
            p.cache = m_gpu.get();
            p.draw = m_draw.get();
            params.push_back(p);
        }
        // The cache's prepare brings the shared state up to date once, first.
        m_gpu->RasterizeParallel(m_draw.get(), params,
                                 int(params.size()) >= PARALLEL_RENDERS && pixels >= PARALLEL_RENDER_PIXELS &&
                                     NMultiThread());
        return;
    }
    for (const NRECT& t : tiles) {
        bool clean = false;
        m_gpu->Get(m_draw.get(), t.x, t.y, level, s, clean);
    }
}

void CVazavView::CheckStageKey(double s, double cp)
{
    // A tile's staging rectangle follows from its place while these stay.
    const NStageKey key{m_stageX, m_stageY, m_staging.Width(), m_staging.Height(), s, cp};
    if (key.Same(m_stageKey)) return;
    m_gpu->Unstage();
    m_stageKey = key;
}

NRECT CVazavView::CopyTiles(const NRECT& r, int level, double s, double cp, std::vector<NRECT>* written)
{
    const std::vector<NRECT>& tiles = m_gpu->TileList();
    const std::vector<NRECT>& stage = m_gpu->StagingList();
    NRECT changed;
    const int one = int(cp);
    CheckStageKey(s, cp);
    // The enlarged copies write disjoint staging rectangles from tiles no longer
    // rendered: listed here, made at the end, on the pool when they are many.
    std::vector<CStretchTileThread::Param> enlarged;
    for (size_t i = 0; i < tiles.size() && i < stage.size(); ++i) {
        bool clean = false;
        int slot = -1;
        CImage32* tile = m_gpu->Get(m_draw.get(), tiles[i].x, tiles[i].y, level, s, clean, &slot);
        // A tile the cache could not provide leaves the staging pixels as they were.
        if (!tile) continue;
        const NRECT& st = stage[i];
        const NRECT inter = NRECT::And(&tiles[i], &r);
        NRECT out;
        if (level == 0 && !(inter.width == VIEW_TILE_SIZE && inter.height == VIEW_TILE_SIZE) &&
            !inter.IsNull()) {
            const int px = inter.x % VIEW_TILE_SIZE, py = inter.y % VIEW_TILE_SIZE;
            if (cp == 1.0) {
                m_staging.Blt(st.x + px, st.y + py, tile, px, py, inter.width, inter.height);
                out.Set(st.x + px, st.y + py, inter.width, inter.height);
            } else {
                out.Set(st.x + px * one, st.y + py * one, inter.width * one, inter.height * one);
                enlarged.push_back({&m_staging, tile, out, NRECT(px, py, inter.width, inter.height)});
            }
        } else {
            if (cp == 1.0) {
                // Staging pixels that already equal the tile's are left as they are.
                m_gpu->StageTile(m_staging, slot, st);
            } else {
                enlarged.push_back({&m_staging, tile, st, NRECT(0, 0, tile->Width(), tile->Height())});
            }
            out = st;
        }
        changed.Add(&out);
        if (written) written->push_back(out);
    }
    int64_t pixels = 0;
    for (const CStretchTileThread::Param& e : enlarged) pixels += int64_t(e.to.width) * e.to.height;
    if (NMultiThread() && pixels >= PARALLEL_BLIT_PIXELS)
        NRun_Once<CStretchTileThread>(enlarged, 0);
    else
        for (const CStretchTileThread::Param& e : enlarged) CStretchTileThread::Execute(&e, 0);
    return changed;
}

// ---- frame pacing ----

void CVazavView::SetFramePaced(bool on)
{
    if (!on) FlushBrushDrawn();
    m_framePaced = on;
}

void CVazavView::RefreshBrushDrawn(CVazavLayer* layer, const NRECT& r, bool engineWide, bool halftone,
                                   bool redraw, bool pyramid)
{
    const NRECT onCanvas(&r, layer->OfsX(), layer->OfsY());
    if (pyramid) {
        if (engineWide && m_core)
            m_core->OnUpdateBrush(&onCanvas);
        else
            layer->OnUpdateBrush(&r);
    }
    if (halftone) layer->UpdateHalftone(r);
    AddDirty(&onCanvas);
    if (redraw) RedrawBrushDrawn(onCanvas);
}

void CVazavView::UpdateBrushLevels(CVazavLayer* layer, const std::vector<NRECT>& rects, int levels)
{
    NBrushDrawn& w = m_brushDrawn;
    if (w.upperLayer && (w.upperLayer != layer || w.upperLevel != levels)) CompleteBrushLevels();
    layer->OnUpdateBrushLevels(rects, 1, levels);
    w.upperLayer = layer;
    w.upperLevel = levels;
    for (const NRECT& r : rects) w.upper.Add(&r);
}

void CVazavView::RedrawBrushDrawn(const NRECT& onCanvas)
{
    // The brush's own overlay is drawn by the window, over the picture.
    CUpdateViewState state;
    state.overlay = false;
    UpdateViewPart(&onCanvas, state);
}

bool CVazavView::RedrawBrushParts(const std::vector<NRECT>& parts)
{
    // As each part's own redraw would draw it, with every part's tiles rendered in
    // one batch and the pixels of all parts turned and merged in one more.
    if (!m_core || parts.size() < 2 || m_core->Working()) return false;
    if (m_display->Width() != m_clientWidth || m_display->Height() != m_clientHeight) return false;
    const NRECT canvas(0, 0, CanvasWidth(), CanvasHeight());
    std::vector<NRECT> rects;
    for (const NRECT& p : parts) {
        const NRECT r = NRECT::And(&p, &canvas);
        if (!r.IsNull()) rects.push_back(r);
    }
    if (rects.empty()) return true;
    const NStageSplit split = Split();
    const NMipInfo& mip = split.mip;
    const NRECT stage(0, 0, m_staging.Width(), m_staging.Height());
    std::vector<std::vector<NRECT>> tiles(rects.size()), stages(rects.size());
    std::vector<NRECT> allTiles, allStages;
    for (size_t i = 0; i < rects.size(); ++i) {
        PrepareMipmapGPU(rects[i], mip.scale, split.cp, split.mz);
        tiles[i] = m_gpu->TileList();
        stages[i] = m_gpu->StagingList();
        for (size_t k = 0; k < tiles[i].size() && k < stages[i].size(); ++k) {
            const NRECT& t = tiles[i][k];
            const bool listed = std::any_of(allTiles.begin(), allTiles.end(),
                                            [&t](const NRECT& a) { return a.x == t.x && a.y == t.y; });
            if (listed) continue;
            allTiles.push_back(t);
            allStages.push_back(stages[i][k]);
        }
    }
    // Marks on the staging image are drawn part by part, between a part's copy and
    // its blit: those frames take the parts one at a time.
    {
        NRECT reach;
        for (const NRECT& st : allStages) reach.Add(&st);
        COverlayList marks;
        const NRECT staged = NRECT::And(&reach, &stage);
        if (!staged.IsNull()) StagingMarks(marks, staged, split);
        if (!marks.Empty()) return false;
    }
    m_gpu->TileList() = allTiles;
    m_gpu->StagingList() = allStages;
    // At scale 1 above the canvas's own pixels each rendered tile goes into the
    // staging image on the thread that rendered it; the copies below then find it
    // there already.
    const bool copyInJob = mip.level > 0 && split.cp == 1.0;
    if (copyInJob) CheckStageKey(mip.scale, split.cp);
    RasterMipmapGPU(mip.level, mip.scale, true, copyInJob);
    const double rot = m_info->Rot();
    const CVector2<double> factor(m_info->MirrorX(), m_info->MirrorY());
    const double cx = StagingCentreX(), cy = StagingCentreY();
    std::vector<NRECT> shown;
    for (size_t i = 0; i < rects.size(); ++i) {
        m_gpu->TileList() = tiles[i];
        m_gpu->StagingList() = stages[i];
        const NRECT copied = CopyTiles(rects[i], mip.level, mip.scale, split.cp);
        const NRECT staged = NRECT::And(&stage, &copied);
        if (staged.IsNull()) continue;
        const NRECT part = StagedPart(rects[i], split, staged);
        if (part.IsNull()) continue;
        const NRECT s = BltRotZoom32Reach(&m_canvas, rot, split.mz, &factor, cx, cy, part);
        if (!s.IsNull()) shown.push_back(s);
    }
    m_shownHolds = false;
    CFramePieceThread::Shared job;
    job.canvas = &m_canvas;
    job.staging = &m_staging;
    job.display = m_display.get();
    if (ViewCacheKept()) job.viewCache = m_viewCache.get();
    job.aux = &m_aux;
    job.buttons = &m_overlayButtons;
    job.auxInk = m_auxInk;
    job.client = NRECT(0, 0, m_clientWidth, m_clientHeight);
    job.rot = rot;
    job.mz = split.mz;
    CUpdateViewState state;
    state.overlay = false;
    job.smooth = IsAA(split.mz, rot, state, m_core ? m_core->System() : nullptr);
    job.factor = factor;
    job.cx = cx;
    job.cy = cy;
    std::vector<CFramePieceThread::Param> pieces;
    for (const NRECT& d : Disjoint(shown)) AppendPieces(pieces, &job, d, PIECE_ROWS);
    {
        std::lock_guard<std::mutex> lock(m_displayLock);
        NRun_Once<CFramePieceThread>(pieces, 0);
    }
    for (const NRECT& s : shown) {
        ++m_merges;
        const NRECT m = NRECT::And(&s, &job.client);
        if (!m.IsNull() && state.push) PushDirty(m_display.get(), &m);
    }
    return true;
}

void CVazavView::CompleteBrushLevels()
{
    NBrushDrawn& w = m_brushDrawn;
    if (!w.upperLayer) return;
    CVazavLayer* layer = w.upperLayer;
    const NRECT upper = w.upper;
    const int from = w.upperLevel + 1;
    w.upperLayer = nullptr;
    w.upper.SetNull();
    if (from <= CLayerMipmap32::LEVELS) layer->OnUpdateBrushLevels(upper, from, CLayerMipmap32::LEVELS);
}

void CVazavView::ShowBrushDrawn(CVazavLayer* layer, const NRECT& r, bool engineWide, bool halftone)
{
    if (!layer || r.IsNull()) return;
    if (!m_framePaced) {
        RefreshBrushDrawn(layer, r, engineWide, halftone, true);
        return;
    }
    NBrushDrawn& w = m_brushDrawn;
    if (w.layer && (w.layer != layer || w.engineWide != engineWide || w.halftone != halftone))
        FlushBrushDrawn();
    if (!w.layer || w.area.Width() != layer->Width() || w.area.Height() != layer->Height()) {
        w.area.Resize(layer->Width(), layer->Height(), IMAGE_TILE_SIZE, true);
        w.fine.Resize(layer->Width(), layer->Height(), FINE_UNIT, true);
    }
    w.layer = layer;
    w.engineWide = engineWide;
    w.halftone = halftone;
    w.area.Add(&r);
    w.fine.Add(&r);
}

bool CVazavView::ShowBrushFrame() { return ShowBrushFrame(false); }

bool CVazavView::ShowBrushFrame(bool allLevels)
{
    NBrushDrawn& w = m_brushDrawn;
    // Only the levels down to the one shown; the rest wait for the stroke's end.
    const int levels = m_info->MipInfo().level;
    // At the stroke's end the levels above are reduced in the same pass, not in one
    // more after the redraw.
    const int reduce = allLevels && levels >= 0 ? CLayerMipmap32::LEVELS : levels;
    if (w.upperLayer && w.upperLevel != levels) {
        // The view turned to another level since: what it drew from stale levels is
        // drawn again once they are current.
        NRECT upper(&w.upper, w.upperLayer->OfsX(), w.upperLayer->OfsY());
        CompleteBrushLevels();
        AddDirty(&upper);
        RedrawBrushDrawn(upper);
    }
    if (!w.layer) return false;
    CVazavLayer* layer = w.layer;
    const std::vector<NRECT> parts = w.area.GetRectsMinChunk();
    const bool engineWide = w.engineWide, halftone = w.halftone;
    // Parts that fill enough of their bound are redrawn as one: the tiles cached clean
    // between them are copied, not rendered, and the pool is woken once.
    const bool together = w.area.RectsSumPercent() >= FRAME_BOUND_PERCENT;
    NRECT bound = w.area.GetRectMin();
    // A 32-bit pyramid reduces only the pixels under the rectangles it is given: the
    // finer grid's hug a thin or slanted stroke closer than the tiles' bounds. They
    // are taken when they leave out enough to pay for the passes they add.
    bool fine = !engineWide && levels >= 0 && layer->Is32Bpp() && !layer->UseEffect();
    // The levels under every part in one pass each, before any part is redrawn: the
    // pool shares a frame's reductions, which part by part are each too small for it.
    const bool batched = !(engineWide && m_core) && levels >= 0;
    if (fine) {
        const std::vector<NRECT> cells = w.fine.GetRectsMin();
        const int64_t extra = int64_t(cells.size()) - int64_t(parts.size());
        fine = Area(parts) - Area(cells) > FINE_PASS_PIXELS * std::max<int64_t>(extra, 0);
        if (fine) UpdateBrushLevels(layer, cells, reduce);
    }
    if (batched && !fine && !parts.empty()) UpdateBrushLevels(layer, parts, reduce);
    w.layer = nullptr;
    w.area.Clear();
    w.fine.Clear();
    for (const NRECT& r : parts) RefreshBrushDrawn(layer, r, engineWide, halftone, false, !batched);
    if (together) {
        bound.Move(layer->OfsX(), layer->OfsY());
        RedrawBrushDrawn(bound);
        return true;
    }
    std::vector<NRECT> onCanvas;
    onCanvas.reserve(parts.size());
    for (const NRECT& r : parts) onCanvas.emplace_back(&r, layer->OfsX(), layer->OfsY());
    if (!RedrawBrushParts(onCanvas))
        for (const NRECT& r : onCanvas) RedrawBrushDrawn(r);
    return true;
}

bool CVazavView::FlushBrushDrawn()
{
    const bool shown = ShowBrushFrame(true);
    CompleteBrushLevels();
    return shown;
}

// ---- overlay and merge ----

void CVazavView::UpdateAux()
{
    CUpdateViewState state;
    UpdateAux(state);
}

void CVazavView::UpdateAux(CUpdateViewState& state) { UpdateAux(nullptr, state); }

void CVazavView::UpdateAux(const NRECT* r, CUpdateViewState& state)
{
    if (!state.overlay || (m_core && m_core->System() && m_core->System()->OverlayFreeze())) return;
    const NRECT whole(0, 0, m_aux.Width(), m_aux.Height());
    if (!r || r->Inside(&whole)) {
        FillWhole(m_aux, MakeBpp32(0));
        m_auxInk.SetNull();
    } else {
        m_aux.Fill(r, MakeBpp32(0));
        if (r->Inside(&m_auxInk)) m_auxInk.SetNull();
    }
    const NRECT client(0, 0, m_clientWidth, m_clientHeight);
    if (!m_core) {
        m_auxHolds = false;
        return;
    }
    const NRECT area = r ? *r : client;
    COverlayList list;
    AuxCommands(list, area, state);
    if (!r && !state.interactive && m_core->System() && m_core->System()->Ruler()) m_auxDraw->UpdateRuler();
    // What a whole-window redraw draws is kept, so that a pointer move can tell
    // whether the overlay changed; a part drawn of another list leaves it unknown.
    if (r && r->Same(&client)) {
        m_auxList = list;
        m_auxHolds = true;
    } else if (!r || !list.Empty() || !m_auxList.Empty()) {
        // Lines cut at a part's edges need not fall on the pixels the whole put.
        m_auxHolds = false;
    }
    // The overlay of a partial redraw changes only inside its rectangle.
    if (!r) {
        if (!list.Empty()) m_auxInk.Set(0, 0, m_aux.Width(), m_aux.Height());
        ExecuteOverlay(list, &m_aux);
        return;
    }
    CImage32 part;
    if (list.Empty() || !part.Resize(r->width, r->height)) return;
    m_auxInk.Add(r);
    part.Fill(MakeBpp32(0));
    ExecuteOverlay(list, &part, -r->x, -r->y);
    CBltInfo<TBpp32> over;
    over.type = TBltType::NormalDA;
    m_aux.Blt(&over, r->x, r->y, &part, 0, 0, r->width, r->height);
}

void CVazavView::AuxCommands(COverlayList& list, const NRECT& area, CUpdateViewState& state)
{
    CVazavViewAux& aux = *m_auxDraw;
    const CVazavLayer* current = m_core->ActiveLayer();
    const CVazavTool* tool = m_core->Tool();
    if (aux.Settings().showAnchors && current && current->IsVector()) aux.DrawAnchor(list, current);
    if (!state.interactive && m_floating->TransformMode() && m_core->System() &&
        m_core->System()->TransformHandle())
        aux.DrawTransformFrame(list, *m_floating);
    aux.DrawAnchorMaterial(list, current);
    if (m_core->ComicGuide().m_visible && !state.interactive) {
        aux.SetComicTemplateRect(area);
        aux.DrawComicTemplate(list);
    }
    const CVazavBrush* brush = aux.Brush();
    const CVazavBrushSymmetry symm = DisplaySymmetry();
    if (!state.interactive && current && current->IsPen() && tool && tool->IsPath()) {
        const CVazavLayerPen& pen = current->Pen();
        if (!m_floating->TransformMode()) {
            if (state.penLine) aux.DrawPenLine(list, symm, pen);
            aux.DrawPenRegion(list, pen);
            if (pen.SelectedNum() == 1) aux.DrawPenAnchor(list, symm, pen);
            if (state.penHover != -1) {
                aux.DrawPenLineHover(list, symm, pen, state.penHover);
                aux.DrawPenAnchor(list, symm, pen, state.penHover);
            }
        }
        aux.DrawPenTileRemain(list, pen);
    }
    if (brush && aux.Record().ShowLastFragment()) aux.DrawFragment(list, *brush);
    if (aux.Stroke() && aux.Record().ShowLastStroke()) aux.DrawStroke(list, *aux.Stroke());
    if (current && tool && !symm.TypeNone() &&
        (tool->TypeBrushSymmetry(current->IsPen()) || tool->TypeShapeSymmetry()))
        aux.DrawSymmetry(list, symm);
    if (state.snapGuides && m_core->Align()) {
        const bool ctrl = m_core->CtrlKeyDown();
        aux.DrawBrushSnapCurve(list, area, *m_core->Align(), aux.GuideEdit(), state.interactive, ctrl);
    }
    aux.DrawGuide(list, state.interactive);
}

void CVazavView::MergeView()
{
    CUpdateViewState state;
    MergeView(nullptr, state);
}

void CVazavView::MergeView(const NRECT* r, CUpdateViewState& state)
{
    ++m_merges;
    const NRECT client(0, 0, m_clientWidth, m_clientHeight);
    const NRECT m = r ? NRECT::And(r, &client) : client;
    if (m.IsNull()) return;
    if (m_display->Width() != m_clientWidth || m_display->Height() != m_clientHeight) return;
    const bool cached = ViewCacheKept();
    if (NMultiThread() && int64_t(m.width) * m.height >= PARALLEL_BLIT_PIXELS) {
        // A large merge is two copies of every pixel, which one thread cannot move as
        // fast as the memory can: one band a worker.
        CFramePieceThread::Shared job;
        job.canvas = &m_canvas;
        job.display = m_display.get();
        job.viewCache = cached ? m_viewCache.get() : nullptr;
        job.aux = &m_aux;
        job.buttons = &m_overlayButtons;
        job.auxInk = m_auxInk;
        job.client = client;
        std::vector<CFramePieceThread::Param> pieces;
        AppendPieces(pieces, &job, m, BandRows(m.height));
        {
            std::lock_guard<std::mutex> lock(m_displayLock);
            NRun_Once<CFramePieceThread>(pieces, 0);
        }
        if (state.push) PushDirty(m_display.get(), &m);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_displayLock);
        MergePart(*m_display, m_canvas, m_aux, m_auxInk, m_overlayButtons, m);
    }
    if (state.push) PushDirty(m_display.get(), &m);
    if (cached) m_viewCache->Blt(m.x, m.y, m_display.get(), m.x, m.y, m.width, m.height);
}

} // namespace zelk
