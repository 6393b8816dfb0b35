#include "_vazav/layer/layer.h"
#include "tests/zelk/core/mipmap_model.h"
#include "tests/zelk/core/rect_expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zelk;
using namespace zelk::test;
using rect_expect::SameRect;

namespace {

// ---- the image and pyramid that hold each raster kind's pixels ----

struct Kind1 {
    static constexpr TLayerType TYPE = Layer1Bpp;
    static CImageTile<CImage1>& Img(CVazavLayer& l) { return l.Img1(); }
    static CLayerMipmap1& Pyramid(CVazavLayer& l) { return l.Mipmap1(); }
    static CImage8& Thumb(CVazavLayer& l) { return l.Thumb8(); }
};
struct Kind8 {
    static constexpr TLayerType TYPE = Layer8Bpp;
    static CImageTile<CImage8>& Img(CVazavLayer& l) { return l.Img8(); }
    static CLayerMipmap8& Pyramid(CVazavLayer& l) { return l.Mipmap8(); }
    static CImage8& Thumb(CVazavLayer& l) { return l.Thumb8(); }
};
struct Kind16 {
    static constexpr TLayerType TYPE = Layer16Bpp;
    static CImageTile<CImage16>& Img(CVazavLayer& l) { return l.Img16(); }
    static CLayerMipmap16& Pyramid(CVazavLayer& l) { return l.Mipmap16(); }
    static CImage16& Thumb(CVazavLayer& l) { return l.Thumb16(); }
};
struct Kind32 {
    static constexpr TLayerType TYPE = Layer32Bpp;
    static CImageTile<CImage32>& Img(CVazavLayer& l) { return l.Img32(); }
    static CLayerMipmap32& Pyramid(CVazavLayer& l) { return l.Mipmap32(); }
    static CImage32& Thumb(CVazavLayer& l) { return l.Thumb32(); }
};
struct KindPen : Kind32 {
    static constexpr TLayerType TYPE = LayerPen;
};
struct Kind64 {
    static constexpr TLayerType TYPE = Layer64Bpp;
    static CImageTile<CImage64>& Img(CVazavLayer& l) { return l.Img64(); }
    static CLayerMipmap64& Pyramid(CVazavLayer& l) { return l.Mipmap64(); }
    static CImage64& Thumb(CVazavLayer& l) { return l.Thumb64(); }
};

// The tile-granular painted rectangle, worked out from what was painted: the
// 128-pixel squares the painted rectangles touch, clipped to the image.
NRECT TileBounds(const std::vector<NRECT>& painted, int w, int h)
{
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (const NRECT& r : painted) {
        x0 = std::min(x0, std::max(r.x, 0) / 128 * 128);
        y0 = std::min(y0, std::max(r.y, 0) / 128 * 128);
        x1 = std::max(x1, std::min((std::min(r.x + r.width, w) + 127) / 128 * 128, w));
        y1 = std::max(y1, std::min((std::min(r.y + r.height, h) + 127) / 128 * 128, h));
    }
    if (x0 >= x1 || y0 >= y1) return NRECT();
    return NRECT(x0, y0, x1 - x0, y1 - y0);
}

template <class TImg>
::testing::AssertionResult SameThumb(const TImg& a, const TImg& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure() << "thumbnail sizes differ";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.PixelGet(x, y) == b.PixelGet(x, y)))
                return ::testing::AssertionFailure()
                       << "thumbnail pixel (" << x << ", " << y << "): " << Describe(a.PixelGet(x, y))
                       << " vs " << Describe(b.PixelGet(x, y));
    return ::testing::AssertionSuccess();
}

// Which level cells are stored as a flat colour.
template <class TPyramid>
::testing::AssertionResult SameFlatCells(TPyramid& a, TPyramid& b)
{
    for (int n = 1; n <= TPyramid::LEVELS; ++n) {
        auto* la = a.Level(n);
        auto* lb = b.Level(n);
        for (int row = 0; row < la->TileRows(); ++row)
            for (int col = 0; col < la->TileCols(); ++col)
                if ((la->Tile(col, row) == nullptr) != (lb->Tile(col, row) == nullptr))
                    return ::testing::AssertionFailure()
                           << "level " << n << " cell (" << col << ", " << row << ") is "
                           << (la->Tile(col, row) ? "a tile" : "flat") << " after the update";
    }
    return ::testing::AssertionSuccess();
}

// Fully transparent level pixels are stored as 0 once their tiles are optimised,
// whatever colour bits the average left in them.
inline TBpp8 Visible(TBpp8 p) { return p; }
inline TBpp16 Visible(TBpp16 p) { return p; }
inline TBpp32 Visible(TBpp32 p) { return p.a ? p : TBpp32{}; }
inline TBpp64 Visible(TBpp64 p) { return p.a ? p : TBpp64{}; }

// Every level against the model of mipmap_model.h, pixels compared as shown; the
// pixels whose blocks reach beyond the source grid stand for nothing and are left
// out, as there.
template <class TPyramid>
::testing::AssertionResult LevelsShowModel(TPyramid& pyramid)
{
    using LevelPixel = typename TPyramid::LevelPixel;
    const auto first = Stored(*pyramid.Source());
    NGrid<LevelPixel> above;
    int64_t extW = first.w, extH = first.h;
    for (int n = 1; n <= TPyramid::LEVELS; ++n) {
        auto* level = pyramid.Level(n);
        const int gw = level->TileCols() * IMAGE_TILE_SIZE, gh = level->TileRows() * IMAGE_TILE_SIZE;
        NGrid<LevelPixel> expect =
            n == 1 ? Reduce<LevelPixel>(first, gw, gh) : Reduce<LevelPixel>(above, gw, gh);
        const NGrid<LevelPixel> got = Stored(*level);
        for (size_t i = 0; i < expect.px.size(); ++i) {
            const int64_t x = int64_t(i % size_t(gw)), y = int64_t(i / size_t(gw));
            if (2 * x + 1 < extW && 2 * y + 1 < extH && !(Visible(got.px[i]) == Visible(expect.px[i])))
                return ::testing::AssertionFailure() << "level " << n << " pixel (" << x << ", " << y
                                                     << "): got " << Describe(got.px[i])
                                                     << ", expected " << Describe(expect.px[i]);
        }
        above = std::move(expect);
        extW /= 2;
        extH /= 2;
    }
    return ::testing::AssertionSuccess();
}

template <class K>
class LayerPropagation : public ::testing::Test {};
using RasterKinds = ::testing::Types<Kind1, Kind8, Kind16, Kind32, KindPen, Kind64>;
TYPED_TEST_SUITE(LayerPropagation, RasterKinds);

constexpr int kW = 700, kH = 420;

// A layer first built whole, then painted over one rectangle and updated over it,
// holds what a layer of the same pixels built from scratch holds.
TYPED_TEST(LayerPropagation, RectangleUpdateEqualsAFreshRebuild)
{
    using K = TypeParam;
    // Small (per-pixel path), tile-sized, reaching the right and bottom edges,
    // partly outside, and a whole aligned 256-pixel block (level tiles turn uniform).
    const NRECT rects[] = {{5, 7, 3, 2},      {130, 50, 300, 260}, {600, 300, 200, 200},
                           {-40, -20, 90, 70}, {256, 0, 256, 256},  {64, 64, 600, 340}};
    CRandom rnd(11);
    for (const NRECT& r : rects) {
        SCOPED_TRACE(::testing::Message() << r.x << ", " << r.y << ", " << r.width << " x " << r.height);
        CVazavLayer layer, fresh;
        ASSERT_TRUE(layer.Initialize(K::TYPE, kW, kH, nullptr));
        ASSERT_TRUE(fresh.Initialize(K::TYPE, kW, kH, nullptr));
        const NRECT before(20, 140, 330, 150);
        PaintRandom(K::Img(layer), rnd, before.x, before.y, before.width, before.height);
        layer.OnUpdate(true);

        PaintRandom(K::Img(layer), rnd, r.x, r.y, r.width, r.height);
        layer.OnUpdate(&r);

        ASSERT_TRUE(K::Img(fresh).Copy(K::Img(layer)));
        fresh.OnUpdate(true);

        EXPECT_TRUE(LevelsShowModel(K::Pyramid(layer)));
        EXPECT_TRUE(SameLevels(K::Pyramid(layer), K::Pyramid(fresh)));
        EXPECT_TRUE(SameFlatCells(K::Pyramid(layer), K::Pyramid(fresh)));
        const NRECT bounds = TileBounds({before, r}, kW, kH);
        EXPECT_TRUE(SameRect(layer.BoundRect(), bounds));
        EXPECT_TRUE(SameRect(fresh.BoundRect(), bounds));
        EXPECT_TRUE(SameThumb(K::Thumb(layer), K::Thumb(fresh)));
    }
}

// While a stroke draws only the pyramid follows; the stroke's end brings the
// level storage, the bounds and the thumbnails up to what a full update gives.
TYPED_TEST(LayerPropagation, BrushUpdateDefersBoundsThumbnailsAndFlatLevels)
{
    using K = TypeParam;
    CVazavLayer layer, fresh;
    ASSERT_TRUE(layer.Initialize(K::TYPE, kW, kH, nullptr));
    ASSERT_TRUE(fresh.Initialize(K::TYPE, kW, kH, nullptr));
    layer.OnUpdate(true);
    using ThumbPixel = typename std::decay_t<decltype(K::Thumb(layer))>::PixelType;

    // One colour over the whole aligned block 256 .. 511 x 0 .. 255, as tiles.
    using Pixel = typename std::decay_t<decltype(K::Img(layer))>::PixelType;
    Pixel c;
    SetDefaultFillColor(c);
    for (int y = 0; y < 256; ++y)
        for (int x = 256; x < 512; ++x) K::Img(layer).TileAlloc(x / 128, y / 128)->PixelSet(x % 128, y % 128, c);
    const NRECT stroke(256, 0, 256, 256);
    layer.OnUpdateBrush(&stroke);

    EXPECT_TRUE(LevelsShowModel(K::Pyramid(layer)));
    EXPECT_TRUE(layer.BoundRect().IsNull());
    EXPECT_TRUE(K::Thumb(layer).IsFlat(ThumbPixel{}));
    // The level-1 tile of the block is uniform but not yet stored flat.
    ASSERT_NE(K::Pyramid(layer).Level(1)->Tile(1, 0), nullptr);

    layer.OnUpdateBrushClose();
    layer.UpdateBoundRect();
    ASSERT_TRUE(K::Img(fresh).Copy(K::Img(layer)));
    fresh.OnUpdate(true);
    EXPECT_TRUE(SameRect(layer.BoundRect(), NRECT(256, 0, 256, 256)));
    EXPECT_TRUE(SameThumb(K::Thumb(layer), K::Thumb(fresh)));

    // The full rectangle update stores the uniform level tile flat again.
    layer.OnUpdate(&stroke);
    EXPECT_EQ(K::Pyramid(layer).Level(1)->Tile(1, 0), nullptr);
    EXPECT_TRUE(SameFlatCells(K::Pyramid(layer), K::Pyramid(fresh)));
}

// ---- the 1-bit coverage pyramid ----

TEST(LayerPropagation1Bit, CoverageCountsSetPixelsAndFourGive255)
{
    // Three set pixels in block (0, 0), four in block (2, 0): coverage 192 and 255;
    // level 2 averages them with two empty blocks: (192 + 255) / 4 = 111.
    const NRECT small(0, 0, 4, 2), large(0, 0, 300, 200);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(Layer1Bpp, 300, 200, nullptr));
        auto* tile = layer.Img1().TileAlloc(0, 0);
        ASSERT_NE(tile, nullptr);
        for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {2, 0}, {3, 0}, {2, 1}, {3, 1}})
            tile->PixelSet(x, y, TBpp1{1});
        if (pass == 0) layer.OnUpdate(&small); // pixel by pixel
        if (pass == 1) layer.OnUpdate(&large); // tile by tile
        if (pass == 2) layer.OnUpdate(true);
        auto* l1 = layer.Mipmap1().Level(1);
        auto* l2 = layer.Mipmap1().Level(2);
        EXPECT_EQ(l1->PixelGetAverage(0, 0, 0).v, 192);
        EXPECT_EQ(l1->PixelGetAverage(1, 0, 0).v, 255);
        EXPECT_EQ(l1->PixelGetAverage(2, 0, 0).v, 0);
        EXPECT_EQ(l2->PixelGetAverage(0, 0, 0).v, 111);
        EXPECT_TRUE(SameRect(layer.BoundRect(), NRECT(0, 0, 128, 128)));
    }
}

TEST(LayerPropagation1Bit, SetSourceTilesGiveFlatCoverageLevels)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer1Bpp, 512, 512, nullptr));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) layer.Img1().TileAlloc(col, row)->Fill(true);
    const NRECT r(0, 0, 256, 256);
    layer.OnUpdate(&r);
    // The four set tiles fill level-1 tile (0, 0) with 255, stored flat.
    auto* l1 = layer.Mipmap1().Level(1);
    EXPECT_EQ(l1->Tile(0, 0), nullptr);
    EXPECT_EQ(l1->TileColor(0, 0).v, 255);
    // Level 2: one 64 x 64 quarter of 255 beside empty ones.
    auto* l2 = layer.Mipmap1().Level(2);
    EXPECT_EQ(l2->PixelGetAverage(63, 63, 0).v, 255);
    EXPECT_EQ(l2->PixelGetAverage(64, 0, 0).v, 0);
    EXPECT_TRUE(LevelsShowModel(layer.Mipmap1()));
}

// A screen-toned 8-bit layer keeps the coverage pyramid of its 1-bit picture.
TEST(LayerPropagation1Bit, ScreenToneLayerKeepsTheCoveragePyramidOfItsScreen)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer8Bpp, 400, 300, nullptr));
    layer.SetHalftone(HalftoneXLine, 60, true);
    CRandom rnd(3);
    PaintRandom(layer.Img8(), rnd, 100, 40, 200, 180);
    PaintRandom(layer.Img1(), rnd, 100, 40, 200, 180);
    const NRECT r(100, 40, 200, 180);
    layer.OnUpdate(&r);
    EXPECT_TRUE(LevelsShowModel(layer.Mipmap8()));
    EXPECT_TRUE(LevelsShowModel(layer.Mipmap1()));
}

// ---- after a clear ----

TEST(LayerPropagationClear, ClearsTheEditedOperandOnly)
{
    for (const auto op : {CVazavLayerProp::OpLayer, CVazavLayerProp::OpMask}) {
        SCOPED_TRACE(int(op));
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(Layer32Bpp, 300, 300, nullptr));
        CVazavLayerMask* mask = layer.CreateMask(op);
        ASSERT_NE(mask, nullptr);
        CRandom rnd(5);
        PaintRandom(layer.Img32(), rnd, 0, 0, 200, 200);
        PaintRandom(mask->Img(), rnd, 0, 0, 200, 200);
        layer.OnUpdate(true);
        mask->Mipmap().Update();
        mask->Thumb().Fill(TBpp16{7});
        ASSERT_FALSE(layer.Mipmap32().Level(1)->ColoredRect().IsNull());
        ASSERT_FALSE(mask->Mipmap().Level(1)->ColoredRect().IsNull());

        const bool layerOp = op == CVazavLayerProp::OpLayer;
        if (layerOp) layer.Img32().Clear();
        else mask->Img().Clear();
        layer.OnUpdateClear();

        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(layer.Mipmap32().Level(n)->ColoredRect().IsNull(), layerOp) << n;
            EXPECT_EQ(mask->Mipmap().Level(n)->ColoredRect().IsNull(), !layerOp) << n;
        }
        EXPECT_EQ(mask->Thumb().IsFlat(TBpp16{0}), !layerOp);
        EXPECT_EQ(mask->Thumb().IsFlat(TBpp16{7}), layerOp);
        if (layerOp) {
            EXPECT_TRUE(layer.Thumb32().IsFlat(TBpp32{0}));
            EXPECT_TRUE(layer.Thumb8().IsFlat(TBpp8{0}));
            EXPECT_TRUE(layer.Thumb16().IsFlat(TBpp16{0}));
            EXPECT_TRUE(layer.Thumb64().IsFlat(TBpp64{}));
        } else {
            EXPECT_FALSE(layer.Thumb32().IsFlat(TBpp32{0}));
        }
    }
}

// ---- painted rectangles and tile queries ----

struct PaintedCase {
    TLayerType type;
    bool painted;   // the kind reads its own image
    bool moved;     // the canvas rectangle follows the layer offset
};
const PaintedCase kPaintedCases[] = {
    {Layer1Bpp, true, true},   {Layer8Bpp, true, true},     {Layer16Bpp, true, true},
    {Layer32Bpp, true, true},  {Layer64Bpp, true, true},    {LayerPen, true, false},
    {LayerFolder, false, false}, {LayerVector, false, false}, {LayerAdjust, false, false},
};

// One tile drawn into the image of the kind, whatever it is.
void PaintTile(CVazavLayer& layer, int col, int row)
{
    switch (layer.Type()) {
    case Layer1Bpp: layer.Img1().TileAlloc(col, row)->PixelSet(5, 5, TBpp1{1}); break;
    case Layer8Bpp: layer.Img8().TileAlloc(col, row)->PixelSet(5, 5, TBpp8{9}); break;
    case Layer16Bpp: layer.Img16().TileAlloc(col, row)->PixelSet(5, 5, TBpp16{9}); break;
    case Layer64Bpp: layer.Img64().TileAlloc(col, row)->PixelSet(5, 5, MakeBpp64(9)); break;
    default: layer.Img32().TileAlloc(col, row)->PixelSet(5, 5, MakeBpp32(9)); break;
    }
}

TEST(LayerPaintedRect, RectanglesAndTileQueriesPerKind)
{
    for (const PaintedCase& k : kPaintedCases) {
        SCOPED_TRACE(int(k.type));
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(k.type, 1000, 600, nullptr));
        layer.SetOffset(-128, -256);
        EXPECT_FALSE(layer.SomeTileColored());
        PaintTile(layer, 2, 1);
        const NRECT tile(256, 128, 128, 128);
        const NRECT whole(0, 0, 1000, 600);
        EXPECT_TRUE(SameRect(layer.ColoredRectLayer(), k.painted ? tile : whole));
        NRECT canvas = layer.ColoredRectLayer();
        if (k.moved) canvas.Move(-128, -256);
        EXPECT_TRUE(SameRect(layer.ColoredRectCanvas(), canvas));
        EXPECT_TRUE(SameRect(layer.ColoredRectDetail(), k.painted ? NRECT(261, 133, 1, 1) : NRECT()));
        EXPECT_TRUE(SameRect(layer.ColoredRectDetailCached(), layer.ColoredRectDetail()));
        EXPECT_EQ(layer.SomeTileColored(), k.painted);
        EXPECT_EQ(layer.IsTileColored(NRECT(300, 200, 1, 1)), k.painted);
        EXPECT_FALSE(layer.IsTileColored(NRECT(0, 0, 256, 128)));
        layer.UpdateBoundRect();
        EXPECT_TRUE(SameRect(layer.BoundRect(), layer.ColoredRectLayer()));
    }
}

TEST(LayerPaintedRect, TextLayerAnswersWithItsTextRectangleUnmoved)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(LayerText, 300, 80, nullptr));
    layer.Text().SetOffset(40, 25);
    layer.SetOffset(-128, 0);
    layer.Img32().TileAlloc(0, 0)->PixelSet(1, 1, MakeBpp32(0xFF000000u));
    EXPECT_TRUE(SameRect(layer.ColoredRectLayer(), NRECT(40, 25, 300, 80)));
    EXPECT_TRUE(SameRect(layer.ColoredRectCanvas(), NRECT(40, 25, 300, 80)));
    EXPECT_TRUE(SameRect(layer.ColoredRectDetail(), NRECT(40, 25, 300, 80)));
    EXPECT_FALSE(layer.IsTileColored(NRECT(0, 0, 10, 10)));
    EXPECT_FALSE(layer.SomeTileColored());
}

// A flat non-zero colour counts as painted without a single tile.
TEST(LayerPaintedRect, FlatColourCountsAsPainted)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer8Bpp, 300, 200, nullptr));
    layer.Img8().Fill(TBpp8{40});
    EXPECT_TRUE(layer.IsTileColored(NRECT(290, 190, 5, 5)));
    layer.OnUpdate(true);
    EXPECT_TRUE(SameRect(layer.BoundRect(), NRECT(0, 0, 300, 200)));
    EXPECT_EQ(layer.Mipmap8().Level(1)->Tile(0, 0), nullptr);
    EXPECT_EQ(layer.Mipmap8().Level(1)->TileColor(0, 0).v, 40);
}

// Folder, vector and adjustment layers: the update leaves their images alone and
// the bounds are the whole layer.
TEST(LayerPaintedRect, KindsWithoutOwnPixelsSpanTheLayer)
{
    for (TLayerType t : {LayerFolder, LayerVector, LayerAdjust}) {
        SCOPED_TRACE(int(t));
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(t, 500, 400, nullptr));
        const NRECT r(0, 0, 100, 100);
        layer.OnUpdate(&r);
        EXPECT_TRUE(SameRect(layer.BoundRect(), NRECT(0, 0, 500, 400)));
        layer.OnUpdate(false);
        EXPECT_TRUE(SameRect(layer.BoundRect(), NRECT(0, 0, 500, 400)));
        EXPECT_TRUE(layer.Img32().ColoredRect().IsNull());
    }
}

} // namespace
