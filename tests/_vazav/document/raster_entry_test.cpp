// The entry points around the compositor: bands and tiles, row ranges, parallel
// bands, bucket coverage, one folder or layer alone, and animation frames.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_raster.h"
#include "tests/_vazav/document/colour_test_files.h"
#include "tests/_vazav/document/composite_model.h"

#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

const TBpp32 kWhite = Argb(255, 255, 255, 255);
const TBpp32 kClear = Argb(0, 0, 0, 0);

// A canvas over three tile columns and three bands, the last band partial, with a
// layer placed off the origin and a mask placed off the layer, so that every band and
// tile column sees a different part of each.
struct NBandStack : NStack {
    // With tiles of 128 pixels, 300 splits into 128 + 128 + 44, which gives the partial last
    // column and band.
    static constexpr int CW = 300;
    static constexpr int CH = 300;
    CVazavLayer* layer = nullptr;
    CVazavLayerMask* mask = nullptr;

    NBandStack() : NStack(CW, CH)
    {
        layer = Add(Layer32Bpp);
        Paint<TBpp32>(layer, 30);
        // Canvas x reads layer x + 3 and canvas y reads layer y - 5, so the top five rows and the
        // last three columns show bare background.
        layer->SetOffset(-3, 5);
        layer->SetAlpha(230);
        mask = layer->CreateMask();
        // The mask covers canvas columns 140 to 179 and rows 100 to 159, so it crosses the band
        // border at row 128. Its offset counts from the canvas origin, not from the layer's.
        mask->SetOffset(140, 100);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 40; ++x) Poke(mask->Img(), x, y, TBpp16{MaskValue(x, y)});
    }
    // The sum wraps at 65536: (39, 59) gives 62439 + 57643 + 1 = 120083, stored as 54547. Painting
    // and expectation both call this function, so they wrap alike.
    static uint16_t MaskValue(int x, int y) { return uint16_t(x * 1601 + y * 977 + 1); }

    // Works out one canvas pixel from the formulas alone, without the compositor: undo the layer
    // offset, apply the mask, then merge at opacity 230 over white. Canvas (150, 110), for
    // example, reads layer (153, 105) and mask (10, 10), whose value is 16010 + 9770 + 1 = 25781.
    TBpp32 Expected(int x, int y) const
    {
        TBpp32 d = kWhite;
        const int lx = x + 3, ly = y - 5;
        if (lx < 0 || ly < 0 || lx >= CW || ly >= CH) return d;
        TBpp32 s = Pix32(30, lx, ly);
        const int mx = x - 140, my = y - 100;
        // Outside the 40 by 60 mask area the source goes on unmasked; the mask does not hide what
        // lies beyond it.
        if (mx >= 0 && my >= 0 && mx < 40 && my < 60) s = Masked(s, MaskValue(mx, my));
        Merge(FormulaNormal, d, s, 230);
        return d;
    }
};

template <class Get>
void ExpectCanvas(const NBandStack& s, Get get, bool tiled, const std::string& what)
{
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its next form.
    // For tiled images the expected colour goes through Clean first, because Peek reads a fully
    // transparent pixel as 0.
    for (int y = 0; y < NBandStack::CH; ++y)
        for (int x = 0; x < NBandStack::CW; ++x) {
            const TBpp32 want = tiled ? Clean(s.Expected(x, y)) : s.Expected(x, y), got = get(x, y);
            ASSERT_EQ(got.argb, want.argb) << what << " at (" << x << ", " << y << "): got " << Str(got)
                                           << " want " << Str(want);
        }
}

TEST(RasterEntry, EveryFormShowsTheSameCanvas)
{
    NBandStack s;
    CVazavEngineRaster& raster = *s.e.Raster();
    const CRasterizeOption opt = Background(kWhite);

    CImage32 plain(NBandStack::CW, NBandStack::CH);
    ASSERT_TRUE(raster.Rasterize(&plain, &opt, nullptr));
    ExpectCanvas(s, [&](int x, int y) { return plain.PixelGet(x, y); }, false, "plain 32");

    CImageTile<CImage32> tiled;
    tiled.Resize(NBandStack::CW, NBandStack::CH);
    ASSERT_TRUE(raster.Rasterize(&tiled, &opt));
    ExpectCanvas(s, [&](int x, int y) { return Peek(tiled, x, y); }, true, "tiled 32");

    CImageTile<CImage32> fast;
    fast.Resize(NBandStack::CW, NBandStack::CH);
    // The null second argument is the ink target, left out here; ParallelAndSerialAreIdentical
    // fills both targets in one call.
    ASSERT_TRUE(RasterizeFast(&fast, nullptr, &s.e, &opt, nullptr));
    ExpectCanvas(s, [&](int x, int y) { return Peek(fast, x, y); }, true, "parallel");

    // One tile image serves all nine calls and is not cleared in between, so canvas pixels that a
    // call failed to write would show the previous tile's content.
    CImage32 tile(128, 128);
    CImage32 canvas(NBandStack::CW, NBandStack::CH);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            raster.RasterizeTile(&tile, &opt, col, row);
            canvas.Blt(col * 128, row * 128, &tile);
        }
    ExpectCanvas(s, [&](int x, int y) { return canvas.PixelGet(x, y); }, false, "tiles");

    // The 64-bit forms agree with each other.
    CImage64 wide(NBandStack::CW, NBandStack::CH);
    // There is no formula check for 64 bits: the plain image is the reference for the tiled one,
    // and the tiled one for the row-range form.
    ASSERT_TRUE(raster.Rasterize(&wide, &opt, nullptr));
    CImageTile<CImage64> wideTiled, wideRows;
    wideTiled.Resize(NBandStack::CW, NBandStack::CH);
    wideRows.Resize(NBandStack::CW, NBandStack::CH);
    ASSERT_TRUE(raster.Rasterize(&wideTiled, &opt));
    ASSERT_TRUE(raster.Rasterize(&wideRows, &opt, 0, NBandStack::CH, nullptr));
    for (int y = 0; y < NBandStack::CH; ++y)
        for (int x = 0; x < NBandStack::CW; ++x) {
            const TBpp64 p = wide.PixelGet(x, y);
            // A plain image may keep colour bits under alpha 0, whereas the tiled one reads as 0
            // there.
            ASSERT_EQ(Peek(wideTiled, x, y).argb, p.a == 0 ? 0 : p.argb) << x << ", " << y;
            ASSERT_EQ(Peek(wideRows, x, y).argb, Peek(wideTiled, x, y).argb) << x << ", " << y;
        }
}

// Only the bands touching rows y .. y + h are drawn (a band's lower edge counts).
TEST(RasterEntry, RowRangeChoosesBands)
{
    struct NCase {
        int y, h;
        std::vector<int> bands;
    };
    // Bands start at 0, 128 and 256. Row 128 is the first row of band 1 and also the lower edge of
    // band 0, so {128, 1} draws both. The end of a range is exclusive: {0, 128} stops before band
    // 1.
    const NCase cases[] = {{200, 10, {1}}, {128, 1, {0, 1}}, {0, 128, {0}}, {0, 300, {0, 1, 2}}};
    NStack s(64, 300);
    CVazavLayer* ink = s.Add(Layer32Bpp);
    ink->Img32().Fill(Argb(255, 0, 0, 0));
    // A clear background makes an undrawn band and a drawn one differ in all three formats.
    const CRasterizeOption opt = Background(kClear);
    for (const NCase& c : cases) {
        // The targets are made anew for each case, since bands drawn for an earlier case would
        // otherwise count as drawn in the next.
        CImageTile<CImage32> t32;
        CImageTile<CImage64> t64;
        CImageTile<CImage8> t8;
        t32.Resize(64, 300);
        t64.Resize(64, 300);
        t8.Resize(64, 300);
        ASSERT_TRUE(s.e.Raster()->Rasterize(&t32, &opt, c.y, c.h, nullptr));
        ASSERT_TRUE(s.e.Raster()->Rasterize(&t64, &opt, c.y, c.h, nullptr));
        ASSERT_TRUE(s.e.Raster()->Rasterize(&t8, &opt, c.y, c.h, nullptr));
        for (int b = 0; b < 3; ++b) {
            const bool drawn = std::find(c.bands.begin(), c.bands.end(), b) != c.bands.end();
            const int y = b * 128 + 5;
            EXPECT_EQ(Peek(t32, 3, y).argb, drawn ? 0xFF000000u : 0u) << c.y << "+" << c.h << " band " << b;
            EXPECT_EQ(Peek(t64, 3, y).a != 0, drawn) << b;
            // Opaque black is full ink density.
            EXPECT_EQ(Peek(t8, 3, y).v, drawn ? 255 : 0) << b;
        }
    }
}

// A stack of every structure, serial and parallel, 32-bit and ink density.
struct NRichStack : NStack {
    // The height of 600 gives five bands, the last one of 88 rows, so three threads cannot share
    // them evenly.
    NRichStack() : NStack(300, 600)
    {
        CVazavLayer* ground = Add(Layer32Bpp);
        Paint<TBpp32>(ground, 40);
        CVazavLayer* base = Add(Layer32Bpp);
        Paint<TBpp32>(base, 41);
        base->SetOffset(17, -40);
        CVazavLayer* clipped = Add(Layer8Bpp);
        clipped->Img8().Fill(TBpp8{180});
        clipped->SetColor(Argb(255, 20, 200, 90));
        // Clipping ties this layer to the one directly below it, so it has to be added right after
        // base.
        clipped->SetClipping(true);
        clipped->SetMode(BlendScreen);
        CVazavLayer* masked = Add(Layer16Bpp);
        masked->Img16().Fill(TBpp16{40000});
        masked->SetAlpha(99);
        CVazavLayerMask* mask = masked->CreateMask();
        mask->SetOffset(-60, 130);
        // Only every second column and third row is painted, so the mask changes from pixel to
        // pixel. The largest value, 298*211 + 297 = 63175, still fits 16 bits.
        for (int y = 0; y < 300; y += 3)
            for (int x = 0; x < 300; x += 2) Poke(mask->Img(), x, y, TBpp16{uint16_t(x * 211 + y)});
        // Folder gathers the three layers into one group, so the order here is layers first, then
        // the folder with its own mode and opacity.
        CVazavLayer* through = Folder({base, clipped, masked});
        through->SetMode(BlendThrough);
        through->SetAlpha(170);
        CVazavLayer* inner = Add(Layer32Bpp);
        Paint<TBpp32>(inner, 42);
        inner->SetMode(BlendMul);
        CVazavLayer* folder = Folder({inner});
        folder->SetAlpha(200);
        folder->SetMode(BlendOverlay);
    }
};

TEST(RasterEntry, ParallelAndSerialAreIdentical)
{
    NRichStack s;
    const int w = s.e.Width(), h = s.e.Height();
    // The half-transparent background lets differences in alpha show up as well as those in
    // colour.
    const CRasterizeOption opt = Background(Argb(200, 10, 20, 30));
    CImageTile<CImage32> serial;
    CImageTile<CImage8> serialInk;
    serial.Resize(w, h);
    serialInk.Resize(w, h);
    ASSERT_TRUE(s.e.Raster()->Rasterize(&serial, &opt));
    ASSERT_TRUE(s.e.Raster()->Rasterize(&serialInk, &opt, 0, h, nullptr));

    auto progress = [](CCallbackInfo) { return true; };
    // Both values are kept because the thread count alone does not tell whether it was chosen
    // automatically; passing 0 restores the automatic choice.
    const bool wasAuto = NMaxThreadAuto();
    const int was = NMaxThread();
    for (int threads : {0, 3}) {
        NSetMaxThread(threads);
        for (bool withProgress : {false, true}) {
            CImageTile<CImage32> fast;
            CImageTile<CImage8> fastInk;
            fast.Resize(w, h);
            fastInk.Resize(w, h);
            // The plus sign turns the lambda into a plain function pointer; without it the
            // conditional has no common type with nullptr.
            ASSERT_TRUE(RasterizeFast(&fast, &fastInk, &s.e, &opt, withProgress ? +progress : nullptr));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    ASSERT_EQ(Peek(fast, x, y).argb, Peek(serial, x, y).argb) << x << ", " << y;
                    ASSERT_EQ(Peek(fastInk, x, y).v, Peek(serialInk, x, y).v) << x << ", " << y;
                }
        }
    }
    NSetMaxThread(wasAuto ? 0 : was);
}

// A cancelled parallel rendering does not report success.
TEST(RasterEntry, CancelledParallelRenderingFails)
{
    NRichStack s;
    CImageTile<CImage32> tile;
    CImageTile<CImage8> bucket;
    tile.Resize(s.e.Width(), s.e.Height());
    bucket.Resize(s.e.Width(), s.e.Height());
    const CRasterizeOption opt;
    const bool wasAuto = NMaxThreadAuto();
    const int was = NMaxThread();
    NSetMaxThread(2);
    auto cancel = [](CCallbackInfo) { return false; };
    // Every report falls due, however soon after start-up the test runs.
    static std::atomic<uint64_t> clock{0};
    NSetTickSource([] { return clock += 1000; });
    EXPECT_FALSE(RasterizeFast(&tile, nullptr, &s.e, &opt, +cancel));
    EXPECT_FALSE(RasterizeBucketFast(&bucket, &s.e, &opt, kWhite, nullptr, +cancel));
    // The real clock comes back before the shared time mark is zeroed, so no value from the
    // made-up clock is carried over into later tests.
    NSetTickSource(nullptr);
    CCallbackInfo::gLastCallbacked = 0;
    NSetMaxThread(wasAuto ? 0 : was);
}

// Bucket coverage: 255 where the composite differs from the reference colour, only
// in the bands meeting the rows asked for, or near the painted tiles of an area.
TEST(RasterEntry, BucketCoverageBandsAndArea)
{
    NStack s(512, 512);
    CVazavLayer* ink = s.Add(Layer32Bpp);
    ink->Img32().Fill(Argb(255, 0, 0, 0));
    const CRasterizeOption opt = Background(kWhite);
    struct NCase {
        NRECT rows;
        std::vector<int> bands;
    };
    // Both rectangles have height 0 and still select bands. Row 128 touches the lower edge of band
    // 0 and the top of band 1, while row 130 lies inside band 1 only.
    const NCase cases[] = {{NRECT(0, 128, 10, 0), {0, 1}}, {NRECT(0, 130, 10, 0), {1}}};
    for (const NCase& c : cases) {
        CImageTile<CImage8> target;
        target.Resize(512, 512);
        ASSERT_TRUE(RasterizeBucketFast(&target, &s.e, &opt, kWhite, &c.rows, nullptr));
        for (int b = 0; b < 4; ++b) {
            const bool drawn = std::find(c.bands.begin(), c.bands.end(), b) != c.bands.end();
            EXPECT_EQ(Peek(target, 200, b * 128 + 60).v, drawn ? 255 : 0) << c.rows.y << " band " << b;
        }
    }

    CImageTile<CImage8> area, target;
    area.Resize(512, 512);
    target.Resize(512, 512);
    // One painted pixel marks tile (0, 0) of the area. Coverage is then worked out for that tile
    // and its neighbours to the right and below, four tiles of the sixteen.
    Poke(area, 3, 3, TBpp8{1});
    ASSERT_TRUE(s.e.Raster()->RasterizeBucket(&target, &area, &opt, kWhite));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(Peek(target, col * 128 + 64, row * 128 + 64).v, col <= 1 && row <= 1 ? 255 : 0)
                << col << ", " << row;
    // The reference colour itself is not coverage.
    CImageTile<CImage8> none;
    none.Resize(512, 512);
    // The layer is filled with this very black, so the composite equals the reference everywhere
    // and the result stays empty.
    ASSERT_TRUE(RasterizeBucketFast(&none, &s.e, &opt, Argb(255, 0, 0, 0), nullptr, nullptr));
    EXPECT_EQ(none.ColoredRect().IsNull(), true);
}

// ---------------------------------------------------------------- one folder or layer

constexpr int FW = 6;
constexpr int FH = 3;

// The expected colour goes through Clean because the images read here are tiled. At 6 by 3 pixels
// a frame lies within one tile, so these tests are about formulas and flags, not band borders.
template <class Get>
void ExpectFrame(Get get, const std::function<TBpp32(int, int)>& want, const std::string& what)
{
    for (int y = 0; y < FH; ++y)
        for (int x = 0; x < FW; ++x) {
            const TBpp32 g = get(x, y), w = Clean(want(x, y));
            ASSERT_EQ(g.argb, w.argb) << what << " at (" << x << ", " << y << "): got " << Str(g)
                                      << " want " << Str(w);
        }
}

// A root layer of any kind renders with its opacity and blend mode, as an animation
// frame shows it; its own visibility is not consulted.
TEST(RasterFolder, RootLayersOfEveryKindKeepOpacityAndMode)
{
    // The 64-bit kind at full opacity: narrowed onto transparency its alpha is scaled by
    // its own rounding.
    struct NKind {
        TLayerType kind;
        int alpha;
        const char* name;
    };
    const NKind kinds[] = {{Layer32Bpp, 128, "32-bit"}, {LayerText, 128, "text"}, {LayerPen, 128, "pen"},
                           {Layer8Bpp, 128, "8-bit"},   {Layer16Bpp, 128, "16-bit"}, {Layer64Bpp, 255, "64-bit"}};
    for (const NKind& k : kinds) {
        NStack s(FW, FH);
        CVazavLayer* layer = s.Add(k.kind);
        layer->SetAlpha(k.alpha);
        layer->SetMode(BlendMul);
        layer->SetVisible(false);
        const TBpp32 colour = Argb(255, 200, 100, 50);
        layer->SetColor(colour);
        // The last corner wraps: (5, 2) gives 200 + 60 + 5 = 265, stored as 9. The painted pixels
        // and the expected ones use the same function, so they still agree.
        auto coverage = [](int x, int y) { return uint8_t(40 * x + 30 * y + 5); };
        std::function<TBpp32(int, int)> source;
        if (k.kind == Layer8Bpp || k.kind == Layer16Bpp) {
            for (int y = 0; y < FH; ++y)
                for (int x = 0; x < FW; ++x) {
                    if (k.kind == Layer8Bpp) Poke(layer->Img8(), x, y, TBpp8{coverage(x, y)});
                    else Poke(layer->Img16(), x, y, TBpp16{uint16_t(coverage(x, y) * 257)});
                }
            // Ink layers store only coverage: the layer colour supplies the channels and the
            // coverage becomes alpha. The 16-bit values are the 8-bit ones times 257, so 45 is
            // stored as 11565 and its high byte is 45 again.
            source = [&](int x, int y) {
                TBpp32 c = colour;
                c.a = coverage(x, y);
                return c;
            };
        } else if (k.kind == Layer64Bpp) {
            // Opaque, so that narrowing to 32 bits is exact.
            auto opaque = [](int x, int y) {
                TBpp32 c = Pix32(50, x, y);
                c.a = 255;
                return c;
            };
            for (int y = 0; y < FH; ++y)
                for (int x = 0; x < FW; ++x) Poke(layer->Img64(), x, y, Bpp64(opaque(x, y)));
            // The function object takes a copy of the lambda, which would otherwise end with this
            // branch before ExpectFrame calls it.
            source = opaque;
        } else {
            s.Paint<TBpp32>(layer, 50);
            source = [](int x, int y) { return Pix32(50, x, y); };
        }
        CImageTile<CImage32> frame;
        // The frame is not sized beforehand; RasterizeFolder gives it the canvas size, as the
        // width check confirms.
        ASSERT_TRUE(s.e.Raster()->RasterizeFolder(&frame, layer));
        ASSERT_EQ(frame.Width(), FW);
        ExpectFrame([&](int x, int y) { return Peek(frame, x, y); },
                    [&](int x, int y) { return Merged(FormulaMul, kClear, source(x, y), uint64_t(k.alpha)); },
                    k.name);
    }
}

// Inside a folder a single layer gives its raw pixels, ink in black, at its place,
// whatever its visibility; a hidden folder gives nothing.
TEST(RasterFolder, LayerInsideAFolderGivesItsRawPixels)
{
    NStack s(FW, FH);
    CVazavLayer* ink = s.Add(Layer8Bpp);
    ink->SetColor(Argb(255, 0, 255, 0));
    // Hidden, green and at opacity 10: none of the three may show in the result, which is black
    // with the coverage as alpha.
    ink->SetVisible(false);
    ink->SetAlpha(10);
    ink->SetOffset(1, 0);
    CVazavLayer* fine = s.Add(Layer16Bpp);
    for (int y = 0; y < FH; ++y)
        for (int x = 0; x < FW; ++x) {
            Poke(ink->Img8(), x, y, TBpp8{uint8_t(50 * x + 7 * y)});
            Poke(fine->Img16(), x, y, TBpp16{uint16_t(9000 * x + 300 * y)});
        }
    CVazavLayer* folder = s.Folder({ink, fine});

    CImageTile<CImage32> out;
    ASSERT_TRUE(s.e.Raster()->RasterizeFolder(&out, ink));
    ExpectFrame([&](int x, int y) { return Peek(out, x, y); },
                [](int x, int y) {
                    // The offset of one column leaves column 0 empty and moves the rest right:
                    // canvas (3, 2) reads layer (2, 2), so its alpha is 100 + 14 = 114.
                    return x == 0 ? kClear : Argb(uint8_t(50 * (x - 1) + 7 * y), 0, 0, 0);
                },
                "8-bit");
    ASSERT_TRUE(s.e.Raster()->RasterizeFolder(&out, fine));
    ExpectFrame([&](int x, int y) { return Peek(out, x, y); },
                [](int x, int y) { return Argb(uint8_t((9000 * x + 300 * y) >> 8), 0, 0, 0); }, "16-bit");

    folder->SetVisible(false);
    // Hidden is not an error: the call succeeds, and the picture left in out by the previous call
    // must be gone.
    ASSERT_TRUE(s.e.Raster()->RasterizeFolder(&out, folder));
    EXPECT_TRUE(out.ColoredRect().IsNull());
}

// A folder rendered alone is not clipped to the base outside it, and is drawn even as
// a draft; in the document it is clipped.
TEST(RasterFolder, FolderAloneIsItsOwnBase)
{
    NStack s(FW, FH);
    CVazavLayer* base = s.Add(Layer32Bpp);
    // The base has a single pixel, so if the folder were still clipped to it, everything but (0,
    // 0) would vanish.
    Poke(base->Img32(), 0, 0, Argb(255, 1, 2, 3));
    CVazavLayer* inside = s.AddPainted<TBpp32>(60);
    CVazavLayer* folder = s.Folder({inside});
    folder->SetClipping(true);
    folder->SetDraft(true);
    folder->SetAlpha(120);

    CImageTile<CImage32> out;
    ASSERT_TRUE(s.e.Raster()->RasterizeFolder(&out, folder));
    ExpectFrame([&](int x, int y) { return Peek(out, x, y); },
                [](int x, int y) {
                    // Two merges in a row: the layer onto nothing at full opacity, as the folder's
                    // content, then that content onto nothing at the folder's 120.
                    return Merged(FormulaNormal, kClear, Merged(FormulaNormal, kClear, Pix32(60, x, y), 255), 120);
                },
                "alone");
    // The flags that rendering alone ignores must still be set on the folder afterwards.
    EXPECT_TRUE(folder->Clipping());
    EXPECT_TRUE(folder->Draft());

    // For a transform: at full opacity, the opacity left as it was.
    ASSERT_TRUE(s.e.Raster()->RasterizeFolderForTransform(&out, folder));
    ExpectFrame([&](int x, int y) { return Peek(out, x, y); },
                [](int x, int y) { return Merged(FormulaNormal, kClear, Pix32(60, x, y), 255); },
                "for transform");
    EXPECT_EQ(folder->Alpha(), 120);
    CImageTile<CImage32> fast;
    // The first argument is a layer index. The folder stands above its content, so base is 0,
    // inside 1 and folder 2. Index 0 is a plain layer, and the call below refuses it.
    ASSERT_TRUE(RasterizeFolderForTransformFast(2, &fast, nullptr, &s.e, nullptr));
    ExpectFrame([&](int x, int y) { return Peek(fast, x, y); },
                [&](int x, int y) { return Peek(out, x, y); }, "for transform, parallel");
    EXPECT_FALSE(RasterizeFolderForTransformFast(0, &fast, nullptr, &s.e, nullptr));
}

// For a transform only raster layers and folders are drawn, and the mask of the folder
// being transformed is left out: the preview shows what moves.
TEST(RasterFolder, ForTransformLeavesOutTheMovingFolderMask)
{
    for (bool through : {false, true}) {
        NStack s(FW, FH);
        CVazavLayer* text = s.Add(LayerText);
        // The text layer is painted with its own pattern, 61, so any trace of it would disturb the
        // expected pattern 62.
        s.Paint<TBpp32>(text, 61);
        CVazavLayer* layer = s.AddPainted<TBpp32>(62);
        CVazavLayer* folder = s.Folder({text, layer});
        folder->SetMode(through ? BlendThrough : BlendNormal);
        // A mask value of 65535 hides completely, so an image that shows anything proves the mask
        // was left out.
        folder->CreateMask(CVazavLayerProp::OpLayer)->Img().Fill(TBpp16{65535});
        // A through folder's mask stays out only while the edit reaches its layers alone.
        folder->SetMaskLinked(false);
        s.e.SetActive(2);

        CImageTile<CImage32> out;
        ASSERT_TRUE(s.e.Raster()->RasterizeFolderForTransform(&out, folder));
        ExpectFrame([&](int x, int y) { return Peek(out, x, y); },
                    [](int x, int y) { return Merged(FormulaNormal, kClear, Pix32(62, x, y), 255); },
                    through ? "through" : "normal");
        // Rendered alone otherwise, the mask hides everything.
        ASSERT_TRUE(s.e.Raster()->RasterizeFolder(&out, folder));
        EXPECT_TRUE(out.ColoredRect().IsNull()) << through;
    }
}

TEST(RasterFolder, OnionSkinFrames)
{
    NStack s(FW, FH);
    s.AddPainted<TBpp32>(70);
    CVazavLayer* second = s.AddPainted<TBpp32>(71);
    second->SetAlpha(77);
    // The list holds layer indexes, and the argument after it picks an entry. Entry 1 is the
    // second layer alone at its opacity 77, with nothing of the first one under it.
    const std::vector<int> frames = {0, 1};

    CImageTile<CImage32> image;
    ASSERT_TRUE(RasterOnionSkin(image, &s.e, frames, 1, 0));
    ExpectFrame([&](int x, int y) { return Peek(image, x, y); },
                [](int x, int y) { return Merged(FormulaNormal, kClear, Pix32(71, x, y), 77); },
                "frame");
    second->SetVisible(false);
    // Unlike RasterizeFolder on a root layer, this respects visibility: a hidden frame succeeds
    // with an empty image of full size.
    ASSERT_TRUE(RasterOnionSkin(image, &s.e, frames, 1, 0));
    EXPECT_EQ(image.Width(), FW);
    EXPECT_TRUE(image.ColoredRect().IsNull());
    // Two ways to miss a frame fail: a position past the end of the list, and a list entry naming
    // a layer the document does not have.
    EXPECT_FALSE(RasterOnionSkin(image, &s.e, frames, 2, 0));
    EXPECT_FALSE(RasterOnionSkin(image, &s.e, {5}, 0, 0));
}

// ---------------------------------------------------------------- odd inputs

TEST(RasterEntry, BackgroundAloneWhenNothingIsDrawn)
{
    NStack s(FW, FH);
    const CRasterizeOption bg = Background(Argb(9, 8, 7, 6));
    CImage32 out(FW, FH);
    ASSERT_TRUE(s.e.Raster()->Rasterize(&out, &bg, nullptr));
    EXPECT_TRUE(out.IsFlat(bg.bgColor));

    s.AddPainted<TBpp32>(80);
    CRasterizeOption missing = bg;
    // A folder id that matches nothing draws no layers at all, rather than falling back to the
    // whole document, which has a painted layer by now.
    missing.folderID = 999;
    ASSERT_TRUE(s.e.Raster()->Rasterize(&out, &missing, nullptr));
    EXPECT_TRUE(out.IsFlat(bg.bgColor));

    // White differs from the background, so the next check proves that the slice wrote its pixels.
    out.Fill(kWhite);
    s.e.Raster()->RasterizeSlice(&out, nullptr, &bg, 0, 0, 16);
    EXPECT_TRUE(out.IsFlat(bg.bgColor));
    s.e.Raster()->RasterizeSlice(nullptr, nullptr, &bg, 0, 0, 0);

    // Tiles are 128 by 128, so an image of 64 by 64 is refused and keeps its white.
    CImage32 wrong(64, 64);
    wrong.Fill(kWhite);
    s.e.Raster()->RasterizeTile(&wrong, &bg, 0, 0);
    EXPECT_TRUE(wrong.IsFlat(kWhite));
    // The cast picks the CImage32 overload, which a bare nullptr could not do.
    EXPECT_FALSE(s.e.Raster()->Rasterize(static_cast<CImage32*>(nullptr), &bg, nullptr));
    EXPECT_FALSE(RasterizeFast(nullptr, nullptr, nullptr, &bg, nullptr));
}

TEST(RasterEntry, BackgroundFromTheDocument)
{
    NStack s(FW, FH);
    CRasterizeOption opt;
    s.e.SetBGColor(Argb(255, 1, 2, 3));
    s.e.SetTransparentBG(true);
    opt.SetBGColor(&s.e);
    EXPECT_EQ(opt.bgColor.argb, 0u);
    // The second argument is a fallback that counts only while the document background is
    // transparent. Once it is opaque, the document's colour wins in both forms.
    opt.SetBGColor(&s.e, kWhite);
    EXPECT_EQ(opt.bgColor.argb, kWhite.argb);
    s.e.SetTransparentBG(false);
    opt.SetBGColor(&s.e);
    EXPECT_EQ(opt.bgColor.argb, Argb(255, 1, 2, 3).argb);
    opt.SetBGColor(&s.e, kWhite);
    EXPECT_EQ(opt.bgColor.argb, Argb(255, 1, 2, 3).argb);
}

// With colour management asked for, the 32-bit result is the document's colour
// transform of the plain composite; the 64-bit result is never converted.
TEST(RasterEntry, ColourManagementOnTheFinished32BitImage)
{
    NStack s(FW, FH);
    s.AddPainted<TBpp32>(95);
    CVazavEngineCMS& cms = *s.e.CMS();
    const Bytes linear = LinearRGBProfile("linear");
    ASSERT_TRUE(cms.OpenProfileRGB(linear.data(), (unsigned long)linear.size()));
    cms.SetEnabled(true);
    // The profile is opened and switched on first, then the transform is refreshed, and only then
    // are images rendered, so the reference and the managed result go through the same transform.
    cms.RefreshTransform();

    CRasterizeOption plainOpt = Background(Argb(255, 40, 90, 160));
    CRasterizeOption managedOpt = plainOpt;
    managedOpt.applyCMS = true;
    CImage32 want = s.Render32(plainOpt);
    // TransformAuto works in place, so the unconverted image is copied beforehand for the check on
    // changed.
    const CImage32 before = want;
    cms.TransformAuto(&want);
    const CImage32 got = s.Render32(managedOpt);
    bool changed = false;
    for (int y = 0; y < FH; ++y)
        for (int x = 0; x < FW; ++x) {
            ASSERT_EQ(got.PixelGet(x, y).argb, want.PixelGet(x, y).argb) << x << ", " << y;
            changed = changed || got.PixelGet(x, y).argb != before.PixelGet(x, y).argb;
        }
    // Without this, a transform that does nothing would pass the comparison above.
    EXPECT_TRUE(changed);

    const CImage64 wide = s.Render64(plainOpt), wideManaged = s.Render64(managedOpt);
    for (int y = 0; y < FH; ++y)
        for (int x = 0; x < FW; ++x) ASSERT_EQ(wideManaged.PixelGet(x, y).argb, wide.PixelGet(x, y).argb);
}

TEST(RasterEntry, PrintBandAndSimplifiedTiles)
{
    NStack s(200, 150);
    CVazavLayer* layer = s.AddPainted<TBpp32>(90);
    layer->SetAlpha(140);
    const CRasterizeOption opt = Background(kWhite);
    auto want = [](int x, int y) { return Merged(FormulaNormal, kWhite, Pix32(90, x, y), 140); };

    CImageTile<CImage32> band;
    ASSERT_TRUE(s.e.Raster()->RasterizePrint(&band, 1, &opt));
    // Print band 1 covers rows 128 to 255 and keeps its full height, although only 22 of them lie
    // in the document. Band 2 would start at 256, below the last row, and is refused.
    EXPECT_EQ(band.Height(), 128);
    for (int y = 0; y < 150 - 128; ++y)
        for (int x = 0; x < 200; x += 3) ASSERT_EQ(Peek(band, x, y).argb, want(x, y + 128).argb);
    EXPECT_FALSE(s.e.Raster()->RasterizePrint(&band, 2, &opt));

    // The simplified tiles, with a 16-bit ink layer over the colour layer.
    CVazavLayer* ink = s.Add(Layer16Bpp);
    ink->SetColor(Argb(255, 30, 60, 90));
    ink->SetAlpha(200);
    // The largest value, 199*300 + 149*17 = 62233, fits 16 bits, so the ink does not wrap.
    auto value = [](int x, int y) { return uint16_t(x * 300 + y * 17); };
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) Poke(ink->Img16(), x, y, TBpp16{value(x, y)});
    s.e.SetTransparentBG(false);
    CImageTile<CImage32> tiles;
    tiles.Resize(200, 150);
    ASSERT_TRUE(s.e.Raster()->Rasterize2(&tiles, &opt));
    for (int y = 0; y < 150; y += 2)
        for (int x = 0; x < 200; x += 3) {
            TBpp32 d = want(x, y);
            // The simplified path takes only the high byte of the ink: at (100, 50) the value
            // 30850 gives coverage 120. It is then merged at opacity 200 onto the colour layer's
            // result.
            KeepAlpha(FormulaNormal, d, Argb(uint8_t(value(x, y) >> 8), 30, 60, 90), 200);
            ASSERT_EQ(Peek(tiles, x, y).argb, d.argb) << x << ", " << y;
        }
}

} // namespace
