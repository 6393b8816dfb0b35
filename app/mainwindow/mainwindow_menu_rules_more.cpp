// The states of the Snap, Color, Brush, Tool, View, Animation, Window and Help menus.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_align_grid.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/view_info.h"
#include "app/i18n/trans_main.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_rules_doc.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QStatusBar>

namespace {

// An unknown kind yields an empty word, so updateSnapMenu still builds a label from the colon and
// the saved name. Kind 2, for example, picks entry 77.
QString SnapKindWord(int kind)
{
    // The saved kinds 0 .. 4 and their words; any other kind has none.
    static const int ids[] = {75, 76, 77, 78, 79};
    return kind >= 0 && kind < 5 ? Trans_StrMain(ids[kind]) : QString();
}

} // namespace

// Records the middle of the canvas view as the reference centre of the shared alignment.
// updateSnapMenu calls it last, so the centre follows the view each time that menu's states are
// worked out for a document.
void MainWindow::storeSnapReferenceCenter(WidgetCanvas* canvas)
{
    // The alignment is shared with the brush thread; it is written only while no
    // stroke can be reading it, else the next run writes it.
    if (canvasBusy(canvas)) return;
    double x = 0, y = 0;
    canvas->Canvas()->View()->GetViewCenter(&x, &y);
    zelk::CVazavAlign* align = zelk::HM()->Align();
    // The cast drops the fraction towards zero: a centre at 120.7 is stored as 120, one at -0.5 as
    // 0.
    align->m_refCenterX = int(x);
    align->m_refCenterY = int(y);
}

// Works from what needs no document to what does. When NMenuDoc reports the document as held, the
// early return leaves the draw and saved-snap entries as the last full run set them.
void MainWindow::updateSnapMenu()
{
    Ui_MainWindow& u = *m_ui;
    const zelk::CVazavAlign& align = *zelk::HM()->Align();
    const int k = align.Brush();
    QAction* const kinds[] = {u.action_SnapOff,   u.action_SnapParallel, u.action_SnapCrisscross,
                              u.action_SnapFour,  u.action_SnapRadial,   u.action_SnapCircle,
                              u.action_SnapCurve, u.action_Snap3D};
    // The position in the array is the value Brush() returns, so 4 checks action_SnapRadial.
    // Reordering the array would put the mark on the wrong entry; a value outside 0 to 7 clears
    // all eight.
    for (int i = 0; i < 8; ++i) Check(kinds[i], k == i);
    const NMenuDoc d(AC());
    const bool c = bool(d);
    Enable(u.action_SnapAdd3D, c);
    // While guides are being placed on the canvas, their settings wait.
    const bool settings = c && (k == 1 || k == 3 || k == 4 || k == 5 || k == 6) && !d.ev->GuidePlacing();
    // Kinds 1, 3, 4, 5 and 6 have settings to edit and save; off (0), crisscross (2) and 3D (7)
    // leave both entries disabled.
    Enable(u.action_SnapSettings, settings);
    Enable(u.action_SnapSave, settings);
    if (d.held) return;
    // Drawing needs the curve kind with a curve already placed and a bitmap layer to draw on. The
    // test for a document stands before LayerBitmap(), so the layer is asked for only when there
    // is one.
    EnableAll(k == 6 && !align.m_curve.empty() && c && d.LayerBitmap(), u.action_SnapDraw,
              u.action_SnapDrawFade);
    QAction* const saved[] = {u.action_Snap0, u.action_Snap1, u.action_Snap2, u.action_Snap3, u.action_Snap4,
                              u.action_Snap5, u.action_Snap6, u.action_Snap7, u.action_Snap8, u.action_Snap9};
    // Hiding all ten first keeps a name from an earlier, longer list or a closed document from
    // staying in the menu. With three saved snaps, entries 0 to 2 come back below.
    for (QAction* a : saved) a->setVisible(false);
    if (!c) return;
    const auto& snaps = d.e->Snaps();
    // The menu has ten entries, so saved snaps from the eleventh on are not offered here.
    for (size_t i = 0; i < 10 && i < snaps.size(); ++i) {
        saved[i]->setVisible(true);
        saved[i]->setText(SnapKindWord(snaps[i].m_kind) + ": " + QString::fromStdWString(snaps[i].m_name));
    }
    storeSnapReferenceCenter(d.w);
}

void MainWindow::updateColorMenu()
{
    Ui_MainWindow& u = *m_ui;
    // Without a picker source the type is -1, which matches neither entry, so both marks are
    // cleared.
    const int picker = m_colorPickerSource ? m_colorPickerSource->PickerType() : -1;
    Check(u.action_ColorBar, picker == 0);
    Check(u.action_ColorWheel, picker == 1);
    const bool trans = zelk::HM()->Control()->Transparent();
    Check(u.action_ColorTrans, trans);
    // Swapping is off while the transparent colour is in use.
    Enable(u.action_ColorSwap, !trans);
    Enable(u.action_ColorSelectedPalette, AC() != nullptr);
    u.action_ColorSelectedPalette->setVisible(false);
    // Export shares the condition for clearing: without a palette source, or with nothing to
    // clear, all three are disabled. Import stays enabled in either case.
    EnableAll(m_paletteSource && m_paletteSource->CanClearPalette(), u.action_ColorClearPalette,
              u.action_ColorExportPalette, u.action_ColorExportACO);
    EnableAll(true, u.action_ColorImportPalette, u.action_ColorImportACO);
    Check(u.action_ColorLargePalette, m_paletteSource && m_paletteSource->ShowLarge());
    Check(u.action_ColorLockPalette, m_paletteSource && m_paletteSource->Locked());
    // The entry can only open the editor, so it is disabled while that panel is visible.
    Enable(u.action_ColorGradEdit, !PanelVisible(TMenuPanel::GradientEditor));
}

// Previous and next are offered for both the brush list and the list of sizes, each from its own
// position. Without a list source the count is 0 and both list steps are off.
void MainWindow::updateBrushMenu()
{
    Ui_MainWindow& u = *m_ui;
    const int n = m_brushListSource ? m_brushListSource->BrushCount() : 0;
    const int i = m_brushListSource ? m_brushListSource->CurrentIndex() : 0;
    Enable(u.action_BrushPrev, n > 1 && i != 0);
    // The unsigned comparison turns an index of -1 into a huge number and so disables the entry.
    // The test n > 1 comes first because n - 1 would wrap in the same way for an empty list. With
    // five brushes, index 3 allows a next one and index 4 does not.
    Enable(u.action_BrushNext, n > 1 && unsigned(i) < unsigned(n - 1));
    EnableAll(zelk::HM()->Tool()->IsBrushPen(), u.action_BrushAddMaterial, u.action_BrushAddScript);
    const zelk::CBrushInfo* brush = zelk::HM()->Control()->Brush().Info();
    // front() and back() need a list that is not empty, and the size needs a current brush; this
    // test covers both.
    if (m_brushSizes.empty() || !brush) {
        EnableAll(false, u.action_BrushPrevSize, u.action_BrushNextSize);
    } else {
        // The sizes are taken to be in ascending order. With 5, 10 and 20, a brush of size 5 has
        // no previous size, and one of size 12 has both.
        Enable(u.action_BrushPrevSize, brush->Size() > m_brushSizes.front());
        Enable(u.action_BrushNextSize, m_brushSizes.back() > brush->Size());
    }
    Enable(u.action_BrushInitBase, brush && brush->m_prop.ScriptBaseEnabled(brush->Type()));
    u.action_BrushListSimple->setVisible(false);
    Check(u.action_BrushBS, PanelVisible(TMenuPanel::BrushScriptEditor));
    Check(u.action_BrushEdit, m_brushListSource && m_brushListSource->EditDialogVisible());
}

// Maps the current tool to check marks; one entry may stand for several tools, and one tool for
// two entries.
void MainWindow::updateToolMenu()
{
    Ui_MainWindow& u = *m_ui;
    const zelk::CVazavTool& t = *zelk::HM()->Tool();
    const int penMode = zelk::HM()->System()->SelectPenMode();
    Check(u.action_ToolBrush, t.IsBrushPen());
    Check(u.action_ToolEraser, t.IsBrushEraser());
    Check(u.action_ToolDotBrush, t.IsBrushDot());
    Check(u.action_ToolMove, t.IsMoveMove());
    // The rectangle, ellipse and polygon forms share this entry, while the lasso form has its own.
    // The selection tools below are split the same way.
    Check(u.action_ToolFill, t.IsFillRect() || t.IsFillEllipse() || t.IsFillPolygon());
    Check(u.action_ToolFillLasso, t.IsFillLasso());
    Check(u.action_ToolBucket, t.IsFillBucket());
    Check(u.action_ToolGradient, t.IsGrad());
    Check(u.action_ToolSelect, t.IsSelectRect() || t.IsSelectEllipse() || t.IsSelectPolygon());
    Check(u.action_ToolLasso, t.IsSelectLasso());
    Check(u.action_ToolWand, t.IsSelectWand());
    // The selection pen is a single tool with two entries, told apart by the pen mode: 0 draws the
    // selection, 1 erases it.
    Check(u.action_ToolSelectPen, t.IsSelectPen() && penMode == 0);
    Check(u.action_ToolSelectErase, t.IsSelectPen() && penMode == 1);
    Check(u.action_ToolText, t.IsText());
    Check(u.action_ToolObject, t.IsPath());
    Check(u.action_ToolSpoit, t.IsViewSpoit());
    Check(u.action_ToolHand, t.IsViewMove());
    Check(u.action_ToolLiquify, t.IsBrushLiquify());
    u.action_ToolLiquify->setVisible(false);
}

// The first four marks come from the system settings and need no document. The rest is disabled as
// a block and then enabled again as far as the document allows.
void MainWindow::updateViewMenu()
{
    Ui_MainWindow& u = *m_ui;
    const zelk::CVazavSystem& sys = *zelk::HM()->System();
    Check(u.action_ViewGrid, sys.Grid().Enabled());
    Check(u.action_ViewPixelGrid, sys.Grid().PixelGrid());
    Check(u.action_ViewGuides, sys.ShowGuides());
    Check(u.action_ViewBrushSize, sys.ShowBrushSize());
    const NMenuDoc d(AC());
    if (d.held) return;
    // This must stay ahead of the return for no document, which relies on it to leave these
    // entries disabled. An entry added to the list also has to be enabled again further down.
    EnableAll(false, u.action_ViewZoomIn, u.action_ViewZoomOut, u.action_ViewZoomAdjust, u.action_ViewZoom100,
              u.action_ViewZoom200, u.action_ViewFlip, u.action_ViewFlipInit, u.action_ViewRight,
              u.action_ViewLeft, u.action_ViewActiveLayer, u.action_ViewCMS, u.action_ViewCMSProof,
              u.action_ViewCMSSettings, u.action_ViewTrans, u.action_ViewCheckerDark, u.action_ViewBG,
              u.action_ViewGuides, u.action_ViewComicShow, u.action_ViewComicSettings);
    if (!d) return;
    zelk::CVazavEngine& e = *d.e;
    const zelk::CVazavViewInfo* vi = d.view->Info();
    EnableAll(true, u.action_ViewZoomIn, u.action_ViewZoomOut, u.action_ViewZoomAdjust, u.action_ViewRight,
              u.action_ViewLeft, u.action_ViewComicSettings, u.action_ViewCMSSettings);
    // The zoom is compared exactly, so the entry is off at 1.0 but stays on at 0.999. Without view
    // information both fixed zooms are off.
    Enable(u.action_ViewZoom100, vi && vi->Zoom() != 1.0);
    Enable(u.action_ViewZoom200, vi && vi->Zoom() != 2.0);
    Enable(u.action_ViewFlip, true);
    Check(u.action_ViewFlip, vi && vi->UseMirror());
    Enable(u.action_ViewFlipInit, vi && vi->UseRM());
    Enable(u.action_ViewActiveLayer, true);
    Check(u.action_ViewActiveLayer, e.SoloMode());
    Enable(u.action_ViewComicShow, e.ComicGuide().m_enabled);
    Check(u.action_ViewComicShow, e.ComicGuide().m_visible);
    // Without a colour management object, its display and proof entries keep the disabled state
    // from the block above; the settings entry was already enabled.
    if (zelk::CVazavEngineCMS* cms = e.CMS()) {
        Enable(u.action_ViewCMS, cms->CanTransformDisp());
        Check(u.action_ViewCMS, cms->Enabled());
        // The soft proof needs colour management switched on as well as a usable CMYK transform.
        Enable(u.action_ViewCMSProof, cms->Enabled() && cms->CanTransformCMYK());
        Check(u.action_ViewCMSProof, cms->CMYKSoftProof());
    }
    const bool trans = e.TransparentBG();
    Enable(u.action_ViewTrans, true);
    Check(u.action_ViewTrans, trans);
    // The dark checker applies to a transparent background and the background entry to an opaque
    // one, so just one of the two is enabled.
    Enable(u.action_ViewCheckerDark, trans);
    Check(u.action_ViewCheckerDark, e.DarkChecker());
    Enable(u.action_ViewBG, !trans);
    Enable(u.action_ViewGuides, !e.Guides().empty());
}

// The entries open up in steps: first a document with animation data, then animation switched on,
// then more than one frame layer for moving up and down.
void MainWindow::updateAnimeMenu()
{
    Ui_MainWindow& u = *m_ui;
    const NMenuDoc d(AC());
    if (d.held) return;
    EnableAll(false, u.action_AnimeOnion, u.action_AnimeOnionNextPrev, u.action_AnimeOnionBase,
              u.action_AnimeOnionBright, u.action_AnimeOnionOpacity, u.action_AnimeOnionUpper,
              u.action_AnimeOnionLower, u.action_AnimeOnionPlay, u.action_AnimeTimeline,
              u.action_AnimeTimelineSettings);
    // The onion settings are enabled even without a document, hence their place before the return
    // below.
    Enable(u.action_AnimeOnionSettings, true);
    u.action_AnimeTimeline->setVisible(false);
    u.action_AnimeTimelineSettings->setVisible(false);
    if (!d || !d.e->Animation()) return;
    const zelk::CVazavEngineAnimation& an = *d.e->Animation();
    Enable(u.action_AnimeOnion, true);
    Check(u.action_AnimeOnion, an.Enabled());
    EnableAll(true, u.action_AnimeTimeline, u.action_AnimeTimelineSettings);
    // Brightness and opacity are two readings of one flag, so one of them is checked. The marks
    // are set even while animation is off; the entries become usable further down.
    Check(u.action_AnimeOnionBright, !an.OnionByOpacity());
    Check(u.action_AnimeOnionOpacity, an.OnionByOpacity());
    if (!an.Enabled()) return;
    Enable(u.action_AnimeOnionBase, true);
    Check(u.action_AnimeOnionBase, an.BaseLayer());
    Enable(u.action_AnimeOnionNextPrev, true);
    Check(u.action_AnimeOnionNextPrev, an.ShowNextPrev());
    Enable(u.action_AnimeOnionPlay, true);
    Check(u.action_AnimeOnionPlay, PanelVisible(TMenuPanel::OnionPlayback));
    EnableAll(true, u.action_AnimeOnionBright, u.action_AnimeOnionOpacity);
    // Moving to an upper or lower frame needs at least two frame layers; one leaves both entries
    // off.
    EnableAll(an.GetFrameLayerIndex().size() > 1, u.action_AnimeOnionUpper, u.action_AnimeOnionLower);
}

void MainWindow::updateWindowMenu()
{
    Ui_MainWindow& u = *m_ui;
    Enable(u.action_WindowNewView, zelk::HM()->CanCreateData() && AC());
    struct NDockEntry {
        QAction* action;
        TMenuPanel panel;
    };
    const NDockEntry docks[] = {
        {u.action_WindowColor, TMenuPanel::Color},
        {u.action_WindowColorHistory, TMenuPanel::ColorHistory},
        {u.action_WindowPalette, TMenuPanel::Palette},
        {u.action_WindowBrushPreview, TMenuPanel::BrushPreview},
        {u.action_WindowBrushControl, TMenuPanel::BrushControl},
        {u.action_WindowBrush, TMenuPanel::Brush},
        {u.action_WindowNavigator, TMenuPanel::Navigator},
        {u.action_WindowLayer, TMenuPanel::Layer},
        {u.action_WindowReference, TMenuPanel::Reference},
        {u.action_WindowBrushSize, TMenuPanel::BrushSize},
    };
    // While the panels are hidden together, the dock entries are disabled, but their marks are
    // still brought up to date in the loop.
    Enable(u.action_WindowInitialize, !m_panelsHidden);
    for (const NDockEntry& dock : docks) {
        // The brush-size entry keeps its enabled state.
        if (dock.panel != TMenuPanel::BrushSize) Enable(dock.action, !m_panelsHidden);
        Check(dock.action, PanelVisible(dock.panel));
    }
    u.action_WindowP0->setVisible(false);
    u.action_WindowP1->setVisible(false);
    // Whether it shows with the window, so a run before the first show reads the same.
    Check(u.action_WindowStatus, statusBar()->isVisibleTo(this));
}

void MainWindow::updateHelpMenu()
{
    Ui_MainWindow& u = *m_ui;
    // A submenu is shown or hidden through its menu action; this one appears only when there is a
    // debug dialog.
    u.menu_HelpDebug->menuAction()->setVisible(GetDialogDebug() != nullptr);
    for (QAction* a : {u.action_HelpUseMhConfig, u.action_HelpHindi, u.action_HelpBengali,
                       u.action_HelpPolish, u.action_HelpDebugDialog})
        a->setVisible(false);
    Check(u.action_HelpDebugUpdateRegion, zelk::HM()->System()->ShowUpdateRegion());
    Check(u.action_HelpMT, zelk::NMultiThread());
    Check(u.action_HelpBrushDirty, zelk::CVazav::UpdateDirty());
    Check(u.action_HelpFastQVP, m_saveQvpFast);
    Check(u.action_HelpEventThread, zelk::HM()->System()->EventThread());
    Enable(u.menu_HelpLanguage, !zelk::HQ()->hasOpenChild());
    // The position is the stored language index: 0 is automatic, 1 English, 2 Japanese. The three
    // languages hidden above keep their places at the end, and the loop's 14 must match the
    // array's length.
    QAction* const languages[] = {u.action_HelpAuto,        u.action_HelpEnglish,     u.action_HelpJapanese,
                                  u.action_HelpChineseSimp, u.action_HelpChineseTrad, u.action_HelpKorean,
                                  u.action_HelpPortugues,   u.action_HelpSpanish,     u.action_HelpGerman,
                                  u.action_HelpFrench,      u.action_HelpRussian,     u.action_HelpHindi,
                                  u.action_HelpBengali,     u.action_HelpPolish};
    for (int i = 0; i < 14; ++i) Check(languages[i], m_languageIndex == i);
}
