// The brush preview dock: a stroke drawn with the current brush. Until its contents are built the dock holds
// only the visibility flags that every dock keeps.
#pragma once

#include "app/docks/dock_panel.h"

class WidgetBrushPreview : public DockPanel {
public:
    explicit WidgetBrushPreview(QWidget* parent = nullptr) : DockPanel(false, parent) {}
};
