// The layer list's rows at interface scales 1 and 1.5, checked at the places the
// row metrics give: a folder, a hidden 8-bit layer at half opacity with a screen, a
// locked current layer with a disabled mask, a clipping layer and its base; the
// label's markers; the empty list without a document.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/panel/view_layer.h"
#include "tests/_vazav/event/stroke_fixture.h"
#include "tests/zelk/core/qt_test_app.h"
#include "tests/zelk/panel/hand_image.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace zelk;
using panel_test::Mix;

constexpr uint32_t kSeparator = 0xFF202020u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kGreen = 0xFF00C000u;
constexpr uint32_t kRed = 0xFFFF0000u;

// Scales a length as the panel does. Offsets are scaled term by term before they are added, since
// scaling a sum could round differently.
int M(int n) { return CVazav::MagInt(n); }

CImage32 Solid(int w, int h, uint32_t argb)
{
    CImage32 image(w, h);
    image.Fill(MakeBpp32(argb));
    return image;
}

// Compares all four bytes, alpha included, each within the tolerance. The bytes are widened to int
// first so that a negative difference survives until std::abs.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
    return true;
}

// Bottom to top: base, clip (clips to base), locked (current, disabled mask), tone
// (hidden 8-bit, opacity 128, 60-line screen), F (empty open folder).
struct NRowDoc : test::NStrokeCanvas {
    // The panel paints into its own image and At reads that image, so a test that changes the
    // document or the pointer must call UpdateView again before it reads pixels.
    CVazavViewLayer panel;
    // Each icon is one flat colour, so a single pixel tells which icon was drawn, and green
    // against blue tells an open folder from a closed one.
    CImage32 lock = Solid(4, 4, kYellow), clip = Solid(2, 2, 0xFF808080u);
    CImage32 open = Solid(12, 10, kGreen), closed = Solid(12, 10, 0xFF0000C0u);

    NRowDoc() : NStrokeCanvas(Layer32Bpp, 64, 64)
    {
        layer->SetName(L"base");
        CVazavLayer* c = AddLayer(Layer32Bpp);
        c->SetName(L"clip");
        c->SetClipping(true);
        CVazavLayer* l = AddLayer(Layer32Bpp);
        l->SetName(L"locked");
        l->SetLocked(true);
        // The mask stays on the layer but is switched off. Its thumbnail has its own refresh call,
        // apart from the loop over the layers below.
        l->CreateMask(CVazavLayerProp::OpLayer)->SetEnabled(false);
        l->Mask()->UpdateThumb();
        CVazavLayer* t = AddLayer(Layer8Bpp);
        t->SetName(L"tone");
        t->SetVisible(false);
        t->SetAlpha(128);
        t->SetColor(MakeBpp32(kRed));
        t->SetHalftone(HalftoneCircle, 60, false);
        CVazavLayer* f = AddLayer(LayerFolder);
        f->SetName(L"F");
        f->SetOpenFolder(true);
        for (int i = 0; i < doc.LayerNum(); ++i) doc.LayerAt(i)->UpdateThumb();
        // Takes a document index, counted from the bottom, while Top counts screen rows from the
        // top. With five layers, row k shows index 4 - k, so only "locked" has the same number, 2,
        // in both.
        doc.SetActive(2);
        panel.Initialize(nullptr, 0);
        panel.SetLockIcon(lock);
        panel.SetClipIcon(clip);
        panel.SetFolderIcon(open, 0);
        panel.SetFolderIcon(closed, 1);
        // Exactly five rows high, so every layer has a whole row on screen and no scrolling enters
        // the coordinates.
        panel.OnResize(nullptr, &view, 300, 5 * CVazavViewLayer::H());
        panel.UpdateView(nullptr, &view);
    }
    uint32_t At(int x, int y) const { return panel.Image().PixelGet(x, y).argb; }
    // The top of screen row k.
    static int Top(int k) { return k * CVazavViewLayer::H(); }
};

class LayerRowLook : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        test::QtTestApplication();
        // The guard is built here rather than as a plain member so that the Qt application exists
        // first. TearDown releases it, which ends this scale before the next test.
        m_look.emplace(GetParam(), false);
    }
    void TearDown() override { m_look.reset(); }
    std::optional<panel_test::NSchemeGuard> m_look;
};

TEST_P(LayerRowLook, MetricsFollowTheScale)
{
    const bool half = GetParam() == 1.5;
    EXPECT_EQ(CVazavViewLayer::H(), half ? 60 : 40);
    EXPECT_EQ(CVazavViewLayer::VISIBLE_W(), half ? 30 : 20);
    EXPECT_EQ(CVazavViewLayer::CLIP_W(), half ? 15 : 10);
    // 41 * 1.5 is 61.5 and 62 is expected, so the half pixel must not be cut off.
    EXPECT_EQ(CVazavViewLayer::FOLDER_W(), half ? 62 : 41);
}

TEST_P(LayerRowLook, VisibilityMarkOnlyOnVisibleRowsAndTheCellKeepsItsFrame)
{
    NRowDoc d;
    const int h = CVazavViewLayer::H();
    const uint32_t bg = CVazavUI::ListBG().argb;
    // The mark is two blends in order, black at 64 over the list background and then white at 96.
    // Each blend may round, hence the tolerance of 2 per channel.
    const uint32_t mark = Mix(Mix(bg, 0xFF000000u, 64), 0xFFFFFFFFu, 96);
    // Row 0 is the folder (visible), row 1 the hidden tone layer.
    EXPECT_TRUE(Near(d.At(M(20) / 2, NRowDoc::Top(0) + h / 2), mark, 2))
        << std::hex << d.At(M(20) / 2, h / 2);
    EXPECT_EQ(d.At(M(20) / 2, NRowDoc::Top(1) + h / 2), bg);
    for (int k = 0; k < 2; ++k) {
        // The frame is checked on the hidden row too: hiding a layer removes the mark, not the
        // cell. At scale 1 the cell's edge columns are x = 0 and x = 19.
        EXPECT_EQ(d.At(0, NRowDoc::Top(k) + h / 2), kSeparator) << k;
        EXPECT_EQ(d.At(M(20) - 1, NRowDoc::Top(k) + h / 2), kSeparator) << k;
    }
}

TEST_P(LayerRowLook, FolderIconSitsCentredInTheThumbnailSlot)
{
    NRowDoc d;
    const int h = CVazavViewLayer::H();
    // Left edge of the thumbnail slot: 20 + 2 + 5 = 27 at scale 1, and 30 + 3 + 7 = 40 at 1.5,
    // where the integer division turns 30 / 4 into 7.
    const int tx = M(20) + M(2) + M(20) / 4;
    const int iw = int(12 * GetParam()), ih = int(10 * GetParam());
    // The icon is centred on the slot with integer halves. At scale 1 it starts at 27 + 20 - 6 =
    // 41, 20 - 5 = 15; at 1.5 it is 18 x 15 and starts at 40 + 30 - 9 = 61, 30 - 7 = 23.
    const int left = tx + h / 2 - iw / 2, top = h / 2 - ih / 2;
    EXPECT_EQ(d.At(left, top), kGreen);
    EXPECT_EQ(d.At(left + iw - 1, top + ih - 1), kGreen);
    EXPECT_EQ(d.At(left - 1, h / 2), CVazavUI::ListBG().argb);
    EXPECT_EQ(d.At(left, top + ih), CVazavUI::ListBG().argb);
}

TEST_P(LayerRowLook, HiddenToneLayerShowsItsOpacityScreenAndDepthBadge)
{
    NRowDoc d;
    // Opacity 128 of 255 is 50.2 percent, shown as 50. The 3 is the document index of the layer on
    // screen row 1.
    EXPECT_EQ(CVazavViewLayer::LabelText(d.doc, 3), L"tone [50% 60L]");
    const int y0 = NRowDoc::Top(1);
    // The badge is anchored to the right and bottom edges of the row. At scale 1 it is 10 pixels
    // square from (286, 25) within the row, so its last red pixel is (295, 34) and the grey frame
    // lies one pixel outside, at (285, 24) and (296, 35).
    const int v = M(10), bx = 300 - v - M(4), by = CVazavViewLayer::H() - v - M(5);
    EXPECT_EQ(d.At(bx + v - 1, y0 + by + v - 1), kRed);
    EXPECT_EQ(d.At(bx + v, y0 + by + v), 0xFF808080u);
    EXPECT_EQ(d.At(bx - 1, y0 + by - 1), 0xFF808080u);
    // The label is drawn from its left edge on.
    const int textLeft = 36 + M(20) + M(20) / 2 + M(8);
    // Counts pixels that differ from the background instead of testing fixed ones, so the check
    // does not depend on the shapes of the font's letters.
    int inked = 0;
    for (int y = y0 + M(13); y < y0 + M(13) + CVazavViewLayer::H() / 3; ++y)
        for (int x = textLeft; x < textLeft + 30; ++x) inked += d.At(x, y) != CVazavUI::ListBG().argb;
    EXPECT_GT(inked, 5);
    EXPECT_EQ(d.At(textLeft - 2, y0 + M(13) + 4), CVazavUI::ListBG().argb);
}

TEST_P(LayerRowLook, LockedCurrentLayerWithDisabledMask)
{
    NRowDoc d;
    const int h = CVazavViewLayer::H(), y0 = NRowDoc::Top(2);
    EXPECT_EQ(d.At(M(20) - M(3) + 1, y0 + M(14) + 1), kYellow);
    // The strong active shade, right of the visibility column only.
    CImage32 shade = Solid(1, 1, CVazavUI::ListBG().argb);
    // Painting one background pixel with the list's own fill gives the expected colour, so the
    // test holds no copy of the blend.
    CVazavUI::ListFillActive(&shade, 0, 0, 1, 1, true);
    EXPECT_EQ(d.At(M(20) + 1, y0 + 3), shade.PixelGet(0, 0).argb);
    EXPECT_EQ(d.At(M(20) / 2, y0 + 3), CVazavUI::ListBG().argb);
    // Edits go to the layer: its thumbnail is ringed white, then grey.
    const int tx = M(20) + M(2) + M(20) / 4;
    // The thumbnail is 36 pixels wide at both scales, hence the plain 18 for its half. Only the
    // slot around it grows: the left edge is 27 + 20 - 18 = 29 at scale 1 and 40 + 30 - 18 = 52 at
    // 1.5.
    const int thumbX = tx + h / 2 - 18;
    EXPECT_EQ(d.At(thumbX - 1, y0 + h / 2), 0xFFFFFFFFu);
    EXPECT_EQ(d.At(thumbX - 2, y0 + h / 2), 0xFF808080u);
    // The disabled mask is crossed out in red on white.
    const int mo = int(tx * 1.5) + M(12);
    const int mx = tx + h / 2 + mo - 18, my = h / 2 - 18;
    // The point (12, 12) lies on a diagonal of the 36-pixel square and (24, 8) on neither. Red is
    // tested by limits, which leaves room for blended edges, while the point off the cross must be
    // pure white.
    const uint32_t onCross = d.At(mx + 12, y0 + my + 12), offCross = d.At(mx + 24, y0 + my + 8);
    EXPECT_GE((onCross >> 16) & 255, 0xC0u) << std::hex << onCross;
    EXPECT_LE((onCross >> 8) & 255, 0x60u) << std::hex << onCross;
    EXPECT_EQ(offCross, 0xFFFFFFFFu);
    EXPECT_EQ(CVazavViewLayer::LabelText(d.doc, 2), L"locked");
}

TEST_P(LayerRowLook, EnabledMaskIsNotCrossedOut)
{
    NRowDoc d;
    d.doc.LayerAt(2)->Mask()->SetEnabled(true);
    // The constructor painted the row with the mask disabled, so without this repaint the cross
    // would still be in the image.
    d.panel.UpdateView(nullptr, &d.view);
    const int h = CVazavViewLayer::H(), tx = M(20) + M(2) + M(20) / 4;
    const int mx = tx + h / 2 + int(tx * 1.5) + M(12) - 18, my = h / 2 - 18;
    EXPECT_EQ(d.At(mx + 12, NRowDoc::Top(2) + my + 12), 0xFFFFFFFFu);
}

TEST_P(LayerRowLook, ClippingLayerIsIndentedAndMarked)
{
    NRowDoc d;
    const int h = CVazavViewLayer::H(), y0 = NRowDoc::Top(3);
    const uint32_t outside = CVazavUI::ListOutside().argb;
    // The whole frame moves right by the indent: at scale 1 its left line is at x = 10, and the
    // strip before it keeps the outside colour.
    EXPECT_EQ(d.At(M(10), y0 + h / 2), kSeparator);
    EXPECT_EQ(d.At(M(10) - 1, y0 + 2), outside);
    // The mark multiplies the clip icon into the indent.
    const int cx = M(5) - M(10) / 2, cy = y0 + M(18);
    EXPECT_TRUE(Near(d.At(cx, cy), 0xFF404040u, 1)) << std::hex << d.At(cx, cy);
    // The first column past the scaled icon, 2 pixels on at scale 1 and 3 at 1.5, must be
    // untouched.
    EXPECT_EQ(d.At(cx + int(2 * GetParam()), cy), outside);
    // The visibility cell moves with the indent; the base row's is not indented.
    EXPECT_EQ(d.At(M(10) + M(20) - 1, y0 + 2), kSeparator);
    EXPECT_EQ(d.At(M(20) - 1, y0 + 2), CVazavUI::ListBG().argb);
    EXPECT_EQ(d.At(0, NRowDoc::Top(4) + h / 2), kSeparator);
    EXPECT_EQ(d.At(M(20) - 1, NRowDoc::Top(4) + 2), kSeparator);
}

INSTANTIATE_TEST_SUITE_P(Scales, LayerRowLook, ::testing::Values(1.0, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             // Test names may not contain a dot, so 1.5 is spelled with an
                             // underscore.
                             return info.param == 1.0 ? std::string("Scale1") : std::string("Scale1_5");
                         });

TEST(LayerRowScheme, DarkSchemeMarkAndClipMark)
{
    test::QtTestApplication();
    // Must come before the document, whose constructor sets the icons and paints the panel under
    // whatever scheme is then in force.
    panel_test::NSchemeGuard look(1.0, true);
    NRowDoc d;
    const int h = CVazavViewLayer::H();
    const uint32_t bg = CVazavUI::ListBG().argb;
    const uint32_t mark = Mix(Mix(bg, 0xFFFFFFFFu, 160), 0xFFFFFFFFu, 160);
    EXPECT_TRUE(Near(d.At(10, h / 2), mark, 2)) << std::hex << d.At(10, h / 2);
    // The inverted clip icon (0x7F7F7F) is added onto the dark outside colour.
    const uint32_t out = CVazavUI::ListOutside().argb;
    uint32_t want = 0xFF000000u;
    // Channels are added one by one and capped at 255, so none carries into the next: 0xC0 + 0x7F
    // = 0x13F becomes 0xFF. Alpha is already set, so the loop stops before it.
    for (int shift = 0; shift < 24; shift += 8)
        want |= uint32_t(std::min(255u, ((out >> shift) & 255) + 0x7Fu)) << shift;
    EXPECT_TRUE(Near(d.At(0, NRowDoc::Top(3) + M(18)), want, 1))
        << std::hex << d.At(0, NRowDoc::Top(3) + M(18));
}

TEST(LayerRowGear, ActiveRowGearStrongerInItsColumn)
{
    test::QtTestApplication();
    NRowDoc d;
    CImage32 gear = Solid(6, 6, 0xFF404040u);
    d.panel.SetGearIcon(&gear);
    const int h = CVazavViewLayer::H(), y0 = NRowDoc::Top(2);
    // Three pixels in from the gear's corner falls inside the 6 x 6 icon, away from its edges.
    const int gx = d.panel.GearLeft() + 3, gy = y0 + d.panel.GearOfsY() + 3;
    d.panel.UpdateView(nullptr, &d.view);
    CImage32 shade = Solid(1, 1, CVazavUI::ListBG().argb);
    CVazavUI::ListFillActive(&shade, 0, 0, 1, 1, true);
    EXPECT_TRUE(Near(d.At(gx, gy), Mix(shade.PixelGet(0, 0).argb, 0xFF404040u, 210), 1))
        << std::hex << d.At(gx, gy);
    // A row that is neither active nor under the pointer shows no gear.
    EXPECT_EQ(d.At(gx, NRowDoc::Top(1) + d.panel.GearOfsY() + 3), CVazavUI::ListBG().argb);
    // With the pointer in the gear's column of the active row, the icon's colour replaces the
    // blend at 210 entirely.
    d.panel.OnMouseMove(&d.view, 300 - 5, y0 + h / 2);
    d.panel.UpdateView(nullptr, &d.view);
    EXPECT_EQ(d.At(gx, gy), 0xFF404040u);
}

TEST(LayerRowShade, CurrentLayerAboveAClosedFolderKeepsTheStrongShade)
{
    test::QtTestApplication();
    test::NStrokeCanvas c(Layer32Bpp, 32, 32);
    c.layer->SetID(1);
    CVazavLayer* folder = c.AddLayer(LayerFolder);
    folder->SetID(2);
    // The parent is named by ID, not by index, which is why the IDs are set by hand. SetActive
    // below takes an index, so 2 there means the layer whose ID is 3.
    c.layer->SetParentID(2);
    folder->SetOpenFolder(false);
    CVazavLayer* top = c.AddLayer(Layer32Bpp);
    top->SetID(3);
    c.doc.SetActive(2);
    CVazavViewLayer panel;
    // Two rows are enough for three layers, because the closed folder hides its child.
    panel.OnResize(nullptr, &c.view, 300, 2 * CVazavViewLayer::H());
    panel.UpdateView(nullptr, &c.view);
    CImage32 strong = Solid(1, 1, CVazavUI::ListBG().argb), weak = Solid(1, 1, CVazavUI::ListBG().argb);
    CVazavUI::ListFillActive(&strong, 0, 0, 1, 1, true);
    CVazavUI::ListFillActive(&weak, 0, 0, 1, 1, false);
    // If both shades were equal, the checks below could not tell which one was used, so the test
    // stops here.
    ASSERT_NE(strong.PixelGet(0, 0).argb, weak.PixelGet(0, 0).argb);
    EXPECT_EQ(panel.Image().PixelGet(M(20) + 1, 3).argb, strong.PixelGet(0, 0).argb);
    EXPECT_EQ(panel.Image().PixelGet(M(20) + 1, CVazavViewLayer::H() + 3).argb, CVazavUI::ListBG().argb);
}

TEST(LayerRowLabel, MarkersInTheirOrder)
{
    test::QtTestApplication();
    test::NStrokeCanvas c(Layer16Bpp, 32, 32);
    c.layer->SetName(L"x");
    EXPECT_EQ(CVazavViewLayer::LabelText(c.doc, 0), L"x (16)");
    // Full opacity adds no percentage to the label.
    c.layer->SetAlpha(255);
    c.layer->SetMasking(true);
    c.layer->SetMaskingType(1);
    // A masking layer that is not 8-bit is flagged in front.
    EXPECT_EQ(CVazavViewLayer::LabelText(c.doc, 0), L"!!! x [Stencil] (16)");
    CVazavLayer* tone = c.AddLayer(Layer8Bpp);
    tone->SetName(L"t");
    tone->SetHalftone(HalftoneCircle, 85, false);
    EXPECT_EQ(CVazavViewLayer::LabelText(c.doc, 1), L"t [85L]");
    tone->SetAlpha(0);
    EXPECT_EQ(CVazavViewLayer::LabelText(c.doc, 1), L"t [0% 85L]");
    // An index past the last layer gives an empty label.
    EXPECT_EQ(CVazavViewLayer::LabelText(c.doc, 7), L"");
}

TEST(LayerRowLabel, DiagnosticFormPutsEditedThenNewBeforeTheIndex)
{
    test::QtTestApplication();
    test::NStrokeCanvas c(Layer32Bpp, 32, 32);
    c.layer->Edit();
    c.layer->SetNew(true);
    CVazav::SetDebugLayerID(true);
    const std::wstring label = CVazavViewLayer::LabelText(c.doc, 0);
    // The switch is static and outlives the test, so it is turned off as soon as the label is
    // taken.
    CVazav::SetDebugLayerID(false);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(label.rfind(L"* ", 0), 0u) << std::string(label.begin(), label.end());
    const size_t n = label.find(L"N"), index = label.find(L" [0] id:");
    EXPECT_NE(n, std::wstring::npos);
    // Checked on its own because npos is the largest size_t: a missing index would let the order
    // check below pass.
    EXPECT_NE(index, std::wstring::npos);
    EXPECT_LT(n, index);
}

TEST(LayerRowEmpty, NoDocumentFillsTheListWithTheOutsideColour)
{
    test::QtTestApplication();
    CVazavViewLayer panel;
    panel.OnResize(nullptr, nullptr, 50, 30);
    panel.UpdateView(nullptr, nullptr);
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 50; x += 7)
            ASSERT_EQ(panel.Image().PixelGet(x, y).argb, CVazavUI::ListOutside().argb);
    EXPECT_EQ(panel.CurrentPos(nullptr), -1);
    EXPECT_EQ(panel.AbsIndex(nullptr, 0), 0);
}

} // namespace
