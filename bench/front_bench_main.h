// The start of a front-end benchmark program: the application object and the front
// end's services as the program has them, the per-user folders in a scratch folder,
// and one main window shown offscreen. prepare(home, window) readies what the
// benchmarks measure and answers 0, or the program's exit code when it cannot.
#pragma once

#include "app/mainwindow/front_end_services.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/tablet_application.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

template <class Prepare>
int RunFrontBenchmarks(int argc, char** argv, Prepare prepare)
{
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        setenv(name, (home.path() + "/" + name).toLocal8Bit().constData(), 1);
    TabletApplication app(argc, argv);
    InstallFrontEndServices();
    auto window = std::make_unique<MainWindow>();
    window->resize(1200, 800);
    window->show();
    QCoreApplication::processEvents();
    if (const int failed = prepare(home.path(), *window)) return failed;
    ::benchmark::RunSpecifiedBenchmarks();
    window.reset();
    ::benchmark::Shutdown();
    return 0;
}
