/*
 * Blurs tiled images in two directions, with a Gaussian or, for larger radii in GaussBlurBox,
 * three repeated box filters. An entry point clamps the context's rectangle to a span and fills an
 * NPass with the images, direction and line operation; RunPass splits it into tile rows or tile
 * columns. Each line is gathered into a worker's buffer, computed there and scattered back, so
 * flat tiles can stay absent. The passes of one blur run strictly in turn, because each reads what
 * the one before wrote. With a mask the result lands in a work image, which MergeWithMask then
 * blends into the untouched original.
 */
#include "zelk/filter/gauss_blur.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/runner.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <type_traits>

namespace zelk {

namespace {

// Columns are gathered this many at a time into contiguous lines, so that one
// line kernel serves both directions.
constexpr int BAND = 16;
// A radius beyond any canvas side acts as that side; this keeps int(3 radius) in range.
constexpr double RADIUS_CAP = 1e6;

using gauss_detail::NIsColour;
using gauss_detail::ZeroPixel;

// Looks at all channels of a colour pixel, so one with alpha 0 but a nonzero colour does not count
// as zero.
template <class P>
inline bool Zero(P p)
{
    if constexpr (NIsColour<P>::value) return p.argb == 0;
    else return p.v == 0;
}

// Pixels are raised to the destination's type while they are gathered, so the line kernels see one
// pixel type only. Bpp64 is used only when the types differ, which among the instantiations at the
// end means CImage32 into CImage64.
template <class D, class S>
inline D Widen(S s)
{
    if constexpr (std::is_same<D, S>::value) return s;
    else return Bpp64(s);
}

// Stops at the first nonzero pixel, so a busy line costs little. An empty range counts as zero.
template <class P>
bool AllZero(const P* line, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (!Zero(line[i])) return false;
    return true;
}

// The half-open part of the image a blur works on: columns [x0, x1), rows [y0, y1).
struct NSpan {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// The far edges are added in 64 bits, as x + width may exceed int before the clamp. With x = -10,
// width = 30 and w = 100 the columns are [0, 20); a rectangle wholly outside, or one of negative
// size, comes out Empty.
NSpan Clamped(const NRECT& r, int w, int h)
{
    NSpan s;
    s.x0 = std::clamp(r.x, 0, w);
    s.x1 = int(std::clamp<int64_t>(int64_t(r.x) + r.width, 0, w));
    s.y0 = std::clamp(r.y, 0, h);
    s.y1 = int(std::clamp<int64_t>(int64_t(r.y) + r.height, 0, h));
    return s;
}

// ---- line kernels; lines are indexed by absolute position ----

// Running sums of a box window; colour channels weighted by alpha.
template <class P, bool COLOUR = NIsColour<P>::value>
struct NBoxSum {
    uint64_t v = 0;
    void Add(P p) { v += p.v; }
    void Remove(P p) { v -= p.v; }
    P Result(uint64_t n) const
    {
        P o = ZeroPixel<P>();
        // Rounds down: 10, 20 and 31 sum to 61 and give 20 for n = 3.
        if (n) o.v = decltype(o.v)(v / n);
        return o;
    }
};
template <class P>
struct NBoxSum<P, true> {
    // Weighting by alpha keeps transparent neighbours from tinting the result. A pixel with a =
    // 255, r = 200 beside a fully transparent one sums to a = 255, r = 51000; Result gives a = 127
    // (255 / 2) but r = 200 (51000 / 255). Products are widened before multiplying so that they
    // cannot overflow the channel type.
    uint64_t a = 0, r = 0, g = 0, b = 0;
    void Add(P p)
    {
        a += p.a;
        r += uint64_t(p.r) * p.a;
        g += uint64_t(p.g) * p.a;
        b += uint64_t(p.b) * p.a;
    }
    void Remove(P p)
    {
        a -= p.a;
        r -= uint64_t(p.r) * p.a;
        g -= uint64_t(p.g) * p.a;
        b -= uint64_t(p.b) * p.a;
    }
    P Result(uint64_t n) const
    {
        P o = ZeroPixel<P>();
        // A window that is transparent throughout has no colour to average, and dividing by its
        // alpha sum would be a division by zero.
        if (a == 0 || n == 0) return o;
        using C = decltype(o.a);
        // Alpha is averaged over the pixel count, the colours over the alpha sum.
        o.a = C(a / n);
        o.r = C(r / a);
        o.g = C(g / a);
        o.b = C(b / a);
        return o;
    }
};

// The window of p holds the pixels of [p - r, p + r] inside [first, end).
template <class P>
void BoxLine(const P* in, P* out, int first, int end, int r)
{
    // The window starts empty (hi just below lo) and slides: a pixel is added once and removed at
    // most once, so the cost does not grow with r. in and out must be different buffers, since
    // Remove rereads pixels that p has already passed and must find the values that were added.
    NBoxSum<P> sum;
    int lo = first, hi = first - 1;
    for (int p = first; p < end; ++p) {
        // With first = 0, end = 10 and r = 2, p = 0 averages pixels 0 to 2 (n = 3) and p = 5
        // averages 3 to 7 (n = 5). Near an end the divisor shrinks with the window, so the borders
        // do not darken.
        const int wantHi = std::min(p + r, end - 1), wantLo = std::max(p - r, first);
        while (hi < wantHi) sum.Add(in[++hi]);
        while (lo < wantLo) sum.Remove(in[lo++]);
        out[p] = sum.Result(uint64_t(hi - lo + 1));
    }
}

// What a line operation changed.
enum : int { WROTE_DST = 1, WROTE_SRC = 2 };

// The operations see the source line s over [lo, hi] and the destination line d
// (over [lo, hi] where they test it) and work on [first, end).
template <class P>
struct NGaussOp {
    // Shared by all workers and only read; the pass must not outlive it.
    const gauss_detail::NGaussBoxes* boxes = nullptr;
    gauss_detail::TGaussLine<P> line = nullptr;
    bool gatherDst = false;
    // No margin: only [first, end) is gathered, so pixels outside the span have no influence on
    // the result.
    int Margin() const { return 0; }
    int operator()(P* s, P* d, uint64_t* scratch, int first, int end, int, int) const
    {
        // Reports nothing written, so the destination line keeps what it held. In the first pass
        // of GaussBlur that is the work image's 0, and its tiles stay absent.
        if (AllZero(s, first, end)) return 0;
        line(s, d, first, end, *boxes, scratch);
        return WROTE_DST;
    }
};

// Source into destination, destination into source, source into destination.
template <class P>
struct NBox3Op {
    int r = 1;
    // The second step reads d even when the first was skipped, and the tests look at d beyond
    // [first, end), so d must start with the destination's real pixels.
    bool gatherDst = true;
    int Margin() const { return r; }
    int operator()(P* s, P* d, uint64_t*, int first, int end, int lo, int hi) const
    {
        // Three box filters in a row come close to a Gaussian. s and d swap roles at each step, so
        // the final result is in d and s is left holding the second step's output. A step whose
        // input is zero over the tested stretch is skipped, and the flags tell the pass which of
        // the two lines to write back.
        int wrote = 0;
        if (!AllZero(s, lo, hi + 1)) {
            BoxLine(s, d, first, end, r);
            wrote |= WROTE_DST;
        }
        // Tests d as it is now, either freshly computed or still as gathered.
        if (!AllZero(d, lo, hi + 1)) {
            BoxLine(d, s, first, end, r);
            wrote |= WROTE_SRC;
        }
        if (!AllZero(s, lo, hi + 1)) {
            BoxLine(s, d, first, end, r);
            wrote |= WROTE_DST;
        }
        return wrote;
    }
};

template <class P>
struct NBox1Op {
    int r = 1;
    // BoxLine fills d over the whole of [first, end) before it is scattered, so the old
    // destination pixels are not needed.
    bool gatherDst = false;
    int Margin() const { return r; }
    int operator()(P* s, P* d, uint64_t*, int first, int end, int lo, int hi) const
    {
        if (AllZero(s, lo, hi + 1)) return 0;
        BoxLine(s, d, first, end, r);
        return WROTE_DST;
    }
};

// ---- moving lines between tiles and buffers ----

// Row y, columns [a, b), into line (indexed by x).
template <class D, class S>
void GatherRow(CImageTile<S>& img, int y, int a, int b, D* line)
{
    using Img = CImageTile<S>;
    // The shift gives the tile's index and the mask the position inside it; the loop then goes
    // from tile border to tile border, so each tile is looked up once per row.
    const int row = y >> Img::TILE_SHIFT, ly = y & Img::TILE_MASK;
    for (int x = a; x < b;) {
        const int col = x >> Img::TILE_SHIFT;
        const int stop = std::min(b, (col + 1) << Img::TILE_SHIFT);
        if (const S* tile = img.Tile(col, row)) {
            const auto* src = tile->PixelAddress(0, ly);
            for (int i = x; i < stop; ++i) line[i] = Widen<D>(src[i & Img::TILE_MASK]);
        } else {
            // An absent tile stands for one flat colour, which is converted once and repeated.
            std::fill(line + x, line + stop, Widen<D>(img.TileColor(col, row)));
        }
        x = stop;
    }
}

// line over [a, b) into row y; an absent tile whose stretch equals its flat colour stays absent.
template <class T>
void ScatterRow(CImageTile<T>& img, int y, int a, int b, const typename CImageTile<T>::PixelType* line)
{
    using Img = CImageTile<T>;
    const int row = y >> Img::TILE_SHIFT, ly = y & Img::TILE_MASK;
    for (int x = a; x < b;) {
        const int col = x >> Img::TILE_SHIFT;
        const int stop = std::min(b, (col + 1) << Img::TILE_SHIFT);
        T* tile = img.Tile(col, row);
        if (!tile) {
            const auto flat = img.TileColor(col, row);
            // Only the stretch [x, stop) is compared. When it differs, TileNeeded supplies a tile
            // to write into, and pixels outside the stretch are not touched here.
            const bool same = std::all_of(line + x, line + stop, [flat](auto p) { return p == flat; });
            tile = same ? nullptr : img.TileNeeded(col, row);
        }
        if (tile) std::copy(line + x, line + stop, tile->PixelAddress(x & Img::TILE_MASK, ly));
        x = stop;
    }
}

// Columns [c, c + k) over rows [a, b) into k lines of length len (indexed by y).
template <class D, class S>
void GatherColumns(CImageTile<S>& img, int c, int k, int a, int b, D* lines, int len)
{
    using Img = CImageTile<S>;
    // One tile column is looked up for all k columns, so the band [c, c + k) must not cross a tile
    // border. NPass::Run cuts its bands to guarantee this.
    const int col = c >> Img::TILE_SHIFT, lx = c & Img::TILE_MASK;
    for (int y = a; y < b;) {
        const int row = y >> Img::TILE_SHIFT;
        const int stop = std::min(b, (row + 1) << Img::TILE_SHIFT);
        if (const S* tile = img.Tile(col, row)) {
            for (int i = y; i < stop; ++i) {
                const auto* src = tile->PixelAddress(lx, i & Img::TILE_MASK);
                // Transposes the band: column c + j becomes the contiguous line j, starting at j *
                // len. Walking row by row reads the tile in memory order.
                for (int j = 0; j < k; ++j) lines[size_t(j) * size_t(len) + size_t(i)] = Widen<D>(src[j]);
            }
        } else {
            const D flat = Widen<D>(img.TileColor(col, row));
            for (int j = 0; j < k; ++j) {
                D* line = lines + size_t(j) * size_t(len);
                std::fill(line + y, line + stop, flat);
            }
        }
        y = stop;
    }
}

// The lines j < k whose bit is set in wrote[j], over rows [a, b), back into columns c + j.
template <class T>
void ScatterColumns(CImageTile<T>& img, int c, int k, int a, int b, const typename CImageTile<T>::PixelType* lines,
                    int len, const int* wrote, int bit)
{
    using Img = CImageTile<T>;
    const int col = c >> Img::TILE_SHIFT, lx = c & Img::TILE_MASK;
    auto line = [&](int j) { return lines + size_t(j) * size_t(len); };
    for (int y = a; y < b;) {
        const int row = y >> Img::TILE_SHIFT;
        const int stop = std::min(b, (row + 1) << Img::TILE_SHIFT);
        T* tile = img.Tile(col, row);
        if (!tile) {
            const auto flat = img.TileColor(col, row);
            // Only lines that were really computed are compared; the others hold stale or merely
            // gathered data. One differing line is enough to require the tile.
            bool same = true;
            for (int j = 0; j < k && same; ++j)
                if (wrote[j] & bit)
                    same = std::all_of(line(j) + y, line(j) + stop, [flat](auto p) { return p == flat; });
            tile = same ? nullptr : img.TileNeeded(col, row);
        }
        if (tile)
            for (int i = y; i < stop; ++i) {
                auto* dst = tile->PixelAddress(lx, i & Img::TILE_MASK);
                // Columns without the bit keep their pixels, even in a tile that was needed for a
                // neighbour.
                for (int j = 0; j < k; ++j)
                    if (wrote[j] & bit) dst[j] = line(j)[i];
            }
        y = stop;
    }
}

// Line buffers for every worker, allocated before a blur writes anything.
template <class P>
struct NBuffers {
    // A worker owns BAND lines of s, BAND lines of d and one scratch area, found by its thread
    // index, so workers share no buffer. The index must be below count.
    int len = 0;
    int count = 0;
    size_t scratchLen = 0;
    std::unique_ptr<P[]> s, d;
    std::unique_ptr<uint64_t[]> scratch;
    // scratchPerLine values of scratch for every worker (the box lines need none).
    bool Init(int threads, int length, size_t scratchPerLine)
    {
        len = std::max(length, 1);
        count = std::max(threads, 1);
        scratchLen = scratchPerLine;
        // Sized in size_t from the first factor on, so the product is not computed in int.
        const size_t n = size_t(count) * BAND * size_t(len);
        s.reset(new (std::nothrow) P[n]);
        d.reset(new (std::nothrow) P[n]);
        if (scratchLen) scratch.reset(new (std::nothrow) uint64_t[size_t(count) * scratchLen]);
        return HadMemory(s && d && (scratch || !scratchLen));
    }
    P* S(int t) const { return s.get() + size_t(t) * BAND * size_t(len); }
    P* D(int t) const { return d.get() + size_t(t) * BAND * size_t(len); }
    uint64_t* Scratch(int t) const { return scratch ? scratch.get() + size_t(t) * scratchLen : nullptr; }
};

// Workers that may run a blur pass: every pool thread when multithreading is on.
int BlurThreads() { return NMultiThread() ? NMaxThread() : 1; }

// Lines are as long as the longer side, so one set of buffers serves both the across and the down
// pass.
template <class P>
bool InitBuffers(NBuffers<P>& buffers, int w, int h, size_t scratch = 0)
{
    return buffers.Init(BlurThreads(), std::max(w, h), scratch);
}

// The buffers of a Gaussian pass, with the line kernel's scratch for n taps.
template <class P>
bool InitGaussBuffers(NBuffers<P>& buffers, int w, int h, int n)
{
    return InitBuffers(buffers, w, h, gauss_detail::GaussLineScratch(std::max(w, h), n));
}

// Progress of a serial pass: lines whose index is a multiple of every, at
// (line - start) / length x 100 x scale + offset percent.
struct NProgress {
    TProgressCallback callback = nullptr;
    int every = 100;
    int start = 0, length = 1;
    double scale = 0.5, offset = 0;
    void Line(int line) const
    {
        // An empty or negative length would make the division below meaningless, so nothing is
        // reported then.
        if (!callback || line % every != 0 || length <= 0) return;
        CallbackPercent(callback, double(line - start) / length * 100.0 * scale + offset);
    }
};

// One pass of a line operation across (rows) or down (columns) the span.
template <class D, class S, class Op>
struct NPass {
    using DP = typename CImageTile<D>::PixelType;
    // The pass borrows images and buffers; they must live until RunPass returns.
    CImageTile<D>* dst = nullptr;
    CImageTile<S>* src = nullptr;
    NSpan span;
    bool vertical = false;
    Op op;
    const NBuffers<DP>* buffers = nullptr;
    NProgress progress;

    int LineLength() const { return vertical ? src->Height() : src->Width(); }

    // One tile row (across) or tile column (down), with the buffers of a worker.
    void Run(int cell, int thread) const
    {
        const int len = LineLength(), m = op.Margin();
        const int first = vertical ? span.y0 : span.x0, end = vertical ? span.y1 : span.x1;
        // The stretch a line operation may test: its range widened by the margin.
        const int lo = std::clamp(first - m, 0, len - 1), hi = std::clamp(end + m, 0, len - 1);
        // With len = 100, a span of [20, 60) and r = 5, lo = 15 and hi = 65, so [15, 66) is
        // gathered. The margin serves only the zero tests; BoxLine itself still averages inside
        // [20, 60).
        const int ga = m ? lo : first, gb = m ? hi + 1 : end;
        DP* s = buffers->S(thread);
        DP* d = buffers->D(thread);
        uint64_t* scratch = buffers->Scratch(thread);
        const int size = IMAGE_TILE_SIZE;
        // A cell is one whole tile row or tile column, cut to the span. Workers on different cells
        // therefore never write the same tile, and no locking of pixels is needed here.
        const int a = std::max(vertical ? span.x0 : span.y0, cell * size);
        const int b = std::min(vertical ? span.x1 : span.y1, (cell + 1) * size);
        if (!vertical) {
            for (int y = a; y < b; ++y) {
                progress.Line(y);
                GatherRow<DP>(*src, y, ga, gb, s);
                if (op.gatherDst) GatherRow<DP>(*dst, y, ga, gb, d);
                const int wrote = op(s, d, scratch, first, end, lo, hi);
                if (wrote & WROTE_DST) ScatterRow(*dst, y, first, end, d);
                // Writing back into the source is possible only when it has the buffers' pixel
                // type. The one operation that returns WROTE_SRC, NBox3Op, is used with equal
                // types alone.
                if constexpr (std::is_same<D, S>::value) {
                    if (wrote & WROTE_SRC) ScatterRow(*src, y, first, end, s);
                }
            }
            return;
        }
        int wrote[BAND];
        for (int c = a; c < b; c += BAND) {
            // b never passes the cell's end, so the last band is simply narrower and stays within
            // its tile column.
            const int k = std::min(BAND, b - c);
            progress.Line(c);
            GatherColumns<DP>(*src, c, k, ga, gb, s, len);
            if (op.gatherDst) GatherColumns<DP>(*dst, c, k, ga, gb, d, len);
            int any = 0;
            for (int j = 0; j < k; ++j) {
                const size_t at = size_t(j) * size_t(len);
                // The lines of a band are computed one after another, which is why a single
                // scratch area per worker is enough.
                wrote[j] = op(s + at, d + at, scratch, first, end, lo, hi);
                any |= wrote[j];
            }
            if (any & WROTE_DST) ScatterColumns(*dst, c, k, first, end, d, len, wrote, WROTE_DST);
            if constexpr (std::is_same<D, S>::value) {
                if (any & WROTE_SRC) ScatterColumns(*src, c, k, first, end, s, len, wrote, WROTE_SRC);
            }
        }
    }
};

template <class Pass>
class CBlurPassThread {
public:
    struct Param {
        const Pass* pass = nullptr;
        int cell = 0;
    };
    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        // The thread index picks the line buffers, so two items running at the same time must
        // receive different indices.
        const Param* p = static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        p->pass->Run(p->cell, thread);
    }
};

// Runs the pass over its tile rows or columns: on the pool with parallel (and at
// least 512 lines, as fewer would not pay for the threads), else on the caller.
template <class D, class S, class Op>
void RunPass(NPass<D, S, Op>& pass, bool parallel)
{
    const NSpan& s = pass.span;
    if (s.Empty()) return;
    const int size = IMAGE_TILE_SIZE;
    const int a = pass.vertical ? s.x0 : s.y0, b = pass.vertical ? s.x1 : s.y1;
    const int lines = pass.vertical ? s.x1 - s.x0 : s.y1 - s.y0;
    // Limited to the number of workers the buffers were made for; a higher thread index would run
    // past their end.
    const int threads = parallel && NMultiThread() ? std::min(NProperThread(lines / 256), pass.buffers->count) : 1;
    using Thread = CBlurPassThread<NPass<D, S, Op>>;
    std::vector<typename Thread::Param> params;
    // All params are in place before pointers to them are taken below, because a growing vector
    // would move them.
    for (int cell = a / size; cell * size < b; ++cell) params.push_back({&pass, cell});
    std::vector<void*> items = runner_detail::Pointers(params);
    NRunInfo info(&Thread::Func);
    if (threads <= 1) {
        NSerialRun(&info, items);
        return;
    }
    // NProgress is meant for lines visited in order by one thread. On the pool it is silenced, and
    // a caller such as BoxBlur reports whole passes instead.
    pass.progress.callback = nullptr;
    info.threadLimit = threads;
    NRun(&info, items);
}

template <class D, class S, class Op>
NPass<D, S, Op> MakePass(CImageTile<D>& dst, CImageTile<S>& src, const NSpan& span, bool vertical, Op op,
                         const NBuffers<typename CImageTile<D>::PixelType>& buffers)
{
    NPass<D, S, Op> pass;
    pass.dst = &dst;
    pass.src = &src;
    pass.span = span;
    pass.vertical = vertical;
    pass.op = op;
    pass.buffers = &buffers;
    return pass;
}

// Progress is measured against the context's own rectangle, not the clamped span. Without a
// context there is no callback, and the length of 1 is only a placeholder.
NProgress Progress(const CFilterInfo* info, bool vertical, int every, double scale, double offset)
{
    NProgress p;
    p.callback = info ? info->callback : nullptr;
    p.every = every;
    p.start = info ? (vertical ? info->rect.x : info->rect.y) : 0;
    p.length = info ? (vertical ? info->rect.width : info->rect.height) : 1;
    p.scale = scale;
    p.offset = offset;
    return p;
}

template <class P>
constexpr int ProgressEvery() { return NIsColour<P>::value ? 100 : 10; }

// NaN fails the first comparison, infinity the second.
bool Usable(double v) { return v > 0 && std::isfinite(v); }

// The weights of sigma, cut at most taps each side (taps beyond a line never count).
std::unique_ptr<int[]> MakeTable(double sigma, int most, int& n)
{
    // The limits are applied while the value is still a double, so the conversion to int cannot
    // overflow.
    n = int(std::min(3.0 * std::min(sigma, RADIUS_CAP), double(std::max(most, 0))));
    std::unique_ptr<int[]> w(new (std::nothrow) int[size_t(n) + 1]);
    if (!HadMemory(bool(w))) return w;
    // Weights are scaled to 64 at the centre and cut to whole numbers. For sigma = 1, n starts at
    // 3 and the weights are 64, 38, 8 and 0; the loop below drops the last, leaving n = 2.
    for (int i = 0; i <= n; ++i) w[size_t(i)] = int(std::exp(-(double(i) * i) / (2 * sigma * sigma)) * 64);
    // Taps of weight 0 add nothing to any sum.
    while (n > 0 && w[size_t(n)] == 0) --n;
    return w;
}

// One Gaussian direction with buffers already made.
template <class D, class S>
void GaussPass(CFilterInfo* info, CImageTile<D>& dst, CImageTile<S>& src, const NSpan& span, bool vertical,
               const gauss_detail::NGaussBoxes& boxes,
               const NBuffers<typename CImageTile<D>::PixelType>& buffers)
{
    using P = typename CImageTile<D>::PixelType;
    NGaussOp<P> op;
    op.boxes = &boxes;
    op.line = gauss_detail::GaussLineLevels<P>().Pick();
    auto pass = MakePass(dst, src, span, vertical, op, buffers);
    // Across reports from 0 to 50 percent, down from 50 to 100, also when only one of the two
    // directions is run.
    pass.progress = Progress(info, vertical, ProgressEvery<P>(), 0.5, vertical ? 50 : 0);
    RunPass(pass, true);
}

template <class D, class S>
bool GaussDirection(CFilterInfo* info, CImageTile<D>& dst, CImageTile<S>& src, double sigma, bool vertical)
{
    using P = typename CImageTile<D>::PixelType;
    // Lines are gathered and scattered by the same coordinates, so both images must have the same
    // size.
    if (!info || !Usable(sigma) || dst.Width() != src.Width() || dst.Height() != src.Height()) return false;
    const NSpan span = Clamped(info->rect, src.Width(), src.Height());
    int n = 0;
    std::unique_ptr<int[]> w = MakeTable(sigma, std::max(src.Width(), src.Height()), n);
    gauss_detail::NGaussBoxes boxes;
    NBuffers<P> buffers;
    // Weights, kernel tables and buffers are all obtained before the first pixel is written; a
    // false return from here leaves dst as it was.
    if (!w || !boxes.Init(w.get(), n) || !InitGaussBuffers(buffers, src.Width(), src.Height(), n))
        return false;
    GaussPass(info, dst, src, span, vertical, boxes, buffers);
    return true;
}

// The colour box: three lines across into a, then three down.
template <class T>
bool BoxColourPass(CFilterInfo* info, CImageTile<T>& dst, CImageTile<T>& src, int r, int pass, bool vertical,
                   bool parallel)
{
    using P = typename CImageTile<T>::PixelType;
    // src and dst must be two images: NBox3Op may write both lines back, and src does not keep its
    // pixels.
    if (!info || r < 1 || &dst == &src || dst.Width() != src.Width() || dst.Height() != src.Height()) return false;
    NBuffers<P> buffers;
    if (!InitBuffers(buffers, src.Width(), src.Height())) return false;
    const NSpan span = Clamped(info->rect, src.Width(), src.Height());
    NBox3Op<P> op;
    // A radius beyond the longer side already covers every line, and the cap keeps p + r within
    // int.
    op.r = std::min(r, std::max(src.Width(), src.Height()));
    auto p = MakePass(dst, src, span, vertical, op, buffers);
    p.progress = Progress(info, vertical, 100, 0.5, pass * 50.0);
    RunPass(p, parallel);
    return true;
}

template <class T>
bool BoxSinglePass(CFilterInfo* info, CImageTile<T>& dst, CImageTile<T>& src, int r, int pass, bool vertical,
                   const NBuffers<typename CImageTile<T>::PixelType>& buffers)
{
    using P = typename CImageTile<T>::PixelType;
    if (!info || r < 1 || &dst == &src || dst.Width() != src.Width() || dst.Height() != src.Height()) return false;
    const NSpan span = Clamped(info->rect, src.Width(), src.Height());
    NBox1Op<P> op;
    op.r = std::min(r, std::max(src.Width(), src.Height()));
    auto p = MakePass(dst, src, span, vertical, op, buffers);
    // Each pass is taken as a sixth of the work: pass 1 starts at 16 percent and stands at about
    // 24 when half done.
    p.progress = Progress(info, vertical, 10, 1.0 / 6, pass * 16.0);
    RunPass(p, true);
    return true;
}

// Colour does its three box steps in one pass per direction; single-channel images do one step per
// call, and there parallel has no influence, as BoxSinglePass always offers its lines to the pool.
template <class T>
bool BoxPass(CFilterInfo* info, CImageTile<T>& dst, CImageTile<T>& src, int r, int pass, bool vertical,
             bool parallel)
{
    using P = typename CImageTile<T>::PixelType;
    if constexpr (NIsColour<P>::value) {
        return BoxColourPass(info, dst, src, r, pass, vertical, parallel);
    } else {
        NBuffers<P> buffers;
        if (!InitBuffers(buffers, src.Width(), src.Height())) return false;
        return BoxSinglePass(info, dst, src, r, pass, vertical, buffers);
    }
}

// A work image of the same size, every cell absent and 0.
template <class T>
bool WorkImage(CImageTile<T>& work, const CImageTile<T>& like)
{
    return HadMemory(work.Resize(like.Width(), like.Height()));
}

template <class T>
bool BoxBlur(CFilterInfo* info, CImageTile<T>& image, int r)
{
    using P = typename CImageTile<T>::PixelType;
    const NSpan span = Clamped(info->rect, image.Width(), image.Height());
    if (span.Empty()) return true;
    r = std::min(r, std::max(image.Width(), image.Height()));
    CImageTile<T> a, b;
    NBuffers<P> buffers;
    // The second work image is needed only with a mask, where image must stay unfiltered until the
    // merge. Work images and line buffers are obtained before image is written, so failing here
    // leaves it unchanged.
    if (!WorkImage(a, image) || (info->mask && !WorkImage(b, image))) return false;
    if (!InitBuffers(buffers, image.Width(), image.Height())) return false;
    if constexpr (NIsColour<P>::value) {
        // The lines write into their source, so with a selection they work on a copy.
        CImageTile<T>& from = info->mask ? b : image;
        if (info->mask)
            for (int row = 0; row < image.TileRows(); ++row)
                for (int col = 0; col < image.TileCols(); ++col) b.CopyTile(col, row, image);
        NBox3Op<P> op;
        op.r = r;
        // The across pass leaves its result in a, and the down pass brings it from a back into
        // from, which is image itself or the copy b.
        auto across = MakePass(a, from, span, false, op, buffers);
        auto down = MakePass(from, a, span, true, op, buffers);
        const bool parallel = NMultiThread();
        across.progress = Progress(info, false, 100, 0.5, 0);
        down.progress = Progress(info, true, 100, 0.5, 50);
        RunPass(across, parallel);
        // Lines are not reported from the pool, so progress is given per finished pass: one half
        // here, the whole after the down pass.
        if (parallel) CallbackStep(info->callback, 1, 2);
        RunPass(down, parallel);
        if (parallel) CallbackStep(info->callback, 2, 2);
    } else {
        // Six single passes, across and down in turn.
        CImageTile<T>* to[6] = {&a, &b, &a, &b, &a, &b};
        // With a mask, image is read by the first pass only; the rest alternate between a and b,
        // and the sixth ends in b.
        CImageTile<T>* from[6] = {&image, &a, &b, &a, &b, &a};
        if (!info->mask)
            for (int i = 0; i < 6; ++i) {
                // Without a mask, even passes go from image to a and odd ones back, so the sixth
                // ends in image.
                to[i] = i % 2 ? &image : &a;
                from[i] = i % 2 ? &a : &image;
            }
        for (int i = 0; i < 6; ++i) BoxSinglePass(info, *to[i], *from[i], r, i, i % 2 == 1, buffers);
    }
    // Must come last: it blends the finished b into image, which still holds the original pixels.
    if (info->mask) MergeWithMask(info, image, b);
    return true;
}

// Blurs a tiled copy and exports it only on success, so a blur that fails does not alter image.
template <class T>
bool GaussBlurPlain(CFilterInfo* info, T& image, double radius, bool box)
{
    if (!info || !Usable(radius)) return false;
    CImageTile<T> tiled;
    if (!HadMemory(tiled.Copy(&image))) return false;
    if (!(box ? GaussBlurBox(info, tiled, radius) : GaussBlur(info, tiled, radius))) return false;
    return HadMemory(tiled.Export(&image));
}

} // namespace

// Unlike MakeTable it neither limits n to a line length nor drops trailing zeros: sigma = 1 gives
// n = 3 and the weights 64, 38, 8, 0.
std::vector<int> GaussTable(double sigma, int& n)
{
    n = std::max(0, int(3 * std::min(sigma, RADIUS_CAP)));
    std::vector<int> w(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) w[size_t(i)] = int(std::exp(-(double(i) * i) / (2 * sigma * sigma)) * 64);
    return w;
}

// The same table as GaussTable in an array the caller owns; the result is null when memory is
// short, with n set all the same.
template <class T>
std::unique_ptr<int[]> TGaussBlurMisc<T>::CreateGaussTable(double sigma, int& n)
{
    n = std::max(0, int(3 * std::min(sigma, RADIUS_CAP)));
    std::unique_ptr<int[]> w(new (std::nothrow) int[size_t(n) + 1]);
    if (w)
        for (int i = 0; i <= n; ++i) w[size_t(i)] = int(std::exp(-(double(i) * i) / (2 * sigma * sigma)) * 64);
    return w;
}

// pass affects only where the reported progress starts, not the filtering. Every call makes its
// own line buffers.
template <class T>
bool TGaussBlurMisc<T>::BoxFilterX(CFilterInfo* info, Image& dst, Image& src, int r, int pass)
{
    return BoxPass(info, dst, src, r, pass, false, false);
}
template <class T>
bool TGaussBlurMisc<T>::BoxFilterY(CFilterInfo* info, Image& dst, Image& src, int r, int pass)
{
    return BoxPass(info, dst, src, r, pass, true, false);
}
template <class T>
bool TGaussBlurMisc<T>::BoxFilterX_MT(CFilterInfo* info, Image& dst, Image& src, int r, int pass)
{
    return BoxPass(info, dst, src, r, pass, false, true);
}
template <class T>
bool TGaussBlurMisc<T>::BoxFilterY_MT(CFilterInfo* info, Image& dst, Image& src, int r, int pass)
{
    return BoxPass(info, dst, src, r, pass, true, true);
}
template <class T>
void TGaussBlurMisc<T>::Merge(const CFilterInfo* info, Image& dst, Image& filtered)
{
    MergeWithMask(info, dst, filtered);
}

template <class D, class S>
bool GaussBlurX(CFilterInfo* info, CImageTile<D>& dst, CImageTile<S>& src, double sigma)
{
    return GaussDirection(info, dst, src, sigma, false);
}
template <class D, class S>
bool GaussBlurY(CFilterInfo* info, CImageTile<D>& dst, CImageTile<S>& src, double sigma)
{
    return GaussDirection(info, dst, src, sigma, true);
}

template <class T>
bool GaussBlur(CFilterInfo* info, CImageTile<T>& image, double sigma)
{
    using P = typename CImageTile<T>::PixelType;
    // An unusable sigma is a failure, while a rectangle that misses the image is a success with
    // nothing to do.
    if (!info || !Usable(sigma)) return false;
    const NSpan span = Clamped(info->rect, image.Width(), image.Height());
    if (span.Empty()) return true;
    int n = 0;
    std::unique_ptr<int[]> w = MakeTable(sigma, std::max(image.Width(), image.Height()), n);
    gauss_detail::NGaussBoxes boxes;
    CImageTile<T> a, b;
    NBuffers<P> buffers;
    if (!w || !boxes.Init(w.get(), n) || !WorkImage(a, image) || (info->mask && !WorkImage(b, image)) ||
        !InitGaussBuffers(buffers, image.Width(), image.Height(), n))
        return false;
    GaussPass(info, a, image, span, false, boxes, buffers);
    // Without a mask the second pass can write straight into image, since by now it reads only a.
    // With one, b takes the result and image stays as the merge needs it.
    GaussPass(info, info->mask ? b : image, a, span, true, boxes, buffers);
    if (info->mask) MergeWithMask(info, image, b);
    return true;
}

template <class T>
bool GaussBlurBox(CFilterInfo* info, CImageTile<T>& image, double radius)
{
    if (!info || !Usable(radius)) return false;
    // A fraction below 1 would become 0, so it is raised to 1. Above that the fraction is cut: 9.7
    // gives boxes reaching 9 pixels each side.
    const int r = radius < 1 ? 1 : int(std::min(radius, RADIUS_CAP));
    // Small radii go to the true Gaussian, with the uncut radius as sigma: 8.9 gives r = 8 and a
    // sigma of 8.9, while 9 is the first to use boxes.
    if (r <= 8) return GaussBlur(info, image, radius);
    return BoxBlur(info, image, r);
}

// Blurs a part of src into dst at (x, y). The work is done on a copy, so src is not filtered.
template <class D, class S>
bool GaussBlurBox(CImageTile<D>& dst, int x, int y, CImageTile<S>& src, const NRECT* rect, double radius)
{
    if (!rect || !Usable(radius)) return false;
    CImageTile<D> work;
    if (!HadMemory(work.Resize(src.Width(), src.Height()))) return false;
    NRECT grown = *rect;
    if (grown.width > 0 && grown.height > 0) {
        // Three boxes of reach r spread a pixel by at most 3r, and the Gaussian is cut at 3 sigma.
        // For radius 10 the margin is 31, so the edges of rect are blurred with their real
        // neighbours.
        const int m = int(3 * std::min(radius, RADIUS_CAP)) + 1;
        grown.Extend(m, m);
    }
    CBltInfo<typename CImageTile<D>::PixelType> copy;
    copy.type = TBltType::Copy;
    // Source and work image share coordinates, so rect needs no translation until the final copy.
    // The pixels take D's type here, before the blur.
    BltRect(&copy, work, grown.x, grown.y, src, grown.x, grown.y, grown.width, grown.height);
    CFilterInfo info;
    // Set leaves the mask null, so the blur writes straight into work; SetRect then limits it to
    // the grown area inside the image.
    info.Set(work, nullptr);
    info.SetRect(&grown);
    if (!GaussBlurBox(&info, work, radius)) return false;
    // Only the requested rectangle is copied; the margin around it was blurred without its full
    // surroundings and is dropped.
    BltRect(&copy, dst, x, y, work, rect->x, rect->y, rect->width, rect->height);
    return true;
}

bool GaussBlur(CFilterInfo* info, CImage8& image, double sigma) { return GaussBlurPlain(info, image, sigma, false); }
bool GaussBlur(CFilterInfo* info, CImage16& image, double sigma) { return GaussBlurPlain(info, image, sigma, false); }
bool GaussBlurBox(CFilterInfo* info, CImage8& image, double radius) { return GaussBlurPlain(info, image, radius, true); }
bool GaussBlurBox(CFilterInfo* info, CImage16& image, double radius) { return GaussBlurPlain(info, image, radius, true); }

// The templates are defined in this source file, so other files can link only against the types
// instantiated here.
#define MH_GAUSS_BLUR(T)                                                                           \
    template struct TGaussBlurMisc<T>;                                                             \
    template bool GaussBlur<T>(CFilterInfo*, CImageTile<T>&, double);                              \
    template bool GaussBlurBox<T>(CFilterInfo*, CImageTile<T>&, double);                           \
    template bool GaussBlurX<T, T>(CFilterInfo*, CImageTile<T>&, CImageTile<T>&, double);          \
    template bool GaussBlurY<T, T>(CFilterInfo*, CImageTile<T>&, CImageTile<T>&, double);
MH_GAUSS_BLUR(CImage8)
MH_GAUSS_BLUR(CImage16)
MH_GAUSS_BLUR(CImage32)
MH_GAUSS_BLUR(CImage64)
#undef MH_GAUSS_BLUR

template bool GaussBlurX<CImage64, CImage32>(CFilterInfo*, CImageTile<CImage64>&, CImageTile<CImage32>&, double);
template bool GaussBlurY<CImage64, CImage32>(CFilterInfo*, CImageTile<CImage64>&, CImageTile<CImage32>&, double);
// The rectangle form is provided for these four pairs; another pair needs its own line here.
template bool GaussBlurBox<CImage32, CImage32>(CImageTile<CImage32>&, int, int, CImageTile<CImage32>&, const NRECT*,
                                               double);
template bool GaussBlurBox<CImage64, CImage64>(CImageTile<CImage64>&, int, int, CImageTile<CImage64>&, const NRECT*,
                                               double);
template bool GaussBlurBox<CImage64, CImage32>(CImageTile<CImage64>&, int, int, CImageTile<CImage32>&, const NRECT*,
                                               double);
template bool GaussBlurBox<CImage8, CImage8>(CImageTile<CImage8>&, int, int, CImageTile<CImage8>&, const NRECT*,
                                             double);

} // namespace zelk
