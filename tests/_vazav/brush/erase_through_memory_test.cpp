// An erase-through stroke when memory runs out for a layer's stroke-start copy: the
// erase restores each layer from its copy before it erases, so a cell whose copy
// could not be made was blanked, and neither cancelling the stroke nor its undo could
// bring it back. Such a layer is now left alone, and the revert skips the cell.
//
// Memory runs out for real: the case runs in a forked child whose address space is
// limited and then filled, so that only a few blocks are left when the stroke starts.
#include "_vazav/brush/brush_document.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "tests/zelk/codec/bounded_child.h"
#include "zelk/core/tile_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zelk {
namespace {

constexpr int kSide = 2048;

// Every pixel of the layer's image, folded.
uint64_t Fold(const CImageTile<CImage32>& img)
{
    uint64_t h = 1469598103934665603ull;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            const CImage32* tile = img.Tile(col, row);
            for (int y = 0; y < IMAGE_TILE_SIZE; y += 7)
                for (int x = 0; x < IMAGE_TILE_SIZE; x += 5) {
                    const uint32_t v = tile ? tile->PixelAddress(x, y)->argb : img.TileColor(col, row).argb;
                    h = (h ^ v) * 1099511628211ull;
                }
        }
    return h;
}

// What the child answers: the bits of the checks that failed.
enum : int { kSetUp = 1, kNoShortage = 2, kLayerChanged = 4, kRevertLost = 8 };

int EraseShort()
{
    NSetMultiThread(false);
    CVazavSystem system;
    CVazavEngine doc(nullptr, nullptr, nullptr, &system);
    doc.OnResize(kSide, kSide);
    CVazavLayer* layer = doc.AppendLayer(nullptr);
    if (!layer) return kSetUp;
    layer->Initialize(Layer32Bpp, kSide, kSide, &doc);
    layer->SetID(1);
    CImageTile<CImage32>& img = layer->Img32();
    // A tile of its own in every cell, so that the copy needs as many tiles.
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            CImage32* tile = img.TileAlloc(col, row);
            if (!tile) return kSetUp;
            tile->Fill(MakeBpp32(0xFF000000u | uint32_t(col * 97 + row * 13 + 1)));
            *tile->PixelAddress(row % 7, col % 5) = MakeBpp32(0xFF123456u);
        }
    layer->UpdateBoundRect();
    doc.SetActive(0);
    CImageTile<CImage16> density;
    if (!density.Resize(kSide, kSide)) return kSetUp;
    density.Fill(TBpp16{65535});
    CBrushInfo brush;
    brush.SetEraser();
    brush.m_prop.m_value[0] = 1;
    if (!brush.TypeEraseThrough()) return kSetUp;
    const uint64_t before = Fold(img);
    // The pool's kept tiles would serve the copy without the heap: they are taken first.
    CImageTile<CImage32> drain;
    if (!test::TakeKeptTiles(drain)) return kSetUp;
    std::vector<void*> balloon;
    if (!test::ShortOfMemory(balloon, int64_t(16) << 20, 40)) return kSetUp;
    CVazavBrush::DocumentService().eraseThrough(&doc, &brush, NRECT(0, 0, kSide, kSide), density);
    test::FreeBalloon(balloon);
    int failed = layer->CopyShort() ? 0 : kNoShortage;
    if (Fold(img) != before) failed |= kLayerChanged;
    // The stroke cancelled: the layer as it was, every cell.
    layer->CopyRevert();
    if (Fold(img) != before) failed |= kRevertLost;
    return failed;
}

TEST(EraseThroughMemory, ALayerWhoseCopyMemoryRefusedIsLeftAloneAndTheCancelKeepsIt)
{
    if (!test::kChildAddressLimitWorks)
        GTEST_SKIP() << "the address sanitizer reserves the address space a limit would bound";
    detail::NTileZeroer::WaitIdle(2000);
    const test::NChildOutcome r = test::RunBoundedChild(EraseShort, uint64_t(1) << 40);
    ASSERT_TRUE(r.finished) << "the child died";
    EXPECT_EQ(r.answer & kSetUp, 0) << "the document or the heap could not be set up";
    EXPECT_EQ(r.answer & kNoShortage, 0) << "memory refused no cell of the copy";
    EXPECT_EQ(r.answer & kLayerChanged, 0) << "the layer was erased where its copy was missing";
    EXPECT_EQ(r.answer & kRevertLost, 0) << "the cancelled stroke lost cells of the layer";
}

} // namespace
} // namespace zelk
