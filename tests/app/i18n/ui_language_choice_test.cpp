// The start-up language: the stored index, the automatic choice by the system locale, and
// stored values that are no language, which leave the catalogue as it starts.
#include "app/i18n/translation_manager.h"
#include "app/i18n/ui_language_choice.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct NChoiceCase {
    const char* what;
    // A QVariant because the type counts as well as the value: the text "5" and the int 5 would
    // both be taken, while 2.5, true and a list are refused.
    QVariant stored;
    // Decides the outcome only when the index is 0 or missing. Rows with an explicit or refused
    // index name a locale of another language, so a slip into the automatic choice would show.
    const char* systemLocale;
    int language; // the catalogue's language afterwards
    // False only for English that was chosen, by index 1 or by an English system; a refused value
    // also ends at language 0 but leaves translating on.
    bool doTranslate;
    const char* localeStr;
    bool retitle;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NChoiceCase; failures then name the row instead of dumping its bytes.
void PrintTo(const NChoiceCase& c, std::ostream* os) { *os << c.what; }

class UiLanguageChoice : public ::testing::TestWithParam<NChoiceCase> {};

// ChooseUiLanguage decides from its two arguments and ApplyUiLanguage carries the decision into
// the manager. A stored index is one above the language number: "2" gives language 1 and "14"
// gives 13.
TEST_P(UiLanguageChoice, SetsTheCatalogueFromTheIndexOrTheSystemLocale)
{
    const NChoiceCase& c = GetParam();
    const NUiLanguageChoice choice = ChooseUiLanguage(c.stored, QLocale(QString::fromUtf8(c.systemLocale)));
    // A new manager for each row, so that a choice that sets nothing shows as the starting state:
    // language 0, translating.
    CTranslationManager trans;
    ApplyUiLanguage(choice, trans);
    EXPECT_EQ(int(trans.Language()), c.language);
    EXPECT_EQ(trans.DoTranslate(), c.doTranslate);
    EXPECT_EQ(trans.LocaleStr(), QString::fromUtf8(c.localeStr));
    EXPECT_EQ(choice.RetitlesEditMenu(), c.retitle);
}

// An invalid QVariant, which QSettings::value returns for an absent key; it means automatic,
// unlike a stored value that is no index.
const QVariant kMissing;

INSTANTIATE_TEST_SUITE_P(
    Cases, UiLanguageChoice,
    ::testing::Values(
        NChoiceCase{"index 1 is English", QVariant("1"), "ja_JP", 0, false, "en", false},
        NChoiceCase{"index 2 Japanese", QVariant("2"), "en_US", 1, true, "ja", true},
        NChoiceCase{"index 6 Portuguese", QVariant("6"), "en_US", 5, true, "pt", true},
        NChoiceCase{"index 7 Spanish", QVariant("7"), "en_US", 6, true, "es", true},
        NChoiceCase{"index 13 Polish", QVariant("13"), "en_US", 12, true, "pl", true},
        NChoiceCase{"index 14 hiragana", QVariant("14"), "en_US", 13, true, "ja", true},
        NChoiceCase{"index as a number", QVariant(5), "en_US", 4, true, "ko", true},
        NChoiceCase{"automatic Taiwan", QVariant("0"), "zh_TW", 3, true, "zh_Hant", true},
        NChoiceCase{"automatic Hong Kong", QVariant("0"), "zh_HK", 3, true, "zh_Hant", true},
        NChoiceCase{"automatic mainland", QVariant("0"), "zh_CN", 2, true, "zh_Hans", true},
        NChoiceCase{"automatic Singapore", QVariant("0"), "zh_SG", 2, true, "zh_Hans", true},
        NChoiceCase{"automatic Japanese", QVariant("0"), "ja_JP", 1, true, "ja", true},
        NChoiceCase{"automatic Korean", QVariant("0"), "ko_KR", 4, true, "ko", true},
        NChoiceCase{"automatic Brazil", QVariant("0"), "pt_BR", 5, true, "pt", true},
        NChoiceCase{"automatic Mexico", QVariant("0"), "es_MX", 6, true, "es", true},
        NChoiceCase{"automatic German", QVariant("0"), "de_DE", 7, true, "de", true},
        NChoiceCase{"automatic French", QVariant("0"), "fr_CA", 8, true, "fr", true},
        NChoiceCase{"automatic Russian", QVariant("0"), "ru_RU", 9, true, "ru", true},
        NChoiceCase{"automatic Hindi", QVariant("0"), "hi_IN", 10, true, "hi", true},
        NChoiceCase{"automatic Bengali", QVariant("0"), "bn_BD", 11, true, "bn", true},
        NChoiceCase{"automatic Polish", QVariant("0"), "pl_PL", 12, true, "pl", true},
        NChoiceCase{"automatic Italian sets nothing", QVariant("0"), "it_IT", 0, true, "en", true},
        NChoiceCase{"automatic English", QVariant("0"), "en_US", 0, false, "en", false},
        NChoiceCase{"automatic British English", QVariant("0"), "en_GB", 0, false, "en", false},
        NChoiceCase{"missing is automatic", kMissing, "zh_TW", 3, true, "zh_Hant", true},
        NChoiceCase{"missing with English", kMissing, "en_US", 0, false, "en", false},
        NChoiceCase{"blanks around a number", QVariant(" 3 "), "en_US", 2, true, "zh_Hans", true},
        NChoiceCase{"15 is past the last", QVariant("15"), "ja_JP", 0, true, "en", true},
        NChoiceCase{"negative", QVariant("-1"), "ja_JP", 0, true, "en", true},
        NChoiceCase{"negative number", QVariant(-1), "ja_JP", 0, true, "en", true},
        NChoiceCase{"not a number", QVariant("abc"), "ja_JP", 0, true, "en", true},
        NChoiceCase{"number with a tail", QVariant("3x"), "ja_JP", 0, true, "en", true},
        NChoiceCase{"fraction", QVariant("2.5"), "ja_JP", 0, true, "en", true},
        NChoiceCase{"real number", QVariant(2.5), "ja_JP", 0, true, "en", true},
        NChoiceCase{"exponent", QVariant("1e1"), "ja_JP", 0, true, "en", true},
        NChoiceCase{"empty text", QVariant(""), "ja_JP", 0, true, "en", true},
        NChoiceCase{"beyond int", QVariant("4294967298"), "ja_JP", 0, true, "en", true},
        NChoiceCase{"a list", QVariant(QStringList{"2", "3"}), "ja_JP", 0, true, "en", true},
        NChoiceCase{"bool", QVariant(true), "ja_JP", 0, true, "en", true}));

// The road the main window takes: the value read from Language.ini by the settings.
TEST(UiLanguageChoice, ReadsTheIndexAsTheSettingsFileHoldsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct NFileCase {
        QByteArray contents;
        TUiLanguageAction action;
        int language;
    };
    const NFileCase cases[] = {
        {"[language]\nindex=4\n", TUiLanguageAction::SetLanguage, 3},
        {"[language]\nindex=1\n", TUiLanguageAction::English, 0},
        {"[language]\nindex=99\n", TUiLanguageAction::Nothing, 0},
        {"[language]\nindex=\"\\x1\\0\xff\"\n", TUiLanguageAction::Nothing, 0},
        {"[other]\nindex=4\n", TUiLanguageAction::SetLanguage, 1}, // missing: automatic, Japanese system
        {QByteArray(), TUiLanguageAction::SetLanguage, 1},
    };
    int n = 0;
    for (const NFileCase& c : cases) {
        // Each case gets a path of its own, because QSettings objects on one path can share cached
        // contents within a process.
        const QString path = dir.filePath(QStringLiteral("Language%1.ini").arg(n++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents);
        // Closing flushes the write buffer before QSettings reads the path; an unflushed file
        // could look empty and give the automatic choice, Japanese, whatever the case holds.
        file.close();
        const QSettings settings(path, QSettings::IniFormat);
        // The INI section becomes the key's prefix, so index=4 under [language] is found and gives
        // language 3, while the same line under [other] counts as missing.
        const NUiLanguageChoice choice = ChooseUiLanguage(settings.value(QLatin1String(kUiLanguageIndexKey)),
                                                          QLocale(QStringLiteral("ja_JP")));
        EXPECT_EQ(choice.action, c.action) << c.contents.constData();
        EXPECT_EQ(int(choice.language), c.language) << c.contents.constData();
    }
}

} // namespace
