/*
 * Ties five filter command kinds to their dialogs in the shared registry. It stores only function
 * pointers, so no dialog is built here. Until it has run, RunRegisteredFilterDialog() finds no
 * entry from here for these kinds.
 */
#include "app/dialogs/filter/filter_dialogs_blur.h"

#include "app/dialogs/filter/dialog_filter_lens_blur.h"
#include "app/dialogs/filter/dialog_filter_line_concent.h"
#include "app/dialogs/filter/dialog_filter_line_ryusen.h"
#include "app/dialogs/filter/dialog_filter_line_urchin.h"
#include "app/dialogs/filter/dialog_filter_motion_blur.h"

void InstallFilterDialogsBlur()
{
    RegisterFilterDialog(kFilterKindMotionBlur, &RunFilterDialog<DialogFilterMotionBlur>);
    RegisterFilterDialog(kFilterKindLensBlur, &RunFilterDialog<DialogFilterLensBlur>);
    RegisterFilterDialog(kFilterKindLineConcent, &RunLineDialog<DialogFilterLineConcent>);
    RegisterFilterDialog(kFilterKindLineRyusen, &RunLineDialog<DialogFilterLineRyusen>);
    RegisterFilterDialog(kFilterKindLineUrchin, &RunLineDialog<DialogFilterLineUrchin>);
}
