// A fresh main window on a given Language.ini choice and system locale, for the tests that
// build the real window; it leaves the catalogue and the default locale as it found them.
#pragma once

#include "app/i18n/translation_manager.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/heron_qt.h"
#include "zelk/core/qt_settings.h"

#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QVariant>

#include <memory>

struct NWindow {
    std::unique_ptr<MainWindow> w;

    explicit NWindow(const QVariant& languageIndex = QVariant(),
                     const QLocale& locale = QLocale(QLocale::English))
    {
        QLocale::setDefault(locale);
        Trans()->SetLanguage(zelk::NLanguage(0));
        Trans()->SetDoTranslate(true);
        {
            std::unique_ptr<QSettings> s(zelk::NewSettings(zelk::HQ()->m_dataPath + "Language.ini"));
            s->clear();
            if (languageIndex.isValid()) s->setValue("language/index", languageIndex);
            zelk::SyncSettings(s.get());
        }
        // Each window starts as on a fresh installation: the last test's settings and
        // its start-up marker (no test runs the start-up tick) are gone.
        for (const char* name : {"Config.ini", "Initialize.ini", "_Abort.dat"})
            QFile::remove(zelk::HQ()->m_dataPath + name);
        w = std::make_unique<MainWindow>();
    }
    ~NWindow()
    {
        w.reset();
        QLocale::setDefault(QLocale(QLocale::English));
        Trans()->SetLanguage(zelk::NLanguage(0));
        Trans()->SetDoTranslate(true);
    }
    NWindow(const NWindow&) = delete;
    NWindow& operator=(const NWindow&) = delete;
    Ui_MainWindow& ui() { return *w->Ui(); }
};
