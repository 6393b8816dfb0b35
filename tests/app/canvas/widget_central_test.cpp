// The central area as an operation and a user meet it: the progress strip stays away
// for the first second of an operation, shows each kind of report as its own bar, and
// the brackets nest; files dropped on the area open one by one while documents may
// still open, and the host hears how many were left; a double-click asks for a file only with no document
// open.
#include "app/canvas/widget_central.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

namespace {

std::atomic<uint64_t> gNow{0};
uint64_t DrivenClock() { return gNow.load(); }

// A shown central area on the driven clock, every bracket closed afterwards.
struct NCentral : ::testing::Test {
    WidgetCentral central;
    void SetUp() override
    {
        gNow = 10000;
        zelk::NSetTickSource(&DrivenClock);
        central.resize(400, 300);
        central.show();
    }
    void TearDown() override
    {
        while (QtProgressDepth() > 0) AfterQtProgress();
        zelk::NSetTickSource(nullptr);
    }
    QProgressBar* bar() { return central.Strip()->Bar(); }
    bool shown() { return !central.Strip()->isHidden(); }
};

zelk::CCallbackInfo Percent(double p)
{
    zelk::CCallbackInfo i;
    i.SetPercent(p);
    return i;
}

TEST_F(NCentral, TheStripShowsOnlyAtAReportMoreThanASecondAfterTheStart)
{
    BeforeQtProgress();
    EXPECT_TRUE(WidgetCentral::Processing());
    EXPECT_FALSE(shown());
    gNow += 900;
    EXPECT_TRUE(QtProgress(Percent(10)));
    EXPECT_FALSE(shown());
    gNow += 100; // exactly a second: not yet
    QtProgress(Percent(20));
    EXPECT_FALSE(shown());
    gNow += 100;
    EXPECT_TRUE(QtProgress(Percent(30)));
    EXPECT_TRUE(shown());
    EXPECT_EQ(bar()->value(), 30);
    AfterQtProgress();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(WidgetCentral::Processing());
}

TEST_F(NCentral, AnOperationEndingWithinASecondNeverShowsTheStrip)
{
    BeforeQtProgress();
    for (int i = 0; i < 9; ++i) {
        gNow += 100;
        QtProgress(Percent(i * 10));
        EXPECT_FALSE(shown()) << i;
    }
    AfterQtProgress();
    EXPECT_FALSE(shown());
}

TEST_F(NCentral, TheVisibleBracketShowsTheStripAtOnce)
{
    BeforeQtProgressVisible();
    EXPECT_TRUE(shown());
    AfterQtProgress();
    EXPECT_FALSE(shown());
}

struct NReport {
    zelk::CCallbackInfo info;
    const char* format;
    int maximum;
    int value;
};

zelk::CCallbackInfo Step(int s, int n)
{
    zelk::CCallbackInfo i;
    i.SetStep(s, n);
    return i;
}
zelk::CCallbackInfo Count(int n)
{
    zelk::CCallbackInfo i;
    i.SetCount(n);
    return i;
}

TEST_F(NCentral, EachKindOfReportSetsItsOwnBar)
{
    const NReport reports[] = {
        {Percent(42.9), "%p%", 100, 42}, {Step(3, 7), "%v/%m", 7, 3}, {Count(99), "%v", 100, 99},
        {Count(100), "%v", 100, 0},      {Count(101), "%v", 100, 1},  {Percent(100), "%p%", 100, 100},
    };
    BeforeQtProgressVisible();
    for (const NReport& r : reports) {
        QtProgress(r.info);
        EXPECT_EQ(bar()->format(), QString(r.format)) << r.value;
        EXPECT_EQ(bar()->maximum(), r.maximum) << r.value;
        EXPECT_EQ(bar()->value(), r.value) << r.format;
    }
    QtProgress(Step(3, 7));
    EXPECT_EQ(bar()->text(), QString("3/7"));
}

TEST_F(NCentral, BracketsNestAndTheStripGoesWithTheOutermost)
{
    BeforeQtProgress();
    gNow += 600;
    BeforeQtProgress(); // the inner operation keeps the outer one's start
    gNow += 600;
    QtProgress(Percent(5));
    EXPECT_TRUE(shown());
    AfterQtProgress();
    EXPECT_TRUE(WidgetCentral::Processing());
    EXPECT_TRUE(shown());
    EXPECT_EQ(QtProgressDepth(), 1);
    AfterQtProgress();
    EXPECT_FALSE(WidgetCentral::Processing());
    EXPECT_FALSE(shown());
    AfterQtProgress(); // unmatched: nothing to close
    EXPECT_EQ(QtProgressDepth(), 0);
    BeforeQtProgress();
    EXPECT_TRUE(WidgetCentral::Processing());
    AfterQtProgress();
}

// A bracket held for a scope closes however the scope ends: an operation that ran out
// of memory throws past its caller, and a bracket it left open kept the front end
// busy for good (every file command, the close and the autosave refused).
TEST_F(NCentral, AHeldBracketClosesWhenItsScopeIsLeftByAnException)
{
    try {
        const NQtProgressBracket outer;
        NQtProgressBracket inner(true);
        EXPECT_EQ(QtProgressDepth(), 2);
        EXPECT_TRUE(shown()) << "the visible form shows the strip at once";
        inner.Close();
        inner.Close();
        EXPECT_EQ(QtProgressDepth(), 1) << "closed once, however often asked";
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    EXPECT_EQ(QtProgressDepth(), 0);
    EXPECT_FALSE(WidgetCentral::Processing());
    EXPECT_FALSE(shown());
}

TEST_F(NCentral, TimersRunDuringAReportButUserInputWaits)
{
    int fired = 0;
    QObject receiver;
    QMetaObject::invokeMethod(
        &receiver, [&fired]() { ++fired; }, Qt::QueuedConnection);
    BeforeQtProgress();
    QtProgress(Percent(1));
    EXPECT_EQ(fired, 1);
    AfterQtProgress();
}

// What the area asked of its host.
struct NHostLog {
    std::vector<QString> opened;
    int freeSlots = 0;
    int dialogs = 0;
    // The counts of files told as not opened.
    std::vector<int> notOpened;
};

WidgetCentral::NHost Host(NHostLog& log)
{
    WidgetCentral::NHost h;
    // Each open takes a slot.
    h.open = [&log](const QString& path) {
        log.opened.push_back(path);
        --log.freeSlots;
    };
    h.canOpen = [&log]() { return log.freeSlots > 0; };
    h.notOpened = [&log](int count) { log.notOpened.push_back(count); };
    h.openDialog = [&log]() { ++log.dialogs; };
    return h;
}

// As a drag does it: the drag enters, then drops.
void Drop(QWidget* target, const QMimeData& data)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent e(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

void Drop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    Drop(target, data);
}

TEST_F(NCentral, DroppedFilesOpenInOrderWhileDocumentsMayStillOpenAndTheRestAreCounted)
{
    const QList<QUrl> urls = {QUrl::fromLocalFile("/tmp/a.png"), QUrl::fromLocalFile("/tmp/b c.qvp"),
                              QUrl::fromLocalFile("/tmp/c.psd")};
    struct NCase {
        int freeSlots;
        std::vector<QString> opened;
        std::vector<int> notOpened;
    };
    const NCase cases[] = {{3, {"/tmp/a.png", "/tmp/b c.qvp", "/tmp/c.psd"}, {}},
                           {4, {"/tmp/a.png", "/tmp/b c.qvp", "/tmp/c.psd"}, {}},
                           {1, {"/tmp/a.png"}, {2}},
                           {0, {}, {3}}};
    for (const NCase& c : cases) {
        NHostLog log;
        log.freeSlots = c.freeSlots;
        central.SetHost(Host(log));
        Drop(&central, urls);
        EXPECT_EQ(log.opened, c.opened) << c.freeSlots;
        EXPECT_EQ(log.notOpened, c.notOpened) << c.freeSlots;
    }
}

TEST_F(NCentral, ADropWithoutFilesOpensNothing)
{
    NHostLog log;
    log.freeSlots = 5;
    central.SetHost(Host(log));
    QMimeData data;
    data.setText("/tmp/a.png");
    Drop(&central, data);
    EXPECT_TRUE(log.opened.empty());
}

TEST_F(NCentral, ADoubleClickAsksForAFileOnlyWithNoDocumentOpen)
{
    NHostLog log;
    central.SetHost(Host(log));
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&central, &click);
    EXPECT_EQ(log.dialogs, 1);
    QMdiSubWindow* sub = central.Area()->addSubWindow(new QWidget);
    sub->show();
    central.Area()->setActiveSubWindow(sub);
    QCoreApplication::sendEvent(&central, &click);
    EXPECT_EQ(log.dialogs, 1);
    central.Area()->closeAllSubWindows();
}

} // namespace
