// The canvas window's edit and view commands.
#include "tests/app/canvas/canvas_fixture.h"

#include <QRegularExpression>

#include <cmath>

namespace canvas_test {
namespace {

// Adds one scale measurement to the fixture, so the zoom tests can check what the view does to
// image points instead of reading a zoom setting back.
class CanvasCommands : public CanvasFixture {
protected:
    // Client pixels per image pixel along x, negative when the view is mirrored.
    double ScaleX()
    {
        double x0, y0, x1, y1;
        // Taking the difference of two mapped points cancels the view's offset: at 200% the points
        // land 200 client pixels apart, giving 2.0. A quarter turn would give 0, so a turned view
        // needs its y difference measured as well.
        ImageToClient(0, 0, x0, y0);
        ImageToClient(100, 0, x1, y1);
        return (x1 - x0) / 100.0;
    }
};

// Rotating or mirroring the canvas keeps the image point at the window's centre there.
struct NRotateCase {
    // Also picks the expected mapping in the test body: anything but "Left" or "Right" is treated
    // as a mirror.
    const char* name;
    void (WidgetCanvas::*command)();
    int width, height; // after, of a 200 x 100 canvas
    // Start of the expected timing message. It is pasted into a regular expression, so special
    // characters in it would act as a pattern.
    const char* bench;
};

class CanvasRotate : public CanvasCommands, public ::testing::WithParamInterface<NRotateCase> {};

TEST_P(CanvasRotate, KeepsTheCentrePointAndUndoes)
{
    const NRotateCase& k = GetParam();
    pen.SetPen();
    zelk::HM()->Control()->SetBrushInfo(&pen);
    window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
    ASSERT_TRUE(window->Initialize(200, 100, 72, zelk::Layer32Bpp));
    window->resize(300, 300);
    window->SetReadyToPaint(true);
    window->show();
    window->onResize();
    // A point off the centre on both axes. The canvas centre (100, 50) would land on the new
    // centre after each of the commands and prove little.
    C().View()->SetViewCenter(150, 30);
    double x = 0, y = 0;
    C().View()->GetViewCenter(&x, &y);
    (window.get()->*k.command)();
    EXPECT_EQ(C().Engine().Width(), k.width);
    EXPECT_EQ(C().Engine().Height(), k.height);
    double ax = 0, ay = 0;
    C().View()->GetViewCenter(&ax, &ay);
    // W and H are the sizes after the command. For a centre of (150, 30), Left expects (30, 200 -
    // 150 = 50), Right (100 - 30 = 70, 150) and Mirror (200 - 150 = 50, 30).
    const double W = k.width, H = k.height;
    double ex = 0, ey = 0;
    if (std::string(k.name) == "Left")
        ex = y, ey = H - x;
    else if (std::string(k.name) == "Right")
        ex = W - y, ey = x;
    else
        ex = W - x, ey = y;
    EXPECT_NEAR(ax, ex, 1.0) << k.name;
    EXPECT_NEAR(ay, ey, 1.0) << k.name;
    // Exactly one message must match in full. The space before "[ms]" counts; the undo message
    // below has none.
    EXPECT_EQ(host.bench.filter(QRegularExpression(QString("^") + k.bench + ": \\d+ \\[ms\\]$")).size(), 1)
        << host.bench.join("|").toStdString();
    window->onEditUndo();
    EXPECT_EQ(C().Engine().Width(), 200);
    EXPECT_EQ(C().Engine().Height(), 100);
    EXPECT_EQ(host.bench.filter(QRegularExpression("^Undo: \\d+\\[ms\\]$")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CanvasRotate,
    ::testing::Values(NRotateCase{"Left", &WidgetCanvas::onEditRotateLeft, 100, 200, "Rotate Left"},
                      NRotateCase{"Right", &WidgetCanvas::onEditRotateRight, 100, 200, "Rotate Right"},
                      NRotateCase{"Mirror", &WidgetCanvas::onEditMirror, 200, 100, "Mirror"}),
    [](const ::testing::TestParamInfo<NRotateCase>& i) { return std::string(i.param.name); });

TEST_F(CanvasCommands, ZoomFlipAndResetSetTheView)
{
    Open(256, 128);
    window->onViewZoom100();
    EXPECT_NEAR(ScaleX(), 1.0, 1e-9);
    window->onViewZoom200();
    EXPECT_NEAR(ScaleX(), 2.0, 1e-9);
    window->onViewZoomOut();
    EXPECT_LT(ScaleX(), 2.0);
    window->onViewZoomIn();
    EXPECT_NEAR(ScaleX(), 2.0, 1e-9);
    window->onViewFlip();
    EXPECT_NEAR(ScaleX(), -2.0, 1e-9);
    // Turning the view first means the reset has to clear the rotation as well as the mirroring,
    // while keeping the zoom, for the scale to come back as 2.0.
    window->onViewRight();
    window->onViewFlipInit();
    EXPECT_NEAR(ScaleX(), 2.0, 1e-9);
    window->onViewZoomAdjust();
    EXPECT_NEAR(ScaleX(), 0.5, 0.02);
}

TEST_F(CanvasCommands, ViewRotationStepsByTheSetting)
{
    Open(256, 128);
    window->onViewZoom100();
    zelk::HM()->System()->SetRotateStep(90);
    window->onViewRight();
    double x0, y0, x1, y1;
    ImageToClient(0, 0, x0, y0);
    ImageToClient(100, 0, x1, y1);
    // The absolute value accepts a turn in either direction.
    EXPECT_NEAR(std::fabs(x1 - x0), 0.0, 1e-6) << "a quarter turn puts the image's x along the screen's y";
    EXPECT_NEAR(std::fabs(y1 - y0), 100.0, 1e-6);
    window->onViewLeft();
    EXPECT_NEAR(ScaleX(), 1.0, 1e-9);
    // The setting is reached through the global manager and outlives this window, so it is set
    // again for later tests. The checks above are EXPECTs, which let the test reach this line even
    // when one fails.
    zelk::HM()->System()->SetRotateStep(30);
}

TEST_F(CanvasCommands, ActiveLayerOnlyTogglesSoloMode)
{
    Open(64);
    EXPECT_FALSE(window->GetRasterizeOption().solo);
    window->onViewActiveLayer();
    EXPECT_TRUE(C().Engine().SoloMode());
    EXPECT_TRUE(window->GetRasterizeOption().solo);
    window->onViewActiveLayer();
    EXPECT_FALSE(C().Engine().SoloMode());
}

TEST_F(CanvasCommands, WithoutSelectionTheSizeIsTheCanvasAndTrimmingDoesNothing)
{
    pen.SetPen();
    zelk::HM()->Control()->SetBrushInfo(&pen);
    window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
    ASSERT_TRUE(window->Initialize(120, 80, 72, zelk::Layer32Bpp));
    int w = 0, h = 0;
    window->getSelectedImageSize(w, h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 80);
    window->onEditTrimming();
    EXPECT_TRUE(host.prompts.isEmpty());
    EXPECT_EQ(C().Engine().Width(), 120);
    // Both values are exact in binary, so passing through float loses nothing and the comparison
    // can be strict.
    window->setMovePos(3.5f, 4.25f);
    EXPECT_DOUBLE_EQ(window->LastX(), 3.5);
    EXPECT_DOUBLE_EQ(window->LastY(), 4.25);
}

// While a stroke holds the canvas the commands act on nothing.
TEST_F(CanvasCommands, CommandsWaitForAHeldStroke)
{
    Open(256, 128);
    window->onViewZoom100();
    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::MouseEventNotSynthesized);
    Mouse(QEvent::MouseMove, 30, 30, Qt::MouseEventNotSynthesized);
    // Without a busy queue the checks below would not exercise the refusal, so the test stops
    // here.
    ASSERT_TRUE(window->BrushQueueBusy());
    window->onViewZoom200();
    window->onEditRotateRight();
    window->onViewActiveLayer();
    EXPECT_NEAR(ScaleX(), 1.0, 1e-9);
    EXPECT_EQ(C().Engine().Width(), 256);
    EXPECT_FALSE(C().Engine().SoloMode());
    // Ending the stroke must leave a single undo step: the stroke itself, with nothing recorded
    // for the rotation.
    Mouse(QEvent::MouseButtonRelease, 40, 40, Qt::MouseEventNotSynthesized);
    Drain();
    EXPECT_EQ(C().Data()->Undo()->Count(), 1);
}

} // namespace
} // namespace canvas_test
