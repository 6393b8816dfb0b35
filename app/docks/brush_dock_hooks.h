// What the brush docks (size and opacity bar, preview, size palette) need of the
// windows around them: the active canvas window, the main window's brush-size list,
// the brush list's repaint and thumbnail cache, the brush editor's opacity controls
// and the size list editor. The main window installs them when it makes the docks;
// tests install their own. A hook used before it is installed is reported and does
// nothing (the size list is then empty).
//
// The brush the docks edit is the record the stroke control designates. A stroke on
// the brush thread reads that record while it draws, so every write the docks make
// goes through BrushWritable() first: refused while the active canvas's brush thread
// still has events to run.
#pragma once

#include <functional>
#include <vector>

class QLabel;
class WidgetCanvas;

namespace zelk {
class CBrushInfo;
}

struct NBrushDockHooks {
    // The active canvas window; null without one.
    std::function<WidgetCanvas*()> activeCanvas;
    // The main window's brush-size list.
    std::function<std::vector<double>*()> brushSizes;
    // The brush list repaints; the brush list drops the current brush's thumbnails.
    std::function<void()> listUpdateView;
    std::function<void()> listClearCache;
    // The brush editor, when open and visible, shows the current brush's new opacity.
    std::function<void()> editorOpacityChanged;
    // Runs the size list editor on a copy of the list; true when it was accepted and
    // the copy holds the new list.
    std::function<bool(std::vector<double>& sizes)> editBrushSizes;
    // Replaces the option names of built-in brush types by their translations; the
    // labels hold the record's own names when it is called. Optional: without it the
    // record's names are shown.
    std::function<void(const zelk::CBrushInfo& brush, QLabel* const* labels, int count)> translateOptionNames;
};

void InstallBrushDockHooks(const NBrushDockHooks& hooks);
const NBrushDockHooks& BrushDockHooks();

// The record the next stroke draws with; never null.
zelk::CBrushInfo* CurrentBrush();
WidgetCanvas* BrushDockActiveCanvas();
// Whether the active canvas's brush thread has events queued or running.
bool BrushThreadBusy();
// The current brush may be written now: no stroke is reading it.
bool BrushWritable();
// The zoom of the active canvas window's view; 1 without one.
double ActiveCanvasZoom();
// The main window's size list; an empty list without the hook.
std::vector<double>& BrushDockSizes();

// The refresh after a change of the current brush, in this order: the list repaints,
// the preview redraws its stroke and its picture, the list drops the brush's
// thumbnails. Each reaches only the panels that exist.
void BrushRefreshSet();
void BrushListUpdateView();
void BrushListClearCache();
void BrushEditorOpacityChanged();
bool BrushEditSizes(std::vector<double>& sizes);
