/*
 * Supplies the dialogs for color management, expand, contract, border and rasterize, and installs
 * them as hooks. The expand, border and rasterize prompts fill the caller's answer only after OK,
 * so a cancel leaves it as it came. Color management instead works on the live record while its
 * dialog is open. Document data is reached inside short RunEdit calls, not in one edit that lasts
 * as long as a dialog.
 */
#include "app/mainwindow/install_colour_selection_dialogs.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_cms.h"
#include "app/dialogs/document/dialog_select_width.h"
#include "app/dialogs/misc/dialog_raster.h"
#include "app/i18n/trans_main.h"
#include "app/mainwindow/layer_prompts.h"
#include "app/mainwindow/main_misc_frames.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace {

// Each control of the dialog changes the live record of the active canvas window's
// document under its edit guard and the canvas shows it at once; the command puts
// back its copy when the dialog is cancelled.
int RunColorManagement(zelk::CVazavEngineCMS& live, bool& useMonitor)
{
    MainWindow* main = Main();
    WidgetCanvas* w = main ? main->AC() : nullptr;
    DialogCMS dialog;
    QObject::connect(&dialog, &DialogCMS::refused, [main](const QString& line) {
        if (main) main->addDebug(line);
    });
    // Capturing by reference works because the dialog lives no longer than the variables it refers
    // to.
    dialog.SetChange([&](const std::function<void(zelk::CVazavEngineCMS&)>& change) {
        if (!w || !w->Canvas()) return false;
        bool changed = false;
        const zelk::THeronGuard guard = w->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
            zelk::CVazavEngineCMS* cms = e.Core() ? e.Core()->CMS() : nullptr;
            // The active document must still own the very record this command was given. Otherwise
            // nothing is changed, and the dialog gets false.
            if (cms != &live) return;
            change(*cms);
            changed = true;
        });
        if (guard != zelk::THeronGuard::Done) {
            if (main)
                main->addDebug(QStringLiteral("Color management: the document is busy; nothing changed"));
            return false;
        }
        // Called after RunEdit has returned, so the follow-up work does not run inside the edit.
        if (changed && main) main->AfterCMSChanged();
        return changed;
    });
    // Fills the controls from the record before the dialog is shown, with the same check that the
    // record is the right one.
    if (w && w->Canvas())
        w->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
            if (e.Core() && e.Core()->CMS() == &live) dialog.SetControl(&live);
        });
    const int result = CanvasExec(dialog);
    // Only the monitor choice waits for OK; the other changes are already in the live record by
    // now.
    if (result == QDialog::Accepted) useMonitor = dialog.m_monitor->isChecked();
    return result == QDialog::Accepted ? 1 : 0;
}

// The dialog offers the distance and corners of its last close, OK or Cancel, for
// Expand and Contract alike, rather than the command's last accepted values.
bool AskExpand(bool contract, NExpandAnswer* answer)
{
    DialogExpand dialog;
    // Both commands share one dialog, and the title is the only thing set differently for them.
    dialog.setWindowTitle(Trans_StrMain(contract ? 61 : 60));
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    // Takes in a number that was typed but not yet committed, so that value() returns what the box
    // shows.
    dialog.m_value->interpretText();
    answer->width = dialog.m_value->value();
    answer->round = dialog.m_round->isChecked();
    return true;
}

// The border dialog offers the choices of the last border accepted.
bool AskBorder(NBorderAnswer* answer)
{
    DialogBorder dialog;
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    dialog.m_pixel->interpretText();
    answer->position = dialog.m_type->currentIndex();
    answer->width = dialog.m_pixel->value();
    answer->round = dialog.m_round->isChecked();
    // Stored only after OK, so a cancelled dialog does not alter what the next one offers.
    SetDialogBorderDefault(answer->position, answer->width, answer->round);
    return true;
}

bool AskRasterize(WidgetCanvas* canvas, MainMisc::NRasterizeChoice& choice)
{
    // Stays false when there is no canvas or the edit does not run.
    bool spread = false;
    if (canvas && canvas->Canvas())
        canvas->Canvas()->RunEdit([&](zelk::CVazavEditContext& e) {
            if (e.Core()) spread = e.Core()->ComicGuide().m_spread;
        });
    // The caller's choice reaches the dialog through static fields, so they are set before the
    // dialog is made and Init is called. The result is read from the controls, not from these
    // fields.
    DialogRaster::gType = choice.output;
    DialogRaster::gColor = choice.forceBlackOrWhite;
    DialogRaster::gText = choice.excludeText;
    DialogRaster::gHalf = choice.noHalftoning;
    DialogRaster::gOutput = choice.area;
    DialogRaster dialog;
    dialog.Init(spread, choice.areaEnabled);
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    choice.output = dialog.m_output->currentIndex();
    choice.forceBlackOrWhite = dialog.m_color->isChecked();
    choice.excludeText = dialog.m_text->isChecked();
    choice.noHalftoning = dialog.m_half->isChecked();
    choice.area = dialog.m_area->currentIndex();
    return true;
}

} // namespace

void InstallColourSelectionDialogs()
{
    NMenuDialogHooks hooks = MenuDialogHooks();
    hooks.runColorManagement = &RunColorManagement;
    SetMenuDialogHooks(hooks);

    // The setter hands back the installed set, so passing an empty one is the way to read it.
    // Until the second call no layer prompt is installed; the entries not changed here go back in
    // as they were.
    NLayerPrompts layer = SetLayerPrompts({});
    layer.expand = &AskExpand;
    layer.border = &AskBorder;
    SetLayerPrompts(layer);

    MainMisc::SetRasterizeDialog(&AskRasterize);
}
