/*
 * Checks the brightness and contrast tables against a formula evaluated in doubles, then checks
 * that filtering a small 8-bit image gives the same values.
 */
#include "zelk/filter/color_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zelk;

namespace {

// The table written from its rule, independently of the builder.
int Expected8(int i, int br, int c)
{
    // Contrast scales the distance from 128 by a factor from 0 at -100 to 4 at +100, and
    // brightness is added after truncation. At +100, 96 gives -32 * 4 + 128 = 0 and 160 gives 256,
    // clamped to 255.
    const double f = c > 0 ? 1.0 + 3.0 * c / 100.0 : (c < 0 ? (c + 100) / 100.0 : 1.0);
    return std::clamp(br + int(std::trunc((i - 128) * f + 128)), 0, 255);
}

} // namespace

TEST(ColorTable, BrightnessContrastTable)
{
    const int cases[][2] = {{0, 0}, {0, 100}, {0, -100}, {40, 0}, {-30, 50}, {10, -40}};
    for (const auto& c : cases) {
        unsigned char t[256];
        CColorTable::MakeBright(t, c[0], c[1]);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], Expected8(i, c[0], c[1])) << c[0] << " " << c[1] << " " << i;
    }
    // Contrast +100: 0..96 to 0 and 160..255 to 255; -100: everything at the middle.
    unsigned char t[256];
    CColorTable::MakeBright(t, 0, 100);
    EXPECT_EQ(t[96], 0);
    EXPECT_EQ(t[160], 255);
    CColorTable::MakeBright(t, 5, -100);
    EXPECT_TRUE(std::all_of(t, t + 256, [](unsigned char v) { return v == 133; }));

    // In the 16-bit table one brightness step is worth 256, and the top entry must clamp rather
    // than wrap.
    static unsigned short w[65536];
    CColorTable::MakeBright(w, 1, 0);
    EXPECT_EQ(w[0], 256);
    EXPECT_EQ(w[65535], 65535);
    EXPECT_EQ(w[1000], 1256);
}

TEST(ColorTable, FilterBrightnessAppliesTheTableToAPlainImage)
{
    CImage8 img(3, 2);
    const uint8_t values[] = {0, 50, 128, 200, 250, 255};
    for (int i = 0; i < 6; ++i) img.PixelSet(i % 3, i / 3, TBpp8{values[i]});
    FilterBrightness(&img, -20, 30);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(img.PixelGet(i % 3, i / 3).v, Expected8(values[i], -20, 30)) << i;
    FilterBrightness(nullptr, 0, 0);
}
