// The timers and the refresh dispatcher as the debug window shows them: the frequent
// tick's readout of the active canvas, the refresh line with the flag names, and the
// marching ants slowing down after slow redraws.
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/dialog_debug.h"
#include "app/mainwindow/main_misc.h"
#include "tests/app/mainwindow/open_test_util.h"

#include <QRegularExpression>
#include <QTest>

namespace {

using namespace opentest;

TEST(MainWindowTimers, TheFrequentTickReadsOutTheActiveCanvas)
{
    QTemporaryDir dir;
    NMessages boxes;
    ClearRecent();
    auto w = std::make_unique<MainWindow>();
    DialogDebug* d = CreateDialogDebug();
    d->SetLabel(3, QString());
    w->show();
    QTest::qWait(120);
    EXPECT_EQ(d->Label(3), QString()); // no canvas, no readout
    const QString path = dir.filePath("a.png");
    ASSERT_TRUE(WritePicture(path, "PNG", 0xFF102030u));
    ASSERT_NE(MainMisc::OpenImage(path, true), nullptr);
    for (int i = 0; i < 10 && d->Label(3).isEmpty(); ++i) QTest::qWait(50);
    EXPECT_EQ(d->Label(3), QString("Touch: 0, MouseDown: 0, UndoIndex: 0"));
    d->hide();
    CloseAll(*w);
    w.reset();
    ClearRecent();
}

TEST(MainWindowRefresh, TheRefreshLineCountsAndNamesTheFlags)
{
    NMessages boxes;
    auto w = std::make_unique<MainWindow>();
    DialogDebug* d = CreateDialogDebug();
    const QRegularExpression line("^\\[(\\d+)\\] vazavUpdate: (.*)$");
    w->vazavUpdate(0x21);
    const QRegularExpressionMatch first = line.match(d->Label(8));
    ASSERT_TRUE(first.hasMatch()) << d->Label(8).toStdString();
    EXPECT_EQ(first.captured(2), QString("33 (LAYER, NAVI_R, )"));
    w->vazavUpdate(0);
    const QRegularExpressionMatch second = line.match(d->Label(8));
    ASSERT_TRUE(second.hasMatch());
    EXPECT_EQ(second.captured(2), QString("0"));
    EXPECT_EQ(second.captured(1).toInt(), first.captured(1).toInt() + 1);
    w->vazavUpdate(0x2 | 0x80 | 0x2000);
    EXPECT_TRUE(line.match(d->Label(8)).captured(2).startsWith("8322 (OBJECT, OBJECT_R, TOOL, )"))
        << d->Label(8).toStdString();
    d->hide();
}

TEST(MainWindowTimers, AntsSlowDownAfterSlowRedraws)
{
    const std::pair<uint64_t, uint64_t> cases[] = {{0, 150},    {100, 150},  {101, 500},  {200, 500},
                                                   {201, 1000}, {300, 1000}, {301, 1500}, {5000, 1500}};
    for (const auto& c : cases) EXPECT_EQ(MainMisc::AntsIntervalAfter(c.first), c.second) << c.first;
}

} // namespace
