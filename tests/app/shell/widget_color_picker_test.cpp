// The colour widgets: the picker hosts drive the engine's picker model and write its
// colour to the drawing colour, a document's background or the current layer, each at
// its own moment; the swatch opens the colour dialog. No size may crash them.
#include "app/shell/widget_color_picker.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/shell/color_widget_hooks.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using zelk::MakeBpp32;
using zelk::TBpp32;

// What the fake surroundings saw.
struct Seen {
    // The counters and lists are written by the hooks and callbacks and read by the tests. The
    // write lists keep every colour in order, so a test can tell how often and at which step of a
    // drag a picker wrote.
    int infoChanged = 0;
    int dragEnded = 0;
    std::vector<unsigned> layerWrites;
    std::vector<unsigned> bgWrites;
    WidgetCanvas* bgCanvas = nullptr;
    // These are inputs: the hooks answer from active, hasLayer and layerColour at each call, so a
    // test can change the surroundings while a widget is alive.
    bool active = true;
    bool hasLayer = true;
    unsigned layerColour = 0xff3366ccu;
    int callbacks = 0;
    unsigned selectorColour = 0;
    void* selectorUser = nullptr;
};
// The hook lambdas capture nothing and the callbacks are plain functions, so they share this one
// global, which SetUp replaces with a fresh one.
Seen g_seen;

// The interface scale, the installed hooks and the drawing colour belong to the whole process, so
// SetUp saves them and TearDown puts them back. The widgets are locals of the test bodies and are
// gone before TearDown, so none of them sees the hooks change.
class ColourWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mag = zelk::CVazav::UIMag();
        zelk::CVazav::SetUIMag(1.0);
        m_hooks = ColorWidgetHooks();
        m_colour = zelk::HM()->Control()->Color();
        g_seen = Seen();
        NColorWidgetHooks h;
        h.hasActiveCanvas = [] { return g_seen.active; };
        // Leaves the image as it is and only reports whether a canvas is active, so colours read
        // from grabbed pixels are not altered by a colour conversion.
        h.applyActiveCMS = [](zelk::CImage32*) { return g_seen.active; };
        h.colorInfoChanged = [] { ++g_seen.infoChanged; };
        h.colorDragEnded = [] { ++g_seen.dragEnded; };
        h.currentLayerColor = [](TBpp32* c) {
            // On failure the output is left unwritten, so the caller must look at the result
            // before using the colour.
            if (!g_seen.active || !g_seen.hasLayer) return false;
            *c = MakeBpp32(g_seen.layerColour);
            return true;
        };
        // Records even when no canvas is active. The count therefore shows whether the widget
        // itself asked before writing.
        h.setCurrentLayerColor = [](TBpp32 c) { g_seen.layerWrites.push_back(c.argb); };
        h.setCanvasBGColor = [](WidgetCanvas* canvas, TBpp32 c) {
            g_seen.bgCanvas = canvas;
            g_seen.bgWrites.push_back(c.argb);
        };
        InstallColorWidgetHooks(h);
    }
    void TearDown() override
    {
        InstallColorWidgetHooks(m_hooks);
        zelk::HM()->Control()->SetColor(m_colour);
        zelk::CVazav::SetUIMag(m_mag);
    }

private:
    NColorWidgetHooks m_hooks;
    TBpp32 m_colour;
    double m_mag = 1.0;
};

// The widget is shown before it is resized because Qt delivers a hidden widget's resize event only
// once it is shown. After processEvents the layout fits the size, and the tests can aim at its
// regions.
void Shown(QWidget& w, int width, int height)
{
    w.show();
    w.resize(width, height);
    QApplication::processEvents();
}

void Send(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons)
{
    // Qt's button names what caused the event and is NoButton for a move, while buttons is the
    // state after it: left during press and move, none on release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}
void Press(QWidget& w, QPoint p) { Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton); }
void Move(QWidget& w, QPoint p) { Send(w, QEvent::MouseMove, p, Qt::LeftButton); }
void Release(QWidget& w, QPoint p) { Send(w, QEvent::MouseButtonRelease, p, Qt::NoButton); }

// A point given in eighths of the picker's square, so the tests do not depend on where the layout
// puts it. With a square 64 wide at x = 20, fx = 7 is x = 76; 1 to 7 stay off the edges. The
// layout must be done first.
QPoint InSquare(const zelk::CColorPalette& m, int fx, int fy)
{
    const zelk::NRECT& r = m.SquareRect();
    return QPoint(r.x + r.width * fx / 8, r.y + r.height * fy / 8);
}

unsigned Drawing() { return zelk::HM()->Control()->Color().argb; }

// ---- the colour dock's picker ----

TEST_F(ColourWidgets, DockPickerWritesTheColourAtEveryMoveAndThePaletteAtRelease)
{
    WidgetColorPicker w;
    Shown(w, 128, 100);
    ASSERT_EQ(w.Palette().Type(), 1);
    ASSERT_TRUE(w.Palette().LaidOut());
    // A known colour, so that the press has something to change and cannot pass by leaving the old
    // value.
    zelk::HM()->Control()->SetColor(MakeBpp32(0xff010203u));

    Press(w, InSquare(w.Palette(), 7, 1));
    ASSERT_TRUE(w.Palette().DraggingSquare());
    // The drawing colour is compared as opaque, whatever alpha the model's colour carries.
    EXPECT_EQ(Drawing(), (w.Palette().GetColor().argb | 0xff000000u));
    EXPECT_NE(Drawing(), 0xff010203u);
    const int infoAfterPress = g_seen.infoChanged;
    EXPECT_GE(infoAfterPress, 1);

    unsigned previous = Drawing();
    // The points run from (5, 2) to (1, 6) in eighths. Both coordinates change at each step, so
    // each move must give a colour different from the one before.
    for (int i = 2; i <= 6; ++i) {
        Move(w, InSquare(w.Palette(), 7 - i, i));
        EXPECT_EQ(Drawing(), (w.Palette().GetColor().argb | 0xff000000u)) << "move " << i;
        EXPECT_NE(Drawing(), previous) << "move " << i;
        previous = Drawing();
        EXPECT_EQ(g_seen.dragEnded, 0) << "the palette and gradient views wait for the release";
    }
    EXPECT_GT(g_seen.infoChanged, infoAfterPress);

    // The release is at the point of the last move, so the colour must stay equal to previous and
    // only the end of the drag is news.
    Release(w, InSquare(w.Palette(), 1, 6));
    EXPECT_EQ(g_seen.dragEnded, 1);
    EXPECT_FALSE(w.Palette().DraggingSquare());
    EXPECT_EQ(Drawing(), previous);

    // Moving afterwards, with no drag, writes nothing.
    Move(w, InSquare(w.Palette(), 4, 4));
    EXPECT_EQ(Drawing(), previous);
}

TEST_F(ColourWidgets, DockPickerPressOutsideBothRegionsChangesNothing)
{
    WidgetColorPicker w;
    Shown(w, 128, 100);
    zelk::HM()->Control()->SetColor(MakeBpp32(0xff112233u));
    // Right of the ring's square: neither the ring nor the square.
    Press(w, QPoint(124, 50));
    EXPECT_FALSE(w.Palette().DraggingSquare());
    EXPECT_FALSE(w.Palette().DraggingHue());
    Move(w, QPoint(120, 60));
    Release(w, QPoint(120, 60));
    EXPECT_EQ(Drawing(), 0xff112233u);
    // No drag began, so the release has none to end and must not report one.
    EXPECT_EQ(g_seen.dragEnded, 0);
}

TEST_F(ColourWidgets, DockPickerTypeIsClampedAndSpoitLoadsTheDrawingColour)
{
    WidgetColorPicker w;
    Shown(w, 128, 100);
    // Types above 1 become 1 and those below 0 become 0. The last row leaves the picker at type 1
    // for the check that follows.
    const struct {
        int given, kept;
    } cases[] = {{5, 1}, {-1, 0}, {0, 0}, {1, 1}};
    for (const auto& c : cases) {
        w.SetType(c.given);
        EXPECT_EQ(w.Palette().Type(), c.kept) << c.given;
    }
    zelk::HM()->Control()->SetColor(MakeBpp32(0xff40a0e0u));
    // The transfer goes the other way here, from the drawing colour into the model, and this
    // colour must come back without any rounding loss.
    w.OnSpoit();
    EXPECT_EQ((w.Palette().GetColor().argb | 0xff000000u), 0xff40a0e0u);
    EXPECT_EQ(w.sizeHint(), QSize(128, 100));
}

// ---- the background-colour picker ----

TEST_F(ColourWidgets, BackgroundPickerWritesItsCanvasOnlyAtRelease)
{
    int dummy = 0;
    // The address of an int serves as a mere identity. The fake hook stores the pointer and the
    // test compares it; nothing may dereference it.
    WidgetCanvas* canvas = reinterpret_cast<WidgetCanvas*>(&dummy);
    WidgetColorBG w(canvas);
    Shown(w, 128, 100);
    ASSERT_EQ(w.Palette().Type(), 0);
    const unsigned drawing = Drawing();
    Press(w, InSquare(w.Palette(), 6, 2));
    Move(w, InSquare(w.Palette(), 5, 3));
    EXPECT_TRUE(g_seen.bgWrites.empty());
    Release(w, InSquare(w.Palette(), 5, 3));
    ASSERT_EQ(g_seen.bgWrites.size(), 1u);
    // Unlike the dock picker's check, this one compares the colour as the model gives it, alpha
    // included.
    EXPECT_EQ(g_seen.bgWrites[0], w.Palette().GetColor().argb);
    EXPECT_EQ(g_seen.bgCanvas, canvas);
    EXPECT_EQ(Drawing(), drawing) << "the background picker leaves the drawing colour";

    WidgetColorBG alone(nullptr);
    Shown(alone, 128, 100);
    Press(alone, InSquare(alone.Palette(), 6, 2));
    Release(alone, InSquare(alone.Palette(), 6, 2));
    EXPECT_EQ(g_seen.bgWrites.size(), 1u) << "without a canvas window only the model moves";
}

// ---- the layer-colour picker ----

void CountCallback() { ++g_seen.callbacks; }

TEST_F(ColourWidgets, LayerPickerFollowsTheDragLiveAndCallsBackAtRelease)
{
    WidgetColorLayer w;
    w.SetCallback(CountCallback);
    Shown(w, 128, 100);
    Press(w, InSquare(w.Palette(), 6, 2));
    Move(w, InSquare(w.Palette(), 3, 5));
    // One write for the press and one for the move; the release adds the third. The callback waits
    // for the release.
    ASSERT_EQ(g_seen.layerWrites.size(), 2u);
    EXPECT_NE(g_seen.layerWrites[0], g_seen.layerWrites[1]);
    EXPECT_EQ(g_seen.layerWrites[1], w.Palette().GetColor().argb);
    EXPECT_EQ(g_seen.callbacks, 0);
    Release(w, InSquare(w.Palette(), 3, 5));
    EXPECT_EQ(g_seen.layerWrites.size(), 3u);
    EXPECT_EQ(g_seen.callbacks, 1);

    // Spoit loads the current layer's colour; without an active canvas nothing.
    w.OnSpoit();
    EXPECT_EQ(w.Palette().GetColor().argb, 0xff3366ccu);
    g_seen.active = false;
    // The layer's colour is changed too, so a load that should not happen would show up as green.
    g_seen.layerColour = 0xff00ff00u;
    w.OnSpoit();
    EXPECT_EQ(w.Palette().GetColor().argb, 0xff3366ccu);
    // Without a canvas the drag still runs in the model and the release still calls back; only the
    // layer writes are left out.
    Press(w, InSquare(w.Palette(), 6, 6));
    Release(w, InSquare(w.Palette(), 6, 6));
    EXPECT_EQ(g_seen.layerWrites.size(), 3u) << "no layer writes without an active canvas";
    EXPECT_EQ(g_seen.callbacks, 2);
}

// ---- the swatch ----

bool g_accept = false;
// Takes the place of the modal dialog, which would block the test. False means cancelled and
// leaves the colour untouched; true hands back a fixed choice.
bool FakeDialog(unsigned* colour)
{
    if (!g_accept) return false;
    *colour = 0xff20c040u;
    return true;
}
void SelectorCallback(unsigned colour, void* user)
{
    ++g_seen.callbacks;
    g_seen.selectorColour = colour;
    g_seen.selectorUser = user;
}

TEST_F(ColourWidgets, SwatchShowsItsColourInAGreyFrameOrPlainGreyWhenDisabled)
{
    // The dialog function is static and shared by all swatches, so it is put back at the end. The
    // checks in between are EXPECTs, which do not leave the test early, so that line is reached.
    const auto saved = WidgetColorSelector::s_runDialog;
    WidgetColorSelector::s_runDialog = FakeDialog;
    WidgetColorSelector w;
    int user = 0;
    w.m_callback = SelectorCallback;
    w.m_user = &user;
    EXPECT_EQ(w.m_color, 0xff000000u);
    Shown(w, 24, 24);
    EXPECT_EQ(w.sizeHint(), QSize(24, 24));

    // Disabled: plain grey, forbidden cursor, clicks ignored.
    QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.pixel(12, 12), 0xff808080u);
    // The cursor is looked at after an Enter event sent by hand. m_enabled is a plain field, so
    // the same event is sent again once it has been set.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&w, &enter);
    EXPECT_EQ(w.cursor().shape(), Qt::ForbiddenCursor);
    Press(w, QPoint(12, 12));
    EXPECT_EQ(g_seen.callbacks, 0);

    w.m_enabled = true;
    w.m_color = 0xffff0000u;
    QApplication::sendEvent(&w, &enter);
    EXPECT_EQ(w.cursor().shape(), Qt::PointingHandCursor);
    shot = w.grab().toImage();
    // The frame is two pixels wide: of 24 pixels, 0, 1, 22 and 23 are grey and 2 to 21 show the
    // colour. The samples lie on both sides of that border.
    const struct {
        int x, y;
        unsigned argb;
    } pixels[] = {{0, 0, 0xff808080u},   {1, 1, 0xff808080u}, {23, 12, 0xff808080u},
                  {22, 22, 0xff808080u}, {2, 2, 0xffff0000u}, {21, 21, 0xffff0000u}};
    for (const auto& p : pixels) EXPECT_EQ(shot.pixel(p.x, p.y), p.argb) << p.x << "," << p.y;

    // A cancel keeps the colour and still reports it.
    g_accept = false;
    // The press alone opens the dialog, and the callback has run by the time it returns; no
    // release is needed.
    Press(w, QPoint(12, 12));
    EXPECT_EQ(w.m_color, 0xffff0000u);
    EXPECT_EQ(g_seen.callbacks, 1);
    EXPECT_EQ(g_seen.selectorColour, 0xffff0000u);
    EXPECT_EQ(g_seen.selectorUser, &user);
    g_accept = true;
    Press(w, QPoint(12, 12));
    EXPECT_EQ(w.m_color, 0xff20c040u);
    EXPECT_EQ(g_seen.selectorColour, 0xff20c040u);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w, &leave);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    WidgetColorSelector::s_runDialog = saved;
}

// ---- no size crashes ----

TEST_F(ColourWidgets, TinyAndEmptySizesNeverCrash)
{
    const auto saved = WidgetColorSelector::s_runDialog;
    WidgetColorSelector::s_runDialog = FakeDialog;
    int dummy = 0;
    // Besides the empty and tiny squares there are sizes with room in one direction only, and one
    // with height but no width.
    const QSize sizes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 100}, {100, 3}, {5, 5}, {24, 2}, {0, 50}};
    // Some points lie outside the widget, as they do for a drag that leaves it, with negative
    // coordinates among them.
    const QPoint points[] = {{0, 0}, {1, 1}, {-5, -5}, {200, 200}, {2, 1}};
    for (const QSize& s : sizes) {
        // New widgets for each size, so no layout or drag state left by one size can hide a
        // failure at the next.
        WidgetColorPicker picker;
        WidgetColorBG bg(reinterpret_cast<WidgetCanvas*>(&dummy));
        WidgetColorLayer layer;
        WidgetColorSelector swatch;
        swatch.m_enabled = true;
        QWidget* all[] = {&picker, &bg, &layer, &swatch};
        for (QWidget* w : all) {
            // A minimum size would stop the resize from reaching the tiny sizes, so it is lifted
            // first.
            w->setMinimumSize(0, 0);
            Shown(*w, s.width(), s.height());
            w->grab();
            for (const QPoint& p : points) {
                Press(*w, p);
                Move(*w, p + QPoint(1, 1));
                Release(*w, p);
            }
            w->grab();
        }
        // The loop ran the picker with its initial type 1. Here type 0 has to lay itself out, take
        // a colour and paint at the same size.
        picker.SetType(0);
        picker.OnSpoit();
        layer.OnSpoit();
        picker.grab();
    }
    WidgetColorSelector::s_runDialog = saved;
    // There is no value to compare: getting here without a crash is the result.
    SUCCEED();
}

} // namespace
