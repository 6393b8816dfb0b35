// The option-bar and snap commands on the real main window, offscreen: each command that
// changes the document against a twin the test ran the engine action on, with undo and
// redo; the refusals while a stroke is held or a modal dialog is open; the snap kinds,
// guide editing and the saved-guide list; the control record written only between
// strokes; the bar labels and paired controls; and the frames of a new panel.
#include "_vazav/brush/brush_align.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/comic_guide.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/snap_data.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_frame_divide.h"
#include "_vazav/edit/edit_layer_move.h"
#include "_vazav/edit/edit_material.h"
#include "_vazav/edit/edit_shape_outline.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_overlay.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_grid.h"
#include "app/mainwindow/command_prompts.h"
#include "app/mainwindow/main_misc_material.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "tests/app/mainwindow/open_test_util.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace commands_bar_test {

namespace {

using cmdfix::CommandFixture;
using cmdfix::NDocSnapshot;
using cmdfix::NTwin;
using cmdfix::WaitFor;
using zelk::CVazavEditContext;

// The placed frames of every layer, which the document snapshot does not hold.
std::string Materials(const zelk::CVazavEngine& e)
{
    std::ostringstream s;
    for (int i = 0; i < e.LayerNum(); ++i) {
        const auto& list = e.LayerAt(i)->Overlay().Materials();
        for (int m = 0; m < list.count(); ++m) {
            const zelk::CVazavLayerOverlayProp& p = list[m]->Prop();
            const zelk::NRECT r = p.Rect();
            s << "layer " << i << " kind " << int(list[m]->Kind()) << " " << r.x << "," << r.y << " "
              << r.width << "x" << r.height << " line " << p.m_lineWidth << " colour " << std::hex
              << p.m_color.argb << std::dec << "\n";
        }
    }
    return s.str();
}

// Four points, all inside the 150 x 100 canvas. Tests also use them as the four points of a
// vanishing point guide, and take the first two or three as shorter curves.
const std::vector<zelk::CVector2<double>> kCurve = {{30, 20}, {60, 40}, {90, 25}, {120, 60}};

// A window fixture whose prompts are replaced by answers kept in members, so that a test sets the
// answer first and then runs the command. The state behind zelk::HM() outlives each window, so
// SetUp and TearDown also bring the brush, the bar choices and the snap guide back to a known
// state. The members are not reset when a test calls TearDown and SetUp itself; a table row has to
// set the answers it needs.
class BarCommands : public CommandFixture {
public:
    // What the rows of the tables below reach.
    using CommandFixture::HoldStroke;
    using CommandFixture::ReleaseStroke;
    using CommandFixture::W;

protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        NCommandPrompts p;
        // The callbacks capture this and read the members when a prompt is opened, so an answer
        // may change between two commands. TearDown has to put the former prompts back before the
        // fixture is gone.
        p.koma = [this](bool guide, int lineWidth, NKomaAnswer* a) {
            offeredGuide = guide;
            offeredWidth = lineWidth;
            *a = koma;
            return true;
        };
        p.divide = [this](int* h, int* v) {
            *h = divide[0];
            *v = divide[1];
            return true;
        };
        p.snapName = [this](QWidget*, const QString& initial, QString* name) {
            offeredName = initial;
            *name = snapName;
            // False stands for a cancelled prompt; the name is filled in all the same, so a
            // command that ignored the result would save a guide and be caught.
            return snapAccepted;
        };
        p.gradientEditor = [this](bool show) { editorShown.push_back(show); };
        before = SetCommandPrompts(p);
        pen.SetPen();
        pen.SetSize(6, true);
        // Read before the replacement. HoldStroke later saves this fixture's pen and ReleaseStroke
        // puts it back in the same way, so the two exchanges nest.
        brushBefore = zelk::HM()->Control()->Brush().Info();
        zelk::HM()->Control()->SetBrushInfo(&pen);
        ResetAlign();
    }
    void TearDown() override
    {
        // Runs first because it may still have to release a stroke, which puts this fixture's pen
        // back; the next line then restores the brush from before the test. The other way round
        // the pen would stay behind as the current brush.
        CommandFixture::TearDown();
        zelk::HM()->Control()->SetBrushInfo(brushBefore);
        zelk::HM()->Control()->pointer.moveOption = true;
        // The values that ControlRows chooses must not be there when a test starts:
        // BarChoicesDuringAStrokeWaitForItsEnd expects each of them to be still unwritten while
        // the stroke is held.
        zelk::HM()->Control()->selection.operation = 0;
        zelk::HM()->Control()->LiquifyInfo().m_prop.m_liquify[0] = 0;
        zelk::HM()->Control()->symmetry = zelk::CVazavBrushSymmetry();
        zelk::HM()->Control()->shapeSymmetry = zelk::CVazavBrushSymmetry();
        zelk::HM()->Tool()->SetBrushPen();
        ResetAlign();
        SetCommandPrompts(before);
    }

public:
    static void ResetAlign()
    {
        // Kind 0 is off. The points are reset too, as m_vanishSel and m_curveBase decide whether a
        // snap button finds its guide unfinished and opens the editing.
        zelk::CVazavAlign& a = *zelk::HM()->Align();
        a.SetBrush(0);
        a.m_curve.clear();
        a.m_curveBase.clear();
        a.m_vanishSel = 0;
    }
    const NOptionBars& Bars() const { return W()->Bars(); }
    std::vector<int> CheckedSnaps() const
    {
        std::vector<int> out;
        for (int i = 0; i < SNAP_ACTIONS; ++i)
            if (Bars().snap[size_t(i)]->isChecked()) out.push_back(i);
        return out;
    }

    NKomaAnswer koma;
    int divide[2] = {3, 1};
    QString snapName = "guide";
    bool snapAccepted = true;
    bool offeredGuide = false;
    int offeredWidth = -1;
    QString offeredName;
    // One entry per call, in order, so a call too many shows as well as a wrong value.
    std::vector<bool> editorShown;
    NCommandPrompts before;
    zelk::CBrushInfo pen;
    zelk::CBrushInfo* brushBefore = nullptr;
};

// ---- the commands that change the document ----

struct NRow {
    const char* name;
    // Run on the window's document and on the twin before the command.
    std::function<void(CVazavEditContext&)> prepare;
    // Runs after prepare and before the first snapshot. It sets the shared control record, the
    // snap guide or the prompt answers, not the document.
    std::function<void(BarCommands&)> settings;
    std::function<void(MainWindow&)> command;
    // Gets a twin fresh from its constructor, on which prepare has not been run; a row with a real
    // prepare repeats it here before the action.
    std::function<void(NTwin&)> twin;
};

void NoPrepare(CVazavEditContext&) {}

// A comic guide of one page, inner frame 1 x 0.5 inch, outer 1.5 x 1 inch.
void GuidePage(CVazavEditContext& e)
{
    // At 72 dpi the inner frame becomes 72 x 36 pixels and the outer 108 x 72, both smaller than
    // the 150 x 100 canvas.
    zelk::CVazavComicGuide& g = e.Core()->ComicGuide();
    g.m_visible = g.m_enabled = true;
    g.m_innerWidth = 1.0;
    g.m_innerHeight = 0.5;
    g.m_outerWidth = 1.5;
    g.m_outerHeight = 1.0;
    g.m_innerWidthUnit = g.m_innerHeightUnit = g.m_outerWidthUnit = g.m_outerHeightUnit =
        zelk::CVazavComicGuide::UNIT_INCH;
}

// The table is shared by two tests, one that expects each command to work and one that expects it
// to be refused. The lambdas take the fixture, the window and the twin as arguments, because a new
// window is set up for each row.
const std::vector<NRow>& Rows()
{
    static const std::vector<NRow> rows = {
        {"a nudge committed at once", &NoPrepare,
         [](BarCommands&) { zelk::HM()->Control()->pointer.moveOption = true; },
         [](MainWindow& w) { w.onBarMoveRight(true); },
         [](NTwin& t) { t.Run([](CVazavEditContext& e) { zelk::EventLayerMoveOffset(e, 1, 0); }); }},
        {"two nudges then the commit button", &NoPrepare,
         [](BarCommands&) { zelk::HM()->Control()->pointer.moveOption = false; },
         [](MainWindow& w) {
             w.onBarMoveLeft(true);
             w.onBarMoveDown(true);
             w.onBarMoveDetermin();
         },
         [](NTwin& t) {
             t.Run([](CVazavEditContext& e) {
                 // The twin does the same in three parts: two floating moves and then
                 // EndFloating(true) as the commit. The row passes only if the window has folded
                 // its two nudges into a single undo step, as the test allows exactly one.
                 zelk::EventLayerMoveOffsetFloating(e, -1, 0);
                 zelk::EventLayerMoveOffsetFloating(e, 0, 1);
             });
             t.Canvas().EndFloating(true);
         }},
        // 150 / 30 = 5 pixels in from each side.
        {"a panel frame without a guide", &NoPrepare,
         [](BarCommands& f) {
             // Position 0 asks for no guide frame, 7 is the line width, and the last value matches
             // the last argument of EventAddMaterialKoma in the twin's action.
             f.koma = NKomaAnswer{0, 7, false};
         },
         [](MainWindow& w) { w.onDivideButton(); },
         [](NTwin& t) {
             t.Run([](CVazavEditContext& e) { zelk::EventAddMaterialKoma(e, 5, 5, 140, 90, 7, false); });
         }},
        {"a panel frame from the Layer menu", &NoPrepare,
         [](BarCommands& f) {
             f.koma = NKomaAnswer{0, 7, false};
         },
         [](MainWindow& w) { w.onLayerMaterialAddKoma(); },
         [](NTwin& t) {
             t.Run([](CVazavEditContext& e) { zelk::EventAddMaterialKoma(e, 5, 5, 140, 90, 7, false); });
         }},
        // 72 x 36 pixels at 72 dpi, centred: (75 - 36, 50 - 18).
        {"a panel frame on the guide's inner frame", &GuidePage,
         [](BarCommands& f) {
             f.koma = NKomaAnswer{1, 3, true};
         },
         [](MainWindow& w) { w.onDivideButton(); },
         [](NTwin& t) {
             t.Run(&GuidePage);
             t.Run([](CVazavEditContext& e) { zelk::EventAddMaterialKoma(e, 39, 32, 72, 36, 3, true); });
         }},
        {"a panel divided in three",
         [](CVazavEditContext& e) { zelk::EventAddMaterialKoma(e, 5, 5, 140, 90, 2, false); },
         [](BarCommands& f) {
             f.divide[0] = 3;
             f.divide[1] = 1;
         },
         // The Layer menu's Material > Divide.
         [](MainWindow& w) { w.onLayerMaterialDivide(); },
         [](NTwin& t) {
             t.Run([](CVazavEditContext& e) { zelk::EventAddMaterialKoma(e, 5, 5, 140, 90, 2, false); });
             t.Run([](CVazavEditContext& e) { zelk::EventDivFrameRectN(e, 0, 0, 3, 1, 1, 1, 0); });
         }},
        {"the curve guide drawn", &NoPrepare, [](BarCommands&) { zelk::HM()->Align()->m_curve = kCurve; },
         [](MainWindow& w) { w.onSnapDraw(); },
         [](NTwin& t) { t.Run([](CVazavEditContext& e) { zelk::EventFillBrush(e, kCurve, false, true); }); }},
        {"the curve guide drawn fading", &NoPrepare,
         [](BarCommands&) { zelk::HM()->Align()->m_curve = kCurve; },
         [](MainWindow& w) { w.onSnapDrawFade(); },
         [](NTwin& t) { t.Run([](CVazavEditContext& e) { zelk::EventFillBrush(e, kCurve, true, true); }); }},
    };
    return rows;
}

TEST_F(BarCommands, EachCommandEqualsItsEngineActionInOneUndoStep)
{
    for (const NRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Every row on a fresh window and document.
        TearDown();
        // The framework has already run SetUp, so each pass first takes that window down; the last
        // pass leaves one standing for the framework's own TearDown.
        SetUp();
        ASSERT_TRUE(Run(row.prepare));
        row.settings(*this);
        // Taken after prepare, so its edits belong to the starting state: undoing the command has
        // to lead back to here, not to the document as first built.
        const NDocSnapshot start = Snap();
        const std::string startMaterials = Materials(Engine());
        const int steps = UndoSteps();

        row.command(*W());
        // Built only after the command, but from the same starting document. Its canvas is built
        // on the same zelk::HM(), so the action meets the brush and settings the row has chosen.
        NTwin twin;
        row.twin(twin);
        const NDocSnapshot expected = twin.Snap();
        EXPECT_TRUE(cmdfix::SameDocument(expected, Snap()));
        EXPECT_EQ(Materials(Engine()), Materials(twin.Engine()));
        // A row may change only what one of the two descriptions covers, so the command counts as
        // idle only if both are unchanged.
        EXPECT_FALSE(cmdfix::SameDocument(start, Snap()) && startMaterials == Materials(Engine()))
            << "the command changed nothing";
        ASSERT_EQ(UndoSteps(), steps + 1);

        Undo();
        EXPECT_TRUE(cmdfix::SameDocument(start, Snap()));
        EXPECT_EQ(Materials(Engine()), startMaterials);
        Redo();
        EXPECT_TRUE(cmdfix::SameDocument(expected, Snap()));
        EXPECT_EQ(Materials(Engine()), Materials(twin.Engine()));
    }
}

// What holds the canvas: a stroke on the brush thread, or the modal grid dialog; and the
// line its refusals log.
struct NHold {
    const char* line;
    // The dialog belongs to the calling test and is passed in, so it stays open between on and
    // off. A stroke leaves the pointer null.
    std::function<void(BarCommands&, std::unique_ptr<DialogGrid>&)> on;
    std::function<void(BarCommands&, std::unique_ptr<DialogGrid>&)> off;
};

// The order matters: APendingMoveIsNotCommittedWhileAModalDialogIsOpen takes the modal dialog as
// entry 1.
const std::vector<NHold>& Holds()
{
    static const std::vector<NHold> holds = {
        {"isMenuForbidden Brushing", [](BarCommands& f, std::unique_ptr<DialogGrid>&) { f.HoldStroke(); },
         [](BarCommands& f, std::unique_ptr<DialogGrid>&) { f.ReleaseStroke(); }},
        {"isMenuForbidden Modal",
         [](BarCommands&, std::unique_ptr<DialogGrid>& d) {
             d = std::make_unique<DialogGrid>();
             // Set before show(), as Qt applies a change of modality only when the window is
             // shown.
             d->setWindowModality(Qt::ApplicationModal);
             d->show();
         },
         [](BarCommands&, std::unique_ptr<DialogGrid>& d) { d.reset(); }},
    };
    return holds;
}

// Every row again, with the canvas held: by a stroke on the brush thread, or by the
// modal grid dialog.
TEST_F(BarCommands, WhileAStrokeIsHeldOrTheGridDialogIsOpenNoCommandChangesTheDocument)
{
    for (const NHold& hold : Holds()) {
        for (const NRow& row : Rows()) {
            SCOPED_TRACE(std::string(hold.line) + ": " + row.name);
            TearDown();
            SetUp();
            // Has to come before the hold, since a canvas held by a stroke refuses this entry too.
            ASSERT_TRUE(Run(row.prepare));
            row.settings(*this);
            std::unique_ptr<DialogGrid> dialog;
            hold.on(*this, dialog);
            // Taken once the hold is in force, and the log is emptied after it, so the checks
            // below see only what the command did. With the stroke this relies on HoldStroke
            // having waited until the brush thread is idle.
            const NDocSnapshot start = Snap();
            const std::string startMaterials = Materials(Engine());
            const int steps = UndoSteps();
            ClearLog();

            row.command(*W());
            EXPECT_TRUE(cmdfix::SameDocument(start, Snap()));
            EXPECT_EQ(Materials(Engine()), startMaterials);
            EXPECT_EQ(UndoSteps(), steps);
            EXPECT_TRUE(LogHas(hold.line));
            hold.off(*this, dialog);
        }
    }
}

// A pending move waits while a modal dialog is open: neither the commit button, the
// each-drag box, the divide bar's frame nor the liquify fix commits it then. (A press on
// a canvas with a pending move starts no stroke, so only the dialog can hold it here.)
TEST_F(BarCommands, APendingMoveIsNotCommittedWhileAModalDialogIsOpen)
{
    const NHold& hold = Holds()[1];
    // With moveOption off a nudge only floats: the two below leave the step count at 0 until
    // something commits them.
    zelk::HM()->Control()->pointer.moveOption = false;
    W()->onBarMoveRight(true);
    W()->onBarMoveRight(true);
    ASSERT_EQ(UndoSteps(), 0);
    std::unique_ptr<DialogGrid> dialog;
    hold.on(*this, dialog);
    const int steps = UndoSteps();
    ClearLog();
    W()->onBarMoveDetermin();
    W()->onBarMoveEach(true);
    W()->onDivideButton();
    W()->onLiquifyDone(true);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_TRUE(LogHas(hold.line));
    hold.off(*this, dialog);
    // The same call as under the dialog, now accepted. One step for both nudges shows that the
    // move was still pending after the refusals.
    W()->onBarMoveDetermin();
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(BarCommands, ThePanelFrameOffersTheGuideAndTheLastWidthAndSwitchesToTheDivideTool)
{
    // The first prompt does not know this answer yet and has to offer 10. The second has to offer
    // 12, the width just answered, and also the guide, once GuidePage has made one visible.
    koma = NKomaAnswer{0, 12, false};
    W()->onDivideButton();
    EXPECT_FALSE(offeredGuide);
    EXPECT_EQ(offeredWidth, 10);
    EXPECT_TRUE(zelk::HM()->Tool()->IsDiv());
    ASSERT_TRUE(Run(&GuidePage));
    W()->onDivideButton();
    EXPECT_TRUE(offeredGuide);
    EXPECT_EQ(offeredWidth, 12);
}

TEST_F(BarCommands, APanelAddedFromTheMenuIsTheOneTheMenuDividesOrTheRefusalIsTold)
{
    // The bar's gaps in millimetres: a few at this resolution, or more than the panel
    // holds, when the division is refused and said to be.
    struct NCase {
        int leadingMm;
        int materials;
        size_t told;
    };
    // 3 x 2 makes 6 panels when the gap fits: 6 mm is about 17 pixels at 72 dpi. 40 mm is about
    // 113 pixels, more than the panel's height of 90, so the one panel stays, no step is recorded
    // and one message appears.
    const NCase cases[] = {{6, 6, 0}, {40, 1, 1}};
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.leadingMm);
        TearDown();
        SetUp();
        opentest::NMessages boxes;
        Bars().divide.leading->setValue(c.leadingMm);
        W()->applyControl();
        koma = NKomaAnswer{0, 10, false};
        W()->onLayerMaterialAddKoma();
        const auto& list = Engine().ActiveLayer()->Overlay().Materials();
        ASSERT_EQ(list.count(), 1);
        const int steps = UndoSteps();
        divide[0] = 3;
        divide[1] = 2;
        W()->onLayerMaterialDivide();
        EXPECT_EQ(list.count(), c.materials) << Materials(Engine());
        EXPECT_EQ(UndoSteps(), steps + (c.told ? 0 : 1));
        ASSERT_EQ(boxes.shown.size(), c.told);
        if (c.told) EXPECT_EQ(boxes.shown[0].text, "The panel was not divided");
    }
}

TEST_F(BarCommands, ADivisionOfOneByOneDoesNothing)
{
    ASSERT_TRUE(Run([](CVazavEditContext& e) { zelk::EventAddMaterialKoma(e, 5, 5, 140, 90, 2, false); }));
    const std::string materials = Materials(Engine());
    const int steps = UndoSteps();
    divide[0] = divide[1] = 1;
    MainMisc::OnLayerMaterialDivide();
    EXPECT_EQ(Materials(Engine()), materials);
    EXPECT_EQ(UndoSteps(), steps);
}

// ---- snap guides ----

TEST_F(BarCommands, EachSnapButtonSetsItsKindAndOnlyItsCheck)
{
    struct NCase {
        int button;
        bool settings;
    };
    // Off, parallel, crisscross, vanishing point, radial, circle, curve, 3D, grid.
    const NCase cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, true},
                           {5, true},  {6, true}, {7, true},  {8, false}};
    zelk::CVazavAlign& a = *zelk::HM()->Align();
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.button);
        // A finished vanishing point and curve, so that no guide opens its editing.
        a.m_vanishSel = 4;
        a.m_curveBase = kCurve;
        C().Event()->SetGuidePlacing(false);
        Bars().snap[size_t(c.button)]->trigger();
        EXPECT_EQ(a.Brush(), c.button);
        EXPECT_EQ(CheckedSnaps(), std::vector<int>{c.button});
        EXPECT_EQ(Bars().snap[SNAP_SETTING_ACTION]->isEnabled(), c.settings);
        EXPECT_FALSE(C().Event()->GuidePlacing());
    }
}

TEST_F(BarCommands, AnUnfinishedVanishingPointOrCurveOpensItsEditingAtOnce)
{
    struct NCase {
        const char* what;
        int vanish;
        size_t curvePoints;
        int button;
        bool editing;
    };
    // The limits from both sides: a vanishing point is finished with 4 points, a curve with 3.
    // Each case keeps the other guide finished, so only the one under test can open its editing.
    const NCase cases[] = {
        {"vanishing point, three placed", 3, 4, 3, true},
        {"vanishing point, four placed", 4, 4, 3, false},
        {"curve of two points", 4, 2, 6, true},
        {"curve of three points", 4, 3, 6, false},
    };
    zelk::CVazavAlign& a = *zelk::HM()->Align();
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        a.SetBrush(0);
        a.m_vanishSel = c.vanish;
        a.m_curveBase.assign(kCurve.begin(), kCurve.begin() + long(c.curvePoints));
        C().Event()->SetGuidePlacing(false);
        Bars().snap[size_t(c.button)]->trigger();
        EXPECT_EQ(C().Event()->GuidePlacing(), c.editing);
        // While the guide is edited its settings are not offered.
        EXPECT_EQ(Bars().snap[SNAP_SETTING_ACTION]->isEnabled(), !c.editing);
        // Opening the editing starts the guide over: the count of 3 placed points returns to 0 and
        // the 2 curve points are dropped.
        if (c.editing && c.button == 3) EXPECT_EQ(a.m_vanishSel, 0);
        if (c.editing && c.button == 6) EXPECT_TRUE(a.m_curveBase.empty());
    }
}

TEST_F(BarCommands, TheMenusParallelItemTogglesEditingAndTheButtonDoesNot)
{
    QAction* menu = W()->findChild<QAction*>("action_SnapParallel");
    ASSERT_NE(menu, nullptr);
    // The first trigger selects the kind and opens its editing; the second closes the editing
    // again. It is closed when the button's turn comes, and has to be closed after two presses as
    // well.
    menu->trigger();
    EXPECT_EQ(zelk::HM()->Align()->Brush(), 1);
    EXPECT_TRUE(C().Event()->GuidePlacing());
    menu->trigger();
    EXPECT_FALSE(C().Event()->GuidePlacing());
    Bars().snap[1]->trigger();
    Bars().snap[1]->trigger();
    EXPECT_FALSE(C().Event()->GuidePlacing());
}

TEST_F(BarCommands, TheSettingButtonPutsTheParallelOriginAtTheViewCentre)
{
    zelk::CVazavAlign& a = *zelk::HM()->Align();
    a.SetBrush(zelk::CVazavAlign::BrushPara_);
    // -5 lies off the canvas, so the checks cannot pass on an origin that was never moved. The
    // view centre comes as doubles and is cut to whole pixels.
    a.m_originX = a.m_originY = -5;
    double x = 0, y = 0;
    C().View()->GetViewCenter(&x, &y);
    W()->onSnapSettingButton();
    EXPECT_EQ(a.m_originX, int(x));
    EXPECT_EQ(a.m_originY, int(y));
    EXPECT_TRUE(C().Event()->GuidePlacing());
}

// Five radial guides saved, each with its own origin; the list is newest first.
void SaveFive(BarCommands& f, const std::function<void()>& save)
{
    zelk::CVazavAlign& a = *zelk::HM()->Align();
    a.SetBrush(zelk::CVazavAlign::BrushRadial_);
    for (int i = 0; i < 5; ++i) {
        // The origin marks the guide: g0 has 0, g1 has 10, up to g4 with 40, so a test can tell
        // from m_originX which one was loaded.
        a.m_originX = 10 * i;
        f.snapName = QString("g%1").arg(i);
        save();
    }
}

std::vector<std::wstring> Names(const zelk::CVazavEngine& e)
{
    std::vector<std::wstring> out;
    for (const zelk::CSnapData& s : e.Snaps()) out.push_back(s.m_name);
    return out;
}

TEST_F(BarCommands, SavedGuidesAreNewestFirstAndLoadingMovesOneToTheFront)
{
    SaveFive(*this, [this] { W()->onSnapSave(); });
    EXPECT_EQ(offeredName, "Untitled");
    ASSERT_EQ(Names(Engine()), (std::vector<std::wstring>{L"g4", L"g3", L"g2", L"g1", L"g0"}));
    zelk::CVazavAlign& a = *zelk::HM()->Align();

    a.SetBrush(0);
    // Index 3 of g4, g3, g2, g1, g0 is g1, whose origin is 10. It moves to the front and the
    // others keep their order. The kind was switched off before, so the radial kind seen below
    // comes from the loaded guide.
    W()->loadSnap(3);
    EXPECT_EQ(Names(Engine()), (std::vector<std::wstring>{L"g1", L"g4", L"g3", L"g2", L"g0"}));
    EXPECT_EQ(a.Brush(), zelk::CVazavAlign::BrushRadial_);
    EXPECT_EQ(a.m_originX, 10);
    EXPECT_EQ(CheckedSnaps(), std::vector<int>{4});

    W()->onSnap0();
    EXPECT_EQ(Names(Engine()), (std::vector<std::wstring>{L"g1", L"g4", L"g3", L"g2", L"g0"}));
    // Five guides have the indices 0 to 4. 5 and -1 are both outside, and neither the list nor the
    // guide in force may change.
    W()->loadSnap(5);
    W()->loadSnap(-1);
    EXPECT_EQ(Names(Engine()), (std::vector<std::wstring>{L"g1", L"g4", L"g3", L"g2", L"g0"}));
    EXPECT_EQ(a.m_originX, 10);
    W()->onSnap4();
    EXPECT_EQ(Names(Engine()).front(), L"g0");
    EXPECT_EQ(a.m_originX, 0);
}

TEST_F(BarCommands, TheListKeepsTheTenNewestGuides)
{
    // Eleven saves for ten places: g0, the oldest, drops out, which leaves g10 at the front and g1
    // at the back.
    for (int i = 0; i < 11; ++i) {
        snapName = QString("g%1").arg(i);
        W()->onSnapSave();
    }
    const std::vector<std::wstring> names = Names(Engine());
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), L"g10");
    EXPECT_EQ(names.back(), L"g1");
}

// The saved guides are written with the document: one saved is a change that closing
// the window asks about, one cancelled is none.
TEST_F(BarCommands, ASavedGuideIsAChangeOfTheDocument)
{
    const struct {
        bool accepted;
        size_t guides;
    } cases[] = {{false, 0}, {true, 1}};
    zelk::HM()->Align()->SetBrush(zelk::CVazavAlign::BrushRadial_);
    // The cancelled save comes first; after the accepted one the list would no longer be empty and
    // a count of 0 could not be expected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accepted);
        ASSERT_FALSE(Canvas()->IsEdited());
        Canvas()->SetUnsavedMark(false);
        snapAccepted = c.accepted;
        W()->onSnapSave();
        EXPECT_EQ(Engine().Snaps().size(), c.guides);
        EXPECT_EQ(Canvas()->UnsavedMark(), c.accepted);
    }
}

// A guide recalled while another is being placed on the canvas is a finished guide:
// the placing ends, so neither the pointer nor the next press reshapes it.
TEST_F(BarCommands, ARecalledGuideEndsThePlacingAndKeepsItsShape)
{
    struct NCase {
        const char* what;
        std::function<void(zelk::CVazavAlign&)> make;
        // Starts placing a new guide of the kind, as the user does from the menus.
        std::function<void(BarCommands&)> place;
        std::function<void(const zelk::CVazavAlign&)> same;
    };
    const NCase cases[] = {
        {"parallel, from the menu's item",
         [](zelk::CVazavAlign& a) {
             a.SetBrush(zelk::CVazavAlign::BrushPara_);
             a.m_angle = 0.3;
         },
         [](BarCommands& f) { f.W()->findChild<QAction*>("action_SnapParallel")->trigger(); },
         [](const zelk::CVazavAlign& a) { EXPECT_DOUBLE_EQ(a.m_angle, 0.3); }},
        {"vanishing point, from its settings",
         [](zelk::CVazavAlign& a) {
             a.SetBrush(zelk::CVazavAlign::BrushFour_);
             for (int i = 0; i < 4; ++i) a.m_four[i] = kCurve[size_t(i)];
             a.m_vanishSel = 4;
         },
         [](BarCommands& f) { f.W()->onSnapSettingButton(); },
         [](const zelk::CVazavAlign& a) {
             for (int i = 0; i < 4; ++i) EXPECT_EQ(a.m_four[i].x, kCurve[size_t(i)].x) << i;
         }},
        {"curve, from its settings",
         [](zelk::CVazavAlign& a) {
             a.SetBrush(zelk::CVazavAlign::BrushCurve_);
             a.m_curve = a.m_curveBase = kCurve;
         },
         [](BarCommands& f) { f.W()->onSnapSettingButton(); },
         [](const zelk::CVazavAlign& a) { EXPECT_EQ(a.m_curve.size(), kCurve.size()); }},
    };
    zelk::CVazavAlign& a = *zelk::HM()->Align();
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAlign();
        c.make(a);
        W()->onSnapSave();
        c.place(*this);
        ASSERT_TRUE(C().Event()->GuidePlacing());
        W()->loadSnap(0);
        EXPECT_FALSE(C().Event()->GuidePlacing());
        EXPECT_TRUE(Bars().snap[SNAP_SETTING_ACTION]->isEnabled());
        C().Event()->OnMouseHover(150, 90, true);
        c.same(a);
    }
}

// While the canvas is held the snap kind, its editing and the saved guides stay; the
// button that was pressed shows the kind in force again.
TEST_F(BarCommands, WhileTheCanvasIsHeldTheSnapGuidesStay)
{
    SaveFive(*this, [this] { W()->onSnapSave(); });
    zelk::CVazavAlign& a = *zelk::HM()->Align();
    a.SetBrush(zelk::CVazavAlign::BrushFour_);
    // Two of four points are placed, so the guide is unfinished. Opening its editing would set
    // this back to 0; the 2 found after the refusals shows that nothing opened it.
    a.m_vanishSel = 2;
    W()->applySnapButton();
    const std::vector<std::wstring> names = Names(Engine());
    for (const NHold& hold : Holds()) {
        SCOPED_TRACE(hold.line);
        std::unique_ptr<DialogGrid> dialog;
        hold.on(*this, dialog);
        ClearLog();
        Bars().snap[5]->trigger();
        W()->onSnapSettingButton();
        W()->loadSnap(2);
        W()->onSnapSave();
        EXPECT_EQ(a.Brush(), zelk::CVazavAlign::BrushFour_);
        EXPECT_EQ(CheckedSnaps(), std::vector<int>{3});
        EXPECT_EQ(a.m_vanishSel, 2);
        EXPECT_FALSE(C().Event()->GuidePlacing());
        EXPECT_EQ(Names(Engine()), names);
        EXPECT_TRUE(LogHas(hold.line));
        hold.off(*this, dialog);
    }
}

// ---- the control record, between strokes only ----

struct NControlRow {
    const char* name;
    std::function<void(BarCommands&)> choose;
    std::function<bool()> written;
    // The buttons follow a choice at once, even while the record waits. The two symmetry rows have
    // no button to check and return true.
    std::function<bool(BarCommands&)> shown;
};

const std::vector<NControlRow>& ControlRows()
{
    static const std::vector<NControlRow> rows = {
        {"selection subtract", [](BarCommands& f) { f.Bars().select.operation[2]->trigger(); },
         [] { return zelk::HM()->Control()->selection.operation == 2; },
         [](BarCommands& f) { return f.Bars().select.operation[2]->isChecked(); }},
        {"liquify push", [](BarCommands& f) { f.Bars().liquify.mode[2]->trigger(); },
         [] { return zelk::HM()->Control()->LiquifyInfo().m_prop.m_liquify[0] == 2; },
         [](BarCommands& f) { return f.Bars().liquify.mode[2]->isChecked(); }},
        {"brush symmetry rotate 3 mirrored", [](BarCommands& f) { f.W()->onBrushSymmetryIndex(5); },
         [] {
             const zelk::CVazavBrushSymmetry& s = zelk::HM()->Control()->symmetry;
             return s.TypeRotate() && s.RotateNum() == 3 && s.RotateMirror();
         },
         [](BarCommands&) { return true; }},
        {"shape symmetry vertical", [](BarCommands& f) { f.W()->onShapeSymmetryIndex(1); },
         [] {
             const zelk::CVazavBrushSymmetry& s = zelk::HM()->Control()->shapeSymmetry;
             return s.TypeLine() && s.LineType() == 1;
         },
         [](BarCommands&) { return true; }},
    };
    return rows;
}

TEST_F(BarCommands, BarChoicesReachTheControlRecordAtOnceBetweenStrokes)
{
    for (const NControlRow& row : ControlRows()) {
        SCOPED_TRACE(row.name);
        row.choose(*this);
        EXPECT_TRUE(row.written());
        EXPECT_TRUE(row.shown(*this));
    }
}

TEST_F(BarCommands, BarChoicesDuringAStrokeWaitForItsEnd)
{
    HoldStroke();
    for (const NControlRow& row : ControlRows()) row.choose(*this);
    // Past a few retries: the stroke still holds its copy.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200) QCoreApplication::processEvents();
    for (const NControlRow& row : ControlRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.written());
        EXPECT_TRUE(row.shown(*this));
    }
    ReleaseStroke();
    for (const NControlRow& row : ControlRows()) {
        SCOPED_TRACE(row.name);
        // The write is not expected at the instant of the release, so this polls, with events
        // running, for up to five seconds.
        EXPECT_TRUE(WaitFor(row.written));
    }
}

TEST_F(BarCommands, TheCheckOnlySlotsLeaveTheRecord)
{
    // onSelectAdd writes operation 1, while onSelectOp(3) moves only the check, so the record and
    // the button differ afterwards. The liquify pair works alike: 4 stays in the record, and 9
    // matches no button, which leaves them all unchecked.
    W()->onSelectAdd();
    W()->onSelectOp(3);
    EXPECT_EQ(zelk::HM()->Control()->selection.operation, 1);
    EXPECT_TRUE(Bars().select.operation[3]->isChecked());
    EXPECT_FALSE(Bars().select.operation[1]->isChecked());
    W()->onLiquify4();
    W()->onLiquifyType(9);
    EXPECT_EQ(zelk::HM()->Control()->LiquifyInfo().m_prop.m_liquify[0], 4);
    for (QAction* a : Bars().liquify.mode) EXPECT_FALSE(a->isChecked());
}

TEST_F(BarCommands, TheSymmetryBoxOffAndOnAgainRestoresThePresetItShows)
{
    QComboBox* combo = Bars().brush.symmetryType;
    combo->setCurrentIndex(10); // tile 2 x 2
    W()->onBrushSymmetry(true);
    EXPECT_TRUE(zelk::HM()->Control()->symmetry.TypeTile());
    // Switching off clears the symmetry in the record but leaves the combo box at index 10.
    // Switching on again has to bring back the preset shown there, without a new choice.
    W()->onBrushSymmetry(false);
    EXPECT_TRUE(zelk::HM()->Control()->symmetry.TypeNone());
    EXPECT_FALSE(combo->isEnabled());
    W()->onBrushSymmetry(true);
    EXPECT_TRUE(zelk::HM()->Control()->symmetry.TypeTile());
    EXPECT_TRUE(combo->isEnabled());
}

// ---- labels and paired controls ----

TEST_F(BarCommands, SliderLabelsShowPercentagesAndValues)
{
    struct NCase {
        QSlider* slider;
        QLabel* label;
        int value;
        const char* text;
    };
    const NOptionBars& b = Bars();
    // An opacity runs to 255 and is shown in whole percent: 3 gives about 1.2 and reads 1, 128
    // gives about 50.2 and reads 50. The tolerances and the strength are shown as they are.
    const NCase cases[] = {
        {b.dot.opacity, b.dot.opacityLabel, 255, "100 %"},
        {b.dot.opacity, b.dot.opacityLabel, 3, "1 %"},
        {b.fill.opacity, b.fill.opacityLabel, 128, "50 %"},
        {b.fillLasso.opacity, b.fillLasso.opacityLabel, 255, "100 %"},
        {b.bucket.tolerance, b.bucket.toleranceLabel, 37, "37"},
        {b.wand.tolerance, b.wand.toleranceLabel, 12, "12"},
        {b.fillLasso.tolerance, b.fillLasso.toleranceLabel, 90, "90"},
        {b.liquify.strength, b.liquify.strengthLabel, 21, "21"},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A QSlider reports only a change, so a slider already at the value is moved one down
        // first; otherwise the label would not be written by this case.
        c.slider->setValue(c.value == c.slider->value() ? c.value - 1 : c.value);
        c.slider->setValue(c.value);
        EXPECT_EQ(c.slider->value(), c.value);
        EXPECT_EQ(c.label->text(), c.text);
    }
    // The dot pen takes its opacity at once.
    b.dot.opacity->setValue(51);
    // 51 of 255 is 0.2.
    EXPECT_DOUBLE_EQ(zelk::HM()->Control()->DotInfo().m_opacity, 0.2);
}

TEST_F(BarCommands, TheBrushAndDotShapeControlsMoveTogether)
{
    const NOptionBars& b = Bars();
    b.dot.shape->click();
    EXPECT_EQ(b.brush.shape->isChecked(), b.dot.shape->isChecked());
    EXPECT_EQ(b.brush.shapeType->isEnabled(), b.dot.shape->isChecked());
    EXPECT_EQ(b.dot.shapeType->isEnabled(), b.dot.shape->isChecked());
    b.brush.shape->click();
    EXPECT_EQ(b.dot.shape->isChecked(), b.brush.shape->isChecked());
    EXPECT_EQ(b.dot.shapeType->isEnabled(), b.brush.shape->isChecked());
    b.brush.shapeType->setCurrentIndex(5);
    EXPECT_EQ(b.dot.shapeType->currentIndex(), 5);
    b.dot.shapeType->setCurrentIndex(2);
    EXPECT_EQ(b.brush.shapeType->currentIndex(), 2);
}

TEST_F(BarCommands, TheCustomGradientTypeShowsTheEditorAndAnyOtherHidesIt)
{
    QComboBox* type = Bars().grad.type;
    // Type 3 is the custom one. It comes twice, each time followed by another type, so showing and
    // hiding are both tested more than once, and exactly four calls are expected.
    for (int i : {3, 1, 3, 0}) {
        type->setCurrentIndex(i);
        W()->onGradFill(i);
    }
    EXPECT_EQ(editorShown, (std::vector<bool>{true, false, true, false}));
}

// Without a canvas the kind and the buttons still follow; nothing is there to edit.
TEST(BarCommandsNoCanvas, TheSnapKindFollowsWithoutACanvas)
{
    NWindow f(1);
    zelk::CVazavAlign& a = *zelk::HM()->Align();
    // An empty curve counts as unfinished, which with a canvas would open the editing at once.
    // Here there is no canvas to edit on, and the button has only to set the kind and the check.
    a.m_curveBase.clear();
    f.w->Bars().snap[6]->trigger();
    EXPECT_EQ(a.Brush(), zelk::CVazavAlign::BrushCurve_);
    EXPECT_TRUE(f.w->Bars().snap[6]->isChecked());
    EXPECT_FALSE(f.w->Bars().snap[0]->isChecked());
    EXPECT_FALSE(f.w->Bars().snap[SNAP_SETTING_ACTION]->isEnabled());
    f.w->loadSnap(0);
    f.w->Bars().snap[0]->trigger();
    EXPECT_EQ(a.Brush(), 0);
}

// ---- the frames of a new panel ----

TEST(KomaFrames, FramesFollowTheGuideAndThePosition)
{
    zelk::CVazavComicGuide page;
    page.m_visible = true;
    page.m_innerWidth = 1000;
    page.m_innerHeight = 1500;
    // The odd sizes fix the rounding: half of 1201 counts as 600 and half of 1701 as 850, as the
    // frames below show.
    page.m_outerWidth = 1201;
    page.m_outerHeight = 1701;
    page.m_innerWidthUnit = page.m_innerHeightUnit = page.m_outerWidthUnit = page.m_outerHeightUnit =
        zelk::CVazavComicGuide::UNIT_PX;
    zelk::CVazavComicGuide hidden = page;
    hidden.m_visible = false;
    // An inner width of 0 makes the guide count as absent: even the outer frame, position 2, falls
    // back to the plain margin.
    zelk::CVazavComicGuide noInner = page;
    noInner.m_innerWidth = 0;
    // Two pages of 1201 pixels and a 2.6 cm (102.36, so 102 pixel) spine at 100 dpi.
    zelk::CVazavComicGuide spread = page;
    spread.m_spread = true;
    spread.m_spineWidth = 2.6;

    struct NCase {
        const char* what;
        int width, height;
        const zelk::CVazavComicGuide* guide;
        int position;
        std::vector<zelk::NRECT> frames;
    };
    // Where no guide frame is used, the margin is the width / 30 on all sides: 100 for 3000, and 1
    // for 59, which leaves 57 x 38 of 59 x 40. A guide frame is centred: the inner one starts at
    // 1500 - 500 = 1000 and 1000 - 750 = 250, the outer at 1500 - 600 = 900 and 1000 - 850 = 150.
    // On a spread the left page's centre is 849, so its outer frame starts at 249 and the right
    // one at 249 + 1303 = 1552.
    const NCase cases[] = {
        {"no guide", 3000, 2000, &hidden, 1, {{100, 100, 2800, 1800}}},
        {"unspecified", 3000, 2000, &page, 0, {{100, 100, 2800, 1800}}},
        {"no inner size", 3000, 2000, &noInner, 2, {{100, 100, 2800, 1800}}},
        {"a small canvas", 59, 40, &hidden, 0, {{1, 1, 57, 38}}},
        {"inner frame", 3001, 2001, &page, 1, {{1000, 250, 1000, 1500}}},
        {"outer frame", 3001, 2001, &page, 2, {{900, 150, 1201, 1701}}},
        // Left page centre 1500 - 51 - 600; frames 1201 + 102 apart.
        {"outer frames of a spread",
         3000,
         2000,
         &spread,
         2,
         {{249, 150, 1201, 1701}, {1552, 150, 1201, 1701}}},
        {"inner frames of a spread",
         3000,
         2000,
         &spread,
         1,
         {{349, 250, 1000, 1500}, {1652, 250, 1000, 1500}}},
        {"another position", 3000, 2000, &page, 3, {}},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<zelk::NRECT> got =
            MainMisc::KomaFrames(c.width, c.height, 100, *c.guide, c.position);
        ASSERT_EQ(got.size(), c.frames.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.frames[i].x);
            EXPECT_EQ(got[i].y, c.frames[i].y);
            EXPECT_EQ(got[i].width, c.frames[i].width);
            EXPECT_EQ(got[i].height, c.frames[i].height);
        }
    }
}

} // namespace

} // namespace commands_bar_test
