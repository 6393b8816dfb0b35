/*
 * Draws plain source rectangles onto tiled images with BltRectP2T and BltRectP2T_MT and holds the
 * result against BltRect on a plain image of the same pixel type. A fixture typed by source and
 * destination pair supplies random source and starting pixels, and a table of placements moves the
 * rectangle over tile borders and past the image edges. Further tests check which tiles get
 * allocated, a copy whose expected values are computed without BltRect, and the position left in
 * the blit record.
 */
#include "_vazav/dab/plain_blit.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/blend/pixel_sample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zelk;

namespace {

// A small fixed generator, so that failures replay.
struct NLcg {
    uint64_t s;
    uint64_t Next()
    {
        // The multiplication wraps modulo 2^64, which unsigned arithmetic defines. The shift drops
        // the 16 low bits, the least random ones of such a generator, so a result has 48 usable
        // bits.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return s >> 16;
    }
};

// Pixels with the extremes well represented: empty and full values mix with others.
template <class P>
P RandomPixel(NLcg& g);
template <>
TBpp1 RandomPixel<TBpp1>(NLcg& g) { return TBpp1{uint8_t(g.Next() & 1)}; }
template <>
TBpp8 RandomPixel<TBpp8>(NLcg& g)
{
    // The two low bits pick the case and bits 8 to 15 give the value, so the two don't depend on
    // each other: about a quarter of the pixels are 0, a quarter 255, the rest spread over the
    // whole range.
    const uint64_t r = g.Next();
    return TBpp8{uint8_t((r & 3) == 0 ? 0 : (r & 3) == 1 ? 255 : (r >> 8) & 0xFF)};
}
template <>
TBpp16 RandomPixel<TBpp16>(NLcg& g) { return TBpp16{uint16_t(g.Next() & 0xFFFF)}; }
template <>
TBpp32 RandomPixel<TBpp32>(NLcg& g)
{
    // The low 32 bits are the colour. Bits 40 and up, of which Next leaves eight, choose the
    // alpha: remainder 0 clears it, 1 makes it 255, and 2 keeps the random one.
    const uint64_t r = g.Next();
    uint32_t argb = uint32_t(r);
    if ((r >> 40) % 3 == 0) argb &= 0x00FFFFFFu;
    if ((r >> 40) % 3 == 1) argb |= 0xFF000000u;
    return MakeBpp32(argb);
}
// One draw has only 48 bits; shifted up by 16 it fills the top of the pixel, and the second draw
// covers the low 16 bits.
template <>
TBpp64 RandomPixel<TBpp64>(NLcg& g) { return MakeBpp64((g.Next() << 16) ^ g.Next()); }

// Takes the generator by reference, so a second fill carries on the sequence instead of repeating
// the first image's values.
template <class I>
void FillRandom(I& img, NLcg& g)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) img.PixelSetNC(x, y, RandomPixel<typename I::PixelType>(g));
}

template <class TiledT, class SrcT, class PlainT>
struct NPair {
    using Tiled = TiledT; // destination tiles
    using Src = SrcT;     // plain source
    using Plain = PlainT; // plain image of the destination type, for the reference
};

using P16_8 = NPair<CImageTile<CImage16>, CImage8, CImage16>;
using P64_8 = NPair<CImageTile<CImage64>, CImage8, CImage64>;
using P64_32 = NPair<CImageTile<CImage64>, CImage32, CImage64>;
using P8_8 = NPair<CImageTile<CImage8>, CImage8, CImage8>;
using P8_32 = NPair<CImageTile<CImage8>, CImage32, CImage8>;
using P1_8 = NPair<CImageTile<CImage1>, CImage8, CImage1>;
using P1_32 = NPair<CImageTile<CImage1>, CImage32, CImage1>;

// The blit types each pair is drawn with: those with a kernel of their own and the
// type every other one falls back to.
template <class P>
std::vector<TBltType> TypesOf();
using T = TBltType;
// The general template has no body, so a pair added to the suite without its own list here fails
// to link.
template <>
std::vector<TBltType> TypesOf<P16_8>()
{
    return {T::Normal, T::NormalDA, T::Sub, T::Mix, T::Above, T::Sub_I, T::Sub2, T::Copy};
}
template <>
std::vector<TBltType> TypesOf<P64_8>()
{
    return {T::NormalDA, T::Normal, T::Sub, T::MulDA, T::ScreenDA, T::Copy};
}
template <>
std::vector<TBltType> TypesOf<P64_32>()
{
    return {T::Copy, T::Normal, T::NormalDA, T::AddDA, T::Mix, T::Above};
}
template <>
std::vector<TBltType> TypesOf<P8_8>()
{
    return {T::Copy, T::And, T::Or, T::Normal, T::Add, T::Sub, T::Mul,
            T::Above, T::Sub_I, T::Sub2, T::Key, T::Dot, T::DotErase};
}
template <>
std::vector<TBltType> TypesOf<P8_32>() { return {T::Normal, T::Sub, T::Bucket, T::CopyA, T::Copy}; }
template <>
std::vector<TBltType> TypesOf<P1_8>() { return {T::Sub, T::Sub_I, T::Dot, T::DotErase, T::Or}; }
template <>
std::vector<TBltType> TypesOf<P1_32>() { return {T::Sub, T::Normal}; }

// A 300 x 260 destination: three by three tiles, the last column and row partial.
constexpr int kW = 300, kH = 260;

// A placement as handed to the blit, before any clipping. In PastTheRightAndBottomEdges, for
// example, columns 250 to 449 are asked for and only those up to 299 exist.
struct NPlace {
    const char* name;
    int dstX, dstY, srcX, srcY, w, h;
};
// Source images are 210 x 170.
const NPlace kPlaces[] = {
    {"AcrossTileBorders", 100, 90, 5, 7, 200, 150},
    {"NegativeDestination", -30, -20, 0, 0, 200, 150},
    {"PastTheRightAndBottomEdges", 250, 200, 0, 0, 200, 150},
    {"NegativeSourceCorner", 60, 70, -12, -9, 190, 160},
    {"FewRowsManyColumns", 3, 120, 0, 0, 210, 20},
};

template <class P>
class PlainTileBlitTest : public ::testing::Test {
protected:
    using Tiled = typename P::Tiled;
    using Src = typename P::Src;
    using Plain = typename P::Plain;
    using D = typename Tiled::PixelType;

    PlainTileBlitTest()
    {
        // The fixed seed and the order of the fills decide the pixels: the source is filled first,
        // then the starting image from where the generator stopped.
        NLcg g{42};
        src.Resize(210, 170);
        FillRandom(src, g);
        start.Resize(kW, kH);
        FillRandom(start, g);
    }

    CBltInfo<D> Info(TBltType type) const
    {
        CBltInfo<D> info;
        info.type = type;
        // Partial opacity makes the blend depend on source and destination together. Multiplying
        // before dividing keeps the integer rounding below one step.
        info.opacity = typename CBltInfo<D>::TOpacity(TBltOpacity<D>::FULL * 3 / 4);
        info.refColor = int(0xFF808080u);
        info.tolerance = 40;
        return info;
    }

    // Every pixel of the tiled image against the plain one.
    static void ExpectSame(const Tiled& tiled, const Plain& plain, const char* what)
    {
        // Stops both loops after five differing pixels, so that a wholly wrong image doesn't flood
        // the log.
        int bad = 0;
        for (int y = 0; y < kH && bad < 5; ++y)
            for (int x = 0; x < kW && bad < 5; ++x)
                if (!(SourcePixel(tiled, x, y) == plain.PixelGet(x, y))) {
                    ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") differs";
                    ++bad;
                }
    }

    Src src;
    Plain start;
};

using Pairs = ::testing::Types<P16_8, P64_8, P64_32, P8_8, P8_32, P1_8, P1_32>;
TYPED_TEST_SUITE(PlainTileBlitTest, Pairs);

TYPED_TEST(PlainTileBlitTest, SerialAndParallelEqualThePlainRectangleBlit)
{
    using Tiled = typename TestFixture::Tiled;
    using Plain = typename TestFixture::Plain;
    for (const NPlace& at : kPlaces) {
        for (const TBltType type : TypesOf<TypeParam>()) {
            SCOPED_TRACE(::testing::Message() << at.name << ", blit type " << BltIndex(type));
            Plain expect;
            ASSERT_TRUE(expect.Resize(kW, kH));
            ASSERT_TRUE(expect.Copy(&this->start));
            // Every blit gets a fresh record, because the serial form moves the position in the
            // one it is given.
            auto refInfo = this->Info(type);
            ASSERT_TRUE(BltRect(&refInfo, expect, at.dstX, at.dstY, this->src, at.srcX, at.srcY, at.w,
                                at.h));

            Tiled serial, parallel;
            ASSERT_TRUE(serial.Copy(&this->start));
            ASSERT_TRUE(parallel.Copy(&this->start));
            auto info = this->Info(type);
            EXPECT_TRUE(BltRectP2T(&info, &serial, at.dstX, at.dstY, &this->src, at.srcX, at.srcY,
                                   at.w, at.h));
            const auto mtInfo = this->Info(type);
            EXPECT_TRUE(BltRectP2T_MT(&mtInfo, &parallel, at.dstX, at.dstY, &this->src, at.srcX, at.srcY,
                                      at.w, at.h));
            this->ExpectSame(serial, expect, "serial");
            this->ExpectSame(parallel, expect, "parallel");
        }
    }
}

TYPED_TEST(PlainTileBlitTest, OutsideDrawsNothingAndInsideAllocatesEveryTile)
{
    using Tiled = typename TestFixture::Tiled;
    using Src = typename TestFixture::Src;
    Tiled dst;
    ASSERT_TRUE(dst.Resize(kW, kH));
    auto info = this->Info(TBltType::Normal);
    const auto mtInfo = info;
    // Each rectangle just misses the image: x = 300 is one past the last column, and 210 columns
    // from -210 end at column -1.
    struct {
        int x, y;
    } outside[] = {{kW, 0}, {0, kH}, {-210, 10}, {10, -170}};
    for (const auto& o : outside) {
        EXPECT_FALSE(BltRectP2T(&info, &dst, o.x, o.y, &this->src, 0, 0, 210, 170));
        EXPECT_FALSE(BltRectP2T_MT(&mtInfo, &dst, o.x, o.y, &this->src, 0, 0, 210, 170));
    }
    for (int r = 0; r < dst.TileRows(); ++r)
        for (int c = 0; c < dst.TileCols(); ++c) EXPECT_EQ(dst.Tile(c, r), nullptr);

    // An all-empty source changes no pixel but still allocates the tiles under it:
    // columns 0 and 1 and row 1 for (100, 130) .. (249, 199).
    Src empty;
    ASSERT_TRUE(empty.Resize(150, 70));
    // A new destination for each form, otherwise tiles allocated by the first would hide a failure
    // of the second.
    for (const bool parallel : {false, true}) {
        Tiled d;
        ASSERT_TRUE(d.Resize(kW, kH));
        const bool drawn = parallel ? BltRectP2T_MT(&mtInfo, &d, 100, 130, &empty, 0, 0, 150, 70)
                                    : BltRectP2T(&info, &d, 100, 130, &empty, 0, 0, 150, 70);
        EXPECT_TRUE(drawn);
        for (int r = 0; r < d.TileRows(); ++r)
            for (int c = 0; c < d.TileCols(); ++c)
                EXPECT_EQ(d.Tile(c, r) != nullptr, r == 1 && c <= 1) << "tile " << c << ", " << r;
    }
}

// ---- one pair worked by hand ----

using Tile8 = CImageTile<CImage8>;

TEST(PlainTileBlitByHandTest, CopyPlacesTheSourceAndLeavesTheRestAlone)
{
    CImage8 src;
    ASSERT_TRUE(src.Resize(140, 150));
    // One pixel sideways changes the value by 7 and one down by 3, modulo 256, so a copy shifted
    // by one pixel shows.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 140; ++x) src.PixelSetNC(x, y, TBpp8{uint8_t((x * 7 + y * 3) & 0xFF)});
    Tile8 dst;
    ASSERT_TRUE(dst.Resize(kW, kH));
    dst.Fill(TBpp8{9});
    CBltInfo<TBpp8> info;
    info.type = TBltType::Copy;
    // Destination (x, y) takes source (x + 20, y - 80).
    ASSERT_TRUE(BltRectP2T_MT(&info, &dst, -20, 80, &src, 0, 0, 140, 150));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Destination (80, 80) takes source (100, 0), which is 700 & 0xFF = 188. No test for
            // sx below 0 is needed, since x + 20 is at least 20.
            const int sx = x + 20, sy = y - 80;
            const bool in = sx < 140 && sy >= 0 && sy < 150;
            const int expect = in ? (sx * 7 + sy * 3) & 0xFF : 9;
            ASSERT_EQ(SourcePixel(dst, x, y).v, expect) << x << ", " << y;
        }
    }
}

TEST(PlainTileBlitByHandTest, RecordPositionAfterSerialAndParallel)
{
    CImage8 src;
    ASSERT_TRUE(src.Resize(200, 150));
    Tile8 a, b;
    ASSERT_TRUE(a.Resize(kW, kH));
    ASSERT_TRUE(b.Resize(kW, kH));
    CBltInfo<TBpp8> info;
    info.type = TBltType::Normal;
    // Neither coordinate can be a drawn position, so any write by the parallel form would show.
    info.cur.x = -7;
    info.cur.y = -8;
    const CBltInfo<TBpp8> before = info;
    ASSERT_TRUE(BltRectP2T_MT(&info, &a, 100, 90, &src, 0, 0, 200, 150));
    EXPECT_EQ(info.cur.x, before.cur.x);
    EXPECT_EQ(info.cur.y, before.cur.y);
    // The serial form ends on the last row of the bottom-right tile's share.
    ASSERT_TRUE(BltRectP2T(&info, &b, 100, 90, &src, 0, 0, 200, 150));
    // The rectangle covers columns 100 to 299, and the last tile's share of them starts at 2 * 128
    // = 256.
    EXPECT_EQ(info.cur.x, 256);
    EXPECT_EQ(info.cur.y, 90 + 150 - 1);
}

} // namespace
