// The common operations of the filter commands, the histogram, and the rows that
// filter every target layer alike.
#include "_vazav/heron/heron_filter.h"

#include "_vazav/document/engine_raster.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/heron/heron_filter_frame.h"
#include "_vazav/layer/ants.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "zelk/effect/mosaic_noise.h"
#include "zelk/effect/swirl.h"
#include "zelk/filter/channel_op.h"
#include "zelk/filter/chromatic_aberration.h"
#include "zelk/filter/gauss_blur.h"
#include "zelk/filter/histogram.h"
#include "zelk/filter/unsharp_mask.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <type_traits>

namespace zelk {

namespace heron_filter {

namespace {

// The progress callback is a plain function pointer with no context argument, so what a running
// watch knows has to live in file-wide atomics that Relay can reach from whatever thread reports.
// A second watch built while one lives would clear the flag and replace the front, so one watch at
// a time may use the pair.
std::atomic<TProgress> g_front{nullptr};
std::atomic<bool> g_cancelled{false};

// Forwards a report to the caller's progress function and latches a false answer in g_cancelled.
// The latch outlives the filter call, so the code after it can tell a cancelled run from a
// finished one. Without a front the answer is true, meaning go on.
bool Relay(CCallbackInfo info)
{
    const TProgress front = g_front.load(std::memory_order_acquire);
    if (!front || front(info)) return true;
    g_cancelled.store(true, std::memory_order_release);
    return false;
}

// Null when the document has no current selection, which LimitToSelection takes as the whole
// image.
CImageTile<CImage8>* SelectionTiles(const NDoc& d)
{
    CVazavSelect* select = d.core->CurrentSelect();
    return select ? select->GetMask() : nullptr;
}

// The selection lies in canvas coordinates and the filters work in image coordinates, so the
// offsets are subtracted. A selection whose coloured part is (100, 50, 40 x 30) over a layer at
// (80, 20) gives the rectangle (20, 30, 40 x 30). The result is not clipped to width x height
// here: a selection reaching left of the layer gives a negative x.
void LimitToSelection(CFilterInfo& info, CImageTile<CImage8>* selection, int ofsX, int ofsY, int width,
                      int height)
{
    info.mask = selection;
    info.maskOfsX = ofsX;
    info.maskOfsY = ofsY;
    info.rect = NRECT(0, 0, width, height);
    if (selection) {
        const NRECT c = selection->ColoredRect();
        info.rect = NRECT(c.x - ofsX, c.y - ofsY, c.width, c.height);
    }
}

} // namespace

// The gate of the entries that touch the document. The refusal is tested before core, event or
// view is asked for, and a refused canvas still opens for the thread that holds it, so an apply
// run off the GUI thread gets through. d is filled only when the answer is true; on false its
// members must not be used.
bool Take(HeronCanvas* canvas, NDoc& d)
{
    if (!canvas || (canvas->GuiRefused() && !HeldByThisThread(canvas)) || !canvas->Core() ||
        !canvas->Event() || !canvas->View())
        return false;
    d.canvas = canvas;
    d.core = canvas->Core();
    d.event = canvas->Event();
    d.view = canvas->View();
    return true;
}

// An index outside the list, such as a negative one for no current layer, gives null, so callers
// test the pointer instead of the range.
CVazavLayer* LayerOf(const NDoc& d, int i)
{
    return i >= 0 && i < d.core->LayerNum() ? d.core->LayerAt(i) : nullptr;
}

// The flag is cleared before the front is published. In the other order a cancel answered to a
// very early report could be wiped out.
NCancelWatch::NCancelWatch(TProgress progress)
{
    g_cancelled.store(false, std::memory_order_release);
    g_front.store(progress, std::memory_order_release);
}

// Only the front is dropped, so a late report no longer reaches the caller's function. The cancel
// flag keeps its value until the next watch starts.
NCancelWatch::~NCancelWatch() { g_front.store(nullptr, std::memory_order_release); }

// Without a progress function the filters receive no callback at all, rather than a Relay that
// would have nobody to ask.
TProgress NCancelWatch::Callback() const
{
    return g_front.load(std::memory_order_acquire) ? &Relay : nullptr;
}

bool NCancelWatch::Cancelled() const { return g_cancelled.load(std::memory_order_acquire); }

// Describes the layer's own image even when the layer's mask is the operand; OperandInfo is the
// one that follows the operand. The struct is reset first so that nothing set for an earlier layer
// carries over into this one.
void PlainInfo(CFilterInfo& info, const NDoc& d, CVazavLayer& layer, TProgress progress)
{
    info = CFilterInfo();
    info.callback = progress;
    LimitToSelection(info, SelectionTiles(d), layer.OfsX(), layer.OfsY(), layer.Width(), layer.Height());
}

void OperandInfo(CFilterInfo& info, const NDoc& d, CVazavLayer& layer, TProgress progress)
{
    info = CFilterInfo();
    info.callback = progress;
    // The mask's size counts only when the mask is the operand and really exists; otherwise the
    // layer's own size is used. The offsets below come from the operand as well, so size and
    // position describe the same image.
    const bool mask = layer.OpMask() && layer.Mask();
    const int w = mask ? layer.Mask()->Img().Width() : layer.Width();
    const int h = mask ? layer.Mask()->Img().Height() : layer.Height();
    LimitToSelection(info, SelectionTiles(d), layer.OpOfsX(), layer.OpOfsY(), w, h);
}

// Reverts the newest step and then discards it, so a cancelled filter cannot be brought back by a
// redo. It must run only after the filter's own step was recorded: before that, the newest step is
// the user's previous edit.
void TakeBack(const NDoc& d)
{
    CVazavUndo* undo = d.event->Undo();
    if (!undo) return;
    CVazavUndoAct::Undo(d.core, d.view, undo, nullptr);
    undo->DropUndone();
}

} // namespace heron_filter

using namespace heron_filter;

namespace {

// A refused canvas answers 0, which fails every depth comparison in the enable tests below, so
// those tests need no refusal check of their own.
int DepthClass(HeronCanvas* canvas)
{
    NDoc d;
    return Take(canvas, d) ? d.core->SelectedMaxBpp() : 0;
}

// Also false for a refused canvas or a missing layer. The enable tests that negate it therefore
// depend on the DepthClass comparison beside it to refuse such a canvas.
bool CurrentOpMask(HeronCanvas* canvas)
{
    NDoc d;
    if (!Take(canvas, d)) return false;
    CVazavLayer* layer = LayerOf(d, d.core->ActiveIndex());
    return layer && layer->OpMask();
}

// The spatial parameters of a preview at scale s.
double Scaled(double v, double s) { return s < 1 ? v * s : v; }

} // namespace

// ---- common operations ----

void HeronFilter::SetFilterInfo(CFilterInfo& info, HeronCanvas* canvas, CVazavLayer* layer,
                                TProgress progress)
{
    NDoc d;
    // On a null layer or a refused canvas info keeps whatever the caller had in it.
    if (!layer || !Take(canvas, d)) return;
    OperandInfo(info, d, *layer, progress);
}

bool HeronFilter::ManyLayerSelected(HeronCanvas* canvas)
{
    NDoc d;
    return Take(canvas, d) && d.core->SelectedIndexFilter().size() > 1;
}

bool HeronFilter::OpMask(HeronCanvas* canvas) { return CurrentOpMask(canvas); }

bool HeronFilter::Operand_Enabled(HeronCanvas* canvas, int minBpp, bool single)
{
    NDoc d;
    if (!Take(canvas, d)) return false;
    // Without a current layer every flag of it reads off.
    const CVazavLayer* layer = LayerOf(d, d.core->ActiveIndex());
    // The depth is that of the deepest selected layer, while the operand test looks at the current
    // one, so with several layers selected the two conditions may be met by different layers.
    if (!layer || !layer->OpLayer() || d.core->SelectedMaxBpp() < minBpp) return false;
    return !single || d.core->SelectedIndexBitmap().size() == 1;
}

bool HeronFilter::HasAnts(HeronCanvas* canvas)
{
    NDoc d;
    if (!Take(canvas, d)) return false;
    const CVazavSelect* select = d.core->CurrentSelect();
    return select && select->Ants().Enabled();
}

int HeronFilter::MaxBpp(HeronCanvas* canvas) { return DepthClass(canvas); }

// Rebuilds the work copies and applies no filter to them, so the view shows the unfiltered picture
// while the preview stays open.
void HeronFilter::Original_Preview(HeronCanvas* canvas)
{
    NDoc d;
    if (!Take(canvas, d)) return;
    d.view->Filter()->WorkUpdate(CVazavViewFilter::MARGIN);
    canvas->OnUpdateViewDirty();
}

void HeronFilter::BeginModelessPreview(HeronCanvas* canvas, void (*callback)())
{
    NDoc d;
    if (!Take(canvas, d)) return;
    // The work copies are made ready before the mode changes, so they exist by the time the
    // preview mode and its callback are in force.
    d.view->Filter()->WorkUpdate(CVazavViewFilter::MARGIN);
    d.event->SetMode(CVazavEvent::ModeFilter_);
    d.event->SetModeFilterPreviewCallback(callback);
}

void HeronFilter::EndModelessPreview(HeronCanvas* canvas)
{
    NDoc d;
    if (!Take(canvas, d)) return;
    // The work area goes first and the repaint is asked for afterwards, so the redraw shows the
    // document again. The callback is cleared because its owner, a dialog for instance, may be
    // gone after this call.
    d.view->Filter()->WorkClear();
    canvas->OnUpdateViewDirty();
    d.event->SetMode(CVazavEvent::ModeEdit_);
    d.event->SetModeFilterPreviewCallback(nullptr);
}

void HeronFilter::AfterFilter(HeronCanvas* canvas)
{
    NDoc d;
    if (!Take(canvas, d)) return;
    // The same clean-up as for a modeless preview, but the event mode and its callback stay as
    // they are.
    d.view->Filter()->WorkClear();
    canvas->OnUpdateViewDirty();
}

namespace {

// Whole tiles are counted, their part beyond the image included; an absent tile
// as a tile of its flat colour, filled once per colour met.
template <class Pixel>
bool Clear(Pixel c)
{
    // An 8-bit pixel has no alpha, so no value of it counts as clear.
    if constexpr (std::is_same<Pixel, TBpp8>::value)
        return false;
    else
        return c.a == 0;
}

template <class Tiled, class Count>
void CountTiles(const Tiled& image, bool skipClear, Count&& count)
{
    using Plain = typename Tiled::ImageType;
    // The scratch tile gets its memory at the first absent tile that has to be counted; an image
    // with every tile allocated costs none.
    Plain flat;
    bool flatReady = false;
    typename Tiled::PixelType flatColour{};
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) {
            if (const Plain* tile = image.Tile(col, row)) {
                count(tile);
                continue;
            }
            const auto c = image.TileColor(col, row);
            if (skipClear && Clear(c)) continue;
            // The tile is filled again only when the colour differs from the previous absent
            // tile's: white, white, black fills it twice. If its memory cannot be had, counting
            // ends there and the bins keep what was counted so far.
            if (!flatReady) {
                if (!flat.Resize(Tiled::TILE, Tiled::TILE)) return;
                flatReady = true;
                flat.Fill(c);
                flatColour = c;
            } else if (!(flatColour == c)) {
                flat.Fill(c);
                flatColour = c;
            }
            count(&flat);
        }
}

template <class Tiled>
void HistogramColour(const Tiled& image, HeronFilterHistogram& h)
{
    // The bins are uint64_t and their addresses go to routines that add unsigned long counts.
    // Where the two are different types, as on platforms with a 32-bit long, the build stops here
    // with a readable message.
    static_assert(std::is_same<unsigned long, uint64_t>::value, "the counting routines add 64-bit counts");
    // Absent tiles of a fully transparent colour are left out, so the empty surroundings of a
    // drawing do not swamp the counts. Allocated tiles are passed on whole, whatever their pixels
    // hold.
    CountTiles(image, true, [&](const typename Tiled::ImageType* tile) {
        GetHistBuf(h.all.data(), tile);
        GetHistBuf(h.r.data(), h.g.data(), h.b.data(), tile);
    });
}

void Histogram32(const CImageTile<CImage32>& image, HeronFilterHistogram& h) { HistogramColour(image, h); }
void Histogram64(const CImageTile<CImage64>& image, HeronFilterHistogram& h) { HistogramColour(image, h); }

// Only the joint counts are filled; r, g and b stay zero. No tile is skipped, so an absent tile
// adds TILE x TILE pixels to the bin of its flat value.
void Histogram8(const CImageTile<CImage8>& image, HeronFilterHistogram& h)
{
    CountTiles(image, false, [&](const CImage8* tile) { GetHistBuf(h.all.data(), tile); });
}

bool Sized(const HeronFilterHistogram& h)
{
    return h.all.size() >= 256 && h.r.size() >= 256 && h.g.size() >= 256 && h.b.size() >= 256;
}

} // namespace

void HeronFilter::GetHistogram(HeronCanvas* canvas, HeronFilterHistogram& h)
{
    // Zeroing comes before every early return, so a refused canvas, a missing layer or a failed
    // rendering shows an empty histogram and not the counts of the previous layer.
    for (auto* v : {&h.all, &h.r, &h.g, &h.b}) std::fill(v->begin(), v->end(), uint64_t(0));
    NDoc d;
    // Counting writes 256 bins: a smaller owner's vectors stay zero.
    if (!Sized(h) || !Take(canvas, d)) return;
    CVazavLayer* layer = LayerOf(d, d.core->ActiveIndex());
    if (!layer) return;
    // A folder's content is rendered at canvas size and that picture is counted. The background is
    // transparent, so areas that no layer covers do not appear as a colour.
    if (layer->IsFolder()) {
        CImageTile<CImage32> rendered;
        if (!rendered.Resize(d.core->Width(), d.core->Height())) return;
        CRasterizeOption option;
        option.bgColor = MakeBpp32(0);
        option.folderID = layer->ID();
        if (d.core->Raster() && d.core->Raster()->Rasterize(&rendered, &option)) Histogram32(rendered, h);
        return;
    }
    // A layer of any other depth matches no branch and leaves the counts at zero.
    if (layer->Is64Bpp())
        Histogram64(layer->Img64(), h);
    else if (layer->Is32Bpp())
        Histogram32(layer->Img32(), h);
    else if (layer->Is8Bpp())
        Histogram8(layer->Img8(), h);
}

// ---- Gauss, UnsharpMask ----

bool HeronFilter::Gauss_Enabled(HeronCanvas* canvas) { return DepthClass(canvas) > 7; }

void HeronFilter::Gauss_Preview(HeronCanvas* canvas, double radius)
{
    PreviewEntries(canvas, false,
                   [&](CVazavLayer& layer, CVazavViewFilter::Data& w, CFilterInfo& info, double s) {
                       // A work copy shown smaller needs a smaller radius to look like the result:
                       // 10 at scale 0.25 becomes 2.5. At scale 1 and above the radius stays 10.
                       const double r = Scaled(radius, s);
                       ForWorkImages<D64 | D32 | D16 | D8 | DMask>(
                           layer, w, [&](auto& image) { GaussBlurBox(&info, image, r); });
                   });
}

void HeronFilter::Gauss(HeronCanvas* canvas, double radius, TProgress progress)
{
    ApplyRow<D64 | D32 | D16 | D8 | DMask>(
        canvas, "Filter (Gauss)", progress, true,
        [&](CFilterInfo& info, auto& image) { GaussBlurBox(&info, image, radius); });
}

bool HeronFilter::UnsharpMask_Enabled(HeronCanvas* canvas)
{
    // The depth list of the preview and the apply has no DMask, so the test refuses a layer whose
    // mask is the operand. Test and lists have to change together.
    return !CurrentOpMask(canvas) && DepthClass(canvas) > 7;
}

void HeronFilter::UnsharpMask_Preview(HeronCanvas* canvas, double radius, int amount)
{
    PreviewEntries(canvas, false,
                   [&](CVazavLayer& layer, CVazavViewFilter::Data& w, CFilterInfo& info, double s) {
                       const double r = Scaled(radius, s);
                       // Only the radius is a length in pixels and follows the scale; amount is
                       // passed on unchanged.
                       ForWorkImages<D64 | D32 | D8>(
                           layer, w, [&](auto& image) { FilterUnsharpMask(&info, image, r, amount); });
                   });
}

void HeronFilter::UnsharpMask(HeronCanvas* canvas, double radius, int amount, TProgress progress)
{
    ApplyRow<D64 | D32 | D8>(
        canvas, "Filter (UnsharpMask)", progress, true,
        [&](CFilterInfo& info, auto& image) { FilterUnsharpMask(&info, image, radius, amount); });
}

// ---- Mosaic, ChromaticAb ----

namespace {

// The filter reads its blocks from the copy while it writes into image, so pixels already
// rewritten do not feed later ones. If the copy fails for want of memory, image stays as it was.
template <class Tiled>
void MosaicFrom(CFilterInfo& info, Tiled& image, int w, int h, int blockFill)
{
    Tiled copy;
    if (copy.Copy(image)) FilterMosaic(&info, copy, image, w, h, blockFill);
}

// Works from a copy for the same reason as the mosaic, because each result takes in pixels from
// shifted places. Mind the argument order: the destination comes first here, while FilterMosaic
// takes the source first.
template <class Tiled>
void ChromaticFrom(CFilterInfo& info, Tiled& image, int dx, int dy)
{
    Tiled copy;
    if (copy.Copy(image)) FilterChromaticAberration(&info, &image, &copy, dx, dy);
}

// The preview's block side: at least 1 however far the scale shrinks it.
int MosaicSide(int side, double s) { return s < 1 ? std::max(1, int(side * s)) : std::max(1, side); }

} // namespace

bool HeronFilter::Mosaic_Enabled(HeronCanvas* canvas) { return DepthClass(canvas) > 7; }

void HeronFilter::Mosaic_Preview(HeronCanvas* canvas, int width, int height, int blockFill)
{
    PreviewEntries(canvas, false,
                   [&](CVazavLayer& layer, CVazavViewFilter::Data& w, CFilterInfo& info, double s) {
                       // A side of 10 at scale 0.25 gives int(2.5) = 2, and a side of 3 gives 0,
                       // which is raised to 1.
                       const int bw = MosaicSide(width, s), bh = MosaicSide(height, s);
                       ForWorkImages<D64 | D32 | D16 | D8 | DMask>(
                           layer, w, [&](auto& image) { MosaicFrom(info, image, bw, bh, blockFill); });
                   });
}

void HeronFilter::Mosaic(HeronCanvas* canvas, int width, int height, int blockFill)
{
    // A block below one pixel means none, as in the preview.
    const int bw = std::max(1, width), bh = std::max(1, height);
    ApplyRow<D64 | D32 | D16 | D8 | DMask>(
        canvas, "Filter (Mosaic)", nullptr, true,
        [&](CFilterInfo& info, auto& image) { MosaicFrom(info, image, bw, bh, blockFill); });
}

bool HeronFilter::ChromaticAb_Enabled(HeronCanvas* canvas)
{
    return !CurrentOpMask(canvas) && DepthClass(canvas) >= 32;
}

void HeronFilter::ChromaticAb_Preview(HeronCanvas* canvas, int dx, int dy)
{
    PreviewEntries(canvas, false,
                   [&](CVazavLayer& layer, CVazavViewFilter::Data& w, CFilterInfo& info, double s) {
                       // The shifts are cut toward zero on both sides: at scale 0.5 a shift of -5
                       // previews as -2 and a shift of 1 as 0, though the apply still moves by the
                       // full pixel.
                       const int sx = s < 1 ? int(dx * s) : dx, sy = s < 1 ? int(dy * s) : dy;
                       ForWorkImages<D64 | D32 | DPlain>(
                           layer, w, [&](auto& image) { ChromaticFrom(info, image, sx, sy); });
                   });
}

void HeronFilter::ChromaticAb(HeronCanvas* canvas, int dx, int dy)
{
    ApplyRow<D64 | D32 | DPlain>(canvas, "Filter (ChromaticAb)", nullptr, true,
                                 [&](CFilterInfo& info, auto& image) { ChromaticFrom(info, image, dx, dy); });
}

// ---- ChannelOp ----

bool HeronFilter::ChannelOp_Enabled(HeronCanvas* canvas)
{
    return !CurrentOpMask(canvas) && !HasAnts(canvas) && DepthClass(canvas) >= 32;
}

void HeronFilter::ChannelOp_Preview(HeronCanvas* canvas, int a, int r, int g, int b)
{
    // The channel values have no extent in pixels, so unlike the blurs this preview needs no
    // scale.
    PreviewMany<D64 | D32 | DPlain>(
        canvas, [&](CFilterInfo& info, auto& image) { FilterChannelOp(&info, &image, a, r, g, b); });
}

void HeronFilter::ChannelOp(HeronCanvas* canvas, int a, int r, int g, int b)
{
    ApplyRow<D64 | D32 | DPlain>(canvas, "", nullptr, false, [&](CFilterInfo& info, auto& image) {
        FilterChannelOp(&info, &image, a, r, g, b);
    });
}

// ---- Noise ----

namespace {

template <class Tiled>
void NoiseOn(CFilterInfo& info, Tiled& image, double strength, int kind)
{
    // Only the 32-bit overload takes kind. The choice must be made at compile time, since this
    // body is instantiated for every listed image type; other depths ignore kind.
    if constexpr (std::is_same<Tiled, CImageTile<CImage32>>::value)
        FilterNoise(&info, image, strength, kind);
    else
        FilterNoise(&info, image, strength);
}

} // namespace

bool HeronFilter::Noise_Enabled(HeronCanvas* canvas)
{
    // Depth 1 is enough here, and the lists below have no D64. Any selected 64-bit layer therefore
    // refuses the filter, instead of being passed over without a word.
    return DepthClass(canvas) > 0 && !Has64Target(canvas, false);
}

void HeronFilter::Noise_Preview(HeronCanvas* canvas, double strength, int kind)
{
    PreviewMany<D32 | D16 | D8 | D1 | DMask>(
        canvas, [&](CFilterInfo& info, auto& image) { NoiseOn(info, image, strength, kind); });
}

void HeronFilter::Noise(HeronCanvas* canvas, double strength, int kind)
{
    ApplyRow<D32 | D16 | D8 | D1 | DMask>(
        canvas, "Filter (Noise)", nullptr, true,
        [&](CFilterInfo& info, auto& image) { NoiseOn(info, image, strength, kind); });
}

// ---- the filters the menus never enable ----

bool HeronFilter::Swirl_Enabled(HeronCanvas*) { return false; }

void HeronFilter::Swirl_Preview(HeronCanvas*, double) {}

void HeronFilter::Swirl(HeronCanvas* canvas, double angle)
{
    // The apply filters its targets whenever it is called; it does not consult the enable test.
    ApplyRow<D32 | D8 | DPlain>(canvas, "Filter (Swirl)", nullptr, true,
                                [&](CFilterInfo& info, auto& image) { FilterSwirl(&info, image, angle); });
}

bool HeronFilter::Wave_Enabled(HeronCanvas*) { return false; }
void HeronFilter::Wave_Preview(HeronCanvas*) {}
void HeronFilter::Wave(HeronCanvas*) {}
bool HeronFilter::Median_Enabled(HeronCanvas*) { return false; }
void HeronFilter::Median_Preview(HeronCanvas*) {}
void HeronFilter::Median(HeronCanvas*) {}

} // namespace zelk
