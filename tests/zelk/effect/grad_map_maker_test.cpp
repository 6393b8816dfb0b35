// Gradient definitions: tables worked out by hand (ends, easing, head, opacity,
// repeat, hue, the grey ramp), damaged values from files, a failed allocation,
// and the anchor editing with its change tracking.
#include "zelk/effect/grad_map_maker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <vector>

namespace zelk::test::grad_map_maker_test {
namespace {

using M = CGradMapMaker;

constexpr uint32_t BLACK = 0xFF000000u, WHITE = 0xFFFFFFFFu, RED = 0xFFFF0000u, BLUE = 0xFF0000FFu;

// Init empties the anchor list, so it has to come before the anchors are added. The easing that
// shapes the segment is the left anchor's.
M TwoStops(uint32_t left, uint32_t right, M::Interp interp = M::INTERP_LINEAR)
{
    M g;
    g.Init(L"g", 0, 0);
    g.AddAnchor(MakeBpp32(left), 1, interp, 0);
    g.AddAnchor(MakeBpp32(right), 1, interp, 1);
    return g;
}

// Copies the entries out, because the map that owns them ends with this function. The fore and
// background defaults matter only to gradients with COLOR_FORE or COLOR_BG anchors.
std::vector<uint32_t> Table32(const M& g, uint32_t fore = BLACK, uint32_t bg = WHITE)
{
    CGradMap<TBpp32> map;
    EXPECT_TRUE(g.Make(&map, MakeBpp32(fore), MakeBpp32(bg)));
    std::vector<uint32_t> t(GRAD_TABLE_SIZE);
    for (int i = 0; i < GRAD_TABLE_SIZE; ++i) t[size_t(i)] = map.Table()[i].argb;
    return t;
}

// The 64-bit counterpart of Table32. Fore and background are still passed as 32-bit colours, and
// each channel byte is widened by doubling it, 0x12 to 0x1212.
std::vector<uint64_t> Table64(const M& g, uint32_t fore = BLACK, uint32_t bg = WHITE)
{
    CGradMap<TBpp64> map;
    EXPECT_TRUE(g.Make(&map, MakeBpp32(fore), MakeBpp32(bg)));
    std::vector<uint64_t> t(GRAD_TABLE_SIZE);
    for (int i = 0; i < GRAD_TABLE_SIZE; ++i) t[size_t(i)] = map.Table()[i].argb;
    return t;
}

// Pairs fill [s, e) and the last one reaches its right colour at entry 65535.
TEST(GradTable, BlackToWhiteReachesWhiteAndClimbsOneStepAtATime)
{
    const std::vector<uint32_t> t = Table32(TwoStops(BLACK, WHITE));
    EXPECT_EQ(t[0], 0xFF000000u);
    // 255 x 32768 / 65535 = 127.5 is cut to 127 = 0x7F. Entry 65534 gives 254.996, cut to 254, so
    // pure white needs the very last entry.
    EXPECT_EQ(t[32768], 0xFF7F7F7Fu);
    EXPECT_EQ(t[65534], 0xFFFEFEFEu);
    EXPECT_EQ(t[65535], 0xFFFFFFFFu);
    for (int i = 1; i < GRAD_TABLE_SIZE; ++i) {
        const uint32_t a = t[size_t(i - 1)] & 0xFF, b = t[size_t(i)] & 0xFF;
        ASSERT_TRUE(b == a || b == a + 1) << i;
        ASSERT_EQ(t[size_t(i)] >> 24, 0xFFu) << i;
    }
    const std::vector<uint64_t> w = Table64(TwoStops(BLACK, WHITE));
    EXPECT_EQ(w[0], 0xFFFF000000000000ull);
    EXPECT_EQ(w[65535], 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(w[32768] & 0xFFFF, 32768u);
}

// Entry 16384 (t = 16384 / 65535) and 49152 of black to white for every easing.
TEST(GradTable, EasingShapesTheSegment)
{
    // The values are 255 x f(t), truncated. At t = 0.25 smooth is 3t^2 - 2t^3 = 0.15625, giving
    // 39, and smooth50 is the mean of that and linear, 0.203125, giving 51. Cubic is 4t^3 =
    // 0.0625, giving 15, and quint 16t^5 = 0.015625, giving 3. The unknown easing 9 behaves as
    // linear.
    struct Case {
        M::Interp interp;
        uint32_t at16384, at49152;
    } cases[] = {
        {M::INTERP_FLAT, 0, 0},       {M::INTERP_LINEAR, 63, 191}, {M::INTERP_SMOOTH50, 51, 203},
        {M::INTERP_SMOOTH, 39, 215},  {M::INTERP_CUBIC, 15, 239},  {M::INTERP_QUINT, 3, 251},
        {M::Interp(9), 63, 191},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> t = Table32(TwoStops(BLACK, WHITE, c.interp));
        EXPECT_EQ(t[16384] & 0xFF, c.at16384) << c.interp;
        EXPECT_EQ(t[49152] & 0xFF, c.at49152) << c.interp;
        // A flat pair keeps its left colour to the very end.
        EXPECT_EQ(t[65535], c.interp == M::INTERP_FLAT ? BLACK : WHITE) << c.interp;
    }
    // Interpolate rewrites t in place and needs only the anchor passed in, so an empty gradient
    // will do. Smooth gives 0.84375 at 0.75, and its mean with 0.75 is 0.796875. These values are
    // exact in binary, which allows the exact comparison.
    const M g;
    const M::Anchor a{0, M::COLOR_SPEC, MakeBpp32(BLACK), 1, M::INTERP_SMOOTH50};
    double t = 0.75;
    g.Interpolate(&a, t);
    EXPECT_EQ(t, 0.796875);
}

TEST(GradTable, HeadPositionsAndFlatAnchors)
{
    // 0, 0, 1: the first pair has no width, so red never shows.
    M g;
    g.Init(L"g", 0, 0);
    g.AddAnchor(MakeBpp32(RED), 1, M::INTERP_LINEAR, 0);
    g.AddAnchor(MakeBpp32(BLACK), 1, M::INTERP_LINEAR, 0);
    g.AddAnchor(MakeBpp32(WHITE), 1, M::INTERP_LINEAR, 1);
    std::vector<uint32_t> t = Table32(g);
    EXPECT_EQ(t[0], BLACK);
    EXPECT_EQ(t[32768], 0xFF7F7F7Fu);
    EXPECT_EQ(t[65535], WHITE);
    // A flat first anchor fills its segment [0, 32767); the second starts blue.
    g.Anchors()[0].interp = M::INTERP_FLAT;
    // 0.5 x 65535 = 32767.5 is cut to entry 32767. The flat segment stops before that entry, and
    // the next pair writes it as its own first colour.
    g.Anchors()[1] = M::Anchor{0.5, M::COLOR_SPEC, MakeBpp32(BLUE), 1, M::INTERP_LINEAR};
    t = Table32(g);
    for (int i = 0; i < 32767; ++i) ASSERT_EQ(t[size_t(i)], RED) << i;
    EXPECT_EQ(t[32767], BLUE);
    EXPECT_EQ(t[65535], WHITE);
    // A first anchor past 0 leaves a head of its stored colour, type and opacity unapplied.
    g.Anchors()[0] = M::Anchor{0.25, M::COLOR_FORE, MakeBpp32(0x80123456u), 0.5, M::INTERP_LINEAR};
    // The pair starts at 0.25 x 65535 = 16383.75, cut to 16383. Entries before it keep the stored
    // 0x80123456; from there the anchor resolves to the green fore colour, with alpha 255 x 0.5
    // cut to 0x7F.
    t = Table32(g, 0xFF00FF00u);
    EXPECT_EQ(t[0], 0x80123456u);
    EXPECT_EQ(t[16382], 0x80123456u);
    EXPECT_EQ(t[16383], 0x7F00FF00u);
}

TEST(GradTable, ForeAndBackgroundTakeTheAnchorsOpacity)
{
    M g;
    g.Init(L"g", 0, 0);
    g.AddAnchor(M::COLOR_FORE, 0.5, M::INTERP_LINEAR, 0);
    g.AddAnchor(M::COLOR_BG, 0.5, M::INTERP_LINEAR, 1);
    // The arguments' own alpha is not used.
    const std::vector<uint32_t> t = Table32(g, 0x00123456u, 0x00123456u);
    EXPECT_EQ(t[0], 0x7F123456u);
    EXPECT_EQ(t[65535], 0x7F123456u);
    const std::vector<uint64_t> w = Table64(g, 0x00123456u, 0x00123456u);
    // 65535 x 0.5 = 32767.5 is cut to 0x7FFF. The opacity is applied at full 16-bit scale, since
    // widening the 8-bit result 0x7F would have given 0x7F7F.
    EXPECT_EQ(w[0], 0x7FFF121234345656ull);
    EXPECT_EQ(w[65535], 0x7FFF121234345656ull);
    // A fixed colour multiplies its own alpha: 0x80 x 0.5 = 64, 0x8080 x 0.5 = 16448.
    M s = TwoStops(0x80FFFFFFu, 0x80FFFFFFu);
    for (M::Anchor& a : s.Anchors()) a.opacity = 0.5;
    EXPECT_EQ(Table32(s)[100] >> 24, 64u);
    EXPECT_EQ(Table64(s)[100] >> 48, 16448u);
}

TEST(GradTable, RepeatPacksCopiesAndKeepsTheLastEntries)
{
    M g = TwoStops(BLACK, WHITE);
    const std::vector<uint32_t> once = Table32(g);
    for (int n : {0, -3}) {
        g.SetRepeat(n);
        EXPECT_EQ(Table32(g), once) << n;
    }
    // Each copy is 65535 / 2 = 32767 entries long and takes every second entry of the single
    // gradient. Two copies fill 0 to 65533, and the two entries left over keep their unrepeated
    // values.
    g.SetRepeat(2);
    std::vector<uint32_t> t = Table32(g);
    for (int j = 0; j < 32767; ++j) {
        ASSERT_EQ(t[size_t(j)], once[size_t(2 * j)]) << j;
        ASSERT_EQ(t[size_t(32767 + j)], once[size_t(2 * j)]) << j;
    }
    EXPECT_EQ(t[65534], once[65534]);
    EXPECT_EQ(t[65535], once[65535]);
    // 32 is the upper limit, so 100 gives the same table. A copy is 65535 / 32 = 2047 entries
    // long, 32 of them fill 65504 entries, and the last 32, from 65504 = 65535 - 31 on, stay as
    // they were.
    g.SetRepeat(32);
    const std::vector<uint32_t> t32 = Table32(g);
    g.SetRepeat(100);
    EXPECT_EQ(Table32(g), t32);
    for (int c = 0; c < 32; ++c) ASSERT_EQ(t32[size_t(c * 2047 + 1)], once[32]) << c;
    EXPECT_EQ(t32[65535 - 31], once[65535 - 31]);
}

TEST(GradTable, HueTurnsColoursAndLeavesGreysOn32And64Bits)
{
    M red = TwoStops(RED, RED);
    red.SetHue(120);
    for (uint32_t e : Table32(red)) ASSERT_EQ(e, 0xFF00FF00u);
    for (uint64_t e : Table64(red)) ASSERT_EQ(e, 0xFFFF0000FFFF0000ull);
    // Wrapped to 0..359: 480 and -240 are 120, 360 is none.
    for (int hue : {480, -240}) {
        red.SetHue(hue);
        EXPECT_EQ(Table32(red)[7], 0xFF00FF00u) << hue;
    }
    red.SetHue(360);
    EXPECT_EQ(Table32(red)[7], RED);
    // 32- and 64-bit layers turn one colour alike: the wide entry narrowed lies
    // within one step of the narrow one.
    for (uint32_t c : {0xFFE03010u, 0xFF2080F0u, 0xFF10C040u})
        for (int hue : {30, 200, 300}) {
            M one = TwoStops(c, c);
            one.SetHue(hue);
            const uint32_t n = Table32(one)[0];
            const uint64_t w = Table64(one)[0];
            // Without this check a hue that did nothing would pass the comparison below, since
            // both tables would then hold the same colour unturned.
            EXPECT_NE(n, c);
            // The channel at bit s of a 32-bit entry sits at bit 2s of a 64-bit one, and 8 more
            // bits select its high byte. For red, s = 16, so the wide entry is shifted by 40.
            for (int shift : {0, 8, 16, 24}) {
                const int a = int(n >> shift & 0xFF), b = int(w >> (2 * shift + 8) & 0xFF);
                EXPECT_LE(std::abs(a - b), 1) << std::hex << c << std::dec << " " << hue << " " << shift;
            }
        }
    M grey = TwoStops(BLACK, WHITE);
    const std::vector<uint32_t> plain = Table32(grey);
    const std::vector<uint64_t> plain64 = Table64(grey);
    // A grey has no hue to turn, so the tables must match entry for entry, with no rounding loss
    // from the colour conversion. 1000 wraps to 280.
    for (int hue : {1, 120, 359, 1000}) {
        grey.SetHue(hue);
        EXPECT_EQ(Table32(grey), plain) << hue;
        EXPECT_EQ(Table64(grey), plain64) << hue;
    }
}

// Entry i is the grey trunc(S x i / 65536), opaque, for no anchor or one.
TEST(GradTable, FewerThanTwoAnchorsGiveTheGreyRamp)
{
    for (int anchors : {0, 1}) {
        M g;
        if (anchors) g.AddAnchor(MakeBpp32(RED), 1, M::INTERP_LINEAR, 0.5);
        const std::vector<uint32_t> t = Table32(g);
        const std::vector<uint64_t> w = Table64(g);
        // Because the division is by 65536 the ramp stops short of white: the last entry is 254 on
        // 8 bits and 65534 on 16. The index is 64 bits wide, as 65535 x 65535 would overflow an
        // int.
        for (uint64_t i = 0; i < GRAD_TABLE_SIZE; ++i) {
            const uint32_t v = uint32_t(255 * i / 65536);
            const uint64_t v16 = 65535 * i / 65536;
            ASSERT_EQ(t[i], 0xFF000000u | v << 16 | v << 8 | v) << i;
            ASSERT_EQ(w[i], 0xFFFF000000000000ull | v16 << 32 | v16 << 16 | v16) << i;
        }
    }
}

// Values read from files: nothing undefined, every entry written, ranges restored.
TEST(GradTable, DamagedValuesStayInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Converting NaN or 1e300 to an int is undefined in C++, so such positions have to be caught
    // before they become entry numbers. One of them at either end leaves the whole table
    // transparent black.
    for (double bad : {nan, inf, -inf, 1e300, -1e300}) {
        M g = TwoStops(BLACK, WHITE);
        g.Anchors()[1].position = bad;
        for (uint32_t e : Table32(g)) ASSERT_EQ(e, 0u) << bad;
        g = TwoStops(BLACK, WHITE);
        g.Anchors()[0].position = bad;
        for (uint64_t e : Table64(g)) ASSERT_EQ(e, 0u) << bad;
    }
    // Past the end the pair is cut at the table's end: halfway at 65535.
    M far = TwoStops(BLACK, WHITE);
    far.Anchors()[1].position = 2.0;
    // The right end lies at entry 131070, so 65535 is halfway: 127.5, cut to 0x7F. With the left
    // end moved to -65535 the span is 196605 entries and entry 0 is a third of the way, 85 = 0x55.
    EXPECT_EQ(Table32(far)[65535], 0xFF7F7F7Fu);
    far.Anchors()[0].position = -1.0;
    EXPECT_EQ(Table32(far)[0], 0xFF555555u);
    // Opacity to 0..1.
    M g;
    g.Init(L"g", 0, 0);
    g.AddAnchor(M::COLOR_FORE, 2.0, M::INTERP_LINEAR, 0);
    g.AddAnchor(M::COLOR_FORE, 2.0, M::INTERP_LINEAR, 1);
    EXPECT_EQ(Table32(g, 0x00FF0000u)[9], RED);
    // Negative and NaN opacities both count as 0. Only the alpha goes to zero; the fore colour's
    // red stays in the entry.
    for (double bad : {-1.0, nan}) {
        for (M::Anchor& a : g.Anchors()) a.opacity = bad;
        EXPECT_EQ(Table32(g, 0x00FF0000u)[9], 0x00FF0000u) << bad;
        EXPECT_EQ(Table64(g, 0x00FF0000u)[9], 0x0000FFFF00000000ull) << bad;
    }
    // Out-of-order positions write nothing, and with no pair written the tail of
    // transparent black covers the head too.
    M back = TwoStops(BLACK, WHITE);
    back.Anchors()[0].position = 0.75;
    back.Anchors()[1].position = 0.25;
    // Zero here differs from BLACK, which is opaque: the first anchor's stored colour does not
    // show up even in the head.
    for (uint32_t e : Table32(back)) ASSERT_EQ(e, 0u);
}

void* NoMemory(size_t) { return nullptr; }

TEST(GradTable, AnUnavailableTableIsReported)
{
    CGradMap<TBpp32>::SetAllocator(&NoMemory);
    CGradMap<TBpp64>::SetAllocator(&NoMemory);
    CGradMap<TBpp32> m32;
    CGradMap<TBpp64> m64;
    const M g = TwoStops(BLACK, WHITE);
    // A gradient without anchors takes the grey ramp path, which needs a table as well and has to
    // report the failure in the same way.
    const M ramp;
    EXPECT_FALSE(g.Make(&m32, MakeBpp32(BLACK), MakeBpp32(WHITE)));
    EXPECT_FALSE(ramp.Make(&m64, MakeBpp32(BLACK), MakeBpp32(WHITE)));
    EXPECT_EQ(m32.Table(), nullptr);
    EXPECT_EQ(m64.Table(), nullptr);
    CGradMap<TBpp32>::SetAllocator(nullptr);
    CGradMap<TBpp64>::SetAllocator(nullptr);
    // The map that failed before is used again, to show that a failed allocation does not stop a
    // later one from succeeding.
    EXPECT_TRUE(g.Make(&m32, MakeBpp32(BLACK), MakeBpp32(WHITE)));
    EXPECT_EQ(m32.Table()[65535].argb, WHITE);
}

TEST(GradAnchors, MidpointInsertsResolvedMeansAndRefusesTheLastIndex)
{
    M g;
    g.Init(L"g", 0, 0);
    g.AddAnchor(M::COLOR_FORE, 1.0, M::INTERP_CUBIC, 0);
    g.AddAnchor(MakeBpp32(0x80FF0000u), 0.5, M::INTERP_FLAT, 1);
    // The new anchor goes between index i and i + 1, so with two anchors only 0 is accepted. The
    // others must leave the list alone.
    for (int i : {-1, 1, 2}) {
        g.AddAnchor(i, MakeBpp32(0x40102030u), MakeBpp32(WHITE));
        EXPECT_EQ(g.AnchorNum(), 2) << i;
    }
    // Fore is resolved first, here with its own alpha, and each channel is averaged and truncated:
    // (0x40 + 0x80) / 2 = 0x60, (16 + 255) / 2 = 135 = 0x87, 0x20 / 2 = 0x10, 0x31 / 2 = 0x18. The
    // result is a fixed colour that takes its easing from the left neighbour.
    g.AddAnchor(0, MakeBpp32(0x40102031u), MakeBpp32(WHITE));
    ASSERT_EQ(g.AnchorNum(), 3);
    const M::Anchor* a = g.GetAnchor(1);
    EXPECT_EQ(a->position, 0.5);
    EXPECT_EQ(a->colorType, M::COLOR_SPEC);
    EXPECT_EQ(a->color.argb, 0x60871018u);
    EXPECT_EQ(a->opacity, 0.75);
    EXPECT_EQ(a->interp, M::INTERP_CUBIC);
    EXPECT_EQ(g.GetAnchor(3), nullptr);
    EXPECT_EQ(g.GetAnchor(-1), nullptr);
    g.RemoveAnchor(7);
    g.RemoveAnchor(1);
    EXPECT_EQ(g.AnchorNum(), 2);
    EXPECT_EQ(g.GetAnchor(1)->color.argb, 0x80FF0000u);
}

TEST(GradAnchors, InvertingMirrorsAndKeepsStepsOnTheirSide)
{
    const TBpp32 c0 = MakeBpp32(RED), c1 = MakeBpp32(BLUE);
    M g;
    g.AddAnchor(c0, 1, M::INTERP_FLAT, 0);
    g.AddAnchor(c1, 1, M::INTERP_FLAT, 1);
    // A flat anchor colours the segment to its right, here red all the way. Merely swapping the
    // two anchors would put blue on the left and turn the whole segment blue, so red has to move
    // to the new left end.
    g.InvertAnchor();
    ASSERT_EQ(g.AnchorNum(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g.GetAnchor(i)->position, double(i));
        EXPECT_EQ(g.GetAnchor(i)->color.argb, RED);
        EXPECT_EQ(g.GetAnchor(i)->interp, M::INTERP_FLAT);
    }
    // Smooth anchors only mirror: positions 1 - p in reverse order, own easing kept.
    M s;
    s.AddAnchor(c0, 1, M::INTERP_LINEAR, 0);
    s.AddAnchor(M::COLOR_BG, 0.25, M::INTERP_CUBIC, 0.25);
    s.AddAnchor(c1, 1, M::INTERP_QUINT, 1);
    s.InvertAnchor();
    EXPECT_EQ(s.GetAnchor(0)->color.argb, BLUE);
    EXPECT_EQ(s.GetAnchor(0)->interp, M::INTERP_QUINT);
    EXPECT_EQ(s.GetAnchor(1)->position, 0.75);
    EXPECT_EQ(s.GetAnchor(1)->colorType, M::COLOR_BG);
    EXPECT_EQ(s.GetAnchor(1)->opacity, 0.25);
    EXPECT_EQ(s.GetAnchor(2)->position, 1.0);
    EXPECT_EQ(s.GetAnchor(2)->color.argb, RED);
}

TEST(GradAnchors, ClosePinsTheEndsAndCarriesAFlatColour)
{
    M g;
    g.AddAnchor(MakeBpp32(RED), 1, M::INTERP_LINEAR, 0.1);
    g.AddAnchor(MakeBpp32(BLUE), 1, M::INTERP_FLAT, 0.5);
    g.AddAnchor(M::COLOR_FORE, 0.5, M::INTERP_LINEAR, 0.9);
    g.Close(g.Anchors(), false);
    EXPECT_EQ(g.GetAnchor(0)->position, 0.0);
    EXPECT_EQ(g.GetAnchor(2)->position, 1.0);
    // Only the stored colour comes from the flat anchor before it. The type stays COLOR_FORE and
    // the opacity 0.5, so a table still resolves this anchor to the fore colour.
    EXPECT_EQ(g.GetAnchor(2)->color.argb, BLUE);
    EXPECT_EQ(g.GetAnchor(2)->colorType, M::COLOR_FORE);
    EXPECT_EQ(g.GetAnchor(2)->opacity, 0.5);
    EXPECT_TRUE(g.Changed());
    // The second argument decides whether the closed gradient is also saved as the default, which
    // is what clears Changed.
    g.Close(g.Anchors(), true);
    EXPECT_FALSE(g.Changed());
    // One anchor: untouched, and no default saved.
    M one;
    one.AddAnchor(MakeBpp32(RED), 1, M::INTERP_LINEAR, 0.3);
    one.Close(one.Anchors(), true);
    EXPECT_EQ(one.GetAnchor(0)->position, 0.3);
    EXPECT_EQ(one.AnchorSrcNum(), 0);
    EXPECT_TRUE(one.Changed());
}

TEST(GradDefault, ChangesAreExactAndRevertRestores)
{
    M g = TwoStops(BLACK, WHITE);
    g.SetName(L"sky");
    EXPECT_TRUE(g.Changed());
    g.SetAsDefault();
    EXPECT_FALSE(g.Changed());
    EXPECT_FALSE(g.RevertButtonEnabled());
    // The nudged value is the next double above 0.5. Noticing it means positions are compared
    // exactly, without a tolerance.
    const double half = 0.5, nudged = std::nextafter(0.5, 1.0);
    g.AddAnchor(MakeBpp32(RED), 1, M::INTERP_LINEAR, half);
    EXPECT_TRUE(g.Changed());
    g.SetAsDefault();
    // AddAnchor appends without sorting, so the anchor at 0.5 has index 2, behind the one at 1.
    g.GetAnchor(2)->position = nudged;
    EXPECT_TRUE(g.Changed());
    EXPECT_TRUE(g.RevertButtonEnabled());
    g.GetAnchor(2)->position = half;
    EXPECT_FALSE(g.Changed());
    // Each property field on its own, set and set back.
    const auto edits = {+[](M& m, bool on) { m.SetName(on ? L"skz" : L"sky"); },
                        +[](M& m, bool on) { m.SetType(on ? 2 : 0); },
                        +[](M& m, bool on) { m.SetSpread(on ? 1 : 0); },
                        +[](M& m, bool on) { m.SetAA(!on); },
                        +[](M& m, bool on) { m.SetHue(on ? 5 : 0); },
                        +[](M& m, bool on) { m.SetRepeat(on ? 3 : 1); },
                        +[](M& m, bool on) { m.GetAnchor(0)->opacity = on ? 0.999 : 1.0; },
                        +[](M& m, bool on) { m.GetAnchor(1)->color = MakeBpp32(on ? 0xFFFFFFFEu : WHITE); }};
    // The unary plus turns each lambda into a plain function pointer, giving the list one element
    // type. Setting a field back must clear Changed again, so it has to compare with the default
    // and not remember that an edit took place.
    for (auto edit : edits) {
        edit(g, true);
        EXPECT_TRUE(g.Changed());
        edit(g, false);
        EXPECT_FALSE(g.Changed());
    }
    g.SetHue(77);
    g.RemoveAnchor(0);
    g.Revert();
    EXPECT_FALSE(g.Changed());
    EXPECT_EQ(g.GetHue(), 0);
    EXPECT_EQ(g.AnchorNum(), 3);
    // Without a default the revert button stays off.
    g.SetHasDefault(false);
    g.SetHue(3);
    EXPECT_TRUE(g.DefaultButtonEnabled());
    EXPECT_FALSE(g.RevertButtonEnabled());
    // With no default to go back to, Revert must not switch the flag on again.
    g.Revert();
    EXPECT_FALSE(g.HasDefault());
}

TEST(GradDefault, InitResetsOnlyTheCurrentGradient)
{
    M g = TwoStops(BLACK, WHITE);
    g.SetHue(40);
    g.SetRepeat(4);
    g.SetAsDefault();
    g.SetImportFileName(L"a.ggr");
    g.Init(L"new", 1, 2);
    EXPECT_EQ(g.GetName(), L"new");
    EXPECT_EQ(g.GetType(), 1);
    EXPECT_EQ(g.GetSpread(), 2);
    EXPECT_EQ(g.GetHue(), 0);
    EXPECT_EQ(g.GetRepeat(), 1);
    EXPECT_TRUE(g.GetAA());
    EXPECT_EQ(g.AnchorNum(), 0);
    // The saved default outlives Init, with its two anchors and hue 40, and so does the import
    // file name, which ExportFileName prefers to the new name.
    EXPECT_EQ(g.AnchorSrcNum(), 2);
    EXPECT_EQ(g.GetPropertySrc().hue, 40);
    EXPECT_EQ(g.ExportFileName(), L"a.ggr");
    g.SetImportFileName(L"");
    EXPECT_EQ(g.ExportFileName(), L"new");
    CGradParam p;
    EXPECT_EQ(p.startX, 100.0);
    EXPECT_EQ(p.endY, 150.0);
    p.aa = false;
    // Set takes the two points, the type and the spread but not aa, so the false assigned before
    // must still be there afterwards.
    p.Set(1, 2, 3, 4, 2, 1);
    EXPECT_EQ(p.endX, 3.0);
    EXPECT_EQ(p.type, 2);
    EXPECT_FALSE(p.aa);
}

} // namespace
} // namespace zelk::test::grad_map_maker_test
