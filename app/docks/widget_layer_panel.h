// The strip above the layer list: the current layer's opacity (a drawn slider, a
// percentage label that opens the preset menu), its blend mode and the flags
// protect alpha, clipping and lock, and the document's solo mode. It holds no layer
// data: updatePanel() reads the current layer of the active canvas, and every change
// goes through the canvas's edit guard as one undoable layer action.
#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class WidgetTrackbarSimple;

// A label that reports every mouse press.
class MyLabel : public QLabel {
    Q_OBJECT
public:
    MyLabel(const QString& text, QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

class WidgetLayerPanel : public QWidget {
    Q_OBJECT
public:
    // The opacity range of the slider; a layer below it shows at the bottom.
    static constexpr int ALPHA_MIN = 3;
    static constexpr int ALPHA_MAX = 255;

    explicit WidgetLayerPanel(QWidget* parent = nullptr);
    // Leaves the global empty when it held this panel.
    ~WidgetLayerPanel() override;

    void updatePanel();
    // Refills the blend combo for the current layer; noThrough never offers "Pass Through".
    void updateModeCombo(bool noThrough);
    // The opacity 0 .. 255 of the selected layers, one undo step.
    void setLayerAlpha(int alpha);

    // The layer-flag commands, also run by the Layer menu.
    void doVisible(bool visible);
    void doProtect(bool on);
    void doClip(bool on);
    void doLock(bool on);
    void doDraft(bool on);

    static QString Str(int id);

    // The custom opacity percentage of the preset menu: 66 at first, then the
    // setting "env/layerCustomOpacity" and every accepted opacity dialog.
    static int gAlpha100;
    // The preset menu is run through this when set, for tests: it may trigger one of
    // the menu's actions instead of the user.
    using TMenuHook = std::function<void(QMenu& menu)>;
    static TMenuHook& MenuHook();

    // The controls, for the dock's layout and for tests.
    WidgetTrackbarSimple* m_alphaBar = nullptr;
    MyLabel* m_alphaLabel = nullptr;
    QComboBox* m_modeCombo = nullptr;
    QCheckBox* m_protect = nullptr;
    QCheckBox* m_clip = nullptr;
    QCheckBox* m_lock = nullptr;
    QCheckBox* m_solo = nullptr;
    QAction* m_actAlpha[10] = {};
    QAction* m_actAlphaCustom = nullptr;
    QAction* m_actAlphaDialog = nullptr;

public slots:
    void modeChange(int index);
    void addLayerBlend(QComboBox* combo);
    void onProtect();
    void onClip();
    void onLock();
    void onShowActive();
    void onLabelAlpha();
    void onActAlpha(int i);
    void onActAlpha0() { onActAlpha(0); }
    void onActAlpha1() { onActAlpha(1); }
    void onActAlpha2() { onActAlpha(2); }
    void onActAlpha3() { onActAlpha(3); }
    void onActAlpha4() { onActAlpha(4); }
    void onActAlpha5() { onActAlpha(5); }
    void onActAlpha6() { onActAlpha(6); }
    void onActAlpha7() { onActAlpha(7); }
    void onActAlpha8() { onActAlpha(8); }
    void onActAlpha9() { onActAlpha(9); }
    void onActAlphaCustom();
    void onActAlphaDialog();

private:
    // A pending floating transform cancelled and a floating selection committed,
    // as every check box does before it acts.
    void BeforeFlag();
};

// The panel made last; the slider's plain callbacks reach it through here.
extern WidgetLayerPanel* gLayerPanel;
// The slider's callbacks: press and move show the handle's percentage, the release
// sets the layers' opacity.
void gLayerAlphaMove();
void gLayerAlphaRelease();
