// The layer dock: from top to bottom the layer property strip, the layer list and
// the button strip. The two strips are built elsewhere and handed in with SetStrips;
// until then the list fills the dock alone.
#pragma once

#include "app/docks/dock_panel.h"

#include <functional>

class QVBoxLayout;
class WidgetLayerList;

class WidgetLayer : public DockPanel {
public:
    explicit WidgetLayer(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    WidgetLayerList* List() const { return m_list; }
    QWidget* TopStrip() const { return m_top; }
    QWidget* BottomStrip() const { return m_bottom; }
    bool PointerInside() const { return m_inside; }

    // The property strip goes above the list, the buttons below it (either may be
    // null); the dock takes both as children. A second call replaces the first pair.
    void SetStrips(QWidget* top, QWidget* bottom);
    // Called before the list relays out: the strips refresh themselves.
    void SetStripRefresh(std::function<void()> refresh) { m_refreshStrips = std::move(refresh); }
    // Refreshes the strips, then relays out the list.
    void OnResize();
    void RefreshStrips()
    {
        if (m_refreshStrips) m_refreshStrips();
    }

protected:
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_top = nullptr;
    WidgetLayerList* m_list = nullptr;
    QWidget* m_bottom = nullptr;
    bool m_inside = false;
    std::function<void()> m_refreshStrips;
};
