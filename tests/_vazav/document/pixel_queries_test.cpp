/*
 * Checks what the document engine answers about single pixels, and how its row cache and preview
 * sizes behave. The tests paint a few known pixels into layers, query the engine, and compare the
 * colours with values worked out by hand or with a full composite. Layers come from Add, and their
 * indexes follow the order of those calls, so reordering them changes the expected hits.
 */
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace zelk;
using zelk::test::AddKind;
using zelk::test::Argb;
using zelk::test::NDoc;
using zelk::test::Poke;

namespace {

uint32_t Hex(TBpp32 c) { return c.argb; }

// The tolerance holds for each channel separately, so rounding by one step in several channels at
// once still passes with tol 1.
void ExpectNear(TBpp32 a, TBpp32 b, int tol)
{
    EXPECT_LE(std::abs(int(a.a) - int(b.a)), tol) << std::hex << a.argb << " vs " << b.argb;
    EXPECT_LE(std::abs(int(a.r) - int(b.r)), tol) << std::hex << a.argb << " vs " << b.argb;
    EXPECT_LE(std::abs(int(a.g) - int(b.g)), tol) << std::hex << a.argb << " vs " << b.argb;
    EXPECT_LE(std::abs(int(a.b) - int(b.b)), tol) << std::hex << a.argb << " vs " << b.argb;
}

// A document with ids set, as the add-layer commands would leave it.
CVazavLayer* Add(CVazavEngine& e, TLayerType kind)
{
    CVazavLayer* layer = AddKind(e, kind, L"L");
    // The layer count serves as the id, which keeps ids distinct as long as a test only adds
    // layers.
    layer->SetID(e.LayerNum());
    return layer;
}

TEST(PixelQueries, PixelSetByMode)
{
    NDoc doc;
    const TBpp32 d0 = Argb(255, 200, 100, 50);
    const TBpp32 s = Argb(255, 50, 150, 10);
    TBpp32 d = d0;
    doc.e.PixelSet(BlendThrough, &d, &s, 255);
    EXPECT_EQ(Hex(d), Hex(d0));
    // A mode value outside the known ones must leave the destination alone, just as BlendThrough
    // does.
    doc.e.PixelSet(TBlendMode(99), &d, &s, 255);
    EXPECT_EQ(Hex(d), Hex(d0));
    // Subtraction stops at zero per channel: 200-50=150, 100-150 gives 0, 50-10=40, and alpha
    // stays 255.
    doc.e.PixelSet(BlendSub, &d, &s, 255);
    EXPECT_EQ(Hex(d), Hex(Argb(255, 150, 0, 40)));
    // PixelSet writes into d, so the start colour is restored before the next mode.
    d = d0;
    doc.e.PixelSet(BlendNormal, &d, &s, 255);
    EXPECT_EQ(Hex(d), Hex(s));
}

TEST(PixelQueries, BitmapPreviewReadsTheLayersDirectly)
{
    NDoc doc(40, 30);
    CVazavEngine& e = doc.e;
    e.SetTransparentBG(true);
    // An empty transparent document previews as white inside the canvas but as 0 outside it.
    EXPECT_EQ(Hex(e.PixelGetBitmap(5, 5)), 0xFFFFFFFFu);
    EXPECT_EQ(Hex(e.PixelGetBitmap(-1, 5)), 0u);

    CVazavLayer* ink = Add(e, Layer8Bpp);
    ink->SetColor(Argb(255, 0, 0, 0));
    Poke(ink->Img8(), 5, 5, TBpp8{128});
    // Half-strength black over white.
    ExpectNear(e.PixelGetBitmap(5, 5), Argb(255, 127, 127, 127), 1);

    CVazavLayer* bits = Add(e, Layer1Bpp);
    bits->SetColor(Argb(255, 255, 0, 0));
    Poke(bits->Img1(), 6, 5, TBpp1{1});
    // Opacity 0 lets the white through. The ink pixel sits one column to the left, so it plays no
    // part here.
    bits->SetAlpha(0);
    EXPECT_EQ(Hex(e.PixelGetBitmap(6, 5)), 0xFFFFFFFFu);
    bits->SetAlpha(255);
    EXPECT_EQ(Hex(e.PixelGetBitmap(6, 5)), Hex(Argb(255, 255, 0, 0)));

    // A 32-bit layer moved by its offset, in multiply mode over the red bit.
    CVazavLayer* colour = Add(e, Layer32Bpp);
    // Layer pixel (1, 0) plus the offset (5, 5) lands on canvas pixel (6, 5), right over the red
    // bit. Multiplying gives 255*128/255 = 128 in red and 0 in green and blue.
    Poke(colour->Img32(), 1, 0, Argb(255, 128, 255, 255));
    colour->SetOffset(5, 5);
    colour->SetMode(BlendMul);
    ExpectNear(e.PixelGetBitmap(6, 5), Argb(255, 128, 0, 0), 1);
    colour->SetVisible(false);
    EXPECT_EQ(Hex(e.PixelGetBitmap(6, 5)), Hex(Argb(255, 255, 0, 0)));

    e.SetTransparentBG(false);
    e.SetBGColor(Argb(255, 0, 0, 255));
    // With an opaque background, a point off the canvas gives the background colour instead of 0.
    EXPECT_EQ(Hex(e.PixelGetBitmap(-3, -3)), Hex(Argb(255, 0, 0, 255)));
}

TEST(PixelQueries, EyedropperAndBucketViews)
{
    NDoc doc(40, 30);
    CVazavEngine& e = doc.e;
    e.SetTransparentBG(true);
    CVazavLayer* layer = Add(e, Layer32Bpp);
    Poke(layer->Img32(), 7, 8, Argb(255, 10, 20, 30));
    EXPECT_EQ(Hex(e.PixelGetSpoit(7, 8, false, false, true)), Hex(Argb(255, 10, 20, 30)));
    EXPECT_EQ(e.PixelGetSpoit(1, 1, false, false, true).a, 0);
    // The last flag decides how an empty pixel reads: transparent when true, as above, white when
    // false.
    EXPECT_EQ(Hex(e.PixelGetSpoit(1, 1, false, false, false)), 0xFFFFFFFFu);
    EXPECT_EQ(Hex(e.PixelGetSpoit(-5, 1, false, false, true)), 0u);
    EXPECT_EQ(Hex(e.PixelGetBucket(7, 8)), Hex(Argb(255, 10, 20, 30)));
    EXPECT_EQ(e.PixelGetBucket(1, 1).a, 0);
    // The same empty pixel that PixelGetBucket reports with alpha 0 reads as opaque white here.
    EXPECT_EQ(Hex(e.PixelGetBucketProtect(1, 1)), 0xFFFFFFFFu);
}

TEST(PixelQueries, CachesAgreeWithTheFullComposite)
{
    NDoc doc(300, 150);
    CVazavEngine& e = doc.e;
    e.SetTransparentBG(true);
    CVazavLayer* a = Add(e, Layer32Bpp);
    CVazavLayer* b = Add(e, Layer32Bpp);
    // Layer b is painted three columns to the right of a, and the sampling below meets both: in
    // row 21, x = 20 is a pixel of a and x = 8 one of b.
    for (int y = 0; y < 150; y += 7)
        for (int x = 0; x < 300; x += 5) {
            Poke(a->Img32(), x, y, Argb(255, uint8_t(x), uint8_t(y), 40));
            Poke(b->Img32(), (x + 3) % 300, y, Argb(128, 200, 10, uint8_t(x + y)));
        }
    b->SetMode(BlendScreen);
    b->SetAlpha(180);

    CImage32 full;
    ASSERT_TRUE(full.Resize(300, 150));
    CRasterizeOption opt;
    // The reference is drawn over a clear background to match the document's transparent one.
    opt.bgColor = MakeBpp32(0);
    opt.noHalftone = true;
    ASSERT_TRUE(e.Raster()->Rasterize(&full, &opt, nullptr));
    for (int y = 0; y < 150; y += 3)
        for (int x = 0; x < 300; x += 4) {
            const uint32_t want = full.PixelAddress(x, y)->argb;
            ASSERT_EQ(Hex(e.PixelGet(x, y)), want) << x << "," << y;
            ASSERT_EQ(e.CacheLine(y, false)[x].argb, want) << x << "," << y;
        }
    EXPECT_EQ(Hex(e.PixelGet(300, 0)), 0u);
}

TEST(PixelQueries, CacheLineRendersBandsOfSixtyFourRowsOnce)
{
    NDoc doc(20, 150);
    CVazavEngine& e = doc.e;
    Add(e, Layer32Bpp);
    EXPECT_EQ(e.CacheLine(150, false), nullptr);
    EXPECT_EQ(e.CacheLine(-1, false), nullptr);
    // Row 130 belongs to the band starting at 2*64 = 128, so rows 128 to 149 get filled and the
    // earlier ones stay null.
    TBpp32* row = e.CacheLine(130, false);
    ASSERT_NE(row, nullptr);
    for (int y = 0; y < 150; ++y) EXPECT_EQ(e.RowCache()[size_t(y)] != nullptr, y >= 128) << y;
    EXPECT_EQ(e.CacheLine(131, false), e.RowCache()[131].get());
    // Asking again must return the same pointer, so the row was not allocated anew.
    EXPECT_EQ(e.CacheLine(130, false), row);

    // With the selection mark: none without a selection.
    e.ClearCache();
    EXPECT_EQ(e.CacheLine(5, true), nullptr);
    // The refused request must not leave a rendered row behind either.
    EXPECT_EQ(e.RowCache()[5], nullptr);
    ASSERT_NE(e.AddSelect(20, 150), nullptr);
    Poke(e.CurrentSelect()->Mask(), 3, 5, TBpp8{255});
    TBpp32* marked = e.CacheLine(5, true);
    ASSERT_NE(marked, nullptr);
    EXPECT_NE(marked[3].argb, marked[4].argb); // the selected pixel moved toward grey
}

TEST(PixelQueries, LayerPickerFollowsClipGroupsAndVisibility)
{
    NDoc doc(30, 30);
    CVazavEngine& e = doc.e;
    CVazavLayer* base = Add(e, Layer32Bpp);
    CVazavLayer* clip = Add(e, Layer32Bpp);
    CVazavLayer* top = Add(e, Layer8Bpp);
    clip->SetClipping(true);
    Poke(base->Img32(), 2, 2, Argb(255, 1, 2, 3));
    Poke(clip->Img32(), 2, 2, Argb(255, 1, 2, 3));
    Poke(clip->Img32(), 4, 4, Argb(255, 1, 2, 3)); // over an empty base
    Poke(top->Img8(), 4, 4, TBpp8{9});

    std::vector<int> hits;
    EXPECT_TRUE(e.PixelGetExist(2, 2, false, hits));
    // Hits are layer indexes from the top down: clip is 1, base is 0.
    EXPECT_EQ(hits, (std::vector<int>{1, 0}));
    hits.clear();
    EXPECT_TRUE(e.PixelGetExist(4, 4, false, hits));
    // The clipped layer has a pixel here, but its base is empty at (4, 4), so only the top layer
    // counts, even with an ink value as low as 9.
    EXPECT_EQ(hits, (std::vector<int>{2}));

    // A hidden base takes its whole group out.
    base->SetVisible(false);
    hits.clear();
    EXPECT_FALSE(e.PixelGetExist(2, 2, false, hits));
    base->SetVisible(true);

    // Drafts, outside points, and appending to what the caller had.
    top->SetDraft(true);
    hits = {7};
    // Nothing is added here, yet the result is true with 7 already in the list, so a caller who
    // wants to know about new hits has to clear the list first.
    EXPECT_TRUE(e.PixelGetExist(4, 4, true, hits));
    EXPECT_EQ(hits, (std::vector<int>{7}));
    hits.clear();
    EXPECT_FALSE(e.PixelGetExist(40, 4, false, hits));
}

TEST(PixelQueries, PreviewSizesFollowTheFittingLevel)
{
    NDoc doc(1600, 1200);
    doc.e.ResizePreview(200, 150);
    EXPECT_EQ(doc.e.PreviewImage().Width(), 200);
    EXPECT_EQ(doc.e.PreviewImage().Height(), 150);
    // The preview is 1/8 of the document, while the level behind it is 1/4, twice the preview's
    // size; PreviewScale reports that level's 0.25.
    EXPECT_EQ(doc.e.PreviewMipImage().Width(), 400);
    EXPECT_EQ(doc.e.PreviewMipImage().Height(), 300);
    EXPECT_DOUBLE_EQ(doc.e.PreviewScale(), 0.25);
}

} // namespace
