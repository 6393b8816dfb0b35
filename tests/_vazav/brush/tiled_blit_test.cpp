// The tiled blit of stroke buffers onto layer tiles: every pixel-type pair against a
// per-pixel model over mixed present, absent and out-of-grid tiles, the serial form
// against the parallel one, hand-worked coverage results, absent and flat source
// tiles, which destination tiles each form creates, alignment and refused calls.
#include "_vazav/brush/tiled_blit.h"

#include "zelk/blend/blt_rect.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;

namespace {

constexpr int kTile = IMAGE_TILE_SIZE;

template <class T>
using Tiled = CImageTile<T, IMAGE_TILE_SIZE>;

template <typename P>
bool SamePixel(P a, P b)
{
    if constexpr (std::is_same<P, TBpp1>::value) return (a.v & 1) == (b.v & 1);
    else return std::memcmp(&a, &b, sizeof(P)) == 0;
}

template <typename P>
uint64_t Raw(P p)
{
    uint64_t v = 0;
    std::memcpy(&v, &p, sizeof(P));
    return v;
}

uint32_t Hash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Pixel values of each type, with empty and full values frequent so that the
// kernels' shortcuts are met.
template <typename P> struct Px;
template <> struct Px<TBpp1> {
    static TBpp1 Of(uint32_t h) { return TBpp1{uint8_t(h & 1)}; }
    static TBpp1 Full() { return TBpp1{1}; }
    static TBpp1 Mid() { return TBpp1{1}; }
    static TBpp1 Colour() { return TBpp1{1}; }
};
template <> struct Px<TBpp8> {
    static TBpp8 Of(uint32_t h)
    {
        const uint32_t k = h % 4;
        return TBpp8{uint8_t(k == 0 ? 0 : k == 1 ? 255 : (h >> 8) & 0xFF)};
    }
    static TBpp8 Full() { return TBpp8{255}; }
    static TBpp8 Mid() { return TBpp8{140}; }
    static TBpp8 Colour() { return TBpp8{180}; }
};
template <> struct Px<TBpp16> {
    static TBpp16 Of(uint32_t h)
    {
        const uint32_t k = h % 4;
        return TBpp16{uint16_t(k == 0 ? 0 : k == 1 ? 65535 : (h >> 8) & 0xFFFF)};
    }
    static TBpp16 Full() { return TBpp16{65535}; }
    static TBpp16 Mid() { return TBpp16{33000}; }
    static TBpp16 Colour() { return TBpp16{30000}; }
};
template <> struct Px<TBpp32> {
    static TBpp32 Of(uint32_t h)
    {
        const uint32_t k = h % 4;
        const uint8_t a = uint8_t(k == 0 ? 0 : k == 1 ? 255 : h >> 24);
        return Argb(a, uint8_t(h >> 4), uint8_t(h >> 10), uint8_t(h >> 16));
    }
    static TBpp32 Full() { return Argb(255, 40, 90, 200); }
    static TBpp32 Mid() { return Argb(120, 250, 10, 60); }
    static TBpp32 Colour() { return Argb(192, 0x33, 0x66, 0x99); }
};
template <> struct Px<TBpp64> {
    static TBpp64 Of(uint32_t h)
    {
        const uint32_t k = h % 4;
        const uint16_t a = uint16_t(k == 0 ? 0 : k == 1 ? 65535 : h >> 16);
        return Argb64(a, uint16_t(h * 7), uint16_t(h >> 3), uint16_t(h * 13 >> 5));
    }
    static TBpp64 Full() { return Argb64(65535, 4000, 30000, 61000); }
    static TBpp64 Mid() { return Argb64(30000, 65000, 100, 9000); }
    static TBpp64 Colour() { return Argb64(50000, 0x3333, 0x6666, 0x9999); }
};

// Gives an absent cell its own flat colour (the tiled image copies flat cells).
template <class T>
void SetFlat(Tiled<T>& img, int col, int row, typename T::PixelType c)
{
    Tiled<T> swatch;
    ASSERT_TRUE(swatch.Resize(1, 1));
    swatch.Fill(c);
    img.CopyTile(col, row, swatch, 0, 0);
}

template <class T>
void PaintTile(Tiled<T>& img, int col, int row, int seed, bool empty)
{
    using P = typename T::PixelType;
    T* tile = img.TileAlloc(col, row);
    ASSERT_NE(tile, nullptr);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            tile->PixelSet(x, y, empty ? P{} : Px<P>::Of(Hash(col * kTile + x, row * kTile + y, seed)));
}

// Every tile one of five kinds, by position: present with varied pixels, absent with
// colour 0, absent full, absent mid-value, present but all zero.
template <class T>
void PaintMixed(Tiled<T>& img, int seed)
{
    using P = typename T::PixelType;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            switch ((col * 3 + row * 2 + seed) % 5) {
            case 0: PaintTile(img, col, row, seed, false); break;
            case 1: SetFlat(img, col, row, P{}); break;
            case 2: SetFlat(img, col, row, Px<P>::Full()); break;
            case 3: SetFlat(img, col, row, Px<P>::Mid()); break;
            default: PaintTile(img, col, row, seed, true); break;
            }
        }
}

template <class T>
T Plain(const Tiled<T>& img)
{
    T out;
    EXPECT_TRUE(img.Export(&out));
    return out;
}

// First differing pixel of two plain images of one size, as text; empty when equal.
template <class T>
std::string FirstDifference(const T& got, const T& want)
{
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
            if (!SamePixel(got.PixelGet(x, y), want.PixelGet(x, y)))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                       std::to_string(Raw(got.PixelGet(x, y))) + " instead of " +
                       std::to_string(Raw(want.PixelGet(x, y)));
    return {};
}

template <typename D>
std::vector<TBltType> TypesFor()
{
    using B = TBltType;
    if constexpr (std::is_same<D, TBpp64>::value)
        return {B::Copy, B::Normal, B::NormalDA, B::Add, B::SubAlpha, B::SubAlpha2};
    else if constexpr (std::is_same<D, TBpp32>::value)
        return {B::Copy, B::Or, B::Normal, B::NormalDA, B::Add, B::SubAlpha, B::SubAlpha2, B::Key};
    else if constexpr (std::is_same<D, TBpp16>::value)
        return {B::Copy, B::Normal, B::NormalDA, B::Sub, B::Sub2};
    else if constexpr (std::is_same<D, TBpp8>::value)
        return {B::Copy, B::Normal, B::Sub, B::Sub2, B::Sub_I, B::Dot, B::DotErase};
    else
        return {B::Copy, B::Or, B::Sub, B::Sub_I, B::Dot, B::DotErase};
}

template <typename D>
typename CBltInfo<D>::TOpacity PartOpacity()
{
    return typename CBltInfo<D>::TOpacity(TBltOpacity<D>::FULL == 255 ? 200 : 40000);
}

template <class D, class S, bool MT>
struct Pair {
    using Dst = D;
    using Src = S;
    static constexpr bool PARALLEL = MT;
};

template <class P>
class TiledBlitPair : public ::testing::Test {};

using AllPairs = ::testing::Types<
    Pair<CImage64, CImage64, true>, Pair<CImage64, CImage16, true>, Pair<CImage64, CImage8, true>,
    Pair<CImage32, CImage64, true>, Pair<CImage32, CImage32, true>, Pair<CImage32, CImage16, true>,
    Pair<CImage32, CImage8, true>, Pair<CImage16, CImage16, true>, Pair<CImage16, CImage8, true>,
    Pair<CImage8, CImage16, true>, Pair<CImage8, CImage8, true>, Pair<CImage1, CImage16, true>,
    Pair<CImage1, CImage8, false>>;

class PairName {
public:
    template <class P>
    static std::string GetName(int)
    {
        std::string n = std::to_string(BitsOf<typename P::Dst>()) + "from" +
                        std::to_string(BitsOf<typename P::Src>());
        return P::PARALLEL ? n : n + "SerialOnly";
    }

private:
    template <class T>
    static int BitsOf()
    {
        using P = typename T::PixelType;
        return std::is_same<P, TBpp1>::value ? 1 : int(sizeof(P)) * 8;
    }
};

TYPED_TEST_SUITE(TiledBlitPair, AllPairs, PairName);

// A source of 6 x 4 tiles placed one tile right and one up onto a destination of 5 x 4
// tiles (whose edge tiles reach past its size), through a rectangle that starts left of
// the source grid, ends right of it and cuts tiles at every side: clipping, negative
// offsets, out-of-grid source tiles and partial tiles all occur, and the 32-tile range
// takes the parallel path.
TYPED_TEST(TiledBlitPair, MatchesThePerPixelModelInBothForms)
{
    using DT = typename TypeParam::Dst;
    using ST = typename TypeParam::Src;
    using D = typename DT::PixelType;
    using S = typename ST::PixelType;
    const int dx = kTile, dy = -kTile;
    const NRECT srcRect(-100, 37, 900, 460);

    Tiled<ST> src;
    ASSERT_TRUE(src.Resize(6 * kTile, 4 * kTile));
    PaintMixed(src, 1);
    const ST srcPlain = Plain(src);
    const auto srcAt = [&](int64_t u, int64_t v) {
        return u < 0 || v < 0 || u >= srcPlain.Width() || v >= srcPlain.Height()
                   ? S{}
                   : srcPlain.PixelGet(int(u), int(v));
    };

    for (TBltType type : TypesFor<D>())
        for (bool partial : {false, true}) {
            SCOPED_TRACE("type " + std::to_string(BltIndex(type)) + (partial ? " part opacity" : ""));
            CBltInfo<D> info;
            info.type = type;
            info.color = Px<D>::Colour();
            info.keyColor = Px<D>::Mid();
            if (partial) info.opacity = PartOpacity<D>();

            Tiled<DT> serial, parallel;
            ASSERT_TRUE(serial.Resize(600, 500));
            ASSERT_TRUE(parallel.Resize(600, 500));
            PaintMixed(serial, 2);
            PaintMixed(parallel, 2);
            const DT before = Plain(serial);

            EXPECT_TRUE(BltRectTiled(&info, serial, dx, dy, src, &srcRect));
            DT want = before;
            for (int y = 0; y < want.Height(); ++y)
                for (int x = 0; x < want.Width(); ++x) {
                    const int64_t u = int64_t(x) - dx, v = int64_t(y) - dy;
                    if (u < srcRect.x || v < srcRect.y || u >= srcRect.x + srcRect.width ||
                        v >= srcRect.y + srcRect.height)
                        continue;
                    const D d = before.PixelGet(x, y);
                    const S s = srcAt(u, v);
                    want.PixelSet(x, y, BlendTest(&info, &d, &s));
                }
            EXPECT_EQ(FirstDifference(Plain(serial), want), "");

            if constexpr (TypeParam::PARALLEL) {
                EXPECT_TRUE(BltRectTiledMT(&info, parallel, dx, dy, src, &srcRect));
                EXPECT_EQ(FirstDifference(Plain(parallel), want), "");
            }
        }
}

// Enough tiles for several work batches at once: the parallel form equals the serial
// one pixel for pixel under real concurrency.
TYPED_TEST(TiledBlitPair, ParallelEqualsSerialOverManyBatches)
{
    using DT = typename TypeParam::Dst;
    using ST = typename TypeParam::Src;
    using D = typename DT::PixelType;
    if constexpr (TypeParam::PARALLEL) {
        const int w = 16 * kTile, h = 10 * kTile;
        Tiled<ST> src;
        ASSERT_TRUE(src.Resize(w, h));
        PaintMixed(src, 3);
        const NRECT srcRect(5, 3, w - 11, h - 7);
        for (TBltType type : {TypesFor<D>()[0], TypesFor<D>()[2]}) {
            SCOPED_TRACE("type " + std::to_string(BltIndex(type)));
            CBltInfo<D> info;
            info.type = type;
            info.color = Px<D>::Colour();
            info.opacity = PartOpacity<D>();
            Tiled<DT> serial, parallel;
            ASSERT_TRUE(serial.Resize(w - kTile, h));
            ASSERT_TRUE(parallel.Resize(w - kTile, h));
            PaintMixed(serial, 4);
            PaintMixed(parallel, 4);
            EXPECT_TRUE(BltRectTiled(&info, serial, -kTile, 0, src, &srcRect));
            EXPECT_TRUE(BltRectTiledMT(&info, parallel, -kTile, 0, src, &srcRect));
            EXPECT_EQ(FirstDifference(Plain(parallel), Plain(serial)), "");
        }
    }
}

// A whole-tile flat source: one of 0 changes nothing (and creates no tile where the type
// may skip empty sources); a full one blends as present tiles of full coverage do, and
// at full opacity lays an opaque colour exactly as an unmasked fill of the rectangle.
TYPED_TEST(TiledBlitPair, FlatSourceTilesOfZeroAndFull)
{
    using DT = typename TypeParam::Dst;
    using ST = typename TypeParam::Src;
    using D = typename DT::PixelType;
    using S = typename ST::PixelType;
    if constexpr (std::is_same<S, TBpp8>::value || std::is_same<S, TBpp16>::value) {
        const TBltType type = std::is_same<D, TBpp1>::value    ? TBltType::Or
                              : std::is_same<D, TBpp32>::value ? TBltType::NormalDA
                              : std::is_same<D, TBpp64>::value ? TBltType::NormalDA
                                                               : TBltType::Normal;
        // Whole tiles (1, 0) ... (4, 3), then a rectangle cutting tiles on every side.
        for (const NRECT rect : {NRECT(kTile, 0, 4 * kTile, 4 * kTile), NRECT(70, 9, 450, 300)})
            for (bool parallel : {false, TypeParam::PARALLEL})
                for (bool partial : {false, true}) {
                SCOPED_TRACE(std::string(parallel ? "parallel" : "serial") + " x " +
                             std::to_string(rect.x) + (partial ? " part opacity" : ""));
                // Coverage kernels lay the colour with the coverage as its alpha; a fill
                // uses the colour's own alpha, so the two agree for an opaque colour.
                CBltInfo<D> info;
                info.type = type;
                info.color = partial ? Px<D>::Colour() : Px<D>::Full();
                if (partial) info.opacity = PartOpacity<D>();
                const NRECT all(0, 0, 640, 512);
                Tiled<ST> zero, full, fullTiles;
                ASSERT_TRUE(zero.Resize(640, 512));
                ASSERT_TRUE(full.Resize(640, 512));
                ASSERT_TRUE(fullTiles.Resize(640, 512));
                full.Fill(Px<S>::Full());
                fullTiles.Fill(Px<S>::Full());
                fullTiles.TileAllocRect(&all);

                Tiled<DT> dst, filled;
                ASSERT_TRUE(dst.Resize(640, 512));
                ASSERT_TRUE(filled.Resize(640, 512));
                PaintMixed(dst, 5);
                PaintMixed(filled, 5);
                const DT before = Plain(dst);
                std::vector<bool> present;
                for (int i = 0; i < 20; ++i) present.push_back(dst.Tile(i % 5, i / 5) != nullptr);

                const auto blit = [&](Tiled<ST>& src) {
                    return parallel ? BltRectTiledMT(&info, dst, 0, 0, src, &rect)
                                    : BltRectTiled(&info, dst, 0, 0, src, &rect);
                };
                EXPECT_TRUE(blit(zero));
                EXPECT_EQ(FirstDifference(Plain(dst), before), "");
                if (rect.x == kTile) {
                    for (int i = 0; i < 20; ++i)
                        EXPECT_EQ(dst.Tile(i % 5, i / 5) != nullptr, present[size_t(i)]) << "tile " << i;
                }

                EXPECT_TRUE(blit(full));
                if (partial) {
                    EXPECT_TRUE(BltRectTiled(&info, filled, 0, 0, fullTiles, &rect));
                } else {
                    EXPECT_TRUE(filled.Fill(&info, rect.x, rect.y, rect.width, rect.height));
                }
                EXPECT_EQ(FirstDifference(Plain(dst), Plain(filled)), "");
            }
    }
}

// ---- hand-worked coverage results ----

uint32_t Div255(uint32_t x) { return (x + ((x + 1) >> 8) + 1) >> 8; }

struct CoverageCase {
    const char* name;
    TBltType type;
    uint8_t before;
    uint16_t coverage;
    uint8_t after;
};

// 16-bit coverage onto an 8-bit ink layer at full opacity: Normal moves the value toward
// the colour (200) by v >> 8, Sub lowers it by v >> 8.
TEST(TiledBlitCoverage, SixteenBitCoverageOntoEightBitValues)
{
    const CoverageCase cases[] = {
        {"normal none", TBltType::Normal, 90, 0, 90},
        {"normal full", TBltType::Normal, 90, 65535, 200},
        {"normal half", TBltType::Normal, 90, 0x8000, uint8_t(Div255(128 * 200 + 127 * 90))},
        {"normal little", TBltType::Normal, 250, 0x1234, uint8_t(Div255(0x12 * 200 + (255 - 0x12) * 250))},
        {"sub part", TBltType::Sub, 90, 0x3000, 90 - 0x30},
        {"sub past zero", TBltType::Sub, 20, 0xF000, 0},
    };
    for (const CoverageCase& c : cases)
        for (bool parallel : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (parallel ? " parallel" : " serial"));
            Tiled<CImage16> mask;
            Tiled<CImage8> layer;
            ASSERT_TRUE(mask.Resize(5 * kTile, 4 * kTile));
            ASSERT_TRUE(layer.Resize(5 * kTile, 4 * kTile));
            layer.Fill(TBpp8{c.before});
            // The coverage on one present tile and as the flat value of the others.
            mask.Fill(TBpp16{c.coverage});
            mask.TileAlloc(2, 1);
            CBltInfo<TBpp8> info;
            info.type = c.type;
            info.color = TBpp8{200};
            const NRECT all(0, 0, 5 * kTile, 4 * kTile);
            EXPECT_TRUE(parallel ? BltRectTiledMT(&info, layer, 0, 0, mask, &all)
                                 : BltRectTiled(&info, layer, 0, 0, mask, &all));
            for (const NPOS p : {NPOS(2 * kTile + 5, kTile + 7), NPOS(17, 300), NPOS(639, 511)})
                EXPECT_EQ(layer.PixelGetAverage(p.x, p.y, 0).v, c.after) << p.x << ", " << p.y;
        }
}

// 16-bit coverage onto a 1-bit layer sets (Or) or clears (Sub) exactly the bits of
// coverage 32768 and above, for spans that start and end inside a byte.
TEST(TiledBlitCoverage, SixteenBitCoverageOntoBits)
{
    for (TBltType type : {TBltType::Or, TBltType::Sub}) {
        const bool set = type == TBltType::Or;
        Tiled<CImage16> mask;
        Tiled<CImage1> layer;
        ASSERT_TRUE(mask.Resize(2 * kTile, kTile));
        ASSERT_TRUE(layer.Resize(2 * kTile, kTile));
        layer.Fill(TBpp1{uint8_t(set ? 0 : 1)});
        for (int col = 0; col < 2; ++col) {
            CImage16* tile = mask.TileAlloc(col, 0);
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    tile->PixelSet(x, y, TBpp16{uint16_t(32766 + (x + y + col) % 4)});
        }
        CBltInfo<TBpp1> info;
        info.type = type;
        const NRECT rect(3, 2, 2 * kTile - 8, 100);
        EXPECT_TRUE(BltRectTiled(&info, layer, 0, 0, mask, &rect));
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < 2 * kTile; ++x) {
                const bool inside = rect.Inside(x, y);
                const bool reached = (32766 + (x % kTile + y + x / kTile) % 4) >= 32768;
                const bool bit = inside && reached ? set : !set;
                ASSERT_EQ(layer.PixelGetAverage(x, y, 0).v, bit ? 1 : 0) << x << ", " << y;
            }
    }
}

// 8-bit coverage with NormalDA onto an empty 32-bit layer: each pixel takes the colour
// with the coverage as alpha; no coverage leaves it empty.
TEST(TiledBlitCoverage, EightBitCoverageOntoAnEmptyColourLayer)
{
    Tiled<CImage8> density;
    Tiled<CImage32> layer;
    ASSERT_TRUE(density.Resize(kTile, kTile));
    ASSERT_TRUE(layer.Resize(kTile, kTile));
    CImage8* tile = density.TileAlloc(0, 0);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) tile->PixelSet(x, y, TBpp8{uint8_t((x * 2 + y) & 0xFF)});
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    info.color = Argb(255, 0x20, 0x40, 0x80);
    const NRECT all(0, 0, kTile, kTile);
    EXPECT_TRUE(BltRectTiled(&info, layer, 0, 0, density, &all));
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const uint32_t m = (x * 2 + y) & 0xFF;
            const uint32_t want = m == 0 ? 0u : m << 24 | 0x204080u;
            ASSERT_EQ(layer.PixelGetAverage(x, y, 0).argb, want) << x << ", " << y;
        }
}

// ---- which destination tiles get created ----

class TiledBlitTiles : public ::testing::Test {
protected:
    static constexpr uint8_t kFlatMask = 200;
    static constexpr uint32_t kFlatLayer = 0x80102030u;

    void SetUp() override
    {
        ASSERT_TRUE(mask.Resize(8 * kTile, 8 * kTile));
        ASSERT_TRUE(layer.Resize(8 * kTile, 8 * kTile));
        mask.Fill(TBpp8{kFlatMask});
        layer.Fill(MakeBpp32(kFlatLayer));
        info.type = TBltType::NormalDA;
        info.color = Argb(255, 200, 100, 50);
    }
    // The count of present layer tiles.
    int Present() const
    {
        int n = 0;
        for (int row = 0; row < layer.TileRows(); ++row)
            for (int col = 0; col < layer.TileCols(); ++col) n += layer.Tile(col, row) != nullptr;
        return n;
    }
    TBpp32 OnePixel(TBltType type, uint8_t m) const
    {
        CBltInfo<TBpp32> one = info;
        one.type = type;
        const TBpp32 d = MakeBpp32(kFlatLayer);
        const TBpp8 s{m};
        return BlendTest(&one, &d, &s);
    }

    Tiled<CImage8> mask;
    Tiled<CImage32> layer;
    CBltInfo<TBpp32> info;
};

// A whole flat mask tile over a whole absent layer tile: the parallel form keeps the tile
// absent with the one-pixel result, the serial form creates it and blends every pixel to
// the same value.
TEST_F(TiledBlitTiles, FlatOverFlatStaysFlatOnlyInTheParallelForm)
{
    const NRECT rect(0, 0, 4 * kTile, 4 * kTile);
    const TBpp32 want = OnePixel(info.type, kFlatMask);
    ASSERT_NE(want.argb, kFlatLayer);

    EXPECT_TRUE(BltRectTiledMT(&info, layer, 0, 0, mask, &rect));
    EXPECT_EQ(Present(), 0);
    EXPECT_EQ(layer.TileColor(3, 3).argb, want.argb);
    EXPECT_EQ(layer.TileColor(4, 3).argb, kFlatLayer);

    Tiled<CImage32> serial;
    ASSERT_TRUE(serial.Resize(8 * kTile, 8 * kTile));
    serial.Fill(MakeBpp32(kFlatLayer));
    EXPECT_TRUE(BltRectTiled(&info, serial, 0, 0, mask, &rect));
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            EXPECT_EQ(serial.Tile(col, row) != nullptr, col < 4 && row < 4) << col << ", " << row;
    EXPECT_EQ(FirstDifference(Plain(serial), Plain(layer)), "");
}

// The count is of the tiles in the touched range: 15 run serially even through the
// parallel form (and so create their tiles), 16 go to the workers.
TEST_F(TiledBlitTiles, FifteenTilesRunSeriallySixteenInParallel)
{
    const NRECT fifteen(0, 0, 5 * kTile, 3 * kTile);
    EXPECT_TRUE(BltRectTiledMT(&info, layer, 0, 0, mask, &fifteen));
    EXPECT_EQ(Present(), 15);

    layer.Fill(MakeBpp32(kFlatLayer));
    const NRECT sixteen(0, 0, 4 * kTile, 4 * kTile);
    EXPECT_TRUE(BltRectTiledMT(&info, layer, 0, 0, mask, &sixteen));
    EXPECT_EQ(Present(), 0);
}

// Whole absent zero mask tiles are skipped by both forms for a type that may skip
// them; Copy may not skip, so the parallel form gives the whole tiles its one-pixel
// result and the serial form creates them.
TEST_F(TiledBlitTiles, EmptyMaskTilesAreSkippedOnlyWhereTheTypeAllows)
{
    mask.Fill(TBpp8{0});
    const NRECT rect(0, 0, 4 * kTile, 5 * kTile);
    for (bool parallel : {false, true}) {
        layer.Fill(MakeBpp32(kFlatLayer));
        EXPECT_TRUE(parallel ? BltRectTiledMT(&info, layer, 0, 0, mask, &rect)
                             : BltRectTiled(&info, layer, 0, 0, mask, &rect));
        EXPECT_EQ(Present(), 0);
        EXPECT_EQ(layer.TileColor(1, 1).argb, kFlatLayer);
    }

    info.type = TBltType::Copy;
    const TBpp32 want = OnePixel(TBltType::Copy, 0);
    ASSERT_NE(want.argb, kFlatLayer);
    layer.Fill(MakeBpp32(kFlatLayer));
    EXPECT_TRUE(BltRectTiledMT(&info, layer, 0, 0, mask, &rect));
    EXPECT_EQ(Present(), 0);
    EXPECT_EQ(layer.TileColor(3, 4).argb, want.argb);

    layer.Fill(MakeBpp32(kFlatLayer));
    EXPECT_TRUE(BltRectTiled(&info, layer, 0, 0, mask, &rect));
    EXPECT_EQ(Present(), 20);
    EXPECT_EQ(layer.PixelGetAverage(300, 600, 0).argb, want.argb);
}

// In the parallel form a tile is created where the mask tile is present, where the
// rectangle covers it only in part (even over an empty mask, whose covered span then
// leaves the pixels alone), and where a kernel reads the pixel's position.
TEST_F(TiledBlitTiles, ParallelFormCreatesTilesThatCannotStayFlat)
{
    mask.Fill(TBpp8{0});
    mask.TileAlloc(1, 1)->PixelSet(5, 6, TBpp8{255});
    const NRECT rect(0, 0, 4 * kTile, 4 * kTile - 1);
    EXPECT_TRUE(BltRectTiledMT(&info, layer, 0, 0, mask, &rect));
    EXPECT_EQ(Present(), 5);
    EXPECT_NE(layer.Tile(1, 1), nullptr);
    for (int col = 0; col < 4; ++col) EXPECT_NE(layer.Tile(col, 3), nullptr) << col;
    EXPECT_EQ(layer.PixelGetAverage(kTile + 5, kTile + 6, 0).argb, info.color.argb);
    EXPECT_EQ(layer.PixelGetAverage(kTile + 6, kTile + 6, 0).argb, kFlatLayer);
    EXPECT_EQ(layer.PixelGetAverage(7, 3 * kTile + 4, 0).argb, kFlatLayer);
}

// A paper texture makes the result vary by position: over flat tiles the parallel form
// must blend every pixel, and both forms must lay the texture where the rectangle blit
// lays it, by destination position.
TEST_F(TiledBlitTiles, TexturedCoverageFollowsTheDestinationPosition)
{
    CImage8 texture(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(x * 7 + y * 11)});
    info.texture = &texture;
    info.textureMode = 2;
    const NRECT rect(0, 0, 4 * kTile, 4 * kTile);

    Tiled<CImage32> reference, serial;
    ASSERT_TRUE(reference.Resize(8 * kTile, 8 * kTile));
    ASSERT_TRUE(serial.Resize(8 * kTile, 8 * kTile));
    reference.Fill(MakeBpp32(kFlatLayer));
    serial.Fill(MakeBpp32(kFlatLayer));
    CBltInfo<TBpp32> rectInfo = info;
    EXPECT_TRUE(BltRect(&rectInfo, reference, 0, 0, mask, 0, 0, rect.width, rect.height));
    EXPECT_TRUE(BltRectTiled(&info, serial, 0, 0, mask, &rect));
    EXPECT_TRUE(BltRectTiledMT(&info, layer, 0, 0, mask, &rect));
    EXPECT_EQ(Present(), 16);
    EXPECT_EQ(FirstDifference(Plain(serial), Plain(reference)), "");
    EXPECT_EQ(FirstDifference(Plain(layer), Plain(reference)), "");
}

// ---- position and refused calls ----

TEST(TiledBlitPosition, UnalignedPositionsAreRefusedAndChangeNothing)
{
    Tiled<CImage16> mask;
    Tiled<CImage32> layer;
    ASSERT_TRUE(mask.Resize(6 * kTile, 6 * kTile));
    ASSERT_TRUE(layer.Resize(6 * kTile, 6 * kTile));
    mask.Fill(TBpp16{65535});
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    const NRECT rect(0, 0, 6 * kTile, 6 * kTile);
    const NPOS bad[] = {NPOS(-64, 0), NPOS(64, 0), NPOS(0, 100), NPOS(128, -1)};
    for (const NPOS p : bad) {
        EXPECT_FALSE(BltRectTiled(&info, layer, p.x, p.y, mask, &rect)) << p.x << ", " << p.y;
        EXPECT_FALSE(BltRectTiledMT(&info, layer, p.x, p.y, mask, &rect)) << p.x << ", " << p.y;
    }
    EXPECT_TRUE(layer.ColoredRect().IsNull());
    EXPECT_TRUE(BltRectTiled(&info, layer, -128, 256, mask, &rect));
    EXPECT_FALSE(layer.ColoredRect().IsNull());
}

TEST(TiledBlitPosition, TilesMoveByWholeTilesInEitherDirection)
{
    Tiled<CImage32> src, serial, parallel;
    ASSERT_TRUE(src.Resize(8 * kTile, 6 * kTile));
    ASSERT_TRUE(serial.Resize(8 * kTile, 6 * kTile));
    ASSERT_TRUE(parallel.Resize(8 * kTile, 6 * kTile));
    PaintTile(src, 3, 1, 9, false);
    CBltInfo<TBpp32> info; // Copy
    const NRECT rect(0, 0, 8 * kTile, 6 * kTile);
    EXPECT_TRUE(BltRectTiled(&info, serial, -256, 128, src, &rect));
    EXPECT_TRUE(BltRectTiledMT(&info, parallel, -256, 128, src, &rect));
    for (Tiled<CImage32>* dst : {&serial, &parallel}) {
        const CImage32* moved = dst->Tile(1, 2);
        ASSERT_NE(moved, nullptr);
        for (int y = 0; y < kTile; y += 9)
            for (int x = 0; x < kTile; x += 7)
                ASSERT_EQ(moved->PixelGet(x, y).argb, src.Tile(3, 1)->PixelGet(x, y).argb);
        // Nothing lands on row 0 (source row -1) or on columns 6 and 7 (source 8 and 9).
        EXPECT_EQ(dst->Tile(2, 0), nullptr);
        EXPECT_EQ(dst->Tile(6, 3), nullptr);
    }
}

// A rectangle far beyond both images only visits what lands on the destination grid.
TEST(TiledBlitPosition, HugeRectangleReadsOutsideSourceAsItsDefault)
{
    Tiled<CImage8> mask;
    Tiled<CImage8> layer;
    ASSERT_TRUE(mask.Resize(kTile, kTile));
    ASSERT_TRUE(layer.Resize(3 * kTile, 2 * kTile));
    mask.Fill(TBpp8{255});
    layer.Fill(TBpp8{77});
    CBltInfo<TBpp8> info; // Copy: the default 0 outside the mask grid is written too
    const NRECT huge(INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX);
    for (bool parallel : {false, true}) {
        EXPECT_TRUE(parallel ? BltRectTiledMT(&info, layer, 0, 0, mask, &huge)
                             : BltRectTiled(&info, layer, 0, 0, mask, &huge));
        EXPECT_EQ(layer.PixelGetAverage(10, 10, 0).v, 255);
        EXPECT_EQ(layer.PixelGetAverage(200, 10, 0).v, 0);
        EXPECT_EQ(layer.PixelGetAverage(300, 200, 0).v, 0);
        layer.Fill(TBpp8{77});
    }
}

TEST(TiledBlitPosition, MissingArgumentsAndOneImageAsBothSidesAreRefused)
{
    Tiled<CImage8> a, b;
    ASSERT_TRUE(a.Resize(4 * kTile, 4 * kTile));
    ASSERT_TRUE(b.Resize(4 * kTile, 4 * kTile));
    a.Fill(TBpp8{9});
    CBltInfo<TBpp8> info;
    info.type = TBltType::Normal;
    const NRECT rect(0, 0, 4 * kTile, 4 * kTile);
    const CBltInfo<TBpp8>* none = nullptr;
    EXPECT_FALSE(BltRectTiled(none, b, 0, 0, a, &rect));
    EXPECT_FALSE(BltRectTiledMT(&info, b, 0, 0, a, nullptr));
    EXPECT_FALSE(BltRectTiled(&info, a, 0, 0, a, &rect));
    EXPECT_FALSE(BltRectTiledMT(&info, a, kTile, 0, a, &rect));
    EXPECT_TRUE(b.ColoredRect().IsNull());
    EXPECT_EQ(a.TileColor(0, 0).v, 9);
    // An empty rectangle draws nothing and succeeds.
    const NRECT empty(10, 10, 0, 5);
    EXPECT_TRUE(BltRectTiledMT(&info, b, 0, 0, a, &empty));
    EXPECT_TRUE(b.ColoredRect().IsNull());
}

} // namespace
