// The menu-text cleaning of translated captions, and the main window's key feed: the
// global key state, the menu-refresh request, swallowed auto-repeats and the clears on
// activation changes and on releasing Control.
#include "_vazav/event/key_state.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk_sys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace zelk {
namespace {

// Runs two static caption cleaners of HeronQt over one table of texts, then feeds hand-made Qt
// events straight into HeronQt::onMainWindowEvent, with no window involved. A feed is judged by
// three results: the two flags handed back, the key state read through IsKeydown, and the text
// caught by the debug sinks. That key state lives outside the HeronQt object, so the fixture
// clears it before and after each test. The activation test adds a second key store, the one
// behind a canvas's event object, and checks that both are emptied together.
struct NMenuTextCase {
    const char* text;
    const char* cleaned; // removeMenuShortcut
    const char* listed;  // r4s
};

class HeronQtMenuText : public ::testing::TestWithParam<NMenuTextCase> {};

TEST_P(HeronQtMenuText, CleansTheAcceleratorMark)
{
    const NMenuTextCase& c = GetParam();
    EXPECT_EQ(HeronQt::removeMenuShortcut(QString::fromUtf8(c.text)), QString::fromUtf8(c.cleaned));
    EXPECT_EQ(HeronQt::r4s(QString::fromUtf8(c.text)), QString::fromUtf8(c.listed));
}

// A mark is "(&", exactly one character and ")". The third column also loses one closing "...":
// "開く(&O)..." becomes "開く..." in the second column and "開く" in the third. Exactly three dots go,
// and just at the end, so "...." leaves "." and "Wait... more..." keeps its first dots. The
// unclosed "Open(&" and "a)(&" must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Captions, HeronQtMenuText,
    ::testing::Values(NMenuTextCase{"ファイル(&F)", "ファイル", "ファイル"},
                      NMenuTextCase{"開く(&O)...", "開く...", "開く"},
                      NMenuTextCase{"Save As...", "Save As...", "Save As"},
                      // An ampersand without the brackets is Qt's own accelerator.
                      NMenuTextCase{"&File", "&File", "&File"},
                      NMenuTextCase{"Save && Quit", "Save && Quit", "Save && Quit"},
                      // The mark goes wherever it stands.
                      NMenuTextCase{"Mid(&M)dle", "Middle", "Middle"}, NMenuTextCase{"(&A)", "", ""},
                      // Another bracketed remark after the mark: the last ")" is not the mark's.
                      NMenuTextCase{"Export(&E) (PNG)", "Export(&E) (PNG)", "Export(&E) (PNG)"},
                      NMenuTextCase{"Size(&AB)", "Size(&AB)", "Size(&AB)"},
                      // Only the last mark.
                      NMenuTextCase{"Two(&A)(&B)", "Two(&A)", "Two(&A)"},
                      NMenuTextCase{"Open(&", "Open(&", "Open(&"}, NMenuTextCase{"a)(&", "a)(&", "a)(&"},
                      NMenuTextCase{"Wait... more...", "Wait... more...", "Wait... more"},
                      NMenuTextCase{"....", "....", "."}, NMenuTextCase{"", "", ""}));

// The dots of "New..." survive here, so retitling an action matches removeMenuShortcut and not
// r4s.
TEST(HeronQtMenuText, MenusAndActionsAreRetitled)
{
    QMenu menu("Layer(&L)");
    QAction action("New(&N)...", nullptr);
    QAction plain("Plain...", nullptr);
    HeronQt::rMenu(&menu);
    HeronQt::rAction(&action);
    HeronQt::rAction(&plain);
    EXPECT_EQ(menu.title(), "Layer");
    EXPECT_EQ(action.text(), "New...");
    EXPECT_EQ(plain.text(), "Plain...");
    // Null is accepted by both calls; there is nothing to compare, so returning normally is the
    // whole check.
    HeronQt::rMenu(nullptr);
    HeronQt::rAction(nullptr);
}

class HeronQtKeyFeed : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key state is shared by the process, so a key left held by an earlier test would make
        // IsKeydown answer true here.
        KeyEventClear();
        // The first sink keeps just the latest text for a line number, while the second gathers
        // its texts in order. Both lambdas capture the fixture, which also owns hq.
        hq.SetDebugSink([this](int line, const QString& text) { lines[line] = text; },
                        [this](const QString& text) { log << text; });
    }
    void TearDown() override { KeyEventClear(); }
    // Feeds one event; returns the two flags as (refresh, consumed).
    std::pair<bool, bool> Feed(QEvent* e)
    {
        // Both flags start as true, so a false in the result proves that the handler wrote it and
        // did not merely leave the flag alone.
        bool refresh = true, consumed = true;
        hq.onMainWindowEvent(refresh, consumed, e);
        return {refresh, consumed};
    }
    std::pair<bool, bool> Key(QEvent::Type type, int key, bool repeat = false)
    {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), repeat);
        return Feed(&e);
    }

    HeronQt hq;
    std::map<int, QString> lines;
    QStringList log;
};

using NFlags = std::pair<bool, bool>;

TEST_F(HeronQtKeyFeed, PressRecordsTheKeyAndAsksForMenus)
{
    EXPECT_EQ(Key(QEvent::KeyPress, Qt::Key_A), NFlags(true, false));
    EXPECT_TRUE(IsKeydown(Qt::Key_A));
    EXPECT_EQ(lines[7], "QEvent::KeyPress: 65");
    EXPECT_EQ(Key(QEvent::KeyRelease, Qt::Key_A), NFlags(false, false));
    EXPECT_FALSE(IsKeydown(Qt::Key_A));
    EXPECT_EQ(lines[7], "QEvent::KeyRelease: 65");
    // An ordinary release writes no log entry; the clearing release of Control further down does.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(HeronQtKeyFeed, AutoRepeatIsSwallowed)
{
    int refreshes = 0;
    // The steps imitate a key held down on a system that reports repeats as release and press
    // pairs. Only the first event is genuine and asks for menus; the other four carry the repeat
    // mark and come back consumed without a refresh.
    const struct {
        QEvent::Type type;
        bool repeat;
        NFlags flags;
    } steps[] = {
        {QEvent::KeyPress, false, {true, false}}, {QEvent::KeyRelease, true, {false, true}},
        {QEvent::KeyPress, true, {false, true}},  {QEvent::KeyRelease, true, {false, true}},
        {QEvent::KeyPress, true, {false, true}},
    };
    for (const auto& step : steps) {
        const NFlags flags = Key(step.type, Qt::Key_Space, step.repeat);
        EXPECT_EQ(flags, step.flags);
        // A bool adds 0 or 1, so the sum counts the refresh requests over the five steps and has
        // to end at 1.
        refreshes += flags.first;
        // The repeated release does not let go of the held key.
        EXPECT_TRUE(IsKeydown(Qt::Key_Space));
    }
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(lines[7], "QEvent::KeyPress: 32");
}

TEST_F(HeronQtKeyFeed, ReleasingControlForgetsEveryHeldKey)
{
    for (int key : {Qt::Key_A, Qt::Key_Shift, Qt::Key_Control}) Key(QEvent::KeyPress, key);
    // Only Control is released, yet A and Shift must be forgotten too, although no release was fed
    // for them.
    Key(QEvent::KeyRelease, Qt::Key_Control);
    for (int key : {Qt::Key_A, Qt::Key_Shift, Qt::Key_Control}) EXPECT_FALSE(IsKeydown(key)) << key;
    EXPECT_EQ(log, QStringList{"QEvent -> ClearKeyState"});
    EXPECT_EQ(lines[7], "QEvent::KeyRelease: " + QString::number(Qt::Key_Control));
}

TEST_F(HeronQtKeyFeed, ShortcutOverrideAsksForMenus)
{
    // Qt sends ShortcutOverride ahead of the key press itself. It asks for a menu refresh but must
    // not record the key, and its debug text carries no key code.
    QKeyEvent e(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Feed(&e), NFlags(true, false));
    EXPECT_EQ(lines[7], "QEvent::ShortcutOverride");
    EXPECT_FALSE(IsKeydown(Qt::Key_S));
}

TEST_F(HeronQtKeyFeed, ActivationChangeClearsGlobalAndCanvasKeys)
{
    HeronManager manager;
    HeronCanvas canvas(&manager);
    canvas.Initialize(64, 64, 72);
    canvas.OnKeyDown(key::Shift);
    // Without this check, the later NoKeydown would also pass on a canvas that had never taken the
    // key.
    ASSERT_FALSE(canvas.Event()->Keys().NoKeydown());
    Key(QEvent::KeyPress, Qt::Key_A);

    // The lambda holds a reference to the local canvas. The source set further down replaces it
    // before the canvas goes out of scope.
    hq.SetActiveCanvasSource([&canvas] { return &canvas; });
    QEvent e(QEvent::ActivationChange);
    EXPECT_EQ(Feed(&e), NFlags(false, false));
    EXPECT_FALSE(IsKeydown(Qt::Key_A));
    EXPECT_TRUE(canvas.Event()->Keys().NoKeydown());

    // Without an active canvas only the global state is cleared.
    hq.SetActiveCanvasSource([] { return static_cast<HeronCanvas*>(nullptr); });
    Key(QEvent::KeyPress, Qt::Key_B);
    EXPECT_EQ(Feed(&e), NFlags(false, false));
    EXPECT_FALSE(IsKeydown(Qt::Key_B));
}

TEST_F(HeronQtKeyFeed, OtherEventsResetBothFlags)
{
    // An event of no interest, and then a null one, must turn both flags from true to false and
    // write no debug line.
    QEvent e(QEvent::WindowTitleChange);
    EXPECT_EQ(Feed(&e), NFlags(false, false));
    EXPECT_EQ(Feed(nullptr), NFlags(false, false));
    EXPECT_TRUE(lines.empty());
}

TEST_F(HeronQtKeyFeed, WithoutSinksNothingIsWritten)
{
    // A fresh object has no sinks set. Control is used because its release takes the clearing
    // path, which writes both a line and a log entry when sinks exist.
    HeronQt quiet;
    bool refresh = false, consumed = false;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    quiet.onMainWindowEvent(refresh, consumed, &press);
    EXPECT_TRUE(refresh);
    quiet.onMainWindowEvent(refresh, consumed, &release);
    EXPECT_FALSE(IsKeydown(Qt::Key_Control));
}

} // namespace
} // namespace zelk
