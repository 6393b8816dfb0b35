// The canvas controller's view cache (the whole document at a power-of-two scale)
// and the pinch preview drawn from it.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "_vazav/view/view_mipmap.h"
#include "zelk/blend/image_blit.h"
#include "zelk/blend/texmap_at.h"
#include "zelk/core/image_view.h"

#include <climits>
#include <cmath>
#include <mutex>

namespace zelk {

namespace {

// Sides and corners far beyond any window stay far beyond it, without overflow.
constexpr double PLACE_LIMIT = 1073741824.0;

int PlaceToInt(double v)
{
    if (std::isnan(v)) return 0;
    return int(std::trunc(std::fmax(-PLACE_LIMIT, std::fmin(PLACE_LIMIT, v))));
}

// The offset (dx, dy) scaled and turned by R(-rot), as the view turns its picture,
// then mirrored left to right on a mirrored view.
void TurnOffset(double scale, double rot, bool mirror, double& dx, double& dy)
{
    const double c = std::cos(rot), s = std::sin(rot);
    const double x = scale * (c * dx + s * dy), y = scale * (-s * dx + c * dy);
    dx = mirror ? -x : x;
    dy = y;
}

} // namespace

// ---- view cache ----

bool HeronCanvas::ViewCacheCurrent(bool mirror) const
{
    const CVazavEngine* e = Core();
    return e && int64_t(e->EditID()) == m_cacheEditId &&
           (!m_view->TransformInProgress()) == m_cacheSelection &&
           (mirror && m_view->Info()->UseMirror()) == m_cacheMirrored;
}

const CImage32& HeronCanvas::GetViewCache(int width, int height, bool mirror, bool reuse)
{
    // The brush thread may be rendering it for a pinch.
    if (GuiRefused()) return m_viewCache;
    return RenderViewCache(width, height, mirror, reuse);
}

const CImage32& HeronCanvas::RenderViewCache(int width, int height, bool mirror, bool reuse)
{
    CVazavEngine* e = Core();
    if (!e) return m_viewCache;
    // A cache rendered the other way round left to right would show the wrong side.
    if (reuse && ViewCacheCurrent(mirror)) return m_viewCache;
    m_cacheEditId = int64_t(e->EditID());
    m_cacheSelection = !m_view->TransformInProgress();
    const uint64_t start = Now();
    if (CVazavViewMisc::GetViewCache(m_view.get(), &m_viewCache, width, height, mirror, &m_cacheScale))
        m_cacheMirrored = mirror && m_view->Info()->UseMirror();
    ++m_cacheRenders;
    m_viewCacheMs = int64_t(Now() - start);
    return m_viewCache;
}

const CImage32& HeronCanvas::GetViewCacheClient()
{
    CImageView* v = m_view->View();
    CopyViewImage(NRECT(0, 0, v->Width(), v->Height()), m_clientCopy);
    return m_clientCopy;
}

// ---- pinch preview from the view cache ----

void HeronCanvas::BeginPinchPreview()
{
    m_pinchCacheReady = false;
    const CVazavEngine* e = Core();
    if (!m_manager->GetMipmapTest() || !e) return;
    if (GuiRefused()) {
        // On the brush thread the GUI may be reading the cache meanwhile: only one
        // that already shows the document serves, else the direct redraw does.
        if (!ViewCacheCurrent(true)) return;
    } else {
        const double z = CVazavViewMisc::GetSuitableMipmapZoom(m_view.get(), m_view->ClientWidth(),
                                                               m_view->ClientHeight());
        // Rounded up: a truncated side would not hold the canvas at z and the cache
        // would come out a level coarser.
        RenderViewCache(int(std::ceil(e->Width() * z)), int(std::ceil(e->Height() * z)), true, true);
    }
    // A canvas too small to render leaves the cache as it was, of another picture.
    if (m_viewCache.Width() != int(e->Width() * m_cacheScale) ||
        m_viewCache.Height() != int(e->Height() * m_cacheScale))
        return;
    if (m_manager->GetMipmapTestMode() == 2) GetViewCacheClient();
    m_pinchCacheReady = true;
}

bool HeronCanvas::PinchCacheUsable() const
{
    if (!m_pinchCacheReady || m_viewCache.Width() < 2 || m_viewCache.Height() < 2) return false;
    if (m_cacheMirrored != m_view->Info()->UseMirror()) return false;
    return m_manager->GetMipmapTestMode() != 2 || (m_clientCopy.Width() > 0 && m_clientCopy.Height() > 0);
}

void HeronCanvas::GetViewCacheMatrix(double* scale, double* x, double* y) const
{
    double ax, ay, cx, cy, rot;
    GetViewCacheMatrix2(scale, &ax, &ay, &cx, &cy, &rot);
    if (m_view->Info()->UseMirror()) ax = m_viewCache.Width() - ax;
    *x = cx - ax * *scale;
    *y = cy - ay * *scale;
}

void HeronCanvas::GetViewCacheMatrix2(double* scale, double* anchorX, double* anchorY, double* centreX,
                                      double* centreY, double* rot) const
{
    const CVazavViewInfo& g = *m_view->Info();
    *scale = g.Zoom() / m_cacheScale * m_pinchZoom;
    *rot = g.Rot() + m_pinchRot;
    *anchorX = m_viewCache.Width() * m_pinchAnchorX / m_view->CanvasWidth();
    *anchorY = m_viewCache.Height() * m_pinchAnchorY / m_view->CanvasHeight();
    GetPinchCenterCurrent(centreX, centreY);
}

void HeronCanvas::GetViewCacheMatrix3(double* scale, double* rot, double* x, double* y) const
{
    double ax, ay, cx, cy;
    GetViewCacheMatrix2(scale, &ax, &ay, &cx, &cy, rot);
    double dx = m_viewCache.Width() / 2.0 - ax, dy = m_viewCache.Height() / 2.0 - ay;
    TurnOffset(*scale, *rot, m_view->Info()->UseMirror(), dx, dy);
    *x = cx + dx;
    *y = cy + dy;
}

void HeronCanvas::GetViewCacheMatrix4(double* scale, double* rot, double* x, double* y) const
{
    *scale = m_pinchZoom;
    *rot = m_pinchRot;
    double ax, ay, cx, cy;
    m_view->ImageToClient(m_pinchAnchorX, m_pinchAnchorY, ax, ay);
    GetPinchCenterCurrent(&cx, &cy);
    // The window picture is already the way the screen shows it: the mirror acts on
    // the turn alone, so the offset is mirrored on both sides of it.
    const bool mirror = m_view->Info()->UseMirror();
    double dx = m_clientCopy.Width() / 2.0 - ax, dy = m_clientCopy.Height() / 2.0 - ay;
    if (mirror) dx = -dx;
    TurnOffset(*scale, *rot, mirror, dx, dy);
    *x = cx + dx;
    *y = cy + dy;
}

void HeronCanvas::DrawMultiTouchMoveMipmap()
{
    if (!PinchCacheUsable()) {
        DrawMultiTouchMoveCPU();
        return;
    }
    const bool mirror = m_view->Info()->UseMirror();
    CTexmapInfo info; // nearest texel, no wrap, opaque
    {
        std::lock_guard<std::mutex> lock(*m_view->DisplayLock());
        CImageView* v = m_view->View();
        v->Fill(m_view->DeskColor());
        double scale, rot, x, y;
        switch (m_manager->GetMipmapTestMode()) {
        case 1: {
            double ax, ay;
            GetViewCacheMatrix2(&scale, &ax, &ay, &x, &y, &rot);
            TexmapAt(&info, v, x, y, -rot, scale, mirror, &m_viewCache, ax, ay);
            break;
        }
        case 2:
            GetViewCacheMatrix3(&scale, &rot, &x, &y);
            TexmapAt(&info, v, x, y, -rot, scale, mirror, &m_viewCache, m_viewCache.Width() / 2.0,
                     m_viewCache.Height() / 2.0);
            GetViewCacheMatrix4(&scale, &rot, &x, &y);
            TexmapAt(&info, v, x, y, -rot, scale, mirror, &m_clientCopy, m_clientCopy.Width() / 2.0,
                     m_clientCopy.Height() / 2.0);
            break;
        default:
            GetViewCacheMatrix(&scale, &x, &y);
            BltImageStr(*v, PlaceToInt(x), PlaceToInt(y), PlaceToInt(m_viewCache.Width() * scale),
                        PlaceToInt(m_viewCache.Height() * scale), &m_viewCache);
            break;
        }
    }
    m_view->DisplayView();
}

} // namespace zelk
