// What the compositor needs of the vector objects, in the form it calls them.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"

namespace zelk {

void RasterVectorObjects(CVazavLayer&, CImageTile<CImage32>&, const CRasterizeOption&, int, int, int)
{
    // Vector objects have no renderer yet: the layer shows nothing.
}

} // namespace zelk
