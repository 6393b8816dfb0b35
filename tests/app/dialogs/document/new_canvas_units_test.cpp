// The length units of the new-canvas pages: a field's text into its stored pixels and
// the stored pixels back into text, against the worked values in
// tests/data/new_canvas/units.tsv, and the texts that are no number.
#include "app/dialogs/document/widget_new_standard.h"
#include "tests/app/dialogs/document/new_canvas_tables.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

// The position in the list is the unit number itself: the bad-input test below passes 0, 1 and 2
// straight to getPixel, so reordering the items would change what a number means.
TEST(NewCanvasUnits, UnitBoxesHoldPixelCmInch)
{
    QComboBox box;
    WidgetNewStandard::initUnit(&box);
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), "pixel");
    EXPECT_EQ(box.itemText(1), "cm");
    EXPECT_EQ(box.itemText(2), "inch");
}

TEST(NewCanvasUnits, WorkedValues)
{
    const auto rows = NewCanvasTable("units.tsv");
    // NewCanvasTable returns no rows when the file cannot be opened, and the loop would then pass
    // without checking anything.
    ASSERT_GE(rows.size(), 10u);
    for (const QStringList& r : rows) {
        // Cells: direction, unit, dpi, stored pixels, field text, then the pixels and text
        // expected afterwards. A first cell other than "get" runs unitChange.
        ASSERT_EQ(r.size(), 7) << r.join('|').toStdString();
        const int unit = r[1].toInt(), dpi = r[2].toInt();
        int px = r[3].toInt();
        QLineEdit edit(r[4]);
        if (r[0] == "get")
            WidgetNewStandard::getPixel(px, dpi, unit, &edit);
        else
            WidgetNewStandard::unitChange(px, dpi, unit, &edit);
        const std::string what = r.join(' ').toStdString();
        EXPECT_EQ(px, r[5].toInt()) << what;
        EXPECT_EQ(edit.text(), r[6]) << what;
    }
}

TEST(NewCanvasUnits, ThereAndBackKeepsTheStoredPixels)
{
    QLineEdit edit("1600");
    int px = 1600;
    // 1600 / 350 * 2.54 is 11.611, shown as 11.61. Read back, that text is about 1599.8 pixels, so
    // truncating it would lose one.
    WidgetNewStandard::unitChange(px, 350, WidgetNewStandard::UnitCm, &edit);
    EXPECT_EQ(edit.text(), "11.61");
    WidgetNewStandard::unitChange(px, 350, WidgetNewStandard::UnitPixel, &edit);
    EXPECT_EQ(edit.text(), "1600");
    EXPECT_EQ(px, 1600);
}

TEST(NewCanvasUnits, TextsThatAreNoNumberKeepTheStoredValue)
{
    const auto rows = NewCanvasTable("bad_input.tsv");
    ASSERT_EQ(rows.size(), 7u);
    for (const QStringList& r : rows) {
        for (int unit = 0; unit < 3; ++unit) {
            // Starts afresh for each unit, so one reading cannot leak into the next; cell 1 + unit
            // holds that unit's expected pixels.
            int px = 500;
            QLineEdit edit(r[0]);
            WidgetNewStandard::getPixel(px, 350, unit, &edit);
            EXPECT_EQ(px, r[1 + unit].toInt()) << "text '" << r[0].toStdString() << "' unit " << unit;
        }
    }
}
