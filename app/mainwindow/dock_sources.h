// What the menu states read from the docks: the colour dock's picker, the palette view
// and the ten docks' visibility. The main window owns one and fills in the docks once
// they are made; until then every answer is the absent one.
#pragma once

#include "app/mainwindow/menu_rule_sources.h"

class QDockWidget;
class WidgetColor;
class WidgetPalette;

class CDockMenuSources : public IColorPickerSource, public IPaletteSource, public IPanelVisibilitySource {
public:
    static constexpr int DOCK_COUNT = 10;

    int PickerType() const override;
    bool CanClearPalette() const override;
    bool ShowLarge() const override;
    bool Locked() const override;
    // The tool windows (script editor, onion playback, gradient editor) read as hidden.
    bool PanelVisible(TMenuPanel panel) const override;

    WidgetColor* color = nullptr;
    WidgetPalette* palette = nullptr;
    // The docks in TMenuPanel order; not owned.
    QDockWidget* const* docks = nullptr;
};
