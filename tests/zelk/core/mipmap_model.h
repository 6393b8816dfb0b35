// An independent model of a mipmap pyramid for the tests: the 2 x 2 averages
// written out, and each level reduced from a plain copy of what the level above
// stores over its whole tile grid (absent cells as their flat colour in every
// place, 0 outside the grid).
#pragma once

#include "zelk/core/image_tile.h"
#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zelk::test {

// ---- the averages ----

inline TBpp8 Avg4(TBpp8 a, TBpp8 b, TBpp8 c, TBpp8 d)
{
    return TBpp8{uint8_t((unsigned(a.v) + b.v + c.v + d.v) >> 2)};
}
inline TBpp16 Avg4(TBpp16 a, TBpp16 b, TBpp16 c, TBpp16 d)
{
    return TBpp16{uint16_t((unsigned(a.v) + b.v + c.v + d.v) >> 2)};
}
// Coverage: 64 per set pixel, 255 for all four.
inline TBpp8 Avg4(TBpp1 a, TBpp1 b, TBpp1 c, TBpp1 d)
{
    const unsigned n = (a.v & 1u) + (b.v & 1u) + (c.v & 1u) + (d.v & 1u);
    return TBpp8{uint8_t(n == 4 ? 255 : n * 64)};
}
// s = alpha sum. 0: transparent black; 1020: opaque, plain channel means; else
// alpha s / 4 and colour weighted by alpha: sum(c * a) / s.
inline TBpp32 Avg4(TBpp32 a, TBpp32 b, TBpp32 c, TBpp32 d)
{
    const TBpp32 p[4] = {a, b, c, d};
    unsigned s = 0;
    for (const TBpp32& q : p) s += q.a;
    TBpp32 out;
    out.argb = 0;
    if (s == 0) return out;
    unsigned sb = 0, sg = 0, sr = 0;
    if (s == 1020) {
        for (const TBpp32& q : p) sb += q.b, sg += q.g, sr += q.r;
        out.b = uint8_t(sb / 4), out.g = uint8_t(sg / 4), out.r = uint8_t(sr / 4), out.a = 255;
        return out;
    }
    for (const TBpp32& q : p) sb += q.b * unsigned(q.a), sg += q.g * unsigned(q.a), sr += q.r * unsigned(q.a);
    out.b = uint8_t(sb / s), out.g = uint8_t(sg / s), out.r = uint8_t(sr / s), out.a = uint8_t(s / 4);
    return out;
}
// s = alpha sum. 0: 0; 262140: opaque, plain means; else m = s / 4 (0 gives 0),
// alpha m and colour sum(c * (a / 4)) / m, all truncating.
inline TBpp64 Avg4(TBpp64 a, TBpp64 b, TBpp64 c, TBpp64 d)
{
    const TBpp64 p[4] = {a, b, c, d};
    uint64_t s = 0;
    for (const TBpp64& q : p) s += q.a;
    TBpp64 out;
    out.argb = 0;
    if (s == 0) return out;
    uint64_t sb = 0, sg = 0, sr = 0;
    if (s == 262140) {
        for (const TBpp64& q : p) sb += q.b, sg += q.g, sr += q.r;
        out.b = uint16_t(sb / 4), out.g = uint16_t(sg / 4), out.r = uint16_t(sr / 4), out.a = 65535;
        return out;
    }
    const uint64_t m = s / 4;
    if (m == 0) return out;
    for (const TBpp64& q : p) {
        const uint64_t w = q.a / 4;
        sb += q.b * w, sg += q.g * w, sr += q.r * w;
    }
    out.b = uint16_t(sb / m), out.g = uint16_t(sg / m), out.r = uint16_t(sr / m), out.a = uint16_t(m);
    return out;
}

// ---- plain grids ----

template <typename TPixel>
struct NGrid {
    int w = 0, h = 0;
    std::vector<TPixel> px;
    TPixel At(int64_t x, int64_t y) const
    {
        if (x < 0 || y < 0 || x >= w || y >= h) return TPixel{};
        return px[size_t(y) * size_t(w) + size_t(x)];
    }
};

template <class TImg>
NGrid<typename TImg::PixelType> Stored(TImg& img)
{
    using P = typename TImg::PixelType;
    constexpr int N = TImg::TILE;
    NGrid<P> g;
    g.w = img.TileCols() * N;
    g.h = img.TileRows() * N;
    g.px.resize(size_t(g.w) * size_t(g.h));
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            const auto* tile = img.Tile(col, row);
            const P flat = img.TileColor(col, row);
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    g.px[size_t(row * N + y) * size_t(g.w) + size_t(col * N + x)] =
                        tile ? tile->PixelGet(x, y) : flat;
        }
    return g;
}

template <typename TOut, typename TIn>
NGrid<TOut> Reduce(const NGrid<TIn>& in, int gridW, int gridH)
{
    NGrid<TOut> g;
    g.w = gridW;
    g.h = gridH;
    g.px.resize(size_t(gridW) * size_t(gridH));
    for (int y = 0; y < gridH; ++y)
        for (int x = 0; x < gridW; ++x) {
            const int64_t sx = 2 * int64_t(x), sy = 2 * int64_t(y);
            g.px[size_t(y) * size_t(gridW) + size_t(x)] =
                Avg4(in.At(sx, sy), in.At(sx + 1, sy), in.At(sx, sy + 1), in.At(sx + 1, sy + 1));
        }
    return g;
}

inline std::string Describe(TBpp1 p) { return std::to_string(p.v); }
inline std::string Describe(TBpp8 p) { return std::to_string(p.v); }
inline std::string Describe(TBpp16 p) { return std::to_string(p.v); }
inline std::string Describe(TBpp32 p)
{
    char b[16];
    std::snprintf(b, sizeof b, "%08x", p.argb);
    return b;
}
inline std::string Describe(TBpp64 p)
{
    char b[24];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(p.argb));
    return b;
}

// Every level's whole grid against the model built from the source; the first
// mismatch of a level is reported.
template <class TPyramid>
::testing::AssertionResult LevelsMatchModel(TPyramid& pyramid)
{
    using LevelPixel = typename TPyramid::LevelPixel;
    auto* source = pyramid.Source();
    auto first = Stored(*source);
    NGrid<LevelPixel> above;
    for (int n = 1; n <= TPyramid::LEVEL_COUNT; ++n) {
        auto* level = pyramid.Level(n);
        if (!level) return ::testing::AssertionFailure() << "level " << n << " missing";
        const int gw = level->TileCols() * TPyramid::LevelType::TILE;
        const int gh = level->TileRows() * TPyramid::LevelType::TILE;
        NGrid<LevelPixel> expect = n == 1 ? Reduce<LevelPixel>(first, gw, gh)
                                          : Reduce<LevelPixel>(above, gw, gh);
        const NGrid<LevelPixel> got = Stored(*level);
        for (size_t i = 0; i < expect.px.size(); ++i)
            if (!(got.px[i] == expect.px[i]))
                return ::testing::AssertionFailure()
                       << "level " << n << " pixel (" << i % size_t(gw) << ", " << i / size_t(gw)
                       << ") of " << level->Width() << " x " << level->Height() << ": got "
                       << Describe(got.px[i]) << ", expected " << Describe(expect.px[i]);
        above = std::move(expect);
    }
    return ::testing::AssertionSuccess();
}

// Two pyramids store the same pixels inside every level.
template <class TPyramid>
::testing::AssertionResult SameLevels(TPyramid& a, TPyramid& b)
{
    for (int n = 1; n <= TPyramid::LEVEL_COUNT; ++n) {
        auto* la = a.Level(n);
        auto* lb = b.Level(n);
        if (la->Width() != lb->Width() || la->Height() != lb->Height())
            return ::testing::AssertionFailure() << "level " << n << " sizes differ";
        for (int y = 0; y < la->Height(); ++y)
            for (int x = 0; x < la->Width(); ++x) {
                typename TPyramid::LevelPixel ca, cb;
                const auto* pa = la->PixelAddress(x, y, &ca);
                const auto* pb = lb->PixelAddress(x, y, &cb);
                if (pa) ca = *pa;
                if (pb) cb = *pb;
                if (!(ca == cb))
                    return ::testing::AssertionFailure()
                           << "level " << n << " pixel (" << x << ", " << y << "): " << Describe(ca)
                           << " vs " << Describe(cb);
            }
    }
    return ::testing::AssertionSuccess();
}

// ---- random content ----

// Values that reach the special cases of the averages: transparent, opaque, the
// smallest alphas and any.
inline TBpp1 RandomPixel(CRandom& r, TBpp1*) { return TBpp1{uint8_t(r.Next64() & 1)}; }
inline TBpp8 RandomPixel(CRandom& r, TBpp8*) { return TBpp8{uint8_t(r.Next64())}; }
inline TBpp16 RandomPixel(CRandom& r, TBpp16*) { return TBpp16{uint16_t(r.Next64())}; }
inline TBpp32 RandomPixel(CRandom& r, TBpp32*)
{
    TBpp32 p;
    const uint64_t v = r.Next64();
    p.argb = uint32_t(v);
    switch ((v >> 40) % 4) {
    case 0: p.a = 0; break;
    case 1: p.a = 255; break;
    default: break;
    }
    return p;
}
inline TBpp64 RandomPixel(CRandom& r, TBpp64*)
{
    TBpp64 p;
    p.argb = r.Next64();
    switch (r.Next64() % 6) {
    case 0: p.a = 0; break;
    case 1:
    case 2: p.a = 65535; break;
    case 3: p.a = uint16_t(1 + r.Next64() % 7); break;
    default: break;
    }
    return p;
}
template <typename TPixel>
TPixel RandomPixel(CRandom& r)
{
    return RandomPixel(r, static_cast<TPixel*>(nullptr));
}

// Cell (col, row) absent with colour c.
template <class TImg>
void SetFlatCell(TImg& img, int col, int row, typename TImg::PixelType c)
{
    TImg one;
    ASSERT_TRUE(one.Resize(1, 1));
    one.Fill(c);
    img.CopyTile(col, row, one, 0, 0);
}

// Per cell: absent with a colour (0 half the time), a uniform tile, or noise; the
// whole tile is written, the part beyond the edges included.
template <class TImg>
void FillRandom(TImg& img, CRandom& r)
{
    using P = typename TImg::PixelType;
    constexpr int N = TImg::TILE;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            const uint64_t kind = r.Next64() % 10;
            if (kind < 3) {
                SetFlatCell(img, col, row, (r.Next64() & 1) ? RandomPixel<P>(r) : P{});
                continue;
            }
            auto* tile = img.TileAlloc(col, row);
            ASSERT_NE(tile, nullptr);
            const P uniform = RandomPixel<P>(r);
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x) tile->PixelSet(x, y, kind < 5 ? uniform : RandomPixel<P>(r));
        }
}

// Pixels inside the image and the rectangle set to noise or, one time in three,
// to one colour; tiles are allocated as needed.
template <class TImg>
void PaintRandom(TImg& img, CRandom& r, int x0, int y0, int w, int h)
{
    using P = typename TImg::PixelType;
    constexpr int N = TImg::TILE;
    const bool uniform = r.Next64() % 3 == 0;
    const P c = RandomPixel<P>(r);
    for (int y = std::max(y0, 0); y < std::min(y0 + h, img.Height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, img.Width()); ++x) {
            auto* tile = img.TileAlloc(x / N, y / N);
            ASSERT_NE(tile, nullptr);
            tile->PixelSet(x % N, y % N, uniform ? c : RandomPixel<P>(r));
        }
}

} // namespace zelk::test
