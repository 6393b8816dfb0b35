/*
 * Checks the storage of a layer: the image and pyramid it holds for each pixel depth, the copy of
 * a layer, its mask and stream ids, its render slots, and the histogram and brush picture taken
 * from its pixels. Most tests build a layer with Initialize, which sizes the buffers, then write
 * single pixels or fill images and read the result back. Paint, ReadPaint and ExpectedPaint work
 * as a set for the copy tests and must agree on positions and values. Expected numbers are worked
 * out apart from the layer's own code where a rule is being tested.
 */
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace zelk;

namespace {

// Level n of a side by the halving rule, worked out independently: floor(side / 2^n),
// made even by adding one, at least one.
int ExpectedLevelSide(int side, int n)
{
    // Each level is taken from the full side, not from the level above. For 1000, level 3 is 125
    // made 126, and level 4 is 62.5 cut to 62; halving 126 instead would give 63 and then 64. A
    // side that falls to zero becomes 1, the one odd size that can come out.
    int v = int(std::floor(side / std::pow(2.0, n)));
    if (v % 2 == 1) ++v;
    return v < 1 ? 1 : v;
}

template <class TMipmap>
void ExpectLevelsFor(const TMipmap& mipmap, int w, int h, const char* what)
{
    for (int n = 1; n <= 10; ++n) {
        // Asserting here stops the helper before a missing level is dereferenced on the next
        // lines.
        ASSERT_NE(mipmap.Level(n), nullptr) << what << " level " << n;
        EXPECT_EQ(mipmap.Level(n)->Width(), ExpectedLevelSide(w, n)) << what << " level " << n;
        EXPECT_EQ(mipmap.Level(n)->Height(), ExpectedLevelSide(h, n)) << what << " level " << n;
    }
    // Level numbers start at 1, since the full-size picture is the layer's image and not part of
    // the pyramid. Zero and anything past 10 give null.
    EXPECT_EQ(mipmap.Level(0), nullptr);
    EXPECT_EQ(mipmap.Level(11), nullptr);
}

// Holds for a layer of any kind: all five depths have the layer's size, including those the kind
// does not draw in.
void ExpectAllBuffersSized(const CVazavLayer& layer, int w, int h)
{
    EXPECT_EQ(layer.Img1().Width(), w);
    EXPECT_EQ(layer.Img8().Width(), w);
    EXPECT_EQ(layer.Img16().Width(), w);
    EXPECT_EQ(layer.Img32().Width(), w);
    EXPECT_EQ(layer.Img64().Width(), w);
    EXPECT_EQ(layer.Img1().Height(), h);
    EXPECT_EQ(layer.Img8().Height(), h);
    EXPECT_EQ(layer.Img16().Height(), h);
    EXPECT_EQ(layer.Img32().Height(), h);
    EXPECT_EQ(layer.Img64().Height(), h);
    ExpectLevelsFor(layer.Mipmap1(), w, h, "1-bit");
    ExpectLevelsFor(layer.Mipmap8(), w, h, "8-bit");
    ExpectLevelsFor(layer.Mipmap16(), w, h, "16-bit");
    ExpectLevelsFor(layer.Mipmap32(), w, h, "32-bit");
    ExpectLevelsFor(layer.Mipmap64(), w, h, "64-bit");
}

TEST(LayerBuffers, LevelSizesFollowTheHalvingRule)
{
    // The worked example: 1000 x 600.
    const int widths[10] = {500, 250, 126, 62, 32, 16, 8, 4, 2, 1};
    // The last two entries show both ends of the rule: 600 / 512 is cut to 1 and made even as 2,
    // while 600 / 1024 is cut to 0 and raised to 1.
    const int heights[10] = {300, 150, 76, 38, 18, 10, 4, 2, 2, 1};
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(CLayerMipmap32::LevelSide(1000, n), widths[n - 1]);
        EXPECT_EQ(CLayerMipmap32::LevelSide(600, n), heights[n - 1]);
    }
    // These sides sit on the edges of the rule: zero and one, odd sides, both neighbours of the
    // tile size 128, and 32760, the largest side Initialize accepts.
    for (int side : {0, 1, 2, 3, 127, 128, 129, 1003, 32760})
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(CLayerMipmap8::LevelSide(side, n), ExpectedLevelSide(side, n)) << side;
}

TEST(LayerBuffers, NewLayerIsEmptyWithOneByOneLevels)
{
    CVazavLayer layer;
    EXPECT_EQ(layer.Type(), Layer32Bpp);
    EXPECT_EQ(layer.Core(), nullptr);
    EXPECT_EQ(layer.Width(), 0); // the 32-bit image of a 32-bit layer
    // Width() changes from 0 to 1 with the kind alone: a 32-bit layer reports its still unsized
    // image, a folder the stored size, which starts as 1 x 1.
    layer.SetType(LayerFolder);
    EXPECT_EQ(layer.Width(), 1); // the stored size
    EXPECT_EQ(layer.Height(), 1);
    // Images of size 0 still have pyramid levels of 1 x 1, so the level pointers can be used
    // before Initialize.
    ExpectAllBuffersSized(layer, 0, 0);
    for (const auto* hist : {&layer.Histogram(), &layer.HistogramR(), &layer.HistogramG(),
                             &layer.HistogramB()}) {
        ASSERT_EQ(hist->size(), 256u);
        for (uint64_t v : *hist) EXPECT_EQ(v, 0u);
    }
    EXPECT_TRUE(layer.IsNew());
    EXPECT_FALSE(layer.HasMask());
    EXPECT_EQ(layer.Mask(), nullptr);
    EXPECT_EQ(layer.Pen().Parent(), &layer);
    // For stream and reference ids, -1 stands for none.
    EXPECT_EQ(layer.GetVidx(), -1);
    EXPECT_EQ(layer.FinalizedStream(), -1);
    EXPECT_EQ(layer.BucketRefID(), -1);
    EXPECT_EQ(layer.WandRefID(), -1);
    EXPECT_FALSE(layer.UseEffect());
    EXPECT_FALSE(layer.Overlay().Exists());
    EXPECT_EQ(layer.Effect().WcPixel(), 3);
    EXPECT_EQ(layer.Effect().WcAlpha(), 255);
    EXPECT_EQ(layer.Vector().List().count(), 0);
    EXPECT_TRUE(layer.BoundRect().IsNull());
    EXPECT_TRUE(layer.ThroughFolders().empty());
}

// Which image gives Width() per kind: 0 the stored size, else the depth.
struct KindCase {
    TLayerType type;
    int sizeDepth;
};
// Vector and pen layers draw into the 32-bit image, as Paint does below, yet report the stored
// size. A text layer reports the size of its 32-bit image.
const KindCase kKinds[] = {
    {Layer1Bpp, 1},   {Layer8Bpp, 8},   {Layer16Bpp, 16}, {Layer32Bpp, 32}, {Layer64Bpp, 64},
    {LayerFolder, 0}, {LayerVector, 0}, {LayerText, 32},  {LayerPen, 0},    {LayerAdjust, 0},
};

TEST(LayerBuffers, InitializeSizesEveryBufferForEveryKind)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(int(k.type));
        CVazavLayer layer;
        // The same size must come out for each kind, whether Width() reads an image or the stored
        // size.
        ASSERT_TRUE(layer.Initialize(k.type, 1000, 600, nullptr));
        EXPECT_EQ(layer.Type(), k.type);
        ExpectAllBuffersSized(layer, 1000, 600);
        EXPECT_EQ(layer.Width(), 1000);
        EXPECT_EQ(layer.Height(), 600);
        for (const auto* copy : {&layer.ImgCopy32()}) {
            EXPECT_EQ(copy->Width(), 1000);
            EXPECT_EQ(copy->Height(), 600);
        }
        EXPECT_EQ(layer.ImgCopy1().Width(), 1000);
        EXPECT_EQ(layer.ImgCopy8().Height(), 600);
        EXPECT_EQ(layer.ImgCopy16().Width(), 1000);
        EXPECT_EQ(layer.ImgCopy64().Height(), 600);
        EXPECT_EQ(layer.CopyRegion().Width(), 1000);
        EXPECT_EQ(layer.CopyRegion().Height(), 600);
        // The copy region works in units of one tile, 128 pixels.
        EXPECT_EQ(layer.CopyRegion().Unit(), 128);
        EXPECT_TRUE(layer.CopyRegion().IsNull());
        EXPECT_EQ(layer.Overlay().Img().Width(), 1000);
        EXPECT_EQ(layer.Effect().Result().Height(), 600);
        EXPECT_EQ(layer.Effect().EdgeMap().Width(), 1000);
        // Nothing is drawn: no tile anywhere.
        EXPECT_TRUE(layer.Img32().ColoredRect().IsNull());
        EXPECT_FALSE(layer.SomeTileColored());
    }
}

TEST(LayerBuffers, WidthReadsTheImageOfTheKindOrTheStoredSize)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(int(k.type));
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(k.type, 400, 300, nullptr));
        // Give each depth its own size so that the one read shows.
        layer.Img1().Resize(11, 12);
        layer.Img8().Resize(81, 82);
        layer.Img16().Resize(161, 162);
        layer.Img32().Resize(321, 322);
        layer.Img64().Resize(641, 642);
        // The sizes above encode the depth: a 16-bit layer must answer 161 x 162. Resizing the
        // images leaves the stored size at 400 x 300, which the kinds with depth 0 report.
        const int w = k.sizeDepth == 0 ? 400 : k.sizeDepth * 10 + 1;
        EXPECT_EQ(layer.Width(), w);
        EXPECT_EQ(layer.Height(), k.sizeDepth == 0 ? 300 : w + 1);
    }
}

TEST(LayerBuffers, InitializeRefusesSizesAndKindsFromOutsideTheirRange)
{
    struct Case {
        int type, w, h;
    } cases[] = {
        {4, 0, 10}, {4, 10, 0}, {4, -1, 10}, {4, 32761, 10}, {4, 10, 32761}, {0, 10, 10}, {11, 10, 10},
    };
    for (const Case& c : cases) {
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(Layer8Bpp, 64, 32, nullptr));
        EXPECT_FALSE(layer.Initialize(TLayerType(c.type), c.w, c.h, nullptr));
        // The overload without a kind is tried too. For the two cases with a bad kind the size 10
        // x 10 would be accepted here, so a width of 0 takes its place.
        EXPECT_FALSE(layer.Initialize(c.w == 10 && c.h == 10 ? 0 : c.w, c.h, nullptr));
        // A refused call must leave the layer as it was, with its earlier kind and size.
        EXPECT_EQ(layer.Type(), Layer8Bpp);
        EXPECT_EQ(layer.Width(), 64);
        EXPECT_EQ(layer.Height(), 32);
    }
    CVazavLayer largest;
    // 32760 is the last side accepted, one below the refused 32761.
    EXPECT_TRUE(largest.Initialize(Layer1Bpp, 32760, 1, nullptr));
    EXPECT_EQ(largest.Width(), 32760);
}

// ----------------------------------------------------------------------- copy

// Draws one recognisable pixel into the kind's image and into its first pyramid level.
void Paint(CVazavLayer& layer, int seed)
{
    // The image pixel is at (128 + seed, 3) and the level pixel at (seed, 1), which do not
    // correspond: the level is written by hand and not derived. A copy that rebuilt the level from
    // the image would find nothing there, so the test sees whether the pyramid itself was copied.
    // The seed must stay below 128 to fall inside the tile.
    switch (layer.Type()) {
    case Layer1Bpp:
        layer.Img1().TileAlloc(1, 0)->PixelSet(seed, 3, TBpp1{1});
        layer.Mipmap1().Level(1)->TileAlloc(0, 0)->PixelSet(seed, 1, TBpp8{uint8_t(64 + seed)});
        break;
    case Layer8Bpp:
        layer.Img8().TileAlloc(1, 0)->PixelSet(seed, 3, TBpp8{uint8_t(100 + seed)});
        layer.Mipmap8().Level(1)->TileAlloc(0, 0)->PixelSet(seed, 1, TBpp8{uint8_t(50 + seed)});
        break;
    case Layer16Bpp:
        layer.Img16().TileAlloc(1, 0)->PixelSet(seed, 3, TBpp16{uint16_t(40000 + seed)});
        layer.Mipmap16().Level(1)->TileAlloc(0, 0)->PixelSet(seed, 1, TBpp16{uint16_t(9 + seed)});
        break;
    case Layer32Bpp:
    case LayerVector:
    case LayerText:
    case LayerPen:
        layer.Img32().TileAlloc(1, 0)->PixelSet(seed, 3, MakeBpp32(0xFF102030u + seed));
        layer.Mipmap32().Level(1)->TileAlloc(0, 0)->PixelSet(seed, 1, MakeBpp32(0x80000000u + seed));
        break;
    case Layer64Bpp:
        layer.Img64().TileAlloc(1, 0)->PixelSet(seed, 3, MakeBpp64(0xFFFF000100020003ull + seed));
        layer.Mipmap64().Level(1)->TileAlloc(0, 0)->PixelSet(seed, 1, MakeBpp64(0x8000000000000000ull + seed));
        break;
    // Folders and adjustment layers have no picture to paint.
    default: break;
    }
}

// The painted pixel of Paint(seed) as (image value, level value), read back.
std::pair<uint64_t, uint64_t> ReadPaint(const CVazavLayer& layer, int seed)
{
    const auto read = [&](const auto& img, int x, int y) -> uint64_t {
        const auto* tile = img.Tile(x / 128, y / 128);
        // An absent tile gives all ones, which keeps it apart from a tile that is present and
        // holds 0.
        if (!tile) return ~0ull; // absent
        const auto p = tile->PixelGet(x % 128, y % 128);
        uint64_t v = 0;
        // Pixels are 1 to 8 bytes wide. Clearing v first and copying the pixel's own bytes makes
        // the result comparable as a number on a little-endian machine.
        std::memcpy(&v, &p, sizeof(p));
        return v;
    };
    switch (layer.Type()) {
    case Layer1Bpp: return {read(layer.Img1(), 128 + seed, 3) & 1, read(*layer.Mipmap1().Level(1), seed, 1)};
    case Layer8Bpp: return {read(layer.Img8(), 128 + seed, 3), read(*layer.Mipmap8().Level(1), seed, 1)};
    case Layer16Bpp: return {read(layer.Img16(), 128 + seed, 3), read(*layer.Mipmap16().Level(1), seed, 1)};
    case Layer64Bpp: return {read(layer.Img64(), 128 + seed, 3), read(*layer.Mipmap64().Level(1), seed, 1)};
    default: return {read(layer.Img32(), 128 + seed, 3), read(*layer.Mipmap32().Level(1), seed, 1)};
    }
}

// Restates what Paint writes; a change to the values in one needs the same change in the other.
std::pair<uint64_t, uint64_t> ExpectedPaint(TLayerType type, int seed)
{
    switch (type) {
    case Layer1Bpp: return {1, uint64_t(64 + seed)};
    case Layer8Bpp: return {uint64_t(100 + seed), uint64_t(50 + seed)};
    case Layer16Bpp: return {uint64_t(40000 + seed), uint64_t(9 + seed)};
    case Layer64Bpp: return {0xFFFF000100020003ull + seed, 0x8000000000000000ull + seed};
    default: return {0xFF102030u + uint64_t(seed), 0x80000000u + uint64_t(seed)};
    }
}

TEST(LayerCopy, CopyGivesEqualAndIndependentPixelsForEveryPixelKind)
{
    const TLayerType kinds[] = {Layer1Bpp, Layer8Bpp, Layer16Bpp, Layer32Bpp, Layer64Bpp,
                                LayerVector, LayerText, LayerPen};
    for (TLayerType type : kinds) {
        SCOPED_TRACE(int(type));
        CVazavLayer src;
        ASSERT_TRUE(src.Initialize(type, 300, 200, nullptr));
        Paint(src, 7);
        // The destination starts as another kind at another size.
        CVazavLayer dst;
        // Kind, size and depth all differ from the source, so whatever the copy fails to replace
        // shows up below.
        ASSERT_TRUE(dst.Initialize(Layer64Bpp, 50, 40, nullptr));
        ASSERT_TRUE(dst.Copy(&src, nullptr));
        EXPECT_EQ(dst.Type(), type);
        EXPECT_EQ(dst.Width(), 300);
        EXPECT_EQ(dst.Height(), 200);
        EXPECT_EQ(ReadPaint(dst, 7), ExpectedPaint(type, 7));

        // Changing the source afterwards leaves the copy alone, and the other way round.
        Paint(src, 9);
        // Zero, not all ones: the copy has its own tiles, and the pixel painted later in the
        // source has not reached them.
        EXPECT_EQ(ReadPaint(dst, 9), std::make_pair(uint64_t(0), uint64_t(0)));
        Paint(dst, 11);
        EXPECT_EQ(ReadPaint(src, 11), std::make_pair(uint64_t(0), uint64_t(0)));
        // Painting with other seeds goes into the same tile and must leave the pixel of seed 7 in
        // place.
        EXPECT_EQ(ReadPaint(src, 7), ExpectedPaint(type, 7));
    }
}

TEST(LayerCopy, PixelKindsGetTheirSizePreparedAndTheOthersKeepTheirImages)
{
    // Records which kinds have all buffers of the destination brought to the source's size by
    // Copy, and which leave buffers they do not use alone.
    struct Case {
        TLayerType type;
        bool prepared;
    } cases[] = {
        {Layer1Bpp, true},   {Layer8Bpp, true},   {Layer16Bpp, true}, {Layer32Bpp, true},
        {Layer64Bpp, true},  {LayerVector, true}, {LayerPen, true},   {LayerText, false},
        {LayerFolder, false}, {LayerAdjust, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        CVazavLayer src;
        ASSERT_TRUE(src.Initialize(c.type, 300, 200, nullptr));
        CVazavLayer dst;
        ASSERT_TRUE(dst.Initialize(Layer32Bpp, 60, 40, nullptr));
        ASSERT_TRUE(dst.Copy(&src, nullptr));
        // The size every kind reports is src's.
        EXPECT_EQ(dst.Width(), 300);
        EXPECT_EQ(dst.Height(), 200);
        // The 8-bit image shows whether the buffers were resized for the copy.
        EXPECT_EQ(dst.Img8().Width(), c.prepared ? 300 : 60);
        EXPECT_EQ(dst.ImgCopy8().Width(), c.prepared ? 300 : 60);
        EXPECT_EQ(dst.Overlay().Img().Width(), c.prepared ? 300 : 60);
    }
}

TEST(LayerCopy, CopyTakesEveryPropertyAndTheEditStamp)
{
    CVazavLayer src;
    ASSERT_TRUE(src.Initialize(Layer8Bpp, 256, 256, nullptr));
    src.SetID(31);
    src.SetParentID(8);
    src.SetMode(BlendAdd);
    src.SetLumi(true);
    src.SetVisible(false);
    src.SetAlpha(99);
    src.SetColor(MakeBpp32(0xFF3366CCu));
    src.SetDraft(true);
    src.SetClipping(true);
    src.SetProtectAlpha(true);
    src.SetFrameNum(4);
    src.SetOpenFolder(false);
    src.SetOffset(-128, -256);
    src.SetMasking(true);
    src.SetMaskingType(1);
    src.SetHalftone(HalftoneYLine, 120, true);
    src.SetName(L"Tone 1");
    src.Prop().m_movingX = 3.5;
    src.SetBucketRefID(4);
    src.SetWandRefID(5);
    src.Effect().SetType(CVazavLayerEffect::EffectWcEdge2);
    src.Effect().SetWcPixel(7);
    // One edit makes the edit id 1 and ends the new state; the copy must take over both, along
    // with the time.
    src.Edit();
    // A tiny picture of its own size shows that the thumbnail is copied with its dimensions; (2,
    // 1), read below, is its last pixel.
    src.Thumb8().Resize(3, 2);
    src.Thumb8().Fill(TBpp8{77});

    CVazavLayer dst;
    // The destination was never initialized, so Copy has to bring it to the source's size by
    // itself.
    ASSERT_TRUE(dst.Copy(&src, nullptr));
    const CVazavLayerProp& a = src.Prop();
    const CVazavLayerProp& b = dst.Prop();
    EXPECT_EQ(b.m_id, 31);
    EXPECT_EQ(b.m_parentId, 8);
    EXPECT_EQ(b.m_mode, BlendAdd);
    EXPECT_TRUE(b.m_lumi);
    EXPECT_FALSE(b.m_visible);
    EXPECT_EQ(b.m_alpha, 99);
    EXPECT_EQ(b.m_color.argb, 0xFF3366CCu);
    EXPECT_TRUE(b.m_draft && b.m_clipping && b.m_protectAlpha && b.m_masking);
    EXPECT_EQ(b.m_frameNum, 4);
    EXPECT_FALSE(b.m_openFolder);
    EXPECT_EQ(b.m_ofsX, -128);
    EXPECT_EQ(b.m_ofsY, -256);
    EXPECT_EQ(b.m_maskingType, 1);
    EXPECT_EQ(b.m_halftoneType, HalftoneYLine);
    EXPECT_EQ(b.m_halftoneLine, 120);
    EXPECT_EQ(b.m_movingX, 3.5);
    EXPECT_EQ(b.m_name, a.m_name);
    // The screen object must be there as well as the three halftone properties, since drawing the
    // 1-bit picture reads the screen.
    EXPECT_EQ(dst.Halftone().Type(), HalftoneYLine);
    EXPECT_EQ(dst.BucketRefID(), 4);
    EXPECT_EQ(dst.WandRefID(), 5);
    EXPECT_EQ(dst.Effect().Type(), CVazavLayerEffect::EffectWcEdge2);
    EXPECT_EQ(dst.Effect().WcPixel(), 7);
    EXPECT_TRUE(dst.IsEdited());
    EXPECT_FALSE(dst.IsNew());
    EXPECT_EQ(dst.EditID(), 1u);
    EXPECT_EQ(dst.EditTime(), src.EditTime());
    EXPECT_EQ(dst.Thumb8().Width(), 3);
    EXPECT_EQ(dst.Thumb8().PixelGet(2, 1).v, 77);
    // The 1-bit image that holds the screen follows the 8-bit image.
    EXPECT_EQ(dst.Img1().Width(), 256);

    // The names are separate strings.
    src.SetName(L"Changed");
    EXPECT_EQ(dst.Name(), L"Tone 1");
}

TEST(LayerCopy, MaskIsCopiedAsTheEditOperand)
{
    CVazavLayer src;
    ASSERT_TRUE(src.Initialize(Layer32Bpp, 300, 200, nullptr));
    src.Img32().TileAlloc(0, 0)->PixelSet(1, 1, MakeBpp32(0xFFFFFFFFu));
    // Passing OpLayer keeps the layer as the edit operand of the source. The copy still ends with
    // its mask as the operand, so the operand is set by Copy and not taken over.
    CVazavLayerMask* mask = src.CreateMask(CVazavLayerProp::OpLayer);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Width(), 300);
    EXPECT_EQ(mask->Height(), 200);
    EXPECT_EQ(src.Op(), CVazavLayerProp::OpLayer);
    // Tile (2, 1), pixel (3, 4) is mask pixel (256 + 3, 128 + 4) = (259, 132).
    mask->Img().TileAlloc(2, 1)->PixelSet(3, 4, TBpp16{65535});
    mask->SetOffset(-128, 0);

    CVazavLayer dst;
    ASSERT_TRUE(dst.Copy(&src, nullptr));
    ASSERT_TRUE(dst.HasMask());
    // The copy owns a mask of its own; sharing the pointer would let an edit of one layer change
    // the other.
    EXPECT_NE(dst.Mask(), src.Mask());
    EXPECT_TRUE(dst.Mask()->Enabled());
    EXPECT_EQ(dst.Op(), CVazavLayerProp::OpMask);
    EXPECT_EQ(dst.Mask()->OfsX(), -128);
    EXPECT_EQ(dst.Mask()->Width(), 300);
    ASSERT_NE(dst.Mask()->Img().Tile(2, 1), nullptr);
    EXPECT_EQ(dst.Mask()->Img().Tile(2, 1)->PixelGet(3, 4).v, 65535);
    // The copy's pyramid is built from its image: the block (258 .. 259, 132 .. 133)
    // holds one full value, a quarter of it at level 1.
    const CImageTile<CImage16>* level1 = dst.Mask()->Mipmap().Level(1);
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(level1->Width(), 150);
    ASSERT_NE(level1->Tile(1, 0), nullptr);
    // Halving (259, 132) gives (129, 66), which is pixel (1, 66) of tile (1, 0). The average of
    // one full value and three zeros is 65535 / 4, cut to 16383.
    EXPECT_EQ(level1->Tile(1, 0)->PixelGet(1, 66).v, 65535 / 4);
    EXPECT_EQ(dst.Img32().Tile(0, 0)->PixelGet(1, 1).argb, 0xFFFFFFFFu);

    // Independent: clearing the source mask leaves the copy's.
    src.Mask()->Clear();
    EXPECT_NE(dst.Mask()->Img().Tile(2, 1), nullptr);

    // A copy from a layer without a mask takes the mask away again.
    CVazavLayer plain;
    ASSERT_TRUE(plain.Initialize(Layer32Bpp, 300, 200, nullptr));
    // The operand has to go back to the layer with the mask, or later edits would be aimed at a
    // mask that is no longer there.
    ASSERT_TRUE(dst.Copy(&plain, nullptr));
    EXPECT_FALSE(dst.HasMask());
    EXPECT_EQ(dst.Op(), CVazavLayerProp::OpLayer);
}

TEST(LayerCopy, ACopiedDisabledMaskIsNotTheEditOperand)
{
    CVazavLayer src;
    ASSERT_TRUE(src.Initialize(Layer8Bpp, 128, 128, nullptr));
    // CreateMask without an argument makes the mask the operand, as the mask tests below show, so
    // the result here depends on the mask being disabled.
    src.CreateMask()->SetEnabled(false);
    CVazavLayer dst;
    ASSERT_TRUE(dst.Copy(&src, nullptr));
    ASSERT_TRUE(dst.HasMask());
    EXPECT_FALSE(dst.Mask()->Enabled());
    EXPECT_EQ(dst.Op(), CVazavLayerProp::OpLayer);
    EXPECT_FALSE(dst.OpMask());
}

TEST(LayerCopy, VectorObjectsAreCopiedWithTheirSelection)
{
    CVazavLayer src;
    ASSERT_TRUE(src.Initialize(LayerVector, 300, 200, nullptr));
    CVazavLayerVector::TObjectList& list = src.Vector().List();
    const TVectorType types[] = {VectorRect, VectorText, VectorLine};
    // An index of -1 appends, so the objects end in the order of the array, which the loop over
    // the copy relies on.
    for (TVectorType t : types) list.add(-1)->Prop().m_type = t;
    list.set_selected(0, true);
    // A mixed selection tells a real copy of the flags from one that selects or clears all the
    // objects.
    list.set_selected(1, false);
    list.set_selected(2, true);

    CVazavLayer dst;
    ASSERT_TRUE(dst.Initialize(LayerVector, 300, 200, nullptr));
    dst.Vector().List().add(-1); // replaced by the copy
    ASSERT_TRUE(dst.Copy(&src, nullptr));
    const CVazavLayerVector::TObjectList& out = dst.Vector().List();
    // Three and not four: the object already in the destination must be gone, not kept in front of
    // the copied ones.
    ASSERT_EQ(out.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(out.item(i), list.item(i));
        EXPECT_EQ(out.item(i)->Prop().m_type, types[i]);
        EXPECT_EQ(out.selected(i), list.selected(i));
    }
    // Changing the source object after the copy shows that the properties are held separately as
    // well as the pointers.
    list.item(0)->Prop().m_type = VectorEllipse;
    EXPECT_EQ(out.item(0)->Prop().m_type, VectorRect);
}

TEST(LayerCopy, FolderCopyKeepsTheStoredSizeOfTheSource)
{
    CVazavLayer src;
    ASSERT_TRUE(src.Initialize(LayerFolder, 640, 480, nullptr));
    CVazavLayer dst;
    // CopyProp alone carries the kind and the stored size, which is all a folder needs to report
    // its dimensions.
    dst.CopyProp(&src, nullptr);
    EXPECT_TRUE(dst.IsFolder());
    EXPECT_EQ(dst.Width(), 640);
    EXPECT_EQ(dst.Height(), 480);
    // Copying a layer onto itself changes nothing.
    ASSERT_TRUE(src.Copy(&src, nullptr));
    EXPECT_EQ(src.Width(), 640);
}

// ----------------------------------------------------------------------- mask and streams

TEST(LayerMaskStreams, RemoveMaskHandsItsStreamOnAndRestoresTheLayerOperand)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 128, 128, nullptr));
    // With no mask there is nothing to remove: the call returns false and no stream id is left
    // waiting.
    EXPECT_FALSE(layer.RemoveMask());
    EXPECT_EQ(layer.FinalizedStream(), -1);

    CVazavLayerMask* mask = layer.CreateMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpMask);
    // A second request returns the same mask and leaves the operand.
    layer.SetOp(CVazavLayerProp::OpLayer);
    // The operand argument takes effect when a mask is created; with a mask already there it is
    // ignored.
    EXPECT_EQ(layer.CreateMask(CVazavLayerProp::OpMask), mask);
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpLayer);

    layer.SetOp(CVazavLayerProp::OpMask);
    // The id names the mask's stored stream. When the mask goes, the layer holds on to the id
    // until a caller collects it, so that the stream can still be released.
    mask->SetVidx(41);
    EXPECT_TRUE(layer.RemoveMask());
    EXPECT_FALSE(layer.HasMask());
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpLayer);
    EXPECT_EQ(layer.FinalizedStream(), 41);

    std::set<int64_t> garbage;
    // Collecting moves the waiting id into the set and puts -1 back, so the second call below adds
    // nothing.
    layer.VacuumGarbageStreams(garbage);
    EXPECT_EQ(garbage, std::set<int64_t>({41}));
    EXPECT_EQ(layer.FinalizedStream(), -1);
    layer.VacuumGarbageStreams(garbage);
    EXPECT_EQ(garbage.size(), 1u);
}

TEST(LayerMaskStreams, RemovingASecondStreamWhileOneWaitsIsReported)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 128, 128, nullptr));
    layer.CreateMask()->SetVidx(5);
    ASSERT_TRUE(layer.RemoveMask());
    layer.CreateMask()->SetVidx(6);
    // The counter is shared by the whole program, so the test compares with its value beforehand
    // and not with a fixed number.
    const int before = LayerCheckFailures();
    testing::internal::CaptureStderr();
    // Id 5 has not been collected when 6 arrives. The check reports this on stderr and raises the
    // counter, but the removal goes through and 6 takes the one waiting place.
    EXPECT_TRUE(layer.RemoveMask());
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LayerCheckFailures(), before + 1);
    // The message is pinned as text: the path and the condition must stay as written for this test
    // to pass.
    EXPECT_NE(report.find("../_vazav/vazav_layer"), std::string::npos);
    EXPECT_NE(report.find("m_finalizedStream == -1"), std::string::npos);
    EXPECT_EQ(layer.FinalizedStream(), 6);

    // Without stream ids the check never triggers.
    CVazavLayer quiet;
    ASSERT_TRUE(quiet.Initialize(Layer32Bpp, 128, 128, nullptr));
    // A mask that was never given an id leaves the waiting place at -1, so it can be created and
    // removed again and again without a collection in between.
    for (int i = 0; i < 3; ++i) {
        quiet.CreateMask();
        quiet.RemoveMask();
    }
    EXPECT_EQ(LayerCheckFailures(), before + 1);
}

TEST(LayerMaskStreams, FinalizeCollectsEveryStreamOfALayerThatGoes)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 128, 128, nullptr));
    layer.CreateMask()->SetVidx(10);
    layer.RemoveMask();
    layer.CreateMask()->SetVidx(11);
    layer.SetVidx(12);
    std::set<int64_t> garbage;
    // Three sources are gathered at once: 10 waits from the removed mask, 11 belongs to the
    // present mask and 12 to the layer itself.
    layer.FinalizeStreams(garbage);
    EXPECT_EQ(garbage, std::set<int64_t>({10, 11, 12}));
    EXPECT_EQ(layer.FinalizedStream(), -1);
}

TEST(LayerMaskStreams, DestroyingALayerWithEveryPartReleasesEverything)
{
    // Leaks show under the address sanitizer.
    auto layer = std::make_unique<CVazavLayer>();
    ASSERT_TRUE(layer->Initialize(LayerVector, 700, 500, nullptr));
    layer->CreateMask()->Img().TileAlloc(1, 1);
    // Objects, tiles of several depths, a pyramid level, slot buffers and the overlay are all
    // allocated, so that the destructor has something to release in each part.
    for (int i = 0; i < 5; ++i) layer->Vector().List().add(-1);
    layer->Img32().TileAlloc(3, 2);
    layer->Img64().TileAlloc(0, 0);
    layer->ImgCopy16().TileAlloc(1, 0);
    layer->Mipmap8().Level(2)->TileAlloc(0, 0);
    layer->FolderBuffer32(3)->Resize(40, 40);
    layer->ClipBuffer64(-1)->Resize(10, 10);
    layer->Overlay().Img().TileAlloc(0, 0);
    layer.reset();
    // The test has no expectation of its own: it passes by getting here.
    SUCCEED();
}

// ----------------------------------------------------------------------- render slots

TEST(LayerSlots, SlotsOutsideTheBatchMapToTheFirstEntryOrToNone)
{
    CVazavLayer layer;
    // There are 16 slots, 0 to 15. The pointer getters answer a negative slot with entry 0 and a
    // slot of 16 or more with null, so callers must test for null above the range but not below
    // it.
    EXPECT_EQ(layer.FolderBuffer32(-1), layer.FolderBuffer32(0));
    EXPECT_EQ(layer.ClipBuffer32(-7), layer.ClipBuffer32(0));
    EXPECT_EQ(layer.FolderBuffer64(-1), layer.FolderBuffer64(0));
    EXPECT_EQ(layer.ClipBuffer64(-1), layer.ClipBuffer64(0));
    EXPECT_EQ(layer.DirtyRect(-1), layer.DirtyRect(0));
    EXPECT_NE(layer.FolderBuffer32(15), layer.FolderBuffer32(0));
    EXPECT_NE(layer.FolderBuffer32(15), nullptr);
    EXPECT_EQ(layer.FolderBuffer32(16), nullptr);
    EXPECT_EQ(layer.ClipBuffer32(16), nullptr);
    EXPECT_EQ(layer.FolderBuffer64(99), nullptr);
    EXPECT_EQ(layer.ClipBuffer64(16), nullptr);
    EXPECT_EQ(layer.DirtyRect(16), nullptr);

    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_FALSE(layer.FirstFolder(slot));
        EXPECT_FALSE(layer.FirstClip(slot));
    }
    layer.SetFirstFolder(true, 16); // means entry 0
    // The flags treat slots differently from the pointers: 16 falls back to entry 0 here, where
    // FolderBuffer32(16) is null.
    EXPECT_TRUE(layer.FirstFolder(0));
    EXPECT_TRUE(layer.FirstFolder(-1));
    EXPECT_FALSE(layer.FirstFolder(1));
    layer.SetFirstClip(true, 15);
    EXPECT_TRUE(layer.FirstClip(15));
    EXPECT_FALSE(layer.FirstClip(0));
}

// ----------------------------------------------------------------------- histogram

TEST(LayerHistogram, ColourLayersCountVisiblePixelsOfEachChannel)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 300, 200, nullptr));
    CImage32* tile = layer.Img32().TileAlloc(0, 0);
    tile->PixelSet(0, 0, MakeBpp32(0xFF102030u));
    // Alpha 1 is enough for a pixel to count fully; the counts are not weighted by alpha.
    tile->PixelSet(1, 0, MakeBpp32(0x01102040u));
    tile->PixelSet(2, 0, MakeBpp32(0x00FFFFFFu)); // alpha 0: not counted
    ASSERT_NE(layer.Img32().TileAlloc(2, 1), nullptr); // present and transparent
    layer.UpdateHistogram();
    EXPECT_EQ(layer.HistogramR()[0x10], 2u);
    EXPECT_EQ(layer.HistogramG()[0x20], 2u);
    EXPECT_EQ(layer.HistogramB()[0x30], 1u);
    EXPECT_EQ(layer.HistogramB()[0x40], 1u);
    EXPECT_EQ(layer.HistogramB()[0xFF], 0u);
    EXPECT_EQ(layer.Histogram()[0x10], 2u);
    EXPECT_EQ(layer.Histogram()[0x20], 2u);
    uint64_t total = 0;
    for (uint64_t v : layer.Histogram()) total += v;
    // The combined histogram adds up the three channels: 2 visible pixels times 3 channels is 6.
    EXPECT_EQ(total, 6u);
}

TEST(LayerHistogram, LargeLayersCountTheFirstLevelThatFits)
{
    // 3000 x 2000: level 1 is 1500 x 1000, and its half fits in 768 x 768.
    const uint64_t n = 1500u * 1000u;
    // The image, level 1 and level 2 are filled with different values, so the bins show which was
    // read: 0x01 would mean the image and 0x02 level 2. The image itself is passed over because
    // its half, 1500 x 1000, does not fit.
    CVazavLayer wide;
    ASSERT_TRUE(wide.Initialize(Layer64Bpp, 3000, 2000, nullptr));
    wide.Mipmap64().Level(1)->Fill(MakeBpp64(0xFFFF123456789ABCull));
    wide.Img64().Fill(MakeBpp64(0xFFFF010101010101ull));
    wide.Mipmap64().Level(2)->Fill(MakeBpp64(0xFFFF020202020202ull));
    wide.UpdateHistogram();
    // A 64-bit channel is counted by its high byte: red 0x1234 goes to bin 0x12, green 0x5678 to
    // 0x56 and blue 0x9ABC to 0x9A.
    EXPECT_EQ(wide.HistogramR()[0x12], n);
    EXPECT_EQ(wide.HistogramG()[0x56], n);
    EXPECT_EQ(wide.HistogramB()[0x9A], n);
    EXPECT_EQ(wide.Histogram()[0x12], n);
    EXPECT_EQ(wide.Histogram()[0x01], 0u);
    EXPECT_EQ(wide.Histogram()[0x02], 0u);

    CVazavLayer colour;
    ASSERT_TRUE(colour.Initialize(Layer32Bpp, 3000, 2000, nullptr));
    colour.Mipmap32().Level(1)->Fill(MakeBpp32(0xFF405060u));
    colour.UpdateHistogram();
    EXPECT_EQ(colour.HistogramR()[0x40], n);
    EXPECT_EQ(colour.HistogramG()[0x50], n);
    EXPECT_EQ(colour.HistogramB()[0x60], n);
    // Level 1 is the one picture filled here, so a total of 3 * n proves that all its pixels were
    // counted once per channel.
    EXPECT_EQ(colour.Histogram()[0x40] + colour.Histogram()[0x50] + colour.Histogram()[0x60], 3 * n);
}

TEST(LayerHistogram, DensityLayersCountEveryPixelAtItsValue)
{
    struct Case {
        TLayerType type;
        int w, h;
    } cases[] = {{Layer8Bpp, 300, 200}, {Layer16Bpp, 300, 200}, {Layer8Bpp, 1537, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(c.type, c.w, c.h, nullptr));
        int w = c.w, h = c.h;
        // 1537 is the first width whose half exceeds 768, so level 1 is counted: 768 x 6 pixels,
        // the height 10 / 2 = 5 being made even.
        if (c.w > 1536) {
            // Depth 1: level 1 is read.
            w = CLayerMipmap8::LevelSide(c.w, 1);
            h = CLayerMipmap8::LevelSide(c.h, 1);
            layer.Mipmap8().Level(1)->TileAlloc(0, 0)->PixelSet(0, 0, TBpp8{200});
        } else if (c.type == Layer8Bpp) {
            layer.Img8().TileAlloc(0, 0)->PixelSet(0, 0, TBpp8{200});
        } else {
            // A 16-bit density counts by its high byte, as the 8-bit kind does.
            layer.Img16().TileAlloc(0, 0)->PixelSet(0, 0, TBpp16{200 * 256 + 255});
        }
        layer.UpdateHistogram();
        // The 16-bit value 200 * 256 + 255 = 51455 must land in bin 200; rounding to the nearest
        // would put it in 201.
        EXPECT_EQ(layer.Histogram()[200], 1u);
        // Absent tiles count as density 0 over their whole area: for 300 x 200, 60000 - 1 = 59999.
        // This is unlike the colour kinds, where transparent pixels are left out.
        EXPECT_EQ(layer.Histogram()[0], uint64_t(w) * uint64_t(h) - 1);
        EXPECT_EQ(layer.HistogramR()[0], 0u);
    }
}

TEST(LayerHistogram, KindsWithoutDensityOrColourKeepZeroCounts)
{
    for (TLayerType type : {Layer1Bpp, LayerFolder, LayerVector, LayerText, LayerPen, LayerAdjust}) {
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(type, 200, 100, nullptr));
        // Both images are filled although these kinds are not counted, so zero counts come from
        // the kind and not from empty pictures.
        layer.Img32().Fill(MakeBpp32(0xFFFFFFFFu));
        layer.Img8().Fill(TBpp8{3});
        layer.UpdateHistogram();
        for (uint64_t v : layer.Histogram()) EXPECT_EQ(v, 0u) << int(type);
    }
}

// ----------------------------------------------------------------------- brush capture

TEST(LayerBrushImage, CaptureDrawsThePaintedAreaInBlackOrInItsColours)
{
    CVazavLayer density;
    ASSERT_TRUE(density.Initialize(Layer8Bpp, 300, 200, nullptr));
    CImage32 out;
    // With nothing painted there is no area to capture, and the call returns false.
    EXPECT_FALSE(density.GetMultiBrushImage(out, true));
    density.Img8().TileAlloc(1, 0)->PixelSet(10, 20, TBpp8{128});
    density.Img8().TileAlloc(1, 0)->PixelSet(12, 21, TBpp8{255});
    ASSERT_TRUE(density.GetMultiBrushImage(out, true));
    // Passing true crops to the painted pixels: columns 138 to 140 and rows 20 to 21 give 3 x 2.
    ASSERT_EQ(out.Width(), 3);
    ASSERT_EQ(out.Height(), 2);
    // Density becomes the alpha of black, so 128 gives 0x80000000, and the unpainted pixel between
    // the two stays fully transparent.
    EXPECT_EQ(out.PixelGet(0, 0).argb, 0x80000000u);
    EXPECT_EQ(out.PixelGet(2, 1).argb, 0xFF000000u);
    EXPECT_EQ(out.PixelGet(1, 0).argb, 0u);

    ASSERT_TRUE(density.GetMultiBrushImage(out, false));
    EXPECT_EQ(out.Width(), 300);
    // Passing false keeps the whole layer, so the pixel is found at its layer position, 128 + 10 =
    // 138.
    EXPECT_EQ(out.PixelGet(138, 20).argb, 0x80000000u);

    CVazavLayer bits;
    ASSERT_TRUE(bits.Initialize(Layer1Bpp, 300, 200, nullptr));
    // Layer pixel (5, 128 + 6): the crop works across tiles and must come out as a single pixel in
    // opaque black.
    bits.Img1().TileAlloc(0, 1)->PixelSet(5, 6, TBpp1{1});
    ASSERT_TRUE(bits.GetMultiBrushImage(out, true));
    ASSERT_EQ(out.Width(), 1);
    EXPECT_EQ(out.PixelGet(0, 0).argb, 0xFF000000u);

    CVazavLayer colour;
    ASSERT_TRUE(colour.Initialize(Layer32Bpp, 300, 200, nullptr));
    EXPECT_FALSE(colour.GetMultiBrushImage(out, true));
    colour.Img32().TileAlloc(0, 0)->PixelSet(4, 4, MakeBpp32(0xFF336699u));
    ASSERT_TRUE(colour.GetMultiBrushImage(out, true));
    EXPECT_EQ(out.Width(), 1);
    EXPECT_EQ(out.PixelGet(0, 0).argb, 0xFF336699u);
}

TEST(LayerBrushImage, OtherKindsAndTilesHoldingOnlyZeroGiveNothing)
{
    CImage32 out;
    for (TLayerType type : {Layer16Bpp, Layer64Bpp, LayerFolder, LayerVector, LayerText, LayerPen,
                            LayerAdjust}) {
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(type, 100, 100, nullptr));
        // The 32-bit image is filled, so the refusal depends on the kind, even for vector, text
        // and pen layers that draw into it.
        layer.Img32().Fill(MakeBpp32(0xFF000000u));
        EXPECT_FALSE(layer.GetMultiBrushImage(out, false)) << int(type);
    }
    CVazavLayer empty;
    ASSERT_TRUE(empty.Initialize(Layer32Bpp, 100, 100, nullptr));
    // An allocated tile does not count as painted: the pixels themselves are examined, and all of
    // them are 0 here.
    ASSERT_NE(empty.Img32().TileAlloc(0, 0), nullptr);
    EXPECT_FALSE(empty.GetMultiBrushImage(out, true));
}

} // namespace
