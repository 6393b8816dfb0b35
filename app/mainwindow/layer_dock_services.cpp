/*
 * Builds the link between the layer dock and the main window. The dock's strips call the window
 * through a host object, the layer list through a table of callbacks, and both lead to the same
 * window methods. InstallLayerDockServices sets up host, strips and hooks, and
 * ReleaseLayerDockServices takes them down again. The strips are kept in file-level pointers that
 * the small functions at the end use, so those do nothing, or return null, before installation and
 * after release.
 */
#include "app/mainwindow/layer_dock_services.h"

#include "app/canvas/dialog_onion.h"
#include "app/dialogs/document/dialog_layer_id.h"
#include "app/docks/layer_dock_host.h"
#include "app/docks/layer_drop.h"
#include "app/docks/layer_property.h"
#include "app/docks/widget_color.h"
#include "app/docks/widget_layer.h"
#include "app/docks/widget_layer_bottom.h"
#include "app/docks/widget_layer_list.h"
#include "app/docks/widget_layer_panel.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/man.h"

#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace {

// Plain pointers to the strips given to the layer widget. They are not deleted here, only
// forgotten on release.
WidgetLayerPanel* g_panel = nullptr;
// Set on its own by SetLayerOpacityDialog and left in place on release, unlike the other pointers.
TLayerOpacityDialog g_opacityDialog;
WidgetLayerBottom* g_bottom = nullptr;

// The strips, dialogs and imports of the layer dock reach the main window through this.
class NLayerDockHost : public ILayerDockHost {
public:
    // The window is held but not owned, so it must outlive this host or the services must be
    // released first.
    explicit NLayerDockHost(MainWindow* w) : m_w(w) {}
    WidgetCanvas* activeCanvas() override { return m_w->AC(); }
    void vazavUpdate(int32_t flags) override { m_w->vazavUpdate(flags); }
    void updateUndoRedo() override { m_w->updateUndoRedo(); }
    void endFloating() override { m_w->endFloating(true); }
    void updateLayerList() override
    {
        // The dock widget is looked up on each call and may be absent; the request is then
        // dropped.
        if (WidgetLayer* layer = Man()->m_layer) layer->List()->UpdateView();
    }
    void updateLayerBottom() override { LayerDockRefreshBottom(); }
    void layerAddARGB() override { m_w->onLayerAddARGB(); }
    void layerAdd8() override { m_w->onLayerAdd8(); }
    void layerAdd1() override { m_w->onLayerAdd1(); }
    void layerAddFolder() override { m_w->onLayerAddFolder(); }
    void layerAddMask() override { m_w->onLayerAddMask(); }
    void layerDuplicate() override { m_w->onLayerDuplicate(); }
    void layerMerge() override { m_w->onLayerMerge(); }
    void layerRemove() override { m_w->onLayerRemove(); }
    bool execLayerOpacity(int* alpha) override
    {
        // The dialog is looked up when it is used, so it may be installed before or after the
        // host. While it is missing, a debug line is written and the call counts as a cancel,
        // leaving alpha alone.
        if (g_opacityDialog) return g_opacityDialog(m_w, alpha);
        m_w->addDebug("The layer opacity dialog is used before it is installed");
        return false;
    }

private:
    MainWindow* m_w;
};

// Owns the host, while SetLayerDockHost is given only a bare pointer to it.
std::unique_ptr<NLayerDockHost> g_host;

} // namespace

void InstallLayerDockServices(MainWindow* window, WidgetLayer* layer)
{
    g_host = std::make_unique<NLayerDockHost>(window);
    SetLayerDockHost(g_host.get());

    // Without a layer widget no strips are made, but the host and the list hooks are still
    // installed.
    if (layer) {
        g_panel = new WidgetLayerPanel;
        g_bottom = new WidgetLayerBottom;
        layer->SetStrips(g_panel, g_bottom);
        // Both pointers are tested on each refresh, because release sets them to null while the
        // layer widget may still hold this callback.
        layer->SetStripRefresh([]() {
            if (g_panel) g_panel->updatePanel();
            if (g_bottom) g_bottom->updatePanel();
        });
    }

    NLayerListHooks hooks;
    // The callbacks hold the window pointer itself, so they may be called only while the window
    // lives.
    hooks.activeCanvas = [window]() { return window->AC(); };
    hooks.vazavUpdate = [window](int32_t flags) { window->vazavUpdate(flags); };
    hooks.endFloating = [window]() { window->endFloating(true); };
    hooks.updatePanels = []() {
        // This goes through the dock widget, whose strip refresh set above updates the panel and
        // the bottom strip together.
        if (WidgetLayer* layer = Man()->m_layer) layer->RefreshStrips();
    };
    hooks.propPopup = [window](int index) { PropPopup(window, index); };
    hooks.propPopupVector = [window](int layer, int object) { PropPopupVector(window, layer, object); };
    hooks.addDebug = [window](const QString& text) { window->addDebug(text); };
    hooks.addBench = [window](const QString& text) { window->addBench(text); };
    hooks.resetOnionCache = []() {
        DialogOnionPlay* d = GetDialogOnionPlay();
        // Only an onion dialog that is on screen has its cache rebuilt; a missing or hidden one is
        // left alone.
        if (d && d->isVisible()) d->InitCache();
    };
    hooks.openAsLayer = [window]() { window->onFileOpenAsLayer(); };
    hooks.convertTextLayer = [window]() { window->onLayerConvert32(); };
    hooks.editLayerID = [window]() { DialogLayerID::ExecOnCanvas(window->AC()); };
    hooks.colourChanged = []() {
        if (WidgetColor* colour = Man()->m_color) colour->OnSpoit();
    };
    // The call blocks until the menu closes. The chosen action is not returned, so the menu's own
    // connections have to carry it out.
    hooks.runMenu = [](QMenu* menu, const QPoint& at) { menu->exec(at); };
    hooks.importAsLayer = [window](const QString& path) { LayerImportFile(window, path); };
    hooks.dropFiles = [window](const QStringList& files) {
        QList<QUrl> urls;
        for (const QString& f : files) urls << QUrl::fromLocalFile(f);
        // The paths are wrapped as local file URLs because LayerDropFiles takes the mime data of a
        // drop. The object lives on the stack and is valid only during that call.
        QMimeData mime;
        mime.setUrls(urls);
        LayerDropFiles(window, &mime);
    };
    InstallLayerListHooks(hooks);
}

void ReleaseLayerDockServices()
{
    // Empty hooks replace the callbacks that hold the window, and the host pointer is cleared
    // before the host is destroyed, so that neither is left pointing at a dead object.
    InstallLayerListHooks(NLayerListHooks());
    SetLayerDockHost(nullptr);
    g_host.reset();
    g_panel = nullptr;
    g_bottom = nullptr;
}

// Has an effect only while the bottom strip exists; the mode is not remembered for a strip made
// later.
void LayerDockSetComicMode(bool on)
{
    if (g_bottom) g_bottom->setComicMode(on);
}

WidgetLayerPanel* LayerDockPanel() { return g_panel; }

// Updates the bottom strip alone; the panel above the list is not touched.
void LayerDockRefreshBottom()
{
    if (g_bottom) g_bottom->updatePanel();
}

// Replaces the earlier dialog, and an empty function brings back the debug line and the false
// return of execLayerOpacity.
void SetLayerOpacityDialog(TLayerOpacityDialog dialog) { g_opacityDialog = std::move(dialog); }
