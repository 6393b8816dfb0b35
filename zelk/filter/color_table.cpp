/*
 * Adjusts layers by building a lookup table per channel and running pixels through it. A filter
 * fills its tables with the CColorTable builders and passes them to FilterTable, which wraps them
 * in a lookup object for Walk. Walk picks the tiles and sends each down one of three paths: no
 * mask, a mask tile lying exactly over it, or mask rows gathered at an arbitrary offset. The
 * Transform and TableTransform functions offer the same paths for a single tile. The one-bit
 * negative and the brightness of a plain image loop over pixels themselves.
 */
#include "zelk/filter/color_table.h"

#include "zelk/core/libzelk.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/mask_row.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zelk {

namespace {

constexpr int kTile = IMAGE_TILE_SIZE;

// A table value computed in double precision as an entry: truncated toward zero,
// within 0..full; NaN gives 0.
template <typename T, int64_t FULL>
T Entry(double v)
{
    // The negated test also catches NaN. Both bounds are settled before the cast, since converting
    // a double that does not fit the integer type is undefined; 127.9 becomes 127 and -3 becomes
    // 0.
    if (!(v > 0.0)) return 0;
    if (v >= double(FULL)) return T(FULL);
    return T(int64_t(v));
}

// The slope of the contrast line: 4 at contrast 100, 2.5 at 50, 1 at 0, 0.5 at -50 and 0 at -100,
// where every entry falls on the middle value.
double ContrastFactor(int contrast)
{
    if (contrast > 0) return 1.0 + 3.0 * contrast / 100.0;
    if (contrast < 0) return (contrast + 100) / 100.0;
    return 1.0;
}

template <typename T, int64_t MID, int64_t MAX, int64_t BRIGHT_SCALE>
void MakeBrightTable(T* t, int brightness, int contrast)
{
    const double f = ContrastFactor(contrast);
    for (int64_t i = 0; i <= MAX; ++i) {
        // The scaled value is truncated before the brightness is added, and only the sum is
        // clamped. With 8 bits, contrast 50 and brightness 10, entry 100 gives (100 - 128) x 2.5 +
        // 128 = 58, then 68. The sum is 64-bit, so large 16-bit intermediates survive until the
        // clamp.
        const int64_t v = BRIGHT_SCALE * brightness + int64_t((i - MID) * f + MID);
        t[i] = T(std::clamp<int64_t>(v, 0, MAX));
    }
}

template <typename T, int64_t FULL>
void MakeLevelTable(T* t, const CLevelTableInfo* info)
{
    // A null info stands for the default levels.
    const CLevelTableInfo k = info ? *info : CLevelTableInfo();
    // The exponent is 1 / g, so a zero, negative, infinite or NaN gamma is replaced before it can
    // reach pow.
    const double g = k.gamma > 0.0 && std::isfinite(k.gamma) ? k.gamma : 1.0;
    const double b = k.inBlack, w = k.inWhite;
    for (int64_t i = 0; i <= FULL; ++i) {
        double x = double(i) / double(FULL);
        double u;
        if (w > b) {
            // Clamping keeps the base of pow within 0..1 and the branch above rules out a zero
            // divisor. With default levels and gamma 2, 8-bit entry 64 has x = 0.251 and u =
            // 0.501, giving 127.
            x = std::min(std::max(x, b), w);
            u = std::pow((x - b) / (w - b), 1.0 / g);
        } else {
            u = x >= b ? 1.0 : 0.0;
        }
        t[i] = Entry<T, FULL>(((k.outWhite - k.outBlack) * u + k.outBlack) * double(FULL));
    }
}

template <typename T, int64_t FULL>
void MakePosterTable(T* t, int steps)
{
    const int n = std::max(steps, 2);
    // s is the width of an input band and q the distance between output levels. For 4 steps at 8
    // bits, s = 63.75 and q = 85: entry 100 lies in band 1 and becomes 85. Entry 255 lands on band
    // 4, one past the last, and the min brings 340 back to 255.
    const double s = double(FULL) / n, q = double(FULL) / (n - 1);
    for (int64_t i = 0; i <= FULL; ++i) t[i] = T(std::min(double(FULL), q * std::trunc(double(i) / s)));
}

template <typename T, int64_t FULL>
void MakeCurveTable(T* t, const double* curve)
{
    // A null curve gives the identity table, so a caller can leave one channel unchanged.
    // Otherwise the curve must hold FULL + 1 values, as each is read.
    for (int64_t i = 0; i <= FULL; ++i) t[i] = curve ? Entry<T, FULL>(curve[i]) : T(i);
}

// ---- the lookups, one per pixel type ----

template <class P, class E>
struct NLutRGB {
    // Borrowed pointers: the tables must outlive the walk. There is no bounds check, so each needs
    // an entry for every value its channel type can hold, 256 or 65536. Alpha passes through
    // because operator() does not touch it.
    const E *r, *g, *b;
    P operator()(P p) const
    {
        p.r = r[p.r];
        p.g = g[p.g];
        p.b = b[p.b];
        return p;
    }
};
template <class P, class E>
struct NLutOne {
    const E* t;
    P operator()(P p) const { return P{t[p.v]}; }
};
using NLut64 = NLutRGB<TBpp64, unsigned short>;
using NLut32 = NLutRGB<TBpp32, unsigned char>;
using NLut16 = NLutOne<TBpp16, unsigned short>;
using NLut8 = NLutOne<TBpp8, unsigned char>;

// The weighted write leaves a transparent colour pixel as it was.
template <class P>
inline bool Transparent(const P& p)
{
    if constexpr (std::is_same<P, TBpp32>::value || std::is_same<P, TBpp64>::value) return p.a == 0;
    else return false;
}

template <class T, class L>
void Unmasked(T* tile, const L& lut)
{
    const int w = tile->Width();
    for (int y = 0; y < tile->Height(); ++y) {
        auto* row = tile->PixelAddress(0, y);
        for (int x = 0; x < w; ++x) row[x] = lut(row[x]);
    }
}

template <class P, class L>
inline void MaskedRow(P* row, const uint8_t* mask, int w, const L& lut)
{
    for (int x = 0; x < w; ++x) {
        const uint32_t m = mask[x];
        // Leaving early on m = 0 keeps unselected pixels exactly as they are and saves the lookup.
        if (m == 0 || Transparent(row[x])) continue;
        MaskWeighted(row[x], lut(row[x]), m);
    }
}

template <class T, class L>
void MaskedTile(T* tile, const CImage8* maskTile, TBpp8 flat, const L& lut)
{
    // With a mask tile present only its size is checked; without one the flat value decides, and 0
    // means nothing here is selected.
    if (maskTile ? maskTile->Width() != tile->Width() || maskTile->Height() != tile->Height() : flat.v == 0) return;
    const int w = tile->Width();
    std::vector<uint8_t> flatRow;
    // A flat mask is spread into one row that serves every line, so MaskedRow needs no second
    // version for a constant weight.
    if (!maskTile) flatRow.assign(size_t(w), flat.v);
    for (int y = 0; y < tile->Height(); ++y) {
        const uint8_t* m = maskTile ? &maskTile->PixelAddress(0, y)->v : flatRow.data();
        MaskedRow(tile->PixelAddress(0, y), m, w, lut);
    }
}

// Gathers the mask values for one tile row at a time into m and applies them with MaskedRow. Rows
// for which MaskTileRow returns false stay as they were. A null mask changes nothing here, whereas
// in Walk it means that every pixel is taken.
template <class T, class L>
void UnalignedTile(T* tile, int tileX, int tileY, const CImageTile<CImage8>* mask, int ofsX, int ofsY, const L& lut)
{
    if (!tile || !mask) return;
    // The buffer m holds one tile width, so wider tiles are cut to it.
    const int w = std::min(tile->Width(), kTile), h = std::min(tile->Height(), kTile);
    uint8_t m[kTile];
    for (int y = 0; y < h; ++y)
        if (MaskTileRow(*mask, int64_t(tileX) + ofsX, int64_t(tileY) + y + ofsY, m))
            MaskedRow(tile->PixelAddress(0, y), m, w, lut);
}

// Visits the tile range of the info's rectangle and applies the lookup to each tile obtained. The
// rectangle only chooses tiles: pixels of a chosen tile that lie outside it are transformed too,
// and only a mask narrows the effect within a tile. A null info or image does nothing.
template <class T, class L>
void Walk(CFilterInfo* info, CImageTile<T>* image, const L& lut)
{
    using P = typename CImageTile<T>::PixelType;
    constexpr bool colour = std::is_same<P, TBpp32>::value || std::is_same<P, TBpp64>::value;
    if (!info || !image) return;
    int c0 = 0, r0 = 0, nc = 0, nr = 0;
    GetFilterRange(&info->rect, c0, r0, nc, nr);
    const CImageTile<CImage8>* mask = info->mask;
    const bool aligned = MTA_Aligned(info->maskOfsX, info->maskOfsY);
    const int64_t total = int64_t(nc) * nr;
    int64_t k = 0;
    for (int r = r0; r < r0 + nr; ++r)
        for (int c = c0; c < c0 + nc; ++c) {
            ++k;
            bool visit = true;
            // Tested before TileNeeded, so that empty areas of a colour layer do not gain tiles.
            // An absent tile with a colour other than 0 must still be requested, because its
            // pixels have values to map.
            if constexpr (colour) visit = image->Tile(c, r) || image->TileColor(c, r).argb != 0;
            // GetFilterRange does not clip to the image, so a null tile is simply passed over; k
            // has already counted it and progress stays even.
            T* tile = visit ? image->TileNeeded(c, r) : nullptr;
            if (tile) {
                // The quotients serve only the aligned case. Any other offset goes to
                // UnalignedTile, which adds the full pixel offset itself.
                const int mc = c + info->maskOfsX / kTile, mr = r + info->maskOfsY / kTile;
                // A mask tile reaching past the mask's edge goes by rows, which read
                // the positions outside as unselected.
                const bool whole = aligned && mask && mc >= 0 && mr >= 0 && int64_t(mc + 1) * kTile <= mask->Width() &&
                                   int64_t(mr + 1) * kTile <= mask->Height();
                if (!mask) Unmasked(tile, lut);
                else if (whole) MaskedTile(tile, mask->Tile(mc, mr), mask->TileColor(mc, mr), lut);
                else UnalignedTile(tile, c * kTile, r * kTile, mask, info->maskOfsX, info->maskOfsY, lut);
            }
            // The division is done in integers, so whole percents are reported, and the last tile
            // gives exactly 100 because k then equals total.
            CallbackPercent(info->callback, double(100 * k / total));
        }
    // This sweep covers the whole image, including tiles outside the range just walked.
    if constexpr (!colour)
        for (int r = 0; r < image->TileRows(); ++r)
            for (int c = 0; c < image->TileCols(); ++c) image->OptimizeTile(c, r, true);
}

// Red, green and blue tables built by make(table, channel): 8-bit ones on the
// stack, 16-bit ones on the heap.
template <class E, class T, class Make>
void FilterRGB(CFilterInfo* info, CImageTile<T>* image, Make make)
{
    // A set of 8-bit tables takes 768 bytes and suits the stack, while the 16-bit set takes 384
    // KiB. Its three tables lie end to end in one vector, channel c starting at c x 65536. They
    // live until FilterTable returns, which is as long as the lookup needs them.
    if constexpr (sizeof(E) == 1) {
        E t[3][256];
        for (int c = 0; c < 3; ++c) make(t[c], c);
        FilterTable(info, image, t[0], t[1], t[2]);
    } else {
        std::vector<E> t(3 * 65536);
        for (int c = 0; c < 3; ++c) make(&t[size_t(c) * 65536], c);
        FilterTable(info, image, &t[0], &t[65536], &t[2 * 65536]);
    }
}

} // namespace

// ---- table builders ----

void CColorTable::MakeNegaPosi(unsigned char* t)
{
    // Applying this table twice gives back the original value.
    for (int i = 0; i < 256; ++i) t[i] = (unsigned char)(255 - i);
}
void CColorTable::MakeNegaPosi(unsigned short* t)
{
    for (int i = 0; i < 65536; ++i) t[i] = (unsigned short)(65535 - i);
}
void CColorTable::MakeLevel(unsigned char* t, const CLevelTableInfo* info) { MakeLevelTable<unsigned char, 255>(t, info); }
void CColorTable::MakeLevel(unsigned short* t, const CLevelTableInfo* info)
{
    MakeLevelTable<unsigned short, 65535>(t, info);
}
void CColorTable::MakePoster(unsigned char* t, int steps) { MakePosterTable<unsigned char, 255>(t, steps); }
void CColorTable::MakePoster(unsigned short* t, int steps) { MakePosterTable<unsigned short, 65535>(t, steps); }
void CColorTable::MakeMul(unsigned char* t, int percent)
{
    // At 150 percent, entry 100 becomes 150, and entry 200 reaches 300 and is held at 255 by
    // Entry.
    const int m = std::max(percent, 0);
    for (int i = 0; i < 256; ++i) t[i] = Entry<unsigned char, 255>(std::trunc(i * m / 100.0));
}
void CColorTable::MakeCurve(unsigned char* t, const double* curve) { MakeCurveTable<unsigned char, 255>(t, curve); }
void CColorTable::MakeCurve(unsigned short* t, const double* curve)
{
    MakeCurveTable<unsigned short, 65535>(t, curve);
}
void CColorTable::MakeBright(unsigned char* t, int brightness, int contrast)
{
    MakeBrightTable<unsigned char, 128, 255, 1>(t, brightness, contrast);
}
void CColorTable::MakeBright(unsigned short* t, int brightness, int contrast)
{
    // The brightness scale of 256 lets the same setting shift 16-bit values about as far, relative
    // to their range, as 8-bit ones: 10 becomes 2560.
    MakeBrightTable<unsigned short, 32768, 65535, 256>(t, brightness, contrast);
}

// ---- appliers ----

void CColorTable::Transform(CImage64* tile, const unsigned short* r, const unsigned short* g, const unsigned short* b)
{
    if (tile) Unmasked(tile, NLut64{r, g, b});
}
void CColorTable::Transform(CImage32* tile, const unsigned char* r, const unsigned char* g, const unsigned char* b)
{
    if (tile) Unmasked(tile, NLut32{r, g, b});
}
void CColorTable::Transform(CImage16* tile, const unsigned short* t)
{
    if (tile) Unmasked(tile, NLut16{t});
}
void CColorTable::Transform(CImage8* tile, const unsigned char* t)
{
    if (tile) Unmasked(tile, NLut8{t});
}
void CColorTable::Transform(CImage64* tile, const CImage8* maskTile, TBpp8 flat, const unsigned short* r,
                            const unsigned short* g, const unsigned short* b)
{
    // A null maskTile does not mean unmasked: flat then weighs the whole tile. To change every
    // pixel fully, use the overload without a mask.
    if (tile) MaskedTile(tile, maskTile, flat, NLut64{r, g, b});
}
void CColorTable::Transform(CImage32* tile, const CImage8* maskTile, TBpp8 flat, const unsigned char* r,
                            const unsigned char* g, const unsigned char* b)
{
    if (tile) MaskedTile(tile, maskTile, flat, NLut32{r, g, b});
}
void CColorTable::Transform(CImage16* tile, const CImage8* maskTile, TBpp8 flat, const unsigned short* t)
{
    if (tile) MaskedTile(tile, maskTile, flat, NLut16{t});
}
void CColorTable::Transform(CImage8* tile, const CImage8* maskTile, TBpp8 flat, const unsigned char* t)
{
    if (tile) MaskedTile(tile, maskTile, flat, NLut8{t});
}

void TableTransform(CImage64* tile, int tileX, int tileY, const CImageTile<CImage8>* mask, int maskOfsX,
                    int maskOfsY, const unsigned short* r, const unsigned short* g, const unsigned short* b)
{
    // No clipping to the filter's rectangle happens here; the mask alone limits what changes.
    UnalignedTile(tile, tileX, tileY, mask, maskOfsX, maskOfsY, NLut64{r, g, b});
}
void TableTransform(CImage32* tile, int tileX, int tileY, const CImageTile<CImage8>* mask, int maskOfsX,
                    int maskOfsY, const unsigned char* r, const unsigned char* g, const unsigned char* b)
{
    UnalignedTile(tile, tileX, tileY, mask, maskOfsX, maskOfsY, NLut32{r, g, b});
}
void TableTransform(CImage16* tile, int tileX, int tileY, const CImageTile<CImage8>* mask, int maskOfsX,
                    int maskOfsY, const unsigned short* t)
{
    UnalignedTile(tile, tileX, tileY, mask, maskOfsX, maskOfsY, NLut16{t});
}
void TableTransform(CImage8* tile, int tileX, int tileY, const CImageTile<CImage8>* mask, int maskOfsX,
                    int maskOfsY, const unsigned char* t)
{
    UnalignedTile(tile, tileX, tileY, mask, maskOfsX, maskOfsY, NLut8{t});
}

void FilterTable(CFilterInfo* info, CImageTile<CImage64>* image, const unsigned short* r, const unsigned short* g,
                 const unsigned short* b)
{
    Walk(info, image, NLut64{r, g, b});
}
void FilterTable(CFilterInfo* info, CImageTile<CImage32>* image, const unsigned char* r, const unsigned char* g,
                 const unsigned char* b)
{
    Walk(info, image, NLut32{r, g, b});
}
void FilterTable(CFilterInfo* info, CImageTile<CImage16>* image, const unsigned short* t)
{
    Walk(info, image, NLut16{t});
}
void FilterTable(CFilterInfo* info, CImageTile<CImage8>* image, const unsigned char* t)
{
    Walk(info, image, NLut8{t});
}

// ---- the filters ----

void FilterLevel(CFilterInfo* info, CImageTile<CImage64>* image, const CLevelTableInfo* r,
                 const CLevelTableInfo* g, const CLevelTableInfo* b)
{
    // The array order must stay red, green, blue, since FilterRGB passes the channel index 0, 1, 2
    // in that order.
    const CLevelTableInfo* k[] = {r, g, b};
    FilterRGB<unsigned short>(info, image, [&](unsigned short* t, int c) { CColorTable::MakeLevel(t, k[c]); });
}
void FilterLevel(CFilterInfo* info, CImageTile<CImage32>* image, const CLevelTableInfo* r,
                 const CLevelTableInfo* g, const CLevelTableInfo* b)
{
    const CLevelTableInfo* k[] = {r, g, b};
    FilterRGB<unsigned char>(info, image, [&](unsigned char* t, int c) { CColorTable::MakeLevel(t, k[c]); });
}
void FilterLevel(CFilterInfo* info, CImageTile<CImage16>* image, const CLevelTableInfo* level)
{
    std::vector<unsigned short> t(65536);
    CColorTable::MakeLevel(t.data(), level);
    FilterTable(info, image, t.data());
}
void FilterLevel(CFilterInfo* info, CImageTile<CImage8>* image, const CLevelTableInfo* level)
{
    unsigned char t[256];
    CColorTable::MakeLevel(t, level);
    FilterTable(info, image, t);
}

void FilterNegaPosi(CFilterInfo* info, CImageTile<CImage64>* image)
{
    std::vector<unsigned short> t(65536);
    CColorTable::MakeNegaPosi(t.data());
    // One table serves all three channels, as the lookup only reads it.
    FilterTable(info, image, t.data(), t.data(), t.data());
}
void FilterNegaPosi(CFilterInfo* info, CImageTile<CImage32>* image)
{
    unsigned char t[256];
    CColorTable::MakeNegaPosi(t);
    FilterTable(info, image, t, t, t);
}
void FilterNegaPosi(CFilterInfo* info, CImageTile<CImage16>* image)
{
    std::vector<unsigned short> t(65536);
    CColorTable::MakeNegaPosi(t.data());
    FilterTable(info, image, t.data());
}
void FilterNegaPosi(CFilterInfo* info, CImageTile<CImage8>* image)
{
    unsigned char t[256];
    CColorTable::MakeNegaPosi(t);
    FilterTable(info, image, t);
}

// Works bit by bit instead of by table. A pixel has to pass the mask test and then the image
// bounds before its bit is flipped, and a tile is requested only once a pixel in it really
// changes. Unlike Walk, it honours the rectangle to the pixel.
void FilterNegaPosi(CFilterInfo* info, CImageTile<CImage1>* image)
{
    if (!info || !image) return;
    const NRECT& r = info->rect;
    const CImageTile<CImage8>* mask = info->mask;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            if (mask) {
                // The mask position is formed in 64 bits so that a large offset cannot overflow.
                // The bounds check rejects negative positions before the division, which would
                // otherwise round them toward tile 0.
                const int64_t mx = int64_t(x) + info->maskOfsX, my = int64_t(y) + info->maskOfsY;
                if (mx < 0 || my < 0 || mx >= mask->Width() || my >= mask->Height()) continue;
                const int mc = int(mx / kTile), mr = int(my / kTile);
                const CImage8* mt = mask->Tile(mc, mr);
                // An absent mask tile still has a value, its flat one, which counts for all its
                // pixels.
                const uint8_t m = mt ? mt->PixelAddress(int(mx % kTile), int(my % kTile))->v : mask->TileColor(mc, mr).v;
                if (m < 128) continue;
            }
            // The rectangle may reach past the image; such positions are dropped before tile
            // indices are formed from them.
            if (x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) continue;
            const int c = x / kTile, row = y / kTile;
            CImage1* tile = image->Tile(c, row);
            const uint8_t flat = image->TileColor(c, row).v & 1;
            // The & 1 keeps just the lowest bit, so the xor always yields 0 or 1.
            const TBpp1 inverted{uint8_t((tile ? tile->PixelGet(x % kTile, y % kTile).v & 1 : flat) ^ 1)};
            // The inverse of an absent tile's flat bit always differs from it.
            if (!tile) tile = image->TileNeeded(c, row);
            tile->PixelSetNC(x % kTile, y % kTile, inverted);
        }
        // Reported once per row of the rectangle, counted from its top, even when no pixel of the
        // row changed.
        CallbackStep(info->callback, y - r.y, r.height);
    }
    for (int row = 0; row < image->TileRows(); ++row)
        for (int c = 0; c < image->TileCols(); ++c) image->OptimizeTile(c, row, true);
}

void FilterPoster(CFilterInfo* info, CImageTile<CImage64>* image, int steps)
{
    std::vector<unsigned short> t(65536);
    CColorTable::MakePoster(t.data(), steps);
    // All three channels share the same steps, so a grey pixel stays grey.
    FilterTable(info, image, t.data(), t.data(), t.data());
}
void FilterPoster(CFilterInfo* info, CImageTile<CImage32>* image, int steps)
{
    unsigned char t[256];
    CColorTable::MakePoster(t, steps);
    FilterTable(info, image, t, t, t);
}
void FilterPoster(CFilterInfo* info, CImageTile<CImage8>* image, int steps)
{
    unsigned char t[256];
    CColorTable::MakePoster(t, steps);
    FilterTable(info, image, t);
}

void FilterMul(CFilterInfo* info, CImageTile<CImage32>* image, int r, int g, int b)
{
    const int k[] = {r, g, b};
    // Each channel has its own percent; 100 for a channel maps its values to themselves.
    FilterRGB<unsigned char>(info, image, [&](unsigned char* t, int c) { CColorTable::MakeMul(t, k[c]); });
}

void FilterCurve(CFilterInfo* info, CImageTile<CImage64>* image, const double* r, const double* g, const double* b)
{
    const double* k[] = {r, g, b};
    // A null pointer among the three leaves that channel as it is, through the identity table.
    FilterRGB<unsigned short>(info, image, [&](unsigned short* t, int c) { CColorTable::MakeCurve(t, k[c]); });
}
void FilterCurve(CFilterInfo* info, CImageTile<CImage32>* image, const double* r, const double* g, const double* b)
{
    const double* k[] = {r, g, b};
    FilterRGB<unsigned char>(info, image, [&](unsigned char* t, int c) { CColorTable::MakeCurve(t, k[c]); });
}
void FilterCurve(CFilterInfo* info, CImageTile<CImage8>* image, const double* curve)
{
    unsigned char t[256];
    CColorTable::MakeCurve(t, curve);
    FilterTable(info, image, t);
}

void FilterBrightness(CFilterInfo* info, CImageTile<CImage64>* image, int brightness, int contrast)
{
    std::vector<unsigned short> t(65536);
    CColorTable::MakeBright(t.data(), brightness, contrast);
    FilterTable(info, image, t.data(), t.data(), t.data());
}
void FilterBrightness(CFilterInfo* info, CImageTile<CImage32>* image, int brightness, int contrast)
{
    unsigned char t[256];
    CColorTable::MakeBright(t, brightness, contrast);
    FilterTable(info, image, t, t, t);
}
void FilterBrightness(CFilterInfo* info, CImageTile<CImage8>* image, int brightness, int contrast)
{
    unsigned char t[256];
    CColorTable::MakeBright(t, brightness, contrast);
    FilterTable(info, image, t);
}

void FilterBrightness(CImage8* image, int brightness, int contrast)
{
    if (!image) return;
    unsigned char t[256];
    CColorTable::MakeBright(t, brightness, contrast);
    const int w = image->Width();
    // Rows without an address are skipped. The full image is processed, with no rectangle and no
    // progress reports.
    for (int y = 0; y < image->Height(); ++y)
        if (TBpp8* row = image->PixelAddress(0, y))
            for (int x = 0; x < w; ++x) row[x].v = t[row[x].v];
}

void FilterHomogen(CFilterInfo* info, CImageTile<CImage8>* image, unsigned char value)
{
    unsigned char t[256];
    // Entry 0 is set apart so that unselected positions stay unselected. A value of 0 clears the
    // whole table.
    t[0] = 0;
    std::fill(t + 1, t + 256, value);
    FilterTable(info, image, t);
}

} // namespace zelk
