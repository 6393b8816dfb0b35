// The cursor table, the brush-size ring and the repaint of the canvas window.
#include "_vazav/event/canvas_cursor.h"
#include "_vazav/view/view_event.h"
#include "app/canvas/jpeg_thumbnail.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "zelk/core/vazav.h"

#include <QBackingStore>
#include <QCursor>
#include <QImage>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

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

// Every id the cursor table draws, with whether it has a mirrored left-hand picture.
struct NDrawnCursor {
    int id;
    bool mirrored;
};

std::vector<NDrawnCursor> DrawnCursors()
{
    std::vector<NDrawnCursor> all = {
        {c::Brush, true},   {c::BrushStraight, true}, {c::BrushSnap, true},   {c::BrushDisabled, true},
        {c::Eraser, true},  {c::Bucket, false},       {c::Cross, false},      {c::Gradient, false},
        {c::Move, false},   {c::MoveMany, false},     {c::MoveSelect, false}, {c::LayerPick, false},
        {c::Rotate, false}, {c::Divide, false},       {c::Spoit, false},      {c::ZoomIn, false},
        {c::ZoomOut, false}};
    for (int first : {c::SelectRect, c::SelectWand, c::SelectLasso, c::SelectPolygon, c::SelectEllipse})
        for (int k = 0; k < 4; ++k) all.push_back({first + k, false});
    return all;
}

class CanvasCursorPicture : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        m_mag = zelk::CVazav::UIMag();
        zelk::CVazav::SetUIMag(GetParam());
    }
    void TearDown() override { zelk::CVazav::SetUIMag(m_mag); }
    double m_mag = 1;
};

// Each drawn cursor loads for both hands, is a picture rather than a shape, and points
// at a drawn pixel of that picture.
TEST_P(CanvasCursorPicture, EveryDrawnCursorPointsIntoItsPicture)
{
    for (const NDrawnCursor& k : DrawnCursors())
        for (bool right : {true, false}) {
            std::unique_ptr<QCursor> cursor(WidgetCanvas::ImageCursorFor(k.id, right));
            ASSERT_NE(cursor, nullptr) << k.id << (right ? " right" : " left");
            EXPECT_EQ(cursor->shape(), Qt::BitmapCursor) << k.id;
            const QImage image = cursor->pixmap().toImage();
            const QPoint hot = cursor->hotSpot();
            ASSERT_TRUE(image.rect().contains(hot)) << k.id << " hot spot " << hot.x() << "," << hot.y();
            EXPECT_GT(qAlpha(image.pixel(hot)), 0) << k.id << (right ? " right" : " left");
        }
}

// The double-size pictures are the plain ones at twice the size, their hot spots scaled
// with them; the left hand's brush pictures are the right hand's mirrored, and so are
// their hot spots.
TEST_P(CanvasCursorPicture, DoubleSizeAndLeftHandFollowThePlainPicture)
{
    const double mag = GetParam();
    for (const NDrawnCursor& k : DrawnCursors()) {
        zelk::CVazav::SetUIMag(1.0);
        std::unique_ptr<QCursor> plain(WidgetCanvas::ImageCursorFor(k.id, true));
        std::unique_ptr<QCursor> plainLeft(WidgetCanvas::ImageCursorFor(k.id, false));
        zelk::CVazav::SetUIMag(mag);
        std::unique_ptr<QCursor> scaled(WidgetCanvas::ImageCursorFor(k.id, true));
        ASSERT_TRUE(plain && plainLeft && scaled) << k.id;
        // Below 2 the plain picture and hot spot serve.
        const double f = mag >= 2.0 ? mag : 1.0;
        EXPECT_EQ(scaled->pixmap().size(), plain->pixmap().size() * (mag >= 2.0 ? 2 : 1)) << k.id;
        EXPECT_EQ(scaled->hotSpot(), QPoint(int(plain->hotSpot().x() * f), int(plain->hotSpot().y() * f)))
            << k.id;
        const QImage right = plain->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage left = plainLeft->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        if (k.mirrored) {
            EXPECT_EQ(left, right.mirrored(true, false)) << k.id;
            EXPECT_EQ(plainLeft->hotSpot(),
                      QPoint(right.width() - 1 - plain->hotSpot().x(), plain->hotSpot().y()))
                << k.id;
        } else {
            EXPECT_EQ(left, right) << k.id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Magnification, CanvasCursorPicture, ::testing::Values(1.0, 1.5, 2.0));

// The two double-size cases named for the brush and the left-hand eraser.
TEST(CanvasCursorHotSpot, DoubleSizeBrushAndLeftEraser)
{
    const double saved = zelk::CVazav::UIMag();
    zelk::CVazav::SetUIMag(2.0);
    std::unique_ptr<QCursor> brush(WidgetCanvas::ImageCursorFor(c::Brush, true));
    std::unique_ptr<QCursor> eraser(WidgetCanvas::ImageCursorFor(c::Eraser, false));
    zelk::CVazav::SetUIMag(saved);
    ASSERT_TRUE(brush && eraser);
    EXPECT_EQ(brush->hotSpot(), QPoint(0, 0));
    EXPECT_EQ(eraser->hotSpot(), QPoint(24, 2));
}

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
    EXPECT_EQ(window->LastRing(), QRect(64 - d / 2 - 1, 64 - d / 2 - 1, d + 1, d + 1));
    // The outer circle's left-most point is dark, the inner one's is white.
    const QRgb outer = shot.pixel(64 - d / 2 - 1, 64 + 0 - 1 + d / 2 - d / 2);
    EXPECT_LT(qGray(outer), 80);
    bool white = false;
    for (int x = 64 - d / 2 - 1; x < 64 - d / 2 + 3; ++x) white = white || qGray(shot.pixel(x, 63)) > 240;
    EXPECT_TRUE(white);
}

struct NRingPlace {
    double size;
    int x, y;
};

class CanvasRingPlace : public CanvasFixture, public ::testing::WithParamInterface<NRingPlace> {};

// The dark circle reaches as far left of the pointer's pixel as right of it, and as far
// up as down, one pixel beyond the dab the brush would put there.
TEST_P(CanvasRingPlace, TheRingIsCentredOnThePointersPixel)
{
    const NRingPlace& k = GetParam();
    Open(128, 128, k.size);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(window.get(), &enter);
    Mouse(QEvent::MouseMove, k.x, k.y, Qt::MouseEventNotSynthesized);
    Drain();
    ASSERT_TRUE(window->showBrushSize());
    const QImage shot = window->grab().toImage();
    const int reach = WidgetCanvas::RingDiameter(k.size, 1.0) / 2 + 1;
    int left = 0, right = 0, up = 0, down = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qGray(p) >= 80 || std::abs(qRed(p) - qBlue(p)) > 10 || std::abs(x - k.x) > reach + 3 ||
                std::abs(y - k.y) > reach + 3)
                continue;
            left = std::max(left, k.x - x);
            right = std::max(right, x - k.x);
            up = std::max(up, k.y - y);
            down = std::max(down, y - k.y);
        }
    EXPECT_EQ(left, reach) << "size " << k.size;
    EXPECT_EQ(right, reach) << "size " << k.size;
    EXPECT_EQ(up, reach) << "size " << k.size;
    EXPECT_EQ(down, reach) << "size " << k.size;
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasRingPlace,
                         ::testing::Values(NRingPlace{20, 64, 64}, NRingPlace{7, 50, 71},
                                           NRingPlace{15, 81, 40}));

// What the window shows: the backing store's image, where each paint lands clipped to
// the area it was asked for, so a ring left outside every later repaint stays visible.
QImage OnScreen(QWidget& w)
{
    QPaintDevice* device = w.backingStore() ? w.backingStore()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return QImage();
    return static_cast<QImage*>(device)->copy();
}

// Dark pixels of the white document in rows [y0, y1) of the window.
int DarkRows(const QImage& shot, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < shot.width(); ++x) n += qGray(shot.pixel(x, y)) < 80;
    return n;
}

struct NRingGrowCase {
    const char* name;
    std::function<void(WidgetCanvas&)> grow;
};

void PrintTo(const NRingGrowCase& c, std::ostream* os) { *os << c.name; }

class CanvasRingGrowsAway : public CanvasFixture, public ::testing::WithParamInterface<NRingGrowCase> {};

// The ring grows while the pointer is over a dock (a zoom from the navigator or the
// menu, a size from the brush docks); coming back lower, the ring drawn at the old
// place must go with the first move, however much larger it has become.
TEST_P(CanvasRingGrowsAway, NoRingIsLeftAtTheOldPlace)
{
    // The whole document in view at a quarter: a thin ring that grows many times over.
    Open(512, 128, 20);
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.get(), &enter);
    Mouse(QEvent::MouseMove, 64, 30, Qt::MouseEventNotSynthesized);
    Drain();
    ASSERT_FALSE(OnScreen(*window).isNull());
    ASSERT_GT(DarkRows(OnScreen(*window), 0, 64), 0) << "the ring shows at the pointer";
    QCoreApplication::sendEvent(window.get(), &leave);
    Drain();
    ASSERT_EQ(DarkRows(OnScreen(*window), 0, 128), 0) << "leaving takes the ring away";
    const int d0 = window->LastRing().height();
    GetParam().grow(*window);
    Drain();
    QCoreApplication::sendEvent(window.get(), &enter);
    Mouse(QEvent::MouseMove, 64, 120, Qt::MouseEventNotSynthesized);
    Mouse(QEvent::MouseMove, 64, 121, Qt::MouseEventNotSynthesized);
    Drain();
    const QImage shot = OnScreen(*window);
    const int d = window->LastRing().height();
    ASSERT_GT(d, d0) << "the ring grew";
    // Above the ring at the pointer nothing dark is left.
    EXPECT_EQ(DarkRows(shot, 0, 121 - d / 2 - 2), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CanvasRingGrowsAway,
    ::testing::Values(NRingGrowCase{"ZoomInSixTimes",
                                    [](WidgetCanvas& w) {
                                        for (int i = 0; i < 6; ++i) w.onViewZoomIn();
                                    }},
                      NRingGrowCase{"Zoom200", [](WidgetCanvas& w) { w.onViewZoom200(); }},
                      // The navigator's slider sets the view's zoom itself and asks for a repaint.
                      NRingGrowCase{"ViewZoomedDirectly",
                                    [](WidgetCanvas& w) {
                                        w.Canvas()->View()->Event()->OnZoom(3.0);
                                        w.checkRepaint();
                                    }},
                      NRingGrowCase{"LargerPen",
                                    [](WidgetCanvas&) {
                                        zelk::CBrushInfo* b = zelk::HM()->Control()->BrushInfo();
                                        b->SetSize(200, true);
                                    }}),
    [](const ::testing::TestParamInfo<NRingGrowCase>& i) { return std::string(i.param.name); });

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
