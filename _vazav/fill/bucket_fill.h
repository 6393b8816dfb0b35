// The scan-line flood fills of the bucket, the wand and the gap-closing fill: the
// region of pixels like the seed's, grown span by span with four-way connectivity,
// written into an 8-bit fill mask (0 outside). The source pixels are only read.
//
// Every test compares a pixel against the reference, the source pixel under the
// seed read once before the fill starts, never against a neighbour:
//   8-bit   differs when v != ref and |v - ref| > tolerance (0 accepts only equals)
//   16-bit  differs when v != ref and |v - ref| > tolerance * 256
//   1-bit   differs when v != ref (the tolerance is not used)
//   32-bit  BucketPixelBreak(v, ref, tolerance); 64-bit the 16-bit-channel form.
//
// Seeds wait in a first-in first-out list; a seed is dropped once it is taken, so
// the list holds only the frontier of the fill, not the region behind it.
//
// Failures: a seed outside the source answers false with the mask untouched. A mask
// tile or a source row that cannot be had also answers false (the spans already
// written stay, the caller throws the mask away): an unreadable row must never read
// as open pixels the region would leak through.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/npos.h"
#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelk {

class CVazavEngine;

// What a flood fill reports. The caller zeroes it before the call.
struct CBucketResult {
    // The region reached the first or last row or column of the source.
    bool touchedBorder = false;
    // The region reached outside the area a fill allows (gap-closing and lasso fills).
    bool leaked = false;
    // Mask pixels written.
    int pixelCount = 0;
    // Pixels written by the lasso fill's gap pass.
    int gapCount = 0;
};

// True when a and b count as different colours at the tolerance. Below tolerance 2
// only equal words match; otherwise the alphas may differ by at most the tolerance
// and the colours, each laid over opaque white, by at most 3 x tolerance in the sum
// of the channel differences. The 64-bit form works on 16-bit channels (alpha
// against tolerance x 256, the colour sum against tolerance x 768).
bool BucketPixelBreak(TBpp32 a, TBpp32 b, int tolerance);
bool BucketPixelBreak(TBpp64 a, TBpp64 b, int tolerance);

// The difference test of one source pixel type (see the table above).
template <class P>
struct NBucketDiffer;

template <>
struct NBucketDiffer<TBpp8> {
    static bool Differs(TBpp8 v, TBpp8 ref, int tol)
    {
        const int d = int(v.v) - int(ref.v);
        return v.v != ref.v && (d < 0 ? -d : d) > tol;
    }
};
template <>
struct NBucketDiffer<TBpp16> {
    static bool Differs(TBpp16 v, TBpp16 ref, int tol)
    {
        const int d = int(v.v) - int(ref.v);
        return v.v != ref.v && int64_t(d < 0 ? -d : d) > int64_t(tol) * 256;
    }
};
template <>
struct NBucketDiffer<TBpp1> {
    static bool Differs(TBpp1 v, TBpp1 ref, int) { return (v.v & 1) != (ref.v & 1); }
};
// Equal words and the tolerances below 2 are decided here, inline in the span walk;
// only a near colour at a real tolerance takes the full test.
template <>
struct NBucketDiffer<TBpp32> {
    static bool Differs(TBpp32 v, TBpp32 ref, int tol)
    {
        return v.argb != ref.argb && (tol < 2 || BucketPixelBreak(v, ref, tol));
    }
};
template <>
struct NBucketDiffer<TBpp64> {
    static bool Differs(TBpp64 v, TBpp64 ref, int tol)
    {
        return v.argb != ref.argb && (tol < 2 || BucketPixelBreak(v, ref, tol));
    }
};

// The seed list of one fill: appended at the back, taken from the front, the taken
// part released from time to time so that memory follows the frontier.
class NSeedQueue {
public:
    explicit NSeedQueue(int x, int y) { Push(x, y); }
    void Push(int x, int y);
    bool Empty() const { return m_head >= m_seeds.size(); }
    NPOS Take();
    // Entries still waiting.
    size_t Waiting() const { return m_seeds.size() - m_head; }
    // Capacity now held, in entries (for the memory tests).
    size_t Held() const { return m_seeds.capacity(); }

private:
    std::vector<NPOS> m_seeds;
    size_t m_head = 0;
};

// One pixel of a tiled image: the tile's pixel or the cell's flat colour; 0 outside.
template <class T>
inline typename CImageTile<T>::PixelType TilePixel(const CImageTile<T>& img, int x, int y)
{
    using I = CImageTile<T>;
    if (unsigned(x) >= unsigned(img.Width()) || unsigned(y) >= unsigned(img.Height()))
        return typename I::PixelType{};
    const int col = x >> I::TILE_SHIFT, row = y >> I::TILE_SHIFT;
    if (const T* t = img.Tile(col, row)) return t->PixelGet(x & I::TILE_MASK, y & I::TILE_MASK);
    return img.TileColor(col, row);
}

// The per-layer fill: source of any of the five pixel types, read through its tiles.
// Limit (may be null): columns x .. x + width - 1 and rows y .. y + height - 1 bound
// the region; touchedBorder is set only by the image's edges.
template <class T>
bool FillBucket(const CImageTile<T>& source, CImageTile<CImage8>& mask, int x, int y, TBpp8 value,
                int tolerance, const NRECT* limit, CBucketResult& result);

// The row source of the 8-bit fast fill: whole rows of an 8-bit tiled image, cached
// 64 rows at a time on first use and kept until the wrapper goes.
class CBucketFastWrapper {
public:
    static constexpr int BAND = 64;
    explicit CBucketFastWrapper(const CImageTile<CImage8>* image);

    int Width() const { return m_image ? m_image->Width() : 0; }
    int Height() const { return m_rows; }
    // Row y's bytes; null outside; the zero row for a row that could not be cached.
    const TBpp8* CacheLine(int y, bool flag);
    // The zero row handed out in place of a row that could not be cached.
    bool Failed(const TBpp8* row) const { return row == m_zero.get(); }

private:
    const CImageTile<CImage8>* m_image;
    int m_rows;
    std::vector<std::unique_ptr<TBpp8[]>> m_table;
    std::unique_ptr<TBpp8[]> m_zero;
};

// The fast fills over whole scan lines: the composited canvas of a document (rows
// from CVazavEngine::CacheLine, 32-bit; the caller clears the engine's row cache
// afterwards) and the rows of a wrapper (8-bit). No border flag and no count; with
// maxArea (may be null) the fill stops, answering false, once the bounding rectangle
// of its spans covers that many pixels (the spans written stay in the mask).
class CFillBucketFast {
public:
    static bool _FillBucket(CVazavEngine& engine, CImageTile<CImage8>& mask, int x, int y, TBpp8 value,
                            int tolerance, bool flag, const NRECT* limit, const int* maxArea);
    static bool _FillBucket(CBucketFastWrapper& source, CImageTile<CImage8>& mask, int x, int y, TBpp8 value,
                            int tolerance, bool flag, const NRECT* limit, const int* maxArea);
};

} // namespace zelk
