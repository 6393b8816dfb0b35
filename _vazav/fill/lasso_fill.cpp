/*
 * Fills the areas that drawn lines close off inside a freehand lasso. EventFillLasso smooths the
 * stroke and either fills it as a polygon or draws it into a mask, cut by the selection, for
 * EventFillClosed. That method picks the reference pixels, and Closed turns them into walls and
 * floods each open region, keeping those that never step out of the lasso. The resulting mask is
 * then grown or shrunk, anti-aliased, scaled by the opacity and painted on the active layer, in
 * that order.
 */
#include "_vazav/fill/lasso_fill.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_shape_fill.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/fill/bucket_leak.h"
#include "_vazav/fill/bucket_settings.h"
#include "_vazav/fill/filter_aa.h"
#include "_vazav/fill/layer_copy.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/mask_grow.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/core/catmull_rom.h"
#include "zelk/core/vazav_bench.h"

#include <algorithm>

namespace zelk {

namespace {

using TMask8 = CImageTile<CImage8>;
using TWall = CImageTile<CImage1>;

// Reads any 8-bit mask, not just the lasso: the scratch and visited masks go through it too.
inline int Lasso(const TMask8& m, int x, int y) { return TilePixel(m, x, y).v; }
inline int Bit(const TWall& m, int x, int y) { return TilePixel(m, x, y).v & 1; }

// The wall test of one reference pixel type.
template <class P>
struct NWallTest;

template <>
struct NWallTest<TBpp32> {
    // The white test compares the truncated mean of the three channels and ignores alpha. At t = 1
    // the mean must exceed 254, so 255, 255, 254 (mean 254) is not white. ClosedAll shares the
    // last return with the default mode: a wall must be both opaque and not white.
    static bool Wall(TBpp32 c, int mode, int t)
    {
        const bool opaque = c.a >= t;
        const bool white = (unsigned(c.r) + c.g + c.b) / 3 > unsigned(255 - t);
        if (mode == ClosedTransparent) return opaque;
        if (mode == ClosedWhite) return !white;
        return opaque && !white;
    }
};
template <>
struct NWallTest<TBpp64> {
    // The tolerance is scaled by 256 to the 16-bit range: at t = 1 an alpha from 256 up is opaque
    // and a mean above 65279 is white.
    static bool Wall(TBpp64 c, int mode, int t)
    {
        const bool opaque = int64_t(c.a) >= int64_t(t) * 256;
        const bool white = (int64_t(c.r) + c.g + c.b) / 3 > 65535 - int64_t(t) * 256;
        if (mode == ClosedTransparent) return opaque;
        if (mode == ClosedWhite) return !white;
        return opaque && !white;
    }
};
template <>
struct NWallTest<TBpp16> {
    // A single channel has no colour to judge, so mode is ignored here and in the two tests below;
    // the value alone decides.
    static bool Wall(TBpp16 c, int, int t) { return int64_t(c.v) >= int64_t(t) * 256; }
};
template <>
struct NWallTest<TBpp8> {
    static bool Wall(TBpp8 c, int, int t) { return c.v >= t; }
};
template <>
struct NWallTest<TBpp1> {
    static bool Wall(TBpp1 c, int, int) { return (c.v & 1) != 0; }
};

// v must be 0 or 1. A flat cell that already has the value is left flat; false is returned only
// when a tile can't be allocated.
bool PutBit(TWall& m, int x, int y, int v)
{
    const int col = x >> TWall::TILE_SHIFT, row = y >> TWall::TILE_SHIFT;
    CImage1* t = m.Tile(col, row);
    if (!t) {
        if ((m.TileColor(col, row).v & 1) == v) return true;
        if (!(t = m.TileAlloc(col, row))) return false;
    }
    t->PixelSetNC(x & TWall::TILE_MASK, y & TWall::TILE_MASK, TBpp1{uint8_t(v)});
    return true;
}

// dst |= src over src's coloured cells.
bool OrInto(TMask8& dst, const TMask8& src)
{
    // Both masks must have the same size, since src's cell indices are used on dst. Flat over flat
    // stays flat and needs no tile; any other coloured cell is merged pixel by pixel, with the
    // flat value standing in for missing src pixels.
    constexpr int N = TMask8::TILE;
    for (int row = 0; row < src.TileRows(); ++row)
        for (int col = 0; col < src.TileCols(); ++col) {
            const CImage8* s = src.Tile(col, row);
            const uint8_t flat = src.TileColor(col, row).v;
            if (!s && flat == 0) continue;
            if (!s && !dst.Tile(col, row)) {
                dst.SetTileColor(col, row, TBpp8{uint8_t(dst.TileColor(col, row).v | flat)});
                continue;
            }
            CImage8* d = dst.TileAlloc(col, row);
            if (!d) return false;
            for (int y = 0; y < N; ++y) {
                TBpp8* dp = d->PixelAddress(0, y);
                const TBpp8* sp = s ? s->PixelAddress(0, y) : nullptr;
                for (int x = 0; x < N; ++x) dp[x].v = uint8_t(dp[x].v | (sp ? sp[x].v : flat));
            }
        }
    return true;
}

// The region of one wall value inside the lasso mask; gap pixels end its spans and
// wait in gaps for the gap pass. gap: null for the plain fill.
struct NLassoRegion {
    const TWall& wall;
    TMask8& scratch;
    const TMask8& lasso;
    const TWall* gap;
    NSeedQueue& gaps;
    TBpp8 value;
    CBucketResult& result;
    // Wall value of the start pixel; the region takes in pixels with this same value.
    int s;

    bool InLasso(int px, int py) const
    {
        return unsigned(px) < unsigned(lasso.Width()) && unsigned(py) < unsigned(lasso.Height()) &&
               Lasso(lasso, px, py) != 0;
    }
    bool IsGap(int px, int py) const { return gap && Bit(*gap, px, py) != 0; }

    bool Skip(NPOS p) const { return Lasso(scratch, p.x, p.y) != 0 || IsGap(p.x, p.y); }
    void BeginPass() {}
    // The lasso test comes before the wall test, so stepping out of the lasso is a leak even onto
    // a wall pixel. A region is therefore closed only by walls or gap pixels that lie inside the
    // lasso.
    TSpanStep Take(int px, int py, int)
    {
        if (!InLasso(px, py)) {
            result.leaked = true;
            return TSpanStep::Stop;
        }
        if (Bit(wall, px, py) != s) return TSpanStep::Stop;
        if (IsGap(px, py)) {
            gaps.Push(px, py);
            return TSpanStep::Stop;
        }
        return TSpanStep::Join;
    }
    // A gap pixel is queued before the lasso and wall tests, so gaps may hold pixels that don't
    // qualify; LassoRegion tests each again when it takes it out.
    TSpanSide Side(int px, int ny, int)
    {
        if (IsGap(px, ny)) gaps.Push(px, ny);
        if (!InLasso(px, ny)) {
            result.leaked = true;
            return TSpanSide::Closed;
        }
        return Bit(wall, px, ny) == s ? TSpanSide::Open : TSpanSide::Closed;
    }
    // The span is drawn once both passes have found its ends.
    bool Span(NPOS p, int leftEnd, int rightEnd)
    {
        // A negative end means that pass found no pixel, and the span then excludes p.x on that
        // side. With p.x = 5 and both ends negative the range is 6 .. 4, which is empty and counts
        // as success.
        const int left = leftEnd >= 0 ? leftEnd : p.x + 1, right = rightEnd >= 0 ? rightEnd : p.x - 1;
        if (left > right) return true;
        scratch.DrawXLine(left, right, p.y, value, 255);
        // Reading both ends back shows whether the line really landed in the scratch mask; if not,
        // the fill reports failure.
        if (Lasso(scratch, left, p.y) != value.v || Lasso(scratch, right, p.y) != value.v) return false;
        result.pixelCount += right - left + 1;
        return true;
    }
};

// The shared span fill of the two region fills. gap: null for the plain fill.
bool LassoRegion(int x, int y, const TWall& wall, TMask8& scratch, const TMask8& lasso, const TWall* gap,
                 TBpp8 value, CBucketResult& result)
{
    const int w = wall.Width(), h = wall.Height();
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const int s = Bit(wall, x, y);
    NSeedQueue seeds(x, y);
    NSeedQueue gaps(0, 0);
    // Empties the queue of its initial point, so that only gap pixels met by the walk are in it.
    gaps.Take();
    NLassoRegion region{wall, scratch, lasso, gap, gaps, value, result, s};
    if (!WalkSpans(seeds, w, h, region, result)) return false;
    // A leaked region gets no gap pixels; they stay undrawn in scratch, and so are not marked
    // visited by this fill.
    if (!gap || result.leaked) return true;
    // The gap pixels joined to the region; like the region they stay inside the
    // lasso mask and off the walls.
    auto open = [&](int px, int py) {
        // Checks the range of px but not of py, which the callers must keep inside the image. The
        // scratch test drops pixels already drawn, so duplicates in the queue do no work and the
        // loop below comes to an end.
        return px >= 0 && px < w && Bit(*gap, px, py) && Lasso(scratch, px, py) == 0 &&
               region.InLasso(px, py) && Bit(wall, px, py) == s;
    };
    while (!gaps.Empty()) {
        const NPOS p = gaps.Take();
        if (!open(p.x, p.y)) continue;
        int left = p.x, right = p.x;
        while (open(left - 1, p.y)) --left;
        while (open(right + 1, p.y)) ++right;
        for (int px = left; px <= right; ++px)
            for (int ny : {p.y - 1, p.y + 1})
                if (ny >= 0 && ny < h && open(px, ny)) gaps.Push(px, ny);
        scratch.DrawXLine(left, right, p.y, value, 255);
        if (Lasso(scratch, left, p.y) != value.v) return false;
        // Kept apart from pixelCount, so gap pixels don't help a region past the narrow test in
        // Closed.
        result.gapCount += right - left + 1;
    }
    return true;
}

// Widens the coloured part of the lasso by 2 pixels on each side, clipped to the image: x = 0 with
// width 10 gives 0 .. 11 if the image is that wide. An empty lasso gives an empty rectangle, and
// the scans over it do nothing.
NRECT ScanRect(const TMask8& lasso)
{
    NRECT r = lasso.ColoredRect();
    if (r.width <= 0 || r.height <= 0) return NRECT();
    const int x0 = std::max(r.x - 2, 0), y0 = std::max(r.y - 2, 0);
    const int x1 = std::min(r.x + r.width + 2, lasso.Width()),
              y1 = std::min(r.y + r.height + 2, lasso.Height());
    return NRECT(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

// Non-zero pixels in scratch count as already filled, so it should be empty on entry and value
// must not be 0. False means a start outside the image or a failed draw; a leak is reported in
// result.leaked, with true returned.
bool FillBucketLasso(int x, int y, const TWall& wall, TMask8& scratch, const TMask8& lasso, TBpp8 value,
                     CBucketResult& result)
{
    return LassoRegion(x, y, wall, scratch, lasso, nullptr, value, result);
}

bool FillBucketLassoLeak2(int x, int y, const TWall& wall, TMask8& scratch, const TMask8& lasso,
                          const TWall& gap, TBpp8 value, CBucketResult& result)
{
    return LassoRegion(x, y, wall, scratch, lasso, &gap, value, result);
}

template <class T>
int CEventFillLassoMisc::Closed(TMask8& result, const CImageTile<T>& reference, const TMask8& lasso, int mode,
                                int tolerance, bool skipNarrow, int gapSize)
{
    using P = typename CImageTile<T>::PixelType;
    // The result must already have the size of the reference. A return of 0 stands for this
    // mismatch and for failed allocations as well as for no region found.
    if (result.Width() != reference.Width() || result.Height() != reference.Height()) return 0;
    const int w = lasso.Width(), h = lasso.Height();
    TWall wall, gap;
    TMask8 scratch, visited;
    if (!wall.Resize(w, h) || !scratch.Resize(w, h) || !visited.Resize(w, h)) return 0;
    const NRECT scan = ScanRect(lasso);
    {
        CVazavBenchScope bench(66);
        for (int y = scan.y; y < scan.y + scan.height; ++y)
            for (int x = scan.x; x < scan.x + scan.width; ++x)
                if (NWallTest<P>::Wall(TilePixel(reference, x, y), mode, tolerance) && !PutBit(wall, x, y, 1))
                    return 0;
    }
    if (gapSize > 0) {
        CVazavBenchScope bench(67);
        if (!gap.Resize(w, h) || !CVazavBucketLeak::PrepareLasso(wall, gap, gapSize)) return 0;
    }
    int seeds = 0;
    // Pass 0 stops at gap pixels and pass 1 ignores them; without a gap size only pass 1 runs.
    // Pass 1 starts from pixels pass 0 left unvisited, but may flow back over visited ones, which
    // the OR into result makes harmless.
    for (int pass = gapSize > 0 ? 0 : 1; pass < 2; ++pass) {
        CVazavBenchScope bench(pass == 0 ? 68 : 70);
        for (int y = scan.y; y < scan.y + scan.height; ++y)
            for (int x = scan.x; x < scan.x + scan.width; ++x) {
                if (Lasso(visited, x, y) != 0 || Lasso(lasso, x, y) == 0 || Bit(wall, x, y)) continue;
                CBucketResult r;
                const bool ok = pass == 0
                                    ? FillBucketLassoLeak2(x, y, wall, scratch, lasso, gap, TBpp8{255}, r)
                                    : FillBucketLasso(x, y, wall, scratch, lasso, TBpp8{255}, r);
                if (!ok) return 0;
                VazavBench()->Inc(pass == 0 ? 69 : 71);
                // With skipNarrow a region of 4 pixels is dropped and one of 5 is kept.
                if (!r.leaked && (!skipNarrow || r.pixelCount > 4) && !OrInto(result, scratch)) return 0;
                // Rejected regions are marked too; otherwise the scan would flood a leaking region
                // again from its next pixel.
                if (!OrInto(visited, scratch)) return 0;
                // The next fill needs an empty scratch: leftovers would block its walk and be
                // merged as part of its region.
                scratch.Clear();
                ++seeds;
            }
    }
    // Adds each wall pixel inside the lasso, whether or not it borders a closed region, so the
    // lines are covered as well.
    if (mode == ClosedAll) {
        for (int y = scan.y; y < scan.y + scan.height; ++y)
            for (int x = scan.x; x < scan.x + scan.width; ++x)
                if (Lasso(lasso, x, y) != 0 && Bit(wall, x, y)) {
                    // The constants assume tiles of 128 pixels: x = 300 lies in column 2 at offset
                    // 44. They have to change together with the tile size.
                    if (CImage8* t = result.TileAlloc(x >> 7, y >> 7))
                        t->PixelSetNC(x & 127, y & 127, TBpp8{255});
                }
    }
    return seeds;
}

// The template body is in this source file, so each reference pixel format used elsewhere needs
// its instantiation here.
template int CEventFillLassoMisc::Closed(TMask8&, const CImageTile<CImage64>&, const TMask8&, int, int, bool,
                                         int);
template int CEventFillLassoMisc::Closed(TMask8&, const CImageTile<CImage32>&, const TMask8&, int, int, bool,
                                         int);
template int CEventFillLassoMisc::Closed(TMask8&, const CImageTile<CImage16>&, const TMask8&, int, int, bool,
                                         int);
template int CEventFillLassoMisc::Closed(TMask8&, const CImageTile<CImage8>&, const TMask8&, int, int, bool,
                                         int);
template int CEventFillLassoMisc::Closed(TMask8&, const CImageTile<CImage1>&, const TMask8&, int, int, bool,
                                         int);

namespace {

template <class T>
bool ClosedOnLayer(TMask8& result, const CImageTile<T>& img, int ox, int oy, const TMask8& lasso,
                   const NClosedSettings& s)
{
    // The layer is copied into an image of the lasso's size at its own offset, so Closed can use
    // one set of coordinates for both.
    CImageTile<T> copy;
    if (!copy.Resize(lasso.Width(), lasso.Height()) || !CopyAtOffset(img, ox, oy, copy)) return false;
    CEventFillLassoMisc::Closed(result, copy, lasso, s.mode, s.tolerance, s.skipNarrow, s.leak);
    return true;
}

} // namespace

void CEventFillLassoMisc::EventFillClosed(CVazavEditContext& event, const TMask8& lasso, TBpp32 colour,
                                          unsigned char opacity)
{
    CVazavAct::EndLiquify(event);
    CVazavEngine* engine = event.Core();
    if (!engine) return;
    CVazavLayer* layer = engine->ActiveLayer();
    if (!layer || layer->HiddenOrLocked() || !layer->TypeBitmap()) return;
    const NClosedSettings s = ClosedSettings(event.Control());
    TMask8 result;
    if (!result.Resize(lasso.Width(), lasso.Height())) return;
    CVazavBenchScope bench(65);
    if (s.reference == 0) {
        CImageTile<CImage32> canvas;
        if (!canvas.Resize(engine->Width(), engine->Height()) || canvas.Width() != lasso.Width() ||
            canvas.Height() != lasso.Height())
            return;
        CRasterizeOption opt;
        opt.solo = engine->SoloMode();
        opt.SetBGColor(engine);
        // Only the rows the lasso covers are composited, which saves work on a tall canvas.
        const NRECT rows = lasso.ColoredRect();
        if (!engine->Raster()->Rasterize(&canvas, &opt, rows.y, rows.height, nullptr)) return;
        Closed(result, canvas, lasso, s.mode, s.tolerance, s.skipNarrow, s.leak);
    } else {
        const int ox = layer->OfsX(), oy = layer->OfsY();
        bool ok = false;
        if (layer->Is64Bpp())
            ok = ClosedOnLayer(result, layer->Img64(), ox, oy, lasso, s);
        else if (layer->Is32Bpp())
            ok = ClosedOnLayer(result, layer->Img32(), ox, oy, lasso, s);
        else if (layer->Is16Bpp())
            ok = ClosedOnLayer(result, layer->Img16(), ox, oy, lasso, s);
        else if (layer->Is8Bpp())
            ok = ClosedOnLayer(result, layer->Img8(), ox, oy, lasso, s);
        else if (layer->Is1Bpp())
            ok = ClosedOnLayer(result, layer->Img1(), ox, oy, lasso, s);
        if (!ok) return;
    }
    // The horizontal step writes to tmp and the vertical step back into result, so result ends up
    // holding the mask. An extend of -2 calls the shrink pair with 2. This runs before the
    // anti-aliasing, which needs a 0 / 255 mask.
    if (s.extend != 0) {
        TMask8 tmp;
        const bool ok = s.extend > 0 ? ExtendX(&result, &tmp, s.extend) && ExtendY(&tmp, &result, s.extend)
                                     : ShrinkX(&result, &tmp, -s.extend) && ShrinkY(&tmp, &result, -s.extend);
        if (!ok) return;
    }
    if (s.antiAlias) {
        // Taken after the growing or shrinking, so it describes the mask that is about to be
        // softened.
        const NRECT r = result.ColoredRect();
        FilterAA(&result, &r);
    }
    // The opacity after the anti-aliasing, which only softens a 0 / 255 mask.
    if (opacity < 255) {
        for (int row = 0; row < result.TileRows(); ++row)
            for (int col = 0; col < result.TileCols(); ++col) {
                if (CImage8* t = result.Tile(col, row)) {
                    for (int y = 0; y < TMask8::TILE; ++y) {
                        TBpp8* p = t->PixelAddress(0, y);
                        for (int x = 0; x < TMask8::TILE; ++x)
                            p[x].v = uint8_t((p[x].v * opacity + 127) / 255);
                    }
                } else {
                    // A flat cell is scaled through its colour and needs no tile. Adding 127
                    // rounds to nearest: coverage 85 at opacity 128 gives 11007 / 255 = 43.
                    const int v = result.TileColor(col, row).v;
                    result.SetTileColor(col, row, TBpp8{uint8_t((v * opacity + 127) / 255)});
                }
            }
    }
    const char* name = "FillLasso (Closed)";
    CVazavUndo* undo = event.Undo();
    NRECT r;
    if (layer->Is64Bpp())
        r = CVazavAct::Fill64_(colour, result, engine, undo, name);
    else if (layer->Is32Bpp())
        r = CVazavAct::Fill32_(colour, result, engine, undo, name);
    else if (layer->Is16Bpp())
        r = CVazavAct::Fill16_(colour, result, engine, undo, name);
    else if (layer->Is8Bpp())
        r = CVazavAct::Fill8_(colour, result, engine, undo, name);
    else
        r = CVazavAct::Fill1_(colour, result, engine, undo, name);
    CVazavAct::LayerEdit(event.View(), layer, r);
}

void EventFillLasso(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                    unsigned char opacity)
{
    std::vector<CVector2<double>> smooth;
    if (points.size() >= 2) CCatmullRom::CreateStroke(points, smooth);
    // The caller's vector now holds the smoothed stroke. With fewer than two points smooth is
    // still empty, so points becomes empty too.
    points.swap(smooth);
    const NClosedSettings s = ClosedSettings(event.Control());
    if (!s.closedArea) {
        EventFillPolygon(event, points, colour, opacity, s.antiAlias);
        return;
    }
    CVazavEngine* engine = event.Core();
    if (!engine) {
        points.clear();
        return;
    }
    // Held until the function returns, so it spans the whole fill, including the call to
    // EventFillClosed.
    NEditLock lock(event);
    if (!lock) {
        points.clear();
        return;
    }
    TMask8 lasso;
    if (!lasso.Resize(engine->Width(), engine->Height())) return;
    {
        CVazavBenchScope bench(63);
        CPolygonInfo info(false);
        // Under the non-zero rule, an area the stroke circles twice in the same direction stays
        // inside the lasso instead of becoming a hole.
        info.SetNonZero();
        if (points.size() >= 2) FillPolygon(&info, &lasso, points, TBpp8{255}, 255);
    }
    points.clear();
    const NRECT drawn = lasso.ColoredRect();
    if (drawn.width <= 0 || drawn.height <= 0) return;
    const CVazavSelect* select = engine->CurrentSelect();
    // A selection without coloured cells is treated like no selection and leaves the lasso whole.
    if (select && CellsColored(select->Mask())) {
        CVazavBenchScope bench(64);
        CBltInfo<TBpp8> info;
        info.cacheIndex = 0;
        info.type = TBltType::Sub_I;
        info.opacity = 255;
        TMask8& sel = const_cast<TMask8&>(select->Mask());
        BltRect(&info, lasso, 0, 0, sel, 0, 0, lasso.Width(), lasso.Height());
    }
    CEventFillLassoMisc::EventFillClosed(event, lasso, colour, opacity);
}

} // namespace zelk
