#include "_vazav/document/engine_merged.h"

#include "_vazav/document/document_engine.h"

namespace zelk {

void CVazavEngineMerged::AddDirty(int x, int y, int w, int h, bool flag)
{
    (void)flag;
    const NRECT r(x, y, w, h);
    m_dirty.Add(&r);
}

void CVazavEngineMerged::AddDirty(const NRECT* r, bool flag)
{
    if (r) AddDirty(r->x, r->y, r->width, r->height, flag);
}

void CVazavEngineMerged::AddDirty()
{
    if (m_engine) AddDirty(0, 0, m_engine->Width(), m_engine->Height());
}

void CVazavEngineMerged::OnResize(int w, int h)
{
    // Nothing is cached at the old size; what changed before still has to reach the
    // navigator.
    (void)w;
    (void)h;
}

} // namespace zelk
