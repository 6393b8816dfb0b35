/*
 * Answers the border dialog's text ids from ten tables, English and nine translations, through the
 * shared lookup, which picks the table by the language settings at each call.
 */
#include "app/i18n/trans_border.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// The ten tables hold the same four ids, so a translated language never mixes in English here; a
// language without a table, such as 13, shows these texts.
constexpr NTopicText kEnglish[] = {
    {0, "Draw Selection Border"},
    {1, "Inside"},
    {2, "Outside"},
    {3, "On Boundary"},
};

constexpr NTopicText kJapanese[] = {
    {0, "選択範囲の境界線を描画"},
    {1, "内側"},
    {2, "外側"},
    {3, "境界線上"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "描绘选区边框"},
    {1, "内侧"},
    {2, "外侧"},
    {3, "边界线上"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "描繪選取範圍邊框"},
    {1, "內側"},
    {2, "外側"},
    {3, "邊界線上"},
};

constexpr NTopicText kKorean[] = {
    {0, "선택 범위 테두리 그리기"},
    {1, "안쪽"},
    {2, "바깥쪽"},
    {3, "경계선 위"},
};

constexpr NTopicText kPortuguese[] = {
    {0, "Desenhar Borda da Seleção"},
    {1, "Dentro"},
    {2, "Fora"},
    {3, "Sobre o Limite"},
};

constexpr NTopicText kSpanish[] = {
    {0, "Dibujar borde de la selección"},
    {1, "Interior"},
    {2, "Exterior"},
    {3, "Sobre el límite"},
};

constexpr NTopicText kGerman[] = {
    {0, "Auswahlrand zeichnen"},
    {1, "Innen"},
    {2, "Außen"},
    {3, "Auf der Grenze"},
};

constexpr NTopicText kFrench[] = {
    {0, "Tracer le contour de la sélection"},
    {1, "Intérieur"},
    {2, "Extérieur"},
    {3, "Sur la limite"},
};

constexpr NTopicText kRussian[] = {
    {0, "Обвести границу выделения"},
    {1, "Внутри"},
    {2, "Снаружи"},
    {3, "По границе"},
};

// The argument's place gives the language number, from 1 for kJapanese to 9 for kRussian; two
// swapped tables would pass both the compiler and the check below.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the border texts must be sorted by id");

} // namespace

QString Trans_StrBorder(int id) { return TopicText(kTopic, id); }
