// The comic-panel dialogs' texts have tables for Japanese, both Chinese scripts and Korean
// only: every other language, hiragana included, shows the English texts rather than
// borrowing the Japanese ones.
#include "app/i18n/trans_material.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

namespace {

const int kIds[] = {0, 1, 2, 1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308};

} // namespace

TEST(TransMaterial, OnlyTheFourLanguagesTranslateHiraganaShowsEnglish)
{
    QStringList english;
    {
        NTransStateGuard state(0, true);
        for (int id : kIds) english << Trans_StrMaterial(id);
    }
    ASSERT_EQ(english[3], QStringLiteral("Comic Panel Property"));
    for (int language : {5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        NTransStateGuard state(language, true);
        for (int i = 0; i < int(std::size(kIds)); ++i)
            EXPECT_EQ(Trans_StrMaterial(kIds[i]), english[i]) << language << " id " << kIds[i];
    }
    for (int language : {1, 2, 3, 4}) {
        NTransStateGuard state(language, true);
        for (int i = 0; i < int(std::size(kIds)); ++i)
            EXPECT_NE(Trans_StrMaterial(kIds[i]), english[i]) << language << " id " << kIds[i];
    }
    NTransStateGuard off(1, false);
    for (int i = 0; i < int(std::size(kIds)); ++i) EXPECT_EQ(Trans_StrMaterial(kIds[i]), english[i]);
}

TEST(TransMaterial, NothingBesideTheTwoBlocks)
{
    for (int language = 0; language <= 13; ++language) {
        NTransStateGuard state(language, true);
        for (int id : {-1, 3, 99, 1299, 1309, 1400})
            EXPECT_TRUE(Trans_StrMaterial(id).isEmpty()) << language << " id " << id;
    }
}
