// One stroke kept by a pen layer: the stroke's points with a full copy of the brush,
// symmetry and colours it was painted with, and the dabs computed from them. The
// layer's pixels are a rendering of these objects, so an object can be moved,
// scaled or turned and painted again.
//
// The stroke's brush pointer and every fragment's stroke and update-info pointers
// point into the object itself; copying or moving an object re-points them at the
// new object's own fields.
#pragma once

#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/symmetry.h"
#include "_vazav/layer/rotate_type.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <vector>

namespace zelk {


// A turn and scale about a centre, followed by a shift.
template <class T>
struct CRotZoomParam {
    T centerX = 0;
    T centerY = 0;
    T scaleX = 1;
    T scaleY = 1;
    T angle = 0; // radians
    T offsetX = 0;
    T offsetY = 0;
};

// Maps the unit-square point p onto the quad (top-left, top-right, bottom-right,
// bottom-left) through the projective map that takes the square's corners onto the
// quad's, so straight lines stay straight and the square's centre lands where the
// quad's diagonals cross. A quad whose map is degenerate (corners on one line)
// falls back to the bilinear map; p is unchanged unless quad has four corners.
void PenPerspective(CVector2<double>& p, const std::vector<CVector2<double>>& quad);

class CPenObject {
public:
    // Bounds on what a document may hand an object: coordinates (NaN reads as 0)
    // and the number of points.
    static constexpr double MAX_COORD = 16777216.0;
    static constexpr int MAX_POINTS = 1 << 20;

    CPenObject() { Repoint(); }
    CPenObject(const CPenObject& other);
    CPenObject(CPenObject&& other) noexcept;
    CPenObject& operator=(const CPenObject& other);
    CPenObject& operator=(CPenObject&& other) noexcept;

    // Both flags cleared; stroke, fragments, rectangle and dirty map emptied; draw
    // time and seed 0.
    void Clear();

    // Points the stroke at the brush and every fragment at the stroke and update info.
    void Repoint();
    // Every coordinate finite and within MAX_COORD, the point list within MAX_POINTS.
    void BoundPoints();

    bool m_rebuild = false;
    bool m_selected = false;
    CVazavBrushUpdateInfo m_info;
    CBrushInfo m_brush;
    // The engine's brush type when the stroke was painted.
    int m_brushType = BrushPen;
    CVazavBrushSymmetry m_symmetry;
    CBrushStroke m_stroke;
    std::vector<CVazavBrushFragment> m_fragments;
    NRECT m_rect;
    CDirtyRect m_dirty;
    // Milliseconds the last drawing step of the object took.
    uint64_t m_drawMs = 0;
    // Handed to NRandSeed before the fragments are computed.
    uint64_t m_seed = 0;
};

} // namespace zelk
