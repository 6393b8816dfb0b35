/*
 * Softens the staircase edge of a 0 / 255 mask by scanning its rows and then its columns for runs
 * of empty pixels beside filled ones. FilterAA drives both scans through ScanLine, which finds and
 * classifies each run and hands it to an interpolate method that writes its ramp through Put. The
 * ramps gather in a separate image, so the column scan still reads the unsoftened mask. Only after
 * both scans are the ramps merged into the mask.
 */
#include "_vazav/fill/filter_aa.h"

#include "_vazav/fill/bucket_fill.h"
#include "_vazav/fill/bucket_leak.h"

namespace zelk {

namespace {

using TMask8 = CImageTile<CImage8>;

inline int At(const TMask8& m, int x, int y) { return TilePixel(m, x, y).v; }

// The divisor n + 2 keeps results within 0 .. 255, the doubled halves included. For n = 4, f gives
// 42, 85, 127, 170, so a peak (type 1) is 84, 170, 171, 85. An odd n puts the extra pixel in the
// second half.
int Ramp(int type, int j, int n)
{
    auto f = [n](int k) { return 255 * (k + 1) / (n + 2); };
    const int h = n / 2;
    switch (type) {
    case 0: return f(j);
    case 1: return j < h ? 2 * f(j) : 255 - 2 * f(j - h);
    case 2: return 255 - f(j);
    case 3: return j < h ? 255 - 2 * f(j) : 2 * f(j - h);
    default: return 0;
    }
}

// v laid into the ramp image at (x, y), kept as the union with what is there.
void Put(TMask8& ramp, const TMask8& mask, int x, int y, int v)
{
    if (unsigned(x) >= unsigned(ramp.Width()) || unsigned(y) >= unsigned(ramp.Height())) return;
    const int col = x >> TMask8::TILE_SHIFT, row = y >> TMask8::TILE_SHIFT;
    if (!mask.Tile(col, row) && mask.TileColor(col, row).v == 255) return;
    CImage8* t = ramp.TileAlloc(col, row);
    if (!t) return;
    TBpp8* p = t->PixelAddress(x & TMask8::TILE_MASK, y & TMask8::TILE_MASK);
    // Coverages of 85 and 85 give 36125 / 255 = 141, so a pixel met by both a row run and a column
    // run gains coverage without passing 255.
    p->v = uint8_t(v == 255 ? 255 : (v * 255 + (255 - v) * p->v) / 255);
}

// The run scan along one line, transposed by get: get(u, w) reads the pixel at
// position u along the line and w across it (w = the line itself, w +- 1 the
// neighbours). write(type, u, n) writes a run and returns the next u.
template <class Get, class Write>
void ScanLine(int u0, int u1, int w, Get get, bool (*skipTile)(const TMask8&, int, int), const TMask8& mask,
              bool horizontal, Write write)
{
    for (int u = u0; u < u1;) {
        // Asked only at a tile boundary, where a whole tile can be stepped over; a solid tile has
        // no empty pixel to start a run.
        if ((u & TMask8::TILE_MASK) == 0 && skipTile(mask, horizontal ? u : w, horizontal ? w : u)) {
            u += TMask8::TILE;
            continue;
        }
        if (get(u, w) != 0) {
            ++u;
            continue;
        }
        bool any = false;
        // Patterns 0 and 1 look at the line after w, 2 and 3 at the line before it; the even ones
        // are rising. A written run moves u, so the next pattern is tried at the new position.
        for (int pattern = 0; pattern < 4; ++pattern) {
            const int nb = pattern < 2 ? w + 1 : w - 1;
            const bool rising = (pattern & 1) == 0;
            if (get(u, w) != 0) break;
            const int corner = get(u - 1, nb);
            if (get(u, nb) != 255 || (rising ? corner != 0 : corner != 255)) continue;
            // Starts at 1 because the pixel at u has already passed the tests. The loop relies on
            // reads outside the image giving 0: the pair 0 / 0 there ends the run. With a 0
            // corner, three empty pixels beside 255 and then a 255 in the line, n becomes 3 with
            // type 0 and the ramp is 51, 102, 153.
            int n = 1, type = -1;
            for (;; ++n) {
                const int a = get(u + n, w), b = get(u + n, nb);
                if (a == 0 && b == 255) continue;
                if (rising && a == 255)
                    type = 0;
                else if (rising && a == 0 && b == 0)
                    type = 1;
                else if (!rising && a == 0 && b == 0)
                    type = 2;
                else if (!rising && a == 255)
                    type = 3;
                if (type >= 0) break;
            }
            u = write(type, u, n);
            any = true;
        }
        if (!any) ++u;
    }
}

bool SolidTile(const TMask8& m, int x, int y)
{
    const int col = x >> TMask8::TILE_SHIFT, row = y >> TMask8::TILE_SHIFT;
    return !m.Tile(col, row) && m.TileColor(col, row).v != 0;
}

} // namespace

template <class TMask>
void CFilterAA<TMask>::FilterAAInterpolateX(TMask& ramp, const TMask& mask, int type, int& start, int y,
                                            int n)
{
    if (type < 0 || type > 3) return;
    for (int j = 0; j < n; ++j) Put(ramp, mask, start + j, y, Ramp(type, j, n));
    start += n;
}

template <class TMask>
void CFilterAA<TMask>::FilterAAInterpolateY(TMask& ramp, const TMask& mask, int type, int x, int& start,
                                            int n)
{
    if (type < 0 || type > 3) return;
    for (int j = 0; j < n; ++j) Put(ramp, mask, x, start + j, Ramp(type, j, n));
    start += n;
}

template <class TMask>
void CFilterAA<TMask>::FilterAA_X(const NRECT* rect, const TMask& mask, TMask& ramp)
{
    if (!rect || rect->height < 1 || rect->width < 1) return;
    for (int y = rect->y; y < rect->y + rect->height; ++y) {
        ScanLine(
            rect->x, rect->x + rect->width, y, [&](int u, int w) { return At(mask, u, w); }, SolidTile, mask,
            true,
            [&](int type, int u, int n) {
                FilterAAInterpolateX(ramp, mask, type, u, y, n);
                return u;
            });
    }
}

template <class TMask>
void CFilterAA<TMask>::FilterAA_Y(const NRECT* rect, const TMask& mask, TMask& ramp)
{
    if (!rect || rect->width < 1 || rect->height < 1) return;
    for (int x = rect->x; x < rect->x + rect->width; ++x) {
        ScanLine(
            rect->y, rect->y + rect->height, x, [&](int u, int w) { return At(mask, w, u); }, SolidTile, mask,
            false,
            [&](int type, int u, int n) {
                FilterAAInterpolateY(ramp, mask, type, x, u, n);
                return u;
            });
    }
}

template class CFilterAA<CImageTile<CImage8>>;

bool FilterAA(CImageTile<CImage8>* mask, const NRECT* rect)
{
    if (!mask || !rect) return true;
    // SolidTile can skip only flat tiles, so this has to come before the scans.
    OptimizeTiles(*mask);
    TMask8 ramp;
    if (!ramp.Resize(mask->Width(), mask->Height())) return true;
    CFilterAA<TMask8>::FilterAA_X(rect, *mask, ramp);
    CFilterAA<TMask8>::FilterAA_Y(rect, *mask, ramp);
    // 255 OR anything is 255 and ramps lie only where the mask is 0: the OR keeps
    // the region and adds the fringe.
    constexpr int N = TMask8::TILE;
    for (int row = 0; row < ramp.TileRows(); ++row)
        for (int col = 0; col < ramp.TileCols(); ++col) {
            const CImage8* r = ramp.Tile(col, row);
            if (!r) continue;
            CImage8* m = mask->TileAlloc(col, row);
            if (!m) continue;
            for (int y = 0; y < N; ++y) {
                const TBpp8* s = r->PixelAddress(0, y);
                TBpp8* d = m->PixelAddress(0, y);
                for (int x = 0; x < N; ++x) d[x].v = uint8_t(d[x].v | s[x].v);
            }
        }
    return true;
}

} // namespace zelk
