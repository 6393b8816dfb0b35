/*
 * Looks up one of four short texts by id, in the active language or else in English. Eight
 * translations are listed by hand with their language numbers, since the helper that the sibling
 * topics use takes nine tables. Each translation present is complete, so the texts are either all
 * translated or all English, never mixed.
 */
#include "app/i18n/trans_print.h"

#include "app/i18n/topic_lookup.h"

namespace {

// These texts also serve German, so a change here shows in two languages.
constexpr NTopicText kEnglish[] = {
    {0, "Print"},
    {1, "Print to Fit Paper"},
    {2, "Use Image Resolution"},
    {3, "Printing Scale"},
};

constexpr NTopicText kJapanese[] = {
    {0, "印刷"},
    {1, "用紙いっぱいに印刷"},
    {2, "画像解像度を適用"},
    {3, "倍率"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "打印"},
    {1, "按纸张大小打印"},
    {2, "应用图像分辨率"},
    {3, "倍率"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "列印"},
    {1, "滿版列印"},
    {2, "應用於圖片解析度"},
    {3, "倍率"},
};

constexpr NTopicText kKorean[] = {
    {0, "인쇄"},
    {1, "용지 전체에 인쇄"},
    {2, "이미지 해상도 적용"},
    {3, "배율"},
};

constexpr NTopicText kPortuguese[] = {
    {0, "Imprimir"},
    {1, "Imprimir em Escala para Caber no Papel"},
    {2, "Aplicar Resolução da Imagem"},
    {3, "Fator da Escala"},
};

constexpr NTopicText kSpanish[] = {
    {0, "Imprimir"},
    {1, "Imprimir sin Margen"},
    {2, "Aplicar Resolución de Imagen"},
    {3, "Escala (aumento/reducción)"},
};

constexpr NTopicText kFrench[] = {
    {0, "Impression"},
    {1, "Impression adaptée au format du papier"},
    {2, "Appliquer la résolution de l'image"},
    {3, "Facteur d'échelle"},
};

constexpr NTopicText kRussian[] = {
    {0, "Печать"},
    {1, "Печать по ширине бумаги"},
    {2, "Применить разрешение изображения"},
    {3, "Кратность"},
};

// German has no table: it shows the English texts.
constexpr NTopicLanguage kLanguages[] = {
    {zelk::NLanguage(1), MakeTopicTable(kJapanese)},    {zelk::NLanguage(2), MakeTopicTable(kChineseSimp)},
    {zelk::NLanguage(3), MakeTopicTable(kChineseTrad)}, {zelk::NLanguage(4), MakeTopicTable(kKorean)},
    {zelk::NLanguage(5), MakeTopicTable(kPortuguese)},  {zelk::NLanguage(6), MakeTopicTable(kSpanish)},
    {zelk::NLanguage(8), MakeTopicTable(kFrench)},      {zelk::NLanguage(9), MakeTopicTable(kRussian)},
};

// The list above goes from 6, Spanish, to 8, French. A German table would go between them as
// number 7, its place in the nine-table order of the other topics.
constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// Since this runs at compile time, a table with its ids out of order cannot reach a running
// program.
static_assert(TopicIsWellFormed(kTopic), "the print texts must be sorted by id, one table per language");

} // namespace

QString Trans_StrPrint(int id) { return TopicText(kTopic, id); }
