/*
 * Keeps one process-wide table of dialog runners and forwards each request to the matching entry.
 * An entry that is empty is logged and answered as a cancelled dialog, so callers need no check of
 * their own.
 */
#include "app/shell/brush_manage_dialogs.h"

#include <QtGlobal>

#include <utility>

namespace {

NBrushManageDialogs& Dialogs()
{
    static NBrushManageDialogs dialogs;
    return dialogs;
}

template <class F>
bool Ready(const F& runner, const char* what)
{
    if (runner) return true;
    qWarning("The %s is used before it is installed", what);
    return false;
}

} // namespace

NBrushManageDialogs InstallBrushManageDialogs(NBrushManageDialogs dialogs)
{
    return std::exchange(Dialogs(), std::move(dialogs));
}

const NBrushManageDialogs& BrushManageDialogs() { return Dialogs(); }

bool RunBrushGroupDialog(QString& name)
{
    const auto& run = Dialogs().groupName;
    // The order of the && matters: calling an empty std::function throws std::bad_function_call,
    // so Ready has to answer first.
    return Ready(run, "brush group dialog") && run(name);
}

bool RunBrushPresetDialog(const NBrushPresetChoice& choice, zelk::CBrushInfo& record)
{
    const auto& run = Dialogs().preset;
    return Ready(run, "brush preset dialog") && run(choice, record);
}

bool RunBrushSizeDialog(std::vector<double>& sizes)
{
    const auto& run = Dialogs().sizes;
    return Ready(run, "brush size dialog") && run(sizes);
}

void RunBrushStore(QWidget* parent)
{
    const auto& run = Dialogs().brushStore;
    if (Ready(run, "brush store")) run(parent);
}
