// What a brush looks like, for the interface: a sample stroke across an image, the
// list icon, one unified stroke alone and the tip shapes of a unified stroke.
// Stroke previews run the real stroke engine on a temporary one-layer 32-bit
// document of the preview's size, so they show exactly what the brush paints;
// nothing of the user's documents is touched.
//
// Runs on the GUI thread while the brush thread may be drawing a stroke: every
// random draw of a preview (dab scatter, tip choice, scripts) comes from a private
// generator seeded by the seed the caller gives, so icons are reproducible and
// the stroke on the other thread never sees its sequence moved.
//
// Colours follow the interface's scheme (CVazavUI): in a dark interface its stroke
// and background colours replace the brush's own, except for edge brushes.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"

#include <string>
#include <vector>

namespace zelk {

class CBrushInfo;
class CBrushStroke;

class CBrushPreview {
public:
    // Points of the sample stroke.
    static constexpr int STROKE_POINTS = 65;

    // The preview kind the main window chooses; nothing here reads it.
    static inline int g_type = 1;
    static void SetType(int type) { g_type = type; }

    // True while a preview stroke is being drawn on the calling thread, so brush
    // scripts can tell a preview from a canvas stroke on another thread.
    static bool InPreview();

    static bool IsEraser(const CBrushInfo* brush);
    // Types that smudge or displace what lies under them and so need a pattern.
    static bool CheckerBG(const CBrushInfo* brush);
    // Vertical stripes two pixels wide: grey where bit 1 of x is clear, else white.
    static void DrawUnifiedChecker(CImage32* image);
    // The automatic background, on an image cleared to 0.
    static void DrawBG(const CBrushInfo* brush, CImage32* image);
    // A swatch at the top-left corner for a transparent or specified colour source.
    static void DrawDrawColor(const CBrushInfo* brush, CImage32* image, int stroke);
    // The sample path: one sine period left to right, pressure swelling from 0 to 1
    // and back; the brush size becomes at most half the height (saved size kept).
    static void CreatePreviewStroke(int width, int height, CBrushInfo* brush, CBrushStroke* stroke);

    // The core: the stroke over the background (null: transparent) drawn by the
    // stroke engine into a new document of the tile's size, then copied into the
    // tile. log receives the debug lines of the brush's script (may be null).
    // Returns the script error text (empty for other brushes).
    static std::string DrawStroke(CBrushInfo* brush, CBrushStroke* stroke, CImageTile<CImage32>* tile,
                                  const CImage32* background, bool noDirection, std::vector<std::string>* log);
    // The same over the automatic background.
    static std::string DrawStroke(CBrushInfo* brush, CBrushStroke* stroke, CImageTile<CImage32>* tile,
                                  bool noDirection, std::vector<std::string>* log);
    // The sample stroke at the image's size with the seed; the brush size is
    // restored. Nothing for a null brush or an image without positive size.
    static std::string DrawStroke(CBrushInfo* brush, const CImage32* image, CImageTile<CImage32>* tile, int seed,
                                  std::vector<std::string>* log);

    // Checkerboard under, tile over, colour swatch.
    static void Merge(const CBrushInfo* brush, CImage32* image, const CImageTile<CImage32>* tile);
    static std::string Draw(CBrushInfo* brush, CImage32* image, int seed, std::vector<std::string>* log);
    static std::string Draw(CBrushInfo* brush, CImage32* image, int seed);
    // Unified stroke 0..2 alone, merged normally at opacity 1; empty outside.
    static std::string DrawUnifiedStroke(const CBrushInfo* brush, CImage32* image, int stroke, int seed);
    // The list icon: a copy of the brush with its tips and textures loaded into
    // a store of its own, drawn on transparency.
    static std::string DrawForList(const CBrushInfo* brush, CImage32* image, int seed);
    // The rendered layer alone (automatic background included) on transparency.
    static std::string DrawStrokeOnly(CBrushInfo* brush, CImage32* image, int seed);
    // Tip t of unified stroke s, centred in the image in the colour.
    static void DrawUnifiedTip(const CBrushInfo* brush, CImage32* image, int stroke, int tip, TBpp32 colour);
};

} // namespace zelk
