// The filter commands that work on the current layer alone: gradient map, motion
// and lens blur, cloud and sand, and the pattern fill.
#include "_vazav/heron/heron_filter.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_texture_fill.h"
#include "_vazav/heron/heron_filter_frame.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/mipmap.h"
#include "zelk/effect/grad_map_filter.h"
#include "zelk/effect/perlin_cloud.h"
#include "zelk/effect/texture_fill.h"
#include "zelk/filter/lens_blur.h"
#include "zelk/filter/motion_blur.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zelk {

using namespace heron_filter;

namespace {

// While this is true, GradMap_Enabled, Simple_Enabled and Pattern_Enabled all answer false.
bool MaskEdited(HeronCanvas* canvas) { return HeronFilter::OpMask(canvas); }
// Bits per pixel, as the enabling tests compare them: the gradient map wants at least 32, the
// noise fills more than 7, the pattern more than 0.
int DepthClass(HeronCanvas* canvas) { return HeronFilter::MaxBpp(canvas); }

// Lets NoiseFill pick its generator at compile time; an image type that is not exactly this one
// falls to the 8-bit branch.
template <class Tiled>
constexpr bool Is32 = std::is_same<Tiled, CImageTile<CImage32>>::value;

// The lens blur in slices of 100 ms until it is done, or until its progress
// function stops it (then image is left as it was).
void LensBlurOn(CFilterInfo& info, CImageTile<CImage32>& image, int radius, double brightness)
{
    // The blur builds up in the job's own destination and reaches image only through the final
    // Copy, so a failed Init leaves the pixels alone too.
    CLensBlur job;
    if (!job.Init(&info, image, radius, brightness)) return;
    while (!job.IsDone() && !job.IsCancelled()) job.ProcessMT(100);
    // A job that reports both done and cancelled counts as cancelled, and its result is dropped.
    if (job.IsDone() && !job.IsCancelled()) image.Copy(job.Destination());
}

} // namespace

// ---- GradMap ----

bool HeronFilter::GradMap_Enabled(HeronCanvas* canvas)
{
    // The floor of 32 goes with GradMap, which asks ApplyCurrent for 64-bit and 32-bit images
    // only.
    return !ManyLayerSelected(canvas) && !MaskEdited(canvas) && DepthClass(canvas) >= 32;
}

void HeronFilter::GradMap_Preview(HeronCanvas* canvas, CGradMapMaker* maker)
{
    // Filled by Take; d is not to be read when Take answers false.
    NDoc d;
    if (!maker || !Take(canvas, d)) return;
    // The colours are read once and captured, so every previewed entry is mapped with the same
    // pair.
    const TBpp32 fg = d.event->Control()->Color(), bg = d.event->Control()->ColorBG();
    PreviewEntries(canvas, true,
                   [&](CVazavLayer& layer, CVazavViewFilter::Data& w, CFilterInfo& info, double) {
                       ForWorkImages<D64 | D32 | DPlain>(
                           layer, w, [&](auto& image) { FilterGradmap(&info, &image, maker, fg, bg); });
                   });
}

void HeronFilter::GradMap(HeronCanvas* canvas, CGradMapMaker* maker, TProgress progress)
{
    // No Take is needed as in the preview: ApplyCurrent hands the document to the callback, which
    // reads the two colours there.
    if (!maker) return;
    ApplyCurrent<D64 | D32>(
        canvas, "Filter (GradMap)", progress, [&](const NDoc& d, CVazavLayer& layer, TProgress cb) {
            CFilterInfo info;
            PlainInfo(info, d, layer, cb);
            const TBpp32 fg = d.event->Control()->Color(), bg = d.event->Control()->ColorBG();
            ForLayerImages<D64 | D32 | DPlain>(
                layer, [&](auto& image) { FilterGradmap(&info, &image, maker, fg, bg); });
        });
}

// ---- MotionBlur, LensBlur ----

void HeronFilter::MotionBlur_Preview(HeronCanvas* canvas, double distance, double angle)
{
    // The distance shrinks with the preview scale s: 15 at 0.25 gives 3.75, cut to 3, while 2 at
    // 0.25 gives 0.5, cut to 0 and raised to 1.
    PreviewEntries(canvas, true,
                   [&](CVazavLayer& layer, CVazavViewFilter::Data& w, CFilterInfo& info, double s) {
                       // Whole pixels at the preview scale, as the dialog shows them.
                       const double n = std::max(1.0, std::trunc(distance * s));
                       // The zelk:: prefix is required, because inside this class the plain name
                       // finds the member function and not the filter.
                       ForWorkImages<D32 | D8 | DPlain>(
                           layer, w, [&](auto& image) { zelk::MotionBlur(&info, image, n, angle); });
                   });
}

void HeronFilter::MotionBlur(HeronCanvas* canvas, double distance, double angle, TProgress progress)
{
    // Only the lower limit of 1 is shared with the preview. Fractions are kept here, so 7.5 stays
    // 7.5 where the preview at scale 1 uses 7.
    const double n = std::max(1.0, distance);
    ApplyCurrent<D32 | D8>(canvas, "Filter (Motion Blur)", progress,
                           [&](const NDoc& d, CVazavLayer& layer, TProgress cb) {
                               CFilterInfo info;
                               OperandInfo(info, d, layer, cb);
                               ForLayerImages<D32 | D8 | DPlain>(
                                   layer, [&](auto& image) { zelk::MotionBlur(&info, image, n, angle); });
                           });
}

void HeronFilter::LensBlur_Preview(HeronCanvas* canvas, int radius, double brightness)
{
    PreviewEntries(canvas, true,
                   [&](CVazavLayer& layer, CVazavViewFilter::Data& w, CFilterInfo& info, double) {
                       // One image is finished before the next begins, since LensBlurOn returns
                       // only when its job is done, cancelled or refused by Init.
                       ForWorkImages<D32 | DPlain>(
                           layer, w, [&](auto& image) { LensBlurOn(info, image, radius, brightness); });
                   });
}

void HeronFilter::LensBlur(HeronCanvas* canvas, int radius, double brightness, TProgress progress)
{
    ApplyCurrent<D32>(canvas, "Filter (Lens Blur)", progress,
                      [&](const NDoc& d, CVazavLayer& layer, TProgress cb) {
                          CFilterInfo info;
                          OperandInfo(info, d, layer, cb);
                          // LensBlurOn takes 32-bit tiles only, so adding another depth to these
                          // flags needs an overload for it first.
                          ForLayerImages<D32 | DPlain>(
                              layer, [&](auto& image) { LensBlurOn(info, image, radius, brightness); });
                      });
}

// ---- Simple: cloud and sand ----

bool HeronFilter::Simple_Enabled(HeronCanvas* canvas, int kind)
{
    // The range 0 to 3 repeats the test in Simple; a new kind has to be admitted in both places.
    return !ManyLayerSelected(canvas) && !MaskEdited(canvas) && kind >= 0 && kind <= 3 &&
           DepthClass(canvas) > 7;
}

namespace {

// The type of settings selects between the two overloads, and the image type then selects the
// depth. The brush colours are read in the matching form, Color for 32 bits and Color8 for 8.
template <class Tiled>
void NoiseFill(CFilterInfo& info, Tiled& image, const CVazavControl& control, CPerlinNoiseInfo& settings)
{
    // The branch not taken is discarded at compile time, so each generator is compiled only for
    // its own image type.
    if constexpr (Is32<Tiled>)
        PerlinNoise32(&info, image, control.Color(), control.ColorBG(), &settings);
    else
        PerlinNoise8(&info, image, control.Color8(), control.ColorBG8(), &settings);
}

template <class Tiled>
void NoiseFill(CFilterInfo& info, Tiled& image, const CVazavControl& control, CValueNoiseInfo& settings)
{
    if constexpr (Is32<Tiled>)
        ValueNoise32(&info, image, control.Color(), control.ColorBG(), &settings);
    else
        ValueNoise8(&info, image, control.Color8(), control.ColorBG8(), &settings);
}

// The preset and seed of either noise.
template <class Settings>
void Preset(Settings& s, bool cloud, uint64_t seed, bool protectAlpha)
{
    if (cloud)
        s.SetCloud();
    else
        s.SetSand();
    // Written after the preset, so whatever SetCloud or SetSand leaves in these two fields is
    // replaced.
    s.seed = seed;
    s.protectAlpha = protectAlpha;
}

} // namespace

// Splits kind into two choices: 0 is Perlin cloud, 1 Perlin sand, 2 value-noise cloud and 3
// value-noise sand. Kind 2, for example, makes cloud true and perlin false.
void HeronFilter::Simple(HeronCanvas* canvas, int kind, TProgress progress)
{
    // Rejected before the wait cursor begins, so this return leaves no token open.
    if (kind < 0 || kind > 3) return;
    const bool cloud = kind == 0 || kind == 2;
    const bool perlin = kind < 2;
    const int token = BeginWaitCursor();
    ApplyCurrent<D32 | D8>(canvas, cloud ? "Filter (Cloud)" : "Filter (Sand)", progress,
                           [&](const NDoc& d, CVazavLayer& layer, TProgress cb) {
                               CFilterInfo info;
                               PlainInfo(info, d, layer, cb);
                               const CVazavControl& control = *d.event->Control();
                               // Every run differs.
                               const uint64_t seed = NTick();
                               // The seed is taken outside this loop, so all images of the layer
                               // are filled from the same one.
                               ForLayerImages<D32 | D8 | DPlain>(layer, [&](auto& image) {
                                   if (perlin) {
                                       // Settings are built afresh for each image, so nothing a
                                       // generator writes into them carries over to the next.
                                       CPerlinNoiseInfo s;
                                       Preset(s, cloud, seed, layer.ProtectAlpha());
                                       NoiseFill(info, image, control, s);
                                   } else {
                                       CValueNoiseInfo s;
                                       Preset(s, cloud, seed, layer.ProtectAlpha());
                                       NoiseFill(info, image, control, s);
                                   }
                               });
                           });
    if (canvas) canvas->OnUpdateViewDirty();
    EndWaitCursor(token);
}

// ---- Pattern ----

bool HeronFilter::Pattern_Enabled(HeronCanvas* canvas)
{
    // Several selected layers are no obstacle, unlike for the gradient map and the noise fills. A
    // 64-bit target is refused; the preview below likewise passes on only 32-, 8- and 1-bit
    // images.
    return !MaskEdited(canvas) && DepthClass(canvas) > 0 && !Has64Target(canvas, true);
}

namespace {

CFilterTextureInfo PatternSettings(const CVazavLayer* layer, double angle)
{
    CFilterTextureInfo info;
    info.angle = angle;
    // A null layer is accepted and counts as unprotected.
    info.protectAlpha = layer && layer->ProtectAlpha();
    return info;
}

} // namespace

// Draws the pattern into the first working copy at the zoom shown. It picks the mip level for that
// zoom, reduces the pattern to the same level and fills with the reduced picture.
void HeronFilter::Pattern_Preview(HeronCanvas* canvas, CImageTile<CImage32, 128>& pattern, double angle)
{
    NDoc d;
    if (!Take(canvas, d)) return;
    CVazavViewFilter* work = d.view->Filter();
    // The working copies are brought up to date before the first one and its layer are fetched.
    work->WorkUpdate(CVazavViewFilter::MARGIN);
    CVazavLayer* layer = LayerOf(d, work->LayerIndex(0));
    CVazavViewFilter::Data* w = work->WorkAt(0);
    const NMipInfo mip = CVazavViewInfo::MipInfoOf(d.view->Info()->Zoom());
    // Outside levels 0 to 9 nothing is drawn, yet the view is still marked dirty at the end.
    if (layer && w && mip.level >= 0 && mip.level <= 9) {
        CMipmapTileLoop32 pyramid;
        pyramid.SetSource(&pattern);
        CImageTile<CImage32>* level = &pattern;
        if (mip.level > 0 && pyramid.Resize()) {
            // Each level is made from the one before, so none can be skipped: for level 3 the loop
            // makes 1 from the pattern, 2 from 1 and 3 from 2.
            for (int k = 1; k <= mip.level; ++k)
                CMipmapTileLoop32::CreateMipmap(pyramid.Level(k), k == 1 ? &pattern : pyramid.Level(k - 1));
            level = pyramid.Level(mip.level);
        }
        CFilterInfo shown;
        SetFilterInfoPreview(d.view, layer, &shown);
        CFilterTextureInfo settings = PatternSettings(layer, angle);
        CDither dither = d.core->System() ? d.core->System()->Dither() : CDither();
        CImageTile<CImage32>* d32 = w->image32.get();
        CImageTile<CImage8>* d8 = w->image8.get();
        // The 1-bit image is a target only when there is neither a 32-bit nor an 8-bit one. All
        // three pointers stay owned by w.
        CImageTile<CImage1>* d1 = d32 || d8 ? nullptr : w->image1.get();
        // The repeat size is the full pattern's size times the scale, not the reduced level's own
        // whole-pixel size, so rounding in the levels does not enter it.
        if (level && (d32 || d8 || d1))
            FilterTexture32(d32, d8, d1, shown.rect, shown.mask, level, pattern.Width() * mip.scale,
                            pattern.Height() * mip.scale, &settings, dither);
    }
    canvas->OnUpdateViewDirty();
}

void HeronFilter::Pattern(HeronCanvas* canvas, CImageTile<CImage32, 128>& pattern, double angle)
{
    NDoc d;
    if (!Take(canvas, d)) return;
    // Alpha protection follows the active layer, where the preview takes it from the layer of the
    // first working copy.
    CFilterTextureInfo settings = PatternSettings(LayerOf(d, d.core->ActiveIndex()), angle);
    // The full-size pattern is passed, without the mip levels of the preview, and the work goes
    // through EventFillTexture instead of ApplyCurrent.
    EventFillTexture(*d.event, &pattern, nullptr, nullptr, settings);
}

} // namespace zelk
