// The canvas window inside the real main window, offscreen, on an 800 x 600 white picture
// with a red block: what the window shows while the move tool drags and after an undo
// or redo from the menu, the text editor a double click opens, its scroll bars after
// wheel zooms and the wheel while a button is down, its status line after canvas
// commands, its layout when the main window is resized during a transform, where edits
// go after a mask switch is undone, the frame and handles of an open transform with what
// a drag from them does, what the View menu's switches draw and where a new 3D layer
// puts its scene.
#include "_vazav/brush/brush_align_grid.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/comic_guide.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/edit/edit_vector_add.h"
#include "_vazav/event/event_handlers.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/layer_text.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/vector_object.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/canvas/widget_transform.h"
#include "app/dialogs/misc/dialog_text.h"
#include "app/mainwindow/install_text_dialogs.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/option_bars.h"
#include "app/shell/window_state_manager.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "zelk/core/image.h"
#include "zelk/core/pixel.h"
#include "zelk/panel/text_balloon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using cmdfix::WaitFor;

constexpr int kWidth = 800, kHeight = 600;
// The red block of the picture, in image pixels.
constexpr int kBlockX = 100, kBlockY = 100, kBlockW = 200, kBlockH = 150;
constexpr uint32_t kRed = 0xFFE01010u, kWhite = 0xFFFFFFFFu;

zelk::CImage32 Picture()
{
    zelk::CImage32 img(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool block = x >= kBlockX && x < kBlockX + kBlockW && y >= kBlockY && y < kBlockY + kBlockH;
            img.PixelSet(x, y, zelk::MakeBpp32(block ? kRed : kWhite));
        }
    return img;
}

bool Reddish(QRgb p) { return qRed(p) > 190 && qGreen(p) < 70 && qBlue(p) < 70; }

QImage Shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The shot with the places of the view's posting buttons painted black: the buttons
// lie over the window's top right, on the picture or beside it, and are neither.
QImage WithoutButtons(QImage shot, zelk::CVazavView& view)
{
    QPainter paint(&shot);
    for (const zelk::CVazavViewOverlayButton& b : view.OverlayButtons().Buttons())
        if (b.m_visible)
            paint.fillRect(QRect(b.m_rect.x, b.m_rect.y, b.m_rect.width, b.m_rect.height), Qt::black);
    return shot;
}

// The bounds of the pixels of shot inside within that match; null when there are none.
QRect Bounds(const QImage& shot, const std::function<bool(QRgb)>& match, const QRect& within)
{
    const QRect area = within.intersected(shot.rect());
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(shot.pixel(x, y))) r |= QRect(x, y, 1, 1);
    return r;
}

// The bounds of the red pixels the widget paints now; null when there are none.
QRect ShownRed(QWidget* w)
{
    const QImage shot = Shot(w);
    return Bounds(shot, Reddish, shot.rect());
}

::testing::AssertionResult Near(const QRect& expected, const QRect& actual, int slack)
{
    const bool ok = std::abs(expected.left() - actual.left()) <= slack &&
                    std::abs(expected.top() - actual.top()) <= slack &&
                    std::abs(expected.right() - actual.right()) <= slack &&
                    std::abs(expected.bottom() - actual.bottom()) <= slack;
    if (ok) return ::testing::AssertionSuccess();
    auto text = [](const QRect& r) {
        return std::to_string(r.left()) + "," + std::to_string(r.top()) + " - " + std::to_string(r.right()) +
               "," + std::to_string(r.bottom());
    };
    return ::testing::AssertionFailure() << "expected " << text(expected) << ", shown " << text(actual);
}

class CanvasWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_unique<NWindow>(1);
        W()->resize(1000, 760);
        W()->show();
        m_canvas = new WidgetCanvas(nullptr, nullptr);
        zelk::CImage32 picture = Picture();
        ASSERT_TRUE(m_canvas->Initialize(&picture));
        W()->AfterInitChild(m_canvas, L"picture");
        ASSERT_EQ(W()->AC(), m_canvas);
        QCoreApplication::processEvents();
        if (const WindowStateManager* state = W()->findChild<WindowStateManager*>()) {
            ASSERT_TRUE(WaitFor([state] { return !state->Restoring(); })) << "the window never settled";
        }
        m_canvas->onResize();
        // The whole picture in view, whatever size the docks left the canvas.
        m_canvas->onViewZoomAdjust();
        ASSERT_FALSE(C().CanUndo());
        ASSERT_FALSE(ShownRed(m_canvas).isNull()) << "the red block is not on the canvas";
        m_eachBefore = W()->Bars().move.each->isChecked();
    }
    void TearDown() override
    {
        if (m_canvas && m_canvas->Canvas() && m_canvas->Canvas()->MouseDown()) Release(m_last);
        W()->Bars().move.each->setChecked(m_eachBefore);
        W()->Bars().brush.shape->setChecked(false);
        W()->applyControl();
        zelk::HM()->Tool()->SetBrushPen();
        SetCanvasPromptHook([](const NCanvasPrompt& p) {
            return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Rejected) : int(QMessageBox::No);
        });
        W()->Central()->Area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetCanvasPromptHook(nullptr);
        m_window.reset();
    }

    MainWindow* W() const { return m_window->w.get(); }
    zelk::HeronCanvas& C() const { return *m_canvas->Canvas(); }
    const zelk::CVazavEngine& Engine() const { return C().Engine(); }
    double Zoom() const { return C().View()->Info()->Zoom(); }
    bool Run(const std::function<void(zelk::CVazavEditContext&)>& action)
    {
        return C().RunEdit(action) == zelk::THeronGuard::Done;
    }
    // An Edit menu action by its object name, as the menu triggers it once it has
    // brought its states up to date.
    void Trigger(const char* name) { TriggerFrom(&MainWindow::onEditMenu, name); }
    void TriggerFrom(void (MainWindow::*menu)(), const char* name)
    {
        (W()->*menu)();
        QAction* a = W()->findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name << " is disabled";
        a->trigger();
    }
    void Tool(const char* action)
    {
        QAction* a = W()->findChild<QAction*>(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
        W()->applyControl();
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        m_last = at;
        QMouseEvent e(type, QPointF(at), QPointF(m_canvas->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_canvas, &e);
    }
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void Move(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::LeftButton); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    // A drag from at by (dx, dy) in steps of a few pixels, the button left down.
    void DragBy(QPoint at, int dx, int dy)
    {
        Press(at);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) Move(at + QPoint(dx * i / steps, dy * i / steps));
    }
    void Wheel(int angle)
    {
        const QPointF at(m_canvas->width() / 2, m_canvas->height() / 2);
        QWheelEvent e(at, QPointF(m_canvas->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_canvas, &e);
    }
    QScrollBar* Bar(Qt::Orientation o) const
    {
        for (QScrollBar* b : m_canvas->findChildren<QScrollBar*>())
            if (b->orientation() == o) return b;
        return nullptr;
    }
    // The status line as the main window shows it, once its tick has passed.
    bool StatusShows(const QString& part)
    {
        return WaitFor([&] { return W()->statusBar()->currentMessage().contains(part); });
    }
    // The whole picture selected and some desk around it, once the main window has
    // seen this canvas become active (which ends any transform on it).
    void ReadyForTransform()
    {
        QElapsedTimer settle;
        settle.start();
        WaitFor([&] { return settle.elapsed() > 400; });
        m_canvas->onViewZoomOut();
        W()->onSelectAll();
        ASSERT_FALSE(C().View()->Floating()->TransformMode());
    }
    void SelectCommand(const char* name) { TriggerFrom(&MainWindow::onSelectMenu, name); }
    void BeginTransform()
    {
        ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
            zelk::CVazavViewFloating* f = e.View()->Floating();
            f->SetType(zelk::CVazavViewFloating::TypeRotZoomKind);
            f->BeginTransform();
        }));
        ASSERT_TRUE(C().View()->Floating()->TransformMode());
    }

    std::unique_ptr<NWindow> m_window;
    WidgetCanvas* m_canvas = nullptr;
    QPoint m_last;
    bool m_eachBefore = false;
};

// The move tool: the block follows the pointer while the button is down, stays where it
// was dropped, and one Edit > Undo from the menu takes the whole drag back, one Redo
// brings it again; with "Determine by Each Drag" on and off alike.
TEST_F(CanvasWindow, TheMovedLayerFollowsThePointerAndOneMenuUndoTakesTheDragBack)
{
    for (const bool each : {false, true}) {
        SCOPED_TRACE(each ? "committed by each drag" : "left pending");
        W()->Bars().move.each->setChecked(each);
        ASSERT_NO_FATAL_FAILURE(Tool("action_ToolMove"));
        ASSERT_TRUE(zelk::HM()->Tool()->IsMoveMove());
        ASSERT_EQ(zelk::HM()->Control()->pointer.moveOption, each);
        const QRect before = ShownRed(m_canvas);
        const int dx = 60, dy = 40;
        DragBy(before.center(), dx, dy);
        EXPECT_TRUE(Near(before.translated(dx, dy), ShownRed(m_canvas), 2)) << "while the button is down";
        Release(before.center() + QPoint(dx, dy));
        QCoreApplication::processEvents();
        const QRect dropped = ShownRed(m_canvas);
        EXPECT_TRUE(Near(before.translated(dx, dy), dropped, 2)) << "after the release";

        ASSERT_NO_FATAL_FAILURE(Trigger("action_EditUndo"));
        EXPECT_TRUE(Near(before, ShownRed(m_canvas), 1)) << "after one undo";
        EXPECT_FALSE(C().CanUndo()) << "the drag was one step";
        ASSERT_NO_FATAL_FAILURE(Trigger("action_EditRedo"));
        EXPECT_TRUE(Near(dropped, ShownRed(m_canvas), 1)) << "after the redo";
        ASSERT_NO_FATAL_FAILURE(Trigger("action_EditUndo"));
        EXPECT_TRUE(Near(before, ShownRed(m_canvas), 1));
    }
}

// A double click with the text tool on a text layer or on a vector layer's text object
// opens the text dialog loaded with that text, the object's layer becoming current; on
// a plain layer, or with another tool, no editor opens.
TEST_F(CanvasWindow, DoubleClickOpensTheEditorOfTheTextUnderThePointerOnly)
{
    // Above the picture: the text layer "Hello", a vector layer holding the text object "World".
    constexpr int kRaster = 0, kText = 1, kVector = 2;
    InstallTextDialogs();
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
        zelk::CVazavEngine& d = *e.Core();
        if (!zelk::EventLayerAdd(e, zelk::LayerAddText) || !d.LayerAt(kText)->IsText()) return;
        zelk::CVazavLayerText& text = d.LayerAt(kText)->Text();
        text.TB().AddLine(L"Hello");
        text.TB().m_charSize = 40;
        text.SetOffset(400, 80);
        d.LayerAt(kText)->UpdateText();
        if (!zelk::EventLayerAdd(e, zelk::LayerAddVector)) return;
        zelk::CTextBalloon b;
        b.AddLine(L"World");
        b.m_charSize = 40;
        zelk::EventVectorAddText(e, b, 400, 350, L"World");
    }));
    ASSERT_EQ(Engine().LayerNum(), 3);
    const zelk::CVazavLayer* text = Engine().LayerAt(kText);
    const zelk::NRECT textRect = text->Text().Rect(text->Img32());
    ASSERT_EQ(Engine().LayerAt(kVector)->Vector().List().count(), 1);
    const zelk::NRECT objectRect = Engine().LayerAt(kVector)->Vector().List().item(0)->RegionRect();
    ASSERT_GT(textRect.width, 10);
    ASSERT_GT(objectRect.width, 10);

    std::vector<std::string> opened;
    struct NRunner {
        DialogText::TRunner before;
        ~NRunner() { DialogText::SetRunner(before); }
    } runner{DialogText::SetRunner([&opened](DialogText& d) {
        opened.push_back(d.m_text->toPlainText().toStdString());
        return false;
    })};
    struct Case {
        const char* what;
        const char* tool;
        double x, y;
        const char* opened; // the dialog's text, null when none opens
        int active;         // the current layer afterwards
    };
    const Case cases[] = {
        {"text layer", "action_ToolText", textRect.CenterX(), textRect.CenterY(), "Hello\n", kRaster},
        {"text object", "action_ToolText", objectRect.CenterX(), objectRect.CenterY(), "World\n", kVector},
        {"plain layer", "action_ToolText", kBlockX + 20, kBlockY + 20, nullptr, kRaster},
        {"text layer, brush tool", "action_ToolBrush", textRect.CenterX(), textRect.CenterY(), nullptr,
         kRaster},
        {"text object, brush tool", "action_ToolBrush", objectRect.CenterX(), objectRect.CenterY(), nullptr,
         kRaster},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Tool(c.tool));
        ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->SetActive(kRaster); }));
        opened.clear();
        double x = 0, y = 0;
        C().ImageToClient(c.x, c.y, &x, &y);
        const QPoint at(int(std::lround(x)), int(std::lround(y)));
        Mouse(QEvent::MouseMove, at, Qt::NoButton);
        Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.opened);
        } else {
            EXPECT_TRUE(opened.empty()) << opened.front();
        }
        EXPECT_EQ(Engine().ActiveIndex(), c.active);
        EXPECT_EQ(Engine().LayerNum(), 3);
        // Elsewhere the double click goes on to the controller as a press; the release
        // comes with the brush, so that no new text starts.
        if (C().MouseDown()) {
            ASSERT_NO_FATAL_FAILURE(Tool("action_ToolBrush"));
            Release(at);
        }
    }
}

// Under a scaled display the widget position of a mouse event is rounded to whole
// logical pixels; the pointer's place on the picture follows the screen position, which
// keeps the device pixel the pointer is on, for presses, moves and releases alike. A
// mouse names that device pixel's top-left corner and the pointer is its middle (a corner
// would put a 1-pixel dot across four pixels and, below 100 % or on a turned view, pick
// the pixel beside the one shown under the pointer); a position between device pixels
// is a pen's and is taken as it is, the half not added again.
TEST_F(CanvasWindow, ThePointerIsTakenToTheFractionOfAPixelTheScreenGives)
{
    const double half = 0.5 / m_canvas->devicePixelRatioF();
    const struct {
        const char* what;
        QPointF screen; // the screen position past a whole device pixel
        QPointF local;  // the widget position's error against it
        QPointF middle; // added to the screen position
    } cases[] = {
        {"a mouse's pixel", {0, 0}, {0, 0}, {half, half}},
        {"a mouse's pixel, the widget position off", {0, 0}, {0.4, -0.3}, {half, half}},
        {"a pen between pixels", {0.4, 0.4}, {-0.4, -0.4}, {0, 0}},
        {"a pen left of a pixel", {-0.4, 0.2}, {0.4, -0.2}, {0, 0}},
        {"a pen between pixels on one axis only", {0.25, 0}, {-0.25, 0}, {0, 0}},
        {"a pen between pixels on the other axis", {0, -0.5}, {0, 0.5}, {0, 0}},
    };
    const QPoint base(m_canvas->width() / 2, m_canvas->height() / 2);
    const QEvent::Type kinds[] = {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease};
    for (const auto& c : cases) {
        for (QEvent::Type kind : kinds) {
            const QPointF precise = QPointF(base) + c.screen + QPointF(kind * 3, 0);
            const QPointF local = precise + c.local;
            const QPointF screen = QPointF(m_canvas->mapToGlobal(QPoint(0, 0))) + precise;
            const Qt::MouseButtons held = kind == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(kind, local, screen, screen,
                          kind == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(m_canvas, &e);
            m_last = local.toPoint();
            const QPointF at = precise + c.middle;
            double ix = 0, iy = 0;
            C().ClientToImage(at.x(), at.y(), &ix, &iy);
            // The engine may take the event on its input thread: asked until it has.
            const zelk::CVazavEventMouse* mouse = C().Event()->Mouse();
            const bool there = WaitFor([&] {
                return std::abs(mouse->ImageX() - ix) < 1e-6 && std::abs(mouse->ImageY() - iy) < 1e-6;
            });
            EXPECT_TRUE(there) << mouse->ImageX() << "," << mouse->ImageY() << " for " << ix << "," << iy
                               << ": " << c.what << ", event " << kind;
        }
    }
}

// Undo and redo from the menu draw the document they leave, without another input.
TEST_F(CanvasWindow, MenuUndoAndRedoRepaintTheCanvas)
{
    ASSERT_TRUE(
        Run([](zelk::CVazavEditContext& e) { zelk::EventLayerFill(e, zelk::MakeBpp32(0xFF2040C0u)); }));
    m_canvas->onUpdate();
    ASSERT_TRUE(ShownRed(m_canvas).isNull()) << "the fill covers the block";
    ASSERT_NO_FATAL_FAILURE(Trigger("action_EditUndo"));
    EXPECT_FALSE(ShownRed(m_canvas).isNull()) << "undo left the filled picture on the canvas";
    ASSERT_NO_FATAL_FAILURE(Trigger("action_EditRedo"));
    EXPECT_TRUE(ShownRed(m_canvas).isNull()) << "redo left the block on the canvas";
}

// The status line follows every change of the canvas size, whatever command made it.
TEST_F(CanvasWindow, TheStatusLineShowsTheSizeACanvasCommandLeaves)
{
    ASSERT_TRUE(StatusShows("800 * 600 pixel"));
    struct NRow {
        const char* name;
        std::function<void()> command;
        const char* shown;
    };
    SetCanvasPromptHook([](const NCanvasPrompt&) { return int(QMessageBox::Yes); });
    const NRow rows[] = {
        {"crop",
         [this] {
             ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
                 zelk::EventSelectRect(e, 40, 30, 354, 294, 354, 294, zelk::SelectOpNew);
             }));
             Trigger("action_EditTrimming");
         },
         "354 * 294 pixel"},
        {"rotate left", [this] { Trigger("action_EditRotateLeft"); }, "294 * 354 pixel"},
        {"undo", [this] { Trigger("action_EditUndo"); }, "354 * 294 pixel"},
        {"redo", [this] { Trigger("action_EditRedo"); }, "294 * 354 pixel"},
    };
    for (const NRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(row.command());
        EXPECT_TRUE(StatusShows(row.shown)) << W()->statusBar()->currentMessage().toStdString();
    }
    SetCanvasPromptHook(nullptr);
}

// After a wheel zoom the bars span the zoomed canvas and twice the view around it.
TEST_F(CanvasWindow, TheScrollBarsFollowAWheelZoom)
{
    QScrollBar* h = Bar(Qt::Horizontal);
    QScrollBar* v = Bar(Qt::Vertical);
    ASSERT_TRUE(h && v);
    for (const int angle : {120, 120, -120, 120}) {
        SCOPED_TRACE(angle);
        const double zoomBefore = Zoom();
        Wheel(angle);
        ASSERT_NE(Zoom(), zoomBefore) << "the wheel did not zoom";
        const int clientW = m_canvas->width() - v->width(), clientH = m_canvas->height() - h->height();
        EXPECT_EQ(h->maximum(), int(kWidth * Zoom() + 2.0 * clientW)) << "zoom " << Zoom();
        EXPECT_EQ(v->maximum(), int(kHeight * Zoom() + 2.0 * clientH)) << "zoom " << Zoom();
        EXPECT_EQ(h->pageStep(), clientW);
    }
}

// With the button down the wheel zooms for the tools whose press holds no stroke, and
// not for a freehand brush.
TEST_F(CanvasWindow, TheWheelZoomsWhileTheButtonIsDownOnlyForToolsThatHoldNoStroke)
{
    struct NRow {
        const char* tool;
        bool shape;
        bool zooms;
    };
    const NRow rows[] = {{"action_ToolSelect", false, true},
                         {"action_ToolFill", false, true},
                         {"action_ToolMove", false, true},
                         {"action_ToolBrush", true, true},
                         {"action_ToolBrush", false, false}};
    for (const NRow& row : rows) {
        SCOPED_TRACE(std::string(row.tool) + (row.shape ? " with a shape" : ""));
        W()->Bars().brush.shape->setChecked(row.shape);
        ASSERT_NO_FATAL_FAILURE(Tool(row.tool));
        const QPoint at(m_canvas->width() / 3, m_canvas->height() / 3);
        Press(at);
        Move(at + QPoint(5, 5));
        ASSERT_TRUE(W()->isMenuForbidden()) << "the press holds the canvas";
        const double zoomBefore = Zoom();
        Wheel(120);
        EXPECT_EQ(Zoom() != zoomBefore, row.zooms);
        Release(at + QPoint(5, 5));
        ASSERT_TRUE(WaitFor([this] { return !W()->isMenuForbidden(); }));
    }
}

// A transform keeps its view while the canvas is laid out, except when the main window
// itself changes size: then the view takes the new size.
TEST_F(CanvasWindow, ResizingTheMainWindowDuringATransformLaysTheCanvasOutAgain)
{
    ASSERT_NO_FATAL_FAILURE(BeginTransform());
    QScrollBar* v = Bar(Qt::Vertical);
    QScrollBar* h = Bar(Qt::Horizontal);
    ASSERT_TRUE(v && h);
    for (const QSize size : {QSize(1240, 780), QSize(960, 720)}) {
        SCOPED_TRACE(size.width());
        const int widthBefore = m_canvas->width();
        W()->resize(size);
        ASSERT_TRUE(WaitFor([&] { return m_canvas->width() != widthBefore; })) << "the canvas kept its size";
        EXPECT_EQ(C().View()->ClientWidth(), m_canvas->width() - v->width());
        EXPECT_EQ(C().View()->ClientHeight(), m_canvas->height() - h->height());
        EXPECT_TRUE(C().View()->Floating()->TransformMode());
    }
    // The canvas's own relayouts go on keeping the view of the transform.
    const int kept = C().View()->ClientWidth();
    m_canvas->resize(m_canvas->width() - 50, m_canvas->height());
    m_canvas->onResize();
    EXPECT_EQ(C().View()->ClientWidth(), kept);
}

// The open transform's frame is drawn where its handles are hit: a square handle (black
// outline, light fill) at every handle point, in client pixels of the view. The frame of
// the whole selection lies one pixel outside the picture.
TEST_F(CanvasWindow, EachTransformKindDrawsItsHandlesOnTheCanvas)
{
    using P = zelk::CVector2<double>;
    struct NRow {
        const char* name;
        std::function<void()> start;
        std::vector<P> handles;
    };
    const double l = -1, t = -1, r = kWidth + 1, b = kHeight + 1;
    const std::vector<P> eight = {P(l, t), P(kWidth / 2.0, t), P(r, t), P(r, kHeight / 2.0),
                                  P(r, b), P(kWidth / 2.0, b), P(l, b), P(l, kHeight / 2.0)};
    std::vector<P> mesh;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) mesh.push_back(P(l + (r - l) * i / 4, t + (b - t) * j / 4));
    const NRow rows[] = {
        {"Select > Transform", [this] { SelectCommand("action_SelectTransform"); }, eight},
        {"free transform", [this] { W()->onSelectTransformFree(); }, eight},
        {"Select > Mesh Transform", [this] { SelectCommand("action_SelectMesh"); }, mesh},
    };
    ASSERT_NO_FATAL_FAILURE(ReadyForTransform());
    for (const NRow& row : rows) {
        SCOPED_TRACE(row.name);
        row.start();
        ASSERT_TRUE(C().View()->Floating()->TransformMode());
        QCoreApplication::processEvents();
        const QImage shot = m_canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const P& p : row.handles) {
            double cx = 0, cy = 0;
            C().View()->ImageToClient(p.x, p.y, cx, cy);
            const int x = int(cx), y = int(cy);
            SCOPED_TRACE("handle at " + std::to_string(x) + "," + std::to_string(y));
            // The outline's corner and the fill's centre.
            EXPECT_EQ(shot.pixel(x - 3, y - 3) & 0xFFFFFFu, 0x000000u);
            EXPECT_EQ(shot.pixel(x, y) & 0xFFFFFFu, 0xF0F0F0u);
        }
        // The second command ends the transform and takes its frame away.
        row.start();
        ASSERT_FALSE(C().View()->Floating()->TransformMode());
        QCoreApplication::processEvents();
        double cx = 0, cy = 0;
        C().View()->ImageToClient(kWidth / 2.0, t, cx, cy);
        EXPECT_NE(m_canvas->grab().toImage().pixel(int(cx), int(cy)) & 0xFFFFFFu, 0xF0F0F0u) << "left behind";
    }
}

// A drag that starts on a corner handle scales the content about its centre (the
// anchor the panel starts with); one that starts inside moves it.
TEST_F(CanvasWindow, ADragFromACornerHandleScalesAndOneFromInsideMoves)
{
    ASSERT_NO_FATAL_FAILURE(ReadyForTransform());
    SelectCommand("action_SelectTransform");
    const zelk::CVazavViewFloating& f = *C().View()->Floating();
    ASSERT_TRUE(f.TransformMode());
    ASSERT_TRUE(f.TransformCenter());
    double cx = 0, cy = 0;
    C().View()->ImageToClient(kWidth + 1, kHeight + 1, cx, cy);
    const QRect before = ShownRed(m_canvas);
    // A quarter of the half width inward, on the diagonal: three quarters of the size.
    const double z = Zoom();
    const int dx = -int(std::lround(kWidth * z / 8)), dy = -int(std::lround(kHeight * z / 8));
    const QPoint corner(int(cx) - 1, int(cy) - 1);
    DragBy(corner, dx, dy);
    Release(corner + QPoint(dx, dy));
    QCoreApplication::processEvents();
    EXPECT_NEAR(f.TransformZoomX(), 0.75, 0.02);
    EXPECT_NEAR(f.TransformZoomY(), 0.75, 0.02);
    EXPECT_NEAR(f.TransformOfsX(), 0.0, 1e-9) << "the content moved";
    EXPECT_NEAR(f.TransformOfsY(), 0.0, 1e-9) << "the content moved";
    // The red block shrinks toward the picture's centre.
    double mx = 0, my = 0;
    C().View()->ImageToClient(kWidth / 2.0, kHeight / 2.0, mx, my);
    const QPointF centre(mx, my);
    const auto scaled = [&](QPoint p) { return (QPointF(p) - centre) * 0.75 + centre; };
    const QRect expected(scaled(before.topLeft()).toPoint(), scaled(before.bottomRight()).toPoint());
    EXPECT_TRUE(Near(expected, ShownRed(m_canvas), 3));

    const QPoint inside{int(mx), int(my)};
    DragBy(inside, 30, 20);
    Release(inside + QPoint(30, 20));
    EXPECT_NEAR(f.TransformZoomX(), 0.75, 0.02) << "the move scaled";
    EXPECT_NEAR(f.TransformOfsX(), 30 / z, 1.0);
    EXPECT_NEAR(f.TransformOfsY(), 20 / z, 1.0);
}

// At a 1280 x 720 main window every control of both transform panels lies inside the
// window, none of them squeezed below the size it asks for.
TEST_F(CanvasWindow, BothTransformPanelsFitA1280PixelWindow)
{
    W()->resize(1280, 720);
    ASSERT_NO_FATAL_FAILURE(ReadyForTransform());
    for (const char* command : {"action_SelectTransform", "action_SelectMesh"}) {
        SCOPED_TRACE(command);
        ASSERT_NO_FATAL_FAILURE(SelectCommand(command));
        ASSERT_TRUE(C().View()->Floating()->TransformMode());
        QWidget* panel = W()->Central()->Transform();
        if (panel->isHidden()) panel = W()->Central()->TransformMesh();
        ASSERT_TRUE(WaitFor([&] { return W()->width() == 1280 && panel->isVisible(); }));
        QCoreApplication::processEvents();
        const QRect window = W()->rect();
        for (QWidget* control : panel->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(panel) || control->parentWidget() != panel) continue;
            SCOPED_TRACE(control->metaObject()->className() + std::string(" ") +
                         control->property("text").toString().toStdString());
            const QRect at(control->mapTo(W(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(window.contains(at))
                << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
            EXPECT_GE(control->width(), control->minimumSizeHint().width());
        }
        ASSERT_NO_FATAL_FAILURE(SelectCommand("action_SelectTransform"));
        ASSERT_FALSE(C().View()->Floating()->TransformMode());
    }
}

// A transform opened and left as it was ends the same way on every road out of it: Edit >
// Undo and Redo from the menu or the undo bar drop it and then step through the user's own
// steps, as Cut drops it and then cuts; none records a step of the unchanged transform.
TEST_F(CanvasWindow, AnUnchangedTransformIsDroppedByUndoRedoAndCutAlike)
{
    const auto button = [this](const char* name) {
        return [this, name] {
            QToolButton* b = W()->findChild<QToolButton*>(name);
            ASSERT_NE(b, nullptr) << name;
            b->click();
        };
    };
    struct NRoad {
        const char* name;
        std::function<void()> undo, redo;
    };
    const NRoad roads[] = {
        {"the Edit menu", [this] { Trigger("action_EditUndo"); }, [this] { Trigger("action_EditRedo"); }},
        {"the undo bar", button("UndoUndo"), button("UndoRedo")},
    };
    const zelk::CVazavUndo& undo = *C().Data()->Undo();
    const auto steps = [&undo] { return undo.Count() + undo.Undone(); };
    ASSERT_NO_FATAL_FAILURE(ReadyForTransform());
    // The user's own step: the picture turned on its side.
    W()->onEditRotateLeft();
    ASSERT_EQ(Engine().Width(), kHeight);
    // A hidden current layer makes a commit ask whether hidden layers go along: a
    // transform that is dropped asks nothing.
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->ActiveLayer()->SetVisible(false); }));
    int asked = 0;
    SetCanvasPromptHook([&asked](const NCanvasPrompt&) {
        ++asked;
        return int(QMessageBox::No);
    });
    for (const NRoad& road : roads) {
        SCOPED_TRACE(road.name);
        W()->onSelectAll();
        const int before = steps();
        SelectCommand("action_SelectTransform");
        ASSERT_TRUE(C().View()->Floating()->TransformMode());
        road.undo();
        EXPECT_FALSE(C().View()->Floating()->TransformMode());
        EXPECT_EQ(steps(), before - 1) << "the undo took back a step of the transform instead";
        ASSERT_EQ(undo.Undone(), -1);

        SelectCommand("action_SelectTransform");
        ASSERT_TRUE(C().View()->Floating()->TransformMode());
        road.redo();
        EXPECT_FALSE(C().View()->Floating()->TransformMode());
        EXPECT_EQ(steps(), before) << "the redo list was lost to a step of the transform";
        EXPECT_EQ(undo.Undone(), 0);
    }
    // Cut drops the unchanged transform too: the cut is the one step it adds.
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->ActiveLayer()->SetVisible(true); }));
    const int before = steps();
    SelectCommand("action_SelectTransform");
    ASSERT_TRUE(C().View()->Floating()->TransformMode());
    W()->onEditCut();
    EXPECT_FALSE(C().View()->Floating()->TransformMode());
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(asked, 0) << "an unchanged transform was committed";
}

// Switching a mask off sends the edits to the layer; its undo brings back the target
// there was, its redo the layer again.
TEST_F(CanvasWindow, UndoingAMaskSwitchRestoresWhereEditsGo)
{
    using TOp = zelk::CVazavLayerProp::TOperand;
    for (const TOp start : {zelk::CVazavLayerProp::OpMask, zelk::CVazavLayerProp::OpLayer}) {
        SCOPED_TRACE(start == zelk::CVazavLayerProp::OpMask ? "mask target" : "layer target");
        ASSERT_TRUE(Run([start](zelk::CVazavEditContext& e) {
            zelk::CVazavLayer* layer = e.Core()->ActiveLayer();
            if (!layer->HasMask()) zelk::EventLayerAddLM(e);
            layer->Mask()->SetEnabled(true);
            layer->SetOp(start);
            e.Undo()->Clear();
        }));
        const zelk::CVazavLayer& layer = *Engine().ActiveLayer();
        ASSERT_EQ(layer.Op(), start);
        W()->onLayerEnableLM();
        ASSERT_FALSE(layer.MergeMask()) << "the mask is off";
        EXPECT_EQ(layer.Op(), zelk::CVazavLayerProp::OpLayer);
        ASSERT_NO_FATAL_FAILURE(Trigger("action_EditUndo"));
        EXPECT_TRUE(layer.MergeMask());
        EXPECT_EQ(layer.Op(), start) << "after the undo";
        ASSERT_NO_FATAL_FAILURE(Trigger("action_EditRedo"));
        EXPECT_FALSE(layer.MergeMask());
        EXPECT_EQ(layer.Op(), zelk::CVazavLayerProp::OpLayer) << "after the redo";
        ASSERT_NO_FATAL_FAILURE(Trigger("action_EditUndo"));
        EXPECT_EQ(layer.Op(), start) << "after the second undo";
    }
}

// Snap > Add 3D Perspective puts the scene's white 640 x 480 block around the canvas point
// under the middle of the canvas window, at the zoom the picture opens with (the whole
// 800 x 600 canvas in view: the block at 80, 60 - 720, 540) and zoomed out and scrolled.
// The canvas's place on the screen is read from the picture itself, filled blue.
TEST_F(CanvasWindow, AddedThreeDLayerIsCentredUnderTheWindowMiddle)
{
    ASSERT_TRUE(
        Run([](zelk::CVazavEditContext& e) { zelk::EventLayerFill(e, zelk::MakeBpp32(0xFF2040C0u)); }));
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Undo()->Clear(); }));
    // Room for the canvas beside the docks.
    W()->resize(1800, 1100);
    QCoreApplication::processEvents();
    m_canvas->onResize();
    m_canvas->onViewZoomAdjust();
    const auto blue = [](QRgb p) { return qRed(p) < 80 && qGreen(p) < 110 && qBlue(p) > 150; };
    const auto white = [](QRgb p) { return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235; };
    struct NRow {
        const char* name;
        std::function<void()> view;
    };
    const NRow rows[] = {
        {"opening zoom", [] {}},
        {"at 100% and scrolled",
         [this] {
             W()->onViewZoom100();
             // Each bar's slider dragged and let go.
             for (const auto& [o, by] : {std::pair{Qt::Horizontal, 30}, std::pair{Qt::Vertical, -25}}) {
                 QScrollBar* bar = Bar(o);
                 bar->setValue(bar->value() + by);
                 emit bar->sliderReleased();
             }
         }},
    };
    for (const NRow& row : rows) {
        SCOPED_TRACE(row.name);
        row.view();
        m_canvas->onUpdate();
        QCoreApplication::processEvents();
        const QRect canvas = Bounds(WithoutButtons(Shot(m_canvas), *C().View()), blue, m_canvas->rect());
        ASSERT_FALSE(canvas.isNull()) << "the blue picture is not on the screen";
        const double zoom = canvas.width() / double(kWidth);
        ASSERT_NEAR(canvas.height(), kHeight * zoom, 2.0) << "the whole canvas is not in view";
        // The window's middle on the canvas, and the block the layer must get there.
        const zelk::CVazavView& view = *C().View();
        const double mx = (view.ClientWidth() / 2 - canvas.left()) / zoom;
        const double my = (view.ClientHeight() / 2 - canvas.top()) / zoom;
        const int cx = std::clamp(int(mx), 0, kWidth), cy = std::clamp(int(my), 0, kHeight);
        if (row.name == std::string("opening zoom")) {
            ASSERT_NEAR(cx, kWidth / 2, 2) << "the fitted canvas is not centred in the window";
            ASSERT_NEAR(cy, kHeight / 2, 2);
        } else {
            ASSERT_GT(std::abs(cx - kWidth / 2) + std::abs(cy - kHeight / 2), 40)
                << "the view did not scroll";
        }
        const QRect block(cx - 320, cy - 240, 640, 480);
        const int layers = Engine().LayerNum();

        W()->onSnapMenu();
        QAction* add = W()->findChild<QAction*>("action_SnapAdd3D");
        ASSERT_TRUE(add && add->isEnabled());
        add->trigger();
        QCoreApplication::processEvents();
        m_canvas->onUpdate();
        zelk::CVazavLayer& layer = *C().Core()->ActiveLayer();
        ASSERT_EQ(layer.Name(), L"3D Perspective");
        ASSERT_EQ(layer.Vector().List().count(), 1);
        const zelk::NRECT r = layer.Vector().List()[0]->Rect();
        EXPECT_EQ(QSize(r.width, r.height), block.size());
        // A screen pixel's worth of slack: the judge reads the canvas off the screen.
        EXPECT_TRUE(Near(block, QRect(r.x, r.y, r.width, r.height), int(std::ceil(1.0 / zoom))))
            << "the object's rectangle";

        // On the screen: the white block where the rectangle maps, the blue picture on
        // every side of it.
        const QImage shot = WithoutButtons(Shot(m_canvas), *C().View());
        const QRect shown(canvas.left() + int(std::lround(block.left() * zoom)),
                          canvas.top() + int(std::lround(block.top() * zoom)),
                          int(std::lround(block.width() * zoom)), int(std::lround(block.height() * zoom)));
        EXPECT_TRUE(Near(shown.intersected(canvas), Bounds(shot, white, canvas), 2)) << "the white block";
        for (const QPoint& side :
             {QPoint(canvas.left() + 2, shown.center().y()), QPoint(canvas.right() - 2, shown.center().y()),
              QPoint(shown.center().x(), canvas.top() + 2), QPoint(shown.center().x(), canvas.bottom() - 2)})
            EXPECT_TRUE(blue(shot.pixel(side))) << "no picture at " << side.x() << "," << side.y();

        ASSERT_NO_FATAL_FAILURE(Trigger("action_EditUndo"));
        ASSERT_EQ(Engine().LayerNum(), layers) << "the undo left the 3D layer";
    }
}

// Each View menu switch the canvas draws from, switched from the menu as a user does:
// the canvas shows something else, and switched back it shows what it showed before.
// Each row sets up what its switch shows (guide lines, a comic page, a zoom at which
// the pixel grid draws).
TEST_F(CanvasWindow, EachViewSwitchChangesTheCanvasAndBackAgain)
{
    struct NRow {
        const char* name;
        const char* action;
        std::function<void()> setUp;
    };
    const NRow rows[] = {
        {"guides", "action_ViewGuides",
         [this] {
             ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
                 e.Core()->Guides().push_back({zelk::CVazavGuideData::DirVertical, 400.0});
                 e.Core()->Guides().push_back({zelk::CVazavGuideData::DirHorizontal, 330.0});
             }));
         }},
        {"grid", "action_ViewGrid", [] {}},
        {"pixel grid", "action_ViewPixelGrid",
         [this] {
             for (int i = 0; i < 40 && Zoom() < zelk::HM()->System()->Grid().PixelGridZoom(); ++i)
                 W()->onViewZoomIn();
         }},
        {"comic guide lines", "action_ViewComicShow",
         [this] {
             // As the comic guide settings leave a document: defined, not shown.
             ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
                 e.Core()->ComicGuide().m_enabled = true;
                 e.Core()->ComicGuide().m_visible = false;
             }));
         }},
    };
    for (const NRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(row.setUp());
        m_canvas->onUpdate();
        QCoreApplication::processEvents();
        const QImage before = Shot(m_canvas);
        const auto flip = [&] {
            W()->onViewMenu();
            QAction* a = W()->findChild<QAction*>(row.action);
            ASSERT_NE(a, nullptr);
            ASSERT_TRUE(a->isEnabled());
            const bool was = a->isChecked();
            a->trigger();
            W()->onViewMenu();
            EXPECT_NE(a->isChecked(), was) << "the check mark stayed";
            QCoreApplication::processEvents();
        };
        ASSERT_NO_FATAL_FAILURE(flip());
        EXPECT_TRUE(Shot(m_canvas) != before) << "the canvas did not change";
        ASSERT_NO_FATAL_FAILURE(flip());
        EXPECT_TRUE(Shot(m_canvas) == before) << "switched back, the canvas is not as it was";
        W()->onViewZoomAdjust();
    }
}

} // namespace
