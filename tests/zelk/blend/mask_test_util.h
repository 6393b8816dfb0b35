// Masks as plain grids of ints for the grow, shrink and disc tests: loading a grid
// into a tiled mask (uniform cells stay absent with their flat colour, so flat cells
// take part), reading it back, sample patterns and brute-force references.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelk::test {

template <class T>
using TiledOf = CImageTile<T, IMAGE_TILE_SIZE>;

template <class T>
struct MaskValue;
template <>
struct MaskValue<CImage8> {
    static constexpr int FULL = 255;
    static TBpp8 Pixel(int v) { return TBpp8{uint8_t(v)}; }
    static int Value(TBpp8 p) { return p.v; }
};
template <>
struct MaskValue<CImage1> {
    static constexpr int FULL = 1;
    static TBpp1 Pixel(int v) { return TBpp1{uint8_t(v)}; }
    static int Value(TBpp1 p) { return p.v & 1; }
};

struct Grid {
    int w = 0, h = 0;
    std::vector<int> v;
    Grid() = default;
    Grid(int w_, int h_, int fill = 0) : w(w_), h(h_), v(size_t(w_) * size_t(h_), fill) {}
    int& at(int x, int y) { return v[size_t(y) * size_t(w) + size_t(x)]; }
    int at(int x, int y) const { return v[size_t(y) * size_t(w) + size_t(x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    bool operator==(const Grid& o) const { return w == o.w && h == o.h && v == o.v; }
};

// Loads g; a cell whose pixels inside the image are all one value stays absent with
// that flat colour.
template <class T>
void Load(TiledOf<T>& m, const Grid& g)
{
    using V = MaskValue<T>;
    constexpr int N = IMAGE_TILE_SIZE;
    m.Resize(g.w, g.h);
    std::map<int, std::unique_ptr<TiledOf<T>>> flats;
    for (int row = 0; row < m.TileRows(); ++row)
        for (int col = 0; col < m.TileCols(); ++col) {
            const int x0 = col * N, y0 = row * N;
            const int x1 = std::min(x0 + N, g.w), y1 = std::min(y0 + N, g.h);
            bool uniform = true;
            for (int y = y0; uniform && y < y1; ++y)
                for (int x = x0; uniform && x < x1; ++x) uniform = g.at(x, y) == g.at(x0, y0);
            if (uniform) {
                auto& f = flats[g.at(x0, y0)];
                if (!f) {
                    f = std::make_unique<TiledOf<T>>();
                    f->Resize(g.w, g.h);
                    f->Fill(V::Pixel(g.at(x0, y0)));
                }
                m.CopyTile(col, row, *f);
                continue;
            }
            T* tile = m.TileAlloc(col, row);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) tile->PixelSet(x - x0, y - y0, V::Pixel(g.at(x, y)));
        }
}

template <class T>
Grid Dump(const TiledOf<T>& m)
{
    Grid g(m.Width(), m.Height());
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) g.at(x, y) = MaskValue<T>::Value(m.PixelGetAverage(x, y, 0));
    return g;
}

// Blobs and single pixels of several values, one cell flat FULL and (for grey masks)
// one cell flat at half; full is 1 for bit masks.
inline Grid Pattern(int w, int h, int full, uint32_t seed)
{
    Grid g(w, h);
    uint32_t s = seed * 2654435761u + 1;
    const auto next = [&s]() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    const auto value = [&]() { return full == 1 ? 1 : int(next() % 3 == 0 ? full : 1 + next() % 254); };
    for (int i = 0; i < 12; ++i) {
        const int x0 = int(next() % unsigned(w)), y0 = int(next() % unsigned(h));
        const int bw = 1 + int(next() % 20), bh = 1 + int(next() % 20);
        const int v = value();
        for (int y = y0; y < std::min(h, y0 + bh); ++y)
            for (int x = x0; x < std::min(w, x0 + bw); ++x) g.at(x, y) = v;
    }
    for (int i = 0; i < 40; ++i) g.at(int(next() % unsigned(w)), int(next() % unsigned(h))) = value();
    // A flat FULL cell and, for grey masks, a flat half-grey one.
    for (int y = 0; y < std::min(h, 128); ++y)
        for (int x = 128; x < std::min(w, 256); ++x) g.at(x, y) = full;
    if (full > 1 && h > 128)
        for (int y = 128; y < std::min(h, 256); ++y)
            for (int x = 0; x < std::min(w, 128); ++x) g.at(x, y) = 128;
    return g;
}

// ---- brute-force references: the outside of the image is left out, or counts as
// outsideValue where given ----

// Extreme over the window [x - rx, x + rx] x [y - ry, y + ry]; where the window
// leaves the image, outsideValue takes part when outsideCounts.
inline int WindowExtreme(const Grid& g, int x, int y, int rx, int ry, bool maximum, int outsideValue,
                         bool outsideCounts)
{
    const int x0 = std::max(x - rx, 0), x1 = std::min(x + rx, g.w - 1);
    const int y0 = std::max(y - ry, 0), y1 = std::min(y + ry, g.h - 1);
    const bool leaves = x - rx < 0 || y - ry < 0 || x + rx >= g.w || y + ry >= g.h;
    int best = leaves && outsideCounts ? outsideValue : (maximum ? 0 : 1 << 30);
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px)
            best = maximum ? std::max(best, g.at(px, py)) : std::min(best, g.at(px, py));
    return best;
}

// A pass along one axis; the square is one pass after the other.
inline Grid AxisPass(const Grid& g, int r, bool horizontal, bool maximum, bool outsideZero)
{
    Grid out(g.w, g.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            out.at(x, y) = WindowExtreme(g, x, y, horizontal ? r : 0, horizontal ? 0 : r, maximum, 0,
                                         outsideZero);
    return out;
}

inline Grid SquareRef(const Grid& g, int r, bool maximum, bool outsideZero)
{
    return AxisPass(AxisPass(g, r, true, maximum, outsideZero), r, false, maximum, outsideZero);
}

inline Grid PlusRef(const Grid& g, int r)
{
    const Grid a = AxisPass(g, r, true, true, false), b = AxisPass(g, r, false, true, false);
    Grid out(g.w, g.h);
    for (size_t i = 0; i < out.v.size(); ++i) out.v[i] = std::max(a.v[i], b.v[i]);
    return out;
}

// The disc dx^2 + dy^2 <= r^2; for the shrink the outside counts as 0.
inline Grid DiscRef(const Grid& g, int r, bool maximum)
{
    Grid out(g.w, g.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            int best = maximum ? 0 : 1 << 30;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (dx * dx + dy * dy > r * r) continue;
                    const int v = g.inside(x + dx, y + dy) ? g.at(x + dx, y + dy) : 0;
                    best = maximum ? std::max(best, v) : std::min(best, v);
                }
            out.at(x, y) = best;
        }
    return out;
}

// First differing pixel as "x,y: got vs want", or "" when equal.
inline std::string FirstDifference(const Grid& got, const Grid& want)
{
    if (got.w != want.w || got.h != want.h) return "size differs";
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x)
            if (got.at(x, y) != want.at(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(got.at(x, y)) + " vs " + std::to_string(want.at(x, y));
    return "";
}

// Every progress report due: the shared clock jumps a second per reading.
inline uint64_t JumpingTick()
{
    static std::atomic<uint64_t> now{1000000};
    return now += 1000;
}

// Thread settings and clock restored on leaving.
class RunnerSettings {
public:
    RunnerSettings() : m_max(g_maxThread.load()), m_multi(g_multiThread.load()) {}
    ~RunnerSettings()
    {
        g_maxThread = m_max;
        g_multiThread = m_multi;
        NSetTickSource(nullptr);
        CCallbackInfo::gLastCallbacked = 0;
    }
    static void Serial() { NSetMultiThread(false); }
    static void Parallel(int threads)
    {
        NSetMultiThread(true);
        NSetMaxThread(threads);
    }
    static void EveryReportDue() { NSetTickSource(&JumpingTick); }

private:
    int m_max;
    bool m_multi;
};

} // namespace zelk::test
