// Every vector form of the colour kernels against the scalar loop it stands for, at
// each instruction level the processor has: rows of every length 0..67 at every
// offset 0..7 of source and destination, at opacity 0, full and random ones, with
// pixels that mix empty, opaque and partial alphas in scattered pixels and in runs
// (so that whole units are transparent, opaque or empty), channels equal to the
// source's, and the rule switches the forms read once per line. The whole row must
// match, the pixels around the run included. The scalar loops are checked against
// the pixel formulas by the kernel-family tests.
#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blt_func.h"
#include "zelk/blend/blt_vec_kernels.h"
#include "zelk/core/cpu_features.h"

#include "../pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace zelk;

namespace {

constexpr int kMaxCount = 67;
constexpr int kMaxOffset = 7;
constexpr int kRow = kMaxOffset + kMaxCount + 8;

// The levels with vector forms of their own.
constexpr TCpuLevel kVectorLevels[] = {TCpuLevel::Sse41, TCpuLevel::Avx2, TCpuLevel::Avx512};

const char* LevelTag(TCpuLevel level)
{
    switch (level) {
    case TCpuLevel::Sse41: return "sse41";
    case TCpuLevel::Avx2: return "avx2";
    case TCpuLevel::Avx512: return "avx512";
    default: return "scalar";
    }
}

uint32_t Full(const TBpp32&) { return 255; }
uint32_t Full(const TBpp64&) { return 65535; }

// Channel values at the edges of the arithmetic, or anything.
uint32_t Channel(std::mt19937& rng, const TBpp32&)
{
    static const uint8_t edges[] = {0, 1, 2, 127, 128, 129, 200, 254, 255};
    if (rng() % 2) return rng() & 0xFF;
    return edges[rng() % (sizeof edges / sizeof edges[0])];
}
uint32_t Channel(std::mt19937& rng, const TBpp64&)
{
    static const uint16_t edges[] = {0, 1, 255, 256, 32767, 32768, 32769, 65279, 65280, 65534, 65535};
    switch (rng() % 4) {
    case 0: return edges[rng() % (sizeof edges / sizeof edges[0])];
    case 1: return (rng() & 0xFF) * 257; // a widened 8-bit value
    default: return rng() & 0xFFFF;
    }
}

// Alpha classes: 0 empty, 1 opaque, 2 partial.
template <typename P>
uint32_t Alpha(std::mt19937& rng, int kind)
{
    const P probe{};
    const uint32_t full = Full(probe);
    if (kind == 0) return 0;
    if (kind == 1) return full;
    switch (rng() % 4) {
    case 0: return 1;
    case 1: return full - 1;
    default: return 1 + rng() % (full - 1);
    }
}

template <typename P>
P Pixel(std::mt19937& rng, int kind)
{
    P p{};
    p.b = decltype(p.b)(Channel(rng, p));
    p.g = decltype(p.g)(Channel(rng, p));
    p.r = decltype(p.r)(Channel(rng, p));
    p.a = decltype(p.a)(Alpha<P>(rng, kind));
    return p;
}

// Alpha classes along a row: scattered, or in runs of up to 24 pixels of one class.
std::vector<int> Kinds(std::mt19937& rng)
{
    std::vector<int> kinds(kRow);
    if (rng() % 2) {
        for (int& k : kinds) k = int(rng() % 3);
        return kinds;
    }
    for (int i = 0; i < kRow;) {
        const int kind = int(rng() % 3);
        const int run = 1 + int(rng() % 24);
        for (int j = 0; j < run && i < kRow; ++j) kinds[size_t(i++)] = kind;
    }
    return kinds;
}

// A destination channel that equals the source's on the destination's scale (both
// ways a 32-bit source is widened into a 64-bit line).
void Echo(std::mt19937& rng, TBpp32& d, const TBpp32& s)
{
    if (rng() % 4 == 0) d.r = s.r;
    if (rng() % 4 == 0) d.b = s.b;
}
void Echo(std::mt19937& rng, TBpp64& d, const TBpp64& s)
{
    if (rng() % 4 == 0) d.r = s.r;
    if (rng() % 4 == 0) d.g = s.g;
}
void Echo(std::mt19937& rng, TBpp64& d, const TBpp32& s)
{
    if (rng() % 4 == 0) d.r = uint16_t(s.r * 257);
    if (rng() % 4 == 0) d.g = uint16_t(s.g << 8);
}

template <typename D>
std::vector<uint32_t> Opacities(std::mt19937& rng)
{
    const uint32_t full = Full(D{});
    const uint32_t a = uint32_t(1 + rng() % (full - 1)), b = uint32_t(1 + rng() % (full - 1));
    return {0, full, a, b};
}

std::string Str(const TBpp32& p)
{
    return "(a " + std::to_string(p.a) + " r " + std::to_string(p.r) + " g " + std::to_string(p.g) +
           " b " + std::to_string(p.b) + ")";
}
std::string Str(const TBpp64& p)
{
    return "(a " + std::to_string(p.a) + " r " + std::to_string(p.r) + " g " + std::to_string(p.g) +
           " b " + std::to_string(p.b) + ")";
}

template <typename D, typename S>
void CheckAgainstScalar(TBltType type, TCpuLevel level, uint32_t seed)
{
    const NCpuChoice<BltFunc<D, S>> forms = detail::ColourKernelForms<D, S>(type);
    const BltFunc<D, S> scalar = forms[TCpuLevel::Scalar];
    const BltFunc<D, S> vector = forms[level];
    ASSERT_NE(scalar, nullptr);
    ASSERT_NE(vector, nullptr);
    std::mt19937 rng(seed);
    const bool addRule = type == TBltType::Add || type == TBltType::AddDA;
    for (int oldAdd = 0; oldAdd < (addRule ? 2 : 1); ++oldAdd) {
        SetUseOldPixelAdd(oldAdd != 0);
        for (int count = 0; count <= kMaxCount; ++count) {
            for (uint32_t o : Opacities<D>(rng)) {
                const std::vector<int> srcKinds = Kinds(rng), dstKinds = Kinds(rng);
                std::vector<S> src(kRow);
                std::vector<D> dst(kRow);
                for (size_t i = 0; i < size_t(kRow); ++i) {
                    src[i] = Pixel<S>(rng, srcKinds[i]);
                    dst[i] = Pixel<D>(rng, dstKinds[i]);
                }
                // Channel echoes at every pairing of offsets.
                for (size_t i = 0; i < size_t(kRow); ++i) Echo(rng, dst[i], src[(i * 7) % size_t(kRow)]);
                CBltInfo<D> info;
                info.type = type;
                info.opacity = typename CBltInfo<D>::TOpacity(o);
                info.gamma = uint8_t(rng() % 8 == 0);
                for (int so = 0; so <= kMaxOffset; ++so) {
                    for (int dOff = 0; dOff <= kMaxOffset; ++dOff) {
                        std::vector<D> want = dst, got = dst;
                        scalar(&info, want.data() + dOff, src.data() + so, count);
                        vector(&info, got.data() + dOff, src.data() + so, count);
                        for (size_t i = 0; i < size_t(kRow); ++i) {
                            ASSERT_TRUE(got[i] == want[i])
                                << "count " << count << " src offset " << so << " dst offset " << dOff
                                << " opacity " << o << " gamma " << int(info.gamma) << " old add "
                                << oldAdd << ": pixel " << i << " got " << Str(got[i]) << " want "
                                << Str(want[i]) << " (dst " << Str(dst[i]) << ")";
                        }
                    }
                }
            }
        }
    }
    SetUseOldPixelAdd(false);
}

enum class TPair { From32To32, From32To64, From64To64 };

const char* PairName(TPair pair)
{
    switch (pair) {
    case TPair::From32To32: return "32to32";
    case TPair::From32To64: return "32to64";
    case TPair::From64To64: return "64to64";
    }
    return "";
}

template <typename D, typename S>
bool HasVectorForm(TBltType type, TCpuLevel level)
{
    const NCpuChoice<BltFunc<D, S>> forms = detail::ColourKernelForms<D, S>(type);
    return forms[level] != nullptr && forms[level] != forms[TCpuLevel::Scalar];
}

bool HasVectorForm(TPair pair, TBltType type, TCpuLevel level)
{
    switch (pair) {
    case TPair::From32To32: return HasVectorForm<TBpp32, TBpp32>(type, level);
    case TPair::From32To64: return HasVectorForm<TBpp64, TBpp32>(type, level);
    case TPair::From64To64: return HasVectorForm<TBpp64, TBpp64>(type, level);
    }
    return false;
}

// Normal, the blend modes in type order and their DA twins.
std::string TypeName(TBltType type)
{
    static const char* const modes[] = {
#define VECTOR_FORMS_MODE_NAME(Name) #Name,
        ZELK_BLT_MODES(VECTOR_FORMS_MODE_NAME)
#undef VECTOR_FORMS_MODE_NAME
    };
    const int t = BltIndex(type), first = BltIndex(TBltType::Add);
    const int firstDA = first + BLT_DA_OFFSET, count = int(sizeof modes / sizeof modes[0]);
    if (type == TBltType::Normal) return "Normal";
    if (type == TBltType::NormalDA) return "NormalDA";
    if (t >= first && t < first + count) return modes[t - first];
    if (t >= firstDA && t < firstDA + count) return std::string(modes[t - firstDA]) + "DA";
    return "type" + std::to_string(t);
}

struct NFormCase {
    TPair pair;
    TBltType type;
    TCpuLevel level;
};

void PrintTo(const NFormCase& c, std::ostream* os)
{
    *os << PairName(c.pair) << " " << TypeName(c.type) << " " << CpuLevelName(c.level);
}

// Every kernel with a vector form at each vector level.
std::vector<NFormCase> FormCases()
{
    std::vector<NFormCase> cases;
    for (TCpuLevel level : kVectorLevels)
        for (TPair pair : {TPair::From32To32, TPair::From32To64, TPair::From64To64})
            for (int t = 0; t < BLT_TYPE_COUNT; ++t)
                if (HasVectorForm(pair, BltType(t), level)) cases.push_back({pair, BltType(t), level});
    return cases;
}

class VectorForm : public ::testing::TestWithParam<NFormCase> {};

TEST_P(VectorForm, MatchesTheScalarLoopOnEveryRow)
{
    const NFormCase c = GetParam();
    if (DetectedCpuLevel() < c.level) GTEST_SKIP() << "no " << CpuLevelName(c.level) << " here";
    const uint32_t seed = uint32_t(BltIndex(c.type)) * 31 + uint32_t(c.pair) * 7 + uint32_t(c.level);
    switch (c.pair) {
    case TPair::From32To32: CheckAgainstScalar<TBpp32, TBpp32>(c.type, c.level, seed); break;
    case TPair::From32To64: CheckAgainstScalar<TBpp64, TBpp32>(c.type, c.level, seed); break;
    case TPair::From64To64: CheckAgainstScalar<TBpp64, TBpp64>(c.type, c.level, seed); break;
    }
}

INSTANTIATE_TEST_SUITE_P(ColourKernels, VectorForm, ::testing::ValuesIn(FormCases()),
                         [](const ::testing::TestParamInfo<NFormCase>& info) {
                             return std::string(PairName(info.param.pair)) + "_" + TypeName(info.param.type) +
                                    "_" + LevelTag(info.param.level);
                         });

// A unit of pixels whose alphas are all empty or all full but for one pixel, one step
// off (alpha 1, or full - 1), in source or destination: the unit's alpha class must
// see that one pixel, wherever in the unit it sits, or it takes a shortcut that skips
// or copies it.
template <typename D, typename S>
void CheckOneOffUnits(TBltType type, TCpuLevel level)
{
    constexpr int n = 64; // whole units at every level, and more than one pair of them
    const NCpuChoice<BltFunc<D, S>> forms = detail::ColourKernelForms<D, S>(type);
    const D dProbe{};
    const S sProbe{};
    const uint32_t dFull = Full(dProbe), sFull = Full(sProbe);
    std::mt19937 rng(uint32_t(BltIndex(type)));
    for (int side = 0; side < 2; ++side)     // the odd pixel in the source or the destination
        for (int flat = 0; flat < 2; ++flat) // the others all empty, or all full
            for (int odd = 0; odd < n; ++odd) {
                std::vector<S> src(n);
                std::vector<D> dst(n);
                for (int i = 0; i < n; ++i) {
                    // The other side's alphas partial, so that a wrong shortcut shows.
                    src[size_t(i)] = Pixel<S>(rng, 2);
                    dst[size_t(i)] = Pixel<D>(rng, 2);
                    const uint32_t full = side == 0 ? sFull : dFull;
                    const uint32_t a = i != odd ? (flat ? full : 0) : (flat ? full - 1 : 1);
                    if (side == 0)
                        src[size_t(i)].a = decltype(sProbe.a)(a);
                    else
                        dst[size_t(i)].a = decltype(dProbe.a)(a);
                }
                CBltInfo<D> info;
                info.type = type;
                info.opacity = typename CBltInfo<D>::TOpacity(dFull);
                std::vector<D> want = dst, got = dst;
                forms[TCpuLevel::Scalar](&info, want.data(), src.data(), n);
                forms[level](&info, got.data(), src.data(), n);
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE(got[size_t(i)] == want[size_t(i)])
                        << TypeName(type) << " " << CpuLevelName(level) << " odd "
                        << (side ? "destination" : "source") << " pixel " << odd << " among "
                        << (flat ? "full" : "empty") << " ones: pixel " << i << " got " << Str(got[size_t(i)])
                        << " want " << Str(want[size_t(i)]);
            }
}

TEST(VectorForms, SeeTheOnePixelThatBreaksAFlatUnit)
{
    for (TCpuLevel level : kVectorLevels) {
        if (DetectedCpuLevel() < level) continue;
        for (TBltType type : {TBltType::Normal, TBltType::NormalDA, TBltType::MulDA}) {
            CheckOneOffUnits<TBpp32, TBpp32>(type, level);
            CheckOneOffUnits<TBpp64, TBpp32>(type, level);
            CheckOneOffUnits<TBpp64, TBpp64>(type, level);
        }
    }
}

// The 32-bit form of a DA kernel (NormalDA unless told) at every level this processor
// has against the scalar loop, src over dst at each of the opacities.
void ExpectDA32AsScalar(const std::vector<TBpp32>& src, const std::vector<TBpp32>& dst,
                        const std::vector<uint32_t>& opacities, TBltType type = TBltType::NormalDA)
{
    const NCpuChoice<BltFunc<TBpp32, TBpp32>> forms = detail::ColourKernelForms<TBpp32, TBpp32>(type);
    const int n = int(src.size());
    for (TCpuLevel level : kVectorLevels) {
        if (DetectedCpuLevel() < level) continue;
        for (uint32_t o : opacities) {
            CBltInfo<TBpp32> info;
            info.type = type;
            info.opacity = uint8_t(o);
            std::vector<TBpp32> want = dst, got = dst;
            forms[TCpuLevel::Scalar](&info, want.data(), src.data(), n);
            forms[level](&info, got.data(), src.data(), n);
            int wrong = 0;
            for (int i = 0; i < n && wrong < 5; ++i)
                if (got[size_t(i)].argb != want[size_t(i)].argb) {
                    ++wrong;
                    ADD_FAILURE() << TypeName(type) << " " << CpuLevelName(level) << " opacity " << o
                                  << " source " << Str(src[size_t(i)]) << " onto " << Str(dst[size_t(i)])
                                  << ": got " << Str(got[size_t(i)]) << " want " << Str(want[size_t(i)]);
                }
            ASSERT_EQ(wrong, 0);
        }
    }
}

// The 32-bit NormalDA form over every pair of source and destination alphas at every
// opacity (2^24 pixels a level), against the scalar loop: the form leaves out the lane
// selections whose pixels the arithmetic gets right anyway (equal channels, empty
// destinations at an opacity above 0, transparent sources over a partial alpha), so
// each of those must be met. Every third pixel has a channel equal to the source's;
// destinations of alpha 0 keep colours, which only a left-alone pixel keeps.
TEST(VectorForms, NormalDA32MatchesTheScalarLoopForEveryAlphaPairAndOpacity)
{
    constexpr int n = 65536;
    std::vector<TBpp32> src(n), dst(n);
    std::mt19937 rng(7);
    for (int i = 0; i < n; ++i) {
        const uint32_t colour = rng(), other = rng();
        src[size_t(i)].argb = (uint32_t(i & 0xFF) << 24) | (colour & 0xFFFFFF);
        uint32_t d = other & 0xFFFFFF;
        if (i % 3 == 0) d = (d & 0xFFFF00) | (colour & 0xFF);
        if (i % 3 == 1) d = (d & 0x00FFFF) | (colour & 0xFF0000);
        dst[size_t(i)].argb = (uint32_t(i >> 8) << 24) | d;
    }
    std::vector<uint32_t> opacities(256);
    for (uint32_t o = 0; o < 256; ++o) opacities[o] = o;
    ExpectDA32AsScalar(src, dst, opacities);
}

// The 32-bit NormalDA form's source-over colour, d + (s - d) p / g rounded down in
// single precision, where it comes closest to an integer: every pair of alphas with
// colour pairs of every difference from -255 to 255, at the opacities that give the
// largest and the odd divisors, against the scalar loop.
TEST(VectorForms, NormalDA32ColourMatchesTheScalarLoopForEveryAlphaPairAndDifference)
{
    constexpr int n = 65536 * 64;
    std::vector<TBpp32> src(n), dst(n);
    for (int i = 0; i < n; ++i) {
        const uint32_t sa = uint32_t(i) & 0xFF, da = (uint32_t(i) >> 8) & 0xFF, j = uint32_t(i) >> 16;
        // Blue spans the odd differences, green and red scatter the rest.
        const uint32_t sb = 4 * j + (j & 3), db = 255 - sb;
        const uint32_t sg = (j * 37 + 11) & 0xFF, dg = (j * 101) & 0xFF;
        const uint32_t sr = (j * 4) ^ 0xA5, dr = 255 - 4 * j;
        src[size_t(i)].argb = sa << 24 | sr << 16 | sg << 8 | sb;
        dst[size_t(i)].argb = da << 24 | dr << 16 | dg << 8 | db;
    }
    ExpectDA32AsScalar(src, dst, {255, 254, 128, 77, 1});
}

// The DA frames of the 8-bit blend modes over every pair of alphas, at opacities 0,
// full and between: the source-over colour, the mode's result and their lerp by the
// pixel's weight, and the selections of empty, opaque and transparent pixels.
TEST(VectorForms, ModeDA32MatchesTheScalarLoopForEveryAlphaPair)
{
    constexpr int n = 65536;
    std::vector<TBpp32> src(n), dst(n);
    std::mt19937 rng(11);
    for (int i = 0; i < n; ++i) {
        // Every pair once, the destination's alpha changing from pixel to pixel, so that
        // units mix empty, opaque and partial destinations.
        const uint32_t sa = uint32_t(i) & 0xFF, da = ((uint32_t(i) >> 8) + sa) & 0xFF;
        src[size_t(i)].argb = sa << 24 | (rng() & 0xFFFFFF);
        dst[size_t(i)].argb = da << 24 | (rng() & 0xFFFFFF);
    }
    for (TBltType type : {TBltType::MulDA, TBltType::ScreenDA, TBltType::OverlayDA, TBltType::AddDA,
                          TBltType::ExclusionDA, TBltType::HardLightDA, TBltType::DivDA})
        ExpectDA32AsScalar(src, dst, {0, 255, 200, 1}, type);
}

// The 8-bit Mul, Screen and Overlay forms, plain and DA over opaque destinations (their
// plain loop), for every pair of destination and source channel in each of blue, green
// and red, so that both halves of Overlay and every product and division meet the scalar
// formulas; the source alphas cycle through 0 .. 255 beside the pairs, at opacities
// full, 0 and between.
TEST(VectorForms, ModePlain32MatchesTheScalarLoopForEveryChannelPair)
{
    constexpr int n = 65536;
    std::vector<TBpp32> src(n), dst(n);
    for (int i = 0; i < n; ++i) {
        const uint32_t d = uint32_t(i) & 0xFF, s = uint32_t(i) >> 8;
        const uint32_t sa = (uint32_t(i) * 7 + (uint32_t(i) >> 8)) & 0xFF;
        src[size_t(i)].argb = sa << 24 | (s ^ 0x5A) << 16 | d << 8 | s;
        dst[size_t(i)].argb = 0xFFu << 24 | d << 16 | s << 8 | d;
    }
    for (TBltType type : {TBltType::Mul, TBltType::MulDA, TBltType::Screen, TBltType::ScreenDA,
                          TBltType::Overlay, TBltType::OverlayDA})
        ExpectDA32AsScalar(src, dst, {255, 0, 254, 128, 77, 1}, type);
}

// The kernels the layer blend spends its time in have their vector forms, so that a
// form dropped from the tables shows here and not only in the timings.
TEST(VectorForms, TheHotKernelsHaveThem)
{
    const TBltType hot[] = {TBltType::Normal, TBltType::NormalDA, TBltType::Mul, TBltType::MulDA,
                            TBltType::Screen, TBltType::ScreenDA, TBltType::Add, TBltType::AddDA,
                            TBltType::Sub, TBltType::SubDA, TBltType::Overlay, TBltType::OverlayDA,
                            TBltType::Light, TBltType::LightDA, TBltType::Dark, TBltType::DarkDA,
                            TBltType::Diff, TBltType::DiffDA};
    for (TCpuLevel level : kVectorLevels)
        for (TPair pair : {TPair::From32To32, TPair::From32To64, TPair::From64To64})
            for (TBltType type : hot)
                EXPECT_TRUE(HasVectorForm(pair, type, level))
                    << PairName(pair) << " " << TypeName(type) << " " << CpuLevelName(level);
}

// The scalar level is the scalar loop for every type, and types outside Normal and the
// blend modes have no forms at all.
TEST(VectorForms, TheScalarLevelIsTheScalarLoop)
{
    for (int t = 0; t < BLT_TYPE_COUNT; ++t) {
        const NCpuChoice<BltFunc<TBpp32, TBpp32>> forms =
            detail::ColourKernelForms<TBpp32, TBpp32>(BltType(t));
        const bool colour = t >= BltIndex(TBltType::Normal) && t <= BltIndex(TBltType::InvDA);
        EXPECT_EQ(forms[TCpuLevel::Scalar] != nullptr, colour) << t;
        if (colour && !HasVectorForm(TPair::From32To32, BltType(t), TCpuLevel::Avx2)) {
            EXPECT_EQ(forms[TCpuLevel::Avx2], forms[TCpuLevel::Scalar]) << t;
            EXPECT_EQ(forms.For(TCpuLevel::Avx512), forms[TCpuLevel::Scalar]) << t;
        }
    }
}

} // namespace
