#include "platform/key_state.h"

#include <QGuiApplication>

namespace platform {

bool ModifierKeyDown(int keyCode)
{
    Qt::KeyboardModifier modifier;
    switch (keyCode) {
    case kKeyCommand: modifier = Qt::ControlModifier; break;
    case kKeyShift: modifier = Qt::ShiftModifier; break;
    default: return false;
    }
    // A plain QCoreApplication has no window system behind it.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
}

} // namespace platform
