// The main window as the sink of diagnostic text, and the network access shared by the
// web functions. The log calls sit on hot paths (panel updates, pen events, timer ticks):
// nothing is formatted or counted unless the window that shows it is there and visible.
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/dialog_bench.h"
#include "app/dialogs/dialog_debug.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"
#include "zelk/core/http_manager.h"
#include "zelk/core/libzelk_sys.h"

#include <QNetworkReply>
#include <QPointer>

namespace {

// Children of the main window: gone with it, and then made anew on request.
QPointer<DialogDebug> gDialogDebug;
QPointer<DialogBench> gDialogBench;
// Shared by both kinds of numbered line; counts only lines written.
uint32_t gDialogDebugCount = 0;
// One start time for the whole program: a second beginBench before endBench overwrites the first,
// so timings cannot be nested.
int64_t gBenchStart = 0;

QString FromWide(const std::wstring& s) { return QString::fromStdWString(s); }

} // namespace

// Null until the window is first created and again once it has been destroyed, since QPointer
// clears itself. Callers must test the result.
DialogDebug* GetDialogDebug() { return gDialogDebug.data(); }
DialogBench* GetDialogBench() { return gDialogBench.data(); }

// Makes the window at the first request and afterwards shows the same one again, so its text
// survives being hidden.
DialogDebug* CreateDialogDebug()
{
    if (!gDialogDebug) {
        gDialogDebug = new DialogDebug(Main());
        gDialogDebug->setWindowTitle("Debug Log");
        SetModelessDialogStayOnTop(gDialogDebug);
    }
    gDialogDebug->show();
    return gDialogDebug.data();
}

DialogBench* CreateDialogBench()
{
    if (!gDialogBench) {
        gDialogBench = new DialogBench(Main());
        gDialogBench->setWindowTitle("Benchmark Log");
        SetModelessDialogStayOnTop(gDialogBench);
    }
    gDialogBench->show();
    return gDialogBench.data();
}

// Uses gDialogDebug without a test, so each caller must have checked it first. The count starts at
// 0 and an empty line follows each entry.
static void AddNumbered(const QString& text)
{
    const uint32_t n = gDialogDebugCount++;
    gDialogDebug->AddEdit("[" + QString::number(n) + "] " + text);
    gDialogDebug->AddEdit(QString());
}

void MainWindow::addDebug(const QString& text)
{
    if (!gDialogDebug || !gDialogDebug->isVisible() || !gDialogDebug->AddLog()) return;
    AddNumbered(text);
}

// Differs from addDebug in the switch it obeys, AddWMLog instead of AddLog, so the two kinds of
// line can be turned on separately while sharing one numbering.
void MainWindow::addDebugWM(QString text)
{
    if (!gDialogDebug || !gDialogDebug->isVisible() || !gDialogDebug->AddWMLog()) return;
    AddNumbered(text);
}

void MainWindow::addDebug(const std::vector<std::wstring>& lines)
{
    if (!gDialogDebug || !gDialogDebug->isVisible() || !gDialogDebug->AddLog()) return;
    for (const std::wstring& line : lines) AddNumbered(FromWide(line));
}

void MainWindow::addBench(const QString& text)
{
    if (!gDialogBench || !gDialogBench->isVisible()) return;
    gDialogBench->AddEdit(text);
}

void MainWindow::addBench(const std::vector<std::wstring>& lines)
{
    if (!gDialogBench || !gDialogBench->isVisible()) return;
    for (const std::wstring& line : lines) gDialogBench->AddEdit(FromWide(line));
}

// Asks only whether the window exists, not whether it is visible, so the labels of a hidden window
// stay current for when it is shown again.
void MainWindow::setDebug(int index, const QString& text)
{
    if (gDialogDebug) gDialogDebug->SetLabel(index, text);
}

void MainWindow::setDebugFps(int index, const QString& label, int64_t ms)
{
    if (gDialogDebug) gDialogDebug->SetLabel(index, DialogDebug::FpsText(label, ms));
}

// Takes the time even with no benchmark window open, so one opened before endBench still gets a
// true duration.
void MainWindow::beginBench() { gBenchStart = int64_t(zelk::NTick()); }

// The label goes in front as it is and needs its own separator: "Load: " with a start of 1000 and
// an end of 1250 gives "Load: 250 [ms]". Visibility is tested here as well as in addBench to avoid
// building a text nobody sees.
void MainWindow::endBench(QString label)
{
    if (!gDialogBench || !gDialogBench->isVisible()) return;
    addBench(label + QString::number(int64_t(zelk::NTick()) - gBenchStart) + " [ms]");
}

// Only stores the text and raises the pending flag; nothing is drawn here.
void MainWindow::updateStautsAutoSave(QString text)
{
    zelk::HeronQt* hq = zelk::HQ();
    hq->m_statusText = text;
    hq->m_statusPending = true;
}

// The signal is connected only after Init succeeds. With this window as the receiver, Qt drops the
// connection when the window is destroyed.
void MainWindow::initHttp()
{
    const uint64_t start = zelk::NTick();
    if (!zelk::ProgramHttp()->Init(this)) return;
    connect(zelk::ProgramHttp(), &zelk::CHttpManager::Finished, this,
            [this](QNetworkReply* reply, bool) { replyFinished(reply); });
    addDebug(QString::number(zelk::NTick() - start) + " ms [Http::Init]");
}

void MainWindow::replyFinished(QNetworkReply* reply) { HeronNet::onReplyFinished(reply); }

// A canvas window may be in the list with no canvas behind it, hence the test.
void MainWindow::heapSecure()
{
    for (WidgetCanvas* w : zelk::HQ()->getCanvasList())
        if (w->Canvas()) w->Canvas()->HeapSecure();
}
