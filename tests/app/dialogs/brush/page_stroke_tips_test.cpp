// The stroke page's tips, tip images, path and texture: the tip list's items and the
// selection after add, duplicate and delete, the tip-image folder listing, the path
// text, and the texture choice with its previews.
#include "tests/app/dialogs/brush/page_fixture.h"

#include "app/dialogs/brush/page_input_controls.h"
#include "app/shell/image_widgets.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace brush_pages_test;
using zelk::CBrushInfo;
using zelk::CBrushUnifiedStroke;
using zelk::CBrushUnifiedTip;

// The tests share one pattern: Load hands a brush to the pages, a widget of Page(n) is operated,
// and the outcome is read from host.brush and from the host's counters such as applies.
class StrokePageTips : public PageFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base fixture has to be set up by
        // hand, and before the pages are made.
        PageFixture::SetUp();
        MakeStrokePages();
    }
    // Makes an empty file, which is enough where only the folder listing matters. A failed ASSERT
    // leaves this helper but not the calling test, which goes on with the failure recorded.
    void Touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void WritePng(const QString& path, const QImage& image) { ASSERT_TRUE(image.save(path, "PNG")); }
    // Collects the shown texts in order, so that one comparison covers the count, the order and
    // the wording of the entries.
    QStringList Items(QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
    // Stroke 0 with tips: a circle, a bitmap of a.png and a path.
    CBrushInfo ThreeTips()
    {
        // Each stroke comes with one tip, so the two TipAdd calls give the indexes 0 to 2, and
        // Tip(1) and Tip(2) may be used only after them. Tip 0 keeps its initial type, the circle.
        CBrushInfo b = ThreeStrokes();
        CBrushUnifiedStroke& s = b.m_unified.Stroke(0);
        s.TipAdd();
        s.TipAdd();
        s.Tip(1)->SetType(CBrushUnifiedTip::TypeBmp_);
        // Only the name is stored. The picture a.png does not exist on disk unless a test creates
        // it, and the tip list shows the name all the same.
        s.Tip(1)->SetFile(L"a.png");
        s.Tip(2)->SetType(CBrushUnifiedTip::TypePath_);
        return b;
    }
    // The four group titles carry the index of the selected tip, so comparing them shows whether
    // the whole page followed a change of selection.
    QStringList Headings(WidgetBrushEditStroke& page)
    {
        return {page.m_labelTipImage->text(), page.m_labelTipProperty->text(), page.m_labelTipColor->text(),
                page.m_labelTipJitter->text()};
    }
};

// Only the bitmap entry carries a file name. After a load the first tip is selected, hence the [0]
// in all four headings.
TEST_F(StrokePageTips, TipListNamesEachTipByKind)
{
    Load(ThreeTips());
    EXPECT_EQ(Items(Page(0).m_comboTipList), QStringList({"[0] 円", "[1] ビットマップ (a.png)", "[2] パス"}));
    EXPECT_EQ(Page(0).TipIndex(), 0);
    EXPECT_EQ(Headings(Page(0)),
              QStringList({"先端画像 [0]", "先端プロパティ [0]", "先端色 [0]", "先端色ジッター [0]"}));
}

TEST_F(StrokePageTips, AddDuplicateAndDeleteSelectTheirTip)
{
    Load(ThreeTips());
    WidgetBrushEditStroke& page = Page(0);
    // Bound to the stroke inside host.brush, so the checks after each click read what the page has
    // just written.
    const CBrushUnifiedStroke& stroke = host.brush.m_unified.Stroke(0);

    // A new tip goes to the end: three tips become four and the selection moves to index 3.
    Click(page.m_buttonTipAdd);
    EXPECT_EQ(stroke.TipNum(), 4);
    EXPECT_EQ(page.TipIndex(), 3);
    EXPECT_EQ(Headings(page),
              QStringList({"先端画像 [3]", "先端プロパティ [3]", "先端色 [3]", "先端色ジッター [3]"}));
    EXPECT_EQ(host.applies, 1);

    // Tip 1 (the bitmap) duplicated: the copy sits before it and the original is selected.
    ChooseItem(page.m_comboTipList, 1);
    // Still 1 from the add: choosing another tip only changes what the page shows and is not an
    // edit to apply.
    EXPECT_EQ(host.applies, 1);
    Click(page.m_buttonTipDuplicate);
    // The checks below read Tip(1) and Tip(2), so a wrong count has to end the test here.
    ASSERT_EQ(stroke.TipNum(), 5);
    // The copy takes index 1 and pushes the original to 2, so the selected index grows by one
    // although the selected tip is the same.
    EXPECT_EQ(page.TipIndex(), 2);
    ExpectSameTip(*stroke.Tip(1), *stroke.Tip(2));
    EXPECT_EQ(stroke.Tip(2)->File(), L"a.png");
    EXPECT_EQ(page.m_comboTipShape->currentIndex(), 1);

    // Deleting tip 0 of two leaves one tip, selected, and the delete button off.
    CBrushInfo two = ThreeStrokes();
    two.m_unified.Stroke(0).TipAdd();
    Load(two);
    EXPECT_TRUE(page.m_buttonTipRemove->isEnabled());
    // Load has selected tip 0, so this click removes the first of the two tips.
    Click(page.m_buttonTipRemove);
    EXPECT_EQ(host.brush.m_unified.Stroke(0).TipNum(), 1);
    EXPECT_EQ(page.TipIndex(), 0);
    EXPECT_FALSE(page.m_buttonTipRemove->isEnabled());
    // The button is disabled now and a click would not reach the handler. Calling the slot
    // directly checks that it refuses to remove the last tip by itself.
    page.onButtonTipRemove(false);
    EXPECT_EQ(host.brush.m_unified.Stroke(0).TipNum(), 1);
}

// The handlers are called directly, so the refusal has to come from them and not from disabled
// widgets. The flag drops after Load, which leaves the edits as the only steps that meet it.
TEST_F(StrokePageTips, NothingIsWrittenWhileABrushThreadStillDraws)
{
    Load(ThreeTips());
    idle = false;
    Page(0).onButtonTipAdd(false);
    Page(0).onButtonTipDuplicate(false);
    // Index 2 is the path shape, so an accepted call would turn the selected tip 0 from a circle
    // into a path.
    Page(0).onComboTipShape(2);
    EXPECT_EQ(host.brush.m_unified.Stroke(0).TipNum(), 3);
    EXPECT_TRUE(host.brush.m_unified.Stroke(0).Tip(0)->TypeCircle());
}

// The first brush leaves index 2 selected, but stroke 0 of the second has a single tip. Keeping
// the old index would point past its tips.
TEST_F(StrokePageTips, AnotherBrushLoadsOnItsFirstTip)
{
    Load(ThreeTips());
    ChooseItem(Page(0).m_comboTipList, 2);
    EXPECT_EQ(Page(0).TipIndex(), 2);
    EXPECT_EQ(Headings(Page(0))[0], QString("先端画像 [2]"));
    Load(ThreeStrokes());
    EXPECT_EQ(Page(0).TipIndex(), 0);
    EXPECT_EQ(Headings(Page(0))[0], QString("先端画像 [0]"));
    // Moving a slider shows that the index used for writing went back to 0 as well, not just the
    // headings. The slider's value is stored without scaling.
    DragSlider(Page(0).m_sliderTipMul, 321);
    EXPECT_EQ(host.brush.m_unified.Stroke(0).Tip(0)->m_mul, 321);
}

// Here the selection comes from the host instead of the page's own list, and the page has to
// follow it: the path button is on, the image list off, and nothing is applied.
TEST_F(StrokePageTips, TheTipStripSelectsThroughTheEditor)
{
    Load(ThreeTips());
    host.stroke = 0;
    host.SetTipIndex(2);
    EXPECT_EQ(Page(0).TipIndex(), 2);
    EXPECT_EQ(Page(0).m_comboTipShape->currentIndex(), 2);
    EXPECT_TRUE(Page(0).m_buttonPath->isEnabled());
    EXPECT_FALSE(Page(0).m_comboMaterial->isEnabled());
    EXPECT_EQ(host.applies, 0);
}

// A shape change rewrites the type alone. The file name stays on the tip while it is a circle, so
// going back to the bitmap shape brings a.png back without choosing it again.
TEST_F(StrokePageTips, ShapeChangeKeepsFileAndPath)
{
    Load(ThreeTips());
    WidgetBrushEditStroke& page = Page(0);
    ChooseItem(page.m_comboTipList, 1);
    ChooseItem(page.m_comboTipShape, 0);
    const CBrushUnifiedStroke& stroke = host.brush.m_unified.Stroke(0);
    EXPECT_TRUE(stroke.Tip(1)->TypeCircle());
    EXPECT_EQ(stroke.Tip(1)->File(), L"a.png");
    EXPECT_EQ(page.m_comboTipList->itemText(1), QString("[1] 円"));
    // The entry's text was renewed by the shape change, and that must not move the selection.
    EXPECT_EQ(page.TipIndex(), 1);
    ChooseItem(page.m_comboTipShape, 1);
    EXPECT_EQ(page.m_comboTipList->itemText(1), QString("[1] ビットマップ (a.png)"));
}

// The extension is matched without regard to case, as c.PNG is listed, and note.txt is left out.
// Sorting ignores case too: by character code B.png would come before a.qvp.
TEST_F(StrokePageTips, TipImagesListPngAndPackagesByName)
{
    for (const char* name : {"B.png", "a.qvp", "c.PNG", "note.txt"}) Touch(bitmapFolder + name);
    CBrushInfo b = ThreeTips();
    Load(b);
    WidgetBrushEditStroke& page = Page(0);
    EXPECT_EQ(Items(page.m_comboMaterial), QStringList({"-----", "a.qvp", "B.png", "c.PNG"}));
    // The file vector runs parallel to the list, with an empty name for the \"-----\" entry, so a
    // list index can be used directly to find the file.
    EXPECT_EQ(page.MaterialFiles(), std::vector<QString>({"", "a.qvp", "B.png", "c.PNG"}));

    // Exact names: A.png finds nothing although a.png would differ only in case.
    struct Case {
        const wchar_t* file;
        // The expected list index, which is 0 both for an empty name and for one that is not in
        // the list.
        int index;
    } cases[] = {{L"B.png", 2}, {L"b.png", 0}, {L"c.PNG", 3}, {L"", 0}, {L"missing.png", 0}};
    for (const Case& c : cases) {
        b.m_unified.Stroke(0).Tip(1)->SetFile(c.file);
        Load(b);
        // Each Load goes back to tip 0, so the bitmap tip has to be chosen again before the image
        // list shows its file.
        ChooseItem(page.m_comboTipList, 1);
        EXPECT_EQ(page.m_comboMaterial->currentIndex(), c.index);
    }
}

// The choice has to be kept by name: once a.png exists, m.png moves from index 1 to index 2.
TEST_F(StrokePageTips, ReloadingListsNewFilesAndKeepsTheChoice)
{
    Touch(bitmapFolder + "m.png");
    CBrushInfo b = ThreeTips();
    b.m_unified.Stroke(0).Tip(1)->SetFile(L"m.png");
    b.m_unified.Stroke(0).m_textureFile = L"t.png";
    Load(b);
    WidgetBrushEditStroke& page = Page(0);
    ChooseItem(page.m_comboTipList, 1);
    ASSERT_EQ(page.m_comboMaterial->currentText(), QString("m.png"));
    // The texture t.png is not on disk yet, so the list stands on its first entry. The brush still
    // holds the name, and the reload further down finds the file by it.
    EXPECT_EQ(page.m_comboTexture->currentIndex(), 0);
    Touch(bitmapFolder + "a.png");
    QImage paper(4, 4, QImage::Format_ARGB32);
    paper.fill(0xFF000000u);
    WritePng(textureFolder + "t.png", paper);
    page.ReloadTipCombo();
    EXPECT_EQ(Items(page.m_comboMaterial), QStringList({"-----", "a.png", "m.png"}));
    EXPECT_EQ(page.m_comboMaterial->currentText(), QString("m.png"));
    // The texture list has its own reload button; ReloadTipCombo above is checked for the tip
    // images only.
    Click(page.m_buttonTextureReload);
    EXPECT_EQ(page.m_comboTexture->currentText(), QString("t.png"));
    // Reading the folders again changes the lists and not the brush, so there is nothing to apply.
    EXPECT_EQ(host.applies, 0);
}

TEST_F(StrokePageTips, ChoosingATipImageLoadsIt)
{
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(0xFF000000u);
    WritePng(bitmapFolder + "dot.png", picture);
    Load(ThreeTips());
    WidgetBrushEditStroke& page = Page(0);
    ChooseItem(page.m_comboTipList, 1);
    // Makes sure that index 1, chosen next, is the picture written above.
    ASSERT_EQ(page.m_comboMaterial->itemText(1), QString("dot.png"));
    ChooseItem(page.m_comboMaterial, 1);
    const CBrushUnifiedStroke& stroke = host.brush.m_unified.Stroke(0);
    EXPECT_EQ(stroke.Tip(1)->File(), L"dot.png");
    EXPECT_EQ(host.applies, 1);
    // The choice does more than store a name: the image has to arrive among the loaded tips as
    // well.
    EXPECT_GE(resources->Tips(0).Num(), 1);
    ChooseItem(page.m_comboMaterial, 0);
    EXPECT_EQ(stroke.Tip(1)->File(), L"");
    // An index beyond the list changes nothing.
    page.onComboMaterial(7);
    // The list has two entries, so 7 is out of range. The two applies are the choice of dot.png
    // and its removal.
    EXPECT_EQ(host.applies, 2);
}

// The host plays the path dialog: pathShown receives the text the page offers, pathTyped is the
// text given back, and pathAccept tells whether it was confirmed.
TEST_F(StrokePageTips, PathLinesJoinWithABlank)
{
    Load(ThreeTips());
    WidgetBrushEditStroke& page = Page(0);
    ChooseItem(page.m_comboTipList, 2);
    // Copied as a string before the click, because the click replaces the path it is read from.
    const std::string before = host.brush.m_unified.Stroke(0).Tip(2)->m_path.SVGPath();
    EXPECT_EQ(host.pathShown, QString());

    // A number pair is split by an empty line and the text ends in a line break. \"L 10\", an
    // empty line and \"5 L 0 10 Z\" have to become \"L 10 5 L 0 10 Z\", with single blanks and
    // none at the end.
    host.pathTyped = "M 0 0\nL 10\n\n5 L 0 10 Z\n";
    Click(page.m_buttonPath);
    EXPECT_EQ(host.pathShown, QString::fromStdString(before));
    const zelk::CStrokePath& path = host.brush.m_unified.Stroke(0).Tip(2)->m_path;
    EXPECT_EQ(path.SVGPath(), "M 0 0 L 10 5 L 0 10 Z");
    EXPECT_TRUE(path.Enabled());
    EXPECT_EQ(host.applies, 1);

    // Cancel keeps the text, yet the page is applied.
    host.pathAccept = false;
    host.pathTyped = "M 1 1";
    Click(page.m_buttonPath);
    EXPECT_EQ(path.SVGPath(), "M 0 0 L 10 5 L 0 10 Z");
    EXPECT_EQ(host.applies, 2);
}

TEST_F(StrokePageTips, TextureNoneDisablesItsRowsAndShowsGrey)
{
    QImage paper(8, 8, QImage::Format_ARGB32);
    paper.fill(0xFF404040u);
    WritePng(textureFolder + "paper.png", paper);
    CBrushInfo b = ThreeStrokes();
    b.m_unified.Stroke(1).m_textureFile = L"paper.png";
    Load(b);
    WidgetBrushEditStroke& page = Page(1);
    // With one picture in the folder, index 1 is paper.png. Starting from a chosen texture makes
    // the switch to none a real change.
    ASSERT_EQ(page.m_comboTexture->currentIndex(), 1);
    EXPECT_TRUE(page.m_comboTextureOp->isEnabled());

    ChooseItem(page.m_comboTexture, 0);
    EXPECT_EQ(host.brush.m_unified.Stroke(1).m_textureFile, L"");
    // Removing the texture goes through the texture load once, and loading the brush into the page
    // has not added to the count.
    EXPECT_EQ(textureLoads, 1);
    const QWidget* rows[] = {
        page.m_comboTextureOp,       page.m_sliderTextureEffect,   page.m_textureEffectControl,
        page.m_sliderTextureSizeMul, page.m_sliderTextureBright,   page.m_sliderTextureContrast,
        page.m_checkTextureInvert,   page.m_checkTextureRandomOfs, page.m_buttonTextureReset};
    for (const QWidget* w : rows) EXPECT_FALSE(w->isEnabled());
    // The captions stay enabled while their sliders are off.
    EXPECT_TRUE(page.CaptionOf(page.m_sliderTextureEffect)->isEnabled());
    EXPECT_TRUE(page.CaptionOf(page.m_sliderTextureContrast)->isEnabled());
    // Without a texture there is no picture to fit, so both previews take the full size of the
    // view and are filled with opaque mid grey.
    for (const zelk::CImage32* preview : {&page.TexturePreview(), &page.TexturePreview2()}) {
        EXPECT_EQ(preview->Width(), page.m_textureView->width());
        EXPECT_EQ(preview->Height(), page.m_textureView->height());
        EXPECT_EQ(preview->PixelAddress(0, 0)->argb, 0xFF808080u);
    }
}

// The preview fits the texture into the view, averages it down by area and shows
// high texture values dark over white; the processed preview follows the stroke's
// processing.
TEST_F(StrokePageTips, TexturePreviewFitsAndDarkensOverWhite)
{
    // Blocks of 2 x 2 equal pixels, so the area average of each block is its value.
    // A PNG pixel of grey g gives the texture value 255 - g.
    const int W = 392;
    // The picture of 392 by 196 goes into a view of 196 by 196, so it is halved to 196 by 98 and
    // each preview pixel covers exactly one 2 x 2 block.
    const int H = 196;
    QImage paper(W, H, QImage::Format_ARGB32);
    // Takes block coordinates. Block (0, 0) gives 255, (1, 0) gives 0 and (2, 0) gives 155, so
    // side by side blocks differ and a shifted or blurred preview would show.
    auto grey = [](int bx, int by) { return (bx * 7 + by * 3) % 3 == 0 ? 255 : ((bx + by) % 2 ? 0 : 155); };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int g = grey(x / 2, y / 2);
            paper.setPixel(x, y, qRgb(g, g, g));
        }
    WritePng(textureFolder + "blocks.png", paper);
    Load(ThreeStrokes());
    WidgetBrushEditStroke& page = Page(0);
    // The size is fixed before the texture is chosen, as the previews are fitted to the view.
    page.m_textureView->setFixedSize(196, 196);
    ASSERT_EQ(page.m_comboTexture->itemText(1), QString("blocks.png"));
    ChooseItem(page.m_comboTexture, 1);
    ASSERT_EQ(host.brush.m_unified.Stroke(0).m_textureFile, L"blocks.png");

    // Compares a preview with the pattern. Preview pixel (x, y) is block (x, y), so grey is called
    // without halving the coordinates.
    auto expectPreview = [&](const zelk::CImage32& preview, bool inverted) {
        // A wrong size leaves the lambda here, before the loops read pixels that the preview may
        // not have.
        ASSERT_EQ(preview.Width(), 196);
        ASSERT_EQ(preview.Height(), 98);
        int worst = 0;
        for (int y = 0; y < 98; ++y)
            for (int x = 0; x < 196; ++x) {
                // For grey 155 the texture value is 100, drawn over white as 255 - 100 = 155
                // again. Inverted, the value is 155 and the pixel 100.
                const int texture = 255 - grey(x, y);
                const int value = inverted ? 255 - texture : texture;
                const int want = 255 - value; // black at alpha value over white
                const zelk::TBpp32 p = *preview.PixelAddress(x, y);
                // Keeps just the largest difference of the three channels, so a wrong preview
                // gives one colour failure instead of thousands.
                worst = std::max(
                    {worst, std::abs(int(p.r) - want), std::abs(int(p.g) - want), std::abs(int(p.b) - want)});
                EXPECT_EQ(p.a, 255);
            }
        // Two roundings: the picture's luminance and the blend of black over white.
        EXPECT_LE(worst, 2);
    };
    {
        // All the checks run through the same lambda lines, so the trace names the call that
        // failed.
        SCOPED_TRACE("source");
        expectPreview(page.TexturePreview(), false);
    }
    {
        SCOPED_TRACE("processed");
        expectPreview(page.TexturePreview2(), false);
    }
    // Inverting belongs to the processing, so it must change the second preview and leave the
    // first, checked last, as it was.
    Click(page.m_checkTextureInvert);
    EXPECT_TRUE(host.brush.m_unified.Stroke(0).TextureInvert());
    {
        SCOPED_TRACE("processed, inverted");
        expectPreview(page.TexturePreview2(), true);
    }
    {
        SCOPED_TRACE("source stays");
        expectPreview(page.TexturePreview(), false);
    }
}

TEST_F(StrokePageTips, TextureResetKeepsTheFileAndDoesNotApply)
{
    QImage paper(8, 8, QImage::Format_ARGB32);
    paper.fill(0xFF404040u);
    WritePng(textureFolder + "paper.png", paper);
    CBrushInfo b = ThreeStrokes();
    CBrushUnifiedStroke& s = b.m_unified.Stroke(2);
    s.m_textureFile = L"paper.png";
    // Each setting from here on is moved away from the value expected after the reset, so a
    // setting that is skipped would be noticed.
    s.SetTextureOp(CBrushUnifiedStroke::TextureMul2);
    s.SetTextureEffect(0.9);
    s.SetTextureInvert(true);
    s.SetTextureSizeMul(2.0);
    s.m_textureBrightness = 40;
    s.m_textureContrast = -20;
    s.SetTextureRandomOfs(true);
    Load(b);
    // The host's current stroke has to match the page whose button is clicked.
    host.stroke = 2;
    Click(Page(2).m_buttonTextureReset);
    const CBrushUnifiedStroke& r = host.brush.m_unified.Stroke(2);
    EXPECT_EQ(r.m_textureFile, L"paper.png");
    EXPECT_EQ(r.TextureOp(), CBrushUnifiedStroke::TextureSub);
    // Exact comparison is fine here, since 0.5 and 1.0 have exact binary forms.
    EXPECT_EQ(r.TextureEffect(), 0.5);
    EXPECT_FALSE(r.TextureInvert());
    EXPECT_EQ(r.TextureSizeMul(), 1.0);
    EXPECT_EQ(r.m_textureBrightness, 0);
    EXPECT_EQ(r.m_textureContrast, 0);
    EXPECT_FALSE(r.TextureRandomOfs());
    EXPECT_EQ(host.applies, 0);
    // The widgets are renewed with the brush: subtraction is entry 1 of the operations, and the
    // effect 0.5 stands at 50 on the slider.
    EXPECT_EQ(Page(2).m_comboTextureOp->currentIndex(), 1);
    EXPECT_EQ(Page(2).m_sliderTextureEffect->value(), 50);
    // The reset shows itself through a preview, though it does not count as an apply.
    EXPECT_GE(host.previews, 1);
}

} // namespace
