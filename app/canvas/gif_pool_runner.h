// The GIF writer's parts on the program's thread pool. The calling thread takes parts
// itself from the first moment, as do the pool threads that come free, each claiming the
// next part not yet taken; so a busy pool costs only the parts the calling thread cannot
// do at once, and a pool thread that starts after all parts are taken leaves at once.
// Follows the program's thread settings: serial with multithreading off.
#pragma once

#include "app/canvas/gif_writer.h"
#include "zelk/core/libzelk_sys.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace gif_pool_detail {

struct NParts {
    const std::function<void(int)>* task = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    int finished = 0; // under lock
    std::mutex lock;
    std::condition_variable allFinished;

    // Runs parts until none is left to claim.
    void Work()
    {
        for (int k; (k = next.fetch_add(1)) < count;) {
            (*task)(k);
            std::lock_guard<std::mutex> hold(lock);
            if (++finished == count) allFinished.notify_all();
        }
    }
    void WaitAll()
    {
        std::unique_lock<std::mutex> hold(lock);
        allFinished.wait(hold, [this] { return finished == count; });
    }
};

} // namespace gif_pool_detail

inline GifRunner GifPoolRunner()
{
    return [](int count, const std::function<void(int)>& task) {
        QThreadPool* pool = QThreadPool::globalInstance();
        const int helpers = zelk::NMultiThread() && pool ? std::min(count, zelk::NMaxThread()) - 1 : 0;
        auto parts = std::make_shared<gif_pool_detail::NParts>();
        parts->task = &task;
        parts->count = count;
        for (int i = 0; i < helpers; ++i) pool->start([parts] { parts->Work(); });
        parts->Work();
        // Only parts already begun remain; a helper that has not begun finds none.
        parts->WaitAll();
    };
}
