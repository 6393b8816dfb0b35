// What the settings code asks of the parts that show its lists and of the autosave
// controller. The main window holds the lists; the panels and the controller are
// handed to it when they are made and fill these in. Until then each list is kept as
// read and written back unchanged, and "env/autoSave" likewise.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/codec/file_brush_list.h"

#include <QString>

#include <vector>

// The palette panel: selects the entry equal to the current colour after its slots
// changed.
class IPalettePanel {
public:
    virtual ~IPalettePanel() = default;
    virtual void syncPalette() = 0;
};

// The colour-history panel: redraws its buttons after the history changed.
class IColorHistoryPanel {
public:
    virtual ~IColorHistoryPanel() = default;
    virtual void updateControl() = 0;
};

// The brush list panel: owns nothing the settings code keeps, but builds the default
// lists, selects the active brush and lays itself out.
class IBrushListPanel {
public:
    virtual ~IBrushListPanel() = default;
    virtual void InitListBrushNew(std::vector<zelk::CBrushInfo>& brushes,
                                  std::vector<zelk::CBrushListGroup>& groups) = 0;
    virtual void InitListEraser(std::vector<zelk::CBrushInfo>& brushes,
                                std::vector<zelk::CBrushListGroup>& groups) = 0;
    virtual void SetBrush(int index) = 0;
    virtual void OnResize() = 0;
    virtual void SetViewType(int type) = 0;
    // Makes the shown list's active brush the one strokes draw with.
    virtual void SetCurrentBrush() = 0;
};

// One brush list with its groups and active index.
struct NBrushList {
    std::vector<zelk::CBrushInfo> brushes;
    std::vector<zelk::CBrushListGroup> groups;
    int active = 0;
};
