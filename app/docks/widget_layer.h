// The layer dock: the layer list and its buttons. Until its contents are built the dock holds only the
// visibility flags that every dock keeps.
#pragma once

#include "app/docks/dock_panel.h"

class WidgetLayer : public DockPanel {
public:
    explicit WidgetLayer(QWidget* parent = nullptr) : DockPanel(false, parent) {}
};
