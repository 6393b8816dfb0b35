// What the Select and Layer commands ask the user: the width of a selection grow or
// shrink, the border to draw along the selection, the choices of merging every layer,
// the angle of a layer rotation and the line of a frame material. The dialogs that ask
// live on a lower floor and are installed by the composition root; a test installs its
// own answers. Each entry gets the values to start from (the last accepted ones) and
// answers false when the user cancelled.
#pragma once

#include "zelk/core/pixel.h"

#include <functional>

struct NExpandAnswer {
    // 1 .. 100 pixels.
    int width = 1;
    bool round = false;
};

struct NBorderAnswer {
    // 0 inside, 1 outside, 2 on the boundary of the selection.
    int position = 2;
    // 1 .. 128 pixels.
    int width = 2;
    bool round = true;
};

struct NMergeAllAnswer {
    bool keepHidden = false;
    bool keepText = false;
    bool withBackground = true;
};

struct NFrameLineAnswer {
    int width = 1;
    zelk::TBpp32 colour = zelk::MakeBpp32(0xFF000000u);
};

struct NLayerPrompts {
    // contract: the shrink rather than the grow (the dialog's title says which).
    std::function<bool(bool contract, NExpandAnswer* answer)> expand;
    std::function<bool(NBorderAnswer* answer)> border;
    std::function<bool(NMergeAllAnswer* answer)> mergeAll;
    // Degrees as typed.
    std::function<bool(double* degrees)> rotate;
    std::function<bool(NFrameLineAnswer* answer)> frameLine;
};

// Replaces the prompts (empty entries uninstall); returns the previous ones.
NLayerPrompts SetLayerPrompts(NLayerPrompts prompts);
// The installed prompts. An entry asked for but never installed is reported once a run
// and reads as a cancel, so the command changes nothing. answer holds the starting
// values on the way in.
bool PromptExpand(bool contract, NExpandAnswer* answer);
bool PromptBorder(NBorderAnswer* answer);
bool PromptMergeAll(NMergeAllAnswer* answer);
bool PromptRotate(double* degrees);
bool PromptFrameLine(NFrameLineAnswer* answer);
