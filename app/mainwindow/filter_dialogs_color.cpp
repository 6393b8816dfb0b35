/*
 * Binds ten filter kinds to their dialog classes in the registry that the Filter commands search
 * by number. Installing opens no dialog; it only stores one function for each kind.
 */
#include "app/mainwindow/filter_dialogs_color.h"

#include "app/dialogs/filter/dialog_filter_channel_op.h"
#include "app/dialogs/filter/dialog_filter_color_balance.h"
#include "app/dialogs/filter/dialog_filter_effects.h"
#include "app/dialogs/filter/dialog_filter_gauss.h"
#include "app/dialogs/filter/dialog_filter_wagara.h"
#include "app/mainwindow/menu_dialog_hooks.h"

namespace {

// D fixes the dialog class at compile time, so the lambda needs no capture and takes only the
// canvas. The number must be the plain cast of the kind, because the runFilter hook looks the
// entry up with the same cast.
template <class D>
void Register(TFilterDialog kind)
{
    RegisterFilterDialog(int(kind), [](WidgetCanvas* canvas) { return RunFilterDialog<D>(canvas); });
}

} // namespace

void InstallFilterDialogsColor()
{
    Register<DialogFilterChannelOp>(TFilterDialog::ChannelOp);
    Register<DialogFilterChromaticAbe>(TFilterDialog::ChromaticAberration);
    Register<DialogFilterGauss>(TFilterDialog::Gauss);
    Register<DialogFilterUnsharpMask>(TFilterDialog::UnsharpMask);
    Register<DialogMosaic>(TFilterDialog::Mosaic);
    Register<DialogFilterNoise>(TFilterDialog::Noise);
    Register<DialogFilterSwirl>(TFilterDialog::Swirl);
    Register<DialogFilterWave>(TFilterDialog::Wave);
    Register<DialogFilterColorBalance>(TFilterDialog::ColorBalance);
    Register<DialogFilterWagara>(TFilterDialog::Wagara);
}
