// The colour adjustments of the filter commands: tables, curves, levels and hues.
#include "_vazav/heron/heron_filter.h"

#include "_vazav/heron/heron_filter_frame.h"
#include "zelk/filter/color_table.h"
#include "zelk/filter/hue_filters.h"
#include "zelk/filter/line_extract.h"
#include "zelk/filter/mono_filter.h"

#include <type_traits>

namespace zelk {

using namespace heron_filter;

namespace {

// These two are compile-time tests of the image type. Used with if constexpr, they drop the
// branches not taken, so a filter routine needs an overload only for the image types that really
// reach it.
template <class Tiled>
constexpr bool Is8 = std::is_same<Tiled, CImageTile<CImage8>>::value;
template <class Tiled>
constexpr bool Is64 = std::is_same<Tiled, CImageTile<CImage64>>::value;

// Asked by the commands whose depth lists leave out DMask and which are to be off while the mask
// is the operand. NegaPosi and Level list DMask, so they do not ask it.
bool MaskEdited(HeronCanvas* canvas) { return HeronFilter::OpMask(canvas); }
// The Enabled tests compare this with two limits: above 7 lets in 8-bit layers and deeper but not
// 1-bit ones, and 32 or more leaves only the colour depths.
int DepthClass(HeronCanvas* canvas) { return HeronFilter::MaxBpp(canvas); }

// The curves of ToneCurve16 brought to 256 entries of 8-bit values.
struct NCurves8 {
    // The entries stay double, so the division keeps its fraction: a curve value of 32896 becomes
    // 128.5, not 128.
    double master[256], r[256], g[256], b[256];
    // All four curves are read whatever the depth of the targets, so none may be null. The last
    // index read is 256 * 255 = 65280, so each curve needs at least 65281 entries.
    NCurves8(const double* m, const double* cr, const double* cg, const double* cb)
    {
        for (int i = 0; i < 256; ++i) {
            // Takes every 256th entry and scales the value down by the same factor. Entry 128
            // comes from m[32768], and an identity curve holding 32768 there gives 128.
            master[i] = m[256 * i] / 256;
            r[i] = cr[256 * i] / 256;
            g[i] = cg[256 * i] / 256;
            b[i] = cb[256 * i] / 256;
        }
    }
};

// 64-bit images get the full curves, the others the reduced ones in t. The master curve reaches
// 8-bit images only, so for colour layers r, g and b must already hold the whole adjustment.
template <class Tiled>
void Curve16On(CFilterInfo& info, Tiled& image, const NCurves8& t, const double* r, const double* g,
               const double* b)
{
    if constexpr (Is64<Tiled>)
        FilterCurve(&info, &image, r, g, b);
    else if constexpr (Is8<Tiled>)
        FilterCurve(&info, &image, t.master);
    else
        FilterCurve(&info, &image, t.r, t.g, t.b);
}

// The colour images take a table per channel, and the one table is given for all three so that the
// channels move alike. The 8-bit, 16-bit and mask images have a single channel and take it once.
template <class Tiled>
void LevelOn(CFilterInfo& info, Tiled& image, const CLevelTableInfo* t)
{
    if constexpr (Is64<Tiled> || std::is_same<Tiled, CImageTile<CImage32>>::value)
        FilterLevel(&info, &image, t, t, t);
    else
        FilterLevel(&info, &image, t);
}

// Grey layers hold ink, not light: brighter is less ink.
template <class Tiled>
void BrightnessOn(CFilterInfo& info, Tiled& image, int brightness, int contrast)
{
    // Only the sign of brightness turns: +20 reaches an 8-bit layer as -20, while contrast goes
    // through unchanged.
    FilterBrightness(&info, &image, Is8<Tiled> ? -brightness : brightness, contrast);
}

} // namespace

// ---- Balance ----

bool HeronFilter::Balance_Enabled(HeronCanvas* canvas)
{
    // The row below filters 32-bit images only, so a single 64-bit layer among the selected ones
    // turns the command off, even beside 32-bit layers.
    return !MaskEdited(canvas) && DepthClass(canvas) >= 32 && !Has64Target(canvas, false);
}

void HeronFilter::Balance_Preview(HeronCanvas* canvas, TColorBalance& balance)
{
    // The filter runs on the view's work entries, not on the layers. The entries are walked before
    // PreviewMany returns, so capturing by reference is enough.
    PreviewMany<D32 | DPlain>(canvas,
                              [&](CFilterInfo& info, auto& image) { FilterBalance(&info, &image, balance); });
}

// If progress asks to stop or memory runs short, ApplyMany undoes the recorded step on every
// target, including layers already filtered.
void HeronFilter::Balance(HeronCanvas* canvas, TColorBalance& balance, TProgress progress)
{
    // The false picks the plain context. That is separate from DPlain, which lets the row reach
    // the pixels even when the layer is not the operand.
    ApplyRow<D32 | DPlain>(canvas, "Filter (Balance)", progress, false,
                           [&](CFilterInfo& info, auto& image) { FilterBalance(&info, &image, balance); });
}

// ---- NegaPosi ----

bool HeronFilter::NegaPosi_Enabled(HeronCanvas* canvas) { return DepthClass(canvas) > 0; }

void HeronFilter::NegaPosi_Preview(HeronCanvas* canvas)
{
    // D1 matters twice here: it admits the 1-bit image and also the 8-bit reduction that stands
    // for it at a coarser level. Without DPlain, the operand decides whether pixels or mask are
    // inverted.
    PreviewMany<D64 | D32 | D16 | D8 | D1 | DMask>(
        canvas, [](CFilterInfo& info, auto& image) { FilterNegaPosi(&info, &image); });
}

void HeronFilter::NegaPosi(HeronCanvas* canvas, TProgress progress)
{
    // Keep this depth list equal to the preview's, or the result will differ from what was shown.
    ApplyRow<D64 | D32 | D16 | D8 | D1 | DMask>(
        canvas, "Filter (NegaPosi)", progress, true,
        [](CFilterInfo& info, auto& image) { FilterNegaPosi(&info, &image); });
}

// ---- ToneCurve, ToneCurve16 ----

bool HeronFilter::ToneCurve_Enabled(HeronCanvas* canvas)
{
    return !MaskEdited(canvas) && DepthClass(canvas) > 7;
}

namespace {

// Like Curve16On, but the curves go on unscaled. Master serves the 8-bit images alone, and colour
// images see only r, g and b.
template <class Tiled>
void CurveOn(CFilterInfo& info, Tiled& image, const double* master, const double* r, const double* g,
             const double* b)
{
    if constexpr (Is8<Tiled>)
        FilterCurve(&info, &image, master);
    else
        FilterCurve(&info, &image, r, g, b);
}

} // namespace

void HeronFilter::ToneCurve_Preview(HeronCanvas* canvas, double* master, double* r, double* g, double* b)
{
    PreviewMany<D32 | D8 | DPlain>(
        canvas, [&](CFilterInfo& info, auto& image) { CurveOn(info, image, master, r, g, b); });
}

void HeronFilter::ToneCurve(HeronCanvas* canvas, double* master, double* r, double* g, double* b,
                            TProgress progress)
{
    ApplyRow<D32 | D8 | DPlain>(canvas, "", progress, false, [&](CFilterInfo& info, auto& image) {
        CurveOn(info, image, master, r, g, b);
    });
}

bool HeronFilter::ToneCurve16_Enabled(HeronCanvas* canvas)
{
    return !MaskEdited(canvas) && DepthClass(canvas) > 7;
}

void HeronFilter::ToneCurve16_Preview(HeronCanvas* canvas, double* master, double* r, double* g, double* b)
{
    // Built once and shared by all entries. It reads the curves before the canvas is taken, so the
    // pointers must be valid even when the preview is then refused.
    const NCurves8 t(master, r, g, b);
    PreviewMany<D64 | D32 | D8 | DPlain>(
        canvas, [&](CFilterInfo& info, auto& image) { Curve16On(info, image, t, r, g, b); });
}

void HeronFilter::ToneCurve16(HeronCanvas* canvas, double* master, double* r, double* g, double* b,
                              TProgress progress)
{
    const NCurves8 t(master, r, g, b);
    ApplyRow<D64 | D32 | D8 | DPlain>(canvas, "", progress, false, [&](CFilterInfo& info, auto& image) {
        Curve16On(info, image, t, r, g, b);
    });
}

// ---- Poster, Mono ----

bool HeronFilter::Poster_Enabled(HeronCanvas* canvas) { return DepthClass(canvas) > 7; }

void HeronFilter::Poster_Preview(HeronCanvas* canvas, int levels)
{
    // DPlain without DMask: the pixels are posterised even while the mask is the operand, and the
    // mask itself is left alone.
    PreviewMany<D64 | D32 | D8 | DPlain>(
        canvas, [&](CFilterInfo& info, auto& image) { FilterPoster(&info, &image, levels); });
}

void HeronFilter::Poster(HeronCanvas* canvas, int levels, TProgress progress)
{
    ApplyRow<D64 | D32 | D8 | DPlain>(
        canvas, "Filter (Poster)", progress, false,
        [&](CFilterInfo& info, auto& image) { FilterPoster(&info, &image, levels); });
}

bool HeronFilter::Mono_Enabled(HeronCanvas* canvas)
{
    return !MaskEdited(canvas) && DepthClass(canvas) >= 32;
}

namespace {

// A kind other than 0 or 1 leaves the image as it is.
template <class Tiled>
void MonoOn(CFilterInfo& info, Tiled& image, int kind)
{
    if (kind == 0)
        FilterMonoY(&info, &image);
    else if (kind == 1)
        FilterMonoRGB(&info, &image);
}

} // namespace

void HeronFilter::Mono_Preview(HeronCanvas* canvas, int kind)
{
    PreviewMany<D64 | D32 | DPlain>(canvas,
                                    [&](CFilterInfo& info, auto& image) { MonoOn(info, image, kind); });
}

void HeronFilter::Mono(HeronCanvas* canvas, int kind, TProgress progress)
{
    // Tests the same values as MonoOn, so a new kind has to be added in both places.
    const char* name = kind == 0 ? "Filter (Mono/Y)" : kind == 1 ? "Filter (Mono/RGB)" : "";
    ApplyRow<D64 | D32 | DPlain>(canvas, name, progress, true,
                                 [&](CFilterInfo& info, auto& image) { MonoOn(info, image, kind); });
}

// ---- Level, Brightness, LineExt ----

bool HeronFilter::Level_Enabled(HeronCanvas* canvas) { return DepthClass(canvas) > 7; }

void HeronFilter::Level_Preview(HeronCanvas* canvas, CLevelTableInfo* level)
{
    // With no DPlain, the table goes to the pixels or to the mask as the operand says. D16 lets
    // 16-bit layers take part too.
    PreviewMany<D64 | D32 | D16 | D8 | DMask>(
        canvas, [&](CFilterInfo& info, auto& image) { LevelOn(info, image, level); });
}

void HeronFilter::Level(HeronCanvas* canvas, CLevelTableInfo* level, TProgress progress)
{
    ApplyRow<D64 | D32 | D16 | D8 | DMask>(
        canvas, "Filter (Level)", progress, true,
        [&](CFilterInfo& info, auto& image) { LevelOn(info, image, level); });
}

bool HeronFilter::Brightness_Enabled(HeronCanvas* canvas)
{
    // The row lists neither DPlain nor DMask, so with only the mask as operand it would find no
    // image to change.
    return !MaskEdited(canvas) && DepthClass(canvas) > 7;
}

void HeronFilter::Brightness_Preview(HeronCanvas* canvas, int brightness, int contrast)
{
    PreviewMany<D64 | D32 | D8>(
        canvas, [&](CFilterInfo& info, auto& image) { BrightnessOn(info, image, brightness, contrast); });
}

void HeronFilter::Brightness(HeronCanvas* canvas, int brightness, int contrast, TProgress progress)
{
    ApplyRow<D64 | D32 | D8>(
        canvas, "Filter (Brightness/Contrast)", progress, true,
        [&](CFilterInfo& info, auto& image) { BrightnessOn(info, image, brightness, contrast); });
}

bool HeronFilter::LineExt_Enabled(HeronCanvas* canvas)
{
    return !MaskEdited(canvas) && DepthClass(canvas) >= 32;
}

void HeronFilter::LineExt_Preview(HeronCanvas* canvas, CLevelTableInfo* level)
{
    // This routine takes the level table before the image, unlike FilterLevel.
    PreviewMany<D32 | DPlain>(
        canvas, [&](CFilterInfo& info, auto& image) { FilterExtractingLines(&info, level, &image); });
}

void HeronFilter::LineExt(HeronCanvas* canvas, CLevelTableInfo* level, TProgress progress)
{
    ApplyRow<D32 | DPlain>(canvas, "Filter (LineExt)", progress, true, [&](CFilterInfo& info, auto& image) {
        FilterExtractingLines(&info, level, &image);
    });
}

// ---- HLS, HLS2, HSV ----

bool HeronFilter::HLS_Enabled(HeronCanvas* canvas) { return !MaskEdited(canvas) && DepthClass(canvas) >= 32; }

void HeronFilter::HLS_Preview(HeronCanvas* canvas, int hue, int saturation, int lightness)
{
    PreviewMany<D64 | D32 | DPlain>(canvas, [&](CFilterInfo& info, auto& image) {
        // The routine wants lightness before saturation, the reverse of this method's parameters;
        // all are numbers, so a swap would compile unnoticed. Percentages become fractions, 50
        // giving 0.5, and dividing by 100.0 matters because 50 / 100 in integers is 0.
        FilterHLS(&info, &image, double(hue), lightness / 100.0, saturation / 100.0);
    });
}

void HeronFilter::HLS(HeronCanvas* canvas, int hue, int saturation, int lightness, TProgress progress)
{
    ApplyRow<D64 | D32 | DPlain>(canvas, "Filter (HLS)", progress, true, [&](CFilterInfo& info, auto& image) {
        // The same order and scaling as in the preview; change both together.
        FilterHLS(&info, &image, double(hue), lightness / 100.0, saturation / 100.0);
    });
}

bool HeronFilter::HLS2_Enabled(HeronCanvas* canvas)
{
    return !MaskEdited(canvas) && DepthClass(canvas) >= 32;
}

void HeronFilter::HLS2_Preview(HeronCanvas* canvas, int hue, int saturation, int lightness)
{
    PreviewMany<D64 | D32 | DPlain>(canvas, [&](CFilterInfo& info, auto& image) {
        // Lightness comes first here as well, as in FilterHLS.
        FilterHLS2(&info, &image, double(hue), lightness / 100.0, saturation / 100.0);
    });
}

void HeronFilter::HLS2(HeronCanvas* canvas, int hue, int saturation, int lightness, TProgress progress)
{
    ApplyRow<D64 | D32 | DPlain>(
        canvas, "Filter (HLS2)", progress, true, [&](CFilterInfo& info, auto& image) {
            FilterHLS2(&info, &image, double(hue), lightness / 100.0, saturation / 100.0);
        });
}

void HeronFilter::HSV_Preview(HeronCanvas* canvas, int hue, int saturation, int value)
{
    PreviewMany<D64 | D32 | DPlain>(canvas, [&](CFilterInfo& info, auto& image) {
        // Here saturation does come before the last value, so the argument order of the HLS calls
        // must not be copied over. Hue is passed on undivided.
        FilterHSV(&info, &image, double(hue), saturation / 100.0, value / 100.0);
    });
}

void HeronFilter::HSV(HeronCanvas* canvas, int hue, int saturation, int value, TProgress progress)
{
    ApplyRow<D64 | D32 | DPlain>(canvas, "Filter (HSV)", progress, true, [&](CFilterInfo& info, auto& image) {
        FilterHSV(&info, &image, double(hue), saturation / 100.0, value / 100.0);
    });
}

} // namespace zelk
