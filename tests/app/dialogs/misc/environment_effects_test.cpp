// What the environment settings do at once after OK, read where the program uses them: the
// rotate commands, the cursors of every canvas window, the navigator's rotation bar, new
// folders, the posting buttons, the tablet workaround, and the pressure curve of the next
// stroke; and that the pen-interface choice leaves a pen stroke as it was.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/misc/dialog_env.h"
#include "app/dialogs/misc/dialog_tablet_api.h"
#include "app/docks/widget_layer_panel.h"
#include "app/docks/widget_navi.h"
#include "app/mainwindow/env_settings.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "zelk/core/vazav.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabletEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Replaces the function that runs the settings dialogs for as long as the object lives. The
// callback gets the finished dialog, works its controls and returns the result code, so no modal
// loop waits for a user. The previous runner is kept and put back on destruction, which lets
// runners nest as long as they are destroyed in reverse order.
struct NRunner {
    explicit NRunner(TEnvDialogRunner r) { before = SetEnvDialogRunner(std::move(r)); }
    ~NRunner() { SetEnvDialogRunner(before); }
    TEnvDialogRunner before;
};

// Opens a settings dialog through its real menu command, changes one row and answers OK. When it
// returns, the command has finished, so callers can check the effect on the next line. The cast is
// unchecked: only commands that open a DialogEnvSettings may be passed.
void Accept(MainWindow* w, void (MainWindow::*command)(), const QString& name, const QVariant& value)
{
    NRunner run([&](QDialog& d) {
        static_cast<DialogEnvSettings&>(d).SetValue(name, value);
        return int(QDialog::Accepted);
    });
    (w->*command)();
}

double Degrees(WidgetCanvas* c) { return c->Canvas()->View()->Info()->Rot() * 180.0 / M_PI; }

// The cursor is refreshed first so that the image reflects the current settings. A cursor without
// a pixmap, such as the plain arrow, gives a null image.
QImage CursorImage(WidgetCanvas* c)
{
    c->updateCursor();
    return c->cursor().pixmap().toImage();
}

} // namespace

// Accepting a dialog writes into the engine's global settings, which outlive the window. The
// fixture copies the whole system record and two control values before each test and writes them
// back before the base class tears down.
class EnvironmentEffects : public cmdfix::CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        m_system = *zelk::HM()->System();
        m_gamma = zelk::HM()->Control()->pressureGamma;
        m_latency = zelk::HM()->Control()->lowBrushLatency;
    }
    void TearDown() override
    {
        *zelk::HM()->System() = m_system;
        zelk::HM()->Control()->pressureGamma = m_gamma;
        zelk::HM()->Control()->lowBrushLatency = m_latency;
        CommandFixture::TearDown();
    }
    zelk::CVazavSystem m_system;
    double m_gamma = 1;
    bool m_latency = true;
};

TEST_F(EnvironmentEffects, TheRotateCommandsTurnByTheChosenStep)
{
    for (int step : {15, 45, 90}) {
        Accept(W(), &MainWindow::onFileEnv, "env/rotate", step);
        Canvas()->onViewFlipInit();
        const double before = Degrees(Canvas());
        Canvas()->onViewRight();
        // remainder() brings the difference into -180 to 180, so a turn across the full circle
        // still counts properly: from 350 to 5 degrees is -345, which becomes 15. The absolute
        // value leaves the direction of the turn open.
        EXPECT_NEAR(std::fabs(std::remainder(Degrees(Canvas()) - before, 360.0)), double(step), 1e-6) << step;
    }
}

TEST_F(EnvironmentEffects, ChangingTheHandReloadsTheCursorsOfEveryCanvasWindow)
{
    // A second window of another size, so that the reload can be checked on a window other than
    // the one Canvas() returns.
    auto* second = new WidgetCanvas(nullptr, nullptr);
    ASSERT_TRUE(second->Initialize(60, 40, 72, zelk::Layer32Bpp));
    W()->AfterInitChild(second, L"second");
    QCoreApplication::processEvents();
    W()->setBrushTool();
    const QImage right = CursorImage(Canvas());
    const QImage rightSecond = CursorImage(second);
    ASSERT_TRUE(Canvas()->CursorName().startsWith("cursor_brush")) << Canvas()->CursorName().toStdString();
    // Without the cursor images every cursor is the arrow and the hands look alike.
    ASSERT_FALSE(right.isNull()) << "the brush cursor is the arrow";
    ASSERT_EQ(Canvas()->cursor().shape(), Qt::BitmapCursor);
    const QPoint rightHot = Canvas()->cursor().hotSpot();
    Accept(W(), &MainWindow::onFileEnv, "env/rightHanded", 0);
    EXPECT_FALSE(zelk::HM()->System()->RightHanded());
    // The left hand's pen is the right hand's mirrored, pointing from the mirrored place.
    const QImage left = CursorImage(Canvas());
    EXPECT_EQ(left, right.mirrored(true, false));
    // Mirroring moves the hot spot too: in an image 32 pixels wide, x = 2 becomes 32 - 1 - 2 = 29
    // while y stays. The place is compared only at interface scales below 2.
    if (zelk::CVazav::UIMag() < 2.0)
        EXPECT_EQ(Canvas()->cursor().hotSpot(), QPoint(right.width() - 1 - rightHot.x(), rightHot.y()));
    EXPECT_EQ(CursorImage(second), rightSecond.mirrored(true, false));
    Accept(W(), &MainWindow::onFileEnv, "env/rightHanded", 1);
    EXPECT_EQ(CursorImage(Canvas()), right);
    EXPECT_EQ(Canvas()->cursor().hotSpot(), rightHot);
    EXPECT_EQ(CursorImage(second), rightSecond);
}

TEST_F(EnvironmentEffects, TheNavigatorRotationBarFollowsItsRow)
{
    auto* navi = W()->findChild<WidgetNavi*>();
    ASSERT_NE(navi, nullptr);
    // On, off and on again, so that showing the bar after it was hidden is covered as well as
    // hiding it.
    for (bool on : {true, false, true}) {
        Accept(W(), &MainWindow::onFileEnv, "env/showNaviRot", on);
        EXPECT_EQ(navi->RotBar()->isEnabled(), on);
        // isVisibleTo() asks whether the bar would be seen if the navigator were, so the result
        // does not depend on the dock being on screen.
        EXPECT_EQ(navi->RotBar()->isVisibleTo(navi), on);
    }
}

TEST_F(EnvironmentEffects, ANewFolderTakesTheChosenBlend)
{
    for (int type : {0, 1}) {
        Accept(W(), &MainWindow::onFileEnv, "env/layerFolderType", type);
        const int layers = Engine().LayerNum();
        W()->onLayerAddFolder();
        ASSERT_EQ(Engine().LayerNum(), layers + 1);
        const zelk::CVazavLayer* folder = Engine().ActiveLayer();
        ASSERT_TRUE(folder->IsFolder());
        // Type 0 makes a folder that passes its layers through, type 1 one that does not. The
        // check works on the active layer because a new folder becomes the active one.
        EXPECT_EQ(folder->ModeThrough(), type == 0) << type;
    }
}

// One wheel notch upwards: how far the view's zoom moved.
double WheelUp(WidgetCanvas* c)
{
    // Adjusting the zoom first gives both measurements the same start, so the second does not
    // begin where the first wheel turn ended.
    c->onViewZoomAdjust();
    const double before = c->Canvas()->View()->Info()->Zoom();
    // An angle delta of 120 is one notch of an ordinary wheel, and positive means turned away from
    // the user. The pixel delta stays empty, as with a plain mouse.
    QWheelEvent e(QPointF(50, 40), QPointF(50, 40), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(c, &e);
    return c->Canvas()->View()->Info()->Zoom() - before;
}

TEST_F(EnvironmentEffects, TheWheelRowInvertsTheZoomDirection)
{
    Accept(W(), &MainWindow::onFileEnv, "env/wheel", false);
    const double plain = WheelUp(Canvas());
    ASSERT_NE(plain, 0.0);
    Accept(W(), &MainWindow::onFileEnv, "env/wheel", true);
    const double inverted = WheelUp(Canvas());
    // The product is negative exactly when the two movements have opposite signs. Their sizes need
    // not match, since a step in and a step out may differ.
    EXPECT_LT(plain * inverted, 0.0) << plain << " " << inverted;
}

// With mouse coordinates the pen's samples are left to the mouse events the system makes.
TEST_F(EnvironmentEffects, TheBrushCoordinateRowDecidesWhoseSamplesAPenStrokeFollows)
{
    for (int coord : {1, 0}) {
        Accept(W(), &MainWindow::onFileEnvBrush, "env/brushCoord", coord);
        for (QEvent::Type type : {QEvent::TabletPress, QEvent::TabletRelease}) {
            // The held buttons describe the state after the event: the tip is down on the press
            // and nothing is held any more on the release.
            const Qt::MouseButtons held = type == QEvent::TabletPress ? Qt::LeftButton : Qt::NoButton;
            QTabletEvent e(type, QPointF(30, 30), QPointF(30, 30), QTabletEvent::Stylus, QTabletEvent::Pen,
                           0.0, 0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::LeftButton, held);
            QCoreApplication::sendEvent(Canvas(), &e);
        }
        EXPECT_EQ(zelk::HM()->Control()->forcePointerEvents, coord == 1) << coord;
        // The stroke is worked on in the background, so the test waits until that is idle before
        // the next pass changes the setting.
        ASSERT_TRUE(cmdfix::WaitFor([&] { return !C().ThreadBusy().load(); }));
    }
}

TEST_F(EnvironmentEffects, TheFullPathRowRetitlesTheOpenWindowsAtOnce)
{
    // Only the name in the document changes; nothing is saved, so the path need not exist.
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->SetFileName(L"/tmp/pictures/page.qvp"); }));
    for (bool on : {true, false}) {
        Accept(W(), &MainWindow::onFileEnv, "env/fullPath", on);
        const QString title = Canvas()->parentWidget() ? Canvas()->parentWidget()->windowTitle() : QString();
        // The title begins with the bare file name in both settings, and the full path appears in
        // addition to it. A canvas without a parent gives an empty title and fails here.
        EXPECT_TRUE(title.startsWith("page.qvp")) << title.toStdString();
        EXPECT_EQ(title.contains("/tmp/pictures/page.qvp"), on) << title.toStdString();
    }
}

TEST_F(EnvironmentEffects, HidingALayerFromThePanelIsAnUndoStepOnlyWhileItsRowIsOn)
{
    auto* panel = W()->findChild<WidgetLayerPanel*>();
    ASSERT_NE(panel, nullptr);
    for (bool on : {false, true}) {
        Accept(W(), &MainWindow::onFileEnv, "env/undoLayerVisible", on);
        // Counted after the dialog was accepted and before the layer is hidden, so the difference
        // belongs to the hiding alone.
        const int steps = UndoSteps();
        panel->doVisible(false);
        EXPECT_FALSE(Engine().ActiveLayer()->Visible());
        EXPECT_EQ(UndoSteps() - steps, on ? 1 : 0) << on;
        // Shown again after the count, so that the next pass once more starts from a visible
        // layer.
        panel->doVisible(true);
    }
}

TEST_F(EnvironmentEffects, PostingButtonsAndTheTabletWorkaroundActAtOnce)
{
    Accept(W(), &MainWindow::onFileEnv, "env/showHeronButton", false);
    Accept(W(), &MainWindow::onFileEnv, "env/showPixivButton", false);
    // The buttons are asked about through the host interface, not through the window class, to
    // check the answer given to code that knows only the host.
    ICanvasHost* host = W();
    EXPECT_FALSE(host->showHeronButton());
    EXPECT_FALSE(host->showPixivButton());
    Accept(W(), &MainWindow::onFileEnv, "env/showPixivButton", true);
    EXPECT_TRUE(host->showPixivButton());

    Accept(W(), &MainWindow::onFileEnvBrush, "env/huion", true);
    // The row and the engine value run in opposite directions: switching the workaround on
    // switches low latency off.
    EXPECT_FALSE(zelk::HM()->Control()->lowBrushLatency);
    Accept(W(), &MainWindow::onFileEnvBrush, "env/huion", false);
    EXPECT_TRUE(zelk::HM()->Control()->lowBrushLatency);
}

// The brush dialog's interface combo and the interface dialog keep one choice for the run:
// OK without a choice gives interface 1, a choice is applied and offered next time.
TEST_F(EnvironmentEffects, ThePenInterfaceChoiceIsKeptForTheRunAndAppliedOnOk)
{
    struct NStep {
        int pick; // radio button to select, -1 none
        bool ok;
        int choiceAfter; // the remembered choice
        int apiAfter;    // the engine's interface
        int shownNext;   // what the next opening selects
    };
    // The position of a button is not its interface number: button 1 stands for interface 2 and
    // button 2 for interface 0. The first step accepts with nothing selected, so the engine gets 1
    // while the choice stays -1. The second selects but cancels, which changes nothing. The steps
    // build on each other and must stay in this order.
    const NStep steps[] = {
        {-1, true, -1, 1, -1}, {1, false, -1, 1, -1}, {1, true, 2, 2, 2},
        {2, true, 0, 0, 0},    {0, false, 0, 0, 0},
    };
    // -2 is neither an interface nor the -1 for "none", so a runner that was never called would be
    // noticed.
    int shown = -2;
    // This runner only looks: it notes the selection and cancels, so checking what the dialog
    // offers does not alter the choice.
    NRunner run([&](QDialog& d) {
        auto& api = static_cast<DialogTabletAPI&>(d);
        shown = api.GetTabletAPI();
        return int(QDialog::Rejected);
    });
    W()->onFileStylusAPI();
    EXPECT_EQ(shown, -1);
    for (const NStep& s : steps) {
        {
            // Takes the place of the looking runner for this block only. At the closing brace the
            // outer one is back, and the next opening reports what is selected.
            NRunner answer([&](QDialog& d) {
                auto& api = static_cast<DialogTabletAPI&>(d);
                if (s.pick >= 0) api.m_buttons[size_t(s.pick)]->setChecked(true);
                return int(s.ok ? QDialog::Accepted : QDialog::Rejected);
            });
            W()->onFileStylusAPI();
        }
        EXPECT_EQ(W()->tabletChoice(), s.choiceAfter);
        EXPECT_EQ(zelk::HM()->System()->TabletAPI(), s.apiAfter);
        W()->onFileStylusAPI();
        EXPECT_EQ(shown, s.shownNext);
    }
    // The brush dialog's combo shows the engine's interface and its OK makes the choice.
    NRunner brush([&](QDialog& d) {
        auto& env = static_cast<DialogEnvSettings&>(d);
        // 0 is what the last accepted step left in the engine; the cancelled step after it must
        // not show.
        EXPECT_EQ(env.Value("env/tabletAPI").toInt(), 0);
        qobject_cast<QComboBox*>(env.Control("env/tabletAPI"))->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    W()->onFileEnvBrush();
    EXPECT_EQ(W()->tabletChoice(), 1);
    EXPECT_EQ(zelk::HM()->System()->TabletAPI(), 1);
}

TEST(TabletApiDialog, ValuesSelectTheirButtonsAndOthersLeaveTheSelection)
{
    DialogTabletAPI d;
    EXPECT_EQ(d.windowTitle(), "Select Pen Pressure API");
    EXPECT_EQ(d.GetTabletAPI(), -1);
    // Each pair is the value set and the value then selected, and the rows depend on their order.
    // After 0, the unknown -1 and 3 leave 0 selected; after 1, 99 leaves 1. So -1 cannot clear a
    // selection once one is made.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {0, 0}, {-1, 0}, {3, 0}, {1, 1}, {99, 1}};
    for (const auto& c : cases) {
        d.SetTabletAPI(c.first);
        EXPECT_EQ(d.GetTabletAPI(), c.second) << c.first;
        int checked = 0;
        for (QRadioButton* b : d.m_buttons) checked += b->isChecked();
        EXPECT_EQ(checked, 1);
    }
    // The captions pin the order of the buttons, which matters because other tests select them by
    // position.
    EXPECT_EQ(d.m_buttons[0]->text(), "PC + Pen Tablet");
    EXPECT_EQ(d.m_buttons[1]->text(), "Tablet PC");
    EXPECT_EQ(d.m_buttons[2]->text(), "Touch PC + Pen Tablet");
}

namespace {

class PenStrokes : public canvas_test::CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_system = *zelk::HM()->System();
        m_gamma = zelk::HM()->Control()->pressureGamma;
    }
    void TearDown() override
    {
        *zelk::HM()->System() = m_system;
        zelk::HM()->Control()->pressureGamma = m_gamma;
        CanvasFixture::TearDown();
    }
    // A level pen stroke at half pressure across a fresh 80-pixel canvas; its pixels.
    std::vector<uint32_t> PenStroke()
    {
        // A new canvas for each stroke, so that strokes do not pile up and two results can be
        // compared pixel by pixel.
        Open(80);
        double x0, y0, x1, y1;
        ImageToClient(10, 40, x0, y0);
        ImageToClient(70, 40, x1, y1);
        Tablet(QEvent::TabletPress, x0, y0, 0.5);
        // The 60 image pixels from 10 to 70 are covered in 20 equal moves of 3, and the last one
        // lands exactly on the end point. Pressure stays at 0.5 until the release.
        for (int i = 1; i <= 20; ++i) Tablet(QEvent::TabletMove, x0 + (x1 - x0) * i / 20, y0, 0.5);
        Tablet(QEvent::TabletRelease, x1, y1, 0.0);
        Drain();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) pixels.push_back(Layer().Img32().PixelGetAverage(x, y, 0).argb);
        return pixels;
    }
    // Measures the thickness of the line: it counts the rows with any alpha in column 40, halfway
    // along the stroke and away from both ends. The index relies on PenStroke storing the pixels
    // row by row, 80 to a row.
    static int InkRows(const std::vector<uint32_t>& pixels)
    {
        int n = 0;
        for (int y = 0; y < 80; ++y) n += (pixels[size_t(y * 80 + 40)] >> 24) != 0;
        return n;
    }
    zelk::CVazavSystem m_system;
    double m_gamma = 1;
};

} // namespace

TEST_F(PenStrokes, EveryPenInterfaceChoiceLeavesTheSameStroke)
{
    std::vector<uint32_t> first;
    for (int api : {0, 1, 2}) {
        zelk::HM()->System()->SetTabletAPI(api);
        const std::vector<uint32_t> pixels = PenStroke();
        // Without ink, three blank canvases would compare equal, so each stroke must have left
        // something before it is compared.
        ASSERT_GT(InkRows(pixels), 0) << api;
        if (first.empty())
            first = pixels;
        else
            EXPECT_EQ(pixels, first) << api;
    }
}

// The exponent chosen in the brush dialog shapes the next stroke: at half pressure a hard
// curve draws a thinner line than the straight one.
TEST_F(PenStrokes, ThePressureCurveOfTheBrushDialogShapesTheNextStroke)
{
    NWindow w;
    // Set after the window is made, so that the fixture's own host is the one in force for the
    // strokes.
    SetCanvasHost(&host);
    auto strokeWith = [&](double gamma) {
        NRunner run([&](QDialog& d) {
            static_cast<DialogEnvSettings&>(d).SetValue("env/brushPressureGamma", gamma);
            return int(QDialog::Accepted);
        });
        w.w->onFileEnvBrush();
        EXPECT_DOUBLE_EQ(zelk::HM()->Control()->pressureGamma, gamma);
        return InkRows(PenStroke());
    };
    // Half pressure raised to the exponent gives 0.5 for 1.0, about 0.06 for 4.0 and about 0.87
    // for 0.2, hence a thinner line for the second and a thicker one for the third. Only the order
    // is checked, not exact widths.
    const int straight = strokeWith(1.0);
    const int hard = strokeWith(4.0);
    const int soft = strokeWith(0.2);
    EXPECT_GT(straight, 0);
    EXPECT_LT(hard, straight);
    EXPECT_GT(soft, straight);
}
