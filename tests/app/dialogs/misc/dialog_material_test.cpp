// The comic-panel material dialogs as the Layer menu runs them: the division starts
// at 2 by 2, the new frame lands where the guide says (worked out by hand), the line
// width is the spin box's number with its size in millimetres beside it, and the
// frame property dialog's picker only picks until OK makes the answer one step.
#include "tests/app/mainwindow/command_fixture.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_material.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "app/canvas/canvas_prompt.h"
#include "app/dialogs/misc/dialog_layer_colour_pick.h"
#include "app/dialogs/misc/dialog_material_caption.h"
#include "app/dialogs/misc/dialog_material_divide.h"
#include "app/dialogs/misc/dialog_material_koma.h"
#include "app/dialogs/misc/dialog_material_prop.h"
#include "app/mainwindow/install_layer_dialogs_misc.h"
#include "app/mainwindow/mainwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using namespace cmdfix;

namespace {

TEST(MaterialCaption, WidthInMillimetresAtTheDocumentsResolution)
{
    // A width in millimetres is pixels / dpi * 25.4, with at most two decimals and trailing zeros
    // dropped: 10 px at 300 dpi is 0.8467, shown as 0.85 mm, and 100 px at 254 dpi is 10 mm. A dpi
    // of zero or less gives no size, so the text is empty.
    struct NCaption {
        int pixels, dpi;
        const char* text;
    } const cases[] = {{10, 300, "0.85 mm"}, {1, 254, "0.1 mm"}, {100, 254, "10 mm"},
                       {3, 72, "1.06 mm"},   {10, 0, ""},        {10, -5, ""}};
    for (const NCaption& c : cases)
        EXPECT_EQ(MaterialWidthCaption(c.pixels, c.dpi), QString(c.text)) << c.dpi;
}

TEST(MaterialKomaDialog, LineWidthIsTheSpinBoxsNumberAndTheCaptionFollowsIt)
{
    DialogMaterialKoma d;
    d.setDpi(300);
    d.setLineWidth(10);
    d.show();
    EXPECT_EQ(d.m_caption->text(), QString("0.85 mm"));
    // The width is held to the range 1 to 100, so 500 comes back as 100 and 0 as 1.
    d.setLineWidth(500);
    EXPECT_EQ(d.getLineWidth(), 100);
    d.setLineWidth(0);
    EXPECT_EQ(d.getLineWidth(), 1);
    // An emptied text is no width of 0: the spin box keeps its number.
    d.setLineWidth(12);
    d.m_width->findChild<QLineEdit*>()->clear();
    EXPECT_EQ(d.getLineWidth(), 12);
    d.hide();

    // MaterialWidthCaption has no text for a dpi of 0, yet the label reads 1 mm here, so the
    // dialog does not simply show that empty result.
    DialogMaterialKoma none;
    none.setDpi(0);
    none.setLineWidth(40);
    none.show();
    EXPECT_EQ(none.m_caption->text(), QString("1 mm"));
    none.hide();

    // With false the list is locked on Unspecified; with true it opens up on Inner Frame. Both
    // calls go to the same dialog, so initControl has to set the enabled state and the entry each
    // time.
    none.initControl(false);
    EXPECT_FALSE(none.m_position->isEnabled());
    EXPECT_EQ(none.m_position->currentText(), QString("Unspecified"));
    none.initControl(true);
    EXPECT_TRUE(none.m_position->isEnabled());
    EXPECT_EQ(none.m_position->currentText(), QString("Inner Frame"));
    // The answer follows the colour list: false at its starting entry, true at index 1.
    EXPECT_FALSE(none.useFGColor());
    none.m_colour->setCurrentIndex(1);
    EXPECT_TRUE(none.useFGColor());
}

class MaterialCommandTest : public CommandFixture {
protected:
    // The dialogs under test, whatever stand-ins earlier tests left.
    void SetUp() override
    {
        CommandFixture::SetUp();
        InstallLayerDialogsMisc();
    }
    // Plays the user for a dialog of type D: it is shown, handed to answer and hidden, and the
    // bool becomes OK or Cancel. A dialog of another type is rejected, so it cannot pass for the
    // expected one. The hook keeps its own copy of answer, but whatever answer captured by
    // reference must live until the hook is replaced, so the tests set it back to nullptr before
    // their locals go.
    template <class D>
    void Answer(const std::function<bool(D&)>& answer)
    {
        SetCanvasPromptHook([answer](const NCanvasPrompt& p) {
            auto* d = qobject_cast<D*>(p.dialog);
            if (!d) return int(QDialog::Rejected);
            d->show();
            const bool accept = answer(*d);
            d->hide();
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
    void SetGuide(zelk::CVazavEngine& d) const
    {
        zelk::CVazavComicGuide& g = d.ComicGuide();
        g.m_visible = true;
        g.m_spread = true;
        g.m_innerWidth = 30, g.m_innerHeight = 40, g.m_outerWidth = 50, g.m_outerHeight = 60;
        g.m_innerWidthUnit = g.m_innerHeightUnit = zelk::CVazavComicGuide::UNIT_PX;
        g.m_outerWidthUnit = g.m_outerHeightUnit = zelk::CVazavComicGuide::UNIT_PX;
        g.m_spineWidth = 1.0;
    }
};

TEST_F(MaterialCommandTest, DivisionStartsAtTwoByTwo)
{
    // Starting from 0 makes the checks fail if the dialog never opens. The answer is false, so the
    // command is cancelled once the counts are read.
    int shownH = 0, shownV = 0;
    Answer<DialogMaterialDivide>([&](DialogMaterialDivide& d) {
        d.getParam(&shownH, &shownV);
        return false;
    });
    W()->onLayerMaterialDivide();
    SetCanvasPromptHook(nullptr);
    EXPECT_EQ(shownH, 2);
    EXPECT_EQ(shownV, 2);
    // Now the dialog on its own: both counts are held to 1 to 20, so 30 becomes 20 and 0 becomes
    // 1.
    DialogMaterialDivide d;
    d.m_horizontal->setValue(30);
    d.m_vertical->setValue(0);
    int h = 0, v = 0;
    d.getParam(&h, &v);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(v, 1);
}

// On the 150 x 100 canvas at 72 dpi. Without a guide the margin is 150 / 30 = 5. The
// spread guide (inner 30 x 40, outer 50 x 60 px, spine 1 cm = 28 px): the outer
// frames are 50 x 60 at y = 50 - 30 = 20, x1 = 75 - 25 - 25 - 14 = 11 and
// x2 = 11 + 28 + 50 = 89; the inner ones 30 x 40 at y = 30, x1 = 75 - 25 - 15 - 14 = 21,
// x2 = 21 + 78 = 99.
TEST_F(MaterialCommandTest, NewFramesLandWhereTheGuideSays)
{
    struct NFrameCase {
        const char* name;
        bool guide;
        int position;
        std::vector<zelk::NRECT> frames;
    } const cases[] = {
        {"no guide", false, 0, {zelk::NRECT(5, 5, 140, 90)}},
        {"unspecified", true, 0, {zelk::NRECT(5, 5, 140, 90)}},
        {"outer", true, 2, {zelk::NRECT(11, 20, 50, 60), zelk::NRECT(89, 20, 50, 60)}},
        {"inner", true, 1, {zelk::NRECT(21, 30, 30, 40), zelk::NRECT(99, 30, 30, 40)}},
    };
    for (const NFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        NTwin twin;
        // The guide goes on both the document and its twin; set on one alone, the two would differ
        // before a frame is added.
        if (c.guide) {
            ASSERT_TRUE(Run([&](zelk::CVazavEditContext& e) { SetGuide(*e.Core()); }));
            ASSERT_TRUE(twin.Run([&](zelk::CVazavEditContext& e) { SetGuide(*e.Core()); }));
        }
        bool offered = false;
        Answer<DialogMaterialKoma>([&](DialogMaterialKoma& d) {
            offered = d.m_position->isEnabled();
            d.m_position->setCurrentIndex(c.position);
            d.setLineWidth(4);
            return true;
        });
        // The command runs on the window while the expected frames are added to the twin directly,
        // one event for each rectangle. The 4 is the width typed into the dialog above, so a frame
        // with another place, size or line width shows up as a difference.
        ExpectLikeTwin([&] { W()->onLayerMaterialAddKoma(); }, twin,
                       [&](zelk::CVazavEditContext& e) {
                           for (const zelk::NRECT& r : c.frames)
                               zelk::EventAddMaterialKoma(e, r.x, r.y, r.width, r.height, 4, false);
                       },
                       int(c.frames.size()));
        SetCanvasPromptHook(nullptr);
        EXPECT_EQ(offered, c.guide);
        // The accepted width outlives the dialog: the window keeps it apart from the frames it was
        // used for.
        EXPECT_EQ(W()->FrameLineWidth(), 4);
        while (UndoSteps() > 0) Undo();
    }
}

class MaterialPropTest : public MaterialCommandTest {
protected:
    // Adds one frame with line width 3, then clears the undo list, so a test counts steps from 0
    // and an accepted dialog shows as exactly one.
    void SetUp() override
    {
        MaterialCommandTest::SetUp();
        ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
            zelk::EventAddMaterialKoma(e, 12, 10, 60, 40, 3, false);
            e.Undo()->Clear();
        }));
    }
    // Looks the current frame up anew at each call, so it reads the right state after an edit or
    // an undo. There must be a current frame, and the returned reference should not be kept across
    // an edit.
    const zelk::CVazavLayerOverlayProp& Frame() const
    {
        const auto& list = Engine().LayerAt(kColour)->Overlay().Materials();
        return list.item(list.current())->Prop();
    }
};

TEST_F(MaterialPropTest, PickerOnlyPicksAndOkIsOneStepThatUndoesExactly)
{
    // The colour is copied out as a number, because it is compared again after the dialog has run.
    const uint32_t frameColour = Frame().m_color.argb;
    const NDocSnapshot before = Snap();
    uint32_t picked = 0;
    Answer<DialogMaterialProp>([&](DialogMaterialProp& d) {
        EXPECT_EQ(d.GetWidth(), 3);
        EXPECT_EQ(d.GetColor().argb, frameColour);
        QWidget* pick = d.m_picker;
        const zelk::NRECT& square = d.m_picker->Palette().SquareRect();
        // Halfway across the square and a quarter of the way down; the test needs a spot whose
        // colour is not the frame's own, as the check after the dialog demands.
        const QPoint at(square.x + square.width / 2, square.y + square.height / 4);
        QTest::mousePress(pick, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(pick, Qt::LeftButton, Qt::NoModifier, at);
        picked = d.GetColor().argb;
        EXPECT_TRUE(SameDocument(before, Snap()));
        // The width is changed too before cancelling, so the comparison below covers both fields
        // and not only the picked colour.
        d.m_width->setValue(7);
        return false;
    });
    W()->showMaterialProperty();
    EXPECT_NE(picked, frameColour);
    EXPECT_TRUE(SameDocument(before, Snap()));
    EXPECT_EQ(UndoSteps(), 0);

    Answer<DialogMaterialProp>([&](DialogMaterialProp& d) {
        d.m_width->setValue(7);
        d.m_picker->Load(zelk::MakeBpp32(0xFF3366CCu));
        return true;
    });
    W()->showMaterialProperty();
    SetCanvasPromptHook(nullptr);
    // Width and colour changed together, yet there is one step, so a single Undo has to bring back
    // both.
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Frame().m_lineWidth, 7);
    EXPECT_EQ(Frame().m_color.argb, 0xFF3366CCu);
    Undo();
    EXPECT_TRUE(SameDocument(before, Snap()));
}

} // namespace
