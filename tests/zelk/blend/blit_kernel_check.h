// Line-kernel checks shared by the kernel-family tests: random lines drawn from values
// that hit every branch, run through a kernel and compared pixel by pixel with a
// per-pixel model of the operation written in the test.
#pragma once

#include "zelk/blend/blend_table.h"
#include "zelk/blend/blt_func.h"
#include "zelk/blend/pixel_blend.h"
#include "zelk/core/pixel.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace blit_check {

using namespace zelk;

using zelk::test::Argb;
using zelk::test::Argb64;

inline std::string Str(const TBpp64& p)
{
    std::ostringstream s;
    s << "(a " << p.a << " r " << p.r << " g " << p.g << " b " << p.b << ")";
    return s.str();
}
inline std::string Str(const TBpp32& p)
{
    std::ostringstream s;
    s << "(a " << unsigned(p.a) << " r " << unsigned(p.r) << " g " << unsigned(p.g) << " b "
      << unsigned(p.b) << ")";
    return s.str();
}
inline std::string Str(const TBpp16& p) { return std::to_string(p.v); }
inline std::string Str(const TBpp8& p) { return std::to_string(unsigned(p.v)); }

// Channel values at and around every threshold the kernels test.
inline uint32_t Draw16(std::mt19937& rng)
{
    static const uint16_t edges[] = {0, 1, 255, 256, 4000, 32767, 32768, 40000,
                                     65279, 65280, 65534, 65535};
    if (rng() % 3 == 0) return rng() & 0xFFFF;
    return edges[rng() % (sizeof edges / sizeof edges[0])];
}
inline uint32_t Draw8(std::mt19937& rng)
{
    static const uint8_t edges[] = {0, 1, 2, 100, 127, 128, 200, 254, 255};
    if (rng() % 3 == 0) return rng() & 0xFF;
    return edges[rng() % (sizeof edges / sizeof edges[0])];
}

inline void Draw(std::mt19937& rng, TBpp64& p)
{
    if (rng() % 8 == 0) { p.argb = 0; return; }
    p = Argb64(Draw16(rng), Draw16(rng), Draw16(rng), Draw16(rng));
}
inline void Draw(std::mt19937& rng, TBpp32& p)
{
    if (rng() % 8 == 0) { p.argb = 0; return; }
    p = Argb(Draw8(rng), Draw8(rng), Draw8(rng), Draw8(rng));
}
inline void Draw(std::mt19937& rng, TBpp16& p) { p.v = uint16_t(Draw16(rng)); }
inline void Draw(std::mt19937& rng, TBpp8& p) { p.v = uint8_t(Draw8(rng)); }

// Equal channels take the d == s shortcuts of the kernels: every so often a
// destination copies a channel of its source.
inline void Echo(std::mt19937& rng, TBpp64& d, const TBpp64& s)
{
    if (rng() % 4 == 0) d.r = s.r;
    if (rng() % 4 == 0) d.b = s.b;
}
inline void Echo(std::mt19937& rng, TBpp32& d, const TBpp32& s)
{
    if (rng() % 4 == 0) d.r = s.r;
    if (rng() % 4 == 0) d.b = s.b;
}
inline void Echo(std::mt19937& rng, TBpp32& d, const TBpp64& s)
{
    if (rng() % 4 == 0) d.r = uint8_t(s.r >> 8);
}
template <typename D, typename S>
inline void Echo(std::mt19937&, D&, const S&) {}

template <typename D, typename S>
using PixelModel = std::function<void(D& d, const S& s, const CBltInfo<D>& info)>;

// The gamma tables and one channel mixed towards s by weight w, with plain division.
inline uint8_t Lin8(uint32_t v) { return BlendTable().gamma8[v]; }
inline uint8_t Gam8(uint32_t v) { return BlendTable().gammaInverse8[v]; }
inline uint16_t Lin16(uint32_t v) { return uint16_t(BlendTable().gamma16[v]); }
inline uint16_t Gam16(uint64_t v) { return uint16_t(BlendTable().gammaInverse16[v]); }

inline uint8_t Mix8(uint32_t d, uint32_t s, uint32_t w, bool gamma)
{
    if (gamma) return Gam8((Lin8(d) * (255 - w) + Lin8(s) * w) / 255);
    return uint8_t((d * (255 - w) + s * w) / 255);
}
inline uint16_t Mix16(uint64_t d, uint64_t s, uint64_t w, bool gamma)
{
    if (gamma) return Gam16((Lin16(uint32_t(d)) * (65535 - w) + Lin16(uint32_t(s)) * w) / 65535);
    return uint16_t((d * (65535 - w) + s * w) / 65535);
}

// Runs kernel over lines of odd lengths and compares every pixel with the model; the
// pixel after the line must stay as it was.
template <typename D, typename S>
void CheckLines(const CBltInfo<D>& info, BltFunc<D, S> kernel, const PixelModel<D, S>& model,
                std::mt19937& rng, const std::string& what)
{
    static const int lengths[] = {1, 3, 37};
    for (int n : lengths) {
        std::vector<S> src(size_t(n) + 1);
        std::vector<D> dst(size_t(n) + 1);
        for (int i = 0; i <= n; ++i) {
            Draw(rng, src[size_t(i)]);
            Draw(rng, dst[size_t(i)]);
            Echo(rng, dst[size_t(i)], src[size_t(i)]);
        }
        std::vector<D> want = dst;
        for (int i = 0; i < n; ++i) model(want[size_t(i)], src[size_t(i)], info);
        kernel(&info, dst.data(), src.data(), n);
        for (int i = 0; i <= n; ++i) {
            ASSERT_TRUE(dst[size_t(i)] == want[size_t(i)])
                << what << " pixel " << i << " of " << n << ": got " << Str(dst[size_t(i)])
                << " want " << Str(want[size_t(i)]) << " src " << Str(src[size_t(i)]);
        }
    }
}

// A count of zero or below leaves the line as it was.
template <typename D, typename S>
void CheckEmptyCounts(const CBltInfo<D>& info, BltFunc<D, S> kernel, std::mt19937& rng)
{
    std::vector<S> src(4);
    std::vector<D> dst(4);
    for (size_t i = 0; i < 4; ++i) {
        Draw(rng, src[i]);
        Draw(rng, dst[i]);
    }
    const std::vector<D> before = dst;
    kernel(&info, dst.data(), src.data(), 0);
    kernel(&info, dst.data(), src.data(), -3);
    for (size_t i = 0; i < 4; ++i) ASSERT_TRUE(dst[i] == before[i]);
}

} // namespace blit_check

// --- Blend-mode formulas and kernels in blit-type order (types 5..26 and 28..49) ---


#define BLIT_CHECK_MODES_IN_TYPE_ORDER(X)                                                       \
    X(Add) X(Add2) X(Sub) X(Mul) X(Div) X(Overlay) X(Screen) X(Light) X(Dark) X(Diff)            \
    X(Exclusion) X(Dodge) X(Burn) X(DodgeLinear) X(BurnLinear) X(SoftLight) X(HardLight)         \
    X(HslHue) X(HslSaturation) X(HslColor) X(HslLuminosity) X(Inv)

namespace blit_check {

constexpr int kModeCount = 22;

template <typename D>
using Formula = void (*)(D*, const D*, typename TBltOpacity<D>::Type);

template <typename D>
const std::array<Formula<D>, kModeCount>& PlainFormulas()
{
#define BLIT_CHECK_PLAIN(Name) PixelSet##Name,
    static const std::array<Formula<D>, kModeCount> f = {
        {BLIT_CHECK_MODES_IN_TYPE_ORDER(BLIT_CHECK_PLAIN)}};
#undef BLIT_CHECK_PLAIN
    return f;
}

template <typename D>
const std::array<Formula<D>, kModeCount>& DAFormulas()
{
#define BLIT_CHECK_DA(Name) PixelSet##Name##DA,
    static const std::array<Formula<D>, kModeCount> f = {
        {BLIT_CHECK_MODES_IN_TYPE_ORDER(BLIT_CHECK_DA)}};
#undef BLIT_CHECK_DA
    return f;
}

// Blend-mode index 0..21 of a plain (5..26) or destination-alpha (28..49) type, or -1.
inline int PlainMode(int type) { return type >= 5 && type <= 26 ? type - 5 : -1; }
inline int DAMode(int type) { return type >= 28 && type <= 49 ? type - 28 : -1; }

// The opacities worth running each kernel at: none, tiny, half, just below full, full.
template <typename D>
std::vector<unsigned> Opacities()
{
    if (TBltOpacity<D>::FULL == 255) return {0, 1, 128, 254, 255};
    return {0, 1, 32768, 65534, 65535};
}

// The kernel a blit type must get and the per-pixel model it must match.
template <typename D, typename S>
struct Expect {
    BltFunc<D, S> kernel;
    PixelModel<D, S> model;
};

// Every type value from -1 to 69: the choice get and the dispatch overload pick the
// kernel expected(type) names, and that kernel does what its model says for each
// colour, at every opacity, with and without gamma.
template <typename D, typename S, typename GetFunc, typename Expected>
void CheckEveryType(GetFunc get, Expected expected, const char* pair, uint32_t seed,
                    const std::vector<D>& colours)
{
    std::mt19937 rng(seed);
    for (int type = -1; type <= BLT_TYPE_COUNT; ++type) {
        CBltInfo<D> info;
        info.type = BltType(type);
        const Expect<D, S> want = expected(type);
        ASSERT_EQ(get(&info), want.kernel) << pair << " type " << type;
        const BltFunc<D, S> overload = GetBltFunc(&info, static_cast<const S*>(nullptr));
        ASSERT_EQ(overload, want.kernel) << pair << " type " << type;
        for (const D& colour : colours) {
            info.color = colour;
            for (unsigned o : Opacities<D>()) {
                for (int gamma = 0; gamma < 2; ++gamma) {
                    info.opacity = typename CBltInfo<D>::TOpacity(o);
                    info.gamma = uint8_t(gamma);
                    const std::string what = std::string(pair) + " type " +
                                             std::to_string(type) + " colour " + Str(colour) +
                                             " opacity " + std::to_string(o) + " gamma " +
                                             std::to_string(gamma);
                    CheckLines<D, S>(info, want.kernel, want.model, rng, what);
                    if (testing::Test::HasFatalFailure()) return;
                }
            }
        }
        CheckEmptyCounts<D, S>(info, want.kernel, rng);
    }
}

} // namespace blit_check
