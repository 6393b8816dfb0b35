/*
 * Looks up the colour balance texts, whose ids run from 200 to 207, in an English and four East
 * Asian tables joined into one compile-time topic. Ids below 200 are in no table here and give an
 * empty text.
 */
#include "app/i18n/trans_wip.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// "Mazenda" is the English text as the dialog has always shown it.
constexpr NTopicText kEnglish[] = {
    {200, "Color Balance"}, {201, "Red"},     {202, "Green"},  {203, "Blue"},
    {204, "Cyan"},          {205, "Mazenda"}, {206, "Yellow"}, {207, "Reset"},
};

// 204 to 206 are the opposites of 201 to 203, three ids apart: red 201 faces cyan 204, and blue
// 203 faces yellow 206. Each translation has to keep this pairing.
constexpr NTopicText kJapanese[] = {
    {200, "カラーバランス"}, {201, "レッド"},   {202, "グリーン"}, {203, "ブルー"},
    {204, "シアン"},         {205, "マゼンダ"}, {206, "イエロー"}, {207, "リセット"},
};

constexpr NTopicText kChineseSimp[] = {
    {200, "色彩平衡"}, {201, "红色"},   {202, "绿色"}, {203, "蓝色"},
    {204, "青绿色"},   {205, "洋红色"}, {206, "黄色"}, {207, "重置"},
};

constexpr NTopicText kChineseTrad[] = {
    {200, "色彩平衡"}, {201, "紅色"},   {202, "綠色"}, {203, "藍色"},
    {204, "青綠色"},   {205, "洋紅色"}, {206, "黃色"}, {207, "重置"},
};

constexpr NTopicText kKorean[] = {
    {200, "컬러 밸런스"}, {201, "레드"},   {202, "그린"}, {203, "블루"},
    {204, "시안"},        {205, "마젠타"}, {206, "옐로"}, {207, "리셋"},
};

constexpr NFourTopicLanguages kLanguages = FourTopicLanguages(kJapanese, kChineseSimp, kChineseTrad, kKorean);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
static_assert(TopicIsWellFormed(kTopic),
              "the colour balance texts must be sorted by id, one table per language");

} // namespace

QString Trans_StrWip(int id) { return TopicText(kTopic, id); }
