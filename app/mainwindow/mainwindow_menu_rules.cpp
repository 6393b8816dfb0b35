// The states of the File, Edit, Layer, Filter and Select menus, and the moments the
// menus are refreshed. Each rule first takes away what needs a document, then, with
// an active canvas, gives back what the document allows. A disabled or hidden action
// also does not answer its shortcut, so the states are brought up to date before every
// key reaches the window too.
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/edit_layer_add.h"
#include "_vazav/edit/edit_layer_flip.h"
#include "_vazav/edit/edit_layer_move.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/heron/heron_lapse.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/undo.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_rules_doc.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk_sys.h"

using zelk::HeronFilter;

// Runs every menu's rule in turn. The rules set action states from the current document and do not
// read each other's results, so one of them can also be called alone, as AfterUndoRedo does.
void MainWindow::updateMenus()
{
    updateFileMenu();
    updateEditMenu();
    updateLayerMenu();
    updateFilterMenu();
    updateSelectMenu();
    updateSnapMenu();
    updateColorMenu();
    updateBrushMenu();
    updateViewMenu();
    updateAnimeMenu();
    updateToolMenu();
    updateWindowMenu();
    updateHelpMenu();
}

// Alt has to be released in two places, the program-wide key state and the active canvas. The
// first is done even when there is no canvas.
void MainWindow::onMenuHide()
{
    zelk::KeyEventUp(Qt::Key_Alt);
    // A menu opened with Alt took the key's release: the canvas saw only the press and
    // would go on treating Alt as held (a drag would pick a colour).
    WidgetCanvas* w = AC();
    // The tests run from the outside in, window, canvas, then its data, and a busy canvas is left
    // alone. In that case it does not get the release from here.
    if (w && w->Canvas() && w->Canvas()->Data() && !canvasBusy(w)) w->Canvas()->OnKeyUp(Qt::Key_Alt);
}

void MainWindow::AfterUndoRedo() { updateEditMenu(); }

void MainWindow::AfterEditLayer()
{
    vazavUpdate(0x820);
    if (WidgetCanvas* w = AC()) w->onUpdateDirty();
}

// A key pressed before a dialog opens may be let go while the dialog has the focus, so the
// recorded key state is cleared rather than left showing the key as held.
void MainWindow::AfterShowDialog() { zelk::KeyEventClear(); }

// Unlike the other rules here, this one does not return early while the document is held, since
// much of it depends on the program rather than on the document. Only the entries that need the
// layer count keep their earlier state then.
void MainWindow::updateFileMenu()
{
    Ui_MainWindow& u = *m_ui;
    const NMenuDoc d(AC());
    const bool c = bool(d);
    zelk::HeronManager* hm = zelk::HM();
    // New documents and rasterizing both need room for another document, so they share this test.
    // Rasterizing needs an open document as well.
    const bool free = hm->CanCreateData();
    Enable(u.action_FileNew, free);
    Enable(u.action_FileNewClip, free && hm->HasClipboard());
    EnableAll(c, u.action_FileOpenAsLayer, u.action_FileSave, u.action_FileSaveAs, u.action_FileSaveAsDate,
              u.action_FileExport, u.action_FileExportCMYK, u.action_FileExportICO, u.action_FileExportBase64,
              u.action_FilePrint, u.action_FileClose, u.menu_FileLapse);
    Enable(u.action_FileAutoBackup, true);
    Enable(u.action_FileRasterize, free && c);
    u.action_FileStylusAPI->setVisible(false);
    Enable(u.action_FileShortcut, !c);
    // The && keeps d.e from being read when there is no document. A single layer gives no sequence
    // to export: with one layer these entries are off, with two they are on.
    if (!d.held)
        EnableAll(c && d.e->LayerNum() > 1, u.action_FileSerial, u.action_FileExportAGIF,
                  u.action_FileExportAPNG, u.action_FileExportMP4);
    // Exactly one of Begin and End is enabled while a document is open. Without one their states
    // are left as they were, which does no harm because the submenu holding them was disabled
    // above.
    if (c) {
        const bool recording = d.w->Lapse().Recording();
        Enable(u.action_FileLapseBegin, !recording);
        Enable(u.action_FileLapseEnd, recording);
    }
    // Stays hidden whatever the layer count decided just above, and so its shortcut does not
    // answer either.
    u.action_FileExportMP4->setVisible(false);
    updateMRUActions();
    Enable(u.menu_FileRecent, !zelk::HQ()->m_mruFiles.empty());
    Enable(u.menu_FileRecentFolder, !zelk::HQ()->m_mruFolders.empty());
}

void MainWindow::updateEditMenu()
{
    Ui_MainWindow& u = *m_ui;
    const NMenuDoc d(AC());
    // Returns before anything is switched off, so a held document leaves the menu as it last was
    // instead of greying it out. The Layer, Filter and Select rules below do the same, and the
    // order of these two steps matters in each.
    if (d.held) return;
    // Everything is turned off first, so the return for a missing document below needs no work of
    // its own. An entry added to this menu must be listed here, or it would stay enabled after the
    // last document closes.
    EnableAll(false, u.action_EditUndo, u.action_EditRedo, u.action_EditCut, u.action_EditCopy,
              u.action_EditCopyMerged, u.action_EditPaste, u.action_EditTrimming, u.action_EditResolution,
              u.action_EditResize, u.action_EditRotateLeft, u.action_EditRotateRight, u.action_EditMirror);
    if (!d) return;
    const zelk::CVazavUndo* undo = d.h->Data()->Undo();
    // A layer move still in progress can have a step to take back that is not yet in the undo
    // history, so Undo can be enabled with an empty history. Redo has no such case.
    Enable(u.action_EditUndo, (undo && undo->CanUndo()) || zelk::LayerMovePendingStep(*d.ev));
    Enable(u.action_EditRedo, undo && undo->CanRedo());
    Enable(u.action_EditCut, d.e->CanEditCut(false));
    Enable(u.action_EditCopy, d.e->CanEditCopy());
    EnableAll(true, u.action_EditCopyMerged, u.action_EditResolution, u.action_EditResize,
              u.action_EditRotateLeft, u.action_EditRotateRight, u.action_EditMirror);
    Enable(u.action_EditPaste, zelk::HM()->HasClipboard());
    Enable(u.action_EditTrimming, d.AntsOn());
}

namespace {

// The layer menu's four entries kept out of sight.
void HideUnusedLayerEntries(Ui_MainWindow& u)
{
    for (QAction* a :
         {u.action_LayerAdd64, u.action_LayerAddPen, u.action_LayerConvert64, u.action_LayerAddAdjust,
          u.action_LayerAddLM, u.action_LayerRemoveLM, u.action_LayerApplyLM, u.action_LayerEnableLM})
        a->setVisible(false);
}

// Clears only the enabled state; check marks keep their last value. Later steps depend on this:
// ApplyLayerFlags touches the mask and stencil entries only for an 8-bit layer, and
// ApplyLayerMaterial may leave the rotate entry alone, so those stay off because of this call.
void DisableLayerMenu(Ui_MainWindow& u)
{
    EnableAll(false, u.action_LayerAddPen, u.action_LayerAddAdjust, u.action_LayerAdd64, u.action_LayerAdd32,
              u.action_LayerAdd8, u.action_LayerAdd1, u.action_LayerAddFolder, u.action_LayerAddMask,
              u.action_LayerAddStencil, u.action_LayerAddLM, u.action_LayerRemoveLM, u.action_LayerApplyLM,
              u.action_LayerEnableLM, u.action_LayerDuplicate, u.action_LayerMerge, u.action_LayerMergeFolder,
              u.action_LayerCombineInFolder, u.action_LayerRemove, u.action_LayerMergeAll,
              u.action_LayerAddKoma, u.action_LayerRasterizeMaterial, u.action_LayerFill, u.action_LayerClear,
              u.action_LayerClearThrough, u.action_LayerVisible, u.action_LayerProtectAlpha,
              u.action_LayerClipping, u.action_LayerLock, u.action_LayerDraft, u.action_LayerConvert64,
              u.action_LayerConvert32, u.action_LayerConvert8, u.action_LayerConvert1,
              u.action_LayerConvertMask, u.action_LayerConvertStencil, u.action_LayerMaterialProperty,
              u.action_LayerMaterialDivide, u.action_LayerVertically, u.action_LayerHorizontally,
              u.action_LayerRotateDeg, u.action_LayerAlign0, u.action_LayerAlign1, u.action_LayerAlign2,
              u.action_LayerAlign3, u.action_LayerAlign4, u.action_LayerAlign5, u.action_LayerAlign6,
              u.action_LayerAlign7, u.action_LayerAlign8);
}

// Stops counting at two, so the result is good only for telling none, one and several apart. With
// layers 0, 3 and 7 selected, the loop ends after layer 3 and returns 2.
int SelectedLayerCount(const zelk::CVazavEngine& e)
{
    int n = 0;
    for (int i = 0; i < e.LayerNum() && n < 2; ++i) n += e.Selected(i);
    return n;
}

// The entries that hold for the current layer's flags and kind.
void ApplyLayerFlags(Ui_MainWindow& u, const NMenuDoc& d)
{
    const zelk::CVazavLayer* l = d.layer;
    zelk::CVazavEngine& e = *d.e;
    // A mask or stencil layer and a running transform rule out all four conversions. With no
    // current layer this is still true, and the list of convertible selected layers then decides:
    // an empty list disables the entry.
    const bool convertable = !(l && l->Masking()) && !d.TransformMode();
    Enable(u.action_LayerConvert1, convertable && !e.SelectedIndexConvert(zelk::Layer1Bpp).empty());
    Enable(u.action_LayerConvert8, convertable && !e.SelectedIndexConvert(zelk::Layer8Bpp).empty());
    Enable(u.action_LayerConvert32, convertable && !e.SelectedIndexConvert(zelk::Layer32Bpp).empty());
    Enable(u.action_LayerConvert64, convertable && !e.SelectedIndexConvert(zelk::Layer64Bpp).empty());
    // Only 8-bit layers can turn into a mask or a stencil. Both ticks are cleared first, as a
    // plain 8-bit layer has neither; a masking layer then gets one of them, type 0 the mask and
    // type 1 the stencil.
    if (l && l->Is8Bpp()) {
        EnableAll(true, u.action_LayerConvertMask, u.action_LayerConvertStencil);
        Check(u.action_LayerConvertMask, false);
        Check(u.action_LayerConvertStencil, false);
        if (l->Masking()) {
            Check(u.action_LayerConvertMask, l->MaskingType() == 0);
            Check(u.action_LayerConvertStencil, l->MaskingType() == 1);
        }
    }
    // Visible, Lock and Draft are enabled for any open document, even with no current layer, in
    // which case the tick shows as off. Protect Alpha also depends on the layer's type.
    Enable(u.action_LayerVisible, true);
    Check(u.action_LayerVisible, l && l->Visible());
    Enable(u.action_LayerProtectAlpha, l && l->TypeARGB());
    Check(u.action_LayerProtectAlpha, l && l->ProtectAlpha());
    // A document without layers has no active index worth asking for, so -1 is passed instead.
    Enable(u.action_LayerClipping, e.CanClippingLayer(e.LayerNum() > 0 ? e.ActiveIndex() : -1));
    Check(u.action_LayerClipping, l && l->Clipping());
    Enable(u.action_LayerLock, true);
    Check(u.action_LayerLock, l && l->Locked());
    Enable(u.action_LayerDraft, true);
    Check(u.action_LayerDraft, l && l->Draft());
}

// Must run after DisableLayerMenu, because it mostly turns entries on. Rotation by degrees is
// offered for a bitmap layer when no selection has tiles and fewer than two layers are selected,
// and for a text layer without those conditions; for other kinds the entry stays off.
void ApplyLayerMaterial(Ui_MainWindow& u, const NMenuDoc& d)
{
    const zelk::CVazavLayer* l = d.layer;
    if (l && l->TypeBitmap())
        Enable(u.action_LayerRotateDeg, !d.SelectionHasTiles() && SelectedLayerCount(*d.e) < 2);
    else if (l && l->IsText())
        Enable(u.action_LayerRotateDeg, true);
    // Below this line l is used without a null test, so the step relies on LayerBitmap() being
    // false when there is no current layer.
    if (!d.LayerBitmap()) return;
    const auto& overlay = l->Overlay();
    if (overlay.Exists()) {
        const auto* m = overlay.Materials().item(overlay.Materials().current());
        // With no current material the kind becomes -1, which matches neither test, so both
        // entries go off. Kind 1 enables Property and Divide, kind 2 enables Property alone.
        const int kind = m ? int(m->Kind()) : -1;
        Enable(u.action_LayerMaterialProperty, kind == 1 || kind == 2);
        Enable(u.action_LayerMaterialDivide, kind == 1);
    } else {
        EnableAll(false, u.action_LayerMaterialProperty, u.action_LayerMaterialDivide);
    }
    Enable(u.action_LayerAddKoma, !l->Locked());
    Enable(u.action_LayerRasterizeMaterial, overlay.Exists());
}

} // namespace

// The order counts: all entries are disabled first, then the document's own tests give some back,
// and the two helpers refine those that depend on the current layer.
void MainWindow::updateLayerMenu()
{
    Ui_MainWindow& u = *m_ui;
    const NMenuDoc d(AC());
    if (d.held) return;
    DisableLayerMenu(u);
    // The hidden entries still get their enabled states and ticks below. Hiding prevails, so those
    // calls have no visible effect while the entries are in this list.
    HideUnusedLayerEntries(u);
    if (!d) return;
    zelk::CVazavEngine& e = *d.e;
    zelk::CVazavEvent& ev = *d.ev;
    EnableAll(e.CanAddLayer(), u.action_LayerAdd1, u.action_LayerAdd8, u.action_LayerAdd32,
              u.action_LayerAdd64, u.action_LayerAddPen, u.action_LayerAddAdjust, u.action_LayerAddFolder,
              u.action_LayerAddMask, u.action_LayerAddStencil);
    Enable(u.action_LayerDuplicate, e.CanDuplicateLayer());
    Enable(u.action_LayerMerge, e.CanMergeDownLayer());
    Enable(u.action_LayerMergeAll, e.LayerNum() > 1);
    Enable(u.action_LayerMergeFolder, e.CanMergeFolder());
    Enable(u.action_LayerCombineInFolder, e.CanCombineInFolder());
    Enable(u.action_LayerRemove, e.CanRemoveLayer());
    Enable(u.action_LayerAddLM, zelk::CanEventLayerAddLM(ev));
    Enable(u.action_LayerRemoveLM, zelk::CanEventLayerRemoveLM(ev));
    Enable(u.action_LayerApplyLM, zelk::CanEventLayerApplyLM(ev));
    Enable(u.action_LayerEnableLM, zelk::CanEventLayerEnableLM(ev));
    Check(u.action_LayerEnableLM, d.layer && d.layer->MergeMask());
    ApplyLayerFlags(u, d);
    EnableAll(zelk::CanEventLayerFlip(ev), u.action_LayerVertically, u.action_LayerHorizontally);
    Enable(u.action_LayerClear, e.CanClearLayer());
    Enable(u.action_LayerClearThrough, e.CanClearThroughLayer());
    Enable(u.action_LayerFill, e.CanFillLayer());
    ApplyLayerMaterial(u, d);
    EnableAll(zelk::CanLayerMoveAlign(ev), u.action_LayerAlign0, u.action_LayerAlign1, u.action_LayerAlign2,
              u.action_LayerAlign3, u.action_LayerAlign4, u.action_LayerAlign5, u.action_LayerAlign6,
              u.action_LayerAlign7, u.action_LayerAlign8);
}

void MainWindow::updateFilterMenu()
{
    Ui_MainWindow& u = *m_ui;
    // Paired by position with the tests below: entry i is enabled by test i. The names do not
    // always match, as with FilterExtract and LineExt_Enabled at index 13 or FilterWagara and
    // Pattern_Enabled at index 16, so insert or move items in both arrays together.
    QAction* const tested[] = {u.action_FilterLevel,     u.action_FilterBright,
                               u.action_FilterHue,       u.action_FilterToneCurve,
                               u.action_FilterPoster,    u.action_FilterNegaPosi,
                               u.action_FilterChannelOp, u.action_FilterChromaticAberration,
                               u.action_FilterGradMap,   u.action_FilterUnsharpMask,
                               u.action_FilterGauss,     u.action_FilterMedian,
                               u.action_FilterMosaic,    u.action_FilterExtract,
                               u.action_FilterSwirl,     u.action_FilterWave,
                               u.action_FilterWagara,    u.action_FilterNoise};
    bool (*const tests[])(zelk::HeronCanvas*) = {
        HeronFilter::Level_Enabled,       HeronFilter::Brightness_Enabled,  HeronFilter::HLS_Enabled,
        HeronFilter::ToneCurve_Enabled,   HeronFilter::Poster_Enabled,      HeronFilter::NegaPosi_Enabled,
        HeronFilter::ChannelOp_Enabled,   HeronFilter::ChromaticAb_Enabled, HeronFilter::GradMap_Enabled,
        HeronFilter::UnsharpMask_Enabled, HeronFilter::Gauss_Enabled,       HeronFilter::Median_Enabled,
        HeronFilter::Mosaic_Enabled,      HeronFilter::LineExt_Enabled,     HeronFilter::Swirl_Enabled,
        HeronFilter::Wave_Enabled,        HeronFilter::Pattern_Enabled,     HeronFilter::Noise_Enabled};
    // Catches an entry added to just one array. It cannot notice two items in a different order,
    // which would compile and enable the wrong filters.
    static_assert(sizeof(tested) / sizeof(tested[0]) == sizeof(tests) / sizeof(tests[0]),
                  "one test an entry");
    const NMenuDoc d(AC());
    if (d.held) return;
    for (QAction* a : tested) Enable(a, false);
    // These stay out of the table because their tests take further arguments, are shared by
    // several entries, or are simply called one by one below.
    EnableAll(false, u.action_FilterMonoY, u.action_FilterMonoRGB, u.action_FilterCloud, u.action_FilterSand,
              u.action_FilterColorBalance, u.action_FilterMotionBlur, u.action_FilterRadialBlur,
              u.action_FilterLensBlur, u.action_FilterLineConcent, u.action_FilterLineRyusen,
              u.action_FilterLineUrchin);
    // Hidden on every refresh, even with no document, though their tests still run below. To bring
    // one back, it must be taken out of this list and made visible, since nothing here ever shows
    // it again.
    for (QAction* a : {u.action_FilterColorBalance, u.action_FilterRadialBlur, u.action_FilterMedian,
                       u.action_FilterSwirl, u.action_FilterWave})
        a->setVisible(false);
    if (!d) return;
    zelk::HeronCanvas* h = d.h;
    for (size_t i = 0; i < sizeof(tests) / sizeof(tests[0]); ++i) Enable(tested[i], tests[i](h));
    EnableAll(HeronFilter::Mono_Enabled(h), u.action_FilterMonoY, u.action_FilterMonoRGB);
    Enable(u.action_FilterCloud, HeronFilter::Simple_Enabled(h, 0));
    Enable(u.action_FilterSand, HeronFilter::Simple_Enabled(h, 1));
    Enable(u.action_FilterColorBalance, HeronFilter::Operand_Enabled(h, 32, false));
    // Radial blur has no test of its own and follows the one for motion blur.
    EnableAll(HeronFilter::MotionBlur_Enabled(h), u.action_FilterMotionBlur, u.action_FilterRadialBlur);
    Enable(u.action_FilterLensBlur, HeronFilter::LensBlur_Enabled(h));
    EnableAll(HeronFilter::LineEffect_Enabled(h), u.action_FilterLineConcent, u.action_FilterLineRyusen,
              u.action_FilterLineUrchin);
}

void MainWindow::updateSelectMenu()
{
    Ui_MainWindow& u = *m_ui;
    // Set before the held and document tests because it reflects a program setting, not the
    // document: the entry stays usable and its tick correct with nothing open.
    Enable(u.action_SelectHighlight, true);
    Check(u.action_SelectHighlight, zelk::HM()->System()->SelectDisplayMode() == 3);
    const NMenuDoc d(AC());
    if (d.held) return;
    EnableAll(false, u.action_SelectAll, u.action_SelectDeselect, u.action_SelectInverse,
              u.action_SelectExpand, u.action_SelectContract, u.action_SelectFromOpacity,
              u.action_SelectFromBrightness, u.action_SelectFore, u.action_SelectBorder,
              u.action_SelectTransform, u.action_SelectMesh);
    if (!d) return;
    // Either sign of a selection is enough, the ants being shown or the mask holding tiles, so the
    // entries that alter a selection do not depend on its being displayed.
    const bool a = d.AntsOn() || d.SelectionHasTiles();
    EnableAll(true, u.action_SelectAll, u.action_SelectFore);
    EnableAll(a, u.action_SelectDeselect, u.action_SelectInverse, u.action_SelectExpand,
              u.action_SelectContract);
    const zelk::CVazavLayer* l = d.layer;
    // A bitmap layer must hold at least one coloured tile, as an empty one would give nothing to
    // select from. A folder qualifies without a look at its contents, and a layer that is neither
    // is refused.
    const bool fromLayer = l && (l->TypeBitmap() ? l->SomeTileColored() : l->IsFolder());
    EnableAll(fromLayer, u.action_SelectFromOpacity, u.action_SelectFromBrightness);
    Enable(u.action_SelectBorder, d.LayerBitmap() && a);
    // Transform stays enabled while a transform is running, so the command can still be reached
    // during it. Mesh is offered only when a new transform could begin.
    Enable(u.action_SelectTransform, d.e->CanBeginTransformLayer() || d.TransformMode());
    Enable(u.action_SelectMesh, d.e->CanBeginTransformLayer());
}
