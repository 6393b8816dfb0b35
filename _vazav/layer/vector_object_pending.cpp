// Stand-ins for what the vector objects call of parts that are built on their own:
// the bounding rectangle of the geometry code, the drawing of the rendering code,
// the interface magnification of the application facade and the 3D perspective
// guide of the alignment guides. Each is replaced, not extended, when its part
// arrives.
#include "_vazav/layer/vector_object.h"

#include <algorithm>
#include <cmath>

namespace zelk {

int CVazavVector::ThumbSide() { return 40; }

bool CVazavVector::Guide3DActive() const { return false; }

bool CVazavVector::RenderObject(CImageTile<CImage32>*, CVazavVectorCache*, int, int) { return false; }

// The rectangle for the rectangle kinds and the canvas-free box of the points for
// the point kinds; a comic template has no canvas here and takes its rectangle.
NRECT CVazavVector::RegionRect() const
{
    NRECT r = m_rect;
    const bool points = m_prop.m_type == VectorStroke ? !m_strokePoints.empty() : !m_points.empty();
    if (m_prop.TypeVertex() && points) {
        double x0 = VECTOR_COORD_MAX, y0 = VECTOR_COORD_MAX, x1 = -VECTOR_COORD_MAX, y1 = -VECTOR_COORD_MAX;
        auto add = [&](double x, double y) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        };
        if (m_prop.m_type == VectorStroke)
            for (const CVectorStrokePoint& p : m_strokePoints) add(p.x, p.y);
        else
            for (const CVector2<double>& p : m_points) add(p.x, p.y);
        r = NRECT(int(x0), int(y0), int(x1) - int(x0), int(y1) - int(y0));
    }
    if (r.width <= 0 || r.height <= 0) {
        if (r.width <= 0 && r.height <= 0) return NRECT(0, 0, 1, 1);
        r.width = std::max(r.width, 1);
        r.height = std::max(r.height, 1);
    }
    return r;
}

} // namespace zelk
