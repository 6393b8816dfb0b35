// The gradient editor: the program's gradient list on the left (add, duplicate, remove,
// export, import; reorder by drag) and the current gradient's properties and stops on
// the right. Every change goes at once into the list the main window owns; there is no
// working copy, and each gradient's default snapshot is its "Restore Settings".
//
// One modeless instance edits the gradients for the tool ("Gradient Edit"); a modal one
// per run picks the gradient of the gradient-map filter ("Gradient Map") and previews
// it on the active canvas.
//
// The editor sits below the main window, so the main window hands it, through
// SetGradEditHost, the list, its current index and what the dialog must tell it.
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/effect/grad_map_maker.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolBar;
class WidgetCanvas;
class WidgetGradColor;
class WidgetGradEdit;
class WidgetGradList;

struct NGradEditHost {
    // The list (never null once installed) and its current index.
    std::function<std::vector<zelk::CGradMapMaker>*()> grads;
    std::function<int()> index;
    std::function<void(int)> setIndex;
    // The window the modeless editor belongs to and is first centred over.
    std::function<QWidget*()> mainWindow;
    // The gradient tool chosen in its Custom colour mode.
    std::function<void()> customTool;
    // The tool bar's gradient chip drawn again.
    std::function<void()> updatePreview;
    std::function<WidgetCanvas*()> activeCanvas;
    std::function<void(const QString&)> addBench;
    // The list changed: the owner saves it soon.
    std::function<void()> edited;
};
void SetGradEditHost(NGradEditHost host);
const NGradEditHost& GradEditHost();

class DialogGradEdit;

class WidgetGradProp : public QWidget {
    Q_OBJECT
public:
    WidgetGradProp(QWidget* parent, DialogGradEdit* owner);
    QSize sizeHint() const override;

    void updateControl();
    void updatePosCaption();
    // The current gradient's anchor at the stop bar's active index, or null.
    zelk::CGradMapMaker::Anchor* ActiveAnchor();
    void afterEdit();
    void InitEdit();
    void InitGradmap();
    static int IndexToInterp(int index) { return index >= 6 || index < 0 ? 1 : index; }
    static int InterpToIndex(int interp) { return interp >= 6 || interp < 0 ? 1 : interp; }
    static QString Str(int n);
    void onRadio(int type);

    WidgetGradEdit* StopBar() const { return m_stopBar; }
    QDialogButtonBox* ButtonBox() const { return m_buttons; }

public slots:
    void onEditName(const QString& text);
    void onComboType(int index);
    void onComboSpread(int index);
    void onSliderHue(int value);
    void onSliderHueRelase();
    void onComboRepeat(int index);
    void onAnchorAdd(bool);
    void onAnchorRemove(bool);
    void onAnchorInvert(bool);
    void onRadioFore(bool);
    void onRadioBG(bool);
    void onRadioColor(bool);
    void onApplyFore(bool);
    void onSliderOpacity(int value);
    void onSliderOpacityRelase();
    void onComboInterpolate(int index);
    void onButtonInterpAll(bool);
    void onButtonRevert(bool);
    void onButtonDefault(bool);
    void onOk();
    void onCancel();

private:
    zelk::CGradMapMaker* Grad();
    void Edited();

    DialogGradEdit* m_owner;
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_spread = nullptr;
    QSlider* m_hue = nullptr;
    QLabel* m_hueLabel = nullptr;
    WidgetGradEdit* m_stopBar = nullptr;
    QPushButton* m_anchorAdd = nullptr;
    QPushButton* m_anchorRemove = nullptr;
    QPushButton* m_invert = nullptr;
    QLabel* m_pos = nullptr;
    QGroupBox* m_group = nullptr;
    QRadioButton* m_radio[3] = {};
    WidgetGradColor* m_color = nullptr;
    QPushButton* m_applyFore = nullptr;
    QSlider* m_opacity = nullptr;
    QLabel* m_opacityLabel = nullptr;
    QComboBox* m_repeat = nullptr;
    QComboBox* m_interp = nullptr;
    QPushButton* m_interpAll = nullptr;
    QPushButton* m_revert = nullptr;
    QPushButton* m_default = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

class DialogGradEdit : public QDialog {
    Q_OBJECT
public:
    explicit DialogGradEdit(QWidget* parent);

    QSize sizeHint() const override;

    // The preview and the filter act on canvas; null follows the active canvas.
    void SetFilterMode(WidgetCanvas* canvas = nullptr);
    void SetGradMode();
    void SetCaptionEdit();
    void SetCaptionGradmap();
    bool FilterMode() const { return m_filterMode; }
    // The gradient map of the current gradient applied to the active canvas's layer.
    void Filter();
    // The current gradient; null only while the list is empty.
    zelk::CGradMapMaker* Maker();
    void repaintAll();
    void UpdateChild();
    static QString Str(int n);
    static QString Preset(int n);

    // The built-in gradients appended to list; the editor, when made, selects the first.
    static void initGrads(std::vector<zelk::CGradMapMaker>& list);
    // One built-in file ":/grads/" + name + ".qvg" appended under the display name.
    static void addPreset(std::wstring name, QString display, std::vector<zelk::CGradMapMaker>& list);

    WidgetGradList* List() const { return m_list; }
    WidgetGradProp* Prop() const { return m_prop; }
    QAction* Action(int i) const { return i >= 0 && i < 5 ? m_actions[i] : nullptr; }
    // The current index brought inside the list (0 for an empty one) and set on the list.
    void ClampIndex();

    void onOk() { accept(); }
    void onCancel() { close(); }

public slots:
    void onAdd();
    void onDuplicate();
    void onRemove();
    void onExport();
    void onImport();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void afterAddRemove();
    WidgetCanvas* Canvas() const;
    void SetIndex(int i);

    bool m_filterMode = false;
    WidgetCanvas* m_canvas = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_actions[5] = {};
    WidgetGradList* m_list = nullptr;
    WidgetGradProp* m_prop = nullptr;
};

// The modeless editor: made on first use, shown above the main window with the gradient
// tool in its Custom mode.
void ShowDialogGrad();
void HideDialogGrad();
// The view refreshed while the editor is shown.
void UpdateDialogGrad();
bool DialogGradVisible();
// The modeless instance, null until first shown.
DialogGradEdit* GradEditor();

// The filter-mode editor run modally for canvas; when accepted the current gradient
// maps the canvas's current layer. The dialog's result.
int RunGradMapFilter(WidgetCanvas* canvas);
