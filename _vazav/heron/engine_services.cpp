#include "_vazav/heron/engine_services.h"

#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/engine_brush_service.h"
#include "_vazav/event/edit_view_service.h"
#include "_vazav/event/layer_add_view_centre.h"
#include "_vazav/event/shape_stroke_service.h"
#include "_vazav/qvp/file_brush_texture.h"
#include "_vazav/qvp/qvp_temp_files.h"

namespace zelk {

void InstallEngineServices()
{
    CVazavBrushDraw::InstallDrawService();
    InstallBrushDocumentService();
    InstallEditViewService();
    InstallLayerAddViewCentre();
    InstallShapeStrokeService();
    CVazavFileBrushTexture::InstallResourceReaders();
    QvpRemoveStaleTemporariesAtStart();
}

} // namespace zelk
