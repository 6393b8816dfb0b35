// Gradient fills (see edit_gradient.h).
#include "_vazav/edit/edit_gradient.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/progress_hooks.h"
#include "zelk/core/runner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace zelk {

using namespace edit_detail;

namespace {

constexpr int kTile = IMAGE_TILE_SIZE;

// ---- per depth ----

template <class P>
constexpr bool IsColour()
{
    // The 32- and 64-bit pixels carry colour and alpha; the others hold a single density. Most
    // templates below branch on this.
    return std::is_same_v<P, TBpp64> || std::is_same_v<P, TBpp32>;
}

// The full value of one channel, K in the comments below. Gradient values, opacities and table
// indexes all run from 0 to K of the image's depth.
template <class P>
constexpr int64_t Scale()
{
    return std::is_same_v<P, TBpp64> || std::is_same_v<P, TBpp16> ? 65535 : 255;
}

// Wide enough for 0 .. K of the depth.
template <class P>
using TOpacity = std::conditional_t<Scale<P>() == 65535, uint16_t, uint8_t>;

// x / 255 rounded down without a division, good for products of two 8-bit values: 510 gives 2, 509
// gives 1 and 255 * 255 gives 255.
inline int64_t Fast255(int64_t x) { return (x + ((x + 1) >> 8) + 1) >> 8; }

// c K / 255: the fast form at 8 bits; exact at 16 bits, so full coverage is 65535.
template <class P>
int64_t CoverageOpacity(int64_t c, int64_t k)
{
    // Adding 127 rounds to the nearest value. Coverage 128 at full opacity gives 128 * 257 =
    // 32896.
    if constexpr (Scale<P>() == 65535) return (c * k + 127) / 255;
    else return Fast255(c * k);
}

// first with second mixed in at weight v (0 .. K): colours keep first's alpha,
// densities mix linearly.
template <class P>
P Mix(P first, P second, int64_t v)
{
    // v = 0 answers first and v = K second. For 8-bit densities 200 and 100 at v = 51 the result
    // is (100 * 51 + 200 * 204) / 255 = 180.
    if constexpr (IsColour<P>()) {
        PixelSet(&first, &second, TOpacity<P>(v));
        return first;
    } else {
        constexpr int64_t k = Scale<P>();
        P out;
        out.v = decltype(out.v)((int64_t(second.v) * v + int64_t(first.v) * (k - v)) / k);
        return out;
    }
}

// One colour pixel at d: the image's own kernels, inlined. An opaque colour at full
// opacity lands as it is, which is what the 64-bit source-over gives it too.
template <class P>
inline void BlendAt(P* d, const P& c, int64_t o, bool protectAlpha)
{
    // With protected alpha the pixel takes the colour through PixelSet, the kernel that leaves the
    // alpha of its target alone; otherwise the colour is laid over the pixel and the alpha can
    // grow.
    if (protectAlpha) PixelSet(d, &c, TOpacity<P>(o));
    else if constexpr (std::is_same_v<P, TBpp32>) PixelStoreDA(d, c, TOpacity<P>(o));
    else if (o == Scale<P>() && c.a == Scale<P>()) *d = c;
    else PixelSetDA(d, &c, TOpacity<P>(o));
}

// The checked way to one pixel for all depths. Colour pixels go through BlendAt once their address
// is known; densities use the image's own methods.
template <class TImage>
void Blend(TImage& img, int x, int y, typename TImage::PixelType c, int64_t o, bool protectAlpha)
{
    using P = typename TImage::PixelType;
    if constexpr (IsColour<P>()) {
        if (P* d = img.PixelAddress(x, y)) BlendAt(d, c, o, protectAlpha);
    } else {
        if (protectAlpha) img.PixelSet(x, y, c, TOpacity<P>(o));
        else img.PixelSetDA(x, y, c, TOpacity<P>(o));
    }
}

// ---- two-colour geometry ----

struct NGradGeom {
    // The exact start point, the squared length and the length of the drag. The serial radial form
    // computes with these.
    double x0 = 0, y0 = 0, r2 = 0, r = 0;
    // The linear value as 16-bit fixed point: u0 + x ux + y uy is 0 at the start of the drag and
    // about 65536 at its end.
    int64_t ux = 0, uy = 0, u0 = 0;
    // The start point and squared length cut to integers, for the radial tile workers.
    int64_t cx = 0, cy = 0, r2i = 0;
    int type = 0, spread = 0;

    // Must succeed before any row is built from the geometry, since all forms divide by the
    // length.
    bool Set(const CGradParam& p)
    {
        x0 = p.startX;
        y0 = p.startY;
        const double dx = p.endX - p.startX, dy = p.endY - p.startY;
        r2 = dx * dx + dy * dy;
        // Written as a negation so that NaN is refused along with a length of zero.
        if (!(r2 > 0) || !std::isfinite(r2)) return false;
        r = std::sqrt(r2);
        const double a = std::atan2(dy, dx), c = std::cos(a), s = std::sin(a);
        // For a drag from (0, 0) to (100, 0) ux is 655 and uy 0. Pixel 50 then has 32750, which is
        // 127 on the 8-bit scale.
        ux = int64_t(c / r * 65536);
        uy = int64_t(s / r * 65536);
        u0 = int64_t(-(x0 * c + y0 * s) / r * 65536);
        cx = int64_t(x0);
        cy = int64_t(y0);
        r2i = int64_t(r2);
        type = p.type;
        spread = p.spread;
        return true;
    }
    // Type 0 is linear and type 1 radial. Any other type is no failure: the drawing functions
    // answer true and leave the image as it is.
    bool Drawable() const { return type == 0 || type == 1; }
};

// Brings any value into 0 .. K, which the table lookups depend on. Spread 1 repeats, spread 2 runs
// back and forth, and the rest clamp. The bit masks work because K + 1 is a power of two, and they
// hold for negative values too.
int64_t Fold(int64_t w, int spread, int64_t k)
{
    switch (spread) {
    case 1: return w & k;
    case 2: {
        const int64_t a = w < 0 ? -w : w;
        // Odd periods run backwards: with K = 255, 300 lies 44 into the second period and gives
        // 255 - 44 = 211.
        return (a & (k + 1)) ? k - (a & k) : a & k;
    }
    default: return w < 0 ? 0 : w > k ? k : w;
    }
}

// The values along one row, pixel by pixel from its first: Next answers the current
// pixel's and moves on. The linear sum steps by ux, which in 64-bit integers is the
// product at every pixel; the radial forms take each pixel's own offsets.
struct NLinearRow {
    // The running sum. It stays in full 16-bit fixed point and is only reduced when a value is
    // read, so no rounding piles up along the row.
    int64_t d = 0, ux = 0, k = 0;
    int spread = 0;
    NLinearRow(const NGradGeom& g, int x, int y, int64_t scale)
        : d(g.u0 + int64_t(x) * g.ux + int64_t(y) * g.uy), ux(g.ux), k(scale), spread(g.spread)
    {
    }
    int64_t Next()
    {
        // At 8 bits the low byte is dropped; at 16 bits the sum already has the right scale.
        const int64_t v = Fold(k == 255 ? d >> 8 : d, spread, k);
        d += ux;
        return v;
    }
    // n pixels straight from the colours of the values, the spread chosen once.
    template <class P>
    void Copy(P* out, int n, const P* colours)
    {
        // The spread arrives as a compile-time constant, so Fold's switch can be settled outside
        // the pixel loop. d moves on as it does in Next, so the row can be used further
        // afterwards.
        auto run = [&](auto constSpread) {
            const int shift = k == 255 ? 8 : 0;
            for (int i = 0; i < n; ++i, d += ux) out[i] = colours[Fold(d >> shift, constSpread(), k)];
        };
        if (spread == 1) run(std::integral_constant<int, 1>());
        else if (spread == 2) run(std::integral_constant<int, 2>());
        else run(std::integral_constant<int, 0>());
    }
};

// Tile workers: the integer centre and integer squares.
struct NRadialIntRow {
    // The geometry is held by reference and must outlive the row; the same is true of the exact
    // row below.
    const NGradGeom& g;
    int64_t dx = 0, dy2 = 0, k = 0;
    NRadialIntRow(const NGradGeom& geom, int x, int y, int64_t scale)
        : g(geom), dx(x - geom.cx), dy2((y - geom.cy) * (y - geom.cy)), k(scale)
    {
    }
    int64_t Next()
    {
        const int64_t d2 = dx * dx + dy2;
        ++dx;
        // With clamping the value grows with the square of the distance, which needs no root: at
        // half the radius of 100 it is 2500 * 255 / 10000 = 63. The test for r2i = 0 covers a drag
        // shorter than one pixel, which would divide by zero.
        if (g.spread == 0) return d2 >= g.r2i || g.r2i == 0 ? k : d2 * k / g.r2i;
        // The repeating spreads use the distance itself, so the bands are evenly wide: half the
        // radius gives 127 here.
        return Fold(d2 == 0 ? 0 : int64_t(std::sqrt(double(d2)) * double(k) / g.r), g.spread, k);
    }
};

// Serial routines: the exact centre in doubles.
struct NRadialExactRow {
    const NGradGeom& g;
    int x = 0;
    double dy2 = 0;
    int64_t k = 0;
    NRadialExactRow(const NGradGeom& geom, int px, int y, int64_t scale)
        : g(geom), x(px), dy2((y - geom.y0) * (y - geom.y0)), k(scale)
    {
    }
    // The same two curves as in the integer row, but a start point between pixels keeps its
    // fraction.
    int64_t Next()
    {
        const double dx = x++ - g.x0, d2 = dx * dx + dy2;
        if (g.spread == 0) return d2 >= g.r2 ? k : int64_t(d2 * double(k) / g.r2);
        return Fold(d2 == 0 ? 0 : int64_t(std::sqrt(d2) * double(k) / g.r), g.spread, k);
    }
};

// The selection value over operand pixel (x, y); 255 without a mask.
inline int Coverage(const CImageTile<CImage8>* mask, int x, int y, int ofsX, int ofsY)
{
    // The offsets lead from the operand's coordinates to those of the mask.
    return mask ? mask->PixelGetAverage(x + ofsX, y + ofsY, 0).v : 255;
}

// The colours of the values 0 .. K for setting 0 (the two colours mixed), built
// once per drawing so that a pixel costs one lookup; empty for the other settings.
template <class P>
std::vector<P> MixTable(int setting, P first, P second)
{
    // 256 entries at 8 bits and 65536 at 16. The settings with a single colour vary only the
    // opacity, so they have nothing to look up.
    std::vector<P> table;
    if (setting == GradColorFg || setting == GradColorTransFg) return table;
    constexpr int64_t k = Scale<P>();
    table.resize(size_t(k + 1));
    for (int64_t v = 0; v <= k; ++v) table[size_t(v)] = Mix(first, second, v);
    return table;
}

// What one two-colour drawing paints with.
template <class P>
struct NTwoColour {
    int setting = 0;
    bool protectAlpha = false;
    P first{};
    // Points into the table given to SetColours, which the caller has to keep alive until the
    // drawing is over. Null or unused for the settings without a table.
    const P* mixed = nullptr;
    // Every mixed colour is opaque: with full coverage it simply replaces the pixel.
    bool opaque = false;
    const CImageTile<CImage8>* mask = nullptr;
    int ofsX = 0, ofsY = 0;

    // opaque is set only for colour images with a filled table; one translucent entry is enough to
    // clear it and send every pixel through the blend.
    void SetColours(P f, const std::vector<P>& table)
    {
        first = f;
        mixed = table.data();
        opaque = false;
        if constexpr (IsColour<P>())
            opaque = !table.empty() && std::all_of(table.begin(), table.end(),
                                                   [](const P& c) { return c.a == Scale<P>(); });
    }

    // The colour and opacity of one pixel of value v at coverage c; false: nothing drawn.
    bool Paint(int64_t v, int c, P& colour, int64_t& o) const
    {
        constexpr int64_t k = Scale<P>();
        if (setting == GradColorFg || setting == GradColorTransFg) {
            // The opacity falls from full at the start to nothing at the end for GradColorFg, and
            // runs the other way for GradColorTransFg. At 8 bits, v = 64 with full coverage gives
            // 191 and 64.
            const int64_t q = setting == GradColorFg ? v : k - v;
            o = CoverageOpacity<P>(c, k - q);
            colour = first;
            return o > 0;
        }
        // v must be within 0 .. K here, as the table is read unchecked; the rows see to that.
        colour = mixed[v];
        o = CoverageOpacity<P>(c, k);
        return o > 0;
    }
};

// n pixels of tile row ty from column tx, operand pixels (x .. x + n - 1, y), their
// values from row.
template <class TImage, class TRow>
void PaintSpan(TImage& tile, int tx, int ty, int n, int x, int y, const NTwoColour<typename TImage::PixelType>& pc,
               TRow& row)
{
    using P = typename TImage::PixelType;
    // PaintImageRow may come with nothing left, when the tile was allocated at the last pixel of
    // its span.
    if (n <= 0) return;
    if constexpr (IsColour<P>()) {
        P* d = tile.PixelAddress(tx, ty);
        if (!d) return;
        // Without mask or protection each pixel has full opacity, so the coverage need not be
        // asked for. Opaque colours are then stored outright, and others are blended.
        if (!pc.mask && pc.setting == GradColorFgBg && !pc.protectAlpha) {
            if (pc.opaque) {
                if constexpr (std::is_same_v<TRow, NLinearRow>) row.Copy(d, n, pc.mixed);
                else
                    for (int i = 0; i < n; ++i) d[i] = pc.mixed[row.Next()];
            } else {
                for (int i = 0; i < n; ++i) BlendAt(d + i, pc.mixed[row.Next()], Scale<P>(), false);
            }
            return;
        }
        for (int i = 0; i < n; ++i) {
            // Taken before the coverage is tested: a pixel skipped without calling Next would
            // shift the gradient for the rest of the row.
            const int64_t v = row.Next();
            const int c = Coverage(pc.mask, x + i, y, pc.ofsX, pc.ofsY);
            P colour;
            int64_t o;
            if (c != 0 && pc.Paint(v, c, colour, o)) BlendAt(d + i, colour, o, pc.protectAlpha);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const int64_t v = row.Next();
            const int c = Coverage(pc.mask, x + i, y, pc.ofsX, pc.ofsY);
            P colour;
            int64_t o;
            if (c != 0 && pc.Paint(v, c, colour, o)) Blend(tile, tx + i, ty, colour, o, pc.protectAlpha);
        }
    }
}

// ---- the tile workers ----

template <class TImage>
struct NGradJob {
    // The tile's first pixel in the coordinates of the image, so that the gradient runs on across
    // tile borders.
    int x = 0, y = 0;
    TImage* tile = nullptr;
    // Shared by all jobs and only read by the workers.
    const NGradGeom* geom = nullptr;
    NTwoColour<typename TImage::PixelType> colours;
};

// Fills one whole tile, each row starting anew from the geometry. A job writes to its own tile and
// nothing else, so the jobs can run side by side in any order.
template <class TImage, class TRow>
void GradTileWorker(void* param)
{
    int thread = 0, threads = 0, id = 0;
    auto* job = static_cast<NGradJob<TImage>*>(GetParallelFuncParam(param, thread, threads, id));
    constexpr int64_t k = Scale<typename TImage::PixelType>();
    for (int ty = 0; ty < kTile; ++ty) {
        TRow row(*job->geom, job->x, job->y + ty, k);
        PaintSpan(*job->tile, 0, ty, kTile, job->x, job->y + ty, job->colours, row);
    }
}

// One row of the serial routine: pixels x0 .. x1 - 1 of row y, all inside the image,
// tile by tile. A flat tile is allocated at its first pixel that would change.
template <class TImage, class TRow>
void PaintImageRow(CImageTile<TImage>& image, int x0, int x1, int y, const NTwoColour<typename TImage::PixelType>& pc,
                   TRow& row)
{
    using P = typename TImage::PixelType;
    const int tileRow = y / kTile, ty = y % kTile;
    for (int x = x0; x < x1;) {
        // The span ends at the tile's border or at x1, whichever comes first.
        const int col = x / kTile, end = std::min(x1, (col + 1) * kTile);
        TImage* tile = image.Tile(col, tileRow);
        if (!tile) {
            const P flat = image.TileColor(col, tileRow);
            // Runs only while the tile is flat. A pixel with no opacity, or whose colour equals
            // the flat colour, leaves it flat, so a gradient that is transparent over a tile costs
            // no memory there.
            for (; x < end && !tile; ++x) {
                const int64_t v = row.Next();
                const int c = Coverage(pc.mask, x, y, pc.ofsX, pc.ofsY);
                P colour;
                int64_t o;
                if (c == 0 || !pc.Paint(v, c, colour, o) || std::memcmp(&colour, &flat, sizeof(P)) == 0) continue;
                tile = image.TileAlloc(col, tileRow);
                // This pixel is painted here, since the loop has already taken its value from the
                // row and PaintSpan goes on with the next one.
                if (tile) Blend(*tile, x % kTile, ty, colour, o, pc.protectAlpha);
            }
            // The tile stayed flat to its end, or could not be allocated; x already stands at the
            // next tile.
            if (!tile) continue;
        }
        // The row has given exactly the values up to x, so the rest of the span follows on without
        // a new start.
        PaintSpan(*tile, x % kTile, ty, end - x, x, y, pc, row);
        x = end;
    }
}

template <class TImage, class TRow>
bool DrawGradRows(CImageTile<TImage>& image, const NRECT& r, const NGradGeom& g,
                  const NTwoColour<typename TImage::PixelType>& pc, TProgressCallback callback)
{
    constexpr int64_t k = Scale<typename TImage::PixelType>();
    // Cut to the image before the row is built, so no values are computed for pixels outside. The
    // right end is summed in 64 bits against overflow.
    const int x0 = std::max(r.x, 0), x1 = int(std::min<int64_t>(int64_t(r.x) + r.width, image.Width()));
    for (int y = r.y; y < r.y + r.height; ++y) {
        if (y >= 0 && y < image.Height() && x0 < x1) {
            TRow row(g, x0, y, k);
            PaintImageRow(image, x0, x1, y, pc, row);
        }
        // Called for rows outside the image as well, so the progress always runs over the full
        // height. A refusal leaves the image half drawn; the false answer tells the caller to put
        // it back.
        if (!CallbackPercent(callback, y - r.y, r.height)) return false;
    }
    return true;
}

// The tile range of rect (grown to whole tiles), cut to the image's grid.
template <class TImage>
NRECT TileRange(const CImageTile<TImage>& image, NRECT r)
{
    // From here on the rectangle counts tiles, not pixels.
    r.AlignDiv(kTile);
    const NRECT grid(image.TileCols(), image.TileRows());
    return NRECT::And(&r, &grid);
}

// One job per tile of rect (grown to whole tiles), each tile allocated here on the
// calling thread, the job made from proto with its origin and tile; then the run.
// False when the callback stopped it before the end.
template <class TImage, class TJob>
bool RunTileJobs(CImageTile<TImage>& image, const NRECT& rect, const TJob& proto, void (*work)(void*),
                 TProgressCallback callback)
{
    const NRECT tiles = TileRange(image, rect);
    std::vector<TJob> jobs;
    // An empty intersection must not turn a negative size into a huge reservation.
    jobs.reserve(size_t(std::max(0, tiles.width)) * size_t(std::max(0, tiles.height)));
    for (int row = tiles.y; row < tiles.y + tiles.height; ++row)
        for (int col = tiles.x; col < tiles.x + tiles.width; ++col) {
            // Done before the run starts, so the workers never change the image's grid of tiles. A
            // tile that cannot be allocated is left out.
            TImage* tile = image.TileAlloc(col, row);
            if (!tile) continue;
            jobs.push_back(proto);
            jobs.back().x = col * kTile;
            jobs.back().y = row * kTile;
            jobs.back().tile = tile;
        }
    // The jobs and all they point to must last until this returns.
    return NRunEach(work, jobs, 0, callback);
}

} // namespace

// ============================================================ two colours

template <class TImage>
bool DrawGradTile(CImageTile<TImage>& image, const CImageTile<CImage8>* mask, const NRECT& rect, int ofsX, int ofsY,
                  const CGradParam& param, typename TImage::PixelType first, typename TImage::PixelType second,
                  int colourSetting, TProgressCallback callback)
{
    NGradGeom g;
    // No usable length is a failure, whereas an unknown type on the next line counts as done.
    if (!g.Set(param)) return false;
    if (!g.Drawable()) return true;
    NRECT r = rect;
    // Where there is no colour, protected alpha lets nothing appear, so the tiles outside that
    // area need not be allocated.
    if (param.protectAlpha) {
        const NRECT coloured = image.ColoredRect();
        r = NRECT::And(&r, &coloured);
    }
    NGradJob<TImage> job;
    job.geom = &g;
    job.colours.setting = colourSetting;
    job.colours.protectAlpha = param.protectAlpha;
    // Kept in a local beside g: the jobs hold pointers to both, and both last until RunTileJobs is
    // back.
    const std::vector<typename TImage::PixelType> mixed = MixTable(colourSetting, first, second);
    job.colours.SetColours(first, mixed);
    job.colours.mask = mask;
    job.colours.ofsX = ofsX;
    job.colours.ofsY = ofsY;
    return RunTileJobs(image, r, job,
                       g.type == 1 ? &GradTileWorker<TImage, NRadialIntRow> : &GradTileWorker<TImage, NLinearRow>,
                       callback);
}

// The serial counterpart of DrawGradTile. It stops exactly at the rectangle's borders instead of
// whole tiles, allocates tiles only where they change, and takes the exact centre for radial
// gradients.
template <class TImage>
bool DrawGrad(CImageTile<TImage>& image, const CImageTile<CImage8>* mask, const NRECT& rect, int ofsX, int ofsY,
              const CGradParam& param, typename TImage::PixelType first, typename TImage::PixelType second,
              int colourSetting, TProgressCallback callback)
{
    using P = typename TImage::PixelType;
    NGradGeom g;
    if (!g.Set(param)) return false;
    if (!g.Drawable()) return true;
    NRECT r = rect;
    if (param.protectAlpha) {
        const NRECT coloured = image.ColoredRect();
        r = NRECT::And(&r, &coloured);
    }
    const std::vector<P> mixed = MixTable(colourSetting, first, second);
    NTwoColour<P> pc;
    pc.setting = colourSetting;
    pc.protectAlpha = param.protectAlpha;
    // Must come before the drawing starts, as it hands over the table that Paint reads.
    pc.SetColours(first, mixed);
    pc.mask = mask;
    pc.ofsX = ofsX;
    pc.ofsY = ofsY;
    return g.type == 1 ? DrawGradRows<TImage, NRadialExactRow>(image, r, g, pc, callback)
                       : DrawGradRows<TImage, NLinearRow>(image, r, g, pc, callback);
}

// The 1-bit rows, each value taken before the pixel is skipped so the row keeps step.
template <class Row>
bool DrawGrad1Rows(CImageTile<CImage1>& image, const CImageTile<CImage8>* mask, const NRECT& r, int ofsX,
                   int ofsY, const NGradGeom& g, int f, int s, int colourSetting, const CDither& dither,
                   TProgressCallback callback)
{
    for (int y = r.y; y < r.y + r.height; ++y) {
        // One bit has no levels, so the values run from 0 to 255 and are compared with the dither
        // pattern. The row starts at r.x even if that is left of the image.
        Row values(g, r.x, y, 255);
        for (int x = r.x; x < r.x + r.width; ++x) {
            const int64_t v = values.Next();
            if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) continue;
            if (mask) {
                const int64_t mx = int64_t(x) + ofsX, my = int64_t(y) + ofsY;
                if (mx < 0 || my < 0 || mx >= mask->Width() || my >= mask->Height()) continue;
                // A bit cannot be partly covered, so a selection counts from half coverage on.
                if (mask->PixelGetAverage(int(mx), int(my), 0).v < 128) continue;
            }
            const int col = x / kTile, row = y / kTile;
            CImage1* tile = image.Tile(col, row);
            // A missing tile stands for one flat colour, which then is the old bit of all its
            // pixels.
            const bool old = tile ? tile->PixelGet(x % kTile, y % kTile).v != 0 : image.TileColor(col, row).v != 0;
            bool bit;
            if (colourSetting == GradColorFgBg) {
                // The density between the two colours: from 255 to 0 at v = 51 it is 255 - 51 =
                // 204. The new bit replaces the old one.
                const int level = int(int64_t(f) + v * (s - f) / 255) & 255;
                bit = dither.Exists(x, y, uint8_t(level));
            } else {
                const int64_t q = colourSetting == GradColorFg ? v : 255 - v;
                // The first colour's density weakened by the gradient: f = 200 at q = 51 gives 204
                // * 200 / 255 = 160. The old bit is kept, so these settings add bits and never
                // clear one.
                bit = dither.Exists(x, y, uint8_t((255 - q) * f / 255)) || old;
            }
            if (!tile) {
                // Nothing changes here, so the tile can stay flat.
                if (bit == old) continue;
                tile = image.TileAlloc(col, row);
                if (!tile) continue;
            }
            tile->PixelSetNC(x % kTile, y % kTile, TBpp1{uint8_t(bit)});
        }
        if (!CallbackPercent(callback, y - r.y, r.height)) return false;
    }
    return true;
}

// Checks the geometry as the other drawings do, then picks the row form. There is no variant with
// tile jobs, so 1-bit images are always drawn on the calling thread.
bool DrawGrad1(CImageTile<CImage1>& image, const CImageTile<CImage8>* mask, const NRECT& r, int ofsX, int ofsY,
               const CGradParam& param, uint8_t firstDensity, uint8_t secondDensity, int colourSetting,
               const CDither& dither, TProgressCallback callback)
{
    NGradGeom g;
    if (!g.Set(param)) return false;
    if (!g.Drawable()) return true;
    const int f = firstDensity, s = secondDensity;
    return g.type == 1 ? DrawGrad1Rows<NRadialExactRow>(image, mask, r, ofsX, ofsY, g, f, s, colourSetting, dither,
                                                         callback)
                       : DrawGrad1Rows<NLinearRow>(image, mask, r, ofsX, ofsY, g, f, s, colourSetting, dither,
                                                   callback);
}

// ============================================================ multi-stop

namespace {

// The table, the parameters and the iterator are shared by all jobs through pointers and only
// read; x, y and the tile differ from job to job.
template <class TImage>
struct NGradMapJob {
    int x = 0, y = 0;
    TImage* tile = nullptr;
    const CImageTile<CImage8>* mask = nullptr;
    int ofsX = 0, ofsY = 0;
    const CGradMap<typename TImage::PixelType>* table = nullptr;
    const CGradParam* param = nullptr;
    const CGradMapIterator* it = nullptr;
};

template <class TImage>
void GradMapTileWorker(void* p)
{
    int thread = 0, threads = 0, id = 0;
    auto* job = static_cast<NGradMapJob<TImage>*>(GetParallelFuncParam(p, thread, threads, id));
    using P = typename TImage::PixelType;
    const P* table = job->table->Table();
    const CGradParam& param = *job->param;
    // The table positions of one tile row, filled in a single call when there is no antialiasing.
    uint16_t pos[kTile];
    for (int ty = 0; ty < kTile; ++ty) {
        const int y = job->y + ty;
        P* d = job->tile->PixelAddress(0, ty);
        if (!d) continue;
        if (!param.aa) GetGradMapValues(param, *job->it, job->x, y, kTile, pos);
        for (int tx = 0; tx < kTile; ++tx) {
            const int x = job->x + tx;
            // The mask decides here only whether a pixel is painted; how strongly it covers
            // follows from the alpha of the table's colour.
            if (job->mask && Coverage(job->mask, x, y, job->ofsX, job->ofsY) == 0) continue;
            // With antialiasing the colour is worked out for each pixel from the table itself, so
            // pos stays unfilled and must not be read.
            const P c = param.aa ? GetGradMapColorAA(param, *job->it, *job->table, x, y) : table[pos[tx]];
            BlendAt(d + tx, c, Scale<P>(), param.protectAlpha);
        }
    }
}

} // namespace

template <class TImage>
bool DrawGradMapTile(CImageTile<TImage>& image, const CImageTile<CImage8>* mask, const NRECT& rect, int ofsX,
                     int ofsY, const CGradParam& param, const CGradMap<typename TImage::PixelType>& table,
                     TProgressCallback callback)
{
    CGradMapIterator it;
    // The iterator must accept the parameters and the table must be built; otherwise nothing is
    // drawn and no tile is allocated.
    if (!it.Set(param) || !table.Table()) return false;
    NGradMapJob<TImage> job;
    job.mask = mask;
    job.ofsX = ofsX;
    job.ofsY = ofsY;
    job.table = &table;
    job.param = &param;
    job.it = &it;
    return RunTileJobs(image, rect, job, &GradMapTileWorker<TImage>, callback);
}

// The templates are defined in this source file, so each depth that others may call has to be
// named here; one left out would fail at link time.
template bool DrawGradTile(CImageTile<CImage64>&, const CImageTile<CImage8>*, const NRECT&, int, int,
                           const CGradParam&, TBpp64, TBpp64, int, TProgressCallback);
template bool DrawGradTile(CImageTile<CImage32>&, const CImageTile<CImage8>*, const NRECT&, int, int,
                           const CGradParam&, TBpp32, TBpp32, int, TProgressCallback);
template bool DrawGradTile(CImageTile<CImage16>&, const CImageTile<CImage8>*, const NRECT&, int, int,
                           const CGradParam&, TBpp16, TBpp16, int, TProgressCallback);
template bool DrawGradTile(CImageTile<CImage8>&, const CImageTile<CImage8>*, const NRECT&, int, int,
                           const CGradParam&, TBpp8, TBpp8, int, TProgressCallback);
template bool DrawGrad(CImageTile<CImage64>&, const CImageTile<CImage8>*, const NRECT&, int, int, const CGradParam&,
                       TBpp64, TBpp64, int, TProgressCallback);
template bool DrawGrad(CImageTile<CImage32>&, const CImageTile<CImage8>*, const NRECT&, int, int, const CGradParam&,
                       TBpp32, TBpp32, int, TProgressCallback);
template bool DrawGrad(CImageTile<CImage16>&, const CImageTile<CImage8>*, const NRECT&, int, int, const CGradParam&,
                       TBpp16, TBpp16, int, TProgressCallback);
template bool DrawGrad(CImageTile<CImage8>&, const CImageTile<CImage8>*, const NRECT&, int, int, const CGradParam&,
                       TBpp8, TBpp8, int, TProgressCallback);
// Colour depths only: densities get a multi-stop gradient by way of a colour drawing, see
// BlitDensity and ConvertTo1.
template bool DrawGradMapTile(CImageTile<CImage64>&, const CImageTile<CImage8>*, const NRECT&, int, int,
                              const CGradParam&, const CGradMap<TBpp64>&, TProgressCallback);
template bool DrawGradMapTile(CImageTile<CImage32>&, const CImageTile<CImage8>*, const NRECT&, int, int,
                              const CGradParam&, const CGradMap<TBpp32>&, TProgressCallback);

// ============================================================ the actions

namespace {

// The operand, the rectangle in its coordinates and the selection mask.
struct NGradTarget {
    // Filled in by GradTarget, and valid only when that answers true.
    CVazavEngine* engine = nullptr;
    CVazavLayer* layer = nullptr;
    int index = -1;
    // The part to draw and to record: the selection's coloured area, or the whole operand without
    // a selection.
    NRECT rect;
    // Null without a selection, which the drawings take as full coverage.
    const CImageTile<CImage8>* mask = nullptr;
};

// The operand is the layer or its mask, whichever is being edited; the Op sizes and offsets follow
// that choice.
bool GradTarget(CVazavEditContext& event, NGradTarget& t)
{
    t.engine = event.Core();
    t.layer = t.engine ? t.engine->ActiveLayer() : nullptr;
    if (!t.layer || t.layer->HiddenOrLocked()) return false;
    // The gradient is drawn over the working copy, which then becomes the layer: a
    // copy memory left behind would wipe what the layer holds.
    if (!t.engine->CopyReady()) return false;
    t.index = t.engine->ActiveIndex();
    t.rect = NRECT(t.layer->OpWidth(), t.layer->OpHeight());
    const CVazavSelect* select = t.engine->CurrentSelect();
    if (SelectionPresent(select)) {
        t.mask = &select->Mask();
        const NRECT s = select->Mask().ColoredRect();
        // Moves the selection's area into the operand's coordinates: with an offset of 10, column
        // 30 of the selection is column 20 of the operand.
        t.rect = NRECT(&s, -t.layer->OpOfsX(), -t.layer->OpOfsY());
    }
    return true;
}

// Draws into the working copy (first made equal to the image when it has another
// size); on success the step is recorded from the image, which then takes the copy;
// on failure the copy is put back, also when the drawing runs out of memory, which
// goes on to the caller's warning. Answers whether the image changed.
template <class TImage, class TDraw>
bool CommitCopy(CImageTile<TImage>& image, CImageTile<TImage>& copy, bool optimize, TDraw draw)
{
    // The image is only read in this function. After true the caller must first push the undo step
    // from the still unchanged image and then copy the result into it.
    if (copy.Width() != image.Width() || copy.Height() != image.Height()) copy.Copy(image);
    bool drawn = false;
    try {
        drawn = draw(copy);
    } catch (const std::bad_alloc&) {
        // The copy may be half drawn, and the next action starts from it, so it is made equal to
        // the image before the exception goes on.
        copy.Copy(image);
        throw;
    }
    if (!drawn) {
        // Reached when the callback stopped the drawing or the geometry was refused.
        copy.Copy(image);
        return false;
    }
    if (optimize) OptimizeAll(copy);
    return true;
}

template <class TImage>
void PushLayer(CVazavEditContext& event, const NGradTarget& t, const CImageTile<TImage>& image, const char* name)
{
    // Without an undo object the action still goes on, just unrecorded. The call must come before
    // the image changes.
    if (CVazavUndo* undo = event.Undo()) undo->PushUndoRect(image, &t.rect, t.index, name);
}

void PushMask(CVazavEditContext& event, const NGradTarget& t, const CImageTile<CImage16>& image, const char* name)
{
    if (CVazavUndo* undo = event.Undo()) undo->PushUndoMaskRect(image, &t.rect, t.index, name);
}

const CDither& FillDither(const CVazavEngine* engine)
{
    // Static, so the returned reference stays valid when there is no engine or no settings.
    static const CDither fallback;
    return engine && engine->System() ? engine->System()->Dither() : fallback;
}

// Dark colours are dense: black gives 255 and white 0.
TBpp8 Density(TBpp32 c) { return TBpp8{uint8_t(255 - ARGB2Y(c))}; }

// Holds the lock flag for the action and the progress hooks around the drawing.
class NGradRun {
public:
    explicit NGradRun(CVazavEditContext& event) : m_lock(event) {}
    ~NGradRun()
    {
        // AfterProgress is called only if Start was, and also when an exception leaves the action.
        // m_lock is released after this body, so the hooks still run under the lock.
        if (m_started) AfterProgress();
    }
    // False when the lock was not obtained; the action then has to return at once.
    explicit operator bool() const { return bool(m_lock); }
    void Start()
    {
        BeforeProgress(false);
        m_started = true;
    }

private:
    NEditLock m_lock;
    bool m_started = false;
};

// Chooses between tile jobs and the serial rows. Both get the same operand rectangle and the
// offsets that lead to the mask.
template <class TImage>
bool DrawTwo(CImageTile<TImage>& image, const NGradTarget& t, const CGradParam& p, typename TImage::PixelType first,
             typename TImage::PixelType second, int setting, TProgressCallback cb)
{
    const int ox = t.layer->OpOfsX(), oy = t.layer->OpOfsY();
    return NMultiThread() ? DrawGradTile(image, t.mask, t.rect, ox, oy, p, first, second, setting, cb)
                          : DrawGrad(image, t.mask, t.rect, ox, oy, p, first, second, setting, cb);
}

// Draws in the working copy, records the step from the old image and then takes the copy over, in
// this order for each kind of operand.
void FillGrad(CVazavEditContext& event, NGradRun& run, double x0, double y0, double x1, double y1,
              TProgressCallback cb)
{
    NGradTarget t;
    if (!GradTarget(event, t)) return;
    const CVazavControl* control = event.Control();
    // Without a control the gradient runs from opaque black to opaque white.
    const TBpp32 fg = control ? control->Color() : MakeBpp32(0xFF000000u);
    const TBpp32 bg = control ? control->ColorBG() : MakeBpp32(0xFFFFFFFFu);
    const int setting = control ? control->gradColor : GradColorFgBg;
    const char* name = "Gradation";
    CVazavLayer* layer = t.layer;
    CGradParam p;
    // The points come in document coordinates and are moved by the operand's offset, so that they
    // match the rectangle and the pixels.
    p.Set(x0 - layer->OpOfsX(), y0 - layer->OpOfsY(), x1 - layer->OpOfsX(), y1 - layer->OpOfsY(),
          control ? control->gradType : 0, control ? control->gradSpread : 0);
    p.aa = true;
    p.protectAlpha = layer->ProtectAlpha();
    // Only after the target is accepted, so a refused action shows no progress.
    run.Start();
    CVazavEngine* e = t.engine;
    // A mask being edited goes first: the layer's own type does not matter then, as the mask has
    // 16-bit densities.
    if (layer->OpMask()) {
        CImageTile<CImage16>& image = layer->Mask()->Img();
        if (CommitCopy(image, e->CopyMaskImg(), false, [&](CImageTile<CImage16>& copy) {
                return DrawTwo(copy, t, p, Bpp16(Density(fg)), Bpp16(Density(bg)), setting, cb);
            })) {
            // The undo step reads the old pixels from image, so it has to come before the copy on
            // the next line.
            PushMask(event, t, image, name);
            image.Copy(e->CopyMaskImg());
            CVazavAct::LayerMaskEdit(event.View(), layer, t.rect);
        }
        return;
    }
    // The same three steps for each layer type; only the images and the drawing differ.
    auto commit = [&](auto& image, auto& copy, bool optimize, auto draw) {
        if (!CommitCopy(image, copy, optimize, draw)) return;
        PushLayer(event, t, image, name);
        image.Copy(copy);
        CVazavAct::LayerEdit(event.View(), layer, t.rect);
    };
    const bool optimize = p.protectAlpha;
    switch (layer->Type()) {
    case Layer64Bpp:
        commit(layer->Img64(), e->CopyImg64(), optimize, [&](CImageTile<CImage64>& copy) {
            return DrawTwo(copy, t, p, Bpp64(fg), Bpp64(bg), setting, cb);
        });
        break;
    case Layer32Bpp:
        commit(layer->Img32(), e->CopyImg32(), optimize, [&](CImageTile<CImage32>& copy) {
            return DrawTwo(copy, t, p, fg, bg, setting, cb);
        });
        break;
    case Layer8Bpp:
        commit(layer->Img8(), e->CopyImg8(), false, [&](CImageTile<CImage8>& copy) {
            return DrawTwo(copy, t, p, Density(fg), Density(bg), setting, cb);
        });
        break;
    case Layer1Bpp:
        // The working copy is drawn with the dither from the settings, or a default one.
        commit(layer->Img1(), e->CopyImg1(), false, [&](CImageTile<CImage1>& copy) {
            return DrawGrad1(copy, t.mask, t.rect, layer->OfsX(), layer->OfsY(), p, Density(fg).v, Density(bg).v,
                             setting, FillDither(e), cb);
        });
        break;
    default: break;
    }
}

// The 32- or 64-bit drawing blitted onto a one-channel image as 255 minus its
// luminance (a mask: 65535 minus), blended by its alpha.
template <class TDst, class TSrc>
void BlitDensity(CImageTile<TDst>& dst, CImageTile<TSrc>& src, const NRECT& r)
{
    using P = typename CImageTile<TDst>::PixelType;
    // Both images share the operand's coordinates, so the rectangle serves as source and as
    // target. Transparent parts of the drawing leave the old densities.
    CBltInfo<P> info;
    info.type = TBltType::NormalDA;
    info.opacity = typename CBltInfo<P>::TOpacity(TBltOpacity<P>::FULL);
    BltRect(&info, dst, r.x, r.y, src, r.x, r.y, r.width, r.height);
}

// Every pixel of the layer again from the drawing over its old bit: black or white
// under the drawing, then the dither of the result's darkness.
void ConvertTo1(CImageTile<CImage1>& image, const CImageTile<CImage32>& drawn, const CDither& dither)
{
    // Goes over the whole layer, not just the drawn rectangle. Where the drawing is empty the base
    // stays pure black or white, so the dither is asked with 255 or 0.
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const int col = x / kTile, row = y / kTile;
            CImage1* tile = image.Tile(col, row);
            const bool old = tile ? tile->PixelGet(x % kTile, y % kTile).v != 0 : image.TileColor(col, row).v != 0;
            TBpp32 base = MakeBpp32(old ? 0xFF000000u : 0xFFFFFFFFu);
            const TBpp32 over = drawn.PixelGetAverage(x, y, 0);
            // The base is opaque, so translucent colours mix with the old black or white before
            // the darkness is taken.
            PixelSetDA(&base, &over, uint8_t(255));
            const bool bit = dither.Exists(x, y, uint8_t(255 - ARGB2Y(base)));
            if (!tile) {
                if (bit == old) continue;
                tile = image.TileAlloc(col, row);
                if (!tile) continue;
            }
            tile->PixelSetNC(x % kTile, y % kTile, TBpp1{uint8_t(bit)});
        }
}

// Differs from FillGrad in that the colours come from the control's tables, and that operands
// without colour are drawn in a separate image first.
void FillGrad2(CVazavEditContext& event, NGradRun& run, double x0, double y0, double x1, double y1,
               TProgressCallback cb)
{
    NGradTarget t;
    if (!GradTarget(event, t)) return;
    const CVazavControl* control = event.Control();
    // The tables belong to the control, so there are no defaults to fall back on.
    if (!control) return;
    const char* name = "Gradation2";
    CVazavLayer* layer = t.layer;
    const CGradMap<TBpp32>& table32 = control->gradMap32;
    const CGradMap<TBpp64>& table64 = control->gradMap64;
    CGradParam p;
    // Type, spread and antialiasing are read from the 32-bit table for both depths.
    p.Set(x0 - layer->OpOfsX(), y0 - layer->OpOfsY(), x1 - layer->OpOfsX(), y1 - layer->OpOfsY(), table32.m_type,
          table32.m_spread);
    p.aa = table32.m_aa;
    p.protectAlpha = layer->ProtectAlpha();
    run.Start();
    CVazavEngine* e = t.engine;
    const int ox = layer->OpOfsX(), oy = layer->OpOfsY();
    if (layer->OpMask()) {
        CVazavLayerMask* mask = layer->Mask();
        // A mask holds no colour or alpha, so the gradient is drawn on an empty 64-bit image of
        // the same size and blitted from there.
        CImageTile<CImage64> drawn;
        if (!drawn.Resize(mask->Width(), mask->Height())) return;
        // A stopped drawing ends here with the mask untouched and nothing recorded.
        if (!DrawGradMapTile(drawn, t.mask, t.rect, ox, oy, p, table64, cb)) return;
        PushMask(event, t, mask->Img(), name);
        BlitDensity(mask->Img(), drawn, t.rect);
        // The mask was written directly and not through the working copy, so the copy is updated
        // over the changed rectangle.
        e->UpdateCopyLM(t.rect.x, t.rect.y, t.rect.width, t.rect.height);
        CVazavAct::LayerMaskEdit(event.View(), layer, t.rect);
        return;
    }
    // Taken by both colour depths; the table has to match the pixel type of the image.
    auto commit = [&](auto& image, auto& copy, const auto& table) {
        if (!CommitCopy(image, copy, p.protectAlpha, [&](auto& c) {
                return DrawGradMapTile(c, t.mask, t.rect, ox, oy, p, table, cb);
            }))
            return;
        PushLayer(event, t, image, name);
        image.Copy(copy);
        CVazavAct::LayerEdit(event.View(), layer, t.rect);
    };
    switch (layer->Type()) {
    case Layer64Bpp: commit(layer->Img64(), e->CopyImg64(), table64); break;
    case Layer32Bpp: commit(layer->Img32(), e->CopyImg32(), table32); break;
    case Layer8Bpp:
    case Layer1Bpp: {
        // One drawing serves both densities; the layer is recorded and changed only once it is
        // complete.
        CImageTile<CImage32> drawn;
        if (!drawn.Resize(layer->Width(), layer->Height())) return;
        if (!DrawGradMapTile(drawn, t.mask, t.rect, ox, oy, p, table32, cb)) return;
        if (layer->Is8Bpp()) {
            PushLayer(event, t, layer->Img8(), name);
            BlitDensity(layer->Img8(), drawn, t.rect);
        } else {
            PushLayer(event, t, layer->Img1(), name);
            ConvertTo1(layer->Img1(), drawn, FillDither(e));
        }
        CVazavAct::LayerEdit(event.View(), layer, t.rect);
        break;
    }
    default: break;
    }
}

} // namespace

// The run is made first and lives to the end, so the lock holds for the whole action. A drag
// without length draws nothing but still closes a pending liquify edit.
void EventFillGrad(CVazavEditContext& event, double x0, double y0, double x1, double y1, TProgressCallback callback)
{
    NGradRun run(event);
    if (!run) return;
    CVazavAct::EndLiquify(event);
    if (x0 == x1 && y0 == y1) return;
    FillGrad(event, run, x0, y0, x1, y1, callback);
}

// The same frame as EventFillGrad around the multi-stop drawing.
void EventFillGrad2(CVazavEditContext& event, double x0, double y0, double x1, double y1, TProgressCallback callback)
{
    NGradRun run(event);
    if (!run) return;
    CVazavAct::EndLiquify(event);
    if (x0 == x1 && y0 == y1) return;
    FillGrad2(event, run, x0, y0, x1, y1, callback);
}

} // namespace zelk
