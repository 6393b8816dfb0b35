// Laying a rendered band into a tiled target cell by cell leaves the target exactly
// as the blit of the whole band and the compaction of its rows leave it: the same
// pixels, the same tiles present and the same flat colours, whatever the target held
// and whatever the band holds (varied, flat, fully transparent with colour, or the
// cell's own flat colour), for cells the band covers whole or in part.
#include "_vazav/document/band_tiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace zelk;

namespace {

using NTiled = CImageTile<CImage32>;
constexpr int N = NTiled::TILE;

// The flat colour some cells of a prepared target take: fully transparent with a
// colour, which the compaction would clean to 0 if it ever looked at it.
const uint32_t kHidden = 0x00AB1200u;

// Band pixels by tile column of the target, so that every case meets every kind.
uint32_t BandPixel(int tx, int y)
{
    switch ((tx / N) % 5) {
    case 0: return 0xFF000000u | (uint32_t(tx * 2654435761u ^ y * 40503u) & 0xFFFFFFu); // varied, opaque
    case 1: return kHidden;                                                             // a cell's own colour
    case 2: return uint32_t(tx * 7 + y * 13) & 0xFFFFFFu;    // transparent, coloured
    case 3: return (tx + y) % 3 ? 0xFF336699u : 0x00112233u; // opaque and clear mixed
    default: return 0xFF808080u;                             // one opaque colour
    }
}

enum class TPrep { Empty, Flat, Present };

void Prepare(NTiled& t, int w, int h, TPrep prep)
{
    ASSERT_TRUE(t.Resize(w, h));
    if (prep == TPrep::Empty) return;
    for (int row = 0; row < t.TileRows(); ++row)
        for (int col = 0; col < t.TileCols(); ++col) {
            const int k = (col + row) % 3;
            if (prep == TPrep::Flat || k != 0) {
                const uint32_t c[3] = {0, kHidden, 0xFF102030u};
                // Column 1's cells take the band's colour there.
                t.SetTileColor(col, row, MakeBpp32(col % 5 == 1 ? kHidden : c[k]));
                continue;
            }
            CImage32* tile = t.TileAlloc(col, row);
            ASSERT_NE(tile, nullptr);
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    tile->PixelSet(x, y, MakeBpp32(0x80000000u | uint32_t(x * 3 + y)));
        }
}

void ExpectSame(const NTiled& want, const NTiled& got, const std::string& where)
{
    for (int row = 0; row < want.TileRows(); ++row)
        for (int col = 0; col < want.TileCols(); ++col) {
            const std::string cell = where + " cell " + std::to_string(col) + "," + std::to_string(row);
            const CImage32* a = want.Tile(col, row);
            const CImage32* b = got.Tile(col, row);
            ASSERT_EQ(a != nullptr, b != nullptr) << cell;
            if (!a) {
                EXPECT_EQ(want.TileColor(col, row).argb, got.TileColor(col, row).argb) << cell;
                continue;
            }
            for (int y = 0; y < N; ++y)
                ASSERT_EQ(std::memcmp(a->PixelAddress(0, y), b->PixelAddress(0, y), N * sizeof(TBpp32)), 0)
                    << cell << " row " << y;
        }
}

struct NLayCase {
    const char* name;
    TBltType type;
    int width, height; // the target's
    int x, top;        // where the band goes
    int bandWidth;
};

const NLayCase kCases[] = {
    // Whole cells in both directions.
    {"whole", TBltType::Copy, 5 * N, 2 * N, 0, 0, 5 * N},
    {"whole_or", TBltType::Or, 5 * N, 2 * N, 0, N, 5 * N},
    // The target's last column and band cut short, the band wider than what is left.
    {"ragged_edges", TBltType::Copy, 4 * N + 45, N + 70, 0, N, 4 * N + 45},
    {"ragged_edges_or", TBltType::Or, 4 * N + 45, N + 70, 0, N, 4 * N + 45},
    // A piece of a band off the left edge, its last cell covered in part.
    {"piece", TBltType::Copy, 6 * N, 2 * N, 2 * N, 0, 2 * N + 60},
    {"piece_or", TBltType::Or, 6 * N, 2 * N, N, N, 3 * N + 1},
    // A piece reaching past the target's right edge.
    {"past_the_edge", TBltType::Copy, 3 * N + 10, N, 2 * N, 0, 3 * N},
};

TEST(LayBand, EqualsTheBlitAndCompactionOfTheBand)
{
    for (const NLayCase& c : kCases)
        for (TPrep prep : {TPrep::Empty, TPrep::Flat, TPrep::Present}) {
            const std::string where = std::string(c.name) + " prep " + std::to_string(int(prep));
            CImage32 band(c.bandWidth, N);
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < c.bandWidth; ++x) band.PixelSet(x, y, MakeBpp32(BandPixel(c.x + x, y)));
            NTiled want, got;
            Prepare(want, c.width, c.height, prep);
            Prepare(got, c.width, c.height, prep);
            CBltInfo<TBpp32> a, b;
            a.type = b.type = c.type;
            LayBand<NTiled, CImage32>(want, a, band, c.x, c.top);
            LayBand(got, b, band, c.x, c.top);
            ExpectSame(want, got, where);
        }
}

// A band placed off the tile grid, or laid with another type, takes the general way
// and still ends as it does.
TEST(LayBand, OffTheGridAndOtherTypesGoTheGeneralWay)
{
    struct NOdd {
        const char* name;
        TBltType type;
        int x, top;
    };
    const NOdd odd[] = {{"left_off_grid", TBltType::Copy, 5, 0},
                        {"top_off_grid", TBltType::Or, 0, 3},
                        {"normal_da", TBltType::NormalDA, 0, 0}};
    for (const NOdd& o : odd) {
        CImage32 band(3 * N, N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < 3 * N; ++x) band.PixelSet(x, y, MakeBpp32(BandPixel(x, y)));
        NTiled want, got;
        Prepare(want, 4 * N, 2 * N, TPrep::Present);
        Prepare(got, 4 * N, 2 * N, TPrep::Present);
        CBltInfo<TBpp32> a, b;
        a.type = b.type = o.type;
        LayBand<NTiled, CImage32>(want, a, band, o.x, o.top);
        LayBand(got, b, band, o.x, o.top);
        ExpectSame(want, got, o.name);
    }
}

// The fast way finds a cell's fully transparent pixel wherever it lies in a row (the
// first and last pixel, either side of a vector's edge) to have it cleaned, and takes
// an alpha of 1 for visible.
TEST(LayBand, FindsALoneTransparentPixelAnywhereInARow)
{
    for (int at : {0, 1, 3, 4, 5, 62, 63, 64, 124, N - 1})
        for (uint32_t lone : {0x00ABCDEFu, 0x01000000u}) {
            const std::string where = "pixel " + std::to_string(at) + " of " + std::to_string(lone);
            CImage32 band(2 * N, N);
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < 2 * N; ++x)
                    band.PixelSet(x, y, MakeBpp32(0x01000000u | (uint32_t(x * 5 + y * 11) & 0xFFFFFFu)));
            band.PixelSet(N + at, 77, MakeBpp32(lone));
            NTiled want, got;
            Prepare(want, 2 * N, N, TPrep::Empty);
            Prepare(got, 2 * N, N, TPrep::Empty);
            CBltInfo<TBpp32> a, b;
            a.type = b.type = TBltType::Copy;
            LayBand<NTiled, CImage32>(want, a, band, 0, 0);
            LayBand(got, b, band, 0, 0);
            ExpectSame(want, got, where);
        }
}

} // namespace
