#include "zelk/core/file.h"

#include "zelk/core/nstring.h"
#include "zelk/core/string_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>

#include <climits>
#include <cstdlib>
#include <cstring>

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
    return std::fopen(nstring_to_utf8(path).c_str(), nstring_to_utf8(mode).c_str());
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

bool NCopyFile(const std::wstring& from, const std::wstring& to)
{
    QFile source(Q(from));
    if (!QFileInfo(source).isFile() || !source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(Q(to));
    if (!target.open(QIODevice::WriteOnly))
        return false;
    target.setPermissions(source.permissions());
    char block[65536];
    for (;;) {
        const qint64 n = source.read(block, sizeof block);
        if (n < 0 || (n > 0 && target.write(block, n) != n))
            return false; // the uncommitted temporary is discarded

        if (n == 0)
            break;
    }
    return target.commit();
}

bool NSaveFile(const std::wstring& path, const void* data, size_t size)
{
    if (!data && size > 0)
        return false;
    QSaveFile file(Q(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const char* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        const qint64 n = file.write(bytes + done, qint64(size - done));
        if (n <= 0)
            return false; // the uncommitted temporary is discarded
        done += size_t(n);
    }
    return file.commit();
}

bool NCopyFile_Own(const std::wstring& from, const std::wstring& to)
{
    if (!QFileInfo(Q(from)).isFile())
        return false;
    FILE* in = NFOpen(from, L"rb");
    if (!in)
        return false;
    // The copy goes to a unique name beside the target and replaces it only when complete.
    QTemporaryFile reserve(Q(to) + QStringLiteral(".XXXXXX"));
    if (!reserve.open()) {
        std::fclose(in);
        return false;
    }
    reserve.close();
    const std::wstring temp = N(reserve.fileName());
    FILE* out = NFOpen(temp, L"wb");
    bool ok = out != nullptr;
    unsigned char block[kBlock];
    for (uint64_t left = GetFileSize(from); ok && left > 0;) {
        const size_t n = left < uint64_t(kBlock) ? size_t(left) : size_t(kBlock);
        ok = std::fread(block, 1, n, in) == n && std::fwrite(block, 1, n, out) == n;
        left -= n;
    }
    std::fclose(in);
    if (out && std::fclose(out) != 0)
        ok = false;
    if (ok) {
        QFile::setPermissions(reserve.fileName(), QFile::permissions(Q(from)));
        ok = std::rename(nstring_to_utf8(temp).c_str(), nstring_to_utf8(to).c_str()) == 0;
    }
    if (ok)
        reserve.setAutoRemove(false);
    return ok;
}

std::wstring NTempPath()
{
    const QStringList places = QStandardPaths::standardLocations(QStandardPaths::TempLocation);
    return WithTrailingSlash(places.isEmpty() ? QDir::tempPath() : places.first());
}

// CFileReplace --------------------------------------------------------------

CFileReplace::~CFileReplace()
{
    m_file.Close();
    if (!m_temp.empty())
        QFile::remove(Q(m_temp));
}

bool CFileReplace::Open(const std::wstring& target)
{
    if (target.empty() || !m_temp.empty())
        return false;
    QTemporaryFile reserve(Q(target) + QStringLiteral(".XXXXXX"));
    if (!reserve.open())
        return false;
    reserve.setAutoRemove(false);
    // The temporary file is private; the file it becomes keeps the target's mode.
    const QFileInfo old(Q(target));
    reserve.setPermissions(old.exists() ? old.permissions()
                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther);
    reserve.close();
    m_temp = N(reserve.fileName());
    m_target = target;
    return m_file.OpenWrite(m_temp);
}

bool CFileReplace::Commit()
{
    if (m_temp.empty() || !m_file.File())
        return false;
    m_file.Close();
    if (m_file.WriteFailed())
        return false;
    if (std::rename(nstring_to_utf8(m_temp).c_str(), nstring_to_utf8(m_target).c_str()) != 0)
        return false;
    m_temp.clear();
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
        if (std::fclose(m_file) != 0 && m_writing)
            m_writeFailed = true;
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
    if (fseeko(m_file, off_t(delta), SEEK_CUR) != 0)
        return false;
    m_pos = uint64_t(int64_t(m_pos) + delta);
    return true;
}

bool CFileSeek::SeekSet()
{
    if (!m_file || std::fseek(m_file, 0, SEEK_SET) != 0)
        return false;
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
    FILE* f = NFOpen(path, L"rb");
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
