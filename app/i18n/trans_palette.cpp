/*
 * Looks up a text by id for three separate screens that share one topic, each with its own block
 * of ids. Ten constant tables, English and nine translations, are bound together at compile time,
 * and the one public function reads them. Translations differ in how much they cover, and whatever
 * is missing is taken from English, so a screen can show two languages side by side.
 */
#include "app/i18n/trans_palette.h"

#include "app/i18n/topic_languages.h"
#include "app/i18n/topic_lookup.h"

namespace {

// Ids 0 and 100 read alike but belong to different screens, so that a language can word them
// apart: Simplified Chinese has two different texts for them. Changing one does not change the
// other.
constexpr NTopicText kEnglish[] = {
    {0, "Add Color"},
    {1, "Delete Color"},
    {2, "Delete this color?"},
    {3, "All palettes in the group will be deleted. Are you sure?"},
    {100, "Add Color"},
    {101, "Edit Color"},
    {102, "Name"},
    {103, "Previous Color"},
    {104, "Current Color"},
    {200, "Do you want to clear all history?"},
    {201, "Delete active history"},
    {202, "Delete all history"},
};

// The question of id 2 does not say what is deleted, here as in the Chinese and Korean tables, so
// it fits only where the context makes that clear.
constexpr NTopicText kJapanese[] = {
    {0, "色の追加"},
    {1, "色の削除"},
    {2, "削除しますか？"},
    {3, "グループ内のパレットは全て削除されますが、よろしいですか？"},
    {100, "色の追加"},
    {101, "色の編集"},
    {102, "名前"},
    {103, "元の色"},
    {104, "現在の色"},
    {200, "履歴を全てクリアしますか？"},
    {201, "アクティブな履歴を削除"},
    {202, "全ての履歴を削除"},
};

constexpr NTopicText kChineseSimp[] = {
    {0, "添加颜色"},       {1, "删除颜色"},
    {2, "是否删除？"},     {3, "色板会被全部删除，确定吗？"},
    {100, "追加颜色"},     {101, "编辑颜色"},
    {102, "名称"},         {103, "原本色"},
    {104, "现在色"},       {200, "清除全部的历史纪录？"},
    {201, "动作历程删除"}, {202, "删除全部的历史纪录"},
};

constexpr NTopicText kChineseTrad[] = {
    {0, "顏色的追加"},     {1, "顏色的刪除"},
    {2, "是否刪除？"},     {3, "色板會被全部刪除，確定嗎？"},
    {100, "追加顏色"},     {101, "編輯顏色"},
    {102, "名字"},         {103, "原本色"},
    {104, "現在色"},       {200, "清除全部的歷史紀錄？"},
    {201, "動作歷程刪除"}, {202, "刪除全部的歷史紀錄"},
};

constexpr NTopicText kKorean[] = {
    {0, "색 추가"},
    {1, "색 삭제"},
    {2, "삭제하시겠습니까?"},
    {3, "그룹 내 모든 팔레트가 삭제됩니다. 계속하시겠습니까?"},
    {100, "색 추가"},
    {101, "색 편집"},
    {102, "이름"},
    {103, "기존 색"},
    {104, "현재 색"},
    {200, "히스토리를 전부 삭제하시겠습니까?"},
    {201, "활성 히스토리 삭제"},
    {202, "모든 히스토리 삭제"},
};

// These languages translate the palette dock and the dialog's title and name only.
constexpr NTopicText kPortuguese[] = {
    {0, "Adicionar Cor"},   {1, "Excluir Cor"},  {2, "Excluir esta cor?"},
    {100, "Adicionar Cor"}, {101, "Editar Cor"}, {102, "Nome"},
};

// Id 3 is left out, so of the two delete questions the one for a single colour is in Spanish and
// the one for a whole group in English.
constexpr NTopicText kSpanish[] = {
    {0, "Agregar color"},   {1, "Borrar color"},   {2, "¿Desea borrar este color?"},
    {100, "Agregar color"}, {101, "Editar color"}, {102, "Nombre"},
};

// Id 102 is spelled as in English but is an entry of its own, so a new English wording would not
// reach German.
constexpr NTopicText kGerman[] = {
    {0, "Farbe hinzufügen"},   {1, "Farbe löschen"},     {2, "Diese Farbe löschen?"},
    {100, "Farbe hinzufügen"}, {101, "Farbe editieren"}, {102, "Name"},
};

constexpr NTopicText kFrench[] = {
    {0, "Ajouter une couleur"},   {1, "Supprimer une couleur"},  {2, "Voulez-vous supprimer cette couleur?"},
    {100, "Ajouter une couleur"}, {101, "Modifier une couleur"}, {102, "Nom"},
};

// Russian also names the dialog's two colours.
constexpr NTopicText kRussian[] = {
    {0, "Добавить цвет"},   {1, "Удалить цвет"}, {2, "Удалите этот цвет?"}, {100, "Добавить цвет"},
    {101, "Изменить цвет"}, {102, "Имя"},        {103, "Предыдущий цвет"},  {104, "Текущий цвет"},
};

// The fifth to ninth arguments are the partial tables; they need no padding, as missing ids are
// filled from English.
constexpr NNineTopicLanguages kLanguages = NineTopicLanguages(
    kJapanese, kChineseSimp, kChineseTrad, kKorean, kPortuguese, kSpanish, kGerman, kFrench, kRussian);

constexpr NTopic kTopic = MakeTopic(MakeTopicTable(kEnglish), kLanguages);
// The gaps between the blocks are allowed; what must hold is that ids rise within each table.
static_assert(TopicIsWellFormed(kTopic), "the palette texts must be sorted by id, one table per language");

} // namespace

QString Trans_StrPalette(int id) { return TopicText(kTopic, id); }
