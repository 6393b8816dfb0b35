// What the compositor needs of the vector objects, in the form it calls them.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_vector.h"

namespace zelk {

void RasterVectorObjects(CVazavLayer& layer, CImageTile<CImage32>& image, const CRasterizeOption& opt,
                         int xoff, int yoff, int slot)
{
    CRenderVectorInfo info;
    info.originX = xoff;
    info.originY = yoff;
    info.aa = layer.AA();
    // A finished picture leaves out what only guides the drawing.
    info.hideGuides = !opt.viewVector;
    info.hideText = opt.hideText;
    info.marginVertex = -1;
    const auto& list = layer.Vector().List();
    // Bands render at the same time: each builds its outlines in a cache of its own
    // and never touches the object's.
    CVazavVectorCache cache;
    for (int i = 0; i < list.count(); ++i) {
        const CVazavVector* object = list[i];
        if (!object || !object->Visible()) continue;
        object->GetVectorCache(cache, &info);
        object->RenderObject(&image, &info, cache, 0, slot);
    }
}

} // namespace zelk
