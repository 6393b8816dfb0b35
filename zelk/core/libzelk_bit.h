// Bit machinery shared by all 1-bit image code: the bit-mask table, runs of bits
// inside byte arrays combined with a raster operation, and a growable bit stream.
//
// Bit order everywhere: bit n of a byte array is bit n % 8 of byte n / 8, counted
// from the least significant bit, the order of 1-bit pixel rows. Values of several
// bits go least significant bit first, so 16- and 32-bit values are little-endian
// whether or not they start on a byte boundary.
#pragma once

#include <array>
#include <cstdint>

namespace zelk {

constexpr int kBitFlagCount = 308;

// Fills a table of kBitFlagCount entries:
//   0-7      1 << n
//   8-15     (1 << n) - 1          (with entry 16 read on: n low bits for n = 0..8)
//   16-23    0xFF << n within one byte
//   24-31    (2 << n) - 1
//   32-287   set bits of the byte value (entry - 32)
//   288-303  set bits of 0..15
//   304-307  set bits of 0..3
class CBitFlags {
public:
    explicit constexpr CBitFlags(uint32_t* table)
    {
        for (int n = 0; n < 8; ++n) {
            table[n] = 1u << n;
            table[8 + n] = (1u << n) - 1;
            table[16 + n] = (0xFFu << n) & 0xFFu;
            table[24 + n] = (2u << n) - 1;
        }
        for (int v = 0; v < 256; ++v) {
            uint32_t bits = 0;
            for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
            table[32 + v] = bits;
            if (v < 16) table[288 + v] = bits;
            if (v < 4) table[304 + v] = bits;
        }
    }
};

namespace detail {
constexpr std::array<uint32_t, kBitFlagCount> MakeBitFlags()
{
    std::array<uint32_t, kBitFlagCount> t{};
    CBitFlags fill(t.data());
    (void)fill;
    return t;
}
} // namespace detail

// Constant-initialised, so it is complete before any static initialiser runs and
// every thread may read it without locks.
inline constexpr std::array<uint32_t, kBitFlagCount> _bf = detail::MakeBitFlags();

inline const uint32_t* BitFlags() { return _bf.data(); }

// How a source bit s combines with a destination bit d.
enum TRop : int {
    ROP_COPY = 0, // d = s
    ROP_AND = 1,  // d = d & s
    ROP_OR = 2,   // d = d | s
    ROP_SUB = 3,  // d = d & ~s
    ROP_XOR = 4,  // d = d ^ s
};

// Runs of bits inside byte arrays. Bits outside a run are never changed and no byte
// outside the bytes a run touches is read or written, but there are no bounds
// checks: the caller guarantees that both runs lie inside their arrays. A count
// below 1 does nothing; an unknown raster operation changes nothing.
class CBitOp {
public:
    static bool Get(const void* buffer, int bit)
    {
        return (static_cast<const unsigned char*>(buffer)[bit >> 3] & _bf[bit & 7]) != 0;
    }
    static void Put(void* buffer, int bit, bool value)
    {
        unsigned char& b = static_cast<unsigned char*>(buffer)[bit >> 3];
        if (value)
            b = static_cast<unsigned char>(b | _bf[bit & 7]);
        else
            b = static_cast<unsigned char>(b & ~_bf[bit & 7]);
    }
    // Bit 0 <-> 7, 1 <-> 6, ...: rows to and from most-significant-bit-first formats.
    static void UpsideDown8(unsigned char* byte)
    {
        unsigned v = *byte;
        v = ((v & 0xF0u) >> 4) | ((v & 0x0Fu) << 4);
        v = ((v & 0xCCu) >> 2) | ((v & 0x33u) << 2);
        v = ((v & 0xAAu) >> 1) | ((v & 0x55u) << 1);
        *byte = static_cast<unsigned char>(v);
    }

    // Combines the run of count bits from bit srcBit of src into the run from bit
    // dstBit of dst. Works front to back, so overlapping runs are safe only when the
    // destination starts at or before the source.
    static void Copy(const unsigned char* src, int srcBit, int count, unsigned char* dst,
                     int dstBit, TRop rop);
    // The same for at most the bits left in the source byte of srcBit (and at most 8);
    // touches at most two destination bytes.
    static void CopyBase(const unsigned char* src, int srcBit, int count, unsigned char* dst,
                         int dstBit, TRop rop);
    // Combines count copies of value into the run from bit bit of dst.
    static void Fill(unsigned char* dst, int bit, int count, bool value, TRop rop);
    // The same for at most the bits left in the destination byte of bit.
    static void FillBase(unsigned char* dst, int bit, int count, bool value, TRop rop);
};

// A growable in-memory stream written and read bit by bit or byte by byte. A writer
// starts at position 0, aligns, takes m_bytePos as the size of what it wrote, then
// rewinds with SeekSet and reads back in the same order, or hands m_data and
// m_bytePos on as a payload.
//
// The stream never reaches past its block: the block is always at least as large
// as the position, newly grown space is cleared, and reads stop at the end of what
// was written. A read that does not fit returns false (or 0), leaves the position
// unchanged and sets m_readFailed, so a stored 0 can be told from a short read.
// A failed growth sets m_error; from then on every write and forward seek fails.
class CBitBuffer {
public:
    // Growth never takes the block past this size; positions are 32-bit.
    static constexpr int64_t kMaxBytes = 0x7FFFFFFF;

    explicit CBitBuffer(int step);
    ~CBitBuffer();
    CBitBuffer(const CBitBuffer&) = delete;
    CBitBuffer& operator=(const CBitBuffer&) = delete;

    // Drops the data and resets capacity, positions and growth step; m_error stays.
    void Free();

    // The count (1..32) low bits of value.
    bool WriteBit(unsigned value, int count);
    // The first count bits of data; false for count <= 0.
    bool WriteBufferBit(const void* data, int count);
    bool WriteBYTE(unsigned char value);
    bool WriteWORD(unsigned short value);
    bool WriteDWORD(unsigned value);
    // True for size <= 0 (nothing written) unless m_error is set.
    bool WriteBufferByte(const void* data, int size);
    // Pad with ones (fill) or zeros to the next byte, 2-byte or 4-byte boundary.
    bool WriteAlignBYTE(bool fill);
    bool WriteAlignWORD(bool fill);
    bool WriteAlignDWORD(bool fill);

    // count is 1..32; 0 when the bits cannot be read.
    unsigned ReadBit(int count);
    // The same, sign-extended from bit count - 1.
    int ReadBitS(int count);
    // Reads count bits into bits 0..count-1 of data; later bits of its last byte stay.
    // A count of 0 reads nothing and succeeds.
    bool ReadBufferBit(void* data, int count);
    unsigned char ReadBYTE();
    unsigned short ReadWORD();
    unsigned ReadDWORD();
    bool ReadBufferByte(void* data, int size);

    // Forward seeks grow the block like writes. Backward seeks before the start stop
    // at position 0 and return false.
    bool SeekBit(int delta);
    bool SeekByte(int delta);
    // To the next byte boundary, then for n > 1 to the next multiple of n bytes.
    bool SeekAlign(int n);
    // Back to position 0; what was written stays readable. Clears m_readFailed.
    bool SeekSet();
    // Reserves size bytes beyond the position.
    bool Touch(int size);

    int m_initialStep;
    int m_step;
    int m_capacity = 0;
    bool m_error = false;
    int m_bytePos = 0;
    int m_bitPos = 0;
    unsigned char* m_data = nullptr;
    // End of what was written, in bits from the start: the limit of every read.
    int64_t m_writtenBits = 0;
    // Set by any read that did not fit; cleared by SeekSet and Free.
    bool m_readFailed = false;

private:
    int64_t BitPosition() const { return int64_t(m_bytePos) * 8 + m_bitPos; }
    void MoveTo(int64_t bit);
    void MarkWritten();
    // Makes room for k bytes beyond the byte position, plus one while the bit
    // position is not 0 when partialByte is set.
    bool Reserve(int64_t k, bool partialByte);
    // The block enlarged to hold required bytes, by the growth step.
    bool Grow(int64_t k, int64_t need, int64_t required);
    bool WriteBits(const unsigned char* data, int64_t count);
    bool ReadBits(unsigned char* data, int64_t count);
    bool CanRead(int64_t bits);
    bool ForwardSeek(int64_t bits, int64_t k);
    bool BackwardSeek(int64_t bits);

    // Bytes from the start that have been cleared or written since the block was
    // allocated; the rest of the block is not.
    int64_t m_cleared = 0;
};

} // namespace zelk
