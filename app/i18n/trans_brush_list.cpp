// The brush list's texts; each qualifier begins with a blank, as it follows a kind word.
#include "app/i18n/trans_brush_list.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// Each text carries its id, so gaps such as 12 to 30 are allowed. Text 1 followed by text 41 reads
// "Pencil (Soft)"; without the leading blank it would read "Pencil(Soft)". Some words stand under
// two ids, as "Eraser" does under 3 and 1009, and a change to one leaves the other as it is. Text
// 30 has the shape of a Qt file dialog filter, where the part in parentheses is a pattern and not
// wording.
constexpr NTopicText kEnglish[] = {
    {0, "Pen"},
    {1, "Pencil"},
    {2, "AirBrush"},
    {3, "Eraser"},
    {4, "Watercolor"},
    {5, "Blur"},
    {6, "Smudge"},
    {7, "Script Error"},
    {8, "Edit Group Name..."},
    {9, "Delete Group"},
    {10, "Pen (Fade In/Out)"},
    {11, "Move Upper"},
    {12, "Move Lower"},
    {30, "MistHeron Brush Format (*.qvb)"},
    {31, "Export Brush File"},
    {32, "Import Brush Files"},
    {41, " (Soft)"},
    {42, " (Canvas)"},
    {43, " (Sketchbook)"},
    {44, " (Bleeding)"},
    {100, "Marker"},
    {101, "Fluffy"},
    {102, "Symmetry"},
    {103, "Symmetry Rotate"},
    {104, "Thorn"},
    {105, "Kakeami"},
    {106, "Polka Dot"},
    {107, "Analog Pen"},
    {115, "Leaf"},
    {116, "Flower"},
    {117, "Particle"},
    {118, "Flat Brush"},
    {119, "Star"},
    {120, "Stalk"},
    {121, "Arrow"},
    {122, "Raimon"},
    {1001, "4 Pen"},
    {1009, "Eraser"},
    {1021, "Pencil"},
    {1060, "Blur"},
    {1100, "MistHeron"},
};

// Qualifier 44 has no entry here, so what it yields in Japanese is left to the rule in TopicText.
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

// Keep this order: the five one-entry tables share a type, so swapping Portuguese and Spanish
// would compile and give "Borrador" for "Borracha".
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the brush list texts must be sorted by id");

} // namespace

QString Trans_StrBrushList(int id) { return TopicText(kTopic, id); }
