/*
 * Runs the shared life of a filter dialog: show and hide, the delayed preview, the long apply, and
 * the table that leads from a command kind to a dialog. A changed control calls MarkChanged(), the
 * timer calls SettleTick(), and once the controls have rested that calls the subclass's
 * UpdateChild(). The timer starts only in showEvent(), so UseSettle() and SetConstructed() must
 * come before the show that is to start it.
 */
#include "app/dialogs/filter/filter_dialog_frame.h"

#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "app/canvas/canvas_host.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_frame.h"
#include "app/dialogs/document/held_apply.h"
#include "zelk/core/wait_cursor.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QTimerEvent>

#include <map>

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
    // A negative settle time, the initial value, means UseSettle() was not called, and nothing
    // renders from here.
    if (m_settleMs < 0 || !m_dirty || !SettleAllowed()) return;
    // With a settle time of 501, a change stamped at 1000 still waits at 1500 and renders at 1501.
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
    // Qt emits clicked for the user's clicks but not for setChecked(), so setting the box from
    // code renders nothing.
    connect(m_previewBox, &QCheckBox::clicked, this, &FilterDialogFrame::onPreviewChecked);
    box->addWidget(m_previewBox);
    return m_previewBox;
}

// A dialog without a preview box counts as having its preview on.
bool FilterDialogFrame::PreviewOn() const { return !m_previewBox || m_previewBox->isChecked(); }

void FilterDialogFrame::onPreviewChecked(bool) { UpdateChildWaiting(); }

void FilterDialogFrame::AddButtons(QBoxLayout* box) { AddOkCancelRow(this, box); }

void FilterDialogFrame::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, m_pos.init, m_pos.x, m_pos.y);
    // The test of m_timerId prevents a second timer when the dialog is shown again without a hide
    // between. Clearing the dirty flag drops the changes made before the show, so they cause no
    // settled render.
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
    // Ticks of other timers are passed on to QDialog.
    if (e->timerId() != m_timerId) {
        QDialog::timerEvent(e);
        return;
    }
    SettleTick();
}

// ---- the apply bracket ----

bool FilterDialogFrame::RunApply(const QString& benchLabel, const std::function<void(TProgress)>& apply)
{
    zelk::HeronCanvas* canvas = Heron();
    const uint64_t start = zelk::NTick();
    const THeldRun run =
        RunHeldOnPool(canvas, m_canvas, windowTitle(), [&](zelk::TProgressCallback progress) {
            zelk::HeronFilter::RunHeld(canvas, [&] { apply(progress); });
        });
    // A refused run leaves without a benchmark line; a cancelled one still writes its line and
    // then returns false.
    if (run == THeldRun::Refused) return false;
    const bool cancelled = run == THeldRun::Cancelled;
    if (ICanvasHost* host = CanvasHost()) {
        host->addBench(benchLabel + QString::number(zelk::NTick() - start) + " [ms]");
    } else {
        // The flag is static, so the warning appears once per process and not once per apply.
        static bool reported = false;
        if (!reported) qWarning("filter dialog: no main window installed, benchmark line skipped");
        reported = true;
    }
    return !cancelled;
}

// ---- captions ----

QString MappedValueCaption(double v)
{
    // 9.5 gives "9.50", while 12.9 gives "12", because the cast cuts the fraction off.
    return v < 10 ? QString::number(v, 'f', 2) : QString::number(qint64(v));
}

QString SignedCaption(int v) { return v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v); }

// ---- the registry ----

namespace {

// The map is built on first use, so a registration works even from another file's static
// initializer.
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
    // An empty function stored for a kind counts as not registered, since calling it would throw.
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
