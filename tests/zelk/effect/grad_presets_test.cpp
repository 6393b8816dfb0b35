// The built-in gradients against their listed anchors and shapes, the colour the
// closing step carries after a flat anchor, and the random gradient's order.
#include "zelk/effect/grad_presets.h"

#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zelk::test {
namespace {

using M = CGradMapMaker;
using P = CGradMapPreset;

// Negative markers cannot collide with a colour, as 0xRRGGBB is never below zero. The
// stored-colour check further down relies on that sign.
enum { FG = -1, BG = -2 };
struct Stop {
    double position;
    int rgb; // FG, BG or 0xRRGGBB
    double opacity;
};
// One row of expectations: the factory to call, the shape it should set, and a single easing that
// holds for all of its stops.
struct Preset {
    const char* label;
    M (*make)(std::wstring);
    int type, spread, repeat;
    M::Interp interp;
    std::vector<Stop> stops;
};

// The first and last colours are equal, so the cycle closes on itself. Four presets share these
// stops and differ in shape, repeat and easing.
const std::vector<Stop> FOUR = {{0, 0xC8A6D8, 1}, {0.25, 0xFF51B8, 1}, {0.5, 0x6AD6FF, 1}, {0.75, 0xFFE70F, 1},
                                {1, 0xC8A6D8, 1}};

const std::vector<Preset>& Presets()
{
    // Positions are compared exactly, so they are written to full double precision:
    // 0.6000000000000001 is what 3 x 0.2 gives in doubles, and a plain 0.6 is a different value.
    static const std::vector<Preset> all = {
        {"ForeBG", &P::ForeBG, 0, 0, 1, M::INTERP_LINEAR, {{0, FG, 1}, {1, BG, 1}}},
        {"ForeBG2", &P::ForeBG2, 0, 0, 1, M::INTERP_SMOOTH50, {{0, FG, 1}, {1, BG, 1}}},
        {"BGFore", &P::BGFore, 0, 0, 1, M::INTERP_LINEAR, {{0, BG, 1}, {1, FG, 1}}},
        {"BGFore2", &P::BGFore2, 0, 0, 1, M::INTERP_SMOOTH50, {{0, BG, 1}, {1, FG, 1}}},
        {"ForeTrans", &P::ForeTrans, 0, 0, 1, M::INTERP_LINEAR, {{0, FG, 1}, {1, FG, 0}}},
        {"BarberPole", &P::BarberPole, 0, 1, 1, M::INTERP_FLAT,
         {{0, 0xE00000, 1}, {0.25, 0xFFFFFF, 1}, {0.5, 0x0000E0, 1}, {0.75, 0xFFFFFF, 1}, {1, 0xE00000, 1}}},
        {"BarberPole2", &P::BarberPole2, 0, 1, 1, M::INTERP_FLAT,
         {{0, 0xE00000, 1}, {0.25, 0xFFFFFF, 0}, {0.5, 0x0000E0, 1}, {0.75, 0xFFFFFF, 0}, {1, 0xE00000, 1}}},
        {"Stripe", &P::Stripe, 0, 1, 1, M::INTERP_FLAT, {{0, FG, 1}, {0.5, BG, 1}, {1, FG, 1}}},
        {"Stripe2", &P::Stripe2, 0, 1, 1, M::INTERP_FLAT, {{0, FG, 1}, {0.34, BG, 1}, {1, FG, 1}}},
        {"Stripe3", &P::Stripe3, 0, 1, 1, M::INTERP_FLAT, {{0, FG, 1}, {0.25, BG, 1}, {1, FG, 1}}},
        {"Stripe4", &P::Stripe4, 0, 1, 1, M::INTERP_FLAT, {{0, FG, 1}, {0.1, BG, 1}, {1, FG, 1}}},
        {"StripeB", &P::StripeB, 0, 1, 1, M::INTERP_FLAT, {{0, FG, 1}, {0.5, FG, 0}, {1, FG, 1}}},
        {"StripeB2", &P::StripeB2, 0, 1, 1, M::INTERP_FLAT, {{0, FG, 1}, {0.34, FG, 0}, {1, FG, 1}}},
        {"StripeB3", &P::StripeB3, 0, 1, 1, M::INTERP_FLAT, {{0, FG, 1}, {0.25, FG, 0}, {1, FG, 1}}},
        {"StripeB4", &P::StripeB4, 0, 1, 1, M::INTERP_FLAT, {{0, FG, 1}, {0.1, FG, 0}, {1, FG, 1}}},
        {"Spectrum", &P::Spectrum, 0, 0, 1, M::INTERP_SMOOTH,
         {{0, 0xFF00FF, 1}, {0.2, 0x0000FF, 1}, {0.4, 0x00FFFF, 1}, {0.6000000000000001, 0x00FF00, 1},
          {0.8, 0xFFFF00, 1}, {1, 0xFF0000, 1}}},
        {"Spectrum2", &P::Spectrum2, 0, 1, 1, M::INTERP_FLAT,
         {{0, 0xFF00FF, 1}, {0.16666666666666666, 0x0000FF, 1}, {0.3333333333333333, 0x00FFFF, 1},
          {0.5, 0x00FF00, 1}, {0.6666666666666666, 0xFFFF00, 1}, {0.8333333333333333, 0xFF0000, 1},
          {1, 0xFF00FF, 1}}},
        {"TransForeTrans", &P::TransForeTrans, 0, 0, 1, M::INTERP_SMOOTH50, {{0, FG, 0}, {0.5, FG, 1}, {1, FG, 0}}},
        {"TransForeTrans2", &P::TransForeTrans2, 0, 0, 1, M::INTERP_LINEAR, {{0, FG, 0}, {0.5, FG, 1}, {1, FG, 0}}},
        {"Sky", &P::Sky, 0, 0, 1, M::INTERP_LINEAR, {{0, 0x0298E8, 1}, {0.5, 0x41B1F1, 1}, {1, 0xB3E3FB, 1}}},
        {"Sky2", &P::Sky2, 0, 0, 1, M::INTERP_LINEAR,
         {{0, 0xF1D5E6, 1}, {0.25, 0xF2C3D9, 1}, {0.5, 0xEA9AC1, 1}, {0.75, 0xD982B3, 1}, {1, 0x736DB0, 1}}},
        {"Sky3", &P::Sky3, 0, 0, 1, M::INTERP_LINEAR,
         {{0, 0x7FA0B3, 1}, {0.25, 0x88ABBF, 1}, {0.5, 0xA0BEC2, 1}, {0.75, 0xB4C6B9, 1}, {1, 0x91A6A9, 1}}},
        {"Sky4", &P::Sky4, 0, 0, 1, M::INTERP_LINEAR,
         {{0, 0x9AA5AE, 1}, {0.25, 0xA0AAB3, 1}, {0.5, 0xAAB0B0, 1}, {0.75, 0xB4B0A5, 1}, {1, 0xAF9F90, 1}}},
        {"Sky5", &P::Sky5, 0, 0, 1, M::INTERP_LINEAR,
         {{0, 0xBEC9CB, 1}, {0.25, 0xD3DBD0, 1}, {0.5, 0xF6EDD0, 1}, {0.75, 0xFEF1BC, 1}, {0.875, 0xFEE78B, 1},
          {1, 0xE48C4C, 1}}},
        {"Sky6", &P::Sky6, 0, 0, 1, M::INTERP_LINEAR,
         {{0, 0x191E29, 1}, {0.25, 0x1F2530, 1}, {0.5, 0x29313D, 1}, {0.75, 0x3A444D, 1}, {1, 0x6C7065, 1}}},
        {"Sky7", &P::Sky7, 0, 0, 1, M::INTERP_LINEAR, {{0, 0xFF6E7F, 1}, {0.5, 0xEB3AFF, 1}, {1, 0x762BFD, 1}}},
        {"FourTone", &P::FourTone, 0, 1, 1, M::INTERP_FLAT, FOUR},
        {"FourTone2", &P::FourTone2, 1, 1, 1, M::INTERP_FLAT, FOUR},
        {"FourTone3", &P::FourTone3, 2, 1, 10, M::INTERP_FLAT, FOUR},
        {"FourTone4", &P::FourTone4, 2, 1, 5, M::INTERP_QUINT, FOUR},
    };
    return all;
}

TEST(GradPresets, EveryPresetHoldsItsListedAnchorsAndShape)
{
    // The loop checks only what the list holds, so a row dropped by mistake would go unnoticed
    // without this count.
    ASSERT_EQ(Presets().size(), 30u);
    for (const Preset& p : Presets()) {
        SCOPED_TRACE(p.label);
        const M g = p.make(L"name");
        EXPECT_EQ(g.GetName(), L"name");
        EXPECT_EQ(g.GetType(), p.type);
        EXPECT_EQ(g.GetSpread(), p.spread);
        EXPECT_EQ(g.GetRepeat(), p.repeat);
        EXPECT_EQ(g.GetHue(), 0);
        EXPECT_TRUE(g.GetAA());
        // A preset arrives with its default already saved, so it counts as unchanged and has
        // nothing to revert, although HasDefault is true.
        EXPECT_FALSE(g.Changed());
        EXPECT_FALSE(g.RevertButtonEnabled());
        EXPECT_TRUE(g.HasDefault());
        // This has to be an ASSERT: the loop below indexes stops by the gradient's own anchor
        // count and would run past the end if there were more anchors than stops.
        ASSERT_EQ(g.AnchorNum(), int(p.stops.size()));
        for (int i = 0; i < g.AnchorNum(); ++i) {
            const M::Anchor& a = *g.GetAnchor(i);
            const Stop& s = p.stops[size_t(i)];
            EXPECT_EQ(a.position, s.position) << i;
            EXPECT_EQ(a.opacity, s.opacity) << i;
            EXPECT_EQ(a.interp, p.interp) << i;
            const M::ColorType type = s.rgb == FG ? M::COLOR_FORE : s.rgb == BG ? M::COLOR_BG : M::COLOR_SPEC;
            EXPECT_EQ(a.colorType, type) << i;
            // The last anchor after a flat one stores the colour before it.
            const bool carried = i == g.AnchorNum() - 1 && p.interp == M::INTERP_FLAT;
            // Only the colour is taken from the stop before. BarberPole lists 0xE00000 at 1 but
            // stores the white of 0.75, while position, opacity and type are still checked against
            // the anchor's own stop.
            const Stop& from = carried ? p.stops[size_t(i) - 1] : s;
            // Fore and background anchors store opaque black, as their real colour is known only
            // when a table is made. A carried colour follows the same rule, so Stripe, whose last
            // flat stop is BG, ends in black.
            const uint32_t stored = from.rgb < 0 ? 0xFF000000u : 0xFF000000u | uint32_t(from.rgb);
            EXPECT_EQ(a.color.argb, stored) << i;
        }
    }
}

TEST(GradPresets, TheCarriedColoursAsStored)
{
    EXPECT_EQ(P::BarberPole(L"").GetAnchor(4)->color.argb, 0xFFFFFFFFu);
    // The white carried here comes from a stop with opacity 0, yet it is stored with alpha 0xFF:
    // opacity is a separate field and is not folded into the colour.
    EXPECT_EQ(P::BarberPole2(L"").GetAnchor(4)->color.argb, 0xFFFFFFFFu);
    EXPECT_EQ(P::Spectrum2(L"").GetAnchor(6)->color.argb, 0xFFFF0000u);
    EXPECT_EQ(P::FourTone3(L"").GetAnchor(4)->color.argb, 0xFFFFE70Fu);
    // FourTone4 has the same stops as FourTone3 but eases with quint. With no flat anchor before
    // the end, the last one keeps its own colour.
    EXPECT_EQ(P::FourTone4(L"").GetAnchor(4)->color.argb, 0xFFC8A6D8u);
}

// Stripes stay hard to the last entry: the background band runs to 65535.
TEST(GradPresets, StripesKeepTheirBandsToTheEnd)
{
    CGradMap<TBpp32> map;
    ASSERT_TRUE(P::Stripe(L"").Make(&map, MakeBpp32(0xFF000000u), MakeBpp32(0xFFFFFFFFu)));
    // The stop at 0.5 falls on entry 32767, as 0.5 x 65535 = 32767.5 is cut. The anchor at 1 is
    // listed as fore but does not show, because the flat band before it also covers entry 65535.
    EXPECT_EQ(map.Table()[32766].argb, 0xFF000000u);
    EXPECT_EQ(map.Table()[32767].argb, 0xFFFFFFFFu);
    EXPECT_EQ(map.Table()[65535].argb, 0xFFFFFFFFu);
    // The same map is filled a second time, so Make has to overwrite the earlier entries. The
    // clear band keeps the fore colour under alpha 0, which gives 0x00102030.
    ASSERT_TRUE(P::StripeB(L"").Make(&map, MakeBpp32(0xFF102030u), MakeBpp32(0xFFFFFFFFu)));
    EXPECT_EQ(map.Table()[0].argb, 0xFF102030u);
    EXPECT_EQ(map.Table()[65535].argb, 0x00102030u);
}

TEST(GradPresets, Linear3OfOneColourIsConstant)
{
    const TBpp32 c = MakeBpp32(0xFF3C6E91u);
    const M g = P::Linear3(L"three", c, c, c);
    EXPECT_FALSE(g.Changed());
    CGradMap<TBpp32> map;
    ASSERT_TRUE(g.Make(&map, MakeBpp32(0), MakeBpp32(0)));
    // Mixing a colour with itself must return it exactly. The channels are uneven values, so a mix
    // that lost a fraction before truncating would show up as one step too low.
    for (int i = 0; i < GRAD_TABLE_SIZE; ++i) ASSERT_EQ(map.Table()[i].argb, c.argb) << i;
}

// The three draws of the seed, sorted dark to light; equal luminances keep their
// drawing order (a stable sort).
TEST(GradPresets, RandomSortsItsDrawsDarkToLight)
{
    // The scope keeps the shared generator's state out of it.
    CRandomScope scope(1);
    int ties = 0;
    // Seeds 1 to 49 are always tried. After that the loop goes on only until a tie has been seen,
    // and gives up after seed 3999.
    for (unsigned long seed = 1; seed < 4000 && (seed < 50 || ties == 0); ++seed) {
        NRandSeed(seed);
        std::vector<TBpp32> drawn(3);
        for (TBpp32& c : drawn) c = Bpp32Random();
        // Seeding again rewinds the generator, so Random gets the three colours just drawn. This
        // holds only while it makes those draws first and in the same way, through Bpp32Random or
        // its equivalent.
        NRandSeed(seed);
        const M g = P::Random(L"random");
        std::vector<TBpp32> sorted = drawn;
        // The comparison looks at luminance alone, so two different colours can rank as equal. A
        // stable sort then keeps them as drawn, where std::sort could swap them.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](TBpp32 a, TBpp32 b) { return ARGB2Y(a) < ARGB2Y(b); });
        ASSERT_EQ(g.AnchorNum(), 3);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(g.GetAnchor(i)->color.argb, sorted[size_t(i)].argb) << seed << " " << i;
            EXPECT_EQ(g.GetAnchor(i)->position, i * 0.5);
            EXPECT_EQ(g.GetAnchor(i)->colorType, M::COLOR_SPEC);
            EXPECT_EQ(g.GetAnchor(i)->interp, M::INTERP_LINEAR);
        }
        EXPECT_FALSE(g.Changed());
        const bool tie = ARGB2Y(sorted[0]) == ARGB2Y(sorted[1]) || ARGB2Y(sorted[1]) == ARGB2Y(sorted[2]);
        // A tie counts only if neighbouring colours differ, since swapping two identical colours
        // could not be seen in the result.
        ties += tie && sorted[0].argb != sorted[1].argb && sorted[1].argb != sorted[2].argb;
    }
    // Without a tie in any seed the stable order would not have been tested at all, so that is
    // reported as a failure.
    EXPECT_GT(ties, 0) << "no seed drew two equally bright colours";
}

} // namespace
} // namespace zelk::test
