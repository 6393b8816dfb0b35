/*
 * Pins the hash functions to fixed expected values, then checks the weighted choice of
 * CRandWeight. One 32-bit hash per key and seed is expected to give all three key results: the raw
 * value, a non-negative int and a fraction. The last test joins both halves by feeding hashed keys
 * into the weighted choice.
 */
#include "zelk/core/libzelk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace zelk;

namespace {

struct MurmurCase {
    const char* text;
    unsigned seed;
    unsigned hash;
};

// Published MurmurHash3 x86_32 vectors; they cover every tail length 0 ... 3.
const MurmurCase kMurmurCases[] = {
    {"", 0, 0u},
    {"", 1, 0x514E28B7u},
    {"", 0xFFFFFFFFu, 0x81F16F39u},
    {"hello", 0, 0x248BFA47u},
    {"abc", 0, 0xB3DD93FAu},
    {"a", 0x9747B28Cu, 0x7FA09EA6u},
    {"aa", 0x9747B28Cu, 0x5D211726u},
    {"aaa", 0x9747B28Cu, 0x283E0130u},
    {"aaaa", 0x9747B28Cu, 0x5A97808Au},
    {"Hello, world!", 1234, 0xFAF6CDB3u},
    {"The quick brown fox jumps over the lazy dog", 0x9747B28Cu, 0x2FA826CDu},
};

struct KeyCase {
    unsigned long key;
    unsigned seed;
    unsigned hash;
};

// MurmurHash3 x86_32 of the key's eight little-endian bytes, from a separate
// implementation.
const KeyCase kKeyCases[] = {
    {0, 0, 0x63852AFCu},
    {1, 0, 0x53075D44u},
    {0x0123456789ABCDEFul, 0, 0xFA908422u},
    {0x0123456789ABCDEFul, 42, 0x272BCE7Du},
    {0xFFFFFFFFFFFFFFFFul, 7, 0xFFC402AFu},
};

} // namespace

TEST(HashRandom, MurmurMatchesPublishedVectors)
{
    for (const MurmurCase& c : kMurmurCases) {
        const auto* data = reinterpret_cast<const unsigned char*>(c.text);
        EXPECT_EQ(N_murmur3_32(data, std::strlen(c.text), c.seed), c.hash)
            << '"' << c.text << "\" seed " << c.seed;
    }
    // The table's texts are measured with strlen, which stops at a zero byte, so zero bytes need
    // an array and an explicit length.
    const unsigned char zeros[4] = {0, 0, 0, 0};
    EXPECT_EQ(N_murmur3_32(zeros, 4, 0), 0x2362F9DEu);
}

TEST(HashRandom, KeyHashesItsEightLittleEndianBytes)
{
    for (const KeyCase& c : kKeyCases) {
        EXPECT_EQ(NRandHash(c.key, c.seed), c.hash) << std::hex << c.key;
        // Only the top bit is dropped: 0xFA908422 becomes 0x7A908422, while 0x63852AFC stays as it
        // is.
        EXPECT_EQ(NRandHashPosi(c.key, c.seed), int(c.hash & 0x7FFFFFFFu));
        // The divisor is the largest 32-bit value, so a hash of 0xFFFFFFFF gives exactly 1.0 and
        // the range includes both ends.
        EXPECT_DOUBLE_EQ(FRandHash(c.key, c.seed), c.hash / 4294967295.0);
    }
    // The one-argument forms use seed 0.
    EXPECT_EQ(NRandHash(1), 0x53075D44u);
    EXPECT_EQ(NRandHashPosi(0x0123456789ABCDEFul), 0x7A908422);
    EXPECT_DOUBLE_EQ(FRandHash(0), 0x63852AFCu / 4294967295.0);
}

TEST(HashRandom, RangesHoldOverManyKeys)
{
    for (unsigned long k = 0; k < 20000; ++k) {
        // The cast keeps the low 32 bits of the product. The multiplier is odd, so no two of these
        // keys share a seed.
        const unsigned seed = unsigned(k * 2654435761u);
        EXPECT_GE(NRandHashPosi(k, seed), 0);
        const double f = FRandHash(k, seed);
        ASSERT_GE(f, 0.0);
        ASSERT_LE(f, 1.0);
    }
}

TEST(HashRandom, SameOnEveryThread)
{
    std::vector<unsigned> expected(1000);
    for (unsigned long k = 0; k < expected.size(); ++k) expected[k] = NRandHash(k, 99);
    // Sized in full before any thread starts: each thread writes only its own vector, so no lock
    // is needed.
    std::vector<std::vector<unsigned>> got(4, std::vector<unsigned>(expected.size()));
    std::vector<std::thread> threads;
    for (auto& g : got)
        threads.emplace_back([&g] {
            for (unsigned long k = 0; k < g.size(); ++k) g[k] = NRandHash(k, 99);
        });
    for (auto& t : threads) t.join();
    for (const auto& g : got) EXPECT_EQ(g, expected);
}

TEST(RandWeight, ChoosesTheIntervalHoldingRModSum)
{
    CRandWeight w;
    w.Add(1);
    w.Add(0);
    w.Add(3);
    // Index 0 holds [0, 1), index 2 holds [1, 4); index 1 is empty.
    const struct {
        unsigned r;
        int index;
    } cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 2}, {4, 0}, {5, 2}, {0xFFFFFFFFu, 2}, {0xFFFFFFFCu, 0}};
    // The sum is 4, so 5 gives 1 and picks index 2; 0xFFFFFFFF gives 3, also index 2; 0xFFFFFFFC
    // gives 0 and picks index 0.
    for (const auto& c : cases) EXPECT_EQ(w.Index(c.r), c.index) << "r " << c.r;
}

TEST(RandWeight, NoWeightsOrZeroSumGiveZero)
{
    CRandWeight w;
    EXPECT_EQ(w.Index(7), 0);
    w.Add(0);
    w.Add(0);
    EXPECT_EQ(w.Index(7), 0);
    w.Clear();
    w.Add(0);
    w.Add(5);
    // 3 mod 5 is 3, inside [0, 5) of index 1. The zero weights added before Clear must not shift
    // the index.
    EXPECT_EQ(w.Index(3), 1);
    w.Clear();
    EXPECT_EQ(w.Index(3), 0);
}

TEST(RandWeight, HashedChoicesFollowTheWeights)
{
    CRandWeight w;
    w.Add(1);
    w.Add(0);
    w.Add(3);
    int counts[3] = {0, 0, 0};
    const int n = 40000;
    // The result indexes counts directly, so it must stay within 0 to 2.
    for (int i = 0; i < n; ++i) ++counts[w.Index(unsigned(NRandHashPosi(i, 5)))];
    EXPECT_EQ(counts[1], 0);
    // The weights 1 and 3 of 4 give shares of 0.25 and 0.75. The tolerance is 800 draws of 40000,
    // and fixed keys and seed make the counts repeat on every run.
    EXPECT_NEAR(counts[0] / double(n), 0.25, 0.02);
    EXPECT_NEAR(counts[2] / double(n), 0.75, 0.02);
}
