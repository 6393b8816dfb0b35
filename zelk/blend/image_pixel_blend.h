// The plain images' single-pixel stores that blend: declared with their classes
// in zelk/core/image.h and image_plain.h, defined here over the blend formulas so
// that they stay inline (they run once per pixel). Outside the image they do nothing.
#pragma once

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blend_math.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/pixel_mix.h"
#include "zelk/blend/pixel_set_inline.h"
#include "zelk/core/image.h"

#include <type_traits>

namespace zelk {

// CImage32::PixelSetDA on one pixel: an empty pixel takes c with its alpha scaled by
// op, a full opaque write replaces, an opaque pixel blends its colour, any other
// blends with both alphas.
inline void PixelStoreDA(TBpp32* p, const TBpp32& c, uint8_t op)
{
    if (p->a == 0) {
        *p = c;
        if (op != 255) p->a = uint8_t(D8(uint32_t(c.a) * op));
    } else if (c.a == 255 && op == 255) {
        *p = c;
    } else if (p->a == 255) {
        zelk::PixelSet(p, &c, op);
    } else {
        zelk::PixelSetDA(p, &c, op);
    }
}

inline void CImage32::PixelSetDA(int x, int y, TBpp32 c, uint8_t op)
{
    if (TBpp32* p = Addr(x, y)) PixelStoreDA(p, c, op);
}

template <typename TPixel, class TImage, bool V>
inline void CImagePlain<TPixel, TImage, V>::PixelSetAbove(int x, int y, TPixel c, OpacityType op)
{
    TPixel* p = Addr(x, y);
    if (!p) return;
    if constexpr (std::is_same<TPixel, TBpp32>::value) {
        const uint8_t a = uint8_t(D8(uint32_t(c.a) * op));
        if (p->a < a) {
            *p = c;
            p->a = a;
        }
    } else if constexpr (std::is_same<TPixel, TBpp64>::value) {
        const uint16_t a = uint16_t(D16(uint64_t(c.a) * op));
        if (p->a < a) {
            *p = c;
            p->a = a;
        } else {
            const uint16_t keep = p->a;
            PixelSet_Inline(p, c, a);
            p->a = keep;
        }
    } else if constexpr (std::is_same<TPixel, TBpp8>::value) {
        const uint8_t v = uint8_t(D8(uint32_t(c.v) * op));
        if (p->v < v) p->v = v;
    } else {
        const uint16_t v = uint16_t(D16(uint64_t(c.v) * op));
        if (p->v < v) p->v = v;
    }
}

template <typename TPixel, class TImage, bool V>
inline void CImagePlain<TPixel, TImage, V>::PixelSetMix(int x, int y, TPixel c, OpacityType op)
{
    if constexpr (std::is_same<TPixel, TBpp64>::value) {
        if (TPixel* p = Addr(x, y)) PixelSetMix_Inline(p, c, op);
    } else {
        (void)x, (void)y, (void)c, (void)op;
    }
}

inline void CImage8::PixelSetDA(int x, int y, TBpp8 c, uint8_t op)
{
    if (TBpp8* p = PixelAddress(x, y)) zelk::PixelSet(p, &c, op);
}

inline void CImage8::PixelSetPA(int x, int y, TBpp8 c, uint8_t op) { PixelSetDA(x, y, c, op); }

inline void CImage16::PixelSet(int x, int y, TBpp16 c, uint16_t op)
{
    if (TBpp16* p = PixelAddress(x, y)) zelk::PixelSet(p, &c, op);
}

inline void CImage16::PixelSetDA(int x, int y, TBpp16 c, uint16_t op) { PixelSet(x, y, c, op); }
inline void CImage16::PixelSetPA(int x, int y, TBpp16 c, uint16_t op) { PixelSet(x, y, c, op); }

inline void CImage32::PixelSet(int x, int y, TBpp32 c, uint8_t op)
{
    if (TBpp32* p = Addr(x, y)) zelk::PixelSet(p, &c, op);
}

inline void CImage32::PixelSetPA(int x, int y, TBpp32 c, uint8_t op)
{
    TBpp32* p = Addr(x, y);
    if (p && p->a != 0) zelk::PixelSet(p, &c, op);
}

inline void CImage32::PixelSetAdd(int x, int y, TBpp32 c, uint8_t op)
{
    if (TBpp32* p = Addr(x, y)) zelk::PixelSetAdd(p, &c, op);
}

inline void CImage64::PixelSet(int x, int y, TBpp64 c, uint16_t op)
{
    if (TBpp64* p = Addr(x, y)) zelk::PixelSet(p, &c, op);
}

inline void CImage64::PixelSetDA(int x, int y, TBpp64 c, uint16_t op)
{
    if (TBpp64* p = Addr(x, y)) zelk::PixelSetDA(p, &c, op);
}

} // namespace zelk
