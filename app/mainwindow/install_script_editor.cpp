/*
 * Gives the brush script editor its view of the program and puts its toggle into the menu hooks.
 * The host reads the current brush and reads or writes the folder setting at the time of each
 * call. A handler on the application's quit signal saves an editor that is still visible.
 */
#include "app/mainwindow/install_script_editor.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/dialogs/brush/dialog_bs.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"

#include <QCoreApplication>

void InstallScriptEditor()
{
    NBSEditorHost host;
    // The brush is asked for anew on each call, so the editor follows a change of brush without a
    // new host.
    host.activeBrush = []() -> const zelk::CBrushInfo* { return zelk::HM()->Control()->BrushInfo(); };
    host.mainWindow = []() -> QWidget* { return Main(); };
    // Without a main window the folder is an empty string, and setting it does nothing.
    host.folder = [] { return Main() ? Main()->getBsEditorFolder() : QString(); };
    host.setFolder = [](const QString& folder) {
        if (Main()) Main()->setBsEditorFolder(folder);
    };
    SetBSEditorHost(host);

    auto h = MenuDialogHooks();
    h.toggleScriptEditor = &ToggleDialogBS;
    SetMenuDialogHooks(h);

    // Hiding writes the working copy; a quit with the editor open never hides it.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] {
            // The dialog is looked up at quit, since it may not have been created yet when the
            // handler is connected. A hidden one is skipped because hiding has already written its
            // copy.
            if (DialogBS* dialog = GetDialogBS(); dialog && dialog->isVisible()) dialog->saveOnQuit();
        });
    }
}

void RefreshScriptEditor() { UpdateBSEditorControl(); }
