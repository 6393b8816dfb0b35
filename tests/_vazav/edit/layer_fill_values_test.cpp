// Pixel values of the masked fills, the layer fill, the border fill and the layer
// clear per depth and target, worked out from the colour formulas by hand: the
// shape fills' channel average against the layer fill's luminance, the 1-bit split
// at luminance 127/128 and coverage 128, colour 0 erasing, alpha protection,
// partial coverage, and where the undo step and the paint land.
#include "_vazav/edit/edit_layer_fill.h"
#include "_vazav/edit/vazav_act.h"
#include "tests/_vazav/edit/edit_test_canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace zelk::test {
namespace {

// One pixel of the layer's own image, widened to 64 bits.
uint64_t PixelOf(CVazavLayer& l, int x, int y)
{
    // The default branch reads the 32-bit image for every type not listed, so the helper is meant
    // for raster layers only.
    switch (l.Type()) {
    case Layer1Bpp: return Peek(l.Img1(), x, y).v;
    case Layer8Bpp: return Peek(l.Img8(), x, y).v;
    case Layer16Bpp: return Peek(l.Img16(), x, y).v;
    case Layer64Bpp: return Peek(l.Img64(), x, y).argb;
    default: return Peek(l.Img32(), x, y).argb;
    }
}

// The counterpart of PixelOf: v is cut to the layer's depth. It writes to the image directly and
// is given no history, so setting up a case adds no undo step.
void SetPixel(CVazavLayer& l, int x, int y, uint64_t v)
{
    switch (l.Type()) {
    case Layer1Bpp: Poke(l.Img1(), x, y, TBpp1{uint8_t(v)}); break;
    case Layer8Bpp: Poke(l.Img8(), x, y, TBpp8{uint8_t(v)}); break;
    case Layer16Bpp: Poke(l.Img16(), x, y, TBpp16{uint16_t(v)}); break;
    case Layer64Bpp: Poke(l.Img64(), x, y, MakeBpp64(v)); break;
    default: Poke(l.Img32(), x, y, MakeBpp32(uint32_t(v))); break;
    }
}

// Channels of a packed pixel each within tol of the expectation (for mixes whose
// last bit depends on the rounding form).
bool Near(uint64_t got, uint64_t want, int bitsPerChannel, int tol)
{
    // Single-channel values are compared whole. The unsigned difference is read as signed, so 49
    // against 50 gives -1 and not a huge number. The early return also keeps the shift below from
    // reaching 64, which C++ leaves undefined.
    if (bitsPerChannel >= 64) return std::llabs(static_cast<long long>(got - want)) <= tol;
    const uint64_t mask = (uint64_t(1) << bitsPerChannel) - 1;
    // Channels are compared one at a time, because one level of alpha is a large step in the
    // packed value: 0x80123456 and 0x7F123456 differ by 0x01000000 but pass with a tolerance of 1.
    // For 32-bit pixels the upper half is 0 on both sides.
    for (int shift = 0; shift < 64; shift += bitsPerChannel) {
        const long a = long((got >> shift) & mask), b = long((want >> shift) & mask);
        if (std::labs(a - b) > tol) return false;
    }
    return true;
}

// Gives the channel width Near needs: 16 or 8 for packed colours, and 64 for depths with one
// channel, which makes Near compare the value as a whole.
int ChannelBits(TLayerType kind)
{
    switch (kind) {
    case Layer64Bpp: return 16;
    case Layer32Bpp: return 8;
    default: return 64;
    }
}

// Luminance of a grey g by the 16-bit weights, and the colours on both sides of
// the 1-bit split.
constexpr uint32_t kGrey127 = 0xFF7F7F7Fu, kGrey128 = 0xFF808080u;
// Pure red: channel average 85, luminance (255 * 19595) / 65536 = 76.
constexpr uint32_t kRed = 0xFFFF0000u;

// One fill of a shape. The before value is put on a pixel inside the shape and on one outside;
// expected holds for the inner one, in the layer's own format. A tol of 0 asks for the exact
// value, and 1 allows for rounding where coverage is partial.
struct NFillCase {
    const char* name;
    TLayerType kind;
    bool protectAlpha;
    uint32_t colour;
    uint8_t coverage;
    uint64_t before;
    uint64_t expected;
    int tol;
};

// The shape fills (the member for the layer's depth through a fill mask).
const NFillCase kMaskedFills[] = {
    {"colour over transparent", Layer32Bpp, false, 0xFF204080u, 255, 0, 0xFF204080u, 0},
    {"colour keeps alpha when protected", Layer32Bpp, true, 0xFF204080u, 255, 0x80FFFFFFu, 0x80204080u, 0},
    {"colour 0 erases even when protected", Layer32Bpp, true, 0, 255, 0xFF123456u, 0, 0},
    {"colour 0 lowers alpha by the coverage", Layer32Bpp, false, 0, 128, 0xFF123456u, 0x7F123456u, 1},
    {"half coverage on transparent", Layer32Bpp, false, 0xFF204080u, 128, 0, 0x80204080u, 1},
    {"64-bit colour widened", Layer64Bpp, false, 0xFF204080u, 255, 0, 0xFFFF202040408080ull, 0},
    {"64-bit colour 0 erases", Layer64Bpp, false, 0, 255, 0xFFFF111122223333ull, 0, 0},
    {"8-bit white paints 0", Layer8Bpp, false, 0xFFFFFFFFu, 255, 200, 0, 0},
    {"8-bit black paints 255", Layer8Bpp, false, 0xFF000000u, 255, 0, 255, 0},
    {"8-bit takes the channel average", Layer8Bpp, false, kRed, 255, 0, 255 - 85, 0},
    {"8-bit colour 0 lowers by the coverage", Layer8Bpp, false, 0, 100, 150, 50, 0},
    {"16-bit black at 16 bits", Layer16Bpp, false, 0xFF000000u, 255, 0, 65535, 0},
    {"16-bit takes the channel average", Layer16Bpp, false, kRed, 255, 0, (255 - 85) * 257, 0},
    {"16-bit colour 0 lowers by the coverage", Layer16Bpp, false, 0, 100, 40000, 40000 - 100 * 257, 1},
    {"1-bit luminance 127 sets", Layer1Bpp, false, kGrey127, 255, 0, 1, 0},
    {"1-bit luminance 128 clears", Layer1Bpp, false, kGrey128, 255, 1, 0, 0},
    {"1-bit coverage 127 changes nothing", Layer1Bpp, false, kGrey127, 127, 0, 0, 0},
    {"1-bit coverage 128 sets", Layer1Bpp, false, kGrey127, 128, 0, 1, 0},
    {"1-bit colour 0 clears", Layer1Bpp, false, 0, 255, 1, 0, 0},
};

// Grey layers store density, so white gives 0 and black the maximum. Pure red averages 255 / 3 =
// 85 and gives 170, or 170 * 257 = 43690 at 16 bits. Colour 0 erases by subtraction: 150 less a
// coverage of 100 leaves 50, and alpha 255 less 128 leaves 0x7F.
TEST(MaskedFill, ValuesPerDepth)
{
    for (const NFillCase& t : kMaskedFills) {
        NEditCanvas c(t.kind);
        c.layer->SetProtectAlpha(t.protectAlpha);
        SetPixel(*c.layer, 25, 25, t.before);
        // The shape covers 20 to 39 both ways, so x = 60 lies outside it and has to keep its
        // value.
        SetPixel(*c.layer, 60, 25, t.before);
        CImageTile<CImage8> mask;
        NEditCanvas::FillMask(mask, NRECT(20, 20, 20, 20), t.coverage);
        CVazavAct::FillCurrent(MakeBpp32(t.colour), mask, &c.doc, &c.undo, "Fill (Rect)");
        EXPECT_TRUE(Near(PixelOf(*c.layer, 25, 25), t.expected, ChannelBits(t.kind), t.tol))
            << t.name << ": got " << std::hex << PixelOf(*c.layer, 25, 25);
        EXPECT_EQ(PixelOf(*c.layer, 60, 25), t.before) << t.name << ": outside the shape";
        EXPECT_EQ(c.LastName(), "Fill (Rect)") << t.name;
    }
}

// The shape runs from x 10 to 199 and the selection from 150 to 289. With tiles of 128 pixels they
// share only column 1 of row 0, so the returned rectangle is that whole tile and not the tighter
// area that was painted.
TEST(MaskedFill, SelectionLimitsThePaintAndTheUndoRectIsTheTileOverlap)
{
    NEditCanvas c(Layer32Bpp);
    // Shape over tile columns 0 and 1, selection over columns 1 and 2.
    CImageTile<CImage8> mask;
    // The mask covers rows 10 to 49 and the selection rows 20 to 39, which leaves pixels such as
    // 155, 45 in the shape but unselected.
    NEditCanvas::FillMask(mask, NRECT(10, 10, 190, 40), 255);
    c.Select(NRECT(150, 20, 140, 20), 255);
    c.Select(NRECT(160, 60, 10, 10), 128); // half selected, outside the shape
    const NRECT r = CVazavAct::Fill32_(MakeBpp32(0xFF0000FFu), mask, &c.doc, &c.undo, "Fill (Rect)");
    EXPECT_EQ(r.x, 128);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 128);
    EXPECT_EQ(r.height, 128);
    EXPECT_EQ(Peek(c.layer->Img32(), 155, 25).argb, 0xFF0000FFu);
    // Inside the painted rectangle but outside the selection: untouched.
    EXPECT_EQ(Peek(c.layer->Img32(), 140, 25).argb, 0u);
    EXPECT_EQ(Peek(c.layer->Img32(), 155, 45).argb, 0u);
    // The fill mask is left limited by the selection.
    EXPECT_EQ(Peek(mask, 140, 25).v, 0);
    // The fill works on the caller's mask in place, so a caller that wants to use the shape again
    // has to keep a copy.
    EXPECT_EQ(Peek(mask, 155, 25).v, 255);
}

// Black on an empty 8-bit layer leaves the coverage itself as the value, so the pixel shows
// directly how selection and shape were combined.
TEST(MaskedFill, HalfSelectionGivesHalfCoverage)
{
    NEditCanvas c(Layer8Bpp);
    CImageTile<CImage8> mask;
    NEditCanvas::FillMask(mask, NRECT(0, 0, 64, 64), 255);
    c.Select(NRECT(0, 0, 64, 64), 128);
    CVazavAct::Fill8_(MakeBpp32(0xFF000000u), mask, &c.doc, &c.undo, "Fill (Rect)");
    // max(0, 255 - (255 - 128)) = 128 of value 255 over 0.
    EXPECT_NEAR(int(Peek(c.layer->Img8(), 10, 10).v), 128, 1);
}

// The shape is given in canvas coordinates and the layer stores its own: canvas 50, 60 less the
// offset 5, 7 is layer pixel 45, 53.
TEST(MaskedFill, ALayerAtAnOffsetIsPaintedAtTheCanvasPosition)
{
    NEditCanvas c(Layer32Bpp);
    c.layer->SetOffset(5, 7);
    CImageTile<CImage8> mask;
    NEditCanvas::FillMask(mask, NRECT(50, 60, 4, 4), 255);
    const NRECT r = CVazavAct::Fill32_(MakeBpp32(0xFF00FF00u), mask, &c.doc, &c.undo, "Fill (Rect)");
    EXPECT_EQ(Peek(c.layer->Img32(), 45, 53).argb, 0xFF00FF00u);
    // Layer pixel 50, 60 would be painted if the offset were ignored; it belongs to canvas
    // position 55, 67, outside the shape.
    EXPECT_EQ(Peek(c.layer->Img32(), 50, 60).argb, 0u);
    // The rectangle is the canvas tile at 0, 0 expressed in layer coordinates, so it starts at
    // minus the offset and may be negative.
    EXPECT_EQ(r.x, -5);
    EXPECT_EQ(r.y, -7);
    EXPECT_EQ(r.width, 128);
    ASSERT_NE(c.Undo(), 0);
    EXPECT_EQ(Peek(c.layer->Img32(), 45, 53).argb, 0u);
}

// Layer and mask have different offsets, so using the layer's by mistake would paint the wrong
// place. The expected positions are read back from the mask through OfsX and OfsY.
TEST(MaskedFill, AMaskFillUsesTheMasksOwnOffset)
{
    NEditCanvas c(Layer32Bpp);
    c.layer->SetOffset(5, 7);
    CVazavLayerMask* m = c.layer->CreateMask(CVazavLayerProp::OpMask);
    ASSERT_NE(m, nullptr);
    m->SetOffset(3, 4);
    CImageTile<CImage8> mask;
    NEditCanvas::FillMask(mask, NRECT(50, 60, 4, 4), 255);
    const NRECT r = CVazavAct::FillMask_(MakeBpp32(0xFF000000u), mask, &c.doc, &c.undo, "Fill Mask (Rect)");
    EXPECT_EQ(Peek(m->Img(), 50 - m->OfsX(), 60 - m->OfsY()).v, 65535);
    EXPECT_EQ(r.x, -m->OfsX());
    EXPECT_EQ(r.y, -m->OfsY());
    // The step has to be recorded as a mask step, since the pixels it must bring back are the
    // mask's and not the layer's.
    EXPECT_EQ(c.undo.NextUndo()->m_kind, UndoMaskRect);
}

// A mask value of 128 mixes the two images: (200 * 128 + 100 * 127) / 255 = 150. At 255 the source
// replaces the target, and where the mask was not set the target stays at 100.
TEST(MaskedFill, ApplyWithMaskBlendsByTheMaskValue)
{
    CImageTile<CImage8> source, target, mask;
    source.Resize(16, 16);
    target.Resize(16, 16);
    mask.Resize(16, 16);
    NEditCanvas::Paint(source, NRECT(16, 16), TBpp8{200});
    NEditCanvas::Paint(target, NRECT(16, 16), TBpp8{100});
    Poke(mask, 1, 1, TBpp8{128});
    Poke(mask, 2, 1, TBpp8{255});
    CVazavAct::ApplyWithMask8(NRECT(16, 16), source, target, mask, 0, 0);
    EXPECT_EQ(Peek(target, 1, 1).v, (200 * 128 + 127 * 100) / 255);
    EXPECT_EQ(Peek(target, 2, 1).v, 200);
    EXPECT_EQ(Peek(target, 3, 1).v, 100);

    CImageTile<CImage1> src1, dst1;
    src1.Resize(16, 16);
    dst1.Resize(16, 16);
    Poke(src1, 1, 1, TBpp1{1});
    Poke(src1, 4, 4, TBpp1{1});
    // The same mask serves the 1-bit images, where there is nothing to mix: the 128 left at 1, 1
    // copies the source bit, and 127 here keeps the target's bit.
    Poke(mask, 4, 4, TBpp8{127});
    CVazavAct::ApplyWithMask1(NRECT(16, 16), src1, dst1, mask, 0, 0);
    EXPECT_EQ(Peek(dst1, 1, 1).v, 1);
    EXPECT_EQ(Peek(dst1, 4, 4).v, 0);
}

// Counts the set bits within r, given in the image's own coordinates; the right and bottom edges
// are exclusive.
int BitsSet(const CImageTile<CImage1>& image, const NRECT& r)
{
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) n += Peek(image, x, y).v != 0;
    return n;
}

// The exact dot pattern is not fixed here, only the share of set pixels. Half coverage has to give
// a mixture, anywhere from 25 to 75 percent. A selection is not screened in this way: it acts as a
// switch at 128, so 100 keeps the bits and 128 sets all of them.
TEST(MaskedFill, HalftoneFillSetsTheScreensDots)
{
    const NRECT shape(20, 20, 64, 64);
    struct {
        const char* name;
        uint32_t colour;
        // A selection of 0 means that none is made, which leaves the fill unlimited.
        uint8_t coverage, selection;
        uint8_t before;
        int lowShare, highShare; // percent of the shape's pixels set afterwards
    } const cases[] = {
        {"full coverage sets every bit", 0xFF000000u, 255, 0, 0, 100, 100},
        {"colour 0 counts as black", 0, 255, 0, 0, 100, 100},
        {"a light colour clears the dots", 0xFF808080u, 255, 0, 1, 0, 0},
        {"half coverage gives a screen", 0xFF000000u, 128, 0, 0, 25, 75},
        {"selection below 128 keeps the bits", 0xFF000000u, 255, 100, 0, 0, 0},
        {"selection from 128 on", 0xFF000000u, 255, 128, 0, 100, 100},
    };
    for (const auto& t : cases) {
        NEditCanvas c(Layer1Bpp);
        NEditCanvas::Paint(c.layer->Img1(), shape, TBpp1{t.before});
        if (t.selection) c.Select(shape, t.selection);
        CImageTile<CImage8> mask;
        NEditCanvas::FillMask(mask, shape, t.coverage);
        CVazavAct::Fill1HT_(MakeBpp32(t.colour), mask, 10, 72, &c.doc, &c.undo, "Fill (Rect)");
        // The division rounds down, so 100 is reached only when each of the 4096 pixels is set,
        // while up to 40 stray pixels still count as 0.
        const int share = BitsSet(c.layer->Img1(), shape) * 100 / (shape.width * shape.height);
        EXPECT_GE(share, t.lowShare) << t.name;
        EXPECT_LE(share, t.highShare) << t.name;
        EXPECT_EQ(Peek(c.layer->Img1(), 100, 100).v, 0) << t.name << ": outside the shape";
    }
}

// ---- layer fill ----

struct NLayerFillCase {
    const char* name;
    TLayerType kind;
    bool protectAlpha;
    uint32_t colour;
    uint8_t selection; // 0: nothing selected
    uint64_t before;
    uint64_t expected;
    int tol;
};

// Here grey layers take the luminance: red gives 76 and is stored as 255 - 76 = 179, where a shape
// fill stores 170. A 1-bit layer does not look at the colour, so even white sets the bit, provided
// the selection is at least 128 or nothing is selected.
const NLayerFillCase kLayerFills[] = {
    {"colour, nothing selected", Layer32Bpp, false, 0xFF204080u, 0, 0, 0xFF204080u, 0},
    {"protected transparent stays", Layer32Bpp, true, 0xFF204080u, 0, 0, 0, 0},
    {"protected keeps its alpha", Layer32Bpp, true, 0xFF204080u, 0, 0x80FFFFFFu, 0x80204080u, 0},
    {"half selected", Layer32Bpp, false, 0xFF204080u, 128, 0, 0x80204080u, 1},
    {"64-bit in the selection", Layer64Bpp, false, 0xFF204080u, 255, 0, 0xFFFF202040408080ull, 0},
    {"8-bit takes the luminance", Layer8Bpp, false, kRed, 255, 0, 255 - 76, 0},
    {"8-bit, nothing selected", Layer8Bpp, false, kRed, 0, 0, 255 - 76, 0},
    {"16-bit at 16 bits", Layer16Bpp, false, kRed, 255, 0, (255 - 76) * 257, 0},
    {"1-bit sets even for white", Layer1Bpp, false, 0xFFFFFFFFu, 200, 0, 1, 0},
    {"1-bit below 128 selected stays", Layer1Bpp, false, 0xFFFFFFFFu, 100, 0, 0, 0},
    {"1-bit, nothing selected", Layer1Bpp, false, 0xFFFFFFFFu, 0, 0, 1, 0},
};

// Besides the value, each case checks the returned update code, the step's name and that one undo
// brings the old pixel back.
TEST(LayerFill, ValuesPerDepth)
{
    for (const NLayerFillCase& t : kLayerFills) {
        NEditCanvas c(t.kind);
        c.layer->SetProtectAlpha(t.protectAlpha);
        SetPixel(*c.layer, 25, 25, t.before);
        if (t.selection) c.Select(NRECT(20, 20, 20, 20), t.selection);
        ASSERT_EQ(EventLayerFill(*c.ev, MakeBpp32(t.colour)), EDIT_LAYER_PIXELS_UPDATE) << t.name;
        EXPECT_TRUE(Near(PixelOf(*c.layer, 25, 25), t.expected, ChannelBits(t.kind), t.tol))
            << t.name << ": got " << std::hex << PixelOf(*c.layer, 25, 25);
        // Without a selection the fill covers the whole layer, so there is no outside to check.
        if (t.selection) EXPECT_EQ(PixelOf(*c.layer, 60, 25), 0u) << t.name << ": outside the selection";
        EXPECT_EQ(c.LastName(), "Fill (Selected)");
        ASSERT_NE(c.Undo(), 0);
        EXPECT_EQ(PixelOf(*c.layer, 25, 25), t.before) << t.name << ": undone";
    }
}

// A fill of the whole layer needs no pixel storage: each cell keeps just its colour, and Tile
// returns null.
TEST(LayerFill, NothingSelectedLeavesEveryTileFlat)
{
    NEditCanvas c(Layer32Bpp);
    // This pixel gives one cell a real tile beforehand, so the fill has to drop it and the undo
    // has to restore its contents.
    SetPixel(*c.layer, 200, 200, 0xFF010203u);
    ASSERT_NE(EventLayerFill(*c.ev, MakeBpp32(0xFF102030u)), 0);
    for (int row = 0; row < c.layer->Img32().TileRows(); ++row)
        for (int col = 0; col < c.layer->Img32().TileCols(); ++col) {
            EXPECT_EQ(c.layer->Img32().Tile(col, row), nullptr);
            EXPECT_EQ(c.layer->Img32().TileColor(col, row).argb, 0xFF102030u);
        }
    ASSERT_NE(c.Undo(), 0);
    EXPECT_EQ(PixelOf(*c.layer, 200, 200), 0xFF010203u);
    EXPECT_EQ(PixelOf(*c.layer, 10, 10), 0u);
}

// A mask takes the colour as a grey layer does, at 16 bits: (255 - 76) * 257 = 46003. The layer's
// own pixel at that place stays 0, as the edit goes to the mask alone.
TEST(LayerFill, AMaskFillTakesTheLuminanceAtTheMasksOffset)
{
    NEditCanvas c(Layer32Bpp);
    CVazavLayerMask* m = c.layer->CreateMask(CVazavLayerProp::OpMask);
    ASSERT_NE(m, nullptr);
    m->SetOffset(3, 4);
    c.Select(NRECT(20, 20, 10, 10), 255);
    ASSERT_NE(EventLayerFill(*c.ev, MakeBpp32(kRed)), 0);
    EXPECT_EQ(Peek(m->Img(), 25 - m->OfsX(), 25 - m->OfsY()).v, (255 - 76) * 257);
    EXPECT_EQ(PixelOf(*c.layer, 25, 25), 0u);
    EXPECT_EQ(c.undo.NextUndo()->m_kind, UndoMaskRect);
}

// Each case spoils one condition on a fresh canvas that would otherwise accept the fill. The
// history and a pixel are checked along with the return value, so a fill that works and still
// answers 0 is noticed.
TEST(LayerFill, Refusals)
{
    struct {
        const char* name;
        void (*prepare)(NEditCanvas&);
    } const cases[] = {
        {"hidden", [](NEditCanvas& c) { c.layer->SetVisible(false); }},
        {"locked", [](NEditCanvas& c) { c.layer->SetLocked(true); }},
        {"button held", [](NEditCanvas& c) { c.ev->Mouse()->SetMouseDown(true); }},
    };
    for (const auto& t : cases) {
        NEditCanvas c(Layer32Bpp);
        t.prepare(c);
        EXPECT_EQ(EventLayerFill(*c.ev, MakeBpp32(0xFF000000u)), 0) << t.name;
        EXPECT_EQ(c.undo.Count(), 0) << t.name;
        EXPECT_EQ(PixelOf(*c.layer, 1, 1), 0u) << t.name;
    }
}

TEST(LayerFill, EveryActionRefusesWithoutACurrentLayer)
{
    NEditCanvas c(Layer32Bpp);
    // The border fill also refuses when nothing is selected, so a selection is made to leave the
    // missing layer as the reason.
    c.Select(NRECT(0, 0, 10, 10), 255);
    // Erasing the only layer leaves the document without a current one, which the actions have to
    // test for before they use it.
    ASSERT_TRUE(c.doc.EraseLayer(0));
    ASSERT_EQ(c.doc.ActiveLayer(), nullptr);
    EXPECT_EQ(EventLayerFill(*c.ev, MakeBpp32(0xFF000000u)), 0);
    EXPECT_EQ(EventLayerFillBorder(*c.ev, MakeBpp32(0xFF000000u), FillBorderOn, 3, true, nullptr), 0);
    EXPECT_EQ(EventLayerClear_One(*c.ev), 0);
    EXPECT_EQ(EventLayerClear(*c.ev), 0);
    CImageTile<CImage8> mask;
    NEditCanvas::FillMask(mask, NRECT(0, 0, 10, 10), 255);
    EXPECT_TRUE(CVazavAct::FillCurrent(MakeBpp32(0xFF000000u), mask, &c.doc, &c.undo, "Fill (Rect)").IsNull());
    EXPECT_EQ(c.undo.Count(), 0);
}

// ---- border fill ----

struct NBorderCase {
    const char* name;
    int position, width;
    int first, last; // the band's columns on the left side of a 50-pixel square at 100
};

// The square covers 100 to 149. On the edge, the selection is grown by half the width rounded up
// and eroded by half rounded down: width 5 gives 3 columns outside and 2 inside, 97 to 101, and
// width 1 gives only column 99.
TEST(BorderFill, BandPerPosition)
{
    const NBorderCase cases[] = {
        {"inside", FillBorderInside, 3, 100, 102},
        {"outside", FillBorderOutside, 2, 98, 99},
        {"on the edge, width 5: grow 3, erode 2", FillBorderOn, 5, 97, 101},
        {"on the edge, width 1: grow 1, erode 0", FillBorderOn, 1, 99, 99},
    };
    for (const NBorderCase& t : cases) {
        NEditCanvas c(Layer8Bpp);
        c.Select(NRECT(100, 100, 50, 50), 255);
        ASSERT_EQ(EventLayerFillBorder(*c.ev, MakeBpp32(0xFF000000u), t.position, t.width, false, nullptr),
                  EDIT_LAYER_PIXELS_UPDATE)
            << t.name;
        // Row 125 crosses the square at half height, away from the corners, so the band's columns
        // depend on the left side alone.
        for (int x = 90; x < 125; ++x)
            EXPECT_EQ(PixelOf(*c.layer, x, 125), (x >= t.first && x <= t.last) ? 255u : 0u) << t.name << " x " << x;
        EXPECT_EQ(c.LastName(), "Fill (Border)");
    }
}

// Unlike the layer fill, which leaves a protected transparent pixel at 0, the border fill paints
// it in full. Column 99 lies in the outer band of 98 to 99.
TEST(BorderFill, PaintsOverTransparentPixelsWhateverTheAlphaProtection)
{
    NEditCanvas c(Layer32Bpp);
    c.layer->SetProtectAlpha(true);
    c.Select(NRECT(100, 100, 50, 50), 255);
    ASSERT_NE(EventLayerFillBorder(*c.ev, MakeBpp32(0xFF204080u), FillBorderOutside, 2, false, nullptr), 0);
    EXPECT_EQ(PixelOf(*c.layer, 99, 125), 0xFF204080u);
}

TEST(BorderFill, Refusals)
{
    NEditCanvas none(Layer32Bpp);
    EXPECT_EQ(EventLayerFillBorder(*none.ev, MakeBpp32(0xFF000000u), FillBorderOn, 4, false, nullptr), 0);
    // This canvas has a selection, so the refusal comes from the layer having no pixels to paint.
    NEditCanvas vector(LayerVector);
    vector.Select(NRECT(10, 10, 10, 10), 255);
    EXPECT_EQ(EventLayerFillBorder(*vector.ev, MakeBpp32(0xFF000000u), FillBorderOn, 4, false, nullptr), 0);
    EXPECT_EQ(none.undo.Count() + vector.undo.Count(), 0);
    // No mouse test for the border fill.
    NEditCanvas held(Layer8Bpp);
    held.Select(NRECT(10, 10, 10, 10), 255);
    held.ev->Mouse()->SetMouseDown(true);
    EXPECT_NE(EventLayerFillBorder(*held.ev, MakeBpp32(0xFF000000u), FillBorderOn, 4, false, nullptr), 0);
}

// ---- clear ----

struct NClearCase {
    const char* name;
    TLayerType kind;
    uint8_t selection;
    uint64_t before;
    uint64_t expected;
    int tol;
};

// Clearing lowers alpha or density by the selection's value: 255 - 128 = 0x7F, 150 - 100 = 50, and
// 40000 - 25700 = 14300 at 16 bits. One bit cannot be lowered in part, so it changes from 128 on.
// A selection of 0 means nothing is selected, and then the whole layer is cleared.
const NClearCase kClears[] = {
    {"fully selected colour", Layer32Bpp, 255, 0xFF112233u, 0, 0},
    {"soft edge lowers alpha", Layer32Bpp, 128, 0xFF112233u, 0x7F112233u, 1},
    {"64-bit", Layer64Bpp, 255, 0xFFFF111122223333ull, 0, 0},
    {"8-bit subtracts the coverage", Layer8Bpp, 100, 150, 50, 0},
    {"16-bit at 16 bits", Layer16Bpp, 100, 40000, 40000 - 100 * 257, 1},
    {"1-bit edge below 128 stays", Layer1Bpp, 127, 1, 1, 0},
    {"1-bit at 128 clears", Layer1Bpp, 128, 1, 0, 0},
    {"nothing selected", Layer32Bpp, 0, 0xFF112233u, 0, 0},
};

TEST(LayerClear, ValuesPerDepth)
{
    for (const NClearCase& t : kClears) {
        NEditCanvas c(t.kind);
        SetPixel(*c.layer, 25, 25, t.before);
        SetPixel(*c.layer, 60, 25, t.before);
        if (t.selection) c.Select(NRECT(20, 20, 20, 20), t.selection);
        ASSERT_EQ(EventLayerClear(*c.ev), EDIT_LAYER_PIXELS_UPDATE) << t.name;
        EXPECT_TRUE(Near(PixelOf(*c.layer, 25, 25), t.expected, ChannelBits(t.kind), t.tol))
            << t.name << ": got " << std::hex << PixelOf(*c.layer, 25, 25);
        // The pixel at x = 60 lies outside the selection and survives, but is cleared with the
        // rest when nothing is selected.
        EXPECT_EQ(PixelOf(*c.layer, 60, 25), t.selection ? t.before : 0u) << t.name;
        EXPECT_EQ(c.LastName(), "Clear (Selected)");
        ASSERT_NE(c.Undo(), 0);
        EXPECT_EQ(PixelOf(*c.layer, 25, 25), t.before) << t.name << ": undone";
    }
}

// Pixel 150, 140 lies in the tile at column 1, row 1, which starts at 128, 128. The other tiles
// are empty already, so the step saves this one alone, and the clear releases the tile instead of
// filling it with zeros.
TEST(LayerClear, NothingSelectedRecordsOnlyThePaintedTiles)
{
    NEditCanvas c(Layer32Bpp);
    SetPixel(*c.layer, 150, 140, 0xFF112233u);
    ASSERT_NE(EventLayerClear_One(*c.ev), 0);
    const CUndoData* step = c.undo.NextUndo();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->m_rect.x, 128);
    EXPECT_EQ(step->m_rect.y, 128);
    EXPECT_EQ(step->m_rect.width, 128);
    EXPECT_EQ(c.layer->Img32().Tile(1, 1), nullptr);
    EXPECT_EQ(PixelOf(*c.layer, 150, 140), 0u);
}

// The two forms treat a half-selected mask differently. The single form scales the value: 40000 -
// 20078 = 19922. The list form subtracts the selection at 16 bits: 40000 - 32896 = 7104. Moving a
// caller from one form to the other therefore changes the picture.
TEST(LayerClear, MaskSingleFormHalvesAndListFormSubtracts)
{
    struct {
        const char* name;
        bool many;
        int expected;
    } const cases[] = {
        // 40000 - 40000 * (128 * 257) / 65535 and 40000 - 128 * 257.
        {"one layer", false, 40000 - int(40000ll * 128 * 257 / 65535)},
        {"list", true, 40000 - 128 * 257},
    };
    for (const auto& t : cases) {
        NEditCanvas c(Layer32Bpp);
        CVazavLayerMask* m = c.layer->CreateMask(CVazavLayerProp::OpMask);
        ASSERT_NE(m, nullptr);
        NEditCanvas::Paint(m->Img(), NRECT(0, 0, 64, 64), TBpp16{40000});
        c.Select(NRECT(0, 0, 64, 64), 128);
        if (t.many) EventLayerClear_Many(*c.ev, {0});
        else EventLayerClear_One(*c.ev);
        EXPECT_NEAR(int(Peek(m->Img(), 10, 10).v), t.expected, 2) << t.name;
    }
}

// The layers have different depths but have to be cleared and restored by a single step, whose
// name tells whether a selection limited it.
TEST(LayerClear, TwoSelectedLayersShareOneStep)
{
    for (bool selected : {true, false}) {
        NEditCanvas c(Layer32Bpp);
        CVazavLayer* wide = c.AddLayer(Layer64Bpp);
        SetPixel(*c.layer, 25, 25, 0xFF112233u);
        SetPixel(*wide, 25, 25, 0xFFFF111122223333ull);
        c.doc.Layers().set_selected(0, true);
        c.doc.Layers().set_selected(1, true);
        if (selected) c.Select(NRECT(20, 20, 20, 20), 255);
        // With several layers the action returns 0 although it did its work, so 0 cannot be read
        // as a refusal here; the history and the pixels decide.
        EXPECT_EQ(EventLayerClear(*c.ev), 0);
        EXPECT_EQ(c.undo.Count(), 1);
        EXPECT_EQ(c.LastName(), selected ? "Clear (Many R)" : "Clear (Many)");
        EXPECT_EQ(PixelOf(*c.layer, 25, 25), 0u);
        EXPECT_EQ(PixelOf(*wide, 25, 25), 0u);
        ASSERT_NE(c.Undo(), 0);
        EXPECT_EQ(PixelOf(*c.layer, 25, 25), 0xFF112233u);
        EXPECT_EQ(PixelOf(*wide, 25, 25), 0xFFFF111122223333ull);
    }
}

// The list form is for several selected layers. With just one selected the current layer is
// cleared, even when the selected one is another, and the return value is that of a single clear.
TEST(LayerClear, OneSelectedLayerThatIsNotCurrentClearsTheCurrent)
{
    NEditCanvas c(Layer32Bpp);
    CVazavLayer* other = c.AddLayer(Layer32Bpp);
    SetPixel(*c.layer, 25, 25, 0xFF112233u);
    SetPixel(*other, 25, 25, 0xFF445566u);
    c.doc.Layers().set_current(0);
    c.doc.Layers().set_selected(0, false);
    c.doc.Layers().set_selected(1, true);
    EXPECT_EQ(EventLayerClear(*c.ev), EDIT_LAYER_PIXELS_UPDATE);
    EXPECT_EQ(PixelOf(*c.layer, 25, 25), 0u);
    EXPECT_EQ(PixelOf(*other, 25, 25), 0xFF445566u);
}

// Clears the selected area through the stack, whichever layer is current. The hidden layer is
// passed over, and the bottom one has its pixel in tile 0, 0 while the selection lies in tile 1,
// 1. What was cleared forms one step, and the return value is 0 as for several layers.
TEST(LayerClear, ThroughClearsOnlyTouchedOpenLayers)
{
    NEditCanvas c(Layer32Bpp);
    CVazavLayer* top = c.AddLayer(Layer8Bpp);
    CVazavLayer* hidden = c.AddLayer(Layer32Bpp);
    SetPixel(*c.layer, 10, 10, 0xFF112233u); // bottom: outside the selection's tiles
    SetPixel(*top, 200, 200, 90);
    SetPixel(*hidden, 200, 200, 0xFF445566u);
    hidden->SetVisible(false);
    c.Select(NRECT(190, 190, 20, 20), 255);
    EXPECT_EQ(EventLayerClearThrough(*c.ev), 0);
    EXPECT_EQ(PixelOf(*top, 200, 200), 0u);
    EXPECT_EQ(PixelOf(*hidden, 200, 200), 0xFF445566u);
    EXPECT_EQ(PixelOf(*c.layer, 10, 10), 0xFF112233u);
    EXPECT_EQ(c.undo.Count(), 1);
}

// A refusal returns 0, as a clear of several layers does, so the untouched pixel and the empty
// history are what show that nothing was done.
TEST(LayerClear, RefusedWhileAButtonIsHeld)
{
    NEditCanvas c(Layer32Bpp);
    SetPixel(*c.layer, 5, 5, 0xFF112233u);
    c.ev->Mouse()->SetMouseDown(true);
    EXPECT_EQ(EventLayerClear(*c.ev), 0);
    EXPECT_EQ(PixelOf(*c.layer, 5, 5), 0xFF112233u);
    EXPECT_EQ(c.undo.Count(), 0);
}

} // namespace
} // namespace zelk::test
