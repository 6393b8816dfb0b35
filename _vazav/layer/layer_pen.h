// The stroke objects of a pen layer and the state of their progressive redraw. Here
// is the record the layer owns and the members the layer calls; the objects, their
// drawing and editing belong to the pen layer's own code.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <cstdint>

namespace zelk {

class CVazavLayer;

class CVazavLayerPen {
public:
    static constexpr int DEFAULT_DPI = 600;

    CVazavLayerPen() = default;
    CVazavLayerPen(const CVazavLayerPen&) = delete;
    CVazavLayerPen& operator=(const CVazavLayerPen&) = delete;

    // The owning layer; not owned.
    CVazavLayer* Parent() const { return m_parent; }
    void SetParent(CVazavLayer* layer) { m_parent = layer; }

    // A progressive redraw is running.
    bool Drawing() const { return m_drawing; }
    uint64_t DrawMs() const { return m_drawMs; }
    int Dpi() const { return m_dpi; }

    // The selection among the stroke objects; the record holds no objects until
    // the pen layer's own code adds them.
    int SelectedNum() const { return 0; }
    NRECT SelectedRectEx() const { return NRECT(); }

    // Replaces the stroke objects by copies of other's.
    void Copy(const CVazavLayerPen& other);
    // Starts a progressive redraw of the objects into layer, with copy as scratch.
    void BeginDrawGradually(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, int dpi);

private:
    CVazavLayer* m_parent = nullptr;
    uint64_t m_drawMs = 0;
    int m_dpi = DEFAULT_DPI;
    bool m_drawing = false;
};

} // namespace zelk
