// The TIFF reader: copies in one and in several strips made by tiffcp equal their
// PNG twin, the library's samples open equal to their twins or are refused, the
// 1- and 8-bit kinds, resolutions, and damaged or hostile files refused with the
// images untouched.
#include "zelk/codec/apng_decoder.h"
#include "zelk/codec/tiff_file.h"
#include "zelk/core/vazav.h"
#include "tests/zelk/codec/codec_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::test {
namespace {

// Names are appended straight to this, so the closing slash is needed.
const std::string kImageData = "/usr/share/gocode/src/golang.org/x/image/testdata/";

bool Have(const std::string& f) { return access(f.c_str(), R_OK) == 0; }

// An empty result stands for a PNG that failed to decode or holds more than one frame, so
// comparing it with the pixels of an opened picture fails instead of passing unnoticed. Widening
// the path char by char works for plain ASCII names; other bytes would come out as wrong
// characters.
std::vector<uint32_t> PngTwin(const std::string& name)
{
    std::vector<CImage32> frames;
    const std::string f = kImageData + name;
    if (!CApngDecoder::Decode(std::wstring(f.begin(), f.end()), frames) || frames.size() != 1) return {};
    std::vector<uint32_t> px = Pixels(frames[0]);
    return px;
}

// The parameter is the number of rows tiffcp puts in each strip.
class TiffStrips : public ::testing::TestWithParam<int> {};

TEST_P(TiffStrips, UncompressedCopyInStripsOfNRowsEqualsThePng)
{
    const int rows = GetParam();
    if (!HaveProgram("/usr/bin/tiffcp") || !Have(kImageData + "video-001.tiff")) GTEST_SKIP() << "tiffcp or samples missing";
    NTempFolder tmp;
    bool ok = false;
    RunProgram("/usr/bin/tiffcp -c none -r " + std::to_string(rows) + " '" + kImageData + "video-001.tiff' '" +
                   tmp.Path("s.tif") + "'",
               &ok);
    ASSERT_TRUE(ok);
    // Reading the layout back shows that tiffcp followed both options; otherwise the comparison
    // below could pass on a file with a different strip height or compression.
    const std::string info = RunProgram("/usr/bin/tiffinfo '" + tmp.Path("s.tif") + "' 2>/dev/null", &ok);
    ASSERT_NE(info.find("Rows/Strip: " + std::to_string(rows)), std::string::npos) << info;
    ASSERT_NE(info.find("Compression Scheme: None"), std::string::npos) << info;
    CImage32 image;
    int res = 0, bits = 0;
    ASSERT_TRUE(CVazav::OpenImageExt(image, tmp.WPath("s.tif"), L".tif", res, bits));
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(Pixels(image), PngTwin("video-001.png"));
}

// Heights that do not divide the picture's height leave a shorter last strip, and 1 gives every
// row a strip of its own.
INSTANTIATE_TEST_SUITE_P(Rows, TiffStrips, ::testing::Values(103, 64, 16, 7, 1));

TEST(TiffFile, ResolutionComesFromTheFileAndDefaultsTo600)
{
    if (!HaveProgram("/usr/bin/tiffcp") || !HaveProgram("/usr/bin/tiffset") || !Have(kImageData + "video-001.tiff"))
        GTEST_SKIP() << "libtiff tools or samples missing";
    NTempFolder tmp;
    bool ok = false;
    RunProgram("/usr/bin/tiffcp -c none '" + kImageData + "video-001.tiff' '" + tmp.Path("r.tif") + "'", &ok);
    ASSERT_TRUE(ok);
    CImage32 image;
    int res = 0, bits = 0;
    ASSERT_TRUE(CVazav::OpenImageExt(image, tmp.WPath("r.tif"), L".tiff", res, bits));
    const std::string info = RunProgram("/usr/bin/tiffinfo '" + tmp.Path("r.tif") + "' 2>/dev/null", &ok);
    // The default can be checked just where tiffinfo reports no resolution in the copy; a sample
    // that brings its own skips this step and leaves the 300 below as the check.
    if (info.find("Resolution") == std::string::npos) {
        EXPECT_EQ(res, 600);
    }
    // 282 and 283 are the TIFF tags for horizontal and vertical resolution. Joining the two calls
    // with && makes ok cover both. The file is changed in place and opened again into the same
    // image and res, so 300 must replace the earlier value.
    RunProgram("/usr/bin/tiffset -s 282 300 '" + tmp.Path("r.tif") + "' && /usr/bin/tiffset -s 283 300 '" +
                   tmp.Path("r.tif") + "'",
               &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(CVazav::OpenImageExt(image, tmp.WPath("r.tif"), L".tiff", res, bits));
    EXPECT_EQ(res, 300);
}

// Densities as another program writes them, in its units and with its fractions, come
// back as the whole dots per inch a user set there; nonsense keeps a usable resolution.
TEST(TiffFile, ResolutionIsReadInTheFilesUnitRoundedAndBounded)
{
    const char* python = "/usr/bin/python3";
    // A successful import prints nothing, while a failed one writes its error to stderr, which
    // 2>&1 brings into the result; any output therefore means PIL cannot be used.
    if (!HaveProgram(python) || RunProgram(std::string(python) + " -c 'import PIL' 2>&1") != "")
        GTEST_SKIP() << "python3-pil missing";
    const struct {
        const char* what;
        const char* density; // PIL's resolution and resolution_unit (2 inch, 3 centimetre, 1 none)
        int unit;
        // The expected value after conversion to inches and rounding. 118.11 per centimetre is
        // 118.11 * 2.54 = 299.9994, which must give 300 where truncation would give 299; 349.99
        // per inch tests the same without a unit change.
        int dpi;
    } cases[] = {
        {"350 per inch", "350", 2, 350},
        {"349.99 per inch", "349.99", 2, 350},
        {"350 dpi stated per centimetre", "137.7952756", 3, 350},
        {"118.11 per centimetre", "118.11", 3, 300},
        {"no unit", "300", 1, 300},
        {"zero", "0", 2, 600},
        {"a billion per inch", "1e9", 2, CApngDecoder::MAX_DPI},
    };
    NTempFolder tmp;
    for (const auto& c : cases) {
        const std::string file = tmp.Path("r.tif");
        bool ok = false;
        // The density is pasted into the Python source as text, so 349.99 and 1e9 arrive as Python
        // numbers without passing through a C++ double. The shell takes the script in single
        // quotes and Python takes the path in double quotes, so the path may contain neither. Each
        // case overwrites the same file.
        RunProgram(std::string(python) + " -c 'from PIL import Image; Image.new(\"RGB\", (3, 2)).save(\"" +
                       file + "\", resolution=" + c.density + ", resolution_unit=" + std::to_string(c.unit) +
                       ")'",
                   &ok);
        ASSERT_TRUE(ok) << c.what;
        CImage32 image;
        int res = 0, bits = 0;
        ASSERT_TRUE(CVazav::OpenImageExt(image, tmp.WPath("r.tif"), L".tif", res, bits)) << c.what;
        EXPECT_EQ(res, c.dpi) << c.what;
        // An odd density must not cost the picture itself: it still opens at its real size.
        EXPECT_EQ(image.Width(), 3) << c.what;
    }
}

// Kinds the subset does not read: compressed, big-endian, RGBA, tiled, 16-bit.
TEST(TiffFile, SamplesOutsideTheSubsetAreRefused)
{
    for (const char* name : {"blue-purple-pink.lzwcompressed.tiff", "bw-deflate.tiff", "bw-packbits.tiff",
                             "bw-gopher_ccittGroup3.tiff", "video-001.tiff", "video-001-uncompressed.tiff",
                             "video-001-16bit.tiff", "video-001-gray-16bit.tiff", "video-001-paletted.tiff",
                             "video-001-tile-64x64.tiff", "no_compress.tiff", "no_rps.tiff"}) {
        const std::string f = kImageData + name;
        // A skip returns from the whole test, so the first missing sample also ends the checks of
        // the names after it.
        if (!Have(f)) GTEST_SKIP() << f << " missing (golang-golang-x-image-dev)";
        CImage32 image(2, 2);
        image.Fill(MakeBpp32(0x12345678));
        CImage8 grey;
        CImage1 mono;
        int res = 0, bits = 0;
        // Targets for all three depths are offered, so a refusal comes from the file's format and
        // not from a missing image to read into.
        EXPECT_FALSE(OpenTiff(&image, &grey, &mono, res, bits, std::wstring(f.begin(), f.end()), nullptr)) << name;
        EXPECT_EQ(image.Width(), 2) << name;
        EXPECT_EQ(image.PixelGet(1, 1).argb, 0x12345678u) << name;
    }
}

TEST(TiffFile, OneBitSampleIsBlackWhereThePngTwinIsBlack)
{
    const std::string f = kImageData + "bw-uncompressed.tiff";
    if (!Have(f)) GTEST_SKIP() << f << " missing";
    CImage1 mono;
    CImage8 grey;
    int res = 0, bits = 0;
    // No 32-bit target is passed: a 1-bit file must fill the mono image and report its depth
    // through bits.
    ASSERT_TRUE(OpenTiff(nullptr, &grey, &mono, res, bits, std::wstring(f.begin(), f.end()), nullptr));
    EXPECT_EQ(bits, 1);
    const std::vector<uint32_t> twin = PngTwin("bw-gopher.png");
    // Besides guarding the indexing below, this catches a twin that could not be decoded, as its
    // size would be 0.
    ASSERT_EQ(twin.size(), size_t(mono.Width()) * size_t(mono.Height()));
    for (int y = 0; y < mono.Height(); ++y)
        for (int x = 0; x < mono.Width(); ++x) {
            // The mask drops alpha, so black is judged by colour alone. A set bit in the mono
            // image means black, whichever way round the file stores it.
            const bool black = (twin[size_t(y) * size_t(mono.Width()) + size_t(x)] & 0xFFFFFF) == 0;
            ASSERT_EQ(mono.PixelGet(x, y).v != 0, black) << x << "," << y;
        }
    // The same file is refused through OpenImageExt, which has just a 32-bit image to fill.
    CImage32 image;
    EXPECT_FALSE(CVazav::OpenImageExt(image, std::wstring(f.begin(), f.end()), L".tif", res, bits));
}

TEST(TiffFile, EightBitSampleInSeveralStripsIsTheInvertedGrey)
{
    const std::string f = kImageData + "video-001-gray.tiff";
    if (!Have(f) || !HaveProgram(Magick())) GTEST_SKIP() << f << " or ImageMagick missing";
    CImage8 grey;
    int res = 0, bits = 0;
    ASSERT_TRUE(OpenTiff(nullptr, &grey, nullptr, res, bits, std::wstring(f.begin(), f.end()), nullptr));
    EXPECT_EQ(bits, 8);
    std::vector<uint32_t> want;
    ASSERT_TRUE(MagickPixels(f, grey.Width(), grey.Height(), want));
    for (int y = 0; y < grey.Height(); ++y)
        for (int x = 0; x < grey.Width(); ++x)
            ASSERT_EQ(255 - grey.PixelGet(x, y).v, int(want[size_t(y) * size_t(grey.Width()) + size_t(x)] & 255))
                << x << "," << y;
    // CImage8 holds ink rather than light: a file grey of 0 (black) is stored as 255 and 255
    // (white) as 0, hence the 255 - v in the comparison above.
    CImage32 image;
    EXPECT_FALSE(CVazav::OpenImageExt(image, std::wstring(f.begin(), f.end()), L".tif", res, bits))
        << "only RGB files open as pictures";
}

// ---- damaged files: a small RGB file built here and then broken ----

void Put16(NBytes& b, size_t at, uint16_t v) { b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8); }
// Writes the low byte first at any alignment, so 8 becomes 08 00 00 00 on every host. Nothing is
// checked: at + 4 must not exceed b.size().
void Put32(NBytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// 3 x 2 RGB in two strips of one row; the directory at 8 has 10 entries.
NBytes SmallTiff()
{
    // Header 8, entry count 2, ten entries of 12 bytes and a 4-byte link to the next directory
    // make 134 bytes. The zero fill leaves that link at 0, which marks the last directory.
    NBytes b(8 + 2 + 10 * 12 + 4, 0);
    b[0] = b[1] = 'I';
    Put16(b, 2, 42);
    Put32(b, 4, 8);
    Put16(b, 8, 10);
    // The arrays and pixels follow the directory: bits at 134, strip offsets at 140, byte counts
    // at 148, pixels at 156. The first three positions fit in one byte, and several damage cases
    // below rely on that by reading them from a single byte of the entry.
    const size_t bitsAt = b.size(), offsetsAt = bitsAt + 6, countsAt = offsetsAt + 8, pixelsAt = countsAt + 8;
    // Type 3 is a 16-bit and type 4 a 32-bit number. Up to four bytes of data sit in value itself;
    // longer data is stored elsewhere and value holds its position. That is why the three bit
    // depths (6 bytes) and the two strip offsets and counts (8 bytes each) are given as positions.
    struct {
        uint16_t tag, type;
        uint32_t count, value;
    } e[10] = {{256, 3, 1, 3}, {257, 3, 1, 2}, {258, 3, 3, uint32_t(bitsAt)}, {259, 3, 1, 1}, {262, 3, 1, 2},
               {273, 4, 2, uint32_t(offsetsAt)}, {277, 3, 1, 3}, {278, 3, 1, 1}, {279, 4, 2, uint32_t(countsAt)},
               {284, 3, 1, 1}};
    for (int i = 0; i < 10; ++i) {
        const size_t at = 10 + size_t(i) * 12;
        Put16(b, at, e[i].tag);
        Put16(b, at + 2, e[i].type);
        Put32(b, at + 4, e[i].count);
        // Writing all four bytes also suits a 16-bit value, since in little-endian order it
        // occupies the first two and the rest stay 0.
        Put32(b, at + 8, e[i].value);
    }
    b.resize(pixelsAt + 18);
    Put16(b, bitsAt, 8), Put16(b, bitsAt + 2, 8), Put16(b, bitsAt + 4, 8);
    // Row 0 is stored at 165 and row 1 at 156, so a reader that ignored the offsets and read
    // straight on would swap the rows.
    Put32(b, offsetsAt, uint32_t(pixelsAt + 9)), Put32(b, offsetsAt + 4, uint32_t(pixelsAt));
    Put32(b, countsAt, 9), Put32(b, countsAt + 4, 9);
    // Bytes 0, 10, ... 170 are all different, so any misplaced sample shows up. Row 0 starts at
    // the tenth byte, 90 or 0x5A.
    for (int i = 0; i < 18; ++i) b[pixelsAt + size_t(i)] = uint8_t(10 * i);
    return b;
}

// Finds an entry by its tag in the fixed directory of SmallTiff, bytes 10 to 129. It returns 0 if
// the tag is absent, which is the position of the file header and not an entry. A change that
// overwrites the tag must therefore fetch the position first.
size_t EntryAt(const NBytes& b, uint16_t tag)
{
    for (size_t at = 10; at + 12 <= 130; at += 12)
        if ((b[at] | b[at + 1] << 8) == tag) return at;
    return 0;
}

// Writes the bytes to a file in a temporary folder of its own and reads it with just a 32-bit
// target. False can also mean that the file could not be written; the test of the intact file
// shows that this route works.
bool Open(const NBytes& bytes, CImage32& image, int& bits)
{
    NTempFolder tmp;
    if (!WriteBytes(tmp.Path("t.tif"), bytes)) return false;
    int res = 0;
    return OpenTiff(&image, nullptr, nullptr, res, bits, tmp.WPath("t.tif"), nullptr);
}

TEST(TiffFile, SmallFileReadsItsStripsInTheirOrder)
{
    CImage32 image;
    int bits = 0;
    ASSERT_TRUE(Open(SmallTiff(), image, bits));
    // The first strip (row 0) is stored behind the second.
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFF5A646E, 0xFF78828C, 0xFF96A0AA, 0xFF000A14, 0xFF1E2832,
                                                     0xFF3C4650}));
}

TEST(TiffFile, DamagedFilesAreRefusedAndLeaveTheImage)
{
    const NBytes good = SmallTiff();
    std::vector<std::pair<std::string, NBytes>> bad;
    // Cuts run from 0 to 171 of the 174 bytes, so they fall in the header, directory, arrays and
    // pixels. The longest one lacks just the last pixel of the strip stored last.
    for (size_t n = 0; n < good.size(); n += 3) bad.push_back({"cut at " + std::to_string(n), NBytes(good.begin(), good.begin() + long(n))});
    // Every change starts from a new copy of the good file, so each case carries a single kind of
    // damage.
    auto with = [&](const std::string& what, auto change) {
        NBytes b = good;
        change(b);
        bad.push_back({what, b});
    };
    with("big-endian", [](NBytes& b) { b[0] = b[1] = 'M'; });
    with("not 42", [](NBytes& b) { Put16(b, 2, 43); });
    // The position 174 is the first byte behind the file.
    with("directory past the end", [](NBytes& b) { Put32(b, 4, uint32_t(b.size())); });
    with("entry count past the end", [](NBytes& b) { Put16(b, 8, 0xFFFF); });
    with("width 0", [](NBytes& b) { Put32(b, EntryAt(b, 256) + 8, 0); });
    with("width 32761", [](NBytes& b) { Put16(b, EntryAt(b, 256) + 2, 4), Put32(b, EntryAt(b, 256) + 8, 32761); });
    with("LZW", [](NBytes& b) { Put32(b, EntryAt(b, 259) + 8, 5); });
    with("two planes", [](NBytes& b) { Put32(b, EntryAt(b, 284) + 8, 2); });
    // The entry holds the position of the depth array, 134, so one byte of it is enough. Just the
    // first of the three depths becomes 16, which makes the samples unequal as well.
    with("16 bits", [](NBytes& b) { Put16(b, uint32_t(b[EntryAt(b, 258) + 8]), 16); });
    with("bits array past the end", [](NBytes& b) { Put32(b, EntryAt(b, 258) + 8, 0xFFFFFFF0u); });
    // Row 0 now starts at 170, where 4 of its 9 bytes are left.
    with("strip offset past the end", [](NBytes& b) { Put32(b, b[EntryAt(b, 273) + 8], uint32_t(b.size()) - 4); });
    with("strip offsets array past the end", [](NBytes& b) { Put32(b, EntryAt(b, 273) + 8, uint32_t(b.size())); });
    with("too few strips", [](NBytes& b) { Put32(b, EntryAt(b, 273) + 4, 1); });
    // The + 4 picks the second strip's count: 8 bytes, where a row of 3 RGB pixels needs 9.
    with("short byte count", [](NBytes& b) { Put32(b, b[EntryAt(b, 279) + 8] + 4u, 8); });
    with("no strip offsets", [](NBytes& b) { Put16(b, EntryAt(b, 273), 999); });
    with("offsets of type ASCII", [](NBytes& b) { Put16(b, EntryAt(b, 273) + 2, 2); });
    with("palette photometric", [](NBytes& b) { Put32(b, EntryAt(b, 262) + 8, 3); });
    // The planar entry is turned into a horizontal resolution, a fraction of 8 bytes with 4 left
    // in the file. Losing the planar entry is not what causes the refusal, as the entry count test
    // below opens a file without it.
    with("resolution past the end", [](NBytes& b) {
        const size_t at = EntryAt(b, 284);
        Put16(b, at, 282), Put16(b, at + 2, 5), Put32(b, at + 4, 1), Put32(b, at + 8, uint32_t(b.size()) - 4);
    });
    for (const auto& [what, bytes] : bad) {
        CImage32 image(2, 2);
        // Both the 2 x 2 size, unlike the file's 3 x 2, and this colour must survive, so a reader
        // that resized or filled the image before finding the damage fails here.
        image.Fill(MakeBpp32(0xCAFEF00D));
        int bits = 0;
        EXPECT_FALSE(Open(bytes, image, bits)) << what;
        EXPECT_EQ(image.Width(), 2) << what;
        EXPECT_EQ(image.PixelGet(0, 0).argb, 0xCAFEF00Du) << what;
    }
}

TEST(TiffFile, TheEntryCountEndsTheDirectory)
{
    // With a count of 9 the last entry (planar configuration 2) is not read.
    NBytes b = SmallTiff();
    // The first Open shows that the value 2 is refused while the entry counts; without it, the
    // success below would prove nothing.
    Put32(b, EntryAt(b, 284) + 8, 2);
    CImage32 image;
    int bits = 0;
    EXPECT_FALSE(Open(b, image, bits));
    Put16(b, 8, 9);
    EXPECT_TRUE(Open(b, image, bits));
}

} // namespace
} // namespace zelk::test
