// The transform commands on the real main window: each command starts its kind with its
// panel, a second command ends the transform (committed when changed, cancelled when
// not), the panels' controls reach the floating transform, the filter box follows the
// layer kind, and a busy canvas refuses every command.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_layer_transform.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/canvas/widget_transform.h"
#include "app/dialogs/dialog_debug.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "tests/app/mainwindow/main_window_fixture.h"
#include "tests/app/mainwindow/open_test_util.h"
#include "zelk/core/angle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The canvas is 64 pixels square. The painted square ends at column 23, so even the 10-pixel shift
// tested below leaves it inside, at columns 18 to 33.
constexpr int kSide = 64;
// The alpha byte is 0xFF, so a painted pixel can be compared exactly, while a pixel that was cut
// out or was not painted reads 0.
constexpr uint32_t kRed = 0xFFE01010u;
// The painted square: columns and rows [8, 24).
constexpr int kLo = 8, kHi = 24;

// SetUp gives a test a main window without a document; OpenCanvas adds the painted one. Engine(),
// Floating(), Steps() and Pixel() dereference canvas, so they need OpenCanvas first, while
// Panel(), Mesh(), Action() and LogCount() work on the bare window. Tests start a transform
// through a window command, alter it directly on Floating(), end it through the window again, and
// then read pixels and undo steps.
class TransformCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        f = std::make_unique<NWindow>(1);
        // The log is switched on and emptied here, so LogCount sees just the lines written during
        // the current test.
        debug = CreateDialogDebug();
        debug->SetAddLog(true);
        debug->onClear(false);
        // These choices live outside the window, and tests change them. The tests rely on the
        // starting values: filter 2 is what transformFilter() reports during an untouched
        // transform, and anchor 0 means turning about the centre.
        zelk::HQ()->m_transformFilter = 2;
        zelk::HQ()->m_meshFilter = 2;
        zelk::HQ()->m_transformAnchor = 0;
    }
    void TearDown() override
    {
        // The pointer is null when a test opened no document or has already closed its own; then
        // there is nothing to cancel or close.
        if (canvas) {
            // Some tests end with a transform still running, so it is cancelled before the
            // sub-windows close.
            canvas->CancelTransform();
            // Edited documents close without saving.
            opentest::NMessages boxes;
            boxes.answer = QMessageBox::No;
            f->w->Central()->Area()->closeAllSubWindows();
        }
        debug->hide();
        f.reset();
        // Written after the window is gone, so the next test finds these values whatever happened
        // while it closed.
        zelk::HQ()->m_transformFilter = 2;
        zelk::HQ()->m_meshFilter = 2;
        zelk::HQ()->m_transformAnchor = 0;
    }

    // A document whose current layer is of kind, the square painted on it (a folder
    // holds a painted 32-bit layer), active in the central area.
    void OpenCanvas(zelk::TLayerType kind = zelk::Layer32Bpp)
    {
        // Created without a parent. Ownership passes to the sub-window that addSubWindow makes
        // further down.
        canvas = new WidgetCanvas(nullptr, nullptr);
        ASSERT_TRUE(canvas->Initialize(kSide, kSide, 72, zelk::Layer32Bpp));
        // Layers are set up inside an edit of the canvas. The Done result is asserted because a
        // refused edit would leave an unpainted document, and the later pixel checks would then
        // mislead.
        ASSERT_EQ(canvas->Canvas()->RunEdit([&](zelk::CVazavEditContext&) {
            zelk::CVazavEngine& e = *canvas->Canvas()->Core();
            zelk::CVazavLayer* layer = e.LayerAt(0);
            // Layer 0 is a 32-bit layer in every document. For another kind a second layer is
            // appended: a folder becomes the parent of layer 0, which still gets the paint, while
            // an 8-bit or 1-bit layer is painted itself and layer 0 stays empty.
            if (kind != zelk::Layer32Bpp) {
                const int id = e.NextLayerID();
                int index = -1;
                zelk::CVazavLayer* added = e.AppendLayer(&index);
                added->Initialize(kind, kSide, kSide, &e);
                added->SetID(id);
                if (kind == zelk::LayerFolder)
                    layer->SetParentID(id);
                else
                    layer = added;
            }
            Paint(*layer);
        }),
                  zelk::THeronGuard::Done);
        QMdiSubWindow* sub = f->w->Central()->Area()->addSubWindow(canvas);
        sub->show();
        // The window's commands act on its active canvas, so the new sub-window is activated and
        // AC() is checked before any command runs.
        f->w->Central()->Area()->setActiveSubWindow(sub);
        ASSERT_EQ(f->w->AC(), canvas);
        // Checks the precondition of every transform here, so an unsuitable document stops in the
        // setup and not in a later expectation.
        ASSERT_TRUE(Engine().CanBeginTransformLayer());
    }
    static void Paint(zelk::CVazavLayer& layer)
    {
        // The whole square lies in tile (0, 0), so canvas coordinates serve as tile coordinates
        // too. A square reaching past the first tile would need the tile worked out for each
        // pixel.
        for (int y = kLo; y < kHi; ++y)
            for (int x = kLo; x < kHi; ++x) {
                // The pixel format follows the layer: colour, a full 255, or a set bit. A layer
                // that is none of these, such as a folder, is left as it is.
                if (layer.Is32Bpp()) {
                    zelk::CImage32* t = layer.Img32().TileAlloc(0, 0);
                    t->PixelSetNC(x, y, zelk::MakeBpp32(kRed));
                } else if (layer.Is8Bpp()) {
                    layer.Img8().TileAlloc(0, 0)->PixelSetNC(x, y, zelk::TBpp8{255});
                } else if (layer.Is1Bpp()) {
                    layer.Img1().TileAlloc(0, 0)->PixelSetNC(x, y, zelk::TBpp1{1});
                }
            }
    }

    const zelk::CVazavEngine& Engine() const { return canvas->Canvas()->Engine(); }
    zelk::CVazavViewFloating& Floating() const { return *canvas->Canvas()->View()->Floating(); }
    WidgetTransform& Panel() const { return *f->w->Central()->Transform(); }
    WidgetTransformMesh& Mesh() const { return *f->w->Central()->TransformMesh(); }
    // Tests compare this with a count taken earlier and not with zero, so steps left by the setup
    // or by previous cases do not matter.
    int Steps() const { return canvas->Canvas()->Data()->Undo()->Count(); }
    // Reads layer 0 as a 32-bit image, so it shows the painted square only in a document opened
    // with the default kind; 0 means fully transparent.
    uint32_t Pixel(int x, int y) const { return Engine().LayerAt(0)->Img32().PixelGetAverage(x, y, 0).argb; }
    // Looks the action up by its object name. findChild returns null for an unknown name, so a
    // renamed action crashes the test at trigger().
    QAction* Action(const char* name) const { return f->w->findChild<QAction*>(name); }
    int LogCount(const QString& line) const { return debug->Log().count(line); }

    std::unique_ptr<NWindow> f;
    // Borrowed: TearDown hides this dialog but does not delete it.
    DialogDebug* debug = nullptr;
    // Owned by its sub-window once OpenCanvas has finished. Null marks that no document is open,
    // which TearDown depends on.
    WidgetCanvas* canvas = nullptr;
};

TEST_F(TransformCommands, EachCommandStartsItsKindWithItsPanel)
{
    OpenCanvas();
    MainWindow* w = f->w.get();
    // One way to start a transform, with the kind it must give and which of the two panels must
    // appear. run is called twice, first to start and then to end.
    struct NCase {
        const char* name;
        std::function<void()> run;
        zelk::CVazavViewFloating::TType type;
        bool meshPanel;
    };
    const NCase cases[] = {
        {"Select > Transform", [&] { Action("action_SelectTransform")->trigger(); },
         zelk::CVazavViewFloating::TypeRotZoomKind, false},
        {"Select > Mesh", [&] { Action("action_SelectMesh")->trigger(); },
         zelk::CVazavViewFloating::TypeMeshKind, true},
        {"bar: transform", [&] { w->onSelectTransformTransform(); },
         zelk::CVazavViewFloating::TypeRotZoomKind, false},
        {"bar: free", [&] { w->onSelectTransformFree(); }, zelk::CVazavViewFloating::TypeFreeKind, false},
        {"bar: mesh", [&] { w->onSelectTransformMesh(); }, zelk::CVazavViewFloating::TypeMeshKind, true},
    };
    // The cases share one document, so each must leave the square exactly where it was or the next
    // one starts from the wrong pixels.
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        ASSERT_TRUE(Floating().TransformMode());
        EXPECT_EQ(Floating().Type(), c.type);
        // The panels exclude each other: a mesh shows the mesh panel and hides the other, and the
        // remaining kinds do the opposite.
        EXPECT_EQ(Panel().isHidden(), c.meshPanel);
        EXPECT_EQ(Mesh().isHidden(), !c.meshPanel);
        // The lift cut the square out of the layer.
        EXPECT_EQ(Pixel(kLo, kLo), 0u);
        if (c.meshPanel) {
            // Four divisions each way at first: five points.
            EXPECT_EQ(Floating().MeshColumns(), 5);
            EXPECT_EQ(Floating().MeshRows(), 5);
        }
        EXPECT_EQ(w->transformFilter(), 2);
        // Unchanged rotate/zoom: the second press cancels; the other kinds count as
        // changed and are committed in place.
        const int before = Steps();
        // The step count is taken while the transform runs, so the difference covers only its end.
        // Over the five cases that gives 0 for the two rotate/zoom rows and 1 for the free row and
        // the two mesh rows.
        c.run();
        EXPECT_FALSE(Floating().TransformMode());
        EXPECT_TRUE(Panel().isHidden());
        EXPECT_TRUE(Mesh().isHidden());
        // With no transform running the window reports 0, although the stored choice is still 2.
        EXPECT_EQ(w->transformFilter(), 0);
        EXPECT_EQ(Pixel(kLo, kLo), kRed);
        EXPECT_EQ(Pixel(kHi - 1, kHi - 1), kRed);
        // The first pixel outside the far corner must stay empty, which shows that committing in
        // place does not spread the square.
        EXPECT_EQ(Pixel(kHi, kHi), 0u);
        EXPECT_EQ(Steps() - before, c.type == zelk::CVazavViewFloating::TypeRotZoomKind ? 0 : 1);
    }
}

TEST_F(TransformCommands, ASecondCommandCommitsAMovedTransformAsOneStep)
{
    OpenCanvas();
    Action("action_SelectTransform")->trigger();
    ASSERT_TRUE(Floating().TransformMode());
    // The offset goes straight into the floating content instead of through mouse events; it is
    // what makes this transform count as changed.
    Floating().SetTransformOfs(10, 0);
    const int before = Steps();
    // Any transform command ends it; it does not switch to a mesh.
    Action("action_SelectMesh")->trigger();
    EXPECT_FALSE(Floating().TransformMode());
    EXPECT_TRUE(Mesh().isHidden());
    EXPECT_EQ(Steps(), before + 1);
    // Columns 8 to 23 move by 10 to columns 18 to 33. So 17 is empty, 18 and 33 are red, and 34 is
    // empty, on the top and the bottom row alike because the vertical offset is 0.
    for (int y : {kLo, kHi - 1}) {
        EXPECT_EQ(Pixel(kLo + 9, y), 0u);
        EXPECT_EQ(Pixel(kLo + 10, y), kRed);
        EXPECT_EQ(Pixel(kHi + 9, y), kRed);
        EXPECT_EQ(Pixel(kHi + 10, y), 0u);
    }
    canvas->onEditUndo();
    // Undo has to restore both ends: the old corner is red again and column 33, covered only by
    // the moved square, is empty.
    EXPECT_EQ(Pixel(kLo, kLo), kRed);
    EXPECT_EQ(Pixel(kHi + 9, kLo), 0u);
}

TEST_F(TransformCommands, OkCommitsOnlyAChangeAndCancelPutsTheContentBack)
{
    OpenCanvas();
    const int before = Steps();
    Action("action_SelectTransform")->trigger();
    // Nothing was changed, so OK puts the square back without adding a step, just as a second
    // command does.
    Panel().OkButton()->click();
    EXPECT_FALSE(Floating().TransformMode());
    EXPECT_EQ(Steps(), before);
    EXPECT_EQ(Pixel(kLo, kLo), kRed);

    Action("action_SelectTransform")->trigger();
    Floating().SetTransformOfs(4, 4);
    Panel().CancelButton()->click();
    EXPECT_FALSE(Floating().TransformMode());
    EXPECT_TRUE(Panel().isHidden());
    EXPECT_EQ(Steps(), before);
    EXPECT_EQ(Pixel(kLo, kLo), kRed);
    // With the offset of (4, 4) kept, the square would cover 12 to 27 both ways. Pixel (27, 27)
    // being empty shows the move was dropped.
    EXPECT_EQ(Pixel(kHi + 3, kHi + 3), 0u);

    // An untouched mesh counts as changed, so ending it with a command would commit it; Cancel is
    // the way to leave it without committing.
    Action("action_SelectMesh")->trigger();
    Mesh().CancelButton()->click();
    EXPECT_FALSE(Floating().TransformMode());
    EXPECT_TRUE(Mesh().isHidden());
    EXPECT_EQ(Pixel(kLo, kLo), kRed);
}

TEST(TransformCaption, AngleInDegreesWithinAHalfTurnTruncatedToATenth)
{
    struct NCase {
        double degrees;
        const char* caption;
    };
    // Angles are brought to above -180 and up to 180, then cut towards zero to one decimal. 200
    // becomes -160; 359.96 becomes -0.04 and so 0; 180.05 becomes -179.95 and so -179.9. The plain
    // 45.5 and 180 guard against rounding on the way through radians, which could give 45.4 or
    // turn the sign.
    const NCase cases[] = {
        {0, "0 Degree"},        {200, "-160 Degree"},  {45.57, "45.5 Degree"},
        {359.96, "0 Degree"},   {180, "180 Degree"},   {180.05, "-179.9 Degree"},
        {90.25, "90.2 Degree"}, {45.5, "45.5 Degree"}, {315, "-45 Degree"},
    };
    for (const NCase& c : cases)
        EXPECT_EQ(WidgetTransform::Caption(zelk::Rad(c.degrees)), QString(c.caption)) << c.degrees;
}

TEST_F(TransformCommands, TheCaptionFollowsARotateZoomAndIsEmptyForTheOtherKinds)
{
    OpenCanvas();
    Action("action_SelectTransform")->trigger();
    Floating().SetTransformRot(zelk::Rad(200));
    // The rotation was set directly on the floating content, so the window is asked to refresh the
    // label before it is read.
    f->w->updateTransformCaption();
    EXPECT_EQ(Panel().AngleLabel()->text(), QString("-160 Degree"));
    canvas->CancelTransform();
    f->w->onSelectTransformFree();
    // The label held an angle a moment ago. Starting a free transform has to clear it, since that
    // kind has no single angle to show.
    EXPECT_EQ(Panel().AngleLabel()->text(), QString());
}

TEST_F(TransformCommands, OneDivisionOnBothAxesMovesTheOtherBoxToTwo)
{
    OpenCanvas();
    Action("action_SelectMesh")->trigger();
    // Box index i stands for i + 1 divisions, which takes i + 2 points. Index 0 gives 2 points,
    // and the untouched column box at index 3 gives 5.
    Mesh().RowBox()->setCurrentIndex(0);
    EXPECT_EQ(Floating().MeshColumns(), 5);
    EXPECT_EQ(Floating().MeshRows(), 2);
    // Now both boxes would stand at one division. The box just used keeps its choice and the other
    // gives way: the row box moves to index 1, so the mesh has 2 columns and 3 rows of points.
    Mesh().ColumnBox()->setCurrentIndex(0);
    EXPECT_EQ(Mesh().RowBox()->currentIndex(), 1);
    EXPECT_EQ(Floating().MeshColumns(), 2);
    EXPECT_EQ(Floating().MeshRows(), 3);
    canvas->CancelTransform();
    // The counts stay for the next mesh transform.
    Action("action_SelectMesh")->trigger();
    EXPECT_EQ(Floating().MeshColumns(), 2);
    EXPECT_EQ(Floating().MeshRows(), 3);
    // The counts outlast a transform, so both boxes return to four divisions, the state the other
    // mesh tests expect.
    Mesh().ColumnBox()->setCurrentIndex(3);
    Mesh().RowBox()->setCurrentIndex(3);
}

TEST_F(TransformCommands, PanelControlsReachTheFloatingTransformAndTheStoredChoices)
{
    OpenCanvas();
    Action("action_SelectTransform")->trigger();
    ASSERT_TRUE(Floating().TransformCenter());
    // QComboBox emits activated for a user's choice, not for setCurrentIndex, so the tests emit it
    // themselves to play the user.
    emit Panel().AnchorBox()->activated(1);
    EXPECT_FALSE(Floating().TransformCenter());
    EXPECT_EQ(zelk::HQ()->m_transformAnchor, 1);
    emit Panel().FilterBox()->activated(0);
    EXPECT_EQ(zelk::HQ()->m_transformFilter, 0);
    // Emitting the signal stored the choice but did not move the box, so its index is set by hand
    // before the window's own filter is checked.
    Panel().FilterBox()->setCurrentIndex(0);
    EXPECT_EQ(f->w->transformFilter(), 0);
    // The state is read first and compared after the click, so the check does not assume how a new
    // transform starts.
    const bool flip = Floating().TransformFlip();
    Panel().FlipButton()->click();
    EXPECT_EQ(Floating().TransformFlip(), !flip);
    Panel().PerspectiveBox()->click();
    EXPECT_EQ(Floating().Perspective(), Panel().PerspectiveBox()->isChecked());
    canvas->CancelTransform();

    // The next transform starts from the stored choices.
    Action("action_SelectTransform")->trigger();
    // The earlier transform was cancelled, yet its anchor and filter hold: they are stored when
    // chosen, not when a transform is committed.
    EXPECT_EQ(Panel().AnchorBox()->currentIndex(), 1);
    EXPECT_EQ(Panel().FilterBox()->currentIndex(), 0);
    EXPECT_FALSE(Floating().TransformCenter());
    canvas->CancelTransform();

    Action("action_SelectMesh")->trigger();
    Mesh().SymmetryXBox()->click();
    EXPECT_TRUE(Floating().MeshSymmX());
    EXPECT_FALSE(Floating().MeshSymmY());
    Mesh().LockBox()->click();
    EXPECT_TRUE(Floating().MeshLock());
    // The mesh keeps a filter choice of its own: this stores 1 for the mesh, while the transform
    // filter stays at the 0 chosen above.
    emit Mesh().FilterBox()->activated(1);
    EXPECT_EQ(zelk::HQ()->m_meshFilter, 1);
    EXPECT_EQ(zelk::HQ()->m_transformFilter, 0);
}

TEST_F(TransformCommands, WithoutACanvasThePanelsAndCommandsChangeNothing)
{
    // No document is open here, so Floating() must not be used. The signals reach the window all
    // the same, and the stored values have to stay at 0, 2 and 2 as SetUp left them.
    emit Panel().AnchorBox()->activated(1);
    emit Panel().FilterBox()->activated(0);
    emit Mesh().FilterBox()->activated(1);
    Mesh().ColumnBox()->setCurrentIndex(0);
    Mesh().RowBox()->setCurrentIndex(0);
    EXPECT_EQ(zelk::HQ()->m_transformAnchor, 0);
    EXPECT_EQ(zelk::HQ()->m_transformFilter, 2);
    EXPECT_EQ(zelk::HQ()->m_meshFilter, 2);
    // No canvas, no rule: the row box is left where it was put.
    EXPECT_EQ(Mesh().RowBox()->currentIndex(), 0);
    f->w->onSelectTransform();
    // Both calls report through their result that there was nothing to work on.
    EXPECT_FALSE(zelk::HQ()->ApplyTransform());
    EXPECT_FALSE(zelk::HQ()->BeginTransform(0));
    EXPECT_TRUE(Panel().isHidden());
    Mesh().ColumnBox()->setCurrentIndex(3);
    Mesh().RowBox()->setCurrentIndex(3);
}

TEST_F(TransformCommands, TheFilterBoxIsEnabledOnlyForTheKindsTheResamplerFilters)
{
    struct NCase {
        zelk::TLayerType kind;
        bool enabled;
    };
    // The folder counts as filterable like the 32-bit layer it holds; the 1-bit layer is the one
    // kind whose filter boxes are disabled, in both panels.
    const NCase cases[] = {{zelk::Layer32Bpp, true},
                           {zelk::Layer8Bpp, true},
                           {zelk::LayerFolder, true},
                           {zelk::Layer1Bpp, false}};
    for (const NCase& c : cases) {
        SCOPED_TRACE(int(c.kind));
        OpenCanvas(c.kind);
        Action("action_SelectTransform")->trigger();
        EXPECT_EQ(Panel().FilterBox()->isEnabled(), c.enabled);
        canvas->CancelTransform();
        Action("action_SelectMesh")->trigger();
        EXPECT_EQ(Mesh().FilterBox()->isEnabled(), c.enabled);
        canvas->CancelTransform();
        // Declared before the close so that it can answer the question about unsaved changes,
        // which would otherwise wait for a user.
        opentest::NMessages boxes;
        boxes.answer = QMessageBox::No;
        f->w->Central()->Area()->closeAllSubWindows();
        // A sub-window made by addSubWindow is deleted once closed and takes the canvas with it.
        // Without this reset TearDown would use a dead pointer after the last case.
        canvas = nullptr;
    }
}

TEST_F(TransformCommands, ABusyCanvasRefusesEveryTransformCommand)
{
    OpenCanvas();
    MainWindow* w = f->w.get();
    // Only the flag is set, without a real stroke; that is enough for the commands to treat the
    // canvas as busy.
    canvas->Canvas()->Event()->Brush()->SetStrokeActive(true);
    const int before = Steps();
    Action("action_SelectTransform")->trigger();
    Action("action_SelectMesh")->trigger();
    w->onSelectTransformTransform();
    w->onSelectTransformFree();
    w->onSelectTransformMesh();
    EXPECT_FALSE(Floating().TransformMode());
    EXPECT_TRUE(Panel().isHidden());
    EXPECT_TRUE(Mesh().isHidden());
    EXPECT_EQ(Pixel(kLo, kLo), kRed);
    EXPECT_EQ(Steps(), before);
    // Five commands ran since SetUp emptied the log, and each refusal writes this line once.
    EXPECT_EQ(LogCount("isMenuForbidden Brushing"), 5);

    // A transform already running is not committed by a refused command either.
    canvas->Canvas()->Event()->Brush()->SetStrokeActive(false);
    Action("action_SelectTransform")->trigger();
    Floating().SetTransformOfs(6, 0);
    canvas->Canvas()->Event()->Brush()->SetStrokeActive(true);
    // When idle, this press would commit the shift of 6 as a step. Refused, it leaves the
    // transform running and the step count as it was.
    Action("action_SelectTransform")->trigger();
    EXPECT_TRUE(Floating().TransformMode());
    EXPECT_EQ(Steps(), before);
    // The flag is lowered before TearDown cancels the running transform and closes the document.
    canvas->Canvas()->Event()->Brush()->SetStrokeActive(false);
}

// ---- the command table on the shared document ----

using TransformTable = cmdfix::CommandFixture;

// What a row does between starting its transform and committing it, on the window's
// or the twin's floating transform: the same change on both.
using TChange = std::function<void(zelk::CVazavViewFloating&)>;

// One row drives two documents. command starts and ends the transform through the window, begin
// starts the same kind directly on the twin, and change is applied to both in between, so any
// difference in the result comes from the command path.
struct NTransformRow {
    const char* name;
    std::function<void(MainWindow&)> command;
    // The kind the engine starts on the twin.
    std::function<void(zelk::CVazavViewFloating&)> begin;
    TChange change;
    // An untouched mesh resamples the pixels onto themselves.
    bool changesPixels = true;
};

TEST_F(TransformTable, EachCommandThenASecondOneEqualsTheEngineTransformOnTheTwin)
{
    const NTransformRow rows[] = {
        {"Select > Transform, moved", [](MainWindow& w) { w.onSelectTransform(); },
         [](zelk::CVazavViewFloating& f) { f.BeginTransform(); },
         [](zelk::CVazavViewFloating& f) { f.SetTransformOfs(7, 3); }},
        {"bar: transform, turned and zoomed", [](MainWindow& w) { w.onSelectTransformTransform(); },
         [](zelk::CVazavViewFloating& f) { f.BeginTransform(); },
         [](zelk::CVazavViewFloating& f) {
             f.SetTransformRot(zelk::Rad(30));
             f.SetTransformZoom(1.5, 0.75);
         }},
        {"bar: free, a corner pulled", [](MainWindow& w) { w.onSelectTransformFree(); },
         [](zelk::CVazavViewFloating& f) { f.BeginTransformFree(); },
         [](zelk::CVazavViewFloating& f) { f.SetFreeV(2, f.FreeV(2).x + 9, f.FreeV(2).y + 4); }},
        {"Select > Mesh, a point moved", [](MainWindow& w) { w.onSelectMesh(); },
         [](zelk::CVazavViewFloating& f) {
             // The twin has no panel to supply the divisions, so the mesh is sized before it
             // begins, to the five points each way that the window's panel gives at first. Point
             // (2, 2) is then the middle one.
             f.MeshResize(5, 5);
             f.BeginTransformMesh();
         },
         [](zelk::CVazavViewFloating& f) { f.SetMesh(2, 2, f.Mesh(2, 2).x + 6, f.Mesh(2, 2).y - 5); }},
        {"bar: mesh, unchanged", [](MainWindow& w) { w.onSelectTransformMesh(); },
         [](zelk::CVazavViewFloating& f) {
             f.MeshResize(5, 5);
             f.BeginTransformMesh();
         },
         [](zelk::CVazavViewFloating&) {}, false},
    };
    // A question about hidden layers is answered Yes, as the twin includes them.
    opentest::NMessages boxes;
    boxes.answer = QMessageBox::Yes;
    const cmdfix::NDocSnapshot fixture = Snap();
    for (const NTransformRow& row : rows) {
        SCOPED_TRACE(row.name);
        row.command(*W());
        zelk::CVazavViewFloating& f = *C().View()->Floating();
        ASSERT_TRUE(f.TransformMode());
        row.change(f);
        // A second transform command commits.
        row.command(*W());
        ASSERT_FALSE(f.TransformMode());
        // Every row ends undone, and a new edit replaces the step left for redo, so the count is 1
        // for each row and does not grow.
        EXPECT_EQ(UndoSteps(), 1);

        // A fresh twin for every row, so no change from an earlier row is carried into the
        // expected result.
        cmdfix::NTwin twin;
        zelk::CVazavViewFloating& tf = *twin.Canvas().View()->Floating();
        ASSERT_TRUE(twin.Run([&](zelk::CVazavEditContext& e) {
            row.begin(tf);
            row.change(tf);
            // Both panels start with bicubic, the stored choice.
            EXPECT_NE(zelk::EventLayerTransform(e, 2, true, nullptr), 0u);
        }));
        const cmdfix::NDocSnapshot expected = twin.Snap();
        EXPECT_TRUE(cmdfix::SameDocument(expected, Snap()));
        // Without this check a row whose change had no effect would pass, because two untouched
        // documents are equal too.
        if (row.changesPixels)
            EXPECT_FALSE(cmdfix::SameDocument(fixture, expected)) << "the row changed nothing";
        Undo();
        EXPECT_TRUE(cmdfix::SameDocument(fixture, Snap()));
        Redo();
        EXPECT_TRUE(cmdfix::SameDocument(expected, Snap()));
        Undo();
        // The last undo hands the fixture document to the next row. It is asserted because later
        // rows would otherwise be compared from a wrong start.
        ASSERT_TRUE(cmdfix::SameDocument(fixture, Snap()));
    }
}

TEST_F(TransformTable, MidStrokeEveryTransformCommandRefusesAndChangesNothing)
{
    const std::function<void(MainWindow&)> commands[] = {
        [](MainWindow& w) { w.onSelectTransform(); },
        [](MainWindow& w) { w.onSelectTransformTransform(); },
        [](MainWindow& w) { w.onSelectTransformFree(); },
        [](MainWindow& w) { w.onSelectTransformMesh(); },
        [](MainWindow& w) { w.onSelectMesh(); },
    };
    HoldStroke();
    // Taken after the stroke has begun, since the stroke itself may already have altered the
    // document.
    const cmdfix::NDocSnapshot held = Snap();
    const int steps = UndoSteps();
    for (const auto& command : commands) {
        // Emptied before each command, so the line found afterwards proves that this very command
        // was refused.
        ClearLog();
        command(*W());
        // The checks in this loop do not stop the test, so ReleaseStroke at its end is reached
        // even when one of them fails.
        EXPECT_FALSE(C().View()->Floating()->TransformMode());
        EXPECT_TRUE(cmdfix::SameDocument(held, Snap()));
        EXPECT_TRUE(LogHas("isMenuForbidden Brushing"));
        EXPECT_EQ(UndoSteps(), steps);
    }
    EXPECT_TRUE(W()->Central()->Transform()->isHidden());
    EXPECT_TRUE(W()->Central()->TransformMesh()->isHidden());
    ReleaseStroke();
}

} // namespace
