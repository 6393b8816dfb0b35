/*
 * Fills a table of captureless callbacks that forward the edit actions' view calls to the canvas
 * view, then hands the whole table over in one call.
 */
#include "_vazav/event/edit_view_service.h"

#include "_vazav/document/vector_caches.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/view/vazav_view.h"

namespace zelk {

void InstallEditViewService()
{
    NEditViewService service;
    service.addDirty = [](CVazavView* view, int x, int y, int w, int h) { view->AddDirty(x, y, w, h); };
    service.addDirtyAll = [](CVazavView* view) { view->AddDirty(); };
    service.clearStroke = [](CVazavView* view) { view->InputStroke().Clear(); };
    service.updateVectorCache = [](CVazavView* view, int index) {
        // UpdateVectorCaches takes a reference, so a view without a core is skipped.
        if (CVazavEngine* core = view->Core()) UpdateVectorCaches(*core, index);
    };
    SetEditViewService(service);
}

} // namespace zelk
