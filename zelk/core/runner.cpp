#include "zelk/core/runner.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#endif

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

thread_local int t_nesting = 0; // how many runner items the current thread is inside

// What an item of a job threw (the standard containers throw when memory runs out),
// thrown again on the job's calling thread once the batch is over, as a serial run
// would have thrown it there: on a pool thread it would end the program, and thrown
// from the calling thread's own item it would leave the batch's other items running
// over that thread's frame. After a failure the job's items not yet begun are skipped.
class JobFailure {
public:
    void Note() noexcept
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_first) m_first = std::current_exception();
        m_failed.store(true, std::memory_order_release);
    }
    bool Failed() const { return m_failed.load(std::memory_order_acquire); }
    // Called once every item of the batch is over.
    void ThrowIfFailed()
    {
        if (!Failed()) return;
        std::exception_ptr first;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            first = m_first;
        }
        std::rethrow_exception(first);
    }

private:
    std::mutex m_lock;
    std::exception_ptr m_first;
    std::atomic<bool> m_failed{false};
};

// One item, counted as one the current thread is inside.
void RunItem(void (*func)(void*), void* param, JobFailure* failure)
{
    if (failure->Failed()) return;
    ++t_nesting;
    try {
        func(param);
    } catch (...) {
        failure->Note();
    }
    --t_nesting;
}

// ---- Sleeping on a word ----
//
// A batch wakes all its parked helpers with one call, and they read what to do from
// atomics, with no lock to queue on as they come in.

#if defined(__linux__)
constexpr bool kCanPark = true;
static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "a futex word is a plain int");

// Sleeps while *word holds expected, at most timeoutUs (0: no limit). May return early.
void SleepOnWord(std::atomic<int>& word, int expected, int64_t timeoutUs)
{
    timespec ts{};
    timespec* limit = nullptr;
    if (timeoutUs > 0) {
        ts.tv_sec = time_t(timeoutUs / 1000000);
        ts.tv_nsec = long(timeoutUs % 1000000) * 1000;
        limit = &ts;
    }
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, expected, limit, nullptr, 0);
}

void WakeOnWord(std::atomic<int>& word, int count)
{
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}
#else
// Without a way to sleep on a word no helper parks: every batch takes the pool's
// road below.
constexpr bool kCanPark = false;
void SleepOnWord(std::atomic<int>&, int, int64_t) {}
void WakeOnWord(std::atomic<int>&, int) {}
#endif

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// How long a helper stays parked after its last item. Jobs come in bursts (a frame's
// pyramid passes, its redraw, the close of a stroke, frames a display interval
// apart); a parked helper is asleep and costs no processor time, and it spares the
// next batch a hand-over of its own.
constexpr int64_t kParkUs = 40000;
// How long the calling thread spins for the last items of a batch before it sleeps.
constexpr int64_t kWaitSpinUs = 200;
// How long the calling thread waits, after a batch, for the helpers it started to begin
// running. The pool never runs a helper whose thread it failed to create (out of
// memory), and never gives it back either: waiting for it would hang the program.
constexpr int64_t kStartWaitUs = 250000;

int64_t NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Pool threads that have run items of a batch park on the board, asleep, for a
// moment; the next batch wakes them all with one call. A batch that found them
// parked spares the calling thread a hand-over to the pool for each task, a few
// microseconds each, mostly the call that wakes a pool thread, and its items start
// together instead of one hand-over after another.
//
// One job at a time holds the board, for all its batches; another job meanwhile
// (nested, or from another thread) takes the pool's road. Items 1 ... width - 1 of
// the batch on offer are claimed one at a time by whoever is free, the calling
// thread included once it has run item 0; a claimed item runs under its own index,
// so a batch's thread indexes stay unique.
class Board {
public:
    bool Acquire()
    {
        bool free = false;
        return kCanPark && m_held.compare_exchange_strong(free, true, std::memory_order_acquire);
    }
    void Release() { m_held.store(false, std::memory_order_release); }
    uint64_t Started() const { return m_started.load(std::memory_order_relaxed); }

    // Offers a batch whose params are written, and makes sure up to width - 1 helpers
    // are on their way.
    void Post(QThreadPool* pool, void (*func)(void*), TParallelFuncParam* params, int width,
              JobFailure* failure)
    {
        // The last batch is over, so no helper reads these until it claims an item
        // of this one.
        m_func = func;
        m_params = params;
        m_failure = failure;
        m_pending.store(width - 1, std::memory_order_relaxed);
        const uint64_t generation = (m_claim.load(std::memory_order_relaxed) >> 32) + 1;
        m_claim.store(generation << 32 | uint64_t(width) << 16 | 1u, std::memory_order_release);
        m_bell.fetch_add(1, std::memory_order_seq_cst);
        // Helpers left asleep see the batch gone when they wake.
        const int parked = m_parked.load(std::memory_order_seq_cst);
        if (parked > 0) WakeOnWord(m_bell, std::min(parked, width - 1));
        m_pool = pool;
        m_fresh = 0;
        int live = m_live.load(std::memory_order_relaxed);
        if (live >= width - 1) return;
        // More helpers than the pool has threads would only queue.
        for (const int want = std::min(width - 1, pool->maxThreadCount()); live < want; ++live) {
            auto* helper = new Helper;
            m_live.fetch_add(1, std::memory_order_relaxed);
            m_starting.fetch_add(1, std::memory_order_release);
            m_started.fetch_add(1, std::memory_order_relaxed);
            m_freshHelpers[m_fresh++] = helper;
            pool->start(helper);
        }
    }

    // The calling thread's share: item 0, what no helper has claimed, then the wait.
    void RunBatch()
    {
        RunItem(m_func, &m_params[0], m_failure);
        RunClaims();
        WaitForZero(m_pending);
        // A helper started for this batch that no pool thread has taken yet is taken
        // back, and the rest are waited for until they run: none is left on its way
        // into the pool once the job is over (a thread a process begins as it exits
        // races the end of the libraries it starts in).
        for (int k = 0; k < m_fresh; ++k) {
            if (!m_pool->tryTake(m_freshHelpers[k])) continue;
            delete m_freshHelpers[k];
            m_live.fetch_sub(1, std::memory_order_relaxed);
            m_starting.fetch_sub(1, std::memory_order_relaxed);
        }
        m_fresh = 0;
        // Helpers not running by then are given up: one that comes late leaves at once
        // (Serve), one whose thread never came stays counted as live, so that no
        // further helpers are started into a pool that cannot start threads, and the
        // calling thread runs the items itself.
        if (!WaitForZero(m_starting, kStartWaitUs)) m_starting.exchange(0, std::memory_order_acq_rel);
    }

private:
    // The pool hands a task to its thread under a lock of its own, which
    // ThreadSanitizer cannot see (Debian's Qt is not built for it): a helper reads
    // nothing of its own, and what it reads of the board begins with the acquire of
    // the count that its start released.
    class Helper final : public QRunnable {
    public:
        void run() override;
    };

    // Until word is 0: spun on briefly, then slept on. Work of one batch ends close
    // together, and a sleeping caller must be woken. With a limit (microseconds), false
    // when word was not 0 by then.
    static bool WaitForZero(std::atomic<int>& word, int64_t limitUs = 0)
    {
        const int64_t start = NowUs();
        const int64_t spinEnd = start + kWaitSpinUs;
        for (unsigned spin = 1;; ++spin) {
            const int left = word.load(std::memory_order_acquire);
            if (left == 0) return true;
            if (spin % 64 != 0) {
                Pause();
                continue;
            }
            const int64_t now = NowUs();
            if (limitUs > 0 && now - start >= limitUs) return false;
            if (now < spinEnd)
                Pause();
            else
                SleepOnWord(word, left, limitUs > 0 ? start + limitUs - now : 0);
        }
    }

    // Claims the next item of the batch on offer and runs it, until none is left;
    // whether there was one.
    bool RunClaims()
    {
        bool ran = false;
        uint64_t claim = m_claim.load(std::memory_order_acquire);
        for (;;) {
            const int next = int(claim & 0xffff);
            if (next >= int((claim >> 16) & 0xffff)) return ran;
            if (!m_claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel,
                                               std::memory_order_acquire))
                continue;
            RunItem(m_func, &m_params[next], m_failure);
            // The item's last touch of the batch: the caller may go on right after.
            if (m_pending.fetch_sub(1, std::memory_order_acq_rel) == 1) WakeOnWord(m_pending, 1);
            ran = true;
            claim = m_claim.load(std::memory_order_acquire);
        }
    }

    // A helper's life: the items it can claim, then parked until the next batch, or
    // gone when none came for kParkUs. A helper that started too late to claim
    // anything leaves at once: it would only keep its pool thread from other work.
    void Serve()
    {
        // None on its way is counted any longer: the batch that started this helper gave
        // it up (it was long in coming), and it leaves.
        int starting = m_starting.load(std::memory_order_acquire);
        while (starting > 0 &&
               !m_starting.compare_exchange_weak(starting, starting - 1, std::memory_order_acq_rel,
                                                 std::memory_order_acquire)) {
        }
        if (starting <= 0) {
            m_live.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        if (starting == 1) WakeOnWord(m_starting, 1);
        int64_t deadline = 0;
        for (;;) {
            const int bell = m_bell.load(std::memory_order_seq_cst);
            if (RunClaims()) deadline = NowUs() + kParkUs;
            const int64_t left = deadline - NowUs();
            if (left <= 0) break;
            m_parked.fetch_add(1, std::memory_order_seq_cst);
            if (m_bell.load(std::memory_order_seq_cst) == bell) SleepOnWord(m_bell, bell, left);
            m_parked.fetch_sub(1, std::memory_order_relaxed);
        }
        m_live.fetch_sub(1, std::memory_order_relaxed);
    }

    std::atomic<bool> m_held{false};
    // Generation (bits 32-63), batch width (16-31) and next unclaimed item (0-15).
    std::atomic<uint64_t> m_claim{0};
    // Items 1 ... width - 1 not yet done.
    std::atomic<int> m_pending{0};
    // Rung by every batch; parked helpers sleep on it.
    std::atomic<int> m_bell{0};
    std::atomic<int> m_parked{0};
    // Helpers started and not yet gone, and ever started.
    std::atomic<int> m_live{0};
    std::atomic<uint64_t> m_started{0};
    // Helpers started and not yet running.
    std::atomic<int> m_starting{0};
    void (*m_func)(void*) = nullptr;
    TParallelFuncParam* m_params = nullptr;
    JobFailure* m_failure = nullptr;
    // The pool and the helpers the batch on offer started.
    QThreadPool* m_pool = nullptr;
    Helper* m_freshHelpers[kMaxThreads] = {};
    int m_fresh = 0;
};

Board g_board;

void Board::Helper::run() { g_board.Serve(); }

// Holds the board for one job.
class BoardHold {
public:
    explicit BoardHold(QThreadPool* pool) : m_held(pool && g_board.Acquire()) {}
    ~BoardHold()
    {
        if (m_held) g_board.Release();
    }
    explicit operator bool() const { return m_held; }

private:
    const bool m_held;
};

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
    void Set(void (*func)(void*), TParallelFuncParam* param, BatchLatch* latch, JobFailure* failure)
    {
        m_param = param;
        m_latch = latch;
        m_failure = failure;
        m_func.store(func, std::memory_order_release);
    }
    void run() override
    {
        void (*func)(void*) = m_func.load(std::memory_order_acquire);
        RunItem(func, m_param, m_failure);
        m_latch->Done();
    }

private:
    std::atomic<void (*)(void*)> m_func{nullptr};
    TParallelFuncParam* m_param = nullptr;
    BatchLatch* m_latch = nullptr;
    JobFailure* m_failure = nullptr;
};

// One batch handed to the pool task by task. This thread would only sleep on the
// batch: it runs the first task itself, which spares a pool thread's wake-up, and then
// every task no pool thread has started yet. That also keeps a pool whose threads all
// wait on batches of their own (nested jobs) from leaving the batch queued for ever. A
// task not in the queue has been started, so after one pass the rest only needs
// waiting.
void RunOnPool(QThreadPool* pool, int priority, void (*func)(void*), TParallelFuncParam* params, int width,
               BatchTask* tasks, BatchLatch& latch, JobFailure& failure)
{
    latch.Reset(width);
    for (int j = 0; j < width; ++j) tasks[j].Set(func, &params[j], &latch, &failure);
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
}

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
    JobFailure failure;
    QThreadPool* pool = QThreadPool::globalInstance(); // null while the application closes
    // Nested batches go ahead of queued outer tasks, so that inner work frees the
    // threads that wait for it sooner.
    const int priority = t_nesting;
    const BoardHold board(pool);

    for (;;) {
        const int64_t first = int64_t(info->nextBatch) * t;
        const int width = int(std::min<int64_t>(t, n - first));
        for (int j = 0; j < width; ++j) {
            const int64_t k = first + j;
            params[j] = TParallelFuncParam{j, t, int(k + kParallelIdBase), items[size_t(k)]};
        }
        if (board && width > 1) {
            g_board.Post(pool, info->func, params, width, &failure);
            g_board.RunBatch();
        } else {
            RunOnPool(pool, priority, info->func, params, width, tasks, latch, failure);
        }
        failure.ThrowIfFailed();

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

uint64_t NRunHelpersStarted() { return g_board.Started(); }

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
