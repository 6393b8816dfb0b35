// The about box (its list and the clicks that open the log windows) and the name prompt
// of the snap-guide save.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/dialogs/dialog_bench.h"
#include "app/dialogs/dialog_debug.h"
#include "app/dialogs/misc/dialog_about.h"
#include "app/dialogs/misc/dialog_snap.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "tests/app/mainwindow/command_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The two callbacks handed to the dialog only raise counters, so a test can tell which log window
// would open, and how often, without creating either. The counters stand before the dialog because
// members are initialised in declaration order.
struct NAbout {
    int debug = 0, bench = 0;
    DialogAbout d{nullptr, [this] { ++debug; }, [this] { ++bench; }};
    // Clicks sends nothing to a dialog that is not visible, so it has to be shown here first.
    NAbout() { d.show(); }
};

// One click per character: 'p' plain on the dialog, 's' with Shift on the dialog, 'l'
// plain on the label, 'i' plain inside the library list.
void Clicks(DialogAbout& d, const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        // A click can close the dialog, so visibility is tested before each key and the rest of
        // the string is dropped once it is gone.
        if (!d.isVisible()) return;
        QWidget* target = &d;
        if (*k == 'l') target = d.findChild<QLabel*>();
        // An item view takes its mouse events on the viewport, so the click is sent there and not
        // to the list widget itself.
        if (*k == 'i') target = d.m_list->viewport();
        const Qt::KeyboardModifiers mods = *k == 's' ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::mouseClick(target, Qt::LeftButton, mods, QPoint(3, 3));
    }
}

} // namespace

TEST(AboutDialog, ShowsTheVersionAndTheEightLibrariesInOrder)
{
    NAbout a;
    EXPECT_EQ(a.d.windowTitle(), "ver 2.11.23");
    const char* names[] = {"Qt", "Boost", "Snappy", "TinyXml", "Little CMS", "Lua", "PicoJSON", "gif-h"};
    // An ASSERT, because the loop below dereferences item(i), which is null past the end of the
    // list.
    ASSERT_EQ(a.d.m_list->count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(a.d.m_list->item(i)->text().startsWith(QString(names[i]) + " - ")) << i;
    EXPECT_EQ(a.d.m_list->focusPolicy(), Qt::NoFocus);
}

TEST(AboutDialog, TheSeventhPlainOrShiftClickOpensItsWindowAndCloses)
{
    struct NCase {
        const char* clicks;
        int debug, bench;
        bool closed;
    };
    // Plain and Shift clicks are counted apart and neither resets the other: "ppppppsssp" reaches
    // its seventh plain click after three Shift ones, and "spspspspspss" holds seven Shift clicks
    // among five plain. Clicks on the label count as plain, 3 + 2 + 2 in "pppllpp", while those
    // inside the list count for nothing.
    const NCase cases[] = {
        {"pppppp", 0, 0, false}, {"ppppppp", 1, 0, true},        {"ppppppsssp", 1, 0, true},
        {"ssssss", 0, 0, false}, {"sssssss", 0, 1, true},        {"spspspspspss", 0, 1, true},
        {"pppllpp", 1, 0, true}, {"iiiiiiiiiiiii", 0, 0, false}, {"ppppppiiiip", 1, 0, true},
    };
    for (const NCase& c : cases) {
        // A new dialog for each case starts both counts at zero.
        NAbout a;
        Clicks(a.d, c.clicks);
        EXPECT_EQ(a.debug, c.debug) << c.clicks;
        EXPECT_EQ(a.bench, c.bench) << c.clicks;
        EXPECT_EQ(!a.d.isVisible(), c.closed) << c.clicks;
    }
}

// Through the Help menu's hook: each opening counts from zero, and the log windows are
// made once and reused.
TEST(AboutDialog, TheHelpCommandOpensTheDebugLogAndLaterTheSameBenchmarkLog)
{
    NWindow w;
    ASSERT_TRUE(MenuDialogHooks().runAbout);
    // Has to be called before onHelpAbout: the zero timer fires once the modal dialog's own event
    // loop runs, and only then is there an active modal widget to click.
    auto clickModal = [](const char* keys) {
        QTimer::singleShot(0, [keys] {
            auto* d = qobject_cast<DialogAbout*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            Clicks(*d, keys);
            // A dialog still open after its clicks is rejected here, otherwise onHelpAbout would
            // not return.
            if (d->isVisible()) d->reject();
        });
    };
    // Six clicks in this opening and one in the next make seven together, yet no window may show,
    // which proves that the count does not carry over.
    clickModal("pppppp");
    w.w->onHelpAbout();
    EXPECT_TRUE(!GetDialogDebug() || !GetDialogDebug()->isVisible());
    clickModal("p");
    w.w->onHelpAbout();
    EXPECT_TRUE(!GetDialogDebug() || !GetDialogDebug()->isVisible());
    clickModal("ppppppp");
    w.w->onHelpAbout();
    DialogDebug* debug = GetDialogDebug();
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->isVisible());
    EXPECT_EQ(debug->windowTitle(), "Debug Log");
    // Hidden so that the visibility check at the end can only pass if the later clicks show the
    // window again.
    debug->hide();
    clickModal("sssssss");
    w.w->onHelpAbout();
    ASSERT_NE(GetDialogBench(), nullptr);
    EXPECT_TRUE(GetDialogBench()->isVisible());
    EXPECT_EQ(GetDialogBench()->windowTitle(), "Benchmark Log");
    GetDialogBench()->hide();
    clickModal("ppppppp");
    w.w->onHelpAbout();
    EXPECT_EQ(GetDialogDebug(), debug);
    EXPECT_TRUE(debug->isVisible());
    debug->hide();
}

namespace {

// AnswerSnap receives nothing but the dialog, so Save passes the name and the typing choice in
// through these globals, and the text first offered comes back through g_offered.
QString g_typed;
bool g_typeIt = false;
QString g_offered;

int AnswerSnap(DialogSnap& d)
{
    // Read before any typing, which would replace the offered name.
    g_offered = d.m_edit->text();
    if (g_typeIt) {
        d.m_edit->selectAll();
        // keyClicks with an empty string sends no key at all, so the selected text is removed with
        // a Backspace.
        if (g_typed.isEmpty())
            QTest::keyClick(d.m_edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(d.m_edit, g_typed);
    }
    // The cancel marker is typed like any other name before the dialog is rejected, so a save that
    // ignored the answer would show up in Names().
    return g_typed == "<cancel>" ? QDialog::Rejected : QDialog::Accepted;
}

class SnapSave : public cmdfix::CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // The earlier runner is kept and put back in TearDown, so later tests do not get
        // AnswerSnap.
        m_before = DialogSnap::SetRunner(&AnswerSnap);
    }
    void TearDown() override
    {
        DialogSnap::SetRunner(m_before);
        CommandFixture::TearDown();
    }
    void Save(const QString& name, bool type = true)
    {
        g_typed = name;
        g_typeIt = type;
        W()->onSnapSave();
    }
    QStringList Names() const
    {
        QStringList out;
        for (const zelk::CSnapData& s : Engine().Snaps()) out << QString::fromStdWString(s.m_name);
        return out;
    }
    DialogSnap::TRunner m_before = nullptr;
};

} // namespace

TEST_F(SnapSave, TheNameIsOfferedAsUntitledAndKeptAsTyped)
{
    // Accepted without typing, so the guide is stored under the offered name. The next save clears
    // the field and stores an empty name, which is not replaced by "Untitled".
    Save("", false);
    EXPECT_EQ(g_offered, "Untitled");
    Save("");
    Save("  two words ");
    Save("<cancel>");
    // Newest first, with the outer spaces kept and no entry for the cancelled save.
    EXPECT_EQ(Names(), (QStringList{"  two words ", "", "Untitled"}));
}

TEST_F(SnapSave, TheEleventhGuideDropsTheOldest)
{
    QStringList expected;
    for (int i = 0; i < 11; ++i) {
        Save("guide " + QString::number(i));
        // Prepending mirrors the engine's newest-first order. After guides 0 to 10 the last entry
        // is "guide 0", the one that has to go, which leaves 10 down to 1.
        expected.prepend("guide " + QString::number(i));
    }
    expected.removeLast();
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Names().size(), 10);
}
