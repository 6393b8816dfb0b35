// The process's Qt application for tests that need an event loop or the clipboard.
#pragma once

#include <QCoreApplication>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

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
        // The application is never destroyed, so nothing stops the network manager's
        // generic bearer poll before exit: it reads the locale's codec on its own
        // thread while the process tears the codecs down. No test needs the poll.
        if (qEnvironmentVariableIsEmpty("QT_EXCLUDE_GENERIC_BEARER"))
            qputenv("QT_EXCLUDE_GENERIC_BEARER", "1");
        new QApplication(argc, argv);
    }
    return QCoreApplication::instance();
}

// Null when the running application is not a GUI one.
inline QGuiApplication* QtTestGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QtTestApplication());
}

// Empty when the process has a clipboard that keeps images (left empty), else why
// the clipboard tests cannot run here.
inline const char* ClipboardUnusable()
{
    if (!QtTestGuiApplication()) return "a non-GUI application runs";
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return "the platform has no clipboard";
    QImage probe(1, 1, QImage::Format_ARGB32);
    probe.fill(0xFF123456u);
    clipboard->setImage(probe);
    const QImage back = clipboard->image();
    clipboard->clear();
    if (back.isNull() || back.pixel(0, 0) != 0xFF123456u) return "the platform's clipboard does not keep images";
    return "";
}

} // namespace zelk::test
