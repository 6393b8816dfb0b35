// The wiring table of the menu actions: which action reaches which slot of the main
// window. The recent-file and recent-folder entries are wired apart, and nine actions
// have no command of their own and stay unconnected.
#pragma once

#include <array>

struct NMenuConnection {
    const char* action; // the action's object name
    const char* slot;   // the main window's slot, without arguments
};

// 279 rows to main-window slots, and About Qt to the application object.
constexpr int MENU_CONNECTION_ROWS = 280;
extern const std::array<NMenuConnection, MENU_CONNECTION_ROWS - 1> g_menuConnections;

// The menus whose showing and hiding reach the main window's menu-state slots.
struct NMenuStateConnection {
    const char* menu;
    const char* aboutToShow;
    const char* aboutToHide; // null where the menu has none
};
constexpr int MENU_STATE_ROWS = 13;
extern const std::array<NMenuStateConnection, MENU_STATE_ROWS> g_menuStateConnections;
