// The span walk of the gap-closing and lasso fills: on tiny hand-worked images it
// writes exactly the region worked out by hand with the report that goes with it;
// and against the loops it replaced, kept here as they were, over a table of images
// (single pixels and rows, tile borders at 128, flat and allocated cells, limits
// reaching off the image) every seed gives the same mask, report and answer.
#include "_vazav/fill/bucket_leak.h"
#include "_vazav/fill/lasso_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {
namespace {

using TMask8 = CImageTile<CImage8>;
using TWall = CImageTile<CImage1>;

// ---- The loops as they were ----

inline int Px(const TMask8& m, int x, int y) { return TilePixel(m, x, y).v; }
inline int Lasso(const TMask8& m, int x, int y) { return TilePixel(m, x, y).v; }
inline int Bit(const TWall& m, int x, int y) { return TilePixel(m, x, y).v & 1; }

// Writes one mask pixel, allocating the cell only when it has to. A flat cell already in the value
// is left flat, which matters because ExpectSame also compares which cells hold tiles. False means
// the allocation failed.
bool PutMask(TMask8& mask, int x, int y, TBpp8 value)
{
    const int col = x >> TMask8::TILE_SHIFT, row = y >> TMask8::TILE_SHIFT;
    CImage8* t = mask.Tile(col, row);
    if (!t) {
        if (mask.TileColor(col, row) == value) return true;
        t = mask.TileAlloc(col, row);
        if (!t) return false;
    }
    t->PixelSetNC(x & TMask8::TILE_MASK, y & TMask8::TILE_MASK, value);
    return true;
}

// Reference fill in two passes. The main pass walks spans of the seed's density and queues the
// bank pixels it meets; the bank pass then grows from those. A nonzero mask pixel counts as done,
// so the mask must start at zero and the value must be nonzero. A leak is only reported in the
// result; false means a seed off the image or a failed allocation.
bool OldFillBucketLeak(const TMask8& density, TMask8& mask, const TMask8& bank, const TMask8& closed, int x,
                       int y, TBpp8 value, const NRECT* limit, CBucketResult& result)
{
    const int w = density.Width(), h = density.Height();
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const int seed = Px(density, x, y);
    // The column limits are half-open and held in 64 bits, so x plus width can't overflow. A limit
    // with x 1 and width 3 gives 1 and 4, which admits columns 1 to 3.
    const int64_t limX0 = limit ? limit->x : INT32_MIN;
    const int64_t limX1 = limit ? int64_t(limit->x) + limit->width : INT32_MAX;
    // Drops seeds that are already written or lie on a row outside the limit. Columns are tested
    // in the walks instead, so seeds can be queued without looking at the limit.
    auto skip = [&](NPOS s) {
        return Px(mask, s.x, s.y) != 0 ||
               (limit && (s.y < limit->y || int64_t(s.y) >= int64_t(limit->y) + limit->height));
    };
    auto insideClosed = [&](int px, int py) {
        // The cast turns a negative coordinate into a huge number, so one comparison rejects both
        // sides.
        return unsigned(px) < unsigned(closed.Width()) && unsigned(py) < unsigned(closed.Height());
    };
    NSeedQueue bankSeeds(0, 0);
    // The queue is constructed with a first seed in it; taking that out makes it start empty.
    bankSeeds.Take();
    NSeedQueue main(x, y);
    while (!main.Empty()) {
        const NPOS s = main.Take();
        if (skip(s)) continue;
        // -1 marks a direction in which nothing was written, so no end seeds are queued for it.
        int ends[2] = {-1, -1};
        // Both passes start on the seed pixel, left first and then right, so that pixel is handled
        // twice. This does no harm in the main pass, since it doesn't add to pixelCount.
        for (int pass = 0; pass < 2; ++pass) {
            const int step = pass == 0 ? -1 : 1;
            bool above = true, below = true;
            // -1 can't equal a pixel value, so the first closed pixel read on each side always
            // begins a new run.
            int prevAbove = -1, prevBelow = -1;
            for (int px = s.x;; px += step) {
                if (pass == 0 ? px < limX0 : px >= limX1) break;
                if (Px(density, px, s.y) != seed) break;
                // Tested after the density, so a wall ends the walk silently, while a pixel of the
                // seed's density that is cut off in the closed image is a leak.
                if (!insideClosed(px, s.y) || Px(closed, px, s.y) == 0) {
                    result.leaked = true;
                    break;
                }
                // Any nonzero bank value stops the main pass. A 128 is queued as well, but the
                // bank pass gives it up at once because it only accepts 255.
                if (Px(bank, px, s.y) != 0) {
                    bankSeeds.Push(px, s.y);
                    break;
                }
                if (!PutMask(mask, px, s.y, value)) return false;
                ends[pass] = px;
                for (int side = 0; side < 2; ++side) {
                    const int ny = side == 0 ? s.y - 1 : s.y + 1;
                    bool& flag = side == 0 ? above : below;
                    int& prev = side == 0 ? prevAbove : prevBelow;
                    const int c = Px(closed, px, ny);
                    // A change in the closed image starts a new run even where the density goes on
                    // unchanged. With closed values 255, 0, 255 in the next row, all three pixels
                    // are queued: the middle one reports the leak and the third lets the fill
                    // carry on behind it.
                    if (c != prev) flag = true;
                    prev = c;
                    if (ny < 0 || ny >= h) {
                        result.touchedBorder = true;
                    } else if (Px(density, px, ny) == seed) {
                        if (flag) main.Push(px, ny);
                        flag = false;
                    } else {
                        flag = true;
                    }
                }
                // Stops before the step would leave the image, so the density is never read at a
                // negative column or past the last one.
                if (pass == 0 ? px == 0 : px + 1 >= w) {
                    result.touchedBorder = true;
                    break;
                }
            }
        }
        // The flags above don't notice bank pixels, so the span's ends are queued too. If a span
        // over columns 0 to 5 lies above an open row with a bank pixel at 2, the seed at 0 fills
        // only 0 and 1, and the end seed at 5 comes back over 5, 4 and 3.
        for (int e : ends) {
            if (e < 0) continue;
            if (s.y >= 1 && Px(density, e, s.y - 1) == seed) main.Push(e, s.y - 1);
            if (s.y + 1 < h && Px(density, e, s.y + 1) == seed) main.Push(e, s.y + 1);
        }
    }
    // This pass looks at the bank alone, not at density or closed, so it can also run over walls
    // where the bank is 255.
    while (!bankSeeds.Empty()) {
        const NPOS s = bankSeeds.Take();
        if (skip(s)) continue;
        for (int pass = 0; pass < 2; ++pass) {
            const int step = pass == 0 ? -1 : 1;
            bool above = true, below = true;
            for (int px = s.x;; px += step) {
                if (pass == 0 ? px < limX0 : px >= limX1) break;
                if (px < 0 || px >= w || Px(bank, px, s.y) != 255) break;
                // Pixels the main pass has written are crossed but not counted. The test also
                // keeps the start pixel, which both directions visit, from being counted twice.
                if (Px(mask, px, s.y) == 0) {
                    if (!PutMask(mask, px, s.y, value)) return false;
                    ++result.pixelCount;
                }
                for (int side = 0; side < 2; ++side) {
                    const int ny = side == 0 ? s.y - 1 : s.y + 1;
                    bool& flag = side == 0 ? above : below;
                    if (ny < 0 || ny >= h) {
                        result.touchedBorder = true;
                    } else if (Px(bank, px, ny) == 255) {
                        if (flag) bankSeeds.Push(px, ny);
                        flag = false;
                    } else {
                        flag = true;
                    }
                }
                if (pass == 0 ? px == 0 : px + 1 >= w) {
                    result.touchedBorder = true;
                    break;
                }
            }
        }
    }
    return true;
}

// Reference for both lasso fills. Spans of the seed's wall bit are collected inside the lasso and
// drawn whole; with a gap image, gap pixels act as walls first and are joined afterwards. Scratch
// doubles as the record of finished pixels, so it must start at zero.
bool OldLassoRegion(int x, int y, const TWall& wall, TMask8& scratch, const TMask8& lasso, const TWall* gap,
                    TBpp8 value, CBucketResult& result)
{
    const int w = wall.Width(), h = wall.Height();
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    // The region is whatever shares this bit, so a seed on a wall fills the wall.
    const int s = Bit(wall, x, y);
    auto inLasso = [&](int px, int py) {
        return unsigned(px) < unsigned(lasso.Width()) && unsigned(py) < unsigned(lasso.Height()) &&
               Lasso(lasso, px, py) != 0;
    };
    // With no gap image this is always false, so the same loop serves as the plain lasso fill.
    auto isGap = [&](int px, int py) { return gap && Bit(*gap, px, py) != 0; };
    NSeedQueue seeds(x, y);
    NSeedQueue gaps(0, 0);
    gaps.Take();
    while (!seeds.Empty()) {
        const NPOS p = seeds.Take();
        if (Lasso(scratch, p.x, p.y) != 0 || isGap(p.x, p.y)) continue;
        // Starts as an empty span: for p.x 5, left is 6 and right is 4. If the first pixel is
        // refused, both directions stop there, left stays greater than right and nothing is drawn.
        int left = p.x + 1, right = p.x - 1;
        for (int pass = 0; pass < 2; ++pass) {
            const int step = pass == 0 ? -1 : 1;
            bool flags[2] = {true, true};
            for (int px = p.x;; px += step) {
                // The lasso is tested before the wall, so running into a wall pixel outside the
                // lasso is a leak too.
                if (!inLasso(px, p.y)) {
                    result.leaked = true;
                    break;
                }
                if (Bit(wall, px, p.y) != s) break;
                if (isGap(px, p.y)) {
                    gaps.Push(px, p.y);
                    break;
                }
                if (pass == 0)
                    left = px;
                else
                    right = px;
                for (int side = 0; side < 2; ++side) {
                    const int ny = side == 0 ? p.y - 1 : p.y + 1;
                    bool& flag = flags[side];
                    if (ny < 0 || ny >= h) {
                        result.touchedBorder = true;
                        continue;
                    }
                    // Gap pixels above and below are queued here, because the span itself only
                    // meets those on its own row. Duplicates are harmless, since open() refuses a
                    // pixel once it is written.
                    if (isGap(px, ny)) gaps.Push(px, ny);
                    if (!inLasso(px, ny)) {
                        result.leaked = true;
                        flag = true;
                    } else if (Bit(wall, px, ny) == s) {
                        if (flag) seeds.Push(px, ny);
                        flag = false;
                    } else {
                        flag = true;
                    }
                }
                if (pass == 0 ? px == 0 : px + 1 >= w) {
                    result.touchedBorder = true;
                    break;
                }
            }
        }
        if (left <= right) {
            scratch.DrawXLine(left, right, p.y, value, 255);
            // Reading both ends back is how a failed draw is noticed, as the call's own outcome
            // isn't used.
            if (Lasso(scratch, left, p.y) != value.v || Lasso(scratch, right, p.y) != value.v) return false;
            // Both ends are inclusive: columns 3 to 7 add 5.
            result.pixelCount += right - left + 1;
        }
    }
    // After a leak the gap pixels stay unjoined and gapCount stays 0, yet the answer is still
    // true.
    if (!gap || result.leaked) return true;
    // The gap pixels joined to the region; like the region they stay inside the
    // lasso mask and off the walls.
    auto open = [&](int px, int py) {
        // The column is checked before any image is read, so the widening loops below may probe
        // one step past either edge. Rows have to be checked by the caller.
        return px >= 0 && px < w && Bit(*gap, px, py) && Lasso(scratch, px, py) == 0 && inLasso(px, py) &&
               Bit(wall, px, py) == s;
    };
    while (!gaps.Empty()) {
        const NPOS p = gaps.Take();
        if (!open(p.x, p.y)) continue;
        int left = p.x, right = p.x;
        while (open(left - 1, p.y)) --left;
        while (open(right + 1, p.y)) ++right;
        // Neighbours are queued along the whole run, but only gap pixels pass open(), so this
        // flood never resumes the region on the far side of a gap.
        for (int px = left; px <= right; ++px)
            for (int ny : {p.y - 1, p.y + 1})
                if (ny >= 0 && ny < h && open(px, ny)) gaps.Push(px, ny);
        scratch.DrawXLine(left, right, p.y, value, 255);
        if (Lasso(scratch, left, p.y) != value.v) return false;
        result.gapCount += right - left + 1;
    }
    return true;
}

// ---- Inputs ----

uint32_t Hash(int x, int y, uint32_t salt)
{
    // Unsigned arithmetic wraps by definition, so the same position and salt give the same value
    // on every run and a failing image can be reproduced.
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Pixel (x, y) set to v where pick(x, y) says so; cells left flat otherwise, and
// one cell made flat in v when the pattern asks for it, so that both kinds of cell
// are crossed.
template <class T, class Pick>
void Paint(CImageTile<T>& img, typename CImageTile<T>::PixelType v, Pick pick, bool flatCell)
{
    // A fatal assertion in here only leaves Paint, not the test that called it.
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (pick(x, y)) {
                T* t = img.TileAlloc(x >> CImageTile<T>::TILE_SHIFT, y >> CImageTile<T>::TILE_SHIFT);
                ASSERT_NE(t, nullptr);
                t->PixelSetNC(x & CImageTile<T>::TILE_MASK, y & CImageTile<T>::TILE_MASK, v);
            }
    // Done after the loop, so the flat colour replaces whatever was painted in that cell. Images
    // with one column of cells skip it.
    if (flatCell && img.TileCols() > 1) img.SetTileColor(1, 0, v);
}

// One row of the image table. The salt selects the hashed pattern and also ends the test's name,
// so it must differ between rows of the same size.
struct NImages {
    int w, h;
    // Percent of walls, of closed-off pixels and of bank (or gap) pixels.
    int walls, cuts, banks;
    bool flatCell;
    uint32_t salt;
};

// The last row has no hashed walls at all, only the flat cell: with 128-pixel cells, its wall
// covers columns 128 to 199 and rows 0 to 127.
const NImages kImages[] = {
    {1, 1, 0, 0, 0, false, 1},      {1, 1, 50, 50, 50, false, 2},  {1, 9, 20, 10, 20, false, 3},
    {9, 1, 20, 10, 20, false, 4},   {3, 3, 30, 20, 30, false, 5},  {130, 130, 25, 3, 6, true, 6},
    {130, 130, 40, 1, 2, false, 7}, {260, 131, 30, 2, 4, true, 8}, {129, 257, 10, 0, 10, false, 9},
    {200, 140, 0, 0, 0, true, 10},
};

// Seeds: the corners, the centre, both sides of the tile border and hashed ones.
std::vector<NPOS> Seeds(const NImages& k)
{
    // Small images give repeated seeds; on 1x1 all of them are (0, 0). That only repeats a
    // comparison, since each run gets fresh masks.
    std::vector<NPOS> s = {{0, 0}, {k.w - 1, 0}, {0, k.h - 1}, {k.w - 1, k.h - 1}, {k.w / 2, k.h / 2}};
    // The four pixels around the point where four cells meet. Both sides must exceed 128 for
    // column and row 128 to exist.
    if (k.w > 128 && k.h > 128) s.insert(s.end(), {{127, 127}, {128, 127}, {127, 128}, {128, 128}});
    for (int i = 0; i < 12; ++i)
        s.push_back({int(Hash(i, 1, k.salt) % uint32_t(k.w)), int(Hash(i, 2, k.salt) % uint32_t(k.h))});
    return s;
}

auto Chance(uint32_t salt, int percent)
{
    // Captures by value, so the returned function outlives the call. The remainder is 0 to 99, so
    // 0 percent picks nothing and 25 percent picks remainders 0 to 24.
    return [salt, percent](int x, int y) { return int(Hash(x, y, salt) % 100) < percent; };
}

// Every pixel, allocated or flat, and which cells hold tiles.
template <class T>
void ExpectSame(const CImageTile<T>& a, const CImageTile<T>& b, const char* what)
{
    // Cell kinds are compared first because TilePixel reads flat and allocated cells alike; equal
    // pixels alone would hide a needlessly allocated tile.
    for (int row = 0; row < a.TileRows(); ++row)
        for (int col = 0; col < a.TileCols(); ++col)
            ASSERT_EQ(a.Tile(col, row) != nullptr, b.Tile(col, row) != nullptr)
                << what << " cell " << col << "," << row;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(TilePixel(a, x, y).v, TilePixel(b, x, y).v) << what << " at " << x << "," << y;
}

void ExpectSameResult(const CBucketResult& a, const CBucketResult& b)
{
    // Non-fatal checks, so one failure shows every field that differs.
    EXPECT_EQ(a.touchedBorder, b.touchedBorder);
    EXPECT_EQ(a.leaked, b.leaked);
    EXPECT_EQ(a.pixelCount, b.pixelCount);
    EXPECT_EQ(a.gapCount, b.gapCount);
}

class RegionWalk : public ::testing::TestWithParam<NImages> {};

TEST_P(RegionWalk, GapClosingFillMatchesTheLoopItReplaced)
{
    const NImages k = GetParam();
    TMask8 density, closed, bank;
    ASSERT_TRUE(density.Resize(k.w, k.h) && closed.Resize(k.w, k.h) && bank.Resize(k.w, k.h));
    Paint(density, TBpp8{255}, Chance(k.salt, k.walls), k.flatCell);
    closed.SetTileColor(0, 0, TBpp8{255});
    // Every cell is set to 255, so a pixel counts as cut off only where the next Paint puts a 0.
    for (int row = 0; row < closed.TileRows(); ++row)
        for (int col = 0; col < closed.TileCols(); ++col) closed.SetTileColor(col, row, TBpp8{255});
    // The offsets of 100, 200 and 300 keep each image's pattern independent of the walls and clear
    // of the salts in the table.
    Paint(closed, TBpp8{0}, Chance(k.salt + 100, k.cuts), false);
    // Bank values of 255 and of 128: the first pass stops at both, the second
    // grows over 255 only.
    Paint(bank, TBpp8{255}, Chance(k.salt + 200, k.banks), false);
    // Painted second, so a pixel picked by both patterns ends up as 128.
    Paint(bank, TBpp8{128}, Chance(k.salt + 300, k.banks / 2), false);
    // For a 130x130 image the first limit spans columns -5 to 65 and all rows, reaching off the
    // image on three sides. The second spans columns 43 to 108 and rows 32 to 97, so the corner
    // seeds lie outside it.
    const NRECT limits[] = {NRECT(-5, -3, k.w / 2 + 6, k.h + 10),
                            NRECT(k.w / 3, k.h / 4, k.w / 2 + 1, k.h / 2 + 1)};
    for (const NPOS s : Seeds(k))
        for (int l = -1; l < 2; ++l) {
            SCOPED_TRACE(::testing::Message() << "seed " << s.x << "," << s.y << " limit " << l);
            const NRECT* limit = l < 0 ? nullptr : &limits[l];
            // Fresh masks for each run, because pixels left from an earlier one would be taken as
            // already filled.
            TMask8 oldMask, newMask;
            ASSERT_TRUE(oldMask.Resize(k.w, k.h) && newMask.Resize(k.w, k.h));
            CBucketResult oldResult, newResult;
            const bool oldOk =
                OldFillBucketLeak(density, oldMask, bank, closed, s.x, s.y, TBpp8{255}, limit, oldResult);
            const bool newOk =
                FillBucketLeak(density, newMask, bank, closed, s.x, s.y, TBpp8{255}, limit, newResult);
            ASSERT_EQ(oldOk, newOk);
            ExpectSameResult(oldResult, newResult);
            ExpectSame(oldMask, newMask, "mask");
        }
}

TEST_P(RegionWalk, LassoFillsMatchTheLoopTheyReplaced)
{
    const NImages k = GetParam();
    TWall wall, gap;
    TMask8 lasso;
    ASSERT_TRUE(wall.Resize(k.w, k.h) && gap.Resize(k.w, k.h) && lasso.Resize(k.w, k.h));
    Paint(wall, TBpp1{1}, Chance(k.salt, k.walls), k.flatCell);
    // The lasso: everything but a border strip on the right and hashed holes.
    for (int row = 0; row < lasso.TileRows(); ++row)
        for (int col = 0; col < lasso.TileCols(); ++col) lasso.SetTileColor(col, row, TBpp8{255});
    // For width 130 the edge is 114, so columns 114 to 129 lie outside the lasso. For width 9 it
    // is column 8 alone.
    const int edge = k.w - k.w / 8;
    const auto holes = Chance(k.salt + 100, k.cuts);
    Paint(
        lasso, TBpp8{0}, [&](int x, int y) { return (k.w > 8 && x >= edge) || holes(x, y); }, false);
    Paint(gap, TBpp1{1}, Chance(k.salt + 200, k.banks), false);
    for (const NPOS s : Seeds(k))
        for (bool withGap : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "seed " << s.x << "," << s.y << " gap " << withGap);
            TMask8 oldScratch, newScratch;
            ASSERT_TRUE(oldScratch.Resize(k.w, k.h) && newScratch.Resize(k.w, k.h));
            CBucketResult oldResult, newResult;
            // A null gap makes the old loop the reference for FillBucketLasso, and the gap image
            // makes it the one for FillBucketLassoLeak2.
            const bool oldOk = OldLassoRegion(s.x, s.y, wall, oldScratch, lasso, withGap ? &gap : nullptr,
                                              TBpp8{255}, oldResult);
            const bool newOk =
                withGap ? FillBucketLassoLeak2(s.x, s.y, wall, newScratch, lasso, gap, TBpp8{255}, newResult)
                        : FillBucketLasso(s.x, s.y, wall, newScratch, lasso, TBpp8{255}, newResult);
            ASSERT_EQ(oldOk, newOk);
            ExpectSameResult(oldResult, newResult);
            ExpectSame(oldScratch, newScratch, "scratch");
        }
}

// A seed off the image is refused by both, the mask untouched.
TEST(RegionWalkSeeds, SeedsOutsideAreRefused)
{
    TMask8 density, closed, bank, mask, lasso;
    TWall wall;
    ASSERT_TRUE(density.Resize(5, 5) && closed.Resize(5, 5) && bank.Resize(5, 5) && mask.Resize(5, 5) &&
                lasso.Resize(5, 5) && wall.Resize(5, 5));
    // One step past each side of a 5x5 image; 5 is the first column or row outside. The mask is
    // shared by all calls, so a write by either fill would show.
    for (const NPOS s : {NPOS{-1, 0}, NPOS{0, -1}, NPOS{5, 0}, NPOS{0, 5}}) {
        CBucketResult r;
        EXPECT_FALSE(FillBucketLeak(density, mask, bank, closed, s.x, s.y, TBpp8{255}, nullptr, r));
        EXPECT_FALSE(FillBucketLasso(s.x, s.y, wall, mask, lasso, TBpp8{255}, r));
        // No tile and a flat colour of 0: the mask wasn't even allocated.
        EXPECT_EQ(mask.Tile(0, 0), nullptr);
        EXPECT_EQ(mask.TileColor(0, 0).v, 0);
    }
}

// ---- Hand-worked images ----
//
// One character a pixel, rows top to bottom. Inputs: '#' a wall (density 255, or a
// set wall bit), '.' open, 'c' open but cut off in the closed image (or outside the
// lasso), 'b' open on the bank (or a gap pixel of the lasso fill). Expected: '*'
// where the value is written.
struct NHandCase {
    // Also becomes the test's name, so it has to be unique and free of spaces and punctuation.
    const char* name;
    std::vector<const char*> image, expect;
    int x, y;
    bool limited;
    // Read only when limited is set.
    NRECT limit;
    bool touchedBorder, leaked;
    // Bank pixels only; the main pass doesn't count what it writes, so this is 0 even where the
    // whole image fills.
    int pixelCount;
};

template <class T>
void Put(CImageTile<T>& img, int x, int y, typename CImageTile<T>::PixelType v)
{
    // 7 and 127 are the shift and mask of a 128-pixel cell.
    if (T* tile = img.TileAlloc(x >> 7, y >> 7)) tile->PixelSetNC(x & 127, y & 127, v);
}

void ExpectWritten(const TMask8& mask, const std::vector<const char*>& expect)
{
    const int w = int(std::string(expect[0]).size()), h = int(expect.size());
    // The mask is turned back into text, so a failure prints the whole row beside the expected
    // one. Only exactly 255 becomes '*'.
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Px(mask, x, y) == 255) rows[size_t(y)][size_t(x)] = '*';
    for (int y = 0; y < h; ++y) EXPECT_EQ(rows[size_t(y)], expect[size_t(y)]) << "row " << y;
}

// In the first case the fill runs down columns 0 and 1, crosses under the wall on row 3 and climbs
// columns 3 to 5. In the last, the limit admits columns 1 to 3 of row 1; rows 0 and 2 exist, so no
// border is touched, and the seeds queued on them are dropped.
const NHandCase kLeakCases[] = {
    {"AroundTheEndOfAWall",
     {"..#...", "..#...", "..#...", "......"},
     {"**.***", "**.***", "**.***", "******"},
     0,
     0,
     false,
     NRECT(),
     true,
     false,
     0},
    {"AWallAcrossStopsTheFill",
     {"..#...", "..#...", "..#...", "..#..."},
     {"**....", "**....", "**....", "**...."},
     0,
     0,
     false,
     NRECT(),
     true,
     false,
     0},
    // The main pass stops at the bank pixel; the bank pass takes it and counts it.
    {"BankPixelJoinsAndCounts",
     {".#..", ".#..", ".b..", ".#.."},
     {"*...", "*...", "**..", "*..."},
     0,
     0,
     false,
     NRECT(),
     true,
     false,
     1},
    // A pixel the closing cut off is a leak; the fill goes round it.
    {"CutOffPixelIsALeak",
     {"....", ".c..", "...."},
     {"****", "*.**", "****"},
     0,
     0,
     false,
     NRECT(),
     true,
     true,
     0},
    // Inside the limit's columns and rows only, away from every edge.
    {"LimitKeepsOffTheEdges",
     {"......", "......", "......", "......"},
     {"......", ".***..", "......", "......"},
     2,
     1,
     true,
     NRECT(1, 1, 3, 1),
     false,
     false,
     0},
};

class RegionWalkHand : public ::testing::TestWithParam<NHandCase> {};

TEST_P(RegionWalkHand, GapClosingFillTakesTheHandWorkedRegion)
{
    const NHandCase& k = GetParam();
    const int w = int(std::string(k.image[0]).size()), h = int(k.image.size());
    TMask8 density, closed, bank, mask;
    ASSERT_TRUE(density.Resize(w, h) && closed.Resize(w, h) && bank.Resize(w, h) && mask.Resize(w, h));
    // One cell is enough, as the hand-worked images are far smaller than 128 pixels.
    closed.SetTileColor(0, 0, TBpp8{255});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = k.image[size_t(y)][x];
            if (c == '#') Put(density, x, y, TBpp8{255});
            if (c == 'c') Put(closed, x, y, TBpp8{0});
            if (c == 'b') Put(bank, x, y, TBpp8{255});
        }
    CBucketResult r;
    // True is expected even in the leaking case, since a leak is part of the report and not a
    // failure.
    ASSERT_TRUE(
        FillBucketLeak(density, mask, bank, closed, k.x, k.y, TBpp8{255}, k.limited ? &k.limit : nullptr, r));
    ExpectWritten(mask, k.expect);
    EXPECT_EQ(r.touchedBorder, k.touchedBorder);
    EXPECT_EQ(r.leaked, k.leaked);
    EXPECT_EQ(r.pixelCount, k.pixelCount);
}

INSTANTIATE_TEST_SUITE_P(Images, RegionWalkHand, ::testing::ValuesIn(kLeakCases),
                         [](const ::testing::TestParamInfo<NHandCase>& i) {
                             return std::string(i.param.name);
                         });

// The lasso fills on hand-worked images: a closed cell, a cell reaching outside the
// lasso, and a gap pixel that is a wall for the region and then joins it.
TEST(RegionWalkHandLasso, CellsLeaksAndGapPixels)
{
    struct Case {
        const char* name;
        std::vector<const char*> image, expect;
        int x, y;
        bool withGap, leaked;
        int gapCount;
    };
    // In the second case the pixel under (2, 1) is outside the lasso, which gives the leak. In the
    // third the region is (1, 1) alone, the gap pixel at (2, 1) joins it, and (3, 1) stays empty
    // because joining doesn't restart the fill beyond the gap.
    const Case cases[] = {
        {"ClosedCell",
         {"#####", "#...#", "#.#.#", "#####"},
         {".....", ".***.", ".*.*.", "....."},
         1,
         1,
         false,
         false,
         0},
        {"ReachesOutsideTheLasso", {"#####", "#...#", "#.c.#", "#####"}, {}, 1, 1, false, true, 0},
        {"GapPixelJoinsTheRegion",
         {"#####", "#.b.#", "#####"},
         {".....", ".**..", "....."},
         1,
         1,
         true,
         false,
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int w = int(std::string(k.image[0]).size()), h = int(k.image.size());
        TWall wall, gap;
        TMask8 lasso, scratch;
        ASSERT_TRUE(wall.Resize(w, h) && gap.Resize(w, h) && lasso.Resize(w, h) && scratch.Resize(w, h));
        lasso.SetTileColor(0, 0, TBpp8{255});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const char c = k.image[size_t(y)][x];
                if (c == '#') Put(wall, x, y, TBpp1{1});
                if (c == 'c') Put(lasso, x, y, TBpp8{0});
                if (c == 'b') Put(gap, x, y, TBpp1{1});
            }
        CBucketResult r;
        ASSERT_TRUE(k.withGap ? FillBucketLassoLeak2(k.x, k.y, wall, scratch, lasso, gap, TBpp8{255}, r)
                              : FillBucketLasso(k.x, k.y, wall, scratch, lasso, TBpp8{255}, r));
        EXPECT_EQ(r.leaked, k.leaked);
        EXPECT_EQ(r.gapCount, k.gapCount);
        // A case without an expected picture checks only the report; ExpectWritten reads the first
        // row and can't take an empty list.
        if (!k.expect.empty()) ExpectWritten(scratch, k.expect);
    }
}

INSTANTIATE_TEST_SUITE_P(Images, RegionWalk, ::testing::ValuesIn(kImages),
                         [](const ::testing::TestParamInfo<NImages>& i) {
                             // Size and salt together keep the names apart, as in 130x130_6 and
                             // 130x130_7.
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h) + "_" +
                                    std::to_string(i.param.salt);
                         });

} // namespace
} // namespace zelk
