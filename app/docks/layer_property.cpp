/*
 * Draws the preview image of a layer and runs the property, text and 3D dialogs on a layer or on
 * one text object. The text and property dialogs may preview on the live layer, so their callers
 * save its state first and put it back afterwards, accepted or not; only then is the undo step
 * recorded and the accepted values written. No guard is held while a dialog is open: each access
 * to change the layer is a guarded run of its own that looks the layer up by index again.
 */
#include "app/docks/layer_property.h"

#include "_vazav/document/canvas_picture.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/vector_object.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/layer_dock_host.h"
#include "zelk/core/rect.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/text_balloon.h"

#include <QDebug>

#include <algorithm>

namespace {

NLayerDialogs g_dialogs;

template <class F>
bool Installed(const F& f, const char* name)
{
    if (f) return true;
    qWarning("Layer dialog used before it was installed: %s", name);
    return false;
}

// The refresh every dialog ends with once the layer exists.
void AfterDialog(int32_t flags)
{
    // Window and host are looked up separately, and whichever is missing is skipped.
    if (WidgetCanvas* w = LayerDockWindow()) w->onUpdateDirty();
    if (ILayerDockHost* h = LayerDockHost()) {
        h->updateLayerList();
        h->vazavUpdate(flags);
    }
}

// Runs step on layer index under the guard and the edit lock; false when refused
// or when the layer is gone.
bool OnLayer(zelk::HeronCanvas& canvas, int index,
             const std::function<void(zelk::NLayerRun&, zelk::CVazavLayer&)>& step)
{
    // Tells only that step was run: a step that returns early, say because its undo record failed,
    // still gives true.
    bool done = false;
    canvas.RunEdit([&](zelk::CVazavEditContext& e) {
        zelk::NLayerRun run(e);
        if (!run) return;
        zelk::CVazavLayer* layer = run.E().LayerAt(index);
        if (!layer) return;
        step(run, *layer);
        done = true;
    });
    return done;
}

zelk::TBpp32 Checker(int k)
{
    return zelk::MakeBpp32(zelk::HM()->System()->CheckerColor(zelk::CVazav::DarkMode(), k));
}

// The 8-bit densities as opaque black of that coverage.
void DensityToBlack(const zelk::CImage8& density, zelk::CImage32& out)
{
    out.Resize(density.Width(), density.Height());
    for (int y = 0; y < density.Height(); ++y) {
        const zelk::TBpp8* src = density.PixelAddress(0, y);
        zelk::TBpp32* dst = out.PixelAddress(0, y);
        if (!src || !dst) continue;
        // The density becomes the alpha byte and the colour bytes stay zero: 128 gives 0x80000000,
        // black at about half coverage.
        for (int x = 0; x < density.Width(); ++x) dst[x].argb = uint32_t(src[x].v) << 24;
    }
}

void NarrowTo32(const zelk::CImage64& wide, zelk::CImage32& out)
{
    out.Resize(wide.Width(), wide.Height());
    for (int y = 0; y < wide.Height(); ++y) {
        const zelk::TBpp64* src = wide.PixelAddress(0, y);
        zelk::TBpp32* dst = out.PixelAddress(0, y);
        if (!src || !dst) continue;
        for (int x = 0; x < wide.Width(); ++x) {
            // Keeps the high byte of each channel, cutting rather than rounding: 0x80ff becomes
            // 0x80 and 0xffff becomes 0xff.
            dst[x].b = uint8_t(src[x].b >> 8);
            dst[x].g = uint8_t(src[x].g >> 8);
            dst[x].r = uint8_t(src[x].r >> 8);
            dst[x].a = uint8_t(src[x].a >> 8);
        }
    }
}

} // namespace

void InstallLayerDialogs(const NLayerDialogs& dialogs) { g_dialogs = dialogs; }
const NLayerDialogs& InstalledLayerDialogs() { return g_dialogs; }

zelk::CImage32 LayerPropPreview(zelk::HeronCanvas& canvas, int index)
{
    // Returned as constructed when the run is refused or the layer is gone, so callers must cope
    // with a preview that was never drawn.
    zelk::CImage32 preview;
    OnLayer(canvas, index, [&](zelk::NLayerRun& run, zelk::CVazavLayer& layer) {
        const zelk::NRECT fit = zelk::FitRect(200, 200, layer.Width(), layer.Height());
        // A very long, thin layer could shrink to a side of 0; each side is kept at 1 or more.
        const int w = std::max(1, zelk::CVazav::MagInt(fit.width));
        const int h = std::max(1, zelk::CVazav::MagInt(fit.height));
        if (layer.IsFolder()) {
            // The folder's merged content over white, as its row in the list shows it;
            // a canvas too small to draw leaves the white alone.
            preview.Resize(w, h);
            if (!zelk::CCanvasPicture::LayerFitted(&run.E(), &preview, index))
                preview.Fill(zelk::MakeBpp32(0xffffffffu));
            return;
        }
        // The thumbnails are drawn at the box the settings give; for the preview the
        // box is the preview's for one drawing.
        const zelk::CVazavLayer::NThumbSetting saved = zelk::CVazavLayer::ThumbSetting();
        zelk::CVazavLayer::NThumbSetting box = saved;
        box.boxSide = std::max(w, h);
        box.paintedArea = false;
        zelk::CVazavLayer::SetThumbSetting(box);
        zelk::CImage64 t64;
        zelk::CImage32 t32;
        zelk::CImage16 t16;
        zelk::CImage8 t8;
        // All four buffers are handed over, and the layer's type decides below which one is read.
        layer.UpdateThumb(&t64, &t32, &t16, &t8);
        // The setting belongs to the class, not to this layer, so it goes back right after the one
        // drawing; left in place, it would change the box of thumbnails drawn later.
        zelk::CVazavLayer::SetThumbSetting(saved);
        // A cell is half the scaled period, in whole pixels: 16 gives 8, while 1 would give 0 and
        // is raised to 1.
        const int cell = std::max(1, zelk::CVazav::MagShift(zelk::HM()->System()->CheckerPeriod()) / 2);
        if (layer.Type() == zelk::Layer64Bpp)
            NarrowTo32(t64, preview);
        else if (layer.Type() == zelk::Layer8Bpp || layer.Type() == zelk::Layer1Bpp)
            DensityToBlack(t8, preview);
        else
            preview = t32;
        // Other kinds of layer keep the thumbnail as drawn, with no checkerboard behind it.
        const bool checker = layer.Type() == zelk::Layer64Bpp || layer.Type() == zelk::Layer32Bpp ||
                             layer.Type() == zelk::Layer8Bpp || layer.Type() == zelk::Layer1Bpp;
        if (checker) preview.MergeChecker(Checker(0), Checker(1), cell);
    });
    return preview;
}

namespace {

void PropPopupText(QWidget* parent, zelk::HeronCanvas& canvas, int index)
{
    if (!Installed(g_dialogs.text, "text")) return;
    // PropPopup has already checked the index and that the layer exists, so the pointer is used
    // untested.
    const zelk::CVazavLayer* layer = canvas.Engine().LayerAt(index);
    // A copy, so the dialog starts from the text as it was even while its preview changes the
    // layer.
    const zelk::CTextBalloon balloon = layer->Text().TB();
    // The dialog previews on the layer: a whole copy puts it back afterwards.
    zelk::CVazavLayer saved;
    if (!OnLayer(canvas, index,
                 [&](zelk::NLayerRun& run, zelk::CVazavLayer& l) { saved.Copy(&l, &run.E()); }))
        return;
    std::unique_ptr<ILayerTextDialog> dialog = g_dialogs.text(parent);
    // The -1 stands where PropPopupVector passes an object's index: here the text is the layer's
    // own.
    const bool accepted = dialog && dialog->Exec(canvas, index, -1, balloon);
    OnLayer(canvas, index, [&](zelk::NLayerRun& run, zelk::CVazavLayer& l) {
        // Has to come before the undo record; otherwise the step would store the previewed text as
        // the old state. On cancel this copy is all that happens.
        l.Copy(&saved, &run.E());
        if (!accepted) return;
        if (!run.Record([&](zelk::CVazavUndo& u) { return u.PushUndoLayer(&l, index, "Text"); })) return;
        dialog->Store(l.Text().TB());
        l.UpdateText();
        // The layer is named after the first line of its text, and a text without lines leaves the
        // name empty.
        l.SetName(l.Text().TB().LineNum() > 0 ? l.Text().TB().FirstLine() : std::wstring());
        // The qualified name calls CVazavCore's own Edit, even if a derived class has one too.
        run.E().CVazavCore::Edit();
        run.E().SetLayerEdit(&l);
        run.DirtyAll();
    });
}

void PropPopup3D(zelk::HeronCanvas& canvas, int index)
{
    const zelk::CVazavLayer* layer = canvas.Engine().LayerAt(index);
    // The scene is found by its kind: a layer that came to hold other objects beside it
    // (a picture pasted over it, in files of older versions) still opens its editor.
    const auto& list = layer->Vector().List();
    const int at = layer->Vector().SceneIndex();
    // A vector layer without a scene opens no dialog, and no missing editor is reported for it.
    if (at < 0) return;
    if (!Installed(g_dialogs.editor3D, "3D editor")) return;
    // A plain pointer that is not deleted here, unlike the text and property dialogs, which are
    // destroyed when their unique_ptr goes.
    ILayer3DDialog* editor = g_dialogs.editor3D();
    if (!editor || !editor->Exec(*list.item(at))) return;
    OnLayer(canvas, index, [&](zelk::NLayerRun& run, zelk::CVazavLayer& l) {
        // Fetched afresh by position, since the list is only reached again after the editor has
        // closed.
        zelk::CVazavVector* object = l.Vector().List().item(at);
        if (!object) return;
        if (!run.Record(
                [&](zelk::CVazavUndo& u) { return u.PushUndoVector(object, index, at, "Vector(3D)"); }))
            return;
        // Follows the record, so the undo step holds the scene from before the edit.
        editor->Store(*object);
        zelk::CVazavAct::AfterEdit3D(&run.E());
    });
}

// Puts the saved record and effect settings back on the layer.
void RestoreProp(zelk::CVazavLayer& l, const zelk::CVazavLayerProp& prop,
                 const zelk::CVazavLayerEffect::Property& effect)
{
    // Besides the record, three effect values are put back: type, wcPixel and wcAlpha. A dialog
    // that previews on a further effect setting needs that one saved and restored here too.
    l.SetProp(prop);
    l.Effect().SetType(effect.type);
    l.Effect().SetWcPixel(effect.wcPixel);
    l.Effect().SetWcAlpha(effect.wcAlpha);
}

void PropPopupPlain(QWidget* parent, zelk::HeronCanvas& canvas, int index)
{
    if (!Installed(g_dialogs.prop, "layer properties")) return;
    NLayerPropFields fields;
    // Made before the run below, because it opens a guarded run of its own.
    fields.preview = LayerPropPreview(canvas, index);
    zelk::CVazavLayerProp savedProp;
    zelk::CVazavLayerEffect::Property savedEffect;
    if (!OnLayer(canvas, index, [&](zelk::NLayerRun& run, zelk::CVazavLayer& l) {
            savedProp = l.Prop();
            savedEffect = l.Effect().Prop();
            fields.name = QString::fromStdWString(l.Name());
            fields.draft = l.Draft();
            fields.color = l.Color().argb;
            fields.halftone = l.TypeHalftone();
            fields.halftoneType = int(l.HalftoneType());
            fields.halftoneLines = l.HalftoneLine();
            fields.effect = l.TypeEffect();
            fields.effectType = int(savedEffect.type);
            fields.wcPixel = savedEffect.wcPixel;
            const zelk::CVazavEngineAnimation* anim = run.E().Animation();
            // Frame settings apply only to a layer outside any folder while animation is enabled;
            // the same flag later decides whether the frame number is written back.
            fields.frames = anim && anim->Enabled() && l.NoParent();
            fields.frameNum = l.FrameNum();
        }))
        return;
    std::unique_ptr<ILayerPropDialog> dialog = g_dialogs.prop(parent);
    const bool accepted = dialog && dialog->Exec(canvas, index, fields);
    // Starts after the dialog has closed and lasts through the restore and the rebuild of the
    // layer.
    zelk::NWaitCursor wait;
    OnLayer(canvas, index, [&](zelk::NLayerRun& run, zelk::CVazavLayer& l) {
        // Whatever the dialog previewed goes first, so the step records the layer as it was.
        RestoreProp(l, savedProp, savedEffect);
        // On cancel the || stops before Record, so no undo step is made. A cancel and a failed
        // record both end with the restored layer, whose derived images are rebuilt because the
        // preview may have changed them.
        if (!accepted || !run.Record([&](zelk::CVazavUndo& u) {
                return u.PushUndoLayerProp(index, savedProp, savedEffect, "");
            })) {
            l.OnUpdate(true);
            run.DirtyAll();
            return;
        }
        // An emptied name field keeps the old name.
        if (!fields.name.isEmpty()) l.SetName(fields.name.toStdWString());
        l.SetDraft(fields.draft);
        l.SetColor(zelk::MakeBpp32(fields.color));
        // Asks the restored layer, not the dialog's fields, whether it has a screen tone; the
        // effect below is handled alike.
        if (l.TypeHalftone())
            l.SetHalftone(zelk::THalftoneType(fields.halftoneType), fields.halftoneLines, true);
        if (l.TypeEffect()) {
            l.Effect().SetType(zelk::CVazavLayerEffect::TEffectType(fields.effectType));
            l.Effect().SetWcPixel(fields.wcPixel);
        }
        if (fields.frames) l.SetFrameNum(fields.frameNum);
        // Colour, screen tone and effect all feed the layer's derived images.
        l.OnUpdate(true);
        run.E().CVazavCore::Edit();
        run.DirtyAll();
    });
}

} // namespace

void PropPopup(QWidget* parent, int index)
{
    zelk::HeronCanvas* canvas = LayerDockCanvas();
    if (!canvas || index < 0 || index >= canvas->Engine().LayerNum()) return;
    const zelk::CVazavLayer* layer = canvas->Engine().LayerAt(index);
    if (!layer) return;
    if (layer->IsText())
        PropPopupText(parent, *canvas, index);
    else if (layer->IsVector())
        PropPopup3D(*canvas, index);
    else
        PropPopupPlain(parent, *canvas, index);
    // Reached after a cancel too, since a preview may have been drawn on the canvas.
    AfterDialog(zelk::update::NAVI_R);
}

void PropPopupVector(QWidget* parent, int layerIndex, int objectIndex)
{
    zelk::HeronCanvas* canvas = LayerDockCanvas();
    if (!canvas || layerIndex < 0 || layerIndex >= canvas->Engine().LayerNum()) return;
    const zelk::CVazavLayer* layer = canvas->Engine().LayerAt(layerIndex);
    if (!layer || !layer->IsVector()) return;
    const auto& list = layer->Vector().List();
    // The object may have gone since the caller took its index, so range and entry are both tested
    // before use.
    if (objectIndex < 0 || objectIndex >= list.count() || !list.item(objectIndex)) return;
    const zelk::CVazavVector* object = list.item(objectIndex);
    if (object->Prop().m_type != zelk::VectorText) return;
    if (!Installed(g_dialogs.text, "text")) return;
    const zelk::CTextBalloon saved = object->Text();
    // The preview writes the object's own colour too, which its rendering takes.
    const zelk::TBpp32 savedColor = object->Prop().m_color;
    std::unique_ptr<ILayerTextDialog> dialog = g_dialogs.text(parent);
    const bool accepted = dialog && dialog->Exec(*canvas, layerIndex, objectIndex, saved);
    OnLayer(*canvas, layerIndex, [&](zelk::NLayerRun& run, zelk::CVazavLayer& l) {
        zelk::CVazavVector* o = l.Vector().List().item(objectIndex);
        if (!o) return;
        // Text and colour go back together before the record, so undo returns to the object as it
        // was before the preview.
        o->Text() = saved;
        o->Prop().m_color = savedColor;
        o->UpdateText();
        if (accepted && run.Record([&](zelk::CVazavUndo& u) {
                return u.PushUndoVector(o, layerIndex, objectIndex, "Text");
            })) {
            dialog->Store(o->Text());
            // The object's own colour follows the text just stored, and must be set before
            // UpdateText renders it.
            o->Prop().m_color = o->Text().m_color;
            o->UpdateText();
        }
        // Needed after a cancel as well: the layer's buffer may still show the previewed text.
        l.UpdateVectorBuffer();
        run.DirtyAll();
    });
    AfterDialog(0);
}
