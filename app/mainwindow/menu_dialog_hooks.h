// The dialogs and managers that the Filter, Color, Brush, View, Animation and Help
// commands open but whose windows other parts of the front end build: each is reached
// through one hook that the composition root installs. A hook used before it is
// installed is an error: the command logs a warning line and does nothing else.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;
class WidgetCanvas;

namespace zelk {
class CGradMapMaker;
class CVazavComicGuide;
class CVazavEngineCMS;
} // namespace zelk

// The filters that run through a dialog of their own.
enum class TFilterDialog : int {
    Level,
    Bright,
    Hue,
    ToneCurve,
    Poster,
    ColorBalance,
    ChannelOp,
    ChromaticAberration,
    GradMap,
    Gauss,
    MotionBlur,
    LensBlur,
    UnsharpMask,
    Mosaic,
    Extract,
    Swirl,
    Wave,
    Wagara,
    Noise,
    LineConcent,
    LineRyusen,
    LineUrchin,
};

// The Brush menu's commands that belong to the brush management.
enum class TBrushManageCommand : int {
    Store,
    Add,
    AddMaterial,
    AddScript,
    AddGroup,
    Duplicate,
    Remove,
    Export,
    Import,
};

struct NMenuDialogHooks {
    // Runs the filter's dialog modally for the canvas (already in filter mode) and,
    // when accepted, applies the chosen filter as one undo step; the dialog's result
    // (1 accepted).
    std::function<int(TFilterDialog, WidgetCanvas*)> runFilter;
    // The modeless gradient editor.
    std::function<void()> showGradEditor;
    std::function<void()> hideGradEditor;
    std::function<void()> updateGradEditor;
    // The built-in gradients appended to the list.
    std::function<void(std::vector<zelk::CGradMapMaker>&)> builtInGrads;
    std::function<void(TBrushManageCommand)> brushManage;
    // The one brush-script editor of the process, made on first use with parent as its
    // parent: hidden when visible, shown otherwise.
    std::function<void(QWidget* parent)> toggleScriptEditor;
    // The colour-management dialog bound to the live record, which it changes as the
    // user edits; its result, and its "Use Monitor Profile" box in useMonitor.
    std::function<int(zelk::CVazavEngineCMS& live, bool& useMonitor)> runColorManagement;
    // The comic guide dialog filled from the canvas; on result 1 guide holds the
    // values the user chose.
    std::function<int(WidgetCanvas*, zelk::CVazavComicGuide& guide)> runComicGuide;
    // The central area's timeline panel shown when hidden and hidden when shown, and
    // the timeline settings dialog for the canvas.
    std::function<void()> toggleTimeline;
    std::function<void(WidgetCanvas*)> runTimelineSettings;
    // Modal about and credits dialogs, and the one debug dialog (shown, made on first
    // use), each with parent as its parent.
    std::function<void(QWidget* parent)> runAbout;
    std::function<void(QWidget* parent)> runStaff;
    std::function<void(QWidget* parent)> showDebugDialog;
};

// Replaces the hooks; returns the previous ones, so that a test can put them back.
NMenuDialogHooks SetMenuDialogHooks(NMenuDialogHooks hooks);
const NMenuDialogHooks& MenuDialogHooks();
// False, with a warning line naming what, when hook is not installed.
bool MenuHookMissing(const char* what);
template <class F>
bool MenuHookReady(const F& hook, const char* what)
{
    return hook ? true : MenuHookMissing(what);
}
