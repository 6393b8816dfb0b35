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
#include <memory>
#include <vector>

namespace zelk {

class CFilterLineParallel;
class CFilterLineRadial;
class CFilterLineUrchin;
class CGradMapMaker;
class CLensBlur;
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
    // The colour balance entry asks 32 alone.
    static bool Operand_Enabled(HeronCanvas* canvas, int minBpp, bool single);

    // ---- lens blur, motion blur and the comic line effects ----
    // Each admits what its apply changes and nothing else: one selected bitmap layer,
    // current and its own operand, of 32 bits (lens), 32 or 8 bits (motion, and the
    // radial blur entry), 32, 8 or 1 bit (line effects).
    static bool MotionBlur_Enabled(HeronCanvas* canvas);
    static bool LensBlur_Enabled(HeronCanvas* canvas);
    static bool LineEffect_Enabled(HeronCanvas* canvas);
    // The current layer fitted into a width x height picture on white (centred, aspect
    // kept), blurred over distance x fitted width / layer width (at least 1) along
    // angle. False, out untouched, without a 32- or 8-bit current layer.
    static bool MotionBlur_Thumb(HeronCanvas* canvas, int width, int height, double distance, double angle,
                                 CImage32& out);
    // The lens preview in slices: Start rebuilds the current layer's work copy and
    // prepares the job at the preview scale (radius x scale, halves away from zero, at
    // least 1); each Step computes rows for about budgetMs (one batch at least) and
    // shows them, redrawing only their band. Only a 32-bit current layer runs. The owner (the dialog) keeps
    // it between timer ticks; Clear frees its images.
    class LensPreview {
    public:
        LensPreview();
        ~LensPreview();
        LensPreview(const LensPreview&) = delete;
        LensPreview& operator=(const LensPreview&) = delete;
        // True when a job was prepared.
        bool Start(HeronCanvas* canvas, double radius, double brightness);
        // True when the job has no more rows (or none was prepared). A finished job's
        // step shows its rows again.
        bool Step(HeronCanvas* canvas, unsigned long budgetMs);
        bool Running() const;
        // The radius the last Start handed to the job; 0 when none is prepared.
        int PreviewRadius() const { return m_radius; }
        // Frees the job's images; the next step shows nothing until a Start.
        void Clear();
        // The work copy was rebuilt meanwhile (the layer shown unblurred): the next
        // step shows every row done, not only its own.
        void Shown();

    private:
        std::unique_ptr<CLensBlur> m_job;
        int m_radius = 0;
        bool m_shownAll = false;
        // Where the layer sits on the canvas.
        double m_ofsX = 0;
        double m_ofsY = 0;
    };
    // The comic line effects in the foreground colour, the generator's slider fields
    // taken from lines, its random numbers from NRandSeed(seed) (on a private state of
    // the calling thread, so the same seed draws the same lines everywhere). The
    // preview draws into the work copy at the preview scale, limited to the shown
    // canvas and (but in a 1-bit copy) the selection; the apply draws at full size, oversampled, into a
    // coverage image and fills the current layer through it (and the selection) as one step.
    static void LineRadial_Preview(HeronCanvas* canvas, const CFilterLineRadial& lines, double cx, double cy,
                                   unsigned long seed);
    static void LineRadial(HeronCanvas* canvas, const CFilterLineRadial& lines, double cx, double cy,
                           unsigned long seed, TProgress progress);
    static void LineParallel_Preview(HeronCanvas* canvas, const CFilterLineParallel& lines,
                                     unsigned long seed);
    static void LineParallel(HeronCanvas* canvas, const CFilterLineParallel& lines, unsigned long seed,
                             TProgress progress);
    static void LineUrchin_Preview(HeronCanvas* canvas, const CFilterLineUrchin& lines, double cx, double cy,
                                   unsigned long seed);
    static void LineUrchin(HeronCanvas* canvas, const CFilterLineUrchin& lines, double cx, double cy,
                           unsigned long seed, TProgress progress);
    // ---- end of lens blur, motion blur and the comic line effects ----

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

    // ---- the colour, blur and effect dialogs' depth test ----
    // Whether a target is a 64-bit layer: the current layer alone, or any selected
    // bitmap layer. The filters without a 64-bit form refuse such targets rather than
    // answer OK with nothing done.
    static bool Has64Target(HeronCanvas* canvas, bool currentOnly);

    // ---- applies off the GUI thread ----
    // While held (set and cleared on the GUI thread) the canvas is refused to the GUI
    // thread as while the brush thread works, and its repaint shows the view image
    // only; the thread inside RunHeld alone may filter it.
    static void HoldForApply(HeronCanvas* canvas, bool on);
    // Runs apply (one apply call above on canvas) on the calling thread as the holder.
    static void RunHeld(HeronCanvas* canvas, const std::function<void()>& apply);
};

} // namespace zelk
