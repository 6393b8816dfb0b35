/*
 * Checks the fill of a run of bytes with one colour, by filling part of a marked block and
 * comparing it byte by byte, the bytes after the run included.
 */
#include "zelk/core/tile_line.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zelk;

// A non-zero colour is written in whole pixels and leaves the remainder alone, while zero clears
// the remainder too.
TEST(FillTileLine, WholePixelsOnlyAndZeroClearsAll)
{
    struct Case {
        const char* what;
        int bytes;
        std::vector<uint8_t> want; // the first bytes + 2 of a block of 0x5A
    };
    auto run = [](const Case& k, auto color, int offset) {
        // The two spare bytes reveal a write past the end. A negative count adds nothing to the
        // size, as size_t(-4) would be enormous.
        std::vector<uint8_t> block(size_t(k.bytes > 0 ? k.bytes : 0) + 2 + size_t(offset), 0x5A);
        FillTileLine(block.data() + offset, k.bytes, color);
        const std::vector<uint8_t> got(block.begin() + offset, block.end());
        EXPECT_EQ(got, k.want) << k.what << " offset " << offset;
    };
    for (int offset = 0; offset < 2; ++offset) { // the block need not be aligned
        run({"32 zero", 5, {0, 0, 0, 0, 0, 0x5A, 0x5A}}, MakeBpp32(0), offset);
        // Six bytes hold one 4-byte pixel, stored low byte first, and the last two keep 0x5A.
        run({"32 one pixel, 2 left", 6, {0x44, 0x33, 0x22, 0x11, 0x5A, 0x5A, 0x5A, 0x5A}},
            MakeBpp32(0x11223344u), offset);
        run({"32 under one pixel", 3, {0x5A, 0x5A, 0x5A, 0x5A, 0x5A}}, MakeBpp32(0x11223344u), offset);
        run({"16 two pixels", 5, {0x34, 0x12, 0x34, 0x12, 0x5A, 0x5A, 0x5A}}, TBpp16{0x1234}, offset);
        run({"16 zero", 3, {0, 0, 0, 0x5A, 0x5A}}, TBpp16{0}, offset);
        run({"64 one pixel", 12, {1, 2, 3, 4, 5, 6, 7, 8, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}},
            MakeBpp64(0x0807060504030201ull), offset);
        run({"64 zero, partial", 9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0x5A}}, MakeBpp64(0), offset);
        run({"8 every byte", 3, {0xC3, 0xC3, 0xC3, 0x5A, 0x5A}}, TBpp8{0xC3}, offset);
        run({"1 set", 2, {0xFF, 0xFF, 0x5A, 0x5A}}, TBpp1{1}, offset);
        run({"1 only bit 0 counts", 2, {0x00, 0x00, 0x5A, 0x5A}}, TBpp1{2}, offset);
        run({"no bytes", 0, {0x5A, 0x5A}}, MakeBpp32(0x11223344u), offset);
        run({"negative bytes", -4, {0x5A, 0x5A}}, MakeBpp32(0), offset);
    }
}

TEST(FillTileLine, TileRowOf32BitZeroClears512Bytes)
{
    // Starting from 0xEE makes a byte the fill missed visible.
    std::vector<uint8_t> row(512, 0xEE);
    FillTileLine(row.data(), 512, MakeBpp32(0));
    EXPECT_EQ(row, std::vector<uint8_t>(512, 0));
}
