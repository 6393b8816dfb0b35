// The eleven menu topics against their written-down tables: which language has a text of
// its own for which id, the English fallback, the empty answer in gaps and past the ends,
// the switch, and every written-down text code point by code point.
#include "app/i18n/trans_menus.h"
#include "tests/app/i18n/menu_texts_fixture.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const NMenuTexts& Fixture()
{
    static NMenuTexts fixture;
    static bool loaded = false;
    if (!loaded) {
        QString error;
        loaded = fixture.Load(&error);
        EXPECT_TRUE(loaded) << error.toStdString();
    }
    return fixture;
}

// Where two texts part, named by code points.
std::string Mismatch(const QString& got, const QString& want)
{
    return "got  " + CodePoints(got) + "\nwant " + CodePoints(want) + "\n(" + got.toStdString() + " / " +
           want.toStdString() + ")";
}

const char* const kTopics[] = {"Trans_StrMenuFile",   "Trans_StrMenuEdit",   "Trans_StrMenuLayer",
                               "Trans_StrMenuSelect", "Trans_StrMenuSnap",   "Trans_StrMenuTool",
                               "Trans_StrMenuView",   "Trans_StrMenuWindow", "Trans_StrMenuHelp",
                               "Trans_StrMenuColor",  "Trans_StrMenuAnime"};

// The fixture's languages are exactly its cover lines: a topic with exact translations has
// a text for every covered id and none besides; hiragana appears only in File and Edit.
TEST(MenuCatalogueFixture, TextsAndCoverAgree)
{
    const NMenuTexts& f = Fixture();
    ASSERT_EQ(f.texts.size(), 11u);
    for (const char* topic : kTopics) {
        SCOPED_TRACE(topic);
        ASSERT_NE(MenuTopicLookup(topic), nullptr);
        const auto& texts = f.texts.at(topic);
        ASSERT_TRUE(texts.count(0));
        const bool hiragana = f.cover.at(topic).count(13) != 0;
        EXPECT_EQ(hiragana,
                  std::string(topic) == "Trans_StrMenuFile" || std::string(topic) == "Trans_StrMenuEdit");
        for (const auto& [language, ids] : f.cover.at(topic)) {
            for (int id : ids) EXPECT_TRUE(texts.at(0).count(id)) << "English lacks " << id;
            if (std::string(topic) == "Trans_StrMenuLayer") continue;
            std::set<int> written;
            for (const auto& entry : texts.at(language)) written.insert(entry.first);
            EXPECT_EQ(written, ids) << "language " << language;
        }
    }
}

class MenuTopicCoverage : public ::testing::TestWithParam<const char*> {};

// Every language 0 to 13 over every id from -1 to past the last: its own text exactly where
// it covers the id, the English text elsewhere, nothing where no table holds the id; and
// with the switch off English in every language.
TEST_P(MenuTopicCoverage, OwnTextWhereCoveredEnglishElseNothing)
{
    const std::string topic = GetParam();
    const NMenuTexts& f = Fixture();
    const TTopicLookup lookup = MenuTopicLookup(topic);
    ASSERT_NE(lookup, nullptr);
    const int last = f.texts.at(topic).at(0).rbegin()->first;
    int own = 0, english = 0, empty = 0;
    for (int language = 0; language <= 13; ++language) {
        for (bool doTranslate : {true, false}) {
            NTransStateGuard state(language, doTranslate);
            for (int id = -1; id <= last + 3; ++id) {
                SCOPED_TRACE(testing::Message()
                             << "language " << language << " switch " << doTranslate << " id " << id);
                const QString got = lookup(id);
                const QString en = f.English(topic, id);
                if (!doTranslate || !f.Covers(topic, language, id)) {
                    EXPECT_EQ(got, en) << Mismatch(got, en);
                    (en.isEmpty() ? empty : english)++;
                    continue;
                }
                ++own;
                if (const QString* want = f.Text(topic, language, id)) {
                    EXPECT_EQ(got, *want) << Mismatch(got, *want);
                } else {
                    // Wording left free: a text of the language's own, not the English one.
                    EXPECT_FALSE(got.isEmpty());
                    EXPECT_NE(got, en) << Mismatch(got, en);
                    EXPECT_FALSE(got.contains(QLatin1String("%1")));
                }
            }
        }
    }
    EXPECT_GT(own, 0);
    EXPECT_GT(english, 0);
    EXPECT_GT(empty, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMenuTopic, MenuTopicCoverage, ::testing::ValuesIn(kTopics));

// Each written-down text, English and translated, by the lookup in its language.
TEST(MenuCatalogueTexts, EveryWrittenDownTextIsExact)
{
    const NMenuTexts& f = Fixture();
    int checked = 0;
    for (const auto& [topic, languages] : f.texts) {
        const TTopicLookup lookup = MenuTopicLookup(topic);
        ASSERT_NE(lookup, nullptr) << topic;
        for (const auto& [language, texts] : languages) {
            NTransStateGuard state(language, true);
            for (const auto& [id, want] : texts) {
                const QString got = lookup(id);
                EXPECT_EQ(got, want) << topic << " language " << language << " id " << id << "\n"
                                     << Mismatch(got, want);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 1452);
}

// The ideographic space of File 19 wherever English shows, and the blank that begins the
// Edit title in every language, written here independently of the fixture.
TEST(MenuCatalogueTexts, IdeographicSpaceAndTheEditTitlesLeadingBlank)
{
    const QString exportApng = QString::fromUtf8("Export\xE3\x80\x80"
                                                 "Animation (APNG)...");
    for (int language : {0, 5, 7, 8, 9, 10, 11, 12, 13}) {
        NTransStateGuard state(language, true);
        const QString got = Trans_StrMenuFile(19);
        EXPECT_EQ(got, exportApng) << language << "\n" << Mismatch(got, exportApng);
        ASSERT_GT(got.size(), 6);
        EXPECT_EQ(got.at(6).unicode(), 0x3000);
    }
    for (int language = 0; language <= 13; ++language) {
        for (bool doTranslate : {true, false}) {
            NTransStateGuard state(language, doTranslate);
            const QString title = Trans_StrMenuEdit(0);
            ASSERT_GE(title.size(), 2) << language;
            EXPECT_EQ(title.at(0).unicode(), 0x20) << language << " " << CodePoints(title);
            EXPECT_NE(title.at(1).unicode(), 0x20) << language << " " << CodePoints(title);
        }
    }
}

} // namespace
