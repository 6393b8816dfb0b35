/*
 * Brings files into the active document as layers and turns a failed import into at most one
 * message box. A drop first settles pending work on the canvas, then takes the URLs one by one,
 * and every path that passes the drop check runs the same import as a single file, with its own
 * wait cursor, message and panel refresh. Paths that fail the check never reach the import and are
 * reported together after the loop.
 */
#include "app/docks/layer_drop.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/docks/layer_dock_host.h"
#include "app/i18n/trans_layer.h"
#include "app/shell/message_box.h"
#include "app/shell/open_check.h"
#include "app/shell/window_state_manager.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

TLayerImport LayerImportFile(QWidget* parent, const QString& path)
{
    return LayerImportFile(parent, LayerDockWindow(), path);
}

TLayerImport LayerImportFile(QWidget* parent, WidgetCanvas* window, const QString& path)
{
    zelk::HeronCanvas* canvas = window ? window->Canvas() : nullptr;
    if (!canvas || !canvas->Data()) return TLayerImport::NoCanvas;
    TLayerImport result;
    QString why;
    {
        // The inner scope ends the wait cursor and the progress display before a message box below
        // can open.
        zelk::NWaitCursor wait;
        const NQtProgressBracket progress;
        result = ImportAsLayer(*canvas, path, &WidgetCanvas::RoadProgress, &why);
    }
    if (result == TLayerImport::NotAFile)
        ShowMessage(QMessageBox::Warning, parent, OpenRefusal(QDir::toNativeSeparators(path)));
    else if (result == TLayerImport::ReadFailed && !why.isEmpty())
        // Worded as the document open words the same fault.
        ShowMessage(QMessageBox::Warning, parent, why + "\n\n" + QDir::toNativeSeparators(path));
    else if (result == TLayerImport::ReadFailed)
        ShowMessage(QMessageBox::Warning, parent, QObject::tr("Open failed"), QMessageBox::Ok,
                    QDir::toNativeSeparators(path));
    else if (result == TLayerImport::Misplaced)
        ShowMessage(QMessageBox::Warning, parent, Trans_StrLayer(108));
    else if (result == TLayerImport::Full)
        ShowMessage(QMessageBox::Warning, parent, LayerImportNoRoomText());
    else if (result == TLayerImport::FullObjects)
        ShowMessage(QMessageBox::Warning, parent, LayerImportNoObjectRoomText());
    // The window cannot be null here, since a null one has already returned NoCanvas.
    if (result == TLayerImport::Added) window->onResize();
    // The panels are refreshed after a failed import as well; only the NoCanvas return at the top
    // skips this.
    if (ILayerDockHost* h = LayerDockHost())
        h->vazavUpdate(zelk::update::NAVI_R | zelk::update::CHILD_R | zelk::update::LAYER_R);
    return result;
}

QString LayerImportNoRoomText()
{
    return QObject::tr("The file could not be added as a layer: a document holds at most %1 layers.")
        .arg(zelk::CVazavEngine::LAYER_MAX);
}

QString LayerImportNoObjectRoomText()
{
    return QObject::tr("The file could not be added: a vector layer holds at most %1 objects.")
        .arg(zelk::CVazavLayerVector::OBJECT_MAX);
}

bool LayerDropAcceptable()
{
    const zelk::HeronCanvas* c = LayerDockCanvas();
    if (!c || !c->Engine().CanAddLayer()) return false;
    const zelk::CVazavLayer* layer = c->Engine().ActiveLayer();
    // A document with no current layer still accepts the drop.
    return !layer || !layer->IsVector();
}

void LayerDragEnter(QDragEnterEvent* e)
{
    if (LayerDropAcceptable()) e->acceptProposedAction();
}

int LayerDropFiles(QWidget* parent, const QMimeData* mime)
{
    // This and the transform's cancel come before the checks, so both take effect even when the
    // drop then adds nothing.
    if (ILayerDockHost* h = LayerDockHost()) h->endFloating();
    if (WidgetCanvas* w = LayerDockWindow()) w->CancelTransform();
    if (!LayerDockCanvas() || !mime || !mime->hasUrls()) return 0;
    int added = 0;
    QStringList refused;
    for (const QUrl& url : mime->urls()) {
        const QString path = LocalFilePath(workaroundMimeDataUrl(url));
        if (path.isEmpty()) continue;
        const QString refusal = DropRefusal(QDir::toNativeSeparators(path), DocumentDropKinds());
        if (!refusal.isEmpty()) {
            refused << refusal;
            continue;
        }
        // A failed import does not stop the loop: of three files with an unreadable second one,
        // the other two are still tried and the count can reach 2.
        if (LayerImportFile(parent, path) == TLayerImport::Added) ++added;
    }
    if (!refused.isEmpty()) ShowMessage(QMessageBox::Warning, parent, refused.join("\n\n"));
    return added;
}
