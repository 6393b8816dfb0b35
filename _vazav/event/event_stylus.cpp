// Raw stylus samples: which road a stroke takes (pointer events or samples), the
// three-point smoothing of samples that arrive too densely, and the end of a stroke
// at a sample without pressure.
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"

#include <cmath>

namespace zelk {

namespace {

// Samples closer than this (client pixels) below this zoom are averaged.
constexpr double kSmoothDistance = 3.0;
constexpr double kSmoothZoomBelow = 2.0;
// Brushes above this size draw from pointer events.
constexpr double kStylusMaxBrushSize = 100.0;

bool Fractional(double v) { return v != std::trunc(v); }

} // namespace

bool CVazavEvent::UseMouseEvent() const
{
    if (m_control->forcePointerEvents || m_snapDrag || System().EventThread() || m_guidePlacing ||
        !m_control->symmetry.TypeNone())
        return true;
    const CBrushInfo* info = m_control->Brush().Info();
    if (!info) return false;
    if (info->IsProgram() || info->Type() == BrushBlur) return true;
    return info->Size() > kStylusMaxBrushSize;
}

bool CVazavEvent::HoveringWintab() const
{
    return m_tablet && m_tablet->proximity && m_tablet->proximityInRange;
}

bool CVazavEvent::LowBrushLatency() const { return m_control->lowBrushLatency && m_subPixel; }

void CVazavEvent::CheckThroughTablet(double x, double y)
{
    if (Fractional(x) || Fractional(y)) m_subPixel = true;
}

int32_t CVazavEvent::OnStylus(CStrokePoint sample, bool& closed)
{
    if (Refused()) return 0;
    closed = false;
    if (!m_brush->CanBeginBrush() || UseMouseEvent()) return 0;
    CheckThroughTablet(sample.x, sample.y);
    const double p0 = sample.pressure;
    CBrushStroke& stroke = m_control->Brush();
    if (!stroke.Info()) return 0;
    const size_t points = stroke.Data().size();
    double p = points == 0 ? 0.0 : p0;
    if (!m_control->pressure) p = 1.0;
    double x = sample.x, y = sample.y;
    CMouseStabilizer& stabilizer = m_mouse->m_stabilizer;
    if (!(m_control->lowBrushLatency && m_subPixel) && points >= 2 &&
        stabilizer.LastDistance(x, y) <= kSmoothDistance && m_view->Info()->Zoom() < kSmoothZoomBelow)
        stabilizer.ApplyAve3(x, y, p);
    stabilizer.Push(x, y, p);
    m_view->ClientToImage(x, y, sample.x, sample.y);
    sample.pressure = p;
    if (p0 != 0.0) {
        m_brush->Draw(sample, false, true);
        return 0;
    }
    closed = points > 0;
    if (points == 0) {
        m_subPixel = false;
        return 0;
    }
    const int32_t result = m_brush->Close(sample);
    m_subPixel = false;
    return result;
}

} // namespace zelk
