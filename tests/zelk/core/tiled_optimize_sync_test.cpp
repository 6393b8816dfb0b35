// The stroke close's tidy-and-copy pass on the parallel runner leaves the image and
// its copy exactly as the serial pass and as Optimize then Sync do, whatever the
// rectangle, the depth and the number of workers.
#include "tests/zelk/core/image_sample_util.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tiled_optimize_sync_test {

using namespace zelk;
using zelk::test::ImageSample;

namespace {

constexpr int kTile = IMAGE_TILE_SIZE;
// 12 x 8 cells, the last column and row narrow: enough tiles for many workers.
constexpr int kWidth = 11 * kTile + 37, kHeight = 7 * kTile + 5;

template <class T>
using Tiled = CImageTile<T, IMAGE_TILE_SIZE>;

template <class T>
void Draw(T* tile, int seed)
{
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) tile->PixelSet(x, y, ImageSample<T>::At(x + seed, y + 3 * seed));
}

// Every kind of cell pair the close meets: a drawn tile over nothing or over a tile
// of the copy, a tile of one colour that collapses (for colour types one of alpha 0
// with colour bits, which collapses to 0), a drawn tile whose transparent pixels keep
// colour bits, a tile only the copy has, and flat cells of other colours.
template <class T>
void MakePair(Tiled<T>& image, Tiled<T>& copy)
{
    using S = ImageSample<T>;
    ASSERT_TRUE(image.Resize(kWidth, kHeight));
    ASSERT_TRUE(copy.Resize(kWidth, kHeight));
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) {
            const int seed = col + 7 * row;
            switch ((col * 3 + row * 5) % 6) {
            case 0:
                image.SetTileColor(col, row, S::A());
                Draw(copy.TileAlloc(col, row), seed + 1);
                break;
            case 1: Draw(image.TileAlloc(col, row), seed); break;
            case 2:
                image.TileAlloc(col, row)->Fill(S::B());
                Draw(copy.TileAlloc(col, row), seed + 2);
                break;
            case 3:
                Draw(image.TileAlloc(col, row), seed);
                Draw(copy.TileAlloc(col, row), seed + 3);
                break;
            case 4:
                image.TileAlloc(col, row)->Fill(S::At(5, 0));
                copy.SetTileColor(col, row, S::B());
                break;
            default: copy.SetTileColor(col, row, S::A()); break;
            }
        }
}

template <class T>
void ExpectSame(const Tiled<T>& want, const Tiled<T>& got, const std::string& what)
{
    using Traits = detail::NTileTraits<T>;
    for (int row = 0; row < want.TileRows(); ++row)
        for (int col = 0; col < want.TileCols(); ++col) {
            const T* w = want.Tile(col, row);
            const T* g = got.Tile(col, row);
            ASSERT_EQ(w == nullptr, g == nullptr) << what << " cell " << col << ", " << row;
            ASSERT_TRUE(want.TileColor(col, row) == got.TileColor(col, row))
                << what << " cell " << col << ", " << row;
            if (!w) continue;
            for (int y = 0; y < kTile; ++y)
                ASSERT_EQ(std::memcmp(Traits::Row(w, y), Traits::Row(g, y), Tiled<T>::TILE_ROW_BYTES), 0)
                    << what << " cell " << col << ", " << row << " row " << y;
        }
}

template <class T>
class TiledOptimizeSync : public ::testing::Test {
protected:
    void SetUp() override { m_multi = NMultiThread(); }
    void TearDown() override
    {
        NSetMaxThread(0);
        NSetMultiThread(m_multi);
    }
    bool m_multi = true;
};
using SyncTypes = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(TiledOptimizeSync, SyncTypes);

} // namespace

TYPED_TEST(TiledOptimizeSync, ParallelEqualsSerialAndTheTwoPasses)
{
    using T = TypeParam;
    Tiled<T> image, copy;
    MakePair(image, copy);
    struct Case {
        const char* name;
        NRECT rect;
        bool null;
    };
    const Case cases[] = {
        {"whole", NRECT(0, 0, kWidth, kHeight), false},
        {"many cells, partly", NRECT(kTile + 40, kTile + kTile / 2, 9 * kTile, 5 * kTile + 7), false},
        {"beyond every side", NRECT(-300, -200, kWidth + 900, kHeight + 700), false},
        {"the narrow corner", NRECT(11 * kTile, 7 * kTile + 1, 37, 4), false},
        {"one cell", NRECT(2 * kTile + 1, kTile + 1, 5, 5), false},
        // Ends on a cell without tiles, which only takes the image's colour.
        {"four rows", NRECT(0, kTile, kWidth, 4 * kTile), false},
        {"outside", NRECT(-500, -500, 10, 10), false},
        {"empty", NRECT(10, 10, 0, 40), false},
        {"null", NRECT(), true},
    };
    // (multithreading, workers)
    const std::pair<bool, int> settings[] = {{false, 16}, {true, 1}, {true, 2}, {true, 5}, {true, 16}};
    for (const Case& c : cases) {
        const NRECT* r = c.null ? nullptr : &c.rect;
        Tiled<T> twoPasses, twoPassesCopy, serial, serialCopy;
        ASSERT_TRUE(twoPasses.Copy(image));
        ASSERT_TRUE(twoPassesCopy.Copy(copy));
        twoPasses.Optimize(r);
        twoPassesCopy.Sync(twoPasses, r);
        ASSERT_TRUE(serial.Copy(image));
        ASSERT_TRUE(serialCopy.Copy(copy));
        const uint64_t serialStamp = serial.CellsStamp(), serialCopyStamp = serialCopy.CellsStamp();
        serial.OptimizeSync(serialCopy, r);
        const bool imageCells = serial.CellsStamp() != serialStamp;
        const bool copyCells = serialCopy.CellsStamp() != serialCopyStamp;
        ExpectSame(twoPasses, serial, std::string(c.name) + ", serial image");
        ExpectSame(twoPassesCopy, serialCopy, std::string(c.name) + ", serial copy");
        for (const auto& [multi, workers] : settings) {
            NSetMultiThread(multi);
            NSetMaxThread(workers);
            Tiled<T> parallel, parallelCopy;
            ASSERT_TRUE(parallel.Copy(image));
            ASSERT_TRUE(parallelCopy.Copy(copy));
            const uint64_t imageStamp = parallel.CellsStamp(), copyStamp = parallelCopy.CellsStamp();
            parallel.OptimizeSyncMT(parallelCopy, r);
            const std::string what = std::string(c.name) + ", " + std::to_string(workers) + " workers" +
                                     (multi ? "" : ", multithreading off");
            ExpectSame(serial, parallel, what + ", image");
            ExpectSame(serialCopy, parallelCopy, what + ", copy");
            // What is worked out from the cells is worked out again wherever the
            // serial pass says so.
            if (imageCells) {
                EXPECT_NE(parallel.CellsStamp(), imageStamp) << what;
            }
            if (copyCells) {
                EXPECT_NE(parallelCopy.CellsStamp(), copyStamp) << what;
            }
        }
    }
}

// The copy's own size differing, or the copy being the image, leaves only the
// image's tidy-up, as for the serial pass.
TYPED_TEST(TiledOptimizeSync, AnotherSizeOrTheImageItselfOnlyTidies)
{
    using T = TypeParam;
    NSetMultiThread(true);
    NSetMaxThread(16);
    Tiled<T> image, copy;
    MakePair(image, copy);
    const NRECT all(0, 0, kWidth, kHeight);
    Tiled<T> serial, serialCopy, parallel, parallelCopy;
    ASSERT_TRUE(serial.Copy(image));
    ASSERT_TRUE(parallel.Copy(image));
    ASSERT_TRUE(serialCopy.Resize(kWidth, kHeight + 1));
    ASSERT_TRUE(parallelCopy.Resize(kWidth, kHeight + 1));
    serial.OptimizeSync(serialCopy, &all);
    parallel.OptimizeSyncMT(parallelCopy, &all);
    ExpectSame(serial, parallel, "another size, image");
    EXPECT_EQ(parallelCopy.AllocatedTiles(), 0);
    Tiled<T> self;
    ASSERT_TRUE(self.Copy(image));
    self.OptimizeSyncMT(self, &all);
    ExpectSame(serial, self, "the image itself");
}

} // namespace tiled_optimize_sync_test
