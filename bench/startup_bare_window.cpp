// The yardstick of the start-up benchmark (bench/startup.sh): the least a Qt program
// does to show a main window like ours, with the same title and the same thirteen
// menus on its menu bar, and nothing else. Ends with code 0 when the window closes.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("MistHeron (64bit)"));
    for (const char* title : {"&File", "&Edit", "&Layer", "F&ilter", "&Select", "S&nap", "&Color", "&Brush",
                              "&View", "&Animation", "&Tool", "&Window", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
