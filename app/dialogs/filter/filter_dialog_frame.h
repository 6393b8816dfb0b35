// What every filter dialog shares. A dialog is handed the canvas window it previews
// on (the canvas is already in filter-preview mode); it never touches pixels: each
// preview and each apply is one HeronFilter call on that canvas.
//
// - Position memory: each dialog class keeps where it was last hidden in its own
//   statics (gPosInit, gPosX, gPosY); until then it opens centred on the main window.
// - Settled preview: a change only marks the dialog dirty and stamps the time
//   (zelk::NTick, which tests drive); a coarse timer renders once the controls have
//   rested for the settle time. No timer runs while the dialog is hidden.
// - The "Preview" box: off shows the unfiltered look at once.
// - The apply bracket: the filter runs on the thread pool while the GUI thread keeps
//   its event loop; the canvas repaints from its view image only, user input is held
//   back (after a second a progress dialog with Cancel appears and takes the input),
//   and the timers that read a document step aside. Cancel makes the progress answer
//   false: the engine puts every layer back and drops the step.
// - The registry through which the main window's filter commands reach the dialogs.
#pragma once

#include "zelk/core/libzelk_sys.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QBoxLayout;
class QCheckBox;
class WidgetCanvas;

namespace zelk {
class HeronCanvas;
}

// References to one dialog class's position statics.
struct NFilterDialogPos {
    bool& init;
    int& x;
    int& y;
};

class FilterDialogFrame : public QDialog {
    Q_OBJECT

public:
    using TProgress = bool (*)(zelk::CCallbackInfo);

    FilterDialogFrame(WidgetCanvas* canvas, NFilterDialogPos pos, QWidget* parent);
    ~FilterDialogFrame() override;

    // Applies the current values as one undo step; true when applied to the end (not
    // cancelled, a canvas to apply to).
    virtual bool Filter() = 0;
    // Renders the preview of the current values (or the unfiltered look) and repaints.
    virtual void UpdateChild() = 0;

    WidgetCanvas* CanvasWindow() const { return m_canvas; }
    // The canvas the facade works on; null without a window or a document.
    zelk::HeronCanvas* Heron() const;
    // Repaints what the view marked dirty.
    void RepaintCanvas();

    // ---- settled preview ----
    // The settle check one timer tick makes: renders when the settle time has passed
    // since the last change (equal counts as passed), the dialog is dirty and
    // SettleAllowed() holds. Public so that a test with a driven clock can tick.
    void SettleTick();
    bool Dirty() const { return m_dirty; }
    int SettleMs() const { return m_settleMs; }
    int TimerPeriodMs() const { return m_periodMs; }
    bool TimerRunning() const { return m_timerId != 0; }

    // ---- the preview box ----
    QCheckBox* PreviewBox() const { return m_previewBox; }
    bool PreviewOn() const;

    // Runs apply(progress) on the thread pool inside the long-apply bracket (see the
    // file comment); the progress dialog shows the window title. False when cancelled,
    // without a canvas, or while the brush thread holds it. The benchmark line
    // "<benchLabel><elapsed> [ms]" goes to the canvas host.
    bool RunApply(const QString& benchLabel, const std::function<void(TProgress)>& apply);

protected:
    // Settled dialogs: the settle time and the timer period (ms).
    void UseSettle(int settleMs, int periodMs);
    // A control changed: time stamp and dirty; nothing renders.
    void MarkChanged();
    void ClearDirty() { m_dirty = false; }
    // The last statement of a dialog's constructor.
    void SetConstructed() { m_constructed = true; }
    // Whether a settled tick may render (the blur dialogs ask the preview box).
    virtual bool SettleAllowed() const { return true; }
    // After the position was restored on show: the dialogs that preview on show.
    virtual void AfterShow() {}

    // A checked "Preview" box that renders at once when clicked.
    QCheckBox* AddPreviewBox(QBoxLayout* box, const QString& text);
    // The OK / Cancel row.
    void AddButtons(QBoxLayout* box);
    // UpdateChild() under the wait cursor.
    void UpdateChildWaiting();

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

protected slots:
    virtual void onPreviewChecked(bool);

private:
    WidgetCanvas* m_canvas = nullptr;
    NFilterDialogPos m_pos;
    QCheckBox* m_previewBox = nullptr;
    int m_settleMs = -1;
    int m_periodMs = 0;
    int m_timerId = 0;
    uint64_t m_lastChange = 0;
    bool m_dirty = false;
    bool m_constructed = false;
};

// Piecewise-linear slider scales share one caption format: below 10 two decimals,
// else the integer part.
QString MappedValueCaption(double v);
// A signed caption: "+" before positive numbers, none for 0.
QString SignedCaption(int v);

// ---- the registry of filter dialogs ----
// Runs a kind's dialog modally on the canvas (already in filter mode) and applies it
// on OK; 1 when accepted and applied, 0 otherwise.
using TFilterDialogRun = std::function<int(WidgetCanvas*)>;
// kind = int(TFilterDialog); a later registration replaces an earlier one.
void RegisterFilterDialog(int kind, TFilterDialogRun run);
// -1 when nothing is registered for kind.
int RunRegisteredFilterDialog(int kind, WidgetCanvas* canvas);

// How a dialog runs modally: exec() by default; tests replace it to drive the
// dialog and answer. Empty restores exec().
using TFilterDialogExec = std::function<int(FilterDialogFrame&)>;
void SetFilterDialogExec(TFilterDialogExec exec);
int ExecFilterDialog(FilterDialogFrame& dialog);

// Construct D(canvas, args...), run it, on OK Filter(), delete it.
template <class D, class... A>
int RunFilterDialog(WidgetCanvas* canvas, A... args)
{
    auto dialog = std::make_unique<D>(canvas, args..., nullptr);
    if (ExecFilterDialog(*dialog) != QDialog::Accepted) return 0;
    return dialog->Filter() ? 1 : 0;
}
