// Whole-canvas pictures (navigator, view cache, thumbnails) and layer previews
// drawn from the mip levels, checked against the full-size composite reduced by a
// box average and against hand-made stacks of flat colours.
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/view/view_mipmap.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/view/view_test_util.h"
#include "tests/zelk/pixel_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace zelk::test::view_mipmap_test {
namespace {

// Draws small pictures of layer stacks painted in code and compares them with expected pixels. Two
// kinds of expectation are used: the fixture composites its two patterned layers at full size
// through the rasterizer, and averages that composite in blocks to judge the reduced drawings; the
// other stacks are flat colours split at x = 32, so a few sampled pixels decide the outcome.
// Pixels are written straight into the layer images, so each stack calls OnUpdate on what it
// painted before anything is drawn.
constexpr uint32_t WHITE = 0xffffffffu;
constexpr uint32_t RED = 0xffff0000u, GREEN = 0xff00ff00u, BLUE = 0xff0000ffu;

// Coordinates passed to value are the image's own, not the canvas's, which matters for a layer
// with an offset. The template serves 32-bit layer images and 16-bit mask images alike, as long as
// value returns what Poke takes for that image.
template <class Img, class F>
void PaintAll(Img& img, F value)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) Poke(img, x, y, value(x, y));
}

CImage32 Image(int w, int h)
{
    CImage32 img;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns one.
    EXPECT_TRUE(img.Resize(w, h));
    return img;
}

// Channel 0 is blue, 1 green, 2 red and 3 alpha: Channel(RED, 2) shifts 0xffff0000 right by 16 and
// keeps 0xff.
int Channel(uint32_t p, int c) { return int((p >> (8 * c)) & 255); }

TEST(MipmapZoom, TheFittingScaleIsOneLevelAboveTheLargestThatFits)
{
    struct Case {
        int cw, ch, w, h;
        double want;
    };
    // In the first case 1000 into 300 gives a ratio of 0.3; the largest power of two that fits is
    // 0.25, so the answer is 0.5 and the picture, 500 wide, is larger than the box. The tighter
    // side decides: 500 x 1000 into 100 x 40 has the ratio 0.04, hence 1/32 and one level up 1/16.
    // Enlarging is capped at 1, and an empty box ends at 2^-14 instead of dividing by zero or
    // looping on.
    for (const Case& c : {Case{1000, 1000, 300, 300, 0.5}, Case{200, 200, 300, 300, 1.0},
                          Case{300, 300, 300, 300, 1.0}, Case{1000, 500, 100, 100, 0.125},
                          Case{500, 1000, 100, 40, 0.0625}, Case{640, 480, 0, 0, 1.0 / 16384}}) {
        NViewDoc d(c.cw, c.ch, 50, 50);
        EXPECT_DOUBLE_EQ(CVazavViewMisc::GetSuitableMipmapZoom(&d.view, c.w, c.h), c.want)
            << c.cw << "x" << c.ch << " into " << c.w << "x" << c.h;
    }
}

// An opaque varied bottom layer and a half-opaque one over it, offset: the composite
// is linear in both, so reducing the layers first and compositing agrees with
// compositing first and reducing, up to rounding.
class MipmapCanvas : public ::testing::Test {
protected:
    // Both sides divide by 8, so the levels 0 to 3 used below have whole sizes, down to 32 x 24,
    // and each block of the average lies inside the canvas.
    static constexpr int CW = 256, CH = 192;
    NViewDoc d{CW, CH, 200, 200};

    void SetUp() override
    {
        CVazavLayer* bottom = AddKind(d.doc, Layer32Bpp, L"b");
        CVazavLayer* top = AddKind(d.doc, Layer32Bpp, L"t");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on both
        // layers being there.
        ASSERT_TRUE(bottom && top);
        PaintAll(bottom->Img32(), [](int x, int y) {
            return Argb(255, uint8_t(x * 3 + y), uint8_t(y * 5 + (x & 8) * 8), uint8_t((x * y) & 255));
        });
        // The alpha steps from 128 to 0 at layer x = 200, which the offset of 8 puts at canvas x =
        // 208, a multiple of 8. No block up to level 3 mixes the two alphas, which the linearity
        // described above depends on.
        PaintAll(top->Img32(), [](int x, int y) {
            return x < 200 ? Argb(128, uint8_t(255 - x), uint8_t(y * 2), uint8_t(x * 7)) : MakeBpp32(0);
        });
        // Both offsets are multiples of 8, so the layer's own blocks coincide with the canvas's
        // blocks up to level 3. With an offset such as 3, a reduced layer pixel would straddle two
        // canvas pixels and the comparison would no longer hold to within 1.
        top->SetOffset(8, 16);
        bottom->OnUpdate(false);
        top->OnUpdate(false);
    }
    CImage32 Composite()
    {
        CImage32 img = Image(CW, CH);
        CRasterizeOption opt;
        // The background comes from the document, but the opaque bottom layer covers it, so
        // pictures drawn with another background can be compared with this composite.
        opt.SetBGColor(&d.doc);
        EXPECT_TRUE(d.doc.Raster()->Rasterize(&img, &opt, nullptr));
        return img;
    }
    // Every pixel of got within 1 of the box average of full's 2^level blocks.
    static void ExpectReduced(const CImage32& got, const CImage32& full, int level, const std::string& what)
    {
        const int n = 1 << level;
        // The sizes are fatal checks since the loops below read full at n times got's coordinates.
        // ASSERT leaves this helper only; the calling test carries on.
        ASSERT_EQ(got.Width(), full.Width() / n) << what;
        ASSERT_EQ(got.Height(), full.Height() / n) << what;
        int wrong = 0;
        for (int y = 0; y < got.Height(); ++y)
            for (int x = 0; x < got.Width(); ++x)
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int j = 0; j < n; ++j)
                        for (int i = 0; i < n; ++i) sum += Channel(full.PixelGet(x * n + i, y * n + j).argb, c);
                    // The reduced composite, rounded to the nearest value.
                    const int want = (sum + n * n / 2) / (n * n);
                    const int v = Channel(got.PixelGet(x, y).argb, c);
                    // Each bad channel is counted but just the first three are printed, so a
                    // wholly wrong picture does not flood the log; the total is reported at the
                    // end.
                    if (std::abs(v - want) > 1 && ++wrong <= 3)
                        ADD_FAILURE() << what << " at " << x << "," << y << " channel " << c << ": " << v
                                      << " want " << want;
                }
        EXPECT_EQ(wrong, 0) << what;
    }
};

TEST_F(MipmapCanvas, TheNavigatorPictureIsTheCompositeReduced)
{
    const CImage32 full = Composite();
    const TBpp32 bg = MakeBpp32(WHITE);
    for (int level = 0; level <= 3; ++level) {
        const double zoom = 1.0 / (1 << level);
        CImage32 one = Image(CW >> level, CH >> level);
        CVazavViewMisc::DrawMipmap(&d.view, &one, zoom, bg);
        ExpectReduced(one, full, level, "one pass, level " + std::to_string(level));

        // In bands on the workers: the same picture, pixel for pixel.
        CImage32 bands = Image(CW >> level, CH >> level);
        CVazavViewMisc::DrawMipmapViewCacheMT(&d.view, &bands, zoom, bg, false);
        // No tolerance here, unlike the comparison with the average: a seam or a rounding
        // difference at a band's edge counts as a failure.
        int differ = 0;
        for (int y = 0; y < one.Height(); ++y)
            for (int x = 0; x < one.Width(); ++x) differ += one.PixelGet(x, y).argb != bands.PixelGet(x, y).argb;
        EXPECT_EQ(differ, 0) << "bands, level " << level;
    }
}

TEST_F(MipmapCanvas, TheViewCacheFitsTheCanvasAtAPowerOfTwo)
{
    const CImage32 full = Composite();
    CImage32 img;
    double scale = 0;
    // The image goes in empty and is sized by the call. 100 / 256 is about 0.39, so 0.25 is chosen
    // and the picture is 64 x 48. It stays inside the box, whereas GetSuitableMipmapZoom goes one
    // level above the fit.
    ASSERT_TRUE(CVazavViewMisc::GetViewCache(&d.view, &img, 100, 100, false, &scale));
    EXPECT_DOUBLE_EQ(scale, 0.25);
    ExpectReduced(img, full, 2, "view cache");

    // Mirrored only when asked and the window is mirrored.
    d.geo().SetUseMirror(true);
    CImage32 mirrored;
    ASSERT_TRUE(CVazavViewMisc::GetViewCache(&d.view, &mirrored, 100, 100, true, &scale));
    for (int y = 0; y < img.Height(); y += 5)
        for (int x = 0; x < img.Width(); x += 3)
            ASSERT_EQ(mirrored.PixelGet(img.Width() - 1 - x, y).argb, img.PixelGet(x, y).argb);
    // Too small a box to show a canvas of two pixels: refused, image untouched.
    CImage32 tiny = Image(3, 3);
    EXPECT_FALSE(CVazavViewMisc::GetViewCache(&d.view, &tiny, 1, 1, false, &scale));
    EXPECT_EQ(tiny.Width(), 3);
}

TEST_F(MipmapCanvas, LayersShowOnlyAtALevelsOwnScale)
{
    CImage32 off = Image(CW / 4, CH / 4);
    // 0.3 lies between the levels 0.25 and 0.5, so no layer is drawn and the whole image holds the
    // background passed in.
    CVazavViewMisc::DrawMipmap(&d.view, &off, 0.3, MakeBpp32(0xff123456u));
    for (int y = 0; y < off.Height(); ++y)
        for (int x = 0; x < off.Width(); ++x) ASSERT_EQ(off.PixelGet(x, y).argb, 0xff123456u);
    CImage32 on = Image(CW / 4, CH / 4);
    CVazavViewMisc::DrawMipmap(&d.view, &on, 0.25, MakeBpp32(0xff123456u));
    ExpectReduced(on, Composite(), 2, "zoom 0.25");
}

TEST(MipmapBackground, TransparentDocumentsGoOverWhiteInThumbnailsAndGreyInTheViewCache)
{
    struct Case {
        bool transparent;
        uint32_t thumb, cache;
    };
    // The document's colour is set in both cases, so the transparent one also shows that this
    // colour is ignored there.
    for (const Case& c : {Case{true, WHITE, 0xfff0f0f0u}, Case{false, 0xff336699u, 0xff336699u}}) {
        NViewDoc d(64, 64, 50, 50);
        d.doc.SetTransparentBG(c.transparent);
        d.doc.SetBGColor(MakeBpp32(0xff336699u));
        CVazavLayer* layer = AddKind(d.doc, Layer32Bpp, L"a");
        ASSERT_NE(layer, nullptr);
        PaintAll(layer->Img32(), [](int x, int) { return MakeBpp32(x < 32 ? RED : 0u); });
        layer->OnUpdate(false);

        CImage32 thumb = Image(16, 16);
        ASSERT_TRUE(CVazavViewMisc::DrawThumbnail(&d.doc, &thumb));
        CImage32 cache;
        double scale = 0;
        ASSERT_TRUE(CVazavViewMisc::GetViewCache(&d.view, &cache, 64, 64, false, &scale));
        // The thumbnail is a quarter of the canvas: its pixel 2 stands for canvas x 8 to 11 and 13
        // for 52 to 55, both well away from the colour edge at 32.
        EXPECT_EQ(thumb.PixelGet(2, 8).argb, RED) << c.transparent;
        EXPECT_EQ(thumb.PixelGet(13, 8).argb, c.thumb) << c.transparent;
        EXPECT_EQ(cache.PixelGet(5, 5).argb, RED) << c.transparent;
        EXPECT_EQ(cache.PixelGet(60, 5).argb, c.cache) << c.transparent;
    }
}

// A layer's preview: the layer alone (or a folder with what it holds), unmasked,
// unclipped, shown even when hidden, nothing above it; the document itself, and so
// the navigator, still as the switches say.
TEST(MipmapLayerPreview, ShowsTheLayerAsItIsWithoutItsStackSwitches)
{
    struct Case {
        const char* name;
        // Builds the stack and answers the previewed index.
        std::function<int(CVazavEngine&)> build;
        uint32_t left, right;        // the preview at x < 32 and x >= 32
        uint32_t navLeft, navRight;  // the navigator picture
    };
    auto add = [](CVazavEngine& e, uint32_t left, uint32_t right) {
        CVazavLayer* layer = AddKind(e, Layer32Bpp, L"l");
        // The layer count grows with each addition, which gives every layer of a stack its own ID;
        // folder() links members to their parent by it.
        layer->SetID(e.LayerNum());
        PaintAll(layer->Img32(), [&](int x, int) { return MakeBpp32(x < 32 ? left : right); });
        layer->OnUpdate(false);
        return layer;
    };
    // Called after its members were added, so the folder sits above them and has the highest
    // index. Its ID must be set before the members copy it as their parent.
    auto folder = [](CVazavEngine& e, std::initializer_list<CVazavLayer*> contents, bool through) {
        CVazavLayer* f = AddKind(e, LayerFolder, L"f");
        f->SetID(e.LayerNum());
        if (through) f->SetMode(BlendThrough);
        for (CVazavLayer* l : contents) l->SetParentID(f->ID());
        return f;
    };
    // The lambdas hold add and folder by reference, so the table must stay in the scope of both.
    const Case cases[] = {
        {"hidden plain layer",
         [&](CVazavEngine& e) {
             add(e, BLUE, BLUE);
             add(e, RED, RED)->SetVisible(false);
             return 1;
         },
         RED, RED, BLUE, BLUE},
        {"clipped layer",
         [&](CVazavEngine& e) {
             add(e, BLUE, 0);
             add(e, GREEN, GREEN)->SetClipping(true);
             return 1;
         },
         GREEN, GREEN, GREEN, WHITE},
        {"masked layer",
         [&](CVazavEngine& e) {
             CVazavLayer* l = add(e, RED, RED);
             CVazavLayerMask* m = l->CreateMask(CVazavLayerProp::OpLayer);
             // Mask value 0 lets the layer through and 65535 hides it, hence red on the left and
             // background on the right in the navigator.
             PaintAll(m->Img(), [](int x, int) { return TBpp16{uint16_t(x < 32 ? 0 : 65535)}; });
             m->OnUpdate();
             return 0;
         },
         RED, RED, RED, WHITE},
        {"a layer under others",
         [&](CVazavEngine& e) {
             add(e, RED, 0);
             add(e, BLUE, BLUE);
             return 0;
         },
         RED, WHITE, BLUE, BLUE},
        {"folder with a hidden member",
         [&](CVazavEngine& e) {
             add(e, BLUE, BLUE);
             CVazavLayer* hidden = add(e, RED, RED);
             hidden->SetVisible(false);
             CVazavLayer* shown = add(e, 0, GREEN);
             // Being shown though hidden applies to the previewed layer itself, not to a folder's
             // members: the red member stays out, leaving white on the left.
             folder(e, {hidden, shown}, false);
             return 3;
         },
         WHITE, GREEN, BLUE, GREEN},
        {"pass-through folder",
         [&](CVazavEngine& e) {
             add(e, BLUE, BLUE);
             CVazavLayer* shown = add(e, 0, GREEN);
             // The preview leaves out the blue layer beneath even though the folder blends through
             // to it.
             folder(e, {shown}, true)->SetVisible(false);
             return 2;
         },
         WHITE, GREEN, BLUE, BLUE},
        {"layer inside a folder",
         [&](CVazavEngine& e) {
             CVazavLayer* inner = add(e, RED, 0);
             folder(e, {inner}, false);
             return 0;
         },
         RED, WHITE, RED, WHITE},
    };
    for (const Case& c : cases) {
        NViewDoc d(64, 64, 50, 50);
        const int index = c.build(d.doc);
        const bool clipped = d.doc.LayerAt(index)->Clipping();
        CImage32 preview = Image(64, 64);
        CVazavViewMisc::DrawMipmapLayer(&d.view, &preview, index, 1.0, MakeBpp32(WHITE));
        // Drawn after the preview on purpose: had the preview left the layer visible, unclipped or
        // unmasked, the navigator's colours would change.
        CImage32 nav = Image(64, 64);
        CVazavViewMisc::DrawMipmap(&d.view, &nav, 1.0, MakeBpp32(WHITE));
        EXPECT_EQ(preview.PixelGet(10, 20).argb, c.left) << c.name;
        EXPECT_EQ(preview.PixelGet(50, 20).argb, c.right) << c.name;
        EXPECT_EQ(nav.PixelGet(10, 20).argb, c.navLeft) << c.name;
        EXPECT_EQ(nav.PixelGet(50, 20).argb, c.navRight) << c.name;
        EXPECT_EQ(d.doc.LayerAt(index)->Clipping(), clipped) << c.name;

        // Fitted into a thumbnail: the same picture, reduced.
        CImage32 thumb = Image(16, 16);
        // This overload takes no zoom or background; it fits the canvas to the image and is
        // expected to use white behind the layer.
        ASSERT_TRUE(CVazavViewMisc::DrawMipmapLayer(&d.view, &thumb, index)) << c.name;
        EXPECT_EQ(thumb.PixelGet(2, 5).argb, c.left) << c.name;
        EXPECT_EQ(thumb.PixelGet(13, 5).argb, c.right) << c.name;
    }
}

TEST(MipmapLayerPreview, AnIndexOutsideTheStackGivesTheBackground)
{
    NViewDoc d(64, 64, 50, 50);
    CImage32 img = Image(8, 8);
    // The document has no layers, so index 0 is outside the stack too.
    for (int index : {-1, 0, 5}) {
        CVazavViewMisc::DrawMipmapLayer(&d.view, &img, index, 1.0, MakeBpp32(0xff445566u));
        EXPECT_EQ(img.PixelGet(3, 3).argb, 0xff445566u) << index;
    }
}

} // namespace
} // namespace zelk::test::view_mipmap_test
