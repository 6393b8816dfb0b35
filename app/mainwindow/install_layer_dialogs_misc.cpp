/*
 * Puts modal dialogs behind the callback tables of the layer list, the layer commands and the
 * panel material commands. Each asker sets up its dialog, runs it through CanvasExec and writes
 * the caller's values only after it is accepted; on false they are as they were. The properties
 * dialog also changes the layer while it is open, by way of PreviewOnLayer. The install function
 * at the end changes its own entries in each table and keeps the rest.
 */
#include "app/mainwindow/install_layer_dialogs_misc.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/misc/dialog_layer_merge.h"
#include "app/dialogs/misc/dialog_layer_opacity.h"
#include "app/dialogs/misc/dialog_layer_prop.h"
#include "app/dialogs/misc/dialog_layer_rotate.h"
#include "app/dialogs/misc/dialog_material_divide.h"
#include "app/dialogs/misc/dialog_material_koma.h"
#include "app/dialogs/misc/dialog_material_prop.h"
#include "app/docks/layer_property.h"
#include "app/docks/widget_layer_panel.h"
#include "app/mainwindow/command_prompts.h"
#include "app/mainwindow/layer_dock_services.h"
#include "app/mainwindow/layer_prompts.h"
#include "app/mainwindow/mainwindow.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/rect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Null without a main window or an open canvas; the helpers below pass that on, so callers test a
// single pointer.
WidgetCanvas* ActiveWindow() { return Main() ? Main()->AC() : nullptr; }

zelk::HeronCanvas* ActiveCanvas()
{
    WidgetCanvas* w = ActiveWindow();
    return w ? w->Canvas() : nullptr;
}

// Returns 0 when no canvas is open, and the dialogs are then given 0 as their resolution.
int ActiveDpi()
{
    zelk::HeronCanvas* c = ActiveCanvas();
    return c ? c->Engine().Dpi() : 0;
}

// One preview step on layer index of canvas through its edit guard, then the
// canvas window showing that canvas repainted. Nothing is recorded: the opener puts
// the layer back before it records the answer.
void PreviewOnLayer(zelk::HeronCanvas& canvas, int index, const std::function<void(zelk::CVazavLayer&)>& step)
{
    // The step runs inside the canvas's edit guard, and the result tells whether the edit took
    // place at all.
    const zelk::THeronGuard done = canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::NLayerRun run(e);
        if (!run) return;
        // The layer is looked up by index on each step, so no layer pointer is kept between two
        // previews.
        zelk::CVazavLayer* layer = run.E().LayerAt(index);
        if (!layer) return;
        step(*layer);
        // The layer is told of the change before the whole area is marked dirty, and the repaint
        // below then has something to redraw.
        layer->OnUpdate(true);
        run.DirtyAll();
    });
    WidgetCanvas* w = ActiveWindow();
    // The active window may show another canvas or none. Only a finished edit on the canvas it
    // does show leads to a repaint.
    if (done == zelk::THeronGuard::Done && w && w->Canvas() == &canvas) w->onUpdateDirty();
}

class LayerPropDialog : public ILayerPropDialog {
public:
    explicit LayerPropDialog(QWidget* parent) : m_parent(parent) {}

    bool Exec(zelk::HeronCanvas& canvas, int index, NLayerPropFields& fields) override
    {
        // An index that names no layer counts as a cancel, and no dialog appears.
        const zelk::CVazavLayer* layer = canvas.Engine().LayerAt(index);
        if (!layer) return false;
        // The rows decide which settings the dialog offers. Colour follows from the layer's type,
        // the other three from what the caller filled in.
        NLayerPropRows rows;
        rows.colour = layer->TypeLayerColor();
        rows.halftone = fields.halftone;
        rows.effect = fields.effect;
        rows.frames = fields.frames;
        NLayerPropPreview live;
        // The preview callbacks keep this pointer and the index. They are moved into the dialog, a
        // local of this call, so they need the canvas only until Exec returns.
        zelk::HeronCanvas* c = &canvas;
        live.colour = [c, index](zelk::TBpp32 colour) {
            PreviewOnLayer(*c, index, [colour](zelk::CVazavLayer& l) { l.SetColor(colour); });
        };
        live.effect = [c, index](int type) {
            PreviewOnLayer(*c, index, [type](zelk::CVazavLayer& l) {
                l.Effect().SetType(zelk::CVazavLayerEffect::TEffectType(type));
            });
        };
        live.wcPixel = [c, index](int pixels) {
            PreviewOnLayer(*c, index, [pixels](zelk::CVazavLayer& l) { l.Effect().SetWcPixel(pixels); });
        };
        DialogLayerProp dialog(fields.preview, rows, std::move(live), m_parent);
        dialog.m_name->setText(fields.name);
        dialog.m_draft->setChecked(fields.draft);
        if (rows.halftone) dialog.setHalftone(fields.halftoneType, fields.halftoneLines);
        if (rows.effect) dialog.setEffect(fields.effectType, fields.wcPixel);
        // The frame count field exists only in some set-ups of the dialog, so its pointer is
        // tested here and again when the answer is read.
        if (dialog.m_frames) dialog.m_frames->setValue(fields.frameNum);
        dialog.InitColor(zelk::MakeBpp32(fields.color));
        // On cancel the fields keep their old values, though previews may already have changed the
        // layer; the caller has to restore it.
        if (CanvasExec(dialog) != QDialog::Accepted) return false;
        fields.name = dialog.m_name->text();
        fields.draft = dialog.m_draft->isChecked();
        fields.color = dialog.ForeColor().argb;
        // Halftone and effect values are read back even when their rows were not offered, so the
        // caller should apply them only where its own flags are set.
        fields.halftoneType = dialog.HalftoneType();
        fields.halftoneLines = dialog.HalftoneLine();
        fields.effectType = dialog.EffectType();
        fields.wcPixel = dialog.EffectWcPixel();
        if (dialog.m_frames) fields.frameNum = dialog.m_frames->value();
        return true;
    }

private:
    QWidget* m_parent;
};

// The current layer fitted into 260 x 260: a 32-bit layer as it is, an 8-bit one
// black on white; false for every other kind (the checkerboard alone).
bool RotatePreview(zelk::HeronCanvas& canvas, zelk::CImage32& preview)
{
    // Stays false when the guard does not run the edit, as well as when the layer has no suitable
    // kind.
    bool made = false;
    canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine* doc = e.Core();
        zelk::CVazavLayer* layer = doc ? doc->LayerAt(doc->ActiveIndex()) : nullptr;
        if (!layer || !(layer->Type() == zelk::Layer32Bpp || layer->Type() == zelk::Layer8Bpp)) return;
        const zelk::NRECT fit = zelk::FitRect(260, 260, layer->Width(), layer->Height());
        // The thumbnail setting is shared by all layers. It is saved here and put back right after
        // UpdateThumb, or later thumbnails would be made with this dialog's size.
        const zelk::CVazavLayer::NThumbSetting saved = zelk::CVazavLayer::ThumbSetting();
        zelk::CVazavLayer::NThumbSetting box = saved;
        // The box side is the longer side of the fitted rectangle: a fit of 260 x 130 gives 260.
        // At least 1 is kept for a fit that comes out empty.
        box.boxSide = std::max(1, std::max(fit.width, fit.height));
        box.paintedArea = false;
        zelk::CVazavLayer::SetThumbSetting(box);
        // The thumbnail goes into local images, one per pixel format, and only the one matching
        // the layer's type is read afterwards.
        zelk::CImage64 t64;
        zelk::CImage32 t32;
        zelk::CImage16 t16;
        zelk::CImage8 t8;
        layer->UpdateThumb(&t64, &t32, &t16, &t8);
        zelk::CVazavLayer::SetThumbSetting(saved);
        made = true;
        if (layer->Type() == zelk::Layer32Bpp) {
            preview.Copy(&t32);
            return;
        }
        // The image must be white before the loop: a density of 0 then leaves white, 255 gives
        // black, and values between give greys.
        preview.Resize(t8.Width(), t8.Height());
        preview.Fill(zelk::MakeBpp32(0xFFFFFFFFu));
        // Each density lays opaque black over the white at that coverage.
        for (int y = 0; y < t8.Height(); ++y)
            for (int x = 0; x < t8.Width(); ++x)
                preview.PixelSet(x, y, zelk::MakeBpp32(0xFF000000u), t8.PixelGet(x, y).v);
    });
    return made;
}

// Asks for an angle for the active layer. Without a canvas it returns false before any dialog is
// made.
bool AskRotate(double* degrees)
{
    zelk::HeronCanvas* canvas = ActiveCanvas();
    if (!canvas) return false;
    const zelk::CVazavLayer* layer = canvas->Engine().LayerAt(canvas->Engine().ActiveIndex());
    zelk::CImage32 preview;
    const bool made = RotatePreview(*canvas, preview);
    // Without a preview the dialog gets null. The second argument is false for a text layer only;
    // it is true for other layers and when there is no active layer.
    DialogLayerRotate dialog(made ? &preview : nullptr, !(layer && layer->IsText()));
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    *degrees = dialog.Deg();
    return true;
}

// The answer carries values both ways: its flags set the boxes at the start and receive their
// state on acceptance.
bool AskMergeAll(NMergeAllAnswer* answer)
{
    zelk::HeronCanvas* canvas = ActiveCanvas();
    DialogLayerMerge dialog;
    // The last argument is true only when a canvas is open and its background is not transparent.
    dialog.Init(answer->keepHidden, answer->keepText, answer->withBackground,
                canvas && !canvas->Engine().TransparentBG());
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    answer->keepHidden = dialog.m_hidden->isChecked();
    answer->keepText = dialog.m_text->isChecked();
    answer->withBackground = dialog.m_background->isChecked();
    return true;
}

// Width and colour go in as the starting values and come back changed only on acceptance.
bool AskFrameLine(NFrameLineAnswer* answer)
{
    DialogMaterialProp dialog;
    dialog.setDpi(ActiveDpi());
    dialog.SetMatProp(answer->width, false);
    dialog.SetColor(answer->colour);
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    answer->width = dialog.GetWidth();
    answer->colour = dialog.GetColor();
    return true;
}

// The dialog starts from its own defaults, since the two counts are only written, never read,
// here.
bool AskDivide(int* horizontal, int* vertical)
{
    DialogMaterialDivide dialog;
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    dialog.getParam(horizontal, vertical);
    return true;
}

// The guide flag and the line width only set up the dialog; the chosen width comes back in the
// answer, with the index of the chosen position.
bool AskKoma(bool guide, int lineWidth, NKomaAnswer* answer)
{
    DialogMaterialKoma dialog;
    dialog.setDpi(ActiveDpi());
    dialog.initControl(guide);
    dialog.setLineWidth(lineWidth);
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    answer->position = dialog.m_position->currentIndex();
    answer->lineWidth = dialog.getLineWidth();
    answer->foreground = dialog.useFGColor();
    return true;
}

// The custom percentage lives with the layer panel, which offers it and whose
// settings row saves it.
bool AskOpacity(QWidget* parent, int* alpha)
{
    // The dialog opens with the percentage accepted last. Cancelling changes neither that value
    // nor the caller's alpha.
    DialogLayerOpacity dialog(WidgetLayerPanel::gAlpha100, parent);
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    WidgetLayerPanel::gAlpha100 = dialog.Percent();
    *alpha = dialog.getAlpha();
    return true;
}

} // namespace

void InstallLayerDialogsMisc()
{
    // The text dialog's installer changes another entry of this same table, so the current table
    // is copied, not started afresh.
    NLayerDialogs dialogs = InstalledLayerDialogs();
    // Each request gets its own dialog object, owned by the caller.
    dialogs.prop = [](QWidget* parent) { return std::make_unique<LayerPropDialog>(parent); };
    InstallLayerDialogs(dialogs);

    // The call returns the table in force and leaves an empty one until the second call, so
    // nothing may ask a prompt between the two.
    NLayerPrompts layer = SetLayerPrompts({});
    layer.mergeAll = &AskMergeAll;
    layer.rotate = &AskRotate;
    layer.frameLine = &AskFrameLine;
    SetLayerPrompts(layer);

    NCommandPrompts command = SetCommandPrompts({});
    command.divide = &AskDivide;
    command.koma = &AskKoma;
    SetCommandPrompts(command);

    SetLayerOpacityDialog(&AskOpacity);
}
