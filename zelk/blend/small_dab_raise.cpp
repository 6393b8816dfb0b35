#include "zelk/blend/small_dab_raise.h"

#include "zelk/core/simd.h"

#include <algorithm>
#include <cstring>

namespace zelk {
namespace detail {

namespace {

// The byte shuffles that gather a row's coverages into the lanes of an aligned
// block of 8 pixels: for a row of w pixels (mirrored or not), lane k of the block
// whose first pixel lies o lanes before the row's first takes row pixel i = k - o,
// read i (mirrored: w - 1 - i) bytes above the row's lowest coverage; lanes outside
// the row take zero. The control of offset o starts 8 - o bytes into its line.
struct NPicks {
    alignas(16) uint8_t line[2][9][32];
};

constexpr NPicks MakePicks()
{
    NPicks p{};
    for (int mirrored = 0; mirrored < 2; ++mirrored)
        for (int w = 0; w <= 8; ++w)
            for (int b = 0; b < 32; ++b) {
                const int i = b - 8;
                p.line[mirrored][w][b] = i >= 0 && i < w ? uint8_t(mirrored ? w - 1 - i : i) : uint8_t(0x80);
            }
    return p;
}

constexpr NPicks kPicks = MakePicks();

// A row is loaded and stored as the aligned blocks of 8 pixels that hold it (one, or
// two where it crosses a boundary): a dab's row overlaps the rows of the dabs just
// before it, whose stores are often still on their way to the cache, and a load
// that covers exactly an earlier store takes its value from it, where a load that
// straddles stores of other offsets has to wait for them. Each block is one register
// of 16-bit lanes; lanes outside the row get a raise of 0, which keeps every pixel,
// and are stored as they were. The intrinsics need the level on the function that
// calls them: one body, spelt once, for each level's entry.
#define ZELK_SMALL_RAISE_ENTRY(Name, Target)                                                                 \
    Target void Name(const NSmallRaise8& job)                                                                \
    {                                                                                                        \
        using U16 = simd::Vec<uint16_t, 8>;                                                                  \
        if (job.width < 1) return;                                                                           \
        const bool mirrored = job.columnStep < 0;                                                            \
        const int offset = int(reinterpret_cast<uintptr_t>(job.pixels) & 7);                                 \
        const uint8_t* picks = kPicks.line[mirrored][job.width] + 8 - offset;                                \
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picks));                      \
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picks + 8));                 \
        const int blocks = offset + job.width > 8 ? 2 : 1;                                                   \
        const ptrdiff_t lowest = mirrored ? -(job.width - 1) : 0;                                            \
        const U16 opacity = U16{} + uint16_t(job.opacity), value = U16{} + uint16_t(job.value);              \
        const U16 cap = U16{} + uint16_t(job.cap);                                                           \
        uint8_t* row = job.pixels - offset;                                                                  \
        const uint8_t* cover = job.cover + lowest;                                                           \
        for (int j = 0; j < job.rows; ++j, row += job.pixelStep, cover += job.coverStep) {                   \
            const __m128i covers = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cover));                 \
            for (int b = 0; b < blocks; ++b) {                                                               \
                uint8_t* block = row + 8 * b;                                                                \
                const __m128i covered = _mm_shuffle_epi8(covers, b ? second : first);                        \
                const U16 strength = simd::Div255(U16(_mm_cvtepu8_epi16(covered)) * opacity);                \
                const U16 raise = simd::Div255(strength * value);                                            \
                const U16 old = U16(_mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<__m128i*>(block))));  \
                const U16 raised = old > raise ? old : raise;                                                \
                const U16 kept = old >= cap ? old : raised;                                                  \
                _mm_storel_epi64(reinterpret_cast<__m128i*>(block),                                          \
                                 _mm_packus_epi16(__m128i(kept), __m128i(kept)));                            \
            }                                                                                                \
        }                                                                                                    \
    }

ZELK_SMALL_RAISE_ENTRY(RaiseSse41, ZELK_TARGET_SSE41)
ZELK_SMALL_RAISE_ENTRY(RaiseAvx2, ZELK_TARGET_AVX2)
#undef ZELK_SMALL_RAISE_ENTRY

const NCpuChoice<TSmallRaise8> kLevels{{&SmallRaise8Scalar, &RaiseSse41, &RaiseAvx2}};

// The rim N pixels at a time, in 32-bit lanes; a block none of whose rim pixels lies
// below the cap takes no count. The loads, stores and the test of a block are the
// level's own instructions (LOAD, STORE, ANY), which generic lane code would spell
// byte by byte.
#define ZELK_RIM_RAISE_ENTRY(Name, Target, N, LOAD, STORE, ANY)                                              \
    Target void Name(const NRimRaise8& job)                                                                  \
    {                                                                                                        \
        using I32 = simd::Vec<int32_t, N>;                                                                   \
        using F32 = simd::Vec<float, N>;                                                                     \
        I32 lane;                                                                                            \
        for (int i = 0; i < N; ++i) lane[i] = i;                                                             \
        const I32 zero = I32{} + 0, last = I32{} + job.last, samples = I32{} + job.samples;                  \
        const F32 inverse = F32{} + 1.0f / float(job.samples);                                               \
        const I32 cap = I32{} + int32_t(job.cap), opacity = I32{} + int32_t(job.opacity);                    \
        const I32 value = I32{} + int32_t(job.value);                                                        \
        for (int j = 0; j < job.rows; ++j) {                                                                 \
            uint8_t* row = job.pixels + j * job.pixelStep;                                                   \
            const int32_t* rowLines = job.halfWidths + j * job.lines;                                        \
            const I32 rowOffset = I32{} + (job.o0 + j * job.oStep);                                          \
            for (int part = 0; part < 2; ++part) {                                                           \
                const int a = job.runs[4 * j + 2 * part], b = job.runs[4 * j + 2 * part + 1];                \
                for (int x = a; x < b; x += N) {                                                             \
                    const int xs = std::min(x, job.width - N);                                               \
                    const I32 px = lane + xs;                                                                \
                    const I32 old = LOAD(row + xs);                                                          \
                    const I32 open = (px >= x) & (px < b) & (old < cap);                                     \
                    if (!ANY(open)) continue;                                                                \
                    I32 inside = zero;                                                                       \
                    if (job.columns) {                                                                       \
                        const int32_t* w0 = job.halfWidths + (xs - job.firstColumn);                         \
                        for (int e = 0; e < job.lines; ++e) {                                                \
                            I32 w;                                                                           \
                            std::memcpy(&w, w0 + e * job.lineStep, sizeof w);                                \
                            const I32 l = -w - rowOffset, h = w - rowOffset;                                 \
                            const I32 lo = l > zero ? l : zero, hi = h < last ? h : last;                    \
                            const I32 n = hi - lo + 1;                                                       \
                            inside += n > zero ? n : zero;                                                   \
                        }                                                                                    \
                    } else {                                                                                 \
                        const I32 o = px * job.oStep + job.o0;                                               \
                        for (int e = 0; e < job.lines; ++e) {                                                \
                            const I32 l = -rowLines[e] - o, h = rowLines[e] - o;                             \
                            const I32 lo = l > zero ? l : zero, hi = h < last ? h : last;                    \
                            const I32 n = hi - lo + 1;                                                       \
                            inside += n > zero ? n : zero;                                                   \
                        }                                                                                    \
                    }                                                                                        \
                    /* inside x 255 / samples, floored: the float quotient is off by at most one. */         \
                    const I32 scaled = inside * 255;                                                         \
                    I32 q = __builtin_convertvector(__builtin_convertvector(scaled, F32) * inverse, I32);    \
                    const I32 rest = scaled - q * samples;                                                   \
                    q += (rest >= samples) & 1;                                                              \
                    q -= (rest < zero) & 1;                                                                  \
                    const I32 s = opacity * q + 1, n = (value * ((s + (s >> 8)) >> 8)) + 1;                  \
                    const I32 raise = (n + (n >> 8)) >> 8;                                                   \
                    STORE(row + xs, (open & (raise > old)) ? raise : old);                                   \
                }                                                                                            \
            }                                                                                                \
        }                                                                                                    \
    }

#define ZELK_RIM_LOAD4(p) I32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(simd::Load<int32_t>(p))))
#define ZELK_RIM_STORE4(p, v)                                                                                \
    simd::Store<int32_t>(p, _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(__m128i(v), __m128i(v)),     \
                                                               _mm_setzero_si128())))
#define ZELK_RIM_ANY4(m) !_mm_testz_si128(__m128i(m), __m128i(m))
#define ZELK_RIM_LOAD8(p) I32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))))
#define ZELK_RIM_STORE8(p, v) _mm_storel_epi64(reinterpret_cast<__m128i*>(p), RimBytes8(__m256i(v)))
#define ZELK_RIM_ANY8(m) !_mm256_testz_si256(__m256i(m), __m256i(m))

// The low bytes of eight 32-bit lanes of at most 255, in the low 8 bytes.
ZELK_TARGET_AVX2 inline __m128i RimBytes8(__m256i v)
{
    const __m256i words = _mm256_packus_epi32(v, v);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    return _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
}

ZELK_RIM_RAISE_ENTRY(RimSse41, ZELK_TARGET_SSE41, 4, ZELK_RIM_LOAD4, ZELK_RIM_STORE4, ZELK_RIM_ANY4)
ZELK_RIM_RAISE_ENTRY(RimAvx2, ZELK_TARGET_AVX2, 8, ZELK_RIM_LOAD8, ZELK_RIM_STORE8, ZELK_RIM_ANY8)
#undef ZELK_RIM_RAISE_ENTRY
#undef ZELK_RIM_LOAD4
#undef ZELK_RIM_STORE4
#undef ZELK_RIM_ANY4
#undef ZELK_RIM_LOAD8
#undef ZELK_RIM_STORE8
#undef ZELK_RIM_ANY8

const NCpuChoice<TRimRaise8> kRimLevels{{&RimRaise8Scalar, &RimSse41, &RimAvx2}};

} // namespace

const NCpuChoice<TSmallRaise8>& SmallRaise8Levels() { return kLevels; }
const NCpuChoice<TRimRaise8>& RimRaise8Levels() { return kRimLevels; }

} // namespace detail
} // namespace zelk
