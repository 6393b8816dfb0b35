// A long operation on the GUI thread that the user may stop. While one runs, the
// central area's progress bracket is open, so closing the program, the timers and the
// menu commands step aside, and no canvas window closes. Once the operation has run
// for a second a modal dialog with a bar and Cancel appears; from the moment Cancel
// is pressed every report answers false, and the operation ends at its next report,
// keeps what the user had and removes what it began to write.
//
// The operation reports through Report() (its own steps) or through Callback() (the
// engine's progress callback, which reports to the innermost bracket). Brackets nest;
// the clock is the shared one (zelk::NTick), which tests drive.
#pragma once

#include "zelk/core/libzelk_sys.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class QWidget;

class CCancellableProgress {
public:
    // How long an operation runs before its dialog appears.
    static constexpr uint64_t kShowAfterMs = 1000;

    // parent: the window the dialog is centred on (may be null); label: the dialog's
    // text.
    CCancellableProgress(QWidget* parent, const QString& label);
    ~CCancellableProgress();
    CCancellableProgress(const CCancellableProgress&) = delete;
    CCancellableProgress& operator=(const CCancellableProgress&) = delete;

    // done of total (total 0 or less: no measure, the bar just runs). Lets the windows
    // repaint and Cancel be pressed; false once cancelled.
    bool Report(int done, int total);
    bool Report(const zelk::CCallbackInfo& info);
    bool Cancelled() const { return m_cancelled; }
    // Null until the dialog has appeared.
    QProgressDialog* Dialog() const { return m_dialog; }

    // The innermost running bracket, or null. Brackets are opened and closed on the GUI
    // thread only.
    static CCancellableProgress* Current();
    // An engine progress callback: reports to Current(); true when none runs. Called
    // from a worker thread it only answers whether Cancel was pressed.
    static bool Callback(zelk::CCallbackInfo info);

    // Called at every report once the dialog shows, after it was updated: tests press
    // Cancel there. Empty uninstalls.
    using TReportHook = std::function<void(CCancellableProgress&)>;
    static void SetReportHook(TReportHook hook);

private:
    void Show();
    void Cancel() { m_cancelled = true; }

    QPointer<QWidget> m_parent;
    QString m_label;
    uint64_t m_start = 0;
    QPointer<QProgressDialog> m_dialog;
    std::atomic<bool> m_cancelled{false};
    CCancellableProgress* m_outer = nullptr;
};
