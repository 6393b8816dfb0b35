/*
 * Times engine operations and writes the results as text lines. Most buttons pack their operation
 * into an NPass for Paired, which runs it in parallel and then serially through Timed and logs
 * both times and their ratio; the dirty view update and the stroke tests follow their own
 * sequences. The parallel switch is global and Timed leaves it changed, so Paired and
 * updateViewDirty save it first and put it back last. The active canvas comes from the host set by
 * SetHost; without one, the buttons that need a canvas do nothing.
 */
#include "app/dialogs/dialog_bench.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_bench.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/runner.h"
#include "zelk/core/vazav.h"
#include "zelk/core/vazav_bench.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

NBenchHost& Host()
{
    // Created on first use and shared by all instances, so SetHost may be called before a window
    // exists. Both functions start out empty, which is why they are tested before each call.
    static NBenchHost host;
    return host;
}

QString Hyphens(int n) { return QString(n, '-'); }

} // namespace

void DialogBench::SetHost(NBenchHost host) { Host() = std::move(host); }

DialogBench::DialogBench(QWidget* parent) : QDialog(parent)
{
    setContentsMargins(4, 4, 4, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_log = new QTextEdit(this);
    layout->addWidget(m_log, 99);
    auto button = [this](const char* text, void (DialogBench::*slot)(bool)) {
        auto* b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto row = [&](std::initializer_list<QPushButton*> buttons) {
        auto* line = new QHBoxLayout;
        for (QPushButton* b : buttons) line->addWidget(b);
        layout->addLayout(line, 1);
    };
    layout->addWidget(button("Clear Log", &DialogBench::onClear), 1);
    layout->addSpacing(10);
    layout->addWidget(button("UpdateView", &DialogBench::onUpdateView), 1);
    layout->addWidget(button("UpdateView Dirty", &DialogBench::onUpdateViewDirty), 1);
    layout->addWidget(button("UpdateView Dirty MT x10", &DialogBench::onUpdateViewDirty2), 1);
    row({button("ViewCache", &DialogBench::onViewCache), button("Mipmap", &DialogBench::onOnUpdate),
         button("Update Vector", &DialogBench::onVector)});
    row({button("Stroke", &DialogBench::onStroke), button("Stroke (Current)", &DialogBench::onStroke2)});
    row({button("Theoretical Value", &DialogBench::onTheo),
         button("Theoretical Value 2", &DialogBench::onTheo2)});
    layout->addSpacing(10);
    layout->addWidget(new QLabel("Set Thread Num", this));
    m_threads = new QComboBox(this);
    m_threads->setMaxVisibleItems(100);
    const int processors = zelk::NProcessorNum();
    m_threads->addItem("Default (" + QString::number(std::clamp(processors, 1, zelk::kMaxThreads)) + ")");
    // The default entry takes index 0, so the entry for n threads sits at index n. onCombo relies
    // on this when it passes the index on as the thread number; an entry inserted in between would
    // shift every count.
    for (int n = 1; n <= zelk::kMaxThreads; ++n) m_threads->addItem(QString::number(n) + " Threads");
    layout->addWidget(m_threads);
    // Connected only after the list is filled: adding the first item to an empty combo box makes
    // it current and emits currentIndexChanged, which would already set the thread number.
    connect(m_threads, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DialogBench::onCombo);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    AddEdit(QString::number(processors) + " Threads CPU");
    AddEdit(QString());
}

QSize DialogBench::sizeHint() const { return QSize(zelk::CVazav::MagInt(300), zelk::CVazav::MagInt(500)); }

void DialogBench::AddEdit(const QString& line) { m_log->append(line); }
QString DialogBench::Log() const { return m_log->toPlainText(); }
void DialogBench::onClear(bool) { m_log->clear(); }

// Whole-number division, so the rate is rounded down: 16 ms gives "(MT): 16 [ms] 62 [fps]", and
// anything above 1000 ms gives 0 [fps].
QString DialogBench::PassLine(const QString& label, bool parallel, int64_t ms, bool fps)
{
    QString line = label + (parallel ? " (MT): " : " (ST): ") + QString::number(ms) + " [ms]";
    if (fps) line += " " + (ms != 0 ? QString::number(1000 / ms) + " [fps]" : QString());
    return line;
}

// Six significant digits: 40 ms parallel against 100 ms serial gives "Improvement: x2.5", 30
// against 100 gives x3.33333. A factor below 1 means that the parallel pass was the slower one.
// Callers leave the line out when the result is empty.
QString DialogBench::ImprovementLine(int64_t parallelMs, int64_t serialMs)
{
    if (parallelMs == 0) return QString();
    return "Improvement: x" + QString::number(double(serialMs) / double(parallelMs), 'g', 6);
}

// Null when there is no host function, no active window, no canvas in it, or the canvas refuses
// the GUI. The slots that work on a canvas test for null before they change the thread switch or
// the cursor.
WidgetCanvas* DialogBench::Active() const
{
    WidgetCanvas* c = Host().activeCanvas ? Host().activeCanvas() : nullptr;
    // A canvas the brush thread holds is not measured.
    return c && c->Canvas() && !c->Canvas()->GuiRefused() ? c : nullptr;
}

// A run that returns -1 is timed by the clock; a result of 0 or more is taken as the time itself.
// The thread switch stays as set here, so restoring it is up to the caller.
int64_t DialogBench::Timed(bool parallel, const std::function<int64_t()>& run)
{
    const int64_t start = int64_t(zelk::NTick());
    zelk::NSetMultiThread(parallel);
    const int64_t own = run();
    return own >= 0 ? own : int64_t(zelk::NTick()) - start;
}

// Index 0 is the parallel pass and index 1 the serial one, in the log as well as in ms. Times of
// 40 and 100 thus give an MT line, an ST line and "Improvement: x2.5".
void DialogBench::Paired(const QString& label, const NPass& pass)
{
    const bool multi = zelk::NMultiThread();
    const int cursor = zelk::BeginWaitCursor();
    int64_t ms[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        ms[i] = Timed(i == 0, pass.run);
        AddEdit(PassLine(label, i == 0, ms[i], pass.fps));
        // Runs after the time has been taken, so what it logs is not part of the measurement.
        if (pass.afterPass) pass.afterPass();
        if (pass.passSeparator) AddEdit(Hyphens(pass.passSeparator));
    }
    const QString improvement = ImprovementLine(ms[0], ms[1]);
    if (!improvement.isEmpty()) {
        AddEdit(improvement);
        if (pass.passSeparator) AddEdit(Hyphens(pass.passSeparator));
    }
    // Written once per pair, even when a parallel time of 0 leaves no improvement line.
    if (pass.endSeparator) AddEdit(Hyphens(pass.endSeparator));
    zelk::EndWaitCursor(cursor);
    zelk::NSetMultiThread(multi);
}

void DialogBench::LogView()
{
    for (const std::wstring& line : zelk::HeronCanvas::GetViewBenchResult())
        AddEdit(QString::fromStdWString(line));
}

void DialogBench::onUpdateView(bool)
{
    WidgetCanvas* c = Active();
    if (!c) return;
    NPass pass;
    pass.run = [this, c] {
        // Clearing first keeps the lines of an earlier pass out of this one's listing. The listing
        // appears above the pass line, because Paired writes that only after the run returns.
        zelk::HeronCanvas::ClearViewBenchResult();
        c->Canvas()->View()->UpdateView();
        LogView();
        return int64_t(-1);
    };
    pass.fps = true;
    pass.passSeparator = 25;
    Paired("UpdateView", pass);
}

// Does not use Paired, because a repeated run has a parallel pass only. The logged time is the
// total of all repeats, not an average: ten updates of 12 ms each show about 120 ms.
void DialogBench::updateViewDirty(int repeat)
{
    WidgetCanvas* c = Active();
    if (!c) return;
    const bool multi = zelk::NMultiThread();
    const int cursor = zelk::BeginWaitCursor();
    auto pass = [&](bool parallel, int times) {
        return Timed(parallel, [&] {
            zelk::HeronCanvas::ClearViewBenchResult();
            for (int i = 0; i < times; ++i) c->Canvas()->View()->UpdateViewDirty();
            LogView();
            return int64_t(-1);
        });
    };
    const int64_t mt = pass(true, repeat);
    AddEdit(PassLine("UpdateView Dirty", true, mt));
    AddEdit(Hyphens(25));
    // Only a single update is compared, so both passes do the same amount of work and the ratio
    // holds.
    if (repeat == 1) {
        const int64_t st = pass(false, 1);
        AddEdit(PassLine("UpdateView Dirty", false, st));
        AddEdit(Hyphens(25));
        const QString improvement = ImprovementLine(mt, st);
        if (!improvement.isEmpty()) {
            AddEdit(improvement);
            AddEdit(Hyphens(25));
        }
    }
    zelk::EndWaitCursor(cursor);
    zelk::NSetMultiThread(multi);
}

void DialogBench::onUpdateViewDirty(bool) { updateViewDirty(1); }
void DialogBench::onUpdateViewDirty2(bool) { updateViewDirty(10); }

void DialogBench::onViewCache(bool)
{
    WidgetCanvas* c = Active();
    if (!c) return;
    for (int size : {4096, 2048, 1024}) {
        int w = 0, h = 0;
        NPass pass;
        // Captures w and h by reference so that afterPass can log the size of the image actually
        // returned, which need not be the size asked for. Paired calls both functions before it
        // returns, while these locals still exist.
        pass.run = [&] {
            const zelk::CImage32& image = c->Canvas()->GetViewCache(size, size, false);
            w = image.Width();
            h = image.Height();
            return int64_t(-1);
        };
        pass.afterPass = [&] { AddEdit("Size: " + QString::number(w) + " * " + QString::number(h)); };
        pass.endSeparator = 43;
        Paired("GetViewCache", pass);
    }
}

void DialogBench::onOnUpdate(bool)
{
    WidgetCanvas* c = Active();
    // Covers both a missing canvas and a canvas without an active layer.
    zelk::CVazavLayer* layer = c ? c->Canvas()->Core()->ActiveLayer() : nullptr;
    if (!layer) return;
    if (layer->IsFolder()) {
        AddEdit("Folder mipmap cannot be retrieved");
        return;
    }
    NPass pass;
    pass.run = [layer] {
        layer->OnUpdate(false);
        return int64_t(-1);
    };
    Paired("Layer Mipmap", pass);
}

void DialogBench::onVector(bool)
{
    WidgetCanvas* c = Active();
    zelk::CVazavLayer* layer = c ? c->Canvas()->Core()->ActiveLayer() : nullptr;
    if (!layer) return;
    NPass pass;
    pass.run = [layer] {
        layer->UpdateVectorBuffer();
        return int64_t(-1);
    };
    Paired("UpdateVectorBuffer", pass);
}

void DialogBench::onStroke(bool)
{
    const int cursor = zelk::BeginWaitCursor();
    for (int kind = 0; kind < 4; ++kind) {
        zelk::CImageTile<zelk::CImage32> image;
        std::vector<std::wstring> lines;
        zelk::HeronBench::StrokeTest(kind, image, lines);
        for (const std::wstring& line : lines) AddEdit(QString::fromStdWString(line));
        // The image lives only for this round of the loop, so the host has to take what it needs
        // during the call. Each kind starts with a new image and an empty list of lines.
        if (Host().openImage) Host().openImage(image);
    }
    zelk::EndWaitCursor(cursor);
}

void DialogBench::onStroke2(bool)
{
    // The brush comes from the shared brush control, not from the active canvas, so this test also
    // works with no document open.
    zelk::CBrushInfo* brush = zelk::HM()->Control()->BrushInfo();
    if (!brush) return;
    const int cursor = zelk::BeginWaitCursor();
    zelk::CImageTile<zelk::CImage32> image;
    std::vector<std::wstring> brushLines, viewLines;
    const int64_t ms = zelk::HeronBench::Stroke(5000, 5000, 2000, 2000, brush, image, brushLines, viewLines);
    // All text is written after the stroke has finished, so filling the log does not add to its
    // time.
    AddEdit(QString());
    AddEdit(Hyphens(23));
    AddEdit(QString::fromStdWString(brush->m_name) + "  " + QString::number(ms) + " [ms]");
    AddEdit(Hyphens(23));
    AddEdit("[Brush]");
    for (const std::wstring& line : brushLines) AddEdit(QString::fromStdWString(line));
    AddEdit(QString());
    AddEdit("[View]");
    for (const std::wstring& line : viewLines) AddEdit(QString::fromStdWString(line));
    if (Host().openImage) Host().openImage(image);
    zelk::EndWaitCursor(cursor);
}

void DialogBench::onTheo(bool)
{
    NPass pass;
    // The workload's result passes through Timed as the pass's own time; the clock would count
    // only if it were negative.
    pass.run = [] { return int64_t(zelk::NRunTheoretical(0)); };
    Paired("Theoretical", pass);
}

void DialogBench::onTheo2(bool)
{
    NPass pass;
    pass.run = [] { return int64_t(zelk::NRunTheoretical(1)); };
    Paired("Theoretical 2", pass);
}

void DialogBench::onCombo(int index) { zelk::NSetMaxThread(index); }

void DialogBench::showEvent(QShowEvent* e)
{
    // Tied to showing and hiding, not to construction, so a window that exists but is closed does
    // not keep the counters running.
    QDialog::showEvent(e);
    zelk::VazavBench()->SetEnabled(true);
}

void DialogBench::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    zelk::VazavBench()->SetEnabled(false);
}
