// What the panel-material and snap-guide commands ask the user: the grid of a panel
// division, the frame of a new panel and the name of a saved snap guide. The dialogs
// that ask (and the gradient editor the gradient bar opens) live on a lower floor and are installed by the
// composition root; a test installs its own answers. Each answer is false when the user cancelled.
#pragma once

#include <QString>

#include <functional>

class QWidget;

// The panel frame the user asked for.
struct NKomaAnswer {
    // 0 unspecified, 1 inner frame, 2 outer frame of the comic guide.
    int position = 0;
    int lineWidth = 10;
    // The border in the foreground colour instead of black.
    bool foreground = false;
};

struct NCommandPrompts {
    // Rows and columns (each 1 .. 20) of a panel division.
    std::function<bool(int* horizontal, int* vertical)> divide;
    // With guide the position choice is offered, starting at the inner frame;
    // without it the frame is unspecified. lineWidth is offered first.
    std::function<bool(bool guide, int lineWidth, NKomaAnswer* answer)> koma;
    // The name a snap guide is saved under, starting from initial.
    std::function<bool(QWidget* parent, const QString& initial, QString* name)> snapName;
    // The gradient editor shown (the custom gradient type is chosen) or hidden.
    std::function<void(bool show)> gradientEditor;
};

// Replaces the prompts (empty entries uninstall); returns the previous ones.
NCommandPrompts SetCommandPrompts(NCommandPrompts prompts);
// The installed prompts. An entry asked for but never installed is reported once and
// reads as a cancel, so the command changes nothing.
bool PromptDivide(int* horizontal, int* vertical);
bool PromptKoma(bool guide, int lineWidth, NKomaAnswer* answer);
bool PromptSnapName(QWidget* parent, const QString& initial, QString* name);
void ShowGradientEditor(bool show);
