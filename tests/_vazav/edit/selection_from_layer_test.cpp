// Selections made from a layer's pixels, its mask and the foreground colour: the
// value of each source kind, the luminance weighting, adding, and the placement of
// layers and masks at offsets that are and are not whole tiles.
#include "_vazav/edit/select_import.h"
#include "tests/_vazav/edit/select_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk {
namespace {

using test::Argb;
using test::Argb64;
using test::NSelectDoc;
using test::Poke;

// Each test builds a fresh NSelectDoc, writes a few pixels, runs one selection command and reads
// the mask back at canvas coordinates, so no state passes between cases. Pixels, offsets and any
// earlier selection have to be in place before the command, which works from what it finds then.
// The tables put worked values beside their inputs, and most checks also read a neighbour or a
// distant pixel to catch stray writes. Recorded steps are checked too, since some calls must
// record one even when they select nothing, and others must leave the document exactly as it was.
struct NValueCase {
    const char* what;
    TLayerType kind;
    uint64_t pixel; // argb (32 bits), a:r:g:b of 16 bits each (64 bits) or the value
    // 0 takes the value as it is; 1 scales it by (255 - Y) / 255, so black keeps its alpha and
    // white falls to 0.
    int mode;
    int expected; // worked by hand from the rules
};

void PokeRaw(CVazavLayer& l, int x, int y, uint64_t p)
{
    switch (l.Type()) {
    case Layer1Bpp: Poke(l.Img1(), x, y, TBpp1{uint8_t(p)}); break;
    case Layer8Bpp: Poke(l.Img8(), x, y, TBpp8{uint8_t(p)}); break;
    case Layer16Bpp: Poke(l.Img16(), x, y, TBpp16{uint16_t(p)}); break;
    case Layer32Bpp: Poke(l.Img32(), x, y, TBpp32{uint32_t(p)}); break;
    case Layer64Bpp:
        // Alpha sits in the top 16 bits, so 0x8000000000000000 is black at alpha 0x8000.
        Poke(l.Img64(), x, y, Argb64(uint16_t(p >> 48), uint16_t(p >> 32), uint16_t(p >> 16), uint16_t(p)));
        break;
    // Other kinds are left unpainted without an error, so a table row using one would have no
    // source pixel.
    default: break;
    }
}

TEST(SelectionFromLayer, EachKindGivesItsValue)
{
    // Results truncate: 0x12ff gives 0x12, where rounding would give 0x13. The 8-bit row runs in
    // mode 1 and still expects 77, because a layer without colour is not weighted.
    const NValueCase cases[] = {
        {"black at alpha 128", Layer32Bpp, 0x80000000u, 0, 128},
        {"black at alpha 128, luminance", Layer32Bpp, 0x80000000u, 1, 128},
        {"opaque white", Layer32Bpp, 0xffffffffu, 0, 255},
        {"opaque white, luminance", Layer32Bpp, 0xffffffffu, 1, 0},
        // Y = 100: 200 x 155 / 255 = 121.57
        {"grey 100 at alpha 200, luminance", Layer32Bpp, 0xc8646464u, 1, 121},
        {"mode 2 weighs nothing", Layer32Bpp, 0xc8646464u, 2, 200},
        {"64-bit alpha 0x8000", Layer64Bpp, 0x8000000000000000ull, 0, 128},
        // Y = 32768: 128 x 32767 / 65535 = 63.998
        {"64-bit grey half, luminance", Layer64Bpp, 0x8000800080008000ull, 1, 63},
        {"16-bit 0x12ff", Layer16Bpp, 0x12ff, 0, 0x12},
        {"8-bit 77", Layer8Bpp, 77, 1, 77},
        {"1-bit set", Layer1Bpp, 1, 0, 255},
    };
    for (const NValueCase& c : cases) {
        NSelectDoc d;
        CVazavLayer* l = d.Add(c.kind, L"s", 20);
        PokeRaw(*l, 5, 5, c.pixel);
        d.Set(NRECT(30, 30, 2, 2), 99); // replaced, since add is off
        EventSelectImportLayer(d, 1, c.mode, false);
        EXPECT_EQ(d.At(5, 5), c.expected) << c.what;
        EXPECT_EQ(d.At(6, 5), 0) << c.what;
        EXPECT_EQ(d.At(30, 30), 0) << c.what;
        EXPECT_EQ(d.LastStep(), "Select Pixels") << c.what;
        EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape) << c.what;
    }
}

TEST(SelectionFromLayer, AddingKeepsTheLargerValueBeforeTheWeighting)
{
    struct NCase {
        uint32_t pixel;
        int mode;
        int expected;
    };
    // The mask holds 200 where the source pixel lies.
    const NCase cases[] = {
        {0x64000000u, 0, 200}, // alpha 100 under 200
        {0xf0000000u, 0, 240}, // alpha 240 over 200
        {0x64ffffffu, 1, 0},   // max(200, 100) = 200, then white weighs it to 0
    };
    for (const NCase& c : cases) {
        NSelectDoc d;
        PokeRaw(*d.N('a'), 7, 9, c.pixel);
        d.Set(NRECT(7, 9, 1, 1), 200);
        // No source pixel lies here, so 33 must survive even in mode 1, where the weighting could
        // wrongly reach it.
        d.Set(NRECT(250, 200, 1, 1), 33);
        EventSelectImportLayer(d, 0, c.mode, true);
        EXPECT_EQ(d.At(7, 9), c.expected) << std::hex << c.pixel;
        EXPECT_EQ(d.At(250, 200), 33) << "an untouched tile keeps its value";
    }
}

// A layer's pixel (x, y) is the canvas pixel (x + ofsX, y + ofsY), tile-aligned or not.
TEST(SelectionFromLayer, LayersAndMasksLandAtTheirExactOffset)
{
    struct NCase {
        int ox, oy;
    };
    const NCase cases[] = {{200, 0}, {128, 128}, {-50, -3}, {37, 130}, {-128, 0}};
    for (const NCase& c : cases) {
        NSelectDoc d;
        CVazavLayer* l = d.Add(Layer8Bpp, L"s", 20);
        l->SetOffset(c.ox, c.oy);
        const int px[] = {0, 60, 140, 3};
        const int py[] = {0, 10, 7, 129};
        // The four values differ, so a pixel landing in another's place fails its own check.
        for (int i = 0; i < 4; ++i) Poke(l->Img8(), px[i], py[i], TBpp8{uint8_t(50 + i)});
        EventSelectImportLayer(d, 1, 0, false);
        int expectedSum = 0, sum = 0;
        for (int i = 0; i < 4; ++i) {
            const int x = px[i] + c.ox, y = py[i] + c.oy;
            // Pixels pushed off the canvas must vanish rather than wrap. At offset (-50, -3) the
            // first and last drop out, and the others land on (10, 7) and (90, 4), for a sum of 51
            // + 52 = 103.
            if (x < 0 || y < 0 || x >= 300 || y >= 260) continue;
            EXPECT_EQ(d.At(x, y), 50 + i) << c.ox << "," << c.oy << " pixel " << i;
            expectedSum += 50 + i;
        }
        // Summing the whole mask catches values written anywhere the point checks do not look.
        for (uint8_t v : d.Values()) sum += v;
        EXPECT_EQ(sum, expectedSum) << c.ox << "," << c.oy;
    }

    // The mask as the operand: its own offset, and the pixels do not count.
    NSelectDoc d;
    CVazavLayer* l = d.Add(Layer32Bpp, L"s", 20);
    Poke(l->Img32(), 1, 1, Argb(255, 0, 0, 0));
    CVazavLayerMask* m = l->CreateMask(CVazavLayerProp::OpMask);
    ASSERT_NE(m, nullptr);
    m->SetOffset(37, 5);
    // With the rest of the mask zero, only its pixel (0, 0) can select, and it must show up at
    // (37, 5). The opaque layer pixel at (1, 1) would read 255 if the layer itself were used.
    m->Img().Fill(TBpp16{0});
    Poke(m->Img(), 0, 0, TBpp16{0xc000});
    EventSelectImportLayer(d, 1, 0, false);
    EXPECT_EQ(d.At(37, 5), 0xc0);
    EXPECT_EQ(d.At(1, 1), 0);
    EXPECT_EQ(d.At(0, 0), 0);
}

TEST(SelectionFromLayer, SparseLayerAllocatesOnlyTheTilesItCovers)
{
    NSelectDoc d(1000, 1000);
    CVazavLayer* l = d.Add(Layer32Bpp, L"s", 20);
    Poke(l->Img32(), 300, 600, Argb(255, 1, 2, 3));
    EventSelectImportLayer(d, 1, 0, false);
    // Storing zeros in further tiles would read back the same through At, so only the count shows
    // that empty areas stay unallocated.
    EXPECT_EQ(d.M().AllocatedTiles(), 1);
    EXPECT_EQ(d.At(300, 600), 255);
}

TEST(SelectionFromLayer, FolderIsTakenWithItsMembers)
{
    NSelectDoc d;
    // Members lie directly below their folder.
    CVazavLayer* m = d.Add(Layer32Bpp, L"m", 21, 20);
    d.Add(LayerFolder, L"F", 20);
    ASSERT_TRUE(d.e.CheckLayerRelation());
    Poke(m->Img32(), 20, 20, Argb(255, 0, 0, 0));
    Poke(m->Img32(), 21, 20, Argb(64, 0, 0, 0));
    // The folder is added after its member, so its index is looked up by name.
    const int folder = d.I('F');
    EventSelectImportLayer(d, folder, 0, false);
    EXPECT_EQ(d.At(20, 20), 255);
    // One level of tolerance allows for rounding in the folder's result.
    EXPECT_NEAR(d.At(21, 20), 64, 1);
    EXPECT_EQ(d.At(22, 20), 0);
}

TEST(SelectionFromLayer, KindsWithoutPixelsRecordAndEmptyAndBadIndexesDoNothing)
{
    NSelectDoc d;
    d.Add(LayerAdjust, L"j", 20);
    d.Set(NRECT(3, 3, 3, 3), 255);
    // The command still counts as a replacement: with add off the old selection goes and one step
    // is recorded.
    EventSelectImportLayer(d, 1, 0, false);
    EXPECT_EQ(d.Steps(), 1);
    EXPECT_EQ(d.At(4, 4), 0);

    const std::string before = test::DocState(d.e);
    // The document holds layers 0 and 1, so 2 is the first index past the end.
    EventSelectImportLayer(d, 2, 0, false);
    EventSelectImportLayer(d, -1, 0, true);
    EXPECT_EQ(d.Steps(), 1);
    EXPECT_EQ(test::DocState(d.e), before);
}

TEST(SelectionFromLayer, ForegroundColourNeedsAnOpaqueExactMatch)
{
    NSelectDoc d;
    CImageTile<CImage32>& img = d.N('a')->Img32();
    Poke(img, 10, 10, Argb(255, 10, 20, 30));
    Poke(img, 11, 10, Argb(200, 10, 20, 30)); // matching colour, not opaque
    Poke(img, 12, 10, Argb(255, 10, 20, 31));
    // Far from the first match and not joined to it: matching covers the whole picture, not one
    // connected area.
    Poke(img, 200, 150, Argb(255, 10, 20, 30));
    d.N('a')->OnUpdate(true);
    d.control.SetColor(Argb(255, 10, 20, 30));
    d.Set(NRECT(50, 50, 4, 4), 255);
    EventSelectForeColor(d);
    EXPECT_EQ(d.LastStep(), "Select (ForeColor)");
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
    EXPECT_EQ(d.At(10, 10), 255);
    EXPECT_EQ(d.At(11, 10), 0);
    EXPECT_EQ(d.At(12, 10), 0);
    EXPECT_EQ(d.At(200, 150), 255);
    EXPECT_EQ(d.At(51, 51), 0);
    EXPECT_FALSE(d.Locked());
    // One undo must both bring back the old rectangle and remove the new matches.
    d.UndoOne();
    EXPECT_EQ(d.At(51, 51), 255);
    EXPECT_EQ(d.At(10, 10), 0);
}

TEST(SelectionFromLayer, ColourGamutSelectsNothing)
{
    NSelectDoc d;
    d.Set(NRECT(3, 3, 3, 3), 255);
    // Taken after the selection is set, so the comparison covers the mask as well as the layers.
    const std::string before = test::DocState(d.e);
    EventSelectColorGamut(d, 1, 2, 3);
    EXPECT_EQ(test::DocState(d.e), before);
    EXPECT_EQ(d.Steps(), 0);
}

} // namespace
} // namespace zelk
