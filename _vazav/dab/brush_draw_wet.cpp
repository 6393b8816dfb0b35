// The watercolour and mix dabs and the watercolour pick-up. Both read the picture
// under the dab before they paint: the watercolour brush mixes the four samples at
// the corners of its dab into the paint it carries, the mix brush carries nothing and
// paints back the average colour under itself.
#include "_vazav/brush/brush_blit.h"
#include "_vazav/brush/brush_blit_density.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/dab/brush_draw_wet.h"
#include "_vazav/dab/circle_dab_core.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/disc_ops.h"

#include <algorithm>

namespace zelk {

using namespace wet;

namespace {

// The sample radius of watercolour dabs: the engine has grown the soft types'
// radius by this factor.
constexpr double SOFT_RADIUS_FACTOR = 1.5;

// The four corners of the square of half-width s around (x, y), truncated, in the
// order the mixing model takes them.
struct NCorners {
    // Kept in 64 bits, so Composite can add the layer offset to a corner without leaving int
    // range.
    int64_t x[4];
    int64_t y[4];
};
// For (10.5, 20.5) and s = 4 the corners are (6, 16), (14, 16), (14, 24) and (6, 24), going round
// the square. The cast cuts towards zero, so -0.5 becomes 0 and still reads the first column.
NCorners Corners(double x, double y, double s)
{
    NCorners c;
    const double xs[4] = {x - s, x + s, x + s, x - s};
    const double ys[4] = {y - s, y - s, y + s, y + s};
    for (int i = 0; i < 4; ++i) {
        c.x[i] = int64_t(xs[i]);
        c.y[i] = int64_t(ys[i]);
    }
    return c;
}

// A finite half-width inside the range of the dab centres, so no corner overflows.
bool ValidHalfWidth(double s) { return std::isfinite(s) && std::fabs(s) <= CIRCLE_MAX_CENTER; }

// The layer sample with the stroke's colour over it, for 64 and 32 bits.
template <class TTiled>
typename TTiled::PixelType Composite(const TTiled* layer, const CImageTile<CImage64>* buffer, int64_t x, int64_t y,
                                     int ofsX, int ofsY)
{
    using P = typename TTiled::PixelType;
    // A null layer counts as a zero pixel, and ReadPixel gives the same for a corner outside the
    // layer.
    P under = layer ? ReadPixel(*layer, x, y) : P{};
    if (!buffer) return under;
    // The layer is read at its own coordinates, the stroke buffer at canvas coordinates, hence the
    // offset on this read alone.
    const TBpp64 over = ReadPixel(*buffer, x + ofsX, y + ofsY);
    if constexpr (std::is_same<P, TBpp64>::value) {
        PixelSetDA(&under, &over, uint16_t(65535));
    } else {
        // The stroke buffer holds 64-bit colour for 32-bit layers too, so its sample is narrowed
        // before it is laid over the layer's.
        const TBpp32 narrow = Bpp32(over);
        PixelSetDA(&under, &narrow, uint8_t(255));
    }
    return under;
}

// The colour layers' pick-up: MixWC64 and MixWC32 alike.
template <class TTiled>
void PickUpColour(CVazavBrush* brush, CVazavBrushFragment* f, CVazavBrushWC* wc, const TTiled* layer, double s,
                  double a, double b, double c)
{
    if (!brush || !f || !wc || !ValidHalfWidth(s)) return;
    // The buffer DrawWC paints into: the samples include the paint of the stroke's earlier dabs,
    // not just the layer.
    const CImageTile<CImage64>* buffer = brush->Buffer().m_color64[0];
    const NCorners k = Corners(f->m_x, f->m_y, s);
    typename TTiled::PixelType p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = Composite(layer, buffer, k.x[i], k.y[i], brush->LayerOfsX(), brush->LayerOfsY());
    // Mix64 or Mix32 updates the paint in wc; the caller reads the new colour from wc afterwards.
    if constexpr (std::is_same<typename TTiled::PixelType, TBpp64>::value) wc->Mix64(p[0], p[1], p[2], p[3], a, b, c);
    else wc->Mix32(p[0], p[1], p[2], p[3], a, b, c);
}

// The ink layers' pick-up from the layer alone.
void PickUpInk(CVazavBrushFragment* f, CVazavBrushWC* wc, const CImageTile<CImage8>* layer, double s, double a,
               double b, double c)
{
    if (!f || !wc || !ValidHalfWidth(s)) return;
    const NCorners k = Corners(f->m_x, f->m_y, s);
    TBpp32 p[4];
    for (int i = 0; i < 4; ++i) {
        // A corner without a layer still takes part in the mix, as a zero pixel.
        p[i] = MakeBpp32(0);
        if (!layer) continue;
        const unsigned v = ReadPixel(*layer, k.x[i], k.y[i]).v;
        // The ink value travels in the red channel, the other three stay 0, because Mix8 is handed
        // four-channel pixels.
        p[i].r = uint8_t(v);
    }
    wc->Mix8(p[0], p[1], p[2], p[3], a, b, c);
}

// The paper texture of sub-stroke 0 with the selection read at the given offset.
CMaskTexture<> TexturedMask(const CVazavBrush* brush, const CBrushInfo* info, int maskX, int maskY)
{
    return CVazavBrushDraw::GetCircleMaskTexture(info, 0, brush->Buffer().m_select, maskX, maskY, brush);
}

// Hands over no brush record, only the selection. Its offset is 0 because DrawMix places its dab
// in canvas coordinates.
CMaskTexture<> SelectionOnly(const CVazavBrush* brush)
{
    return CVazavBrushDraw::GetCircleMaskTexture(nullptr, 0, brush->Buffer().m_select, 0, 0, brush);
}

} // namespace

void CVazavBrushDraw::MixWC64(CVazavBrush* brush, CVazavBrushFragment* f, CVazavBrushWC* wc, double s, double a,
                              double b, double c)
{
    // The check has to stand here: Buffer() is called to build the arguments, before PickUpColour
    // can test the pointer itself.
    if (brush) PickUpColour(brush, f, wc, brush->Buffer().m_layer64, s, a, b, c);
}

void CVazavBrushDraw::MixWC32(CVazavBrush* brush, CVazavBrushFragment* f, CVazavBrushWC* wc, double s, double a,
                              double b, double c)
{
    if (brush) PickUpColour(brush, f, wc, brush->Buffer().m_layer32, s, a, b, c);
}

void CVazavBrushDraw::MixWC8(CVazavBrush* brush, CVazavBrushFragment* f, CVazavBrushWC* wc, double s, double a,
                             double b, double c)
{
    // The layer alone is enough: DrawWC paints ink straight into m_layer8, so earlier dabs are
    // already in it.
    if (brush) PickUpInk(f, wc, brush->Buffer().m_layer8, s, a, b, c);
}

// Picks up paint first and then lays the dab in the resulting colour. The other way round the dab
// would sample its own paint. A fragment that is refused, or a missing target, leaves drawn as it
// was.
void CVazavBrushDraw::DrawWC(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NWetDab d;
    if (!Prepare(brush, f, &d)) return;
    f->UpdateNormal();
    // The carried paint is looked up by the fragment's copy number and persists between dabs;
    // without it there is nothing to mix into.
    CVazavBrushWC* wc = brush->WC(f->m_copy);
    if (!wc) return;
    // Percentages become mixing rates with a ceiling: a setting of 50 gives a = 0.1 here and b =
    // 0.075 below, 100 gives 0.2 and 0.15.
    const double a = d.info->m_prop.Value(0) / 100.0 * 0.2;
    const double b = d.info->m_prop.Value(1) / 100.0 * 0.15;
    // A radius of 30 gives s = 20, which puts the corners about 28.3 from the centre, just inside
    // the dab.
    const double s = f->m_radius / SOFT_RADIUS_FACTOR;
    const bool soft = d.info->FirstTipSoftEdge(0), aa = d.update->m_aa, dither = d.info->m_prop.m_dither;
    CVazavBrushBuffer& buf = brush->Buffer();
    switch (d.kind) {
    case Layer64Bpp:
    case Layer32Bpp: {
        CImageTile<CImage64>* target = buf.m_color64[0];
        if (!target) return;
        TBpp64 colour;
        if (d.kind == Layer64Bpp) {
            MixWC64(brush, f, wc, s, a, b, 0.0);
            colour = wc->Color64();
        } else {
            MixWC32(brush, f, wc, s, a, b, 0.0);
            // Widened back to 64 bits, since the target buffer has that depth whatever the
            // layer's.
            colour = Bpp64(wc->Color32());
        }
        // Opacity is scaled to the depth of the colour and truncated: 0.5 becomes 32767 here and
        // 127 in the ink case.
        const auto ci = Record(colour, Scale(f->m_opacity, 65535), aa, 5, soft, 1.0, dither);
        const CCirclePos pos = CanvasPos(brush, f);
        const CMaskTexture<> mt = TexturedMask(brush, d.info, 0, 0);
        FillCircleTiled(&ci, target, &pos, &mt, nullptr);
        drawn = true;
        break;
    }
    case Layer8Bpp: {
        CImageTile<CImage8>* target = buf.m_layer8;
        if (!target) return;
        MixWC8(brush, f, wc, s, a, b, 0.0);
        // A temporary eraser lays ink 0, but the pick-up above has run all the same, so the
        // carried paint keeps following the picture.
        const TBpp8 ink = brush->TmpEraser() ? TBpp8{0} : wc->Color8();
        const auto ci = Record(ink, Scale(f->m_opacity, 255), aa, 5, soft, 1.0, dither);
        // Ink goes into the layer itself, so the dab stays in layer coordinates and the selection
        // is read at the layer offset instead.
        const CCirclePos pos{f->m_x, f->m_y, f->m_radius};
        const CMaskTexture<> mt = TexturedMask(brush, d.info, brush->LayerOfsX(), brush->LayerOfsY());
        FillCircleTiled(&ci, target, &pos, &mt, nullptr);
        drawn = true;
        break;
    }
    default:
        break;
    }
}

// Seeds the working buffer with the layer under the dab, averages the buffer there and blends that
// average back. The order is fixed: an average taken before the seeding could miss the layer's
// pixels.
void CVazavBrushDraw::DrawMix(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NWetDab d;
    if (!Prepare(brush, f, &d)) return;
    f->UpdateNormal();
    CVazavBrushBuffer& buf = brush->Buffer();
    NRECT area = ReadRect(f->m_x, f->m_y, f->m_radius, brush->LayerOfsX(), brush->LayerOfsY());
    // The averaging radius, rounded and at least 1: radius 10 gives 7, radius 0.5 would give 0 and
    // is raised to 1.
    const int n = std::max(1, int(f->m_radius / 1.5 + 0.5));
    const int cx = int(f->m_x + brush->LayerOfsX()), cy = int(f->m_y + brush->LayerOfsY());
    const bool soft = d.info->FirstTipSoftEdge(0), aa = d.update->m_aa;
    const CCirclePos pos = CanvasPos(brush, f);
    const CMaskTexture<> mt = SelectionOnly(brush);
    switch (d.kind) {
    case Layer64Bpp:
    case Layer32Bpp: {
        CImageTile<CImage64>* target = buf.m_color64[0];
        if (!target) return;
        // Has to precede the seeding below, or cells marked by an earlier stroke would count as
        // already copied.
        if (f->m_first) ResetStrokeDirty(brush, target);
        if (d.kind == Layer64Bpp) AddDirtyDensity64(*brush, &area);
        else AddDirtyDensity32(*brush, &area);
        const TBpp64 average = GetCircleAverage(target, cx, cy, n);
        // A fully transparent average paints nothing, yet drawn is still set below, because the
        // seeding has already touched the buffer.
        if (average.a != 0) {
            auto ci = Record(average, Scale(f->m_opacity, 65535), aa, 3, soft, 1.0, false);
            // Both switches are off in Record's result and are set for colour only; the ink case
            // has no alpha to protect.
            ci.keepAlpha = brush->ProtectAlpha();
            ci.mixBlend = true;
            FillCircleTiled(&ci, target, &pos, &mt, nullptr);
        }
        drawn = true;
        break;
    }
    case Layer8Bpp: {
        // Mixing works on the 16-bit density buffer rather than on the 8-bit layer, so the opacity
        // is scaled to 65535 here as well.
        CImageTile<CImage16>* target = buf.m_density16[0];
        if (!target) return;
        if (f->m_first) ResetStrokeDirty(brush, target);
        AddDirtyDensity8(*brush, &area);
        const TBpp16 average = GetCircleAverage(target, cx, cy, n);
        if (average.v != 0) {
            const auto ci = Record(average, Scale(f->m_opacity, 65535), aa, 3, soft, 1.0, false);
            FillCircle_Auto(&ci, target, &pos, &mt);
        }
        drawn = true;
        break;
    }
    default:
        break;
    }
}

} // namespace zelk
