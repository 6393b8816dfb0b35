// The per-depth entry points of the transform commit: the corner and mesh inputs
// taken from the floating content, the free grid's density from the source size,
// the perspective engine and its fallback, exact moves by an untouched mesh and an
// identity rotate-zoom, the quarter turn, the mirror, serial against parallel
// drawing and a stopped run.
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/vazav_act.h"
#include "tests/_vazav/edit/transform_test_util.h"
#include "zelk/blend/free_transform.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zelk::test {
namespace {

constexpr double PI = 3.14159265358979323846;

class Threads : public ::testing::Test {
protected:
    bool was = NMultiThread();
    void TearDown() override { NSetMultiThread(was); }
};

CTexmapInfo Info(int sampling)
{
    CTexmapInfo info;
    info.sampling = sampling;
    return info;
}

void SetCorners(CVazavViewFloating& f, const double q[4][2])
{
    for (int k = 0; k < 4; ++k) f.SetFreeV(k, q[k][0], q[k][1]);
}

// The cells drawn one after another, as an independent reference of the commit.
template <class T>
void DrawAll(CImageTile<T>& dst, const CImageTile<T>& src, const std::vector<CTexmapVertex>& cells, int sampling)
{
    const CTexmapInfo info = Info(sampling);
    for (const CTexmapVertex& c : cells) Texmap(&info, &dst, &src, nullptr, &c);
}

CTexmapVertex Corners(const double q[4][2], double w, double h)
{
    CTexmapVertex c;
    const double u[4] = {0, w, w, 0}, v[4] = {0, 0, h, h};
    for (int k = 0; k < 4; ++k) c.Add(q[k][0], q[k][1], u[k], v[k]);
    return c;
}

// The same template over the depths: the overloads of the entry points.
bool Mesh(CTexmapInfo& i, CImageTile<CImage64>* d, CImageTile<CImage64>* s, CVazavViewFloating* f)
{
    return CVazavAct::Mesh64(i, d, s, f, 40, nullptr);
}
bool Mesh(CTexmapInfo& i, CImageTile<CImage32>* d, CImageTile<CImage32>* s, CVazavViewFloating* f)
{
    return CVazavAct::Mesh32(i, d, s, f, 40, nullptr);
}
bool Mesh(CTexmapInfo& i, CImageTile<CImage16>* d, CImageTile<CImage16>* s, CVazavViewFloating* f)
{
    return CVazavAct::Mesh16(i, d, s, f, 40, nullptr);
}
bool Mesh(CTexmapInfo& i, CImageTile<CImage8>* d, CImageTile<CImage8>* s, CVazavViewFloating* f)
{
    return CVazavAct::Mesh8(i, d, s, f, 40, nullptr);
}
bool Mesh(CTexmapInfo& i, CImageTile<CImage1>* d, CImageTile<CImage1>* s, CVazavViewFloating* f)
{
    return CVazavAct::Mesh1(i, d, s, f, 40, nullptr);
}
#define MH_ROTZOOM(Bits)                                                                                          \
    bool RotZoom(CTexmapInfo& i, CImageTile<CImage##Bits>* d, CImageTile<CImage##Bits>* s, double x, double y,    \
                 double a, double zx, double zy, bool flip, TProgressCallback p = nullptr)                        \
    {                                                                                                             \
        return CVazavAct::RotZoom##Bits(i, d, s, x, y, a, zx, zy, flip, p);                                       \
    }                                                                                                             \
    bool Free(CTexmapInfo& i, CImageTile<CImage##Bits>* d, CImageTile<CImage##Bits>* s, CVazavViewFloating* f)    \
    {                                                                                                             \
        return CVazavAct::FreeTransform##Bits(i, d, s, f, nullptr);                                              \
    }
MH_ROTZOOM(64)
MH_ROTZOOM(32)
MH_ROTZOOM(16)
MH_ROTZOOM(8)
MH_ROTZOOM(1)
#undef MH_ROTZOOM

// ---------------------------------------------------------------- inputs

TEST(TransformInputs, FreeCornersTakeTheWholeSourceMirroredWhenFlipped)
{
    CVazavViewFloating f;
    const double q[4][2] = {{1, 2}, {30, 4}, {28, 40}, {3, 35}};
    SetCorners(f, q);
    for (bool flip : {false, true}) {
        f.SetTransformFlip(flip);
        CTexmapVertex out;
        CVazavAct::GetFreeVertex(out, &f, 20, 10);
        ASSERT_EQ(out.Num(), 4);
        const double u[4] = {0, 20, 20, 0}, uf[4] = {20, 0, 0, 20}, v[4] = {0, 0, 10, 10};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(out.vertex[k].x, q[k][0]);
            EXPECT_EQ(out.vertex[k].y, q[k][1]);
            EXPECT_EQ(out.vertex[k].u, flip ? uf[k] : u[k]) << k;
            EXPECT_EQ(out.vertex[k].v, v[k]) << k;
        }
    }
}

TEST(TransformInputs, MeshRowsDivideTheSourceIntoEqualCells)
{
    CVazavViewFloating f;
    f.SetSourceRect(NRECT(0, 0, 30, 20));
    f.ResetMesh(4, 3);
    f.SetMesh(2, 1, 100, 200);
    std::vector<std::vector<TTexmapVertex>> rows;
    CVazavAct::GetMeshVertex(rows, &f, 99, 50);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(rows[size_t(i)].size(), 4u);
        for (int j = 0; j < 4; ++j) {
            const TTexmapVertex& p = rows[size_t(i)][size_t(j)];
            EXPECT_DOUBLE_EQ(p.u, j * 33.0);
            EXPECT_DOUBLE_EQ(p.v, i * 25.0);
            EXPECT_EQ(p.x, f.Mesh(j, i).x);
            EXPECT_EQ(p.y, f.Mesh(j, i).y);
        }
    }
    EXPECT_EQ(rows[1][2].x, 100);
    EXPECT_EQ(rows[1][2].y, 200);
}

// ---------------------------------------------------------------- mesh cells

CTexmapGrid EvenGrid(int cols, int rows, double step)
{
    CTexmapGrid grid(static_cast<size_t>(rows), std::vector<TTexmapVertex>(static_cast<size_t>(cols)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) grid[size_t(r)][size_t(c)] = {10 + step * c, 20 + step * r, step * c, step * r};
    return grid;
}

TEST(MeshCommitCells, FortyQuadsACellSideAndOnlyTheNeighbourhoodOfAMovedPointBends)
{
    CFreeTransformMesh mesh;
    mesh.subdiv = 40;
    std::vector<CTexmapVertex> cells;
    mesh.Export(EvenGrid(4, 4, 30), cells);
    EXPECT_EQ(cells.size(), 14400u);

    // 7 x 7 points, 6 x 6 control cells of 4 x 4 quads; point (3, 3) moved: the
    // cells whose 4 x 4 neighbourhood holds it (columns and rows 1 .. 4) change.
    mesh.subdiv = 4;
    std::vector<CTexmapVertex> even, bent;
    CTexmapGrid grid = EvenGrid(7, 7, 30);
    mesh.Export(grid, even);
    grid[3][3].x += 7;
    grid[3][3].y -= 5;
    mesh.Export(grid, bent);
    ASSERT_EQ(even.size(), 36u * 16u);
    ASSERT_EQ(bent.size(), even.size());
    for (int b = 0; b < 6; ++b)
        for (int a = 0; a < 6; ++a) {
            bool changed = false;
            for (int q = 0; q < 16; ++q) {
                const size_t k = size_t((b * 6 + a) * 16 + q);
                for (int v = 0; v < 4; ++v)
                    changed |= even[k].vertex[v].x != bent[k].vertex[v].x || even[k].vertex[v].y != bent[k].vertex[v].y;
            }
            EXPECT_EQ(changed, a >= 1 && a <= 4 && b >= 1 && b <= 4) << "cell " << a << "," << b;
        }
}

// ---------------------------------------------------------------- free and perspective

// A source of w x h onto a quad that is no parallelogram, so that every grid density
// draws differently: the commit draws the plain grid of n cells a side.
TEST_F(Threads, FreeGridHasOneDivisionPer64SourcePixelsAndAtLeastTen)
{
    NSetMultiThread(false);
    struct Case {
        int w, h, n;
    } cases[] = {{1000, 3000, 46}, {600, 600, 10}, {704, 64, 11}, {640, 100, 10}, {64, 900, 14}};
    const double q[4][2] = {{4, 3}, {230, 20}, {210, 250}, {12, 190}};
    for (const Case& c : cases) {
        CImageTile<CImage8> src, got, want, other;
        PaintOpaque(src, c.w, c.h, 3);
        for (auto* d : {&got, &want, &other}) ASSERT_TRUE(d->Resize(240, 260));
        CVazavViewFloating f;
        f.SetPerspective(false);
        SetCorners(f, q);
        CTexmapInfo info = Info(0);
        EXPECT_TRUE(CVazavAct::FreeTransform8(info, &got, &src, &f, nullptr));
        for (int n : {c.n, c.n + 1}) {
            CFreeTransform plain;
            plain.subdiv = n;
            std::vector<CTexmapVertex> cells;
            plain.Export(Corners(q, c.w, c.h), cells);
            ASSERT_EQ(cells.size(), size_t(n) * size_t(n));
            DrawAll(n == c.n ? want : other, src, cells, 0);
        }
        std::string at;
        EXPECT_EQ(CountDiff(got, want, &at), 0) << c.w << "x" << c.h << " first at " << at;
        EXPECT_GT(CountDiff(got, other), 0) << c.w << "x" << c.h << ": the case does not tell the densities apart";
    }
}

TEST_F(Threads, PerspectiveDrawsItsSixLevelGridAndRefusedCornersThePlainOne)
{
    NSetMultiThread(false);
    const int w = 120, h = 90;
    CImageTile<CImage32> src;
    PaintOpaque(src, w, h, 5);
    struct Case {
        const char* name;
        double q[4][2];
        bool perspective; // the corners allow it
    } cases[] = {
        {"trapezoid", {{40, 10}, {160, 10}, {200, 150}, {5, 150}}, true},
        {"general convex", {{20, 30}, {180, 5}, {150, 170}, {35, 140}}, true},
        {"crossed", {{20, 20}, {180, 20}, {20, 160}, {180, 160}}, false},
        {"reflex corner", {{20, 20}, {180, 20}, {60, 60}, {20, 160}}, false},
    };
    for (const Case& c : cases) {
        CImageTile<CImage32> got, want;
        ASSERT_TRUE(got.Resize(210, 180));
        ASSERT_TRUE(want.Resize(210, 180));
        CVazavViewFloating f;
        f.SetPerspective(true);
        SetCorners(f, c.q);
        CTexmapInfo info = Info(1);
        CVazavAct::FreeTransform32(info, &got, &src, &f, nullptr);
        std::vector<CTexmapVertex> cells;
        if (c.perspective) {
            CFreeTransformPersp persp;
            persp.depth = 6;
            ASSERT_TRUE(persp.Export(Corners(c.q, w, h), cells));
            ASSERT_EQ(cells.size(), 4096u);
        } else {
            CFreeTransform plain;
            plain.subdiv = 10;
            plain.Export(Corners(c.q, w, h), cells);
        }
        DrawAll(want, src, cells, 1);
        std::string at;
        EXPECT_EQ(CountDiff(got, want, &at), 0) << c.name << " first at " << at;
        // Without the switch every case is the plain grid.
        if (c.perspective) {
            CImageTile<CImage32> plain;
            ASSERT_TRUE(plain.Resize(210, 180));
            f.SetPerspective(false);
            CVazavAct::FreeTransform32(info, &plain, &src, &f, nullptr);
            EXPECT_GT(CountDiff(plain, want), 0) << c.name;
        }
    }
}

// ---------------------------------------------------------------- exact moves

template <class T>
class ExactMoves : public Threads {};
using Depths = ::testing::Types<CImage64, CImage32, CImage16, CImage8, CImage1>;
TYPED_TEST_SUITE(ExactMoves, Depths);

// An untouched 4 x 4 mesh and a rotate-zoom at rest, both shifted by whole pixels,
// put every source pixel exactly where it moved, with every filter, serially and
// in parallel.
TYPED_TEST(ExactMoves, UntouchedMeshAndIdentityRotZoomShiftTheContentExactly)
{
    using Tiled = CImageTile<TypeParam>;
    const int w = 150, h = 131, dx = 13, dy = 7, W = 200, H = 170;
    Tiled src;
    PaintOpaque(src, w, h, 9);
    CVazavViewFloating f;
    f.SetSourceRect(NRECT(dx, dy, w, h));
    f.ResetMesh(4, 4);
    for (bool parallel : {false, true}) {
        NSetMultiThread(parallel);
        for (int sampling : {0, 1, 2}) {
            // A 1-bit source is read at the centre moved half a pixel back by the
            // mixing filters, which the commit never uses for it.
            if (std::is_same<TypeParam, CImage1>::value && sampling != 0) continue;
            for (int kind = 0; kind < 2; ++kind) {
                Tiled dst;
                ASSERT_TRUE(dst.Resize(W, H));
                CTexmapInfo info = Info(sampling);
                bool done = kind == 0 ? Mesh(info, &dst, &src, &f)
                                      : RotZoom(info, &dst, &src, dx + w / 2.0, dy + h / 2.0, 0, 1, 1, false);
                EXPECT_TRUE(done);
                int wrong = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const bool inside = x >= dx && x < dx + w && y >= dy && y < dy + h;
                        const auto want = inside ? At(src, x - dx, y - dy) : typename Tiled::PixelType{};
                        const auto got = At(dst, x, y);
                        // 16-bit colour times 16-bit alpha keeps only 24 bits in the
                        // bicubic's single precision at the border: a unit may go.
                        bool same = Raw(got) == Raw(want);
                        if constexpr (std::is_same<TypeParam, CImage64>::value)
                            if (sampling == 2 && !same)
                                same = got.a == want.a && std::abs(got.r - want.r) <= 2 &&
                                       std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2;
                        if (!same && wrong++ == 0)
                            ADD_FAILURE() << (kind ? "rotate-zoom" : "mesh") << " sampling " << sampling
                                          << " parallel " << parallel << " at " << x << "," << y;
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}


// A quarter turn clockwise of an even square about its centre, nearest: the
// canvas quarter turn, pixel (x, y) showing source pixel (y, n - 1 - x).
TYPED_TEST(ExactMoves, AQuarterTurnOfAnEvenSquareIsTheCanvasQuarterTurn)
{
    using Tiled = CImageTile<TypeParam>;
    const int n = 140;
    Tiled src, dst;
    PaintOpaque(src, n, n, 4);
    for (bool parallel : {false, true}) {
        NSetMultiThread(parallel);
        ASSERT_TRUE(dst.Resize(n, n));
        CTexmapInfo info = Info(0);
        RotZoom(info, &dst, &src, n / 2.0, n / 2.0, PI / 2, 1, 1, false);
        int wrong = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (Raw(At(dst, x, y)) != Raw(At(src, y, n - 1 - x)) && wrong++ == 0)
                    ADD_FAILURE() << "at " << x << "," << y << " parallel " << parallel;
        EXPECT_EQ(wrong, 0);
    }
}

// ---------------------------------------------------------------- rotate-zoom

TEST_F(Threads, FlipAndANegativeZoomBothMirrorAndAZeroZoomDrawsNothing)
{
    NSetMultiThread(false);
    const int w = 31, h = 17;
    CImageTile<CImage32> src;
    PaintOpaque(src, w, h, 2);
    // The centre on a whole pixel with an odd width puts the sides on pixel centres
    // (4.5 and 35.5, rows 3.5 and 20.5): the left side in, the right one out, so
    // exactly w columns and h rows are drawn, 4 .. 34 and 3 .. 19.
    {
        CImageTile<CImage32> dst;
        ASSERT_TRUE(dst.Resize(40, 24));
        CTexmapInfo info = Info(0);
        RotZoom(info, &dst, &src, 20, 12, 0, 1, 1, false);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(At(dst, x, y).a != 0, x >= 4 && x < 4 + w && y >= 3 && y < 3 + h) << x << "," << y;
    }
    // As the commit places it, the centre half a pixel off: sides on pixel edges.
    const double cx = 20.5, cy = 12.5;
    for (int variant = 0; variant < 2; ++variant) {
        CImageTile<CImage32> dst;
        ASSERT_TRUE(dst.Resize(40, 24));
        CTexmapInfo info = Info(0);
        if (variant == 0) RotZoom(info, &dst, &src, cx, cy, 0, 1, 1, true);
        else RotZoom(info, &dst, &src, cx, cy, 0, -1, 1, false);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= 5 && x < 5 + w && y >= 4 && y < 4 + h;
                const TBpp32 want = inside ? At(src, w - 1 - (x - 5), y - 4) : TBpp32{};
                ASSERT_EQ(Raw(At(dst, x, y)), Raw(want)) << "variant " << variant << " at " << x << "," << y;
            }
    }
    for (double zx : {0.0, 1.0}) {
        CImageTile<CImage32> dst;
        ASSERT_TRUE(dst.Resize(40, 24));
        CTexmapInfo info = Info(1);
        RotZoom(info, &dst, &src, cx, cy, 0.3, zx, 1 - zx, false);
        EXPECT_TRUE(dst.ColoredRect().IsNull()) << zx;
    }
}

// ---------------------------------------------------------------- threads

template <class T>
class SerialParallel : public Threads {};
TYPED_TEST_SUITE(SerialParallel, Depths);

// Each kind drawn on all workers tile by tile equals the serial drawing, pixel for
// pixel: rotate-zoom 30 degrees at 0.7, free, perspective and a bent mesh, over
// a destination holding content already.
TYPED_TEST(SerialParallel, EveryKindDrawsTheSameImage)
{
    using Tiled = CImageTile<TypeParam>;
    const int w = 300, h = 220, W = 420, H = 360;
    Tiled src, base;
    PaintOpaque(src, w, h, 6);
    PaintOpaque(base, W, H, 7);
    CVazavViewFloating f;
    f.SetSourceRect(NRECT(40, 50, w, h));
    const double q[4][2] = {{30, 12}, {370, 40}, {390, 340}, {5, 290}};
    SetCorners(f, q);
    f.ResetMesh(3, 3);
    f.SetMesh(1, 1, 210, 140);
    for (int sampling : {0, 1, 2})
        for (int kind = 0; kind < 4; ++kind) {
            Tiled out[2];
            for (int p = 0; p < 2; ++p) {
                NSetMultiThread(p == 1);
                ASSERT_TRUE(out[p].Copy(base));
                CTexmapInfo info = Info(sampling);
                f.SetPerspective(kind == 2);
                if (kind == 0) RotZoom(info, &out[p], &src, 210, 180, 30 * PI / 180, 0.7, 0.7, false);
                else if (kind == 3) Mesh(info, &out[p], &src, &f);
                else Free(info, &out[p], &src, &f);
            }
            std::string at;
            EXPECT_EQ(CountDiff(out[0], out[1], &at), 0) << "kind " << kind << " sampling " << sampling << " at " << at;
            EXPECT_GT(CountDiff(out[0], base), 0) << "kind " << kind;
        }
}

bool Stop(CCallbackInfo) { return false; }
bool Go(CCallbackInfo) { return true; }

TEST_F(Threads, AStoppedParallelRunSaysSo)
{
    NSetMultiThread(true);
    CImageTile<CImage32> src, dst;
    PaintOpaque(src, 600, 500, 1);
    ASSERT_TRUE(dst.Resize(900, 900));
    CTexmapInfo info = Info(1);
    EXPECT_FALSE(RotZoom(info, &dst, &src, 450, 450, 0.5, 1.2, 1.2, false, Stop));
    EXPECT_TRUE(RotZoom(info, &dst, &src, 450, 450, 0.5, 1.2, 1.2, false, Go));
}

} // namespace
} // namespace zelk::test
