#include "app/settings/autosave_owner.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Key(const QString& folder) { return QDir::cleanPath(folder); }

QByteArray LockPath(const QString& key) { return QFile::encodeName(key + "/" + CAutoSaveOwner::LOCK_NAME); }

// What Lock returns instead of a descriptor.
constexpr int LOCK_UNAVAILABLE = -1, LOCK_BUSY = -2;

// A descriptor holding the lock of folder key, LOCK_BUSY when a live owner holds it, or
// LOCK_UNAVAILABLE when the file cannot be made. The descriptor is not inherited by
// child programs: a helper the program starts must not keep the folder held after the
// program has died.
int Lock(const QString& key)
{
    const QByteArray path = LockPath(key);
    // A releasing owner deletes the file while it still holds it: a lock taken on a
    // file that is no longer at the path guards nothing, and the path is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return LOCK_UNAVAILABLE;
        int r;
        do r = ::flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            ::close(fd);
            return LOCK_BUSY;
        }
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    // Made and released again and again: an owner is busy with it.
    return LOCK_BUSY;
}

} // namespace

CAutoSaveOwner::~CAutoSaveOwner()
{
    for (const auto& lock : m_locks) ::close(lock.second);
}

bool CAutoSaveOwner::holds(const QString& folder) const { return m_locks.count(Key(folder)) != 0; }

bool CAutoSaveOwner::hold(const QString& folder) { return tryHold(folder) == CLAIMED; }

CAutoSaveOwner::NClaim CAutoSaveOwner::tryHold(const QString& folder)
{
    const QString key = Key(folder);
    if (m_locks.count(key)) return CLAIMED;
    QDir().mkpath(key);
    const int fd = Lock(key);
    if (fd < 0) return fd == LOCK_BUSY ? TAKEN : UNAVAILABLE;
    m_locks[key] = fd;
    return CLAIMED;
}

CAutoSaveOwner::NClaim CAutoSaveOwner::claimNew(const QString& folder)
{
    const QString key = Key(folder);
    // The folder made here is this owner's alone: an owner that finds it first sees it
    // exist, and one that recovers it meanwhile finds no path file and removes it.
    if (::mkdir(QFile::encodeName(key).constData(), 0755) != 0) return errno == EEXIST ? TAKEN : UNAVAILABLE;
    const int fd = Lock(key);
    if (fd < 0) return TAKEN;
    m_locks[key] = fd;
    return CLAIMED;
}

void CAutoSaveOwner::release(const QString& folder)
{
    const auto it = m_locks.find(Key(folder));
    if (it == m_locks.end()) return;
    // Deleted before the descriptor closes: nobody takes a lock on it in between.
    ::unlink(LockPath(it->first).constData());
    ::close(it->second);
    m_locks.erase(it);
}
