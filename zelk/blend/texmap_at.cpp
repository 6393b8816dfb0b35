#include "zelk/blend/texmap_at.h"

#include "zelk/core/image_view.h"

#include <cmath>

namespace zelk {

CTexmapVertex TexmapAtCell(double x, double y, double angle, double scale, bool mirror, int w, int h,
                           double pivotX, double pivotY)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double sw = w, sh = h;
    const double corners[4][2] = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
    CTexmapVertex cell;
    for (const auto& k : corners) {
        const double dx = k[0] - pivotX, dy = k[1] - pivotY;
        double ox = scale * (c * dx - s * dy);
        const double oy = scale * (s * dx + c * dy);
        // Mirrored, this corner's place shows the texel across the vertical centre
        // line; the offset mirrored after the turn makes the picture turn the other
        // way without flipping it.
        if (mirror) ox = -ox;
        cell.Add(x + ox, y + oy, mirror ? sw - k[0] : k[0], k[1]);
    }
    return cell;
}

bool TexmapAt(const CTexmapInfo* info, CImageView* dst, double x, double y, double angle, double scale,
              bool mirror, const CImage32* src, double pivotX, double pivotY)
{
    if (!info || !dst || !src) return false;
    const CTexmapVertex cell =
        TexmapAtCell(x, y, angle, scale, mirror, src->Width(), src->Height(), pivotX, pivotY);
    return Texmap(info, dst, src, nullptr, &cell);
}

} // namespace zelk
