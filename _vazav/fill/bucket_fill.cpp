#include "_vazav/fill/bucket_fill.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/fill/bucket_run_vec.h"
#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/seed_stack.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

inline int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

// A colour laid over opaque white; the word 0 is white itself.
template <class P, class O>
P OverWhite(P c, O full, uint64_t white)
{
    if (c.a == full) return c;
    P w;
    w.argb = white;
    if (c.argb != 0) PixelSet(&w, &c, full);
    return w;
}

template <class P, class O>
bool PixelBreak(P a, P b, int tolerance, O full, uint64_t white, int64_t scale)
{
    if (a.argb == b.argb) return false;
    if (tolerance < 2) return true;
    if (AbsDiff(a.a, b.a) > int64_t(tolerance) * scale) return true;
    const P wa = OverWhite(a, full, white), wb = OverWhite(b, full, white);
    const int64_t sum = AbsDiff(wa.r, wb.r) + AbsDiff(wa.g, wb.g) + AbsDiff(wa.b, wb.b);
    return sum > 3 * int64_t(tolerance) * scale;
}

} // namespace

bool BucketPixelBreak(TBpp32 a, TBpp32 b, int tolerance)
{
    return PixelBreak(a, b, tolerance, uint8_t(255), 0xFFFFFFFFull, 1);
}

bool BucketPixelBreak(TBpp64 a, TBpp64 b, int tolerance)
{
    return PixelBreak(a, b, tolerance, uint16_t(0xFFFF), ~0ull, 256);
}

// ---- seed list ----

void NSeedQueue::Push(int x, int y)
{
    // Release the taken front once it outweighs what still waits.
    if (m_head >= 1024 && m_head * 2 >= m_seeds.size()) {
        m_seeds.erase(m_seeds.begin(), m_seeds.begin() + std::ptrdiff_t(m_head));
        m_head = 0;
        if (m_seeds.capacity() > 4 * std::max<size_t>(m_seeds.size(), 1024)) m_seeds.shrink_to_fit();
    }
    BucketPushSeed(m_seeds, x, y);
}

NPOS NSeedQueue::Take() { return m_seeds[m_head++]; }

namespace {

enum class TScan { Done, Failed, AreaLimit };

// From x, walking by step up to and including to, the first pixel of row dy whose
// Differs is not differing; to + step when there is none.
template <class TReader>
int RunEndByTest(const TReader& reader, int x, int to, int step, int dy, bool differing)
{
    for (;; x += step) {
        if (reader.Differs(x, dy) != differing) return x;
        if (x == to) return x + step;
    }
}

// The first pixels met, walking by step from from to to, of the runs of pixels like
// the reference in row dy (relative to the span's).
template <class TReader>
void RunStarts(const TReader& reader, int dy, int from, int to, int step, std::vector<int>& starts)
{
    starts.clear();
    for (int x = from;;) {
        x = reader.RunEnd(x, to, step, dy, true);
        if (x == to + step) return;
        starts.push_back(x);
        x = reader.RunEnd(x, to, step, dy, false);
        if (x == to + step) return;
    }
}

// Seeds for the rows above and below y from the pixels from .. to of a span: one at
// the first pixel met of each run, in walking order, above before below at one column.
template <class TReader>
void PushRuns(const TReader& reader, NSeedQueue& seeds, int y, int h, int from, int to, int step,
              std::vector<int> (&starts)[2])
{
    starts[0].clear();
    starts[1].clear();
    if (y >= 1) RunStarts(reader, -1, from, to, step, starts[0]);
    if (y + 1 < h) RunStarts(reader, 1, from, to, step, starts[1]);
    const std::vector<int>&above = starts[0], &below = starts[1];
    size_t i = 0, j = 0;
    while (i < above.size() || j < below.size()) {
        const bool up = j >= below.size() ||
                        (i < above.size() && (step < 0 ? above[i] >= below[j] : above[i] <= below[j]));
        if (up)
            seeds.Push(above[i++], y - 1);
        else
            seeds.Push(below[j++], y + 1);
    }
}

// The scan-line fill over a reader: Begin(sy) makes rows sy - 1 .. sy + 1 ready
// (false when one cannot be had), Differs(x, dy) tests pixel (x, sy + dy).
template <class TReader>
TScan ScanFill(TReader& reader, int w, int h, CImageTile<CImage8>& mask, int x0, int y0, TBpp8 value,
               const NRECT* limit, CBucketResult& result, const int* maxArea)
{
    NSeedQueue seeds(x0, y0);
    std::vector<int> starts[2]; // run starts of the rows above and below, reused
    NRECT bound;
    bool haveBound = false;
    const int64_t limX0 = limit ? limit->x : INT32_MIN;
    const int64_t limX1 = limit ? int64_t(limit->x) + limit->width : INT32_MAX; // exclusive
    while (!seeds.Empty()) {
        const NPOS s = seeds.Take();
        const bool skip = TilePixel(mask, s.x, s.y).v != 0 ||
                          (limit && (s.y < limit->y || int64_t(s.y) >= int64_t(limit->y) + limit->height)) ||
                          s.x < limX0 || s.x >= limX1;
        if (!skip) {
            if (!reader.Begin(s.y)) return TScan::Failed;
            // The span first, on its own row alone; then its neighbour rows walked out
            // from the seed, left and then right, one seed per run of open pixels.
            int left = s.x + 1, right = s.x - 1;
            if (!reader.Differs(s.x, 0)) {
                const int lo = int(std::max<int64_t>(limX0, 0)), hi = int(std::min<int64_t>(limX1, w) - 1);
                left = right = s.x;
                if (left > lo) left = reader.RunEnd(left - 1, lo, -1, 0, false) + 1;
                if (right < hi) right = reader.RunEnd(right + 1, hi, 1, 0, false) - 1;
                if (left == 0 || right + 1 >= w || s.y < 1 || s.y + 1 >= h) result.touchedBorder = true;
                PushRuns(reader, seeds, s.y, h, s.x, left, -1, starts);
                PushRuns(reader, seeds, s.y, h, s.x, right, 1, starts);
            }
            if (left <= right) {
                mask.DrawXLine(left, right, s.y, value, 255);
                // A tile that could not be made leaves the span unwritten.
                if (TilePixel(mask, left, s.y).v != value.v || TilePixel(mask, right, s.y).v != value.v)
                    return TScan::Failed;
                result.pixelCount += right - left + 1;
                const NRECT span(left, s.y, right - left + 1, 1);
                if (haveBound)
                    bound.Add(&span);
                else
                    bound = span;
                haveBound = true;
            }
        }
        if (maxArea && haveBound && int64_t(bound.width) * bound.height >= *maxArea) return TScan::AreaLimit;
    }
    return TScan::Done;
}

template <class T>
struct NTileReader {
    using P = typename CImageTile<T>::PixelType;
    const CImageTile<T>& src;
    P ref;
    int tol;
    int sy = 0;
    bool Begin(int y)
    {
        sy = y;
        return true;
    }
    bool Differs(int x, int dy) const
    {
        return NBucketDiffer<P>::Differs(TilePixel(src, x, sy + dy), ref, tol);
    }
    int RunEnd(int x, int to, int step, int dy, bool differing) const
    {
        return RunEndByTest(*this, x, to, step, dy, differing);
    }
};

// Rows from a cached row source; rows outside the image are never asked for.
template <class TSource, class P>
struct NRowReader {
    TSource& src;
    P ref;
    int tol;
    bool flag;
    const P* rows[3] = {nullptr, nullptr, nullptr};
    bool Fetch(int i, int y)
    {
        rows[i] = nullptr;
        if (y < 0 || y >= src.Height()) return true;
        rows[i] = src.CacheLine(y, flag);
        return rows[i] && !src.Failed(rows[i]);
    }
    bool Begin(int y) { return Fetch(1, y) && Fetch(0, y - 1) && Fetch(2, y + 1); }
    // Whole-word runs of 32-bit rows, where only equal words match, go to the vector walk.
    detail::TWordRunEnd words = nullptr;
    bool Differs(int x, int dy) const { return NBucketDiffer<P>::Differs(rows[dy + 1][x], ref, tol); }
    int RunEnd(int x, int to, int step, int dy, bool differing) const
    {
        if constexpr (std::is_same<P, TBpp32>::value)
            if (words) return words(rows[dy + 1], x, to, step, ref.argb, !differing);
        return RunEndByTest(*this, x, to, step, dy, differing);
    }
};

// The engine's composite rows; the fallback row stands for one that could not be had.
struct NEngineRows {
    CVazavEngine& engine;
    int Height() const { return engine.Height(); }
    const TBpp32* CacheLine(int y, bool flag) { return engine.CacheLine(y, flag); }
    bool Failed(const TBpp32* row) const { return row == engine.FallbackRow(); }
};

template <class TSource, class P>
bool FastFill(TSource& src, int w, int h, CImageTile<CImage8>& mask, int x, int y, TBpp8 value, int tol,
              bool flag, const NRECT* limit, const int* maxArea)
{
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const P* row = src.CacheLine(y, flag);
    if (!row || src.Failed(row)) return false;
    NRowReader<TSource, P> reader{src, row[x], tol, flag};
    if constexpr (std::is_same<P, TBpp32>::value)
        if (tol < 2) reader.words = detail::WordRunEndLevels().Pick();
    CBucketResult unused;
    return ScanFill(reader, w, h, mask, x, y, value, limit, unused, maxArea) == TScan::Done;
}

} // namespace

template <class T>
bool FillBucket(const CImageTile<T>& source, CImageTile<CImage8>& mask, int x, int y, TBpp8 value,
                int tolerance, const NRECT* limit, CBucketResult& result)
{
    const int w = source.Width(), h = source.Height();
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    NTileReader<T> reader{source, TilePixel(source, x, y), tolerance};
    return ScanFill(reader, w, h, mask, x, y, value, limit, result, nullptr) == TScan::Done;
}

template bool FillBucket(const CImageTile<CImage64>&, CImageTile<CImage8>&, int, int, TBpp8, int,
                         const NRECT*, CBucketResult&);
template bool FillBucket(const CImageTile<CImage32>&, CImageTile<CImage8>&, int, int, TBpp8, int,
                         const NRECT*, CBucketResult&);
template bool FillBucket(const CImageTile<CImage16>&, CImageTile<CImage8>&, int, int, TBpp8, int,
                         const NRECT*, CBucketResult&);
template bool FillBucket(const CImageTile<CImage8>&, CImageTile<CImage8>&, int, int, TBpp8, int, const NRECT*,
                         CBucketResult&);
template bool FillBucket(const CImageTile<CImage1>&, CImageTile<CImage8>&, int, int, TBpp8, int, const NRECT*,
                         CBucketResult&);

// ---- the 8-bit row source ----

CBucketFastWrapper::CBucketFastWrapper(const CImageTile<CImage8>* image)
    : m_image(image), m_rows(image ? image->Height() : 0)
{
    m_table.resize(size_t(std::max(m_rows, 0)));
    const int w = std::max(Width(), 1);
    m_zero.reset(new (std::nothrow) TBpp8[size_t(w)]());
}

const TBpp8* CBucketFastWrapper::CacheLine(int y, bool)
{
    if (y < 0 || y >= m_rows) return nullptr;
    if (m_table[size_t(y)]) return m_table[size_t(y)].get();
    const size_t bytes = size_t(std::max(m_image->TileCols(), 1)) * CImageTile<CImage8>::TILE;
    const int first = y - y % BAND, last = std::min(first + BAND, m_rows) - 1;
    for (int r = first; r <= last; ++r) {
        if (m_table[size_t(r)]) continue;
        std::unique_ptr<TBpp8[]> row(new (std::nothrow) TBpp8[bytes]);
        if (!row) continue;
        const_cast<CImageTile<CImage8>*>(m_image)->CachePush(row.get(), 0, r, m_image->Width());
        m_table[size_t(r)] = std::move(row);
    }
    return m_table[size_t(y)] ? m_table[size_t(y)].get() : m_zero.get();
}

// ---- fast fills ----

bool CFillBucketFast::_FillBucket(CVazavEngine& engine, CImageTile<CImage8>& mask, int x, int y, TBpp8 value,
                                  int tolerance, bool flag, const NRECT* limit, const int* maxArea)
{
    NEngineRows rows{engine};
    return FastFill<NEngineRows, TBpp32>(rows, engine.Width(), engine.Height(), mask, x, y, value, tolerance,
                                         flag, limit, maxArea);
}

bool CFillBucketFast::_FillBucket(CBucketFastWrapper& source, CImageTile<CImage8>& mask, int x, int y,
                                  TBpp8 value, int tolerance, bool flag, const NRECT* limit,
                                  const int* maxArea)
{
    return FastFill<CBucketFastWrapper, TBpp8>(source, source.Width(), source.Height(), mask, x, y, value,
                                               tolerance, flag, limit, maxArea);
}

} // namespace zelk
