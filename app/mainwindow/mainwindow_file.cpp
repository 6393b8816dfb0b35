// The File menu, the hand-over of a new document window, the recent entries and the
// two guards every command applies first.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/docks/layer_drop.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_active_canvas.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk_sys.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QUrl>

QString MainWindow::tooManyDocumentsText()
{
    return tr("No more documents can be open at once; close one first.");
}

void MainWindow::AfterInitChild(WidgetCanvas* canvas, const std::wstring& name)
{
    if (!canvas) return;
    QMdiSubWindow* sub = m_central->Area()->addSubWindow(canvas);
    // The document window's own menu holds Ctrl+F4 as well; with two holders of one
    // key Qt fires neither, so the File menu's Close keeps its keys alone.
    if (QMenu* menu = sub->systemMenu())
        for (QAction* a : menu->actions()) a->setShortcut(QKeySequence());
    sub->showMaximized();
    if (zelk::HeronCanvas* c = canvas->Canvas())
        c->RunEdit([&name](zelk::CVazavEditContext& e) { e.Core()->SetFileName(name); });
    canvas->SetReadyToPaint(true);
    updateAllChildTitle();
    zelk::HeronCanvas* c = canvas->Canvas();
    if (c && c->Data() && c->View()) {
        const zelk::CVazavView& view = *c->View();
        if (view.ClientWidth() < c->Engine().Width() || view.ClientHeight() < c->Engine().Height())
            canvas->onViewZoomAdjust();
    }
}

void MainWindow::updateAllChildTitle()
{
    for (WidgetCanvas* w : Children()) w->updateCanvasCaption();
}

namespace {

// A path as a menu entry shows it: an "&" would mark the next letter as the entry's key
// and vanish, and a tab would move the rest into the shortcut column.
QString MenuText(QString path) { return path.replace('&', QLatin1String("&&")).replace('\t', ' '); }

} // namespace

void MainWindow::updateMRUActions()
{
    zelk::HeronQt* hq = zelk::HQ();
    for (int i = 0; i < zelk::HeronQt::MRU_MAX; ++i) {
        const size_t n = size_t(i);
        // A hidden entry holds the form's placeholder, not a path that left the list.
        const QString number = QString::number(i);
        if (QAction* a = hq->m_mruFileActions[n]) {
            a->setVisible(n < hq->m_mruFiles.size());
            a->setText(a->isVisible() ? MenuText(hq->m_mruFiles[n]) : QStringLiteral("File") + number);
        }
        if (QAction* a = hq->m_mruFolderActions[n]) {
            a->setVisible(n < hq->m_mruFolders.size());
            a->setText(a->isVisible() ? MenuText(hq->m_mruFolders[n]) : QStringLiteral("Folder") + number);
        }
    }
}

const char* MainWindow::canvasBusy(WidgetCanvas* w)
{
    if (!w || !w->Canvas() || !w->Canvas()->Data()) return nullptr;
    const zelk::HeronCanvas& c = *w->Canvas();
    if (c.Brushing()) return "Brushing";
    if (c.MouseDown()) return "MouseDown";
    if (c.Engine().Working()) return "Working";
    if (c.Event()->Locked() || WidgetCentral::Processing()) return "EventLocked";
    if (w->BrushQueueBusy()) return "BrushQueue";
    // A command's modal dialog holds the document it was opened over.
    if (QApplication::activeModalWidget()) return "Modal";
    return nullptr;
}

bool MainWindow::isMenuForbidden()
{
    const char* why = canvasBusy(AC());
    if (!why) return false;
    addDebug(QString("isMenuForbidden ") + why);
    return true;
}

void MainWindow::endFloating(bool b)
{
    WidgetCanvas* w = AC();
    if (!w || !w->Canvas() || !w->Canvas()->Data()) return;
    const int32_t flags = w->Canvas()->EndFloating(b);
    if (flags == 0) return;
    const int cursor = zelk::BeginWaitCursor();
    w->onResize();
    vazavUpdate(flags);
    addDebug("endFloating: " + QString::number(flags));
    zelk::EndWaitCursor(cursor);
}

void MainWindow::onFileSave()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileSave(); });
}

void MainWindow::onFileSaveAs()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileSaveAs(); });
}

void MainWindow::onFileSaveAsDate()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileSaveAsDate(); });
}

void MainWindow::onFileOpenAsLayer()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileOpenAsLayer(); });
}

void MainWindow::onFileClose()
{
    if (isMenuForbidden()) return;
    endFloating(true);
    if (QMdiSubWindow* sub = m_central->Area()->currentSubWindow()) sub->close();
}

QString MainWindow::fileOpenDialog() { return MainMisc::OpenImageDialog(getOpenFolder()); }

void MainWindow::fileOpenFolder(const QString& folder)
{
    const QString path = MainMisc::OpenImageDialog(folder);
    if (!path.isEmpty()) MainMisc::OpenImage(path, true);
}

void MainWindow::onFileOpen()
{
    endFloating(true);
    const QString path = fileOpenDialog();
    if (!path.isEmpty()) MainMisc::OpenImage(path, true);
}

void MainWindow::onFileAutoBackup()
{
    endFloating(true);
    zelk::OpenUrlOrShowWhere(QUrl::fromLocalFile(m_files.folder + "autosave_backup/"), this);
}

void MainWindow::onFileMRU(int index)
{
    endFloating(true);
    const std::vector<QString>& files = zelk::HQ()->m_mruFiles;
    if (index < 0 || size_t(index) >= files.size()) return;
    // A copy: opening reorders the list.
    const QString path = files[size_t(index)];
    MainMisc::OpenImage(path, true);
}

void MainWindow::onFileMRUFolder(int index)
{
    endFloating(true);
    const std::vector<QString>& folders = zelk::HQ()->m_mruFolders;
    if (index < 0 || size_t(index) >= folders.size()) return;
    const QString folder = folders[size_t(index)];
    fileOpenFolder(folder);
}

// A press of these tools holds no stroke that a zoom could disturb: the wheel zooms
// even while the button is down or the canvas is busy.
bool MainWindow::isWheelForbidden()
{
    const zelk::CVazavTool* tool = zelk::HM()->Tool();
    const bool shape = zelk::HM()->Control()->shapeStrokeMode != zelk::shape_stroke::Freehand;
    if (tool && (tool->IsSelect() || tool->IsFill() || tool->IsMove() || (tool->IsBrush() && shape)))
        return false;
    return isMenuForbidden();
}

void MainWindow::updateCanvasTitle(WidgetCanvas* canvas) { zelk::HQ()->updateWindowTitle(canvas); }

void MainWindow::updateStatusTitle() { zelk::HQ()->updateStatusTitle(); }

bool MainWindow::takeForceRelayout()
{
    const bool force = m_resizedDuringTransform;
    m_resizedDuringTransform = false;
    return force;
}

// The File menu takes the layer list's own import, so that a picture's layer is named
// after its file and a package's layers join the document as they do from the list.
void MainWindow::importAsLayer(WidgetCanvas* canvas, const QString& path)
{
    LayerImportFile(this, canvas, path);
}
