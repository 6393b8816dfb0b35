// The program's entry: the application object, the services installed once, the one main
// window. The program takes no options; paths on the command line are open requests,
// parked like the desktop's until the window's start-up tick.
#include "app/mainwindow/front_end_services.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/end_signals.h"
#include "app/shell/tablet_application.h"
#include "zelk/core/heap_arenas.h"
#include "zelk/core/vazav.h"

#include <QThread>

#include <csignal>
#include <cstdlib>

namespace {

constexpr const char* kGlIntegration = "QT_XCB_GL_INTEGRATION";

void OnFileSizeLimit(int) {}

// A write past the file-size limit (ulimit -f) would end the program, unsaved work and
// all: with a handler the write fails instead, and each writer reports it as any failed
// write. A handler, not SIG_IGN, so that the programs started from here get the default.
void WritesPastTheSizeLimitFail()
{
    struct sigaction action = {};
    action.sa_handler = OnFileSizeLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &action, nullptr);
}

// The main window while the event loop runs.
MainWindow* gRunning = nullptr;

// The window system's library ends the program with exit() when the connection to the
// display breaks (the display server ended, the session's connection went): what
// the user made is written to the autosave folders on the way out. Nothing to do
// after the event loop has returned, or on another thread.
void SaveAtUnaskedExit()
{
    MainWindow* window = gRunning;
    gRunning = nullptr;
    if (window && QThread::currentThread() == window->thread()) window->saveDocumentsBeforeEnd();
}

} // namespace

int main(int argc, char** argv)
{
    WritesPastTheSizeLimitFail();
    // Before Qt starts its threads, each of which would take an arena of its own.
    zelk::FitHeapArenasToAddressLimit();
    const QString title = QString("MistHeron") + " (64bit)";
    // The program draws without OpenGL, and the X11 platform would load its GL
    // integration (and the software renderer behind it) with the first window, a third
    // of a start. A choice the user made stays.
    const bool glChosen = qEnvironmentVariableIsSet(kGlIntegration);
    if (!glChosen) qputenv(kGlIntegration, "none");
    TabletApplication app(argc, argv);
    InstallFrontEndServices();
    app.ParkCommandLine(app.arguments());
    zelk::CVazav::SetUIMag(zelk::CVazav::ScreenUIMag());

    auto* window = new MainWindow;
    window->setWindowTitle(title);
    app.SetMainWindow(window);
    window->show();
    // Read with the first window; the programs started from here (a browser for a web
    // page, the file manager) get the environment the program was given.
    if (!glChosen) qunsetenv(kGlIntegration);
    // Asked to end by a signal, the program keeps the user's work first.
    CEndSignals endSignals([window](int sig) {
        gRunning = nullptr;
        window->saveBeforeEnd();
        CEndSignals::EndAs(sig);
    });
    gRunning = window;
    std::atexit(SaveAtUnaskedExit);
    const int result = app.exec();
    gRunning = nullptr;
    app.SetMainWindow(nullptr);
    delete window;
    return result;
}
