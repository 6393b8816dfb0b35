#include "app/mainwindow/install_env_dialogs.h"

#include "app/dialogs/misc/dialog_about.h"
#include "app/dialogs/misc/dialog_snap.h"
#include "app/mainwindow/command_prompts.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"

void InstallEnvironmentDialogs()
{
    NMenuDialogHooks hooks = MenuDialogHooks();
    hooks.runAbout = [](QWidget* parent) {
        DialogAbout d(
            parent, [] { CreateDialogDebug(); }, [] { CreateDialogBench(); });
        d.exec();
    };
    SetMenuDialogHooks(hooks);

    NCommandPrompts prompts = SetCommandPrompts({});
    prompts.snapName = &DialogSnap::Ask;
    SetCommandPrompts(prompts);
}
