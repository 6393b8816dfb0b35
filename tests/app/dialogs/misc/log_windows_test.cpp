// The benchmark window's lines, its thread count and the documents it needs, and the Help
// menu's debug dialog.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "app/dialogs/dialog_bench.h"
#include "app/dialogs/dialog_debug.h"
#include "app/dialogs/misc/dialog_debug2.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "app/shell/desktop_opener.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"
#include "zelk/core/vazav_bench.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A clock that stands still: every pass takes 0 ms.
uint64_t StillClock() { return 1000; }

// Installs the fixed clock for one scope. The destructor also runs when an ASSERT leaves the test
// early, so the still clock does not leak into later tests.
struct NStillClock {
    NStillClock() { zelk::NSetTickSource(&StillClock); }
    ~NStillClock() { zelk::NSetTickSource(nullptr); }
};

// Counts whole lines that match exactly, trailing blanks included. That matters for the pass line
// with a rate, which ends in a blank when the time is 0.
int CountLines(const QString& log, const QString& line) { return log.split('\n').count(line); }

// The opener is installed as a plain function without context, so the count has to be global, and
// a test must reset it before use.
int g_opened = 0;
bool CountOpen(const QUrl&)
{
    ++g_opened;
    return true;
}

} // namespace

// The rate is 1000 / ms cut to a whole number: 25 ms gives 40, and 3000 ms gives 0. At 0 ms the
// rate is left out, avoiding a division by zero, but the blank before it stays.
TEST(BenchmarkLines, PassAndImprovementLines)
{
    struct NCase {
        const char* label;
        bool parallel;
        int64_t ms;
        bool fps;
        const char* line;
    };
    const NCase passes[] = {
        {"UpdateView", true, 0, true, "UpdateView (MT): 0 [ms] "},
        {"UpdateView", false, 25, true, "UpdateView (ST): 25 [ms] 40 [fps]"},
        {"UpdateView", true, 3000, true, "UpdateView (MT): 3000 [ms] 0 [fps]"},
        {"Layer Mipmap", false, 7, false, "Layer Mipmap (ST): 7 [ms]"},
        {"GetViewCache", true, 0, false, "GetViewCache (MT): 0 [ms]"},
    };
    for (const NCase& c : passes) EXPECT_EQ(DialogBench::PassLine(c.label, c.parallel, c.ms, c.fps), c.line);
    // The factor is the second time divided by the first, with six significant digits: 10 / 4
    // gives x2.5. A first time of 0 gives an empty line instead of a division by zero.
    const std::tuple<int64_t, int64_t, const char*> improvements[] = {
        {0, 10, ""},
        {4, 10, "Improvement: x2.5"},
        {3, 10, "Improvement: x3.33333"},
        {10, 0, "Improvement: x0"},
    };
    for (const auto& c : improvements)
        EXPECT_EQ(DialogBench::ImprovementLine(std::get<0>(c), std::get<1>(c)), std::get<2>(c));
}

TEST(BenchmarkLines, TheThreadComboSetsTheWorkerCountForTheRun)
{
    DialogBench d(nullptr);
    EXPECT_TRUE(d.Log().startsWith(QString::number(zelk::NProcessorNum()) + " Threads CPU\n"));
    QComboBox* combo = d.ThreadCombo();
    // Entry 0 is the default and entries 1 to 16 are fixed counts, so the combo index is itself
    // the thread count. The default's label is clamped to 1 to 16, while the CPU line in the log
    // shows the unclamped number.
    ASSERT_EQ(combo->count(), 17);
    EXPECT_EQ(combo->itemText(0),
              "Default (" + QString::number(std::clamp(zelk::NProcessorNum(), 1, 16)) + ")");
    EXPECT_EQ(combo->itemText(1), "1 Threads");
    EXPECT_EQ(combo->itemText(16), "16 Threads");
    combo->setCurrentIndex(3);
    EXPECT_FALSE(zelk::NMaxThreadAuto());
    EXPECT_EQ(zelk::NMaxThread(), 3);
    // Going back to entry 0 also undoes the fixed count, which would otherwise stay in force for
    // later tests.
    combo->setCurrentIndex(0);
    EXPECT_TRUE(zelk::NMaxThreadAuto());
}

class BenchmarkRuns : public cmdfix::CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        m_bench = CreateDialogBench();
        // Empties the log, which a new dialog starts with its CPU line, so the tests can compare
        // the whole text.
        m_bench->onClear(false);
    }
    void TearDown() override
    {
        m_bench->hide();
        CommandFixture::TearDown();
    }
    DialogBench* m_bench = nullptr;
};

TEST_F(BenchmarkRuns, ZeroMillisecondPassesShowNoRateAndNoImprovement)
{
    NStillClock still;
    // The run logs both a parallel and a serial pass, so the multithreading flag is noted here and
    // must have its old value afterwards.
    const bool multi = zelk::NMultiThread();
    m_bench->onUpdateView(false);
    const QString log = m_bench->Log();
    EXPECT_EQ(CountLines(log, "UpdateView (MT): 0 [ms] "), 1) << log.toStdString();
    EXPECT_EQ(CountLines(log, "UpdateView (ST): 0 [ms] "), 1);
    EXPECT_EQ(CountLines(log, QString(25, '-')), 2);
    // With a first time of 0 the improvement text is empty, and no such line may be logged.
    EXPECT_FALSE(log.contains("Improvement"));
    EXPECT_EQ(zelk::NMultiThread(), multi);
}

TEST_F(BenchmarkRuns, TenDirtyRedrawsLogOneParallelLineAndNoSerialOne)
{
    NStillClock still;
    m_bench->onUpdateViewDirty2(false);
    EXPECT_EQ(CountLines(m_bench->Log(), "UpdateView Dirty (MT): 0 [ms]"), 1);
    EXPECT_FALSE(m_bench->Log().contains("(ST)"));
    // Cleared in between so that the second count covers the serial variant alone.
    m_bench->onClear(false);
    m_bench->onUpdateViewDirty(false);
    EXPECT_EQ(CountLines(m_bench->Log(), "UpdateView Dirty (ST): 0 [ms]"), 1);
}

TEST_F(BenchmarkRuns, AFolderHasNoMipmapAndTheCacheSizesAreLogged)
{
    // The folder must be active before the call, since the message depends on it. Comparing the
    // whole log shows that no timing line follows.
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->SetActive(cmdfix::kFolderA); }));
    m_bench->onOnUpdate(false);
    EXPECT_EQ(m_bench->Log(), "Folder mipmap cannot be retrieved");
    m_bench->onClear(false);
    NStillClock still;
    m_bench->onViewCache(false);
    const QString log = m_bench->Log();
    // Here substrings are counted, not whole lines, so other text on the line does not matter.
    // Three parallel and three serial passes make six sizes, one for each pass.
    EXPECT_EQ(log.count("GetViewCache (MT): 0 [ms]"), 3);
    EXPECT_EQ(log.count("GetViewCache (ST): 0 [ms]"), 3);
    EXPECT_EQ(CountLines(log, QString(43, '-')), 3);
    EXPECT_EQ(log.count("Size: "), 6);
}

TEST_F(BenchmarkRuns, LinesWhileHiddenAreDroppedAndEitherWindowHiddenStopsTheProfiler)
{
    m_bench->hide();
    W()->addBench("hidden");
    W()->addBench(std::vector<std::wstring>{L"hidden too"});
    W()->beginBench();
    W()->endBench("hidden bench: ");
    // Shows the same dialog again. The log is still empty, so lines sent while it was hidden are
    // dropped and not held back for later.
    CreateDialogBench();
    EXPECT_EQ(m_bench->Log(), "");
    EXPECT_TRUE(zelk::VazavBench()->Enabled());
    ASSERT_TRUE(m_debug->isVisible());
    // The profiler runs only while both windows are visible: hiding this one stops it although the
    // benchmark window stays open, and showing it again restarts it.
    m_debug->hide();
    EXPECT_FALSE(zelk::VazavBench()->Enabled());
    EXPECT_TRUE(m_bench->isVisible());
    CreateDialogDebug();
    EXPECT_TRUE(zelk::VazavBench()->Enabled());
}

// With a window but no canvas, each document benchmark must return before it logs anything. The
// log is cleared first so that the CPU line does not count.
TEST(BenchmarkWithoutCanvas, TheDocumentBenchmarksDoNothing)
{
    NWindow w;
    DialogBench* b = CreateDialogBench();
    b->onClear(false);
    b->onUpdateView(false);
    b->onUpdateViewDirty(false);
    b->onUpdateViewDirty2(false);
    b->onViewCache(false);
    b->onOnUpdate(false);
    b->onVector(false);
    EXPECT_EQ(b->Log(), "");
    b->hide();
}

TEST_F(BenchmarkRuns, TheHelpDebugDialogDumpsOnlyWithACanvasAndIsMadeOnce)
{
    // The counting opener keeps the click from launching a real viewer. The previous one is put
    // back at the end.
    const zelk::TUrlOpener before = zelk::SetUrlOpener(&CountOpen);
    g_opened = 0;
    ASSERT_TRUE(MenuDialogHooks().showDebugDialog);
    W()->onHelpDebugDialog();
    auto* d = W()->findChild<DialogDebug2*>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->m_buttons[0]->text(), "Show Img/Copy");
    EXPECT_EQ(d->m_buttons[1]->text(), "---");
    d->m_buttons[0]->click();
    EXPECT_EQ(g_opened, 1);
    // The buttons labelled or treated as placeholders must not open anything, so the count stays
    // at 1.
    d->m_buttons[1]->click();
    d->m_buttons[2]->click();
    EXPECT_EQ(g_opened, 1);
    d->hide();
    // A second call must show the existing child dialog again and not add another to the window.
    W()->onHelpDebugDialog();
    EXPECT_EQ(W()->findChildren<DialogDebug2*>().size(), 1);
    d->hide();
    zelk::SetUrlOpener(before);
}

TEST(DebugLogLines, InformationLabelsAndMilliseconds)
{
    DialogDebug d(nullptr);
    d.onInfo(false);
    const QStringList lines = d.Log().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // The resolution depends on the machine, so only the form of the line is checked.
    EXPECT_TRUE(QRegularExpression("^logicalDotsPerInchX: \\d+$").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], "UIMag: " + QString::number(zelk::CVazav::UIMag(), 'g', 6));
    d.onClear(false);
    d.AddEditMs("Paint", 12);
    EXPECT_EQ(d.Log(), "Paint: 12 ms");
    // Indices -1 and 9 lie outside the labels and must be ignored, leaving each at "---". Index 8
    // is accepted, and 1000 / 7 is cut to 142.
    for (int index : {-1, 9}) d.SetLabelFps(index, "Out", 5);
    for (int i = 0; i < DialogDebug::LABEL_COUNT; ++i) EXPECT_EQ(d.Label(i), "---") << i;
    d.SetLabelFps(8, "Refresh", 7);
    EXPECT_EQ(d.Label(8), "Refresh: 7 ms -> 142 fps");
}
