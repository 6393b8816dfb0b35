// The main window's periodic work: the cursor and debug readout, the refresh after a
// change of active canvas, the status line and marching ants, and the start-up tick.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/event/event_handlers.h"
#include "_vazav/event/key_state.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/docks/widget_color.h"
#include "app/docks/widget_color_history.h"
#include "app/docks/widget_layer.h"
#include "app/docks/widget_layer_list.h"
#include "app/docks/widget_palette.h"
#include "app/docks/widget_reference.h"
#include "app/mainwindow/main_misc.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/heron_qt.h"
#include "app/web/heron_net_client.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/qt_clipboard.h"

#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>

namespace {
// Ready, idle and not in the middle of a long operation.
bool Idle(WidgetCanvas* w)
{
    return w && w->ReadyToPaint() && w->Canvas() && w->Canvas()->Data() && !w->Canvas()->Engine().Working() &&
           !WidgetCentral::Processing();
}
} // namespace

void MainWindow::timerEvent(QTimerEvent* e)
{
    // A tick in the middle of a long operation (its progress runs events) waits: the
    // operation holds the document.
    if (WidgetCentral::Processing()) return;
    const int id = e->timerId();
    if (id == m_timerFrequent)
        timerFrequent();
    else if (id == m_timerRefresh)
        timerRefresh();
    else if (id == m_timerAnts)
        timerAnts();
    else if (id == m_timerScroll)
        MainMisc::TimerScroll();
    else if (id == m_timerStart)
        timerAd();
}

void MainWindow::timerFrequent()
{
    WidgetCanvas* w = AC();
    // The active canvas window shows the network-busy mark while web requests are pending.
    const bool netBusy = !HeronNet::PendingReplies().empty();
    for (WidgetCanvas* c : zelk::HQ()->getCanvasList())
        if (!netBusy || c != w) c->onNetworkAnimation(-1);
    if (netBusy && w) w->onNetworkAnimation(int64_t(zelk::NTick()) - HeronNet::PixivPostTime());
    if (!w || !w->Canvas() || !w->Canvas()->Data()) return;
    if (Idle(w)) w->updateCursorPos();
    const zelk::HeronCanvas& c = *w->Canvas();
    const zelk::CVazavUndo* undo = c.Data()->Undo();
    QString text = "Touch: " + QString::number(c.GetTouchCount()) +
                   ", MouseDown: " + QString::number(c.MouseDownCount()) +
                   ", UndoIndex: " + QString::number(undo ? undo->Position() : 0);
    if (c.BrushCancelCount() != 0) text += ", BCC: " + QString::number(c.BrushCancelCount());
    if (c.IgnoreMouseCount() != 0) text += ", IMC: " + QString::number(c.IgnoreMouseCount());
    if (c.Brushing()) text += ", [Brushing]";
    if (c.MouseDown()) text += ", [MouseDown]";
    setDebug(3, text);
}

void MainWindow::timerRefresh()
{
    WidgetCanvas* w = AC();
    naviTick(w != m_lastActive);
    if (w != m_lastActive) {
        updateUndoRedo();
        updateControl();
        updateSnapButton();
        zelk::HQ()->updateStatusTitle();
        m_lastActive = w;
        for (WidgetCanvas* c : Children()) c->CancelTransform();
        hideTransformPanels();
        // The layer list shows the new document where its list was left.
        if (m_widgetLayer) {
            WidgetLayerList* list = m_widgetLayer->List();
            list->OnResize();
            const bool doc = w && w->HasDocument() && w->Canvas()->Data();
            list->ScrollBar()->setValue(doc ? w->Canvas()->Engine().UIState().layerListScroll : 0);
            m_widgetLayer->RefreshStrips();
        }
        // The colour panels draw through the active document's colour management.
        if (m_widgetColor) m_widgetColor->UpdateView();
        if (m_widgetColorHistory) m_widgetColorHistory->List()->update();
        if (m_widgetPalette) m_widgetPalette->List()->update();
        // The reference follows the active canvas's mirroring when set to.
        if (m_widgetReference) m_widgetReference->Main()->update();
    }
    // The current layer's row once its edits have rested for two seconds.
    if (m_widgetLayer && w && w->HasDocument() && w->Canvas()->Data() && !w->Canvas()->MouseDown()) {
        bool repaint = false;
        w->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
            zelk::CVazavLayer* layer = e.Core()->ActiveLayer();
            repaint = layer && zelk::NTick() - layer->EditTime() > 2000 && layer->NeedLayerViewUpdate();
        });
        if (repaint) m_widgetLayer->List()->UpdateView();
    }
    applyControl();
}

void MainWindow::timerAnts()
{
    zelk::HQ()->applyStatusTitle();
    const uint64_t now = zelk::NTick();
    if (now - m_antsLast < m_antsInterval) return;
    m_antsLast = now;
    WidgetCanvas* w = AC();
    if (!Idle(w) || w->BrushQueueBusy() || w->Canvas()->MouseDown()) return;
    const uint64_t t0 = zelk::NTick();
    if (w->Canvas()->OnAnts()) {
        w->onUpdateAnts();
        m_antsInterval = MainMisc::AntsIntervalAfter(zelk::NTick() - t0);
    }
    autoSaveTick();
}

void MainWindow::timerAd()
{
    killTimer(m_timerStart);
    m_timerStart = 0;
    const QString parked = GetMacOpenParam();
    if (!parked.isEmpty()) MainMisc::OpenImage(parked, true);
    QTimer::singleShot(0, this, [this]() { afterStartTick(); });
}

void MainWindow::afterStartTick()
{
    // From now on the clipboard's changes are followed as they are told, so the menus
    // never ask another program at a key press.
    zelk::ClipboardIsImage();
    autoSaveRecover();
    removeAbortMarker();
    showAdvertisement();
}

namespace {
// How the gesture under way scrolls the view when the pointer sits at an edge: held, a
// rectangle drag that selects, the ruler or a gradient while a button is held; or
// collected, a polygon taken point by point with no button down.
enum class TEdgeScroll { None, Held, Collected };
TEdgeScroll GestureScrolls(zelk::HeronCanvas& c)
{
    const zelk::CVazavTool* tool = zelk::HM()->Tool();
    zelk::CVazavEvent* e = c.Event();
    if (!tool || !e) return TEdgeScroll::None;
    if (c.MouseDown() && ((tool->UIRect() && e->KeyRules() && e->KeyRules()->OnSelectable(tool)) ||
                          tool->IsViewRuler() || tool->IsGrad()))
        return TEdgeScroll::Held;
    return tool->UIPolygon(zelk::HM()->Control()) && e->NoKeydown() && !e->PolygonPoints().empty()
               ? TEdgeScroll::Collected
               : TEdgeScroll::None;
}

// -30, +30 or 0 for a coordinate at the near edge, the far edge (which wins) or inside.
int EdgeStep(int p, int size)
{
    int d = p < 3 ? -30 : 0;
    if (p >= size - 2) d = 30;
    return d;
}
} // namespace

void MainMisc::TimerScroll()
{
    MainWindow* main = Main();
    WidgetCanvas* w = main ? main->AC() : nullptr;
    if (!Idle(w) || w->BrushQueueBusy()) return;
    zelk::HeronCanvas& c = *w->Canvas();
    zelk::CVazavView* view = c.View();
    if (!view || (view->Floating() && view->Floating()->TransformMode())) return;
    const TEdgeScroll gesture = GestureScrolls(c);
    if (gesture == TEdgeScroll::None) return;
    w->updateCursorPos();
    const QPoint p = w->CursorPos();
    // A held drag may run past the window's edge to keep scrolling; a polygon has no
    // button down, so a pointer gone out to the tool bar or a dock is not at the edge.
    if (gesture == TEdgeScroll::Collected &&
        (p.x() < 0 || p.y() < 0 || p.x() >= view->ClientWidth() || p.y() >= view->ClientHeight()))
        return;
    const int dx = EdgeStep(p.x(), view->ClientWidth()), dy = EdgeStep(p.y(), view->ClientHeight());
    if (dx == 0 && dy == 0) return;
    view->Info()->AddViewOnWindow(-dx, -dy);
    if (c.Event() && c.Event()->Mouse()) c.Event()->Mouse()->AddAutoScroll(-dx, -dy);
    w->onUpdateDirty();
}

uint64_t MainMisc::AntsIntervalAfter(uint64_t redrawMs)
{
    return redrawMs <= 100 ? 150 : redrawMs <= 200 ? 500 : redrawMs <= 300 ? 1000 : 1500;
}
