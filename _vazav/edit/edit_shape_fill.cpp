// Placeholder bodies until the shape fills land; they only empty the point list.
#include "_vazav/edit/edit_shape_fill.h"

namespace zelk {

void EventFillPolygon(CVazavEditContext&, std::vector<CVector2<double>>& points, TBpp32, unsigned char, bool)
{
    points.clear();
}

void EventFillPolygon(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                      unsigned char opacity)
{
    EventFillPolygon(event, points, colour, opacity, true);
}

} // namespace zelk
