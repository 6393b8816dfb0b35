/*
 * Runs the installers of the engine and the front end in one fixed sequence. Menu hooks live in a
 * shared record, which is read, changed in part and set back whole, so that an installer keeps the
 * entries it does not own. Where two installers claim the same entry, the later one wraps the
 * earlier, so their order decides which is asked first.
 */
#include "app/mainwindow/front_end_services.h"

#include "_vazav/heron/engine_services.h"
#include "app/canvas/canvas_services.h"
#include "app/dialogs/brush/dialog_brush_edit.h"
#include "app/dialogs/document/dialog_bg_color.h"
#include "app/dialogs/document/widget_bg.h"
#include "app/dialogs/filter/filter_dialog_frame.h"
#include "app/dialogs/filter/filter_dialogs_blur.h"
#include "app/dialogs/filter/filter_dialogs_level.h"
#include "app/i18n/engine_texts.h"
#include "app/mainwindow/filter_dialogs_color.h"
#include "app/mainwindow/install_3d_editor.h"
#include "app/mainwindow/install_brush_files.h"
#include "app/mainwindow/install_brush_manage.h"
#include "app/mainwindow/install_colour_selection_dialogs.h"
#include "app/mainwindow/install_document_dialogs.h"
#include "app/mainwindow/install_env_dialogs.h"
#include "app/mainwindow/install_gradient_dialogs.h"
#include "app/mainwindow/install_layer_dialogs_misc.h"
#include "app/mainwindow/install_script_editor.h"
#include "app/mainwindow/install_text_dialogs.h"
#include "app/mainwindow/install_web.h"
#include "app/mainwindow/install_web_views.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"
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
    // The Filter commands open their dialogs through one registry that each family fills.
    NMenuDialogHooks hooks = MenuDialogHooks();
    // The registry is searched when a command runs, not here, so the hook can be set before the
    // families below have registered their dialogs.
    hooks.runFilter = [](TFilterDialog kind, WidgetCanvas* canvas) {
        return RunRegisteredFilterDialog(int(kind), canvas);
    };
    SetMenuDialogHooks(hooks);
    InstallFilterDialogsLevel();
    InstallFilterDialogsColor();
    InstallFilterDialogsBlur();
    InstallLayerDialogsMisc();
    InstallBrushEditDialog();
    InstallTextDialogs();
    InstallGradientDialogs();
    Install3DEditor();
    InstallEnvironmentDialogs();
    InstallDocumentSizeDialogs();
    InstallColourSelectionDialogs();
    // Has to come before InstallBrushFiles, which takes this hook as its fallback. Import is then
    // handled by the file hook, while Duplicate passes through it to the management hook.
    InstallBrushManage();
    InstallScriptEditor();
    InstallBrushFiles();
    InstallWeb();
    InstallWebViews();
}
