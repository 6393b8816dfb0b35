// The cursor table, the brush-size ring and the repaint of the canvas window.
#include "_vazav/event/canvas_cursor.h"
#include "app/canvas/jpeg_thumbnail.h"
#include "tests/app/canvas/canvas_fixture.h"

#include <QImage>

#include <cstdlib>

namespace canvas_test {
namespace {

struct NCursorCase {
    int id, handle;
    bool handDown;
    const char* name;
};

class CanvasCursor : public ::testing::TestWithParam<NCursorCase> {};

TEST_P(CanvasCursor, IdGivesItsCursor)
{
    const NCursorCase& k = GetParam();
    EXPECT_EQ(WidgetCanvas::CursorNameFor(k.id, k.handle, k.handDown), QString::fromLatin1(k.name))
        << k.id << "/" << k.handle;
}

namespace c = zelk::cursor;
INSTANTIATE_TEST_SUITE_P(
    Table, CanvasCursor,
    ::testing::Values(
        NCursorCase{c::Brush, -1, false, "cursor_brush"},
        NCursorCase{c::BrushStraight, -1, false, "cursor_brush_str"},
        NCursorCase{c::BrushSnap, -1, false, "cursor_brush_str"},
        NCursorCase{c::BrushDisabled, -1, false, "cursor_brush_dis"},
        NCursorCase{c::Eraser, -1, false, "cursor_eraser"},
        NCursorCase{c::MoveMany, -1, false, "cursor_move"},
        NCursorCase{c::SelectWand + 3, -1, false, "cursor_wand_and"},
        NCursorCase{c::SelectEllipse + 1, -1, false, "cursor_sellipse_plus"},
        NCursorCase{c::LayerPick, -1, false, "cursor_layer"},
        NCursorCase{c::Forbidden, -1, false, "forbidden"}, NCursorCase{c::TextBeam, -1, false, "ibeam"},
        NCursorCase{c::HandOpen, -1, false, "openhand"}, NCursorCase{c::HandOpen, -1, true, "closedhand"},
        NCursorCase{c::HandRotate, -1, true, "closedhand"}, NCursorCase{c::Resize, -1, false, "sizeall"},
        NCursorCase{c::ResizeX, -1, false, "sizehor"}, NCursorCase{c::ResizeY, -1, false, "sizever"},
        NCursorCase{c::ResizeVertex, 0, false, "sizefdiag"},
        NCursorCase{c::ResizeVertex, 5, false, "sizever"},
        NCursorCase{c::ResizeVertex, 6, false, "sizebdiag"},
        NCursorCase{c::ResizeVertex, 3, false, "sizehor"}, NCursorCase{c::ResizeVertex, 8, false, ""},
        NCursorCase{c::ResizeVertex, -1, false, ""}, NCursorCase{c::Arrow, -1, false, ""},
        NCursorCase{c::Stamp, -1, false, ""}, NCursorCase{999, -1, false, ""}));

struct NRingCase {
    double size, zoom;
    int diameter;
};

class CanvasRingDiameter : public ::testing::TestWithParam<NRingCase> {};

TEST_P(CanvasRingDiameter, RoundsHalvesAwayAndMakesOdd)
{
    const NRingCase& k = GetParam();
    EXPECT_EQ(WidgetCanvas::RingDiameter(k.size, k.zoom), k.diameter) << k.size << " x " << k.zoom;
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasRingDiameter,
                         ::testing::Values(NRingCase{10, 1, 11}, NRingCase{11, 1, 11}, NRingCase{10.5, 1, 11},
                                           NRingCase{11.5, 1, 13}, NRingCase{12.49, 1, 13},
                                           NRingCase{5, 2, 11}, NRingCase{3, 0.5, 3}, NRingCase{0, 1, 1}));

class CanvasPaint : public CanvasFixture {};

// Hovering with the pen tool draws the ring: a dark circle with a white one inside,
// centred on the pointer, of the brush's diameter at the zoom.
TEST_F(CanvasPaint, HoverDrawsTheBrushRingAtThePointer)
{
    Open(128, 128, 20);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(window.get(), &enter);
    Mouse(QEvent::MouseMove, 64, 64, Qt::MouseEventNotSynthesized);
    Drain();
    ASSERT_TRUE(window->showBrushSize());
    const QImage shot = window->grab().toImage();
    const int d = WidgetCanvas::RingDiameter(20, 1.0);
    EXPECT_EQ(window->LastRing(), QRect(64 - d / 2 - 1, 64 - d / 2 - 1, d, d));
    // The outer circle's left-most point is dark, the inner one's is white.
    const QRgb outer = shot.pixel(64 - d / 2 - 1, 64 + 0 - 1 + d / 2 - d / 2);
    EXPECT_LT(qGray(outer), 80);
    bool white = false;
    for (int x = 64 - d / 2 - 1; x < 64 - d / 2 + 3; ++x) white = white || qGray(shot.pixel(x, 63)) > 240;
    EXPECT_TRUE(white);
}

// Nothing is painted before the window is ready.
TEST_F(CanvasPaint, NothingIsPaintedBeforeReady)
{
    Open(64);
    window->SetReadyToPaint(false);
    window->update();
    QImage shot = window->grab().toImage();
    window->SetReadyToPaint(true);
    QImage ready = window->grab().toImage();
    EXPECT_NE(shot, ready);
}

TEST(CanvasThumbnail, JpegOfOnePixelIsAJpegStream)
{
    zelk::CImage32 image;
    ASSERT_TRUE(image.Resize(1, 1));
    void* data = nullptr;
    int size = 0;
    ASSERT_TRUE(zelk::SaveJpegCallback(&image, &data, &size));
    ASSERT_GE(size, 4);
    const auto* b = static_cast<const unsigned char*>(data);
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[1], 0xD8);
    std::free(data);
    EXPECT_FALSE(zelk::SaveJpegCallback(nullptr, &data, &size));
}

} // namespace
} // namespace canvas_test
