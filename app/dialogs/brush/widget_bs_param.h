// The brush-script editor's parameter panel and preview strip.
//
// WidgetBSParam shows the language code scripts see, a Width slider for the test
// brush's size, one row per parameter the script declares (a check box for a 0..1
// range, else a slider) and the debug log of the last successful test run. Pressing
// or letting go of a slider, or clicking a check box, hands the values to the
// editor (GetDialogBS()->afterParamChanged()), which reruns the test without
// reloading the script; dragging only refreshes the value labels.
//
// WidgetBS holds the image the test run draws the sample stroke into, always of the
// widget's size, and shows it.
//
// GUI thread only.
#pragma once

#include "zelk/core/image_view.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSlider;

namespace zelk {
class CBrushInfo;
}

class WidgetBSParam : public QWidget {
    Q_OBJECT
public:
    static constexpr int ROWS = 10;

    explicit WidgetBSParam(QWidget* parent = nullptr);

    // The language label, the Width slider (the stored size, truncated) and one row
    // per slot in use.
    void updateControl(zelk::CBrushInfo* brush);
    void updateValueLabel();
    // The Width slider as the current size, and every slot's value from its control.
    void setParam(zelk::CBrushInfo* brush);
    // The Width row and every parameter row; the language label and the log stay.
    void enableControl(bool enable);

    QLabel* m_langLabel;
    QLabel* m_widthCaption;
    QSlider* m_widthSlider;
    QLabel* m_widthValue;
    QLabel* m_name[ROWS];
    QSlider* m_slider[ROWS];
    QCheckBox* m_check[ROWS];
    QLabel* m_value[ROWS];
    QLabel* m_logCaption;
    QPlainTextEdit* m_log;

public slots:
    void onControlChanging();
    void onControlChanged();
};

class WidgetBS : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBS(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void OnResize();
    void UpdateView() { update(); }

    zelk::CImageView m_img;

public slots:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void resizeEvent(QResizeEvent* event) override;
};
