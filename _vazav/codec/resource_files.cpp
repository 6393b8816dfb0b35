#include "_vazav/codec/resource_files.h"

#include "zelk/core/file.h"
#include "zelk/core/file_name_codec.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/nstring.h"
#include "zelk/core/strict_text.h"
#include "zelk/core/temp_files.h"

#include <QString>

#include <tinyxml.h>

#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <unistd.h>

namespace zelk {

namespace {

// A brush list of a thousand brushes stays far below these.
constexpr int kDepthMax = 32;
constexpr int64_t kElementsMax = int64_t(1) << 20;
constexpr int64_t kAttributesPerElementMax = 256;
constexpr int64_t kAttributesMax = int64_t(1) << 23;
// Names NoDuplicatePath may offer before the folder counts as full.
constexpr int kStoreAttempts = 1000;

// The bytes into fd, synced, and fd closed; false (errno kept) when any of it failed.
bool WriteAndClose(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) p += n, left -= size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// A new file at path with the bytes; false (nothing left, errno kept) when the name
// was taken or a write failed.
bool WriteExclusive(const std::string& path, const void* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (!WriteAndClose(fd, data, size)) {
        const int saved = errno;
        ::unlink(path.c_str());
        errno = saved == EEXIST ? EIO : saved;
        return false;
    }
    return true;
}

// Gives the finished temporary from the first free name like wanted; false (errno
// kept) when none could be had.
bool LinkToFreeName(const std::string& from, const std::wstring& wanted, const void* data, size_t size,
                    std::wstring* created)
{
    for (int attempt = 0; attempt < kStoreAttempts; ++attempt) {
        const std::wstring target = NoDuplicatePath(wanted);
        const std::string to = NPathBytes(target);
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (created) *created = target;
            return true;
        }
        if (errno == EEXIST) continue;
        // A folder on a file system without hard links: the name is still taken
        // exclusively, and the bytes written into it.
        if (errno != EPERM && errno != EOPNOTSUPP) return false;
        if (!WriteExclusive(to, data, size)) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (created) *created = target;
        return true;
    }
    return false;
}

} // namespace

bool ParseResourceXml(TiXmlDocument& doc, const char* text, size_t size)
{
    if (!text || size > RESOURCE_XML_MAX) return false;
    const size_t length = strnlen(text, size);
    NXmlLimits limits;
    limits.depth = kDepthMax;
    limits.elements = kElementsMax;
    limits.attributesPerElement = kAttributesPerElementMax;
    limits.attributes = kAttributesMax;
    if (!QvoXmlWithin(text, length, limits, nullptr)) return false;
    return TiParse(doc, text, length, TIXML_ENCODING_UTF8);
}

bool LoadResourceXml(TiXmlDocument& doc, const std::wstring& path)
{
    CFileRead file;
    if (!file.Open(path, RESOURCE_XML_MAX)) return false;
    return ParseResourceXml(doc, reinterpret_cast<const char*>(file.Buffer()), size_t(file.Length()));
}

bool SaveResourceXml(const TiXmlDocument& doc, const std::wstring& path)
{
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return NSaveFile(path, printer.CStr(), printer.Size());
}

bool FileHolds(const std::wstring& path, const void* data, size_t size)
{
    if (IsFolderExists(path) || GetFileSize(path) != uint64_t(size)) return false;
    if (size == 0) return IsFileExists(path);
    CFileRead file;
    return file.Open(path, uint64_t(size)) && file.Length() == uint64_t(size) &&
           std::memcmp(file.Buffer(), data, size) == 0;
}

bool StoreNewFile(const std::wstring& wanted, const void* data, size_t size, std::wstring* created)
{
    // The whole file is written under a temporary name first (tagged with our pid, so
    // that litter of a killed store is cleared); a hard link then gives it its name
    // only when that name is still free.
    const std::wstring temp = NCreateTempBeside(wanted);
    if (temp.empty()) return false;
    const std::string from = NPathBytes(temp);
    const int fd = ::open(from.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const bool ok =
        fd >= 0 && WriteAndClose(fd, data, size) && LinkToFreeName(from, wanted, data, size, created);
    ::unlink(from.c_str());
    return ok;
}

} // namespace zelk
