// The brush list's texts; each qualifier begins with a blank, as it follows a kind word.
#include "app/i18n/trans_brush_list.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

constexpr NTopicText kEnglish[] = {
    {3, "Eraser"},
    {41, " (Soft)"},
    {42, " (Canvas)"},
    {43, " (Sketchbook)"},
};

constexpr NTopicText kJapanese[] = {
    {3, "消しゴム"},
    {41, " (ソフト)"},
    {42, " (キャンバス)"},
    {43, " (スケッチブック)"},
};

constexpr NTopicText kChineseSimp[] = {
    {3, "橡皮擦"},
    {41, " (柔和)"},
    {42, " (画布)"},
    {43, " (素描本)"},
};

constexpr NTopicText kChineseTrad[] = {
    {3, "橡皮擦"},
    {41, " (柔和)"},
    {42, " (畫布)"},
    {43, " (素描本)"},
};

constexpr NTopicText kKorean[] = {
    {3, "지우개"},
    {41, " (부드러움)"},
    {42, " (캔버스)"},
    {43, " (스케치북)"},
};

// These languages translate only the kind words.
constexpr NTopicText kPortuguese[] = {{3, "Borracha"}};
constexpr NTopicText kSpanish[] = {{3, "Borrador"}};
constexpr NTopicText kGerman[] = {{3, "Radierer"}};
constexpr NTopicText kFrench[] = {{3, "Gomme"}};
constexpr NTopicText kRussian[] = {{3, "Ластик"}};

constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the brush list texts must be sorted by id");

} // namespace

QString Trans_StrBrushList(int id) { return TopicText(kTopic, id); }
