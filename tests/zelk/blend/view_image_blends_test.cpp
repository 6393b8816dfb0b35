// The view image's blended single-pixel stores agree with a plain image's.
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/image_view.h"
#include "tests/zelk/core/view_image_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace zelk;
using test::Argb;
using test::ExpectViewMatchesPlain;

// Each case packs a run of blended stores into a callable on a CImage32, and
// ExpectViewMatchesPlain runs the comparison for it.
TEST(ViewImage, BlendedStoresAgreeWithAPlainImage)
{
    const TBpp32 half = Argb(128, 200, 100, 50);
    // Since 21 and 13 share no factor, no run hits the same pixel twice. The varying opacities
    // start at 0 and end at 234 or 236, so they fit a byte without wrapping.
    const struct {
        const char* name;
        std::function<void(CImage32&)> run;
    } ops[] = {
        {"PixelSetOpacity", [half](CImage32& i) { for (int k = 0; k < 40; ++k) i.PixelSet(k % 21, k % 13, half, uint8_t(k * 6)); }},
        {"PixelSetDA", [half](CImage32& i) { for (int k = 0; k < 60; ++k) i.PixelSetDA(k % 21, k % 13, half, uint8_t(k * 4)); }},
        {"PixelSetPA", [half](CImage32& i) { for (int k = 0; k < 60; ++k) i.PixelSetPA(k % 21, k % 13, half, 200); }},
        {"PixelSetAdd", [half](CImage32& i) { for (int k = 0; k < 60; ++k) i.PixelSetAdd(k % 21, k % 13, half, 90); }},
    };
    for (const auto& op : ops) ExpectViewMatchesPlain(op.name, op.run);
}
