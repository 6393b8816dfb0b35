// The Edit menu's commands, passed to the active canvas window, and the Select menu's,
// run on its edit context.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/edit/edit_layer_move.h"
#include "_vazav/edit/edit_select.h"
#include "_vazav/edit/select_import.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/mainwindow/layer_prompts.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_cmd_common.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "zelk/core/libzelk_sys.h"

#include <QAction>
#include <QToolButton>

namespace {

// LAYER and NAVI_R: a selection changed.
constexpr int32_t UPDATE_SELECTION = 0x21;
// LAYER and NAVI: the current layer's pixels changed.
constexpr int32_t UPDATE_LAYER_PIXELS = 0x11;

// What the grow and border dialogs offer next: their last accepted values, kept until
// the program ends.
NExpandAnswer g_expandLast;
NBorderAnswer g_borderLast;

// The busy cursor for the lifetime of the value.
struct NWaitCursor {
    int id = zelk::BeginWaitCursor();
    ~NWaitCursor() { zelk::EndWaitCursor(id); }
};

} // namespace

// ---- Edit ----

void MainWindow::onEditUndo()
{
    // A transform in progress is committed and then undone as one step.
    if (isMenuForbidden()) return;
    cmdroad::ApplyTransform(*this);
    if (WidgetCanvas* c = cmdroad::Document(*this)) c->onEditUndo();
}

void MainWindow::onEditRedo()
{
    if (isMenuForbidden()) return;
    cmdroad::ApplyTransform(*this);
    if (WidgetCanvas* c = cmdroad::Document(*this)) c->onEditRedo();
}

namespace {

void Forward(MainWindow& w, void (WidgetCanvas::*command)())
{
    if (!cmdroad::Guard(w)) return;
    WidgetCanvas* c = cmdroad::Document(w);
    if (!c) return;
    (c->*command)();
    // Several of them ask first (paste which clipboard, trim how, the new size).
    w.AfterShowDialog();
}

} // namespace

void MainWindow::onEditCut() { Forward(*this, &WidgetCanvas::onEditCut); }
void MainWindow::onEditCopy() { Forward(*this, &WidgetCanvas::onEditCopy); }
void MainWindow::onEditPaste() { Forward(*this, &WidgetCanvas::onEditPaste); }
void MainWindow::onEditCopyMerged() { Forward(*this, &WidgetCanvas::onEditCopyMerged); }
void MainWindow::onEditTrimming() { Forward(*this, &WidgetCanvas::onEditTrimming); }
void MainWindow::onEditResolution() { Forward(*this, &WidgetCanvas::onEditResolution); }
void MainWindow::onEditResize() { Forward(*this, &WidgetCanvas::onEditResize); }
void MainWindow::onEditRotateLeft() { Forward(*this, &WidgetCanvas::onEditRotateLeft); }
void MainWindow::onEditRotateRight() { Forward(*this, &WidgetCanvas::onEditRotateRight); }
void MainWindow::onEditMirror() { Forward(*this, &WidgetCanvas::onEditMirror); }

// ---- Select ----

void MainWindow::onSelect(int kind)
{
    if (!cmdroad::Guard(*this)) return;
    WidgetCanvas* c = cmdroad::Document(*this);
    if (!c) return;
    {
        NWaitCursor wait;
        cmdroad::Edit(c, [kind](zelk::CVazavEditContext& e) {
            switch (kind) {
            case 0: zelk::EventSelectAll(e); break;
            case 1: zelk::EventSelectDeselect(e); break;
            case 2: zelk::EventSelectInverse(e); break;
            default: break;
            }
        });
        c->onUpdate();
    }
    updateControl();
}

void MainWindow::onSelectExpand(int kind)
{
    if (!cmdroad::Guard(*this)) return;
    WidgetCanvas* c = cmdroad::Document(*this);
    if (!c) return;
    NExpandAnswer answer = g_expandLast;
    const bool accepted = PromptExpand(kind == 1, &answer);
    AfterShowDialog();
    if (!accepted) return;
    NWaitCursor wait;
    g_expandLast = answer;
    cmdroad::Edit(c, [kind, answer](zelk::CVazavEditContext& e) {
        if (kind == 0)
            zelk::EventSelectExtend(e, answer.width, answer.round, nullptr);
        else if (kind == 1)
            zelk::EventSelectShrink(e, answer.width, answer.round, nullptr);
    });
    c->onUpdateDirty();
    vazavUpdate(UPDATE_SELECTION);
}

void MainWindow::onSelectFromLayer(int mode)
{
    if (!cmdroad::Guard(*this)) return;
    WidgetCanvas* c = cmdroad::Document(*this);
    if (!c) return;
    NWaitCursor wait;
    cmdroad::Edit(c, [mode](zelk::CVazavEditContext& e) {
        const zelk::CVazavEngine& d = *e.Core();
        const int index = d.LayerNum() > 0 ? d.ActiveIndex() : -1;
        if (mode == 0 || mode == 1) zelk::EventSelectImportLayer(e, index, mode, false);
    });
    c->onUpdateDirty();
    vazavUpdate(UPDATE_SELECTION);
}

void MainWindow::onSelectFore()
{
    if (!cmdroad::Guard(*this)) return;
    WidgetCanvas* c = cmdroad::Document(*this);
    if (!c) return;
    NWaitCursor wait;
    cmdroad::Edit(c, [](zelk::CVazavEditContext& e) { zelk::EventSelectForeColor(e); });
    c->onUpdateDirty();
}

void MainWindow::onSelectHighlight()
{
    // Only how the selection is shown: no document changes, no guard.
    zelk::HM()->System()->SetSelectDisplayMode(m_ui->action_SelectHighlight->isChecked() ? 3 : 1);
    if (WidgetCanvas* c = cmdroad::Document(*this)) c->onResize();
}

void MainWindow::onSelectBorder()
{
    if (!cmdroad::Guard(*this)) return;
    WidgetCanvas* c = cmdroad::Document(*this);
    if (!c) return;
    NBorderAnswer answer = g_borderLast;
    const bool accepted = PromptBorder(&answer);
    AfterShowDialog();
    if (!accepted) return;
    g_borderLast = answer;
    const NQtProgressBracket progress;
    const zelk::TBpp32 colour = zelk::HM()->Control()->Color();
    cmdroad::Edit(c, [&](zelk::CVazavEditContext& e) {
        zelk::EventLayerFillBorder(e, colour, answer.position, answer.width, answer.round, &QtProgress);
    });
    c->onUpdateDirty();
    vazavUpdate(UPDATE_LAYER_PIXELS);
}

void MainWindow::updateUndoRedo()
{
    bool undo = false, redo = false;
    WidgetCanvas* w = AC();
    if (w && w->HasDocument() && w->Canvas()->Data()) {
        // The history is read under the canvas's guard: while the brush thread records a
        // step the buttons keep their state and the next refresh sets them.
        const zelk::THeronGuard read = w->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
            if (const zelk::CVazavUndo* history = e.Undo()) {
                undo = history->CanUndo() || zelk::LayerMovePendingStep(e);
                redo = history->CanRedo();
            }
        });
        if (read != zelk::THeronGuard::Done) return;
    }
    if (m_bars.undoButton) m_bars.undoButton->setEnabled(undo);
    if (m_bars.redoButton) m_bars.redoButton->setEnabled(redo);
}
