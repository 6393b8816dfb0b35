// The render settings for drawing vector objects and the per-object shape cache
// the drawing fills from them (vector_render.cpp). A canvas point p lands on the
// target at ((p.x + moveX) * scaleX + originX, (p.y + moveY) * scaleY + originY).
#pragma once

#include "_vazav/layer/layer_type.h"
#include "zelk/core/geometry.h"

#include <vector>

namespace zelk {

struct CRenderVectorInfo {
    // Added after scaling.
    double originX = 0.0, originY = 0.0;
    // Target pixels per canvas pixel.
    double scaleX = 1.0, scaleY = 1.0;
    // Canvas pixels added before scaling: selected objects being dragged.
    double moveX = 0.0, moveY = 0.0;
    // Each: the object's own anti-alias flag decides.
    TLayerAA aa = LayerAAEach;
    // Comic template guides and 3D scenes are left out.
    bool hideGuides = false;
    // Text objects are left out.
    bool hideText = false;
    // Frames draw the frame-gap display around the frame vertex being dragged.
    bool showFrameMargin = false;
    int marginVertex = -1;
};

class CVazavVectorCache {
public:
    using TPoints = std::vector<CVector2<double>>;

    void Clear()
    {
        m_handles.clear();
        m_outline.clear();
        m_frames.clear();
    }

    // Canvas pixels plus the move, not scaled.
    TPoints& Handles() { return m_handles; }
    const TPoints& Handles() const { return m_handles; }
    // Target pixels.
    TPoints& Outline() { return m_outline; }
    const TPoints& Outline() const { return m_outline; }
    // Frames only, target pixels: the offset contour, then the object's own outline.
    std::vector<TPoints>& Frames() { return m_frames; }
    const std::vector<TPoints>& Frames() const { return m_frames; }

private:
    TPoints m_handles;
    TPoints m_outline;
    std::vector<TPoints> m_frames;
};

} // namespace zelk
