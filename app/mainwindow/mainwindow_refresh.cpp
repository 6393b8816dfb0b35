// The main window's side of the panel refresh: the debug line, then the refreshes the
// update flags name, on the active canvas window and the docks.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/dialog_onion.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_brush_control.h"
#include "app/docks/widget_brush_preview.h"
#include "app/docks/widget_color.h"
#include "app/docks/widget_layer.h"
#include "app/docks/widget_layer_list.h"
#include "app/docks/widget_layer_panel.h"
#include "app/docks/widget_navi.h"
#include "app/mainwindow/layer_dock_services.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/panel_refresh.h"
#include "app/shell/heron_qt.h"

// The layer panel, its buttons and the navigator have no contents
// yet; their refreshes wait for those docks.
class MainWindow::CRefreshTargets : public IPanelRefreshTargets {
public:
    // The active canvas is looked up once, so all refreshes of one run reach the same canvas even
    // if another becomes active in between.
    explicit CRefreshTargets(MainWindow& w) : m_w(w), m_canvas(w.AC()) {}

    // The canvas methods below use the pointer unchecked; the caller has to ask this before
    // calling any of them.
    bool HasActiveCanvas() const override { return m_canvas != nullptr; }
    void CanvasCheckRepaint() override { m_canvas->checkRepaint(); }
    void CanvasUpdate() override { m_canvas->onUpdate(); }
    void CanvasResize() override { m_canvas->onResize(); }
    void CanvasInitScrollBar() override
    {
        // A canvas window may have no canvas behind it, in which case there is no scroll bar to
        // set up.
        if (zelk::HeronCanvas* c = m_canvas->Canvas()) c->View()->InitScrollBar();
    }
    void CanvasOpenActiveFolders() override
    {
        zelk::HeronCanvas* c = m_canvas->Canvas();
        if (!m_canvas->HasDocument() || !c || !c->Data()) return;
        // Through the guarded edit entry: refused while the brush thread draws.
        c->RunEdit([](zelk::CVazavEditContext& e) { e.Core()->OpenBelongFolder(e.Core()->ActiveIndex()); });
    }
    void LayerListUpdateView() override
    {
        // A dock that has not been made is passed over; the other dock refreshes follow the same
        // rule.
        if (m_w.m_widgetLayer) m_w.m_widgetLayer->List()->UpdateView();
    }
    void LayerListResize() override
    {
        if (m_w.m_widgetLayer) m_w.m_widgetLayer->List()->OnResize();
    }
    void LayerListShowActiveCenter() override
    {
        if (m_w.m_widgetLayer) m_w.m_widgetLayer->List()->ShowActiveCenter();
    }
    void LayerPanelUpdate() override
    {
        if (WidgetLayerPanel* panel = LayerDockPanel()) panel->updatePanel();
    }
    void LayerBottomUpdate() override { LayerDockRefreshBottom(); }
    void NaviUpdateView() override
    {
        if (m_w.m_widgetNavi) m_w.m_widgetNavi->Main()->UpdateView();
    }
    void NaviResize() override
    {
        if (m_w.m_widgetNavi) m_w.m_widgetNavi->Main()->OnResize(true);
    }
    void ColorUpdateView() override
    {
        if (m_w.m_widgetColor) m_w.m_widgetColor->UpdateView();
    }
    void ColorReload() override
    {
        // OnSpoit makes the picker take over the current colour, where ColorUpdateView asks for no
        // more than a view update.
        if (m_w.m_widgetColor) m_w.m_widgetColor->OnSpoit();
    }
    void BrushPreviewUpdateView() override
    {
        if (m_w.m_widgetBrushPreview) m_w.m_widgetBrushPreview->UpdateView();
    }
    void BrushPreviewUpdateBrush() override
    {
        if (m_w.m_widgetBrushPreview) m_w.m_widgetBrushPreview->UpdateBrush();
    }
    void BrushControlUpdate() override
    {
        if (m_w.m_widgetBrushControl) m_w.m_widgetBrushControl->updateControl();
    }
    void BrushListUpdateView() override
    {
        if (m_w.m_widgetBrush) m_w.m_widgetBrush->List()->UpdateView();
    }
    void BrushListClearCache() override
    {
        if (m_w.m_widgetBrush) m_w.m_widgetBrush->List()->ClearCache();
    }
    void OnionInitCache() override
    {
        // Only an existing playback dialog drops its cache; a refresh does not create one.
        if (DialogOnionPlay* d = GetDialogOnionPlay()) d->InitCache();
    }
    void ApplySnapButton() override { m_w.applySnapButton(); }
    void UpdateUndoRedo() override { m_w.updateUndoRedo(); }
    void UpdateControl() override { m_w.updateControl(); }

private:
    // A reference is enough because the object lives on the stack of a single vazavUpdate call.
    MainWindow& m_w;
    WidgetCanvas* m_canvas;
};

// Entry point for refreshes: writes the flags to the debug line, then lets RunPanelRefresh turn
// them into calls on the targets.
void MainWindow::vazavUpdate(int32_t flags)
{
    // Static, so the number goes on rising across calls and two updates with equal flags can be
    // told apart in the debug line.
    static int count = 0;
    QString text = QString::number(flags);
    // The names are added only for flags other than zero; a call with 0 shows just the number.
    if (flags != 0) text += " (" + zelk::HeronQt::vazavUpdateString(flags) + ")";
    setDebug(8, "[" + QString::number(count++) + "] vazavUpdate: " + text);
    CRefreshTargets targets(*this);
    RunPanelRefresh(flags, targets);
    // The size, resolution and zoom the line shows change with commands as well as input.
    zelk::HQ()->updateStatusTitle();
}
