#include "app/mainwindow/install_web_views.h"

#include "app/canvas/canvas_post_hooks.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "app/shell/brush_manage_dialogs.h"
#include "app/web/dialog_post_heron.h"
#include "app/web/dialog_web_pages.h"
#include "app/web/service_view.h"

void InstallWebViews()
{
    // The web engine is loaded the first time a page is shown, never at start.
    InstallServiceViewSource(ModuleServiceViewSource());

    NCanvasPostHooks post = CanvasPostHooks();
    post.galleryShare = &RunGalleryShare;
    InstallCanvasPostHooks(post);

    NMenuDialogHooks menu = MenuDialogHooks();
    menu.runStaff = &RunStaffDialog;
    SetMenuDialogHooks(menu);

    NBrushManageDialogs brush = BrushManageDialogs();
    brush.brushStore = &RunBrushStoreDialog;
    InstallBrushManageDialogs(brush);

    // A brush chosen on the store page is fetched by the main window's web client.
    DialogStore::SetBrushDownload([](int id) {
        if (MainWindow* main = Main()) main->onBrushDownload(id);
    });
}
