// A table of entry points that an upper floor installs for a lower one to call
// (the seams between the floors). Installing and reading may happen on any thread;
// a reader gets a copy, so a table replaced meanwhile never tears.
#pragma once

#include <mutex>

namespace zelk {

template <class T>
class CInstalledService {
public:
    void Set(const T& service)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_service = service;
    }
    T Get() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_service;
    }

private:
    mutable std::mutex m_lock;
    T m_service{};
};

} // namespace zelk
