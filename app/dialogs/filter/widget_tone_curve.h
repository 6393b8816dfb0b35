// The tone-curve editor: the master, red, green and blue curves drawn together in a
// square, the selected one edited with the pointer. A release over the editor asks
// the dialog for a new preview.
#pragma once

#include "zelk/core/image_view.h"
#include "zelk/panel/curve_editor.h"

#include <QWidget>

class WidgetToneCurve : public QWidget {
    Q_OBJECT

public:
    explicit WidgetToneCurve(QWidget* parent);

    QSize sizeHint() const override;
    zelk::CToneCurve& Curves() { return m_curve; }
    const zelk::CImageView& View() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void UpdateCursor(int x, int y);

    zelk::CImageView m_view;
    zelk::CToneCurve m_curve;
};
