// What a layer's storage costs, and moving a layer to a smaller pixel depth when its
// pixels allow it without loss. Memory is counted from tile allocation alone; no
// pixel is read.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_retile.h"

#include <algorithm>

namespace zelk {

namespace {

// Visits every pixel of the image that lies inside it: the pixels of allocated
// tiles, and one stand-in pixel for each absent tile (its flat colour). visit(p,
// tile present) returns false to stop; returns false when stopped.
template <class TImage, class F>
bool ScanTiles(const CImageTile<TImage>& img, F visit)
{
    // The lambda's false result travels straight out through both tile and pixel loops, so a
    // caller that has its answer pays for no further pixels.
    constexpr int N = CImageTile<TImage>::TILE;
    for (int row = 0; row < img.TileRows(); ++row) {
        // Tiles in the last row and column may reach past the image. With N = 128 and a height of
        // 300, row 2 gives min(128, 300 - 256) = 44 lines, so the padding below is never visited.
        const int h = std::min(N, img.Height() - row * N);
        for (int col = 0; col < img.TileCols(); ++col) {
            const TImage* tile = img.Tile(col, row);
            if (!tile) {
                if (!visit(img.TileColor(col, row), false)) return false;
                continue;
            }
            const int w = std::min(N, img.Width() - col * N);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (!visit(tile->PixelGet(x, y), true)) return false;
        }
    }
    return true;
}

// dst (already sized like src, all absent and 0) receives value(pixel) of every
// pixel of src; a tile is allocated only where a value differs from 0, and an absent
// source tile becomes a flat tile of value(its colour). Each source tile is freed
// once converted.
template <class TDst, class TSrc, class F>
void ConvertTiles(CImageTile<TDst>& dst, CImageTile<TSrc>& src, F value)
{
    using DPixel = typename CImageTile<TDst>::PixelType;
    // One (col, row) pair addresses both images, so source and destination must share the tile
    // side as well as the image size.
    constexpr int N = CImageTile<TSrc>::TILE;
    for (int row = 0; row < src.TileRows(); ++row) {
        const int h = std::min(N, src.Height() - row * N);
        for (int col = 0; col < src.TileCols(); ++col) {
            const TSrc* tile = src.Tile(col, row);
            if (!tile) {
                const auto c = src.TileColor(col, row);
                dst.SetTileColor(col, row, value(c));
                continue;
            }
            const int w = std::min(N, src.Width() - col * N);
            TDst* out = nullptr;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const DPixel v = value(tile->PixelGet(x, y));
                    // Skipping zeros is right only because dst starts out as 0 everywhere; a
                    // reused destination would keep old pixels here.
                    if (v.v == 0) continue;
                    if (!out && !(out = dst.TileAlloc(col, row))) continue;
                    out->PixelSet(x, y, v);
                }
            // Freeing here, rather than after the loops, keeps the two depths from both being held
            // in full. The tile pointer is dead from this line on.
            src.SetTileColor(col, row, src.DefaultColor());
        }
    }
}

// The height is widened before the multiplication, so a large buffer does not overflow int.
int64_t PlainBytes(const CImageBase& image) { return int64_t(image.Height()) * image.RowBytes(); }

// The cost if every tile were allocated. Edge tiles count in full: a grid of 3 by 2 tiles gives 6
// * TILE_BYTES however little of the last column is used.
template <class TImage>
int64_t WholeImageBytes(const CImageTile<TImage>& img)
{
    return int64_t(img.TileCols()) * img.TileRows() * CImageTile<TImage>::TILE_BYTES;
}

} // namespace

// Adds up the buffers of every depth, not just that of Type(), so storage left over from another
// depth still shows in the total. The mask in m_mask is not part of it.
int64_t CVazavLayer::Size() const
{
    int64_t bytes = m_img1.AllocatedBytes() + m_img8.AllocatedBytes() + m_img16.AllocatedBytes() +
                    m_img32.AllocatedBytes() + m_img64.AllocatedBytes();
    bytes += m_copy1.AllocatedBytes() + m_copy8.AllocatedBytes() + m_copy16.AllocatedBytes() +
             m_copy32.AllocatedBytes() + m_copy64.AllocatedBytes();
    bytes += m_mipmap1.AllocatedBytes() + m_mipmap8.AllocatedBytes() + m_mipmap16.AllocatedBytes() +
             m_mipmap32.AllocatedBytes() + m_mipmap64.AllocatedBytes();
    if (IsVector()) {
        const auto& list = m_vector.List();
        for (int i = 0; i < list.count(); ++i) {
            const CVazavVector* v = list.item(i);
            if (!v) continue;
            bytes += v->Img1().AllocatedBytes() + v->Img8().AllocatedBytes() + v->Img32().AllocatedBytes();
            bytes += v->Mip1().AllocatedBytes() + v->Mip8().AllocatedBytes() + v->Mip32().AllocatedBytes();
        }
    }
    // A slot's band buffers of a deep composite cost twice those of a 32-bit one.
    for (int i = 0; i < RENDER_SLOTS; ++i)
        bytes += PlainBytes(m_folderBuffer32[i]) + PlainBytes(m_clipBuffer32[i]) + PlainBytes(m_folderBuffer64[i]) +
                 PlainBytes(m_clipBuffer64[i]);
    bytes += m_overlay.Size();
    bytes += m_effect.Size();
    return bytes;
}

// An upper bound for the layer's main image alone, without pyramid or copies. A pen layer is
// measured by its 32-bit image; kinds without a case here give 0.
int64_t CVazavLayer::MaxSizeImg() const
{
    switch (Type()) {
    case Layer1Bpp: return WholeImageBytes(m_img1);
    case Layer8Bpp: return WholeImageBytes(m_img8);
    case Layer16Bpp: return WholeImageBytes(m_img16);
    case Layer32Bpp:
    case LayerPen: return WholeImageBytes(m_img32);
    case Layer64Bpp: return WholeImageBytes(m_img64);
    default: return 0;
    }
}

// True means the layer changed its type. One call is enough for a 32-bit layer, since
// OptimizeType32 tries 1 bit before 8.
bool CVazavLayer::OptimizeType()
{
    if (Type() == Layer8Bpp) return OptimizeType8();
    if (Type() == Layer32Bpp) return OptimizeType32();
    return false;
}

// A layer of one colour needs no colour per pixel: alpha becomes the pixel value and the colour
// moves to the layer. Any alpha allows 8 bits; only 0 and 255 allow 1 bit.
bool CVazavLayer::OptimizeType32()
{
    if (Type() != Layer32Bpp) return false;
    bool oneBit = true, eightBit = true, found = false;
    TBpp32 first = MakeBpp32(0);
    ScanTiles(m_img32, [&](TBpp32 p, bool present) {
        if (!present && p.argb == 0) return true;
        // The colour of a fully transparent pixel is invisible, so it neither sets the common
        // colour nor conflicts with it.
        if (p.a == 0) return true;
        if (p.a != 255) oneBit = false;
        if (!found) {
            found = true;
            first = p;
        } else if (p.r != first.r || p.g != first.g || p.b != first.b) {
            // A second colour rules out both depths, which makes the return below end the scan.
            oneBit = eightBit = false;
        }
        return oneBit || eightBit;
    });
    if (!oneBit && !eightBit) return false;

    const int w = m_img32.Width(), h = m_img32.Height();
    if (oneBit) {
        // Sizing comes before conversion, and a failure returns while the 32-bit pixels and the
        // type are still untouched.
        if (!m_img1.Resize(w, h)) return false;
        ConvertTiles(m_img1, m_img32, [](TBpp32 p) { return TBpp1{uint8_t(p.a == 255 ? 1 : 0)}; });
        m_mipmap1.ResizeLevels();
        SetType(Layer1Bpp);
    } else {
        if (!m_img8.Resize(w, h)) return false;
        // Pixel 0x80FF0000 is stored as 128, and the layer colour set below becomes 0xFFFF0000.
        ConvertTiles(m_img8, m_img32, [](TBpp32 p) { return TBpp8{p.a}; });
        m_mipmap8.ResizeLevels();
        SetType(Layer8Bpp);
    }
    // With no visible pixel, found stays false and the layer becomes 1-bit with opaque black as
    // its colour.
    SetColor(found ? MakeBpp32(0xFF000000u | (first.argb & 0x00FFFFFFu)) : MakeBpp32(0xFF000000u));
    // Runs after SetType and the level sizing, so the update works on the new depth and not the
    // emptied 32-bit image.
    OnUpdate(true);
    UpdateHistogram();
    m_img32.Clear();
    return true;
}

// Only values 0 and 255 pass; a single 128 stops the scan and leaves the layer as it was. The
// layer colour is not touched, since 8-bit pixels carry none of their own.
bool CVazavLayer::OptimizeType8()
{
    if (Type() != Layer8Bpp) return false;
    const bool binary = ScanTiles(m_img8, [](TBpp8 p, bool) { return p.v == 0 || p.v == 255; });
    if (!binary) return false;
    if (!m_img1.Resize(m_img8.Width(), m_img8.Height())) return false;
    ConvertTiles(m_img1, m_img8, [](TBpp8 p) { return TBpp1{uint8_t(p.v == 255 ? 1 : 0)}; });
    m_mipmap1.ResizeLevels();
    SetType(Layer1Bpp);
    OnUpdate(true);
    UpdateHistogram();
    m_img8.Clear();
    return true;
}

// Works within the current depth, on the image that Type() selects; the type never changes here,
// unlike in OptimizeType.
void CVazavLayer::Optimize()
{
    switch (Type()) {
    case Layer64Bpp: layer_retile::OptimizeAll(m_img64, true); break;
    case Layer32Bpp: layer_retile::OptimizeAll(m_img32, true); break;
    case Layer16Bpp: layer_retile::OptimizeAll(m_img16, true); break;
    case Layer8Bpp: layer_retile::OptimizeAll(m_img8, true); break;
    case Layer1Bpp: layer_retile::OptimizeAll(m_img1, true); break;
    default: break;
    }
}

// Keeps the buffers of the current type, so it must run after SetType, not before. Kinds without a
// case drop nothing, which matters for a pen layer, whose pixels are in m_img32.
void CVazavLayer::ClearUnusedBuffer()
{
    switch (Type()) {
    case Layer1Bpp:
        ClearBuffer(Layer8Bpp);
        ClearBuffer(Layer32Bpp);
        ClearBuffer(Layer64Bpp);
        break;
    case Layer8Bpp:
        ClearBuffer(Layer1Bpp);
        ClearBuffer(Layer32Bpp);
        ClearBuffer(Layer64Bpp);
        break;
    case Layer32Bpp:
        ClearBuffer(Layer1Bpp);
        ClearBuffer(Layer8Bpp);
        ClearBuffer(Layer64Bpp);
        break;
    case Layer64Bpp:
        ClearBuffer(Layer1Bpp);
        ClearBuffer(Layer8Bpp);
        ClearBuffer(Layer32Bpp);
        break;
    default: break;
    }
}

// Image and pyramid go together, so no level keeps showing dropped pixels. Type() is not checked:
// passing the layer's current type empties the layer. The m_copy images stay.
void CVazavLayer::ClearBuffer(TLayerType type)
{
    switch (type) {
    case Layer1Bpp:
        m_img1.Clear();
        m_mipmap1.Clear();
        break;
    case Layer8Bpp:
        m_img8.Clear();
        m_mipmap8.Clear();
        break;
    case Layer32Bpp:
        m_img32.Clear();
        m_mipmap32.Clear();
        break;
    case Layer64Bpp:
        m_img64.Clear();
        m_mipmap64.Clear();
        break;
    default: break;
    }
}

} // namespace zelk
