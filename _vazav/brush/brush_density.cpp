/*
 * Sizes, empties and measures a set of tiled images that share one canvas size. A resize first
 * rejects a side out of range, then tries the images even after one has failed, and returns
 * whether all of them succeeded. Clearing works by groups, so the edge masks, stroke copies and
 * blur buffers can outlive a clear of the rest. The byte count walks the whole set and looks at
 * the tiles really present.
 */
#include "_vazav/brush/brush_density.h"

namespace zelk {

namespace {

// Bytes of the allocated tiles of one image.
template <class TImage>
uint64_t TileBytes(const TImage& img)
{
    // Widened to 64 bits before multiplying, so neither the tile size nor the total can overflow
    // an int.
    const uint64_t perTile = uint64_t(TImage::TILE_ROW_BYTES) * uint64_t(TImage::TILE);
    uint64_t tiles = 0;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col)
            if (img.Tile(col, row)) ++tiles;
    return tiles * perTile;
}

} // namespace

CVazavBrushDensity::CVazavBrushDensity(int w, int h)
{
    // Both results are dropped: a size out of range leaves the images at 0 x 0, which Width() and
    // Height() then show.
    ResizeDensity(w, h);
    ResizeGauss(w, h);
}

// An image added to the class must be listed here too, or Size() will not count it. The images
// differ in pixel type, so f has to be generic.
template <class F>
void CVazavBrushDensity::ForEachImage(F f) const
{
    f(m_density);
    f(m_color);
    f(m_edgeA);
    f(m_edgeB);
    f(m_strokeCopyA);
    f(m_strokeCopyB);
    for (int i = 0; i < UNIFIED_COUNT; ++i) {
        f(m_unifiedDensity[i]);
        f(m_unifiedColor[i]);
    }
    f(m_extra16);
    f(m_extra32);
    f(m_extra64);
    f(m_blur32);
    f(m_blur8);
}

bool CVazavBrushDensity::ResizeDensity(int w, int h)
{
    if (!ValidSize(w, h)) return false;
    bool ok = m_density.Resize(w, h);
    // Resize stands to the left of && so that it runs even when ok is already false.
    ok = m_color.Resize(w, h) && ok;
    ok = m_edgeA.Resize(w, h) && ok;
    ok = m_edgeB.Resize(w, h) && ok;
    for (int i = 0; i < UNIFIED_COUNT; ++i) {
        ok = m_unifiedDensity[i].Resize(w, h) && ok;
        ok = m_unifiedColor[i].Resize(w, h) && ok;
    }
    ok = m_extra16.Resize(w, h) && ok;
    ok = m_extra32.Resize(w, h) && ok;
    ok = m_extra64.Resize(w, h) && ok;
    if (m_strokeCopyA.Width() != w || m_strokeCopyA.Height() != h) {
        ok = m_strokeCopyA.Resize(w, h) && ok;
        ok = m_strokeCopyB.Resize(w, h) && ok;
    }
    return ok;
}

bool CVazavBrushDensity::ResizeGauss(int w, int h)
{
    if (!ValidSize(w, h)) return false;
    const bool colour = m_blur32.Resize(w, h);
    return m_blur8.Resize(w, h) && colour;
}

void CVazavBrushDensity::ClearDensity(bool edge, bool stroke)
{
    m_density.Clear();
    m_color.Clear();
    for (int i = 0; i < UNIFIED_COUNT; ++i) {
        m_unifiedDensity[i].Clear();
        m_unifiedColor[i].Clear();
    }
    m_extra16.Clear();
    m_extra32.Clear();
    m_extra64.Clear();
    if (stroke) {
        m_strokeCopyA.Clear();
        m_strokeCopyB.Clear();
    }
    if (edge) ClearEdge();
}

void CVazavBrushDensity::ClearEdge()
{
    m_edgeA.Clear();
    m_edgeB.Clear();
}

void CVazavBrushDensity::ClearGauss()
{
    m_blur32.Clear();
    m_blur8.Clear();
}

uint64_t CVazavBrushDensity::Size() const
{
    uint64_t bytes = 0;
    ForEachImage([&](const auto& img) { bytes += TileBytes(img); });
    return bytes;
}

} // namespace zelk
