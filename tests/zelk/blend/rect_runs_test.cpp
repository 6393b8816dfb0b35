// Rectangle blits by tile runs against BltRect, which gathers whole rows: the same
// pixels, tiles, answer, cur and changed for every blit type and source depth, with
// present, empty and flat tiles side by side in one row on either side, masks, gamma,
// clipping at the edges, and a block drawn in row ranges as in one piece.
#include "zelk/blend/rect_runs.h"

#include "tests/zelk/core/image_sample_util.h"
#include "tests/zelk/core/rect_expect.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

using namespace zelk;
using zelk::test::ImageSample;

namespace {

template <class T>
using Tiled = CImageTile<T, IMAGE_TILE_SIZE>;
constexpr int kRunTile = IMAGE_TILE_SIZE;

template <class I>
struct IsTiledImage : std::false_type {
};
template <class T>
struct IsTiledImage<Tiled<T>> : std::true_type {
};

template <class I>
struct PlainOf {
    using Type = I;
};
template <class T>
struct PlainOf<Tiled<T>> {
    using Type = T;
};

// Three tile columns (the last partial) and two tile rows. Row 0 of cells: pattern,
// absent empty, flat; row 1: absent flat, pattern, a present tile of zeros. So every
// source row holds runs of each kind, and a skipped run lies between drawn ones.
constexpr int kRunSrcW = 300, kRunSrcH = 150;

template <class I>
void MakeSource(I& img, int seed)
{
    using T = typename PlainOf<I>::Type;
    using S = ImageSample<T>;
    ASSERT_TRUE(img.Resize(kRunSrcW, kRunSrcH));
    if constexpr (IsTiledImage<I>::value) {
        enum { Pattern, Empty, Flat, Zeros };
        const int cells[2][3] = {{Pattern, Empty, Flat}, {Flat, Pattern, Zeros}};
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                const int kind = cells[row][col];
                if (kind == Empty) continue;
                T* tile = img.TileAlloc(col, row);
                ASSERT_NE(tile, nullptr);
                for (int y = 0; y < kRunTile; ++y)
                    for (int x = 0; x < kRunTile; ++x)
                        tile->PixelSet(x, y,
                                       kind == Pattern ? S::At(col * kRunTile + x + seed, row * kRunTile + y)
                                       : kind == Flat  ? S::A()
                                                       : S::Zero());
                if (kind == Flat) {
                    img.OptimizeTile(col, row, false);
                    ASSERT_EQ(img.Tile(col, row), nullptr);
                }
            }
    } else {
        for (int y = 0; y < kRunSrcH; ++y)
            for (int x = 0; x < kRunSrcW; ++x) img.PixelSet(x, y, S::At(x + seed, y));
    }
}

// A mask of sparse tiles over part of the source: one present tile of varied values,
// one flat tile, the rest absent.
void MakeMask(Tiled<CImage16>& mask)
{
    ASSERT_TRUE(mask.Resize(260, 150));
    CImage16* tile = mask.TileAlloc(1, 0);
    ASSERT_NE(tile, nullptr);
    for (int y = 0; y < kRunTile; ++y)
        for (int x = 0; x < kRunTile; ++x)
            tile->PixelSet(x, y, TBpp16{uint16_t((x * 911 + y * 307) % 65536)});
    CImage16* flat = mask.TileAlloc(0, 1);
    ASSERT_NE(flat, nullptr);
    flat->Fill(TBpp16{40000});
    mask.OptimizeTile(0, 1, false);
}

// A destination over every alpha class. Tiled: cells of the pattern, absent empty
// cells and absent flat cells, so that runs meet tiles of each kind.
template <class I>
void MakeDestination(I& img, int w, int h)
{
    using T = typename PlainOf<I>::Type;
    if constexpr (IsTiledImage<I>::value) {
        T plain;
        zelk::test::FillPattern(plain, w, h, 5);
        ASSERT_TRUE(img.Copy(&plain));
        for (int row = 0; row < img.TileRows(); ++row)
            for (int col = 0; col < img.TileCols(); ++col) {
                if ((col + row) % 3 == 1) img.SetTileColor(col, row, typename I::PixelType{});
                if ((col + row) % 3 == 2) img.SetTileColor(col, row, ImageSample<T>::B());
            }
    } else {
        zelk::test::FillPattern(img, w, h, 5);
    }
}

template <class I>
void CopyImage(I& to, const I& from)
{
    if constexpr (IsTiledImage<I>::value)
        ASSERT_TRUE(to.Copy(from));
    else
        to = from;
}

// The same pixels; tiled images also the same tiles present and flat colours.
template <class I>
bool Same(const I& a, const I& b)
{
    using P = typename I::PixelType;
    if constexpr (IsTiledImage<I>::value) {
        for (int row = 0; row < a.TileRows(); ++row)
            for (int col = 0; col < a.TileCols(); ++col) {
                const auto *ta = a.Tile(col, row), *tb = b.Tile(col, row);
                if (!ta != !tb) return false;
                if (!ta) {
                    if (!(a.TileColor(col, row) == b.TileColor(col, row))) return false;
                } else if (!Same(*ta, *tb)) {
                    return false;
                }
            }
        return true;
    } else {
        for (int y = 0; y < a.Height(); ++y)
            if (std::memcmp(a.PixelAddress(0, y), b.PixelAddress(0, y), size_t(a.Width()) * sizeof(P)))
                return false;
        return true;
    }
}

struct NGeometry {
    const char* name;
    int dx, dy, sx, sy, w, h;
};

// Destination 290 x 140.
constexpr int kRunDstW = 290, kRunDstH = 140;
const NGeometry kRunGeometries[] = {
    {"whole source at the origin", 0, 0, 0, 0, kRunSrcW, kRunSrcH},
    {"runs starting inside tiles", 13, 9, 101, 3, 250, 140},
    {"source and destination edges", -40, -7, -5, 60, 400, 400},
    // The middle column of cells alone: an absent empty cell above a pattern, so a row
    // of the first tile row has nothing to draw and one of the second has.
    {"an empty cell above a painted one", 5, 3, 130, 0, 100, 150},
};

template <class D, class S>
struct NPair {
    using Dst = D;
    using Src = S;
};

template <class P>
class RectRuns : public ::testing::Test {
};

using RunPairs = ::testing::Types<
    NPair<CImage32, Tiled<CImage1>>, NPair<CImage32, Tiled<CImage8>>, NPair<CImage32, Tiled<CImage16>>,
    NPair<CImage32, Tiled<CImage32>>, NPair<CImage32, Tiled<CImage64>>, NPair<CImage64, Tiled<CImage1>>,
    NPair<CImage64, Tiled<CImage8>>, NPair<CImage64, Tiled<CImage16>>, NPair<CImage64, Tiled<CImage32>>,
    NPair<CImage64, Tiled<CImage64>>, NPair<CImage8, Tiled<CImage8>>, NPair<CImage32, CImage32>,
    NPair<CImage64, CImage64>, NPair<Tiled<CImage32>, CImage32>, NPair<Tiled<CImage8>, CImage32>,
    NPair<Tiled<CImage64>, Tiled<CImage16>>, NPair<Tiled<CImage32>, Tiled<CImage32>>>;
TYPED_TEST_SUITE(RectRuns, RunPairs);

// Every blit type (and one past them), with and without masks, and gamma for the types
// that read it: the runs leave what BltRect leaves, in one piece and in row ranges cut
// across tile rows.
TYPED_TEST(RectRuns, MatchRowGatheringBlits)
{
    using Dst = typename TypeParam::Dst;
    using Src = typename TypeParam::Src;
    using D = typename Dst::PixelType;
    Src src;
    MakeSource(src, 3);
    Tiled<CImage16> mask;
    MakeMask(mask);
    CBltRectMask masks;
    masks.Add(&mask, 20, -9);
    masks.Add(&mask, -150, 40);
    Dst start;
    MakeDestination(start, kRunDstW, kRunDstH);

    for (const NGeometry& g : kRunGeometries)
        for (int type = 0; type <= BLT_TYPE_COUNT; ++type)
            for (int variant = 0; variant < 3; ++variant) {
                const bool masked = variant == 1, gamma = variant == 2;
                // Masks act on tiled sources only, the gamma flag on the Normal types only.
                if (masked && !IsTiledImage<Src>::value) continue;
                if (gamma && type != BltIndex(TBltType::Normal) && type != BltIndex(TBltType::NormalDA))
                    continue;
                SCOPED_TRACE(std::string(g.name) + ", type " + std::to_string(type) +
                             (masked ? ", masked" : "") + (gamma ? ", gamma" : ""));
                CBltInfo<D> info;
                info.type = BltType(type);
                info.opacity = typename CBltInfo<D>::TOpacity(TBltOpacity<D>::FULL == 255 ? 201 : 50021);
                info.color = ImageSample<typename PlainOf<Dst>::Type>::B();
                info.gamma = gamma;
                info.cacheIndex = 2;
                CBltInfo<D> runsInfo = info, piecesInfo = info;
                Dst gathered, runs, pieces;
                CopyImage(gathered, start);
                CopyImage(runs, start);
                CopyImage(pieces, start);
                const CBltRectMask* m = masked ? &masks : nullptr;

                const bool ok = BltRect(&info, gathered, g.dx, g.dy, src, g.sx, g.sy, g.w, g.h, m);
                EXPECT_EQ(BltRectRuns(&runsInfo, runs, g.dx, g.dy, src, g.sx, g.sy, g.w, g.h, m), ok);
                EXPECT_TRUE(Same(runs, gathered));
                EXPECT_TRUE(rect_expect::SameRect(runsInfo.changed, info.changed));
                EXPECT_EQ(runsInfo.cur.x, info.cur.x);
                EXPECT_EQ(runsInfo.cur.y, info.cur.y);

                TClipBltInfo clip;
                if (!blt_rect_detail::Prepare(&piecesInfo, pieces, g.dx, g.dy, src, g.sx, g.sy, g.w, g.h,
                                              &clip))
                    continue;
                const auto kernel =
                    GetBltFunc(&piecesInfo, static_cast<const typename Src::PixelType*>(nullptr));
                const int cuts[] = {INT_MIN, 7, 61, 130, INT_MAX};
                for (size_t k = 0; k + 1 < std::size(cuts); ++k)
                    BltRectRows(&piecesInfo, kernel, pieces, src, clip, m, cuts[k], cuts[k + 1]);
                EXPECT_TRUE(Same(pieces, gathered));
                EXPECT_TRUE(rect_expect::SameRect(piecesInfo.changed, info.changed));
                EXPECT_EQ(piecesInfo.cur.y, info.cur.y);
            }
}

} // namespace
