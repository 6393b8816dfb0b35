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
// An open for reading ("rb") of a regular file only, links followed: null for a folder,
// a device or a FIFO, which is never waited on.
FILE* NFOpenRegularRead(const std::wstring& path);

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
// Copies through CFileReplace: a failed copy leaves an old target as it was. A new
// target gets the mode of from, an old one keeps its own.
bool NCopyFile(const std::wstring& from, const std::wstring& to);
// The same in 4096-byte blocks.
bool NCopyFile_Own(const std::wstring& from, const std::wstring& to);
// Writes size bytes through CFileReplace; false, an old file at path untouched, when
// any part of the write fails.
bool NSaveFile(const std::wstring& path, const void* data, size_t size);
// The file a symbolic link at path leads to (through a chain of up to 40 links), or path
// itself; for a chain that ends in a missing file, that file, which a write creates. A
// longer chain or a loop ends at a link, which CFileReplace refuses.
std::wstring NResolveLinks(const std::wstring& path);
// Whether a and b name one file: the same path, or two existing paths with the same
// real file behind them (through symbolic links, or hard links of one file). False
// when either is empty.
bool NSameFile(const std::wstring& a, const std::wstring& b);
// Puts the finished file from, which lies in the folder of target's real file, in
// the place of target, the way CFileReplace::Commit does; false leaves both as they
// were (see CFileReplace for links, modes and the files it refuses).
bool NReplaceFile(const std::wstring& from, const std::wstring& target);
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

// The one way the program replaces a user's file. The bytes go to a temporary file of
// a unique name, tagged with the process id, beside the file (see temp_files.h for the
// name and its clean-up after a crash). Finish checks every write, flushes, syncs and
// closes the temporary, the caller may then check it, and Commit puts it in the
// target's place; on any failure, and when the object goes without Commit, the temporary is
// removed and the target stays byte for byte as it was.
// - A symbolic link is written through: the temporary goes beside the file the link
//   leads to, is renamed over that file, and the link stays a link.
// - A file with more than one hard link keeps its inode, so that every name sees the
//   new content: the finished temporary is copied into it (see NReplaceFile).
// - The new file keeps the old one's mode (without setuid and setgid) and, where the
//   process may, its owner; a new file gets 0666 less the umask.
// - A folder, or a file the process may not write, is refused: the rights of the
//   folder never replace a write-protected file.
class CFileReplace {
public:
    CFileReplace() = default;
    ~CFileReplace();
    CFileReplace(const CFileReplace&) = delete;
    CFileReplace& operator=(const CFileReplace&) = delete;

    // False when target is refused or no temporary file can be made beside it.
    // newFileMode (0..0777), when given, replaces 0666 less the umask for a target
    // that does not exist yet.
    bool Open(const std::wstring& target, int newFileMode = -1);
    CFileSeek& File() { return m_file; }
    const std::wstring& TempPath() const { return m_temp; }
    // True when every write was complete and the data reached the disk; the
    // temporary is then closed and may be read. False abandons it.
    bool Finish();
    // Finish when not done yet; true when the temporary now is the target.
    bool Commit();
    // Drops the temporary; the target stays.
    void Abandon();

private:
    CFileSeek m_file;
    std::wstring m_target;
    std::wstring m_temp;
    bool m_finished = false;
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

    // False for a missing, empty, unreadable, too large or short-read file, and for
    // anything but a regular file; the previous contents stay as they were on failure.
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
