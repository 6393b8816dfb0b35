/*
 * Cuts blits, fills, stretched blits and segments down to the images or rectangle they touch,
 * changing the caller's values in place and answering whether something is left. Whole-pixel
 * blocks are clipped in 64-bit integers, stretched blits and segments in doubles. A cut at a left
 * or top edge moves source and destination together, so the remaining pixels keep their pairing.
 * Both segment clippers first refuse non-finite or wholly outside input, then either slide the
 * ends along the major axis or cut against four borders in turn.
 */
#include "zelk/core/clip.h"

#include "zelk/core/geometry.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace zelk {

namespace {

bool AllFinite(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

double Frac(double v) { return v - std::trunc(v); }

struct Bounds {
    double left, top, right, bottom;
};

// In doubles, so that x + width cannot overflow.
Bounds BoundsOf(const NRECT* rect)
{
    const double l = rect->x, t = rect->y;
    return {l, t, l + double(rect->width), t + double(rect->height)};
}

// Strict comparisons keep a segment that only touches a border. A diagonal passing outside a
// corner is not caught: (-5, 3) to (3, -5) misses a rectangle at the origin, yet no single side
// has both ends beyond it.
bool WhollyBeside(double x1, double y1, double x2, double y2, const Bounds& b)
{
    return (x1 < b.left && x2 < b.left) || (y1 < b.top && y2 < b.top) ||
           (x1 > b.right && x2 > b.right) || (y1 > b.bottom && y2 > b.bottom);
}

} // namespace

void SetClipBltInfo(TClipBltInfo* info, int srcX, int srcY, int width, int height, int dstX,
                    int dstY)
{
    info->srcX = srcX;
    info->srcY = srcY;
    info->width = width;
    info->height = height;
    info->dstX = dstX;
    info->dstY = dstY;
}

bool ClipBltInfo(const TClipSize* src, const TClipSize* dst, TClipBltInfo* info)
{
    // 64-bit throughout: positions and sizes may come from documents.
    int64_t sx = info->srcX, sy = info->srcY, w = info->width, h = info->height;
    int64_t dx = info->dstX, dy = info->dstY;
    const int64_t sw = src->width, sh = src->height, dw = dst->width, dh = dst->height;

    // A block ending exactly at the source's left edge (sx + w = 0) gets past this test; its width
    // drops to 0 or less below and the final return refuses it.
    if (w + dx <= 0 || h + dy <= 0 || dx >= dw || dy >= dh || sx >= sw || sy >= sh ||
        sx + w < 0 || sy + h < 0)
        return false;

    // The source's far edges come before the origins are moved, the destination's last.
    if (sx + w >= sw) w = sw - sx;
    if (sy + h >= sh) h = sh - sy;
    // With sx = -10, w = 30 and dx = 5, the first 10 columns have no source pixel: dx becomes 15,
    // w 20, and sx is zeroed last because the other two need its old value.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    if (w + dx > dw) w = dw - dx;
    if (h + dy > dh) h = dh - dy;

    info->srcX = int(sx);
    info->srcY = int(sy);
    info->width = int(w);
    info->height = int(h);
    info->dstX = int(dx);
    info->dstY = int(dy);
    return w > 0 && h > 0;
}

bool ClipFillInfo(const TClipSize* size, TClipFillInfo* fill)
{
    int64_t x = fill->x, y = fill->y, w = fill->width, h = fill->height;
    const int64_t sw = size->width, sh = size->height;
    if (w <= 0 || h <= 0 || x >= sw || y >= sh || x + w <= 0 || y + h <= 0) return false;

    // On an image 5 wide, x = -3 with w = 10 first gives x = 0, w = 7, and the right edge then
    // cuts w to 5.
    if (x < 0) { w += x; x = 0; }
    if (y < 0) { h += y; y = 0; }
    if (x + w > sw) w = sw - x;
    if (y + h > sh) h = sh - y;
    // Only an image of no size leaves nothing here.
    if (w <= 0 || h <= 0) return false;

    fill->x = int(x);
    fill->y = int(y);
    fill->width = int(w);
    fill->height = int(h);
    return true;
}

bool ClipBltStrInfo(const TClipSize* src, const TClipSize* dst, TClipBltStrInfo* info)
{
    TClipBltStrInfo& r = *info;
    // Must precede the divisions by these sizes; the negated form also refuses a value that is not
    // a number.
    if (!(r.dstWidth > 0) || !(r.dstHeight > 0)) return false;

    const double kx = r.srcWidth / r.dstWidth;
    const double ky = r.srcHeight / r.dstHeight;

    // For srcX = -4 and kx = 2, two destination columns have no source, so dstX grows by 2 and
    // dstWidth shrinks by 2. srcWidth stays as it was; the far-edge test below measures the source
    // reach as kx * dstWidth instead.
    if (r.srcX < 0) {
        const double m = -r.srcX / kx;
        r.dstWidth -= m;
        r.dstX += m;
        r.srcX = 0;
    }
    if (r.srcY < 0) {
        const double m = -r.srcY / ky;
        r.dstHeight -= m;
        r.dstY += m;
        r.srcY = 0;
    }
    // Comes after the source's near edge, which may already have pushed dstX to the right.
    if (r.dstX < 0) {
        r.srcX -= kx * r.dstX;
        r.srcWidth += kx * r.dstX;
        r.dstWidth += r.dstX;
        r.dstX = 0;
    }
    if (r.dstY < 0) {
        r.srcY -= ky * r.dstY;
        r.srcHeight += ky * r.dstY;
        r.dstHeight += r.dstY;
        r.dstY = 0;
    }
    if (r.dstX + r.dstWidth > dst->width) r.dstWidth = dst->width - r.dstX;
    if (r.dstY + r.dstHeight > dst->height) r.dstHeight = dst->height - r.dstY;
    // With kx = 2, dstWidth = 8, srcX = 0 and a source 10 wide, the reach is 6 source pixels too
    // long, so 3 columns go and 5 remain.
    if (kx * r.dstWidth + r.srcX > src->width)
        r.dstWidth -= (kx * r.dstWidth + r.srcX - src->width) / kx;
    if (ky * r.dstHeight + r.srcY > src->height)
        r.dstHeight -= (ky * r.dstHeight + r.srcY - src->height) / ky;
    // Rounding up still fits the destination when columns start at int(dstX): for dstX = 2.5 on a
    // width of 10, 7.5 becomes 8, which covers columns 2 to 9.
    r.dstWidth = std::ceil(r.dstWidth);
    r.dstHeight = std::ceil(r.dstHeight);

    // Written as positive tests so that a value that is not a number is refused too.
    if (!AllFinite(r.srcX, r.srcY, r.srcWidth, r.srcHeight) ||
        !AllFinite(r.dstX, r.dstY, r.dstWidth, r.dstHeight) || !(r.dstWidth + r.dstX > 0) ||
        !(r.dstHeight > 0) || !(r.dstWidth > 0) || !(r.dstY < dst->height) ||
        !(r.dstX < dst->width) || !(r.dstHeight + r.dstY > 0) || !(r.srcWidth > 0) ||
        !(r.srcHeight > 0))
        return false;

    r.scaleX = kx;
    r.scaleY = ky;

    // The kernels start at whole destination pixels: move the source back to match.
    r.srcX -= Frac(r.dstX) * kx;
    r.srcY -= Frac(r.dstY) * ky;
    // Stepping back can pass the source's start: srcX = 0, dstX = 2.5 and kx = 2 give -1.
    if (r.srcX < 0) r.srcX = 0;
    if (r.srcY < 0) r.srcY = 0;
    return true;
}

bool ClipLine(double& x1, double& y1, double& x2, double& y2, const NRECT* rect, bool* swapped,
              bool* xMajor)
{
    bool localSwapped = false, localXMajor = true;
    // The references let the code below write both flags without null checks, and they are set
    // before the first return, so a caller gets defined values even on false.
    bool& sw = swapped ? *swapped : localSwapped;
    bool& xm = xMajor ? *xMajor : localXMajor;
    sw = false;
    xm = true;

    if (!AllFinite(x1, y1, x2, y2)) return false;
    const Bounds b = BoundsOf(rect);
    if (WhollyBeside(x1, y1, x2, y2, b)) return false;

    // Equal extents, a single point included, fall through to the y-major half.
    if (std::fabs(x1 - x2) > std::fabs(y1 - y2)) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            sw = true;
        }
        const double slope = x1 == x2 ? 0.0 : (y2 - y1) / (x2 - x1);
        // From (-10, 0) to (10, 10) with left = 0 the slope is 0.5, so y1 becomes 5 before x1 is
        // overwritten. The y values are never cut to the rectangle.
        if (x1 < b.left) {
            y1 += (b.left - x1) * slope;
            x1 = b.left;
        }
        if (x2 > b.right) {
            y2 -= slope * (x2 - b.right);
            x2 = b.right;
        }
        return true;
    }

    xm = false;
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        sw = true;
    }
    // Here y1 == y2 means both ends coincide, and the zero slope avoids dividing 0 by 0.
    const double slope = y1 == y2 ? 0.0 : (x2 - x1) / (y2 - y1);
    if (y1 < b.top) {
        x1 += (b.top - y1) * slope;
        y1 = b.top;
    }
    if (y2 > b.bottom) {
        x2 -= slope * (y2 - b.bottom);
        y2 = b.bottom;
    }
    return true;
}

bool ClipLine(double& x1, double& y1, double& x2, double& y2, const NRECT* rect)
{
    return ClipLine(x1, y1, x2, y2, rect, nullptr, nullptr);
}

bool ClipLine2(double& x1, double& y1, double& x2, double& y2, const NRECT* rect)
{
    if (!AllFinite(x1, y1, x2, y2)) return false;
    const Bounds b = BoundsOf(rect);
    if (WhollyBeside(x1, y1, x2, y2, b)) return false;

    // Truncated as the pixel the point falls into; compared as doubles so that no
    // coordinate has to fit an int.
    auto inside = [&b](double x, double y) {
        const double tx = std::trunc(x), ty = std::trunc(y);
        return b.left <= tx && tx < b.right && b.top <= ty && ty < b.bottom;
    };
    if (inside(x1, y1) && inside(x2, y2)) return true;

    enum Side { kTop, kBottom, kLeft, kRight };
    const CLine borders[4] = {
        CLine(b.left, b.top, b.right, b.top),
        CLine(b.left, b.bottom, b.right, b.bottom),
        CLine(b.left, b.top, b.left, b.bottom),
        CLine(b.right, b.top, b.right, b.bottom),
    };
    for (int side = kTop; side <= kRight; ++side) {
        // Rebuilt for each border because the previous one may have moved an end.
        const CLine segment(x1, y1, x2, y2);
        CVector2<double> c;
        if (!segment.GetCrossPointNew(&borders[side], &c)) continue;
        auto beyond = [side, &c](double x, double y) {
            switch (side) {
            case kTop: return y < c.y;
            case kBottom: return y > c.y;
            case kLeft: return x < c.x;
            default: return x > c.x;
            }
        };
        if (beyond(x1, y1)) { x1 = c.x; y1 = c.y; }
        if (beyond(x2, y2)) { x2 = c.x; y2 = c.y; }
    }

    // The crossing points are computed values, so the ends are checked for finiteness again.
    if (!AllFinite(x1, y1, x2, y2)) return false;
    const double tx1 = std::trunc(x1), tx2 = std::trunc(x2);
    const double ty1 = std::trunc(y1), ty2 = std::trunc(y2);
    // With right = 10, two ends at x = 10 lie in column 10, outside the covered columns 0 to 9.
    if ((tx1 == b.left && tx2 == b.left) || (tx1 == b.right && tx2 == b.right) ||
        (ty1 == b.top && ty2 == b.top) || (ty1 == b.bottom && ty2 == b.bottom))
        return false;
    return true;
}

} // namespace zelk
