// Rectangle blits between plain, view and tiled images: the result of every pair
// against the same kernel run on single pixels, clipping at every edge, the masks
// against hand-worked values, the skipping of empty source rows, the changed area,
// line-cache slots, one image as both sides, and the parallel form against the
// serial one.
#include "zelk/blend/blt_rect.h"

#include "tests/zelk/core/image_sample_util.h"
#include "tests/zelk/core/rect_expect.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;
using zelk::test::ImageSample;
using rect_expect::SameRect;

namespace {

template <class T>
using Tiled = CImageTile<T, IMAGE_TILE_SIZE>;
using Mask16 = Tiled<CImage16>;

constexpr int kTile = IMAGE_TILE_SIZE;

template <class I>
struct IsTiled : std::false_type {};
template <class T>
struct IsTiled<Tiled<T>> : std::true_type {};

// The plain class of a pixel type, for its sample values.
template <typename P> struct PlainOf;
template <> struct PlainOf<TBpp1> { using Type = CImage1; };
template <> struct PlainOf<TBpp8> { using Type = CImage8; };
template <> struct PlainOf<TBpp16> { using Type = CImage16; };
template <> struct PlainOf<TBpp32> { using Type = CImage32; };
template <> struct PlainOf<TBpp64> { using Type = CImage64; };
template <typename P>
using Sample = ImageSample<typename PlainOf<P>::Type>;

template <typename P>
uint64_t Raw(P p)
{
    uint64_t v = 0;
    std::memcpy(&v, &p, sizeof(P));
    return v;
}

// ---- pixel access for every image kind ----

template <class I>
typename I::PixelType Get(const I& img, int x, int y)
{
    if constexpr (IsTiled<I>::value) return img.PixelGetAverage(x, y, 0);
    else return img.PixelGet(x, y);
}

template <class I>
void Set(I& img, int x, int y, typename I::PixelType c)
{
    if constexpr (IsTiled<I>::value) {
        auto* tile = img.TileAlloc(x / kTile, y / kTile);
        ASSERT_NE(tile, nullptr);
        tile->PixelSet(x % kTile, y % kTile, c);
    } else {
        img.PixelSet(x, y, c);
    }
}

template <class I>
std::vector<typename I::PixelType> Snapshot(const I& img)
{
    std::vector<typename I::PixelType> out;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) out.push_back(Get(img, x, y));
    return out;
}

template <class T>
int PresentTiles(const Tiled<T>& img)
{
    int n = 0;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) n += img.Tile(col, row) != nullptr;
    return n;
}

// A flat, absent cell of colour c.
template <class T>
void FlatCell(Tiled<T>& img, int col, int row, typename T::PixelType c)
{
    T* tile = img.TileAlloc(col, row);
    ASSERT_NE(tile, nullptr);
    tile->Fill(c);
    img.OptimizeTile(col, row, false);
    ASSERT_EQ(img.Tile(col, row), nullptr);
}

// The pattern with a seed. Tiled images also get absent empty cells (the whole tile
// row 1, so that rows of every span are empty) and absent flat cells; plain images
// get the same rows empty.
template <class I>
void MakeImage(I& img, int w, int h, int seed)
{
    using P = typename I::PixelType;
    ASSERT_TRUE(img.Resize(w, h));
    const P zero{};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool emptyBand = y / kTile == 1;
            Set(img, x, y, emptyBand ? zero : Sample<P>::At(x + seed, y + 3 * seed));
        }
    if constexpr (IsTiled<I>::value) {
        for (int row = 0; row < img.TileRows(); ++row)
            for (int col = 0; col < img.TileCols(); ++col) {
                if (row == 1) img.OptimizeTile(col, row, false);
                else if ((col + row + seed) % 3 == 2) FlatCell(img, col, row, Sample<P>::B());
            }
        ASSERT_EQ(img.Tile(0, 1), nullptr);
    }
}

template <typename D>
CBltInfo<D> MakeInfo(TBltType type)
{
    CBltInfo<D> info;
    info.type = type;
    info.opacity = typename CBltInfo<D>::TOpacity(TBltOpacity<D>::FULL == 255 ? 200 : 50000);
    info.color = Sample<D>::A();
    return info;
}

// The kernel of the record on one pixel, through the single-pixel line driver.
template <typename D, typename S>
D OnePixel(const CBltInfo<D>& info, D d, S s)
{
    CBltInfo<D> one = info;
    zelk::Blt(&one, &s, 0, &d, 0, 1);
    if constexpr (std::is_same<D, TBpp1>::value) d.v &= 1;
    return d;
}

// ====================================================================== every pair

template <class D, class S, TBltType T>
struct Pair {
    using Dst = D;
    using Src = S;
    static constexpr TBltType type = T;
};

template <class P>
class RectBlitPairs : public ::testing::Test {};

using PairTypes = ::testing::Types<
    // plain <- plain
    Pair<CImage32, CImage32, TBltType::Normal>, Pair<CImage8, CImage16, TBltType::Copy>,
    Pair<CImage32, CImage1, TBltType::NormalDA>,
    // tiled <- plain
    Pair<Tiled<CImage32>, CImage32, TBltType::NormalDA>, Pair<Tiled<CImage16>, CImage8, TBltType::Normal>,
    Pair<Tiled<CImage1>, CImage1, TBltType::Copy>,
    // plain <- tiled
    Pair<CImage32, Tiled<CImage32>, TBltType::Normal>, Pair<CImage64, Tiled<CImage8>, TBltType::NormalDA>,
    Pair<CImage32, Tiled<CImage1>, TBltType::Normal>, Pair<CImage16, Tiled<CImage16>, TBltType::Copy>,
    // tiled <- tiled
    Pair<Tiled<CImage32>, Tiled<CImage32>, TBltType::Normal>,
    Pair<Tiled<CImage32>, Tiled<CImage32>, TBltType::Copy>,
    Pair<Tiled<CImage64>, Tiled<CImage16>, TBltType::Normal>,
    Pair<Tiled<CImage1>, Tiled<CImage8>, TBltType::Or>,
    Pair<Tiled<CImage8>, Tiled<CImage8>, TBltType::Sub_I>,
    Pair<Tiled<CImage16>, Tiled<CImage64>, TBltType::NormalDA>,
    // colour sources straight from their tiles: both depths, DA and blend-mode kernels
    Pair<Tiled<CImage32>, Tiled<CImage32>, TBltType::MulDA>,
    Pair<Tiled<CImage64>, Tiled<CImage64>, TBltType::NormalDA>,
    Pair<Tiled<CImage64>, Tiled<CImage32>, TBltType::Screen>,
    Pair<CImage64, Tiled<CImage64>, TBltType::OverlayDA>,
    Pair<CImage32, Tiled<CImage64>, TBltType::Normal>,
    // view <-> plain, view <- tiled
    Pair<CImageView, CImage8, TBltType::Normal>, Pair<CImageView, CImage64, TBltType::Copy>,
    Pair<CImageView, Tiled<CImage32>, TBltType::NormalDA>, Pair<CImage32, CImageView, TBltType::Copy>>;
TYPED_TEST_SUITE(RectBlitPairs, PairTypes);

struct Geometry {
    const char* name;
    int dx, dy, sx, sy, w, h;
};

// Destination 300 x 270, source 280 x 290: tile borders at 128 and 256 on both.
constexpr int kDstW = 300, kDstH = 270, kSrcW = 280, kSrcH = 290;
const Geometry kGeometries[] = {
    {"across tile borders", 100, 120, 30, 7, 180, 140},
    {"odd offsets", 127, 1, 129, 255, 3, 30},
    {"destination left and top", -50, -40, 10, 20, 200, 150},
    {"source left and top", 20, 30, -60, -25, 200, 150},
    {"destination right and bottom", 200, 190, 0, 0, 250, 250},
    {"source right and bottom", 0, 0, 150, 170, 300, 300},
    {"every edge", -10, -20, -5, -7, 1000, 1000},
    // Whole tile rows on both sides, where consecutive rows of a tile go as one line.
    {"whole tiles", 0, 0, 0, 0, kDstW, kDstH},
    {"whole tiles a tile apart", 128, 0, 0, 128, 200, 160},
    {"beside the destination", kDstW, 0, 0, 0, 20, 20},
    {"above the destination", 0, -30, 0, 0, 20, 30},
    {"beside the source", 0, 0, kSrcW, 0, 10, 10},
    {"empty", 5, 5, 5, 5, 0, 7},
};

TYPED_TEST(RectBlitPairs, EveryPixelIsTheKernelOnItsSourcePixel)
{
    using Dst = typename TypeParam::Dst;
    using Src = typename TypeParam::Src;
    using D = typename Dst::PixelType;
    for (const Geometry& g : kGeometries) {
        SCOPED_TRACE(g.name);
        Dst dst;
        Src src;
        MakeImage(dst, kDstW, kDstH, 1);
        MakeImage(src, kSrcW, kSrcH, 0);
        const auto before = Snapshot(dst);
        const auto srcBefore = Snapshot(src);
        CBltInfo<D> info = MakeInfo<D>(TypeParam::type);
        const bool ok = BltRect(&info, dst, g.dx, g.dy, src, g.sx, g.sy, g.w, g.h);

        int minX = kDstW, minY = kDstH, maxX = -1, maxY = -1, wrong = 0;
        for (int y = 0; y < kDstH; ++y)
            for (int x = 0; x < kDstW; ++x) {
                const int64_t u = int64_t(x) - g.dx + g.sx, v = int64_t(y) - g.dy + g.sy;
                const bool covered = u >= g.sx && u < int64_t(g.sx) + g.w && v >= g.sy &&
                                     v < int64_t(g.sy) + g.h && u >= 0 && u < kSrcW && v >= 0 &&
                                     v < kSrcH;
                D want = before[size_t(y) * kDstW + x];
                if (covered) {
                    want = OnePixel(info, want, Get(src, int(u), int(v)));
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
                const D got = Get(dst, x, y);
                if (!(got == want) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << Raw(got)
                                  << " instead of " << Raw(want);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(ok, maxX >= 0);
        EXPECT_TRUE(Snapshot(src) == srcBefore) << "the source changed";
        if (maxX < 0) {
            EXPECT_TRUE(info.changed.IsNull());
        } else if (!SkipableOp(info.type)) {
            // Every row drawn: two columns more than the block, from its left edge.
            EXPECT_EQ(info.changed.x, minX);
            EXPECT_EQ(info.changed.y, minY);
            EXPECT_EQ(info.changed.width, maxX - minX + 3);
            EXPECT_EQ(info.changed.height, maxY - minY + 1);
            EXPECT_EQ(info.cur.x, minX);
            EXPECT_EQ(info.cur.y, maxY);
        }
    }
}

// ====================================================================== changed and cur

TEST(RectBlitChanged, GrowsByTwoColumnsBeyondEachRowAcrossCalls)
{
    CImage32 dst(64, 16), src(20, 20);
    dst.Fill(MakeBpp32(0));
    src.Fill(Argb(255, 1, 2, 3));
    CBltInfo<TBpp32> info;
    ASSERT_TRUE(BltRect(&info, dst, 5, 7, src, 0, 0, 10, 3));
    // x 5 ... 16, y 7 ... 9.
    EXPECT_TRUE(SameRect(info.changed, NRECT(5, 7, 12, 3)));
    EXPECT_EQ(info.cur.x, 5);
    EXPECT_EQ(info.cur.y, 9);

    ASSERT_TRUE(BltRect(&info, dst, 40, 2, src, 0, 0, 1, 1));
    EXPECT_TRUE(SameRect(info.changed, NRECT(5, 2, 38, 8)));
    EXPECT_EQ(info.cur.x, 40);
    EXPECT_EQ(info.cur.y, 2);
}

// The texture is read at the destination position of each pixel plus its offset, so
// a blit that sets the position before every row matches the kernel run on single
// pixels placed there: the block w x h of src at (sx, sy), placed at (dx, dy) inside
// the destination and clipped by the source's right and bottom.
template <class Dst, class Src>
void ExpectEveryRowAtItsPosition(Dst& dst, Src& src, TBltType type, int dx, int dy, int sx, int sy, int w,
                                 int h)
{
    using D = typename Dst::PixelType;
    CImage8 texture(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(x * 40 + y * 9)});
    const auto before = Snapshot(dst);
    CBltInfo<D> info = MakeInfo<D>(type);
    info.texture = &texture;
    info.textureMode = 2;
    info.textureOffset.x = 2;
    info.textureOffset.y = 3;
    ASSERT_TRUE(BltRect(&info, dst, dx, dy, src, sx, sy, w, h));
    int wrong = 0;
    for (int y = 0; y < dst.Height(); ++y)
        for (int x = 0; x < dst.Width(); ++x) {
            D want = before[size_t(y) * size_t(dst.Width()) + size_t(x)];
            const int u = x - dx + sx, v = y - dy + sy;
            if (x >= dx && x < dx + w && y >= dy && y < dy + h && u < src.Width() && v < src.Height()) {
                CBltInfo<D> one = info;
                one.cur.x = x;
                one.cur.y = y;
                want = OnePixel(one, want, Get(src, u, v));
            }
            if (!(Get(dst, x, y) == want) && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(wrong, 0);
}

TEST(RectBlitChanged, KernelsSeeEachRowsDestinationPosition)
{
    Tiled<CImage8> src;
    MakeImage(src, 200, 60, 0);
    CImage32 dst;
    MakeImage(dst, 240, 50, 1);
    ExpectEveryRowAtItsPosition(dst, src, TBltType::Normal, 37, 5, 120, 3, 200, 40);
}

TEST(RectBlitChanged, WholeColourTilesStillSeeEachRowsPosition)
{
    // Into 64 bits a colour source's NormalDA carries the texture: whole tiles of a
    // tiled source, which otherwise go down a tile as one line, go row by row then.
    Tiled<CImage32> src;
    MakeImage(src, 256, 300, 0);
    Tiled<CImage64> dst;
    MakeImage(dst, 256, 300, 1);
    ExpectEveryRowAtItsPosition(dst, src, TBltType::NormalDA, 0, 0, 0, 0, 256, 300);
}

// ====================================================================== skipping

struct SkipCase {
    int type;
    bool skips;
};

// The eight types that write under an empty source, and some that may skip it (69 and
// -1 take the pair's default kernel and count as skippable).
const SkipCase kSkipCases[] = {
    {0, false},  {1, false},  {8, false},  {51, false}, {53, false}, {57, false},
    {59, false}, {64, false}, {2, true},   {4, true},   {5, true},   {27, true},
    {50, true},  {61, true},  {69, true},  {-1, true},
};

TEST(RectBlitSkipping, EmptyTiledSourceRowsAreSkippedExactlyForSkippableTypes)
{
    Tiled<CImage8> src;
    ASSERT_TRUE(src.Resize(300, 3));
    for (const SkipCase& c : kSkipCases) {
        SCOPED_TRACE(c.type);
        CImage32 dst(300, 3);
        dst.Fill(Argb(255, 9, 9, 9));
        CBltInfo<TBpp32> info;
        info.type = BltType(c.type);
        info.cur.x = info.cur.y = -7;
        EXPECT_TRUE(BltRect(&info, dst, 0, 0, src, 0, 0, 300, 3));
        EXPECT_EQ(info.changed.IsNull(), c.skips);
        EXPECT_EQ(info.cur.y, c.skips ? -7 : 2);
    }
}

TEST(RectBlitSkipping, SkippedRowsLeaveATiledDestinationUnallocated)
{
    Tiled<CImage32> src, dst;
    ASSERT_TRUE(src.Resize(300, 200));
    ASSERT_TRUE(dst.Resize(300, 200));
    CBltInfo<TBpp32> normal;
    normal.type = TBltType::Normal;
    EXPECT_TRUE(BltRect(&normal, dst, 10, 20, src, 0, 0, 300, 200));
    EXPECT_EQ(PresentTiles(dst), 0);
    EXPECT_TRUE(normal.changed.IsNull());

    // Copy is not skippable: the empty rows overwrite a flat destination.
    dst.Fill(Argb(255, 50, 60, 70));
    CBltInfo<TBpp32> copy;
    EXPECT_TRUE(BltRect(&copy, dst, 10, 20, src, 0, 0, 300, 200));
    EXPECT_EQ(Get(dst, 10, 20).argb, 0u);
    EXPECT_EQ(Get(dst, 299, 199).argb, 0u);
    EXPECT_EQ(Get(dst, 9, 20).argb, Argb(255, 50, 60, 70).argb);
    EXPECT_EQ(Get(dst, 10, 19).argb, Argb(255, 50, 60, 70).argb);
}

TEST(RectBlitSkipping, RowsTouchingAColouredTileAreDrawn)
{
    // The span's last tile is flat red, the others absent and empty.
    Tiled<CImage32> src;
    ASSERT_TRUE(src.Resize(300, 2));
    FlatCell(src, 2, 0, Argb(255, 255, 0, 0));
    CImage32 dst(300, 2);
    dst.Fill(Argb(255, 0, 0, 255));
    CBltInfo<TBpp32> info;
    info.type = TBltType::Normal;
    EXPECT_TRUE(BltRect(&info, dst, 0, 0, src, 0, 0, 300, 2));
    EXPECT_EQ(info.changed.height, 2);
    EXPECT_EQ(dst.PixelGet(0, 0).argb, Argb(255, 0, 0, 255).argb);
    EXPECT_EQ(dst.PixelGet(256, 1).argb, Argb(255, 255, 0, 0).argb);

    // A plain source is never skipped, even when it is all zero.
    CImage32 zero(300, 2);
    zero.Fill(MakeBpp32(0));
    CBltInfo<TBpp32> plain;
    plain.type = TBltType::Normal;
    EXPECT_TRUE(BltRect(&plain, dst, 0, 0, zero, 0, 0, 300, 2));
    EXPECT_EQ(plain.changed.height, 2);
}

// A destination cell that is absent stays absent where the blit leaves its row as it
// was, and is made where the row changes, however the source's cells fall on it.
TEST(RectBlitSkipping, AbsentDestinationCellsAreMadeOnlyWhereARowChanges)
{
    const TBpp32 grey = Argb(255, 128, 128, 128);
    for (int shift : {0, 40}) {
        SCOPED_TRACE(shift);
        // Source cells: 0 opaque red, 1 absent and transparent, 2 opaque blue on row 0 only.
        Tiled<CImage32> src;
        ASSERT_TRUE(src.Resize(3 * kTile, 2));
        for (int x = 0; x < kTile; ++x)
            for (int y = 0; y < 2; ++y) Set(src, x, y, Argb(255, 255, 0, 0));
        for (int x = 2 * kTile; x < 3 * kTile; ++x) Set(src, x, 0, Argb(255, 0, 0, 255));
        Tiled<CImage32> dst;
        ASSERT_TRUE(dst.Resize(3 * kTile + shift, 2));
        dst.Fill(grey);
        ASSERT_EQ(PresentTiles(dst), 0);
        CBltInfo<TBpp32> info;
        info.type = TBltType::Normal;
        ASSERT_TRUE(BltRect(&info, dst, shift, 0, src, 0, 0, 3 * kTile, 2));
        for (int x = 0; x < 3 * kTile; ++x)
            for (int y = 0; y < 2; ++y) {
                const TBpp32 s = Get(src, x, y);
                const TBpp32 want = s.a ? s : grey;
                ASSERT_EQ(Get(dst, x + shift, y).argb, want.argb) << x << ", " << y;
            }
        for (int col = 0; col < dst.TileCols(); ++col) {
            // Cell col covers destination columns [col N, col N + N).
            const int first = col * kTile - shift, last = first + kTile - 1;
            const bool touchesRed = first < kTile && last >= 0;
            const bool touchesBlue = last >= 2 * kTile && first < 3 * kTile;
            EXPECT_EQ(dst.Tile(col, 0) != nullptr, touchesRed || touchesBlue) << col;
        }
    }
}

// ====================================================================== masks

// Every pixel c, all tiles present.
template <class T>
void Solid(Tiled<T>& img, int w, int h, typename T::PixelType c)
{
    ASSERT_TRUE(img.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(img, x, y, c);
}

struct MaskCase {
    uint16_t mask;
    uint8_t from255, from200;
};

// t = (v >> 8) s, s - floor(t / 255).
const MaskCase kMask8Cases[] = {
    {0xFFFF, 0, 0}, {0x8000, 127, 100}, {0x00FF, 255, 200}, {0x0100, 254, 200}, {0, 255, 200},
};

TEST(RectBlitMasks, EightBitSourceLosesTheMaskedFraction)
{
    // Row 0 holds 255, row 1 200; mask column x holds case x % 5, over two mask tiles.
    Tiled<CImage8> src;
    ASSERT_TRUE(src.Resize(260, 2));
    for (int x = 0; x < 260; ++x) {
        Set(src, x, 0, TBpp8{255});
        Set(src, x, 1, TBpp8{200});
    }
    Mask16 mask;
    ASSERT_TRUE(mask.Resize(260, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 260; ++x) Set(mask, x, y, TBpp16{kMask8Cases[x % 5].mask});
    CBltRectMask masks;
    masks.Add(&mask, 0, 0);

    CImage8 dst(260, 2);
    dst.Fill(TBpp8{0});
    CBltInfo<TBpp8> copy;
    ASSERT_TRUE(BltRect(&copy, dst, 0, 0, src, 0, 0, 260, 2, &masks));
    for (int x = 0; x < 260; ++x) {
        EXPECT_EQ(dst.PixelGet(x, 0).v, kMask8Cases[x % 5].from255) << x;
        EXPECT_EQ(dst.PixelGet(x, 1).v, kMask8Cases[x % 5].from200) << x;
    }
    // The source keeps its pixels.
    EXPECT_EQ(Get(src, 0, 0).v, 255);
    EXPECT_EQ(Get(src, 259, 1).v, 200);
}

TEST(RectBlitMasks, MasksApplyInOrderEachToWhatTheLastLeft)
{
    Tiled<CImage8> src;
    Solid(src, 4, 2, TBpp8{255});
    Set(src, 0, 1, TBpp8{200});
    Mask16 half;
    Solid(half, 4, 2, TBpp16{0x8000});
    CBltRectMask masks;
    masks.Add(&half, 0, 0);
    masks.Add(nullptr, 0, 0);
    masks.Add(&half, 0, 0);
    CImage8 dst(4, 2);
    CBltInfo<TBpp8> copy;
    ASSERT_TRUE(BltRect(&copy, dst, 0, 0, src, 0, 0, 4, 2, &masks));
    // 255 -> 127 -> 64; 200 -> 100 -> 50.
    EXPECT_EQ(dst.PixelGet(3, 0).v, 64);
    EXPECT_EQ(dst.PixelGet(0, 1).v, 50);
}

TEST(RectBlitMasks, OffsetsCarrySourcePixelsToMaskPixels)
{
    // Ten source pixels of 255. Mask A has 0xFFFF at (5, 2) only and lies at (+2, +2):
    // it hits source pixel (3, 0). Mask B is 6 x 1, flat 0x8000 without a tile, at
    // (-4, 0): it covers source columns 4 ... 9.
    Tiled<CImage8> src;
    Solid(src, 10, 1, TBpp8{255});
    Mask16 a;
    ASSERT_TRUE(a.Resize(10, 3));
    Set(a, 5, 2, TBpp16{0xFFFF});
    Mask16 b;
    ASSERT_TRUE(b.Resize(6, 1));
    b.Fill(TBpp16{0x8000});
    ASSERT_EQ(b.Tile(0, 0), nullptr);
    CBltRectMask masks;
    masks.Add(&a, 2, 2);
    masks.Add(&b, -4, 0);

    CImage8 dst(10, 1);
    CBltInfo<TBpp8> copy;
    ASSERT_TRUE(BltRect(&copy, dst, 0, 0, src, 0, 0, 10, 1, &masks));
    const uint8_t whole[] = {255, 255, 255, 0, 127, 127, 127, 127, 127, 127};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(dst.PixelGet(x, 0).v, whole[x]) << x;

    // Masks follow source coordinates, not destination ones.
    CImage8 part(6, 1);
    part.Fill(TBpp8{0});
    CBltInfo<TBpp8> copy2;
    ASSERT_TRUE(BltRect(&copy2, part, 0, 0, src, 2, 0, 6, 1, &masks));
    const uint8_t shifted[] = {255, 0, 127, 127, 127, 127};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(part.PixelGet(x, 0).v, shifted[x]) << x;

    // Moved off the source, a mask takes nothing.
    CBltRectMask away;
    away.Add(&a, 1000, 0);
    away.Add(&b, 0, -5);
    CImage8 clear(10, 1);
    CBltInfo<TBpp8> copy3;
    ASSERT_TRUE(BltRect(&copy3, clear, 0, 0, src, 0, 0, 10, 1, &away));
    for (int x = 0; x < 10; ++x) EXPECT_EQ(clear.PixelGet(x, 0).v, 255) << x;
}

TEST(RectBlitMasks, ColourSourcesLoseAlphaOnly)
{
    struct Case {
        uint16_t mask;
        uint16_t alpha64;
        uint8_t alpha32;
    };
    const Case cases[] = {
        {0x8000, 32767, 127}, {1, 65534, 255}, {0xFFFF, 0, 0}, {0x00FF, 65535 - 255, 255}, {0, 65535, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Mask16 mask;
    Solid(mask, 3, 1, TBpp16{c.mask});
        CBltRectMask masks;
        masks.Add(&mask, 0, 0);

        Tiled<CImage64> src64;
    Solid(src64, 3, 1, Argb64(65535, 100, 200, 300));
        CImage64 dst64(3, 1);
        CBltInfo<TBpp64> copy64;
        ASSERT_TRUE(BltRect(&copy64, dst64, 0, 0, src64, 0, 0, 3, 1, &masks));
        EXPECT_EQ(dst64.PixelGet(1, 0).argb, Argb64(c.alpha64, 100, 200, 300).argb);

        Tiled<CImage32> src32;
    Solid(src32, 3, 1, Argb(255, 10, 20, 30));
        CImage32 dst32(3, 1);
        CBltInfo<TBpp32> copy32;
        ASSERT_TRUE(BltRect(&copy32, dst32, 0, 0, src32, 0, 0, 3, 1, &masks));
        EXPECT_EQ(dst32.PixelGet(1, 0).argb, Argb(c.alpha32, 10, 20, 30).argb);
    }
}

TEST(RectBlitMasks, SixteenBitValuesAndSingleBits)
{
    Mask16 mask;
    ASSERT_TRUE(mask.Resize(4, 1));
    const uint16_t values[] = {0x8000, 0x7FFF, 40000, 30000};
    for (int x = 0; x < 4; ++x) Set(mask, x, 0, TBpp16{values[x]});
    CBltRectMask masks;
    masks.Add(&mask, 0, 0);

    // v * s / 65535 taken away: 65535 - 32768, 65535 - 32767, 65535 - 40000, ...
    Tiled<CImage16> src16;
    Solid(src16, 4, 1, TBpp16{65535});
    CImage16 dst16(4, 1);
    CBltInfo<TBpp16> copy16;
    ASSERT_TRUE(BltRect(&copy16, dst16, 0, 0, src16, 0, 0, 4, 1, &masks));
    const uint16_t want16[] = {32767, 32768, 25535, 35535};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst16.PixelGet(x, 0).v, want16[x]) << x;

    // A bit goes from 0x8000 on.
    Tiled<CImage1> src1;
    Solid(src1, 4, 1, TBpp1{1});
    CImage1 dst1(4, 1);
    dst1.Fill(false);
    CBltInfo<TBpp1> copy1;
    ASSERT_TRUE(BltRect(&copy1, dst1, 0, 0, src1, 0, 0, 4, 1, &masks));
    const uint8_t want1[] = {0, 1, 0, 1};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst1.PixelGet(x, 0).v, want1[x]) << x;
}

TEST(RectBlitMasks, FullMaskOverA64BitSourceLeavesANormalBlitsDestination)
{
    Tiled<CImage64> src;
    Solid(src, 200, 2, Argb64(65535, 65535, 0, 0));
    Mask16 mask;
    Solid(mask, 200, 2, TBpp16{0xFFFF});
    CBltRectMask masks;
    masks.Add(&mask, 0, 0);
    CImage64 dst(200, 2);
    dst.Fill(Argb64(65535, 0, 0, 65535));
    CBltInfo<TBpp64> info;
    info.type = TBltType::Normal;
    ASSERT_TRUE(BltRect(&info, dst, 0, 0, src, 0, 0, 200, 2, &masks));
    EXPECT_EQ(dst.PixelGet(0, 0).argb, Argb64(65535, 0, 0, 65535).argb);
    EXPECT_EQ(dst.PixelGet(199, 1).argb, Argb64(65535, 0, 0, 65535).argb);
}

TEST(RectBlitMasks, APlainSourceIgnoresTheMasks)
{
    CImage8 src(4, 1);
    src.Fill(TBpp8{255});
    Mask16 mask;
    Solid(mask, 4, 1, TBpp16{0xFFFF});
    CBltRectMask masks;
    masks.Add(&mask, 0, 0);
    CImage8 dst(4, 1);
    dst.Fill(TBpp8{0});
    CBltInfo<TBpp8> copy;
    ASSERT_TRUE(BltRect(&copy, dst, 0, 0, src, 0, 0, 4, 1, &masks));
    EXPECT_EQ(dst.PixelGet(2, 0).v, 255);
    EXPECT_EQ(src.PixelGet(2, 0).v, 255);
}

// ====================================================================== slots

TEST(RectBlitSlots, MinusOneIsSlotZeroAndMissingSlotsDrawNothing)
{
    Tiled<CImage8> src;
    Solid(src, 200, 4, TBpp8{90});
    struct Case {
        int slot;
        bool draws;
    };
    const Case cases[] = {{-1, true}, {0, true}, {7, true}, {15, true}, {16, false}, {-2, false}, {1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Tiled<CImage8> dst;
        ASSERT_TRUE(dst.Resize(200, 4));
        CBltInfo<TBpp8> info;
        info.cacheIndex = c.slot;
        EXPECT_TRUE(BltRect(&info, dst, 0, 0, src, 0, 0, 200, 4));
        EXPECT_EQ(Get(dst, 150, 3).v, c.draws ? 90 : 0);
        EXPECT_EQ(info.changed.IsNull(), !c.draws);
    }

    // An image with fewer line buffers has fewer slots.
    ASSERT_TRUE(src.AllocateCacheMT(4));
    CImage8 plain(200, 4);
    plain.Fill(TBpp8{0});
    CBltInfo<TBpp8> four;
    four.cacheIndex = 4;
    EXPECT_TRUE(BltRect(&four, plain, 0, 0, src, 0, 0, 200, 4));
    EXPECT_EQ(plain.PixelGet(0, 0).v, 0);
    four.cacheIndex = 3;
    EXPECT_TRUE(BltRect(&four, plain, 0, 0, src, 0, 0, 200, 4));
    EXPECT_EQ(plain.PixelGet(0, 0).v, 90);

    // Plain images draw their rows in place whatever the slot.
    CImage8 a(4, 4), b(4, 4);
    a.Fill(TBpp8{33});
    b.Fill(TBpp8{0});
    CBltInfo<TBpp8> any;
    any.cacheIndex = 1000;
    EXPECT_TRUE(BltRect(&any, b, 0, 0, a, 0, 0, 4, 4));
    EXPECT_EQ(b.PixelGet(3, 3).v, 33);
}

// ====================================================================== one image as both

TEST(RectBlitSameImage, IsRefusedAndChangesNothing)
{
    CImage32 plain;
    MakeImage(plain, 40, 30, 0);
    const auto plainBefore = Snapshot(plain);
    CBltInfo<TBpp32> info;
    EXPECT_FALSE(BltRect(&info, plain, 3, 2, plain, 0, 0, 20, 20));
    EXPECT_TRUE(Snapshot(plain) == plainBefore);
    EXPECT_TRUE(info.changed.IsNull());

    Tiled<CImage32> tiled;
    MakeImage(tiled, 300, 140, 0);
    const auto tiledBefore = Snapshot(tiled);
    EXPECT_FALSE(BltRect(&info, tiled, 130, 5, tiled, 0, 0, 200, 100));
    EXPECT_FALSE(BltRectMT(&info, tiled, 130, 5, tiled, 0, 0, 200, 100));
    EXPECT_TRUE(Snapshot(tiled) == tiledBefore);
    EXPECT_TRUE(info.changed.IsNull());

    // A view image reached as its 32-bit base as well.
    CImageView view(20, 20);
    CImage32& base = view;
    EXPECT_FALSE(BltRect(&info, base, 1, 1, view, 0, 0, 10, 10));
}

TEST(RectBlitSameImage, NullRecordIsRefused)
{
    CImage8 a(4, 4), b(4, 4);
    EXPECT_FALSE((BltRect<CImage8, CImage8>(nullptr, a, 0, 0, b, 0, 0, 4, 4)));
}

// ====================================================================== parallel form

template <class Dst, class Src>
void ExpectParallelEqualsSerial(int dw, int dh, int sw, int sh, int dx, int dy, int sx, int sy,
                                int w, int h, TBltType type, int srcCaches, bool withMasks)
{
    using D = typename Dst::PixelType;
    Dst serial, parallel;
    Src src;
    MakeImage(serial, dw, dh, 2);
    MakeImage(parallel, dw, dh, 2);
    MakeImage(src, sw, sh, 1);
    if constexpr (IsTiled<Src>::value) {
        ASSERT_TRUE(src.AllocateCacheMT(srcCaches));
    } else {
        (void)srcCaches;
    }

    Mask16 m1, m2;
    MakeImage(m1, sw, sh, 4);
    ASSERT_TRUE(m2.Resize(100, 100));
    m2.Fill(TBpp16{0x4000});
    CBltRectMask masks;
    masks.Add(&m1, 3, -5);
    masks.Add(&m2, -130, 40);

    CBltInfo<D> one = MakeInfo<D>(type), many = MakeInfo<D>(type);
    one.changed = many.changed = NRECT(1, 1, 1, 1);
    // The parallel form draws through its workers' slots, whatever the record names.
    many.cacheIndex = 5;
    const CBltRectMask* list = withMasks ? &masks : nullptr;
    const bool a = BltRect(&one, serial, dx, dy, src, sx, sy, w, h, list);
    const bool b = BltRectMT(&many, parallel, dx, dy, src, sx, sy, w, h, list);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(Snapshot(serial) == Snapshot(parallel));
    EXPECT_TRUE(SameRect(many.changed, one.changed));
    EXPECT_EQ(one.cur.x, many.cur.x);
    EXPECT_EQ(one.cur.y, many.cur.y);
    EXPECT_EQ(many.cacheIndex, 5);
}

TEST(RectBlitParallel, TiledResultEqualsSerialResult)
{
    {
        SCOPED_TRACE("32 <- 32 Normal with masks");
        ExpectParallelEqualsSerial<Tiled<CImage32>, Tiled<CImage32>>(
            700, 650, 650, 700, 60, -30, 5, 17, 640, 690, TBltType::Normal, 16, true);
    }
    {
        SCOPED_TRACE("32 <- 32 Copy");
        ExpectParallelEqualsSerial<Tiled<CImage32>, Tiled<CImage32>>(
            700, 650, 650, 700, 200, 100, 0, 0, 650, 700, TBltType::Copy, 16, false);
    }
    {
        SCOPED_TRACE("8 <- 8 through three line buffers");
        ExpectParallelEqualsSerial<Tiled<CImage8>, Tiled<CImage8>>(
            520, 900, 500, 900, 10, 3, 0, 0, 500, 900, TBltType::Sub_I, 3, true);
    }
    {
        SCOPED_TRACE("plain 32 <- tiled 1");
        ExpectParallelEqualsSerial<CImage32, Tiled<CImage1>>(
            400, 600, 400, 600, -7, 64, 0, 0, 400, 600, TBltType::Normal, 16, true);
    }
    {
        SCOPED_TRACE("nothing left after clipping");
        ExpectParallelEqualsSerial<Tiled<CImage32>, Tiled<CImage32>>(
            300, 300, 300, 300, 300, 0, 0, 0, 50, 50, TBltType::Normal, 16, false);
    }
}

} // namespace
