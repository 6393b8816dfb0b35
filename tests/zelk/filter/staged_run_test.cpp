// The staged-tile runner of the filters and fills: which cells get an item, how the
// items are cut into batches, what the progress callback hears, and that the target
// changes only once every batch has run.
#include "tests/zelk/blend/mask_test_util.h"
#include "zelk/filter/tile_walk.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk {
namespace {

constexpr int kCols = 6;

// What one item saw of its batch.
struct NSeen {
    int thread = -1, threads = -1, id = -1;
};

// Stamps pixel (1, 1) of its staged tile with its cell and records its batch place.
struct NStampThread {
    struct Param {
        CImage32* tile;
        int col, row;
        std::vector<NSeen>* seen;
        size_t index;
    };
    static void Func(void* param)
    {
        int thread = 0, threads = 0, id = 0;
        const Param& p = *static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
        p.tile->PixelSetNC(1, 1, Stamp(p.col, p.row));
        (*p.seen)[p.index] = NSeen{thread, threads, id};
    }
    static TBpp32 Stamp(int col, int row)
    {
        return MakeBpp32(0xFF000000u | uint32_t(col + 1) << 8 | uint32_t(row + 1));
    }
};

// The progress percents heard, in order; the callback cancels at report cancelAt.
std::vector<double>& Heard()
{
    static std::vector<double> v;
    return v;
}
int g_cancelAt = -1;
bool Listen(CCallbackInfo info)
{
    Heard().push_back(info.percent);
    return int(Heard().size()) != g_cancelAt;
}

struct NCase {
    const char* name;
    TStagedCells cells;
    int items;   // cells that get an item: the first ones of the top row
    int batch;   // NStagedRun::batch
    bool serial; // multithreading off
    // The batch width the runner should use, and the percents it should report.
    int width;
    std::vector<double> percents;
};

// With 8 threads configured; a batch of 4 asks for half of them.
const NCase kCases[] = {
    {"ColouredNone", TStagedCells::Coloured, 0, 4, false, 4, {}},
    {"ColouredOne", TStagedCells::Coloured, 1, 4, false, 0, {0.0}},
    {"ColouredBatchLess1", TStagedCells::Coloured, 3, 4, false, 4, {0.0}},
    {"ColouredBatch", TStagedCells::Coloured, 4, 4, false, 4, {0.0}},
    {"ColouredBatchMore1", TStagedCells::Coloured, 5, 4, false, 4, {0.0, 50.0}},
    {"ColouredConfiguredWidth", TStagedCells::Coloured, 5, 0, false, 8, {0.0}},
    {"ColouredSerial", TStagedCells::Coloured, 3, 4, true, 0, {0.0, 100.0 / 3, 200.0 / 3}},
    {"CoveredNone", TStagedCells::Covered, 0, 4, false, 4, {}},
    {"CoveredOne", TStagedCells::Covered, 1, 4, false, 0, {0.0}},
    {"CoveredBatchLess1", TStagedCells::Covered, 3, 4, false, 4, {0.0}},
    {"CoveredBatch", TStagedCells::Covered, 4, 4, false, 4, {0.0}},
    {"CoveredBatchMore1", TStagedCells::Covered, 5, 4, false, 4, {0.0, 50.0}},
    {"CoveredSerial", TStagedCells::Covered, 2, 4, true, 0, {0.0, 50.0}},
};

class StagedRun : public ::testing::TestWithParam<NCase> {
protected:
    void SetUp() override
    {
        test::RunnerSettings::EveryReportDue();
        CCallbackInfo::InitPhase();
        Heard().clear();
        g_cancelAt = -1;
    }
    test::RunnerSettings m_settings;
};

// A 6 x 2 cell target. Coloured: the first `items` cells of the top row hold a pixel
// (the rest stay absent and flat 0); the rectangle covers the whole image. Covered:
// the target is empty and the rectangle covers exactly the first `items` cells.
struct NTarget {
    CImageTile<CImage32> img;
    NRECT rect;
    explicit NTarget(const NCase& k)
    {
        img.Resize(kCols * IMAGE_TILE_SIZE, 2 * IMAGE_TILE_SIZE);
        if (k.cells == TStagedCells::Coloured) {
            for (int col = 0; col < k.items; ++col)
                img.TileAlloc(col, 0)->PixelSetNC(5, 7, MakeBpp32(0x80402010u));
            rect = NRECT(0, 0, img.Width(), img.Height());
        } else {
            rect = NRECT(0, 0, k.items * IMAGE_TILE_SIZE, IMAGE_TILE_SIZE);
        }
    }
};

bool RunCase(const NCase& k, NTarget& t, std::vector<NSeen>& seen)
{
    if (k.serial)
        test::RunnerSettings::Serial();
    else
        test::RunnerSettings::Parallel(8);
    seen.assign(size_t(k.items) + 1, NSeen{});
    NStagedRun run;
    run.cells = k.cells;
    run.batch = k.batch;
    run.progress = &Listen;
    size_t next = 0;
    return RunStaged<NStampThread>(t.img, t.rect, run, [&](CImage32* tile, int col, int row) {
        return NStampThread::Param{tile, col, row, &seen, next++};
    });
}

TEST_P(StagedRun, OneItemPerChosenCellInBatchesWithTheirProgress)
{
    const NCase& k = GetParam();
    NTarget t(k);
    std::vector<NSeen> seen;
    ASSERT_TRUE(RunCase(k, t, seen));
    EXPECT_EQ(seen[size_t(k.items)].id, -1) << "an item too many";
    for (int i = 0; i < k.items; ++i) {
        const NSeen& s = seen[size_t(i)];
        if (k.width == 0) {
            // Serially on the calling thread: thread 0 of the configured width.
            EXPECT_EQ(s.thread, 0) << i;
            EXPECT_EQ(s.threads, NMaxThread()) << i;
            EXPECT_EQ(s.id, kSerialIdBase + i) << i;
        } else {
            EXPECT_EQ(s.thread, i % k.width) << i;
            EXPECT_EQ(s.threads, k.width) << i;
            EXPECT_EQ(s.id, kParallelIdBase + i) << i;
        }
    }
    ASSERT_EQ(Heard().size(), k.percents.size());
    for (size_t i = 0; i < k.percents.size(); ++i) EXPECT_DOUBLE_EQ(Heard()[i], k.percents[i]) << i;
    // The stamps reached the target, on the chosen cells only.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < kCols; ++col) {
            const bool chosen = row == 0 && col < k.items;
            const CImage32* tile = t.img.Tile(col, row);
            ASSERT_EQ(tile != nullptr, chosen) << col << "," << row;
            if (!chosen) continue;
            EXPECT_EQ(tile->PixelGet(1, 1).argb, NStampThread::Stamp(col, row).argb) << col;
            const uint32_t kept = k.cells == TStagedCells::Coloured ? 0x80402010u : 0u;
            EXPECT_EQ(tile->PixelGet(5, 7).argb, kept) << col;
        }
}

// Cancelling at the first report stops before the second batch (the next item when
// serial) and leaves the target as it was; the cases with at least two reports.
TEST(StagedRunCancel, CancelAtTheFirstReportKeepsTheTarget)
{
    test::RunnerSettings settings;
    test::RunnerSettings::EveryReportDue();
    CCallbackInfo::InitPhase();
    int cases = 0;
    for (const NCase& k : kCases) {
        if (k.percents.size() < 2) continue;
        ++cases;
        SCOPED_TRACE(k.name);
        NTarget t(k);
        Heard().clear();
        g_cancelAt = 1;
        std::vector<NSeen> seen;
        EXPECT_FALSE(RunCase(k, t, seen));
        const int ran = k.width == 0 ? 1 : k.width;
        for (int i = 0; i < k.items; ++i) EXPECT_EQ(seen[size_t(i)].id != -1, i < ran) << i;
        EXPECT_EQ(Heard().size(), 1u);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < kCols; ++col) {
                const CImage32* tile = t.img.Tile(col, row);
                if (k.cells == TStagedCells::Covered || row > 0 || col >= k.items) {
                    EXPECT_EQ(tile, nullptr) << col << "," << row;
                    continue;
                }
                ASSERT_NE(tile, nullptr) << col;
                EXPECT_EQ(tile->PixelGet(1, 1).argb, 0u) << col;
                EXPECT_EQ(tile->PixelGet(5, 7).argb, 0x80402010u) << col;
            }
    }
    EXPECT_EQ(cases, 4);
    g_cancelAt = -1;
}

INSTANTIATE_TEST_SUITE_P(Cases, StagedRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NCase>& i) { return std::string(i.param.name); });

// The cells a rectangle meets, clipped to the grid: a rectangle straddling a cell
// border takes both cells, one beyond the grid none.
TEST(StagedRunCovered, RectangleMeetsItsCellsClippedToTheGrid)
{
    test::RunnerSettings settings;
    test::RunnerSettings::Serial();
    struct {
        NRECT rect;
        std::vector<std::pair<int, int>> cells;
    } const cases[] = {
        {NRECT(127, 0, 2, 1), {{0, 0}, {1, 0}}},
        {NRECT(128, 128, 1, 1), {{1, 1}}},
        {NRECT(700, 200, 200, 200), {{5, 1}}},
        {NRECT(768, 0, 10, 10), {}},
        {NRECT(0, 0, 0, 10), {}},
    };
    for (const auto& c : cases) {
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(kCols * IMAGE_TILE_SIZE, 2 * IMAGE_TILE_SIZE));
        std::vector<NSeen> seen(c.cells.size() + 1);
        size_t next = 0;
        NStagedRun run;
        run.cells = TStagedCells::Covered;
        ASSERT_TRUE(RunStaged<NStampThread>(img, c.rect, run, [&](CImage32* tile, int col, int row) {
            return NStampThread::Param{tile, col, row, &seen, next++};
        }));
        EXPECT_EQ(next, c.cells.size()) << c.rect.x << "," << c.rect.y;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < kCols; ++col) {
                bool chosen = false;
                for (const auto& cell : c.cells) chosen |= cell.first == col && cell.second == row;
                const CImage32* tile = img.Tile(col, row);
                ASSERT_EQ(tile != nullptr, chosen) << c.rect.x << ": " << col << "," << row;
                if (chosen) {
                    EXPECT_EQ(tile->PixelGet(1, 1).argb, NStampThread::Stamp(col, row).argb);
                }
            }
    }
}

} // namespace
} // namespace zelk
