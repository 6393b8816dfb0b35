/*
 * Checks the solid-colour line fills at 1, 8, 16, 32 and 64 bits against expected pixels worked
 * out one at a time. The first tests compare the kernel that GetFunc returns for a type, then run
 * some of those choices through Fill. The kernel tests call the kernels directly: Info packs the
 * blend record, CheckRun runs the kernel on a padded copy of a sample line, and a lambda gives the
 * wanted value from the pixel as it was before. Bit fills are compared with a bit-by-bit loop.
 * Anti-aliased fills take their expected coverage from one shared table, which Weight turns into a
 * blend weight.
 */
#include "zelk/blend/fill_line.h"

#include "zelk/blend/pixel_blend.h"
#include "zelk/blend/pixel_mix.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace line_fills_test {

using namespace zelk;

namespace {

using test::Argb;
using test::Argb64;

// D is deduced from the colour alone, since the opacity parameter is a nested type that takes no
// part in deduction. The opacity therefore converts to whatever width the pixel type uses.
template <typename D>
CBltInfo<D> Info(TBltType type, typename CBltInfo<D>::TOpacity opacity, D color)
{
    CBltInfo<D> info;
    info.type = type;
    info.opacity = opacity;
    info.color = color;
    return info;
}

// These turn a whole pixel into one integer, alpha included, so EXPECT_EQ can compare and print
// it. A kernel that gets the colours right but the alpha wrong still fails.
uint32_t Raw(TBpp8 p) { return p.v; }
uint32_t Raw(TBpp16 p) { return p.v; }
uint32_t Raw(TBpp32 p) { return p.argb; }
uint64_t Raw(TBpp64 p) { return p.argb; }

// Destination lines that cover transparent, partly transparent and opaque pixels.
std::vector<TBpp32> Line32()
{
    // Alpha comes first. The second pixel is fully transparent yet holds colour, and alphas 1 and
    // 254 sit right beside the values 0 and 255 at which the 32-bit formulas change branch.
    return {Argb(0, 0, 0, 0), Argb(0, 90, 20, 200), Argb(1, 255, 0, 9), Argb(0x80, 10, 200, 30),
            Argb(254, 0, 0, 0), Argb(255, 12, 34, 56), Argb(255, 255, 255, 255),
            Argb(200, 128, 64, 32), Argb(255, 0, 0, 0)};
}

std::vector<TBpp64> Line64()
{
    // The same idea with 16-bit channels: alphas 0, 1, 65534 and 65535 stand on both sides of the
    // branch points.
    return {Argb64(0, 0, 0, 0), Argb64(0, 9000, 200, 60000), Argb64(1, 65535, 0, 9),
            Argb64(0x8000, 1000, 50000, 30000), Argb64(65534, 0, 0, 0),
            Argb64(65535, 1234, 34567, 65535), Argb64(65535, 0, 0, 0)};
}

std::vector<TBpp8> Line8() { return {{0}, {1}, {37}, {128}, {200}, {254}, {255}}; }
std::vector<TBpp16> Line16() { return {{0}, {1}, {9999}, {32768}, {50000}, {65534}, {65535}}; }

// Runs fill(x = 1, count = n) on the line padded by one sentinel pixel on each side
// and checks every pixel against want(original), and the sentinels untouched.
template <typename D, typename Fill, typename Want>
void CheckRun(const std::vector<D>& pixels, D sentinel, Fill fill, Want want, const char* what)
{
    // With x = 1 the first sentinel sits at index 0, so a kernel that ignores x or writes one
    // pixel too many changes a sentinel or misses a sample.
    std::vector<D> line;
    line.push_back(sentinel);
    line.insert(line.end(), pixels.begin(), pixels.end());
    line.push_back(sentinel);
    fill(line.data(), 1, int(pixels.size()));
    EXPECT_EQ(Raw(line.front()), Raw(sentinel)) << what;
    EXPECT_EQ(Raw(line.back()), Raw(sentinel)) << what;
    // Sample i lies at index i + 1 behind the front sentinel. The wanted value is computed from
    // the untouched input, because the line has already been overwritten.
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(Raw(line[i + 1]), Raw(want(pixels[i]))) << what << " pixel " << i;
}

} // namespace

// --- Kernel choice ---

TEST(FillKernelChoice, NamedTypesGetTheirKernelAllOthersCopy)
{
    // The loop starts one below zero and includes BLT_TYPE_COUNT itself, so values at and beyond
    // the edges of the range go through GetFunc too. Whatever no condition below names must come
    // back as Copy.
    for (int t = -1; t <= BLT_TYPE_COUNT; ++t) {
        const TBltType type = BltType(t);
        CBltInfo<TBpp8> i8;
        CBltInfo<TBpp16> i16;
        CBltInfo<TBpp32> i32;
        CBltInfo<TBpp64> i64;
        i8.type = i16.type = i32.type = i64.type = type;

        // An 8-bit pixel has no alpha of its own, and here NormalDA shares the Normal kernel.
        FillFunc<TBpp8> w8 = &CFill8::Copy;
        if (type == TBltType::Normal || type == TBltType::NormalDA) w8 = &CFill8::Normal;
        if (type == TBltType::Above) w8 = &CFill8::Above;
        EXPECT_EQ(CFill8::GetFunc(&i8), w8) << t;

        // Unlike at 8 bits, NormalDA is not listed here, so the expected kernel for it stays Copy.
        FillFunc<TBpp16> w16 = &CFill16::Copy;
        if (type == TBltType::Normal) w16 = &CFill16::Normal;
        if (type == TBltType::Above) w16 = &CFill16::Above;
        EXPECT_EQ(CFill16::GetFunc(&i16), w16) << t;

        // At 32 bits the DA types have kernels of their own, while Above has none and falls back
        // to Copy.
        FillFunc<TBpp32> w32 = &CFill32::Copy;
        if (type == TBltType::Normal) w32 = &CFill32::Normal;
        if (type == TBltType::NormalDA) w32 = &CFill32::NormalDA;
        if (type == TBltType::AddDA) w32 = &CFill32::AddDA;
        if (type == TBltType::SubDA) w32 = &CFill32::SubDA;
        if (type == TBltType::MulDA) w32 = &CFill32::MulDA;
        EXPECT_EQ(CFill32::GetFunc(&i32), w32) << t;

        // Only two types blend at 64 bits; AddDA, SubDA and MulDA are expected to copy.
        FillFunc<TBpp64> w64 = &CFill64::Copy;
        if (type == TBltType::Normal) w64 = &CFill64::Normal;
        if (type == TBltType::NormalDA) w64 = &CFill64::NormalDA;
        EXPECT_EQ(CFill64::GetFunc(&i64), w64) << t;
    }
}

TEST(FillKernelChoice, FillRunsTheChosenKernel)
{
    // 16-bit NormalDA falls back to Copy and ignores the opacity...
    std::vector<TBpp16> l16(3, TBpp16{1000});
    const auto i16 = Info(TBltType::NormalDA, uint16_t(100), TBpp16{60000});
    Fill(&i16, l16.data(), 0, 3);
    for (const TBpp16& p : l16) EXPECT_EQ(p.v, 60000);
    // ...while 8-bit NormalDA blends by it.
    std::vector<TBpp8> l8(3, TBpp8{0});
    const auto i8 = Info(TBltType::NormalDA, uint8_t(51), TBpp8{255});
    Fill(&i8, l8.data(), 0, 3);
    // Over a pixel of 0 the mix is (0 * 204 + 255 * 51) / 255 = 51. A copy would have left 255.
    for (const TBpp8& p : l8) EXPECT_EQ(p.v, 51 * 255 / 255);
    // An unknown type copies.
    std::vector<TBpp32> l32(2, Argb(255, 1, 2, 3));
    const auto i32 = Info(BltType(69), uint8_t(1), Argb(7, 8, 9, 10));
    // The run starts at pixel 1 and is one long, so pixel 0 must keep its value.
    Fill(&i32, l32.data(), 1, 1);
    EXPECT_EQ(l32[0].argb, Argb(255, 1, 2, 3).argb);
    EXPECT_EQ(l32[1].argb, Argb(7, 8, 9, 10).argb);
    std::vector<TBpp64> l64(2, Argb64(0, 0, 0, 0));
    const auto i64 = Info(TBltType::Normal, uint16_t(65535), Argb64(65535, 1, 2, 3));
    Fill(&i64, l64.data(), 0, 2);
    for (const TBpp64& p : l64) EXPECT_EQ(p.argb, Argb64(0, 1, 2, 3).argb); // alpha kept
}

TEST(FillKernelChoice, NullLineNullRecordAndEmptyRunsDoNothing)
{
    std::vector<TBpp32> line(4, Argb(255, 1, 2, 3));
    const auto info = Info(TBltType::Copy, uint8_t(255), Argb(9, 9, 9, 9));
    // The casts give the null arguments a pixel type, which a bare nullptr does not carry.
    Fill(&info, static_cast<TBpp32*>(nullptr), 0, 4);
    Fill(static_cast<const CBltInfo<TBpp32>*>(nullptr), line.data(), 0, 4);
    Fill(&info, line.data(), 1, 0);
    Fill(&info, line.data(), 1, -3);
    // A run starting left of the line keeps only its part inside.
    Fill(&info, line.data() + 2, -2, 1);
    // Seen from line + 2, the one-pixel run at -2 ends before pixel 0 and has no part inside.
    // Pixel 0 of the vector, where an unclipped write would land, must stay as it was.
    for (const TBpp32& p : line) EXPECT_EQ(p.argb, Argb(255, 1, 2, 3).argb);
    // This run covers pixels -1 and 0 relative to line + 2. Only 0 is inside, so line[2] alone
    // changes.
    Fill(&info, line.data() + 2, -1, 2);
    EXPECT_EQ(line[1].argb, Argb(255, 1, 2, 3).argb);
    EXPECT_EQ(line[2].argb, Argb(9, 9, 9, 9).argb);
    EXPECT_EQ(line[3].argb, Argb(255, 1, 2, 3).argb);
}

// --- Kernels, against their formulas ---

TEST(FillKernels, SingleChannel)
{
    for (uint32_t o : {0u, 1u, 100u, 254u, 255u}) {
        for (uint32_t c : {0u, 77u, 255u}) {
            // The type in the record plays no part here, because the kernels are called directly
            // instead of through GetFunc.
            const auto info = Info(TBltType::Copy, uint8_t(o), TBpp8{uint8_t(c)});
            // Binds a kernel to the current record and gives it the (line, x, count) shape that
            // CheckRun calls. The record is held by reference, so the wrapper must not outlive
            // this loop pass.
            auto run = [&](FillFunc<TBpp8> k) {
                return [&info, k](TBpp8* l, int x, int n) { k(&info, l, x, n); };
            };
            CheckRun(Line8(), TBpp8{0xA5}, run(&CFill8::Copy), [&](TBpp8) { return TBpp8{uint8_t(c)}; }, "8 copy");
            CheckRun(Line8(), TBpp8{0xA5}, run(&CFill8::Normal), [&](TBpp8 p) {
                // The division truncates. Pixel 200 under colour 77 at opacity 100 gives (200 *
                // 155 + 77 * 100) / 255 = 38700 / 255 = 151.
                return TBpp8{uint8_t(o == 255 ? c : (p.v * (255 - o) + c * o) / 255)};
            }, "8 normal");
            CheckRun(Line8(), TBpp8{0xA5}, run(&CFill8::Above), [&](TBpp8 p) {
                // The colour is scaled by the opacity first and the larger value wins. Colour 77
                // at opacity 100 becomes 7700 / 255 = 30, so pixel 1 rises to 30 and pixel 37
                // stays.
                const uint32_t v = o == 255 ? c : c * o / 255;
                return TBpp8{uint8_t(p.v > v ? p.v : v)};
            }, "8 above");
        }
    }
    for (uint32_t o : {0u, 1u, 30000u, 65534u, 65535u}) {
        for (uint32_t c : {0u, 12345u, 65535u}) {
            const auto info = Info(TBltType::Copy, uint16_t(o), TBpp16{uint16_t(c)});
            auto run = [&](FillFunc<TBpp16> k) {
                return [&info, k](TBpp16* l, int x, int n) { k(&info, l, x, n); };
            };
            CheckRun(Line16(), TBpp16{0xA5A5}, run(&CFill16::Copy), [&](TBpp16) { return TBpp16{uint16_t(c)}; }, "16 copy");
            CheckRun(Line16(), TBpp16{0xA5A5}, run(&CFill16::Normal), [&](TBpp16 p) {
                // The same truncating mix over 65535. Pixel 32768 under colour 12345 at opacity
                // 30000 gives 1534760880 / 65535 = 23418.
                const uint64_t v = o == 65535 ? c : (uint64_t(p.v) * (65535 - o) + uint64_t(c) * o) / 65535;
                return TBpp16{uint16_t(v)};
            }, "16 normal");
            CheckRun(Line16(), TBpp16{0xA5A5}, run(&CFill16::Above), [&](TBpp16 p) {
                // Colour 12345 at opacity 30000 scales to 5651, so pixel 1 is raised to 5651 while
                // 9999 stays.
                const uint64_t v = o == 65535 ? c : uint64_t(c) * o / 65535;
                return TBpp16{uint16_t(p.v > v ? p.v : v)};
            }, "16 above");
        }
    }
}

TEST(FillKernels, Colour32)
{
    using Formula = void (*)(TBpp32*, const TBpp32*, uint8_t);
    // Transparent pixels take the colour, its alpha scaled below full opacity.
    auto transparent = [](TBpp32 c, uint32_t o) {
        // Only alpha is scaled; the colour channels go in unchanged. Alpha 128 at opacity 128
        // becomes 16384 / 255 = 64.
        if (o != 255) c.a = uint8_t(c.a * o / 255);
        return c;
    };
    // Picks the formula by the destination's alpha: 255 takes the plain blend, 1 to 254 the one
    // that also handles destination alpha, and 0 takes the colour itself. The pixel is passed by
    // value, so the sample stays intact, and the Formula parameters select the 32-bit form of each
    // function name passed in.
    auto split = [&](Formula plain, Formula partial, TBpp32 p, TBpp32 c, uint8_t o) {
        if (p.a == 255) plain(&p, &c, o);
        else if (p.a != 0) partial(&p, &c, o);
        else p = transparent(c, o);
        return p;
    };
    // Opaque, half transparent and fully transparent colours, plus opaque white, so the colour's
    // own alpha is varied as well as the opacity.
    const TBpp32 colours[] = {Argb(255, 200, 100, 50), Argb(128, 255, 0, 0), Argb(0, 9, 9, 9),
                              Argb(255, 255, 255, 255)};
    for (uint32_t o : {0u, 1u, 128u, 254u, 255u}) {
        for (const TBpp32 c : colours) {
            const auto info = Info(TBltType::Copy, uint8_t(o), c);
            auto run = [&](FillFunc<TBpp32> k) {
                return [&info, k](TBpp32* l, int x, int n) { k(&info, l, x, n); };
            };
            const TBpp32 s = MakeBpp32(0xA5A5A5A5u);
            CheckRun(Line32(), s, run(&CFill32::Copy), [&](TBpp32) { return c; }, "copy");
            // Normal makes no distinction by destination alpha: even a transparent pixel goes
            // through PixelSet.
            CheckRun(Line32(), s, run(&CFill32::Normal), [&](TBpp32 p) {
                PixelSet(&p, &c, uint8_t(o));
                return p;
            }, "normal");
            CheckRun(Line32(), s, run(&CFill32::NormalDA), [&](TBpp32 p) {
                // An opaque colour at full opacity replaces every pixel, whatever its alpha. The
                // three kernels below have no such shortcut, since their result over a visible
                // pixel still depends on that pixel.
                if (o == 255 && c.a == 255) return c;
                return split(PixelSet, PixelSetDA, p, c, uint8_t(o));
            }, "normal da");
            // Over a fully transparent pixel there is nothing to add to, so the colour is stored;
            // the subtracting and multiplying kernels below follow the same rule.
            CheckRun(Line32(), s, run(&CFill32::AddDA), [&](TBpp32 p) {
                return split(PixelSetAdd, PixelSetAddDA, p, c, uint8_t(o));
            }, "add da");
            CheckRun(Line32(), s, run(&CFill32::SubDA), [&](TBpp32 p) {
                return split(PixelSetSub, PixelSetSubDA, p, c, uint8_t(o));
            }, "sub da");
            CheckRun(Line32(), s, run(&CFill32::MulDA), [&](TBpp32 p) {
                return split(PixelSetMul, PixelSetMulDA, p, c, uint8_t(o));
            }, "mul da");
        }
    }
}

TEST(FillKernels, NormalDA32HandWorked)
{
    // An opaque colour at full opacity is written even over a transparent pixel.
    TBpp32 p = Argb(0, 0, 0, 0);
    auto info = Info(TBltType::NormalDA, uint8_t(255), Argb(255, 10, 20, 30));
    CFill32::NormalDA(&info, &p, 0, 1);
    EXPECT_EQ(p.argb, Argb(255, 10, 20, 30).argb);
    // Opacity 128 onto transparent: alpha 128 * 200 / 255 = 100.
    p = Argb(0, 0, 0, 0);
    info = Info(TBltType::NormalDA, uint8_t(128), Argb(200, 10, 20, 30));
    CFill32::NormalDA(&info, &p, 0, 1);
    EXPECT_EQ(p.argb, Argb(100, 10, 20, 30).argb);
}

TEST(FillKernels, Colour64)
{
    const TBpp64 colours[] = {Argb64(65535, 60000, 1000, 30000), Argb64(32768, 65535, 0, 0),
                              Argb64(0, 5, 5, 5)};
    for (uint32_t o : {0u, 1u, 32768u, 65535u}) {
        for (const TBpp64 c : colours) {
            const auto info = Info(TBltType::Copy, uint16_t(o), c);
            auto run = [&](FillFunc<TBpp64> k) {
                return [&info, k](TBpp64* l, int x, int n) { k(&info, l, x, n); };
            };
            const TBpp64 s = MakeBpp64(0xA5A5A5A5A5A5A5A5ull);
            CheckRun(Line64(), s, run(&CFill64::Copy), [&](TBpp64) { return c; }, "copy");
            CheckRun(Line64(), s, run(&CFill64::Normal), [&](TBpp64 p) {
                PixelSet(&p, &c, uint16_t(o));
                return p;
            }, "normal");
            // At 64 bits the expected value is PixelSetDA for every pixel. There is no split by
            // destination alpha as at 32 bits.
            CheckRun(Line64(), s, run(&CFill64::NormalDA), [&](TBpp64 p) {
                PixelSetDA(&p, &c, uint16_t(o));
                return p;
            }, "normal da");
        }
    }
}

// --- 1-bit fills ---

namespace {

// Bits are numbered from the least significant end of each byte: x = 10 is bit 2 of byte 1.
bool BitAt(const std::vector<uint8_t>& v, int x) { return (v[size_t(x >> 3)] >> (x & 7)) & 1; }
// Sets or clears one bit and keeps the other seven of its byte.
void PutBit(std::vector<uint8_t>& v, int x, bool b)
{
    if (b) v[size_t(x >> 3)] = uint8_t(v[size_t(x >> 3)] | (1u << (x & 7)));
    else v[size_t(x >> 3)] = uint8_t(v[size_t(x >> 3)] & ~(1u << (x & 7)));
}

} // namespace

TEST(FillBits, EveryTypeAgainstBitByBit)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int t = -1; t <= BLT_TYPE_COUNT; ++t) {
        for (int colour = 0; colour < 2; ++colour) {
            for (int x = 0; x < 16; ++x) {
                // Together with starts 0 to 15, these lengths give runs inside one byte, runs that
                // end exactly on a byte border (x = 7, count 9 ends at bit 15) and runs longer
                // than 64 bits.
                for (int count : {1, 2, 7, 9, 13, 31, 67}) {
                    // The bytes needed, rounded up, plus a spare one that must stay unchanged. For
                    // x = 5 and count 7 that is 19 / 8 + 1 = 3 bytes, with the run in the first
                    // two.
                    std::vector<uint8_t> line(size_t((x + count + 7) / 8 + 1));
                    for (uint8_t& b : line) b = uint8_t(rng());
                    std::vector<uint8_t> want = line;
                    for (int i = x; i < x + count; ++i) {
                        const bool d = BitAt(line, i), c = colour != 0;
                        bool r = d;
                        // In 1 bit NormalDA acts as Copy, and a type not listed leaves the bits
                        // alone, whereas the wider pixels fall back to copying.
                        switch (BltType(t)) {
                        case TBltType::Copy:
                        case TBltType::NormalDA: r = c; break;
                        case TBltType::And: r = d && c; break;
                        case TBltType::Or: r = d || c; break;
                        case TBltType::Xor: r = d != c; break;
                        default: break;
                        }
                        PutBit(want, i, r);
                    }
                    CBltInfo<TBpp1> info;
                    info.type = BltType(t);
                    info.color.v = uint8_t(colour);
                    // The pointer marks the start of the packed bytes, while x and count are in
                    // bits.
                    Fill(&info, reinterpret_cast<TBpp1*>(line.data()), x, count);
                    // Whole vectors are compared, so bits before and after the run are checked
                    // too.
                    ASSERT_EQ(line, want) << "type " << t << " colour " << colour << " x " << x
                                          << " count " << count;
                }
            }
        }
    }
}

// --- Anti-aliased spans ---

namespace {

// The weight of opacity o at coverage cov (0..255): the 8-bit division applied in
// every pixel type, full coverage keeping the opacity.
uint32_t Weight(uint32_t o, uint32_t cov)
{
    // Needed above 8 bits: for o = 65535 and cov = 255 the shift formula below gives 65534, and
    // full coverage would then miss the exact colour.
    if (cov == 255) return o;
    // This must stay the shift formula. At 8 bits 200 * 127 gives 99, the same as dividing by 255,
    // but at 16 bits 65535 * 127 gives 32638 where a true division gives 32639.
    const uint32_t x = o * cov;
    return (x + ((x + 1) >> 8) + 1) >> 8;
}

// One span and the pixels it should touch. The ends may come in either order, single marks a span
// that lies within one pixel, and coverage must hold exactly length entries because CheckAA
// indexes it by pixel.
struct NAACase {
    const char* what;
    double x0, x1;
    int length;
    bool single;
    // Coverage (0..255) of pixels 0 .. length - 1; -1 leaves the pixel alone.
    std::vector<int> coverage;
};

// A fractional start covers 255 - trunc(fraction * 255) and a fractional end trunc(fraction *
// 255): for 2.25 to 5.5 that is 255 - 63 = 192 at pixel 2 and 127 at pixel 5. Inside one pixel it
// is trunc(length * 255). A start left of the line gives pixel 0 full coverage. An end on a whole
// number gives its pixel coverage 0, which is blended with weight 0, unlike -1.
const std::vector<NAACase>& AACases()
{
    static const std::vector<NAACase> cases = {
        {"inside one pixel", 2.25, 2.75, 7, true, {-1, -1, 127, -1, -1, -1, -1}},
        {"one pixel, reversed", 2.75, 2.25, 7, true, {-1, -1, 127, -1, -1, -1, -1}},
        {"span", 2.25, 5.5, 7, false, {-1, -1, 255 - 63, 255, 255, 127, -1}},
        {"span, reversed", 5.5, 2.25, 7, false, {-1, -1, 255 - 63, 255, 255, 127, -1}},
        {"from left of the line", -0.5, 2.5, 5, false, {255, 255, 127, -1, -1}},
        {"far left", -1e300, 1.75, 5, false, {255, 191, -1, -1, -1}},
        {"past the end", 1.5, 9.25, 5, false, {-1, 128, 255, 255, 255}},
        {"to infinity", 3.0, std::numeric_limits<double>::infinity(), 5, false, {-1, -1, -1, 255, 255}},
        {"whole pixels", 1.0, 3.0, 5, false, {-1, 255, 255, 0, -1}},
        {"last pixel, past the end", 4.5, 6.0, 5, false, {-1, -1, -1, -1, 128}},
        {"both ends past the end", 5.0, 8.0, 5, false, {-1, -1, -1, -1, -1}},
        {"both ends left", -3.0, -0.25, 5, false, {-1, -1, -1, -1, -1}},
        {"not a number", std::nan(""), 3.0, 5, false, {-1, -1, -1, -1, -1}},
        {"odd length", 0.5, 10.25, 11, false, {128, 255, 255, 255, 255, 255, 255, 255, 255, 255, 63}},
    };
    return cases;
}

// Runs FillAA on line and checks each pixel against blend(p, weight, single).
template <typename D, typename Blend>
void CheckAA(const CBltInfo<D>& info, const std::vector<D>& pixels, Blend blend)
{
    for (const NAACase& k : AACases()) {
        std::vector<D> line;
        // Samples repeat when the line is longer than the list, so a pixel's value depends on its
        // index modulo the sample count.
        for (int i = 0; i < k.length; ++i) line.push_back(pixels[size_t(i) % pixels.size()]);
        const std::vector<D> before = line;
        FillAA(&info, line.data(), k.length, k.x0, k.x1);
        for (int i = 0; i < k.length; ++i) {
            D want = before[size_t(i)];
            if (k.coverage[size_t(i)] >= 0)
                want = blend(want, Weight(info.opacity, uint32_t(k.coverage[size_t(i)])), k.single);
            EXPECT_EQ(Raw(line[size_t(i)]), Raw(want)) << k.what << " pixel " << i;
        }
    }
}

} // namespace

TEST(FillAntiAliased, SingleChannel)
{
    for (uint32_t o : {255u, 200u, 1u}) {
        const auto info = Info(TBltType::Copy, uint8_t(o), TBpp8{240});
        // In the first case pixel 2 holds 37 and w is 127 at full opacity: (127 * 240 + 128 * 37)
        // / 255 = 138.
        CheckAA(info, Line8(), [](TBpp8 p, uint32_t w, bool) {
            // Single and span agree at 8 bits: w = 255 stores the colour either way.
            return TBpp8{uint8_t((w * 240 + (255 - w) * p.v) / 255)};
        });
    }
    for (uint32_t o : {65535u, 40000u, 1u}) {
        const auto info = Info(TBltType::Copy, uint16_t(o), TBpp16{60000});
        CheckAA(info, Line16(), [](TBpp16 p, uint32_t w, bool single) {
            // Full weight has to be handled first: the shift used for single pixels would turn
            // 60000 into 59999.
            if (w == 65535) return TBpp16{60000};
            const uint64_t mix = uint64_t(w) * 60000 + uint64_t(65535 - w) * p.v;
            // A span within one pixel divides by 65536 through the shift, a longer one by 65535.
            // Weight 0 must return the pixel itself, as the shift would lower 32768 to 32767.
            if (single) return TBpp16{w == 0 ? p.v : uint16_t(mix >> 16)};
            return TBpp16{uint16_t(mix / 65535)};
        });
    }
}

TEST(FillAntiAliased, Colour)
{
    for (uint32_t o : {255u, 99u}) {
        for (const TBpp32 c : {Argb(255, 250, 10, 100), Argb(100, 0, 200, 50)}) {
            const auto info = Info(TBltType::Add, uint8_t(o), c); // the type plays no part
            CheckAA(info, Line32(), [c](TBpp32 p, uint32_t w, bool single) {
                // The plain blend is expected only in a longer span over an opaque pixel. A span
                // within one pixel uses PixelSetDA even there, and so does a fully transparent
                // pixel, with no separate branch for it.
                if (!single && p.a == 255) PixelSet(&p, &c, uint8_t(w));
                else PixelSetDA(&p, &c, uint8_t(w));
                return p;
            });
        }
    }
    for (uint32_t o : {65535u, 30000u}) {
        for (const TBpp64 c : {Argb64(65535, 65000, 100, 30000), Argb64(20000, 0, 50000, 7)}) {
            const auto info = Info(TBltType::Sub, uint16_t(o), c);
            CheckAA(info, Line64(), [c](TBpp64 p, uint32_t w, bool single) {
                // The same choice at 64 bits, where opaque means alpha 65535.
                if (!single && p.a == 65535) PixelSet(&p, &c, uint16_t(w));
                else PixelSetDA(&p, &c, uint16_t(w));
                return p;
            });
        }
    }
}

TEST(FillAntiAliased, WholePixelAt16BitsGetsTheFullColour)
{
    // A span from an integer start gives its first pixel full coverage.
    std::vector<TBpp16> line(4, TBpp16{0});
    const auto info = Info(TBltType::Copy, uint16_t(65535), TBpp16{65535});
    FillAA(&info, line.data(), 4, 1.0, 2.5);
    EXPECT_EQ(line[0].v, 0);
    EXPECT_EQ(line[1].v, 65535);
    // The end at 2.5 gives coverage trunc(0.5 * 255) = 127, so the weight, and the value over
    // black, is 32638.
    EXPECT_EQ(line[2].v, uint16_t(uint64_t(Weight(65535, 127)) * 65535 / 65535));
    EXPECT_EQ(line[3].v, 0);
}

TEST(FillAntiAliased, Bits)
{
    // first and count name the bits that take the colour; a count of 0 means the line stays as it
    // is.
    struct Case { double x0, x1; int first, count; };
    // After clipping to the 17 bits, a span starts at trunc(lower end) and takes trunc(length + 1)
    // bits. So 2.25 to 5.5 paints trunc(4.25) = 4 bits from bit 2, while 3.9 to 4.1 paints bit 3
    // alone although it reaches into bit 4.
    const Case cases[] = {
        {2.25, 2.75, 2, 1}, {2.25, 5.5, 2, 4}, {5.5, 2.25, 2, 4}, {-3.5, 2.0, 0, 3},
        {6.5, 40.0, 6, 11}, {-100.0, 100.0, 0, 17}, {0.0, 0.0, 0, 1}, {16.0, 20.0, 16, 1},
        {17.0, 20.0, 0, 0}, {std::nan(""), 3.0, 0, 0},
        {-2.0, -0.5, 0, 0}, {-0.5, 1.0, 0, 2}, {3.9, 4.1, 3, 1},
    };
    for (int colour = 0; colour < 2; ++colour) {
        for (const Case& k : cases) {
            // 17 bits in three bytes; the bits past the line must stay.
            std::vector<uint8_t> line = {0x5A, 0xA5, 0xF0};
            std::vector<uint8_t> want = line;
            for (int i = k.first; i < k.first + k.count; ++i) PutBit(want, i, colour != 0);
            CBltInfo<TBpp1> info;
            info.color.v = uint8_t(colour);
            info.type = TBltType::Xor; // plays no part
            FillAA(&info, reinterpret_cast<TBpp1*>(line.data()), 17, k.x0, k.x1);
            EXPECT_EQ(line, want) << k.x0 << " " << k.x1 << " colour " << colour;
        }
    }
}

} // namespace line_fills_test
