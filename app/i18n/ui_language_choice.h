// The start-up choice of the user-interface language from the stored "language/index" of
// Language.ini and the system locale. The index is outside input: anything but a whole
// number 0 ... 14 leaves the catalogue as it starts (language 0, translation on), as a
// system language without a number of its own does.
#pragma once

#include "zelk/core/libzelk.h"

#include <QLocale>
#include <QVariant>

class CTranslationManager;

// The key of the stored choice: 0 automatic, 1 English, 2 ... 14 the languages 1 ... 13.
constexpr char kUiLanguageIndexKey[] = "language/index";

enum class TUiLanguageAction {
    Nothing,     // the catalogue keeps its start-up state
    English,     // translation switched off
    SetLanguage, // the language below
};

struct NUiLanguageChoice {
    TUiLanguageAction action = TUiLanguageAction::Nothing;
    zelk::NLanguage language{}; // with SetLanguage only

    // Every choice but English gives the Edit menu its retitled caption.
    bool RetitlesEditMenu() const { return action != TUiLanguageAction::English; }
};

// storedIndex as read from the settings: invalid when the key is missing (automatic).
// Automatic picks by the locale's language, Chinese by its country (Taiwan and Hong Kong
// traditional); hiragana is never chosen automatically.
NUiLanguageChoice ChooseUiLanguage(const QVariant& storedIndex, const QLocale& systemLocale);

void ApplyUiLanguage(const NUiLanguageChoice& choice, CTranslationManager& trans);
