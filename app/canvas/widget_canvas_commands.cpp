// The canvas window's edit and view commands: each acts at once on the GUI thread,
// through the canvas's edit guard, and refreshes the panels it changed.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_canvas.h"
#include "_vazav/edit/edit_clipboard.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/ants.h"
#include "_vazav/layer/layer_vector.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/canvas_texts.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/canvas/widget_central.h"
#include "app/shell/window_state_manager.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/wait_cursor.h"

#include <QDir>
#include <QFileInfo>

using namespace canvas_parts;

namespace {

// Runs an edit on the canvas; false when the canvas refused it (busy).
bool Edit(zelk::HeronCanvas* c, const std::function<void(zelk::CVazavEditContext&)>& f)
{
    // A null canvas counts as a refusal, so callers pass m_canvas.get() unchecked. On false, a
    // result captured by the lambda still holds the value it was given before the call.
    return c && c->RunEdit(f) == zelk::THeronGuard::Done;
}

void EndFloatingOfHost(zelk::HeronCanvas* c)
{
    // Undo and redo keep a pending liquify; the floating move ends.
    if (c) c->EndFloating(false);
}

} // namespace

void WidgetCanvas::UndoStep(bool redo)
{
    if (!m_canvas) return;
    // The floating move has to end first, so that the step is taken on a canvas with no move
    // pending.
    EndFloatingOfHost(m_canvas.get());
    const uint64_t start = zelk::NTick();
    // The step answers which panels it touched; those flags drive the refresh below.
    const int32_t flags = redo ? m_canvas->OnRedo() : m_canvas->OnUndo();
    // The step only marks what it changed: the picture is drawn here, whichever road
    // (menu, bar, key) asked for it.
    onUpdate();
    VazavUpdate(flags);
    if (ICanvasHost* h = CanvasHost()) h->AfterUndoRedo();
    AddBench(QString::fromLatin1(redo ? "Redo: " : "Undo: ") + QString::number(Ms(start)) + "[ms]");
}

void WidgetCanvas::onEditUndo() { UndoStep(false); }
void WidgetCanvas::onEditRedo() { UndoStep(true); }

void WidgetCanvas::onEditCut()
{
    // The flags stay 0 unless the cut ran, and a refused cut refreshes nothing.
    int flags = 0;
    if (Edit(m_canvas.get(), [&](zelk::CVazavEditContext& e) { flags = zelk::EventCut(e); }))
        VazavUpdate(flags);
}

void WidgetCanvas::onEditCopy()
{
    // The copy goes through the manager rather than through Edit, so the busy canvas has to be
    // asked about here.
    if (!m_canvas || m_canvas->GuiRefused()) return;
    const uint64_t start = zelk::NTick();
    zelk::HM()->EventCopy(m_canvas.get());
    AddDebug("Copy: " + QString::number(Ms(start)) + " [ms]");
    // The clipboard may hold no data after the copy, and data may come without a core; the first
    // logs nothing, the second logs 0 layers.
    if (const zelk::HeronData* d = zelk::HM()->Clipboard().Data())
        AddDebug("Copy Layers: " + QString::number(d->Core() ? d->Core()->LayerNum() : 0));
}

void WidgetCanvas::onEditCopyMerged()
{
    Edit(m_canvas.get(), [](zelk::CVazavEditContext& e) { zelk::EventCopyCombined(e); });
}

// Settles which clipboard to read before touching the document: source 1 is the program's own, 0
// the system's. Only when both hold something and the system cannot simply be taken is the user
// asked.
void WidgetCanvas::onEditPaste()
{
    if (!m_canvas || m_canvas->GuiRefused()) return;
    zelk::HeronManager* m = zelk::HM();
    const bool own = m->HasClipboardOwn(), system = m->HasClipboardSystem();
    int source = -1;
    if (own && system) {
        // With both filled, a simple layer is taken from the system clipboard without a question.
        if (m->Clipboard().IsSimpleLayer()) {
            source = 0;
        } else {
            ICanvasHost* h = Host("clipboard choice");
            // The host's answer runs the other way round from source: choice 0 becomes source 1,
            // and a higher choice becomes source 0. A negative choice, or no host to ask, drops
            // the paste.
            const int choice = h ? h->clipboardChoice() : -1;
            if (choice < 0) return;
            source = choice == 0 ? 1 : 0;
        }
    } else if (own) {
        source = 1;
    } else if (system) {
        source = 0;
    } else {
        return;
    }
    // Starting at Read means that a paste which reports no trouble shows no warning.
    zelk::TClipRead read = zelk::TClipRead::Read;
    VazavUpdate(m->EventPaste(m_canvas.get(), source, &read));
    // A paste that brought nothing says why, as an open does.
    if (read == zelk::TClipRead::TooLarge)
        CanvasWarning(this, Trans_StrChild(102));
    else if (read == zelk::TClipRead::Failed)
        CanvasWarning(this, ClipboardUnreadableText());
    else if (read == zelk::TClipRead::NoRoom)
        CanvasWarning(this, ClipboardNoRoomText());
    else if (read == zelk::TClipRead::NoObjectRoom)
        CanvasWarning(this, ClipboardNoObjectRoomText());
}

QString WidgetCanvas::ClipboardUnreadableText()
{
    return tr("The image on the clipboard could not be read.");
}

QString WidgetCanvas::ClipboardNoRoomText()
{
    // The limit is filled in from the engine's constant, so the message and its translations stay
    // right when the constant changes.
    return tr("The clipboard could not be pasted: a document holds at most %1 layers.")
        .arg(zelk::CVazavEngine::LAYER_MAX);
}

QString WidgetCanvas::ClipboardNoObjectRoomText()
{
    return tr("The clipboard could not be pasted: a vector layer holds at most %1 objects.")
        .arg(zelk::CVazavLayerVector::OBJECT_MAX);
}

void WidgetCanvas::onEditTrimming()
{
    if (!m_canvas) return;
    const zelk::CVazavSelect* select = m_canvas->Engine().CurrentSelect();
    // Trimming needs a selection whose ants are enabled, and without one the command ends before
    // asking anything. The cast only gives access to Ants(), which is read here and not changed.
    if (!select || !const_cast<zelk::CVazavSelect*>(select)->Ants().Enabled()) return;
    const int answer =
        CanvasQuestion(this, Trans_StrChild(10), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Yes and No both trim; the answer is passed on to EventTrim as a flag. Any other answer
    // leaves the document as it is.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) return;
    const zelk::NWaitCursor wait;
    NQtProgressBracket progress;
    const uint64_t start = zelk::NTick();
    // Kept apart from Edit's answer, which tells only that the edit ran: this one tells whether
    // the trimming itself succeeded.
    bool done = false;
    Edit(m_canvas.get(), [&](zelk::CVazavEditContext& e) {
        done = zelk::EventTrim(e, answer == QMessageBox::Yes, &QtProgress);
    });
    AddBench("Trimming: " + QString::number(Ms(start)) + " [ms]");
    progress.Close();
    if (done) {
        // The old view centre belongs to the untrimmed canvas, so the view is centred anew before
        // the layout and the panels follow.
        m_canvas->View()->SetViewCenter();
        onResize();
        VazavUpdate(0x820);
    }
}

void WidgetCanvas::onEditResolution()
{
    if (ICanvasHost* h = Host("resolution dialog")) h->execResolutionDialog(this);
}

void WidgetCanvas::onEditResize()
{
    if (ICanvasHost* h = Host("canvas size dialog")) h->execResizeDialog(this);
}

// Turns or mirrors the whole document, then moves the view centre to the same spot of the picture,
// so the user keeps looking at what was on screen before.
void WidgetCanvas::RotateCanvas(int type, const char* label)
{
    if (!m_canvas) return;
    const zelk::NWaitCursor wait;
    double x = 0, y = 0;
    // Read before the edit, while the centre is still in the coordinates of the old canvas.
    m_canvas->View()->GetViewCenter(&x, &y);
    NQtProgressBracket progress;
    const uint64_t start = zelk::NTick();
    bool done = false;
    Edit(m_canvas.get(), [&](zelk::CVazavEditContext& e) {
        done = zelk::EventRotate(e, zelk::TCanvasRotateType(type), &QtProgress);
    });
    AddBench(QString::fromLatin1(label) + ": " + QString::number(Ms(start)) + " [ms]");
    progress.Close();
    if (done) {
        // These are the sizes after the edit, so a quarter turn has already swapped them. A 400 x
        // 300 canvas centred on (100, 50) becomes 300 x 400 when turned left, and the centre goes
        // to (50, 400 - 100) = (50, 300). Turned right it goes to (300 - 50, 100) = (250, 100).
        // Mirrored, the size stays 400 x 300 and the centre goes to (300, 50).
        const double W = m_canvas->Engine().Width(), H = m_canvas->Engine().Height();
        switch (type) {
        case zelk::CanvasRotateLeft: m_canvas->View()->SetViewCenter(y, H - x); break;
        case zelk::CanvasRotateMirror: m_canvas->View()->SetViewCenter(W - x, y); break;
        default: m_canvas->View()->SetViewCenter(W - y, x); break;
        }
        onResize();
        VazavUpdate(0x21);
    }
}

void WidgetCanvas::onEditRotateLeft() { RotateCanvas(zelk::CanvasRotateLeft, "Rotate Left"); }
void WidgetCanvas::onEditRotateRight() { RotateCanvas(zelk::CanvasRotateRight, "Rotate Right"); }
void WidgetCanvas::onEditMirror() { RotateCanvas(zelk::CanvasRotateMirror, "Mirror"); }

// The shared frame of the zoom commands. The zoom acts on the view and not through Edit, so the
// busy canvas is turned away by hand. The scroll bars are set up after the zoom because they have
// to fit the new scale.
void WidgetCanvas::ZoomBy(const std::function<void(zelk::CVazavViewEvent&)>& zoom)
{
    if (!m_canvas || m_canvas->GuiRefused()) return;
    // The value returned here must reach EndWaitCursor, so no early return may be put between the
    // two.
    const int cursor = zelk::BeginWaitCursor();
    zoom(*m_canvas->View()->Event());
    m_canvas->View()->InitScrollBar();
    onUpdate();
    VazavUpdate(0x14);
    if (ICanvasHost* h = CanvasHost()) h->updateNavigator();
    zelk::EndWaitCursor(cursor);
}

void WidgetCanvas::onViewZoomIn()
{
    ZoomBy([](zelk::CVazavViewEvent& v) { v.OnZoomIn(); });
}

void WidgetCanvas::onViewZoomOut()
{
    ZoomBy([](zelk::CVazavViewEvent& v) { v.OnZoomOut(); });
}

void WidgetCanvas::onViewZoomAdjust()
{
    ZoomBy([](zelk::CVazavViewEvent& v) { v.OnZoomAdjust(); });
}

void WidgetCanvas::onViewZoom100()
{
    ZoomBy([](zelk::CVazavViewEvent& v) { v.OnZoom(1.0); });
}

void WidgetCanvas::onViewZoom200()
{
    ZoomBy([](zelk::CVazavViewEvent& v) { v.OnZoom(2.0); });
}

// Either toggles the flip or, with reset, clears both the rotation and the mirroring of the view.
// The document's pixels are not edited, unlike in RotateCanvas.
void WidgetCanvas::FlipView(bool reset)
{
    if (!m_canvas || m_canvas->GuiRefused()) return;
    const int cursor = zelk::BeginWaitCursor();
    if (reset)
        m_canvas->View()->Event()->OnClearRotMirror();
    else
        m_canvas->View()->Event()->OnReverse();
    m_canvas->View()->InitScrollBar();
    VazavUpdate(0x20);
    if (ICanvasHost* h = CanvasHost()) {
        h->updateNavigator();
        h->updateReference();
    }
    zelk::EndWaitCursor(cursor);
}

void WidgetCanvas::onViewFlip() { FlipView(false); }
void WidgetCanvas::onViewFlipInit() { FlipView(true); }

void WidgetCanvas::RotateView(bool right)
{
    if (!m_canvas || m_canvas->GuiRefused()) return;
    const int cursor = zelk::BeginWaitCursor();
    // The angle of one step comes from the system settings, and the event itself answers which
    // panels to refresh.
    const int32_t flags = m_canvas->Event()->OnViewRotate(right, zelk::HM()->System()->RotateStep());
    m_canvas->View()->InitScrollBar();
    VazavUpdate(flags);
    if (ICanvasHost* h = CanvasHost()) h->updateNavigator();
    zelk::EndWaitCursor(cursor);
}

void WidgetCanvas::onViewRight() { RotateView(true); }
void WidgetCanvas::onViewLeft() { RotateView(false); }

void WidgetCanvas::onViewActiveLayer()
{
    if (!m_canvas) return;
    const int cursor = zelk::BeginWaitCursor();
    // The toggle is an edit, so a busy canvas keeps its mode and the panels are left alone.
    if (Edit(m_canvas.get(), [](zelk::CVazavEditContext& e) {
            if (e.Core()) e.Core()->SetSoloMode(!e.Core()->SoloMode());
        }))
        VazavUpdate(0x200);
    zelk::EndWaitCursor(cursor);
}

void WidgetCanvas::fileOpenAsLayer()
{
    ICanvasHost* h = Host("import as layer");
    if (!h || !m_canvas) return;
    const QString filter =
        "Images (*.qvp *.png *.jpg *.jpeg *.jpe *.bmp *.gif);;MistHeron (*.qvp);;PNG (*.png);;"
        "JPEG (*.jpg *.jpeg *.jpe);;Bitmap (*.bmp);;GIF (*.gif)";
    const QStringList files =
        workaroundGetOpenFileNames(this, Trans_StrChild(12), h->getOpenLayerFolder(), filter);
    // An empty list means no file was chosen; the remembered folder then stays as it was.
    if (files.isEmpty()) return;
    // The files are imported one after another in the order of the list, each by its own call to
    // the host.
    for (const QString& f : files) h->importAsLayer(this, f);
    // The first file is enough to find the folder: /home/u/pic/a.png gives /home/u/pic.
    h->setOpenLayerFolder(QFileInfo(files.first()).absolutePath());
}

void WidgetCanvas::HideTransformWidget()
{
    // The layout is redone even without a host to hide the panels.
    if (ICanvasHost* h = CanvasHost()) h->hideTransformPanels();
    onResize();
}

bool WidgetCanvas::IsMoving() const
{
    if (!m_canvas) return false;
    const int id = m_canvas->Event()->Cursor();
    // Both ends count: cursors 17 and 20 are moving, 16 and 21 are not.
    return id >= 17 && id <= 20;
}

void WidgetCanvas::getSelectedImageSize(int& width, int& height) const
{
    // The canvas size is the answer to fall back on, and 0 x 0 without a canvas. Only a selection
    // with a non-empty coloured rectangle replaces it.
    width = m_canvas ? m_canvas->Engine().Width() : 0;
    height = m_canvas ? m_canvas->Engine().Height() : 0;
    if (!m_canvas) return;
    const zelk::CVazavSelect* select = m_canvas->Engine().CurrentSelect();
    // A mask without tiles selects nothing, so its rectangle is not worked out.
    if (!select || select->Mask().TileCount() == 0) return;
    const zelk::NRECT r = select->Mask().ColoredRectDetail();
    if (r.width <= 0 || r.height <= 0) return;
    width = r.width;
    height = r.height;
}

void WidgetCanvas::setMovePos(float x, float y)
{
    // The pointer handlers keep their last place in the same fields, and endLostRelease uses it as
    // the point of a release that never arrived.
    m_lastX = x;
    m_lastY = y;
}
