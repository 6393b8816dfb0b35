// A locale whose decimal point is a comma, compiled into a temporary folder and made
// the process's locale for the lifetime of the object, as a user's desktop session
// sets it before the program starts.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zelk {

class CCommaLocale {
public:
    CCommaLocale()
    {
        if (!m_dir.isValid()) return;
        const QString target = m_dir.path() + "/de_DE.UTF-8";
        QProcess def;
        def.start("localedef", {"-i", "de_DE", "-f", "UTF-8", target});
        if (!def.waitForFinished(-1) || def.exitStatus() != QProcess::NormalExit) return;
        const char* before = std::getenv("LOCPATH");
        m_hadPath = before != nullptr;
        if (before) m_oldPath = before;
        ::setenv("LOCPATH", m_dir.path().toLocal8Bit().constData(), 1);
        m_old = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) return;
        char text[16];
        std::snprintf(text, sizeof text, "%g", 0.5);
        m_active = std::string(text) == "0,5";
    }
    ~CCommaLocale()
    {
        if (!m_old.empty()) std::setlocale(LC_ALL, m_old.c_str());
        if (m_hadPath)
            ::setenv("LOCPATH", m_oldPath.c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }
    CCommaLocale(const CCommaLocale&) = delete;
    CCommaLocale& operator=(const CCommaLocale&) = delete;

    // False where the locale could not be compiled (no localedef or no locale sources).
    bool Active() const { return m_active; }

private:
    QTemporaryDir m_dir;
    std::string m_old;
    std::string m_oldPath;
    bool m_hadPath = false;
    bool m_active = false;
};

} // namespace zelk
