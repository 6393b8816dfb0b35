/*
 * Connects the about box, the debug and benchmark windows and the snap name prompt to the places
 * that call them. The menu hooks are copied, changed and set again, so entries made by other
 * installers survive. The callbacks look up the main window when they run, so they cope with there
 * being no window or canvas at that moment. The debug dialog gets DumpCurrentLayer as its action.
 */
#include "app/mainwindow/install_env_dialogs.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/heron/debug_image.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/dialog_bench.h"
#include "app/dialogs/misc/dialog_about.h"
#include "app/dialogs/misc/dialog_debug2.h"
#include "app/dialogs/misc/dialog_snap.h"
#include "app/mainwindow/command_prompts.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "app/shell/man.h"

#include <QPointer>
#include <QUrl>

namespace {

// The current layer's image and copy buffer, the document's liquify buffers and the
// layer's copy region as debug images; then the debug folder in the file browser.
void DumpCurrentLayer()
{
    WidgetCanvas* canvas = Main() ? Main()->AC() : nullptr;
    zelk::HeronCanvas* doc = canvas ? canvas->Canvas() : nullptr;
    // A missing or refusing document ends the whole command, and the folder is not opened either.
    // A missing active layer only skips the images.
    if (!doc || doc->GuiRefused()) return;
    zelk::CVazavEngine* e = doc->Core();
    if (zelk::CVazavLayer* layer = e->ActiveLayer()) {
        using D = zelk::CVazavDebugImage;
        if (layer->Is1Bpp()) {
            D::Dump(layer->Img1(), L"img");
            D::Dump(layer->ImgCopy1(), L"copy");
        } else if (layer->Is8Bpp()) {
            D::Dump(layer->Img8(), L"img");
            D::Dump(layer->ImgCopy8(), L"copy");
        } else if (layer->Is32Bpp()) {
            D::Dump(layer->Img32(), L"img");
            D::Dump(layer->ImgCopy32(), L"copy");
        }
        // Either liquify buffer may be null, and its image is then left out.
        if (auto* liq = e->Liquify().Buffer(e->Width(), e->Height())) D::Dump(*liq, L"liq");
        if (auto* liq = e->Liquify().Companion(e->Width(), e->Height())) D::Dump(*liq, L"liq_copy");
        D::Dump(layer->CopyRegion(), L"cd");
    }
    zelk::OpenUrlExternally(QUrl::fromLocalFile(zelk::HQ()->m_debugPath));
}

// The pointer clears itself when the dialog is deleted, so the next request builds a new one
// instead of using a dead window.
QPointer<DialogDebug2> gDialogDebug2;

} // namespace

void InstallEnvironmentDialogs()
{
    NMenuDialogHooks hooks = MenuDialogHooks();
    hooks.runAbout = [](QWidget* parent) {
        // The two callbacks run only if the about box calls them; opening the box creates neither
        // window.
        DialogAbout d(
            parent, [] { CreateDialogDebug(); }, [] { CreateDialogBench(); });
        d.exec();
    };
    hooks.showDebugDialog = [](QWidget* parent) {
        if (!gDialogDebug2) gDialogDebug2 = new DialogDebug2(parent, &DumpCurrentLayer);
        ShowModelessDialog(gDialogDebug2);
    };
    SetMenuDialogHooks(hooks);

    NBenchHost bench;
    bench.activeCanvas = []() -> WidgetCanvas* { return Main() ? Main()->AC() : nullptr; };
    // The canvas belongs to this callback until it is handed to AfterInitChild, so a failed
    // Initialize has to delete it here.
    bench.openImage = [](zelk::CImageTile<zelk::CImage32>& image) {
        if (!Main()) return;
        auto* canvas = new WidgetCanvas(nullptr, nullptr);
        if (!canvas->Initialize(image)) {
            delete canvas;
            return;
        }
        Main()->AfterInitChild(canvas, L"Benchmark");
    };
    DialogBench::SetHost(bench);

    // Setting an empty table hands back the current one. It must be put back below, or the prompts
    // of the other installers would be lost.
    NCommandPrompts prompts = SetCommandPrompts({});
    prompts.snapName = &DialogSnap::Ask;
    SetCommandPrompts(prompts);
}
