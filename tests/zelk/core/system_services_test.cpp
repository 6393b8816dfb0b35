/*
 * Tests the services between the program and the desktop: key names, the shared key state, a key
 * history, the clock, modifier keys and the busy cursor. Key events are fed in by hand, and for
 * timed tests the clock is replaced by a function that reads g_now, so durations are exact. The
 * tick source, key state and override cursor outlive a single test, so the tests that change them
 * put them back. Tests that need the window system skip themselves when no GUI application can be
 * had.
 */
#include "zelk/core/libzelk_sys.h"

#include "platform/key_state.h"
#include "tests/zelk/core/qt_test_app.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// The window-system entry through which Qt's own test library simulates keys; it
// updates the modifier state that the platform is asked for.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text,
                                    bool autorep, ushort count);

using namespace zelk;

namespace {

// The time that FakeTick reports. It moves only when a test assigns it, so a test sets it before
// the event it should stamp.
std::atomic<uint64_t> g_now{0};
uint64_t FakeTick() { return g_now.load(); }

// Qt key codes, written out so that the table does not lean on the code under test.
constexpr int kEscape = 0x01000000, kTab = 0x01000001, kBackspace = 0x01000003,
              kReturn = 0x01000004, kEnter = 0x01000005, kInsert = 0x01000006,
              kDelete = 0x01000007, kClear = 0x0100000b, kHome = 0x01000010, kEnd = 0x01000011,
              kLeft = 0x01000012, kUp = 0x01000013, kRight = 0x01000014, kDown = 0x01000015,
              kPageUp = 0x01000016, kPageDown = 0x01000017, kShift = 0x01000020,
              kControl = 0x01000021, kMeta = 0x01000022, kAlt = 0x01000023, kF1 = 0x01000030,
              kMuhenkan = 0x01001122, kBack = 0x01000061;

// ---- Key names ----

TEST(KeyNames, NamedKeysAndOnlyThose)
{
    struct Case {
        int code;
        const wchar_t* name;
    };
    // Function keys are numbered consecutively from kF1, so kF1 + 23 is F24, the last one with a
    // name. Of the two enter keys only kEnter has one. An empty name in the table means that the
    // code must give an empty string.
    const Case cases[] = {
        {32, L"Space"},
        {kEscape, L"Esc"},
        {kTab, L"Tab"},
        {kEnter, L"Enter"},
        {kInsert, L"Insert"},
        {kDelete, L"Delete"},
        {kHome, L"Home"},
        {kEnd, L"End"},
        {kLeft, L"Left"},
        {kUp, L"Up"},
        {kRight, L"Right"},
        {kDown, L"Down"},
        {kShift, L"Shift"},
        {kControl, L"Ctrl"},
        {kAlt, L"Alt"},
        {kF1, L"F1"},
        {kF1 + 9, L"F10"},
        {kF1 + 23, L"F24"},
        {kPageUp, L"PageUp"},
        {kPageDown, L"PageDown"},
        {kBackspace, L"BackSpace"},
        {'+', L"+"},
        {'-', L"-"},
        {kMuhenkan, L"\u7121\u5909\u63db"},
        // Letters, digits and keys without a name.
        {'A', L""},
        {'Z', L""},
        {'0', L""},
        {'9', L""},
        {kF1 + 24, L""}, // F25
        {kF1 - 1, L""},
        {kMeta, L""},
        {kReturn, L""},
        {'!', L""},      // PageUp in another key numbering
        {'"', L""},      // PageDown there
        {kBack, L""},    // BackSpace there
        {107, L""},
        {29, L""},
        {0, L""},
        {-1, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(NKString(c.code), std::wstring(c.name)) << std::hex << c.code;
}

// ---- Key state ----

class KeyState : public ::testing::Test {
protected:
    // The key state is shared by the whole process, so it is cleared on both sides of a test; a
    // key left down would otherwise change the next result.
    void SetUp() override { KeyEventClear(); }
    void TearDown() override { KeyEventClear(); }
};

TEST_F(KeyState, RecordsPressesAndReleases)
{
    EXPECT_FALSE(IsKeydown('A'));
    KeyEventDown('A');
    KeyEventDown(kShift);
    EXPECT_TRUE(IsKeydown('A'));
    EXPECT_TRUE(IsKeydown(kShift));
    EXPECT_FALSE(IsKeydown('B'));
    KeyEventUp('A');
    EXPECT_FALSE(IsKeydown('A'));
    EXPECT_TRUE(IsKeydown(kShift));
    KeyEventUp('C'); // never pressed
    EXPECT_FALSE(IsKeydown('C'));
    KeyEventClear();
    EXPECT_FALSE(IsKeydown(kShift));
}

TEST_F(KeyState, RealTimeCheckWatchesTheToolKeys)
{
    const int watched[] = {'A',    'M',   'Z',    '0',       '9',    kBackspace, kTab,
                           kClear, kEnter, kShift, kControl,  kAlt,   kEscape,    32,
                           kLeft,  kUp,    kRight, kDown,     kInsert, kDelete,   '+',
                           '-',    kMuhenkan, kPageUp, kPageDown, kF1, kF1 + 9};
    const int ignored[] = {kF1 + 10, kMeta, kReturn, kHome, kEnd, 'a', '!', '"', kBack, 107};
    // This history never receives an event, yet its answer changes below: NoKeydownRT looks at the
    // shared key state and not at the recorded events.
    CKeySequence history;
    EXPECT_TRUE(history.NoKeydownRT());
    // Each key is released before the next is pressed, so an unwatched code cannot hide behind an
    // earlier one that is still down.
    for (int code : watched) {
        KeyEventDown(code);
        EXPECT_FALSE(history.NoKeydownRT()) << std::hex << code;
        KeyEventUp(code);
    }
    // These stay down together, and one watched code among them would be enough to fail the check.
    // F11 is here because the watched function keys are only tried up to F10.
    for (int code : ignored) KeyEventDown(code);
    EXPECT_TRUE(history.NoKeydownRT());
}

// ---- Key history ----

class KeyHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source is installed before any key event, so press and release times come from the
        // same clock.
        NSetTickSource(&FakeTick);
        g_now = 5000;
    }
    void TearDown() override { NSetTickSource(nullptr); }

    // GetKey accepts null for outputs that are not wanted. Index 0 is the newest event and larger
    // indices go back in time.
    static uint64_t Code(const CKeySequence& s, int i)
    {
        uint64_t code = 0;
        s.GetKey(&code, nullptr, nullptr, i);
        return code;
    }
    static bool Down(const CKeySequence& s, int i)
    {
        bool down = false;
        s.GetKey(nullptr, &down, nullptr, i);
        return down;
    }

    CKeySequence seq;
};

TEST_F(KeyHistory, TapOfOneKeyIgnoresRepeats)
{
    EXPECT_TRUE(seq.NoKeydown());
    EXPECT_TRUE(seq.OnKeyDown('A'));
    g_now = 5040;
    // The return value tells whether an event was recorded. Had the repeat at 5040 been stored,
    // the duration below would be 210 instead of 250.
    EXPECT_FALSE(seq.OnKeyDown('A')); // auto-repeat
    g_now = 5250;
    EXPECT_TRUE(seq.OnKeyUp('A'));

    uint64_t ms = 0;
    EXPECT_TRUE(seq.UniqueDownUp('A', &ms));
    EXPECT_EQ(ms, 250u);
    EXPECT_FALSE(seq.UniqueDownUp('B', &ms));
    // Two events: the release, the press, then the empty slots.
    EXPECT_EQ(Code(seq, 0), uint64_t('A'));
    EXPECT_FALSE(Down(seq, 0));
    EXPECT_EQ(Code(seq, 1), uint64_t('A'));
    EXPECT_TRUE(Down(seq, 1));
    EXPECT_EQ(Code(seq, 2), 0u);
    // The press went to slot 0 and the release to slot 1. Two steps back from slot 1 pass the
    // start of the ring and end at slot 63.
    EXPECT_EQ(seq.Index(0), 1);
    EXPECT_EQ(seq.Index(2), 63);
    EXPECT_TRUE(seq.NoKeydown());
}

TEST_F(KeyHistory, HeldSetsKeepPressOrder)
{
    seq.OnKeyDown('A');
    seq.OnKeyDown('B');
    seq.OnKeyDown('C');
    EXPECT_EQ(seq.KeyDownNum(), 3);
    // The order of the list is irrelevant, but it must name exactly the held keys: a missing key
    // fails as much as a wrong one.
    EXPECT_TRUE(seq.JustKeydown(std::vector<int>{'C', 'A', 'B'}));
    EXPECT_FALSE(seq.JustKeydown(std::vector<int>{'A', 'B'}));
    EXPECT_FALSE(seq.JustKeydown(std::vector<int>{'A', 'B', 'D'}));
    seq.OnKeyUp('B');
    // KeyState(i) gives the held keys as they were i events ago, in press order. The events are A,
    // B and C down, then B up, so three events back only A was down.
    EXPECT_EQ(seq.KeyState(0), (std::vector<int>{'A', 'C'}));
    EXPECT_EQ(seq.KeyState(1), (std::vector<int>{'A', 'B', 'C'}));
    EXPECT_EQ(seq.KeyState(3), (std::vector<int>{'A'}));
    EXPECT_FALSE(seq.UniqueDownUp('B', nullptr)); // the press before was C's

    seq.OnKeyUp('C');
    seq.OnKeyDown('B');
    seq.OnKeyUp('A');
    // Press A, ..., press B, release A: only B is held.
    EXPECT_TRUE(seq.JustKeydown('B'));
    EXPECT_TRUE(seq.JustKeydown(std::vector<int>{'B'}));
    EXPECT_FALSE(seq.JustKeydown('A'));
    // The newest event is A's release, but the one before it is B's press, so this is no tap of A.
    EXPECT_FALSE(seq.UniqueDownUp('A', nullptr));
}

TEST_F(KeyHistory, ReleaseOfAKeyNotHeldRecordsNothing)
{
    seq.OnKeyDown('A');
    EXPECT_FALSE(seq.OnKeyUp('B'));
    // The newest event is still A's press in slot 0; the refused release took no slot.
    EXPECT_EQ(seq.Index(0), 0);
    EXPECT_EQ(Code(seq, 0), uint64_t('A'));
    EXPECT_TRUE(Down(seq, 0));
    EXPECT_TRUE(seq.JustKeydown('A'));
}

TEST_F(KeyHistory, ClearForgetsHeldKeysButNotEvents)
{
    seq.OnKeyDown('A');
    seq.OnKeyDown('B');
    seq.Clear();
    EXPECT_TRUE(seq.NoKeydown());
    EXPECT_EQ(seq.KeyDownNum(), 0);
    EXPECT_FALSE(seq.OnKeyUp('A'));
    EXPECT_TRUE(seq.JustKeydown(std::vector<int>{}));
    // Clearing moves the newest position to slot 63, so the next event is written to slot 0. The
    // old entries stay readable: 62 steps back from 63 is slot 1, where B's press was stored.
    EXPECT_EQ(seq.Index(0), 63);
    EXPECT_EQ(Code(seq, 62), uint64_t('B')); // slot 1
    EXPECT_TRUE(seq.OnKeyDown('A'));         // a fresh press again
    EXPECT_EQ(seq.Index(0), 0);
}

TEST_F(KeyHistory, RingKeepsTheLast64Events)
{
    // Event e: press of key 1000 + e / 2 for even e, its release for odd e; time 10 e.
    for (int e = 0; e < 65; ++e) {
        // The 65 events are 32 full pairs and one last press. Event 64 presses key 1000 + 32 =
        // 1032 at time 640 and lands in slot 64 mod 64 = 0.
        g_now = uint64_t(10 * e);
        const int key = 1000 + e / 2;
        EXPECT_TRUE(e % 2 == 0 ? seq.OnKeyDown(key) : seq.OnKeyUp(key));
    }
    EXPECT_EQ(seq.Index(0), 0); // the 65th overwrote slot 0
    uint64_t code = 0, time = 0;
    bool down = true;
    // From slot 0, 63 steps back wrap to slot 1, which holds event 1: the release of key 1000 at
    // time 10.
    seq.GetKey(&code, &down, &time, 63); // the second event ever
    EXPECT_EQ(code, 1000u);
    EXPECT_FALSE(down);
    EXPECT_EQ(time, 10u);
    seq.GetKey(&code, &down, &time, 0);
    EXPECT_EQ(code, 1032u);
    EXPECT_TRUE(down);
    EXPECT_EQ(time, 640u);
    EXPECT_TRUE(seq.JustKeydown(1032));
    // Index wraps for any i.
    EXPECT_EQ(seq.Index(64), seq.Index(0));
    // A negative index steps forward instead: one past slot 0 is slot 1.
    EXPECT_EQ(seq.Index(-1), 1);
}

// ---- Clock ----

TEST(AverageTick, MeanOfTheLastTenDurations)
{
    NSetTickSource(&FakeTick);
    CAverageTick avg;
    // With no durations recorded the mean is 0, not a division by zero.
    EXPECT_EQ(avg.ms(), 0u);
    g_now = 100;
    for (uint64_t d : {1, 2, 4}) {
        avg.begin();
        g_now += d;
        avg.end();
    }
    EXPECT_EQ(avg.ms(), 2u); // 7 / 3 truncated

    CAverageTick last10;
    // Twelve durations show that the first two drop out. The mean of all twelve would be 78 / 12 =
    // 6.5 and read as 6, so the expected 7 tells the two cases apart.
    for (uint64_t d = 1; d <= 12; ++d) {
        last10.begin();
        g_now += d;
        last10.end();
    }
    EXPECT_EQ(last10.ms(), 7u); // (3 + ... + 12) / 10 = 7.5
    // A fake source left in place would carry over into whatever test runs next.
    NSetTickSource(nullptr);
}

TEST(SharedClock, NeverRunsBackwards)
{
    uint64_t previous = NTick();
    for (int i = 0; i < 1000; ++i) {
        const uint64_t now = NTick();
        // Stopping at the first failure avoids up to a thousand messages for one broken clock.
        ASSERT_GE(now, previous);
        previous = now;
    }
}

// ---- Window-system services ----

bool HaveGuiApplication() { return zelk::test::QtTestGuiApplication() != nullptr; }

// The modifier state comes from the held flags; the key itself is only a carrier. No window is
// needed, so null is passed.
void PressModifiers(QEvent::Type type, int key, Qt::KeyboardModifiers held)
{
    qt_handleKeyEvent(nullptr, type, key, held, QString(), false, 1);
}

TEST(ModifierKeys, NotPressedWithoutAGuiApplication)
{
    // This can only be observed while the process has no application object, so the test depends
    // on running before one is created and skips otherwise.
    if (QCoreApplication::instance()) GTEST_SKIP() << "an application already runs";
    EXPECT_FALSE(ModifierKeydown(MODIFIER_COMMAND));
    EXPECT_FALSE(ModifierKeydown(MODIFIER_SHIFT));
    EXPECT_FALSE(platform::ModifierKeyDown(platform::kKeyShift));
}

TEST(ModifierKeys, CommandAndShiftFollowTheWindowSystem)
{
    if (!HaveGuiApplication()) GTEST_SKIP() << "a non-GUI application runs";
    struct Case {
        Qt::KeyboardModifiers held;
        bool command, shift;
    };
    // Command follows Qt's ControlModifier, which Qt maps to the Command key on macOS. Alt and
    // Meta set neither flag, and their row follows one with both set, so it also shows that old
    // modifiers are dropped.
    const Case cases[] = {
        {Qt::NoModifier, false, false},
        {Qt::ShiftModifier, false, true},
        {Qt::ControlModifier, true, false},
        {Qt::ControlModifier | Qt::ShiftModifier, true, true},
        {Qt::AltModifier | Qt::MetaModifier, false, false},
    };
    for (const Case& c : cases) {
        PressModifiers(QEvent::KeyPress, 'A', c.held);
        EXPECT_EQ(ModifierKeydown(MODIFIER_COMMAND), c.command) << int(c.held);
        EXPECT_EQ(ModifierKeydown(MODIFIER_SHIFT), c.shift) << int(c.held);
        // Codes the platform does not query, and none at all, read as not held.
        EXPECT_FALSE(ModifierKeydown(MODIFIER_NONE));
        EXPECT_FALSE(ModifierKeydown(TModifierKey(58)));
        EXPECT_FALSE(platform::ModifierKeyDown(0));
    }
    // Ending with no modifiers held keeps the simulated state from reaching later tests.
    PressModifiers(QEvent::KeyRelease, 'A', Qt::NoModifier);
    EXPECT_FALSE(ModifierKeydown(MODIFIER_SHIFT));
}

TEST(BusyCursor, NestedPairsEndWithTheOutermost)
{
    if (!HaveGuiApplication()) GTEST_SKIP() << "a non-GUI application runs";
    // A cursor left over from elsewhere would make every check below meaningless, so the test
    // stops here.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const int outer = BeginWaitCursor();
    const int inner = BeginWaitCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack. Ending the inner pair must leave the wait cursor of
    // the outer one visible.
    EndWaitCursor(inner);
    // This must be an ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndWaitCursor(outer);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EndWaitCursor(0); // unpaired: nothing to pop
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BusyCursor, OffTheGuiThreadChangesNothing)
{
    if (!HaveGuiApplication()) GTEST_SKIP() << "a non-GUI application runs";
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Starting from true means that the false expected below must have been written by the thread.
    bool shown = true;
    std::thread brush([&shown] {
        const int token = BeginWaitCursor();
        shown = QGuiApplication::overrideCursor() != nullptr;
        EndWaitCursor(token);
    });
    // join() orders the thread's write to shown before the read that follows, so a plain bool is
    // enough.
    brush.join();
    EXPECT_FALSE(shown);
    // An unpaired end from the other thread must not pop the GUI thread's cursor.
    const int token = BeginWaitCursor();
    // The temporary thread is joined in the same statement; destroying it unjoined would end the
    // program through std::terminate.
    std::thread([] { EndWaitCursor(0); }).join();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    // The token from the GUI thread must still end its own pair after the foreign call.
    EndWaitCursor(token);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
