// The 32-bit image's per-pixel filters, as the imaging table's filter entry: some
// of them blend by the normal formula.
#include "zelk/blend/image_pixel_blend.h"

#include "zelk/blend/image_services.h"
#include "zelk/core/libzelk.h"

#include <cstdint>

namespace zelk {

namespace {

using Filter32Op = void (*)(TBpp32& p, TBpp32 c);

// Returns null for a type without a case, which Filter turns into false before any pixel is
// touched. Capturing nothing, the lambdas convert to plain function pointers.
Filter32Op Filter32(TFilterType type)
{
    switch (type) {
    // The four bitwise filters act on the whole packed value, so alpha changes too: Not gives an
    // opaque pixel alpha 0.
    case TFilterType::And: return [](TBpp32& p, TBpp32 c) { p.argb &= c.argb; };
    case TFilterType::Or: return [](TBpp32& p, TBpp32 c) { p.argb |= c.argb; };
    case TFilterType::Xor: return [](TBpp32& p, TBpp32 c) { p.argb ^= c.argb; };
    case TFilterType::Not: return [](TBpp32& p, TBpp32) { p.argb = ~p.argb; };
    case TFilterType::Threshold: return [](TBpp32& p, TBpp32) { p.a = p.a >= 128 ? 255 : 0; };
    case TFilterType::OverColor:
        return [](TBpp32& p, TBpp32 c) {
            TBpp32 under = c;
            zelk::PixelSet(&under, &p, uint8_t(255));
            p = under;
        };
    case TFilterType::DarkToAlpha:
        return [](TBpp32& p, TBpp32 c) {
            // Worked out before p is overwritten, since both factors come from the old pixel. The
            // + 1 lets full alpha pass undiminished: an ARGB2Y of 55 with alpha 255 gives 200 *
            // 256 >> 8 = 200.
            const uint32_t alpha = ((255u - ARGB2Y(p)) * (uint32_t(p.a) + 1u)) >> 8;
            p = c;
            p.a = uint8_t(alpha);
        };
    case TFilterType::Grey:
        return [](TBpp32& p, TBpp32) {
            const uint8_t y = uint8_t(ARGB2Y(p));
            p.r = p.g = p.b = y;
        };
    case TFilterType::MeanToAlpha:
        return [](TBpp32& p, TBpp32 c) {
            // The old alpha plays no part: channels 30, 60 and 90 average 60 and give 195.
            const uint32_t alpha = 255u - (uint32_t(p.r) + p.g + p.b) / 3u;
            p = c;
            p.a = uint8_t(alpha);
        };
    default: return nullptr;
    }
}

bool Filter(CImage32& img, int x, int y, int w, int h, TFilterType type, TBpp32 c)
{
    const Filter32Op op = Filter32(type);
    if (!op) return false;
    return img.ForEachInRect(x, y, w, h, [op, c](TBpp32& p, int, int) { op(p, c); });
}

} // namespace

void AddPixelImaging(NImagingService* service) { service->filter32 = &Filter; }

} // namespace zelk
