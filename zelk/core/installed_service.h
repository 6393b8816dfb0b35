// A table of entry points that an upper floor installs for a lower one to call
// (the seams between the floors). Installing and reading may happen on any thread;
// a reader gets a copy, so a table replaced meanwhile never tears.
//
// Every table is installed once, at start, by the engine's composition root
// (zelk::InstallEngineServices, and the front end's InstallFrontEndServices for its own
// seams). A use of a table that was never installed is a
// fault of the program, not of its input: a checked build (assertions on, or the
// sanitizer tree) stops there with the service's name; a release build says so once
// and the caller refuses its work, as for an installed table that lacks the entry.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>

// ZELK_MISSING_SERVICE_FATAL: 1 where a use of a service never installed stops the
// program, 0 where it is reported once and refused.
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define ZELK_MISSING_SERVICE_FATAL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_MISSING_SERVICE_FATAL 1
#endif
#endif
#ifndef ZELK_MISSING_SERVICE_FATAL
#define ZELK_MISSING_SERVICE_FATAL 0
#endif

namespace zelk {

// Whether one service was ever installed, and whether its absence was reported.
class CServiceMark {
public:
    explicit constexpr CServiceMark(const char* name) : m_name(name) {}
    CServiceMark(const CServiceMark&) = delete;
    CServiceMark& operator=(const CServiceMark&) = delete;

    void Mark() { m_installed.store(true, std::memory_order_release); }
    bool Installed() const { return m_installed.load(std::memory_order_acquire); }

    // True when the service was installed. Otherwise the use is reported (fatal in a
    // checked build, one warning a process otherwise) and false returned, so the
    // caller refuses.
    bool Check() const
    {
        if (Installed()) return true;
#if ZELK_MISSING_SERVICE_FATAL
        qFatal("The %s service is used but was never installed (by the composition root)", m_name);
#else
        if (!m_reported.exchange(true, std::memory_order_relaxed))
            qWarning("The %s service is used but was never installed (by the composition root); "
                     "its callers refuse",
                     m_name);
#endif
        return false;
    }

private:
    const char* m_name;
    std::atomic<bool> m_installed{false};
    mutable std::atomic<bool> m_reported{false};
};

template <class T>
class CInstalledService {
public:
    explicit CInstalledService(const char* name) : m_mark(name) {}

    void Set(const T& service)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_service = service;
        }
        m_mark.Mark();
    }
    // The installed table; one never installed is reported (CServiceMark::Check) and
    // read as the empty table, whose callers refuse.
    T Get() const
    {
        if (!m_mark.Check()) return T{};
        std::lock_guard<std::mutex> lock(m_lock);
        return m_service;
    }
    bool Installed() const { return m_mark.Installed(); }

private:
    mutable std::mutex m_lock;
    T m_service{};
    CServiceMark m_mark;
};

} // namespace zelk
