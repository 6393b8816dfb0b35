// Layer property changes and depth conversions.
#include "_vazav/edit/edit_layer_props.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/undo.h"

#include <memory>
#include <vector>

namespace zelk {

namespace {

// One property of the toggles and the opacity: its single-layer undo name, whether
// the busy cursor shows, whether only rows shown in the layer list change, and the
// ending that repaints and marks the document.
struct NPropAction {
    const char* name;
    // Used whenever the number of flagged layers is not exactly one.
    const char* nameMany;
    bool wait;
    // Read only when several layers are concerned; the recorded step still lists every flagged
    // layer.
    bool shownRowsOnly;
    // When false, ChangeProperty neither marks the picture dirty nor calls Edit.
    bool repaint;
};

// value(current layer) is the new value, taken once before anything changes;
// set(layer, value) gives it to every layer concerned.
template <class Value, class Set>
bool ChangeProperty(CVazavEditContext& event, const NPropAction& a, Value value, Set set)
{
    NLayerRun run(event);
    if (!run || !run.E().ActiveLayer()) return false;
    CVazavAct::EndLiquify(event);
    CVazavEngine& e = run.E();
    // Held by pointer so that a cursor, when wanted, lasts until the function returns.
    std::unique_ptr<NWaitCursor> wait(a.wait ? new NWaitCursor : nullptr);
    CVazavLayer* current = e.ActiveLayer();
    // Fixed before the first set, because the current layer is usually among those changed. If it
    // is clipped, v is false for all, and a flagged layer that was not clipped stays so instead of
    // being inverted.
    const auto v = value(*current);
    const std::vector<int> flagged = e.Layers().select_list();
    // One flag means the current layer is changed; the flagged index itself is not read.
    if (flagged.size() == 1) {
        const int index = e.ActiveIndex();
        // The step stores the properties as they are now, so it has to come before set. If
        // recording fails, the layer is left unchanged.
        if (!run.Record([&](CVazavUndo& u) {
                return u.PushUndoLayerProp(index, current->Prop(), current->Effect().Prop(), a.name);
            }))
            return false;
        set(*current, v);
    } else {
        if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerProps(e, flagged, a.nameMany); })) return false;
        for (int i : flagged)
            if (!a.shownRowsOnly || e.LayerVisibleUI(i)) set(*e.LayerAt(i), v);
    }
    if (a.repaint) {
        run.DirtyAll();
        // The qualified name calls the CVazavCore version of Edit directly, whatever the engine
        // class defines itself.
        e.CVazavCore::Edit();
    }
    return true;
}

// get reads the flag of the current layer only; put then writes the negated value to each layer
// concerned.
template <class Get, class Put>
bool Toggle(CVazavEditContext& event, const NPropAction& a, Get get, Put put)
{
    return ChangeProperty(event, a, [&](const CVazavLayer& current) { return !get(current); }, put);
}

// The converted layers' step, then the engine's conversion of each.
template <class Convert>
bool ConvertSelected(CVazavEditContext& event, TLayerType target, const char* name, Convert convert)
{
    // No current layer is required here; the list of convertible layers decides what happens.
    NLayerRun run(event);
    if (!run) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    CVazavEngine& e = run.E();
    // Collected once before the first conversion, since converting changes the depth by which
    // layers are picked. The same list serves the step and the loop, so the step covers exactly
    // the layers that change.
    const std::vector<int> list = e.SelectedIndexConvert(target);
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerIndex(e, list, false, name); })) return false;
    for (int i : list) convert(e, e.LayerAt(i));
    if (!list.empty()) {
        // The working copies follow the active layer's new depth.
        e.SetActive();
        run.DirtyAll();
    }
    // Runs even for an empty list, because a step has been recorded in that case too.
    e.CVazavCore::Edit();
    return true;
}

} // namespace

// ================================================================ toggles

bool EventLayerClipping(CVazavEditContext& event)
{
    // The only toggle here that shows the busy cursor, skips rows not shown in the list and
    // repaints the whole picture.
    return Toggle(event, {"Clipping", "Clipping2", true, true, true}, [](const CVazavLayer& l) { return l.Clipping(); },
                  [](CVazavLayer& l, bool v) { l.SetClipping(v); });
}

bool EventLayerProtectAlpha(CVazavEditContext& event)
{
    return Toggle(event, {"ProtectAlpha", "ProtectAlpha2", false, false, false},
                  [](const CVazavLayer& l) { return l.ProtectAlpha(); },
                  [](CVazavLayer& l, bool v) { l.SetProtectAlpha(v); });
}

bool EventLayerLocked(CVazavEditContext& event)
{
    return Toggle(event, {"Locked", "Locked2", false, false, false}, [](const CVazavLayer& l) { return l.Locked(); },
                  [](CVazavLayer& l, bool v) { l.SetLocked(v); });
}

bool EventLayerDraft(CVazavEditContext& event)
{
    return Toggle(event, {"Draft", "Draft2", false, false, false}, [](const CVazavLayer& l) { return l.Draft(); },
                  [](CVazavLayer& l, bool v) { l.SetDraft(v); });
}

bool EventLayerAlpha(CVazavEditContext& event, int alpha)
{
    // The value is masked, not clamped: 255 stays 255, but 256 becomes 0 and 300 becomes 44. The
    // current layer's old opacity plays no part.
    return ChangeProperty(
        event, {"Opacity", "Opacity2", false, false, false}, [&](const CVazavLayer&) { return alpha & 0xFF; },
        [](CVazavLayer& l, int value) { l.SetAlpha(value); });
}

// Does not use ChangeProperty, because that would spread the mode to all flagged layers.
bool EventLayerBlend(CVazavEditContext& event, TBlendMode mode)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavEngine& e = run.E();
    CVazavLayer* layer = e.ActiveLayer();
    if (!layer) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    const int index = e.ActiveIndex();
    // The old properties must be in the step before SetMode overwrites them; a failed record ends
    // the action with the mode unchanged.
    if (!run.Record([&](CVazavUndo& u) {
            return u.PushUndoLayerProp(index, layer->Prop(), layer->Effect().Prop(), "Layer Property (Blend)");
        }))
        return false;
    layer->SetMode(mode);
    run.DirtyAll();
    e.CVazavCore::Edit();
    return true;
}

// index may name any layer, not just the current one; an index without a layer is refused.
bool EventLayerOp(CVazavEditContext& event, int index, CVazavLayerProp::TOperand operand, const std::string& name)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavEngine& e = run.E();
    CVazavLayer* layer = e.LayerAt(index);
    if (!layer) return false;
    // Any operand other than OpMask counts as a request for the layer itself.
    const bool toMask = operand == CVazavLayerProp::OpMask;
    // The mask is taken only where an enabled one exists; asking for it otherwise
    // changes nothing and so records nothing.
    const bool changes = toMask ? layer->OpLayer() && layer->HasMask() && layer->Mask()->Enabled()
                                : layer->OpMask();
    if (!changes) return false;
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerProp(index, layer->Prop(), layer->Effect().Prop(), name); }))
        return false;
    layer->SetOp(toMask ? CVazavLayerProp::OpMask : CVazavLayerProp::OpLayer);
    // The engine's working state follows the current layer, so it is set up again only when that
    // layer's target has changed.
    if (index == e.ActiveIndex()) e.SetActive();
    return true;
}

// Only the link flag changes: neither mask nor pixels are touched, so nothing is marked dirty.
bool EventLayerMaskLink(CVazavEditContext& event, int index, const std::string& name)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavLayer* layer = run.E().LayerAt(index);
    if (!layer || !layer->HasMask()) return false;
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerProp(index, layer->Prop(), layer->Effect().Prop(), name); }))
        return false;
    layer->SetMaskLinked(!layer->MaskLinked());
    return true;
}

// Takes no edit lock and changes nothing itself. It has to be called before the visibility
// changes, or the step would hold the new state; false means that nothing was recorded.
bool EventBeforeChangeLayerVisible(CVazavEngine* engine, CVazavUndo* undo)
{
    return engine && undo && undo->PushUndoLayerVisibles(*engine, "Layer Visible");
}

// ================================================================ conversions

bool EventLayerConvert1(CVazavEditContext& event)
{
    return ConvertSelected(event, Layer1Bpp, "Layer (to 1bpp)",
                           [](CVazavEngine& e, CVazavLayer* l) { e.ConvertLayerTo1bpp(l, nullptr); });
}

bool EventLayerConvert8(CVazavEditContext& event, bool useColor)
{
    // Capturing useColor by reference is sound because ConvertSelected calls the lambda before it
    // returns.
    return ConvertSelected(event, Layer8Bpp, "Layer (to 8bpp)",
                           [&](CVazavEngine& e, CVazavLayer* l) { e.ConvertLayerTo8bpp(l, useColor, nullptr); });
}

bool EventLayerConvert32(CVazavEditContext& event)
{
    return ConvertSelected(event, Layer32Bpp, "Layer (to 32bpp)",
                           [](CVazavEngine& e, CVazavLayer* l) { e.ConvertLayerTo32bpp(l, nullptr); });
}

bool EventLayerConvert64(CVazavEditContext& event)
{
    return ConvertSelected(event, Layer64Bpp, "Layer (to 64bpp)",
                           [](CVazavEngine& e, CVazavLayer* l) { e.ConvertLayerTo64bpp(l, nullptr); });
}

bool EventLayerApplyForeColor(CVazavEditContext& event)
{
    NLayerRun run(event);
    // The brush control supplies the colour, so the action is refused without one.
    if (!run || !event.Control()) return false;
    CVazavEngine& e = run.E();
    const std::vector<int> list = e.SelectedIndexBitmap();
    // Checked before the liquify edit is closed, so a refusal here leaves that edit open.
    if (list.empty()) return false;
    CVazavAct::EndLiquify(event);
    // Read once, so that all layers get the same colour.
    const TBpp32 colour = event.Control()->Color();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerProps(e, list, "LayerColor"); })) return false;
    // The list can hold raster layers without a layer colour, such as 32-bit ones. If it holds no
    // others, the step is recorded and true returned, but nothing is repainted.
    bool changed = false;
    for (int i : list) {
        CVazavLayer* layer = e.LayerAt(i);
        // A 16-bit layer is an ink layer drawn in its colour like the 8-bit one.
        if (!layer->TypeLayerColor() && !layer->Is16Bpp()) continue;
        layer->SetColor(colour);
        // The pixels stay the same but are drawn in the new colour, so the layer has to be told to
        // update.
        layer->OnUpdate(true);
        changed = true;
    }
    if (changed) {
        run.DirtyAll();
        e.CVazavCore::Edit();
    }
    return true;
}

} // namespace zelk
