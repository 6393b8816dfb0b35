// The main window's topic: which ids it holds, the already-open question naming the file,
// and texts whose leading or trailing blanks and special characters are part of them.
#include "app/i18n/trans_main.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// The ids of the topic, as blocks of consecutive ids.
std::set<int> MainIds()
{
    // Both ends of a pair belong to the block, so {150, 150} is the single id 150 and {54, 58}
    // holds five ids. The numbers between blocks, such as 53 and 59, must have no text.
    const std::pair<int, int> blocks[] = {
        {1, 52},    {54, 58},   {60, 68},   {70, 73},   {75, 97},   {110, 133}, {135, 140}, {150, 150},
        {160, 160}, {162, 165}, {170, 177}, {180, 185}, {190, 192}, {200, 206}, {210, 215}, {219, 219},
        {221, 224}, {230, 232}, {240, 244}, {249, 249}, {300, 300}, {310, 311}};
    std::set<int> ids;
    for (const auto& [first, last] : blocks)
        for (int id = first; id <= last; ++id) ids.insert(id);
    return ids;
}

TEST(TransMain, HoldsExactlyItsBlocksOfIdsInEveryLanguage)
{
    const std::set<int> expected = MainIds();
    // Checks the table above before it is used: overlapping blocks would merge in the set and
    // lower the count, and a mistyped end would change it.
    ASSERT_EQ(expected.size(), 176u);
    // Mixes languages with texts of their own and languages that fall back to English; the set of
    // ids must be the same for both kinds.
    for (int language : {0, 1, 2, 4, 9, 10, 13}) {
        NTransStateGuard state(language, true);
        std::set<int> found;
        // Runs past both ends of the blocks, 1 and 311, so that a stray text just outside them is
        // found as well.
        for (int id = -5; id <= 400; ++id)
            if (!Trans_StrMain(id).isEmpty()) found.insert(id);
        // Comparing whole sets catches a missing id and an extra one alike.
        EXPECT_EQ(found, expected) << "language " << language;
    }
}

struct NTextCase {
    int id;
    const char* text;
};

class MainTexts : public ::testing::TestWithParam<NTextCase> {};

TEST_P(MainTexts, EnglishTextIsExact)
{
    // Language 0 with the switch off, so the texts come from the English table.
    NTransStateGuard state(0, false);
    EXPECT_EQ(Trans_StrMain(GetParam().id), QString::fromUtf8(GetParam().text));
}

// The tool hints in their order of creation, the dock titles, and texts whose blanks,
// quotation marks, line feeds and ideographic space are part of them.
INSTANTIATE_TEST_SUITE_P(
    ToolHintsDocksAndSpecialTexts, MainTexts,
    ::testing::Values(
        NTextCase{1, "Brush Tool"}, NTextCase{3, "Eraser Tool"}, NTextCase{2, "Dot Tool"},
        NTextCase{249, "Liquify Tool"}, NTextCase{4, "Move Tool"}, NTextCase{5, "Bucket Tool"},
        NTextCase{6, "Gradient Tool"}, NTextCase{7, "Fill Tool"}, NTextCase{210, "Lasso Fill"},
        NTextCase{8, "Select Tool"}, NTextCase{39, "Lasso Tool"}, NTextCase{9, "MagicWand Tool"},
        NTextCase{10, "SelectPen Tool"}, NTextCase{11, "SelectEraser Tool"}, NTextCase{12, "Text Tool"},
        NTextCase{80, "Operation Tool"}, NTextCase{81, "Divide Tool"}, NTextCase{13, "Eyedropper Tool"},
        NTextCase{14, "Hand Tool"}, NTextCase{40, "Color"}, NTextCase{41, "Brush Control"},
        NTextCase{42, "Brush"}, NTextCase{43, "Navigator"}, NTextCase{44, "Layer"},
        NTextCase{45, "Brush Preview"}, NTextCase{46, "Palette"}, NTextCase{47, "Reference"},
        NTextCase{48, "Brush Size"}, NTextCase{49, "Color History"}, NTextCase{200, "Bilateral "},
        NTextCase{203, " (Mirror)"}, NTextCase{206, " (Half Drop)"},
        NTextCase{183, "Import ACO\xE3\x80\x80"
                       "Format"},
        NTextCase{92, "%1 could not be opened because it isn\xE2\x80\x99t a valid QVP file."},
        NTextCase{94, "Open \"HeronDouga\", the animated GIF convert service, in a browser?"},
        NTextCase{132, "Auto Save Disabled (Insufficient Memory)\n\nThe stability of the application is "
                       "significantly reduced"},
        NTextCase{182, "MistHeron Palette (*.mhp);;MistHeron Palette (*.mhp)"}));

// Unlike the rows for plain texts, a case sets the switch apart from the language, so that
// Japanese with translation off can be asked for.
struct NParamCase {
    int language;
    bool doTranslate;
    // UTF-8, the file name to be put into the question.
    const char* param;
    const char* text;
};

class AlreadyOpened : public ::testing::TestWithParam<NParamCase> {};

TEST_P(AlreadyOpened, NamesTheFileInPlaceOfThePlaceholder)
{
    const NParamCase& c = GetParam();
    NTransStateGuard state(c.language, c.doTranslate);
    // The lookup takes just an id, so the file name travels through the shared object and must be
    // set before the question is fetched.
    Trans()->SetStrParam(QString::fromUtf8(c.param));
    EXPECT_EQ(Trans_StrMain(52), QString::fromUtf8(c.text));
    // This text has a "%1" too, but it must come back unfilled even while a parameter is set.
    EXPECT_EQ(Trans_StrMain(92),
              QString::fromUtf8("%1 could not be opened because it isn\xE2\x80\x99t a valid QVP file."))
        << "only 52 reads the parameter";
}

// An empty name leaves the blank that followed the placeholder at the start of the text. With
// "a%1b.png" the "%1" inside the name must survive, so the inserted name is not searched for
// placeholders again. Languages 10 and 13 get the English question with the name filled in.
INSTANTIATE_TEST_SUITE_P(
    Parameters, AlreadyOpened,
    ::testing::Values(NParamCase{0, true, "cat.qvp", "cat.qvp is already opened, proceed?"},
                      NParamCase{0, true, "", " is already opened, proceed?"},
                      NParamCase{0, true, "a%1b.png", "a%1b.png is already opened, proceed?"},
                      NParamCase{1, false, "cat.qvp", "cat.qvp is already opened, proceed?"},
                      NParamCase{10, true, "\xE7\x8C\xAB.png",
                                 "\xE7\x8C\xAB.png is already opened, proceed?"},
                      NParamCase{13, true, "cat.qvp", "cat.qvp is already opened, proceed?"}));

// In every translated language: the texts of 52 from Portuguese to Russian name the file,
// the Japanese, Chinese and Korean ones name none; 92 keeps its "%1" for the caller.
TEST(AlreadyOpened, TranslatedQuestionsNameTheFileWhereTheirTextHasAPlaceholder)
{
    const QString name = QStringLiteral("neko.qvp");
    // The languages 1 to 9 are those whose question is not the English one, as the check against
    // the English sentence below confirms.
    for (int language = 1; language <= 9; ++language) {
        NTransStateGuard state(language, true);
        // Set again for each language, after its guard has been built.
        Trans()->SetStrParam(name);
        const QString question = Trans_StrMain(52);
        EXPECT_FALSE(question.contains(QLatin1String("%1"))) << language;
        // Expects true for 5 to 9 and false for 1 to 4. Together with the line above, the first
        // four neither show the name nor leave a bare "%1" behind.
        EXPECT_EQ(question.contains(name), language >= 5) << language << ": " << question.toStdString();
        EXPECT_NE(question, QStringLiteral("neko.qvp is already opened, proceed?")) << language;
        const QString invalid = Trans_StrMain(92);
        // Exactly one placeholder: none would mean that the parameter had been filled in here, and
        // the caller would have nothing left to replace.
        EXPECT_EQ(invalid.count(QLatin1String("%1")), 1) << language << ": " << invalid.toStdString();
    }
}

} // namespace
