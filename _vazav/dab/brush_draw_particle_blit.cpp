// The bitmap and scatter dabs: one particle per fragment, blended with colour and
// hue jitter into the 64-bit stroke buffer (colour layers) or straight into the
// layer's own tiles (8- and 1-bit layers).
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/brush/brush_blit_density.h"
#include "_vazav/brush/brush_wc.h"
#include "_vazav/dab/plain_blit.h"
#include "zelk/blend/disc_ops.h"
#include "_vazav/layer/layer_type.h"
#include "zelk/blend/blend_formulas.h"
#include "zelk/core/random.h"

#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

// The foreground with the background laid over it at a random share of the
// jitter percentage.
TBpp32 JitteredColor(const CVazavBrushUpdateInfo* update, int colorJitter)
{
    TBpp32 c = update->m_color;
    if (colorJitter > 0) {
        const TBpp32 bg = update->m_colorBG;
        // A jitter of 50 and a random value of 0.5 give 63.75, cut to an alpha of 63 for the
        // background. With no jitter, no random number is used.
        PixelSet(&c, &bg, uint8_t(int(colorJitter * FRand() * 255.0 / 100.0)));
    }
    return c;
}

// Clamps before converting, so the result fits the 8- or 16-bit field it is stored in. NaN and
// negative values give 0, and 0.5 of 255 is cut to 127.
uint32_t Opacity(double op, uint32_t full)
{
    if (!(op > 0.0)) return 0;
    if (op >= 1.0) return full;
    return uint32_t(op * full);
}

// The first record goes with the coverage image, the second with the colour image. GetParticle
// fills just one of them, so one blit runs per particle.
template <class Tiled, class Record>
void BlitParticle(const Record& rec, const Record& recColour, Tiled* dst, int x, int y,
                  const CVazavBrushDraw::CParticle& p, bool parallel)
{
    if (!dst) return;
    if (p.mask) {
        if (parallel) BltRectP2T_MT(&rec, dst, x, y, p.mask.get(), 0, 0, p.width, p.height);
        else {
            // The serial blit works on a copy, so the caller's record stays as it was.
            Record own = rec;
            BltRectP2T(&own, dst, x, y, p.mask.get(), 0, 0, p.width, p.height);
        }
    }
    if (p.color) {
        if (parallel) BltRectP2T_MT(&recColour, dst, x, y, p.color.get(), 0, 0, p.width, p.height);
        else {
            Record own = recColour;
            BltRectP2T(&own, dst, x, y, p.color.get(), 0, 0, p.width, p.height);
        }
    }
}

// Bitmap: jitter slots 5 and 6; scatter: 7 and 8.
void DrawJitterParticle(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn, int colourSlot, int hueSlot)
{
    static const CVazavBrushUpdateInfo defaults;
    if (!brush || !f || !f->m_stroke || !f->m_stroke->Info()) return;
    const CBrushInfo* info = f->m_stroke->Info();
    const CVazavBrushUpdateInfo* update = f->m_info ? f->m_info : &defaults;
    CVazavBrushDraw::CParticle p;
    // Leaving here keeps drawn unchanged. The flag is only ever set, not cleared, so one flag can
    // be carried over many fragments.
    if (!CVazavBrushDraw::GetParticle(info, 0, f, brush, info->ApplyColor(), &p, false, update->m_aa)) return;
    f->Update(p.x, p.y, p.width, p.height);
    // Must come before the blit, which reads the image as this call leaves it.
    CVazavBrushDraw::ApplyMask(brush, &p);
    CVazavBrushDraw::BltJitter(brush, f, p, info->m_prop.Value(colourSlot), info->m_prop.Value(hueSlot));
    drawn = true;
}

} // namespace

// Converts the colour to hue, saturation and value, turns the hue and converts back, leaving alpha
// alone. An amount of 0 or less returns before any random number is used.
void CVazavBrushDraw::ApplyHueJitter(TBpp32* color, int amount)
{
    if (!color || amount <= 0) return;
    const float r = color->r / 255.0f, g = color->g / 255.0f, b = color->b / 255.0f;
    const float v = std::max(r, std::max(g, b));
    const float mn = std::min(r, std::min(g, b));
    const float delta = v - mn;
    // Black has a value of 0 and would otherwise divide by zero.
    const float sat = v == 0.0f ? 0.0f : delta / v;
    float hue = 0.0f;
    if (delta > 0.0f) {
        // The exact comparison works because v is a copy of one of the three channels.
        if (r == v) hue = (g - b) / delta;
        else if (g == v) hue = (b - r) / delta + 2.0f;
        else hue = (r - g) / delta + 4.0f;
        hue *= 60.0f;
        if (hue < 0.0f) hue += 360.0f;
    }
    // Drawn before the test for grey, so grey and coloured paint use up the same number of random
    // values.
    const float random = float(FRand());
    if (sat == 0.0f) return;
    // The shift is centred on zero: an amount of 50 spans 180 degrees, so a random value of 0.25
    // gives 45 - 90 = -45. The loops below bring the hue back into 0 to 360.
    hue += float(int(float(amount * 360 / 100) * random) - amount * 360 / 200);
    while (hue < 0.0f) hue += 360.0f;
    while (hue >= 360.0f) hue -= 360.0f;
    // The modulo keeps the sector within 0 to 5 even if the division rounds up to 6.
    const int sector = int(std::floor(hue / 60.0f)) % 6;
    const float fr = hue / 60.0f - std::floor(hue / 60.0f);
    // At full value and saturation, a hue of 90 lies in sector 1 with a fraction of 0.5, so q is
    // 0.5 and the result is 127, 255, 0.
    const float pp = v * (1.0f - sat), q = v * (1.0f - sat * fr), t = v * (1.0f - sat * (1.0f - fr));
    float out[3];
    switch (sector) {
    case 0: out[0] = v, out[1] = t, out[2] = pp; break;
    case 1: out[0] = q, out[1] = v, out[2] = pp; break;
    case 2: out[0] = pp, out[1] = v, out[2] = t; break;
    case 3: out[0] = pp, out[1] = q, out[2] = v; break;
    case 4: out[0] = t, out[1] = pp, out[2] = v; break;
    default: out[0] = v, out[1] = pp, out[2] = q; break;
    }
    color->r = uint8_t(int(out[0] * 255.0f));
    color->g = uint8_t(int(out[1] * 255.0f));
    color->b = uint8_t(int(out[2] * 255.0f));
}

// The target kind decides the record type, the destination and how much jitter applies. Particle
// coordinates get the layer offset only for the stroke buffer; the 8- and 1-bit tiles take them as
// they are. Kinds not handled below paint nothing.
void CVazavBrushDraw::BltJitter(CVazavBrush* brush, const CVazavBrushFragment* f, const CParticle& p,
                                int colorJitter, int hueJitter)
{
    static const CVazavBrushUpdateInfo defaults;
    if (!brush || !f) return;
    const CBrushInfo* info = f->m_stroke ? f->m_stroke->Info() : nullptr;
    const CVazavBrushUpdateInfo* update = f->m_info ? f->m_info : &defaults;
    CVazavBrushBuffer& buf = brush->Buffer();
    const int kind = brush->TargetKind();
    const bool eraser = brush->TmpEraser();
    // The deeper colour and density layers take the 32-bit rule: the stroke buffer
    // is 64-bit for every colour depth, so nothing is lost there.
    if (kind == Layer32Bpp || kind == Layer64Bpp || kind == Layer16Bpp) {
        // The background is mixed in before the hue is turned, so the turn acts on the mixed
        // colour, and the random numbers are used in that order.
        TBpp32 c = JitteredColor(update, colorJitter);
        ApplyHueJitter(&c, hueJitter);
        CBltInfo<TBpp64> rec;
        rec.cacheIndex = -1;
        rec.type = TBltType::NormalDA;
        rec.opacity = uint16_t(Opacity(f->m_opacity, 65535));
        rec.color = Bpp64(c);
        ApplyTexture(&rec, info, f->m_unified, brush);
        BlitParticle(rec, rec, buf.m_color64[0], p.x + brush->LayerOfsX(), p.y + brush->LayerOfsY(), p, true);
        return;
    }
    if (kind == Layer8Bpp) {
        // Only the background share is jittered here; a hue turn is not applied to 8-bit layers.
        const TBpp32 c = JitteredColor(update, colorJitter);
        CBltInfo<TBpp8> a;
        a.cacheIndex = -1;
        a.type = eraser ? TBltType::Sub : TBltType::Normal;
        // Ink is the inverse of brightness: a luminance of 255 gives 0, and 0 gives full ink.
        a.color = TBpp8{uint8_t(255 - ARGB2Y(c))};
        a.opacity = uint8_t(Opacity(f->m_opacity, 255));
        ApplyTexture(&a, info, f->m_unified, brush);
        // For particles that bring their own image; it shares the blend type and opacity but sets
        // no colour.
        CBltInfo<TBpp8> b;
        b.cacheIndex = -1;
        b.type = a.type;
        b.opacity = a.opacity;
        ApplyTexture(&b, info, f->m_unified, brush);
        BlitParticle(a, b, buf.m_layer8, p.x, p.y, p, true);
        return;
    }
    if (kind == Layer1Bpp) {
        CBltInfo<TBpp1> a;
        a.cacheIndex = -1;
        // One bit cannot hold a shade, so the unjittered colour is split at 127: brighter paint
        // removes ink, the rest adds it.
        a.type = ARGB2Y(update->m_color) > 127 ? TBltType::Sub : TBltType::Or;
        a.opacity = uint8_t(Opacity(f->m_opacity, 255));
        CBltInfo<TBpp1> b;
        b.cacheIndex = -1;
        b.type = TBltType::Normal;
        b.opacity = a.opacity;
        // Overrides the choice made from the colour, so an eraser removes ink whatever colour is
        // set.
        if (eraser) a.type = b.type = TBltType::Sub;
        a.texture = b.texture = nullptr;
        BlitParticle(a, b, buf.m_layer1, p.x, p.y, p, false);
    }
}

void CVazavBrushDraw::DrawBitmap(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    DrawJitterParticle(brush, f, drawn, 5, 6);
}

void CVazavBrushDraw::DrawScatter(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    DrawJitterParticle(brush, f, drawn, 7, 8);
}

// The particle painted with the paint a watercolour brush carries: into the 64-bit
// stroke buffer on colour layers (64-bit ones by the same rule), into the layer's
// own ink on 8-bit layers.
void CVazavBrushDraw::BltWC(CVazavBrush* brush, const CVazavBrushFragment* f, CVazavBrushBuffer& buf,
                            const CParticle& p, CVazavBrushWC* wc)
{
    // Without carried paint there is no colour to lay down, so nothing is drawn.
    if (!brush || !f || !wc) return;
    const CBrushInfo* info = f->m_stroke ? f->m_stroke->Info() : nullptr;
    const int kind = brush->TargetKind();
    if (kind == Layer32Bpp || kind == Layer64Bpp) {
        CBltInfo<TBpp64> rec;
        rec.cacheIndex = -1;
        rec.type = TBltType::NormalDA;
        rec.opacity = uint16_t(Opacity(f->m_opacity, 65535));
        // A 64-bit layer takes the carried paint at its full depth; a 32-bit layer takes the
        // 32-bit value, widened to fit the stroke buffer.
        rec.color = kind == Layer64Bpp ? wc->Color64() : Bpp64(wc->Color32());
        ApplyTexture(&rec, info, f->m_unified, brush);
        BlitParticle(rec, rec, buf.m_color64[0], p.x + brush->LayerOfsX(), p.y + brush->LayerOfsY(), p, false);
    } else if (kind == Layer8Bpp) {
        CBltInfo<TBpp8> rec;
        rec.cacheIndex = -1;
        rec.type = brush->TmpEraser() ? TBltType::Sub : TBltType::Normal;
        rec.opacity = uint8_t(Opacity(f->m_opacity, 255));
        rec.color = wc->Color8();
        ApplyTexture(&rec, info, f->m_unified, brush);
        BlitParticle(rec, rec, buf.m_layer8, p.x, p.y, p, false);
    }
}

// The particle painted with the average colour under it, in the working copy the
// layer's pixels were seeded into (64-bit layers by the 32-bit rule).
void CVazavBrushDraw::BltMix(CVazavBrush* brush, const CVazavBrushFragment* f, CVazavBrushBuffer& buf,
                             const CParticle& p)
{
    if (!brush || !f || p.width <= 0 || p.height <= 0) return;
    const CBrushInfo* info = f->m_stroke ? f->m_stroke->Info() : nullptr;
    const int kind = brush->TargetKind();
    const int x = p.x + brush->LayerOfsX(), y = p.y + brush->LayerOfsY();
    // Half the mean side serves as the sampling radius: a 20 x 12 particle gives 8. The minimum of
    // 1 covers very small particles.
    const int n = std::max(1, (p.width + p.height) / 4);
    // Added in 64 bits so that the sum itself cannot overflow an int.
    const int cx = int(int64_t(x) + p.width / 2), cy = int(int64_t(y) + p.height / 2);
    NRECT area(x, y, p.width, p.height);
    if (kind == Layer32Bpp || kind == Layer64Bpp) {
        CImageTile<CImage64>* target = buf.m_color64[0];
        if (!target) return;
        // Has to run before the average is taken, since both the average and the blend read the
        // working copy this area is prepared in.
        if (kind == Layer64Bpp) AddDirtyDensity64(*brush, &area);
        else AddDirtyDensity32(*brush, &area);
        const TBpp64 average = GetCircleAverage(target, cx, cy, n);
        // A fully transparent average has no colour to spread.
        if (average.a == 0) return;
        CBltInfo<TBpp64> rec;
        rec.cacheIndex = -1;
        rec.type = brush->ProtectAlpha() ? TBltType::MixPA : TBltType::Mix;
        rec.opacity = uint16_t(Opacity(f->m_opacity, 65535));
        rec.color = average;
        ApplyTexture(&rec, info, f->m_unified, brush);
        BlitParticle(rec, rec, target, x, y, p, true);
    } else if (kind == Layer8Bpp) {
        // For 8-bit layers the working copy is a 16-bit density buffer, so the average and the
        // blend use 16-bit records.
        CImageTile<CImage16>* target = buf.m_density16[0];
        if (!target) return;
        AddDirtyDensity8(*brush, &area);
        CBltInfo<TBpp16> rec;
        rec.cacheIndex = -1;
        rec.type = TBltType::Mix;
        rec.opacity = uint16_t(Opacity(f->m_opacity, 65535));
        rec.color = GetCircleAverage(target, cx, cy, n);
        ApplyTexture(&rec, info, f->m_unified, brush);
        // A particle that takes the drawing colour has only its coverage image.
        if (p.mask) BltRectP2T_MT(&rec, target, x, y, p.mask.get(), 0, 0, p.width, p.height);
    }
}

} // namespace zelk
