// The interface magnification belongs to the application facade, not built yet:
// until it is, the thumbnail box keeps its unscaled side.
#include "_vazav/layer/vector_object.h"

namespace zelk {

int CVazavVector::ThumbSide() { return 40; }

} // namespace zelk
