#include "app/canvas/widget_central.h"

namespace {
int g_processing = 0;
}

WidgetCentral::WidgetCentral(QWidget* parent) : QMdiArea(parent)
{
    setViewMode(QMdiArea::TabbedView);
    setTabsClosable(true);
    setTabsMovable(true);
    setDocumentMode(true);
}

bool WidgetCentral::Processing() { return g_processing > 0; }
void WidgetCentral::BeginProcessing() { ++g_processing; }
void WidgetCentral::EndProcessing()
{
    if (g_processing > 0) --g_processing;
}
