// View commands of one canvas: wheel zoom, zoom to a value or by a factor, drag zoom,
// navigator moves and zooms, and rotation by fixed steps.
#include "_vazav/event/vazav_event.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/view/view_info.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr int32_t kZoomed = update::BRUSHCONTROL | update::NAVI | update::CHILD_SCROLL;
constexpr double kPi = CVazavViewInfo::PI2 / 2;

} // namespace

int32_t CVazavEvent::Wheel(bool in, const int* x, const int* y)
{
    if (Refused() || !m_view) return 0;
    CVazavViewEvent& e = *m_view->Event();
    if (x) in ? e.OnZoomIn(*x, *y) : e.OnZoomOut(*x, *y);
    else in ? e.OnZoomIn() : e.OnZoomOut();
    // A running drag follows the new scale.
    if (e.MouseDown()) {
        const double cx = x ? *x : m_mouse->ClientX(), cy = y ? *y : m_mouse->ClientY();
        m_mouse->OnMouseMove(ButtonPrimary, cx, cy, 0.0);
    }
    return kZoomed;
}

int32_t CVazavEvent::OnWheelDown(int x, int y) { return Wheel(true, &x, &y); }
int32_t CVazavEvent::OnWheelUp(int x, int y) { return Wheel(false, &x, &y); }

int32_t CVazavEvent::OnWheelDown()
{
    return OnWheelDown(int(m_mouse->ClientX()), int(m_mouse->ClientY()));
}

int32_t CVazavEvent::OnWheelUp() { return OnWheelUp(int(m_mouse->ClientX()), int(m_mouse->ClientY())); }
int32_t CVazavEvent::OnWheelDownCenter() { return Wheel(true, nullptr, nullptr); }
int32_t CVazavEvent::OnWheelUpCenter() { return Wheel(false, nullptr, nullptr); }

int32_t CVazavEvent::OnSetZoom(double zoom)
{
    if (!m_view) return 0;
    m_view->Event()->OnZoom(zoom);
    return kZoomed;
}

int32_t CVazavEvent::OnMulZoom(double factor)
{
    return m_view ? OnSetZoom(m_view->Info()->Zoom() * factor) : 0;
}

void CVazavEvent::OnDragZoom(int imageX, int imageY, int clientX, int clientY, int distance)
{
    if (!m_view) return;
    // Coalesced moves may jump 125 pixels or more: the factor then reaches zero or
    // turns negative, and SetZoom keeps the zoom at the smallest step instead.
    m_view->Info()->SetZoom(m_view->Info()->Zoom() * (1.0 - distance / 125.0));
    m_view->Event()->OnViewMoveNA(imageX, imageY, clientX, clientY);
}

void CVazavEvent::OnNaviZoom(double x, double y, double percent)
{
    if (!m_view) return;
    // A percent of 100 or more gives zero or less: the smallest step.
    m_view->Info()->SetZoom(m_view->Info()->Zoom() * (1.0 - percent / 100.0));
    m_view->Event()->OnViewCenter(x, y);
}

void CVazavEvent::OnNaviMouseMove(double x, double y)
{
    if (!m_view) return;
    m_view->Event()->OnViewCenter(x, y);
    CallModeFilterOrigin();
}

void CVazavEvent::OnNaviMouseUp()
{
    EndHandUpdate();
    CallModeFilterPreview();
}

void CVazavEvent::EndHandUpdate()
{
    if (!m_view) return;
    const int token = BeginWaitCursor();
    m_view->Info()->AlignView();
    m_view->UpdateView();
    EndWaitCursor(token);
}

int32_t CVazavEvent::OnViewRotate(bool direction, int step)
{
    if (!m_view) return 0;
    // The step comes from the settings file; below 1 it would divide by zero.
    step = std::max(step, 1);
    const int token = BeginWaitCursor();
    const CVazavViewInfo& info = *m_view->Info();
    // Degrees to a whole degree, halves away from zero; the nano-degree rounding keeps
    // an angle such as 44.5 from reading back as 44.4999... after the radian round trip.
    const double degrees = std::round(info.Rot() * 180.0 / kPi * 1e9) / 1e9;
    const int a = int(std::lround(degrees));
    const int r = a % step;
    const int angle = direction != info.UseMirror() ? (r == 0 ? a - step : a - r) : a + step - r;
    m_view->Event()->OnSetRot(angle * kPi / 180.0, true);
    m_view->CorrectScrollBar();
    EndWaitCursor(token);
    return update::NAVI;
}

} // namespace zelk
