// The gradient editor's three small widgets: the list of all gradients (a shell around
// the engine-drawn list panel, with its scroll bar), the stop bar (a shell around the
// gradient bar) and the colour swatch of the active anchor. They forward events in
// widget pixels and turn the panels' answers into the editor's refresh steps.
#pragma once

#include "_vazav/panel/grad_list.h"

#include <QWidget>

class DialogGradEdit;
class QScrollBar;

class WidgetGradList : public QWidget {
    Q_OBJECT
public:
    WidgetGradList(QWidget* parent, DialogGradEdit* owner);
    QSize sizeHint() const override;
    void doResize();
    void SetIndex(int i);
    zelk::CVazavGradList& Panel() { return m_panel; }
    QScrollBar* ScrollBar() const { return m_bar; }

    // The scroll position carried from one showing of a list to the next.
    static int gScrollPos;

public slots:
    void onSliderChanged(int);
    void onSliderReleased();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    DialogGradEdit* m_owner;
    QScrollBar* m_bar;
    zelk::CVazavGradList m_panel;
};

class WidgetGradEdit : public QWidget {
    Q_OBJECT
public:
    WidgetGradEdit(QWidget* parent, DialogGradEdit* owner);
    QSize sizeHint() const override;
    zelk::CVazavGradEdit& Panel() { return m_panel; }
    int ActiveIndex() const { return m_panel.Selected(); }
    void SetActiveIndex(int i) { m_panel.SetSelected(i); }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    DialogGradEdit* m_owner;
    zelk::CVazavGradEdit m_panel;
};

class WidgetGradColor : public QWidget {
    Q_OBJECT
public:
    WidgetGradColor(QWidget* parent, DialogGradEdit* owner);
    QSize sizeHint() const override;
    // The colour the swatch shows for an anchor in the current colours.
    static zelk::TBpp32 AnchorColor(const zelk::CGradMapMaker::Anchor& a);

    // The colour dialog the swatch asks; a test installs its own. False when cancelled.
    using TAskColor = bool (*)(QColor& colour);
    static void SetColorAsk(TAskColor ask);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    DialogGradEdit* m_owner;
};
