#include "app/mainwindow/mainwindow_cmd_common.h"

#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"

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
    if (WidgetCanvas* c = Document(w)) c->ApplyTransform();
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
