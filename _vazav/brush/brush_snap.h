// The state that makes a stroke follow a circle or curve guide: the guide's path,
// built at stroke start, and the path point the stroke has reached. Once on the
// path the stroke moves one path point at a time, toward the pen, so a pen that
// turns back walks the stroke back along the guide.
#pragma once

#include "_vazav/brush/stroke_point.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CVazavAlign;

class CVazavBrushSnap {
public:
    // The circle guide's path never holds more points than this.
    static constexpr int MAX_PATH = 1 << 20;

    void Clear()
    {
        m_path.clear();
        m_index = -1;
    }

    // At stroke start: (x, y) the first point in layer coordinates, (layerX, layerY)
    // the layer offset. Without a circle or curve guide the path stays empty.
    void Init(const CVazavAlign* align, double x, double y, double layerX, double layerY);
    // The path point that becomes current for the pen at (x, y); (x, y) itself for an
    // empty path. loop joins the path's ends.
    CVector2<double> Next(double x, double y, bool loop);
    // The guide's path is a loop.
    bool DoLoop(const CVazavAlign* align) const;
    CVector2<double> Get(const CVazavAlign* align, double x, double y);
    // The points to add to the stroke for the input point p; previous is the last
    // input point, from which the pen values of several outputs are interpolated.
    std::vector<CStrokePoint> Gets(const CVazavAlign* align, const CStrokePoint& p,
                                   const CStrokePoint& previous);

    std::vector<CVector2<double>> m_path;
    // -1 while the stroke is not on the path yet.
    int m_index = -1;

private:
    bool Follows(const CVazavAlign* align) const;
};

} // namespace zelk
