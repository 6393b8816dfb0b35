// The roller brush: no dabs, but a ribbon of tip images unrolled along the stroke.
// Each fragment maps the stretch of strip the roller advanced over since the last
// one onto the quadrilateral between the last two stroke positions. Also the tip
// images the unified brush's roller draws from circles and vector paths.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/brush_unified.h"
#include "_vazav/brush/stroke_material.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/blend/circle_dab.h"
#include "zelk/blend/plain_circle_fill.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/blend/texmap.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

// Largest side of a rendered roller tip: twice the largest brush diameter. A
// radius from a damaged brush file must not ask for gigabytes.
constexpr double kMaxTipSide = 4.0 * CBrushInfo::MAX_SIZE + 2.0;

// Side of the tip image of a radius: trunc(2r) + 2; 0 for a radius that cannot be drawn.
int TipSide(double radius)
{
    if (!std::isfinite(radius) || radius < 0.0) return 0;
    const double side = std::trunc(2.0 * radius) + 2.0;
    return side <= kMaxTipSide ? int(side) : 0;
}

// The tip that draws nothing: one clear pixel.
template <class TImage>
void Empty(TImage& out)
{
    out.Resize(1, 1);
    out.Fill(typename TImage::PixelType{});
}

// What the strip of one pixel type reads from a tip material.
const CImage32* TipLevel(const CStrokeMaterial* m, int level, const CImage32*) { return m->ImageMipmap().Level(level); }
const CImage8* TipLevel(const CStrokeMaterial* m, int level, const CImage8*) { return m->DensityMipmap().Level(level); }

// The inputs of one roller fragment that both strip depths share.
struct NRollerStrip {
    const CBrushInfo* info = nullptr;
    const CVazavBrushFragment* fragment = nullptr;
    unsigned long seed = 0;
    int first = 0; // strip cell under the start of the quadrilateral
    int last = 0;  // index of the last loaded tip
    int level = 0;
    int w = 0, h = 0;
    int width = 0, height = 0;
    bool colour = false; // recolour the colour tips cell by cell
};

// The current tip and those that follow, side by side at y = 1, until the strip is
// full; a missing material or level image ends it early.
template <class TImage>
void FillStrip(const NRollerStrip& s, TImage& strip)
{
    TImage cell;
    for (int x = 0, k = s.first; x < s.width; x += s.w, ++k) {
        const CStrokeMaterial* m = CVazavBrushRoller::MaterialOld(k, s.last, s.info, s.seed);
        const TImage* tip = m ? TipLevel(m, s.level, static_cast<const TImage*>(nullptr)) : nullptr;
        if (!tip || tip->Width() <= 0 || tip->Height() <= 0) return;
        if constexpr (std::is_same<TImage, CImage32>::value) {
            if (s.colour) {
                if (!cell.Copy(tip)) return;
                CVazavBrushRoller::ApplyColor(k, &cell, s.fragment, s.seed);
                tip = &cell;
            }
        }
        strip.Blt(x, 1, tip);
    }
}

// Builds the strip, advances the roller and maps the strip onto the quadrilateral.
template <class TImage, class TTiled>
bool MapStrip(const NRollerStrip& s, CVazavBrushRoller& roller, const CVazavBrushRoller::CPoints& quad,
              double ratio, bool once, int count, CTexmapInfo ti, TTiled* target, const CTexmapMask* select)
{
    TImage strip;
    if (!target || !strip.Resize(s.width, s.height)) return false;
    strip.Fill(typename TImage::PixelType{});
    FillStrip(s, strip);
    const double frac = roller.m_texturePos - s.first;
    // Tip widths this segment advances: the tip is drawn one dab diameter high.
    const double step = double(s.h) / s.w * ratio;
    roller.m_texturePos += step;
    if (once) {
        if (count < 2) ti.wrap = false;
        else if (s.first >= s.last) strip.Fill(s.w, 1, s.w, s.h, typename TImage::PixelType{});
    }
    CTexmapVertex v;
    const double u0 = frac * s.w, u1 = u0 + step * s.w;
    v.Add(quad[0].x, quad[0].y, u0, 0.0);
    v.Add(quad[1].x, quad[1].y, u1, 0.0);
    v.Add(quad[2].x, quad[2].y, u1, s.height);
    v.Add(quad[3].x, quad[3].y, u0, s.height);
    Texmap(&ti, target, &strip, select, &v);
    return true;
}

template <class TImage>
void FillTipCircle(TImage& out, double radius, typename TImage::PixelType colour, int opacity, bool aa)
{
    const int side = TipSide(radius);
    if (side == 0) {
        Empty(out);
        return;
    }
    out.Resize(side, side);
    out.Fill(typename TImage::PixelType{});
    CCircleInfo<typename TImage::PixelType> ci;
    ci.color = colour;
    ci.opacity = typename CCircleInfo<typename TImage::PixelType>::TOpacity(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity);
    ci.antiAlias = aa;
    ci.sampleScale = 5;
    ci.sampleStepX = 1;
    ci.sampleStepY = 1;
    ci.destAlpha = true;
    ci.airbrushPower = 1.0;
    const CCirclePos pos{side * 0.5, side * 0.5, radius};
    FillCircle(&ci, &out, &pos);
}

template <class TImage>
void FillTipPath(TImage& out, const CStrokePath& path, double radius, typename TImage::PixelType colour, bool aa)
{
    CBezierPath bezier = path.BezierPath();
    const FRECT rect = bezier.Rect();
    const int h = TipSide(radius);
    const double rw = rect.width, rh = rect.height;
    // A flat path has no height to keep its proportions by: it gives no tip.
    const double w = rh > 0.0 && std::isfinite(rw / rh) ? std::trunc(rw / rh * h) : 0.0;
    if (h == 0 || !(w >= 1.0) || w > kMaxTipSide) {
        Empty(out);
        return;
    }
    out.Resize(int(w), h);
    out.Fill(typename TImage::PixelType{});
    bezier.Fit(w * 0.5, h * 0.5, w, h);
    std::vector<CPolyPoints> polygons;
    bezier.ExportVertex(polygons);
    CPolygonInfo pi(aa);
    pi.rule = path.Rule();
    FillPolygon(&pi, &out, polygons, colour, 255);
}

} // namespace

void CVazavBrushDraw::DrawRoller(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    if (!brush || !f || !f->m_stroke || !f->m_stroke->Info()) return;
    if (!CircleInRange(f->m_x, f->m_y, f->m_radius)) return;
    const CBrushInfo* info = f->m_stroke->Info();
    const CStrokeMaterialMulti* set = info->Stroke0().Material();
    if (!set) return;
    CVazavBrushRoller* roller = brush->Roller(f->m_unified, f->m_copy);
    if (!roller) return;
    const int ox = brush->LayerOfsX(), oy = brush->LayerOfsY();
    CVazavBrushRoller::CPoints quad;
    double ratio = 0.0;
    if (!roller->AddPos(f->m_x + ox, f->m_y + oy, f->m_radius, quad, &ratio)) return;
    f->UpdatePoints(quad, -ox, -oy);

    const bool aa = !f->m_info || f->m_info->m_aa;
    CTexmapInfo ti;
    ti.color = MakeBpp32(0xFF000000u);
    ti.sampling = AA2PGF_BL(aa);
    ti.wrap = true;
    ti.above = false;
    ti.opacity = f->PressAlpha8();
    const bool once = info->m_prop.Value(3) > 0;

    const int count = set->Num();
    // A position beyond any real stroke's length (or not a number) draws nothing
    // rather than overflowing the cell index.
    if (count < 1 || !(std::fabs(roller->m_texturePos) < 1e9)) return;
    NRollerStrip s;
    s.info = info;
    s.fragment = f;
    s.seed = (unsigned long)brush->Seed();
    s.first = int(std::trunc(roller->m_texturePos));
    s.last = count - 1;
    if (once && s.first >= count) return;
    const CStrokeMaterial* m = CVazavBrushRoller::MaterialOld(s.first, s.last, info, s.seed);
    if (!m || m->Image().Height() <= 0) return;
    s.level = CVazavBrushRoller::MipLevel(2.0 * f->m_radius, m->Image().Height(), aa);
    const CImage32* tip = m->ImageMipmap().Level(s.level);
    if (!tip || tip->Width() <= 0 || tip->Height() <= 0) return;
    s.w = tip->Width();
    s.h = tip->Height();
    s.width = count == 1 ? s.w : 2 * std::max(s.w, s.h);
    s.height = s.h + 2;

    const CVazavBrushBuffer& buf = brush->Buffer();
    const int kind = brush->TargetKind();
    if (kind == Layer32Bpp || kind == Layer64Bpp) {
        // 64-bit layers blit the same 32-bit work tiles at their own depth.
        s.colour = info->m_prop.Value(0) > 0 || info->m_prop.Value(1) != 0 || info->m_prop.Value(2) != 0;
        if (MapStrip<CImage32>(s, *roller, quad, ratio, once, count, ti, buf.m_color32, buf.m_select))
            drawn = true;
    } else if (kind == Layer8Bpp || kind == Layer1Bpp) {
        if (MapStrip<CImage8>(s, *roller, quad, ratio, once, count, ti, buf.m_density8, buf.m_select))
            drawn = true;
    }
}

void CVazavBrushDraw::GetRollerTipCircle(CImage8& out, double radius, int value, bool aa)
{
    FillTipCircle(out, radius, TBpp8{uint8_t(value < 0 ? 0 : value > 255 ? 255 : value)}, 255, aa);
}

void CVazavBrushDraw::GetRollerTipCircle(CImage32& out, double radius, TBpp32 colour, int opacity, bool aa)
{
    FillTipCircle(out, radius, colour, opacity, aa);
}

void CVazavBrushDraw::GetRollerTipPath(CImage8& out, const CStrokePath& path, double radius, int value, bool aa)
{
    FillTipPath(out, path, radius, TBpp8{uint8_t(value < 0 ? 0 : value > 255 ? 255 : value)}, aa);
}

void CVazavBrushDraw::GetRollerTipPath(CImage32& out, const CStrokePath& path, double radius, TBpp32 colour, int,
                                       bool aa)
{
    FillTipPath(out, path, radius, colour, aa);
}

} // namespace zelk
