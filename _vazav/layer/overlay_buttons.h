// Clickable icons drawn over the canvas in view pixels, whatever the zoom and
// rotation: each view holds one list, draws the visible buttons over its display
// image, and the canvas window offers every press to the button under the pointer
// before the touch and tool handling sees it.
//
// A button is hit inside its rectangle, the first visible one in list order; it is
// drawn with normal blending in list order, so a later button covers an earlier one
// while the click still goes to the earlier.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/rect.h"

#include <functional>
#include <vector>

namespace zelk {

class CVazavViewOverlayButton {
public:
    using TButtonCallback = std::function<void(CVazavViewOverlayButton&)>;
    using TDataCallback = void (*)(void* data);

    // Called with the button itself; takes precedence over the data callback.
    TButtonCallback m_callback;
    // Called with m_data.
    TDataCallback m_dataCallback = nullptr;
    // Not owned.
    void* m_data = nullptr;
    CImage32 m_icon;
    // Position and size of the icon in view pixels, and the hit area.
    NRECT m_rect;
    bool m_visible = false;
    // The owner's number for the button.
    int m_id = 0;

    // The icon copied and centred on (cx, cy): (cx - w div 2, cy - h div 2, w, h).
    void SetImageWithRect(int cx, int cy, const CImage32& icon);
    bool HasCallback() const { return m_callback || m_dataCallback; }
    // The button callback, else the data callback, else nothing.
    void DoCallback();
};

class CVazavViewOverlayButtonList {
public:
    std::vector<CVazavViewOverlayButton>& Buttons() { return m_buttons; }
    const std::vector<CVazavViewOverlayButton>& Buttons() const { return m_buttons; }
    // Appends a copy; the buttons keep the order they were added in.
    CVazavViewOverlayButton& Add(const CVazavViewOverlayButton& button);

    // The first visible button whose rectangle holds (x, y); null when none does.
    CVazavViewOverlayButton* Inside(int x, int y);
    // A press at view position (x, y), truncated: true, after running its callback,
    // when it lands on a button that has one; false when it goes on to the tools.
    bool Click(double x, double y);
    // Every visible button's icon blended in list order onto the display image at
    // its rectangle's corner (normal blending, opacity 255).
    void Draw(CImage32& display) const;
    // The same inside area only: a redraw of part of the window blends the icons once
    // there and leaves the pixels outside it as they were.
    void Draw(CImage32& display, const NRECT& area) const;

private:
    std::vector<CVazavViewOverlayButton> m_buttons;
};

} // namespace zelk
