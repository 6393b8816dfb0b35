// The Brush menu's texts of the application and bottom-bar topics: English, the languages
// with their own wording, the English fallback of the others and the switch, and ids that
// lie outside every block of these topics.
#include "app/i18n/trans_brush_bottom.h"
#include "app/i18n/trans_mh.h"
#include "tests/app/i18n/menu_texts_fixture.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// One topic under test. The english list holds the ids that get compared, own says where a
// language must differ from it, and outside holds ids whose lookup must come back empty in every
// language, with the switch on or off.
struct NBrushTopicCase {
    const char* name;
    TTopicLookup lookup;
    std::vector<std::pair<int, const char*>> english;
    // language -> the ids it words itself; every other language shows English
    std::vector<std::pair<int, std::set<int>>> own;
    std::vector<int> outside;
};

const std::set<int> kMenuIds = {900, 2100, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108, 2109, 2110, 2111};
// Without 2110 and 2111, so languages 2, 3 and 4 are expected to show "Brush Edit Dialog..." and
// "Simple Brush List Display" in English.
const std::set<int> kMenuIdsEast = {900, 2100, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108, 2109};
const std::set<int> kBottomIds = {0, 1, 2, 4, 5, 7};

// Copies the id sets above, so they must stay defined before it: globals of one source file are
// initialised in the order they are written.
const NBrushTopicCase kCases[] = {
    {"Trans_StrMH",
     &Trans_StrMH,
     {{900, "Edit Brush Size"},
      {2100, "Brush"},
      {2101, "Previous Brush"},
      {2102, "Next Brush"},
      {2103, "Previous Size"},
      {2104, "Next Size"},
      {2105, "Brush Script Editor..."},
      {2106, "Initialize Base Point"},
      {2107, "Add a Brush from the Brush Store..."},
      {2108, "Export as File..."},
      {2109, "Import from File..."},
      {2110, "Brush Edit Dialog..."},
      {2111, "Simple Brush List Display"}},
     {{1, kMenuIds}, {2, kMenuIdsEast}, {3, kMenuIdsEast}, {4, kMenuIdsEast}},
     {-1, 2, 44, 99, 899, 2099, 2112}},
    {"Trans_StrBrushBottom",
     &Trans_StrBrushBottom,
     {{0, "Add Brush"},
      {1, "Duplicate Brush"},
      {2, "Delete Brush"},
      {4, "Add Bitmap Brush (File)"},
      {5, "Add Script Brush (File)"},
      {7, "Add Brush Group"}},
     {{1, kBottomIds},
      {2, kBottomIds},
      {3, kBottomIds},
      {4, kBottomIds},
      {5, kBottomIds},
      {6, kBottomIds},
      {7, kBottomIds},
      {8, kBottomIds},
      {9, kBottomIds}},
     {-1, 12, 19, 22}},
};

class BrushMenuTopic : public ::testing::TestWithParam<NBrushTopicCase> {};

TEST_P(BrushMenuTopic, OwnWordingWhereTheLanguageHasItEnglishElse)
{
    const NBrushTopicCase& c = GetParam();
    for (int language = 0; language <= 13; ++language) {
        // Stays empty for a language that own doesn't list, which sends all its ids to the English
        // comparison. For Trans_StrMH that is 0 and 5 to 13.
        std::set<int> own;
        for (const auto& [l, ids] : c.own)
            if (l == language) own = ids;
        for (bool doTranslate : {true, false}) {
            NTransStateGuard state(language, doTranslate);
            for (const auto& [id, text] : c.english) {
                SCOPED_TRACE(testing::Message()
                             << "language " << language << " switch " << doTranslate << " id " << id);
                const QString en = QString::fromUtf8(text);
                const QString got = c.lookup(id);
                // The switch outranks the language: 2101 in language 1 must differ from "Previous
                // Brush" with translation on and equal it with translation off.
                if (doTranslate && own.count(id)) {
                    EXPECT_FALSE(got.isEmpty());
                    // The wording itself is left free, so a translation spelled exactly like the
                    // English text fails here and its id must then leave the own set.
                    EXPECT_NE(got, en) << CodePoints(got);
                    EXPECT_FALSE(got.contains(QLatin1String("%1")));
                } else {
                    EXPECT_EQ(got, en) << CodePoints(got);
                }
            }
            for (int id : c.outside) EXPECT_TRUE(c.lookup(id).isEmpty()) << language << " " << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Topics, BrushMenuTopic, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NBrushTopicCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, so each case name must keep to that.
                             return std::string(info.param.name);
                         });

// The two Japanese texts that other screens show as well.
TEST(BrushMenuTopic, JapaneseMenuTitleAndBrushSizeEditor)
{
    NTransStateGuard state(1, true);
    // Compared exactly, unlike in the parameterised test, which would accept another Japanese
    // wording. The &B marks the menu's mnemonic key in Qt.
    EXPECT_EQ(Trans_StrMH(2100), QString::fromUtf8("\xE3\x83\x96\xE3\x83\xA9\xE3\x82\xB7(&B)"));
    EXPECT_EQ(Trans_StrMH(900),
              QString::fromUtf8("\xE3\x83\x96\xE3\x83\xA9\xE3\x82\xB7\xE3\x82\xB5\xE3\x82\xA4"
                                "\xE3\x82\xBA\xE3\x81\xAE\xE7\xB7\xA8\xE9\x9B\x86"));
}

} // namespace
