// Modifier keys asked of the window system at the moment of the call, not from the
// key events seen so far. Callers name the keys by the virtual key codes they were
// written for (55 Command, 56 Shift); here Command is the Ctrl key.
#pragma once

namespace platform {

constexpr int kKeyCommand = 55;
constexpr int kKeyShift = 56;

// False for any other code, and when there is no QGuiApplication to ask.
bool ModifierKeyDown(int keyCode);

} // namespace platform
