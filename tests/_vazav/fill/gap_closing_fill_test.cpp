// The gap-closing fill, as the bucket and as the wand's region source: a frame with
// a narrow break fills its inside and the break pixels only, a wide break fills
// like the plain fill, and reaching the plain fill's area limit changes nothing.
#include "_vazav/fill/bucket_action.h"
#include "_vazav/fill/bucket_leak.h"
#include "_vazav/fill/wand_leak.h"
#include "tests/_vazav/fill/fill_test_canvas.h"

#include <gtest/gtest.h>

namespace zelk::gap_closing_fill_test {
namespace {

using test::NFillCanvas;

const TBpp32 kRed = MakeBpp32(0xFFFF0000u);
const NRECT kFrame(50, 50, 60, 60);

// The frame with a break of `gap` pixels in its top edge from x = 70.
void DrawBrokenFrame(NFillCanvas& c, int gap)
{
    c.InkFrame(kFrame);
    for (int x = 70; x < 70 + gap; ++x) {
        switch (c.target) {
        case test::T8: test::Poke(c.layer->Img8(), x, kFrame.y, TBpp8{0}); break;
        case test::T32: test::Poke(c.layer->Img32(), x, kFrame.y, MakeBpp32(0)); break;
        default: test::Poke(c.layer->Img1(), x, kFrame.y, TBpp1{0}); break;
        }
    }
    c.doc.UpdateCopy();
}

// The plain region of the unbroken frame (drawn at offset ox, oy) from the seed,
// with the break pixels.
std::vector<char> Expected(int w, int h, int sx, int sy, int gap, int ox = 0, int oy = 0)
{
    std::vector<uint64_t> v(size_t(w) * size_t(h), 0);
    for (int y = kFrame.y; y < kFrame.y + kFrame.height; ++y)
        for (int x = kFrame.x; x < kFrame.x + kFrame.width; ++x) {
            const bool edge = x == kFrame.x || y == kFrame.y || x == kFrame.x + kFrame.width - 1 ||
                              y == kFrame.y + kFrame.height - 1;
            if (edge) v[size_t(y + oy) * size_t(w) + size_t(x + ox)] = 1;
        }
    std::vector<char> r = test::PlainRegion(v, w, h, sx, sy);
    for (int x = 70; x < 70 + gap; ++x) r[size_t(kFrame.y + oy) * size_t(w) + size_t(x + ox)] = 1;
    return r;
}

int Mismatch(const std::vector<char>& a, const std::vector<char>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += (a[i] != 0) != (b[i] != 0);
    return n;
}

struct NCase {
    const char* name;
    int target, reference, size, sx, sy;
    int ox = 0, oy = 0;
};

class GapClosingBucket : public ::testing::TestWithParam<NCase> {};

TEST_P(GapClosingBucket, BreakIsBridgedAndItsPixelsFilled)
{
    const NCase k = GetParam();
    NFillCanvas c(k.target, k.size, k.size, k.ox, k.oy);
    DrawBrokenFrame(c, 3);
    c.control.bucket.target = k.reference;
    c.control.bucket.gap = 4;
    const std::vector<uint64_t> before = c.Snapshot();
    CImageTile<CImage8> press;
    press.Resize(k.size, k.size);
    EventFillBucket(*c.ev, k.sx, k.sy, kRed, &press);
    const std::vector<char> changed = test::ChangedOnCanvas(c, before);
    // Only the layer's own pixels can change: the canvas left of and above it not.
    std::vector<char> expect = Expected(k.size, k.size, k.sx, k.sy, 3, k.ox, k.oy);
    for (int y = 0; y < k.size; ++y)
        for (int x = 0; x < k.size; ++x)
            if (x < k.ox || y < k.oy) expect[size_t(y) * size_t(k.size) + size_t(x)] = 0;
    EXPECT_EQ(Mismatch(changed, expect), 0);
    EXPECT_EQ(c.LastName(), "Fill (Bucket)");
    EXPECT_EQ(TilePixel(press, 71 + k.ox, kFrame.y + k.oy).v, 255);
}

INSTANTIATE_TEST_SUITE_P(
    , GapClosingBucket,
    ::testing::Values(NCase{"inside_canvas", test::T32, 0, 300, 80, 80},
                      NCase{"inside_layer", test::T8, 1, 300, 80, 80},
                      NCase{"outside_canvas", test::T32, 0, 300, 5, 5},
                      NCase{"outside_1bit_layer", test::T1, 1, 300, 250, 20},
                      // Off the tile grid: the walls are found where the canvas shows them.
                      NCase{"inside_layer_offset", test::T8, 1, 300, 117, 101, 37, 21},
                      NCase{"outside_layer_offset", test::T1, 1, 300, 5, 5, 37, 21},
                      // The plain fill's bounds pass 2048 x 2048: the density is
                      // rendered for the whole canvas, the fill is the same.
                      NCase{"outside_past_area_limit", test::T32, 0, 2100, 2000, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GapClosingBucketWide, ABreakWiderThanTwiceTheGapFillsLikeThePlainFill)
{
    NFillCanvas c(test::T32, 300, 300);
    DrawBrokenFrame(c, 12);
    c.control.bucket.gap = 4;
    const std::vector<char> plain = test::PlainRegion(c.Composite(), 300, 300, 80, 80);
    const std::vector<uint64_t> before = c.Snapshot();
    EventFillBucket(*c.ev, 80, 80, kRed, nullptr);
    EXPECT_EQ(Mismatch(test::ChangedOnCanvas(c, before), plain), 0);
}

TEST(GapClosingBucketWide, GapBelowOneAndSeedsOutsideFillNothing)
{
    CImageTile<CImage8> density, mask;
    density.Resize(100, 100);
    mask.Resize(100, 100);
    EXPECT_FALSE(CVazavBucketLeak::Bucket(10, 10, nullptr, density, mask, 0));
    EXPECT_FALSE(CVazavBucketLeak::Bucket(100, 10, nullptr, density, mask, 4));
    EXPECT_TRUE(mask.ColoredRect().width <= 0);
}

TEST(GapClosingWandSource, CanvasAndLayerRegions)
{
    {
        NFillCanvas c(test::T32, 300, 300);
        DrawBrokenFrame(c, 3);
        c.control.wand.gap = 4;
        CImageTile<CImage8> region;
        region.Resize(300, 300);
        ASSERT_TRUE(CVazavWandLeak::GetCanvas(*c.ev, 80, 80, region, false));
        std::vector<char> got(300 * 300);
        for (int i = 0; i < 300 * 300; ++i) got[size_t(i)] = TilePixel(region, i % 300, i / 300).v != 0;
        EXPECT_EQ(Mismatch(got, Expected(300, 300, 80, 80, 3)), 0);
        CImageTile<CImage8> outside;
        outside.Resize(300, 300);
        EXPECT_FALSE(CVazavWandLeak::GetCanvas(*c.ev, -1, 80, outside, false));
    }
    {
        // A layer at (50, 20): the region is in the layer's own coordinates.
        NFillCanvas c(test::T8, 300, 300, 50, 20);
        DrawBrokenFrame(c, 3);
        c.control.wand.gap = 4;
        CImageTile<CImage8> region;
        region.Resize(c.layer->Width(), c.layer->Height());
        ASSERT_TRUE(CVazavWandLeak::GetLayer(*c.ev, 80, 80, c.layer, nullptr, region));
        const int w = region.Width(), h = region.Height();
        std::vector<char> got(size_t(w) * size_t(h));
        for (int i = 0; i < w * h; ++i) got[size_t(i)] = TilePixel(region, i % w, i / w).v != 0;
        EXPECT_EQ(Mismatch(got, Expected(w, h, 80, 80, 3)), 0);
    }
}

TEST(GapClosingWandSource, SelectionAsWallsStopsTheRegion)
{
    NFillCanvas c(test::T32, 300, 300);
    DrawBrokenFrame(c, 3);
    c.Select(NRECT(51, 90, 58, 1), 100); // a partly selected line across the inside
    c.control.wand.gap = 4;
    CImageTile<CImage8> region;
    region.Resize(300, 300);
    ASSERT_TRUE(CVazavWandLeak::GetCanvas(*c.ev, 80, 60, region, true));
    EXPECT_EQ(TilePixel(region, 80, 89).v, 255);
    EXPECT_EQ(TilePixel(region, 80, 90).v, 0);
    EXPECT_EQ(TilePixel(region, 80, 100).v, 0);
}

} // namespace
} // namespace zelk::gap_closing_fill_test
