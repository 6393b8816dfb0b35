// The lens and motion blurs and the comic line effects through a real canvas: the
// menu admits exactly the layers their applies change; a line apply is the
// generator's lines drawn into a coverage image and filled, the seed alone deciding
// the lines; the lens preview computes in slices what the apply computes.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_filter.h"
#include "_vazav/view/view_info.h"
#include "tests/_vazav/document/document_test_util.h"
#include "zelk/core/random.h"
#include "zelk/effect/comic_lines.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/lens_blur.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace zelk::test {
namespace {

using T32 = CImageTile<CImage32>;
using T8 = CImageTile<CImage8>;
using T1 = CImageTile<CImage1>;

const TBpp32 kInk = MakeBpp32(0xFF2040C0u);

// A canvas of its own manager, client 400 x 300 at zoom 1, one patterned layer.
struct NBlurCanvas {
    // Declared before the canvas, so it is destroyed after it: the canvas is built on this
    // manager's address.
    HeronManager m;
    std::unique_ptr<HeronCanvas> c;

    NBlurCanvas(int w, int h, TLayerType kind)
    {
        m.System()->SetRuler(false);
        c = std::make_unique<HeronCanvas>(&m);
        c->Initialize(w, h, 350);
        c->OnResize(400, 300);
        Make(0, kind);
        e().SetActive(0);
        c->Event()->Control()->SetColor(kInk);
    }
    CVazavEngine& e() { return *c->Core(); }
    CVazavLayer& layer() { return *e().LayerAt(0); }
    int Steps() { return c->Data()->Undo()->Count(); }
    // Reinitialises the layer at the index, or appends one when the index is past the last layer.
    // The pattern depends on nothing but position and kind, so two canvases of the same size and
    // kind start out with equal pixels; the comparisons against a twin or a fresh canvas rest on
    // that.
    CVazavLayer* Make(int index, TLayerType kind)
    {
        CVazavLayer* l = index < e().LayerNum() ? e().LayerAt(index) : nullptr;
        if (!l) {
            int at = -1;
            l = e().AppendLayer(&at);
        }
        l->Initialize(kind, e().Width(), e().Height(), &e());
        for (int y = 0; y < l->Height(); ++y)
            for (int x = 0; x < l->Width(); ++x) {
                // The masks wrap the ramps into a byte: at (40, 10) red is 280 + 30 = 310, which
                // wraps to 54, green is 240 and blue is 110. Neighbouring pixels differ, so a blur
                // has something to change.
                const uint32_t r = (x * 7 + y * 3) & 255, g = (x * 5 + 40) & 255, b = (y * 11) & 255;
                if (l->Is32Bpp()) Poke(l->Img32(), x, y, MakeBpp32(0xFF000000u | r << 16 | g << 8 | b));
                if (l->Is8Bpp()) Poke(l->Img8(), x, y, TBpp8{uint8_t((x * 3 + y * 5) & 127)});
                if (l->Is1Bpp()) Poke(l->Img1(), x, y, TBpp1{uint8_t((x / 5 + y / 3) & 1)});
                // On the 64 x 48 scene the largest value is 63 * 300 + 47 * 170 = 26890, so the
                // ramp does not wrap there.
                if (l->Is16Bpp()) Poke(l->Img16(), x, y, TBpp16{uint16_t(x * 300 + y * 170)});
                if (l->Is64Bpp()) {
                    TBpp64 p;
                    // Multiplying by 257 widens a byte to 16 bits by repeating it: 0x40 becomes
                    // 0x4040 and 255 becomes 65535. The lowest 16 bits stay zero.
                    p.argb = 0xFFFF000000000000ull | uint64_t(r * 257) << 32 | uint64_t(g * 257) << 16;
                    Poke(l->Img64(), x, y, p);
                }
            }
        // The pokes write straight into the image, so the edit is announced afterwards. None of
        // this counts as an undo step: the tests expect a count of 0 on a canvas that has only
        // been set up.
        CVazavAct::LayerEdit(c->View(), l);
        return l;
    }
    // Adds a rectangle to the current selection's mask and clears nothing, so repeated calls add
    // up. The bounds are half open: NRECT(20, 10, 60, 50) selects x 20 to 79 and y 10 to 59.
    // Nothing is clipped here, so the rectangle has to lie on the canvas. The ASSERT leaves only
    // this helper, not the test that called it.
    void Select(const NRECT& r)
    {
        CVazavSelect* s = e().CurrentSelect();
        ASSERT_NE(s, nullptr);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Poke(s->Mask(), x, y, TBpp8{255});
    }
};

// The sizes are compared first, so the loops read both images at the same positions within their
// bounds. Images of different size are simply unequal.
template <class T>
bool Same(const CImageTile<T>& a, const CImageTile<T>& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(Peek(a, x, y) == Peek(b, x, y))) return false;
    return true;
}

// Every image of the layer, byte for byte, as a string.
std::string Pixels(CVazavLayer& l)
{
    std::string s;
    auto add = [&](auto& img) {
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                const auto p = Peek(img, x, y);
                s.append(reinterpret_cast<const char*>(&p), sizeof(p));
            }
    };
    // The layer picks the image of its own depth, and the generic lambda takes whichever pixel
    // type comes. The string holds no width, height or kind, so two results are comparable only
    // between layers that share them.
    l.ForKindImage([&](auto& img) { add(img); });
    return s;
}

// ---- what the menu admits ----

enum TScene : int { One1, One8, One16, One32, One64, Mask32, Two, SceneCount };
// Indexed by TScene, so its order must follow the enum. A new scene needs an entry here and a
// further mark in each expected string, since both are read by index up to SceneCount.
const TLayerType kSceneKind[] = {Layer1Bpp,  Layer8Bpp,  Layer16Bpp, Layer32Bpp,
                                 Layer64Bpp, Layer32Bpp, Layer32Bpp};

// The last two scenes start from a plain 32-bit layer, which the filters under test accept. What
// they add, a mask or a second selected layer, is therefore the sole reason for a refusal.
std::unique_ptr<NBlurCanvas> Scene(TScene s)
{
    auto f = std::make_unique<NBlurCanvas>(64, 48, kSceneKind[s]);
    if (s == Mask32) {
        CVazavLayerMask* mask = f->layer().CreateMask(CVazavLayerProp::OpMask);
        EXPECT_NE(mask, nullptr);
        CVazavAct::LayerMaskEdit(f->c->View(), &f->layer());
    }
    if (s == Two) {
        // The canvas has one layer at this point, so index 1 appends. The first layer is then made
        // active again and the new one is added to the selection, which leaves two selected.
        f->Make(1, Layer8Bpp);
        f->e().SetActive(0);
        f->e().AddSelected({1});
    }
    return f;
}

// The expected string is read by scene index, with '1' for offered: "0101000" has its marks at 1
// and 3, the single 8-bit and the single 32-bit layer.
struct NAdmitCase {
    const char* filter;
    std::function<bool(HeronCanvas*)> enabled;
    std::function<void(HeronCanvas*)> apply;
    // One mark per scene in TScene order.
    const char* expected;
};

class HeronBlurAdmit : public ::testing::TestWithParam<NAdmitCase> {};

TEST_P(HeronBlurAdmit, TheMenuAdmitsOnlyWhatTheApplyChanges)
{
    const NAdmitCase& k = GetParam();
    for (int s = 0; s < SceneCount; ++s) {
        auto f = Scene(TScene(s));
        // A new scene is built for each mark, so no answer depends on what an earlier apply left
        // behind.
        EXPECT_EQ(k.enabled(f->c.get()), k.expected[s] == '1') << k.filter << " in scene " << s;
        // A layer of one selected: the apply changes it, with one step, exactly when
        // the menu offers the filter.
        if (s == Mask32 || s == Two) continue;
        const std::string before = Pixels(f->layer());
        const int steps = f->Steps();
        // The apply is called even where the menu refuses the layer, so its own refusal is tested
        // too: it must leave both the pixels and the undo count as they were.
        k.apply(f->c.get());
        const bool changed = Pixels(f->layer()) != before;
        EXPECT_EQ(changed, k.expected[s] == '1') << k.filter << " in scene " << s;
        EXPECT_EQ(f->Steps(), steps + (changed ? 1 : 0)) << k.filter << " in scene " << s;
    }
}

CFilterLineRadial Radial()
{
    CFilterLineRadial l;
    l.length = 0.7;
    l.width = 6;
    l.density = 0.5;
    l.lengthRandom = 0.2;
    l.densityRandom = 0;
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeronBlurAdmit,
    ::testing::Values(
        //                                                              1 8 16 32 64 M T
        NAdmitCase{"LensBlur", HeronFilter::LensBlur_Enabled,
                   [](HeronCanvas* c) { HeronFilter::LensBlur(c, 3, 2.0, nullptr); }, "0001000"},
        NAdmitCase{"MotionBlur", HeronFilter::MotionBlur_Enabled,
                   [](HeronCanvas* c) { HeronFilter::MotionBlur(c, 8, 0.5, nullptr); }, "0101000"},
        NAdmitCase{"LineEffect", HeronFilter::LineEffect_Enabled,
                   [](HeronCanvas* c) { HeronFilter::LineRadial(c, Radial(), 32, 24, 5, nullptr); },
                   "1101000"}),
    [](const ::testing::TestParamInfo<NAdmitCase>& i) { return std::string(i.param.filter); });

TEST(HeronBlurAdmit, NothingIsAdmittedWhileTheBrushThreadWorks)
{
    // A single 32-bit layer is one that all three filters admit when idle, as the table shows, so
    // the busy flag alone accounts for the refusals.
    NBlurCanvas f(64, 48, Layer32Bpp);
    f.c->ThreadBusy().store(true);
    EXPECT_FALSE(HeronFilter::LensBlur_Enabled(f.c.get()));
    EXPECT_FALSE(HeronFilter::MotionBlur_Enabled(f.c.get()));
    EXPECT_FALSE(HeronFilter::LineEffect_Enabled(f.c.get()));
    f.c->ThreadBusy().store(false);
}

// ---- the line effects ----

enum TLines : int { Concentrated, Parallel, Urchin };

struct NLineCase {
    const char* name;
    TLines kind;
    TLayerType layer;
    bool select;
};

// The generator's record of each kind, as a dialog fills its slider fields.
struct NLineSet {
    CFilterLineRadial radial = Radial();
    CFilterLineParallel parallel;
    CFilterLineUrchin urchin;
    // The centre in full-size canvas pixels, used by the concentrated and urchin kinds. It lies
    // inside both selections the tests make, so the lines have their centre within the selected
    // area.
    double cx = 40, cy = 30;
    NLineSet()
    {
        parallel.length = 0.7;
        parallel.width = 4;
        parallel.direction = 0.6;
        urchin.length = 0.5;
        urchin.width = 5;
        urchin.density = 0.3;
        urchin.fadePosition = 0.5;
    }
};

// The null callback means no progress is reported and nothing can stop the apply. The seed is an
// argument of the call; the caller does not seed the shared generator for it.
void ApplyLines(TLines kind, HeronCanvas* c, const NLineSet& s, unsigned long seed)
{
    if (kind == Concentrated) HeronFilter::LineRadial(c, s.radial, s.cx, s.cy, seed, nullptr);
    if (kind == Parallel) HeronFilter::LineParallel(c, s.parallel, seed, nullptr);
    if (kind == Urchin) HeronFilter::LineUrchin(c, s.urchin, s.cx, s.cy, seed, nullptr);
}

void PreviewLines(TLines kind, HeronCanvas* c, const NLineSet& s, unsigned long seed)
{
    if (kind == Concentrated) HeronFilter::LineRadial_Preview(c, s.radial, s.cx, s.cy, seed);
    if (kind == Parallel) HeronFilter::LineParallel_Preview(c, s.parallel, seed);
    if (kind == Urchin) HeronFilter::LineUrchin_Preview(c, s.urchin, s.cx, s.cy, seed);
}

// The coverage by hand: the generator seeded, at full size, oversampled, laid out
// over the selection's exact bounds when there is one.
void Coverage(TLines kind, const NLineSet& s, unsigned long seed, T8* selection, T8& out)
{
    // The layout stays the whole image even under a selection. The selection narrows the lines
    // through the clip and the area mask instead.
    NRECT layout(0, 0, out.Width(), out.Height());
    // Here the generator is called directly and draws from the shared sequence, so that sequence
    // is seeded just before. For the comparison to hold, an apply given the same seed has to draw
    // the same numbers.
    NRandSeed(seed);
    auto prepare = [&](CFilterLineBase& l) {
        l.oversample = true;
        l.areaMask = selection;
        if (selection) l.clip = selection->ColoredRectDetail();
    };
    if (kind == Concentrated) {
        // A copy, because prepare writes the oversampling, mask and clip into the record, while
        // the caller's set is const and also goes to the apply.
        CFilterLineRadial l = s.radial;
        prepare(l);
        // Scale 1.0 is full size, and 255 is full coverage, not a colour; the ink comes in later,
        // when the coverage is filled.
        l.Rasterlize(&out, &layout, 1.0, s.cx, s.cy, TBpp8{255});
    }
    if (kind == Parallel) {
        CFilterLineParallel l = s.parallel;
        prepare(l);
        l.Rasterlize(&out, &layout, 1.0, TBpp8{255});
    }
    if (kind == Urchin) {
        CFilterLineUrchin l = s.urchin;
        prepare(l);
        l.Rasterlize(&out, &layout, 1.0, s.cx, s.cy, TBpp8{255});
    }
}

class HeronLines : public ::testing::TestWithParam<NLineCase> {};

TEST_P(HeronLines, TheApplyFillsTheGeneratorsCoverageInTheForegroundColour)
{
    const NLineCase& k = GetParam();
    const unsigned long seed = 4321;
    NLineSet set;
    // The first canvas goes through the facade. The twin, equal in pattern and selection, gets the
    // same result by hand from Coverage and the fill for its depth.
    NBlurCanvas f(96, 72, k.layer), twin(96, 72, k.layer);
    if (k.select) {
        f.Select(NRECT(10, 8, 50, 40));
        twin.Select(NRECT(10, 8, 50, 40));
    }
    ApplyLines(k.kind, f.c.get(), set, seed);
    EXPECT_EQ(f.Steps(), 1);

    T8 coverage;
    ASSERT_TRUE(coverage.Resize(96, 72));
    Coverage(k.kind, set, seed, k.select ? twin.e().CurrentSelect()->GetMask() : nullptr, coverage);
    // Without lines in the coverage the comparison below would only show that two untouched layers
    // are equal.
    ASSERT_GT(coverage.AllocatedTiles(), 0);
    const NRECT r = [&] {
        // The default branch serves the 1-bit layers, the one remaining kind in the table. A case
        // with another depth needs a branch of its own.
        switch (twin.layer().Type()) {
        case Layer32Bpp: return CVazavAct::Fill32_(kInk, coverage, &twin.e(), twin.c->Data()->Undo(), "");
        case Layer8Bpp: return CVazavAct::Fill8_(kInk, coverage, &twin.e(), twin.c->Data()->Undo(), "");
        default: return CVazavAct::Fill1_(kInk, coverage, &twin.e(), twin.c->Data()->Undo(), "");
        }
    }();
    ASSERT_GT(r.width, 0);
    EXPECT_EQ(Pixels(f.layer()), Pixels(twin.layer())) << k.name;

    // One step that undoes byte for byte.
    NBlurCanvas fresh(96, 72, k.layer);
    // The apply must have changed the layer, or the undo check after it would pass with nothing
    // undone.
    ASSERT_NE(Pixels(f.layer()), Pixels(fresh.layer()));
    f.c->OnUndo();
    EXPECT_EQ(Pixels(f.layer()), Pixels(fresh.layer())) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Table, HeronLines,
                         ::testing::Values(NLineCase{"concentrated32", Concentrated, Layer32Bpp, false},
                                           NLineCase{"concentrated8selected", Concentrated, Layer8Bpp, true},
                                           NLineCase{"concentrated1", Concentrated, Layer1Bpp, false},
                                           NLineCase{"parallel32selected", Parallel, Layer32Bpp, true},
                                           NLineCase{"parallel8", Parallel, Layer8Bpp, false},
                                           NLineCase{"urchin32", Urchin, Layer32Bpp, false},
                                           NLineCase{"urchin1selected", Urchin, Layer1Bpp, true}),
                         [](const ::testing::TestParamInfo<NLineCase>& i) {
                             // GoogleTest builds the test's name from this string, so it must be
                             // unique in the table and made of letters, digits or underscores; a
                             // space or a hyphen is refused.
                             return std::string(i.param.name);
                         });

TEST(HeronLines, TheSeedAloneDecidesTheLinesAndTheSharedSequenceStaysPut)
{
    NLineSet set;
    NBlurCanvas a(96, 72, Layer32Bpp), b(96, 72, Layer32Bpp), other(96, 72, Layer32Bpp);
    // The shared generator is where the brush thread's strokes draw from: an apply
    // neither reads nor moves it.
    NRandSeed(99);
    const int first = NRand();
    NRandSeed(99);
    // The first canvas is drawn with the shared generator at 12345, the second with it at 99.
    // Equal layers then show that the apply takes its lines from its own seed, 77, alone.
    NRandSeed(12345);
    ApplyLines(Concentrated, a.c.get(), set, 77);
    NRandSeed(99);
    ApplyLines(Concentrated, b.c.get(), set, 77);
    // The first number after seeding with 99 must still be the next one out. An apply that drew
    // from the shared sequence, or reseeded it and left it so, would give another number here.
    EXPECT_EQ(NRand(), first);
    ApplyLines(Concentrated, other.c.get(), set, 78);
    EXPECT_EQ(Pixels(a.layer()), Pixels(b.layer()));
    EXPECT_NE(Pixels(a.layer()), Pixels(other.layer()));
}

TEST(HeronLines, AtZoomOneThePreviewDrawsTheAppliedLinesWithoutOversampling)
{
    for (TLines kind : {Concentrated, Parallel, Urchin}) {
        NLineSet set;
        NBlurCanvas f(128, 96, Layer32Bpp);
        const std::string before = Pixels(f.layer());
        PreviewLines(kind, f.c.get(), set, 11);
        EXPECT_EQ(Pixels(f.layer()), before) << "the preview changes no pixel of the layer";
        CVazavViewFilter& work = *f.c->View()->Filter();
        // One selected layer gives one work entry, the copy the preview draws into.
        ASSERT_EQ(work.WorkNum(), 1);
        ASSERT_TRUE(work.WorkAt(0)->image32);
        ApplyLines(kind, f.c.get(), set, 11);
        // Only the edges' anti-aliasing differs: oversampled against plain.
        int far = 0, drawn = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 128; ++x) {
                const TBpp32 p = Peek(*work.WorkAt(0)->image32, x, y), q = Peek(f.layer().Img32(), x, y);
                if (q == kInk) ++drawn;
                // A pixel is far off when any one colour channel differs by more than 96 of 255.
                // That leaves room for edges smoothed in two ways, but not for lines in other
                // places.
                if (std::abs(p.r - q.r) > 96 || std::abs(p.g - q.g) > 96 || std::abs(p.b - q.b) > 96) ++far;
            }
        // Of the 12288 pixels more than 614 must be pure ink, so the lines are really there, and
        // fewer than 245 may be far off.
        EXPECT_GT(drawn, 128 * 96 / 20) << kind;
        EXPECT_LT(far, 128 * 96 / 50) << kind;
    }
}

TEST(HeronLines, AtAReducedZoomThePreviewDrawsTheSameLinesScaled)
{
    // At 1/2 the copy is the half-size level: the lines of the same seed, laid out
    // at full size, every coordinate and the width halved, no oversampling.
    NLineSet set;
    NBlurCanvas f(256, 192, Layer8Bpp);
    // The zoom goes in first, the view is updated, and only then is the preview copy built, so
    // that the copy comes out at the half-size scale checked below.
    f.c->View()->Info()->SetZoom(0.5);
    f.c->OnUpdateView();
    HeronFilter::Original_Preview(f.c.get());
    CVazavViewFilter& work = *f.c->View()->Filter();
    ASSERT_DOUBLE_EQ(work.Scale(), 0.5);
    ASSERT_TRUE(work.WorkAt(0)->image8);
    T8 expected;
    // The undrawn reduction is copied before PreviewLines runs, as that call draws into the same
    // work image. The expected picture starts from the same pixels.
    ASSERT_TRUE(expected.Copy(*work.WorkAt(0)->image8));
    NRandSeed(3);
    CFilterLineRadial l = set.radial;
    l.clip = f.c->View()->ShownCanvasRect();
    NRECT layout(0, 0, 256, 192);
    // Clip, layout and centre are given in full-size pixels and the factor 0.5 does the reduction:
    // the centre (40, 30) falls on (20, 15) of the 128 x 96 copy.
    l.Rasterlize(&expected, &layout, 0.5, set.cx, set.cy, f.c->Event()->Control()->Color8());
    PreviewLines(Concentrated, f.c.get(), set, 3);
    EXPECT_TRUE(Same(*work.WorkAt(0)->image8, expected));
    EXPECT_FALSE(Same(*work.WorkAt(0)->image8, f.layer().Img8()));
}

// A callback that returns false asks the running filter to stop.
bool StopAtOnce(CCallbackInfo) { return false; }

// Reports are at most one per 100 ms: a clock that moves 200 ms a reading lets every
// report through.
uint64_t g_racing = 0;
// The first reading is 200, the next 400, and so on, so any two readings lie further apart than
// the reporting interval. With the real clock a small canvas could be finished before a single
// report, and nothing would be cancelled.
uint64_t RacingClock() { return g_racing += 200; }

TEST(HeronLines, ACancelledApplyChangesNothingAndRecordsNoStep)
{
    NSetTickSource(&RacingClock);
    // The destructor puts the normal clock back however the test ends, so later tests do not run
    // on the racing one.
    struct NRestore {
        ~NRestore() { NSetTickSource(nullptr); }
    } restore;
    NLineSet set;
    NBlurCanvas f(96, 72, Layer32Bpp);
    const std::string before = Pixels(f.layer());
    // The applies share one canvas and one reference string, so a pixel or an undo step left
    // behind by one of them shows at once, with its index in the message.
    const std::function<void()> applies[] = {
        [&] { HeronFilter::LineRadial(f.c.get(), set.radial, set.cx, set.cy, 1, &StopAtOnce); },
        [&] { HeronFilter::LineParallel(f.c.get(), set.parallel, 1, &StopAtOnce); },
        [&] { HeronFilter::LineUrchin(f.c.get(), set.urchin, set.cx, set.cy, 1, &StopAtOnce); },
        [&] { HeronFilter::LensBlur(f.c.get(), 3, 2.0, &StopAtOnce); },
    };
    int i = 0;
    for (const auto& apply : applies) {
        apply();
        // Compared inside EXPECT_TRUE so that a failure prints the index and not two strings of
        // raw pixel bytes.
        EXPECT_TRUE(Pixels(f.layer()) == before) << i;
        EXPECT_EQ(f.Steps(), 0) << i;
        ++i;
    }
}

TEST(HeronLines, ThePreviewDrawsOnlyInsideTheSelectionAsTheApplyFills)
{
    for (TLines kind : {Concentrated, Parallel, Urchin}) {
        NLineSet set;
        NBlurCanvas f(128, 96, Layer32Bpp);
        f.Select(NRECT(20, 10, 60, 50));
        PreviewLines(kind, f.c.get(), set, 21);
        const T32& shown = *f.c->View()->Filter()->WorkAt(0)->image32;
        int inside = 0, outside = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 128; ++x) {
                // The selection's edges as half-open ranges: 20 + 60 = 80 and 10 + 50 = 60.
                const bool in = x >= 20 && x < 80 && y >= 10 && y < 60;
                // At zoom 1 the copy and the layer share coordinates, and a preview leaves the
                // layer alone, so the layer serves as the picture before the lines.
                if (!(Peek(shown, x, y) == Peek(f.layer().Img32(), x, y))) ++(in ? inside : outside);
            }
        EXPECT_GT(inside, 0) << kind;
        EXPECT_EQ(outside, 0) << kind;
    }
}

TEST(HeronLines, WithProtectedAlphaThePreviewKeepsEveryAlphaAsTheApplyDoes)
{
    // Left third empty, middle third half covered, right third opaque: lines must
    // tint only what is there, on screen as in the result.
    auto alphaAt = [](int x) { return x < 40 ? 0u : x < 80 ? 128u : 255u; };
    for (TLines kind : {Concentrated, Parallel, Urchin}) {
        NLineSet set;
        NBlurCanvas f(120, 96, Layer32Bpp);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 120; ++x) {
                const TBpp32 p = Peek(f.layer().Img32(), x, y);
                Poke(f.layer().Img32(), x, y, MakeBpp32((p.argb & 0x00FFFFFFu) | alphaAt(x) << 24));
            }
        CVazavAct::LayerEdit(f.c->View(), &f.layer());
        // The protection is set after the alphas are written and before the first lines are drawn,
        // so it covers the preview and the apply alike.
        f.layer().SetProtectAlpha(true);
        PreviewLines(kind, f.c.get(), set, 5);
        const T32& shown = *f.c->View()->Filter()->WorkAt(0)->image32;
        int wrongAlpha = 0, tinted = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 120; ++x) {
                const TBpp32 p = Peek(shown, x, y);
                if (p.a != alphaAt(x)) ++wrongAlpha;
                // Pixels with no alpha are left out of the count, because a colour change there
                // would not be visible. At least one covered pixel must change, or a preview that
                // drew nothing would pass.
                if (p.a != 0 && !(p == Peek(f.layer().Img32(), x, y))) ++tinted;
            }
        EXPECT_EQ(wrongAlpha, 0) << kind;
        EXPECT_GT(tinted, 0) << kind;

        // The apply runs on the same layer after the preview has been checked. Up to here the
        // layer's own pixels are the unchanged reference.
        ApplyLines(kind, f.c.get(), set, 5);
        int appliedWrongAlpha = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 120; ++x)
                if (Peek(f.layer().Img32(), x, y).a != alphaAt(x)) ++appliedWrongAlpha;
        EXPECT_EQ(appliedWrongAlpha, 0) << kind;
    }
}

TEST(HeronLines, AOneBitLayerPreviewsIntoItsReductionOrItsOwnDepth)
{
    // At 1/2 the copy of a 1-bit layer is an 8-bit reduction, drawn with the 8-bit
    // ink; at zoom 1 the 1-bit copy itself.
    for (double zoom : {1.0, 0.5}) {
        NLineSet set;
        NBlurCanvas f(128, 96, Layer1Bpp);
        f.c->View()->Info()->SetZoom(zoom);
        f.c->OnUpdateView();
        // Building the plain copy first gives the state before the lines, which is kept in the
        // 8-bit or the 1-bit image, whichever the zoom produced.
        HeronFilter::Original_Preview(f.c.get());
        CVazavViewFilter& work = *f.c->View()->Filter();
        CVazavViewFilter::Data& w = *work.WorkAt(0);
        T8 before8;
        T1 before1;
        if (w.image8) before8.Copy(*w.image8);
        if (w.image1) before1.Copy(*w.image1);
        PreviewLines(Concentrated, f.c.get(), set, 9);
        // The entry is looked up again after the preview, so the check does not depend on the
        // earlier reference outliving that call.
        CVazavViewFilter::Data& after = *work.WorkAt(0);
        if (zoom < 1) {
            ASSERT_TRUE(after.image8);
            EXPECT_FALSE(Same(*after.image8, before8));
        } else {
            ASSERT_TRUE(after.image1);
            EXPECT_FALSE(Same(*after.image1, before1));
        }
    }
}

// ---- the lens preview ----

TEST(HeronLensPreview, SlicesAtZoomOneEndInTheApplysPixels)
{
    NBlurCanvas f(256, 200, Layer32Bpp), twin(256, 200, Layer32Bpp);
    HeronFilter::LensPreview job;
    // At zoom 1 the radius 3.4 is rounded to 3, which is why the apply on the twin is given 3 and
    // not 3.4.
    ASSERT_TRUE(job.Start(f.c.get(), 3.4, 2.5));
    EXPECT_EQ(job.PreviewRadius(), 3);
    CVazavViewFilter& work = *f.c->View()->Filter();
    ASSERT_TRUE(work.WorkAt(0)->image32);
    // A zero budget still computes a batch of rows a step: resumable, not at once.
    int steps = 0;
    while (!job.Step(f.c.get(), 0) && steps < 1000) ++steps;
    // The call that finishes the job is not counted, so more than 1 means at least three calls.
    // The limit of 1000 ends the loop for a job that never finishes, and the Running check then
    // fails.
    EXPECT_GT(steps, 1);
    EXPECT_FALSE(job.Running());
    HeronFilter::LensBlur(twin.c.get(), 3, 2.5, nullptr);
    EXPECT_TRUE(Same(*work.WorkAt(0)->image32, twin.layer().Img32()));
}

TEST(HeronLensPreview, ShowingTheLayerUnblurredKeepsTheRowsDone)
{
    NBlurCanvas f(256, 200, Layer32Bpp);
    HeronFilter::LensPreview job;
    ASSERT_TRUE(job.Start(f.c.get(), 2, 2.0));
    // One slice with no budget must leave the job unfinished; a job already done would have
    // nothing left to resume.
    job.Step(f.c.get(), 0);
    ASSERT_TRUE(job.Running());
    CVazavViewFilter& work = *f.c->View()->Filter();
    auto partial = std::make_unique<T32>();
    partial->Copy(*work.WorkAt(0)->image32);
    HeronFilter::Original_Preview(f.c.get());
    // The unblurred copy has just replaced the slices on screen. The job is told so, because the
    // rows it has done must be put back by its next step.
    job.Shown();
    EXPECT_TRUE(Same(*work.WorkAt(0)->image32, f.layer().Img32()));
    // The next slice shows every row of the first one again, and more.
    job.Step(f.c.get(), 0);
    // One counter takes the rows that equal the first slice's picture across the full width, the
    // other the rows whose pixel in column 128 differs from the unblurred layer.
    int kept = 0, rows = 0;
    for (int y = 0; y < 200; ++y) {
        bool rowSame = true;
        for (int x = 0; x < 256; ++x)
            rowSame = rowSame && Peek(*partial, x, y) == Peek(*work.WorkAt(0)->image32, x, y);
        kept += rowSame;
        rows += !(Peek(*work.WorkAt(0)->image32, 128, y) == Peek(f.layer().Img32(), 128, y));
    }
    EXPECT_EQ(kept > 0, true);
    EXPECT_GT(rows, 0);
}

TEST(HeronLensPreview, TheRadiusFollowsThePreviewScaleAndOnly32BitLayersRun)
{
    struct NCase {
        double zoom, radius;
        int expected;
    };
    // The radius is multiplied by the zoom, rounded to the nearest whole number and raised to at
    // least 1: 3.925 * 0.5 = 1.96 gives 2, 30 * 0.25 = 7.5 gives 8, and 1 * 0.125 gives 1.
    for (const NCase& k : {NCase{1.0, 3.925, 4}, NCase{0.5, 3.925, 2}, NCase{0.25, 3.925, 1},
                           NCase{0.25, 30, 8}, NCase{0.125, 1, 1}}) {
        NBlurCanvas f(512, 512, Layer32Bpp);
        f.c->View()->Info()->SetZoom(k.zoom);
        f.c->OnUpdateView();
        HeronFilter::LensPreview job;
        EXPECT_TRUE(job.Start(f.c.get(), k.radius, 2.0));
        EXPECT_EQ(job.PreviewRadius(), k.expected) << k.zoom << " " << k.radius;
    }
    for (TLayerType kind : {Layer8Bpp, Layer1Bpp, Layer64Bpp}) {
        NBlurCanvas f(64, 64, kind);
        HeronFilter::LensPreview job;
        EXPECT_FALSE(job.Start(f.c.get(), 4, 2.0));
        EXPECT_FALSE(job.Running());
        // A job that did not start reports itself finished, so a loop that steps until done ends
        // at once.
        EXPECT_TRUE(job.Step(f.c.get(), 100));
    }
}

// ---- the motion blur's small picture ----

TEST(HeronMotionThumb, TheLayerIsFittedCentredOnWhiteAndBlurredAtTheFittedScale)
{
    // 400 x 100 into 200 x 150: fitted 200 x 50 at top 50; a distance of 40 is 20
    // in the picture.
    NBlurCanvas f(400, 100, Layer32Bpp);
    CImage32 out, still;
    ASSERT_TRUE(HeronFilter::MotionBlur_Thumb(f.c.get(), 200, 150, 0.2, 0.0, still));
    ASSERT_EQ(still.Width(), 200);
    ASSERT_EQ(still.Height(), 150);
    // The fitted picture fills rows 50 to 99, so rows 10 and 140 lie in the margins above and
    // below it and must be plain white.
    EXPECT_EQ(still.PixelAddress(100, 10)->argb, 0xFFFFFFFFu);
    EXPECT_EQ(still.PixelAddress(100, 140)->argb, 0xFFFFFFFFu);
    // Distance 0.2 is raised to one pixel: a nearly still picture of the layer.
    const TBpp32 mid = *still.PixelAddress(100, 75);
    EXPECT_NE(mid.argb, 0xFFFFFFFFu);
    ASSERT_TRUE(HeronFilter::MotionBlur_Thumb(f.c.get(), 200, 150, 40, 0.0, out));
    // The same pixel inside the layer's picture is read at both distances; a blur of 20 pixels
    // must move it away from the nearly still one.
    EXPECT_NE(out.PixelAddress(100, 75)->argb, mid.argb);
    NBlurCanvas g(64, 64, Layer16Bpp);
    // A 16-bit layer gets no picture, just as the menu table refuses it the motion blur.
    EXPECT_FALSE(HeronFilter::MotionBlur_Thumb(g.c.get(), 200, 150, 10, 0.0, out));
}

TEST(HeronMotionThumb, TheDistanceIsScaledToTheFittedWidthTruncatedAndAtLeastOne)
{
    // 800 wide into 200: a quarter of the slider distance.
    NBlurCanvas f(800, 400, Layer8Bpp);
    // Returns the picture's bytes for comparison. They are gathered row by row through each row's
    // own address, so nothing is assumed about padding between rows.
    auto thumb = [&](double distance) {
        CImage32 out;
        EXPECT_TRUE(HeronFilter::MotionBlur_Thumb(f.c.get(), 200, 150, distance, 0.3, out));
        std::string s;
        for (int y = 0; y < out.Height(); ++y)
            s.append(reinterpret_cast<const char*>(out.PixelAddress(0, y)), size_t(out.Width()) * 4);
        return s;
    };
    // The scaled distances are 10 and 10.75, and truncation makes both 10, where rounding would
    // part them. 44 gives exactly 11.
    EXPECT_EQ(thumb(40), thumb(43)) << "both 10";
    EXPECT_NE(thumb(40), thumb(44)) << "10 against 11";
    // The scaled distances are 0.75 and 0.125. Both would truncate to 0, so the lower limit of 1
    // decides; 8 gives 2 and is the first whole distance above it.
    EXPECT_EQ(thumb(3), thumb(0.5)) << "both raised to 1";
    EXPECT_NE(thumb(3), thumb(8)) << "1 against 2";
}

} // namespace
} // namespace zelk::test
