// The program's one main window: its constructor wires the front end together in a fixed
// order, its event overrides decide how start-up finishes (first show), how activation
// and keys reach the active canvas window and how the program shuts down (close, once).
// It is also the sink of the diagnostic lines (debug and benchmark logs) and holds the
// shared network access of the web functions.
//
// Everything here runs on the GUI thread.
#pragma once

#include "_vazav/brush/symmetry.h"
#include "app/canvas/canvas_host.h"
#include "app/mainwindow/dock_sources.h"
#include "app/mainwindow/menu_rule_sources.h"
#include "app/mainwindow/option_bars.h"
#include "app/settings/autosave.h"
#include "app/settings/brush_list_model.h"
#include "app/settings/data_folder.h"
#include "app/settings/list_files.h"
#include "app/settings/option_keys.h"
#include "app/settings/settings_panels.h"
#include "app/shell/message_box.h"
#include "app/shell/tablet_application.h"
#include "zelk/effect/grad_map_maker.h"

#include <QByteArray>
#include <QKeySequence>
#include <QMainWindow>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct NEnvBinding;
class DockPanel;
class QAction;
class QDockWidget;
class QMenu;
class QNetworkReply;
class QSettings;
class QTimer;
class QToolBar;
class Ui_MainWindow;
class WidgetCanvas;
class WidgetBrush;
class WidgetBrushControl;
class WidgetBrushPreview;
class WidgetBrushSize;
class WidgetCentral;
class WidgetColor;
class WidgetColorHistory;
class WidgetLayer;
class WidgetNavi;
class WidgetPalette;
class WidgetReference;
class WindowStateManager;

// The tools by number, as a tool is remembered and restored. 3 is no tool; the liquify
// tool has no number of its own.
enum TToolIndex : int {
    ToolIndexBrush = 0,
    ToolIndexEraser = 1,
    ToolIndexDot = 2,
    ToolIndexNone = 3,
    ToolIndexMove = 4,
    ToolIndexBucket = 5,
    ToolIndexGrad = 6,
    ToolIndexFill = 7,
    ToolIndexFillLasso = 8,
    ToolIndexSelect = 9,
    ToolIndexLasso = 10,
    ToolIndexWand = 11,
    ToolIndexSelectPen = 12,
    ToolIndexSelectErase = 13,
    ToolIndexText = 14,
    ToolIndexPath = 15,
    ToolIndexDiv = 16,
    ToolIndexSpoit = 17,
    ToolIndexHand = 18,
    TOOL_INDEX_COUNT = 19,
};

class MainWindow : public QMainWindow, public IShellMainWindow, public ICanvasHost {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui_MainWindow* Ui() const { return m_ui; }
    WidgetCentral* Central() const { return m_central; }
    const NDataFiles& DataFiles() const { return m_files; }
    CMistHeronAutoSave& AutoSaver() { return m_autoSave; }
    // The 19 tool actions of the tool bar, in tool order.
    const std::vector<QAction*>& ToolActions() const { return m_toolActions; }

    // The active canvas window (null when none) and every open one in creation order.
    WidgetCanvas* AC() const;
    std::vector<WidgetCanvas*> Children() const;

    void setComicMode(bool on);
    bool ComicMode() const { return m_comicMode; }
    int LanguageIndex() const { return m_languageIndex; }
    std::vector<zelk::CGradMapMaker>& Grads() { return m_grads; }
    int GradsIndex() const { return m_gradsIndex; }
    // The gradient list at start: grad.xml, else the built-in gradients; the tool's chip
    // is bound to the current gradient.
    void openGrads();
    // The current gradient: the index brought inside the list; the chip drawn again.
    void SetGradsIndex(int index);
    // The gradient tool's colour mode set to "Custom" (the editor is not opened again).
    void setGradsCustom();
    // grad.xml written a few seconds after the last call, so edits survive a crash.
    void scheduleGradsSave();
    // grad.xml written now (a pending timed write with it); false, logged, when it
    // could not be.
    bool saveGrads();

    // Start-up texts. TranslateActions puts the active language's catalogue text on every
    // menu and action that has one (six Brush commands add "..."); a missing text keeps the
    // built-in one. RemoveActionsKakkoMac removes the trailing "(&X)" accelerator from the
    // menus and actions marked for it. sMenu and sAction set a title or text unless it is empty.
    void TranslateActions();
    void RemoveActionsKakkoMac();
    static void sMenu(QMenu* menu, QString text);
    static void sAction(QAction* action, QString text);
    // The main window's own text of id (Trans_StrMain).
    static QString Str(int id);

    // The menu actions connected by name, with the number of connections made.
    int InitConnect();

    // Diagnostic lines: numbered lines into the debug log while it is shown and its box
    // is checked; timing lines into the benchmark log while it is shown.
    void addDebug(const QString& text) override;
    void addDebugWM(QString text);
    void addDebug(const std::vector<std::wstring>& lines);
    void addBench(const QString& text) override;
    void addBench(const std::vector<std::wstring>& lines);
    void setDebug(int index, const QString& text) override;
    void setDebugFps(int index, const QString& label, int64_t ms) override;
    void beginBench();
    void endBench(QString label);
    void updateStautsAutoSave(QString text);
    // The network access shared by the web functions, made on first use.
    void initHttp();
    // The web commands: a store brush downloaded by its id, the sketch service's token
    // asked for, the active canvas posted to the sketch service.
    void onBrushDownload(int id);
    void onPixivSketchToken();
    void onPixivSketchPost();
    // Frees what every open canvas window can rebuild; their documents and undo steps stay.
    void heapSecure() override;

    // ---- documents ----
    // The last step of every new or opened document window: placed maximised in the
    // central area, given its document name, marked ready, titled, and fitted when the
    // document is larger than the window.
    void AfterInitChild(WidgetCanvas* canvas, const std::wstring& name);
    void updateAllChildTitle() override;
    // The recent-file and recent-folder entries of the File menu from the lists.
    void updateMRUActions();
    static QString tooManyDocumentsText();
    // The remembered folders of the file dialogs ("main/saveFolder", "main/openFolder",
    // "main/openLayerFolder", "main/bsEditorFolder"): the stored text, or the desktop
    // folder when none is stored. Setters store the text unchanged.
    QString getOpenFolder() const;
    void setOpenFolder(const QString& folder);
    QString getBsEditorFolder() const;
    void setBsEditorFolder(const QString& folder);
    // The absolute folder of the file at path becomes the save folder.
    void setSavePath(const QString& path);
    QString fileOpenDialog();
    void fileOpenFolder(const QString& folder);
    // Recent entry index; outside the list nothing happens.
    void onFileMRU(int index);
    void onFileMRUFolder(int index);

    // ---- option-bar, snap, selection-operation and liquify commands ----
public slots:
    // Snap kind of button type 1 .. 9 (the kind one less); refused while busy.
    void onSnap(int type);
    // The Snap menu's parallel item: the parallel guide, and its editing toggled.
    void onSnapParaShortcut();
    // A 3D layer (the Layer menu's command), then the operation tool to place its guide.
    void onSnapAdd3D();
    void onSnapDraw();
    void onSnapDrawFade();
    void onSnapSave();
    // Saved guide n of the active document becomes current and moves to the front.
    void loadSnap(int index);
    void onSnap0() { loadSnap(0); }
    void onSnap1() { loadSnap(1); }
    void onSnap2() { loadSnap(2); }
    void onSnap3() { loadSnap(3); }
    void onSnap4() { loadSnap(4); }
    void onSnap5() { loadSnap(5); }
    void onSnap6() { loadSnap(6); }
    void onSnap7() { loadSnap(7); }
    void onSnap8() { loadSnap(8); }
    void onSnap9() { loadSnap(9); }
    // Only the checks of the selection operations (resp. liquify modes) follow type.
    void onSelectOp(int type);
    void onLiquifyType(int type);

public:
    bool comicMode() const { return m_comicMode; }
    bool darkMode() const;
    // The line width a new panel frame is offered, the last one accepted in the run.
    int FrameLineWidth() const { return m_frameWidth; }
    void SetFrameLineWidth(int width) { m_frameWidth = width; }

private:
    // A stroke copies the control record when it starts: the selection operation,
    // liquify mode and symmetry chosen meanwhile are written once no stroke may read.
    struct NPendingControl {
        int selectOp = -1;
        int liquifyMode = -1;
        bool brush = false, shape = false;
        zelk::CVazavBrushSymmetry brushSymmetry, shapeSymmetry;
        bool retryQueued = false;
    } m_pendingControl;
    void writeControlBetweenStrokes();
    void setSelectOperation(int op);
    void setLiquifyMode(int mode);
    void setSymmetry(bool shape, int index);
    void onSnapWrapper(int type);
    void checkOnly(QAction* const* actions, int count, int index);

    // ---- Filter, Color, Brush, View, Animation, Window and Help menus ----
public:
    // The common guard of the filters: false while the canvas is busy; else a
    // transform in progress is cancelled, the floating edit committed and the active
    // canvas window (possibly none) stored through canvas.
    bool checkBeforeFilter(WidgetCanvas** canvas);
    // The canvas's next-or-previous frame; only in animation mode and not while a
    // transform floats.
    void onionSelect(bool up);
    // 0 .. 2 invert the animation, first-frame and next/previous switches, 3 toggles
    // the timeline, 4 runs its settings; then the frame display follows.
    void onionOption(int kind);
    void AfterCMSChanged();
    // The language of the next start; another one than the current closes the window.
    void onHelpLangIndex(int index);
    void setDarkMode(bool on);

public slots:
    void afterFilter(WidgetCanvas* canvas);
    // The gradient bar into the control record (the argument is ignored).
    void updateGradPreview(int);
    void onFilterLevel();
    void onFilterBright();
    void onFilterHue();
    void onFilterToneCurve();
    void onFilterPoster();
    void onFilterColorBalance();
    void onFilterNegaPosi();
    void onFilterMonoY();
    void onFilterMonoRGB();
    void onFilterChannelOp();
    void onFilterChromaticAberration();
    void onFilterGradMap();
    void onFilterGauss();
    void onFilterMotionBlur();
    void onFilterRadialBlur() {}
    void onFilterLensBlur();
    void onFilterMedian() {}
    void onFilterUnsharpMask();
    void onFilterMosaic();
    void onFilterExtract();
    void onFilterSwirl();
    void onFilterWave();
    void onFilterCloud();
    void onFilterSand();
    void onFilterWagara();
    void onFilterNoise();
    void onFilterLineConcent();
    void onFilterLineRyusen();
    void onFilterLineUrchin();
    void onColorSelectedPalette();
    void onColorRestore();
    void onColorGradEdit();
    void onBrushStore();
    void onBrushAdd();
    void onBrushAddMaterial();
    void onBrushAddScript();
    void onBrushAddGroup();
    void onBrushDuplicate();
    void onBrushRemove();
    void onBrushSizeEdit();
    void onBrushExport();
    void onBrushImport();
    void onBrushInitBase();
    void onBrushBS();
    void onViewZoomIn();
    void onViewZoomOut();
    void onViewZoomAdjust();
    void onViewZoom100();
    void onViewZoom200();
    void onViewFlip();
    void onViewFlipInit();
    void onViewRight();
    void onViewLeft();
    void onViewActiveLayer();
    void onViewCMS();
    void onViewCMSProof();
    void onViewCMSSettings();
    void onViewGrid();
    void onViewGridSettings();
    void onViewPixelGrid();
    void onViewGuides();
    void onViewBrushSize();
    void onViewComicShow();
    void onViewComicSettings();
    void onViewTrans();
    void onViewCheckerDark();
    void onViewBG();
    void onViewAnime() { onionOption(0); }
    void onViewAnimeBase() { onionOption(1); }
    void onViewAnimeNextPrev() { onionOption(2); }
    void onViewTimeline() { onionOption(3); }
    void onViewTimelineSettings() { onionOption(4); }
    void onViewAnimeUpper() { onionSelect(true); }
    void onViewAnimeLower() { onionSelect(false); }
    void onViewAnimeBright();
    void onViewAnimeOpacity();
    void onWindowNewView();
    void onWindowInitialize();
    void onWindowStyle(QAction* action);
    void onHelpOfficial();
    void onHelpAbout();
    void onHelpStaff();
    void onHelpDebugDialog();
    void onHelpRestoreBrushMH();
    void onHelpRestoreGrads();
    void onHelpUseMhConfig();
    void onHelpMT();
    void onHelpEventThread();
    void onHelpBrushDirty();
    void onHelpFastQVP();
    void onHelpDebugUpdateRegion();
    void onHelpDebugShowStroke();
    void onHelpDebugShowFragment();
    void onHelpDebugLayer();
    void onHelpDebug0() {}
    void onHelpDebug1() {}
    void onHelpDebug2() {}
    void onHelpDebug3() {}
    void onHelpDebug4() {}
    void onHelpLangAuto() { onHelpLangIndex(0); }
    void onHelpLangEnglish() { onHelpLangIndex(1); }
    void onHelpLangJapanese() { onHelpLangIndex(2); }
    void onHelpLangChineseSimp() { onHelpLangIndex(3); }
    void onHelpLangChineseTrad() { onHelpLangIndex(4); }
    void onHelpLangKorean() { onHelpLangIndex(5); }
    void onHelpLangPortugues() { onHelpLangIndex(6); }
    void onHelpLangSpanish() { onHelpLangIndex(7); }
    void onHelpLangGerman() { onHelpLangIndex(8); }
    void onHelpLangFrench() { onHelpLangIndex(9); }
    void onHelpLangRussian() { onHelpLangIndex(10); }
    void onHelpLangHindi() { onHelpLangIndex(11); }
    void onHelpLangBengali() { onHelpLangIndex(12); }
    void onHelpLangPolish() { onHelpLangIndex(13); }

    // ---- transforms, frame export and rasterize ----
public slots:
    // The Select menu's and the selection bar's transform commands: after the guard and
    // the commit, a running transform is committed, else one of their kind begins.
    void onSelectTransform();
    void onSelectTransformTransform();
    void onSelectTransformFree();
    void onSelectTransformMesh();
    void onSelectMesh();
    // The File menu's frame export to numbered PNG files and rasterize into a new
    // canvas, after the File guards.
    void onFileSerial();
    void onFileRasterize();

private:
    void runTransformCommand(int mode);

    // ---- Edit, Select and Layer menus ----
public slots:
    // The Edit menu's commands of the active canvas window: after the busy guard a
    // transform in progress is dropped (undo and redo commit it), then the commit.
    void onEditUndo();
    void onEditRedo();
    void onEditCut();
    void onEditCopyMerged();
    void onEditTrimming();
    void onEditResolution();
    void onEditResize();
    void onEditRotateLeft();
    void onEditRotateRight();
    void onEditMirror();
    // kind 0 all, 1 none, 2 inverted; any other kind changes no selection.
    void onSelect(int kind);
    void onSelectAll() { onSelect(0); }
    void onSelectDeselect() { onSelect(1); }
    void onSelectInverse() { onSelect(2); }
    // kind 0 grows, 1 shrinks the selection by the width the user gives.
    void onSelectExpand(int kind);
    void onSelectExpand() { onSelectExpand(0); }
    void onSelectContract() { onSelectExpand(1); }
    // The selection from the current layer: mode 0 its opacity, 1 its brightness.
    void onSelectFromLayer(int mode);
    void onSelectFromLayerOpacity() { onSelectFromLayer(0); }
    void onSelectFromLayerBrightness() { onSelectFromLayer(1); }
    void onSelectFore();
    void onSelectHighlight();
    void onSelectBorder();

    // The Layer menu. New layers of each kind above the current one.
    void onLayerAdd1();
    void onLayerAdd8();
    void onLayerAdd32();
    void onLayerAdd64();
    void onLayerAddARGB();
    void onLayerAddDensity();
    void onLayerAddPen();
    void onLayerAddAdjust();
    void onLayerAdd3D();
    void onLayerAddFolder();
    void onLayerAddMask() { addMaskStencil(0); }
    void onLayerAddStencil() { addMaskStencil(1); }
    // 0 a mask layer, 1 a stencil layer; the panels are refreshed in any case.
    void addMaskStencil(int which);
    void onLayerAddLM();
    void onLayerRemoveLM();
    void onLayerApplyLM();
    void onLayerEnableLM();
    void onLayerDuplicate();
    void onLayerRemove();
    void onLayerMerge();
    void onLayerMergeFolder();
    void onLayerCombineInFolder();
    void onLayerMergeAll();
    // The panel material's division and a new panel frame, each asked of the user.
    void onLayerMaterialDivide();
    void onLayerMaterialAddKoma();
    // The current layer's flags, through the layer dock's property strip.
    void onLayerVisible();
    void onLayerProtectAlpha();
    void onLayerClipping();
    void onLayerLock();
    void onLayerDraft();
    void onLayerConvert64();
    void onLayerConvert32();
    void onLayerConvert8();
    void onLayerConvert1();
    // An 8-bit layer becomes a mask (stencil), a stencil a mask (and the reverse), and a
    // mask given the mask command (a stencil the stencil command) a plain layer again.
    void onLayerConvertMask();
    void onLayerConvertStencil();
    void onLayerFill();
    void onLayerClear();
    void onLayerClearThrough();
    void onLayerRotateV();
    void onLayerRotateH();
    // position 0 .. 8: top left, top centre, ... bottom right of the canvas.
    void onLayerAlign(int position);
    void onLayerAlign0() { onLayerAlign(0); }
    void onLayerAlign1() { onLayerAlign(1); }
    void onLayerAlign2() { onLayerAlign(2); }
    void onLayerAlign3() { onLayerAlign(3); }
    void onLayerAlign4() { onLayerAlign(4); }
    void onLayerAlign5() { onLayerAlign(5); }
    void onLayerAlign6() { onLayerAlign(6); }
    void onLayerAlign7() { onLayerAlign(7); }
    void onLayerAlign8() { onLayerAlign(8); }
    void onLayerRotateDegree();
    void onLayerMaterialProperty();
    // The line width and colour of the current frame material, through its dialog.
    void showMaterialProperty();
    void onLayerMaterialRasterize();

private:
    // The pen's eraser end: set while it switched the tool, with the tool it replaced.
    bool m_tailMode = false;
    int m_tailTool = 0;

public:
    // ---- the guards of every command ----
    // True, with a line in the debug log, while the active canvas is busy: a stroke
    // is drawn, a pointer button is down, the engine works, an edit holds the canvas
    // or a long operation runs, the brush queue still holds events, or a modal dialog
    // is open. False without an active canvas.
    bool isMenuForbidden();
    // Commits the active canvas's floating move, transform or (with b) liquify.
    void endFloating(bool b = true);
    // The undo bar's undo and redo buttons enabled by what the active document's
    // history can undo and redo; both off without one.
    void updateUndoRedo();

    // ---- panel refresh ----
    void vazavUpdate(int32_t flags) override;

    // ---- what a canvas window asks of the main window ----
    QWidget* hostWidget() override { return this; }
    void updateSnapButton() override;
    void colorHistoryAdd() override;
    void autoSaveClean(WidgetCanvas* canvas) override;
    bool isWheelForbidden() override;
    void SetTailMode(bool eraser) override;
    int brushCoord() override { return m_brushCoord; }
    bool saveQvpFast() override { return m_saveQvpFast; }
    QString getSaveFolder() override;
    void setSaveFolder(const QString& folder) override;
    QString getOpenLayerFolder() override;
    void setOpenLayerFolder(const QString& folder) override;
    void updateCanvasTitle(WidgetCanvas* canvas) override;
    void updateStatusTitle() override;
    bool showHeronButton() override { return m_showHeronButton; }
    bool showPixivButton() override { return m_showPixivButton; }
    bool showBrushSizeSetting() override;
    bool takeForceRelayout() override;
    void execResolutionDialog(WidgetCanvas* canvas) override;
    void execResizeDialog(WidgetCanvas* canvas) override;
    void importAsLayer(WidgetCanvas* canvas, const QString& path) override;
    int clipboardChoice() override;
    void updateNavigator() override;
    void updateReference() override;
    void propPopupVector(int layer, int object) override;
    void propPopup(int layer) override;
    int transformFilter() override;
    void hideTransformPanels() override;
    void updateTransformCaption() override;
    void ShowMaterialProp() override;
    void AfterUndoRedo() override;

    // What the application object hands on.
    void OpenRequested(const QString& path) override;
    void AddDebug(const QString& line) override;
    void TabletProximity(QTabletEvent* e) override;
    void MemoryShort() override;
    void DropDisplayCaches() override;
    bool OperationRunning() const override;
    // For a program about to end unasked (a signal, the display gone): every edited
    // document written whole to its autosave folder, where the next start offers it.
    void saveDocumentsBeforeEnd();
    // The same, then the settings and lists as a close writes them.
    void saveBeforeEnd();

    // ---- settings and list files ----
    // The option keys as read and as last collected from their owners.
    const COptionRecord& Options() const { return m_options; }
    COptionRecord& Options() { return m_options; }
    QString Uuid() const { return m_uuid; }
    std::vector<double>& BrushSizes() { return m_brushSizes; }
    NPaletteSlots& Palettes() { return m_palettes; }
    TPalette& ColorHistory() { return m_colorHistory; }
    NBrushList& BrushList() { return m_brushList; }
    NBrushList& EraserList() { return m_eraserList; }
    // The panels and the autosave controller, handed over when they are made; null
    // until then.
    void SetPalettePanel(IPalettePanel* panel) { m_palettePanel = panel; }
    void SetColorHistoryPanel(IColorHistoryPanel* panel) { m_historyPanel = panel; }
    void SetBrushListPanel(IBrushListPanel* panel) { m_brushListPanel = panel; }
    // The palette panel's current slot.
    int PaletteSlot() const;
    // Shows that group in the palette dock (a slot outside 0 .. 15 shows group 0).
    void SetPaletteSlot(int slot);

    void openSettingsBrushSize();
    bool saveSettingsBrushSize();
    void openSettingsBrush();
    void openSettingsBrushGroup();
    // False, with the warning "Failed to save brush list", when either list failed.
    bool saveSettingsBrush();
    QString PalettePath(int slot) const;
    void openSettingsColorPalette();
    // A palette file into a slot; one that gives no colour keeps the slot (false).
    bool openSettingsColorPalette(const QString& file, int slot);
    bool saveSettingsColorPalette(const QString& file, int slot);
    bool saveSettingsColorPalette();
    bool importSettingsACO(const QString& file, int slot);
    bool exportSettingsACO(const QString& file, int slot);
    void openSettingsColorHistory();
    bool saveSettingsColorHistory();
    // The palettes, the colour history or the brush sizes changed: they are saved a few
    // seconds later (again after every further change), so that a crash loses little.
    void listsChanged();
    static constexpr int LIST_SAVE_DELAY_MS = 3000;
    bool listSavePending() const;
    // Restores the layout of the start-up snapshot.
    void initSettings();
    // One line about a settings or list file: the warning output and the debug log.
    void settingsLog(const QString& line);
    // A yes-or-no key of Config.ini into *out; false, with *out untouched, when it is not
    // stored or is refused (then said in one line).
    bool storedBool(const char* key, bool* out);
    // Tells the user where the list files that did not read whole were kept (files[i]
    // as kept[i]): the lists are saved over them later.
    void tellKeptLists(const QStringList& files, const QStringList& kept);

    // ---- keyboard shortcuts ----
    // Puts sequence on action (nothing when it is empty): the menus show it beside the
    // command, and it triggers the action while the main window is active and the action
    // enabled.
    void AssignShortcutTo(QAction* action, QKeySequence sequence);
    // Every customisable command's chord from the shortcut table onto its action.
    void InitShortcutCustom();
    // Takes the key sequence off the actions that a re-binding gives new ones.
    void ClearShortcut();
    // Runs the shortcut editor modally on the shortcut table; true when it was accepted.
    using TShortcutEditorRunner = std::function<bool()>;
    // Replaces the editor's runner (an empty one restores the real editor); returns the
    // previous one, so that a test can answer in place of the user.
    static TShortcutEditorRunner SetShortcutEditorRunner(TShortcutEditorRunner runner);

public slots:
    void onHelpConfig();
    void onColorImportPalette();
    void onColorExportPalette();
    void onColorImportACO();
    void onColorExportACO();
    // The File menu.
    // A new canvas from the new-canvas dialog; refused while the active canvas is busy.
    void onFileNew();
    void onFileOpen();
    void onFileSave();
    void onFileSaveAs();
    void onFileSaveAsDate();
    void onFileClose();
    void onFileOpenAsLayer();
    // A new canvas from a clipboard, asking which one when both could serve; the two
    // makers do nothing while their clipboard is empty.
    void onFileNewClip();
    void fileNewClipOwn();
    void fileNewClipSys();
    // The Edit menu's layer copy and paste, passed to the active canvas window.
    void onEditCopy();
    void onEditPaste();
    // The autosave backup folder in the system's file browser.
    void onFileAutoBackup();
    void onFileMRU0() { onFileMRU(0); }
    void onFileMRU1() { onFileMRU(1); }
    void onFileMRU2() { onFileMRU(2); }
    void onFileMRU3() { onFileMRU(3); }
    void onFileMRU4() { onFileMRU(4); }
    void onFileMRU5() { onFileMRU(5); }
    void onFileMRU6() { onFileMRU(6); }
    void onFileMRU7() { onFileMRU(7); }
    void onFileMRUFolder0() { onFileMRUFolder(0); }
    void onFileMRUFolder1() { onFileMRUFolder(1); }
    void onFileMRUFolder2() { onFileMRUFolder(2); }
    void onFileMRUFolder3() { onFileMRUFolder(3); }
    void onFileMRUFolder4() { onFileMRUFolder(4); }
    void onFileMRUFolder5() { onFileMRUFolder(5); }
    void onFileMRUFolder6() { onFileMRUFolder(6); }
    void onFileMRUFolder7() { onFileMRUFolder(7); }
    void replyFinished(QNetworkReply* reply);
    // Keyboard shortcuts: the editor, only while no canvas window is open.
    void onFileShortcut();

    // ---- menu states ----
    // Each brings one top-level menu and its submenus up to date from the model.
    void updateFileMenu();
    void updateEditMenu();
    void updateLayerMenu();
    void updateFilterMenu();
    void updateSelectMenu();
    void updateSnapMenu();
    void updateColorMenu();
    void updateBrushMenu();
    void updateToolMenu();
    void updateViewMenu();
    void updateAnimeMenu();
    void updateWindowMenu();
    void updateHelpMenu();
    // The end of every layer command: the layer and navigator panels and the canvas.
    void AfterEditLayer();
    // A dialog had the keyboard: the keys it saw held are forgotten.
    void AfterShowDialog();
    void SetColorPickerSource(IColorPickerSource* s) { m_colorPickerSource = s; }
    void SetPaletteSource(IPaletteSource* s) { m_paletteSource = s; }
    void SetBrushListSource(IBrushListSource* s) { m_brushListSource = s; }
    void SetPanelVisibilitySource(IPanelVisibilitySource* s) { m_panelSource = s; }
    // Why the canvas cannot be touched now (a stroke, a pressed button, engine work,
    // queued brush events, a long operation, a modal dialog), or null when it can; null
    // without one.
    static const char* canvasBusy(WidgetCanvas* w);
    bool PanelsHidden() const { return m_panelsHidden; }
    void SetPanelsHidden(bool hidden) { m_panelsHidden = hidden; }

public slots:
    void onFileMenu() { updateFileMenu(); }
    void onEditMenu() { updateEditMenu(); }
    void onLayerMenu() { updateLayerMenu(); }
    void onFilterMenu() { updateFilterMenu(); }
    void onSelectMenu() { updateSelectMenu(); }
    void onSnapMenu() { updateSnapMenu(); }
    void onColorMenu() { updateColorMenu(); }
    void onBrushMenu() { updateBrushMenu(); }
    void onToolMenu() { updateToolMenu(); }
    void onViewMenu() { updateViewMenu(); }
    void onAnimeMenu() { updateAnimeMenu(); }
    void onWindowMenu() { updateWindowMenu(); }
    void onHelpMenu() { updateHelpMenu(); }
    void onMenuHide();

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

    // Steps of start-up and shutdown that the front end's later parts fill in; each runs
    // where the constructor, the events and the close handling call it.
    void InitToolbar();
    void InitWidgets();
    void InitShortcut();
    void initSymmetry();
    void updateMenus();
    // The start-up tick's later duties: the autosave recovery offer, the crash
    // marker's removal and the advertisement window.
    void autoSaveRecover();
    void removeAbortMarker();
    void showAdvertisement();
    void setWidgetsTabKey(bool on);
    void setWidgetsVisible(bool on);
    void openSettings();
    void saveSettings();

    // ---- tool and option bars ----
public:
    const NOptionBars& Bars() const { return m_bars; }
    // The 16 brush and the 11 shape symmetry presets.
    const zelk::CVazavBrushSymmetry* BrushSymmetryPresets() const { return m_brushSymmetry; }
    const zelk::CVazavBrushSymmetry* ShapeSymmetryPresets() const { return m_shapeSymmetry; }
    // The tool actions onto the tool bar, in groups.
    void SetToolBarAction();
    // Small icons (75 %, never under 18 pixels) while small is set.
    void setSmallIcon(bool small);

public slots:
    // Bars into the control record (skipped while a stroke may read it) and the
    // enabled states that follow the bars; the document-dependent bar buttons.
    void applyControl();
    void updateControl();
    // The snap action of the current snap kind is checked, the others not.
    void applySnapButton();
    void onBucketLeakChanged(bool on);
    void onWandLeakChanged(bool on);
    void onFillLassoLeakChanged(bool on);
    // What the bar controls reach; the commands come with the command surface.
    void onBarDotAlphaChange(int value);
    void onBarFillAlphaChange(int value);
    void onBarFillLassoAlphaChange(int value);
    void onBarBucketToleranceChange(int value);
    void onBarWandToleranceChange(int value);
    void onBarFillLassoToleranceChange(int value);
    void onBarLiquifyValueChange(int value);
    void onBarDotPxChange(int index);
    void onBarDotAAChange(bool aa);
    void updateBrushPreview();
    void onBarLiquifyValueReleased();
    void onBarMoveEach(bool on);
    void onBarMoveDetermin();
    void onBarMoveLeft(bool);
    void onBarMoveUp(bool);
    void onBarMoveDown(bool);
    void onBarMoveRight(bool);
    void onDivideButton();
    void onGradFill(int index);
    void onSnapOff();
    void onSnapParaButton();
    void onSnapXY();
    void onSnapFour();
    void onSnapRadial();
    void onSnapCircle();
    void onSnapCurve();
    void onSnap3D();
    void onSnapGrid();
    void onSnapSettingButton();
    void onSelectNew();
    void onSelectAdd();
    void onSelectSub();
    void onSelectAnd();
    void onLiquify0();
    void onLiquify1();
    void onLiquify2();
    void onLiquify3();
    void onLiquify4();
    void onLiquifyDone(bool);
    void onBrushShape(bool checked);
    void onDotShape(bool checked);
    void onBrushTypeIndex(int index);
    void onDotTypeIndex(int index);
    void onBrushSymmetry(bool checked);
    void onBrushSymmetryIndex(int index);
    void onShapeSymmetry(bool checked);
    void onShapeSymmetryIndex(int index);

private:
    void initOptionBars();
    void initOptionBarsMore();
    void connectOptionBars();
    // True while a canvas's brush thread draws or holds queued input: the control
    // record and the snap kinds are not written then.
    bool strokeMayRead() const;
    // The bar keys of Config.ini into the bars, and back.
    void readBarOptions();
    void collectBarOptions();
    NOptionBars m_bars;
    bool m_smallIcon = false;
    std::vector<std::pair<QToolBar*, QSize>> m_normalIconSizes;
    // The symmetry presets of the brush bar (15 used) and the fill bar (10 used);
    // the last of each stays "none".
    zelk::CVazavBrushSymmetry m_brushSymmetry[16];
    zelk::CVazavBrushSymmetry m_shapeSymmetry[11];

private:
    void readOptions();
    void collectOptions();
    void onRestoreFinished();
    // Every list file written; the names of those that could not be, but for the brush
    // lists, which tell of themselves.
    QStringList saveListFiles();
    void initDataFolder();
    void initLanguage();
    void InitAction();
    void InitMRU();
    void loadCurveImages();
    void shutdown();
    void timerFrequent();
    void timerRefresh();
    void timerAnts();
    void timerAd();
    // The start-up offer of what autosave kept, then the marker and the advertisement:
    // run after the start-up tick has returned, so no question waits inside a timer.
    void afterStartTick();
    // The autosave controller: its folders, host and settings at start-up, and one
    // tick with every open document.
    void initAutoSave();
    void readAutoSaveSettings();
    void autoSaveTick();
    // The open documents as the autosave controller takes them: a document's first
    // window drives its passes, the others add their activity.
    std::vector<NAutoSaveDocument> autoSaveDocuments();
    // Runs a File command on the active canvas after the guards.
    template <class F>
    void onActiveCanvas(F command);

    Ui_MainWindow* m_ui = nullptr;
    QSettings* m_settings = nullptr;
    QSettings* m_langSettings = nullptr;
    NDataFiles m_files;
    std::vector<zelk::CGradMapMaker> m_grads;
    // The list as this window last read or wrote grad.xml, or held when there was none;
    // empty when it did neither.
    std::string m_gradsOnDisk;
    int m_gradsIndex = 0;
    int m_languageIndex = 0;
    bool m_comicMode = true;
    bool m_initAA = true;
    bool m_showNaviRot = false;
    bool m_huion = false;
    int m_brushCoord = 0;
    bool m_saveQvpFast = true;
    bool m_firstShow = true;
    int m_timerFrequent = 0, m_timerRefresh = 0, m_timerAnts = 0, m_timerScroll = 0, m_timerStart = 0;
    // An impossible value, so that the first refresh tick counts as a canvas switch.
    WidgetCanvas* m_lastActive = reinterpret_cast<WidgetCanvas*>(~uintptr_t(0));
    uint64_t m_antsLast = 0;
    uint64_t m_antsInterval = 150;
    bool m_resizedDuringTransform = false;
    WidgetCentral* m_central = nullptr;
    std::vector<QAction*> m_toolActions;
    CMistHeronAutoSave m_autoSave;
    bool m_adjustIconSize = true;
    int m_frameWidth = 10;
    QString m_uuid;
    COptionRecord m_options;
    WindowStateManager* m_windowState = nullptr;
    std::vector<double> m_brushSizes;
    // The sizes as this window last read whole or wrote BrushSize.ini, or held when there
    // was none; empty when it did neither.
    std::vector<double> m_brushSizesOnDisk;
    NPaletteSlots m_palettes;
    TPalette m_colorHistory;
    // The history as this window last read whole or wrote ColorHistory.ini (empty when
    // there was no file); unset when it did neither.
    std::optional<TPalette> m_colorHistoryOnDisk;
    NBrushList m_brushList, m_eraserList;
    // Each list as this window last read whole or wrote its file, or held when there was
    // none; empty when it did neither.
    std::string m_brushListOnDisk, m_eraserListOnDisk;
    CFailureNotice m_brushListUnsaved;
    // The brush lists are written only once they hold what was read or the defaults.
    bool m_brushListsLoaded = false;
    IPalettePanel* m_palettePanel = nullptr;
    IColorHistoryPanel* m_historyPanel = nullptr;
    IBrushListPanel* m_brushListPanel = nullptr;
    // The lists' panel until the brush dock shows them.
    QTimer* m_listSaveTimer = nullptr;

    // ---- menu states ----
    bool PanelVisible(TMenuPanel panel) const { return m_panelSource && m_panelSource->PanelVisible(panel); }
    // The model write of the Snap menu; skipped while the brush thread may draw.
    void storeSnapReferenceCenter(WidgetCanvas* canvas);
    IColorPickerSource* m_colorPickerSource = nullptr;
    IPaletteSource* m_paletteSource = nullptr;
    IBrushListSource* m_brushListSource = nullptr;
    IPanelVisibilitySource* m_panelSource = nullptr;
    bool m_panelsHidden = false;

    // ---- tool selection ----
public:
    // The number of the current tool; 0 when none matches, so also for liquify.
    TToolIndex currentToolIndex() const;
    // The tool slot of a number; 3 and numbers outside 0 .. 18 do nothing.
    void setTool(int index);
    // The common tail of the tool slots: the canvas's captions, symmetry guide, floating
    // state and, when leaving the selection pen, its compacted mask; then the reset.
    void afterToolSelect(bool selectPen, int previousIndex, bool redraw);
    // Every tool action unchecked, every option bar hidden.
    void ClearToolSelect();
    // What every view shows as the symmetry guide follows the brush's or the shape
    // fill's symmetry; with refresh the active canvas is redrawn.
    void applySymmetry(bool refresh);

public slots:
    // While the active canvas is busy a tool slot changes nothing.
    void setBrushTool();
    void setEraserTool();
    void setDotTool();
    void setLiquifyTool();
    void setMoveTool();
    void setBucketTool();
    void setGradTool();
    void setFillTool();
    void setFillLassoTool();
    void setSelectTool();
    void setLassoTool();
    void setWandTool();
    void setSelectPenTool();
    void setSelectEraseTool();
    void setTextTool();
    void setPathTool();
    void setDivTool();
    void setSpoitTool();
    void setHandTool();

private:
    // The tool of a tool action's position (the tool number, liquify at 3) made current.
    void selectTool(int position);
    // Only the current tool's action checked.
    void checkCurrentToolAction();

    // ---- time-lapse recording ----
public slots:
    // The File menu's start and end of the active canvas's recording.
    void onFileLapseBegin();
    void onFileLapseEnd();

public:
    // The canvas windows' posting buttons reach the main window's commands through
    // these hooks; installed once by the composition root.
    static void installCanvasPostHooks();

    // ---- printing ----
public slots:
    // The active canvas window's picture to the printer, or to a PDF file.
    void onFilePrint();

    // ---- still-image export ----
public:
    QSettings* mainSettings() override { return m_settings; }

public slots:
    // The File menu's still exports of the active canvas, after the File guards.
    void onFileExport();
    void onFileExportCMYK();
    void onFileExportICO();
    void onFileExportBase64();

    // ---- docks and panel refresh ----
public:
    static constexpr int DOCK_COUNT = 10;
    // The docks in creation order (the first ten TMenuPanel values) and their contents;
    // null before InitWidgets and for the tool windows.
    QDockWidget* Dock(TMenuPanel panel) const;
    DockPanel* DockContent(TMenuPanel panel) const;
    WidgetColor* ColorDock() const { return m_widgetColor; }
    WidgetColorHistory* ColorHistoryDock() const { return m_widgetColorHistory; }
    WidgetPalette* PaletteDock() const { return m_widgetPalette; }
    // After the drawing colour changed: the colour dock reloads it and the palette's
    // selection follows.
    void AfterColorChanged();
    // The canvas's colour management changed: it is redrawn and the colour panels follow.
    void afterCMSChanged(WidgetCanvas* canvas);

public slots:
    // The end of the start-up restore: the docks the user had closed are closed again.
    void restoreWidgetsTabState();
    void onWindowShowHide();
    void onWindowColor();
    void onWindowColorHistory();
    void onWindowPalette();
    void onWindowBrushPreview();
    void onWindowBrushControl();
    void onWindowBrush();
    void onWindowNavigator();
    void onWindowLayer();
    void onWindowReference();
    void onWindowBrushSize();
    void onWindowStatus();
    void onColorTrans();
    void onColorSwap();
    void onColorInitialize();
    void onColorBar();
    void onColorWheel();
    void onColorClearPalette();
    void onColorLargePalette();
    void onColorLockPalette();
    // The Brush menu's steps through the brush dock's list, its editor and its rows.
    void onBrushNext();
    void onBrushPrev();
    void onBrushEdit();
    void onBrushListSimple();

private:
    class CRefreshTargets;
    void installDockHooks();
    // The navigator dock: its hooks, and its share of the refresh tick (a new active
    // canvas fits it again; after edits its picture is redrawn once the layer rests).
    void installNaviHooks();
    void naviTick(bool activeChanged);
    // The services and the window manager's entries of this window's docks withdrawn,
    // so that nothing reaches them once the window is gone.
    void releaseDocks();
    // The colour docks' keys of Config.ini into the docks, and back.
    void readDockOptions();
    void collectDockOptions();
    void toggleDock(TMenuPanel panel);
    // What follows a new drawing colour besides the colour dock.
    void colorFollowers();
    QDockWidget* m_docks[DOCK_COUNT] = {};
    DockPanel* m_dockPanels[DOCK_COUNT] = {};
    WidgetColor* m_widgetColor = nullptr;
    WidgetColorHistory* m_widgetColorHistory = nullptr;
    WidgetPalette* m_widgetPalette = nullptr;
    WidgetBrushPreview* m_widgetBrushPreview = nullptr;
    WidgetBrushControl* m_widgetBrushControl = nullptr;
    WidgetBrush* m_widgetBrush = nullptr;
    WidgetNavi* m_widgetNavi = nullptr;
    WidgetLayer* m_widgetLayer = nullptr;
    WidgetReference* m_widgetReference = nullptr;
    WidgetBrushSize* m_widgetBrushSize = nullptr;
    CDockMenuSources m_dockSources;
    // The layout from before all docks were hidden at once.
    QByteArray m_hiddenState;

    // ---- onion skin and playback ----
public slots:
    // The onion-skin colour dialog, modal; cancelling puts the colours back.
    void onViewAnimeSettings();
    // Shows the playback window (made on first use) with the document's rate, or hides it.
    void onViewAnimePlay();

    // ---- animation export ----
public slots:
    // The File menu's animated GIF and APNG exports of the active canvas, after the File
    // guards.
    void onFileExportAGIF();
    void onFileExportAPNG();
    void onFileExportMP4();

    // ---- environment, brush environment and pen-interface settings ----
public slots:
    // The modal settings dialogs of the File menu; OK applies every row at once.
    void onFileEnv();
    void onFileEnvBrush();
    void onFileStylusAPI();

public:
    // The pen-interface dialog, preset with the choice of this run, and the choice applied.
    void showDialogTabletAPI();
    // The engine's interface: 1, then the run's choice when one was made.
    void applyTabletSettings();
    // -1 until the user chose in this run; never stored.
    int tabletChoice() const { return m_tabletChoice; }
    // The live setting behind each row of the two dialogs, by the row's name.
    std::vector<NEnvBinding> envBindings();

private:
    int m_tabletChoice = -1;
    // The Wintab row's switch, kept for the run.
    bool m_wintabPressureStart = false;
    bool m_showHeronButton = true;
    bool m_showPixivButton = true;
};

// The main window, from its menus' creation on; null before.
MainWindow* Main();

class DialogDebug;
class DialogBench;
DialogDebug* GetDialogDebug();
DialogBench* GetDialogBench();
// Create the window on first call (child of the main window, "Debug Log" / "Benchmark
// Log", above the main window); every call shows it.
DialogDebug* CreateDialogDebug();
DialogBench* CreateDialogBench();
