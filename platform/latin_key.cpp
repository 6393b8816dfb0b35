#include "platform/latin_key.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cctype>
#include <cstring>

namespace {

// The sign a key gives without modifiers in the common US layout, by the key's name in
// the keyboard description (the names say where a key sits, whatever layout is set):
// a user of a layout without Latin letters finds the commands where the letters printed
// beside theirs would put them.
int UsSignOfKeyName(const char name[XkbKeyNameLength])
{
    struct NRow {
        const char* prefix;
        const char* signs;
    };
    static const NRow rows[] = {
        {"AE", "1234567890-="},
        {"AD", "QWERTYUIOP[]"},
        {"AC", "ASDFGHJKL;'"},
        {"AB", "ZXCVBNM,./"},
    };
    const QByteArray key(name, int(strnlen(name, XkbKeyNameLength)));
    if (key == "TLDE") return '`';
    if (key == "BKSL") return '\\';
    for (const NRow& row : rows) {
        if (key.size() != 4 || !key.startsWith(row.prefix) || !std::isdigit(uchar(key[2])) ||
            !std::isdigit(uchar(key[3])))
            continue;
        const int column = (key[2] - '0') * 10 + (key[3] - '0') - 1;
        if (column >= 0 && column < int(std::strlen(row.signs))) return row.signs[column];
    }
    return 0;
}

int UsSignOfKeyCode(Display* display, KeyCode code)
{
    XkbDescPtr desc = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (!desc) return 0;
    int key = 0;
    if (XkbGetNames(display, XkbKeyNamesMask, desc) == Success && desc->names && desc->names->keys &&
        code >= desc->min_key_code && code <= desc->max_key_code)
        key = UsSignOfKeyName(desc->names->keys[code].name);
    XkbFreeKeyboard(desc, 0, True);
    return key;
}

} // namespace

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
    if (!key) key = UsSignOfKeyCode(display, code);
    XCloseDisplay(display);
    return key;
}

} // namespace platform
