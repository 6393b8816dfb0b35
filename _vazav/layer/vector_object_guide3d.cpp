// The 3D perspective guide belongs to the alignment guides, which do not have it
// yet: until they do, no 3D object renders as the active guide.
#include "_vazav/layer/vector_object.h"

namespace zelk {

bool CVazavVector::Guide3DActive() const { return false; }

} // namespace zelk
