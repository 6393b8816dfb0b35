/*
 * Derives the interface scale from the primary screen and keeps the one in force in a single
 * static, beside stateless helpers for sizes, drags and dirty blits. ScreenUIMag only reports a
 * scale; nothing is enlarged until SetUIMag stores it.
 */
#include "zelk/core/vazav.h"

#include "zelk/core/dirty_rect.h"
#include "zelk/core/image.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace zelk {

double CVazav::m_uiMag = 1.0;

double CVazav::UIMagForDpi(double logicalDpi)
{
    if (!std::isfinite(logicalDpi) || logicalDpi <= 0.0)
        return 1.0;
    return logicalDpi / 96.0;
}

double CVazav::ScreenUIMag()
{
    // The cast gives null without an application and for a console one alike, so no screen is
    // asked for then.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 1.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? UIMagForDpi(screen->logicalDotsPerInchX()) : 1.0;
}

void CVazav::SetUIMag(double scale)
{
    m_uiMag = std::isfinite(scale) && scale > 0.0 ? std::clamp(scale, 0.1, 3.0) : 1.0;
}

int CVazav::MagInt(int n)
{
    // A scale such as 105.6 / 96 makes 20 * 1.1 a hair above 22; that is still 22.
    return int(std::ceil(n * m_uiMag - 1e-9));
}

bool CVazav::UseUpdateDirty(const CDirtyRect* dirty, bool single)
{
    if (!g_updateDirty || !dirty) return false;
    if (!single) return true;
    const NRECT bound = dirty->GetRectMin();
    // Widened before multiplying, so large sides cannot overflow; 128 x 128 = 16384 just
    // qualifies.
    return int64_t(bound.width) * bound.height > 16383 && dirty->RectsSumPercent() < 51;
}

void CVazav::ForceResolution(int& width, int& height)
{
    width = std::clamp(width, 1, 32760);
    height = std::clamp(height, 1, 32760);
}

void CVazav::FixAspect(double& w, double& h)
{
    // (30, -50) becomes (50, -50), and (40, 0) becomes (40, -40).
    if (std::fabs(w) > std::fabs(h)) h = h > 0 ? std::fabs(w) : -std::fabs(w);
    else w = w > 0 ? std::fabs(h) : -std::fabs(h);
}

void CVazav::AlignDrag(double& x, double& y, double& w, double& h)
{
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
}

void CVazav::AlignDragBrush(double& x, double& y, double& w, double& h, bool square)
{
    // Squared first, while the signs still tell the drag's direction: x = 100, w = -30, h = 50
    // gives w = -50, then x = 50, w = 50.
    if (square) FixAspect(w, h);
    AlignDrag(x, y, w, h);
}

} // namespace zelk
