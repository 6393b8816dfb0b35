// The parallel runner's settings, kept by a test and restored when it leaves.
#pragma once

#include "zelk/core/libzelk_sys.h"

namespace zelk::test {

class ThreadSettings {
public:
    ThreadSettings() : m_max(g_maxThread.load()), m_multi(g_multiThread.load()) {}
    // Starting with multithreading on and that many workers, whatever the machine.
    explicit ThreadSettings(int workers) : ThreadSettings()
    {
        NSetMaxThread(workers);
        NSetMultiThread(true);
    }
    ~ThreadSettings()
    {
        g_maxThread = m_max;
        g_multiThread = m_multi;
    }
    ThreadSettings(const ThreadSettings&) = delete;
    ThreadSettings& operator=(const ThreadSettings&) = delete;

private:
    int m_max;
    bool m_multi;
};

} // namespace zelk::test
