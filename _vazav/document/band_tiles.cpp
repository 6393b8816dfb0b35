#include "_vazav/document/band_tiles.h"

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
        for (int r = 0; r < N; ++r) {
            const TBpp32* from = image.PixelAddressNC(cx - x, r);
            std::memcpy(static_cast<void*>(t->PixelAddressNC(0, r)), from, N * sizeof(TBpp32));
            transparent = transparent || AnyTransparent(from, N);
        }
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
