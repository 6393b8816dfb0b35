/*
 * Names temporary files after the process that makes them, and deletes those whose process has
 * ended. The creating functions write the tag and pid into the name, and NTempOwner reads the pid
 * back, so the two sides must agree on the format. The sweep lists a folder, asks for each entry's
 * owner and removes it only if that process no longer runs. Nothing is recorded elsewhere: the
 * file name is the only link between the two.
 */
#include "zelk/core/temp_files.h"

#include "zelk/core/file.h"
#include "zelk/core/file_name_codec.h"
#include "zelk/core/nstring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zelk {

namespace {

// Written by the name builders and matched by NTempOwner; changing either string makes existing
// leftovers unrecognisable.
const char kTag[] = "mistheron-";
const char kFastPrefix[] = "tmp_";
// Leaves room for the suffix within the longest file name.
constexpr size_t kNameKept = 64;

bool EndsWith(const std::string& s, const char* end)
{
    const size_t n = std::strlen(end);
    // The size test comes first because the subtraction would wrap for a shorter string.
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// The digits after the tag at, up to a '-'; 0 when they are not that.
pid_t PidAt(const std::string& name, size_t at)
{
    size_t end = at;
    long long pid = 0;
    // Ten digits cover the largest pid and cannot overflow long long. An eleventh digit stands
    // where '-' must be, so such a name is refused.
    while (end < name.size() && name[end] >= '0' && name[end] <= '9' && end - at < 10)
        pid = pid * 10 + (name[end++] - '0');
    if (end == at || end >= name.size() || name[end] != '-' || pid <= 0 || pid > 0x7fffffff) return 0;
    return pid_t(pid);
}

QString InFolder(const std::wstring& folder)
{
    const bool slash = !folder.empty() && folder.back() == L'/';
    return QString::fromStdWString(slash ? folder : folder + L"/");
}

int RemoveStale(const QDir& dir)
{
    // Hidden is needed because the names made beside a target start with a dot.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const pid_t self = getpid();
    int removed = 0;
    for (const QFileInfo& entry : entries) {
        const pid_t owner = NTempOwner(QFile::encodeName(entry.fileName()).toStdString());
        // Our own pid: a write of this process may be going on right now.
        if (owner == 0 || owner == self || NProcessAlive(owner)) continue;
        bool ok = false;
        // isDir looks through a link, so links are sorted out here and only the link itself is
        // deleted.
        if (entry.isDir() && !entry.isSymLink())
            ok = QDir(entry.filePath()).removeRecursively();
        else
            ok = QFile::remove(entry.filePath());
        removed += ok ? 1 : 0;
    }
    return removed;
}

} // namespace

std::wstring NCreateTempBeside(const std::wstring& target)
{
    const std::wstring name = GetFileName(target).substr(0, kNameKept);
    if (name.empty()) return std::wstring();
    const std::string base = NPathBytes(GetFileFolder(target) + L"." + name);
    for (int attempt = 0; attempt < 64; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%s%d-%08x.tmp", kTag, int(getpid()),
                      QRandomGenerator::global()->generate());
        const std::string path = base + suffix;
        // O_EXCL makes the check and the creation one step, so no existing file is ever opened.
        // Only a name already taken is worth another random number; other errors end the loop.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return NPathFromBytes(path);
        }
        if (errno != EEXIST) break;
    }
    return std::wstring();
}

int NNewFileMode()
{
    // Stays in force when the status file cannot be read or has no such line, giving 0644. A umask
    // of 077 gives 0600.
    unsigned mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(f);
    }
    return int(0666 & ~mask);
}

QString NTempTemplate(const std::wstring& folder, const char* what, const char* ext)
{
    // The '-' after the pid is required: PidAt rejects digits that end any other way.
    return InFolder(folder) + QString::asprintf("%s%d-%s-XXXXXX%s", kTag, int(getpid()), what, ext);
}

QString NFastTempTemplate(const std::wstring& folder, const char* ext)
{
    return InFolder(folder) +
           QString::asprintf("%s%s%d-fast-XXXXXX%s", kFastPrefix, kTag, int(getpid()), ext);
}

pid_t NTempOwner(const std::string& fileName)
{
    const std::string name = fileName.compare(0, sizeof kFastPrefix - 1, kFastPrefix) == 0
                                 ? fileName.substr(sizeof kFastPrefix - 1)
                                 : fileName;
    if (name.compare(0, sizeof kTag - 1, kTag) == 0) return PidAt(name, sizeof kTag - 1);
    if (name.empty() || name[0] != '.' || !EndsWith(name, ".tmp")) return 0;
    // The last match counts, since the target's own name may contain the tag. In
    // ".art.png.mistheron-1234-0012abcd.tmp" it is at 8; sizeof counts the terminating zero, which
    // makes up for the leading dot, so the pid starts at 19.
    const size_t tag = name.rfind(std::string(".") + kTag);
    return tag == std::string::npos ? 0 : PidAt(name, tag + sizeof kTag);
}

// Signal 0 only tests for existence, and EPERM means the process exists under another user. Zero
// and negative ids would address process groups. A pid since reused counts as alive, so its
// leftovers wait.
bool NProcessAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

int NRemoveStaleTemporaries(const std::wstring& folder)
{
    // An empty path would make QDir mean the current directory.
    if (folder.empty()) return 0;
    return RemoveStale(QDir(QString::fromStdWString(folder)));
}

} // namespace zelk
