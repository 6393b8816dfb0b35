// The icon writer against icoutils: one 32-bit PNG entry, 256 stored as 0, the
// extracted image equal to ours; refused sizes write nothing.
#include "zelk/codec/ico_file.h"
#include "tests/zelk/codec/codec_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zelk::test::ico_file_test {
namespace {

// Seeding from the size makes every run draw the same pixels for a given size, so a failure
// repeats. Alpha is random too, so colour under low alpha is exercised.
CImage32 Pattern(int w, int h)
{
    std::mt19937 rng(unsigned(w * 31 + h));
    CImage32 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.PixelSet(x, y, MakeBpp32(uint32_t(rng())));
    return image;
}

// Least significant byte first; unchecked, so the caller must know that at + 3 lies inside b.
uint32_t LE32(const NBytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

class IcoSizes : public ::testing::TestWithParam<int> {};

TEST_P(IcoSizes, IcotoolListsOneEntryAndExtractsOurPixels)
{
    const int side = GetParam();
    NTempFolder tmp;
    // The height differs from the width for every side but 1 (48 gives 25, 256 gives 129), so
    // swapped sides would show.
    const CImage32 image = Pattern(side, side / 2 + 1);
    ASSERT_TRUE(SaveIco(tmp.WPath("a.ico"), image));
    const NBytes ico = ReadBytes(tmp.Path("a.ico"));
    // 22 is the 6-byte file header plus one 16-byte entry; the indexing below, up to ico[22],
    // relies on this check.
    ASSERT_GT(ico.size(), 22u);
    EXPECT_EQ(ico[6], uint8_t(side & 255));
    EXPECT_EQ(ico[7], uint8_t((side / 2 + 1) & 255));
    EXPECT_EQ(LE32(ico, 18), 22u);
    EXPECT_EQ(LE32(ico, 14), ico.size() - 22) << "the entry's size is the embedded PNG's";
    EXPECT_EQ(ico[22], 0x89);
    // Skipping only here keeps the byte checks above running without the outside programs.
    if (!HaveProgram("/usr/bin/icotool") || !HaveProgram(Magick())) GTEST_SKIP() << "icoutils or ImageMagick missing";
    bool ok = false;
    const std::string list = RunProgram("/usr/bin/icotool -l '" + tmp.Path("a.ico") + "'", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(list, "--icon --index=1 --width=" + std::to_string(side) + " --height=" + std::to_string(side / 2 + 1) +
                        " --bit-depth=32 --palette-size=0\n");
    RunProgram("/usr/bin/icotool -x -o '" + tmp.Path("x.png") + "' '" + tmp.Path("a.ico") + "'", &ok);
    ASSERT_TRUE(ok);
    std::vector<uint32_t> px;
    ASSERT_TRUE(MagickPixels(tmp.Path("x.png"), image.Width(), image.Height(), px));
    // Compared exactly, even the colour under alpha 0.
    EXPECT_EQ(px, Pixels(image));
}

INSTANTIATE_TEST_SUITE_P(Sides, IcoSizes, ::testing::Values(1, 48, 255, 256));

TEST(IcoFile, SizesOutsideOneTo256WriteNothing)
{
    NTempFolder tmp;
    // One side is too large at a time, so width and height are each tested alone.
    for (const auto& s : {std::pair<int, int>{257, 10}, {10, 257}}) {
        EXPECT_FALSE(SaveIco(tmp.WPath("b.ico"), Pattern(s.first, s.second)));
        EXPECT_NE(access(tmp.Path("b.ico").c_str(), F_OK), 0);
    }
    // The size is allowed here; the folder "none" was never created, so the save must report that
    // failure.
    EXPECT_FALSE(SaveIco(tmp.WPath("none/b.ico"), Pattern(4, 4)));
}

} // namespace
} // namespace zelk::test::ico_file_test
