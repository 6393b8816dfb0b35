#include "_vazav/heron/engine_services.h"

#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/engine_brush_service.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/event/edit_view_service.h"
#include "_vazav/event/layer_add_view_centre.h"
#include "_vazav/event/shape_stroke_service.h"
#include "_vazav/qvp/file_brush_texture.h"
#include "_vazav/qvp/qvp_temp_files.h"
#include "zelk/blend/image_services.h"

namespace zelk {

void InstallEngineServices()
{
    // The kernels behind the image classes' blits, fills, spans and filters.
    InstallImagingServices();
    // The stroke engine's renderer: dab functions, particle step, direction test,
    // pen-layer tiles and the roller's tip choice.
    CVazavBrushDraw::InstallDrawService();
    // The document's liquify and erase-through for the stroke engine.
    InstallBrushDocumentService();
    // The view's dirty areas and caches for the edit actions, the view refresh after
    // an undo, the view centre for a new layer and the stroke of a shape outline.
    InstallEditViewService();
    CVazavAct::InstallUndoRefresh();
    InstallLayerAddViewCentre();
    InstallShapeStrokeService();
    // The package and texture readers of brush resources.
    CVazavFileBrushTexture::InstallResourceReaders();
    QvpRemoveStaleTemporariesAtStart();
}

} // namespace zelk
