#include "_vazav/view/view_event.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "zelk/core/vazav.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"

#include "zelk/core/libzelk_sys.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// The ruler thickness in window pixels.
int RulerSize() { return CVazav::MagInt(20); }

const CVazavSystem* SettingsOf(const CVazavView* view)
{
    return view->Core() ? view->Core()->System() : nullptr;
}

// An unturned picture is shown shifted by whole window pixels only: an offset between
// two would show every pixel a fraction away from where the pointer maps. A zoom or a
// recentring leaves the nearest whole offset; a turned picture is resampled anyway.
void WholeOffset(CVazavViewInfo& g)
{
    if (g.Rot() != 0.0) return;
    g.SetView(std::round(g.ViewX()), std::round(g.ViewY()));
}

bool RulersShown(const CVazavView* view)
{
    const CVazavSystem* settings = SettingsOf(view);
    return settings && settings->Ruler();
}

} // namespace

void CVazavViewEvent::OnResize(int w, int h)
{
    m_view->ResizeView(w, h);
    m_view->ResizeScrollBar();
}

void CVazavViewEvent::OnViewCenter(double ix, double iy)
{
    m_view->SetViewCenter(ix, iy);
    WholeOffset(*m_view->Info());
    m_view->Redraw(CVazavView::RedrawFull);
}

void CVazavViewEvent::OnViewMoveNA(double ix, double iy, int x, int y)
{
    m_view->SetViewAt(ix, iy, x, y);
    m_view->Redraw(CVazavView::RedrawInteractive);
}

template <class Change>
void CVazavViewEvent::ZoomAboutCenter(Change change)
{
    double ix = 0.0, iy = 0.0;
    m_view->GetViewCenter(&ix, &iy);
    ix = std::clamp(ix, 0.0, double(m_view->CanvasWidth()));
    iy = std::clamp(iy, 0.0, double(m_view->CanvasHeight()));
    change(*m_view->Info());
    m_view->SetViewCenter(ix, iy);
    WholeOffset(*m_view->Info());
    m_view->Redraw(CVazavView::RedrawFull);
}

template <class Change>
void CVazavViewEvent::ZoomAboutPoint(int x, int y, Change change)
{
    const CVazavSystem* settings = SettingsOf(m_view);
    if (settings && settings->ZoomAtCenter()) {
        ZoomAboutCenter(change);
        return;
    }
    double ix = 0.0, iy = 0.0;
    m_view->ClientToImage(x, y, ix, iy);
    ix = std::clamp(ix, 0.0, double(m_view->CanvasWidth()));
    iy = std::clamp(iy, 0.0, double(m_view->CanvasHeight()));
    change(*m_view->Info());
    m_view->SetViewAt(ix, iy, x, y);
    WholeOffset(*m_view->Info());
    m_view->Redraw(CVazavView::RedrawFull);
}

void CVazavViewEvent::OnZoomIn()
{
    ZoomAboutCenter([](CVazavViewInfo& g) { g.ZoomIn(); });
}

void CVazavViewEvent::OnZoomOut()
{
    ZoomAboutCenter([](CVazavViewInfo& g) { g.ZoomOut(); });
}

void CVazavViewEvent::OnZoomIn(int x, int y)
{
    ZoomAboutPoint(x, y, [](CVazavViewInfo& g) { g.ZoomIn(); });
}

void CVazavViewEvent::OnZoomOut(int x, int y)
{
    ZoomAboutPoint(x, y, [](CVazavViewInfo& g) { g.ZoomOut(); });
}

void CVazavViewEvent::OnZoom(double z)
{
    ZoomAboutCenter([z](CVazavViewInfo& g) { g.SetZoom(z); });
}

void CVazavViewEvent::OnZoomAdjust()
{
    const bool rulers = RulersShown(m_view);
    const int ruler = rulers ? RulerSize() : 0;
    const int w = m_view->ClientWidth() - ruler, h = m_view->ClientHeight() - ruler;
    if (w < 10 || h < 10)
        return;
    CVazavViewInfo& g = *m_view->Info();
    double cw = m_view->CanvasWidth(), ch = m_view->CanvasHeight();
    if (g.Rot() != 0.0) {
        NRECT canvas(m_view->CanvasWidth(), m_view->CanvasHeight());
        MinRotRect(&canvas, g.Rot(), &cw, &ch);
        cw = int(cw + 1);
        ch = int(ch + 1);
    }
    g.SetZoom(std::min(w / cw, h / ch) * 0.99);
    // The canvas's middle, not the whole pixel the view turns about, at the window's
    // middle: at an odd side the two are half a pixel (times the zoom) apart.
    m_view->SetViewCenter(m_view->CanvasWidth() / 2.0, m_view->CanvasHeight() / 2.0);
    // Centred in the area right of and below the rulers. The shift is a window
    // displacement, so it goes through the turn and the mirror.
    g.AddViewOnWindow(m_view->ClientWidth() / 2.0 - m_view->ClientCentreX() + ruler / 2,
                      m_view->ClientHeight() / 2.0 - m_view->ClientCentreY() + ruler / 2);
    WholeOffset(g);
}

void CVazavViewEvent::OnSetRot(double r, bool final)
{
    CVazavViewInfo& g = *m_view->Info();
    const double before = g.Rot();
    if (r < 0.0)
        r += CVazavViewInfo::PI2;
    if (r >= CVazavViewInfo::PI2)
        r -= CVazavViewInfo::PI2;
    g.SetRot(r);
    const bool rotating = before != 0.0 && g.Rot() != 0.0 && !final;
    m_view->Redraw(rotating ? CVazavView::RedrawRotating : CVazavView::RedrawFull);
}

void CVazavViewEvent::OnClearRotMirror()
{
    CVazavViewInfo& g = *m_view->Info();
    g.SetRot(0.0);
    g.SetUseMirror(false);
    m_view->Redraw(CVazavView::RedrawFull);
}

void CVazavViewEvent::OnReverse()
{
    m_view->Info()->ReverseMirror();
    m_view->Redraw(CVazavView::RedrawFull);
}

bool CVazavViewEvent::OnAnts(int phase, int x, int y, bool force)
{
    CVazavEngine* core = m_view->Core();
    const CVazavSystem* settings = SettingsOf(m_view);
    CVazavSelect* select = core ? core->CurrentSelect() : nullptr;
    if (!select || !settings || !settings->SelectOutline())
        return false;
    CVazavAnts& ants = select->Ants();
    if (!ants.Enabled() || m_view->TransformInProgress() || settings->SelectEdit())
        return false;
    const int mode = settings->SelectDisplayMode();
    if (!force && mode != 1 && mode != 3)
        return false;

    const CVazavViewInfo& g = *m_view->Info();
    double cx = 0.0, cy = 0.0;
    m_view->ImageToClient(x, y, cx, cy);
    NRECT clip(m_view->ClientWidth(), m_view->ClientHeight());
    if (settings->Ruler()) {
        const int ruler = RulerSize();
        clip.Set(ruler, ruler, clip.width - ruler, clip.height - ruler);
    }
    const bool busy = ants.NeedWaitCursor(g.Zoom());
    const int cursor = busy ? BeginWaitCursor() : 0;
    ants.SetPosition(0, 0, -g.Rot(), g.Zoom(), g.UseMirror());
    if (busy)
        EndWaitCursor(cursor);
    ants.SetClip(clip.x, clip.y, clip.width, clip.height);

    // At quarter turns the mapping lands a hair below a whole pixel (cos of 3 pi / 2
    // is not quite 0); that must not move the outline a pixel off the canvas edge.
    const double snap = 1e-6;
    m_view->UpdateAux();
    ants.PutRegionFast(m_view->ViewAux(), phase, MakeBpp32(0xffffffff), MakeBpp32(0xff000000),
                       int(std::floor(cx + snap)), int(std::floor(cy + snap)));
    m_view->MergeView();
    return true;
}

} // namespace zelk
