#include "_vazav/layer/layer_core.h"

namespace zelk {

// The document core is not reachable from here yet: these answer as for a layer
// without a core.
int LayerCoreDpi(const CVazavCore* core)
{
    (void)core;
    return 600;
}

CImageTile<CImage32>* LayerCoreImage32(CVazavCore* core)
{
    (void)core;
    return nullptr;
}

} // namespace zelk
