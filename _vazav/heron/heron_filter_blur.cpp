// The enable tests of the lens and motion blurs and of the comic line effects, the
// motion blur's small picture, the lens preview in slices and the line effects.
#include "_vazav/heron/heron_filter.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_filter_frame.h"
#include "_vazav/layer/selection.h"
#include "zelk/core/random.h"
#include "zelk/effect/comic_lines.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/lens_blur.h"
#include "zelk/filter/motion_blur.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zelk {

using namespace heron_filter;

namespace {

// The current layer when it is the one selected bitmap, its own operand, and of a
// depth the filter changes.
CVazavLayer* SingleOperand(HeronCanvas* canvas, bool (*depthOk)(const CVazavLayer&))
{
    NDoc d;
    if (!Take(canvas, d)) return nullptr;
    CVazavLayer* layer = LayerOf(d, d.core->ActiveIndex());
    if (!layer || !layer->OpLayer() || !depthOk(*layer)) return nullptr;
    // The size is tested before the first element is read, as the list may be empty. The
    // comparison with the active index is still needed: the one selected bitmap layer can be
    // another than the current one.
    const std::vector<int> selected = d.core->SelectedIndexBitmap();
    return selected.size() == 1 && selected[0] == d.core->ActiveIndex() ? layer : nullptr;
}

// The enable tests and the code doing the work share these three predicates, so a filter is
// offered for exactly the depths it goes on to accept. Widening one means giving the work behind
// it a branch for the new depth.
bool LensDepth(const CVazavLayer& l) { return l.Is32Bpp(); }
bool MotionDepth(const CVazavLayer& l) { return l.Is32Bpp() || l.Is8Bpp(); }
bool LineDepth(const CVazavLayer& l) { return l.Is32Bpp() || l.Is8Bpp() || l.Is1Bpp(); }

// A selection whose mask has no allocated tile counts as none, so the line generators get a null
// area mask rather than an empty one.
CImageTile<CImage8>* SelectionOf(const NDoc& d)
{
    CVazavSelect* select = d.core->CurrentSelect();
    CImageTile<CImage8>* mask = select ? select->GetMask() : nullptr;
    return mask && mask->AllocatedTiles() > 0 ? mask : nullptr;
}

// The ink of the foreground colour in a target's depth.
TBpp32 InkOf(const CVazavControl& c, CImageTile<CImage32>*) { return c.Color(); }
// The pointer argument is not read; its type alone picks the overload, so the ink matches the
// pixel type of the target.
TBpp8 InkOf(const CVazavControl& c, CImageTile<CImage8>*) { return c.Color8(); }
TBpp1 InkOf(const CVazavControl& c, CImageTile<CImage1>*) { return c.Color1(); }

// One layer pixel over opaque white.
TBpp32 OverWhite(const CVazavLayer& layer, int x, int y)
{
    if (layer.Is32Bpp()) {
        const TBpp32 s = layer.Img32().PixelGetAverage(x, y, 0);
        // Adding 127 before the division rounds to the nearest value: black at alpha 128 gives (0
        // + 255 * 127 + 127) / 255 = 127. Alpha 0 gives 255, plain white, whatever colour the
        // pixel holds.
        auto mix = [&](int c) { return uint32_t((c * s.a + 255 * (255 - s.a) + 127) / 255); };
        return MakeBpp32(0xFF000000u | mix(s.r) << 16 | mix(s.g) << 8 | mix(s.b));
    }
    // An 8-bit layer stores the amount of ink, so it is inverted for display: 255 becomes black
    // and 0 white. Callers must have checked for 32 or 8 bits, because any other depth would end
    // up here too.
    const uint32_t v = 255u - layer.Img8().PixelGetAverage(x, y, 0).v;
    return MakeBpp32(0xFF000000u | v << 16 | v << 8 | v);
}

// Draws one generator's lines with a private random state seeded by seed: the
// generators draw in a fixed order per line, so the lines depend on the seed alone.
template <class L, class Draw>
void DrawSeeded(const L& lines, unsigned long seed, Draw&& draw)
{
    // The scope has to open before the seeding. The seed then goes into the private state, and the
    // thread's other random sequence continues undisturbed afterwards.
    CRandomScope scope(0);
    NRandSeed(seed);
    // The generator is handed over by non-const reference, so it works on a copy and the caller's
    // settings stay as they were.
    L copy = lines;
    draw(copy);
}

template <class L, class R>
void LinePreview(HeronCanvas* canvas, const L& lines, unsigned long seed, R&& rasterlize)
{
    NDoc d;
    if (!Take(canvas, d)) return;
    CVazavViewFilter* work = d.view->Filter();
    if (!work) return;
    // The work copy is rebuilt from the document on each call, so the lines of the previous
    // preview are gone before new ones are drawn.
    work->WorkUpdate(CVazavViewFilter::MARGIN);
    CVazavLayer* layer = LayerOf(d, work->LayerIndex(0));
    CVazavViewFilter::Data* w = work->WorkAt(0);
    if (layer && w && LineDepth(*layer)) {
        L set = lines;
        set.areaMask = SelectionOf(d);
        // The target is the layer's own copy while the layout is the whole canvas, so the
        // generator needs to know where the layer sits. The apply draws on a canvas-sized image
        // and uses 0 for both.
        set.offsetX = layer->OfsX();
        set.offsetY = layer->OfsY();
        set.clip = d.view->ShownCanvasRect();
        // A preview can neither be cancelled nor report its progress, and its edges are drawn
        // without oversampling; the apply turns both on.
        set.progress = nullptr;
        set.oversample = false;
        const CVazavControl& control = *d.event->Control();
        const double s = work->Scale();
        CFilterInfo shown;
        SetFilterInfoPreview(d.view, layer, &shown);
        ForWorkImages<D32 | D8 | D1>(*layer, *w, [&](auto& image) {
            using Tiled = std::decay_t<decltype(image)>;
            auto paint = [&](auto& target) {
                DrawSeeded(set, seed, [&](L& l) {
                    // The layout stays in canvas pixels and the scale travels beside it, so with
                    // one seed the preview and the apply place their lines over the same area.
                    NRECT layout(0, 0, d.core->Width(), d.core->Height());
                    rasterlize(l, &target, &layout, s, InkOf(control, &target));
                });
            };
            auto draw = [&](Tiled& target) {
                // The apply fills a protected layer keeping each pixel's alpha: the
                // lines are drawn apart and laid over the same way.
                if constexpr (std::is_same<Tiled, CImageTile<CImage32>>::value) {
                    Tiled lines;
                    // This inner lines is an image and hides the generator of the same name; the
                    // generator's settings are already in set. If the image cannot be sized, the
                    // lines are painted straight onto the target.
                    if (layer->ProtectAlpha() && lines.Resize(target.Width(), target.Height())) {
                        paint(lines);
                        CBltInfo<TBpp32> over;
                        over.type = TBltType::Normal;
                        target.Blt(&over, 0, 0, lines, 0, 0, target.Width(), target.Height());
                        return;
                    }
                }
                paint(target);
            };
            // The apply fills only the selection; so does the preview, where the copy
            // has a depth the selection can be merged into.
            if constexpr (!std::is_same<Tiled, CImageTile<CImage1>>::value) {
                // The lines go onto a second copy, and only then is that copy merged into the
                // shown image through the selection mask. Pixels outside the selection thus keep
                // their old content. Without memory for the copy the lines are drawn directly.
                if (shown.mask) {
                    Tiled drawn;
                    if (drawn.Copy(image)) {
                        draw(drawn);
                        MergeWithMask(&shown, image, drawn);
                        return;
                    }
                }
            }
            draw(image);
        });
    }
    canvas->OnUpdateViewDirty();
}

// Draws the lines first as pure coverage on a canvas-sized 8-bit image and afterwards fills the
// layer with the foreground colour through it. The long, cancellable part thus runs before the
// document is touched, and the soft edges from oversampling end up as partial fills.
template <class L, class R>
void LineApply(HeronCanvas* canvas, const L& lines, unsigned long seed, const std::string& name,
               HeronFilter::TProgress progress, R&& rasterlize)
{
    NDoc d;
    if (!Take(canvas, d)) return;
    CVazavLayer* layer = LayerOf(d, d.core->ActiveIndex());
    if (!layer || !layer->OpLayer() || !LineDepth(*layer)) return;
    // The watch must exist before its callback is taken and must outlive the drawing, since
    // Cancelled is asked afterwards.
    NCancelWatch watch(progress);
    L set = lines;
    set.areaMask = SelectionOf(d);
    set.offsetX = 0;
    set.offsetY = 0;
    set.clip = set.areaMask ? set.areaMask->ColoredRectDetail() : NRECT();
    set.progress = watch.Callback();
    set.oversample = true;
    CImageTile<CImage8> coverage;
    if (!coverage.Resize(d.core->Width(), d.core->Height())) return;
    DrawSeeded(set, seed, [&](L& l) {
        NRECT layout(0, 0, d.core->Width(), d.core->Height());
        // Full size, with 255 as full coverage; the real colour comes in only with the fill below.
        rasterlize(l, &coverage, &layout, 1.0, TBpp8{255});
    });
    // Nothing was changed yet: a cancel leaves no step.
    if (watch.Cancelled()) return;
    const TBpp32 colour = d.event->Control()->Color();
    CVazavUndo* undo = d.event->Undo();
    NRECT changed;
    // The fills take the core and not the layer, so layer has to be the current one, as it is
    // here. Each gets the undo object and the step's name, and answers the changed area, which is
    // what the view is told to refresh.
    if (layer->Is32Bpp())
        changed = CVazavAct::Fill32_(colour, coverage, d.core, undo, name);
    else if (layer->Is8Bpp())
        changed = CVazavAct::Fill8_(colour, coverage, d.core, undo, name);
    else
        changed = CVazavAct::Fill1_(colour, coverage, d.core, undo, name);
    CVazavAct::LayerEdit(d.view, layer, changed);
}

} // namespace

// ---- enable tests ----

bool HeronFilter::MotionBlur_Enabled(HeronCanvas* canvas) { return SingleOperand(canvas, MotionDepth); }
bool HeronFilter::LensBlur_Enabled(HeronCanvas* canvas) { return SingleOperand(canvas, LensDepth); }
bool HeronFilter::LineEffect_Enabled(HeronCanvas* canvas) { return SingleOperand(canvas, LineDepth); }

// ---- the motion blur's small picture ----

bool HeronFilter::MotionBlur_Thumb(HeronCanvas* canvas, int width, int height, double distance, double angle,
                                   CImage32& out)
{
    NDoc d;
    if (width < 1 || height < 1 || !Take(canvas, d)) return false;
    const CVazavLayer* layer = LayerOf(d, d.core->ActiveIndex());
    if (!layer || !MotionDepth(*layer) || layer->Width() < 1 || layer->Height() < 1) return false;
    const NRECT fit = FitRect(width, height, layer->Width(), layer->Height());
    // A very flat or narrow layer may shrink to nothing in the picture. One pixel at least keeps
    // it visible and keeps the divisions by fw and fh valid.
    const int fw = std::max(1, fit.width), fh = std::max(1, fit.height);
    CImage32 surface(width, height);
    surface.Fill(MakeBpp32(0xFFFFFFFFu));
    const int left = width / 2 - fw / 2, top = height / 2 - fh / 2;
    for (int y = 0; y < fh; ++y) {
        const int ly = int((y + 0.5) * layer->Height() / fh);
        for (int x = 0; x < fw; ++x) {
            const int lx = int((x + 0.5) * layer->Width() / fw);
            if (TBpp32* p = surface.PixelAddress(left + x, top + y)) *p = OverWhite(*layer, lx, ly);
        }
    }
    CImageTile<CImage32> tiled;
    if (!tiled.Copy(&surface)) return false;
    CFilterInfo info;
    info.rect = NRECT(0, 0, width, height);
    // The distance shrinks with the picture and is cut to a whole number: 50 on a layer 1000 wide
    // shown 200 wide gives 10, and a distance of 3 gives 0.6, raised to 1.
    const double n = std::max(1.0, std::trunc(distance * fw / layer->Width()));
    // The namespace has to be spelled out: inside this class the plain name finds the member
    // MotionBlur, which would hide the filter function.
    zelk::MotionBlur(&info, tiled, n, angle);
    return tiled.Export(&out);
}

// ---- the lens preview ----

HeronFilter::LensPreview::LensPreview() : m_job(std::make_unique<CLensBlur>()) {}
// Defined here because the header only declares CLensBlur, and the unique_ptr needs the complete
// type to destroy it.
HeronFilter::LensPreview::~LensPreview() = default;

bool HeronFilter::LensPreview::Start(HeronCanvas* canvas, double radius, double brightness)
{
    // A new job is done until it is prepared.
    m_job = std::make_unique<CLensBlur>();
    // A radius of 0 marks the job as not prepared. It is set only after Init succeeds, so any
    // early return below leaves a preview whose steps draw nothing.
    m_radius = 0;
    NDoc d;
    if (!Take(canvas, d)) return false;
    CVazavViewFilter* work = d.view->Filter();
    if (!work) return false;
    work->WorkUpdate(CVazavViewFilter::MARGIN);
    canvas->OnUpdateViewDirty();
    CVazavLayer* layer = LayerOf(d, work->LayerIndex(0));
    CVazavViewFilter::Data* w = work->WorkAt(0);
    if (!layer || !w || !w->image32 || !LensDepth(*layer) || !layer->OpLayer()) return false;
    // Radius 5 at scale 0.5 gives 2.5, rounded to 3; radius 1 at scale 0.25 rounds to 0 and is
    // raised to 1, since 0 is reserved for no job.
    const int r = std::max(1, int(std::lround(radius * work->Scale())));
    CFilterInfo info;
    SetFilterInfoPreview(d.view, layer, &info);
    if (!m_job->Init(&info, *w->image32, r, brightness)) return false;
    m_radius = r;
    // The position is remembered so that Step can place its dirty area without looking up the
    // layer again. It is taken once per Start.
    m_ofsX = layer->OfsX();
    m_ofsY = layer->OfsY();
    // The copy holds the source: the first step need only show its own rows.
    m_shownAll = true;
    return true;
}

bool HeronFilter::LensPreview::Step(HeronCanvas* canvas, unsigned long budgetMs)
{
    NDoc d;
    // Without a job this answers true and the timer can stop. If the canvas is refused for the
    // moment while the job runs, it answers false, and a later tick goes on from the same row.
    if (m_radius == 0 || !Take(canvas, d)) return !Running();
    CVazavViewFilter* work = d.view->Filter();
    CVazavViewFilter::Data* w = work ? work->WorkAt(0) : nullptr;
    // This refers to an image inside the job, so it must not be used once Clear has replaced the
    // job.
    const CImageTile<CImage32>& out = m_job->Destination();
    // The copy was rebuilt at another level meanwhile: the job no longer fits it.
    if (!w || !w->image32 || w->image32->Width() != out.Width() || w->image32->Height() != out.Height()) {
        Clear();
        return true;
    }
    // Read before the job advances, as it marks where this slice's band begins.
    const int from = m_job->CurrentRow();
    if (Running()) {
        if (NMultiThread())
            m_job->ProcessMT(budgetMs);
        else
            m_job->Process(budgetMs);
    }
    if (m_shownAll) {
        // Only the band of tile rows this slice computed, and only its part of the
        // window drawn again.
        const int top = from / out.TILE * out.TILE;
        // The band begins at the start of the tile row holding the first new row, so tiles are
        // copied from their top edge; it is cut at the image's height. With tiles of 128 rows, a
        // slice starting at row 300 would copy from row 256.
        const int rows = std::min(out.Height(), m_job->CurrentRow() + 1) - top;
        if (rows <= 0) return !Running();
        const NRECT band(0, top, out.Width(), rows);
        w->image32->Copy(out, &band);
        const double s = work->Scale() > 0 ? work->Scale() : 1.0;
        // The band is turned from work copy pixels into canvas pixels and widened a little against
        // rounding. With top 256, 100 rows, scale 0.5 and offset 10, the rows 522 to 722 are
        // needed, and the area starts at 521 and is 202 high.
        d.view->AddDirty(int(std::floor(m_ofsX)), int(std::floor(top / s + m_ofsY)) - 1,
                         int(out.Width() / s) + 2, int(std::ceil(rows / s)) + 2);
        d.view->UpdateViewFast();
    } else {
        // Every row done so far, also of a finished job: after the layer was shown
        // unblurred they come back at once.
        w->image32->Copy(out);
        // The copy now holds every finished row, so the following steps can go back to showing
        // their own band only.
        m_shownAll = true;
        canvas->OnUpdateViewDirty();
    }
    return !Running();
}

// A cancelled job counts as stopped just like a finished one, and so does a fresh one that was not
// prepared.
bool HeronFilter::LensPreview::Running() const { return !m_job->IsDone() && !m_job->IsCancelled(); }

void HeronFilter::LensPreview::Clear()
{
    // Putting a fresh job in place frees the old images and leaves a valid object behind; the zero
    // radius makes Step skip it.
    m_job = std::make_unique<CLensBlur>();
    m_radius = 0;
}

void HeronFilter::LensPreview::Shown() { m_shownAll = false; }

// ---- the comic line effects ----

namespace {

// A function object with a templated call, not a lambda for one type: the same object serves the
// 32-, 8- and 1-bit work copies and the coverage image, each with its own ink. The centre goes on
// unscaled, with the scale beside it.
struct NRadialDraw {
    double cx, cy;
    template <class Tile, class Ink>
    void operator()(CFilterLineRadial& l, Tile* t, NRECT* layout, double s, Ink ink) const
    {
        l.Rasterlize(t, layout, s, cx, cy, ink);
    }
};

struct NUrchinDraw {
    double cx, cy;
    template <class Tile, class Ink>
    void operator()(CFilterLineUrchin& l, Tile* t, NRECT* layout, double s, Ink ink) const
    {
        l.Rasterlize(t, layout, s, cx, cy, ink);
    }
};

// Parallel lines have no centre, so this one carries no state.
struct NParallelDraw {
    template <class Tile, class Ink>
    void operator()(CFilterLineParallel& l, Tile* t, NRECT* layout, double s, Ink ink) const
    {
        l.Rasterlize(t, layout, s, ink);
    }
};

} // namespace

void HeronFilter::LineRadial_Preview(HeronCanvas* canvas, const CFilterLineRadial& lines, double cx,
                                     double cy, unsigned long seed)
{
    // Preview and apply are given the same kind of draw object, so for equal lines, centre and
    // seed they differ only in the target, the scale and the settings made in LinePreview and
    // LineApply.
    LinePreview(canvas, lines, seed, NRadialDraw{cx, cy});
}

void HeronFilter::LineRadial(HeronCanvas* canvas, const CFilterLineRadial& lines, double cx, double cy,
                             unsigned long seed, TProgress progress)
{
    LineApply(canvas, lines, seed, "Filter (Concentrated Line)", progress, NRadialDraw{cx, cy});
}

void HeronFilter::LineParallel_Preview(HeronCanvas* canvas, const CFilterLineParallel& lines,
                                       unsigned long seed)
{
    LinePreview(canvas, lines, seed, NParallelDraw{});
}

void HeronFilter::LineParallel(HeronCanvas* canvas, const CFilterLineParallel& lines, unsigned long seed,
                               TProgress progress)
{
    LineApply(canvas, lines, seed, "Filter (Parallel Lines)", progress, NParallelDraw{});
}

void HeronFilter::LineUrchin_Preview(HeronCanvas* canvas, const CFilterLineUrchin& lines, double cx,
                                     double cy, unsigned long seed)
{
    LinePreview(canvas, lines, seed, NUrchinDraw{cx, cy});
}

void HeronFilter::LineUrchin(HeronCanvas* canvas, const CFilterLineUrchin& lines, double cx, double cy,
                             unsigned long seed, TProgress progress)
{
    LineApply(canvas, lines, seed, "Filter (Sea Urchin Flash)", progress, NUrchinDraw{cx, cy});
}

} // namespace zelk
