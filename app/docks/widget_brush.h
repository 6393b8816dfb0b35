// The brush dock: the brush lists and their groups. Until its contents are built the dock holds only the
// visibility flags that every dock keeps.
#pragma once

#include "app/docks/dock_panel.h"

class WidgetBrush : public DockPanel {
public:
    explicit WidgetBrush(QWidget* parent = nullptr) : DockPanel(false, parent) {}
};
