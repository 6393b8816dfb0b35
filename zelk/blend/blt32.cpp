/*
 * Converts or blends a line of 32-bit ARGB pixels into 64-, 32-, 8- or 1-bit pixels, at equal size
 * or, into 32-bit, stretched by nearest-neighbour lookup. The GetFunc functions turn the record's
 * type into a kernel, by constexpr table for the colour destinations and by branching for the
 * masks, and the kernel then runs over the line. Opacity, colours and tolerance come from the
 * record, and the kernels keep no state between calls. Copy and Normal into masks treat the source
 * as ink, so dark pixels give high bytes or set bits, while Bucket writes 0 for a match.
 */
#include "zelk/blend/blt32.h"

#include "zelk/blend/blt_colour_lines.h"
#include "zelk/blend/blt_vec_kernels.h"
#include "zelk/blend/coverage_steps.h"
#include "zelk/blend/pixel_blend.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/simd.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zelk {

// ---- into 64-bit ----

void CBlt32::Copy(const CBltInfo<TBpp64>*, TBpp64* dst, const TBpp32* src, int count)
{
    for (int i = 0; i < count; ++i) dst[i] = detail::Shift8(src[i], uint16_t(src[i].a << 8));
}

ZELK_BLT_DEFINE_CHOSEN(CBlt32, TBpp64, TBpp32, Normal)

ZELK_BLT_DEFINE_CHOSEN(CBlt32, TBpp64, TBpp32, NormalDA)

ZELK_KERNEL_FLATTEN void CBlt32::Above(const CBltInfo<TBpp64>* info, TBpp64* dst,
                                       const TBpp32* src, int count)
{
    detail::WithTexture(*info, [&](auto texture) {
        const uint32_t o = info->opacity;
        for (int i = 0; i < count; ++i) {
            unsigned m = src[i].a;
            if (m == 0) continue;
            m = texture(m, i);
            // The 8-bit division on an 8 x 16-bit product: full gives 65534.
            const uint16_t a = uint16_t(D8(m * o));
            // Takes the higher coverage instead of adding up, so passing again at the same
            // strength changes nothing: a = 30000 over an alpha of 40000 leaves the pixel, colour
            // included. The strict test also means a = 0 writes nothing.
            if (dst[i].a < a) dst[i] = detail::Shift8(src[i], a);
        }
    });
}

ZELK_BLT_DEFINE_ALPHA_ERASES(CBlt32, TBpp64, TBpp32)




// ---- into 32-bit ----

void CBlt32::Copy(const CBltInfo<TBpp32>*, TBpp32* dst, const TBpp32* src, int count)
{
    // The test keeps a negative count from becoming a huge unsigned byte size.
    if (count > 0) NMemCpy(dst, src, (unsigned long)count * sizeof(TBpp32));
}

void CBlt32::And(const CBltInfo<TBpp32>*, TBpp32* dst, const TBpp32* src, int count)
{
    for (int i = 0; i < count; ++i) dst[i].argb &= src[i].argb;
}

void CBlt32::Or(const CBltInfo<TBpp32>*, TBpp32* dst, const TBpp32* src, int count)
{
    for (int i = 0; i < count; ++i) dst[i].argb |= src[i].argb;
}

ZELK_BLT_DEFINE_CHOSEN(CBlt32, TBpp32, TBpp32, Normal)
ZELK_BLT_DEFINE_CHOSEN(CBlt32, TBpp32, TBpp32, NormalDA)
ZELK_BLT_DEFINE_ALPHA_ERASE(CBlt32, TBpp32, TBpp32, SubAlpha, false, false)
ZELK_BLT_DEFINE_ALPHA_ERASE(CBlt32, TBpp32, TBpp32, SubAlpha_I, true, false)
ZELK_BLT_DEFINE_ALPHA_ERASE(CBlt32, TBpp32, TBpp32, SubAlpha2, false, true)

void CBlt32::Key(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count)
{
    // The comparison below takes the whole word, so a pixel with the key's colour but another
    // alpha is still painted.
    const uint32_t key = info->keyColor.argb;
    const uint8_t o = info->opacity;
    for (int i = 0; i < count; ++i)
        if (src[i].argb != key) PixelSet(dst + i, src + i, o);
}

void CBlt32::A_Color(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* src, int count)
{
    const TBpp32 c = info->color;
    for (int i = 0; i < count; ++i)
        if (src[i].a != 0) PixelSetDA(dst + i, &c, src[i].a);
}

// ---- into 8-bit ----

namespace {

inline uint32_t Density(const TBpp32& s) { return 255u - ARGB2Y(s); }

} // namespace

void CBlt32::Copy(const CBltInfo<TBpp8>*, TBpp8* dst, const TBpp32* src, int count)
{
    // Black at alpha 128 gives 128 * 255 / 255 = 128; white or a fully transparent pixel gives 0.
    // The old mask value is overwritten.
    for (int i = 0; i < count; ++i) dst[i].v = uint8_t(D8(src[i].a * Density(src[i])));
}

void CBlt32::CopyA(const CBltInfo<TBpp8>*, TBpp8* dst, const TBpp32* src, int count)
{
    for (int i = 0; i < count; ++i) dst[i].v = src[i].a;
}

void CBlt32::Normal(const CBltInfo<TBpp8>* info, TBpp8* dst, const TBpp32* src, int count)
{
    const uint32_t o = info->opacity;
    for (int i = 0; i < count; ++i) {
        // Full opacity uses the alpha as it is, without the division. Below it the two multiply:
        // opacity 128 and alpha 128 give 16384 / 255 = 64.
        const uint32_t w = o == 255 ? src[i].a : D8(o * src[i].a);
        const TBpp8 v{uint8_t(Density(src[i]))};
        PixelSet(dst + i, &v, uint8_t(w));
    }
}

void CBlt32::Sub(const CBltInfo<TBpp8>* info, TBpp8* dst, const TBpp32* src, int count)
{
    const uint32_t o = info->opacity;
    for (int i = 0; i < count; ++i) {
        // Same weight as in Normal above; here it sets how much of the density is taken away from
        // the mask.
        const uint32_t w = o == 255 ? src[i].a : D8(o * src[i].a);
        const TBpp8 v{uint8_t(Density(src[i]))};
        PixelSetSub(dst + i, &v, uint8_t(w));
    }
}

namespace {

inline unsigned AbsDiff(unsigned a, unsigned b) { return a > b ? a - b : b - a; }

// Flattens a colour onto opaque white by its own alpha, so that two colours can be compared as
// they look on white. With alpha 0 the result is plain white, whatever colour the word still
// holds.
inline TBpp32 OverWhite(const TBpp32& c)
{
    TBpp32 w = MakeBpp32(0xFFFFFFFFu);
    PixelSet(&w, &c, 255);
    return w;
}

} // namespace

void CBlt32::Bucket(const CBltInfo<TBpp8>* info, TBpp8* dst, const TBpp32* src, int count)
{
    const TBpp32 ref = MakeBpp32(uint32_t(info->refColor));
    const int tol = info->tolerance;
    // Tolerances below 2 demand an identical word, alpha included, so 1 acts like 0 and no
    // flattening is needed.
    if (tol < 2) {
        for (int i = 0; i < count; ++i) dst[i].v = src[i].argb == ref.argb ? 0 : 255;
        return;
    }
    const TBpp32 refWhite = OverWhite(ref);
    // The limit applies to the sum of the three channel differences, not to each one. At tolerance
    // 10 it is 30, so a pixel that is 30 off in red alone still matches. The 64-bit type keeps 3 *
    // tol from overflowing.
    const int64_t limit = 3 * int64_t(tol);
    for (int i = 0; i < count; ++i) {
        const TBpp32 s = src[i];
        if (s.argb == ref.argb) {
            // Alpha is tested on the raw values before any flattening, so two pixels that look
            // alike on white still differ if their alphas are further apart than the tolerance.
            dst[i].v = 0;
        } else if (int64_t(AbsDiff(s.a, ref.a)) > tol) {
            dst[i].v = 255;
        } else {
            const TBpp32 c = OverWhite(s);
            const int64_t sum =
                AbsDiff(c.r, refWhite.r) + AbsDiff(c.g, refWhite.g) + AbsDiff(c.b, refWhite.b);
            dst[i].v = sum <= limit ? 0 : 255;
        }
    }
}

// ---- into 1-bit ----

namespace {

// The channel sum runs to 765, so the cut lies at half: grey 128 sums to 384 and is light, grey
// 127 sums to 381 and is dark.
inline bool IsLight(const TBpp32& s) { return unsigned(s.r) + s.g + s.b > 383; }

inline uint8_t& BitByte(TBpp1* line, int bit) { return line[bit >> 3].v; }
// Bits count from the lowest upwards within a byte: bit 10 is mask 0x04 in byte 1.
inline uint8_t BitMask(int bit) { return uint8_t(1u << (bit & 7)); }

} // namespace

void CBlt32::Normal(const CBltInfo<TBpp1>*, TBpp1* dstLine, int dstBit, const TBpp32* src,
                    int count)
{
    for (int i = 0; i < count; ++i) {
        if (src[i].a < 128) continue;
        const int b = dstBit + i;
        // Light pixels clear the bit and dark ones set it, so an opaque light source also wipes
        // old ink. Pixels below alpha 128 were skipped above and keep the old bit.
        if (IsLight(src[i])) BitByte(dstLine, b) &= uint8_t(~BitMask(b));
        else BitByte(dstLine, b) |= BitMask(b);
    }
}

void CBlt32::Sub(const CBltInfo<TBpp1>*, TBpp1* dstLine, int dstBit, const TBpp32* src, int count)
{
    for (int i = 0; i < count; ++i) {
        // Only dark pixels of enough alpha remove ink; light ones leave the bit alone, unlike in
        // Normal.
        if (src[i].a < 128 || IsLight(src[i])) continue;
        const int b = dstBit + i;
        BitByte(dstLine, b) &= uint8_t(~BitMask(b));
    }
}

// ---- kernel choice ----

namespace {

using F64 = BltFunc<TBpp64, TBpp32>;
using F32 = BltFunc<TBpp32, TBpp32>;

using K = CBlt32;

// Copy stands in for the types that have no kernel of their own. The function type F64 picks the
// right overload of each kernel name.
constexpr detail::NBltTable<F64> kTable64 = detail::WithAlphaErases<K>(
    detail::ColourModeTable<K, F64>(&K::Copy, {{TBltType::Above, &K::Above}}));

// The erases are listed one by one because CBlt32 declares no SubAlpha2_I into 32-bit.
constexpr detail::NBltTable<F32> kTable32 = detail::ColourModeTable<K, F32>(
    &K::Copy, {{TBltType::And, &K::And},
               {TBltType::Or, &K::Or},
               {TBltType::SubAlpha, &K::SubAlpha},
               {TBltType::SubAlpha_I, &K::SubAlpha_I},
               {TBltType::SubAlpha2, &K::SubAlpha2},
               {TBltType::Key, &K::Key},
               {TBltType::A_Color, &K::A_Color}});

} // namespace

BltFunc<TBpp64, TBpp32> CBlt32::GetFunc64(const CBltInfo<TBpp64>* info)
{
    return kTable64.Get(info->type);
}

BltFunc<TBpp32, TBpp32> CBlt32::GetFunc32(const CBltInfo<TBpp32>* info)
{
    return kTable32.Get(info->type);
}

BltFunc<TBpp8, TBpp32> CBlt32::GetFunc8(const CBltInfo<TBpp8>* info)
{
    switch (info->type) {
    case TBltType::Normal:
    // A mask pixel has no alpha of its own, so both types share one kernel.
    case TBltType::NormalDA: return &CBlt32::Normal;
    case TBltType::Sub: return &CBlt32::Sub;
    case TBltType::Bucket: return &CBlt32::Bucket;
    case TBltType::CopyA: return &CBlt32::CopyA;
    default: return &CBlt32::Copy;
    }
}

BltFunc<TBpp1, TBpp32> CBlt32::GetFunc1(const CBltInfo<TBpp1>* info)
{
    // There is no Copy into 1-bit, so a copy request also runs Normal and leaves the bits under
    // transparent source pixels as they were.
    if (info->type == TBltType::Sub) return &CBlt32::Sub;
    return &CBlt32::Normal;
}

// ---- stretched ----

namespace {

// Wrapping 32-bit steps; the shift is arithmetic, so positions left of 0 stay negative.
inline int StepIndex(uint32_t pos) { return int32_t(pos) >> 16; }

} // namespace

void CBltStr32::Copy(const CBltInfo<TBpp32>*, TBpp32* dst, const TBpp32* srcLine, int count,
                     int pos, int step)
{
    // Stepping is done unsigned because signed overflow would be undefined.
    uint32_t p = uint32_t(pos);
    int i = 0;
    // A whole number of destination pixels per source pixel (the zoomed view's staging
    // image takes its tiles so, at two and more) repeats each source pixel, where the
    // lookup of each index alone takes a dependent load per pixel. Only positions clear
    // of the 32-bit wrap, which the lookup keeps.
    const int repeat = step > 0 && 65536 % step == 0 ? 65536 / step : 0;
    // The last position is computed in 64 bits so that the check itself can't overflow. The
    // remainder test makes runs end exactly on a source pixel boundary: with step 32768, a start
    // fraction of 16384 fails it and takes the plain lookup.
    if (repeat > 0 && count > 0 && int32_t(p) >= 0 && int64_t(p) + int64_t(count - 1) * step <= INT32_MAX &&
        (p & 0xFFFFu) % uint32_t(step) == 0) {
        // The first source pixel's run may have begun left of the line.
        for (; i < count && (p & 0xFFFFu) != 0; ++i, p += uint32_t(step)) dst[i] = srcLine[StepIndex(p)];
        // From here p has no fraction, unless the line already ended in the loop above. With step
        // 16384 and a start of 32768, that loop writes two pixels and stops at 65536, source pixel
        // 1.
        const TBpp32* s = srcLine + StepIndex(p);
        if (repeat == 1) {
            std::copy_n(s, count - i, dst + i);
            return;
        }
        if (repeat == 2) {
            using V4 = simd::Vec<uint32_t, 4>;
            // Four source pixels fill eight destination pixels. p moves on by the same four source
            // pixels, so the loop at the end resumes in the right place.
            for (; i + 8 <= count; i += 8, s += 4, p += 8 * 32768u) {
                const V4 v = simd::Load<V4>(s);
                simd::Store(dst + i, V4(__builtin_shufflevector(v, v, 0, 0, 1, 1)));
                simd::Store(dst + i + 4, V4(__builtin_shufflevector(v, v, 2, 2, 3, 3)));
            }
        } else {
            for (; i + repeat <= count; i += repeat, ++s, p += 65536u) std::fill_n(dst + i, repeat, *s);
        }
    }
    // Finishes what the runs left over, or does the whole line when they don't apply. Step 98304
    // (1.5) from 0 reads source pixels 0, 1, 3, 4.
    for (; i < count; ++i, p += uint32_t(step)) dst[i] = srcLine[StepIndex(p)];
}

void CBltStr32::Normal(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* srcLine, int count,
                       int pos, int step)
{
    const uint8_t o = info->opacity;
    uint32_t p = uint32_t(pos);
    for (int i = 0; i < count; ++i, p += uint32_t(step)) {
        const TBpp32& s = srcLine[StepIndex(p)];
        if (s.a != 0) PixelSet(dst + i, &s, o);
    }
}

void CBltStr32::NormalDA(const CBltInfo<TBpp32>* info, TBpp32* dst, const TBpp32* srcLine,
                         int count, int pos, int step)
{
    const uint32_t o = info->opacity;
    uint32_t p = uint32_t(pos);
    for (int i = 0; i < count; ++i, p += uint32_t(step)) {
        const TBpp32 s = srcLine[StepIndex(p)];
        if (s.a == 0) continue;
        TBpp32& d = dst[i];
        if (d.a == 0) {
            d = s;
            // Adding 1 lets a shift replace the division: alpha 255 at opacity 128 gives 255 * 129
            // >> 8 = 128. Full opacity keeps the source alpha exactly.
            if (o != 255) d.a = uint8_t((uint32_t(s.a) * (o + 1)) >> 8);
        } else if ((s.a & o) == 255) {
            // Neither value exceeds 255, so the AND is 255 only when both are: an opaque source at
            // full opacity simply replaces the pixel.
            d = s;
        } else if (d.a == 255) {
            // An opaque destination stays opaque under source-over, so the blend that divides by
            // the combined alpha is needed only in the last branch.
            PixelSet(&d, &s, uint8_t(o));
        } else {
            PixelSetDA(&d, &s, uint8_t(o));
        }
    }
}

} // namespace zelk
