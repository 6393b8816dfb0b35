// The main window's side of autosave: the controller's folders, host and settings,
// the documents each tick hands it, the clean-up a canvas window asks for, and the
// start-up recovery with the reopening of what the user took back.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/qvp/qvp_autosave.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/qt_settings.h"

#include <QSettings>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// How long the end waits for each canvas's brush thread to draw a stroke out.
constexpr std::chrono::seconds kLiftWait{3};

} // namespace

void MainWindow::initAutoSave()
{
    m_autoSave.initFolder(m_files.folder);
    // Committing and joining a large document's package takes hundreds of ms.
    m_autoSave.setFinishOnPool(true);
    NAutoSaveHost host;
    host.parent = [this]() -> QWidget* { return this; };
    host.status = [this](const QString& text) { updateStautsAutoSave(text); };
    host.log = [this](const QString& text) { addDebug(text); };
    host.reopen = [this](const QString& file, int64_t number, const QString& path) {
        WidgetCanvas* w = MainMisc::OpenImage(file, false);
        if (!w || !w->Canvas() || !w->Canvas()->Data()) return false;
        // The open gave the document a folder of its own; it writes into the recovered one.
        const QString opened = w->AutoSaveFolder();
        w->Canvas()->Data()->m_creationTime = number;
        if (opened != CMistHeronAutoSave::folderName(number)) m_autoSave.autoSaveClean(opened, true);
        w->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
            if (zelk::CVazavEngine* core = e.Core()) {
                core->SetFileName(path.toStdWString());
                core->EditAllLayer();
            }
        });
        w->updateCanvasCaption();
        w->SetUnsavedMark(true);
        return true;
    };
    m_autoSave.setHost(host);
    // A new document never takes the number of a folder still on disk (left by a crash
    // and not yet offered, restored, or another running program's) and claims its own.
    zelk::HM()->SetAutosaveNumberTaken(m_autoSave.numberTaken());
}

void MainWindow::readAutoSaveSettings()
{
    if (m_settings) {
        m_autoSave.readSettings(*m_settings);
        return;
    }
    // Until the main settings object exists, the keys are read from the file itself.
    std::unique_ptr<QSettings> s(zelk::NewSettings(m_files.config));
    if (s) m_autoSave.readSettings(*s);
}

std::vector<NAutoSaveDocument> MainWindow::autoSaveDocuments()
{
    std::vector<NAutoSaveDocument> documents;
    for (WidgetCanvas* w : Children()) {
        if (!w->Canvas() || !w->Canvas()->Data() || !w->ReadyToPaint()) continue;
        zelk::HeronData* data = w->Canvas()->Data();
        auto same = std::find_if(documents.begin(), documents.end(),
                                 [&](const NAutoSaveDocument& d) { return d.canvas->Data() == data; });
        if (same != documents.end()) {
            same->others.push_back(&w->AutoSave());
            same->brushBusy = same->brushBusy || w->BrushQueueBusy();
            continue;
        }
        NAutoSaveDocument d;
        d.canvas = w->Canvas();
        d.record = &w->AutoSave();
        d.brushBusy = w->BrushQueueBusy();
        documents.push_back(d);
    }
    return documents;
}

void MainWindow::autoSaveTick()
{
    WidgetCanvas* active = AC();
    std::vector<NAutoSaveDocument> documents = autoSaveDocuments();
    const NAutoSaveDocument* activeDoc = nullptr;
    NAutoSaveDocument activeEntry;
    if (active && active->Canvas()) {
        activeEntry.canvas = active->Canvas();
        activeEntry.record = &active->AutoSave();
        activeEntry.brushBusy = active->BrushQueueBusy();
        activeDoc = &activeEntry;
    }
    m_autoSave.autoSave(activeDoc, documents);
}

void MainWindow::saveDocumentsBeforeEnd()
{
    // A stroke still being drawn is the document's latest work, and its first one
    // leaves the document unedited until it ends: it is ended where the pen is.
    for (WidgetCanvas* w : Children())
        if (zelk::HeronCanvasThread* t = w->Thread()) t->LiftPressed(kLiftWait);
    std::vector<NAutoSaveDocument> documents = autoSaveDocuments();
    m_autoSave.autoSaveNow(documents);
}

void MainWindow::saveBeforeEnd()
{
    zelk::HeronQt* hq = zelk::HQ();
    if (hq->m_shutdown) return;
    saveDocumentsBeforeEnd();
    hq->m_shutdown = true;
    shutdown();
}

void MainWindow::autoSaveClean(WidgetCanvas* canvas)
{
    if (!canvas || !canvas->Canvas() || !canvas->Canvas()->Data()) return;
    // Every window's record on this document ends its run: the files go now.
    const zelk::HeronData* data = canvas->Canvas()->Data();
    for (WidgetCanvas* w : Children())
        if (w->Canvas() && w->Canvas()->Data() == data) w->AutoSave().OnSaved();
    canvas->AutoSave().OnSaved();
    m_autoSave.autoSaveClean(canvas->AutoSaveFolder(), true);
}

void MainWindow::autoSaveRecover() { m_autoSave.autoSaveRecover(); }
