#include "zelk/core/libzelk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zelk;

namespace {

unsigned long CrcOf(const CCRC32& crc, const char* text)
{
    return crc.get_crc(reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
}

} // namespace

TEST(Crc32, MatchesPublishedVectors)
{
    const CCRC32 crc;
    // The check value of CRC-32 and the CRC that closes every PNG file.
    EXPECT_EQ(CrcOf(crc, "123456789"), 0xCBF43926ul);
    EXPECT_EQ(CrcOf(crc, "IEND"), 0xAE426082ul);

    // The header chunk of a 1 x 1 RGBA PNG: type and data.
    const unsigned char ihdr[] = {'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
    EXPECT_EQ(crc.get_crc(ihdr, int(sizeof ihdr)), 0x1F15C489ul);

    // Every byte value once, so every table entry is used.
    std::vector<unsigned char> all(256);
    for (int i = 0; i < 256; ++i) all[i] = (unsigned char)i;
    EXPECT_EQ(crc.get_crc(all.data(), 256), 0x29058C73ul);
}

TEST(Crc32, EmptyOrNegativeSizeGivesZero)
{
    const CCRC32 crc;
    const unsigned char b[] = {1, 2, 3};
    EXPECT_EQ(crc.get_crc(b, 0), 0ul);
    EXPECT_EQ(crc.get_crc(b, -3), 0ul);
    EXPECT_EQ(crc.get_crc(nullptr, 5), 0ul);
}

TEST(Crc32, RunningRegisterSplitsAnywhere)
{
    CCRC32 crc;
    const unsigned char* text = reinterpret_cast<const unsigned char*>("123456789");
    for (int cut = 0; cut <= 9; ++cut) {
        unsigned long r = crc.update_crc(0xFFFFFFFFul, text, cut);
        r = crc.update_crc(r, text + cut, 9 - cut);
        EXPECT_EQ(r ^ 0xFFFFFFFFul, 0xCBF43926ul) << "cut " << cut;
    }
    // No bytes leave the register as it was.
    EXPECT_EQ(crc.update_crc(0x12345678ul, text, 0), 0x12345678ul);
}

TEST(Crc32, RecomputedTableGivesSameResult)
{
    CCRC32 crc;
    crc.make_crc_table();
    EXPECT_EQ(CrcOf(crc, "IEND"), 0xAE426082ul);
}
