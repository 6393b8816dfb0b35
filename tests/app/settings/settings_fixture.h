// A main window started on a data folder prepared by the test, as on a machine whose
// program was never run before except for the files the test writes; the warning lines
// the window writes about its settings files are collected. The engine's records are
// process-wide, so the options a test reads start at a fresh process's values and are
// put back as they were afterwards, and the data folder is emptied again.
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

// The options the settings code reads into the process-wide records, kept so that a test
// can start from a fresh process's values and leave the records as it found them.
struct NRecords {
    zelk::CVazavSystem system;
    bool brushAA, brushBothZero, selectPenAA, lowBrushLatency, multiTouchRotate, singleTouchPaint;
    int brushCorrection;
    double pressureGamma;
    zelk::NEyedropperOptions eyedropper;
    zelk::TBpp32 fore, back;
    int jpeg, transformFilter, meshFilter, transformAnchor;
    bool fullPath, monitorProfile, referenceSync;

    NRecords()
    {
        zelk::HeronManager* hm = zelk::HM();
        const zelk::CVazavControl& c = *hm->Control();
        const zelk::HeronQt* hq = zelk::HQ();
        system = *hm->System();
        brushAA = c.brushAA;
        brushBothZero = c.brushBothZero;
        selectPenAA = c.selectPenAA;
        lowBrushLatency = c.lowBrushLatency;
        multiTouchRotate = hm->GetMultiTouchRotate();
        singleTouchPaint = hm->GetSingleTouchPaint();
        brushCorrection = c.brushCorrection;
        pressureGamma = c.pressureGamma;
        eyedropper = c.eyedropper;
        fore = c.Color();
        back = c.ColorBG();
        jpeg = hq->m_jpegQuality;
        transformFilter = hq->m_transformFilter;
        meshFilter = hq->m_meshFilter;
        transformAnchor = hq->m_transformAnchor;
        fullPath = hq->m_fullPathTitle;
        monitorProfile = hq->m_useMonitorProfile;
        referenceSync = hq->m_referenceSync;
    }
    void Restore() const
    {
        zelk::HeronManager* hm = zelk::HM();
        zelk::CVazavControl& c = *hm->Control();
        zelk::HeronQt* hq = zelk::HQ();
        *hm->System() = system;
        c.brushAA = brushAA;
        c.brushBothZero = brushBothZero;
        c.selectPenAA = selectPenAA;
        c.lowBrushLatency = lowBrushLatency;
        hm->SetMultiTouchRotate(multiTouchRotate);
        hm->SetSingleTouchPaint(singleTouchPaint);
        c.brushCorrection = brushCorrection;
        c.pressureGamma = pressureGamma;
        c.eyedropper = eyedropper;
        c.SetColor(fore);
        c.SetColorBG(back);
        hq->m_jpegQuality = jpeg;
        hq->m_transformFilter = transformFilter;
        hq->m_meshFilter = meshFilter;
        hq->m_transformAnchor = transformAnchor;
        hq->m_fullPathTitle = fullPath;
        hq->m_useMonitorProfile = monitorProfile;
        hq->m_referenceSync = referenceSync;
        hq->m_mruFiles.clear();
        hq->m_mruFolders.clear();
        hq->m_shutdown = false;
    }
};

// A fresh process's values of those options.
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
    NRecords before;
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
    // The tests after this one start as on a fresh machine too: no settings files and
    // the records as a new window leaves them.
    ~NStart()
    {
        w.reset();
        qInstallMessageHandler(previousHandler);
        zelk::SetUrlOpener(previousOpener);
        ClearDataFolder();
        before.Restore();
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
