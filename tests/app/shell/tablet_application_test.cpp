// The application object the test program runs on: open requests parked before the
// main window is known and opened at once afterwards, the command line taking the
// same road, the pen's proximity events, and an event whose handler runs out of
// memory.
#include "_vazav/heron/heron_manager.h"
#include "app/shell/tablet_application.h"
#include "tests/zelk/codec/bounded_child.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/tile_pool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileOpenEvent>
#include <QTabletEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

struct NFakeMainWindow : IShellMainWindow {
    QStringList opened;
    QStringList debug;
    std::vector<QEvent::Type> proximity;

    void OpenRequested(const QString& path) override { opened << path; }
    void AddDebug(const QString& line) override { debug << line; }
    void TabletProximity(QTabletEvent* e) override { proximity.push_back(e->type()); }
    void MemoryShort() override { ++memoryWarnings; }
    void DropDisplayCaches() override { ++cachesDropped; }
    bool OperationRunning() const override { return operationRunning; }
    bool operationRunning = false;
    int memoryWarnings = 0;
    int cachesDropped = 0;
};

QTabletEvent PenEvent(QEvent::Type type)
{
    return QTabletEvent(type, QPointF(), QPointF(), QTabletEvent::Stylus, QTabletEvent::Pen, 0, 0, 0, 0, 0, 0,
                        Qt::NoModifier, 1, Qt::LeftButton, Qt::LeftButton);
}

class TabletApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(app(), nullptr);
        app()->SetMainWindow(nullptr);
        // A stroke an earlier test began and never ended (a release that never came)
        // leaves the pen down for the application, which holds every memory warning
        // back: each test starts with the pen up.
        QTabletEvent up = PenEvent(QEvent::TabletRelease);
        QCoreApplication::sendEvent(app(), &up);
        gMacOpenParam.clear();
        tablet().proximity = false;
        tablet().proximityInRange = false;
    }
    void TearDown() override
    {
        app()->SetMainWindow(nullptr);
        gMacOpenParam.clear();
    }
    static TabletApplication* app() { return dynamic_cast<TabletApplication*>(QCoreApplication::instance()); }
    static zelk::CTablet& tablet() { return *zelk::HM()->Tablet(); }
    static bool SendOpen(const QString& path)
    {
        QFileOpenEvent e(path);
        return QCoreApplication::sendEvent(app(), &e);
    }
    static bool SendProximity(QEvent::Type type)
    {
        QTabletEvent e(type, QPointF(), QPointF(), QTabletEvent::Stylus, QTabletEvent::Pen, 0, 0, 0, 0, 0, 0,
                       Qt::NoModifier, 1, Qt::NoButton, Qt::NoButton);
        return QCoreApplication::sendEvent(app(), &e);
    }
    NFakeMainWindow window;
};

TEST_F(TabletApplicationTest, EarlyRequestsAreParkedAndTheLastWins)
{
    EXPECT_TRUE(SendOpen("/home/u/first.qvp"));
    EXPECT_TRUE(SendOpen("/home/u/second.png"));
    EXPECT_EQ(GetMacOpenParam(), "/home/u/second.png");
    // Reading does not consume it, and storing the window opens nothing by itself: the
    // start-up tick picks the parked path up.
    EXPECT_EQ(GetMacOpenParam(), "/home/u/second.png");
    app()->SetMainWindow(&window);
    EXPECT_TRUE(window.opened.isEmpty());
}

TEST_F(TabletApplicationTest, RequestWithTheWindowOpensAtOnce)
{
    app()->SetMainWindow(&window);
    EXPECT_TRUE(SendOpen("/home/u/late.qvp"));
    EXPECT_EQ(window.opened, QStringList{"/home/u/late.qvp"});
    EXPECT_TRUE(GetMacOpenParam().isEmpty());
}

TEST_F(TabletApplicationTest, EmptyRequestKeepsTheParkedPath)
{
    SendOpen("/home/u/kept.qvp");
    EXPECT_TRUE(SendOpen(QString()));
    EXPECT_EQ(GetMacOpenParam(), "/home/u/kept.qvp");
}

TEST_F(TabletApplicationTest, CommandLineTakesTheOpenRoad)
{
    const QString here = QDir::currentPath();
    app()->ParkCommandLine({"/usr/bin/mistheron", "relative.qvp", "file:///tmp/b%20c.png", "", "/abs/d.png"});
    EXPECT_EQ(GetMacOpenParam(), "/abs/d.png");

    app()->SetMainWindow(&window);
    app()->ParkCommandLine({"mistheron", "relative.qvp", "file:///tmp/b%20c.png"});
    EXPECT_EQ(window.opened, (QStringList{here + "/relative.qvp", "/tmp/b c.png"}));
}

TEST_F(TabletApplicationTest, ProgramNameAloneIsNoRequest)
{
    app()->ParkCommandLine({"/usr/bin/mistheron"});
    app()->ParkCommandLine({});
    EXPECT_TRUE(GetMacOpenParam().isEmpty());
}

TEST_F(TabletApplicationTest, ProximityBeforeTheWindowChangesNothing)
{
    tablet().proximityInRange = true;
    EXPECT_TRUE(SendProximity(QEvent::TabletLeaveProximity));
    EXPECT_TRUE(tablet().proximityInRange);
    tablet().proximityInRange = false;
    EXPECT_TRUE(SendProximity(QEvent::TabletEnterProximity));
    EXPECT_FALSE(tablet().proximity);
    EXPECT_FALSE(tablet().proximityInRange);
}

struct NProximityCase {
    QEvent::Type type;
    bool firstBefore, inRangeBefore;
    bool firstAfter, inRangeAfter;
    const char* line;
};

class TabletApplicationProximity : public TabletApplicationTest,
                                   public ::testing::WithParamInterface<NProximityCase> {};

TEST_P(TabletApplicationProximity, SetsThePenStateLogsAndForwards)
{
    const NProximityCase& c = GetParam();
    tablet().proximity = c.firstBefore;
    tablet().proximityInRange = c.inRangeBefore;
    app()->SetMainWindow(&window);
    EXPECT_TRUE(SendProximity(c.type));
    EXPECT_EQ(tablet().proximity, c.firstAfter);
    EXPECT_EQ(tablet().proximityInRange, c.inRangeAfter);
    EXPECT_EQ(window.debug, QStringList{c.line});
    ASSERT_EQ(window.proximity.size(), 1u);
    EXPECT_EQ(window.proximity[0], c.type);
}

INSTANTIATE_TEST_SUITE_P(
    Events, TabletApplicationProximity,
    ::testing::Values(NProximityCase{QEvent::TabletEnterProximity, false, false, true, true,
                                     "QEvent::TabletEnterProximity"},
                      // Leaving clears only the in-range flag; the first flag stays once set.
                      NProximityCase{QEvent::TabletLeaveProximity, true, true, true, false,
                                     "QEvent::TabletLeaveProximity"},
                      NProximityCase{QEvent::TabletLeaveProximity, false, false, false, false,
                                     "QEvent::TabletLeaveProximity"}));

// A receiver whose handler runs out of memory, as a standard container does, for the
// events of one type, and counts the others.
class NMemoryHungry : public QObject {
public:
    static QEvent::Type Hungry() { return QEvent::Type(QEvent::User + 71); }
    int handled = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == Hungry()) throw std::bad_alloc();
        if (e->type() != QEvent::User) return QObject::event(e);
        ++handled;
        return true;
    }
};

// A file dialog when a limit on the address space leaves less than the reserve, with no
// shortage noted: a large export leaves the heap at the limit, and the dialog's folder
// thread then ran out of memory and ended the program as the user went to save. Tight
// memory lends the reserve as a shortage does. Run in a forked child under a limit; the
// child starts from no noted shortage, and tells when the events before it had one.
TEST_F(TabletApplicationTest, AFileDialogUnderAnAddressSpaceLimitNearlyReachedGetsTheReserve)
{
    if (!zelk::test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    app()->SetMainWindow(&window);
    enum : int { kUntold = 1, kKept = 2, kDropped = 4, kNotBack = 8, kEarlierShortage = 16 };
    struct NCase {
        const char* what;
        int64_t marginMiB;
        bool tight;
    };
    const NCase cases[] = {
        {"a few MiB left", 8, true},
        {"a little less than the reserve left", 60, true},
        {"far more than the reserve left", 4096, false},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        const zelk::test::NChildOutcome r = zelk::test::RunBoundedChild(
            [&] {
                if (app()->MemoryShortEvents() != 0) return int(kEarlierShortage);
                zelk::detail::MemoryShortCount() = 0;
                rlimit limit{};
                limit.rlim_cur = limit.rlim_max = rlim_t(zelk::test::ChildStatusKiB("VmSize") * 1024 +
                                                         c.marginMiB * int64_t(zelk::test::kChildMiB));
                if (setrlimit(RLIMIT_AS, &limit) != 0) return int(kUntold);
                int failed = 0;
                const int dropped = window.cachesDropped;
                {
                    const TabletApplication::CModalHeadroom headroom;
                    if (app()->HoldsMemoryReserve() == c.tight) failed |= kKept;
                    if ((window.cachesDropped != dropped) != c.tight) failed |= kDropped;
                }
                if (!app()->HoldsMemoryReserve()) failed |= kNotBack;
                return failed;
            },
            uint64_t(1) << 40);
        ASSERT_TRUE(r.finished) << "the child died";
        if (r.answer == kEarlierShortage)
            GTEST_SKIP() << "an earlier test dropped an event for want of memory";
        EXPECT_EQ(r.answer & kUntold, 0) << "the limit could not be set";
        EXPECT_EQ(r.answer & kKept, 0) << (c.tight ? "the reserve was kept" : "the reserve was lent");
        EXPECT_EQ(r.answer & kDropped, 0)
            << "the caches were dropped or kept against what the memory left asks";
        EXPECT_EQ(r.answer & kNotBack, 0) << "the reserve was not taken back after the dialog";
    }
}

TEST_F(TabletApplicationTest, AnEventThatRunsOutOfMemoryIsDroppedWithOneWarningAndTheProgramGoesOn)
{
    app()->SetMainWindow(&window);
    NMemoryHungry receiver;
    const int before = app()->MemoryShortEvents();
    QEvent hungry(NMemoryHungry::Hungry());
    // It ended the program (std::terminate) before.
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &hungry));
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &hungry));
    EXPECT_EQ(app()->MemoryShortEvents(), before + 2);
    // The warning waits for the event loop, so no box runs inside the failed delivery.
    EXPECT_EQ(window.memoryWarnings, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.memoryWarnings, 1);
    // Queued events still arrive, and a later shortage warns again.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(NMemoryHungry::Hungry()));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.handled, 1);
    EXPECT_EQ(window.memoryWarnings, 2);
}

// A pen press whose release never came (the pen taken away mid-stroke, a grab
// elsewhere) held every later memory warning back for the rest of the session: a pen
// that moves with no button held, or leaves the tablet, is up again. A move with the
// button held keeps it down.
TEST_F(TabletApplicationTest, APenWhoseReleaseWasLostIsUpOnceItHoversOrLeaves)
{
    app()->SetMainWindow(&window);
    NMemoryHungry receiver;
    QEvent hungry(NMemoryHungry::Hungry());
    const struct {
        const char* name;
        QEvent::Type type;
        Qt::MouseButtons buttons;
        bool up;
    } cases[] = {
        {"a move with the button held", QEvent::TabletMove, Qt::LeftButton, false},
        {"a move with no button", QEvent::TabletMove, Qt::NoButton, true},
        {"leaving the tablet", QEvent::TabletLeaveProximity, Qt::NoButton, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTabletEvent press = PenEvent(QEvent::TabletPress);
        QCoreApplication::sendEvent(app(), &press);
        const int before = window.memoryWarnings;
        QCoreApplication::sendEvent(&receiver, &hungry);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.memoryWarnings, before);
        QTabletEvent after(c.type, QPointF(), QPointF(), QTabletEvent::Stylus, QTabletEvent::Pen, 0, 0, 0, 0,
                           0, 0, Qt::NoModifier, 1, Qt::NoButton, c.buttons);
        QCoreApplication::sendEvent(app(), &after);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.memoryWarnings, before + (c.up ? 1 : 0));
        QTabletEvent release = PenEvent(QEvent::TabletRelease);
        QCoreApplication::sendEvent(app(), &release);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.memoryWarnings, before + 1);
    }
}

// A shortage inside a long operation (its progress delivers the events meanwhile): a
// box opened there covered the operation's Cancel and came back at every quiet spell
// while the operation went on running short, boxes piling up over a dialog that could
// no longer be reached. The box waits for the operation's end, whether the shortage
// came before its warning was posted or after.
TEST_F(TabletApplicationTest, AShortageInsideALongOperationIsToldOnceItHasEnded)
{
    app()->SetMainWindow(&window);
    NMemoryHungry receiver;
    QEvent hungry(NMemoryHungry::Hungry());
    for (const bool postedFirst : {false, true}) {
        SCOPED_TRACE(postedFirst ? "posted before the operation began" : "during the operation");
        const int before = window.memoryWarnings;
        window.operationRunning = !postedFirst;
        QCoreApplication::sendEvent(&receiver, &hungry);
        window.operationRunning = true;
        for (int k = 0; k < 3; ++k) {
            QCoreApplication::sendEvent(&receiver, &hungry);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(window.memoryWarnings, before);
        window.operationRunning = false;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.memoryWarnings, before + 1);
    }
}

// A file dialog once memory has run short: it reads its folder on a thread of its own,
// whose failed allocation ended the program (and the unsaved work with it) when the
// user went to save. The displays' caches go and the warning's reserve is lent for the
// dialog's life; before any shortage a dialog costs the display nothing.
TEST_F(TabletApplicationTest, AFileDialogAfterAShortageGetsTheReserveAndTheCachesForItsLife)
{
    app()->SetMainWindow(&window);
    ASSERT_TRUE(app()->HoldsMemoryReserve());
    if (app()->MemoryShortEvents() == 0 && zelk::MemoryShortNoted() == 0) {
        const TabletApplication::CModalHeadroom headroom;
        EXPECT_EQ(window.cachesDropped, 0);
        EXPECT_TRUE(app()->HoldsMemoryReserve());
    }
    zelk::NoteMemoryShort();
    {
        const TabletApplication::CModalHeadroom headroom;
        EXPECT_EQ(window.cachesDropped, 1);
        EXPECT_FALSE(app()->HoldsMemoryReserve());
    }
    EXPECT_TRUE(app()->HoldsMemoryReserve());
}

// A receiver that makes a picture of 16 MiB worth of tiles for its event and counts
// how many of them memory refused: the blit way of going on without them.
class NTileHungry : public QObject {
public:
    uint64_t refused = 0;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        zelk::CImageTile<zelk::CImage32> picture;
        if (!picture.Resize(2048, 2048)) return true;
        const zelk::NRECT whole(0, 0, 2048, 2048);
        picture.TileAllocRect(&whole);
        refused += picture.TilesRefused();
        return true;
    }
};

// What the child answers: the bits of the checks that failed.
enum : int { kSetUp = 1, kNoRefusal = 2, kWarnedUnderThePen = 4, kNotWarned = 8, kWarnedTwice = 16 };

// A stroke, a fill or a filter that memory refused a tile for went on without it, and
// its picture came out short there without a word. The window now warns after the
// event, not while the pen is down (a box would take the stroke), and not again at
// once for shortages that go on.
TEST_F(TabletApplicationTest, ATileMemoryRefusedIsToldOnceThePenIsUp)
{
    if (!zelk::test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    zelk::detail::NTileZeroer::WaitIdle(2000);
    const zelk::test::NChildOutcome r = zelk::test::RunBoundedChild(
        [&] {
            app()->SetMainWindow(&window);
            QCoreApplication::processEvents();
            // Shortages that earlier tests of this process noted are told first, and
            // their warning keeps the next one back for a while: the child starts after.
            if (zelk::MemoryShortNoted() != 0 || app()->MemoryShortEvents() != 0) {
                for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
                std::this_thread::sleep_for(TabletApplication::MEMORY_SHORT_QUIET + std::chrono::seconds(1));
            }
            const int told = window.memoryWarnings;
            // The pool's kept tiles would serve the picture without the heap.
            zelk::CImageTile<zelk::CImage32> drain;
            if (!zelk::test::TakeKeptTiles(drain)) return int(kSetUp);
            NTileHungry receiver;
            QTabletEvent press = PenEvent(QEvent::TabletPress);
            QCoreApplication::sendEvent(&receiver, &press);
            std::vector<void*> balloon;
            if (!zelk::test::ShortOfMemory(balloon, int64_t(16) << 20, 40)) return int(kSetUp);
            QEvent hungry(QEvent::User);
            QCoreApplication::sendEvent(&receiver, &hungry);
            int failed = receiver.refused == 0 ? kNoRefusal : 0;
            QCoreApplication::processEvents();
            if (window.memoryWarnings != told) failed |= kWarnedUnderThePen;
            QTabletEvent release = PenEvent(QEvent::TabletRelease);
            QCoreApplication::sendEvent(&receiver, &release);
            // The box waited for the release and looks again a moment later.
            for (int k = 0; k < 100 && window.memoryWarnings == told; ++k) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (window.memoryWarnings == told) failed |= kNotWarned;
            // Once told, the same refusals are not told again, and a repaint that keeps
            // running short does not bring the box straight back.
            QCoreApplication::processEvents();
            QCoreApplication::sendEvent(&receiver, &hungry);
            QCoreApplication::processEvents();
            QEvent other(QEvent::Type(QEvent::User + 1));
            QCoreApplication::sendEvent(&receiver, &other);
            QCoreApplication::processEvents();
            zelk::test::FreeBalloon(balloon);
            if (window.memoryWarnings > told + 1) failed |= kWarnedTwice;
            return failed;
        },
        uint64_t(1) << 40);
    ASSERT_TRUE(r.finished) << "the child died";
    EXPECT_EQ(r.answer & kSetUp, 0) << "the heap could not be filled";
    EXPECT_EQ(r.answer & kNoRefusal, 0) << "memory refused no tile";
    EXPECT_EQ(r.answer & kWarnedUnderThePen, 0) << "a box opened while the pen was down";
    EXPECT_EQ(r.answer & kNotWarned, 0) << "the refused tiles went untold";
    EXPECT_EQ(r.answer & kWarnedTwice, 0) << "the box came straight back";
}

} // namespace
