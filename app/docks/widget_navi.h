// The navigator dock: the whole document at a glance, with zoom and rotation. Until its contents are built
// the dock holds only the visibility flags that every dock keeps.
#pragma once

#include "app/docks/dock_panel.h"

class WidgetNavi : public DockPanel {
public:
    explicit WidgetNavi(QWidget* parent = nullptr) : DockPanel(false, parent) {}
};
