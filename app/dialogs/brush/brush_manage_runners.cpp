/*
 * Runs the three dialogs modally and hands their results back through reference arguments. Each
 * runner returns true only when the user accepted, and leaves the caller's value alone on cancel.
 */
#include "app/dialogs/brush/brush_manage_runners.h"

#include "app/dialogs/brush/dialog_brush_folder.h"
#include "app/dialogs/brush/dialog_brush_preset.h"
#include "app/dialogs/brush/dialog_brush_size.h"
#include "app/shell/brush_manage_dialogs.h"

#include <memory>

namespace {

bool RunGroupName(QString& name)
{
    auto dialog = std::make_unique<DialogBrushFolder>();
    dialog->setFolderName(name);
    if (dialog->exec() != QDialog::Accepted) return false;
    name = dialog->folderName();
    return true;
}

bool RunPreset(const NBrushPresetChoice& choice, zelk::CBrushInfo& record)
{
    const std::unique_ptr<DialogBrushPreset> dialog = MakeBrushPresetDialog(choice);
    if (dialog->exec() != QDialog::Accepted) return false;
    record = dialog->Record();
    return true;
}

// TakeSizes() is asked only after an accept, and its own false also counts as no result.
bool RunSizes(std::vector<double>& sizes)
{
    auto dialog = std::make_unique<DialogBrushSize>();
    dialog->SetBrushSize(sizes);
    return dialog->exec() == QDialog::Accepted && dialog->TakeSizes(sizes);
}

} // namespace

void InstallBrushManageRunners()
{
    // Starts from the runners already installed and replaces three, so the others survive the
    // reinstall.
    NBrushManageDialogs dialogs = BrushManageDialogs();
    dialogs.groupName = &RunGroupName;
    dialogs.preset = &RunPreset;
    dialogs.sizes = &RunSizes;
    InstallBrushManageDialogs(dialogs);
}
