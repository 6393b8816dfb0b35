// The brush list of the brush dock: shows the brush list or the eraser list through the
// engine-drawn list panel with a scroll bar on the right, makes the clicked brush the one
// strokes draw with, builds the default lists (the built-in brush files, else the 41
// presets, and the seven erasers), and reads and writes the list files.
//
// The main window keeps both lists (it reads and writes them at start and close); the
// widget is bound to them and keeps its own scroll positions. What it needs of the main
// window (the active canvas, the other brush docks, the debug log, the commands that
// edit the list) comes through NBrushListHooks.
//
// Threads: everything runs on the GUI thread. Making a brush current frees the record's
// curve tables and rewrites the shared tips and textures that a stroke reads, so it
// waits for the active canvas's brush thread to be idle first and changes nothing when
// the thread stays busy.
#pragma once

#include "_vazav/brush/brush_texture.h"
#include "_vazav/panel/brush_list_view.h"
#include "app/settings/settings_panels.h"
#include "zelk/core/image_tile.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QScrollBar;
class IBrushEditDialog;

// The list commands whose work lies with the brush management of the dock.
enum class TBrushListCommand : int {
    Remove,
    GroupName,
    GroupDelete,
    GroupUpper,
    GroupLower,
    Export,
    Import,
    Convert,
};

struct NBrushListHooks {
    // The brush just made current (null: the control's own record) goes to the active
    // canvas's view, which redraws.
    std::function<void(const zelk::CBrushInfo*)> showOnCanvas;
    // Waits until no canvas's brush thread holds a stroke; false when one still does.
    std::function<bool()> waitBrushIdle;
    // The size bar and the preview show the current brush again.
    std::function<void()> refreshBrushDocks;
    // The brush-script editor's controls, when it exists.
    std::function<void()> refreshScriptEditor;
    // One line of the debug log.
    std::function<void(const QString&)> log;
    // Whether the current tool is the eraser (the brush menu's file commands are not).
    std::function<bool()> eraserTool;
    // The list commands of the context menus.
    std::function<void(TBrushListCommand)> command;
};

class WidgetBrushList : public QWidget, public IBrushListPanel {
    Q_OBJECT
public:
    // The 41 built-in presets.
    enum TBrushPreset : int {
        PresetPen = 0,
        PresetPenFade,
        PresetPencil,
        PresetPencilCanvas,
        PresetPencilSketch,
        PresetEraser,
        PresetAir,
        PresetAir2,
        PresetWater,
        PresetWater2,
        PresetBlur,
        PresetFinger,
        PresetMix,
        PresetMix2,
        PresetEdge,
        PresetEdge2,
        PresetBitmapHira,
        PresetBitmapLeaf,
        PresetBitmapLeaf2,
        PresetBitmapFlower,
        PresetBitmapParticle,
        PresetBitmapStar,
        PresetBitmapStar2,
        PresetBitmapStar3,
        PresetBitmapStalk,
        PresetBitmapStalk2,
        PresetBitmapStalk3,
        PresetBitmapArrow,
        PresetBitmapRamen,
        PresetScriptMarker,
        PresetScriptMoco,
        PresetScriptSymmetry,
        PresetScriptSymmetryRotate,
        PresetScriptSymmetryRotate2,
        PresetScriptThorn,
        PresetScriptKakeami,
        PresetScriptMizutama,
        PresetScriptAnalog,
        PresetBitmapHeron,
        PresetBitmapHeron2,
        PresetBitmapHeron3,
        PRESET_COUNT
    };
    static constexpr int PRESET_FILE_COUNT = 100;

    explicit WidgetBrushList(QWidget* parent = nullptr);
    // The stroke control stops pointing into the lists the widget showed.
    ~WidgetBrushList() override;

    // The lists (kept by the caller, not owned) and the hooks; both before first use.
    void Bind(NBrushList* brushes, NBrushList* erasers);
    void SetHooks(NBrushListHooks hooks) { m_hooks = std::move(hooks); }

    // ---- the settings code's interface ----
    void InitListBrushNew(std::vector<zelk::CBrushInfo>& brushes,
                          std::vector<zelk::CBrushListGroup>& groups) override;
    void InitListEraser(std::vector<zelk::CBrushInfo>& brushes,
                        std::vector<zelk::CBrushListGroup>& groups) override;
    // Clamps index into the shown list (-1 when empty), selects it and makes it current.
    void SetBrush(int index) override;
    void OnResize() override;
    // 0 the brushes, 1 the erasers; any other type is stored and only lays out.
    void SetViewType(int type) override;
    void SetCurrentBrush() override;
    int ViewType() const { return m_viewType; }

    // ---- default lists ----
    // Appends the built-in brush files of the preset folder to the list, or the 41
    // presets when the list is still empty afterwards.
    void InitListBrushNew(std::vector<zelk::CBrushInfo>& brushes);
    static void InitListBrush(std::vector<zelk::CBrushInfo>& brushes);
    // Both lists back to their defaults, the first entry current, both lists saved
    // through save (false: the caller warns).
    bool RestorePreset(const std::function<bool()>& save);
    // The built-in textures copied into the texture folder; existing files are kept.
    void InitPresetTextures();
    static void InitPresetTexture(const QString& path);
    // The folder of the built-in brush files: beside the program unless set.
    void SetPresetFolder(const QString& folder) { m_presetFolder = folder; }
    QString PresetFolder() const;
    const QStringList& PresetFiles() const { return m_presetFiles; }

    // ---- presets ----
    static void SetPreset(zelk::CBrushInfo* brush, int preset);
    static QString PresetName(int preset);
    static void SetPresetMaterial(zelk::CBrushInfo* brush, const QString& resource);
    static void SetPresetScript(zelk::CBrushInfo* brush, const QString& resource, const std::wstring& name);
    static void SetPresetUnified(zelk::CBrushInfo* brush, int preset);
    static QString PresetNameUnified(int preset);

    // ---- list files ----
    // The older INI list appended to list; the number of brushes read (0: none).
    static int openSettingsBrush(const QString& path, std::vector<zelk::CBrushInfo>& list, int* active);
    static bool openSettingsBrushNew(const QString& path, std::vector<zelk::CBrushInfo>& list,
                                     std::vector<zelk::CBrushListGroup>& groups, int* active);
    static bool saveSettingsBrushNew(const QString& path, const std::vector<zelk::CBrushInfo>& list,
                                     const std::vector<zelk::CBrushListGroup>& groups, int active);

    // The textures of the three strokes of a unified brush into resources; log gets
    // the timing line.
    static void LoadBrushTexture(zelk::CBrushInfo* brush, zelk::CVazavBrushResource* resources,
                                 const std::function<void(const QString&)>& log);

    // ---- brush files: export, import and conversion (brush_list_import.cpp) ----
    // Runs Export, Import and Convert, from the context menu or the Brush menu; false,
    // nothing done, for the other commands.
    bool RunFileCommand(TBrushListCommand command);
    // The current brush into a brush file the user names; a failed write is told.
    void onMenuExport();
    // The brush files the user picks, each inserted after the one before.
    void onMenuImport();
    // The current brush rewritten in place as the equivalent unified brush.
    void onMenuConvert();
    // One brush file into the shown list, after the active brush: the new element, or
    // null with the reason in error when the file gives no brush the list can take
    // (then none of the files the import stored stays).
    zelk::CBrushInfo* ImportBrushFile(const QString& path, QString* error);
    // The files in order; the refused ones are told in one box over parent. The
    // number of brushes added.
    int ImportBrushFiles(const QStringList& paths, QWidget* parent);

    // ---- selection ----
    zelk::CBrushInfo* activeBrush();
    void NextBrush();
    void PrevBrush();
    void UpdateView() { update(); }
    void ClearCache();
    // The shared tips and textures of the brush made current.
    zelk::CVazavBrushResource& Resources() { return m_resources; }

    // ---- the editor ----
    IBrushEditDialog* GetEditDialog();
    bool EditDialogVisible() const;
    void OpenEditDialog();
    void ShowEditDialog(zelk::CBrushInfo* record);
    void ToggleEditDialog();

    // ---- adding, duplicating and deleting brushes; groups ----
    // A change that moves or drops records of the lists: waits until the active
    // canvas's brush thread has nothing left to run, points the stroke control at its
    // own record while change runs, then makes the active element current again.
    // False, and change not run, while a stroke keeps drawing.
    bool ChangeLists(const std::function<void()>& change);
    // Inserts a copy of record after the active brush, in its group, makes it current
    // and saves both lists; the element in the list, or null (a unified record, or a
    // stroke still drawing).
    zelk::CBrushInfo* AddBrush(zelk::CBrushInfo& record);
    void AddBrushNormal();
    void AddBrushEraser();
    // Asks for a picture or package and adds a bitmap brush of a stored copy of it.
    void AddBrushBitmap();
    // A bitmap brush whose tip is fileName of the brush bitmap folder; the editor opens
    // on it.
    void AddBrushBitmap(const QString& fileName, const QString& name);
    void AddBrushBitmap(zelk::CImageTile<zelk::CImage32, 128>& image, const QString& name);
    // Asks for a brush script and adds it through the dock.
    void AddBrushScript();
    // A bitmap brush of the active canvas: 0 its composited picture, 1 its document
    // with the layers as materials.
    void AddBrushCanvas(int mode);
    void AddBrushUnified();
    void AddBrushPreset();
    void AddBrushPresetUnified();
    void AddBrushStore();
    void AddFolder();
    void DuplicateActiveBrush();
    // Drops brush index of the shown list, and the tip or script files that no brush
    // of either list names any more.
    void DeleteBrush(int index);
    void DeleteActiveBrush();
    bool CanDeleteGroup();
    void InsertGroup(int target, int targetShift, int currentShift);
    // The group the group commands act on (set by the context menu).
    int MenuGroup() const { return m_menuGroup; }
    void SetMenuGroup(int group) { m_menuGroup = group; }
    // The list command of a context-menu entry done here; false for one that is not.
    bool ManageCommand(TBrushListCommand command);
public slots:
    void onRemove();
    void onMenuGroupName();
    void onMenuGroupDelete();
    void onMenuGroupUpper();
    void onMenuGroupLower();

public:
    // ---- end of adding, duplicating and deleting ----

    zelk::CVazavBrushListView& View() { return m_view; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }
    // The context menu's actions, for the main window's menus.
    QAction* GroupAction(TBrushListCommand command) const;

public slots:
    void onScroll(int value);
    void onSliderReleased();

protected:
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    NBrushList& Shown() { return m_viewType == 1 ? *m_erasers : *m_brushes; }
    void Log(const QString& line) const;
    void Command(TBrushListCommand command);
    void ShowContextMenu(const QPoint& global);
    QAction* MakeAction(const QString& text, TBrushListCommand command);

    NBrushList m_ownBrushes, m_ownErasers;
    NBrushList* m_brushes = &m_ownBrushes;
    NBrushList* m_erasers = &m_ownErasers;
    int m_brushScroll = 0;
    int m_eraserScroll = 0;
    QStringList m_presetFiles;
    QString m_presetFolder;
    int m_viewType = 0;
    zelk::CVazavBrushListView m_view;
    zelk::CVazavBrushResource m_resources;
    QAction* m_actGroupName = nullptr;
    QAction* m_actGroupDelete = nullptr;
    QAction* m_actGroupUpper = nullptr;
    QAction* m_actGroupLower = nullptr;
    QAction* m_actExport = nullptr;
    QAction* m_actImport = nullptr;
    QAction* m_actConvert = nullptr;
    QAction* m_actRemove = nullptr;
    std::unique_ptr<QMenu> m_removeMenu;
    int m_menuGroup = -1;
    int m_timerId = 0;
    zelk::CImage32 m_gearIcon;
    IBrushEditDialog* m_editDialog = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    zelk::TButtonType m_pressButton = zelk::ButtonPrimary;
    NBrushListHooks m_hooks;
};
