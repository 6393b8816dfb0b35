#include "zelk/blend/small_dab_raise.h"

#include "zelk/core/simd.h"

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

} // namespace

const NCpuChoice<TSmallRaise8>& SmallRaise8Levels() { return kLevels; }

} // namespace detail
} // namespace zelk
