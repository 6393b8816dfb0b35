/*
 * Draws two kinds of waiting frame purely from the elapsed time, so a repaint at any moment gives
 * the right picture.
 */
#include "app/shell/heron_loading_animation.h"

#include "zelk/blend/blend_formulas.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image.h"

namespace zelk {

void HeronLoadingAnimation::drawLoading(CImage32* dst, CImage32* src, unsigned long ms)
{
    if (!dst) return;
    dst->Fill(MakeBpp32(0));
    if (!src) return;
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    // Multiplying before dividing keeps the integer fraction: ms = 1500 leaves 500, 500 * 255 /
    // 1000 is 127, and the opacity is 128.
    info.opacity = uint8_t(255 - (ms % 1000) * 255 / 1000);
    dst->Blt(&info, 0, 0, src);
}

void HeronLoadingAnimation::drawLoading2(CImage32* dst, unsigned long ms)
{
    if (!dst) return;
    dst->Fill(MakeBpp32(0));
    const double t = double(ms % 800) / 800.0;
    // At ms = 200, t is 0.25, alpha 191 and the radius 0.12 of the width.
    const uint8_t alpha = uint8_t((1.0 - t) * 255.0);
    TBpp32 colour = MakeBpp32(0xff606060u);
    const TBpp32 white = MakeBpp32(0xffffffffu);
    PixelSet(&colour, &white, alpha);
    dst->FillCircle(dst->Width() * 0.5, dst->Height() * 0.5, 0.48 * dst->Width() * t, colour, alpha, true);
}

} // namespace zelk
