/*
 * Adds one object to the active vector layer per call and records it as one undo step. The three
 * public functions differ only in the step name and in a lambda that fills the object, while
 * AddObject does the checks, the insertion, the recording and the update notices. Their result is
 * false when AddObject stops before recording.
 */
#include "_vazav/edit/edit_vector_add.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/undo.h"
#include "zelk/panel/text_balloon.h"

namespace zelk {

namespace {

// A new object at the layer's add index, its step recorded; then make fills it.
template <class Make>
bool AddObject(CVazavEditContext& event, const char* name, Make make)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavEngine& e = run.E();
    CVazavLayer* layer = e.ActiveLayer();
    if (!layer || !layer->IsVector() || layer->Locked()) return false;
    const int layerIndex = e.ActiveIndex();
    // Taken once, before the insertion, so that the new object and its undo step share the same
    // index.
    const int objectIndex = layer->Vector().AddIndex();
    CVazavVector* object = e.AddVector(layer, objectIndex);
    if (!object) return false;
    // Recorded only once the object exists, and from its indices and name alone; the contents
    // follow in make.
    run.Record([&](CVazavUndo& u) { return u.PushUndoVectorAdd(layerIndex, objectIndex, name); });
    make(*object, e);
    layer->OnUpdate(true);
    // The qualified name calls the base class version, whatever the engine class declares itself.
    e.CVazavCore::Edit();
    return true;
}

} // namespace

bool EventVectorAddImage(CVazavEditContext& event, CImage32& image, const std::wstring& text)
{
    return AddObject(event, "Vector (Add)", [&](CVazavVector& o, const CVazavEngine& e) {
        o.SetImg32(image, VectorImage);
        o.Prop().m_name = text;
        o.Prop().m_imageDpi = e.Dpi();
    });
}

bool EventVectorAddText(CVazavEditContext& event, const CTextBalloon& balloon, int x, int y, const std::wstring& text)
{
    return AddObject(event, "Vector (Add Text)", [&](CVazavVector& o, const CVazavEngine&) {
        o.SetText(text);
        o.Text().Copy(balloon);
        o.Prop().m_color = balloon.m_color;
        o.Prop().m_aa = balloon.m_aa;
        o.SetOffset(x, y);
        // Comes last, when text, balloon settings, colour and offset are all in place.
        o.UpdateText();
    });
}

bool EventVectorAddComicGuide(CVazavEditContext& event, const TComicTemplate& page, const std::wstring& text)
{
    return AddObject(event, "Vector (Add Template)", [&](CVazavVector& o, const CVazavEngine&) {
        // Set before SetComic, which is handed only the text.
        o.Prop().m_comic = page;
        o.SetComic(text);
    });
}

} // namespace zelk
