// What the stroke engine needs of the dab renderer: the dab function of a brush
// type, the particle step, the direction test, the pen-layer tile steps and the
// host functions of brush scripts. The engine's composition root
// (zelk::InstallEngineServices) installs the renderer's entry points
// (CVazavBrush::SetDrawService, see CVazavBrushDraw::InstallDrawService) before the
// first stroke; the stroke engine never reaches the renderer another way. A stroke
// drawn before that is refused and reported, never drawn as nothing (see
// zelk/core/installed_service.h). An installed table may leave entries empty: then a
// stroke lists its dabs but draws none, waits for no direction and leaves the
// particle fields as listed, a pen layer's tiles stay as they were, and a script
// brush fails with its reason.
#pragma once

#include "zelk/core/rect.h"

#include <cstddef>

struct lua_State;

namespace zelk {

class CBrushInfo;
class CVazavBrush;
class CVazavBrushFragment;

// Draws one fragment into the engine's work buffers (or the layer) and grows the
// fragment's update rectangle; drawn stays false when nothing was drawn.
using TFuncDraw = void (*)(CVazavBrush* brush, CVazavBrushFragment* fragment, bool& drawn);

// Draws fragments[0 .. n) in their order, each as the type's dab function would,
// with what they share set up once: rects[i] receives fragment i's update rectangle
// after drawing and drawn[i] whether it drew (false where its draw flag is off);
// keep leaves each fragment's own rectangle as it was listed.
using TFuncDrawRun = void (*)(CVazavBrush* brush, CVazavBrushFragment* fragments, size_t n, bool keep,
                              NRECT* rects, bool* drawn);

struct NBrushDrawService {
    // The dab function of brush type 0..20; any other type gives the pen's.
    TFuncDraw (*getFuncDraw)(int type) = nullptr;
    // The run form of type's dab function; null where the type has none.
    TFuncDrawRun (*getFuncDrawRun)(int type) = nullptr;
    // Particle offset, rotation, size and tip from the seeded randoms; may clear the
    // fragment's draw flag.
    void (*getParticleParam)(const CBrushInfo* info, CVazavBrush* brush, CVazavBrushFragment* fragment) = nullptr;
    // Whether getParticleParam sets nothing of the brush's dabs but their particle
    // size, twice the radius; null: ask getParticleParam of every dab.
    bool (*particleSizeOnly)(const CBrushInfo* info) = nullptr;
    // Whether dabs of unified stroke u rotate with the stroke direction.
    bool (*needsDir)(const CBrushInfo* info, const CVazavBrush* brush, int u) = nullptr;

    // Pen-layer tiles: the layer pixels a fragment can touch; the tile emptied, one
    // fragment gathered into its coverage, the coverage laid onto the tile.
    NRECT (*fragmentRect)(const CVazavBrush* brush, const CVazavBrushFragment* fragment, int slot) = nullptr;
    void (*clearPenTile)(CVazavBrush* brush, const NRECT& tile) = nullptr;
    void (*drawPenTile)(CVazavBrush* brush, CVazavBrushFragment* fragment, const NRECT& tile) = nullptr;
    void (*mergePenTile)(CVazavBrush* brush, CVazavBrushFragment* fragment, const NRECT& tile) = nullptr;

    // The script interface (bs_*) as globals of a brush script's state, working on
    // the given engine: the host functions paint, so the renderer owns them.
    void (*registerScript)(lua_State* state, CVazavBrush* brush) = nullptr;
};

// Particles per step of a scatter brush: the distance travelled in dab diameters
// times the strength; 0 for a dab of radius 0.
inline double BrushScatterDelta(double distance, double radius, double strength)
{
    return radius == 0.0 ? 0.0 : distance / (2.0 * radius) * strength;
}

// The strength of a scatter slot: particles per diameter travelled.
inline double BrushScatterStrong(int slotPercent) { return slotPercent / 100.0 * 121.0; }

} // namespace zelk
