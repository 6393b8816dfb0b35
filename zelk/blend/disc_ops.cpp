/*
 * Grows or shrinks a mask by a disc, and averages or tests the pixels under one. ExtendRound and
 * _ShrinkRound run cheap row and column passes that bound the answer, then scan row by row and
 * evaluate the disc only where the bounds leave it open. DiscValue does this by sliding
 * CCircleSampler one pixel where it can and rebuilding its rings otherwise. Results gather in
 * separate masks and reach the caller's mask in the final Copy, so the scan reads unchanged input.
 * The queries take another path: VisitDisc walks the clipped chords tile by tile and hands pixel
 * runs to a visitor.
 */
#include "zelk/blend/disc_ops.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/core/circle_misc.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace zelk {

// ====================================================================== rings

template <class TMask>
void CPeakRingBuffer<TMask>::Free()
{
    std::free(m_samples);
    m_samples = nullptr;
    m_n = 0;
    m_write = 0;
    m_peak = 0;
}

template <class TMask>
bool CPeakRingBuffer<TMask>::Init(const TMask* mask, int x, int y, int n)
{
    // Freed before the arguments are checked, so each failure below leaves an empty ring and no
    // stale samples.
    Free();
    if (!mask || n < 1) return false;
    m_samples = static_cast<int*>(std::malloc(size_t(n) * sizeof(int)));
    if (!m_samples) return false;
    m_n = n;
    // The part of the row inside the mask is read tile by tile, the rest is 0.
    const int64_t first = x, last = int64_t(x) + n - 1;
    const int64_t in0 = std::max<int64_t>(first, 0);
    const int64_t in1 = std::min<int64_t>(last, int64_t(mask->Width()) - 1);
    std::fill(m_samples, m_samples + n, 0);
    // A negative y turns into a huge unsigned number, so one comparison rejects rows above and
    // below the mask; InitCue passes -1 for just this.
    if (unsigned(y) < unsigned(mask->Height()) && in0 <= in1) {
        uint8_t run[TMask::TILE];
        for (int64_t p = in0; p <= in1; p += TMask::TILE) {
            const int count = int(std::min<int64_t>(TMask::TILE, in1 - p + 1));
            mask_detail::ReadLine(*mask, true, y, int(p), int(p) + count - 1, run);
            for (int k = 0; k < count; ++k) m_samples[p - first + k] = run[k];
        }
    }
    // The start value lies outside the sample range of 0 to 255, so the first sample always
    // becomes the peak. On a tie the later slot wins, since it stays in the window longer and puts
    // off the next rescan.
    int running = m_startExtreme;
    for (int k = 0; k < n; ++k) {
        const int v = m_samples[k];
        if (m_maximum ? v >= running : v <= running) {
            running = v;
            m_peak = k;
        }
    }
    return true;
}

template <class TMask>
void CPeakRingBuffer<TMask>::Push(int v)
{
    if (!m_samples) return;
    const int s = m_write;
    m_samples[s] = v;
    m_write = s + 1 == m_n ? 0 : s + 1;
    if (s == m_peak) {
        // The extreme may have left: scan from the new sample on, cyclically.
        int running = m_startExtreme;
        // With n = 3, maximum mode and slots 5, 2, 4, pushing 1 overwrites the 5 that was the
        // peak; the scan sees 1, 2, 4 and moves the peak to slot 2.
        for (int k = 0, i = s; k < m_n; ++k, i = i + 1 == m_n ? 0 : i + 1) {
            const int u = m_samples[i];
            if (m_maximum ? u >= running : u <= running) {
                running = u;
                m_peak = i;
            }
        }
    } else if (m_maximum ? v >= m_samples[m_peak] : v <= m_samples[m_peak]) {
        m_peak = s;
    }
}

// ====================================================================== sampler

template <class TMask>
void CCircleSampler<TMask>::FreeLines()
{
    if (m_rings) {
        for (int i = 0; i < m_ringCount; ++i) delete m_rings[i];
        std::free(m_rings);
    }
    m_rings = nullptr;
    m_ringCount = 0;
}

template <class TMask>
bool CCircleSampler<TMask>::InitCue(const TMask* mask, int cx, int cy)
{
    FreeLines();
    if (!mask) return false;
    const int count = int(m_chords.size() / 2);
    if (count == 0) return true;
    // Zeroed memory, and the count set before the loop, let FreeLines clean up after a failure at
    // any ring.
    m_rings = static_cast<CPeakRingBuffer<TMask>**>(std::calloc(size_t(count), sizeof(void*)));
    if (!m_rings) return false;
    m_ringCount = count;
    for (int i = 0; i < count; ++i) {
        const int a = m_chords[2 * size_t(i) + 1].x;
        const int64_t y = int64_t(cy) + m_chords[2 * size_t(i)].y;
        const bool inside = y >= 0 && y < mask->Height();
        // The ring takes its mode here, so m_maximum has to be set before InitCue; a later change
        // would leave Extreme and the rings at odds.
        m_rings[i] = new (std::nothrow) CPeakRingBuffer<TMask>(m_maximum);
        if (!m_rings[i] ||
            !m_rings[i]->Init(mask, int(int64_t(cx) - a), inside ? int(y) : -1,
                              inside ? 2 * a + 1 : 1)) {
            FreeLines();
            return false;
        }
    }
    return true;
}

template <class TMask>
void CCircleSampler<TMask>::Next(const TMask* mask, int cx, int cy)
{
    if (!mask) return;
    for (int i = 0; i < m_ringCount; ++i) {
        // The entering pixel lies at the right end of the chord and replaces the one at cx - 1 -
        // a. This holds only if the rings were last placed at (cx - 1, cy) with the same m_chords.
        const int64_t x = int64_t(cx) + m_chords[2 * size_t(i) + 1].x;
        const int64_t y = int64_t(cy) + m_chords[2 * size_t(i)].y;
        const bool inside = x >= 0 && y >= 0 && x < mask->Width() && y < mask->Height();
        m_rings[i]->Push(inside ? mask_detail::MaskPixel(*mask, int(x), int(y)) : 0);
    }
}

template <class TMask>
int CCircleSampler<TMask>::Extreme() const
{
    constexpr int full = mask_detail::Full<TMask>();
    if (m_maximum) {
        int v = 0;
        for (int i = 0; i < m_ringCount && v < full; ++i) v = std::max(v, m_rings[i]->Peak());
        return v;
    }
    int v = full;
    for (int i = 0; i < m_ringCount && v > 0; ++i) v = std::min(v, m_rings[i]->Peak());
    return v;
}

// ====================================================================== grow and shrink

namespace {

// The chords of the disc, each at most width to either side: from a centre inside the
// mask such a chord already covers its whole row and some outside on both ends, so
// a longer one holds the same extreme, and the rings stay bounded by the image.
template <class TMask>
void BuildChords(CCircleSampler<TMask>& sampler, int r, int width)
{
    sampler.m_chords.clear();
    CCircleMisc::GetCircleEdge(sampler.m_chords, r);
    // With width 10, a half-width of 40 is cut to 10: centre 0 then spans -10 to 10 and centre 9
    // spans -1 to 19, so both still hold all of 0 to 9.
    for (NPOS& p : sampler.m_chords) p.x = std::clamp(p.x, -width, width);
}

template <class TMask>
void OptimizeAll(TMask& mask)
{
    for (int row = 0; row < mask.TileRows(); ++row)
        for (int col = 0; col < mask.TileCols(); ++col) mask.OptimizeTile(col, row, true);
}

template <class TMask>
void BlitAll(TMask& dst, TMask& src, TBltType type)
{
    CBltInfo<typename TMask::PixelType> info;
    info.type = type;
    BltRect(&info, dst, 0, 0, src, 0, 0, src.Width(), src.Height(), nullptr);
}

// Writes v at (x, y): into the present tile, or into one allocated when v differs from
// the cell's flat colour. False when that allocation fails.
template <class TMask>
bool WritePixel(TMask& mask, int x, int y, int v)
{
    using Ops = mask_detail::NOps<TMask>;
    const int col = x >> TMask::TILE_SHIFT, row = y >> TMask::TILE_SHIFT;
    auto* tile = mask.Tile(col, row);
    if (!tile) {
        if (Ops::Value(mask.TileColor(col, row)) == v) return true;
        tile = mask.TileAllocNC(col, row);
        if (!tile) return false;
    }
    Ops::Set(tile, x & TMask::TILE_MASK, y & TMask::TILE_MASK, v);
    return true;
}

// Whether a cell is absent with flat value v.
template <class TMask>
bool FlatCell(const TMask& mask, int col, int row, int v)
{
    // A present tile counts as not flat even if all its pixels equal v; the callers' tests per
    // pixel then skip them.
    return !mask.Tile(col, row) &&
           mask_detail::NOps<TMask>::Value(mask.TileColor(col, row)) == v;
}

// The sampler's value at (x, y), sliding from (x - 1, y) when that was the last one.
template <class TMask>
bool DiscValue(CCircleSampler<TMask>& sampler, const TMask& mask, int x, int y, int* last,
               int* value)
{
    // Sliding reads one pixel per chord, a new cue reads the chords in full. For open pixels 5, 6
    // and 9 the sampler cues at 5, slides to 6 and cues again at 9. Only x is compared, so the
    // caller must reset last for each row.
    if (*last == x - 1) sampler.Next(&mask, x, y);
    else if (!sampler.InitCue(&mask, x, y)) return false;
    *last = x;
    *value = sampler.Extreme();
    return true;
}

int ClampRadius(int r, int w, int h)
{
    return int(std::min<int64_t>(r, int64_t(w) + h));
}

} // namespace

// Takes the larger of the plus-shaped growth and the disc value wherever the two bounds differ.
// Let one pixel of 200 sit at (10, 10) with r = 5. At (12, 10) the plus already gives 200 and the
// gap is 0, so nothing is evaluated. At (13, 13) the plus gives 0 and the square 200; 9 + 9 <= 25,
// so the disc finds 200. At (15, 15) 25 + 25 > 25, and the disc yields 0.
template <class TMask>
bool ExtendRound(TMask* mask, int r, TProgressCallback progress)
{
    if (!mask) return false;
    if (r <= 0) return true;
    const int w = mask->Width(), h = mask->Height();
    if (w == 0 || h == 0) return true;
    r = ClampRadius(r, w, h);

    // plus: the lower bound; gap: the square growth less the plus, 0 where they agree.
    TMask plus, gap;
    {
        TMask columns;
        if (!ExtendX(mask, &plus, r, progress)) return false;
        // The square growth has to come from the rows alone, before the columns are blended into
        // plus; otherwise this second pass along y would reach 2r.
        if (!ExtendY(&plus, &gap, r, progress)) return false;
        if (!ExtendY(mask, &columns, r, progress)) return false;
        BlitAll(plus, columns, TBltType::Above);
    }
    BlitAll(gap, plus, TBltType::Sub);
    OptimizeAll(gap);

    TMask disc;
    if (!disc.Resize(w, h)) return false;
    CCircleSampler<TMask> sampler;
    sampler.m_maximum = true;
    BuildChords(sampler, r, w);
    uint8_t open[TMask::TILE];
    for (int y = 0; y < h; ++y) {
        // No column has INT_MIN as its left neighbour, so the first open pixel of each row cues
        // the sampler afresh.
        int last = INT_MIN;
        const int row = y >> TMask::TILE_SHIFT;
        for (int col = 0; col < gap.TileCols(); ++col) {
            if (FlatCell(gap, col, row, 0)) continue;
            const int x0 = col * TMask::TILE, x1 = std::min(x0 + TMask::TILE, w) - 1;
            mask_detail::ReadLine(gap, true, y, x0, x1, open);
            for (int x = x0; x <= x1; ++x) {
                if (open[x - x0] == 0) continue;
                int v;
                if (!DiscValue(sampler, *mask, x, y, &last, &v)) return false;
                if (!WritePixel(disc, x, y, v)) return false;
            }
        }
        // Returning here on a cancel leaves the mask as it was, since only the Copy at the end
        // writes to it.
        if (y % 10 == 0 && !CallbackPercent(progress, double(y) / h * 100)) return false;
    }
    BlitAll(plus, disc, TBltType::Above);
    OptimizeAll(plus);
    return mask->Copy(plus);
}

// The disc minimum lies between the square minimum and the pixel's own value, so pixels that are 0
// or have a full bound keep their copied value and the rest are evaluated. With a pixel of 200, a
// bound of 50 and a lowest disc value of 120, 120 is written.
template <class TMask>
bool _ShrinkRound(TMask* mask, int r, int type, TProgressCallback progress)
{
    constexpr int full = mask_detail::Full<TMask>();
    if (!mask || (type != 1 && type != 2)) return false;
    if (r <= 0) return true;
    const int w = mask->Width(), h = mask->Height();
    if (w == 0 || h == 0) return true;
    r = ClampRadius(r, w, h);

    // bound: the square shrink, where FULL the disc is FULL too.
    TMask bound;
    {
        TMask rows;
        // The second pass reads rows, so it may run only after the first has filled it; && also
        // stops at the first failure.
        const bool ok = type == 1 ? ShrinkX(mask, &rows, r, progress) && ShrinkY(&rows, &bound, r, progress)
                                  : ShrinkX2(mask, &rows, r, progress) && ShrinkY2(&rows, &bound, r, progress);
        if (!ok) return false;
    }
    TMask result;
    if (!result.Copy(*mask)) return false;
    CCircleSampler<TMask> sampler;
    sampler.m_maximum = false;
    BuildChords(sampler, r, w);
    uint8_t values[TMask::TILE], bounds[TMask::TILE];
    for (int y = 0; y < h; ++y) {
        int last = INT_MIN;
        const int row = y >> TMask::TILE_SHIFT;
        for (int col = 0; col < mask->TileCols(); ++col) {
            if (FlatCell(*mask, col, row, 0) || FlatCell(bound, col, row, full)) continue;
            const int x0 = col * TMask::TILE, x1 = std::min(x0 + TMask::TILE, w) - 1;
            // Read from mask, not result, so pixels already shrunk do not shrink their neighbours
            // again.
            mask_detail::ReadLine(*mask, true, y, x0, x1, values);
            mask_detail::ReadLine(bound, true, y, x0, x1, bounds);
            for (int x = x0; x <= x1; ++x) {
                // 0 cannot get lower; a FULL square holds a FULL disc.
                if (values[x - x0] == 0 || bounds[x - x0] == full) continue;
                int v;
                if (!DiscValue(sampler, *mask, x, y, &last, &v)) return false;
                // The disc includes its centre, so v never exceeds the pixel; an equal value is
                // skipped because result already holds it.
                if (v < values[x - x0] && !WritePixel(result, x, y, v)) return false;
            }
        }
        if (y % 10 == 0 && !CallbackPercent(progress, double(y) / h * 100)) return false;
    }
    return mask->Copy(result);
}

void ExtendRound(CImage8* image, int r)
{
    if (!image) return;
    CMaskTile8 mask;
    if (!mask.Copy(image)) return;
    if (!ExtendRound(&mask, r, nullptr)) return;
    mask.Export(image);
}

#define ZELK_DISC_OPS_INSTANCES(M)                                                           \
    template class CPeakRingBuffer<M>;                                                       \
    template class CCircleSampler<M>;                                                        \
    template bool ExtendRound<M>(M*, int, TProgressCallback);                                \
    template bool _ShrinkRound<M>(M*, int, int, TProgressCallback);

ZELK_DISC_OPS_INSTANCES(CMaskTile8)
ZELK_DISC_OPS_INSTANCES(CMaskTile1)

#undef ZELK_DISC_OPS_INSTANCES

// ====================================================================== queries

namespace {

// Calls visit(pixel, count) for the runs of equal pixels under the disc inside the
// image (a present tile gives runs of one); stops when visit answers false.
template <class T, class Visit>
void VisitDisc(const CImageTile<T>& image, int cx, int cy, int r, Visit visit)
{
    using Tiled = CImageTile<T>;
    std::vector<NPOS> edge;
    CCircleMisc::GetCircleEdge(edge, r);
    const int64_t w = image.Width(), h = image.Height();
    for (size_t i = 0; i + 1 < edge.size(); i += 2) {
        const int64_t y = int64_t(cy) + edge[i].y;
        if (y < 0 || y >= h) continue;
        const int64_t x0 = std::max<int64_t>(int64_t(cx) + edge[i].x, 0);
        const int64_t x1 = std::min<int64_t>(int64_t(cx) + edge[i + 1].x, w - 1);
        const int row = int(y >> Tiled::TILE_SHIFT), ly = int(y & Tiled::TILE_MASK);
        for (int64_t x = x0; x <= x1;) {
            const int col = int(x >> Tiled::TILE_SHIFT);
            const int lx = int(x & Tiled::TILE_MASK);
            // A run ends at the tile border or the chord's end. If tiles were 64 wide, a chord
            // from 60 to 130 would split into runs of 4, 64 and 3; over an absent tile each run is
            // one visit.
            const int n = int(std::min<int64_t>(Tiled::TILE - lx, x1 - x + 1));
            if (const T* tile = image.Tile(col, row)) {
                for (int k = 0; k < n; ++k)
                    if (!visit(tile->PixelGet(lx + k, ly), 1)) return;
            } else if (!visit(image.TileColor(col, row), n)) {
                return;
            }
            x += n;
        }
    }
}

template <class T, class P>
P ColourAverage(const CImageTile<T>* image, int cx, int cy, int r)
{
    P out;
    out.argb = 0;
    if (!image || r <= 0) return out;
    // Even at 16 bits per channel one pixel adds less than 2^32 to a sum, so 64 bits hold over
    // 2^32 pixels.
    uint64_t count = 0, sb = 0, sg = 0, sr = 0, sa = 0;
    VisitDisc(*image, cx, cy, r, [&](const P& p, int n) {
        // Transparent pixels count towards the mean alpha but not towards the colour. One pixel
        // with r 200 and a 255 beside one with alpha 0 gives r = 200 and a = 255 / 2 = 127.
        count += uint64_t(n);
        if (p.a != 0) {
            const uint64_t k = uint64_t(n) * p.a;
            sb += k * p.b;
            sg += k * p.g;
            sr += k * p.r;
            sa += k;
        }
        return true;
    });
    if (sa == 0 || count == 0) return out;
    out.b = decltype(out.b)(sb / sa);
    out.g = decltype(out.g)(sg / sa);
    out.r = decltype(out.r)(sr / sa);
    out.a = decltype(out.a)(sa / count);
    return out;
}

template <class T, class P>
P ValueAverage(const CImageTile<T>* image, int cx, int cy, int r)
{
    P out{};
    if (!image || r <= 0) return out;
    uint64_t count = 0, sum = 0;
    VisitDisc(*image, cx, cy, r, [&](const P& p, int n) {
        count += uint64_t(n);
        sum += uint64_t(n) * p.v;
        return true;
    });
    if (count != 0) out.v = decltype(out.v)(sum / count);
    return out;
}

template <class T>
bool AnyNonZero(const CImageTile<T>* image, int cx, int cy, int r)
{
    using P = typename T::PixelType;
    if (!image || r <= 0) return false;
    bool found = false;
    VisitDisc(*image, cx, cy, r, [&](const P& p, int) {
        found = p != P{};
        return !found;
    });
    return found;
}

} // namespace

TBpp64 GetCircleAverage(const CImageTile<CImage64>* image, int cx, int cy, int r)
{
    return ColourAverage<CImage64, TBpp64>(image, cx, cy, r);
}

TBpp32 GetCircleAverage(const CImageTile<CImage32>* image, int cx, int cy, int r)
{
    return ColourAverage<CImage32, TBpp32>(image, cx, cy, r);
}

TBpp16 GetCircleAverage(const CImageTile<CImage16>* image, int cx, int cy, int r)
{
    return ValueAverage<CImage16, TBpp16>(image, cx, cy, r);
}

TBpp8 GetCircleAverage(const CImageTile<CImage8>* image, int cx, int cy, int r)
{
    return ValueAverage<CImage8, TBpp8>(image, cx, cy, r);
}

TBpp1 GetCircleAverage(const CImageTile<CImage1>* image, int cx, int cy, int r)
{
    (void)image, (void)cx, (void)cy, (void)r;
    return TBpp1{0};
}

// The test covers the whole pixel, so one with alpha 0 but colour left in it counts here, though
// it adds no colour weight in GetCircleAverage.
bool GetCircleExists(const CImageTile<CImage64>* image, int cx, int cy, int r)
{
    return AnyNonZero(image, cx, cy, r);
}

bool GetCircleExists(const CImageTile<CImage16>* image, int cx, int cy, int r)
{
    return AnyNonZero(image, cx, cy, r);
}

} // namespace zelk
