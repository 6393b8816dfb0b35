#include "_vazav/brush/dot_grid.h"

#include "_vazav/brush/brush_info.h"

#include <cmath>

namespace zelk {

int DotGridSize(const CBrushInfo* brush)
{
    return brush && brush->Type() == BrushDot ? brush->m_prop.m_dotSize : 0;
}

double DotGridCoord(int n, double v) { return std::floor(v + (1 - n) / 2.0) + n / 2.0; }

void SnapToDotGrid(int n, CStrokePoint& p)
{
    p.x = DotGridCoord(n, p.x);
    p.y = DotGridCoord(n, p.y);
}

// floor, so that a point left of or above the picture goes to its own pixel.
double BrushPointCoord(int dot, double v) { return dot > 0 ? DotGridCoord(dot, v) : std::floor(v) + 0.5; }

} // namespace zelk
