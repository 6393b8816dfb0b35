// The render settings and the per-object outline cache that drawing vector objects
// uses. The objects themselves only build a private cache for their thumbnails;
// the outlines, handle points and the filling belong to the vector rendering code,
// which extends these records.
#pragma once

namespace zelk {

struct CRenderVectorInfo {
    // Target position of canvas point (0, 0), and canvas pixels to target pixels.
    double originX = 0.0, originY = 0.0;
    double scaleX = 1.0, scaleY = 1.0;
    // Objects drawn where a move in progress puts them.
    bool move = false;
    bool antiAlias = true;
};

class CVazavVectorCache {
public:
    const CRenderVectorInfo& Info() const { return m_info; }
    void SetInfo(const CRenderVectorInfo& info) { m_info = info; }

private:
    CRenderVectorInfo m_info;
};

} // namespace zelk
