#include "app/mainwindow/front_end_services.h"

#include "_vazav/heron/engine_services.h"
#include "app/canvas/canvas_services.h"
#include "app/dialogs/document/dialog_bg_color.h"
#include "app/dialogs/document/widget_bg.h"
#include "app/i18n/engine_texts.h"
#include "app/mainwindow/install_gradient_dialogs.h"
#include "app/mainwindow/mainwindow.h"
#include "app/settings/shortcut_table.h"
#include "app/shell/man.h"

void InstallFrontEndServices()
{
    zelk::InstallEngineServices();
    InitShellResources();
    InstallCanvasServices();
    InstallEngineTexts();
    InstallShortcutTable();
    MainWindow::installCanvasPostHooks();
    WidgetBG::SetColorAsk(&DialogBgColor::AskColor);
    InstallGradientDialogs();
}
