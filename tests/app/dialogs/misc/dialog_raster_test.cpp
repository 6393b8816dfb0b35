// The rasterize options: the areas a document offers (four on a comic page, two on a
// spread, only the canvas, greyed, without a guide shown or with a selection), the
// choices of the last rasterization offered again and a cancelled dialog leaving them;
// and the two small dialog shells with their titles and remembered places.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_select.h"
#include "app/dialogs/misc/dialog_raster.h"
#include "app/mainwindow/install_colour_selection_dialogs.h"
#include "app/mainwindow/main_misc_frames.h"
#include "app/mainwindow/mainwindow.h"
#include "tests/app/dialogs/dialog_user.h"
#include "tests/app/mainwindow/command_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QTest>

#include <functional>

namespace {

using namespace cmdfix;

struct NAreaRow {
    bool spread, choosable;
    int remembered;
    int count;
    int current;
};

} // namespace

TEST(RasterizeDialog, TheAreaListFollowsTheGuideAndTheSelection)
{
    const NAreaRow rows[] = {
        {false, true, 3, 4, 3},  {true, true, 3, 2, 0},  {true, true, 1, 2, 1},
        {false, false, 2, 4, 0}, {true, false, 0, 2, 0}, {false, true, -4, 4, 0},
    };
    for (const NAreaRow& row : rows) {
        SCOPED_TRACE(std::string("spread ") + std::to_string(row.spread) + " choosable " +
                     std::to_string(row.choosable) + " remembered " + std::to_string(row.remembered));
        DialogRaster::gOutput = row.remembered;
        DialogRaster d;
        d.Init(row.spread, row.choosable);
        EXPECT_EQ(d.m_area->count(), row.count);
        EXPECT_EQ(d.m_area->isEnabled(), row.choosable);
        EXPECT_EQ(d.m_area->currentIndex(), row.current);
        EXPECT_EQ(d.m_area->itemText(0), "Canvas");
        EXPECT_EQ(d.m_area->itemText(1), "Extended to Tombo");
        if (row.count == 4) EXPECT_EQ(d.m_area->itemText(3), "Inner Frame");
    }
    DialogRaster::gOutput = 0;
}

TEST(RasterizeDialog, StartsFromTheRememberedChoices)
{
    DialogRaster::gType = 2;
    DialogRaster::gText = true;
    DialogRaster d;
    EXPECT_EQ(d.windowTitle(), "Rasterize Option");
    ASSERT_EQ(d.m_output->count(), 3);
    EXPECT_EQ(d.m_output->itemText(1), "Grayscale (8bpp)");
    EXPECT_EQ(d.m_output->itemText(2), "Monochrome (1bpp)");
    EXPECT_EQ(d.m_output->currentIndex(), 2);
    EXPECT_TRUE(d.m_text->isChecked());
    EXPECT_FALSE(d.m_color->isChecked());
    EXPECT_EQ(d.m_half->text(), "Do not apply Halftoning");
    DialogRaster::gType = 0;
    DialogRaster::gText = false;
}

// The two shells: no title and the remembered size for the pattern dialog, the shortcut
// title and OK and Cancel for the select-colour dialog; each reopens where it was.
TEST(RasterizeDialog, TheShellsRememberWhereTheyWere)
{
    {
        DialogPattern p;
        EXPECT_TRUE(p.windowTitle().isEmpty());
        EXPECT_EQ(p.sizeHint(), QSize(450, 1));
        EXPECT_TRUE(DialogPattern::Str(3).isEmpty());
        p.show();
        p.setGeometry(QRect(p.pos() + QPoint(11, 7), QSize(480, 210)));
        p.hide();
    }
    DialogPattern again;
    again.show();
    EXPECT_EQ(again.size(), QSize(480, 210));
    again.hide();

    QPoint at;
    {
        DialogSelectColor s;
        EXPECT_EQ(s.windowTitle(), "Shortcut Settings");
        EXPECT_NE(s.findChild<QDialogButtonBox*>(), nullptr);
        s.show();
        s.move(s.pos() + QPoint(13, 5));
        at = s.pos();
        s.hide();
    }
    DialogSelectColor s;
    s.show();
    EXPECT_EQ(s.pos(), at);
    s.hide();
}

namespace {

class RasterizeCommand : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        InstallColourSelectionDialogs();
        MainMisc::RasterizeDefaults() = MainMisc::NRasterizeChoice();
    }
    void TearDown() override
    {
        SetCanvasPromptHook(nullptr);
        MainMisc::RasterizeDefaults() = MainMisc::NRasterizeChoice();
        CommandFixture::TearDown();
    }
    // The comic guide shown or not, as a spread or not; the selection kept or dropped.
    void Prepare(bool guide, bool spread, bool selection)
    {
        ASSERT_TRUE(Run([&](zelk::CVazavEditContext& e) {
            e.Core()->ComicGuide().m_visible = guide;
            e.Core()->ComicGuide().m_spread = spread;
            if (!selection) zelk::EventSelectDeselect(e);
        }));
    }
    // The command's dialog as the user sees it, answered by user with OK or Cancel.
    void Rasterize(const std::function<void(DialogRaster&)>& user, bool ok)
    {
        NDialogUser<DialogRaster> hands(user, ok);
        W()->onFileRasterize();
        EXPECT_EQ(hands.asked, 1);
    }
};

} // namespace

TEST_F(RasterizeCommand, TheAreasOfferedFollowTheDocument)
{
    const struct {
        bool guide, spread, selection;
        int count;
        bool enabled;
    } rows[] = {
        {true, false, false, 4, true},
        {true, true, false, 2, true},
        {false, false, false, 4, false},
        {true, false, true, 4, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("guide ") + std::to_string(row.guide) + " spread " +
                     std::to_string(row.spread) + " selection " + std::to_string(row.selection));
        const int steps = UndoSteps();
        Prepare(row.guide, row.spread, row.selection);
        Rasterize(
            [&](DialogRaster& d) {
                EXPECT_EQ(d.m_area->count(), row.count);
                EXPECT_EQ(d.m_area->isEnabled(), row.enabled);
                if (!row.enabled) EXPECT_EQ(d.m_area->currentText(), "Canvas");
            },
            false);
        EXPECT_EQ(W()->AC(), Canvas()) << "a cancelled rasterization opens no canvas";
        while (UndoSteps() > steps) Undo();
    }
}

// Grey output and no text layers, accepted: a new canvas, and the next dialog of the
// run offers those choices; a dialog cancelled with others leaves them.
TEST_F(RasterizeCommand, TheNextDialogOffersTheChoicesOfTheLastRasterization)
{
    Prepare(true, false, false);
    Rasterize(
        [](DialogRaster& d) {
            EXPECT_EQ(d.m_output->currentIndex(), 0);
            EXPECT_FALSE(d.m_text->isChecked());
            QTest::keyClick(d.m_output, Qt::Key_Down);
            d.m_text->setChecked(true);
            d.m_area->setCurrentIndex(2);
        },
        true);
    WidgetCanvas* made = W()->AC();
    ASSERT_NE(made, Canvas()) << "the rasterization opened no canvas";
    Rasterize(
        [](DialogRaster& d) {
            d.m_output->setCurrentIndex(2);
            d.m_half->setChecked(true);
        },
        false);
    EXPECT_EQ(W()->AC(), made);
    const MainMisc::NRasterizeChoice& kept = MainMisc::RasterizeDefaults();
    EXPECT_EQ(kept.output, 1);
    EXPECT_TRUE(kept.excludeText);
    EXPECT_FALSE(kept.noHalftoning);
    EXPECT_EQ(kept.area, 2);
    Rasterize(
        [](DialogRaster& d) {
            EXPECT_EQ(d.m_output->currentText(), "Grayscale (8bpp)");
            EXPECT_TRUE(d.m_text->isChecked());
            EXPECT_FALSE(d.m_half->isChecked());
        },
        false);
}
