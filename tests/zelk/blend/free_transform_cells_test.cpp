// The cells of the free, perspective and mesh transforms against exact maps: the
// perspective grid against the homography of the source rectangle onto the corners
// (solved here), parallelograms against the bilinear grid, refused corner sets, and
// mesh grids against even spacing and straight edges.
#include "zelk/blend/free_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zelk::test {
namespace {

struct NPoint {
    double x, y;
};

// The projective map of the unit square onto the quad q0 .. q3 (corner order),
// from the square-to-quad solution of the eight linear equations.
struct NHomography {
    // The first three give x, the next three y, and g and h make the divisor both share. A
    // parallelogram makes g and h 0, which leaves an affine map.
    double a, b, c, d, e, f, g, h;
    explicit NHomography(const NPoint q[4])
    {
        // dx3 and dy3 measure how far the quad is from a parallelogram. For the trapezoid below
        // they are 320 and 0 and det is -288000, so g = 0 and h = -0.5: the divisor falls from 1
        // on the top edge to 0.5 on the bottom edge. If q1, q2 and q3 were collinear, det would be
        // 0.
        const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x, dx3 = q[0].x - q[1].x + q[2].x - q[3].x;
        const double dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y, dy3 = q[0].y - q[1].y + q[2].y - q[3].y;
        const double det = dx1 * dy2 - dx2 * dy1;
        g = (dx3 * dy2 - dx2 * dy3) / det;
        h = (dx1 * dy3 - dx3 * dy1) / det;
        a = q[1].x - q[0].x + g * q[1].x;
        b = q[3].x - q[0].x + h * q[3].x;
        c = q[0].x;
        d = q[1].y - q[0].y + g * q[1].y;
        e = q[3].y - q[0].y + h * q[3].y;
        f = q[0].y;
    }
    NPoint operator()(double u, double v) const
    {
        // u and v run over 0 .. 1. The middle of the trapezoid's source has w = 0.75 and y = 150 /
        // 0.75 = 200, not the halfway height 275.
        const double w = g * u + h * v + 1;
        return {(a * u + b * v + c) / w, (d * u + e * v + f) / w};
    }
};

// Pairs the quad with an sw x sh source in the order top left, top right, bottom right, bottom
// left. NHomography takes the same order, so the two can be compared point by point.
CTexmapVertex Corners(const NPoint q[4], double sw, double sh)
{
    CTexmapVertex c;
    const double u[4] = {0, sw, sw, 0}, v[4] = {0, 0, sh, sh};
    for (int k = 0; k < 4; ++k) c.Add(q[k].x, q[k].y, u[k], v[k]);
    return c;
}

// A seeded convex quad: four points at increasing angles around a centre.
void RandomConvex(uint32_t seed, NPoint q[4])
{
    // Each call steps the seed, wrapping modulo 2^32, and turns its upper 24 bits into a fraction
    // from 0 up to but not including 1.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 4; ++k) {
        // The base angles are 90 degrees apart and each moves by at most 0.45 radians, so
        // neighbours stay about 0.67 to 2.47 radians apart. The corners keep their order, and with
        // no gap reaching pi the centre lies inside.
        const double angle = -3 * pi / 4 + k * pi / 2 + (next() - 0.5) * 0.9;
        const double r = 200 + 250 * next();
        q[k] = {400 + r * std::cos(angle), 350 + r * std::sin(angle)};
    }
}

TEST(PerspectiveCells, EveryGridPointLiesOnTheHomographyOfTheSourceRectangle)
{
    struct Case {
        std::string name;
        NPoint q[4];
    };
    std::vector<Case> cases = {
        {"trapezoid", {{100, 50}, {420, 50}, {600, 500}, {-40, 500}}},
        {"kite", {{300, 20}, {560, 240}, {300, 700}, {40, 240}}},
        {"strong perspective", {{10, 10}, {700, 120}, {690, 300}, {30, 600}}},
    };
    for (uint32_t s = 1; s <= 8; ++s) {
        Case c{"random " + std::to_string(s), {}};
        RandomConvex(s, c.q);
        cases.push_back(c);
    }
    constexpr int DEPTH = 6, N = 1 << DEPTH;
    constexpr double SIDE = 512;
    for (const Case& c : cases) {
        CFreeTransformPersp persp;
        persp.depth = DEPTH;
        std::vector<CTexmapVertex> cells;
        ASSERT_TRUE(persp.Export(Corners(c.q, SIDE, SIDE), cells)) << c.name;
        ASSERT_EQ(cells.size(), size_t(N * N)) << c.name;
        const NHomography map(c.q);
        double worst = 0;
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) {
                // Cells come row by row, and the vertices go round each cell from its top left, so
                // di and dj turn vertex k into a grid point. Cell 65 is i = 1, j = 1; its vertex 2
                // is grid point (2, 2), where u = v = 16.
                const CTexmapVertex& cell = cells[size_t(j * N + i)];
                const int di[4] = {0, 1, 1, 0}, dj[4] = {0, 0, 1, 1};
                for (int k = 0; k < 4; ++k) {
                    const TTexmapVertex& p = cell.vertex[k];
                    // The source grid is even.
                    ASSERT_NEAR(p.u, (i + di[k]) * SIDE / N, 1e-9) << c.name;
                    ASSERT_NEAR(p.v, (j + dj[k]) * SIDE / N, 1e-9) << c.name;
                    const NPoint want = map(p.u / SIDE, p.v / SIDE);
                    worst = std::max(worst, std::hypot(p.x - want.x, p.y - want.y));
                }
            }
        EXPECT_LT(worst, 0.02) << c.name;
    }
}

// On a parallelogram both the homography and the bilinear map reduce to the same affine map, so
// the exports must agree vertex by vertex. Depth 4 gives 2^4 = 16 cells a side, which is why
// subdiv is 16.
TEST(PerspectiveCells, AParallelogramGivesTheBilinearGrid)
{
    const NPoint rect[4] = {{10, 20}, {310, 20}, {310, 220}, {10, 220}};
    const NPoint slanted[4] = {{50, 30}, {400, 80}, {330, 380}, {-20, 330}};
    for (const NPoint* q : {rect, slanted}) {
        const CTexmapVertex corners = Corners(q, 300, 200);
        CFreeTransformPersp persp;
        persp.depth = 4;
        CFreeTransform bilinear;
        bilinear.subdiv = 16;
        std::vector<CTexmapVertex> a, b;
        ASSERT_TRUE(persp.Export(corners, a));
        bilinear.Export(corners, b);
        ASSERT_EQ(a.size(), b.size());
        for (size_t n = 0; n < a.size(); ++n)
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(a[n].vertex[k].x, b[n].vertex[k].x, 1e-7);
                EXPECT_NEAR(a[n].vertex[k].y, b[n].vertex[k].y, 1e-7);
                EXPECT_NEAR(a[n].vertex[k].u, b[n].vertex[k].u, 1e-9);
                EXPECT_NEAR(a[n].vertex[k].v, b[n].vertex[k].v, 1e-9);
            }
    }
}

TEST(PerspectiveCells, ConcaveCrossedAndCollapsedCornersAreRefused)
{
    // Here (100, 100) lies inside the triangle of the other three points; in the crossed set two
    // sides meet at (150, 150).
    const NPoint concave[4] = {{0, 0}, {300, 0}, {100, 100}, {0, 300}};
    const NPoint crossed[4] = {{0, 0}, {300, 0}, {0, 300}, {300, 300}};
    const NPoint line[4] = {{0, 0}, {100, 100}, {200, 200}, {300, 300}};
    const NPoint point[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    const NPoint doubled[4] = {{0, 0}, {0, 0}, {300, 300}, {0, 300}};
    for (const NPoint* q : {concave, crossed, line, point, doubled}) {
        CFreeTransformPersp persp;
        persp.depth = 3;
        // Two cells put in beforehand show that a refused export leaves the list at its old size.
        std::vector<CTexmapVertex> out(2);
        EXPECT_FALSE(persp.Export(Corners(q, 10, 10), out));
        EXPECT_EQ(out.size(), 2u);
    }
    // Depth 0: the corners themselves.
    const NPoint q[4] = {{1, 2}, {50, 3}, {60, 70}, {-4, 40}};
    CFreeTransformPersp persp;
    persp.depth = 0;
    std::vector<CTexmapVertex> out;
    ASSERT_TRUE(persp.Export(Corners(q, 8, 9), out));
    ASSERT_EQ(out.size(), 1u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(out[0].vertex[k].x, q[k].x);
        EXPECT_EQ(out[0].vertex[k].y, q[k].y);
    }
}

CTexmapGrid Grid(int cols, int rows, double sw, double sh, NPoint (*at)(int, int))
{
    CTexmapGrid g(static_cast<size_t>(rows), std::vector<TTexmapVertex>(static_cast<size_t>(cols)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const NPoint p = at(c, r);
            // Dividing by cols - 1 and rows - 1 puts the outermost points on the source's edges: 4
            // columns over 360 give u = 0, 120, 240, 360.
            g[size_t(r)][size_t(c)] = {p.x, p.y, sw * c / (cols - 1), sh * r / (rows - 1)};
        }
    return g;
}

TEST(MeshCells, EvenControlPointsGiveEvenCells)
{
    // 4 x 4 points 90 apart, each control cell cut 40 x 40: every cell point on
    // the even 120 x 120 grid 2.25 apart, every source point on the even grid.
    const CTexmapGrid grid = Grid(4, 4, 360, 240, [](int c, int r) { return NPoint{7 + 90.0 * c, -3 + 90.0 * r}; });
    CFreeTransformMesh mesh;
    mesh.subdiv = 40;
    std::vector<CTexmapVertex> cells(5);
    mesh.Export(grid, cells);
    ASSERT_EQ(cells.size(), 14400u);
    for (size_t n = 0; n < cells.size(); ++n) {
        // Cells are listed patch by patch, 3 x 3 patches of 1600, and row by row inside each. n =
        // 1641 is patch 1, cell 41, so gi = 41 and gj = 1: its first vertex is at (99.25, -0.75)
        // with u = 123, v = 2.
        const int cell = int(n % 1600), patch = int(n / 1600);
        const int gi = (patch % 3) * 40 + cell % 40, gj = (patch / 3) * 40 + cell / 40;
        const int di[4] = {0, 1, 1, 0}, dj[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const TTexmapVertex& p = cells[n].vertex[k];
            ASSERT_NEAR(p.x, 7 + 2.25 * (gi + di[k]), 1e-9) << n;
            ASSERT_NEAR(p.y, -3 + 2.25 * (gj + dj[k]), 1e-9) << n;
            ASSERT_NEAR(p.u, 3.0 * (gi + di[k]), 1e-9) << n;
            ASSERT_NEAR(p.v, 2.0 * (gj + dj[k]), 1e-9) << n;
        }
    }
    // No rows, one row, or rows of one point: nothing.
    for (const CTexmapGrid& g : {CTexmapGrid{}, Grid(4, 1, 1, 1, [](int c, int) { return NPoint{double(c), 0}; }),
                                 CTexmapGrid(3, std::vector<TTexmapVertex>(1))}) {
        // On the first pass the list still holds the 14400 cells from above, so Export has to
        // empty it, not just return.
        mesh.Export(g, cells);
        EXPECT_TRUE(cells.empty());
    }
}

TEST(MeshCells, ATwoByTwoMeshKeepsItsEdgesStraight)
{
    const CTexmapGrid grid = Grid(2, 2, 100, 100, [](int c, int r) {
        static const NPoint q[2][2] = {{{10, 20}, {300, 60}}, {{-30, 250}, {280, 400}}};
        return q[r][c];
    });
    CFreeTransformMesh mesh;
    mesh.subdiv = 16;
    std::vector<CTexmapVertex> cells;
    mesh.Export(grid, cells);
    ASSERT_EQ(cells.size(), 256u);
    // Distance of p from the endless line through a and b: the cross product over the length of
    // ab. How points are spaced along the edge is not tested.
    auto onLine = [](const TTexmapVertex& p, const TTexmapVertex& a, const TTexmapVertex& b) {
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        return std::fabs(cross) / std::hypot(b.x - a.x, b.y - a.y);
    };
    const TTexmapVertex &tl = grid[0][0], &tr = grid[0][1], &bl = grid[1][0], &br = grid[1][1];
    for (int i = 0; i < 16; ++i) {
        EXPECT_LT(onLine(cells[size_t(i)].vertex[0], tl, tr), 1e-9);
        EXPECT_LT(onLine(cells[size_t(240 + i)].vertex[3], bl, br), 1e-9);
        EXPECT_LT(onLine(cells[size_t(16 * i)].vertex[0], tl, bl), 1e-9);
        EXPECT_LT(onLine(cells[size_t(16 * i + 15)].vertex[1], tr, br), 1e-9);
    }
    // Along both edges that meet at the bottom right the loop stops one vertex short, so that
    // corner is checked by itself.
    EXPECT_NEAR(cells[255].vertex[2].x, br.x, 1e-9);
    EXPECT_NEAR(cells[255].vertex[2].y, br.y, 1e-9);
}

} // namespace
} // namespace zelk::test
