// The tile pack and the row stream of the native format: byte layout, every writer and
// both compressors for every pixel type, the parallel writer's order, and damaged input.
#include "_vazav/qvp/qvp_tile_pack.h"

#include "tests/_vazav/layer/tile_test_util.h"
#include "tests/_vazav/qvp/qvp_tile_pack_test_util.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace zelk;
using namespace zelk::test;

namespace {

// The shape shared by all pack writers: image, output file, and true for zlib or false for snappy.
// The result says whether writing succeeded.
template <class T>
using TWriter = std::function<bool(T&, CFileSeek*, bool)>;

// Runs one writer into memory and returns the bytes; ok, when given, receives the writer's result.
// A plain lambda needs the image type spelled out, as in Pack<T>(...), because T can't be deduced
// through std::function from a lambda.
template <class T>
Bytes Pack(T& image, bool zlib, const TWriter<T>& writer, bool* ok = nullptr)
{
    return WrittenBytes([&](CFileSeek* f) { return writer(image, f, zlib); }, ok);
}

// Tests pick writers by position: 0 is the single writer that the others are measured against, 1
// the parallel writer with one worker, and 3 the one that decides for itself. A new entry belongs
// at the end.
template <class T>
std::vector<std::pair<std::string, TWriter<T>>> AllWriters()
{
    return {
        {"single", [](T& i, CFileSeek* f, bool z) { return GetPackedTile2_Old(i, f, z); }},
        {"one worker", [](T& i, CFileSeek* f, bool z) { return GetPackedTile2_Workers(i, f, z, 1); }},
        {"three workers", [](T& i, CFileSeek* f, bool z) { return GetPackedTile2_Workers(i, f, z, 3); }},
        {"automatic", [](T& i, CFileSeek* f, bool z) { return GetPackedTile2_MT(i, f, z); }},
    };
}

// Reads with the serial reader into an image of the given size and returns the reader's result.
template <class T>
bool Unpack(const Bytes& pack, T& out, int w, int h)
{
    // A pack names cells but not the size of the image, so the caller has to supply it before
    // reading.
    EXPECT_TRUE(out.Resize(w, h));
    return ExtractPackedTile2_Old(out, pack.data(), int(pack.size()));
}

// 5 x 3 cells: four patterned tiles, two flat tiles of a non-zero colour, the rest empty.
template <class T>
void MixedImage(T& image)
{
    // With 128-pixel cells, 600 x 300 needs 5 columns and 3 rows, and the last of each is cut by
    // the image edge. Cell (4, 2) lies in the corner and is cut both ways, with 88 x 44 pixels
    // inside the image.
    ASSERT_TRUE(image.Resize(600, 300));
    PatternTile(image, 0, 0, 1);
    PatternTile(image, 2, 0, 2);
    PatternTile(image, 1, 1, 3);
    PatternTile(image, 4, 2, 4);
    FlatCell(image, 3, 0, PixOf<T>(77));
    FlatCell(image, 0, 2, PixOf<T>(5));
}

// The plain pixels of both images agree over the first width pixels of every row.
template <class T>
::testing::AssertionResult SameWithinWidth(const T& a, const T& b)
{
    using Plain = typename T::ImageType;
    using Traits = detail::NTileTraits<Plain>;
    // Tiles may hold pixels past the image's width, which the row stream keeps only up to its last
    // group of 64. Exporting to plain images and comparing just the width leaves those out; at 32
    // bits, 300 pixels are 1200 bytes per row.
    Plain pa, pb;
    if (!a.Export(&pa) || !b.Export(&pb)) return ::testing::AssertionFailure() << "export failed";
    const size_t bytes = size_t(a.Width()) * Traits::BITS / 8;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(Traits::Row(&pa, y), Traits::Row(&pb, y), bytes) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

const TBpp32 kRed = MakeBpp32(0xFFFF0000u);

// The bytes of a 32-bit tile of one colour, as stored.
Bytes Flat32(TBpp32 c)
{
    // 128 * 128 pixels of four bytes make 65536 bytes, the size a 32-bit record must inflate to.
    Bytes b;
    for (int i = 0; i < 128 * 128; ++i) PutWord(b, c.argb);
    return b;
}

template <class T>
class QvpTilePackTypes : public ::testing::Test {};
// Each TYPED_TEST below runs once for every tiled image type in the list, so sizes in those tests
// have to come from T and its traits.
TYPED_TEST_SUITE(QvpTilePackTypes, TiledTypes);

} // namespace

// ---------------------------------------------------------------- every type, every writer

TYPED_TEST(QvpTilePackTypes, EveryWriterAndBothCompressorsRoundTrip)
{
    using T = TypeParam;
    T source;
    MixedImage(source);
    for (const bool zlib : {true, false}) {
        for (const auto& [name, writer] : AllWriters<T>()) {
            SCOPED_TRACE(name + (zlib ? " zlib" : " snappy"));
            bool ok = false;
            const Bytes pack = Pack(source, zlib, writer, &ok);
            ASSERT_TRUE(ok);
            // The head is two words, so at least 8 bytes must be there before both are read.
            ASSERT_GE(pack.size(), 8u);
            // Four patterned and two flat cells are written; the nine empty cells of the 15 get no
            // record.
            EXPECT_EQ(WordAt(pack, 0), 6u);
            EXPECT_EQ(WordAt(pack, 4), 128u);
            const std::vector<TileRecord> records = Records(pack);
            ASSERT_EQ(records.size(), 6u);
            for (const TileRecord& r : records) {
                // The method word of a record is 0 for zlib and 1 for snappy, and the reader picks
                // its decompressor by it.
                EXPECT_EQ(r.method, zlib ? 0u : 1u);
                EXPECT_EQ(r.offset % 4, 0u);
                // The libraries themselves read each tile back to whole tile bytes.
                EXPECT_EQ(Inflate(pack, r, size_t(T::TILE_BYTES)).size(), size_t(T::TILE_BYTES));
            }
            // The last record is padded as well: 16 header bytes, then the data rounded up to a
            // multiple of four. Data of 10 bytes takes 12, and the pack ends exactly there.
            EXPECT_EQ(Records(pack).back().offset + 16 + (records.back().size + 3) / 4 * 4,
                      pack.size());
            T back;
            // One reader serves all writers. Each record carries its own cell position, so the
            // order in which workers wrote the tiles doesn't matter here.
            EXPECT_TRUE(Unpack(pack, back, 600, 300));
            EXPECT_TRUE(SameImage(source, back));
        }
    }
}

TYPED_TEST(QvpTilePackTypes, RowStreamRoundTripsTheRowsOfNonEmptyTileRows)
{
    using T = TypeParam;
    using Traits = detail::NTileTraits<typename T::ImageType>;
    T source;
    ASSERT_TRUE(source.Resize(300, 300));
    // Only tile row 1 holds anything; the second tile reaches past the width.
    PatternTile(source, 1, 1, 9);
    PatternTile(source, 2, 1, 10);
    // The buffer starts far smaller than the stream and has to grow while rows are added; m_error
    // would tell of a failure on the way.
    CBitBuffer stream(1024);
    EXPECT_TRUE(GetPackedTile_Old(source, &stream));
    ASSERT_FALSE(stream.m_error);

    // Five groups of 64 pixels per row; rows 128 .. 255 and no others.
    const size_t rowBytes = 320 * Traits::BITS / 8;
    // A width of 300 is rounded up to 320 pixels. At 32 bits a record is 4 + 1280 bytes, and 128
    // of them make 164352.
    ASSERT_EQ(size_t(stream.m_bytePos), 128 * (4 + rowBytes));
    const Bytes bytes(stream.m_data, stream.m_data + stream.m_bytePos);
    // Each record begins with the image row it belongs to, so the first one says 128. That is how
    // the reader can place rows when whole tile rows were left out.
    for (size_t i = 0; i < 128; ++i) EXPECT_EQ(WordAt(bytes, i * (4 + rowBytes)), 128 + i);

    T back;
    ASSERT_TRUE(back.Resize(300, 300));
    EXPECT_TRUE(ExtractPackedTile_Old(back, bytes.data(), int(bytes.size())));
    EXPECT_TRUE(SameWithinWidth(source, back));
    // Cell (0, 1) lies in a written tile row, so its zero pixels are in the stream, yet reading
    // them must not allocate a tile. Cell (0, 0) belongs to a tile row that was never written.
    EXPECT_EQ(back.Tile(0, 1), nullptr);
    EXPECT_EQ(back.Tile(0, 0), nullptr);
}

// ---------------------------------------------------------------- layout, worked by hand

TEST(QvpTilePack, AnEmptyImagePacksAsFourZeroBytes)
{
    CImageTile<CImage32> image;
    ASSERT_TRUE(image.Resize(300, 200));
    for (const auto& [name, writer] : AllWriters<CImageTile<CImage32>>()) {
        SCOPED_TRACE(name);
        const Bytes pack = Pack(image, true, writer);
        // With no tiles only the count is written, without the tile size word, so the reader has
        // to accept a pack shorter than the usual 8-byte head.
        EXPECT_EQ(pack, Bytes(4, 0));
        CImageTile<CImage32> back;
        EXPECT_TRUE(Unpack(pack, back, 300, 200));
        EXPECT_EQ(back.ColoredRect().width, 0);
    }
}

// A flat cell is kept as a colour without pixel memory. The writer spreads it over a full tile,
// and the reader has to notice that all pixels are equal and turn it back into a colour, or flat
// areas would take up memory after every load.
TEST(QvpTilePack, AFlatTileIsWrittenWholeAndReadBackFlat)
{
    CImageTile<CImage32> image;
    ASSERT_TRUE(image.Resize(256, 128));
    FlatCell(image, 1, 0, kRed);
    for (const bool zlib : {true, false}) {
        SCOPED_TRACE(zlib ? "zlib" : "snappy");
        const Bytes pack = Pack(image, zlib, AllWriters<CImageTile<CImage32>>()[0].second);
        const std::vector<TileRecord> records = Records(pack);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].x, 1u);
        EXPECT_EQ(records[0].y, 0u);
        // Blue, green, red, alpha: 00 00 FF FF over and over.
        EXPECT_EQ(Inflate(pack, records[0], 65536), Flat32(kRed));
        CImageTile<CImage32> back;
        EXPECT_TRUE(Unpack(pack, back, 256, 128));
        // No tile but the right colour means the cell came back flat; its neighbour, which had no
        // record, must have colour 0 as well.
        EXPECT_EQ(back.Tile(1, 0), nullptr);
        EXPECT_EQ(back.TileColor(1, 0), kRed);
        EXPECT_EQ(back.Tile(0, 0), nullptr);
        EXPECT_EQ(back.TileColor(0, 0).argb, 0u);
    }
}

TEST(QvpTilePack, AFlatOneBitTileIsAllOnes)
{
    CImageTile<CImage1> image;
    ASSERT_TRUE(image.Resize(128, 128));
    FlatCell(image, 0, 0, TBpp1{1});
    const Bytes pack = Pack(image, true, AllWriters<CImageTile<CImage1>>()[0].second);
    const std::vector<TileRecord> records = Records(pack);
    ASSERT_EQ(records.size(), 1u);
    // One bit per pixel gives 128 * 128 / 8 = 2048 bytes. The value 1 has to set all eight bits of
    // each byte, not just the lowest.
    EXPECT_EQ(Inflate(pack, records[0], 2048), Bytes(2048, 0xFF));
}

TEST(QvpTilePack, SixteenBitValuesAndChannelsAreLittleEndian)
{
    CImageTile<CImage16> mask;
    ASSERT_TRUE(mask.Resize(128, 128));
    // The two bytes differ, so a swapped order would show: 0x1234 is stored as 34 12.
    FlatCell(mask, 0, 0, TBpp16{0x1234});
    const Bytes m = Pack(mask, false, AllWriters<CImageTile<CImage16>>()[0].second);
    ASSERT_EQ(Records(m).size(), 1u);
    Bytes expected;
    for (int i = 0; i < 128 * 128; ++i) expected.insert(expected.end(), {0x34, 0x12});
    EXPECT_EQ(Inflate(m, Records(m)[0], expected.size()), expected);

    CImageTile<CImage64> deep;
    ASSERT_TRUE(deep.Resize(128, 128));
    // Every byte of the colour is different, so exchanged channels as well as exchanged bytes
    // would be seen. Alpha is not zero, so the colour isn't a transparent one.
    TBpp64 c;
    c.b = 0x0102;
    c.g = 0x0304;
    c.r = 0x0506;
    c.a = 0xFFFE;
    FlatCell(deep, 0, 0, c);
    const Bytes d = Pack(deep, true, AllWriters<CImageTile<CImage64>>()[0].second);
    ASSERT_EQ(Records(d).size(), 1u);
    // Blue, green, red, alpha, each low byte first.
    expected.clear();
    for (int i = 0; i < 128 * 128; ++i)
        expected.insert(expected.end(), {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0xFE, 0xFF});
    EXPECT_EQ(Inflate(d, Records(d)[0], expected.size()), expected);
}

TEST(QvpTilePack, ATransparentFlatColourIsWrittenButReadsBackEmpty)
{
    CImageTile<CImage32> image;
    ASSERT_TRUE(image.Resize(128, 128));
    // The alpha is 0 but the colour bits are set, so the value is not zero. The writer tests the
    // whole value and writes a record, while the reader goes by alpha and leaves the cell empty.
    image.SetTileColor(0, 0, MakeBpp32(0x00FFFFFFu));
    const Bytes pack = Pack(image, true, AllWriters<CImageTile<CImage32>>()[0].second);
    EXPECT_EQ(WordAt(pack, 0), 1u);
    CImageTile<CImage32> back;
    EXPECT_TRUE(Unpack(pack, back, 128, 128));
    EXPECT_EQ(back.Tile(0, 0), nullptr);
    EXPECT_EQ(back.TileColor(0, 0).argb, 0u);
}

TEST(QvpTilePack, RecordsArePaddedWithZerosToFourBytes)
{
    CImageTile<CImage8> image;
    MixedImage(image);
    const Bytes pack = Pack(image, true, AllWriters<CImageTile<CImage8>>()[0].second);
    const std::vector<TileRecord> records = Records(pack);
    ASSERT_EQ(records.size(), 6u);
    bool sawPadding = false;
    // The loop stops one short because it needs the following record. With data ending at byte 30,
    // the next record starts at 32 and bytes 30 and 31 must be zero.
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        const size_t end = records[i].offset + 16 + records[i].size;
        EXPECT_EQ(records[i + 1].offset, (end + 3) / 4 * 4);
        for (size_t at = end; at < records[i + 1].offset; ++at) EXPECT_EQ(pack[at], 0);
        // Padding depends on the compressed sizes. If all of them happened to be multiples of
        // four, the loop above would pass without testing anything, so at least one odd end is
        // required.
        sawPadding |= end % 4 != 0;
    }
    EXPECT_TRUE(sawPadding) << "no record needed padding; the fixture shows nothing";
}

// ---------------------------------------------------------------- parallel packing

TEST(QvpTilePack, WorkersListTheirTilesInTurnAndJoinInWorkerOrder)
{
    // Seven non-empty tiles t0 .. t6 in row-major order; cell (3, 1) stays empty.
    CImageTile<CImage32> image;
    ASSERT_TRUE(image.Resize(512, 256));
    std::vector<std::pair<uint32_t, uint32_t>> t;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            if (!(col == 3 && row == 1)) {
                // The running number is also the pattern's seed, so the tiles differ and a record
                // stored under the wrong cell would be noticed.
                PatternTile(image, col, row, unsigned(t.size()));
                t.emplace_back(col, row);
            }
    // Lists the cells in the order in which their records stand in the pack.
    const auto order = [](const Bytes& pack) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const TileRecord& r : Records(pack)) out.emplace_back(r.x, r.y);
        return out;
    };
    const auto three = [](CImageTile<CImage32>& i, CFileSeek* f, bool z) {
        return GetPackedTile2_Workers(i, f, z, 3);
    };
    const Bytes parallel = Pack<CImageTile<CImage32>>(image, true, three);
    // Tiles are dealt out in turn: worker 0 gets t0, t3 and t6, worker 1 gets t1 and t4, worker 2
    // gets t2 and t5. The workers' outputs are then joined by worker number, not by who finished
    // first.
    EXPECT_EQ(order(parallel),
              (std::vector<std::pair<uint32_t, uint32_t>>{t[0], t[3], t[6], t[1], t[4], t[2], t[5]}));
    EXPECT_EQ(order(Pack(image, true, AllWriters<CImageTile<CImage32>>()[0].second)), t);
    // Each tile's record is the same bytes whoever packed it, and one worker is the
    // single writer.
    const Bytes single = Pack(image, true, AllWriters<CImageTile<CImage32>>()[0].second);
    // Returns the 16 header bytes and the data of one cell's record, without padding, or nothing
    // if the cell isn't listed. The order checks above have already shown that both packs list all
    // seven.
    const auto record = [](const Bytes& pack, uint32_t x, uint32_t y) {
        for (const TileRecord& r : Records(pack))
            if (r.x == x && r.y == y)
                return Bytes(pack.begin() + long(r.offset), pack.begin() + long(r.offset + 16 + r.size));
        return Bytes();
    };
    for (const auto& [x, y] : t) EXPECT_EQ(record(parallel, x, y), record(single, x, y));
    EXPECT_EQ(Pack(image, true, AllWriters<CImageTile<CImage32>>()[1].second), single);
    // The scheduling never shows in the file.
    for (int run = 0; run < 5; ++run) EXPECT_EQ(Pack<CImageTile<CImage32>>(image, true, three), parallel);
}

TEST(QvpTilePack, PackingGoesParallelOnlyForMoreThanOneWorkersShare)
{
    // The calls below change thread settings that outlive a single call, so this object lives
    // until the test returns, also when an ASSERT leaves early.
    ThreadSettings restore;
    using T = CImageTile<CImage32>;
    const auto old = AllWriters<T>()[0].second;
    const auto automatic = AllWriters<T>()[3].second;
    const auto two = [](T& i, CFileSeek* f, bool z) { return GetPackedTile2_Workers(i, f, z, 2); };
    // With threads on and a limit of two, the automatic writer's parallel result can be compared
    // with that of exactly two workers.
    NSetMultiThread(true);
    NSetMaxThread(2);

    // 64 tiles of 32 bits are one worker's 4 MiB.
    T small;
    ASSERT_TRUE(small.Resize(1024, 1024));
    // All 8 x 8 cells are filled: 64 tiles of 65536 bytes are exactly 4 MiB. At the limit itself
    // the writer must still be the single one, whose tile order is row-major.
    for (int i = 0; i < 64; ++i) PatternTile(small, i % 8, i / 8, unsigned(i));
    EXPECT_EQ(Pack(small, true, automatic), Pack(small, true, old));

    T large;
    ASSERT_TRUE(large.Resize(2048, 1024));
    // 128 tiles are 8 MiB, twice one worker's share, so the pack has to go parallel.
    for (int i = 0; i < 128; ++i) PatternTile(large, i % 16, i / 16, unsigned(i));
    const Bytes parallel = Pack(large, true, automatic);
    EXPECT_EQ(parallel, Pack<T>(large, true, two));
    // Two workers list the even tiles before the odd ones, so the bytes differ from the single
    // writer's. Without this check, a writer that never went parallel could only be told by the
    // line above.
    EXPECT_NE(parallel, Pack(large, true, old));
    T back;
    EXPECT_TRUE(Unpack(parallel, back, 2048, 1024));
    EXPECT_TRUE(SameImage(large, back));

    // With threads switched off the size no longer counts, and even the large image is packed in
    // row-major order.
    NSetMultiThread(false);
    EXPECT_EQ(Pack(large, true, automatic), Pack(large, true, old));
}

// ---------------------------------------------------------------- damaged packs

TEST(QvpTilePackDamage, EachDamageGivesItsResult)
{
    const Bytes red = Flat32(kRed);
    const Bytes good = [&] {
        Bytes b = Head(1);
        PutRecord(b, 0, 0, 0, ZlibStream(red));
        return b;
    }();
    // One byte more than a tile holds, 65537 in all, to show that the reader doesn't accept data
    // past the tile.
    Bytes tooLong = red;
    tooLong.push_back(0);
    // Five bytes of an unknown method and no padding behind them.
    Bytes unpadded = Head(1);
    // The words are column 0, row 0, method 7 and data size 5. Method 7 is neither of the known
    // ones, and the pack ends right after the five data bytes.
    for (const uint32_t w : {0u, 0u, 7u, 5u}) PutWord(unpadded, w);
    unpadded.insert(unpadded.end(), 5, 0x11);
    // Builds a pack with one record whose fields can each be set wrong while the rest stays valid,
    // so a case fails for one reason only.
    const auto with = [&](uint32_t count, uint32_t size, uint32_t x, uint32_t y, uint32_t method,
                          const Bytes& data) {
        Bytes b = Head(count, size);
        PutRecord(b, x, y, method, data);
        return b;
    };
    // The data size is the fourth word of the record. It starts at byte 20, after the 8-byte head
    // and the words for column, row and method.
    Bytes overlong = good;
    overlong[8 + 12] = 0xFF;  // dataSize beyond the pack
    Bytes announcedTwo = good;
    announcedTwo[0] = 2;
    Bytes trailing = good;
    trailing.insert(trailing.end(), 40, 0xEE);

    // The state expected of cell (0, 0) afterwards. Neither state has an allocated tile; they
    // differ only in the cell's colour.
    enum Cell { Empty, Red };
    struct Case {
        const char* name;
        Bytes pack;
        bool ok;
        Cell cell00;
    };
    // The result separates two kinds of damage. A bad head, a cell outside the image, or data that
    // is cut off or of the wrong size gives false. A corrupt zlib stream or an unknown method
    // costs only its own tile, and the read goes on to true. Tiles read before a failure stay, as
    // in the last case. Column 2 is outside because an image 256 wide has only columns 0 and 1.
    const std::vector<Case> cases = {
        {"nothing", {}, true, Empty},
        {"count 0", Bytes(4, 0), true, Empty},
        {"count 0 and junk", Bytes{0, 0, 0, 0, 9, 9, 9}, true, Empty},
        {"five bytes", Bytes{1, 0, 0, 0, 128}, false, Empty},
        {"one good tile", good, true, Red},
        {"bytes after the last record", trailing, true, Red},
        {"last record unpadded", unpadded, true, Empty},
        {"head only", Head(1), false, Empty},
        {"tile size 256", with(1, 256, 0, 0, 0, ZlibStream(red)), false, Empty},
        {"tile size 0", with(1, 0, 0, 0, 0, ZlibStream(red)), false, Empty},
        {"column outside", with(1, 128, 2, 0, 0, ZlibStream(red)), false, Empty},
        {"negative row", with(1, 128, 0, 0xFFFFFFFFu, 0, ZlibStream(red)), false, Empty},
        {"data past the end", overlong, false, Empty},
        {"zlib larger than a tile", with(1, 128, 0, 0, 0, ZlibStream(tooLong)), false, Empty},
        {"snappy of another size", with(1, 128, 0, 0, 1, SnappyBlock(Bytes(1000, 7))), false, Empty},
        {"snappy tile", with(1, 128, 0, 0, 1, SnappyBlock(red)), true, Red},
        {"corrupt zlib", with(1, 128, 0, 0, 0, Bytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0x00}), true, Empty},
        {"unknown method", with(1, 128, 0, 0, 7, ZlibStream(red)), true, Empty},
        {"two announced, one there", announcedTwo, false, Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageTile<CImage32> image;
        EXPECT_EQ(Unpack(c.pack, image, 256, 256), c.ok);
        EXPECT_EQ(image.Tile(0, 0), nullptr);
        EXPECT_EQ(image.TileColor(0, 0), c.cell00 == Red ? kRed : MakeBpp32(0));
        // Even the red tile is stored as a flat colour, so no case may leave pixel memory behind.
        EXPECT_EQ(image.AllocatedTiles(), 0);
    }
}

TEST(QvpTilePackDamage, ATruncatedPackKeepsOnlyWholeTilesDecodedBeforeTheCut)
{
    CImageTile<CImage32> source;
    MixedImage(source);
    const Bytes pack = Pack(source, true, AllWriters<CImageTile<CImage32>>()[0].second);
    const std::vector<TileRecord> records = Records(pack);
    // The end of the last record's data without its padding. A cut within those padding bytes
    // loses nothing, so the read must still succeed.
    const size_t complete = records.back().offset + 16 + records.back().size;
    // Around every record boundary, and evenly over the rest.
    std::vector<size_t> cuts;
    // A record's header is 16 bytes, so offsets from -3 to 20 reach from the padding before it,
    // through every header byte, into the first bytes of data.
    for (const TileRecord& r : records)
        for (int d = -3; d <= 20; ++d) cuts.push_back(size_t(std::max<int64_t>(0, int64_t(r.offset) + d)));
    for (size_t at = 0; at < pack.size(); at += pack.size() / 97 + 1) cuts.push_back(at);
    for (const size_t cut : cuts) {
        // Offsets added to the last record can pass the end of the pack, and there would be
        // nothing to cut.
        if (cut >= pack.size()) continue;
        SCOPED_TRACE(cut);
        const Bytes part(pack.begin(), pack.begin() + cut);
        CImageTile<CImage32> back;
        // A cut at 0 leaves an empty pack, which reads as an image without tiles. Any other cut
        // before the end of the last data must report failure.
        EXPECT_EQ(Unpack(part, back, 600, 300), cut >= complete || cut == 0);
        for (int row = 0; row < back.TileRows(); ++row)
            for (int col = 0; col < back.TileCols(); ++col)
                if (back.Tile(col, row) || back.TileColor(col, row).argb != 0) {
                    // Only one cell is copied from each image into a blank one of the same size,
                    // so SameImage judges that cell alone. Cells that weren't reached are passed
                    // over, but a filled one must match the source completely, which rules out
                    // half-decoded tiles.
                    CImageTile<CImage32> one, expect;
                    ASSERT_TRUE(one.Resize(600, 300));
                    ASSERT_TRUE(expect.Resize(600, 300));
                    one.CopyTile(col, row, back);
                    expect.CopyTile(col, row, source);
                    EXPECT_TRUE(SameImage(expect, one)) << col << "," << row;
                }
    }
}

// The reader's result isn't compared, since a changed byte can still leave a readable pack. What
// counts is that each read comes back, whatever the sizes and positions claim.
TEST(QvpTilePackDamage, CorruptedBytesAndWordsNeverBreakTheReader)
{
    for (const bool zlib : {true, false}) {
        CImageTile<CImage16> source;
        MixedImage(source);
        const Bytes pack = Pack(source, zlib, AllWriters<CImageTile<CImage16>>()[0].second);
        const std::vector<TileRecord> records = Records(pack);
        // Every header word set to extreme values.
        std::vector<size_t> words = {0, 4};
        // Two head words and four in each of six records make 26 words, and each is tried with
        // five values.
        for (const TileRecord& r : records)
            for (size_t k = 0; k < 16; k += 4) words.push_back(r.offset + k);
        // As signed numbers the values are 0, 1, the largest, the smallest and -1, the ones most
        // likely to upset range checks and sums of offsets. They are written low byte first, as
        // the format stores them.
        for (const size_t at : words)
            for (const uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
                Bytes bad = pack;
                for (int i = 0; i < 4; ++i) bad[at + size_t(i)] = uint8_t(v >> (8 * i));
                CImageTile<CImage16> back;
                Unpack(bad, back, 600, 300);
            }
        // Single bytes flipped over the whole pack.
        for (size_t at = 0; at < pack.size(); at += pack.size() / 211 + 1) {
            Bytes bad = pack;
            bad[at] ^= 0x5A;
            CImageTile<CImage16> back;
            Unpack(bad, back, 600, 300);
        }
    }
}

TEST(QvpRowStream, ARowIsFourBytesAndWholeGroupsOfSixtyFourPixels)
{
    CImageTile<CImage32> image;
    // A width of 100 is rounded up to two groups of 64, so each row carries 128 pixels. The image
    // ends after ten rows, and the stream must stop there instead of filling the tile's 128.
    ASSERT_TRUE(image.Resize(100, 10));
    SetPixel(image, 99, 3, kRed);
    CBitBuffer stream(1024);
    GetPackedTile_Old(image, &stream);
    // All ten rows of the one tile row, 4 + 128 * 4 bytes each.
    ASSERT_EQ(stream.m_bytePos, 10 * 516);
    const Bytes bytes(stream.m_data, stream.m_data + stream.m_bytePos);
    // Records have equal length, so row 3 starts at 3 * 516 = 1548. Its row number comes first,
    // and pixel 99 follows 99 * 4 bytes after that; pixel 98 shows that the red didn't land one
    // place too early.
    EXPECT_EQ(WordAt(bytes, 3 * 516), 3u);
    EXPECT_EQ(WordAt(bytes, 3 * 516 + 4 + 99 * 4), kRed.argb);
    EXPECT_EQ(WordAt(bytes, 3 * 516 + 4 + 98 * 4), 0u);
}

TEST(QvpRowStream, DamagedStreamsKeepTheWholeRecords)
{
    CImageTile<CImage8> source;
    ASSERT_TRUE(source.Resize(64, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) SetPixel(source, x, y, TBpp8{uint8_t(1 + x + y * 64)});
    CBitBuffer stream(1024);
    GetPackedTile_Old(source, &stream);
    const Bytes whole(stream.m_data, stream.m_data + stream.m_bytePos);
    // One group of 64 pixels at one byte each plus the row number makes 68 bytes per record.
    ASSERT_EQ(whole.size(), 4u * 68);

    // Two and a half records: the first two rows arrive, the result is false.
    CImageTile<CImage8> back;
    ASSERT_TRUE(back.Resize(64, 4));
    // 2 * 68 + 30 = 166 bytes end inside the third record, whose row must then not be written even
    // in part.
    EXPECT_FALSE(ExtractPackedTile_Old(back, whole.data(), 2 * 68 + 30));
    for (int x = 0; x < 64; ++x) {
        TBpp8 c{};
        // Where a cell has no pixel memory, PixelAddress gives null and puts the cell's colour in
        // c, so both ways have to be read.
        const auto* p = back.PixelAddress(x, 1, &c);
        EXPECT_EQ(p ? p->v : c.v, 1 + x + 64);
        const auto* q = back.PixelAddress(x, 2, &c);
        EXPECT_EQ(q ? q->v : c.v, 0);
    }
    // A row outside the image is skipped.
    Bytes outside = whole;
    // Byte 68 is the low byte of the second record's row number. It turns row 1 into row 64 of an
    // image with four rows.
    outside[68] = 0x40;
    CImageTile<CImage8> skipped;
    ASSERT_TRUE(skipped.Resize(64, 4));
    // A row number outside the image isn't an error: its record is passed over, the result stays
    // true, and row 1 remains 0 because nothing else fills it.
    EXPECT_TRUE(ExtractPackedTile_Old(skipped, outside.data(), int(outside.size())));
    TBpp8 c{};
    const auto* p = skipped.PixelAddress(5, 1, &c);
    EXPECT_EQ(p ? p->v : c.v, 0);
    // Every prefix reads without harm; only whole streams succeed.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        CImageTile<CImage8> part;
        ASSERT_TRUE(part.Resize(64, 4));
        // The stream doesn't say how many rows it holds, so cuts at 68, 136 and 204 look complete
        // and succeed; every other length ends inside a record and fails.
        EXPECT_EQ(ExtractPackedTile_Old(part, whole.data(), int(cut)), cut % 68 == 0) << cut;
    }
}
