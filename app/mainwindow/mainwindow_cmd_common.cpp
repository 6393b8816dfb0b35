#include "app/mainwindow/mainwindow_cmd_common.h"

#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"

namespace cmdroad {

WidgetCanvas* Document(MainWindow& w)
{
    WidgetCanvas* c = w.AC();
    return c && c->Canvas() && c->Canvas()->Data() ? c : nullptr;
}

void CancelTransform(MainWindow& w)
{
    if (WidgetCanvas* c = Document(w)) c->CancelTransform();
}

void ApplyTransform(MainWindow& w)
{
    // The one rule of every road that ends a transform: committed when it changed
    // something, dropped when it did not, so an unchanged transform records no step.
    if (Document(w)) zelk::HQ()->ApplyTransform();
}

bool Guard(MainWindow& w)
{
    if (w.isMenuForbidden()) return false;
    CancelTransform(w);
    w.endFloating(true);
    return true;
}

bool Edit(WidgetCanvas* canvas, const std::function<void(zelk::CVazavEditContext&)>& action)
{
    return canvas && canvas->Canvas() && canvas->Canvas()->RunEdit(action) == zelk::THeronGuard::Done;
}

} // namespace cmdroad
