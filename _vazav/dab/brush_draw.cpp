// The dispatch table of the dab renderer and the set-up every brush shares: the
// paper texture of dabs and blits, and the footprint of a fragment.
#include "_vazav/dab/brush_draw.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_roller.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/vazav_brush.h"
#include "zelk/blend/circle_dab.h"

#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

// Indexed by TBrushType.
constexpr TFuncDraw kFuncDraw[kBrushTypeCount] = {
    &CVazavBrushDraw::DrawPen,        &CVazavBrushDraw::DrawAir,       &CVazavBrushDraw::DrawWC,
    &CVazavBrushDraw::DrawErase,      &CVazavBrushDraw::DrawDotAA,     &CVazavBrushDraw::DrawEdge,
    &CVazavBrushDraw::DrawEdge2,      &CVazavBrushDraw::DrawBlur,      &CVazavBrushDraw::DrawFinger,
    &CVazavBrushDraw::DrawMix,        &CVazavBrushDraw::DrawProgram,   &CVazavBrushDraw::DrawBitmap,
    &CVazavBrushDraw::DrawBitmapWC,   &CVazavBrushDraw::DrawScatter,   &CVazavBrushDraw::DrawScatterWC,
    &CVazavBrushDraw::DrawScatterMix, &CVazavBrushDraw::DrawStamp,     &CVazavBrushDraw::DrawPattern,
    &CVazavBrushDraw::DrawRoller,     &CVazavBrushDraw::DrawUnified,   &CVazavBrushDraw::DrawLiquify,
};

// The texture fields of a dab or a blit, read once for both.
struct NTexture {
    // Borrowed from the brush's stroke slot, never owned here; null means the dab or blit is drawn
    // without paper texture.
    const CImage8* image = nullptr;
    int op = 0;
    // Range 0 to 255. The default is the full strength, which stays when there is no brush record
    // to ask.
    int strength = 255;
    int offsetX = 0;
    int offsetY = 0;
};

// untexturedStrength: the strength is asked of the slot even without a texture
// image; otherwise it stays 255 there, for a reader that takes it only with one.
NTexture TextureOf(const CBrushInfo* info, int slot, const CVazavBrush* brush, bool untexturedStrength = true)
{
    NTexture t;
    // A null record yields the defaults: no image, operation 0, strength 255, offset 0, 0.
    if (!info) return t;
    const CBrushUnifiedStroke& stroke = info->m_unified.Stroke(slot);
    t.image = stroke.Texture2();
    t.op = stroke.TextureOp();
    // The operation is already set at this point, but strength stays 255 and the offsets stay 0,
    // even when a brush is given.
    if (!t.image && !untexturedStrength) return t;
    t.strength = stroke.TextureEffect8();
    // The control's result is cut to 0..255 here, so both the mask and the blit record get a value
    // in that range.
    if (t.strength < 0) t.strength = 0;
    if (t.strength > 255) t.strength = 255;
    if (brush) {
        t.offsetX = brush->TextureOfsX(slot);
        t.offsetY = brush->TextureOfsY(slot);
    }
    return t;
}

} // namespace

TFuncDraw CVazavBrushDraw::GetFuncDraw(int type)
{
    // Both ends are tested before the table is indexed: -1 and kBrushTypeCount both fall back to
    // the pen instead of reading outside the array.
    return type >= 0 && type < kBrushTypeCount ? kFuncDraw[type] : &DrawPen;
}

TFuncDrawRun CVazavBrushDraw::GetFuncDrawRun(int type)
{
    // Compares the chosen function, not the type number, so a type outside the table, which falls
    // back to DrawPen, also gets the pen's run form.
    return GetFuncDraw(type) == &DrawPen ? &DrawPenRun : nullptr;
}

void CVazavBrushDraw::InstallDrawService()
{
    // Starts from the service already installed, so entries not assigned below survive when the
    // whole record is set again.
    NBrushDrawService service = CVazavBrush::DrawService();
    service.getFuncDraw = &GetFuncDraw;
    service.getFuncDrawRun = &GetFuncDrawRun;
    service.fragmentRect = &FragmentRect;
    service.clearPenTile = &ClearUnifiedTile;
    service.drawPenTile = &DrawUnifiedTile;
    service.mergePenTile = &MergeUnifiedTile;
    service.registerScript = &RegisterScript;
    // Must come before the comparison below: once the empty entry is filled, the comparison holds
    // and ParticleSizeOnly is installed with it. With a different particle step in place,
    // particleSizeOnly becomes null.
    if (!service.getParticleParam) service.getParticleParam = &GetParticleParam;
    // The answer speaks for this particle step alone.
    service.particleSizeOnly = service.getParticleParam == &GetParticleParam ? &ParticleSizeOnly : nullptr;
    if (!service.needsDir) service.needsDir = &NeedsDir;
    CVazavBrush::SetDrawService(service);
    CVazavBrushRoller::SetTipIndexService(&UnifiedTipIndex);
}

namespace {

// Common body of the two public forms, which differ only in the mask offset and in whether
// strength is asked for without a texture image.
CMaskTexture<> MaskTexture(const CBrushInfo* info, int slot, const CImageTile<CImage8>* mask, int maskX,
                           int maskY, const CVazavBrush* brush, bool untexturedStrength)
{
    CMaskTexture<> mt;
    mt.mask = mask;
    mt.maskOffsetX = maskX;
    mt.maskOffsetY = maskY;
    const NTexture t = TextureOf(info, slot, brush, untexturedStrength);
    mt.texture = t.image;
    mt.textureMode = t.op;
    mt.textureStrength = t.strength;
    mt.textureOffsetX = t.offsetX;
    mt.textureOffsetY = t.offsetY;
    return mt;
}

} // namespace

CMaskTexture<> CVazavBrushDraw::GetCircleMaskTexture(const CBrushInfo* info, int slot,
                                                     const CImageTile<CImage8>* mask, int maskX, int maskY,
                                                     const CVazavBrush* brush)
{
    return MaskTexture(info, slot, mask, maskX, maskY, brush, true);
}

CMaskTexture<> CVazavBrushDraw::TiledMaskTexture(const CBrushInfo* info, int slot,
                                                 const CImageTile<CImage8>* mask, const CVazavBrush* brush)
{
    return MaskTexture(info, slot, mask, 0, 0, brush, false);
}

template <typename D>
void CVazavBrushDraw::ApplyTexture(CBltInfo<D>* blt, const CBrushInfo* info, int slot, const CVazavBrush* brush)
{
    if (!blt) return;
    // Uses the default of asking for strength without an image, and the four texture fields below
    // are all overwritten, so nothing from an earlier use of the record remains.
    const NTexture t = TextureOf(info, slot, brush);
    blt->texture = t.image;
    blt->textureMode = t.op;
    blt->textureStrength = t.strength;
    blt->textureOffset = NBltPoint{t.offsetX, t.offsetY};
}

// The template body lives in this source file, so other sources can link only against the pixel
// types instantiated here; a new type needs its own line.
template void CVazavBrushDraw::ApplyTexture(CBltInfo<TBpp64>*, const CBrushInfo*, int, const CVazavBrush*);
template void CVazavBrushDraw::ApplyTexture(CBltInfo<TBpp32>*, const CBrushInfo*, int, const CVazavBrush*);
template void CVazavBrushDraw::ApplyTexture(CBltInfo<TBpp16>*, const CBrushInfo*, int, const CVazavBrush*);
template void CVazavBrushDraw::ApplyTexture(CBltInfo<TBpp8>*, const CBrushInfo*, int, const CVazavBrush*);

NRECT CVazavBrushDraw::FragmentRect(const CVazavBrush* brush, const CVazavBrushFragment* fragment, int slot)
{
    // The finite tests are needed beside the range tests: a NaN compares false with everything, so
    // it would pass the > checks and reach the conversions to int below.
    if (!fragment || !std::isfinite(fragment->m_radius) || !std::isfinite(fragment->m_x) ||
        !std::isfinite(fragment->m_y) || std::fabs(fragment->m_x) > CIRCLE_MAX_CENTER ||
        std::fabs(fragment->m_y) > CIRCLE_MAX_CENTER)
        return NRECT();
    const CBrushInfo* info = fragment->m_stroke ? fragment->m_stroke->Info() : nullptr;
    if (info && info->IsUnified() && info->m_unified.Stroke(slot).DrawNormalScatter()) {
        NRECT particle;
        // When the particle's rectangle is not known, control falls through to the square around
        // the disc.
        if (ParticleRect(info, slot, fragment, brush, &particle)) {
            particle.Extend(2, 2);
            return particle;
        }
    }
    double r = fragment->m_radius;
    // A negative radius counts as 0 and still gives a 4 x 4 rectangle from the margin alone; an
    // oversized one is cut, which bounds the conversion to int.
    if (r < 0.0) r = 0.0;
    if (r > CIRCLE_MAX_RADIUS) r = CIRCLE_MAX_RADIUS;
    // For example, radius 3.2 at x 10.7 gives c = 7 and x = 10 - 3 = 7, so the rectangle starts at
    // 5 and is 11 wide, around a disc spanning 7.5 to 13.9.
    const int c = int(std::ceil(2.0 * r));
    // The conversion truncates toward zero, so a centre at -0.5 counts as 0; the margin of 2 takes
    // up that shift and the halving of an odd c.
    const int x = int(fragment->m_x) - c / 2;
    const int y = int(fragment->m_y) - c / 2;
    return NRECT(x - 2, y - 2, c + 4, c + 4);
}

} // namespace zelk
