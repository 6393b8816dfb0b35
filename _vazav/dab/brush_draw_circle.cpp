// The circle brushes: pen, air, eraser, the two edge brushes, blur and the dot.
// Each fills one round dab (the dot a small square) into the work buffer of its
// layer depth; the stroke engine's blit stage turns the buffers into paint.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/dab/circle_dab_core.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/blend/blend_math.h"
#include "zelk/blend/circle_dab.h"
#include "zelk/blend/circle_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

// What a circle draw function reads besides the engine: the fragment's brush
// record and its stroke's drawing context.
struct NDab {
    const CBrushInfo* info = nullptr;
    const CVazavBrushUpdateInfo* update = nullptr;
    int kind = 0;
};

// False for a fragment that cannot be drawn at all: no engine, no brush record, or
// a centre or radius that is not a finite number in the dabs' range (a NaN or an
// infinity fails the range comparisons). Every dab starts here: inline.
[[gnu::always_inline]] inline bool InRange(const CVazavBrushFragment* f)
{
    return std::fabs(f->m_x) <= CIRCLE_MAX_CENTER && std::fabs(f->m_y) <= CIRCLE_MAX_CENTER &&
           f->m_radius >= 0.0 && f->m_radius <= CIRCLE_MAX_RADIUS;
}

// Prepare's part that depends on the fragment's stroke and drawing context alone.
[[gnu::always_inline]] inline void PrepareContext(const CVazavBrush* brush, const CVazavBrushFragment* f,
                                                  NDab* dab)
{
    static const CVazavBrushUpdateInfo defaults;
    dab->info = f->m_stroke->Info();
    dab->update = f->m_info ? f->m_info : &defaults;
    dab->kind = brush->TargetKind();
}

[[gnu::always_inline]] inline bool Prepare(CVazavBrush* brush, CVazavBrushFragment* f, NDab* dab)
{
    if (!brush || !f || !f->m_stroke || !f->m_stroke->Info()) return false;
    if (!InRange(f)) return false;
    PrepareContext(brush, f, dab);
    return true;
}

bool Is(int kind, TLayerType a) { return kind == a; }
bool OnDensity8(int kind) { return Is(kind, Layer1Bpp) || Is(kind, Layer8Bpp) || Is(kind, Layer32Bpp); }
bool OnDensity16(int kind) { return Is(kind, Layer16Bpp) || Is(kind, Layer64Bpp); }
bool AnyDepth(int kind) { return kind >= Layer1Bpp && kind <= Layer64Bpp; }

// An opacity 0..1 as an 8- or 16-bit value, truncated; out-of-range values cut.
unsigned Scale(double v, unsigned full)
{
    if (!(v > 0.0)) return 0;
    if (v >= 1.0) return full;
    return unsigned(v * full);
}

// The sampling of a circle dab: the fragment's own grid and steps, or a fixed grid.
struct NSampling {
    int grid = 5;
    int stepX = 1;
    int stepY = 1;
};
NSampling FragmentSampling(const CVazavBrushFragment* f) { return NSampling{f->m_samples, f->m_stepX, f->m_stepY}; }

// What a record takes of each dab: its opacity and its sampling.
template <typename T>
[[gnu::always_inline]] inline void SetDab(CCircleInfo<T>& ci, double opacity, NSampling s)
{
    ci.opacity = typename CCircleInfo<T>::TOpacity(Scale(opacity, TBltOpacity<T>::FULL));
    ci.sampleScale = s.grid;
    ci.sampleStepX = s.stepX;
    ci.sampleStepY = s.stepY;
}

template <typename T>
CCircleInfo<T> Record(T colour, double opacity, bool antiAlias, NSampling s, bool maximum, bool soft, bool dither)
{
    CCircleInfo<T> ci = DefaultRecord<CCircleInfo<T>>();
    ci.color = colour;
    SetDab(ci, opacity, s);
    ci.antiAlias = antiAlias;
    ci.edgeFade = 0;
    ci.destAlpha = true;
    ci.keepAlpha = false;
    ci.airbrush = soft;
    ci.airbrushProfile = 0;
    ci.airbrushPower = 1.0;
    ci.dither = dither;
    ci.maxBlend = maximum;
    ci.mixBlend = false;
    return ci;
}

// The dab in the canvas-sized buffers: the fragment centre plus the layer offset.
CCirclePos CanvasPos(const CVazavBrush* brush, const CVazavBrushFragment* f, double radius)
{
    return CCirclePos{f->m_x + brush->LayerOfsX(), f->m_y + brush->LayerOfsY(), radius};
}

// One tiled dab; drawn is set whatever the fill returned, but not without a buffer.
// Inline, with the fill's one-tile road: each dab of a stroke comes through here.
template <class TTiled>
[[gnu::always_inline]] inline void FillTiled(const CCircleInfo<typename TTiled::PixelType>& ci,
                                             TTiled* target, const CCirclePos& pos, const CMaskTexture<>& mt,
                                             bool& drawn)
{
    if (!target) return;
    FillCircleTiled(&ci, target, &pos, &mt, nullptr);
    drawn = true;
}

template <class TTiled>
void FillAuto(const CCircleInfo<typename TTiled::PixelType>& ci, TTiled* target, const CCirclePos& pos,
              const CMaskTexture<>& mt, bool& drawn)
{
    if (!target) return;
    FillCircle_Auto(&ci, target, &pos, &mt);
    drawn = true;
}

// The selection alone, read at the given offset.
CMaskTexture<> SelectionOnly(const CVazavBrush* brush, int maskX = 0, int maskY = 0)
{
    return CVazavBrushDraw::GetCircleMaskTexture(nullptr, 0, brush->Buffer().m_select, maskX, maskY, brush);
}

// The pen's and the eraser's anti-alias: the stroke's, never on 1-bit layers.
bool HardAntiAlias(const NDab& d) { return d.update->m_aa && !Is(d.kind, Layer1Bpp); }

// The two edge brushes: the full disc into the outer edge buffer, the disc of the
// inner radius into the inner one; skipInner leaves out an inner disc of radius 0.
void DrawEdgeDiscs(CVazavBrush* brush, CVazavBrushFragment* f, const NDab& d, double inner, bool skipInner,
                   bool& drawn)
{
    f->UpdateNormal();
    if (!AnyDepth(d.kind)) return;
    const CVazavBrushBuffer& buf = brush->Buffer();
    const CCircleInfo<TBpp8> ci = Record(TBpp8{255}, f->m_opacity, d.update->m_aa, FragmentSampling(f), true,
                                         false, d.info->m_prop.m_dither);
    const CMaskTexture<> mt = SelectionOnly(brush);
    FillTiled(ci, buf.m_edgeA, CanvasPos(brush, f, f->m_radius), mt, drawn);
    if (skipInner && inner <= 0.0) return;
    FillTiled(ci, buf.m_edgeB, CanvasPos(brush, f, inner), mt, drawn);
}

int ClampToInt(int64_t v) { return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : int(v)); }

// Where the dot starts on one axis and its fraction there, both in whole 1/17
// pixels: the position is snapped down to 1/17, moved by half a step and half the
// dot, and the fraction above the floor snapped down again.
void DotAxis(double pos, int n, int64_t* first, double* fraction)
{
    const double p = std::trunc(17.0 * pos) / 17.0 + 1.0 / 34.0 - n / 2.0;
    const double f = std::floor(p);
    *first = int64_t(f);
    *fraction = std::trunc(17.0 * (p - f)) / 17.0;
}

// Weight of index k (0 .. n) of a dot's row or column: the fraction at the far
// end, its complement at the near end, whole in between.
double DotWeight(int64_t k, int n, double fraction)
{
    if (k == n) return fraction;
    if (k == 0) return 1.0 - fraction;
    return 1.0;
}

// The selection value at a canvas pixel; 0 outside the selection's grid.
uint32_t SelectionAt(const CImageTile<CImage8>* select, int x, int y)
{
    if (x < 0 || y < 0 || x >= select->Width() || y >= select->Height()) return 0;
    const int col = x >> IMAGE_TILE_SHIFT, row = y >> IMAGE_TILE_SHIFT;
    if (const CImage8* tile = select->Tile(col, row))
        return tile->PixelGet(x & IMAGE_TILE_MASK, y & IMAGE_TILE_MASK).v;
    return select->TileColor(col, row).v;
}

} // namespace

namespace {

// What the pen's dabs of one stroke and drawing context share: the texture and the
// records, of which each dab sets its opacity and sampling.
struct NPenSetUp {
    NDab d;
    CMaskTexture<> mt;
    CCircleInfo<TBpp16> ci16;
    CCircleInfo<TBpp8> ci8;
};

void SetUpPen(CVazavBrush* brush, const NDab& d, NPenSetUp* s)
{
    s->d = d;
    s->mt = CVazavBrushDraw::TiledMaskTexture(d.info, 0, brush->Buffer().m_select, brush);
    const bool aa = HardAntiAlias(d), dither = d.info->m_prop.m_dither;
    s->ci16 = Record(TBpp16{65535}, 0.0, aa, NSampling{}, true, false, dither);
    s->ci8 = Record(TBpp8{255}, 0.0, aa, NSampling{}, true, false, dither);
}

// Pressure alone: the brush opacity is applied when the density is blitted, so
// overlapping dabs never rise above the stroke's opacity.
[[gnu::always_inline]] inline void PenDab(CVazavBrush* brush, CVazavBrushFragment* f, NPenSetUp& s,
                                          bool& drawn)
{
    f->UpdateNormal();
    const CVazavBrushBuffer& buf = brush->Buffer();
    const CCirclePos pos = CanvasPos(brush, f, f->m_radius);
    if (OnDensity16(s.d.kind)) {
        SetDab(s.ci16, f->m_pressOpacity, FragmentSampling(f));
        FillTiled(s.ci16, buf.m_density16[0], pos, s.mt, drawn);
    } else if (OnDensity8(s.d.kind)) {
        SetDab(s.ci8, f->m_pressOpacity, FragmentSampling(f));
        FillTiled(s.ci8, buf.m_density8, pos, s.mt, drawn);
    }
}

} // namespace

void CVazavBrushDraw::DrawPen(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NDab d;
    if (!Prepare(brush, f, &d)) return;
    NPenSetUp s;
    SetUpPen(brush, d, &s);
    PenDab(brush, f, s, drawn);
}

void CVazavBrushDraw::DrawPenRun(CVazavBrush* brush, CVazavBrushFragment* fragments, size_t n, bool keep,
                                 NRECT* rects, bool* drawn)
{
    // The set-up is redone only where a dab's stroke or drawing context changes.
    const CBrushStroke* stroke = nullptr;
    const CVazavBrushUpdateInfo* update = nullptr;
    NPenSetUp s;
    for (size_t i = 0; i < n; ++i) {
        CVazavBrushFragment* f = fragments + i;
        drawn[i] = false;
        if (!f->m_draw) continue;
        brush->SetCopyIndex(f->m_copy);
        const NRECT listed = f->m_rect;
        if (f->m_stroke && f->m_stroke->Info() && InRange(f)) {
            if (f->m_stroke != stroke || f->m_info != update) {
                NDab d;
                PrepareContext(brush, f, &d);
                SetUpPen(brush, d, &s);
                stroke = f->m_stroke;
                update = f->m_info;
            }
            PenDab(brush, f, s, drawn[i]);
        }
        rects[i] = f->m_rect;
        if (keep) f->m_rect = listed;
    }
}

void CVazavBrushDraw::DrawErase(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NDab d;
    if (!Prepare(brush, f, &d)) return;
    f->UpdateNormal();
    if (!AnyDepth(d.kind)) return;
    const CVazavBrushBuffer& buf = brush->Buffer();
    const bool soft = d.info->FirstTipSoftEdge(), dither = d.info->m_prop.m_dither;
    const auto ci = Record(TBpp16{65535}, f->m_opacity, HardAntiAlias(d), FragmentSampling(f), !soft, soft, dither);
    const CCirclePos pos = CanvasPos(brush, f, f->m_radius);
    // The dithered eraser of the 8-bit-density depths goes through the span filler,
    // which dithers, and takes no paper texture.
    if (dither && !OnDensity16(d.kind)) {
        FillAuto(ci, buf.m_density16[0], pos, SelectionOnly(brush), drawn);
        return;
    }
    FillTiled(ci, buf.m_density16[0], pos, TiledMaskTexture(d.info, 0, buf.m_select, brush), drawn);
}

void CVazavBrushDraw::DrawAir(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NDab d;
    if (!Prepare(brush, f, &d)) return;
    f->UpdateNormal();
    const CVazavBrushBuffer& buf = brush->Buffer();
    const NSampling fine{5, 1, 1};
    if (Is(d.kind, Layer1Bpp)) {
        // Straight into the layer, in layer coordinates; the canvas-sized selection
        // is read at the layer offset.
        TBpp1 bit{uint8_t(CBrushInfo::Color1(d.update->m_color) ? 1 : 0)};
        if (brush->TmpEraser()) bit.v &= uint8_t(~1u);
        const auto ci = Record(bit, f->m_opacity, true, fine, false, true, true);
        const CCirclePos pos{f->m_x, f->m_y, f->m_radius};
        FillAuto(ci, buf.m_layer1, pos, SelectionOnly(brush, brush->LayerOfsX(), brush->LayerOfsY()), drawn);
        return;
    }
    if (!AnyDepth(d.kind)) return;
    const auto ci = Record(TBpp16{65535}, f->m_opacity, d.update->m_aa, fine, false, true, d.info->m_prop.m_dither);
    FillTiled(ci, buf.m_density16[0], CanvasPos(brush, f, f->m_radius),
              TiledMaskTexture(d.info, 0, buf.m_select, brush), drawn);
}

void CVazavBrushDraw::DrawEdge(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NDab d;
    if (!Prepare(brush, f, &d)) return;
    const double w = d.info->m_prop.Value(0);
    DrawEdgeDiscs(brush, f, d, f->m_radius * (1.0 - w / 100.0), false, drawn);
}

void CVazavBrushDraw::DrawEdge2(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NDab d;
    if (!Prepare(brush, f, &d)) return;
    const double w = d.info->m_prop.Value(0);
    DrawEdgeDiscs(brush, f, d, std::max(0.0, f->m_radius - w), true, drawn);
}

void CVazavBrushDraw::DrawBlur(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NDab d;
    if (!Prepare(brush, f, &d)) return;
    f->UpdateNormal();
    if (!Is(d.kind, Layer8Bpp) && !Is(d.kind, Layer32Bpp)) return;
    // The density is the blur strength the blit applies.
    const auto ci = Record(TBpp8{255}, f->m_opacity, d.update->m_aa, NSampling{3, 1, 1}, false, true, false);
    FillTiled(ci, brush->Buffer().m_density8, CanvasPos(brush, f, f->m_radius), SelectionOnly(brush), drawn);
}

void CVazavBrushDraw::DrawDotAA(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    NDab d;
    if (!Prepare(brush, f, &d)) return;
    f->UpdateNormal();
    CImageTile<CImage8>* density = brush->Buffer().m_density8;
    if (!OnDensity8(d.kind) || !density) return;
    drawn = true;
    const int n = d.info->m_prop.m_dotSize;
    if (n <= 0) return;
    int64_t x0, y0;
    double fx, fy;
    DotAxis(f->m_x + brush->LayerOfsX(), n, &x0, &fx);
    DotAxis(f->m_y + brush->LayerOfsY(), n, &y0, &fy);
    // The dot is n + 1 pixels a side where it straddles pixels: the update
    // rectangle must reach all of it, whatever the fragment's radius.
    f->Update(ClampToInt(x0 - brush->LayerOfsX()), ClampToInt(y0 - brush->LayerOfsY()), ClampToInt(int64_t(n) + 1),
              ClampToInt(int64_t(n) + 1));
    const CImageTile<CImage8>* select = brush->Buffer().m_select;
    // Only the part on the buffer is visited, so a dot of any size costs at most
    // the buffer.
    const int64_t i0 = std::max<int64_t>(y0, 0), i1 = std::min<int64_t>(y0 + n, int64_t(density->Height()) - 1);
    const int64_t j0 = std::max<int64_t>(x0, 0), j1 = std::min<int64_t>(x0 + n, int64_t(density->Width()) - 1);
    for (int64_t i = i0; i <= i1; ++i) {
        const double rowWeight = DotWeight(i - y0, n, fy);
        for (int64_t j = j0; j <= j1; ++j) {
            const int x = int(j), y = int(i);
            uint32_t v = uint32_t(DotWeight(j - x0, n, fx) * rowWeight * 256.0);
            if (select) v = D8(v * SelectionAt(select, x, y));
            v = std::min<uint32_t>(v, 255);
            // A flat tile is made real even where the dot stays below its value.
            CImage8* tile = density->TileAlloc(x >> IMAGE_TILE_SHIFT, y >> IMAGE_TILE_SHIFT);
            if (!tile) continue;
            TBpp8* p = tile->PixelAddress(x & IMAGE_TILE_MASK, y & IMAGE_TILE_MASK);
            if (p && p->v < v) p->v = uint8_t(v);
        }
    }
}

} // namespace zelk
