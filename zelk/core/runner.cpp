#include "zelk/core/runner.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace zelk {

void* GetParallelFuncParam(void* param, int& thread, int& threads, int& id)
{
    auto* p = static_cast<TParallelFuncParam*>(param);
    thread = p->thread;
    threads = p->threads;
    id = p->id;
    return p->item;
}

namespace {

// Counts the unfinished tasks of one batch.
class BatchLatch {
public:
    void Reset(int pending)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending = pending;
    }
    // The task's last touch of shared state: the waiter may leave right after.
    void Done()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (--m_pending == 0) m_done.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [this] { return m_pending == 0; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    int m_pending = 0;
};

// Lives in the runner's frame, not owned by the pool, so that tryTake can hand an
// unstarted task back and the pool never deletes it.
//
// The pool passes the task to its thread under a lock of its own, which
// ThreadSanitizer cannot see (Debian's Qt is not built for it). So the work function
// is published with a release store after everything the task reads is written, and
// run() begins with the matching acquire load: the hand-off is then one the checker
// sees, at the cost of an ordinary load and store.
class BatchTask final : public QRunnable {
public:
    BatchTask() { setAutoDelete(false); }
    void Set(void (*func)(void*), TParallelFuncParam* param, BatchLatch* latch)
    {
        m_param = param;
        m_latch = latch;
        m_func.store(func, std::memory_order_release);
    }
    void run() override
    {
        void (*func)(void*) = m_func.load(std::memory_order_acquire);
        ++t_nesting;
        func(m_param);
        --t_nesting;
        m_latch->Done();
    }

    // How many runner tasks the current thread is inside.
    static thread_local int t_nesting;

private:
    std::atomic<void (*)(void*)> m_func{nullptr};
    TParallelFuncParam* m_param = nullptr;
    BatchLatch* m_latch = nullptr;
};

thread_local int BatchTask::t_nesting = 0;

int ClampToInt(int64_t v)
{
    return int(std::min<int64_t>(v, INT_MAX));
}

} // namespace

void NSerialRun(NRunInfo* info, std::vector<void*>& items)
{
    if (!info || !info->func) return;
    const int t = NMaxThread();
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        TParallelFuncParam param{0, t, int(int64_t(i) + kSerialIdBase), items[i]};
        info->func(&param);
        const bool goOn = CallbackPercent(info->callback, ClampToInt(int64_t(i)), ClampToInt(int64_t(n)));
        if (!goOn && i + 1 < n) {
            info->result = NRunInfo::RESULT_CANCELLED;
            return;
        }
    }
    info->result = NRunInfo::RESULT_DONE;
}

void NParallelRun(NRunInfo* info, std::vector<void*>& items)
{
    if (!info || !info->func) return;
    const int64_t n = int64_t(items.size());
    const int t = NMaxThread(info->threadLimit);
    const int64_t batches = (n + t - 1) / t;
    if (info->nextBatch < 0) info->nextBatch = 0;
    if (info->nextBatch >= batches) {
        info->result = NRunInfo::RESULT_DONE;
        return;
    }
    // The clock is read only for a job with a time limit.
    const uint64_t start = info->timeLimit != 0 ? NTick() : 0;

    TParallelFuncParam params[kMaxThreads];
    BatchTask tasks[kMaxThreads];
    BatchLatch latch;
    QThreadPool* pool = QThreadPool::globalInstance(); // null while the application closes
    // Nested batches go ahead of queued outer tasks, so that inner work frees the
    // threads that wait for it sooner.
    const int priority = BatchTask::t_nesting;

    for (;;) {
        const int64_t first = int64_t(info->nextBatch) * t;
        const int width = int(std::min<int64_t>(t, n - first));
        latch.Reset(width);
        for (int j = 0; j < width; ++j) {
            const int64_t k = first + j;
            params[j] = TParallelFuncParam{j, t, int(k + kParallelIdBase), items[size_t(k)]};
            tasks[j].Set(info->func, &params[j], &latch);
        }
        // This thread would only sleep on the batch: it runs the first task itself,
        // which spares a pool thread's wake-up, and then every task no pool thread has
        // started yet. That also keeps a pool whose threads all wait on batches of
        // their own (nested jobs) from leaving the batch queued for ever. A task not
        // in the queue has been started, so after one pass the rest only needs waiting.
        for (int j = 1; j < width; ++j) {
            if (pool)
                pool->start(&tasks[j], priority);
            else
                tasks[j].run();
        }
        tasks[0].run();
        if (pool)
            for (int j = width - 1; j >= 1; --j)
                if (pool->tryTake(&tasks[j])) tasks[j].run();
        latch.Wait();

        const bool goOn = CallbackPercent(info->callback, info->nextBatch, ClampToInt(batches));
        ++info->nextBatch;
        if (info->nextBatch >= batches) {
            info->result = NRunInfo::RESULT_DONE;
            return;
        }
        if (!goOn) {
            info->result = NRunInfo::RESULT_CANCELLED;
            return;
        }
        if (info->timeLimit != 0 && NTick() - start >= info->timeLimit) return;
    }
}

void NRun(NRunInfo* info, std::vector<void*>& items)
{
    if (!info || items.empty()) return;
    if (items.size() == 1 || !NMultiThread())
        NSerialRun(info, items);
    else
        NParallelRun(info, items);
}

// ---- Benchmarks ----

namespace {

// 32-bit signed arithmetic that wraps instead of overflowing.
int WrapMul(int a, int b)
{
    return int(uint32_t(a) * uint32_t(b));
}

int WrapAdd(int a, int b)
{
    return int(uint32_t(a) + uint32_t(b));
}

int SafeDiv(int a, int b)
{
    if (b == 0 || (a == INT_MIN && b == -1)) return a;
    return a / b;
}

} // namespace

void CNRunTheoreticalTread::Func(void* param)
{
    int thread, threads, id;
    auto* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    int passes, count;
    switch (p->mode) {
    case 0: passes = 30, count = kSide * kSide; break;
    case 1: passes = 3000, count = 128 * 128; break;
    default: return;
    }
    int sum = 0;
    int* buf = p->buffer;
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < count; ++i) {
            int a = buf[i];
            a = WrapMul(a, WrapAdd(a, pass + 2));
            a = SafeDiv(a, WrapAdd(a, pass + 1));
            a = WrapMul(a, WrapAdd(a, pass + 20));
            a = SafeDiv(a, WrapAdd(a, pass + 10));
            buf[i] = a;
            sum = WrapAdd(sum, a);
        }
    }
    p->sum = sum;
}

uint64_t NRunThreadMs(uint64_t n)
{
    std::vector<CNRunVoidTread::Param> params(size_t(std::min(n, kMaxBenchmarkItems)));
    const uint64_t start = NTick();
    NRun<CNRunVoidTread>(params);
    return NTick() - start;
}

uint64_t NRunTheoretical(int mode)
{
    constexpr size_t kInts = size_t(CNRunTheoreticalTread::kSide) * CNRunTheoreticalTread::kSide;
    int* buffers[kMaxThreads] = {};
    bool allocated = true;
    for (int*& b : buffers) {
        b = static_cast<int*>(std::calloc(kInts, sizeof(int)));
        allocated = allocated && b;
    }
    uint64_t elapsed = 0;
    if (allocated) {
        std::vector<CNRunTheoreticalTread::Param> params(static_cast<size_t>(NMaxThread()));
        for (size_t k = 0; k < params.size(); ++k) {
            params[k].mode = mode;
            params[k].buffer = buffers[k];
        }
        const uint64_t start = NTick();
        NRun<CNRunTheoreticalTread>(params);
        elapsed = NTick() - start;
    }
    for (int* b : buffers) std::free(b);
    return elapsed;
}

} // namespace zelk
