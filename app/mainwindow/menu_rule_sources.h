// What the menu states read from the docks and tool windows. Each dock or window
// implements its part and is handed to the main window when it is made; until then
// the main window holds null and the menus read the part as absent: nothing visible,
// nothing checked, nothing to clear, an empty brush list.
#pragma once

// The colour dock: which picker it shows (0 the bars, 1 the wheel).
class IColorPickerSource {
public:
    virtual ~IColorPickerSource() = default;
    virtual int PickerType() const = 0;
};

// The palette dock and its palette view.
class IPaletteSource {
public:
    virtual ~IPaletteSource() = default;
    virtual bool CanClearPalette() const = 0;
    virtual bool ShowLarge() const = 0;
    virtual bool Locked() const = 0;
};

// The brush list dock: its current list and the edit dialog of the list, which is made
// hidden the first time it is asked for.
class IBrushListSource {
public:
    virtual ~IBrushListSource() = default;
    virtual int BrushCount() const = 0;
    // May be negative when no brush is current.
    virtual int CurrentIndex() const = 0;
    virtual bool EditDialogVisible() = 0;
};

// The tool windows and docks whose visibility the menus show.
enum class TMenuPanel : int {
    Color,
    ColorHistory,
    Palette,
    BrushPreview,
    BrushControl,
    Brush,
    Navigator,
    Layer,
    Reference,
    BrushSize,
    BrushScriptEditor,
    OnionPlayback,
    GradientEditor,
    Count,
};

class IPanelVisibilitySource {
public:
    virtual ~IPanelVisibilitySource() = default;
    virtual bool PanelVisible(TMenuPanel panel) const = 0;
};
