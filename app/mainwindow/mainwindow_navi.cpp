// The main window's side of the navigator dock: the services it asks of the window and
// when its picture is fitted again or redrawn after edits.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/widget_navi.h"
#include "app/docks/widget_reference.h"
#include "app/mainwindow/mainwindow.h"
#include "zelk/core/libzelk_sys.h"

namespace {

// How long the current layer must rest before the picture follows its edits; a
// vector layer renders slower and waits longer.
constexpr uint64_t kRestMs = 1000;
constexpr uint64_t kRestVectorMs = 3000;

bool LayerResting(const zelk::CVazavEngine& e)
{
    const zelk::CVazavLayer* layer = e.ActiveLayer();
    if (!layer) return true;
    const uint64_t rest = layer->IsVector() ? kRestVectorMs : kRestMs;
    return zelk::NTick() - layer->EditTime() > rest;
}

} // namespace

void MainWindow::installNaviHooks()
{
    NNaviHooks navi;
    navi.activeCanvas = [this]() { return AC(); };
    navi.endFloating = [this]() { endFloating(true); };
    navi.alwaysShowRotation = [this]() { return m_showNaviRot; };
    InstallNaviHooks(navi);
    if (m_widgetNavi) m_widgetNavi->refreshRotBar();
}

void MainWindow::updateNavigator()
{
    if (m_widgetNavi) m_widgetNavi->updatePanel();
}

void MainWindow::updateReference()
{
    if (m_widgetReference) m_widgetReference->Main()->update();
}

void MainWindow::naviTick(bool activeChanged)
{
    if (!m_widgetNavi) return;
    if (activeChanged) {
        m_widgetNavi->Main()->OnResize(true);
        m_widgetNavi->updatePanel();
    }
    WidgetCanvas* w = AC();
    if (!w || !w->HasDocument() || !w->Canvas()->Data()) return;
    const zelk::CVazavEngine& e = w->Canvas()->Engine();
    if (e.Working() || w->Canvas()->MouseDown() || !LayerResting(e)) return;
    m_widgetNavi->Main()->CheckDirty();
}
