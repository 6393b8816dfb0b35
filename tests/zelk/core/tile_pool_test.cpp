// Kept tiles filled with zeros in the background: who gets them, what they hold, and
// that a tiled image still fills every new tile with its cell's colour.
#include "tests/zelk/core/image_sample_util.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/tile_pool.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace zelk;
using zelk::test::ImageSample;

namespace {

constexpr int kSide = 16;
constexpr int kWaitMs = 10000;
// What the tests tell the pool a tile takes, and the reserve it fills ahead in tiles.
constexpr int64_t kTileBytes = int64_t(kSide) * kSide * 8;
constexpr int kReserve = 4;

// A budget of the test's own, so that the program's pools neither crowd these tiles
// out nor see them.
struct NTestBudget {
    static constexpr int64_t BYTES = int64_t(1) << 20;
    static constexpr int64_t ZEROED_BYTES = kReserve * kTileBytes;
    static std::atomic<int64_t>& Used()
    {
        static std::atomic<int64_t> used{0};
        return used;
    }
};

template <class T>
using TestPool = detail::NTilePool<T, kSide, NTestBudget>;

template <class T>
bool AllAre(const T& img, typename T::PixelType c)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (!(img.PixelGet(x, y) == c)) return false;
    return true;
}

template <class T>
std::unique_ptr<T> Patterned(int side)
{
    auto tile = std::make_unique<T>();
    zelk::test::FillPattern(*tile, side, side, 3);
    return tile;
}

template <class T>
class TilePoolZeros : public ::testing::Test {
protected:
    using P = typename T::PixelType;
    static constexpr int64_t kBytes = kTileBytes;

    // Each test starts from an idle thread and an empty pool.
    void SetUp() override
    {
        ASSERT_TRUE(detail::NTileZeroer::WaitIdle(kWaitMs));
        ASSERT_EQ(pool.Kept(), 0u);
    }

    TestPool<T>& pool = TestPool<T>::Get();
};

using Classes = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(TilePoolZeros, Classes);

TYPED_TEST(TilePoolZeros, KeptTilesComeBackAsZerosAndTheBudgetBalances)
{
    using T = TypeParam;
    using P = typename TestFixture::P;
    TestPool<T>& pool = this->pool;
    const int64_t bytes = TestFixture::kBytes;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool.Keep(Patterned<T>(kSide).release(), bytes));
    ASSERT_TRUE(detail::NTileZeroer::WaitIdle(kWaitMs));
    EXPECT_EQ(pool.Kept(), 3u);
    EXPECT_EQ(pool.KeptZeroed(), 3u);
    EXPECT_EQ(NTestBudget::Used().load(), 3 * bytes);
    // Filled with zeros, the taker asks for them or not: with no other tile kept, one
    // filled with zeros is still a tile.
    for (const bool want : {true, false, true}) {
        bool zeroed = false;
        std::unique_ptr<T> tile(pool.Take(bytes, want, &zeroed));
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(zeroed);
        ASSERT_EQ(tile->Width(), kSide);
        EXPECT_TRUE(AllAre(*tile, P{}));
    }
    bool zeroed = true;
    EXPECT_EQ(pool.Take(bytes, true, &zeroed), nullptr);
    EXPECT_EQ(NTestBudget::Used().load(), 0);
}

// Beyond the reserve kept tiles stay as they came, for takers that overwrite them;
// a taker that leaves half the reserve or less has it filled up again from them, so
// that a run of takers wakes the thread once for many tiles; every taker gets zeros.
TYPED_TEST(TilePoolZeros, OnlyTheReserveIsFilledAheadAndItsTakersHaveItToppedUp)
{
    using T = TypeParam;
    using P = typename TestFixture::P;
    TestPool<T>& pool = this->pool;
    const int64_t bytes = TestFixture::kBytes;
    constexpr int kKept = kReserve + 3;
    for (int i = 0; i < kKept; ++i) ASSERT_TRUE(pool.Keep(Patterned<T>(kSide).release(), bytes));
    ASSERT_TRUE(detail::NTileZeroer::WaitIdle(kWaitMs));
    EXPECT_EQ(pool.Kept(), size_t(kKept));
    EXPECT_EQ(pool.KeptZeroed(), size_t(kReserve));
    bool zeroed = true;
    std::unique_ptr<T> asKept(pool.Take(bytes, false, &zeroed));
    ASSERT_NE(asKept, nullptr);
    EXPECT_FALSE(zeroed);
    EXPECT_FALSE(AllAre(*asKept, P{}));
    int filled = kReserve, asTheyCame = kKept - 1 - kReserve;
    int refills = 0;
    for (int left = kKept - 1; left > 0; --left) {
        std::unique_ptr<T> tile(pool.Take(bytes, true, &zeroed));
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(zeroed) << left;
        EXPECT_TRUE(AllAre(*tile, P{})) << left;
        --filled;
        if (asTheyCame > 0 && 2 * filled <= kReserve) {
            const int more = std::min(kReserve - filled, asTheyCame);
            filled += more, asTheyCame -= more;
            ++refills;
        }
        ASSERT_TRUE(detail::NTileZeroer::WaitIdle(kWaitMs));
        EXPECT_EQ(pool.Kept(), size_t(left - 1));
        EXPECT_EQ(pool.KeptZeroed(), size_t(filled)) << left;
        EXPECT_EQ(NTestBudget::Used().load(), (left - 1) * bytes);
    }
    // Filled again once: when the second taker left half of it, from the two tiles
    // beyond it.
    EXPECT_EQ(refills, 1);
}

TYPED_TEST(TilePoolZeros, AResizedTileIsLeftAsItCameAndDoesNotHoldTheOthersBack)
{
    using T = TypeParam;
    using P = typename TestFixture::P;
    TestPool<T>& pool = this->pool;
    const int64_t bytes = TestFixture::kBytes;
    // The resized one is kept last, on top of the whole one.
    ASSERT_TRUE(pool.Keep(Patterned<T>(kSide).release(), bytes));
    std::unique_ptr<T> small = Patterned<T>(kSide / 2);
    const T* smallAt = small.get();
    ASSERT_TRUE(pool.Keep(small.release(), bytes));
    ASSERT_TRUE(detail::NTileZeroer::WaitIdle(kWaitMs));
    EXPECT_EQ(pool.KeptZeroed(), 1u);
    bool zeroed = false;
    std::unique_ptr<T> whole(pool.Take(bytes, true, &zeroed));
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(zeroed);
    EXPECT_TRUE(AllAre(*whole, P{}));
    std::unique_ptr<T> left(pool.Take(bytes, true, &zeroed));
    ASSERT_EQ(left.get(), smallAt);
    EXPECT_FALSE(zeroed);
    EXPECT_EQ(left->Width(), kSide / 2);
    EXPECT_EQ(NTestBudget::Used().load(), 0);
}

// The image's own pool: after its tiles went back and were filled with zeros, new
// tiles of a coloured cell hold that colour and those of a clear cell zeros.
TYPED_TEST(TilePoolZeros, NewTilesOfAnImageHoldTheirCellsColourWhateverThePoolGave)
{
    using T = TypeParam;
    using S = ImageSample<T>;
    constexpr int kTile = IMAGE_TILE_SIZE;
    using Pool = detail::NTilePool<T, kTile>;
    // Tiles other tests left in the pool would be taken first.
    ASSERT_TRUE(detail::NTileZeroer::WaitIdle(kWaitMs));
    while (T* kept = Pool::Get().Take(CImageTile<T>::TILE_BYTES)) delete kept;
    CImageTile<T> img;
    ASSERT_TRUE(img.Resize(2 * kTile, 2 * kTile));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            T* tile = img.TileAlloc(col, row);
            ASSERT_NE(tile, nullptr);
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) tile->PixelSetNC(x, y, S::At(x, y));
        }
    img.Clear();
    ASSERT_TRUE(detail::NTileZeroer::WaitIdle(kWaitMs));
    ASSERT_EQ(Pool::Get().KeptZeroed(), 4u);
    img.SetTileColor(1, 0, S::A());
    img.SetTileColor(0, 1, S::B());
    const typename T::PixelType expected[4] = {S::Zero(), S::A(), S::B(), S::Zero()};
    for (int cell = 0; cell < 4; ++cell) {
        T* tile = img.TileAlloc(cell % 2, cell / 2);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(AllAre(*tile, expected[cell])) << "cell " << cell;
    }
}

// A child forked while the thread sleeps has no such thread, and the lock and the
// conditions it inherits still count that sleeper: the child queued its tiles for a
// thread that never came, and waited for it. The child's takers fill their tiles
// themselves, round after round, and nothing is left waiting.
TEST(TilePoolFork, AForkedChildKeepsItsTilesAsTheyCameAndWaitsForNoThread)
{
    using Pool = TestPool<CImage32>;
    const int64_t bytes = kTileBytes;
    ASSERT_TRUE(detail::NTileZeroer::WaitIdle(kWaitMs));
    // The thread runs and sleeps in the parent at the fork.
    ASSERT_TRUE(Pool::Get().Keep(Patterned<CImage32>(kSide).release(), bytes));
    ASSERT_TRUE(detail::NTileZeroer::WaitIdle(kWaitMs));
    while (CImage32* kept = Pool::Get().Take(bytes)) delete kept;
    enum : int { kRefused = 1, kNotIdle = 2, kZeroed = 4 };
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int failed = 0;
        for (int round = 0; round < 3; ++round) {
            for (int k = 0; k < 2; ++k)
                if (!Pool::Get().Keep(Patterned<CImage32>(kSide).release(), bytes)) failed |= kRefused;
            if (!detail::NTileZeroer::WaitIdle(kWaitMs)) failed |= kNotIdle;
            if (Pool::Get().Kept() != 2u || Pool::Get().KeptZeroed() != 0u) failed |= kZeroed;
            while (CImage32* kept = Pool::Get().Take(bytes)) delete kept;
        }
        _exit(failed);
    }
    ASSERT_GT(pid, 0);
    // A child that waits for ever is stopped, so that the run goes on to the next test.
    int status = 0;
    bool ended = false;
    for (int k = 0; k < 1200 && !ended; ++k) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(100000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "the child waited for ever";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & kRefused, 0) << "the pool refused a tile";
    EXPECT_EQ(WEXITSTATUS(status) & kNotIdle, 0) << "the child waited for a thread it does not have";
    EXPECT_EQ(WEXITSTATUS(status) & kZeroed, 0) << "the child's kept tiles were not kept as they came";
}

} // namespace
