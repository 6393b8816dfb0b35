// The View and Animation menus: how the active canvas window shows its document,
// the display switches of the settings record, the document's display switches and
// its three undoable display properties, colour management, grid and comic guide
// settings, and the onion-skin frame choice.
#include "_vazav/brush/brush_align_grid.h"
#include "_vazav/document/comic_guide.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_document_settings.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_bg_color.h"
#include "app/dialogs/document/dialog_grid.h"
#include "app/docks/widget_palette.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "app/mainwindow/panel_refresh.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/libzelk_sys.h"

#include <QLocale>

#include <functional>

namespace {

// Gives back the window it was handed, or null when there is no document to work on. Redraw,
// Relayout and EditDocument all accept that null, so a command can pass the result straight on
// without a test of its own.
WidgetCanvas* WithDocument(WidgetCanvas* w)
{
    // HasDocument() is asked first; Data() is reached only through a canvas that is known to have
    // one.
    return w && w->HasDocument() && w->Canvas()->Data() ? w : nullptr;
}

// A change of the document through the canvas's guarded entry; false when refused.
bool EditDocument(WidgetCanvas* w, const std::function<void(zelk::CVazavEditContext&)>& change)
{
    // True means that the guard let the change run, not that the change altered anything: a lambda
    // that returns early still counts as done. A caller that must know the difference carries its
    // own flag out, as onViewComicSettings does. After true, w is certain not to be null.
    return w && w->Canvas()->RunEdit(change) == zelk::THeronGuard::Done;
}

// One grid record in the settings, shared by all canvas windows and not part of a document. That
// is why the grid commands write it directly and not through EditDocument.
zelk::CVazavGrid& Grid() { return zelk::HM()->System()->Grid(); }

void Redraw(WidgetCanvas* w)
{
    if (w) w->onUpdateDirty();
}

// The heavier counterpart of Redraw: it takes the window through its resize path instead of only
// marking it for painting. The grid settings, the comic guide and the onion-skin composite use it.
void Relayout(WidgetCanvas* w)
{
    if (w) w->onResize();
}

// The frame display follows the animation switches once the current layer is made
// active again.
void ReactivateCurrent(zelk::CVazavEngine& core)
{
    // Sets the index that is already active, for the side effect of activation. With three layers
    // and index 1 this is SetActive(1); with no layers it is SetActive(-1), whatever ActiveIndex()
    // holds.
    core.SetActive(core.LayerNum() > 0 ? core.ActiveIndex() : -1);
}

} // namespace

namespace {

// Zoom, rotation, flip and solo layer belong to the canvas window and its view.
void ViewCommand(MainWindow& window, void (WidgetCanvas::*command)())
{
    if (window.isMenuForbidden()) return;
    if (WidgetCanvas* w = WithDocument(window.AC())) (w->*command)();
}

} // namespace

void MainWindow::onViewZoomIn() { ViewCommand(*this, &WidgetCanvas::onViewZoomIn); }
void MainWindow::onViewZoomOut() { ViewCommand(*this, &WidgetCanvas::onViewZoomOut); }
void MainWindow::onViewZoomAdjust() { ViewCommand(*this, &WidgetCanvas::onViewZoomAdjust); }
void MainWindow::onViewZoom100() { ViewCommand(*this, &WidgetCanvas::onViewZoom100); }
void MainWindow::onViewZoom200() { ViewCommand(*this, &WidgetCanvas::onViewZoom200); }
void MainWindow::onViewFlip() { ViewCommand(*this, &WidgetCanvas::onViewFlip); }
void MainWindow::onViewFlipInit() { ViewCommand(*this, &WidgetCanvas::onViewFlipInit); }
void MainWindow::onViewRight() { ViewCommand(*this, &WidgetCanvas::onViewRight); }
void MainWindow::onViewLeft() { ViewCommand(*this, &WidgetCanvas::onViewLeft); }
void MainWindow::onViewActiveLayer() { ViewCommand(*this, &WidgetCanvas::onViewActiveLayer); }

// ---- colour management ----

void MainWindow::AfterCMSChanged()
{
    vazavUpdate(UPDATE_COLOR | UPDATE_NAVI_R | UPDATE_CHILD_R);
    // The swatches are drawn colour-managed.
    if (m_widgetPalette) m_widgetPalette->update();
    if (WidgetCanvas* w = WithDocument(AC())) w->updateCanvasCaption();
}

namespace {

// The display switch or, with proof, the CMYK soft proof of the document.
void ToggleColorManagement(MainWindow& window, bool proof)
{
    if (window.isMenuForbidden()) return;
    WidgetCanvas* w = WithDocument(window.AC());
    // EditDocument also refuses a null window, so this one test covers both a missing document and
    // a busy one, and w can be used below it. The switches are read inside the edit, so the flip
    // starts from their value at that moment.
    if (!EditDocument(w, [proof](zelk::CVazavEditContext& e) {
            zelk::CVazavEngineCMS* cms = e.Core()->CMS();
            if (!cms) return;
            if (proof)
                cms->SetCMYKSoftProof(!cms->CMYKSoftProof());
            else
                cms->SetEnabled(!cms->Enabled());
        }))
        return;
    // The file keeps both switches, yet they are no step of the history: without the
    // mark, closing would not ask.
    w->SetUnsavedMark(true);
    window.AfterCMSChanged();
}

} // namespace

void MainWindow::onViewCMS() { ToggleColorManagement(*this, false); }
void MainWindow::onViewCMSProof() { ToggleColorManagement(*this, true); }

// The dialog edits the live record as a preview; a cancel puts back every setting,
// the profiles chosen included.
void MainWindow::onViewCMSSettings()
{
    if (isMenuForbidden()) return;
    WidgetCanvas* w = WithDocument(AC());
    const auto& run = MenuDialogHooks().runColorManagement;
    if (!w || !MenuHookReady(run, "The colour-management dialog")) return;
    zelk::CVazavEngineCMS* live = w->Canvas()->Engine().CMS();
    if (!live) return;
    // The copy has to be taken before the dialog runs, because the dialog writes into the live
    // record while it is open.
    zelk::CVazavEngineCMS saved;
    saved.Copy(live);
    // The monitor switch belongs to the application, not the document. The dialog gets a local
    // copy, so a cancel needs no restoring: the copy is simply dropped.
    bool useMonitor = zelk::HQ()->m_useMonitorProfile;
    if (run(*live, useMonitor) != 0) {
        w->SetUnsavedMark(true);
        zelk::HQ()->m_useMonitorProfile = useMonitor;
    } else {
        // The restore is a write to the document and goes through the guarded entry, which also
        // fetches the record afresh instead of relying on the pointer taken before the dialog.
        EditDocument(w, [&](zelk::CVazavEditContext& e) {
            if (zelk::CVazavEngineCMS* cms = e.Core()->CMS()) cms->Copy(&saved);
        });
    }
    // Needed after a cancel too: the preview may have left the panels and swatches drawn with
    // settings that were just put back.
    AfterCMSChanged();
}

// ---- grids, guides, brush size ----

void MainWindow::onViewGrid()
{
    if (isMenuForbidden()) return;
    Grid().SetEnabled(!Grid().Enabled());
    // Must follow the flip: updateControl reads Grid().Enabled() to enable the snap-to-grid boxes
    // of the fill, gradient and select bars. The pixel grid has no such boxes, so its command goes
    // without this call.
    updateControl();
    Redraw(WithDocument(AC()));
}

void MainWindow::onViewPixelGrid()
{
    if (isMenuForbidden()) return;
    Grid().SetPixelGrid(!Grid().PixelGrid());
    Redraw(WithDocument(AC()));
}

void MainWindow::onViewGuides()
{
    zelk::CVazavSystem& system = *zelk::HM()->System();
    system.SetShowGuides(!system.ShowGuides());
    Redraw(WithDocument(AC()));
}

void MainWindow::onViewBrushSize()
{
    if (isMenuForbidden()) return;
    zelk::CVazavSystem& system = *zelk::HM()->System();
    system.SetShowBrushSize(!system.ShowBrushSize());
    Redraw(WithDocument(AC()));
}

// The settings record owns the switch: the menu's check and the settings file read it too.
bool MainWindow::showBrushSizeSetting() { return zelk::HM()->System()->ShowBrushSize(); }

void MainWindow::onViewGridSettings()
{
    if (isMenuForbidden()) return;
    if (RunGridDialog(Grid())) Relayout(WithDocument(AC()));
}

// ---- comic guide and background ----

void MainWindow::onViewComicShow()
{
    if (isMenuForbidden()) return;
    WidgetCanvas* w = WithDocument(AC());
    if (EditDocument(w, [](zelk::CVazavEditContext& e) {
            zelk::CVazavComicGuide& guide = e.Core()->ComicGuide();
            guide.m_visible = !guide.m_visible;
        })) {
        // Kept in the file, though no step of the history.
        w->SetUnsavedMark(true);
        Relayout(w);
    }
}

void MainWindow::onViewComicSettings()
{
    if (isMenuForbidden()) return;
    WidgetCanvas* w = WithDocument(AC());
    const auto& run = MenuDialogHooks().runComicGuide;
    if (!w || !MenuHookReady(run, "The comic guide dialog")) return;
    // A copy, unlike the colour-management dialog's live record: any result other than 1 leaves
    // the document untouched with nothing to restore.
    zelk::CVazavComicGuide guide = w->Canvas()->Engine().ComicGuide();
    if (run(w, guide) != 1) return;
    bool changed = false;
    // The flag stays false when the edit is refused as well as when EventComicGuide reports no
    // change, so the layout is redone only for a real one.
    EditDocument(w, [&](zelk::CVazavEditContext& e) { changed = zelk::EventComicGuide(e, guide); });
    if (changed) Relayout(w);
}

void MainWindow::onViewTrans()
{
    if (isMenuForbidden()) return;
    WidgetCanvas* w = WithDocument(AC());
    if (EditDocument(w, [](zelk::CVazavEditContext& e) {
            zelk::CVazavUndo* undo = e.Undo();
            zelk::CVazavEngine& core = *e.Core();
            // The undo step is pushed before the switch is flipped, so that it records the old
            // background. If it cannot be pushed, the background stays as it is, and no change is
            // made that undo could not take back.
            if (!undo || !undo->PushUndoBG(core, "Change Background Color")) return;
            // The qualified name calls the base class's Edit() even if the engine class has one of
            // its own.
            core.CVazavCore::Edit();
            core.SetTransparentBG(!core.TransparentBG());
        }))
        Redraw(w);
    vazavUpdate(UPDATE_NAVI_R);
}

void MainWindow::onViewCheckerDark()
{
    if (isMenuForbidden()) return;
    WidgetCanvas* w = WithDocument(AC());
    if (!EditDocument(w,
                      [](zelk::CVazavEditContext& e) { e.Core()->SetDarkChecker(!e.Core()->DarkChecker()); }))
        return;
    Redraw(w);
    vazavUpdate(UPDATE_NAVI_R);
}

void MainWindow::onViewBG()
{
    if (isMenuForbidden()) return;
    WidgetCanvas* w = WithDocument(AC());
    if (!w) return;
    // The dialog applies its choice to the canvas itself; its result is not looked at, and the
    // navigator is refreshed either way.
    DialogBgColor::ExecOnCanvas(w);
    vazavUpdate(UPDATE_NAVI_R);
}

// ---- animation ----

void MainWindow::onionOption(int kind)
{
    // Kinds 0 to 2 flip a switch of the document's animation record, while 3 and 4 open the
    // timeline and its settings through hooks. All of them then go on to the common refresh below.
    WidgetCanvas* w = WithDocument(AC());
    if (!w || isMenuForbidden()) return;
    const NMenuDialogHooks& hooks = MenuDialogHooks();
    switch (kind) {
    case 0:
    case 1:
    case 2:
        EditDocument(w, [kind](zelk::CVazavEditContext& e) {
            zelk::CVazavEngineAnimation* a = e.Core()->Animation();
            if (!a) return;
            if (kind == 0) a->SetEnabled(!a->Enabled());
            if (kind == 1) a->SetBaseLayer(!a->BaseLayer());
            if (kind == 2) a->SetShowNextPrev(!a->ShowNextPrev());
        });
        break;
    case 3:
        if (MenuHookReady(hooks.toggleTimeline, "The timeline")) hooks.toggleTimeline();
        break;
    case 4:
        if (MenuHookReady(hooks.runTimelineSettings, "The timeline settings dialog"))
            hooks.runTimelineSettings(w);
        break;
    default: break;
    }
    const int cursor = zelk::BeginWaitCursor();
    // A separate edit, because kinds 3 and 4 make none above and still need the current layer
    // activated again.
    EditDocument(w, [](zelk::CVazavEditContext& e) { ReactivateCurrent(*e.Core()); });
    vazavUpdate(UPDATE_NAVI_R | UPDATE_CHILD_R);
    zelk::EndWaitCursor(cursor);
}

void MainWindow::onionSelect(bool up)
{
    WidgetCanvas* w = WithDocument(AC());
    if (!w || isMenuForbidden()) return;
    const zelk::CVazavEngineAnimation* a = w->Canvas()->Engine().Animation();
    if (!a || !a->Enabled()) return;
    const zelk::CVazavViewFloating* floating = w->Canvas()->View()->Floating();
    // While floating content is being transformed, the active layer must not move to another frame
    // under it.
    if (floating && floating->TransformMode()) return;
    const int cursor = zelk::BeginWaitCursor();
    if (EditDocument(w, [up](zelk::CVazavEditContext& e) { e.Core()->SetActiveNextPrev(up); }))
        vazavUpdate(UPDATE_LAYER | UPDATE_NAVI_R | UPDATE_CHILD_R | UPDATE_LAYERACTIVE);
    // Reached after a refused edit too, so each wait cursor begun is ended with the value its
    // start returned.
    zelk::EndWaitCursor(cursor);
}

namespace {

// Sets the composite mode to a given value instead of flipping it, so choosing the same entry
// twice leaves the same mode. The mode is set before the layer is activated again, within one
// edit, so that the activation already sees the new mode.
void SetOnionComposite(MainWindow& window, bool byOpacity)
{
    WidgetCanvas* w = WithDocument(window.AC());
    if (!w || window.isMenuForbidden()) return;
    if (EditDocument(w, [byOpacity](zelk::CVazavEditContext& e) {
            if (zelk::CVazavEngineAnimation* a = e.Core()->Animation()) a->SetOnionByOpacity(byOpacity);
            ReactivateCurrent(*e.Core());
        }))
        w->onResize();
}

} // namespace

void MainWindow::onViewAnimeBright() { SetOnionComposite(*this, false); }
void MainWindow::onViewAnimeOpacity() { SetOnionComposite(*this, true); }
