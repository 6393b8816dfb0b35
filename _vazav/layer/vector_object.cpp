#include "_vazav/layer/vector_object.h"

namespace zelk {

void CVazavVector::Copy(const CVazavVector* src, CVazavCore* core)
{
    m_core = core;
    if (!src || src == this) return;
    // The geometry and contents come with the vector objects' code.
    m_prop = src->m_prop;
}

} // namespace zelk
