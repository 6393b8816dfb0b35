/*
 * Finds the colour profile stored in a PNG or JPEG and returns it as one byte buffer. Both readers
 * walk the file's length-prefixed records from the front and check a record's length against the
 * bytes left before reading or skipping it. The PNG reader settles on one chunk, checks its CRC
 * and inflates it; the JPEG reader files numbered segments into slots and joins them after the
 * walk. The result grows in a local vector and is swapped into the caller's as the last step.
 */
#include "_vazav/document/icc_embedded.h"

#include "_vazav/document/engine_cms.h"

#include "zelk/core/file.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace zelk {

namespace {

// The casts come before the shifts because a plain int would overflow when a first byte of 128 or
// more moves up 24 bits. Bytes 0, 0, 1, 2 give 258.
uint32_t BigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

unsigned BigEndian16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }

// Bytes of the file not read yet.
uint64_t Left(uint64_t fileSize, const CFileSeek& file)
{
    // Clamped at 0, since the unsigned subtraction would wrap to a huge value once the position
    // passed the size.
    return file.Pos() < fileSize ? fileSize - file.Pos() : 0;
}

// A complete zlib stream inflated into out, refused as soon as it grows past maxBytes,
// so a small hostile stream cannot make a huge buffer.
bool InflateCapped(const unsigned char* src, size_t srcSize, unsigned long maxBytes,
                   std::vector<unsigned char>& out)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(src);
    zs.avail_in = uInt(srcSize);
    std::vector<unsigned char> result;
    unsigned char block[16384];
    int ret = Z_OK;
    while (ret != Z_STREAM_END) {
        zs.next_out = block;
        zs.avail_out = sizeof block;
        ret = inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR: the input ended before the stream did.
        if (ret != Z_OK && ret != Z_STREAM_END) break;
        const size_t got = sizeof block - zs.avail_out;
        if (result.size() + got > maxBytes) {
            // The block that breaks the cap may also be the one that ended the stream; ret would
            // then still say Z_STREAM_END and pass the test below.
            ret = Z_DATA_ERROR;
            break;
        }
        result.insert(result.end(), block, block + got);
    }
    inflateEnd(&zs);
    if (ret != Z_STREAM_END || result.empty()) return false;
    out.swap(result);
    return true;
}

// The iCCP chunk's data: profile name, its terminator, the compression method, then
// the stream.
bool InflateICCP(const std::vector<unsigned char>& chunk, unsigned long maxBytes,
                 std::vector<unsigned char>& profile)
{
    const void* end = std::memchr(chunk.data(), 0, chunk.size());
    if (!end) return false;
    const size_t nameLength = size_t(static_cast<const unsigned char*>(end) - chunk.data());
    // For the name "abc" nameLength is 3, the method is byte 4 and the stream starts at byte 5.
    // The size test comes first so that the method byte exists when it is read.
    if (nameLength + 2 > chunk.size() || chunk[nameLength + 1] != 0) return false;
    return InflateCapped(chunk.data() + nameLength + 2, chunk.size() - nameLength - 2, maxBytes,
                         profile);
}

constexpr unsigned char kIccMark[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
constexpr unsigned kIccHeaderBytes = sizeof kIccMark + 2;

} // namespace

bool ReadPngICCProfile(const std::wstring& path, unsigned long maxBytes,
                       std::vector<unsigned char>& profile)
{
    const uint64_t fileSize = GetFileSize(path);
    CFileSeek file;
    unsigned char signature[8];
    if (fileSize == 0 || !file.OpenRead(path) || !file.Read(signature, 8)) return false;
    for (;;) {
        unsigned char head[8];
        // 12 bytes is the smallest chunk: length, type and CRC with no data. A file without a
        // profile ends the loop here.
        if (Left(fileSize, file) < 12 || !file.Read(head, 8)) return false;
        const uint32_t length = BigEndian32(head);
        // The data and its CRC must lie inside the file.
        if (length > INT32_MAX - 4 || uint64_t(length) + 4 > Left(fileSize, file)) return false;
        const char* type = reinterpret_cast<const char*>(head + 4);
        if (length != 0 && CVazavEngineCMS::CheckPngChunkType(type, "iCCP")) {
            if (length > maxBytes) return false;
            std::vector<unsigned char> chunk(length);
            unsigned char crc[4];
            if (!file.Read(chunk.data(), int(length)) || !file.Read(crc, 4)) return false;
            // The PNG checksum covers the type and the data but not the length, so it starts at
            // head + 4 and continues over the chunk.
            uLong sum = crc32(crc32(0, head + 4, 4), chunk.data(), uInt(length));
            if (sum != BigEndian32(crc)) return false;
            return InflateICCP(chunk, maxBytes, profile);
        }
        if (!file.Seek(int(length) + 4)) return false;
    }
}

bool ReadJpegICCProfile(const std::wstring& path, unsigned long maxBytes,
                        std::vector<unsigned char>& profile)
{
    const uint64_t fileSize = GetFileSize(path);
    CFileSeek file;
    unsigned char word[2];
    if (fileSize == 0 || !file.OpenRead(path) || !file.Read(word, 2) || BigEndian16(word) != 0xFFD8)
        return false;
    // Segment k of the profile at parts[k]; a JPEG segment count is one byte.
    std::vector<std::vector<unsigned char>> parts(256);
    // Kept apart from parts because a segment of exactly 14 bytes is present yet leaves its part
    // empty.
    std::vector<bool> seen(256, false);
    unsigned count = 0;
    std::vector<unsigned char> payload;
    for (;;) {
        // A break ends the walk without failing: a set that is already complete still counts, and
        // the checks after the loop decide.
        if (!file.Read(word, 2)) break;
        const unsigned marker = BigEndian16(word);
        if (marker < 0xFF00 || marker == 0xFFD9 || marker == 0xFFDA) break;
        if (!file.Read(word, 2)) break;
        const unsigned length = BigEndian16(word);
        if (length < 2 || length - 2 > Left(fileSize, file)) break;
        const unsigned size = length - 2;
        if (marker != 0xFFE2 || size < kIccHeaderBytes) {
            if (size > 0 && !file.Seek(int(size))) break;
            continue;
        }
        payload.resize(size);
        if (!file.Read(payload.data(), int(size))) break;
        if (std::memcmp(payload.data(), kIccMark, sizeof kIccMark) != 0) continue;
        const unsigned seq = payload[12];
        const unsigned n = payload[13];
        // n comes from one byte, so seq stays inside the 256 slots. Segment 1 of 3 followed by 2
        // of 4 fails at once.
        if (n == 0 || seq == 0 || seq > n || (count != 0 && n != count) || seen[seq]) return false;
        count = n;
        seen[seq] = true;
        parts[seq].assign(payload.begin() + kIccHeaderBytes, payload.end());
    }
    if (count == 0) return false;
    size_t total = 0;
    for (unsigned k = 1; k <= count; ++k) {
        if (!seen[k]) return false;
        total += parts[k].size();
    }
    if (total == 0 || total > maxBytes) return false;
    std::vector<unsigned char> joined;
    joined.reserve(total);
    for (unsigned k = 1; k <= count; ++k) joined.insert(joined.end(), parts[k].begin(), parts[k].end());
    profile.swap(joined);
    return true;
}

} // namespace zelk
