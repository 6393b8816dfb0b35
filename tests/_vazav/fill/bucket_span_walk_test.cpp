// The span walk of the scan-line fills against a plain four-way search written here:
// small images with random walls, seeds anywhere, limits, both the per-layer fill
// (32-bit, tolerance) and the fast fill over whole rows (8-bit).
#include "_vazav/fill/bucket_fill.h"
#include "tests/_vazav/edit/edit_test_canvas.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zelk {
namespace {

using TMask8 = CImageTile<CImage8>;

struct WallCase {
    const char* name;
    // Both must be at least 1, since the trial loop takes a remainder by each to pick a seed.
    int w, h;
    // Compared with a draw from 0 to 99, so 0 leaves the image fully open and 100 would wall every
    // pixel.
    int wallPercent; // walls among the pixels
    unsigned seed;
    bool limited; // a limit rectangle inside the image
};

const WallCase kWalls[] = {
    {"Open", 70, 45, 0, 1, false},           {"Sparse", 70, 45, 15, 2, false},
    {"Dense", 70, 45, 40, 3, false},         {"Maze", 131, 97, 30, 4, false},
    {"OneRow", 77, 1, 20, 5, false},         {"OneColumn", 1, 63, 20, 6, false},
    {"Limited", 90, 70, 25, 7, true},        {"LimitedOpen", 90, 70, 0, 8, true},
    {"AcrossTiles", 300, 140, 35, 9, false},
};

// What the plain search finds: the region, its size and whether it reached an edge.
struct NRegion {
    // Row-major, pixel (x, y) at y * w + x, the same layout as the open map given to the search.
    std::vector<char> in;
    int count = 0;
    // Refers to the edges of the image, not to those of a limit rectangle.
    bool border = false;
};

// Depth-first search over the four direct neighbours. A seed that is a wall, or lies outside the
// image or the limit, gives an empty region with count 0.
NRegion Search(const std::vector<char>& open, int w, int h, int sx, int sy, const NRECT* limit)
{
    NRegion r;
    r.in.assign(open.size(), 0);
    const auto allowed = [&](int x, int y) {
        // The range tests come first, so the index into open is only formed for coordinates inside
        // the image.
        if (x < 0 || y < 0 || x >= w || y >= h || !open[size_t(y) * w + x]) return false;
        return !limit || (x >= limit->x && y >= limit->y && x < limit->x + limit->width &&
                          y < limit->y + limit->height);
    };
    if (!allowed(sx, sy)) return r;
    std::vector<int> stack{sy * w + sx};
    r.in[size_t(stack[0])] = 1;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % w, y = i / w;
        ++r.count;
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) r.border = true;
        // Neighbours are kept as coordinates rather than indices: left of x = 0 is x = -1, which
        // allowed rejects, while index - 1 would land on the end of the row above.
        const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& q : nb) {
            if (!allowed(q[0], q[1]) || r.in[size_t(q[1]) * w + q[0]]) continue;
            // Marked when pushed, not when popped, so a pixel reached from several sides enters
            // the stack once and count stays exact.
            r.in[size_t(q[1]) * w + q[0]] = 1;
            stack.push_back(q[1] * w + q[0]);
        }
    }
    return r;
}

// Counts pixels missing from the mask as well as pixels filled beyond the region; any nonzero mask
// value is taken as filled.
int Wrong(const TMask8& mask, const NRegion& want, int w, int h)
{
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            wrong += (TilePixel(mask, x, y).v != 0) != (want.in[size_t(y) * w + x] != 0);
    return wrong;
}

class BucketSpanWalk : public ::testing::TestWithParam<WallCase> {};

TEST_P(BucketSpanWalk, RegionCountAndBorderMatchAPlainSearch)
{
    const WallCase& c = GetParam();
    // The engine's sequence is fixed by the standard and reduced with plain remainders, so a case
    // builds the same image and seeds on every run.
    std::mt19937 rng(c.seed);
    // Open pixels are near-white words (equal at tolerance 0 only to themselves, within
    // tolerance 10 of each other); walls are dark.
    std::vector<char> open(size_t(c.w) * c.h);
    std::vector<uint32_t> words(open.size());
    CImageTile<CImage32> src32;
    CImageTile<CImage8> src8;
    ASSERT_TRUE(src32.Resize(c.w, c.h));
    ASSERT_TRUE(src8.Resize(c.w, c.h));
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const bool wall = int(rng() % 100) < c.wallPercent;
            const size_t i = size_t(y) * c.w + x;
            open[i] = !wall;
            // Open words are 0xFFFFFFFF, 0xFFFFFFFE or 0xFFFFFFFD, at most 2 apart in the lowest
            // byte, while a wall's 0x20 colour bytes are far beyond tolerance 10.
            words[i] = wall ? 0xFF202020u : 0xFFFFFFFFu - (rng() % 3);
            test::Poke(src32, x, y, MakeBpp32(words[i]));
            test::Poke(src8, x, y, TBpp8{uint8_t(wall ? 0 : 255)});
        }
    // For the 90 x 70 cases this is x 18..71 and y 11..56, clear of every image edge.
    const NRECT box(c.w / 5, c.h / 6, c.w * 3 / 5, c.h * 2 / 3);
    const NRECT* limit = c.limited ? &box : nullptr;
    for (int trial = 0; trial < 12; ++trial) {
        const int sx = int(rng() % unsigned(c.w)), sy = int(rng() % unsigned(c.h));
        const size_t si = size_t(sy) * c.w + sx;
        if (!open[si]) continue;
        const NRegion want = Search(open, c.w, c.h, sx, sy, limit);
        // The seed is open here, so an empty region means it fell outside the limit.
        if (limit && want.count == 0) continue;
        {
            // Tolerance 10 joins every near-white word.
            TMask8 mask;
            ASSERT_TRUE(mask.Resize(c.w, c.h));
            CBucketResult r;
            ASSERT_TRUE(FillBucket(src32, mask, sx, sy, TBpp8{255}, 10, limit, r));
            EXPECT_EQ(r.pixelCount, want.count) << sx << "," << sy;
            if (!limit) {
                EXPECT_EQ(r.touchedBorder, want.border) << sx << "," << sy;
            }
            EXPECT_EQ(Wrong(mask, want, c.w, c.h), 0) << sx << "," << sy;
        }
        {
            // Tolerance 0 parts the near-white words again: only the seed's own word.
            std::vector<char> same(open.size());
            // Open pixels with another word now act as walls, so this region can be smaller than
            // want but still holds the seed.
            for (size_t i = 0; i < open.size(); ++i) same[i] = open[i] && words[i] == words[si];
            const NRegion exact = Search(same, c.w, c.h, sx, sy, limit);
            TMask8 mask;
            ASSERT_TRUE(mask.Resize(c.w, c.h));
            CBucketResult r;
            ASSERT_TRUE(FillBucket(src32, mask, sx, sy, TBpp8{255}, 0, limit, r));
            EXPECT_EQ(r.pixelCount, exact.count) << sx << "," << sy;
            EXPECT_EQ(Wrong(mask, exact, c.w, c.h), 0) << sx << "," << sy;
        }
        {
            CBucketFastWrapper rows(&src8);
            TMask8 mask;
            ASSERT_TRUE(mask.Resize(c.w, c.h));
            // The 8-bit image has one value for all open pixels, so even tolerance 0 must give the
            // wide region want, not exact. This call returns no count or border flag, which leaves
            // the mask to compare.
            ASSERT_TRUE(
                CFillBucketFast::_FillBucket(rows, mask, sx, sy, TBpp8{255}, 0, false, limit, nullptr));
            EXPECT_EQ(Wrong(mask, want, c.w, c.h), 0) << sx << "," << sy;
        }
    }
}

// GoogleTest needs these suffixes to be unique and made of letters and digits, which binds the
// names in kWalls.
INSTANTIATE_TEST_SUITE_P(Walls, BucketSpanWalk, ::testing::ValuesIn(kWalls),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelk
