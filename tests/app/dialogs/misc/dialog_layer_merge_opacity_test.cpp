// The merge-all and custom opacity dialogs as the Layer menu and the layer panel run
// them: the background choice follows the document, an accepted merge is one step,
// and the opacity takes whole numbers only, clamped, with OK waiting for one.
#include "tests/app/mainwindow/command_fixture.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/canvas_prompt.h"
#include "app/dialogs/misc/dialog_layer_merge.h"
#include "app/dialogs/misc/dialog_layer_opacity.h"
#include "app/docks/widget_layer_panel.h"
#include "app/mainwindow/install_layer_dialogs_misc.h"
#include "app/mainwindow/layer_dock_services.h"
#include "app/mainwindow/mainwindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace cmdfix;

namespace {

struct NMergeShown {
    bool hidden = false, text = false, background = false, backgroundEnabled = false;
};

class LayerMergeOpacityTest : public CommandFixture {
protected:
    // The dialogs under test, whatever stand-ins earlier tests left.
    void SetUp() override
    {
        CommandFixture::SetUp();
        InstallLayerDialogsMisc();
    }
    // Runs Merge All; answer sets the boxes and says whether to accept.
    NMergeShown MergeAll(const std::function<bool(DialogLayerMerge&)>& answer)
    {
        NMergeShown shown;
        SetCanvasPromptHook([&](const NCanvasPrompt& p) {
            auto* d = qobject_cast<DialogLayerMerge*>(p.dialog);
            if (!d) return int(QDialog::Rejected);
            shown = {d->m_hidden->isChecked(), d->m_text->isChecked(), d->m_background->isChecked(),
                     d->m_background->isEnabled()};
            return answer(*d) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        W()->onLayerMergeAll();
        SetCanvasPromptHook(nullptr);
        return shown;
    }
    void SetTransparent(bool on)
    {
        ASSERT_TRUE(Run([on](zelk::CVazavEditContext& e) { e.Core()->SetTransparentBG(on); }));
    }
    // The panel's "Custom..." with typed typed into the emptied edit; the OK button's
    // state seen, and the dialog accepted when it is enabled.
    bool CustomOpacity(const char* typed, QString* shown = nullptr)
    {
        bool okEnabled = false;
        SetCanvasPromptHook([&](const NCanvasPrompt& p) {
            auto* d = qobject_cast<DialogLayerOpacity*>(p.dialog);
            if (!d) return int(QDialog::Rejected);
            if (shown) *shown = d->m_edit->text();
            d->m_edit->clear();
            QTest::keyClicks(d->m_edit, typed);
            okEnabled = d->m_ok->isEnabled();
            return okEnabled ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        LayerDockPanel()->onActAlphaDialog();
        SetCanvasPromptHook(nullptr);
        return okEnabled;
    }
    int CurrentAlpha() const { return Engine().LayerAt(Engine().ActiveIndex())->Alpha(); }
};

TEST_F(LayerMergeOpacityTest, BackgroundChoiceFollowsTheDocumentAndIsRemembered)
{
    SetTransparent(false);
    // An accepted merge keeps its choices for the next one, even undone.
    MergeAll([](DialogLayerMerge& d) {
        d.m_hidden->setChecked(true);
        d.m_text->setChecked(true);
        d.m_background->setChecked(true);
        return true;
    });
    Undo();
    // Cancelled: nothing merged.
    const NDocSnapshot before = Snap();
    NMergeShown shown = MergeAll([](DialogLayerMerge& d) {
        d.m_hidden->setChecked(false);
        return false;
    });
    EXPECT_TRUE(shown.hidden && shown.text && shown.background && shown.backgroundEnabled);
    EXPECT_TRUE(SameDocument(before, Snap()));
    // A transparent background greys the choice; accepting there stores it unchecked.
    SetTransparent(true);
    const int steps = UndoSteps();
    shown = MergeAll([](DialogLayerMerge&) { return true; });
    EXPECT_FALSE(shown.background);
    EXPECT_FALSE(shown.backgroundEnabled);
    EXPECT_TRUE(shown.hidden && shown.text);
    EXPECT_EQ(UndoSteps(), steps + 1);
    SetTransparent(false);
    shown = MergeAll([](DialogLayerMerge&) { return false; });
    EXPECT_TRUE(shown.backgroundEnabled);
    EXPECT_FALSE(shown.background);
}

TEST_F(LayerMergeOpacityTest, AcceptedMergeIsOneStepThatUndoesExactly)
{
    const NDocSnapshot before = Snap();
    const int steps = UndoSteps();
    MergeAll([](DialogLayerMerge& d) {
        d.m_hidden->setChecked(false);
        d.m_text->setChecked(false);
        return true;
    });
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_LT(Engine().LayerNum(), kLayerCount);
    Undo();
    EXPECT_TRUE(SameDocument(before, Snap()));
}

TEST_F(LayerMergeOpacityTest, CustomOpacityTakesWholePercentagesClamped)
{
    struct NOpacityCase {
        const char* typed;
        bool accepted;
        int alpha, remembered;
    } const cases[] = {
        {"50", true, 128, 50},
        {"150", true, 255, 100},
        {"0", true, 0, 0},
        {"7", true, 18, 7},
        {"", false, -1, -1},
        {"abc", false, -1, -1},
        // The edit refuses the minus sign and the fourth digit.
        {"-5", true, 13, 5},
        {"1000", true, 255, 100},
    };
    for (const NOpacityCase& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Run(
            [](zelk::CVazavEditContext& e) { e.Core()->LayerAt(e.Core()->ActiveIndex())->SetAlpha(200); }));
        WidgetLayerPanel::gAlpha100 = 33;
        QString shown;
        EXPECT_EQ(CustomOpacity(c.typed, &shown), c.accepted);
        EXPECT_EQ(shown, QString("33"));
        EXPECT_EQ(CurrentAlpha(), c.accepted ? c.alpha : 200);
        EXPECT_EQ(WidgetLayerPanel::gAlpha100, c.accepted ? c.remembered : 33);
    }
    WidgetLayerPanel::gAlpha100 = 66;
}

TEST(LayerOpacityDialog, PercentAndAlphaOfTheEditsText)
{
    struct NText {
        const char* text;
        int percent, alpha;
        bool ok;
    } const cases[] = {{"66", 66, 168, true}, {"100", 100, 255, true}, {"150", 100, 255, true},
                       {"", 0, 0, false},     {"1", 1, 3, true},       {"99", 99, 252, true}};
    DialogLayerOpacity dialog(250);
    EXPECT_EQ(dialog.m_edit->text(), QString("100"));
    for (const NText& c : cases) {
        SCOPED_TRACE(c.text);
        dialog.m_edit->setText(c.text);
        EXPECT_EQ(dialog.Percent(), c.percent);
        EXPECT_EQ(dialog.getAlpha(), c.alpha);
        EXPECT_EQ(dialog.m_ok->isEnabled(), c.ok);
    }
}

} // namespace
