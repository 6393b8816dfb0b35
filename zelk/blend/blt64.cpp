/*
 * Copies, blends or erases with a line of 64-bit ARGB pixels, into 64- and 32-bit pixels and into
 * 16- and 8-bit ink masks. The GetFunc functions turn the record's type into a kernel, by table
 * for the colour destinations and by a single test for the masks. The mask kernels start from the
 * darkness of the source colour; the copies and Sub weight it by alpha first, while NormalDA folds
 * the alpha into its blend weight.
 */
#include "zelk/blend/blt64.h"

#include "zelk/blend/blt_colour_lines.h"
#include "zelk/blend/blt_vec_kernels.h"
#include "zelk/blend/pixel_blend.h"

#include <algorithm>

namespace zelk {

using namespace detail;

namespace {

// Ink density of a source pixel: 0 for white, 65535 for black.
inline uint32_t Density(const TBpp64& s) { return 65535u - ARGB2Y(s); }

inline uint32_t DensityByAlpha(const TBpp64& s)
{
    const uint32_t v = Density(s);
    // Opaque pixels skip the division, which would change nothing. Black at alpha 32768 gives
    // 32768.
    return s.a == 65535 ? v : uint32_t(D16(uint64_t(v) * s.a));
}

} // namespace

// --- Normal, NormalDA and the alpha erases ---

// The copy test reads the 16-bit source alpha, so into 32-bit a narrowed alpha of 255
// from below 65535 still blends (which differs on the gamma path).
ZELK_BLT_DEFINE_CHOSEN(CBlt64, TBpp64, TBpp64, Normal)
ZELK_BLT_DEFINE_CHOSEN(CBlt64, TBpp64, TBpp64, NormalDA)
ZELK_BLT_DEFINE_COLOUR_NORMAL(CBlt64, TBpp32, TBpp64)
ZELK_BLT_DEFINE_ALPHA_ERASES(CBlt64, TBpp64, TBpp64)
ZELK_BLT_DEFINE_ALPHA_ERASES(CBlt64, TBpp32, TBpp64)

// --- 64-bit destination ---

void CBlt64::Copy(const Info64*, TBpp64* dst, const TBpp64* src, int count)
{
    // A count of zero or less copies nothing; a negative one would hand std::copy a reversed
    // range.
    if (count > 0) std::copy(src, src + count, dst);
}

void CBlt64::Or(const Info64*, TBpp64* dst, const TBpp64* src, int count)
{
    for (int i = 0; i < count; ++i) dst[i].argb |= src[i].argb;
}

void CBlt64::Mix(const Info64* info, TBpp64* dst, const TBpp64* src, int count)
{
    const uint32_t o = info->opacity;
    // Empty source pixels are not skipped, because they thin the destination: at opacity 32768 one
    // takes an alpha of 65535 down to 32767 and leaves the colour.
    for (int i = 0; i < count; ++i) PixelSetMix_Inline(dst + i, src[i], o);
}

// --- 32-bit destination ---

void CBlt64::Copy(const Info32*, TBpp32* dst, const TBpp64* src, int count)
{
    for (int i = 0; i < count; ++i) dst[i] = Bpp32(src[i]);
}

// --- Masks ---

void CBlt64::Copy(const Info16*, TBpp16* dst, const TBpp64* src, int count)
{
    for (int i = 0; i < count; ++i) dst[i].v = uint16_t(DensityByAlpha(src[i]));
}

void CBlt64::NormalDA(const Info16* info, TBpp16* dst, const TBpp64* src, int count)
{
    const uint64_t o = info->opacity;
    for (int i = 0; i < count; ++i) {
        const uint64_t v = Density(src[i]);
        // k is the opacity scaled by the source alpha. The weights k and 65535 - k add up to
        // 65535, so the mix below stays within 16 bits: black at k = 32768 over an empty mask
        // gives 32768.
        const uint64_t k = src[i].a == 65535 ? o : D16(o * src[i].a);
        dst[i].v = uint16_t(D16(v * k + (65535u - k) * dst[i].v));
    }
}

void CBlt64::Copy(const Info8*, TBpp8* dst, const TBpp64* src, int count)
{
    // Keeps the high byte, so 65535 becomes 255 and anything below 256 becomes 0.
    for (int i = 0; i < count; ++i) dst[i].v = uint8_t(DensityByAlpha(src[i]) >> 8);
}

void CBlt64::Sub(const Info8* info, TBpp8* dst, const TBpp64* src, int count)
{
    const uint64_t o = info->opacity;
    for (int i = 0; i < count; ++i) {
        // The opacity is on the 8-bit scale here, so dividing by 65535 leaves an amount of 0 to
        // 255: full density at opacity 255 gives 255, density 32768 gives 127.
        const uint32_t amount = uint32_t(D16(DensityByAlpha(src[i]) * o));
        // Stops at 0, since the unsigned difference would otherwise wrap round to a high value.
        dst[i].v = uint8_t(dst[i].v > amount ? dst[i].v - amount : 0u);
    }
}

// --- Kernel choice ---

namespace {

using F64 = BltFunc<TBpp64, TBpp64>;
using F32 = BltFunc<TBpp32, TBpp64>;
using F16 = BltFunc<TBpp16, TBpp64>;
using F8 = BltFunc<TBpp8, TBpp64>;

using K = CBlt64;

constexpr NBltTable<F64> kTable64 = WithAlphaErases<K>(
    ColourModeTable<K, F64>(&K::Copy, {{TBltType::Or, &K::Or}, {TBltType::Mix, &K::Mix}}));
// Or and Mix have no 32-bit kernels, so this table adds nothing to the colour modes and the
// erases.
constexpr NBltTable<F32> kTable32 = WithAlphaErases<K>(ColourModeTable<K, F32>(&K::Copy));

} // namespace

BltFunc<TBpp64, TBpp64> CBlt64::GetFunc64(const Info64* info) { return kTable64.Get(info->type); }

BltFunc<TBpp32, TBpp64> CBlt64::GetFunc32(const Info32* info) { return kTable32.Get(info->type); }

BltFunc<TBpp16, TBpp64> CBlt64::GetFunc16(const Info16* info)
{
    // Plain Normal also ends up at Copy, which overwrites the mask instead of blending into it.
    if (info->type == TBltType::NormalDA) return &CBlt64::NormalDA;
    return &CBlt64::Copy;
}

BltFunc<TBpp8, TBpp64> CBlt64::GetFunc8(const Info8* info)
{
    // Any type but Sub replaces the mask, the blending types included.
    if (info->type == TBltType::Sub) return &CBlt64::Sub;
    return &CBlt64::Copy;
}

} // namespace zelk
