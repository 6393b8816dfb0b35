// The masked fills against the line blit they replaced: the coverage limited by the
// selection, blended row by row through line cache 0 and the painted cells flattened
// afterwards. Over a table of layer depths, destinations (flat, allocated, mixed,
// with hidden colour under alpha 0), coverage shapes (soft, hard, flat full cells,
// single pixels, tile borders, the image edge), colours (erasing, alpha 0, 1 and
// 255), alpha protection, layer offsets (aligned to tiles, not aligned, negative),
// with and without a selection, on the pool and on one thread, every pixel, every
// cell's presence and flat colour, the limited fill mask and the undo rectangle must
// match, and undo must bring the layer back.
#include "_vazav/edit/vazav_act.h"
#include "tests/_vazav/edit/edit_test_canvas.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace zelk::test {
namespace {

constexpr int kW = 400, kH = 300; // 4 x 3 cells, the last column and row partial

uint32_t Hash(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// The old path: the same steps through the rectangle blit, then the flattening.
template <class TImage>
NRECT ReferenceFill(CImageTile<TImage>& image, int ofsX, int ofsY, CImageTile<CImage8>& fillMask,
                    CImageTile<CImage8>* selection, TBltType type,
                    typename CImageTile<TImage>::PixelType value)
{
    using P = typename CImageTile<TImage>::PixelType;
    const NRECT fillRect = fillMask.ColoredRect();
    NRECT undoRect(&fillRect, -ofsX, -ofsY);
    if (selection) {
        const NRECT s = selection->ColoredRect();
        const NRECT moved(&s, -ofsX, -ofsY);
        undoRect = NRECT::And(&undoRect, &moved);
        CBltInfo<TBpp8> cut;
        cut.cacheIndex = 0;
        cut.type = TBltType::Sub_I;
        cut.opacity = 255;
        cut.color = TBpp8{255};
        BltRect(&cut, fillMask, fillRect.x, fillRect.y, *selection, fillRect.x, fillRect.y, fillRect.width,
                fillRect.height);
    }
    if (fillRect.width <= 0 || fillRect.height <= 0) return undoRect;
    CBltInfo<P> info;
    info.cacheIndex = 0;
    info.type = type;
    info.opacity = typename CBltInfo<P>::TOpacity(TBltOpacity<P>::FULL);
    info.color = value;
    BltRect(&info, image, fillRect.x - ofsX, fillRect.y - ofsY, fillMask, fillRect.x, fillRect.y,
            fillRect.width, fillRect.height);
    const NRECT painted(&fillRect, -ofsX, -ofsY);
    image.Optimize(&painted);
    return undoRect;
}

// Pixels x .. x + n - 1 of row y, all inside one cell: the tile's row, or the cell's
// flat colour copied into flat.
template <class TImage>
const typename CImageTile<TImage>::PixelType* CellRow(const CImageTile<TImage>& image, int x, int y, int n,
                                                      typename CImageTile<TImage>::PixelType* flat)
{
    const int col = x / IMAGE_TILE_SIZE, row = y / IMAGE_TILE_SIZE;
    if (const TImage* tile = image.Tile(col, row))
        return tile->PixelAddress(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE);
    std::fill(flat, flat + n, image.TileColor(col, row));
    return flat;
}

template <typename P>
bool SamePixel(const P& a, const P& b, bool alphaZeroAlike)
{
    if constexpr (std::is_same<P, TBpp32>::value || std::is_same<P, TBpp64>::value)
        if (alphaZeroAlike && a.a == 0 && b.a == 0) return true;
    return a == b;
}

// Every pixel inside the image; with cells, also each cell's presence and flat colour.
// alphaZeroAlike takes any two transparent colour pixels as equal.
template <class TImage>
::testing::AssertionResult SameImage(const CImageTile<TImage>& got, const CImageTile<TImage>& want,
                                     bool cells = true, bool alphaZeroAlike = false)
{
    if (cells)
        for (int row = 0; row < want.TileRows(); ++row)
            for (int col = 0; col < want.TileCols(); ++col) {
                if ((got.Tile(col, row) == nullptr) != (want.Tile(col, row) == nullptr))
                    return ::testing::AssertionFailure()
                           << "cell " << col << "," << row << " present " << (got.Tile(col, row) != nullptr);
                if (!want.Tile(col, row) && !(got.TileColor(col, row) == want.TileColor(col, row)))
                    return ::testing::AssertionFailure() << "flat colour of cell " << col << "," << row;
            }
    using P = typename CImageTile<TImage>::PixelType;
    P flatA[IMAGE_TILE_SIZE], flatB[IMAGE_TILE_SIZE];
    for (int y = 0; y < want.Height(); ++y)
        for (int x0 = 0; x0 < want.Width(); x0 += IMAGE_TILE_SIZE) {
            const int n = std::min(IMAGE_TILE_SIZE, want.Width() - x0);
            const P* a = CellRow(got, x0, y, n, flatA);
            const P* b = CellRow(want, x0, y, n, flatB);
            for (int i = 0; i < n; ++i)
                if (!SamePixel(a[i], b[i], alphaZeroAlike))
                    return ::testing::AssertionFailure() << "pixel " << x0 + i << "," << y;
        }
    return ::testing::AssertionSuccess();
}

// Pixels of each depth from a 32-bit pattern value.
template <typename P>
P FromWord(uint32_t v);
template <>
TBpp64 FromWord<TBpp64>(uint32_t v)
{
    TBpp64 p = Bpp64(MakeBpp32(v));
    // Low bytes that a widened 8-bit value never has.
    p.argb ^= (uint64_t(v) & 0x0003000300030003ull);
    return p;
}
template <>
TBpp32 FromWord<TBpp32>(uint32_t v)
{
    return MakeBpp32(v);
}
template <>
TBpp16 FromWord<TBpp16>(uint32_t v)
{
    return TBpp16{uint16_t(v)};
}
template <>
TBpp8 FromWord<TBpp8>(uint32_t v)
{
    return TBpp8{uint8_t(v)};
}

// A pattern word: a third of the colour pixels transparent (with colour left under
// them), a third opaque, a third in between.
uint32_t PatternWord(int x, int y)
{
    const uint32_t h = Hash(x, y, 11u);
    switch (h % 3) {
    case 0: return h & 0x00FFFFFFu;
    case 1: return h | 0xFF000000u;
    default: return h;
    }
}

enum class TDest { Flat0, FlatColour, Allocated, Mixed, HiddenColour };

template <class TImage>
void MakeDest(CImageTile<TImage>& image, TDest kind)
{
    using P = typename CImageTile<TImage>::PixelType;
    image.Clear();
    const P colour = FromWord<P>(0x80102030u);
    switch (kind) {
    case TDest::Flat0: return;
    case TDest::FlatColour: image.Fill(colour); return;
    case TDest::HiddenColour:
        // Transparent with colour left under it: flat cells and one allocated cell.
        image.Fill(FromWord<P>(0x00405060u));
        for (int y = 0; y < 128; ++y)
            for (int x = 128; x < 256; ++x) Poke(image, x, y, FromWord<P>(0x00405060u + uint32_t(x & 1)));
        return;
    case TDest::Allocated:
    case TDest::Mixed:
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const int cell = x / 128 + y / 128;
                if (kind == TDest::Mixed && (cell & 1)) continue;
                Poke(image, x, y, FromWord<P>(PatternWord(x, y)));
            }
        if (kind == TDest::Mixed)
            for (int row = 0; row < image.TileRows(); ++row)
                for (int col = 0; col < image.TileCols(); ++col)
                    if ((col + row) & 1) image.SetTileColor(col, row, colour);
        return;
    }
}

enum class TShape { Soft, Hard, FullCells, OnePixel, Border, Everything };

void MakeMask(CImageTile<CImage8>& m, TShape shape)
{
    m.Resize(kW, kH);
    switch (shape) {
    case TShape::Soft:
        for (int y = 50; y < 280; ++y)
            for (int x = 100; x < 350; ++x) Poke(m, x, y, TBpp8{uint8_t((x * 7 + y * 3) & 255)});
        return;
    case TShape::Hard:
        for (int y = 20; y < 240; ++y)
            for (int x = 30; x < 390; ++x) Poke(m, x, y, TBpp8{uint8_t(((x / 9 + y / 7) & 1) ? 255 : 0)});
        return;
    case TShape::FullCells:
        // Flat full cells, a flat half cell, an allocated cell of 255 and 0 and a
        // hole of 0 among them.
        m.SetTileColor(1, 0, TBpp8{255});
        m.SetTileColor(1, 1, TBpp8{255});
        m.SetTileColor(0, 1, TBpp8{128});
        m.SetTileColor(3, 2, TBpp8{255});
        for (int y = 128; y < 256; ++y)
            for (int x = 256; x < 384; ++x) Poke(m, x, y, TBpp8{uint8_t(x < 320 ? 255 : 0)});
        if (CImage8* t = m.TileAlloc(2, 0)) t->Fill(TBpp8{255});
        return;
    case TShape::OnePixel: Poke(m, 128, 128, TBpp8{200}); return;
    case TShape::Border:
        for (int y = 0; y < kH; ++y) {
            Poke(m, 127, y, TBpp8{255});
            Poke(m, 128, y, TBpp8{uint8_t(y)});
        }
        return;
    case TShape::Everything: m.Fill(TBpp8{255}); return;
    }
}

struct NOffset {
    int x, y;
};

// The layer image a fill of the layer's depth paints.
template <class TImage>
CImageTile<TImage>& LayerImage(CVazavLayer& l);
template <>
CImageTile<CImage64>& LayerImage<CImage64>(CVazavLayer& l)
{
    return l.Img64();
}
template <>
CImageTile<CImage32>& LayerImage<CImage32>(CVazavLayer& l)
{
    return l.Img32();
}
template <>
CImageTile<CImage16>& LayerImage<CImage16>(CVazavLayer& l)
{
    return l.Img16();
}
template <>
CImageTile<CImage8>& LayerImage<CImage8>(CVazavLayer& l)
{
    return l.Img8();
}

// The colour rule of each depth, as the fill has it.
template <class TImage>
void FillOf(TBpp32 colour, bool protect, TBltType* type, typename CImageTile<TImage>::PixelType* value)
{
    if constexpr (std::is_same<TImage, CImage64>::value || std::is_same<TImage, CImage32>::value) {
        *type = colour.argb == 0 ? TBltType::SubAlpha : protect ? TBltType::Normal : TBltType::NormalDA;
        if constexpr (std::is_same<TImage, CImage64>::value)
            *value = Bpp64(colour);
        else
            *value = colour;
    } else {
        (void)protect;
        *type = colour.argb == 0 ? TBltType::Sub : TBltType::Normal;
        const TBpp8 density{uint8_t(255 - ARGB2Y2(colour))};
        if constexpr (std::is_same<TImage, CImage16>::value)
            *value = Bpp16(density);
        else
            *value = density;
    }
}

template <class TImage>
void CompareWithLineBlit(TLayerType kind, bool colourLayer, TDest dest)
{
    const TShape shapes[] = {TShape::Soft,     TShape::Hard,   TShape::FullCells,
                             TShape::OnePixel, TShape::Border, TShape::Everything};
    // Colour layers take the colour's alpha as its strength; the density layers see
    // only the channel average and the erasing colour 0.
    const std::vector<uint32_t> colours =
        colourLayer ? std::vector<uint32_t>{0xFF3060C0u, 0, 0x00FF8040u, 0x01FF8040u, 0x80204080u}
                    : std::vector<uint32_t>{0xFF3060C0u, 0, 0x80FFFFFFu};
    const std::vector<NOffset> offsets = {{0, 0}, {5, 7}, {-130, -3}, {128, -128}};
    NEditCanvas c(kind, kW, kH);
    CImageTile<TImage>& image = LayerImage<TImage>(*c.layer);
    CImageTile<TImage> destImage;
    ASSERT_TRUE(destImage.Resize(kW, kH));
    MakeDest(destImage, dest);
    std::vector<CImageTile<CImage8>> shapeMasks(std::size(shapes));
    for (size_t i = 0; i < std::size(shapes); ++i) MakeMask(shapeMasks[i], shapes[i]);
    CImageTile<CImage8> selection;
    ASSERT_TRUE(selection.Resize(kW, kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 150; x < 330; ++x) Poke(selection, x, y, TBpp8{uint8_t(Hash(x, y, 5u) % 3 ? 255 : x)});
    for (const bool threads : {true, false}) {
        NSetMultiThread(threads);
        for (size_t shape = 0; shape < std::size(shapes); ++shape)
            for (const uint32_t word : colours)
                for (const bool protect : {false, true}) {
                    // Protection changes the blend of painting colours only.
                    if (protect && (!colourLayer || word == 0 || word == 0x00FF8040u)) continue;
                    // One thread draws the cells alike: two offsets suffice there.
                    for (size_t o = 0; o < (threads ? offsets.size() : 2); ++o)
                        for (const bool selected : {false, true}) {
                            const NOffset& ofs = offsets[o];
                            const std::string what =
                                "shape " + std::to_string(shape) + " colour " + std::to_string(word) +
                                " protect " + std::to_string(protect) + " offset " + std::to_string(ofs.x) +
                                "," + std::to_string(ofs.y) + " selection " + std::to_string(selected) +
                                " threads " + std::to_string(threads);
                            SCOPED_TRACE(what);
                            c.layer->SetProtectAlpha(protect);
                            c.layer->SetOffset(ofs.x, ofs.y);
                            c.Selection().Clear();
                            if (selected) {
                                ASSERT_TRUE(c.Selection().Copy(selection));
                            }
                            ASSERT_TRUE(image.Copy(destImage));
                            CImageTile<TImage> before, want;
                            ASSERT_TRUE(before.Copy(image));
                            ASSERT_TRUE(want.Copy(image));
                            CImageTile<CImage8> mask, wantMask;
                            ASSERT_TRUE(mask.Copy(shapeMasks[shape]));
                            ASSERT_TRUE(wantMask.Copy(mask));
                            TBltType type;
                            typename CImageTile<TImage>::PixelType value;
                            FillOf<TImage>(MakeBpp32(word), protect, &type, &value);
                            const NRECT wantRect =
                                ReferenceFill(want, ofs.x, ofs.y, wantMask,
                                              selected ? &c.Selection() : nullptr, type, value);
                            const NRECT r =
                                CVazavAct::FillCurrent(MakeBpp32(word), mask, &c.doc, &c.undo, "Fill (Rect)");
                            EXPECT_TRUE(r.x == wantRect.x && r.y == wantRect.y && r.width == wantRect.width &&
                                        r.height == wantRect.height);
                            EXPECT_TRUE(SameImage(image, want));
                            EXPECT_TRUE(SameImage(mask, wantMask));
                            if (r.width > 0 && r.height > 0) {
                                ASSERT_NE(c.Undo(), 0);
                                // Undo restores what the layer showed: hidden colour under
                                // alpha 0 was cleared by the flattening and stays so.
                                EXPECT_TRUE(SameImage(image, before, false, true)) << "after undo";
                            }
                            if (::testing::Test::HasFailure()) {
                                NSetMultiThread(true);
                                return;
                            }
                        }
                }
    }
    NSetMultiThread(true);
}

struct NTilesCase {
    TLayerType kind;
    TDest dest;
};

class MaskedFillTiles : public ::testing::TestWithParam<NTilesCase> {};

TEST_P(MaskedFillTiles, MatchesTheLineBlit)
{
    const NTilesCase& t = GetParam();
    switch (t.kind) {
    case Layer64Bpp: CompareWithLineBlit<CImage64>(t.kind, true, t.dest); break;
    case Layer32Bpp: CompareWithLineBlit<CImage32>(t.kind, true, t.dest); break;
    case Layer16Bpp: CompareWithLineBlit<CImage16>(t.kind, false, t.dest); break;
    default: CompareWithLineBlit<CImage8>(t.kind, false, t.dest); break;
    }
}

std::vector<NTilesCase> AllCases()
{
    std::vector<NTilesCase> cases;
    for (const TLayerType kind : {Layer64Bpp, Layer32Bpp, Layer16Bpp, Layer8Bpp})
        for (const TDest dest :
             {TDest::Flat0, TDest::FlatColour, TDest::Allocated, TDest::Mixed, TDest::HiddenColour})
            cases.push_back(NTilesCase{kind, dest});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<NTilesCase>& info)
{
    static const char* const dests[] = {"Flat0", "FlatColour", "Allocated", "Mixed", "HiddenColour"};
    const char* bits = info.param.kind == Layer64Bpp   ? "64"
                       : info.param.kind == Layer32Bpp ? "32"
                       : info.param.kind == Layer16Bpp ? "16"
                                                       : "8";
    return std::string("Bits") + bits + "_" + dests[int(info.param.dest)];
}

INSTANTIATE_TEST_SUITE_P(DepthsAndDestinations, MaskedFillTiles, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace
} // namespace zelk::test
