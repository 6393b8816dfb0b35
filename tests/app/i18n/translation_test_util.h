// Sets the catalogue's language and switch for one test and puts the program's back
// afterwards, so that tests never see each other's language.
#pragma once

#include "app/i18n/translation_manager.h"

class NTransStateGuard {
public:
    NTransStateGuard(int language, bool doTranslate)
        : m_language(Trans()->Language()), m_doTranslate(Trans()->DoTranslate()), m_param(Trans()->StrParam())
    {
        Trans()->SetLanguage(zelk::NLanguage(language));
        Trans()->SetDoTranslate(doTranslate);
    }
    ~NTransStateGuard()
    {
        Trans()->SetLanguage(m_language);
        Trans()->SetDoTranslate(m_doTranslate);
        Trans()->SetStrParam(m_param);
    }
    NTransStateGuard(const NTransStateGuard&) = delete;
    NTransStateGuard& operator=(const NTransStateGuard&) = delete;

private:
    zelk::NLanguage m_language;
    bool m_doTranslate;
    QString m_param;
};
