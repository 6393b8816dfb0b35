// Hand-worked cases of the 8-bit-source kernels: the values a brush stroke, an
// eraser, a dot pen or a mask operation must leave, worked out on paper.
#include "zelk/blend/blt8.h"
#include "zelk/blend/pixel_set_inline.h"
#include "zelk/core/airbrush_table.h"
#include "zelk/core/image.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace blit8_kernel_cases_test {

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;

namespace {

// The source pointer's type picks the 8-bit-source overload, and the kernel then runs over the
// whole row in place. The run length comes from cov, so dst must hold at least as many pixels as
// there are coverage values.
template <typename D>
void RunRow(const CBltInfo<D>& info, std::vector<D>& dst, std::vector<uint8_t> cov)
{
    std::vector<TBpp8> src;
    for (uint8_t m : cov) src.push_back(TBpp8{m});
    GetBltFunc(&info, src.data())(&info, dst.data(), src.data(), int(src.size()));
}

// Works on a one-pixel copy of d, so the same destination literal can be used again in the next
// check.
template <typename D>
D RunOne(const CBltInfo<D>& info, D d, uint8_t m)
{
    std::vector<D> row{d};
    RunRow(info, row, {m});
    return row[0];
}

CBltInfo<TBpp32> Info32(TBltType type, uint32_t colour, uint8_t opacity)
{
    CBltInfo<TBpp32> info;
    info.type = type;
    info.color.argb = colour;
    info.opacity = opacity;
    return info;
}

} // namespace

// --- 32-bit destinations: the everyday brush stroke ---

TEST(Blit8Kernels32, NormalDAOntoTransparentTakesCoverageAsAlpha)
{
    // The destination colours 1, 2, 3 must not leak into the result: with alpha 0 underneath, the
    // brush colour is taken unblended and the coverage 128 (0x80) becomes the alpha.
    auto info = Info32(TBltType::NormalDA, 0xFFFF0000u, 255);
    EXPECT_EQ(RunOne(info, Argb(0, 1, 2, 3), 128).argb, 0x80FF0000u);
    info.opacity = 128;
    EXPECT_EQ(RunOne(info, Argb(0, 1, 2, 3), 128).argb, 0x40FF0000u); // D8(128 x 128) = 64
}

TEST(Blit8Kernels32, NormalDAOpaqueDestinationIgnoresColourAlpha)
{
    // Ca = 0 still blends with weight 200 into an opaque pixel ...
    const auto info = Info32(TBltType::NormalDA, 0x00FF0000u, 255);
    const TBpp32 got = RunOne(info, Argb(255, 0, 100, 255), 200);
    EXPECT_EQ(got.r, 200u);               // (0 x 55 + 255 x 200) / 255
    EXPECT_EQ(got.g, 100u * 55 / 255);    // 21
    EXPECT_EQ(got.b, 255u * 55 / 255);    // 55
    EXPECT_EQ(got.a, 255u);
    // ... and contributes nothing to a half-transparent one.
    EXPECT_EQ(RunOne(info, Argb(128, 0, 100, 255), 200).argb, Argb(128, 0, 100, 255).argb);
}

TEST(Blit8Kernels32, NormalDAPartialAlphaComposites)
{
    // Opaque white at m = 255, O = 255 onto black of alpha 128: e = 255, s = 65025,
    // T = 65025 + 255 x 128 - 255 x 128 = 65025: white with alpha 255.
    const auto info = Info32(TBltType::NormalDA, 0xFFFFFFFFu, 255);
    // The weights add up to the divisor, s + h = T (32640 + 16256 = 48896 in the second case), so
    // a blended channel stays between the two colours it mixes.
    EXPECT_EQ(RunOne(info, Argb(128, 0, 0, 0), 255).argb, 0xFFFFFFFFu);
    // m = 128: e = 128, s = 32640, a = 128, T = 32640 + 32640 - 16384 = 48896,
    // h = 127 x 128 = 16256; channel 0 -> 255 x 32640 / 48896 = 170; alpha 191.
    EXPECT_EQ(RunOne(info, Argb(128, 0, 0, 0), 128).argb, Argb(191, 170, 170, 170).argb);
}

TEST(Blit8Kernels32, NormalKeepsAlphaAndPaintsTransparentPixels)
{
    // Unlike NormalDA, alpha is left as it was, even at 0: the transparent pixel gets the new
    // colour but stays invisible. Coverage 0 must return the pixel bit for bit.
    const auto info = Info32(TBltType::Normal, 0xFF102030u, 255);
    EXPECT_EQ(RunOne(info, Argb(0, 200, 200, 200), 255).argb, Argb(0, 0x10, 0x20, 0x30).argb);
    EXPECT_EQ(RunOne(info, Argb(77, 200, 200, 200), 0).argb, Argb(77, 200, 200, 200).argb);
    // m = 100 at O = 255 with Ca = 255: w = 100; red (200 x 155 + 16 x 100) / 255 = 127.
    EXPECT_EQ(RunOne(info, Argb(77, 200, 200, 200), 100).r, (200u * 155 + 16 * 100) / 255);
}

TEST(Blit8Kernels32, ArgbMoveMovesEveryChannelToTheMiddle)
{
    // Full coverage pulls 255 down to 128 and 0 up to 127, so the two extremes stop next to each
    // other, each on its own side of the middle. Alpha moves in the same way as the colour
    // channels.
    const auto info = Info32(TBltType::ArgbMove, 0, 255);
    EXPECT_EQ(RunOne(info, Argb(255, 0, 255, 0), 255).argb, Argb(128, 127, 128, 127).argb);
    EXPECT_EQ(RunOne(info, Argb(255, 0, 255, 0), 0).argb, Argb(255, 0, 255, 0).argb);
}

TEST(Blit8Kernels32, DotThresholdsAtHalfCoverage)
{
    // Coverage acts as a switch here: 128 writes the colour unblended and 127 leaves the pixel
    // alone, with nothing in between.
    for (TBltType type : {TBltType::Dot, TBltType::DotDA}) {
        const auto info = Info32(type, 0xFF00FF00u, 255);
        std::vector<TBpp32> row(2, Argb(255, 9, 9, 9));
        RunRow(info, row, {128, 127});
        EXPECT_EQ(row[0].argb, 0xFF00FF00u) << int(type);
        EXPECT_EQ(row[1].argb, Argb(255, 9, 9, 9).argb) << int(type);
    }
    // For the eraser the opacity is the amount taken off: 255 - 100 = 155. The third pixel holds
    // just 60, so the subtraction has to stop at 0 and not wrap round to 216.
    const auto erase = Info32(TBltType::DotErase, 0, 100);
    std::vector<TBpp32> row = {Argb(255, 1, 2, 3), Argb(255, 1, 2, 3), Argb(60, 1, 2, 3)};
    RunRow(erase, row, {128, 127, 255});
    EXPECT_EQ(row[0].a, 155u);
    EXPECT_EQ(row[1].a, 255u);
    EXPECT_EQ(row[2].a, 0u);
}

TEST(Blit8Kernels32, ErasersLowerAlphaOrClearThePixel)
{
    // Columns are opacity, coverage, destination alpha and the expected pixel. A want of 0 means
    // that the colour channels are cleared along with the alpha, not merely hidden. SubAlpha takes
    // off an absolute amount, SubAlpha2 a share of the present alpha: 128 x 200 / 255 = 100, so
    // 100 remains, and it needs coverage 255 to reach 0.
    struct Case { TBltType type; uint8_t o, m, da; uint32_t want; };
    const Case cases[] = {
        {TBltType::SubAlpha, 255, 100, 200, Argb(100, 10, 20, 30).argb},
        {TBltType::SubAlpha, 255, 200, 200, 0},                          // m reaches dA
        {TBltType::SubAlpha, 128, 255, 200, Argb(72, 10, 20, 30).argb},   // D8(255 x 128) = 128
        {TBltType::SubAlpha_I, 255, 255, 200, Argb(200, 10, 20, 30).argb}, // full cover: left
        {TBltType::SubAlpha_I, 255, 0, 200, 0},                           // no cover: erased
        {TBltType::SubAlpha2, 255, 128, 200, Argb(200 - 100, 10, 20, 30).argb},
        {TBltType::SubAlpha2, 255, 255, 200, 0},
    };
    for (const Case& k : cases) {
        const auto info = Info32(k.type, 0, k.o);
        EXPECT_EQ(RunOne(info, Argb(k.da, 10, 20, 30), k.m).argb, k.want) << int(k.type) << " " << int(k.m);
    }
}

TEST(Blit8Kernels32, NormalInversePaintsWhereCoverageIsAbsent)
{
    // The weight is 255 - m, so coverage 0 paints fully and 255 leaves the pixel as it is. The
    // alpha goes from 3 to 255 here, whereas Normal would have kept it.
    const auto info = Info32(TBltType::Normal_I, 0xFF204060u, 255);
    std::vector<TBpp32> row(2, Argb(3, 0, 0, 0));
    RunRow(info, row, {0, 255});
    EXPECT_EQ(row[0].argb, 0xFF204060u); // k = 255: the whole colour
    EXPECT_EQ(row[1].argb, Argb(3, 0, 0, 0).argb);
}

TEST(Blit8Kernels32, CopyWritesColourWithCoverageAlpha)
{
    // Opacity 0 shows that Copy does not scale by it. Coverage 0 is not a skip either: the old
    // pixel is replaced by the colour with alpha 0. The middle value is 77 = 0x4D.
    const auto info = Info32(TBltType::Copy, 0xFF123456u, 0);
    std::vector<TBpp32> row(3, Argb(9, 9, 9, 9));
    RunRow(info, row, {0, 77, 255});
    EXPECT_EQ(row[0].argb, 0x00123456u);
    EXPECT_EQ(row[1].argb, 0x4D123456u);
    EXPECT_EQ(row[2].argb, 0xFF123456u);
}

// --- 64-bit destinations ---

TEST(Blit8Kernels64, NormalDAOntoTransparentRunsLowBelowFullCoverage)
{
    // Opacity is not set, so these numbers rest on a fresh info having full opacity.
    CBltInfo<TBpp64> info;
    info.type = TBltType::NormalDA;
    info.color = Argb64(65535, 1, 2, 3);
    EXPECT_EQ(RunOne(info, Argb64(0, 9, 9, 9), 255).argb, Argb64(65535, 1, 2, 3).argb);
    // The quick division by 255 rounds low: 254 x 65535 + 1 = 16645891, plus its own value shifted
    // right by 8 (65023) is 16710914, and shifted again gives 65277. The exact quotient is 65278.
    // Coverage 255 would come out as 65534 by the same steps, so the check above needs it handled
    // apart.
    EXPECT_EQ(RunOne(info, Argb64(0, 9, 9, 9), 254).a, 65277u); // not 65278
}

TEST(Blit8Kernels64, NormalBlendsColourOnlyOnVisiblePixels)
{
    CBltInfo<TBpp64> info;
    info.type = TBltType::Normal;
    // The colour's alpha of 0 does not weaken the blend: 65535 x 128 / 255 = 32896. A pixel with
    // alpha 0 is skipped entirely, while the 32-bit Normal kernel paints its colour.
    info.color = Argb64(0, 65535, 65535, 65535);
    EXPECT_EQ(RunOne(info, Argb64(1234, 0, 0, 0), 128).argb, Argb64(1234, 32896, 32896, 32896).argb);
    EXPECT_EQ(RunOne(info, Argb64(0, 0, 0, 0), 128).argb, 0u);
}

TEST(Blit8Kernels64, AlphaKernels)
{
    CBltInfo<TBpp64> info;
    info.type = TBltType::SubAlpha;
    // Coverage is widened by a shift, so 1 takes off 256 and not 257; 255 counts as the full
    // 65535. Where less alpha is left than is taken off, the result is 0.
    EXPECT_EQ(RunOne(info, Argb64(1000, 1, 2, 3), 1).a, 1000u - 256);
    EXPECT_EQ(RunOne(info, Argb64(100, 1, 2, 3), 1).a, 0u);
    // Colour survives full erasure here, while the 32-bit SubAlpha clears the whole pixel.
    EXPECT_EQ(RunOne(info, Argb64(65535, 1, 2, 3), 255).argb, Argb64(0, 1, 2, 3).argb);
    info.type = TBltType::SubAlpha_I;
    EXPECT_EQ(RunOne(info, Argb64(65535, 1, 2, 3), 0).a, 0u);
    // The inverse of 254 is 1, which again weighs 256 after the shift.
    EXPECT_EQ(RunOne(info, Argb64(65535, 1, 2, 3), 254).a, 65535u - 256);
    // MaxAlpha treats the widened coverage as a ceiling: 254 << 8 = 65024 cuts 65535 down but
    // leaves 60000 as it is, and coverage 0 brings any alpha to 0. Colour channels are not
    // touched.
    info.type = TBltType::MaxAlpha;
    EXPECT_EQ(RunOne(info, Argb64(65535, 1, 2, 3), 254).argb, Argb64(65024, 1, 2, 3).argb);
    EXPECT_EQ(RunOne(info, Argb64(60000, 1, 2, 3), 254).a, 60000u);
    EXPECT_EQ(RunOne(info, Argb64(60000, 1, 2, 3), 0).a, 0u);
}

TEST(Blit8Kernels64, AboveKeepsTheHigherAlpha)
{
    CBltInfo<TBpp64> info;
    info.type = TBltType::Above;
    info.color = Argb64(65535, 100, 200, 300);
    // e = D8(255 x 65535) = 65534 on an empty pixel: the colour at 65534.
    std::vector<TBpp64> row = {Argb64(0, 0, 0, 0), Argb64(65535, 0, 0, 0)};
    RunRow(info, row, {255, 255});
    EXPECT_EQ(row[0].argb, Argb64(65534, 100, 200, 300).argb);
    // An opaque pixel is blended with f = D16(65534 x 65535) = 65534 and stays opaque.
    EXPECT_EQ(row[1].argb, Argb64(65535, 100 * 65534 / 65535, 200 * 65534 / 65535, 300 * 65534 / 65535).argb);
}

TEST(Blit8Kernels64, MixMovesAlphaTowardsTheColour)
{
    CBltInfo<TBpp64> info;
    info.type = TBltType::Mix;
    info.color = Argb64(0, 65535, 0, 0);
    // Full coverage of a transparent colour: w = 0, alpha falls to 0, colour stays.
    EXPECT_EQ(RunOne(info, Argb64(40000, 0, 1000, 0), 255).argb, Argb64(0, 0, 1000, 0).argb);
    // MixPA gets the same inputs as Mix above but holds the alpha at 40000. The colour weight is 0
    // in both, so the green channel stays 1000.
    info.type = TBltType::MixPA;
    EXPECT_EQ(RunOne(info, Argb64(40000, 0, 1000, 0), 255).argb, Argb64(40000, 0, 1000, 0).argb);
    // A pixel that already holds the colour is skipped.
    info.type = TBltType::Mix;
    EXPECT_EQ(RunOne(info, Argb64(0, 65535, 0, 0), 255).argb, Argb64(0, 65535, 0, 0).argb);
}

TEST(PixelSetInline64, EmptyFullAndPartialDestinations)
{
    const TBpp64 s = Argb64(40000, 65535, 0, 1000);
    TBpp64 d = Argb64(0, 5, 5, 5);
    PixelSet_Inline(&d, s, 32768);
    // With an empty destination the source colour is copied without any division and just the
    // alpha is scaled: 40000 x 32768 / 65535 = 20000.
    EXPECT_EQ(d.argb, Argb64(uint16_t(40000ull * 32768 / 65535), 65535, 0, 1000).argb);
    d = Argb64(0, 5, 5, 5);
    PixelSet_Inline(&d, s, 65535);
    EXPECT_EQ(d.argb, s.argb);
    d = Argb64(300, 5, 5, 5);
    PixelSet_Inline(&d, Argb64(65535, 7, 7, 7), 65535);
    EXPECT_EQ(d.argb, Argb64(65535, 7, 7, 7).argb);
    // Opaque destination: f = 40000 x 65535 / 65535 = 40000; alpha stays.
    d = Argb64(65535, 0, 65535, 1000);
    PixelSet_Inline(&d, s, 65535);
    EXPECT_EQ(d.argb, Argb64(65535, 40000, 65535 * 25535 / 65535, 1000).argb);
    // Half-transparent destination: f = 20000, T = (655350000 + 32768 x 45535) / 65535,
    // h = 45535 x 32768 / 65535; red 0 -> 65535 x 20000 / T, green -> 65535 h / T.
    d = Argb64(32768, 0, 65535, 0);
    // The ull suffixes matter because the sum in t passes the range of a 32-bit int. The values
    // are T = 42767 and h = 22767; here f + h equals T exactly, which the next test's numbers
    // avoid.
    const uint64_t p = 20000ull * 65535, t = (p + 32768ull * 65535 - 20000ull * 32768) / 65535;
    const uint64_t h = (45535ull * 32768) / 65535;
    PixelSet_Inline(&d, Argb64(65535, 65535, 0, 1000), 20000);
    EXPECT_EQ(d.a, t);
    EXPECT_EQ(d.r, 65535 * 20000 / t);
    EXPECT_EQ(d.g, 65535 * h / t);
    EXPECT_EQ(d.b, 1000 * 20000 / t);
}

TEST(PixelSetInline64, ChannelEqualToSourceStaysExact)
{
    // f = 18311 and h = 21617 round down so far that T = f + h + 1; dividing an equal
    // channel would lose one.
    TBpp64 d = Argb64(30000, 50000, 50000, 0);
    PixelSet_Inline(&d, Argb64(40000, 50000, 50000, 65535), 30001);
    const uint64_t f = 30001ull * 40000 / 65535, h = (65535 - f) * 30000 / 65535;
    const uint64_t t = (30001ull * 40000 + 65535ull * 30000 - f * 30000) / 65535;
    // Guards the chosen numbers: f + h = 39928 against T = 39929. Without this gap the equal
    // channels would come out right by plain division too, and the two checks below would prove
    // nothing.
    ASSERT_EQ(t, f + h + 1);
    EXPECT_EQ(d.r, 50000u);
    EXPECT_EQ(d.g, 50000u);
    EXPECT_EQ(d.b, 65535 * f / t);
    EXPECT_EQ(d.a, t);
}

// --- 16-bit destinations: dab tips into stroke buffers ---

TEST(Blit8Kernels16, CopyWidensByShiftBelowFull)
{
    // No type is set, and the run still has to use Copy. The old value is overwritten, coverage 0
    // included. 254 becomes 254 << 8 = 65024, where multiplying by 257 would give 65278.
    CBltInfo<TBpp16> info;
    std::vector<TBpp16> row(3);
    RunRow(info, row, {255, 254, 0});
    EXPECT_EQ(row[0].v, 65535);
    EXPECT_EQ(row[1].v, 65024);
    EXPECT_EQ(row[2].v, 0);
}

TEST(Blit8Kernels16, AboveAndNormalStampTips)
{
    // Above with the dab's opacity in the colour: v = D16(128 x 257 x 40000) = 20078.
    CBltInfo<TBpp16> info;
    // These kernels widen coverage by 257, unlike Copy's shift: 128 x 257 = 32896. The second
    // pixel already holds 30000, more than 20078, and is kept.
    info.type = TBltType::Above;
    info.color.v = 40000;
    std::vector<TBpp16> row = {TBpp16{0}, TBpp16{30000}};
    RunRow(info, row, {128, 128});
    EXPECT_EQ(row[0].v, 128ull * 257 * 40000 / 65535);
    EXPECT_EQ(row[1].v, 30000);
    // Normal with the dab's opacity as opacity: w = D16(128 x 257 x 40000).
    info.type = TBltType::Normal;
    info.color.v = 65535;
    // For a 16-bit destination the opacity runs up to 65535, not 255 as with 8-bit and 32-bit
    // ones.
    info.opacity = 40000;
    row = {TBpp16{0}};
    RunRow(info, row, {128});
    EXPECT_EQ(row[0].v, 128ull * 257 * 40000 / 65535);
}

TEST(Blit8Kernels16, SubtractionsIgnoreOpacity)
{
    CBltInfo<TBpp16> info;
    // Opacity 0 would make every subtraction vanish if it were applied. Coverage 2 still takes off
    // 2 x 257 = 514, and a pixel of 100 ends at 0. Sub2 takes a share: 32896 x 60000 / 65535 =
    // 30117, leaving 29883.
    info.opacity = 0;
    info.type = TBltType::Sub;
    EXPECT_EQ(RunOne(info, TBpp16{1000}, 2).v, 1000 - 514);
    EXPECT_EQ(RunOne(info, TBpp16{100}, 2).v, 0);
    info.type = TBltType::Sub_I;
    EXPECT_EQ(RunOne(info, TBpp16{65535}, 0).v, 0);
    EXPECT_EQ(RunOne(info, TBpp16{65535}, 255).v, 65535);
    info.type = TBltType::Sub2;
    EXPECT_EQ(RunOne(info, TBpp16{60000}, 128).v, 60000 - 128ull * 257 * 60000 / 65535);
    EXPECT_EQ(RunOne(info, TBpp16{60000}, 255).v, 0);
}

// --- 8-bit destinations: masks ---

TEST(Blit8Kernels8, KeyZeroBlendsEveryNonZeroValue)
{
    // The key itself is left at its default. The source is the value to write and the opacity its
    // weight, so a source of 1 darkens 100 to 12828 / 255 = 50, and 255 lifts it to 45340 / 255 =
    // 177. A source of 0 leaves the pixel alone.
    CBltInfo<TBpp8> info;
    info.type = TBltType::Key;
    info.opacity = 128;
    std::vector<TBpp8> row(3, TBpp8{100});
    RunRow(info, row, {0, 1, 255});
    EXPECT_EQ(row[0].v, 100);
    EXPECT_EQ(row[1].v, (128 * 1 + 127 * 100) / 255);
    EXPECT_EQ(row[2].v, (128 * 255 + 127 * 100) / 255);
}

TEST(Blit8Kernels8, MaskOperations)
{
    // Columns are opacity, destination, source and result. Opacity 0 in the Copy, And, Or and Mul
    // rows shows that they ignore it. Add saturates: 200 + 100 stops at 255. Sub with opacity 128
    // takes off 200 x 128 / 255 = 100 and ends at exactly 0.
    struct Case { TBltType type; uint8_t o, d, s, want; };
    const Case cases[] = {
        {TBltType::Copy, 0, 9, 77, 77},
        {TBltType::And, 0, 0xF0, 0x3C, 0x30},
        {TBltType::Or, 0, 0xF0, 0x0F, 0xFF},
        {TBltType::Mul, 0, 255, 100, 100},
        {TBltType::Mul, 0, 100, 0, 0},
        {TBltType::Add, 128, 200, 200, 255},
        {TBltType::Add, 128, 10, 200, 10 + 200 * 128 / 255},
        {TBltType::Sub, 255, 100, 30, 70},
        {TBltType::Sub, 128, 100, 200, 100 - 200 * 128 / 255},
        {TBltType::Sub_I, 255, 100, 0, 0},
        {TBltType::Sub_I, 128, 100, 255, 100},
        {TBltType::Sub2, 255, 200, 128, 200 - 128 * 200 / 255},
        {TBltType::Sub2, 255, 200, 255, 0},
        {TBltType::Above, 255, 100, 50, 100},
        {TBltType::Above, 128, 100, 250, (128 * 250 + 127 * 100) / 255},
        {TBltType::Normal, 255, 10, 255, 200},
        {TBltType::NormalDA, 128, 10, 255, (200 * 128 + 10 * 127) / 255},
        {TBltType::DotErase, 100, 150, 128, 50},
        {TBltType::DotErase, 100, 150, 127, 150},
        {TBltType::Dot, 255, 150, 128, 200},
    };
    for (const Case& k : cases) {
        CBltInfo<TBpp8> info;
        info.type = k.type;
        info.opacity = k.o;
        // Normal, NormalDA and Dot paint this colour and use the source as coverage, whereas Copy,
        // And, Or, Mul and Above work on the source value itself.
        info.color.v = 200;
        EXPECT_EQ(RunOne(info, TBpp8{k.d}, k.s).v, k.want) << int(k.type) << " d " << int(k.d) << " s " << int(k.s);
    }
}

// --- 1-bit destinations ---

TEST(Blit8Kernels1, RunFromBit13StartsAtBit5OfByte1)
{
    CBltInfo<TBpp1> info;
    info.type = TBltType::Dot;
    std::vector<TBpp1> line(4, TBpp1{0});
    const TBpp8 src[] = {{128}, {127}, {255}};
    // A 1-bit kernel takes the line's start and a bit index as well, so RunRow does not fit. Bits
    // count from the lowest: 13 to 15 are 0x20, 0x40 and 0x80 of byte 1, and 127 leaves 0x40
    // clear. The run ends on the byte's last bit, so the zero in byte 2 checks that nothing spills
    // over.
    GetBltFunc(&info, src)(&info, line.data(), 13, src, 3);
    EXPECT_EQ(line[0].v, 0);
    EXPECT_EQ(line[1].v, 0x20 | 0x80);
    EXPECT_EQ(line[2].v, 0);
}

// --- Coverage modulation ---

namespace {

// 8-bit Normal onto 0 with colour 255 at full opacity writes the modulated coverage.
uint8_t ProbeTexture(int mode, int strength, uint8_t t, uint8_t m)
{
    // A single texel makes the sample the same wherever the pixel lies. The image must outlive the
    // kernel call, as info holds just its address.
    CImage8 texture(1, 1);
    texture.PixelSet(0, 0, TBpp8{t});
    CBltInfo<TBpp8> info;
    info.type = TBltType::Normal;
    info.texture = &texture;
    info.textureMode = mode;
    info.textureStrength = strength;
    return RunOne(info, TBpp8{0}, m).v;
}

} // namespace

TEST(Blit8Coverage, TextureModes)
{
    // Mode 0 mixes plain and textured coverage: 200 x 100 / 255 = 78, and (200 x 127 + 78 x 128) /
    // 255 = 138. Mode 1 subtracts the scaled inverse of the texel: 155 x 128 / 255 = 77, and 200 -
    // 77 = 123. Mode 2 multiplies all three: 200 x 100 x 128 / (255 x 255) = 39.
    EXPECT_EQ(ProbeTexture(0, 128, 100, 200), 138);
    EXPECT_EQ(ProbeTexture(1, 128, 100, 200), 123);
    EXPECT_EQ(ProbeTexture(2, 128, 100, 200), 39);
    EXPECT_EQ(ProbeTexture(1, 255, 100, 100), 0);   // u = 155 removes all of m = 100
    EXPECT_EQ(ProbeTexture(2, 255, 255, 200), 200); // full texture at full strength
    EXPECT_EQ(ProbeTexture(3, 0, 0, 200), 200);     // unknown mode: unchanged
    // Strengths out of range are taken as the nearest end.
    EXPECT_EQ(ProbeTexture(0, 1000, 100, 200), ProbeTexture(0, 255, 100, 200));
    EXPECT_EQ(ProbeTexture(0, -5, 100, 200), 200);
}

TEST(Blit8Coverage, TextureRepeatsFromOffsetAndRunPosition)
{
    CImage8 texture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(10 * (x + 3 * y + 1))});
    CBltInfo<TBpp8> info;
    info.type = TBltType::Normal;
    info.texture = &texture;
    info.textureMode = 2;
    // Pixel 0 falls on column 2 - 4 = -2, which must wrap to column 1. The % operator alone would
    // give -2 in C++, so a negative offset needs a wrap that rounds downwards.
    info.textureOffset = {-4, 5};
    info.cur = {2, 0};
    // Pixel i reads column (i - 2) mod 3 of row 5 mod 2 = 1: values 50, 60, 40, 50.
    std::vector<TBpp8> row(4, TBpp8{0});
    RunRow(info, row, {255, 255, 255, 255});
    EXPECT_EQ(row[0].v, 50);
    EXPECT_EQ(row[1].v, 60);
    EXPECT_EQ(row[2].v, 40);
    EXPECT_EQ(row[3].v, 50);
}

TEST(Blit8Coverage, AirbrushZeroesOutsideItsRadius)
{
    CAirBrushTable air;
    ASSERT_TRUE(air.Create(10.0, 255, 0, 1.0));
    air.SetCenter(102.0, 50.0); // the run's third pixel
    CBltInfo<TBpp64> info;
    info.type = TBltType::NormalDA;
    info.color = Argb64(65535, 11, 22, 33);
    info.airBrush = &air;
    info.cur = {100, 50};
    std::vector<TBpp64> row(16, Argb64(0, 0, 0, 0));
    RunRow(info, row, std::vector<uint8_t>(16, 255));
    for (int i = 0; i < 16; ++i) {
        const int dx = i - 2;
        // The run lies on the centre's row, so the squared distance is dx x dx alone. The table is
        // indexed by 4 x d2 / radius: dx = 9 reads entry 324 / 10 = 32. From d2 = 100 on, the
        // radius is reached and the weight is 0 without a lookup.
        const uint64_t m = dx * dx >= 100 ? 0 : 255 * air.Table()[(4 * dx * dx) / 10] / 255;
        // Repeats the kernel's low-rounding division by 255, with full coverage mapped straight to
        // 65535.
        const uint64_t a = m == 255 ? 65535 : (m * 65535 + 1 + ((m * 65535 + 1) >> 8)) >> 8;
        EXPECT_EQ(row[size_t(i)].argb, Argb64(uint16_t(a), 11, 22, 33).argb) << i;
    }
    EXPECT_EQ(row[12].a, 0u); // distance 10: colour with alpha 0
}

// 16-bit Normal applies the airbrush before the texture, 64-bit NormalDA after it:
// with texture mode 1 (subtract) the order shows.
TEST(Blit8Coverage, ModulationOrderPerDestination)
{
    CAirBrushTable air;
    ASSERT_TRUE(air.Create(4.0, 255, 2, 1.0));
    air.SetCenter(0.0, 0.0);
    CImage8 texture(1, 1);
    texture.PixelSet(0, 0, TBpp8{155}); // subtracts 100
    const uint64_t w = air.Table()[(4 * 4) / 4]; // pixel 2 of the run: d2 = 4
    // At w = 0 or w = 255 both orders give the same value, so these checks keep the test
    // meaningful. With w = 204, for example, airbrush first gives 160 - 100 = 60 and texture first
    // gives 100 x 204 / 255 = 80.
    ASSERT_GT(w, 0u);
    ASSERT_LT(w, 255u);
    const uint64_t airFirst = [&] { const uint64_t a = 200 * w / 255; return a > 100 ? a - 100 : 0; }();
    const uint64_t textureFirst = 100 * w / 255;
    ASSERT_NE(airFirst, textureFirst);

    // Texture mode, strength and run position are left unset, so the expected values rest on their
    // defaults: subtract at full strength, starting at the airbrush centre.
    CBltInfo<TBpp16> i16;
    i16.type = TBltType::Normal;
    i16.texture = &texture;
    i16.airBrush = &air;
    std::vector<TBpp16> d16(3, TBpp16{0});
    RunRow(i16, d16, {200, 200, 200});
    EXPECT_EQ(d16[2].v, airFirst * 257);

    CBltInfo<TBpp64> i64;
    i64.type = TBltType::NormalDA;
    i64.texture = &texture;
    i64.airBrush = &air;
    std::vector<TBpp64> d64(3, Argb64(0, 0, 0, 0));
    RunRow(i64, d64, {200, 200, 200});
    EXPECT_EQ(d64[2].a, (textureFirst * 65535 + 1 + ((textureFirst * 65535 + 1) >> 8)) >> 8);
}

} // namespace blit8_kernel_cases_test
