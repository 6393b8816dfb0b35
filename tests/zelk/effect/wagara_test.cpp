#include "zelk/effect/wagara.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

using namespace zelk;

namespace {

const TBpp32 FG = MakeBpp32(0xFF102030);
const TBpp32 BG = MakeBpp32(0xFFF0E0D0);

// The tile sizes worked out from the pattern geometry, for the size the list passes.
std::pair<int, int> ExpectedTile(int type, int size)
{
    const double r3 = 1.7320508075688772;
    switch (type) {
    case CWagara::SEIGAIHA:
    case CWagara::HISHI_SEIGAIHA: return {2 * size, size};
    case CWagara::SANGI:
    case CWagara::CHIDORI:
    case CWagara::ICHIMATSU: return {2 * size, 2 * size};
    case CWagara::YAGASURI:
    case CWagara::YAGASURI2: {
        const int a = size / 2, b = a / 5;
        const int l = type == CWagara::YAGASURI2 ? 4 * a : 3 * a;
        return {4 * a + 2 * b, 2 * l};
    }
    case CWagara::UROKO: return {size, int(size * r3)};
    case CWagara::KIKKOU: {
        const int s = int(size * 0.5);
        return {2 * int(s * r3), 6 * s};
    }
    case CWagara::ASANOHA: return {int(2 * size * r3), 2 * size};
    case CWagara::TATEWAKU: return {size, int(2.5 * size)};
    case CWagara::SAYAGATA:
        // 10 u cos 30° across, 20 u sin 30° down; at 61 the computed height falls
        // just below 152.5.
        return size == 8 ? std::make_pair(17, 20)
               : size == 61 ? std::make_pair(132, 152)
                            : std::make_pair(1109, 1280);
    default: return {size, size};
    }
}

TEST(Wagara, EveryTypeHasItsTileSize)
{
    for (int size : {8, 61, 512}) {
        for (int type = 0; type < CWagara::TYPE_COUNT; ++type) {
            CImage32 tile;
            ASSERT_TRUE(CWagara::Draw(type, tile, size, FG, BG, 30, true));
            const auto expected = ExpectedTile(type, size);
            EXPECT_EQ(tile.Width(), expected.first) << "type " << type << " size " << size;
            EXPECT_EQ(tile.Height(), expected.second) << "type " << type << " size " << size;
        }
    }
    CImage32 tile;
    CWagara::Sayagata(tile, 61, FG, BG, true);
    EXPECT_EQ(tile.Width(), 132);
    EXPECT_EQ(tile.Height(), 152);
    CWagara::Sayagata(tile, 0, FG, BG, true);
    EXPECT_EQ(tile.Width(), 1);
    EXPECT_EQ(tile.Height(), 1);
    EXPECT_FALSE(CWagara::Draw(CWagara::TYPE_COUNT, tile, 8, FG, BG, 30, true));
}

TEST(Wagara, TransparentBackgroundLeavesUncoveredPixelsZero)
{
    for (int type = 0; type < CWagara::TYPE_COUNT; ++type) {
        for (bool aa : {false, true}) {
            CImage32 tile;
            ASSERT_TRUE(CWagara::Draw(type, tile, 61, FG, MakeBpp32(0), 30, aa));
            int empty = 0, inked = 0;
            for (int y = 0; y < tile.Height(); ++y)
                for (int x = 0; x < tile.Width(); ++x) {
                    const TBpp32 p = tile.PixelGet(x, y);
                    // A disc edge pixel reached at strength 0 keeps alpha 0 under the
                    // foreground's colour bits; nothing else may tint the background.
                    if (p.a == 0) {
                        const uint32_t tint = aa ? (FG.argb & 0xFFFFFF) : 0u;
                        ASSERT_TRUE(p.argb == 0 || p.argb == tint)
                            << "type " << type << " at " << x << "," << y;
                        ++empty;
                    } else {
                        // Ink is the foreground colour, at most at partial alpha.
                        ASSERT_EQ(p.argb & 0xFFFFFF, FG.argb & 0xFFFFFF) << "type " << type;
                        ++inked;
                    }
                }
            EXPECT_GT(empty, 0) << "type " << type;
            EXPECT_GT(inked, 0) << "type " << type;
        }
    }
}

// A reference tile of w x h in the background with foreground rectangles.
CImage32 Rects(int w, int h, std::initializer_list<NRECT> rects)
{
    CImage32 img(w, h);
    img.Fill(BG);
    for (const NRECT& r : rects)
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) img.PixelSet(x, y, FG);
    return img;
}

void ExpectSame(const CImage32& got, const CImage32& want, const char* what)
{
    ASSERT_EQ(got.Width(), want.Width()) << what;
    ASSERT_EQ(got.Height(), want.Height()) << what;
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
            ASSERT_EQ(got.PixelGet(x, y).argb, want.PixelGet(x, y).argb)
                << what << " at " << x << "," << y;
}

TEST(Wagara, RectanglePatternsEqualHandDrawnRectangles)
{
    for (int s : {8, 13, 64}) {
        CImage32 tile;
        CWagara::Ichimatsu(tile, s, FG, BG);
        ExpectSame(tile, Rects(2 * s, 2 * s, {{0, 0, s, s}, {s, s, s, s}}), "Ichimatsu");
        CWagara::Tatejima(tile, s, FG, BG);
        ExpectSame(tile, Rects(s, s, {{0, 0, s / 2, s}}), "Tatejima");
        CWagara::Yokojima(tile, s, FG, BG);
        ExpectSame(tile, Rects(s, s, {{0, 0, s, s / 2}}), "Yokojima");
    }
}

TEST(Wagara, ChidoriSquareIsSolidAndItsOppositeQuadrantEmpty)
{
    const int s = 40;
    CImage32 tile;
    CWagara::Chidori(tile, s, FG, BG, false);
    // Column s may take the one-pixel tip of the triangle left of it.
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            ASSERT_EQ(tile.PixelGet(x, s + y).argb, FG.argb) << x << "," << y;
            if (x > 0) {
                ASSERT_EQ(tile.PixelGet(s + x, y).argb, BG.argb) << x << "," << y;
            }
        }
}

TEST(Wagara, SangiIntegerBarsEqualHandDrawnBlocks)
{
    // Multiples of 8 take the integer bars with anti-aliasing, every size without.
    const std::pair<int, bool> cases[] = {{64, true}, {64, false}, {20, false}, {6, false}};
    for (const auto& c : cases) {
        const int s = c.first, u = s / 8, k = u / 2;
        CImage32 want(2 * s, 2 * s);
        want.Fill(BG);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < u; ++j)
                for (int t = 0; t < s - u; ++t) {
                    // Block A at (0, 0) and (s, s): horizontal bars.
                    for (int o : {0, s}) want.PixelSet(o + k + t, o + k + 2 * u * i + j, FG);
                    // Block B at (s, 0) and (0, s): vertical bars.
                    want.PixelSet(s + k + 2 * u * i + j, k + t, FG);
                    want.PixelSet(k + 2 * u * i + j, s + k + t, FG);
                }
        CImage32 tile;
        CWagara::Sangi(tile, s, FG, BG, c.second);
        ExpectSame(tile, want, "Sangi");
    }
}

// Foreground pixels on the row through the centre dot.
int CentreRun(int density)
{
    const int s = 200;
    CImage32 tile;
    CWagara::Mizutama(tile, s, FG, BG, density, false);
    int run = 0;
    for (int x = 0; x < s; ++x) run += tile.PixelGet(x, s / 2).argb == FG.argb;
    return run;
}

TEST(Wagara, MizutamaRadiusFollowsDensity)
{
    // Radius 0.025 s = 5 below density 5, s / 2 = 100 from 100 on, density / 200 s between.
    for (int d : {0, 4}) {
        EXPECT_GE(CentreRun(d), 8) << d;
        EXPECT_LE(CentreRun(d), 11) << d;
    }
    EXPECT_NEAR(CentreRun(40), 80, 2);
    for (int d : {100, 250}) EXPECT_GE(CentreRun(d), 198) << d;
}

TEST(Wagara, SeigaihaRingsAlternate)
{
    // Column s crosses the front wave at (s, 1.5 s) and, above it, the back wave at
    // (s, s / 2). Rings of width q = s / 6 from the centre: 0, ink, 0, ink, 0, ink.
    const int s = 120;
    CImage32 tile;
    CWagara::Seigaiha(tile, s, FG, BG, false);
    const std::pair<int, TBpp32> column[] = {
        {119, FG}, // 60.5 from the front centre: ring 3q .. 4q
        {90, BG},  // 90.5: 4q .. 5q
        {70, FG},  // 110.5: 5q .. 6q
        {50, BG},  // 9.5 from the back centre: inside q
        {30, FG},  // 29.5: q .. 2q
    };
    for (const auto& c : column) EXPECT_EQ(tile.PixelGet(s, c.first).argb, c.second.argb) << c.first;
}

} // namespace
