/*
 * Holds the geometry shared by filters and the step that brings a filtered copy back into a layer.
 * SetRect narrows the area to work on and GetFilterRange turns it into tile counts. MergeWithMask
 * walks the rows of that area and mixes filtered pixels into the destination by mask value,
 * choosing the Blend overload by pixel type.
 */
#include "zelk/filter/filter_info.h"

#include <algorithm>
#include <cstdint>

namespace zelk {

void CFilterInfo::SetRect(const NRECT* r)
{
    if (!r) return;
    const NRECT both = NRECT::And(&rect, r);
    // An intersection without area is stored as all zeros, so no stray origin or negative size
    // remains. A null argument leaves the rectangle untouched.
    rect = both.width > 0 && both.height > 0 ? both : NRECT(0, 0, 0, 0);
}

void GetFilterRange(const NRECT* rect, int& tileX, int& tileY, int& tileCountX, int& tileCountY)
{
    const NRECT r = rect ? *rect : NRECT(0, 0, 0, 0);
    tileX = r.x / IMAGE_TILE_SIZE;
    tileY = r.y / IMAGE_TILE_SIZE;
    // Rounding the width up to tiles misses one when the rectangle starts inside a tile: one
    // tile's width starting a pixel late touches two. Adding 2 covers that with one to spare, so
    // callers must cope with tiles past the edge. An empty rectangle still yields 2, which keeps
    // Walk's total above zero.
    tileCountX = (r.width + IMAGE_TILE_SIZE - 1) / IMAGE_TILE_SIZE + 2;
    tileCountY = (r.height + IMAGE_TILE_SIZE - 1) / IMAGE_TILE_SIZE + 2;
}

namespace {

// Adding 1 first makes this a floor: 254 gives 255 >> 8 = 0, and 255 gives 257 >> 8 = 1.
inline uint32_t Div255(uint32_t v) { return (v + 1 + ((v + 1) >> 8)) >> 8; }
// Div255 is exact up to 255 x 255; the products of 16-bit channels divide exactly,
// so that two opaque pixels blend to an opaque one.
template <class C>
inline uint32_t Mix(uint32_t f, uint32_t o, uint32_t m)
{
    const uint32_t v = f * m + o * (255 - m);
    return sizeof(C) == 1 ? Div255(v) : v / 255;
}

inline TBpp8 Blend(TBpp8 f, TBpp8 o, uint32_t m) { return TBpp8{uint8_t(Mix<uint8_t>(f.v, o.v, m))}; }
inline TBpp16 Blend(TBpp16 f, TBpp16 o, uint32_t m) { return TBpp16{uint16_t(Mix<uint16_t>(f.v, o.v, m))}; }

// One rule for both colour depths.
template <class P, class C>
P BlendColour(P f, P o, uint32_t m)
{
    P out = f;
    // A fully transparent old pixel has no visible colour, so the filtered colour is taken whole
    // and only alpha is mixed: 0 toward 255 at m = 128 gives 128.
    if (o.a != 0) {
        out.r = f.r == o.r ? f.r : C(Mix<C>(f.r, o.r, m));
        out.g = f.g == o.g ? f.g : C(Mix<C>(f.g, o.g, m));
        out.b = f.b == o.b ? f.b : C(Mix<C>(f.b, o.b, m));
    }
    out.a = C(Mix<C>(f.a, o.a, m));
    return out;
}
inline TBpp32 Blend(TBpp32 f, TBpp32 o, uint32_t m) { return BlendColour<TBpp32, uint8_t>(f, o, m); }
inline TBpp64 Blend(TBpp64 f, TBpp64 o, uint32_t m) { return BlendColour<TBpp64, uint16_t>(f, o, m); }

} // namespace

template <class T>
void MergeWithMask(const CFilterInfo* info, CImageTile<T>& dst, CImageTile<T>& filtered)
{
    if (!info || !info->mask) return;
    CImageTile<CImage8>& mask = *info->mask;
    const int w = std::min(filtered.Width(), dst.Width()), h = std::min(filtered.Height(), dst.Height());
    const int64_t ox = info->maskOfsX, oy = info->maskOfsY;
    // The image columns whose mask position lies inside the mask.
    const int64_t x0 = std::max<int64_t>({std::clamp<int64_t>(info->rect.x, 0, w), -ox, 0});
    // Together with x0 this keeps i + ox inside the mask: with ox = -10, columns start at 10,
    // which is mask position 0.
    const int64_t x1 = std::min<int64_t>(std::clamp<int64_t>(int64_t(info->rect.x) + info->rect.width, 0, w),
                                         int64_t(mask.Width()) - ox);
    const int y0 = std::clamp(info->rect.y, 0, h);
    const int y1 = int(std::clamp<int64_t>(int64_t(info->rect.y) + info->rect.height, 0, h));
    if (x1 <= x0) return;
    const int x = int(x0), span = int(x1 - x0);
    for (int y = y0; y < y1; ++y) {
        const int64_t my = y + oy;
        if (my < 0 || my >= mask.Height()) continue;
        typename CImageTile<T>::LineType* d = dst.CachePush(dst.CacheMT(0, y), x, y, span);
        typename CImageTile<T>::LineType* f = filtered.CachePush(filtered.CacheMT(0, y), x, y, span);
        TBpp8* m = mask.CachePush(mask.CacheMT(0, int(my)), int(x + ox), int(my), span);
        if (!d || !f || !m) continue;
        bool changed = false;
        for (int i = x; i < x + span; ++i) {
            // Line pointers are indexed by absolute column, the mask's by its own column, hence
            // the added ox.
            const uint32_t v = m[i + ox].v;
            if (v == 0) continue;
            d[i] = v == 255 ? f[i] : Blend(f[i], d[i], v);
            changed = true;
        }
        // Rows in which the mask selected nothing are not handed back.
        if (changed) dst.CachePop(d, x, y, span);
    }
}

// The template body is visible only here, so a further image type needs its own line, and a Blend
// overload for its pixels.
template void MergeWithMask<CImage8>(const CFilterInfo*, CImageTile<CImage8>&, CImageTile<CImage8>&);
template void MergeWithMask<CImage16>(const CFilterInfo*, CImageTile<CImage16>&, CImageTile<CImage16>&);
template void MergeWithMask<CImage32>(const CFilterInfo*, CImageTile<CImage32>&, CImageTile<CImage32>&);
template void MergeWithMask<CImage64>(const CFilterInfo*, CImageTile<CImage64>&, CImageTile<CImage64>&);

} // namespace zelk
