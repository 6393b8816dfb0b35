// The offscreen application that a benchmark of the program's windows runs in,
// made on first use and kept to the end of the process: the program's statics
// still hold Qt objects when the exit handlers run, and an application destroyed
// before them crashes the exit.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <string>

namespace zelk::bench {

// True when this call made the application.
inline bool EnsureOffscreenApplication(const char* name)
{
    static QApplication* app = nullptr;
    if (app) return false;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    app = new QApplication(argc, argv);
    return true;
}

} // namespace zelk::bench
