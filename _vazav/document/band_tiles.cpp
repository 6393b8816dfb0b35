#include "_vazav/document/band_tiles.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zelk {

namespace {

using NTiled = CImageTile<CImage32>;
constexpr int N = NTiled::TILE;

// Some pixel of the n from p on is fully transparent: only then can compaction's
// cleaning change a pixel.
bool AnyTransparent(const TBpp32* p, int n)
{
    uint32_t none = 0;
    for (int i = 0; i < n; ++i) none |= uint32_t(p[i].argb < 0x01000000u);
    return none != 0;
}

// One cell row of N pixels from from into a new tile's row to, whether some pixel is
// fully transparent. The tiles go to memory, so a 16-byte-aligned row is stored past
// the cache: the copy then does not read each line of the tile first, and leaves the
// cache to the next cells' layers.
bool CopyRow(TBpp32* to, const TBpp32* from)
{
    constexpr int LANES = 16 / sizeof(TBpp32);
    static_assert(N % LANES == 0, "a row is whole vectors");
    if (reinterpret_cast<uintptr_t>(to) % 16 != 0) {
        std::memcpy(static_cast<void*>(to), from, N * sizeof(TBpp32));
        return AnyTransparent(from, N);
    }
    // Alpha below 1 is a signed word below 0x01000000 after the sign bit is flipped.
    const __m128i flip = _mm_set1_epi32(int(0x80000000u)), limit = _mm_set1_epi32(int(0x81000000u));
    __m128i transparent = _mm_setzero_si128();
    for (int i = 0; i < N; i += LANES) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), v);
        transparent = _mm_or_si128(transparent, _mm_cmplt_epi32(_mm_xor_si128(v, flip), limit));
    }
    return _mm_movemask_epi8(transparent) != 0;
}

// The general way for one cell: the blit of the band's part over it, then its compaction.
void LayCell(NTiled& tile, CBltInfo<TBpp32>& info, CImage32& image, int x, int top, int col, int row)
{
    const int cx = col * N, w = std::min(N, x + image.Width() - cx);
    BltRectRuns(&info, tile, cx, top, image, cx - x, 0, w, N);
    tile.OptimizeTile(col, row, true);
}

} // namespace

void LayBand(NTiled& tile, CBltInfo<TBpp32>& info, CImage32& image, int x, int top)
{
    const bool copy = info.type == TBltType::Copy, orOnto = info.type == TBltType::Or;
    if ((!copy && !orOnto) || image.Height() != N || top % N != 0 || x % N != 0 || top < 0 || x < 0) {
        LayBand<NTiled, CImage32>(tile, info, image, x, top);
        return;
    }
    const int row = top / N, end = std::min<int64_t>(int64_t(x) + image.Width(), tile.Width());
    const bool wholeRows = int64_t(top) + N <= tile.Height();
    for (int col = x / N; int64_t(col) * N < end; ++col) {
        const int cx = col * N;
        CImage32* present = tile.Tile(col, row);
        const TBpp32 flat = tile.TileColor(col, row);
        // Or lays the band as it is only onto an absent cell of colour 0.
        const bool plain = copy || (!present && flat == TBpp32{});
        // Every row of the cell is written next: a new tile needs no fill.
        CImage32* t = wholeRows && cx + N <= end && plain ? tile.TileAllocUnfilledNC(col, row) : nullptr;
        if (!t) {
            LayCell(tile, info, image, x, top, col, row);
            continue;
        }
        bool transparent = false;
        for (int r = 0; r < N; ++r)
            transparent = CopyRow(t->PixelAddressNC(0, r), image.PixelAddressNC(cx - x, r)) || transparent;
        // The stored rows are seen by other threads only after this.
        _mm_sfence();
        // The blit makes no tile for a cell whose every row is its flat colour already:
        // the cell keeps that colour as it was, uncleaned.
        if (!present && t->IsFlat(flat)) {
            tile.SetTileColor(col, row, flat);
            continue;
        }
        // Without a fully transparent pixel cleaning changes nothing.
        TBpp32 c;
        if (!transparent) {
            if (NTiled::ReduceTile(t, false, &c)) tile.SetTileColor(col, row, c);
        } else {
            tile.OptimizeTile(col, row, true);
        }
    }
}

} // namespace zelk
