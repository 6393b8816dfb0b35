/*
 * Hands shape outlines the same brush set-up that hand strokes get, through a begin and end pair
 * stored in the shared service. Begin readies the engine and update info from the canvas's brush
 * helper and opens the density clearing; End closes that clearing.
 */
#include "_vazav/event/shape_stroke_service.h"

#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"

namespace zelk {

namespace {

// Only a canvas's own edit context has the hand strokes' settings.
CVazavEvent* Canvas(CVazavEditContext& event) { return dynamic_cast<CVazavEvent*>(&event); }

bool Begin(CVazavEditContext& context, CVazavBrush& engine, CVazavBrushUpdateInfo& info)
{
    // A context that is not a CVazavEvent yields null here, and Begin returns false before
    // touching the engine or the density.
    CVazavEvent* event = Canvas(context);
    CVazavEngine* core = context.Core();
    CVazavControl* control = context.Control();
    if (!event || !core || !control || !event->Brush()) return false;
    const CBrushInfo* brush = control->Brush().Info();
    // Without a view the engine keeps whatever canvas size, rotation and zoom it already had.
    if (const CVazavView* view = event->View())
        engine.SetCanvas(core->Width(), core->Height(), core->Dpi(), view->Info()->Rot(), view->Info()->Zoom());
    event->Brush()->SetVazavBrush(engine, false);
    event->Brush()->SetVazavBrushUpdateInfo(info, brush, control, &engine);
    ClearDensityInBrush_Begin(core, brush);
    return event->Brush()->BrushTypeOK();
}

void End(CVazavEditContext& context)
{
    CVazavEngine* core = context.Core();
    const CVazavControl* control = context.Control();
    if (core && control && control->Brush().Info()) ClearDensityInBrush_Close(core, control->Brush().Info());
}

} // namespace

void InstallShapeStrokeService()
{
    NShapeStrokeService service;
    service.begin = &Begin;
    service.end = &End;
    SetShapeStrokeService(service);
}

} // namespace zelk
