// Picture views for dialogs: a resource image scaled to the widget, and an engine
// image shown at its own size.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace zelk {
class CImage32;
}

class WidgetResource : public QWidget {
public:
    // A path that cannot be loaded leaves an empty image and a zero size hint.
    WidgetResource(QString path, QWidget* parent);

    QSize sizeHint() const override;
    const QImage& Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

class WidgetImage32 : public QWidget {
public:
    WidgetImage32(zelk::CImage32* image, QWidget* parent);

    QSize sizeHint() const override { return m_size; }
    // A null image keeps the old picture; the owner repaints.
    void updateImage(zelk::CImage32* image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QSize m_size{0, 0};
};
