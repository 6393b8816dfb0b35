// Names the brush list composes from a kind word and a qualifier: the words must join
// with one blank in every language, and the erasers and presets the list makes carry
// the composed name of the active language.
#include "app/docks/brush_list.h"
#include "app/i18n/trans_brush_list.h"
#include "app/settings/brush_list_model.h"
#include "tests/app/i18n/catalogue_topics.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A qualifier follows a kind word directly, so it carries the blank that parts them.
TEST(BrushListComposedNames, EveryQualifierBeginsWithOneBlankInEveryLanguage)
{
    for (int language = 0; language < kInterfaceLanguageCount; ++language) {
        NTransStateGuard state(language, true);
        for (int id = 40; id <= 44; ++id) {
            const QString text = Trans_StrBrushList(id);
            ASSERT_GE(text.size(), 2) << "language " << language << " id " << id;
            EXPECT_EQ(text[0], QLatin1Char(' ')) << "language " << language << " id " << id;
            EXPECT_NE(text[1], QLatin1Char(' ')) << "language " << language << " id " << id;
            EXPECT_FALSE(text.endsWith(QLatin1Char(' '))) << "language " << language << " id " << id;
        }
    }
}

// The canvas and sketchbook erasers as the default eraser list names them, in the
// languages whose tables hold both words and in one that holds only the kind word.
TEST(BrushListComposedNames, TheDefaultErasersCarryTheActiveLanguagesWords)
{
    struct NCase {
        int language;
        const char* canvas;     // UTF-8
        const char* sketchbook; // UTF-8
    } cases[] = {
        {0, "Eraser (Canvas)", "Eraser (Sketchbook)"},
        {1, "消しゴム (キャンバス)", "消しゴム (スケッチブック)"},
        {2, "橡皮擦 (画布)", "橡皮擦 (素描本)"},
        {3, "橡皮擦 (畫布)", "橡皮擦 (素描本)"},
        {4, "지우개 (캔버스)", "지우개 (스케치북)"},
        // French translates the kinds only; the qualifier stays English.
        {8, "Gomme (Canvas)", "Gomme (Sketchbook)"},
        // The hiragana variant has no table here and does not borrow the Japanese one.
        {13, "Eraser (Canvas)", "Eraser (Sketchbook)"},
    };
    for (const NCase& c : cases) {
        NTransStateGuard state(c.language, true);
        std::vector<zelk::CBrushInfo> list;
        AppendDefaultErasers(list);
        ASSERT_EQ(list.size(), 7u);
        EXPECT_EQ(QString::fromStdWString(list[5].m_name), QString::fromUtf8(c.canvas)) << c.language;
        EXPECT_EQ(QString::fromStdWString(list[6].m_name), QString::fromUtf8(c.sketchbook)) << c.language;
    }
}

// The preset list's composed names: a kind with a qualifier, and a variant number
// after a preset name.
TEST(BrushListComposedNames, PresetNamesJoinTheirPartsInJapanese)
{
    NTransStateGuard state(1, true);
    struct NCase {
        int preset;
        const char* name; // UTF-8
    } cases[] = {
        {3, "鉛筆 (キャンバス)"},
        {4, "鉛筆 (スケッチブック)"},
        {9, "水彩 (にじみ)"},
        {33, "対称回転 2"},
    };
    for (const NCase& c : cases)
        EXPECT_EQ(WidgetBrushList::PresetName(c.preset), QString::fromUtf8(c.name)) << c.preset;
}

} // namespace
