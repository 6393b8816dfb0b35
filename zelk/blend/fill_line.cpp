/*
 * Paints one colour over part of a pixel row, for pixels of 1 to 64 bits. Fill takes whole pixels:
 * it picks a kernel by blend type through GetFunc, and the kernel clips a negative start before it
 * writes. The normal blends at 32 and 64 bits go through tables with one entry per CPU level,
 * where a vector head does the first part of a run and a scalar loop the rest. FillAA takes
 * fractional ends and the line's length instead, clips on both sides and, above 1 bit, scales the
 * opacity of the end pixels by their coverage.
 */
#include "zelk/blend/fill_line.h"

#include "zelk/blend/blt8_vec_pick.h"
#include "zelk/blend/fill_line_vec.h"
#include "zelk/blend/pixel_blend.h"
#include "zelk/blend/pixel_mix.h"
#include "zelk/core/libzelk_bit.h"
#include "zelk/core/tile_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace zelk {

namespace {

// --- Fill kernels ---

// The part of a run at index 0 and beyond; false when nothing is left.
inline bool ClipRun(int& x, int& count)
{
    // Only the left side is clipped; the caller has to keep x + count within the line. x = -3 with
    // count 5 becomes x = 0 with count 2.
    if (x < 0) {
        if (count <= -int64_t(x)) return false;
        count += x;
        x = 0;
    }
    return count > 0;
}

// Single-channel arithmetic of the 8- and 16-bit fills.
template <typename D> struct NChannel;
template <> struct NChannel<TBpp8> {
    using TValue = uint8_t;
    static constexpr uint32_t kFull = 255;
    static uint32_t Div(uint32_t x) { return D8(x); }
};
template <> struct NChannel<TBpp16> {
    using TValue = uint16_t;
    // The two weights in MixChannel add up to kFull, so its sum is at most 65535 * 65535 =
    // 4294836225 and still fits in 32 bits. A weight above kFull would break this, as kFull - w
    // would wrap around.
    static constexpr uint32_t kFull = 65535;
    static uint32_t Div(uint32_t x) { return uint32_t(D16(x)); }
};

// p mixed towards c by w; exactly c at full weight.
template <typename D>
inline void MixChannel(D* p, uint32_t c, uint32_t w)
{
    using Ch = NChannel<D>;
    if (w == Ch::kFull)
        p->v = typename Ch::TValue(c);
    else
        p->v = typename Ch::TValue(Ch::Div(w * c + (Ch::kFull - w) * p->v));
}

// The tile rows' own store of one colour, in pieces that keep its byte count an int.
template <typename D>
void CopyRun(const CBltInfo<D>* info, D* line, int x, int count)
{
    if (!ClipRun(x, count)) return;
    // A run of 2^28 pixels of 8 bytes would be 2^31 bytes, one more than an int can hold.
    constexpr int kPiece = 1 << 20;
    for (D* p = line + x; count > 0;) {
        const int k = std::min(count, kPiece);
        FillTileLine(reinterpret_cast<unsigned char*>(p), k * int(sizeof(D)), info->color);
        p += k;
        count -= k;
    }
}

template <typename D>
void NormalChannelRun(const CBltInfo<D>* info, D* line, int x, int count)
{
    if (info->opacity == NChannel<D>::kFull) {
        CopyRun(info, line, x, count);
        return;
    }
    if (!ClipRun(x, count)) return;
    const uint32_t c = info->color.v, o = info->opacity;
    for (D* p = line + x; count > 0; --count, ++p) MixChannel(p, c, o);
}

template <typename D>
void AboveChannelRun(const CBltInfo<D>* info, D* line, int x, int count)
{
    using Ch = NChannel<D>;
    if (!ClipRun(x, count)) return;
    const uint32_t o = info->opacity;
    // Scaled once before the loop. An 8-bit colour of 200 at opacity 128 gives about 100, so
    // pixels below that are raised to it and brighter ones stay.
    const uint32_t c = o == Ch::kFull ? info->color.v : Ch::Div(uint32_t(info->color.v) * o);
    for (D* p = line + x; count > 0; --count, ++p)
        if (p->v < c) p->v = typename Ch::TValue(c);
}

template <typename D, void (*F)(D*, const D*, typename TBltOpacity<D>::Type)>
void FormulaRun(const CBltInfo<D>* info, D* line, int x, int count)
{
    if (!ClipRun(x, count)) return;
    const D c = info->color;
    const auto o = info->opacity;
    for (D* p = line + x; count > 0; --count, ++p) F(p, &c, o);
}

// Transparent pixels become the colour, its alpha scaled by the opacity below full.
inline void PaintTransparent32(TBpp32* p, const TBpp32& c, uint32_t o)
{
    *p = c;
    if (o != 255) p->a = uint8_t(D8(uint32_t(c.a) * o));
}

// Picks the blend from the destination's alpha: Plain for opaque, Partial for translucent, and no
// blend for fully transparent pixels, whose leftover colour must not show through. Add, subtract
// and multiply thus also lay down the fill colour itself on transparent pixels.
template <void (*Plain)(TBpp32*, const TBpp32*, uint8_t),
          void (*Partial)(TBpp32*, const TBpp32*, uint8_t)>
inline void SplitByAlpha32(TBpp32* p, const TBpp32& c, uint8_t o)
{
    if (p->a == 255)
        Plain(p, &c, o);
    else if (p->a != 0)
        Partial(p, &c, o);
    else
        PaintTransparent32(p, c, o);
}

template <void (*Plain)(TBpp32*, const TBpp32*, uint8_t),
          void (*Partial)(TBpp32*, const TBpp32*, uint8_t)>
void SplitRun32(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count)
{
    if (!ClipRun(x, count)) return;
    const TBpp32 c = info->color;
    const uint8_t o = info->opacity;
    for (TBpp32* p = line + x; count > 0; --count, ++p) SplitByAlpha32<Plain, Partial>(p, c, o);
}

void NormalDARun32(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count)
{
    // The AND of two bytes is 255 only if both are 255. An opaque colour at full opacity hides
    // what was there, so the old pixels need not be read; with alpha 254 the blend loop runs.
    if ((info->opacity & info->color.a) == 255) {
        CopyRun(info, line, x, count);
        return;
    }
    SplitRun32<PixelSet, PixelSetDA>(info, line, x, count);
}

// --- The vector heads, chosen once, then the scalar loop ---

template <typename D, detail::TFillHead<D> Head, FillFunc<D> Rest>
void HeadedRun(const CBltInfo<D>* info, D* line, int x, int count)
{
    // Clipping comes first because Head gets a pointer and no index, and so could not tell that x
    // was negative.
    if (!ClipRun(x, count)) return;
    // Head returns how many pixels it finished from the left, and Rest does what remains. If it
    // did 16 of 19, Rest would get x + 16 and 3; a remainder of 0 is turned away by its own
    // ClipRun.
    const int done = Head(*info, line + x, count);
    Rest(info, line, x + done, count - done);
}

// Builds the entry for one fill, ordered scalar, SSE4.1, AVX2. The scalar loop is both the first
// level and the tail of the other two, so it must blend as the heads do, or a seam would show
// where a head stops.
template <typename D, FillFunc<D> Rest, detail::TFillHead<D> Sse41, detail::TFillHead<D> Avx2>
constexpr NCpuChoice<FillFunc<D>> Levels()
{
    return {{Rest, &HeadedRun<D, Sse41, Rest>, &HeadedRun<D, Avx2, Rest>}};
}

// In the order of TFill.
constexpr NCpuChoice<FillFunc<TBpp32>> kLevels32[] = {
    Levels<TBpp32, &FormulaRun<TBpp32, PixelSet>, &detail::FillNormal32Sse41, &detail::FillNormal32Avx2>(),
    Levels<TBpp32, &NormalDARun32, &detail::FillNormalDA32Sse41, &detail::FillNormalDA32Avx2>(),
};
// NormalDA has no SSE4.1 head, so the scalar loop fills the middle slot.
constexpr NCpuChoice<FillFunc<TBpp64>> kLevels64[] = {
    Levels<TBpp64, &FormulaRun<TBpp64, PixelSet>, &detail::FillNormal64Sse41, &detail::FillNormal64Avx2>(),
    {{&FormulaRun<TBpp64, PixelSetDA>, &FormulaRun<TBpp64, PixelSetDA>,
      &HeadedRun<TBpp64, &detail::FillNormalDA64Avx2, &FormulaRun<TBpp64, PixelSetDA>>}},
};
// This checks the number of entries but not their order: two swapped entries would compile and run
// the wrong blend.
static_assert(std::size(kLevels32) == size_t(detail::TFill::Count), "one entry per fill");
static_assert(std::size(kLevels64) == size_t(detail::TFill::Count), "one entry per fill");

FillFunc<TBpp32> Picked32(detail::TFill k)
{
    // A function-local static is set up on the first call, once even with several threads, so
    // later calls only index the table.
    static const detail::NPickedKernels<FillFunc<TBpp32>, std::size(kLevels32)> picked(kLevels32);
    return picked[size_t(k)];
}

FillFunc<TBpp64> Picked64(detail::TFill k)
{
    static const detail::NPickedKernels<FillFunc<TBpp64>, std::size(kLevels64)> picked(kLevels64);
    return picked[size_t(k)];
}

template <typename D>
inline bool HasType(const CBltInfo<D>* info, TBltType t)
{
    // A null info matches no type, which is how the 8-, 16- and 64-bit GetFunc come to return Copy
    // for it.
    return info && info->type == t;
}

// --- Anti-aliased spans ---

inline double Frac(double v) { return v - std::trunc(v); }

// opacity x coverage / 255 in every pixel type; full coverage keeps the opacity,
// which the division alone would lose one step of at 16 bits.
inline uint32_t CoverWeight(uint32_t o, int coverage)
{
    return coverage >= 255 ? o : D8(o * uint32_t(coverage));
}

// The single-pixel blend and the span blend of each type.
inline void AASingle(TBpp8* p, const TBpp8& c, uint32_t w) { PixelSet(p, &c, uint8_t(w)); }
inline void AASingle(TBpp16* p, const TBpp16& c, uint32_t w) { PixelSet(p, &c, uint16_t(w)); }
inline void AASingle(TBpp32* p, const TBpp32& c, uint32_t w) { PixelSetDA(p, &c, uint8_t(w)); }
inline void AASingle(TBpp64* p, const TBpp64& c, uint32_t w) { PixelSetDA(p, &c, uint16_t(w)); }

// Within a span an opaque 32- or 64-bit pixel goes through PixelSet and others through PixelSetDA;
// AASingle uses PixelSetDA at any alpha.
inline void AASpan(TBpp8* p, const TBpp8& c, uint32_t w) { MixChannel(p, c.v, w); }
inline void AASpan(TBpp16* p, const TBpp16& c, uint32_t w) { MixChannel(p, c.v, w); }
inline void AASpan(TBpp32* p, const TBpp32& c, uint32_t w)
{
    if (p->a == 255)
        PixelSet(p, &c, uint8_t(w));
    else
        PixelSetDA(p, &c, uint8_t(w));
}
inline void AASpan(TBpp64* p, const TBpp64& c, uint32_t w)
{
    if (p->a == 65535)
        PixelSet(p, &c, uint16_t(w));
    else
        PixelSetDA(p, &c, uint16_t(w));
}

// The ends may come in either order, and each end pixel is weighted by how much of it is covered.
// For 2.25 to 5.5 at 8 bits and opacity 255, pixel 2 gets 255 - int(63.75) = 192, pixels 3 and 4
// the full 255, and pixel 5 int(127.5) = 127. NaN ends and spans wholly outside the line paint
// nothing.
template <typename D>
void FillAASpan(const CBltInfo<D>* info, D* line, int length, double x0, double x1)
{
    if (!info || !line || length <= 0 || std::isnan(x0) || std::isnan(x1)) return;
    const double lo = std::min(x0, x1);
    double hi = std::max(x0, x1);
    if (hi < 0 || lo >= length) return;
    // Truncated ends; values beyond the line are clamped before the cast, which keeps
    // every comparison with a pixel index inside the line as it was.
    const int firstIndex = lo <= -1.0 ? -1 : int(lo);
    // For an end beyond the line lastIndex becomes length, which no pixel matches. With length 10
    // and x1 = 12.7 the loop stops at 9, and pixel 9 is not faded as a right end.
    const int lastIndex = hi >= length ? length : int(hi);
    if (hi >= length) hi = length - 1;
    const double start = lo > 0 ? lo : 0.0;
    const int begin = int(start);
    const uint32_t o = info->opacity;
    const D c = info->color;
    // With both ends in one pixel, the two edge weights would overwrite each other in the loop, so
    // the covered width is taken directly. 3.25 to 3.75 gives int(0.5 * 255) = 127.
    if (firstIndex == lastIndex) {
        const int coverage = int((Frac(hi) - Frac(start)) * 255);
        AASingle(line + begin, c, CoverWeight(o, coverage));
        return;
    }
    const int end = int(hi);
    const uint32_t firstWeight = CoverWeight(o, 255 - int(Frac(start) * 255));
    const uint32_t lastWeight = CoverWeight(o, int(Frac(hi) * 255));
    for (int i = begin; i <= end; ++i) {
        uint32_t w = o;
        if (i == firstIndex) w = firstWeight;
        if (i == lastIndex) w = lastWeight;
        AASpan(line + i, c, w);
    }
}

unsigned char* Bits(TBpp1* line) { return reinterpret_cast<unsigned char*>(line); }

} // namespace

const NCpuChoice<FillFunc<TBpp32>>& detail::FillLevels32(TFill kernel) { return kLevels32[int(kernel)]; }
const NCpuChoice<FillFunc<TBpp64>>& detail::FillLevels64(TFill kernel) { return kLevels64[int(kernel)]; }

// --- Kernels ---

void CFill8::Copy(const CBltInfo<TBpp8>* info, TBpp8* line, int x, int count) { CopyRun(info, line, x, count); }
void CFill8::Normal(const CBltInfo<TBpp8>* info, TBpp8* line, int x, int count) { NormalChannelRun(info, line, x, count); }
void CFill8::Above(const CBltInfo<TBpp8>* info, TBpp8* line, int x, int count) { AboveChannelRun(info, line, x, count); }

// One channel has no alpha, so NormalDA shares Normal. Types not named here fall back to Copy,
// which ignores the opacity.
FillFunc<TBpp8> CFill8::GetFunc(const CBltInfo<TBpp8>* info)
{
    if (HasType(info, TBltType::Normal) || HasType(info, TBltType::NormalDA)) return &CFill8::Normal;
    if (HasType(info, TBltType::Above)) return &CFill8::Above;
    return &CFill8::Copy;
}

void CFill16::Copy(const CBltInfo<TBpp16>* info, TBpp16* line, int x, int count) { CopyRun(info, line, x, count); }
void CFill16::Normal(const CBltInfo<TBpp16>* info, TBpp16* line, int x, int count) { NormalChannelRun(info, line, x, count); }
void CFill16::Above(const CBltInfo<TBpp16>* info, TBpp16* line, int x, int count) { AboveChannelRun(info, line, x, count); }

FillFunc<TBpp16> CFill16::GetFunc(const CBltInfo<TBpp16>* info)
{
    if (HasType(info, TBltType::Normal)) return &CFill16::Normal;
    if (HasType(info, TBltType::Above)) return &CFill16::Above;
    return &CFill16::Copy;
}

void CFill32::Copy(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count) { CopyRun(info, line, x, count); }
// The CPU choice is looked up inside the kernel, so GetFunc can return a fixed address whatever
// the CPU.
void CFill32::Normal(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count) { Picked32(detail::TFill::Normal)(info, line, x, count); }
void CFill32::NormalDA(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count) { Picked32(detail::TFill::NormalDA)(info, line, x, count); }
void CFill32::AddDA(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count) { SplitRun32<PixelSetAdd, PixelSetAddDA>(info, line, x, count); }
void CFill32::SubDA(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count) { SplitRun32<PixelSetSub, PixelSetSubDA>(info, line, x, count); }
void CFill32::MulDA(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count) { SplitRun32<PixelSetMul, PixelSetMulDA>(info, line, x, count); }

FillFunc<TBpp32> CFill32::GetFunc(const CBltInfo<TBpp32>* info)
{
    if (!info) return &CFill32::Copy;
    switch (info->type) {
    case TBltType::Normal: return &CFill32::Normal;
    case TBltType::NormalDA: return &CFill32::NormalDA;
    case TBltType::AddDA: return &CFill32::AddDA;
    case TBltType::SubDA: return &CFill32::SubDA;
    case TBltType::MulDA: return &CFill32::MulDA;
    default: return &CFill32::Copy;
    }
}

void CFill64::Copy(const CBltInfo<TBpp64>* info, TBpp64* line, int x, int count) { CopyRun(info, line, x, count); }
void CFill64::Normal(const CBltInfo<TBpp64>* info, TBpp64* line, int x, int count) { Picked64(detail::TFill::Normal)(info, line, x, count); }
void CFill64::NormalDA(const CBltInfo<TBpp64>* info, TBpp64* line, int x, int count) { Picked64(detail::TFill::NormalDA)(info, line, x, count); }

FillFunc<TBpp64> CFill64::GetFunc(const CBltInfo<TBpp64>* info)
{
    if (HasType(info, TBltType::Normal)) return &CFill64::Normal;
    if (HasType(info, TBltType::NormalDA)) return &CFill64::NormalDA;
    return &CFill64::Copy;
}

// --- Fill ---

void Fill(const CBltInfo<TBpp1>* info, TBpp1* line, int x, int count)
{
    if (!info || !line || !ClipRun(x, count)) return;
    TRop rop;
    switch (info->type) {
    case TBltType::Copy:
    case TBltType::NormalDA: rop = ROP_COPY; break;
    case TBltType::And: rop = ROP_AND; break;
    case TBltType::Or: rop = ROP_OR; break;
    case TBltType::Xor: rop = ROP_XOR; break;
    // Other types leave the row untouched, unlike the wider formats, whose GetFunc falls back to
    // Copy.
    default: return;
    }
    CBitOp::Fill(Bits(line), x, count, (info->color.v & 1) != 0, rop);
}

void Fill(const CBltInfo<TBpp8>* info, TBpp8* line, int x, int count)
{
    // The kernels read info without a check, so null is stopped here before one is called.
    if (info && line) CFill8::GetFunc(info)(info, line, x, count);
}

void Fill(const CBltInfo<TBpp16>* info, TBpp16* line, int x, int count)
{
    if (info && line) CFill16::GetFunc(info)(info, line, x, count);
}

void Fill(const CBltInfo<TBpp32>* info, TBpp32* line, int x, int count)
{
    if (info && line) CFill32::GetFunc(info)(info, line, x, count);
}

void Fill(const CBltInfo<TBpp64>* info, TBpp64* line, int x, int count)
{
    if (info && line) CFill64::GetFunc(info)(info, line, x, count);
}

// --- FillAA ---

void FillAA(const CBltInfo<TBpp1>* info, TBpp1* line, int length, double x0, double x1)
{
    if (!info || !line || length <= 0 || std::isnan(x0) || std::isnan(x1)) return;
    double lo = std::min(x0, x1), hi = std::max(x0, x1);
    if (hi < 0 || lo >= length) return;
    // Far beyond any line: bounded so the casts below stay defined.
    constexpr double kFar = 1099511627776.0; // 2^40
    lo = std::max(lo, -kFar);
    hi = std::min(hi, kFar);
    const int64_t first = int64_t(lo);
    // One bit cannot hold partial coverage, so whole pixels are set, their number being hi - lo +
    // 1 truncated. 2.25 to 5.5 gives int(4.25) = 4, pixels 2 to 5; 2.9 to 5.1 gives int(3.2) = 3,
    // pixels 2 to 4. The count runs from the unclipped first, so cutting off the left part does
    // not move the right end.
    const int64_t end = std::min<int64_t>(first + int64_t(hi - lo + 1), length);
    const int64_t begin = std::max<int64_t>(first, 0);
    if (end > begin)
        CBitOp::Fill(Bits(line), int(begin), int(end - begin), (info->color.v & 1) != 0, ROP_COPY);
}

void FillAA(const CBltInfo<TBpp8>* info, TBpp8* line, int length, double x0, double x1) { FillAASpan(info, line, length, x0, x1); }
void FillAA(const CBltInfo<TBpp16>* info, TBpp16* line, int length, double x0, double x1) { FillAASpan(info, line, length, x0, x1); }
void FillAA(const CBltInfo<TBpp32>* info, TBpp32* line, int length, double x0, double x1) { FillAASpan(info, line, length, x0, x1); }
void FillAA(const CBltInfo<TBpp64>* info, TBpp64* line, int length, double x0, double x1) { FillAASpan(info, line, length, x0, x1); }

} // namespace zelk
