// Texts that stand side by side in one dialog (the items of one list, the nine anchor
// buttons, the colour balance channels) must differ in every language, or the user
// cannot tell the choices apart; and the export dialog borrows its labels from the
// new-canvas and rasterize dialogs, so it speaks their language.
#include "app/canvas/canvas_texts.h"
#include "app/i18n/trans_new.h"
#include "app/i18n/trans_print.h"
#include "app/i18n/trans_raster.h"
#include "app/i18n/trans_size.h"
#include "app/i18n/trans_text.h"
#include "app/i18n/trans_wip.h"
#include "tests/app/i18n/translation_test_util.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

struct NChoiceGroup {
    const char* what;
    QString (*text)(int id);
    std::vector<int> ids;
};

const NChoiceGroup kGroups[] = {
    {"print scaling list", Trans_StrPrint, {1, 2}},
    {"rasterize output list", Trans_StrRaster, {2, 3, 10}},
    {"rasterize area list", Trans_StrRaster, {20, 21, 22, 23}},
    {"colour balance channels", Trans_StrWip, {201, 202, 203, 204, 205, 206}},
    {"canvas size anchors", Trans_StrResize, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {"text alignment list", Trans_StrText, {6, 7, 8}},
    {"text style check boxes", Trans_StrText, {9, 10, 11}},
    {"text outline labels", Trans_StrText, {16, 17}},
};

} // namespace

TEST(DialogChoiceTexts, ItemsOfOneDialogDifferInEveryLanguage)
{
    for (int language = 0; language <= 13; ++language) {
        NTransStateGuard state(language, true);
        for (const NChoiceGroup& group : kGroups) {
            std::set<QString> seen;
            for (int id : group.ids) {
                const QString text = group.text(id);
                EXPECT_FALSE(text.isEmpty()) << group.what << " language " << language << " id " << id;
                EXPECT_TRUE(seen.insert(text).second) << group.what << " language " << language << " id "
                                                      << id << " repeats \"" << text.toStdString() << "\"";
            }
        }
    }
}

TEST(DialogChoiceTexts, ExportLabelsAreTheNewCanvasAndRasterizeTexts)
{
    for (int language = 0; language <= 13; ++language) {
        for (bool translate : {true, false}) {
            NTransStateGuard state(language, translate);
            EXPECT_EQ(ExportFieldText(0), Trans_StrNew(0)) << language;
            EXPECT_EQ(ExportFieldText(1), Trans_StrNew(1)) << language;
            EXPECT_EQ(ExportFieldText(4), Trans_StrRaster(4)) << language;
            for (int id : {-1, 2, 3, 5, 100})
                EXPECT_TRUE(ExportFieldText(id).isEmpty()) << language << " " << id;
        }
    }
    NTransStateGuard japanese(1, true);
    EXPECT_EQ(ExportFieldText(4), QString::fromUtf8("レイヤーカラーを黒か白に強制する"));
}
