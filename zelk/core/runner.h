// The parallel runner. Long work is cut by its caller into independent items; the
// runner runs them in batches of at most 16 on Qt's global thread pool, one batch at
// a time, waits for each batch and reports progress between batches on the calling
// thread. A false answer from the progress callback stops the job before the next
// batch.
//
// Within a batch the thread indexes 0 ... width - 1 are unique, so a worker may use
// its index to pick a per-thread scratch buffer or line cache (tiled images keep 16).
// Items of one batch run at the same time: they must write disjoint output and only
// read shared input.
//
// The calling thread runs the first item of each batch itself. One job at a time
// (the first to ask; a nested job or one begun meanwhile on another thread takes
// the second road below) hands its batches to helper tasks on the pool: pool
// threads that, once they have run items, stay parked asleep for a while (40 ms)
// and are all woken by one call when the next batch comes, instead of one hand-over
// to the pool a task. Helpers and the calling thread claim the batch's other items
// one at a time, each running under its own index; the calling thread then waits
// for those that are running. Helpers that start too late for any item leave at
// once, and none is started beyond the pool's thread count. The second road starts
// one pool task an item, takes back the tasks no pool thread has started yet, runs
// them too, and waits for the rest.
//
// Nesting: a runner call made from inside a pool task does not deadlock: since the
// calling thread runs every item no other thread has taken, a batch finishes even
// when every pool thread is busy waiting on a batch of its own (nested jobs, or
// other pool work that starts jobs). Nested batches are queued ahead of outer ones.
// A nested job numbers its threads afresh from 0, so it must not share per-thread
// caches (line-cache slots) with its outer job.
//
// An exception an item throws (a standard container out of memory) stops the job and
// is thrown again on the calling thread once the batch is over, as a serial run throws
// it there.
//
// The progress record, the reporting functions and the thread settings are in
// libzelk_sys.h.
#pragma once

#include "zelk/core/libzelk_sys.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk {

// What the work function receives for one item.
struct TParallelFuncParam {
    int thread;  // 0 ... threads - 1, unique within a batch
    int threads; // batch width
    int id;      // item index + kParallelIdBase or + kSerialIdBase
    void* item;
};

constexpr int kParallelIdBase = 1000000;
constexpr int kSerialIdBase = 2000000;

// Workers read their parameter only through this: unpacks the first three fields and
// returns the item.
void* GetParallelFuncParam(void* param, int& thread, int& threads, int& id);

// One job. The caller owns it; the next-batch counter makes it a resumable cursor.
struct NRunInfo {
    enum Result { RESULT_NOT_FINISHED = 0, RESULT_CANCELLED = 1, RESULT_DONE = 2 };

    NRunInfo() = default;
    explicit NRunInfo(void (*work)(void*)) : func(work) {}
    NRunInfo(void (*work)(void*), TProgressCallback progress) : func(work), callback(progress) {}
    // Every field to 0, both functions included.
    void Init() { *this = NRunInfo(); }

    void (*func)(void*) = nullptr;
    // May be null; false cancels.
    TProgressCallback callback = nullptr;
    // Requested batch width; 0 or less = the configured thread count.
    int threadLimit = 0;
    // Next batch to run; 0 for a new job.
    int nextBatch = 0;
    // Milliseconds; 0 = none. The parallel path stops after the batch during which it
    // was reached, leaving the result at RESULT_NOT_FINISHED.
    uint64_t timeLimit = 0;
    int result = RESULT_NOT_FINISHED;
};

// Runs the job over the items in order of their index: nothing for no items (the
// result is left alone), serially for one item or with multithreading off, else in
// parallel. A cancel answered after the last item or batch is too late to stop
// anything: the result is then RESULT_DONE.
void NRun(NRunInfo* info, std::vector<void*>& items);
// Batches of NMaxThread(threadLimit) items on the pool, starting at nextBatch.
void NParallelRun(NRunInfo* info, std::vector<void*>& items);
// Every item on the calling thread, progress after each.
void NSerialRun(NRunInfo* info, std::vector<void*>& items);

// ---- Typed wrappers ----
// A worker class T has a nested Param record and a static Func(void*) that fetches
// its Param* through GetParallelFuncParam; for NRun_Once also a static FuncOnce(void*)
// that fetches a TParallelOnceParam<T::Param>* and runs the per-param body on each of
// its indexes in ascending order. Each returns true when every param was run, false
// when the callback cancelled the job.

// A bundle of NRun_Once: the params whose index i has i mod bundles == the bundle's
// number, ascending.
template <class Param>
struct TParallelOnceParam {
    std::vector<Param>* params = nullptr;
    std::vector<size_t> indexes;
};

namespace runner_detail {

template <class Param>
std::vector<void*> Pointers(std::vector<Param>& v)
{
    std::vector<void*> p(v.size());
    for (size_t i = 0; i < v.size(); ++i) p[i] = &v[i];
    return p;
}

inline bool Run(void (*func)(void*), std::vector<void*>& items, int threads,
                TProgressCallback callback)
{
    if (items.empty()) return true;
    NRunInfo info(func, callback);
    info.threadLimit = threads;
    NRun(&info, items);
    return info.result == NRunInfo::RESULT_DONE;
}

} // namespace runner_detail

// func once for each of params, given its address, at most NMaxThread(threads) at a
// time.
template <class Param>
bool NRunEach(void (*func)(void*), std::vector<Param>& params, int threads, TProgressCallback callback)
{
    std::vector<void*> items = runner_detail::Pointers(params);
    return runner_detail::Run(func, items, threads, callback);
}

template <class T>
bool NRun(std::vector<typename T::Param>& params, int threads, TProgressCallback callback)
{
    return NRunEach(&T::Func, params, threads, callback);
}

template <class T>
bool NRun(std::vector<typename T::Param>& params, TProgressCallback callback)
{
    return NRun<T>(params, 0, callback);
}

template <class T>
bool NRun(std::vector<typename T::Param>& params)
{
    return NRun<T>(params, 0, nullptr);
}

// The params spread over at most NMaxThread(threads) bundles that run as one batch,
// one task per bundle; with no more params than that, one task per param.
template <class T>
bool NRun_Once(std::vector<typename T::Param>& params, int threads)
{
    const int t = NMaxThread(threads);
    if (size_t(t) >= params.size()) return NRun<T>(params);
    std::vector<TParallelOnceParam<typename T::Param>> bundles(t);
    for (auto& b : bundles) b.params = &params;
    for (size_t i = 0; i < params.size(); ++i) bundles[i % t].indexes.push_back(i);
    return NRunEach(&T::FuncOnce, bundles, t, nullptr);
}

// ---- Benchmarks of the benchmark dialog ----

// Empty items: the runner's own cost.
class CNRunVoidTread {
public:
    struct Param {};
    static void Func(void*) {}
};

// 32-bit integer arithmetic over a 1500 x 1500 buffer (mode 0: 30 passes) or its
// first 128 x 128 integers (mode 1: 3000 passes); other modes do nothing.
class CNRunTheoreticalTread {
public:
    static constexpr int kSide = 1500;
    struct Param {
        int mode = 0;
        int* buffer = nullptr;
        int sum = 0;
    };
    static void Func(void* param);
};

// How many helper tasks the runner has handed to the pool since the process began.
uint64_t NRunHelpersStarted();

// Milliseconds to run n empty items (n capped at kMaxBenchmarkItems).
constexpr uint64_t kMaxBenchmarkItems = 10000000;
uint64_t NRunThreadMs(uint64_t n);
// Milliseconds for NMaxThread() workers of the given mode; 0 when the buffers cannot
// be allocated.
uint64_t NRunTheoretical(int mode);

} // namespace zelk
