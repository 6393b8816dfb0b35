/*
 * Tests a bit buffer that packs fields of varying width into a growing byte block, lowest bit
 * first, and reads them back in the same order. A seeded random run writes each record both to the
 * buffer and to Model, a plain list of bits, compares the two, then rewinds and reads the records
 * again. The remaining tests pin down layout, padding, seeking, growth and failure. Reads and
 * writes share one position, so the tests call SeekSet between writing and reading. Failures are
 * kept in two flags: m_readFailed leaves the buffer usable, while m_error makes later writes fail.
 */
#include "zelk/core/libzelk_bit.h"
#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace zelk;

namespace {

// Bit 0 is the lowest bit of the first byte, so stream bit 11 is bit 3 of byte 1.
bool StreamBit(const CBitBuffer& b, int64_t bit) { return (b.m_data[bit / 8] >> (bit % 8)) & 1; }

// The byte position is widened before the multiplication, since eight times a large int would
// overflow.
int64_t Position(const CBitBuffer& b) { return int64_t(b.m_bytePos) * 8 + b.m_bitPos; }

// One record of a write pass and how to read it back.
struct Record {
    // RandomRecord picks a kind by casting a remainder of 9, so that number has to follow the
    // number of enumerators.
    enum Kind { Bits, Byte, Word, Dword, ByteBuf, BitBuf, AlignByte, AlignWord, AlignDword } kind;
    unsigned value = 0;
    int count = 0; // bits for Bits and BitBuf, bytes for ByteBuf
    bool fill = false;
    std::vector<unsigned char> data;
};

// The expected stream, one bool per bit, built independently of the buffer.
struct Model {
    std::vector<bool> bits;
    void Put(unsigned value, int count)
    {
        // The shift stays defined because the callers pass at most 32 bits, which makes 31 the
        // largest k.
        for (int k = 0; k < count; ++k) bits.push_back((value >> k) & 1);
    }
    void PutBytes(const std::vector<unsigned char>& d, int countBits)
    {
        for (int k = 0; k < countBits; ++k) bits.push_back((d[k / 8] >> (k % 8)) & 1);
    }
    // Adds nothing when the size is already a multiple. From 11 bits, padding to 16 adds five.
    void PadTo(size_t multipleBits, bool fill)
    {
        while (bits.size() % multipleBits) bits.push_back(fill);
    }
};

Record RandomRecord(CRandom& r)
{
    Record rec;
    rec.kind = Record::Kind(r.Next() % 9);
    // The value keeps all 32 random bits even for narrow fields, so the writes also show that bits
    // above the field width are ignored.
    rec.value = unsigned(r.Next64());
    rec.fill = r.Next() & 1;
    switch (rec.kind) {
    case Record::Bits: rec.count = 1 + r.Next() % 32; break;
    // Byte buffers may be empty, with a count of 0 to 40. Bit buffers below start at 1, because
    // WriteBufferBit refuses a count of zero.
    case Record::ByteBuf: rec.count = r.Next() % 41; break;
    case Record::BitBuf: rec.count = 1 + r.Next() % 100; break;
    default: break;
    }
    // The count is in bytes for ByteBuf and in bits otherwise, rounded up: 9 bits need 2 bytes.
    // The alignment kinds have a count of 0 and get no data.
    const int bytes = rec.kind == Record::ByteBuf ? rec.count : (rec.count + 7) / 8;
    for (int i = 0; i < bytes; ++i) rec.data.push_back(static_cast<unsigned char>(r.Next()));
    return rec;
}

// Applies one record to the buffer and to the model, which must receive the same bits for the
// later comparison to mean anything. A failed assertion ends this helper only, not the loop that
// calls it.
void Write(CBitBuffer& b, Model& m, const Record& rec)
{
    switch (rec.kind) {
    case Record::Bits:
        ASSERT_TRUE(b.WriteBit(rec.value, rec.count));
        m.Put(rec.value, rec.count);
        break;
    case Record::Byte:
        ASSERT_TRUE(b.WriteBYTE(static_cast<unsigned char>(rec.value)));
        m.Put(rec.value, 8);
        break;
    case Record::Word:
        ASSERT_TRUE(b.WriteWORD(static_cast<unsigned short>(rec.value)));
        m.Put(rec.value, 16);
        break;
    case Record::Dword:
        ASSERT_TRUE(b.WriteDWORD(rec.value));
        m.Put(rec.value, 32);
        break;
    case Record::ByteBuf:
        ASSERT_TRUE(b.WriteBufferByte(rec.data.data(), rec.count));
        m.PutBytes(rec.data, rec.count * 8);
        break;
    case Record::BitBuf:
        ASSERT_TRUE(b.WriteBufferBit(rec.data.data(), rec.count));
        m.PutBytes(rec.data, rec.count);
        break;
    case Record::AlignByte:
        ASSERT_TRUE(b.WriteAlignBYTE(rec.fill));
        m.PadTo(8, rec.fill);
        break;
    case Record::AlignWord:
        ASSERT_TRUE(b.WriteAlignWORD(rec.fill));
        // Padding in two stages ends where one would, as 16 is a multiple of 8: 19 bits go to 24
        // and then to 32, all with the same fill.
        m.PadTo(8, rec.fill);
        m.PadTo(16, rec.fill);
        break;
    case Record::AlignDword:
        ASSERT_TRUE(b.WriteAlignDWORD(rec.fill));
        m.PadTo(8, rec.fill);
        m.PadTo(32, rec.fill);
        break;
    }
}

// Records must be read in the order they were written, because the stream holds no types or
// lengths; the record itself tells how far to read.
void ReadBack(CBitBuffer& b, const Record& rec)
{
    switch (rec.kind) {
    case Record::Bits: {
        // A 32-bit field needs its own mask, since shifting a 32-bit value by 32 is undefined. For
        // 5 bits the mask is 31.
        const unsigned mask = rec.count == 32 ? ~0u : (1u << rec.count) - 1;
        EXPECT_EQ(b.ReadBit(rec.count), rec.value & mask);
        break;
    }
    case Record::Byte: EXPECT_EQ(b.ReadBYTE(), rec.value & 0xFF); break;
    case Record::Word: EXPECT_EQ(b.ReadWORD(), rec.value & 0xFFFF); break;
    case Record::Dword: EXPECT_EQ(b.ReadDWORD(), rec.value); break;
    case Record::ByteBuf: {
        // The extra byte is a guard that must keep 0xA5, showing that the read stops at the count.
        // It also keeps the destination non-empty for a record of zero bytes.
        std::vector<unsigned char> got(rec.data.size() + 1, 0xA5);
        EXPECT_TRUE(b.ReadBufferByte(got.data(), rec.count));
        EXPECT_TRUE(std::equal(rec.data.begin(), rec.data.end(), got.begin()));
        EXPECT_EQ(got.back(), 0xA5);
        break;
    }
    case Record::BitBuf: {
        std::vector<unsigned char> got(rec.data.size(), 0xA5);
        EXPECT_TRUE(b.ReadBufferBit(got.data(), rec.count));
        for (int k = 0; k < int(got.size()) * 8; ++k) {
            // Bits past the count in the last byte must keep what the caller had there. Reading 10
            // bits sets bits 8 and 9 from the stream and leaves bits 10 to 15 as the 0xA5 pattern
            // has them.
            const bool expected = k < rec.count ? (rec.data[k / 8] >> (k % 8)) & 1
                                                : (0xA5 >> (k % 8)) & 1;
            EXPECT_EQ((got[k / 8] >> (k % 8)) & 1, expected) << "bit " << k;
        }
        break;
    }
    // Padding is skipped, not read. Its fill bits were already compared with the model before the
    // rewind.
    case Record::AlignByte: EXPECT_TRUE(b.SeekAlign(1)); break;
    case Record::AlignWord: EXPECT_TRUE(b.SeekAlign(2)); break;
    case Record::AlignDword: EXPECT_TRUE(b.SeekAlign(4)); break;
    }
}

} // namespace

// Mixed records at every starting bit offset, with growth steps small enough to
// grow on nearly every write: the stored bits match an independent model and read
// back in order, and the position never passes the end of the block.
TEST(BitBufferStream, MixedRecordsRoundTrip)
{
    for (int step : {1, 2, 3, 7, 1024})
        for (int lead = 0; lead < 8; ++lead) {
            SCOPED_TRACE(testing::Message() << "step " << step << " lead " << lead);
            // Since lead is below 8, each pair of step and lead gets its own seed, and a failing
            // combination can be repeated.
            CRandom r(uint64_t(step * 8 + lead));
            CBitBuffer b(step);
            Model m;
            if (lead) {
                // The alternating pattern 0x55 shifts everything after it off the byte boundary; a
                // lead of 3 stores the bits 1, 0, 1.
                ASSERT_TRUE(b.WriteBit(0x55, lead));
                m.Put(0x55, lead);
            }
            std::vector<Record> records;
            for (int i = 0; i < 300; ++i) {
                records.push_back(RandomRecord(r));
                Write(b, m, records.back());
                // A partly filled byte needs a whole byte of storage, so it counts as one more.
                ASSERT_LE(int64_t(b.m_bytePos) + (b.m_bitPos ? 1 : 0), b.m_capacity);
            }
            ASSERT_FALSE(b.m_error);
            ASSERT_EQ(Position(b), int64_t(m.bits.size()));
            for (size_t i = 0; i < m.bits.size(); ++i) ASSERT_EQ(StreamBit(b, i), m.bits[i]) << i;

            ASSERT_TRUE(b.SeekSet());
            if (lead) {
                EXPECT_EQ(b.ReadBit(lead), 0x55u & ((1u << lead) - 1));
            }
            for (const Record& rec : records) ReadBack(b, rec);
            EXPECT_FALSE(b.m_readFailed);
            EXPECT_EQ(Position(b), int64_t(m.bits.size()));
            // The block may have room left, but nothing was written here: the read gives 0 and
            // sets the flag.
            EXPECT_EQ(b.ReadBit(1), 0u);
            EXPECT_TRUE(b.m_readFailed);
        }
}

TEST(BitBufferStream, BitsGoLowFirstAndValuesLittleEndian)
{
    {
        CBitBuffer b(1024);
        ASSERT_TRUE(b.WriteBit(5, 3));
        EXPECT_EQ(b.m_data[0] & 7, 5);
        b.SeekSet();
        EXPECT_EQ(b.ReadBit(3), 5u);
    }
    {
        const unsigned v = 0xA5C30F81u;
        CBitBuffer b(1024);
        ASSERT_TRUE(b.WriteBit(1, 1));
        ASSERT_TRUE(b.WriteDWORD(v));
        // One bit followed by 32 makes 33, so the expected stream needs a 64-bit value. Its low
        // byte is 0x81 shifted up by one with the leading 1 below it, 0x03 after the carry into
        // the next byte.
        const uint64_t stream = (uint64_t(v) << 1) | 1;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.m_data[i], (stream >> (8 * i)) & 0xFF) << i;
        EXPECT_EQ(b.m_data[4] & 1, int((stream >> 32) & 1));
        EXPECT_EQ(b.m_bytePos, 4);
        EXPECT_EQ(b.m_bitPos, 1);
        b.SeekSet();
        EXPECT_EQ(b.ReadBit(1), 1u);
        EXPECT_EQ(b.ReadDWORD(), v);
    }
    {
        CBitBuffer b(1024);
        ASSERT_TRUE(b.WriteWORD(0x1234));
        ASSERT_TRUE(b.WriteDWORD(0x89ABCDEFu));
        const unsigned char expected[6] = {0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89};
        EXPECT_EQ(std::memcmp(b.m_data, expected, 6), 0);
        EXPECT_EQ(b.m_bytePos, 6);
    }
}

TEST(BitBufferStream, PaddingReachesTheBoundaryWithTheFillBits)
{
    CBitBuffer b(1024);
    ASSERT_TRUE(b.WriteBit(0, 3));
    ASSERT_TRUE(b.WriteAlignBYTE(true));
    // Three zero bits stay at the bottom and five ones fill the rest: 11111000 is 0xF8.
    EXPECT_EQ(b.m_data[0], 0xF8);
    ASSERT_TRUE(b.WriteAlignDWORD(false));
    EXPECT_EQ(b.m_bytePos, 4);
    EXPECT_EQ(b.m_bitPos, 0);
    EXPECT_EQ(b.m_data[1] | b.m_data[2] | b.m_data[3], 0);
    ASSERT_TRUE(b.WriteAlignDWORD(true)); // already aligned: nothing
    EXPECT_EQ(b.m_bytePos, 4);

    ASSERT_TRUE(b.WriteBYTE(0x11));
    // The position is five bytes, so one byte of ones brings it to six.
    ASSERT_TRUE(b.WriteAlignWORD(true));
    EXPECT_EQ(b.m_bytePos, 6);
    EXPECT_EQ(b.m_data[5], 0xFF);
    ASSERT_TRUE(b.WriteAlignWORD(true));
    EXPECT_EQ(b.m_bytePos, 6);
}

TEST(BitBufferStream, SignedReadsExtendTheTopBit)
{
    // The top bit of the field is its sign: 8 in four bits is -8 and 7 stays 7, while a one-bit
    // field can hold just 0 and -1. The widths 31 and 32 sit at the edge, where 32 leaves nothing
    // to extend.
    struct Case { unsigned stored; int count; int expected; };
    const Case cases[] = {
        {15, 4, -1}, {7, 4, 7}, {8, 4, -8}, {1, 1, -1}, {0, 1, 0},
        {0x7FFFFFFFu, 31, -1}, {0x3FFFFFFFu, 31, 0x3FFFFFFF},
        {0xFFFFFFFEu, 32, -2}, {0x12345678u, 32, 0x12345678},
    };
    for (const Case& c : cases) {
        CBitBuffer b(16);
        ASSERT_TRUE(b.WriteBit(3, 2)); // off the byte boundary
        ASSERT_TRUE(b.WriteBit(c.stored, c.count));
        b.SeekSet();
        b.ReadBit(2);
        EXPECT_EQ(b.ReadBitS(c.count), c.expected) << c.stored << " in " << c.count;
    }
}

TEST(BitBufferStream, SeeksMoveCarryAndStopAtTheStart)
{
    CBitBuffer b(1024);
    ASSERT_TRUE(b.SeekBit(1));
    // Going back past the start fails but still moves: the position becomes 0 and does not stay at
    // bit 1.
    EXPECT_FALSE(b.SeekBit(-3));
    EXPECT_EQ(Position(b), 0);

    ASSERT_TRUE(b.SeekBit(3));
    // 3 + 11 = 14 bits, which is byte 1, bit 6. Going back 7 borrows from the byte position and
    // lands on byte 0, bit 7.
    ASSERT_TRUE(b.SeekBit(11));
    EXPECT_EQ(b.m_bytePos, 1);
    EXPECT_EQ(b.m_bitPos, 6);
    ASSERT_TRUE(b.SeekBit(-7));
    EXPECT_EQ(b.m_bytePos, 0);
    EXPECT_EQ(b.m_bitPos, 7);

    // A byte seek keeps the bit offset, here 7. The failing one below clears the offset as well as
    // the byte position.
    ASSERT_TRUE(b.SeekByte(5));
    EXPECT_EQ(b.m_bytePos, 5);
    EXPECT_EQ(b.m_bitPos, 7);
    EXPECT_FALSE(b.SeekByte(-6));
    EXPECT_EQ(Position(b), 0);

    struct Case { int byte, bit, n, toByte; };
    // Alignment rounds up to a multiple of n bytes: 5 bytes and 3 bits go to 8, and a position
    // already on a multiple stays. n need not be a power of two, as 7 to 9 for n = 3 shows, and
    // zero or less changes nothing.
    const Case aligns[] = {{5, 3, 4, 8}, {8, 0, 4, 8}, {2, 1, 1, 3}, {2, 0, 1, 2},
                           {5, 3, 0, 5}, {5, 3, -2, 5}, {7, 0, 3, 9}, {0, 0, 16, 0}};
    for (const Case& c : aligns) {
        b.SeekSet();
        ASSERT_TRUE(b.SeekBit(c.byte * 8 + c.bit));
        EXPECT_TRUE(b.SeekAlign(c.n));
        EXPECT_EQ(b.m_bytePos, c.toByte) << c.byte << "." << c.bit << " to " << c.n;
        EXPECT_EQ(b.m_bitPos, c.n > 0 ? 0 : c.bit);
    }
}

// The block grows by the step, or by step * (k / step + 1) once a need reaches the
// step; k is the byte count, and bit-wise writes need count / 8 + 2 (+1 off a byte
// boundary).
TEST(BitBufferStream, GrowthFollowsTheStep)
{
    std::vector<unsigned char> big(5000, 0x5A);
    CBitBuffer b(1024);
    EXPECT_EQ(b.m_capacity, 0);
    ASSERT_TRUE(b.WriteBYTE(1));
    EXPECT_EQ(b.m_capacity, 1024);
    ASSERT_TRUE(b.WriteBufferByte(big.data(), 999));
    EXPECT_EQ(b.m_capacity, 1024);
    // 1000 bytes are in use and 3000 more do not fit in 1024. The growth is 1024 * (3000 / 1024 +
    // 1) = 3072, added to the old capacity.
    ASSERT_TRUE(b.WriteBufferByte(big.data(), 3000));
    EXPECT_EQ(b.m_capacity, 1024 + 3072);

    CBitBuffer c(1024);
    ASSERT_TRUE(c.WriteBit(1, 1));
    EXPECT_EQ(c.m_capacity, 1024);
    ASSERT_TRUE(c.WriteBufferByte(big.data(), 2000)); // k = 2002
    EXPECT_EQ(c.m_capacity, 1024 + 2048);

    // Space skipped by a forward seek reads back as zeros.
    CBitBuffer d(3);
    ASSERT_TRUE(d.WriteBYTE(0xFF));
    // The seek counts from the position after the first byte, so bytes 1 to 3 are skipped and 0xEE
    // lands in byte 4.
    ASSERT_TRUE(d.SeekByte(3));
    ASSERT_TRUE(d.WriteBYTE(0xEE));
    d.SeekSet();
    EXPECT_EQ(d.ReadDWORD(), 0x000000FFu);
    EXPECT_EQ(d.ReadBYTE(), 0xEE);
    EXPECT_FALSE(d.m_readFailed);

    // So does the first block, even where the heap held other bytes just before.
    {
        std::vector<void*> junk;
        // Freed blocks full of 0xA5 make it likely that the next allocation gets memory that is
        // not zero. On fresh zero pages a missing clear would go unnoticed.
        for (int i = 0; i < 8; ++i) junk.push_back(std::memset(std::malloc(8192), 0xA5, 8192));
        for (void* p : junk) std::free(p);
    }
    CBitBuffer f(8192);
    ASSERT_TRUE(f.SeekByte(8000));
    ASSERT_TRUE(f.WriteBYTE(0xEE));
    f.SeekSet();
    std::vector<unsigned char> skipped(8000, 0x11);
    ASSERT_TRUE(f.ReadBufferByte(skipped.data(), 8000));
    EXPECT_EQ(std::count(skipped.begin(), skipped.end(), 0), 8000);
    EXPECT_EQ(f.ReadBYTE(), 0xEE);
    // And the space a block grows by, skipped or half written by a bit write, with the
    // block far larger than what is written (only what the position reaches is
    // cleared).
    for (const int step : {3000, 1 << 20}) {
        SCOPED_TRACE(step);
        {
            std::vector<void*> junk;
            for (int i = 0; i < 8; ++i)
                junk.push_back(std::memset(std::malloc(size_t(step) * 4), 0xA5, size_t(step) * 4));
            for (void* p : junk) std::free(p);
        }
        CBitBuffer g(step);
        ASSERT_TRUE(g.WriteBufferByte(big.data(), 2999));
        // 2999 + 7000 puts the single bit in bit 0 of byte 9999, far beyond the bytes written so
        // far.
        ASSERT_TRUE(g.SeekByte(7000));
        ASSERT_TRUE(g.WriteBit(1, 1));
        // From byte 9999, bit 1, this moves 20000 bytes and 3 bits to byte 29999, bit 4, so the
        // last byte is half written when it is read back.
        ASSERT_TRUE(g.SeekBit(20000 * 8 + 3));
        ASSERT_TRUE(g.WriteBit(1, 1));
        ASSERT_EQ(g.m_bytePos, 29999);
        g.SeekSet();
        std::vector<unsigned char> back(29999, 0x11);
        ASSERT_TRUE(g.ReadBufferByte(back.data(), int(back.size())));
        std::vector<unsigned char> want(back.size(), 0);
        std::fill_n(want.begin(), 2999, 0x5A);
        want[9999] = 1;
        EXPECT_TRUE(back == want);
        // The byte read leaves off at byte 29999. Its four low bits were skipped and must be 0,
        // with the written bit above them, which makes 16.
        EXPECT_EQ(g.ReadBit(5), 1u << 4);
    }

    // Alignment grows the block too, so the position is always a valid payload size.
    CBitBuffer e(1);
    ASSERT_TRUE(e.WriteBYTE(1));
    ASSERT_TRUE(e.SeekAlign(4));
    EXPECT_EQ(e.m_bytePos, 4);
    EXPECT_GE(e.m_capacity, 4);
}

// Every read that does not fit in what was written fails, leaves the position and
// the caller's data as they were and marks the buffer; fitting reads still work.
TEST(BitBufferStream, TruncatedReadsFail)
{
    CBitBuffer b(1024); // capacity well past the five written bytes
    const unsigned char five[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(b.WriteBufferByte(five, 5));

    struct Case {
        const char* name;
        int64_t startBit;
        // Returns true when a read gave a value, reported success or touched the caller's bytes,
        // so the expected answer is false in every case.
        bool (*read)(CBitBuffer&);
    };
    const Case cases[] = {
        {"dword with 3 left", 16, [](CBitBuffer& x) { return x.ReadDWORD() != 0; }},
        {"word with 1 left", 32, [](CBitBuffer& x) { return x.ReadWORD() != 0; }},
        {"byte with 7 bits left", 33, [](CBitBuffer& x) { return x.ReadBYTE() != 0; }},
        {"byte at the end", 40, [](CBitBuffer& x) { return x.ReadBYTE() != 0; }},
        {"8 bits with 7 left", 33, [](CBitBuffer& x) { return x.ReadBit(8) != 0; }},
        {"33 bits", 0, [](CBitBuffer& x) { return x.ReadBit(33) != 0; }},
        {"0 bits", 0, [](CBitBuffer& x) { return x.ReadBit(0) != 0; }},
        {"signed 32 with 31 left", 9, [](CBitBuffer& x) { return x.ReadBitS(32) != 0; }},
        {"4 bytes with 3 left", 16,
         [](CBitBuffer& x) {
             // The 9s show whether a failed read wrote anything before it gave up; a partial copy
             // would change the first one.
             unsigned char out[4] = {9, 9, 9, 9};
             const bool ok = x.ReadBufferByte(out, 4);
             return ok || out[0] != 9 || out[3] != 9;
         }},
        {"4 bytes off the boundary with 31 bits left", 9,
         [](CBitBuffer& x) {
             unsigned char out[4] = {9, 9, 9, 9};
             const bool ok = x.ReadBufferByte(out, 4);
             return ok || out[0] != 9 || out[3] != 9;
         }},
        {"negative byte count", 0,
         [](CBitBuffer& x) { unsigned char out[1]; return x.ReadBufferByte(out, -1); }},
        {"41 bits", 0,
         [](CBitBuffer& x) {
             unsigned char out[6] = {9, 9, 9, 9, 9, 9};
             const bool ok = x.ReadBufferBit(out, 41);
             return ok || out[0] != 9 || out[5] != 9;
         }},
        {"negative bit count", 0,
         [](CBitBuffer& x) { unsigned char out[1]; return x.ReadBufferBit(out, -8); }},
    };
    for (const Case& c : cases) {
        b.SeekSet();
        ASSERT_TRUE(b.SeekBit(int(c.startBit)));
        EXPECT_FALSE(c.read(b)) << c.name;
        EXPECT_TRUE(b.m_readFailed) << c.name;
        // Five bytes are 40 bits, so a start at bit 16 leaves 24, too few for a 32-bit read. The
        // position must stay at the start and not move to the end of the data.
        EXPECT_EQ(Position(b), c.startBit) << c.name;
    }

    // What fits still reads after a failure.
    b.SeekSet();
    EXPECT_EQ(b.ReadDWORD(), 0x04030201u);
    // One byte is left. The failed read returns 0 without using it up, which lets the next two
    // reads split that byte into 7 bits and 1 bit.
    EXPECT_EQ(b.ReadDWORD(), 0u);
    EXPECT_TRUE(b.m_readFailed);
    EXPECT_EQ(b.ReadBit(7), 5u);
    EXPECT_EQ(b.ReadBit(1), 0u);
    EXPECT_EQ(Position(b), 40);
    unsigned char none = 0;
    // A count of zero succeeds even at the end of the data.
    EXPECT_TRUE(b.ReadBufferByte(&none, 0));
    EXPECT_TRUE(b.ReadBufferBit(&none, 0));

    CBitBuffer empty(1024);
    EXPECT_EQ(empty.ReadBYTE(), 0);
    EXPECT_TRUE(empty.m_readFailed);
    EXPECT_FALSE(empty.ReadBufferByte(&none, 1));
}

TEST(BitBufferStream, ZeroAndNegativeWriteCounts)
{
    CBitBuffer b(16);
    const unsigned char x = 0xFF;
    // The calls differ on empty counts: the bit versions refuse them, while WriteBufferByte
    // accepts zero or less and does nothing. A refused count is not a stream failure, so m_error
    // stays clear and later writes would work.
    EXPECT_FALSE(b.WriteBufferBit(&x, 0));
    EXPECT_FALSE(b.WriteBufferBit(&x, -5));
    EXPECT_TRUE(b.WriteBufferByte(&x, 0));
    EXPECT_TRUE(b.WriteBufferByte(&x, -5));
    EXPECT_FALSE(b.WriteBit(1, 0));
    EXPECT_FALSE(b.WriteBit(1, 33));
    EXPECT_EQ(Position(b), 0);
    EXPECT_EQ(b.m_writtenBits, 0);
    EXPECT_FALSE(b.m_error);
}

// A growth the 32-bit positions cannot hold fails the stream for good; what was
// written stays readable, and Free does not clear the failure.
TEST(BitBufferStream, OversizedGrowthFailsLaterWrites)
{
    CBitBuffer b(1024);
    ASSERT_TRUE(b.WriteDWORD(0xCAFEF00Du));
    // Four bytes plus 0x7FFFFFFF does not fit in a 32-bit int. Unlike a seek before the start,
    // this failure leaves the position where it was.
    EXPECT_FALSE(b.SeekByte(0x7FFFFFFF));
    EXPECT_TRUE(b.m_error);
    EXPECT_EQ(b.m_bytePos, 4);
    EXPECT_FALSE(b.WriteBYTE(1));
    EXPECT_FALSE(b.WriteBit(1, 1));
    EXPECT_FALSE(b.WriteAlignBYTE(false));
    EXPECT_FALSE(b.WriteBufferByte("ab", 2));
    // This target lies well inside the 1024 bytes already held, so the refusal comes from the
    // earlier failure and not from lack of room.
    EXPECT_FALSE(b.SeekBit(8));
    EXPECT_FALSE(b.Touch(1));
    b.SeekSet();
    EXPECT_EQ(b.ReadDWORD(), 0xCAFEF00Du);

    b.Free();
    EXPECT_EQ(b.m_data, nullptr);
    EXPECT_EQ(b.m_capacity, 0);
    EXPECT_EQ(Position(b), 0);
    EXPECT_TRUE(b.m_error);
    EXPECT_FALSE(b.WriteBYTE(1));
}

TEST(BitBufferStream, FreeStartsOver)
{
    CBitBuffer b(64);
    ASSERT_TRUE(b.WriteBit(0x1FF, 9));
    b.ReadBit(1); // past the end: marks the buffer
    // Free drops the block, the position and the read failure, but keeps the growth step, so the
    // buffer can be filled again as if new.
    b.Free();
    EXPECT_EQ(b.m_data, nullptr);
    EXPECT_EQ(b.m_capacity, 0);
    EXPECT_EQ(Position(b), 0);
    EXPECT_EQ(b.m_step, 64);
    EXPECT_FALSE(b.m_readFailed);
    EXPECT_EQ(b.ReadBYTE(), 0); // nothing left to read
    // The failed read just above does not block writing.
    ASSERT_TRUE(b.WriteWORD(0xBEEF));
    b.SeekSet();
    EXPECT_EQ(b.ReadWORD(), 0xBEEF);
}
