// The layer panel and the button bar above and below the layer list: each edit
// gives the document its engine action's twin, as one undo step that undoes
// exactly, and nothing while the brush thread works.
#include "tests/app/docks/layer_dock_test_util.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_layer_props.h"
#include "app/docks/widget_layer_bottom.h"
#include "app/docks/widget_layer_panel.h"
#include "app/i18n/translation_manager.h"
#include "app/shell/track_bar_widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <functional>

using namespace layerdocktest;

namespace {

// Puts a shown panel on top of the shared dock fixture. Most tests follow one pattern: refresh the
// panel, operate a control, then compare the document with its earlier description or with a twin
// that got the engine action directly.
class LayerPanelTest : public LayerDockFixture {
protected:
    void SetUp() override
    {
        LayerDockFixture::SetUp();
        m_panel = std::make_unique<WidgetLayerPanel>();
        m_panel->resize(300, 140);
        m_panel->show();
        // Lets the layout run, so that the slider and the boxes have their real sizes before
        // positions are computed from them.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The hook is static and still holds the last lambda from PickPreset, whose references to
        // local variables ended with that call.
        WidgetLayerPanel::MenuHook() = nullptr;
        m_panel.reset();
        LayerDockFixture::TearDown();
    }
    // Clicks the opacity label and picks action from the preset menu it opens.
    void PickPreset(QAction* action)
    {
        // The hook runs in place of the popup, so the entries are collected and the action is
        // triggered while the click is still being handled. If no menu opens, the list stays empty
        // and the action is not triggered.
        QStringList shown;
        WidgetLayerPanel::MenuHook() = [&](QMenu& menu) {
            for (QAction* a : menu.actions())
                if (!a->isSeparator()) shown << a->text();
            action->trigger();
        };
        // The label must reflect the current document first; a disabled label would not react to
        // the click.
        m_panel->updatePanel();
        QTest::mouseClick(m_panel->m_alphaLabel, Qt::LeftButton);
        m_menu = shown;
    }
    // Clicks on the box itself near the left edge. A check box wider than its text ignores clicks
    // in the empty space, so the centre could miss.
    void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2)); }
    // One mouse event for the opacity slider at half its height. The left button counts as held
    // until the release, which is what turns the moves into a drag.
    void BarEvent(QEvent::Type type, int x)
    {
        WidgetTrackbarSimple* bar = m_panel->m_alphaBar;
        const QPoint p(x, bar->height() / 2);
        QMouseEvent e(type, p, bar->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    }

    std::unique_ptr<WidgetLayerPanel> m_panel;
    // Entries of the menu opened by the last PickPreset, without separators.
    QStringList m_menu;
};

TEST_F(LayerPanelTest, EachPresetSetsItsOpacityAsOneStepThatUndoes)
{
    WidgetCanvas* w = OpenCanvas();
    const QStringList before = Describe(E(w));
    // p x 255 / 100, halves away from zero.
    const int expected[10] = {26, 51, 77, 102, 128, 153, 179, 204, 230, 255};
    // The halves show up at the odd tens: 10 % is 25.5 and becomes 26, 50 % is 127.5 and becomes
    // 128, 90 % is 229.5 and becomes 230.
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        // 40 is not among the ten results, so each preset makes a real change and the undo has a
        // recognizable value to return to.
        Edit(w, [](zelk::CVazavEditContext& e) { e.Core()->ActiveLayer()->SetAlpha(40); });
        const int steps = Steps(w);
        PickPreset(m_panel->m_actAlpha[n]);
        EXPECT_EQ(E(w).ActiveLayer()->Alpha(), expected[n]);
        EXPECT_EQ(Steps(w), steps + 1);
        EXPECT_EQ(U(w).NextUndo()->m_name, "Opacity");
        EXPECT_EQ(m_panel->m_alphaLabel->text(), QString::number((n + 1) * 10) + " %");
        // OnUndo returns -1 when it could not undo, which would make the check after it
        // meaningless.
        ASSERT_NE(C(w).OnUndo(), -1);
        EXPECT_EQ(E(w).ActiveLayer()->Alpha(), 40);
    }
    // Ten presets, then the fixed custom percentage and the entry that opens the dialog.
    EXPECT_EQ(m_menu.size(), 12);
    EXPECT_EQ(m_menu.first(), "10 %");
    EXPECT_EQ(m_menu[10], "66 %");
    EXPECT_EQ(m_menu[11], "Custom...");
    // Opacity was the one property touched, so putting it back must give the first description
    // again.
    Edit(w, [](zelk::CVazavEditContext& e) { e.Core()->ActiveLayer()->SetAlpha(255); });
    EXPECT_EQ(Describe(E(w)), before);
}

TEST_F(LayerPanelTest, FiftyPercentMatchesTheEngineActionOnATwin)
{
    WidgetCanvas* w = OpenCanvas();
    WidgetCanvas* twin = OpenCanvas();
    const QStringList original = Describe(E(w));
    // The panel works on w, the window opened first; the twin gets the engine action alone. Equal
    // descriptions mean that the panel added nothing of its own.
    PickPreset(m_panel->m_actAlpha[4]);
    Edit(twin, [](zelk::CVazavEditContext& e) { ASSERT_TRUE(zelk::EventLayerAlpha(e, 128)); });
    EXPECT_EQ(E(w).ActiveLayer()->Alpha(), 128);
    EXPECT_EQ(m_panel->m_alphaLabel->text(), "50 %");
    EXPECT_EQ(Describe(E(w)), Describe(E(twin)));
    UndoAll(w);
    EXPECT_EQ(Describe(E(w)), original);
}

TEST_F(LayerPanelTest, CustomEntryAndDialogUseTheirOwnPercentages)
{
    WidgetCanvas* w = OpenCanvas();
    PickPreset(m_panel->m_actAlphaCustom);
    // The custom entry is "66 %": 66 x 255 / 100 = 168.3, rounded to 168.
    EXPECT_EQ(E(w).ActiveLayer()->Alpha(), 168);
    // The dialog's answer is already on the 0 to 255 scale and is stored as it is; 102 corresponds
    // to 40 %.
    m_host.opacityAnswer = 102;
    PickPreset(m_panel->m_actAlphaDialog);
    EXPECT_EQ(E(w).ActiveLayer()->Alpha(), 102);
    const int steps = Steps(w);
    // -1 stands for a cancelled dialog and must not leave an undo step.
    m_host.opacityAnswer = -1;
    PickPreset(m_panel->m_actAlphaDialog);
    EXPECT_EQ(Steps(w), steps);
}

TEST_F(LayerPanelTest, SliderDragChangesTheLayerOnceAtRelease)
{
    WidgetCanvas* w = OpenCanvas();
    m_panel->updatePanel();
    const int width = m_panel->m_alphaBar->width();
    ASSERT_GT(width, 20);
    const int steps = Steps(w);
    // Pressing near the right end starts the drag at high opacity; the moves then go down to a
    // quarter of the width.
    BarEvent(QEvent::MouseButtonPress, width - 2);
    QStringList labels;
    for (int x : {width * 3 / 4, width / 2, width / 4}) {
        BarEvent(QEvent::MouseMove, x);
        labels << m_panel->m_alphaLabel->text();
        // Checked after each move: the document must stay untouched until the release, or one drag
        // would leave many undo steps.
        EXPECT_EQ(E(w).ActiveLayer()->Alpha(), 255);
        EXPECT_EQ(Steps(w), steps);
    }
    // The label follows the handle while the layer waits.
    EXPECT_EQ(labels.removeDuplicates(), 0);
    // Read before the release, since this is the value the layer has to receive. The fraction is
    // cut off by the conversion to int.
    const int handle = int(m_panel->m_alphaBar->m_bar.Pos(0));
    EXPECT_LT(handle, 200);
    BarEvent(QEvent::MouseButtonRelease, width / 4);
    EXPECT_EQ(E(w).ActiveLayer()->Alpha(), handle);
    EXPECT_EQ(Steps(w), steps + 1);
    EXPECT_EQ(m_panel->m_alphaLabel->text(), CTranslationManager::PercentString255(handle));
    // A press and release without a move is a step too.
    BarEvent(QEvent::MouseButtonPress, width / 4);
    // No value changes here, yet a step is recorded, so a release counts as an edit whatever the
    // distance dragged.
    BarEvent(QEvent::MouseButtonRelease, width / 4);
    EXPECT_EQ(Steps(w), steps + 2);
    UndoAll(w);
    EXPECT_EQ(E(w).ActiveLayer()->Alpha(), 255);
}

TEST_F(LayerPanelTest, TransparentLayerShowsTheHandleAtTheBottomAndZeroPercent)
{
    WidgetCanvas* w = OpenCanvas();
    Edit(w, [](zelk::CVazavEditContext& e) { e.Core()->ActiveLayer()->SetAlpha(0); });
    m_panel->updatePanel();
    // The handle rests at 3 although the opacity is 0. The label therefore has to come from the
    // layer: 3 of 255 would show as about 1 %.
    EXPECT_EQ(m_panel->m_alphaBar->m_bar.Pos(0), 3.0);
    EXPECT_EQ(m_panel->m_alphaLabel->text(), "0 %");
}

TEST_F(LayerPanelTest, BlendComboOffersPassThroughFirstForFoldersOnly)
{
    WidgetCanvas* w = OpenCanvas();
    m_panel->updatePanel();
    EXPECT_EQ(m_panel->m_modeCombo->count(), 20);
    EXPECT_EQ(m_panel->m_modeCombo->itemText(0), "Normal");
    // The new layer is also the active one, so the next refresh builds the list for a folder.
    AddLayer(w, zelk::LayerAddFolder);
    m_panel->updatePanel();
    // One more row than for a plain layer. The extra one is first, which shifts every other mode
    // by one.
    EXPECT_EQ(m_panel->m_modeCombo->count(), 21);
    EXPECT_EQ(m_panel->m_modeCombo->itemText(0), "Pass Through");
    EXPECT_EQ(m_panel->m_modeCombo->itemText(1), "Normal");
    EXPECT_EQ(m_panel->m_modeCombo->currentIndex(), 0);
    // Called directly with true, it builds the list without the folder entry although a folder is
    // still active.
    m_panel->updateModeCombo(true);
    EXPECT_EQ(m_panel->m_modeCombo->itemText(0), "Normal");
}

TEST_F(LayerPanelTest, BlendChoiceSetsTheModeOfItsRowAsOneStep)
{
    // A kind of layer, the row picked in the combo and the mode that row must give. The same mode
    // has different rows: BlendMul is row 1 for a plain layer and row 2 for a folder.
    struct Case {
        zelk::TLayerAddType kind;
        int index;
        zelk::TBlendMode mode;
    };
    // Plain layers count from "Normal"; folders from "Pass Through".
    const Case cases[] = {
        {zelk::LayerAdd32Bpp, 1, zelk::BlendMul},        {zelk::LayerAdd32Bpp, 13, zelk::BlendBurnLinear},
        {zelk::LayerAdd8Bpp, 19, zelk::BlendLuminosity}, {zelk::LayerAddFolderNormal, 0, zelk::BlendThrough},
        {zelk::LayerAddFolder, 2, zelk::BlendMul},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        WidgetCanvas* w = OpenCanvas();
        // Each pass opens new windows, so the host has to be pointed at the one the panel is meant
        // to edit.
        m_host.window = w;
        WidgetCanvas* twin = OpenCanvas();
        AddLayer(w, c.kind);
        AddLayer(twin, c.kind);
        const QStringList before = Describe(E(w));
        m_panel->updatePanel();
        // The signal a user's pick sends. Setting the index from code would not emit it.
        emit m_panel->m_modeCombo->activated(c.index);
        EXPECT_EQ(E(w).ActiveLayer()->Mode(), c.mode);
        EXPECT_EQ(U(w).NextUndo() != nullptr, true);
        Edit(twin, [&](zelk::CVazavEditContext& e) { zelk::EventLayerBlend(e, c.mode); });
        EXPECT_EQ(Describe(E(w)), Describe(E(twin)));
        ASSERT_NE(C(w).OnUndo(), -1);
        EXPECT_EQ(Describe(E(w)), before);
    }
}

TEST_F(LayerPanelTest, ModeWithoutEntryShowsNormalAndChoosingNormalSetsIt)
{
    WidgetCanvas* w = OpenCanvas();
    // This mode has no row in the combo, which then falls back to row 0. The layer keeps its mode
    // until the user chooses.
    Edit(w, [](zelk::CVazavEditContext& e) { e.Core()->ActiveLayer()->SetMode(zelk::BlendDodgeLinear); });
    m_panel->updatePanel();
    EXPECT_EQ(m_panel->m_modeCombo->currentIndex(), 0);
    const int steps = Steps(w);
    // Row 0 is already shown, so the index does not change. The choice still has to reach the
    // layer, which works because activated is sent even when the same row is picked again.
    emit m_panel->m_modeCombo->activated(0);
    EXPECT_EQ(E(w).ActiveLayer()->Mode(), zelk::BlendNormal);
    EXPECT_EQ(Steps(w), steps + 1);
}

TEST_F(LayerPanelTest, LockClipAndProtectToggleThroughTheirEngineActions)
{
    // The three boxes differ only in the members used, so each case holds pointers to the box, the
    // engine action and the layer's flag, together with the name of the undo step.
    struct Case {
        const char* name;
        QCheckBox* WidgetLayerPanel::*box;
        bool (*action)(zelk::CVazavEditContext&);
        bool (zelk::CVazavLayer::*flag)() const;
        const char* step;
    };
    const Case cases[] = {
        {"lock", &WidgetLayerPanel::m_lock, zelk::EventLayerLocked, &zelk::CVazavLayer::Locked, "Locked"},
        {"clip", &WidgetLayerPanel::m_clip, zelk::EventLayerClipping, &zelk::CVazavLayer::Clipping,
         "Clipping"},
        {"protect", &WidgetLayerPanel::m_protect, zelk::EventLayerProtectAlpha,
         &zelk::CVazavLayer::ProtectAlpha, "ProtectAlpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetCanvas* w = OpenCanvas();
        m_host.window = w;
        WidgetCanvas* twin = OpenCanvas();
        // A layer above the bottom one can clip onto it.
        AddLayer(w, zelk::LayerAdd32Bpp);
        AddLayer(twin, zelk::LayerAdd32Bpp);
        const QStringList before = Describe(E(w));
        m_panel->updatePanel();
        QCheckBox* box = (*m_panel).*c.box;
        ASSERT_TRUE(box->isEnabled());
        // Counted before the click, because the floating selection has to be committed exactly
        // once for each toggle.
        const int floating = m_host.floating;
        Click(box);
        EXPECT_TRUE((E(w).ActiveLayer()->*c.flag)());
        EXPECT_EQ(U(w).NextUndo()->m_name, c.step);
        EXPECT_EQ(m_host.floating, floating + 1);
        Edit(twin, [&](zelk::CVazavEditContext& e) { ASSERT_TRUE(c.action(e)); });
        EXPECT_EQ(Describe(E(w)), Describe(E(twin)));
        // Refreshed so that the box's state is read back from the layer instead of being left over
        // from the click.
        m_panel->updatePanel();
        EXPECT_TRUE(box->isChecked());
        Click(box);
        EXPECT_FALSE((E(w).ActiveLayer()->*c.flag)());
        // Switching on and switching off were two steps, so two undos lead back to the start.
        for (int step = 0; step < 2; ++step) ASSERT_NE(C(w).OnUndo(), -1);
        EXPECT_EQ(Describe(E(w)), before);
    }
}

TEST_F(LayerPanelTest, ProtectAlphaOnlyForColourLayers)
{
    // Of the kinds listed, LayerAdd32Bpp alone enables the box. LayerAdd64Bpp does not, so depth
    // by itself is not the test.
    const std::pair<zelk::TLayerAddType, bool> cases[] = {
        {zelk::LayerAdd32Bpp, true},  {zelk::LayerAdd8Bpp, false},   {zelk::LayerAdd1Bpp, false},
        {zelk::LayerAdd64Bpp, false}, {zelk::LayerAddFolder, false}, {zelk::LayerAddVector, false},
    };
    for (auto [kind, enabled] : cases) {
        SCOPED_TRACE(int(kind));
        WidgetCanvas* w = OpenCanvas();
        m_host.window = w;
        AddLayer(w, kind);
        m_panel->updatePanel();
        EXPECT_EQ(m_panel->m_protect->isEnabled(), enabled);
    }
}

TEST_F(LayerPanelTest, TwoSelectedLayersDisableTheComboAndBothTakeTheOpacity)
{
    WidgetCanvas* w = OpenCanvas();
    AddLayer(w, zelk::LayerAdd32Bpp);
    // Selects both layers by index, which is what switches the panel to its behaviour for several
    // layers.
    Edit(w, [](zelk::CVazavEditContext& e) { e.Core()->AddSelected({0, 1}); });
    m_panel->updatePanel();
    EXPECT_FALSE(m_panel->m_modeCombo->isEnabled());
    PickPreset(m_panel->m_actAlpha[1]);
    // 20 % of 255 is 51, and it reaches both layers, not just the active one.
    EXPECT_EQ(E(w).LayerAt(0)->Alpha(), 51);
    EXPECT_EQ(E(w).LayerAt(1)->Alpha(), 51);
    // A step for several layers has a name of its own, unlike the "Opacity" of a single one.
    EXPECT_EQ(U(w).NextUndo()->m_name, "Opacity2");
}

TEST_F(LayerPanelTest, NothingChangesWhileTheBrushThreadWorks)
{
    WidgetCanvas* w = OpenCanvas();
    AddLayer(w, zelk::LayerAdd32Bpp);
    m_panel->updatePanel();
    const QStringList before = Describe(E(w));
    const int steps = Steps(w);
    // From here on each way into the panel is tried: the menu, two boxes, the combo and two direct
    // calls. The direct calls show that the commands check the flag themselves and do not rely on
    // disabled controls.
    C(w).ThreadBusy().store(true);
    PickPreset(m_panel->m_actAlpha[4]);
    Click(m_panel->m_lock);
    Click(m_panel->m_clip);
    emit m_panel->m_modeCombo->activated(3);
    m_panel->doVisible(false);
    m_panel->doDraft(true);
    // Released before the document is read and before the fixture is taken down.
    C(w).ThreadBusy().store(false);
    EXPECT_EQ(Describe(E(w)), before);
    EXPECT_EQ(Steps(w), steps);
}

TEST_F(LayerPanelTest, VisibilityRecordsEveryLayerWhenTheSettingAsks)
{
    WidgetCanvas* w = OpenCanvas();
    AddLayer(w, zelk::LayerAdd32Bpp);
    const QStringList before = Describe(E(w));
    zelk::CVazavSystem& system = *zelk::HM()->System();
    // The setting belongs to the shared system object, so its old value is kept and put back at
    // the end.
    const bool saved = system.UndoLayerVisible();
    for (bool record : {true, false}) {
        SCOPED_TRACE(record);
        system.SetUndoLayerVisible(record);
        const int steps = Steps(w);
        m_panel->doVisible(false);
        EXPECT_FALSE(E(w).ActiveLayer()->Visible());
        // The layer is hidden in both passes; the setting decides only whether an undo step is
        // left behind.
        EXPECT_EQ(Steps(w), steps + (record ? 1 : 0));
        // The same update has to go out whether or not a step was recorded, or the hidden layer
        // would stay on screen.
        EXPECT_EQ(m_host.updates.back(), 0x221);
        if (record) {
            EXPECT_EQ(U(w).NextUndo()->m_name, "Layer Visible");
            ASSERT_NE(C(w).OnUndo(), -1);
            EXPECT_EQ(Describe(E(w)), before);
        } else {
            // There is no step to undo in this pass, so the layer is shown again through the
            // panel.
            m_panel->doVisible(true);
        }
    }
    system.SetUndoLayerVisible(saved);
}

// The file keeps every property the panel sets: changed after a save, each leaves the
// document changed, so that closing the window asks before the change is lost.
TEST_F(LayerPanelTest, EachPropertyChangedAfterASaveMarksTheDocumentChanged)
{
    // Each row pairs a panel command with a check that the layer really took the new value, so an
    // ignored command cannot pass as a change. The values differ from those of a new layer:
    // opacity is no longer 255, and visibility is turned off.
    const struct {
        const char* name;
        std::function<void(WidgetLayerPanel&)> change;
        std::function<bool(const zelk::CVazavLayer&)> changed;
    } cases[] = {
        {"opacity", [](WidgetLayerPanel& p) { p.setLayerAlpha(40); },
         [](const zelk::CVazavLayer& l) { return l.Alpha() != 255; }},
        {"protect", [](WidgetLayerPanel& p) { p.doProtect(true); },
         [](const zelk::CVazavLayer& l) { return l.ProtectAlpha(); }},
        {"lock", [](WidgetLayerPanel& p) { p.doLock(true); },
         [](const zelk::CVazavLayer& l) { return l.Locked(); }},
        {"draft", [](WidgetLayerPanel& p) { p.doDraft(true); },
         [](const zelk::CVazavLayer& l) { return l.Draft(); }},
        {"clip", [](WidgetLayerPanel& p) { p.doClip(true); },
         [](const zelk::CVazavLayer& l) { return l.Clipping(); }},
        {"visible", [](WidgetLayerPanel& p) { p.doVisible(false); },
         [](const zelk::CVazavLayer& l) { return !l.Visible(); }},
    };
    zelk::CVazavSystem& system = *zelk::HM()->System();
    const bool recordVisibility = system.UndoLayerVisible();
    // Visibility leaves an undo step only with this setting on, so it is switched on for all the
    // cases.
    system.SetUndoLayerVisible(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetCanvas* w = OpenCanvas();
        m_host.window = w;
        AddLayer(w, zelk::LayerAdd32Bpp);
        m_panel->updatePanel();
        // Makes the present state the saved one. The assertion after it confirms that, since
        // adding the layer had changed the document already.
        Edit(w, [](zelk::CVazavEditContext& e) { e.Core()->Save(); });
        ASSERT_FALSE(w->IsEdited());
        c.change(*m_panel);
        EXPECT_TRUE(c.changed(*E(w).ActiveLayer()));
        EXPECT_TRUE(w->IsEdited());
    }
    system.SetUndoLayerVisible(recordVisibility);
}

TEST_F(LayerPanelTest, WithoutACanvasEveryControlIsOff)
{
    m_panel->updatePanel();
    EXPECT_EQ(m_panel->m_alphaLabel->text(), "---");
    // The label is in the list too, because it opens the preset menu and so acts as a control.
    for (QWidget* c : std::initializer_list<QWidget*>{m_panel->m_alphaBar, m_panel->m_modeCombo,
                                                      m_panel->m_protect, m_panel->m_clip, m_panel->m_lock,
                                                      m_panel->m_solo, m_panel->m_alphaLabel})
        EXPECT_FALSE(c->isEnabled());
    // The commands return without effect.
    PickPreset(m_panel->m_actAlpha[4]);
    // Called directly, past the disabled box, so the command itself has to cope with a missing
    // canvas.
    m_panel->doLock(true);
    EXPECT_TRUE(m_host.updates.empty());
}

TEST_F(LayerPanelTest, SoloBoxTogglesTheDocumentsSoloMode)
{
    WidgetCanvas* w = OpenCanvas();
    m_panel->updatePanel();
    Click(m_panel->m_solo);
    EXPECT_TRUE(E(w).SoloMode());
    // The click changed the document; the refresh then shows that the box takes its state from
    // there.
    m_panel->updatePanel();
    EXPECT_TRUE(m_panel->m_solo->isChecked());
    Click(m_panel->m_solo);
    EXPECT_FALSE(E(w).SoloMode());
}

class LayerBottomTest : public LayerDockFixture {};

TEST_F(LayerBottomTest, ButtonsRunTheirCommandsAfterCommittingTheFloatingSelection)
{
    WidgetLayerBottom bottom;
    const std::pair<WidgetLayerBottom::TButton, const char*> cases[] = {
        {WidgetLayerBottom::Add, "add"},
        {WidgetLayerBottom::Add8, "add8"},
        {WidgetLayerBottom::Add1, "add1"},
        {WidgetLayerBottom::AddFolder, "folder"},
        {WidgetLayerBottom::Duplicate, "duplicate"},
        {WidgetLayerBottom::Merge, "merge"},
        {WidgetLayerBottom::Remove, "remove"},
    };
    for (auto [button, command] : cases) {
        // Emptied for each button, so the comparison also catches a second command sent by the
        // same press.
        m_host.commands.clear();
        const int floating = m_host.floating;
        bottom.Button(button)->trigger();
        EXPECT_EQ(m_host.commands, QStringList{command});
        // The floating selection is committed once per command, before the layers change under it.
        EXPECT_EQ(m_host.floating, floating + 1);
    }
    m_host.commands.clear();
    // Called directly, as this command is not one of the buttons in the table.
    bottom.onAddLM();
    EXPECT_EQ(m_host.commands, QStringList{"mask"});
    EXPECT_EQ(bottom.Button(WidgetLayerBottom::Add)->statusTip(), "Add Layer");
    EXPECT_EQ(bottom.Button(WidgetLayerBottom::Remove)->statusTip(), "Delete Layer");
}

TEST_F(LayerBottomTest, ComicModeShowsTheDensityButtons)
{
    WidgetLayerBottom bottom;
    // This is the action's own flag, so it can be read although the bar itself is not shown.
    EXPECT_FALSE(bottom.Button(WidgetLayerBottom::Add8)->isVisible());
    EXPECT_FALSE(bottom.Button(WidgetLayerBottom::Add1)->isVisible());
    bottom.setComicMode(true);
    EXPECT_TRUE(bottom.Button(WidgetLayerBottom::Add8)->isVisible());
    EXPECT_TRUE(bottom.Button(WidgetLayerBottom::Add1)->isVisible());
    EXPECT_TRUE(bottom.Button(WidgetLayerBottom::Add)->isVisible());
}

TEST_F(LayerBottomTest, ButtonsFollowWhatTheDocumentCanTake)
{
    WidgetLayerBottom bottom;
    bottom.updatePanel();
    // No canvas is open yet, so the loop expects each button to be off, including the plain Add.
    for (int b = 0; b < WidgetLayerBottom::ButtonCount; ++b)
        EXPECT_FALSE(bottom.Button(WidgetLayerBottom::TButton(b))->isEnabled());
    WidgetCanvas* w = OpenCanvas();
    bottom.updatePanel();
    EXPECT_TRUE(bottom.Button(WidgetLayerBottom::Add)->isEnabled());
    // One layer: nothing to merge into, nothing left after deleting it.
    EXPECT_EQ(bottom.Button(WidgetLayerBottom::Merge)->isEnabled(), E(w).CanMergeDownLayer());
    // Compared with the engine's own answer instead of a fixed value, so the button and the
    // command cannot disagree about the rule.
    EXPECT_EQ(bottom.Button(WidgetLayerBottom::Remove)->isEnabled(), E(w).CanRemoveLayer());
    // The second layer lies above the first and is active, so it can be merged down, and one layer
    // remains if it is deleted.
    AddLayer(w, zelk::LayerAdd32Bpp);
    bottom.updatePanel();
    EXPECT_TRUE(bottom.Button(WidgetLayerBottom::Merge)->isEnabled());
    EXPECT_TRUE(bottom.Button(WidgetLayerBottom::Remove)->isEnabled());
}

} // namespace
