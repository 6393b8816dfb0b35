// Dab rectangles merged on their way into a dirty set: the set must end up exactly
// as if every rectangle had been added to it in turn.
#include "_vazav/brush/dirty_batch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zelk;

namespace {

void ExpectSameSets(const CDirtyRect& got, const CDirtyRect& want, const char* name)
{
    ASSERT_EQ(got.Tiles().size(), want.Tiles().size()) << name;
    for (size_t i = 0; i < got.Tiles().size(); ++i) {
        const CDirtyRect::DirtyInfo& a = got.Tiles()[i];
        const CDirtyRect::DirtyInfo& b = want.Tiles()[i];
        ASSERT_EQ(a.dirty, b.dirty) << name << " cell " << i;
        ASSERT_EQ(a.handedOut, b.handedOut) << name << " cell " << i;
        ASSERT_EQ(a.area.x, b.area.x) << name << " cell " << i;
        ASSERT_EQ(a.area.y, b.area.y) << name << " cell " << i;
        ASSERT_EQ(a.area.width, b.area.width) << name << " cell " << i;
        ASSERT_EQ(a.area.height, b.area.height) << name << " cell " << i;
    }
    EXPECT_EQ(got.IsNull(), want.IsNull()) << name;
    const std::vector<NRECT> a = got.GetRectsMinChunk(true), b = want.GetRectsMinChunk(true);
    ASSERT_EQ(a.size(), b.size()) << name;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x) << name;
        EXPECT_EQ(a[i].y, b[i].y) << name;
        EXPECT_EQ(a[i].width, b[i].width) << name;
        EXPECT_EQ(a[i].height, b[i].height) << name;
    }
}

// A walk of small dabs with jumps, dabs across cell and grid edges, dabs outside
// the grid, empty and null rectangles; a fixed generator keeps it the same.
std::vector<NRECT> Walk(int width, int height, int unit, uint32_t seed)
{
    uint32_t s = seed;
    const auto next = [&s](int n) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % uint32_t(n));
    };
    std::vector<NRECT> out;
    int x = width / 2, y = height / 2, r = 2;
    for (int k = 0; k < 4000; ++k) {
        switch (next(40)) {
        case 0: x = next(width + 2 * unit) - unit, y = next(height + 2 * unit) - unit; break;
        case 1: out.push_back(NRECT()); continue;
        case 2: out.push_back(NRECT(x, y, 0, 3)); continue;
        case 3: out.push_back(NRECT(x, y, 5, -2)); continue;
        case 4: out.push_back(NRECT(unit - 3, unit - 1, 6, 4)); continue;
        case 5: out.push_back(NRECT(width - 4, height - 3, 4, 3)); continue;
        case 6: out.push_back(NRECT(width - 4, height - 3, 5, 3)); continue;
        case 7: out.push_back(NRECT(0, 0, 3, 3)); continue;
        case 8: out.push_back(NRECT(x - unit, y - unit / 2, 3 * unit / 2, unit)); continue;
        case 9: r = 1 + next(5); break;
        default: break;
        }
        // Dabs one pixel apart, each a little wider or taller than the last now and
        // then, so runs cross cell and grid edges by every amount.
        x += next(3) - 1;
        y += next(3) - 1;
        out.push_back(NRECT(x - r, y - r, 2 * r + next(2), 2 * r + next(2)));
    }
    return out;
}

TEST(DirtyBatch, MarksTheSetAsEachRectangleInTurn)
{
    struct NCase {
        const char* name;
        int width, height, unit;
    };
    const NCase cases[] = {
        {"Tiles", 512, 384, 128}, {"RaggedEdge", 300, 130, 128}, {"SmallCells", 97, 61, 7},
        {"OneCell", 64, 64, 128}, {"Empty", 0, 0, 128},
    };
    for (const NCase& c : cases)
        for (uint32_t seed : {1u, 7u, 12345u}) {
            const std::vector<NRECT> walk = Walk(c.width, c.height, c.unit, seed);
            CDirtyRect want(c.width, c.height, c.unit), got(c.width, c.height, c.unit);
            // Short passes, each from a set holding one earlier mark: a long pass
            // would hide a misplaced bound under the marks of the dabs after it.
            for (size_t first = 0, n = 1; first < walk.size(); first += n, n = 1 + first % 7) {
                want.Clear();
                got.Clear();
                want.Add(5, 5, 10, 10);
                got.Add(5, 5, 10, 10);
                {
                    CDirtyBatch batch(&got);
                    for (size_t k = first; k < first + n && k < walk.size(); ++k) {
                        want.Add(&walk[k]);
                        batch.Add(walk[k]);
                    }
                }
                ExpectSameSets(got, want, c.name);
                if (HasFailure()) return;
            }
        }
}

TEST(DirtyBatch, FlushHandsOverTheRunAndANullSetTakesNothing)
{
    CDirtyRect dirty(256, 256, 128);
    CDirtyBatch batch(&dirty);
    batch.Add(NRECT(10, 10, 4, 4));
    batch.Add(NRECT(12, 20, 4, 4));
    EXPECT_TRUE(dirty.IsNull());
    batch.Flush();
    const NRECT bound = dirty.GetRectMin();
    EXPECT_EQ(bound.x, 10);
    EXPECT_EQ(bound.y, 10);
    EXPECT_EQ(bound.width, 6);
    EXPECT_EQ(bound.height, 14);
    CDirtyBatch none(nullptr);
    none.Add(NRECT(1, 1, 4, 4));
    none.Flush();
}

} // namespace
