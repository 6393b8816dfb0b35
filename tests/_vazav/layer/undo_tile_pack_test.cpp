/*
 * Checks that CTilePacker turns a tiled image into a stream of records and back, and that a
 * damaged stream is refused whole. Encode fills the stream the packer holds and Decode reads that
 * same stream into a target, so a test can inspect or overwrite it between the two calls. Layout
 * tests copy the stream and hand it to Parse, which reads the records without the packer. Image
 * tests compare the target with an image built by hand or with a copy taken before decoding.
 */
#include "_vazav/layer/undo_tile_pack.h"
#include "tests/_vazav/layer/tile_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelk {
namespace {

using test::FlatCell;
using test::PatternTile;
using test::PixOf;
using test::SameImage;
using test::Snapshot;
using test::SolidTile;

// One record as the stream lays it out, read independently of the packer.
struct NParsed {
    // kind tells how the cell is held: 0 is the raw tile, 2 a Snappy block, 255 one colour and 128
    // an absent zero cell with no body. body leaves out the length word that kinds 0 and 2 carry,
    // and the padding.
    uint32_t col, row, kind;
    size_t bytes; // the whole record, padding included
    std::vector<uint8_t> body;
};

// Builds the word byte by byte, lowest byte first, so neither the alignment of p nor the byte
// order of the machine matters: FF 00 00 00 reads as 255.
uint32_t WordAt(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Rounds up to a multiple of 4: a flat 8-bit record of 12 + 1 = 13 bytes takes 16, while 12 stays
// 12.
size_t Pad4(size_t n) { return (n + 3) / 4 * 4; }

// Copies the bytes written so far, so the result outlives a later Free of the stream.
std::vector<uint8_t> StreamBytes(const CBitBuffer& s)
{
    return std::vector<uint8_t>(s.m_data, s.m_data + s.m_bytePos);
}

// Parses a sound stream of pixels of pixelBytes bytes; fails the test otherwise.
std::vector<NParsed> Parse(const std::vector<uint8_t>& s, size_t pixelBytes)
{
    std::vector<NParsed> out;
    EXPECT_GE(s.size(), 4u);
    // EXPECT records a failure but does not stop, and ASSERT cannot be used in a function that
    // returns a value. Each check is therefore repeated as an early return before the bytes are
    // read.
    if (s.size() < 4) return out;
    const uint32_t n = WordAt(s.data());
    size_t pos = 4;
    for (uint32_t k = 0; k < n; ++k) {
        EXPECT_LE(pos + 12, s.size());
        if (pos + 12 > s.size()) return out;
        NParsed r{WordAt(&s[pos]), WordAt(&s[pos + 4]), WordAt(&s[pos + 8]), 12, {}};
        size_t body = 0, head = 12;
        if (r.kind == 255) body = pixelBytes;
        else if (r.kind == 0 || r.kind == 2) {
            body = WordAt(&s[pos + 12]);
            head = 16;
        } else EXPECT_EQ(r.kind, 128u);
        // Padding counts from the start of the record and covers header and body together, so
        // every record starts on a multiple of 4.
        r.bytes = Pad4(head + body);
        EXPECT_LE(pos + r.bytes, s.size());
        if (pos + r.bytes > s.size()) return out;
        r.body.assign(s.begin() + long(pos + head), s.begin() + long(pos + head + body));
        out.push_back(r);
        pos += r.bytes;
    }
    // Bytes left over after the last counted record are a failure too, so a count that is too low
    // does not pass.
    EXPECT_EQ(pos, s.size());
    return out;
}

// ---------------------------------------------------------------- every depth

template <class TImage>
class TilePackDepth : public ::testing::Test {
protected:
    using P = typename TImage::PixelType;
    // 300 x 200: a 3 x 2 grid whose cells show each way a tile can be held.
    //   (0,0) patterned  (1,0) present, one colour  (2,0) present, all zero
    //   (0,1) absent, flat colour  (1,1) absent, 0  (2,1) patterned
    void SetUp() override
    {
        // With 128-pixel tiles, 300 needs 3 columns and 200 needs 2 rows; the last column holds
        // only x 256 to 299 of the image.
        ASSERT_TRUE(src.Resize(300, 200));
        PatternTile(src, 0, 0, 1);
        SolidTile(src, 1, 0, PixOf<TImage>(11));
        SolidTile(src, 2, 0, P{});
        FlatCell(src, 0, 1, PixOf<TImage>(21));
        PatternTile(src, 2, 1, 2);
        // A target that differs everywhere, so that every cell must be written.
        ASSERT_TRUE(dst.Resize(300, 200));
        // Seeds run from 100 to 103, apart from the 1 and 2 used in src, so a cell Decode fails to
        // write cannot match by chance.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) PatternTile(dst, col, row, 100 + unsigned(col + row));
    }
    TImage src, dst;
};

using AllDepths = ::testing::Types<CImageTile<CImage64>, CImageTile<CImage32>, CImageTile<CImage16>,
                                   CImageTile<CImage8>, CImageTile<CImage1>>;
TYPED_TEST_SUITE(TilePackDepth, AllDepths);

TYPED_TEST(TilePackDepth, RoundTripKeepsPatternsAndTurnsUniformTilesFlat)
{
    using P = typename TypeParam::PixelType;
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        // The first mode has already decoded into dst. Without filling it with patterns again, the
        // second mode would pass even if its Decode wrote nothing.
        this->SetUp();
        CTilePacker<TypeParam> packer(mode);
        ASSERT_TRUE(packer.Encode(this->src, nullptr));
        ASSERT_TRUE(packer.Decode(this->dst));

        // Uniform tiles come back as absent cells of their colour, zero ones too.
        TypeParam expected;
        ASSERT_TRUE(expected.Resize(300, 200));
        PatternTile(expected, 0, 0, 1);
        FlatCell(expected, 1, 0, PixOf<TypeParam>(11));
        FlatCell(expected, 0, 1, PixOf<TypeParam>(21));
        PatternTile(expected, 2, 1, 2);
        EXPECT_TRUE(SameImage(this->dst, expected));
        EXPECT_EQ(this->dst.TileColor(2, 0), P{});
        // A zero tile that was present in src must come back with no tile behind it, not as a tile
        // full of zeros.
        EXPECT_EQ(this->dst.Tile(2, 0), nullptr);
    }
}

TYPED_TEST(TilePackDepth, RecordKindsAndSizesFollowTheLayout)
{
    using Packer = CTilePacker<TypeParam>;
    const size_t pixelBytes = sizeof(typename TypeParam::PixelType);
    // 1-bit tiles hold 128 x 128 bits; the others 128 x 128 pixels.
    const bool oneBit = std::is_same<typename TypeParam::PixelType, TBpp1>::value;
    // 128 x 128 / 8 = 2048 bytes at 1 bit; at 64 bits it is 16384 x 8 = 131072.
    const size_t expectTile = oneBit ? 2048 : 16384 * pixelBytes;
    EXPECT_EQ(size_t(Packer::TILE_BYTES), expectTile);

    Packer packer(0);
    ASSERT_TRUE(packer.Encode(this->src, nullptr));
    const std::vector<NParsed> recs = Parse(StreamBytes(packer.Stream()), pixelBytes);
    ASSERT_EQ(recs.size(), 6u);
    // Records run row by row. Cells (2,0) and (1,1) are both zero but differ in kind: the present
    // tile is written as a flat colour, 255, and the absent cell as 128.
    const uint32_t order[6][3] = {{0, 0, 0},   {1, 0, 255}, {2, 0, 255},
                                  {0, 1, 255}, {1, 1, 128}, {2, 1, 0}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(recs[i].col, order[i][0]) << i;
        EXPECT_EQ(recs[i].row, order[i][1]) << i;
        EXPECT_EQ(recs[i].kind, order[i][2]) << i;
    }
    EXPECT_EQ(recs[0].bytes, 16 + expectTile);
    // 12 + 1 and 12 + 2 bytes both pad to 16, a 4-byte pixel gives 16 exactly and an 8-byte pixel
    // gives 20.
    EXPECT_EQ(recs[1].bytes, Pad4(12 + pixelBytes));
    EXPECT_EQ(recs[4].bytes, 12u);
    // The flat colour is stored as the pixel's bytes; a present zero tile as 0.
    const auto c = PixOf<TypeParam>(11);
    EXPECT_EQ(std::memcmp(recs[1].body.data(), &c, pixelBytes), 0);
    for (uint8_t b : recs[2].body) EXPECT_EQ(b, 0);
}

TYPED_TEST(TilePackDepth, SnappyRecordsHoldTheRawBlockCompressed)
{
    CTilePacker<TypeParam> packer(2);
    ASSERT_TRUE(packer.Encode(this->src, nullptr));
    const std::vector<NParsed> recs =
        Parse(StreamBytes(packer.Stream()), sizeof(typename TypeParam::PixelType));
    ASSERT_EQ(recs.size(), 6u);
    EXPECT_EQ(recs[0].kind, 2u);
    EXPECT_EQ(recs[5].kind, 2u);
    // The pattern repeats, so the block is far smaller than the tile.
    EXPECT_LT(recs[0].body.size(), size_t(CTilePacker<TypeParam>::TILE_BYTES) / 2);
}

TYPED_TEST(TilePackDepth, DirtyCellsPackOnlyTheirTilesAndLeaveTheRestAlone)
{
    // The dirty cells are as large as the tiles, so each one maps to a single tile: (260, 150)
    // falls in column 260 / 128 = 2, row 150 / 128 = 1.
    CDirtyRect dirty(300, 200, 128);
    dirty.Add(260, 150, 5, 5); // cell (2, 1)
    dirty.Add(140, 3, 1, 1);   // cell (1, 0)
    dirty.Add(141, 9, 2, 2);   // cell (1, 0) again
    CTilePacker<TypeParam> packer(2);
    ASSERT_TRUE(packer.Encode(this->src, dirty));
    const std::vector<NParsed> recs =
        Parse(StreamBytes(packer.Stream()), sizeof(typename TypeParam::PixelType));
    ASSERT_EQ(recs.size(), 2u);
    // Cell (1,0) was marked after (2,1) and twice, yet it comes first and once: records follow the
    // grid, not the order of the Add calls.
    EXPECT_EQ(recs[0].col, 1u);
    EXPECT_EQ(recs[0].row, 0u);
    EXPECT_EQ(recs[1].col, 2u);
    EXPECT_EQ(recs[1].row, 1u);

    TypeParam expected;
    // Must be taken before Decode: it holds the old patterns of the four cells that were not
    // packed, which have to survive.
    Snapshot(this->dst, expected);
    FlatCell(expected, 1, 0, PixOf<TypeParam>(11));
    PatternTile(expected, 2, 1, 2);
    ASSERT_TRUE(packer.Decode(this->dst));
    EXPECT_TRUE(SameImage(this->dst, expected));
}

// ---------------------------------------------------------------- layout cases

TEST(TilePack, RectangleCoversTheTilesItTouches)
{
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(300, 200));
    const struct {
        NRECT r;
        std::vector<std::pair<uint32_t, uint32_t>> cells;
    } cases[] = {
        {NRECT(130, 5, 10, 10), {{1, 0}}},
        {NRECT(127, 127, 2, 2), {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {NRECT(256, 0, 44, 1), {{2, 0}}},
        {NRECT(0, 0, 0, 0), {}},
    };
    for (const auto& c : cases) {
        CTilePacker32 packer(2);
        ASSERT_TRUE(packer.Encode(img, &c.r));
        // The image has no tiles, so every record is kind 128. Parse wants at least 4 bytes, so
        // the empty rectangle must still write a count, of 0. The 2 x 2 rectangle at 127 reaches
        // pixel 128 and so touches four tiles.
        const std::vector<NParsed> recs = Parse(StreamBytes(packer.Stream()), 4);
        ASSERT_EQ(recs.size(), c.cells.size()) << c.r.x << "," << c.r.y;
        for (size_t i = 0; i < recs.size(); ++i) {
            EXPECT_EQ(recs[i].col, c.cells[i].first);
            EXPECT_EQ(recs[i].row, c.cells[i].second);
            EXPECT_EQ(recs[i].kind, 128u);
        }
    }
}

TEST(TilePack, FlatRecordSizesPerDepth)
{
    CImageTile<CImage8> img8;
    ASSERT_TRUE(img8.Resize(128, 128));
    SolidTile(img8, 0, 0, TBpp8{7});
    CTilePacker8 p8(2);
    ASSERT_TRUE(p8.Encode(img8, nullptr));
    const std::vector<uint8_t> s8 = StreamBytes(p8.Stream());
    ASSERT_EQ(s8.size(), 4u + 16u);
    // Count 1, column 0, row 0, kind 255, then the colour 7. The three padding bytes are compared
    // as well and must be zero.
    const uint8_t expect8[20] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(std::memcmp(s8.data(), expect8, 20), 0);

    CImageTile<CImage64> img64;
    ASSERT_TRUE(img64.Resize(128, 128));
    FlatCell(img64, 0, 0, MakeBpp64(0x1111222233334444ull));
    CTilePacker64 p64(0);
    ASSERT_TRUE(p64.Encode(img64, nullptr));
    EXPECT_EQ(StreamBytes(p64.Stream()).size(), 4u + 20u);
}

TEST(TilePack, EmptyDirtyMapLeavesThePackerEmpty)
{
    CImageTile<CImage8> img;
    ASSERT_TRUE(img.Resize(200, 200));
    PatternTile(img, 0, 0, 3);
    CImageTile<CImage8> before;
    Snapshot(img, before);
    CDirtyRect dirty(200, 200, 128);
    CTilePacker8 packer(2);
    ASSERT_TRUE(packer.Encode(img, dirty));
    EXPECT_FALSE(packer.HasData());
    // Unlike an empty rectangle, an empty dirty map writes not even a count, and Decode then
    // succeeds without touching the image. A stream emptied after a real Encode must fail instead,
    // as the truncation test expects at length 0.
    EXPECT_EQ(packer.Stream().m_bytePos, 0);
    EXPECT_TRUE(packer.Decode(img));
    EXPECT_TRUE(SameImage(img, before));
}

TEST(TilePack, CoarseDirtyCellsPackEveryTileTheyCover)
{
    CImageTile<CImage8> img;
    ASSERT_TRUE(img.Resize(512, 256));
    CDirtyRect dirty(512, 256, 256);
    dirty.Add(300, 10, 1, 1); // the 256-pixel cell (1, 0): tiles 2..3 x 0..1
    CTilePacker8 packer(2);
    ASSERT_TRUE(packer.Encode(img, dirty));
    const std::vector<NParsed> recs = Parse(StreamBytes(packer.Stream()), 1);
    ASSERT_EQ(recs.size(), 4u);
    // The one coarse cell spans x 256 to 511 and y 0 to 255; its tiles come row by row.
    const uint32_t cells[4][2] = {{2, 0}, {3, 0}, {2, 1}, {3, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recs[i].col, cells[i][0]);
        EXPECT_EQ(recs[i].row, cells[i][1]);
    }
}

TEST(TilePack, RecordsOutsideTheTargetAreSkippedAndTheRestApplied)
{
    // Packed from 300 x 200 (3 x 2 tiles), written into 2 x 2 tiles: the records of
    // column 2 come between those of rows 0 and 1.
    CImageTile<CImage32> src, dst;
    ASSERT_TRUE(src.Resize(300, 200));
    SolidTile(src, 2, 0, MakeBpp32(0xFF102030));
    PatternTile(src, 0, 1, 5);
    FlatCell(src, 1, 1, MakeBpp32(0xFF405060));
    ASSERT_TRUE(dst.Resize(256, 256));
    CTilePacker32 packer(2);
    ASSERT_TRUE(packer.Encode(src, nullptr));
    // Skipping a record is not a failure. The record of (2,0) lies before those of row 1, so
    // stopping at it would lose both cells checked below.
    ASSERT_TRUE(packer.Decode(dst));
    CImageTile<CImage32> expected;
    ASSERT_TRUE(expected.Resize(256, 256));
    PatternTile(expected, 0, 1, 5);
    FlatCell(expected, 1, 1, MakeBpp32(0xFF405060));
    EXPECT_TRUE(SameImage(dst, expected));
}

// ---------------------------------------------------------------- damaged streams

class TilePackDamage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 130 rows need a second row of tiles, which makes 6 records. The target is given other
        // content than src, so a partial write shows up against before.
        ASSERT_TRUE(src.Resize(300, 130));
        PatternTile(src, 0, 0, 9);
        FlatCell(src, 1, 0, MakeBpp32(0xFF00FF00));
        PatternTile(src, 2, 1, 4);
        ASSERT_TRUE(dst.Resize(300, 130));
        PatternTile(dst, 1, 0, 77);
        FlatCell(dst, 2, 0, MakeBpp32(0xFF0000FF));
        Snapshot(dst, before);
    }
    // Encodes src in mode, replaces the stream by damage(bytes) and decodes it.
    template <class F>
    bool DecodeDamaged(int mode, F damage)
    {
        CTilePacker32 packer(mode);
        EXPECT_TRUE(packer.Encode(src, nullptr));
        // The bytes are copied out before Free and written back to the same packer, so Decode
        // meets the damage with the packer otherwise as Encode left it.
        std::vector<uint8_t> bytes = StreamBytes(packer.Stream());
        damage(bytes);
        CBitBuffer& s = packer.Stream();
        s.Free();
        s.WriteBufferByte(bytes.data(), int(bytes.size()));
        return packer.Decode(dst);
    }
    // The reverse of WordAt, lowest byte first: 65532 is stored as FC FF 00 00. b must already
    // reach at + 4 bytes.
    static void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    CImageTile<CImage32> src, dst, before;
};

TEST_F(TilePackDamage, TruncatedStreamsFailAndChangeNothing)
{
    for (int mode : {0, 2}) {
        CTilePacker32 packer(mode);
        ASSERT_TRUE(packer.Encode(src, nullptr));
        const size_t full = size_t(packer.Stream().m_bytePos);
        // Tries every cut through the first header and the start of its body, then strides of 509.
        // That is one more than a multiple of 4, so the cuts fall at every offset within a word.
        // Late cuts leave sound records in front, and even those must not be applied.
        for (size_t len = 0; len < full; len += (len < 64 ? 1 : 509)) {
            SCOPED_TRACE(len);
            EXPECT_FALSE(DecodeDamaged(mode, [len](std::vector<uint8_t>& b) { b.resize(len); }));
            EXPECT_TRUE(SameImage(dst, before));
        }
    }
}

TEST_F(TilePackDamage, BadLengthsKindsAndBlocksFailAndChangeNothing)
{
    // The first record (cell 0, 0) starts at byte 4: kind at 12, length at 16.
    const struct {
        const char* what;
        int mode;
        void (*damage)(std::vector<uint8_t>&);
    } cases[] = {
        {"huge count", 2, [](std::vector<uint8_t>& b) { PutWord(b, 0, 0xFFFFFFFFu); }},
        {"count one too many", 2, [](std::vector<uint8_t>& b) { PutWord(b, 0, 7); }},
        {"unknown kind", 2, [](std::vector<uint8_t>& b) { PutWord(b, 12, 77); }},
        {"raw length short", 0, [](std::vector<uint8_t>& b) { PutWord(b, 16, 65532); }},
        {"raw length huge", 0, [](std::vector<uint8_t>& b) { PutWord(b, 16, 0x7FFFFFF0u); }},
        {"block length past the end", 2,
         [](std::vector<uint8_t>& b) { PutWord(b, 16, 0x00FFFFF0u); }},
        {"block garbage", 2, [](std::vector<uint8_t>& b) { std::memset(&b[20], 0xFF, 64); }},
        // The block's leading length says 65535 bytes instead of 65536.
        {"block of the wrong size", 2,
         [](std::vector<uint8_t>& b) { b[20] = 0xFF, b[21] = 0xFF, b[22] = 0x03; }},
    };
    // In the last case the block starts at 4 + 16 = 20. Snappy stores its length 7 bits per byte:
    // FF FF 03 is 127 + 127 x 128 + 3 x 16384 = 65535. The true 65536 also takes three bytes, so
    // nothing after it shifts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DecodeDamaged(c.mode, c.damage));
        EXPECT_TRUE(SameImage(dst, before));
    }
}

TEST_F(TilePackDamage, AFlatOneBitColourOtherThanZeroOrOneIsDamage)
{
    CImageTile<CImage1> img, target;
    ASSERT_TRUE(img.Resize(128, 128));
    FlatCell(img, 0, 0, TBpp1{1});
    ASSERT_TRUE(target.Resize(128, 128));
    CTilePacker1 packer(2);
    ASSERT_TRUE(packer.Encode(img, nullptr));
    std::vector<uint8_t> bytes = StreamBytes(packer.Stream());
    ASSERT_EQ(bytes.size(), 20u);
    // Byte 16 is the colour, after the 4-byte count and the 12-byte header. A whole byte is stored
    // for one bit, so values above 1 can occur in a stream and must be refused.
    bytes[16] = 2;
    CBitBuffer& s = packer.Stream();
    s.Free();
    s.WriteBufferByte(bytes.data(), int(bytes.size()));
    EXPECT_FALSE(packer.Decode(target));
    EXPECT_EQ(target.TileColor(0, 0).v, 0);
}

} // namespace
} // namespace zelk
