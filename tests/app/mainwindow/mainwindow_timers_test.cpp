// The timers and the refresh dispatcher as the debug window shows them: the frequent
// tick's readout of the active canvas, the refresh line with the flag names, and the
// marching ants slowing down after slow redraws. Also the colour panels on screen after a
// switch to a document with other colour management.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/dialog_debug.h"
#include "app/docks/widget_color.h"
#include "app/docks/widget_color_history.h"
#include "app/docks/widget_palette.h"
#include "app/mainwindow/main_misc.h"
#include "app/shell/widget_color_picker.h"
#include "tests/app/canvas/cmyk_proof.h"
#include "tests/app/mainwindow/open_test_util.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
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

// What the window shows of a widget: its part of the window's backing store, which only a
// repaint brings up to date.
QImage PanelOnScreen(MainWindow& w, QWidget* panel)
{
    const QPoint at = panel->mapTo(&w, QPoint(0, 0));
    return w.screen()
        ->grabWindow(w.winId(), at.x(), at.y(), panel->width(), panel->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage PanelRepainted(QWidget* panel)
{
    return panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour picker and the colour swatches draw through the active document's colour
// management: a switch to a soft-proofed document puts the proofed colours on screen,
// and the switch back the plain ones.
TEST(MainWindowTimers, SwitchingCanvasesRepaintsTheColourPanelsOnScreen)
{
    NMessages boxes;
    ClearRecent();
    auto w = std::make_unique<MainWindow>();
    w->resize(1200, 800);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // A saturated blue in the history, which the proof turns duller.
    zelk::HM()->Control()->SetColor(zelk::MakeBpp32(0xFF0000FFu));
    w->ColorHistoryDock()->onAdd();
    std::vector<WidgetCanvas*> canvases;
    for (int i = 0; i < 2; ++i) {
        auto* c = new WidgetCanvas(nullptr, nullptr);
        ASSERT_TRUE(c->Initialize(32, 32, 72, zelk::Layer32Bpp));
        w->AfterInitChild(c, i ? L"plain" : L"proofed");
        canvases.push_back(c);
    }
    ASSERT_TRUE(canvas_test::EnableCmykProof(*canvases[0]->Canvas()));
    QTest::qWait(500);
    ASSERT_EQ(w->AC(), canvases[1]);
    struct NPanel {
        const char* name;
        TMenuPanel dock;
        QWidget* widget;
    };
    const NPanel panels[] = {{"colour picker", TMenuPanel::Color, w->ColorDock()->Picker()},
                             {"colour history", TMenuPanel::ColorHistory, w->ColorHistoryDock()->List()},
                             {"palette", TMenuPanel::Palette, w->PaletteDock()->List()}};
    QMdiArea* area = w->Central()->Area();
    const auto activate = [&](WidgetCanvas* to) {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->isAncestorOf(to)) area->setActiveSubWindow(sub);
        QTest::qWait(500);
        return w->AC() == to;
    };
    for (const NPanel& panel : panels) {
        SCOPED_TRACE(panel.name);
        // Docks may share a tab; the panel's own tab comes to the front.
        w->Dock(panel.dock)->show();
        w->Dock(panel.dock)->raise();
        QTest::qWait(200);
        ASSERT_TRUE(panel.widget->isVisible());
        const QImage plain = PanelOnScreen(*w, panel.widget);
        EXPECT_TRUE(plain == PanelRepainted(panel.widget)) << "stale at the start";
        ASSERT_TRUE(activate(canvases[0]));
        const QImage proofed = PanelOnScreen(*w, panel.widget);
        EXPECT_TRUE(proofed == PanelRepainted(panel.widget)) << "stale after the proofed document";
        EXPECT_FALSE(proofed == plain) << "the proof shows no change";
        ASSERT_TRUE(activate(canvases[1]));
        EXPECT_TRUE(PanelOnScreen(*w, panel.widget) == plain) << "stale after the plain document";
    }
    CloseAll(*w);
    w.reset();
    ClearRecent();
}

TEST(MainWindowTimers, AntsSlowDownAfterSlowRedraws)
{
    const std::pair<uint64_t, uint64_t> cases[] = {{0, 150},    {100, 150},  {101, 500},  {200, 500},
                                                   {201, 1000}, {300, 1000}, {301, 1500}, {5000, 1500}};
    for (const auto& c : cases) EXPECT_EQ(MainMisc::AntsIntervalAfter(c.first), c.second) << c.first;
}

} // namespace
