// The filter commands through a real canvas: which filters the layer selection
// enables, what an apply changes on two selected layers and the one step it
// records, a selection limiting it, a cancel leaving everything as it was, the
// previews drawing only into the view's work area at the preview scale, and the
// levels histogram.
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
#include "zelk/effect/grad_map_filter.h"
#include "zelk/effect/grad_map_maker.h"
#include "zelk/effect/mosaic_noise.h"
#include "zelk/effect/swirl.h"
#include "zelk/filter/channel_op.h"
#include "zelk/filter/chromatic_aberration.h"
#include "zelk/filter/color_table.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_blur.h"
#include "zelk/filter/hue_filters.h"
#include "zelk/filter/lens_blur.h"
#include "zelk/filter/line_extract.h"
#include "zelk/filter/mono_filter.h"
#include "zelk/filter/motion_blur.h"
#include "zelk/filter/unsharp_mask.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelk::test::heron_filter_test {
namespace {

// Side of the default canvas. Whole() spans exactly this square, so a test that compares an apply
// with a direct routine call over Whole() must keep the default size. It also fits inside the 400
// x 300 client at zoom 1, which lets the preview tests compare pixels close to the canvas edge.
constexpr int kSide = 256;

using T32 = CImageTile<CImage32>;
using T8 = CImageTile<CImage8>;
using T16 = CImageTile<CImage16>;

// A canvas of its own manager, client 400 x 300 at zoom 1.
struct NFilterCanvas {
    // Declared before c because the canvas is built with a pointer to it: members are destroyed in
    // reverse order, so the canvas goes first and the manager outlives it.
    HeronManager m;
    std::unique_ptr<HeronCanvas> c;

    explicit NFilterCanvas(int w = kSide, int h = kSide)
    {
        m.System()->SetRuler(false);
        c = std::make_unique<HeronCanvas>(&m);
        c->Initialize(w, h, 350);
        c->OnResize(400, 300);
    }
    CVazavEngine& e() { return *c->Core(); }
    CVazavUndo& undo() { return *c->Data()->Undo(); }
    std::string LastName()
    {
        const CUndoData* step = undo().NextUndo();
        return step ? step->m_name : std::string("<none>");
    }
    // Layer index made as kind, every pixel of it set from its position.
    CVazavLayer* Make(int index, TLayerType kind)
    {
        // An existing layer is reused and remade. An index past the end appends one layer, and the
        // index it receives is not compared with the one asked for, so callers make layer 0 before
        // layer 1.
        CVazavLayer* layer = index < e().LayerNum() ? e().LayerAt(index) : nullptr;
        if (!layer) {
            int at = -1;
            layer = e().AppendLayer(&at);
        }
        // Must come before Paint, which picks its pixel format from the layer's depth and its
        // loops from the layer's size.
        layer->Initialize(kind, e().Width(), e().Height(), &e());
        Paint(*layer);
        // Leaves the layer's pixels, not its mask, as the edited operand. A test that wants the
        // mask edited must therefore call EditMask after Make, not before.
        CVazavAct::LayerEdit(c->View(), layer);
        return layer;
    }
    static void Paint(CVazavLayer& l)
    {
        // Neighbouring pixels differ, so a blur, mosaic or shift has something to change, and the
        // same position gives the same value on each run. At (1, 2) the 32-bit pixel has r = 7 + 6
        // = 13, g = 5 + 40 = 45 and b = 22, with full alpha.
        for (int y = 0; y < l.Height(); ++y)
            for (int x = 0; x < l.Width(); ++x) {
                const uint32_t r = (x * 7 + y * 3) & 255, g = (x * 5 + 40) & 255, b = (y * 11) & 255;
                if (l.Is32Bpp()) Poke(l.Img32(), x, y, MakeBpp32(0xFF000000u | r << 16 | g << 8 | b));
                if (l.Is8Bpp()) Poke(l.Img8(), x, y, TBpp8{uint8_t((x * 3 + y * 5) & 255)});
                if (l.Is16Bpp()) Poke(l.Img16(), x, y, TBpp16{uint16_t((x * 300 + y * 170) & 0xffff)});
                // Multiplying by 257 repeats the byte and so widens 8 bits to the full 16-bit
                // range: 255 becomes 65535, and 45 (0x2D) becomes 11565 (0x2D2D). The cast to 64
                // bits comes before the shift because a 32-bit value cannot be shifted by 32.
                if (l.Is64Bpp()) {
                    TBpp64 p;
                    p.argb =
                        0xFFFF000000000000ull | uint64_t(r * 257) << 32 | uint64_t(g * 257) << 16 | (b * 257);
                    Poke(l.Img64(), x, y, p);
                }
            }
    }
    // A mask on layer, edited, its values from their position.
    void EditMask(CVazavLayer& layer)
    {
        CVazavLayerMask* mask = layer.CreateMask(CVazavLayerProp::OpMask);
        // A fatal assertion returns from this helper alone, and the calling test runs on. It also
        // needs a function returning void, so this helper cannot return the mask.
        ASSERT_NE(mask, nullptr);
        // On the default canvas the largest value is 255 * 97 + 255 * 131 = 58140, below 65536, so
        // the ramp does not wrap there. On a larger canvas the & 0xffff makes it wrap.
        for (int y = 0; y < mask->Img().Height(); ++y)
            for (int x = 0; x < mask->Img().Width(); ++x)
                Poke(mask->Img(), x, y, TBpp16{uint16_t((x * 97 + y * 131) & 0xffff)});
        // Switches the operand to the mask, so filters that follow the operand then work on the
        // mask's 16-bit values instead of the layer's pixels.
        CVazavAct::LayerMaskEdit(c->View(), &layer);
    }
    // Writes 255 straight into the selection mask over x to x + width - 1 and y to y + height - 1.
    // The rectangle is not clipped here, so it has to lie inside the canvas. The outline is not
    // built either; a test that depends on the ants has to call GetRegion itself.
    void Select(const NRECT& r)
    {
        CVazavSelect* s = e().CurrentSelect();
        ASSERT_NE(s, nullptr);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Poke(s->Mask(), x, y, TBpp8{255});
    }
};

// Compares sizes first, then values read one pixel at a time through Peek, so how the two images
// store their tiles is not compared. Two images of zero size count as equal, so a match says
// something only if the image is known to hold pixels.
template <class T>
bool Same(const CImageTile<T>& a, const CImageTile<T>& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(Peek(a, x, y) == Peek(b, x, y))) return false;
    return true;
}

// The snapshot used for before and after comparisons; the caller owns it. A failed copy is
// reported as a test failure, but the image is still returned, so the caller never gets a null
// pointer.
template <class T>
std::unique_ptr<CImageTile<T>> CopyOf(const CImageTile<T>& src)
{
    auto copy = std::make_unique<CImageTile<T>>();
    EXPECT_TRUE(copy->Copy(src));
    return copy;
}

// The whole image of side kSide, no selection.
CFilterInfo Whole()
{
    CFilterInfo info;
    // On an image larger than kSide a routine given this info would be limited to the top left 256
    // x 256 pixels.
    info.rect = NRECT(0, 0, kSide, kSide);
    return info;
}

// A test name from a case's filter text: its letters and digits.
struct NByFilter {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& i) const
    {
        std::string s;
        // GoogleTest accepts only letters, digits and underscores in a parameter's name and needs
        // the names within a suite to be unique. "Mono Y" becomes "MonoY", and "aberration -3 at
        // 1/2 is -1" becomes "aberration3at12is1", so two texts that differ only in signs or
        // spaces would clash. The cast is needed because isalnum is undefined for negative char
        // values.
        for (const char* p = i.param.filter; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) s += *p;
        return s;
    }
};

// ---- enable tests ----

// The current layer's state in each column.
enum TScene : int {
    Alone32,    // one 32-bit layer
    Alone8,     // one 8-bit layer
    Alone1,     // one 1-bit layer
    Alone16,    // one 16-bit layer (depth class 8)
    Mask32,     // a 32-bit layer whose mask is edited
    Two,        // a 32-bit and an 8-bit layer selected
    HiddenOnly, // the one layer hidden: no target, depth class 0
    SceneCount,
};

void Build(NFilterCanvas& f, TScene s)
{
    switch (s) {
    case Alone32: f.Make(0, Layer32Bpp); break;
    case Alone8: f.Make(0, Layer8Bpp); break;
    case Alone1: f.Make(0, Layer1Bpp); break;
    case Alone16: f.Make(0, Layer16Bpp); break;
    // Make runs first and leaves the pixels edited; EditMask then moves the operand to the mask.
    case Mask32: f.EditMask(*f.Make(0, Layer32Bpp)); break;
    case Two:
        f.Make(0, Layer32Bpp);
        f.Make(1, Layer8Bpp);
        f.e().SetActive(0);
        f.e().AddSelected({1});
        // Returns instead of breaking, so the SetActive(0) after the switch does not run again
        // once layer 1 has been added to the selection.
        return;
    case HiddenOnly: f.Make(0, Layer32Bpp)->SetVisible(false); break;
    default: break;
    }
    f.e().SetActive(0);
}

// The expected string is indexed directly by TScene, so it needs one mark for each of the seven
// scenes. A new scene means another column in each row of the table.
struct NEnableCase {
    const char* filter;
    std::function<bool(HeronCanvas*)> enabled;
    // One mark per scene in TScene order: 1 enabled, 0 not.
    const char* expected;
};

class HeronFilterEnable : public ::testing::TestWithParam<NEnableCase> {};

TEST_P(HeronFilterEnable, FollowsTheDepthClassTheOperandAndTheTargetCount)
{
    const NEnableCase& k = GetParam();
    for (int s = 0; s < SceneCount; ++s) {
        // A new canvas for each scene, so layers, operand and selection do not carry over from the
        // scene before.
        NFilterCanvas f;
        Build(f, TScene(s));
        EXPECT_EQ(k.enabled(f.c.get()), k.expected[s] == '1') << k.filter << " in scene " << s;
    }
}

// Read a row against the column heads: "1101110" for Gauss means on for a 32, 8 or 16-bit layer,
// for an edited mask and for two layers, and off for a 1-bit layer and when no target is visible.
// Swirl is off in all seven scenes although its apply works on two layers in the apply table
// below, so an apply cannot be assumed to consult its enable test.
INSTANTIATE_TEST_SUITE_P(
    Table, HeronFilterEnable,
    ::testing::Values(
        //                                                                     32 8 1 16 M T H
        NEnableCase{"Gauss", HeronFilter::Gauss_Enabled, "1101110"},
        NEnableCase{"UnsharpMask", HeronFilter::UnsharpMask_Enabled, "1101010"},
        NEnableCase{"Mosaic", HeronFilter::Mosaic_Enabled, "1101110"},
        NEnableCase{"ChromaticAb", HeronFilter::ChromaticAb_Enabled, "1000010"},
        NEnableCase{"ChannelOp", HeronFilter::ChannelOp_Enabled, "1000010"},
        NEnableCase{"GradMap", HeronFilter::GradMap_Enabled, "1000000"},
        NEnableCase{"Balance", HeronFilter::Balance_Enabled, "1000010"},
        NEnableCase{"Noise", HeronFilter::Noise_Enabled, "1111110"},
        NEnableCase{"NegaPosi", HeronFilter::NegaPosi_Enabled, "1111110"},
        NEnableCase{"ToneCurve", HeronFilter::ToneCurve_Enabled, "1101010"},
        NEnableCase{"ToneCurve16", HeronFilter::ToneCurve16_Enabled, "1101010"},
        NEnableCase{"Poster", HeronFilter::Poster_Enabled, "1101110"},
        NEnableCase{"Mono", HeronFilter::Mono_Enabled, "1000010"},
        NEnableCase{"Level", HeronFilter::Level_Enabled, "1101110"},
        NEnableCase{"Brightness", HeronFilter::Brightness_Enabled, "1101010"},
        NEnableCase{"LineExt", HeronFilter::LineExt_Enabled, "1000010"},
        NEnableCase{"HLS", HeronFilter::HLS_Enabled, "1000010"},
        NEnableCase{"HLS2", HeronFilter::HLS2_Enabled, "1000010"},
        NEnableCase{"Pattern", HeronFilter::Pattern_Enabled, "1111010"},
        NEnableCase{"Simple cloud", [](HeronCanvas* c) { return HeronFilter::Simple_Enabled(c, 0); },
                    "1101000"},
        NEnableCase{"Simple kind 4", [](HeronCanvas* c) { return HeronFilter::Simple_Enabled(c, 4); },
                    "0000000"},
        NEnableCase{"Swirl", HeronFilter::Swirl_Enabled, "0000000"},
        NEnableCase{"Wave", HeronFilter::Wave_Enabled, "0000000"},
        NEnableCase{"Median", HeronFilter::Median_Enabled, "0000000"},
        // The menu's entries: only the depths their applies change, own operand, one bitmap.
        NEnableCase{"MotionBlur", HeronFilter::MotionBlur_Enabled, "1100000"},
        NEnableCase{"LensBlur", HeronFilter::LensBlur_Enabled, "1000000"},
        NEnableCase{"LineEffect", HeronFilter::LineEffect_Enabled, "1110000"},
        NEnableCase{"Operand 32 of many",
                    [](HeronCanvas* c) { return HeronFilter::Operand_Enabled(c, 32, false); }, "1000010"}),
    NByFilter());

TEST(HeronFilterEnable, TheOperandEntriesAreOffWithoutACurrentLayer)
{
    NFilterCanvas f;
    f.Make(0, Layer32Bpp);
    f.e().SetActive(0);
    // Shows the entry was on with the layer present, so the refusals after the erase come from the
    // missing current layer and not from some other condition.
    ASSERT_TRUE(HeronFilter::LensBlur_Enabled(f.c.get()));
    ASSERT_TRUE(f.e().Layers().erase(0));
    ASSERT_EQ(f.e().ActiveLayer(), nullptr);
    EXPECT_FALSE(HeronFilter::Operand_Enabled(f.c.get(), 1, false));
    EXPECT_FALSE(HeronFilter::LineEffect_Enabled(f.c.get()));
}

TEST(HeronFilterEnable, ChannelOpIsDisabledWhileTheSelectionShowsAnts)
{
    NFilterCanvas f;
    Build(f, Alone32);
    ASSERT_TRUE(HeronFilter::ChannelOp_Enabled(f.c.get()));
    f.Select(NRECT(10, 10, 40, 40));
    // Poking the mask does not produce ants. The outline is computed from the mask here, and the
    // next line makes sure that HasAnts sees it before ChannelOp is asked.
    f.e().CurrentSelect()->Ants().GetRegion(&f.e().CurrentSelect()->Mask());
    ASSERT_TRUE(HeronFilter::HasAnts(f.c.get()));
    EXPECT_FALSE(HeronFilter::ChannelOp_Enabled(f.c.get()));
    // The other colour filters do not look at the outline.
    EXPECT_TRUE(HeronFilter::Mono_Enabled(f.c.get()));
}

TEST(HeronFilterEnable, TheCommonQueriesReportTheSelection)
{
    NFilterCanvas f;
    Build(f, Two);
    EXPECT_TRUE(HeronFilter::ManyLayerSelected(f.c.get()));
    // The larger depth of the selected 32-bit and 8-bit layers is reported, not that of the last
    // one made.
    EXPECT_EQ(HeronFilter::MaxBpp(f.c.get()), 32);
    EXPECT_FALSE(HeronFilter::OpMask(f.c.get()));
    NFilterCanvas g;
    Build(g, Mask32);
    EXPECT_FALSE(HeronFilter::ManyLayerSelected(g.c.get()));
    EXPECT_TRUE(HeronFilter::OpMask(g.c.get()));
    NFilterCanvas h;
    Build(h, Alone1);
    EXPECT_EQ(HeronFilter::MaxBpp(h.c.get()), 1);
}

TEST(HeronFilterEnable, EveryEntryRefusesWhileTheBrushThreadWorks)
{
    NFilterCanvas f;
    Build(f, Alone32);
    auto before = CopyOf(f.e().LayerAt(0)->Img32());
    const int steps = f.undo().Count();
    // Raises the flag by hand, without a real brush stroke. An enable test, an apply and a preview
    // are then tried: the first has to answer false, the apply has to leave pixels and steps
    // alone, and the preview has to make no work image.
    f.c->ThreadBusy().store(true);
    EXPECT_FALSE(HeronFilter::Gauss_Enabled(f.c.get()));
    HeronFilter::NegaPosi(f.c.get(), nullptr);
    HeronFilter::Gauss_Preview(f.c.get(), 4);
    EXPECT_EQ(f.c->View()->Filter()->WorkNum(), 0);
    // Lowered again before the document is compared and before the canvas is destroyed, so neither
    // happens in the busy state.
    f.c->ThreadBusy().store(false);
    EXPECT_TRUE(Same(f.e().LayerAt(0)->Img32(), *before));
    EXPECT_EQ(f.undo().Count(), steps);
}

// ---- applies on two selected layers ----

// Layer 0 (current) 32 bits with its pixels edited; layer 1 8 bits with its mask
// edited; both selected.
struct NTwoLayers : NFilterCanvas {
    CVazavLayer* a = nullptr;
    CVazavLayer* b = nullptr;
    std::unique_ptr<T32> a0;
    std::unique_ptr<T8> b0;
    std::unique_ptr<T16> m0;
    // The order matters. EditMask follows Make because Make sets the operand back to the pixels.
    // SetActive comes before AddSelected, so layer 0 is current and layer 1 joins it. The
    // snapshots come last, when nothing in this constructor changes the layers any more.
    NTwoLayers()
    {
        a = Make(0, Layer32Bpp);
        b = Make(1, Layer8Bpp);
        EditMask(*b);
        e().SetActive(0);
        e().AddSelected({1});
        a0 = CopyOf(a->Img32());
        b0 = CopyOf(b->Img8());
        m0 = CopyOf(b->Mask()->Img());
    }
    // Covers the three images a filter could reach here: the pixels of both layers and the mask of
    // layer 1. The undo steps are not part of it; tests check those separately.
    bool Untouched() { return Same(a->Img32(), *a0) && Same(b->Img8(), *b0) && Same(b->Mask()->Img(), *m0); }
};

using TOn32 = std::function<void(CFilterInfo&, T32&)>;
using TOn8 = std::function<void(CFilterInfo&, T8&)>;
using TOn16 = std::function<void(CFilterInfo&, T16&)>;

// One row pairs an apply through HeronFilter with direct calls of the underlying routines, using
// the values the apply is expected to pass on. A null routine is a check too: that image is
// compared with its untouched copy and must not have changed.
struct NApplyCase {
    const char* filter;
    std::function<void(HeronCanvas*)> apply;
    // "<none>" when no step is recorded.
    std::string step;
    // The routine on the 32-bit pixels, the 8-bit pixels and the mask; null where
    // the row leaves that image alone.
    TOn32 on32;
    // Set in the rows that filter layer 1's 8-bit pixels even though its mask is the edited
    // operand, such as ToneCurve, Poster and Swirl. Rows that follow the operand set onMask
    // instead, and no row sets both.
    TOn8 on8;
    TOn16 onMask;
    // False for the rows whose result is random or drawn elsewhere: only that the
    // image changed is checked.
    bool exact = true;
    // False where the parameters make the routine a no-op.
    bool changes = true;
};

// Runs before the apply and again before each routine called directly.
void Seed() { NoiseSeed(12345); }

// Namespace variables, so the lambdas in the table can use them without capturing. MakeCurves
// fills them before the first row is built.
double g_master[256], g_red[256], g_green[256], g_blue[256];
std::vector<double> g_m16(65536), g_r16(65536), g_g16(65536), g_b16(65536);
double g_red8[256], g_master8[256];

void MakeCurves()
{
    for (int i = 0; i < 256; ++i) {
        g_master[i] = 255 - i;
        // Integer division, so red 255 maps to 127. Master and green invert and blue is the
        // identity, which would expose a swap between red, green and blue.
        g_red[i] = i / 2;
        g_green[i] = 255 - i;
        g_blue[i] = i;
        // The 16-bit curves below brought to 8 bits by hand: entry 256 i over 256,
        // truncated when applied.
        g_red8[i] = 255 - i;
        // Traced for i = 5: entry 1280 of the 16-bit master curve is 640, and 640 / 256 = 2.5 is
        // cut to 2, the same as 5 / 2 here.
        g_master8[i] = i / 2;
    }
    for (int v = 0; v < 65536; ++v) {
        // Traced for red 10: entry 2560 holds 65535 - 2560 = 62975, and 62975 / 256 = 245.99 is
        // cut to 245, which is g_red8[10] = 255 - 10. Rounding to nearest would give 246 and the
        // comparison would fail.
        g_r16[size_t(v)] = 65535 - v;
        g_g16[size_t(v)] = v;
        g_b16[size_t(v)] = v;
        g_m16[size_t(v)] = v / 2;
    }
}

CLevelTableInfo Levels()
{
    CLevelTableInfo t;
    t.inBlack = 0.2;
    t.inWhite = 0.8;
    t.gamma = 1.4;
    return t;
}

// The canvas's own colours, for the gradient map.
const CVazavControl* g_control = nullptr;

// One shared maker, so the apply, the direct call and the preview work from the same gradient. A
// test that changed its settings would change them for the tests that follow in the same process.
CGradMapMaker* Maker()
{
    static CGradMapMaker maker;
    return &maker;
}

CImageTile<CImage32, 128>& PatternTile()
{
    static CImageTile<CImage32, 128> p;
    // Built on the first call; a width of 0 means it has not been sized yet. Even x + y gives
    // opaque blue and odd gives opaque red, a one-pixel checkerboard.
    if (p.Width() == 0) {
        p.Resize(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) Poke(p, x, y, MakeBpp32((x + y) % 2 ? 0xFFFF0000u : 0xFF0000FFu));
    }
    return p;
}

template <class Tiled>
void MosaicCopy(CFilterInfo& info, Tiled& image, int w)
{
    // The routine takes a source and a destination. Reading from a copy keeps blocks that are
    // already written from feeding into later ones.
    Tiled copy;
    copy.Copy(image);
    FilterMosaic(&info, copy, image, w, w, 1);
}

std::vector<NApplyCase> ApplyCases()
{
    MakeCurves();
    // Static because the rows' lambdas use levels and balance after this function has returned.
    // Being static, they are reachable without a capture and stay alive.
    static CLevelTableInfo levels = Levels();
    static TColorBalance balance;
    balance.red = 60;
    balance.blue = -40;
    std::vector<NApplyCase> v;
    v.push_back({"Gauss", [](HeronCanvas* c) { HeronFilter::Gauss(c, 3, nullptr); }, "Filter (Gauss)",
                 [](CFilterInfo& i, T32& m) { GaussBlurBox(&i, m, 3.0); }, nullptr,
                 [](CFilterInfo& i, T16& m) { GaussBlurBox(&i, m, 3.0); }});
    // Both routines for layer 1 are null: the layer is selected, but its operand is the mask, and
    // this filter has to leave the mask and the 8-bit pixels alone.
    v.push_back({"UnsharpMask", [](HeronCanvas* c) { HeronFilter::UnsharpMask(c, 2, 80, nullptr); },
                 "Filter (UnsharpMask)", [](CFilterInfo& i, T32& m) { FilterUnsharpMask(&i, m, 2.0, 80); },
                 nullptr, nullptr});
    v.push_back({"Mosaic", [](HeronCanvas* c) { HeronFilter::Mosaic(c, 4, 4, 1); }, "Filter (Mosaic)",
                 [](CFilterInfo& i, T32& m) { MosaicCopy(i, m, 4); }, nullptr,
                 [](CFilterInfo& i, T16& m) { MosaicCopy(i, m, 4); }});
    NApplyCase block0{"Mosaic block 0 as 1",
                      [](HeronCanvas* c) { HeronFilter::Mosaic(c, 0, 0, 1); },
                      "Filter (Mosaic)",
                      [](CFilterInfo& i, T32& m) { MosaicCopy(i, m, 1); },
                      nullptr,
                      [](CFilterInfo& i, T16& m) { MosaicCopy(i, m, 1); }};
    // A block of one pixel copies each pixel onto itself, so the check that the routine changes
    // its image is turned off. The apply still records its step.
    block0.changes = false;
    v.push_back(block0);
    v.push_back({"ChromaticAb", [](HeronCanvas* c) { HeronFilter::ChromaticAb(c, 3, -2); },
                 "Filter (ChromaticAb)",
                 [](CFilterInfo& i, T32& m) {
                     // Each output pixel takes channels from shifted positions, so the routine
                     // reads a copy while it writes the image.
                     T32 copy;
                     copy.Copy(m);
                     FilterChromaticAberration(&i, &m, &copy, 3, -2);
                 },
                 nullptr, nullptr});
    v.push_back({"ChannelOp", [](HeronCanvas* c) { HeronFilter::ChannelOp(c, 0, 3, 1, 2); }, "",
                 [](CFilterInfo& i, T32& m) { FilterChannelOp(&i, &m, 0, 3, 1, 2); }, nullptr, nullptr});
    v.push_back({"GradMap", [](HeronCanvas* c) { HeronFilter::GradMap(c, Maker(), nullptr); },
                 "Filter (GradMap)",
                 [](CFilterInfo& i, T32& m) {
                     FilterGradmap(&i, &m, Maker(), g_control->Color(), g_control->ColorBG());
                 },
                 nullptr, nullptr});
    v.push_back({"Balance", [](HeronCanvas* c) { HeronFilter::Balance(c, balance, nullptr); },
                 "Filter (Balance)", [](CFilterInfo& i, T32& m) { FilterBalance(&i, &m, balance); }, nullptr,
                 nullptr});
    // The apply seeds once and then draws numbers for layer 0's pixels followed by layer 1's mask.
    // The direct calls repeat that sequence: the 32-bit routine seeds, and the mask routine
    // deliberately does not, so it carries on where the first stopped. Seeding in both, or running
    // them in the other order, would make the mask differ.
    v.push_back({"Noise",
                 [](HeronCanvas* c) {
                     Seed();
                     HeronFilter::Noise(c, 0.5, 0);
                 },
                 "Filter (Noise)",
                 [](CFilterInfo& i, T32& m) {
                     Seed();
                     FilterNoise(&i, m, 0.5, 0);
                 },
                 nullptr, [](CFilterInfo& i, T16& m) { FilterNoise(&i, m, 0.5); }});
    v.push_back({"NegaPosi", [](HeronCanvas* c) { HeronFilter::NegaPosi(c, nullptr); }, "Filter (NegaPosi)",
                 [](CFilterInfo& i, T32& m) { FilterNegaPosi(&i, &m); }, nullptr,
                 [](CFilterInfo& i, T16& m) { FilterNegaPosi(&i, &m); }});
    // The pixels of both layers whatever their operand.
    v.push_back({"ToneCurve",
                 [](HeronCanvas* c) { HeronFilter::ToneCurve(c, g_master, g_red, g_green, g_blue, nullptr); },
                 "", [](CFilterInfo& i, T32& m) { FilterCurve(&i, &m, g_red, g_green, g_blue); },
                 [](CFilterInfo& i, T8& m) { FilterCurve(&i, &m, g_master); }, nullptr});
    // The master curve reaches only the 8-bit pixels, and the colour curves only the 32-bit
    // pixels. The tables used for comparison are the 8-bit ones worked out in MakeCurves.
    v.push_back({"ToneCurve16",
                 [](HeronCanvas* c) {
                     HeronFilter::ToneCurve16(c, g_m16.data(), g_r16.data(), g_g16.data(), g_b16.data(),
                                              nullptr);
                 },
                 "",
                 [](CFilterInfo& i, T32& m) {
                     static double same[256];
                     // Identity for green and blue: entry 256 v of their 16-bit curves is 256 v,
                     // which divided by 256 gives v back.
                     for (int k = 0; k < 256; ++k) same[k] = k;
                     FilterCurve(&i, &m, g_red8, same, same);
                 },
                 [](CFilterInfo& i, T8& m) { FilterCurve(&i, &m, g_master8); }, nullptr});
    v.push_back({"Poster", [](HeronCanvas* c) { HeronFilter::Poster(c, 4, nullptr); }, "Filter (Poster)",
                 [](CFilterInfo& i, T32& m) { FilterPoster(&i, &m, 4); },
                 [](CFilterInfo& i, T8& m) { FilterPoster(&i, &m, 4); }, nullptr});
    v.push_back({"Mono Y", [](HeronCanvas* c) { HeronFilter::Mono(c, 0, nullptr); }, "Filter (Mono/Y)",
                 [](CFilterInfo& i, T32& m) { FilterMonoY(&i, &m); }, nullptr, nullptr});
    v.push_back({"Mono RGB", [](HeronCanvas* c) { HeronFilter::Mono(c, 1, nullptr); }, "Filter (Mono/RGB)",
                 [](CFilterInfo& i, T32& m) { FilterMonoRGB(&i, &m); }, nullptr, nullptr});
    // A kind other than 0 and 1 filters nothing, yet it still records a step, with an empty name.
    v.push_back({"Mono kind 2", [](HeronCanvas* c) { HeronFilter::Mono(c, 2, nullptr); }, "", nullptr,
                 nullptr, nullptr});
    v.push_back({"Level", [](HeronCanvas* c) { HeronFilter::Level(c, &levels, nullptr); }, "Filter (Level)",
                 [](CFilterInfo& i, T32& m) { FilterLevel(&i, &m, &levels, &levels, &levels); }, nullptr,
                 [](CFilterInfo& i, T16& m) { FilterLevel(&i, &m, &levels); }});
    v.push_back({"Brightness", [](HeronCanvas* c) { HeronFilter::Brightness(c, 30, 20, nullptr); },
                 "Filter (Brightness/Contrast)",
                 [](CFilterInfo& i, T32& m) { FilterBrightness(&i, &m, 30, 20); }, nullptr, nullptr});
    v.push_back({"LineExt", [](HeronCanvas* c) { HeronFilter::LineExt(c, &levels, nullptr); },
                 "Filter (LineExt)", [](CFilterInfo& i, T32& m) { FilterExtractingLines(&i, &levels, &m); },
                 nullptr, nullptr});
    // The routine takes the last two values in the opposite order to the apply, as fractions of
    // 100: 150 and 80 arrive as 0.8 and then 1.5. HLS2 does the same.
    v.push_back({"HLS", [](HeronCanvas* c) { HeronFilter::HLS(c, 40, 150, 80, nullptr); }, "Filter (HLS)",
                 [](CFilterInfo& i, T32& m) { FilterHLS(&i, &m, 40.0, 0.8, 1.5); }, nullptr, nullptr});
    v.push_back({"HLS2", [](HeronCanvas* c) { HeronFilter::HLS2(c, 40, 150, 80, nullptr); }, "Filter (HLS2)",
                 [](CFilterInfo& i, T32& m) { FilterHLS2(&i, &m, 40.0, 0.8, 1.5); }, nullptr, nullptr});
    // Unlike HLS, the order is kept here: 150 and 80 arrive as 1.5 and then 0.8.
    v.push_back({"HSV", [](HeronCanvas* c) { HeronFilter::HSV(c, 40, 150, 80, nullptr); }, "Filter (HSV)",
                 [](CFilterInfo& i, T32& m) { FilterHSV(&i, &m, 40.0, 1.5, 0.8); }, nullptr, nullptr});
    v.push_back({"Swirl", [](HeronCanvas* c) { HeronFilter::Swirl(c, 1.0); }, "Filter (Swirl)",
                 [](CFilterInfo& i, T32& m) { FilterSwirl(&i, m, 1.0); },
                 [](CFilterInfo& i, T8& m) { FilterSwirl(&i, m, 1.0); }, nullptr});
    // Neither Wave nor Median changes an image or records a step, so the test ends for these two
    // rows before it tries an undo.
    v.push_back({"Wave", [](HeronCanvas* c) { HeronFilter::Wave(c); }, "<none>", nullptr, nullptr, nullptr});
    v.push_back(
        {"Median", [](HeronCanvas* c) { HeronFilter::Median(c); }, "<none>", nullptr, nullptr, nullptr});
    // The current layer alone.
    v.push_back({"MotionBlur", [](HeronCanvas* c) { HeronFilter::MotionBlur(c, 6, 0.5, nullptr); },
                 "Filter (Motion Blur)", [](CFilterInfo& i, T32& m) { MotionBlur(&i, m, 6.0, 0.5); }, nullptr,
                 nullptr});
    v.push_back({"LensBlur", [](HeronCanvas* c) { HeronFilter::LensBlur(c, 3, 2.0, nullptr); },
                 "Filter (Lens Blur)",
                 [](CFilterInfo& i, T32& m) {
                     CLensBlur job;
                     // Inside the lambda a failed assertion returns from the lambda only. The
                     // image then stays as it was, and the test's check for a no-op fails as well.
                     ASSERT_TRUE(job.Init(&i, m, 3, 2.0));
                     while (!job.IsDone()) job.ProcessMT(100);
                     // The job builds its result in an image of its own, so it has to be copied
                     // back once IsDone is true.
                     m.Copy(job.Destination());
                 },
                 nullptr, nullptr});
    NApplyCase simple{"Simple",         [](HeronCanvas* c) { HeronFilter::Simple(c, 0, nullptr); },
                      "Filter (Cloud)", [](CFilterInfo&, T32&) {},
                      nullptr,          nullptr};
    // With exact off the empty 32-bit routine is not called, and the test asks only that layer 0
    // changed. Layer 1's pixels and mask are still compared exactly.
    simple.exact = false;
    v.push_back(simple);
    NApplyCase sand = simple;
    sand.filter = "Simple sand";
    sand.apply = [](HeronCanvas* c) { HeronFilter::Simple(c, 3, nullptr); };
    sand.step = "Filter (Sand)";
    v.push_back(sand);
    NApplyCase pattern{"Pattern",        [](HeronCanvas* c) { HeronFilter::Pattern(c, PatternTile(), 0.0); },
                       "Fill (Texture)", [](CFilterInfo&, T32&) {},
                       nullptr,          nullptr};
    pattern.exact = false;
    v.push_back(pattern);
    return v;
}

class HeronFilterApply : public ::testing::TestWithParam<NApplyCase> {};

TEST_P(HeronFilterApply, ChangesTheRowsImagesAsItsRoutineAndUndoesThemInOneStep)
{
    const NApplyCase& k = GetParam();
    NTwoLayers f;
    // The GradMap row's direct call reads its two colours through this pointer. It refers to this
    // test's canvas and dangles once f is gone, so it is set again at the start of each run.
    g_control = f.c->Event()->Control();
    const int steps = f.undo().Count();
    k.apply(f.c.get());

    // What the routine itself makes of each image, in the order of the layers.
    auto a1 = CopyOf(*f.a0);
    auto b1 = CopyOf(*f.b0);
    auto m1 = CopyOf(*f.m0);
    CFilterInfo info = Whole();
    // The routines run in layer order, 32-bit pixels before the mask. The Noise row depends on
    // this, because its mask routine continues the random sequence started by the 32-bit one.
    if (k.on32 && k.exact) k.on32(info, *a1);
    if (k.on8) k.on8(info, *b1);
    if (k.onMask) k.onMask(info, *m1);

    // Each listed routine changes its image, so equality below means it ran.
    if (k.changes) {
        EXPECT_TRUE(!k.on32 || !k.exact || !Same(*a1, *f.a0)) << k.filter << ": the routine is a no-op here";
        EXPECT_TRUE(!k.on8 || !Same(*b1, *f.b0)) << k.filter << ": the 8-bit routine is a no-op here";
        EXPECT_TRUE(!k.onMask || !Same(*m1, *f.m0)) << k.filter << ": the mask routine is a no-op here";
    }

    if (k.exact)
        EXPECT_TRUE(Same(f.a->Img32(), *a1)) << k.filter << ": 32-bit pixels";
    else
        EXPECT_FALSE(Same(f.a->Img32(), *f.a0)) << k.filter << ": 32-bit pixels unchanged";
    EXPECT_TRUE(Same(f.b->Img8(), *b1)) << k.filter << ": 8-bit pixels";
    EXPECT_TRUE(Same(f.b->Mask()->Img(), *m1)) << k.filter << ": mask";

    const bool recorded = k.step != "<none>";
    EXPECT_EQ(f.undo().Count(), steps + (recorded ? 1 : 0)) << k.filter;
    // Without a new step an undo would have nothing of this filter to take back, so the undo
    // checks are left out.
    if (!recorded) return;
    EXPECT_EQ(f.LastName(), k.step) << k.filter;
    // A single undo has to restore both layers and the mask, which shows that the apply put its
    // targets into one step and not one step per layer.
    EXPECT_NE(f.c->OnUndo(), 0) << k.filter;
    EXPECT_TRUE(f.Untouched()) << k.filter << ": after undo";
}

INSTANTIATE_TEST_SUITE_P(Table, HeronFilterApply, ::testing::ValuesIn(ApplyCases()), NByFilter());

TEST(HeronFilterApplyDepth, NoiseOnA64BitLayerRecordsItsStepAndChangesNothing)
{
    NFilterCanvas f;
    CVazavLayer* l = f.Make(0, Layer64Bpp);
    f.e().SetActive(0);
    auto before = CopyOf(l->Img64());
    HeronFilter::Noise(f.c.get(), 0.8, 0);
    EXPECT_EQ(f.LastName(), "Filter (Noise)");
    // The step is recorded although a 64-bit layer is left alone, so a recorded step does not
    // prove that pixels changed.
    EXPECT_TRUE(Same(l->Img64(), *before));
}

TEST(HeronFilterApplyDepth, BrightnessOnAn8BitLayerRunsWithTheSignTurned)
{
    NFilterCanvas f;
    CVazavLayer* l = f.Make(0, Layer8Bpp);
    f.e().SetActive(0);
    auto before = CopyOf(l->Img8());
    HeronFilter::Brightness(f.c.get(), 30, 0, nullptr);
    CFilterInfo info = Whole();
    auto minus = CopyOf(*before);
    // The expected image comes from -30 although the apply was given 30. The second copy, made
    // with +30, has to differ, which shows that the test can tell the two signs apart.
    FilterBrightness(&info, minus.get(), -30, 0);
    auto plus = CopyOf(*before);
    FilterBrightness(&info, plus.get(), 30, 0);
    EXPECT_TRUE(Same(l->Img8(), *minus));
    EXPECT_FALSE(Same(l->Img8(), *plus));
}

TEST(HeronFilterApplyDepth, ToneCurve16WithIdentityCurvesChangesNoLayer)
{
    std::vector<double> id(65536);
    // Each entry holds its own index. A 16-bit value v maps to v; an 8-bit value i uses entry 256
    // i, and 256 i / 256 is i again. So neither the scaling nor the truncation may shift a value
    // by one.
    for (int v = 0; v < 65536; ++v) id[size_t(v)] = v;
    for (TLayerType kind : {Layer64Bpp, Layer32Bpp, Layer8Bpp}) {
        NFilterCanvas f;
        CVazavLayer* l = f.Make(0, kind);
        f.e().SetActive(0);
        auto before64 = CopyOf(l->Img64());
        auto before32 = CopyOf(l->Img32());
        auto before8 = CopyOf(l->Img8());
        HeronFilter::ToneCurve16(f.c.get(), id.data(), id.data(), id.data(), id.data(), nullptr);
        EXPECT_EQ(f.LastName(), "") << kind;
        // All three images are compared for each kind, though Make paints only the one that
        // matches the layer's depth. That one carries the check.
        EXPECT_TRUE(Same(l->Img64(), *before64) && Same(l->Img32(), *before32) && Same(l->Img8(), *before8))
            << kind;
    }
}

// 16-bit layers: the rows that filter the 16-bit mask filter them alike; the
// others record their step and leave them.
struct NDepth16Case {
    const char* filter;
    std::function<void(HeronCanvas*)> apply;
    TOn16 routine; // null: unchanged
};

class HeronFilterDepth16 : public ::testing::TestWithParam<NDepth16Case> {};

TEST_P(HeronFilterDepth16, ASixteenBitLayerIsFilteredByTheMaskRoutinesOnly)
{
    const NDepth16Case& k = GetParam();
    NFilterCanvas f;
    CVazavLayer* l = f.Make(0, Layer16Bpp);
    f.e().SetActive(0);
    auto expected = CopyOf(l->Img16());
    auto before = CopyOf(l->Img16());
    const int steps = f.undo().Count();
    k.apply(f.c.get());
    CFilterInfo info = Whole();
    // With a null routine the expected image stays equal to the one before, so the comparison
    // below demands an unchanged layer.
    if (k.routine) k.routine(info, *expected);
    EXPECT_TRUE(Same(l->Img16(), *expected)) << k.filter;
    if (k.routine) {
        EXPECT_FALSE(Same(l->Img16(), *before)) << k.filter;
    }
    // One step is expected for each row, also for Brightness and Poster, which leave a 16-bit
    // layer unchanged.
    EXPECT_EQ(f.undo().Count(), steps + 1) << k.filter;
    f.c->OnUndo();
    EXPECT_TRUE(Same(l->Img16(), *before)) << k.filter;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeronFilterDepth16,
    ::testing::Values(
        NDepth16Case{"Gauss", [](HeronCanvas* c) { HeronFilter::Gauss(c, 2, nullptr); },
                     [](CFilterInfo& i, T16& m) { GaussBlurBox(&i, m, 2.0); }},
        NDepth16Case{"Mosaic", [](HeronCanvas* c) { HeronFilter::Mosaic(c, 8, 8, 1); },
                     [](CFilterInfo& i, T16& m) { MosaicCopy(i, m, 8); }},
        NDepth16Case{"Noise",
                     [](HeronCanvas* c) {
                         Seed();
                         HeronFilter::Noise(c, 0.5, 0);
                     },
                     [](CFilterInfo& i, T16& m) {
                         // This routine seeds for itself because no 32-bit image is filtered
                         // before it. The mask routine of the Noise row in ApplyCases has to
                         // continue a running sequence instead.
                         Seed();
                         FilterNoise(&i, m, 0.5);
                     }},
        NDepth16Case{"NegaPosi", [](HeronCanvas* c) { HeronFilter::NegaPosi(c, nullptr); },
                     [](CFilterInfo& i, T16& m) { FilterNegaPosi(&i, &m); }},
        NDepth16Case{"Level",
                     [](HeronCanvas* c) {
                         CLevelTableInfo t = Levels();
                         HeronFilter::Level(c, &t, nullptr);
                     },
                     [](CFilterInfo& i, T16& m) {
                         CLevelTableInfo t = Levels();
                         FilterLevel(&i, &m, &t);
                     }},
        NDepth16Case{"Brightness", [](HeronCanvas* c) { HeronFilter::Brightness(c, 50, 0, nullptr); },
                     nullptr},
        NDepth16Case{"Poster", [](HeronCanvas* c) { HeronFilter::Poster(c, 3, nullptr); }, nullptr}),
    NByFilter());

TEST(HeronFilterSelection, ASelectionLimitsTheApplyToItsPixels)
{
    NFilterCanvas f;
    CVazavLayer* l = f.Make(0, Layer32Bpp);
    f.e().SetActive(0);
    f.Select(NRECT(0, 0, 64, 64));
    auto before = CopyOf(l->Img32());
    HeronFilter::NegaPosi(f.c.get(), nullptr);
    // The selection spans 0 to 63 in both directions, so (63, 63) is its last pixel. The inversion
    // works on the colours only; alpha has to stay.
    for (NPOS p : {NPOS{10, 10}, NPOS{63, 63}, NPOS{0, 40}}) {
        const TBpp32 o = Peek(*before, p.x, p.y), n = Peek(l->Img32(), p.x, p.y);
        EXPECT_EQ(n.r, 255 - o.r);
        EXPECT_EQ(n.g, 255 - o.g);
        EXPECT_EQ(n.b, 255 - o.b);
        EXPECT_EQ(n.a, o.a);
    }
    // (64, 10) and (10, 64) are the first column and the first row outside the selection, so an
    // off-by-one in the limit shows here.
    for (NPOS p : {NPOS{64, 10}, NPOS{10, 64}, NPOS{200, 200}})
        EXPECT_EQ(Peek(l->Img32(), p.x, p.y).argb, Peek(*before, p.x, p.y).argb);
}

// ---- cancel ----

int g_reports = 0;
// Used together with g_reports by StopAfter. Both are globals because the callback is a plain
// function without state, so each test has to set them before its apply.
int g_allowed = 0;

// Lets g_allowed reports through, then asks to stop; every report is let out at
// once rather than after the 100 ms pause, also in a process younger than that.
bool StopAfter(CCallbackInfo)
{
    CCallbackInfo::gLastCallbacked = NTick() - 1000;
    // True lets the filter go on, false asks it to stop. With g_allowed 1 the first report
    // compares 0 < 1 and passes, and the second compares 1 < 1 and stops, leaving g_reports at 2.
    // A count above g_allowed therefore proves that a stop was requested.
    return g_reports++ < g_allowed;
}

struct NCancelCase {
    const char* filter;
    std::function<void(HeronCanvas*)> apply;
    int allowed;
};

class HeronFilterCancel : public ::testing::TestWithParam<NCancelCase> {};

TEST_P(HeronFilterCancel, LeavesEveryTargetAsItWasAndNoStep)
{
    const NCancelCase& k = GetParam();
    NTwoLayers f;
    // A step to undo afterwards that is not the filter's.
    HeronFilter::Poster(f.c.get(), 8, nullptr);
    // Taken after the Poster step, because that step has already changed the pixels of both
    // layers. A cancelled filter must return to this state and not to the one the fixture painted.
    auto a = CopyOf(f.a->Img32());
    auto b = CopyOf(f.b->Img8());
    auto m = CopyOf(f.b->Mask()->Img());
    const int steps = f.undo().Count();
    g_reports = 0;
    g_allowed = k.allowed;
    // Lets the very first report through as well. StopAfter does the same for the later ones, but
    // only once it has been called.
    CCallbackInfo::gLastCallbacked = NTick() - 1000;
    k.apply(f.c.get());
    // Without this a filter that finished before it ran out of allowed reports would not have been
    // cancelled, and the checks below would say nothing about a cancel.
    EXPECT_GT(g_reports, k.allowed) << k.filter << ": never asked to stop";
    EXPECT_TRUE(Same(f.a->Img32(), *a)) << k.filter;
    EXPECT_TRUE(Same(f.b->Img8(), *b)) << k.filter;
    EXPECT_TRUE(Same(f.b->Mask()->Img(), *m)) << k.filter;
    EXPECT_EQ(f.undo().Count(), steps) << k.filter;
    // A cancel must leave no trace in the history. If the half-done step were merely undone, the
    // filter would still be offered as a redo.
    EXPECT_FALSE(f.undo().CanRedo()) << k.filter;
    EXPECT_EQ(f.LastName(), "Filter (Poster)") << k.filter;
}

// The number is how many reports pass before the stop: 0 stops at the first one, 1 or 2 lets some
// work happen, so there may be partial results to take back.
INSTANTIATE_TEST_SUITE_P(
    Table, HeronFilterCancel,
    ::testing::Values(
        NCancelCase{"NegaPosi at once", [](HeronCanvas* c) { HeronFilter::NegaPosi(c, StopAfter); }, 0},
        NCancelCase{"NegaPosi midway", [](HeronCanvas* c) { HeronFilter::NegaPosi(c, StopAfter); }, 1},
        NCancelCase{"Mono midway", [](HeronCanvas* c) { HeronFilter::Mono(c, 0, StopAfter); }, 1},
        NCancelCase{"HLS", [](HeronCanvas* c) { HeronFilter::HLS(c, 90, 100, 100, StopAfter); }, 0},
        NCancelCase{"LensBlur at once", [](HeronCanvas* c) { HeronFilter::LensBlur(c, 4, 2.0, StopAfter); },
                    0},
        NCancelCase{"LensBlur midway", [](HeronCanvas* c) { HeronFilter::LensBlur(c, 4, 2.0, StopAfter); },
                    2}),
    NByFilter());

// ---- previews ----

TEST(HeronFilterPreview, PreviewsDrawIntoTheWorkAreaAndLeaveTheDocument)
{
    NTwoLayers f;
    const int steps = f.undo().Count();
    // Compared after each preview, so a preview that marked the document as edited would be caught
    // even if the pixels came out the same.
    const uint64_t edit = f.e().EditID();
    CLevelTableInfo t = Levels();
    TColorBalance balance;
    balance.red = 50;
    // The previews run one after another in a single session, without a reset in between. The
    // failure text gives the position in this list counted from 0, so "preview 3" is ChromaticAb.
    // The entries that capture by reference use t and balance above, which outlive the list.
    const std::vector<std::function<void(HeronCanvas*)>> previews = {
        [](HeronCanvas* c) { HeronFilter::Gauss_Preview(c, 5); },
        [](HeronCanvas* c) { HeronFilter::UnsharpMask_Preview(c, 3, 60); },
        [](HeronCanvas* c) { HeronFilter::Mosaic_Preview(c, 6, 6, 1); },
        [](HeronCanvas* c) { HeronFilter::ChromaticAb_Preview(c, 4, 4); },
        [](HeronCanvas* c) { HeronFilter::ChannelOp_Preview(c, 0, 3, 2, 1); },
        [](HeronCanvas* c) { HeronFilter::GradMap_Preview(c, Maker()); },
        [&](HeronCanvas* c) { HeronFilter::Balance_Preview(c, balance); },
        [](HeronCanvas* c) { HeronFilter::Noise_Preview(c, 0.5, 1); },
        [](HeronCanvas* c) { HeronFilter::NegaPosi_Preview(c); },
        [](HeronCanvas* c) { HeronFilter::Poster_Preview(c, 3); },
        [](HeronCanvas* c) { HeronFilter::Mono_Preview(c, 1); },
        [&](HeronCanvas* c) { HeronFilter::Level_Preview(c, &t); },
        [](HeronCanvas* c) { HeronFilter::Brightness_Preview(c, 40, 10); },
        [&](HeronCanvas* c) { HeronFilter::LineExt_Preview(c, &t); },
        [](HeronCanvas* c) { HeronFilter::HLS_Preview(c, 90, 100, 100); },
        [](HeronCanvas* c) { HeronFilter::HLS2_Preview(c, 90, 100, 100); },
        [](HeronCanvas* c) { HeronFilter::HSV_Preview(c, 90, 100, 100); },
        [](HeronCanvas* c) { HeronFilter::MotionBlur_Preview(c, 5, 0.3); },
        [](HeronCanvas* c) { HeronFilter::LensBlur_Preview(c, 3, 2.0); },
        [](HeronCanvas* c) { HeronFilter::Pattern_Preview(c, PatternTile(), 0.0); },
    };
    HeronFilter::BeginModelessPreview(f.c.get(), nullptr);
    for (size_t i = 0; i < previews.size(); ++i) {
        previews[i](f.c.get());
        EXPECT_TRUE(f.Untouched()) << "preview " << i;
        EXPECT_EQ(f.undo().Count(), steps) << "preview " << i;
        EXPECT_EQ(f.e().EditID(), edit) << "preview " << i;
        EXPECT_TRUE(f.c->View()->Filter()->Active()) << "preview " << i;
    }
    // Ends the session: the view's filter turns inactive and the work images are dropped, so the
    // view no longer has filtered copies to show.
    HeronFilter::EndModelessPreview(f.c.get());
    EXPECT_FALSE(f.c->View()->Filter()->Active());
    EXPECT_EQ(f.c->View()->Filter()->WorkNum(), 0);
}

TEST(HeronFilterPreview, APreviewFiltersEachTargetsCopyAsTheApplyFiltersTheLayer)
{
    NTwoLayers f;
    HeronFilter::Gauss_Preview(f.c.get(), 3);
    CVazavViewFilter& work = *f.c->View()->Filter();
    // One work image per selected target. Layer 1 gets a copy of its mask and none of its 8-bit
    // pixels, because the mask is its operand.
    ASSERT_EQ(work.WorkNum(), 2);
    ASSERT_EQ(work.LayerIndex(0), 0);
    ASSERT_EQ(work.LayerIndex(1), 1);
    // At zoom 1 the copies hold the layer where the view shows it.
    ASSERT_TRUE(work.WorkAt(0)->image32);
    ASSERT_TRUE(work.WorkAt(1)->mask16);
    EXPECT_FALSE(work.WorkAt(1)->image8);
    // Applied only after the preview, so the preview's copies were taken from unfiltered layers.
    // They are read afterwards too, so the apply must not clear or refresh them. At scale 1 the
    // radius 3 is the same for both.
    HeronFilter::Gauss(f.c.get(), 3, nullptr);
    for (NPOS p : {NPOS{20, 30}, NPOS{100, 5}, NPOS{250, 250}}) {
        EXPECT_EQ(Peek(*work.WorkAt(0)->image32, p.x, p.y).argb, Peek(f.a->Img32(), p.x, p.y).argb);
        EXPECT_EQ(Peek(*work.WorkAt(1)->mask16, p.x, p.y).v, Peek(f.b->Mask()->Img(), p.x, p.y).v);
    }
}

TEST(HeronFilterPreview, OriginalPreviewShowsTheUnfilteredLayer)
{
    NTwoLayers f;
    HeronFilter::NegaPosi_Preview(f.c.get());
    HeronFilter::Original_Preview(f.c.get());
    CVazavViewFilter& work = *f.c->View()->Filter();
    // One work image although two layers are selected: the original is shown for the current layer
    // only. The inverted copies of the preview before it must be gone.
    ASSERT_EQ(work.WorkNum(), 1);
    ASSERT_TRUE(work.WorkAt(0)->image32);
    EXPECT_EQ(Peek(*work.WorkAt(0)->image32, 17, 9).argb, Peek(f.a->Img32(), 17, 9).argb);
    HeronFilter::AfterFilter(f.c.get());
    EXPECT_EQ(work.WorkNum(), 0);
}

TEST(HeronFilterPreview, WorkImagesHoldNoMoreThanTheShownPartAndMargin)
{
    // 4096 square 8 bits at zoom 1/2: the level is 2048 square (256 tiles); the
    // 400 x 300 client shows 400 x 300 of it, widened by the 64-pixel allowance and
    // 32 on each side: 528 x 428, at most 6 x 5 tiles.
    NFilterCanvas f(4096, 4096);
    CVazavLayer* l = f.Make(0, Layer8Bpp);
    f.e().SetActive(0);
    f.c->View()->Info()->SetZoom(0.5);
    // Follows SetZoom so that the view is brought up to date with the new zoom before the preview
    // takes its scale and visible part from it.
    f.c->OnUpdateView();
    HeronFilter::Gauss_Preview(f.c.get(), 10);
    CVazavViewFilter& work = *f.c->View()->Filter();
    ASSERT_EQ(work.WorkNum(), 1);
    ASSERT_TRUE(work.WorkAt(0)->image8);
    EXPECT_DOUBLE_EQ(work.Scale(), 0.5);
    // The work image has the full size of the level, 4096 / 2 = 2048. Memory is saved by
    // allocating only the tiles that are needed, not by a smaller image.
    EXPECT_EQ(work.WorkAt(0)->image8->Width(), 2048);
    EXPECT_GT(work.WorkAt(0)->image8->AllocatedTiles(), 0);
    EXPECT_LE(work.WorkAt(0)->image8->AllocatedTiles(), 30);
    // Bounds the bytes as well as the tile count, so further images held next to the 8-bit one
    // would be noticed.
    EXPECT_LE(work.WorkBytes(), 30 * T8::TILE_BYTES);
    // The document layer keeps its full set of tiles: 4096 / 128 = 32 on a side, 32 * 32 = 1024.
    EXPECT_EQ(l->Img8().AllocatedTiles(), 1024);
}

// The preview's spatial parameters at the scales of the view's levels.
struct NScaledCase {
    const char* filter;
    double zoom;
    std::function<void(HeronCanvas*)> preview;
    // The routine with the scaled parameter as worked out by hand.
    TOn32 routine;
};

class HeronFilterScaled : public ::testing::TestWithParam<NScaledCase> {};

TEST_P(HeronFilterScaled, ThePreviewScalesItsParameter)
{
    const NScaledCase& k = GetParam();
    NFilterCanvas f(1024, 1024);
    f.Make(0, Layer32Bpp);
    f.e().SetActive(0);
    f.c->View()->Info()->SetZoom(k.zoom);
    f.c->OnUpdateView();
    CVazavViewFilter& work = *f.c->View()->Filter();
    // Fetches the unfiltered copy at the view's scale, the starting point for the expected image.
    // It is copied below because the next preview replaces the work image.
    HeronFilter::Original_Preview(f.c.get());
    ASSERT_EQ(work.WorkNum(), 1);
    ASSERT_TRUE(work.WorkAt(0)->image32);
    auto expected = CopyOf(*work.WorkAt(0)->image32);
    CFilterInfo info;
    // Gives the direct call its filter info from the same view and layer, so that the scaled
    // parameter is what the comparison is about.
    SetFilterInfoPreview(f.c->View(), f.e().LayerAt(0), &info);
    // With a null routine the preview has to equal the unfiltered copy, because the scaled
    // parameter has no effect left.
    if (k.routine) k.routine(info, *expected);
    k.preview(f.c.get());
    ASSERT_EQ(work.WorkNum(), 1);
    EXPECT_TRUE(Same(*work.WorkAt(0)->image32, *expected)) << k.filter;
}

// Worked by hand: a mosaic of 2 at 1/4 would be 0.5 and is held at 1, which changes nothing, while
// 8 gives 2. An aberration is cut towards zero, so 0.75 becomes 0 and -1.5 becomes -1, not -2. A
// motion of 1 would be 0.25 and is held at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, HeronFilterScaled,
    ::testing::Values(NScaledCase{"mosaic 2 at 1/4 is 1", 0.25,
                                  [](HeronCanvas* c) { HeronFilter::Mosaic_Preview(c, 2, 2, 1); }, nullptr},
                      NScaledCase{"mosaic 8 at 1/4 is 2", 0.25,
                                  [](HeronCanvas* c) { HeronFilter::Mosaic_Preview(c, 8, 8, 1); },
                                  [](CFilterInfo& i, T32& m) { MosaicCopy(i, m, 2); }},
                      NScaledCase{"aberration 3 at 1/4 is 0", 0.25,
                                  [](HeronCanvas* c) { HeronFilter::ChromaticAb_Preview(c, 3, 3); }, nullptr},
                      NScaledCase{"aberration -3 at 1/2 is -1", 0.5,
                                  [](HeronCanvas* c) { HeronFilter::ChromaticAb_Preview(c, -3, -3); },
                                  [](CFilterInfo& i, T32& m) {
                                      T32 copy;
                                      copy.Copy(m);
                                      FilterChromaticAberration(&i, &m, &copy, -1, -1);
                                  }},
                      NScaledCase{"gauss 8 at 1/2 is 4", 0.5,
                                  [](HeronCanvas* c) { HeronFilter::Gauss_Preview(c, 8); },
                                  [](CFilterInfo& i, T32& m) { GaussBlurBox(&i, m, 4.0); }},
                      NScaledCase{"motion 1 at 1/4 stays 1", 0.25,
                                  [](HeronCanvas* c) { HeronFilter::MotionBlur_Preview(c, 1, 0.0); },
                                  [](CFilterInfo& i, T32& m) { MotionBlur(&i, m, 1.0, 0.0); }}),
    NByFilter());

// ---- histogram ----

HeronFilterHistogram Sized()
{
    HeronFilterHistogram h;
    // Filled with 7 and not 0, so that counts which GetHistogram adds to, or leaves standing, show
    // up in the sums the tests check.
    h.all.assign(256, 7);
    h.r.assign(256, 7);
    h.g.assign(256, 7);
    h.b.assign(256, 7);
    return h;
}

uint64_t Sum(const std::vector<uint64_t>& v)
{
    uint64_t n = 0;
    for (uint64_t c : v) n += c;
    return n;
}

TEST(HeronFilterHistogram, AnAbsent8BitTileCountsWholeAtItsFlatValue)
{
    NFilterCanvas f(100, 100);
    CVazavLayer* l = f.Make(0, Layer8Bpp);
    l->Img8().Fill(TBpp8{77});
    f.e().SetActive(0);
    HeronFilterHistogram h = Sized();
    HeronFilter::GetHistogram(f.c.get(), h);
    // The 100 x 100 canvas lies in a single 128 x 128 tile, and the whole tile counts: 128 * 128 =
    // 16384, not the 10000 canvas pixels. An 8-bit layer fills only the combined counts and leaves
    // red, green and blue at zero.
    EXPECT_EQ(h.all[77], 16384u);
    EXPECT_EQ(Sum(h.all), 16384u);
    EXPECT_EQ(Sum(h.r) + Sum(h.g) + Sum(h.b), 0u);
}

TEST(HeronFilterHistogram, A32BitLayerSkipsClearPixelsAndCountsThreeAPixel)
{
    // Two tiles: the first holds two coloured pixels among clear ones, the second
    // is absent and flat opaque.
    NFilterCanvas f(200, 100);
    CVazavLayer* l = f.Make(0, Layer32Bpp);
    l->Img32().Fill(MakeBpp32(0));
    Poke(l->Img32(), 1, 1, MakeBpp32(0xFF102030u));
    // Alpha is 1, the smallest value above clear. The pixel still counts in full, so alpha decides
    // whether a pixel is counted and does not weight it.
    Poke(l->Img32(), 2, 2, MakeBpp32(0x01102040u));
    T32 flat;
    ASSERT_TRUE(flat.Resize(200, 100));
    // Replaces the second tile with one from an image that was only resized. It must add nothing:
    // the six counts below come from the two coloured pixels alone.
    l->Img32().CopyTile(1, 0, flat);
    f.e().SetActive(0);
    HeronFilterHistogram h = Sized();
    HeronFilter::GetHistogram(f.c.get(), h);
    // Each counted pixel adds its red, green and blue to the combined counts. The colours 102030
    // and 102040 give 0x10 and 0x20 twice and 0x30 and 0x40 once, six in all.
    EXPECT_EQ(h.all[0x10], 2u);
    EXPECT_EQ(h.all[0x20], 2u);
    EXPECT_EQ(h.all[0x30], 1u);
    EXPECT_EQ(h.all[0x40], 1u);
    EXPECT_EQ(Sum(h.all), 6u);
    EXPECT_EQ(h.r[0x10], 2u);
    EXPECT_EQ(h.g[0x20], 2u);
    EXPECT_EQ(h.b[0x30], 1u);
    EXPECT_EQ(h.b[0x40], 1u);
    EXPECT_EQ(Sum(h.r) + Sum(h.g) + Sum(h.b), 6u);

    // The second tile flat opaque: 16384 pixels, three counts each.
    T32 opaque;
    ASSERT_TRUE(opaque.Resize(200, 100));
    opaque.Fill(MakeBpp32(0xFF050607u));
    l->Img32().CopyTile(1, 0, opaque);
    // Makes sure the tile is really absent, so that its pixels are counted from the flat value and
    // not read one by one.
    ASSERT_EQ(l->Img32().Tile(1, 0), nullptr);
    // Uses h again with the earlier counts still in it. The first tile must contribute 6 once
    // more, not 12, so the old counts have to be cleared: 6 + 3 * 16384 = 49158.
    HeronFilter::GetHistogram(f.c.get(), h);
    EXPECT_EQ(h.all[5], 16384u);
    EXPECT_EQ(h.all[6], 16384u);
    EXPECT_EQ(h.all[7], 16384u);
    EXPECT_EQ(h.r[5], 16384u);
    EXPECT_EQ(Sum(h.all), 6u + 3u * 16384u);
}

TEST(HeronFilterHistogram, AFolderIsCountedAsItRendersAlone)
{
    NFilterCanvas f(100, 100);
    CVazavLayer* child = f.Make(0, Layer32Bpp);
    child->Img32().Fill(MakeBpp32(0));
    Poke(child->Img32(), 5, 5, MakeBpp32(0xFF102030u));
    Poke(child->Img32(), 6, 6, MakeBpp32(0xFF102030u));
    Poke(child->Img32(), 7, 7, MakeBpp32(0xFF405060u));
    // The child is tied to the folder by number: the folder takes ID 2 below, and the child then
    // names 2 as its parent.
    ASSERT_TRUE(child->SetID(1));
    int at = -1;
    CVazavLayer* folder = f.e().AppendLayer(&at);
    folder->Initialize(LayerFolder, 100, 100, &f.e());
    ASSERT_TRUE(folder->SetID(2));
    ASSERT_TRUE(child->SetParentID(2));
    // Makes the folder current through the index AppendLayer gave back. The folder has no painted
    // pixels of its own here; what is counted comes from the child.
    f.e().SetActive(at);
    HeronFilterHistogram h = Sized();
    HeronFilter::GetHistogram(f.c.get(), h);
    for (int v : {0x10, 0x20, 0x30}) EXPECT_EQ(h.all[size_t(v)], 2u) << v;
    for (int v : {0x40, 0x50, 0x60}) EXPECT_EQ(h.all[size_t(v)], 1u) << v;
    // Three opaque pixels with three channels each. The clear remainder of the rendered folder is
    // skipped, as it is for a 32-bit layer.
    EXPECT_EQ(Sum(h.all), 9u);
    EXPECT_EQ(h.r[0x10], 2u);
    EXPECT_EQ(h.r[0x40], 1u);
    EXPECT_EQ(h.b[0x60], 1u);
}

TEST(HeronFilterHistogram, OtherKindsLeaveEveryCountZero)
{
    NFilterCanvas f(100, 100);
    f.Make(0, Layer1Bpp);
    f.e().SetActive(0);
    HeronFilterHistogram h = Sized();
    HeronFilter::GetHistogram(f.c.get(), h);
    // The 7s from Sized have to be gone even though nothing is counted, so the clearing must
    // happen before the layer's kind is looked at, or regardless of it.
    EXPECT_EQ(Sum(h.all) + Sum(h.r) + Sum(h.g) + Sum(h.b), 0u);
}

} // namespace
} // namespace zelk::test::heron_filter_test
