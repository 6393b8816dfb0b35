// The grid's queries answer from the tiles marked since the last clear: whatever
// the order of the marks, single tiles cleared and marked again, copies, clears and
// more marks than the grid has tiles, each query equals the scan of every tile's
// record in grid order.
#include "zelk/core/dirty_rect.h"

#include "rect_expect.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace zelk;
using rect_expect::SameRect;
using rect_expect::SameRects;

namespace {

// The answers of a scan of every record, row by row.
struct NScan {
    NRECT bound, boundMin;
    std::vector<NRECT> tiles, mins, chunks;
    bool null = true;

    explicit NScan(const CDirtyRect& g)
    {
        const int unit = g.Unit();
        for (int row = 0; row < g.TileHeight(); ++row) {
            NRECT run;
            for (int col = 0; col < g.TileWidth(); ++col) {
                const CDirtyRect::DirtyInfo& t = *g.Tile(col, row);
                if (t.dirty) {
                    null = false;
                    const NRECT tile(col * unit, row * unit, unit, unit);
                    bound.Add(&tile);
                    tiles.push_back(tile);
                    boundMin.Add(&t.area);
                }
                if (t.dirty && !t.area.IsNull()) {
                    mins.push_back(t.area);
                    run.Add(&t.area);
                } else if (!run.IsNull()) {
                    chunks.push_back(run);
                    run.SetNull();
                }
            }
            if (!run.IsNull()) chunks.push_back(run);
        }
    }
};

void ExpectAsScan(const CDirtyRect& g, int step)
{
    SCOPED_TRACE("step " + std::to_string(step));
    const NScan scan(g);
    EXPECT_EQ(g.IsNull(), scan.null);
    NRECT bound;
    g.GetRect(&bound);
    EXPECT_TRUE(SameRect(bound, scan.bound));
    EXPECT_TRUE(SameRect(g.GetRectMin(), scan.boundMin));
    std::vector<NRECT> tiles;
    g.GetRects(tiles);
    EXPECT_TRUE(SameRects(tiles, scan.tiles));
    EXPECT_TRUE(SameRects(g.GetRectsMin(), scan.mins));
    EXPECT_TRUE(SameRects(g.GetRectsMinChunk(), scan.chunks));
}

TEST(DirtyGridListed, QueriesEqualTheScanOfEveryTile)
{
    // 7 x 5 tiles of 32 pixels, the last column and row partly outside.
    CDirtyRect g(210, 150, 32);
    std::mt19937 rng(7u);
    for (int step = 0; step < 400; ++step) {
        const unsigned what = rng() % 20;
        if (what < 12) {
            // Rectangles anywhere, partly outside, some without area inside the grid.
            const int x = int(rng() % 260) - 30, y = int(rng() % 200) - 30;
            g.Add(x, y, 1 + int(rng() % 70), 1 + int(rng() % 70));
        } else if (what < 14) {
            NRECT r(int(rng() % 200), int(rng() % 140), 5, 5);
            g.SetDirty(int(rng() % 8) - 1, int(rng() % 6) - 1, rng() % 2 ? &r : nullptr);
        } else if (what < 16) {
            g.ClearTile(int(rng() % 7), int(rng() % 5));
        } else if (what < 17) {
            g.ClearIndex(int(rng() % 40) - 2);
        } else if (what < 18) {
            std::vector<NRECT> once;
            g.GetRectsOnce(once);
        } else if (what < 19) {
            CDirtyRect copy;
            copy.Copy(g);
            ExpectAsScan(copy, step);
            g.Copy(copy);
        } else {
            g.Clear();
        }
        ExpectAsScan(g, step);
        if (HasFailure()) return;
    }
}

TEST(DirtyGridListed, ClearResetsEveryTileAfterManyMarks)
{
    // Marks, clears of single tiles and marks again, more of them than the grid has
    // tiles: the clear still leaves no record set, hand-out marks included.
    CDirtyRect g(96, 96, 32);
    for (int round = 0; round < 5; ++round)
        for (int i = 0; i < 9; ++i) {
            g.Add((i % 3) * 32, (i / 3) * 32, 4, 4);
            std::vector<NRECT> once;
            g.GetRectsOnce(once);
            if (round < 4) g.ClearIndex(i);
        }
    EXPECT_FALSE(g.IsNull());
    g.Clear();
    for (const CDirtyRect::DirtyInfo& t : g.Tiles()) {
        EXPECT_FALSE(t.dirty);
        EXPECT_FALSE(t.handedOut);
        EXPECT_TRUE(t.area.IsNull());
    }
    ExpectAsScan(g, 0);
    g.Add(40, 40, 4, 4);
    ExpectAsScan(g, 1);
}

} // namespace
