// The program's entry: the application object, the services installed once, the one main
// window. The program takes no options; paths on the command line are open requests,
// parked like the desktop's until the window's start-up tick.
#include "app/mainwindow/front_end_services.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/tablet_application.h"
#include "zelk/core/vazav.h"

int main(int argc, char** argv)
{
    const QString title = QString("MistHeron") + " (64bit)";
    TabletApplication app(argc, argv);
    InstallFrontEndServices();
    app.ParkCommandLine(app.arguments());
    zelk::CVazav::SetUIMag(zelk::CVazav::ScreenUIMag());

    auto* window = new MainWindow;
    window->setWindowTitle(title);
    app.SetMainWindow(window);
    window->show();
    const int result = app.exec();
    app.SetMainWindow(nullptr);
    delete window;
    return result;
}
