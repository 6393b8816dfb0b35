/*
 * Keeps one set of prompt functions for the whole process and puts the same check before each
 * call, so an empty entry leads to a warning and not to a call of an empty std::function.
 */
#include "app/mainwindow/command_prompts.h"

#include <QtGlobal>

#include <utility>

namespace {

NCommandPrompts& Prompts()
{
    static NCommandPrompts prompts;
    return prompts;
}

template <class F>
bool Installed(const F& f, const char* name)
{
    if (f) return true;
    qWarning("The %s prompt is used before it is installed; the command does nothing", name);
    return false;
}

} // namespace

NCommandPrompts SetCommandPrompts(NCommandPrompts prompts)
{
    return std::exchange(Prompts(), std::move(prompts));
}

bool PromptDivide(int* horizontal, int* vertical)
{
    // The copy keeps the function alive for the length of the call, even if SetCommandPrompts
    // replaces the set while the prompt is still running.
    const auto f = Prompts().divide;
    return Installed(f, "panel division") && f(horizontal, vertical);
}

bool PromptKoma(bool guide, int lineWidth, NKomaAnswer* answer)
{
    const auto f = Prompts().koma;
    return Installed(f, "panel frame") && f(guide, lineWidth, answer);
}

bool PromptSnapName(QWidget* parent, const QString& initial, QString* name)
{
    const auto f = Prompts().snapName;
    return Installed(f, "snap guide name") && f(parent, initial, name);
}

void ShowGradientEditor(bool show)
{
    const auto f = Prompts().gradientEditor;
    if (Installed(f, "gradient editor")) f(show);
}
