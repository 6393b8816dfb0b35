// The blur, stamp and pattern blits, driven through the per-depth blits with
// density buffers filled by hand, against hand-worked pixel values: the blur's
// radius rule and its blend toward the blurred copy, the stamp's source offset at
// aligned and unaligned layer offsets, and the pattern brush's images, colours,
// screen tone and temporary eraser on 32-, 8- and 1-bit layers.
#include "tests/_vazav/brush/blit_special_test_util.h"

#include "_vazav/brush/stroke_material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace blit_special_test {

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int kW = 256;
constexpr int kH = 160;

class SpecialBlit : public ::testing::Test {
protected:
    SpecialBlit() : density(kW, kH), t32(kW, kH), t8(kW, kH), t1(kW, kH) {}

    void Bind(int bits, int type)
    {
        if (bits == 32) engine.Set32(nullptr, &t32.layer, &t32.copy, nullptr, &density);
        else if (bits == 8) engine.Set8(nullptr, &t8.layer, &t8.copy, nullptr, &density);
        else engine.Set1(nullptr, &t1.layer, &t1.copy, nullptr, &density);
        engine.SetType(type);
        brush.SetType(TBrushType(type));
    }
    void Blit(const NRECT& r)
    {
        if (engine.TargetKind() == 4) engine.UpdateBlt32(&brush, &info, &r);
        else if (engine.TargetKind() == 2) engine.UpdateBlt8(&brush, &info, &r);
        else engine.UpdateBlt1(&brush, &info, &r);
    }

    CVazavBrushDensity density;
    CVazavBrush engine;
    CBrushInfo brush;
    CVazavBrushUpdateInfo info;
    NTarget<CImage32> t32;
    NTarget<CImage8> t8;
    NTarget<CImage1> t1;
};

// ---- blur ----

TEST(BlurParam, RadiusAndMarginFromSizeAndAmount)
{
    struct Case {
        double size;
        int amount;
        double radius;
        int margin;
    };
    const Case cases[] = {
        {30, 0, 0.5, 3},      // 15 / 300 = 0.05 is below the floor
        {30, 100, 5.0, 17},   // 15 / 3
        {300, 50, 25.25, 77}, // 0.5 + 50 % of (50 - 0.5)
        {3000, 0, 5.0, 17},   // the low end grows with the size
    };
    for (const Case& c : cases) {
        CBrushInfo brush;
        brush.SetBlur();
        brush.m_prop.m_value[0] = c.amount;
        double radius = 0;
        int margin = 0;
        BlurParam(&brush, c.size * 0.5, &radius, &margin);
        EXPECT_DOUBLE_EQ(radius, c.radius) << c.size << " " << c.amount;
        EXPECT_EQ(margin, c.margin) << c.size << " " << c.amount;
    }
}

TEST_F(SpecialBlit, SmallestBlurSpreadsOnePixelByTheGaussWeights)
{
    // Radius 0.5: taps 64 and 8 (trunc(64 e^-2)). One white ink pixel: 255 x 64 / 80
    // = 204 across, then 204 x 64 / 80 = 163 down; its neighbours 255 x 8 / 80 = 25
    // across, then 20; the diagonal 25 x 8 / 80 = 2.
    t8.Start(TBpp8{0});
    t8.Both(40, 30, TBpp8{255});
    Bind(8, BrushBlur);
    brush.SetSize(30, true);
    brush.m_prop.m_value[0] = 0;
    density.Density8().Fill(TBpp8{255});
    // A layer that has changed since the stroke began: the blur starts from the copy.
    SetPx(t8.layer, 41, 30, TBpp8{99});
    Blit(NRECT(30, 20, 20, 20));
    const int expect[3][3] = {{2, 20, 2}, {20, 163, 20}, {2, 20, 2}};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(Px(t8.layer, 40 + dx, 30 + dy).v, expect[dy + 1][dx + 1]) << dx << "," << dy;
    EXPECT_EQ(Px(t8.layer, 42, 30).v, 0);
    EXPECT_EQ(Px(t8.layer, 40, 32).v, 0);
}

TEST_F(SpecialBlit, BlurredColourIsWeightedByAlphaAndKeptOnTransparentPixels)
{
    // One opaque red pixel on transparency: its neighbours become faint but pure red,
    // since transparent pixels add no colour, and a transparent copy pixel takes the
    // blurred colour whatever the density.
    t32.Start(Argb(0, 0, 0, 0));
    t32.Both(40, 30, Argb(255, 255, 0, 0));
    Bind(32, BrushBlur);
    brush.SetSize(30, true);
    brush.m_prop.m_value[0] = 0;
    density.Density8().Fill(TBpp8{255});
    Blit(NRECT(30, 20, 20, 20));
    EXPECT_EQ(Hex(Px(t32.layer, 40, 30)), Hex(Argb(163, 255, 0, 0)));
    EXPECT_EQ(Hex(Px(t32.layer, 41, 30)), Hex(Argb(20, 255, 0, 0)));
    EXPECT_EQ(Hex(Px(t32.layer, 41, 31)), Hex(Argb(2, 255, 0, 0)));
}

TEST_F(SpecialBlit, BlendFollowsTheDensityBetweenCopyAndBlur)
{
    // Per channel (b d + c (255 - d)) / 255 with the kernels' rounding; protected
    // alpha keeps the copy's alpha.
    CImageTile<CImage32> blurred;
    blurred.Resize(kW, kH);
    CImageTile<CImage8> d8;
    d8.Resize(kW, kH);
    t32.Start(Argb(255, 100, 40, 0));
    blurred.Fill(Argb(55, 200, 80, 255));
    struct Case {
        uint8_t d;
        bool protect;
        TBpp32 expect;
    };
    const Case cases[] = {
        {0, false, Argb(255, 100, 40, 0)},
        {255, false, Argb(55, 200, 80, 255)},
        // 200 x 128 + 100 x 127 = 38300 -> 150; 80 x 128 + 40 x 127 = 15320 -> 60;
        // 255 x 128 = 32640 -> 128; alpha 55 x 128 + 255 x 127 = 39425 -> 154.
        {128, false, Argb(154, 150, 60, 128)},
        {128, true, Argb(255, 150, 60, 128)},
    };
    for (const Case& c : cases) {
        d8.Fill(TBpp8{c.d});
        engine.SetProtectAlpha(c.protect);
        const NRECT r(10, 10, 4, 4);
        ASSERT_TRUE(GaussBlend(engine, &r, &t32.layer, &blurred, &t32.copy, &d8));
        EXPECT_EQ(Hex(Px(t32.layer, 11, 12)), Hex(c.expect)) << int(c.d) << " " << c.protect;
        EXPECT_EQ(Hex(Px(t32.layer, 14, 12)), Hex(Argb(255, 100, 40, 0)));
    }
}

// The sum of absolute differences between horizontal neighbours in r.
template <class T>
long Contrast(const CImageTile<T>& img, const NRECT& r)
{
    long sum = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x + 1 < r.x + r.width; ++x) {
            if constexpr (std::is_same<T, CImage8>::value) sum += std::abs(Px(img, x, y).v - Px(img, x + 1, y).v);
            else sum += std::abs(Px(img, x, y).g - Px(img, x + 1, y).g);
        }
    return sum;
}

TEST_F(SpecialBlit, BlurStrokeLowersTheLocalContrastWhereItPasses)
{
    // Stripes of 3 pixels, a stroke band across the middle; small and large radii
    // (a Gaussian, and box passes above radius 8), on both depths, at a layer offset
    // off the tile grid. Outside the band the stripes stay as sharp as they were.
    for (int amount : {10, 100})
        for (int bits : {32, 8}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, amount " + std::to_string(amount));
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const uint8_t v = (x / 3) % 2 ? 230 : 20;
                    t32.Both(x, y, Argb(255, v, v, v));
                    t8.Both(x, y, TBpp8{v});
                }
            density.ClearDensity(true, true);
            engine.SetLayerOfs(-37, -5);
            const NRECT band(40, 60, 120, 30);
            FillRect(density.Density8(), NRECT(&band, -37, -5), TBpp8{255});
            Bind(bits, BrushBlur);
            brush.SetSize(60, true);
            brush.m_prop.m_value[0] = amount;
            const NRECT inside(50, 65, 100, 20), outside(50, 100, 100, 20);
            const long before = bits == 32 ? Contrast(t32.layer, inside) : Contrast(t8.layer, inside);
            const long rest = bits == 32 ? Contrast(t32.layer, outside) : Contrast(t8.layer, outside);
            Blit(NRECT(0, 0, kW, kH));
            const long after = bits == 32 ? Contrast(t32.layer, inside) : Contrast(t8.layer, inside);
            EXPECT_LT(after, amount == 100 ? before / 4 : before * 4 / 5);
            EXPECT_EQ(bits == 32 ? Contrast(t32.layer, outside) : Contrast(t8.layer, outside), rest);
            // A wide blur evens the stripes out toward their mean, 125.
            if (amount == 100) {
                const int mid = bits == 32 ? Px(t32.layer, 100, 75).g : Px(t8.layer, 100, 75).v;
                EXPECT_NEAR(mid, 125, 15);
            }
        }
}

TEST(BlurBlit, LargeRectanglesBlurWithoutSeams)
{
    // Stripes of period 6 across a rectangle far wider than one piece of the blur:
    // away from the edges every column holds the value of the columns a whole number
    // of periods away, also where one piece meets the next.
    constexpr int w = 1400, h = 24;
    CVazavBrushDensity density(w, h);
    NTarget<CImage8> t8(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t8.Both(x, y, TBpp8{uint8_t((x / 3) % 2 ? 230 : 20)});
    density.Density8().Fill(TBpp8{255});
    CVazavBrush engine;
    engine.Set8(nullptr, &t8.layer, &t8.copy, nullptr, &density);
    engine.SetType(BrushBlur);
    CBrushInfo brush;
    brush.SetBlur();
    brush.SetSize(60, true);
    CVazavBrushUpdateInfo info;
    for (int amount : {10, 100}) {
        brush.m_prop.m_value[0] = amount;
        const NRECT all(w, h);
        engine.UpdateBlt8(&brush, &info, &all);
        for (int x = 500; x < 530; ++x) {
            ASSERT_EQ(Px(t8.layer, x, 12).v, Px(t8.layer, x + 6 * 50, 12).v) << amount << " at " << x;
            ASSERT_EQ(Px(t8.layer, x, 12).v, Px(t8.layer, x - 6 * 50, 12).v) << amount << " at " << x;
        }
        EXPECT_NE(Px(t8.layer, 600, 12).v, 20);
    }
}

// ---- stamp ----

TEST_F(SpecialBlit, StampCopiesTheStrokeStartCopyFromItsOffset)
{
    // A copy whose every pixel names its own position; full density over a square.
    // At any layer offset the square shows the copy from (dx, dy) away and the rest
    // of the layer stays restored.
    struct Case {
        int dx, dy, ofsX, ofsY;
    };
    const Case cases[] = {{30, -7, 0, 0}, {-50, 12, -128, 0}, {5, 40, -37, -11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + " at " + std::to_string(c.ofsX) + "," +
                     std::to_string(c.ofsY));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) t32.Both(x, y, Argb(255, uint8_t(x), uint8_t(y), 9));
        SetPx(t32.layer, 70, 70, Argb(255, 1, 2, 3)); // drawn since the stroke began
        density.ClearDensity(true, true);
        engine.SetLayerOfs(c.ofsX, c.ofsY);
        // The square lies at canvas (60, 50) whatever the offset.
        const NRECT square(60 - c.ofsX, 50 - c.ofsY, 20, 30);
        FillRect(density.Density8(), NRECT(&square, c.ofsX, c.ofsY), TBpp8{255});
        Bind(32, BrushStamp);
        brush.m_stampOfsX = c.dx;
        brush.m_stampOfsY = c.dy;
        Blit(NRECT(0, 0, kW, kH));
        for (int y = square.y - 10; y < square.y + 40; y += 3)
            for (int x = square.x - 10; x < square.x + 30; x += 3) {
                const bool in = x >= square.x && x < square.x + 20 && y >= square.y && y < square.y + 30;
                const TBpp32 want = in ? Argb(255, uint8_t(x + c.dx), uint8_t(y + c.dy), 9)
                                       : Argb(255, uint8_t(x), uint8_t(y), 9);
                ASSERT_EQ(Hex(Px(t32.layer, x, y)), Hex(want)) << x << "," << y;
            }
    }
}

TEST_F(SpecialBlit, StampSourceOutsideTheCopyIsTransparent)
{
    // Transparent over opaque changes nothing; over transparent it stays transparent.
    t32.Start(Argb(255, 10, 20, 30));
    t32.Both(3, 3, Argb(0, 0, 0, 0));
    density.Density8().Fill(TBpp8{255});
    Bind(32, BrushStamp);
    brush.m_stampOfsX = -1000;
    brush.m_stampOfsY = 2147483000; // far out: no overflow, just outside
    Blit(NRECT(0, 0, 16, 16));
    EXPECT_EQ(Hex(Px(t32.layer, 2, 2)), Hex(Argb(255, 10, 20, 30)));
    EXPECT_EQ(Px(t32.layer, 3, 3).argb, 0u);
}

// ---- pattern ----

class PatternBlit : public SpecialBlit {
protected:
    PatternBlit()
    {
        pattern32.Resize(2, 2);
        pattern8.Resize(3, 1);
        pattern1.Resize(2, 1);
        density.Density8().Fill(TBpp8{255});
    }
    void Patterns(bool with32, bool with8, bool with1)
    {
        engine.SetStampPattern(with32 ? &pattern32 : nullptr, with8 ? &pattern8 : nullptr,
                               with1 ? &pattern1 : nullptr);
    }

    CImage32 pattern32;
    CImage8 pattern8;
    CImage1 pattern1;
};

TEST_F(PatternBlit, WithoutAnyImageNothingIsDrawn)
{
    t32.Start(Argb(255, 10, 20, 30));
    t8.Start(TBpp8{40});
    t1.Start(TBpp1{0});
    for (int bits : {32, 8, 1}) {
        Bind(bits, BrushPattern);
        Patterns(false, false, false);
        engine.SetTmpEraser(false);
        Blit(NRECT(0, 0, kW, kH));
        EXPECT_EQ(Hex(Px(t32.layer, 5, 5)), Hex(Argb(255, 10, 20, 30)));
        EXPECT_EQ(Px(t8.layer, 5, 5).v, 40) << bits;
        EXPECT_EQ(Px(t1.layer, 5, 5).v, 0);
        EXPECT_EQ(t8.layer.Tile(0, 0), nullptr);
    }
    const NRECT r(0, 0, 8, 8);
    EXPECT_FALSE(PatternBlt8(engine, &brush, &r));
}

TEST_F(PatternBlit, ColourPatternTilesTheLayerFromLayerOrigin)
{
    const TBpp32 colours[4] = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(128, 0, 0, 255),
                               Argb(255, 9, 9, 9)};
    for (int i = 0; i < 4; ++i) pattern32.PixelSet(i % 2, i / 2, colours[i]);
    for (int ofsX : {0, -37}) {
        t32.Start(Argb(0, 0, 0, 0));
        engine.SetLayerOfs(ofsX, 0);
        density.Density8().Fill(TBpp8{255});
        Bind(32, BrushPattern);
        Patterns(true, false, false);
        Blit(NRECT(100, 20, 9, 7));
        for (int y = 20; y < 27; ++y)
            for (int x = 100; x < 109; ++x)
                EXPECT_EQ(Hex(Px(t32.layer, x, y)), Hex(colours[(x % 2) + 2 * (y % 2)])) << x << "," << y;
        EXPECT_EQ(Px(t32.layer, 109, 20).argb, 0u);
    }
}

TEST_F(PatternBlit, ColourLayerChoicesByValue)
{
    // Onto a transparent pixel at full density the painted colour shows as it is.
    struct Case {
        const char* name;
        bool with32, with8, with1;
        int slot0, slot1;
        TBpp32 expect;
    };
    // Pattern pixel (0, 0): 32-bit opaque grey 100, 8-bit 77, 1-bit set.
    // Screen tone of grey 100 at alpha 255: alpha D(255 x 155) = 155, black.
    const Case cases[] = {
        {"32-bit pattern", true, false, false, 0, 0, Argb(255, 100, 100, 100)},
        {"foreground, alpha from darkness", true, false, false, 1, 0, Argb(155, 200, 10, 0)},
        {"8-bit alpha over black", false, true, false, 0, 0, Argb(77, 0, 0, 0)},
        {"8-bit alpha, foreground", false, true, false, 1, 0, Argb(77, 200, 10, 0)},
        {"1-bit after 8-bit", false, true, true, 0, 0, Argb(255, 0, 0, 0)},
        {"screen tone", true, false, false, 0, 1, Argb(155, 0, 0, 0)},
    };
    pattern32.Fill(Argb(255, 100, 100, 100));
    pattern8.Fill(TBpp8{77});
    pattern1.Fill(TBpp1{1});
    info.m_color = Argb(255, 200, 10, 0);
    for (const Case& c : cases) {
        t32.Start(Argb(0, 0, 0, 0));
        Bind(32, BrushPattern);
        Patterns(c.with32, c.with8, c.with1);
        brush.m_prop.m_value[0] = c.slot0;
        brush.m_prop.m_value[1] = c.slot1;
        Blit(NRECT(0, 0, 4, 4));
        EXPECT_EQ(Hex(Px(t32.layer, 0, 0)), Hex(c.expect)) << c.name;
    }
}

TEST_F(PatternBlit, TemporaryEraserLowersOnlyAlpha)
{
    // 255 x 128 / 255 = 128 taken from alpha 255; where the product stays below 255
    // nothing happens.
    pattern8.Fill(TBpp8{255});
    pattern8.PixelSet(1, 0, TBpp8{1});
    t32.Start(Argb(255, 10, 20, 30));
    density.Density8().Fill(TBpp8{128});
    Bind(32, BrushPattern);
    Patterns(false, true, false);
    engine.SetTmpEraser(true);
    Blit(NRECT(0, 0, 3, 1));
    EXPECT_EQ(Hex(Px(t32.layer, 0, 0)), Hex(Argb(127, 10, 20, 30)));
    EXPECT_EQ(Hex(Px(t32.layer, 1, 0)), Hex(Argb(255, 10, 20, 30)));
}

TEST_F(PatternBlit, InkLayerChoicesByValue)
{
    // Ink f = 255 - (R + G + B) / 3 of the 32-bit pattern; a screen tone lays ink
    // over ink: 255 - D((255 - f)(255 - v)); the eraser takes d f / 255.
    struct Case {
        const char* name;
        TBpp32 p32;
        int slot1;
        bool erase;
        uint8_t d, layer, expect;
    };
    const Case cases[] = {
        {"opaque grey 90", Argb(255, 90, 90, 90), 0, false, 255, 0, 165},
        {"half density", Argb(255, 90, 90, 90), 0, false, 51, 0, 33},           // 165 x 51 / 255
        {"screen tone over 100", Argb(255, 90, 90, 90), 1, false, 255, 100, 201}, // 90 x 155 -> 54
        {"translucent: over white, density scaled", Argb(51, 0, 0, 0), 0, false, 255, 0, 10},
        {"transparent pixel skipped", Argb(0, 0, 0, 0), 0, false, 255, 70, 70},
        {"eraser", Argb(255, 90, 90, 90), 0, true, 255, 200, 35},
        {"eraser, weak", Argb(255, 250, 250, 250), 0, true, 30, 200, 200},
    };
    for (const Case& c : cases) {
        pattern32.Fill(c.p32);
        t8.Start(TBpp8{c.layer});
        density.Density8().Fill(TBpp8{c.d});
        Bind(8, BrushPattern);
        Patterns(true, false, false);
        brush.m_prop.m_value[1] = c.slot1;
        engine.SetTmpEraser(c.erase);
        Blit(NRECT(0, 0, 4, 4));
        EXPECT_EQ(int(Px(t8.layer, 1, 1).v), int(c.expect)) << c.name;
    }
}

TEST_F(PatternBlit, MonoLayerChoices)
{
    // The 1-bit pattern 1 0 repeats; the layer starts set on the left half of each
    // case's row, clear on the right.
    pattern1.PixelSet(0, 0, TBpp1{1});
    pattern1.PixelSet(1, 0, TBpp1{0});
    struct Case {
        const char* name;
        int slot1;
        bool erase;
        uint8_t d;
        const char* expect; // x = 0 .. 7
    };
    const Case cases[] = {
        {"written as it is", 0, false, 1, "10101010"},
        {"screen tone: set bits only", 1, false, 255, "11111010"},
        {"eraser clears where the pattern is set", 0, true, 128, "01010000"},
        {"weak eraser does nothing", 0, true, 127, "11110000"},
    };
    for (const Case& c : cases) {
        t1.Start(TBpp1{0});
        for (int x = 0; x < 4; ++x) t1.Both(x, 0, TBpp1{1});
        density.Density8().Fill(TBpp8{c.d});
        Bind(1, BrushPattern);
        Patterns(false, false, true);
        brush.m_prop.m_value[1] = c.slot1;
        engine.SetTmpEraser(c.erase);
        Blit(NRECT(0, 0, 8, 1));
        std::string got;
        for (int x = 0; x < 8; ++x) got += Px(t1.layer, x, 0).v ? '1' : '0';
        EXPECT_EQ(got, c.expect) << c.name;
    }
}

TEST_F(PatternBlit, MaterialTakesThePlaceOfThePatternImages)
{
    // A 2 x 1 material: opaque blue, then half-transparent black. Its colour image is
    // painted on 32 bits; on 8 bits its translucency scales the density.
    CImage32 tip(2, 1);
    tip.PixelSet(0, 0, Argb(255, 0, 0, 255));
    tip.PixelSet(1, 0, Argb(102, 0, 0, 0));
    CStrokeMaterialMulti set;
    ASSERT_TRUE(set.Set(&tip, 0, 0));
    pattern32.Fill(Argb(255, 255, 255, 255));
    t32.Start(Argb(0, 0, 0, 0));
    Bind(32, BrushPattern);
    brush.Stroke0().SetMaterial(&set);
    Patterns(true, false, false);
    Blit(NRECT(0, 0, 4, 1));
    EXPECT_EQ(Hex(Px(t32.layer, 2, 0)), Hex(Argb(255, 0, 0, 255)));
    EXPECT_EQ(Hex(Px(t32.layer, 3, 0)), Hex(Argb(102, 0, 0, 0)));

    t8.Start(TBpp8{0});
    Bind(8, BrushPattern);
    brush.Stroke0().SetMaterial(&set);
    Blit(NRECT(0, 0, 4, 1));
    EXPECT_EQ(Px(t8.layer, 0, 0).v, 170); // 255 - 255 / 3
    EXPECT_EQ(Px(t8.layer, 1, 0).v, 102); // ink 255 at density 102
}

} // namespace

} // namespace blit_special_test
