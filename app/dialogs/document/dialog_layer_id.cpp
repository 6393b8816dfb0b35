#include "app/dialogs/document/dialog_layer_id.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_prop.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_frame.h"
#include "zelk/core/vazav.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

bool DialogLayerID::gPosInit = false;
int DialogLayerID::gPosX = 0;
int DialogLayerID::gPosY = 0;

DialogLayerID::DialogLayerID(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Edit Layer ID");
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);
    for (auto [label, field] : {std::pair{"ID", &m_id}, std::pair{"Parent ID", &m_parentId}}) {
        auto* row = new QHBoxLayout;
        *field = new QLineEdit(this);
        row->addWidget(new QLabel(label, this));
        row->addWidget(*field);
        box->addLayout(row);
    }
    AddOkCancelRow(this, box);
}

QSize DialogLayerID::sizeHint() const { return QSize(zelk::CVazav::MagInt(100), 1); }

void DialogLayerID::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    repaint();
}

void DialogLayerID::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}

namespace {

bool ParseDecimal(const QString& text, int* value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok, 10);
    return ok;
}

} // namespace

TLayerIdFault CheckLayerID(const zelk::CVazavEngine& e, int index, const QString& idText,
                           const QString& parentText, int* id, int* parent)
{
    const zelk::CVazavLayer* layer = e.LayerAt(index);
    if (!layer) return TLayerIdFault::NoLayer;
    int newId = 0, newParent = 0;
    if (!ParseDecimal(idText, &newId) || !ParseDecimal(parentText, &newParent))
        return TLayerIdFault::NotNumber;
    if (newId < 0 || newId > zelk::LAYER_ID_MAX) return TLayerIdFault::IdOutOfRange;
    for (int i = 0; i < e.LayerNum(); ++i) {
        const zelk::CVazavLayer* other = e.LayerAt(i);
        if (i != index && other && other->ID() == newId) return TLayerIdFault::IdTaken;
    }
    if (newParent != zelk::LAYER_PARENT_NONE) {
        const int folder = e.FindLayerIndexByID(newParent);
        const zelk::CVazavLayer* f = e.LayerAt(folder);
        if (folder == index || !f || !f->IsFolder() || !e.BelongFolder(index, newParent))
            return TLayerIdFault::ParentNotHolding;
    }
    // The layers inside a folder name it by its ID: a new one would leave them
    // without their folder.
    if (layer->IsFolder() && newId != layer->ID()) {
        for (int i = 0; i < e.LayerNum(); ++i) {
            const zelk::CVazavLayer* other = e.LayerAt(i);
            if (i != index && other && other->ParentID() == layer->ID()) return TLayerIdFault::FolderInUse;
        }
    }
    *id = newId;
    *parent = newParent;
    return TLayerIdFault::None;
}

QString LayerIdFaultText(TLayerIdFault fault)
{
    switch (fault) {
    case TLayerIdFault::None: return QString();
    case TLayerIdFault::NoLayer: return QObject::tr("There is no current layer.");
    case TLayerIdFault::NotNumber: return QObject::tr("Both IDs must be whole numbers.");
    case TLayerIdFault::IdOutOfRange:
        return QObject::tr("The layer ID must lie between 0 and %1.").arg(zelk::LAYER_ID_MAX);
    case TLayerIdFault::IdTaken: return QObject::tr("Another layer already has this ID.");
    case TLayerIdFault::ParentNotHolding:
        return QObject::tr("The parent ID must be -1 or the ID of a folder that holds the layer.");
    case TLayerIdFault::FolderInUse:
        return QObject::tr("The ID of a folder that holds layers cannot be changed.");
    case TLayerIdFault::Refused: return QObject::tr("The canvas is busy; try again.");
    }
    return QString();
}

TLayerIdFault ApplyLayerID(zelk::HeronCanvas& canvas, const QString& idText, const QString& parentText)
{
    if (!canvas.Data()) return TLayerIdFault::NoLayer;
    TLayerIdFault fault = TLayerIdFault::Refused;
    canvas.RunEdit([&](zelk::CVazavEditContext& event) {
        zelk::NLayerRun run(event);
        if (!run) return;
        zelk::CVazavEngine& e = run.E();
        const int index = e.ActiveIndex();
        int id = 0, parent = 0;
        fault = CheckLayerID(e, index, idText, parentText, &id, &parent);
        if (fault != TLayerIdFault::None) return;
        zelk::CVazavLayer* layer = e.LayerAt(index);
        if (!run.Record([&](zelk::CVazavUndo& u) {
                return u.PushUndoLayerProp(index, layer->Prop(), layer->Effect().Prop(), "");
            })) {
            fault = TLayerIdFault::Refused;
            return;
        }
        layer->SetID(id);
        layer->SetParentID(parent);
        e.CVazavCore::Edit();
    });
    return fault;
}

bool DialogLayerID::ExecOnCanvas(WidgetCanvas* canvas)
{
    zelk::HeronCanvas* c = canvas ? canvas->Canvas() : nullptr;
    if (!c || !c->Data()) return false;
    const zelk::CVazavLayer* layer = c->Engine().ActiveLayer();
    if (!layer) return false;
    DialogLayerID dialog;
    dialog.m_id->setText(QString::number(layer->ID()));
    dialog.m_parentId->setText(QString::number(layer->ParentID()));
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    const TLayerIdFault fault = ApplyLayerID(*c, dialog.m_id->text(), dialog.m_parentId->text());
    if (fault == TLayerIdFault::None) return true;
    CanvasWarning(canvas, LayerIdFaultText(fault));
    return false;
}
