// A guard for a test that hands a named pipe to code that must not read it: when the
// code has not come back within the deadline, the guard opens the pipe's other end, so
// that a read blocked on it ends and the test fails instead of hanging.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zelk::test {

// Opens the other end of the pipe at path once the code has taken longer than the
// deadline.
class NPipeGuard {
public:
    explicit NPipeGuard(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_wake.wait_for(lock, std::chrono::seconds(15), [this] { return m_done; })) return;
            m_fired = true;
            while (!m_done) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
                m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
            }
        });
    }
    // True when the code had to be unblocked.
    bool Finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
        return m_fired;
    }
    ~NPipeGuard()
    {
        if (m_thread.joinable()) Finish();
    }

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

} // namespace zelk::test
