// The drivers of round dabs on tiled images: clip the dab, prepare one
// CFillLineInfo per worker and hand every row of the dab to the span filler
// (dab_span_fill.h), on the calling thread or, for dabs of radius 256 and more, on up
// to 8 workers of the parallel runner, each owning a band of rows.
//
// Before the workers start, every tile the clipped dab touches is created and the
// shared dither table is built, so that the workers only write pixels of existing
// tiles and only read the table. Each worker has its own CFillLineInfo (and falloff
// table); the circle parameters, the mask and the texture are read-only throughout.
// The records are the calling thread's, kept from dab to dab with their tables.
//
// Every filler returns false when the dab is empty after clipping (radius <= 0, out of
// range, or wholly outside the image) and true otherwise; a span cut short by a tile
// that cannot be allocated does not change the result. The mask-texture record may
// be null.
#pragma once

#include "zelk/blend/circle_dab.h"
#include "zelk/blend/dab_span_fill.h"
#include "zelk/blend/mask_texture.h"
#include "zelk/core/clip.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zelk {

// The dab's pixel rectangle, floor(x - r) .. ceil(x + r) on each axis, clipped to
// the image; false when nothing remains. For every tiled and plain image class.
template <class TImage>
bool FillCircleClipping(const CCirclePos* pos, const TImage* image, TClipFillInfo* clip)
{
    if (!pos || !image || !clip || !CircleInRange(*pos)) return false;
    const int x0 = int(std::floor(pos->x - pos->radius));
    const int y0 = int(std::floor(pos->y - pos->radius));
    TClipFillInfo rect{x0, y0, int(std::ceil(pos->x + pos->radius)) - x0,
                       int(std::ceil(pos->y + pos->radius)) - y0};
    const TClipSize size{image->Width(), image->Height()};
    if (!ClipFillInfo(&size, &rect)) return false;
    *clip = rect;
    return true;
}

// Rows [*begin, *end) of worker i of n over the rows y .. y + height - 1: bands of
// ceil(height / n) rows, so trailing workers may get fewer rows or none.
inline void FillCircleBand(int i, int n, int y, int height, int* begin, int* end)
{
    const int band = (height + n - 1) / n;
    *begin = y + int(std::min<int64_t>(int64_t(i) * band, height));
    *end = y + int(std::min<int64_t>(int64_t(i + 1) * band, height));
}

// Whether the automatic fillers take the parallel driver: radius 256 and more.
inline bool UseFillCircleMT(const CCirclePos* pos) { return pos && pos->radius >= 256.0; }

// One worker of the parallel driver: rows rowBegin .. rowEnd - 1 of one dab.
template <class TImage, bool MIX = false>
class CFillCircleThread {
public:
    using PixelType = typename TImage::PixelType;
    struct Param {
        CFillLineInfo<PixelType>* info = nullptr;
        CImageTile<TImage>* image = nullptr;
        const CMaskTexture<>* mask = nullptr;
        int rowBegin = 0;
        int rowEnd = 0;
    };
    static void Func(void* param);
};

using CFillCircle64Thread = CFillCircleThread<CImage64>;
using CFillCircleMix64Thread = CFillCircleThread<CImage64, true>;
using CFillCircle32Thread = CFillCircleThread<CImage32>;
using CFillCircle16Thread = CFillCircleThread<CImage16>;
using CFillCircle8Thread = CFillCircleThread<CImage8>;
using CFillCircle1Thread = CFillCircleThread<CImage1>;

// Serial: every row on the calling thread.
bool FillCircleTile(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* image,
                    const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircleTile(const CCircleInfo<TBpp32>* info, CImageTile<CImage32>* image,
                    const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircleTile(const CCircleInfo<TBpp16>* info, CImageTile<CImage16>* image,
                    const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircleTile(const CCircleInfo<TBpp8>* info, CImageTile<CImage8>* image,
                    const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircleTile(const CCircleInfo<TBpp1>* info, CImageTile<CImage1>* image,
                    const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircleMix(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* image,
                   const CCirclePos* pos, const CMaskTexture<>* mask);

// Parallel: bands of ceil(height / n) rows for n = NProperThread(8) workers.
bool FillCircle_MT(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* image,
                   const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircle_MT(const CCircleInfo<TBpp32>* info, CImageTile<CImage32>* image,
                   const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircle_MT(const CCircleInfo<TBpp16>* info, CImageTile<CImage16>* image,
                   const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircle_MT(const CCircleInfo<TBpp8>* info, CImageTile<CImage8>* image,
                   const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircle_MT(const CCircleInfo<TBpp1>* info, CImageTile<CImage1>* image,
                   const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircleMix_MT(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* image,
                      const CCirclePos* pos, const CMaskTexture<>* mask);

// Parallel for radius 256 and more, else serial.
bool FillCircle_Auto(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* image,
                     const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircle_Auto(const CCircleInfo<TBpp32>* info, CImageTile<CImage32>* image,
                     const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircle_Auto(const CCircleInfo<TBpp16>* info, CImageTile<CImage16>* image,
                     const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircle_Auto(const CCircleInfo<TBpp8>* info, CImageTile<CImage8>* image,
                     const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircle_Auto(const CCircleInfo<TBpp1>* info, CImageTile<CImage1>* image,
                     const CCirclePos* pos, const CMaskTexture<>* mask);
bool FillCircleMix_Auto(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* image,
                        const CCirclePos* pos, const CMaskTexture<>* mask);

} // namespace zelk
