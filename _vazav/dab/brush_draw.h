// The dab renderer: one draw function per brush type, chosen by GetFuncDraw, and the
// texture set-up shared by every dab and blit of a brush.
//
// Contract of a draw function (the stroke engine relies on it): the engine makes the
// fragment's symmetric copy current, clears drawn and calls it; the function grows
// the fragment's update rectangle over what it may touch (the circle dabs start with
// UpdateNormal), draws, and sets drawn after every fill it made, whatever the fill
// returned. A brush that draws nothing on the engine's layer depth leaves drawn
// false. Fragment centres are layer coordinates; the canvas-sized work buffers and
// the selection are addressed at the centre plus the engine's layer offset.
//
// Where the circle dabs draw (work buffers of CVazavBrushBuffer):
//   pen      1, 8, 32 bit -> 8-bit density; 16, 64 bit -> 16-bit density; at the
//            pressure opacity, maximum rule (the brush opacity comes at the blit)
//   eraser   every depth -> 16-bit density at the dab opacity; maximum rule unless
//            soft; dithered erasing on 1, 8 and 32 bits takes no paper texture
//   air      8 .. 64 bit -> 16-bit density, soft, accumulating; 1 bit -> the
//            layer's own tiles, soft and dithered
//   edge     every depth -> outer disc into edge A, inner disc into edge B
//   blur     8, 32 bit -> 8-bit density, soft, accumulating (the blur strength)
//   dot      1, 8, 32 bit -> 8-bit density, an anti-aliased n x n square
// The record of every circle dab has destination alpha on, power 1, edge fade,
// alpha keeping, mixing and the falloff kind 0.
//
// The functions of the other brush types are declared here and built with their own
// brushes; until then they draw nothing (drawn stays false).
//
// The watercolour, mix and finger dabs read the picture under them first:
//   watercolour 64, 32 bit -> picks up under the dab (MixWC64/32), paints the mixed
//               colour into unified colour 0; 8 bit -> the ink level straight into
//               the layer
//   mix         64, 32 bit -> unified colour 0 seeded from the layer, the circle
//               average painted back with the mixing blend; 8 bit -> unified density 0
//   finger      64, 32 bit -> unified colour 0 seeded from the layer, the pixels under
//               the previous dab smudged to the new one; 16, 8 bit -> unified density 0
//   liquify     every depth -> the document's displacement field, which the blit
//               stage applies to the selected layers
#pragma once

#include "_vazav/brush/brush_draw_func.h"
#include "_vazav/brush/brush_roller.h"
#include "zelk/core/blt_info.h"
#include "zelk/blend/circle_dab.h"
#include "zelk/blend/mask_texture.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <memory>

namespace zelk {

struct CCirclePos;
template <typename T>
struct CCircleInfo;

// The stamp's dab core: each pixel of the round dab takes the destination's own
// pixel at (x + offsetX, y + offsetY), the position wrapped round the image, at the
// dab's coverage x selection x opacity. The source is read as the dab writes, row
// by row, so a small offset picks up pixels the same dab changed. Reads the
// record's opacity, anti-alias, sampling, destination-alpha, soft-edge (airbrush)
// and dither fields and the mask's offset. Built for 8-bit and 1-bit tiles; false
// when the dab misses the destination.
template <class TTiled>
bool FillCircleStamp(const CCircleInfo<typename TTiled::PixelType>* info, TTiled* dst, const CCirclePos* pos,
                     const CMaskTexture<>* mask, int offsetX, int offsetY);

class CBrushInfo;
class CBrushUnifiedStroke;
class CStrokePath;
class CVazavBrush;
class CVazavBrushFragment;
class CVazavBrushWC;
class CVazavBrushBuffer;

class CVazavBrushDraw {
public:
    CVazavBrushDraw() = delete;

    // The draw function of brush type 0..20; any other type, negative ones too,
    // gives DrawPen.
    static TFuncDraw GetFuncDraw(int type);
    // The run form of type's dab function: the pen's; null for the other types.
    static TFuncDrawRun GetFuncDrawRun(int type);
    // Makes every stroke engine find its draw functions and the pen-layer tile steps
    // here, and the particle step and direction test where none is installed yet;
    // installed ones are kept. The roller state picks its tips through the same
    // choice as the dabs (UnifiedTipIndex). The stroke engine reaches the renderer
    // only through what this installs; the engine's composition root
    // (zelk::InstallEngineServices) calls it at start.
    static void InstallDrawService();

    // ---- circle brushes ----
    static void DrawPen(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    // DrawPen over a run of fragments (TFuncDrawRun).
    static void DrawPenRun(CVazavBrush* brush, CVazavBrushFragment* fragments, size_t n, bool keep,
                           NRECT* rects, bool* drawn);
    static void DrawAir(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawErase(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawDotAA(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    // Edge width in percent of the radius (DrawEdge) or in pixels (DrawEdge2), from
    // the brush's first parameter slot.
    static void DrawEdge(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawEdge2(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawBlur(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);

    // ---- the other brush types (built with their brushes) ----
    static void DrawWC(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawFinger(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawMix(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawProgram(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    // The script interface of DrawProgram's scripts, installed with the draw service
    // (CVazavBrushProgram::Register reaches it there).
    static void RegisterScript(lua_State* state, CVazavBrush* brush);
    static void DrawBitmap(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawBitmapWC(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawScatter(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawScatterWC(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawScatterMix(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawStamp(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawPattern(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawRoller(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawUnified(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);
    static void DrawLiquify(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);

    // ---- particles (bitmap and scatter tips) ----

    // One tip image turned, scaled and placed for a fragment. Exactly one image is
    // built: the mask when the tip takes the drawing colour, else the colour image.
    // x, y are layer coordinates of the top-left corner; maskX, maskY where the
    // canvas-sized selection's origin falls inside the particle.
    struct CParticle {
        std::unique_ptr<CImage8> mask;
        std::unique_ptr<CImage32> color;
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
        int maskX = 0;
        int maskY = 0;
    };

    // Size, rotation and tip of the particle a fragment draws, and for the scatter
    // types its random offset, from the shared generator in a fixed order.
    static void GetParticleParam(const CBrushInfo* info, CVazavBrush* brush, CVazavBrushFragment* fragment);
    // Whether GetParticleParam sets nothing of info's dabs but the particle size.
    static bool ParticleSizeOnly(const CBrushInfo* info);
    // Whether dabs of unified stroke u wait for and follow the stroke direction.
    static bool NeedsDir(const CBrushInfo* info, const CVazavBrush* brush, int u);
    // The turn of a unified stroke's tip image: along the stroke, a fixed angle and
    // a random part (two draws of the shared generator).
    static double GetUnifiedRotate(const CVazavBrushFragment* fragment, const CBrushUnifiedStroke& stroke);
    // Places the particle and, unless rectOnly, renders its image. False when the
    // brush has no tip to draw with (the particle is then left as it was).
    static bool GetParticle(const CBrushInfo* info, int slot, const CVazavBrushFragment* fragment,
                            const CVazavBrush* brush, bool applyColor, CParticle* particle, bool rectOnly,
                            bool antiAlias);
    // Cuts the particle by the selection: unselected parts vanish.
    static void ApplyMask(const CVazavBrush* brush, CParticle* particle);
    // Blends the particle into the 64-bit stroke buffer (32- and 64-bit layers),
    // or into the layer's own 8-, 16- or 1-bit tiles, with colour and hue jitter in
    // percent.
    static void BltJitter(CVazavBrush* brush, const CVazavBrushFragment* fragment, const CParticle& particle,
                          int colorJitter, int hueJitter);
    // The particle painted with the watercolour state's paint: into the 64-bit
    // stroke buffer (32- and 64-bit layers) or the layer's 8-bit ink.
    static void BltWC(CVazavBrush* brush, const CVazavBrushFragment* fragment, CVazavBrushBuffer& buffer,
                      const CParticle& particle, CVazavBrushWC* wc);
    // The particle painted with the average colour under it into the seeded
    // working copy (64-bit stroke buffer, or the 16-bit density on 8-bit layers).
    static void BltMix(CVazavBrush* brush, const CVazavBrushFragment* fragment, CVazavBrushBuffer& buffer,
                       const CParticle& particle);
    // Turns the hue of a coloured pixel by up to +-amount/2 percent of the circle;
    // always draws one random number.
    static void ApplyHueJitter(TBpp32* color, int amount);

    // ---- watercolour pick-up ----
    // The four corners of the square of half-width s around the fragment centre,
    // each truncated, sampled and handed to the state's Mix with (a, b, c): on 64 and
    // 32 bits the stroke's unified colour 0 composited over the layer (NormalDA at
    // full opacity), on 8 bits the layer's ink alone.
    // Points outside an image read 0. Nothing without a state or bound layer.
    static void MixWC64(CVazavBrush* brush, CVazavBrushFragment* fragment, CVazavBrushWC* wc, double s, double a,
                        double b, double c);
    static void MixWC32(CVazavBrush* brush, CVazavBrushFragment* fragment, CVazavBrushWC* wc, double s, double a,
                        double b, double c);
    static void MixWC8(CVazavBrush* brush, CVazavBrushFragment* fragment, CVazavBrushWC* wc, double s, double a,
                       double b, double c);

    // ---- roller tips and the unified brush's tip choice ----

    // Square tip of side trunc(2 radius) + 2 holding a disc of the radius at its
    // centre: the value at full opacity (8 bits) or the colour at the opacity.
    static void GetRollerTipCircle(CImage8& out, double radius, int value, bool antiAlias);
    static void GetRollerTipCircle(CImage32& out, double radius, TBpp32 colour, int opacity, bool antiAlias);
    // The path fitted into trunc(2 radius) + 2 rows, as wide as its proportions
    // ask, filled at full opacity by its own rule (the 32-bit opacity is not read).
    // A path without height or width, or a radius that is not a finite size a tip
    // can have, gives one clear pixel.
    static void GetRollerTipPath(CImage8& out, const CStrokePath& path, double radius, int value, bool antiAlias);
    static void GetRollerTipPath(CImage32& out, const CStrokePath& path, double radius, TBpp32 colour, int opacity,
                                 bool antiAlias);
    // The tip dab n of a unified stroke takes, by the stroke's tip mode and order;
    // 0 for a stroke without tips.
    static int UnifiedTipIndex(int n, const CBrushInputControlData& data, unsigned long seed,
                               const CBrushUnifiedStroke& stroke);

    // ---- shared set-up ----

    // The mask and paper texture of a circle dab: the given mask at the given
    // offset, and the texture image, operation and strength of the brush's stroke
    // slot with the engine's per-stroke texture offset of that slot. A null brush
    // record gives the mask alone (no texture, operation 0, strength 255); a null
    // engine gives texture offset 0, 0.
    static CMaskTexture<> GetCircleMaskTexture(const CBrushInfo* info, int slot, const CImageTile<CImage8>* mask,
                                               int maskX, int maskY, const CVazavBrush* brush);
    static CMaskTexture<> GetCircleMaskTexture(const CBrushInfo* info, int slot, const CImageTile<CImage8>* mask,
                                               const CVazavBrush* brush)
    {
        return GetCircleMaskTexture(info, slot, mask, 0, 0, brush);
    }
    // The short form for FillCircleTiled, which reads the texture's operation,
    // strength and offset only together with a texture image: without one the
    // strength is left at 255 instead of being asked of the slot's controls.
    static CMaskTexture<> TiledMaskTexture(const CBrushInfo* info, int slot, const CImageTile<CImage8>* mask,
                                           const CVazavBrush* brush);

    // The same texture into a blit record, so a blit is textured as the dabs are.
    // A null brush record clears the record's texture. Built for CBltInfo of
    // TBpp64, TBpp32, TBpp16 and TBpp8.
    template <typename D>
    static void ApplyTexture(CBltInfo<D>* blt, const CBrushInfo* info, int slot, const CVazavBrush* brush);

    // The layer pixels drawing the fragment can touch: with c = ceil(2 r), the square
    // (trunc(x) - c / 2, trunc(y) - c / 2, c, c) grown by 2 on every side. For a
    // unified stroke slot that scatters its tips, the particle's own rectangle grown
    // by 2 where ParticleRect knows it. A fragment outside the drawable range gives
    // an empty rectangle.
    static NRECT FragmentRect(const CVazavBrush* brush, const CVazavBrushFragment* fragment, int slot);
    // The rectangle of the scattered particle the particle step places for the
    // fragment; false while it cannot say (the particle dabs bring it).
    static bool ParticleRect(const CBrushInfo* info, int slot, const CVazavBrushFragment* fragment,
                             const CVazavBrush* brush, NRECT* rect);

    // ---- pen-layer tiles ----
    // A pen layer renders any 128-pixel tile on its own: the tile of the engine's
    // 32-bit layer image is emptied, each stroke's discs are gathered into the
    // coverage tile (16-bit density of unified stroke 0) keeping the largest value
    // per pixel, and the coverage is laid onto the layer tile in the stroke's
    // foreground colour (NormalDA), stroke over stroke; an eraser stroke's coverage
    // takes the layer away instead. tile is the tile's
    // rectangle, left and top multiples of 128. Each call touches only the tile at
    // that column and row of both images, so different tiles may be drawn on
    // different threads. A tile outside the grids, or a failed allocation, is left.
    static void ClearUnifiedTile(CVazavBrush* brush, const NRECT& tile);
    static void DrawUnifiedTile(CVazavBrush* brush, CVazavBrushFragment* fragment, const NRECT& tile);
    // Then empties the coverage tile.
    static void MergeUnifiedTile(CVazavBrush* brush, CVazavBrushFragment* fragment, const NRECT& tile);
};

// The finger core: every covered pixel T of a 16-bit tiled target moves toward the
// source pixel S at (tx + sx - trunc(cx), ty + sy - trunc(cy)), clamped to the
// source, by the weight u of the row walk (brush_draw_wet.h; the selection scales it
// as m (u + 1) >> 8; anti-aliased rims take u = f u / 255, hard ones skip f < 128):
// t = (65535 - u) T + u S, T = (t + 1 + (t >> 16)) >> 16. False without a source or
// when the dab misses the target.
bool FillCircleFinger(const CCircleInfo<TBpp16>* info, CImageTile<CImage16>* target, const CCirclePos& pos,
                      CMaskTexture<>& mask, const CImageTile<CImage16>* source, int sourceX, int sourceY);
// The liquify core: every covered pixel of the 64-bit displacement field gets one
// PixelSetLiquify_Inline step with the record's snapshot, type and strength, the
// floored centre, the truncated radius and the normalised direction in 1/65536; the
// weight is the row walk's (selection and rim coverage by the rounded /255 product,
// hard rims cut to 0 or 255). False when the dab misses the target or the record
// has no snapshot.
bool FillCircleLiquify(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* target, const CCirclePos& pos,
                       CMaskTexture<>& mask);

} // namespace zelk
