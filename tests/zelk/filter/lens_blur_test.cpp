// Lens blur: the identity of radius 0, flat colours, a disc's power mean worked by
// hand, the selection, time slices of one line (16 on the pool) and a cancel that
// keeps its place, all without touching the layer.
#include "zelk/filter/lens_blur.h"

#include "tests/zelk/blend/mask_test_util.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace zelk::test {
namespace {

// Feeds the job slices of budget 1000 until it is done or cancelled. The cap on the number of
// slices turns a job that never finishes into a failed check instead of a hanging test.
void RunToEnd(CLensBlur& job, bool pool)
{
    for (int i = 0; i < 100000 && !job.IsDone() && !job.IsCancelled(); ++i) {
        if (pool) job.ProcessMT(1000);
        else job.Process(1000);
    }
}

// Reads one result pixel; the const_cast is there only to call Get, and nothing is written through
// it.
TBpp32 Dst(const CLensBlur& job, int x, int y)
{
    return Get(const_cast<CImageTile<CImage32>&>(job.Destination()), x, y);
}

TEST(LensBlur, AJobNeverPreparedDoesNothing)
{
    // Without Init there is no image to work on, so the job counts as done from the start and both
    // ways of running it must return without touching anything.
    CLensBlur job;
    EXPECT_TRUE(job.IsDone());
    job.Process(0);
    job.ProcessMT(0);
    EXPECT_TRUE(job.IsDone());
    EXPECT_FALSE(job.IsCancelled());
    EXPECT_EQ(job.Destination().Width(), 0);
}

TEST(LensBlur, RadiusZeroKeepsEveryPixelButTransparentOnesBecomeZero)
{
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(40, 30));
    // The products spill into the top byte, so alpha varies over the image along with the colours.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) Put(img, x, y, MakeBpp32(uint32_t(x * 0x01030507u + y * 0x0b0d1113u)));
    // White with alpha 0: the result must be all zero, while the layer itself keeps these colour
    // bits, as the last check confirms.
    Put(img, 3, 4, MakeBpp32(0x00ffffffu));
    for (bool pool : {false, true}) {
        CFilterInfo info;
        info.Set(img, nullptr);
        CLensBlur job;
        ASSERT_TRUE(job.Init(&info, img, 0, 2.0));
        RunToEnd(job, pool);
        ASSERT_TRUE(job.IsDone());
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const TBpp32 s = Get(img, x, y);
                ASSERT_EQ(Dst(job, x, y).argb, s.a ? s.argb : 0u) << x << "," << y;
            }
    }
    EXPECT_EQ(Get(img, 3, 4).argb, 0x00ffffffu);
}

TEST(LensBlur, AFlatOpaqueColourStaysFlatUpToTheBorders)
{
    // Radius 40 spans 81 pixels, more than either side of the image, so every disc reaches past
    // the border; samples out there must not darken the colour or thin the alpha.
    for (int r : {1, 5, 40}) {
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(70, 50));
        img.Fill(MakeBpp32(0xff4080c0u));
        CFilterInfo info;
        info.Set(img, nullptr);
        CLensBlur job;
        ASSERT_TRUE(job.Init(&info, img, r, 2.0));
        RunToEnd(job, true);
        // Steps of 7 and 3 still land on the last row, 49, and the last column, 69.
        for (int y = 0; y < 50; y += 7)
            for (int x = 0; x < 70; x += 3) ASSERT_EQ(Dst(job, x, y).argb, 0xff4080c0u) << r << " " << x << "," << y;
    }
}

// r = 1 is the plus of five pixels; p = 3.
TEST(LensBlur, ThePowerMeanOfASmallDiscByHand)
{
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(3, 3));
    const uint32_t px[9] = {0xff000000u, 0x80ff0000u, 0xff000000u, 0x4000ff00u, 0xff102030u,
                            0xc00000ffu, 0xff000000u, 0x00ffffffu, 0xff000000u};
    for (int i = 0; i < 9; ++i) Put(img, i % 3, i / 3, MakeBpp32(px[i]));
    const double p = 3.0;
    // Indices into px of the centre and its four neighbours. The corners are opaque black, so
    // counting them by mistake would raise the alpha.
    const int plus[5] = {1, 3, 4, 5, 7};
    double sa = 0, sc[3] = {0, 0, 0};
    for (int i : plus) {
        const TBpp32 c = MakeBpp32(px[i]);
        sa += c.a;
        const int ch[3] = {c.r, c.g, c.b};
        // Each channel is raised to p and weighted by alpha, so the transparent white pixel adds
        // no colour though it still counts among the five.
        for (int k = 0; k < 3; ++k) sc[k] += std::pow(ch[k], p) * c.a;
    }
    // The alphas 128, 64, 255, 192 and 0 add up to 639, a mean of 127.8 that is stored as 127.
    const double meanA = sa / 5;
    int want[3];
    // The untruncated mean alpha divides out the weights before the root is taken; red comes to
    // about 149.2 and is stored as 149.
    for (int k = 0; k < 3; ++k) want[k] = int(std::pow(sc[k] / 5 / meanA, 1 / p));
    CFilterInfo info;
    info.Set(img, nullptr);
    CLensBlur job;
    ASSERT_TRUE(job.Init(&info, img, 1, p));
    RunToEnd(job, false);
    const TBpp32 got = Dst(job, 1, 1);
    EXPECT_EQ(got.a, int(meanA));
    EXPECT_EQ(got.r, want[0]);
    EXPECT_EQ(got.g, want[1]);
    EXPECT_EQ(got.b, want[2]);
}

TEST(LensBlur, UnselectedPixelsKeepTheSource)
{
    CImageTile<CImage32> img;
    CImageTile<CImage8> mask;
    ASSERT_TRUE(img.Resize(20, 20) && mask.Resize(10, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) Put(img, x, y, MakeBpp32(x % 2 ? 0xffffffffu : 0xff000000u));
    // The mask covers only the left half: columns 0 to 4 are unselected, 5 to 9 half selected, and
    // those from 10 on lie outside it.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) Put(mask, x, y, TBpp8{uint8_t(x < 5 ? 0 : 128)});
    CFilterInfo info;
    info.Set(img, 0, 0, mask, nullptr);
    // The whole layer is in the work area, so the columns beyond the mask get a result too.
    info.rect = NRECT(0, 0, 20, 20);
    CLensBlur job;
    ASSERT_TRUE(job.Init(&info, img, 2, 2.0));
    RunToEnd(job, true);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            if (x < 5 || x >= 10) {
                ASSERT_EQ(Dst(job, x, y).argb, Get(img, x, y).argb) << x << "," << y;
            }
        }
    // Column 6 is black in the source, so any red here has come from its white neighbours through
    // the half selection.
    const TBpp32 half = Dst(job, 6, 10);
    EXPECT_GT(half.r, 0);
    EXPECT_LT(half.r, 255);
}

std::atomic<bool> g_goOn{true};
// Returning false asks the job to cancel.
bool Answer(CCallbackInfo) { return g_goOn; }

TEST(LensBlur, BudgetZeroDoesOneLineOrOneBatchAndACancelKeepsItsPlace)
{
    RunnerSettings settings;
    RunnerSettings::EveryReportDue();
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(50, 40));
    img.Fill(MakeBpp32(0xff203040u));
    Put(img, 25, 20, MakeBpp32(0xffffffffu));
    CFilterInfo info;
    info.Set(img, &Answer);
    info.rect = NRECT(0, 5, 50, 30);
    g_goOn = true;
    CLensBlur job;
    ASSERT_TRUE(job.Init(&info, img, 3, 2.0));
    EXPECT_EQ(job.CurrentRow(), 5);
    // Even with no budget left a call moves on by one line, so a caller looping on tiny budgets
    // still gets to the end.
    job.Process(0);
    EXPECT_EQ(job.CurrentRow(), 6);
    // One batch on the pool is 16 lines, which takes the row from 6 to 22.
    job.ProcessMT(0);
    EXPECT_EQ(job.CurrentRow(), 22);
    g_goOn = false;
    job.Process(0);
    EXPECT_TRUE(job.IsCancelled());
    EXPECT_FALSE(job.IsDone());
    EXPECT_EQ(job.CurrentRow(), 22);
    // Row 21 is already blurred and lies next to the white pixel, yet the layer is unchanged
    // because results go to the destination.
    EXPECT_EQ(Get(img, 25, 21).argb, 0xff203040u);
    g_goOn = true;
    CFilterInfo flat;
    flat.Set(img, nullptr);
    flat.rect = NRECT(0, 0, 50, 0);
    // A second Init on the same job clears the cancelled state; with an empty rectangle there is
    // no line left to do.
    ASSERT_TRUE(job.Init(&flat, img, 3, 2.0));
    EXPECT_FALSE(job.IsCancelled());
    job.Process(0);
    EXPECT_TRUE(job.IsDone());
}

} // namespace
} // namespace zelk::test
