// The engine's texts from the catalogue: its text ids and the blend-mode names, in the
// user's language, installed as the engine's text source at start.
#pragma once

#include "zelk/blend/vazav_string.h"

#include <string>

// The text of id by the catalogue's lookup rule, one element per code point; empty for
// 11 and ids outside 0 ... 35. The modifier-key names stay as written (Ctrl, Alt, Shift,
// the German STRG ...): their rewrite to another platform's names does not apply here.
std::wstring Trans_Str(zelk::TVazavString id);

// The Layer topic's name of mode; empty for the modes without one (0, 5, 15) and for
// values outside 1 ... 22.
std::wstring Trans_StrBlendMode(zelk::TBlendMode mode);

// The Layer topic id of mode's name, or -1 where the mode has none.
int BlendModeLayerTextId(zelk::TBlendMode mode);

// Makes zelk::S answer from the catalogue. Called by the composition root before any
// canvas or brush thread starts.
void InstallEngineTexts();
