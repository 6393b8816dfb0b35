// The frame gaps a frame drag shows come from the document's settings record.
#include "_vazav/layer/vector_render.h"

namespace zelk {

NFrameGap VectorFrameGap(const CVazavLayerHost* core) { return core ? core->FrameGap() : NFrameGap(); }

} // namespace zelk
