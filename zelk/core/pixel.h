// The five pixel types of every image, and the per-pixel helpers over them.
// All are plain value types copied by value and compared bytewise. Colours are
// straight (not premultiplied) ARGB; the 8-bit full scale is 255, the 16-bit 65535,
// and an 8-bit value v corresponds to the 16-bit value v * 257.
#pragma once

#include <cstdint>

namespace zelk {

// One pixel of a 1-bit mask in unpacked form: only bit 0 is significant.
struct TBpp1 {
    uint8_t v;
};

// One 8-bit channel: alpha, mask coverage or grey.
struct TBpp8 {
    uint8_t v;
};

// One 16-bit channel: 16-bit masks and grey.
struct TBpp16 {
    uint16_t v;
};

// 0xAARRGGBB; in memory blue, green, red, alpha at offsets 0..3.
union TBpp32 {
    uint32_t argb;
    struct {
        uint8_t b, g, r, a;
    };
};

// Four 16-bit words: blue, green, red, alpha at offsets 0, 2, 4, 6;
// as one integer 0xAAAARRRRGGGGBBBB.
union TBpp64 {
    uint64_t argb;
    struct {
        uint16_t b, g, r, a;
    };
};

static_assert(sizeof(TBpp1) == 1 && sizeof(TBpp8) == 1 && sizeof(TBpp16) == 2 &&
                  sizeof(TBpp32) == 4 && sizeof(TBpp64) == 8,
              "pixel types must have their storage size");

inline bool operator==(TBpp1 a, TBpp1 b) { return a.v == b.v; }
inline bool operator==(TBpp8 a, TBpp8 b) { return a.v == b.v; }
inline bool operator==(TBpp16 a, TBpp16 b) { return a.v == b.v; }
inline bool operator==(TBpp32 a, TBpp32 b) { return a.argb == b.argb; }
inline bool operator==(TBpp64 a, TBpp64 b) { return a.argb == b.argb; }
inline bool operator!=(TBpp1 a, TBpp1 b) { return !(a == b); }
inline bool operator!=(TBpp8 a, TBpp8 b) { return !(a == b); }
inline bool operator!=(TBpp16 a, TBpp16 b) { return !(a == b); }
inline bool operator!=(TBpp32 a, TBpp32 b) { return !(a == b); }
inline bool operator!=(TBpp64 a, TBpp64 b) { return !(a == b); }

inline TBpp32 MakeBpp32(uint32_t argb) { TBpp32 p; p.argb = argb; return p; }
inline TBpp64 MakeBpp64(uint64_t argb) { TBpp64 p; p.argb = argb; return p; }

// Sampling filter of rotations and resampling: 0 nearest, 1 bilinear, 2 bicubic.
using TPixelGetFilter = int;

// The colour every blit and fill record starts with: opaque black / full coverage.
inline void SetDefaultFillColor(TBpp64& c) { c.b = 0; c.g = 0; c.r = 0; c.a = 65535; }
inline void SetDefaultFillColor(TBpp32& c) { c.argb = 0xFF000000u; }
inline void SetDefaultFillColor(TBpp16& c) { c.v = 65535; }
inline void SetDefaultFillColor(TBpp8& c) { c.v = 255; }
inline void SetDefaultFillColor(TBpp1& c) { c.v = 1; }

// Widening replicates the byte; narrowing keeps the high byte, no rounding.
inline TBpp64 Bpp64(const TBpp32& c)
{
    TBpp64 r;
    r.b = uint16_t(c.b * 257u);
    r.g = uint16_t(c.g * 257u);
    r.r = uint16_t(c.r * 257u);
    r.a = uint16_t(c.a * 257u);
    return r;
}
inline TBpp32 Bpp32(const TBpp64& c)
{
    TBpp32 r;
    r.b = uint8_t(c.b >> 8);
    r.g = uint8_t(c.g >> 8);
    r.r = uint8_t(c.r >> 8);
    r.a = uint8_t(c.a >> 8);
    return r;
}
inline TBpp16 Bpp16(const TBpp8& c) { return TBpp16{uint16_t(c.v * 257u)}; }
inline TBpp8 Bpp8(const TBpp16& c) { return TBpp8{uint8_t(c.v >> 8)}; }

// Alpha-weighted colour mean, plain alpha mean over all samples (transparent ones
// count towards the alpha mean only). Sums are 64-bit so that averages over large
// squares cannot wrap.
template <typename TPixel, typename TChannel>
struct CColourSum {
    uint64_t sb = 0, sg = 0, sr = 0, sa = 0;
    uint32_t count = 0;
    void Add(const TPixel* p)
    {
        ++count;
        const uint64_t a = p->a;
        if (a) {
            sb += p->b * a;
            sg += p->g * a;
            sr += p->r * a;
            sa += a;
        }
    }
    void Add(const TPixel& p) { Add(&p); }
    TPixel Average() const
    {
        TPixel r;
        r.argb = 0;
        if (sa == 0 || count == 0) return r;
        r.a = TChannel(sa / count);
        r.r = TChannel(sr / sa);
        r.g = TChannel(sg / sa);
        r.b = TChannel(sb / sa);
        return r;
    }
};
using CBpp32Sum = CColourSum<TBpp32, uint8_t>;
using CBpp64Sum = CColourSum<TBpp64, uint16_t>;

// Plain mean of single-channel samples; sums are 64-bit so large areas cannot wrap.
template <typename TPixel, typename TValue>
struct CChannelSum {
    uint64_t sum = 0;
    uint32_t count = 0;
    void Add(const TPixel* p) { ++count; sum += p->v; }
    void Add(const TPixel& p) { Add(&p); }
    TPixel Average() const
    {
        TPixel r{0};
        if (sum == 0 || count == 0) return r;
        r.v = TValue(sum / count);
        return r;
    }
};
using CBpp16Sum = CChannelSum<TBpp16, uint16_t>;
using CBpp8Sum = CChannelSum<TBpp8, uint8_t>;

// Any set sample makes the average set, not a majority.
struct CBpp1Sum {
    uint32_t set = 0, count = 0;
    void Add(const TBpp1* p) { ++count; if (p->v) ++set; }
    void Add(const TBpp1& p) { Add(&p); }
    TBpp1 Average() const { return TBpp1{uint8_t(set && count ? 1 : 0)}; }
};

// Rec. 601 luminance with weights scaled to 65536 (they add up to 65535); alpha ignored.
inline unsigned ARGB2Y(const TBpp32& c)
{
    const uint32_t s = c.r * 19595u + c.g * 38469u + c.b * 7471u;
    const uint32_t y = (s + ((s + 1) >> 16) + 1) >> 16;
    return y < 255 ? y : 255;
}
inline unsigned ARGB2Y(const TBpp32* c) { return ARGB2Y(*c); }
inline unsigned ARGB2Y(const TBpp64& c)
{
    const uint64_t s = c.r * uint64_t(19595) + c.g * uint64_t(38469) + c.b * uint64_t(7471);
    const uint64_t y = (s + ((s + 1) >> 16) + 1) >> 16;
    return unsigned(y < 65535 ? y : 65535);
}
inline unsigned ARGB2Y(const TBpp64* c) { return ARGB2Y(*c); }
inline unsigned ARGB2Y2(const TBpp32& c) { return (unsigned(c.r) + c.g + c.b) / 3; }
inline unsigned ARGB2Y2(const TBpp32* c) { return ARGB2Y2(*c); }
inline unsigned ARGB2Y2(const TBpp64& c) { return (unsigned(c.r) + c.g + c.b) / 3; }
inline unsigned ARGB2Y2(const TBpp64* c) { return ARGB2Y2(*c); }
// HLS lightness.
inline unsigned ARGB2L(const TBpp32& c)
{
    unsigned mx = c.r, mn = c.r;
    if (c.g > mx) mx = c.g;
    if (c.b > mx) mx = c.b;
    if (c.g < mn) mn = c.g;
    if (c.b < mn) mn = c.b;
    return (mx + mn) >> 1;
}
inline unsigned ARGB2L(const TBpp32* c) { return ARGB2L(*c); }

// Exchange the red and blue bytes in place.
inline void RGB2BGR(TBpp32& c) { const uint8_t t = c.r; c.r = c.b; c.b = t; }
inline void RGB2BGR(TBpp32* c) { RGB2BGR(*c); }
inline unsigned int RGB2BGR(unsigned int* w)
{
    const unsigned int v = *w;
    *w = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    return *w;
}

// Squared Euclidean colour distance, alpha ignored.
inline unsigned Distance(const TBpp32& a, const TBpp32& b)
{
    const int dr = int(a.r) - b.r, dg = int(a.g) - b.g, db = int(a.b) - b.b;
    return unsigned(dr * dr + dg * dg + db * db);
}
inline unsigned Distance(const TBpp32* a, const TBpp32* b) { return Distance(*a, *b); }
inline unsigned Distance(const TBpp8& a, const TBpp8& b) { return unsigned(a.v > b.v ? a.v - b.v : b.v - a.v); }
inline unsigned Distance(const TBpp8* a, const TBpp8* b) { return Distance(*a, *b); }
inline unsigned Distance(const TBpp1& a, const TBpp1& b) { return ((a.v ^ b.v) & 1) ? 255u : 0u; }
inline unsigned Distance(const TBpp1* a, const TBpp1* b) { return Distance(*a, *b); }
// Mixed types are never compared.
inline unsigned Distance(const TBpp32&, const TBpp8&) { return 0; }
inline unsigned Distance(const TBpp32*, const TBpp8*) { return 0; }

namespace detail {
inline unsigned AbsDiff(unsigned a, unsigned b) { return a > b ? a - b : b - a; }
// Any non-zero difference gives at least 1, so 0 means identical in every tolerance test.
inline unsigned TolFromSum(unsigned d)
{
    if (d == 0) return 0;
    unsigned t = d / 3;
    if (t < 1) t = 1;
    return t > 255 ? 255 : t;
}
} // namespace detail

inline unsigned DistanceM(const TBpp32& a, const TBpp32& b)
{
    using detail::AbsDiff;
    return detail::TolFromSum(AbsDiff(a.a, b.a) + AbsDiff(a.r, b.r) + AbsDiff(a.g, b.g) +
                              AbsDiff(a.b, b.b));
}
inline unsigned DistanceM(const TBpp32* a, const TBpp32* b) { return DistanceM(*a, *b); }
inline unsigned DistanceM3(const TBpp32& a, const TBpp32& b)
{
    using detail::AbsDiff;
    return detail::TolFromSum(AbsDiff(a.r, b.r) + AbsDiff(a.g, b.g) + AbsDiff(a.b, b.b));
}
inline unsigned DistanceM3(const TBpp32* a, const TBpp32* b) { return DistanceM3(*a, *b); }
inline unsigned DistanceM(const TBpp8& a, const TBpp8& b) { return Distance(a, b); }
inline unsigned DistanceM(const TBpp8* a, const TBpp8* b) { return Distance(*a, *b); }
inline unsigned DistanceM(const TBpp1& a, const TBpp1& b) { return Distance(a, b); }
inline unsigned DistanceM(const TBpp1* a, const TBpp1* b) { return Distance(*a, *b); }

// Random opaque colours from the shared generator (three draws: red, green, blue).
TBpp32 Bpp32Random();
TBpp64 Bpp64Random();

// Sampling filter from an anti-alias switch.
inline TPixelGetFilter AA2PGF_BL(bool aa) { return aa ? 1 : 0; }
inline TPixelGetFilter AA2PGF_BC(bool aa) { return aa ? 2 : 0; }

// Highlight colours of the engine-drawn panels.
inline TBpp32 UIColorHighlight() { return MakeBpp32(0xFF80C4F7u); }
inline TBpp32 UIColorHighlight2() { return MakeBpp32(0xFFC8E3F3u); }
inline TBpp32 UIColorHighlight3() { return MakeBpp32(0xFF3399FFu); }

} // namespace zelk
