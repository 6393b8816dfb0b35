// The one translation manager of the run: the user-interface language, the translation
// switch and the one string parameter that every catalogue lookup reads, the locale of the
// language, and the percentage read-outs of the opacity sliders.
#pragma once

#include "zelk/core/libzelk.h"

#include <QLocale>
#include <QString>

class QTranslator;

class CTranslationManager {
public:
    // Not validated: a number outside 0 ... 13 makes every predicate false and the
    // locale that of an empty name.
    void SetLanguage(zelk::NLanguage language) { m_language = language; }
    zelk::NLanguage Language() const { return m_language; }
    void SetDoTranslate(bool doTranslate) { m_doTranslate = doTranslate; }
    bool DoTranslate() const { return m_doTranslate; }

    // Each true exactly when translating and the language is its number; the hiragana
    // variant (13) is a language of its own, so TranslateJapanese() is false for it.
    bool TranslateJapanese() const { return Translates(1); }
    bool TranslateChineseSimp() const { return Translates(2); }
    bool TranslateChineseTrad() const { return Translates(3); }
    bool TranslateKorean() const { return Translates(4); }
    bool TranslatePortugues() const { return Translates(5); }
    bool TranslateSpanish() const { return Translates(6); }
    bool TranslateGerman() const { return Translates(7); }
    bool TranslateFrench() const { return Translates(8); }
    bool TranslateRussian() const { return Translates(9); }
    bool TranslateHindi() const { return Translates(10); }
    bool TranslateBengali() const { return Translates(11); }
    bool TranslatePolish() const { return Translates(12); }
    bool TranslateHiragana() const { return Translates(13); }

    // The locale of the language's code ("zh_Hans", "ja", ...), whatever the switch says;
    // Qt's own catalogues, the web requests and the brush scripts pick by it.
    static QLocale LanguageToLocale(zelk::NLanguage language);
    QLocale Locale() const { return LanguageToLocale(m_language); }
    // Empty outside 0 ... 13.
    QString LocaleStr() const;
    // Loads Qt's own catalogue (the standard buttons and dialogs) for Locale() into
    // translator; false where Qt has none for it.
    bool LoadQtCatalogue(QTranslator* translator) const;

    // "40 %": the value unclamped, a minus sign when negative.
    static QString PercentString100(int value);
    // An opacity 0 ... 255 as a rounded percentage clamped to 0 ... 100 %.
    static QString PercentString255(int value);

    // Carries the file name into the already-open question; kept until set again.
    void SetStrParam(const QString& param) { m_strParam = param; }
    QString StrParam() const { return m_strParam; }

private:
    bool Translates(int language) const { return m_doTranslate && int(m_language) == language; }

    zelk::NLanguage m_language{};
    bool m_doTranslate = true;
    QString m_strParam;
};

// Created by the first Trans() and never destroyed.
extern CTranslationManager* gTrans;

// The manager, created on first use. The main window's constructor sets the language on the
// GUI thread before any worker starts; afterwards lookups only read it.
CTranslationManager* Trans();
