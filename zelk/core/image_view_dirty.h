// The regions of display images that changed since the last repaint: one dirty
// grid of 128-pixel tiles per view image, in the order the images were first
// pushed. The canvas view pushes what it changed; the repaint reads Rect() and the
// regions, shows the changed parts and clears the list.
//
// Regions point at their images without owning them: clear an image's region
// before deleting the image. The list has no lock; a caller that pushes from
// another thread than the repaint pairs it with one.
#pragma once

#include "zelk/core/dirty_rect.h"
#include "zelk/core/rect.h"
#include "zelk/core/tile_size.h"

#include <vector>

namespace zelk {

class CImageView;

class CImageViewDirty {
public:
    static constexpr int UNIT = IMAGE_TILE_SIZE;

    struct Region {
        CImageView* view = nullptr;
        // Of the image's size, unit UNIT.
        CDirtyRect dirty;
    };

    // Ignored without an image or for an empty rectangle. The first region of the
    // image grows; an image not listed yet gets a new region at the end.
    void Push(CImageView* view, int x, int y, int w, int h);
    void Push(CImageView* view, const NRECT* r);

    // Union of the exact changed areas of the image's regions.
    NRECT Rect(const CImageView* view) const;
    // Rect of the first region's image; null when the list is empty.
    NRECT Rect() const;
    // The first region's image, or null.
    CImageView* View() const;
    // Whether a later region belongs to another image than the first.
    bool ViewConflict() const;

    // Null for an index outside 0 .. Size() - 1.
    Region* GetRegion(int i);
    const Region* GetRegion(int i) const;
    int Size() const { return int(m_regions.size()); }

    void Clear() { m_regions.clear(); }
    // Removes the image's regions, keeping the others in order.
    void Clear(const CImageView* view);

private:
    std::vector<Region> m_regions;
};

} // namespace zelk
