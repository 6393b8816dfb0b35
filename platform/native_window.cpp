/*
 * Does nothing and ignores the view handle, so even zero is accepted.
 */
#include "platform/native_window.h"

namespace platform {

void SetWindowResizable(unsigned long long) {}

} // namespace platform
