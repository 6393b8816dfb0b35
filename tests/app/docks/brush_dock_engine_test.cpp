// A brush chosen in the dock draws exactly what the stroke engine draws with that
// record: a click on a pen, a bitmap and a script preset, then the recorded stroke sent
// through the canvas window, equals the core's replay of the same record.
#include "app/docks/brush_list.h"
#include "tests/_vazav/heron/thread/tiled_equal.h"
#include "tests/app/canvas/canvas_fixture.h"
#include "tests/app/docks/temp_brush_folders.h"
#include "zelk/core/libzelk_sys.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace canvas_test {
namespace {

std::atomic<uint64_t> g_clock{0};
uint64_t DrivenClock() { return g_clock.load(); }

struct NPresetCase {
    const char* name;
    int preset;
    zelk::TBrushType type;
};

class DockStroke : public CanvasFixture, public ::testing::WithParamInterface<NPresetCase> {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        folders = std::make_unique<NTempBrushFolders>(dir.path());
    }
    void TearDown() override
    {
        dock.reset();
        CanvasFixture::TearDown();
        folders.reset();
    }

    QTemporaryDir dir;
    std::unique_ptr<NTempBrushFolders> folders;
    NBrushList brushes, erasers;
    std::unique_ptr<WidgetBrushList> dock;
};

TEST_P(DockStroke, TheRecordedStrokeThroughTheWindowEqualsTheCoreReplay)
{
    const std::vector<zelk::bench::NRecordedEvent> recorded =
        zelk::bench::LoadRecordedStroke(MH_SOURCE_DIR "/tests/data/stroke/stroke-lissajous-3000.txt");
    ASSERT_GE(recorded.size(), 2u);
    const bool multi = zelk::NMultiThread();
    zelk::NSetTickSource(&DrivenClock);
    g_clock = 1000000;

    constexpr int kSide = 4096, kView = 1024;
    Open(kSide, kView, 20);
    // The dock shows the pen and the case's preset; the click picks the preset's row.
    brushes.brushes.resize(2);
    WidgetBrushList::SetPreset(&brushes.brushes[0], WidgetBrushList::PresetPen);
    WidgetBrushList::SetPreset(&brushes.brushes[1], GetParam().preset);
    ASSERT_EQ(brushes.brushes[1].Type(), GetParam().type);
    brushes.active = 0;
    dock = std::make_unique<WidgetBrushList>();
    dock->Bind(&brushes, &erasers);
    dock->resize(240, 200);
    dock->SetCurrentBrush();
    const int row = GetParam().preset == WidgetBrushList::PresetPen ? 0 : 1;
    const int hl = dock->View().HL();
    QTest::mouseClick(dock.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, row * hl + hl / 2));
    ASSERT_EQ(brushes.active, row);
    zelk::CBrushInfo* chosen = &brushes.brushes[size_t(row)];
    ASSERT_EQ(zelk::HM()->Control()->BrushInfo(), chosen);
    // A bitmap brush draws with its own tip, loaded when it became current.
    if (GetParam().type == zelk::BrushBitmap) ASSERT_NE(chosen->Stroke0().Material(), nullptr);

    window->Thread()->SetPassHook([] { g_clock += 8; });
    zelk::CImageTile<zelk::CImage32> untouched;
    untouched.Copy(Layer().Img32());
    SendRecordedStroke(recorded);
    ASSERT_EQ(C().Data()->Undo()->Count(), 1);

    const std::vector<zelk::NStrokeEvent> events = CoreEvents(recorded);
    g_clock = 1000000;
    zelk::NStrokeRoad road(kSide, kSide, kView, kView, *chosen);
    road.SetStepHook([] { g_clock += 8; });
    road.Replay(events, true);

    EXPECT_FALSE(zelk::test::TiledEqual(untouched, Layer().Img32()));
    EXPECT_TRUE(zelk::test::TiledEqual(road.Layer()->Img32(), Layer().Img32()));
    zelk::NSetTickSource(nullptr);
    zelk::NSetMultiThread(multi);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, DockStroke,
    ::testing::Values(NPresetCase{"Pen", WidgetBrushList::PresetPen, zelk::BrushPen},
                      NPresetCase{"Bitmap", WidgetBrushList::PresetBitmapHeron, zelk::BrushBitmap},
                      NPresetCase{"Script", WidgetBrushList::PresetScriptMarker, zelk::BrushProgram}),
    [](const ::testing::TestParamInfo<NPresetCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace canvas_test
