#include "zelk/core/dirty_rect.h"

#include "rect_expect.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <utility>
#include <vector>

using namespace zelk;
using rect_expect::SameRect;
using rect_expect::SameRects;

namespace {

std::vector<NRECT> Tiles(const CDirtyRect& g)
{
    std::vector<NRECT> v;
    g.GetRects(v);
    return v;
}

std::vector<NRECT> Once(CDirtyRect& g)
{
    std::vector<NRECT> v;
    g.GetRectsOnce(v);
    return v;
}

std::vector<NRECT> OnceChunks(CDirtyRect& g)
{
    std::vector<NRECT> v;
    g.GetRectsOnceChunk(v);
    return v;
}

// A grid of 300 x 300 pixels in 128-pixel tiles: three columns and rows, the
// last ones only 44 pixels inside the grid.
class DirtyGrid300 : public testing::Test {
protected:
    CDirtyRect grid{300, 300, 128};
};

} // namespace

TEST(DirtyGridSize, DefaultIsOneCleanTile)
{
    CDirtyRect g;
    EXPECT_EQ(g.Width(), 128);
    EXPECT_EQ(g.Height(), 128);
    EXPECT_EQ(g.Unit(), 128);
    EXPECT_EQ(g.TileWidth(), 1);
    EXPECT_EQ(g.TileHeight(), 1);
    EXPECT_EQ(g.Tiles().size(), 1u);
    EXPECT_TRUE(g.IsNull());
    EXPECT_NE(g.Tile(0, 0), nullptr);
    EXPECT_EQ(g.Tile(1, 0), nullptr);
    EXPECT_EQ(g.Tile(0, -1), nullptr);
}

TEST(DirtyGridSize, ColumnsAndRowsRoundUp)
{
    CDirtyRect g(300, 129, 64);
    EXPECT_EQ(g.TileWidth(), 5);
    EXPECT_EQ(g.TileHeight(), 3);
    EXPECT_EQ(g.Tiles().size(), 15u);
    CDirtyRect empty(0, 50, 128);
    EXPECT_EQ(empty.TileWidth(), 0);
    empty.Add(0, 0, 10, 10);
    EXPECT_TRUE(empty.IsNull());
}

TEST_F(DirtyGrid300, MarksAcrossFourTilesKeepExactAreas)
{
    grid.Add(100, 100, 100, 100);
    const std::pair<int, int> dirty[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const NRECT areas[] = {{100, 100, 28, 28}, {128, 100, 72, 28}, {100, 128, 28, 72}, {128, 128, 72, 72}};
    for (int i = 0; i < 4; ++i) {
        const CDirtyRect::DirtyInfo* t = grid.Tile(dirty[i].first, dirty[i].second);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->dirty);
        EXPECT_TRUE(SameRect(t->area, areas[i]));
    }
    EXPECT_FALSE(grid.Tile(2, 0)->dirty);
    EXPECT_FALSE(grid.Tile(0, 2)->dirty);

    EXPECT_TRUE(SameRects(Tiles(grid), {{0, 0, 128, 128}, {128, 0, 128, 128}, {0, 128, 128, 128}, {128, 128, 128, 128}}));
    NRECT bound;
    grid.GetRect(&bound);
    EXPECT_TRUE(SameRect(bound, NRECT(0, 0, 256, 256)));
    EXPECT_TRUE(SameRect(grid.GetRectMin(), NRECT(100, 100, 100, 100)));
    EXPECT_TRUE(SameRects(grid.GetRectsMin(), {areas[0], areas[1], areas[2], areas[3]}));
    EXPECT_TRUE(SameRects(grid.GetRectsMinChunk(), {{100, 100, 100, 28}, {100, 128, 100, 72}}));
    EXPECT_TRUE(SameRects(grid.GetRectsMinChunk(true), grid.GetRectsMinChunk()));
    EXPECT_TRUE(SameRects(grid.GetRectsMinChunk(false), grid.GetRectsMin()));
    EXPECT_EQ(grid.RectsSumPercent(), 100);
}

TEST_F(DirtyGrid300, RepeatedMarksUniteInsideTile)
{
    grid.Add(10, 10, 5, 5);
    grid.Add(40, 2, 10, 3);
    EXPECT_TRUE(SameRect(grid.Tile(0, 0)->area, NRECT(10, 2, 40, 13)));
}

TEST_F(DirtyGrid300, WholeTilesReachPastTheEdgeButExactAreasDoNot)
{
    grid.Add(250, 0, 100, 10);
    EXPECT_TRUE(SameRects(Tiles(grid), {{128, 0, 128, 128}, {256, 0, 128, 128}}));
    EXPECT_TRUE(SameRects(grid.GetRectsMin(), {{250, 0, 6, 10}, {256, 0, 44, 10}}));
}

struct EdgeCase {
    NRECT r;
    std::vector<std::pair<int, int>> tiles;
    NRECT exact;
};

TEST_F(DirtyGrid300, MarksAtTheEdgesTable)
{
    const EdgeCase cases[] = {
        {{-10, -10, 20, 20}, {{0, 0}}, {0, 0, 10, 10}},
        {{290, 290, 50, 50}, {{2, 2}}, {290, 290, 10, 10}},
        {{127, 0, 2, 1}, {{0, 0}, {1, 0}}, {127, 0, 2, 1}},
        {{128, 128, 128, 128}, {{1, 1}}, {128, 128, 128, 128}},   // tile-aligned: no spill
        {{300, 0, 10, 10}, {{2, 0}}, {}},         // past the pixels, inside the last tile
        {{384, 0, 10, 10}, {}, {}},                               // right of the last tile
        {{-20, -20, 20, 20}, {}, {}},                             // ends at the origin
        {{}, {}, {}},                                             // null marks nothing
        {{5, 5, 0, 0}, {{0, 0}}, {}},                             // marks the tile, no area
        // Huge rectangles: the range is limited to the grid and nothing overflows.
        {{0, 0, INT_MAX, INT_MAX}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
         {0, 0, 300, 300}},
        {{INT_MIN / 2, 200, INT_MAX, 1}, {{0, 1}, {1, 1}, {2, 1}}, {0, 200, 300, 1}},
        {{INT_MAX - 5, 0, 5, 5}, {}, {}},
    };
    for (const EdgeCase& c : cases) {
        grid.Clear();
        grid.Add(&c.r);
        std::vector<NRECT> want;
        for (const auto& t : c.tiles)
            want.push_back(NRECT(t.first * 128, t.second * 128, 128, 128));
        EXPECT_TRUE(SameRects(Tiles(grid), want)) << rect_expect::Str(c.r);
        EXPECT_TRUE(SameRect(grid.GetRectMin(), c.exact)) << rect_expect::Str(c.r);
        EXPECT_EQ(grid.IsNull(), c.tiles.empty()) << rect_expect::Str(c.r);
    }
}

TEST_F(DirtyGrid300, SetDirtyWithoutAreaIsListedOnlyAsTile)
{
    grid.SetDirty(1, 0, nullptr);
    grid.SetDirty(3, 0, nullptr); // outside: ignored
    grid.SetDirty(-1, 0, nullptr);
    EXPECT_TRUE(SameRects(Tiles(grid), {{128, 0, 128, 128}}));
    EXPECT_TRUE(grid.GetRectsMin().empty());
    EXPECT_TRUE(grid.GetRectMin().IsNull());
    EXPECT_EQ(grid.RectsSumPercent(), 100);

    // A tile without an exact area breaks a row run.
    grid.Add(0, 0, 10, 10);
    grid.Add(260, 5, 10, 10);
    EXPECT_TRUE(SameRects(grid.GetRectsMinChunk(), {{0, 0, 10, 10}, {260, 5, 10, 10}}));
}

TEST_F(DirtyGrid300, SetDirtyClipsAreaToTileAndGrid)
{
    const NRECT area(200, 200, 500, 500);
    grid.SetDirty(2, 2, &area);
    EXPECT_TRUE(SameRect(grid.Tile(2, 2)->area, NRECT(256, 256, 44, 44)));
    const NRECT away(0, 0, 10, 10);
    grid.SetDirty(1, 1, &away);
    EXPECT_TRUE(grid.Tile(1, 1)->dirty);
    EXPECT_TRUE(grid.Tile(1, 1)->area.IsNull());
}

TEST(DirtyGridChunks, BlockGivesOneChunkPerRow)
{
    CDirtyRect g(512, 512, 128);
    g.Add(0, 0, 256, 256);
    EXPECT_TRUE(SameRects(OnceChunks(g), {{0, 0, 256, 128}, {0, 128, 256, 128}}));
    EXPECT_TRUE(OnceChunks(g).empty());
}

TEST(DirtyGridChunks, ColumnsAndSeparateTiles)
{
    CDirtyRect g(640, 512, 128);
    // A column: the lower tile's top meets the chunk's bottom over the same span.
    g.Add(0, 0, 10, 200);
    // Two tiles with a gap between them stay apart.
    g.Add(256, 0, 10, 10);
    g.Add(520, 0, 10, 10);
    EXPECT_TRUE(SameRects(OnceChunks(g), {{0, 0, 128, 256}, {256, 0, 128, 128}, {512, 0, 128, 128}}));
}

TEST(DirtyGridChunks, ChunksAreNeverMergedWithEachOther)
{
    // X . X
    // X X X
    // Columns 0 and 2 grow downwards into two chunks. The middle tile of row 1
    // shares only part of the first chunk's taller edge and a corner of the
    // second, so it starts a third, and nothing joins the chunks afterwards.
    CDirtyRect g(384, 256, 128);
    g.SetDirty(0, 0, nullptr);
    g.SetDirty(2, 0, nullptr);
    g.Add(0, 128, 384, 1);
    EXPECT_TRUE(SameRects(OnceChunks(g), {{0, 0, 128, 256}, {256, 0, 128, 256}, {128, 128, 128, 128}}));
}

TEST(DirtyGridChunks, TileJoinsFirstTouchingChunk)
{
    CDirtyRect g(384, 128, 128);
    g.SetDirty(0, 0, nullptr);
    g.SetDirty(1, 0, nullptr);
    g.SetDirty(2, 0, nullptr);
    EXPECT_TRUE(SameRects(OnceChunks(g), {{0, 0, 384, 128}}));
}

TEST(DirtyGridOnce, EachTileIsHandedOutOnceUntilCleared)
{
    CDirtyRect g(512, 512, 128);
    g.Add(0, 0, 200, 10);
    EXPECT_TRUE(SameRects(Once(g), {{0, 0, 128, 128}, {128, 0, 128, 128}}));
    EXPECT_TRUE(Once(g).empty());
    g.Add(150, 150, 10, 10); // a new tile and ...
    g.Add(5, 5, 1, 1);       // ... one handed out already
    EXPECT_TRUE(SameRects(Once(g), {{128, 128, 128, 128}}));
    // Plain queries are not affected by the marks.
    EXPECT_EQ(Tiles(g).size(), 3u);
    std::vector<NRECT> notOnce;
    g.GetRects(notOnce, false);
    EXPECT_EQ(notOnce.size(), 3u);

    g.Clear();
    EXPECT_TRUE(g.IsNull());
    EXPECT_TRUE(Once(g).empty());
    g.Add(0, 0, 1, 1);
    EXPECT_TRUE(SameRects(Once(g), {{0, 0, 128, 128}}));
}

TEST(DirtyGridClear, ClearTileAndIndex)
{
    CDirtyRect g(256, 256, 128);
    g.Add(0, 0, 10, 10);
    g.ClearTile(0, 0);
    EXPECT_TRUE(g.IsNull());
    EXPECT_TRUE(g.GetRectMin().IsNull());
    g.ClearTile(5, 5); // outside: nothing
    g.Add(200, 200, 10, 10);
    EXPECT_TRUE(SameRects(Tiles(g), {{128, 128, 128, 128}}));

    g.Add(0, 130, 1, 1);
    g.ClearIndex(3);
    EXPECT_TRUE(SameRects(Tiles(g), {{0, 128, 128, 128}}));
    g.ClearIndex(4);  // out of range: ignored
    g.ClearIndex(-1);
    EXPECT_TRUE(SameRects(Tiles(g), {{0, 128, 128, 128}}));
}

TEST(DirtyGridResize, SameSizeKeepsMarksUnlessCleared)
{
    CDirtyRect g(256, 256, 128);
    g.Add(0, 0, 10, 10);
    g.Resize(256, 256, 128, false);
    EXPECT_TRUE(SameRects(g.GetRectsMin(), {{0, 0, 10, 10}}));
    g.Resize(256, 256, 0, true);   // no unit: nothing changes
    g.Resize(-1, 256, 128, true);  // no negative sizes: nothing changes
    EXPECT_TRUE(SameRects(g.GetRectsMin(), {{0, 0, 10, 10}}));
    EXPECT_EQ(g.Width(), 256);
    g.Resize(256, 256, 128, true);
    EXPECT_TRUE(g.IsNull());

    g.Add(0, 0, 10, 10);
    g.Resize(257, 256, 128, false); // any change of size drops the marks
    EXPECT_TRUE(g.IsNull());
    EXPECT_EQ(g.TileWidth(), 3);
    g.Add(0, 0, 10, 10);
    g.Resize(257, 256, 64, false);
    EXPECT_TRUE(g.IsNull());
    EXPECT_EQ(g.TileWidth(), 5);
    EXPECT_EQ(g.TileHeight(), 4);
}

TEST(DirtyGridCopy, CopiedMarksAreVisible)
{
    CDirtyRect src(300, 200, 64);
    src.Add(10, 10, 100, 20);
    src.Add(250, 150, 5, 5);
    CDirtyRect dst(512, 512, 128);
    dst.Add(400, 400, 10, 10);
    dst.Copy(src);
    EXPECT_EQ(dst.Width(), 300);
    EXPECT_EQ(dst.Height(), 200);
    EXPECT_EQ(dst.Unit(), 64);
    EXPECT_FALSE(dst.IsNull());
    EXPECT_TRUE(SameRects(dst.GetRectsMin(), src.GetRectsMin()));
    EXPECT_TRUE(SameRects(dst.GetRectsMin(), {{10, 10, 54, 20}, {64, 10, 46, 20}, {250, 150, 5, 5}}));
    EXPECT_TRUE(SameRect(dst.GetRectMin(), NRECT(10, 10, 245, 145)));

    // Copying a clean grid leaves a clean grid.
    CDirtyRect clean(300, 200, 64);
    dst.Copy(&clean);
    EXPECT_TRUE(dst.IsNull());
}

TEST(DirtyGridCopy, CopyKeepsHandOutMarksAndSelfCopyKeepsEverything)
{
    CDirtyRect src(256, 256, 128);
    src.Add(0, 0, 200, 10);
    EXPECT_EQ(Once(src).size(), 2u);
    src.Add(0, 200, 1, 1);
    CDirtyRect dst;
    dst.Copy(src);
    EXPECT_TRUE(SameRects(Once(dst), {{0, 128, 128, 128}}));

    src.Copy(src);
    EXPECT_EQ(Tiles(src).size(), 3u);
    EXPECT_TRUE(SameRects(src.GetRectsMin(), {{0, 0, 128, 10}, {128, 0, 72, 10}, {0, 200, 1, 1}}));
}

TEST(DirtyGridMerge, AddingAnotherGridReCutsItsExactAreas)
{
    CDirtyRect fine(256, 256, 64);
    fine.Add(60, 60, 10, 10);
    ASSERT_EQ(fine.GetRectsMin().size(), 4u);
    CDirtyRect coarse(256, 256, 128);
    coarse.Add(&fine);
    EXPECT_TRUE(SameRects(Tiles(coarse), {{0, 0, 128, 128}}));
    EXPECT_TRUE(SameRect(coarse.Tile(0, 0)->area, NRECT(60, 60, 10, 10)));
    coarse.Add(&coarse);
    EXPECT_TRUE(SameRect(coarse.GetRectMin(), NRECT(60, 60, 10, 10)));
}

TEST(DirtyGridCoverage, PercentOfExactBound)
{
    CDirtyRect g(512, 512, 128);
    EXPECT_EQ(g.RectsSumPercent(), 100); // nothing dirty: empty bound
    g.Add(0, 0, 128, 128);
    g.Add(384, 384, 128, 128);
    // 2 * 128^2 of a 512^2 bound: 12.5 %, truncated.
    EXPECT_EQ(g.RectsSumPercent(), 12);
}

TEST(DirtyGridCoverage, LargeAreasDoNotOverflow)
{
    // The bound is 2^32 pixels and the dirty sum 2^31 + 1: both beyond 32 bits.
    CDirtyRect g(65536, 65536, 128);
    g.Add(0, 0, 65536, 32768);
    g.Add(0, 65535, 1, 1);
    EXPECT_EQ(g.RectsSumPercent(), 50);
}

// Marking a rectangle leaves every tile as marking each tile under it alone with the
// same rectangle does, over many marks that unite inside tiles, on grids whose last
// column and row reach past their pixels, for rectangles inside, across and beyond
// the edges. (Empty rectangles are in the edge table above.)
TEST(DirtyGridAdd, EachTileKeepsWhatMarkingItAloneKeeps)
{
    std::mt19937 rng(7);
    for (const int unit : {32, 128}) {
        for (const std::pair<int, int> size :
             {std::make_pair(300, 300), std::make_pair(4096, 130), std::make_pair(31, 1)}) {
            CDirtyRect fast(size.first, size.second, unit), each(size.first, size.second, unit);
            const int columns = (size.first + unit - 1) / unit, rows = (size.second + unit - 1) / unit;
            for (int mark = 0; mark < 300; ++mark) {
                const NRECT r(int(rng() % (size.first + 80)) - 40, int(rng() % (size.second + 80)) - 40,
                              1 + int(rng() % (mark % 5 ? 40 : 700)), 1 + int(rng() % (mark % 7 ? 40 : 700)));
                fast.Add(&r);
                for (int row = 0; row < rows; ++row)
                    for (int col = 0; col < columns; ++col) {
                        const NRECT tile(col * unit, row * unit, unit, unit);
                        if (!NRECT::And(&tile, &r).IsNull()) each.SetDirty(col, row, &r);
                    }
            }
            for (int row = 0; row < rows; ++row)
                for (int col = 0; col < columns; ++col) {
                    ASSERT_EQ(fast.Tile(col, row)->dirty, each.Tile(col, row)->dirty) << col << ", " << row;
                    ASSERT_TRUE(SameRect(fast.Tile(col, row)->area, each.Tile(col, row)->area))
                        << col << ", " << row;
                }
            EXPECT_TRUE(SameRects(Tiles(fast), Tiles(each)));
            EXPECT_TRUE(SameRects(fast.GetRectsMin(), each.GetRectsMin()));
        }
    }
}
