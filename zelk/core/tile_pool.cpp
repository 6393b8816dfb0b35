#include "zelk/core/tile_pool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <new>
#include <system_error>
#include <thread>

#include <pthread.h>
#if defined(__linux__)
#include <sched.h>
#endif

namespace zelk {
namespace detail {

namespace {

// One per process and never destroyed: pools hand tiles in during exit too, and the
// thread may still be filling one then.
struct NZeroerState {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::vector<NTileZeroer::TStep> queued;
    bool started = false;
    bool busy = false;
    // In a forked child: no thread is started there, and the tiles stay as kept.
    bool forked = false;
};

NZeroerState*& StateSlot();

// A child forked from this process has none of its threads, and the lock and the
// conditions still count the thread that slept on them there: a wake would queue work
// for no one, or wait for that sleeper for ever. A child is short-lived and runs with
// what it was given: its takers fill their tiles themselves, as without a thread.
void ForkedChild()
{
    // Built in place: the child of a process with threads should not count on the heap.
    alignas(NZeroerState) static unsigned char storage[sizeof(NZeroerState)];
    NZeroerState* fresh = new (storage) NZeroerState;
    fresh->forked = true;
    StateSlot() = fresh;
}

NZeroerState* NewState()
{
    pthread_atfork(nullptr, nullptr, ForkedChild);
    return new NZeroerState;
}

NZeroerState*& StateSlot()
{
    static NZeroerState* state = NewState();
    return state;
}

NZeroerState& State() { return *StateSlot(); }

void Run()
{
#if defined(__linux__)
    // Only on a core nothing else wants, so that the fills never take a core from a
    // drawing thread.
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#endif
    NZeroerState& s = State();
    std::unique_lock<std::mutex> lock(s.lock);
    for (;;) {
        s.wake.wait(lock, [&] { return !s.queued.empty(); });
        const NTileZeroer::TStep step = s.queued.back();
        s.queued.pop_back();
        s.busy = true;
        lock.unlock();
        while (step()) {
        }
        lock.lock();
        s.busy = false;
        if (s.queued.empty()) s.idle.notify_all();
    }
}

} // namespace

void NTileZeroer::Wake(TStep step) noexcept
{
    NZeroerState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.forked) return;
    try {
        if (std::find(s.queued.begin(), s.queued.end(), step) == s.queued.end()) s.queued.push_back(step);
        if (!s.started) {
            std::thread(Run).detach();
            s.started = true;
        }
    } catch (const std::exception&) {
        // No room to queue the step or no thread: the tiles are filled by their takers.
        return;
    }
    // A busy thread looks at the queue again before it sleeps: only a sleeping one
    // needs the call into the kernel.
    if (!s.busy) s.wake.notify_one();
}

bool NTileZeroer::WaitIdle(int timeoutMs)
{
    NZeroerState& s = State();
    std::unique_lock<std::mutex> lock(s.lock);
    return s.idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return s.queued.empty() && !s.busy; });
}

} // namespace detail
} // namespace zelk
