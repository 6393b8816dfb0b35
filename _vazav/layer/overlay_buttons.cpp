/*
 * Keeps a view's icon buttons in one vector, which hit testing and drawing both walk from the
 * front. Click turns a position into whole pixels, asks Inside for the button and runs its
 * callback. Draw clips each visible icon to an area and blends what remains.
 */
#include "_vazav/layer/overlay_buttons.h"

#include <cmath>

namespace zelk {

void CVazavViewOverlayButton::SetImageWithRect(int cx, int cy, const CImage32& icon)
{
    m_icon = icon;
    const int w = m_icon.Width(), h = m_icon.Height();
    m_rect.Set(cx - w / 2, cy - h / 2, w, h);
}

void CVazavViewOverlayButton::DoCallback()
{
    if (m_callback) m_callback(*this);
    else if (m_dataCallback) m_dataCallback(m_data);
}

// The returned reference lasts only until the vector reallocates, which a later Add can cause.
CVazavViewOverlayButton& CVazavViewOverlayButtonList::Add(const CVazavViewOverlayButton& button)
{
    m_buttons.push_back(button);
    return m_buttons.back();
}

CVazavViewOverlayButton* CVazavViewOverlayButtonList::Inside(int x, int y)
{
    for (CVazavViewOverlayButton& b : m_buttons)
        if (b.m_visible && b.m_rect.Inside(x, y)) return &b;
    return nullptr;
}

bool CVazavViewOverlayButtonList::Click(double x, double y)
{
    // A position far off the view (or none at all) hits nothing.
    if (!(std::abs(x) < 1e9) || !(std::abs(y) < 1e9)) return false;
    CVazavViewOverlayButton* b = Inside(int(x), int(y));
    // The first hit decides: a button without a callback is not passed over for one beneath it.
    if (!b || !b->HasCallback()) return false;
    b->DoCallback();
    return true;
}

void CVazavViewOverlayButtonList::Draw(CImage32& display) const
{
    Draw(display, NRECT(0, 0, display.Width(), display.Height()));
}

void CVazavViewOverlayButtonList::Draw(CImage32& display, const NRECT& area) const
{
    CBltInfo<TBpp32> info;
    info.type = TBltType::Normal;
    info.opacity = 255;
    for (const CVazavViewOverlayButton& b : m_buttons) {
        if (!b.m_visible) continue;
        const NRECT icon(b.m_rect.x, b.m_rect.y, b.m_icon.Width(), b.m_icon.Height());
        const NRECT r = NRECT::And(&icon, &area);
        if (r.IsNull()) continue;
        // The clipped offset picks the source pixel: an icon at x = -10 drawn into an area
        // starting at 0 begins with its column 10.
        display.Blt(&info, r.x, r.y, &b.m_icon, r.x - icon.x, r.y - icon.y, r.width, r.height);
    }
}

} // namespace zelk
