// The unified brush's dab: one tip (circle, vector path or tip image) of one unified
// stroke, drawn either as a dab or as a stretch of ribbon, into that stroke's own
// buffers. Paint goes into the stroke's 64-bit colour buffer on colour layers;
// coverage (65535 full) into its 16-bit buffer everywhere else, and for erasers and
// the mono destination. How the strokes' buffers meet the layer is the blit's.
#include "_vazav/brush/brush_blit.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/brush_unified.h"
#include "_vazav/brush/stroke_material.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/dab/circle_dab_core.h"
#include "_vazav/dab/plain_blit.h"
#include "zelk/blend/blt_dispatch.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/blend/circle_dab.h"
#include "zelk/blend/pixel_mix.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/airbrush_table.h"
#include "zelk/blend/disc_ops.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Everything one dab decides before it draws.
struct NDab {
    CBrushInfo* info = nullptr;
    CBrushUnifiedStroke* stroke = nullptr;
    const CBrushUnifiedTip* tip = nullptr;
    const CVazavBrushUpdateInfo* update = nullptr;
    int s = 0;
    double r = 0.0;
    double x = 0.0, y = 0.0;   // layer coordinates, offset applied
    double cx = 0.0, cy = 0.0; // canvas coordinates
    bool aa = true;
    int opacity = 0;           // 0 .. 65535
    bool colourPath = false;
    bool layerMix = false;
    bool mixBlend = false;   // the dab mixes with what the working copy holds
    bool protectAlpha = false;
};

// The tips take the dab's opacity factor: per tip and per stroke, and for dabs
// closer than a diameter the factor that piles up to it over one diameter.
double OpacityFactor(const CBrushUnifiedStroke& stroke, const CBrushUnifiedTip& tip)
{
    double f = tip.m_opacityPer / 100.0 * stroke.m_opacity;
    if (!stroke.m_prioritizeAA && stroke.m_opacityByInterval && stroke.DrawNormal() && stroke.Interval() < 1.0) {
        const double b = f < 1.0 ? 1.0 - f : 0.001;
        f = 1.0 - std::pow(b, stroke.Interval());
    }
    return f;
}

// The rotation of path and tip-image dabs: along the stroke unless switched off,
// less the fixed turn, plus the random turn from the standard generator (two draws,
// the first choosing the sign).
double TipAngle(const CVazavBrushFragment* f, const CBrushUnifiedTip& tip)
{
    double angle = -std::atan2(f->m_y - f->m_prevY, f->m_x - f->m_prevX);
    if (!tip.m_rotAlong) angle = 0.0;
    angle -= tip.m_rotDeg / 360.0 * 2.0 * kPi;
    const int r1 = NRand();
    const double r2 = NRand() / 2147483647.0;
    const double spread = tip.m_rotRandomPer / 100.0;
    angle += r2 * ((r1 & 1) ? spread : -spread) * kPi;
    return angle;
}

// The selection and the stroke's paper texture at its per-stroke offset.
CMaskTexture<> MaskOf(const CVazavBrush* brush, const NDab& d)
{
    return CVazavBrushDraw::GetCircleMaskTexture(d.info, d.s, brush->Buffer().m_select, brush);
}

template <typename T>
CCircleInfo<T> CircleRecord(const NDab& d, const CVazavBrushFragment* f, T colour)
{
    CCircleInfo<T> ci;
    ci.color = colour;
    ci.opacity = uint16_t(d.opacity);
    ci.antiAlias = d.aa;
    ci.edgeFade = d.stroke->m_aaSoftness;
    ci.sampleScale = f->m_samples;
    ci.sampleStepX = f->m_stepX;
    ci.sampleStepY = f->m_stepY;
    ci.destAlpha = true;
    ci.airbrush = d.tip->m_softEdge;
    ci.airbrushProfile = d.tip->m_softEdge ? d.tip->m_softEdgeMode : 0;
    ci.airbrushPower = d.tip->m_softEdge ? d.tip->m_softEdgeHardness : 1.0;
    ci.maxBlend = d.stroke->m_prioritizeAA;
    ci.mixBlend = d.mixBlend;
    ci.keepAlpha = d.mixBlend && d.protectAlpha;
    return ci;
}

// The outline of a path tip in canvas coordinates: the unit-square path turned about
// its centre, scaled to the dab's diameter and centred on the dab. False for a path
// that was never parsed or gives no polygon.
bool PathPolygons(const NDab& d, const CVazavBrushFragment* f, std::vector<CPolyPoints>& out)
{
    if (!d.tip->m_path.Enabled()) return false;
    CBezierPath path = d.tip->m_path.BezierPath();
    path.Move(-0.5, -0.5);
    path.Rotate(-TipAngle(f, *d.tip));
    path.Mul(2.0 * d.r, 2.0 * d.r);
    path.Move(d.cx, d.cy);
    path.ExportVertex(out);
    return !out.empty();
}

template <class TTiled>
void FillPath(const NDab& d, CVazavBrush* brush, CVazavBrushFragment* f, TTiled* target,
              typename TTiled::PixelType colour, bool& drawn)
{
    std::vector<CPolyPoints> polygons;
    if (!target || !PathPolygons(d, f, polygons)) return;
    f->UpdatePoints(polygons, -brush->LayerOfsX(), -brush->LayerOfsY());
    CPolygonInfo pi(d.aa);
    pi.rule = d.tip->m_path.Rule();
    pi.maxBlend = d.stroke->m_prioritizeAA;
    pi.mixBlend = d.mixBlend;
    pi.extraFlag = d.mixBlend && d.protectAlpha;
    CAirBrushTable soft;
    if (d.tip->m_softEdge && soft.Create(d.r, 255, d.tip->m_softEdgeMode, d.tip->m_softEdgeHardness)) {
        soft.SetCenter(d.cx, d.cy);
        pi.falloff = &soft;
    }
    pi.maskTexture = MaskOf(brush, d);
    FillPolygon(&pi, target, polygons, colour, uint16_t(d.opacity));
    drawn = true;
}

// Scattered dabs skip a place that already holds paint within the point radius.
template <class TTiled>
bool PaintNearby(const NDab& d, const TTiled* buffer)
{
    if (!d.stroke->DrawNormalScatter() || !d.stroke->m_scatterPoint || !buffer) return false;
    const double q = d.r * d.stroke->m_scatterPointDensityPer / 100.0;
    return GetCircleExists(buffer, int(d.cx), int(d.cy), int(q));
}

// A tip image dab: the particle of the tip (turned, scaled and cut by the
// selection) blended into the coverage buffer as coverage, or into the colour
// buffer in the sub-stroke's blend mode. A tip without a loaded image draws nothing.
template <class TTiled>
void DrawTipImage(const NDab& d, CVazavBrush* brush, CVazavBrushFragment* f, TTiled* target,
                  typename TTiled::PixelType colour, bool& drawn)
{
    using P = typename TTiled::PixelType;
    constexpr bool coverage = std::is_same<P, TBpp16>::value;
    const bool applyColour = coverage || d.mixBlend || !d.tip->DrawColorMat();
    CVazavBrushDraw::CParticle p;
    if (!CVazavBrushDraw::GetParticle(d.info, d.s, f, brush, applyColour, &p, false, d.aa)) return;
    f->Update(p.x, p.y, p.width, p.height);
    CVazavBrushDraw::ApplyMask(brush, &p);
    CBltInfo<P> rec;
    rec.cacheIndex = -1;
    if constexpr (coverage) {
        rec.type = d.stroke->m_prioritizeAA ? TBltType::Above : TBltType::Normal;
        rec.color = TBpp16{uint16_t(d.stroke->m_prioritizeAA ? d.opacity : 65535)};
        rec.opacity = uint16_t(d.stroke->m_prioritizeAA ? 65535 : d.opacity);
    } else {
        rec.type = GetBltType(TBlendMode(d.stroke->Blend()), false);
        if (d.mixBlend) rec.type = d.protectAlpha ? TBltType::MixPA : TBltType::Mix;
        else if (d.stroke->m_prioritizeAA) rec.type = TBltType::Above;
        rec.color = colour;
        rec.opacity = uint16_t(d.opacity);
    }
    CAirBrushTable soft;
    if (d.tip->m_softEdge && soft.Create(d.r, 255, d.tip->m_softEdgeMode, d.tip->m_softEdgeHardness)) {
        soft.SetCenter(d.cx, d.cy);
        rec.airBrush = &soft;
    }
    CVazavBrushDraw::ApplyTexture(&rec, d.info, d.s, brush);
    const int x = p.x + brush->LayerOfsX(), y = p.y + brush->LayerOfsY();
    if (p.mask) BltRectP2T_MT(&rec, target, x, y, p.mask.get(), 0, 0, p.width, p.height);
    if constexpr (!coverage) {
        if (p.color) BltRectP2T_MT(&rec, target, x, y, p.color.get(), 0, 0, p.width, p.height);
    }
    drawn = true;
}

// One dab of the normal draw into the coverage or the colour buffer.
template <class TTiled>
void DrawNormal(const NDab& d, CVazavBrush* brush, CVazavBrushFragment* f, TTiled* target,
                typename TTiled::PixelType colour, bool& drawn)
{
    if (!target || PaintNearby(d, target)) return;
    if (d.tip->TypeCircle()) {
        const CCircleInfo<typename TTiled::PixelType> ci = CircleRecord(d, f, colour);
        const CCirclePos pos{d.cx, d.cy, d.r};
        const CMaskTexture<> mt = MaskOf(brush, d);
        FillCircleTiled(&ci, target, &pos, &mt, nullptr);
        drawn = true;
    } else if (d.tip->TypePath()) {
        FillPath(d, brush, f, target, colour, drawn);
    } else {
        DrawTipImage(d, brush, f, target, colour, drawn);
    }
}

// ---- the ribbon ----

// The tip images of the ribbon, one strip cell each: rendered circles and paths,
// or the loaded tip images at the level that suits the strip's height.
struct NRibbon {
    const NDab* d = nullptr;
    CBrushInputControlData input;
    int cell = 0;    // cell height H (and width W of rendered tips)
    int width = 0;   // W: the first tile's width
    bool simple = false;
};

// The tip image of strip cell i at 8 bits; false when it cannot be had.
bool RibbonTip8(const NRibbon& rb, int i, CImage8& out)
{
    const NDab& d = *rb.d;
    const int t = CVazavBrushDraw::UnifiedTipIndex(i, rb.input, 0, *d.stroke);
    const CBrushUnifiedTip* tip = d.stroke->Tip(t);
    if (!tip) return false;
    if (tip->TypeCircle()) {
        CVazavBrushDraw::GetRollerTipCircle(out, d.r, 255, d.aa);
    } else if (tip->TypePath()) {
        // A flat outline has no proportions to fit into the cell.
        const FRECT bounds = tip->m_path.BezierPath().Rect();
        if (!tip->m_path.Enabled() || !(bounds.width > 0.0) || !(bounds.height > 0.0)) return false;
        CVazavBrushDraw::GetRollerTipPath(out, tip->m_path, d.r, 255, d.aa);
    } else {
        const CImage8* level = CVazavBrushRoller::Mipmap8(i, rb.input, *d.stroke, 0, rb.cell, d.aa);
        if (!level || !out.Copy(level)) return false;
    }
    return out.Width() > 0 && out.Height() > 0;
}

// The cell image at the strip's height: tips of another height are stretched to it
// (their width in proportion).
void FitHeight(CImage8& tip, int height)
{
    if (tip.Height() == height || tip.Height() <= 0) return;
    const int64_t w = std::max<int64_t>(1, int64_t(tip.Width()) * height / tip.Height());
    CImage8 fitted;
    if (w > 4 * int64_t(CBrushInfo::MAX_SIZE) + 2 || !fitted.Resize(int(w), height)) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < int(w); ++x)
            fitted.PixelSetNC(x, y, tip.PixelGet(int(int64_t(x) * tip.Width() / w), int(int64_t(y) * tip.Height() / height)));
    tip = std::move(fitted);
}

// The strip for the ribbon from cell first on, 2W wide and H + 2 high, tips at y = 1.
bool RibbonStrip(const NRibbon& rb, int first, CImage8& strip)
{
    if (!strip.Resize(2 * rb.width, rb.cell + 2)) return false;
    strip.Fill(TBpp8{0});
    CImage8 tip;
    for (int x = 0, i = first; x < 2 * rb.width; ++i) {
        if (!RibbonTip8(rb, i, tip)) break;
        if (!rb.simple) FitHeight(tip, rb.cell);
        if (tip.Width() <= 0) break;
        strip.Blt(x, 1, &tip);
        x += tip.Width();
    }
    return true;
}

// The stretch of ribbon between the last two dab centres, into the coverage (8-bit
// strip onto 16-bit tiles) or the colour buffer (the strip in the foreground colour).
template <class TTiled>
void DrawRibbon(const NDab& d, CVazavBrush* brush, CVazavBrushFragment* f, CVazavBrushRoller& roller,
                const CVazavBrushRoller::CPoints& quad, double moved, TTiled* target, bool& drawn)
{
    if (!target || quad.size() < 4 || !(std::fabs(roller.m_texturePos) < 1e9)) return;
    NRibbon rb;
    rb.d = &d;
    rb.input.pressure = f->m_pressure;
    rb.input.second = f->m_speed;
    rb.simple = d.stroke->IsSimpleRoller();
    const double p = roller.m_texturePos;
    const int i0 = int(std::trunc(p));
    if (rb.simple) {
        const CImage8* level = CVazavBrushRoller::Mipmap8(i0, rb.input, *d.stroke, 0, 2.0 * d.r, d.aa);
        if (!level || level->Width() <= 0 || level->Height() <= 0) return;
        rb.cell = level->Height();
        rb.width = level->Width();
    } else {
        const double side = std::trunc(std::ceil(2.0 * d.r)) + 2.0;
        if (!(side <= 4.0 * CBrushInfo::MAX_SIZE + 2.0)) return;
        rb.cell = int(side);
        CImage8 first;
        if (!RibbonTip8(rb, i0, first)) return;
        FitHeight(first, rb.cell);
        rb.width = first.Width();
    }
    if (rb.width <= 0 || rb.cell <= 0) return;
    CImage8 strip;
    if (!RibbonStrip(rb, i0, strip)) return;
    const double advance = moved * rb.cell / rb.width;
    roller.m_texturePos += advance;

    CTexmapInfo ti;
    ti.sampling = AA2PGF_BL(d.aa);
    ti.wrap = false;
    ti.opacity = d.opacity / 256;
    if (d.update) ti.color = d.update->m_color;
    const double u0 = (p - i0) * rb.width, u1 = u0 + advance * rb.width;
    CTexmapVertex v;
    v.Add(quad[0].x, quad[0].y, u0, 0.0);
    v.Add(quad[1].x, quad[1].y, u1, 0.0);
    v.Add(quad[2].x, quad[2].y, u1, strip.Height());
    v.Add(quad[3].x, quad[3].y, u0, strip.Height());
    if constexpr (std::is_same<TTiled, CImageTile<CImage64>>::value) {
        // Colour: the strip's coverage in the foreground colour.
        CImage32 tinted;
        if (!tinted.Resize(strip.Width(), strip.Height())) return;
        TBpp32 c = ti.color;
        for (int y = 0; y < strip.Height(); ++y)
            for (int x = 0; x < strip.Width(); ++x) {
                c.a = strip.PixelGet(x, y).v;
                tinted.PixelSetNC(x, y, c);
            }
        Texmap(&ti, target, &tinted, brush->Buffer().m_select, &v);
    } else {
        Texmap(&ti, target, &strip, brush->Buffer().m_select, &v);
    }
    drawn = true;
}

// Reads the fragment and the stroke into the dab's plan; false for a fragment that
// cannot be drawn.
bool Prepare(CVazavBrush* brush, CVazavBrushFragment* f, NDab* d)
{
    static const CVazavBrushUpdateInfo defaults;
    if (!brush || !f || !f->m_stroke || !f->m_stroke->Info()) return false;
    if (!CircleInRange(f->m_x, f->m_y, f->m_radius)) return false;
    d->info = f->m_stroke->Info();
    d->update = f->m_info ? f->m_info : &defaults;
    d->s = f->m_unified >= 0 && f->m_unified < CBrushUnified::STROKE_COUNT ? f->m_unified : 0;
    d->stroke = &d->info->m_unified.Stroke(d->s);
    d->stroke->SetInput(f->m_pressure, f->m_speed);
    d->tip = d->stroke->Tip(f->m_tipIndex);
    // A stroke without tips has nothing to draw.
    if (!d->tip) return false;

    d->r = f->m_radius;
    if (d->stroke->DrawNormalScatter()) d->r = f->m_particleSize * 0.5;
    if (!d->stroke->DrawRoller()) d->r = d->r * d->tip->m_mul / 100.0;
    if (!std::isfinite(d->r) || d->r <= 0.0 || d->r > CIRCLE_MAX_RADIUS) return false;

    const double k = d->stroke->m_ofsPressure ? f->m_pressure : 1.0;
    const double size = d->info->SizeU(d->s);
    d->x = f->m_x + d->stroke->m_ofsXPer * size * k / 100.0;
    d->y = f->m_y + d->stroke->m_ofsYPer * size * k / 100.0;
    if (!CircleInRange(d->x, d->y, d->r)) return false;
    d->cx = d->x + brush->LayerOfsX();
    d->cy = d->y + brush->LayerOfsY();
    d->aa = d->stroke->GetAA(d->update->m_aa);

    const double factor = OpacityFactor(*d->stroke, *d->tip);
    const double press = std::clamp(f->m_opacity, 0.0, 1.0);
    int o = int(double(int(press * 65535.0)) * std::clamp(factor, 0.0, 1.0));
    d->tip->m_colorJitter.ApplyAlpha(o, f->m_rand[2]);
    d->stroke->m_colorJitter.ApplyAlpha(o, brush->UnifiedRand(d->s));
    d->opacity = std::clamp(o, 0, 65535);

    const int kind = brush->TargetKind();
    const CBrushUnified& u = d->info->m_unified;
    const bool colourLayer = kind == Layer32Bpp || kind == Layer64Bpp;
    d->colourPath = !u.Eraser() && colourLayer && !u.DestMono();
    d->layerMix = u.DestLayer() && d->colourPath;
    if (d->layerMix && (d->stroke->MixColorSmudge() || d->stroke->MixColorBlur())) d->colourPath = false;
    return true;
}

// The colour of the dab: the stroke's own, or the tip's.
TBpp64 DabColour(const NDab& d, const CVazavBrush* brush)
{
    TBpp64 c = brush->StrokeColor(d.s);
    if (!d.tip->DrawColorStroke()) {
        if (d.tip->DrawColorFore()) c = d.update->ColorFore64();
        else if (d.tip->DrawColorBG()) c = d.update->ColorBG64();
        else if (d.tip->DrawColorSpec()) c = Bpp64(d.tip->m_colorSpec);
    }
    return c;
}

// The blur a blurring stroke seeds its working copy with.
constexpr double LAYER_BLUR_RADIUS = 20.0;

// Layer mixing paints on a working copy of the layer: the cells the dab can reach
// hold the layer's pixels before it draws.
void SeedLayerCopy(const NDab& d, CVazavBrush* brush, const CVazavBrushFragment* f, NRECT reach)
{
    CDirtyRect* cells = brush->DirtyDensity(d.s + 1);
    CImageTile<CImage64>* work = brush->Buffer().m_color64[d.s];
    if (!cells || !work) return;
    if (f->m_first) cells->Resize(work->Width(), work->Height(), CVazavBrush::DIRTY_UNIT, true);
    reach.x += brush->LayerOfsX();
    reach.y += brush->LayerOfsY();
    const bool deep = brush->TargetKind() == Layer64Bpp;
    // A blurring stroke starts from the layer already blurred.
    if (d.stroke->MixColorBlur()) {
        if (deep) AddDirtyDensity64UG(*brush, &reach, d.s, LAYER_BLUR_RADIUS);
        else AddDirtyDensity32UG(*brush, &reach, d.s, LAYER_BLUR_RADIUS);
    } else if (deep) {
        AddDirtyDensity64U(*brush, &reach, d.s);
    } else {
        AddDirtyDensity32U(*brush, &reach, d.s);
    }
}

inline uint32_t Div65535(uint64_t x) { return uint32_t((x + 1 + ((x + 1) >> 16)) >> 16); }

// The layer watercolour: the colour picks up the paint under the dab by the mix
// amount, and water thins it toward what lies there. False when nothing of the
// colour is left to paint with.
bool MixWithLayer(NDab& d, const CVazavBrush* brush, TBpp64& colour)
{
    const CBrushUnifiedStroke& st = *d.stroke;
    const CImageTile<CImage64>* work = brush->Buffer().m_color64[d.s];
    if (!work) return false;
    double water = st.m_wcWater == 0 ? 1.0 : double(st.m_wcWater);
    if (st.m_prioritizeAA) water = 0.0;
    d.mixBlend = !st.m_prioritizeAA;
    const int radius = std::max(1, int(1.1 * d.r));
    const TBpp64 under = GetCircleAverage(work, int(d.cx), int(d.cy), radius);
    float m = float(st.m_wcMix / 100.0);
    if (st.m_wcMix == 100 && water != 100.0) m = 0.99f;
    const double k = st.m_wcMixControl.Get(st.InputPressure(), st.InputSpeed());
    TBpp64 a = under, b = colour;
    a.a = uint16_t(std::clamp(int(under.a * m * k), 0, 65535));
    b.a = uint16_t(std::clamp(int((1.0 - m * k) * colour.a), 0, 65535));
    TBpp64 mixed = PixelMix(&a, &b);
    if (water >= 1.0) {
        const double curve = st.m_wcWaterControl.Get(st.InputPressure(), st.InputSpeed());
        const uint32_t v = uint32_t(std::clamp(int((1.0 - water / 100.0 * curve) * 65535.0), 0, 65535));
        mixed.a = uint16_t(Div65535(uint64_t(v) * 65535u + uint64_t(65535u - v) * under.a));
    }
    colour = mixed;
    return colour.a != 0;
}

} // namespace

int CVazavBrushDraw::UnifiedTipIndex(int n, const CBrushInputControlData& data, unsigned long seed,
                                     const CBrushUnifiedStroke& stroke)
{
    const int count = stroke.TipNum();
    if (count < 1) return 0;
    if (n < 0) n = 0;
    int i = 0;
    switch (stroke.m_tipIndex) {
    case CBrushUnifiedStroke::TipReflect:
        if (count >= 2) {
            i = n % (2 * count - 2);
            if (i >= count) i = 2 * (count - 1) - i;
        }
        break;
    case CBrushUnifiedStroke::TipPad: i = n < count ? n : count - 1; break;
    case CBrushUnifiedStroke::TipRandom: {
        CRandWeight chooser;
        for (const CBrushUnifiedTip& tip : stroke.Tips()) chooser.Add(unsigned(std::max(tip.m_weight, 0)));
        i = chooser.Index(unsigned(NRandHashPosi((unsigned long)n, unsigned(seed))));
        break;
    }
    case CBrushUnifiedStroke::TipInput: {
        const double v = stroke.m_tipControl.Get(data.pressure, data.second);
        const double scaled = std::isfinite(v) ? std::trunc(count * v) : 0.0;
        i = scaled <= 0.0 ? 0 : scaled >= count ? count - 1 : int(scaled);
        break;
    }
    default: i = n % count; break;
    }
    i = std::clamp(i, 0, count - 1);
    return stroke.m_tipOrder == CBrushUnifiedStroke::TipDescend ? count - 1 - i : i;
}

void CVazavBrushDraw::DrawUnified(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NDab d;
    if (!Prepare(brush, f, &d)) return;
    CVazavBrushBuffer& buf = brush->Buffer();

    CVazavBrushRoller::CPoints quad;
    double moved = 0.0;
    CVazavBrushRoller* roller = nullptr;
    if (d.stroke->DrawRoller()) {
        roller = brush->Roller(d.s, f->m_copy);
        if (!roller) return;
        double ratio = 0.0;
        if (!roller->AddPos(d.cx, d.cy, f->m_radius, quad, &ratio)) return;
        // The distance moved in diameters: each diameter of travel advances the
        // strip by one cell height.
        moved = ratio;
    }

    NRECT reach;
    if (roller) {
        f->UpdatePoints(quad, -brush->LayerOfsX(), -brush->LayerOfsY());
        CVazavBrushFragment probe;
        probe.UpdatePoints(quad, -brush->LayerOfsX(), -brush->LayerOfsY());
        reach = probe.m_rect;
    } else {
        const int k = int(d.r + 2.0);
        const NRECT rect(int(d.x) - k, int(d.y) - k, 1 + 2 * k, 1 + 2 * k);
        f->Update(&rect);
        reach = NRECT(rect.x - k, rect.y - k, rect.width + 2 * k, rect.height + 2 * k);
    }

    if (d.layerMix) {
        if (d.s != 0) return;
        SeedLayerCopy(d, brush, f, reach);
    }

    TBpp64 colour = DabColour(d, brush);
    if (d.layerMix && d.stroke->MixColorWC()) {
        d.protectAlpha = brush->ProtectAlpha();
        if (!MixWithLayer(d, brush, colour)) return;
    }
    d.tip->m_colorJitter.ApplyHLS(colour, f->m_rand[0], f->m_rand[1]);

    if (!d.colourPath) {
        CImageTile<CImage16>* coverage = buf.m_density16[d.s];
        if (roller) {
            DrawRibbon(d, brush, f, *roller, quad, moved, coverage, drawn);
            return;
        }
        if (!d.tip->DrawColorFore() && !d.tip->DrawColorMat() && !d.tip->DrawColorStroke()) {
            // Darker colours ink more on a single channel.
            const TBpp32 c = Bpp32(colour);
            d.opacity = (255 - int(ARGB2Y(c))) * d.opacity / 255;
        }
        DrawNormal(d, brush, f, coverage, TBpp16{65535}, drawn);
        return;
    }
    CImageTile<CImage64>* paint = buf.m_color64[d.s];
    if (roller) {
        DrawRibbon(d, brush, f, *roller, quad, moved, paint, drawn);
        return;
    }
    DrawNormal(d, brush, f, paint, colour, drawn);
}

} // namespace zelk
