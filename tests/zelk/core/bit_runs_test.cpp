/*
 * Checks bit-run copies and fills against a slow model that handles one bit at a time. RefCopy and
 * RefFill are the model: they walk a run through RefGet, RefRop and RefSet. The sweeping tests
 * take random buffers from RandomRun, keep a copy of the destination, apply the model to the copy
 * and CBitOp to the buffer, and need both to end equal. The lookup table, the bit order and the
 * raster operations are also pinned by hand-worked values that do not depend on the model.
 */
#include "zelk/core/libzelk_bit.h"
#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace bit_runs_test {

using namespace zelk;

namespace {

using Bytes = std::vector<unsigned char>;

const TRop kRops[] = {ROP_COPY, ROP_AND, ROP_OR, ROP_SUB, ROP_XOR};

// Bit 0 is the low bit of byte 0 and the numbering runs on into the next byte, so bit 11 is bit 3
// of a[1].
bool RefGet(const Bytes& a, int bit) { return (a[bit / 8] >> (bit % 8)) & 1; }

void RefSet(Bytes& a, int bit, bool v)
{
    if (v)
        a[bit / 8] |= static_cast<unsigned char>(1 << (bit % 8));
    else
        a[bit / 8] &= static_cast<unsigned char>(~(1 << (bit % 8)));
}

bool RefRop(bool d, bool s, TRop rop)
{
    switch (rop) {
    case ROP_COPY: return s;
    case ROP_AND: return d && s;
    case ROP_OR: return d || s;
    case ROP_SUB: return d && !s;
    case ROP_XOR: return d != s;
    }
    // A value outside the five operations keeps the destination bit, which is also what the raster
    // operation test expects of CBitOp for TRop(9) and TRop(-1).
    return d;
}

void RefCopy(const Bytes& src, int sb, int count, Bytes& dst, int db, TRop rop)
{
    // The old destination bit is read before it is replaced, because every operation except
    // ROP_COPY depends on it.
    for (int k = 0; k < count; ++k)
        RefSet(dst, db + k, RefRop(RefGet(dst, db + k), RefGet(src, sb + k), rop));
}

void RefFill(Bytes& dst, int db, int count, bool value, TRop rop)
{
    for (int k = 0; k < count; ++k) RefSet(dst, db + k, RefRop(RefGet(dst, db + k), value, rop));
}

// Exactly the bytes up to the end of the run, so the sanitizer catches any read or
// write past it.
Bytes RandomRun(CRandom& r, int start, int count)
{
    // Rounds the end of the run up to whole bytes: start 5 with count 4 gives (5 + 4 + 7) / 8 = 2
    // bytes. Start 0 with count 0 gives an empty buffer.
    Bytes b(size_t((start + count + 7) / 8));
    for (auto& v : b) v = static_cast<unsigned char>(r.Next64());
    return b;
}

std::vector<int> RunLengths()
{
    std::vector<int> n;
    for (int i = 0; i <= 40; ++i) n.push_back(i);
    // Long enough for the eight-byte steps and their byte and bit tails.
    for (int i : {63, 64, 65, 71, 72, 127, 128, 129, 136, 200, 517}) n.push_back(i);
    return n;
}

} // namespace

TEST(BitFlags, TableMatchesItsDefinition)
{
    const uint32_t* t = BitFlags();
    // Compares addresses, not contents: BitFlags() has to hand out the storage of _bf itself.
    ASSERT_EQ(t, _bf.data());
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(t[n], 1u << n) << n;
        // Mask of bits 0 to n, so n = 2 gives (2 << 2) - 1 = 7.
        EXPECT_EQ(t[24 + n], (2u << n) - 1) << n;
    }
    // Nine masks for slots 8 to 16. The last one, 255, shares slot 16 with the first of the high
    // masks below, so the two sequences must agree there.
    const uint32_t low[9] = {0, 1, 3, 7, 15, 31, 63, 127, 255};
    for (int n = 0; n <= 8; ++n) EXPECT_EQ(t[8 + n], low[n]) << n;
    const uint32_t high[8] = {255, 254, 252, 248, 240, 224, 192, 128};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(t[16 + n], high[n]) << n;
    for (unsigned v = 0; v < 256; ++v) {
        unsigned bits = 0;
        // x &= x - 1 clears the lowest set bit, so the loop runs once per set bit: 6 becomes 4,
        // then 0, which counts 2.
        for (unsigned x = v; x; x &= x - 1) ++bits;
        EXPECT_EQ(t[32 + v], bits) << v;
        if (v < 16) {
            EXPECT_EQ(t[288 + v], bits) << v;
        }
        if (v < 4) {
            EXPECT_EQ(t[304 + v], bits) << v;
        }
    }
}

TEST(BitOp, GetAndPutAddressLowBitFirst)
{
    unsigned char a[3] = {0, 0, 0};
    CBitOp::Put(a, 0, true);
    CBitOp::Put(a, 11, true);
    CBitOp::Put(a, 23, true);
    EXPECT_EQ(a[0], 0x01);
    EXPECT_EQ(a[1], 0x08);
    EXPECT_EQ(a[2], 0x80);
    CBitOp::Put(a, 11, false);
    EXPECT_EQ(a[1], 0x00);

    CRandom r(7);
    Bytes b = RandomRun(r, 0, 64);
    for (int bit = 0; bit < 64; ++bit) EXPECT_EQ(CBitOp::Get(b.data(), bit), RefGet(b, bit));
}

TEST(BitOp, UpsideDown8ReversesEveryByte)
{
    unsigned char a = 0x01, b = 0xA0;
    CBitOp::UpsideDown8(&a);
    CBitOp::UpsideDown8(&b);
    EXPECT_EQ(a, 0x80);
    EXPECT_EQ(b, 0x05);
    for (unsigned v = 0; v < 256; ++v) {
        unsigned expected = 0;
        // Bit k has to move to bit 7 - k: k = 5 contributes 0x80 >> 5 = 0x04.
        for (int k = 0; k < 8; ++k)
            if (v & (1u << k)) expected |= 0x80u >> k;
        unsigned char x = static_cast<unsigned char>(v);
        CBitOp::UpsideDown8(&x);
        EXPECT_EQ(x, expected) << v;
    }
}

// d = 1100, s = 1010 (bit 3 first), worked by hand for each operation.
TEST(BitOp, RasterOperationsCombineAsNamed)
{
    // The three results hold only the low nibble. The checks add 0x50, the high nibble of d, which
    // lies outside the four-bit run and must survive.
    struct Case { TRop rop; unsigned char copied, filledOnes, filledZeros; };
    const Case cases[] = {
        {ROP_COPY, 0x0A, 0x0F, 0x00}, {ROP_AND, 0x08, 0x0C, 0x00}, {ROP_OR, 0x0E, 0x0F, 0x0C},
        {ROP_SUB, 0x04, 0x00, 0x0C},  {ROP_XOR, 0x06, 0x03, 0x0C},
    };
    for (const Case& c : cases) {
        const unsigned char s = 0xFA; // high nibble outside the run
        unsigned char d = 0x5C;
        CBitOp::Copy(&s, 0, 4, &d, 0, c.rop);
        EXPECT_EQ(d, 0x50 | c.copied) << c.rop;
        d = 0x5C;
        CBitOp::Fill(&d, 0, 4, true, c.rop);
        EXPECT_EQ(d, 0x50 | c.filledOnes) << c.rop;
        d = 0x5C;
        CBitOp::Fill(&d, 0, 4, false, c.rop);
        EXPECT_EQ(d, 0x50 | c.filledZeros) << c.rop;
    }
    // Neither unknown operation may change d, so one check after both calls is enough.
    unsigned char s = 0xFF, d = 0x5C;
    CBitOp::Copy(&s, 0, 8, &d, 0, TRop(9));
    CBitOp::Fill(&d, 0, 8, true, TRop(-1));
    EXPECT_EQ(d, 0x5C);
}

TEST(BitOp, CopyMatchesBitByBitAtAnyStartAndLength)
{
    CRandom r(1);
    const std::vector<int> lengths = RunLengths();
    // Sixteen starts cover the eight shifts within a byte twice, the second time with bit numbers
    // that begin in the next byte.
    for (TRop rop : kRops)
        for (int sb = 0; sb < 16; ++sb)
            for (int db = 0; db < 16; ++db)
                for (int count : lengths) {
                    const Bytes src = RandomRun(r, sb, count);
                    Bytes dst = RandomRun(r, db, count);
                    Bytes expected = dst;
                    RefCopy(src, sb, count, expected, db, rop);
                    CBitOp::Copy(src.data(), sb, count, dst.data(), db, rop);
                    // Whole buffers are compared, so a changed bit in front of db, or behind the
                    // run in its last byte, fails as well.
                    ASSERT_EQ(dst, expected)
                        << "rop " << rop << " src " << sb << " dst " << db << " count " << count;
                }
}

TEST(BitOp, FillMatchesBitByBitAtAnyStartAndLength)
{
    CRandom r(2);
    const std::vector<int> lengths = RunLengths();
    for (TRop rop : kRops)
        for (bool value : {false, true})
            for (int db = 0; db < 16; ++db)
                for (int count : lengths) {
                    Bytes dst = RandomRun(r, db, count);
                    Bytes expected = dst;
                    RefFill(expected, db, count, value, rop);
                    CBitOp::Fill(dst.data(), db, count, value, rop);
                    ASSERT_EQ(dst, expected)
                        << "rop " << rop << " value " << value << " dst " << db << " count "
                        << count;
                }
}

// The one-byte pieces stop at the end of their byte (the source byte for a copy,
// the destination byte for a fill).
TEST(BitOp, BasePiecesStopAtTheirByte)
{
    CRandom r(3);
    for (TRop rop : kRops)
        for (int sb = 0; sb < 16; ++sb)
            for (int db = 0; db < 16; ++db)
                for (int count = -1; count <= 12; ++count) {
                    // n is the number of bits CopyBase may handle, at most up to the end of the
                    // source byte. With sb = 5, count 12 gives 3, count 2 gives 2 and count -1
                    // gives 0.
                    int n = 8 - sb % 8;
                    if (count < n) n = count < 0 ? 0 : count;
                    const Bytes src = RandomRun(r, sb, n);
                    // The destination may still cross a byte edge: db = 7 with n = 3 needs 2
                    // bytes.
                    Bytes dst = RandomRun(r, db, n);
                    Bytes expected = dst;
                    RefCopy(src, sb, n, expected, db, rop);
                    CBitOp::CopyBase(src.data(), sb, count, dst.data(), db, rop);
                    ASSERT_EQ(dst, expected)
                        << "rop " << rop << " src " << sb << " dst " << db << " count " << count;

                    int m = 8 - db % 8;
                    if (count < m) m = count < 0 ? 0 : count;
                    Bytes fill = RandomRun(r, db, m);
                    Bytes filled = fill;
                    // The source start plays no part in a fill, so its low bit serves as the fill
                    // value and both values get tried.
                    RefFill(filled, db, m, sb & 1, rop);
                    CBitOp::FillBase(fill.data(), db, count, sb & 1, rop);
                    ASSERT_EQ(fill, filled) << "rop " << rop << " dst " << db << " count " << count;
                }
}

TEST(BitOp, NonPositiveCountsTouchNothing)
{
    for (int count : {0, -1, -1000}) {
        // Null pointers turn a stray read or write into a crash, so the count has to be tested
        // before the buffers are touched.
        CBitOp::Copy(nullptr, 3, count, nullptr, 5, ROP_COPY);
        CBitOp::Fill(nullptr, 3, count, true, ROP_XOR);
    }
}

} // namespace bit_runs_test
