/*
 * Tests the tiled work images held by CVazavBrushDensity: their sizes, the bytes their tiles take,
 * and which operations empty which images. Buffers() wraps each image in an NBuffer of type-erased
 * probes, so one loop can paint, measure and inspect images of different pixel types. Several
 * tests paint a dab into each image, run an operation on the object, then ask the probes whether
 * tile (1, 0) is still allocated, with the buffer's group deciding the expected answer. The last
 * test goes through a document engine instead and checks that updating its layer copy empties the
 * blur images.
 */
#include "_vazav/brush/brush_density.h"
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace brush_density_test {

using namespace zelk;

namespace {

// With 128-pixel tiles, 300 x 200 gives 3 x 2 tiles. The last column is only 44 pixels wide and
// the last row 72 high, so partly used tiles are covered too.
constexpr int kW = 300;
constexpr int kH = 200;
constexpr uint64_t kKiB = 1024;

// Which operations resize and clear a buffer.
enum class TGroup { Density, Edge, StrokeCopy, Blur };

// One work image seen through the same probes whatever its pixel type.
struct NBuffer {
    std::string name;
    TGroup group;
    // Cost of one allocated tile: 128 x 128 = 16384 pixels times the pixel size, so 16 KiB for
    // 8-bit and 128 KiB for 64-bit pixels.
    uint64_t tileBytes;
    // Paints one 32 x 32 dab inside tile (1, 0).
    std::function<void(CVazavBrushDensity&)> paint;
    // Whether tile (1, 0) is allocated.
    std::function<bool(CVazavBrushDensity&)> painted;
    std::function<int(CVazavBrushDensity&)> width;
    std::function<int(CVazavBrushDensity&)> height;
};

// The probes capture get by value and take the density object as an argument. They stay usable
// after this function returns, and one list serves several objects.
template <class Get>
NBuffer Buffer(std::string name, TGroup group, uint64_t tileBytes, Get get)
{
    NBuffer b;
    b.name = std::move(name);
    b.group = group;
    b.tileBytes = tileBytes;
    b.paint = [get](CVazavBrushDensity& d) {
        // get must return a reference. A copy would not bind here, which is why the lambdas in
        // Buffers() spell out "-> auto&".
        auto& img = get(d);
        using TImage = std::remove_reference_t<decltype(img)>;
        CBltInfo<typename TImage::PixelType> dab; // opaque default colour
        // Covers x 130 to 161 and y 4 to 35, while tile (1, 0) spans x 128 to 255 and y 0 to 127.
        // The dab therefore allocates exactly one tile, which the byte counts rely on.
        img.Fill(&dab, 130, 4, 32, 32);
    };
    b.painted = [get](CVazavBrushDensity& d) { return get(d).Tile(1, 0) != nullptr; };
    b.width = [get](CVazavBrushDensity& d) { return get(d).Width(); };
    b.height = [get](CVazavBrushDensity& d) { return get(d).Height(); };
    return b;
}

// The seventeen images; tile bytes are 128 x 128 pixels of the type.
std::vector<NBuffer> Buffers()
{
    std::vector<NBuffer> v = {
        Buffer("density", TGroup::Density, 16 * kKiB, [](CVazavBrushDensity& d) -> auto& { return d.Density8(); }),
        Buffer("colour", TGroup::Density, 64 * kKiB, [](CVazavBrushDensity& d) -> auto& { return d.Color32(); }),
        Buffer("edge A", TGroup::Edge, 16 * kKiB, [](CVazavBrushDensity& d) -> auto& { return d.EdgeA(); }),
        Buffer("edge B", TGroup::Edge, 16 * kKiB, [](CVazavBrushDensity& d) -> auto& { return d.EdgeB(); }),
        Buffer("stroke copy A", TGroup::StrokeCopy, 128 * kKiB,
               [](CVazavBrushDensity& d) -> auto& { return d.StrokeCopyA(); }),
        Buffer("stroke copy B", TGroup::StrokeCopy, 128 * kKiB,
               [](CVazavBrushDensity& d) -> auto& { return d.StrokeCopyB(); }),
        Buffer("extra 16", TGroup::Density, 32 * kKiB, [](CVazavBrushDensity& d) -> auto& { return d.Extra16(); }),
        Buffer("extra 32", TGroup::Density, 64 * kKiB, [](CVazavBrushDensity& d) -> auto& { return d.Extra32(); }),
        Buffer("extra 64", TGroup::Density, 128 * kKiB, [](CVazavBrushDensity& d) -> auto& { return d.Extra64(); }),
        Buffer("blur 32", TGroup::Blur, 64 * kKiB, [](CVazavBrushDensity& d) -> auto& { return d.Blur32(); }),
        Buffer("blur 8", TGroup::Blur, 16 * kKiB, [](CVazavBrushDensity& d) -> auto& { return d.Blur8(); }),
    };
    // The accessors return pointers that are null outside 0 to UNIFIED_COUNT - 1, so this loop
    // bound is what makes the dereferences valid. The index is captured by value because the
    // probes outlive the loop.
    for (int i = 0; i < CVazavBrushDensity::UNIFIED_COUNT; ++i) {
        v.push_back(Buffer("unified density " + std::to_string(i), TGroup::Density, 32 * kKiB,
                           [i](CVazavBrushDensity& d) -> auto& { return *d.UnifiedDensity(i); }));
        v.push_back(Buffer("unified colour " + std::to_string(i), TGroup::Density, 128 * kKiB,
                           [i](CVazavBrushDensity& d) -> auto& { return *d.UnifiedColor(i); }));
    }
    return v;
}

void PaintAll(CVazavBrushDensity& d)
{
    for (const NBuffer& b : Buffers()) b.paint(d);
}

// For each buffer, whether it still holds its dab after op, against which groups
// op is meant to empty.
void ExpectEmptied(const char* what, const std::function<void(CVazavBrushDensity&)>& op,
                   std::initializer_list<TGroup> emptied)
{
    SCOPED_TRACE(what);
    // A fresh object for each operation, so nothing emptied by an earlier one can hide a missing
    // clear.
    CVazavBrushDensity d(kW, kH);
    PaintAll(d);
    op(d);
    for (const NBuffer& b : Buffers()) {
        SCOPED_TRACE(b.name);
        const bool shouldEmpty = std::find(emptied.begin(), emptied.end(), b.group) != emptied.end();
        // Checks both directions: listed groups must have lost their tile, and groups not listed
        // must still have theirs.
        EXPECT_EQ(b.painted(d), !shouldEmpty);
    }
}

TEST(BrushDensity, DefaultIsEmptyAndSizedConstructionSizesEveryBuffer)
{
    CVazavBrushDensity empty;
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(empty.Width(), 0);
    for (const NBuffer& b : Buffers()) {
        EXPECT_EQ(b.width(empty), 0) << b.name;
        EXPECT_EQ(b.height(empty), 0) << b.name;
    }

    CVazavBrushDensity d(kW, kH);
    // Size() counts allocated tile bytes, not dimensions, so an unpainted 300 x 200 object still
    // reports 0.
    EXPECT_EQ(d.Size(), 0u);
    EXPECT_EQ(d.Width(), kW);
    EXPECT_EQ(d.Height(), kH);
    for (const NBuffer& b : Buffers()) {
        EXPECT_EQ(b.width(d), kW) << b.name;
        EXPECT_EQ(b.height(d), kH) << b.name;
    }
    EXPECT_EQ(d.UnifiedDensity(-1), nullptr);
    EXPECT_EQ(d.UnifiedColor(CVazavBrushDensity::UNIFIED_COUNT), nullptr);
}

TEST(BrushDensity, SizeCountsTheBytesOfAllocatedTiles)
{
    CVazavBrushDensity d(kW, kH);
    uint64_t total = 0;
    for (const NBuffer& b : Buffers()) {
        SCOPED_TRACE(b.name);
        b.paint(d);
        // Checked after each image, so a wrong tile size is reported under the buffer that caused
        // it: 16 KiB after density, 80 after colour, 96 after edge A, and 1152 at the end.
        total += b.tileBytes;
        EXPECT_EQ(d.Size(), total);
    }
    // Four 8-bit, four 16-bit, three 32-bit and six 64-bit images, one tile each.
    EXPECT_EQ(total, (4 * 16 + 4 * 32 + 3 * 64 + 6 * 128) * kKiB);

    // A second dab in the same tile allocates nothing more.
    Buffers()[0].paint(d);
    EXPECT_EQ(d.Size(), total);
}

TEST(BrushDensity, ClearsEmptyTheirOwnBuffers)
{
    using G = TGroup;
    // The first flag adds the edge images and the second the stroke copies. The four calls below
    // cover each combination, and the blur images survive them all.
    ExpectEmptied("clear density", [](CVazavBrushDensity& d) { d.ClearDensity(false, false); }, {G::Density});
    ExpectEmptied("clear density and edge", [](CVazavBrushDensity& d) { d.ClearDensity(true, false); },
                  {G::Density, G::Edge});
    ExpectEmptied("clear density and stroke copies", [](CVazavBrushDensity& d) { d.ClearDensity(false, true); },
                  {G::Density, G::StrokeCopy});
    ExpectEmptied("clear all of density", [](CVazavBrushDensity& d) { d.ClearDensity(true, true); },
                  {G::Density, G::Edge, G::StrokeCopy});
    ExpectEmptied("clear edge", [](CVazavBrushDensity& d) { d.ClearEdge(); }, {G::Edge});
    ExpectEmptied("clear blur", [](CVazavBrushDensity& d) { d.ClearGauss(); }, {G::Blur});
}

TEST(BrushDensity, ResizeKeepsStrokeCopiesOnlyAtTheSameSize)
{
    using G = TGroup;
    // Resizing to the present size is not a no-op: it still empties the density and edge images
    // and spares only the stroke copies.
    ExpectEmptied("same size", [](CVazavBrushDensity& d) { d.ResizeDensity(kW, kH); },
                  {G::Density, G::Edge});
    ExpectEmptied("other size", [](CVazavBrushDensity& d) { d.ResizeDensity(kW + 1, kH); },
                  {G::Density, G::Edge, G::StrokeCopy});
    ExpectEmptied("blur, same size", [](CVazavBrushDensity& d) { d.ResizeGauss(kW, kH); }, {G::Blur});

    CVazavBrushDensity d(kW, kH);
    // Both sides change, in opposite directions, so swapped or ignored arguments would show. Blur
    // images keep 300 x 200 until ResizeGauss is called.
    ASSERT_TRUE(d.ResizeDensity(kW + 1, kH - 1));
    for (const NBuffer& b : Buffers()) {
        SCOPED_TRACE(b.name);
        const bool resized = b.group != TGroup::Blur;
        EXPECT_EQ(b.width(d), resized ? kW + 1 : kW);
        EXPECT_EQ(b.height(d), resized ? kH - 1 : kH);
    }
    ASSERT_TRUE(d.ResizeGauss(7, 9));
    EXPECT_EQ(d.Blur32().Width(), 7);
    EXPECT_EQ(d.Blur8().Height(), 9);
}

TEST(BrushDensity, ClearedTilesReadAsTheDefaultColourAndKeepTheSize)
{
    CVazavBrushDensity d(kW, kH);
    d.Density8().Fill(TBpp8{7});
    d.Blur32().Fill(MakeBpp32(0x80102030u));
    d.ClearDensity(false, false);
    d.ClearGauss();
    // Tile (2, 1) is the last, partly used tile of the 3 x 2 grid.
    EXPECT_EQ(d.Density8().TileColor(2, 1).v, 0);
    EXPECT_EQ(d.Blur32().TileColor(0, 0).argb, 0u);
    EXPECT_EQ(d.Width(), kW);
    EXPECT_EQ(d.Blur8().Width(), kW);
}

TEST(BrushDensity, RefusedSizesChangeNothing)
{
    CVazavBrushDensity d(kW, kH);
    PaintAll(d);
    const uint64_t bytes = d.Size();
    // One negative width, one negative height, and one side just above the limit. Since an
    // accepted resize empties buffers even at the same size, a refusal has to come before any
    // clearing for the dabs to survive.
    for (const auto& size : {std::pair<int, int>(-1, 5), {5, -1}, {IMAGE_TILE_MAX_SIDE + 1, 1}}) {
        EXPECT_FALSE(d.ResizeDensity(size.first, size.second));
        EXPECT_FALSE(d.ResizeGauss(size.first, size.second));
    }
    EXPECT_EQ(d.Size(), bytes);
    EXPECT_EQ(d.Width(), kW);
    for (const NBuffer& b : Buffers()) EXPECT_TRUE(b.painted(d)) << b.name;
}

// The engine empties its blur buffers whenever a rectangle of the active layer's
// working copy is brought up to date, so a blur stroke never reads stale pixels.
TEST(BrushDensity, RectangleCopyUpdateEmptiesTheBlurBuffers)
{
    test::NDoc doc(kW, kH);
    CVazavBrushDensity& d = doc.e.Density();
    d.ResizeGauss(kW, kH);
    d.Blur8().TileAlloc(1, 1);
    doc.e.UpdateCopy(0, 0, 10, 10); // no active layer: nothing at all
    EXPECT_NE(d.Blur8().Tile(1, 1), nullptr);

    ASSERT_NE(test::AddKind(doc.e, Layer32Bpp, L"ink"), nullptr);
    doc.e.SetActive(0);
    ASSERT_NE(doc.e.ActiveLayer(), nullptr);
    // Allocated again so that the check below does not depend on what adding and activating the
    // layer did to the buffers.
    d.Blur8().TileAlloc(1, 1);
    d.Blur32().TileAlloc(0, 1);
    doc.e.UpdateCopy(0, 0, 10, 10);
    // Tile (1, 1) starts at pixel (128, 128), far outside the 10 x 10 rectangle, so the whole blur
    // image is emptied and not just the updated area. Its size stays.
    EXPECT_EQ(d.Blur8().Tile(1, 1), nullptr);
    EXPECT_EQ(d.Blur32().Tile(0, 1), nullptr);
    EXPECT_EQ(d.Blur8().Width(), kW);
}

} // namespace

} // namespace brush_density_test
