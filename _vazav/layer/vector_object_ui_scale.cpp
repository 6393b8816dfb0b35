// The thumbnail box of the layer panel grows with the interface scale, so object
// thumbnails stay as legible as the rows that show them.
#include "_vazav/layer/vector_object.h"
#include "zelk/core/vazav.h"

namespace zelk {

int CVazavVector::ThumbSide() { return CVazav::MagInt(40); }

} // namespace zelk
