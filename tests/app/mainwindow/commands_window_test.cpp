// The Window and Help menus on the real main window, offscreen: a second view shares
// the document, the language and configuration-folder choices ask and close only when
// something changes, the restore questions leave everything when cancelled, the help
// switches invert their setting, the debug entries change nothing, and the dialogs of
// other parts are reached through their hooks.
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_manager.h"
#include "app/i18n/trans_main.h"
#include "app/i18n/trans_mh.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "app/shell/message_box.h"
#include "app/web/heron_net.h"
#include "tests/app/mainwindow/menu_commands_doc.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_settings.h"
#include "zelk/core/vazav.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace menucmd;

// Calls the menu slots of a real main window directly and checks what they leave behind: settings,
// engine snapshots, step counts, message boxes and log lines. The tests swap process-wide seams
// (message box runner, dialog hooks, URL opener, web roots) for recorders, so each test has to
// undo its own swaps before the next one runs. NAnswers does this by scope for message boxes,
// keeping every message and replying with a preset button. Hooks and the opener are put back by
// hand, in most tests before the results are checked.
struct NAnswers {
    std::vector<NMessage> shown;
    // Cancel is the default, so a test that sets nothing checks the refused path; a test that
    // wants the action carried out sets Ok first.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    TMessageBoxRunner previous;
    NAnswers()
    {
        // The runner captures this, so the object must stay in place while it is installed. It
        // reads answer at the moment a box is shown, which lets a test change the reply after
        // construction.
        previous = SetMessageBoxRunner([this](const NMessage& m) {
            shown.push_back(m);
            return answer;
        });
    }
    // Puts back the runner that was active at construction. Nested instances therefore have to end
    // in reverse order, as locals do.
    ~NAnswers() { SetMessageBoxRunner(previous); }
};

struct NSettingRow {
    const char* name;
    void (MainWindow::*slot)();
    // Takes the window because the fast save flag is read from it; the other rows read system or
    // static state and ignore the argument.
    std::function<bool(MainWindow&)> read;
};

TEST(HelpCommands, EachSwitchInvertsItsSettingAndBackAgain)
{
    NMenuWindow m;
    zelk::CVazavSystem& s = *zelk::HM()->System();
    const NSettingRow rows[] = {
        {"multi-thread", &MainWindow::onHelpMT, [](MainWindow&) { return zelk::NMultiThread(); }},
        {"brush thread", &MainWindow::onHelpEventThread, [&](MainWindow&) { return s.EventThread(); }},
        {"update dirty", &MainWindow::onHelpBrushDirty,
         [](MainWindow&) { return zelk::CVazav::UpdateDirty(); }},
        {"fast save", &MainWindow::onHelpFastQVP, [](MainWindow& w) { return w.saveQvpFast(); }},
        {"update region", &MainWindow::onHelpDebugUpdateRegion,
         [&](MainWindow&) { return s.ShowUpdateRegion(); }},
        {"last stroke", &MainWindow::onHelpDebugShowStroke, [&](MainWindow&) { return s.ShowLastStroke(); }},
        {"last fragment", &MainWindow::onHelpDebugShowFragment,
         [&](MainWindow&) { return s.ShowLastFragment(); }},
        {"layer ids", &MainWindow::onHelpDebugLayer,
         [](MainWindow&) { return zelk::CVazav::DebugLayerID(); }},
    };
    // Taken before any switch is touched, so the comparison at the end covers the sixteen switch
    // calls as well as the five debug entries.
    const std::vector<uint64_t> before = Snapshot(m.engine());
    for (const NSettingRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The starting value is read, not assumed, so either default works. With was = true the
        // reads must give false, then true; the second call also leaves the setting as later tests
        // expect it.
        const bool was = row.read(*m.w());
        (m.w()->*row.slot)();
        EXPECT_EQ(row.read(*m.w()), !was);
        (m.w()->*row.slot)();
        EXPECT_EQ(row.read(*m.w()), was);
    }
    for (auto slot : {&MainWindow::onHelpDebug0, &MainWindow::onHelpDebug1, &MainWindow::onHelpDebug2,
                      &MainWindow::onHelpDebug3, &MainWindow::onHelpDebug4})
        (m.w()->*slot)();
    EXPECT_EQ(Snapshot(m.engine()), before);
    EXPECT_EQ(m.steps(), 0);
}

TEST(HelpCommands, TheSameLanguageAsksNothingAndAnotherOneIsSavedOnClose)
{
    NMenuWindow m;
    NAnswers answers;
    const int current = m.w()->LanguageIndex();
    m.w()->onHelpLangIndex(current);
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_FALSE(zelk::HQ()->m_shutdown);

    // Picks an index that is sure to differ: 5 when the current one is 2, otherwise 2.
    const int other = current == 2 ? 5 : 2;
    m.w()->onHelpLangIndex(other);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, Trans_StrMain(66));
    // The box was answered with Cancel, and the new index is still taken and the shutdown flag
    // set: here the reply does not hold the change back.
    EXPECT_EQ(m.w()->LanguageIndex(), other);
    EXPECT_TRUE(zelk::HQ()->m_shutdown);
    // Reads the index through a separate settings object, so the check does not lean on the
    // window's own copy.
    const std::unique_ptr<QSettings> s(zelk::NewSettings(zelk::HQ()->m_dataPath + "Language.ini"));
    EXPECT_EQ(s->value("language/index").toInt(), other);
    // The flag lives in shared state that outlasts this window. Left set, it would break the tests
    // that expect it to be false.
    zelk::HQ()->m_shutdown = false;
}

TEST(HelpCommands, CancelledQuestionsLeaveBrushesGradientsAndTheFolderChoice)
{
    NMenuWindow m;
    NAnswers answers;
    // Counts calls of the hook that supplies the built-in gradients. Zero at the end shows the
    // cancelled restore stopped before asking for them, which the list size alone could not show.
    int builtIns = 0;
    NMenuDialogHooks h;
    h.builtInGrads = [&](std::vector<zelk::CGradMapMaker>&) { ++builtIns; };
    const NMenuDialogHooks previous = SetMenuDialogHooks(h);
    const size_t brushes = m.w()->BrushList().brushes.size();
    const size_t grads = m.w()->Grads().size();
    const bool mhConfig = zelk::HQ()->UseMhConfig();
    m.w()->onHelpRestoreBrushMH();
    m.w()->onHelpRestoreGrads();
    m.w()->onHelpUseMhConfig();
    m.w()->onWindowInitialize();
    SetMenuDialogHooks(previous);
    // Must stop the test on failure, since the lines below index entries 0 to 3. The order of the
    // entries is the order of the four calls above.
    ASSERT_EQ(answers.shown.size(), 4u);
    EXPECT_EQ(answers.shown[0].text, Trans_StrMH(0));
    EXPECT_EQ(answers.shown[1].text, Trans_StrMH(1));
    // The question depends on the current choice: text 310 when the flag is off, 311 when it is
    // on.
    EXPECT_EQ(answers.shown[2].text, Trans_StrMain(310 + (mhConfig ? 1 : 0)));
    EXPECT_EQ(answers.shown[3].text, Trans_StrMain(62));
    EXPECT_EQ(m.w()->BrushList().brushes.size(), brushes);
    EXPECT_EQ(m.w()->Grads().size(), grads);
    EXPECT_EQ(builtIns, 0);
    EXPECT_EQ(zelk::HQ()->UseMhConfig(), mhConfig);
    EXPECT_FALSE(zelk::HQ()->m_shutdown);
}

TEST(HelpCommands, RestoringTheGradientsReplacesTheListWithTheBuiltInOnes)
{
    NMenuWindow m;
    NAnswers answers;
    answers.answer = QMessageBox::Ok;
    NMenuDialogHooks h;
    h.builtInGrads = [](std::vector<zelk::CGradMapMaker>& list) { list.resize(3); };
    const NMenuDialogHooks previous = SetMenuDialogHooks(h);
    // Nine entries before and three from the hook keep the outcomes apart: 9 would mean an
    // untouched list, 12 an appended one, 3 a replaced one.
    m.w()->Grads().resize(9);
    m.w()->onHelpRestoreGrads();
    SetMenuDialogHooks(previous);
    EXPECT_EQ(m.w()->Grads().size(), 3u);
}

QUrl g_opened;
// Returning true reports the page as taken, so the command has no reason to show the address in a
// message box.
bool RecordUrl(const QUrl& url)
{
    g_opened = url;
    return true;
}

TEST(HelpCommands, TheWebsiteOpensASecurePageAndTheDialogsGoThroughTheirHooks)
{
    NMenuWindow m;
    const zelk::TUrlOpener previousOpener = zelk::SetUrlOpener(RecordUrl);
    // The site is the web service's root the settings give.
    HeronNet::SetRoots(QStringLiteral("https://service.example/"), QString());
    m.w()->onHelpOfficial();
    HeronNet::SetRoots(QString(), QString());
    zelk::SetUrlOpener(previousOpener);
    EXPECT_EQ(g_opened, QUrl("https://service.example/"));

    // One list records both facts: its order shows which hook each command reached, and "?"
    // appears if a hook gets a parent other than the main window.
    std::vector<QString> runs;
    NMenuDialogHooks h;
    h.runAbout = [&](QWidget* p) { runs.push_back(p == m.w() ? "about" : "?"); };
    h.runStaff = [&](QWidget* p) { runs.push_back(p == m.w() ? "staff" : "?"); };
    h.showDebugDialog = [&](QWidget* p) { runs.push_back(p == m.w() ? "debug" : "?"); };
    h.toggleScriptEditor = [&](QWidget* p) { runs.push_back(p == m.w() ? "script" : "?"); };
    const NMenuDialogHooks previous = SetMenuDialogHooks(h);
    m.w()->onHelpAbout();
    m.w()->onHelpStaff();
    m.w()->onHelpDebugDialog();
    m.w()->onBrushBS();
    SetMenuDialogHooks(previous);
    EXPECT_EQ(runs, (std::vector<QString>{"about", "staff", "debug", "script"}));

    // Before the hooks are installed each says so, once.
    const NMenuDialogHooks none = SetMenuDialogHooks(NMenuDialogHooks());
    m.w()->onHelpAbout();
    m.w()->onBrushAdd();
    m.w()->onColorGradEdit();
    SetMenuDialogHooks(none);
    // Three commands ran once each with an empty hook set, so one line apiece gives 3. They must
    // also return normally instead of calling an empty function.
    EXPECT_EQ(m.logCount("is used before its hook is installed"), 3);
}

TEST(WindowCommands, ASecondViewShowsAndEditsTheSameDocument)
{
    NMenuWindow m;
    zelk::HeronData* data = m.doc().Data();
    m.w()->onWindowNewView();
    const std::vector<WidgetCanvas*> children = m.w()->Children();
    ASSERT_EQ(children.size(), 2u);
    // Compares pointers, not contents: a second view with an equal copy of the document would fail
    // here.
    EXPECT_EQ(children[1]->Canvas()->Data(), data);
    EXPECT_EQ(m.w()->AC(), children[1]);
    // Runs once, on the window's current view; the snapshots of both views' engines must then
    // agree because they work on the same data.
    m.w()->onFilterNegaPosi();
    EXPECT_EQ(Snapshot(children[0]->Canvas()->Engine()), Snapshot(children[1]->Canvas()->Engine()));
}

TEST(BrushCommands, TheBasePointIsClearedBetweenStrokesOnly)
{
    NMenuWindow m;
    zelk::CBrushInfo* info = zelk::HM()->Control()->Brush().Info();
    ASSERT_NE(info, nullptr);
    // Any values other than -1 would do, since -1 is what the command writes when it clears the
    // point.
    info->m_prop.m_scriptBaseX = 12.0;
    info->m_prop.m_scriptBaseY = 34.0;
    // While the stroke is held the command must leave 12 in place. After the release the same call
    // sets both coordinates to -1.
    m.holdStroke(true);
    m.w()->onBrushInitBase();
    m.holdStroke(false);
    EXPECT_EQ(info->m_prop.m_scriptBaseX, 12.0);
    m.w()->onBrushInitBase();
    EXPECT_EQ(info->m_prop.m_scriptBaseX, -1.0);
    EXPECT_EQ(info->m_prop.m_scriptBaseY, -1.0);
}

} // namespace

namespace {

using namespace menucmd;

TEST(BrushCommands, EachManagementEntryReachesItsOwnCommand)
{
    NMenuWindow m;
    // All nine commands share one hook and differ only in the value they pass. Comparing the whole
    // sequence catches swapped entries, a missing call and a doubled one.
    std::vector<TBrushManageCommand> seen;
    NMenuDialogHooks h;
    h.brushManage = [&](TBrushManageCommand c) { seen.push_back(c); };
    const NMenuDialogHooks previous = SetMenuDialogHooks(h);
    const std::pair<void (MainWindow::*)(), TBrushManageCommand> rows[] = {
        {&MainWindow::onBrushStore, TBrushManageCommand::Store},
        {&MainWindow::onBrushAdd, TBrushManageCommand::Add},
        {&MainWindow::onBrushAddMaterial, TBrushManageCommand::AddMaterial},
        {&MainWindow::onBrushAddScript, TBrushManageCommand::AddScript},
        {&MainWindow::onBrushAddGroup, TBrushManageCommand::AddGroup},
        {&MainWindow::onBrushDuplicate, TBrushManageCommand::Duplicate},
        {&MainWindow::onBrushRemove, TBrushManageCommand::Remove},
        {&MainWindow::onBrushExport, TBrushManageCommand::Export},
        {&MainWindow::onBrushImport, TBrushManageCommand::Import},
    };
    // Filled in the same loop that makes the calls, so a new row in the table extends the
    // expectation by itself.
    std::vector<TBrushManageCommand> expected;
    for (const auto& row : rows) {
        (m.w()->*row.first)();
        expected.push_back(row.second);
    }
    SetMenuDialogHooks(previous);
    EXPECT_EQ(seen, expected);
}

// The two entries work through their checked state alone; a busy canvas is still
// refused with its line.
TEST(ColorCommands, RestoreAndSelectedPaletteChangeNothingAndRefuseWhileBusy)
{
    NMenuWindow m;
    const zelk::CVazavControl& control = *zelk::HM()->Control();
    const uint32_t fore = control.Color().argb;
    const std::vector<uint64_t> before = Snapshot(m.engine());
    m.w()->onColorRestore();
    m.w()->onColorSelectedPalette();
    m.holdStroke(true);
    m.w()->onColorRestore();
    m.w()->onColorSelectedPalette();
    m.holdStroke(false);
    // The two calls before the hold must log no refusal and the two during it one each, hence 2.
    EXPECT_EQ(m.logCount("isMenuForbidden Brushing"), 2);
    EXPECT_EQ(control.Color().argb, fore);
    EXPECT_EQ(Snapshot(m.engine()), before);
}

} // namespace
