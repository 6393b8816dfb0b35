// A main window started on a data folder prepared by the test, as on a machine whose
// program was never run before except for the files the test writes; the warning lines
// the window writes about its settings files are collected. The engine's records are
// process-wide, so the options a test reads are put back to a fresh start's first.
#pragma once

#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_manager.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/desktop_opener.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/qt_settings.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace settingstest {

inline QStringList& Warnings()
{
    static QStringList lines;
    return lines;
}

inline void Collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg) Warnings().push_back(text);
}

// The lines that name a settings or list file of the data folder.
inline QStringList FileLines()
{
    QStringList out;
    for (const QString& l : Warnings())
        if (l.contains(".ini") || l.contains(".xml") || l.contains("brush list") || l.contains("Palette"))
            out.push_back(l);
    return out;
}

inline int g_opened = 0;
inline bool CountOpen(const QUrl&)
{
    ++g_opened;
    return true;
}

inline QString Data(const QString& name) { return zelk::HQ()->m_dataPath + name; }

// Every file the settings code reads or writes, gone.
inline void ClearDataFolder()
{
    QDir d(zelk::HQ()->m_dataPath);
    for (const QString& name : d.entryList(QStringList{"*.ini", "*.xml", "*.dat", "*_unread*"}, QDir::Files))
        d.remove(name);
}

// A fresh process's records.
inline void ResetRecords()
{
    zelk::HeronManager* hm = zelk::HM();
    *hm->System() = zelk::CVazavSystem();
    zelk::CVazavControl& c = *hm->Control();
    c.brushAA = true;
    c.brushCorrection = 2;
    c.brushBothZero = false;
    c.selectPenAA = true;
    c.pressureGamma = 1.0;
    c.eyedropper = zelk::NEyedropperOptions();
    c.InitColor();
    zelk::HeronQt* hq = zelk::HQ();
    hq->m_jpegQuality = 95;
    hq->m_transformFilter = 2;
    hq->m_meshFilter = 2;
    hq->m_transformAnchor = 0;
    hq->m_fullPathTitle = false;
    hq->m_useMonitorProfile = true;
    hq->m_referenceSync = true;
    hq->m_mruFiles.clear();
    hq->m_mruFolders.clear();
    hq->m_shutdown = false;
}

// Writes values into a settings file of the data folder; a QString value is stored as
// that text.
inline void WriteIni(const QString& name, const std::vector<std::pair<QString, QVariant>>& values)
{
    std::unique_ptr<QSettings> s(zelk::NewSettings(Data(name)));
    for (const auto& v : values) s->setValue(v.first, v.second);
    zelk::SyncSettings(s.get());
}

inline QString RawIniValue(const QString& name, const QString& key)
{
    std::unique_ptr<QSettings> s(zelk::NewSettings(Data(name)));
    return s->value(key).toString();
}

struct NStart {
    std::unique_ptr<MainWindow> w;
    zelk::TUrlOpener previousOpener;
    QtMessageHandler previousHandler;

    // prepare runs on the cleared data folder before the window is made.
    template <class F>
    explicit NStart(F prepare)
    {
        ClearDataFolder();
        ResetRecords();
        prepare();
        Warnings().clear();
        g_opened = 0;
        previousOpener = zelk::SetUrlOpener(&CountOpen);
        previousHandler = qInstallMessageHandler(&Collect);
        w = std::make_unique<MainWindow>();
    }
    NStart() : NStart([] {}) {}
    ~NStart()
    {
        w.reset();
        qInstallMessageHandler(previousHandler);
        zelk::SetUrlOpener(previousOpener);
        zelk::HQ()->m_shutdown = false;
    }
    NStart(const NStart&) = delete;
    NStart& operator=(const NStart&) = delete;

    // The close a user asks for: settings and list files written.
    void Close()
    {
        QCloseEvent e;
        QCoreApplication::sendEvent(w.get(), &e);
    }
};

} // namespace settingstest
