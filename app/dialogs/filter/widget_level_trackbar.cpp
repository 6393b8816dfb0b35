/*
 * Shows a bar with two or three draggable handles and reports what the pointer does. The mouse
 * handlers pass rounded positions to m_bar, which holds the handle values. On a press or a move
 * correctGamma() runs before the owner's callback, so the owner reads values already corrected.
 */
#include "app/dialogs/filter/widget_level_trackbar.h"

#include "zelk/core/vazav.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
int Rounded(double v) { return int(std::lround(v)); }
} // namespace

// A handle count other than 3 becomes 2.
WidgetLevelTrackbar::WidgetLevelTrackbar(int handles, QWidget* parent)
    : QWidget(parent), m_handles(handles == 3 ? 3 : 2)
{
    m_bar.InitRange(0, 255, 255);
    m_bar.InitPos(0, 0, zelk::CVazav::MagInt(200), zelk::CVazav::MagInt(20));
    m_bar.Background().Fill(
        zelk::MakeBpp32(palette().brush(QPalette::Current, QPalette::Window).color().rgba()));
    m_bar.AddPos(0);
    // The handles are added in ascending order because correctGamma() takes index 1 as the middle
    // one and 0 and 2 as the outer ones.
    if (m_handles == 3) m_bar.AddPos(128);
    m_bar.AddPos(255);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetLevelTrackbar::sizeHint() const { return QSize(m_bar.Rect().width, m_bar.Rect().height); }

void WidgetLevelTrackbar::correctGamma()
{
    if (m_handles != 3 || !m_bar.Dragging()) return;
    const int i = m_bar.DraggedIndex();
    // Dragging the middle handle itself leaves it where the user puts it. With the outer handles
    // at 50 and 250, the middle one goes to 150.
    if (i == 0 || i == 2) m_bar.SetMiddle(1);
}

void WidgetLevelTrackbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_bar.Display(&painter, zelk::CVazav::UIMag());
}

void WidgetLevelTrackbar::mousePressEvent(QMouseEvent* e)
{
    m_bar.OnMouseDown(Rounded(e->localPos().x()), Rounded(e->localPos().y()));
    correctGamma();
    repaint();
    if (m_onPress) m_onPress();
}

void WidgetLevelTrackbar::mouseMoveEvent(QMouseEvent* e)
{
    m_bar.OnMouseMove(Rounded(e->localPos().x()), Rounded(e->localPos().y()));
    correctGamma();
    // A plain move without a drag is not reported to the owner.
    if (m_bar.Dragging() && m_onMove) m_onMove();
    repaint();
}

void WidgetLevelTrackbar::mouseReleaseEvent(QMouseEvent* e)
{
    m_bar.OnMouseUp(Rounded(e->localPos().x()), Rounded(e->localPos().y()));
    repaint();
    if (m_onRelease) m_onRelease();
}
