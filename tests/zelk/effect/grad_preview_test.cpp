// The gradient preview: checkerboard under the gradient, and where the gradient's ends
// fall for each shape and spread.
#include "zelk/effect/grad_preview.h"

#include "zelk/core/vazav.h"
#include "zelk/effect/grad_map_maker.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zelk {
namespace {

CGradMapMaker BlackToWhite(TGradSpread spread)
{
    CGradMapMaker g;
    g.Init(L"ramp", 0, spread);
    g.SetAA(false);
    g.AddAnchor(MakeBpp32(0xFF000000u), 1.0, CGradMapMaker::INTERP_LINEAR, 0.0);
    g.AddAnchor(MakeBpp32(0xFFFFFFFFu), 1.0, CGradMapMaker::INTERP_LINEAR, 1.0);
    return g;
}

// Grey of a linear ramp at table position trunc(f * 65535).
int Grey(double f) { return int(255.0 * int(f * 65535) / 65535); }

TEST(GradPreview, PadSpreadRunsOverTheFullWidth)
{
    CImage32 image(100, 4);
    ASSERT_TRUE(DrawGradPreview(image, BlackToWhite(0), MakeBpp32(0), MakeBpp32(0)));
    for (int x : {0, 25, 50, 99}) {
        const TBpp32 p = image.PixelGet(x, 2);
        EXPECT_EQ(p.a, 255);
        EXPECT_LE(std::abs(int(p.r) - Grey(x / 100.0)), 2) << x;
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.r, p.b);
    }
}

TEST(GradPreview, RepeatSpreadRunsFromTwentyToEightyPercent)
{
    CImage32 image(100, 4);
    ASSERT_TRUE(DrawGradPreview(image, BlackToWhite(1), MakeBpp32(0), MakeBpp32(0)));
    // One period over x = 20 .. 80, repeated on both sides.
    for (int x : {20, 35, 50, 79, 85, 5}) {
        const double f = (x - 20) / 60.0;
        const double inPeriod = f - std::floor(f);
        EXPECT_LE(std::abs(int(image.PixelGet(x, 1).r) - Grey(inPeriod)), 3) << x;
    }
}

TEST(GradPreview, TransparentGradientShowsTheCheckerboard)
{
    CVazav::SetUIMag(1.0);
    CGradMapMaker g;
    g.Init(L"clear", 0, 0);
    g.SetAA(false);
    g.AddAnchor(MakeBpp32(0xFF0000FFu), 0.0, CGradMapMaker::INTERP_LINEAR, 0.0);
    g.AddAnchor(MakeBpp32(0xFF0000FFu), 0.0, CGradMapMaker::INTERP_LINEAR, 1.0);
    CImage32 image(16, 16);
    ASSERT_TRUE(DrawGradPreview(image, g, MakeBpp32(0), MakeBpp32(0)));
    // Period 8: squares of 4, white in the square at the origin.
    EXPECT_EQ(image.PixelGet(0, 0).argb, 0xFFFFFFFFu);
    EXPECT_EQ(image.PixelGet(4, 0).argb, 0xFFD0D0D0u);
    EXPECT_EQ(image.PixelGet(0, 4).argb, 0xFFD0D0D0u);
    EXPECT_EQ(image.PixelGet(4, 4).argb, 0xFFFFFFFFu);
}

TEST(GradPreview, GeometryPerShapeAndSpread)
{
    struct Case {
        TGradType type;
        TGradSpread spread;
        double sx, sy, ex, ey;
    };
    for (const Case c : {Case{0, 0, 0, 12, 120, 12}, Case{0, 1, 24, 12, 96, 12}, Case{0, 2, 24, 12, 96, 12},
                         Case{1, 0, 24, 4, 72, 19}, Case{2, 2, 24, 4, 72, 19}}) {
        const CGradParam p = GradPreviewParam(120, 24, c.type, c.spread, true);
        EXPECT_EQ(p.startX, c.sx);
        EXPECT_EQ(p.startY, c.sy);
        EXPECT_EQ(p.endX, c.ex);
        EXPECT_EQ(p.endY, c.ey);
        EXPECT_EQ(p.type, c.type);
        EXPECT_EQ(p.spread, c.spread);
        EXPECT_TRUE(p.aa);
    }
}

TEST(GradPreview, GradientWithoutLengthLeavesTheCheckerboard)
{
    CVazav::SetUIMag(1.0);
    // A radial preview of one pixel starts and ends at the same point.
    CGradMapMaker g = BlackToWhite(0);
    g.SetType(1);
    CImage32 image(1, 1);
    EXPECT_FALSE(DrawGradPreview(image, g, MakeBpp32(0), MakeBpp32(0)));
    EXPECT_EQ(image.PixelGet(0, 0).argb, 0xFFFFFFFFu);
}

} // namespace
} // namespace zelk
