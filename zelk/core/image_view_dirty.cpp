/*
 * Gathers changed rectangles into one tile grid per view image, kept in a vector that is searched
 * by image pointer. Push creates the image's region or grows the one it has, and the queries read
 * the same vector, its front entry deciding the image when the caller names none. A resized image
 * is noticed only at its next Push, where grid size and image size are compared.
 */
#include "zelk/core/image_view_dirty.h"

#include "zelk/core/image_view.h"

#include <algorithm>

namespace zelk {

void CImageViewDirty::Push(CImageView* view, int x, int y, int w, int h)
{
    if (!view || w <= 0 || h <= 0) return;
    const auto it = std::find_if(m_regions.begin(), m_regions.end(),
                                 [view](const Region& r) { return r.view == view; });
    if (it == m_regions.end()) {
        m_regions.push_back(Region{view, CDirtyRect(view->Width(), view->Height(), UNIT)});
        m_regions.back().dirty.Add(x, y, w, h);
        return;
    }
    CDirtyRect& dirty = it->dirty;
    if (dirty.Width() != view->Width() || dirty.Height() != view->Height()) {
        // The image was resized since its region was made: a grid of the old size
        // would clip away what changed beyond it, so the marks move to a new grid.
        CDirtyRect grown(view->Width(), view->Height(), UNIT);
        grown.Add(&dirty);
        dirty = grown;
    }
    dirty.Add(x, y, w, h);
}

void CImageViewDirty::Push(CImageView* view, const NRECT* r)
{
    if (r) Push(view, r->x, r->y, r->width, r->height);
}

NRECT CImageViewDirty::Rect(const CImageView* view) const
{
    NRECT bound;
    for (const Region& r : m_regions) {
        if (r.view != view) continue;
        const NRECT area = r.dirty.GetRectMin();
        bound.Add(&area);
    }
    return bound;
}

// Covers only the front region's image; changes to other images are left out, which ViewConflict
// reveals.
NRECT CImageViewDirty::Rect() const { return m_regions.empty() ? NRECT() : Rect(m_regions.front().view); }

CImageView* CImageViewDirty::View() const { return m_regions.empty() ? nullptr : m_regions.front().view; }

bool CImageViewDirty::ViewConflict() const
{
    const CImageView* first = View();
    if (!first) return false;
    // Stepping past begin() is valid because a non-null first view implies at least one region.
    return std::any_of(m_regions.begin() + 1, m_regions.end(),
                       [first](const Region& r) { return r.view != first; });
}

CImageViewDirty::Region* CImageViewDirty::GetRegion(int i)
{
    // The pointer goes into the vector, so a Push that appends a region or a Clear can invalidate
    // it.
    return i >= 0 && i < Size() ? &m_regions[size_t(i)] : nullptr;
}

const CImageViewDirty::Region* CImageViewDirty::GetRegion(int i) const
{
    return i >= 0 && i < Size() ? &m_regions[size_t(i)] : nullptr;
}

void CImageViewDirty::Clear(const CImageView* view)
{
    // Only pointers are compared here; the image itself is not touched.
    m_regions.erase(std::remove_if(m_regions.begin(), m_regions.end(),
                                   [view](const Region& r) { return r.view == view; }),
                    m_regions.end());
}

} // namespace zelk
