// Stand-ins for what the vector objects call of parts that are built on their own:
// the drawing of the rendering code, the interface magnification of the application
// facade and the 3D perspective guide of the alignment guides. Each is replaced, not
// extended, when its part arrives.
#include "_vazav/layer/vector_object.h"


namespace zelk {

int CVazavVector::ThumbSide() { return 40; }

bool CVazavVector::Guide3DActive() const { return false; }

bool CVazavVector::RenderObject(CImageTile<CImage32>*, CVazavVectorCache*, int, int) { return false; }

} // namespace zelk
