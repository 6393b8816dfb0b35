// Composites of small hand-built stacks against the blend formulas, pixel by pixel.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_overlay.h"
#include "_vazav/document/engine_raster.h"
#include "tests/_vazav/document/composite_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int W = 9;
constexpr int H = 4;

const TBpp32 kGrey = Argb(255, 120, 60, 200);
const TBpp32 kHalfGrey = Argb(128, 90, 180, 30);
const TBpp32 kClear = Argb(0, 0, 0, 0);

// Every pixel of out against model(x, y), which starts from the background.
template <class Img, class Model>
void ExpectPixels(const Img& out, TBpp32 bg, Model model, const std::string& what)
{
    using P = typename Img::PixelType;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            P want = Widen<P>(bg);
            model(want, x, y);
            const P got = out.PixelGet(x, y);
            ASSERT_EQ(got.argb, want.argb) << what << " at (" << x << ", " << y << "): got " << Str(got)
                                           << " want " << Str(want);
        }
}

template <class P>
class Compositing : public ::testing::Test {};

using Depths = ::testing::Types<TBpp32, TBpp64>;
TYPED_TEST_SUITE(Compositing, Depths);

// A normal layer at 200 under a multiply layer at 128, over an opaque, a half
// transparent and a transparent background.
TYPED_TEST(Compositing, NormalAndMultiplyAtPartialOpacity)
{
    using P = TypeParam;
    for (TBpp32 bg : {kGrey, kHalfGrey, kClear}) {
        NStack s(W, H);
        CVazavLayer* normal = s.template AddPainted<P>(1);
        normal->SetAlpha(200);
        CVazavLayer* mul = s.template AddPainted<P>(2);
        mul->SetMode(BlendMul);
        mul->SetAlpha(128);

        ExpectPixels(s.template Render<P>(Background(bg)), bg,
                     [&](P& d, int x, int y) {
                         Merge(FormulaNormal, d, Pix<P>(1, x, y), Op<P>(200));
                         Merge(FormulaMul, d, Pix<P>(2, x, y), Op<P>(128));
                     },
                     "background " + Str(bg));
    }
}

// A base at 180, a multiply layer clipped to it and a mask layer; the group is laid on
// the background with the base's type at full opacity, so nothing of the clipped
// layers shows where the base is empty.
TYPED_TEST(Compositing, ClippingGroupDrawsOnlyOverItsBase)
{
    using P = TypeParam;
    NStack s(W, H);
    s.template AddPainted<P>(3);
    CVazavLayer* base = s.template AddPainted<P>(4);
    base->SetAlpha(180);
    CVazavLayer* clipped = s.template AddPainted<P>(5);
    clipped->SetMode(BlendMul);
    clipped->SetAlpha(230);
    clipped->SetClipping(true);
    CVazavLayer* mask = s.template AddPainted<P>(6);
    mask->SetAlpha(100);
    mask->SetMasking(true);
    CVazavLayer* over = s.template AddPainted<P>(7);
    over->SetAlpha(90);

    auto model = [&](bool inverse) {
        return [&, inverse](P& d, int x, int y) {
            Merge(FormulaNormal, d, Pix<P>(3, x, y), Op<P>(255));
            P group{};
            Merge(FormulaNormal, group, Pix<P>(4, x, y), Op<P>(180));
            Clip(FormulaMul, group, Pix<P>(5, x, y), Op<P>(230));
            SubAlpha(group, Pix<P>(6, x, y), Op<P>(100), inverse);
            Merge(FormulaNormal, d, group, Op<P>(255));
            Merge(FormulaNormal, d, Pix<P>(7, x, y), Op<P>(90));
        };
    };
    ExpectPixels(s.template Render<P>(Background(kHalfGrey)), kHalfGrey, model(false), "group");
    // The inverse mask takes away where the mask layer is transparent.
    mask->SetMaskingType(1);
    ExpectPixels(s.template Render<P>(Background(kGrey)), kGrey, model(true), "inverse mask");
}

// Mask layers of the other depths cut a 64-bit group by their own scale: a 32-bit
// alpha x 257 at the 16-bit opacity, a set bit (inverse: a clear one) by the opacity,
// a 16-bit value as it is (inverse: 65535 - v at the opacity; the plain erase takes
// no opacity, so that case runs at full).
TEST(CompositingMasks, MaskLayersOfEveryDepthCutA64BitGroup)
{
    auto v16 = [](int x, int y) {
        static const uint16_t edges[] = {0, 1, 255, 32768, 65280, 65534, 65535};
        return (x + y) % 3 == 0 ? edges[(x * 5 + y) % 7] : uint16_t((x * 9973 + y * 21011) % 65536);
    };
    auto bit = [](int x, int y) { return (x * 3 + y) % 4 < 2; };
    // The mask pixel as the model's source: its alpha on the 16-bit scale.
    auto maskAlpha = [&](TLayerType kind, int x, int y) {
        switch (kind) {
        case Layer32Bpp: return uint16_t(Pix32(31, x, y).a * 257u);
        case Layer16Bpp: return v16(x, y);
        default: return uint16_t(bit(x, y) ? 65535 : 0);
        }
    };
    struct NCase {
        TLayerType kind;
        int type, alpha;
    };
    const NCase cases[] = {{Layer32Bpp, 0, 150}, {Layer32Bpp, 1, 150}, {Layer16Bpp, 0, 255},
                           {Layer16Bpp, 1, 150}, {Layer1Bpp, 0, 150},  {Layer1Bpp, 1, 150}};
    for (const NCase& c : cases) {
        NStack s(W, H);
        CVazavLayer* base = s.AddPainted<TBpp64>(30);
        base->SetAlpha(210);
        CVazavLayer* mask = s.Add(c.kind);
        ASSERT_NE(mask, nullptr);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (c.kind == Layer32Bpp) Poke(mask->Img32(), x, y, Pix32(31, x, y));
                else if (c.kind == Layer16Bpp) Poke(mask->Img16(), x, y, TBpp16{v16(x, y)});
                else Poke(mask->Img1(), x, y, TBpp1{uint8_t(bit(x, y))});
            }
        mask->SetAlpha(c.alpha);
        mask->SetMasking(true);
        mask->SetMaskingType(c.type);

        const std::string what = "kind " + std::to_string(int(c.kind)) + " masking type " +
                                 std::to_string(c.type);
        ExpectPixels(s.Render64(Background(kHalfGrey)), kHalfGrey,
                     [&](TBpp64& d, int x, int y) {
                         TBpp64 group{};
                         Merge(FormulaNormal, group, Pix64(30, x, y), Op<TBpp64>(210));
                         TBpp64 m{};
                         m.a = maskAlpha(c.kind, x, y);
                         SubAlpha(group, m, Op<TBpp64>(c.alpha), c.type == 1);
                         Merge(FormulaNormal, d, group, Op<TBpp64>(255));
                     },
                     what);
    }
}

// A layer mask placed away from its layer: mask pixel (mx, my) hides canvas pixel
// (mx + 2, my - 1); the layer itself sits at (1, 1).
TYPED_TEST(Compositing, LayerMaskHidesByItsValues)
{
    using P = TypeParam;
    NStack s(W, H);
    CVazavLayer* layer = s.template AddPainted<P>(8);
    layer->SetOffset(1, 1);
    layer->SetAlpha(220);
    CVazavLayerMask* mask = layer->CreateMask();
    ASSERT_NE(mask, nullptr);
    mask->SetOffset(2, -1);
    auto value = [](int mx, int my) { return uint16_t((mx * 9001 + my * 30011) % 65536); };
    for (int my = 0; my < mask->Height(); ++my)
        for (int mx = 0; mx < mask->Width(); ++mx) Poke(mask->Img(), mx, my, TBpp16{value(mx, my)});

    auto model = [&](bool masked) {
        return [&, masked](P& d, int x, int y) {
            const int lx = x - 1, ly = y - 1;
            if (lx < 0 || ly < 0) return;
            P src = Pix<P>(8, lx, ly);
            const int mx = x - 2, my = y + 1;
            if (masked && mx >= 0 && my >= 0 && mx < mask->Width() && my < mask->Height())
                src = Masked(src, value(mx, my));
            Merge(FormulaNormal, d, src, Op<P>(220));
        };
    };
    ExpectPixels(s.template Render<P>(Background(kGrey)), kGrey, model(true), "mask on");
    // A disabled mask is kept but not applied.
    mask->SetEnabled(false);
    ExpectPixels(s.template Render<P>(Background(kGrey)), kGrey, model(false), "mask off");
}

// A folder at opacity 128 over a normal layer at 200 and a multiply layer: in through
// mode they blend straight onto the background at 200 x 128 / 255 and 128; a normal
// folder first composites them onto transparency and lays the result on at 128.
TYPED_TEST(Compositing, ThroughFolderAgainstNormalFolder)
{
    using P = TypeParam;
    for (bool through : {true, false}) {
        NStack s(W, H);
        CVazavLayer* a = s.template AddPainted<P>(9);
        a->SetAlpha(200);
        CVazavLayer* b = s.template AddPainted<P>(10);
        b->SetMode(BlendMul);
        CVazavLayer* folder = s.Folder({a, b});
        folder->SetAlpha(128);
        folder->SetMode(through ? BlendThrough : BlendNormal);

        ExpectPixels(s.template Render<P>(Background(kGrey)), kGrey,
                     [&](P& d, int x, int y) {
                         if (through) {
                             Merge(FormulaNormal, d, Pix<P>(9, x, y), Op<P>(200 * 128 / 255));
                             Merge(FormulaMul, d, Pix<P>(10, x, y), Op<P>(128));
                             return;
                         }
                         P buffer{};
                         Merge(FormulaNormal, buffer, Pix<P>(9, x, y), Op<P>(200));
                         Merge(FormulaMul, buffer, Pix<P>(10, x, y), Op<P>(255));
                         Merge(FormulaNormal, d, buffer, Op<P>(128));
                     },
                     through ? "through" : "normal");
    }
}

// Two through folders multiply in from the nearest outward, each product truncated.
TEST(CompositingFolders, NestedThroughFoldersMultiplyOpacities)
{
    NStack s(W, H);
    CVazavLayer* layer = s.AddPainted<TBpp32>(11);
    layer->SetAlpha(200);
    CVazavLayer* inner = s.Folder({layer});
    inner->SetMode(BlendThrough);
    inner->SetAlpha(128);
    CVazavLayer* outer = s.Folder({inner});
    outer->SetMode(BlendThrough);
    outer->SetAlpha(128);
    layer->SetParentID(inner->ID());

    ExpectPixels(s.Render32(Background(kGrey)), kGrey,
                 [&](TBpp32& d, int x, int y) { Merge(FormulaNormal, d, Pix32(11, x, y), 50); }, "nested");
}

// What hiding one part of a stack takes away: each case's model leaves that part out.
struct NHiddenCase {
    const char* name;
    std::function<void(CVazavLayer* plain, CVazavLayer* folder, CVazavLayer* base)> hide;
    bool plainShown, folderShown, groupShown;
    bool through;
};

TEST(CompositingVisibility, HiddenPartsDrawNothing)
{
    const NHiddenCase cases[] = {
        {"all shown", [](CVazavLayer*, CVazavLayer*, CVazavLayer*) {}, true, true, true, false},
        {"hidden layer", [](CVazavLayer* p, CVazavLayer*, CVazavLayer*) { p->SetVisible(false); }, false,
         true, true, false},
        {"hidden normal folder", [](CVazavLayer*, CVazavLayer* f, CVazavLayer*) { f->SetVisible(false); },
         true, false, true, false},
        {"hidden through folder", [](CVazavLayer*, CVazavLayer* f, CVazavLayer*) { f->SetVisible(false); },
         true, false, true, true},
        // A hidden base still opens its group, so its clipped layer has nothing to draw on.
        {"hidden base", [](CVazavLayer*, CVazavLayer*, CVazavLayer* b) { b->SetVisible(false); }, true,
         true, false, false},
    };
    for (const NHiddenCase& c : cases) {
        NStack s(W, H);
        CVazavLayer* plain = s.AddPainted<TBpp32>(12);
        CVazavLayer* inside = s.AddPainted<TBpp32>(13);
        inside->SetAlpha(150);
        CVazavLayer* folder = s.Folder({inside});
        folder->SetMode(c.through ? BlendThrough : BlendNormal);
        CVazavLayer* base = s.AddPainted<TBpp32>(14);
        CVazavLayer* clipped = s.AddPainted<TBpp32>(15);
        clipped->SetClipping(true);
        c.hide(plain, folder, base);

        ExpectPixels(s.Render32(Background(kGrey)), kGrey,
                     [&](TBpp32& d, int x, int y) {
                         if (c.plainShown) Merge(FormulaNormal, d, Pix32(12, x, y), 255);
                         if (c.folderShown) {
                             if (c.through) {
                                 Merge(FormulaNormal, d, Pix32(13, x, y), 150);
                             } else {
                                 TBpp32 buffer{};
                                 Merge(FormulaNormal, buffer, Pix32(13, x, y), 150);
                                 Merge(FormulaNormal, d, buffer, 255);
                             }
                         }
                         if (c.groupShown) {
                             TBpp32 group{};
                             Merge(FormulaNormal, group, Pix32(14, x, y), 255);
                             Clip(FormulaNormal, group, Pix32(15, x, y), 255);
                             Merge(FormulaNormal, d, group, 255);
                         }
                     },
                     c.name);
    }
}

// Ink layers paint their colour with each value as coverage: 8-bit values directly,
// 16-bit values at their high byte into 32 bits and at full precision into 64 bits.
TEST(CompositingInk, InkLayersPaintTheirColour)
{
    NStack s(W, H);
    CVazavLayer* ink8 = s.Add(Layer8Bpp);
    ink8->SetColor(Argb(255, 200, 30, 90));
    ink8->SetAlpha(210);
    CVazavLayer* ink16 = s.Add(Layer16Bpp);
    ink16->SetColor(Argb(255, 10, 220, 140));
    ink16->SetAlpha(170);
    auto v8 = [](int x, int y) { return uint8_t((x * 47 + y * 71) % 256); };
    auto v16 = [](int x, int y) { return uint16_t((x * 9973 + y * 21011 + 255) % 65536); };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Poke(ink8->Img8(), x, y, TBpp8{v8(x, y)});
            Poke(ink16->Img16(), x, y, TBpp16{v16(x, y)});
        }
    auto coverage = [](TBpp32 c, unsigned a) {
        c.a = uint8_t(a);
        return c;
    };

    ExpectPixels(s.Render32(Background(kGrey)), kGrey,
                 [&](TBpp32& d, int x, int y) {
                     KeepAlpha(FormulaNormal, d, coverage(ink8->Color(), v8(x, y)), 210);
                     KeepAlpha(FormulaNormal, d, coverage(ink16->Color(), v16(x, y) >> 8), 170);
                 },
                 "32-bit");
    ink8->SetVisible(false);
    ExpectPixels(s.Render64(Background(kGrey)), kGrey,
                 [&](TBpp64& d, int x, int y) {
                     TBpp64 c16 = Bpp64(ink16->Color());
                     c16.a = v16(x, y);
                     KeepAlpha(FormulaNormal, d, c16, 170 * 257);
                 },
                 "64-bit");
    ink8->SetVisible(true);

    // Black ink whatever the colour; ignored colours become black or white by luminance.
    CRasterizeOption black = Background(kGrey);
    black.blackInk = true;
    CRasterizeOption ignore = Background(kGrey);
    ignore.ignoreColor = true;
    ExpectPixels(s.Render32(black), kGrey,
                 [&](TBpp32& d, int x, int y) {
                     KeepAlpha(FormulaNormal, d, Argb(v8(x, y), 0, 0, 0), 210);
                     KeepAlpha(FormulaNormal, d, Argb(uint8_t(v16(x, y) >> 8), 0, 0, 0), 170);
                 },
                 "black ink");
    ExpectPixels(s.Render32(ignore), kGrey,
                 [&](TBpp32& d, int x, int y) {
                     // Luminance of (200, 30, 90) is 87: black; of (10, 220, 140) 148: white.
                     KeepAlpha(FormulaNormal, d, Argb(v8(x, y), 0, 0, 0), 210);
                     KeepAlpha(FormulaNormal, d, Argb(uint8_t(v16(x, y) >> 8), 255, 255, 255), 170);
                 },
                 "ignored colour");
}

// An 8-bit layer with a screen tone shows its 1-bit screen in its colour; without
// screens asked for, its grey values.
TEST(CompositingInk, HalftoneScreenUnlessNoHalftone)
{
    NStack s(W, H);
    CVazavLayer* ink = s.Add(Layer8Bpp);
    ink->SetColor(Argb(255, 10, 20, 30));
    ink->SetHalftone(HalftoneCircle, 60, true);
    auto grey = [](int x, int y) { return uint8_t(20 * x + 50 * y); };
    auto bit = [](int x, int y) { return (x + y) % 3 == 0; };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Poke(ink->Img8(), x, y, TBpp8{grey(x, y)});
            Poke(ink->Img1(), x, y, TBpp1{uint8_t(bit(x, y))});
        }

    ExpectPixels(s.Render32(Background(kGrey)), kGrey,
                 [&](TBpp32& d, int x, int y) {
                     if (bit(x, y)) d = Argb(255, 10, 20, 30);
                 },
                 "screen");
    CRasterizeOption grey8 = Background(kGrey);
    grey8.noHalftone = true;
    ExpectPixels(s.Render32(grey8), kGrey,
                 [&](TBpp32& d, int x, int y) { KeepAlpha(FormulaNormal, d, Argb(grey(x, y), 10, 20, 30), 255); },
                 "grey");
}

// A clip buffer filled by an earlier rendering, when its owner no longer opens it, is
// neither drawn into nor laid on: the clipped layer shows nothing, as over an empty base.
TEST(CompositingGroups, ClipBufferOfAnEarlierRenderingStaysOut)
{
    NStack s(W, H);
    s.AddPainted<TBpp32>(27);
    CVazavLayer* owner = s.AddPainted<TBpp32>(28);
    CVazavLayer* clipped = s.AddPainted<TBpp32>(29);
    clipped->SetClipping(true);
    s.Render32(Background(kGrey));

    // The owner becomes a through folder that clips: a base that opens no group.
    owner->SetType(LayerFolder);
    owner->SetMode(BlendThrough);
    owner->SetClipping(true);
    ExpectPixels(s.Render32(Background(kGrey)), kGrey,
                 [&](TBpp32& d, int x, int y) { Merge(FormulaNormal, d, Pix32(27, x, y), 255); }, "stale");
}

// Solo draws only the current layer, into its folder's buffer with its own type and
// without its clipping; the folder still applies its opacity.
TEST(CompositingFilters, SoloDrawsTheCurrentLayerAlone)
{
    NStack s(W, H);
    CVazavLayer* base = s.AddPainted<TBpp32>(16);
    CVazavLayer* clipped = s.AddPainted<TBpp32>(17);
    clipped->SetClipping(true);
    clipped->SetMode(BlendMul);
    clipped->SetAlpha(190);
    CVazavLayer* folder = s.Folder({base, clipped});
    folder->SetAlpha(140);
    s.e.SetActive(1);

    CRasterizeOption opt = Background(kGrey);
    opt.solo = true;
    ExpectPixels(s.Render32(opt), kGrey,
                 [&](TBpp32& d, int x, int y) {
                     TBpp32 buffer{};
                     Merge(FormulaMul, buffer, Pix32(17, x, y), 190);
                     Merge(FormulaNormal, d, buffer, 140);
                 },
                 "solo");
}

// Selected-only draws the flagged layers and the contents of flagged folders.
TEST(CompositingFilters, SelectedOnlyDrawsSelectedLayersAndFolders)
{
    NStack s(W, H);
    s.AddPainted<TBpp32>(18);
    s.AddPainted<TBpp32>(19);
    CVazavLayer* inFolder = s.AddPainted<TBpp32>(20);
    s.Folder({inFolder});
    s.e.SetActive(3);
    s.e.AddSelected({1});

    CRasterizeOption opt = Background(kGrey);
    opt.selectedOnly = true;
    ExpectPixels(s.Render32(opt), kGrey,
                 [&](TBpp32& d, int x, int y) {
                     Merge(FormulaNormal, d, Pix32(19, x, y), 255);
                     TBpp32 buffer{};
                     Merge(FormulaNormal, buffer, Pix32(20, x, y), 255);
                     Merge(FormulaNormal, d, buffer, 255);
                 },
                 "selected");
}

// Drafts are left out unless asked for, also inside a draft folder.
TEST(CompositingFilters, DraftsNeedShowDraft)
{
    NStack s(W, H);
    s.AddPainted<TBpp32>(21);
    CVazavLayer* draft = s.AddPainted<TBpp32>(22);
    draft->SetDraft(true);
    CVazavLayer* inside = s.AddPainted<TBpp32>(23);
    CVazavLayer* folder = s.Folder({inside});
    folder->SetMode(BlendThrough);
    folder->SetDraft(true);

    for (bool show : {false, true}) {
        CRasterizeOption opt = Background(kGrey);
        opt.showDraft = show;
        ExpectPixels(s.Render32(opt), kGrey,
                     [&](TBpp32& d, int x, int y) {
                         Merge(FormulaNormal, d, Pix32(21, x, y), 255);
                         if (!show) return;
                         Merge(FormulaNormal, d, Pix32(22, x, y), 255);
                         Merge(FormulaNormal, d, Pix32(23, x, y), 255);
                     },
                     show ? "drafts shown" : "drafts hidden");
    }
}

// Materials are laid on along the layer's route, and not for a hidden layer; overlay
// images of the document go on last.
TEST(CompositingExtras, MaterialsAndOverlays)
{
    NStack s(W, H);
    CVazavLayer* layer = s.AddPainted<TBpp32>(24);
    ASSERT_TRUE(layer->Overlay().Resize(W, H));
    ASSERT_NE(layer->Overlay().Materials().add(nullptr), nullptr);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) Poke(layer->Overlay().Img(), x, y, Pix32(25, x, y));
    COverlayImage* overlay = s.e.Overlay()->AddOverlay();
    ASSERT_NE(overlay, nullptr);
    overlay->Img().Resize(4, 2);
    overlay->SetOfs(3, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) Poke(overlay->Img(), x, y, Pix32(26, x, y));

    for (bool visible : {true, false}) {
        layer->SetVisible(visible);
        ExpectPixels(s.Render32(Background(kGrey)), kGrey,
                     [&](TBpp32& d, int x, int y) {
                         if (visible) {
                             Merge(FormulaNormal, d, Pix32(24, x, y), 255);
                             Merge(FormulaNormal, d, Pix32(25, x, y), 255);
                         }
                         if (x >= 3 && x < 7 && y >= 1 && y < 3) Merge(FormulaNormal, d, Pix32(26, x - 3, y - 1), 255);
                     },
                     visible ? "visible" : "hidden");
    }
}

// ---------------------------------------------------------------- group queries

// Stack (bottom to top): 0 plain, 1 clipping, 2 through folder with the clipping
// flag, 3 mask layer, 4 plain, 5 clipping alone inside folder 6, 6 folder, 7 clipping.
TEST(CompositingGroups, ClipBaseAndMergeClippingIndex)
{
    NStack s(W, H);
    s.Add(Layer32Bpp);
    CVazavLayer* l1 = s.Add(Layer32Bpp);
    l1->SetClipping(true);
    CVazavLayer* l2 = s.Add(LayerFolder);
    l2->SetMode(BlendThrough);
    l2->SetClipping(true);
    CVazavLayer* l3 = s.Add(Layer32Bpp);
    l3->SetMasking(true);
    s.Add(Layer32Bpp);
    CVazavLayer* l5 = s.Add(Layer32Bpp);
    l5->SetClipping(true);
    s.Folder({l5});
    CVazavLayer* l7 = s.Add(Layer32Bpp);
    l7->SetClipping(true);

    struct NWant {
        int i, base;
        bool found;
        int closes;
    };
    // 0's group runs past the through folder 2 to the mask layer 3, which closes it; 5
    // has no base among its siblings; 7 clips to the folder below it.
    const NWant wants[] = {{0, -1, true, -1}, {1, 0, true, -1}, {2, 0, true, -1}, {3, 0, true, 0},
                           {4, -1, true, -1}, {5, -1, false, -1}, {6, -1, true, -1}, {7, 6, true, 6},
                           {8, -1, true, -1}, {-1, -1, true, -1}};
    for (const NWant& w : wants) {
        bool found = false;
        EXPECT_EQ(ClipBaseIndex(s.e, w.i, found), w.base) << w.i;
        EXPECT_EQ(found, w.found) << w.i;
        EXPECT_EQ(MergeClippingIndex(s.e, w.i), w.closes) << w.i;
    }
}

// A clipping layer followed in its group only by a through folder with the clipping
// flag closes the group itself; and a through folder directly above a base does not
// open a group.
TEST(CompositingGroups, ThroughFolderMembers)
{
    NStack s(W, H);
    s.Add(Layer32Bpp);
    CVazavLayer* clipped = s.Add(Layer32Bpp);
    clipped->SetClipping(true);
    CVazavLayer* through = s.Add(LayerFolder);
    through->SetMode(BlendThrough);
    through->SetClipping(true);
    EXPECT_EQ(MergeClippingIndex(s.e, 1), 0);

    NStack t(W, H);
    t.Add(Layer32Bpp);
    CVazavLayer* folder = t.Add(LayerFolder);
    folder->SetMode(BlendThrough);
    folder->SetClipping(true);
    const CRasterGroups groups(t.e, -1);
    EXPECT_FALSE(groups.ClipStart(0));
}

// The whole-stack relations agree with the document's own per-layer queries, and the
// layer seen as a base changes only what depends on its own flags.
TEST(CompositingGroups, RelationsAgreeWithTheDocument)
{
    NStack s(W, H);
    CVazavLayer* a = s.Add(Layer32Bpp);
    CVazavLayer* b = s.Add(Layer8Bpp);
    b->SetClipping(true);
    CVazavLayer* c = s.Add(Layer32Bpp);
    c->SetMasking(true);
    c->SetDraft(true);
    CVazavLayer* inner = s.Folder({a, b, c});
    inner->SetClipping(true);
    inner->SetDraft(true);
    CVazavLayer* d = s.Add(Layer32Bpp);
    d->SetClipping(true);
    CVazavLayer* through = s.Folder({inner, d});
    through->SetMode(BlendThrough);
    CVazavLayer* e = s.Add(Layer32Bpp);
    e->SetClipping(true);
    s.Add(Layer32Bpp);

    const CRasterGroups plain(s.e, -1);
    for (int i = 0; i < s.e.LayerNum(); ++i) {
        NRECT* rect = nullptr;
        int base = -2;
        s.e.ClipBuffer32(i, &rect, &base, 0);
        EXPECT_EQ(plain.GroupBase(i), base) << i;
        EXPECT_EQ(plain.ClipStart(i), s.e.ClipBase(i)) << i;
        EXPECT_EQ(plain.Draft(i), s.e.LayerDraft(i)) << i;
        EXPECT_EQ(plain.Base(i), s.e.LayerAt(i)->Base()) << i;
    }

    // The inner folder (index 3) as the base of a rendering of its own: it no longer
    // clips to d's group, and its contents are no drafts through it.
    const CRasterGroups alone(s.e, 3);
    EXPECT_TRUE(plain.Clipping(3));
    EXPECT_FALSE(alone.Clipping(3));
    EXPECT_TRUE(alone.Base(3));
    EXPECT_TRUE(plain.Draft(0));
    EXPECT_FALSE(alone.Draft(0));
    EXPECT_FALSE(alone.Draft(3));
    EXPECT_TRUE(alone.Draft(2));
    EXPECT_EQ(alone.GroupBase(4), 3);
    EXPECT_EQ(plain.GroupBase(4), -1);
}

TEST(CompositingGroups, IgnoredColorByLuminance)
{
    EXPECT_EQ(IgnoredColor(Argb(0, 127, 127, 127)).argb, 0xFF000000u);
    EXPECT_EQ(IgnoredColor(Argb(255, 128, 128, 128)).argb, 0xFFFFFFFFu);
    EXPECT_EQ(IgnoredColor(Argb(255, 255, 0, 0)).argb, 0xFF000000u); // luminance 76
    EXPECT_EQ(IgnoredColor(Argb64(0, 0x7FFF, 0x7FFF, 0x7FFF)).argb, 0xFFFF000000000000ull);
    EXPECT_EQ(IgnoredColor(Argb64(0, 0x8000, 0x8000, 0x8000)).argb, 0xFFFFFFFFFFFFFFFFull);
}

} // namespace
