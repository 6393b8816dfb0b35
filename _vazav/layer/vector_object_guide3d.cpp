// Whether this object's scene draws as the 3D perspective guide's: the document
// says so while strokes follow that guide.
#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/vector_object.h"

namespace zelk {

bool CVazavVector::Guide3DActive() const { return m_core && m_core->Guide3DActive(); }

} // namespace zelk
