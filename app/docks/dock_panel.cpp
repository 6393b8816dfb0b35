#include "app/docks/dock_panel.h"

#include <QHideEvent>
#include <QShowEvent>

DockPanel::DockPanel(bool hiddenAtFirstStart, QWidget* parent)
    : QWidget(parent), m_userHidden(hiddenAtFirstStart)
{
}

// A spontaneous hide or show comes from the window system (the main window minimised
// or restored), not from the user closing or opening the dock.
void DockPanel::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (!m_frozen && !e->spontaneous()) m_userHidden = true;
}

void DockPanel::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_frozen && !e->spontaneous()) m_userHidden = false;
}
