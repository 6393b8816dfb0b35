#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace copy_selected_test {

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;
using zelk::test::NDoc;
using zelk::test::Order;

namespace {

constexpr int W = 200;
constexpr int H = 150;

// The selection: a ramp of every value, 0 and 255 included, and a fully selected
// and an unselected band.
uint8_t Sel(int x, int y)
{
    if (y < 10) return 255;
    if (y >= 140) return 0;
    return uint8_t((x * 7 + y * 13) & 255);
}

void FillSelection(CImageTile<CImage8>& mask)
{
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) zelk::test::Poke(mask, x, y, TBpp8{Sel(x, y)});
}

template <class T, class F>
void FillImage(CImageTile<T>& img, F value)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) zelk::test::Poke(img, x, y, value(x, y));
}

template <class T>
typename CImageTile<T>::PixelType At(const CImageTile<T>& img, int x, int y)
{
    const T* tile = img.Tile(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
    return tile ? tile->PixelGet(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE)
                : img.TileColor(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
}

// Layer contents as functions of the pixel position.
TBpp32 C32(int x, int y) { return Argb(uint8_t((x + 2 * y) & 255), uint8_t(x), uint8_t(y), 7); }
TBpp64 C64(int x, int y) { return Argb64(uint16_t((x * 331 + y * 97) & 0xFFFF), uint16_t(x * 300), 5, 6); }
TBpp16 C16(int x, int y) { return TBpp16{uint16_t((x * 251 + y * 509) & 0xFFFF)}; }
TBpp8 C8(int x, int y) { return TBpp8{uint8_t((x * 3 + y) & 255)}; }
TBpp1 C1(int x, int y) { return TBpp1{uint8_t((x + y) & 1 ? 1 : ((x / 3) & 1))}; }

// What the selection leaves of each pixel kind, s being the selection value.
TBpp32 Cut32(TBpp32 p, unsigned s)
{
    if (s == 255) return p;
    const unsigned b = 255 - s;
    if (b == 255 || b >= p.a) return Argb(0, 0, 0, 0);
    p.a = uint8_t(p.a - b);
    return p;
}
TBpp64 Cut64(TBpp64 p, unsigned s)
{
    if (s == 255) return p;
    const unsigned k = (255 - s) * 256;
    p.a = uint16_t(s == 0 || k >= p.a ? 0 : p.a - k);
    return p;
}
TBpp16 Cut16(TBpp16 p, unsigned s)
{
    const unsigned k = 257 * (255 - s);
    return TBpp16{uint16_t(p.v > k ? p.v - k : 0)};
}
TBpp8 Cut8(TBpp8 p, unsigned s)
{
    const unsigned t = (255 - s) * 255;
    const unsigned sub = (t + ((t + 1) >> 8) + 1) >> 8;
    return TBpp8{uint8_t(p.v > sub ? p.v - sub : 0)};
}
TBpp1 Cut1(TBpp1 p, unsigned s) { return TBpp1{uint8_t(s < 128 ? 0 : p.v)}; }

bool Same(TBpp32 a, TBpp32 b) { return a.argb == b.argb; }
bool Same(TBpp64 a, TBpp64 b) { return a.a == b.a && a.r == b.r && a.g == b.g && a.b == b.b; }
bool Same(TBpp16 a, TBpp16 b) { return a.v == b.v; }
bool Same(TBpp8 a, TBpp8 b) { return a.v == b.v; }
bool Same(TBpp1 a, TBpp1 b) { return a.v == b.v; }

// Counts the pixels of img that differ from expect(x, y).
template <class T, class F>
int Mismatches(const CImageTile<T>& img, F expect)
{
    int bad = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (!Same(At(img, x, y), expect(x, y))) ++bad;
    return bad;
}

// A document with one layer of each raster kind, every pixel painted, and the
// selection ramp.
class CopySelectedFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        src.e.Initialize(W, H);
        FillImage(Add(Layer32Bpp, 3, -1)->Img32(), C32);
        FillImage(Add(Layer64Bpp, 4, -1)->Img64(), C64);
        FillImage(Add(Layer16Bpp, 5, -1)->Img16(), C16);
        FillImage(Add(Layer8Bpp, 6, -1)->Img8(), C8);
        FillImage(Add(Layer1Bpp, 7, -1)->Img1(), C1);
        FillSelection(src.e.SelectAt(0)->Mask());
    }
    CVazavLayer* Add(TLayerType kind, int id, int parent)
    {
        CVazavLayer* layer = zelk::test::AddKind(src.e, kind, L"k" + std::to_wstring(id));
        layer->SetID(id);
        layer->SetParentID(parent);
        return layer;
    }
    void SelectAll()
    {
        std::vector<int> all;
        for (int i = 0; i < src.e.LayerNum(); ++i) all.push_back(i);
        src.e.SetActive(all.back());
        src.e.AddSelected(all);
    }
    NDoc src{W, H};
    NDoc dst{8, 8};
};

TEST_F(CopySelectedFixture, EveryKindKeepsOnlyWhatTheSelectionCovers)
{
    SelectAll();
    src.e.SetDpi(350);
    dst.e.CopySelected(src.e);
    // The new document is the selection's bounding box: the bottom band is unselected.
    EXPECT_EQ(dst.e.Width(), W);
    EXPECT_EQ(dst.e.Height(), 140);
    EXPECT_EQ(dst.e.Dpi(), 350);
    ASSERT_EQ(dst.e.LayerNum(), 5);
    auto s = [](int x, int y) { return unsigned(Sel(x, y)); };
    EXPECT_EQ(Mismatches(dst.e.LayerAt(0)->Img32(), [&](int x, int y) { return Cut32(C32(x, y), s(x, y)); }), 0);
    EXPECT_EQ(Mismatches(dst.e.LayerAt(1)->Img64(), [&](int x, int y) { return Cut64(C64(x, y), s(x, y)); }), 0);
    EXPECT_EQ(Mismatches(dst.e.LayerAt(2)->Img16(), [&](int x, int y) { return Cut16(C16(x, y), s(x, y)); }), 0);
    EXPECT_EQ(Mismatches(dst.e.LayerAt(3)->Img8(), [&](int x, int y) { return Cut8(C8(x, y), s(x, y)); }), 0);
    EXPECT_EQ(Mismatches(dst.e.LayerAt(4)->Img1(), [&](int x, int y) { return Cut1(C1(x, y), s(x, y)); }), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dst.e.LayerAt(i)->ID(), 3 + i);
        EXPECT_EQ(dst.e.LayerAt(i)->Core(), &dst.e);
    }
    // The source keeps its pixels.
    EXPECT_EQ(Mismatches(src.e.LayerAt(0)->Img32(), C32), 0);
    // The cut layer's pyramid follows its pixels: the unselected band is empty.
    EXPECT_EQ(At(*dst.e.LayerAt(0)->Mipmap32().Level(1), 20, 72).argb, 0u);
    EXPECT_EQ(dst.e.ActiveIndex(), 4);
    EXPECT_EQ(dst.e.SelectNum(), 1);
    EXPECT_TRUE(dst.e.SelectAt(0)->Mask().ColoredRect().IsNull());
    EXPECT_EQ(dst.e.SelectAt(0)->Mask().Width(), W);
}

// The selection is in canvas coordinates: a moved layer is cut where it lies, and
// and the copy keeps only what lies on the canvas.
TEST_F(CopySelectedFixture, AMovedLayerIsCutWhereItLies)
{
    CVazavLayer* layer = src.e.LayerAt(0);
    layer->SetOffset(10, -5);
    // A selected corner pixel keeps the whole canvas as the selection's bounds.
    zelk::test::Poke(src.e.SelectAt(0)->Mask(), W - 1, H - 1, TBpp8{1});
    src.e.SetActive(0);
    dst.e.CopySelected(src.e);
    ASSERT_EQ(dst.e.LayerNum(), 1);
    const CVazavLayer* copy = dst.e.LayerAt(0);
    const CImageTile<CImage32>& img = copy->Img32();
    int bad = 0;
    for (int cy = 0; cy < H; ++cy)
        for (int cx = 0; cx < W; ++cx) {
            // The source layer's pixel (x, y) lay at canvas (x + 10, y - 5).
            const int x = cx - 10, y = cy + 5;
            const TBpp32 want = x >= 0 && y < H ? Cut32(C32(x, y), Sel(cx, cy)) : TBpp32{};
            const int ix = cx - copy->OfsX(), iy = cy - copy->OfsY();
            const TBpp32 got = ix >= 0 && iy >= 0 && ix < img.Width() && iy < img.Height() ? At(img, ix, iy) : TBpp32{};
            bad += !Same(got, want);
        }
    EXPECT_EQ(bad, 0);
}

TEST_F(CopySelectedFixture, TheCopyIsCroppedToTheSelectionsBounds)
{
    CImageTile<CImage8>& mask = src.e.SelectAt(0)->Mask();
    mask.Clear();
    for (int y = 20; y < 60; ++y)
        for (int x = 30; x < 80; ++x) zelk::test::Poke(mask, x, y, TBpp8{255});
    src.e.Guides() = {{CVazavGuideData::DirVertical, 50}};
    src.e.SetActive(0);
    dst.e.CopySelected(src.e);
    ASSERT_EQ(dst.e.Width(), 50);
    ASSERT_EQ(dst.e.Height(), 40);
    ASSERT_EQ(dst.e.LayerNum(), 1);
    const CImageTile<CImage32>& img = dst.e.LayerAt(0)->Img32();
    EXPECT_EQ(img.Width(), 50);
    EXPECT_EQ(Mismatches(img, [](int x, int y) { return C32(x + 30, y + 20); }), 0);
    // Everything placed on the canvas moves with the crop.
    ASSERT_EQ(dst.e.Guides().size(), 1u);
    EXPECT_EQ(dst.e.Guides()[0].pos, 20);
}

TEST_F(CopySelectedFixture, AnEmptySelectionCopiesTheWholeLayers)
{
    src.e.SelectAt(0)->Mask().Clear();
    SelectAll();
    dst.e.CopySelected(src.e);
    ASSERT_EQ(dst.e.LayerNum(), 5);
    EXPECT_EQ(Mismatches(dst.e.LayerAt(0)->Img32(), C32), 0);
    EXPECT_EQ(Mismatches(dst.e.LayerAt(3)->Img8(), C8), 0);
    EXPECT_EQ(Mismatches(dst.e.LayerAt(4)->Img1(), C1), 0);
}

// The first selection is used whichever one is current.
TEST_F(CopySelectedFixture, TheFirstSelectionCuts)
{
    src.e.AddSelect(W, H)->Mask().Fill(TBpp8{255});
    src.e.SetActive(0);
    dst.e.CopySelected(src.e);
    EXPECT_EQ(Mismatches(dst.e.LayerAt(0)->Img32(), [](int x, int y) { return Cut32(C32(x, y), Sel(x, y)); }), 0);
    EXPECT_EQ(dst.e.SelectNum(), 1);
}

TEST(CopySelected, FoldersComeWithTheirContentsAndOrphansGoToTheRoot)
{
    NDoc src(64, 64);
    src.e.Initialize(64, 64);
    const struct {
        const wchar_t* name;
        TLayerType kind;
        int id, parent;
    } rows[] = {{L"a", Layer32Bpp, 2, 5}, {L"f", LayerFolder, 5, -1}, {L"b", Layer32Bpp, 3, 8},
                {L"g", LayerFolder, 8, -1}, {L"c", Layer8Bpp, 9, -1}};
    for (const auto& row : rows) {
        CVazavLayer* layer = zelk::test::AddKind(src.e, row.kind, row.name);
        layer->SetID(row.id);
        layer->SetParentID(row.parent);
    }
    // f with its content, and b without its folder g.
    src.e.SetActive(2);
    src.e.AddSelected({1, 2});
    NDoc dst;
    dst.e.CopySelected(src.e);
    EXPECT_EQ(Order(dst.e), "afb");
    EXPECT_EQ(dst.e.LayerAt(0)->ParentID(), 5);
    EXPECT_EQ(dst.e.LayerAt(1)->ID(), 5);
    EXPECT_EQ(dst.e.LayerAt(2)->ID(), 3);
    EXPECT_EQ(dst.e.LayerAt(2)->ParentID(), -1);
    EXPECT_TRUE(dst.e.CheckLayerRelation());
    EXPECT_EQ(dst.e.ActiveIndex(), 2);
    EXPECT_EQ(src.e.LayerNum(), 5);
}

TEST(CopySelected, NoAffectedLayerGivesOneEmptyColourLayer)
{
    NDoc src(90, 30);
    src.e.Initialize(90, 30);
    NDoc dst;
    dst.e.CopySelected(src.e);
    EXPECT_EQ(dst.e.Width(), 90);
    ASSERT_EQ(dst.e.LayerNum(), 1);
    EXPECT_EQ(dst.e.LayerAt(0)->Type(), Layer32Bpp);
    EXPECT_FALSE(dst.e.LayerAt(0)->SomeTileColored());
    EXPECT_EQ(dst.e.SelectNum(), 1);

    // Copying a document into itself changes nothing.
    src.e.CopySelected(src.e);
    EXPECT_EQ(src.e.LayerNum(), 0);
}

// ---------------------------------------------------------------- the layer part

TEST(ApplySelect, NothingHappensWithoutASelection)
{
    NDoc d(40, 40);
    CVazavLayer* layer = zelk::test::AddKind(d.e, Layer32Bpp, L"a");
    FillImage(layer->Img32(), C32);
    CImageTile<CImage8> sel;
    sel.Resize(40, 40);
    layer->ApplySelect(&sel);
    layer->ApplySelect(nullptr);
    EXPECT_EQ(Mismatches(layer->Img32(), C32), 0);
    // Its pyramid was not rebuilt either.
    EXPECT_TRUE(layer->Mipmap32().Level(1)->ColoredRect().IsNull());

    // Kinds without pixels of their own are left alone.
    CVazavLayer* folder = zelk::test::AddKind(d.e, LayerFolder, L"f");
    sel.Fill(TBpp8{10});
    folder->ApplySelect(&sel);
    EXPECT_TRUE(folder->Img32().ColoredRect().IsNull());
}

} // namespace

} // namespace copy_selected_test
