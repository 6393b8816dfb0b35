/*
 * Appends and reads named records, each a fixed header with its payload behind it. The writer adds
 * a finished record in one call, or writes a zero header, lets the caller stream the payload and
 * patches the header afterwards; only Save commits the result. The reader walks the headers once
 * per offset into a name index and then seeks to the record asked for. Payload reads take whatever
 * the shared file position points at, so a successful Find has to come directly before them.
 */
#include "zelk/core/pac.h"

#include "zelk/core/nstring.h"
#include "zelk/core/zlib_util.h"

#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zelk {

namespace {

// Payloads are copied between files in pieces of this size, so the memory used does not grow with
// the record.
constexpr int kCopyBlock = 65536;
// Deflate never packs more than 258 bytes into two bits.
constexpr uint64_t kZlibMaxRatio = 1032;

// Shifts make the result independent of the host's byte order: 0x01020304 is stored as 04 03 02
// 01.
void PutLE32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t GetLE32(const unsigned char* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit when shifted by 24.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void EncodeHeader(const TPackerHeader& h, unsigned char* out)
{
    std::memcpy(out, h.magic, 4);
    PutLE32(out + 4, uint32_t(h.recordSize));
    PutLE32(out + 8, h.mode);
    PutLE32(out + 12, uint32_t(h.storedSize));
    PutLE32(out + 16, uint32_t(h.rawSize));
    std::memcpy(out + 20, h.reserved, 48);
    std::memcpy(out + 68, h.name, 64);
}

void DecodeHeader(const unsigned char* in, TPackerHeader& h)
{
    std::memcpy(h.magic, in, 4);
    // A stored value with its top bit set comes out negative here, which is why the sizes are
    // tested for sign before use.
    h.recordSize = int32_t(GetLE32(in + 4));
    h.mode = GetLE32(in + 8);
    h.storedSize = int32_t(GetLE32(in + 12));
    h.rawSize = int32_t(GetLE32(in + 16));
    std::memcpy(h.reserved, in + 20, 48);
    std::memcpy(h.name, in + 68, 64);
}

bool HasMagic(const TPackerHeader& h) { return std::memcmp(h.magic, "PAC ", 4) == 0; }

// The scan stops after 64 bytes, so an unterminated argument is not read further. A length of 63
// passes, 64 fails, and an empty name is accepted.
bool ValidName(const char* name) { return name && strnlen(name, 64) <= size_t(kPackerMaxName); }

void SetName(TPackerHeader& h, const char* name)
{
    // Clearing first supplies the terminating zero and removes the tail of a longer earlier name
    // when a copied record is renamed. The name must have passed ValidName, as the copy below has
    // no limit of its own.
    std::memset(h.name, 0, sizeof h.name);
    std::memcpy(h.name, name, std::strlen(name));
}

// Callers have checked the name and made sure that stored plus 132 fits an int; 10 stored bytes
// give a record size of 142.
TPackerHeader RecordHeader(const char* name, unsigned mode, int stored, int raw)
{
    TPackerHeader h;
    CPackerEncode::InitHeader(h, name, mode);
    h.recordSize = stored + kPackerHeaderSize;
    h.storedSize = stored;
    h.rawSize = raw;
    return h;
}

bool WriteHeader(CFileSeek& file, const TPackerHeader& h)
{
    unsigned char bytes[kPackerHeaderSize];
    EncodeHeader(h, bytes);
    return file.Write(bytes, kPackerHeaderSize);
}

// The counter of CFileSeek only moves by int steps.
bool SeekFromStart(CFileSeek& file, uint64_t pos)
{
    if (!file.SeekSet())
        return false;
    // A position of 5000000000 is reached in steps of 2147483647, 2147483647 and 705032706.
    while (pos > 0) {
        const int step = pos > uint64_t(INT_MAX) ? INT_MAX : int(pos);
        if (!file.Seek(step))
            return false;
        pos -= uint64_t(step);
    }
    return true;
}

// Sizes a reader may act on: mode 0 stores its raw bytes, and a zlib payload can
// neither inflate beyond the cap nor beyond deflate's best ratio.
bool PlausibleSizes(const TPackerHeader& h)
{
    if (h.mode == kPackerStored)
        return h.rawSize == h.storedSize;
    // The stored size must already be known to be non-negative, or the cast would turn it into a
    // huge allowance. Ten stored bytes admit at most 10320 raw bytes, and zero stored bytes admit
    // only zero.
    if (h.mode == kPackerZlib)
        return h.rawSize >= 0 && h.rawSize <= kPackerMaxInflated &&
               uint64_t(h.rawSize) <= uint64_t(h.storedSize) * kZlibMaxRatio;
    return false;
}

} // namespace

// CPackerEncode -------------------------------------------------------------

CPackerEncode::~CPackerEncode() { Discard(); }

void CPackerEncode::Discard()
{
    m_out.Abandon();
    m_open = false;
    m_streaming = false;
    m_broken = false;
}

bool CPackerEncode::Open(std::wstring path)
{
    // Opening again gives up an unfinished container and clears its flags, so one writer can serve
    // several targets in turn.
    Discard();
    m_open = m_out.Open(path);
    return m_open;
}

bool CPackerEncode::InitHeader(TPackerHeader& header, const char* name, unsigned mode)
{
    std::memcpy(header.magic, "PAC ", 4);
    header.mode = mode;
    std::memset(header.reserved, 0, sizeof header.reserved);
    if (!ValidName(name))
        return false;
    SetName(header, name);
    return true;
}

bool CPackerEncode::AddData(const void* data, int size, const char* name, unsigned mode)
{
    if (!m_open || m_streaming || m_out.File().WriteFailed() || !ValidName(name) || size < 0 ||
        (size > 0 && !data))
        return false;
    if (mode == kPackerStored) {
        // The record size field also counts the header, so the largest stored payload is
        // 2147483515 bytes.
        if (size > INT_MAX - kPackerHeaderSize)
            return false;
        WriteHeader(m_out.File(), RecordHeader(name, mode, size, size));
        if (size > 0) m_out.File().Write(data, size);
        return !m_out.File().WriteFailed();
    }
    if (mode != kPackerZlib || size > kPackerMaxInflated)
        return false;
    // compressBound holds even incompressible data; below the cap it fits an int.
    const uLong bound = compressBound(uLong(size));
    void* packed = std::malloc(size_t(bound));
    if (!packed)
        return false;
    int length = 0;
    // Packing into memory first gives the header its final length, and a failed compression leaves
    // the file untouched.
    const bool ok = ZlibEncode(data, size, packed, &length, int(bound));
    if (ok) {
        WriteHeader(m_out.File(), RecordHeader(name, mode, length, size));
        m_out.File().Write(packed, length);
    }
    std::free(packed);
    return ok && !m_out.File().WriteFailed();
}

CFileSeek& CPackerEncode::BeginAddData(int* offset)
{
    // A second begin leaves the first zero header without its record.
    if (m_streaming)
        m_broken = true;
    // The position is taken before the zero header is written, because EndAddData must seek back
    // to the header and not to the payload.
    const uint64_t pos = m_out.File().Pos();
    // EndAddData refuses -1, so a record starting beyond the int range stays open and Save fails.
    if (offset)
        *offset = pos <= uint64_t(INT_MAX) ? int(pos) : -1;
    if (m_open) {
        const unsigned char zeros[kPackerHeaderSize] = {};
        m_out.File().Write(zeros, kPackerHeaderSize);
        m_streaming = true;
        m_streamOffset = pos;
    }
    return m_out.File();
}

bool CPackerEncode::EndAddData(int offset, int size, const char* name)
{
    if (!m_open || !m_streaming)
        return false;
    // Refused without touching the file; the record stays open for a corrected call.
    const uint64_t end = m_out.File().Pos();
    // With offset 200 and size 50 the file must stand at 200 + 132 + 50 = 382; any other position
    // means that the size does not describe the bytes up to the end.
    if (!ValidName(name) || offset < 0 || uint64_t(offset) != m_streamOffset || size < 0 ||
        size > INT_MAX - kPackerHeaderSize ||
        end != uint64_t(offset) + uint64_t(kPackerHeaderSize) + uint64_t(size))
        return false;
    m_streaming = false;
    // The final seek matters as much as the patch: without it the next record would overwrite this
    // payload. If any of the three steps fails, m_broken keeps Save from committing.
    const bool ok = SeekFromStart(m_out.File(), uint64_t(offset)) &&
                    WriteHeader(m_out.File(), RecordHeader(name, kPackerStored, size, size)) &&
                    SeekFromStart(m_out.File(), end);
    if (!ok)
        m_broken = true;
    return ok && !m_out.File().WriteFailed();
}

bool CPackerEncode::Save()
{
    if (!m_open)
        return false;
    // The flags are tested first, so Commit is not even tried for an unfinished or broken
    // container.
    const bool ok = !m_streaming && !m_broken && m_out.Commit();
    Discard();
    return ok;
}

// CPackerDecode -------------------------------------------------------------

bool CPackerDecode::Open(std::wstring path)
{
    m_length = GetFileSize(path);
    m_index.clear();
    // Find and BuildIndex refuse negative offsets, so -1 matches no usable offset and forces a new
    // index for the new file. m_offset itself is kept, so SetOffset may come before or after Open.
    m_indexOffset = -1;
    m_indexRest = 0;
    return m_file.OpenRead(path);
}

int CPackerDecode::Length() const
{
    return m_length > uint64_t(INT_MAX) ? INT_MAX : int(m_length);
}

namespace {

// One header at the file's position, checked against what is left; false when there
// is none or it is damaged (a negative size would step back onto itself for ever).
bool NextHeader(CFileSeek& file, uint64_t length, TPackerHeader& h)
{
    unsigned char bytes[kPackerHeaderSize];
    if (!file.Read(bytes, kPackerHeaderSize))
        return false;
    DecodeHeader(bytes, h);
    const uint64_t pos = file.Pos();
    // The comparison keeps the unsigned subtraction from wrapping. In a file of 200 bytes a header
    // at 0 leaves 68, so a stored size of 69 is refused.
    const uint64_t left = length > pos ? length - pos : 0;
    return HasMagic(h) && h.storedSize >= 0 && uint64_t(h.storedSize) <= left;
}

} // namespace

void CPackerDecode::BuildIndex()
{
    m_index.clear();
    // Recorded before the early return, so that an offset that cannot be reached is not tried
    // again by every search.
    m_indexOffset = m_offset;
    m_indexRest = 0;
    m_indexDamaged = false;
    if (!m_file.File() || m_offset < 0 || !SeekFromStart(m_file, uint64_t(m_offset)))
        return;
    size_t records = 0;
    TPackerHeader h;
    uint64_t at = uint64_t(m_offset);
    while (NextHeader(m_file, m_length, h)) {
        // Taken while the file stands just behind the header; the seek below moves on to the next
        // record.
        const uint64_t payload = m_file.Pos();
        const size_t length = strnlen(h.name, sizeof h.name);
        // An unterminated name field matches no name; the first of a name wins.
        if (length <= size_t(kPackerMaxName))
            m_index.emplace(std::string(h.name, length), NRecord{h, payload});
        if (h.storedSize > 0 && !m_file.Seek(h.storedSize)) {
            m_indexDamaged = true;
            return;
        }
        // The limit leaves m_indexDamaged false, since the records behind it have not been looked
        // at.
        if (++records == INDEX_MAX) {
            m_indexRest = m_file.Pos();
            return;
        }
        at = m_file.Pos();
    }
    // The walk stopped at the first place without a whole record. Records of 142 and 200 bytes
    // from offset 0 end at 342: a length of 342 is complete, 350 leaves 8 stray bytes.
    m_indexDamaged = at < m_length;
}

bool CPackerDecode::Damaged()
{
    if (!m_file.File() || m_offset < 0) return false;
    if (m_indexOffset != m_offset) BuildIndex();
    return m_indexDamaged;
}

bool CPackerDecode::FindFrom(uint64_t pos, const char* name, TPackerHeader* header)
{
    if (!SeekFromStart(m_file, pos))
        return false;
    const size_t wanted = std::strlen(name);
    TPackerHeader h;
    while (NextHeader(m_file, m_length, h)) {
        // Comparing lengths first keeps "ab" from matching "abc", and an unterminated field counts
        // 64, more than any wanted name has.
        if (strnlen(h.name, sizeof h.name) == wanted && std::memcmp(h.name, name, wanted) == 0) {
            // The first record of the name decides; a later one with the same name is not tried in
            // its place.
            if (!PlausibleSizes(h))
                return false;
            *header = h;
            return true;
        }
        if (h.storedSize > 0 && !m_file.Seek(h.storedSize))
            return false;
    }
    return false;
}

bool CPackerDecode::Find(const char* name, TPackerHeader* header)
{
    // A name of 64 bytes or more could only match an unterminated field.
    if (!name || !ValidName(name) || !m_file.File() || m_offset < 0)
        return false;
    if (m_indexOffset != m_offset)
        BuildIndex();
    const auto it = m_index.find(name);
    // The unindexed tail is walked only on a miss, so an indexed record still wins over a later
    // one of the same name.
    if (it == m_index.end())
        return m_indexRest != 0 && FindFrom(m_indexRest, name, header);
    // The seek is needed even right after indexing, as the walk and earlier payload reads have
    // moved the file.
    if (!PlausibleSizes(it->second.header) || !SeekFromStart(m_file, it->second.payload))
        return false;
    *header = it->second.header;
    return true;
}

bool CPackerDecode::ReadPayload(const TPackerHeader& header, void** data)
{
    if (header.mode == kPackerStored) {
        // Handled apart because malloc of zero bytes may return null, which would look like a
        // failure below.
        if (header.rawSize == 0)
            return true;
        void* raw = std::malloc(size_t(header.rawSize));
        if (!raw || !m_file.Read(raw, header.rawSize)) {
            std::free(raw);
            return false;
        }
        *data = raw;
        return true;
    }
    if (header.storedSize == 0)
        return header.rawSize == 0;
    // Stored bytes that claim to inflate to nothing are checked as well.
    void* raw = header.rawSize > 0 ? std::malloc(size_t(header.rawSize)) : nullptr;
    void* packed = std::malloc(size_t(header.storedSize));
    // No accepted raw size is negative, so the comparison below cannot succeed on a length that
    // was never set.
    int length = -1;
    const bool ok = (raw || header.rawSize == 0) && packed &&
                    m_file.Read(packed, header.storedSize) &&
                    ZlibDecode(packed, header.storedSize, raw, &length, header.rawSize) &&
                    length == header.rawSize;
    std::free(packed);
    if (!ok) {
        std::free(raw);
        return false;
    }
    if (raw)
        *data = raw;
    return true;
}

bool CPackerDecode::Get(const char* name, TPackerHeader* header, void** data, int maxRawSize)
{
    if (!data)
        return false;
    *data = nullptr;
    TPackerHeader h;
    if (!header || !Find(name, &h) || h.rawSize > maxRawSize || !ReadPayload(h, data))
        return false;
    *header = h;
    return true;
}

bool CPackerDecode::Get(const char* name, const char* newName, CFileSeek* target)
{
    if (!target || !target->File() || !ValidName(newName))
        return false;
    void* block = std::malloc(kCopyBlock);
    TPackerHeader h;
    // The record is found before anything is written, so a missing name leaves the target
    // unchanged.
    if (!block || !Find(name, &h)) {
        std::free(block);
        return false;
    }
    // Only the name changes; mode and sizes still describe the payload, which is copied without
    // inflating it.
    SetName(h, newName);
    bool ok = WriteHeader(*target, h);
    // 150000 stored bytes go over as 65536, 65536 and 18928.
    for (int left = h.storedSize; ok && left > 0;) {
        const int n = left < kCopyBlock ? left : kCopyBlock;
        ok = m_file.Read(block, n) && target->Write(block, n);
        left -= n;
    }
    std::free(block);
    return ok;
}

bool CPackerDecode::GetHeader(const char* name, TPackerHeader* header)
{
    TPackerHeader h;
    if (!header || !Find(name, &h))
        return false;
    *header = h;
    return true;
}

bool CPackerDecode::GetDirect(std::wstring path, int offset, const char* name,
                              TPackerHeader* header, void** data, int maxRawSize)
{
    if (!header || !data)
        return false;
    CPackerDecode reader;
    if (!reader.Open(path))
        return false;
    reader.SetOffset(offset);
    TPackerHeader h;
    void* payload = nullptr;
    if (!reader.Find(name, &h) || h.rawSize > maxRawSize || !reader.ReadPayload(h, &payload))
        return false;
    *header = h;
    // An empty payload also succeeds and leaves *data as the caller set it; the raw size in the
    // header tells the cases apart.
    if (payload)
        *data = payload;
    return true;
}

} // namespace zelk
