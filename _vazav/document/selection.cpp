/*
 * Keeps a selection's mask, pyramid and thumbnail matched in size and content. The pyramid is
 * bound to m_mask in the constructor and takes its size from there, so the mask is resized first.
 */
#include "_vazav/document/selection.h"

#include "zelk/core/rect.h"

namespace zelk {

CVazavSelect::CVazavSelect()
{
    m_mipmap.SetSource(&m_mask);
    m_mipmap.Resize();
}

bool CVazavSelect::Resize(int w, int h)
{
    const bool ok = m_mask.Resize(w, h);
    return m_mipmap.Resize() && ok;
}

void CVazavSelect::ResizeThumb()
{
    const NRECT fit = FitRect(THUMB_SIDE, THUMB_SIDE, m_mask.Width(), m_mask.Height());
    m_thumb.Resize(fit.width, fit.height);
}

bool CVazavSelect::Copy(const CVazavSelect* other)
{
    if (!other || other == this) return other != nullptr;
    bool ok = m_mask.Copy(other->m_mask);
    m_mipmap.Copy(other->m_mipmap);
    // The copy stands before ok so that it runs even after the mask copy failed.
    ok = m_thumb.Copy(other->m_thumb) && ok;
    m_kind = other->m_kind;
    return ok;
}

} // namespace zelk
