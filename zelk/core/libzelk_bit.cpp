/*
 * Combines runs of bits inside byte arrays and builds a growable bit stream on top of that. The
 * CBitOp entry points reject empty counts and unknown operations, then pick a loop from a table
 * indexed by the raster operation. CBitBuffer sends unaligned data through WriteBits and ReadBits,
 * which call CBitOp::Copy, and uses plain byte copies when the bit position is 0. Writes first
 * pass Reserve, which may move the block, and finish with MarkWritten, which sets the limit that
 * CanRead tests before a read.
 */
#include "zelk/core/libzelk_bit.h"

#include <cstdlib>
#include <cstring>

namespace zelk {

namespace {

// Whole 8-byte words in the bit order of the arrays: byte 0 holds bits 0..7.
inline uint64_t Load64(const unsigned char* p)
{
    // p may have any alignment, so the word goes through memcpy; a cast to uint64_t* would need an
    // aligned address and break the aliasing rules.
    uint64_t v;
    std::memcpy(&v, p, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

inline void Store64(unsigned char* p, uint64_t v)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    std::memcpy(p, &v, 8);
}

// d combined with s where m is set; d elsewhere.
template <int R, typename T>
inline T Combine(T d, T s, T m)
{
    // R is a template argument, so the switch is settled at compile time. The T(...) casts matter
    // for unsigned char, whose operands are promoted to int and would otherwise carry the high
    // bits of ~m. Example with d = 1111, s = 0101, m = 0011: ROP_SUB clears only bit 0 and gives
    // 1110, ROP_XOR gives 1110 too, and ROP_COPY gives 1101.
    switch (R) {
    case ROP_COPY: return T((d & ~m) | (s & m));
    case ROP_AND: return T(d & (s | ~m));
    case ROP_OR: return T(d | (s & m));
    case ROP_SUB: return T(d & ~(s & m));
    case ROP_XOR: return T(d ^ (s & m));
    }
    return d;
}

template <int R>
inline void CombineByte(unsigned char* d, unsigned s, unsigned m)
{
    *d = Combine<R, unsigned char>(*d, static_cast<unsigned char>(s),
                                   static_cast<unsigned char>(m));
}

inline unsigned LowMask(int n) { return _bf[8 + n]; } // n = 0..8

// n (0..8) source bits from bit sb (0..7) of src, at bit 0. The second byte is read
// only when the bits reach into it.
inline unsigned Fetch(const unsigned char* src, int sb, int n)
{
    // With sb = 6 and n = 5, bits 6 and 7 of src[0] become bits 0 and 1, and bits 0..2 of src[1]
    // become bits 2..4. src[0] is read even for n = 0, so callers must ask for at least one bit.
    unsigned v = unsigned(src[0]) >> sb;
    if (sb + n > 8) v |= unsigned(src[1]) << (8 - sb);
    return v & LowMask(n);
}

// The destination is brought to a byte boundary first; after that every step writes
// whole bytes (eight at a time where the run allows) from a source at a fixed bit
// shift. Only bytes the runs cover are read.
template <int R>
void CopyRun(const unsigned char* src, int sb, int count, unsigned char* dst, int db)
{
    src += sb >> 3;
    sb &= 7;
    dst += db >> 3;
    db &= 7;
    // Head: fills the rest of the first destination byte. With db = 5, sb = 0 and count = 20 it
    // takes 3 bits, leaving count = 17 and sb = 3; two whole bytes and a tail of 1 bit follow. A
    // run that ends inside this byte leaves count at 0, and nothing more is touched.
    if (db) {
        const int n = count < 8 - db ? count : 8 - db;
        CombineByte<R>(dst, Fetch(src, sb, n) << db, LowMask(n) << db);
        count -= n;
        sb += n;
        src += sb >> 3;
        sb &= 7;
        ++dst;
    }
    // The aligned case needs its own branch: with sb = 0 the shift by 64 - sb below would be 64,
    // which is undefined for a 64-bit value.
    if (sb == 0) {
        for (; count >= 64; count -= 64, src += 8, dst += 8)
            Store64(dst, Combine<R, uint64_t>(Load64(dst), Load64(src), ~uint64_t(0)));
        for (; count >= 8; count -= 8, ++src, ++dst) CombineByte<R>(dst, *src, 0xFFu);
    } else {
        for (; count >= 64; count -= 64, src += 8, dst += 8) {
            // src[8] still belongs to the run here: 64 bits that start at bit 1 or later of src[0]
            // end in the ninth byte. The same reasoning covers src[1] in the byte loop.
            const uint64_t s = (Load64(src) >> sb) | (uint64_t(src[8]) << (64 - sb));
            Store64(dst, Combine<R, uint64_t>(Load64(dst), s, ~uint64_t(0)));
        }
        for (; count >= 8; count -= 8, ++src, ++dst)
            CombineByte<R>(dst, (unsigned(src[0]) >> sb) | (unsigned(src[1]) << (8 - sb)), 0xFFu);
    }
    // The test for count also protects the source, because Fetch would read a byte past the run
    // when nothing is left.
    if (count > 0) CombineByte<R>(dst, Fetch(src, sb, count), LowMask(count));
}

// Same head, words, bytes and tail as CopyRun, but with a constant source, so no source shift is
// needed. What value does depends on R: ones set the run with ROP_COPY and ROP_OR, clear it with
// ROP_SUB, invert it with ROP_XOR and leave it alone with ROP_AND.
template <int R>
void FillRun(unsigned char* dst, int db, int count, bool value)
{
    const uint64_t s = value ? ~uint64_t(0) : 0;
    dst += db >> 3;
    db &= 7;
    if (db) {
        const int n = count < 8 - db ? count : 8 - db;
        CombineByte<R>(dst, unsigned(s) << db, LowMask(n) << db);
        count -= n;
        ++dst;
    }
    for (; count >= 64; count -= 64, dst += 8)
        Store64(dst, Combine<R, uint64_t>(Load64(dst), s, ~uint64_t(0)));
    for (; count >= 8; count -= 8, ++dst) CombineByte<R>(dst, unsigned(s), 0xFFu);
    if (count > 0) CombineByte<R>(dst, unsigned(s), LowMask(count));
}

template <int R>
void CopyPiece(const unsigned char* src, int srcBit, int count, unsigned char* dst, int dstBit)
{
    src += srcBit >> 3;
    const int sb = srcBit & 7;
    // Limits the piece to one source byte, which also keeps the LowMask index within 0..8. With
    // srcBit = 2, count = 10 and dstBit = 5, count becomes 6 and the bits land at 5..10: three in
    // dst[0] and three in dst[1].
    if (count > 8 - sb) count = 8 - sb;
    if (count < 1) return;
    dst += dstBit >> 3;
    const int db = dstBit & 7;
    const unsigned s = ((unsigned(src[0]) >> sb) & LowMask(count)) << db;
    const unsigned m = LowMask(count) << db;
    CombineByte<R>(dst, s & 0xFFu, m & 0xFFu);
    // The second byte is touched only when bits really spill into it, since it may lie outside the
    // caller's array.
    if (db + count > 8) CombineByte<R>(dst + 1, s >> 8, m >> 8);
}

template <int R>
void FillPiece(unsigned char* dst, int bit, int count, bool value)
{
    dst += bit >> 3;
    const int db = bit & 7;
    if (count > 8 - db) count = 8 - db;
    if (count < 1) return;
    CombineByte<R>(dst, value ? 0xFFu : 0u, LowMask(count) << db);
}

// One instance of each loop per raster operation, so no branch runs inside them.
using CopyFn = void (*)(const unsigned char*, int, int, unsigned char*, int);
using FillFn = void (*)(unsigned char*, int, int, bool);
// Indexed directly by the TRop value, so the entries must stay in enum order. A new operation
// needs a case in Combine, an entry in all four tables and a wider range in KnownRop.
constexpr CopyFn kCopyRun[] = {CopyRun<0>, CopyRun<1>, CopyRun<2>, CopyRun<3>, CopyRun<4>};
constexpr CopyFn kCopyPiece[] = {CopyPiece<0>, CopyPiece<1>, CopyPiece<2>, CopyPiece<3>,
                                 CopyPiece<4>};
constexpr FillFn kFillRun[] = {FillRun<0>, FillRun<1>, FillRun<2>, FillRun<3>, FillRun<4>};
constexpr FillFn kFillPiece[] = {FillPiece<0>, FillPiece<1>, FillPiece<2>, FillPiece<3>,
                                 FillPiece<4>};

inline bool KnownRop(TRop rop) { return rop >= ROP_COPY && rop <= ROP_XOR; }

} // namespace

void CBitOp::Copy(const unsigned char* src, int srcBit, int count, unsigned char* dst, int dstBit,
                  TRop rop)
{
    // The loops rely on this check: they read the first source byte without testing count, and rop
    // is used as a table index.
    if (count < 1 || !KnownRop(rop)) return;
    kCopyRun[rop](src, srcBit, count, dst, dstBit);
}

void CBitOp::CopyBase(const unsigned char* src, int srcBit, int count, unsigned char* dst,
                      int dstBit, TRop rop)
{
    if (count < 1 || !KnownRop(rop)) return;
    kCopyPiece[rop](src, srcBit, count, dst, dstBit);
}

void CBitOp::Fill(unsigned char* dst, int bit, int count, bool value, TRop rop)
{
    if (count < 1 || !KnownRop(rop)) return;
    kFillRun[rop](dst, bit, count, value);
}

void CBitOp::FillBase(unsigned char* dst, int bit, int count, bool value, TRop rop)
{
    if (count < 1 || !KnownRop(rop)) return;
    kFillPiece[rop](dst, bit, count, value);
}

// ---------------------------------------------------------------------------------

namespace {
// A multiple of 8 below 2^31, so one chunk fits CBitOp's int count and keeps the
// stream's bit position.
constexpr int64_t kChunkBits = int64_t(1) << 30;
} // namespace

CBitBuffer::CBitBuffer(int step)
    // A step below 1 could never make room.
    : m_initialStep(step > 0 ? step : 1), m_step(m_initialStep)
{
}

CBitBuffer::~CBitBuffer() { std::free(m_data); }

void CBitBuffer::Free()
{
    std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_cleared = 0;
    m_bytePos = 0;
    m_bitPos = 0;
    m_step = m_initialStep;
    m_writtenBits = 0;
    m_readFailed = false;
}

void CBitBuffer::MoveTo(int64_t bit)
{
    // Bit 21 becomes byte 2, bit 5. The narrowing to int holds because forward moves pass Reserve
    // first, which refuses anything beyond kMaxBytes.
    m_bytePos = int(bit >> 3);
    m_bitPos = int(bit & 7);
}

void CBitBuffer::MarkWritten()
{
    const int64_t p = BitPosition();
    // The limit only moves up, so overwriting a few bytes after a rewind keeps the later data
    // readable. Seeks do not call this: skipped space becomes readable only once something is
    // written behind it.
    if (p > m_writtenBits) m_writtenBits = p;
}

bool CBitBuffer::Reserve(int64_t k, bool partialByte)
{
    if (m_error) return false;
    const int64_t need = k + (partialByte && m_bitPos ? 1 : 0);
    // Computed in 64 bits, so a position near the 2 GiB limit plus a large k cannot wrap around
    // and pass as small.
    const int64_t required = int64_t(m_bytePos) + need;
    if (required > m_capacity && !Grow(k, need, required)) return false;
    // Space is cleared as the position first reaches it, a page ahead at a time, so
    // that skipped space and payloads never carry stale memory, and a block far
    // larger than what is written into it (a 1 MiB work buffer) is not cleared whole.
    if (required > m_cleared) {
        constexpr int64_t kClearAhead = 4096;
        const int64_t upTo = std::min<int64_t>(m_capacity, std::max(required, m_cleared + kClearAhead));
        std::memset(m_data + m_cleared, 0, size_t(upTo - m_cleared));
        m_cleared = upTo;
    }
    return true;
}

bool CBitBuffer::Grow(int64_t k, int64_t need, int64_t required)
{
    if (required > kMaxBytes) {
        // The data stay, but the stream can no longer be completed.
        m_error = true;
        return false;
    }
    const int64_t g = m_step;
    // Adds one step for small requests, otherwise the next multiple of the step above k. With a
    // step of 1024, a request for 10 bytes adds 1024 and one for 3000 adds 1024 * (2 + 1) = 3072.
    int64_t capacity = m_capacity + (need >= g ? g * (k / g + 1) : g);
    if (capacity < required) capacity = required;
    if (capacity > kMaxBytes) capacity = kMaxBytes;
    void* grown = m_data ? std::realloc(m_data, size_t(capacity)) : std::malloc(size_t(capacity));
    if (!grown) {
        // A failed realloc leaves the old block allocated, so it is released here. Unlike the size
        // limit above, which keeps the data readable, this path drops everything, and with m_data
        // null later reads fail as well.
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        m_cleared = 0;
        m_bytePos = 0;
        m_bitPos = 0;
        m_writtenBits = 0;
        m_error = true;
        return false;
    }
    m_data = static_cast<unsigned char*>(grown);
    // m_cleared stays as it was: realloc keeps the old bytes, but the added tail is indeterminate
    // until Reserve clears it.
    m_capacity = int(capacity);
    return true;
}

bool CBitBuffer::WriteBits(const unsigned char* data, int64_t count)
{
    // count / 8 + 2 covers the worst start: at bit 7, 15 more bits reach bit 21 and need 3 bytes,
    // which is 15 / 8 + 2. The pointer into the block is taken only afterwards because growth may
    // move it; for the same reason data must not point into this stream's own block.
    if (!Reserve(count / 8 + 2, true)) return false;
    unsigned char* dst = m_data + m_bytePos;
    for (int64_t done = 0; done < count; done += kChunkBits) {
        const int64_t left = count - done;
        const int n = int(left < kChunkBits ? left : kChunkBits);
        CBitOp::Copy(data + done / 8, 0, n, dst + done / 8, m_bitPos, ROP_COPY);
    }
    MoveTo(BitPosition() + count);
    MarkWritten();
    return true;
}

bool CBitBuffer::CanRead(int64_t bits)
{
    // A negative count is refused here, so it can never move the position backwards. Space that is
    // reserved or skipped but not written counts as unreadable.
    if (m_data && bits >= 0 && BitPosition() + bits <= m_writtenBits) return true;
    m_readFailed = true;
    return false;
}

bool CBitBuffer::ReadBits(unsigned char* data, int64_t count)
{
    if (!CanRead(count)) return false;
    const unsigned char* src = m_data + m_bytePos;
    for (int64_t done = 0; done < count; done += kChunkBits) {
        const int64_t left = count - done;
        const int n = int(left < kChunkBits ? left : kChunkBits);
        CBitOp::Copy(src + done / 8, m_bitPos, n, data + done / 8, 0, ROP_COPY);
    }
    MoveTo(BitPosition() + count);
    return true;
}

bool CBitBuffer::WriteBit(unsigned value, int count)
{
    if (m_error || count < 1 || count > 32) return false;
    // Split by shifts instead of copied from memory, so the stream holds the same bytes on hosts
    // of either byte order. The four bytes are also why count may not exceed 32.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    return WriteBits(bytes, count);
}

bool CBitBuffer::WriteBufferBit(const void* data, int count)
{
    if (m_error || count < 1) return false;
    return WriteBits(static_cast<const unsigned char*>(data), count);
}

bool CBitBuffer::WriteBYTE(unsigned char value)
{
    // Off a byte boundary the value straddles two bytes: at bit 3 its low 5 bits fill the current
    // byte and its high 3 bits start the next one.
    if (m_bitPos) return WriteBits(&value, 8);
    if (!Reserve(1, false)) return false;
    m_data[m_bytePos++] = value;
    MarkWritten();
    return true;
}

bool CBitBuffer::WriteWORD(unsigned short value)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8)};
    if (m_bitPos) return WriteBits(bytes, 16);
    if (!Reserve(2, false)) return false;
    std::memcpy(m_data + m_bytePos, bytes, 2);
    m_bytePos += 2;
    MarkWritten();
    return true;
}

bool CBitBuffer::WriteDWORD(unsigned value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    if (m_bitPos) return WriteBits(bytes, 32);
    if (!Reserve(4, false)) return false;
    std::memcpy(m_data + m_bytePos, bytes, 4);
    m_bytePos += 4;
    MarkWritten();
    return true;
}

bool CBitBuffer::WriteBufferByte(const void* data, int size)
{
    if (m_error) return false;
    if (size <= 0) return true;
    // Widened before the multiplication, as size * 8 overflows int from 2^28 bytes on.
    if (m_bitPos) return WriteBits(static_cast<const unsigned char*>(data), int64_t(size) * 8);
    if (!Reserve(size, false)) return false;
    std::memcpy(m_data + m_bytePos, data, size_t(size));
    m_bytePos += size;
    MarkWritten();
    return true;
}

bool CBitBuffer::WriteAlignBYTE(bool fill)
{
    if (m_error) return false;
    if (m_bitPos == 0) return true;
    if (!Reserve(2, false)) return false;
    // At bit 3 this writes 5 padding bits. They replace whatever the byte held there, which
    // matters when aligning after a seek back into written data.
    CBitOp::Fill(m_data + m_bytePos, m_bitPos, 8 - m_bitPos, fill, ROP_COPY);
    ++m_bytePos;
    m_bitPos = 0;
    MarkWritten();
    return true;
}

bool CBitBuffer::WriteAlignWORD(bool fill)
{
    if (!WriteAlignBYTE(fill)) return false;
    // The position is on a byte boundary by now, so a single byte is enough to reach an even
    // offset.
    if (m_bytePos & 1) return WriteBYTE(fill ? 0xFF : 0x00);
    return true;
}

bool CBitBuffer::WriteAlignDWORD(bool fill)
{
    if (!WriteAlignBYTE(fill)) return false;
    while (m_bytePos % 4)
        if (!WriteBYTE(fill ? 0xFF : 0x00)) return false;
    return true;
}

unsigned CBitBuffer::ReadBit(int count)
{
    if (count < 1 || count > 32) {
        m_readFailed = true;
        return 0;
    }
    // Zeroed first because ReadBits changes only the bits it copies; the bits from count upward
    // must come out as 0.
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (!ReadBits(bytes, count)) return 0;
    return unsigned(bytes[0]) | unsigned(bytes[1]) << 8 | unsigned(bytes[2]) << 16 |
           unsigned(bytes[3]) << 24;
}

int CBitBuffer::ReadBitS(int count)
{
    const unsigned v = ReadBit(count);
    // ReadBit has already flagged a count outside 1..32; returning here keeps it out of the shifts
    // below. At 32 bits the sign bit is already in place.
    if (count < 1 || count >= 32) return int(v);
    // Subtracts 2^count when the top bit is set: for count = 4, 1101 is 13 and becomes 13 - 16 =
    // -3. The 64-bit type keeps 1 << 31 in range for count = 31.
    if (v & (1u << (count - 1))) return int(int64_t(v) - (int64_t(1) << count));
    return int(v);
}

bool CBitBuffer::ReadBufferBit(void* data, int count)
{
    if (count == 0) return true;
    if (count < 0) {
        m_readFailed = true;
        return false;
    }
    return ReadBits(static_cast<unsigned char*>(data), count);
}

unsigned char CBitBuffer::ReadBYTE()
{
    unsigned char v = 0;
    if (m_bitPos) return ReadBits(&v, 8) ? v : 0;
    if (!CanRead(8)) return 0;
    v = m_data[m_bytePos++];
    return v;
}

unsigned short CBitBuffer::ReadWORD()
{
    unsigned char b[2] = {0, 0};
    if (m_bitPos) {
        if (!ReadBits(b, 16)) return 0;
    } else {
        if (!CanRead(16)) return 0;
        std::memcpy(b, m_data + m_bytePos, 2);
        m_bytePos += 2;
    }
    return static_cast<unsigned short>(b[0] | b[1] << 8);
}

unsigned CBitBuffer::ReadDWORD()
{
    unsigned char b[4] = {0, 0, 0, 0};
    if (m_bitPos) {
        if (!ReadBits(b, 32)) return 0;
    } else {
        if (!CanRead(32)) return 0;
        std::memcpy(b, m_data + m_bytePos, 4);
        m_bytePos += 4;
    }
    return unsigned(b[0]) | unsigned(b[1]) << 8 | unsigned(b[2]) << 16 | unsigned(b[3]) << 24;
}

bool CBitBuffer::ReadBufferByte(void* data, int size)
{
    if (size == 0) return true;
    if (size < 0) {
        m_readFailed = true;
        return false;
    }
    if (m_bitPos) return ReadBits(static_cast<unsigned char*>(data), int64_t(size) * 8);
    if (!CanRead(int64_t(size) * 8)) return false;
    std::memcpy(data, m_data + m_bytePos, size_t(size));
    m_bytePos += size;
    return true;
}

bool CBitBuffer::ForwardSeek(int64_t bits, int64_t k)
{
    // Only room is made; the skipped bits keep their value, which is 0 where nothing was written
    // before.
    if (!Reserve(k, true)) return false;
    MoveTo(BitPosition() + bits);
    return true;
}

bool CBitBuffer::BackwardSeek(int64_t bits)
{
    const int64_t p = BitPosition() - bits;
    if (p < 0) {
        MoveTo(0);
        return false;
    }
    MoveTo(p);
    return true;
}

bool CBitBuffer::SeekBit(int delta)
{
    if (delta > 0) return ForwardSeek(delta, delta / 8 + 2);
    // Negated in 64 bits, because the smallest int has no positive counterpart.
    if (delta < 0) return BackwardSeek(-int64_t(delta));
    return true;
}

bool CBitBuffer::SeekByte(int delta)
{
    // The bit offset inside the byte is kept: from byte 2, bit 3, a delta of 4 leads to byte 6,
    // bit 3.
    if (delta > 0) return ForwardSeek(int64_t(delta) * 8, delta);
    if (delta < 0) return BackwardSeek(-int64_t(delta) * 8);
    return true;
}

bool CBitBuffer::SeekAlign(int n)
{
    if (n <= 0) return true;
    // From byte 5, bit 3 with n = 4, the target is first byte 6 and then byte 8. The bits passed
    // over are not padded or marked as written, in contrast to the WriteAlign methods.
    int64_t target = m_bitPos ? int64_t(m_bytePos) + 1 : m_bytePos;
    if (n > 1 && target % n) target += n - target % n;
    if (target == m_bytePos && m_bitPos == 0) return true;
    // Grown like a forward seek, so the position never passes the end of the block.
    if (!Reserve(target - m_bytePos, false)) return false;
    m_bytePos = int(target);
    m_bitPos = 0;
    return true;
}

bool CBitBuffer::SeekSet()
{
    m_bytePos = 0;
    m_bitPos = 0;
    m_readFailed = false;
    return true;
}

bool CBitBuffer::Touch(int size)
{
    if (size <= 0) return !m_error;
    // Neither the position nor the readable limit changes. A pointer taken from m_data before the
    // call may be stale after it.
    return Reserve(size, true);
}

} // namespace zelk
