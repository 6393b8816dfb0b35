// The real main window, built offscreen: its tool actions, its start-up texts by
// language, the wiring of its menu actions, its diagnostic logs, the shared network
// access and the memory release that keeps every undo step.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/dialog_bench.h"
#include "app/dialogs/dialog_debug.h"
#include "app/i18n/translation_manager.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_connect.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "zelk/core/http_manager.h"
#include "zelk/core/qt_settings.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace main_window_test {

namespace {

// Whether the receiver listened to the action (its menu always does); that connection
// is gone afterwards.
bool Connected(QAction* a, QObject* receiver)
{
    // The null slot matches whatever slot of the receiver is wired to the signal, so no slot name
    // is needed. disconnect returns true when it removed something, so asking twice about the same
    // pair gives true, then false.
    return QObject::disconnect(a, SIGNAL(triggered()), receiver, nullptr);
}

TEST(MainWindowStart, NineteenToolActionsWithIconsAndStatusTipsOnlyTheBrushChecked)
{
    // Index 1 is English in the language table below and wins over the locale there, so the status
    // tips can be compared with English texts.
    NWindow f(1);
    const char* const tips[] = {"Brush Tool",     "Eraser Tool",       "Dot Tool",      "Liquify Tool",
                                "Move Tool",      "Bucket Tool",       "Gradient Tool", "Fill Tool",
                                "Lasso Fill",     "Select Tool",       "Lasso Tool",    "MagicWand Tool",
                                "SelectPen Tool", "SelectEraser Tool", "Text Tool",     "Operation Tool",
                                "Divide Tool",    "Eyedropper Tool",   "Hand Tool"};
    const auto& tools = f.w->ToolActions();
    // An ASSERT, since the loop reads tips[i] and a longer tool list would run past the array's 19
    // entries.
    ASSERT_EQ(tools.size(), 19u);
    for (size_t i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(tools[i]->isCheckable());
        EXPECT_EQ(tools[i]->isChecked(), i == 0);
        EXPECT_TRUE(tools[i]->text().isEmpty());
        EXPECT_TRUE(tools[i]->objectName().isEmpty());
        EXPECT_FALSE(tools[i]->icon().isNull());
        EXPECT_EQ(tools[i]->statusTip(), tips[i]);
        EXPECT_EQ(tools[i]->parent(), f.w.get());
    }
}

struct NLanguageCase {
    // An invalid QVariant stands for no stored choice, and the locale then decides: Italian gives
    // a retitled menu, English does not. "junk" is a choice that is no number, and it counts as
    // not English even under an English locale.
    QVariant index;
    QLocale locale;
    bool retitled;
    // The titles and text shown at start (UTF-8).
    const char* edit;
    const char* file;
    const char* selectAll;
};

class MainWindowLanguage : public ::testing::TestWithParam<NLanguageCase> {};

// English keeps the form's Edit title; every other choice, also a language without a
// catalogue of its own, shows " Edit" from the first character on, and a language with a
// catalogue shows its own texts without their "(&X)" suffixes, whose Edit title starts
// with a blank too.
TEST_P(MainWindowLanguage, TheEditMenuIsRetitledUnlessEnglishWasChosen)
{
    const NLanguageCase& c = GetParam();
    NWindow f(c.index, c.locale);
    const QString title = f.ui().menu_Edit->title();
    EXPECT_EQ(title.startsWith(' '), c.retitled) << title.toStdString();
    EXPECT_EQ(title, QString::fromUtf8(c.edit));
    EXPECT_EQ(f.ui().menu_File->title(), QString::fromUtf8(c.file));
    EXPECT_EQ(f.ui().action_SelectAll->text(), QString::fromUtf8(c.selectAll));
    // The Help title is the same in all five rows, the Japanese one included, so it has no field
    // in the case.
    EXPECT_EQ(f.ui().menu_Help->title(), "&Help");
}

INSTANTIATE_TEST_SUITE_P(
    Table, MainWindowLanguage,
    ::testing::Values(
        NLanguageCase{1, QLocale(QLocale::Italian, QLocale::Italy), false, "&Edit", "&File", "&All"},
        NLanguageCase{QVariant(), QLocale(QLocale::Italian, QLocale::Italy), true, " Edit", "&File", "&All"},
        NLanguageCase{QVariant(), QLocale(QLocale::English), false, "&Edit", "&File", "&All"},
        NLanguageCase{"junk", QLocale(QLocale::English), true, " Edit", "&File", "&All"},
        NLanguageCase{2, QLocale(QLocale::English), true, " 編集", "ファイル", "全て選択"}));

QUrl g_opened;
// Takes the place of the desktop's opener and reports success, so the test sees the url without a
// folder window coming up. The url goes to a global because a plain function has nowhere else to
// leave it.
bool RecordOpen(const QUrl& url)
{
    g_opened = url;
    return true;
}

TEST(MainWindowConnect, EveryRowWhoseSlotExistsIsWiredAndTheNineLeftOutAreNot)
{
    NWindow f(1);
    const zelk::TUrlOpener previous = zelk::SetUrlOpener(&RecordOpen);
    g_opened = QUrl();
    // Triggered before the row loop, because Connected cuts each connection it finds there.
    f.ui().action_HelpConfig->trigger();
    zelk::SetUrlOpener(previous);
    EXPECT_EQ(g_opened, QUrl::fromLocalFile(zelk::HQ()->m_dataPath));

    std::set<std::string> rows;
    for (const NMenuConnection& row : g_menuConnections) {
        SCOPED_TRACE(row.action);
        // insert gives false in second for a name already in the set, so a row listed twice fails
        // here. The set also serves the two counts further down.
        EXPECT_TRUE(rows.insert(row.action).second) << "twice";
        QAction* a = f.w->findChild<QAction*>(row.action, Qt::FindDirectChildrenOnly);
        ASSERT_NE(a, nullptr);
        const QByteArray slot = QByteArray(row.slot) + "()";
        // Both sides must agree: a row whose slot the window has must be connected, and a row
        // naming a slot it lacks must not be. indexOfSlot looks up the full signature, hence the
        // "()" added to the bare name, and gives -1 when there is no such slot.
        EXPECT_EQ(Connected(a, f.w.get()), f.w->metaObject()->indexOfSlot(slot.constData()) >= 0);
    }
    // Wired to the application object instead of the window, so it has no row of its own and is
    // the 1 in the sum below.
    EXPECT_TRUE(Connected(f.ui().action_HelpQt, qApp));
    EXPECT_EQ(f.ui().action_HelpQt->statusTip(), "Show the Qt library's About box");

    const char* const unconnected[] = {"action_LayerAddPen",   "action_LayerAddAdjust", "action_LayerAdd64",
                                       "action_LayerAddLM",    "action_LayerRemoveLM",  "action_LayerApplyLM",
                                       "action_LayerEnableLM", "action_WindowP0",       "action_WindowP1"};
    for (const char* name : unconnected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rows.count(name), 0u);
        QAction* a = f.w->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_FALSE(Connected(a, f.w.get()));
    }
    // Every other action but the 16 recent entries has its row.
    int others = 0;
    for (QAction* a : f.w->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = a->objectName();
        // Tool actions have an empty object name, so the prefix leaves them out. The pattern drops
        // action_File0 to 7 and action_FileFolder0 to 7.
        if (!name.startsWith("action_") ||
            QRegularExpression("^action_File(Folder)?[0-7]$").match(name).hasMatch())
            continue;
        ++others;
    }
    // Closes the gap the row loop leaves: an action added to the form without a row raises others
    // and fails here, until it gets a row or joins the unconnected list and its 9.
    EXPECT_EQ(others, int(rows.size()) + 1 + 9);
}

// The number in "[n] text" of the log's last numbered line.
int LastNumber(const QString& log)
{
    const auto lines = log.split('\n');
    // Searched from the end because lines without a number can follow a numbered one: "[7] one\n"
    // splits into "[7] one" and "", and the empty piece is passed over to reach 7.
    for (int i = lines.size() - 1; i >= 0; --i) {
        const auto m = QRegularExpression("^\\[(\\d+)\\] ").match(lines[i]);
        if (m.hasMatch()) return m.captured(1).toInt();
    }
    return -1;
}

TEST(MainWindowLog, LinesAreNumberedOnlyWhileTheWindowShowsThemAndTheirBoxIsChecked)
{
    NWindow f(1);
    DialogDebug* d = CreateDialogDebug();
    ASSERT_EQ(d, GetDialogDebug());
    EXPECT_EQ(d->windowTitle(), "Debug Log");
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    d->onClear(false);
    f.w->addDebug("one");
    // Later numbers are checked relative to this one, so the test does not depend on how many
    // lines were logged before it.
    const int first = LastNumber(d->Log());
    ASSERT_GE(first, 0);
    EXPECT_EQ(d->Log(), "[" + QString::number(first) + "] one\n");

    d->SetAddLog(false);
    f.w->addDebug("silent");
    f.w->addDebugWM("silent too");
    d->SetAddWMLog(true);
    f.w->addDebugWM("wm");
    // Of the three lines sent since "one" just "wm" arrived, and it carries the very next number:
    // a dropped line uses none up.
    EXPECT_EQ(LastNumber(d->Log()), first + 1);
    EXPECT_FALSE(d->Log().contains("silent"));

    d->hide();
    // Switched on again while hidden, so that the hidden window is the one reason left for
    // "hidden" to be dropped. The labels, unlike the lines, are kept up to date meanwhile.
    d->SetAddLog(true);
    f.w->addDebug("hidden");
    f.w->setDebug(3, "label while hidden");
    f.w->setDebug(9, "no such label");
    f.w->setDebugFps(4, "Paint", 3);
    f.w->setDebugFps(5, "Idle", 0);
    EXPECT_EQ(d->Label(3), "label while hidden");
    // 1000 / 3 is cut to 333, and a time of 0 ms shows 0 fps instead of being divided by.
    EXPECT_EQ(d->Label(4), "Paint: 3 ms -> 333 fps");
    EXPECT_EQ(d->Label(5), "Idle: 0 ms -> 0 fps");
    EXPECT_EQ(CreateDialogDebug(), d);
    EXPECT_TRUE(d->isVisible());
    f.w->addDebug(std::vector<std::wstring>{L"wide ü", L"two"});
    EXPECT_FALSE(d->Log().contains("hidden"));
    // Each entry of the vector is a line with its own number: first + 2 for "wide ü" and first + 3
    // for "two", since "hidden" took none.
    EXPECT_EQ(LastNumber(d->Log()), first + 3);
    EXPECT_TRUE(d->Log().contains("[" + QString::number(first + 2) + "] wide ü\n\n["));
    d->SetAddWMLog(false);
    d->hide();
}

TEST(MainWindowLog, BenchmarkLinesReachOnlyAShownWindowAndCarryTheirMilliseconds)
{
    NWindow f(1);
    f.w->addBench("before the window");
    DialogBench* b = CreateDialogBench();
    EXPECT_EQ(b->windowTitle(), "Benchmark Log");
    b->onClear(false);
    f.w->beginBench();
    f.w->endBench("Gaussian Blur:");
    f.w->addBench(std::vector<std::wstring>{L"a", L"b"});
    // The time differs from run to run, so any digits will do, while the anchors make the pattern
    // cover the whole log.
    EXPECT_TRUE(QRegularExpression("^Gaussian Blur:\\d+ \\[ms\\]\na\nb$").match(b->Log()).hasMatch())
        << b->Log().toStdString();
    b->hide();
    f.w->addBench("while hidden");
    EXPECT_FALSE(b->Log().contains("while hidden"));
}

TEST(MainWindowNetwork, TheSharedAccessIsMadeAndConnectedOnce)
{
    NWindow f(1);
    DialogDebug* d = CreateDialogDebug();
    d->onClear(false);
    f.w->initHttp();
    f.w->initHttp();
    // The debug window stays shown during both calls, as a hidden one would drop the lines and
    // leave nothing to count.
    EXPECT_EQ(d->Log().count("[Http::Init]"), 1);
    d->hide();
}

// The memory warning of a failed save frees the display caches of every canvas window, not
// only the saving one's, and keeps every undo step.
TEST(MainWindowMemory, HeapSecureKeepsEveryUndoStepOfEveryCanvasWindow)
{
    NWindow f(1);
    std::vector<zelk::HeronCanvas*> canvases;
    for (int i = 0; i < 2; ++i) {
        auto* window = new WidgetCanvas(nullptr, nullptr);
        ASSERT_TRUE(window->Initialize(64, 64, 72, zelk::Layer32Bpp));
        f.w->Central()->Area()->addSubWindow(window)->show();
        canvases.push_back(window->Canvas());
    }
    ASSERT_EQ(f.w->Children().size(), 2u);
    // Both canvases are made alike, so the first one's layer count serves as the starting point
    // for both.
    const int layers = canvases[0]->Engine().LayerNum();
    for (zelk::HeronCanvas* c : canvases) {
        ASSERT_EQ(c->RunEdit([](zelk::CVazavEditContext& e) { zelk::EventLayerAdd(e, zelk::LayerAdd8Bpp); }),
                  zelk::THeronGuard::Done);
        ASSERT_EQ(c->Engine().LayerNum(), layers + 1);
        c->GetViewCache(32, 32, false);
        // The cache is brought to at least 32 pixels first, so that a width of 1 or less after
        // heapSecure shows it was freed.
        ASSERT_GE(c->GetViewCache().Width(), 32);
    }

    static_cast<ICanvasHost*>(f.w.get())->heapSecure();
    for (zelk::HeronCanvas* c : canvases) {
        EXPECT_LE(c->GetViewCache().Width(), 1);
        ASSERT_TRUE(c->CanUndo());
        c->OnUndo();
        EXPECT_EQ(c->Engine().LayerNum(), layers);
    }
    f.w->Central()->Area()->closeAllSubWindows();
}

// Cancel at the first document's question ended only that document's close: the next
// document asked the same question at once, and a No there lost it. Cancel keeps
// the program and every document open, and nothing further is asked.
TEST(MainWindowClose, CancelAtTheFirstQuestionKeepsEveryDocumentAndAsksNoMore)
{
    NWindow f(1);
    for (int i = 0; i < 2; ++i) {
        auto* window = new WidgetCanvas(nullptr, nullptr);
        ASSERT_TRUE(window->Initialize(64, 64, 72, zelk::Layer32Bpp));
        window->SetUnsavedMark(true);
        f.w->Central()->Area()->addSubWindow(window)->show();
    }
    ASSERT_EQ(f.w->Children().size(), 2u);
    QStringList asked;
    // The hook reads this by reference, so assigning No further down changes its answer without
    // setting a new hook.
    int answer = QMessageBox::Cancel;
    SetCanvasPromptHook([&](const NCanvasPrompt& p) {
        asked << p.text;
        return answer;
    });
    // close returns false when the window refuses its close event, which is how the Cancel shows
    // here.
    EXPECT_FALSE(f.w->close());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(f.w->Children().size(), 2u);
    EXPECT_FALSE(zelk::HQ()->m_shutdown);

    answer = QMessageBox::No;
    f.w->Central()->Area()->closeAllSubWindows();
    // The hook refers to locals of this test, so it has to be gone before they are.
    SetCanvasPromptHook(nullptr);
}

} // namespace

} // namespace main_window_test
