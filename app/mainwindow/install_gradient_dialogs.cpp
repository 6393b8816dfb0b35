/*
 * Links the gradient editor with the main window in both directions. The editor gets a host of
 * callbacks for the gradient list, the current index, the tool and the saving, while the menu
 * hooks, the filter registry and the command prompts get the functions that show or run the
 * editor. Each host callback asks for the main window anew and does nothing, or returns null or 0,
 * when there is none.
 */
#include "app/mainwindow/install_gradient_dialogs.h"

#include "app/dialogs/filter/filter_dialog_frame.h"
#include "app/dialogs/misc/dialog_grad_edit.h"
#include "app/mainwindow/command_prompts.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"

void InstallGradientDialogs()
{
    NGradEditHost host;
    // The editor receives a pointer to the main window's own list, not a copy, so its changes act
    // on that list directly.
    host.grads = []() -> std::vector<zelk::CGradMapMaker>* { return Main() ? &Main()->Grads() : nullptr; };
    host.index = [] { return Main() ? Main()->GradsIndex() : 0; };
    host.setIndex = [](int i) {
        if (Main()) Main()->SetGradsIndex(i);
    };
    host.mainWindow = []() -> QWidget* { return Main(); };
    host.customTool = [] {
        if (!Main()) return;
        Main()->setGradTool();
        Main()->setGradsCustom();
    };
    host.updatePreview = [] {
        if (Main()) Main()->updateGradPreview(-1);
    };
    host.activeCanvas = []() -> WidgetCanvas* { return Main() ? Main()->AC() : nullptr; };
    host.addBench = [](const QString& line) {
        if (Main()) Main()->addBench(line);
    };
    // An edit only schedules the saving of the list; nothing is written within this call.
    host.edited = [] {
        if (Main()) Main()->scheduleGradsSave();
    };
    SetGradEditHost(host);

    auto h = MenuDialogHooks();
    h.showGradEditor = &ShowDialogGrad;
    h.hideGradEditor = &HideDialogGrad;
    h.updateGradEditor = &UpdateDialogGrad;
    // Comparing addresses tells the main window's own list from any other the caller passes in.
    // Another list is filled in the same way, but the current index is left alone.
    h.builtInGrads = [](std::vector<zelk::CGradMapMaker>& list) {
        DialogGradEdit::initGrads(list);
        // A list rebuilt while the editor was never open keeps its index, which must
        // still name a gradient.
        if (Main() && &list == &Main()->Grads()) Main()->SetGradsIndex(Main()->GradsIndex());
    };
    SetMenuDialogHooks(h);
    // The gradient map filter runs through the editor in filter mode.
    RegisterFilterDialog(int(TFilterDialog::GradMap), &RunGradMapFilter);

    auto c = SetCommandPrompts({});
    // The prompt takes a flag where the menu hooks have two separate entries; both end in the same
    // show and hide functions.
    c.gradientEditor = [](bool show) { show ? ShowDialogGrad() : HideDialogGrad(); };
    SetCommandPrompts(c);
}
