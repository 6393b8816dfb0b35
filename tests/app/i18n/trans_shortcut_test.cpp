// The shortcut editor's topic: its eleven ids, English where a language has no text of
// its own, and the four languages that have.
#include "app/i18n/trans_shortcut.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

namespace trans_shortcut_test {

namespace {

// Checks the shortcut editor's texts against this array, whose index is the id, so its order must
// follow the ids 0 to 10. One test expects these English texts for the languages without their
// own, the other expects the four translated languages to differ from them at each id.
const char* const kEnglish[] = {
    "Shortcut Settings",
    "Enter the shortcut key",
    "The key exists already",
    "Prioritize to overwrite",
    "Edit",
    "Clear",
    "Initialize",
    "Action",
    "Shortcut",
    "Overwrite",
    "Restore default settings?",
};

} // namespace

TEST(TransShortcut, EnglishForEveryLanguageWithoutItsOwnTexts)
{
    // English, Portuguese to Russian, Hindi to Polish, hiragana.
    for (int language : {0, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        NTransStateGuard state(language, true);
        for (int id = 0; id <= 10; ++id)
            EXPECT_EQ(Trans_StrShortcut(id), kEnglish[id]) << language << " " << id;
        // The ids just before and just after the range, and one far beyond it.
        for (int id : {-1, 11, 100}) EXPECT_TRUE(Trans_StrShortcut(id).isEmpty());
    }
    // Built after the loop, whose guards are gone by then; the switch must override Japanese.
    NTransStateGuard off(1, false);
    EXPECT_EQ(Trans_StrShortcut(2), "The key exists already");
}

TEST(TransShortcut, TheFourLanguagesWithTextsOfTheirOwn)
{
    struct NCase {
        int language;
        int id;
        const char* text;
    };
    const NCase cases[] = {
        {1, 0, "ショートカット設定"},
        {1, 10, "全てのショートカットを初期化しますが、よろしいですか？"},
        {2, 5, "删除"},
        {2, 7, "启动"},
        {3, 2, "此快捷鍵已存在"},
        {3, 9, "覆蓋儲存"},
        {4, 1, "단축키를 입력해 주십시오."},
        {4, 10, "모든 단축키를 초기화합니다. 계속하시겠습니까?"},
    };
    for (const NCase& c : cases) {
        NTransStateGuard state(c.language, true);
        EXPECT_EQ(Trans_StrShortcut(c.id), QString::fromUtf8(c.text)) << c.language << " " << c.id;
        // A sample compares one text, while this loop goes through the whole table: an id that
        // fell back to English would equal its entry here.
        for (int id = 0; id <= 10; ++id)
            EXPECT_NE(Trans_StrShortcut(id), kEnglish[id]) << c.language << " " << id;
        // Having its own texts must not give a language an id beyond 10.
        EXPECT_TRUE(Trans_StrShortcut(11).isEmpty());
    }
}

} // namespace trans_shortcut_test
