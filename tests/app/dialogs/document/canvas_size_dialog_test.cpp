// The canvas size dialog through Edit > Canvas Size: the anchor's placement, the units,
// the cropped area, one step undone byte for byte, and the preview's outline.
#include "app/dialogs/document/dialog_canvas_resize.h"
#include "tests/app/dialogs/document/size_dialog_fixture.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QRadioButton>

using namespace size_test;
using size_field::UnitCm;
using size_field::UnitInch;
using size_field::UnitPercent;
using size_field::UnitPixel;

namespace {

using CanvasSizeDialog = SizeDialogFixture;

// The picture's pixel that lies at canvas point (x, y) of layer "picture".
uint32_t PictureAt(const zelk::CVazavEngine& e, int x, int y)
{
    const zelk::CVazavLayer* l = cmdfix::LayerNamed(e, L"picture");
    if (!l) return 0;
    return l->Img32().PixelGetAverage(x - l->OfsX(), y - l->OfsY(), 0).argb;
}

TEST_F(CanvasSizeDialog, OneAndAHalfTimesTheWidthKeepsTheAnchoredSideInPlace)
{
    const zelk::CImage32 picture = Picture(1000, 500);
    const uint32_t first = picture.PixelAddress(0, 0)->argb, last = picture.PixelAddress(999, 499)->argb;
    for (int anchor = 0; anchor < 9; ++anchor) {
        SCOPED_TRACE(anchor);
        Open(1000, 500, 350);
        const cmdfix::NDocSnapshot before = Snap();
        Answer<DialogCanvasResize>(
            [&](DialogCanvasResize& d) {
                d.m_anchors[anchor]->click();
                Choose(d.m_comboWidth, UnitPercent);
                Type(d.m_editWidth, "150");
            },
            true);
        W()->onEditResize();
        ASSERT_EQ(Engine().Width(), 1500);
        ASSERT_EQ(Engine().Height(), 500);
        // Left, centre, right: the old canvas starts 0, 250 or 500 pixels in.
        const int shift = (anchor % 3) * 250;
        EXPECT_EQ(PictureAt(Engine(), shift, 0), first);
        EXPECT_EQ(PictureAt(Engine(), shift + 999, 499), last);
        EXPECT_EQ(Steps(), 1);
        Undo();
        EXPECT_TRUE(cmdfix::SameDocument(before, Snap()));
    }
}

TEST_F(CanvasSizeDialog, EveryTextReadsAsItsPixelsOrLeavesTheCanvas)
{
    struct NCase {
        int unit;
        const char* text;
        int width;
    };
    const NCase cases[] = {
        {UnitPixel, "0", 1001},    {UnitPixel, "", 1001},      {UnitPixel, "abc", 1001},
        {UnitPixel, "12.5", 1001}, {UnitPixel, "30000", 1001}, {UnitPercent, "50", 500},
        {UnitCm, "2.54", 350},     {UnitInch, "2", 700},
    };
    // Letters never reach the field: its validator refuses them as they are typed. A
    // text that is no size in range resizes nothing.
    Open(1001, 4, 350);
    for (const NCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " \"" << c.text << "\"");
        Answer<DialogCanvasResize>(
            [&](DialogCanvasResize& d) {
                Choose(d.m_comboWidth, c.unit);
                Type(d.m_editWidth, QString::fromLatin1(c.text));
            },
            true);
        W()->onEditResize();
        EXPECT_EQ(Engine().Width(), c.width);
        Undo();
        C().Data()->Undo()->Clear();
        ASSERT_EQ(Engine().Width(), 1001);
    }
    // The hostile texts in every unit of both fields.
    for (int field = 0; field < 2; ++field)
        for (int unit : {UnitPixel, UnitPercent, UnitCm, UnitInch})
            for (const char* text : hostile_numbers::Texts()) {
                SCOPED_TRACE(testing::Message()
                             << "field " << field << " unit " << unit << " \"" << text << "\"");
                Answer<DialogCanvasResize>(
                    [&](DialogCanvasResize& d) {
                        Choose(field ? d.m_comboHeight : d.m_comboWidth, unit);
                        Type(field ? d.m_editHeight : d.m_editWidth, QString::fromLatin1(text));
                    },
                    true);
                W()->onEditResize();
                EXPECT_GE(Engine().Width(), 1);
                EXPECT_LE(Engine().Width(), 20000);
                EXPECT_GE(Engine().Height(), 1);
                EXPECT_LE(Engine().Height(), 20000);
                if (Steps()) Undo();
                C().Data()->Undo()->Clear();
                ASSERT_EQ(Engine().Width(), 1001);
                ASSERT_EQ(Engine().Height(), 4);
            }
}

// 1001 pixels at 350 dpi read 7.26 cm, which is 1000 pixels: left untouched, the field
// still means 1001 and the canvas stays as it was.
TEST_F(CanvasSizeDialog, AnUntouchedSideKeepsItsPixelsInEveryUnit)
{
    Open(1001, 20, 350);
    const cmdfix::NDocSnapshot before = Snap();
    QString cm, back;
    Answer<DialogCanvasResize>(
        [&](DialogCanvasResize& d) {
            Choose(d.m_comboWidth, UnitCm);
            cm = d.m_editWidth->text();
            Choose(d.m_comboWidth, UnitPixel);
            back = d.m_editWidth->text();
            Choose(d.m_comboWidth, UnitCm);
            Choose(d.m_comboHeight, UnitInch);
        },
        true);
    W()->onEditResize();
    EXPECT_EQ(cm, "7.26");
    EXPECT_EQ(back, "1001");
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(cmdfix::SameDocument(before, Snap()));
}

TEST_F(CanvasSizeDialog, TheCroppedAreaGoesOnlyWhenAskedAndCancelKeepsAll)
{
    Open(60, 40, 72);
    Answer<DialogCanvasResize>(
        [](DialogCanvasResize& d) {
            d.m_deleteCropped->setChecked(false);
            Type(d.m_editWidth, "30");
        },
        true);
    W()->onEditResize();
    ASSERT_EQ(Engine().Width(), 30);
    ASSERT_TRUE(Engine().HasOutsideCanvasPixel());
    C().Data()->Undo()->Clear();
    const cmdfix::NDocSnapshot kept = Snap();

    struct NCase {
        const char* name;
        bool deleteCropped, accept;
        int steps;
    };
    const NCase cases[] = {
        {"kept, same size", false, true, 0}, {"Cancel", true, false, 0}, {"deleted", true, true, 1}};
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.name);
        Answer<DialogCanvasResize>(
            [&](DialogCanvasResize& d) { d.m_deleteCropped->setChecked(c.deleteCropped); }, c.accept);
        W()->onEditResize();
        EXPECT_EQ(Steps(), c.steps);
        EXPECT_EQ(Engine().Width(), 30);
        EXPECT_EQ(Engine().HasOutsideCanvasPixel(), c.steps == 0);
    }
    Undo();
    EXPECT_TRUE(cmdfix::SameDocument(kept, Snap()));
}

// At magnification 1 a 1000 x 500 canvas fits the 200-pixel square as 200 x 100 at
// (0, 50); a new canvas of 1000 x 1000 at the centre is outlined from (0, 0) to (199,
// 199), written outright over the transparent checker squares.
TEST_F(CanvasSizeDialog, ThePreviewOutlinesTheNewCanvas)
{
    if (zelk::CVazav::MagInt(200) != 200) GTEST_SKIP() << "the interface is magnified";
    Open(1000, 500, 350);
    WidgetResizeImage preview;
    ASSERT_EQ(C().RunEdit([&](zelk::CVazavEditContext& e) { preview.Init(e.Core()); }),
              zelk::THeronGuard::Done);
    EXPECT_EQ(preview.Thumbnail().Width(), 200);
    EXPECT_EQ(preview.Thumbnail().Height(), 100);
    EXPECT_DOUBLE_EQ(preview.ScaleX(), 0.2);
    EXPECT_DOUBLE_EQ(preview.ScaleY(), 0.2);
    preview.UpdateState(4, 1000, 1000);
    preview.Render();
    auto rgb = [&](int x, int y) { return preview.View().PixelAddress(x, y)->argb & 0xFFFFFFu; };
    // (5, 0), (1, 199) and (0, 5) lie on transparent squares of the checkerboard.
    EXPECT_EQ(rgb(5, 0), 0xFF0000u);
    EXPECT_EQ(rgb(1, 199), 0xFF0000u);
    EXPECT_EQ(rgb(0, 5), 0xFF0000u);
    EXPECT_EQ(rgb(5, 1), 0xFFFFFFu) << "the inner white outline";
}

} // namespace
