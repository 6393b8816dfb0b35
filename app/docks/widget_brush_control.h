// The brush control dock: the current brush's settings. Until its contents are built the dock holds only the
// visibility flags that every dock keeps.
#pragma once

#include "app/docks/dock_panel.h"

class WidgetBrushControl : public DockPanel {
public:
    explicit WidgetBrushControl(QWidget* parent = nullptr) : DockPanel(false, parent) {}
};
