// PackBits coding of channel rows and the channel writers and decoders of the tiled
// images.
#include "zelk/codec/psd_util.h"

#include "tests/zelk/codec/psd_test_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zelk {
namespace {

using test::PsdBytes;

// Checks the packer, the channel writers and the channel decoders of CPSDUtil against packets and
// pixels worked out by hand or by the plain decoder in the test helpers. Packer tests run purely
// in memory. Tests on the PsdChannelFile fixture go through real files: a writer fills a file that
// is closed, read back whole and unpacked by ReadPackedRows, or prepared bytes are written and
// then decoded through CFileSeek. Most tests are tables of cases, where malformed input is
// expected to give a false return. The closing tests check where decoded planes land in the tiled
// images.
struct NPackCase {
    const char* name;
    PsdBytes input;
    PsdBytes packed;
};

PsdBytes Repeat(size_t n, uint8_t v) { return PsdBytes(n, v); }

// Takes the first vector by value, so the append works on a copy and a caller's vector stays as it
// was.
PsdBytes Concat(PsdBytes a, const PsdBytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PsdPackBits, PacketsOfTheWriter)
{
    // A header byte h, read as signed, means h + 1 literal bytes when it is 0 or more, and 1 - h
    // copies of the next byte when negative. So 0x84 is -124 and gives 125 copies, and 0xFF is -1
    // and gives 2. An equal pair after a literal does not start a run: 41 42 42 becomes the
    // literal 41 42 and then a literal 42.
    const NPackCase cases[] = {
        {"empty", {}, {}},
        {"single", {0x41}, {0x00, 0x41}},
        {"literal takes the first of an equal pair", {0x41, 0x42, 0x42}, {0x01, 0x41, 0x42, 0x00, 0x42}},
        {"run after a literal", {0x41, 0x42, 0x42, 0x42}, {0x01, 0x41, 0x42, 0xFF, 0x42}},
        {"125 equal bytes are one run", Repeat(125, 7), {0x84, 7}},
        {"126 equal bytes", Repeat(126, 7), {0x84, 7, 0x00, 7}},
        {"two different", {1, 2}, {0x01, 1, 2}},
    };
    for (const auto& c : cases) {
        PsdBytes out = {0xEE}; // appends, never replaces
        EXPECT_TRUE(CPSDUtil::PackRLE(c.input, out));
        EXPECT_EQ(out, Concat({0xEE}, c.packed)) << c.name;
    }
}

// Long inputs of every shape decode back by the plain rule, in packets of at most
// 125 bytes.
TEST(PsdPackBits, LongRowsDecodeBackAndPacketsStaySmall)
{
    // The fixed seed and the wrapping unsigned arithmetic give the same inputs on each run, so a
    // reported round number can be reproduced.
    uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        PsdBytes input;
        const int n = 1 + round * 7;
        while (int(input.size()) < n) {
            seed = seed * 1664525u + 1013904223u;
            const int len = 1 + int((seed >> 8) % 300);
            const uint8_t v = uint8_t(seed >> 24);
            // Mixes stretches of one repeated byte with stretches stepping by 37. As 37 is not a
            // multiple of 256, neighbours in a stepping stretch always differ and cannot form a
            // run. Lengths go up to 300, well past the limit of one packet.
            const bool run = (seed >> 4) & 1;
            for (int i = 0; i < len && int(input.size()) < n; ++i)
                input.push_back(run ? v : uint8_t(v + i * 37));
        }
        PsdBytes packed;
        CPSDUtil::PackRLE(input, packed);
        PsdBytes back;
        ASSERT_TRUE(test::UnpackPlain(packed.data(), packed.size(), input.size(), back)) << round;
        EXPECT_EQ(back, input) << round;
        // Walks the packets by their headers alone: a literal takes h + 2 bytes with its header, a
        // run takes 2. A no-op header of -128 would count as 129 here and fail the limit, so the
        // packer must not emit one.
        for (size_t i = 0; i < packed.size();) {
            const int h = int(int8_t(packed[i]));
            const int count = h >= 0 ? h + 1 : 1 - h;
            EXPECT_LE(count, 125);
            i += h >= 0 ? size_t(h) + 2 : 2;
        }
    }
}

TEST(PsdPackBits, UniformRuns)
{
    // PackRLERun splits at 120 bytes, not at the 125 of PackRLE. So 245 becomes 120 + 120 + 5:
    // 0x89 is -119, giving 120 copies, and 0xFC is -4, giving 5. A remainder of one byte is coded
    // as a literal, as in the case of 121.
    const struct {
        int n;
        PsdBytes packed;
    } cases[] = {
        {0, {}},
        {1, {0x00, 9}},
        {2, {0xFF, 9}},
        {120, {0x89, 9}},
        {121, {0x89, 9, 0x00, 9}},
        {245, {0x89, 9, 0x89, 9, 0xFC, 9}},
    };
    for (const auto& c : cases) {
        PsdBytes out;
        CPSDUtil::PackRLERun(c.n, 9, out);
        EXPECT_EQ(out, c.packed) << c.n;
    }
}

// GoogleTest builds a new fixture object for each test, so each test gets its own temporary
// folder, and the folder goes away with the fixture.
class PsdChannelFile : public ::testing::Test {
protected:
    std::wstring Path(const char* name) { return dir.WFile(name); }
    test::CPsdTempDir dir;
};

// Decodes rows as a reader would: counts, then rows by their counts.
std::vector<PsdBytes> ReadPackedRows(const PsdBytes& file, int w, int h)
{
    std::vector<PsdBytes> rows;
    // The packed rows start after one 16-bit count per row; with 25 rows that is byte 50.
    size_t pos = size_t(h) * 2;
    for (int y = 0; y < h; ++y) {
        // Counts are stored high byte first and give the packed size of the row, not its pixel
        // count.
        const size_t n = size_t(file[size_t(y) * 2] << 8 | file[size_t(y) * 2 + 1]);
        PsdBytes row;
        // UnpackPlain succeeds only if the row yields exactly w bytes and uses up exactly its n
        // bytes, so a wrong count fails even when the pixels would be right.
        EXPECT_TRUE(test::UnpackPlain(file.data() + pos, n, size_t(w), row)) << y;
        rows.push_back(row);
        pos += n;
    }
    // The counts must add up to the whole file, so stray bytes after the last row are caught too.
    EXPECT_EQ(pos, file.size());
    return rows;
}

// A 32-bit tiled image over two tile columns, read back through a rectangle that
// reaches past it on every side: pixels outside count as 0.
TEST_F(PsdChannelFile, Writer32ChannelsByIndexRawAndPacked)
{
    CImageTile<CImage32> tile;
    ASSERT_TRUE(tile.Resize(150, 20));
    // Each colour byte follows its own formula, so a swapped channel shows up. At (140, 10) alpha
    // is 140, red 10, green 150 and blue 0x5A.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 150; ++x)
            test::TileSet(tile, x, y, MakeBpp32(uint32_t(x) << 24 | uint32_t(y) << 16 | uint32_t(x + y) << 8 | 0x5A));
    const NRECT rect(-3, -2, 160, 25);
    const int w = rect.width, h = rect.height;
    for (bool rle : {false, true}) {
        for (int index = 0; index < 4; ++index) {
            // Each pass reuses the same file name. Bytes left over from an earlier, longer file
            // would break the size checks below.
            std::wstring path = Path("ch");
            {
                CFileSeek f;
                ASSERT_TRUE(f.OpenWrite(path));
                const int n = CPSDUtil::SetChannel(f, tile, index, rle, rect);
                // The return value is the number of bytes written, including the table of row
                // counts when packed.
                EXPECT_EQ(uint64_t(n), f.Pos());
                // The file is closed before it is read back by name, and the write status is asked
                // for after closing so that it covers the final writes as well.
                f.Close();
                EXPECT_FALSE(f.WriteFailed());
            }
            const PsdBytes file = dir.Read("ch");
            std::vector<PsdBytes> rows;
            if (rle) {
                rows = ReadPackedRows(file, w, h);
            } else {
                ASSERT_EQ(file.size(), size_t(w * h));
                for (int y = 0; y < h; ++y)
                    rows.emplace_back(file.begin() + y * w, file.begin() + (y + 1) * w);
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int px = rect.x + x, py = rect.y + y;
                    const bool in = px >= 0 && px < 150 && py >= 0 && py < 20;
                    // Ordered by channel index: red, green, blue, alpha.
                    const uint8_t want[4] = {uint8_t(py), uint8_t(px + py), 0x5A, uint8_t(px)};
                    ASSERT_EQ(rows[size_t(y)][size_t(x)], in ? want[index] : 0)
                        << rle << " " << index << " " << x << "," << y;
                }
        }
    }
}

TEST_F(PsdChannelFile, EmptyRectangleWritesNothing)
{
    CImageTile<CImage32> tile;
    tile.Resize(10, 10);
    for (bool rle : {false, true}) {
        CFileSeek f;
        ASSERT_TRUE(f.OpenWrite(Path("e")));
        // With no rows there is no count table either, so the packed form must also write 0 bytes.
        EXPECT_EQ(CPSDUtil::SetChannel(f, tile, 0, rle, NRECT(0, 0, 0, 0)), 0);
        EXPECT_EQ(f.Pos(), 0u);
    }
}

// Uniform rows pack to two bytes each: 2h count bytes and 2h data bytes.
TEST_F(PsdChannelFile, UniformPackedRowsAndTheColourForms)
{
    CImageTile<CImage8> tile8;
    tile8.Resize(40, 7);
    test::TileSet(tile8, 5, 3, TBpp8{200});
    CImageTile<CImage1> tile1;
    tile1.Resize(40, 7);
    test::TileSet(tile1, 6, 2, TBpp1{1});
    const TBpp32 colour = MakeBpp32(0xFF102030);
    const NRECT rect(0, 0, 40, 7);
    // For the 8-bit and 1-bit images, indexes 0 to 2 give the bytes of the fixed colour and index
    // 3 gives the pixel value, with a set 1-bit pixel widened to 255. The mask is written
    // inverted: 200 becomes 55 and an untouched 0 becomes 255. Its rectangle has 9 rows against
    // the image's 7, and the two rows beyond the image must also read 255.
    struct Case {
        const char* name;
        std::function<int(CFileSeek&)> write;
        std::function<uint8_t(int x, int y)> want;
    } cases[] = {
        {"8-bit red", [&](CFileSeek& f) { return CPSDUtil::SetChannel(f, tile8, colour, 0, true, rect); },
         [](int, int) { return uint8_t(0x10); }},
        {"8-bit blue", [&](CFileSeek& f) { return CPSDUtil::SetChannel(f, tile8, colour, 2, true, rect); },
         [](int, int) { return uint8_t(0x30); }},
        {"8-bit value", [&](CFileSeek& f) { return CPSDUtil::SetChannel(f, tile8, colour, 3, true, rect); },
         [](int x, int y) { return uint8_t(x == 5 && y == 3 ? 200 : 0); }},
        {"1-bit value", [&](CFileSeek& f) { return CPSDUtil::SetChannel(f, tile1, colour, 3, true, rect); },
         [](int x, int y) { return uint8_t(x == 6 && y == 2 ? 255 : 0); }},
        {"mask", [&](CFileSeek& f) { return CPSDUtil::SetChannelMask(f, tile8, true, NRECT(0, 0, 40, 9)); },
         [](int x, int y) { return uint8_t(x == 5 && y == 3 ? 55 : 255); }},
    };
    for (const auto& c : cases) {
        CFileSeek f;
        ASSERT_TRUE(f.OpenWrite(Path("c")));
        const int n = c.write(f);
        f.Close();
        const PsdBytes file = dir.Read("c");
        EXPECT_EQ(size_t(n), file.size()) << c.name;
        // The height is picked by the case name, so renaming the mask case means changing this
        // comparison as well.
        const int h = int(std::string(c.name) == "mask" ? 9 : 7);
        const auto rows = ReadPackedRows(file, 40, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(rows[size_t(y)][size_t(x)], c.want(x, y)) << c.name << x << "," << y;
    }
    CFileSeek f;
    ASSERT_TRUE(f.OpenWrite(Path("u")));
    // Here 14 count bytes and 7 rows of one two-byte run make 28.
    EXPECT_EQ(CPSDUtil::SetChannel(f, tile8, colour, 1, true, rect), 4 * 7);
}

// Rows coded one after the other, read by UnPackRLE through their counts.
TEST_F(PsdChannelFile, RowDecoderByCounts)
{
    const int w = 5, h = 2;
    // Counts are packed bytes per row, while each row must decode to 5 pixels. In the first case
    // 01 1 2 FE 3 is 5 bytes and gives 2 literals and 3 copies. The header 0x80 yields no pixels
    // but still uses one byte of its row's count, hence 7 in the second case. 0xFB makes 6 pixels,
    // one too many for a row.
    struct Case {
        const char* name;
        PsdBytes rows;
        std::vector<uint16_t> counts;
        bool ok;
    } cases[] = {
        {"literal and run", {0x01, 1, 2, 0xFE, 3, 0x04, 9, 8, 7, 6, 5}, {5, 6}, true},
        {"-128 counts one byte", {0x80, 0x04, 1, 2, 3, 4, 5, 0xFC, 7}, {7, 2}, true},
        {"row too long", {0xFB, 1, 0xFC, 7}, {2, 2}, false},
        {"short total", {0x00, 1, 0xFC, 7}, {2, 2}, false},
        {"last row overruns its count", {0xFC, 1, 0xFC, 7}, {2, 1}, false},
        {"truncated", {0xFC, 1, 0x04, 1}, {2, 6}, false},
    };
    for (const auto& c : cases) {
        test::CPsdTempDir d;
        const std::wstring p = d.Write("r", c.rows);
        CFileSeek f;
        ASSERT_TRUE(f.OpenRead(p));
        CImage8 plane(w, h);
        EXPECT_EQ(CPSDUtil::UnPackRLE(f, plane, w * h, c.counts, 0), c.ok) << c.name;
    }
    // The row of the second channel uses the second half of the counts.
    test::CPsdTempDir d;
    const std::wstring p = d.Write("r", {0xFC, 4, 0xFC, 6});
    CFileSeek f;
    ASSERT_TRUE(f.OpenRead(p));
    CImage8 plane(w, h);
    // Channel 1 takes its counts from index 1 * h = 2 onwards. The file already stands at that
    // channel's rows, so the two counts of 9 must be neither used nor skipped over in the file.
    ASSERT_TRUE(CPSDUtil::UnPackRLE(f, plane, w * h, {9, 9, 2, 2}, 1));
    EXPECT_EQ(plane.PixelGet(4, 0).v, 4);
    EXPECT_EQ(plane.PixelGet(0, 1).v, 6);
    EXPECT_FALSE(CPSDUtil::UnPackRLE(f, plane, w * h, {2, 2}, 1)) << "counts of a missing channel";
}

// A channel held in memory decodes as the file reader does, and nothing is read
// past the channel's end.
TEST(PsdChannelDecode, ChannelInMemory)
{
    const int w = 5, h = 2;
    // For compression 1 the first 2 * h = 4 bytes are the count table. In the last case the counts
    // add up to 3 bytes, but the first literal packet takes all 6 data bytes and leaves nothing
    // for the second row.
    struct Case {
        const char* name;
        uint16_t compression;
        PsdBytes bytes; // the counts (big-endian) first for PackBits
        bool ok;
        PsdBytes pixels;
    } cases[] = {
        {"raw", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"raw short", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false, {}},
        {"literal and run",
         1,
         {0, 5, 0, 6, 0x01, 1, 2, 0xFE, 3, 0x04, 9, 8, 7, 6, 5},
         true,
         {1, 2, 3, 3, 3, 9, 8, 7, 6, 5}},
        {"-128 counts one byte",
         1,
         {0, 7, 0, 2, 0x80, 0x04, 1, 2, 3, 4, 5, 0xFC, 7},
         true,
         {1, 2, 3, 4, 5, 7, 7, 7, 7, 7}},
        {"row too long", 1, {0, 2, 0, 2, 0xFB, 1, 0xFC, 7}, false, {}},
        {"short total", 1, {0, 2, 0, 2, 0x00, 1, 0xFC, 7}, false, {}},
        {"last row overruns its count", 1, {0, 2, 0, 1, 0xFC, 1, 0xFC, 7}, false, {}},
        {"counts past the data", 1, {0, 2, 0, 6, 0xFC, 1, 0x04, 1}, false, {}},
        {"counts table cut", 1, {0, 2, 0}, false, {}},
        {"packet runs past the channel", 1, {0, 1, 0, 2, 0x04, 1, 2, 3, 4, 0xFC}, false, {}},
    };
    for (const auto& c : cases) {
        // The plane starts without a size; DecodeChannel gets w and h and has to set it up itself.
        CImage8 plane;
        EXPECT_EQ(CPSDUtil::DecodeChannel(c.bytes.data(), c.bytes.size(), c.compression, plane, w, h), c.ok)
            << c.name;
        // Pixels are compared only after a success; a failed decode promises nothing about the
        // plane.
        if (!c.ok) continue;
        for (int i = 0; i < w * h; ++i)
            EXPECT_EQ(plane.PixelGet(i % w, i / w).v, c.pixels[size_t(i)]) << c.name;
    }
}

TEST_F(PsdChannelFile, StreamDecodeAndSkip)
{
    // The length counts decoded pixels, not stream bytes: 02 gives 3 and 0xFD gives 4, making 7.
    // In the overshoot case 3 + 5 = 8 would fit the plane of 8 pixels, but it passes the length of
    // 7 and must fail.
    struct Case {
        const char* name;
        PsdBytes stream;
        int64_t length;
        bool ok;
    } cases[] = {
        {"exact", {0x02, 1, 2, 3, 0xFD, 4, 0x80}, 7, true},
        {"overshoot", {0x02, 1, 2, 3, 0xFC, 4}, 7, false},
        {"truncated literal", {0x05, 1, 2}, 6, false},
        {"truncated run", {0xFD}, 4, false},
    };
    for (const auto& c : cases) {
        const std::wstring p = dir.Write("s", c.stream);
        CFileSeek f;
        ASSERT_TRUE(f.OpenRead(p));
        CImage8 plane(8, 1);
        EXPECT_EQ(CPSDUtil::UnPackRLE_Old(f, plane, c.length), c.ok) << c.name;
        // Skipping starts from a fresh reader, since decoding has moved the first one. It must
        // reach the same verdict as decoding without having a plane to write to.
        CFileSeek g;
        ASSERT_TRUE(g.OpenRead(p));
        EXPECT_EQ(CPSDUtil::SeekRLE_Old(g, c.length), c.ok) << c.name;
    }
    // A stream longer than the plane never writes past it.
    const std::wstring p = dir.Write("s", {0x7F});
    CFileSeek f;
    ASSERT_TRUE(f.OpenRead(p));
    CImage8 plane(4, 1);
    EXPECT_FALSE(CPSDUtil::UnPackRLE_Old(f, plane, 8));
}

// The decoders read ahead in blocks; the file must still stand right after the
// packets they consumed, so that what follows them (the next channel) reads right,
// also when the packets span several blocks.
TEST_F(PsdChannelFile, DecodersLeaveTheFileAfterTheirPackets)
{
    // Each row is 32 literal packets of 129 bytes, 4128 bytes in all, which fits a 16-bit count.
    // The 150 rows come to 619200 bytes. The width has to stay a multiple of 128, because each
    // packet carries a full 128 bytes.
    const int w = 4096, h = 150;
    PsdBytes rows;
    std::vector<uint16_t> counts;
    for (int y = 0; y < h; ++y) {
        const size_t before = rows.size();
        for (int x = 0; x < w; x += 128) {
            rows.push_back(0x7F);
            for (int i = 0; i < 128; ++i) rows.push_back(uint8_t(x + i + y));
        }
        counts.push_back(uint16_t(rows.size() - before));
    }
    PsdBytes withTail = rows;
    withTail.push_back(0xAB);
    withTail.push_back(0xCD);
    const std::wstring p = dir.Write("ahead", withTail);
    // Checks both the reported position and the bytes actually read next, so the two cannot
    // disagree unnoticed. A failed ASSERT in here leaves only the lambda, not the test.
    const auto expectTail = [&](CFileSeek& f, const char* what) {
        EXPECT_EQ(f.Pos(), rows.size()) << what;
        uint8_t tail[2] = {};
        ASSERT_TRUE(f.Read(tail, 2)) << what;
        EXPECT_EQ(tail[0], 0xAB) << what;
        EXPECT_EQ(tail[1], 0xCD) << what;
    };
    {
        CFileSeek f;
        ASSERT_TRUE(f.OpenRead(p));
        CImage8 plane(w, h);
        ASSERT_TRUE(CPSDUtil::UnPackRLE(f, plane, int64_t(w) * h, counts, 0));
        // Packet start plus offset is the column, so the expected value is column plus row, cut to
        // 8 bits. Sampling some rows and columns is enough to notice rows that have shifted.
        for (int y = 0; y < h; y += 37)
            for (int x = 0; x < w; x += 511)
                ASSERT_EQ(plane.PixelGet(x, y).v, uint8_t(x + y)) << x << "," << y;
        expectTail(f, "rows by counts");
    }
    {
        CFileSeek f;
        ASSERT_TRUE(f.OpenRead(p));
        CImage8 plane(w, h);
        ASSERT_TRUE(CPSDUtil::UnPackRLE_Old(f, plane, int64_t(w) * h));
        expectTail(f, "one stream");
    }
    {
        CFileSeek f;
        ASSERT_TRUE(f.OpenRead(p));
        ASSERT_TRUE(CPSDUtil::SeekRLE_Old(f, int64_t(w) * h));
        expectTail(f, "skipped stream");
    }
}

// The decoders place a plane into the tiled image's bytes by channel id.
TEST(PsdChannelDecode, ChannelIdsToPixelBytes)
{
    CImage8 plane(130, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 130; ++x) plane.PixelSet(x, y, TBpp8{uint8_t(x + 3 * y)});
    // Ids 65535 and 65534 are -1 and -2 as unsigned 16-bit numbers. Byte positions are those in
    // memory on a little-endian machine, so byte 0 is blue and byte 3 alpha. With id 0 at (43, 1)
    // the plane holds 46, and 0x11223344 becomes 0x112E3344; the other three bytes must survive.
    struct Case {
        int id;
        int byte; // -1: unchanged
    } rgb[] = {{0, 2}, {1, 1}, {2, 0}, {65535, 3}, {65534, -1}, {7, -1}};
    for (const auto& c : rgb) {
        CImageTile<CImage32> t;
        t.Resize(130, 3);
        t.Fill(MakeBpp32(0x11223344));
        CPSDUtil::GetChannel4T(t, plane, c.id);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 130; x += 43) {
                TBpp32 want = MakeBpp32(0x11223344);
                if (c.byte >= 0) reinterpret_cast<uint8_t*>(&want)[c.byte] = uint8_t(x + 3 * y);
                EXPECT_EQ(test::TileGet(t, x, y).argb, want.argb) << c.id;
            }
    }
    // The four inks share one 32-bit pixel: id 0 goes to the top byte and id 3 to the byte that
    // holds red in RGB images. That leaves no byte for transparency, which is why GetChannel5T
    // takes a separate 8-bit image.
    Case cmyk[] = {{0, 3}, {1, 1}, {2, 0}, {3, 2}};
    for (const auto& c : cmyk) {
        CImageTile<CImage32> t;
        CImageTile<CImage8> a;
        t.Resize(130, 3);
        a.Resize(130, 3);
        CPSDUtil::GetChannel5T(t, a, plane, c.id);
        TBpp32 want = MakeBpp32(0);
        reinterpret_cast<uint8_t*>(&want)[c.byte] = 129 + 6;
        EXPECT_EQ(test::TileGet(t, 129, 2).argb, want.argb) << c.id;
    }
    CImageTile<CImage32> t;
    CImageTile<CImage8> a;
    t.Resize(130, 3);
    a.Resize(130, 3);
    // Id 65535 goes to the separate image, 129 + 3 = 132, and the ink pixel must stay 0.
    CPSDUtil::GetChannel5T(t, a, plane, 65535);
    EXPECT_EQ(test::TileGet(a, 129, 1).v, 132);
    EXPECT_EQ(test::TileGet(t, 129, 1).argb, 0u);

    CPSDUtil::GetChannel2T(t, plane, 0);
    CPSDUtil::GetChannel2T(t, plane, 65535);
    // The plane holds 10 + 3 = 13 = 0x0D here. After the grey and the alpha call all four bytes
    // carry it.
    EXPECT_EQ(test::TileGet(t, 10, 1).argb, 0x0D0D0D0Du);
    // The same image is reused with alpha at 0x0D, so the 0xFF expected next shows that
    // GetChannel1T sets alpha itself.
    CPSDUtil::GetChannel1T(t, plane);
    EXPECT_EQ(test::TileGet(t, 10, 1).argb, 0xFF0D0D0Du);
}

// Zero rows over absent tiles stay absent: an empty decoded layer holds no memory.
TEST(PsdChannelDecode, ZeroPlaneLeavesTilesAbsent)
{
    CImage8 plane(300, 300);
    plane.Fill(TBpp8{0});
    // A single nonzero pixel near the far corner must bring in exactly one tile, which also rules
    // out a decoder that stores nothing at all.
    plane.PixelSet(290, 290, TBpp8{1});
    CImageTile<CImage32> t;
    t.Resize(300, 300);
    CPSDUtil::GetChannel4T(t, plane, 0);
    EXPECT_EQ(t.AllocatedTiles(), 1);
}

} // namespace
} // namespace zelk
