#include "zelk/core/runner.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace zelk;

namespace {

// A clock the tests move by hand; workers advance it as they finish.
std::atomic<uint64_t> g_fakeNow{0};
uint64_t FakeTick() { return g_fakeNow.load(); }
std::atomic<uint64_t> g_advancePerItem{0};

// What one item saw.
struct Probe {
    std::atomic<int> runs{0};
    int thread = -1;
    int threads = -1;
    int id = -1;
    int finishedBefore = -1; // items of the job finished when this one started
    int order = -1;          // start order among all items
    std::thread::id runner;  // the thread that ran it
};

std::atomic<int> g_finished{0};
std::atomic<int> g_started{0};
std::atomic<int> g_inFlight{0};
std::atomic<int> g_maxInFlight{0};

void RecordItem(void* param)
{
    int thread, threads, id;
    auto* probe = static_cast<Probe*>(GetParallelFuncParam(param, thread, threads, id));
    probe->order = g_started++;
    probe->finishedBefore = g_finished.load();
    const int now = ++g_inFlight;
    int seen = g_maxInFlight.load();
    while (now > seen && !g_maxInFlight.compare_exchange_weak(seen, now)) {
    }
    probe->thread = thread;
    probe->threads = threads;
    probe->id = id;
    probe->runner = std::this_thread::get_id();
    ++probe->runs;
    std::this_thread::yield(); // give the others of the batch a chance to overlap
    --g_inFlight;
    g_fakeNow += g_advancePerItem.load();
    ++g_finished;
}

// Progress answers as the test sets them; every delivered record is kept.
std::vector<CCallbackInfo> g_reports;
bool (*g_answer)(const CCallbackInfo&) = nullptr;

bool Keep(CCallbackInfo info)
{
    g_reports.push_back(info);
    return g_answer ? g_answer(info) : true;
}

class ParallelRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_maxThread = g_maxThread.load();
        m_multiThread = g_multiThread.load();
        m_poolMax = QThreadPool::globalInstance()->maxThreadCount();
        NSetTickSource(&FakeTick);
        g_fakeNow = 1000000;
        g_advancePerItem = 0;
        CCallbackInfo::gLastCallbacked = g_fakeNow.load();
        CCallbackInfo::InitPhase();
        g_finished = 0;
        g_started = 0;
        g_inFlight = 0;
        g_maxInFlight = 0;
        g_reports.clear();
        g_answer = nullptr;
    }
    void TearDown() override
    {
        g_maxThread = m_maxThread;
        g_multiThread = m_multiThread;
        QThreadPool::globalInstance()->setMaxThreadCount(m_poolMax);
        NSetTickSource(nullptr);
        CCallbackInfo::InitPhase();
        CCallbackInfo::gLastCallbacked = 0;
    }

    // Every reading 100 ms after the last: no report is swallowed.
    static void ReportEverything() { g_advancePerItem = 100; }

    struct Job {
        explicit Job(size_t n) : probes(n)
        {
            for (Probe& p : probes) items.push_back(&p);
        }
        std::vector<Probe> probes;
        std::vector<void*> items;
    };

private:
    int m_maxThread = 0;
    bool m_multiThread = true;
    int m_poolMax = 0;
};

TEST_F(ParallelRunner, EveryItemRunsOnceInBatchesThatDoNotOverlap)
{
    struct Case {
        int configured; // NSetMaxThread
        int limit;      // thread limit of the job
        size_t items;
        int width;      // expected batch width
    };
    const Case cases[] = {
        {16, 0, 2, 16},    {16, 0, 16, 16}, {16, 0, 17, 16}, {16, 0, 100, 16},
        {16, 5, 23, 5},    {16, 99, 40, 16}, {40, 0, 70, 16}, {3, 0, 10, 3},
        {16, -2, 33, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "configured " << c.configured << ", limit " << c.limit
                                        << ", items " << c.items);
        NSetMaxThread(c.configured);
        g_finished = 0;
        g_maxInFlight = 0;
        Job job(c.items);
        NRunInfo info(&RecordItem);
        info.threadLimit = c.limit;
        NRun(&info, job.items);

        EXPECT_EQ(info.result, NRunInfo::RESULT_DONE);
        EXPECT_EQ(size_t(info.nextBatch), (c.items + c.width - 1) / c.width);
        EXPECT_LE(g_maxInFlight.load(), c.width);
        for (size_t k = 0; k < c.items; ++k) {
            const Probe& p = job.probes[k];
            ASSERT_EQ(p.runs.load(), 1) << "item " << k;
            EXPECT_EQ(p.id, int(k) + 1000000);
            EXPECT_EQ(p.thread, int(k % c.width));
            EXPECT_EQ(p.threads, c.width);
            // Batch b starts only after all of batches 0 ... b - 1 have finished.
            EXPECT_GE(p.finishedBefore, int(k / c.width * c.width)) << "item " << k;
        }
    }
}

TEST_F(ParallelRunner, OneItemOrMultithreadingOffRunsSeriallyInOrder)
{
    NSetMaxThread(16);
    {
        Job job(1);
        NRunInfo info(&RecordItem);
        NRun(&info, job.items);
        EXPECT_EQ(info.result, NRunInfo::RESULT_DONE);
        EXPECT_EQ(job.probes[0].id, 2000000);
        EXPECT_EQ(job.probes[0].thread, 0);
        EXPECT_EQ(job.probes[0].threads, 16);
    }
    NSetMultiThread(false);
    NSetMaxThread(6);
    g_started = 0;
    Job job(9);
    NRunInfo info(&RecordItem);
    info.threadLimit = 2; // the serial path ignores it
    NRun(&info, job.items);
    EXPECT_EQ(info.result, NRunInfo::RESULT_DONE);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(job.probes[k].runs.load(), 1);
        EXPECT_EQ(job.probes[k].id, 2000000 + k);
        EXPECT_EQ(job.probes[k].thread, 0);
        EXPECT_EQ(job.probes[k].threads, 6);
        EXPECT_EQ(job.probes[k].order, k);
    }
}

TEST_F(ParallelRunner, EmptyListLeavesTheRecordAlone)
{
    std::vector<void*> none;
    for (int before : {0, 1, 2}) {
        NRunInfo info(&RecordItem, &Keep);
        info.result = before;
        NRun(&info, none);
        EXPECT_EQ(info.result, before);
        EXPECT_EQ(info.nextBatch, 0);
    }
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(ParallelRunner, ProgressReportsBatchIndexOfBatchCount)
{
    ReportEverything();
    NSetMaxThread(16);
    Job job(17);
    NRunInfo info(&RecordItem, &Keep);
    NRun(&info, job.items);
    EXPECT_EQ(info.result, NRunInfo::RESULT_DONE);
    // Two batches: 0 of 2, then 1 of 2; the second runs item 16 alone as thread 0.
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0].kind, CCallbackInfo::KIND_PERCENT);
    EXPECT_DOUBLE_EQ(g_reports[0].percent, 0.0);
    EXPECT_DOUBLE_EQ(g_reports[1].percent, 50.0);
    EXPECT_EQ(job.probes[16].thread, 0);
    EXPECT_EQ(job.probes[16].id, 1000016);
}

TEST_F(ParallelRunner, ProgressIsThrottledToOneReportPer100Ms)
{
    // Each item moves the clock by 40 ms; reports are due when 100 ms have passed
    // since the last delivered one (the start counts as one).
    g_advancePerItem = 40;
    NSetMultiThread(false);
    {
        Job job(10); // reports after items at 40, 80, ..., 400 ms
        NRunInfo info(&RecordItem, &Keep);
        NRun(&info, job.items);
        // Delivered at 120 (item 2), 240 (item 5), 360 (item 8).
        ASSERT_EQ(g_reports.size(), 3u);
        EXPECT_DOUBLE_EQ(g_reports[0].percent, 20.0);
        EXPECT_DOUBLE_EQ(g_reports[1].percent, 50.0);
        EXPECT_DOUBLE_EQ(g_reports[2].percent, 80.0);
    }
    NSetMultiThread(true);
    NSetMaxThread(16);
    g_reports.clear();
    CCallbackInfo::gLastCallbacked = g_fakeNow.load();
    g_advancePerItem = 30;
    Job job(8); // 4 batches of 2: the clock stands at 60, 120, 180, 240 ms after them
    NRunInfo info(&RecordItem, &Keep);
    info.threadLimit = 2;
    NRun(&info, job.items);
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_DOUBLE_EQ(g_reports[0].percent, 25.0);
    EXPECT_DOUBLE_EQ(g_reports[1].percent, 75.0);
}

TEST_F(ParallelRunner, CancelStopsFurtherBatchesAndIsReported)
{
    ReportEverything();
    NSetMaxThread(4);
    g_answer = [](const CCallbackInfo&) { return false; };
    {
        Job job(40);
        NRunInfo info(&RecordItem, &Keep);
        NRun(&info, job.items);
        EXPECT_EQ(info.result, NRunInfo::RESULT_CANCELLED);
        EXPECT_EQ(info.nextBatch, 1);
        EXPECT_EQ(g_reports.size(), 1u);
        for (int k = 0; k < 40; ++k) EXPECT_EQ(job.probes[k].runs.load(), k < 4 ? 1 : 0);
    }
    NSetMultiThread(false);
    Job job(5);
    NRunInfo info(&RecordItem, &Keep);
    NRun(&info, job.items);
    EXPECT_EQ(info.result, NRunInfo::RESULT_CANCELLED);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(job.probes[k].runs.load(), k == 0 ? 1 : 0);
}

TEST_F(ParallelRunner, CancelAnsweredAfterTheLastBatchIsNotACancel)
{
    ReportEverything();
    NSetMaxThread(4);
    // Refuses from the second report on: that one follows the last batch or item.
    g_answer = [](const CCallbackInfo& info) { return info.percent < 30; };
    for (bool multi : {true, false}) {
        SCOPED_TRACE(multi ? "parallel" : "serial");
        NSetMultiThread(multi);
        g_reports.clear();
        Job job(multi ? 8 : 2); // two batches of 4, or two items
        NRunInfo info(&RecordItem, &Keep);
        NRun(&info, job.items);
        EXPECT_EQ(info.result, NRunInfo::RESULT_DONE);
        EXPECT_EQ(g_reports.size(), 2u);
        for (const Probe& p : job.probes) EXPECT_EQ(p.runs.load(), 1);
    }
}

TEST_F(ParallelRunner, TimeLimitStopsAfterABatchAndTheRecordResumes)
{
    NSetMaxThread(4);
    g_advancePerItem = 1;
    Job job(30); // 8 batches
    NRunInfo info(&RecordItem);
    info.timeLimit = 1;
    NRun(&info, job.items);
    EXPECT_EQ(info.result, NRunInfo::RESULT_NOT_FINISHED);
    EXPECT_EQ(info.nextBatch, 1);
    EXPECT_EQ(g_finished.load(), 4);
    int calls = 1;
    while (info.result != NRunInfo::RESULT_DONE && calls < 100) {
        NRun(&info, job.items);
        ++calls;
    }
    EXPECT_EQ(calls, 8);
    EXPECT_EQ(info.nextBatch, 8);
    for (const Probe& p : job.probes) EXPECT_EQ(p.runs.load(), 1);
}

// ---- Typed wrappers ----

struct CountWorker {
    struct Param {
        int value = 0;
        int doubled = 0;
        int runs = 0;
        int thread = -1;
        int sequence = -1; // position within its bundle's run
        bool once = false;
    };
    static void Func(void* p)
    {
        int thread, threads, id;
        auto* param = static_cast<Param*>(GetParallelFuncParam(p, thread, threads, id));
        Body(*param, thread);
    }
    static void FuncOnce(void* p)
    {
        int thread, threads, id;
        auto* bundle = static_cast<TParallelOnceParam<Param>*>(GetParallelFuncParam(p, thread, threads, id));
        int sequence = 0;
        for (size_t i : bundle->indexes) {
            Param& param = (*bundle->params)[i];
            Body(param, thread);
            param.sequence = sequence++;
            param.once = true;
        }
    }
    static void Body(Param& p, int thread)
    {
        p.doubled = 2 * p.value;
        p.thread = thread;
        ++p.runs;
        g_fakeNow += g_advancePerItem.load();
    }
};

std::vector<CountWorker::Param> CountParams(int n)
{
    std::vector<CountWorker::Param> params(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) params[size_t(i)].value = i + 1;
    return params;
}

TEST_F(ParallelRunner, TypedWrappersRunEveryParamAndReportCancel)
{
    NSetMaxThread(8);
    auto params = CountParams(50);
    EXPECT_TRUE(NRun<CountWorker>(params));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(params[size_t(i)].doubled, 2 * (i + 1));
        EXPECT_EQ(params[size_t(i)].runs, 1);
        EXPECT_EQ(params[size_t(i)].thread, i % 8);
    }

    ReportEverything();
    params = CountParams(50);
    EXPECT_TRUE(NRun<CountWorker>(params, 3, &Keep));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(params[size_t(i)].thread, i % 3);
    EXPECT_EQ(g_reports.size(), 17u); // ceil(50 / 3) batches

    g_answer = [](const CCallbackInfo&) { return false; };
    params = CountParams(50);
    EXPECT_FALSE(NRun<CountWorker>(params, &Keep));
    int ran = 0;
    for (const auto& p : params) ran += p.runs;
    EXPECT_EQ(ran, 8);

    std::vector<CountWorker::Param> none;
    EXPECT_TRUE(NRun<CountWorker>(none, &Keep));
}

TEST_F(ParallelRunner, RunOnceSpreadsParamsOverBundlesOfOneBatch)
{
    NSetMaxThread(16);
    struct Case {
        int params;
        int threads;
        int bundles; // 0: one task per param
    };
    for (const Case c : {Case{50, 4, 4}, Case{50, 0, 16}, Case{7, 0, 0}, Case{16, 16, 0},
                         Case{5, 1, 1}, Case{40, 99, 16}}) {
        SCOPED_TRACE(testing::Message() << c.params << " params, " << c.threads << " threads");
        auto params = CountParams(c.params);
        EXPECT_TRUE(NRun_Once<CountWorker>(params, c.threads));
        for (int i = 0; i < c.params; ++i) {
            const auto& p = params[size_t(i)];
            EXPECT_EQ(p.runs, 1);
            EXPECT_EQ(p.doubled, 2 * (i + 1));
            EXPECT_EQ(p.once, c.bundles != 0);
            if (c.bundles != 0) {
                EXPECT_EQ(p.thread, i % c.bundles);     // bundle b runs as thread b
                EXPECT_EQ(p.sequence, i / c.bundles);   // ascending within its bundle
            } else {
                EXPECT_EQ(p.thread, c.params == 1 ? 0 : i);
            }
        }
    }
}

// ---- Nesting ----

// Outer items each run a job of their own, whose items run a third level.
struct NestedWorker {
    struct Param {
        int level = 0;
        std::atomic<int>* leaves = nullptr;
    };
    static void Func(void* p)
    {
        int thread, threads, id;
        auto* param = static_cast<Param*>(GetParallelFuncParam(p, thread, threads, id));
        if (param->level == 0) {
            ++*param->leaves;
            return;
        }
        std::vector<Param> inner(param->level == 2 ? 16 : 5);
        for (Param& q : inner) q = Param{param->level - 1, param->leaves};
        EXPECT_TRUE(NRun<NestedWorker>(inner));
    }
};

// Runs f on its own thread; a hang is reported as a failure instead of hanging ctest.
template <class F>
void WithDeadlockGuard(F f)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([f, done] {
        f();
        done->set_value();
    }).detach();
    if (finished.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        std::fprintf(stderr, "nested runner calls did not finish: deadlock\n");
        std::fflush(stderr);
        std::_Exit(1); // the pool would keep the process from exiting
    }
}

TEST_F(ParallelRunner, NestedCallsFromPoolTasksComplete)
{
    NSetMaxThread(16);
    for (int poolThreads : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << poolThreads << " pool threads");
        // Fewer pool threads than outer tasks: every pool thread ends up waiting on a
        // nested batch while the tasks it waits for are still queued.
        QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
        std::atomic<int> leaves{0};
        std::vector<NestedWorker::Param> outer(16, NestedWorker::Param{2, &leaves});
        bool allDone = false;
        WithDeadlockGuard([&] { allDone = NRun<NestedWorker>(outer); });
        EXPECT_TRUE(allDone);
        EXPECT_EQ(leaves.load(), 16 * 16 * 5);
    }
}

TEST_F(ParallelRunner, OtherPoolWorkWaitingOnJobsDoesNotBlockThem)
{
    // Foreign pool tasks (not the runner's) that each start a job fill the pool.
    NSetMaxThread(8);
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(2);
    std::atomic<int> leaves{0};
    WithDeadlockGuard([&] {
        std::vector<std::unique_ptr<std::promise<void>>> ends;
        std::vector<std::future<void>> waits;
        for (int i = 0; i < 4; ++i) {
            ends.push_back(std::make_unique<std::promise<void>>());
            waits.push_back(ends.back()->get_future());
            std::promise<void>* end = ends.back().get();
            pool->start([&leaves, end] {
                std::vector<NestedWorker::Param> job(8, NestedWorker::Param{1, &leaves});
                NRun<NestedWorker>(job);
                end->set_value();
            });
        }
        for (auto& w : waits) w.wait();
    });
    EXPECT_EQ(leaves.load(), 4 * 8 * 5);
}

// ---- Running out of memory in an item ----

// Item `failAt` throws as a standard container does when memory runs out; with
// `depth` 1 every item first runs a job of 8 items of its own, whose item `failAt`
// throws, inside outer item `failAt`.
struct FailingWorker {
    struct Param {
        int index = 0;
        int failAt = -1;
        int depth = 0;
        std::atomic<int>* ran = nullptr;
    };
    static void Func(void* p)
    {
        int thread, threads, id;
        auto* param = static_cast<Param*>(GetParallelFuncParam(p, thread, threads, id));
        if (param->depth > 0) {
            std::vector<Param> inner(8);
            for (int i = 0; i < 8; ++i)
                inner[size_t(i)] =
                    Param{i, param->index == param->failAt ? param->failAt : -1, 0, param->ran};
            NRun<FailingWorker>(inner);
            return;
        }
        std::this_thread::yield();
        if (param->index == param->failAt) throw std::bad_alloc();
        ++*param->ran;
    }
};

TEST_F(ParallelRunner, AnItemOutOfMemoryStopsTheJobAndThrowsOnTheCallingThread)
{
    struct Case {
        int maxThread; // NSetMaxThread: the batch width
        int poolThreads;
        int failAt; // the item that throws: 0 runs on the calling thread
        int depth;  // 1: the item's own job throws
        bool multi;
    };
    const Case cases[] = {
        {4, 4, 0, 0, true},   {4, 4, 2, 0, true}, {4, 1, 3, 0, true}, {4, 4, 9, 0, true},
        {16, 16, 5, 0, true}, {4, 4, 2, 1, true}, {4, 1, 1, 1, true}, {4, 4, 9, 0, false},
    };
    constexpr int kItems = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.maxThread << ", pool " << c.poolThreads << ", item "
                                        << c.failAt << ", depth " << c.depth << (c.multi ? "" : ", serial"));
        NSetMaxThread(c.maxThread);
        NSetMultiThread(c.multi);
        QThreadPool::globalInstance()->setMaxThreadCount(c.poolThreads);
        std::atomic<int> ran{0};
        std::vector<FailingWorker::Param> params(kItems);
        for (int i = 0; i < kItems; ++i) params[size_t(i)] = FailingWorker::Param{i, c.failAt, c.depth, &ran};
        bool threw = false;
        WithDeadlockGuard([&] {
            try {
                NRun<FailingWorker>(params);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
        });
        EXPECT_TRUE(threw);
        // Nothing of the batches after the failing one ran.
        const int leaves = c.depth > 0 ? 8 : 1;
        const int width = c.multi ? c.maxThread : 1;
        EXPECT_LT(ran.load(), (c.failAt / width + 1) * width * leaves);
        // The runner goes on serving: the next job runs whole.
        ran = 0;
        for (auto& p : params) p.failAt = -1;
        WithDeadlockGuard([&] { EXPECT_TRUE(NRun<FailingWorker>(params)); });
        EXPECT_EQ(ran.load(), kItems * leaves);
    }
}

TEST_F(ParallelRunner, TheCallerRunsEachBatchsFirstItemAndWhatNoPoolThreadTook)
{
    NSetMaxThread(4);
    QThreadPool* pool = QThreadPool::globalInstance();
    for (const bool poolBusy : {false, true}) {
        SCOPED_TRACE(poolBusy ? "pool busy" : "pool free");
        // A busy pool: its one thread waits until the job is over.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        if (poolBusy) {
            pool->setMaxThreadCount(1);
            pool->start([released] { released.wait(); });
        }
        Job job(10);
        std::thread::id caller;
        WithDeadlockGuard([&] {
            caller = std::this_thread::get_id();
            NRunInfo info(&RecordItem);
            NRun(&info, job.items);
            EXPECT_EQ(info.result, NRunInfo::RESULT_DONE);
        });
        release.set_value();
        pool->waitForDone();
        for (size_t k = 0; k < job.probes.size(); ++k) {
            const Probe& p = job.probes[k];
            ASSERT_EQ(p.runs.load(), 1) << "item " << k;
            EXPECT_EQ(p.thread, int(k % 4)) << "item " << k;
            if (poolBusy || k % 4 == 0) EXPECT_EQ(p.runner, caller) << "item " << k;
        }
    }
}

// Items that each wait until all of their job have begun, so that every item of a
// batch runs on a thread of its own at the same time.
struct MeetParam {
    std::atomic<int>* begun;
    int all;
    bool met = false;
};

void MeetAll(void* param)
{
    int thread, threads, id;
    auto* p = static_cast<MeetParam*>(GetParallelFuncParam(param, thread, threads, id));
    ++*p->begun;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (p->begun->load() < p->all && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    p->met = p->begun->load() >= p->all;
}

// The pool threads that ran a job's items stay parked for the next job, which then
// hands nothing to the pool; with no job for a while they leave, and the next job
// starts them again.
TEST_F(ParallelRunner, HelpersStayParkedForTheNextJobAndLeaveWhenNoneComes)
{
    constexpr int kWidth = 8;
    NSetMaxThread(kWidth);
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(kWidth);
    ASSERT_TRUE(pool->waitForDone(10000)); // helpers of earlier tests gone
    const auto job = [] {
        std::atomic<int> begun{0};
        std::vector<MeetParam> params(kWidth, MeetParam{&begun, kWidth});
        NRunEach(&MeetAll, params, kWidth, nullptr);
        return std::all_of(params.begin(), params.end(), [](const MeetParam& p) { return p.met; });
    };
    const uint64_t before = NRunHelpersStarted();
    WithDeadlockGuard([&] { EXPECT_TRUE(job()); });
    EXPECT_EQ(NRunHelpersStarted() - before, uint64_t(kWidth - 1));
    WithDeadlockGuard([&] { EXPECT_TRUE(job()); });
    EXPECT_EQ(NRunHelpersStarted() - before, uint64_t(kWidth - 1))
        << "the parked helpers took the second job";
    ASSERT_TRUE(pool->waitForDone(10000)) << "parked helpers never left";
    EXPECT_EQ(pool->activeThreadCount(), 0);
    WithDeadlockGuard([&] { EXPECT_TRUE(job()); });
    EXPECT_EQ(NRunHelpersStarted() - before, uint64_t(2 * (kWidth - 1)));
    EXPECT_TRUE(pool->waitForDone(10000));
}

// ---- Thread settings ----

TEST_F(ParallelRunner, ThreadSettingsClampToOneToSixteen)
{
    const int ideal = QThread::idealThreadCount();
    const int processors = ideal > 0 ? ideal : 1;
    EXPECT_EQ(NProcessorNum(), processors);

    struct Case {
        int set;
        int returned;
        int stored;
    };
    for (const Case c : {Case{40, 16, 16}, Case{16, 16, 16}, Case{5, 5, 5}, Case{1, 1, 1},
                         Case{0, 0, 0}, Case{-3, -3, 0}}) {
        EXPECT_EQ(NSetMaxThread(c.set), c.returned) << c.set;
        EXPECT_EQ(g_maxThread.load(), c.stored) << c.set;
        EXPECT_EQ(NMaxThreadAuto(), c.stored == 0) << c.set;
        EXPECT_EQ(NMaxThread(), c.stored ? c.stored : std::min(processors, 16)) << c.set;
    }

    NSetMaxThread(6);
    for (int request : {0, -1, 6, 7, 99}) EXPECT_EQ(NMaxThread(request), 6) << request;
    EXPECT_EQ(NMaxThread(1), 1);
    EXPECT_EQ(NMaxThread(5), 5);
    EXPECT_EQ(NProperThread(0), 1);
    EXPECT_EQ(NProperThread(-7), 1);
    EXPECT_EQ(NProperThread(4), 4);
    EXPECT_EQ(NProperThread(6), 6);
    EXPECT_EQ(NProperThread(50), 6);

    // A value written past the setter still never widens a batch beyond 16 slots.
    g_maxThread = 40;
    EXPECT_EQ(NMaxThread(), 16);
    g_maxThread = -4;
    EXPECT_EQ(NMaxThread(), 1);

    NSetMultiThread(false);
    EXPECT_FALSE(NMultiThread());
    NSetMultiThread(true);
    EXPECT_TRUE(NMultiThread());
}

// ---- Progress reports ----

TEST_F(ParallelRunner, ReportIsDueAtExactly100MsAfterTheLast)
{
    CCallbackInfo::gLastCallbacked = 5000;
    struct Case {
        uint64_t now;
        bool due;
        uint64_t last; // afterwards
    };
    const Case cases[] = {
        {5000, false, 5000}, {5099, false, 5000}, {5100, true, 5100},
        {5150, false, 5100}, {5300, true, 5300},  {10, true, 10}, // clock behind: unsigned difference
    };
    for (const Case& c : cases) {
        g_fakeNow = c.now;
        uint64_t now = 0;
        EXPECT_EQ(CCallbackInfo::ShouldCallback(&now), c.due) << c.now;
        EXPECT_EQ(now, c.now);
        EXPECT_EQ(CCallbackInfo::gLastCallbacked.load(), c.last) << c.now;
    }
}

TEST_F(ParallelRunner, ReportsComputeTheirPercentWithPhases)
{
    enum Form { RANGE, INDEX, PERCENT };
    struct Case {
        Form form;
        int a, b, c;
        double percent;
        int phasePos, phaseMax;
        double expected;
    };
    const Case cases[] = {
        {RANGE, 50, 0, 200, 0, 0, 0, 25.0},
        {RANGE, 150, 0, 100, 0, 0, 0, 100.0},  // clamped
        {RANGE, -5, 10, 20, 0, 0, 0, 0.0},     // raised to min
        {RANGE, 7, 3, 3, 0, 0, 0, 0.0},        // min = max
        {RANGE, 7, 3, 3, 0, 1, 4, 25.0},       // ... plus the phase offset
        {RANGE, 2147483647, -2147483647 - 1, 2147483647, 0, 0, 0, 100.0},
        {INDEX, 3, 4, 0, 0, 0, 0, 75.0},
        {INDEX, 5, 4, 0, 0, 0, 0, 125.0},      // not clamped
        {INDEX, 5, 0, 0, 0, 0, 0, 0.0},
        {PERCENT, 0, 0, 0, 50.0, 2, 3, 50.0 / 3 + 33 * 2},
        {PERCENT, 0, 0, 0, 100.0, 2, 3, 100.0 / 3 + 66},
        {INDEX, 1, 2, 0, 0, 0, 2, 25.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form << " " << c.a << " " << c.b << " "
                                        << c.c << " phase " << c.phasePos << "/" << c.phaseMax);
        g_reports.clear();
        g_fakeNow += 100;
        CCallbackInfo::SetPhase(c.phasePos, c.phaseMax);
        switch (c.form) {
        case RANGE: EXPECT_TRUE(CallbackPercent(&Keep, c.a, c.b, c.c)); break;
        case INDEX: EXPECT_TRUE(CallbackPercent(&Keep, c.a, c.b)); break;
        case PERCENT: EXPECT_TRUE(CallbackPercent(&Keep, c.percent)); break;
        }
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_EQ(g_reports[0].kind, CCallbackInfo::KIND_PERCENT);
        EXPECT_NEAR(g_reports[0].percent, c.expected, 1e-9);
        EXPECT_EQ(g_reports[0].step, 0);
        EXPECT_EQ(g_reports[0].stepCount, 0);
    }
}

TEST_F(ParallelRunner, StepReportsIgnorePhasesAndNullCallbacksAreNotCalled)
{
    g_fakeNow += 100;
    CCallbackInfo::SetPhase(1, 2);
    EXPECT_TRUE(CallbackStep(&Keep, 3, 7));
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].kind, CCallbackInfo::KIND_STEP);
    EXPECT_EQ(g_reports[0].step, 3);
    EXPECT_EQ(g_reports[0].stepCount, 7);
    EXPECT_EQ(g_reports[0].percent, 0.0);

    // The answer passes through; a swallowed report answers true.
    g_answer = [](const CCallbackInfo&) { return false; };
    g_fakeNow += 100;
    EXPECT_FALSE(CallbackStep(&Keep, 4, 7));
    EXPECT_TRUE(CallbackPercent(&Keep, 10.0)); // within 100 ms of the last
    EXPECT_EQ(g_reports.size(), 2u);

    g_fakeNow += 100;
    const uint64_t last = CCallbackInfo::gLastCallbacked.load();
    EXPECT_TRUE(CallbackPercent(nullptr, 1, 2));
    EXPECT_TRUE(CallbackStep(nullptr, 1, 2));
    EXPECT_EQ(CCallbackInfo::gLastCallbacked.load(), last); // no report was made
}

TEST(ProgressRecord, SettersSetTheKindAndTheirFields)
{
    CCallbackInfo info;
    EXPECT_EQ(info.kind, CCallbackInfo::KIND_PERCENT);
    EXPECT_EQ(info.percent, 0.0);
    info.SetStep(2, 9);
    EXPECT_EQ(info.kind, CCallbackInfo::KIND_STEP);
    EXPECT_EQ(info.step, 2);
    EXPECT_EQ(info.stepCount, 9);
    info.SetCount(41);
    EXPECT_EQ(info.kind, CCallbackInfo::KIND_COUNT);
    EXPECT_EQ(info.count, 41);
    info.SetPercent(12.5);
    EXPECT_EQ(info.kind, CCallbackInfo::KIND_PERCENT);
    EXPECT_EQ(info.percent, 12.5);
}

TEST(RunRecord, ConstructorsAndInitClearEveryField)
{
    NRunInfo withProgress(&RecordItem, &Keep);
    EXPECT_EQ(withProgress.func, &RecordItem);
    EXPECT_EQ(withProgress.callback, &Keep);
    NRunInfo plain(&RecordItem);
    EXPECT_EQ(plain.callback, nullptr);
    for (NRunInfo* r : {&withProgress, &plain}) {
        EXPECT_EQ(r->threadLimit, 0);
        EXPECT_EQ(r->nextBatch, 0);
        EXPECT_EQ(r->timeLimit, 0u);
        EXPECT_EQ(r->result, NRunInfo::RESULT_NOT_FINISHED);
    }
    withProgress.threadLimit = 3;
    withProgress.nextBatch = 2;
    withProgress.timeLimit = 9;
    withProgress.result = 2;
    withProgress.Init();
    EXPECT_EQ(withProgress.func, nullptr);
    EXPECT_EQ(withProgress.callback, nullptr);
    EXPECT_EQ(withProgress.threadLimit, 0);
    EXPECT_EQ(withProgress.nextBatch, 0);
    EXPECT_EQ(withProgress.timeLimit, 0u);
    EXPECT_EQ(withProgress.result, 0);
}

// ---- a pool that cannot start threads ----

// The child below names its mark of success here.
const char* const kNoThreadsMark = "MH_RUNNER_NO_THREADS_MARK";

// Run by the test below as a child, a process of its own with a pool that has no thread
// yet: new threads are refused (the limit of processes of its user, as which root runs
// the child as another user), as they are when memory runs out. The pool keeps a
// helper whose thread it failed to create, never running it nor giving it back; the
// calling thread waited for it for ever (an autosave pass froze the program so).
TEST(RunnerWithoutThreadsChild, EveryItemRunsOnTheCallingThread)
{
    const char* mark = std::getenv(kNoThreadsMark);
    if (!mark) GTEST_SKIP() << "runs only as the child of the test below";
    // Started while threads still start: a hang ends the child.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        std::_Exit(3);
    }).detach();
    if (::geteuid() == 0) {
        ASSERT_EQ(::setgid(65534), 0);
        ASSERT_EQ(::setuid(65534), 0);
    }
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NPROC, &before), 0);
    rlimit none = before;
    none.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &none), 0);
    pthread_t probe;
    ASSERT_NE(::pthread_create(
                  &probe, nullptr, [](void*) -> void* { return nullptr; }, nullptr),
              0)
        << "threads still start";
    NSetMaxThread(4);
    NSetMultiThread(true);
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    for (int job = 0; job < 3; ++job) {
        std::atomic<int> ran{0};
        std::vector<FailingWorker::Param> params(32);
        for (int i = 0; i < 32; ++i) params[size_t(i)] = FailingWorker::Param{i, -1, 0, &ran};
        EXPECT_TRUE(NRun<FailingWorker>(params)) << "job " << job;
        EXPECT_EQ(ran.load(), 32) << "job " << job;
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &before), 0);
    if (!HasFailure()) std::fclose(std::fopen(mark, "w"));
}

TEST(ParallelRunnerNoThreads, AJobWhosePoolCannotStartThreadsEnds)
{
    const std::string mark = ::testing::TempDir() + "mh-runner-no-threads-" + std::to_string(::getpid());
    std::remove(mark.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kNoThreadsMark) + "=" + mark);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=RunnerWithoutThreadsChild.*";
    char* argv[] = {&self[0], &filter[0], nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the child did not end within a minute";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status))
        << " (3: a job hung)";
    EXPECT_EQ(std::remove(mark.c_str()), 0) << "the child did not run its case whole";
}

TEST(RunnerBenchmarks, RunWithoutFaults)
{
    NRunThreadMs(200);
    NRunTheoretical(2); // a mode without work: allocation and release only
}

} // namespace
