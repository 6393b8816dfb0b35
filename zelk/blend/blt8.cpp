// 8-bit coverage onto colour destinations (64- and 32-bit): the brush stroke's
// road onto layers. The colour comes from the record; see blt8.h for the contract.
#include "zelk/blend/blt8.h"

#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt8_vec.h"
#include "zelk/blend/blt8_vec_pick.h"
#include "zelk/blend/blt_family.h"
#include "zelk/blend/coverage_steps.h"
#include "zelk/blend/pixel_blend.h"
#include "zelk/blend/pixel_set_inline.h"

#include <iterator>
#include <type_traits>

namespace zelk {

namespace {

using detail::CopyColour;
using detail::EraseLine;
using detail::MixColour;
using detail::NCoverageWeight;
using detail::NNoStep;
using detail::TCover32;
using detail::TCover64;
using detail::TErase;
using detail::WithTexture;
using detail::WithTextureAirBrush;

template <typename D>
using NGamma = detail::NBltGamma<D>;

// Calls run(tables, integral_constant<bool, on>) with the gamma tables fetched once.
template <typename D, typename Run>
inline void WithGamma(bool on, Run&& run)
{
    // The flag travels as a type, so the loop can take it as a template argument and test it at
    // compile time. The empty tables passed when it is off are placeholders that a loop built
    // without gamma must not read.
    if (on)
        run(NGamma<D>::Fetch(), std::true_type{});
    else
        run(NGamma<D>{}, std::false_type{});
}

// --- 32-bit loops ---

// Colour laid over the pixel, alpha kept; full cover copies the colour channels.
template <bool Gamma, typename Step>
void Normal32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n, Step step,
              const NGamma<TBpp32>& g)
{
    const TBpp32 c = info.color;
    const uint32_t o = info.opacity;
    for (int i = 0; i < n; ++i) {
        uint32_t m = src[i].v;
        if (m == 0) continue;
        // The step sees only non-zero coverage, but may itself return 0, so the code below must
        // cope with that.
        m = step(m, i);
        if (o != 255) m = D8(m * o);
        TBpp32& d = dst[i];
        // This tests the coverage after step and opacity, so a textured or half-opaque dab does
        // not take the shortcut. The colour's own alpha weighs partial cover only.
        if (m == 255) {
            CopyColour(&d, c);
            continue;
        }
        MixColour<TBpp32, Gamma>(&d, c, D8(m * c.a), g);
    }
}

// Source over destination with straight alpha (the layer blend's Normal DA). Empty
// and opaque destinations skip the division.
template <bool Gamma, typename Step>
void NormalDA32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n, Step step,
                const NGamma<TBpp32>& g)
{
    const TBpp32 c = info.color;
    const uint32_t o = info.opacity;
    for (int i = 0; i < n; ++i) {
        uint32_t m = src[i].v;
        if (m == 0) continue;
        m = step(m, i);
        TBpp32& d = dst[i];
        const uint32_t da = d.a;
        if (da == 0) {
            // An empty pixel has no colour worth keeping, so it takes the record's. Its alpha is
            // the coverage times the opacity: m 200 at opacity 51 gives 40. The colour's own alpha
            // plays no part here.
            d = c;
            d.a = uint8_t(o == 255 ? m : D8(m * o));
            continue;
        }
        // This stores the colour's alpha along with its channels, so it holds only for an opaque
        // colour at full weight.
        if (c.a == 255 && o == 255 && m == 255) {
            d = c;
            continue;
        }
        const uint32_t e = D8(m * o);
        if (da == 255) {
            MixColour<TBpp32, Gamma>(&d, c, e, g);
            continue;
        }
        // Gamma is a constant in each instantiation, so the tables are read only in the loop that
        // was given fetched ones.
        if (Gamma) {
            PixelSetDA_Inline_Gamma(&d, c, int(e), g.toLinear, g.fromLinear);
            continue;
        }
        // A dab over its own colour skips the divisions: some 15% of a tiled blit.
        blend::BlendNormalDA<true>(&d, &c, uint8_t(e));
    }
}

// Paints the colour where the coverage is absent (k = 255 - m).
template <typename Step>
void NormalI32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n, Step step)
{
    const TBpp32 c = info.color;
    const uint32_t o = info.opacity;
    for (int i = 0; i < n; ++i) {
        const uint32_t m = src[i].v;
        // Full coverage would give k = 0 and change nothing, so this is the inverse loop's
        // counterpart of skipping m = 0.
        if (m == 255) continue;
        // Texture acts on the inverted value, not on the coverage itself. With m 55 and no
        // texture, k is 200, and opacity 51 brings it down to 40.
        uint32_t k = step(255 - m, i);
        if (o != 255) k = D8(k * o);
        TBpp32& d = dst[i];
        // Full weight stores the whole pixel, alpha included, whereas the mix below is weighed by
        // the colour's alpha.
        if (k == 255) {
            d = c;
            continue;
        }
        MixColour<TBpp32, false>(&d, c, D8(c.a * k), {});
    }
}

// --- 64-bit loops ---

template <bool Gamma>
void Normal64(const CBltInfo<TBpp64>& info, TBpp64* dst, const TBpp8* src, int n,
              const NGamma<TBpp64>& g)
{
    const TBpp64 c = info.color;
    const uint64_t o = info.opacity;
    for (int i = 0; i < n; ++i) {
        const uint32_t m = src[i].v;
        TBpp64& d = dst[i];
        // The destination's alpha is kept here, so colour put into an empty pixel would stay
        // invisible; such pixels are left untouched.
        if (m == 0 || d.a == 0) continue;
        if (m == 255 && o == 65535) {
            CopyColour(&d, c);
            continue;
        }
        // The weight runs from 0 to 65535: m 51 at full opacity gives 51 x 257 = 13107, a fifth.
        // The colour's alpha does not enter it.
        MixColour<TBpp64, Gamma>(&d, c, uint32_t(detail::CoverageWeight16(m, o)), g);
    }
}

// Source over destination for 64-bit layers, without a gamma variant. Empty pixels take the colour
// directly, and the rest go through BlendOver64 unless the dab covers them fully.
template <typename Step>
void NormalDA64(const CBltInfo<TBpp64>& info, TBpp64* dst, const TBpp8* src, int n, Step step)
{
    const TBpp64 c = info.color;
    const uint32_t o = info.opacity;
    for (int i = 0; i < n; ++i) {
        uint32_t m = src[i].v;
        if (m == 0) continue;
        m = step(m, i);
        TBpp64& d = dst[i];
        if (d.a == 0) {
            // A coverage removed by the texture or airbrush still leaves the colour.
            d = c;
            // At full coverage the opacity is stored as it is, because D8 on so wide a product
            // would come out slightly low.
            d.a = uint16_t(m == 255 ? o : D8(m * o));
            continue;
        }
        if (o == 65535 && m == 255) {
            d = c;
            continue;
        }
        // D8 on an 8 x 16-bit product runs slightly low; that is the stored value.
        detail::BlendOver64(&d, c, D8(m * o));
    }
}

// Mix moves colour and alpha towards the colour; PreserveAlpha keeps the alpha.
template <bool PreserveAlpha, typename Step>
void Mix64(const CBltInfo<TBpp64>& info, TBpp64* dst, const TBpp8* src, int n, Step step)
{
    const TBpp64 c = info.color;
    const uint64_t o = info.opacity;
    for (int i = 0; i < n; ++i) {
        TBpp64& d = dst[i];
        // All four channels are compared at once. A pixel that already equals the colour has
        // nowhere to move, so it is spared the step and the mix.
        if (d.argb == c.argb) continue;
        uint32_t m = src[i].v;
        if (m == 0) continue;
        m = step(m, i);
        // The mix moves alpha as well, so the old value has to be read before it.
        const uint16_t alpha = d.a;
        PixelSetMix_Inline(&d, c, static_cast<unsigned long>(detail::CoverageWeight16(m, o)));
        if (PreserveAlpha) d.a = alpha;
    }
}

// Above's blend of a stronger pixel, alpha kept. Out of the loop on purpose: inlined,
// the loop measured some 15% slower on dab rows.
[[gnu::noinline]] void BlendKeepingAlpha(TBpp64* d, const TBpp64& c, uint32_t e)
{
    const uint16_t alpha = d->a;
    PixelSet_Inline(d, c, e);
    d->a = alpha;
}

// The higher alpha wins: a weaker destination takes the colour at the dab's alpha,
// a stronger one is blended and keeps its alpha.
template <typename Step>
void Above64(const CBltInfo<TBpp64>& info, TBpp64* dst, const TBpp8* src, int n, Step step)
{
    const TBpp64 c = info.color;
    const uint32_t o = info.opacity;
    for (int i = 0; i < n; ++i) {
        uint32_t m = src[i].v;
        if (m == 0) continue;
        m = step(m, i);
        // The dab's alpha on the 16-bit scale, which makes it comparable with d.a: m 51 at full
        // opacity gives about 13107.
        const uint32_t e = D8(m * o);
        TBpp64& d = dst[i];
        // Equal alphas go to the blend, not here. If the step returned 0, e is 0 and this test
        // fails too, so a removed dab cannot lower the pixel's alpha.
        if (d.a < e) {
            d = c;
            d.a = uint16_t(e);
            continue;
        }
        BlendKeepingAlpha(&d, c, e);
    }
}

// --- Plain records: the vector heads, chosen once, then the scalar loop ---

// Whether a coverage step leaves the coverage alone (no texture).
template <typename Step>
constexpr bool kPlainStep = std::is_same<Step, NNoStep>::value;

template <typename D>
using Kernel = BltFunc<D, TBpp8>;
// Unlike Kernel, this takes the record by reference. Headed turns a pair of head and rest loop
// into a Kernel.
template <typename D>
using Line = void (*)(const CBltInfo<D>& info, D* dst, const TBpp8* src, int n);

// The Plain functions fix the step and gamma arguments of the general loops, so that each has a
// Line signature and can serve as a template argument of Headed.
void PlainNormal32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n)
{
    Normal32<false>(info, dst, src, n, NNoStep{}, {});
}
void PlainNormalDA32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n)
{
    NormalDA32<false>(info, dst, src, n, NNoStep{}, {});
}
// The coverage becomes the pixel's alpha. Every pixel is overwritten, so zero coverage leaves the
// colour with alpha 0, and the opacity is not read.
void PlainCopy32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n)
{
    TBpp32 c = info.color;
    for (int i = 0; i < n; ++i) {
        c.a = src[i].v;
        dst[i] = c;
    }
}
template <TErase Mode>
void PlainErase32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n)
{
    EraseLine<TBpp32, Mode, false>(info, dst, src, n, NCoverageWeight{}, NNoStep{});
}
void PlainNormal64(const CBltInfo<TBpp64>& info, TBpp64* dst, const TBpp8* src, int n)
{
    Normal64<false>(info, dst, src, n, {});
}

// Reports no pixels done, which leaves the whole line to the scalar loop on processors without the
// vector levels.
template <typename D>
int NoHead(const CBltInfo<D>&, D*, const TBpp8*, int)
{
    return 0;
}

// Head returns how many pixels it finished from the start of the line, and Rest does the others:
// if it reports 16 of 21, Rest gets the last 5. Rest counts from 0 again at the shifted pointers,
// so it must not depend on a pixel's position in the line. That is why textured loops stay out of
// this path.
template <typename D, detail::TCoverHead<D> Head, Line<D> Rest>
void Headed(const CBltInfo<D>* info, D* dst, const TBpp8* src, int n)
{
    const int done = Head(*info, dst, src, n);
    Rest(*info, dst + done, src + done, n - done);
}

// The order is plain, SSE4.1, AVX2 and must match the fields of NCpuChoice. All three levels share
// the same Rest, so only the head differs.
template <typename D, Line<D> Rest, detail::TCoverHead<D> Sse41, detail::TCoverHead<D> Avx2>
constexpr NCpuChoice<Kernel<D>> Levels()
{
    return {{&Headed<D, &NoHead<D>, Rest>, &Headed<D, Sse41, Rest>, &Headed<D, Avx2, Rest>}};
}

// The macro pastes the suffixes Sse41 and Avx2 onto Name, so both heads must exist under exactly
// those names.
#define ZELK_COVER8_LEVELS(D, Rest, Name) Levels<D, &Rest, &detail::Name##Sse41, &detail::Name##Avx2>()

// In the order of TCover32 and TCover64.
constexpr NCpuChoice<Kernel<TBpp32>> kLevels32[] = {
    ZELK_COVER8_LEVELS(TBpp32, PlainNormal32, Cover8Normal32),
    ZELK_COVER8_LEVELS(TBpp32, PlainNormalDA32, Cover8NormalDA32),
    ZELK_COVER8_LEVELS(TBpp32, PlainCopy32, Cover8Copy32),
    ZELK_COVER8_LEVELS(TBpp32, PlainErase32<TErase::Subtract>, Cover8SubAlpha32),
    ZELK_COVER8_LEVELS(TBpp32, PlainErase32<TErase::Multiply>, Cover8SubAlpha2_32),
};
constexpr NCpuChoice<Kernel<TBpp64>> kLevels64[] = {
    ZELK_COVER8_LEVELS(TBpp64, PlainNormal64, Cover8Normal64),
};

#undef ZELK_COVER8_LEVELS

// This catches a missing or extra entry, but not two entries in the wrong order. The tables are
// indexed by the enum value, so a swap would compile and run the wrong kernel.
static_assert(std::size(kLevels32) == size_t(TCover32::Count), "one entry per kernel");
static_assert(std::size(kLevels64) == size_t(TCover64::Count), "one entry per kernel");

// The static is built from the table on the first call, and the language guarantees that this
// happens once even with several threads. Later calls only index it.
Kernel<TBpp32> Picked(TCover32 k)
{
    static const detail::NPickedKernels<Kernel<TBpp32>, std::size(kLevels32)> picked(kLevels32);
    return picked[size_t(k)];
}

Kernel<TBpp64> Picked(TCover64 k)
{
    static const detail::NPickedKernels<Kernel<TBpp64>, std::size(kLevels64)> picked(kLevels64);
    return picked[size_t(k)];
}

} // namespace

// These hand out all levels of a kernel, where Picked gives the chosen one. The references point
// into constant tables and stay valid for the whole run.
const NCpuChoice<Kernel<TBpp32>>& detail::Cover8Levels(TCover32 kernel) { return kLevels32[int(kernel)]; }
const NCpuChoice<Kernel<TBpp64>>& detail::Cover8Levels(TCover64 kernel) { return kLevels64[int(kernel)]; }

// ===== 64-bit destinations =====

void CBlt8::Normal(const Info64* info, TBpp64* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    // Only lines without gamma have vector heads; gamma lines take the scalar loop with fetched
    // tables.
    if (!info->gamma) return Picked(TCover64::Normal)(info, dst, src, n);
    Normal64<true>(*info, dst, src, n, NGamma<TBpp64>::Fetch());
}

void CBlt8::NormalDA(const Info64* info, TBpp64* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    // The step's type is settled once per line and the loop is compiled for each type, so no pixel
    // has to ask whether there is a texture or airbrush.
    WithTextureAirBrush(*info, [&](auto step) { NormalDA64(*info, dst, src, n, step); });
}

namespace {

// Alpha lowered by 256 m, scaled by the 16-bit opacity below full; a full cut (m 255
// at full opacity) empties the pixel. The opacity is the masking layer's own, as it
// is into 32-bit.
inline void CutAlpha64(TBpp64& d, uint32_t m, uint32_t opacity)
{
    if (opacity >= 65535) {
        const uint32_t k = 256 * m;
        // The test for 255 is needed because 256 x 255 is only 65280, which would leave an opaque
        // pixel with alpha 255. The comparison with d.a stops the subtraction from wrapping.
        d.a = uint16_t(m == 255 || k >= d.a ? 0 : d.a - k);
        return;
    }
    // For example, m 100 at opacity 13107 (a fifth) gives 25600 / 5 = 5120: alpha 6000 drops to
    // 880, and alpha 5000 to 0.
    const uint32_t k = uint32_t(D16(uint64_t(256 * m) * opacity));
    d.a = uint16_t(k >= d.a ? 0 : d.a - k);
}

} // namespace

void CBlt8::SubAlpha(const Info64* info, TBpp64* dst, const TBpp8* src, int n)
{
    for (int i = 0; i < n; ++i)
        if (src[i].v != 0) CutAlpha64(dst[i], src[i].v, info->opacity);
}

void CBlt8::SubAlpha_I(const Info64* info, TBpp64* dst, const TBpp8* src, int n)
{
    // No coverage counts as 255 here, so at full opacity everything outside the shape is emptied.
    for (int i = 0; i < n; ++i)
        if (src[i].v != 255) CutAlpha64(dst[i], 255u - src[i].v, info->opacity);
}

void CBlt8::MaxAlpha(const Info64*, TBpp64* dst, const TBpp8* src, int n)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t m = src[i].v;
        // Full coverage sets no limit. Without this line its cap of 65280 would lower opaque
        // pixels slightly.
        if (m == 255) continue;
        TBpp64& d = dst[i];
        // The alpha is limited, not scaled: m 128 caps it at 32768, lower alphas stay as they are,
        // and m 0 empties the pixel.
        const uint32_t cap = 256 * m;
        if (d.a > cap) d.a = uint16_t(cap);
    }
}

void CBlt8::Mix(const Info64* info, TBpp64* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTextureAirBrush(*info, [&](auto step) { Mix64<false>(*info, dst, src, n, step); });
}

void CBlt8::MixPA(const Info64* info, TBpp64* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTextureAirBrush(*info, [&](auto step) { Mix64<true>(*info, dst, src, n, step); });
}

void CBlt8::Above(const Info64* info, TBpp64* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTextureAirBrush(*info, [&](auto step) { Above64(*info, dst, src, n, step); });
}

// ===== 32-bit destinations =====

void CBlt8::Copy(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    if (n > 0) Picked(TCover32::Copy)(info, dst, src, n);
}

void CBlt8::Normal(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTexture(*info, [&](auto step) {
        // The step arrives by value, so decltype gives the bare type that kPlainStep compares;
        // with a reference parameter it would not match, and the vector path would be lost.
        if constexpr (kPlainStep<decltype(step)>)
            if (info->OpacityGamma() < 256) return Picked(TCover32::Normal)(info, dst, src, n);
        // Reached by textured lines, with or without gamma, and by plain lines with gamma.
        WithGamma<TBpp32>(info->OpacityGamma() >= 256, [&](const NGamma<TBpp32>& g, auto gamma) {
            Normal32<decltype(gamma)::value>(*info, dst, src, n, step, g);
        });
    });
}

void CBlt8::NormalDA(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTexture(*info, [&](auto step) {
        if constexpr (kPlainStep<decltype(step)>)
            if (info->OpacityGamma() < 256) return Picked(TCover32::NormalDA)(info, dst, src, n);
        WithGamma<TBpp32>(info->OpacityGamma() >= 256, [&](const NGamma<TBpp32>& g, auto gamma) {
            NormalDA32<decltype(gamma)::value>(*info, dst, src, n, step, g);
        });
    });
}

void CBlt8::SubAlpha(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTexture(*info, [&](auto step) {
        // Erasing has no gamma variant, so a line without texture goes to the picked kernel in
        // every case.
        if constexpr (kPlainStep<decltype(step)>) return Picked(TCover32::SubAlpha)(info, dst, src, n);
        EraseLine<TBpp32, TErase::Subtract, false>(*info, dst, src, n, NCoverageWeight{}, step);
    });
}

// Without texture: the inverse coverage is not modulated.
void CBlt8::SubAlpha_I(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    EraseLine<TBpp32, TErase::Subtract, true>(*info, dst, src, n, NCoverageWeight{}, NNoStep{});
}

void CBlt8::SubAlpha2(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    if (n > 0) Picked(TCover32::SubAlpha2)(info, dst, src, n);
}

void CBlt8::Normal_I(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    if (n <= 0) return;
    WithTexture(*info, [&](auto step) { NormalI32(*info, dst, src, n, step); });
}

// Pushes each channel, alpha included, across the middle of its range. The record's colour is not
// used.
void CBlt8::ArgbMove(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    const uint32_t o = info->opacity;
    for (int i = 0; i < n; ++i) {
        const uint32_t m = src[i].v;
        if (m == 0) continue;
        // The shift is at most 127. Full coverage at opacity 51 gives 127 x 51 / 255, so 25.
        const uint32_t v = D8(127 * D8(m * o));
        TBpp32& d = dst[i];
        // With v no higher than 127, neither branch can leave 0..255: 128 goes down to 1 at the
        // lowest, and 127 up to 254. With v 25, 200 becomes 175 and 100 becomes 125.
        auto move = [v](uint8_t& x) { x = uint8_t(x >= 128 ? x - v : x + v); };
        move(d.b);
        move(d.g);
        move(d.r);
        move(d.a);
    }
}

void CBlt8::Dot(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    const TBpp32 c = info->color;
    const uint8_t o = info->opacity;
    // The coverage only selects pixels here; each dot is painted at the record's full opacity,
    // with no soft edge.
    detail::ForEachDot<true>(src, n, [&](int i) { PixelSet(dst + i, &c, o); });
}

void CBlt8::DotDA(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    const TBpp32 c = info->color;
    const uint8_t o = info->opacity;
    detail::ForEachDot<true>(src, n, [&](int i) { PixelSetDA(dst + i, &c, o); });
}

void CBlt8::DotErase(const Info32* info, TBpp32* dst, const TBpp8* src, int n)
{
    const uint8_t o = info->opacity;
    detail::ForEachDot<true>(src, n, [&](int i) {
        TBpp32& d = dst[i];
        // The opacity is the amount taken off and stops at 0: with opacity 30, alpha 100 becomes
        // 70 and alpha 20 becomes 0.
        d.a = uint8_t(d.a > o ? d.a - o : 0);
    });
}

} // namespace zelk
