// Disc-shaped grow and shrink of masks, and two queries of a disc on tiled images.
//
// The disc of radius r holds the offsets with dx^2 + dy^2 <= r^2 (CCircleMisc): one
// chord [-a, a] per row dy = -r .. r. The disc growth takes, for every pixel, the
// largest value within the disc, the disc shrink the smallest. Both evaluate the disc
// only where cheaper bounds leave the result open: the plus-shaped growth is a lower
// bound of the disc growth and the square growth an upper one; the square shrink is a
// lower bound of the disc shrink. The disc itself slides along a row in a
// CCircleSampler, which keeps for every chord the extreme of the pixels under it in a
// CPeakRingBuffer. The scan runs on the calling thread; the square pre-passes use the
// thread pool (mask_grow.h).
//
// Results as in mask_grow.h: false for a null mask, a failed allocation or a cancel,
// and then the mask is unchanged. r <= 0 leaves the mask as it is; radii beyond
// width + height are treated as that (the disc then covers the whole image from every
// pixel). Mask pixels outside the image read 0, so the disc shrink also shrinks the
// mask from the image's edges.
//
// Instances exist for CImageTile<CImage8> and CImageTile<CImage1>.
#pragma once

#include "zelk/blend/mask_grow.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/npos.h"

#include <vector>

namespace zelk {

// The extreme value of the last n samples of one row, written cyclically.
template <class TMask>
class CPeakRingBuffer {
public:
    // Maximum mode starts its scans from -1, minimum mode from 256.
    explicit CPeakRingBuffer(bool maximum = true)
        : m_startExtreme(maximum ? -1 : 256), m_maximum(maximum)
    {
    }
    CPeakRingBuffer(const CPeakRingBuffer&) = delete;
    CPeakRingBuffer& operator=(const CPeakRingBuffer&) = delete;
    ~CPeakRingBuffer() { Free(); }

    // The old samples freed, then the pixels (x + k, y), k = 0 .. n - 1, in slots
    // 0 .. n - 1 (0 outside the mask); the peak is the last slot holding the extreme.
    // False, and the ring empty, for n < 1 or when memory runs out.
    bool Init(const TMask* mask, int x, int y, int n);
    // v replaces the oldest sample; the window is rescanned only when the sample
    // that held the peak is overwritten.
    void Push(int v);
    // The window's extreme; 0 for an empty ring.
    int Peak() const { return m_samples ? m_samples[m_peak] : 0; }
    void Free();

    int* m_samples = nullptr; // malloc'ed, owned
    int m_n = 0;
    int m_write = 0; // the slot the next sample overwrites
    int m_peak = 0;
    int m_startExtreme = -1;
    bool m_maximum = true;
};

// The extreme of a mask under a disc that slides to the right along a row.
template <class TMask>
class CCircleSampler {
public:
    CCircleSampler() = default;
    CCircleSampler(const CCircleSampler&) = delete;
    CCircleSampler& operator=(const CCircleSampler&) = delete;
    ~CCircleSampler() { FreeLines(); }

    // One ring per chord, ring i holding the pixels of row cy + dy_i from cx - a_i to
    // cx + a_i. A row outside the mask holds only zeros, so its ring keeps a single
    // sample. False, and no rings, when memory runs out.
    bool InitCue(const TMask* mask, int cx, int cy);
    // The disc has moved one pixel to the right, to (cx, cy): every ring takes the
    // pixel entering on its right.
    void Next(const TMask* mask, int cx, int cy);
    void FreeLines();
    // The maximum (maximum mode) or minimum of the rings' peaks, stopping early at
    // FULL, resp. 0; without rings 0, resp. FULL.
    int Extreme() const;

    // Two points per disc row: (-a, dy) and (a, dy), relative to the centre.
    std::vector<NPOS> m_chords;
    CPeakRingBuffer<TMask>** m_rings = nullptr; // malloc'ed array of owned rings
    int m_ringCount = 0;
    bool m_maximum = false;
};

// Disc growth in place.
template <class TMask>
bool ExtendRound(TMask* mask, int r, TProgressCallback progress = nullptr);
// Disc shrink in place; type 1 takes Shrink as its lower bound, type 2 Shrink2 (the
// image's edges then shrink only where the disc is evaluated). False for another type.
template <class TMask>
bool _ShrinkRound(TMask* mask, int r, int type, TProgressCallback progress = nullptr);
// The disc growth of a plain 8-bit image, through a temporary tiled mask. Nothing
// changes when the image is null or memory runs out.
void ExtendRound(CImage8* image, int r);

// ---- queries of the disc around (cx, cy) ----
// Only pixels inside the image count; absent tiles read as their flat colour. r <= 0
// or a null image gives the zero pixel, resp. false.

// Colour: the alpha-weighted mean of each channel (sum of c * a / sum of a) and the
// plain mean of alpha, integer divisions; zero when no pixel or no alpha counted.
TBpp64 GetCircleAverage(const CImageTile<CImage64>* image, int cx, int cy, int r);
TBpp32 GetCircleAverage(const CImageTile<CImage32>* image, int cx, int cy, int r);
// One channel: the plain mean, truncated.
TBpp16 GetCircleAverage(const CImageTile<CImage16>* image, int cx, int cy, int r);
TBpp8 GetCircleAverage(const CImageTile<CImage8>* image, int cx, int cy, int r);
// Always 0.
TBpp1 GetCircleAverage(const CImageTile<CImage1>* image, int cx, int cy, int r);

// Whether any pixel under the disc is non-zero (as a whole pixel value).
bool GetCircleExists(const CImageTile<CImage64>* image, int cx, int cy, int r);
bool GetCircleExists(const CImageTile<CImage16>* image, int cx, int cy, int r);

} // namespace zelk
