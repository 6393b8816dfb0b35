// The translation manager: one predicate per language number, the locale codes whatever
// the switch says, and the percentage read-outs.
#include "app/i18n/translation_manager.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using TPredicate = bool (CTranslationManager::*)() const;

// Indexed by the language number each predicate answers for.
const std::array<TPredicate, 14> kPredicates = {
    nullptr,
    &CTranslationManager::TranslateJapanese,
    &CTranslationManager::TranslateChineseSimp,
    &CTranslationManager::TranslateChineseTrad,
    &CTranslationManager::TranslateKorean,
    &CTranslationManager::TranslatePortugues,
    &CTranslationManager::TranslateSpanish,
    &CTranslationManager::TranslateGerman,
    &CTranslationManager::TranslateFrench,
    &CTranslationManager::TranslateRussian,
    &CTranslationManager::TranslateHindi,
    &CTranslationManager::TranslateBengali,
    &CTranslationManager::TranslatePolish,
    &CTranslationManager::TranslateHiragana,
};

// The start values are checked on a local object, because the one Trans() hands out is shared and
// may carry what another test set. Trans() has to give the same pointer on both calls, and gTrans
// has to hold it by then.
TEST(TranslationManager, StartsInEnglishTranslatingWithoutParameterAndTransKeepsOneInstance)
{
    const CTranslationManager fresh;
    EXPECT_EQ(int(fresh.Language()), 0);
    EXPECT_TRUE(fresh.DoTranslate());
    EXPECT_TRUE(fresh.StrParam().isEmpty());
    CTranslationManager* first = Trans();
    // Stops here on null: two null results would compare equal below and pass for one kept
    // instance.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Trans(), first);
    EXPECT_EQ(gTrans, first);
}

class LanguageNumbers : public ::testing::TestWithParam<int> {};

// For 1 to 13 exactly one predicate holds. For -1, 0 and 14 no n equals the language, so all
// thirteen must answer false.
TEST_P(LanguageNumbers, OnlyTheLanguagesOwnPredicateHoldsAndOnlyWhileTranslating)
{
    const int language = GetParam();
    CTranslationManager trans;
    trans.SetLanguage(zelk::NLanguage(language));
    // Starts at 1 because slot 0 of the table is null and must not be called through.
    for (int n = 1; n <= 13; ++n) {
        EXPECT_EQ((trans.*kPredicates[size_t(n)])(), n == language) << "predicate " << n;
        trans.SetDoTranslate(false);
        EXPECT_FALSE((trans.*kPredicates[size_t(n)])()) << "predicate " << n << " with translation off";
        // Switched on again for the next n, whose first check needs a translating manager: with it
        // left off, language 5 would answer false at n == 5.
        trans.SetDoTranslate(true);
    }
}

// Range leaves out its end, so the numbers run from -1 to 14: one below English and one past the
// last predicate.
INSTANTIATE_TEST_SUITE_P(ZeroToFourteenAndNegative, LanguageNumbers, ::testing::Range(-1, 15));

// 13 and 1 share the locale code ja, so the locale cannot tell them apart and the predicates must.
TEST(TranslationManager, HiraganaIsNotJapanese)
{
    CTranslationManager trans;
    trans.SetLanguage(zelk::NLanguage(13));
    EXPECT_FALSE(trans.TranslateJapanese());
    EXPECT_TRUE(trans.TranslateHiragana());
}

struct NLocaleCase {
    int language;
    const char* code;
    QLocale::Language qtLanguage;
};

class LocaleCodes : public ::testing::TestWithParam<NLocaleCase> {};

TEST_P(LocaleCodes, CodeAndLocaleFollowTheNumberWhateverTheSwitch)
{
    const NLocaleCase& c = GetParam();
    for (bool doTranslate : {true, false}) {
        CTranslationManager trans;
        trans.SetDoTranslate(doTranslate);
        trans.SetLanguage(zelk::NLanguage(c.language));
        EXPECT_EQ(trans.LocaleStr(), QString::fromUtf8(c.code));
        EXPECT_EQ(trans.Locale().language(), c.qtLanguage);
        // Compares whole locales, not just their languages: 2 and 3 are both QLocale::Chinese and
        // differ in script.
        EXPECT_EQ(CTranslationManager::LanguageToLocale(zelk::NLanguage(c.language)), trans.Locale());
    }
}

// Covers 0 to 13 and one number on either side; 14 and -1 give the C locale, not English.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LocaleCodes,
    ::testing::Values(NLocaleCase{0, "en", QLocale::English}, NLocaleCase{1, "ja", QLocale::Japanese},
                      NLocaleCase{2, "zh_Hans", QLocale::Chinese},
                      NLocaleCase{3, "zh_Hant", QLocale::Chinese}, NLocaleCase{4, "ko", QLocale::Korean},
                      NLocaleCase{5, "pt", QLocale::Portuguese}, NLocaleCase{6, "es", QLocale::Spanish},
                      NLocaleCase{7, "de", QLocale::German}, NLocaleCase{8, "fr", QLocale::French},
                      NLocaleCase{9, "ru", QLocale::Russian}, NLocaleCase{10, "hi", QLocale::Hindi},
                      NLocaleCase{11, "bn", QLocale::Bengali}, NLocaleCase{12, "pl", QLocale::Polish},
                      NLocaleCase{13, "ja", QLocale::Japanese}, NLocaleCase{14, "", QLocale::C},
                      NLocaleCase{-1, "", QLocale::C}));

TEST(TranslationManager, ChineseLocalesCarryTheirScript)
{
    EXPECT_EQ(CTranslationManager::LanguageToLocale(zelk::NLanguage(2)).script(),
              QLocale::SimplifiedChineseScript);
    EXPECT_EQ(CTranslationManager::LanguageToLocale(zelk::NLanguage(3)).script(),
              QLocale::TraditionalChineseScript);
}

struct NPercentCase {
    int value;
    const char* text;
};

class Percent255 : public ::testing::TestWithParam<NPercentCase> {};

// Without the clamp 300 would read 118 % (117.6 rounded) and -10 would read -4 % (-3.9 rounded).
TEST_P(Percent255, RoundsToTheNearestPercentAndClamps)
{
    EXPECT_EQ(CTranslationManager::PercentString255(GetParam().value), QString::fromUtf8(GetParam().text));
}

// value * 100 / 255 rounded: 1 -> 0.39, 2 -> 0.78, 127 -> 49.8, 128 -> 50.2, 254 -> 99.6.
INSTANTIATE_TEST_SUITE_P(Opacities, Percent255,
                         ::testing::Values(NPercentCase{0, "0 %"}, NPercentCase{1, "0 %"},
                                           NPercentCase{2, "1 %"}, NPercentCase{127, "50 %"},
                                           NPercentCase{128, "50 %"}, NPercentCase{254, "100 %"},
                                           NPercentCase{255, "100 %"}, NPercentCase{300, "100 %"},
                                           NPercentCase{-10, "0 %"}));

// The value is a percentage already, so it is printed unscaled, and numbers outside 0 to 100 keep
// their size and sign.
TEST(TranslationManager, Percent100IsNotClamped)
{
    EXPECT_EQ(CTranslationManager::PercentString100(40), QStringLiteral("40 %"));
    EXPECT_EQ(CTranslationManager::PercentString100(150), QStringLiteral("150 %"));
    EXPECT_EQ(CTranslationManager::PercentString100(-5), QStringLiteral("-5 %"));
}

} // namespace
