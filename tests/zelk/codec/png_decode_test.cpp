// The PNG reader against ImageMagick on every image of the PNG test suite (all
// colour types, depths and tRNS forms), on interlaced copies of them, and on
// damaged and hostile files, which must fail cleanly and leave the output alone.
#include "zelk/codec/apng_decoder.h"
#include "tests/zelk/codec/codec_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::test {
namespace {

// Checks the decoder in two ways: by comparing its pixels with ImageMagick's for known good
// images, and by handing it broken files that it must refuse. The suite names drive two
// parameterised tests, one on each file as stored and one on an interlaced copy, and both end in
// the same pixel comparison. The broken files are mostly built in memory, by damaging one small
// valid PNG or by assembling chunks with a chosen fault. They then pass through a helper which
// writes them to a temporary folder and checks that a failed decode leaves the caller's frames
// alone. Comparisons are skipped where ImageMagick or the sample images are not installed.
const char* const kSuite[] = {
    "basn0g01-30.png", "basn0g01.png",      "basn0g02-29.png", "basn0g02.png",    "basn0g04-31.png",
    "basn0g04.png",    "basn0g08.png",      "basn0g16.png",    "basn2c08.png",    "basn2c16.png",
    "basn3p01.png",    "basn3p02.png",      "basn3p04-31i.png", "basn3p04.png",   "basn3p08-trns.png",
    "basn3p08.png",    "basn4a08.png",      "basn4a16.png",    "basn6a08.png",    "basn6a16.png",
    "ftbbn0g01.png",   "ftbbn0g02.png",     "ftbbn0g04.png",   "ftbbn2c16.png",   "ftbbn3p08.png",
    "ftbgn2c16.png",   "ftbgn3p08.png",     "ftbrn2c08.png",   "ftbwn0g16.png",   "ftbwn3p08.png",
    "ftbyn3p08.png",   "ftp0n0g08.png",     "ftp0n2c08.png",   "ftp0n3p08.png",   "ftp1n3p08.png",
};

// Decodes a still file and compares with ImageMagick's reading of it.
void ExpectSameAsMagick(const std::string& file)
{
    std::vector<CImage32> frames;
    ASSERT_TRUE(CApngDecoder::Decode(std::wstring(file.begin(), file.end()), frames)) << file;
    // A still image has to give exactly one frame, and frames[0] is read next, so this must be an
    // ASSERT.
    ASSERT_EQ(frames.size(), 1u) << file;
    const CImage32& got = frames[0];
    std::vector<uint32_t> want;
    ASSERT_TRUE(MagickPixels(file, got.Width(), got.Height(), want)) << file;
    const std::vector<uint32_t> ours = Pixels(got);
    // At most five differing pixels are reported, so that an image decoded wrongly throughout does
    // not flood the log.
    int wrong = 0;
    for (size_t i = 0; i < ours.size() && wrong < 5; ++i)
        if (ours[i] != want[i]) {
            ++wrong;
            // The flat index is turned back into x,y by the width: with 32 pixels a row, index 70
            // is reported as 6,2.
            ADD_FAILURE() << file << " pixel " << i % size_t(got.Width()) << "," << i / size_t(got.Width())
                          << std::hex << " ours " << ours[i] << " magick " << want[i];
        }
}

class PngSuiteDecode : public ::testing::TestWithParam<const char*> {};

TEST_P(PngSuiteDecode, PixelsEqualImageMagicks)
{
    const std::string file = SuitePath(GetParam());
    if (!HaveProgram(Magick())) GTEST_SKIP() << "ImageMagick is not installed";
    if (!HaveProgram(file.c_str()) && access(file.c_str(), R_OK) != 0)
        GTEST_SKIP() << file << " is not installed (package golang-1.19-src)";
    ExpectSameAsMagick(file);
}

// The same images stored with Adam7 interlacing, written by ImageMagick.
TEST_P(PngSuiteDecode, InterlacedCopyPixelsEqualImageMagicks)
{
    const std::string file = SuitePath(GetParam());
    if (!HaveProgram(Magick())) GTEST_SKIP() << "ImageMagick is not installed";
    if (access(file.c_str(), R_OK) != 0) GTEST_SKIP() << file << " is not installed (package golang-1.19-src)";
    NTempFolder tmp;
    const std::string out = tmp.Path("interlaced.png");
    bool ok = false;
    RunProgram(std::string(Magick()) + " '" + file + "' -interlace PNG '" + out + "' 2>/dev/null", &ok);
    ASSERT_TRUE(ok);
    const NBytes bytes = ReadBytes(out);
    // 33 bytes are the signature (8) and a complete IHDR chunk (4 length, 4 type, 13 data, 4 CRC).
    // The interlace method is the last data byte, at 8 + 8 + 12 = 28. Without this check a copy
    // written without interlacing would pass and test nothing new.
    ASSERT_GT(bytes.size(), 33u);
    ASSERT_EQ(bytes[28], 1) << "not interlaced";
    ExpectSameAsMagick(out);
}

// Runs both TEST_P bodies above once for each name in kSuite, so a name added there gets the plain
// and the interlaced check.
INSTANTIATE_TEST_SUITE_P(All, PngSuiteDecode, ::testing::ValuesIn(kSuite));

// Larger images of the library's own test data: interlaced RGB and grey, and
// gradients with every filter type in use.
TEST(PngDecode, LargerImagesEqualImageMagicks)
{
    if (!HaveProgram(Magick())) GTEST_SKIP() << "ImageMagick is not installed";
    for (const char* name : {"benchRGB-interlace.png", "gray-gradient.interlaced.png", "benchNRGBA-gradient.png",
                             "benchPaletted.png", "benchGray.png"}) {
        const std::string file = GoPngTestdata(name);
        // GTEST_SKIP returns from the test body, so the first file not found ends the loop as
        // well.
        if (access(file.c_str(), R_OK) != 0) GTEST_SKIP() << file << " is not installed";
        ExpectSameAsMagick(file);
    }
}

// ---- damaged and hostile files ----

// A 3 x 2 RGBA image with an ancillary chunk, built independently of the codec.
NBytes SmallPng()
{
    // The alphas include 0, partial values and 0xFF. 0x01020304 has colours above its alpha, which
    // would not survive a trip through premultiplied pixels.
    const std::vector<uint32_t> px = {0xFF102030, 0x80405060, 0x00000000, 0xFFFFFFFF, 0x01020304, 0xFEDCBA98};
    NPngBuilder b;
    b.Ihdr(3, 2).Chunk("tEXt", {'a', 0, 'b'}).Idat(RgbaRows(px, 3, 2)).Iend();
    return b.bytes;
}

// Offsets of each chunk's length field in a PNG.
std::vector<size_t> ChunkStarts(const NBytes& png)
{
    std::vector<size_t> starts;
    // Starts after the 8-byte signature. A chunk is its data plus 12 bytes of length, type and
    // CRC, so IHDR at 8 with 13 data bytes puts the next chunk at 33. The lengths are taken as
    // they stand, so the input must be a well-formed file.
    for (size_t at = 8; at + 12 <= png.size();) {
        starts.push_back(at);
        const uint32_t n = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
                           png[at + 3];
        at += 12 + n;
    }
    return starts;
}

// Decoding must fail and leave the caller's frame list as it was.
void ExpectRefused(const NBytes& bytes, const std::string& what)
{
    NTempFolder tmp;
    const std::string path = tmp.Path("bad.png");
    ASSERT_TRUE(WriteBytes(path, bytes));
    // One 2 x 2 frame acts as a marker: a decoder that cleared, extended or replaced the list
    // before finding the fault would change the count or the width.
    std::vector<CImage32> frames(1);
    frames[0].Resize(2, 2);
    EXPECT_FALSE(CApngDecoder::Decode(tmp.WPath("bad.png"), frames)) << what;
    EXPECT_EQ(frames.size(), 1u) << what;
    EXPECT_EQ(frames[0].Width(), 2) << what;
}

TEST(PngDecode, SmallFixtureDecodesToItsPixels)
{
    NTempFolder tmp;
    ASSERT_TRUE(WriteBytes(tmp.Path("a.png"), SmallPng()));
    std::vector<CImage32> frames;
    ASSERT_TRUE(CApngDecoder::Decode(tmp.WPath("a.png"), frames));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Pixels(frames[0]), (std::vector<uint32_t>{0xFF102030, 0x80405060, 0x00000000, 0xFFFFFFFF,
                                                          0x01020304, 0xFEDCBA98}));
}

TEST(PngDecode, EveryTruncationIsRefused)
{
    const NBytes png = SmallPng();
    // Goes from the empty file up to the file lacking only the last byte of IEND's CRC. That last
    // one still holds all the pixels and must be refused too.
    for (size_t n = 0; n < png.size(); ++n) ExpectRefused(NBytes(png.begin(), png.begin() + long(n)), "cut at " + std::to_string(n));
}

TEST(PngDecode, ABadCrcInAnyChunkIsRefused)
{
    const NBytes png = SmallPng();
    for (size_t start : ChunkStarts(png)) {
        NBytes bad = png;
        // The two low bytes of the length are enough for the tiny chunks of this fixture. The CRC
        // follows length, type and data, so IHDR at 8 has its CRC at 8 + 8 + 13 = 29. The loop
        // also reaches tEXt and IEND, so a bad CRC counts even in a chunk that carries no pixels.
        const uint32_t n = uint32_t(png[start + 3]) | uint32_t(png[start + 2]) << 8;
        bad[start + 8 + n] ^= 0x01;
        ExpectRefused(bad, "CRC of the chunk at " + std::to_string(start));
    }
}

TEST(PngDecode, LengthsPastTheFileAreRefused)
{
    const NBytes png = SmallPng();
    // The first length is the largest PNG permits and the next two are beyond it; 0xFFFFFFFF plus
    // the 12 bytes of framing would wrap to 11 in 32 bits. The file's own size looks harmless but
    // runs past the end from any chunk.
    for (size_t start : ChunkStarts(png))
        for (uint32_t len : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, uint32_t(png.size())}) {
            NBytes bad = png;
            bad[start] = uint8_t(len >> 24), bad[start + 1] = uint8_t(len >> 16);
            bad[start + 2] = uint8_t(len >> 8), bad[start + 3] = uint8_t(len);
            ExpectRefused(bad, "length " + std::to_string(len) + " at " + std::to_string(start));
        }
}

struct NHostile {
    const char* what;
    NBytes bytes;
};

// raw is the data before compression, filter bytes included. It is deflated here as a sound zlib
// stream, so a wrong amount or a bad filter byte comes to light only after inflating.
NBytes WithRaw(uint32_t w, uint32_t h, int depth, int type, const NBytes& raw, int interlace = 0)
{
    NPngBuilder b;
    b.Ihdr(w, h, depth, type, interlace);
    if (type == 3) b.Chunk("PLTE", {1, 2, 3});
    b.Idat(Deflate(raw)).Iend();
    return b.bytes;
}

std::vector<NHostile> HostileFiles()
{
    std::vector<NHostile> list;
    // Only the header differs between these files; the image data is the same four zero bytes in
    // each.
    auto ihdr = [](uint32_t w, uint32_t h, int depth, int type, int interlace) {
        NPngBuilder b;
        b.Ihdr(w, h, depth, type, interlace).Idat(Deflate(NBytes(4, 0))).Iend();
        return b.bytes;
    };
    list.push_back({"width 0", ihdr(0, 1, 8, 6, 0)});
    list.push_back({"height 0", ihdr(1, 0, 8, 6, 0)});
    // One above 32760, the side that the pixel limit test below still gets through Open.
    list.push_back({"width 32761", ihdr(32761, 1, 8, 6, 0)});
    // PNG sizes have 31 bits. Read into a signed 32-bit integer, this width would be negative and
    // the height after it would be -1.
    list.push_back({"width 2^31", ihdr(0x80000000u, 1, 8, 6, 0)});
    list.push_back({"height 2^32-1", ihdr(1, 0xFFFFFFFFu, 8, 6, 0)});
    // PNG has depths 1, 2, 4, 8 and 16, with RGB limited to 8 and 16, the colour types 0, 2, 3, 4
    // and 6, and the interlace methods 0 and 1.
    list.push_back({"depth 3", ihdr(1, 1, 3, 0, 0)});
    list.push_back({"RGB of 4 bits", ihdr(1, 1, 4, 2, 0)});
    list.push_back({"colour type 5", ihdr(1, 1, 8, 5, 0)});
    list.push_back({"interlace 2", ihdr(1, 1, 8, 6, 2)});
    {
        NPngBuilder b;
        // IHDR must have 13 bytes; here the interlace byte is left off. The five raw bytes are
        // right for one RGBA pixel, a filter byte and four samples, so the header is the only
        // fault.
        b.Chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0}).Idat(Deflate(NBytes(5, 0))).Iend();
        list.push_back({"IHDR of 12 bytes", b.bytes});
    }
    {
        NPngBuilder b;
        b.Chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 1, 0}).Idat(Deflate(NBytes(5, 0))).Iend();
        list.push_back({"filter method 1", b.bytes});
    }
    {
        NPngBuilder b;
        b.Idat(Deflate(NBytes(5, 0))).Ihdr(1, 1).Iend();
        list.push_back({"IDAT before IHDR", b.bytes});
    }
    {
        NPngBuilder b;
        b.Ihdr(1, 1).Ihdr(1, 1).Idat(Deflate(NBytes(5, 0))).Iend();
        list.push_back({"two IHDR", b.bytes});
    }
    {
        NPngBuilder b;
        b.Ihdr(1, 1).Iend();
        list.push_back({"no image data", b.bytes});
    }
    {
        NPngBuilder b;
        // All the pixel data is present and correct, so a reader that stopped once the image was
        // full would accept this file.
        b.Ihdr(1, 1).Idat(Deflate(NBytes(5, 0)));
        list.push_back({"no IEND", b.bytes});
    }
    {
        NPngBuilder b;
        // IDAT chunks must follow one another directly. Each run here is a separate zlib stream
        // holding one of the two rows, with a tEXt chunk between them.
        b.Ihdr(1, 2).Idat(Deflate(NBytes(5, 0))).Chunk("tEXt", {'a', 0}).Idat(Deflate(NBytes(5, 0))).Iend();
        list.push_back({"two IDAT runs", b.bytes});
    }
    // A row of two RGBA pixels takes 1 + 2 * 4 = 9 bytes, so three rows need exactly 27. These
    // four files supply 18, 26, 28 and 36: too much data is refused just as too little is.
    list.push_back({"one row short", WithRaw(2, 3, 8, 6, NBytes(2 * 9, 0))});
    list.push_back({"one byte short", WithRaw(2, 3, 8, 6, NBytes(3 * 9 - 1, 0))});
    list.push_back({"one byte more", WithRaw(2, 3, 8, 6, NBytes(3 * 9 + 1, 0))});
    list.push_back({"a row more", WithRaw(2, 3, 8, 6, NBytes(4 * 9, 0))});
    // The size is right for one pixel; only the leading filter byte is wrong, as PNG defines types
    // 0 to 4.
    list.push_back({"filter type 5", WithRaw(1, 1, 8, 6, NBytes{5, 1, 2, 3, 4})});
    // Twelve bytes fit a plain 3 x 3 grey image. Adam7 splits it into passes of 1 x 1, 1 x 1, 2 x
    // 1, 1 x 2 and 3 x 1, and each row of a pass has its own filter byte, which makes 2 + 2 + 3 +
    // 4 + 4 = 15.
    list.push_back({"interlaced data of a plain size", WithRaw(3, 3, 8, 0, NBytes(3 * 4, 0), 1)});
    {
        NPngBuilder b;
        b.Ihdr(1, 1, 8, 3).Idat(Deflate(NBytes(2, 0))).Iend();
        list.push_back({"indexed without PLTE", b.bytes});
    }
    {
        NPngBuilder b;
        b.Ihdr(1, 1, 8, 3).Chunk("PLTE", {1, 2, 3, 4}).Idat(Deflate(NBytes(2, 0))).Iend();
        list.push_back({"PLTE not a multiple of 3", b.bytes});
    }
    {
        NPngBuilder b;
        // 771 is 257 * 3, a whole number of entries but one more than an 8-bit index can reach.
        b.Ihdr(1, 1, 8, 3).Chunk("PLTE", NBytes(771, 0)).Idat(Deflate(NBytes(2, 0))).Iend();
        list.push_back({"PLTE of 257 entries", b.bytes});
    }
    {
        NPngBuilder b;
        b.Ihdr(1, 1, 8, 3).Chunk("PLTE", {1, 2, 3}).Chunk("tRNS", NBytes(257, 0)).Idat(Deflate(NBytes(2, 0))).Iend();
        list.push_back({"tRNS of 257 entries", b.bytes});
    }
    {
        NPngBuilder b;
        // For RGB, tRNS holds one 16-bit value for each of the three samples, so it must be 6
        // bytes; two would suit a grey image.
        b.Ihdr(1, 1, 8, 2).Chunk("tRNS", {0, 1}).Idat(Deflate(NBytes(4, 0))).Iend();
        list.push_back({"RGB tRNS of 2 bytes", b.bytes});
    }
    {
        NPngBuilder b;
        NBytes z = Deflate(NBytes(5, 0));
        // Changed before the chunk is built, so the chunk's CRC covers the altered byte and only
        // the zlib check can find the fault.
        z[z.size() - 1] ^= 0xFF; // the Adler-32 check
        b.Ihdr(1, 1).Idat(z).Iend();
        list.push_back({"bad zlib checksum", b.bytes});
    }
    {
        NPngBuilder b;
        // 0x78 0x9C is a valid zlib header. The low three bits of the next 0xFF mark a final block
        // of the reserved type 3, so inflating fails at the first block.
        b.Ihdr(1, 1).Idat({0x78, 0x9C, 0xFF, 0xFF, 0xFF}).Iend();
        list.push_back({"damaged deflate data", b.bytes});
    }
    return list;
}

TEST(PngDecode, HostileFilesAreRefused)
{
    for (const NHostile& h : HostileFiles()) ExpectRefused(h.bytes, h.what);
}

TEST(PngDecode, AFileStatingMorePixelsThanTheLimitIsRefusedBeforeAllocating)
{
    NTempFolder tmp;
    NPngBuilder b;
    b.Ihdr(32760, 32760).Idat(Deflate(NBytes(4, 0))).Iend();
    ASSERT_TRUE(WriteBytes(tmp.Path("big.png"), b.bytes));
    CApngDecoder d;
    // The limit is 1,048,576 pixels, while the header claims 32760 * 32760 = 1,073,217,600, about
    // 4 GB at four bytes each. Open still succeeds, so the refusal has to come from Decode.
    d.SetPixelLimit(1 << 20);
    ASSERT_TRUE(d.Open(tmp.WPath("big.png")));
    CImage32 image;
    bool got = false;
    int n = 0, num = 0, den = 0;
    // Decode is called until it returns false, and Error then tells why it stopped.
    while (d.Decode(image, got, n, num, den)) {}
    EXPECT_EQ(d.Error(), CApngDecoder::ErrorTooLarge);
}

// The library's own damaged examples.
TEST(PngDecode, DamagedExamplesOfTheTestDataAreRefused)
{
    for (const char* name : {"invalid-crc32.png", "invalid-noend.png", "invalid-trunc.png", "invalid-zlib.png"}) {
        const std::string file = GoPngTestdata(name);
        if (access(file.c_str(), R_OK) != 0) GTEST_SKIP() << file << " is not installed";
        ExpectRefused(ReadBytes(file), name);
    }
}

TEST(PngDecode, MissingFileAndWrongSignatureFailToOpen)
{
    NTempFolder tmp;
    CApngDecoder d;
    EXPECT_FALSE(d.Open(tmp.WPath("none.png")));
    NBytes notPng = SmallPng();
    // Turns the P of the signature into Q. This is found in Open itself, and the same decoder
    // object is used again after its failed first Open.
    notPng[1] = 'Q';
    ASSERT_TRUE(WriteBytes(tmp.Path("q.png"), notPng));
    EXPECT_FALSE(d.Open(tmp.WPath("q.png")));
    EXPECT_EQ(d.Error(), CApngDecoder::ErrorOpen);
}

} // namespace
} // namespace zelk::test
