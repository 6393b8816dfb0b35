/*
 * Connects the web client with the brush dock, the main window and the canvas windows' post
 * buttons. A download starts in onBrushDownload, and the client hands the resulting record to
 * AddDownloadedBrush through its hook. The canvas hooks are copied before they are changed, which
 * keeps the gallery share entry set elsewhere. The main window's methods call initHttp before they
 * turn to the client.
 */
#include "app/mainwindow/install_web.h"

#include "_vazav/brush/brush_info.h"
#include "app/canvas/canvas_post_hooks.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_web.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/man.h"
#include "app/web/heron_net.h"
#include "app/web/heron_net_client.h"

// Returns true once the brush is in the list. On false, why holds a text to show the user, and the
// list has not gained the brush.
bool AddDownloadedBrush(zelk::CBrushInfo& record, QString* why)
{
    WidgetBrush* dock = Man()->m_brush;
    if (!dock || !dock->List()) {
        *why = Trans_StrWeb(4);
        return false;
    }
    const QString name = QString::fromStdWString(record.m_name);
    // Unified brushes are turned away before the script check, so no script runs for a record that
    // cannot be added anyway.
    if (record.IsUnified()) {
        *why = Trans_StrBrushBottom(30) + QStringLiteral("\n\n") + name;
        return false;
    }
    // A script brush's check runs its script, bounded; the user agreed to it before.
    if (!WidgetBrush::TestScriptBrush(record, why)) {
        *why = name + QStringLiteral(": ") + *why;
        return false;
    }
    if (!dock->List()->AddBrush(record)) {
        *why = WidgetBrush::StrokeDrawingText(name);
        return false;
    }
    // The list lays itself out again to make room for the new entry.
    dock->List()->OnResize();
    return true;
}

void InstallWeb()
{
    // The hook table starts fresh here, while the canvas post hooks below are shared with another
    // installer and so are copied first.
    HeronNet::NHeronNetHooks hooks;
    hooks.addBrush = &AddDownloadedBrush;
    hooks.window = []() -> QWidget* { return Main(); };
    HeronNet::InstallHooks(hooks);

    NCanvasPostHooks post = CanvasPostHooks();
    post.sketchToken = [] {
        if (MainWindow* main = Main()) main->onPixivSketchToken();
    };
    post.sketchPost = [](WidgetCanvas*) {
        if (MainWindow* main = Main()) main->onPixivSketchPost();
    };
    post.galleryWeb = [](WidgetCanvas* w) { HeronNet::OpenServicePage(HeronNet::GalleryPage(), w); };
    post.sketchWeb = [](WidgetCanvas* w) { HeronNet::OpenServicePage(HeronNet::SketchPage(), w, true); };
    InstallCanvasPostHooks(post);
}

void MainWindow::onBrushDownload(int id)
{
    initHttp();
    if (!HeronNet::ServiceAvailable()) {
        HeronNet::TellServiceUnset(this);
        return;
    }
    // A false return means the download did not succeed, and the user is told; there is no second
    // try.
    if (!HeronNet::brushDownload(id)) HeronNet::Tell(Trans_StrWeb(2));
}

void MainWindow::onPixivSketchToken()
{
    initHttp();
    HeronNet::inquirePixivSketchToken();
}

void MainWindow::onPixivSketchPost()
{
    initHttp();
    HeronNet::postPixivSketchDialog(AC());
}
