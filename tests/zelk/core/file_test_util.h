// Files for tests: a private temporary folder, whole files as bytes, and a child
// process for the parts that must meet the operating system's refusals (a read-only
// folder, a file size limit), so those limits end with it.
#pragma once

#include "tests/zelk/core/quiet_fork.h"
#include "zelk/core/file.h"

#include <QTemporaryDir>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zelk::test {

using Bytes = std::vector<unsigned char>;

struct NTempFolder {
    QTemporaryDir dir;
    std::wstring Path(const std::wstring& name) const { return dir.path().toStdWString() + L"/" + name; }
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    std::wstring WPath(const std::string& name) const
    {
        return Path(QString::fromStdString(name).toStdWString());
    }
};

inline Bytes ReadBytes(const std::wstring& path)
{
    Bytes out;
    FILE* f = NFOpen(path, L"rb");
    if (!f) return out;
    unsigned char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) out.insert(out.end(), block, block + n);
    std::fclose(f);
    return out;
}

inline bool WriteBytes(const std::wstring& path, const Bytes& bytes)
{
    FILE* f = NFOpen(path, L"wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Runs body in a child process and returns its exit status, or -1 when it died.
template <class F>
int InChild(F body)
{
    const pid_t pid = QuietFork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The superuser writes anywhere: a child that is to meet a read-only folder gives that
// up first. False when it could not.
inline bool DropSuperuser()
{
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    return nobody && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
}

} // namespace zelk::test
