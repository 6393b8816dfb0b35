// The layer ID dialog: the numeric identifier of the current layer and of the folder
// holding it (-1 at the top level) as two free text fields. The command that opens it
// fills and reads the fields; an answer that would break the document's layer rules
// is refused with a message and changes nothing.
#pragma once

#include <QDialog>
#include <QString>

class QHideEvent;
class QLineEdit;
class QShowEvent;
class WidgetCanvas;

namespace zelk {
class CVazavEngine;
class HeronCanvas;
} // namespace zelk

class DialogLayerID : public QDialog {
    Q_OBJECT
public:
    explicit DialogLayerID(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The layer list's edit-ID command on the current layer of the canvas window:
    // fills the fields, runs the dialog and, when accepted, applies both IDs as one
    // property undo step (ApplyLayerID), or says why not. True when they were applied.
    static bool ExecOnCanvas(WidgetCanvas* canvas);

    QLineEdit* m_id = nullptr;
    QLineEdit* m_parentId = nullptr;

    // Where the dialog was when last hidden, for the run.
    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
};

// Why a pair of IDs may not be given to a layer.
enum class TLayerIdFault : int {
    None = 0,
    // The canvas has no document or no current layer.
    NoLayer,
    // A field is no base-10 whole number.
    NotNumber,
    // The ID lies outside 0 .. LAYER_ID_MAX.
    IdOutOfRange,
    // Another layer carries the ID.
    IdTaken,
    // The parent is neither -1 nor a folder the layer lies in.
    ParentNotHolding,
    // The layer is a folder that holds layers, which name it by its present ID.
    FolderInUse,
    // The canvas was busy; nothing was done.
    Refused,
};

// Checks the texts as the ID and parent ID of layer index of e; on None the numbers
// are in id and parent.
TLayerIdFault CheckLayerID(const zelk::CVazavEngine& e, int index, const QString& idText,
                           const QString& parentText, int* id, int* parent);
// The sentence shown for a refused answer ("" for None).
QString LayerIdFaultText(TLayerIdFault fault);
// Gives the current layer of the canvas the two IDs through the canvas's edit guard:
// checked first, then one property undo step (when the document keeps a history)
// and both IDs set, even when they equal the present ones.
TLayerIdFault ApplyLayerID(zelk::HeronCanvas& canvas, const QString& idText, const QString& parentText);
