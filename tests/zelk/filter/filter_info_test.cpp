// The filter context: how binding an image and a selection sets its rectangle,
// the tile range a tile-wise filter visits, and the blend of a filtered copy back
// under the selection.
#include "zelk/filter/filter_info.h"

#include "tests/zelk/filter/filter_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zelk::test {
namespace {

void ExpectRect(const NRECT& got, const NRECT& want)
{
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
}

TEST(FilterInfo, ASelectionWithPixelsSetsTheRectangleFromItsColouredTiles)
{
    CImageTile<CImage32> image;
    ASSERT_TRUE(image.Resize(300, 200));
    CImageTile<CImage8> mask;
    ASSERT_TRUE(mask.Resize(512, 512));

    // Flat tiles only, even fully selected: no mask, the whole image.
    mask.Fill(TBpp8{255});
    CFilterInfo flat;
    flat.Set(image, 10, 20, mask, nullptr);
    EXPECT_EQ(flat.mask, nullptr);
    ExpectRect(flat.rect, NRECT(0, 0, 300, 200));
    EXPECT_EQ(flat.maskOfsX, 10);

    mask.Fill(TBpp8{0});
    Put(mask, 130, 5, TBpp8{200});
    CFilterInfo info;
    info.Set(image, 10, 20, mask, nullptr);
    EXPECT_EQ(info.mask, &mask);
    ExpectRect(info.rect, NRECT(118, -20, 128, 128));

    const NRECT part(0, 0, 150, 50);
    info.SetRect(&part);
    ExpectRect(info.rect, NRECT(118, 0, 32, 50));
    const NRECT away(1000, 1000, 5, 5);
    info.SetRect(&away);
    ExpectRect(info.rect, NRECT(0, 0, 0, 0));
}

TEST(FilterInfo, TheTileRangeHasTwoSpareTilesEachWay)
{
    struct Case {
        NRECT r;
        int x, y, cx, cy;
    };
    for (const Case& c : {Case{NRECT(130, -50, 100, 300), 1, 0, 3, 5}, Case{NRECT(0, 0, 0, 0), 0, 0, 2, 2},
                          Case{NRECT(256, 384, 128, 129), 2, 3, 3, 4}}) {
        int x = -9, y = -9, cx = -9, cy = -9;
        GetFilterRange(&c.r, x, y, cx, cy);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(cx, c.cx);
        EXPECT_EQ(cy, c.cy);
    }
}

// One pixel each: unfiltered o, filtered f, mask m, and the result by the blend
// rule worked out by hand.
TEST(FilterMerge, ColourPixelsBlendByTheMaskWithTheAlphaRule)
{
    struct Case {
        uint32_t o, f;
        uint8_t m;
        uint32_t want;
    };
    for (const Case& c : {Case{0xff000000u, 0xffffffffu, 128, 0xff808080u},
                          Case{0x00000000u, 0x80ff0000u, 128, 0x40ff0000u},
                          Case{0xff10ff20u, 0xff90ff00u, 1, 0xff10ff1fu},
                          Case{0xff123456u, 0xff654321u, 0, 0xff123456u},
                          Case{0xff123456u, 0xff654321u, 255, 0xff654321u}}) {
        CImageTile<CImage32> dst, filtered;
        CImageTile<CImage8> mask;
        ASSERT_TRUE(dst.Resize(8, 8) && filtered.Resize(8, 8) && mask.Resize(8, 8));
        Put(dst, 3, 4, MakeBpp32(c.o));
        Put(filtered, 3, 4, MakeBpp32(c.f));
        Put(mask, 3, 4, TBpp8{c.m});
        CFilterInfo info;
        info.mask = &mask;
        info.rect = NRECT(0, 0, 8, 8);
        MergeWithMask(&info, dst, filtered);
        EXPECT_EQ(Get(dst, 3, 4).argb, c.want) << std::hex << c.o << " " << c.f << " " << int(c.m);
    }
}

TEST(FilterMerge, DeepAndSingleChannelPixelsFollowTheSameRule)
{
    CImageTile<CImage64> dst64, f64;
    CImageTile<CImage16> dst16, f16;
    CImageTile<CImage8> mask;
    ASSERT_TRUE(dst64.Resize(4, 4) && f64.Resize(4, 4) && dst16.Resize(4, 4) && f16.Resize(4, 4) &&
                mask.Resize(4, 4));
    Put(dst64, 1, 1, MakeBpp64(0xffff000000000000ull));
    Put(f64, 1, 1, MakeBpp64(0xffffffffffffffffull));
    Put(dst16, 1, 1, TBpp16{1000});
    Put(f16, 1, 1, TBpp16{60000});
    Put(mask, 1, 1, TBpp8{100});
    CFilterInfo info;
    info.mask = &mask;
    info.rect = NRECT(0, 0, 4, 4);
    MergeWithMask(&info, dst64, f64);
    MergeWithMask(&info, dst16, f16);
    // 16-bit products divide exactly by 255: opaque stays opaque.
    EXPECT_EQ(Get(dst64, 1, 1).a, 65535);
    EXPECT_EQ(Get(dst64, 1, 1).r, 65535u * 100 / 255);
    EXPECT_EQ(Get(dst64, 1, 1).r, 25700);
    EXPECT_EQ(Get(dst16, 1, 1).v, (60000u * 100 + 1000u * 155) / 255);
    EXPECT_EQ(Get(dst16, 1, 1).v, 24137);
}

// The selection moved off the image and a rectangle partly outside: only pixels
// inside the rectangle, the image and the mask change, and nothing is allocated
// where the mask selects nothing.
TEST(FilterMerge, OnlySelectedPixelsInsideTheRectangleChange)
{
    CImageTile<CImage8> dst, filtered, mask;
    ASSERT_TRUE(dst.Resize(300, 20) && filtered.Resize(300, 20) && mask.Resize(200, 20));
    filtered.Fill(TBpp8{90});
    mask.Fill(TBpp8{255});
    CFilterInfo info;
    info.mask = &mask;
    info.maskOfsX = -50; // image x reads mask x - 50
    info.rect = NRECT(-10, 5, 280, 100);
    MergeWithMask(&info, dst, filtered);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool in = x >= 50 && x < 250 && x < 270 && y >= 5;
            ASSERT_EQ(Get(dst, x, y).v, in ? 90 : 0) << x << "," << y;
        }
    CImageTile<CImage8> untouched;
    ASSERT_TRUE(untouched.Resize(300, 20));
    mask.Fill(TBpp8{0});
    MergeWithMask(&info, untouched, filtered);
    EXPECT_EQ(untouched.AllocatedTiles(), 0);
}

} // namespace
} // namespace zelk::test
