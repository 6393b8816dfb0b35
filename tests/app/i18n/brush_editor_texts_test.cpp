// The brush editor's texts as its screens put them together in each language: the "2"
// of the second edge pen, mix preset and multiply blend and the unit of the edge width
// follow the looked-up word, a language whose table ends early shows the English word
// with the same addition, and the brush list names its presets from the editor's words.
#include "app/dialogs/brush/page_texture.h"
#include "app/dialogs/brush/widget_brush_edit_option.h"
#include "app/docks/brush_list.h"
#include "tests/app/dialogs/brush/brush_edit_fixture.h"
#include "tests/app/i18n/menu_texts_fixture.h"
#include "tests/app/i18n/translation_test_util.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct NComposedCase {
    const char* name;
    int language;
    bool translate;
    const char* edgePen;   // the first edge-pen type
    const char* edgeWidth; // its width caption before the unit
    const char* mix;       // null: the language words it itself
    const char* multiply;  // null: the language words it itself
};

// The editor built after the language is set, as the main window builds it.
class BrushEditorInLanguage : public brush_edit_test::BrushEditFixture {
protected:
    BrushEditorInLanguage(int language, bool translate) : m_language(language), m_translate(translate) {}

    void SetUp() override
    {
        m_state = std::make_unique<NTransStateGuard>(m_language, m_translate);
        BrushEditFixture::SetUp();
    }
    void TearDown() override
    {
        BrushEditFixture::TearDown();
        m_state.reset();
    }

private:
    int m_language;
    bool m_translate;
    std::unique_ptr<NTransStateGuard> m_state;
};

class BrushEditorTexts : public BrushEditorInLanguage, public ::testing::WithParamInterface<NComposedCase> {
protected:
    BrushEditorTexts() : BrushEditorInLanguage(GetParam().language, GetParam().translate) {}
};

void ExpectText(const QString& found, const QString& expected, const char* what)
{
    EXPECT_EQ(found, expected) << what << "\n  found:    " << CodePoints(found)
                               << "\n  expected: " << CodePoints(expected);
}

// The expected word, or without one a word of the language's own: neither empty nor the
// English one.
void ExpectWord(const QString& found, const char* expected, const char* english, const char* what)
{
    if (expected) return ExpectText(found, QString::fromUtf8(expected), what);
    EXPECT_FALSE(found.isEmpty()) << what;
    EXPECT_NE(found, QString::fromUtf8(english)) << what;
}

TEST_P(BrushEditorTexts, AdditionsFollowTheWordOfTheLanguage)
{
    const NComposedCase& c = GetParam();
    const QString edgePen = QString::fromUtf8(c.edgePen), edgeWidth = QString::fromUtf8(c.edgeWidth);

    LoadPreset(WidgetBrushList::PresetEdge2);
    ASSERT_EQ(dialog->m_type->count(), 9);
    ExpectText(dialog->m_type->itemText(6), edgePen, "first edge-pen type");
    ExpectText(dialog->m_type->itemText(7), edgePen + "2", "second edge-pen type");
    ExpectText(dialog->m_type->currentText(), edgePen + "2", "chosen type");
    ExpectText(dialog->m_option->m_name[0]->text(), edgeWidth + " (px)", "edge width in pixels");

    LoadPreset(WidgetBrushList::PresetEdge);
    ExpectText(dialog->m_type->currentText(), edgePen, "chosen type");
    ExpectText(dialog->m_option->m_name[0]->text(), edgeWidth + " (%)", "edge width in percent");

    const QString mix = dialog->m_type->itemText(8);
    ExpectWord(mix, c.mix, "Mix", "mix type");
    ExpectText(WidgetBrushList::PresetName(WidgetBrushList::PresetMix), mix, "mix preset");
    ExpectText(WidgetBrushList::PresetName(WidgetBrushList::PresetMix2), mix + "2", "second mix preset");
    ExpectText(WidgetBrushList::PresetName(WidgetBrushList::PresetEdge), edgePen, "edge-pen preset");
    ExpectText(WidgetBrushList::PresetName(WidgetBrushList::PresetEdge2), edgePen + "2",
               "second edge-pen preset");

    const QComboBox* blends = dialog->m_texture->m_comboOp;
    ASSERT_EQ(blends->count(), 3);
    const QString multiply = blends->itemText(0);
    ExpectWord(multiply, c.multiply, "Multiply", "multiply blend");
    ExpectText(blends->itemText(2), multiply + "2", "second multiply blend");
    EXPECT_NE(blends->itemText(1), multiply);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, BrushEditorTexts,
    ::testing::Values(NComposedCase{"English", 0, false, "Edge Pen", "Edge Width", "Mix", "Multiply"},
                      NComposedCase{"Japanese", 1, true, "ふちペン", "ふち幅", nullptr, nullptr},
                      // Spanish words the editor up to id 32: the edge pen and its width stay English.
                      NComposedCase{"Spanish", 6, true, "Edge Pen", "Edge Width", "Mix", "Multiply"},
                      NComposedCase{"Hindi", 10, true, "Edge Pen", "Edge Width", "Mix", "Multiply"},
                      // The hiragana variant never borrows the Japanese words.
                      NComposedCase{"Hiragana", 13, true, "Edge Pen", "Edge Width", "Mix", "Multiply"},
                      NComposedCase{"JapaneseSwitchedOff", 1, false, "Edge Pen", "Edge Width", "Mix",
                                    "Multiply"}),
    [](const ::testing::TestParamInfo<NComposedCase>& info) { return std::string(info.param.name); });

// The Japanese editor shows the described words where its screens show them.
class JapaneseBrushEditor : public BrushEditorInLanguage {
protected:
    JapaneseBrushEditor() : BrushEditorInLanguage(1, true) {}
};

TEST_F(JapaneseBrushEditor, ScreensShowTheDescribedWords)
{
    LoadPreset(WidgetBrushList::PresetPen);
    ExpectText(dialog->m_type->itemText(5), "指先", "smudge type");
    ExpectText(dialog->m_option->m_empty->text(), "オプションはありません", "notice without options");

    LoadPreset(WidgetBrushList::PresetEraser);
    ExpectText(dialog->m_option->m_name[0]->text(), "貫通消し", "eraser through all layers");

    LoadPreset(WidgetBrushList::PresetWater);
    ExpectText(dialog->m_option->m_name[0]->text(), "混ざりやすさ", "watercolour mixing");
}

} // namespace
