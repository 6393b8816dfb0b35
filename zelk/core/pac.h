// The "PAC " container: named records laid end to end, each a 132-byte header and its
// payload, stored as is (mode 0) or as a zlib stream (mode 1). There is no file header,
// index or trailer; a container may start at any offset of a larger file.
//
// Header on disk, integers 32-bit little-endian:
//   0  magic "PAC "          4  record size (stored size + 132)   8  mode
//   12 stored size           16 raw size (inflated size)          20 48 reserved zero bytes
//   68 name, 64 bytes, zero padded; writers take at most 63 bytes, so it is terminated.
#pragma once

#include "zelk/core/file.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace zelk {

struct TPackerHeader {
    char magic[4];
    int32_t recordSize;
    uint32_t mode;
    int32_t storedSize;
    int32_t rawSize;
    unsigned char reserved[48];
    char name[64];
};
static_assert(sizeof(TPackerHeader) == 132, "the record header is 132 bytes on disk");

constexpr int kPackerHeaderSize = 132;
constexpr unsigned kPackerStored = 0;
constexpr unsigned kPackerZlib = 1;
// Longest record name; the name field keeps room for its terminating zero.
constexpr int kPackerMaxName = 63;
// Largest payload a zlib record may inflate to, written or read.
constexpr int kPackerMaxInflated = 1 << 30;

// Writes a new container through CFileReplace: a writer destroyed or failed before
// Save leaves an existing target as it was.
class CPackerEncode {
public:
    CPackerEncode() = default;
    ~CPackerEncode();
    CPackerEncode(const CPackerEncode&) = delete;
    CPackerEncode& operator=(const CPackerEncode&) = delete;

    // False when the target is a folder or an unwritable file, or no temporary file
    // can be made in its folder.
    bool Open(std::wstring path);
    // Appends one record, mode kPackerStored or kPackerZlib. False, nothing written,
    // for a missing or too long name, a bad size or mode, a streamed record
    // still open, or failed compression; false also once any write has failed.
    bool AddData(const void* data, int size, const char* name, unsigned mode);
    // Writes a zero header and returns the handle through which the caller writes the
    // payload; *offset receives the header's position (-1 when it does not fit an int).
    CFileSeek& BeginAddData(int* offset);
    // Turns the zero header at offset into a stored header for size payload bytes and
    // returns to the end. size must be what was written since BeginAddData. On false
    // the zero header stays, and Save will fail: it would hide every later record.
    bool EndAddData(int offset, int size, const char* name);
    // Closes and replaces the target. False when Open did not succeed, a write
    // failed, a streamed record was left unfinished, or the replacing failed.
    bool Save();

    // Fills magic, mode, reserved bytes and, for a name of at most 63 bytes, the name;
    // the size fields are left as they were.
    static bool InitHeader(TPackerHeader& header, const char* name, unsigned mode);

private:
    void Discard();

    CFileReplace m_out;
    bool m_open = false;
    bool m_streaming = false;
    bool m_broken = false;
    uint64_t m_streamOffset = 0;
};

// Reads a container. Every header is checked before use: a stored size beyond the
// bytes left in the file, a negative size, an unknown mode, a raw size that differs
// from the stored size in mode 0 or that is beyond kPackerMaxInflated or zlib's
// ratio of 1032 to 1 in mode 1 ends the search with false. A name field without a
// terminating zero never matches.
class CPackerDecode {
public:
    CPackerDecode() = default;
    ~CPackerDecode() = default;
    CPackerDecode(const CPackerDecode&) = delete;
    CPackerDecode& operator=(const CPackerDecode&) = delete;

    // The length is taken even when opening fails.
    bool Open(std::wstring path);
    void SetOffset(int offset) { m_offset = offset; }
    // Saturated at INT_MAX.
    int Length() const;

    // The first record called name: its header, and its payload (inflated) in a new
    // malloc'ed buffer of raw-size bytes for the caller to free. *data is set to null
    // first and stays null for an empty payload and on every failure; *header is
    // written only on success. A zlib payload that does not inflate to exactly its
    // raw size is a failure, and so is a raw size above maxRawSize, before anything
    // is allocated.
    bool Get(const char* name, TPackerHeader* header, void** data,
             int maxRawSize = kPackerMaxInflated);
    // Appends a copy of the first record called name to target under newName (at most
    // 63 bytes), its stored payload byte for byte. False when the record is missing,
    // or when the copy could not be read or written completely; target may then hold
    // part of a record, and its caller discards that file.
    bool Get(const char* name, const char* newName, CFileSeek* target);
    bool GetHeader(const char* name, TPackerHeader* header);
    // Whether the records from the offset on stop short of the file's end: bytes are
    // left that make no whole record, as a cut file or a size past the end leaves
    // them. A record after such bytes cannot be found, so a reader that must have every
    // record it was given refuses the file; false for a file that cannot be read.
    bool Damaged();
    // Opens path, searches from offset like Get and closes it again. *data and *header
    // are left as they were on failure.
    static bool GetDirect(std::wstring path, int offset, const char* name,
                          TPackerHeader* header, void** data,
                          int maxRawSize = kPackerMaxInflated);

    // Records the index holds at most; a search past them goes on record by record.
    static constexpr size_t INDEX_MAX = size_t(1) << 20;

private:
    struct NRecord {
        TPackerHeader header;
        uint64_t payload;
    };

    // Leaves the file at the payload of the record found.
    bool Find(const char* name, TPackerHeader* header);
    // The headers from the offset on, read once: a document asks for every one of its
    // records by name, and a walk per question would be quadratic in their number.
    void BuildIndex();
    // The walk from pos on, for a name not among the indexed records.
    bool FindFrom(uint64_t pos, const char* name, TPackerHeader* header);
    bool ReadPayload(const TPackerHeader& header, void** data);

    CFileSeek m_file;
    int m_offset = 0;
    uint64_t m_length = 0;
    std::unordered_map<std::string, NRecord> m_index;
    int m_indexOffset = -1;
    // Where the indexing stopped; zero when it reached the end or a damaged header.
    uint64_t m_indexRest = 0;
    // Whether the indexing stopped at bytes that make no whole record.
    bool m_indexDamaged = false;
};

} // namespace zelk
