/*
 * Holds a view's offset, zoom, turn and mirror in range and splits a zoom for the redraw. SetZoom,
 * ZoomIn and ZoomOut read the step list anew through ZoomList and index its ends unchecked, so it
 * must be ascending and not empty. MipInfoOf and DisplaySplit depend only on the zoom passed in,
 * while the two Old mappings read both centres from the owning view and need one to exist.
 */
#include "_vazav/view/view_info.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/view/vazav_view.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// The steps a view uses when its document has no settings record.
const std::vector<double>& BuiltInZoomList()
{
    // Static, so the returned reference stays valid after the call.
    static const CVazavSystem defaults;
    return defaults.ZoomList();
}

} // namespace

// The zoom is taken as it is, without clamping to this view's own list; ZoomIn and ZoomOut cope
// with a value between entries.
void CVazavViewInfo::Copy(const CVazavViewInfo* other)
{
    m_viewX = other->m_viewX;
    m_viewY = other->m_viewY;
    m_zoom = other->m_zoom;
    m_rot = other->m_rot;
    m_mirrorX = other->m_mirrorX;
    m_mirrorY = other->m_mirrorY;
}

void CVazavViewInfo::SetView(double x, double y)
{
    m_viewX = x;
    m_viewY = y;
}

void CVazavViewInfo::AddView(double dx, double dy)
{
    m_viewX += dx;
    m_viewY += dy;
}

void CVazavViewInfo::AddViewOnWindow(double dx, double dy)
{
    // Mirror first, then turn: at a quarter turn a drag of (10, 0) adds (0, 10) to the offset, or
    // (0, -10) when mirrored in x.
    const double c = std::cos(m_rot), s = std::sin(m_rot);
    const double mx = m_mirrorX * dx, my = m_mirrorY * dy;
    m_viewX += c * mx - s * my;
    m_viewY += c * my + s * mx;
}

void CVazavViewInfo::AlignView()
{
    if (m_zoom >= 1.0)
        return;
    m_viewX = std::trunc(m_viewX);
    m_viewY = std::trunc(m_viewY);
}

const std::vector<double>& CVazavViewInfo::ZoomList() const
{
    const CVazavEngine* core = m_view ? m_view->Core() : nullptr;
    const CVazavSystem* system = core ? core->System() : nullptr;
    if (system && !system->ZoomList().empty())
        return system->ZoomList();
    return BuiltInZoomList();
}

void CVazavViewInfo::SetZoom(double z)
{
    const std::vector<double>& list = ZoomList();
    // max before min, so a NaN falls to the first entry.
    m_zoom = std::min(list.back(), std::max(list.front(), z));
}

namespace {

// The entry equal to z, else the last one below it, else -1; exact tells which.
int ZoomIndex(const std::vector<double>& list, double z, bool* exact)
{
    *exact = false;
    int below = -1;
    for (int i = 0; i < int(list.size()); ++i) {
        if (list[i] == z) {
            *exact = true;
            return i;
        }
        if (list[i] < z)
            below = i;
    }
    return below;
}

} // namespace

void CVazavViewInfo::ZoomIn()
{
    const std::vector<double>& list = ZoomList();
    bool exact = false;
    const int i = std::max(ZoomIndex(list, m_zoom, &exact), 0);
    m_zoom = list[std::min(i + 1, int(list.size()) - 1)];
}

void CVazavViewInfo::ZoomOut()
{
    const std::vector<double>& list = ZoomList();
    bool exact = false;
    int i = ZoomIndex(list, m_zoom, &exact);
    // Only an exact match steps down. With entries 0.5, 1, 2 a zoom of 1 gives 0.5, and 0.7 gives
    // 0.5 too, since the index already names the entry below.
    if (exact)
        --i;
    m_zoom = list[std::max(i, 0)];
}

NMipInfo CVazavViewInfo::MipInfoOf(double z)
{
    NMipInfo info;
    if (z > 0.5) {
        info.residual = z;
        return info;
    }
    double scale = 0.5;
    for (int k = 1; k <= 9; ++k, scale *= 0.5) {
        // z = 0.3 exceeds 0.25, so it takes level 1 with residual 0.6; z = 0.25 fails that test
        // and takes level 2 with residual 1. The residual thus stays above 1/2 and never enlarges
        // a reduced level.
        if (z > scale * 0.5) {
            info.scale = scale;
            info.residual = z / scale;
            info.level = k;
            return info;
        }
    }
    info.level = -1;
    return info;
}

void CVazavViewInfo::DisplaySplit(double z, double* cz, double* mz)
{
    if (z > 1.0) {
        // z = 3 gives cz = 4 and mz = 0.75. Past 128 cz stops growing and mz exceeds 1.
        double c = 2.0;
        while (c < 128.0 && z > c)
            c *= 2.0;
        *cz = c;
        *mz = z / c;
        return;
    }
    const NMipInfo info = MipInfoOf(z);
    *cz = info.scale;
    *mz = info.residual;
}

void CVazavViewInfo::SetRot(double r)
{
    if (!std::isfinite(r))
        r = 0.0;
    // Whole turns counted in doubles: a huge angle must not overflow an int.
    if (r < 0.0)
        r += (std::trunc(-r / PI2) + 1.0) * PI2;
    // Strictly above, so a full turn is kept: 7 becomes about 0.717, while -2 pi has become 2 pi
    // above.
    if (r > PI2)
        r -= (std::trunc((r - PI2) / PI2) + 1.0) * PI2;
    // Catches rounding left by the subtraction of many turns.
    m_rot = std::clamp(r, 0.0, PI2);
}

void CVazavViewInfo::ClientToImageOld(double x, double y, double* ix, double* iy) const
{
    // With the client centre at 400, offset 20 and zoom 2, x = 440 lies 10 canvas pixels right of
    // the canvas centre.
    const double cx = m_view->ClientCentreX(), cy = m_view->ClientCentreY();
    *ix = (x - cx - m_viewX) / m_zoom + m_view->CanvasCentreX();
    *iy = (y - cy - m_viewY) / m_zoom + m_view->CanvasCentreY();
}

void CVazavViewInfo::ImageToClientOld(double ix, double iy, double* x, double* y) const
{
    const double cx = m_view->ClientCentreX(), cy = m_view->ClientCentreY();
    *x = (ix - m_view->CanvasCentreX()) * m_zoom + cx + m_viewX;
    *y = (iy - m_view->CanvasCentreY()) * m_zoom + cy + m_viewY;
}

void CVazavViewInfo::ImageToCanvas(double ox, double oy, double x, double y, double* px, double* py) const
{
    *px = x * m_zoom + (ox < 0.0 ? ox : 0.0);
    *py = y * m_zoom + (oy < 0.0 ? oy : 0.0);
}

} // namespace zelk
