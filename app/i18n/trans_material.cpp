/*
 * Answers an id with the text of a comic-panel dialog in the interface language. The tables of ids
 * and texts, one for each language, are gathered into one topic at compile time, and its order is
 * asserted there too. The only function visible outside passes the id and that topic to TopicText,
 * which does the search. English is handed over apart from the translations, because it also
 * serves the languages that have no table here.
 */
#include "app/i18n/trans_material.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// Only ascending order counts, not position: the ids jump from 2 to 1300, so 1300 is the fourth
// entry.
constexpr NTopicText kEnglish[] = {
    {0, "Divide Comic Panel"},
    {1, "Number of vertical divisions"},
    {2, "Number of horizontal divisions"},
    {1300, "Comic Panel Property"},
    {1301, "Line Width"},
    {1302, "Border Color"},
    {1303, "Black"},
    {1304, "Foreground Color"},
    {1305, "Position"},
    {1306, "Unspecified"},
    {1307, "Inner Frame"},
    {1308, "Outer Frame"},
};

constexpr NTopicText kJapanese[] = {
    {0, "コマの分割"}, {1, "縦方向の分割数"}, {2, "横方向の分割数"}, {1300, "コマのプロパティ"},
    {1301, "線の幅"},  {1302, "線の色"},      {1303, "黒"},          {1304, "前景色"},
    {1305, "位置"},    {1306, "未指定"},      {1307, "内枠"},        {1308, "外枠"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "框格分割"},    {1, "纵向分割数"},  {2, "横向分割术"}, {1300, "面板属性"},
    {1301, "线的宽度"}, {1302, "线的颜色"}, {1303, "黑"},      {1304, "前景色"},
    {1305, "位置"},     {1306, "未指定"},   {1307, "内侧"},    {1308, "外侧"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "框格分割"},    {1, "縱向分割數"},  {2, "橫向分割術"}, {1300, "面板屬性"},
    {1301, "線的寬度"}, {1302, "線的顏色"}, {1303, "黑"},      {1304, "前景色"},
    {1305, "位置"},     {1306, "未指定"},   {1307, "內側"},    {1308, "外側"},
};

constexpr NTopicText kKorean[] = {
    {0, "컷 테두리 분할"}, {1, "세로 분할 횟수"}, {2, "가로 분할 횟수"}, {1300, "컷 테두리 속성"},
    {1301, "선 두께"},     {1302, "선 색"},       {1303, "검정"},        {1304, "전경색"},
    {1305, "위치"},        {1306, "미지정"},      {1307, "안쪽 테두리"}, {1308, "바깥쪽 테두리"},
};

// Only these four languages translate the comic-panel dialogs; the others show English.
constexpr NFourTopicLanguages kLanguages = FourTopicLanguages(kJapanese, kChineseSimp, kChineseTrad, kKorean);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the material texts must be sorted by id");

} // namespace

QString Trans_StrMaterial(int id) { return TopicText(kTopic, id); }
