/*
 * Copies one tiled image into another at an offset, and blends a layer's materials over a 32-bit
 * image. The copy takes one of two paths: when both offsets are whole tiles it moves tiles as
 * units, otherwise it moves nonzero pixels one by one. Both paths begin with a cleared destination
 * and return false when a tile could not be allocated.
 */
#include "_vazav/fill/layer_copy.h"

#include "_vazav/layer/layer.h"
#include "zelk/blend/blt_rect.h"

#include <algorithm>

namespace zelk {

namespace {

// A whole number of tiles (negative offsets too).
inline bool WholeTiles(int v, int n) { return v % n == 0; }

} // namespace

template <class T>
bool CopyAtOffset(const CImageTile<T>& src, int ofsX, int ofsY, CImageTile<T>& dst)
{
    using I = CImageTile<T>;
    constexpr int N = I::TILE;
    // Both paths rely on this: neither writes to destination areas that no source pixel reaches,
    // and the pixel path also skips zeros.
    dst.Clear();
    if (WholeTiles(ofsX, N) && WholeTiles(ofsY, N)) {
        const int dc = ofsX / N, dr = ofsY / N;
        for (int row = 0; row < src.TileRows(); ++row)
            for (int col = 0; col < src.TileCols(); ++col) {
                const int c = col + dc, r = row + dr;
                if (c < 0 || r < 0 || c >= dst.TileCols() || r >= dst.TileRows()) continue;
                dst.CopyTile(c, r, src, col, row);
                // A source tile with pixels must leave one in the destination, so null here means
                // a failed allocation. Tiles held as a flat colour have no pixels to check.
                if (src.Tile(col, row) && !dst.Tile(c, r)) return false;
            }
        return true;
    }
    const typename I::PixelType zero{};
    for (int row = 0; row < src.TileRows(); ++row)
        for (int col = 0; col < src.TileCols(); ++col) {
            const T* tile = src.Tile(col, row);
            const typename I::PixelType flat = src.TileColor(col, row);
            if (!tile && flat == zero) continue;
            const int x0 = col * N, y0 = row * N;
            const int w = std::min(N, src.Width() - x0), h = std::min(N, src.Height() - y0);
            for (int ly = 0; ly < h; ++ly) {
                // The sum is 64-bit so that a large offset cannot overflow int before the range
                // check.
                const int64_t dy = int64_t(y0) + ly + ofsY;
                if (dy < 0 || dy >= dst.Height()) continue;
                for (int lx = 0; lx < w; ++lx) {
                    const int64_t dx = int64_t(x0) + lx + ofsX;
                    if (dx < 0 || dx >= dst.Width()) continue;
                    const typename I::PixelType v = tile ? tile->PixelGet(lx, ly) : flat;
                    // Skipping zeros before TileAlloc keeps blank source areas from taking up
                    // destination tiles.
                    if (v == zero) continue;
                    T* out = dst.TileAlloc(int(dx) >> I::TILE_SHIFT, int(dy) >> I::TILE_SHIFT);
                    if (!out) return false;
                    out->PixelSetNC(int(dx) & I::TILE_MASK, int(dy) & I::TILE_MASK, v);
                }
            }
        }
    return true;
}

// The template body is in this .cpp, so a pixel type needs a line here to link from elsewhere.
template bool CopyAtOffset(const CImageTile<CImage64>&, int, int, CImageTile<CImage64>&);
template bool CopyAtOffset(const CImageTile<CImage32>&, int, int, CImageTile<CImage32>&);
template bool CopyAtOffset(const CImageTile<CImage16>&, int, int, CImageTile<CImage16>&);
template bool CopyAtOffset(const CImageTile<CImage8>&, int, int, CImageTile<CImage8>&);
template bool CopyAtOffset(const CImageTile<CImage1>&, int, int, CImageTile<CImage1>&);

void BlendMaterials(CImageTile<CImage32>& image, CVazavLayer& layer, int dx, int dy)
{
    CImageTile<CImage32>& over = layer.Overlay().Img();
    CBltInfo<TBpp32> info;
    info.cacheIndex = 0;
    info.type = TBltType::NormalDA;
    info.opacity = 255;
    BltRect(&info, image, dx, dy, over, 0, 0, over.Width(), over.Height());
}

} // namespace zelk
