// The 32-bit source kernels into 64-, 32-, 8- and 1-bit lines: every blit type through
// the dispatch against the pixel model of blit32_model.h, the dab modulation of
// NormalDA and Above into 64-bit, and the worked values the kernels are known by.
#include "blit32_model.h"

#include "zelk/blend/blt32.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/core/random.h"

#include "../pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

// Sources chosen for the rules' edges: transparent black, transparent with colour,
// opaque, half, white, alpha 1, dark, alpha 127 / 128 around the bit threshold,
// r + g + b just above and at 383.
const uint32_t kSources[] = {
    0x00000000u, 0x00FF0000u, 0xFF102030u, 0x80FF8040u, 0xFFFFFFFFu, 0x01FFFFFFu,
    0xC0000000u, 0x7F000000u, 0x80000000u, 0xFF808081u, 0xFF7F8080u,
};
// Destinations: empty, empty with colour, opaque, partial, alpha 1 and 254.
const uint32_t kDest32[] = {
    0x00000000u, 0x00FFFFFFu, 0xFFFFFFFFu, 0xFF204060u, 0x80FFFFFFu, 0x01102030u, 0xFE808080u,
};

// Every source against every destination, then random pixels: an odd length.
struct NLines {
    // The four vectors run in parallel: index i is one test pixel, and dst32, dst64 and dst8 hold
    // the destinations that src[i] is blended into. MakeLines must keep their lengths equal, since
    // the checks take the count from src and index the others with it.
    std::vector<TBpp32> src;
    std::vector<TBpp32> dst32;
    std::vector<TBpp64> dst64;
    std::vector<TBpp8> dst8;
};

// 11 sources times 7 destinations give 77 pairs, and 16 random pixels bring the line to 93. The
// generator has a fixed seed and is drawn in one fixed order, the 8-bit bytes last, so a failing
// pixel index points to the same values on each run.
NLines MakeLines()
{
    NLines l;
    for (uint32_t s : kSources)
        for (uint32_t d : kDest32) {
            l.src.push_back(MakeBpp32(s));
            l.dst32.push_back(MakeBpp32(d));
        }
    CRandom r(7);
    for (int i = 0; i < 16; ++i) {
        l.src.push_back(MakeBpp32(uint32_t(r.Next64())));
        l.dst32.push_back(MakeBpp32(uint32_t(r.Next64())));
    }
    for (size_t i = 0; i < l.dst32.size(); ++i) {
        // 64-bit destinations start from the 32-bit ones, so both depths see the same colours.
        // Among the pairs, i % 7 == 2 always hits the opaque white destination, while i % 5 == 3
        // moves through all seven because 5 and 7 share no factor.
        TBpp64 d = Widen257(l.dst32[i]);
        // Alphas the 32-bit set cannot give: one below full and the << 8 widening.
        if (i % 5 == 3) d.a = 65534;
        // Runs after the 65534 rule and wins where both match, as at i = 23.
        if (i % 7 == 2) d.a = 65280;
        l.dst64.push_back(d);
        l.dst8.push_back(TBpp8{uint8_t(r.Next64())});
    }
    return l;
}

// Also used on both sides of EXPECT_EQ, so that a mismatch prints pixels in hex and not as decimal
// numbers. There is no zero padding: 0x00FFFFFF prints as ffffff. Sixteen digits and the
// terminator fit the 24 bytes.
std::string Hex(uint64_t v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llx", (unsigned long long)v);
    return buf;
}

// The source and destination offsets differ on purpose: a dispatch that swapped them or used one
// for both would shift the run and fail the pixel or pad checks.
constexpr int kPadS = 1, kPadD = 2, kTail = 3;

// Runs the dispatched kernel of info over the line with offsets on both sides and
// compares every pixel with the model; the pads around the run must not change.
template <typename D, typename Model>
void CheckLine(const CBltInfo<D>& info, const std::vector<TBpp32>& src, const std::vector<D>& dst,
               D pad, Model model, const std::string& what)
{
    const int n = int(src.size());
    std::vector<TBpp32> s(size_t(n + kPadS));
    // Everything starts as pad, and the loop below overwrites the middle n pixels, which leaves 2
    // guard pixels before the run and 3 after it.
    std::vector<D> d(size_t(kPadD + n + kTail), pad);
    for (int i = 0; i < n; ++i) {
        s[size_t(kPadS + i)] = src[size_t(i)];
        d[size_t(kPadD + i)] = dst[size_t(i)];
    }
    // Blt takes the source before the destination, each with its offset in pixels. The CBlt32
    // kernels called directly further down take the destination first.
    Blt(&info, s.data(), kPadS, d.data(), kPadD, n);
    for (int i = 0; i < kPadD; ++i) ASSERT_TRUE(d[size_t(i)] == pad) << what << " head " << i;
    for (int i = 0; i < kTail; ++i) ASSERT_TRUE(d[size_t(kPadD + n + i)] == pad) << what << " tail";
    for (int i = 0; i < n; ++i) {
        // The model works in place, so want must start from the untouched destination and not from
        // the kernel's output. The index goes along because the dab modulation depends on the
        // position in the run.
        D want = dst[size_t(i)];
        model(want, src[size_t(i)], i);
        const D got = d[size_t(kPadD + i)];
        // A failed ASSERT returns from CheckLine only. The caller's loops go on, so one run can
        // report a first bad pixel for several parameter sets, which is why the message carries
        // what.
        ASSERT_TRUE(got == want) << what << " pixel " << i << " src " << Hex(src[size_t(i)].argb)
                                 << " dst " << Hex(dst[size_t(i)].argb) << " want " << Hex(want.argb)
                                 << " got " << Hex(got.argb);
    }
}

// Every type value, legal or not, into each destination.
class CBlt32Sweep : public ::testing::TestWithParam<int> {
protected:
    // Built on first use and shared by all parameter values. It is handed out as const because the
    // tests read the same lines again and again; each one blends into its own copy.
    static const NLines& Lines()
    {
        static const NLines l = MakeLines();
        return l;
    }
};

TEST_P(CBlt32Sweep, Into64MatchesTheModel)
{
    const int t = GetParam();
    // 257, 32896 and 65535 are 1, 128 and 255 times 257, the widened forms of byte opacities.
    // 65279 is one above 254 x 257 = 65278, so it has no exact byte counterpart.
    for (unsigned o : {0u, 257u, 32896u, 65279u, 65535u})
        for (uint8_t gamma : {uint8_t(0), uint8_t(1)}) {
            CBltInfo<TBpp64> info;
            info.type = BltType(t);
            info.opacity = uint16_t(o);
            info.gamma = gamma;
            const std::string what = "type " + std::to_string(t) + " o " + std::to_string(o) +
                                     " gamma " + std::to_string(gamma);
            CheckLine(info, Lines().src, Lines().dst64, MakeBpp64(0x123456789ABCDEF0ull),
                      [&](TBpp64& d, TBpp32 s, int i) { Model64(t, info, d, s, i); }, what);
        }
}

TEST_P(CBlt32Sweep, Into32MatchesTheModel)
{
    const int t = GetParam();
    for (unsigned o : {0u, 1u, 128u, 254u, 255u})
        for (uint8_t gamma : {uint8_t(0), uint8_t(1)}) {
            CBltInfo<TBpp32> info;
            info.type = BltType(t);
            info.opacity = uint8_t(o);
            info.gamma = gamma;
            // Equal to one of kSources, so the Key type meets its key colour inside the line as
            // well as colours that differ from it.
            info.keyColor = MakeBpp32(0xFF102030u);
            // A partly transparent record colour (alpha 192), so a kernel that ignored this alpha
            // would differ from one that uses it.
            info.color = MakeBpp32(0xC0336699u);
            const std::string what = "type " + std::to_string(t) + " o " + std::to_string(o) +
                                     " gamma " + std::to_string(gamma);
            CheckLine(info, Lines().src, Lines().dst32, MakeBpp32(0xDEADBEEFu),
                      [&](TBpp32& d, TBpp32 s, int) { Model32(t, info, d, s); }, what);
        }
}

TEST_P(CBlt32Sweep, Into8MatchesTheModel)
{
    const int t = GetParam();
    for (unsigned o : {0u, 1u, 128u, 255u})
        for (int tol : {0, 1, 2, 40}) {
            CBltInfo<TBpp8> info;
            info.type = BltType(t);
            info.opacity = uint8_t(o);
            // The last entry of kSources, so the line holds exact matches. 0xFF808081 is a near
            // miss: it differs by 1 in red and 1 in blue, which makes the small tolerances matter.
            info.refColor = int(0xFF7F8080u);
            info.tolerance = tol;
            const std::string what = "type " + std::to_string(t) + " o " + std::to_string(o) +
                                     " tol " + std::to_string(tol);
            const int n = int(Lines().src.size());
            // The steps of CheckLine are repeated here because its failure message reads argb,
            // while an 8-bit pixel is read through v, and because Model8 takes no pixel index.
            std::vector<TBpp8> d(size_t(kPadD + n + kTail), TBpp8{0xA5});
            for (int i = 0; i < n; ++i) d[size_t(kPadD + i)] = Lines().dst8[size_t(i)];
            std::vector<TBpp32> s(size_t(kPadS), MakeBpp32(0));
            // Both iterators must come from the same vector. That holds because Lines() returns a
            // reference to one static object; returning by value would pair iterators of two
            // temporaries.
            s.insert(s.end(), Lines().src.begin(), Lines().src.end());
            Blt(&info, s.data(), kPadS, d.data(), kPadD, n);
            for (int i = 0; i < kPadD; ++i) ASSERT_EQ(d[size_t(i)].v, 0xA5) << what;
            for (int i = 0; i < kTail; ++i) ASSERT_EQ(d[size_t(kPadD + n + i)].v, 0xA5) << what;
            for (int i = 0; i < n; ++i) {
                TBpp8 want = Lines().dst8[size_t(i)];
                Model8(t, info, want, Lines().src[size_t(i)]);
                ASSERT_EQ(d[size_t(kPadD + i)].v, want.v)
                    << what << " pixel " << i << " src " << Hex(Lines().src[size_t(i)].argb);
            }
        }
}

TEST_P(CBlt32Sweep, Into1MatchesTheModel)
{
    const int t = GetParam();
    CBltInfo<TBpp1> info;
    info.type = BltType(t);
    const int n = int(Lines().src.size());
    // Starts on a byte boundary, inside the first byte and inside the second: bit 13 is bit 5 of
    // byte 1. A kernel has to handle partial bytes at the head and tail of the run.
    for (int first : {0, 3, 13}) {
        CRandom r(uint64_t(first) + 1);
        // Rounds the bits up to whole bytes and adds two spare ones: with n = 93 and first = 13
        // that is 113 / 8 + 2 = 16 bytes. The spare bytes catch writes past the end.
        std::vector<TBpp1> line(size_t((first + n + 7) / 8 + 2));
        // Random contents, so that bits which should survive are a mix of 0 and 1; a zeroed line
        // would hide a kernel that clears its neighbours.
        for (auto& b : line) b.v = uint8_t(r.Next64());
        const std::vector<TBpp1> before = line;
        Blt(&info, Lines().src.data(), 0, line.data(), first, n);
        // Walks every bit of the buffer and not just the run, so this one loop also checks the
        // neighbours. Bits count from the low end of each byte.
        for (int bit = 0; bit < int(line.size()) * 8; ++bit) {
            const bool was = (before[size_t(bit >> 3)].v >> (bit & 7)) & 1;
            const bool now = (line[size_t(bit >> 3)].v >> (bit & 7)) & 1;
            const int i = bit - first;
            // The range test comes first, which keeps the source index from being evaluated for
            // bits outside the run.
            const bool want = i < 0 || i >= n ? was : Model1(t, was, Lines().src[size_t(i)]);
            ASSERT_EQ(now, want) << "type " << t << " first " << first << " bit " << bit;
        }
    }
}

// Range excludes its end, so the values go from -1 to BLT_TYPE_COUNT: each legal type plus one
// illegal value on either side.
INSTANTIATE_TEST_SUITE_P(EveryType, CBlt32Sweep, ::testing::Range(-1, BLT_TYPE_COUNT + 1));

// ---- the dab modulation into 64-bit ----

class CBlt32Dab : public ::testing::Test {
protected:
    // Runs anew before each test, so tests may not rely on changes made by another. The largest
    // texel is 4 x 60 + 2 x 7 = 254, so no value wraps in the byte.
    void SetUp() override
    {
        // 5 x 3 wraps by remainder; values vary along both axes.
        m_texture.Resize(5, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) m_texture.PixelSet(x, y, TBpp8{uint8_t(x * 60 + y * 7)});
        ASSERT_TRUE(m_airBrush.Create(6.0, 255, 0, 1.0));
        m_airBrush.SetCenter(20.5, 9.0);
        CRandom r(11);
        for (int i = 0; i < 29; ++i) {
            TBpp32 s = MakeBpp32(uint32_t(r.Next64()));
            // The later assignment wins: i = 0 matches both rules and ends up transparent. Opaque
            // sources therefore start at i = 4 and meet an empty destination at 12 and 24 and a
            // full one at 16.
            if (i % 4 == 0) s.a = 255;
            if (i % 9 == 0) s.a = 0;
            m_src.push_back(s);
            TBpp64 d = MakeBpp64(r.Next64());
            // Here too the later rule wins, so i = 6 and 21 get full alpha. The sources forced to
            // alpha 0 (0, 9, 18, 27) all fall on empty destinations, which covers blending nothing
            // into nothing.
            if (i % 3 == 0) d.a = 0;
            if (i % 5 == 1) d.a = 65535;
            m_dst.push_back(d);
        }
    }

    // The model is given its type from info itself, so the record handed to the kernel and the
    // type handed to the model cannot drift apart.
    void Check(CBltInfo<TBpp64>& info, const std::string& what)
    {
        const int t = BltIndex(info.type);
        CheckLine(info, m_src, m_dst, MakeBpp64(0x0102030405060708ull),
                  [&](TBpp64& d, TBpp32 s, int i) { Model64(t, info, d, s, i); }, what);
    }

    CImage8 m_texture;
    CAirBrushTable m_airBrush;
    std::vector<TBpp32> m_src;
    std::vector<TBpp64> m_dst;
};

TEST_F(CBlt32Dab, TextureModesScaleTheCoverage)
{
    for (TBltType type : {TBltType::NormalDA, TBltType::Above})
        for (int mode : {0, 1, 2, 3})
            for (int strength : {0, 100, 255})
                for (unsigned o : {32896u, 65535u}) {
                    CBltInfo<TBpp64> info;
                    info.type = type;
                    info.opacity = uint16_t(o);
                    info.texture = &m_texture;
                    info.textureMode = mode;
                    info.textureStrength = strength;
                    // The negative offset, together with a negative cur.y, exercises the wrapping
                    // with mixed signs. The run of 29 pixels is longer than five texture widths,
                    // so it also wraps several times along x.
                    info.textureOffset = {-7, 4};
                    info.cur = {3, -2};
                    Check(info, "type " + std::to_string(BltIndex(type)) + " mode " +
                                    std::to_string(mode) + " strength " + std::to_string(strength));
                }
}

TEST_F(CBlt32Dab, AirBrushWeightsByDistanceFromTheCentre)
{
    // With the centre at y = 9.0 these rows lie 0, 3, 5 and 6 below it, the last at the 6.0 passed
    // to Create. From x = 8 the 29 pixels reach x = 36, so each row passes the centre at 20.5 with
    // room on both sides.
    for (int y : {9, 12, 14, 15}) {
        // Declared inside the loop so that the texture set for the second check does not carry
        // over into the next row's untextured one.
        CBltInfo<TBpp64> info;
        info.type = TBltType::NormalDA;
        info.airBrush = &m_airBrush;
        info.cur = {8, y};
        Check(info, "row " + std::to_string(y));
        // Texture first, then the airbrush.
        info.texture = &m_texture;
        info.textureMode = 2;
        Check(info, "textured row " + std::to_string(y));
    }
}

TEST_F(CBlt32Dab, AirBrushCentreUsesTheFirstWeightAndTheRimGivesNothing)
{
    CBltInfo<TBpp64> info;
    info.type = TBltType::NormalDA;
    info.airBrush = &m_airBrush;
    const TBpp32 s = Argb(255, 10, 20, 30);
    // Taken from the table rather than from the 20.5 and 6.0 of SetUp, so the test uses whatever
    // whole numbers the table itself works with.
    const int cx = m_airBrush.IntCenterX(), cy = m_airBrush.IntCenterY(), r = m_airBrush.IntRadius();
    // The centre, and a pixel at exactly the radius on the same row.
    info.cur = {cx, cy};
    TBpp64 d = Argb64(0, 0, 0, 0);
    CBlt32::NormalDA(&info, &d, &s, 1);
    // The weight scales the source alpha first, then the 16-bit opacity is applied with a shift.
    // For a weight of 255 this gives 255 x 65535 >> 8 = 65279, so even full coverage stays below
    // 65535.
    EXPECT_EQ(d.a, uint16_t((F8(255 * m_airBrush.Table()[0]) * 65535) >> 8));
    info.cur = {cx + r, cy};
    // The kernel blends in place, so the pixel has to be emptied again before the second case.
    d = Argb64(0, 0, 0, 0);
    CBlt32::NormalDA(&info, &d, &s, 1);
    EXPECT_EQ(d.a, 0);
    // An empty destination takes the source colour, shifted left by 8, even when the coverage is
    // zero. Only the alpha shows that nothing was painted.
    EXPECT_EQ(d.r, 10 << 8);
}

TEST_F(CBlt32Dab, StrengthOutsideTheByteRangeActsAsItsNearestEnd)
{
    for (int mode : {0, 1, 2}) {
        CBltInfo<TBpp64> info;
        info.type = TBltType::NormalDA;
        info.texture = &m_texture;
        info.textureMode = mode;
        // Two equal copies, one for the out-of-range strength and one for the limit it should act
        // as. They are reset below before the low end is tried, since blending onto the first
        // result would test other destinations.
        std::vector<TBpp64> a = m_dst, b = m_dst;
        info.textureStrength = 1000;
        CBlt32::NormalDA(&info, a.data(), m_src.data(), int(m_src.size()));
        info.textureStrength = 255;
        CBlt32::NormalDA(&info, b.data(), m_src.data(), int(m_src.size()));
        for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == b[i]) << mode << " " << i;
        a = m_dst;
        b = m_dst;
        info.textureStrength = -5;
        CBlt32::NormalDA(&info, a.data(), m_src.data(), int(m_src.size()));
        info.textureStrength = 0;
        CBlt32::NormalDA(&info, b.data(), m_src.data(), int(m_src.size()));
        for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == b[i]) << mode << " " << i;
    }
}

// ---- worked values ----

struct NCase32 {
    const char* what;
    TBltType type;
    uint8_t opacity;
    uint8_t gamma;
    uint32_t src, dst, want;
};

// Expected channel for an opaque source at opacity 128 over an opaque destination. The weights 127
// and 128 add up to 255, so F8 brings the sum back to a byte. L8 must be applied before the mix
// and G8 after it, or the blend would not happen in linear light.
uint32_t GammaMix(uint32_t d, uint32_t s) { return G8(F8(L8(d) * 127 + L8(s) * 128)); }

TEST(CBlt32Worked, Into32)
{
    const uint32_t g = (0xFFu << 24) | (GammaMix(0xFF, 16) << 16) | (GammaMix(0xFF, 32) << 8) |
                       GammaMix(0xFF, 48);
    // The same mix without the tables. Red is (255 x 127 + 16 x 128) / 255 = 34433 / 255 = 135;
    // green and blue come to 143 and 151, so the pixel is 0xFF878F97.
    const uint32_t plain = (0xFFu << 24) | (F8(255 * 127 + 16 * 128) << 16) |
                           (F8(255 * 127 + 32 * 128) << 8) | F8(255 * 127 + 48 * 128);
    // Normal keeps the destination alpha, while the DA types build a new one: onto an empty pixel
    // they take the source colour whole, with alpha 255 x 128 / 255 = 128 at opacity 128.
    // SubAlpha2 halves 200: 200 x 128 / 255 = 100 is taken away. And and Or combine all four bytes
    // and give their full result at opacity 0.
    const NCase32 cases[] = {
        {"Normal onto half-transparent white", TBltType::Normal, 255, 0, 0xFF102030, 0x80FFFFFF,
         0x80102030},
        {"Normal onto empty", TBltType::Normal, 255, 0, 0xFF102030, 0x00FFFFFF, 0x00FFFFFF},
        {"Normal copy test ignores gamma", TBltType::Normal, 255, 1, 0xFF102030, 0x80FFFFFF,
         0x80102030},
        {"Normal gamma path", TBltType::Normal, 128, 1, 0xFF102030, 0xFFFFFFFF, g},
        {"Normal without gamma", TBltType::Normal, 128, 0, 0xFF102030, 0xFFFFFFFF, plain},
        {"NormalDA onto empty copies", TBltType::NormalDA, 255, 0, 0x80102030, 0x00FFFFFF,
         0x80102030},
        {"NormalDA onto empty at 128", TBltType::NormalDA, 128, 0, 0xFF102030, 0x00FFFFFF,
         0x80102030},
        // e = 32640, w = 128, T = 48896: 32640 * 255 / T = 170, T / 255 = 191.
        {"NormalDA partial", TBltType::NormalDA, 255, 0, 0x80FFFFFF, 0x80000000, 0xBFAAAAAA},
        {"alpha-0 colour changes nothing", TBltType::Add, 255, 0, 0x00FF0000, 0xFF000000,
         0xFF000000},
        {"DA mode skips alpha 0", TBltType::AddDA, 255, 0, 0x00FF0000, 0x80000000, 0x80000000},
        {"DA mode onto empty copies", TBltType::ScreenDA, 255, 0, 0x80405060, 0x00000000,
         0x80405060},
        {"DA mode onto empty at 0", TBltType::ScreenDA, 0, 0, 0x80405060, 0x00000000,
         0x00405060},
        {"SubAlpha clears", TBltType::SubAlpha, 255, 0, 0xFF000000, 0xC0112233, 0x00112233},
        {"SubAlpha subtracts", TBltType::SubAlpha, 255, 0, 0x40000000, 0xC0112233, 0x80112233},
        {"SubAlpha_I opaque leaves", TBltType::SubAlpha_I, 255, 0, 0xFF000000, 0xC0112233,
         0xC0112233},
        {"SubAlpha_I transparent clears", TBltType::SubAlpha_I, 255, 0, 0x00000000, 0xC0112233,
         0x00112233},
        {"SubAlpha2 halves", TBltType::SubAlpha2, 255, 0, 0x80000000, 0xC8112233, 0x64112233},
        {"And", TBltType::And, 0, 0, 0xF0F0F0F0, 0x3C3C3C3C, 0x30303030},
        {"Or", TBltType::Or, 0, 0, 0xF0F0F0F0, 0x0C0C0C0C, 0xFCFCFCFC},
        {"Xor runs Copy", TBltType::Xor, 7, 0, 0x12345678, 0xFFFFFFFF, 0x12345678},
    };
    for (const NCase32& c : cases) {
        CBltInfo<TBpp32> info;
        info.type = c.type;
        info.opacity = c.opacity;
        info.gamma = c.gamma;
        const TBpp32 s = MakeBpp32(c.src);
        TBpp32 d = MakeBpp32(c.dst);
        Blt(&info, &s, 0, &d, 0, 1);
        EXPECT_EQ(Hex(d.argb), Hex(c.want)) << c.what;
    }
}

// The key is compared as a whole word, alpha included. 0x00FF0000 is therefore not the key 0 and
// does reach the blend, where its zero alpha leaves the pixel alone. The third pixel takes the
// blue but keeps its own alpha of 0x40.
TEST(CBlt32Worked, KeyBlendsEveryWordButTheKey)
{
    CBltInfo<TBpp32> info;
    info.type = TBltType::Key;
    info.keyColor = MakeBpp32(0);
    const TBpp32 src[3] = {MakeBpp32(0), MakeBpp32(0x00FF0000), MakeBpp32(0xFF0000FF)};
    TBpp32 dst[3] = {MakeBpp32(0xFF808080), MakeBpp32(0xFF808080), MakeBpp32(0x40808080)};
    CBlt32::Key(&info, dst, src, 3);
    EXPECT_EQ(dst[0].argb, 0xFF808080u);
    EXPECT_EQ(dst[1].argb, 0xFF808080u); // alpha 0: PixelSet changes nothing
    EXPECT_EQ(dst[2].argb, 0x400000FFu);
}

// The source supplies only its alpha: the 0x123456 of the first pixel appears nowhere in the
// result. The empty destination gains alpha as well as colour, and a source alpha of 0 leaves the
// second pixel as it was, white source colour or not.
TEST(CBlt32Worked, AColorPaintsTheRecordColourThroughTheSourceAlpha)
{
    CBltInfo<TBpp32> info;
    info.type = TBltType::A_Color;
    info.opacity = 0; // not read
    info.color = MakeBpp32(0xFF00FF00);
    const TBpp32 src[2] = {MakeBpp32(0xFF123456), MakeBpp32(0x00FFFFFF)};
    TBpp32 dst[2] = {MakeBpp32(0x00000000), MakeBpp32(0x80FF0000)};
    CBlt32::A_Color(&info, dst, src, 2);
    EXPECT_EQ(dst[0].argb, 0xFF00FF00u);
    EXPECT_EQ(dst[1].argb, 0x80FF0000u);
}

TEST(CBlt32Worked, Into64)
{
    struct NCase {
        const char* what;
        TBltType type;
        uint16_t opacity;
        uint32_t src;
        uint64_t dst, want;
    };
    // Two widenings meet here: << 8 makes 255 into 65280, x 257 makes it 65535. SubAlpha takes
    // 0x40 x 257 = 0x4040 from 0xC000 and leaves 0x7FC0. SubAlpha2 takes 51200 x 32896 / 65535 =
    // 25700 from 51200 and leaves 25500 = 0x639C; its inverse form gets there from 0x7F because
    // 255 - 127 is 128. Above stops at alpha 0xFFFE, NormalDA onto an empty pixel gives 0xFEFF.
    const NCase cases[] = {
        {"Copy shifts white to 65280", TBltType::Copy, 0, 0xFFFFFFFF, 0, 0xFF00FF00FF00FF00ull},
        {"Copy shifts alpha 128", TBltType::Copy, 65535, 0x80000000, 0xFFFFFFFFFFFFFFFFull,
         0x8000000000000000ull},
        {"Normal widens x257", TBltType::Normal, 65535, 0xFFFFFFFF, 0x8000000000000000ull,
         0x8000FFFFFFFFFFFFull},
        {"Above onto empty", TBltType::Above, 65535, 0xFF102030, 0, 0xFFFE100020003000ull},
        {"Above again changes nothing", TBltType::Above, 65535, 0xFF405060,
         0xFFFE100020003000ull, 0xFFFE100020003000ull},
        {"NormalDA onto empty", TBltType::NormalDA, 65535, 0xFF102030, 0,
         0xFEFF100020003000ull},
        {"Inv runs the inverse at 16 bits", TBltType::Inv, 65535, 0xFF000000,
         0xFFFF000040008000ull, 0xFFFFFFFFBFFF7FFFull},
        {"Xor runs Copy", TBltType::Xor, 65535, 0x01020304, 0xFFFFFFFFFFFFFFFFull,
         0x0100020003000400ull},
        // The erases take sa x 257 away, so an opaque source at full opacity clears.
        {"SubAlpha clears", TBltType::SubAlpha, 65535, 0xFF000000, 0xC000111122223333ull,
         0x0000111122223333ull},
        {"SubAlpha subtracts x257", TBltType::SubAlpha, 65535, 0x40FFFFFF, 0xC000111122223333ull,
         0x7FC0111122223333ull},
        {"SubAlpha_I opaque leaves", TBltType::SubAlpha_I, 65535, 0xFF000000,
         0xC000111122223333ull, 0xC000111122223333ull},
        {"SubAlpha_I transparent clears", TBltType::SubAlpha_I, 65535, 0x00000000,
         0xC000111122223333ull, 0x0000111122223333ull},
        {"SubAlpha_I at half", TBltType::SubAlpha_I, 32768, 0x00000000, 0xC000111122223333ull,
         0x4000111122223333ull},
        {"SubAlpha2 takes its share", TBltType::SubAlpha2, 65535, 0x80000000,
         0xC800111122223333ull, 0x639C111122223333ull},
        {"SubAlpha2_I takes the complement's share", TBltType::SubAlpha2_I, 65535, 0x7F000000,
         0xC800111122223333ull, 0x639C111122223333ull},
    };
    for (const NCase& c : cases) {
        CBltInfo<TBpp64> info;
        info.type = c.type;
        info.opacity = c.opacity;
        const TBpp32 s = MakeBpp32(c.src);
        TBpp64 d = MakeBpp64(c.dst);
        Blt(&info, &s, 0, &d, 0, 1);
        EXPECT_EQ(Hex(d.argb), Hex(c.want)) << c.what;
    }
}

// Zero texels at full strength bring the coverage to zero, yet the empty destination still
// receives the source colour shifted by 8. Code that reads such pixels must go by the alpha, not
// by the colour.
TEST(CBlt32Worked, NormalDATextureOfZeroLeavesColourWithAlphaZero)
{
    CImage8 tex(4, 4);
    tex.Fill(TBpp8{0});
    CBltInfo<TBpp64> info;
    info.type = TBltType::NormalDA;
    info.texture = &tex;
    info.textureMode = 1;
    info.textureStrength = 255;
    const TBpp32 s = MakeBpp32(0xFF102030);
    TBpp64 d = MakeBpp64(0);
    CBlt32::NormalDA(&info, &d, &s, 1);
    EXPECT_EQ(Hex(d.argb), Hex(0x0000100020003000ull));
}

TEST(CBlt32Worked, Into8)
{
    struct NCase {
        const char* what;
        TBltType type;
        uint8_t opacity;
        uint32_t src;
        uint8_t dst, want;
    };
    // An 8-bit pixel holds darkness: black gives 255, white 0, and the source alpha scales it.
    // Black with alpha 128 is worth 128, so Sub leaves 200 - 128 = 72, and subtracting 255 from
    // 200 stops at 0. Copy and CopyA give their full value at opacity 0.
    const NCase cases[] = {
        {"Copy opaque black", TBltType::Copy, 0, 0xFF000000, 7, 255},
        {"Copy white", TBltType::Copy, 255, 0xFFFFFFFF, 7, 0},
        {"Copy transparent", TBltType::Copy, 255, 0x00000000, 7, 0},
        {"CopyA", TBltType::CopyA, 0, 0x5A123456, 7, 0x5A},
        {"Normal black at full", TBltType::Normal, 255, 0xFF000000, 0, 255},
        {"NormalDA runs Normal", TBltType::NormalDA, 255, 0xFF000000, 0, 255},
        {"Normal half", TBltType::Normal, 128, 0xFF000000, 0, 128},
        {"Normal transparent keeps", TBltType::Normal, 255, 0x00000000, 77, 77},
        {"Sub black", TBltType::Sub, 255, 0xFF000000, 200, 0},
        {"Sub half black", TBltType::Sub, 255, 0x80000000, 200, 72},
    };
    for (const NCase& c : cases) {
        CBltInfo<TBpp8> info;
        info.type = c.type;
        info.opacity = c.opacity;
        const TBpp32 s = MakeBpp32(c.src);
        TBpp8 d{c.dst};
        Blt(&info, &s, 0, &d, 0, 1);
        EXPECT_EQ(d.v, c.want) << c.what;
    }
}

TEST(CBlt32Worked, BucketTolerance)
{
    struct NCase {
        int tolerance;
        uint32_t ref, src;
        uint8_t want;
    };
    // 0 marks a pixel that matches the reference and 255 one that does not; either way the old 99
    // is overwritten. At tolerance 10 the alpha may be off by 10 and the three channel differences
    // may add up to 3 x 10 = 30. Alpha 0xF5 turns 128 over white into about 133, which is well
    // within that sum.
    const NCase cases[] = {
        {0, 0xFF808080, 0xFF808080, 0},
        {1, 0xFF808080, 0xFF808081, 255},
        {1, 0xFF808080, 0xFE808080, 255}, // alpha counts in the exact test
        {10, 0xFF808080, 0xF4808080, 255}, // alpha off by 11
        {10, 0xFF808080, 0xF5808080, 0},   // alpha off by 10, colour over white close
        {10, 0xFF808080, 0xFF8A8A8A, 0},   // channel differences sum to 30
        {10, 0xFF808080, 0xFF8A8A8B, 255}, // and to 31
    };
    for (const NCase& c : cases) {
        CBltInfo<TBpp8> info;
        info.type = TBltType::Bucket;
        info.refColor = int(c.ref);
        info.tolerance = c.tolerance;
        const TBpp32 s = MakeBpp32(c.src);
        TBpp8 d{99};
        CBlt32::Bucket(&info, &d, &s, 1);
        EXPECT_EQ(d.v, c.want) << Hex(c.src) << " tol " << c.tolerance;
    }
}

TEST(CBlt32Worked, Into1Thresholds)
{
    struct NCase {
        TBltType type;
        uint32_t src;
        uint8_t before, after;
    };
    // A set bit means dark. 127 + 128 + 128 = 383 sets it and 3 x 128 = 384 clears it. Sub clears
    // the bit under a dark source and leaves it under a light one. The 0xFF rows also show that
    // the other seven bits of the byte survive.
    const NCase cases[] = {
        {TBltType::Normal, 0x7F000000, 0x00, 0x00}, // alpha 127 takes no part
        {TBltType::Normal, 0x807F8080, 0x00, 0x01}, // 383 is dark
        {TBltType::Normal, 0x80808080, 0x01, 0x00}, // 384 is light
        {TBltType::Add, 0x80808080, 0x01, 0x00},    // every type but Sub is Normal
        {TBltType::Sub, 0xFF000000, 0xFF, 0xFE},
        {TBltType::Sub, 0xFFFFFFFF, 0xFF, 0xFF},
    };
    for (const NCase& c : cases) {
        CBltInfo<TBpp1> info;
        info.type = c.type;
        const TBpp32 s = MakeBpp32(c.src);
        TBpp1 line{c.before};
        Blt(&info, &s, 0, &line, 0, 1);
        EXPECT_EQ(line.v, c.after) << Hex(c.src) << " type " << BltIndex(c.type);
    }
}

TEST(CBlt32Worked, CountsOfZeroOrLessWriteNothing)
{
    const TBpp32 s[2] = {MakeBpp32(0xFFFFFFFF), MakeBpp32(0xFFFFFFFF)};
    for (int count : {0, -1, -100}) {
        CBltInfo<TBpp32> i32;
        TBpp32 d32[2] = {MakeBpp32(1), MakeBpp32(2)};
        for (int t = 0; t < BLT_TYPE_COUNT; ++t) {
            i32.type = BltType(t);
            // Calls the kernel that GetFunc32 returns without going through Blt, so the count
            // reaches the kernel unchanged. Each kernel has to treat a negative count like zero; a
            // loop that only tested for count != 0 would run off the arrays.
            CBlt32::GetFunc32(&i32)(&i32, d32, s, count);
        }
        EXPECT_EQ(d32[0].argb, 1u);
        EXPECT_EQ(d32[1].argb, 2u);
        CBltInfo<TBpp64> i64;
        TBpp64 d64[1] = {MakeBpp64(5)};
        for (int t = 0; t < BLT_TYPE_COUNT; ++t) {
            i64.type = BltType(t);
            CBlt32::GetFunc64(&i64)(&i64, d64, s, count);
        }
        EXPECT_EQ(d64[0].argb, 5u);
    }
}

TEST(PixelSetDAInlineGamma, BlendsInLinearLightAndAlwaysWritesAlpha)
{
    const unsigned char* lin = BlendTable().gamma8.data();
    const unsigned char* gam = BlendTable().gammaInverse8.data();
    struct NCase {
        uint32_t src, dst;
        int opacity;
    };
    const NCase cases[] = {
        {0x80FFFFFF, 0x80000000, 255}, {0xFF102030, 0x40E0D0C0, 200},
        {0x80FF0000, 0x80FF0000, 255}, {0x01FFFFFF, 0xFE000000, 1},
    };
    for (const NCase& c : cases) {
        TBpp32 d = MakeBpp32(c.dst);
        const TBpp32 s = MakeBpp32(c.src);
        PixelSetDA_Inline_Gamma(&d, s, c.opacity, lin, gam);
        // The expected values are worked out in 64-bit integers. For the first case e = 128 x 255
        // = 32640, w = 128 and t = 128 x 255 + 32640 - 128 x 128 = 48896, so the new alpha is
        // 48896 / 255 = 191.
        const uint64_t e = uint64_t(s.a) * unsigned(c.opacity), w = F8(e);
        const uint64_t da = MakeBpp32(c.dst).a, t = da * 255 + e - da * w;
        const TBpp32 d0 = MakeBpp32(c.dst);
        // t equals da * (255 - w) + e, the sum of the two weights, so the quotient is a weighted
        // mean and stays within the 256 table entries. Equal channels are returned as they are,
        // because a trip through two byte tables need not give back the value it started from.
        auto ch = [&](uint8_t dc, uint8_t sc) {
            return dc == sc ? dc : uint8_t(gam[(da * (255 - w) * lin[dc] + e * lin[sc]) / t]);
        };
        EXPECT_EQ(d.r, ch(d0.r, s.r)) << Hex(c.src);
        EXPECT_EQ(d.g, ch(d0.g, s.g)) << Hex(c.src);
        EXPECT_EQ(d.b, ch(d0.b, s.b)) << Hex(c.src);
        // Checked even where no channel changes: the third case blends a colour onto itself, and
        // its alpha still rises from 128 to 191.
        EXPECT_EQ(d.a, uint8_t(t / 255)) << Hex(c.src);
    }
    // Nothing to blend into nothing.
    TBpp32 d = MakeBpp32(0x00123456);
    // With both alphas at 0 the divisor t would be 0, so the function has to leave before
    // dividing. The hidden colour 0x123456 must stay as well.
    PixelSetDA_Inline_Gamma(&d, MakeBpp32(0x00FFFFFF), 255, lin, gam);
    EXPECT_EQ(d.argb, 0x00123456u);
}

} // namespace
