// What the brush editor needs of the brush docks. The editor and the docks are
// sibling floors, so the docks' side installs these services here and the editor
// reaches the docks only through the functions below. Each function used before
// its service is installed is reported once per call and does the safe nothing
// named beside it.
//
// GUI thread only. The brush being edited is the record a stroke on the brush
// input thread reads while it draws: every write the editor makes waits for
// BrushEditWaitIdle() first and is dropped when it answers false.
#pragma once

#include <functional>

class QComboBox;
class QString;
class WidgetTrackbarSimple2;

namespace zelk {
class CBrushInfo;
class CVazavBrushResource;
} // namespace zelk

struct NBrushEditDock {
    // The docks show the edited brush again: the preview panel (only when
    // redrawPreview), the list's repaint and thumbnails, the size and opacity bar.
    std::function<void(bool redrawPreview)> applyInfo;
    // The brush's tips and textures into the shared brush resources the next
    // stroke draws with (a unified brush: its tips and the textures of its strokes).
    std::function<void(zelk::CBrushInfo* brush)> loadBrushFiles;
    // The shared tip and texture images the next stroke draws with.
    std::function<zelk::CVazavBrushResource*()> resources;
    // The textures of a unified brush's strokes into the shared resources.
    std::function<void(zelk::CBrushInfo* brush)> loadBrushTexture;
    // The size curve of the size bar (0.1 .. 2000) on the editor's width bar.
    std::function<void(WidgetTrackbarSimple2* bar)> initSizeTrackbarRange;
    // Writes the brush and eraser lists; false when a list could not be written
    // (the saver has told the user).
    std::function<bool()> saveBrushList;
    // Waits until no brush thread holds a stroke; false when one still does.
    std::function<bool()> waitBrushIdle;
    // A stroke is running or queued on the active canvas's brush thread (pen down,
    // or events still to run); answers at once.
    std::function<bool()> brushBusy;
    // The blend-mode names of the layer panel, in the order of the blend index.
    std::function<void(QComboBox* combo)> addBlendNames;
    // Whether the current tool is the eraser.
    std::function<bool()> eraserTool;
    // One line of the debug log.
    std::function<void(const QString& line)> log;
};

void InstallBrushEditDock(const NBrushEditDock& dock);
const NBrushEditDock& BrushEditDock();

// Without the service: nothing.
void BrushEditApplyInfo(bool redrawPreview);
void BrushEditLoadFiles(zelk::CBrushInfo* brush);
void BrushEditLoadTexture(zelk::CBrushInfo* brush);
// Without the service: null.
zelk::CVazavBrushResource* BrushEditResources();
// Without the service: the bar keeps its own range.
void BrushEditInitSizeRange(WidgetTrackbarSimple2* bar);
// Without the service: false.
bool BrushEditSaveList();
// Without the service there is no brush thread to wait for: true.
bool BrushEditWaitIdle();
// Without the service there is no brush thread: false.
bool BrushEditBrushBusy();
// Without the service: nothing added.
void BrushEditAddBlendNames(QComboBox* combo);
// Without the service: false.
bool BrushEditEraserTool();
// Without the service the line goes to the Qt debug output.
void BrushEditLog(const QString& line);
