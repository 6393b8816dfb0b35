// The Layer menu's flag toggles: each reads the current layer's flag and hands the
// opposite to the layer dock's property strip, whose setters record the step and
// refresh, so the menu and the strip's boxes change a layer the same way.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/widget_layer_panel.h"
#include "app/mainwindow/layer_dock_services.h"
#include "app/mainwindow/mainwindow.h"

namespace {

void ToggleFlag(MainWindow& window, bool (zelk::CVazavLayer::*flag)() const,
                void (WidgetLayerPanel::*set)(bool), bool commit)
{
    if (window.isMenuForbidden()) return;
    WidgetCanvas* w = window.AC();
    WidgetLayerPanel* panel = LayerDockPanel();
    if (!w || !w->HasDocument() || !w->Canvas()->Data() || !panel) return;
    if (commit) window.endFloating(true);
    bool on = false, read = false;
    w->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
        if (const zelk::CVazavLayer* layer = e.Core()->ActiveLayer()) {
            on = (layer->*flag)();
            read = true;
        }
    });
    if (!read) return;
    (panel->*set)(!on);
    panel->updatePanel();
}

} // namespace

void MainWindow::onLayerVisible()
{
    ToggleFlag(*this, &zelk::CVazavLayer::Visible, &WidgetLayerPanel::doVisible, false);
}
void MainWindow::onLayerProtectAlpha()
{
    ToggleFlag(*this, &zelk::CVazavLayer::ProtectAlpha, &WidgetLayerPanel::doProtect, true);
}
void MainWindow::onLayerClipping()
{
    ToggleFlag(*this, &zelk::CVazavLayer::Clipping, &WidgetLayerPanel::doClip, true);
}
void MainWindow::onLayerLock()
{
    ToggleFlag(*this, &zelk::CVazavLayer::Locked, &WidgetLayerPanel::doLock, true);
}
void MainWindow::onLayerDraft()
{
    ToggleFlag(*this, &zelk::CVazavLayer::Draft, &WidgetLayerPanel::doDraft, true);
}
