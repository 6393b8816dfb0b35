// The keys of the main window's commands: every customisable command's chord from the
// shortcut table on its menu action, two fixed keys, the keys a field being typed in
// keeps from them, the About entries' menu roles, and the shortcut editor command that
// changes the chords.
#include "app/dialogs/dialog_shortcut.h"
#include "app/mainwindow/latin_shortcut_keys.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/text_entry_keys.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/settings/shortcut_table.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"
#include "app/shell/message_box.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>

#include <functional>

namespace {

struct NBinding {
    QAction* Ui_MainWindow::*action;
    const char* id;
    // False for the rows whose old key a re-binding leaves in place.
    bool cleared = true;
};

// One row per customisable command, in binding order. Eight ids (FileRasterize,
// FileExportAGIF, FileExportAPNG, FilterColorBalance, FilterMotionBlur, FilterRadialBlur,
// FilterLensBlur, SnapSave) are not in the shortcut table and so never get a key.
const NBinding kBindings[] = {
    {&Ui_MainWindow::action_FileNew, "FileNew"},
    {&Ui_MainWindow::action_FileNewClip, "FileNewClip"},
    {&Ui_MainWindow::action_FileOpen, "FileOpen"},
    {&Ui_MainWindow::action_FileOpenAsLayer, "FileOpenAsLayer"},
    {&Ui_MainWindow::action_FileSave, "FileSave"},
    {&Ui_MainWindow::action_FileSaveAs, "FileSaveAs"},
    {&Ui_MainWindow::action_FileSaveAsDate, "FileSaveAsDate"},
    {&Ui_MainWindow::action_FileLapseBegin, "FileLapseBegin"},
    {&Ui_MainWindow::action_FileLapseEnd, "FileLapseEnd"},
    {&Ui_MainWindow::action_FileRasterize, "FileRasterize"},
    {&Ui_MainWindow::action_FileExport, "FileExport"},
    {&Ui_MainWindow::action_FileExportAGIF, "FileExportAGIF"},
    {&Ui_MainWindow::action_FileExportAPNG, "FileExportAPNG"},
    {&Ui_MainWindow::action_FileExportCMYK, "FileExportCMYK"},
    {&Ui_MainWindow::action_FileExportICO, "FileExportICO"},
    {&Ui_MainWindow::action_FilePrint, "FilePrint"},
    {&Ui_MainWindow::action_FileEnv, "FileEnv"},
    {&Ui_MainWindow::action_FileShortcut, "FileShortcut", false},
    {&Ui_MainWindow::action_EditUndo, "EditUndo"},
    {&Ui_MainWindow::action_EditRedo, "EditRedo"},
    {&Ui_MainWindow::action_EditCut, "EditCut"},
    {&Ui_MainWindow::action_EditCopy, "EditCopy"},
    {&Ui_MainWindow::action_EditCopyMerged, "EditCopyMerged"},
    {&Ui_MainWindow::action_EditPaste, "EditPaste"},
    {&Ui_MainWindow::action_EditTrimming, "EditTrim"},
    {&Ui_MainWindow::action_EditRotateLeft, "EditRotLeft"},
    {&Ui_MainWindow::action_EditRotateRight, "EditRotRight"},
    {&Ui_MainWindow::action_EditMirror, "EditRotMirror"},
    {&Ui_MainWindow::action_EditResolution, "EditResolution"},
    {&Ui_MainWindow::action_EditResize, "EditResize"},
    {&Ui_MainWindow::action_LayerAdd32, "LayerAdd32"},
    {&Ui_MainWindow::action_LayerAdd8, "LayerAdd8"},
    {&Ui_MainWindow::action_LayerAdd1, "LayerAdd1"},
    {&Ui_MainWindow::action_LayerAddFolder, "LayerAddFolder"},
    {&Ui_MainWindow::action_LayerAddMask, "LayerAddMask"},
    {&Ui_MainWindow::action_LayerAddStencil, "LayerAddStencil"},
    {&Ui_MainWindow::action_LayerDuplicate, "LayerDuplicate"},
    {&Ui_MainWindow::action_LayerMerge, "LayerMerge"},
    {&Ui_MainWindow::action_LayerMergeFolder, "LayerMergeFolder"},
    {&Ui_MainWindow::action_LayerCombineInFolder, "LayerCombineInFolder"},
    {&Ui_MainWindow::action_LayerMergeAll, "LayerMergeAll", false},
    {&Ui_MainWindow::action_LayerAddKoma, "LayerAddKoma"},
    {&Ui_MainWindow::action_LayerRasterizeMaterial, "LayerRasterMaterial"},
    {&Ui_MainWindow::action_LayerRemove, "LayerRemove"},
    {&Ui_MainWindow::action_LayerHorizontally, "LayerHorizontally", false},
    {&Ui_MainWindow::action_LayerVertically, "LayerVertically", false},
    {&Ui_MainWindow::action_LayerVisible, "LayerVisible"},
    {&Ui_MainWindow::action_LayerProtectAlpha, "LayerPropProtect"},
    {&Ui_MainWindow::action_LayerClipping, "LayerPropClipping"},
    {&Ui_MainWindow::action_LayerLock, "LayerPropLock"},
    {&Ui_MainWindow::action_LayerDraft, "LayerPropDraft"},
    {&Ui_MainWindow::action_LayerFill, "LayerFill"},
    {&Ui_MainWindow::action_LayerClear, "LayerClear"},
    {&Ui_MainWindow::action_LayerClearThrough, "LayerClearThrough"},
    {&Ui_MainWindow::action_FilterLevel, "FilterLevel"},
    {&Ui_MainWindow::action_FilterBright, "FilterBrightness"},
    {&Ui_MainWindow::action_FilterHue, "FilterHue"},
    {&Ui_MainWindow::action_FilterToneCurve, "FilterToneCurve"},
    {&Ui_MainWindow::action_FilterPoster, "FilterPoster"},
    {&Ui_MainWindow::action_FilterGradMap, "FilterGradMap"},
    {&Ui_MainWindow::action_FilterColorBalance, "FilterColorBalance"},
    {&Ui_MainWindow::action_FilterNegaPosi, "FilterNegaPosi"},
    {&Ui_MainWindow::action_FilterMonoY, "FilterMonoY"},
    {&Ui_MainWindow::action_FilterMonoRGB, "FilterMonoRGB"},
    {&Ui_MainWindow::action_FilterChannelOp, "FilterChannelOp"},
    {&Ui_MainWindow::action_FilterChromaticAberration, "FilterChromaticAberration"},
    {&Ui_MainWindow::action_FilterGauss, "FilterGauss"},
    {&Ui_MainWindow::action_FilterMotionBlur, "FilterMotionBlur"},
    {&Ui_MainWindow::action_FilterRadialBlur, "FilterRadialBlur"},
    {&Ui_MainWindow::action_FilterLensBlur, "FilterLensBlur"},
    {&Ui_MainWindow::action_FilterMosaic, "FilterMosaic"},
    {&Ui_MainWindow::action_FilterExtract, "FilterExtract"},
    {&Ui_MainWindow::action_FilterCloud, "FilterCloud"},
    {&Ui_MainWindow::action_FilterSand, "FilterSand"},
    {&Ui_MainWindow::action_SelectAll, "SelectAll"},
    {&Ui_MainWindow::action_SelectDeselect, "SelectDeselect"},
    {&Ui_MainWindow::action_SelectInverse, "SelectInverse"},
    {&Ui_MainWindow::action_SelectExpand, "SelectExpand"},
    {&Ui_MainWindow::action_SelectContract, "SelectContract"},
    {&Ui_MainWindow::action_SelectHighlight, "SelectHighlight"},
    {&Ui_MainWindow::action_SelectTransform, "SelectTransform"},
    {&Ui_MainWindow::action_SelectMesh, "SelectMesh"},
    {&Ui_MainWindow::action_SelectBorder, "SelectBorder"},
    {&Ui_MainWindow::action_SelectFromOpacity, "SelectFromOpacity"},
    {&Ui_MainWindow::action_SelectFromBrightness, "SelectFromBrightness"},
    {&Ui_MainWindow::action_SnapOff, "SnapOff"},
    {&Ui_MainWindow::action_SnapParallel, "SnapParallel"},
    {&Ui_MainWindow::action_SnapCrisscross, "SnapCrisscross"},
    {&Ui_MainWindow::action_SnapFour, "SnapFour"},
    {&Ui_MainWindow::action_SnapRadial, "SnapRadial"},
    {&Ui_MainWindow::action_SnapCircle, "SnapCircle"},
    {&Ui_MainWindow::action_SnapCurve, "SnapCurve"},
    {&Ui_MainWindow::action_Snap3D, "Snap3D"},
    {&Ui_MainWindow::action_SnapGrid, "SnapGrid", false},
    {&Ui_MainWindow::action_SnapSettings, "SnapSettings"},
    {&Ui_MainWindow::action_SnapDraw, "SnapDrawCurve"},
    {&Ui_MainWindow::action_SnapDrawFade, "SnapDrawCurveFade"},
    {&Ui_MainWindow::action_SnapSave, "SnapSave", false},
    {&Ui_MainWindow::action_ColorTrans, "ColorTransparent"},
    {&Ui_MainWindow::action_ColorSwap, "ColorSwap"},
    {&Ui_MainWindow::action_ColorInitialize, "ColorInit"},
    {&Ui_MainWindow::action_ColorGradEdit, "ColorGradEdit"},
    {&Ui_MainWindow::action_BrushPrev, "BrushPrev", false},
    {&Ui_MainWindow::action_BrushNext, "BrushNext", false},
    {&Ui_MainWindow::action_BrushPrevSize, "BrushPrevSize", false},
    {&Ui_MainWindow::action_BrushNextSize, "BrushNextSize", false},
    {&Ui_MainWindow::action_BrushBS, "BrushBS", false},
    {&Ui_MainWindow::action_BrushEdit, "BrushEdit", false},
    {&Ui_MainWindow::action_ViewZoomIn, "ViewZoomIn"},
    {&Ui_MainWindow::action_ViewZoomOut, "ViewZoomOut"},
    {&Ui_MainWindow::action_ViewZoomAdjust, "ViewZoomAdjust"},
    {&Ui_MainWindow::action_ViewZoom100, "ViewZoom100"},
    {&Ui_MainWindow::action_ViewZoom200, "ViewZoom200"},
    {&Ui_MainWindow::action_ViewRight, "ViewRight"},
    {&Ui_MainWindow::action_ViewLeft, "ViewLeft"},
    {&Ui_MainWindow::action_ViewFlipInit, "ViewFlipInit"},
    {&Ui_MainWindow::action_ViewFlip, "ViewFlip"},
    {&Ui_MainWindow::action_ViewActiveLayer, "ViewActiveLayer"},
    {&Ui_MainWindow::action_ViewGrid, "ViewGrid"},
    {&Ui_MainWindow::action_ViewGridSettings, "ViewGridSettings", false},
    {&Ui_MainWindow::action_ViewTrans, "ViewTrans"},
    {&Ui_MainWindow::action_ViewCheckerDark, "ViewCheckerDark"},
    {&Ui_MainWindow::action_AnimeOnion, "AnimeOnion"},
    {&Ui_MainWindow::action_AnimeOnionNextPrev, "AnimeOnionNextPrev"},
    {&Ui_MainWindow::action_AnimeOnionBase, "AnimeOnionBase"},
    {&Ui_MainWindow::action_AnimeOnionBright, "AnimeOnionBright", false},
    {&Ui_MainWindow::action_AnimeOnionOpacity, "AnimeOnionOpacity", false},
    {&Ui_MainWindow::action_AnimeOnionPlay, "AnimeOnionPlay"},
    {&Ui_MainWindow::action_AnimeOnionUpper, "AnimeOnionUpper"},
    {&Ui_MainWindow::action_AnimeOnionLower, "AnimeOnionLower"},
    {&Ui_MainWindow::action_ToolBrush, "ToolBrush"},
    {&Ui_MainWindow::action_ToolDotBrush, "ToolDotBrush"},
    {&Ui_MainWindow::action_ToolEraser, "ToolEraser"},
    {&Ui_MainWindow::action_ToolMove, "ToolMove"},
    {&Ui_MainWindow::action_ToolBucket, "ToolBucket"},
    {&Ui_MainWindow::action_ToolGradient, "ToolGradient"},
    {&Ui_MainWindow::action_ToolFill, "ToolFill"},
    {&Ui_MainWindow::action_ToolFillLasso, "ToolFillLasso"},
    {&Ui_MainWindow::action_ToolSelect, "ToolSelect"},
    {&Ui_MainWindow::action_ToolLasso, "ToolLasso"},
    {&Ui_MainWindow::action_ToolWand, "ToolWand"},
    {&Ui_MainWindow::action_ToolSelectPen, "ToolSelectPen"},
    {&Ui_MainWindow::action_ToolSelectErase, "ToolSelectErase"},
    {&Ui_MainWindow::action_ToolObject, "ToolObject"},
    {&Ui_MainWindow::action_toolDivide, "ToolDivide"},
    {&Ui_MainWindow::action_ToolText, "ToolText"},
    {&Ui_MainWindow::action_ToolSpoit, "ToolSpoit"},
    {&Ui_MainWindow::action_ToolHand, "ToolHand"},
};

// Actions outside the binding table whose key sequence a re-binding also takes off.
QAction* Ui_MainWindow::*const kAlsoCleared[] = {
    &Ui_MainWindow::action_FileExportBase64,  &Ui_MainWindow::action_FilterUnsharpMask,
    &Ui_MainWindow::action_FilterLineConcent, &Ui_MainWindow::action_FilterLineRyusen,
    &Ui_MainWindow::action_FilterLineUrchin,  &Ui_MainWindow::action_SelectFore,
    &Ui_MainWindow::action_SnapAdd3D,         &Ui_MainWindow::action_ViewBG,
    &Ui_MainWindow::action_ToolLiquify,
};

MainWindow::TShortcutEditorRunner gEditorRunner;

bool RunShortcutEditor()
{
    DialogShortcut dialog(nullptr);
    return dialog.exec() == QDialog::Accepted;
}

// The key sequence of a chord text. The chords come from the user's file, so one that
// names no key Qt knows (it would answer every key Qt cannot name) or more than one key
// (which the editor never makes) gives none.
QKeySequence ChordSequence(const QString& chord, const std::function<void(const QString&)>& log)
{
    const QKeySequence sequence(chord, QKeySequence::NativeText);
    if (sequence.isEmpty()) return sequence;
    const int key = sequence[0] & ~int(Qt::KeyboardModifierMask);
    if (sequence.count() == 1 && key != Qt::Key_unknown && key != 0) return sequence;
    log("Shortcut not bound: " + chord);
    return QKeySequence();
}

} // namespace

MainWindow::TShortcutEditorRunner MainWindow::SetShortcutEditorRunner(TShortcutEditorRunner runner)
{
    TShortcutEditorRunner previous = std::move(gEditorRunner);
    gEditorRunner = std::move(runner);
    return previous;
}

// The action itself carries the key, within the main window: one shortcut per chord, so
// a key press triggers the command once, and a disabled action's key does nothing. The
// action joins the main window's own actions so that its key works whether or not a
// menu or bar shows it.
void MainWindow::AssignShortcutTo(QAction* action, QKeySequence sequence)
{
    if (!action || sequence.isEmpty()) return;
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcut(sequence);
    if (QWidget* owner = action->parentWidget()) owner->addAction(action);
}

void MainWindow::InitShortcutCustom()
{
    CMistHeronShortcut* table = Man()->Shortcut();
    if (!table) return;
    for (const NBinding& b : kBindings) {
        const QString chord = table->GetShortcut(QString::fromLatin1(b.id));
        AssignShortcutTo(m_ui->*b.action,
                         ChordSequence(chord, [this](const QString& line) { addDebug(line); }));
    }
}

// The About entries' roles matter only where the platform moves them into an
// application menu; elsewhere they change nothing.
void MainWindow::InitShortcut()
{
    m_ui->action_HelpQt->setMenuRole(QAction::AboutQtRole);
    m_ui->action_HelpAbout->setMenuRole(QAction::AboutRole);
    AssignShortcutTo(m_ui->action_WindowShowHide, QKeySequence(Qt::Key_Tab));
    m_ui->action_FileClose->setShortcut(QKeySequence::Close);
    InitShortcutCustom();
    // Tab, Up and Down are commands only where no field is being typed in.
    QCoreApplication::instance()->installEventFilter(new TextEntryKeys(this));
    // The letter keys keep their commands under a layout of another script alone.
    QCoreApplication::instance()->installEventFilter(new LatinShortcutKeys(this));
}

void MainWindow::ClearShortcut()
{
    const QKeySequence none(QString(), QKeySequence::NativeText);
    for (const NBinding& b : kBindings)
        if (b.cleared) (m_ui->*b.action)->setShortcut(none);
    for (QAction* Ui_MainWindow::*action : kAlsoCleared) (m_ui->*action)->setShortcut(none);
}

// The chords are edited only while no document is open, and take effect at the next
// start: the program closes once they are saved. A failed save is told and the program
// stays open, so that the new chords are not lost with it.
void MainWindow::onFileShortcut()
{
    endFloating(true);
    if (zelk::HQ()->hasOpenChild()) return;
    CMistHeronShortcut* table = Man()->Shortcut();
    if (!table) return;
    table->backup = table->commands;
    const bool accepted = gEditorRunner ? gEditorRunner() : RunShortcutEditor();
    if (!accepted) {
        table->commands = table->backup;
        return;
    }
    ClearShortcut();
    InitShortcutCustom();
    if (!table->Save(m_files.shortcut)) {
        // The program stays open with the new chords, so the window answers to them
        // alone: a row that re-binding leaves in place drops an old key the editor gave
        // to another command, or the key would be bound twice and do neither.
        for (const NBinding& b : kBindings)
            if (!b.cleared) (m_ui->*b.action)->setShortcut(QKeySequence());
        InitShortcutCustom();
        addDebug("Failed to save " + m_files.shortcut);
        NMessage m;
        m.parent = this;
        m.text = "Failed to save the shortcut settings";
        m.informative = QDir::toNativeSeparators(m_files.shortcut);
        ShowMessage(m);
        return;
    }
    NMessage m;
    m.icon = QMessageBox::Information;
    m.parent = this;
    m.text = Str(87);
    ShowMessage(m);
    close();
}
