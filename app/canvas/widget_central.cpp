#include "app/canvas/widget_central.h"

#include <QCoreApplication>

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

// The overlay itself belongs to the central area; until it is shown these keep the
// bracket and let pending events run.
void BeforeQtProgress() { WidgetCentral::BeginProcessing(); }

bool QtProgress(zelk::CCallbackInfo)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void AfterQtProgress() { WidgetCentral::EndProcessing(); }
