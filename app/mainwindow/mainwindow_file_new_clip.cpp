// New canvases from the clipboards, the clipboard question the canvas windows' paste
// asks through their host, and the Edit menu's copy and paste.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/canvas_texts.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_clip_select.h"
#include "app/dialogs/document/new_canvas_number.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_active_canvas.h"
#include "app/shell/heron_qt.h"
#include "app/shell/message_box.h"
#include "zelk/core/image.h"
#include "zelk/core/qt_clipboard.h"

#include <memory>

namespace {

const wchar_t* const kUntitled = L"Untitled";

} // namespace

int MainWindow::clipboardChoice()
{
    WidgetCanvas* canvas = AC();
    // The question opens over the active canvas, or over the main window when there is none.
    return AskClipboard(canvas ? static_cast<QWidget*>(canvas) : this);
}

void MainWindow::onFileNewClip()
{
    if (isMenuForbidden()) return;
    endFloating(true);
    switch (ClipboardSource()) {
    case TClipSource::Ask: {
        // 0 takes the application's own clipboard and 1 the system's; any other answer creates
        // nothing.
        const int choice = AskClipboard(this);
        if (choice == 0) fileNewClipOwn();
        if (choice == 1) fileNewClipSys();
        return;
    }
    case TClipSource::Own: fileNewClipOwn(); return;
    default: fileNewClipSys(); return;
    }
}

void MainWindow::fileNewClipOwn()
{
    zelk::HeronData* clip = zelk::HM()->Clipboard().Data();
    // An empty own clipboard ends the command without a message.
    if (!clip || !clip->Core()) return;
    if (!zelk::HM()->CanCreateData()) {
        ShowMessage(QMessageBox::Warning, this, tooManyDocumentsText());
        return;
    }
    // The smart pointer deletes the new window on each early return below, until release hands it
    // to AfterInitChild.
    auto w = std::make_unique<WidgetCanvas>(this, nullptr);
    if (!w->HasDocument()) return;
    auto core = std::unique_ptr<zelk::CVazavEngine>(zelk::HM()->CreateCore());
    // The new document gets a copy, so the clipboard keeps its content for further pastes.
    core->Copy(*clip->Core());
    if (!w->Canvas()->ReplaceDocument(core.get())) return;
    // ReplaceDocument takes over the engine only when it succeeds, so ownership is given up after
    // the check. Releasing earlier would leak the engine on failure; not releasing would delete it
    // twice.
    core.release();
    w->AfterInitialize();
    AfterInitChild(w.release(), kUntitled);
    zelk::HQ()->updateStatusTitle();
}

void MainWindow::fileNewClipSys()
{
    zelk::CImage32 c32;
    zelk::CImage8 c8;
    zelk::CImage1 c1;
    // ReadClipImage fills one of the three images and reports through kind which one; the choice
    // of Initialize below depends on it.
    int kind = 0;
    // Another program's picture is held to the New dialog's sides before it is decoded.
    const zelk::TClipRead read = zelk::ReadClipImage(&c32, &c8, &c1, &kind, new_canvas::kMaxSide);
    if (read == zelk::TClipRead::TooLarge) ShowMessage(QMessageBox::Warning, this, CanvasRefusalText(102));
    // A picture that does not read says so, as a paste of it does.
    if (read == zelk::TClipRead::Failed)
        ShowMessage(QMessageBox::Warning, this, WidgetCanvas::ClipboardUnreadableText());
    // Results other than the two reported above end here silently.
    if (read != zelk::TClipRead::Read) return;
    if (!zelk::HM()->CanCreateData()) {
        ShowMessage(QMessageBox::Warning, this, tooManyDocumentsText());
        return;
    }
    auto w = std::make_unique<WidgetCanvas>(this, nullptr);
    if (!w->HasDocument()) return;
    // A kind that is neither 1-bit nor 8-bit goes to the 32-bit image.
    const bool made = kind == zelk::CLIP_KIND_1   ? w->Initialize(&c1)
                      : kind == zelk::CLIP_KIND_8 ? w->Initialize(&c8)
                                                  : w->Initialize(&c32);
    if (!made) return;
    AfterInitChild(w.release(), kUntitled);
    zelk::HQ()->updateStatusTitle();
}
