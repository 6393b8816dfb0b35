// The canvas-sized work images in which a brush stroke accumulates before it is
// blended onto its layer: the stroke's coverage and colour, the edge brush's two
// masks, copies of the layer taken where the stroke passes, the unified brush's
// per-stroke densities and colours with their composites, and the blur buffers.
// One set belongs to each document engine and one to each pen layer; the brush
// engine binds them when it binds its target.
//
// All are tiled images in canvas coordinates. Only the tiles a stroke touches are
// ever allocated, and clearing frees tiles instead of filling them, so a clear
// costs the allocated tiles, not the canvas area.
#pragma once

#include "zelk/core/image_tile.h"

#include <cstdint>

namespace zelk {

class CVazavBrushDensity {
public:
    // The number of unified strokes of a unified brush, each with its own density
    // and colour.
    static constexpr int UNIFIED_COUNT = 3;

    // Every image empty, 0 x 0.
    CVazavBrushDensity() = default;
    // ResizeDensity(w, h), and the blur buffers at the same size.
    CVazavBrushDensity(int w, int h);
    CVazavBrushDensity(const CVazavBrushDensity&) = delete;
    CVazavBrushDensity& operator=(const CVazavBrushDensity&) = delete;

    // Sizes every work image but the blur buffers to w x h, emptying each even at
    // an unchanged size. The stroke copies are resized (and so emptied) only when
    // their size changes, so a stroke over several layers keeps what it copied.
    // False, with nothing changed, for a side outside 0 .. IMAGE_TILE_MAX_SIDE,
    // and false when memory ran out.
    bool ResizeDensity(int w, int h);
    // Sizes the two blur buffers, emptying them; false as ResizeDensity.
    bool ResizeGauss(int w, int h);

    // Frees every tile of the density, colour, unified and extra images; with
    // edge also of the edge masks, with stroke also of the stroke copies. Sizes stay.
    void ClearDensity(bool edge, bool stroke);
    void ClearEdge();
    void ClearGauss();

    // Bytes held by the allocated tiles of all seventeen images.
    uint64_t Size() const;

    // The size of the density image, that of the canvas it was sized for.
    int Width() const { return m_density.Width(); }
    int Height() const { return m_density.Height(); }

    CImageTile<CImage8>& Density8() { return m_density; }
    CImageTile<CImage32>& Color32() { return m_color; }
    CImageTile<CImage8>& EdgeA() { return m_edgeA; }
    CImageTile<CImage8>& EdgeB() { return m_edgeB; }
    CImageTile<CImage64>& StrokeCopyA() { return m_strokeCopyA; }
    CImageTile<CImage64>& StrokeCopyB() { return m_strokeCopyB; }
    // Unified stroke i of 0 .. UNIFIED_COUNT - 1; null for any other i.
    CImageTile<CImage16>* UnifiedDensity(int i) { return ValidUnified(i) ? &m_unifiedDensity[i] : nullptr; }
    CImageTile<CImage64>* UnifiedColor(int i) { return ValidUnified(i) ? &m_unifiedColor[i] : nullptr; }
    // The unified blit's composites.
    CImageTile<CImage16>& Extra16() { return m_extra16; }
    CImageTile<CImage32>& Extra32() { return m_extra32; }
    CImageTile<CImage64>& Extra64() { return m_extra64; }
    CImageTile<CImage32>& Blur32() { return m_blur32; }
    CImageTile<CImage8>& Blur8() { return m_blur8; }

private:
    static bool ValidUnified(int i) { return i >= 0 && i < UNIFIED_COUNT; }
    static bool ValidSize(int w, int h)
    {
        return w >= 0 && h >= 0 && w <= IMAGE_TILE_MAX_SIDE && h <= IMAGE_TILE_MAX_SIDE;
    }
    // f(image) for every one of the seventeen images.
    template <class F>
    void ForEachImage(F f) const;

    CImageTile<CImage8> m_density;
    CImageTile<CImage32> m_color;
    CImageTile<CImage8> m_edgeA;
    CImageTile<CImage8> m_edgeB;
    CImageTile<CImage64> m_strokeCopyA;
    CImageTile<CImage64> m_strokeCopyB;
    CImageTile<CImage16> m_unifiedDensity[UNIFIED_COUNT];
    CImageTile<CImage64> m_unifiedColor[UNIFIED_COUNT];
    CImageTile<CImage16> m_extra16;
    CImageTile<CImage32> m_extra32;
    CImageTile<CImage64> m_extra64;
    CImageTile<CImage32> m_blur32;
    CImageTile<CImage8> m_blur8;
};

} // namespace zelk
