/*
 * Fills the shared registry for six command kinds served by five dialog classes. Only callables
 * are stored; each dialog is built when its command runs.
 */
#include "app/dialogs/filter/filter_dialogs_level.h"

#include "app/dialogs/filter/dialog_filter_bright.h"
#include "app/dialogs/filter/dialog_filter_hue.h"
#include "app/dialogs/filter/dialog_filter_level.h"
#include "app/dialogs/filter/dialog_filter_poster.h"
#include "app/dialogs/filter/dialog_filter_tone_curve.h"

void InstallFilterDialogsLevel()
{
    // Level and Extract share one dialog class and differ in the argument 0 or 1. The lambdas
    // supply it, since a registered function receives the canvas alone.
    RegisterFilterDialog(kFilterKindLevel,
                         [](WidgetCanvas* c) { return RunFilterDialog<DialogFilterLevel>(c, 0); });
    RegisterFilterDialog(kFilterKindExtract,
                         [](WidgetCanvas* c) { return RunFilterDialog<DialogFilterLevel>(c, 1); });
    RegisterFilterDialog(kFilterKindBright, &RunFilterDialog<DialogFilterBright>);
    RegisterFilterDialog(kFilterKindHue, &RunFilterDialog<DialogFilterHue>);
    RegisterFilterDialog(kFilterKindToneCurve, &RunFilterDialog<DialogFilterToneCurve>);
    RegisterFilterDialog(kFilterKindPoster, &RunFilterDialog<DialogFilterPoster>);
}
