/*
 * Checks the brush symmetry setting, which turns one stroke into several copies by mirroring,
 * turning or tiling each point. Table rows pair a setting with a point, a copy index and the
 * expected position; Make() builds the object under test from the row, and Apply then rewrites the
 * coordinates in place. StrokeNum() ties the tests together, because valid copy indexes run from 0
 * to one below it. The remaining tests cover counts, limits, out-of-range copies, extreme input,
 * point lists and copying.
 */
#include "_vazav/brush/symmetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace zelk;

namespace {

// All mappings run on a 100 x 80 canvas: centre (50, 40), 2 x 2 tiles of 50 x 40.
constexpr int kW = 100;
constexpr int kH = 80;

// Plain description of a symmetry, so that table rows stay short. Its defaults match those
// DefaultsAndTileCountLimits expects of a new CVazavBrushSymmetry, so each helper below sets just
// what its kind uses.
struct NSetting {
    int kind = CVazavBrushSymmetry::KIND_NONE;
    int lineType = 0;
    int rotateNum = 2;
    bool mirror = false;
    int tilesX = 2;
    int tilesY = 2;
    bool halfDrop = false;

    // Writes every field whatever the kind. The line and rotation values are assigned directly
    // through the accessors, so a count of 0 or -2 can be tested, while the tile counts pass
    // through SetTileNum and its limits.
    CVazavBrushSymmetry Make() const
    {
        CVazavBrushSymmetry s;
        s.SetType(kind);
        s.LineType() = lineType;
        s.RotateNum() = rotateNum;
        s.RotateMirror() = mirror;
        s.SetTileNum(tilesX, tilesY);
        s.SetHalfDrop(halfDrop);
        return s;
    }
};

NSetting None() { return NSetting{}; }
// On this canvas line type 0 sends x to 100 - x and line type 1 sends y to 80 - y; the table also
// uses 2 as an unknown type that moves nothing.
NSetting Line(int lineType) { NSetting s; s.kind = CVazavBrushSymmetry::KIND_LINE; s.lineType = lineType; return s; }
// The count is the number of turns; mirroring adds as many reflections, so Rotate(3, true) makes 6
// copies.
NSetting Rotate(int count, bool mirror)
{
    NSetting s;
    s.kind = CVazavBrushSymmetry::KIND_ROTATE;
    s.rotateNum = count;
    s.mirror = mirror;
    return s;
}
// The counts divide the canvas: Tile(4, 1) gives tiles of 25 x 80, and Tile(2, 2) gives 50 x 40.
NSetting Tile(int across, int down, bool halfDrop)
{
    NSetting s;
    s.kind = CVazavBrushSymmetry::KIND_TILE;
    s.tilesX = across;
    s.tilesY = down;
    s.halfDrop = halfDrop;
    return s;
}

struct NCase {
    const char* what;
    NSetting setting;
    // Start point of the stroke. For tiles it selects the tile that moves are measured from, even
    // when the mapped point lies elsewhere; the expected line and rotation results do not use it.
    CVector2<double> origin;
    CVector2<double> in;
    // Mirrored rotations number the turns first, then the reflections. Tiles are numbered row by
    // row from one tile above and left of the canvas: with 2 tiles across a row holds 4 copies, so
    // copy 6 is column 6 % 4 - 1 = 1, row 6 / 4 - 1 = 0.
    int copy;
    CVector2<double> out;
};

// Expected positions worked out from the geometry: mirror lines through the
// canvas middle, turns about (50, 40) (y points down, so a positive angle turns
// from +x towards +y), reflections about axes through the centre, and whole-tile
// moves relative to the tile holding the origin.
const NCase kCases[] = {
    {"none keeps the point", None(), {10, 5}, {10, 5}, 0, {10, 5}},
    {"line copy 0 keeps the point", Line(0), {10, 5}, {10, 5}, 0, {10, 5}},
    {"line 0 mirrors left-right", Line(0), {10, 5}, {10, 5}, 1, {90, 5}},
    {"line 1 mirrors top-bottom", Line(1), {10, 5}, {10, 5}, 1, {10, 75}},
    {"unknown line kind keeps the point", Line(2), {10, 5}, {10, 5}, 1, {10, 5}},

    {"rotate 4, copy 0", Rotate(4, false), {0, 0}, {60, 40}, 0, {60, 40}},
    {"rotate 4, quarter turn", Rotate(4, false), {0, 0}, {60, 40}, 1, {50, 50}},
    {"rotate 4, half turn", Rotate(4, false), {0, 0}, {60, 40}, 2, {40, 40}},
    {"rotate 4, three quarters", Rotate(4, false), {0, 0}, {60, 40}, 3, {50, 30}},
    {"rotate 3, third turn", Rotate(3, false), {0, 0}, {60, 40}, 1, {45, 40 + 5 * std::sqrt(3.0)}},
    {"rotate 2, off-axis half turn", Rotate(2, false), {0, 0}, {60, 45}, 1, {40, 35}},

    {"mirrored 2, copy 0", Rotate(2, true), {0, 0}, {60, 45}, 0, {60, 45}},
    {"mirrored 2, half turn", Rotate(2, true), {0, 0}, {60, 45}, 1, {40, 35}},
    {"mirrored 2, about the horizontal middle", Rotate(2, true), {0, 0}, {60, 45}, 2, {60, 35}},
    {"mirrored 2, about the vertical middle", Rotate(2, true), {0, 0}, {60, 45}, 3, {40, 45}},
    {"mirrored 2, point left of centre", Rotate(2, true), {0, 0}, {30, 20}, 2, {30, 60}},
    {"mirrored 2, point left of centre, vertical", Rotate(2, true), {0, 0}, {30, 20}, 3, {70, 20}},
    {"mirrored 4, quarter turn", Rotate(4, true), {0, 0}, {60, 45}, 1, {45, 50}},
    {"mirrored 4, three quarters", Rotate(4, true), {0, 0}, {60, 45}, 3, {55, 30}},
    {"mirrored 4, about the -45 degree axis", Rotate(4, true), {0, 0}, {60, 45}, 4, {45, 30}},
    {"mirrored 4, about the horizontal middle", Rotate(4, true), {0, 0}, {60, 45}, 5, {60, 35}},
    {"mirrored 4, about the 45 degree axis", Rotate(4, true), {0, 0}, {60, 45}, 6, {55, 50}},
    {"mirrored 4, about the vertical middle", Rotate(4, true), {0, 0}, {60, 45}, 7, {40, 45}},
    {"mirrored 4, point above-left", Rotate(4, true), {0, 0}, {40, 20}, 6, {30, 30}},

    {"tile copy 0 is the ring's corner", Tile(2, 2, false), {10, 5}, {10, 5}, 0, {-40, -35}},
    {"tile copy of the origin's tile", Tile(2, 2, false), {10, 5}, {10, 5}, 5, {10, 5}},
    {"tile one to the right", Tile(2, 2, false), {10, 5}, {10, 5}, 6, {60, 5}},
    {"tile far corner of the ring", Tile(2, 2, false), {10, 5}, {10, 5}, 15, {110, 85}},
    {"tile relative to a later origin tile", Tile(2, 2, false), {60, 45}, {60, 45}, 5, {10, 5}},
    {"tile, point away from the origin", Tile(2, 2, false), {60, 45}, {70, 47}, 10, {70, 47}},
    {"tile 4 x 1", Tile(4, 1, false), {30, 10}, {30, 10}, 7, {5, 10}},
    {"half drop: even origin column, odd column drops", Tile(2, 2, true), {10, 5}, {10, 5}, 6, {60, -15}},
    {"half drop: column -1 counts as odd", Tile(2, 2, true), {10, 5}, {10, 5}, 4, {-40, -15}},
    {"half drop: the origin's column stays", Tile(2, 2, true), {10, 5}, {10, 5}, 5, {10, 5}},
    {"half drop: odd origin column, even column drops", Tile(2, 2, true), {60, 5}, {60, 5}, 5, {10, -15}},
    {"half drop: odd origin column stays", Tile(2, 2, true), {60, 5}, {60, 5}, 6, {60, 5}},
};

TEST(BrushSymmetry, MapsPointsAsTheGeometrySays)
{
    for (const NCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const CVazavBrushSymmetry s = c.setting.Make();
        // An index past the end would leave the point unmoved, so a row expecting no movement
        // could pass without testing its copy.
        ASSERT_LT(c.copy, s.StrokeNum());
        double x = c.in.x;
        double y = c.in.y;
        s.Apply(x, y, c.copy, kW, kH, c.origin);
        EXPECT_NEAR(x, c.out.x, 1e-9);
        EXPECT_NEAR(y, c.out.y, 1e-9);
    }
}

// Tiles include a border of one tile on every side, so the count is (across + 2) * (down + 2): 1 x
// 3 gives 3 * 5 = 15. A rotation count of zero or less gives no copies, mirrored or not.
TEST(BrushSymmetry, CopyCounts)
{
    const struct {
        NSetting setting;
        int count;
    } cases[] = {
        {None(), 1},           {Line(0), 2},           {Line(1), 2},
        {Rotate(3, false), 3}, {Rotate(3, true), 6},   {Rotate(5, true), 10},
        {Rotate(0, false), 0}, {Rotate(-2, true), 0},  {Tile(2, 2, false), 16},
        {Tile(1, 3, true), 15}, {Tile(16, 16, false), 324},
    };
    for (const auto& c : cases) EXPECT_EQ(c.setting.Make().StrokeNum(), c.count);
}

// Each tile count is limited to 1..16 independently of the other: (0, 40) becomes (1, 16), and
// (17, 1) becomes (16, 1).
TEST(BrushSymmetry, DefaultsAndTileCountLimits)
{
    CVazavBrushSymmetry s;
    EXPECT_TRUE(s.TypeNone());
    EXPECT_EQ(s.LineType(), 0);
    EXPECT_EQ(s.RotateType(), 0);
    EXPECT_EQ(s.RotateNum(), 2);
    EXPECT_FALSE(s.RotateMirror());
    EXPECT_EQ(s.TileNumX(), 2);
    EXPECT_EQ(s.TileNumY(), 2);
    EXPECT_FALSE(s.HalfDrop());

    const struct {
        int across, down, x, y;
    } limits[] = {{0, 40, 1, 16}, {-5, 16, 1, 16}, {7, 3, 7, 3}, {17, 1, 16, 1}};
    for (const auto& c : limits) {
        s.SetTileNum(c.across, c.down);
        EXPECT_EQ(s.TileNumX(), c.x);
        EXPECT_EQ(s.TileNumY(), c.y);
    }
}

TEST(BrushSymmetry, KindPredicatesFollowTheKind)
{
    CVazavBrushSymmetry s;
    // Runs one past the last known kind, so the object leaves the loop holding kind 4 for the
    // checks that follow.
    for (int kind = 0; kind <= 4; ++kind) {
        s.SetType(kind);
        EXPECT_EQ(s.Type(), kind);
        EXPECT_EQ(s.TypeNone(), kind == 0);
        EXPECT_EQ(s.TypeLine(), kind == 1);
        EXPECT_EQ(s.TypeRotate(), kind == 2);
        EXPECT_EQ(s.TypeTile(), kind == 3);
    }
    // An unknown kind draws the stroke once, unchanged.
    EXPECT_EQ(s.StrokeNum(), 1);
    double x = 3, y = 4;
    s.Apply(x, y, 0, kW, kH, {0, 0});
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}

TEST(BrushSymmetry, StrokeInOneTileRepeatsOverTheRingOfTiles)
{
    const CVazavBrushSymmetry s = Tile(2, 2, false).Make();
    const CVector2<double> origin(12, 7);
    std::set<std::pair<int, int>> tiles;
    for (int n = 0; n < s.StrokeNum(); ++n) {
        double x = 20, y = 30;
        s.Apply(x, y, n, kW, kH, origin);
        // Every copy keeps the point's place inside its tile.
        EXPECT_NEAR(x - 50 * std::floor(x / 50), 20, 1e-9);
        // Floor is needed for copies above the canvas: y = -10 gives -10 - 40 * (-1) = 30, whereas
        // truncation would choose tile 0 and give -10.
        EXPECT_NEAR(y - 40 * std::floor(y / 40), 30, 1e-9);
        tiles.insert({int(std::floor(x / 50)), int(std::floor(y / 40))});
    }
    std::set<std::pair<int, int>> expected;
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i) expected.insert({i, j});
    // The set drops duplicates, so 16 copies filling 16 different cells also shows that no two
    // copies land on the same tile.
    EXPECT_EQ(tiles, expected);
}

TEST(BrushSymmetry, CopiesOutsideTheRangeLeaveThePointAlone)
{
    const NSetting settings[] = {Line(0), Rotate(4, false), Rotate(3, true), Tile(2, 2, true)};
    for (const NSetting& setting : settings) {
        const CVazavBrushSymmetry s = setting.Make();
        // StrokeNum() itself is the first invalid index, for example 6 for Rotate(3, true).
        for (int n : {-1, s.StrokeNum(), s.StrokeNum() + 7}) {
            double x = 17, y = 23;
            s.Apply(x, y, n, kW, kH, {60, 45});
            // Compared exactly, since an ignored copy must not even pick up rounding error.
            EXPECT_EQ(x, 17);
            EXPECT_EQ(y, 23);
        }
    }
}

// Covers input that could lead to division by a zero tile size or to a tile index too large for an
// integer. The tile checks demand finite results, not particular positions.
TEST(BrushSymmetry, RotationOfNoCopiesAndDegenerateTilesStayFinite)
{
    // A rotation of no copies has nothing to map.
    CVazavBrushSymmetry none = Rotate(0, true).Make();
    double x = 10, y = 10;
    none.Apply(x, y, 0, kW, kH, {0, 0});
    EXPECT_EQ(x, 10);

    // A zero-sized canvas or a start point far off gives finite positions.
    const CVazavBrushSymmetry tile = Tile(3, 3, true).Make();
    for (const CVector2<double>& origin : {CVector2<double>(5, 5), CVector2<double>(1e300, -1e300),
                                           CVector2<double>(std::nan(""), 0)}) {
        for (int n = 0; n < tile.StrokeNum(); ++n) {
            double px = 5, py = 5;
            tile.Apply(px, py, n, 0, 0, origin);
            EXPECT_TRUE(std::isfinite(px) && std::isfinite(py));
            // Apply has overwritten the point, so it is reset before the second canvas size is
            // tried.
            px = 5, py = 5;
            tile.Apply(px, py, n, kW, kH, origin);
            EXPECT_TRUE(std::isfinite(px) && std::isfinite(py));
        }
    }
}

// Both list forms change the points in place and keep their order and grouping. Mirroring these
// whole numbers is exact, so it is compared with equality; the turn is allowed a small tolerance.
TEST(BrushSymmetry, PointListsMapEveryPoint)
{
    const CVazavBrushSymmetry s = Line(0).Make();
    std::vector<CVector2<double>> points = {{10, 5}, {30, 7}};
    s.Apply(points, 1, kW, kH, {10, 5});
    EXPECT_EQ(points[0].x, 90);
    EXPECT_EQ(points[1].x, 70);
    EXPECT_EQ(points[1].y, 7);

    const CVazavBrushSymmetry r = Rotate(4, false).Make();
    // Inner lists of different lengths show that each is walked to its own end. A quarter turn
    // sends the offset (dx, dy) from the centre to (-dy, dx), so (50, 30), offset (0, -10), lands
    // on (60, 40).
    std::vector<std::vector<CVector2<double>>> lists = {{{60, 40}}, {{50, 30}, {40, 40}}};
    r.Apply(lists, 1, kW, kH, {0, 0});
    EXPECT_NEAR(lists[0][0].x, 50, 1e-9);
    EXPECT_NEAR(lists[0][0].y, 50, 1e-9);
    EXPECT_NEAR(lists[1][0].x, 60, 1e-9);
    EXPECT_NEAR(lists[1][0].y, 40, 1e-9);
    EXPECT_NEAR(lists[1][1].x, 50, 1e-9);
    EXPECT_NEAR(lists[1][1].y, 30, 1e-9);
}

// The kind is tile, yet the line and rotation values must survive the copy too. The kind, types,
// counts and flags differ from their defaults, so a member left out of the copy would show.
TEST(BrushSymmetry, SettingIsCopiedWhole)
{
    CVazavBrushSymmetry s = Tile(5, 7, true).Make();
    s.LineType() = 1;
    s.LineBase() = CLine(1, 2, 3, 4);
    s.RotateType() = 3;
    s.RotateBase() = CVector2<double>(8, 9);
    s.RotateNum() = 5;
    s.RotateMirror() = true;
    const CVazavBrushSymmetry t = s;
    EXPECT_TRUE(t.TypeTile());
    EXPECT_EQ(t.TileNumX(), 5);
    EXPECT_EQ(t.TileNumY(), 7);
    EXPECT_TRUE(t.HalfDrop());
    EXPECT_EQ(t.LineType(), 1);
    EXPECT_EQ(t.LineBase().y1, 4);
    EXPECT_EQ(t.RotateType(), 3);
    EXPECT_EQ(t.RotateBase().y, 9);
    EXPECT_EQ(t.RotateNum(), 5);
    EXPECT_TRUE(t.RotateMirror());
}

} // namespace
