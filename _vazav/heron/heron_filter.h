// Every image filter and colour adjustment as the front end reaches it: for each
// filter an enable test over the layer selection, a live preview drawn into the
// view's filter work area (the document untouched), and the apply, which filters
// the target layers between the filter undo brackets as one step.
//
// Static functions on the active canvas; no state. Every entry does nothing (an
// enable test answers false) while the canvas's brush thread works, so the GUI
// thread never filters a document the thread is drawing on.
//
// A progress function that answers false cancels an apply: every target is put
// back from the step recorded before the filter, and that step is dropped.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zelk {

class CGradMapMaker;
class CVazavLayer;
class HeronCanvas;
struct CFilterInfo;
struct CLevelTableInfo;
struct TColorBalance;

// 256 counts each: red, green and blue together, then each alone. The owner sizes
// them; GetHistogram zeroes and fills what it is given.
struct HeronFilterHistogram {
    std::vector<uint64_t> all, r, g, b;
};

class HeronFilter {
public:
    using TProgress = bool (*)(CCallbackInfo);

    // ---- common operations ----
    // The apply context of layer's operand: its offsets and size, the selection.
    static void SetFilterInfo(CFilterInfo& info, HeronCanvas* canvas, CVazavLayer* layer, TProgress progress);
    static bool ManyLayerSelected(HeronCanvas* canvas);
    static bool OpMask(HeronCanvas* canvas);
    static bool HasAnts(HeronCanvas* canvas);
    // 0, 1, 8 or 32.
    static int MaxBpp(HeronCanvas* canvas);
    static void Original_Preview(HeronCanvas* canvas);
    static void BeginModelessPreview(HeronCanvas* canvas, void (*callback)());
    static void EndModelessPreview(HeronCanvas* canvas);
    static void AfterFilter(HeronCanvas* canvas);
    static void GetHistogram(HeronCanvas* canvas, HeronFilterHistogram& h);

    // ---- blurs and pixel rearrangements ----
    static bool Gauss_Enabled(HeronCanvas* canvas);
    static void Gauss_Preview(HeronCanvas* canvas, double radius);
    static void Gauss(HeronCanvas* canvas, double radius, TProgress progress);
    static bool UnsharpMask_Enabled(HeronCanvas* canvas);
    static void UnsharpMask_Preview(HeronCanvas* canvas, double radius, int amount);
    static void UnsharpMask(HeronCanvas* canvas, double radius, int amount, TProgress progress);
    static bool Mosaic_Enabled(HeronCanvas* canvas);
    static void Mosaic_Preview(HeronCanvas* canvas, int width, int height, int blockFill);
    static void Mosaic(HeronCanvas* canvas, int width, int height, int blockFill);
    static bool ChromaticAb_Enabled(HeronCanvas* canvas);
    static void ChromaticAb_Preview(HeronCanvas* canvas, int dx, int dy);
    static void ChromaticAb(HeronCanvas* canvas, int dx, int dy);
    static bool ChannelOp_Enabled(HeronCanvas* canvas);
    static void ChannelOp_Preview(HeronCanvas* canvas, int a, int r, int g, int b);
    static void ChannelOp(HeronCanvas* canvas, int a, int r, int g, int b);
    static bool Noise_Enabled(HeronCanvas* canvas);
    static void Noise_Preview(HeronCanvas* canvas, double strength, int kind);
    static void Noise(HeronCanvas* canvas, double strength, int kind);
    static bool Swirl_Enabled(HeronCanvas* canvas);
    static void Swirl_Preview(HeronCanvas* canvas, double angle);
    static void Swirl(HeronCanvas* canvas, double angle);
    static bool Wave_Enabled(HeronCanvas* canvas);
    static void Wave_Preview(HeronCanvas* canvas);
    static void Wave(HeronCanvas* canvas);
    static bool Median_Enabled(HeronCanvas* canvas);
    static void Median_Preview(HeronCanvas* canvas);
    static void Median(HeronCanvas* canvas);
    // The filters with no test of their own that work on one operand: the deepest
    // selected layer has more than minBpp - 1 bits, the current layer is its own
    // operand (not its mask), and with single exactly one bitmap layer is selected.
    // Motion and radial blur ask 8 and single, lens blur 32 and single, the line
    // effects 1 and single, the colour balance entry 32 alone.
    static bool Operand_Enabled(HeronCanvas* canvas, int minBpp, bool single);
    static bool MotionBlur_Enabled(HeronCanvas* canvas) { return Operand_Enabled(canvas, 8, true); }
    static bool LensBlur_Enabled(HeronCanvas* canvas) { return Operand_Enabled(canvas, 32, true); }
    static bool LineEffect_Enabled(HeronCanvas* canvas) { return Operand_Enabled(canvas, 1, true); }
    static void MotionBlur_Preview(HeronCanvas* canvas, double distance, double angle);
    static void MotionBlur(HeronCanvas* canvas, double distance, double angle, TProgress progress);
    static void LensBlur_Preview(HeronCanvas* canvas, int radius, double brightness);
    static void LensBlur(HeronCanvas* canvas, int radius, double brightness, TProgress progress);

    // ---- colour adjustments ----
    static bool GradMap_Enabled(HeronCanvas* canvas);
    static void GradMap_Preview(HeronCanvas* canvas, CGradMapMaker* maker);
    static void GradMap(HeronCanvas* canvas, CGradMapMaker* maker, TProgress progress);
    static bool Balance_Enabled(HeronCanvas* canvas);
    static void Balance_Preview(HeronCanvas* canvas, TColorBalance& balance);
    static void Balance(HeronCanvas* canvas, TColorBalance& balance, TProgress progress);
    static bool NegaPosi_Enabled(HeronCanvas* canvas);
    static void NegaPosi_Preview(HeronCanvas* canvas);
    static void NegaPosi(HeronCanvas* canvas, TProgress progress);
    // 256-entry curves.
    static bool ToneCurve_Enabled(HeronCanvas* canvas);
    static void ToneCurve_Preview(HeronCanvas* canvas, double* master, double* r, double* g, double* b);
    static void ToneCurve(HeronCanvas* canvas, double* master, double* r, double* g, double* b,
                          TProgress progress);
    // 65536-entry curves of 16-bit values.
    static bool ToneCurve16_Enabled(HeronCanvas* canvas);
    static void ToneCurve16_Preview(HeronCanvas* canvas, double* master, double* r, double* g, double* b);
    static void ToneCurve16(HeronCanvas* canvas, double* master, double* r, double* g, double* b,
                            TProgress progress);
    static bool Poster_Enabled(HeronCanvas* canvas);
    static void Poster_Preview(HeronCanvas* canvas, int levels);
    static void Poster(HeronCanvas* canvas, int levels, TProgress progress);
    // kind 0 luminance, 1 channel average.
    static bool Mono_Enabled(HeronCanvas* canvas);
    static void Mono_Preview(HeronCanvas* canvas, int kind);
    static void Mono(HeronCanvas* canvas, int kind, TProgress progress);
    static bool Level_Enabled(HeronCanvas* canvas);
    static void Level_Preview(HeronCanvas* canvas, CLevelTableInfo* level);
    static void Level(HeronCanvas* canvas, CLevelTableInfo* level, TProgress progress);
    static bool Brightness_Enabled(HeronCanvas* canvas);
    static void Brightness_Preview(HeronCanvas* canvas, int brightness, int contrast);
    static void Brightness(HeronCanvas* canvas, int brightness, int contrast, TProgress progress);
    static bool LineExt_Enabled(HeronCanvas* canvas);
    static void LineExt_Preview(HeronCanvas* canvas, CLevelTableInfo* level);
    static void LineExt(HeronCanvas* canvas, CLevelTableInfo* level, TProgress progress);
    // hue in degrees 0 .. 360; saturation, lightness and value in percent.
    static bool HLS_Enabled(HeronCanvas* canvas);
    static void HLS_Preview(HeronCanvas* canvas, int hue, int saturation, int lightness);
    static void HLS(HeronCanvas* canvas, int hue, int saturation, int lightness, TProgress progress);
    static bool HLS2_Enabled(HeronCanvas* canvas);
    static void HLS2_Preview(HeronCanvas* canvas, int hue, int saturation, int lightness);
    static void HLS2(HeronCanvas* canvas, int hue, int saturation, int lightness, TProgress progress);
    static void HSV_Preview(HeronCanvas* canvas, int hue, int saturation, int value);
    static void HSV(HeronCanvas* canvas, int hue, int saturation, int value, TProgress progress);

    // ---- fills ----
    static bool Pattern_Enabled(HeronCanvas* canvas);
    static void Pattern_Preview(HeronCanvas* canvas, CImageTile<CImage32, 128>& pattern, double angle);
    static void Pattern(HeronCanvas* canvas, CImageTile<CImage32, 128>& pattern, double angle);
    // kind 0 and 2 cloud, 1 and 3 sand; 0 and 1 Perlin noise, 2 and 3 value noise.
    static bool Simple_Enabled(HeronCanvas* canvas, int kind);
    static void Simple(HeronCanvas* canvas, int kind, TProgress progress);

    // ---- applies off the GUI thread ----
    // While held (set and cleared on the GUI thread) the canvas is refused to the GUI
    // thread as while the brush thread works, and its repaint shows the view image
    // only; the thread inside RunHeld alone may filter it.
    static void HoldForApply(HeronCanvas* canvas, bool on);
    // Runs apply (one apply call above on canvas) on the calling thread as the holder.
    static void RunHeld(HeronCanvas* canvas, const std::function<void()>& apply);
};

} // namespace zelk
