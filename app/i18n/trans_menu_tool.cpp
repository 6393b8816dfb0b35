// The Tool menu: the tool names; only the title carries an accelerator.
#include "app/i18n/trans_menus.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// The ids run from 0 to 19 without a gap, five to a row, so each row starts at a multiple of five.
// The title shares the table with the tool names, which puts the first tool at 1 and not at 0;
// code that counts tools from zero has to add one.
constexpr NTopicText kEnglish[] = {
    {0, "Tool(&T)"},    {1, "Brush"},          {2, "Eraser"},        {3, "Dot Brush"},   {4, "Move"},
    {5, "Fill"},        {6, "Bucket"},         {7, "Gradient"},      {8, "Select"},      {9, "MagicWand"},
    {10, "Select Pen"}, {11, "Select Eraser"}, {12, "Eyedropper"},   {13, "Hand"},       {14, "Text"},
    {15, "Object"},     {16, "Lasso"},         {17, "Panel Divide"}, {18, "Lasso Fill"}, {19, "Liquify"},
};

// The same twenty ids as in English, but four to a row; the layout differs from table to table, so
// compare two languages by id and not by place.
constexpr NTopicText kJapanese[] = {
    {0, "ツール(&T)"},    {1, "ブラシ"},     {2, "消しゴム"},      {3, "ドット"},
    {4, "移動"},          {5, "塗りつぶし"}, {6, "バケツ"},        {7, "グラデーション"},
    {8, "選択"},          {9, "自動選択"},   {10, "選択ペン"},     {11, "選択消し"},
    {12, "スポイト"},     {13, "手のひら"},  {14, "テキスト"},     {15, "オブジェクト操作"},
    {16, "投げなわ選択"}, {17, "コマ分割"},  {18, "投げなわ塗り"}, {19, "歪みブラシ"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "工具(&T)"},  {1, "笔刷"},      {2, "橡皮擦"},    {3, "点刷"},      {4, "移动"},
    {5, "填充图形"},  {6, "油漆桶"},    {7, "渐变"},      {8, "选择"},      {9, "自动选择"},
    {10, "选择笔"},   {11, "取消选择"}, {12, "吸管"},     {13, "手掌"},     {14, "文本"},
    {15, "对象操作"}, {16, "套索选择"}, {17, "框格分割"}, {18, "套索上色"}, {19, "变形笔刷"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "工具(&T)"},  {1, "筆刷"},      {2, "橡皮擦"},    {3, "點刷"},      {4, "移動"},
    {5, "圖形填充"},  {6, "油漆桶"},    {7, "漸層"},      {8, "選擇"},      {9, "魔術棒"},
    {10, "選擇筆"},   {11, "選擇消除"}, {12, "滴管"},     {13, "手掌"},     {14, "文本"},
    {15, "物件操作"}, {16, "套索選擇"}, {17, "框格分割"}, {18, "套索上色"}, {19, "變形筆刷"},
};

constexpr NTopicText kKorean[] = {
    {0, "툴(&T)"},   {1, "브러시"},       {2, "지우개"},          {3, "도트"},           {4, "레이어 이동"},
    {5, "채우기"},   {6, "페인트 통"},    {7, "그라데이션"},      {8, "선택"},           {9, "자동선택"},
    {10, "선택 펜"}, {11, "선택 지우개"}, {12, "스포이트"},       {13, "이동"},          {14, "텍스트"},
    {15, "조작"},    {16, "올가미"},      {17, "컷 테두리 분할"}, {18, "올가미 채우기"}, {19, "픽셀 유동화"},
};

// Ends at 16, the lasso, as the Spanish, German, French and Russian tables do. Panel Divide, Lasso
// Fill and Liquify (17 to 19) have texts only in English, Japanese, both Chinese scripts and
// Korean. To translate one of them here, append it after 16; the ids before it need not be
// touched.
constexpr NTopicText kPortuguese[] = {
    {0, "Ferramenta(&T)"},
    {1, "Pincel"},
    {2, "Borracha"},
    {3, "Pincel de Ponto"},
    {4, "Mover"},
    {5, "Preencher Figura"},
    {6, "Balde"},
    {7, "Gradiente"},
    {8, "Selecionar"},
    {9, "Varinha Mágica"},
    {10, "Selecionar Caneta"},
    {11, "Selecionar Borracha"},
    {12, "Conta-gotas"},
    {13, "Mão"},
    {14, "Texto"},
    {15, "Objeto"},
    {16, "Laço"},
};

constexpr NTopicText kSpanish[] = {
    {0, "Herramienta(&T)"},
    {1, "Pincel"},
    {2, "Borrador"},
    {3, "Pincel de puntos"},
    {4, "Mover"},
    {5, "Rellenar figura"},
    {6, "Cubo"},
    {7, "Degradado"},
    {8, "Seleccionar"},
    {9, "Varita mágica"},
    {10, "Seleccionar pluma"},
    {11, "Seleccionar borrador"},
    {12, "Cuentagotas"},
    {13, "Mano"},
    {14, "Texto"},
    {15, "Objeto"},
    {16, "Lazo"},
};

// Some entries, such as 13 and 14, read the same as in English. They are ordinary translations and
// keep the table complete from 0 to 16, so an equal text is no sign of a missing one.
constexpr NTopicText kGerman[] = {
    {0, "Tool(&T)"},    {1, "Pinsel"},          {2, "Radierer"},      {3, "Pünktchen-Pinsel"},
    {4, "Verschieben"}, {5, "Figur ausfüllen"}, {6, "Eimer"},         {7, "Verlauf"},
    {8, "Auswählen"},   {9, "Zauberstab"},      {10, "Stift wählen"}, {11, "Radierer wählen "},
    {12, "Pipette"},    {13, "Hand"},           {14, "Text"},         {15, "Objekt"},
    {16, "Lasso  "},
};

constexpr NTopicText kFrench[] = {
    {0, "Outil(&T)"},
    {1, "Pinceau"},
    {2, "Gomme"},
    {3, "Pinceau à points"},
    {4, "Déplacer"},
    {5, "Remplir la figure"},
    {6, "Pot de peinture"},
    {7, "Dégradé"},
    {8, "Sélectionner"},
    {9, "Baguette magique"},
    {10, "Sélectionner l'outil Plume"},
    {11, "Sélectionner l'outil Gomme"},
    {12, "Pipette"},
    {13, "Main"},
    {14, "Texte"},
    {15, "Objet"},
    {16, "Lasso"},
};

// Two entries to a row, read across: 0 and 1, then 2 and 3. Id 16 ends the table alone in its row.
constexpr NTopicText kRussian[] = {
    {0, "Инструмент(&T)"}, {1, "Кисть"},
    {2, "Ластик"},         {3, "Точечная кисть"},
    {4, "Переместить"},    {5, "Залить фигуру"},
    {6, "Ведро"},          {7, "Градиент"},
    {8, "Выделить"},       {9, "Волшебная палочка"},
    {10, "Выбрать перо"},  {11, "Выбрать ластик"},
    {12, "Пипетка"},       {13, "Рука"},
    {14, "Текст"},         {15, "Объект"},
    {16, "Лассо"},
};

// Takes the tables by position, Japanese first and Russian last, with no language named in the
// call. Keep the order when editing the list, or a language would show the tool names of another.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

// Joins the English table with the nine translations. Both are constants, so the topic is complete
// at compile time and the assertion below can examine it there.
constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic), "the tool menu texts must be sorted by id");

} // namespace

// Keeps no state of its own: the id and the constant topic are all that it hands to TopicText.
// Callers get a QString and never see the tables.
QString Trans_StrMenuTool(int id) { return TopicText(kTopic, id); }
