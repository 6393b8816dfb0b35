// The brush size dock: the list of preset sizes. Until its contents are built the dock holds only the
// visibility flags that every dock keeps.
#pragma once

#include "app/docks/dock_panel.h"

class WidgetBrushSize : public DockPanel {
public:
    explicit WidgetBrushSize(QWidget* parent = nullptr) : DockPanel(false, parent) {}
};
