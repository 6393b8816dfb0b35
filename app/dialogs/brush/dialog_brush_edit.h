// The brush editor: a modeless dialog that edits one brush of the brush list in place.
// Every change is written into that brush as it is made (a parameter slider once it
// has rested for APPLY_DELAY_MS, checked every TICK_MS) and the docks refresh, so the
// next stroke draws with it. Loading a brush takes a revert copy; "Revert to Original
// Settings" and Cancel restore it, OK, Esc and the close button apply the pages once
// more and hide the dialog.
// The brush lists are saved SAVE_DELAY_MS after the last edit, so a crash loses
// nothing older.
//
// Round trip: loading writes nothing and a control the user has not touched since
// the load writes its field back as loaded, so loading and applying change nothing.
//
// Threads: the edited brush is the record a stroke on the brush input thread reads
// while it draws. The editor writes into it only while no stroke is running or
// queued: an apply asked for meanwhile runs once the stroke is over, and a revert,
// type change or tip load is refused after a short wait.
//
// GUI thread only.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "app/dialogs/brush/page_host.h"
#include "app/shell/brush_edit_access.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class WidgetBrushEditOption;
class WidgetBrushEditOption2;
class WidgetBrushEditPP;
class WidgetBrushEditPreview;
class WidgetBrushEditPressure;
class WidgetBrushEditTexture;
class WidgetTrackbarSimple;
class WidgetTrackbarSimple2;

class DialogBrushEdit : public QDialog, public IBrushEditDialog, public IBrushPageHost {
    Q_OBJECT
public:
    static constexpr int TICK_MS = 50;
    static constexpr uint64_t APPLY_DELAY_MS = 501;
    static constexpr uint64_t SAVE_DELAY_MS = 3000;
    // Sizes from here on snap to whole pixels on the width bar.
    static constexpr double SNAP_SIZE = 15.0;

    // The type lists of the type combo.
    enum TTypeList : int { ListOrdinary = 0, ListBitmap, ListScript, ListEraser, ListUnified };

    explicit DialogBrushEdit(QWidget* parent = nullptr);
    ~DialogBrushEdit() override;

    // ---- the brush list's interface ----
    void getBrushInfo(zelk::CBrushInfo* brush, bool selectName) override;
    bool editorVisible() const override { return isVisible(); }
    void showEditor() override;
    void hideEditor() override { hide(); }
    void rebindBrush(zelk::CBrushInfo* brush) override;

    // ---- the pages' interface ----
    zelk::CBrushInfo* EditedBrush() override { return brushInfo; }
    void setBrushInfo() override;
    void repaintEditor() override { repaint(); }
    void updatePreviewAll() override;
    void onUpdateCaption() override;
    int StrokeIndex() const override;
    int TipIndex() const override;
    void SetTipIndex(int tip) override;
    void addLayerBlend(QComboBox* combo) override;
    bool RunPathDialog(QString& text) override;

    // OK, and Esc or the close button, keep the edits: every page is written into the
    // brush before the editor hides, so a change no event applied yet (a slider stepped
    // with a key) is kept as shown.
    void accept() override;
    void reject() override;

    // ---- the editor's own operations ----
    static void ApplyInfo(bool redrawDockPreview);
    void ApplyInfo() { ApplyInfo(true); }
    void onUpdateCaptionOption();
    void updateOpacityControl();
    void updatePreview();
    void updatePreviewStroke();
    void OnValueChanged();
    void OnValueInit();
    // The main window became active: a unified brush's tip list is read again.
    void OnActivate();
    void initBrushCombo(TTypeList kind);
    // One tick of the editor's timer: a rested slider applies, a deferred apply runs
    // once no stroke draws, the lists are saved once the edits have rested.
    void Tick();
    static QString Str(int id);
    static void ApplyBrushOptionTranslation(const zelk::CBrushInfo& brush, QLabel** labels);

    // The bars tell the editor which of them the user moved since the load.
    void widthTouched() { m_touchedWidth = true; }
    void minWidthTouched() { m_touchedMin = true; }
    void opacityTouched() { m_touchedOpacity = true; }
    // An apply is waiting for the brush thread, or a save for its delay.
    bool ApplyDeferred() const { return m_applyDeferred; }
    bool SavePending() const { return m_savePending; }
    const zelk::CBrushInfo& RevertCopy() const { return m_revert; }

    // The brush being edited; null until the first load, or after the list dropped it.
    zelk::CBrushInfo* brushInfo = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY, gPosW, gPosH;
    static int gLastTab;

    // ---- controls (the pages' and the tests' view) ----
    WidgetBrushEditPreview* m_preview = nullptr;
    WidgetBrushEditPreview* m_strokePreview[3] = {};
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_blend = nullptr;
    QLabel* m_materialLabel = nullptr;
    QComboBox* m_material = nullptr;
    WidgetTrackbarSimple2* m_widthBar = nullptr;
    QLineEdit* m_width = nullptr;
    WidgetTrackbarSimple* m_minBar = nullptr;
    QLabel* m_minLabel = nullptr;
    WidgetTrackbarSimple* m_opacityBar = nullptr;
    QLabel* m_opacityLabel = nullptr;
    QCheckBox* m_sizePressure = nullptr;
    QCheckBox* m_opacityPressure = nullptr;
    QCheckBox* m_softEdge = nullptr;
    QTabWidget* m_tabs = nullptr;
    WidgetBrushEditOption* m_option = nullptr;
    WidgetBrushEditOption2* m_option2 = nullptr;
    WidgetBrushEditPressure* m_pressure = nullptr;
    WidgetBrushEditTexture* m_texture = nullptr;
    WidgetBrushEditPP* m_pp = nullptr;
    QScrollArea* m_ppScroll = nullptr;
    QPushButton* m_revertButton = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    std::vector<QString> m_materialPaths;

public slots:
    void onBrushName(QString text);
    void onTypeSelect();
    void onBlendSelect();
    void onBmpSelect();
    void onEditWidthUp();
    // The width box set from the brush, or from the bar while it is dragged.
    void showWidth();
    void onTabChanged(int index);
    void onRevert(bool);
    void onReject();
    void onCancel(bool);
    void onSlideChanged(int);

protected:
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void rebuildTabs(bool unified);
    void selectTypeList(const zelk::CBrushInfo& brush);
    // Waits for the brush thread; false (and logged) when a stroke still draws.
    bool waitWritable(const char* what);
    void markEdited();
    void writeBars();

    zelk::CBrushInfo m_revert;
    TTypeList m_typeList = ListOrdinary;
    bool m_rebuilding = false;
    int m_timerId = 0;
    bool m_pending = false;
    uint64_t m_pendingTime = 0;
    bool m_applyDeferred = false;
    bool m_savePending = false;
    uint64_t m_saveTime = 0;
    bool m_touchedWidth = false;
    bool m_touchedMin = false;
    bool m_touchedOpacity = false;
    int m_loadedBlendIndex = -1;
};

// The one editor from its construction on; null before.
DialogBrushEdit* BrushEditDialog();

// Callbacks of the bars and the pressure curve; each does nothing without the editor.
void gBrushEditCaption();
void gBrushEditSizeTrackUp();
void gBrushEditOpaqueTrackUp();
void gBrushEditPressureTrackUp();

// Makes the brush list's editor: the one dialog, built on first use.
void InstallBrushEditDialog();
