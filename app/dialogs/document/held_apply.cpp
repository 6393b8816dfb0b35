#include "app/dialogs/document/held_apply.h"

#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "app/canvas/cancellable_progress.h"

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace {

// What the worker's reports leave for the GUI thread's progress dialog.
std::atomic<int> gRunDone{0};
std::atomic<int> gRunTotal{0};

bool PoolProgress(zelk::CCallbackInfo info)
{
    switch (info.kind) {
    case zelk::CCallbackInfo::KIND_PERCENT:
        gRunDone.store(int(info.percent * 10), std::memory_order_relaxed);
        gRunTotal.store(1000, std::memory_order_relaxed);
        break;
    case zelk::CCallbackInfo::KIND_STEP:
        gRunDone.store(info.step, std::memory_order_relaxed);
        gRunTotal.store(info.stepCount, std::memory_order_relaxed);
        break;
    default: break;
    }
    // From a worker this only asks whether Cancel was pressed.
    return CCancellableProgress::Callback(info);
}

// How long the GUI thread sleeps between two rounds of its events while it waits.
constexpr auto kPollGap = std::chrono::milliseconds(4);

} // namespace

THeldRun RunHeldOnPool(zelk::HeronCanvas* canvas, QWidget* parent, const QString& label,
                       const std::function<void(zelk::TProgressCallback)>& work)
{
    // While the brush thread works the canvas is its own; the hold would take that flag
    // from it.
    if (!canvas || canvas->GuiRefused()) return THeldRun::Refused;
    CCancellableProgress progress(parent, label);
    gRunDone.store(0);
    gRunTotal.store(0);
    zelk::HeronFilter::HoldForApply(canvas, true);
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    QThreadPool::globalInstance()->start([&] {
        try {
            work(&PoolProgress);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> g(lock);
        done = true;
        finished.notify_all();
    });
    for (;;) {
        {
            std::unique_lock<std::mutex> g(lock);
            if (finished.wait_for(g, kPollGap, [&] { return done; })) break;
        }
        progress.Report(gRunDone.load(std::memory_order_relaxed), gRunTotal.load(std::memory_order_relaxed));
    }
    zelk::HeronFilter::HoldForApply(canvas, false);
    // What the work marked is drawn now: the repaints meanwhile only showed the view
    // image.
    canvas->OnUpdateViewDirty();
    // Thrown again on this thread, where the application takes a failure of the work as
    // it takes one of the GUI thread's own: from the pool thread it would end the program.
    if (failure) std::rethrow_exception(failure);
    return progress.Cancelled() ? THeldRun::Cancelled : THeldRun::Done;
}
