// The animation page of the new-canvas dialog: its fresh values, its length fields on the
// shared unit rules, and the frame count's limits.
#include "app/dialogs/document/widget_new_anime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace new_canvas_anime_test {

namespace {

// setText alone does not emit textEdited, which Qt reserves for edits by the user, so the signal
// is sent by hand after the text is in place.
void Type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// A change of index from code does not emit activated. The index is set first, so a slot that
// reads the box sees the new unit.
void Choose(QComboBox* box, int i)
{
    box->setCurrentIndex(i);
    emit box->activated(i);
}

} // namespace

TEST(NewCanvasAnime, FreshPage)
{
    WidgetNewAnime p;
    EXPECT_EQ(p.getWidth(), 1600);
    EXPECT_EQ(p.getHeight(), 1200);
    EXPECT_EQ(p.getDpi(), 350);
    EXPECT_EQ(p.getFrameNum(), 8);
    EXPECT_TRUE(p.getCreateFolder());
    EXPECT_EQ(p.getFps(), 8);
    EXPECT_EQ(p.getBgIndex(), 0);
    // The gap before "for" is an ideographic space; a plain space would not compare equal.
    EXPECT_EQ(p.checkCreateFolder->text(), QString::fromUtf8("Create Folder\u3000for Frame"));
}

TEST(NewCanvasAnime, LengthFieldsFollowTheUnitRules)
{
    WidgetNewAnime p;
    Choose(p.comboWidthUnit, 1);
    EXPECT_EQ(p.editWidth->text(), "11.61");
    Choose(p.comboWidthUnit, 2);
    EXPECT_EQ(p.editWidth->text(), "4.57");
    Choose(p.comboHeightUnit, 1);
    // 1200 pixels at 350 dpi are 8.7086 cm. The field cuts after two decimals and drops the
    // trailing zero, where rounding would show 8.71.
    EXPECT_EQ(p.editHeight->text(), "8.7");

    Choose(p.comboWidthUnit, 1);
    Type(p.editWidth, "10");
    // 10 cm at 350 dpi are 1377.95 pixels, and the fraction is cut. At 600 dpi the same text gives
    // 2362.2.
    EXPECT_EQ(p.getWidth(), 1377);
    p.comboDpi->setEditText("600");
    EXPECT_EQ(p.getWidth(), 2362);
    EXPECT_EQ(p.editWidth->text(), "10");

    // After a swap each field converts from its swapped pixels.
    p.onExchange();
    // The height's 8.7 cm were re-read at 600 dpi.
    EXPECT_EQ(p.getWidth(), 2055);
    EXPECT_EQ(p.getHeight(), 2362);
    EXPECT_EQ(p.getHeightUnit(), 1);
    Choose(p.comboHeightUnit, 0);
    EXPECT_EQ(p.editHeight->text(), "2362");

    Choose(p.comboWidthUnit, 0);
    Type(p.editWidth, "25000");
    EXPECT_EQ(p.editWidth->text(), "20000");
    EXPECT_EQ(p.getWidth(), 20000);

    p.comboDpi->setEditText("100");
    Choose(p.comboWidthUnit, 1);
    Type(p.editWidth, "0.01");
    // 0.01 cm at 100 dpi is 0.39 pixels, which would be cut to 0; a side never goes below 1.
    EXPECT_EQ(p.getWidth(), 1);
}

TEST(NewCanvasAnime, FrameCountLimits)
{
    WidgetNewAnime p;
    // Text that is no number counts as 1 and does not fall back to the 8 of a fresh page.
    struct {
        const char* text;
        int frames;
    } cases[] = {{"500", 180}, {"180", 180}, {"1", 1}, {"0", 1}, {"-3", 1}, {"abc", 1}, {"", 1}, {"24", 24}};
    for (const auto& c : cases) {
        p.comboFrame->setEditText(c.text);
        EXPECT_EQ(p.getFrameNum(), c.frames) << c.text;
    }
}

} // namespace new_canvas_anime_test
