#include "app/dialogs/filter/filter_dialog_frame.h"

#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "app/canvas/cancellable_progress.h"
#include "app/canvas/canvas_host.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_frame.h"
#include "zelk/core/wait_cursor.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QThreadPool>
#include <QTimerEvent>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

FilterDialogFrame::FilterDialogFrame(WidgetCanvas* canvas, NFilterDialogPos pos, QWidget* parent)
    : QDialog(parent), m_canvas(canvas), m_pos(pos)
{
}

FilterDialogFrame::~FilterDialogFrame() = default;

zelk::HeronCanvas* FilterDialogFrame::Heron() const
{
    return m_canvas && m_canvas->HasDocument() ? m_canvas->Canvas() : nullptr;
}

void FilterDialogFrame::RepaintCanvas()
{
    if (Heron()) m_canvas->checkRepaint();
}

void FilterDialogFrame::UseSettle(int settleMs, int periodMs)
{
    m_settleMs = settleMs;
    m_periodMs = periodMs;
}

void FilterDialogFrame::MarkChanged()
{
    m_lastChange = zelk::NTick();
    m_dirty = true;
}

void FilterDialogFrame::SettleTick()
{
    if (m_settleMs < 0 || !m_dirty || !SettleAllowed()) return;
    if (zelk::NTick() - m_lastChange < uint64_t(m_settleMs)) return;
    UpdateChildWaiting();
    m_dirty = false;
}

void FilterDialogFrame::UpdateChildWaiting()
{
    zelk::NWaitCursor wait;
    UpdateChild();
}

QCheckBox* FilterDialogFrame::AddPreviewBox(QBoxLayout* box, const QString& text)
{
    m_previewBox = new QCheckBox(text, this);
    m_previewBox->setChecked(true);
    connect(m_previewBox, &QCheckBox::clicked, this, &FilterDialogFrame::onPreviewChecked);
    box->addWidget(m_previewBox);
    return m_previewBox;
}

bool FilterDialogFrame::PreviewOn() const { return !m_previewBox || m_previewBox->isChecked(); }

void FilterDialogFrame::onPreviewChecked(bool) { UpdateChildWaiting(); }

void FilterDialogFrame::AddButtons(QBoxLayout* box) { AddOkCancelRow(this, box); }

void FilterDialogFrame::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, m_pos.init, m_pos.x, m_pos.y);
    if (m_constructed && m_settleMs >= 0 && !m_timerId) {
        m_timerId = startTimer(m_periodMs);
        m_dirty = false;
    }
    AfterShow();
}

void FilterDialogFrame::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, m_pos.init, m_pos.x, m_pos.y);
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    QDialog::hideEvent(e);
}

void FilterDialogFrame::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timerId) {
        QDialog::timerEvent(e);
        return;
    }
    SettleTick();
}

// ---- the apply bracket ----

namespace {

// What the worker's reports leave for the GUI thread's progress dialog.
std::atomic<int> gApplyDone{0};
std::atomic<int> gApplyTotal{0};

bool PoolProgress(zelk::CCallbackInfo info)
{
    switch (info.kind) {
    case zelk::CCallbackInfo::KIND_PERCENT:
        gApplyDone.store(int(info.percent * 10), std::memory_order_relaxed);
        gApplyTotal.store(1000, std::memory_order_relaxed);
        break;
    case zelk::CCallbackInfo::KIND_STEP:
        gApplyDone.store(info.step, std::memory_order_relaxed);
        gApplyTotal.store(info.stepCount, std::memory_order_relaxed);
        break;
    default: break;
    }
    // From a worker this only asks whether Cancel was pressed.
    return CCancellableProgress::Callback(info);
}

// How long the GUI thread sleeps between two rounds of its events while it waits.
constexpr auto kPollGap = std::chrono::milliseconds(4);

} // namespace

bool FilterDialogFrame::RunApply(const QString& benchLabel, const std::function<void(TProgress)>& apply)
{
    zelk::HeronCanvas* canvas = Heron();
    // While the brush thread works the canvas is its own; the hold would take that
    // flag from it.
    if (!canvas || canvas->GuiRefused()) return false;
    const uint64_t start = zelk::NTick();
    bool cancelled = false;
    {
        CCancellableProgress progress(m_canvas, windowTitle());
        gApplyDone.store(0);
        gApplyTotal.store(0);
        zelk::HeronFilter::HoldForApply(canvas, true);
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        QThreadPool::globalInstance()->start([&] {
            zelk::HeronFilter::RunHeld(canvas, [&] { apply(&PoolProgress); });
            std::lock_guard<std::mutex> g(lock);
            done = true;
            finished.notify_all();
        });
        for (;;) {
            {
                std::unique_lock<std::mutex> g(lock);
                if (finished.wait_for(g, kPollGap, [&] { return done; })) break;
            }
            progress.Report(gApplyDone.load(std::memory_order_relaxed),
                            gApplyTotal.load(std::memory_order_relaxed));
        }
        zelk::HeronFilter::HoldForApply(canvas, false);
        // What the apply marked is drawn now: the repaints meanwhile only showed the
        // view image.
        canvas->OnUpdateViewDirty();
        cancelled = progress.Cancelled();
    }
    if (ICanvasHost* host = CanvasHost()) {
        host->addBench(benchLabel + QString::number(zelk::NTick() - start) + " [ms]");
    } else {
        static bool reported = false;
        if (!reported) qWarning("filter dialog: no main window installed, benchmark line skipped");
        reported = true;
    }
    return !cancelled;
}

// ---- captions ----

QString MappedValueCaption(double v)
{
    return v < 10 ? QString::number(v, 'f', 2) : QString::number(qint64(v));
}

QString SignedCaption(int v) { return v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v); }

// ---- the registry ----

namespace {

std::map<int, TFilterDialogRun>& Registry()
{
    static std::map<int, TFilterDialogRun> runs;
    return runs;
}

TFilterDialogExec& ExecHook()
{
    static TFilterDialogExec exec;
    return exec;
}

} // namespace

void RegisterFilterDialog(int kind, TFilterDialogRun run) { Registry()[kind] = std::move(run); }

int RunRegisteredFilterDialog(int kind, WidgetCanvas* canvas)
{
    const auto it = Registry().find(kind);
    if (it == Registry().end() || !it->second) return -1;
    return it->second(canvas);
}

void SetFilterDialogExec(TFilterDialogExec exec) { ExecHook() = std::move(exec); }

int ExecFilterDialog(FilterDialogFrame& dialog)
{
    if (ExecHook()) {
        const int result = ExecHook()(dialog);
        // The dialog closes as exec() would leave it: hidden, its timer stopped.
        dialog.hide();
        return result;
    }
    return dialog.exec();
}
