// The chunked list the stroke engine keeps its fragments in: elements stay where
// they were listed while the list grows across chunk borders, emptying destroys
// every element and keeps the chunks (visiting none for plain records), copies are
// deep and the bounds are checked. A list that goes away leaves its chunks to the
// next list of its type, on any thread, up to the pool's limit.
#include "_vazav/brush/chunk_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

using namespace zelk;

namespace {

// Counts live instances, so a lost destructor or a double one shows.
struct NCounted {
    static inline int live = 0;
    int value = 0;
    std::vector<int> heap; // a member that owns memory, as a fragment's outline does
    explicit NCounted(int v) : value(v), heap(size_t(v % 3), v) { ++live; }
    NCounted(const NCounted& o) : value(o.value), heap(o.heap) { ++live; }
    NCounted(NCounted&& o) noexcept : value(o.value), heap(std::move(o.heap)) { ++live; }
    ~NCounted() { --live; }
};

// Four elements a chunk, so a few dozen cross many borders.
using TList = CChunkList<NCounted, 2>;

TEST(ChunkList, GrowsAcrossChunksWithoutMovingElements)
{
    NCounted::live = 0;
    {
        TList list;
        std::vector<const NCounted*> where;
        for (const int n : {1, 3, 4, 5, 8, 9, 37}) {
            list.clear();
            where.clear();
            for (int i = 0; i < n; ++i) {
                list.push_back(NCounted(i));
                where.push_back(&list.back());
            }
            ASSERT_EQ(list.size(), size_t(n));
            EXPECT_EQ(NCounted::live, n);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(&list[size_t(i)], where[size_t(i)]) << n << " " << i;
                EXPECT_EQ(list[size_t(i)].value, i);
                EXPECT_EQ(list[size_t(i)].heap.size(), size_t(i % 3));
            }
            EXPECT_EQ(list.front().value, 0);
            EXPECT_EQ(list.back().value, n - 1);
            // Iteration in order, by range and by the random-access iterator.
            int expect = 0;
            for (const NCounted& c : list) EXPECT_EQ(c.value, expect++);
            EXPECT_EQ(expect, n);
            EXPECT_EQ(list.end() - list.begin(), n);
            EXPECT_EQ((list.begin() + (n - 1))->value, n - 1);
        }
        // Emptying keeps the chunks: refilling as far allocates nothing new.
        const size_t capacity = list.capacity();
        list.clear();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(NCounted::live, 0);
        for (int i = 0; i < 37; ++i) list.push_back(NCounted(i));
        EXPECT_EQ(list.capacity(), capacity);
        EXPECT_EQ(&list[0], where[0]);
    }
    EXPECT_EQ(NCounted::live, 0);
}

TEST(ChunkList, CopiesAreDeepAndMovesLeaveTheSourceEmpty)
{
    NCounted::live = 0;
    {
        TList a;
        for (int i = 0; i < 11; ++i) a.push_back(NCounted(i));
        TList b = a;
        b[3].value = 100;
        EXPECT_EQ(a[3].value, 3);
        EXPECT_NE(&a[3], &b[3]);
        EXPECT_EQ(NCounted::live, 22);

        TList c;
        c.push_back(NCounted(7));
        c = a; // the old element is destroyed
        EXPECT_EQ(c.size(), 11u);
        EXPECT_EQ(NCounted::live, 33);
        const TList& alias = c;
        c = alias; // self-assignment keeps the list
        EXPECT_EQ(c.size(), 11u);

        const NCounted* first = &a[0];
        TList d = std::move(a);
        EXPECT_TRUE(a.empty()); // NOLINT(bugprone-use-after-move): a moved-from list is empty
        EXPECT_EQ(&d[0], first);
        EXPECT_EQ(NCounted::live, 33);

        const std::vector<NCounted> flat = d.ToVector();
        ASSERT_EQ(flat.size(), 11u);
        for (size_t i = 0; i < flat.size(); ++i) EXPECT_EQ(flat[i].value, int(i));

        // Appending the list's own elements to it: nothing moves, so nothing dangles.
        d.append(d.begin(), d.begin() + 11);
        EXPECT_EQ(d.size(), 22u);
        for (size_t i = 0; i < 22; ++i) EXPECT_EQ(d[i].value, int(i % 11)) << i;
        EXPECT_EQ(d[13].heap, std::vector<int>(2, 2));
    }
    EXPECT_EQ(NCounted::live, 0);
}

// A record without a destructor of its own, as the stroke's fragments are: emptying
// the list visits no element, and a refill writes over the old ones in place.
struct NPlain {
    int value;
    double weight;
};
static_assert(std::is_trivially_destructible<NPlain>::value);

TEST(ChunkList, PlainRecordsRefillInPlaceAndCopyByValue)
{
    CChunkList<NPlain, 2> list;
    for (int i = 0; i < 13; ++i) list.push_back(NPlain{i, 0.5 * i});
    const NPlain* first = &list[0];
    const NPlain* last = &list[12];
    const size_t capacity = list.capacity();
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_THROW(list.at(0), std::out_of_range);
    for (const int n : {1, 4, 13}) {
        list.clear();
        for (int i = 0; i < n; ++i) list.push_back(NPlain{100 + i, -1.0 * i});
        ASSERT_EQ(list.size(), size_t(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(list[size_t(i)].value, 100 + i) << n << " " << i;
            EXPECT_EQ(list[size_t(i)].weight, -1.0 * i) << n << " " << i;
        }
    }
    EXPECT_EQ(&list[0], first);
    EXPECT_EQ(&list[12], last);
    EXPECT_EQ(list.capacity(), capacity);

    CChunkList<NPlain, 2> copy = list;
    copy[5].value = -5;
    EXPECT_EQ(list[5].value, 105);
    copy = list;
    EXPECT_EQ(copy.size(), 13u);
    EXPECT_EQ(copy[5].value, 105);
    const std::vector<NPlain> flat = copy.ToVector();
    ASSERT_EQ(flat.size(), 13u);
    EXPECT_EQ(flat[12].value, 112);
}

// Records of their own type, so no other test's lists share their pool.
struct NPooled {
    int value = 0;
};
using TPooledList = CChunkList<NPooled, 3>;

TEST(ChunkList, AListThatGoesAwayLeavesItsChunksToTheNextOnAnyThread)
{
    ASSERT_EQ(TPooledList::PooledChunks(), 0u);
    std::set<const void*> chunks;
    {
        // Filled on one thread, destroyed on another.
        auto list = std::make_unique<TPooledList>();
        std::thread([&] {
            for (int i = 0; i < 20; ++i) list->push_back({i});
        }).join();
        for (size_t i = 0; i < 20; i += 8) chunks.insert(&(*list)[i]);
        ASSERT_EQ(chunks.size(), 3u);
    }
    EXPECT_EQ(TPooledList::PooledChunks(), 3u);

    // A moved-from list gives nothing back twice; the moved-to one gives it all.
    {
        TPooledList a;
        std::thread([&] {
            for (int i = 0; i < 24; ++i) a.push_back({-i});
        }).join();
        EXPECT_EQ(TPooledList::PooledChunks(), 0u);
        for (size_t i = 0; i < 24; i += 8) EXPECT_EQ(chunks.count(&a[i]), 1u) << i;
        for (size_t i = 0; i < 24; ++i) EXPECT_EQ(a[i].value, -int(i));
        TPooledList b = std::move(a);
        TPooledList c;
        c.push_back({5}); // a fresh chunk, given back when b replaces it
        c = std::move(b);
        EXPECT_EQ(c.size(), 24u);
        EXPECT_EQ(TPooledList::PooledChunks(), 1u);
    }
    EXPECT_EQ(TPooledList::PooledChunks(), 4u);

    // Several threads taking and giving at once lose no chunk and share none.
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                TPooledList list;
                for (int i = 0; i < 16; ++i) list.push_back({int(t)});
                for (size_t i = 0; i < 16; ++i)
                    if (list[i].value != int(t)) ADD_FAILURE() << "thread " << t << " element " << i;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_GE(TPooledList::PooledChunks(), 4u);
    EXPECT_LE(TPooledList::PooledChunks(), 8u);
}

// Chunks of 16 MB: a few of them reach what the pool keeps.
struct NWide {
    unsigned char bytes[size_t(1) << 18];
};
using TWideList = CChunkList<NWide, 6>;
static_assert(TWideList::ChunkBytes() == size_t(16) << 20);

TEST(ChunkList, ThePoolKeepsNoMoreThanItsLimit)
{
    const size_t most = TWideList::POOL_BYTES / TWideList::ChunkBytes();
    ASSERT_GE(most, 1u);
    {
        // One record a list touches one page run of its chunk, not all 16 MB.
        std::vector<TWideList> lists(most + 2);
        for (TWideList& list : lists) list.push_back(NWide{});
        EXPECT_EQ(TWideList::PooledChunks(), 0u);
    }
    EXPECT_EQ(TWideList::PooledChunks(), most);
    TWideList again;
    again.push_back(NWide{});
    EXPECT_EQ(TWideList::PooledChunks(), most - 1);
}

TEST(ChunkList, AtChecksTheBounds)
{
    TList list;
    EXPECT_THROW(list.at(0), std::out_of_range);
    for (int i = 0; i < 5; ++i) list.push_back(NCounted(i));
    EXPECT_EQ(list.at(4).value, 4);
    EXPECT_THROW(list.at(5), std::out_of_range);
    const TList& constant = list;
    EXPECT_THROW(constant.at(size_t(-1)), std::out_of_range);
    list.clear();
    // A cleared list's chunks are still there, but none of its elements.
    EXPECT_THROW(list.at(0), std::out_of_range);
}

} // namespace
