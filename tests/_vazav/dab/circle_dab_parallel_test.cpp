// From 16 queued tiles on the dab's tiles are filled on the worker pool; the pixels
// are those of a serial fill, whatever the thread count.
#include "_vazav/dab/circle_dab_core.h"
#include "tests/_vazav/dab/circle_core_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

using namespace zelk;
using namespace zelk::test;

namespace {

// Restores the runner's switches after each test.
class CircleDabParallel : public ::testing::Test {
protected:
    void SetUp() override { m_multi = NMultiThread(); }
    void TearDown() override { NSetMultiThread(m_multi); }

private:
    bool m_multi = true;
};

// A strip one tile high and `tiles` tiles wide, crossed by a dab that touches every
// tile; with the maximum rule no tile is settled, so every tile is queued.
TEST_F(CircleDabParallel, SixteenQueuedTilesRunOnWorkersFifteenOnTheCaller)
{
    for (const int tiles : {15, 16}) {
        CImageTile<CImage16> got, want;
        got.Resize(tiles * 128, 100);
        want.Resize(tiles * 128, 100);
        CCircleInfo<TBpp16> ci = Dab(TBpp16{65535}, 50000, true);
        ci.maxBlend = true;
        const CCirclePos d{1024.3, 50.2, 1000};
        CFillCircleTiledResult res;
        ASSERT_TRUE(FillCircleTiled(&ci, &got, &d, nullptr, &res));
        EXPECT_EQ(res.tilesInBox, tiles);
        EXPECT_EQ(res.tilesQueued, tiles);
        if (tiles == 15) EXPECT_EQ(res.threads, 0);
        else EXPECT_EQ(res.threads, NMaxThread());
        ReferenceFill(ci, want, d, nullptr);
        EXPECT_EQ(FirstDifference(got, want), "") << tiles;
    }
}

struct ParallelCase {
    const char* name;
    bool airbrush;
    bool texture;
    bool mask;
    bool maxBlend;
};

// A dab of radius 700 over a painted 16-bit buffer, on the pool and with the runner
// switched to serial, against the pixel-by-pixel fill.
TEST_F(CircleDabParallel, ParallelFillEqualsSerialFill)
{
    const ParallelCase cases[] = {
        {"plain", false, false, false, false},
        {"soft", true, false, false, false},
        {"textured under a selection", false, true, true, false},
        {"maximum rule, soft, textured", true, true, true, true},
    };
    CImage8 texture(13, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(Hash(x, y) | 64)});
    CImageTile<CImage8> mask;
    mask.Resize(1500, 1400);
    FillVaried(mask, 21);
    for (const ParallelCase& c : cases) {
        CCircleInfo<TBpp16> ci = Dab(TBpp16{52000}, 61000, true);
        ci.airbrush = c.airbrush;
        ci.airbrushPower = 1.0;
        ci.maxBlend = c.maxBlend;
        CMaskTexture<> mt;
        if (c.mask) mt.mask = &mask;
        if (c.texture) {
            mt.texture = &texture;
            mt.textureOffsetX = 5;
            mt.textureOffsetY = -3;
            mt.textureMode = 0;
            mt.textureStrength = 200;
        }
        const CCirclePos d{750.7, 690.2, 700};
        CImageTile<CImage16> parallel, serial, want;
        for (auto* img : {&parallel, &serial, &want}) {
            img->Resize(1500, 1400);
            FillVaried(*img, 8);
        }
        NSetMultiThread(true);
        CFillCircleTiledResult res;
        ASSERT_TRUE(FillCircleTiled(&ci, &parallel, &d, &mt, &res));
        EXPECT_GE(res.tilesQueued, 16) << c.name;
        EXPECT_GT(res.threads, 0) << c.name;
        NSetMultiThread(false);
        ASSERT_TRUE(FillCircleTiled(&ci, &serial, &d, &mt, &res));
        NSetMultiThread(true);
        ReferenceFill(ci, want, d, &mt);
        EXPECT_EQ(FirstDifference(parallel, serial), "") << c.name;
        EXPECT_EQ(FirstDifference(parallel, want), "") << c.name;
    }
}

// Fewer threads than tiles: the runner hands each worker every n-th tile.
TEST_F(CircleDabParallel, BundledTilesEqualOneTilePerJob)
{
    CCircleInfo<TBpp8> ci = Dab(TBpp8{230}, 200, true);
    const CCirclePos d{1000.5, 1000.5, 990};
    CImageTile<CImage8> got, want;
    for (auto* img : {&got, &want}) {
        img->Resize(2000, 2000);
        FillVaried(*img, 2);
    }
    CFillCircleTiledResult res;
    ASSERT_TRUE(FillCircleTiled(&ci, &got, &d, nullptr, &res));
    EXPECT_GT(res.tilesQueued, 16);
    EXPECT_GT(res.tilesQueued, NMaxThread());
    ReferenceFill(ci, want, d, nullptr);
    EXPECT_EQ(FirstDifference(got, want), "");
}

} // namespace
