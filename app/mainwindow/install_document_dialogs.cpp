/*
 * Puts the comic guide and timeline settings runners into a copy of the menu hook table, then
 * stores the copy.
 */
#include "app/mainwindow/install_document_dialogs.h"

#include "app/dialogs/document/dialog_canvas_reso.h"
#include "app/dialogs/document/dialog_comic_guide.h"
#include "app/mainwindow/menu_dialog_hooks.h"

void InstallDocumentSizeDialogs()
{
    auto h = MenuDialogHooks();
    h.runComicGuide = &DialogComicGuide::Run;
    h.runTimelineSettings = &DialogTimeline::Execute;
    SetMenuDialogHooks(h);
}
