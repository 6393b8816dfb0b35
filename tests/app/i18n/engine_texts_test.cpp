// The engine's texts once the front end has installed its catalogue: the tool hints and
// layer names in the user's language, the blend-mode names from the Layer topic, the
// id without a text, and the key names, which stay the desktop's.
#include "app/i18n/engine_texts.h"
#include "app/i18n/trans_layer.h"
#include "tests/_vazav/event/stroke_fixture.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace engine_texts_test {

namespace {

using namespace zelk;

constexpr int kJapanese = 1, kGerman = 7;

TEST(EngineTexts, BrushOnAHiddenLayerHintsInJapanese)
{
    NTransStateGuard state(kJapanese, true);
    test::NStrokeCanvas c(Layer32Bpp);
    c.tool.SetBrushPen();
    c.layer->SetVisible(false);
    c.ev->OnMouseHover(10, 10, true);
    c.ev->SetCaptionDefault();
    EXPECT_EQ(c.ev->CaptionTool(), L"描画レイヤーが非表示です");
}

TEST(EngineTexts, NewLayersAndFoldersAreNamedInJapanese)
{
    NTransStateGuard state(kJapanese, true);
    test::NStrokeCanvas c(Layer32Bpp);
    int pos = 0;
    const CVazavLayer* layer = c.doc.AddLayer32(&pos, true, false);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Name().rfind(L"レイヤー", 0), 0u)
        << QString::fromStdWString(layer->Name()).toStdString();
    const CVazavLayer* folder = c.doc.AddLayerFolder(&pos, true);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Name().rfind(L"フォルダ", 0), 0u)
        << QString::fromStdWString(folder->Name()).toStdString();
}

TEST(EngineTexts, EnglishNamesWhenTranslationIsOff)
{
    NTransStateGuard state(kJapanese, false);
    test::NStrokeCanvas c(Layer32Bpp);
    int pos = 0;
    EXPECT_EQ(c.doc.AddLayer8(&pos, true, 1)->Name(), L"Mask1");
    EXPECT_EQ(S(VazavStrLayer), L"Layer");
}

// The twenty named modes and their Layer topic ids; 0, 5 and 15 have no name.
TEST(EngineTexts, BlendModeNamesAreTheLayerTopicsInEveryLanguage)
{
    const int layerIds[kBlendModeCount] = {-1,  310, 311, 312, 330, -1,  328, 313, 314, 316, 317, 318,
                                           329, 319, 320, -1,  333, 321, 322, 323, 324, 325, 326};
    for (int language = 0; language < 14; ++language) {
        NTransStateGuard state(language, true);
        int named = 0;
        for (int mode = 0; mode < kBlendModeCount; ++mode) {
            SCOPED_TRACE("language " + std::to_string(language) + " mode " + std::to_string(mode));
            const std::wstring name = S(TBlendMode(mode));
            if (layerIds[mode] < 0) {
                EXPECT_TRUE(name.empty());
                continue;
            }
            EXPECT_EQ(name, Trans_StrLayer(layerIds[mode]).toStdWString());
            EXPECT_FALSE(name.empty());
            ++named;
        }
        EXPECT_EQ(named, 20);
        for (int outside : {-1, 23, 1000}) EXPECT_TRUE(S(TBlendMode(outside)).empty()) << outside;
    }
    NTransStateGuard english(0, true);
    EXPECT_EQ(S(BlendMul), L"Multiply");
    NTransStateGuard japanese(kJapanese, true);
    EXPECT_EQ(S(BlendAdd), L"加算・発光");
}

TEST(EngineTexts, FrameRectangleHasNoTextInAnyLanguage)
{
    for (int language = 0; language < 14; ++language)
        for (bool translate : {true, false}) {
            NTransStateGuard state(language, translate);
            EXPECT_TRUE(S(VazavStrObjectFrameRect).empty()) << language;
            EXPECT_TRUE(S(TVazavString(-1)).empty()) << language;
            EXPECT_TRUE(S(TVazavString(kVazavStringCount)).empty()) << language;
        }
}

// The modifier-key names are the desktop's own: nothing rewrites them to another
// platform's words.
TEST(EngineTexts, KeyNamesStayAsWritten)
{
    {
        NTransStateGuard state(kGerman, true);
        const std::wstring rotate = S(VazavStrHintRotate15);
        EXPECT_NE(rotate.find(L"STRG"), std::wstring::npos);
        EXPECT_NE(rotate, S(VazavStrHintRotate15).empty() ? L"" : L"Rotate 15 degrees by holding down Ctrl");
        EXPECT_NE(S(VazavStrHintBrush).find(L"Umschalttaste"), std::wstring::npos);
    }
    NTransStateGuard state(0, true);
    const std::wstring brush = S(VazavStrHintBrush);
    for (const wchar_t* key : {L"Shift", L"Ctrl+Alt"}) EXPECT_NE(brush.find(key), std::wstring::npos) << key;
    for (const wchar_t* word : {L"command", L"option", L"shift"})
        EXPECT_EQ(brush.find(word), std::wstring::npos);
}

// One element per code point: the Japanese hint is twelve characters long.
TEST(EngineTexts, WideTextsHoldOneElementPerCodePoint)
{
    NTransStateGuard state(kJapanese, true);
    EXPECT_EQ(S(VazavStrHintLayerHidden).size(), 12u);
    EXPECT_EQ(S(VazavStrHintLayerHidden)[0], L'\u63CF');
}

} // namespace

} // namespace engine_texts_test
