#include "zelk/scene3d/scene3d.h"

namespace zelk {

void CObjects3DList::Copy(const CObjects3DList& other)
{
    if (&other == this) return;
    m_objects.clear();
    for (int i = 0; i < other.Count(); ++i) {
        CObject3D* to = m_objects.add();
        if (!to) break;
        *to = *other.Item(i);
    }
}

void CScene3D::Copy(const CScene3D& other) { m_guide = other.m_guide; }

bool CScene3D::Rasterlize(CImage32* picture, CImage32* overlay, const NRECT& rect) const
{
    return picture && overlay && rect.width > 0 && rect.height > 0 &&
           picture->Width() >= rect.x + rect.width && picture->Height() >= rect.y + rect.height &&
           overlay->Width() >= rect.x + rect.width && overlay->Height() >= rect.y + rect.height;
}

} // namespace zelk
