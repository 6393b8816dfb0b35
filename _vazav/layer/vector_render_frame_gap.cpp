// The frame gaps belong to the application settings record, which does not carry
// them yet: every document draws with the record's defaults until it does.
#include "_vazav/layer/vector_render.h"

namespace zelk {

NFrameGap VectorFrameGap(const CVazavLayerHost*) { return NFrameGap(); }

} // namespace zelk
