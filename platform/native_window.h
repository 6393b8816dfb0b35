// Calls on the window system's own window object behind a widget.
#pragma once

namespace platform {

// Lets the user resize the window that holds the native view (a widget's WId). Every
// top-level window here is resizable through Qt already, so there is nothing to do.
void SetWindowResizable(unsigned long long view);

} // namespace platform
