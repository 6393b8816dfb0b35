// The parallel renderings: one work item per band of 128 rows, or per run of whole
// tile columns of one where bands alone are too few to keep every worker busy to the
// end, so that no two workers touch one tile. Each worker renders with its thread
// index as slot; the document is only read.
#include "_vazav/document/band_tiles.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_raster.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/rect_runs.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace zelk {

namespace {

constexpr int BAND = CVazavEngineRaster::BAND;

int BandCount(const CVazavEngine& engine)
{
    const int h = engine.Height();
    return h > 0 ? (h + BAND - 1) / BAND : 0;
}

// Columns x .. x + w - 1 of a band into an image w x 128 with the slot; false when the
// image cannot be had.
bool RenderPiece(CVazavEngine* engine, const CRasterizeOption* opt, int band, int x, int w, int slot,
                 CImage32& image)
{
    if (!engine || !engine->Raster() || !image.Resize(w, BAND)) return false;
    engine->Raster()->RasterizeSlice(&image, nullptr, opt, band, -x, slot);
    return true;
}

// The piece's image into its place in a tiled target, whose tiles there are then
// compacted.
template <class Tile>
void PutPiece(Tile& tile, CBltInfo<typename Tile::PixelType>& info, CImage32& image, int band, int x)
{
    // Only the piece's own cells are touched: the neighbouring pieces' workers write theirs.
    LayBand(tile, info, image, x, band * BAND);
}

// Work items per worker: enough that the last ones to finish leave little idle.
constexpr int ITEMS_PER_WORKER = 8;

// The width of the pieces a band is cut into: whole tiles, the whole band when there
// are bands enough.
int PieceWidth(int width, int bands)
{
    const int cols = (width + BAND - 1) / BAND;
    const int64_t wanted = int64_t(ITEMS_PER_WORKER) * NMaxThread();
    const int perBand =
        int(std::clamp<int64_t>((wanted + bands - 1) / std::max(bands, 1), 1, std::max(cols, 1)));
    return (cols + perBand - 1) / perBand * BAND;
}

// The pieces handed out one at a time to whichever worker is free, so that a worker
// slowed by the rest of the machine holds back no share of its own; each worker keeps
// one piece image for all it takes.
struct NPieceQueue {
    std::vector<CRasterFastThread::Param>* params = nullptr;
    std::atomic<size_t> next{0};
};

class CPieceQueueThread {
public:
    struct Param {
        NPieceQueue* queue = nullptr;
    };
    static void Func(void* item)
    {
        int thread, threads, id;
        NPieceQueue& q = *static_cast<Param*>(GetParallelFuncParam(item, thread, threads, id))->queue;
        CImage32 image;
        for (size_t i = q.next++; i < q.params->size(); i = q.next++)
            CRasterFastThread::Execute(&(*q.params)[i], thread, image);
    }
};

bool RunPieces(std::vector<CRasterFastThread::Param>& params)
{
    const int threads = NMaxThread();
    if (size_t(threads) >= params.size()) return NRun<CRasterFastThread>(params);
    NPieceQueue queue;
    queue.params = &params;
    std::vector<CPieceQueueThread::Param> workers(size_t(threads), CPieceQueueThread::Param{&queue});
    return NRun<CPieceQueueThread>(workers);
}

template <class Param>
bool AllRendered(const std::vector<Param>& params)
{
    for (const Param& p : params)
        if (p.failed) return false;
    return true;
}

} // namespace

void CRasterFastThread::Execute(Param* p, int slot, CImage32& image)
{
    const int width = p->width > 0 ? p->width : (p->engine ? p->engine->Width() : 0);
    if (!RenderPiece(p->engine, p->opt, p->band, p->x, width, slot, image)) {
        p->failed = true;
        return;
    }
    if (p->tile32) {
        CBltInfo<TBpp32> info;
        info.cacheIndex = slot;
        info.type = TBltType::Copy;
        PutPiece(*p->tile32, info, image, p->band, p->x);
    }
    if (p->tile8) {
        // Copy from 32 into 8 bits writes the ink density.
        CBltInfo<TBpp8> info;
        info.cacheIndex = slot;
        info.type = TBltType::Copy;
        PutPiece(*p->tile8, info, image, p->band, p->x);
    }
}

void CRasterFastThread::Execute(Param* p, int slot)
{
    CImage32 image;
    Execute(p, slot, image);
}

void CRasterFastThread::Func(void* item)
{
    int thread, threads, id;
    Param* p = static_cast<Param*>(GetParallelFuncParam(item, thread, threads, id));
    Execute(p, thread);
}

void CRasterBucketFastThread::Execute(Param* p, int slot)
{
    CImage32 image;
    if (!p->target || !p->engine ||
        !RenderPiece(p->engine, p->opt, p->band, 0, p->engine->Width(), slot, image)) {
        p->failed = true;
        return;
    }
    CBltInfo<TBpp8> info;
    info.cacheIndex = slot;
    info.type = TBltType::Bucket;
    info.refColor = int(p->colour.argb);
    info.tolerance = p->opt ? p->opt->bucketTolerance : CRasterizeOption().bucketTolerance;
    BltRect(&info, *p->target, 0, p->band * BAND, image, 0, 0, image.Width(), BAND);
}

void CRasterBucketFastThread::Func(void* item)
{
    int thread, threads, id;
    Param* p = static_cast<Param*>(GetParallelFuncParam(item, thread, threads, id));
    Execute(p, thread);
}

bool RasterizeFast(CImageTile<CImage32>* tile32, CImageTile<CImage8>* tile8, CVazavEngine* engine,
                   const CRasterizeOption* opt, TProgressCallback progress)
{
    if (!engine) return false;
    std::vector<CRasterFastThread::Param> params;
    const int w = engine->Width(), bands = BandCount(*engine);
    const int piece = PieceWidth(w, bands);
    for (int b = 0; b < bands; ++b)
        for (int x = 0; x < w; x += piece) {
            CRasterFastThread::Param p;
            p.tile32 = tile32;
            p.tile8 = tile8;
            p.engine = engine;
            p.opt = opt;
            p.band = b;
            p.x = x;
            p.width = std::min(piece, w - x);
            params.push_back(p);
        }
    const bool done = progress ? NRun<CRasterFastThread>(params, progress) : RunPieces(params);
    return done && AllRendered(params);
}

bool RasterizeFolderForTransformFast(int index, CImageTile<CImage32>* tile32,
                                     CImageTile<CImage8>* tile8, CVazavEngine* engine,
                                     TProgressCallback progress)
{
    if (!engine) return false;
    const CVazavLayer* folder = engine->LayerAt(index);
    if (!folder || !folder->IsFolder()) return false;
    if (tile32 && !tile32->Resize(engine->Width(), engine->Height())) return false;
    CRasterizeOption opt;
    opt.bgColor = MakeBpp32(0);
    opt.folderID = folder->ID();
    opt.forTransform = true;
    return RasterizeFast(tile32, tile8, engine, &opt, progress);
}

bool RasterizeBucketFast(CImageTile<CImage8>* target, CVazavEngine* engine,
                         const CRasterizeOption* opt, TBpp32 colour, const NRECT* rows,
                         TProgressCallback progress)
{
    if (!engine || !target) return false;
    std::vector<CRasterBucketFastThread::Param> params;
    for (int b = 0; b < BandCount(*engine); ++b) {
        if (rows && !(int64_t(rows->y) <= int64_t(BAND) * (b + 1) &&
                      int64_t(rows->y) + rows->height >= int64_t(BAND) * b))
            continue;
        CRasterBucketFastThread::Param p;
        p.target = target;
        p.engine = engine;
        p.opt = opt;
        p.colour = colour;
        p.band = b;
        params.push_back(p);
    }
    return NRun<CRasterBucketFastThread>(params, progress) && AllRendered(params);
}

bool RasterOnionSkin(CImageTile<CImage32>& image, CVazavEngine* engine, const std::vector<int>& frames,
                     int k, int base)
{
    if (!engine || !engine->Raster() || k < 0 || size_t(k) >= frames.size()) return false;
    const int index = frames[size_t(k)];
    CVazavLayer* layer = engine->LayerAt(index);
    if (!layer) return false;
    if (!layer->Visible()) return image.Resize(engine->Width(), engine->Height());
    if (!engine->Raster()->RasterizeFolder(&image, layer)) return false;

    CVazavLayer* baseLayer = engine->LayerAt(base);
    const CVazavEngineAnimation* animation = engine->Animation();
    if (index == base || !animation || !animation->BaseLayer() || !baseLayer || !baseLayer->Visible())
        return true;
    CImageTile<CImage32> frame;
    if (!frame.Copy(image) || !engine->Raster()->RasterizeFolder(&image, baseLayer)) return false;
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    image.Blt(&info, 0, 0, frame, 0, 0, frame.Width(), frame.Height());
    return true;
}

} // namespace zelk
