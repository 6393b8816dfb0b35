// Small files that state huge pictures: each is refused, or read, without making
// memory its data cannot fill. Every case runs in a child with a bounded address
// space and reports how far its resident memory grew.
#include "tests/zelk/codec/bounded_child.h"
#include "tests/zelk/codec/codec_test_util.h"
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/tiff_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::test::hostile_sizes_test {
namespace {

// A PNG header of side x side whose image data never comes: an empty zlib stream.
NBytes HeaderOnlyPng(uint32_t side) { return NPngBuilder().Ihdr(side, side).Idat(Deflate({})).Iend().bytes; }

TEST(HostileSizes, APngHeaderAloneMakesNoCanvas)
{
    NTempFolder tmp;
    const NBytes png = HeaderOnlyPng(32760);
    ASSERT_LT(png.size(), 100u);
    ASSERT_TRUE(WriteBytes(tmp.Path("h.png"), png));
    const std::wstring path = tmp.WPath("h.png");
    const NChildOutcome r = RunBoundedChild(
        [&] {
            CApngDecoder d;
            if (!d.Open(path)) return -1;
            CImage32 image;
            bool got = false;
            int n = 0, num = 0, den = 0;
            while (d.Decode(image, got, n, num, den)) {
            }
            return int(d.Error());
        },
        512 * kChildMiB);
    ASSERT_TRUE(r.finished);
    // The data is missing, which is what the file gets wrong; memory never ran out.
    EXPECT_EQ(r.answer, int(CApngDecoder::ErrorData));
    EXPECT_LT(r.peakMiB, 32);
}

// 33 frames of 4 MiB: the frames kept are the only large memory, none copied twice.
TEST(HostileSizes, AllFramesAreKeptWithoutCopies)
{
    constexpr uint32_t kSide = 1024, kFrames = 33;
    NPngBuilder b;
    b.Ihdr(kSide, kSide).Actl(kFrames);
    NBytes raw;
    for (uint32_t y = 0; y < kSide; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), size_t(kSide) * 4, uint8_t(y));
    }
    const NBytes z = Deflate(raw);
    uint32_t seq = 0;
    b.Fctl(seq++, kSide, kSide, 0, 0, 1, 10).Idat(z);
    for (uint32_t f = 1; f < kFrames; ++f) {
        b.Fctl(seq++, kSide, kSide, 0, 0, 1, 10);
        b.Fdat(seq++, z);
    }
    b.Iend();
    NTempFolder tmp;
    ASSERT_TRUE(WriteBytes(tmp.Path("a.png"), b.bytes));
    const std::wstring path = tmp.WPath("a.png");
    const NChildOutcome r = RunBoundedChild(
        [&] {
            std::vector<CImage32> frames;
            if (!CApngDecoder::Decode(path, frames)) return -1;
            return int(frames.size());
        },
        1024 * kChildMiB);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.answer, int(kFrames));
    // The frames, the canvas and the frame being decoded, and a margin for what the
    // address sanitizer keeps of freed blocks; a vector that copied its frames as it
    // grew would hold 32 frames twice, above either bound.
#if defined(__SANITIZE_ADDRESS__)
    constexpr int64_t kMarginFrames = 24;
#else
    constexpr int64_t kMarginFrames = 8;
#endif
    const int64_t frameMiB = int64_t(kSide) * kSide * 4 / int64_t(kChildMiB);
    EXPECT_LT(r.peakMiB, (int64_t(kFrames) + kMarginFrames) * frameMiB);
}

void Put16(NBytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(NBytes& b, uint32_t v)
{
    Put16(b, uint16_t(v));
    Put16(b, uint16_t(v >> 16));
}

// An uncompressed RGB TIFF of side x side in strips of one row, every strip at the
// same single row of data.
NBytes OneRowTiff(uint32_t side)
{
    NBytes b{'I', 'I', 42, 0};
    const uint32_t rowBytes = side * 3;
    const uint32_t rowAt = 8, offsetsAt = rowAt + rowBytes, countsAt = offsetsAt + side * 4;
    const uint32_t bitsAt = countsAt + side * 4, ifdAt = bitsAt + 6;
    Put32(b, ifdAt);
    for (uint32_t i = 0; i < rowBytes; ++i) b.push_back(uint8_t(i));
    for (uint32_t s = 0; s < side; ++s) Put32(b, rowAt);
    for (uint32_t s = 0; s < side; ++s) Put32(b, rowBytes);
    Put16(b, 8), Put16(b, 8), Put16(b, 8);
    struct NTag {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const NTag tags[] = {{256, 4, 1, side}, {257, 4, 1, side}, {258, 3, 3, bitsAt},
                         {259, 3, 1, 1},    {262, 3, 1, 2},    {273, 4, side, offsetsAt},
                         {277, 3, 1, 3},    {278, 4, 1, 1},    {279, 4, side, countsAt},
                         {284, 3, 1, 1}};
    Put16(b, uint16_t(std::size(tags)));
    for (const NTag& t : tags) {
        Put16(b, t.tag);
        Put16(b, t.type);
        Put32(b, t.count);
        Put32(b, t.value);
    }
    Put32(b, 0);
    return b;
}

TEST(HostileSizes, TiffStripsSharingOneRowAreRefused)
{
    NTempFolder tmp;
    // Rows of 8000 x 3 bytes: a 256 MB picture from under 100 KB.
    const NBytes tiff = OneRowTiff(8000);
    ASSERT_LT(tiff.size(), 100u << 10);
    ASSERT_TRUE(WriteBytes(tmp.Path("t.tif"), tiff));
    const std::wstring path = tmp.WPath("t.tif");
    const NChildOutcome r = RunBoundedChild(
        [&] {
            CImage32 image(1, 1);
            CImage8 grey;
            CImage1 mono;
            int res = 0, bits = 0;
            return OpenTiff(&image, &grey, &mono, res, bits, path, nullptr) ? 1 : 0;
        },
        1024 * kChildMiB);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.answer, 0);
    EXPECT_LT(r.peakMiB, 32);
}

} // namespace
} // namespace zelk::test::hostile_sizes_test
