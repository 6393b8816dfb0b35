// The Select menu's and the selection bar's transform commands, and what a canvas
// window asks of the transform panels below the canvas tabs.
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/canvas/widget_transform.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"

#include <QComboBox>

void MainWindow::runTransformCommand(int mode)
{
    if (isMenuForbidden()) return;
    endFloating(true);
    zelk::HQ()->TransformMenu(mode);
}

void MainWindow::onSelectTransform() { runTransformCommand(0); }
void MainWindow::onSelectTransformTransform() { runTransformCommand(0); }
void MainWindow::onSelectTransformFree() { runTransformCommand(2); }
void MainWindow::onSelectTransformMesh() { runTransformCommand(1); }
void MainWindow::onSelectMesh() { runTransformCommand(1); }

int MainWindow::transformFilter()
{
    // The commit resamples with the filter of the panel the user sees.
    if (!m_central) return 0;
    if (!m_central->Transform()->isHidden()) return m_central->Transform()->FilterBox()->currentIndex();
    if (!m_central->TransformMesh()->isHidden())
        return m_central->TransformMesh()->FilterBox()->currentIndex();
    return 0;
}

void MainWindow::hideTransformPanels()
{
    if (!m_central) return;
    m_central->Transform()->hide();
    m_central->TransformMesh()->hide();
}

void MainWindow::updateTransformCaption()
{
    if (m_central) m_central->Transform()->updateCaption();
}
