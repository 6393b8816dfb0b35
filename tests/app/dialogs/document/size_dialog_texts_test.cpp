// The English of the size dialogs: their catalogue ids, the ids without a text, and the
// texts the dialogs show.
#include "app/dialogs/document/dialog_canvas_resize.h"
#include "app/dialogs/document/dialog_canvas_reso.h"
#include "app/dialogs/document/dialog_comic_guide.h"
#include "app/i18n/trans_size.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Ids 0 to 8 name the nine anchors row by row, so id 7 is row 2, column 1: "Bottom Center". The
// ids are sparse, and both the gaps between them and the numbers past either end must give an
// empty string.
TEST(SizeDialogTexts, EachIdHasItsEnglishAndOtherIdsNone)
{
    const std::pair<int, const char*> resize[] = {
        {0, "Top Left"},      {1, "Top Center"},
        {2, "Top Right"},     {3, "Left"},
        {4, "Center"},        {5, "Right"},
        {6, "Bottom Left"},   {7, "Bottom Center"},
        {8, "Bottom Right"},  {10, "Width"},
        {11, "Height"},       {13, "Canvas Size"},
        {15, "Current size"}, {16, "Delete Cropped Area"},
    };
    for (const auto& t : resize) EXPECT_EQ(Trans_StrResize(t.first), t.second) << t.first;
    for (int id : {-1, 9, 12, 14, 17, 100}) EXPECT_TRUE(Trans_StrResize(id).isEmpty()) << id;
    const std::pair<int, const char*> reso[] = {
        {0, "Width"}, {1, "Height"}, {4, "Constrain Proportions"}, {5, "Image Size"}};
    for (const auto& t : reso) EXPECT_EQ(Trans_StrReso(t.first), t.second) << t.first;
    for (int id : {-1, 2, 3, 6, 100}) EXPECT_TRUE(Trans_StrReso(id).isEmpty()) << id;
}

TEST(SizeDialogTexts, TheDialogsShowThem)
{
    // The dialogs are neither shown nor run here, so their texts and starting states must be in
    // place once the constructor returns.
    DialogCanvasResize resize;
    EXPECT_EQ(resize.windowTitle(), "Canvas Size");
    // The anchor's index in m_anchors equals its text id.
    EXPECT_EQ(resize.m_anchors[7]->text(), "Bottom Center");
    EXPECT_EQ(resize.m_deleteCropped->text(), "Delete Cropped Area");
    EXPECT_TRUE(resize.m_deleteCropped->isChecked());
    // Without focus, clicking an anchor leaves the keyboard in the size field, and Tab passes it
    // by.
    EXPECT_EQ(resize.m_anchors[0]->focusPolicy(), Qt::NoFocus);
    DialogCanvasReso2 reso;
    DialogTimeline timeline;
    // The casts to the shared base give the list a single element type, so both image size dialogs
    // go through the same checks.
    for (DialogImageSizeForm* d :
         {static_cast<DialogImageSizeForm*>(&reso), static_cast<DialogImageSizeForm*>(&timeline)}) {
        EXPECT_EQ(d->windowTitle(), "Image Size");
        EXPECT_EQ(d->m_keepRatio->text(), "Constrain Proportions");
        EXPECT_TRUE(d->m_keepRatio->isChecked());
    }
    EXPECT_NE(reso.m_editWidth->validator(), nullptr);
    // With no validator, a text such as "1e9" stays in the field, so it has to be refused when it
    // is read.
    EXPECT_EQ(timeline.m_editWidth->validator(), nullptr) << "the timeline's fields take any text";
    DialogComicGuide guide;
    EXPECT_EQ(guide.windowTitle(), "Comic Guide Lines Settings");
    EXPECT_EQ(guide.checkSpread->text(), "Spread / Cover Page");
    EXPECT_FALSE(guide.editSpineWidth->isEnabled());
    // setChecked emits toggled but not clicked, so enabling the spine width must follow the box's
    // state rather than a mouse click.
    guide.checkSpread->setChecked(true);
    EXPECT_TRUE(guide.editSpineWidth->isEnabled());
}

} // namespace
