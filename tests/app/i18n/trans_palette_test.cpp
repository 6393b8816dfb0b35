// The palette and colour-history texts: three blocks of ids, English wherever a
// language has no text of its own, and a sample of each language's own texts.
#include "app/i18n/trans_palette.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

#include <map>

namespace trans_palette_test {

namespace {

const std::map<int, const char*> kEnglish = {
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

} // namespace

TEST(TransPalette, EnglishWhereALanguageHasNoTextAndEmptyBetweenTheBlocks)
{
    // English, Hindi to Polish, hiragana: all English; and the translate switch off.
    for (int language : {0, 10, 11, 12, 13}) {
        NTransStateGuard state(language, true);
        for (const auto& e : kEnglish)
            EXPECT_EQ(Trans_StrPalette(e.first), e.second) << language << " " << e.first;
    }
    {
        NTransStateGuard off(1, false);
        for (const auto& e : kEnglish) EXPECT_EQ(Trans_StrPalette(e.first), e.second) << e.first;
    }
    for (int language = 0; language <= 13; ++language) {
        NTransStateGuard state(language, true);
        for (int id : {-1, 4, 99, 105, 199, 203, 1000})
            EXPECT_TRUE(Trans_StrPalette(id).isEmpty()) << language << " " << id;
    }
    // Portuguese to French have the dock's texts and the dialog's title and name only;
    // Russian also the dialog's two colours.
    for (int language : {5, 6, 7, 8, 9}) {
        NTransStateGuard state(language, true);
        for (int id : {3, 200, 201, 202})
            EXPECT_EQ(Trans_StrPalette(id), kEnglish.at(id)) << language << " " << id;
        for (int id : {0, 1, 2, 100, 101})
            EXPECT_NE(Trans_StrPalette(id), kEnglish.at(id)) << language << " " << id;
        for (int id : {103, 104})
            EXPECT_EQ(Trans_StrPalette(id) == kEnglish.at(id), language != 9) << language << " " << id;
    }
}

TEST(TransPalette, TheLanguagesOwnTexts)
{
    struct NCase {
        int language;
        int id;
        const char* text;
    };
    const NCase cases[] = {
        {1, 3, "グループ内のパレットは全て削除されますが、よろしいですか？"},
        {1, 200, "履歴を全てクリアしますか？"},
        {2, 0, "添加颜色"},
        {2, 100, "追加颜色"},
        {3, 102, "名字"},
        {3, 202, "刪除全部的歷史紀錄"},
        {4, 104, "현재 색"},
        {4, 201, "활성 히스토리 삭제"},
        {5, 2, "Excluir esta cor?"},
        {6, 2, "¿Desea borrar este color?"},
        {7, 101, "Farbe editieren"},
        {8, 1, "Supprimer une couleur"},
        {9, 103, "Предыдущий цвет"},
        {9, 102, "Имя"},
    };
    for (const NCase& c : cases) {
        NTransStateGuard state(c.language, true);
        EXPECT_EQ(Trans_StrPalette(c.id), QString::fromUtf8(c.text)) << c.language << " " << c.id;
    }
    // Japanese to Korean translate every id.
    for (int language : {1, 2, 3, 4}) {
        NTransStateGuard state(language, true);
        for (const auto& e : kEnglish)
            EXPECT_NE(Trans_StrPalette(e.first), e.second) << language << " " << e.first;
    }
}

} // namespace trans_palette_test
