// The transform panels' texts: an id that no table holds answers a null string (callers
// may tell "no text" from an empty one), and the key name in the panel's hint stays
// "Ctrl" in every language, as the keys are labelled here.
#include "app/i18n/trans_transform.h"
#include "tests/app/i18n/catalogue_topics.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

#include <climits>

TEST(TransTransform, AnIdOfNoTableAnswersANullStringInEveryLanguage)
{
    for (int language = 0; language < kInterfaceLanguageCount; ++language)
        for (bool translate : {true, false}) {
            NTransStateGuard state(language, translate);
            for (int id : {INT_MIN, -1, 8, 9, 20, 100, INT_MAX})
                EXPECT_TRUE(Trans_StrTransform(id).isNull()) << language << " " << translate << " id " << id;
            for (int id : {0, 1, 7, 10, 19}) {
                const QString text = Trans_StrTransform(id);
                EXPECT_FALSE(text.isNull()) << language << " id " << id;
                EXPECT_FALSE(text.isEmpty()) << language << " id " << id;
            }
        }
}

TEST(TransTransform, TheHintKeepsTheKeyNameCtrl)
{
    struct NCase {
        int language;
        bool translate;
        const char* hint; // what the hint of id 0 holds around the key name
    };
    const NCase cases[] = {
        {0, true, "holding down the Ctrl key."},
        {1, false, "holding down the Ctrl key."},
        {13, true, "holding down the Ctrl key."},
        {10, true, "holding down the Ctrl key."},
        {1, true, "(Ctrlキーを"},
        {2, true, "按住Ctrl键"},
        {3, true, "按住Ctrl鍵"},
        {4, true, "(Ctrl 키를"},
    };
    for (const NCase& c : cases) {
        NTransStateGuard state(c.language, c.translate);
        const QString text = Trans_StrTransform(0);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.hint))) << c.language << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("command"))) << c.language << ": " << text.toStdString();
    }
    // No text of the topic, in any language, names the other platform's key.
    for (int language = 0; language < kInterfaceLanguageCount; ++language) {
        NTransStateGuard state(language, true);
        for (int id = 0; id < 20; ++id)
            EXPECT_FALSE(Trans_StrTransform(id).contains(QLatin1String("command"), Qt::CaseInsensitive))
                << language << " id " << id;
    }
}

// The European languages give the title without the hint, so no key name appears.
TEST(TransTransform, TheEuropeanTitlesHaveNoHint)
{
    for (int language : {5, 6, 7, 8, 9}) {
        NTransStateGuard state(language, true);
        const QString text = Trans_StrTransform(0);
        EXPECT_FALSE(text.contains(QLatin1String("Ctrl"))) << language << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('('))) << language << ": " << text.toStdString();
    }
}
