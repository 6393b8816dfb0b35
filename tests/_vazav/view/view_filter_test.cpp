// The live filter preview's working copies: what region of which image at which
// level they hold, what a filter run on them is told, and that the layers stay as
// they are until the filter is applied.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/view/view_filter.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/view/view_test_util.h"
#include "tests/zelk/pixel_test_util.h"
#include "zelk/filter/filter_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zelk::test {
namespace {

TBpp32 Opaque(int x, int y) { return Argb(255, uint8_t(x * 7 + y), uint8_t(y * 5), uint8_t(x ^ y)); }

template <class Img, class F>
void PaintAll(Img& img, F value)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) Poke(img, x, y, value(x, y));
}

// The region a preview copies, worked out from the view's shown rectangle.
NRECT Expected(const NRECT& shown, int ox, int oy, double s)
{
    const int m = CVazavViewFilter::MARGIN;
    return NRECT(int((shown.x - ox) * s) - m, int((shown.y - oy) * s) - m, int((shown.width + 128) * s) + 2 * m,
                 int((shown.height + 128) * s) + 2 * m);
}

bool Inside(const NRECT& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; }

class ViewFilter : public ::testing::Test {
protected:
    static constexpr int CW = 1200, CH = 900;
    NViewDoc d{CW, CH, 160, 120};
    CVazavLayer* under = nullptr;
    CVazavLayer* layer = nullptr;
    CVazavViewFilter& filter = *d.view.Filter();

    void SetUp() override
    {
        under = AddKind(d.doc, Layer32Bpp, L"u");
        layer = AddKind(d.doc, Layer32Bpp, L"a");
        ASSERT_TRUE(under && layer);
        PaintAll(layer->Img32(), Opaque);
        layer->OnUpdate(false);
        d.doc.SetActive(1);
    }
    // Zoom z with the window over canvas point (400, 300).
    void Look(double z)
    {
        d.Set(z, 0, false);
        d.view.SetViewCenter(400, 300);
    }
};

// Each zoom previews at its level; the copy is that level's image, holding only
// the shown region plus margin, with tiles beyond it left unallocated.
TEST_F(ViewFilter, CopiesHoldTheShownRegionOfTheDisplayedLevel)
{
    struct Case {
        double zoom;
        int level;
        double scale;
    };
    for (const Case& c : {Case{1.0, 0, 1.0}, Case{0.51, 0, 1.0}, Case{0.5, 1, 0.5}, Case{0.25, 2, 0.25}}) {
        SCOPED_TRACE(c.zoom);
        Look(c.zoom);
        filter.WorkUpdate(CVazavViewFilter::MARGIN);
        ASSERT_TRUE(filter.Active());
        ASSERT_EQ(filter.WorkNum(), 1);
        EXPECT_EQ(filter.LayerIndex(0), 1);
        EXPECT_DOUBLE_EQ(filter.Scale(), c.scale);
        const CVazavViewFilter::Data& w = *filter.WorkAt(0);
        ASSERT_TRUE(w.image32);
        EXPECT_FALSE(w.image64 || w.image8 || w.image1 || w.mask16);
        const CImageTile<CImage32>& src = c.level == 0 ? layer->Img32() : *layer->Mipmap32().Level(c.level);
        ASSERT_EQ(w.image32->Width(), src.Width());
        ASSERT_EQ(w.image32->Height(), src.Height());
        const NRECT r = Expected(d.view.ShownCanvasRect(), 0, 0, c.scale);
        int wrong = 0;
        for (int y = 0; y < src.Height(); y += 3)
            for (int x = 0; x < src.Width(); x += 3) {
                const uint32_t want = Inside(r, x, y) ? Peek(src, x, y).argb : 0u;
                if (Peek(*w.image32, x, y).argb != want && ++wrong < 4)
                    ADD_FAILURE() << x << "," << y << " " << std::hex << Peek(*w.image32, x, y).argb;
            }
        EXPECT_EQ(wrong, 0);
        // A preview costs what the window shows: far fewer tiles than the level has.
        const int cols = (std::min(r.x + r.width, src.Width()) - 1) / 128 - std::max(r.x, 0) / 128 + 1;
        const int rows = (std::min(r.y + r.height, src.Height()) - 1) / 128 - std::max(r.y, 0) / 128 + 1;
        EXPECT_EQ(w.image32->AllocatedTiles(), int64_t(cols) * rows);
    }
}

TEST_F(ViewFilter, OneBitLayersKeepBitsAtFullSizeAndTheirReductionBelow)
{
    CVazavLayer* ink = AddKind(d.doc, Layer1Bpp, L"i");
    ASSERT_NE(ink, nullptr);
    PaintAll(ink->Img1(), [](int x, int y) { return TBpp1{uint8_t((x / 3 + y / 2) & 1)}; });
    ink->OnUpdate(false);
    Look(1.0);
    filter.WorkUpdate({2}, CVazavViewFilter::MARGIN);
    ASSERT_TRUE(filter.WorkAt(0)->image1);
    EXPECT_FALSE(filter.WorkAt(0)->image8);
    const NRECT r = Expected(d.view.ShownCanvasRect(), 0, 0, 1.0);
    EXPECT_EQ(Peek(*filter.WorkAt(0)->image1, r.x + 40, r.y + 40).v, Peek(ink->Img1(), r.x + 40, r.y + 40).v);

    Look(0.5);
    filter.WorkUpdate({2}, CVazavViewFilter::MARGIN);
    ASSERT_TRUE(filter.WorkAt(0)->image8);
    EXPECT_FALSE(filter.WorkAt(0)->image1);
    ASSERT_NE(ink->Mipmap1().Level(1), nullptr);
    EXPECT_EQ(filter.WorkAt(0)->image8->Width(), ink->Mipmap1().Level(1)->Width());
}

// A 16-bit layer is copied like the others: its own image at full size, its
// reduction at the coarser levels, the shown region only, counted in the bytes held.
TEST_F(ViewFilter, SixteenBitLayersAreCopiedAtTheDisplayedLevel)
{
    CVazavLayer* grey = AddKind(d.doc, Layer16Bpp, L"g");
    ASSERT_NE(grey, nullptr);
    PaintAll(grey->Img16(), [](int x, int y) { return TBpp16{uint16_t(x * 53 + y * 7 + 1)}; });
    grey->OnUpdate(false);
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        Look(zoom);
        filter.WorkUpdate({2}, CVazavViewFilter::MARGIN);
        const CVazavViewFilter::Data& w = *filter.WorkAt(0);
        ASSERT_TRUE(w.image16);
        EXPECT_FALSE(w.image64 || w.image32 || w.image8 || w.image1 || w.mask16);
        const CImageTile<CImage16>* src = zoom == 1.0 ? &grey->Img16() : grey->Mipmap16().Level(1);
        ASSERT_NE(src, nullptr);
        ASSERT_EQ(w.image16->Width(), src->Width());
        const NRECT r = Expected(d.view.ShownCanvasRect(), 0, 0, filter.Scale());
        EXPECT_EQ(Peek(*w.image16, r.x + 40, r.y + 30).v, Peek(*src, r.x + 40, r.y + 30).v);
        EXPECT_NE(Peek(*src, r.x + 40, r.y + 30).v, 0);
        // Far outside the shown region nothing is copied.
        EXPECT_EQ(Peek(*w.image16, src->Width() - 1, src->Height() - 1).v, 0);
        EXPECT_EQ(filter.WorkBytes(), w.image16->AllocatedBytes());
    }
}

TEST_F(ViewFilter, EntriesFollowTheRequestAndItsOperands)
{
    // The mask is the edit operand: only the mask is copied.
    CVazavLayerMask* mask = layer->CreateMask(CVazavLayerProp::OpMask);
    ASSERT_NE(mask, nullptr);
    PaintAll(mask->Img(), [](int x, int) { return TBpp16{uint16_t(x * 50)}; });
    mask->OnUpdate();
    Look(1.0);
    filter.WorkUpdate({1, 7, 1, -1, 0}, CVazavViewFilter::MARGIN);
    ASSERT_EQ(filter.WorkNum(), 5);
    const CVazavViewFilter::Data& masked = *filter.WorkAt(0);
    ASSERT_TRUE(masked.mask16);
    EXPECT_FALSE(masked.image32);
    const NRECT shown = d.view.ShownCanvasRect();
    EXPECT_EQ(Peek(*masked.mask16, shown.x + 5, shown.y + 5).v, uint16_t((shown.x + 5) * 50));
    // Out-of-range indexes give entries without images; the first entry answers.
    for (int k : {1, 3}) {
        const CVazavViewFilter::Data& none = *filter.WorkAt(k);
        EXPECT_FALSE(none.image64 || none.image32 || none.image8 || none.image1 || none.mask16) << k;
    }
    EXPECT_EQ(filter.WorkIndex(1), 0);
    EXPECT_EQ(filter.WorkIndex(7), 1);
    EXPECT_EQ(filter.WorkIndex(0), 4);
    EXPECT_EQ(filter.WorkIndex(3), -1);
    EXPECT_EQ(filter.LayerIndex(3), -1);
    EXPECT_EQ(filter.LayerIndex(5), -1);
    EXPECT_TRUE(filter.WorkAt(4)->image32);
}

TEST_F(ViewFilter, TheFilterIsToldTheShownRegionAndTheSelectionAtThePreviewLevel)
{
    layer->SetOffset(11, 7);
    Look(0.5);
    CFilterInfo info;
    SetFilterInfoPreview(&d.view, layer, &info);
    const NRECT shown = d.view.ShownCanvasRect();
    EXPECT_EQ(info.rect.x, int((shown.x - 11) * 0.5));
    EXPECT_EQ(info.rect.y, int((shown.y - 7) * 0.5));
    EXPECT_EQ(info.rect.width, int((shown.width + 128) * 0.5));
    EXPECT_EQ(info.rect.height, int((shown.height + 128) * 0.5));
    EXPECT_EQ(info.maskOfsX, 5);
    EXPECT_EQ(info.maskOfsY, 3);
    EXPECT_EQ(info.mask, nullptr);

    // An empty selection limits nothing; one selected pixel hands over the level's mask.
    CVazavSelect* select = d.doc.AddSelect(CW, CH);
    ASSERT_NE(select, nullptr);
    select->OnUpdate();
    SetFilterInfoPreview(&d.view, layer, &info);
    EXPECT_EQ(info.mask, nullptr);
    Poke(select->Mask(), 400, 300, TBpp8{255});
    select->OnUpdate();
    SetFilterInfoPreview(&d.view, layer, &info);
    ASSERT_NE(info.mask, nullptr);
    EXPECT_EQ(info.mask, select->Mipmap().Level(1));
    Look(1.0);
    SetFilterInfoPreview(&d.view, layer, &info);
    EXPECT_EQ(info.mask, &select->Mask());
    EXPECT_EQ(info.maskOfsX, 11);
}

// A filter run on the copies shows on the canvas at the view's level while the
// layer and its pyramid keep their pixels; ending the preview frees every copy.
TEST_F(ViewFilter, TheCanvasShowsTheFilteredCopyAndTheLayerIsUnchanged)
{
    Look(0.5);
    filter.WorkUpdate(CVazavViewFilter::MARGIN);
    CFilterInfo info;
    SetFilterInfoPreview(&d.view, layer, &info);
    CImageTile<CImage32>& copy = *filter.WorkAt(0)->image32;
    // The stand-in filter: every channel inverted over the region it is given.
    for (int y = info.rect.y; y < info.rect.y + info.rect.height; ++y)
        for (int x = info.rect.x; x < info.rect.x + info.rect.width; ++x)
            if (x >= 0 && y >= 0 && x < copy.Width() && y < copy.Height())
                Poke(copy, x, y, MakeBpp32(Peek(copy, x, y).argb ^ 0x00ffffffu));

    const NRECT shown = d.view.ShownCanvasRect();
    const int tx = shown.x / 256 * 256, ty = shown.y / 256 * 256;
    CImage32 tile;
    ASSERT_TRUE(tile.Resize(128, 128));
    d.view.Draw()->Prepare();
    d.view.Draw()->GetMipmapTile(&tile, NRECT(tx, ty, 256, 256), 1, 0.5, -1);
    const CImageTile<CImage32>& level = *layer->Mipmap32().Level(1);
    int wrong = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int lx = tx / 2 + x, ly = ty / 2 + y;
            if (!Inside(info.rect, lx, ly)) continue;
            const uint32_t want = Peek(level, lx, ly).argb ^ 0x00ffffffu;
            if (tile.PixelGet(x, y).argb != want && ++wrong < 4)
                ADD_FAILURE() << lx << "," << ly << std::hex << " " << tile.PixelGet(x, y).argb << " " << want;
        }
    EXPECT_EQ(wrong, 0);
    for (int y = 0; y < CH; y += 7)
        for (int x = 0; x < CW; x += 7) ASSERT_EQ(Peek(layer->Img32(), x, y).argb, Opaque(x, y).argb);

    EXPECT_GT(filter.WorkBytes(), 0);
    filter.WorkClear();
    EXPECT_FALSE(filter.Active());
    EXPECT_EQ(filter.WorkNum(), 0);
    EXPECT_EQ(filter.WorkBytes(), 0);
}

// A view closed in the middle of a preview takes its copies with it (the leak
// checker of the sanitizer build watches this).
TEST(ViewFilterLifetime, AViewClosedDuringAPreviewFreesItsCopies)
{
    auto d = std::make_unique<NViewDoc>(400, 300, 100, 100);
    CVazavLayer* layer = AddKind(d->doc, Layer32Bpp, L"a");
    ASSERT_NE(layer, nullptr);
    PaintAll(layer->Img32(), Opaque);
    d->doc.SetActive(0);
    d->view.Filter()->WorkUpdate(CVazavViewFilter::MARGIN);
    d->view.Filter()->WorkUpdate({0, 0}, CVazavViewFilter::MARGIN);
    EXPECT_EQ(d->view.Filter()->WorkNum(), 2);
    EXPECT_GT(d->view.Filter()->WorkBytes(), 0);
    d.reset();
}

} // namespace
} // namespace zelk::test
