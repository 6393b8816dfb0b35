// The particle dabs that pick up paint: bitmap and scatter watercolour mix the
// colours under the dab into the paint they carry before the particle is painted
// with it; scatter mix paints each particle with the average colour under it.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/brush_wc.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/dab/brush_draw_wet.h"
#include "_vazav/layer/layer_type.h"

namespace zelk {

namespace {

// The engine has grown the soft types' radius by this factor; the pick-up square
// is the dab's own size.
constexpr double SOFT_RADIUS_FACTOR = 1.5;

// Bitmap watercolour: mixing and refill in slots 4 and 5; scatter: 6 and 7.
void DrawWCParticle(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn, int mixSlot, int refillSlot)
{
    wet::NWetDab d;
    if (!wet::Prepare(brush, f, &d)) return;
    CVazavBrushWC* wc = brush->WC(f->m_copy);
    if (!wc) return;
    const double s = f->m_radius / SOFT_RADIUS_FACTOR;
    CVazavBrushDraw::CParticle p;
    if (!CVazavBrushDraw::GetParticle(d.info, 0, f, brush, true, &p, false, d.update->m_aa)) return;
    const double a = d.info->m_prop.Value(mixSlot) / 100.0 * 0.2;
    const double b = d.info->m_prop.Value(refillSlot) / 100.0 * 0.15;
    if (d.kind == Layer64Bpp) CVazavBrushDraw::MixWC64(brush, f, wc, s, a, b, 0.0);
    else if (d.kind == Layer32Bpp) CVazavBrushDraw::MixWC32(brush, f, wc, s, a, b, 0.0);
    else if (d.kind == Layer8Bpp) CVazavBrushDraw::MixWC8(brush, f, wc, s, a, b, 0.0);
    f->Update(p.x, p.y, p.width, p.height);
    CVazavBrushDraw::ApplyMask(brush, &p);
    CVazavBrushDraw::BltWC(brush, f, brush->Buffer(), p, wc);
    drawn = true;
}

} // namespace

void CVazavBrushDraw::DrawBitmapWC(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    DrawWCParticle(brush, f, drawn, 4, 5);
}

void CVazavBrushDraw::DrawScatterWC(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    DrawWCParticle(brush, f, drawn, 6, 7);
}

void CVazavBrushDraw::DrawScatterMix(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    wet::NWetDab d;
    if (!wet::Prepare(brush, f, &d)) return;
    CVazavBrushBuffer& buf = brush->Buffer();
    // The first dab of the stroke seeds the working copy from the layer afresh.
    if (f->m_first) {
        if (d.kind == Layer32Bpp || d.kind == Layer64Bpp) {
            if (buf.m_color64[0]) wet::ResetStrokeDirty(brush, buf.m_color64[0]);
        } else if (d.kind == Layer8Bpp && buf.m_density16[0]) {
            wet::ResetStrokeDirty(brush, buf.m_density16[0]);
        }
    }
    CParticle p;
    if (!GetParticle(d.info, 0, f, brush, true, &p, false, d.update->m_aa)) return;
    f->Update(p.x, p.y, p.width, p.height);
    ApplyMask(brush, &p);
    BltMix(brush, f, buf, p);
    drawn = true;
}

} // namespace zelk
