// What the environment dialogs' rows are bound to: for each row name the live setting's
// reader and writer. The File menu's settings commands fill a dialog from the readers and,
// on OK, hand every row's value to its writer in row order; the values reach Config.ini
// when the main window saves its settings.
#pragma once

#include <QVariant>

#include <functional>

class QDialog;

struct NEnvBinding {
    const char* name;
    std::function<QVariant()> get;
    std::function<void(const QVariant&)> set;
};

// The modal run of the settings dialogs (their exec); tests replace it. Returns the
// previous runner; an empty one restores exec.
using TEnvDialogRunner = std::function<int(QDialog&)>;
TEnvDialogRunner SetEnvDialogRunner(TEnvDialogRunner runner);
