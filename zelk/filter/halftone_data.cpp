#include "zelk/filter/halftone_data.h"

#include "zelk/blend/plain_circle_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <new>

namespace zelk {

const int CHalftoneData::BAYER[64] = {
    0,  32, 8,  40, 2,  34, 10, 42, //
    48, 16, 56, 24, 50, 18, 58, 26, //
    12, 44, 4,  36, 14, 46, 6,  38, //
    60, 28, 52, 20, 62, 30, 54, 22, //
    3,  35, 11, 43, 1,  33, 9,  41, //
    51, 19, 59, 27, 49, 17, 57, 25, //
    15, 47, 7,  39, 13, 45, 5,  37, //
    63, 31, 55, 23, 61, 29, 53, 21, //
};

namespace {

// Cells of up to 255 pixels grow pixel by pixel; larger ones are rasterised circles.
constexpr int SMALL_CELL_PIXELS = 255;
// Radii tried for the rasterised circles, from none to past the cell's corners.
constexpr int CIRCLE_CANDIDATES = 1024;
// The circle filler's supersampling: a pixel takes ink from 201 of 20 x 20 samples.
constexpr int CIRCLE_SAMPLES = 20;

// The nearest integer, a half going up; a pitch that is no number gives 0.
int RoundPitch(double pitch)
{
    if (!(pitch > 0.0)) return 0;
    return int(std::min(std::floor(pitch + 0.5), double(CHalftoneData::CELL_MAX)));
}

int CountInk(const CImage1& cell)
{
    int n = 0;
    for (int y = 0; y < cell.Height(); ++y)
        for (int x = 0; x < cell.Width(); ++x) n += cell.PixelGet(x, y).v;
    return n;
}

// cells[k] of k = 0 .. w h - 1 holds the k pixels nearest the cell centre (from
// the centre: the clear pixel of least distance next, the first in row order on a
// tie) or, with fromCorners, the k pixels farthest from it.
void GrowFromCentre(std::vector<CImage1>& cells, int w, int h, bool fromCorners)
{
    const int n = w * h;
    std::vector<double> d(static_cast<size_t>(n));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
            d[size_t(y * w + x)] = dx * dx + dy * dy;
        }
    std::vector<bool> set(size_t(n), false);
    cells[0].Fill(false);
    for (int k = 1; k < n; ++k) {
        int best = -1;
        for (int i = 0; i < n; ++i) {
            if (set[size_t(i)]) continue;
            if (best < 0) {
                if (!fromCorners || d[size_t(i)] > 0.0) best = i;
                continue;
            }
            const bool better = fromCorners ? d[size_t(i)] > d[size_t(best)] : d[size_t(i)] < d[size_t(best)];
            if (better) best = i;
        }
        cells[size_t(k)] = cells[size_t(k - 1)];
        if (best < 0) continue;
        set[size_t(best)] = true;
        cells[size_t(k)].PixelSetNC(best % w, best / w, TBpp1{1});
    }
}

} // namespace

CHalftoneData::CHalftoneData() = default;

void CHalftoneData::Clear() { m_cells.clear(); }

bool CHalftoneData::Copy(const CHalftoneData* src)
{
    if (src == this) return true;
    m_type = src->m_type;
    m_cellWidth = src->m_cellWidth;
    m_cellHeight = src->m_cellHeight;
    std::copy(std::begin(src->m_runStart), std::end(src->m_runStart), m_runStart);
    std::copy(std::begin(src->m_runEnd), std::end(src->m_runEnd), m_runEnd);
    std::copy(std::begin(src->m_stepFraction), std::end(src->m_stepFraction), m_stepFraction);
    Clear();
    if (src->m_cells.empty()) return true;
    if (!Alloc(src->m_cellWidth)) return false;
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (!m_cells[i].Copy(src->m_cells[i])) {
            m_cells.clear();
            return false;
        }
    return true;
}

bool CHalftoneData::Alloc(int side)
{
    try {
        m_cells.assign(LEVELS, CImage1());
    } catch (const std::bad_alloc&) {
        m_cells.clear();
        return false;
    }
    for (CImage1& cell : m_cells) {
        if (!cell.Resize(side, side)) {
            m_cells.clear();
            return false;
        }
        cell.Fill(false);
    }
    return true;
}

bool CHalftoneData::Create(THalftoneType kind, double lines, int dpi)
{
    m_type = ValidHalftoneType(kind) ? kind : HalftoneNone;
    Clear();
    const double pitch = double(dpi) / lines;
    switch (m_type) {
    case HalftoneCircle: CreateCircle(RoundPitch(pitch / std::sqrt(2.0))); break;
    case HalftoneXLine: CreateLine(RoundPitch(pitch), true); break;
    case HalftoneYLine: CreateLine(RoundPitch(pitch), false); break;
    default: return true;
    }
    if (m_cells.empty()) return false;
    m_cellWidth = m_cells[0].Width();
    m_cellHeight = m_cells[0].Height();
    InterpolateCells();
    return true;
}

const CImage1* CHalftoneData::Cell(int level) const
{
    return m_cells.empty() ? nullptr : &m_cells[size_t(Level(level))];
}

// ---------------------------------------------------------------- circle dots

void CHalftoneData::CreateCircle(int n)
{
    const int s = std::max(n, 2);
    const bool large = s * s > SMALL_CELL_PIXELS;
    std::vector<CImage1> work;
    try {
        work.assign(LEVELS, CImage1(s, s));
    } catch (const std::bad_alloc&) {
        return;
    }
    for (CImage1& cell : work) cell.Fill(false);
    if (large) {
        if (!CreateCircleLarge(s, work)) return;
    } else {
        CreateCircleSmall(s, work);
    }
    if (!Alloc(s)) return;
    // Large cells: the upper half is the lower half's holes, ink and paper exchanged.
    for (int i = 0; i < LEVELS; ++i) {
        if (i < 128 || !large) {
            m_cells[size_t(i)] = work[size_t(i)];
            continue;
        }
        const CImage1& lower = work[size_t(LEVELS - 1 - i)];
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                m_cells[size_t(i)].PixelSetNC(x, y, TBpp1{uint8_t(lower.PixelGet(x, y).v ^ 1)});
    }
}

// Levels 0 .. 127 take the rasterised circle whose ink covers the cell closest to
// level / 127 (the smallest radius on a tie).
bool CHalftoneData::CreateCircleLarge(int s, std::vector<CImage1>& work)
{
    CCircleInfo<TBpp1> info;
    info.color = TBpp1{1};
    info.opacity = 255;
    info.sampleScale = CIRCLE_SAMPLES;
    CImage1 candidate(s, s);
    if (candidate.Width() != s) return false;
    auto draw = [&](int k) {
        candidate.Fill(false);
        CCirclePos pos;
        pos.x = s / 2.0 + 0.25;
        pos.y = s / 2.0 + 1.0 / 6.0;
        pos.radius = double(k) / (CIRCLE_CANDIDATES - 1) * 0.5 * std::sqrt(2.0) * 1.1 * s;
        if (pos.radius > 0.0) FillCircle1(&info, &candidate, &pos);
    };
    std::vector<int> ink(CIRCLE_CANDIDATES);
    for (int k = 0; k < CIRCLE_CANDIDATES; ++k) {
        draw(k);
        ink[size_t(k)] = CountInk(candidate);
    }
    const double area = double(s) * s;
    for (int i = 0; i < 128; ++i) {
        const double target = i / 127.0;
        int best = 0;
        for (int k = 1; k < CIRCLE_CANDIDATES; ++k)
            if (std::fabs(ink[size_t(k)] / area - target) < std::fabs(ink[size_t(best)] / area - target))
                best = k;
        draw(best);
        work[size_t(i)] = candidate;
    }
    return true;
}

// Levels 0 .. 127 take floor(i N / 128) pixels nearest the centre, levels 128 ..
// 255 as many pixels nearest the corners (N = s s).
void CHalftoneData::CreateCircleSmall(int s, std::vector<CImage1>& work)
{
    const int n = s * s;
    std::vector<CImage1> grown(size_t(n), CImage1(s, s));
    for (int half = 0; half < 2; ++half) {
        GrowFromCentre(grown, s, s, half == 1);
        for (int i = 0; i < 128; ++i) work[size_t(half * 128 + i)] = grown[size_t(i * n / 128)];
    }
}

// ---------------------------------------------------------------- lines

// Level i sets the first pixels c = 0, 1, ... (in row order, or column order) with
// floor(100 c / N) <= floor(100 i / 256); level 255 is all ink.
void CHalftoneData::CreateLine(int n, bool rows)
{
    const int s = std::max(n, 2);
    const int total = s * s;
    if (!Alloc(s)) return;
    for (int i = 1; i < LEVELS - 1; ++i) {
        const int t = 100 * i / 256;
        CImage1& cell = m_cells[size_t(i)];
        for (int c = 0; c < total && 100 * c / total <= t; ++c) {
            const int major = c / s, minor = c % s;
            cell.PixelSetNC(rows ? minor : major, rows ? major : minor, TBpp1{1});
        }
    }
    m_cells[LEVELS - 1].Fill(true);
}

// ---------------------------------------------------------------- runs

void CHalftoneData::InterpolateCells()
{
    int count[LEVELS];
    for (int i = 0; i < LEVELS; ++i) count[i] = CountInk(m_cells[size_t(i)]);
    for (int first = 0; first < LEVELS;) {
        int last = first;
        while (last + 1 < LEVELS && count[last + 1] == count[first]) ++last;
        const int end = std::min(last + 1, LEVELS - 1);
        for (int i = first; i <= last; ++i) {
            m_runStart[i] = first;
            m_runEnd[i] = end;
            m_stepFraction[i] = end - first >= 2 ? 64 * (i - first) / (end - first) : -1;
        }
        first = last + 1;
    }
}

} // namespace zelk
