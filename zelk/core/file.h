// Files and paths. Paths are native strings with "/" as the folder separator; they
// are converted to UTF-8 for the C library and handed to Qt's file classes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zelk {

// A name read from a file or the network names a file inside its own folder only:
// not empty, no "..", no folder or drive separator (/ \ :) and no NUL.
bool IsBareFileName(const std::wstring& name);

// fopen of the UTF-8 forms of path and mode ("rb", "wb", "ab"); null on failure.
FILE* NFOpen(const std::wstring& path, const std::wstring& mode);

// 0 for a missing file.
uint64_t GetFileSize(const std::wstring& path);
// True for anything at path, file or folder.
bool IsFileExists(const std::wstring& path);
bool IsFolderExists(const std::wstring& path);
// Byte-wise equality; two empty files are the same.
bool IsFileSame(const std::wstring& a, const std::wstring& b);
// These report nothing; check with IsFileExists / IsFolderExists where it matters.
void NRemoveFile(const std::wstring& path);
// Removes an empty folder only.
void NRemoveDir(const std::wstring& path);
// Creates the folder and every missing parent.
void NCreateDir(const std::wstring& path);
// Copies into a temporary file beside the target and renames it over the target
// only when the whole copy succeeded; a failed copy leaves an old target as it was.
bool NCopyFile(const std::wstring& from, const std::wstring& to);
// The same through C stdio in 4096-byte blocks.
bool NCopyFile_Own(const std::wstring& from, const std::wstring& to);
// Writes size bytes into a temporary file beside path and renames it over path only
// after the whole write succeeded; false, an old file at path untouched, otherwise.
bool NSaveFile(const std::wstring& path, const void* data, size_t size);
// The platform's temporary folder, with a trailing "/".
std::wstring NTempPath();

// Binary file handle with its own position counter and sticky failure flags: a
// short read or write sets its flag, and only the next successful open of that
// kind clears it; a failed open sets it. A handle that was never opened reports
// both flags set, so a writer may ignore per-call results and ask WriteFailed()
// once after Close().
class CFileSeek {
public:
    CFileSeek() = default;
    ~CFileSeek();
    CFileSeek(const CFileSeek&) = delete;
    CFileSeek& operator=(const CFileSeek&) = delete;

    bool OpenRead(const std::wstring& path);
    // Creates or truncates.
    bool OpenWrite(const std::wstring& path);
    // Writes go behind the existing content; Pos() still counts from 0.
    bool OpenWriteAdd(const std::wstring& path);
    // A file written to whose final flush fails is marked write-failed.
    void Close();

    FILE* File() const { return m_file; }
    uint64_t Pos() const { return m_pos; }
    bool ReadFailed() const { return m_readFailed; }
    bool WriteFailed() const { return m_writeFailed; }

    // False without effect when size <= 0 or nothing is open. The counter moves
    // by size even when the transfer comes up short.
    bool Read(void* buffer, int size);
    bool Write(const void* data, int size);
    bool WriteBufferByte(const void* data, int size) { return Write(data, size); }
    // Least significant byte first.
    bool WriteDWORD(unsigned value);
    // The count (1 to 4) least significant bytes, lowest first.
    bool WriteNum(int value, int count);
    // Pads a byte count to a multiple of 4 with 0x00, or 0xFF when fill is true.
    bool WriteAlignDWORD(int length, bool fill);
    // Zero bytes until Pos() is a multiple of n.
    void AlignWrite(int n);

    // Relative to the current position; the counter follows only a successful seek.
    bool Seek(int delta);
    bool SeekSet();
    // Forward to the next multiple of n of the counter.
    void AlignSeek(int n);

    // Copies size bytes from source to target through the caller's buffer.
    static void ReadAndWrite(CFileSeek& target, CFileSeek& source, void* buffer, int capacity,
                             int size);

private:
    bool Open(const std::wstring& path, const wchar_t* mode);

    FILE* m_file = nullptr;
    uint64_t m_pos = 0;
    bool m_readFailed = true;
    bool m_writeFailed = true;
    bool m_writing = false;
};

// A file written under a unique temporary name beside its target and renamed over
// the target only when Commit finds every write complete; otherwise, and when the
// object goes without Commit, the temporary file is removed and the target stays.
class CFileReplace {
public:
    CFileReplace() = default;
    ~CFileReplace();
    CFileReplace(const CFileReplace&) = delete;
    CFileReplace& operator=(const CFileReplace&) = delete;

    // False when no temporary file can be made in the target's folder.
    bool Open(const std::wstring& target);
    CFileSeek& File() { return m_file; }
    // Closes the file; true when it was written completely and now is the target.
    bool Commit();

private:
    CFileSeek m_file;
    std::wstring m_target;
    std::wstring m_temp;
};

// A whole file, or a copy of a memory block, in one malloc'ed buffer.
class CFileRead {
public:
    // Larger files are refused unless the caller allows more.
    static constexpr uint64_t kDefaultMaxLength = uint64_t(1) << 30;

    CFileRead() = default;
    ~CFileRead();
    CFileRead(const CFileRead&) = delete;
    CFileRead& operator=(const CFileRead&) = delete;

    // False for a missing, empty, unreadable, too large or short-read file; the
    // previous contents stay as they were on failure.
    bool Open(const std::wstring& path, uint64_t maxLength = kDefaultMaxLength);
    bool OpenMem(const void* data, unsigned long size);

    unsigned char* Buffer() const { return m_buffer; }
    uint64_t Length() const { return m_length; }

private:
    void Replace(unsigned char* buffer, uint64_t length);

    unsigned char* m_buffer = nullptr;
    uint64_t m_length = 0;
};

class CFilePathMisc {
public:
    static std::wstring FolderString() { return L"/"; }
};

// The last component; empty when the path ends with "/".
std::wstring GetFileName(const std::wstring& path);
// Absolute folder holding the last component, ending with "/".
std::wstring GetFileFolder(const std::wstring& path);
// From the last "." of the file name on (".gz" of a.tar.gz); "" without a dot.
std::wstring GetFileExt(const std::wstring& path);
// Lower-cased copy (Unicode simple case mapping), for comparing extensions.
std::wstring GetLower(const std::wstring& text);
// Replaces the file name's extension by ext (with its dot, or "" to remove it).
// A path whose file name has no dot is returned unchanged.
std::wstring ChangeFileExt(const std::wstring& path, const std::wstring& ext);
// path when nothing exists there, else folder/base_N.ext for the first free N >= 2.
std::wstring NoDuplicatePath(const std::wstring& path);

} // namespace zelk
