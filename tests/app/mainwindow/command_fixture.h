// The document the command tests start from, on the real main window offscreen and as a
// twin without a window, and an exact comparison of two documents.
//
// The document, 150 x 100 at 72 dpi, bottom to top (ids are the engine's):
//   0 "Layer 1"  32-bit, empty            in folder "A"
//   1 "colour"   32-bit, painted          in folder "A"   <- current layer
//   2 "grey"     8-bit, painted           in folder "A"
//   3 "A"        folder                   root: animation frame 0
//   4 "tone"     1-bit, painted           in folder "B"
//   5 "masked"   32-bit with a painted mask, in folder "B"
//   6 "text"     text layer               in folder "B"
//   7 "B"        folder                   root: animation frame 1
// the animation on (two frames), and a rectangular selection (20, 12) 70 x 50. The
// undo history starts empty.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/heron/heron_canvas.h"
#include "tests/app/mainwindow/main_window_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DialogDebug;
class WidgetCanvas;

namespace zelk {
class CVazavEditContext;
class CVazavEngine;
class CVazavLayer;
} // namespace zelk

namespace cmdfix {

constexpr int kWidth = 150;
constexpr int kHeight = 100;
constexpr int kDpi = 72;
// The selection rectangle.
constexpr int kSelX = 20, kSelY = 12, kSelW = 70, kSelH = 50;
// Stack positions of the layers above.
enum NLayerIndex : int {
    kLayer1 = 0,
    kColour = 1,
    kGrey = 2,
    kFolderA = 3,
    kTone = 4,
    kMasked = 5,
    kText = 6,
    kFolderB = 7,
    kLayerCount = 8,
};

// Fills a document fresh from Initialize(kWidth, kHeight, 32-bit, kDpi) with the layers,
// pixels, mask, animation and selection above, and clears its undo history.
void BuildDocument(zelk::CVazavEditContext& e);

// Everything the commands may change, as text (sizes, the current and the selected
// layers, every layer property and material, the animation, the selection kind) and as the raw
// pixels of every layer image, mask and the selection, so that two documents compare
// exactly and a difference is named.
struct NDocSnapshot {
    std::string text;
    // One entry per image: its name ("layer 3", "mask 5", "selection") and its pixels
    // row by row, each widened to 64 bits.
    std::vector<std::pair<std::string, std::vector<uint64_t>>> images;
};
NDocSnapshot Snapshot(const zelk::CVazavEngine& e);
::testing::AssertionResult SameDocument(const NDocSnapshot& expected, const NDocSnapshot& actual);
// The layer at index of e by its name; null when there is none.
zelk::CVazavLayer* LayerNamed(const zelk::CVazavEngine& e, const std::wstring& name);

// The same document on a canvas of the engine without a window: the test runs engine
// actions on it through its guarded edit entry.
class NTwin {
public:
    NTwin();
    zelk::HeronCanvas& Canvas() { return *m_canvas; }
    const zelk::CVazavEngine& Engine() const;
    // Runs action on the twin's edit context; false when the canvas refused it.
    bool Run(const std::function<void(zelk::CVazavEditContext&)>& action);
    NDocSnapshot Snap() const;
    int UndoSteps() const;
    int RedoSteps() const;
    void Undo();
    void Redo();

private:
    std::unique_ptr<zelk::HeronCanvas> m_canvas;
};

// Waits, handling events, until done holds; false after five seconds.
bool WaitFor(const std::function<bool()>& done);

// The drawing colour for the lifetime of the value; the one before it comes back.
class NForegroundColour {
public:
    explicit NForegroundColour(uint32_t argb);
    ~NForegroundColour();
    NForegroundColour(const NForegroundColour&) = delete;
    NForegroundColour& operator=(const NForegroundColour&) = delete;

private:
    uint32_t m_before;
};

// The real main window with one canvas window holding the document, active; the debug
// log shown and recording, so that refusals can be read.
class CommandFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    MainWindow* W() const { return m_window->w.get(); }
    WidgetCanvas* Canvas() const { return m_canvas; }
    zelk::HeronCanvas& C() const;
    const zelk::CVazavEngine& Engine() const;
    NDocSnapshot Snap() const { return Snapshot(Engine()); }
    // Undo steps the history can still undo, and redo.
    int UndoSteps() const;
    int RedoSteps() const;
    // One step back or forward on the canvas's history (not through a command).
    void Undo();
    void Redo();
    // Runs action on the window's document through the guarded edit entry (to set a row
    // up); false when refused.
    bool Run(const std::function<void(zelk::CVazavEditContext&)>& action);
    // A menu action by object name, triggered as the menu would.
    void Trigger(const char* actionName);

    // A stroke held mid-way on the brush thread: the press has been drawn, the button is
    // still down. ReleaseStroke lifts it and waits until the thread hands the canvas back.
    void HoldStroke();
    void ReleaseStroke();
    // The table row of a command that changes the document: command on the window and
    // action on the twin give equal documents and steps new steps each (the twin and
    // the window equal before); one undo gives the document before, redo the twin's
    // after its own undo and redo.
    void ExpectLikeTwin(const std::function<void()>& command, NTwin& twin,
                        const std::function<void(zelk::CVazavEditContext&)>& action, int steps = 1);
    // The refusal row: with a stroke held on the brush thread, command leaves the
    // document byte-identical, records no step and the log says why.
    void ExpectRefusedWhileStroking(const std::function<void()>& command);
    // Whether the debug log holds line, and the log cleared.
    bool LogHas(const QString& line) const;
    void ClearLog();

    std::unique_ptr<NWindow> m_window;
    WidgetCanvas* m_canvas = nullptr;
    DialogDebug* m_debug = nullptr;
    // The pen a held stroke draws with, and the brush it stands in for.
    zelk::CBrushInfo m_pen;
    zelk::CBrushInfo* m_brushBefore = nullptr;
    bool m_penSet = false;
};

} // namespace cmdfix
