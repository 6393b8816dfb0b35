/*
 * Renders a gradient definition over a checkerboard, or a finished table over any image.
 * DrawGradPreview lays the checkerboard first, builds the table and passes it to DrawGradMap with
 * the geometry from GradPreviewParam, so a later failure still leaves the checkerboard.
 */
#include "zelk/effect/grad_preview.h"

#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/vazav.h"
#include "zelk/effect/grad_map_maker.h"
#include "zelk/effect/grad_position.h"

namespace zelk {

CGradParam GradPreviewParam(int width, int height, TGradType type, TGradSpread spread, bool aa)
{
    CGradParam param;
    const double w = width, h = height;
    // For 100 x 40, pad runs from (0, 20) to (100, 20); the other linear spreads run from x = 20
    // to 80, so 100 / 60, about 1.7 periods, are visible.
    if (type == 0 && spread == 0)
        param.Set(0, int(0.5 * h), int(1.0 * w), int(0.5 * h), type, spread);
    else if (type == 0)
        param.Set(int(0.2 * w), int(0.5 * h), int(0.8 * w), int(0.5 * h), type, spread);
    else
        param.Set(int(0.2 * w), int(0.2 * h), int(0.6 * w), int(0.8 * h), type, spread);
    param.aa = aa;
    return param;
}

bool DrawGradPreview(CImage32& image, const CGradMapMaker& gradient, TBpp32 foreground, TBpp32 background)
{
    const int w = image.Width(), h = image.Height();
    if (w <= 0 || h <= 0) return false;
    image.FillChecker(MakeBpp32(0xFFFFFFFFu), MakeBpp32(0xFFD0D0D0u), CVazav::MagShift(8));

    CGradMap<TBpp32> table;
    if (!gradient.Make(&table, foreground, background) || !table.Table()) return false;
    return DrawGradMap(
        image, GradPreviewParam(w, h, gradient.GetType(), gradient.GetSpread(), gradient.GetAA()), table);
}

bool DrawGradMap(CImage32& image, const CGradParam& param, const CGradMap<TBpp32>& table)
{
    CGradMapIterator it;
    // Truncation can merge the ends: a 1 x 1 radial preview runs from (0, 0) to (0, 0), and Set
    // refuses it before any pixel changes.
    if (!table.Table() || !it.Set(param)) return false;
    const TBpp32* colours = table.Table();
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const TBpp32 c = param.aa ? GetGradMapColorAA(param, it, table, x, y)
                                      : colours[GetGradMapValue(param, it, x, y)];
            image.PixelSet(x, y, c, 255);
        }
    return true;
}

} // namespace zelk
