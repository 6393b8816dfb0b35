// The view's sizes, coordinate mappings and scroll-bar mapping.
#include "_vazav/view/vazav_view.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/view/view_gpu.h"
#include "_vazav/view/view_info.h"
#include "_vazav/view/view_overlay.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// A window side is at least 1 and no larger than any image the view could hold.
constexpr int CLIENT_SIDE_MAX = 32767;

} // namespace

CVazavView::CVazavView(CVazavEngine* core)
    : m_core(core), m_info(std::make_unique<CVazavViewInfo>(this)),
      m_event(std::make_unique<CVazavViewEvent>(this))
{
    // Overlay pixels start at zero because the merge leaves the canvas pixel as it is wherever the
    // overlay is clear.
    m_aux.Fill(MakeBpp32(0));
    InitPipeline();
}

// Defaulted here because unique_ptr members need complete types when they are destroyed.
CVazavView::~CVazavView() = default;

// At least 1 even without an engine, so centres and rectangles built from it never describe an
// empty canvas.
int CVazavView::CanvasWidth() const { return m_core ? std::max(m_core->Width(), 1) : 1; }
int CVazavView::CanvasHeight() const { return m_core ? std::max(m_core->Height(), 1) : 1; }

void CVazavView::ResizeView(int w, int h)
{
    // A window reported as 0 wide or high still gets one pixel, so no image is sized to zero.
    m_clientWidth = std::clamp(w, 1, CLIENT_SIDE_MAX);
    m_clientHeight = std::clamp(h, 1, CLIENT_SIDE_MAX);
    if (m_aux.Width() != m_clientWidth || m_aux.Height() != m_clientHeight) {
        if (m_aux.Resize(m_clientWidth, m_clientHeight))
            m_aux.Fill(MakeBpp32(0));
    }
    ResizePipeline();
}

// Scales about the canvas centre, adds the view offset, turns, then mirrors about the client
// centre. The offset is in zoomed pixels before the turn: at zoom 2, no rotation and ViewX 10, a
// point 5 right of the canvas centre lands 5 * 2 + 10 = 20 right of the client centre.
void CVazavView::ImageToClient(double ix, double iy, double& x, double& y) const
{
    const CVazavViewInfo& g = *m_info;
    if (!g.UseRM()) {
        g.ImageToClientOld(ix, iy, &x, &y);
        return;
    }
    const double z = g.Zoom(), c = std::cos(g.Rot()), s = std::sin(g.Rot());
    const double u = (ix - CanvasCentreX()) * z + g.ViewX();
    const double v = (iy - CanvasCentreY()) * z + g.ViewY();
    x = ClientCentreX() + (u * c + v * s) * g.MirrorX();
    y = ClientCentreY() + (-u * s + v * c) * g.MirrorY();
}

// Undoes ImageToClient in reverse order, so a change to one must be made in both. A mirror factor
// of 1 or -1 is its own inverse, and the zoom must not be zero.
void CVazavView::ClientToImage(double x, double y, double& ix, double& iy) const
{
    const CVazavViewInfo& g = *m_info;
    if (!g.UseRM()) {
        g.ClientToImageOld(x, y, &ix, &iy);
        return;
    }
    const double z = g.Zoom(), c = std::cos(g.Rot()), s = std::sin(g.Rot());
    const double a = (x - ClientCentreX()) * g.MirrorX();
    const double b = (y - ClientCentreY()) * g.MirrorY();
    ix = (a * c - b * s - g.ViewX()) / z + CanvasCentreX();
    iy = (a * s + b * c - g.ViewY()) / z + CanvasCentreY();
}

void CVazavView::GetViewCenter(double* ix, double* iy) const
{
    ClientToImage(ClientCentreX(), ClientCentreY(), *ix, *iy);
}

// Picks the offset that cancels the point's scaled distance from the canvas centre, so neither
// rotation nor mirroring can move it. With the centre at 500, ix 600 and zoom 2, the offset is
// -200.
void CVazavView::SetViewCenter(double ix, double iy)
{
    const double z = m_info->Zoom();
    m_info->SetView((CanvasCentreX() - ix) * z, (CanvasCentreY() - iy) * z);
}

void CVazavView::SetViewCenter() { m_info->SetView(0.0, 0.0); }

void CVazavView::SetViewAt(double ix, double iy, int x, int y)
{
    // Must come first: it replaces the offset, and the distance from the client centre to x, y,
    // turned back to before the rotation, is then added to it.
    SetViewCenter(ix, iy);
    const double o = m_info->UseMirror() ? ClientCentreX() - x : x - ClientCentreX();
    const double r = y - ClientCentreY();
    const double c = std::cos(m_info->Rot()), s = std::sin(m_info->Rot());
    m_info->AddView(o * c - r * s, o * s + r * c);
}

NRECT CVazavView::ShownCanvasRect() const
{
    // The bound of the window's four corners on the canvas, rounded outward: a
    // truncated start and size would leave up to a few shown pixels out on the
    // right and bottom, and those would miss the work the rectangle limits.
    double lx = 0.0, ly = 0.0, hx = 0.0, hy = 0.0;
    for (int corner = 0; corner < 4; ++corner) {
        double ix = 0.0, iy = 0.0;
        // Bit 0 of corner picks the right edge and bit 1 the bottom. Under rotation or mirroring
        // any corner can be the extreme one, so all four are mapped.
        ClientToImage(corner & 1 ? m_clientWidth : 0, corner & 2 ? m_clientHeight : 0, ix, iy);
        lx = corner ? std::min(lx, ix) : ix;
        hx = corner ? std::max(hx, ix) : ix;
        ly = corner ? std::min(ly, iy) : iy;
        hy = corner ? std::max(hy, iy) : iy;
    }
    const double cw = CanvasWidth(), ch = CanvasHeight();
    lx = std::clamp(std::floor(lx), 0.0, cw);
    ly = std::clamp(std::floor(ly), 0.0, ch);
    // The lower limit lx keeps the size from going negative: a window wholly beside the canvas
    // gives width 0.
    hx = std::clamp(std::ceil(hx), lx, cw);
    hy = std::clamp(std::ceil(hy), ly, ch);
    return NRECT(int(lx), int(ly), int(hx - lx), int(hy - ly));
}

void CVazavView::ImageToCanvasMipmap(double ix, double iy, double s, const NRECT& r, double& px,
                                     double& py) const
{
    // The result is relative to r's scaled origin: ix 300, r.x 256 and s 0.5 give 150 - 128 = 22.
    px = ix * s - r.x * s;
    py = iy * s - r.y * s;
}

void CVazavView::ImageToViewRect(int x, int y, int w, int h, NRECT& out) const
{
    double cx = 0.0, cy = 0.0;
    ImageToClient(x + w / 2.0, y + h / 2.0, cx, cy);
    if (m_info->UseRM()) {
        // A square on the longer side's diagonal holds the rectangle at any angle: 100 by 50 with
        // m_cz 1 gives int(141.4 + 2) = 143.
        const int side = int(std::max(w, h) * m_cz * 1.4142135623730951 + 2);
        out.Set(int(cx - side / 2), int(cy - side / 2), side, side);
        return;
    }
    out.Set(int(cx - int(w * m_cz * 0.5) - 1), int(cy - int(h * m_cz * 0.5) - 1), int(w * m_cz) + 2,
            int(h * m_cz) + 2);
}

// ---- scroll bars ----

void CVazavView::SetScrollBar(QScrollBar* horizontal, QScrollBar* vertical)
{
    // Either may be null; the scroll-bar methods below do nothing until both are set.
    m_scrollH = horizontal;
    m_scrollV = vertical;
}

void CVazavView::InitScrollBar()
{
    if (!m_scrollH || !m_scrollV)
        return;
    NRECT canvas(CanvasWidth(), CanvasHeight());
    double bw = canvas.width, bh = canvas.height;
    MinRotRect(&canvas, m_info->Rot(), &bw, &bh);
    const double z = m_info->Zoom();
    {
        // Programmatic changes must not come back as user moves through the signals.
        const QSignalBlocker blockH(m_scrollH), blockV(m_scrollV);
        // One client width of room on each side of the turned canvas: 1000 pixels at zoom 2,
        // unrotated, in an 800 pixel client give 3600.
        m_scrollH->setRange(0, int(bw * z + 2.0 * m_clientWidth));
        m_scrollV->setRange(0, int(bh * z + 2.0 * m_clientHeight));
        m_scrollH->setPageStep(m_clientWidth);
        m_scrollV->setPageStep(m_clientHeight);
    }
    // A new range moves the midpoint that stands for a zero offset, so the positions are set
    // again.
    CorrectScrollBar();
}

void CVazavView::CorrectScrollBar()
{
    if (!m_scrollH || !m_scrollV)
        return;
    const double c = std::cos(m_info->Rot()), s = std::sin(m_info->Rot());
    const double vx = m_info->ViewX(), vy = m_info->ViewY();
    // The offset is stored before rotation while the bars run along the window's axes, so it is
    // turned as in ImageToClient.
    const double sx = vx * c + vy * s;
    const double sy = vy * c - vx * s;
    const int maxH = m_scrollH->maximum(), maxV = m_scrollV->maximum();
    // With a maximum of 3600 and sx 200 the bar stands at 1800 - 200 = 1600, or at 2000 when
    // mirrored.
    int h = int(maxH / 2 - sx);
    if (m_info->UseMirror())
        h = maxH - h;
    const int v = int(maxV / 2 - sy);
    const QSignalBlocker blockH(m_scrollH), blockV(m_scrollV);
    if (m_scrollH->value() != h)
        m_scrollH->setValue(h);
    if (m_scrollV->value() != v)
        m_scrollV->setValue(v);
}

// The inverse of CorrectScrollBar. Both bars are read even if one moved, since under rotation each
// offset component depends on both.
void CVazavView::EffectScrollBar()
{
    if (!m_scrollH || !m_scrollV)
        return;
    const int maxH = m_scrollH->maximum(), maxV = m_scrollV->maximum();
    // The mirrored position counts from the far end, maxH - maxH / 2 (not maxH / 2
    // for an odd range), so a bar read back gives the offset it was set from.
    const double d = m_info->UseMirror() ? m_scrollH->value() - (maxH - maxH / 2)
                                         : maxH / 2 - m_scrollH->value();
    const double e = maxV / 2 - m_scrollV->value();
    const double c = std::cos(m_info->Rot()), s = std::sin(m_info->Rot());
    m_info->SetView(d * c - e * s, e * c + d * s);
}

// ---- redraw ----

void CVazavView::Redraw(TRedraw kind)
{
    // kind indexes m_redraws below, so a value out of range is dropped before it is used.
    if (kind < 0 || kind >= REDRAW_KINDS) return;
    ++m_redraws[kind];
    CUpdateViewState state;
    // Every kind but RedrawFull is interactive, which leaves the grid marks off the staging image.
    state.interactive = kind != RedrawFull;
    state.rotating = kind == RedrawRotating;
    UpdateView(state);
}

} // namespace zelk
