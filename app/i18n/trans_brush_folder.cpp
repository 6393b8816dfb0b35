// The brush group name dialog: its title and the caption of the name box.
#include "app/i18n/trans_brush_folder.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {0, "Brush Group"},
    {1, "Name"},
};

constexpr NTopicText kJapanese[] = {
    {0, "ブラシグループ"},
    {1, "名前"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "笔刷组"},
    {1, "名称"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "筆刷群組"},
    {1, "名稱"},
};

constexpr NTopicText kKorean[] = {
    {0, "브러시 그룹"},
    {1, "이름"},
};

// The position of an argument decides its language, and the four tables have the same type, so two
// swapped names would still compile and show the wrong language.
constexpr NFourTopicLanguages kLanguages = FourTopicLanguages(kJapanese, kChineseSimp, kChineseTrad, kKorean);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// The check runs while compiling, so an entry placed out of id order stops the build.
static_assert(TopicIsWellFormed(kTopic), "the brush group texts must be sorted by id");

} // namespace

QString Trans_StrBrushFolder(int id) { return TopicText(kTopic, id); }
