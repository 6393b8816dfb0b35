// The texture strip a roller dab lays along the stroke, for one unified stroke and
// one symmetric copy: the last three dab centres, from which each dab gets the
// quadrilateral of strip between two consecutive centres, and the running position
// along the texture. It also picks the texture tile and its pyramid level and
// colourises a tile. The stroke engine resets every roller at stroke start.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CBrushInfo;
class CBrushUnifiedStroke;
class CStrokeMaterial;
class CVazavBrushFragment;

// The pen values a tip choice may depend on.
struct CBrushInputControlData {
    double pressure = 1.0;
    double second = 0.0;
};

class CVazavBrushRoller {
public:
    using CPoints = std::vector<CVector2<double>>;
    // The tip a dab of a unified stroke uses: dab number, pen values, seed, stroke.
    using TFuncTipIndex = int (*)(int n, const CBrushInputControlData& data, unsigned long seed,
                                  const CBrushUnifiedStroke& stroke);

    // The dab renderer installs its tip choice here (at start, see
    // zelk/core/installed_service.h); a use before that, reported, and an installed
    // null take the tips in order, repeating.
    static void SetTipIndexService(TFuncTipIndex func);
    static int TipIndex(int n, const CBrushInputControlData& data, unsigned long seed,
                        const CBrushUnifiedStroke& stroke);

    void Init()
    {
        m_pos.clear();
        m_texturePos = 0.0;
    }

    // Adds a dab centre of radius r. While fewer than three centres are known,
    // false; then four corners are appended to quad: the strip between the oldest
    // two centres, its far edge turned to the direction that follows, and ratio
    // becomes their distance over the diameter.
    bool AddPos(double x, double y, double r, CPoints& quad, double* ratio);

    // The tile of a classic roller brush for strip cell index; last is the index of
    // the last tile, where the strip stays when it does not repeat.
    static const CStrokeMaterial* MaterialOld(int index, int last, const CBrushInfo* info,
                                              unsigned long seed);
    // The tile of a unified stroke.
    static const CStrokeMaterial* MaterialUnified(int index, const CBrushInputControlData& data,
                                                  const CBrushUnifiedStroke& stroke, unsigned long seed);
    // The pyramid level of the chosen tile that suits a strip scale pixels high:
    // level 0 above half the tile's height (or without mipmaps), then one level
    // per halving, at most 10. Null without a tile.
    static const CImage8* Mipmap8(int index, const CBrushInputControlData& data,
                                  const CBrushUnifiedStroke& stroke, unsigned long seed, double scale,
                                  bool useMipmap);
    static const CImage32* Mipmap32(int index, const CBrushInputControlData& data,
                                    const CBrushUnifiedStroke& stroke, unsigned long seed, double scale,
                                    bool useMipmap);
    static int MipLevel(double scale, int height, bool useMipmap);

    // Colourises one 32-bit tile in place: dark texture toward the foreground colour
    // and light toward the background when the brush colours its texture; then, for
    // the roller type, the hue turn and its randomness on every non-grey pixel.
    static void ApplyColor(int index, CImage32* image, const CVazavBrushFragment* fragment,
                           unsigned long seed);

    // The last (at most three) dab centres, oldest first.
    CPoints m_pos;
    // Running position along the texture, advanced by the dab renderer.
    double m_texturePos = 0.0;
};

} // namespace zelk
