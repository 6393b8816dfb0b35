/*
 * Reads, checks and writes PSD files: the header, the length-prefixed sections after it, and
 * channel planes stored raw or as PackBits rows. A reader opens the file, takes the checked
 * header, then passes the colour data, resources and layers in file order, because each section's
 * start is known only from the end of the one before. The composite then arrives one 8-bit plane
 * at a time and a callback merges it into the caller's image. Writers go the other way: a row
 * callback supplies bytes, which are packed, and the table of row lengths is filled in afterwards.
 * The position of the shared CFileSeek is the state that links these steps.
 */
#include "zelk/codec/psd_util.h"

#include "zelk/codec/read_failure.h"

#include "zelk/core/libzelk.h"
#include "zelk/core/libzelk_bit.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace zelk {

namespace {

// Together with the side limit this bounds channels * height, which is later cast to int as the
// number of entries in the row-count table.
constexpr int kMaxChannels = 56;
// A PackBits packet of two bytes gives at most 128.
constexpr uint64_t kRLEExpansion = 64;

// PSD numbers are big-endian; putting them together byte by byte works on any host and at any
// alignment of p.
uint16_t BE16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t BE32(const uint8_t* p)
{
    // The bytes are widened before the shift, since a first byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// On failure the caller must not use *v; the read is one byte, with no conversion.
bool ReadByte(CFileSeek& file, uint8_t* v) { return file.Read(v, 1); }

// The length of the open file; a seek past it succeeds, so skips check against it.
uint64_t OpenLength(CFileSeek& file)
{
    // A length that cannot be found is returned as 0, so the range checks built on it refuse the
    // file rather than accept it.
    struct stat st;
    if (!file.File() || fstat(fileno(file.File()), &st) != 0 || st.st_size < 0)
        return 0;
    return uint64_t(st.st_size);
}

// Opens a file and reads its checked header; the size is that of the file opened.
bool OpenChecked(CFileSeek& file, const std::wstring& path, NPSDHeader* header, uint64_t* size)
{
    // On success the file stands at byte 26, right after the header, where the colour-mode section
    // begins.
    if (!file.OpenRead(path))
        return false;
    *size = OpenLength(file);
    return CPSDUtil::ReadHeader(file, header);
}

// Colour-mode data: the indexed palette (zero when absent or short), the rest skipped.
bool ReadColorModeData(CFileSeek& file, uint64_t fileSize, const NPSDHeader& h,
                       uint8_t palette[768])
{
    // Cleared first, so a section shorter than 768 bytes leaves the remaining entries black
    // instead of undefined.
    std::memset(palette, 0, 768);
    uint64_t end = 0;
    if (!CPSDUtil::ReadSection(file, fileSize, &end))
        return false;
    // ReadSection has already taken the length field, so this is the size of the payload alone.
    const uint64_t length = end - file.Pos();
    if (h.mode == 2 && length > 0 && !file.Read(palette, int(std::min<uint64_t>(length, 768))))
        return false;
    // Also skips colour data of the other modes and whatever an indexed file holds past the 768
    // palette bytes.
    return CPSDUtil::SeekTo(file, end);
}

// Header, colour data, resources and the layer section: the file is left at the
// compression code of the composite.
bool SkipSections(CFileSeek& file, uint64_t fileSize, const NPSDHeader& h, uint8_t palette[768],
                  bool* layered)
{
    // The three sections have to be passed in this order; the chain stops at the first one that
    // fails.
    uint64_t end = 0;
    if (!ReadColorModeData(file, fileSize, h, palette) || !CPSDUtil::WalkResources(file, fileSize, nullptr) ||
        !CPSDUtil::ReadSection(file, fileSize, &end))
        return false;
    if (layered) {
        // The layer info's length, then its record count (negative when the first
        // alpha channel holds the composite's transparency).
        uint32_t info = 0;
        // count stays 0 if an earlier test of the chain fails. The 6 bytes asked for are the
        // 4-byte info length and the 2-byte count, so an empty layer section counts as not
        // layered.
        uint16_t count = 0;
        *layered = file.Pos() + 6 <= end && CPSDUtil::ReadU32(file, &info) && info >= 2 &&
                   CPSDUtil::ReadU16(file, &count) && count != 0;
    }
    // The layer section is left by its stated end, however much of it the test above has read.
    return CPSDUtil::SeekTo(file, end);
}

// Reads the composite's compression code and, for PackBits, its row-count table,
// and checks that the planes of `planes` channels could come from what is left of
// the file. *dataEnd receives the end of the image data as the file states it.
bool BeginImageData(CFileSeek& file, uint64_t fileSize, const NPSDHeader& h, int planes, bool* rle,
                    std::vector<uint16_t>& counts, uint64_t* dataEnd)
{
    // Code 0 is raw and 1 is PackBits; the ZIP codes 2 and 3 end here as a failure.
    uint16_t compression = 0;
    if (!CPSDUtil::ReadU16(file, &compression) || compression > 1)
        return false;
    *rle = compression == 1;
    // The size of one unpacked plane, in 64 bits so that the products below cannot wrap.
    const uint64_t planeBytes = uint64_t(h.RowBytes()) * h.height;
    // The table has an entry for each row of every channel in the file, even when fewer planes are
    // wanted, so it is sized by h.channels and not by planes.
    const uint64_t rows = uint64_t(h.channels) * h.height;
    if (*rle) {
        // The table is compared with the file length before ReadRLECounts allocates it, so a
        // header with large sides in a short file costs no memory.
        if (file.Pos() + rows * 2 > fileSize || !CPSDUtil::ReadRLECounts(file, counts, int(rows)))
            return false;
        // Summed in 64 bits: counts go up to 65535, and some 65,000 such rows would already
        // overflow 32 bits.
        uint64_t sum = 0;
        for (uint16_t c : counts) sum += c;
        *dataEnd = file.Pos() + sum;
    } else {
        *dataEnd = file.Pos() + planeBytes * h.channels;
    }
    // The min keeps the subtraction from wrapping to a huge value if the position is past the end.
    const uint64_t left = fileSize - std::min(fileSize, file.Pos());
    // Tested before any plane is made, so the allocation stays in proportion to the data that is
    // there.
    return CPSDUtil::PlaneFits(planeBytes * uint64_t(planes), left, *rle);
}

// Reads the plane at the current position, so channels have to be asked for in file order. The
// channel number only selects the row counts for PackBits; raw data ignores it.
bool ReadPlane(CFileSeek& file, CImage8& plane, int64_t bytes, bool rle, const std::vector<uint16_t>& counts,
               int channel)
{
    if (rle) return CPSDUtil::UnPackRLE(file, plane, bytes, counts, channel);
    // Raw data is written straight through from the first row to the last, which requires the
    // plane's rows to lie next to each other without padding.
    uint8_t* dst = reinterpret_cast<uint8_t*>(plane.PixelAddress(0, 0));
    for (int64_t done = 0; done < bytes;) {
        // Read takes an int length, while a plane may be larger than that; pieces of 1 MiB keep
        // the cast within range.
        const int n = int(std::min<int64_t>(bytes - done, 1 << 20));
        if (!file.Read(dst + done, n))
            return false;
        done += n;
    }
    return true;
}

// A plane of one byte a row byte; rows of RowBytes() bytes one after the other.
bool MakePlane(CImage8& plane, const NPSDHeader& h)
{
    // The plane's width is counted in bytes, not pixels: at depth 1 each byte of it carries eight
    // pixels.
    return plane.Resize(h.RowBytes(), int(h.height));
}

// Runs fill(pixel, byte, x, y) over the area that tile and plane share. Pixels outside that area
// are not passed to fill.
template <class TFill>
void ForEachPlaneRow(CImageTile<CImage32>& tile32, const CImage8& plane, TFill fill)
{
    const int w = std::min(tile32.Width(), plane.Width());
    const int h = std::min(tile32.Height(), plane.Height());
    for (int y = 0; y < h; ++y) {
        // The whole tile line is fetched and handed back even when the plane is narrower; each
        // CachePush that gives a line is matched by the CachePop with the same arguments below.
        TBpp32* line = tile32.CachePush(tile32.CacheMT(0, y), 0, y, tile32.Width());
        if (!line)
            return;
        const uint8_t* src = reinterpret_cast<const uint8_t*>(plane.PixelAddress(0, y));
        for (int x = 0; x < w; ++x) fill(line[x], src[x], x, y);
        tile32.CachePop(line, 0, y, tile32.Width());
    }
}

} // namespace

// Leaves the file at the compression code, which is where ReadCompositePlanes expects it. The
// palette is read into a local buffer, so palette768 may be null and is written only on success.
bool CPSDUtil::SkipToImageData(CFileSeek& file, uint64_t fileSize, const NPSDHeader& h, uint8_t* palette768,
                               bool* layered)
{
    uint8_t palette[768];
    if (!SkipSections(file, fileSize, h, palette, layered)) return false;
    if (palette768)
        std::memcpy(palette768, palette, 768);
    return true;
}

uint64_t CPSDUtil::FileLength(CFileSeek& file) { return OpenLength(file); }

// Calls apply once for each wanted channel, in ascending order. The same plane buffer is reused
// for the next channel, so apply has to take what it needs before it returns; false from it ends
// the read.
bool CPSDUtil::ReadCompositePlanes(CFileSeek& file, uint64_t fileSize, const NPSDHeader& h,
                                   int planes,
                                   const std::function<bool(int, const CImage8&)>& apply)
{
    bool rle = false;
    std::vector<uint16_t> counts;
    uint64_t dataEnd = 0;
    CImage8 plane;
    // The check of the data size comes first and the plane is allocated only if it passes.
    if (!BeginImageData(file, fileSize, h, planes, &rle, counts, &dataEnd) || !MakePlane(plane, h))
        return false;
    // The exact number of bytes a plane must unpack to; UnPackRLE refuses more or fewer.
    const int64_t bytes = int64_t(plane.Width()) * h.height;
    for (int c = 0; c < planes; ++c)
        if (!ReadPlane(file, plane, bytes, rle, counts, c) || !apply(c, plane)) return false;
    // The channels not wanted, and rows that end in no-op packets, are passed by
    // what the file states of them.
    if (dataEnd <= fileSize && dataEnd >= file.Pos()) return SeekTo(file, dataEnd);
    // Still a success when the stated end lies past the file or behind the position: the wanted
    // planes are complete by now, and the file simply stays where the last one ended.
    return true;
}

// Passes over rows first to first + rows - 1 while checking that each unpacks to rowBytes. The
// file must already stand at the data of row first, since only the counts are indexed by it.
bool CPSDUtil::SeekRLERows(CFileSeek& file, const std::vector<uint16_t>& counts, size_t first, size_t rows,
                           int rowBytes)
{
    // Written as a subtraction because first + rows could wrap.
    if (first > counts.size() || rows > counts.size() - first) return false;
    const uint64_t fileSize = OpenLength(file);
    std::vector<uint8_t> row;
    // A row that unpacks wrongly is only noted here, so the remaining rows are still passed and
    // the file ends after the last one. Rows that run out of file return at once.
    bool decoded = true;
    for (size_t i = first; i < first + rows; ++i) {
        const uint16_t n = counts[i];
        if (file.Pos() + n > fileSize) return false;
        row.resize(n);
        if (n > 0 && !file.Read(row.data(), n)) return false;
        int64_t written = 0;
        size_t p = 0;
        while (p < row.size()) {
            // A PackBits header is a signed byte: 0 to 127 announces literal bytes, -1 to -127 a
            // run, and -128 nothing at all.
            const int header = int(int8_t(row[p]));
            if (header >= 0) {
                // A header of 2 stands for 3 literal bytes: written grows by 3 and p by 4, the
                // header included.
                written += header + 1;
                p += size_t(header) + 2;
            } else if (header == -128) {
                p += 1;
            } else {
                // A header of -2 (0xFE) repeats the next byte 3 times: written grows by 3 and p by
                // 2.
                written += 1 - header;
                p += 2;
            }
        }
        // p goes beyond the row's size when the last packet claims more bytes than the row holds,
        // so equality catches both a cut packet and a wrong count.
        decoded = decoded && p == row.size() && written == rowBytes;
    }
    return decoded;
}

// Gives the pixel depth of the image a file maps to. Grey with an extra channel is 32, because
// only the 32-bit form has room for alpha.
int NPSDHeader::Kind() const
{
    if (channels == 1 && mode == 0)
        return 1;
    if (channels == 1 && mode == 1)
        return 8;
    return 32;
}

// p must point to at least four readable bytes.
bool CPSDUtil::Check8BIM(const void* p) { return std::memcmp(p, "8BIM", 4) == 0; }

// *v is left as it was on a short read, which is why callers give it a start value.
bool CPSDUtil::ReadU16(CFileSeek& file, uint16_t* v)
{
    uint8_t b[2];
    if (!file.Read(b, 2))
        return false;
    *v = BE16(b);
    return true;
}

bool CPSDUtil::ReadU32(CFileSeek& file, uint32_t* v)
{
    uint8_t b[4];
    if (!file.Read(b, 4))
        return false;
    *v = BE32(b);
    return true;
}

// Reads the fixed 26 bytes from the current position, which must be the start of the file. *header
// is assigned only after every test has passed, so a refused file leaves the caller's copy alone.
bool CPSDUtil::ReadHeader(CFileSeek& file, NPSDHeader* header)
{
    uint8_t b[26];
    if (!file.Read(b, 26))
        return false;
    NPSDHeader h;
    std::memcpy(h.signature, b, 4);
    h.version = BE16(b + 4);
    // Offset 12 follows the signature (4), the version (2) and six reserved bytes, which are not
    // examined.
    h.channels = BE16(b + 12);
    h.height = BE32(b + 14);
    h.width = BE32(b + 18);
    h.depth = BE16(b + 22);
    h.mode = BE16(b + 24);
    if (std::memcmp(h.signature, "8BPS", 4) != 0 || h.version != 1)
        return false;
    // 16- and 32-bit samples would be read as 8-bit garbage.
    if (h.depth != 1 && h.depth != 8)
        return false;
    // Depth 1 and bitmap mode (0) occur only together. Modes up to 4, CMYK, pass here, although
    // OpenPSD for 32-bit images turns mode 4 away.
    if ((h.depth == 1) != (h.mode == 0) || h.mode > 4)
        return false;
    if (h.channels < 1 || h.channels > kMaxChannels)
        return false;
    // With both sides inside this range, later casts of width and height to int lose nothing.
    if (h.width < 1 || h.height < 1 || h.width > uint32_t(kPSDMaxSide) ||
        h.height > uint32_t(kPSDMaxSide))
        return false;
    *header = h;
    return true;
}

// Moves to an absolute position using relative seeks. Success does not prove that the position
// lies inside the file; callers compare it with the file length.
bool CPSDUtil::SeekTo(CFileSeek& file, uint64_t pos)
{
    // Spares the rewind in the common case where the data has been read right up to pos.
    if (pos == file.Pos())
        return true;
    if (!file.SeekSet())
        return false;
    while (pos > 0) {
        // Seek takes an int, so a far position needs several steps: 5,000,000,000 is reached by
        // two of 2,147,483,647 and one of 705,032,706.
        const int step = int(std::min<uint64_t>(pos, uint64_t(INT_MAX)));
        if (!file.Seek(step))
            return false;
        pos -= uint64_t(step);
    }
    return true;
}

// Reads a section's 4-byte length and works out where the section ends, counted from after that
// field: a length of 4 read at position 26 gives an end of 34. *end is set even when the result is
// false because it exceeds the file.
bool CPSDUtil::ReadSection(CFileSeek& file, uint64_t fileSize, uint64_t* end)
{
    uint32_t length = 0;
    if (!ReadU32(file, &length))
        return false;
    *end = file.Pos() + length;
    return *end <= fileSize;
}

// Hands each resource block's id and bytes to visit, which may be null to skip the section. The
// data vector is reused for the next block, so a visitor must copy what it wants to keep.
bool CPSDUtil::WalkResources(CFileSeek& file, uint64_t fileSize,
                             const std::function<void(int, const std::vector<uint8_t>&)>& visit)
{
    uint64_t end = 0;
    if (!ReadSection(file, fileSize, &end))
        return false;
    std::vector<uint8_t> data;
    // Signature, id, an empty name padded to even and the size: 12 bytes at least.
    while (file.Pos() + 12 <= end) {
        uint8_t sig[4];
        uint16_t id = 0;
        uint8_t nameLength = 0;
        // A block that does not parse ends the walk without making it fail: blocks already visited
        // stand, and the section is left by its stated end.
        if (!file.Read(sig, 4) || !Check8BIM(sig) || !ReadU16(file, &id) ||
            !ReadByte(file, &nameLength))
            break;
        // The name must end inside the section before it is skipped.
        if (file.Pos() + nameLength > end || !SeekTo(file, file.Pos() + nameLength))
            break;
        // The length byte and the name together are padded to an even size: a name of 3 characters
        // needs no padding, one of 4 needs one byte.
        file.AlignSeek(2);
        uint32_t size = 0;
        // size is checked against the section's end before the resize, so a false size cannot
        // cause an allocation larger than the section.
        if (file.Pos() + 4 > end || !ReadU32(file, &size) || file.Pos() + size > end)
            break;
        data.resize(size);
        if (size > 0 && !file.Read(data.data(), int(size)))
            break;
        // Block data of odd size is followed by a padding byte that size does not count.
        file.AlignSeek(2);
        if (visit)
            visit(int(id), data);
    }
    // True even after a break above; only a section length that cannot be read or does not fit, or
    // a failed seek, gives false.
    return SeekTo(file, end);
}

// A necessary test, not a sufficient one: with 100 bytes left, a PackBits plane of 6400 bytes may
// fit and one of 6401 cannot.
bool CPSDUtil::PlaneFits(uint64_t bytes, uint64_t left, bool rle)
{
    return rle ? bytes <= left * kRLEExpansion : bytes <= left;
}

// ---- PackBits ----

bool CPSDUtil::ReadRLECounts(CFileSeek& file, std::vector<uint16_t>& counts, int n)
{
    // Entries are ordered by channel and then by row, so row y of channel c is at c * height + y.
    // Zero entries succeed with an empty table and a negative n fails. The file is left at the
    // first packed row.
    counts.clear();
    if (n <= 0)
        return n == 0;
    std::vector<uint8_t> raw(size_t(n) * 2);
    if (!file.Read(raw.data(), int(raw.size())))
        return false;
    counts.resize(size_t(n));
    for (int i = 0; i < n; ++i) counts[size_t(i)] = BE16(&raw[size_t(i) * 2]);
    return true;
}

namespace {

// A PackBits stream read a block at a time rather than one library call per packet,
// never past the end of the file. What was read ahead goes back to the file when the
// source ends, so the file stands where the packets consumed end, as if they had been
// read one by one.
class NPacketSource {
public:
    // m_left starts as the distance from the current position to the end of the file; the min
    // keeps it at 0 if the position is already past the end.
    explicit NPacketSource(CFileSeek& file)
        : m_file(file), m_left(OpenLength(file) - std::min(OpenLength(file), file.Pos()))
    {
    }
    // The file's position is right only after the source is destroyed. Code that needs the
    // position must close the source's scope first, as SeekRLE_Old does.
    ~NPacketSource()
    {
        // The distance is at most kBlockBytes, so it fits an int.
        if (m_end > m_at) m_file.Seek(-int(m_end - m_at));
    }
    // A copy would give back the same read-ahead bytes a second time and leave the file too far
    // back.
    NPacketSource(const NPacketSource&) = delete;
    NPacketSource& operator=(const NPacketSource&) = delete;

    bool Byte(uint8_t* v)
    {
        // Refills only when the block is used up; false means the end of the file or a failed
        // read.
        if (m_at == m_end && !Fill()) return false;
        *v = m_block[m_at++];
        return true;
    }
    // Copies n bytes to dst, or only passes over them when dst is null.
    bool Bytes(uint8_t* dst, size_t n)
    {
        // The bytes may span several blocks, so each turn takes what the current block still has.
        // On failure, dst may already hold part of them.
        while (n > 0) {
            if (m_at == m_end && !Fill()) return false;
            const size_t k = std::min(n, m_end - m_at);
            if (dst) {
                std::memcpy(dst, m_block.data() + m_at, k);
                dst += k;
            }
            m_at += k;
            n -= k;
        }
        return true;
    }
    // Makes n bytes readable at Data(), or as many as the file still has (n at most
    // kBlockBytes); returns how many are.
    size_t Ensure(size_t n)
    {
        // Enough is buffered already, so neither the block nor pointers from Data() change.
        if (m_end - m_at >= n) return m_end - m_at;
        if (m_at > 0) {
            // The unread bytes move to the front to make room behind them. The ranges can overlap,
            // hence memmove. Pointers from an earlier Data() no longer refer to the same bytes
            // after this.
            std::memmove(m_block.data(), m_block.data() + m_at, m_end - m_at);
            m_end -= m_at;
            m_at = 0;
        }
        // Allocates at the first call only; afterwards the size is already kBlockBytes.
        m_block.resize(kBlockBytes);
        // Fills the rest of the block rather than just n bytes, so that many small requests cost
        // one read.
        const size_t k = size_t(std::min<uint64_t>(m_left, kBlockBytes - m_end));
        if (k > 0) {
            if (!m_file.Read(m_block.data() + m_end, int(k))) {
                // No further read is tried after a failure, but bytes buffered before it can still
                // be used.
                m_left = 0;
                return m_end - m_at;
            }
            m_left -= k;
            m_end += k;
        }
        return m_end - m_at;
    }
    const uint8_t* Data() const { return m_block.data() + m_at; }
    // Limited to what is buffered, so m_at cannot pass m_end.
    void Advance(size_t n) { m_at += std::min(n, m_end - m_at); }

    // Must stay larger than the biggest request of UnPackRLE, a row count of 65535 plus one packet
    // of 129 bytes, or 65664 in all.
    static constexpr size_t kBlockBytes = size_t(1) << 18;

private:
    bool Fill()
    {
        // Called only when the block is used up, so resetting both marks drops nothing.
        m_at = m_end = 0;
        return Ensure(1) > 0;
    }

    CFileSeek& m_file;
    // Bytes of the file not fetched yet; what is buffered is no longer part of it.
    uint64_t m_left;
    std::vector<uint8_t> m_block;
    // The unread bytes are those from m_at up to m_end, and m_at <= m_end <= kBlockBytes holds
    // throughout.
    size_t m_at = 0;
    size_t m_end = 0;
};

// Decodes one packet to dst + *written, never past room bytes; *consumed grows by
// the packet's coded size. False on a short read or a packet past the room.
bool UnpackPacket(NPacketSource& in, uint8_t* dst, int64_t room, int64_t* written, int64_t* consumed)
{
    uint8_t header = 0;
    if (!in.Byte(&header)) return false;
    const int n = int(int8_t(header));
    if (n >= 0) {
        // The room is tested before the copy, so a packet that is too long writes nothing. n + 1
        // literal bytes follow a header n.
        if (*written + n + 1 > room || !in.Bytes(dst + *written, size_t(n + 1))) return false;
        *written += n + 1;
        *consumed += n + 2;
    } else if (n == -128) {
        *consumed += 1;
    } else {
        uint8_t v = 0;
        // For a negative n the run is 1 - n bytes long: -3 gives 4 copies of one byte.
        if (*written + 1 - n > room || !in.Byte(&v)) return false;
        std::memset(dst + *written, v, size_t(1 - n));
        *written += 1 - n;
        *consumed += 2;
    }
    return true;
}

// Decodes one row's packets from memory: the packets that start before the row's
// count of coded bytes (the last may run past it, as a stream read packet by packet
// would). avail bytes are at src; false when a packet needs more or overflows the row.
bool UnpackRow(const uint8_t* src, size_t avail, int64_t budget, uint8_t* row, int64_t room, int64_t* written,
               size_t* used)
{
    // at counts coded bytes and out unpacked ones. Both reach the caller only on success, and a
    // budget of 0 succeeds with nothing written.
    size_t at = 0;
    int64_t out = 0;
    while (int64_t(at) < budget) {
        // The budget comes from the row-count table and may exceed what is really there, so even
        // the header byte is checked against avail.
        if (at >= avail) return false;
        const int n = int(int8_t(src[at]));
        if (n >= 0) {
            const size_t len = size_t(n) + 1;
            // Both limits are tested before the copy: the room left in the row and the coded bytes
            // available.
            if (out + int64_t(len) > room || at + 1 + len > avail) return false;
            std::memcpy(row + out, src + at + 1, len);
            at += 1 + len;
            out += int64_t(len);
        } else if (n == -128) {
            // A no-op takes one coded byte and yields nothing, so it uses up budget without
            // filling the row.
            at += 1;
        } else {
            const size_t len = size_t(1 - n);
            if (out + int64_t(len) > room || at + 2 > avail) return false;
            std::memset(row + out, src[at + 1], len);
            at += 2;
            out += int64_t(len);
        }
    }
    *written = out;
    *used = at;
    // A row that is too short is not an error here; callers notice it when the sum of the written
    // bytes falls short.
    return true;
}

} // namespace

// Unpacks one channel whose first row is at the file's position. When expected is width * height,
// comparing the total is enough to prove that each row is full, since no row can write more than
// its width.
bool CPSDUtil::UnPackRLE(CFileSeek& file, CImage8& plane, int64_t expected,
                         const std::vector<uint16_t>& counts, int channel)
{
    const int w = plane.Width();
    const int h = plane.Height();
    // The table must reach the end of this channel: channel 2 of an image 10 rows high needs 30
    // entries.
    if (channel < 0 || uint64_t(channel + 1) * uint64_t(h) > counts.size())
        return false;
    NPacketSource in(file);
    int64_t total = 0;
    // For a plane without rows there is no last row to judge, so it starts as true.
    bool lastExact = h == 0;
    // A packet that starts inside a row's count takes at most 129 bytes.
    constexpr size_t kPacketMax = 129;
    for (int y = 0; y < h; ++y) {
        const int64_t budget = counts[size_t(channel) * size_t(h) + size_t(y)];
        uint8_t* row = reinterpret_cast<uint8_t*>(plane.PixelAddress(0, y));
        // Ensure may return less near the end of the file. That is no error yet, as UnpackRow
        // fails only if a packet really needs the lacking bytes.
        const size_t avail = in.Ensure(size_t(budget) + kPacketMax);
        int64_t written = 0;
        size_t used = 0;
        if (!UnpackRow(in.Data(), avail, budget, row, w, &written, &used)) return false;
        // Advances by the bytes used, not by the count: if the last packet ran past the count, the
        // next row starts after that packet.
        in.Advance(used);
        total += written;
        // Only the last row has to end exactly on its count, so that the file is left where the
        // next channel begins.
        if (y == h - 1) lastExact = int64_t(used) == budget;
    }
    return total == expected && lastExact;
}

// The same decoding for one channel already in memory, with its own table of h counts in front of
// the rows. Unlike UnPackRLE it takes the compression code from the caller and sizes the plane
// itself.
bool CPSDUtil::DecodeChannel(const uint8_t* data, size_t size, uint16_t compression, CImage8& plane, int w,
                             int h)
{
    const uint64_t bytes = uint64_t(w) * uint64_t(h);
    // The signs are tested first, because bytes is meaningless for a negative side; the plane is
    // allocated only once the data could fill it.
    if (w < 0 || h < 0 || !PlaneFits(bytes, size, compression == 1) || !plane.Resize(w, h)) return false;
    if (compression == 0) {
        // Bytes beyond w * h are ignored. An empty plane is not touched, as it may have no address
        // to copy to.
        if (bytes > 0) std::memcpy(plane.PixelAddress(0, 0), data, size_t(bytes));
        return true;
    }
    // Two bytes a row: for h = 3 the table takes 6 bytes and the first row starts at offset 6.
    const size_t table = size_t(h) * 2;
    if (table > size) return false;
    uint64_t sum = 0;
    for (int y = 0; y < h; ++y) sum += BE16(data + size_t(y) * 2);
    // table is at most size at this point, so the subtraction cannot wrap.
    if (sum > size - table) return false;
    size_t at = table;
    int64_t total = 0;
    bool lastExact = h == 0;
    for (int y = 0; y < h; ++y) {
        const int64_t budget = BE16(data + size_t(y) * 2);
        uint8_t* row = reinterpret_cast<uint8_t*>(plane.PixelAddress(0, y));
        int64_t written = 0;
        size_t used = 0;
        // UnpackRow uses no more than the size - at bytes it is given, so at stays within size.
        if (!UnpackRow(data + at, size - at, budget, row, w, &written, &used)) return false;
        at += used;
        total += written;
        if (y == h - 1) lastExact = int64_t(used) == budget;
    }
    return total == int64_t(bytes) && lastExact;
}

// Unpacks a stream that has no row table: packets are taken until length bytes are out, and one
// packet may cross from a row into the next. This relies on the plane's rows being contiguous.
bool CPSDUtil::UnPackRLE_Old(CFileSeek& file, CImage8& plane, int64_t length)
{
    const int64_t capacity = int64_t(plane.Width()) * plane.Height();
    if (length < 0 || length > capacity)
        return false;
    uint8_t* dst = reinterpret_cast<uint8_t*>(plane.PixelAddress(0, 0));
    NPacketSource in(file);
    int64_t done = 0;
    int64_t consumed = 0;
    // The limit for a packet is the plane's capacity, not length, so the last packet can overshoot
    // length without leaving the plane; the comparison after the loop then refuses it.
    while (done < length)
        if (!UnpackPacket(in, dst, capacity, &done, &consumed)) return false;
    return done == length;
}

bool CPSDUtil::SeekRLE_Old(CFileSeek& file, int64_t length)
{
    {
        // The inner block destroys the source before the position is read below. Otherwise the
        // position would still include the bytes read ahead.
        NPacketSource in(file);
        int64_t done = 0;
        while (done < length) {
            uint8_t header = 0;
            if (!in.Byte(&header)) return false;
            const int n = int(int8_t(header));
            if (n >= 0) {
                // A null destination passes over the literal bytes without storing them.
                if (!in.Bytes(nullptr, size_t(n + 1))) return false;
                done += n + 1;
            } else if (n != -128) {
                uint8_t v = 0;
                if (!in.Byte(&v)) return false;
                done += 1 - n;
            }
        }
        // As in UnPackRLE_Old, a last packet that overshoots length is a failure.
        if (done != length) return false;
    }
    return file.Pos() <= OpenLength(file);
}

// Appends packets to output without clearing it, so a caller that wants only this row must clear
// it first. For example 5 5 5 7 becomes FE 05 00 07: a run of three, then one literal.
bool CPSDUtil::PackRLE(const std::vector<uint8_t>& input, std::vector<uint8_t>& output)
{
    const size_t L = input.size();
    size_t p = 0;
    while (p < L) {
        // A single last byte has no neighbour to compare with, so it becomes a literal packet of
        // one.
        if (p + 1 == L) {
            output.push_back(0);
            output.push_back(input[p]);
            break;
        }
        // The first two bytes decide whether the packet is a run or a literal.
        const bool run = input[p + 1] == input[p];
        size_t count = 0;
        size_t next = 0;
        for (size_t j = 0;; ++j) {
            const uint8_t c = input[p + 1 + j];
            const uint8_t pred = input[p + j];
            // A run ends before the first different byte. A literal ends after the first byte of
            // an equal pair: a b b b gives the literal a b and then a run of two.
            if (run ? c != pred : c == pred) {
                count = j + 1;
                next = p + 1 + j;
                break;
            }
            // The second test stops when the byte just compared was the last one, so the scan does
            // not read past the input. The first caps a packet at 125 bytes, within the format's
            // 128.
            if (j + 1 == 124 || p + j + 2 == L) {
                count = j + 2;
                next = p + j + 2;
                break;
            }
        }
        if (run) {
            // A count of 125 gives 1 - 125 = -124, stored as 0x84; with counts of 2 to 125 the
            // no-op value -128 cannot arise.
            output.push_back(uint8_t(int8_t(1 - int(count))));
            output.push_back(input[p]);
        } else {
            output.push_back(uint8_t(count - 1));
            output.insert(output.end(), input.begin() + long(p), input.begin() + long(p + count));
        }
        p = next;
    }
    return true;
}

// Appends n copies of value in packets of up to 120. For n = 300 that is two full packets and one
// of 60 with header 1 - 60 = -59 (0xC5); zero or a negative n adds nothing.
bool CPSDUtil::PackRLERun(int n, uint8_t value, std::vector<uint8_t>& output)
{
    for (int i = 0; i < n / 120; ++i) {
        // 0x89 is -119 as a signed byte, which means 120 copies.
        output.push_back(0x89);
        output.push_back(value);
    }
    const int r = n > 0 ? n % 120 : 0;
    if (r != 0) {
        // A remainder of 1 gives header 0, a literal of one byte, which is coded just the same.
        output.push_back(uint8_t(int8_t(1 - r)));
        output.push_back(value);
    }
    return true;
}

// ---- decoders ----

void CPSDUtil::GetChannel4T(CImageTile<CImage32>& tile32, const CImage8& plane, int id)
{
    // The offsets follow a 0xAARRGGBB pixel in little-endian memory, where blue is byte 0 and
    // alpha byte 3. Id 65535 is -1 in 16 bits, PSD's number for the transparency channel. Other
    // ids change nothing.
    int offset = -1;
    switch (id) {
    case 0: offset = 2; break;
    case 1: offset = 1; break;
    case 2: offset = 0; break;
    case 65535: offset = 3; break;
    default: return;
    }
    ForEachPlaneRow(tile32, plane, [offset](TBpp32& px, uint8_t v, int, int) {
        reinterpret_cast<uint8_t*>(&px)[offset] = v;
    });
}

void CPSDUtil::GetChannel2T(CImageTile<CImage32>& tile32, const CImage8& plane, int id)
{
    // One grey plane fills all three colours and leaves alpha to the plane with id 65535; the two
    // can come in either order.
    if (id == 0)
        ForEachPlaneRow(tile32, plane, [](TBpp32& px, uint8_t v, int, int) { px.r = px.g = px.b = v; });
    else if (id == 65535)
        ForEachPlaneRow(tile32, plane, [](TBpp32& px, uint8_t v, int, int) { px.a = v; });
}

void CPSDUtil::GetChannelIndexT(CImageTile<CImage32>& tile32, const CImage8& plane, int id,
                                const uint8_t* palette768)
{
    if (id == 0)
        ForEachPlaneRow(tile32, plane, [palette768](TBpp32& px, uint8_t v, int, int) {
            // The palette is stored as 256 reds, 256 greens and 256 blues, so index 5 reads
            // entries 5, 261 and 517.
            px.r = palette768[v], px.g = palette768[256 + v], px.b = palette768[512 + v];
        });
    else if (id == 65535)
        ForEachPlaneRow(tile32, plane, [](TBpp32& px, uint8_t v, int, int) { px.a = v; });
}

void CPSDUtil::GetChannel1T(CImageTile<CImage32>& tile32, const CImage8& plane)
{
    ForEachPlaneRow(tile32, plane, [](TBpp32& px, uint8_t v, int, int) {
        // The multiplication copies v into three bytes and alpha is set to opaque: 0x80 gives
        // 0xFF808080. An alpha set earlier is overwritten.
        px.argb = 0xFF000000u | uint32_t(v) * 0x010101u;
    });
}

void CPSDUtil::GetChannel5T(CImageTile<CImage32>& tile32, CImageTile<CImage8>& tile8,
                            const CImage8& plane, int id)
{
    // The four colour planes take up all the bytes of a 32-bit pixel, so the transparency plane
    // goes to tile8 instead. Colour ids 0 to 3 go to byte offsets 3, 1, 0 and 2.
    int offset = -1;
    switch (id) {
    case 0: offset = 3; break;
    case 1: offset = 1; break;
    case 2: offset = 0; break;
    case 3: offset = 2; break;
    case 65535: {
        const int w = std::min(tile8.Width(), plane.Width());
        const int h = std::min(tile8.Height(), plane.Height());
        for (int y = 0; y < h; ++y) {
            TBpp8* line = tile8.CachePush(tile8.CacheMT(0, y), 0, y, tile8.Width());
            if (!line)
                return;
            // Copies whole rows, which requires TBpp8 to be a single byte.
            std::memcpy(line, plane.PixelAddress(0, y), size_t(w));
            tile8.CachePop(line, 0, y, tile8.Width());
        }
        return;
    }
    default: return;
    }
    ForEachPlaneRow(tile32, plane, [offset](TBpp32& px, uint8_t v, int, int) {
        reinterpret_cast<uint8_t*>(&px)[offset] = v;
    });
}

// ---- writers ----

int CPSDUtil::WriteRows(CFileSeek& file, bool rle, int w, int h,
                        const std::function<bool(int, uint8_t*)>& fill)
{
    // With a single plane the row-length table covers only that channel, so each channel written
    // this way has a table of its own.
    return int(WritePlanes(file, rle, w, h, 1, [&](int, int row, uint8_t* bytes) { return fill(row, bytes); }));
}

// Writes the planes one after the other and returns the bytes written, the table included. For
// PackBits, one table for all the planes precedes all the rows. A false from fill stands for a row
// of zeros.
int64_t CPSDUtil::WritePlanes(CFileSeek& file, bool rle, int w, int h, int planes,
                              const std::function<bool(int, int, uint8_t*)>& fill)
{
    if (w <= 0 || h <= 0 || planes <= 0)
        return 0;
    // One buffer serves all rows, so a fill that returns true must set all w bytes, or those of an
    // earlier row would be written again.
    std::vector<uint8_t> row(static_cast<size_t>(w));
    if (!rle) {
        for (int c = 0; c < planes; ++c)
            for (int y = 0; y < h; ++y) {
                if (!fill(c, y, row.data()))
                    std::fill(row.begin(), row.end(), uint8_t(0));
                file.Write(row.data(), w);
            }
        return int64_t(w) * h * planes;
    }
    // The packed lengths are unknown until the rows are packed, so the table is first written as
    // zeros and this position is kept for returning to it.
    const uint64_t start = file.Pos();
    const size_t rows = size_t(h) * size_t(planes);
    std::vector<uint8_t> lengths(rows * 2, 0);
    file.Write(lengths.data(), int(lengths.size()));
    std::vector<uint8_t> packed;
    int64_t total = int64_t(rows) * 2;
    for (int c = 0; c < planes; ++c)
        for (int y = 0; y < h; ++y) {
            // PackRLE and PackRLERun append, so the previous row has to be removed.
            packed.clear();
            if (fill(c, y, row.data()))
                PackRLE(row, packed);
            else
                PackRLERun(w, 0, packed);
            file.Write(packed.data(), int(packed.size()));
            const size_t i = (size_t(c) * size_t(h) + size_t(y)) * 2;
            // Big-endian and 16 bits wide, so a packed row must stay below 65536 bytes.
            lengths[i] = uint8_t(packed.size() >> 8);
            lengths[i + 1] = uint8_t(packed.size());
            total += int64_t(packed.size());
        }
    // After the table is rewritten the file goes back here, so that the next write continues
    // behind the rows.
    const uint64_t end = file.Pos();
    SeekTo(file, start);
    file.Write(lengths.data(), int(lengths.size()));
    SeekTo(file, end);
    return total;
}

namespace {

// The rows of a rectangle of a tiled image, each byte value(line, x) of the line
// buffer; pixels outside the image give `outside`.
template <class TTile, class TValue>
int WriteTileRows(CFileSeek& file, TTile& tile, bool rle, const NRECT& rect, uint8_t outside,
                  TValue value)
{
    const int width = tile.Width();
    return CPSDUtil::WriteRows(file, rle, rect.width, rect.height, [&](int row, uint8_t* bytes) {
        // The rectangle is in image coordinates and may extend past any edge of the image.
        const int y = rect.y + row;
        const auto* line = tile.CachePush(tile.CacheMT(0, y), rect.x, y, rect.width);
        // With outside at 0 a missing line is reported as false, and the row writer puts out
        // zeros. For any other value the loop below has to fill the row.
        if (!line && outside == 0)
            return false;
        for (int i = 0; i < rect.width; ++i) {
            const int x = rect.x + i;
            // The line is indexed by image column, not by the offset in the rectangle, so x is
            // tested against the image's width.
            bytes[i] = line && x >= 0 && x < width ? value(line, x) : outside;
        }
        return true;
    });
}

// The colour forms of the 1-, 8- and 16-bit writers: indexes 0 .. 2 are one colour
// byte, index 3 the pixel's coverage.
template <class TTile, class TValue>
int SetColorChannel(CFileSeek& file, TTile& tile, TBpp32 colour, int index, bool rle,
                    const NRECT& rect, TValue value)
{
    // An unknown index writes nothing at all, not even a table, and reports 0 bytes.
    if (index < 0 || index > 3)
        return 0;
    // The colour is constant over the whole rectangle, even outside the image; which pixels show
    // is decided by the coverage in index 3.
    if (index < 3) {
        const uint8_t c = index == 0 ? colour.r : index == 1 ? colour.g : colour.b;
        return CPSDUtil::WriteRows(file, rle, rect.width, rect.height, [&](int, uint8_t* bytes) {
            std::memset(bytes, c, size_t(rect.width));
            return true;
        });
    }
    return WriteTileRows(file, tile, rle, rect, uint8_t(0), value);
}

} // namespace

int CPSDUtil::SetChannel(CFileSeek& file, CImageTile<CImage32>& tile32, int index, bool rle,
                         const NRECT& rect)
{
    // Indexes 0 to 3 stand for red, green, blue and alpha; the table gives their byte offsets in a
    // pixel.
    static const int kOffset[4] = {2, 1, 0, 3};
    if (index < 0 || index > 3)
        return 0;
    const int offset = kOffset[index];
    return WriteTileRows(file, tile32, rle, rect, uint8_t(0), [offset](const TBpp32* line, int x) {
        return reinterpret_cast<const uint8_t*>(line + x)[offset];
    });
}

int CPSDUtil::SetChannel(CFileSeek& file, CImageTile<CImage8>& tile8, TBpp32 colour, int index,
                         bool rle, const NRECT& rect)
{
    return SetColorChannel(file, tile8, colour, index, rle, rect,
                           [](const TBpp8* line, int x) { return line[x].v; });
}

int CPSDUtil::SetChannel(CFileSeek& file, CImageTile<CImage1>& tile1, TBpp32 colour, int index,
                         bool rle, const NRECT& rect)
{
    return SetColorChannel(file, tile1, colour, index, rle, rect, [](const uint8_t* line, int x) {
        // The leftmost pixel is in the lowest bit: x = 10 reads bit 2 of byte 1. A set bit becomes
        // full coverage, 255.
        return uint8_t((line[x >> 3] >> (x & 7)) & 1 ? 255 : 0);
    });
}

int CPSDUtil::SetChannel(CFileSeek& file, CImageTile<CImage16>& tile16, TBpp32 colour, int index,
                         bool rle, const NRECT& rect)
{
    // Keeps the high byte of a 16-bit value, so 0x80FF becomes 0x80, without rounding.
    return SetColorChannel(file, tile16, colour, index, rle, rect,
                           [](const TBpp16* line, int x) { return uint8_t(line[x].v >> 8); });
}

int CPSDUtil::SetChannel(CFileSeek& file, CImageTile<CImage64>& tile64, int index, bool rle,
                         const NRECT& rect)
{
    static const int kOffset[4] = {2, 1, 0, 3}; // 16-bit words b, g, r, a
    if (index < 0 || index > 3)
        return 0;
    const int word = kOffset[index];
    return WriteTileRows(file, tile64, rle, rect, uint8_t(0), [word](const TBpp64* line, int x) {
        // The high byte of the chosen word; the low byte is dropped as in the 16-bit form.
        return uint8_t(reinterpret_cast<const uint16_t*>(line + x)[word] >> 8);
    });
}

int CPSDUtil::SetChannelMask(CFileSeek& file, CImageTile<CImage8>& tile8, bool rle,
                             const NRECT& rect)
{
    // Values are inverted, so a stored 0 is written as 255. Pixels outside the image also get 255,
    // as if they held 0.
    return WriteTileRows(file, tile8, rle, rect, uint8_t(255),
                         [](const TBpp8* line, int x) { return uint8_t(255 - line[x].v); });
}

int CPSDUtil::SetChannelMask(CFileSeek& file, CImageTile<CImage16>& tile16, bool rle,
                             const NRECT& rect)
{
    // Reduced to 8 bits first and then inverted: 0xFFFF gives 0 and 0 gives 255.
    return WriteTileRows(file, tile16, rle, rect, uint8_t(255),
                         [](const TBpp16* line, int x) { return uint8_t(255 - (line[x].v >> 8)); });
}

// ---- probes ----

bool CPSDUtil::CheckPSDHeader(const std::wstring& path, int* kind)
{
    // *kind is set only when the header passes; a null kind just asks whether it does.
    CFileSeek file;
    NPSDHeader h;
    uint64_t size = 0;
    if (!OpenChecked(file, path, &h, &size))
        return false;
    if (kind)
        *kind = h.Kind();
    return true;
}

std::string CPSDUtil::UnsupportedHeaderText(const std::wstring& path)
{
    CFileSeek file;
    uint8_t b[26];
    // Returns an empty text when the file cannot be read or is not a version 1 PSD: there is then
    // no unsupported feature to name, and other checks give the reason.
    if (!file.OpenRead(path) || !file.Read(b, 26) || std::memcmp(b, "8BPS", 4) != 0 || BE16(b + 4) != 1)
        return std::string();
    const unsigned depth = BE16(b + 22), mode = BE16(b + 24);
    // Depth is judged before mode, so a 16-bit Lab file is reported for its depth.
    if (depth == 16 || depth == 32)
        return "PSD files with " + std::to_string(depth) + " bits per channel are not supported.";
    switch (mode) {
    case 7: return "PSD files in multichannel mode are not supported.";
    case 8: return "PSD files in duotone colour are not supported.";
    case 9: return "PSD files in Lab colour are not supported.";
    default: return std::string();
    }
}

namespace {

// Whether the layer records of the layer section, with the channel data they state,
// fit in the file; the file is left at the end of the section.
bool LayerRecordsFit(CFileSeek& file, uint64_t fileSize)
{
    uint64_t sectionEnd = 0;
    if (!CPSDUtil::ReadSection(file, fileSize, &sectionEnd)) return false;
    uint32_t infoLength = 0;
    uint16_t raw = 0;
    // A section with no room for a length and a count holds no layer records, which is valid, so
    // it is simply passed.
    if (file.Pos() + 6 > sectionEnd || !CPSDUtil::ReadU32(file, &infoLength) || infoLength < 2 ||
        !CPSDUtil::ReadU16(file, &raw))
        return CPSDUtil::SeekTo(file, sectionEnd);
    // The info length counts from after its own field. The position is now two bytes further, past
    // the record count, hence the - 2.
    const uint64_t infoEnd = file.Pos() - 2 + infoLength;
    if (infoEnd > fileSize) return false;
    uint64_t channelBytes = 0;
    // The count is negative when the first alpha channel holds the composite's transparency. It is
    // widened to int before abs, so -32768 gives 32768.
    const int count = std::abs(int(int16_t(raw)));
    for (int i = 0; i < count; ++i) {
        uint16_t channels = 0;
        // The 16 bytes skipped are the layer's rectangle, four 32-bit numbers.
        if (!CPSDUtil::SeekTo(file, file.Pos() + 16) || !CPSDUtil::ReadU16(file, &channels)) return false;
        for (int c = 0; c < channels; ++c) {
            uint32_t length = 0;
            // Skips the 2-byte channel id. A seek past the end may succeed, but the read after it
            // then fails.
            if (!CPSDUtil::SeekTo(file, file.Pos() + 2) || !CPSDUtil::ReadU32(file, &length)) return false;
            channelBytes += length;
        }
        uint32_t extra = 0;
        // The 12 bytes are the blend signature and key and four single-byte fields; the length of
        // the variable extra data follows them.
        if (!CPSDUtil::SeekTo(file, file.Pos() + 12) || !CPSDUtil::ReadU32(file, &extra) ||
            file.Pos() + extra > fileSize || !CPSDUtil::SeekTo(file, file.Pos() + extra))
            return false;
    }
    // The channel data of all layers comes after the last record, so the summed lengths are
    // compared with the file once, from here.
    return file.Pos() + channelBytes <= fileSize && CPSDUtil::SeekTo(file, sectionEnd);
}

} // namespace

// Finds the text for a file that did not open, testing in file order so that the first fault is
// the one named. An empty text means that none of these tests failed.
std::string CPSDUtil::FailureText(const std::wstring& path, int maxSide)
{
    const std::string kind = "PSD";
    CFileSeek file;
    if (!file.OpenRead(path)) return ReadFailureText(kind, "the file cannot be opened");
    const uint64_t fileSize = OpenLength(file);
    if (fileSize == 0) return EmptyFileText(kind);
    uint8_t b[26] = {};
    // A file shorter than the header is read as far as it goes, so that its signature can still be
    // judged.
    const int got = int(std::min<uint64_t>(fileSize, sizeof b));
    if (!file.Read(b, got)) return ReadFailureText(kind, kReadEndsEarly);
    // Compares only the bytes present: a file holding just "8BP" is reported as cut short, not as
    // another kind.
    if (std::memcmp(b, "8BPS", size_t(std::min(got, 4))) != 0) return ReadFailureText(kind, kReadOtherKind);
    if (got < int(sizeof b)) return ReadFailureText(kind, kReadEndsEarly);
    const unsigned version = BE16(b + 4), channels = BE16(b + 12), depth = BE16(b + 22), mode = BE16(b + 24);
    const uint32_t height = BE32(b + 14), width = BE32(b + 18);
    // Version 2 is the large-document variant, a real format, so it gets its own text instead of
    // being called damaged.
    if (version == 2) return "PSD files of the large-document version are not supported.";
    if (version != 1) return ReadFailureText(kind, "its header is damaged (it states an unknown version)");
    const std::string refused = UnsupportedHeaderText(path);
    if (!refused.empty()) return refused;
    if (width < 1 || height < 1) return ReadFailureText(kind, kReadHeaderDamaged);
    // Whatever the caller asks for, the limit stays between 1 and kPSDMaxSide.
    const int limit = std::clamp(maxSide, 1, kPSDMaxSide);
    if (width > uint32_t(limit) || height > uint32_t(limit))
        return TooLargeFileText(kind, width, height, limit);
    if (channels < 1 || channels > kMaxChannels)
        return ReadFailureText(kind, "its header is damaged (it states " + std::to_string(channels) +
                                         " channels; a file has 1 to " + std::to_string(kMaxChannels) + ")");
    // The same conditions as in ReadHeader, tested here for the sake of a more exact message.
    if ((depth != 1 && depth != 8) || (depth == 1) != (mode == 0) || mode > 4)
        return ReadFailureText(kind, "its header is damaged (it states an unknown depth or colour mode)");
    NPSDHeader h;
    uint8_t palette[768];
    uint16_t compression = 0;
    // Goes back to the start, because the header was read above as plain bytes; from here the
    // sections are walked in file order.
    if (!SeekTo(file, 0) || !ReadHeader(file, &h) || !ReadColorModeData(file, fileSize, h, palette) ||
        !WalkResources(file, fileSize, nullptr) || !LayerRecordsFit(file, fileSize) ||
        !ReadU16(file, &compression))
        return ReadFailureText(kind, kReadEndsEarly);
    const std::string zip = UnsupportedCompressionText(compression);
    if (!zip.empty()) return zip;
    if (compression > 1) return ReadFailureText(kind, kReadDataDamaged);
    const uint64_t rows = uint64_t(h.channels) * h.height;
    if (compression == 0)
        return file.Pos() + uint64_t(h.RowBytes()) * rows > fileSize ? ReadFailureText(kind, kReadEndsEarly)
                                                                     : std::string();
    std::vector<uint16_t> counts;
    if (file.Pos() + rows * 2 > fileSize || !ReadRLECounts(file, counts, int(rows)))
        return ReadFailureText(kind, kReadEndsEarly);
    // The stated end of all rows is tested before they are unpacked, which tells a file cut short
    // from one with wrong packets.
    uint64_t dataEnd = file.Pos();
    for (uint16_t c : counts) dataEnd += c;
    if (dataEnd > fileSize) return ReadFailureText(kind, kReadEndsEarly);
    // Checks the rows of every channel, also of those OpenPSD does not read.
    if (!SeekRLERows(file, counts, 0, size_t(rows), h.RowBytes()))
        return ReadFailureText(kind, kReadDataDamaged);
    return std::string();
}

std::string CPSDUtil::UnsupportedCompressionText(unsigned compression)
{
    // Codes 2 and 3 are ZIP without and with prediction. Any other code gives an empty text and is
    // left to the caller.
    return compression == 2 || compression == 3 ? "PSD files with ZIP-compressed channels are not supported."
                                                : std::string();
}

bool CPSDUtil::CheckPSDGray(const std::wstring& path)
{
    CFileSeek file;
    NPSDHeader h;
    uint64_t size = 0;
    // Tests the mode alone, so grey with alpha counts as grey here although its Kind() is 32.
    return OpenChecked(file, path, &h, &size) && h.mode == 1;
}

// ---- flattened readers ----

bool OpenPSD(const std::wstring& path, CImage32* image, int maxSide)
{
    if (!image)
        return false;
    CFileSeek file;
    NPSDHeader h;
    uint64_t fileSize = 0;
    uint8_t palette[768];
    bool layered = false;
    // CMYK passes the header check but has no conversion here. A maxSide below 1 is treated as 1.
    if (!OpenChecked(file, path, &h, &fileSize) || h.mode >= 4 || h.width > uint32_t(std::max(maxSide, 1)) ||
        h.height > uint32_t(std::max(maxSide, 1)) ||
        !CPSDUtil::SkipToImageData(file, fileSize, h, palette, &layered))
        return false;
    const int kind = h.Kind();
    // The channels that reach a pixel; the rest of the file is not needed.
    int used = 0;
    switch (h.mode) {
    // A bitmap with more than one channel has no conversion, so 0 planes are used and the final
    // test refuses it.
    case 0: used = kind == 1 ? 1 : 0; break;
    case 1: used = std::min<int>(h.channels, 2); break;
    case 2: used = h.channels; break;
    // RGB takes at most red, green, blue and one alpha; further channels are passed over.
    default: used = std::min<int>(h.channels, 4); break;
    }
    const int w = int(h.width);
    const int ht = int(h.height);
    // Built apart from the caller's image, which is replaced only when everything has been read.
    CImage32 result;
    const bool ok = CPSDUtil::ReadCompositePlanes(file, fileSize, h, used, [&](int c, const CImage8& plane) {
        // Made once the data has shown it can fill it.
        if (c == 0) {
            if (!result.Resize(w, ht) || result.Width() != w || result.Height() != ht) return false;
            // White and opaque is the state of whatever no plane sets: the clear bits of a bitmap,
            // and the alpha of a file without one.
            result.Fill(MakeBpp32(0xFFFFFFFFu));
        }
        for (int y = 0; y < ht; ++y) {
            const uint8_t* src = reinterpret_cast<const uint8_t*>(plane.PixelAddress(0, y));
            TBpp32* dst = result.PixelAddress(0, y);
            // In a bitmap the leftmost pixel is the top bit and a set bit is black: x = 10 tests
            // bit 5 of byte 1.
            if (kind == 1) {
                for (int x = 0; x < w; ++x)
                    if ((src[x >> 3] >> (7 - (x & 7))) & 1)
                        dst[x].argb = 0xFF000000u;
            } else if (kind == 8) {
                for (int x = 0; x < w; ++x) dst[x].argb = 0xFF000000u + uint32_t(src[x]) * 0x010101u;
            } else if (h.mode == 3) {
                static const int kOffset[4] = {2, 1, 0, 3};
                for (int x = 0; x < w; ++x) reinterpret_cast<uint8_t*>(dst + x)[kOffset[c]] = src[x];
            } else if (h.mode == 2) {
                for (int x = 0; x < w; ++x) {
                    const uint8_t v = src[x];
                    dst[x].argb = 0xFF000000u | uint32_t(palette[v]) << 16 |
                                  uint32_t(palette[256 + v]) << 8 | palette[512 + v];
                }
            } else if (c == 0) {
                // Grey with alpha comes here: the first plane sets the three colours and the
                // second, below, the alpha.
                for (int x = 0; x < w; ++x) dst[x].r = dst[x].g = dst[x].b = src[x];
            } else {
                for (int x = 0; x < w; ++x) dst[x].a = src[x];
            }
        }
        return true;
    });
    // Runs only when the layer section has records and a fourth channel was read. It has to wait
    // until all planes are in, since each colour is adjusted by its pixel's alpha; opaque pixels
    // are left alone.
    if (ok && layered && h.mode == 3 && used == 4)
        for (int y = 0; y < ht; ++y) {
            TBpp32* p = result.PixelAddress(0, y);
            for (int x = 0; x < w; ++x)
                if (p[x].a != 255) {
                    p[x].r = CPSDUtil::OffWhite(p[x].r, p[x].a);
                    p[x].g = CPSDUtil::OffWhite(p[x].g, p[x].a);
                    p[x].b = CPSDUtil::OffWhite(p[x].b, p[x].a);
                }
        }
    // With 0 planes ReadCompositePlanes can succeed without result ever being sized, hence the
    // test of used.
    return ok && used > 0 && image->Copy(result);
}

bool OpenPSD(const std::wstring& path, CImage8* image8, CImage1* image1)
{
    CFileSeek file;
    NPSDHeader h;
    uint64_t fileSize = 0;
    if (!OpenChecked(file, path, &h, &fileSize))
        return false;
    const int kind = h.Kind();
    // Only single-channel grey and bitmap files are taken; others belong to the 32-bit reader.
    if (kind == 32 || !CPSDUtil::SkipToImageData(file, fileSize, h, nullptr))
        return false;
    const int w = int(h.width);
    const int ht = int(h.height);
    // Grey goes to image8 and a bitmap to image1. If the target for the file's kind is null, the
    // plane is read, nothing is stored and the result is still true.
    return CPSDUtil::ReadCompositePlanes(file, fileSize, h, 1, [&](int, const CImage8& plane) {
        if (kind == 8 && image8) {
            if (!image8->Resize(w, ht))
                return false;
            for (int y = 0; y < ht; ++y) {
                const uint8_t* src = reinterpret_cast<const uint8_t*>(plane.PixelAddress(0, y));
                TBpp8* dst = image8->PixelAddress(0, y);
                // Inverted, so black in the file (0) becomes 255.
                for (int x = 0; x < w; ++x) dst[x].v = uint8_t(255 - src[x]);
            }
        } else if (kind == 1 && image1) {
            if (!image1->Resize(w, ht))
                return false;
            for (int y = 0; y < ht; ++y) {
                const uint8_t* src = reinterpret_cast<const uint8_t*>(plane.PixelAddress(0, y));
                for (int k = 0; k < plane.Width(); ++k) {
                    uint8_t b = src[k];
                    // The file has the leftmost pixel in the top bit, while CImage1 lines have it
                    // in the lowest, as the 1-bit writer above reads them, so each byte is
                    // converted before it is stored.
                    CBitOp::UpsideDown8(&b);
                    // Byte k covers the eight pixels from k * 8 on: k = 2 sets 16 to 23.
                    image1->PixelSet8(k * 8, y, b);
                }
            }
        }
        return true;
    });
}

bool OpenPSDThumb(const std::wstring& path, CImage32* image, int* width, int* height,
                  const TPSDThumbDecode& decode)
{
    if (!image)
        return false;
    CFileSeek file;
    NPSDHeader h;
    uint64_t fileSize = 0;
    uint8_t palette[768];
    if (!OpenChecked(file, path, &h, &fileSize))
        return false;
    // These are the sides of the full image, not of the thumbnail, and they are set even if no
    // thumbnail is found.
    if (width)
        *width = int(h.width);
    if (height)
        *height = int(h.height);
    bool decoded = false;
    if (ReadColorModeData(file, fileSize, h, palette)) {
        CPSDUtil::WalkResources(file, fileSize, [&](int id, const std::vector<uint8_t>& d) {
            // Resource 1036 is the thumbnail, with a 28-byte header before its pixels. Once one
            // has been decoded, later ones are ignored.
            if (id != 1036 || decoded || d.size() < 28)
                return;
            const uint32_t format = BE32(&d[0]);
            const uint32_t tw = BE32(&d[4]);
            const uint32_t th = BE32(&d[8]);
            const uint32_t rowBytes = BE32(&d[12]);
            const uint32_t compressed = BE32(&d[20]);
            if (format == 0) {
                // A row may be longer than tw * 3 because of padding but not shorter. The sizes
                // are compared in 64 bits, so large stated values cannot wrap and pass.
                if (tw < 1 || th < 1 || tw > uint32_t(kPSDMaxSide) || th > uint32_t(kPSDMaxSide) ||
                    uint64_t(rowBytes) < uint64_t(tw) * 3 ||
                    28 + uint64_t(th) * rowBytes > d.size())
                    return;
                if (!image->Resize(int(tw), int(th)))
                    return;
                for (uint32_t y = 0; y < th; ++y) {
                    // Rows are stepped by the stated rowBytes, so padding at their ends is
                    // skipped. The first byte of each triple becomes blue and the third red.
                    const uint8_t* src = &d[28 + size_t(y) * rowBytes];
                    TBpp32* dst = image->PixelAddress(0, int(y));
                    for (uint32_t x = 0; x < tw; ++x)
                        dst[x].argb = 0xFF000000u + src[3 * x] + src[3 * x + 1] * 0x100u +
                                      src[3 * x + 2] * 0x10000u;
                }
                decoded = true;
            } else if (format == 1 && decode && compressed <= d.size() - 28) {
                // Format 1 is JPEG data, left to the caller's decoder. The stated size must lie
                // within the block; size() - 28 cannot wrap after the size test above.
                decoded = decode(image, d.data() + 28, int(compressed));
            }
        });
    }
    if (!decoded) {
        // Without a thumbnail the image still receives a placeholder chequer, so only the false
        // result tells the caller that none was decoded.
        image->Resize(128, 128);
        // The period is two squares of 16.
        image->FillChecker(MakeBpp32(0xFFF0F0F0u), MakeBpp32(0xFFD0D0D0u), 32);
    }
    return decoded;
}

} // namespace zelk
