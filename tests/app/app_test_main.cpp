// The front end's tests start like the program: its application object, the front end's
// and the engine's services installed once, and the per-user data and configuration folders in a scratch
// folder of this run, so that no test reads or writes the settings of the person running them.
#include "app/canvas/ffmpeg_resolver.h"
#include "app/mainwindow/front_end_services.h"
#include "app/shell/heron_qt.h"
#include "app/shell/tablet_application.h"
#ifdef MH_LINKED_WEB_VIEWS
#include "app/web/view/service_web_view.h"
#endif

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
    // Widget tests never need a display; ctest's discovery run starts the program
    // without the test environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TabletApplication app(argc, argv);
    InstallFrontEndServices();
#ifdef MH_LINKED_WEB_VIEWS
    // The web tests drive the view linked into this program, not a second copy of it
    // loaded from the build tree.
    InstallServiceViewSource([](QString*) { return LinkedServiceViewModule(); });
#endif
    // The program's shared front-end state exists before any window, as it does when the
    // main window starts; made later, inside a test, it would switch that test's current
    // brush to the unified type.
    zelk::HQ();
    // The menus must not depend on whether this machine has an ffmpeg: the tests that
    // want one point the resolver at it.
    CFfmpegResolver::SetCandidatesForTest({});
    return RUN_ALL_TESTS();
}
