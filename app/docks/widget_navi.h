// The navigator dock: the whole active document at a glance with a frame around what
// the canvas window shows. Dragging in the picture moves or zooms the view; a button
// bar zooms, fits, turns and mirrors it; a zoom bar and a rotation bar, shown while the
// pointer is over the dock, set zoom and angle directly. The dock keeps no view state:
// every control reads the active canvas window's view when refreshed and is disabled
// while there is none.
//
// Every control does nothing while the active canvas's brush thread has events to run,
// so the view never moves under a stroke still being replayed. The picture's pointer
// handlers go through the canvas's guarded edit entry.
#pragma once

#include "_vazav/panel/navigator.h"
#include "app/docks/dock_panel.h"
#include "zelk/core/linear_mapper.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QSlider;
class QToolBar;
class WidgetCanvas;

namespace zelk {
class CVazavView;
}

// What the dock needs of the main window above it, installed once when the docks are
// made; tests install their own. A hook used before it is installed is reported.
struct NNaviHooks {
    // The active canvas window; null without one.
    std::function<WidgetCanvas*()> activeCanvas;
    // Commits a floating selection on the active canvas.
    std::function<void()> endFloating;
    // The option to keep the rotation bar shown ("env/showNaviRot").
    std::function<bool()> alwaysShowRotation;
};

void InstallNaviHooks(const NNaviHooks& hooks);
// The active canvas window that holds a document; null without one.
WidgetCanvas* NaviActiveCanvas();
// The same, and null too while its brush thread has events queued or running.
WidgetCanvas* NaviIdleCanvas();

// The picture: a thin widget over the engine's navigator panel.
class WidgetNaviMain : public QWidget {
    Q_OBJECT

public:
    explicit WidgetNaviMain(QWidget* parent = nullptr);

    // The picture fitted again (rendered again with force), then repainted.
    void OnResize(bool force);
    // After edits: redraws the picture from the mipmaps when the document's merged
    // dirty rectangle says something changed.
    void CheckDirty();
    void UpdateView() { update(); }

    zelk::CVazavNavigator& Navigator() { return m_navi; }
    int HeldButton() const { return m_button; }

    // Redraws slower than this are written to the debug log.
    static constexpr uint64_t SLOW_MS = 100;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // The dock's bars read the view again.
    void ShowViewInBars();

    zelk::CVazavNavigator m_navi;
    // 0 none, 1 left, 2 right, 4 middle.
    int m_button = 0;
    // A resize that came while the brush thread worked, done by the next dirty check.
    bool m_pendingResize = false;
    bool m_pendingForce = false;
};

// The button bar: zoom in, zoom out, fit, rotate left, clear rotation, rotate right, flip.
class WidgetNaviPanel : public QWidget {
    Q_OBJECT

public:
    explicit WidgetNaviPanel(QWidget* parent = nullptr);
    static QString Str(int id);

    enum TAction : int { ZoomIn, ZoomOut, ZoomFit, Left, NoRot, Right, Flip, ACTION_COUNT };
    QAction* Action(TAction a) const { return m_actions[a]; }

public slots:
    void onZoomIn();
    void onZoomOut();
    void onZoomInit();
    void onLeft();
    void onNorot();
    void onRight();
    void onFlip();
    void updatePanel();

private:
    // The enable and check rules for view (null: no canvas).
    void ShowView(const zelk::CVazavView* view);
    // The idle active canvas, after committing a floating selection when asked.
    WidgetCanvas* Target(bool commitFloating) const;

    QToolBar* m_toolBar;
    QAction* m_actions[ACTION_COUNT] = {};
};

// What the zoom and rotation bars share: a slider and its label on a tool bar, applied
// on every move signal and at the release, and a 100 ms timer that applies a value
// changed without one (a click on the groove) once 300 ms have passed since the last
// apply.
class WidgetNaviSliderBar : public QWidget {
    Q_OBJECT

public:
    WidgetNaviSliderBar(int min, int max, QWidget* parent);

    virtual void applySlider() = 0;
    virtual void updatePanel() = 0;

    QSlider* Slider() const { return m_slider; }
    QLabel* Label() const { return m_label; }

public slots:
    void onSlider(int value);
    void onSlider2();

protected:
    void timerEvent(QTimerEvent* e) override;
    // The slider's value taken as applied now.
    void MarkApplied() { m_lastApply = NowMs(); }
    static uint64_t NowMs();

    QToolBar* m_toolBar;
    QSlider* m_slider;
    QLabel* m_label;
    int m_lastValue = 0;

private:
    int m_timer = 0;
    uint64_t m_lastApply = 0;
};

// The zoom slider, 0 .. 100 on a piecewise-linear scale from 10 % to 800 %.
class WidgetNaviZoom : public WidgetNaviSliderBar {
    Q_OBJECT

public:
    explicit WidgetNaviZoom(QWidget* parent = nullptr);

    void applySlider() override;
    void updatePanel() override;
    void updateLabel(double zoom);
    // The zoom of a slider value, and the slider value of a zoom (clamped to the range).
    double ZoomOf(int value) const;
    int ValueOf(double zoom) const;

private:
    // The slider and label for view (null: no canvas).
    void ShowView(const zelk::CVazavView* view);
    zelk::CLinearMapper m_mapper;
};

// The rotation slider, -180 .. 180 degrees.
class WidgetNaviRot : public WidgetNaviSliderBar {
    Q_OBJECT

public:
    explicit WidgetNaviRot(QWidget* parent = nullptr);

    void applySlider() override;
    void updatePanel() override;
    // v padded on the left with spaces to four characters.
    static QString Num(int value);
    // A space and the degree unit.
    static QString DegStr();

private:
    // The slider and label for view (null: no canvas).
    void ShowView(const zelk::CVazavView* view);
};

class WidgetNavi : public DockPanel {
    Q_OBJECT

public:
    explicit WidgetNavi(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The button bar, the zoom bar and the rotation bar read the active view again.
    void updatePanel();
    // The rotation bar shown exactly when the option to keep it is on.
    void refreshRotBar();

    WidgetNaviPanel* Panel() const { return m_panel; }
    WidgetNaviMain* Main() const { return m_main; }
    WidgetNaviZoom* ZoomBar() const { return m_zoom; }
    WidgetNaviRot* RotBar() const { return m_rot; }

protected:
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    WidgetNaviPanel* m_panel;
    WidgetNaviZoom* m_zoom;
    WidgetNaviRot* m_rot;
    WidgetNaviMain* m_main;
};
