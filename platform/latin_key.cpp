#include "platform/latin_key.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace platform {

int LatinKeyOf(std::uint32_t nativeScanCode)
{
    // Only a program on an X display has X key codes; elsewhere the code means nothing.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
    if (nativeScanCode < 8 || nativeScanCode > 255) return 0;
    // A connection of its own, opened for this one question: the layouts may have been
    // changed since the program started, and a long-lived connection would answer from
    // the key map it first read until it read the change's events.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    int key = 0;
    const auto code = static_cast<KeyCode>(nativeScanCode);
    for (int group = 0; group < XkbNumKbdGroups && !key; ++group) {
        const KeySym sym = XkbKeycodeToKeysym(display, code, group, 0);
        // The key symbols of ASCII characters are their codes; Qt names letters by the
        // capital.
        if (sym > 0x20 && sym < 0x7f) key = (sym >= 'a' && sym <= 'z') ? int(sym - 'a' + 'A') : int(sym);
    }
    XCloseDisplay(display);
    return key;
}

} // namespace platform
