/*
 * Lays the record's colour into a line, or erases from it, with 16-bit coverage as the weight. The
 * choosers turn a blit type into a kernel, through compile-time tables for the colour destinations
 * and switches for the masks. Most erases go through Erase16 into the shared EraseLine, the 1-bit
 * kernels share BitsWhere, and the other kernels loop for themselves. Nearly all skip zero
 * coverage and treat full coverage at full opacity apart, so that the colour arrives there without
 * rounding. Lines are not clipped here: they must hold count pixels.
 */
#include "zelk/blend/blt16.h"

#include "zelk/blend/blt_partial.h"
#include "zelk/blend/coverage_steps.h"
#include "zelk/blend/pixel_blend.h"
#include "zelk/core/libzelk_bit.h"

namespace zelk {

using namespace detail;

namespace {

// Colour only at weight c (O), destination alpha kept; the colour's alpha is not used.
template <bool Gamma>
void Normal32Line(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp16* src, int count)
{
    // Opacity and colour are read once, before the first pixel is written.
    const uint32_t o = info->opacity;
    const TBpp32 c = info->color;
    // The gamma tables are fetched once per line, and only in the gamma instantiation; the plain
    // one passes an empty value.
    const NBltGamma<TBpp32> g = Gamma ? NBltGamma<TBpp32>::Fetch() : NBltGamma<TBpp32>{};
    for (int i = 0; i < count; ++i) {
        if (src[i].v == 0) continue;
        uint32_t e = src[i].v >> 8;
        // Coverage 0x8000 gives 128, and opacity 128 brings it down to 64. Coverage from 1 to 255
        // has a zero high byte and so mixes at weight 0.
        if (o != 255) e = D8(e * o);
        if (e == 255)
            CopyColour(dst + i, c);
        else
            MixColour<TBpp32, Gamma>(dst + i, c, e, g);
    }
}

// Source-over of the colour at coverage c (O); the colour's alpha is not used.
template <bool Gamma>
void NormalDA32Line(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp16* src, int count)
{
    const uint32_t o = info->opacity;
    const TBpp32 c = info->color;
    const NBltGamma<TBpp32> g = Gamma ? NBltGamma<TBpp32>::Fetch() : NBltGamma<TBpp32>{};
    for (int i = 0; i < count; ++i) {
        const uint32_t v = src[i].v;
        if (v == 0) continue;
        const uint32_t da = dst[i].a;
        if (da == 0) {
            dst[i] = c;
            // Both forms bring the weight to 8 bits: opacity 128 with v = 32768 stores 64. The
            // stored alpha replaces the colour's own. For v below 256 it is 0, though the colour
            // channels are still written.
            dst[i].a = uint8_t(o == 255 ? v >> 8 : (o * v) >> 16);
        } else if (o == 255 && v == 65535) {
            // Demands all 16 bits of coverage, not just a high byte of 255.
            dst[i] = c;
            dst[i].a = 255;
        } else if (da == 255) {
            // The destination alpha is already 255 and source-over leaves it so, which reduces the
            // case to a colour mix.
            MixColour<TBpp32, Gamma>(dst + i, c, D8((v >> 8) * o), g);
        } else {
            TBpp32 s = c;
            // Coverage becomes the source alpha while the opacity is passed beside it; multiplying
            // it in here as well would count it twice.
            s.a = uint8_t(v >> 8);
            detail::SetPartialAlpha<Gamma>(dst + i, s, o, g);
        }
    }
}

// The erases weigh by the coverage on the destination's scale.
template <typename D>
struct NWeight16 {
    // Onto 32- and 8-bit lines this is the high byte, so coverage below 256 weighs 0; onto 64- and
    // 16-bit lines it is v itself.
    uint32_t operator()(const TBpp16& s) const { return NFrom16<D>::Weight(s.v); }
};

// Mode picks between lowering the destination by the weight and scaling it; Inverse makes the
// uncovered part the one that is erased.
template <typename D, TErase Mode, bool Inverse>
void Erase16(const CBltInfo<D>* info, D* dst, const TBpp16* src, int count)
{
    EraseLine<D, Mode, Inverse>(*info, dst, src, count, NWeight16<D>{}, NNoStep{});
}

// Set chooses between setting and clearing, high chooses which side of the threshold is acted on;
// the other pixels keep their bit. bit must be 0 or more.
template <bool Set>
inline void BitsWhere(TBpp1* line, int bit, const TBpp16* src, int count, bool high)
{
    for (int i = 0; i < count; ++i) {
        if ((src[i].v >= 32768) != high) continue;
        // For bit 5 and i = 4, x is 9: bit 1 of byte 1.
        const int x = bit + i;
        const uint8_t mask = uint8_t(_bf[x & 7]);
        uint8_t& byte = line[x >> 3].v;
        byte = Set ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
    }
}

} // namespace

// --- 64-bit destination ---

void CBlt16::Copy(const Info64* info, TBpp64* dst, const TBpp16* src, int count)
{
    // Replaces every pixel, also where coverage is 0, which leaves the colour at alpha 0. The
    // opacity plays no part.
    const TBpp64 c = info->color;
    for (int i = 0; i < count; ++i) {
        dst[i] = c;
        dst[i].a = src[i].v;
    }
}

void CBlt16::Normal(const Info64* info, TBpp64* dst, const TBpp16* src, int count)
{
    const uint64_t o = info->opacity;
    const TBpp64 c = info->color;
    for (int i = 0; i < count; ++i)
        if (src[i].v != 0) PixelSet(dst + i, &c, uint16_t(D16(src[i].v * o)));
}

void CBlt16::NormalDA(const Info64* info, TBpp64* dst, const TBpp16* src, int count)
{
    const uint64_t o = info->opacity;
    const TBpp64 c = info->color;
    for (int i = 0; i < count; ++i) {
        const uint32_t v = src[i].v;
        if (v == 0) continue;
        // At full coverage the opacity is taken as it is, without a division. The same w then
        // serves as the new alpha of an empty pixel and as the opacity of both formulas.
        const uint16_t w = uint16_t(v == 65535 ? o : D16(o * v));
        const uint32_t da = dst[i].a;
        if (da == 0) {
            dst[i] = c;
            dst[i].a = w;
        } else if (v == 65535 && o == 65535) {
            dst[i] = c;
        } else if (da == 65535) {
            // An opaque destination needs only the plain formula; the DA form is kept for partial
            // alpha.
            PixelSet(dst + i, &c, w);
        } else {
            PixelSetDA(dst + i, &c, w);
        }
    }
}

// The masking layer's opacity scales the cut below full, as it does into 32-bit.
void CBlt16::SubAlpha(const Info64* info, TBpp64* dst, const TBpp16* src, int count)
{
    const uint32_t o = info->opacity;
    for (int i = 0; i < count; ++i) {
        uint32_t v = src[i].v;
        if (v == 0) continue;
        // With o = 32768, coverage 40000 cuts 20000: alpha 65535 drops to 45535, and alpha 15000
        // stops at 0.
        if (o < 65535) v = uint32_t(D16(uint64_t(v) * o));
        dst[i].a = uint16_t(dst[i].a > v ? dst[i].a - v : 0u);
    }
}

// Pixels without coverage lose the most here, so a zero source value is not one to skip.
void CBlt16::SubAlpha_I(const Info64* info, TBpp64* dst, const TBpp16* src, int count)
{
    Erase16<TBpp64, TErase::Subtract, true>(info, dst, src, count);
}

void CBlt16::SubAlpha2(const Info64* info, TBpp64* dst, const TBpp16* src, int count)
{
    Erase16<TBpp64, TErase::Multiply, false>(info, dst, src, count);
}

// --- 32-bit destination ---

void CBlt16::Copy(const Info32* info, TBpp32* dst, const TBpp16* src, int count)
{
    const TBpp32 c = info->color;
    for (int i = 0; i < count; ++i) {
        dst[i] = c;
        // Coverage loses its low byte, so values below 256 give alpha 0.
        dst[i].a = uint8_t(src[i].v >> 8);
    }
}

void CBlt16::Normal(const Info32* info, TBpp32* dst, const TBpp16* src, int count)
{
    // The flag is tested once per line and selects a whole loop, so no pixel pays for it.
    const bool gamma = info->OpacityGamma() >= 256;
    (gamma ? Normal32Line<true> : Normal32Line<false>)(info, dst, src, count);
}

void CBlt16::NormalDA(const Info32* info, TBpp32* dst, const TBpp16* src, int count)
{
    const bool gamma = info->OpacityGamma() >= 256;
    (gamma ? NormalDA32Line<true> : NormalDA32Line<false>)(info, dst, src, count);
}

void CBlt16::SubAlpha(const Info32* info, TBpp32* dst, const TBpp16* src, int count)
{
    Erase16<TBpp32, TErase::Subtract, false>(info, dst, src, count);
}

void CBlt16::SubAlpha_I(const Info32* info, TBpp32* dst, const TBpp16* src, int count)
{
    Erase16<TBpp32, TErase::Subtract, true>(info, dst, src, count);
}

void CBlt16::SubAlpha2(const Info32* info, TBpp32* dst, const TBpp16* src, int count)
{
    Erase16<TBpp32, TErase::Multiply, false>(info, dst, src, count);
}

void CBlt16::SubAlpha2_I(const Info32* info, TBpp32* dst, const TBpp16* src, int count)
{
    Erase16<TBpp32, TErase::Multiply, true>(info, dst, src, count);
}

// --- 16-bit destination ---

void CBlt16::Copy(const Info16*, TBpp16* dst, const TBpp16* src, int count)
{
    for (int i = 0; i < count; ++i) dst[i] = src[i];
}

void CBlt16::Or(const Info16*, TBpp16* dst, const TBpp16* src, int count)
{
    // A bitwise or, not a maximum: 0x0F00 with 0x00F0 gives 0x0FF0, more than either.
    for (int i = 0; i < count; ++i) dst[i].v = uint16_t(dst[i].v | src[i].v);
}

// The coverage alone is the weight; the opacity only gates the exact copy.
void CBlt16::Normal(const Info16* info, TBpp16* dst, const TBpp16* src, int count)
{
    const uint64_t o = info->opacity, c = info->color.v;
    for (int i = 0; i < count; ++i) {
        const uint64_t v = src[i].v;
        if (v == 0) continue;
        if (v == 65535 && o == 65535)
            dst[i].v = uint16_t(c);
        else
            dst[i].v = uint16_t(D16(v * c + (65535u - v) * dst[i].v));
    }
}

void CBlt16::Sub(const Info16* info, TBpp16* dst, const TBpp16* src, int count)
{
    Erase16<TBpp16, TErase::Subtract, false>(info, dst, src, count);
}

// Multiplicative erase, as onto 8-bit masks but on the 16-bit scale.
void CBlt16::Sub2(const Info16* info, TBpp16* dst, const TBpp16* src, int count)
{
    Erase16<TBpp16, TErase::Multiply, false>(info, dst, src, count);
}

// --- 8-bit destination ---

void CBlt16::Copy(const Info8*, TBpp8* dst, const TBpp16* src, int count)
{
    for (int i = 0; i < count; ++i) dst[i].v = uint8_t(src[i].v >> 8);
}

void CBlt16::Normal(const Info8* info, TBpp8* dst, const TBpp16* src, int count)
{
    const uint32_t o = info->opacity, c = info->color.v;
    for (int i = 0; i < count; ++i) {
        const uint32_t v = src[i].v;
        if (v == 0) continue;
        // Kept apart because the scaled weight is cut down, not rounded: opacity 128 at full
        // coverage gives (128 * 65535) >> 16 = 127.
        if (o == 255 && v == 65535) {
            dst[i].v = uint8_t(c);
            continue;
        }
        const uint32_t e = o != 255 ? (o * v) >> 16 : v >> 8;
        dst[i].v = uint8_t(D8(e * c + (255 - e) * dst[i].v));
    }
}

// The opacity scales the coverage once, as in Normal.
void CBlt16::Sub(const Info8* info, TBpp8* dst, const TBpp16* src, int count)
{
    const uint32_t o = info->opacity;
    for (int i = 0; i < count; ++i) {
        const uint32_t v = src[i].v;
        // Zero coverage needs no skip, as it subtracts 0. At full opacity v = 0x5000 takes 80 off,
        // so 200 becomes 120.
        const uint32_t u = o != 255 ? (o * v) >> 16 : v >> 8;
        dst[i].v = uint8_t(dst[i].v > u ? dst[i].v - u : 0u);
    }
}

void CBlt16::Sub2(const Info8* info, TBpp8* dst, const TBpp16* src, int count)
{
    Erase16<TBpp8, TErase::Multiply, false>(info, dst, src, count);
}

// --- 1-bit destination ---

void CBlt16::Or(const Info1*, TBpp1* dstLine, int dstBit, const TBpp16* src, int count)
{
    BitsWhere<true>(dstLine, dstBit, src, count, true);
}

void CBlt16::Dot(const Info1*, TBpp1* dstLine, int dstBit, const TBpp16* src, int count)
{
    BitsWhere<true>(dstLine, dstBit, src, count, true);
}

void CBlt16::Sub(const Info1*, TBpp1* dstLine, int dstBit, const TBpp16* src, int count)
{
    BitsWhere<false>(dstLine, dstBit, src, count, true);
}

void CBlt16::DotErase(const Info1*, TBpp1* dstLine, int dstBit, const TBpp16* src, int count)
{
    BitsWhere<false>(dstLine, dstBit, src, count, true);
}

void CBlt16::Sub_I(const Info1*, TBpp1* dstLine, int dstBit, const TBpp16* src, int count)
{
    // Clears where coverage is under half and leaves the rest, so the line keeps only bits that
    // were set and are covered.
    BitsWhere<false>(dstLine, dstBit, src, count, false);
}

// --- Kernel choice ---

namespace {

using F64 = BltFunc<TBpp64, TBpp16>;
using F32 = BltFunc<TBpp32, TBpp16>;

using K = CBlt16;

// Types without an entry get Copy, which overwrites the destination. SubAlpha2_I is not listed, as
// this class declares no 64-bit kernel for it.
constexpr NBltTable<F64> kTable64 = ColourModeTable<K, F64>(
    &K::Copy, {{TBltType::SubAlpha, &K::SubAlpha},
               {TBltType::SubAlpha_I, &K::SubAlpha_I},
               {TBltType::SubAlpha2, &K::SubAlpha2}});

constexpr NBltTable<F32> kTable32 = WithAlphaErases<K>(ColourModeTable<K, F32>(&K::Copy));

} // namespace

// The choosers of this class read info at once, so it must not be null, unlike those of CBlt1.
BltFunc<TBpp64, TBpp16> CBlt16::GetFunc64(const Info64* info) { return kTable64.Get(info->type); }

BltFunc<TBpp32, TBpp16> CBlt16::GetFunc32(const Info32* info) { return kTable32.Get(info->type); }

namespace {

// The masks run the same kernel names for the same types.
template <typename D>
BltFunc<D, TBpp16> MaskKernel(TBltType type)
{
    switch (type) {
    case TBltType::Normal:
    case TBltType::NormalDA: return &CBlt16::Normal;
    case TBltType::Sub:
    case TBltType::SubAlpha: return &CBlt16::Sub;
    case TBltType::SubAlpha2:
    case TBltType::Sub2: return &CBlt16::Sub2;
    default: return &CBlt16::Copy;
    }
}

} // namespace

BltFunc<TBpp16, TBpp16> CBlt16::GetFunc16(const Info16* info)
{
    // Handled before the shared switch because there is no 8-bit Or; for 8-bit masks that type
    // falls through to Copy.
    if (info->type == TBltType::Or) return &CBlt16::Or;
    return MaskKernel<TBpp16>(info->type);
}

BltFunc<TBpp8, TBpp16> CBlt16::GetFunc8(const Info8* info) { return MaskKernel<TBpp8>(info->type); }

BltFunc<TBpp1, TBpp16> CBlt16::GetFunc1(const Info1* info)
{
    switch (info->type) {
    case TBltType::Dot: return &CBlt16::Dot;
    case TBltType::Sub:
    case TBltType::SubAlpha: return &CBlt16::Sub;
    case TBltType::Sub_I: return &CBlt16::Sub_I;
    case TBltType::DotErase: return &CBlt16::DotErase;
    // Copy lands here too, so on a 1-bit line it only adds bits and does not clear those under low
    // coverage.
    default: return &CBlt16::Or;
    }
}

} // namespace zelk
