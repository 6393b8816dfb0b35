#include "zelk/effect/wc_edge.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blend_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zelk {

namespace {

constexpr int N = IMAGE_TILE_SIZE;
constexpr int SHIFT = CWcEdge::TImage::TILE_SHIFT;
constexpr int MASK = CWcEdge::TImage::TILE_MASK;

// The fall-off of each radius: full weight near the centre, then even steps down.
constexpr int K1[] = {255, 128};
constexpr int K2[] = {255, 255, 127};
constexpr int K3[] = {255, 255, 170, 85};
constexpr int K4[] = {255, 255, 255, 170, 85};
constexpr int K5[] = {255, 255, 255, 189, 126, 63};
constexpr int K6[] = {255, 255, 255, 255, 189, 126, 63};
constexpr int K7[] = {255, 255, 255, 255, 204, 153, 102, 51};
constexpr int K8[] = {255, 255, 255, 255, 255, 204, 153, 102, 51};
constexpr int K9[] = {255, 255, 255, 255, 255, 210, 168, 126, 84, 42};
constexpr int K10[] = {255, 255, 255, 255, 255, 255, 210, 168, 126, 84, 42};
constexpr const int* FALLOFF[] = {nullptr, K1, K2, K3, K4, K5, K6, K7, K8, K9, K10};

// The rectangle the steps work on: rect (or the whole w x h) inside (0, 0, w, h);
// false when nothing is left. Edges are exclusive.
bool Bounds(const NRECT* rect, int w, int h, int& x0, int& y0, int& x1, int& y1)
{
    x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (rect) {
        x0 = std::max(rect->x, 0);
        y0 = std::max(rect->y, 0);
        x1 = int(std::min<int64_t>(int64_t(rect->x) + rect->width, w));
        y1 = int(std::min<int64_t>(int64_t(rect->y) + rect->height, h));
    }
    return x0 < x1 && y0 < y1;
}

int Alpha(const CWcEdge::TImage& img, int x, int y)
{
    if (unsigned(x) >= unsigned(img.Width()) || unsigned(y) >= unsigned(img.Height())) return 0;
    const CImage32* tile = img.Tile(x >> SHIFT, y >> SHIFT);
    if (!tile) return img.TileColor(x >> SHIFT, y >> SHIFT).a;
    return tile->CImage32::PixelAddressNC(x & MASK, y & MASK)->a;
}

// The strength from the pixel's own alpha and its four neighbours' alphas.
inline int Strength(int a, int left, int right, int up, int down, const int* table)
{
    if (a == 0) return 0;
    int d = std::abs(left - right) + std::abs(up - down);
    if (d == 0) return 0;
    if (left == 0 || right == 0 || up == 0 || down == 0) d += 255;
    return table[d < 255 ? d : 255];
}

// p points at a pixel of a tile whose rows are stride pixels apart; all four
// neighbours lie in the same tile.
inline int StrengthInTile(const TBpp32* p, int stride, const int* table)
{
    return Strength(p->a, p[-1].a, p[1].a, p[-stride].a, p[stride].a, table);
}

// The map pixel set to v; a tile is created only when v differs from its flat value.
inline void MapSet(CWcEdge::TMap& map, int x, int y, uint8_t v)
{
    if (unsigned(x) >= unsigned(map.Width()) || unsigned(y) >= unsigned(map.Height())) return;
    const int col = x >> SHIFT, row = y >> SHIFT;
    CImage8* tile = map.Tile(col, row);
    if (!tile) {
        if (map.TileColor(col, row).v == v) return;
        tile = map.TileAllocNC(col, row);
        if (!tile) return;
    }
    tile->PixelAddress(x & MASK, y & MASK)->v = v;
}

// The map pixel raised to v where it is lower.
inline void MapMax(CWcEdge::TMap& map, int x, int y, uint8_t v)
{
    if (unsigned(x) >= unsigned(map.Width()) || unsigned(y) >= unsigned(map.Height())) return;
    const int col = x >> SHIFT, row = y >> SHIFT;
    CImage8* tile = map.Tile(col, row);
    if (!tile) {
        if (map.TileColor(col, row).v >= v) return;
        tile = map.TileAllocNC(col, row);
        if (!tile) return;
    }
    TBpp8* p = tile->PixelAddress(x & MASK, y & MASK);
    if (p->v < v) p->v = v;
}

// The weights of distances 0 .. r for one value v.
inline void Weights(const int* k, int r, bool weighted, int v, uint8_t* out)
{
    for (int d = 0; d <= r; ++d) out[d] = uint8_t(weighted ? k[d] * v / 255 : v);
}

// The tile cells [c0, c1] x [r0, r1] that pixels [x0, x1) x [y0, y1) touch.
struct NCells {
    int c0, r0, c1, r1;
    NCells(int x0, int y0, int x1, int y1)
        : c0(x0 >> SHIFT), r0(y0 >> SHIFT), c1((x1 - 1) >> SHIFT), r1((y1 - 1) >> SHIFT)
    {
    }
};

// One pass of the spread: every non-zero pixel of from's own tiles among the cells,
// inside [x0, x1) x [y0, y1), raised into to up to r away along its row or column.
// Uniform tiles are never spread.
void SpreadPass(const CWcEdge::TMap& from, CWcEdge::TMap& to, const NCells& cells, int x0, int y0, int x1,
                int y1, bool alongRows, const int* k, int r, bool weighted)
{
    uint8_t weight[CWcEdge::MAX_RADIUS + 1];
    for (int row = cells.r0; row <= cells.r1; ++row)
        for (int col = cells.c0; col <= cells.c1; ++col) {
            const CImage8* tile = from.Tile(col, row);
            if (!tile) continue;
            const int tx = col * N, ty = row * N;
            const int xa = std::max(x0, tx), xb = std::min(x1, tx + N);
            const int ya = std::max(y0, ty), yb = std::min(y1, ty + N);
            for (int y = ya; y < yb; ++y) {
                const TBpp8* line = tile->PixelAddress(0, y - ty);
                for (int x = xa; x < xb; ++x) {
                    const int v = line[x - tx].v;
                    if (v == 0) continue;
                    Weights(k, r, weighted, v, weight);
                    for (int d = -r; d <= r; ++d) {
                        const uint8_t wv = weight[std::abs(d)];
                        if (!wv) continue;
                        if (alongRows) MapMax(to, x + d, y, wv);
                        else MapMax(to, x, y + d, wv);
                    }
                }
            }
        }
}

} // namespace

void CWcEdge::MakeTable(int* table)
{
    for (int i = 0; i < 256; ++i) table[i] = int(255.0 * std::pow(i / 255.0, 2.5));
}

int CWcEdge::Detect(const TImage* image, int x, int y, const int* table)
{
    if (!image || !table) return 0;
    return Strength(Alpha(*image, x, y), Alpha(*image, x - 1, y), Alpha(*image, x + 1, y),
                    Alpha(*image, x, y - 1), Alpha(*image, x, y + 1), table);
}

int CWcEdge::DetectFast(const CImage32* tile, int x, int y, const int* table)
{
    if (!tile || !table || x < 1 || y < 1 || x + 1 >= tile->Width() || y + 1 >= tile->Height())
        return 0;
    return StrengthInTile(tile->CImage32::PixelAddressNC(x, y), tile->Width(), table);
}

void CWcEdge::Get(TImage* layer, TMap* edges, const NRECT* rect, int threshold)
{
    if (!layer || !edges) return;
    const int w = layer->Width(), h = layer->Height();
    int x0, y0, x1, y1;
    if (!Bounds(rect, w, h, x0, y0, x1, y1)) return;
    int table[256];
    MakeTable(table);
    const NCells cells(x0, y0, x1, y1);
    for (int row = cells.r0; row <= cells.r1; ++row)
        for (int col = cells.c0; col <= cells.c1; ++col) {
            CImage32* tile = layer->Tile(col, row);
            if (!tile) {
                // A transparent flat tile has no rim; an opaque one may have one at
                // the image border or beside a transparent neighbour.
                if (layer->TileColor(col, row).a == 0) continue;
                tile = layer->TileAlloc(col, row);
                if (!tile) continue;
            }
            const TBpp32* base = tile->CImage32::PixelAddressNC(0, 0);
            const int tx = col * N, ty = row * N;
            const int ya = std::max(y0, ty), yb = std::min(y1, ty + N);
            const int xa = std::max(x0, tx), xb = std::min(x1, tx + N);
            for (int y = ya; y < yb; ++y) {
                const int ly = y - ty;
                const bool rowInside = ly > 0 && ly < N - 1 && y + 1 < h;
                const TBpp32* line = base + ly * N;
                for (int x = xa; x < xb; ++x) {
                    const int lx = x - tx;
                    // Neighbours inside the tile and the image come straight from the
                    // tile's rows; the others go through the tiled image.
                    const int s = rowInside && lx > 0 && lx < N - 1 && x + 1 < w
                                      ? StrengthInTile(line + lx, N, table)
                                      : Detect(layer, x, y, table);
                    if (s > threshold) MapSet(*edges, x, y, uint8_t(s));
                }
            }
        }
}

const int* CWcEdge::FalloffTable(int radius)
{
    return radius >= 1 && radius <= MAX_RADIUS ? FALLOFF[radius] : nullptr;
}

bool CWcEdge::ExtendBlur8(TMap* edges, int radius, bool weighted, const NRECT* rect)
{
    if (!edges || radius < 0 || radius > MAX_RADIUS) return false;
    if (radius == 0) return true;
    const int w = edges->Width(), h = edges->Height();
    int x0, y0, x1, y1;
    if (!Bounds(rect, w, h, x0, y0, x1, y1)) return true;
    TMap tmp;
    if (!tmp.Resize(w, h)) return false;
    const int* k = FalloffTable(radius);
    const NCells cells(x0, y0, x1, y1);

    // Rows first, every row of the rectangle across whole tiles, into the scratch
    // map; then columns, every column of the rectangle down whole tiles, back.
    SpreadPass(*edges, tmp, cells, 0, y0, w, y1, true, k, radius, weighted);
    SpreadPass(tmp, *edges, cells, x0, 0, x1, h, false, k, radius, weighted);
    return true;
}

TBpp32 CWcEdge::ApplyPixel(TBpp32 p, int e, int mode)
{
    // Saturation raised in HSV, in floats.
    const float r = p.r / 255.0f, g = p.g / 255.0f, b = p.b / 255.0f;
    const float v = std::max(r, std::max(g, b));
    const float delta = v - std::min(r, std::min(g, b));
    if (v > 0.0f && delta > 0.0f) {
        const float s = delta / v;
        float hue;
        if (r == v) hue = 60.0f * ((g - b) / delta);
        else if (g == v) hue = 60.0f * ((b - r) / delta + 2.0f);
        else hue = 60.0f * ((r - g) / delta + 4.0f);
        if (hue < 0.0f) hue += 360.0f;
        const float s2 = std::min(1.0f, s + 0.25f * float(e) / 255.0f);
        float hh = hue / 60.0f;
        if (hue == 360.0f) hh = 0.0f;
        const int i = int(std::floor(hh));
        const float f = hh - float(i);
        const float pp = v * (1.0f - s2), q = v * (1.0f - s2 * f), t = v * (1.0f - s2 * (1.0f - f));
        float nr, ng, nb;
        switch (i) {
        case 0: nr = v, ng = t, nb = pp; break;
        case 1: nr = q, ng = v, nb = pp; break;
        case 2: nr = pp, ng = v, nb = t; break;
        case 3: nr = pp, ng = q, nb = v; break;
        case 4: nr = t, ng = pp, nb = v; break;
        default: nr = v, ng = pp, nb = q; break;
        }
        p.r = uint8_t(int(nr * 255.0f));
        p.g = uint8_t(int(ng * 255.0f));
        p.b = uint8_t(int(nb * 255.0f));
    }
    // Darkening: opaque black over the colour, the alpha kept.
    const int k = mode == 0 ? e / 10 : mode == 1 ? e / 3 : 0;
    if (k > 0) {
        const TBpp32 black = MakeBpp32(0xFF000000u);
        PixelSet(&p, &black, uint8_t(k));
    }
    return p;
}

void CWcEdge::ApplyTile(const CImage8* edgeTile, TImage* image, int tileX, int tileY, int x0, int y0,
                        int x1, int y1, int mode, int opacity)
{
    if (!edgeTile || !image) return;
    CImage32* tile = image->Tile(tileX >> SHIFT, tileY >> SHIFT);
    if (!tile) return;
    opacity = std::clamp(opacity, 0, 255);
    TBpp32* base = tile->CImage32::PixelAddressNC(0, 0);
    const int xa = std::max(x0, tileX), xb = std::min({x1, tileX + N, image->Width()});
    const int ya = std::max(y0, tileY), yb = std::min({y1, tileY + N, image->Height()});
    for (int y = ya; y < yb; ++y) {
        const TBpp8* edge = edgeTile->PixelAddress(0, y - tileY);
        TBpp32* line = base + (y - tileY) * N;
        for (int x = xa; x < xb; ++x) {
            int e = edge[x - tileX].v;
            if (e == 0) continue;
            if (opacity != 255) e = int(D8(uint32_t(e) * uint32_t(opacity)));
            // A strength scaled to nothing changes nothing.
            if (e == 0) continue;
            line[x - tileX] = ApplyPixel(line[x - tileX], e, mode);
        }
    }
}

void CWcEdge::Apply(TMap* edges, TImage* image, int mode, int opacity, const NRECT* rect)
{
    if (!edges || !image) return;
    int x0, y0, x1, y1;
    if (!Bounds(rect, edges->Width(), edges->Height(), x0, y0, x1, y1)) return;
    const NCells cells(x0, y0, x1, y1);
    for (int row = cells.r0; row <= cells.r1; ++row)
        for (int col = cells.c0; col <= cells.c1; ++col)
            if (const CImage8* tile = edges->Tile(col, row))
                ApplyTile(tile, image, col * N, row * N, x0, y0, x1, y1, mode, opacity);
}

} // namespace zelk
