// The comic page of the new-canvas dialog: canvas sizes of finished page, bleed and
// spread (tests/data/new_canvas/comic_sizes.tsv), the comic guide written into the new
// document, and the four-panel frames (yonkoma_frames.tsv).
#include "_vazav/document/comic_guide.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_overlay.h"
#include "app/dialogs/document/widget_new_comic.h"
#include "tests/app/dialogs/document/new_canvas_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace new_canvas_comic_test {

namespace {

// The position in this list has to equal the index in the template box. A name not listed gives
// -1, which would leave the box with nothing selected.
int TemplateIndex(const QString& name)
{
    static const QStringList names = {"free", "A4", "A5", "B4", "B5"};
    return names.indexOf(name);
}

void Choose(QComboBox* box, int u)
{
    box->setCurrentIndex(u);
    emit box->activated(u);
}

// The document takes its size and resolution from the page in the constructor, so the page must be
// fully set up before one is made. It owns the engine; afterInit is handed a plain pointer to it.
struct NDocument {
    std::unique_ptr<zelk::CVazavEngine> core;
    explicit NDocument(const WidgetNewComic& page)
        : core(zelk::HM()->CreateCore(page.getWidthPx(), page.getHeightPx(), zelk::Layer32Bpp, page.getDpi()))
    {
    }
};

} // namespace

TEST(NewCanvasComic, CanvasSizeOfPageBleedAndSpread)
{
    const auto rows = NewCanvasTable("comic_sizes.tsv");
    // Stops the test when the table is short or missing; with no rows the loop would check nothing
    // and pass.
    ASSERT_EQ(rows.size(), 6u);
    for (const QStringList& r : rows) {
        WidgetNewComic p;
        p.comboTemplate->setCurrentIndex(TemplateIndex(r[1]));
        p.comboDpi->setEditText(r[2]);
        p.editNuritashi->setText(r[3]);
        // Columns 4 and 5 hold the spread flag and the spine width. The box is clicked as a user
        // would click it, and the spine is written afterwards, once the field belongs to a spread.
        if (r[4] == "1") {
            p.checkSpread->click();
            p.editSpineWidth->setText(r[5]);
        }
        // An empty column 6 keeps the width the template gave. Otherwise the unit goes in before
        // the length, so a conversion caused by the unit cannot alter the text of the row.
        if (!r[6].isEmpty()) {
            p.comboOuterWidthUnit->setCurrentIndex(r[7].toInt());
            p.editOuterWidth->setText(r[6]);
        }
        EXPECT_EQ(p.getWidthPx(), r[8].toInt()) << r[0].toStdString();
        EXPECT_EQ(p.getHeightPx(), r[9].toInt()) << r[0].toStdString();
    }
}

TEST(NewCanvasComic, BadNumbersCountAsNothingAndTheSpineNeverShrinksThePage)
{
    WidgetNewComic p;
    p.comboTemplate->setCurrentIndex(TemplateIndex("A4"));
    const int single = p.getWidthPx();
    p.checkSpread->click();
    p.editSpineWidth->setText("-50");
    // Two pages of 4960.63 and a bleed of 118.11 on each side, no spine.
    EXPECT_EQ(p.getWidthPx(), 10157);
    // "1e308" is a valid number but far beyond any page, and "1,5,0" has one comma too many; both
    // must count as a width of 0, like plain letters.
    for (const char* text : {"1e308", "nan", "abc", "", "1,5,0"}) {
        p.editOuterWidth->setText(text);
        // Only the bleed remains.
        EXPECT_EQ(p.getWidthPx(), 236) << text;
    }
    // A decimal comma is the decimal point a user typed: the page is as wide as with the point.
    p.editOuterWidth->setText("1.5");
    const int withPoint = p.getWidthPx();
    // Without this check the comparison below would also pass if both spellings were read as 0.
    EXPECT_GT(withPoint, 236);
    p.editOuterWidth->setText("1,5");
    EXPECT_EQ(p.getWidthPx(), withPoint);
    EXPECT_GT(single, 0);
}

TEST(NewCanvasComic, TemplatesAndTheSpreadExcludeEachOther)
{
    WidgetNewComic p;
    p.updateControl();
    EXPECT_FALSE(p.spinFrameWidth->isEnabled());
    p.checkSpread->click();
    EXPECT_TRUE(p.editSpineWidth->isEnabled());
    EXPECT_EQ(p.editSpineWidth->text(), "0");
    // Choosing a four-panel template takes the spread away and writes the template's own lengths
    // into the fields.
    p.comboTemplate->setCurrentIndex(WidgetNewComic::TemplateYonkoma);
    EXPECT_FALSE(p.checkSpread->isChecked());
    EXPECT_TRUE(p.spinFrameWidth->isEnabled());
    EXPECT_EQ(p.editOuterWidth->text(), "25.7");
    EXPECT_EQ(p.editInnerHeight->text(), "30");
    // The other direction: switching the spread on sends the template back to index 0, the free
    // one, and the frame width is disabled again.
    p.checkSpread->click();
    EXPECT_EQ(p.comboTemplate->currentIndex(), 0);
    EXPECT_FALSE(p.spinFrameWidth->isEnabled());
}

TEST(NewCanvasComic, UnitChangesConvertTheLengthShownAtTheCurrentResolution)
{
    // A length field keeps its length across a new resolution, a pixel field its pixels.
    WidgetNewComic p;
    p.comboDpi->setEditText("300");
    Choose(p.comboOuterWidthUnit, 2);
    EXPECT_EQ(p.editOuterWidth->text(), "7.87");
    Choose(p.comboOuterWidthUnit, 0);
    // The pixels come from the exact length, not from the text: 7.87 inches at 300 dpi would be
    // 2361. Choosing the same unit once more must change nothing.
    EXPECT_EQ(p.editOuterWidth->text(), "2362");
    Choose(p.comboOuterWidthUnit, 0);
    EXPECT_EQ(p.editOuterWidth->text(), "2362");

    Choose(p.comboOuterHeightUnit, 0);
    EXPECT_EQ(p.editOuterHeight->text(), "3543");
    p.comboDpi->setEditText("600");
    Choose(p.comboOuterHeightUnit, 1);
    // In pixels the height stayed at 3543 while the resolution doubled, so it is now 14.9987 cm,
    // and the decimals are cut instead of rounded up to 15.
    EXPECT_EQ(p.editOuterHeight->text(), "14.99");
}

TEST(NewCanvasComic, FrameWidthCaption)
{
    WidgetNewComic p;
    EXPECT_EQ(p.labelFrameWidthMm->text(), "0.68 mm");
    // The caption divides by the resolution, so 0 needs an answer of its own: a width of 0.00
    // rather than infinity.
    p.comboDpi->setEditText("0");
    EXPECT_EQ(p.labelFrameWidthMm->text(), "0.00 mm");
}

TEST(NewCanvasComic, TheGuideTakesThePageValues)
{
    WidgetNewComic p;
    p.comboTemplate->setCurrentIndex(TemplateIndex("B5"));
    p.comboDpi->setEditText("350");
    p.checkSpread->click();
    p.editSpineWidth->setText("10");
    p.comboBG->setCurrentIndex(1);
    // One unit is changed so that the checks below can tell whether each length carries its own:
    // inner height 2, outer width still 1.
    Choose(p.comboInnerHeightUnit, 2);
    NDocument doc(p);
    p.afterInit(doc.core.get());
    const zelk::CVazavComicGuide& g = doc.core->ComicGuide();
    EXPECT_TRUE(g.m_visible);
    EXPECT_TRUE(g.m_enabled);
    EXPECT_TRUE(g.m_spread);
    EXPECT_DOUBLE_EQ(g.m_outerWidth, 18.2);
    EXPECT_DOUBLE_EQ(g.m_outerHeight, 25.7);
    EXPECT_DOUBLE_EQ(g.m_innerWidth, 14.9);
    EXPECT_EQ(g.m_innerHeightUnit, 2);
    EXPECT_EQ(g.m_outerWidthUnit, 1);
    EXPECT_DOUBLE_EQ(g.m_bleed, 0.5);
    // The spine was typed as 10 and arrives as 1.0, a tenth of the number in the field, on the
    // same scale as the page lengths.
    EXPECT_DOUBLE_EQ(g.m_spineWidth, 1.0);
    EXPECT_FALSE(doc.core->TransparentBG());
    EXPECT_EQ(doc.core->LayerNum(), 1);
}

TEST(NewCanvasComic, FourPanelFramesSitInTheSafeArea)
{
    const auto rows = NewCanvasTable("yonkoma_frames.tsv");
    ASSERT_EQ(rows.size(), 18u);
    for (int templ : {int(WidgetNewComic::TemplateYonkoma), int(WidgetNewComic::TemplateYonkomaTitle)}) {
        WidgetNewComic p;
        p.comboTemplate->setCurrentIndex(templ);
        // 25.7 cm at 600 dpi are 6070.87 pixels; a bleed of 118.11 on both sides makes 6307.09.
        EXPECT_EQ(p.getWidthPx(), 6307);
        EXPECT_EQ(p.getHeightPx(), 8835);
        NDocument doc(p);
        p.afterInit(doc.core.get());
        ASSERT_EQ(doc.core->LayerNum(), 2);
        zelk::CVazavLayer* panels = doc.core->LayerAt(0);
        EXPECT_EQ(panels->Name(), L"Panels");
        const auto& materials = panels->Overlay().Materials();
        std::vector<QStringList> expected;
        for (const QStringList& r : rows)
            if (r[0].toInt() == templ) expected.push_back(r);
        // Must stop the test on a mismatch, because the loop below computes list positions from
        // the number of expected rows.
        ASSERT_EQ(materials.count(), int(expected.size()));
        // Each frame goes to the head of the list: the first made is the last there.
        for (int k = 0; k < int(expected.size()); ++k) {
            // Row k is found at count - 1 - k: with four frames, row 0 is item 3 and row 3 is item
            // 0.
            const zelk::CVazavLayerOverlayProp& f = materials.item(int(expected.size()) - 1 - k)->Prop();
            const QStringList& r = expected[size_t(k)];
            EXPECT_NEAR(f.m_x1, r[1].toDouble(), 0.01) << templ << " frame " << k;
            EXPECT_NEAR(f.m_y1, r[2].toDouble(), 0.01) << templ << " frame " << k;
            EXPECT_NEAR(f.m_x2, r[3].toDouble(), 0.01) << templ << " frame " << k;
            EXPECT_NEAR(f.m_y2, r[4].toDouble(), 0.01) << templ << " frame " << k;
            EXPECT_EQ(f.m_lineWidth, 16);
        }
    }
}

} // namespace new_canvas_comic_test
