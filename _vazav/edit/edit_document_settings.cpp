/*
 * Both events take the lock, work out the value to store and return false if the document already
 * holds it. Only then do they push the undo step, write the value and call Edit. A step that
 * cannot be pushed stops the change, while a null undo history lets it through unrecorded.
 */
#include "_vazav/edit/edit_document_settings.h"

#include "_vazav/document/document_core.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/undo.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// The largest magnitude of a length in unit whose pixels at dpi stay within the side
// limit; pixels and unknown units are pixel counts.
double LimitIn(int unit, int dpi)
{
    // A dpi of 0 or less counts as 1, which keeps the divisions below defined and the limit
    // positive.
    const double side = CANVAS_MAX_SIDE, d = dpi > 0 ? dpi : 1;
    // At 254 dpi a centimetre is 100 pixels, so the limit is side / 100.
    if (unit == CVazavComicGuide::UNIT_CM) return side * 2.54 / d;
    if (unit == CVazavComicGuide::UNIT_INCH) return side / d;
    return side;
}

double Bounded(double value, double limit)
{
    // Without this test NaN would come out as limit, because std::min returns its first argument
    // when the comparison fails.
    if (std::isnan(value)) return 0.0;
    return std::max(-limit, std::min(limit, value));
}

} // namespace

bool EventCanvasDpi(CVazavEditContext& event, int dpi)
{
    NEditLock lock(event);
    CVazavEngine* e = event.Core();
    if (!lock || !e) return false;
    const int next = dpi > 0 ? dpi : CVazavLayerHost::DEFAULT_DPI;
    const int before = e->Dpi();
    if (next == before) return false;
    if (CVazavUndo* undo = event.Undo())
        if (!undo->PushUndoDpi(before, next, std::string())) return false;
    e->SetDpi(next);
    e->AfterDpiChanged();
    e->CVazavCore::Edit();
    return true;
}

CVazavComicGuide BoundedComicGuide(const CVazavComicGuide& guide, int dpi)
{
    CVazavComicGuide g = guide;
    // The bleed and the spine have no unit field of their own and are clamped as centimetres.
    const double cm = LimitIn(CVazavComicGuide::UNIT_CM, dpi);
    g.m_outerWidth = Bounded(g.m_outerWidth, LimitIn(g.m_outerWidthUnit, dpi));
    g.m_outerHeight = Bounded(g.m_outerHeight, LimitIn(g.m_outerHeightUnit, dpi));
    g.m_innerWidth = Bounded(g.m_innerWidth, LimitIn(g.m_innerWidthUnit, dpi));
    g.m_innerHeight = Bounded(g.m_innerHeight, LimitIn(g.m_innerHeightUnit, dpi));
    g.m_bleed = Bounded(g.m_bleed, cm);
    g.m_spineWidth = Bounded(g.m_spineWidth, cm);
    return g;
}

bool SameComicGuide(const CVazavComicGuide& a, const CVazavComicGuide& b)
{
    // Exact comparison: a NaN field makes a guide differ even from itself.
    return a.m_visible == b.m_visible && a.m_enabled == b.m_enabled && a.m_spread == b.m_spread &&
           a.m_bleed == b.m_bleed && a.m_spineWidth == b.m_spineWidth && a.m_innerWidth == b.m_innerWidth &&
           a.m_innerHeight == b.m_innerHeight && a.m_outerWidth == b.m_outerWidth &&
           a.m_outerHeight == b.m_outerHeight && a.m_innerWidthUnit == b.m_innerWidthUnit &&
           a.m_innerHeightUnit == b.m_innerHeightUnit && a.m_outerWidthUnit == b.m_outerWidthUnit &&
           a.m_outerHeightUnit == b.m_outerHeightUnit;
}

bool EventComicGuide(CVazavEditContext& event, const CVazavComicGuide& guide)
{
    NEditLock lock(event);
    CVazavEngine* e = event.Core();
    if (!lock || !e) return false;
    // Clamped before the comparison, so an oversized proposal repeated at the same dpi equals the
    // stored guide and adds no step.
    const CVazavComicGuide next = BoundedComicGuide(guide, e->Dpi());
    if (SameComicGuide(next, e->ComicGuide())) return false;
    // The step goes first, so that it records the guide the document had.
    if (CVazavUndo* undo = event.Undo())
        if (!undo->PushUndoCore(*e, "Change ComicGuide", nullptr)) return false;
    e->ComicGuide() = next;
    e->CVazavCore::Edit();
    return true;
}

} // namespace zelk
