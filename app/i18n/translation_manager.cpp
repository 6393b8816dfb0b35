/*
 * Creates the shared manager on first request, derives the locale and Qt's own catalogue from the
 * one code that zelk gives for a language, and formats percentages.
 */
#include "app/i18n/translation_manager.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <string>

CTranslationManager* gTrans = nullptr;

CTranslationManager* Trans()
{
    if (!gTrans) gTrans = new CTranslationManager;
    return gTrans;
}

static QString LocaleCode(zelk::NLanguage language)
{
    const std::string code = zelk::NLanguageString(language);
    return QString::fromUtf8(code.data(), int(code.size()));
}

QLocale CTranslationManager::LanguageToLocale(zelk::NLanguage language)
{
    return QLocale(LocaleCode(language));
}

QString CTranslationManager::LocaleStr() const { return LocaleCode(m_language); }

bool CTranslationManager::LoadQtCatalogue(QTranslator* translator) const
{
    // The file name is built from "qt", "_" and the locale, as in qt_ja.qm; the caller still has
    // to install the translator.
    return translator->load(Locale(), "qt", "_", QLibraryInfo::location(QLibraryInfo::TranslationsPath));
}

QString CTranslationManager::PercentString100(int value)
{
    return QString::number(value) + QStringLiteral(" %");
}

// 128 becomes 50 and reads "50 %".
QString CTranslationManager::PercentString255(int value) { return PercentString100(zelk::ToAlpha100(value)); }
