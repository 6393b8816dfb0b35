// The grid settings dialog: which tab a grid opens on and what each page shows, what OK
// on each tab writes back (clamped by the grid), decimals in any user locale, and a
// division count the lists cannot show.
#include "app/dialogs/document/dialog_grid.h"

#include "_vazav/brush/brush_align_grid.h"
#include "app/canvas/canvas_prompt.h"
#include "tests/app/dialogs/hostile_numbers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using zelk::CVazavGrid;

// A grid with a value of its own in every unit, none of them the dialog's start values.
CVazavGrid Grid(int unit)
{
    // Units 0 to 4 stand for pixel, cm, mm, division and inch. The spacings of all five are filled
    // in whatever unit is asked for, so a test can also see whether the units it did not touch
    // kept their values.
    CVazavGrid g;
    g.SetGridPixel(40, 60);
    g.SetSubdiv(3);
    g.SetGridCm(2.25, 0.5);
    g.SetGridMm(7.5, 12);
    g.SetGridInch(0.5, 2);
    g.SetGridDiv(4, 3);
    g.SetUnit(unit);
    return g;
}

// Runs the whole step as the grid command does, the user's part played by edit.
bool RunDialog(CVazavGrid& grid, const std::function<void(DialogGrid&)>& edit, bool accept = true)
{
    // The hook answers in the user's place: it edits the open dialog, then returns the button
    // pressed. It holds references to this call's arguments, so it must be cleared before the
    // function returns.
    SetCanvasPromptHook([&](const NCanvasPrompt& p) {
        auto* d = qobject_cast<DialogGrid*>(p.dialog);
        EXPECT_NE(d, nullptr);
        // EXPECT_NE does not stop the lambda, so the pointer is tested again before it is used.
        if (d) edit(*d);
        return accept ? QDialog::Accepted : QDialog::Rejected;
    });
    const bool ok = RunGridDialog(grid);
    SetCanvasPromptHook(nullptr);
    return ok;
}

// Fill has to load all the pages, not just the tab it opens: the texts expected below are the same
// for each of the five units, and only the tab differs.
TEST(DialogGrid, EachUnitOpensOnItsTabAndEveryPageShowsTheGrid)
{
    struct NCase {
        int unit;
        int tab;
    };
    // The inch grid has no tab of its own: it opens on pixels.
    const NCase cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}};
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.unit);
        DialogGrid d;
        d.Fill(Grid(c.unit));
        EXPECT_EQ(d.Unit(), c.tab);
        EXPECT_EQ(d.pagePixel->editX->text(), "40");
        EXPECT_EQ(d.pagePixel->editY->text(), "60");
        EXPECT_EQ(d.pagePixel->comboSubdiv->currentText(), "3");
        EXPECT_EQ(d.pageCm->editX->text(), "2.25");
        EXPECT_EQ(d.pageCm->editY->text(), "0.5");
        EXPECT_EQ(d.pageMm->editX->text(), "7.5");
        EXPECT_EQ(d.pageMm->editY->text(), "12");
        EXPECT_EQ(d.pageDiv->comboX->currentText(), "4");
        EXPECT_EQ(d.pageDiv->comboY->currentText(), "3");
    }
}

// Without Fill the dialog shows numbers of its own, such as 101 pixels where Grid() has 40.
// Because they differ, the test above cannot pass on pages that Fill left alone.
TEST(DialogGrid, AFreshDialogShowsItsStartValuesOnThePixelTab)
{
    DialogGrid d;
    EXPECT_EQ(d.windowTitle(), "Grid Settings");
    ASSERT_EQ(d.tabUnit->count(), 4);
    EXPECT_EQ(d.tabUnit->tabText(0), "pixel");
    EXPECT_EQ(d.tabUnit->tabText(1), "cm");
    EXPECT_EQ(d.tabUnit->tabText(2), "mm");
    EXPECT_EQ(d.tabUnit->tabText(3), "Division");
    EXPECT_EQ(d.Unit(), 0);
    EXPECT_EQ(d.pagePixel->editX->text(), "101");
    EXPECT_EQ(d.pageCm->editX->text(), "1.1");
    EXPECT_EQ(d.pageMm->editX->text(), "1");
    EXPECT_EQ(d.pagePixel->comboSubdiv->count(), 10);
    EXPECT_EQ(d.pageDiv->comboX->count(), DialogGrid::DIVISION_ENTRIES);
    EXPECT_EQ(d.pageDiv->comboX->maxVisibleItems(), 50);
}

// Numbers outside 0 to 3 go to the nearest tab, so 4 gives 3 here. Fill opens an inch grid, whose
// unit is also 4, on tab 0, so it cannot simply hand the grid's unit to SetUnit.
TEST(DialogGrid, SetUnitKeepsToTheFourTabs)
{
    DialogGrid d;
    const int cases[][2] = {{-1, 0}, {0, 0}, {2, 2}, {3, 3}, {4, 3}, {7, 3}};
    for (const auto& c : cases) {
        d.SetUnit(c[0]);
        EXPECT_EQ(d.Unit(), c[1]) << c[0];
    }
}

TEST(DialogGrid, OkWritesOnlyTheCurrentTabsUnitAndValues)
{
    struct NCase {
        const char* what;
        int startUnit;
        // edit runs on the dialog once it is filled from the grid; check sees the grid after OK.
        std::function<void(DialogGrid&)> edit;
        std::function<void(const CVazavGrid&)> check;
    };
    const NCase cases[] = {
        {"inch to pixel, the spacing shown", 4, [](DialogGrid&) {},
         [](const CVazavGrid& g) {
             // OK changes the unit even when nothing was edited: the inch grid becomes a pixel
             // grid with the 40 x 60 it already held, and its inch spacing stays.
             EXPECT_TRUE(g.UnitPixel());
             EXPECT_EQ(g.PixelX(), 40);
             EXPECT_EQ(g.PixelY(), 60);
             EXPECT_EQ(g.Subdiv(), 3);
             EXPECT_EQ(g.InchX(), 0.5);
         }},
        {"pixels clamped", 0,
         [](DialogGrid& d) {
             d.pagePixel->editX->setText("2");
             d.pagePixel->editY->setText("3000");
             // The list counts from 1, so index 9 is a subdivision of 10.
             d.pagePixel->comboSubdiv->setCurrentIndex(9);
         },
         [](const CVazavGrid& g) {
             // The pixel spacing is held to 5 to 1000: 2 is raised to 5 and 3000 lowered to 1000.
             EXPECT_EQ(g.PixelX(), 5);
             EXPECT_EQ(g.PixelY(), 1000);
             EXPECT_EQ(g.Subdiv(), 10);
         }},
        {"pixels that are no whole number are the nearest whole pixel", 0,
         [](DialogGrid& d) {
             d.pagePixel->editX->setText("12.5");
             d.pagePixel->editY->setText("12.4");
         },
         [](const CVazavGrid& g) {
             // A half rounds up, so 12.5 gives 13 while 12.4 gives 12.
             EXPECT_EQ(g.PixelX(), 13);
             EXPECT_EQ(g.PixelY(), 12);
         }},
        {"pixels that are no number", 0,
         [](DialogGrid& d) {
             d.pagePixel->editX->setText("abc");
             d.pagePixel->editY->setText("1e308");
         },
         [](const CVazavGrid& g) {
             // Text that is no number ends at the smallest spacing. 1e308 is a valid double far
             // beyond int, so it must be limited before the conversion, which would otherwise be
             // undefined.
             EXPECT_EQ(g.PixelX(), 5);
             EXPECT_EQ(g.PixelY(), 1000);
         }},
        {"millimetres keep their decimals", 0,
         [](DialogGrid& d) {
             d.SetUnit(2);
             d.pageMm->editX->setText("2.5");
             d.pageMm->editY->setText(" 0.25 ");
         },
         [](const CVazavGrid& g) {
             EXPECT_TRUE(g.UnitMm());
             // 2.5 is kept as typed, while 0.25 lies under the smallest mm spacing and becomes 1.
             // The pixel spacing of 40 shows that the tab left behind was not written.
             EXPECT_EQ(g.MmX(), 2.5);
             EXPECT_EQ(g.MmY(), 1.0);
             EXPECT_EQ(g.PixelX(), 40);
         }},
        {"centimetres", 1,
         [](DialogGrid& d) {
             d.pageCm->editX->setText("0.05");
             d.pageCm->editY->setText("abc");
         },
         [](const CVazavGrid& g) {
             EXPECT_TRUE(g.UnitCm());
             // 0.05 is below the smallest cm spacing and abc is no number; both end at 0.1.
             EXPECT_EQ(g.CmX(), 0.1);
             EXPECT_EQ(g.CmY(), 0.1);
         }},
        {"a tab switched to, nothing typed", 3, [](DialogGrid& d) { d.SetUnit(1); },
         [](const CVazavGrid& g) {
             // The grid was in divisions, yet the cm page already held its 2.25 x 0.5, so
             // switching tabs and pressing OK loses nothing.
             EXPECT_TRUE(g.UnitCm());
             EXPECT_EQ(g.CmX(), 2.25);
             EXPECT_EQ(g.CmY(), 0.5);
         }},
        {"division 4 x 3 kept", 3, [](DialogGrid&) {},
         [](const CVazavGrid& g) {
             EXPECT_TRUE(g.UnitDiv());
             EXPECT_EQ(g.DivX(), 4);
             EXPECT_EQ(g.DivY(), 3);
         }},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new grid for each case keeps values clamped in one from reaching the next.
        CVazavGrid g = Grid(c.startUnit);
        ASSERT_TRUE(RunDialog(g, c.edit));
        c.check(g);
    }
}

TEST(DialogGrid, DecimalsReadTheSameInEveryUserLocale)
{
    // The default locale belongs to the whole process. It is kept here and put back before the
    // last checks, so nothing in between may leave the test early.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    CVazavGrid g = Grid(2);
    // A QLocale made without arguments takes the default of that moment, so the dialog is built
    // after the switch to German.
    DialogGrid d;
    d.Fill(g);
    EXPECT_EQ(d.pageMm->editX->text(), "7.5");
    d.pageMm->editX->setText("2.5");
    // The field turns a decimal comma into the point its classic reader takes.
    d.pageMm->editY->setText("3,5");
    EXPECT_EQ(d.pageMm->editY->text(), "3.5");
    d.Apply(g);
    QLocale::setDefault(before);
    EXPECT_EQ(g.MmX(), 2.5);
    EXPECT_EQ(g.MmY(), 3.5);
}

// A spacing typed with the desktop's decimal comma is the spacing meant: the comma once
// stood in the field, was read as no number, and the grid kept its old spacing silently.
TEST(DialogGrid, ASpacingTypedWithADecimalCommaIsThatSpacing)
{
    // The columns are the text typed, the text the field then shows, and the spacing Apply must
    // store.
    const hostile_numbers::TDecimalTyping cases[] = {
        {"2,5", "2.5", 2.5}, {"2.5", "2.5", 2.5}, {"1,75", "1.75", 1.75}, {"3", "3", 3}};
    hostile_numbers::InEachDecimalMarkLocale(cases, [&](const hostile_numbers::TDecimalTyping& c) {
        // The tab constant also serves as the grid's unit, which works because cm and mm have the
        // same number in both.
        for (int unit : {int(DialogGrid::TabCm), int(DialogGrid::TabMm)}) {
            CVazavGrid g = Grid(unit);
            DialogGrid d;
            d.Fill(g);
            // Seen through their common base, both pages can be driven by the same lines.
            WidgetGridSpacing* page = unit == DialogGrid::TabCm ? static_cast<WidgetGridSpacing*>(d.pageCm)
                                                                : static_cast<WidgetGridSpacing*>(d.pageMm);
            for (QLineEdit* e : {page->editX, page->editY}) {
                hostile_numbers::TypeInto(e, QString::fromLatin1(c.typed));
                EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
            }
            d.Apply(g);
            EXPECT_DOUBLE_EQ(unit == DialogGrid::TabCm ? g.CmX() : g.MmX(), c.read);
            EXPECT_DOUBLE_EQ(unit == DialogGrid::TabCm ? g.CmY() : g.MmY(), c.read);
        }
    });
}

// The pixel spacing is read as the cm and mm ones are: "10,5" and even "10.5" once read
// as no number, and the grid fell to its smallest spacing of 5 pixels.
TEST(DialogGrid, APixelSpacingTypedWithEitherDecimalMarkIsTheNearestWholePixel)
{
    // Unlike the cm and mm fields, the pixel field leaves the comma and the spaces as typed; they
    // are dealt with only when Apply reads the text. So 10,5 stays on show and is stored as 11,
    // and 20,4 as 20.
    const hostile_numbers::TDecimalTyping cases[] = {{"10,5", "10,5", 11},
                                                     {"10.5", "10.5", 11},
                                                     {"20,4", "20,4", 20},
                                                     {"37", "37", 37},
                                                     {" 8,9 ", " 8,9 ", 9}};
    hostile_numbers::InEachDecimalMarkLocale(cases, [&](const hostile_numbers::TDecimalTyping& c) {
        CVazavGrid g = Grid(0);
        DialogGrid d;
        d.Fill(g);
        for (QLineEdit* e : {d.pagePixel->editX, d.pagePixel->editY}) {
            hostile_numbers::TypeInto(e, QString::fromLatin1(c.typed));
            EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
        }
        d.Apply(g);
        // The expected value is already the rounded whole number, so the cast drops nothing.
        EXPECT_EQ(g.PixelX(), int(c.read));
        EXPECT_EQ(g.PixelY(), int(c.read));
    });
}

// Counts of 50 and 100 have no entry, and a QComboBox with nothing selected reports index -1.
// Apply must take that as no choice: read as an entry, where the count is the index plus one, it
// would mean 0 divisions.
TEST(DialogGrid, ADivisionCountTheListsCannotShowIsKept)
{
    CVazavGrid g = Grid(3);
    g.SetGridDiv(50, 100);
    DialogGrid d;
    d.Fill(g);
    EXPECT_EQ(d.pageDiv->comboX->currentIndex(), -1);
    EXPECT_EQ(d.pageDiv->comboY->currentIndex(), -1);
    d.Apply(g);
    EXPECT_EQ(g.DivX(), 50);
    EXPECT_EQ(g.DivY(), 100);
    // A count chosen in one list is taken, the other still kept.
    d.pageDiv->comboX->setCurrentIndex(5);
    d.Apply(g);
    // Index 5 is the entry 6. The two lists are judged separately, so Y keeps its 100.
    EXPECT_EQ(g.DivX(), 6);
    EXPECT_EQ(g.DivY(), 100);
}

// Both the tab and a value are edited before Cancel, so a unit or a spacing written too early
// would show.
TEST(DialogGrid, CancelLeavesTheGridAsItWas)
{
    CVazavGrid g = Grid(0);
    EXPECT_FALSE(RunDialog(
        g,
        [](DialogGrid& d) {
            d.SetUnit(2);
            d.pageMm->editX->setText("30");
        },
        false));
    EXPECT_TRUE(g.UnitPixel());
    EXPECT_EQ(g.MmX(), 7.5);
}

} // namespace
