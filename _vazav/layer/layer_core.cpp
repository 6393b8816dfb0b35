#include "_vazav/layer/layer_core.h"

#include "_vazav/layer/layer_host.h"

namespace zelk {

// A layer without a document answers with the default resolution and no working copy.
int LayerCoreDpi(const CVazavLayerHost* core) { return core ? core->Dpi() : CVazavLayerHost::DEFAULT_DPI; }

CImageTile<CImage32>* LayerCoreImage32(CVazavLayerHost* core) { return core ? &core->CopyImg32() : nullptr; }

} // namespace zelk
