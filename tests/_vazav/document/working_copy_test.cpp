/*
 * Checks the copies that let a brush stroke be cancelled: the document's working copy of the
 * active layer, the tiles each layer saves for itself, and the matching copies of the selection
 * and the layer mask. A typed fixture runs one stroke scenario over six layer kinds: activation
 * fills the working copy, the stroke changes the layer alone, and then either a cancel writes old
 * pixels back or the stroke end carries the new ones into the copy. The later tests cover the
 * edges of the whole-image and rectangle calls, such as a copy of the wrong size, a copy of
 * another layer, or no layer. Tile pointers are compared as well as pixels, because a cell holds
 * either a pixel tile or one flat colour.
 */
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/core/image_sample_util.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

using namespace zelk;
using zelk::test::AddKind;
using zelk::test::ImageSample;
using zelk::test::NDoc;
using zelk::test::Peek;
using zelk::test::Poke;

namespace {

// The fixed coordinates below need a tile size from 126 to 129: pixel (250, 120) has to lie in
// cell (1, 0), and a row from x 120 to 259 has to reach cell 2.
constexpr int kTile = IMAGE_TILE_SIZE;
// Three by three cells, the right and bottom ones partial.
constexpr int kW = 300;
// Like the width, more than two tiles, so cell (1, 1) is a complete cell that one fill can make
// uniform.
constexpr int kH = 260;

// Counts the cells that own a pixel tile. A flat cell returns null whatever its colour, so the
// result tells how an image is stored, not whether it is empty.
template <class T>
int PresentTiles(const CImageTile<T>& img)
{
    int n = 0;
    for (int r = 0; r < img.TileRows(); ++r)
        for (int c = 0; c < img.TileCols(); ++c) n += img.Tile(c, r) ? 1 : 0;
    return n;
}

// The images of one layer kind: its own image, its stroke-start copy, the
// document's working copy and its pyramid.
#define DEPTH_IMAGES(N)                                                                   \
    static CImageTile<CImage##N>& Img(CVazavLayer& l) { return l.Img##N(); }              \
    static CImageTile<CImage##N>& Saved(CVazavLayer& l) { return l.ImgCopy##N(); }        \
    static CImageTile<CImage##N>& Copy(CVazavCore& c) { return c.CopyImg##N(); }          \
    static auto& Pyramid(CVazavLayer& l) { return l.Mipmap##N(); }                         \
    using T = CImage##N;

struct Kind64 { static constexpr TLayerType kind = Layer64Bpp; DEPTH_IMAGES(64) };
struct Kind32 { static constexpr TLayerType kind = Layer32Bpp; DEPTH_IMAGES(32) };
// Pen layers draw on the 32-bit images as well, so this differs from Kind32 only in the kind
// handed to AddKind.
struct KindPen { static constexpr TLayerType kind = LayerPen; DEPTH_IMAGES(32) };
struct Kind16 { static constexpr TLayerType kind = Layer16Bpp; DEPTH_IMAGES(16) };
struct Kind8 { static constexpr TLayerType kind = Layer8Bpp; DEPTH_IMAGES(8) };
struct Kind1 { static constexpr TLayerType kind = Layer1Bpp; DEPTH_IMAGES(1) };
#undef DEPTH_IMAGES

// A layer of the kind between two 32-bit layers, painted: a pattern over
// (0, 0, 200, 100), cell (1, 1) one flat value, everything else empty. It is
// active, so its working copy holds that state.
template <class K>
class StrokeCancel : public ::testing::Test {
protected:
    using T = typename K::T;
    using S = ImageSample<T>;
    using P = typename S::P;

    // The reference picture, computed instead of stored. For example (130, 50) gives the pattern,
    // (130, 130) the flat value and (250, 50) zero. The two areas cannot overlap, since the
    // pattern ends at row 99, above the second row of cells.
    static P Expected(int x, int y)
    {
        if (x < 200 && y < 100) return S::At(x, y);
        if (x >= kTile && x < 2 * kTile && y >= kTile && y < 2 * kTile) return S::A();
        return S::Zero();
    }

    // The order matters: paint, make the cell flat, update the pyramid, and activate last.
    // Activation takes the copy from the image as it stands, so anything painted later would be
    // absent from it.
    void SetUp() override
    {
        AddKind(e(), Layer32Bpp, L"below");
        layer = AddKind(e(), K::kind, L"drawn");
        AddKind(e(), Layer32Bpp, L"above");
        ASSERT_NE(layer, nullptr);
        CImageTile<T>& img = K::Img(*layer);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) Poke(img, x, y, S::At(x, y));
        CBltInfo<P> fill;
        fill.color = S::A();
        img.Fill(&fill, kTile, kTile, kTile, kTile);
        // Turns the uniformly filled cell into a flat colour without a tile. The assertion after
        // it guards the starting point of the tests that expect a null tile at (1, 1).
        img.OptimizeTile(1, 1, false);
        ASSERT_EQ(img.Tile(1, 1), nullptr);
        const NRECT whole(0, 0, kW, kH);
        layer->OnUpdateBrush(&whole);
        e().SetActive(1);
        // Read after OnUpdateBrush has brought the pyramid up to date; the cancel tests compare
        // the same level pixel with it.
        pyramidBefore = Peek(*K::Pyramid(*layer).Level(1), kLevelX, kLevelY);
    }

    // Paints the stroke rectangle as the brush does: pixels, then the pyramid there.
    void Stroke()
    {
        CBltInfo<P> paint;
        paint.color = S::B();
        // Writes the layer alone. The working copy and the saved tiles do not follow, which is
        // what gives a cancel something to restore from.
        K::Img(*layer).Fill(&paint, stroke.x, stroke.y, stroke.width, stroke.height);
        layer->OnUpdateBrush(&stroke);
    }

    // Every pixel of img against the painted state; the count of those that differ.
    int Mismatches(const CImageTile<T>& img) const
    {
        int bad = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) bad += Peek(img, x, y) == Expected(x, y) ? 0 : 1;
        return bad;
    }

    CVazavEngine& e() { return doc.e; }

    // Crosses the four top-left cells, the flat one included.
    const NRECT stroke{100, 60, 100, 100};
    // A level-1 pixel inside the stroke, over the pattern.
    static constexpr int kLevelX = 60;
    // With level 1 at half size, (60, 40) covers canvas pixels 120 to 121 by 80 to 81: inside the
    // stroke, which spans 100 to 199 by 60 to 159, and above row 100, where the pattern ends.
    static constexpr int kLevelY = 40;
    NDoc doc{kW, kH};
    CVazavLayer* layer = nullptr;
    using LevelPixel =
        typename std::remove_pointer_t<decltype(K::Pyramid(std::declval<CVazavLayer&>()).Level(1))>::PixelType;
    // The type is taken from the pyramid itself, so the fixture does not assume that a level
    // stores the layer's own pixel type.
    LevelPixel pyramidBefore{};
};

using Kinds = ::testing::Types<Kind64, Kind32, KindPen, Kind16, Kind8, Kind1>;
// Instantiates each TYPED_TEST of the suite once per listed type. A further layer kind needs a
// struct like those above and an entry in the list.
TYPED_TEST_SUITE(StrokeCancel, Kinds);

TYPED_TEST(StrokeCancel, ActivationCopiesTheLayerTileForTile)
{
    using K = TypeParam;
    CImageTile<typename K::T>& copy = K::Copy(this->e());
    // The fixture is a dependent base class here, so its members are found only through this->.
    EXPECT_EQ(this->e().CopyLayerID(), this->layer->ID());
    EXPECT_EQ(copy.Width(), kW);
    EXPECT_EQ(copy.Height(), kH);
    EXPECT_EQ(this->Mismatches(copy), 0);
    // Uniform tiles stay uniform in the copy.
    EXPECT_EQ(copy.Tile(1, 1), nullptr);
    // Equal pixels would not reveal a copy that allocates tiles for flat or empty cells; an equal
    // tile count does.
    EXPECT_EQ(PresentTiles(copy), PresentTiles(K::Img(*this->layer)));
}

TYPED_TEST(StrokeCancel, CancelRestoresFromTheWorkingCopy)
{
    using K = TypeParam;
    this->Stroke();
    // Proves that the stroke changed something; otherwise the restore check below would pass
    // without any restoring.
    ASSERT_GT(this->Mismatches(K::Img(*this->layer)), 0);
    // The copy keeps the stroke-start state while the stroke draws.
    EXPECT_EQ(this->Mismatches(K::Copy(this->e())), 0);
    // No layer has saved tiles in this test, so the restore has to come from the working copy.
    ASSERT_FALSE(this->e().LayerCopyExists());

    // Runs from the working copy to the layer, the reverse of UpdateCopy. Nothing else here
    // refreshes the pyramid, so the call has to do that for the rectangle too.
    this->e().UnsyncCopy(&this->stroke);
    EXPECT_EQ(this->Mismatches(K::Img(*this->layer)), 0);
    EXPECT_TRUE(Peek(*K::Pyramid(*this->layer).Level(1), this->kLevelX, this->kLevelY) ==
                this->pyramidBefore);
}

TYPED_TEST(StrokeCancel, CancelRestoresFromTheLayersSavedTiles)
{
    using K = TypeParam;
    CVazavLayer& layer = *this->layer;
    // What a stroke over several layers does before it first writes a tile.
    layer.CopyRegion().Add(&this->stroke);
    std::vector<NRECT> cells;
    layer.CopyRegion().GetRectsOnce(cells);
    // The stroke crosses one tile border in each direction, so it touches two by two cells.
    ASSERT_EQ(cells.size(), 4u);
    // The rectangles are in pixels while CopyTile takes a column and a row, hence the division.
    // The tiles must be saved before Stroke, or they would hold the new colour.
    for (const NRECT& cell : cells) K::Saved(layer).CopyTile(cell.x / kTile, cell.y / kTile, K::Img(layer));
    this->Stroke();
    ASSERT_GT(this->Mismatches(K::Img(layer)), 0);
    ASSERT_TRUE(this->e().LayerCopyExists());

    // Revert writes the saved tiles back but keeps the record of them; LayerCopyClear then drops
    // both the record and the tiles. The checks on either side hold the two calls to that split.
    this->e().LayerCopyRevert();
    EXPECT_TRUE(this->e().LayerCopyExists());
    this->e().LayerCopyClear();
    EXPECT_EQ(this->Mismatches(K::Img(layer)), 0);
    EXPECT_TRUE(Peek(*K::Pyramid(layer).Level(1), this->kLevelX, this->kLevelY) == this->pyramidBefore);
    EXPECT_FALSE(this->e().LayerCopyExists());
    EXPECT_EQ(PresentTiles(K::Saved(layer)), 0);
}

TYPED_TEST(StrokeCancel, WholeRestoreAfterTheImageWasEmptied)
{
    using K = TypeParam;
    K::Img(*this->layer).Clear();
    // Without a rectangle the whole image is restored, flat cells included: cell (1, 1) comes back
    // as a colour and gets no pixel tile.
    this->e().UnsyncCopy();
    EXPECT_EQ(this->Mismatches(K::Img(*this->layer)), 0);
    EXPECT_EQ(K::Img(*this->layer).Tile(1, 1), nullptr);
}

TYPED_TEST(StrokeCancel, StrokeEndSyncsTheCopyOverTheTouchedTiles)
{
    using K = TypeParam;
    using T = typename K::T;
    this->Stroke();
    CImageTile<T>& img = K::Img(*this->layer);
    // Runs before the sync, so that the copy takes over the cells in the form the layer finally
    // keeps them.
    img.Optimize(&this->stroke);
    this->e().UpdateCopy(this->stroke.x, this->stroke.y, this->stroke.width, this->stroke.height);
    // Samples every third pixel both ways, 100 by 87 reads. ASSERT stops at the first difference
    // instead of reporting thousands.
    for (int y = 0; y < kH; y += 3)
        for (int x = 0; x < kW; x += 3) ASSERT_TRUE(Peek(K::Copy(this->e()), x, y) == Peek(img, x, y)) << x << "," << y;
    // Only the copy of the layer's depth holds anything.
    CVazavEngine& e = this->e();
    // Counts cannot be negative, so a sum equal to the one depth's count means the other four
    // images hold no tile.
    const int all = PresentTiles(e.CopyImg64()) + PresentTiles(e.CopyImg32()) + PresentTiles(e.CopyImg16()) +
                    PresentTiles(e.CopyImg8()) + PresentTiles(e.CopyImg1());
    EXPECT_EQ(all, PresentTiles(K::Copy(e)));
}

// ------------------------------------------------------------ the per-depth copy

class WorkingCopy32 : public ::testing::Test {
protected:
    // Activated while still empty, so the copy starts without content and each test decides when
    // to sync.
    void SetUp() override
    {
        layer = AddKind(doc.e, Layer32Bpp, L"a");
        ASSERT_NE(layer, nullptr);
        doc.e.SetActive(0);
    }
    CImageTile<CImage32>& img() { return layer->Img32(); }
    CImageTile<CImage32>& copy() { return doc.e.CopyImg32(); }

    NDoc doc{kW, kH};
    CVazavLayer* layer = nullptr;
    const TBpp32 red = MakeBpp32(0xFFFF0000u);
    const TBpp32 blue = MakeBpp32(0x800000FFu);
};

TEST_F(WorkingCopy32, RectangleSyncCopiesWholeTilesOnly)
{
    // Two pixels in cell (1, 0), one in cell (2, 0).
    Poke(img(), 130, 5, red);
    Poke(img(), 250, 120, red);
    Poke(img(), 260, 5, red);

    struct Case {
        NRECT r;
        bool cell1;
        bool cell2;
    } cases[] = {
        {NRECT(200, 50, 1, 1), true, false},  // one pixel: its whole cell
        {NRECT(120, 0, 140, 1), true, true},  // a row over three cells
        {NRECT(), false, false},              // null
        {NRECT(130, 5, 0, 4), false, false},  // no width
        {NRECT(-500, -500, 10, 10), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.x << "," << c.r.y << " " << c.r.width << "x" << c.r.height);
        // Emptied for each case, so a pixel found afterwards was brought by this call.
        copy().Clear();
        doc.e.UpdateCopy(c.r.x, c.r.y, c.r.width, c.r.height);
        EXPECT_EQ(Peek(copy(), 130, 5).argb, c.cell1 ? red.argb : 0u);
        // In the first case the rectangle is the single pixel (200, 50), yet (250, 120) has to
        // arrive with it, as both lie in cell (1, 0). In the second, x runs from 120 to 259, which
        // brings in (260, 5) although it lies just outside.
        EXPECT_EQ(Peek(copy(), 250, 120).argb, c.cell1 ? red.argb : 0u);
        EXPECT_EQ(Peek(copy(), 260, 5).argb, c.cell2 ? red.argb : 0u);
    }
}

TEST_F(WorkingCopy32, FlatSourceTileReleasesTheCopysPixelTile)
{
    Poke(img(), 10, 10, red);
    doc.e.UpdateCopy();
    ASSERT_NE(copy().Tile(0, 0), nullptr);
    img().Fill(blue);  // every cell flat blue, no tile
    // One pixel is enough to sync cell (0, 0). Its old tile has to go, or the red pixel would
    // outlive the flat blue; cell (1, 0) lies outside the rectangle and keeps its zero.
    doc.e.UpdateCopy(3, 3, 1, 1);
    EXPECT_EQ(copy().Tile(0, 0), nullptr);
    EXPECT_EQ(copy().TileColor(0, 0).argb, blue.argb);
    EXPECT_EQ(copy().TileColor(1, 0).argb, 0u);
}

TEST_F(WorkingCopy32, CopyOfAnotherSizeIsOnlyRebuiltWhole)
{
    Poke(img(), 10, 10, red);
    ASSERT_TRUE(copy().Resize(50, 50));
    // A partial sync into a copy of the wrong size does nothing. The rectangle covering the full
    // canvas further down counts as a whole copy, which also gives the copy the canvas size again.
    doc.e.UpdateCopy(0, 0, 20, 20);
    EXPECT_EQ(copy().Width(), 50);
    EXPECT_EQ(Peek(copy(), 10, 10).argb, 0u);
    doc.e.UpdateCopy(0, 0, kW, kH);
    EXPECT_EQ(copy().Width(), kW);
    EXPECT_EQ(copy().Height(), kH);
    EXPECT_EQ(Peek(copy(), 10, 10).argb, red.argb);
}

TEST(WorkingCopy, RestoreRefusesACopyOfAnotherLayer)
{
    NDoc doc(kW, kH);
    CVazavLayer* a = AddKind(doc.e, Layer32Bpp, L"a");
    CVazavLayer* b = AddKind(doc.e, Layer32Bpp, L"b");
    ASSERT_TRUE(a->SetID(1));
    ASSERT_TRUE(b->SetID(2));
    Poke(a->Img32(), 5, 5, MakeBpp32(0xFF00FF00u));
    Poke(b->Img32(), 5, 5, MakeBpp32(0xFFFF0000u));
    doc.e.SetActive(0);
    // The current layer changes without the copies following it.
    doc.e.Layers().set_current(1);
    const NRECT r(0, 0, 10, 10);
    // The copies still belong to layer a while b is current. Both forms have to refuse, or a's
    // green would overwrite b's red.
    doc.e.UnsyncCopy(&r);
    doc.e.UnsyncCopy();
    EXPECT_EQ(Peek(b->Img32(), 5, 5).argb, 0xFFFF0000u);
    // Takes the copies again for b and records its ID, after which the same restore is accepted
    // and turns the blue back to red.
    doc.e.UpdateCopy();
    Poke(b->Img32(), 5, 5, MakeBpp32(0xFF0000FFu));
    doc.e.UnsyncCopy(&r);
    EXPECT_EQ(Peek(b->Img32(), 5, 5).argb, 0xFFFF0000u);
}

TEST(WorkingCopy, KindsWithoutPixelsEmptyTheCopiesAndRecordTheID)
{
    for (TLayerType kind : {LayerFolder, LayerVector, LayerText, LayerAdjust}) {
        SCOPED_TRACE(int(kind));
        NDoc doc(kW, kH);
        CVazavLayer* layer = AddKind(doc.e, kind, L"x");
        ASSERT_TRUE(layer->SetID(42));
        // Text keeps its pixels in the 32-bit image; they are no brush target.
        Poke(layer->Img32(), 5, 5, MakeBpp32(0xFF00FF00u));
        // Filled beforehand so that emptying the copies can be seen; they might otherwise be zero
        // from the start.
        doc.e.CopyImg32().Fill(MakeBpp32(0xFF123456u));
        doc.e.CopyImg8().Fill(TBpp8{9});
        doc.e.UpdateCopy();
        EXPECT_EQ(doc.e.CopyLayerID(), 42);
        EXPECT_EQ(doc.e.CopyImg32().TileColor(0, 0).argb, 0u);
        EXPECT_EQ(doc.e.CopyImg8().TileColor(2, 2).v, 0);
        EXPECT_EQ(PresentTiles(doc.e.CopyImg32()), 0);
    }
}

TEST(WorkingCopy, NoActiveLayerEmptiesTheCopiesAndKeepsTheID)
{
    NDoc doc(kW, kH);
    // An arbitrary ID that has to survive: without a layer there is nothing to record in its
    // place.
    doc.e.SetCopyLayerID(7);
    doc.e.CopyImg64().Fill(MakeBpp64(0x1234));
    doc.e.CopyImg16().Fill(TBpp16{5});
    doc.e.CopyImg1().Fill(TBpp1{1});
    doc.e.UpdateCopy();
    EXPECT_EQ(doc.e.CopyLayerID(), 7);
    EXPECT_EQ(doc.e.CopyImg64().TileColor(1, 1).argb, 0u);
    EXPECT_EQ(doc.e.CopyImg16().TileColor(1, 1).v, 0);
    EXPECT_EQ(doc.e.CopyImg1().TileColor(1, 1).v, 0);
    // The sizes stay.
    EXPECT_EQ(doc.e.CopyImg16().Width(), kW);
    // The rectangle and restore forms do nothing at all.
    doc.e.CopyImg8().Fill(TBpp8{3});
    // Unlike the whole form above, which empties the copies, these calls leave the 3 just filled
    // in untouched.
    doc.e.UpdateCopy(0, 0, 5, 5);
    const NRECT r(0, 0, 5, 5);
    doc.e.UnsyncCopy(&r);
    doc.e.UnsyncCopy();
    doc.e.UpdateCopyLM(0, 0, 5, 5);
    EXPECT_EQ(doc.e.CopyImg8().TileColor(0, 0).v, 3);
    EXPECT_EQ(doc.e.CopyLayerID(), 7);
}

// ------------------------------------------------------ selection and mask copies

// A 16 x 1 strip of values 1 .. 16 at (120, 7), over two cells.
template <class T>
void PaintStrip(CImageTile<T>& img)
{
    using P = typename CImageTile<T>::PixelType;
    // The cast to the pixel's own value type is needed because braces reject a narrowing int.
    // Starting at 1 keeps each value distinct from an empty pixel.
    for (int i = 0; i < 16; ++i) Poke(img, 120 + i, 7, P{decltype(P::v)(i + 1)});
}

// Reads back what PaintStrip wrote, widened to int so that 8-bit and 16-bit masks compare with the
// same vectors.
template <class T>
std::vector<int> Strip(const CImageTile<T>& img)
{
    std::vector<int> v;
    for (int i = 0; i < 16; ++i) v.push_back(int(Peek(img, 120 + i, 7).v));
    return v;
}

// Parentheses give sixteen zeros; braces would give the two elements 16 and 0.
const std::vector<int> kZeros(16, 0);
// Columns 124 .. 131 copied, the rest not.
const std::vector<int> kMiddle = {0, 0, 0, 0, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0};
const std::vector<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(WorkingCopy, SelectionCopyTakesExactlyTheRectangle)
{
    NDoc doc(kW, kH);
    CVazavSelect* select = doc.e.AddSelect(kW, kH);
    ASSERT_NE(select, nullptr);
    PaintStrip(select->Mask());
    // Layer copies take whole cells, while this one is exact to the pixel: columns 124 to 131 are
    // strip entries 4 to 11, with the values 5 to 12.
    doc.e.UpdateCopySelect(124, 0, 8, 10);
    EXPECT_EQ(Strip(doc.e.CopySelectImg()), kMiddle);
    doc.e.UpdateCopySelect(0, 0, kW, kH);
    EXPECT_EQ(Strip(doc.e.CopySelectImg()), kAll);

    // Restoring a rectangle of the mask, and its pyramid there.
    select->Mipmap().Update();
    const TBpp8 levelBefore = Peek(*select->Mipmap().Level(1), 62, 3);
    select->Mask().Clear();
    // The emptied mask must reach the pyramid first, so that the level pixel really differs before
    // the restore brings it back.
    select->Mipmap().Update();
    ASSERT_NE(Peek(*select->Mipmap().Level(1), 62, 3).v, levelBefore.v);
    const NRECT r(124, 0, 8, 10);
    doc.e.UnsyncCopySelect(&r);
    // The copy holds the full strip at this point, so the zeros at both ends show that the restore
    // stays inside its rectangle.
    EXPECT_EQ(Strip(select->Mask()), kMiddle);
    EXPECT_EQ(Peek(*select->Mipmap().Level(1), 62, 3).v, levelBefore.v);

    doc.e.ClearSelect();
    doc.e.UpdateCopySelect();
    EXPECT_EQ(Strip(doc.e.CopySelectImg()), kZeros);
}

TEST(WorkingCopy, MaskCopyFollowsTheActiveLayersMask)
{
    NDoc doc(kW, kH);
    CVazavLayer* layer = AddKind(doc.e, Layer32Bpp, L"a");
    doc.e.SetActive(0);
    doc.e.CopyMaskImg().Fill(TBpp16{77});
    doc.e.UpdateCopyLM();
    EXPECT_EQ(doc.e.CopyMaskImg().TileColor(0, 0).v, 0);  // no mask: emptied

    CVazavLayerMask* mask = layer->CreateMask();
    ASSERT_NE(mask, nullptr);
    PaintStrip(mask->Img());
    doc.e.UpdateCopyLM(124, 0, 8, 10);
    EXPECT_EQ(Strip(doc.e.CopyMaskImg()), kMiddle);
    doc.e.UpdateCopyLM();
    EXPECT_EQ(Strip(doc.e.CopyMaskImg()), kAll);
    // This rectangle misses the strip, which has to stay whole: a partial sync does not clear what
    // lies outside it.
    doc.e.UpdateCopyLM(0, 0, 2, 2);
    EXPECT_EQ(Strip(doc.e.CopyMaskImg()), kAll);
}

// ------------------------------------------------------ the layers' own copies

TEST(LayerStrokeCopies, ExistsClearsAndRevertsOverEveryLayer)
{
    NDoc doc(kW, kH);
    CVazavEngine& e = doc.e;
    EXPECT_FALSE(e.LayerCopyExists());  // no layers
    CVazavLayer* ink = AddKind(e, Layer8Bpp, L"ink");
    AddKind(e, Layer32Bpp, L"plain");
    CVazavLayer* colour = AddKind(e, Layer32Bpp, L"colour");
    // The active layer is the one without saved tiles, so the calls below must look beyond it.
    e.SetActive(1);
    EXPECT_FALSE(e.LayerCopyExists());

    // Saved: cell (0, 0) of the ink layer, cell (2, 1) of the colour layer.
    Poke(ink->Img8(), 3, 3, TBpp8{50});
    Poke(colour->Img32(), 270, 130, MakeBpp32(0xFF0000FFu));
    // Recording the region and saving the tile are separate steps. Revert needs both: the region
    // says which cells, the tile holds their old pixels.
    ink->CopyRegion().Add(0, 0, 10, 10);
    ink->ImgCopy8().CopyTile(0, 0, ink->Img8());
    colour->CopyRegion().Add(260, 130, 5, 5);
    colour->ImgCopy32().CopyTile(2, 1, colour->Img32());
    EXPECT_TRUE(e.LayerCopyExists());

    // The stroke changes saved and unsaved cells of both.
    Poke(ink->Img8(), 3, 3, TBpp8{255});
    Poke(ink->Img8(), 200, 3, TBpp8{255});
    Poke(colour->Img32(), 270, 130, MakeBpp32(0xFFFFFFFFu));
    Poke(colour->Img32(), 3, 3, MakeBpp32(0xFFFFFFFFu));
    e.LayerCopyRevert();
    EXPECT_EQ(Peek(ink->Img8(), 3, 3).v, 50);
    // Pixel (200, 3) lies in cell (1, 0), which was never saved, so the stroke's value stays.
    EXPECT_EQ(Peek(ink->Img8(), 200, 3).v, 255);
    EXPECT_EQ(Peek(colour->Img32(), 270, 130).argb, 0xFF0000FFu);
    EXPECT_EQ(Peek(colour->Img32(), 3, 3).argb, 0xFFFFFFFFu);
    EXPECT_TRUE(e.LayerCopyExists());

    // The list emptied, the saved tiles kept; then both dropped.
    e.LayerCopyDirtyClear();
    // LayerCopyExists answers from the recorded regions, not from the tiles, which are still
    // there.
    EXPECT_FALSE(e.LayerCopyExists());
    EXPECT_NE(ink->ImgCopy8().Tile(0, 0), nullptr);
    e.LayerCopyClear();
    EXPECT_EQ(ink->ImgCopy8().Tile(0, 0), nullptr);
    EXPECT_EQ(colour->ImgCopy32().Tile(2, 1), nullptr);
}

TEST(LayerStrokeCopies, ResizeWorkBufferSizesTheDensityToTheCanvas)
{
    NDoc doc(kW, kH);
    // Starts from a size unlike the canvas, so the result can only come from ResizeWorkBuffer.
    doc.e.Density().ResizeDensity(3, 3);
    doc.e.ResizeWorkBuffer();
    EXPECT_EQ(doc.e.Density().Width(), kW);
    EXPECT_EQ(doc.e.Density().Height(), kH);
}

} // namespace
