// A user in front of the option dialogs the code under test runs: each dialog of type T
// is shown, filled by the user's hands and closed with OK or Cancel as the user
// presses; any other dialog is cancelled and any box answered No.
#pragma once

#include "app/canvas/canvas_prompt.h"

#include <QDialog>

#include <functional>

template <class T>
class NDialogUser {
public:
    NDialogUser(std::function<void(T&)> hands, bool ok)
    {
        SetCanvasPromptHook([this, hands = std::move(hands), ok](const NCanvasPrompt& p) {
            if (p.kind != NCanvasPrompt::Dialog) return int(QMessageBox::No);
            auto* d = qobject_cast<T*>(p.dialog);
            if (!d) return int(QDialog::Rejected);
            ++asked;
            d->show();
            hands(*d);
            const int result = ok ? QDialog::Accepted : QDialog::Rejected;
            d->done(result);
            return result;
        });
    }
    ~NDialogUser() { SetCanvasPromptHook(nullptr); }
    NDialogUser(const NDialogUser&) = delete;
    NDialogUser& operator=(const NDialogUser&) = delete;

    // How many dialogs of type T were answered.
    int asked = 0;
};
