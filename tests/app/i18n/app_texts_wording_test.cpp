// The application texts as their screens use them: texts that callers join to names and
// values are never formats and carry no line breaks of their own, only the Brush menu's
// title carries a mnemonic (the main window strips it; dialogs show the rest as they are),
// and ids with the same English wording stay separate entries that the East Asian
// languages word apart.
#include "app/i18n/trans_mh.h"
#include "tests/app/i18n/catalogue_topics.h"
#include "tests/app/i18n/translation_test_util.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr int kFirstId = 0;
constexpr int kLastId = 3600;

TEST(AppTexts, NoTextIsAFormatOrCarriesAMnemonicButTheBrushMenuTitle)
{
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    int texts = 0;
    for (int language = 0; language < kInterfaceLanguageCount; ++language) {
        NTransStateGuard state(language, true);
        for (int id = kFirstId; id <= kLastId; ++id) {
            const QString text = Trans_StrMH(id);
            if (text.isEmpty()) continue;
            ++texts;
            const std::string where = "language " + std::to_string(language) + " id " + std::to_string(id);
            EXPECT_FALSE(text.contains(placeholder)) << where;
            EXPECT_FALSE(text.contains(QLatin1Char('\n'))) << where;
            EXPECT_EQ(text.contains(QLatin1Char('&')), id == 2100 && language >= 1 && language <= 4)
                << where << ": " << text.toStdString();
        }
    }
    EXPECT_GT(texts, 0);
}

// The questions that name the sample, the script or the gradient after two line breaks
// hold no blanks of their own at the ends; the position label's start ends in one blank
// before the position; the global-option mark is bracketed, since it follows a blank.
TEST(AppTexts, JoinedTextsLeaveTheirJoinsToTheCaller)
{
    for (int language = 0; language < kInterfaceLanguageCount; ++language) {
        NTransStateGuard state(language, true);
        for (int id : {2020, 3052}) {
            const QString question = Trans_StrMH(id);
            EXPECT_FALSE(question.isEmpty()) << language << " " << id;
            EXPECT_EQ(question, question.trimmed()) << language << " " << id;
        }
        const QString position = Trans_StrMH(3038);
        EXPECT_TRUE(position.endsWith(QLatin1Char(' ')) && !position.endsWith(QStringLiteral("  ")))
            << language;
        const QString mark = Trans_StrMH(2200);
        EXPECT_TRUE(mark.startsWith(QLatin1Char('(')) && mark.endsWith(QLatin1Char(')'))) << language;
    }
}

TEST(AppTexts, EqualEnglishWordingsAreSeparateEntries)
{
    const std::pair<int, int> pairs[] = {{37, 101}, {801, 2206}, {1801, 2022}, {2109, 2400}};
    for (const auto& [a, b] : pairs) {
        {
            NTransStateGuard state(0, false);
            EXPECT_EQ(Trans_StrMH(a), Trans_StrMH(b)) << a << " " << b;
        }
        for (int language : {1, 2, 3, 4}) {
            NTransStateGuard state(language, true);
            EXPECT_NE(Trans_StrMH(a), Trans_StrMH(b)) << "language " << language << ": " << a << " " << b;
        }
    }
    // 17 and 2701 part in English and meet in Japanese.
    NTransStateGuard state(1, true);
    EXPECT_EQ(Trans_StrMH(17), Trans_StrMH(2701));
}

// The language whose table gives a text is the active one, never a neighbour of the
// lookup order: a Chinese text never shows in Korean, nor a Japanese one in hiragana.
TEST(AppTexts, EveryEastAsianTableIsItsOwn)
{
    auto texts = [](int language) {
        NTransStateGuard state(language, true);
        std::vector<QString> all;
        for (int id = kFirstId; id <= kLastId; ++id) all.push_back(Trans_StrMH(id));
        return all;
    };
    const std::vector<QString> english = texts(0);
    const std::vector<QString> ja = texts(1), zhHans = texts(2), zhHant = texts(3), ko = texts(4),
                               hira = texts(13);
    EXPECT_EQ(hira, english);
    int parted = 0;
    for (size_t i = 0; i < english.size(); ++i) {
        if (english[i].isEmpty() || ja[i] == english[i]) continue;
        EXPECT_NE(ko[i], ja[i]) << i;
        if (zhHans[i] != english[i]) {
            EXPECT_NE(zhHans[i], ko[i]) << i;
            ++parted;
        }
    }
    EXPECT_GT(parted, 150);
}

} // namespace
