// Hover, guide placement and editing.
#include "_vazav/event/vazav_event.h"

#include "_vazav/view/vazav_view.h"

namespace zelk {

int32_t CVazavEventMouse::OnMouseHover(double x, double y, bool inside)
{
    m_inside = inside;
    m_prevClientX = m_clientX;
    m_prevClientY = m_clientY;
    m_hoverDX = x - m_prevClientX;
    m_hoverDY = y - m_prevClientY;
    Track(x, y);
    DisplayLines(0);
    return 0;
}
void CVazavEventMouse::CheckMouseDownSnap(int, int32_t&, bool& handled) { handled = false; }

} // namespace zelk
