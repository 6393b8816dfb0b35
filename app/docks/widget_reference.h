// The reference dock: images to look at while drawing. Until its contents are built the dock holds only the
// visibility flags that every dock keeps.
#pragma once

#include "app/docks/dock_panel.h"

class WidgetReference : public DockPanel {
public:
    explicit WidgetReference(QWidget* parent = nullptr) : DockPanel(true, parent) {}
};
