/*
 * Turns the stored index and the system locale into a choice, then carries that choice out on the
 * translation manager. ChooseUiLanguage only computes a value; ApplyUiLanguage is the step that
 * changes anything. Stored indices run one ahead of the language numbers, because index 1 is taken
 * by English, while the locale table names language numbers directly.
 */
#include "app/i18n/ui_language_choice.h"

#include "app/i18n/translation_manager.h"

#include <QString>

namespace {

constexpr int kAutomaticIndex = 0;
constexpr int kEnglishIndex = 1;
constexpr int kLastIndex = 14;

NUiLanguageChoice Language(int number) { return {TUiLanguageAction::SetLanguage, zelk::NLanguage(number)}; }

NUiLanguageChoice ChooseBySystem(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::English: return {TUiLanguageAction::English, zelk::NLanguage(0)};
    case QLocale::Japanese: return Language(1);
    case QLocale::Chinese:
        // The country alone decides: Taiwan and Hong Kong get 3, and a Chinese locale of any other
        // country, Singapore for one, gets 2.
        return Language(locale.country() == QLocale::Taiwan || locale.country() == QLocale::HongKong ? 3 : 2);
    case QLocale::Korean: return Language(4);
    case QLocale::Portuguese: return Language(5);
    case QLocale::Spanish: return Language(6);
    case QLocale::German: return Language(7);
    case QLocale::French: return Language(8);
    case QLocale::Russian: return Language(9);
    case QLocale::Hindi: return Language(10);
    case QLocale::Bengali: return Language(11);
    case QLocale::Polish: return Language(12);
    default: return {};
    }
}

} // namespace

NUiLanguageChoice ChooseUiLanguage(const QVariant& storedIndex, const QLocale& systemLocale)
{
    int index = kAutomaticIndex;
    if (storedIndex.isValid()) {
        // Read as text so that "2.5", "true" or a list is refused rather than rounded.
        bool ok = false;
        index = storedIndex.toString().trimmed().toInt(&ok, 10);
        // Empty text fails the conversion too, so a key that is present without a value gives
        // Nothing, not the automatic choice.
        if (!ok || index < kAutomaticIndex || index > kLastIndex) return {};
    }
    if (index == kAutomaticIndex) return ChooseBySystem(systemLocale);
    if (index == kEnglishIndex) return {TUiLanguageAction::English, zelk::NLanguage(0)};
    // Here index is 2 to 14: 2 becomes language 1 and 14 becomes language 13.
    return Language(index - 1);
}

void ApplyUiLanguage(const NUiLanguageChoice& choice, CTranslationManager& trans)
{
    switch (choice.action) {
    case TUiLanguageAction::Nothing: break;
    case TUiLanguageAction::English: trans.SetDoTranslate(false); break;
    case TUiLanguageAction::SetLanguage: trans.SetLanguage(choice.language); break;
    }
}
