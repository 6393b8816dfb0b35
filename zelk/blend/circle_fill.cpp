/*
 * Draws one round dab into a tiled image of 64, 32, 16, 8 or 1 bits, either on the calling thread
 * or split into bands of rows for parallel workers. The public drivers only pick the image type
 * and the blend, then go through FillAuto, FillSerial or FillParallel. Both paths clip the dab
 * first, prepare the dither table if it is asked for, set up line records and end in FillRows,
 * which draws row by row. The line records live in thread-local storage and are set up again for
 * each dab, so their Init has to come before any row is drawn.
 */
#include "zelk/blend/circle_fill.h"

#include "zelk/blend/dither_table.h"
#include "zelk/core/runner.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

// At most this many workers share one dab.
constexpr int kCircleWorkers = 8;

// Rows a dab asks for before it draws them.
constexpr int kPrefetchRows = 16;

// A small dab's rows lie far apart in memory and seldom in the cache: asking for the
// first and last pixel of each before drawing lets their misses overlap instead of
// every row waiting for its own. Only a hint: nothing changes but the timing.
template <class TImage>
void PrefetchRows(const CImageTile<TImage>& image, const TClipFillInfo& clip, int rowBegin, int rowEnd)
{
    using Tiled = CImageTile<TImage>;
    // For CImage1 the whole body is discarded at compile time, so PixelAddress is not instantiated
    // for it here.
    if constexpr (!std::is_same<TImage, CImage1>::value) {
        // The limit applies to the rows passed in, which in a parallel fill are one band: a band
        // of 16 rows asks for 32 pixels, one of 17 for none.
        if (rowEnd - rowBegin > kPrefetchRows) return;
        const int ends[2] = {clip.x, clip.x + clip.width - 1};
        for (int y = rowBegin; y < rowEnd; ++y)
            for (const int x : ends) {
                // The shift gives the tile's index and the mask the position inside it. A tile may
                // still be absent, because the serial path allocates while it draws, after this
                // call.
                const TImage* tile = image.Tile(x >> Tiled::TILE_SHIFT, y >> Tiled::TILE_SHIFT);
                if (tile)
                    __builtin_prefetch(tile->PixelAddress(x & Tiled::TILE_MASK, y & Tiled::TILE_MASK), 1);
            }
    }
}

// Draws rows rowBegin .. rowEnd - 1. SetRow changes li for the row about to be drawn, so it must
// run before the line fill, and two threads must not share one li. A null mt means neither mask
// nor texture.
template <class TImage, bool MIX>
void FillRows(CImageTile<TImage>* image, const CMaskTexture<>* mt,
              CFillLineInfo<typename TImage::PixelType>& li, int rowBegin, int rowEnd)
{
    const CImageTile<CImage8>* mask = mt ? mt->mask : nullptr;
    const CImage8* texture = mt ? mt->texture : nullptr;
    PrefetchRows(*image, *li.clip, rowBegin, rowEnd);
    for (int y = rowBegin; y < rowEnd; ++y) {
        li.SetRow(y, mt);
        if constexpr (MIX) FillLineTileMix(image, mask, texture, li, y);
        else FillLineTile(image, mask, texture, li, y);
    }
}

// The records of this thread's dabs, n at least, kept from dab to dab with their
// soft tables.
template <typename P>
CFillLineInfo<P>* LineInfos(int n)
{
    // One array per thread and pixel type, shared by the serial, parallel and mix paths. It only
    // grows: after a request for 8, a request for 1 returns the same array.
    static thread_local std::unique_ptr<CFillLineInfo<P>[]> infos;
    static thread_local int count = 0;
    if (count < n) {
        // Growing replaces the array, so earlier pointers into it die and the kept tables are
        // lost. If the allocation fails, count falls to 0 and the next call tries again.
        infos.reset(new (std::nothrow) CFillLineInfo<P>[size_t(n)]);
        count = infos ? n : 0;
    }
    return infos.get();
}

// Returns false without drawing when info is null or clipping rejects the dab. The null test
// stands first because info is read further down.
template <class TImage, bool MIX>
bool FillSerial(const CCircleInfo<typename TImage::PixelType>* info, CImageTile<TImage>* image,
                const CCirclePos* pos, const CMaskTexture<>* mt)
{
    TClipFillInfo clip;
    if (!info || !FillCircleClipping(pos, image, &clip)) return false;
    if (info->dither) CDitherTable::Prepare();
    CFillLineInfo<typename TImage::PixelType>* li = LineInfos<typename TImage::PixelType>(1);
    if (!li) return true;
    li->Init(info, &clip, pos->x, pos->y, pos->radius);
    // Set for every dab, since a parallel fill on this thread leaves false in the same record.
    li->allocateTiles = true;
    FillRows<TImage, MIX>(image, mt, *li, clip.y, clip.y + clip.height);
    return true;
}

// Tiles, dither table and records are all completed on the calling thread before NRun starts. Each
// worker then gets its own record and its own band of rows.
template <class TImage, bool MIX>
bool FillParallel(const CCircleInfo<typename TImage::PixelType>* info, CImageTile<TImage>* image,
                  const CCirclePos* pos, const CMaskTexture<>* mt)
{
    using Worker = CFillCircleThread<TImage, MIX>;
    TClipFillInfo clip;
    if (!info || !FillCircleClipping(pos, image, &clip)) return false;
    const int n = NProperThread(kCircleWorkers);
    // Workers must find every tile they write and a complete threshold table.
    const NRECT area(clip.x, clip.y, clip.width, clip.height);
    image->TileAllocRect(&area);
    if (info->dither) CDitherTable::Prepare();
    CFillLineInfo<typename TImage::PixelType>* infos = LineInfos<typename TImage::PixelType>(n);
    if (!infos) return true;
    std::vector<typename Worker::Param> params;
    params.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        typename Worker::Param p;
        FillCircleBand(i, n, clip.y, clip.height, &p.rowBegin, &p.rowEnd);
        // A band can be empty, for instance when the clipped dab has fewer rows than n. Its record
        // is then left unused, and the other bands keep their own index i.
        if (p.rowBegin >= p.rowEnd) continue;
        infos[i].Init(info, &clip, pos->x, pos->y, pos->radius);
        infos[i].allocateTiles = false;
        p.info = &infos[i];
        p.image = image;
        p.mask = mt;
        params.push_back(p);
    }
    NRun<Worker>(params);
    return true;
}

// The choice sees only the dab's position and radius, before clipping, so the part cut off by the
// image's edge does not influence it.
template <class TImage, bool MIX>
bool FillAuto(const CCircleInfo<typename TImage::PixelType>* info, CImageTile<TImage>* image,
              const CCirclePos* pos, const CMaskTexture<>* mt)
{
    if (UseFillCircleMT(pos)) return FillParallel<TImage, MIX>(info, image, pos, mt);
    return FillSerial<TImage, MIX>(info, image, pos, mt);
}

} // namespace

// The thread number is not used: the item already carries the record that belongs to its band.
template <class TImage, bool MIX>
void CFillCircleThread<TImage, MIX>::Func(void* param)
{
    int thread, threads, id;
    auto* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    if (!p || !p->info || !p->image) return;
    FillRows<TImage, MIX>(p->image, p->mask, *p->info, p->rowBegin, p->rowEnd);
}

// Func is defined in this source file, so other units can link only the combinations instantiated
// here. Mixing is provided for 64-bit images alone.
template class CFillCircleThread<CImage64, false>;
template class CFillCircleThread<CImage64, true>;
template class CFillCircleThread<CImage32, false>;
template class CFillCircleThread<CImage16, false>;
template class CFillCircleThread<CImage8, false>;
template class CFillCircleThread<CImage1, false>;

// One set of the three drivers per destination type.
#define ZELK_CIRCLE_DRIVERS(P, IMAGE)                                                        \
    bool FillCircleTile(const CCircleInfo<P>* info, CImageTile<IMAGE>* image,                \
                        const CCirclePos* pos, const CMaskTexture<>* mask)                   \
    {                                                                                        \
        return FillSerial<IMAGE, false>(info, image, pos, mask);                             \
    }                                                                                        \
    bool FillCircle_MT(const CCircleInfo<P>* info, CImageTile<IMAGE>* image,                 \
                       const CCirclePos* pos, const CMaskTexture<>* mask)                    \
    {                                                                                        \
        return FillParallel<IMAGE, false>(info, image, pos, mask);                           \
    }                                                                                        \
    bool FillCircle_Auto(const CCircleInfo<P>* info, CImageTile<IMAGE>* image,               \
                         const CCirclePos* pos, const CMaskTexture<>* mask)                  \
    {                                                                                        \
        return FillAuto<IMAGE, false>(info, image, pos, mask);                               \
    }

// The two arguments must match: P has to be the image's PixelType, or the calls inside the macro
// do not compile.
ZELK_CIRCLE_DRIVERS(TBpp64, CImage64)
ZELK_CIRCLE_DRIVERS(TBpp32, CImage32)
ZELK_CIRCLE_DRIVERS(TBpp16, CImage16)
ZELK_CIRCLE_DRIVERS(TBpp8, CImage8)
ZELK_CIRCLE_DRIVERS(TBpp1, CImage1)
#undef ZELK_CIRCLE_DRIVERS

bool FillCircleMix(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* image,
                   const CCirclePos* pos, const CMaskTexture<>* mask)
{
    // Written out by hand because the macro fixes MIX to false.
    return FillSerial<CImage64, true>(info, image, pos, mask);
}

bool FillCircleMix_MT(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* image,
                      const CCirclePos* pos, const CMaskTexture<>* mask)
{
    return FillParallel<CImage64, true>(info, image, pos, mask);
}

bool FillCircleMix_Auto(const CCircleInfo<TBpp64>* info, CImageTile<CImage64>* image,
                        const CCirclePos* pos, const CMaskTexture<>* mask)
{
    return FillAuto<CImage64, true>(info, image, pos, mask);
}

} // namespace zelk
