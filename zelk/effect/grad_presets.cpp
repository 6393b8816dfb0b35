/*
 * Assembles ready-made gradient definitions from short lists of colour stops and returns them by
 * value. Nearly all factories end in Build, directly or through a helper that fixes the stops of
 * one family; Linear3 adds its anchors itself, and Random sorts three colours and hands them to
 * Linear3. Foreground and background stops store only which colour they stand for, and the actual
 * colours come in when a table is made from the definition. Apart from the random colours, a
 * result depends only on the arguments.
 */
#include "zelk/effect/grad_presets.h"

#include <initializer_list>
#include <utility>

namespace zelk {

namespace {

using M = CGradMapMaker;

// The same numbers select the cases in RawPosition and GradMapSpread, so both places have to
// change together.
constexpr TGradType LINEAR = 0, RADIAL = 1, CONIC = 2;
constexpr TGradSpread PAD = 0, REPEAT = 1;

// One anchor as a preset lists it: its source (COLOR_SPEC takes rgb, opaque).
struct NStop {
    double position;
    M::ColorType source;
    // 0xRRGGBB, read only when source is COLOR_SPEC; Fore and Bg leave it at 0.
    uint32_t rgb;
    double opacity;
};

NStop Fore(double position, double opacity = 1) { return {position, M::COLOR_FORE, 0, opacity}; }
NStop Bg(double position, double opacity = 1) { return {position, M::COLOR_BG, 0, opacity}; }
NStop Rgb(double position, uint32_t rgb, double opacity = 1) { return {position, M::COLOR_SPEC, rgb, opacity}; }

// Init comes first and Close last, so that Close receives the complete anchor list. Stops are
// added in the order listed, and the one easing is given to each of them.
CGradMapMaker Build(std::wstring name, TGradType type, TGradSpread spread, int repeat, M::Interp interp,
                    std::initializer_list<NStop> stops)
{
    CGradMapMaker g;
    g.Init(std::move(name), type, spread);
    if (repeat != 1) g.SetRepeat(repeat);
    for (const NStop& s : stops) {
        // The listed colours have no alpha byte, so it is filled in here: 0xE00000 becomes
        // 0xFFE00000. Transparency is expressed by the opacity argument alone.
        if (s.source == M::COLOR_SPEC) g.AddAnchor(MakeBpp32(0xFF000000u | s.rgb), s.opacity, interp, s.position);
        else g.AddAnchor(s.source, s.opacity, interp, s.position);
    }
    g.Close(g.Anchors(), true);
    return g;
}

// at is the position of the middle stop within a period. The transparent form uses the foreground
// at opacity 0, so its stops never refer to the background.
CGradMapMaker Stripes(std::wstring name, double at, bool transparent)
{
    const NStop middle = transparent ? Fore(at, 0) : Bg(at);
    return Build(std::move(name), LINEAR, REPEAT, 1, M::INTERP_FLAT, {Fore(0), middle, Fore(1)});
}

// white is the opacity of the two white stops, 1 or 0 in the callers; red and blue stay opaque.
// Red stands at both ends, so one period joins the next without a seam.
CGradMapMaker Barber(std::wstring name, double white)
{
    return Build(std::move(name), LINEAR, REPEAT, 1, M::INTERP_FLAT,
                 {Rgb(0, 0xE00000), Rgb(0.25, 0xFFFFFF, white), Rgb(0.5, 0x0000E0), Rgb(0.75, 0xFFFFFF, white),
                  Rgb(1, 0xE00000)});
}

// Four tones need five stops, the last repeating the first to close the cycle. A conic position
// never leaves one period, so the REPEAT spread cannot multiply the bands there; the repeat count
// does. With 10 repeats a cycle takes 36 degrees of the turn.
CGradMapMaker FourTones(std::wstring name, TGradType type, int repeat, M::Interp interp)
{
    return Build(std::move(name), type, REPEAT, repeat, interp,
                 {Rgb(0, 0xC8A6D8), Rgb(0.25, 0xFF51B8), Rgb(0.5, 0x6AD6FF), Rgb(0.75, 0xFFE70F),
                  Rgb(1, 0xC8A6D8)});
}

// Five fixed colours at quarters, linear.
CGradMapMaker Sky5Stops(std::wstring name, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_LINEAR,
                 {Rgb(0, c0), Rgb(0.25, c1), Rgb(0.5, c2), Rgb(0.75, c3), Rgb(1, c4)});
}

} // namespace

// Bypasses Build because the colours arrive as whole pixels: they go to AddAnchor with whatever
// alpha they have, where Build would force it to opaque.
CGradMapMaker CGradMapPreset::Linear3(std::wstring name, TBpp32 first, TBpp32 second, TBpp32 third)
{
    CGradMapMaker g;
    g.Init(std::move(name), LINEAR, PAD);
    g.AddAnchor(first, 1, M::INTERP_LINEAR, 0);
    g.AddAnchor(second, 1, M::INTERP_LINEAR, 0.5);
    g.AddAnchor(third, 1, M::INTERP_LINEAR, 1);
    g.Close(g.Anchors(), true);
    return g;
}

CGradMapMaker CGradMapPreset::Random(std::wstring name)
{
    TBpp32 c[3];
    for (TBpp32& x : c) x = Bpp32Random();
    // A bubble sort of neighbouring pairs. Luminances 200, 100, 50 become 100, 50, 200 after the
    // first pass and 50, 100, 200 after the second. The strict comparison leaves equal ones in
    // their order.
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < 2; ++i)
            if (ARGB2Y(c[i]) > ARGB2Y(c[i + 1])) std::swap(c[i], c[i + 1]);
    return Linear3(std::move(name), c[0], c[1], c[2]);
}

CGradMapMaker CGradMapPreset::ForeBG(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_LINEAR, {Fore(0), Bg(1)});
}
CGradMapMaker CGradMapPreset::ForeBG2(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_SMOOTH50, {Fore(0), Bg(1)});
}
CGradMapMaker CGradMapPreset::BGFore(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_LINEAR, {Bg(0), Fore(1)});
}
CGradMapMaker CGradMapPreset::BGFore2(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_SMOOTH50, {Bg(0), Fore(1)});
}
// Both stops are the foreground and only the opacity falls, from 1 to 0, so the background plays
// no part in the definition.
CGradMapMaker CGradMapPreset::ForeTrans(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_LINEAR, {Fore(0), Fore(1, 0)});
}

CGradMapMaker CGradMapPreset::BarberPole(std::wstring name) { return Barber(std::move(name), 1); }
CGradMapMaker CGradMapPreset::BarberPole2(std::wstring name) { return Barber(std::move(name), 0); }

CGradMapMaker CGradMapPreset::Stripe(std::wstring name) { return Stripes(std::move(name), 0.5, false); }
CGradMapMaker CGradMapPreset::Stripe2(std::wstring name) { return Stripes(std::move(name), 0.34, false); }
CGradMapMaker CGradMapPreset::Stripe3(std::wstring name) { return Stripes(std::move(name), 0.25, false); }
CGradMapMaker CGradMapPreset::Stripe4(std::wstring name) { return Stripes(std::move(name), 0.1, false); }
CGradMapMaker CGradMapPreset::StripeB(std::wstring name) { return Stripes(std::move(name), 0.5, true); }
CGradMapMaker CGradMapPreset::StripeB2(std::wstring name) { return Stripes(std::move(name), 0.34, true); }
CGradMapMaker CGradMapPreset::StripeB3(std::wstring name) { return Stripes(std::move(name), 0.25, true); }
CGradMapMaker CGradMapPreset::StripeB4(std::wstring name) { return Stripes(std::move(name), 0.1, true); }

// Six colours as end points of five intervals, hence steps of 0.2. With pad spread, magenta and
// red continue beyond the two ends.
CGradMapMaker CGradMapPreset::Spectrum(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_SMOOTH,
                 {Rgb(0, 0xFF00FF), Rgb(0.2, 0x0000FF), Rgb(0.4, 0x00FFFF), Rgb(0.6000000000000001, 0x00FF00),
                  Rgb(0.8, 0xFFFF00), Rgb(1, 0xFF0000)});
}
// Six equal hard bands need six intervals, hence seven stops in sixths. The closing magenta
// matches the first stop, where the next period begins.
CGradMapMaker CGradMapPreset::Spectrum2(std::wstring name)
{
    return Build(std::move(name), LINEAR, REPEAT, 1, M::INTERP_FLAT,
                 {Rgb(0, 0xFF00FF), Rgb(0.16666666666666666, 0x0000FF), Rgb(0.3333333333333333, 0x00FFFF),
                  Rgb(0.5, 0x00FF00), Rgb(0.6666666666666666, 0xFFFF00), Rgb(0.8333333333333333, 0xFF0000),
                  Rgb(1, 0xFF00FF)});
}

CGradMapMaker CGradMapPreset::TransForeTrans(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_SMOOTH50, {Fore(0, 0), Fore(0.5), Fore(1, 0)});
}
CGradMapMaker CGradMapPreset::TransForeTrans2(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_LINEAR, {Fore(0, 0), Fore(0.5), Fore(1, 0)});
}

CGradMapMaker CGradMapPreset::Sky(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_LINEAR,
                 {Rgb(0, 0x0298E8), Rgb(0.5, 0x41B1F1), Rgb(1, 0xB3E3FB)});
}
CGradMapMaker CGradMapPreset::Sky2(std::wstring name)
{
    return Sky5Stops(std::move(name), 0xF1D5E6, 0xF2C3D9, 0xEA9AC1, 0xD982B3, 0x736DB0);
}
CGradMapMaker CGradMapPreset::Sky3(std::wstring name)
{
    return Sky5Stops(std::move(name), 0x7FA0B3, 0x88ABBF, 0xA0BEC2, 0xB4C6B9, 0x91A6A9);
}
CGradMapMaker CGradMapPreset::Sky4(std::wstring name)
{
    return Sky5Stops(std::move(name), 0x9AA5AE, 0xA0AAB3, 0xAAB0B0, 0xB4B0A5, 0xAF9F90);
}
// Does not fit Sky5Stops, as it has a sixth stop at 0.875 that splits the last quarter.
CGradMapMaker CGradMapPreset::Sky5(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_LINEAR,
                 {Rgb(0, 0xBEC9CB), Rgb(0.25, 0xD3DBD0), Rgb(0.5, 0xF6EDD0), Rgb(0.75, 0xFEF1BC),
                  Rgb(0.875, 0xFEE78B), Rgb(1, 0xE48C4C)});
}
CGradMapMaker CGradMapPreset::Sky6(std::wstring name)
{
    return Sky5Stops(std::move(name), 0x191E29, 0x1F2530, 0x29313D, 0x3A444D, 0x6C7065);
}
CGradMapMaker CGradMapPreset::Sky7(std::wstring name)
{
    return Build(std::move(name), LINEAR, PAD, 1, M::INTERP_LINEAR,
                 {Rgb(0, 0xFF6E7F), Rgb(0.5, 0xEB3AFF), Rgb(1, 0x762BFD)});
}

CGradMapMaker CGradMapPreset::FourTone(std::wstring name) { return FourTones(std::move(name), LINEAR, 1, M::INTERP_FLAT); }
CGradMapMaker CGradMapPreset::FourTone2(std::wstring name) { return FourTones(std::move(name), RADIAL, 1, M::INTERP_FLAT); }
CGradMapMaker CGradMapPreset::FourTone3(std::wstring name) { return FourTones(std::move(name), CONIC, 10, M::INTERP_FLAT); }
CGradMapMaker CGradMapPreset::FourTone4(std::wstring name) { return FourTones(std::move(name), CONIC, 5, M::INTERP_QUINT); }

} // namespace zelk
