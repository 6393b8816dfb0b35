// The Brush menu's commands on the brush dock's list, and what the menu rules read of it.
#include "app/mainwindow/mainwindow_brush_list.h"

#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/mainwindow/mainwindow.h"

namespace {

// The menu rules' view of the list; it lives as long as the list does.
class CBrushListMenuSource : public QObject, public IBrushListSource {
public:
    explicit CBrushListMenuSource(WidgetBrushList* list) : QObject(list), m_list(list) {}
    int BrushCount() const override
    {
        const auto* v = m_list->View().List();
        return v ? int(v->size()) : 0;
    }
    int CurrentIndex() const override { return m_list->View().ActiveIndex(); }
    bool EditDialogVisible() override { return m_list->EditDialogVisible(); }

private:
    WidgetBrushList* m_list;
};

} // namespace

IBrushListSource* MakeBrushListMenuSource(WidgetBrushList* list) { return new CBrushListMenuSource(list); }

void MainWindow::onBrushNext()
{
    if (m_widgetBrush) m_widgetBrush->List()->NextBrush();
}

void MainWindow::onBrushPrev()
{
    if (m_widgetBrush) m_widgetBrush->List()->PrevBrush();
}

void MainWindow::onBrushEdit()
{
    if (m_widgetBrush) m_widgetBrush->List()->ToggleEditDialog();
}

void MainWindow::onBrushListSimple()
{
    if (!m_widgetBrush) return;
    WidgetBrushList* list = m_widgetBrush->List();
    list->View().SetMode(list->View().Mode() == 0 ? 1 : 0);
    list->OnResize();
}
