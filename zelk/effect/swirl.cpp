/*
 * Swirls by walking the destination and fetching each pixel's value from src, so no destination
 * pixel is left as a gap. SwirlInto does the mapping and needs a source that does not change
 * meanwhile; SwirlInPlace provides one by copying the image first.
 */
#include "zelk/effect/swirl.h"

#include "zelk/blend/pixel_sample.h"
#include "zelk/core/angle.h"

#include <cmath>

namespace zelk {

namespace {

template <class T>
void SwirlInto(const CImageTile<T>& src, CImageTile<T>& dst, double angle)
{
    using Tiled = CImageTile<T>;
    using P = typename Tiled::PixelType;
    const int w = src.Width(), h = src.Height();
    if (w <= 0 || h <= 0) return;
    const double a = w * 0.5, b = h * 0.5;
    // Distance from centre to rim in direction t: with a = 100 and b = 50 it is 100 at angle 0 and
    // 50 at a right angle.
    const auto radius = [a, b](double t) {
        const double c = std::cos(t), s = std::sin(t);
        return a * b / std::sqrt(b * b * c * c + a * a * s * s);
    };
    for (int y = 0; y < h && y < dst.Height(); ++y) {
        const int row = y >> Tiled::TILE_SHIFT;
        for (int x = 0; x < w && x < dst.Width(); ++x) {
            const double dx = x - a, dy = y - b;
            const double theta = Atan3(dy, dx);
            const double r = radius(theta);
            const double d2 = dx * dx + dy * dy;
            const double rho = d2 > 0.0 ? std::sqrt(d2) : 0.0;
            P v = SourcePixel(src, x, y);
            if (rho < r) {
                const double turned = theta + (1.0 - rho / r) * angle;
                // Scaling by the rim distance in the new direction keeps the sample inside the
                // ellipse. With those axes, (50, 0) is halfway out; an angle of pi turns it by pi
                // / 2 and samples (0, 25).
                const double rho2 = radius(turned) * rho / r;
                PixelGetAA(&src, int((std::cos(turned) * rho2 + a) * 65536.0),
                           int((std::sin(turned) * rho2 + b) * 65536.0), v);
            }
            const int col = x >> Tiled::TILE_SHIFT;
            T* tile = dst.Tile(col, row);
            if (!tile) {
                // A missing tile already shows its flat colour, so an equal value needs no
                // allocation.
                if (v == dst.TileColor(col, row)) continue;
                tile = dst.TileAllocNC(col, row);
                if (!tile) continue;
            }
            tile->PixelSetNC(x & Tiled::TILE_MASK, y & Tiled::TILE_MASK, v);
        }
    }
}

template <class T>
void SwirlInPlace(CImageTile<T>& image, double angle)
{
    CImageTile<T> work;
    // Leaving before Clear keeps the picture intact when the copy cannot be sized.
    if (!work.Resize(image.Width(), image.Height())) return;
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) work.CopyTile(col, row, image);
    image.Clear();
    SwirlInto(work, image, angle);
}

} // namespace

void FilterSwirl(CFilterInfo*, CImageTile<CImage32>& image, double angle) { SwirlInPlace(image, angle); }
void FilterSwirl(CFilterInfo*, CImageTile<CImage8>& image, double angle) { SwirlInPlace(image, angle); }
// src and dst must be different images, or later samples would read pixels already swirled.
void FilterSwirl(CFilterInfo*, CImageTile<CImage32>& src, CImageTile<CImage32>& dst, double angle)
{
    SwirlInto(src, dst, angle);
}
void FilterSwirl(CFilterInfo*, CImageTile<CImage8>& src, CImageTile<CImage8>& dst, double angle)
{
    SwirlInto(src, dst, angle);
}

} // namespace zelk
