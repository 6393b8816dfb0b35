// The stroke-start copy: tiles copied when a stroke first reaches them, reverted and
// swapped back exactly, for every raster kind.
#include "_vazav/layer/layer.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

using namespace zelk;
using namespace zelk::test;

namespace {

// 3 x 2 tiles, the last column and row partial.
constexpr int W = 300;
constexpr int H = 200;

unsigned Hash(int seed, int x, int y) { return unsigned(seed * 7919 + x * 131 + y * 977) * 2654435761u; }

template <class P>
struct NPixel;
template <>
struct NPixel<TBpp64> {
    static TBpp64 Make(unsigned h) { return Argb64(uint16_t(h >> 16 | 1), uint16_t(h), uint16_t(h >> 8), uint16_t(h * 3)); }
    static uint64_t Raw(TBpp64 p) { return p.argb; }
};
template <>
struct NPixel<TBpp32> {
    static TBpp32 Make(unsigned h) { return Argb(uint8_t(h >> 24 | 1), uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16)); }
    static uint64_t Raw(TBpp32 p) { return p.argb; }
};
template <>
struct NPixel<TBpp16> {
    static TBpp16 Make(unsigned h) { return TBpp16{uint16_t(h >> 16 | 1)}; }
    static uint64_t Raw(TBpp16 p) { return p.v; }
};
template <>
struct NPixel<TBpp8> {
    static TBpp8 Make(unsigned h) { return TBpp8{uint8_t(h >> 24 | 1)}; }
    static uint64_t Raw(TBpp8 p) { return p.v; }
};
template <>
struct NPixel<TBpp1> {
    static TBpp1 Make(unsigned h) { return TBpp1{uint8_t(h >> 31)}; }
    static uint64_t Raw(TBpp1 p) { return p.v & 1; }
};

// The image and copy of each raster kind.
template <TLayerType K>
struct NKind;
template <>
struct NKind<Layer64Bpp> {
    static CImageTile<CImage64>& Img(CVazavLayer& l) { return l.Img64(); }
    static CImageTile<CImage64>& Copy(CVazavLayer& l) { return l.ImgCopy64(); }
};
template <>
struct NKind<Layer32Bpp> {
    static CImageTile<CImage32>& Img(CVazavLayer& l) { return l.Img32(); }
    static CImageTile<CImage32>& Copy(CVazavLayer& l) { return l.ImgCopy32(); }
};
template <>
struct NKind<Layer16Bpp> {
    static CImageTile<CImage16>& Img(CVazavLayer& l) { return l.Img16(); }
    static CImageTile<CImage16>& Copy(CVazavLayer& l) { return l.ImgCopy16(); }
};
template <>
struct NKind<Layer8Bpp> {
    static CImageTile<CImage8>& Img(CVazavLayer& l) { return l.Img8(); }
    static CImageTile<CImage8>& Copy(CVazavLayer& l) { return l.ImgCopy8(); }
};
template <>
struct NKind<Layer1Bpp> {
    static CImageTile<CImage1>& Img(CVazavLayer& l) { return l.Img1(); }
    static CImageTile<CImage1>& Copy(CVazavLayer& l) { return l.ImgCopy1(); }
};

template <TLayerType K>
struct NCase {
    static constexpr TLayerType KIND = K;
};

template <class C>
class StrokeCopy : public ::testing::Test {
protected:
    static constexpr TLayerType KIND = C::KIND;
    using Tile = std::remove_reference_t<decltype(NKind<KIND>::Img(std::declval<CVazavLayer&>()))>;
    using P = typename Tile::PixelType;

    void SetUp() override
    {
        ASSERT_TRUE(layer.Initialize(KIND, W, H, nullptr));
        Before(Img());
    }

    Tile& Img() { return NKind<KIND>::Img(layer); }
    Tile& Copy() { return NKind<KIND>::Copy(layer); }

    // The picture before the stroke: tile (0, 0) and row 1 painted pixel by pixel,
    // tile (1, 0) one flat colour, tile (2, 0) absent and empty.
    static P BeforeAt(int x, int y)
    {
        if (y < 128 && x >= 128 && x < 256) return NPixel<P>::Make(0x9E3779B9u);
        if (y < 128 && x >= 256) return P{};
        return NPixel<P>::Make(Hash(1, x, y));
    }
    static void Before(Tile& img)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (y < 128 && x >= 128) continue;
                Poke(img, x, y, BeforeAt(x, y));
            }
        auto* flat = img.TileAlloc(1, 0);
        ASSERT_NE(flat, nullptr);
        flat->Fill(BeforeAt(128, 0));
        img.OptimizeTile(1, 0, false);
        ASSERT_EQ(img.Tile(1, 0), nullptr);
        ASSERT_EQ(img.Tile(2, 0), nullptr);
    }

    // The stroke's own pixels inside a rectangle, as an edit would leave them.
    void Paint(const NRECT& r, int seed)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Poke(Img(), x, y, NPixel<P>::Make(Hash(seed, x, y)));
    }

    static void Poke(Tile& img, int x, int y, P c)
    {
        if (auto* tile = img.TileAlloc(x / 128, y / 128)) tile->PixelSetNC(x % 128, y % 128, c);
    }

    int Mismatches(const std::function<P(int, int)>& want)
    {
        int bad = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                bad += NPixel<P>::Raw(Img().PixelGetAverage(x, y, 0)) != NPixel<P>::Raw(want(x, y));
        return bad;
    }

    CVazavLayer layer;
};

using Kinds = ::testing::Types<NCase<Layer64Bpp>, NCase<Layer32Bpp>, NCase<Layer16Bpp>,
                               NCase<Layer8Bpp>, NCase<Layer1Bpp>>;
TYPED_TEST_SUITE(StrokeCopy, Kinds);

// Two strokes without a clear between them: a tile is copied at its first touch
// only, so the revert brings back the picture from before the first stroke,
// absent and flat tiles included.
TYPED_TEST(StrokeCopy, RevertRestoresThePictureBeforeTheFirstTouch)
{
    auto& layer = this->layer;
    EXPECT_FALSE(layer.CopyExists());

    const NRECT first(100, 50, 180, 40);
    const std::vector<NRECT> cells = layer.CopyAdd(first);
    EXPECT_EQ(cells.size(), 3u);
    EXPECT_TRUE(layer.CopyExists());
    this->Paint(first, 2);

    // The second stroke reaches tile (0, 0) again and row 1 for the first time.
    const NRECT second(10, 100, 200, 80);
    const std::vector<NRECT> more = layer.CopyAdd(second);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].x, 0);
    EXPECT_EQ(more[0].y, 128);
    EXPECT_EQ(more[1].x, 128);
    EXPECT_EQ(more[1].y, 128);
    this->Paint(second, 3);
    ASSERT_GT(this->Mismatches(&TestFixture::BeforeAt), 0);

    layer.CopyRevert();
    EXPECT_EQ(this->Mismatches(&TestFixture::BeforeAt), 0);
    // The empty tile is absent again and the flat one flat.
    EXPECT_EQ(this->Img().Tile(2, 0), nullptr);
    EXPECT_EQ(NPixel<typename TestFixture::P>::Raw(this->Img().TileColor(2, 0)), 0u);
    EXPECT_EQ(this->Img().Tile(1, 0), nullptr);
    // The revert keeps the copy; clearing ends it.
    EXPECT_TRUE(layer.CopyExists());
    layer.CopyClear();
    EXPECT_FALSE(layer.CopyExists());
    EXPECT_TRUE(this->Copy().ColoredRect().IsNull());
}

// A tile outside every copied cell is not touched by the revert.
TYPED_TEST(StrokeCopy, RevertLeavesUncopiedTilesAlone)
{
    auto& layer = this->layer;
    layer.CopyAdd(NRECT(0, 0, 10, 10));
    this->Paint(NRECT(0, 0, 10, 10), 4);
    // An edit outside the stroke, after its start.
    const NRECT outside(150, 150, 20, 20);
    this->Paint(outside, 5);
    layer.CopyRevert();
    using P = typename TestFixture::P;
    EXPECT_EQ(this->Mismatches([&](int x, int y) {
        if (x >= outside.x && x < outside.Right() && y >= outside.y && y < outside.Bottom())
            return NPixel<P>::Make(Hash(5, x, y));
        return TestFixture::BeforeAt(x, y);
    }),
              0);
}

// The end of a stroke through several layers: a swap shows the picture before the
// stroke, a second swap the stroke again. The stroke erases, so the tile that was
// empty before it stays empty and is not in the copy.
TYPED_TEST(StrokeCopy, SwapShowsThePictureBeforeTheStrokeAndIsItsOwnInverse)
{
    auto& layer = this->layer;
    using P = typename TestFixture::P;
    const NRECT stroke(20, 20, 270, 150);
    layer.CopyAdd(stroke);
    auto after = [&](int x, int y) {
        const bool in = x >= stroke.x && x < stroke.Right() && y >= stroke.y && y < stroke.Bottom();
        return in && !(y < 128 && x >= 256) ? P{} : TestFixture::BeforeAt(x, y);
    };
    for (int y = stroke.y; y < stroke.Bottom(); ++y)
        for (int x = stroke.x; x < stroke.Right(); ++x)
            if (!(y < 128 && x >= 256)) TestFixture::Poke(this->Img(), x, y, P{});
    ASSERT_EQ(this->Mismatches(after), 0);
    EXPECT_TRUE(this->Copy().IsTileColored(NRECT(0, 0, 128, 128)));
    EXPECT_FALSE(this->Copy().IsTileColored(NRECT(256, 0, 44, 128)));

    layer.SwapImgCopy();
    EXPECT_EQ(this->Mismatches(&TestFixture::BeforeAt), 0);
    EXPECT_EQ(this->Img().Tile(2, 0), nullptr);
    layer.SwapImgCopy();
    EXPECT_EQ(this->Mismatches(after), 0);
}

// A folder keeps no pixels and reverts none; a pen layer's strokes are drawn into
// its 32-bit image, which reverts like a 32-bit layer's.
TEST(StrokeCopyKinds, FoldersHaveNoPairAndPenLayersRevertTheirImage)
{
    const TBpp32 before = Argb(255, 1, 2, 3), stroke = Argb(90, 9, 9, 9);
    for (TLayerType kind : {LayerFolder, LayerPen}) {
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(kind, 200, 200, nullptr));
        layer.Img32().TileAlloc(0, 0)->PixelSetNC(5, 5, before);
        layer.CopyAdd(NRECT(0, 0, 200, 200));
        EXPECT_TRUE(layer.CopyExists()) << kind;
        layer.Img32().TileAlloc(0, 0)->PixelSetNC(5, 5, stroke);
        layer.CopyRevert();
        const TBpp32 want = kind == LayerPen ? before : stroke;
        EXPECT_EQ(layer.Img32().PixelGetAverage(5, 5, 0).argb, want.argb) << kind;
        EXPECT_EQ(layer.ImgCopy32().ColoredRect().IsNull(), kind == LayerFolder) << kind;
    }
}

} // namespace
