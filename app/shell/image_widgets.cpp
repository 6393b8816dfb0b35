/*
 * Paints two kinds of picture widget, both fixed to their size hint in a layout. One loads its
 * picture once and stretches it over the whole widget; the other converts an engine image into its
 * own QImage and draws it unscaled from the top left corner.
 */
#include "app/shell/image_widgets.h"

#include "zelk/core/image.h"
#include "zelk/core/qt_image.h"
#include "zelk/core/vazav.h"

#include <QPainter>
#include <QPixmap>

WidgetResource::WidgetResource(QString path, QWidget* parent) : QWidget(parent)
{
    m_image = QPixmap(path).toImage();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetResource::sizeHint() const
{
    if (m_image.isNull()) return QSize(0, 0);
    return QSize(zelk::CVazav::MagInt(m_image.width()), zelk::CVazav::MagInt(m_image.height()));
}

void WidgetResource::paintEvent(QPaintEvent*)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(rect(), m_image);
}

WidgetImage32::WidgetImage32(zelk::CImage32* image, QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateImage(image);
}

void WidgetImage32::updateImage(zelk::CImage32* image)
{
    if (image && image->Width() > 0 && image->Height() > 0) {
        QImage picture(image->Width(), image->Height(), QImage::Format_ARGB32);
        // The member is replaced only after a successful conversion, so a null image, an empty one
        // or a failed conversion leaves the previous picture and its size.
        if (!picture.isNull() && zelk::SetQtImage(image, &picture, -1)) m_image = picture;
    }
    m_size = m_image.isNull() ? QSize(0, 0) : m_image.size();
}

void WidgetImage32::paintEvent(QPaintEvent*)
{
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPoint(0, 0), m_image);
}
