// The bilinear rows of the texture mapper against a plain per-pixel loop over the
// same spans: one PixelGetAA and one TexelSet per pixel, as the mapper drew them
// before its rows read and wrote tile by tile. Sources and destinations are tiled,
// with tile borders, absent and flat tiles, partly transparent texels and
// destinations that already hold pixels.
#include "zelk/blend/texmap.h"

#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace zelk;

namespace {

using test::PatternPixel;

template <class P>
uint64_t Raw(P p)
{
    uint64_t r = 0;
    std::memcpy(&r, &p, sizeof p);
    return r;
}

// Every pixel of one row of the plain loop's span.
template <class D, class S>
void ReferenceBilinear(const CTexmapInfo& info, D* dst, const S* src, const CTexmapVertex& q)
{
    using namespace texmap_detail;
    int first, last;
    if (!TexmapRows(q, dst->Height(), &first, &last)) return;
    CTexmapSide sides;
    TexmapSides(q, &sides);
    NTexmapSpan span;
    for (int j = first; j <= last; ++j) {
        if (!TexmapSpan(sides, j, dst->Width(), true, &span)) continue;
        int64_t u = span.u, v = span.v;
        for (int m = span.first; m < span.end; ++m, u += span.du, v += span.dv) {
            TSamplePixel<S> out{};
            if (Fits(u) && Fits(v)) PixelGetAA(src, int(u), int(v), out);
            TexelSet(&info, dst, m, j, out, 255);
        }
    }
}

// The source kinds: opaque everywhere; with empty and partly transparent texels
// (their colour bits kept); opaque with absent tiles of an opaque and of an empty
// flat colour.
enum TSourceKind { OPAQUE, TRANSLUCENT, FLAT_TILES };

template <class P>
P FullAlpha(P p)
{
    if constexpr (sizeof(P) == 4) p.a = 255;
    if constexpr (sizeof(P) == 8) p.a = 65535;
    return p;
}

template <class T>
void MakeSource(CImageTile<T>& s, int w, int h, TSourceKind kind, int seed)
{
    using P = typename CImageTile<T>::PixelType;
    s.Resize(w, h);
    std::mt19937 rng{uint32_t(seed)};
    for (int r = 0; r < s.TileRows(); ++r)
        for (int c = 0; c < s.TileCols(); ++c) {
            if (kind == FLAT_TILES && (c + r) % 2 == 1) {
                P flat = FullAlpha(PatternPixel<P>(seed, c, r));
                if (r % 2 == 1) flat = P{};
                s.SetTileColor(c, r, flat);
                continue;
            }
            T* tile = s.TileAlloc(c, r);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) {
                    P p = FullAlpha(PatternPixel<P>(seed, c * 128 + x, r * 128 + y));
                    if constexpr (sizeof(P) >= 4) {
                        if (kind == TRANSLUCENT && rng() % 3 == 0)
                            p.a = test::DrawAlpha(rng, decltype(p.a)(~0u));
                    }
                    tile->PixelSet(x, y, p);
                }
        }
}

// An empty destination except for one tile of pixels and one of a flat colour.
template <class T>
void MakeDestination(CImageTile<T>& d, int w, int h, int seed)
{
    using P = typename CImageTile<T>::PixelType;
    d.Resize(w, h);
    if (T* tile = d.TileAlloc(0, 0))
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) tile->PixelSet(x, y, PatternPixel<P>(seed + 1, x, y));
    d.SetTileColor(1, 0, PatternPixel<P>(seed + 2, 0, 0));
}

template <class T>
::testing::AssertionResult SameImages(const CImageTile<T>& a, const CImageTile<T>& b)
{
    for (int r = 0; r < a.TileRows(); ++r)
        for (int c = 0; c < a.TileCols(); ++c)
            if ((a.Tile(c, r) == nullptr) != (b.Tile(c, r) == nullptr))
                return ::testing::AssertionFailure() << "tile " << c << ", " << r << " present in one only";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (Raw(SourcePixel(a, x, y)) != Raw(SourcePixel(b, x, y)))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << ": " << std::hex
                                                     << Raw(SourcePixel(a, x, y)) << " against "
                                                     << Raw(SourcePixel(b, x, y));
    return ::testing::AssertionSuccess();
}

struct NRowCase {
    const char* name;
    int srcW, srcH;
    // The destination quad: the source rectangle turned by degrees and scaled about
    // (cx, cy) of the destination.
    double cx, cy, degrees, zoom;
    int opacity;
};

// 300 x 260 destinations: tile columns 0 .. 2, rows 0 .. 2.
const NRowCase kRowCases[] = {
    {"turned and shrunk", 300, 260, 150, 130, 30, 0.7, 255},
    {"turned and enlarged", 300, 260, 150, 130, -20, 2.5, 255},
    {"straight, one to one", 300, 260, 150, 130, 0, 1.0, 255},
    {"straight, half a pixel off", 300, 260, 150.5, 129.5, 0, 1.0, 255},
    {"off the top left", 300, 260, 20, -30, 75, 1.3, 255},
    {"off the bottom right", 300, 260, 290, 250, 10, 1.1, 255},
    {"half opacity", 300, 260, 150, 130, 45, 0.9, 128},
    {"opacity zero", 300, 260, 150, 130, 45, 0.9, 0},
    {"one pixel source", 1, 1, 150, 130, 30, 40, 255},
    {"one pixel column", 1, 200, 150, 130, 5, 1.0, 255},
    {"one pixel row", 260, 1, 150, 130, 0, 3.0, 255},
    {"exactly a tile", 128, 128, 128, 128, 90, 1.0, 255},
    {"tile and one", 129, 129, 100, 100, 180, 1.5, 255},
};

CTexmapVertex Turned(const NRowCase& k)
{
    const double a = k.degrees * 3.14159265358979323846 / 180, c = std::cos(a) * k.zoom, s = std::sin(a) * k.zoom;
    const double u[4] = {0, double(k.srcW), double(k.srcW), 0}, v[4] = {0, 0, double(k.srcH), double(k.srcH)};
    CTexmapVertex q;
    for (int i = 0; i < 4; ++i) {
        const double x = u[i] - k.srcW / 2.0, y = v[i] - k.srcH / 2.0;
        q.Add(k.cx + c * x - s * y, k.cy + s * x + c * y, u[i], v[i]);
    }
    return q;
}

template <class TD, class TS>
void CompareRows(const char* pair)
{
    int seed = 1;
    for (const NRowCase& k : kRowCases)
        for (TSourceKind kind : {OPAQUE, TRANSLUCENT, FLAT_TILES}) {
            SCOPED_TRACE(std::string(pair) + ", " + k.name + ", source kind " + std::to_string(int(kind)));
            CImageTile<TS> src;
            MakeSource(src, k.srcW, k.srcH, kind, ++seed);
            CImageTile<TD> got, want;
            MakeDestination(got, 300, 260, seed);
            MakeDestination(want, 300, 260, seed);
            CTexmapInfo info;
            info.sampling = 1;
            info.opacity = k.opacity;
            info.color = test::Argb(255, 10, 200, 40);
            const CTexmapVertex q = Turned(k);
            ASSERT_TRUE(Texmap(&info, &got, &src, nullptr, &q));
            ReferenceBilinear(info, &want, &src, q);
            EXPECT_TRUE(SameImages(got, want));
        }
}

TEST(TexmapRows, BilinearRowsMatchThePixelByPixelLoop)
{
    CompareRows<CImage32, CImage32>("32 from 32");
    CompareRows<CImage64, CImage64>("64 from 64");
    CompareRows<CImage64, CImage32>("64 from 32");
    CompareRows<CImage32, CImage8>("32 from 8");
    CompareRows<CImage16, CImage16>("16 from 16");
    CompareRows<CImage8, CImage8>("8 from 8");
}

// Drawn into its own source the rows read what the earlier rows wrote, tiles they
// created included.
TEST(TexmapRows, ASourceThatIsTheDestinationReadsItsOwnWrites)
{
    CImageTile<CImage32> got, want;
    MakeSource(got, 300, 260, FLAT_TILES, 7);
    MakeSource(want, 300, 260, FLAT_TILES, 7);
    CTexmapInfo info;
    info.sampling = 1;
    const CTexmapVertex q = Turned(NRowCase{"", 300, 260, 140, 120, 12, 0.8, 255});
    ASSERT_TRUE(Texmap(&info, &got, &got, nullptr, &q));
    ReferenceBilinear(info, &want, &want, q);
    EXPECT_TRUE(SameImages(got, want));
}

// ---- the eight-pixel opaque mix at every level the processor has ----

TEST(TexmapRows, OpaqueMixOfEveryLevelIsTheBilinearSample)
{
    using namespace texmap_detail;
    std::mt19937 rng(99);
    // Fractions at both ends and across; channels at both ends and random.
    const uint32_t fractions[] = {0, 1, 127, 128, 254, 255};
    std::vector<NOpaqueTaps> groups;
    for (uint32_t f : fractions)
        for (uint32_t g : fractions) {
            NOpaqueTaps t{};
            for (int i = 0; i < OPAQUE_MIX_PIXELS; ++i) {
                const uint32_t fi = i % 2 ? f : 255 - f, gi = i % 3 ? g : rng() % 256;
                t.f[i] = Spread(fi);
                t.g[i] = Spread(gi);
                for (int k = 0; k < 4; ++k) {
                    const uint32_t rgb = i == 0 ? 0 : i == 1 ? 0xFFFFFF : i == 2 ? (k % 2 ? 0xFFFFFF : 0) : rng();
                    t.taps[k][i] = 0xFF000000u | (rgb & 0xFFFFFFu);
                }
            }
            groups.push_back(t);
        }
    for (int level = 0; level <= int(DetectedCpuLevel()); ++level) {
        SCOPED_TRACE(CpuLevelName(TCpuLevel(level)));
        const TOpaqueMix mix = OpaqueMixLevels().For(TCpuLevel(level));
        for (const NOpaqueTaps& t : groups) {
            uint32_t out[OPAQUE_MIX_PIXELS];
            mix(t, out);
            for (int i = 0; i < OPAQUE_MIX_PIXELS; ++i) {
                TBpp32 p[4];
                for (int k = 0; k < 4; ++k) p[k].argb = t.taps[k][i];
                const int f = int(t.f[i] & 0xFFFF), g = int(t.g[i] & 0xFFFF);
                const TBpp32 want = sample_detail::Bilinear(p, sample_detail::NWeights(f << 8, g << 8));
                ASSERT_EQ(out[i], want.argb) << "pixel " << i << ", f " << f << ", g " << g;
            }
        }
    }
}

} // namespace
