// The navigator's status tips and the rotation texts: English where a language has no
// text of its own, empty outside the ids, and a sample of each language's own texts.
#include "app/i18n/trans_navi.h"
#include "app/i18n/trans_rotate.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

namespace {

// Tests two small topics side by side, the navigator's tips and the rotation texts, which share
// the language state but have separate lookup functions. The arrays hold the English texts with
// the id as index, so their order must follow the ids. One test covers fallback and the ids
// without text, the other a sample of translated texts. A state guard comes before each group of
// lookups.
const char* const kNaviEnglish[] = {"Zoom In",        "Zoom Out",     "Fit to Window Size", "Rotate Left",
                                    "Clear Rotation", "Rotate Right", "Flip Horizontally",  "Actual Pixels"};
const char* const kRotateEnglish[] = {"Designate Rotate Degree", "Angle", "Degree"};

} // namespace

TEST(TransNavi, EnglishFallbacksAndEmptyOutsideTheIds)
{
    // For these languages each id must give English even though the switch is on.
    for (int language : {0, 10, 11, 12, 13}) {
        NTransStateGuard state(language, true);
        for (int id = 0; id < 8; ++id)
            EXPECT_EQ(Trans_StrNavi(id), kNaviEnglish[id]) << language << " " << id;
        for (int id = 0; id < 3; ++id)
            EXPECT_EQ(Trans_StrRotate(id), kRotateEnglish[id]) << language << " " << id;
    }
    {
        // The reverse case: Japanese has its own texts, but with the switch off English must win.
        // The inner block ends this guard before the next loop builds others.
        NTransStateGuard off(1, false);
        EXPECT_EQ(Trans_StrNavi(2), "Fit to Window Size");
        EXPECT_EQ(Trans_StrRotate(2), "Degree");
    }
    for (int language = 0; language <= 13; ++language) {
        NTransStateGuard state(language, true);
        // The ids next to the range on either side, -1 and 8, and one far beyond it.
        for (int id : {-1, 8, 100}) EXPECT_TRUE(Trans_StrNavi(id).isEmpty()) << language << " " << id;
        for (int id : {-1, 3, 100}) EXPECT_TRUE(Trans_StrRotate(id).isEmpty()) << language << " " << id;
    }
    // "Actual Pixels" stays English in Portuguese to French; Russian has its own.
    for (int language : {5, 6, 7, 8}) {
        NTransStateGuard state(language, true);
        EXPECT_EQ(Trans_StrNavi(7), "Actual Pixels") << language;
        // Id 6 is translated in these languages, which shows that the fallback for 7 works per id
        // and not for the whole language.
        EXPECT_NE(Trans_StrNavi(6), "Flip Horizontally") << language;
    }
}

TEST(TransNavi, TheLanguagesOwnTexts)
{
    struct NCase {
        int language;
        // Chooses the lookup function, as both topics number their ids from 0: id 1 is "Zoom Out"
        // in one and "Angle" in the other.
        bool rotate;
        int id;
        const char* text;
    };
    const NCase cases[] = {
        {1, false, 2, "ウィンドウサイズに合わせる"},
        {2, false, 7, "实际像素"},
        {3, false, 7, "實際大小"},
        {4, false, 4, "회전 리셋"},
        {5, false, 6, "Inverter Horizontalmente"},
        {6, false, 3, "Girar a la izquierda"},
        {7, false, 0, "Vergrößern"},
        {8, false, 6, "Faire basculer l’image horizontalement"},
        {9, false, 7, "Размер пикселя"},
        {1, true, 2, "度"},
        {4, true, 0, "회전 각도 지정"},
        {6, true, 1, "Ángulo"},
        {7, true, 1, "Achse"},
        {8, true, 1, "Angle"},
        {9, true, 2, "Градус"},
    };
    for (const NCase& c : cases) {
        NTransStateGuard state(c.language, true);
        EXPECT_EQ(c.rotate ? Trans_StrRotate(c.id) : Trans_StrNavi(c.id), QString::fromUtf8(c.text))
            << c.language << " " << c.id;
    }
}
