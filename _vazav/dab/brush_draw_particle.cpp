// The particle step of the bitmap and scatter brushes: where a particle goes, how
// it is turned and sized, which tip it shows (all fixed when the dab list is
// built, from the shared generator in a fixed order), and the rendering of the tip
// into a small plain image that is cut by the selection.
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/brush_unified.h"
#include "_vazav/brush/stroke_material.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/dab/plain_rot_zoom.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/circle_dab.h"
#include "zelk/core/angle.h"
#include "zelk/core/random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelk {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A particle side beyond this is refused: the tip would be scaled past any dab
// the engine lists, and a hostile size must not become a huge allocation.
constexpr int kMaxParticleSide = 16384;

// The meaning of an index depends on the brush type. Index 1, for example, is the size percentage
// of a scatter brush but the follow-the-stroke switch of a bitmap brush, so callers must know the
// type before they read.
int Slot(const CBrushInfo* info, int i) { return info->m_prop.Value(i); }

// jitter x (+-random / 100) x pi + (angle - 50) / -50 x pi, minus the stroke
// direction when it follows it; the sign is drawn before the jitter.
double SlotRotation(const CBrushInfo* info, int along, int angle, int random, double direction)
{
    // Both random numbers are taken even when the jitter slot is 0, so changing that setting does
    // not shift the values later fragments get from the generator.
    const double sign = (NRand() & 1) ? 1.0 : -1.0;
    const double jitter = FRand() * (sign * Slot(info, random) / 100.0) * kPi;
    // An angle slot of 50 is neutral, 0 gives +pi and 100 gives -pi; 75 gives (75 - 50) / -50 x pi
    // = -pi/2.
    return jitter + (Slot(info, angle) - 50) / -50.0 * kPi + (Slot(info, along) == 1 ? -direction : 0.0);
}

// Needs num above 0, since it is used as a divisor; GetParticleParam checks this before calling.
// Only the random choices draw from the generator.
int ParticleTip(const CBrushInfo* info, const CVazavBrushFragment* f, int num)
{
    const TBrushType type = info->Type();
    if (type == BrushBitmap || type == BrushBitmapWC) {
        const bool random = (type == BrushBitmap && Slot(info, 8) == 1) || (type == BrushBitmapWC && Slot(info, 7) == 1);
        if (random) return NRand() % num;
        // The second modulo keeps the index in range for a negative serial: with 4 tips, serial 5
        // gives 1, and serial -1 gives -1, then 3.
        return ((f->m_serial % num) + num) % num;
    }
    return NRand() % num;
}

// Picks the distance evenly between 0 and the radius, then the angle, so particles gather towards
// the centre instead of covering the disc evenly. It overwrites the fragment's position, so
// anything that needs the stroke direction must be computed first.
void ScatterOffset(CVazavBrushFragment* f, double radius)
{
    const double d = FRand() * radius;
    const double a = FRand() * 2.0 * kPi;
    f->m_x += std::cos(a) * d;
    f->m_y += std::sin(a) * d;
}

// Chooses the tip first because both the size multiplier and the rotation are looked up from it.
// The scatter offset comes last because GetUnifiedRotate still reads the unscattered position.
void UnifiedParticle(const CBrushInfo* info, CVazavBrush* brush, CVazavBrushFragment* f)
{
    const CBrushUnifiedStroke& s = info->m_unified.Stroke(f->m_unified);
    const int num = s.TipNum();
    if (num > 0) {
        const CBrushInputControlData data{f->m_pressure, 0.0};
        const unsigned long seed = brush ? (unsigned long)(brush->Seed()) : 0ul;
        f->m_tipIndex = CVazavBrushRoller::TipIndex(f->m_serial, data, seed, s);
    }
    const bool scatter = s.DrawNormalScatter();
    const int p = scatter ? int(s.m_scatterSizePer) : 100;
    const int j = scatter ? int(s.m_scatterRandomPer) : 0;
    // With radius 10 and 50 per cent, h is 10; a jitter of 40 with a random value of 0.5 cuts it
    // to 8, and a tip multiplier of 50 then leaves a particle size of 4.
    double h = p * (2.0 * f->m_radius) / 100.0;
    if (j > 0) h *= 1.0 - FRand() * j / 100.0;
    const CBrushUnifiedTip* tip = s.Tip(f->m_tipIndex);
    f->m_particleSize = (tip ? tip->m_mul : 100) * h / 100.0;
    f->m_rotation = CVazavBrushDraw::GetUnifiedRotate(f, s);
    for (double& r : f->m_rand) r = FRand();
    // The spread is a plain factor of the radius, not a percentage: 2 lets particles land up to
    // two radii away.
    if (scatter) ScatterOffset(f, f->m_radius * s.m_scatterSpread);
}

// Pyramid level and the scale left to apply there: the rotate-zoom then enlarges
// by 1 to 2 at most, so it never skips source pixels.
int MipLevel(double* s)
{
    if (*s > 0.5) return 0;
    for (int level = 1; level <= 9; ++level) {
        // A scale of 0.3 is above 1/4, so level 1 is chosen and 0.6 remains to be applied. For
        // levels 1 to 9 the remainder lies above 0.5 and reaches 1 at most.
        if (*s > std::ldexp(1.0, -(level + 1))) {
            *s = std::ldexp(*s, level);
            return level;
        }
    }
    *s *= 1024.0;
    // Scales of 1/1024 or less all end here, so the remainder can fall below one half.
    return 10;
}

// Rounds up to an even number and adds two pixels: 7.2 becomes 10 and 8.5 becomes 12. An even side
// makes half of it a whole number, so the subpixel part of the particle's corner comes from the
// fragment's position alone.
int EvenWithMargin(double side)
{
    int v = int(std::ceil(side));
    return v + 2 + (v % 2);
}

template <class I>
std::unique_ptr<I> Render(const I* src, int width, int height, double rotation, double scale, bool aa,
                          double offX, double offY)
{
    auto img = std::make_unique<I>();
    if (!img->Resize(width, height)) return nullptr;
    // Cleared row by row so that whatever the rotated tip does not reach stays empty.
    for (int y = 0; y < height; ++y)
        if (auto* row = img->PixelAddress(0, y)) std::memset(static_cast<void*>(row), 0, size_t(width) * sizeof(*row));
    BltRotZoomMT(img.get(), src, rotation, scale, AA2PGF_BL(aa), nullptr, 0, 0, width, height,
                 std::trunc(src->Width() * 0.5), std::trunc(src->Height() * 0.5), offX, offY);
    return img;
}

} // namespace

// Fills in size, rotation and tip, and for scattering brushes moves the fragment. The order of the
// random draws is part of the result: adding, dropping or swapping one changes every later
// particle.
void CVazavBrushDraw::GetParticleParam(const CBrushInfo* info, CVazavBrush* brush, CVazavBrushFragment* f)
{
    if (!info || !f) return;
    const TBrushType type = info->Type();
    const double r = f->m_radius;
    f->m_particleSize = 2.0 * r;
    // Only the particle and bitmap brushes turn along the stroke; the others (the
    // pen's dabs among them) are spared the arc tangent.
    const auto direction = [f] { return Atan3(f->m_y - f->m_prevY, f->m_x - f->m_prevX); };
    if (info->TypeScatter()) {
        double size = Slot(info, 1) * (2.0 * r) / 100.0;
        if (Slot(info, 2) > 0) size *= 1.0 - FRand() * Slot(info, 2) / 100.0;
        f->m_rotation = SlotRotation(info, 3, 4, 5, direction());
        f->m_particleSize = size;
    } else if (type == BrushBitmap || type == BrushBitmapWC) {
        f->m_rotation = SlotRotation(info, 1, 2, 3, direction());
        const int perStroke = Slot(info, type == BrushBitmap ? 7 : 6);
        if (perStroke > 0) {
            const double rand = brush ? brush->StrokeRand() : 0.0;
            // A stroke value of 0.5 adds no turn. With the slot at 50 and a value of 0, the turn
            // is 50 x 0.5 x 2 pi / 100 = pi/2.
            f->m_rotation += perStroke * (0.5 - rand) * 2.0 * kPi / 100.0;
        }
    }
    // Unified brushes overwrite the size and rotation set above and must not go on to the draws
    // below.
    if (info->IsUnified()) {
        UnifiedParticle(info, brush, f);
        return;
    }
    if (info->TypeScatter() || info->TypeBitmap()) {
        const int num = info->m_unified.Stroke(f->m_unified).MaterialNum();
        if (num > 0) f->m_tipIndex = ParticleTip(info, f, num);
    }
    // Comes last because the direction used for the rotation is measured from this position.
    if (info->TypeScatter()) ScatterOffset(f, r);
}

// For the brushes accepted here, GetParticleParam has no tip to choose and leaves the position
// alone.
bool CVazavBrushDraw::ParticleSizeOnly(const CBrushInfo* info)
{
    return info && !info->TypeScatter() && !info->TypeBitmap() && !info->IsUnified();
}

// The kinds with their own rule are tested before the slots are read, because the slot numbers
// apply to bitmap and scatter brushes. A null brush counts as one that follows the stroke.
bool CVazavBrushDraw::NeedsDir(const CBrushInfo* info, const CVazavBrush* brush, int u)
{
    if (!info) return false;
    if (info->IsProgram()) return true;
    if (info->IsUnified()) return info->m_unified.Stroke(u).NeedsDir();
    if (info->IsLiquify()) return info->m_prop.m_liquify[0] == 2;
    const bool follow = !brush || brush->FollowDir();
    if (info->TypeBitmap()) return follow && Slot(info, 1) > 0;
    if (info->TypeScatter()) return follow && Slot(info, 3) > 0;
    return false;
}

double CVazavBrushDraw::GetUnifiedRotate(const CVazavBrushFragment* f, const CBrushUnifiedStroke& stroke)
{
    double angle = -Atan3(f->m_y - f->m_prevY, f->m_x - f->m_prevX);
    const CBrushUnifiedTip* tip = stroke.Tip(f->m_tipIndex);
    // Without a tip the stroke direction stays in the angle; a tip has to ask for it.
    if (tip && !tip->m_rotAlong) angle = 0.0;
    if (tip) angle -= Rad(tip->m_rotDeg);
    // Drawn in separate statements to fix their order, and taken even when the tip has no random
    // rotation.
    const int r1 = NRand();
    const double r2 = NRand() / 2147483647.0;
    const double per = tip ? tip->m_rotRandomPer : 0.0;
    angle += r2 * ((r1 & 1) ? per : -per) / 100.0 * kPi;
    return angle;
}

// Fills either the coverage image or the colour image, depending on applyColor. With rectOnly it
// stops after the placement, so the same arithmetic serves measuring and drawing. The particle is
// untouched when the input is refused, but its placement is already written if rendering fails.
bool CVazavBrushDraw::GetParticle(const CBrushInfo* info, int slot, const CVazavBrushFragment* f,
                                  const CVazavBrush* brush, bool applyColor, CParticle* particle, bool rectOnly,
                                  bool antiAlias)
{
    if (!info || !f || !particle) return false;
    const CBrushUnifiedStroke& stroke = info->m_unified.Stroke(slot);
    double factor = 1.0;
    const CStrokeMaterial* m = info->IsUnified() ? stroke.SM_Unified(f->m_tipIndex, &factor)
                                                 : stroke.SM_Old(f->m_tipIndex, &factor);
    if (!m) return false;
    // Scales the longest side of the tip to the particle size: a 200-pixel tip at size 50 gives
    // 0.25 before the material's factor.
    double s = f->m_particleSize / double(std::max(m->MaxSide(), 1)) * factor;
    // The negated comparison also refuses NaN. Limiting the centre keeps the later conversions to
    // int in range.
    if (!(s > 0.0) || !std::isfinite(s) || !std::isfinite(f->m_rotation) || !std::isfinite(f->m_x) ||
        !std::isfinite(f->m_y) || std::fabs(f->m_x) > CIRCLE_MAX_CENTER || std::fabs(f->m_y) > CIRCLE_MAX_CENTER)
        return false;
    const int level = antiAlias ? MipLevel(&s) : 0;
    const CImage8* density = applyColor ? m->DensityMipmap().Level(level) : nullptr;
    const CImage32* colour = applyColor ? nullptr : m->ImageMipmap().Level(level);
    if (applyColor && !density) density = &m->Density();
    if (!applyColor && !colour) colour = &m->Image();
    const int w = applyColor ? density->Width() : colour->Width();
    const int h = applyColor ? density->Height() : colour->Height();
    if (w <= 0 || h <= 0) return false;

    NRECT box(0, 0, w, h);
    double bw = 0.0, bh = 0.0;
    MinRotRect(&box, f->m_rotation, &bw, &bh);
    // Tested while still floating point, before any conversion to int or allocation.
    if (!(bw * s < kMaxParticleSide) || !(bh * s < kMaxParticleSide)) return false;
    const int width = EvenWithMargin(bw * s), height = EvenWithMargin(bh * s);
    // For x = 100.25 and width 12 the corner is 93.75; the particle is placed at 93 and the
    // remaining 0.75 goes to the renderer as offX = -0.75.
    const double fx = f->m_x - width * 0.5 - 0.5, fy = f->m_y - height * 0.5 - 0.5;
    const int ofsX = brush ? brush->LayerOfsX() : 0, ofsY = brush ? brush->LayerOfsY() : 0;
    particle->width = width;
    particle->height = height;
    particle->x = int(fx);
    particle->y = int(fy);
    // The position of the selection's origin within the particle image: x = 93 with a layer offset
    // of 7 gives -100.
    particle->maskX = -(particle->x + ofsX);
    particle->maskY = -(particle->y + ofsY);
    if (rectOnly) return true;

    const double offX = -(fx - particle->x), offY = -(fy - particle->y);
    if (applyColor) {
        particle->mask = Render(density, width, height, f->m_rotation, s, antiAlias, offX, offY);
        return particle->mask != nullptr;
    }
    particle->color = Render(colour, width, height, f->m_rotation, s, antiAlias, offX, offY);
    return particle->color != nullptr;
}

void CVazavBrushDraw::ApplyMask(const CVazavBrush* brush, CParticle* particle)
{
    if (!brush || !particle) return;
    CImageTile<CImage8>* select = brush->Buffer().m_select;
    // With no selection the particle stays whole.
    if (!select) return;
    if (particle->mask) {
        CBltInfo<TBpp8> bi;
        bi.type = TBltType::Sub_I;
        bi.cacheIndex = -1;
        BltRect(&bi, *particle->mask, particle->maskX, particle->maskY, *select, 0, 0, select->Width(),
                select->Height());
    }
    if (particle->color) {
        CBltInfo<TBpp32> bi;
        bi.type = TBltType::SubAlpha_I;
        bi.cacheIndex = -1;
        BltRect(&bi, *particle->color, particle->maskX, particle->maskY, *select, 0, 0, select->Width(),
                select->Height());
    }
}

bool CVazavBrushDraw::ParticleRect(const CBrushInfo* info, int slot, const CVazavBrushFragment* fragment,
                                   const CVazavBrush* brush, NRECT* rect)
{
    if (!rect) return false;
    CParticle p;
    // Uses the fragment's own smoothing setting, because it decides the pyramid level and can
    // therefore affect the measured size.
    const bool aa = fragment && fragment->m_info ? fragment->m_info->m_aa : true;
    if (!GetParticle(info, slot, fragment, brush, true, &p, true, aa)) return false;
    *rect = NRECT(p.x, p.y, p.width, p.height);
    return true;
}

} // namespace zelk
