// The front end's tests start like the program: a QApplication, the engine's services
// installed once, and the per-user data and configuration folders in a scratch folder of
// this run, so that no test reads or writes the settings of the person running them.
#include "_vazav/heron/engine_services.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        setenv(name, (home.path() + "/" + name).toLocal8Bit().constData(), 1);
    // Listing the tests at build time runs this program without a display as well.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zelk::InstallEngineServices();
    return RUN_ALL_TESTS();
}
