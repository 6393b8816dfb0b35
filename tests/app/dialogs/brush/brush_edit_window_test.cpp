// A brush edited in the editor as a user does, then 300 events of the recorded pen
// stroke sent through the canvas window: the layer equals the core's replay of the
// same events with a copy of the edited brush, byte for byte.
#include "app/dialogs/brush/dialog_brush_edit.h"

#include "_vazav/brush/brush_texture.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_bench.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "app/dialogs/brush/widget_brush_edit_preview.h"
#include "app/docks/brush_list.h"
#include "app/shell/brush_edit_dock.h"
#include "app/shell/widget_brush_gamma.h"
#include "bench/stroke_file.h"
#include "tests/_vazav/heron/thread/tiled_equal.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "zelk/core/libzelk_sys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QTest>

#include <atomic>
#include <functional>

namespace canvas_test {
namespace {

// Both strokes take their ticks from this counter. It is atomic because a hook advances it on
// whichever thread runs the pass, while the tick source may be read on another.
std::atomic<uint64_t> g_clock{0};
uint64_t DrivenClock() { return g_clock.load(); }

struct NEditCase {
    const char* name;
    std::function<void(DialogBrushEdit&)> user;
};

class EditedStroke : public CanvasFixture, public ::testing::WithParamInterface<NEditCase> {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // InstallBrushEditDock replaces a dock that is shared beyond this fixture, so the one in
        // force is kept here for TearDown to put back.
        before = BrushEditDock();
        NBrushEditDock dock;
        dock.applyInfo = [](bool) {};
        dock.resources = [this]() { return &resources; };
        dock.addBlendNames = [](QComboBox* combo) {
            for (int i = 0; i < zelk::CBrushInfo::BlendListCount(); ++i) combo->addItem(QString::number(i));
        };
        dock.eraserTool = []() { return false; };
        dock.log = [](const QString&) {};
        dock.initSizeTrackbarRange = [](WidgetTrackbarSimple2*) {};
        // The window is tested first because the editor may ask before Open has created it; with
        // no window, nothing counts as busy.
        dock.brushBusy = [this]() { return window && window->BrushQueueBusy(); };
        InstallBrushEditDock(dock);
    }
    void TearDown() override
    {
        // The editor goes first, while the canvas and the dock whose lambdas hold this fixture
        // still exist; the old dock returns last.
        editor.reset();
        CanvasFixture::TearDown();
        InstallBrushEditDock(before);
    }

    NBrushEditDock before;
    zelk::CVazavBrushResource resources;
    std::unique_ptr<DialogBrushEdit> editor;
};

TEST_P(EditedStroke, ThroughTheWindowEqualsTheCoreReplay)
{
    std::vector<zelk::bench::NRecordedEvent> recorded =
        zelk::bench::LoadRecordedStroke(MH_SOURCE_DIR "/tests/data/stroke/stroke-lissajous-3000.txt");
    // resize would pad a shorter recording with blank events, so the length is checked before it
    // is cut.
    ASSERT_GE(recorded.size(), 300u);
    recorded.resize(300);
    const bool multi = zelk::NMultiThread();
    zelk::NSetTickSource(&DrivenClock);
    g_clock = 1000000;
    constexpr int kSide = 4096, kView = 1024;
    Open(kSide, kView, 20);
    WidgetBrushList::SetPreset(&pen, WidgetBrushList::PresetPen);
    editor = std::make_unique<DialogBrushEdit>();
    editor->resize(900, 700);
    editor->show();
    // The dialog is bound to pen itself, not to a copy, and the canvas must draw with that same
    // record, which the pointer comparison below confirms.
    editor->getBrushInfo(&pen, true);
    GetParam().user(*editor);
    // Gives an apply that the edit left waiting its chance before the stroke starts.
    editor->Tick();
    ASSERT_EQ(zelk::HM()->Control()->BrushInfo(), &pen);

    // A pass moves the clock by 8, and the replay's step hook does the same from the same start of
    // 1000000, so drawing that depends on time gets equal ticks on both sides.
    window->Thread()->SetPassHook([] { g_clock += 8; });
    zelk::CImageTile<zelk::CImage32> untouched;
    untouched.Copy(Layer().Img32());
    SendRecordedStroke(recorded);
    // Without this check a stroke that drew nothing would leave two blank layers, and the
    // comparison at the end would still hold.
    EXPECT_FALSE(zelk::test::TiledEqual(untouched, Layer().Img32()));
    const zelk::CBrushInfo edited = pen;
    g_clock = 1000000;
    zelk::NStrokeRoad road(kSide, kSide, kView, kView, edited);
    road.SetStepHook([] { g_clock += 8; });
    road.Replay(CoreEvents(recorded), true);
    EXPECT_TRUE(zelk::test::TiledEqual(road.Layer()->Img32(), Layer().Img32()));
    zelk::NSetTickSource(nullptr);
    zelk::NSetMultiThread(multi);
}

void TypeWidth(DialogBrushEdit& d)
{
    // Selecting the old text makes the typed digits replace it, so the box passes through 4 on its
    // way to 40.
    d.m_width->setFocus();
    d.m_width->selectAll();
    QTest::keyClicks(d.m_width, "40");
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedStroke,
    ::testing::Values(NEditCase{"Width", TypeWidth},
                      NEditCase{"Watercolour",
                                [](DialogBrushEdit& d) {
                                    // QComboBox emits activated for a user's choice but not for
                                    // setCurrentIndex, so the signal is sent by hand after the
                                    // index is set.
                                    d.m_type->setCurrentIndex(3);
                                    emit d.m_type->activated(3);
                                }},
                      NEditCase{"PressureCurve",
                                [](DialogBrushEdit& d) {
                                    // The page is brought to the front first, since the click
                                    // point is computed from the widget's size and a page not yet
                                    // shown may not be laid out.
                                    d.m_tabs->setCurrentIndex(1);
                                    WidgetBrushGamma* g = d.m_pressure->gamma;
                                    const QPoint p(g->width() * 7 / 8, g->height() / 2);
                                    QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, p);
                                    QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, p);
                                }}),
    [](const ::testing::TestParamInfo<NEditCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace canvas_test
