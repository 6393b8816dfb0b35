// Each blend mode against a plain implementation of its formula written here:
// floor divisions wherever the shift forms are exact, the shift forms only where a
// formula feeds them larger values, and the float steps as the formulas state them.
#include "zelk/blend/pixel_blend.h"
#include "zelk/core/random.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "zelk/blend/colour_space.h"

namespace blend_modes_test {

using namespace zelk;

namespace {

// Add and AddOld differ in when coverage applies. Add clamps the full sum and then mixes it in,
// while AddOld scales the source first and clamps last. With destination 240, source 40 and
// coverage 128 of 255, Add gives 247 and AddOld gives 255.
enum class M {
    Normal, Add, AddOld, Sub, Mul, Div, Overlay, Screen, Light, Dark, Diff, Exclusion,
    Dodge, Burn, DodgeLinear, BurnLinear, SoftLight, HardLight, Inv,
    Hue, Saturation, Color, Luminosity,
};

// These modes need all three channels at once, so Value sends them to HclValue; Formula sees one
// channel and would report a failure for them.
bool IsHcl(M m) { return m == M::Hue || m == M::Saturation || m == M::Color || m == M::Luminosity; }

// Either depth as plain numbers: blue, green, red, alpha.
struct Px {
    // Kept in 64 bits because the 16-bit alpha forms multiply three full-scale numbers, about
    // 2^48, before dividing.
    uint64_t c[3];
    uint64_t a;
};

// full must be 2^bits - 1: the shift helpers rely on that pairing, and MakeCases uses full as a
// bit mask.
struct Depth {
    uint64_t full;
    int bits;
};
constexpr Depth k8{255, 8};
constexpr Depth k16{65535, 16};

Px FromPixel(const TBpp32& p) { return Px{{p.b, p.g, p.r}, p.a}; }
Px FromPixel(const TBpp64& p) { return Px{{p.b, p.g, p.r}, p.a}; }
void ToPixel(const Px& x, TBpp32* p)
{
    // The casts would wrap a value above full. Only inputs pass through here; expected results
    // stay as Px, so one that left the range would show up as a mismatch.
    p->b = uint8_t(x.c[0]); p->g = uint8_t(x.c[1]); p->r = uint8_t(x.c[2]); p->a = uint8_t(x.a);
}
void ToPixel(const Px& x, TBpp64* p)
{
    p->b = uint16_t(x.c[0]); p->g = uint16_t(x.c[1]); p->r = uint16_t(x.c[2]); p->a = uint16_t(x.a);
}

// (x + (x >> bits) + 1) >> bits: exclusion feeds it values past its exact range.
uint64_t RoundingShift(uint64_t x, int bits) { return (x + (x >> bits) + 1) >> bits; }
// (x + 1 + ((x + 1) >> 8)) >> 8: the 8-bit soft light feeds it up to 255^3.
uint64_t FloorShift8(uint64_t x) { return (x + 1 + ((x + 1) >> 8)) >> 8; }
// The same on a signed value with arithmetic shifts (not the floor of v / full:
// -1 gives 0), as the inverse formula is defined.
int64_t SignedShift(int64_t v, int bits) { return (v + 1 + ((v + 1) >> bits)) >> bits; }

uint64_t SoftLight8(uint64_t d, uint64_t s)
{
    // The root is cut to a whole number before it is weighted. For d = 128 and s = 255, q is 180
    // and the result is 180.
    const uint64_t q = uint64_t(std::sqrt(d / 255.0) * 255.0);
    if (s >= 128) return 2 * d * (255 - s) / 255 + (2 * s - 255) * q / 255;
    // The shift form is part of the expected result. For d = 255 and s = 0 it turns 255^3 into
    // 65023 rather than 65025, and the second division then gives 254, not 255.
    return FloorShift8((255 - 2 * s) * d * d) / 255 + 2 * d * s / 255;
}

uint64_t SoftLight16(uint64_t dc, uint64_t sc)
{
    // Scaled this way, 32767 falls just below 0.5 and 32768 just above, so the branch splits the
    // range in the middle.
    const float d = float(dc) / 65535.0f, s = float(sc) / 65535.0f;
    float r;
    if (s < 0.5f) {
        const float t1 = (d + d) * s;
        const float t2 = d * d;
        r = (s * -2.0f + 1.0f) * t2 + t1;
    } else {
        const float u = ((s + s) - 1.0f) * std::sqrt(d);
        // The steps deliberately mix float and double. Doing them all in one precision, or
        // regrouping them, can move the truncated result by one.
        const double v = (1.0 - double(s)) * (2.0 * double(d));
        r = float(double(u) + v);
    }
    return uint64_t(r * 65535.0f);
}

uint64_t HardLight8(uint64_t d, uint64_t s)
{
    // The subtraction cannot wrap: with s at least 128 the quotient is at most 2 * 127 * 255 / 255
    // = 254.
    return s >= 128 ? 255 - 2 * (255 - s) * (255 - d) / 255 : 2 * s * d / 255;
}

uint64_t HardLight16(uint64_t dc, uint64_t sc)
{
    const float d = float(dc) / 65535.0f, s = float(sc) / 65535.0f;
    float r;
    // As in SoftLight16, the lower half stays in float while the upper half is worked in double
    // and rounded to float once at the end.
    if (s < 0.5f) r = s * (d * 2.0f);
    else r = float((1.0 - double(s)) * ((1.0 - double(d)) * -2.0) + 1.0);
    return uint64_t(r * 65535.0f);
}

// Gives the mode's value at full coverage, from one channel alone. Everything is unsigned, so Sub,
// Diff and BurnLinear compare before they subtract.
uint64_t Formula(M m, uint64_t d, uint64_t s, Depth z)
{
    const uint64_t f = z.full;
    switch (m) {
    case M::Normal: return s;
    case M::Add:
    case M::DodgeLinear: return std::min(d + s, f);
    case M::Sub: return d > s ? d - s : 0;
    case M::Mul: return d * s / f;
    // The + 1 terms keep the divisor above zero and make a full source neutral: at 8 bits 256 * d
    // / 256 is d. Over a black source d = 1 gives 256, clamped to 255, while d = 0 stays 0.
    case M::Div: return std::min((f + 1) * d / (s + 1), f);
    // The extra 1 in the first factor means white does not quite survive a black source: (511 -
    // 510) * 255 / 255 is 1, so 255 becomes 254.
    case M::Overlay: return d >= (f + 1) / 2 ? f - (2 * f + 1 - 2 * d) * (f - s) / f : 2 * d * s / f;
    case M::Screen: return f - (f - s) * (f - d) / f;
    case M::Light: return std::max(d, s);
    case M::Dark: return std::min(d, s);
    case M::Diff: return d > s ? d - s : s - d;
    // For d = s = 255 the shift turns 130050 into 509, where an exact division would give 510, so
    // the result is 1 and not 0.
    case M::Exclusion: return d + s - RoundingShift(2 * d * s, z.bits);
    case M::Dodge: return std::min((f + 1) * d / (f + 1 - s), f);
    // Burn is Dodge's mirror on the inverted destination. Over a black source 255 stays 255, but
    // 254 already gives min(256, 255) and drops to 0.
    case M::Burn: return f - std::min((f + 1) * (f - d) / (s + 1), f);
    case M::BurnLinear: return d + s > f ? d + s - f : 0;
    case M::SoftLight: return z.bits == 8 ? SoftLight8(d, s) : SoftLight16(d, s);
    case M::HardLight: return z.bits == 8 ? HardLight8(d, s) : HardLight16(d, s);
    default: break;
    }
    // AddOld, Inv and the hue modes are worked out elsewhere, so arriving here means a caller
    // picked the wrong route. The failure is recorded because the 0 returned could pass for a real
    // value.
    ADD_FAILURE() << "no per-channel formula";
    return 0;
}

// Uses the library's own RGB2HCL, so the comparison against HclValue checks which parts are taken
// and how they are mixed. The conversion arithmetic itself is pinned by the fixed results in the
// BlendWorked hue tests.
template <class TPixel>
void Hcl(const Px& x, float* h, float* c, float* l)
{
    TPixel p;
    ToPixel(x, &p);
    RGB2HCL(p, h, c, l);
}

void HclOf(const Px& x, Depth z, float* h, float* c, float* l)
{
    if (z.bits == 8) Hcl<TBpp32>(x, h, c, l);
    else Hcl<TBpp64>(x, h, c, l);
}

// The hue modes' value for channel i: one part of the model from the source, the rest
// from the destination, converted back at the pixel's full scale.
uint64_t HclValue(M m, const Px& d, const Px& s, int i, Depth z)
{
    float dh, dc, dl, sh, sc, sl;
    HclOf(d, z, &dh, &dc, &dl);
    HclOf(s, z, &sh, &sc, &sl);
    // Color is the one mode that takes two parts, hue and chroma, from the source.
    const float h = m == M::Hue || m == M::Color ? sh : dh;
    const float c = m == M::Saturation || m == M::Color ? sc : dc;
    const float l = m == M::Luminosity ? sl : dl;
    uint64_t rgb[3];
    // The outputs are passed red first, while rgb is indexed blue, green, red like Px::c, hence
    // the reversed addresses.
    HCL2RGB(h, c, l, &rgb[2], &rgb[1], &rgb[0], z.full);
    return rgb[i];
}

bool GreyDestination(const Px& d, Depth z)
{
    float h, c, l;
    HclOf(d, z, &h, &c, &l);
    // A hue of exactly -1 marks a pixel without hue, so the exact float comparison is intended.
    return h == -1.0f;
}

uint64_t Value(M m, const Px& d, const Px& s, int i, Depth z)
{
    return IsHcl(m) ? HclValue(m, d, s, i, z) : Formula(m, d.c[i], s.c[i], z);
}

// Channel i blended by the coverage, before any alpha mixing.
uint64_t Blended(M m, const Px& d, const Px& s, int i, uint64_t a, Depth z)
{
    // The source is scaled before the sum is clamped, so there is no separate mix with the
    // destination: 240 + 40 * 128 / 255 is 260, clamped to 255.
    if (m == M::AddOld) return std::min(d.c[i] + s.c[i] * a / z.full, z.full);
    // Both products share one division, so rounding down happens once. At a = 0 this returns the
    // destination unchanged, at a = full exactly the mode's value.
    return (d.c[i] * (z.full - a) + Value(m, d, s, i, z) * a) / z.full;
}

// Moves the channel towards its inverse by an amount t that grows as the source darkens. For d =
// 100, s = 0 and full 8-bit coverage, t is 255, v is 55 * 255 = 14025, the shift gives 55 and the
// result is 155. A white source makes t zero and changes nothing.
uint64_t Inverted(uint64_t d, uint64_t s, uint64_t a, Depth z)
{
    const int64_t t = int64_t((z.full - s) * a / z.full);
    // Has to be signed: v is negative for destinations above the middle, and d = 255 under black
    // moves by -255 to reach 0.
    const int64_t v = (int64_t(z.full) - 2 * int64_t(d)) * t;
    const int64_t r = int64_t(d) + SignedShift(v, z.bits);
    // Checked before the cast, which would turn a negative result into a huge unsigned one.
    if (r < 0 || r > int64_t(z.full)) ADD_FAILURE() << "inverse leaves the channel range: " << r;
    return uint64_t(r);
}

Px RefKeepAlpha(M m, const Px& d, const Px& s, uint64_t op, Depth z)
{
    const uint64_t a = op * s.a / z.full;
    // A grey destination has no hue to replace, so the whole pixel is returned as it was.
    if (m == M::Hue && GreyDestination(d, z)) return d;
    Px r = d;
    // Results go into r while d stays whole, because the hue modes read all three destination
    // channels on every pass.
    for (int i = 0; i < 3; ++i) {
        if (m == M::Inv) r.c[i] = Inverted(d.c[i], s.c[i], a, z);
        else if (a != 0) r.c[i] = Blended(m, d, s, i, a, z);
    }
    return r;
}

// The two depths round at different points. 16 bits reduces the coverage and the destination's
// weight to channel scale first; 8 bits keeps the products unreduced until the final division.
Px RefNormalDA(Px d, const Px& s, uint64_t op, Depth z)
{
    const uint64_t f = z.full, p = op * s.a, a = p / f;
    if (z.bits == 16) {
        const uint64_t ra = (p + f * d.a - a * d.a) / f;
        if (ra == 0) return d;
        const uint64_t h = d.a * (f - a) / f;
        // The weights h and a are each rounded down and can add up to one less than ra. A channel
        // equal to the source would then lose a little, so it is skipped.
        for (int i = 0; i < 3; ++i)
            if (d.c[i] != s.c[i]) d.c[i] = (h * d.c[i] + a * s.c[i]) / ra;
        d.a = ra;
    } else {
        // Total weight at 255 * 255 scale. With both alphas 128 and op 255, p is 32640 and g is
        // 48896, so the alpha becomes 191 and white over black becomes 32640 * 255 / 48896 = 170.
        const uint64_t g = f * d.a + p - a * d.a;
        // g is zero only when both p and the destination alpha are zero, and it is the divisor
        // below.
        if (g == 0) return d;
        const uint64_t h = (f - a) * d.a;
        for (int i = 0; i < 3; ++i)
            if (d.c[i] != s.c[i]) d.c[i] = (p * s.c[i] + d.c[i] * h) / g;
        d.a = g / f;
    }
    return d;
}

Px RefInvDA(Px d, const Px& s, uint64_t op, Depth z)
{
    const uint64_t f = z.full, p = op * s.a;
    const uint64_t r = (f - p / f) * d.a + p;
    if (r == 0) return d;
    // g is how much of the inverse shows and grows with the destination's alpha, so over an empty
    // pixel the plain source colour appears. k rounds the remaining coverage down where r rounds
    // it up, so k + p cannot exceed r and n stays in range.
    const uint64_t e = r / f, g = d.a * e / f, k = (f * f - p) / f * d.a;
    for (int i = 0; i < 3; ++i) {
        const uint64_t inv = Inverted(d.c[i], s.c[i], p / f, z);
        const uint64_t n = (d.c[i] * k + p * s.c[i]) / r;
        // With destination alpha 128, channel 10 and an opaque black source, inv is 245, n is 0
        // and g is 128, which gives 245 * 128 / 255 = 122.
        d.c[i] = (n * (f - g) + inv * g) / f;
    }
    d.a = e;
    return d;
}

// Mixes two results: fb, the mode applied over the destination, and n, the plain source-over
// colour. The weight w follows the destination's alpha, so an opaque pixel gets fb alone and an
// empty one the source colour.
Px RefDA(M m, const Px& d0, const Px& s, uint64_t op, Depth z)
{
    // d collects the result while d0 stays as it came in: the hue modes read every channel of d0
    // for each i, and would otherwise see channels already blended.
    Px d = d0;
    if (m == M::Normal) return RefNormalDA(d, s, op, z);
    if (m == M::Inv) return RefInvDA(d, s, op, z);
    const uint64_t f = z.full, p = op * s.a, a = p / f, da = d.a;
    if (z.bits == 16) {
        const uint64_t ra = (p + f * da - a * da) / f;
        if (ra == 0) return d;
        // At 16 bits the hue mode keeps a grey destination, alpha included.
        if (m == M::Hue && GreyDestination(d0, z)) return d;
        // An opaque destination gives ra == f, hence w == f and fb is taken without any further
        // rounding.
        const uint64_t w = da == f ? ra : da * ra / f;
        const uint64_t k = (f - a) * da / f;
        for (int i = 0; i < 3; ++i) {
            const uint64_t fb = Blended(m, d0, s, i, a, z);
            const uint64_t n = (d.c[i] * k + a * s.c[i]) / ra;
            d.c[i] = w == f ? fb : (fb * w + n * (f - w)) / f;
        }
        d.a = ra;
    } else {
        const uint64_t l = f * da + p - a * da;
        if (l == 0) return d;
        // Brings l from 255 * 255 scale down to about 255, rounding upwards: 65025 gives 255, and
        // so does 64770. Over an opaque destination a remainder in p can push it to 256.
        uint64_t w = (l + 510) >> 8;
        if (da != 255) w = da * w / 255;
        for (int i = 0; i < 3; ++i) {
            // AddOld goes through Blended even at full coverage, because Formula has no case for
            // it. For the other modes both branches agree at a = 255, where the destination's
            // share is zero.
            const uint64_t fb = m == M::AddOld || a <= 254 ? Blended(m, d0, s, i, a, z)
                                                           : Value(m, d0, s, i, z);
            // The two weights add up to exactly l, so a channel that equals the source comes out
            // unchanged.
            const uint64_t n = (d.c[i] * (255 - a) * da + p * s.c[i]) / l;
            // The test is >= and not == because w can be 256, where the unsigned 255 - w would
            // wrap.
            d.c[i] = w >= 255 ? fb : (fb * w + (255 - w) * n) / 255;
        }
        d.a = l / 255;
    }
    return d;
}

using Fn32 = void (*)(TBpp32*, const TBpp32*, uint8_t);
using Fn64 = void (*)(TBpp64*, const TBpp64*, uint16_t);

// One row per test instance: the expected formula m, the state of the add switch to run under, and
// the keep-alpha and DA functions at both depths.
struct ModeCase {
    const char* name;
    M m;
    bool oldAddSwitch;
    Fn32 keep32, da32;
    Fn64 keep64, da64;
};

// The same function name fills the 32-bit and the 64-bit member; the member's pointer type selects
// the overload. An empty F yields plain PixelSet and PixelSetDA.
#define MODE(Name, m, old, F) \
    ModeCase { Name, m, old, PixelSet##F, PixelSet##F##DA, PixelSet##F, PixelSet##F##DA }

// The switch changes what Add must match but not Add2, so Add2 appears once under each setting
// with the same expected formula. The names become test names and must stay unique, made of
// letters, digits and underscores.
const ModeCase kModes[] = {
    MODE("Normal", M::Normal, false, ),
    MODE("Add", M::Add, false, Add),
    MODE("AddOld", M::AddOld, true, Add),
    MODE("Add2", M::AddOld, false, Add2),
    MODE("Sub", M::Sub, false, Sub),
    MODE("Mul", M::Mul, false, Mul),
    MODE("Div", M::Div, false, Div),
    MODE("Overlay", M::Overlay, false, Overlay),
    MODE("Screen", M::Screen, false, Screen),
    MODE("Light", M::Light, false, Light),
    MODE("Dark", M::Dark, false, Dark),
    MODE("Diff", M::Diff, false, Diff),
    MODE("Exclusion", M::Exclusion, false, Exclusion),
    MODE("Dodge", M::Dodge, false, Dodge),
    MODE("Burn", M::Burn, false, Burn),
    MODE("DodgeLinear", M::DodgeLinear, false, DodgeLinear),
    MODE("BurnLinear", M::BurnLinear, false, BurnLinear),
    MODE("SoftLight", M::SoftLight, false, SoftLight),
    MODE("HardLight", M::HardLight, false, HardLight),
    MODE("Inv", M::Inv, false, Inv),
    MODE("Add2UnderOldSwitch", M::AddOld, true, Add2),
    MODE("HslHue", M::Hue, false, HslHue),
    MODE("HslSaturation", M::Saturation, false, HslSaturation),
    MODE("HslColor", M::Color, false, HslColor),
    MODE("HslLuminosity", M::Luminosity, false, HslLuminosity),
};
#undef MODE

struct Case {
    Px d, s;
    uint64_t op;
};

// Channel values around the formulas' turning points, every pairing of them
// across the three channels, at edge alphas and opacities; then random pixels.
std::vector<Case> MakeCases(Depth z)
{
    // Both sides of the half-way point are listed, since Overlay, SoftLight and HardLight change
    // branch there, along with the ends, where divisions clamp.
    const std::vector<uint64_t> values = z.bits == 8
        ? std::vector<uint64_t>{0, 1, 2, 64, 100, 127, 128, 129, 200, 254, 255}
        : std::vector<uint64_t>{0, 1, 2, 255, 12345, 32767, 32768, 32769, 50000, 65534, 65535};
    const std::vector<uint64_t> alphas = z.bits == 8
        ? std::vector<uint64_t>{0, 1, 127, 128, 254, 255}
        : std::vector<uint64_t>{0, 1, 257, 32767, 32768, 65534, 65535};
    const std::vector<uint64_t> ops = z.bits == 8 ? std::vector<uint64_t>{0, 1, 128, 254, 255}
                                                  : std::vector<uint64_t>{0, 1, 32768, 51400, 65534, 65535};
    const size_t n = values.size();
    std::vector<Case> cases;
    // The source swaps the first two destination values, so blue meets every ordered pair and
    // green its mirror. For i = 0 and j = 1 at 8 bits the destination is 0, 1, 1 and the source 1,
    // 0, 100. This makes 21780 cases at 8 bits and 35574 at 16.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            for (uint64_t da : alphas)
                for (uint64_t sa : alphas)
                    for (uint64_t op : ops)
                        cases.push_back({Px{{values[i], values[j], values[(i + j) % n]}, da},
                                         Px{{values[j], values[i], values[(2 * i + 3 * j + 1) % n]}, sa},
                                         op});
    CRandom r(z.bits);
    for (int k = 0; k < 20000; ++k) {
        Case c;
        for (int i = 0; i < 3; ++i) {
            // Masking covers the range evenly because full has all its low bits set.
            c.d.c[i] = r.Next64() & z.full;
            c.s.c[i] = r.Next64() & z.full;
        }
        c.d.a = r.Next64() & z.full;
        c.s.a = r.Next64() & z.full;
        c.op = r.Next64() & z.full;
        cases.push_back(c);
    }
    return cases;
}

std::string Show(const Case& c)
{
    // Channel values have at most five digits here, so the text fits; snprintf would cut a longer
    // one short rather than overrun.
    char buf[160];
    snprintf(buf, sizeof buf, "dst b%llu g%llu r%llu a%llu, src b%llu g%llu r%llu a%llu, op %llu",
             (unsigned long long)c.d.c[0], (unsigned long long)c.d.c[1], (unsigned long long)c.d.c[2],
             (unsigned long long)c.d.a, (unsigned long long)c.s.c[0], (unsigned long long)c.s.c[1],
             (unsigned long long)c.s.c[2], (unsigned long long)c.s.a, (unsigned long long)c.op);
    return buf;
}

// Runs one function of either depth on a case and returns the result as numbers.
template <class TPixel, class TOp>
Px Apply(void (*fn)(TPixel*, const TPixel*, TOp), const Case& c)
{
    TPixel d, s;
    ToPixel(c.d, &d);
    ToPixel(c.s, &s);
    // The opacity type is deduced from the function pointer, so the same code drives both depths,
    // and c.op must fit that type.
    fn(&d, &s, TOp(c.op));
    return FromPixel(d);
}

bool Same(const Px& x, const Px& y)
{
    return x.c[0] == y.c[0] && x.c[1] == y.c[1] && x.c[2] == y.c[2] && x.a == y.a;
}

class BlendModeFormula : public ::testing::TestWithParam<ModeCase> {
protected:
    // The switch is shared by the whole process. TearDown puts it back to false so that tests
    // running later start from the usual Add rule.
    void SetUp() override { SetUseOldPixelAdd(GetParam().oldAddSwitch); }
    void TearDown() override { SetUseOldPixelAdd(false); }

    template <class TPixel, class TOp>
    void Check(Depth z, void (*keep)(TPixel*, const TPixel*, TOp), void (*da)(TPixel*, const TPixel*, TOp))
    {
        const M m = GetParam().m;
        int failures = 0;
        for (const Case& c : MakeCases(z)) {
            const Px k = Apply(keep, c), kExpected = RefKeepAlpha(m, c.d, c.s, c.op, z);
            const Px d = Apply(da, c), dExpected = RefDA(m, c.d, c.s, c.op, z);
            if (!Same(k, kExpected) || !Same(d, dExpected)) {
                // Four channels per pixel: 8 bits a channel is reported as 32-bit, 16 as 64-bit.
                ADD_FAILURE() << z.bits * 4 << "-bit " << Show(c) << (Same(k, kExpected) ? "" : " keep-alpha")
                              << (Same(d, dExpected) ? "" : " DA");
                // A broken formula would fail on thousands of cases, so the run stops after ten.
                if (++failures == 10) return;
            }
        }
    }
};

TEST_P(BlendModeFormula, Pixels32MatchTheFormula)
{
    Check(k8, GetParam().keep32, GetParam().da32);
}

TEST_P(BlendModeFormula, Pixels64MatchTheFormula)
{
    Check(k16, GetParam().keep64, GetParam().da64);
}

// What the kernels rely on: they call the keep-alpha function for opaque
// destination pixels and write the source into empty ones. The 8-bit Normal DA
// weighs unreduced products and is never called on opaque pixels.
TEST_P(BlendModeFormula, DAOnOpaqueAndEmptyDestinations)
{
    const ModeCase& mc = GetParam();
    for (Depth z : {k8, k16}) {
        // Taken by value, because the loop overwrites the destination alpha, first with full and
        // then with 0.
        for (Case c : MakeCases(z)) {
            const uint64_t a = c.op * c.s.a / z.full;
            Px keep, da;
            c.d.a = z.full;
            if (!(z.bits == 8 && mc.m == M::Normal)) {
                keep = z.bits == 8 ? Apply(mc.keep32, c) : Apply(mc.keep64, c);
                da = z.bits == 8 ? Apply(mc.da32, c) : Apply(mc.da64, c);
                ASSERT_TRUE(Same(keep, da)) << z.bits * 4 << "-bit opaque " << Show(c);
            }
            c.d.a = 0;
            // Inverse follows another rule on empty pixels at 16 bits. As in RefInvDA, it divides
            // by the unreduced sum, so a product op * sa of 1 brings in the source colour although
            // the coverage a is 0.
            if (mc.m == M::Inv) continue;
            // Here the pixel stays empty, as the mode returns before touching colour or alpha.
            if (mc.m == M::Hue && z.bits == 16 && GreyDestination(c.d, z)) continue;
            da = z.bits == 8 ? Apply(mc.da32, c) : Apply(mc.da64, c);
            // Only no coverage at all changes nothing: at 8 bits the unreduced
            // product op * sa still brings the source colour, at alpha 0.
            const bool none = z.bits == 8 ? c.op * c.s.a == 0 : a == 0;
            const Px expected = none ? c.d : Px{{c.s.c[0], c.s.c[1], c.s.c[2]}, a};
            ASSERT_TRUE(Same(da, expected)) << z.bits * 4 << "-bit empty " << Show(c);
        }
    }
}

TEST_P(BlendModeFormula, ZeroOpacityChangesNothing)
{
    const ModeCase& mc = GetParam();
    for (Depth z : {k8, k16})
        for (Case c : MakeCases(z)) {
            // Covers transparent destinations too: their stored colour must survive, not just
            // their alpha.
            c.op = 0;
            const bool wide = z.bits == 16;
            ASSERT_TRUE(Same(wide ? Apply(mc.keep64, c) : Apply(mc.keep32, c), c.d)) << Show(c);
            ASSERT_TRUE(Same(wide ? Apply(mc.da64, c) : Apply(mc.da32, c), c.d)) << Show(c);
        }
}

INSTANTIATE_TEST_SUITE_P(AllModes, BlendModeFormula, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// ---- Hand-worked values ---------------------------------------------------------

using test::Argb;
using test::Argb64;

struct Worked32 {
    const char* what;
    Fn32 fn;
    TBpp32 dst, src;
    uint8_t op;
    TBpp32 expected;
};

template <size_t N>
void ExpectWorked(const Worked32 (&cases)[N])
{
    for (const Worked32& c : cases) {
        TBpp32 d = c.dst;
        c.fn(&d, &c.src, c.op);
        // Compares the packed value, so all four channels, alpha included, are checked at once.
        EXPECT_EQ(d.argb, c.expected.argb) << c.what << std::hex << " got " << d.argb;
    }
}

TEST(BlendWorked, Pixels32)
{
    // Argb takes alpha, red, green, blue, the reverse of the order in Px. These numbers do not
    // depend on the formulas above, so a mistake shared by those and the library still shows.
    const Worked32 cases[] = {
        {"normal half white over black", PixelSet, Argb(255, 0, 0, 0), Argb(128, 255, 255, 255), 255, Argb(255, 128, 128, 128)},
        {"normal DA", PixelSetDA, Argb(128, 0, 0, 0), Argb(128, 255, 255, 255), 255, Argb(191, 170, 170, 170)},
        {"div by black", PixelSetDiv, Argb(255, 200, 1, 0), Argb(255, 0, 0, 0), 255, Argb(255, 255, 255, 0)},
        {"dodge by white", PixelSetDodge, Argb(255, 200, 1, 0), Argb(255, 255, 255, 255), 255, Argb(255, 255, 255, 0)},
        {"burn by black", PixelSetBurn, Argb(255, 255, 254, 0), Argb(255, 0, 0, 0), 255, Argb(255, 255, 0, 0)},
        {"overlay white under black", PixelSetOverlay, Argb(255, 255, 255, 255), Argb(255, 0, 0, 0), 255, Argb(255, 254, 254, 254)},
        {"soft light white under black", PixelSetSoftLight, Argb(255, 255, 255, 255), Argb(255, 0, 0, 0), 255, Argb(255, 254, 254, 254)},
        {"soft light of 128", PixelSetSoftLight, Argb(255, 128, 128, 0), Argb(255, 0, 255, 77), 255, Argb(255, 64, 180, 0)},
        {"exclusion", PixelSetExclusion, Argb(255, 255, 128, 0), Argb(255, 255, 128, 0), 255, Argb(255, 1, 128, 0)},
        {"multiply by white", PixelSetMul, Argb(77, 1, 2, 3), Argb(255, 255, 255, 255), 255, Argb(77, 1, 2, 3)},
        {"inverse by black", PixelSetInv, Argb(255, 0, 255, 100), Argb(255, 0, 0, 0), 255, Argb(255, 255, 0, 155)},
        {"inverse by black at half", PixelSetInv, Argb(255, 0, 255, 100), Argb(255, 0, 0, 0), 128, Argb(255, 128, 127, 127)},
        {"inverse by white", PixelSetInv, Argb(255, 0, 255, 100), Argb(255, 255, 255, 255), 255, Argb(255, 0, 255, 100)},
        {"inverse DA on empty", PixelSetInvDA, Argb(0, 0, 0, 0), Argb(255, 0, 0, 0), 255, Argb(255, 0, 0, 0)},
        {"inverse DA on half", PixelSetInvDA, Argb(128, 30, 20, 10), Argb(255, 0, 0, 0), 255, Argb(255, 112, 117, 122)},
        {"add2", PixelSetAdd2, Argb(255, 0, 10, 240), Argb(128, 40, 40, 40), 255, Argb(255, 20, 30, 255)},
    };
    ExpectWorked(cases);
    // Soft light keeps black whatever the source.
    for (int s = 0; s < 256; ++s) {
        TBpp32 d = Argb(255, 0, 0, 0);
        const TBpp32 src = Argb(255, uint8_t(s), uint8_t(s), uint8_t(s));
        PixelSetSoftLight(&d, &src, 255);
        EXPECT_EQ(d.argb, 0xFF000000u) << s;
    }
}

struct Worked64 {
    const char* what;
    Fn64 fn;
    TBpp64 dst, src;
    uint16_t op;
    TBpp64 expected;
};

TEST(BlendWorked, Pixels64)
{
    // In the normal DA row the result alpha is 49151, and 65535 * 32768 / 49151 gives 43690.
    const Worked64 cases[] = {
        {"normal half white over black", PixelSet, Argb64(65535, 0, 0, 0), Argb64(32768, 65535, 65535, 65535), 65535,
         Argb64(65535, 32768, 32768, 32768)},
        {"normal DA", PixelSetDA, Argb64(32768, 0, 0, 0), Argb64(32768, 65535, 65535, 65535), 65535,
         Argb64(49151, 43690, 43690, 43690)},
        {"div by black", PixelSetDiv, Argb64(65535, 40000, 1, 0), Argb64(65535, 0, 0, 0), 65535, Argb64(65535, 65535, 65535, 0)},
        {"dodge by white", PixelSetDodge, Argb64(65535, 40000, 1, 0), Argb64(65535, 65535, 65535, 65535), 65535,
         Argb64(65535, 65535, 65535, 0)},
        {"burn by black", PixelSetBurn, Argb64(65535, 65535, 65534, 0), Argb64(65535, 0, 0, 0), 65535, Argb64(65535, 65535, 0, 0)},
        {"overlay white under black", PixelSetOverlay, Argb64(65535, 65535, 65535, 65535), Argb64(65535, 0, 0, 0), 65535,
         Argb64(65535, 65534, 65534, 65534)},
        {"exclusion", PixelSetExclusion, Argb64(65535, 65535, 32768, 0), Argb64(65535, 65535, 32768, 0), 65535,
         Argb64(65535, 1, 32768, 0)},
        {"soft light of 32768", PixelSetSoftLight, Argb64(65535, 32768, 32768, 0), Argb64(65535, 0, 65535, 0), 65535,
         Argb64(65535, 16384, 46340, 0)},
        {"multiply by white", PixelSetMul, Argb64(9, 1, 2, 3), Argb64(65535, 65535, 65535, 65535), 65535, Argb64(9, 1, 2, 3)},
        {"add2", PixelSetAdd2, Argb64(65535, 0, 100, 60000), Argb64(32768, 10000, 10000, 10000), 65535,
         Argb64(65535, 5000, 5100, 65000)},
        // The 8-bit inverse rule at 16 bits: black inverts, white keeps.
        {"inverse by black", PixelSetInv, Argb64(65535, 0, 65535, 1000), Argb64(65535, 0, 0, 0), 65535,
         Argb64(65535, 65535, 0, 64535)},
        {"inverse by white", PixelSetInv, Argb64(65535, 0, 65535, 1000), Argb64(65535, 65535, 65535, 65535), 65535,
         Argb64(65535, 0, 65535, 1000)},
        {"inverse DA on empty", PixelSetInvDA, Argb64(0, 0, 0, 0), Argb64(65535, 0, 0, 0), 65535, Argb64(65535, 0, 0, 0)},
    };
    for (const Worked64& c : cases) {
        TBpp64 d = c.dst;
        c.fn(&d, &c.src, c.op);
        EXPECT_EQ(d.argb, c.expected.argb) << c.what << std::hex << " got " << d.argb;
    }
    // At 16 bits both full and zero channels survive soft light from any source, whereas the 8-bit
    // form lowers white under black to 254.
    for (uint16_t s : {0, 1, 20000, 32767, 32768, 65535}) {
        const TBpp64 src = Argb64(65535, s, s, s);
        TBpp64 d = Argb64(65535, 65535, 0, 0);
        PixelSetSoftLight(&d, &src, 65535);
        EXPECT_EQ(d.argb, Argb64(65535, 65535, 0, 0).argb) << s;
    }
}

TEST(BlendWorked, InverseLayersShowIn64BitDocuments)
{
    // A 64-bit composite must match the 8-bit one on values that widen exactly.
    const TBpp32 d32 = Argb(128, 30, 20, 10), s32 = Argb(200, 40, 0, 255);
    for (uint8_t op : {uint8_t(255), uint8_t(128)}) {
        TBpp32 a = d32;
        TBpp64 b = Bpp64(d32);
        const TBpp64 s64 = Bpp64(s32);
        PixelSetInv(&a, &s32, op);
        // Multiplying by 257 widens exactly: 255 becomes 65535 and 128 becomes 32896.
        PixelSetInv(&b, &s64, uint16_t(op * 257));
        // Without this, a 16-bit inverse that did nothing would be caught only through the
        // comparison with the 8-bit result.
        EXPECT_NE(b.argb, Bpp64(d32).argb);
        for (int i = 0; i < 3; ++i) {
            const int c8 = i == 0 ? a.b : i == 1 ? a.g : a.r;
            const int c16 = i == 0 ? b.b : i == 1 ? b.g : b.r;
            // The tolerance of one 8-bit step is needed because the two depths round down at
            // different scales.
            EXPECT_NEAR(c16 / 257.0, c8, 1.0) << i;
        }
    }
}

TEST(BlendWorked, HueModesToTheLastBit)
{
    // Pixels where grouping the products of the back conversion another way, or one
    // top-clip divisor for every sector, moves a channel by one; worked step by step in
    // single precision.
    const Worked32 cases[] = {
        {"hue", PixelSetHslHue, Argb(255, 40, 214, 251), Argb(255, 173, 107, 81), 255,
         Argb(255, 254, 135, 87)},
        {"saturation", PixelSetHslSaturation, Argb(255, 32, 222, 239), Argb(255, 0, 16, 255), 255,
         Argb(255, 2, 234, 254)},
        {"saturation at half", PixelSetHslSaturation, Argb(255, 32, 222, 239), Argb(255, 0, 16, 255), 128,
         Argb(255, 16, 228, 246)},
        {"colour", PixelSetHslColor, Argb(255, 20, 234, 207), Argb(255, 238, 129, 16), 255,
         Argb(255, 254, 146, 34)},
        {"luminosity", PixelSetHslLuminosity, Argb(255, 56, 198, 248), Argb(255, 157, 107, 97), 255,
         Argb(255, 16, 157, 208)},
    };
    ExpectWorked(cases);
}

TEST(BlendWorked, HueModes)
{
    const TBpp64 red64 = Argb64(65535, 65535, 0, 0);
    // An opaque grey, an empty black and a translucent white: none has a hue, so both hue
    // functions must return them bit for bit.
    const TBpp64 greys64[] = {Argb64(65535, 30000, 30000, 30000), Argb64(0, 0, 0, 0), Argb64(20000, 65535, 65535, 65535)};
    for (const TBpp64& grey : greys64) {
        TBpp64 a = grey, b = grey;
        PixelSetHslHue(&a, &red64, 65535);
        PixelSetHslHueDA(&b, &red64, 65535);
        EXPECT_EQ(a.argb, grey.argb);
        EXPECT_EQ(b.argb, grey.argb);
    }
    // Color brings its own chroma, so unlike Hue it does tint a grey.
    TBpp64 c = greys64[0];
    PixelSetHslColor(&c, &red64, 65535);
    EXPECT_EQ(c.argb, Argb64(65535, 65535, 14770, 14770).argb);

    const TBpp32 red32 = Argb(255, 255, 0, 0);
    TBpp32 g = Argb(255, 100, 100, 100);
    PixelSetHslHue(&g, &red32, 255);
    EXPECT_EQ(g.argb, Argb(255, 100, 100, 100).argb);
    // At 8 bits the DA form blends a grey destination like any other.
    TBpp32 h = Argb(128, 100, 100, 100);
    // The opaque source makes the alpha 255, and the destination's 128 weighs the hue result at
    // 128 against 127 for the source. That is where most of the red comes from.
    PixelSetHslHueDA(&h, &red32, 255);
    EXPECT_EQ(h.argb, Argb(255, 176, 49, 49).argb);
}

class AdditiveSwitch : public ::testing::Test {
protected:
    void TearDown() override { SetUseOldPixelAdd(false); }
};

TEST_F(AdditiveSwitch, ChoosesTheAddFormula)
{
    EXPECT_FALSE(UseOldPixelAdd());
    const TBpp32 d32 = Argb(255, 0, 10, 240), s32 = Argb(128, 40, 40, 40);
    const TBpp64 d64 = Argb64(65535, 0, 100, 60000), s64 = Argb64(32768, 10000, 10000, 10000);
    struct Step { bool old; TBpp32 e32; TBpp64 e64; };
    // In the third channel the new rule clamps 240 + 40 to 255 and then mixes to 247, while the
    // old one adds only 20 and clamps to 255. At 16 bits the same step gives 62767 against 65000,
    // with no clamp in the old rule.
    const Step steps[] = {
        {false, Argb(255, 20, 30, 247), Argb64(65535, 5000, 5100, 62767)},
        {true, Argb(255, 20, 30, 255), Argb64(65535, 5000, 5100, 65000)},
    };
    for (const Step& st : steps) {
        SetUseOldPixelAdd(st.old);
        EXPECT_EQ(UseOldPixelAdd(), st.old);
        // The destinations are opaque, so the DA functions must agree with the keep-alpha ones
        // under either setting.
        TBpp32 a = d32, b = d32;
        TBpp64 c = d64, e = d64;
        PixelSetAdd(&a, &s32, 255);
        PixelSetAddDA(&b, &s32, 255);
        PixelSetAdd(&c, &s64, 65535);
        PixelSetAddDA(&e, &s64, 65535);
        EXPECT_EQ(a.argb, st.e32.argb) << st.old;
        EXPECT_EQ(b.argb, st.e32.argb) << st.old;
        EXPECT_EQ(c.argb, st.e64.argb) << st.old;
        EXPECT_EQ(e.argb, st.e64.argb) << st.old;
        // Add2 is the old rule whatever the switch says.
        TBpp32 f = d32;
        PixelSetAdd2(&f, &s32, 255);
        EXPECT_EQ(f.argb, Argb(255, 20, 30, 255).argb);
    }
}

TEST(BlendMixedDepth, Source64Over32ThroughHighBytes)
{
    CRandom r(3);
    for (int k = 0; k < 50000; ++k) {
        TBpp32 d = MakeBpp32(uint32_t(r.Next64()));
        const TBpp64 s = MakeBpp64(r.Next64());
        // The first 256 rounds go through every opacity once, and the rest are random.
        const uint8_t op = uint8_t(k < 256 ? k : r.Next64());
        const TBpp32 before = d;
        PixelSet(&d, &s, op);
        // The product is shifted, not the alpha, so the low alpha byte can still count: op 2 with
        // alpha 32767 gives 65534 >> 8 = 255 and a coverage of 1, where shifting the alpha first
        // would give 0.
        const uint32_t a = (uint32_t(op) * s.a >> 8) / 255;
        // Colours, unlike the alpha, lose their low byte before the mix.
        const uint32_t sc[3] = {uint32_t(s.b >> 8), uint32_t(s.g >> 8), uint32_t(s.r >> 8)};
        const uint32_t dc[3] = {before.b, before.g, before.r};
        uint32_t e[3];
        for (int i = 0; i < 3; ++i) e[i] = (dc[i] * (255 - a) + a * sc[i]) / 255;
        ASSERT_EQ(d.argb, Argb(before.a, uint8_t(e[2]), uint8_t(e[1]), uint8_t(e[0])).argb)
            << std::hex << before.argb << " " << s.argb << " " << int(op);
    }
}

} // namespace

} // namespace blend_modes_test
