#include "zelk/core/file.h"

#include "zelk/core/file_name_codec.h"
#include "zelk/core/nstring.h"
#include "zelk/core/string_util.h"
#include "zelk/core/temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zelk {

bool IsBareFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name.find(L"..") != std::wstring::npos) return false;
    return name.find_first_of(std::wstring(L"/\\:\0", 4)) == std::wstring::npos;
}

namespace {

constexpr int kBlock = 4096;

QString Q(const std::wstring& s) { return QString::fromStdWString(s); }

std::wstring N(const QString& s) { return s.toStdWString(); }

std::wstring WithTrailingSlash(const QString& folder)
{
    return N(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// A file name from folder/base is never more than its last component, so the
// extension search must not run into the folders.
size_t FileNameStart(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? 0 : slash + 1;
}

} // namespace

FILE* NFOpen(const std::wstring& path, const std::wstring& mode)
{
    // A NUL inside the path would make fopen open a shorter path.
    if (path.empty() || path.find(L'\0') != std::wstring::npos ||
        mode.find(L'\0') != std::wstring::npos)
        return nullptr;
    return std::fopen(NPathBytes(path).c_str(), nstring_to_utf8(mode).c_str());
}

FILE* NFOpenRegularRead(const std::wstring& path)
{
    if (path.empty() || path.find(L'\0') != std::wstring::npos) return nullptr;
    // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come.
    const int fd = ::open(NPathBytes(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    FILE* f = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 &&
                      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0
                  ? ::fdopen(fd, "rb")
                  : nullptr;
    if (!f) ::close(fd);
    return f;
}

uint64_t GetFileSize(const std::wstring& path)
{
    const QFileInfo info(Q(path));
    return info.exists() ? uint64_t(info.size()) : 0;
}

bool IsFileExists(const std::wstring& path) { return !path.empty() && QFile::exists(Q(path)); }

bool IsFolderExists(const std::wstring& path) { return !path.empty() && QDir(Q(path)).exists(); }

bool IsFileSame(const std::wstring& a, const std::wstring& b)
{
    const uint64_t size = GetFileSize(a);
    if (size != GetFileSize(b))
        return false;
    FILE* fa = NFOpen(a, L"rb");
    FILE* fb = NFOpen(b, L"rb");
    bool same = fa && fb;
    unsigned char ba[kBlock];
    unsigned char bb[kBlock];
    for (uint64_t left = size; same && left > 0;) {
        const size_t n = left < uint64_t(kBlock) ? size_t(left) : size_t(kBlock);
        // A file that changed under us, or a folder, reads short.
        same = std::fread(ba, 1, n, fa) == n && std::fread(bb, 1, n, fb) == n &&
               std::memcmp(ba, bb, n) == 0;
        left -= n;
    }
    if (fa)
        std::fclose(fa);
    if (fb)
        std::fclose(fb);
    return same;
}

void NRemoveFile(const std::wstring& path) { QFile::remove(Q(path)); }

void NRemoveDir(const std::wstring& path) { QDir().rmdir(Q(path)); }

void NCreateDir(const std::wstring& path) { QDir().mkpath(Q(path)); }

namespace {

// Copies from into to through CFileReplace in blocks of block bytes.
bool CopyThrough(const std::wstring& from, const std::wstring& to, int block)
{
    struct stat st;
    if (::stat(NPathBytes(from).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    CFileSeek in;
    CFileReplace out;
    if (!in.OpenRead(from) || !out.Open(to, int(st.st_mode & 0777))) return false;
    std::vector<unsigned char> buffer(static_cast<size_t>(block));
    for (uint64_t left = uint64_t(st.st_size); left > 0;) {
        const int n = left < uint64_t(block) ? int(left) : block;
        if (!in.Read(buffer.data(), n) || !out.File().Write(buffer.data(), n))
            return false; // the uncommitted temporary is removed
        left -= uint64_t(n);
    }
    return out.Commit();
}

void SyncFolder(const std::wstring& path)
{
    const int fd = ::open(NPathBytes(GetFileFolder(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteAll(int fd, const unsigned char* data, size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, data, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
        at += off_t(w);
    }
    return true;
}

// A file with several hard links must keep its inode for the other names to see the
// new bytes, so they are copied into it rather than renamed over it, as editors save
// linked files. The complete, synced and verified copy already lies beside it (a full
// disk or a failing writer stops there, before the file is touched), and the blocks
// of the new length are reserved before the first byte is overwritten, so the copy
// cannot run out of room half way; the file is never truncated before the end.
bool CopyInPlace(const std::string& from, const std::string& target)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    struct stat st;
    bool ok = fd >= 0 && ::fstat(in, &st) == 0;
    const off_t size = ok ? st.st_size : 0;
    if (ok && size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0)
        ok = errno == EOPNOTSUPP || errno == ENOSYS; // nothing to reserve with; go on
    std::vector<unsigned char> buffer(65536);
    for (off_t at = 0; ok && at < size;) {
        const ssize_t n = ::pread(in, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0 && WriteAll(fd, buffer.data(), size_t(n), at);
        at += ok ? off_t(n) : 0;
    }
    ok = ok && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    ::close(in);
    return ok;
}

bool IsLink(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The temporary takes over the old file's owner where the process may, and its mode;
// a group that cannot be kept loses the group's rights rather than pass them on.
bool TakeOwnerAndMode(int fd, const struct stat& old)
{
    mode_t mode = old.st_mode & 0777;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0)
        mode &= ~mode_t(0070);
    return ::fchmod(fd, mode) == 0;
}

bool TakeOwnerAndMode(const std::string& path, const struct stat& old)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = TakeOwnerAndMode(fd, old);
    return ::close(fd) == 0 && ok;
}

} // namespace

bool NCopyFile(const std::wstring& from, const std::wstring& to) { return CopyThrough(from, to, 65536); }

bool NCopyFile_Own(const std::wstring& from, const std::wstring& to) { return CopyThrough(from, to, kBlock); }

bool NSaveFile(const std::wstring& path, const void* data, size_t size)
{
    if (!data && size > 0)
        return false;
    CFileReplace file;
    if (!file.Open(path)) return false;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t done = 0; done < size;) {
        const int n = size - done > size_t(INT_MAX) ? INT_MAX : int(size - done);
        if (!file.File().Write(bytes + done, n)) return false; // the uncommitted temporary is removed
        done += size_t(n);
    }
    return file.Commit();
}

bool NSameFile(const std::wstring& a, const std::wstring& b)
{
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    // The device and inode, not the real path: two hard links have different real paths
    // and are still one file, whose last save would silently undo the other's.
    struct stat sa, sb;
    return ::stat(NPathBytes(a).c_str(), &sa) == 0 && ::stat(NPathBytes(b).c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::wstring NResolveLinks(const std::wstring& path)
{
    // As many levels as the kernel follows; a longer chain is left at a link, which
    // every open and stat then refuses.
    constexpr int MAX_LINK_LEVELS = 40;
    std::string at = NPathBytes(path);
    int level = 0;
    for (struct stat st; level < MAX_LINK_LEVELS && ::lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
         ++level) {
        std::vector<char> buffer(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(at.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || size_t(n) >= buffer.size()) break;
        const std::string next(buffer.data(), size_t(n));
        // A relative target counts from the folder that holds the link.
        const size_t slash = at.find_last_of('/');
        at = next[0] == '/' || slash == std::string::npos ? next : at.substr(0, slash + 1) + next;
    }
    if (level == 0) return path;
    struct stat end;
    if (::lstat(at.c_str(), &end) == 0 && S_ISLNK(end.st_mode)) return NPathFromBytes(at);
    if (char* real = ::realpath(at.c_str(), nullptr)) {
        at = real;
        std::free(real);
    } else if (errno == ENOENT) {
        // The missing file a write creates, in the real folder it goes to.
        const size_t slash = at.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
        if (char* real = ::realpath(folder.c_str(), nullptr)) {
            at = std::string(real) + (std::strcmp(real, "/") == 0 ? "" : "/") + at.substr(slash + 1);
            std::free(real);
        }
    }
    return NPathFromBytes(at);
}

bool NReplaceFile(const std::wstring& from, const std::wstring& link)
{
    if (from.empty() || link.empty() || !IsFileExists(from)) return false;
    const std::wstring target = NResolveLinks(link);
    const std::string fromBytes = NPathBytes(from), targetBytes = NPathBytes(target);
    if (IsLink(targetBytes)) return false;
    struct stat st;
    const bool exists = ::stat(targetBytes.c_str(), &st) == 0;
    // A link loop or an unreadable folder is not a missing file to create.
    if (!exists && errno != ENOENT) return false;
    if (exists) {
        // The rights of the folder never replace a write-protected file.
        if (!S_ISREG(st.st_mode) || ::access(targetBytes.c_str(), W_OK) != 0) return false;
        if (st.st_nlink > 1) {
            if (!CopyInPlace(fromBytes, targetBytes)) return false;
            std::remove(fromBytes.c_str());
            return true;
        }
        if (!TakeOwnerAndMode(fromBytes, st)) return false;
    }
    if (std::rename(fromBytes.c_str(), targetBytes.c_str()) != 0) return false;
    SyncFolder(target);
    return true;
}

std::wstring NTempPath()
{
    const QStringList places = QStandardPaths::standardLocations(QStandardPaths::TempLocation);
    return WithTrailingSlash(places.isEmpty() ? QDir::tempPath() : places.first());
}

// CFileReplace --------------------------------------------------------------

CFileReplace::~CFileReplace() { Abandon(); }

void CFileReplace::Abandon()
{
    m_file.Close();
    if (!m_temp.empty()) std::remove(NPathBytes(m_temp).c_str());
    m_temp.clear();
    m_target.clear();
    m_finished = false;
}

bool CFileReplace::Open(const std::wstring& target, int newFileMode)
{
    if (target.empty() || !m_temp.empty())
        return false;
    const std::wstring real = NResolveLinks(target);
    const std::string realBytes = NPathBytes(real);
    struct stat st;
    // A chain too long to follow ends at a link, which is never renamed over.
    if (IsLink(realBytes)) return false;
    const bool exists = ::stat(realBytes.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists && (!S_ISREG(st.st_mode) || ::access(realBytes.c_str(), W_OK) != 0)) return false;
    // What killed writes into this folder left behind goes first: an export killed under
    // one name may never be written under that name again.
    NRemoveStaleTemporaries(GetFileFolder(real));
    m_temp = NCreateTempBeside(real);
    if (m_temp.empty()) return false;
    m_target = target;
    bool ok = m_file.OpenWrite(m_temp);
    // From the start the temporary is readable by no one the target keeps out.
    const int fd = ok ? ::fileno(m_file.File()) : -1;
    if (ok && exists)
        ok = TakeOwnerAndMode(fd, st);
    else if (ok && newFileMode >= 0)
        ok = ::fchmod(fd, mode_t(newFileMode & 0777)) == 0;
    if (!ok) Abandon();
    return ok;
}

bool CFileReplace::Finish()
{
    FILE* f = m_file.File();
    // Buffered bytes that cannot be written, or that never reach the disk, fail here.
    // A seek flushes too, and a writer may not have looked at its result: the
    // stream's own error flag remembers every failed flush.
    bool ok = !m_temp.empty() && f && !m_file.WriteFailed() && std::fflush(f) == 0 && !std::ferror(f) &&
              ::fsync(::fileno(f)) == 0;
    m_file.Close();
    ok = ok && !m_file.WriteFailed();
    if (!ok) Abandon();
    m_finished = ok;
    return ok;
}

bool CFileReplace::Commit()
{
    if (!m_finished && !Finish()) return false;
    if (!NReplaceFile(m_temp, m_target)) {
        Abandon();
        return false;
    }
    m_temp.clear();
    m_target.clear();
    m_finished = false;
    return true;
}

// CFileSeek -----------------------------------------------------------------

CFileSeek::~CFileSeek() { Close(); }

bool CFileSeek::Open(const std::wstring& path, const wchar_t* mode)
{
    Close();
    FILE* f = NFOpen(path, mode);
    if (!f)
        return false;
    m_file = f;
    std::fseek(m_file, 0, SEEK_SET);
    return true;
}

// A failed open marks its own flag: a writer that ignores the result of OpenWrite
// must not find WriteFailed() clear from an earlier file.
bool CFileSeek::OpenRead(const std::wstring& path)
{
    m_readFailed = !Open(path, L"rb");
    return !m_readFailed;
}

bool CFileSeek::OpenWrite(const std::wstring& path)
{
    m_writeFailed = !Open(path, L"wb");
    m_writing = !m_writeFailed;
    return !m_writeFailed;
}

bool CFileSeek::OpenWriteAdd(const std::wstring& path)
{
    m_writeFailed = !Open(path, L"ab");
    m_writing = !m_writeFailed;
    return !m_writeFailed;
}

void CFileSeek::Close()
{
    if (m_file) {
        // Buffered data reaches the disk here; losing it is a failed write.
        // A flush inside a seek may have failed unseen; the stream remembers it.
        const bool failed = std::ferror(m_file) != 0;
        if ((std::fclose(m_file) != 0 || failed) && m_writing) m_writeFailed = true;
        m_file = nullptr;
    }
    m_writing = false;
    m_pos = 0;
}

bool CFileSeek::Read(void* buffer, int size)
{
    if (size <= 0 || !m_file || !buffer)
        return false;
    const bool ok = std::fread(buffer, 1, size_t(size), m_file) == size_t(size);
    m_pos += uint64_t(size);
    if (!ok)
        m_readFailed = true;
    return ok;
}

bool CFileSeek::Write(const void* data, int size)
{
    if (size <= 0 || !m_file || !data)
        return false;
    const bool ok = std::fwrite(data, 1, size_t(size), m_file) == size_t(size);
    m_pos += uint64_t(size);
    if (!ok)
        m_writeFailed = true;
    return ok;
}

bool CFileSeek::WriteDWORD(unsigned value) { return WriteNum(int(value), 4); }

bool CFileSeek::WriteNum(int value, int count)
{
    if (count < 1 || count > 4)
        return false;
    const unsigned v = unsigned(value);
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
    return Write(b, count);
}

bool CFileSeek::WriteAlignDWORD(int length, bool fill)
{
    if (length < 0)
        return false;
    const int r = length % 4;
    if (r == 0)
        return true;
    const unsigned char pad = fill ? 0xFF : 0x00;
    const unsigned char b[4] = {pad, pad, pad, pad};
    return Write(b, 4 - r);
}

void CFileSeek::AlignWrite(int n)
{
    if (n <= 0 || !m_file)
        return;
    static const unsigned char zeros[kBlock] = {};
    uint64_t missing = (uint64_t(n) - m_pos % uint64_t(n)) % uint64_t(n);
    while (missing > 0) {
        const int k = missing < uint64_t(kBlock) ? int(missing) : kBlock;
        Write(zeros, k);
        missing -= uint64_t(k);
    }
}

bool CFileSeek::Seek(int delta)
{
    if (!m_file)
        return false;
    // Seeking flushes what a writer buffered; losing that is a failed write.
    if (fseeko(m_file, off_t(delta), SEEK_CUR) != 0) {
        m_writeFailed = m_writeFailed || m_writing;
        return false;
    }
    m_pos = uint64_t(int64_t(m_pos) + delta);
    return true;
}

bool CFileSeek::SeekSet()
{
    if (!m_file) return false;
    if (std::fseek(m_file, 0, SEEK_SET) != 0) {
        m_writeFailed = m_writeFailed || m_writing;
        return false;
    }
    m_pos = 0;
    return true;
}

void CFileSeek::AlignSeek(int n)
{
    if (n <= 0 || !m_file)
        return;
    const uint64_t r = m_pos % uint64_t(n);
    if (r == 0)
        return;
    const uint64_t missing = uint64_t(n) - r;
    if (fseeko(m_file, off_t(missing), SEEK_CUR) == 0)
        m_pos += missing;
}

void CFileSeek::ReadAndWrite(CFileSeek& target, CFileSeek& source, void* buffer, int capacity,
                             int size)
{
    if (!buffer || capacity <= 0 || size <= 0)
        return;
    int left = size;
    while (left > capacity) {
        source.Read(buffer, capacity);
        target.Write(buffer, capacity);
        left -= capacity;
    }
    source.Read(buffer, left);
    target.Write(buffer, left);
}

// CFileRead -----------------------------------------------------------------

CFileRead::~CFileRead() { std::free(m_buffer); }

void CFileRead::Replace(unsigned char* buffer, uint64_t length)
{
    std::free(m_buffer);
    m_buffer = buffer;
    m_length = length;
}

bool CFileRead::Open(const std::wstring& path, uint64_t maxLength)
{
    FILE* f = NFOpenRegularRead(path);
    if (!f)
        return false;
    // The size is taken from the open file, so it cannot change between asking and reading.
    off_t end = -1;
    if (fseeko(f, 0, SEEK_END) == 0)
        end = ftello(f);
    const bool sized = end > 0 && uint64_t(end) <= maxLength && uint64_t(end) <= SIZE_MAX &&
                       fseeko(f, 0, SEEK_SET) == 0;
    unsigned char* buffer = sized ? static_cast<unsigned char*>(std::malloc(size_t(end))) : nullptr;
    const bool ok = buffer && std::fread(buffer, 1, size_t(end), f) == size_t(end);
    std::fclose(f);
    if (!ok) {
        std::free(buffer);
        return false;
    }
    Replace(buffer, uint64_t(end));
    return true;
}

bool CFileRead::OpenMem(const void* data, unsigned long size)
{
    if (!data && size > 0)
        return false;
    // Never a null buffer, even for an empty block.
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (!buffer)
        return false;
    if (size)
        std::memcpy(buffer, data, size);
    Replace(buffer, size);
    return true;
}

// Paths ---------------------------------------------------------------------

std::wstring GetFileName(const std::wstring& path) { return N(QFileInfo(Q(path)).fileName()); }

std::wstring GetFileFolder(const std::wstring& path)
{
    return WithTrailingSlash(QFileInfo(Q(path)).absoluteDir().absolutePath());
}

std::wstring GetFileExt(const std::wstring& path)
{
    const std::wstring name = GetFileName(path);
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

std::wstring GetLower(const std::wstring& text)
{
    std::wstring s = text;
    ToLower(s);
    return s;
}

std::wstring ChangeFileExt(const std::wstring& path, const std::wstring& ext)
{
    if (GetFileName(path).empty())
        return path;
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || dot < FileNameStart(path))
        return path;
    return path.substr(0, dot) + ext;
}

std::wstring NoDuplicatePath(const std::wstring& path)
{
    if (!IsFileExists(path))
        return path;
    const std::wstring folder = GetFileFolder(path);
    const std::wstring name = GetFileName(path);
    const std::wstring ext = GetFileExt(name);
    const std::wstring base = ChangeFileExt(name, L"");
    for (int n = 2; n < INT_MAX; ++n) {
        const std::wstring candidate = folder + base + L"_" + IntToStringN(n) + ext;
        if (!IsFileExists(candidate))
            return candidate;
    }
    return std::wstring();
}

} // namespace zelk
