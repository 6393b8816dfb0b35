/*
 * Opens the two onion-skin dialogs. Both receive a callback that looks up the active canvas when
 * they need it, not a fixed canvas.
 */
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/dialog_onion.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/man.h"

void MainWindow::onViewAnimeSettings()
{
    if (isMenuForbidden()) return;
    ExecOnionColorDialog(this, [this] { return AC(); });
}

void MainWindow::onViewAnimePlay()
{
    if (isMenuForbidden()) return;
    DialogOnionPlay* dialog = CreateDialogOnionPlay(this, [this] { return AC(); });
    // Without a document or animation data, the dialog's frame rate is left alone.
    WidgetCanvas* w = AC();
    if (w && w->HasDocument() && w->Canvas()->Data())
        if (const zelk::CVazavEngineAnimation* animation = w->Canvas()->Engine().Animation())
            dialog->SetFps(animation->Fps());
    // The command works as a toggle.
    if (dialog->isVisible())
        dialog->hide();
    else
        ShowModelessDialog(dialog);
}
