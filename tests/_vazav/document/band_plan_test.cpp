// A band's recorded drawing, run a cell at a time, leaves the band buffer as the steps
// run one after another over the whole buffer leave it: a fill, then blits of tiled
// layers in several modes at places off the tile grid, onto a buffer whose last cell
// column is narrow and whose rows run past the first strip of cells, so that cells lie
// at every kind of place. With masks or a buffer source among the steps the cells are
// drawn in the buffer itself; without, a layer's tile rows go to the kernel together.
#include "_vazav/document/band_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace zelk;

namespace {

using NPlanLayer = CImageTile<CImage32>;
constexpr int kPlanTile = NPlanLayer::TILE;

// Present tiles of varied pixels (every alpha), absent empty ones and absent flat ones.
void MakeLayer(NPlanLayer& t, int w, int h, int seed)
{
    ASSERT_TRUE(t.Resize(w, h));
    for (int row = 0; row < t.TileRows(); ++row)
        for (int col = 0; col < t.TileCols(); ++col) {
            const int kind = (col + 2 * row + seed) % 4;
            if (kind == 1) continue;
            if (kind == 2) {
                t.SetTileColor(col, row, MakeBpp32(0x80336699u + uint32_t(seed) * 0x010203u));
                continue;
            }
            CImage32* tile = t.TileAlloc(col, row);
            ASSERT_NE(tile, nullptr);
            for (int y = 0; y < kPlanTile; ++y)
                for (int x = 0; x < kPlanTile; ++x) {
                    const uint32_t v =
                        uint32_t((col * kPlanTile + x) * 7 + (row * kPlanTile + y) * 13 + seed * 101);
                    tile->PixelSetNC(x, y, MakeBpp32((v * 2654435761u >> 8) ^ (v << 24)));
                }
        }
}

struct NStepCase {
    TBltType type;
    int opacity, x, y;
};

struct NBandCase {
    const char* name;
    int width;
    // Rows past the first strip of cells.
    int extraRows;
    bool masked, bufferSource;
    // The plan run through after the third layer, so that the later ones start from
    // the buffer as drawn rather than from a fill.
    bool flushed;
    // Last, a plan of one small layer on the top rows alone: its cells reach below it.
    bool smallLast;
};

// The band image of each depth, a colour of it and an opacity on its scale.
template <class Band>
struct NBandDepth;
template <>
struct NBandDepth<CImage32> {
    static TBpp32 Colour(uint32_t argb) { return MakeBpp32(argb); }
    static uint8_t Opacity(int o) { return uint8_t(o); }
};
template <>
struct NBandDepth<CImage64> {
    static TBpp64 Colour(uint32_t argb) { return Bpp64(MakeBpp32(argb)); }
    static uint16_t Opacity(int o) { return uint16_t(o * 257); }
};

template <class Band>
void CheckPlans()
{
    using P = typename Band::PixelType;
    using Depth = NBandDepth<Band>;
    const int strip = BandStripRows(int64_t(BAND_CELL_COLUMNS) * int64_t(sizeof(P)));
    const NBandCase cases[] = {
        {"layers alone", 300, 37, false, false, false, false},
        {"one cell wide", kPlanTile, 5, false, false, false, false},
        {"narrower than a cell", 70, 0, false, false, false, false},
        {"run through between layers", 300, 37, false, false, true, false},
        {"a small layer alone last", 300, -40, false, false, false, true},
        {"a masked layer", 300, 37, true, false, false, false},
        {"a buffer among the sources", 300, 37, false, true, false, false},
    };
    const P desk = Depth::Colour(0x60A0B0C0u);
    for (const NBandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int h = strip + c.extraRows;
        const NStepCase steps[] = {
            {TBltType::NormalDA, 255, -37, 5}, {TBltType::MulDA, 201, 91, strip - 20},
            {TBltType::ScreenDA, 140, 0, 0},   {TBltType::OverlayDA, 255, 13, -kPlanTile - 9},
            {TBltType::Normal, 77, 128, 1},
        };
        std::vector<NPlanLayer> layers(std::size(steps));
        for (size_t i = 0; i < layers.size(); ++i)
            MakeLayer(layers[i], c.width + 2 * kPlanTile, h + kPlanTile, int(i));
        // A mask of one present cell of a gradient, the rest absent (empty).
        CImageTile<CImage16> mask;
        ASSERT_TRUE(mask.Resize(c.width, h));
        CImage16* cell = mask.TileAlloc(0, 0);
        ASSERT_NE(cell, nullptr);
        for (int y = 0; y < kPlanTile; ++y)
            for (int x = 0; x < kPlanTile; ++x)
                cell->PixelSet(x, y, TBpp16{uint16_t((x * 977 + y * 131) & 0xFFFF)});
        CBltRectMask masks;
        masks.Add(&mask, 3, -2);
        Band plainSource;
        ASSERT_TRUE(plainSource.Resize(c.width, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < c.width; ++x)
                plainSource.PixelSet(x, y, Depth::Colour(uint32_t(x * 40503 ^ y * 9176)));

        Band planned, direct;
        ASSERT_TRUE(planned.Resize(c.width, h));
        ASSERT_TRUE(direct.Resize(c.width, h));
        CBandPlan<P> plan;
        plan.Fill(planned, desk);
        direct.Fill(desk);
        for (size_t i = 0; i < std::size(steps); ++i) {
            CBltInfo<P> info;
            info.type = steps[i].type;
            info.opacity = Depth::Opacity(steps[i].opacity);
            const CBltRectMask* m = c.masked && i == 1 ? &masks : nullptr;
            plan.Blit(info, planned, steps[i].x, steps[i].y, layers[i], m);
            BltRect(&info, direct, steps[i].x, steps[i].y, layers[i], 0, 0, layers[i].Width(),
                    layers[i].Height(), m);
            if (c.flushed && i == 2) plan.Flush();
            if (c.bufferSource && i == 2) {
                CBltInfo<P> over;
                over.type = TBltType::NormalDA;
                over.opacity = Depth::Opacity(190);
                plan.Blit(over, planned, 0, 0, plainSource, nullptr);
                BltRect(&over, direct, 0, 0, plainSource, 0, 0, plainSource.Width(), plainSource.Height());
            }
        }
        if (c.smallLast) {
            plan.Flush();
            NPlanLayer small;
            MakeLayer(small, 200, 50, 7);
            CBltInfo<P> info;
            info.type = TBltType::NormalDA;
            plan.Blit(info, planned, 20, 7, small, nullptr);
            BltRect(&info, direct, 20, 7, small, 0, 0, small.Width(), small.Height());
            // The plan holds the layer until it runs.
            plan.Flush();
        }
        plan.Flush();
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < c.width; ++x)
                if (planned.PixelGet(x, y).argb != direct.PixelGet(x, y).argb && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(wrong, 0) << "first at (" << firstX << ", " << firstY << ")";
    }
}

TEST(BandPlan, CellsDrawAsTheStepsOneAfterAnother)
{
    {
        SCOPED_TRACE("32-bit band");
        CheckPlans<CImage32>();
    }
    {
        SCOPED_TRACE("64-bit band");
        CheckPlans<CImage64>();
    }
}

} // namespace
