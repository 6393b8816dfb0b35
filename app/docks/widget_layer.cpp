/*
 * Arranges the layer list between two optional strips in one vertical layout, and refreshes the
 * strips before the list whenever it relays out.
 */
#include "app/docks/widget_layer.h"

#include "app/docks/widget_layer_list.h"
#include "zelk/core/vazav.h"

#include <QVBoxLayout>

WidgetLayer::WidgetLayer(QWidget* parent) : DockPanel(false, parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    m_list = new WidgetLayerList(this);
    m_layout->addWidget(m_list, 100);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

QSize WidgetLayer::sizeHint() const { return QSize(zelk::CVazav::MagInt(260), zelk::CVazav::MagInt(240)); }

void WidgetLayer::SetStrips(QWidget* top, QWidget* bottom)
{
    for (QWidget* old : {m_top, m_bottom}) {
        if (!old) continue;
        m_layout->removeWidget(old);
        // A strip passed in again survives; the others go through deleteLater(), so a strip may be
        // replaced from inside its own event handler.
        if (old != top && old != bottom) old->deleteLater();
    }
    m_top = top;
    m_bottom = bottom;
    if (top) {
        top->setParent(this);
        // Index 0 is above the list, while the bottom strip is appended after it.
        m_layout->insertWidget(0, top, 1);
    }
    if (bottom) {
        bottom->setParent(this);
        m_layout->addWidget(bottom, 1);
    }
}

void WidgetLayer::OnResize()
{
    RefreshStrips();
    m_list->OnResize();
}

void WidgetLayer::enterEvent(QEvent* e)
{
    DockPanel::enterEvent(e);
    m_inside = true;
}

void WidgetLayer::leaveEvent(QEvent* e)
{
    DockPanel::leaveEvent(e);
    m_inside = false;
}
