/*
 * Answers an id from 0 to 10 with a text of the shortcut editor. The English table and four East
 * Asian ones are joined into one constant topic at compile time and the function at the end only
 * reads it, so nothing has to be set up before the first call. A language without a table here,
 * such as French, gets the English text.
 */
#include "app/i18n/trans_shortcut.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {0, "Shortcut Settings"},
    {1, "Enter the shortcut key"},
    {2, "The key exists already"},
    {3, "Prioritize to overwrite"},
    {4, "Edit"},
    {5, "Clear"},
    {6, "Initialize"},
    {7, "Action"},
    {8, "Shortcut"},
    {9, "Overwrite"},
    {10, "Restore default settings?"},
};

constexpr NTopicText kJapanese[] = {
    {0, "ショートカット設定"},
    {1, "ショートカットキーを入力してください"},
    {2, "キーが重複しています"},
    {3, "優先して上書き"},
    {4, "編集"},
    {5, "クリア"},
    {6, "初期化"},
    {7, "アクション"},
    {8, "ショートカット"},
    {9, "上書きする"},
    {10, "全てのショートカットを初期化しますが、よろしいですか？"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "设定快捷键"},
    {1, "请输入快捷键内容"},
    {2, "快捷键重复"},
    {3, "优先覆盖原有内容"},
    {4, "编辑"},
    {5, "删除"},
    {6, "初始化"},
    {7, "启动"},
    {8, "快捷方式"},
    {9, "覆盖原有内容"},
    {10, "要将所有的快捷键初始化吗？"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "設定快捷鍵"},
    {1, "請輸入快捷鍵"},
    {2, "此快捷鍵已存在"},
    {3, "以此為優先覆蓋儲存"},
    {4, "編輯"},
    {5, "清除"},
    {6, "初始化"},
    {7, "動作"},
    {8, "快捷鍵"},
    {9, "覆蓋儲存"},
    {10, "所有快捷鍵設定將初始化，確定要執行嗎？"},
};

constexpr NTopicText kKorean[] = {
    {0, "단축키 설정"},
    {1, "단축키를 입력해 주십시오."},
    {2, "중복된 키 입니다."},
    {3, "우선적으로 덮어쓰기"},
    {4, "편집"},
    {5, "클리어"},
    {6, "초기화"},
    {7, "액션"},
    {8, "단축키"},
    {9, "덮어쓰기"},
    {10, "모든 단축키를 초기화합니다. 계속하시겠습니까?"},
};

// The arguments keep the order of the language numbers 1 to 4 in CTranslationManager. The four
// tables have the same type and length, so a swapped pair would still compile.
constexpr NFourTopicLanguages kLanguages = FourTopicLanguages(kJapanese, kChineseSimp, kChineseTrad, kKorean);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the shortcut texts must be sorted by id, one table per language");

} // namespace

QString Trans_StrShortcut(int id) { return TopicText(kTopic, id); }
