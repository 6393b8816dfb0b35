// The stamp (clone) and pattern dabs: what the stamp copies from where, at which
// weight, on each layer depth, and how the pattern marks its density.
#include "tests/_vazav/dab/brush_draw_test_util.h"
#include "zelk/blend/circle_dab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace zelk {
namespace {

using test::BrushDrawFixture;

uint8_t Pattern8(int x, int y) { return uint8_t((x * 7 + y * 3) & 255); }
// Runs of three equal columns that flip on every row: columns 0 to 2 of row 0 hold 0, columns 3 to
// 5 hold 1.
uint8_t Pattern1(int x, int y) { return uint8_t(((x / 3) + y) & 1); }

// A tile that is not allocated stands for one colour. Coordinates must lie on the image: nothing
// here checks them, so callers skip positions outside.
template <class Img>
typename Img::PixelType At(const Img& img, int x, int y)
{
    constexpr int N = Img::TILE;
    const auto* tile = img.Tile(x / N, y / N);
    return tile ? tile->PixelGet(x % N, y % N) : img.TileColor(x / N, y / N);
}

template <class Img, class F>
void Paint(Img& img, F f)
{
    constexpr int N = Img::TILE;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) img.TileAlloc(x / N, y / N)->PixelSetNC(x % N, y % N, f(x, y));
}

// The remainder keeps the sign of v in C++, hence the second step: for v = -3 and n = 10 it is -3,
// then 7. n must be positive.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

class StampDab : public BrushDrawFixture {
protected:
    StampDab()
    {
        info.SetType(BrushStamp);
        Paint(layer8, [](int x, int y) { return TBpp8{Pattern8(x, y)}; });
        Paint(layer1, [](int x, int y) { return TBpp1{Pattern1(x, y)}; });
    }
    // The offset travels in the shared info and the opacity in the fragment. A destination pixel
    // reads the source at its own place plus the offset: with ox = 50, column 100 reads column
    // 150.
    bool Stamp(double x, double y, double r, double opacity, int ox, int oy)
    {
        info.m_stampOfsX = ox;
        info.m_stampOfsY = oy;
        CVazavBrushFragment f = Dab(x, y, r);
        f.m_opacity = opacity;
        return Draw(&CVazavBrushDraw::DrawStamp, f);
    }
};

struct NCopyCase {
    double x, y, r;
    int ox, oy;
};

TEST_F(StampDab, HardDabCopiesFromTheOffsetWrappingRoundTheLayer)
{
    const NCopyCase cases[] = {
        {100.5, 100.5, 10, 50, 0},     // plain copy from the right
        {100.5, 100.5, 10, -40, 35},   // diagonal
        {5.5, 120.5, 8, -30, 0},       // the source lies past the left edge: wraps to the right
        {150.5, 250.5, 8, 0, 20},      // past the bottom: wraps to the top
        {60.5, 60.5, 10, -W, 0},       // one layer width to the left reads the same column
        {60.5, 60.5, 10, 0, 0},        // no offset: unchanged
    };
    Bind(Layer8Bpp);
    for (const NCopyCase& c : cases) {
        // Repainted for each case, as the last dab changed pixels that this one may read or is
        // compared with.
        Paint(layer8, [](int x, int y) { return TBpp8{Pattern8(x, y)}; });
        ASSERT_TRUE(Stamp(c.x, c.y, c.r, 1.0, c.ox, c.oy));
        for (int y = int(c.y - c.r - 3); y <= int(c.y + c.r + 3); ++y)
            for (int x = int(c.x - c.r - 3); x <= int(c.x + c.r + 3); ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                const double d = std::hypot(x + 0.5 - c.x, y + 0.5 - c.y);
                const int got = At(layer8, x, y).v;
                // The rim is left open, since its weight may be partial: with r = 10, pixels
                // within 8.5 must be exact copies and those beyond 11.5 unchanged.
                if (d < c.r - 1.5) {
                    ASSERT_EQ(got, Pattern8(Wrap(x + c.ox, W), Wrap(y + c.oy, H))) << x << "," << y;
                } else if (d > c.r + 1.5) {
                    ASSERT_EQ(got, Pattern8(x, y)) << x << "," << y;
                }
            }
    }
}

TEST_F(StampDab, OpacityEntersOnce)
{
    Bind(Layer8Bpp);
    Paint(layer8, [](int x, int) { return TBpp8{uint8_t(x < 150 ? 0 : 255)}; });
    for (double opacity : {0.5, 0.25, 0.8}) {
        Paint(layer8, [](int x, int) { return TBpp8{uint8_t(x < 150 ? 0 : 255)}; });
        // Columns near 60 are 0 and their sources, near 180, are 255, so the result is the weight
        // itself.
        ASSERT_TRUE(Stamp(60.5, 60.5, 12, opacity, 120, 0));
        // 0 towards 255 at the dab's opacity: 50 % gives 127, not 63.
        const int want = int(std::lround(255.0 * int(opacity * 255) / 255.0));
        for (int y = 55; y < 66; ++y)
            for (int x = 55; x < 66; ++x) EXPECT_NEAR(At(layer8, x, y).v, want, 1) << opacity;
    }
}

TEST_F(StampDab, OneBitCopiesWhereTheWeightReachesHalf)
{
    Bind(Layer1Bpp);
    for (double opacity : {0.4, 0.6, 1.0}) {
        Paint(layer1, [](int x, int y) { return TBpp1{Pattern1(x, y)}; });
        ASSERT_TRUE(Stamp(100.5, 100.5, 10, opacity, 1, 0));
        int copied = 0, checked = 0;
        for (int y = 95; y < 106; ++y)
            for (int x = 95; x < 106; ++x) {
                const int got = At(layer1, x, y).v & 1;
                // A one-pixel offset reads what the dab wrote just before in the row.
                const int source = Pattern1(x + 1, y);
                // Only where the two values differ can a copy be seen. With an offset of 1 that is
                // the last column of each run: 95, 98, 101 and 104, so 44 pixels over 11 rows.
                if (source != Pattern1(x, y)) {
                    ++checked;
                    copied += got == source ? 1 : 0;
                }
            }
        ASSERT_GT(checked, 0);
        if (opacity < 0.5) EXPECT_EQ(copied, 0) << opacity;
        else EXPECT_EQ(copied, checked) << opacity;
    }
}

TEST_F(StampDab, DitheredPixelsAreLeftOrCopiedWhole)
{
    Bind(Layer8Bpp);
    info.m_prop.m_dither = true;
    ASSERT_TRUE(Stamp(100.5, 100.5, 15, 0.5, 60, 0));
    int copied = 0, left = 0;
    for (int y = 92; y < 109; ++y)
        for (int x = 92; x < 109; ++x) {
            const int got = At(layer8, x, y).v;
            // The two candidates cannot be equal: 60 columns add 420, which is 164 after the mask.
            if (got == Pattern8(x + 60, y)) ++copied;
            else if (got == Pattern8(x, y)) ++left;
            else ADD_FAILURE() << "blended pixel at " << x << "," << y;
        }
    // About half of them at a threshold of 127 out of 255.
    EXPECT_GT(copied, 289 / 4);
    // The square has 17 x 17 = 289 pixels; a quarter, 72, is a loose bound that does not hang on
    // the exact dither pattern.
    EXPECT_GT(left, 289 / 4);
}

TEST_F(StampDab, SoftDabIsCentredOnThePixelCentre)
{
    Bind(Layer8Bpp);
    info.m_unified.Stroke(0).Tip(0)->m_softEdge = true;
    Paint(layer8, [](int x, int) { return TBpp8{uint8_t(x < 150 ? 0 : 255)}; });
    // A dab centred on pixel (60, 60) copying full white over black: the weight
    // is its own profile.
    ASSERT_TRUE(Stamp(60.5, 60.5, 12, 1.0, 120, 0));
    EXPECT_GT(At(layer8, 60, 60).v, 200);
    // A centre off by half a pixel would make opposite arms differ.
    for (int k = 1; k < 12; ++k) {
        EXPECT_EQ(At(layer8, 60 + k, 60).v, At(layer8, 60 - k, 60).v) << k;
        EXPECT_EQ(At(layer8, 60, 60 + k).v, At(layer8, 60, 60 - k).v) << k;
        EXPECT_LE(At(layer8, 60 + k, 60).v, At(layer8, 60 + k - 1, 60).v) << k;
    }
    // This pixel's centre is 13 from the dab's, past the radius, and its source is white, so 0
    // means no weight.
    EXPECT_EQ(At(layer8, 73, 60).v, 0);
}

TEST_F(StampDab, ColourLayersMarkTheDensityAndDeepLayersDrawNothing)
{
    Bind(Layer32Bpp);
    ASSERT_TRUE(Stamp(100.5, 100.5, 10, 0.5, 30, 0));
    // The dab's opacity, 127.5 cut to a byte, is what the density holds at the centre.
    EXPECT_EQ(At(D8(), 100, 100).v, 127);
    EXPECT_EQ(At(D8(), 120, 100).v, 0);
    for (int kind : {Layer16Bpp, Layer64Bpp}) {
        Bind(kind);
        EXPECT_FALSE(Stamp(100.5, 100.5, 10, 1.0, 30, 0)) << kind;
    }
}

class PatternDab : public BrushDrawFixture {
protected:
    PatternDab() { info.SetType(BrushPattern); }
    bool Dab1(double x, double y, double r, double opacity)
    {
        CVazavBrushFragment f = Dab(x, y, r);
        f.m_opacity = opacity;
        return Draw(&CVazavBrushDraw::DrawPattern, f);
    }
};

TEST_F(PatternDab, OverlappingDabsKeepTheLargerValue)
{
    for (int kind : {Layer32Bpp, Layer8Bpp, Layer1Bpp}) {
        // The density outlives a change of layer kind, and marks left by the last round would
        // satisfy the checks without a new dab.
        D8().Clear();
        Bind(kind);
        ASSERT_TRUE(Dab1(100.5, 100.5, 10, 0.5)) << kind;
        ASSERT_TRUE(Dab1(104.5, 100.5, 10, 0.5)) << kind;
        // This pixel and the next one checked lie under both dabs, whose centres are 4 apart.
        // Adding the marks would give 254.
        EXPECT_EQ(At(D8(), 102, 100).v, 127) << kind;
        EXPECT_EQ(At(D8(), 100, 100).v, 127) << kind;
        EXPECT_EQ(At(D8(), 130, 100).v, 0) << kind;
    }
    for (int kind : {Layer16Bpp, Layer64Bpp}) {
        Bind(kind);
        EXPECT_FALSE(Dab1(100.5, 100.5, 10, 1.0)) << kind;
    }
}

} // namespace
} // namespace zelk
