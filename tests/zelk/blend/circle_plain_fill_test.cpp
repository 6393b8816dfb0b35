// Round dabs on plain images: corners in 32nds (eighths with the inner circle for
// 1 bit), each class's write, clipping, and the 16-bit max blend.
#include "zelk/blend/plain_circle_fill.h"

#include "tests/zelk/blend/circle_dab_model.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace circle_plain_fill_test {

using namespace zelk;
using namespace zelk::test;

namespace {

// Small enough to check each pixel against the model, yet too small for "over the edges", which
// reaches to x = -26.9 and y = 96.3 and so is clipped at the left and the bottom.
constexpr int kW = 90;
constexpr int kH = 70;

struct PlainCase {
    const char* name;
    double x, y, r;
    bool antiAlias;
    int sampleScale;
};

// The radii lie on both sides of 3, up to which the coverage is sampled over the whole dab, so the
// sample scale matters most for the first two rows.
const PlainCase kCases[] = {
    {"half pixel", 10.5, 10.5, 0.5, true, 4},
    {"small hard", 20.2, 30.7, 2.7, false, 5},
    {"radius 3.01", 40.6, 30.3, 3.01, true, 4},
    {"soft", 45.3, 35.9, 21.6, true, 5},
    {"hard", 44.0, 34.5, 19.1, false, 4},
    {"over the edges", 3.3, 66.1, 30.2, true, 4},
};

// The strength D of pixel (x, y), or false where the dab leaves it.
template <typename P>
bool ModelStrength(const CCircleInfo<P>& ci, const CCirclePos& pos, int x, int y, uint32_t* d)
{
    // The box is half open and limits the model before any coverage is asked for: for "half pixel"
    // it runs from 10 to 11 on both axes, which leaves pixel (10, 10) alone.
    if (x < std::floor(pos.x - pos.radius) || x >= std::ceil(pos.x + pos.radius) ||
        y < std::floor(pos.y - pos.radius) || y >= std::ceil(pos.y + pos.radius))
        return false;
    // Corners are placed on a grid of 32nds here, without the inner circle that the 1-bit test
    // turns on.
    const NModelCover c = ModelCover(ci, pos, 32, false, x, y);
    if (!c.touched) return false;
    if (c.full) {
        *d = ci.opacity;
        return true;
    }
    // A rim pixel scales the opacity by its coverage: opacity 200 at coverage 143 gives 28600 /
    // 255, that is 112.
    uint32_t coverage = c.coverage;
    if (!ci.antiAlias) {
        // A hard dab has no partial strengths: coverage 127 leaves the pixel alone, and 128
        // becomes 255, which gives the full opacity.
        if (coverage < 128) return false;
        coverage = 255;
    }
    *d = Div255(uint64_t(ci.opacity) * coverage);
    return true;
}

// The plain fillers as one callable, chosen by overload on the image class.
struct Fill {
    // Deferring the call lets Check take one filler type for CImage8, CImage32 and CImageView
    // alike.
    template <typename... A>
    bool operator()(A... a) const { return FillCircle(a...); }
};
struct Fill16 {
    template <typename... A>
    bool operator()(A... a) const { return FillCircle16(a...); }
};

// Fills the image with hashed pixels, draws one dab, and applies the write rule to the same hashed
// values to get what each pixel should hold. The info comes by value, so the settings of one case
// do not reach the next.
template <typename P, class TImage, class Filler, class Write>
void Check(const PlainCase& c, CCircleInfo<P> ci, TImage& img, Filler fill, Write write)
{
    SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(sizeof(P) * 8) + "-bit");
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            P p;
            Varied(p, Hash(x, y));
            img.PixelSet(x, y, p);
        }
    ci.antiAlias = c.antiAlias;
    ci.sampleScale = c.sampleScale;
    const CCirclePos pos{c.x, c.y, c.r};
    // A failed assertion leaves just this helper; the calling test goes on with its next case.
    ASSERT_TRUE(fill(&ci, &img, &pos));
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            P want;
            Varied(want, Hash(x, y));
            uint32_t d;
            // The strength is set only when the model returns true, so it must not be read
            // otherwise; such pixels are expected to keep their background.
            if (ModelStrength(ci, pos, x, y, &d)) write(want, d);
            const P got = img.PixelGet(x, y);
            // The count goes up for mismatches alone, and the first five are printed, so a broken
            // fill does not flood the log.
            if (Raw(got) != Raw(want) && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") got " << std::hex << Raw(got) << " want "
                              << Raw(want);
        }
    EXPECT_EQ(wrong, 0);
}

TEST(CirclePlainFill, EveryClassMatchesItsRuleAndWrite)
{
    for (const PlainCase& c : kCases) {
        for (const bool maxBlend : {false, true}) {
            CImage16 img(kW, kH);
            CCircleInfo<TBpp16> ci = Dab(TBpp16{50001}, 40000, false);
            ci.maxBlend = maxBlend;
            Check(c, ci, img, Fill16(), [&](TBpp16& p, uint32_t d) {
                // At full coverage the level is 50001 x 40000 / 65535, about 30500; pixels already
                // above it stay as they are.
                if (maxBlend) p.v = uint16_t(std::max<uint64_t>(p.v, Div65535(50001ull * d)));
                else p.v = uint16_t(Div65535(50001ull * d + (65535ull - d) * p.v));
            });
        }
        for (const bool destAlpha : {false, true}) {
            CImage32 img(kW, kH);
            CCircleInfo<TBpp32> ci = Dab(Argb(210, 255, 30, 4), 200, false);
            ci.destAlpha = destAlpha;
            const auto write = [&](TBpp32& p, uint32_t d) {
                // Without destAlpha, a pixel of alpha 0 is left wholly unchanged, colour channels
                // included.
                if (destAlpha) ModelInline32(p, ci.color, d);
                else if (p.a != 0) ModelKeepAlpha32(p, ci.color, d);
            };
            Check(c, ci, img, Fill(), write);
            // The view is a second image class with the same pixels, so it must meet the same
            // write rule.
            CImageView view(kW, kH);
            Check(c, ci, view, Fill(), write);
        }
        CImage8 img(kW, kH);
        CCircleInfo<TBpp8> ci = Dab(TBpp8{230}, 170, false);
        // At full coverage a pixel of 0 becomes 230 x 170 / 255 = 153, while one already at 230
        // stays there.
        Check(c, ci, img, Fill(), [](TBpp8& p, uint32_t d) { p.v = uint8_t(Div255(230 * d + (255 - d) * p.v)); });
    }
}

// 1 bit: eighths with the r - 2 circle, the colour bit at half coverage, dithering
// against the opacity.
TEST(CirclePlainFill, OneBitSetsHalfCoveredPixelsAndDithersByOpacity)
{
    // The thresholds are brought up to date before either the filler or the expectation reads
    // them.
    CDitherTable::Update();
    for (const PlainCase& c : kCases)
        for (const bool dither : {false, true})
            for (const uint8_t colour : {0, 1}) {
                // Colour 0 has to clear set bits just as colour 1 sets clear ones, hence the mixed
                // background.
                SCOPED_TRACE(std::string(c.name) + (dither ? " dither" : "") + " colour " +
                             std::to_string(colour));
                CImage1 img(kW, kH);
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) img.PixelSet(x, y, TBpp1{uint8_t(Hash(x, y) & 1)});
                CCircleInfo<TBpp1> ci = Dab(TBpp1{colour}, 120, false);
                ci.dither = dither;
                ci.sampleScale = c.sampleScale;
                const CCirclePos pos{c.x, c.y, c.r};
                ASSERT_TRUE(FillCircle1(&ci, &img, &pos));
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        uint8_t want = uint8_t(Hash(x, y) & 1);
                        const bool inRect = x >= std::floor(c.x - c.r) && x < std::ceil(c.x + c.r) &&
                                            y >= std::floor(c.y - c.r) && y < std::ceil(c.y + c.r);
                        const NModelCover cover = ModelCover(ci, pos, 8, true, x, y);
                        // Half coverage decides for soft and hard cases alike, as one bit can hold
                        // no partial strength.
                        const bool covered = cover.touched && (cover.full || cover.coverage >= 128);
                        // The opacity of 120 matters with dithering only, where thresholds up to
                        // 120 take the colour; otherwise each covered pixel does.
                        if (inRect && covered && (!dither || 120 >= CDitherTable::Get(x, y)))
                            want = colour;
                        ASSERT_EQ(img.PixelGet(x, y).v, want) << x << ", " << y;
                    }
            }
}

TEST(CirclePlainFill, SixteenBitMaxNeverLowers)
{
    CImage16 img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) img.PixelSet(x, y, TBpp16{uint16_t(Hash(x, y))});
    // At full opacity the level inside the dab is 40000 itself. The hashed values lie on both
    // sides of it, so some pixels must rise and others must stay.
    CCircleInfo<TBpp16> ci = Dab(TBpp16{40000}, 65535, true);
    ci.maxBlend = true;
    const CCirclePos pos{45.5, 35.5, 40.0};
    ASSERT_TRUE(FillCircle16(&ci, &img, &pos));
    int raised = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint16_t before = uint16_t(Hash(x, y)), after = img.PixelGet(x, y).v;
            EXPECT_GE(after, before);
            raised += after > before;
        }
    // A fill that wrote nothing would also never lower a pixel, so a fair number must have risen.
    EXPECT_GT(raised, 100);
}

TEST(CirclePlainFill, DabsOutsideTheImageReturnFalse)
{
    CImage8 img(kW, kH);
    img.Fill(TBpp8{0});
    CImage1 bits(kW, kH);
    bits.Fill(false);
    CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 255, true);
    CCircleInfo<TBpp1> c1;
    c1.color.v = 1;
    // In turn: a dab ending at x = -10, one starting at y = 70.5, just below the last row, an
    // empty radius and an infinite one.
    for (const CCirclePos& pos : {CCirclePos{-20.0, 30.0, 10.0}, CCirclePos{30.0, kH + 10.5, 10.0},
                                  CCirclePos{30.0, 30.0, 0.0}, CCirclePos{30.0, 30.0, INFINITY}}) {
        EXPECT_FALSE(FillCircle(&ci, &img, &pos));
        EXPECT_FALSE(FillCircle1(&c1, &bits, &pos));
    }
    // The images began as zeros, so any pixel written by a refused dab would show here.
    EXPECT_TRUE(img.IsNull());
    EXPECT_TRUE(bits.IsNull());
    // The right edge lies at -9.5 + 10 = 0.5, so the box ends at column 1, and column 0 is the one
    // column inside the image that the dab can reach.
    const CCirclePos edge{-9.5, 30.0, 10.0};
    EXPECT_TRUE(FillCircle(&ci, &img, &edge));
    EXPECT_GT(img.PixelGet(0, 30).v, 0);
    EXPECT_EQ(img.PixelGet(1, 30).v, 0);
}

} // namespace

} // namespace circle_plain_fill_test
