#include "_vazav/layer/layer_core.h"

#include "_vazav/document/document_core.h"

namespace zelk {

// A layer without a document answers with the default resolution and no working copy.
int LayerCoreDpi(const CVazavCore* core) { return core ? core->Dpi() : 600; }

CImageTile<CImage32>* LayerCoreImage32(CVazavCore* core) { return core ? &core->CopyImg32() : nullptr; }

} // namespace zelk
