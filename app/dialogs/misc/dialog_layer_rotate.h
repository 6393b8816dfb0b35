// The angle the current layer is turned by, typed in degrees or dragged round a
// preview of the layer, the two kept in step. A positive angle turns clockwise on
// screen; the command turns the layer by the same amount.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_view.h"

#include <QDialog>
#include <QWidget>

class QHideEvent;
class QLineEdit;
class QPushButton;
class QMouseEvent;
class QPaintEvent;
class QShowEvent;

// The layer's preview turned about its centre over a checkerboard, 20 pixels wider
// and higher than the image. Dragging turns it by the angle swept about the centre;
// turns add up beyond one.
class WidgetLayerRotate : public QWidget {
    Q_OBJECT
public:
    // image is not owned and must outlive the widget; null shows the checkerboard
    // alone, 20 x 20.
    WidgetLayerRotate(const zelk::CImage32* image, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    double Angle() const { return m_angle; }
    void SetAngle(double degrees);
    // Draws the turned preview into View().
    void Render();
    const zelk::CImageView& View() const { return m_view; }

signals:
    // A drag ended at this angle in degrees.
    void released(double degrees);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    const zelk::CImage32* m_image;
    zelk::CImageView m_view;
    double m_angle = 0.0;
    bool m_dragging = false;
    int m_lastX = 0, m_lastY = 0;
};

class DialogLayerRotate : public QDialog {
    Q_OBJECT
public:
    // preview: the layer's picture, null for kinds without one; showPreview false for
    // a text layer, whose angle is typed only.
    DialogLayerRotate(const zelk::CImage32* preview, bool showPreview, QWidget* parent = nullptr);

    // The angle in degrees, with the fraction a drag left.
    double Deg() const { return m_preview->Angle(); }
    void onRotate();

    QLineEdit* m_edit = nullptr;
    WidgetLayerRotate* m_preview = nullptr;
    // Enabled only while the field holds an angle: OK never turns by a number the
    // field no longer shows.
    QPushButton* m_ok = nullptr;

    static bool gPosInit;
    static int gPosX, gPosY;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void onReleased(double degrees);

    zelk::CImage32 m_image;
    bool m_hasImage = false;
};
