#include "_vazav/layer/layer_pen.h"

namespace zelk {

// The stroke objects and their drawing come with the pen layer's code.
void CVazavLayerPen::Copy(const CVazavLayerPen& other) { (void)other; }

void CVazavLayerPen::BeginDrawGradually(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy,
                                        int dpi)
{
    (void)layer;
    (void)copy;
    m_dpi = dpi;
}

} // namespace zelk
