#include "zelk/blend/line_draw.h"

#include "zelk/blend/image_blit.h"
#include "zelk/blend/raster_target.h"
#include "zelk/core/clip.h"
#include "zelk/core/rect.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace zelk {

namespace {

// A clipped segment seen along its major axis: a runs along it, b across it.
struct NMajorSegment {
    double a0, b0, a1, b1;
    bool xMajor;
    bool swapped;
    int majorSize, minorSize;
};

bool ClipToImage(int w, int h, double x0, double y0, double x1, double y1, NMajorSegment* s)
{
    if (w <= 0 || h <= 0) return false;
    const NRECT bounds(0, 0, w, h);
    if (!ClipLine(x0, y0, x1, y1, &bounds, &s->swapped, &s->xMajor)) return false;
    if (s->xMajor) *s = {x0, y0, x1, y1, true, s->swapped, w, h};
    else *s = {y0, x0, y1, x1, false, s->swapped, h, w};
    return true;
}

// One pixel given as (major, minor); minor may lie anywhere.
template <class Image, typename Pixel, typename Opacity>
void Put(Image& image, const NMajorSegment& s, int a, int64_t b, Pixel c, Opacity op)
{
    if (b < 0 || b >= s.minorSize) return;
    using Target = NRasterTarget<Image>;
    if (s.xMajor) Target::template Write<TRasterWrite::DestAlpha>(image, a, int(b), c, op);
    else Target::template Write<TRasterWrite::DestAlpha>(image, int(b), a, c, op);
}

template <class Image, typename Pixel>
bool DrawLineT(Image* image, double x0, double y0, double x1, double y1, Pixel c, uint8_t op)
{
    using Target = NRasterTarget<Image>;
    NMajorSegment s;
    if (!image || !ClipToImage(Target::Width(*image), Target::Height(*image), x0, y0, x1, y1, &s))
        return false;
    const double slope = s.a1 == s.a0 ? 0.0 : (s.b1 - s.b0) / (s.a1 - s.a0);
    // Both ends rounded alike, so the last pixel is the one the far end rounds to
    // and never the column after it. The clipped major ends lie in [0, size].
    const int first = int(s.a0 + 0.5), last = int(s.a1 + 0.5);
    if constexpr (std::is_same<Image, CImage32>::value) {
        // A line along a row or a column (a grid's lines above all) is one run of it,
        // blended as the pixels one by one would be; the run's kernels spare the
        // per-pixel steps and, along a row, blend whole registers.
        const double rounded = s.b0 + 0.5;
        if (s.b1 == s.b0 && first <= last && op != 0) {
            if (!(rounded >= 0.0 && rounded < s.minorSize)) return true;
            const int b = int(rounded), end = std::min(last, s.majorSize - 1);
            if (first > end) return true;
            if (s.xMajor)
                image->DrawXLine(first, end, b, c, op);
            else
                DrawYLine(*image, b, first, end, c, op);
            return true;
        }
    }
    double b = s.b0;
    for (int a = first; a <= last; ++a, b += slope) {
        // Rounded down, so that a minor coordinate more than half a pixel before the
        // image stays outside it; far off ones are not converted at all.
        const double rounded = b + 0.5;
        if (!(rounded >= 0.0 && rounded < s.minorSize)) continue;
        Put(*image, s, a, int64_t(rounded), c, op);
    }
    return true;
}

// Beyond this a truncated minor coordinate cannot reach any image: the minor axis
// moves at most one pixel per major step, and images are far smaller.
constexpr double FAR_MINOR = 8589934592.0;  // 2^33

template <class Image, typename Pixel>
bool DrawLineAAT(Image* image, double x0, double y0, uint8_t op0, double x1, double y1,
                 uint8_t op1, Pixel c)
{
    using Target = NRasterTarget<Image>;
    NMajorSegment s;
    if (!image || !ClipToImage(Target::Width(*image), Target::Height(*image), x0, y0, x1, y1, &s))
        return false;
    if (s.swapped) std::swap(op0, op1);
    if (std::fabs(s.b0) > FAR_MINOR || std::fabs(s.b1) > FAR_MINOR) return true;
    const int a0 = int(s.a0), a1 = int(s.a1);
    const int64_t b0 = int64_t(s.b0), b1 = int64_t(s.b1);
    const int steps = a1 - a0;
    // 16.16 fixed point; the products are those of 32-bit arithmetic, kept in 64
    // bits so that coordinates off the image cannot overflow.
    const int64_t db = steps ? ((b1 - b0) * 65536) / steps : 0;
    const int64_t dop = steps ? ((int64_t(op1) - op0) * 65536) / steps : 0;
    int64_t f = b0 * 65536, o = int64_t(op0) * 65536;
    for (int a = a0; a <= a1; ++a, f += db, o += dop) {
        const int64_t j = f >> 16;
        const unsigned frac = unsigned(f >> 8) & 255u;
        const unsigned opacity = unsigned(o >> 16);
        Put(*image, s, a, j, c, uint8_t(opacity * (255u - frac) / 255u));
        Put(*image, s, a, j + 1, c, uint8_t(frac * opacity / 255u));
    }
    return true;
}

} // namespace

bool DrawLine(CImage32* image, double x0, double y0, double x1, double y1, TBpp32 colour,
              uint8_t opacity)
{
    return DrawLineT(image, x0, y0, x1, y1, colour, opacity);
}

bool DrawLine(CImageTile<CImage32>* image, double x0, double y0, double x1, double y1,
              TBpp32 colour, uint8_t opacity)
{
    return DrawLineT(image, x0, y0, x1, y1, colour, opacity);
}

bool DrawLine(CImageTile<CImage1>* image, double x0, double y0, double x1, double y1,
              TBpp1 colour, uint8_t opacity)
{
    return DrawLineT(image, x0, y0, x1, y1, colour, opacity);
}

bool DrawLineAA(CImage32* image, double x0, double y0, uint8_t opacity0, double x1, double y1,
                uint8_t opacity1, TBpp32 colour)
{
    return DrawLineAAT(image, x0, y0, opacity0, x1, y1, opacity1, colour);
}

bool DrawLineAA(CImageTile<CImage32>* image, double x0, double y0, uint8_t opacity0, double x1,
                double y1, uint8_t opacity1, TBpp32 colour)
{
    return DrawLineAAT(image, x0, y0, opacity0, x1, y1, opacity1, colour);
}

bool DrawLineAA(CImageTile<CImage8>* image, double x0, double y0, uint8_t opacity0, double x1,
                double y1, uint8_t opacity1, TBpp8 colour)
{
    return DrawLineAAT(image, x0, y0, opacity0, x1, y1, opacity1, colour);
}

} // namespace zelk
