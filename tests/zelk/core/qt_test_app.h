// The process's Qt application for tests that need an event loop or the clipboard.
#pragma once

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>

namespace zelk::test {

// Creates a QApplication (widgets need one) on the offscreen platform unless some application already
// runs, and keeps it until exit: Qt is not meant to be set up twice in one process.
inline QCoreApplication* QtTestApplication()
{
    static int argc = 1;
    static char name[] = "zelk_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return QCoreApplication::instance();
}

// Null when the running application is not a GUI one.
inline QGuiApplication* QtTestGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QtTestApplication());
}

} // namespace zelk::test
