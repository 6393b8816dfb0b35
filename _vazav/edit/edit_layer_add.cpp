// Layer creation and layer masks. The engine places, names and numbers a new
// layer; these actions choose what to create, record the step and add what the
// engine does not: the 3D scene, the image content and the clipping of a layer that
// lands inside a clipping group.
#include "_vazav/edit/edit_layer_add.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/undo.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/stretch.h"
#include "zelk/core/installed_service.h"
#include "zelk/core/rect.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

// Each action that changes the document opens an NLayerRun on the edit context, checks that it may
// run, changes the engine's layers and records an undo step. New layers are recorded after the
// engine has created them, because the step needs their index, while mask actions record first and
// change nothing if that fails. The image overloads all end in the one taking three pointers,
// which adds either an object to the current vector layer or a new layer. The view-centre callback
// kept here is shared state, read only when a 3D layer is built.
std::atomic<TViewCentreOnCanvas> g_viewCentre{nullptr};
CServiceMark g_viewCentreMark("layer view centre");

// Gives -1 for an empty stack, so the first layer of a document can still be recorded with a
// "previous" index.
int CurrentOrNone(const CVazavEngine& e) { return e.LayerNum() > 0 ? e.ActiveIndex() : -1; }

// The empty layer of the kind, placed by the engine with its in-folder rule;
// *name receives the kind's undo name. Null for an unknown kind and a full stack.
CVazavLayer* AddEmpty(CVazavEngine& e, TLayerAddType kind, const char** name)
{
    // The index the engine writes here is dropped. Callers read ActiveIndex() afterwards, and so
    // rely on the engine having made the new layer current.
    int index = 0;
    switch (kind) {
    case LayerAddFolder: *name = "Layer Add (Folder)"; return e.AddLayerFolder(&index, true);
    // The same engine call as the plain folder. EventLayerAdd tells the two apart later by setting
    // the blend mode.
    case LayerAddFolderNormal: *name = ""; return e.AddLayerFolder(&index, true);
    case LayerAdd1Bpp: *name = "Layer Add (1bpp)"; return e.AddLayer1(&index, true);
    case LayerAdd8Bpp: *name = "Layer Add (8bpp)"; return e.AddLayer8(&index, true, 0);
    case LayerAdd16Bpp: *name = "Layer Add (16bpp)"; return e.AddLayer16(&index, true, 0);
    case LayerAdd32Bpp: *name = "Layer Add (32bpp)"; return e.AddLayer32(&index, true, false);
    case LayerAdd64Bpp: *name = "Layer Add (64bpp)"; return e.AddLayer64(&index, true, false);
    // The depth follows the document: 64-bit when LC16() holds, 32-bit otherwise. The density kind
    // below chooses between 16 and 8 bits in the same way.
    case LayerAddColor:
        *name = "";
        return e.LC16() ? e.AddLayer64(&index, true, false) : e.AddLayer32(&index, true, false);
    case LayerAddDensity:
        *name = "";
        return e.LC16() ? e.AddLayer16(&index, true, 0) : e.AddLayer8(&index, true, 0);
    case LayerAddVector: *name = "Layer Add (Vector)"; return e.AddLayerVector(&index, true);
    // A 3D layer starts as a plain vector layer; Build3D then puts the scene object into it.
    case LayerAdd3D: *name = "Layer Add (3D)"; return e.AddLayerVector(&index, true);
    case LayerAddText: *name = "Layer Add (Text)"; return e.AddLayerText(&index, true);
    case LayerAddPen: *name = "Layer Add (Pen)"; return e.AddLayerPen(&index, true);
    case LayerAddAdjust: *name = "Layer Add (Adjust)"; return e.AddLayerAdjust(&index, true);
    // The last argument is what separates the 8-bit kinds: 0 for a plain layer, 1 for a mask, 2
    // for a stencil.
    case LayerAddMask: *name = "Layer Add (Mask)"; return e.AddLayer8(&index, true, 1);
    case LayerAddStencil: *name = "Layer Add (Stencil)"; return e.AddLayer8(&index, true, 2);
    }
    return nullptr;
}

// The canvas point the 3D object is centred on: the view's centre, truncated toward
// zero and kept on the canvas.
void Centre3D(CVazavEditContext& event, const CVazavEngine& e, int* x, int* y)
{
    // Halved as integers before widening, so a canvas 1001 wide gives 500, not 500.5.
    double cx = e.Width() / 2, cy = e.Height() / 2;
    const TViewCentreOnCanvas centre = g_viewCentreMark.Check() ? g_viewCentre.load() : nullptr;
    // A callback that fails may already have written one of the values, so both are set back to
    // the canvas centre.
    if (centre && !centre(event.View(), &cx, &cy)) {
        cx = e.Width() / 2;
        cy = e.Height() / 2;
    }
    // Clamped as doubles, so that no value from the view can overflow the int.
    const auto keep = [](double v, int side) {
        // std::clamp lets a NaN through, and converting one to int is undefined. Infinities also
        // end at 0 here, not at the nearer edge.
        if (!std::isfinite(v)) return 0;
        // With a side of 1000, -3.7 gives 0, 512.9 gives 512 and 1200 gives 1000. The upper bound
        // is the side itself, one past the last pixel.
        return int(std::trunc(std::clamp(v, 0.0, double(side))));
    };
    *x = keep(cx, e.Width());
    *y = keep(cy, e.Height());
}

// Fills a fresh vector layer with one object at index 0. If AddVector returns null the layer
// simply stays without an object.
void Build3D(CVazavEditContext& event, CVazavEngine& e, CVazavLayer* layer)
{
    CVazavVector* object = e.AddVector(layer, 0);
    if (!object) return;
    object->Set3D(L"3D");
    if (CObjects3DList* list = object->Objects3D()) AddStarterScene3D(*list);
    int x = 0, y = 0;
    Centre3D(event, e, &x, &y);
    // Only the centre was kept on the canvas, so near an edge the rectangle may reach beyond it.
    object->Rect() = NRECT(x - LAYER_ADD_3D_WIDTH / 2, y - LAYER_ADD_3D_HEIGHT / 2, LAYER_ADD_3D_WIDTH,
                           LAYER_ADD_3D_HEIGHT);
    object->Update3D();
    layer->OnUpdate(true);
}

// The new layer's step, and the new layer made current again.
void FinishAdd(NLayerRun& run, int previous, const std::string& name)
{
    CVazavEngine& e = run.E();
    NWaitCursor wait;
    // Read before recording and handed back to SetActive, so the new layer ends up current
    // whatever the recording does to the selection.
    const int index = e.ActiveIndex();
    run.Record([&](CVazavUndo& u) { return u.PushUndoLayerAdd(index, previous, name); });
    e.SetActive(index);
    // The qualified name calls the CVazavCore version directly, bypassing any override.
    e.CVazavCore::Edit();
}

// The side a layer grows to so that it holds an image of side n at offset: never
// smaller than it is, never past the canvas limit.
int GrownSide(int side, int n, int offset)
{
    // Side 1000 with an 800 wide image at 300 needs 1100 and grows; at -50 it needs 750 and stays
    // 1000. The sum is 64-bit because an offset near the int limit would overflow.
    const int64_t need = int64_t(n) + int64_t(offset);
    return int(std::clamp<int64_t>(std::max<int64_t>(side, need), 1, CANVAS_MAX_SIDE));
}

// The layer grows only to the right and downward. Its origin stays put, so the parts of an image
// at negative coordinates have no pixels to land in.
template <class Plain, class Tiled>
bool PlaceImage(CVazavEngine& e, CVazavLayer& layer, Tiled& target, Plain& image, int x, int y)
{
    const int w = GrownSide(layer.Width(), image.Width(), x);
    const int h = GrownSide(layer.Height(), image.Height(), y);
    if ((w != layer.Width() || h != layer.Height())) {
        // The caller has just created this layer, so there is no earlier drawing to carry over
        // into the new size.
        if (!layer.Initialize(w, h, &e)) return false;
        e.OnLayerResize(&layer);
    }
    // Nothing lands when the image lies wholly beside the layer; the test is made in
    // 64 bits so that no far offset overflows on its way into the blit.
    const bool apart = int64_t(x) >= w || int64_t(y) >= h || int64_t(x) + image.Width() <= 0 ||
                       int64_t(y) + image.Height() <= 0;
    // Having nothing to draw counts as success. For a non-empty image the first two tests can hold
    // only when CANVAS_MAX_SIDE stopped the growth; otherwise w is at least x plus the image
    // width.
    if (apart) return true;
    CBltInfo<typename Tiled::PixelType> info;
    info.type = TBltType::Copy;
    BltRect(&info, target, x, y, image, 0, 0, image.Width(), image.Height());
    return true;
}

// The depth follows the image, not LC16(). Mono is simply what remains when the other two are
// null, so the caller must have checked that exactly one image was given.
CVazavLayer* AddImageLayer(CVazavEngine& e, const CImage32* colour, const CImage8* grey)
{
    int index = 0;
    if (colour) return e.AddLayer32(&index, true, false);
    if (grey) return e.AddLayer8(&index, true, 0);
    return e.AddLayer1(&index, true);
}

// The image as a new image object of the current vector layer.
bool AddImageObject(NLayerRun& run, CVazavLayer* layer, CImage32* colour, CImage8* grey, CImage1* mono, int x,
                    int y, const std::string& name)
{
    CVazavEngine& e = run.E();
    // The same index places the object and goes into the undo step, so it must be taken before the
    // list grows.
    const int objectIndex = layer->Vector().AddIndex();
    CVazavVector* object = e.AddVector(layer, objectIndex);
    if (!object) return false;
    const int layerIndex = e.ActiveIndex();
    run.Record([&](CVazavUndo& u) { return u.PushUndoVectorAdd(layerIndex, objectIndex, name); });
    if (colour) object->SetImg32(*colour, VectorImage);
    else if (grey) object->SetImg8(*grey, VectorImage);
    else object->SetImg1(*mono, VectorImage);
    object->SetOffset(x, y);
    object->Prop().m_imageDpi = e.Dpi();
    CVazavAct::VectorEdit(run.Event(), layer, object);
    return true;
}

// A layer holding a 3D scene is the scene's: a picture added over it gets a layer of
// its own, as over a pixel layer, or it would cover the scene and keep its editor from
// opening on the layer again.
bool TakesImageObject(const CVazavLayer* layer)
{
    // A negative SceneIndex() means that no object in the layer holds a scene.
    return layer && layer->IsVector() && layer->Vector().SceneIndex() < 0;
}

} // namespace

// True only when a picture would become an object of the current layer. For other layers the
// object list plays no part, since the picture gets a new layer.
bool ImageObjectListFull(const CVazavEngine& e)
{
    const CVazavLayer* current = e.ActiveLayer();
    return TakesImageObject(current) && current->Vector().Full();
}

// The callback is stored before the mark is set, so a reader that passes Check() finds it in
// place. Null is accepted and makes Centre3D use the canvas centre.
void SetLayerAddViewCentre(TViewCentreOnCanvas centre)
{
    g_viewCentre.store(centre);
    g_viewCentreMark.Mark();
}

// ================================================================ empty layers

bool EventLayerAdd(CVazavEditContext& event, TLayerAddType kind)
{
    NLayerRun run(event);
    // The range test relies on these two enumerators being the first and last kinds; a kind added
    // outside them would be refused here.
    if (!run || kind < LayerAddFolder || kind > LayerAddStencil) return false;
    CVazavAct::EndLiquify(event);
    CVazavEngine& e = run.E();
    const int previous = CurrentOrNone(e);
    bool clip = false;
    // Asked while the old layer is still current, then applied once the new one exists.
    e.GetAddLayerProp(&clip);
    const char* name = "";
    CVazavLayer* layer = AddEmpty(e, kind, &name);
    if (!layer) return false;
    if (kind == LayerAddFolderNormal) layer->SetMode(BlendNormal);
    if (kind == LayerAdd3D) Build3D(event, e, layer);
    e.ApplyAddLayerProp(layer, clip);
    FinishAdd(run, previous, name);
    return true;
}

// Adds the folder as a sibling of the current layer: the engine's in-folder rule is switched off
// and the parent is copied by hand. An empty stack is refused, unlike in EventLayerAdd by kind.
bool EventLayerAddFolderAbove(CVazavEditContext& event, bool passThrough)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavAct::EndLiquify(event);
    CVazavEngine& e = run.E();
    const CVazavLayer* current = e.ActiveLayer();
    if (!current) return false;
    const int parent = current->ParentID();
    const int previous = e.ActiveIndex();
    int index = 0;
    CVazavLayer* folder = e.AddLayerFolder(&index, false);
    if (!folder) return false;
    folder->SetParentID(parent);
    // With passThrough the folder keeps the mode the engine gave it.
    if (!passThrough) folder->SetMode(BlendNormal);
    FinishAdd(run, previous, "Layer Add Above (Folder)");
    return true;
}

bool CanEventLayerAdd(CVazavEditContext& event)
{
    const CVazavEngine* e = event.Core();
    return e && e->CanAddLayer();
}

// ================================================================ layers from images

bool EventLayerAdd(CVazavEditContext& event, CImage32* colour, CImage8* grey, CImage1* mono, int x, int y,
                   const std::string& name)
{
    // None or several images are refused before a run is opened. The final else branches below
    // dereference mono on the strength of this test, and a null image from an overload also stops
    // here.
    if (int(colour != nullptr) + int(grey != nullptr) + int(mono != nullptr) != 1) return false;
    NLayerRun run(event);
    if (!run) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    CVazavEngine& e = run.E();
    CVazavLayer* current = e.ActiveLayer();
    if (!current) return false;
    // On this path no layer is added, so the clipping and layer step below do not apply.
    if (TakesImageObject(current)) return AddImageObject(run, current, colour, grey, mono, x, y, name);

    bool clip = false;
    e.GetAddLayerProp(&clip);
    const int previous = e.ActiveIndex();
    CVazavLayer* layer = AddImageLayer(e, colour, grey);
    if (!layer) return false;
    e.ApplyAddLayerProp(layer, clip);
    const int index = e.ActiveIndex();
    // The step names the layer by index and is recorded before any pixels are placed.
    run.Record([&](CVazavUndo& u) { return u.PushUndoLayerAdd(index, previous, name); });
    if (colour) PlaceImage(e, *layer, layer->Img32(), *colour, x, y);
    else if (grey) PlaceImage(e, *layer, layer->Img8(), *grey, x, y);
    else PlaceImage(e, *layer, layer->Img1(), *mono, x, y);
    CVazavAct::LayerEdit(event.View(), layer);
    return true;
}

bool EventLayerAdd(CVazavEditContext& event, CImage32* image, int x, int y, const std::string& name)
{
    return EventLayerAdd(event, image, nullptr, nullptr, x, y, name);
}

bool EventLayerAdd(CVazavEditContext& event, CImage8* image, int x, int y, const std::string& name)
{
    return EventLayerAdd(event, nullptr, image, nullptr, x, y, name);
}

bool EventLayerAdd(CVazavEditContext& event, CImage1* image, int x, int y, const std::string& name)
{
    return EventLayerAdd(event, nullptr, nullptr, image, x, y, name);
}

namespace {

// Without an engine or its system object the position stays at (0, 0).
template <class Image>
bool AddAtCopyPos(CVazavEditContext& event, Image* image, const std::string& name)
{
    int x = 0, y = 0;
    const CVazavEngine* e = event.Core();
    if (e && e->System()) e->System()->GetCopyPos(x, y, e);
    return EventLayerAdd(event, image, x, y, name);
}

} // namespace

bool EventLayerAdd(CVazavEditContext& event, CImage32* image, const std::string& name)
{
    return AddAtCopyPos(event, image, name);
}

bool EventLayerAdd(CVazavEditContext& event, CImage8* image, const std::string& name)
{
    return AddAtCopyPos(event, image, name);
}

bool EventLayerAdd(CVazavEditContext& event, CImage1* image, const std::string& name)
{
    return AddAtCopyPos(event, image, name);
}

// Only an image larger than the canvas in some direction is scaled; a smaller one is placed at its
// own size, never enlarged.
bool EventLayerAddFitCanvas(CVazavEditContext& event, CImage32* image, bool centre, const std::string& name,
                            TProgressCallback progress)
{
    const CVazavEngine* e = event.Core();
    if (!e || !image || image->Width() <= 0 || image->Height() <= 0) return false;
    const int cw = e->Width(), ch = e->Height();
    CImage32 fitted;
    // Points at either the caller's image or fitted, which is why fitted is declared outside the
    // block: it must live until the final call.
    CImage32* placed = image;
    if (image->Width() > cw || image->Height() > ch) {
        const NRECT size = FitRect(cw, ch, image->Width(), image->Height());
        // A very thin image may shrink to nothing in one direction, so at least one pixel is kept
        // each way.
        if (!fitted.Resize(std::max(size.width, 1), std::max(size.height, 1))) return false;
        // Row by row, so that the callback hears every row but cannot stop the pass.
        for (int y = 0; y < fitted.Height(); ++y) {
            Stretch(&fitted, image, 0, y, fitted.Width(), 1, STRETCH_COVER, nullptr);
            CallbackPercent(progress, y, fitted.Height());
        }
        placed = &fitted;
    }
    // Each half is truncated separately: canvas 1000 and image 301 give 500 - 150 = 350.
    const int x = centre ? cw / 2 - placed->Width() / 2 : 0;
    const int y = centre ? ch / 2 - placed->Height() / 2 : 0;
    return EventLayerAdd(event, placed, x, y, name);
}

// ================================================================ layer masks

bool EventLayerAddLM(CVazavEditContext& event)
{
    NLayerRun run(event);
    if (!run || !run.E().CanAddLayerMask()) return false;
    CVazavAct::EndLiquify(event);
    CVazavEngine& e = run.E();
    const int index = e.ActiveIndex();
    // Recorded before the mask exists, so a failure leaves the layer untouched.
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerAddLM(index, "Layer Mask"); })) return false;
    e.AddLayerLM();
    CVazavAct::LayerMaskEdit(event.View(), e.ActiveLayer());
    return true;
}

bool EventLayerApplyLM(CVazavEditContext& event)
{
    NLayerRun run(event);
    if (!run || !run.E().CanApplyLayerMask()) return false;
    CVazavAct::EndLiquify(event);
    CVazavEngine& e = run.E();
    const int index = e.ActiveIndex();
    CVazavLayer* layer = e.ActiveLayer();
    // The step takes the whole layer, and must do so before ApplyLayerLM changes it.
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayer(layer, index, "Apply Mask"); })) return false;
    e.ApplyLayerLM();
    CVazavAct::LayerEdit(event.View(), layer);
    return true;
}

// A toggle despite its name: it turns an enabled mask off as well, under the same undo name.
bool EventLayerEnableLM(CVazavEditContext& event)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavEngine& e = run.E();
    CVazavLayer* layer = e.ActiveLayer();
    // This test guarantees that there is a mask for the code below to work on.
    if (!layer || !layer->HasMask()) return false;
    const int index = e.ActiveIndex();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerPropLM(layer, index, "Enable LM"); })) return false;
    CVazavLayerMask* mask = layer->Mask();
    const bool wasOn = mask->Enabled();
    mask->SetEnabled(!wasOn);
    // Once the mask is off, the layer itself becomes the edit target. Switching it on leaves the
    // target as it was.
    if (wasOn) layer->SetOp(CVazavLayerProp::OpLayer);
    run.DirtyAll();
    e.CVazavCore::Edit();
    return true;
}

// This query and the three below change nothing and answer false when the context has no engine.
bool CanEventLayerAddLM(CVazavEditContext& event)
{
    const CVazavEngine* e = event.Core();
    return e && e->CanAddLayerMask();
}

bool CanEventLayerRemoveLM(CVazavEditContext& event)
{
    const CVazavEngine* e = event.Core();
    return e && e->CanRemoveLayerMask();
}

// The action itself tests HasMask() instead, so this answer does not gate it.
bool CanEventLayerEnableLM(CVazavEditContext& event)
{
    const CVazavEngine* e = event.Core();
    return e && e->CanEnableLayerMask();
}

bool CanEventLayerApplyLM(CVazavEditContext& event)
{
    const CVazavEngine* e = event.Core();
    return e && e->CanApplyLayerMask();
}

} // namespace zelk
