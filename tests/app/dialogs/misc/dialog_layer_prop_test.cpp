// The layer property dialog opened from the layer list on the real main window: its
// rows follow the layer's kind, its live colour and effect edits act on the layer it
// was opened for and on no other, Cancel leaves the document as it was and OK is one
// step that undoes exactly.
#include "tests/app/mainwindow/command_fixture.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/canvas_prompt.h"
#include "app/dialogs/misc/dialog_layer_colour_pick.h"
#include "app/dialogs/misc/dialog_layer_prop.h"
#include "app/docks/layer_property.h"
#include "app/mainwindow/install_layer_dialogs_misc.h"
#include "app/shell/track_bar_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <sstream>

using namespace cmdfix;

namespace {

// The snapshot without the line and the images of layer index.
NDocSnapshot Without(const NDocSnapshot& s, int index)
{
    // Lets a test compare two snapshots while ignoring one layer: with that layer's text line and
    // images taken out of both, SameDocument reports a change anywhere else.
    NDocSnapshot out;
    std::istringstream lines(s.text);
    std::string line;
    const std::string own = std::to_string(index);
    while (std::getline(lines, line)) {
        // The character after the number is compared too, so index 1 drops "1:" and "1*" but keeps
        // a line that begins "12:".
        const bool mine = line.compare(0, own.size() + 1, own + ":") == 0 ||
                          line.compare(0, own.size() + 1, own + "*") == 0;
        // getline strips the line end, so it is put back. A last line without one gains it, which
        // is harmless as long as both snapshots compared pass through here.
        if (!mine) out.text += line + "\n";
    }
    // Layer and mask images are matched by their full name; the others are kept in their order.
    for (const auto& image : s.images)
        if (image.first != "layer " + own && image.first != "mask " + own) out.images.push_back(image);
    return out;
}

class LayerPropDialogTest : public CommandFixture {
protected:
    // The dialogs under test, whatever stand-ins earlier tests left.
    void SetUp() override
    {
        CommandFixture::SetUp();
        InstallLayerDialogsMisc();
    }
    // Opens the dialog on layer index; during runs with the dialog shown, and the
    // dialog is accepted when it answers true.
    void Open(int index, const std::function<bool(DialogLayerProp&)>& during)
    {
        // Counts the property dialogs seen. If none opened, the checks inside during would never
        // run and the test would pass without testing anything, so the count is checked at the
        // end.
        int opened = 0;
        SetCanvasPromptHook([&](const NCanvasPrompt& p) {
            auto* d = qobject_cast<DialogLayerProp*>(p.dialog);
            if (!d) return int(QDialog::Rejected);
            ++opened;
            // The hook's return value is the dialog's answer, so the dialog is shown and hidden by
            // hand around the edits.
            d->show();
            const bool accept = during(*d);
            d->hide();
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        PropPopup(nullptr, index);
        // The hook captures locals of this call by reference and must not stay installed after it
        // returns.
        SetCanvasPromptHook(nullptr);
        EXPECT_EQ(opened, 1);
    }

    int EffectType(int index) const { return int(Engine().LayerAt(index)->Effect().Prop().type); }
    int WcPixel(int index) const { return Engine().LayerAt(index)->Effect().Prop().wcPixel; }
};

TEST_F(LayerPropDialogTest, RowsFollowTheLayersKind)
{
    struct NRowsCase {
        int index;
        bool colour, halftone, effect, frames;
    } const cases[] = {
        {kColour, false, false, true, false}, {kGrey, true, true, false, false},
        {kTone, true, false, false, false},   {kFolderA, false, false, false, true},
        {kMasked, false, false, true, false},
    };
    for (const NRowsCase& c : cases) {
        SCOPED_TRACE(c.index);
        Open(c.index, [&](DialogLayerProp& d) {
            EXPECT_EQ(d.m_name->text(), QString::fromStdWString(Engine().LayerAt(c.index)->Name()));
            // A row that does not apply to the layer's kind is not built and its pointer stays
            // null, so code that uses these widgets has to know the kind or test the pointer.
            EXPECT_EQ(d.m_picker != nullptr, c.colour);
            EXPECT_EQ(d.m_r != nullptr, c.colour);
            EXPECT_EQ(d.m_halftone != nullptr, c.halftone);
            EXPECT_EQ(d.m_effect != nullptr, c.effect);
            EXPECT_EQ(d.m_wcBar != nullptr, c.effect);
            EXPECT_EQ(d.m_frames != nullptr, c.frames);
            return false;
        });
    }
}

// Every live edit on a layer that is not the current one: only that layer changes
// while the dialog is open, and Cancel leaves the whole document as it was.
TEST_F(LayerPropDialogTest, LiveEditsOfAnotherLayerTouchOnlyItAndCancelRestoresAll)
{
    // Each case below edits a layer other than this one, so an edit wrongly sent to the current
    // layer would show in the comparison.
    ASSERT_EQ(Engine().ActiveIndex(), kColour);
    struct NLiveCase {
        const char* name;
        int index;
        std::function<void(DialogLayerProp&)> edit;
        // Tells from the layer itself, while the dialog is still open, whether the edit arrived.
        // For "blue out of range" the typed 999 must reach the layer as 255.
        std::function<bool(const zelk::CVazavLayer&)> previewed;
    } const cases[] = {
        {"red typed", kGrey, [](DialogLayerProp& d) { d.m_r->setText("200"); },
         [](const zelk::CVazavLayer& l) { return ((l.Color().argb >> 16) & 0xFF) == 200; }},
        {"blue out of range", kTone, [](DialogLayerProp& d) { d.m_b->setText("999"); },
         [](const zelk::CVazavLayer& l) { return (l.Color().argb & 0xFF) == 255; }},
        {"effect chosen", kLayer1,
         [](DialogLayerProp& d) {
             d.m_effect->setCurrentIndex(1);
             // The handler is called directly after the index is set, so the case does not depend
             // on which combo box signals a change made from code raises.
             d.onComboEffect();
         },
         [](const zelk::CVazavLayer& l) { return int(l.Effect().Prop().type) == 1; }},
        {"edge width released", kMasked,
         [](DialogLayerProp& d) {
             d.m_effect->setCurrentIndex(2);
             d.onComboEffect();
             // Sets the bar's value without a mouse, then calls the release handler, the step that
             // writes the width to the layer.
             d.m_wcBar->m_bar.m_value = 8;
             gEffectPxRelease();
         },
         [](const zelk::CVazavLayer& l) { return l.Effect().Prop().wcPixel == 8; }},
    };
    for (const NLiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NDocSnapshot before = Snap();
        const int steps = UndoSteps();
        bool previewed = false;
        Open(c.index, [&](DialogLayerProp& d) {
            c.edit(d);
            // Has to be read before the callback returns false, because Cancel then takes the
            // preview back.
            previewed = c.previewed(*Engine().LayerAt(c.index));
            EXPECT_TRUE(SameDocument(Without(before, c.index), Without(Snap(), c.index)));
            return false;
        });
        EXPECT_TRUE(previewed);
        EXPECT_TRUE(SameDocument(before, Snap()));
        // A preview that was cancelled must leave no undo step behind, even though the layer
        // changed for a while.
        EXPECT_EQ(UndoSteps(), steps);
        EXPECT_EQ(Engine().ActiveIndex(), kColour);
    }
    EXPECT_EQ(EffectType(kLayer1), 0);
}

TEST_F(LayerPropDialogTest, AcceptedAnswerIsOneStepThatUndoesExactly)
{
    const NDocSnapshot before = Snap();
    Open(kGrey, [](DialogLayerProp& d) {
        d.m_name->setText("screened");
        d.m_draft->setChecked(true);
        d.m_g->setText("128");
        d.m_halftone->setChecked(true);
        // The combo box lists only the real halftone kinds, so index 2 is stored as type 3; type 0
        // means no halftone.
        d.m_halftoneType->setCurrentIndex(2);
        d.m_halftoneLine->setCurrentText("40");
        return true;
    });
    EXPECT_EQ(UndoSteps(), 1);
    const zelk::CVazavLayer& l = *Engine().LayerAt(kGrey);
    EXPECT_EQ(l.Name(), L"screened");
    EXPECT_TRUE(l.Draft());
    EXPECT_EQ((l.Color().argb >> 8) & 0xFF, 128u);
    EXPECT_EQ(int(l.HalftoneType()), 3);
    EXPECT_EQ(l.HalftoneLine(), 40);
    // The accepted answer may change only the grey layer; the full comparison after Undo then
    // covers that layer as well.
    EXPECT_TRUE(SameDocument(Without(before, kGrey), Without(Snap(), kGrey)));
    Undo();
    EXPECT_TRUE(SameDocument(before, Snap()));
}

// A layer without a colour row keeps its own colour (the dialog has no black of its
// own to store), an empty name keeps the name, and a layer with no effect keeps its
// stored edge width.
TEST_F(LayerPropDialogTest, WhatTheDialogDoesNotShowIsKept)
{
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
        zelk::CVazavLayer* l = e.Core()->LayerAt(kColour);
        l->SetColor(zelk::MakeBpp32(0xFF123456u));
        // A width is stored while the layer has no effect, so the dialog shows "---" with the bar
        // disabled and must still not overwrite the 4 on OK.
        l->Effect().SetWcPixel(4);
    }));
    Open(kColour, [](DialogLayerProp& d) {
        // With no colour row to read, the dialog answers with the layer's own colour, and
        // accepting therefore writes back the same value.
        EXPECT_EQ(d.ForeColor().argb, 0xFF123456u);
        EXPECT_EQ(d.m_wcLabel->text(), QString("---"));
        EXPECT_FALSE(d.m_wcBar->m_bar.Enabled());
        d.m_name->clear();
        return true;
    });
    const zelk::CVazavLayer& l = *Engine().LayerAt(kColour);
    EXPECT_EQ(l.Color().argb, 0xFF123456u);
    EXPECT_EQ(l.Name(), L"colour");
    EXPECT_EQ(l.Effect().Prop().wcPixel, 4);
}

TEST_F(LayerPropDialogTest, EdgeWidthBarFollowsTheEffectAndChangesTheLayerOnRelease)
{
    ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) { e.Core()->LayerAt(kLayer1)->Effect().SetWcPixel(5); }));
    Open(kLayer1, [&](DialogLayerProp& d) {
        d.m_effect->setCurrentIndex(1);
        d.onComboEffect();
        EXPECT_TRUE(d.m_wcBar->m_bar.Enabled());
        EXPECT_EQ(d.m_wcLabel->text(), QString("5 px"));
        // The fraction is cut off, not rounded: 9.7 shows as "9 px" and is stored as 9.
        d.m_wcBar->m_bar.m_value = 9.7;
        gEffectPxMove();
        EXPECT_EQ(d.m_wcLabel->text(), QString("9 px"));
        // Moving the bar changes only the label; the layer keeps 5 until the release.
        EXPECT_EQ(WcPixel(kLayer1), 5);
        gEffectPxRelease();
        EXPECT_EQ(WcPixel(kLayer1), 9);
        d.m_effect->setCurrentIndex(0);
        d.onComboEffect();
        EXPECT_EQ(d.m_wcLabel->text(), QString("---"));
        // With the effect switched off a release is ignored, so the layer stays at 9 and does not
        // take the 2.
        d.m_wcBar->m_bar.m_value = 2;
        gEffectPxRelease();
        EXPECT_EQ(WcPixel(kLayer1), 9);
        return false;
    });
    // Cancel brings back the width from before the dialog opened, not the last one released.
    EXPECT_EQ(WcPixel(kLayer1), 5);
    EXPECT_EQ(EffectType(kLayer1), 0);
}

TEST_F(LayerPropDialogTest, HalftoneAnswers)
{
    struct NHalftoneCase {
        bool enabled;
        int kind;
        const char* lines;
        // The line count is clamped to 10 to 100, so "7" gives 10 and "250" gives 100, while text
        // that is no number, or none at all, gives 60. Unchecking the halftone makes the type 0
        // but the line count is still read, as with "30".
        int type, line;
    } const cases[] = {
        {true, 0, "7", 1, 10},
        {true, 1, "250", 2, 100},
        {true, 2, "text", 3, 60},
        {true, 2, "", 3, 60},
        {false, 2, "30", 0, 30},
        {true, 1, " 45 ", 2, 45},
        // Numbers too long for an int still lie past one end of the range.
        {true, 0, "99999999999", 1, 100},
        {true, 0, "-99999999999", 1, 10},
    };
    // All cases share one open dialog, so each sets every halftone field and inherits nothing from
    // the case before.
    Open(kGrey, [&](DialogLayerProp& d) {
        for (const NHalftoneCase& c : cases) {
            SCOPED_TRACE(c.lines);
            d.m_halftone->setChecked(c.enabled);
            d.onCheckHalftone(c.enabled);
            d.m_halftoneType->setCurrentIndex(c.kind);
            d.m_halftoneLine->setCurrentText(c.lines);
            EXPECT_EQ(d.HalftoneType(), c.type);
            EXPECT_EQ(d.HalftoneLine(), c.line);
            EXPECT_EQ(d.m_halftoneType->isEnabled(), c.enabled);
            EXPECT_EQ(d.m_halftoneLabel->isEnabled(), c.enabled);
        }
        // The setter is the inverse of the reading above: type 1 selects index 0, type 3 selects
        // index 2.
        for (int kind : {1, 2, 3}) {
            d.setHalftone(kind, 70);
            EXPECT_TRUE(d.m_halftone->isChecked());
            EXPECT_EQ(d.m_halftoneType->currentIndex(), kind - 1);
            EXPECT_EQ(d.HalftoneLine(), 70);
        }
        // Type 0 has no entry in the combo box; it turns the halftone off and disables the choice
        // instead.
        d.setHalftone(0, 50);
        EXPECT_FALSE(d.m_halftoneType->isEnabled());
        return false;
    });
}

// Picking in the colour square previews on the dialog's layer; the release shows the
// picked bytes in the edits.
TEST_F(LayerPropDialogTest, PickingPreviewsOnTheDialogsLayerOnly)
{
    const NDocSnapshot before = Snap();
    const uint32_t current = Engine().LayerAt(kColour)->Color().argb;
    const uint32_t own = Engine().LayerAt(kTone)->Color().argb;
    Open(kTone, [&](DialogLayerProp& d) {
        QWidget* pick = d.m_picker;
        const zelk::NRECT& square = d.m_picker->Palette().SquareRect();
        // A third across and halfway down lies well inside the square, away from its edges.
        const QPoint at(square.x + square.width / 3, square.y + square.height / 2);
        QTest::mousePress(pick, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(pick, Qt::LeftButton, Qt::NoModifier, at);
        const zelk::TBpp32 picked = d.m_picker->Colour();
        // Guards the next check: had the pick landed on the layer's own colour, the layer would
        // match it even without a preview.
        EXPECT_NE(picked.argb, own);
        EXPECT_EQ(Engine().LayerAt(kTone)->Color().argb, picked.argb);
        EXPECT_EQ(d.m_r->text(), QString::number((picked.argb >> 16) & 0xFF));
        EXPECT_EQ(d.m_b->text(), QString::number(picked.argb & 0xFF));
        // The current layer's colour is compared on its own as well, since it is the one a preview
        // aimed at the wrong layer would most likely change.
        EXPECT_EQ(Engine().LayerAt(kColour)->Color().argb, current);
        EXPECT_TRUE(SameDocument(Without(before, kTone), Without(Snap(), kTone)));
        return false;
    });
    // The callback answered false, so the picked colour must be gone again once the dialog has
    // closed.
    EXPECT_TRUE(SameDocument(before, Snap()));
}

} // namespace
