// The layer dock's list over a real canvas window: a row dragged by mouse events
// moves as the engine's move does and is one undo step, the drop is logged; the eye
// click is one visibility step; clicks while the brush thread works or a stroke is
// under way change nothing; the gear and double clicks open the properties; wheel
// steps of one row; the context menu's entries and their enabling; the dock's
// strips and size.
#include "app/docks/widget_layer.h"
#include "app/docks/widget_layer_list.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/widget_canvas.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Width of the list in each test that builds one. The x values used below rest on it: 10 falls in
// the eye column, 150 on the name, and the gear is found by counting back from this right edge.
constexpr int kW = 320;

// What the list asked of its surroundings, filled by the hooks that SetUp installs. The entries
// keep their order of arrival and are not cleared between gestures, so a test that looks at one
// gesture clears the field first or remembers its size.
struct NLog {
    std::vector<int32_t> updates;
    std::vector<int> props;
    std::vector<QString> debug;
    QStringList menu;
    QStringList dropped;
    int panels = 0;
};

// Drives a real list with synthetic mouse, wheel and drop events and puts recording lambdas where
// the application's own reactions would be. The canvas the list works on comes through the
// activeCanvas hook, so owning a window and having it active are two separate states here.
class LayerList : public ::testing::Test {
protected:
    void SetUp() override
    {
        NLayerListHooks h;
        // Read at each call, not copied, so a test can switch the canvas or take it away after the
        // list has been built.
        h.activeCanvas = [this]() { return m_active; };
        h.vazavUpdate = [this](int32_t f) { m_log.updates.push_back(f); };
        h.endFloating = []() {};
        h.updatePanels = [this]() { ++m_log.panels; };
        h.propPopup = [this](int i) { m_log.props.push_back(i); };
        h.addDebug = [this](const QString& s) { m_log.debug.push_back(s); };
        h.addBench = [](const QString&) {};
        h.dropFiles = [this](const QStringList& files) { m_log.dropped = files; };
        // Stands in for showing the menu, so no popup waits for a user. Entries are logged in
        // order without separators, and a disabled one gets " (off)" appended, which lets one
        // string list check both text and enabling.
        h.runMenu = [this](QMenu* menu, const QPoint&) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) m_log.menu << a->text() + (a->isEnabled() ? "" : " (off)");
            // The pick comes after the whole menu is logged, so whatever the chosen action does
            // cannot alter the record. A disabled entry is not triggered, as a user could not
            // choose it either.
            for (QAction* a : menu->actions())
                if (!m_choose.isEmpty() && a->text() == m_choose && a->isEnabled()) a->trigger();
        };
        InstallLayerListHooks(h);
    }
    // The order matters: the list goes first, while the hooks and the canvas it uses still exist.
    // The hooks are then emptied because they capture this fixture, which is about to be
    // destroyed.
    void TearDown() override
    {
        m_list.reset();
        InstallLayerListHooks(NLayerListHooks());
        // Cleared before the window is destroyed, in case a test ended while the flag was still
        // set.
        if (m_window) m_window->Canvas()->ThreadBusy().store(false);
        m_window.reset();
        // The flag is static and would otherwise carry over into the next test, adding an entry to
        // its menu.
        zelk::CVazav::SetDebugLayerID(false);
    }
    // A canvas window with layers named by the letters, bottom to top; the list shows
    // every row (height given in rows).
    void Open(const std::string& letters, int rows = -1)
    {
        m_window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        ASSERT_TRUE(m_window->Initialize(64, 64, 72, zelk::Layer32Bpp));
        zelk::CVazavEngine* e = m_window->Canvas()->Core();
        for (size_t i = 0; i < letters.size(); ++i) {
            // The new document already holds its bottom layer, so the first letter renames that
            // one and the others are appended above it. Appended layers still need a buffer of the
            // document's size.
            zelk::CVazavLayer* l = i == 0 ? e->LayerAt(0) : e->AppendLayer(nullptr);
            if (i) l->Initialize(zelk::Layer32Bpp, e->Width(), e->Height(), e);
            l->SetName(std::wstring(1, wchar_t(letters[i])));
            // Ids start at 20 so that they cannot be mistaken for indices: "abc" gets 20, 21 and
            // 22.
            l->SetID(int(20 + i));
        }
        // The bottom layer is the known starting point; tests that expect no change check that the
        // active index is still 0.
        e->SetActive(0);
        m_active = m_window.get();
        MakeList(rows < 0 ? int(letters.size()) : rows);
    }
    // Builds the list at a height of whole rows. The widget is not shown, and Qt holds back the
    // resize event of a hidden widget, so the event is sent by hand for the list to learn its
    // size.
    void MakeList(int rows)
    {
        m_list = std::make_unique<WidgetLayerList>();
        m_list->resize(kW, rows * zelk::CVazavViewLayer::H());
        QResizeEvent r(m_list->size(), QSize());
        QApplication::sendEvent(m_list.get(), &r);
    }
    zelk::CVazavEngine& E() { return *m_window->Canvas()->Core(); }
    // First letter of each layer's name from index 0 upwards, so the leftmost letter is the bottom
    // layer although the list draws it last.
    std::string Names()
    {
        std::string s;
        for (int i = 0; i < E().LayerNum(); ++i) s += char(E().LayerAt(i)->Name()[0]);
        return s;
    }
    // One character per layer in the same order as Names: "vvv-v" means that index 3 is hidden.
    std::string Visibility()
    {
        std::string s;
        for (int i = 0; i < E().LayerNum(); ++i) s += E().LayerAt(i)->Visible() ? 'v' : '-';
        return s;
    }
    // Converts a layer index to a y in the list, with o pixels counted from the top of the row.
    // The highest index is drawn first: of five layers, index 3 is the second row, so RowY(3, 20)
    // is H() + 20. The scroll position is not taken into account.
    int RowY(int index, int o) { return (E().LayerNum() - 1 - index) * zelk::CVazavViewLayer::H() + o; }
    // Sends one mouse event the way Qt reports it: a move names no button of its own but carries
    // those held down, a press includes its button among the held ones, and a release no longer
    // does.
    void Send(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                ? Qt::MouseButtons(type == QEvent::MouseMove ? m_held : Qt::NoButton)
                : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(x, y), m_list->mapToGlobal(QPoint(x, y)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(m_list.get(), &e);
        // Remembered between calls so that moves after a press count as a drag and moves after the
        // release as plain hovering.
        if (type == QEvent::MouseButtonPress) m_held = button;
        if (type == QEvent::MouseButtonRelease) m_held = Qt::NoButton;
    }
    // The move comes first, as with a real pointer, so the list has seen the position before the
    // button goes down.
    void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseMove, x, y);
        Send(QEvent::MouseButtonPress, x, y, button);
        Send(QEvent::MouseButtonRelease, x, y, button);
    }
    // Presses at y0, moves in steps of 5 pixels in either direction and releases at y1. The loop
    // stops short of y1 and the last move lands on it exactly: from 10 to 22 the moves are at 10,
    // 15, 20 and then 22.
    void Drag(int x, int y0, int y1)
    {
        Send(QEvent::MouseMove, x, y0);
        Send(QEvent::MouseButtonPress, x, y0);
        for (int y = y0; y0 < y1 ? y < y1 : y > y1; y += y0 < y1 ? 5 : -5) Send(QEvent::MouseMove, x, y);
        Send(QEvent::MouseMove, x, y1);
        Send(QEvent::MouseButtonRelease, x, y1);
    }
    int Steps() { return m_window->Canvas()->Data()->Undo()->Count(); }
    // Angle and pixel deltas are given separately because a wheel reports the first while a
    // touchpad may report the second, and the list has to handle both.
    void Wheel(QPoint angle, QPoint pixel)
    {
        QWheelEvent e(QPointF(5, 5), m_list->mapToGlobal(QPoint(5, 5)), pixel, angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_list.get(), &e);
    }

    std::unique_ptr<WidgetCanvas> m_window;
    // Not owned. Setting it to null makes the list see no canvas while m_window lives on.
    WidgetCanvas* m_active = nullptr;
    // Declared after the window, so even without TearDown the list would be destroyed before the
    // canvas it shows.
    std::unique_ptr<WidgetLayerList> m_list;
    NLog m_log;
    // The entry the user picks from the next context menu; empty: the menu is dismissed.
    QString m_choose;
    Qt::MouseButton m_held = Qt::NoButton;
};

TEST_F(LayerList, RowDraggedFromOneToThreeIsOneStepAndLogged)
{
    Open("abcde");
    const int h = zelk::CVazavViewLayer::H();
    // Taken after Open, so that steps recorded while setting up the layers do not count.
    const int before = Steps();
    // From the middle of layer 1's row into the upper third of layer 2's row.
    Drag(150, RowY(1, h / 2), RowY(2, 5));
    // The upper part of a row means "insert above it". Layer b leaves index 1 and lands above c,
    // so the string read from the bottom is a, c, b, d, e.
    EXPECT_EQ(Names(), "acbde");
    EXPECT_EQ(Steps(), before + 1);
    ASSERT_EQ(m_log.debug.size(), 4u);
    EXPECT_EQ(m_log.debug[0], "m_debugInsertSrc: 1");
    // The destination is a gap counted before the layer is taken out: the gap above index 2 is 3.
    // Once b has left index 1 everything above slides down, and b ends at index 2.
    EXPECT_EQ(m_log.debug[1], "m_debugInsertDest: 3");
    EXPECT_EQ(m_log.debug[2], "m_debugInsertDestType: DEST_TOP");
    EXPECT_EQ(m_log.debug[3], "m_debugInsertParent: -1");
    // Passes if the last update carries at least one of these bits; it does not require all of
    // them.
    EXPECT_NE(m_log.updates.back() & 0x920, 0);
    m_window->Canvas()->OnUndo();
    EXPECT_EQ(Names(), "abcde");
}

TEST_F(LayerList, EyeClickIsOneVisibilityStep)
{
    Open("abcde");
    const int before = Steps();
    // Only the row's height picks the layer here; the x of 10 makes it an eye click instead of a
    // selection.
    Click(10, RowY(3, 20));
    EXPECT_EQ(Visibility(), "vvv-v");
    EXPECT_EQ(Steps(), before + 1);
    m_window->Canvas()->OnUndo();
    EXPECT_EQ(Visibility(), "vvvvv");
    EXPECT_GT(m_log.panels, 0);
}

TEST_F(LayerList, ClicksWhileTheBrushThreadWorksChangeNothing)
{
    Open("abcde");
    // The flag alone is enough to make the list hold back; no stroke is running in this test.
    m_window->Canvas()->ThreadBusy().store(true);
    const int h = zelk::CVazavViewLayer::H();
    // Three gestures, each aimed at one of the checks below: the eye at visibility, the drag at
    // the order, the click on the name at the active layer.
    Click(10, RowY(3, 20));
    Drag(150, RowY(1, h / 2), RowY(3, 5));
    Click(150, RowY(4, 20));
    m_window->Canvas()->ThreadBusy().store(false);
    EXPECT_EQ(Visibility(), "vvvvv");
    EXPECT_EQ(Names(), "abcde");
    EXPECT_EQ(E().ActiveIndex(), 0);
    // The log was not cleared after Open, so this also covers the moves that come with the clicks.
    EXPECT_TRUE(m_log.updates.empty());
}

TEST_F(LayerList, ClicksDuringAThreadedStrokeChangeNothing)
{
    Open("abcde");
    zelk::HeronCanvasThread* t = m_window->Thread();
    ASSERT_NE(t, nullptr);
    zelk::CVazavSystem* system = zelk::HM()->System();
    // A setting of the shared system object, kept so that it can be put back for other tests.
    const bool threaded = system->EventThread();
    // One unthreaded click readies the pen; then the worker takes the stroke and
    // holds its events until it is let go.
    zelk::HM()->Tool()->SetBrushPen();
    system->SetEventThread(false);
    t->OnTouchPress(1, 1, 1, -1, zelk::HeronCanvas::TouchMouse);
    t->OnTouchRelease(1, 1, 0, -1, zelk::HeronCanvas::TouchMouse);
    system->SetEventThread(true);
    // Paused before the press, so the worker cannot finish the stroke before the list has been
    // clicked.
    t->SetPause(true);
    t->OnTouchPress(10, 10, 1.0, -1, zelk::HeronCanvas::TouchMouse);
    t->OnTouchMove(30, 30, 1.0, -1, zelk::HeronCanvas::TouchMouse);
    // Either sign proves that a stroke is pending. Without this check the clicks might meet an
    // idle canvas and the test would prove nothing.
    ASSERT_TRUE(t->Processing() || m_window->Canvas()->GuiRefused());
    const int h = zelk::CVazavViewLayer::H();
    Click(10, RowY(3, 20));
    Drag(150, RowY(1, h / 2), RowY(3, 5));
    Click(150, RowY(4, 20));
    // The stroke is ended while the worker is still paused, so the release waits with the other
    // events; lifting the pause then lets the whole stroke run out.
    t->OnTouchRelease(30, 30, 0.0, -1, zelk::HeronCanvas::TouchMouse);
    t->SetPause(false);
    QElapsedTimer clock;
    clock.start();
    // Waits for both the worker and the canvas's refusal to end, for at most 20 seconds, so a hang
    // becomes a failure instead of blocking the run.
    while ((t->Processing() || m_window->Canvas()->GuiRefused()) && clock.elapsed() < 20000)
        QThread::msleep(5);
    // Restored before the assertion below, which would leave the test on failure.
    system->SetEventThread(threaded);
    ASSERT_FALSE(t->Processing());
    EXPECT_EQ(Visibility(), "vvvvv");
    EXPECT_EQ(Names(), "abcde");
    EXPECT_EQ(E().ActiveIndex(), 0);
    // Afterwards the list works again.
    Click(10, RowY(3, 20));
    EXPECT_EQ(Visibility(), "vvv-v");
}

TEST_F(LayerList, GearReleaseAndDoubleClickOnTheNameOpenTheProperties)
{
    Open("abcde");
    // Counted from the right edge, since the gear column is scaled by MagInt. If MagInt(20) gives
    // 20, this is 320 - 20 - 8 = 292.
    const int gearX = kW - zelk::CVazav::MagInt(20) - 8;
    Click(gearX, RowY(2, 20));
    ASSERT_EQ(m_log.props.size(), 1u);
    EXPECT_EQ(m_log.props[0], 2);

    // Qt delivers a full click before the double click event, so the test does the same. This
    // click on the name must not open the properties by itself: the count goes from one to two
    // only with the event that follows.
    Click(150, RowY(3, 20));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(150, RowY(3, 20)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(m_list.get(), &dbl);
    ASSERT_EQ(m_log.props.size(), 2u);
    EXPECT_EQ(m_log.props[1], 3);

    // On the eye column a double click is a second press.
    Click(10, RowY(1, 20));
    EXPECT_EQ(Visibility(), "v-vvv");
    QMouseEvent eye(QEvent::MouseButtonDblClick, QPointF(10, RowY(1, 20)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(m_list.get(), &eye);
    // Ends the second press. The layer hidden by the first click is visible again, and the
    // properties were not opened a third time.
    Send(QEvent::MouseButtonRelease, 10, RowY(1, 20));
    EXPECT_EQ(Visibility(), "vvvvv");
    EXPECT_EQ(m_log.props.size(), 2u);
}

TEST_F(LayerList, WheelStepsOneRow)
{
    Open("abcdefghijkl", 4);
    QScrollBar* bar = m_list->ScrollBar();
    const int h = zelk::CVazavViewLayer::H();
    // Twelve rows with four in view leave eight to scroll through. The value is in pixels, not
    // rows.
    ASSERT_EQ(bar->maximum(), 8 * h);
    Wheel(QPoint(0, -120), QPoint());
    EXPECT_EQ(bar->value(), h);
    // No angle, so the pixel delta decides. Even 3 pixels move a whole row, and a positive pixel
    // delta scrolls down whereas a positive angle scrolls up.
    Wheel(QPoint(0, 0), QPoint(0, 3));
    EXPECT_EQ(bar->value(), 2 * h);
    // An event without any delta must not be taken for a step in either direction.
    Wheel(QPoint(0, 0), QPoint(0, 0));
    EXPECT_EQ(bar->value(), 2 * h);
    Wheel(QPoint(0, 120), QPoint());
    EXPECT_EQ(bar->value(), h);
    // The rows follow the bar: the top row now shows layer k, not l.
    Send(QEvent::MouseMove, 150, 5);
    // The bar stands at one row, so y = 5 lies in the second row of the whole list: 12 - 1 - 1 =
    // 10, which is k.
    EXPECT_EQ(m_list->Model().AbsIndex(m_window->Canvas()->View(),
                                       m_list->Model().CurrentPos(m_window->Canvas()->View())),
              10);
}

TEST_F(LayerList, ShowActiveCenterPutsTheCurrentRowMidList)
{
    Open("abcdefghijkl", 4);
    E().SetActive(3);
    m_list->ShowActiveCenter();
    const int h = zelk::CVazavViewLayer::H();
    // Index 3 of twelve is row 8 from the top, so its middle is at 8.5 rows. Taking off half the
    // view, 2 rows, gives 6.5 rows, which is within the maximum of 8.
    EXPECT_EQ(m_list->ScrollBar()->value(), (12 - 1 - 3) * h + h / 2 - 2 * h);
}

TEST_F(LayerList, ContextMenuEntriesAndEnabling)
{
    Open("abc");
    Click(150, RowY(1, 20), Qt::RightButton);
    // The right click also decides which layer the menu's commands refer to.
    EXPECT_EQ(m_list->MenuLayer(), 1);
    const QStringList expected{"Set foreground color as layer color (off)",
                               "Set layer color as foreground color (off)",
                               "Combine In Folder",
                               "Merge Folder (off)",
                               "Merge Selected Layers (off)",
                               "Import As Selection (off)",
                               "Import As Selection (Add) (off)",
                               "Import an Image as a New Layer...",
                               "Convert Text Layer to Image Layer (off)"};
    EXPECT_EQ(m_log.menu, expected);

    // The hook appends, so the first menu has to be removed before the second is compared.
    m_log.menu.clear();
    zelk::CVazav::SetDebugLayerID(true);
    Click(150, RowY(1, 20), Qt::RightButton);
    ASSERT_EQ(m_log.menu.size(), expected.size() + 1);
    EXPECT_EQ(m_log.menu.back(), "Edit Layer ID...");

    // Without a canvas every entry is off.
    m_active = nullptr;
    m_log.menu.clear();
    Click(150, 20, Qt::RightButton);
    for (const QString& entry : m_log.menu) EXPECT_TRUE(entry.endsWith("(off)")) << entry.toStdString();
}

// The rows show the ids while debug ids are on; an id changed in the editor must be
// repainted at once, not when the pointer next passes over the list.
TEST_F(LayerList, EditedLayerIdRepaintsTheList)
{
    Open("abc");
    zelk::CVazav::SetDebugLayerID(true);
    size_t afterEdit = 0;
    // Starts from the hooks already installed and replaces one, so the recording of updates and
    // menus goes on.
    NLayerListHooks h = LayerListHooks();
    h.editLayerID = [&]() {
        E().LayerAt(E().ActiveIndex())->SetID(77);
        // Marks the length of the log at the moment of the edit. Updates from the click that
        // opened the menu come before it and must not count as the repaint.
        afterEdit = m_log.updates.size();
    };
    InstallLayerListHooks(h);
    m_choose = "Edit Layer ID...";
    Click(150, RowY(1, 20), Qt::RightButton);
    // The hook edits the active layer, so this also shows that the right click made layer 1 active
    // before the menu ran.
    ASSERT_EQ(E().LayerAt(1)->ID(), 77);
    bool repainted = false;
    for (size_t i = afterEdit; i < m_log.updates.size(); ++i)
        repainted |= (m_log.updates[i] & zelk::CVazavViewLayer::UPDATE_LAYER) != 0;
    EXPECT_TRUE(repainted);
}

TEST_F(LayerList, RightClickWithSeveralSelectedKeepsTheCurrentLayer)
{
    Open("abcde");
    E().SetActive(3);
    // Layers 1 and 3 are now selected together. With a single selection the right click would move
    // to the row under the pointer, as the menu test shows; here that would break up the
    // selection.
    E().Layers().set_selected(1, true);
    Click(150, RowY(0, 20), Qt::RightButton);
    EXPECT_EQ(E().ActiveIndex(), 3);
    EXPECT_TRUE(E().Layers().selected(1));
    EXPECT_EQ(m_list->MenuLayer(), 3);
}

TEST_F(LayerList, NoCanvasShowsAnEmptyListAndIgnoresClicks)
{
    // No Open here, so there is no window and the hook returns null from the start.
    MakeList(3);
    Click(10, 20);
    const QImage shot = m_list->grab().toImage();
    // The point lies where the first rows would be; finding the outside colour there shows that no
    // row was painted.
    EXPECT_EQ(shot.pixel(40, 40), zelk::CVazavUI::ListOutside().argb);
}

TEST_F(LayerList, CtrlOnAThumbnailTakesItsPixelsAsTheSelection)
{
    Open("abc");
    zelk::CVazavLayer* b = E().LayerAt(1);
    zelk::CBltInfo<zelk::TBpp32> fill;
    fill.type = zelk::TBltType::Copy;
    fill.color = zelk::MakeBpp32(0xFF102030u);
    // Gives layer b something to select. The two points read from the mask below lie inside and
    // outside this filled square.
    b->Img32().Fill(&fill, 8, 8, 16, 16);
    b->OnUpdate(true);
    // The result goes into the document's current selection layer, so there has to be one.
    ASSERT_GT(E().SelectNum(), 0);
    const int before = Steps();
    // Just to the right of the eye column, whose width is MagInt(20).
    const int thumbX = zelk::CVazav::MagInt(20) + 10;
    // The engine keeps its own key state, so the key is entered there and the list is told through
    // OnKeyDown; no Qt key event is involved.
    zelk::KeyEventDown(0x01000021);
    Send(QEvent::MouseMove, thumbX, RowY(1, 20));
    m_list->OnKeyDown();
    Send(QEvent::MouseButtonPress, thumbX, RowY(1, 20));
    Send(QEvent::MouseButtonRelease, thumbX, RowY(1, 20));
    // Cleared before OnKeyUp so that the list finds the key released, and so that it does not stay
    // down for later tests.
    zelk::KeyEventClear();
    m_list->OnKeyUp();
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(m_window->Canvas()->Data()->Undo()->NextUndo()->m_name, "Select Pixels");
    const zelk::CImageTile<zelk::CImage8>& mask = E().CurrentSelect()->Mask();
    EXPECT_EQ(mask.PixelGetAverage(12, 12, 0).v, 255);
    EXPECT_EQ(mask.PixelGetAverage(40, 40, 0).v, 0);
    // The layers and their flags stay as they were.
    EXPECT_EQ(Names(), "abc");
    EXPECT_EQ(Visibility(), "vvv");
}

TEST_F(LayerList, DraggingAboveTheListScrollsUpEveryTick)
{
    Open("abcdefghijkl", 4);
    QScrollBar* bar = m_list->ScrollBar();
    // Any start above 0 will do, as the bar has to travel back to the top.
    bar->setValue(100);
    const int h = zelk::CVazavViewLayer::H();
    Send(QEvent::MouseMove, 150, h / 2);
    Send(QEvent::MouseButtonPress, 150, h / 2);
    // Moves the real pointer 10 pixels above the list. No mouse event is sent after this, so the
    // scrolling has to come from the list reading the cursor by itself while events are processed.
    QCursor::setPos(m_list->mapToGlobal(QPoint(150, -10)));
    QElapsedTimer clock;
    clock.start();
    while (bar->value() > 0 && clock.elapsed() < 3000) QTest::qWait(20);
    EXPECT_EQ(bar->value(), 0);
    Send(QEvent::MouseButtonRelease, 150, h / 2);
    // Without a drag the timer leaves the list where it is.
    bar->setValue(100);
    // Long enough for a running timer to fire. The pointer is still above the list, so the missing
    // drag is what keeps the bar in place.
    QTest::qWait(200);
    EXPECT_EQ(bar->value(), 100);
}

TEST_F(LayerList, DroppedLocalFilesGoToTheImport)
{
    Open("abc");
    QMimeData data;
    // The middle URL is not a local file and has to be left out; the other two keep their order.
    data.setUrls({QUrl::fromLocalFile("/tmp/one.png"), QUrl("https://example.invalid/two.png"),
                  QUrl::fromLocalFile("/tmp/three.png")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list.get(), &enter);
    // Qt delivers a drop only to a widget that accepted the drag, so this is checked on its own
    // although the test sends the drop directly.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list.get(), &drop);
    EXPECT_EQ(m_log.dropped, (QStringList{"/tmp/one.png", "/tmp/three.png"}));
}

TEST(LayerDock, StripsSitAboveAndBelowTheList)
{
    WidgetLayer dock;
    EXPECT_EQ(dock.sizeHint(), QSize(zelk::CVazav::MagInt(260), zelk::CVazav::MagInt(240)));
    // Plain new is enough: adding a widget to a layout gives it to the dock as a child.
    auto* top = new QWidget;
    auto* bottom = new QWidget;
    dock.SetStrips(top, bottom);
    auto* box = qobject_cast<QVBoxLayout*>(dock.layout());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemAt(0)->widget(), top);
    EXPECT_EQ(box->itemAt(1)->widget(), dock.List());
    EXPECT_EQ(box->itemAt(2)->widget(), bottom);
    // The list takes the spare height, so the strips keep theirs when the dock grows.
    EXPECT_EQ(box->stretch(1), 100);
    int refreshed = 0;
    dock.SetStripRefresh([&]() { ++refreshed; });
    dock.OnResize();
    // Setting the callback does not call it; the one call comes from OnResize.
    EXPECT_EQ(refreshed, 1);
    // A second pair replaces the first.
    auto* top2 = new QWidget;
    // The bottom strip is passed again and has to survive the exchange. The count stays at three,
    // so the old pair has left the layout before the new one goes in.
    dock.SetStrips(top2, bottom);
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemAt(0)->widget(), top2);
    EXPECT_EQ(box->itemAt(2)->widget(), bottom);
}

} // namespace
