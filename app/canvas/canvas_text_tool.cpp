/*
 * Runs a text click as two separate edits of the document with the dialog between them. The first
 * edit adds the layer and notes its index and the index active before it; the dialog previews on
 * that index; the second edit either fills, draws and records the layer or removes it. Only the
 * second edit calls Record, so a cancelled text has no undo step to take back. The dialog comes
 * from g_maker, which has to be set before the first click.
 */
#include "app/canvas/canvas_text_tool.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/event/event_handlers.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_text.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_canvas_parts.h"
#include "app/i18n/trans_text.h"
#include "zelk/panel/text_balloon.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

TCanvasTextDialogMaker g_maker;

// Image coordinates truncated as the layer's offset takes them.
int Whole(double v) { return std::isfinite(v) ? int(std::trunc(std::clamp(v, -1e9, 1e9))) : 0; }

} // namespace

void InstallCanvasTextDialog(TCanvasTextDialogMaker maker) { g_maker = std::move(maker); }

bool RunCanvasTextTool(WidgetCanvas& window, double pressX, double pressY, double releaseX, double releaseY)
{
    zelk::HeronCanvas* canvas = window.Canvas();
    if (!canvas || !canvas->Data()) return false;
    const zelk::CVazavEvent* event = canvas->Event();
    const zelk::CVazavTool* tool = zelk::HM()->Tool();
    if (!event || !tool || !tool->IsText() || event->Mouse()->SpaceAtPress()) return false;
    if (!event->CanAddText(pressX, pressY) || !event->CanAddText(releaseX, releaseY)) return false;
    if (!g_maker) {
        qWarning("The text tool's dialog is used before it was installed");
        return false;
    }
    // Made before the layer is added, so a maker that returns null leaves the document as it was.
    std::unique_ptr<ICanvasTextDialog> dialog = g_maker();
    if (!dialog) return false;

    int previous = -1, index = -1;
    canvas->RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::NLayerRun run(e);
        if (!run) return;
        zelk::CVazavEngine& doc = run.E();
        // Read before AddLayerText, which moves the active index; -1 stands for a document without
        // layers.
        previous = doc.LayerNum() > 0 ? doc.ActiveIndex() : -1;
        int position = 0;
        zelk::CVazavLayer* layer = doc.AddLayerText(&position, true);
        if (!layer) return;
        index = doc.ActiveIndex();
        if (doc.LayerAt(index) != layer) {
            index = -1;
            return;
        }
        layer->Text().SetOffset(Whole(releaseX), Whole(releaseY));
        layer->Text().TB().m_color = zelk::HM()->Control()->Color();
    });
    if (index < 0) return false;

    const bool accepted = dialog->Exec(*canvas, index, [&window] { window.onUpdateDirty(); });
    // The preview drew only what shows; the layer keeps the whole text. A long text
    // draws in slices, the windows answering between them, and Cancel drops it.
    std::optional<CCancellableProgress> progress;
    if (accepted) progress.emplace(&window, Trans_StrText(0));
    canvas->RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::NLayerRun run(e);
        if (!run) return;
        zelk::CVazavEngine& doc = run.E();
        // Looked up again by index, since the dialog ran after the first edit and the layer there
        // may no longer be the text layer.
        zelk::CVazavLayer* layer = doc.LayerAt(index);
        if (!layer || !layer->IsText()) return;
        bool drawn = false;
        if (accepted) {
            dialog->Store(layer->Text().TB());
            drawn = layer->UpdateText(false, &CCancellableProgress::Callback);
        }
        // A draw that failed or was cancelled skips Record, and a failed Record takes the same way
        // out: the layer is removed.
        if (drawn && run.Record([&](zelk::CVazavUndo& u) {
                return u.PushUndoLayerAdd(index, previous, "Layer (Add Text)");
            })) {
            layer->SetName(layer->Text().TB().FirstLine());
            doc.CVazavCore::Edit();
            doc.SetLayerEdit(layer);
        } else {
            doc.RemoveLayer(index);
            if (previous >= 0) doc.SetActive(previous);
        }
        run.DirtyAll();
    });
    progress.reset();
    window.onUpdateDirty();
    canvas_parts::VazavUpdate(0xA20);
    return true;
}
