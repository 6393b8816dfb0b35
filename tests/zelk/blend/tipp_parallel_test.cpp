// The per-tile instruction list against drawing the same cells one after another:
// rotate-zoom, perspective and mesh cells of every depth drawn tile by tile on all
// workers give the serial image, seams at tile corners are drawn once, a cancelled
// run and the filing rules.
#include "zelk/blend/free_transform.h"
#include "zelk/blend/plain_circle_fill.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/blend/tipp.h"

#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace zelk::test {
namespace {


// A sparse tiled image: about a quarter of its tiles absent with a flat colour.
template <class T>
void Paint(CImageTile<T>& img, int w, int h, int seed)
{
    ASSERT_TRUE(img.Resize(w, h));
    using P = typename CImageTile<T>::PixelType;
    for (int r = 0; r < img.TileRows(); ++r)
        for (int c = 0; c < img.TileCols(); ++c) {
            if ((c + 2 * r + seed) % 4 == 0) {
                img.SetTileColor(c, r, PatternPixel<P>(seed + 9, c, r));
                continue;
            }
            T* tile = img.TileAlloc(c, r);
            ASSERT_NE(tile, nullptr);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) tile->PixelSetNC(x, y, PatternPixel<P>(seed, c * 128 + x, r * 128 + y));
        }
}

template <class T>
int Differences(const CImageTile<T>& a, const CImageTile<T>& b, std::string* first)
{
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.PixelGetAverage(x, y, 0) == b.PixelGetAverage(x, y, 0)) && n++ == 0)
                *first = std::to_string(x) + "," + std::to_string(y);
    return n;
}

// The cells of the three transform kinds of a source of w x h into a 400 x 300
// target.
std::vector<std::vector<CTexmapVertex>> Transforms(int w, int h)
{
    std::vector<std::vector<CTexmapVertex>> kinds(3);
    {
        const double a = 0.5, c = std::cos(a), s = std::sin(a), cx = 205, cy = 148, zx = 1.3, zy = 0.8;
        const double dx[4] = {-w / 2.0, w / 2.0, w / 2.0, -w / 2.0}, dy[4] = {-h / 2.0, -h / 2.0, h / 2.0, h / 2.0};
        const double u[4] = {0, double(w), double(w), 0}, v[4] = {0, 0, double(h), double(h)};
        CTexmapVertex quad;
        for (int k = 0; k < 4; ++k)
            quad.Add(cx + c * dx[k] * zx - s * dy[k] * zy, cy + s * dx[k] * zx + c * dy[k] * zy, u[k], v[k]);
        kinds[0].push_back(quad);
    }
    {
        CTexmapVertex corners;
        const double q[4][2] = {{30, 12}, {370, 40}, {390, 290}, {5, 250}};
        const double u[4] = {0, double(w), double(w), 0}, v[4] = {0, 0, double(h), double(h)};
        for (int k = 0; k < 4; ++k) corners.Add(q[k][0], q[k][1], u[k], v[k]);
        CFreeTransformPersp persp;
        persp.depth = 5;
        EXPECT_TRUE(persp.Export(corners, kinds[1]));
    }
    {
        CTexmapGrid grid(3, std::vector<TTexmapVertex>(3));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid[size_t(r)][size_t(c)] = {20 + 180.0 * c + (r == 1 ? 25 : 0), 15 + 135.0 * r + (c == 1 ? -20 : 0),
                                              w * c / 2.0, h * r / 2.0};
        CFreeTransformMesh mesh;
        mesh.subdiv = 12;
        mesh.Export(grid, kinds[2]);
    }
    return kinds;
}

class Threads : public ::testing::Test {
protected:
    bool was = NMultiThread();
    void SetUp() override { NSetMultiThread(true); }
    void TearDown() override { NSetMultiThread(was); }
};

template <class T>
class TippParallel : public Threads {};
using Depths = ::testing::Types<CImage64, CImage32, CImage16, CImage8, CImage1>;
TYPED_TEST_SUITE(TippParallel, Depths);

TYPED_TEST(TippParallel, DrawsEveryTransformAsTheSerialTexmapDoes)
{
    using Tiled = CImageTile<TypeParam>;
    Tiled src, before;
    Paint(src, 300, 260, 1);
    Paint(before, 400, 300, 2);
    const char* names[] = {"rotate-zoom", "perspective", "mesh"};
    const std::vector<std::vector<CTexmapVertex>> kinds = Transforms(300, 260);
    for (size_t k = 0; k < kinds.size(); ++k) {
        ASSERT_FALSE(kinds[k].empty());
        CTexmapInfo info;
        info.sampling = 1;
        info.opacity = k == 2 ? 200 : 255;
        Tiled serial, parallel;
        ASSERT_TRUE(serial.Copy(before));
        ASSERT_TRUE(parallel.Copy(before));
        for (const CTexmapVertex& cell : kinds[k]) Texmap(&info, &serial, &src, nullptr, &cell);
        Tipp tipp(&parallel);
        for (const CTexmapVertex& cell : kinds[k]) {
            TippFunc* f = tipp.CreateFunc();
            f->BltTexmap(info, cell, &src);
            tipp.Push(f);
        }
        EXPECT_TRUE(tipp.Execute());
        EXPECT_GT(tipp.WorkItems(), 1u);
        std::string at;
        EXPECT_EQ(Differences(parallel, serial, &at), 0) << names[k] << " first at " << at;
    }
}

TEST_F(Threads, ACellOverATileCornerIsDrawnOnceInEachOfItsTiles)
{
    CImageTile<CImage32> src, serial, parallel;
    Paint(src, 64, 64, 3);
    ASSERT_TRUE(serial.Resize(300, 300));
    ASSERT_TRUE(parallel.Resize(300, 300));
    // Half opacity: a pixel drawn twice would come out more opaque.
    CTexmapInfo info;
    info.opacity = 128;
    info.sampling = 1;
    CTexmapVertex cell;
    cell.Add(100.25, 97.5, 0, 0);
    cell.Add(160.5, 110, 64, 0);
    cell.Add(150, 165.75, 64, 64);
    cell.Add(96, 150, 0, 64);
    Texmap(&info, &serial, &src, nullptr, &cell);
    Tipp tipp(&parallel);
    TippFunc* f = tipp.CreateFunc();
    f->BltTexmap(info, cell, &src);
    tipp.Push(f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(tipp.List(c, r)->size(), c < 2 && r < 2 ? 1u : 0u) << c << "," << r;
    EXPECT_TRUE(tipp.Execute());
    std::string at;
    EXPECT_EQ(Differences(parallel, serial, &at), 0) << at;
    EXPECT_EQ(parallel.AllocatedTiles(), 4);

    // A cell whose left edge is x = 128 is filed under column 0 too and draws
    // nothing there; one outside the target files nothing.
    Tipp edges(&parallel);
    TippFunc* left = edges.CreateFunc();
    CTexmapVertex right;
    right.Add(128, 10, 0, 0), right.Add(140, 10, 10, 0), right.Add(140, 20, 10, 10), right.Add(128, 20, 0, 10);
    left->BltTexmap(info, right, &src);
    edges.Push(left);
    EXPECT_EQ(edges.List(0, 0)->size(), 1u);
    EXPECT_EQ(edges.List(1, 0)->size(), 1u);
    TippFunc* away = edges.CreateFunc();
    CTexmapVertex outside;
    outside.Add(-500, -500, 0, 0), outside.Add(-400, -500, 1, 0), outside.Add(-400, -400, 1, 1);
    away->BltTexmap(info, outside, &src);
    edges.Push(away);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_LE(edges.List(c, r)->size(), 1u);
}

// Polygons and round dabs filed tile by tile give the pixels of filling them one
// after another into the whole image, at half opacity so that a pixel drawn twice
// shows; dabs into 8- and 1-bit targets go to their own depth only.
TEST_F(Threads, PolygonsAndDabsDrawAsIntoTheWholeImage)
{
    constexpr int W = 400, H = 300;
    const TBpp32 grey = Argb(255, 90, 90, 90), red = Argb(255, 220, 30, 10), blue = Argb(255, 20, 40, 230);
    CImage32 whole;
    ASSERT_TRUE(whole.Resize(W, H));
    CImageTile<CImage32> parallel;
    ASSERT_TRUE(parallel.Resize(W, H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) whole.PixelSetNC(x, y, grey);
    CBltInfo<TBpp32> fill;
    fill.type = TBltType::Copy;
    fill.color = grey;
    ASSERT_TRUE(parallel.Fill(&fill, 0, 0, W, H));

    CPolygonInfo aa(true);
    aa.SetOSAA_Mag(2);
    const std::vector<CPolyPoints> polygons = {
        {{10.3, 20.6}, {250.2, 60.1}, {140.7, 210.9}},
        {{120.5, 100.25}, {300.75, 118}, {260, 280.5}, {127.9, 250}},
        {{-30, -20}, {90, 5}, {20, 140}}, // partly outside
    };
    CCircleInfo<TBpp32> dab;
    dab.color = blue;
    dab.opacity = 128;
    dab.antiAlias = true;
    const std::vector<CCirclePos> dabs = {{128.0, 128.0, 40.5}, {255.6, 60.2, 12.25}, {390, 290, 30}};

    Tipp tipp(&parallel);
    for (const CPolyPoints& pts : polygons) {
        CPolygonInfo info = aa;
        FillPolygon(&info, &whole, pts, red, 128);
        TippFunc* f = tipp.CreateFunc();
        f->FillPolygon(aa, pts, red, 128);
        tipp.Push(f);
    }
    for (const CCirclePos& pos : dabs) {
        FillCircle(&dab, &whole, &pos);
        TippFunc* f = tipp.CreateFunc();
        f->FillCircle(dab, pos);
        tipp.Push(f);
    }
    // Dabs for other depths draw nothing into a 32-bit target.
    CCircleInfo<TBpp8> dab8;
    dab8.color = TBpp8{255};
    dab8.opacity = 255;
    TippFunc* other = tipp.CreateFunc();
    other->FillCircle(dab8, CCirclePos{200, 150, 60});
    tipp.Push(other);
    EXPECT_TRUE(tipp.Execute());
    EXPECT_GT(tipp.WorkItems(), 1u);
    int differences = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!(parallel.PixelGetAverage(x, y, 0) == whole.PixelGet(x, y)) && differences++ == 0)
                ADD_FAILURE() << "first difference at " << x << "," << y;
    EXPECT_EQ(differences, 0);

    // The 8-bit dab into an 8-bit target, against the plain fill of the whole image.
    CImage8 whole8;
    ASSERT_TRUE(whole8.Resize(W, H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) whole8.PixelSetNC(x, y, TBpp8{0});
    CImageTile<CImage8> tiled8;
    ASSERT_TRUE(tiled8.Resize(W, H));
    dab8.antiAlias = true;
    dab8.opacity = 200;
    const CCirclePos pos8{127.5, 140.25, 33.5};
    FillCircle(&dab8, &whole8, &pos8);
    Tipp tipp8(&tiled8);
    TippFunc* f8 = tipp8.CreateFunc();
    f8->FillCircle(dab8, pos8);
    tipp8.Push(f8);
    EXPECT_TRUE(tipp8.Execute());
    EXPECT_EQ(tiled8.AllocatedTiles(), 4);
    differences = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) differences += tiled8.PixelGetAverage(x, y, 0).v != whole8.PixelGet(x, y).v;
    EXPECT_EQ(differences, 0);
}

TEST_F(Threads, ATargetWithoutInstructionsAllocatesNothing)
{
    CImageTile<CImage32> target;
    ASSERT_TRUE(target.Resize(500, 400));
    Tipp tipp(&target);
    EXPECT_TRUE(tipp.Execute());
    EXPECT_EQ(target.AllocatedTiles(), 0);
    EXPECT_EQ(tipp.List(9, 9), nullptr);
    tipp.ClearList(9, 9);
}

bool Refuse(CCallbackInfo) { return false; }
// Every report falls due: each reading of the clock is a second after the last.
uint64_t Seconds()
{
    static std::atomic<uint64_t> t{0};
    return t += 1000;
}

TEST_F(Threads, ACancelledRunIsReportedAndLeavesLaterTilesAsTheyWere)
{
    if (NMaxThread() < 2) GTEST_SKIP() << "one worker";
    CImageTile<CImage32> target;
    ASSERT_TRUE(target.Resize(128 * 8, 128 * 8));
    CBltInfo<TBpp32> fill;
    fill.type = TBltType::Copy;
    fill.color = MakeBpp32(0xff204060u);
    Tipp tipp(&target);
    TippFunc* f = tipp.CreateFunc();
    f->FillRect(fill, 0, 0, target.Width(), target.Height());
    tipp.Push(f);
    ASSERT_TRUE(tipp.PrepareThread());
    ASSERT_GT(int(tipp.WorkItems()), NMaxThread());
    // The runner reports after each batch when a report is due: the first after batch 1.
    NSetTickSource(&Seconds);
    const bool done = tipp.Execute(&Refuse);
    NSetTickSource(nullptr);
    EXPECT_FALSE(done);
    int drawn = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) drawn += target.PixelGetAverage(c * 128 + 5, r * 128 + 5, 0).argb == 0xff204060u;
    EXPECT_EQ(drawn, NMaxThread());
    // Every tile holding instructions was allocated before the run.
    EXPECT_EQ(target.AllocatedTiles(), 64);
}

} // namespace
} // namespace zelk::test
