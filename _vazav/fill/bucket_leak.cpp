/*
 * Turns a click into a mask of walls and open pixels, closes the breaks in those walls and fills
 * what is left around the click. Both entry points build a wall map of canvas size, from the
 * composite or from one layer, and hand it to Bucket, which derives the closed and bank images
 * through Prepare and GetBank and then runs FillBucketLeak in two passes. The steps share 8-bit
 * tiled images of one size in which 255 is a wall and 0 is open, and several of them empty their
 * inputs as they go, so the order of calls matters. A failed step ends the fill before anything is
 * painted. PrepareLasso stands apart and does a similar closing on 1-bit walls.
 */
#include "_vazav/fill/bucket_leak.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/fill/bucket_action.h"
#include "_vazav/fill/bucket_settings.h"
#include "_vazav/fill/layer_copy.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "zelk/blend/mask_grow.h"
#include "zelk/core/vazav_bench.h"

#include <algorithm>

namespace zelk {

using TMask8 = CImageTile<CImage8>;

namespace {

// 0x400000 is 4,194,304, or 2048 x 2048. It is held against the bounding rectangle of the spans,
// so a thin diagonal region can reach it with few pixels filled.
constexpr int PLAIN_AREA_LIMIT = 0x400000;

// Outside the image this reads 0, the same as an open density pixel, so callers that care about
// the edge must test it themselves.
inline int Px(const TMask8& m, int x, int y) { return TilePixel(m, x, y).v; }

// One mask pixel set to value; false when its tile cannot be had.
bool PutMask(TMask8& mask, int x, int y, TBpp8 value)
{
    // A flat cell that already has the value needs no tile, so a repeated write into a uniform
    // area allocates nothing. The coordinates must lie inside the mask, as nothing here checks
    // them.
    const int col = x >> TMask8::TILE_SHIFT, row = y >> TMask8::TILE_SHIFT;
    CImage8* t = mask.Tile(col, row);
    if (!t) {
        if (mask.TileColor(col, row) == value) return true;
        t = mask.TileAlloc(col, row);
        if (!t) return false;
    }
    t->PixelSetNC(x & TMask8::TILE_MASK, y & TMask8::TILE_MASK, value);
    return true;
}

// Pixel by pixel: dst = op(dst, src) over two images of one size.
template <class Op>
bool Combine(TMask8& dst, const TMask8& src, Op op)
{
    // Whole tiles are combined, including the part of an edge tile beyond the image, so both
    // images must share one tile grid.
    constexpr int N = TMask8::TILE;
    for (int row = 0; row < dst.TileRows(); ++row)
        for (int col = 0; col < dst.TileCols(); ++col) {
            const CImage8* s = src.Tile(col, row);
            const uint8_t sf = src.TileColor(col, row).v;
            CImage8* d = dst.Tile(col, row);
            const uint8_t df = dst.TileColor(col, row).v;
            // Two flat cells give a flat result, so one call of op stands for the whole tile and
            // no memory is taken.
            if (!s && !d) {
                dst.SetTileColor(col, row, TBpp8{op(df, sf)});
                continue;
            }
            // The loop below reads dst back through op, so the new tile has to start out with the
            // flat colour the cell had before.
            if (!d && !(d = dst.TileAlloc(col, row))) return false;
            for (int y = 0; y < N; ++y) {
                TBpp8* dp = d->PixelAddress(0, y);
                const TBpp8* sp = s ? s->PixelAddress(0, y) : nullptr;
                for (int x = 0; x < N; ++x) dp[x].v = op(dp[x].v, sp ? sp[x].v : sf);
            }
        }
    return true;
}

} // namespace

// The ring of one cell keeps whatever borders a coloured cell of near, even across a tile edge. A
// cell that holds a tile counts as coloured even when all its pixels are 0, so near should be
// flattened first where a tight result matters.
void DropFarTiles(TMask8& image, const TMask8& near)
{
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) {
            bool keep = false;
            for (int dr = -1; dr <= 1 && !keep; ++dr)
                for (int dc = -1; dc <= 1 && !keep; ++dc) keep = CellColored(near, col + dc, row + dr);
            if (!keep) image.SetTileColor(col, row, TBpp8{0});
        }
}

// Only 255 is ever written, so density must arrive zeroed. The seed colour is read once through
// TilePixel, which gives a zero pixel when (x, y) is outside the source.
template <class T>
bool CVazavBucketLeak::LayerDif(const CImageTile<T>& source, TMask8& density, int x, int y, int tolerance)
{
    using P = typename CImageTile<T>::PixelType;
    constexpr int N = TMask8::TILE;
    const P seed = TilePixel(source, x, y);
    for (int row = 0; row < density.TileRows(); ++row)
        for (int col = 0; col < density.TileCols(); ++col) {
            if (const T* t = source.Tile(col, row)) {
                CImage8* d = density.TileAlloc(col, row);
                if (!d) return false;
                // Edge tiles are clipped to the image so that the pixels beyond it are not
                // compared. If N were 256, a density 300 wide would give w = 44 in its second
                // column.
                const int w = std::min(N, density.Width() - col * N),
                          h = std::min(N, density.Height() - row * N);
                for (int ly = 0; ly < h; ++ly)
                    for (int lx = 0; lx < w; ++lx)
                        if (NBucketDiffer<P>::Differs(t->PixelGet(lx, ly), seed, tolerance))
                            d->PixelSetNC(lx, ly, TBpp8{255});
            } else if (NBucketDiffer<P>::Differs(source.TileColor(col, row), seed, tolerance)) {
                density.SetTileColor(col, row, TBpp8{255});
            }
        }
    return true;
}

// The template body is in this source file, so other files can link only to the pixel types
// instantiated here. A sixth type needs its own line.
template bool CVazavBucketLeak::LayerDif(const CImageTile<CImage64>&, TMask8&, int, int, int);
template bool CVazavBucketLeak::LayerDif(const CImageTile<CImage32>&, TMask8&, int, int, int);
template bool CVazavBucketLeak::LayerDif(const CImageTile<CImage16>&, TMask8&, int, int, int);
template bool CVazavBucketLeak::LayerDif(const CImageTile<CImage8>&, TMask8&, int, int, int);
template bool CVazavBucketLeak::LayerDif(const CImageTile<CImage1>&, TMask8&, int, int, int);

// A plain fill first finds how far the colour reaches without any gap closing. The gap-closing
// fill walks the same kind of open pixels under more restrictions, so walls far from that reach
// need not be rendered or kept.
bool CVazavBucketLeak::GetCanvasDensity(CVazavEngine* engine, TMask8& density, int x, int y, int tolerance)
{
    if (!engine || !engine->Raster()) return false;
    const TBpp32 seed = engine->PixelGetBucket(x, y);
    TMask8 scratch;
    if (!scratch.Resize(engine->Width(), engine->Height())) return false;
    bool complete;
    {
        CVazavBenchScope bench(41);
        const int area = PLAIN_AREA_LIMIT;
        complete = CFillBucketFast::_FillBucket(*engine, scratch, x, y, TBpp8{255}, tolerance, false, nullptr,
                                                &area);
        engine->ClearCache();
    }
    CVazavBenchScope bench(42);
    CRasterizeOption opt;
    opt.solo = engine->SoloMode();
    opt.SetBGColor(engine);
    opt.bucketTolerance = tolerance;
    // A plain fill that stopped early, at the area limit or on a failure, leaves a partial scratch
    // that bounds nothing. The fast rendering therefore gets no scratch and works out the density
    // without it.
    const bool ok = complete ? engine->Raster()->RasterizeBucket(&density, &scratch, &opt, seed)
                             : RasterizeBucketFast(&density, engine, &opt, seed, nullptr, nullptr);
    if (!ok) return false;
    OptimizeTiles(density);
    // The walls around the plain region touch it, so the one-cell ring keeps them. With a partial
    // scratch this would erase walls the fill can still reach.
    if (complete) DropFarTiles(density, scratch);
    return true;
}

namespace {

// On the canvas, x and y are canvas pixels and must index an image of canvas size. For a layer at
// offset (30, 20), the click (35, 25) means layer pixel (5, 5), which the copy holds at (35, 25).
// A source that already matches the canvas is compared directly, without the copy.
template <class T>
bool DifPlaced(const CImageTile<T>& src, int ofsX, int ofsY, bool onCanvas, TMask8& density, int x, int y,
               int tol)
{
    const bool aligned = !onCanvas || (ofsX == 0 && ofsY == 0 && src.Width() == density.Width() &&
                                       src.Height() == density.Height());
    if (aligned) return CVazavBucketLeak::LayerDif(src, density, x, y, tol);
    CImageTile<T> copy;
    if (!copy.Resize(density.Width(), density.Height()) || !CopyAtOffset(src, ofsX, ofsY, copy)) return false;
    return CVazavBucketLeak::LayerDif(copy, density, x, y, tol);
}

} // namespace

bool CVazavBucketLeak::GetLayerDensity(CVazavLayer* layer, TMask8& density, int x, int y, int tolerance,
                                       bool onCanvas)
{
    if (!layer) return false;
    CVazavBenchScope bench(42);
    // While the mask is the thing being edited, it replaces the layer's pixels as the reference,
    // with its own offset, whatever pixel type the layer has.
    if (layer->OpMask()) {
        const CVazavLayerMask* m = layer->Mask();
        return DifPlaced(m->Img(), m->OfsX(), m->OfsY(), onCanvas, density, x, y, tolerance);
    }
    const int ox = layer->OfsX(), oy = layer->OfsY();
    if (layer->Is64Bpp()) return DifPlaced(layer->Img64(), ox, oy, onCanvas, density, x, y, tolerance);
    if (layer->Is32Bpp()) {
        if (!layer->Overlay().Exists())
            return DifPlaced(layer->Img32(), ox, oy, onCanvas, density, x, y, tolerance);
        // The materials are blended into a copy, so the layer's own pixels stay as they are.
        CImageTile<CImage32> copy;
        const CImageTile<CImage32>& img = layer->Img32();
        const int cx = onCanvas ? ox : 0, cy = onCanvas ? oy : 0;
        if (!copy.Resize(onCanvas ? density.Width() : img.Width(),
                         onCanvas ? density.Height() : img.Height()) ||
            !CopyAtOffset(img, cx, cy, copy))
            return false;
        // The offset says where the canvas origin falls in the copy: (0, 0) when the copy is
        // canvas-sized, (-ox, -oy) when it starts at the layer's corner. The copy then already has
        // the density's size, so LayerDif can take it directly.
        BlendMaterials(copy, *layer, onCanvas ? 0 : -ox, onCanvas ? 0 : -oy);
        return LayerDif(copy, density, x, y, tolerance);
    }
    if (layer->Is16Bpp()) return DifPlaced(layer->Img16(), ox, oy, onCanvas, density, x, y, tolerance);
    if (layer->Is8Bpp()) return DifPlaced(layer->Img8(), ox, oy, onCanvas, density, x, y, tolerance);
    if (layer->Is1Bpp()) return DifPlaced(layer->Img1(), ox, oy, onCanvas, density, x, y, tolerance);
    return false;
}

// Closing means growing the walls by radius and shrinking them by the same amount. With radius 2
// and walls at columns 0 and 5, the growth covers columns 1 to 4 and the shrink cannot reopen
// them, so those four become bank.
bool CVazavBucketLeak::GetBank(TMask8& density, TMask8& seedRegion, TMask8& bank, int radius)
{
    CVazavBenchScope bench(48);
    if (!bank.Copy(density)) return false;
    // This must come before the region is cleared, since the region decides which cells of the
    // walls survive.
    DropFarTiles(bank, seedRegion);
    seedRegion.Clear();
    OptimizeTiles(bank);
    if (!Extend(&bank, radius)) return false;
    OptimizeTiles(bank);
    if (!Shrink2(&bank, radius)) return false;
    // Walls in the cells dropped above have b = 0 and d = 255. Without the comparison, 0 - 255
    // would wrap to 1 in a byte and show up as a bank pixel, as the region pass stops at any
    // non-zero value.
    return Combine(bank, density, [](uint8_t b, uint8_t d) { return uint8_t(b > d ? b - d : 0); });
}

// The walls grow by gapSize and shrink by the same total in two steps. With gapSize 3 they grow 3
// and shrink 2, the area around the seed is filled against walls still one pixel thick on each
// side, and the last pixel comes off afterwards.
bool CVazavBucketLeak::Prepare(int x, int y, TMask8& density, TMask8& closed, TMask8& bank, int gapSize)
{
    if (!closed.Copy(density)) return false;
    {
        CVazavBenchScope bench(43);
        OptimizeTiles(closed);
        if (!Extend(&closed, gapSize)) return false;
    }
    {
        CVazavBenchScope bench(44);
        OptimizeTiles(closed);
        if (!Shrink2(&closed, gapSize - 1)) return false;
    }
    TMask8 seedRegion;
    if (!seedRegion.Resize(closed.Width(), closed.Height())) return false;
    {
        CVazavBenchScope bench(45);
        // The wrapper keeps the rows it has cached, so its scope has to end before closed is
        // changed below.
        CBucketFastWrapper rows(&closed);
        if (!CFillBucketFast::_FillBucket(rows, seedRegion, x, y, TBpp8{255}, 1, false, nullptr, nullptr))
            return false;
    }
    // Once joined, the walls and the seed's area form one block of 255. The last shrink then moves
    // only the border towards the cut-off areas and opens no seam between the walls and the seed's
    // area.
    if (!Combine(closed, seedRegion, [](uint8_t c, uint8_t s) { return uint8_t(c | s); })) return false;
    {
        CVazavBenchScope bench(46);
        OptimizeTiles(closed);
        if (!Shrink2(&closed, 1)) return false;
    }
    return GetBank(density, seedRegion, bank, 2);
}

namespace {

// What both passes of the gap-closing fill share: the mask written so far and the
// selection's rows, which end every span at once.
struct NLeakPass {
    TMask8& mask;
    const NRECT* limit;
    int64_t limX0, limX1;
    int width;
    TBpp8 value;
    CBucketResult& result;

    // A written pixel is recognised by being non-zero, so value must not be 0, or the same seeds
    // would be queued without end. The sum of y and height is taken in 64 bits so that it cannot
    // overflow.
    bool Skip(NPOS s) const
    {
        return Px(mask, s.x, s.y) != 0 ||
               (limit && (s.y < limit->y || int64_t(s.y) >= int64_t(limit->y) + limit->height));
    }
    // Each pass tests only the bound it is walking towards, which relies on the starting column
    // lying inside the limit.
    bool OutsideLimit(int px, int pass) const { return pass == 0 ? px < limX0 : px >= limX1; }
};

// The density's region, kept where the closed image allows and stopped at the bank,
// whose first pixels seed the second pass.
struct NLeakRegion : NLeakPass {
    const TMask8& density;
    const TMask8& closed;
    const TMask8& bank;
    NSeedQueue& main;
    NSeedQueue& bankSeeds;
    int seed;
    // No pixel value is -1, so the first neighbour on each side of a pass always counts as a
    // change.
    int prev[2] = {-1, -1};

    void BeginPass() { prev[0] = prev[1] = -1; }
    TSpanStep Take(int px, int py, int pass)
    {
        if (OutsideLimit(px, pass) || Px(density, px, py) != seed) return TSpanStep::Stop;
        if (unsigned(px) >= unsigned(closed.Width()) || unsigned(py) >= unsigned(closed.Height()) ||
            Px(closed, px, py) == 0) {
            result.leaked = true;
            return TSpanStep::Stop;
        }
        // The bank pixel is queued and left unwritten, to be filled by the second pass. Testing
        // closed first keeps bank pixels in a cut-off area from being queued from here.
        if (Px(bank, px, py) != 0) {
            bankSeeds.Push(px, py);
            return TSpanStep::Stop;
        }
        return PutMask(mask, px, py, value) ? TSpanStep::Join : TSpanStep::Fail;
    }
    // A change in the closed image along the row starts a new run of neighbours.
    TSpanSide Side(int px, int ny, int side)
    {
        // The closed value is recorded even when the density shuts the neighbour. Within one open
        // run the closed values may go 0, 0, 255, 255: a seed on the first is refused by Take, so
        // the change at the third has to queue another or the allowed part would be missed.
        const int c = Px(closed, px, ny);
        const bool changed = c != prev[side];
        prev[side] = c;
        if (Px(density, px, ny) != seed) return TSpanSide::Closed;
        return changed ? TSpanSide::NewRun : TSpanSide::Open;
    }
    // A run's only seed may land on a bank pixel and end there, so the rows above and below are
    // also tried at both ends of the span. A span from 4 to 9 on row 10 tries columns 4 and 9 on
    // rows 9 and 11. Duplicates are dropped by Skip once their pixel is written.
    bool Span(NPOS s, int left, int right)
    {
        for (int e : {left, right}) {
            if (e < 0) continue;
            if (s.y >= 1 && Px(density, e, s.y - 1) == seed) main.Push(e, s.y - 1);
            if (s.y + 1 < density.Height() && Px(density, e, s.y + 1) == seed) main.Push(e, s.y + 1);
        }
        return true;
    }
};

// The bank pixels joined to the bank seeds; only these count as written.
struct NLeakBank : NLeakPass {
    const TMask8& bank;

    void BeginPass() {}
    TSpanStep Take(int px, int py, int pass)
    {
        if (OutsideLimit(px, pass) || px < 0 || px >= width || Px(bank, px, py) != 255)
            return TSpanStep::Stop;
        // Both passes of a span begin at the seed's own column, so without this test that pixel
        // would be counted twice.
        if (Px(mask, px, py) == 0) {
            if (!PutMask(mask, px, py, value)) return TSpanStep::Fail;
            ++result.pixelCount;
        }
        return TSpanStep::Join;
    }
    TSpanSide Side(int px, int ny, int) const
    {
        return Px(bank, px, ny) == 255 ? TSpanSide::Open : TSpanSide::Closed;
    }
    // Side and Take ask the same question of the bank, so one seed per run is enough and the ends
    // need no extra seeds.
    static bool Span(NPOS, int, int) { return true; }
};

} // namespace

bool FillBucketLeak(const TMask8& density, TMask8& mask, const TMask8& bank, const TMask8& closed, int x,
                    int y, TBpp8 value, const NRECT* limit, CBucketResult& result)
{
    const int w = density.Width(), h = density.Height();
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    // Without a limit the bounds are the extremes of int, which no column inside the image can
    // cross.
    const int64_t limX0 = limit ? limit->x : INT32_MIN;
    const int64_t limX1 = limit ? int64_t(limit->x) + limit->width : INT32_MAX;
    const NLeakPass common{mask, limit, limX0, limX1, w, value, result};
    // The queue can only be constructed with a seed, so a dummy is put in and taken out at once to
    // start empty.
    NSeedQueue bankSeeds(0, 0);
    bankSeeds.Take();
    NSeedQueue main(x, y);
    NLeakRegion region{common, density, closed, bank, main, bankSeeds, Px(density, x, y)};
    // The region pass must be finished before the second walk, because it is what collects the
    // bank seeds.
    if (!WalkSpans(main, w, h, region, result)) return false;
    NLeakBank banks{common, bank};
    return WalkSpans(bankSeeds, w, h, banks, result);
}

// A gap of 0 is refused because Prepare shrinks by gapSize - 1. Once the passes have begun, the
// three working images are emptied on success and failure alike, and a failure also clears the
// mask so that no partial fill remains.
bool CVazavBucketLeak::Bucket(int x, int y, const NRECT* limit, TMask8& density, TMask8& mask, int gapSize)
{
    if (gapSize < 1) return false;
    if (x < 0 || y < 0 || x >= density.Width() || y >= density.Height()) return false;
    TMask8 closed, bank;
    bool ok = Prepare(x, y, density, closed, bank, gapSize);
    if (ok) {
        CVazavBenchScope bench(47);
        CBucketResult result;
        ok = FillBucketLeak(density, mask, bank, closed, x, y, TBpp8{255}, limit, result);
    }
    density.Clear();
    closed.Clear();
    bank.Clear();
    if (!ok) mask.Clear();
    return ok;
}

bool CVazavBucketLeak::GetCanvas(CVazavEditContext& event, int x, int y, TMask8& mask, const NRECT* limit)
{
    CVazavEngine* engine = event.Core();
    if (!engine || !engine->InsideCanvas(x, y)) return false;
    TMask8 density;
    if (!density.Resize(engine->Width(), engine->Height())) return false;
    if (!mask.Resize(engine->Width(), engine->Height())) return false;
    const NBucketSettings s = BucketSettings(event.Control());
    if (!GetCanvasDensity(engine, density, x, y, s.tolerance)) return false;
    return Bucket(x, y, limit, density, mask, s.leak);
}

// The press mask gains the new pixels only when FillLayer reports success, so it does not record
// paint that was refused.
void CVazavBucketLeak::GetCanvas(CVazavEditContext& event, int x, int y, TBpp32 colour, CVazavLayer* layer,
                                 const NRECT* limit, TMask8* pressMask)
{
    TMask8 mask;
    if (!GetCanvas(event, x, y, mask, limit)) return;
    if (CVazavBucket::FillLayer(event, mask, colour, layer)) OrIntoPressMask(mask, pressMask);
}

void CVazavBucketLeak::GetLayer(CVazavEditContext& event, int x, int y, TBpp32 colour, CVazavLayer* layer,
                                const NRECT* limit, TMask8* pressMask)
{
    CVazavEngine* engine = event.Core();
    if (!engine || !layer) return;
    TMask8 density, mask;
    if (!density.Resize(engine->Width(), engine->Height()) || !mask.Resize(engine->Width(), engine->Height()))
        return;
    const NBucketSettings s = BucketSettings(event.Control());
    // The density is asked for in canvas coordinates because the mask has to line up with the
    // canvas. A click outside the canvas is not tested here; Bucket turns it away.
    if (!GetLayerDensity(layer, density, x, y, s.tolerance, true)) return;
    if (!Bucket(x, y, limit, density, mask, s.leak)) return;
    if (CVazavBucket::FillLayer(event, mask, colour, layer)) OrIntoPressMask(mask, pressMask);
}

// Each direction is a pass of its own, with tmp between them, so after each pair the result is
// back in gap. For walls at columns 10 and 14 and g = 2, growing gives 8 to 16, shrinking gives 10
// to 14, and removing the walls leaves 11 to 13.
bool CVazavBucketLeak::PrepareLasso(const CImageTile<CImage1>& wall, CImageTile<CImage1>& gap, int g)
{
    CImageTile<CImage1> tmp;
    if (!gap.Copy(wall)) return false;
    OptimizeTiles(gap);
    {
        CVazavBenchScope bench(43);
        if (!ExtendX(&gap, &tmp, g) || !ExtendY(&tmp, &gap, g)) return false;
    }
    OptimizeTiles(gap);
    {
        CVazavBenchScope bench(44);
        if (!ShrinkX2(&gap, &tmp, g) || !ShrinkY2(&tmp, &gap, g)) return false;
    }
    // The walls themselves are no gap.
    using I1 = CImageTile<CImage1>;
    for (int row = 0; row < wall.TileRows(); ++row)
        for (int col = 0; col < wall.TileCols(); ++col) {
            const CImage1* w = wall.Tile(col, row);
            if (!w) {
                if (wall.TileColor(col, row).v) gap.SetTileColor(col, row, TBpp1{0});
                continue;
            }
            // Where the closing is flat 0 there is nothing to remove. A flat 1 does need a tile,
            // since the wall pixels have to be cut out of it one by one.
            if (!gap.Tile(col, row) && gap.TileColor(col, row).v == 0) continue;
            CImage1* g1 = gap.TileAlloc(col, row);
            if (!g1) return false;
            for (int y = 0; y < I1::TILE; ++y)
                for (int x = 0; x < I1::TILE; ++x)
                    if (w->PixelGet(x, y).v) g1->PixelSetNC(x, y, TBpp1{0});
        }
    return true;
}

} // namespace zelk
