/*
 * Edits a gradient's anchors and renders them into a lookup table. Both Make overloads end in
 * MakeTable, which turns positions into table indexes, resolves each pair's end colours, and lets
 * NSegment ease, interpolate and hue-rotate every entry between them. It then fills the entries
 * before and after the pairs, and packs the repeats last. Make reads only the current property and
 * anchors; the saved default takes part only in SetAsDefault, Revert and Changed.
 */
#include "zelk/effect/grad_map_maker.h"

#include "zelk/blend/blend_formulas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zelk {

namespace {

using Anchor = CGradMapMaker::Anchor;

// Positions beyond this many table lengths are taken as damage, not as a gradient.
constexpr double MAX_POSITION = 1e9;

// Left undefined, so that only the two pixel types specialised below compile.
template <class T>
struct NGradPixel;
template <>
struct NGradPixel<TBpp32> {
    static constexpr int64_t FULL = 255;
    static TBpp32 Widen(TBpp32 c) { return c; }
};
template <>
struct NGradPixel<TBpp64> {
    static constexpr int64_t FULL = 65535;
    static TBpp64 Widen(TBpp32 c) { return Bpp64(c); }
};

// For t in 0..1 the result stays in 0..1. Flat gives 0 even at t = 1, which is why a flat pair
// ends in its left colour. The cubic and quintic halves meet at 0.5: for cubic, t = 0.25 gives
// 0.0625 and t = 0.75 gives 0.9375.
double Ease(int mode, double t)
{
    switch (mode) {
    case CGradMapMaker::INTERP_FLAT: return 0.0;
    case CGradMapMaker::INTERP_SMOOTH50: return ((3 - 2 * t) * t * t + t) / 2;
    case CGradMapMaker::INTERP_SMOOTH: return (3 - 2 * t) * t * t;
    case CGradMapMaker::INTERP_CUBIC: return t < 0.5 ? 4 * t * t * t : 1 - 0.5 * std::pow(2 - 2 * t, 3.0);
    case CGradMapMaker::INTERP_QUINT: return t < 0.5 ? 16 * t * t * t * t * t : 1 - 0.5 * std::pow(2 - 2 * t, 5.0);
    default: return t;
    }
}

// 0..1; NaN counts as 0.
double Opacity(double o) { return o > 0 ? std::min(o, 1.0) : 0.0; }

// trunc(p * 65535) toward zero; false for NaN and positions past MAX_POSITION.
bool TableIndex(double p, int64_t& index)
{
    // Written as a negated <= so that NaN, which fails every comparison, is refused too. The bound
    // also keeps the product far inside int64_t, where the cast is defined. Position 0.5 gives
    // 32767.
    if (!(std::fabs(p) <= MAX_POSITION)) return false;
    index = int64_t(p * 65535.0);
    return true;
}

// Opacity replaces the alpha of a foreground or background colour but scales the alpha of a stored
// one. At 8 bits, opacity 0.5 gives a foreground anchor alpha 127, and a stored alpha of 200
// becomes 100.
template <class T>
T Resolve(const Anchor& a, TBpp32 fore, TBpp32 bg)
{
    const double op = Opacity(a.opacity);
    constexpr int64_t full = NGradPixel<T>::FULL;
    if (a.colorType == CGradMapMaker::COLOR_FORE || a.colorType == CGradMapMaker::COLOR_BG) {
        T c = NGradPixel<T>::Widen(a.colorType == CGradMapMaker::COLOR_FORE ? fore : bg);
        c.a = decltype(c.a)(op * double(full));
        return c;
    }
    T c = NGradPixel<T>::Widen(a.color);
    c.a = decltype(c.a)(double(c.a) * op);
    return c;
}

// The HSV hue turned by hue degrees (1..359), single precision, alpha kept; black
// and greys stay.
template <class T>
T RotateHue(T c, int hue)
{
    using C = decltype(c.a);
    const float full = float(NGradPixel<T>::FULL);
    const float r = c.r / full, g = c.g / full, b = c.b / full;
    const float v = std::max(r, std::max(g, b));
    T out = c;
    // Returning here keeps d / v from dividing by zero; the s != 0 test below does the same for
    // greys, where d is 0.
    if (v == 0) {
        out.r = out.g = out.b = 0;
        return out;
    }
    const float d = v - std::min(r, std::min(g, b));
    const float s = d / v;
    float ro = v, go = v, bo = v;
    if (s != 0) {
        // The hue in sixths of a turn, measured from whichever channel is largest. Pure red turned
        // by 120 goes from 0 to 120 degrees, so i = 2 and f = 0, and case 2 yields pure green.
        float h = r == v ? (g - b) / d : g == v ? (b - r) / d + 2 : (r - g) / d + 4;
        h *= 60;
        if (h < 0) h += 360;
        h += float(hue);
        if (h >= 360) h -= 360;
        h = h == 360 ? 0 : h / 60;
        const int i = int(std::floor(h));
        const float f = h - float(i);
        const float p = (1 - s) * v, q = (1 - s * f) * v, t = (1 - (1 - f) * s) * v;
        switch (i) {
        case 0: ro = v, go = t, bo = p; break;
        case 1: ro = q, go = v, bo = p; break;
        case 2: ro = p, go = v, bo = t; break;
        case 3: ro = p, go = q, bo = v; break;
        case 4: ro = t, go = p, bo = v; break;
        case 5: ro = v, go = p, bo = q; break;
        default: ro = go = bo = 0; break;
        }
    }
    out.r = C(ro * full);
    out.g = C(go * full);
    out.b = C(bo * full);
    return out;
}

template <class T>
struct NSegment {
    T left, right;
    int mode;
    int hue;

    T At(double t) const
    {
        using C = decltype(left.a);
        const double f = Ease(mode, t);
        T c;
        // The difference is truncated before it is added, so rounding leans to the left colour in
        // both directions: at f = 0.5, 10 to 13 gives 11 and 13 to 10 gives 12.
        c.a = C(left.a + int64_t((double(right.a) - left.a) * f));
        c.r = C(left.r + int64_t((double(right.r) - left.r) * f));
        c.g = C(left.g + int64_t((double(right.g) - left.g) * f));
        c.b = C(left.b + int64_t((double(right.b) - left.b) * f));
        // Hue 0 skips the rotation, so these entries avoid a round trip through float.
        return hue ? RotateHue(c, hue) : c;
    }
};

template <class T>
void GreyRamp(T* table, uint64_t fullScale)
{
    using Op = decltype(T().a);
    // Capped because the level is cast to the channel type below, where a larger scale could wrap.
    fullScale = std::min<uint64_t>(fullScale, NGradPixel<T>::FULL);
    T white;
    white.argb = ~decltype(white.argb)(0);
    for (int64_t i = 0; i < GRAD_TABLE_SIZE; ++i) {
        SetDefaultFillColor(table[i]);
        PixelSet(&table[i], &white, Op(fullScale * uint64_t(i) / GRAD_TABLE_SIZE));
    }
}

// n copies of the gradient sampled at every n-th entry, the last few entries kept.
template <class T>
void Repeat(T* table, int n)
{
    if (n <= 1) return;
    n = std::min(n, 32);
    const int seg = (GRAD_TABLE_SIZE - 1) / n;
    // In place: entry j reads entry j * n, which no earlier step has written.
    for (int j = 0; j < seg; ++j) table[j] = table[size_t(j) * size_t(n)];
    // For n = 2, seg is 32767 and the copies fill entries 0..65533, so 65534 and 65535 still hold
    // the end of the full gradient. Each target starts at or after seg, so source and target never
    // overlap.
    for (int c = 1; c < n; ++c) std::memcpy(table + size_t(c) * size_t(seg), table, sizeof(T) * size_t(seg));
}

template <class T>
bool MakeTable(const std::vector<Anchor>& anchors, const CGradMapMaker::Property& prop, CGradMap<T>* map,
               TBpp32 fore, TBpp32 bg)
{
    if (!map) return false;
    // A table from an earlier Make is reused and overwritten in place, so no thread may be reading
    // this map meanwhile.
    T* table = map->Allocate();
    if (!table) return false;
    if (anchors.size() < 2) {
        GreyRamp(table, map->m_fullScale);
        return true;
    }
    // The % operator keeps the sign, hence the second wrap: -30 becomes 330, and 360 becomes 0.
    const int hue = ((prop.hue % 360) + 360) % 360;
    int64_t head = 0, tail = 0;
    T tailColor;
    tailColor.argb = 0;
    bool damaged = false;
    for (const Anchor& a : anchors) damaged = damaged || !(std::fabs(a.position) <= MAX_POSITION);
    // Damaged positions may leave holes between the pairs that do write.
    if (damaged) std::memset(static_cast<void*>(table), 0, sizeof(T) * GRAD_TABLE_SIZE);
    for (size_t i = 0; i + 1 < anchors.size(); ++i) {
        int64_t s = 0, e = 0;
        const bool sOk = TableIndex(anchors[i].position, s);
        if (i == 0 && sOk) head = s;
        // Skipping e <= s also keeps n from being 0. Two anchors at one position thus make a hard
        // step, the pairs on either side meeting there without a blend.
        if (!sOk || !TableIndex(anchors[i + 1].position, e) || e <= s) continue;
        const NSegment<T> seg{Resolve<T>(anchors[i], fore, bg), Resolve<T>(anchors[i + 1], fore, bg),
                              anchors[i].interp, hue};
        const int64_t n = e - s;
        const int64_t k1 = std::min(n, GRAD_TABLE_SIZE - s);
        // Entries outside the table are skipped, not squeezed in: with s = -100 and e = 100, k
        // starts at 100 and entry 0 takes the colour at t = 0.5.
        for (int64_t k = std::max<int64_t>(0, -s); k < k1; ++k) table[s + k] = seg.At(double(k) / double(n));
        tail = e;
        tailColor = seg.At(1.0);
    }
    // Only the stored colour is used here, without opacity, foreground or background choice, or
    // hue. When the first anchor sits at 0, head is 0 and nothing is filled.
    const T headColor = NGradPixel<T>::Widen(anchors[0].color);
    for (int64_t i = 0; i < std::min<int64_t>(head, GRAD_TABLE_SIZE); ++i) table[i] = headColor;
    // Runs after the head fill and wins where they overlap. If no pair wrote, tail and tailColor
    // are still zero, so the whole table becomes zero.
    for (int64_t i = std::max<int64_t>(tail, 0); i < GRAD_TABLE_SIZE; ++i) table[i] = tailColor;
    // Has to come last, since it samples the finished table, head and tail included.
    Repeat(table, prop.repeat);
    return true;
}

} // namespace

void CGradMapMaker::Init(std::wstring name, TGradType type, TGradSpread spread)
{
    InitProperty(m_property);
    m_property.name = std::move(name);
    m_property.type = type;
    m_property.spread = spread;
    m_anchors.clear();
}

void CGradMapMaker::AddAnchor(ColorType type, double opacity, Interp interp, double position)
{
    m_anchors.push_back(Anchor{position, type, MakeBpp32(0xFF000000u), opacity, interp});
}

void CGradMapMaker::AddAnchor(TBpp32 color, double opacity, Interp interp, double position)
{
    m_anchors.push_back(Anchor{position, COLOR_SPEC, color, opacity, interp});
}

void CGradMapMaker::AddAnchor(int i, TBpp32 foreground, TBpp32 background)
{
    // AnchorNum() is a signed int, so an empty list gives the bound -2 and every i is turned away.
    if (i < 0 || i > AnchorNum() - 2) return;
    const auto colour = [&](const Anchor& a) {
        return a.colorType == COLOR_FORE ? foreground : a.colorType == COLOR_BG ? background : a.color;
    };
    const Anchor& l = m_anchors[size_t(i)];
    const Anchor& r = m_anchors[size_t(i) + 1];
    const TBpp32 lc = colour(l), rc = colour(r);
    TBpp32 mid;
    // The sums are formed as int and cannot wrap: 255 and 0 give 127.
    mid.a = uint8_t((lc.a + rc.a) / 2);
    mid.r = uint8_t((lc.r + rc.r) / 2);
    mid.g = uint8_t((lc.g + rc.g) / 2);
    mid.b = uint8_t((lc.b + rc.b) / 2);
    // Built as a separate object before the insert, which may move the anchors that l and r refer
    // to.
    const Anchor a{(l.position + r.position) * 0.5, COLOR_SPEC, mid, (l.opacity + r.opacity) * 0.5, l.interp};
    m_anchors.insert(m_anchors.begin() + i + 1, a);
}

void CGradMapMaker::RemoveAnchor(int i)
{
    if (i >= 0 && i < AnchorNum()) m_anchors.erase(m_anchors.begin() + i);
}

void CGradMapMaker::InvertAnchor()
{
    std::vector<Anchor> copy = m_anchors;
    for (size_t k = 1; k < copy.size(); ++k) {
        // Read from the untouched m_anchors, so a colour copied into one anchor does not travel on
        // to the next. A flat span shows its left anchor's colour; once mirrored, its old right
        // anchor leads it and must carry that colour. Red flat at 0 with blue at 1 becomes red
        // flat at 0 with red at 1.
        const Anchor& before = m_anchors[k - 1];
        if (before.interp != INTERP_FLAT) continue;
        copy[k].colorType = before.colorType;
        copy[k].color = before.color;
        copy[k].opacity = before.opacity;
        copy[k].interp = INTERP_FLAT;
    }
    std::reverse(copy.begin(), copy.end());
    for (Anchor& a : copy) a.position = 1.0 - a.position;
    m_anchors = std::move(copy);
}

void CGradMapMaker::Close(std::vector<Anchor>& list, bool setDefault)
{
    // A shorter list is left alone, and the default is not saved either, even when setDefault is
    // true.
    if (list.size() < 2) return;
    list.front().position = 0.0;
    list.back().position = 1.0;
    const Anchor& beforeLast = list[list.size() - 2];
    if (beforeLast.interp == INTERP_FLAT) list.back().color = beforeLast.color;
    // This saves the object's own current anchors and property, whichever list was passed; given
    // AnchorsSrc(), it would overwrite the list just closed.
    if (setDefault) SetAsDefault();
}

void CGradMapMaker::SetAsDefault()
{
    // Leaves m_hasDefault alone; callers set that flag themselves through SetHasDefault.
    m_propertySrc = m_property;
    m_anchorsSrc = m_anchors;
}

void CGradMapMaker::Revert()
{
    // Anchor pointers obtained earlier from GetAnchor may no longer be valid after this
    // assignment.
    m_property = m_propertySrc;
    m_anchors = m_anchorsSrc;
}

bool CGradMapMaker::Changed() const
{
    // Comparing the sizes first keeps the loop's index valid in both lists.
    if (!IsSame(m_property, m_propertySrc) || m_anchors.size() != m_anchorsSrc.size()) return true;
    for (size_t i = 0; i < m_anchors.size(); ++i)
        if (!IsSame(m_anchors[i], m_anchorsSrc[i])) return true;
    return false;
}

bool CGradMapMaker::IsSame(const Property& a, const Property& b)
{
    return a.name == b.name && a.type == b.type && a.spread == b.spread && a.aa == b.aa && a.hue == b.hue &&
           a.repeat == b.repeat;
}

bool CGradMapMaker::IsSame(const Anchor& a, const Anchor& b)
{
    // A NaN position or opacity differs even from itself, so such a gradient counts as changed
    // right after SetAsDefault.
    return a.position == b.position && a.colorType == b.colorType && a.color == b.color &&
           a.opacity == b.opacity && a.interp == b.interp;
}

void CGradMapMaker::Interpolate(const Anchor* a, double& t) const
{
    // A null anchor leaves t as it is, which amounts to linear easing.
    if (a) t = Ease(a->interp, t);
}

bool CGradMapMaker::Make(CGradMap<TBpp32>* map, TBpp32 foreground, TBpp32 background) const
{
    return MakeTable(m_anchors, m_property, map, foreground, background);
}

bool CGradMapMaker::Make(CGradMap<TBpp64>* map, TBpp32 foreground, TBpp32 background) const
{
    return MakeTable(m_anchors, m_property, map, foreground, background);
}

} // namespace zelk
