// Which text every topic gives for every id in every interface language, against the
// tables of ids written down from the catalogue's description (tests/data/i18n): a
// language's own text exactly where its table holds the id, the English text for every
// other id of the topic, and nothing for ids in no table; with translation off, English.
#include "tests/app/i18n/catalogue_fixtures.h"
#include "tests/app/i18n/catalogue_topics.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

namespace {

QString Show(const QString& text) { return QStringLiteral("\"%1\"").arg(text); }

class CatalogueCoverage : public ::testing::TestWithParam<NCatalogueTopic> {};

TEST_P(CatalogueCoverage, OwnTextExactlyWhereTheLanguageHasOneEnglishOtherwiseEmptyOutside)
{
    const NCatalogueTopic& topic = GetParam();
    NCoverage coverage;
    QString error;
    ASSERT_TRUE(LoadCoverage(topic.name, &coverage, &error)) << error.toStdString();
    ASSERT_FALSE(coverage.english.empty());

    // Every id of every block, every gap between them, and ids around and past the ends.
    std::set<int> probes = {INT_MIN, -100, -2, -1, 100000, INT_MAX};
    for (int id = *coverage.english.begin() - 3; id <= *coverage.english.rbegin() + 3; ++id)
        probes.insert(id);

    std::map<int, QString> english;
    {
        NTransStateGuard state(0, false);
        for (int id : probes) english[id] = topic.text(id);
    }
    for (int id : probes)
        EXPECT_EQ(english[id].isEmpty(), coverage.english.count(id) == 0)
            << topic.name << " id " << id << " in English: " << Show(english[id]).toStdString();

    int ownChecked = 0, englishChecked = 0;
    for (int language = 0; language < kInterfaceLanguageCount; ++language) {
        NTransStateGuard state(language, true);
        const std::set<int>& own = coverage.own[language];
        const std::set<int>& same = coverage.same[language];
        for (int id : probes) {
            const QString text = topic.text(id);
            const std::string where = std::string(topic.name) + " language " + std::to_string(language) +
                                      " id " + std::to_string(id) + ": " + Show(text).toStdString() +
                                      ", English " + Show(english[id]).toStdString();
            if (own.count(id) && !same.count(id)) {
                EXPECT_FALSE(text.isEmpty()) << where;
                EXPECT_NE(text, english[id]) << where << " (no own text)";
                ++ownChecked;
            } else {
                EXPECT_EQ(text, english[id]) << where;
                englishChecked += coverage.english.count(id) ? 1 : 0;
            }
        }
    }
    for (int language = 0; language < kInterfaceLanguageCount; ++language) {
        NTransStateGuard state(language, false);
        for (int id : probes)
            EXPECT_EQ(topic.text(id), english[id])
                << topic.name << " language " << language << " switched off, id " << id;
    }
    std::printf("%s: %d own texts, %d English fallbacks, %zu ids probed per language\n", topic.name,
                ownChecked, englishChecked, probes.size());
}

INSTANTIATE_TEST_SUITE_P(Topics, CatalogueCoverage, ::testing::ValuesIn(kCatalogueTopics),
                         [](const ::testing::TestParamInfo<NCatalogueTopic>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
