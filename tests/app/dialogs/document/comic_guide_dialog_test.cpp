// The comic guide dialog through View > Comic Guide Settings: the proposal for a
// document without a guide, the guide shown as stored, one step on OK undone byte for
// byte and none when nothing changed, and every typed number kept drawable.
#include "_vazav/edit/edit_document_settings.h"
#include "app/dialogs/document/dialog_comic_guide.h"
#include "tests/app/dialogs/document/size_dialog_fixture.h"

#include <QCheckBox>

#include <cmath>
#include <string>

using namespace size_test;

namespace {

using ComicGuideDialog = SizeDialogFixture;

struct NShown {
    QString outerW, outerH, innerW, innerH, bleed, spine;
    bool spread = true;
    int units[4] = {-1, -1, -1, -1};
};

NShown Read(const DialogComicGuide& d)
{
    NShown s;
    s.outerW = d.editOuterWidth->text();
    s.outerH = d.editOuterHeight->text();
    s.innerW = d.editInnerWidth->text();
    s.innerH = d.editInnerHeight->text();
    s.bleed = d.editNuritashi->text();
    s.spine = d.editSpineWidth->text();
    s.spread = d.checkSpread->isChecked();
    const QComboBox* boxes[] = {d.comboOuterWidthUnit, d.comboOuterHeightUnit, d.comboInnerWidthUnit,
                                d.comboInnerHeightUnit};
    for (int i = 0; i < 4; ++i) s.units[i] = boxes[i]->currentIndex();
    return s;
}

TEST_F(ComicGuideDialog, ADocumentWithoutAGuideGetsAProposalFromItsCanvas)
{
    struct NCase {
        int w, h, dpi;
        const char *outerW, *outerH, *innerW, *innerH;
    };
    // The page is the canvas less 3 mm of bleed a side, the safe line 1 cm inside it. A
    // margin the picture has no room for is not taken: the line lies on the picture's
    // edge (100 pixels are 0.42 cm), or the safe line on the finish line (600 pixels
    // are 2.54 cm, a finish line 1.94 cm high).
    const NCase cases[] = {{5197, 7252, 600, "21.4", "30.1", "19.4", "28.1"},
                           {800, 600, 600, "2.8", "1.9", "0.8", "1.9"},
                           {100, 100, 600, "0.4", "0.4", "0.4", "0.4"}};
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.w);
        Open(c.w, c.h, c.dpi, 0);
        NShown shown;
        Answer<DialogComicGuide>([&](DialogComicGuide& d) { shown = Read(d); }, true);
        W()->onViewComicSettings();
        EXPECT_EQ(shown.outerW, c.outerW);
        EXPECT_EQ(shown.outerH, c.outerH);
        EXPECT_EQ(shown.innerW, c.innerW);
        EXPECT_EQ(shown.innerH, c.innerH);
        EXPECT_EQ(shown.bleed, "3.0");
        EXPECT_EQ(shown.spine, "0");
        EXPECT_FALSE(shown.spread);
        for (int u : shown.units) EXPECT_EQ(u, 1) << "cm";
        const zelk::CVazavComicGuide& g = Engine().ComicGuide();
        EXPECT_TRUE(g.m_enabled);
        EXPECT_TRUE(g.m_visible);
        EXPECT_DOUBLE_EQ(g.m_outerWidth, std::atof(c.outerW));
        EXPECT_DOUBLE_EQ(g.m_bleed, 0.3);
        EXPECT_EQ(Steps(), 1);
        // Every proposal fits the picture and draws its marks.
        EXPECT_FALSE(g.TomboMarks(c.w, c.h, c.dpi).empty());
        EXPECT_TRUE(g.Drawable(c.dpi));
        EXPECT_LE(g.OuterWidthPx(c.dpi), c.w + 0.5);
        EXPECT_LE(g.OuterHeightPx(c.dpi), c.h + 0.5);
        EXPECT_GT(g.InnerHeightPx(c.dpi), 0.0);
    }
}

TEST_F(ComicGuideDialog, AnotherUnitShowsTheSameLengthSoTheGuideKeepsItsSize)
{
    Open(2000, 3000, 350, 0);
    double before = 0, after = 0;
    QString inch, px;
    double widthCm = 0, heightCm = 0;
    Answer<DialogComicGuide>(
        [&](DialogComicGuide& d) {
            zelk::CVazavComicGuide g;
            d.GetParams(g);
            before = g.OuterWidthPx(350);
            widthCm = d.editOuterWidth->text().toDouble();
            heightCm = d.editOuterHeight->text().toDouble();
            d.comboOuterWidthUnit->setCurrentIndex(2);
            emit d.comboOuterWidthUnit->activated(2);
            inch = d.editOuterWidth->text();
            d.comboOuterHeightUnit->setCurrentIndex(0);
            emit d.comboOuterHeightUnit->activated(0);
            px = d.editOuterHeight->text();
        },
        true);
    W()->onViewComicSettings();
    const zelk::CVazavComicGuide& g = Engine().ComicGuide();
    after = g.OuterWidthPx(350);
    EXPECT_EQ(g.m_outerWidthUnit, 2);
    EXPECT_EQ(inch, QString::number(widthCm / 2.54, 'g', 6));
    EXPECT_NEAR(after, before, 0.01);
    EXPECT_EQ(g.m_outerHeightUnit, 0);
    EXPECT_NEAR(px.toDouble(), zelk::Cm2Pixel(heightCm, 350), 0.01);
    EXPECT_NEAR(g.OuterHeightPx(350), px.toDouble(), 0.01);
}

TEST_F(ComicGuideDialog, OkIsOneStepUndoneByteForByteAndNoneWithoutAChange)
{
    Open(300, 400, 120);
    const cmdfix::NDocSnapshot before = Snap();
    const zelk::CVazavComicGuide guideBefore = Engine().ComicGuide();
    Answer<DialogComicGuide>(
        [](DialogComicGuide& d) {
            d.checkSpread->setChecked(true);
            Type(d.editSpineWidth, "12");
            Choose(d.comboInnerWidthUnit, 0);
            Type(d.editInnerWidth, "150");
        },
        true);
    W()->onViewComicSettings();
    ASSERT_EQ(Steps(), 1);
    const zelk::CVazavComicGuide chosen = Engine().ComicGuide();
    EXPECT_TRUE(chosen.m_spread);
    EXPECT_DOUBLE_EQ(chosen.m_spineWidth, 1.2);
    EXPECT_EQ(chosen.m_innerWidthUnit, 0);
    EXPECT_DOUBLE_EQ(chosen.m_innerWidth, 150);

    // Shown again as stored: the pixel unit as a plain number, the spine in mm.
    NShown shown;
    Answer<DialogComicGuide>([&](DialogComicGuide& d) { shown = Read(d); }, true);
    W()->onViewComicSettings();
    EXPECT_EQ(shown.innerW, "150");
    EXPECT_EQ(shown.units[2], 0);
    EXPECT_EQ(shown.spine, "12");
    EXPECT_EQ(Steps(), 1) << "OK without a change records nothing";

    Answer<DialogComicGuide>([](DialogComicGuide& d) { Type(d.editOuterWidth, "5"); }, false);
    W()->onViewComicSettings();
    EXPECT_EQ(Steps(), 1) << "Cancel records nothing";
    EXPECT_TRUE(zelk::SameComicGuide(Engine().ComicGuide(), chosen));

    // Unchecked, the spread keeps its spine text, which is still stored.
    Answer<DialogComicGuide>([](DialogComicGuide& d) { d.checkSpread->setChecked(false); }, true);
    W()->onViewComicSettings();
    EXPECT_FALSE(Engine().ComicGuide().m_spread);
    EXPECT_DOUBLE_EQ(Engine().ComicGuide().m_spineWidth, 1.2);
    EXPECT_EQ(Steps(), 2);

    Undo();
    Undo();
    EXPECT_TRUE(cmdfix::SameDocument(before, Snap()));
    EXPECT_TRUE(zelk::SameComicGuide(Engine().ComicGuide(), guideBefore));
    Redo();
    EXPECT_TRUE(zelk::SameComicGuide(Engine().ComicGuide(), chosen));
}

// Every hostile text in every field and size unit: the stored guide is finite and each
// of its lengths is at most the canvas side limit in pixels.
TEST_F(ComicGuideDialog, HostileTextsLeaveAFiniteGuideWithinTheSideLimit)
{
    Open(64, 64, 2400, 0);
    const double limit = zelk::CANVAS_MAX_SIDE + 1e-6;
    for (int field = 0; field < 6; ++field)
        for (int unit = 0; unit < 3; ++unit)
            for (const char* text : hostile_numbers::Texts()) {
                SCOPED_TRACE(testing::Message()
                             << "field " << field << " unit " << unit << " \"" << text << "\"");
                Answer<DialogComicGuide>(
                    [&](DialogComicGuide& d) {
                        d.checkSpread->setChecked(true);
                        QLineEdit* edits[] = {d.editOuterWidth,  d.editOuterHeight, d.editInnerWidth,
                                              d.editInnerHeight, d.editNuritashi,   d.editSpineWidth};
                        QComboBox* boxes[] = {d.comboOuterWidthUnit, d.comboOuterHeightUnit,
                                              d.comboInnerWidthUnit, d.comboInnerHeightUnit};
                        for (QComboBox* b : boxes) Choose(b, unit);
                        Type(edits[field], QString::fromLatin1(text));
                    },
                    true);
                W()->onViewComicSettings();
                const zelk::CVazavComicGuide& g = Engine().ComicGuide();
                const int dpi = Engine().Dpi();
                for (double px :
                     {g.OuterWidthPx(dpi), g.OuterHeightPx(dpi), g.InnerWidthPx(dpi), g.InnerHeightPx(dpi),
                      g.m_bleed * dpi / 2.54, g.m_spineWidth * dpi / 2.54}) {
                    EXPECT_TRUE(std::isfinite(px));
                    EXPECT_LE(std::fabs(px), limit);
                }
                // Drawing the marks of whatever was stored stays inside the image.
                zelk::CImageTile<zelk::CImage32> image;
                image.Resize(64, 64);
                g.DrawTombo(image, dpi);
            }
}

} // namespace

// A length typed with the desktop's decimal comma is the length meant: the comma once
// stood in the field and the guide got a width of 0 without a word.
TEST_F(ComicGuideDialog, ACommaTypedInALengthIsItsDecimalPoint)
{
    const hostile_numbers::TDecimalTyping cases[] = {
        {"18,2", "18.2", 18.2}, {"18.2", "18.2", 18.2}, {"0,5", "0.5", 0.5}, {"12", "12", 12}};
    hostile_numbers::InEachDecimalMarkLocale(cases, [&](const hostile_numbers::TDecimalTyping& c) {
        Open(2000, 3000, 350, 0);
        Answer<DialogComicGuide>(
            [&](DialogComicGuide& d) {
                d.checkSpread->setChecked(true);
                for (QLineEdit* e : {d.editOuterWidth, d.editNuritashi, d.editSpineWidth}) {
                    Type(e, QString::fromLatin1(c.typed));
                    EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
                }
                zelk::CVazavComicGuide g;
                d.GetParams(g);
                EXPECT_DOUBLE_EQ(g.m_outerWidth, c.read);
                EXPECT_DOUBLE_EQ(g.m_bleed, c.read / 10);
                EXPECT_DOUBLE_EQ(g.m_spineWidth, c.read / 10);
            },
            false);
        W()->onViewComicSettings();
    });
}
