// The family new text starts in: one that writes the interface language's script,
// whatever family the font database happens to list first, and the system's general
// font where no family writes the script.
#include "app/dialogs/misc/text_font_list.h"
#include "app/i18n/translation_manager.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_font_default_test {

namespace {

QString GeneralFamily() { return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family(); }

bool Writes(const std::wstring& family, QFontDatabase::WritingSystem script)
{
    return QFontDatabase().writingSystems(QString::fromStdWString(family)).contains(script);
}

class TextFontDefault : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_language = Trans()->Language();
        m_translate = Trans()->DoTranslate();
    }
    void TearDown() override
    {
        Trans()->SetLanguage(m_language);
        Trans()->SetDoTranslate(m_translate);
    }
    zelk::NLanguage m_language{};
    bool m_translate = true;
};

// Every interface language against the real font list: the chosen family writes the
// language's script where any family does, else it is the system's general font.
TEST_F(TextFontDefault, EveryInterfaceLanguageStartsInAFamilyOfItsScript)
{
    struct Case {
        int language;
        bool translate;
        QFontDatabase::WritingSystem script;
    };
    const Case cases[] = {
        {0, true, QFontDatabase::Latin},
        {1, true, QFontDatabase::Japanese},
        {2, true, QFontDatabase::SimplifiedChinese},
        {3, true, QFontDatabase::TraditionalChinese},
        {4, true, QFontDatabase::Korean},
        {5, true, QFontDatabase::Latin},
        {6, true, QFontDatabase::Latin},
        {7, true, QFontDatabase::Latin},
        {8, true, QFontDatabase::Latin},
        {9, true, QFontDatabase::Cyrillic},
        {10, true, QFontDatabase::Devanagari},
        {11, true, QFontDatabase::Bengali},
        {12, true, QFontDatabase::Latin},
        {13, true, QFontDatabase::Japanese},
        // Translation off shows the English interface.
        {1, false, QFontDatabase::Latin},
        {99, true, QFontDatabase::Latin},
    };
    const std::vector<std::wstring> families = TextFontFamilies();
    ASSERT_FALSE(families.empty());
    // The set-up installs CJK fonts; without them these rows would test only the fallback.
    ASSERT_FALSE(QFontDatabase().families(QFontDatabase::Japanese).isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SCOPED_TRACE(c.translate);
        Trans()->SetLanguage(zelk::NLanguage(c.language));
        Trans()->SetDoTranslate(c.translate);
        ASSERT_EQ(InterfaceWritingSystem(), c.script);
        const int index = DefaultTextFontIndex(families, c.script);
        ASSERT_GE(index, 0);
        ASSERT_LT(size_t(index), families.size());
        const std::wstring& chosen = families[size_t(index)];
        SCOPED_TRACE(QString::fromStdWString(chosen).toStdString());
        if (QFontDatabase().families(c.script).isEmpty())
            EXPECT_EQ(QString::fromStdWString(chosen), GeneralFamily());
        else
            EXPECT_TRUE(Writes(chosen, c.script));
        EXPECT_NE(chosen.front(), L'@') << "a vertical name is no default";
    }
}

// Lists whose first family does not write the script: unknown names write nothing.
TEST_F(TextFontDefault, TheFirstListedFamilyIsNotTakenUnlessNothingBetterIsListed)
{
    const std::wstring general = GeneralFamily().toStdWString();
    struct Case {
        const char* what;
        std::vector<std::wstring> families;
        QFontDatabase::WritingSystem script;
        int want;
    };
    const Case cases[] = {
        {"Latin after an unknown family", {L"Nowhere Sans", L"DejaVu Sans"}, QFontDatabase::Latin, 1},
        {"Japanese after a Latin family", {L"DejaVu Sans", L"Noto Sans CJK JP"}, QFontDatabase::Japanese, 1},
        {"Korean after a Latin family",
         {L"DejaVu Serif", L"DejaVu Sans", L"Noto Sans CJK KR"},
         QFontDatabase::Korean,
         2},
        {"no family writes it: the general font",
         {L"Nowhere Sans", general, L"Noto Sans CJK JP"},
         QFontDatabase::Devanagari,
         1},
        {"no family writes it, general font unlisted: letters",
         {L"Nowhere Sans", L"Nowhere Serif", L"Noto Sans CJK JP"},
         QFontDatabase::Devanagari,
         2},
        {"nothing known", {L"Nowhere Sans", L"Nowhere Serif"}, QFontDatabase::Latin, 0},
        {"empty", {}, QFontDatabase::Latin, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.want > 0 && c.families[size_t(c.want)] != general) {
            const QString wanted = QString::fromStdWString(c.families[size_t(c.want)]);
            ASSERT_FALSE(QFontDatabase().writingSystems(wanted).isEmpty())
                << "the set-up installs the DejaVu and Noto CJK fonts";
        }
        EXPECT_EQ(DefaultTextFontIndex(c.families, c.script), c.want);
    }
}

} // namespace

} // namespace text_font_default_test
