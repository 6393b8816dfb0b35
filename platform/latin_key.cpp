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

// Whether some key of the active layout types sym, at any of its levels: then the user
// reaches that sign there, and a key elsewhere must not stand in for it.
bool LayoutTypes(Display* display, KeySym sym)
{
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return true;
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    for (int code = minCode; code <= maxCode; ++code)
        for (int level = 0; level < 4; ++level)
            if (XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), state.group, level) == sym)
                return true;
    return false;
}

// The key symbols of ASCII characters are their codes; Qt names letters by the capital.
int QtKeyOfAscii(KeySym sym) { return (sym >= 'a' && sym <= 'z') ? int(sym - 'a' + 'A') : int(sym); }

KeySym AsciiOfQtKey(int key) { return (key >= 'A' && key <= 'Z') ? KeySym(key - 'A' + 'a') : KeySym(key); }

// ask(display, code) answered on a connection of its own, opened for this one question:
// the layouts may have been changed since the program started, and a long-lived
// connection would answer from the key map it first read until it read the change's
// events. 0 when the key code is none of X's or no X display can be reached.
template <class F>
int AskDisplay(std::uint32_t nativeScanCode, F ask)
{
    // Only a program on an X display has X key codes; elsewhere the code means nothing.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
    if (nativeScanCode < 8 || nativeScanCode > 255) return 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const int key = ask(display, static_cast<KeyCode>(nativeScanCode));
    XCloseDisplay(display);
    return key;
}

} // namespace

namespace platform {

int LatinKeyOf(std::uint32_t nativeScanCode)
{
    return AskDisplay(nativeScanCode, [](Display* display, KeyCode code) {
        int key = 0;
        for (int group = 0; group < XkbNumKbdGroups && !key; ++group) {
            const KeySym sym = XkbKeycodeToKeysym(display, code, group, 0);
            if (sym > 0x20 && sym < 0x7f) key = QtKeyOfAscii(sym);
        }
        return key ? key : UsSignOfKeyCode(display, code);
    });
}

int UsKeyMissingFromLayout(std::uint32_t nativeScanCode)
{
    return AskDisplay(nativeScanCode, [](Display* display, KeyCode code) {
        const int us = UsSignOfKeyCode(display, code);
        return us && !LayoutTypes(display, AsciiOfQtKey(us)) ? us : 0;
    });
}

} // namespace platform
