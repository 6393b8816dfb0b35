#include "app/canvas/cancellable_progress.h"

#include "app/canvas/widget_central.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>

namespace {

CCancellableProgress* gCurrent = nullptr;

CCancellableProgress::TReportHook& Hook()
{
    static CCancellableProgress::TReportHook hook;
    return hook;
}

} // namespace

CCancellableProgress::CCancellableProgress(QWidget* parent, const QString& label)
    : m_parent(parent), m_label(label), m_start(zelk::NTick()), m_outer(gCurrent)
{
    BeforeQtProgress();
    gCurrent = this;
}

CCancellableProgress::~CCancellableProgress()
{
    gCurrent = m_outer;
    if (m_dialog) {
        // The busy cursor of the bracket comes back for what remains of it.
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
        delete m_dialog;
    }
    AfterQtProgress();
}

CCancellableProgress* CCancellableProgress::Current() { return gCurrent; }

bool CCancellableProgress::Callback(zelk::CCallbackInfo info)
{
    if (!gCurrent) return true;
    // A worker of the operation learns of Cancel without touching the dialog.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return !gCurrent->Cancelled();
    return gCurrent->Report(info);
}

void CCancellableProgress::SetReportHook(TReportHook hook) { Hook() = std::move(hook); }

void CCancellableProgress::Show()
{
    QWidget* over = m_parent ? m_parent->window() : nullptr;
    m_dialog = new QProgressDialog(m_label, QProgressDialog::tr("Cancel"), 0, 0, over);
    m_dialog->setWindowTitle(QString());
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    QObject::connect(m_dialog, &QProgressDialog::canceled, [this] { Cancel(); });
    m_dialog->show();
    // Over the dialog the pointer is for pressing Cancel, not for waiting.
    QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
}

bool CCancellableProgress::Report(int done, int total)
{
    if (m_cancelled) return false;
    if (!m_dialog && zelk::NTick() - m_start > kShowAfterMs) Show();
    if (m_dialog) {
        if (total > 0) {
            m_dialog->setRange(0, total);
            m_dialog->setValue(std::min(std::max(done, 0), total));
        } else {
            m_dialog->setRange(0, 0);
        }
    }
    // Before the dialog shows no input may reach the windows; once it shows, it is
    // modal and takes the input itself, so Cancel can be pressed.
    QCoreApplication::processEvents(m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (m_dialog && Hook()) Hook()(*this);
    if (m_dialog && m_dialog->wasCanceled()) m_cancelled = true;
    return !m_cancelled;
}

bool CCancellableProgress::Report(const zelk::CCallbackInfo& info)
{
    switch (info.kind) {
    case zelk::CCallbackInfo::KIND_PERCENT: return Report(int(info.percent * 10), 1000);
    case zelk::CCallbackInfo::KIND_STEP: return Report(info.step, info.stepCount);
    default: return Report(0, 0);
    }
}
