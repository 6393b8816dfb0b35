/*
 * Tests the five in-memory image classes, from 1 to 64 bits per pixel. The typed tests run one
 * body for each class and take colours, row lengths and expected averages from Sample; they cover
 * sizing, bounds, filling, flatness and line access. The later tests cover what differs by depth:
 * bit packing, coverage, single-channel limits, alpha writes and displacement maps. CPaddedImage32
 * then supplies rows that are not contiguous, to check that the base class reaches pixels through
 * the virtual accessors. The last tests place one transparent pixel at chosen positions around
 * 64-pixel block borders and expect only that pixel to be cleaned.
 */
#include "tests/zelk/pixel_test_util.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace plain_images_test {

using namespace zelk;

namespace {

using test::Argb;

TBpp64 Argb64(uint16_t a, uint16_t r, uint16_t g, uint16_t b)
{
    TBpp64 c;
    c.a = a;
    c.r = r;
    c.g = g;
    c.b = b;
    return c;
}

// (t + 1 + ((t + 1) >> 8)) >> 8, the scaled-alpha division.
unsigned Div255(unsigned t) { return (t + 1 + ((t + 1) >> 8)) >> 8; }

// Per class: two distinct opaque colours, the row length in bytes, and how a
// freshly set 2 x 2 block of colour A averages.
template <class T>
struct Sample;
template <>
struct Sample<CImage1> {
    static TBpp1 A() { return TBpp1{1}; }
    static TBpp1 B() { return TBpp1{0}; }
    // Rows are rounded up to whole bytes, so 10 pixels take 2 bytes.
    static int RowBytes(int w) { return (w + 7) / 8; }
    // The average of 1-bit pixels is an 8-bit coverage, so its type differs from the pixel type
    // and a full block gives 255.
    static TBpp8 AverageOfA() { return TBpp8{255}; }
};
template <>
struct Sample<CImage8> {
    static TBpp8 A() { return TBpp8{200}; }
    static TBpp8 B() { return TBpp8{7}; }
    static int RowBytes(int w) { return w; }
    static TBpp8 AverageOfA() { return A(); }
};
template <>
struct Sample<CImage16> {
    static TBpp16 A() { return TBpp16{40000}; }
    static TBpp16 B() { return TBpp16{3}; }
    static int RowBytes(int w) { return 2 * w; }
    static TBpp16 AverageOfA() { return A(); }
};
template <>
struct Sample<CImage32> {
    static TBpp32 A() { return Argb(255, 10, 20, 30); }
    static TBpp32 B() { return Argb(255, 200, 0, 1); }
    static int RowBytes(int w) { return 4 * w; }
    static TBpp32 AverageOfA() { return A(); }
};
template <>
struct Sample<CImage64> {
    static TBpp64 A() { return Argb64(65535, 1000, 2000, 3000); }
    static TBpp64 B() { return Argb64(65535, 9, 8, 7); }
    static int RowBytes(int w) { return 8 * w; }
    static TBpp64 AverageOfA() { return A(); }
};

// The row start the line-cache forms must hand out.
const void* RowStart(CImage1& img, int y) { return img.PixelAddressY(y); }
template <class T>
const void* RowStart(T& img, int y)
{
    return img.PixelAddress(0, y);
}

template <class T>
class PlainImage : public ::testing::Test {};

using PlainImageTypes = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
// The suite must be bound to its type list before the first TYPED_TEST that uses it.
TYPED_TEST_SUITE(PlainImage, PlainImageTypes);

} // namespace

TYPED_TEST(PlainImage, DefaultAndNonPositiveSizesGiveOnePixel)
{
    using S = Sample<TypeParam>;
    TypeParam img;
    EXPECT_EQ(img.Width(), 1);
    EXPECT_EQ(img.Height(), 1);
    EXPECT_TRUE(img.ConsecutiveMemory());
    img.PixelSet(0, 0, S::A());
    EXPECT_EQ(img.PixelGet(0, 0), S::A());

    // Zero and negative sides are both raised to 1, so an image never has an empty size.
    TypeParam sized(0, -5);
    EXPECT_EQ(sized.Width(), 1);
    EXPECT_EQ(sized.Height(), 1);
    EXPECT_TRUE(img.Resize(0, -5));
    EXPECT_EQ(img.Width(), 1);
    EXPECT_EQ(img.Height(), 1);
    EXPECT_EQ(img.RowBytes(), S::RowBytes(1));
    EXPECT_TRUE(img.PowerOfTwo());
}

TYPED_TEST(PlainImage, ResizeSetsRowBytesAndThePowerOfTwoFlag)
{
    using S = Sample<TypeParam>;
    struct Case {
        int w, h;
        bool powerOfTwo;
    };
    // The flag needs both sides to be powers of two, with 1 counted as one: 1 x 128 qualifies, 128
    // x 127 does not.
    const Case cases[] = {{10, 3, false}, {16, 8, true}, {1, 128, true}, {128, 127, false}, {17, 1, false}};
    TypeParam img;
    for (const Case& k : cases) {
        ASSERT_TRUE(img.Resize(k.w, k.h));
        EXPECT_EQ(img.Width(), k.w);
        EXPECT_EQ(img.Height(), k.h);
        EXPECT_EQ(img.RowBytes(), S::RowBytes(k.w)) << k.w;
        EXPECT_EQ(img.PowerOfTwo(), k.powerOfTwo) << k.w << " x " << k.h;
        // The last pixel is inside the block.
        img.PixelSet(k.w - 1, k.h - 1, S::A());
        EXPECT_EQ(img.PixelGet(k.w - 1, k.h - 1), S::A());
    }
}

TYPED_TEST(PlainImage, ResizeToTheSameSizeKeepsThePixels)
{
    using S = Sample<TypeParam>;
    TypeParam img(5, 3);
    img.Fill(S::B());
    img.PixelSet(4, 2, S::A());
    // The address is kept to show that an equal size reuses the block; equal pixels alone would
    // also be seen after a copy.
    const void* block = RowStart(img, 0);
    EXPECT_TRUE(img.Resize(5, 3));
    EXPECT_EQ(RowStart(img, 0), block);
    EXPECT_EQ(img.PixelGet(4, 2), S::A());
    EXPECT_EQ(img.PixelGet(0, 0), S::B());
}

TYPED_TEST(PlainImage, AbsurdSizesAreRefusedLeavingOneUsablePixel)
{
    using S = Sample<TypeParam>;
    // The smallest of these, 2^20 by 2^20, needs 2^37 bytes even at one bit per pixel, which is
    // above the 16 GiB limit that BlockBytes keeps, so the refusal holds for every class.
    const int sizes[][2] = {{INT_MAX, INT_MAX}, {1 << 20, 1 << 20}, {INT_MAX, 1 << 20}, {1 << 30, 1 << 30}};
    for (const auto& s : sizes) {
        TypeParam img(4, 4);
        EXPECT_FALSE(img.Resize(s[0], s[1])) << s[0] << " x " << s[1];
        EXPECT_EQ(img.Width(), 1);
        EXPECT_EQ(img.Height(), 1);
        EXPECT_EQ(img.RowBytes(), S::RowBytes(1));
        // After a refusal the image must own a real 1 x 1 block, so the fill, the flat test and
        // the write all work on it.
        img.Fill(S::A());
        EXPECT_TRUE(img.IsFlat(S::A()));
        img.PixelSet(0, 0, S::B());
        EXPECT_EQ(img.PixelGet(0, 0), S::B());
        EXPECT_EQ(img.PixelGet(1, 0), typename TypeParam::PixelType{});
        // The image recovers with a sane size.
        EXPECT_TRUE(img.Resize(3, 2));
        EXPECT_EQ(img.Width(), 3);
    }
}

TYPED_TEST(PlainImage, FreeDropsThePixelsAndResizeBringsThemBack)
{
    using S = Sample<TypeParam>;
    TypeParam img(4, 4);
    img.Free();
    // Free drops the block but leaves the recorded size. Code that asks whether pixels exist can't
    // go by the width.
    EXPECT_EQ(img.Width(), 4);
    EXPECT_EQ(RowStart(img, 0), nullptr);
    EXPECT_EQ(img.PixelGet(1, 1), typename TypeParam::PixelType{});
    img.PixelSet(1, 1, S::A()); // must not write anywhere
    img.Fill(S::A());
    // With no pixels the flat test answers false, for whatever colour was asked.
    EXPECT_FALSE(img.IsFlat(S::A()));
    // Same size as before, but there is no block to keep.
    ASSERT_TRUE(img.Resize(4, 4));
    ASSERT_NE(RowStart(img, 0), nullptr);
    img.Fill(S::A());
    EXPECT_TRUE(img.IsFlat(S::A()));
}

TYPED_TEST(PlainImage, CoordinatesOutsideAreIgnored)
{
    using S = Sample<TypeParam>;
    TypeParam img(6, 4);
    img.Fill(S::B());
    // The points lie just past each edge and at the ends of int. With packed rows, x = 6 in row 0
    // would address the first pixel of row 1, so a missing check on x would damage a neighbour
    // without crashing.
    const int points[][2] = {{-1, 0}, {0, -1}, {6, 0}, {0, 4}, {INT_MIN, 0}, {0, INT_MIN}, {INT_MAX, INT_MAX}};
    for (const auto& p : points) {
        EXPECT_EQ(img.PixelAddress(p[0], p[1]), nullptr) << p[0] << ", " << p[1];
        EXPECT_EQ(img.PixelGet(p[0], p[1]), typename TypeParam::PixelType{});
        img.PixelSet(p[0], p[1], S::A());
    }
    // Every point above was also written to, so a flat image proves that no write landed.
    EXPECT_TRUE(img.IsFlat(S::B()));
}

TYPED_TEST(PlainImage, FillAndFlatTests)
{
    using S = Sample<TypeParam>;
    TypeParam img(9, 5);
    img.Fill(S::A());
    EXPECT_TRUE(img.IsFlat(S::A()));
    EXPECT_FALSE(img.IsFlat(S::B()));
    // NeverFlat answers true only when the corners prove a difference. False means undecided, as
    // the lone middle pixel below shows, and IsFlat has to settle it.
    EXPECT_FALSE(img.NeverFlat());
    typename TypeParam::PixelType first{};
    EXPECT_TRUE(img.IsFlat(&first));
    EXPECT_EQ(first, S::A());

    // A single different pixel in the middle: not flat, but the corners agree.
    img.PixelSet(4, 2, S::B());
    EXPECT_FALSE(img.IsFlat(S::A()));
    EXPECT_FALSE(img.IsFlat(&first));
    EXPECT_FALSE(img.NeverFlat());

    struct Corner {
        int x, y;
    };
    const Corner corners[] = {{0, 0}, {8, 4}, {8, 0}, {0, 4}};
    for (const Corner& c : corners) {
        img.Fill(S::A());
        img.PixelSet(c.x, c.y, S::B());
        EXPECT_TRUE(img.NeverFlat()) << c.x << ", " << c.y;
        // The first pixel is handed out even when the image is not flat; for corner (0, 0) that is
        // the odd colour itself.
        img.IsFlat(&first);
        EXPECT_EQ(first, img.PixelGet(0, 0));
    }

    TypeParam line(1, 7);
    line.Fill(S::A());
    // The two ends of the line differ, and still the quick test declines to answer for a width of
    // 1.
    line.PixelSet(0, 6, S::B());
    EXPECT_FALSE(line.NeverFlat()); // too thin to answer quickly
}

TYPED_TEST(PlainImage, ADifferentPixelAnywhereBreaksFlatness)
{
    using S = Sample<TypeParam>;
    // 21 pixels: whole words and a tail for every pixel size.
    TypeParam img(3, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 3; ++x) {
            img.Fill(S::A());
            img.PixelSet(x, y, S::B());
            EXPECT_FALSE(img.IsFlat(S::A())) << x << ", " << y;
            // Putting the colour back must make the image flat again. In a 1-bit image this also
            // relies on Fill having set the spare bits of each row, since PixelSet leaves them
            // alone.
            img.PixelSet(x, y, S::A());
            EXPECT_TRUE(img.IsFlat(S::A())) << x << ", " << y;
        }
}

TYPED_TEST(PlainImage, LineCacheFormsHandOutTheRowsThemselves)
{
    TypeParam img(20, 3);
    for (int y = 0; y < 3; ++y) {
        // The x argument is not added to the pointer: x = 5 still returns the start of the row.
        EXPECT_EQ(img.CacheMT(5, y), RowStart(img, y));
        EXPECT_EQ(img.CachePush(0, y, 20), RowStart(img, y));
    }
    EXPECT_EQ(img.CacheMT(0, -1), nullptr);
    EXPECT_EQ(img.CacheMT(0, 3), nullptr);
    EXPECT_EQ(img.CachePush(0, 3, 20), nullptr);
    auto* row = img.CacheMT(0, 1);
    EXPECT_EQ(img.CachePush(row, 0, 1, 20), row);
    EXPECT_TRUE(img.CachePop(row, 0, 1, 20));
    EXPECT_TRUE(img.IsLineColored(0, 1, 20));
    // The coordinates are not checked here; a line outside the image still counts as coloured.
    EXPECT_TRUE(img.IsLineColored(-50, 99, 0));
}

TYPED_TEST(PlainImage, TwoByTwoAverageNeedsTheWholeBlockInside)
{
    using S = Sample<TypeParam>;
    TypeParam img(5, 4);
    img.Fill(S::A());
    using Average = decltype(img.PixelGetAverage2x2(0, 0));
    EXPECT_EQ(img.PixelGetAverage2x2(0, 0), S::AverageOfA());
    // In a 5 x 4 image (3, 2) is the last position where the whole block fits, covering columns 3
    // and 4 and rows 2 and 3.
    EXPECT_EQ(img.PixelGetAverage2x2(3, 2), S::AverageOfA());
    EXPECT_EQ(img.PixelGetAverage2x2NC(3, 2), S::AverageOfA());
    const int outside[][2] = {{-1, 0}, {5, 0}, {0, 4}, {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const auto& p : outside)
        EXPECT_EQ(img.PixelGetAverage2x2(p[0], p[1]), Average{}) << p[0] << ", " << p[1];
    // A block that only partly leaves the image: 1-bit masks count the pixels
    // inside (see the 1-bit tests), the other classes answer 0.
    if constexpr (!std::is_same_v<TypeParam, CImage1>) {
        const int partly[][2] = {{4, 0}, {0, 3}, {0, -1}};
        for (const auto& p : partly)
            EXPECT_EQ(img.PixelGetAverage2x2(p[0], p[1]), Average{}) << p[0] << ", " << p[1];
    }
}

TYPED_TEST(PlainImage, CleanColorLeavesOpaqueAndSingleChannelPixelsAlone)
{
    using S = Sample<TypeParam>;
    TypeParam img(3, 3);
    img.Fill(S::A());
    img.CleanColor();
    EXPECT_TRUE(img.IsFlat(S::A()));
    // B is opaque in the colour classes and has no alpha in the others, so the static form must
    // leave it alone too.
    typename TypeParam::PixelType c = S::B();
    TypeParam::GetCleanColor(&c);
    EXPECT_EQ(c, S::B());
}

// ---------------------------------------------------------------------------
// Allocation

TEST(ImageMalloc, BlocksComeFromTheSystemAllocator)
{
    void* p = NImageMalloc(64);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, 64);
    // Blocks are released with std::free, so NImageMalloc must keep returning pointers that come
    // straight from malloc.
    std::free(p);
}

TEST(ImageMalloc, AFailureRaisesTheFlagForGood)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the process on an impossible allocation";
#else
    // No allocator can supply a size this close to the top of size_t, so the failure is certain.
    EXPECT_EQ(NImageMalloc(std::numeric_limits<size_t>::max() - 4096), nullptr);
    EXPECT_TRUE(NImageMallocFailed());
    void* p = NImageMalloc(16);
    ASSERT_NE(p, nullptr);
    std::free(p);
    // A later success does not lower the flag, so it stays raised for whatever runs after this
    // test in the same process.
    EXPECT_TRUE(NImageMallocFailed());
#endif
}

TEST(ImageBase, SizeHelpers)
{
    int w = 0, h = -5;
    CImageBase::ForceWidthHeight(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    w = 7;
    h = 9;
    CImageBase::ForceWidthHeight(w, h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 9);

    struct Case {
        int w, h;
        // Bytes per pixel, with 0.125 for one bit.
        double bpp;
        int64_t bytes;
    };
    // Rows are rounded up before they are multiplied: 10 pixels at 0.125 take 2 bytes, and 3 rows
    // take 6, not 30 / 8. A refused size gives -1. The row limit is one int of bytes: INT_MAX / 4
    // + 1 pixels of 4 bytes make 2^31, one too many. Exactly 2^34 bytes pass, and one more row
    // does not.
    const Case cases[] = {
        {10, 3, 0.125, 6},           {8, 8, 0.125, 8},
        {32760, 32760, 8.0, int64_t(32760) * 32760 * 8},
        {INT_MAX, 1, 1.0, INT_MAX},  {INT_MAX, 2, 1.0, int64_t(INT_MAX) * 2},
        {INT_MAX / 4 + 1, 1, 4.0, -1}, // a row beyond an int of bytes
        {1 << 17, 1 << 17, 1.0, int64_t(1) << 34},
        {1 << 17, (1 << 17) + 1, 1.0, -1}, // beyond 16 GiB
        {INT_MAX, INT_MAX, 8.0, -1},   {0, 5, 1.0, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CImageBase::BlockBytes(k.w, k.h, k.bpp), k.bytes) << k.w << " x " << k.h;

    CImage32 img(10, 10);
    EXPECT_TRUE(img.FillTest(9, 9, 5, 5));
    // The rectangle spans columns and rows -4 to 0, so it touches the image in pixel (0, 0). Moved
    // one further left, as in the case with x = -5, it ends at column -1 and misses.
    EXPECT_TRUE(img.FillTest(-4, -4, 5, 5));
    EXPECT_FALSE(img.FillTest(10, 0, 5, 5));
    EXPECT_FALSE(img.FillTest(-5, 0, 5, 5));
    EXPECT_FALSE(img.FillTest(0, 0, 0, 5));
}

// ---------------------------------------------------------------------------
// 1-bit images

TEST(PlainImage1, RowBytesAndBitPositions)
{
    struct Case {
        int w, rowBytes;
    };
    const Case cases[] = {{1, 1}, {7, 1}, {8, 1}, {9, 2}, {10, 2}, {16, 2}, {17, 3}, {129, 17}};
    for (const Case& k : cases) {
        CImage1 img(k.w, 2);
        EXPECT_EQ(img.RowBytes(), k.rowBytes) << k.w;
        EXPECT_EQ(img.PixelAddressY(1) - img.PixelAddressY(0), k.rowBytes);
    }

    CImage1 img(10, 3);
    img.Fill(false);
    const uint8_t* base = img.PixelAddressY(0);
    // Starts at an impossible bit number, so the check below fails if the output is not written.
    int bit = -1;
    // Rows take 2 bytes, so pixel 9 of row 1 is in byte 1 * 2 + 9 / 8 = 3, at bit 9 % 8 = 1. Bit 0
    // holds the leftmost pixel of a byte.
    EXPECT_EQ(img.PixelAddress(9, 1, &bit), base + 3);
    EXPECT_EQ(bit, 1);
    img.PixelSet(9, 1, TBpp1{1});
    EXPECT_EQ(base[3], 0x02);
    EXPECT_EQ(img.PixelGet8(9, 1), 0x02);
    EXPECT_EQ(img.PixelGet8(8, 1), 0x02);
    img.PixelSet(0, 0, TBpp1{3}); // only bit 0 of the colour counts
    EXPECT_EQ(base[0], 0x01);
    img.PixelSet(0, 0, TBpp1{2});
    EXPECT_EQ(base[0], 0x00);
    EXPECT_EQ(img.PixelAddressY(3), nullptr);
    EXPECT_EQ(img.PixelAddressY(-1), nullptr);

    img.PixelSet8(9, 2, 0xA5); // pixels 8 (bit 0 set) and 9 (bit 1 clear)
    EXPECT_EQ(base[5], 0xA5);
    EXPECT_EQ(img.PixelGet(8, 2).v, 1);
    EXPECT_EQ(img.PixelGet(9, 2).v, 0);
    img.PixelSetNC(9, 2, TBpp1{1});
    // Setting bit 1 turns 0xA5 into 0xA7; the other seven bits of the byte, spare ones included,
    // must survive a single-pixel write.
    EXPECT_EQ(base[5], 0xA7);
}

TEST(PlainImage1, FlatnessComparesWholeBytes)
{
    CImage1 img(10, 4);
    img.Fill(TBpp1{1});
    // Fill writes whole bytes, so the 6 spare bits at the end of each row are set as well.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(img.PixelAddressY(0)[i], 0xFF);
    EXPECT_TRUE(img.IsFlat(TBpp1{1}));
    EXPECT_TRUE(img.IsFlat());
    EXPECT_FALSE(img.IsNull());

    // Every pixel set one by one: the six spare bits of each row stay clear.
    img.Fill(false);
    EXPECT_TRUE(img.IsNull());
    EXPECT_TRUE(img.IsFlat(TBpp1{0}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) img.PixelSet(x, y, TBpp1{1});
    // All pixels are 1, but the second byte of each row is 0x03 and not 0xFF, and the test
    // compares bytes. A false result therefore does not prove that two pixels differ.
    EXPECT_FALSE(img.IsFlat(TBpp1{1}));
    TBpp1 first{0};
    EXPECT_FALSE(img.IsFlat(&first));
    EXPECT_EQ(first.v, 1);
    EXPECT_FALSE(img.IsFlat());
    EXPECT_FALSE(img.IsNull());
}

TEST(PlainImage1, SameNeedsSizeAndBytes)
{
    // Widths 9 and 10 both take 2 bytes per row, so a and c hold identical bytes and only the size
    // tells them apart.
    CImage1 a(10, 2), b(10, 2), c(9, 2);
    a.Fill(false);
    b.Fill(false);
    c.Fill(false);
    EXPECT_TRUE(a.IsSame(&b));
    EXPECT_FALSE(a.IsSame(&c));
    EXPECT_FALSE(a.IsSame(nullptr));
    b.PixelSet(3, 1, TBpp1{1});
    EXPECT_FALSE(a.IsSame(&b));
}

TEST(PlainImage1, ConditionalWrites)
{
    CImage1 img(8, 1);
    struct Case {
        const char* what;
        uint8_t before;
        int op; // 0 Above, 1 Below, 2 DA at the opacity
        uint8_t c, opacity;
        uint8_t after;
    };
    // For single bits, above acts as a maximum and below as a minimum. The DA write is all or
    // nothing: from opacity 128 up the bit is replaced, below that it is kept.
    const Case cases[] = {
        {"above sets", 0, 0, 1, 0, 1},       {"above never clears", 1, 0, 0, 0, 1},
        {"below clears", 1, 1, 0, 0, 0},     {"below never sets", 0, 1, 1, 0, 0},
        {"DA at 128 writes", 0, 2, 1, 128, 1}, {"DA at 127 does not", 0, 2, 1, 127, 0},
        {"DA clears too", 1, 2, 0, 255, 0},
    };
    for (const Case& k : cases) {
        img.PixelSet(3, 0, TBpp1{k.before});
        if (k.op == 0) img.PixelSetAbove(3, 0, TBpp1{k.c});
        else if (k.op == 1) img.PixelSetBelow(3, 0, TBpp1{k.c});
        else img.PixelSetDA(3, 0, TBpp1{k.c}, k.opacity);
        EXPECT_EQ(img.PixelGet(3, 0).v, k.after) << k.what;
    }
    img.PixelSet(3, 0, TBpp1{0});
    img.PixelSet(3, 0, TBpp1{1}, 0); // the opacity is ignored
    EXPECT_EQ(img.PixelGet(3, 0).v, 1);
}

TEST(PlainImage1, TwoByTwoCoverage)
{
    // Bits a b / c d at (2, 1).
    struct Case {
        uint8_t a, b, c, d, coverage;
    };
    // Each set bit adds 64. Four would make 256, which does not fit in a byte, so full coverage is
    // 255.
    const Case cases[] = {{0, 0, 0, 0, 0},   {1, 0, 0, 0, 64},  {0, 0, 0, 1, 64},
                          {1, 1, 0, 0, 128}, {0, 1, 1, 0, 128}, {1, 1, 1, 0, 192},
                          {1, 1, 1, 1, 255}};
    CImage1 img(6, 4);
    for (const Case& k : cases) {
        img.Fill(false);
        img.PixelSet(2, 1, TBpp1{k.a});
        img.PixelSet(3, 1, TBpp1{k.b});
        img.PixelSet(2, 2, TBpp1{k.c});
        img.PixelSet(3, 2, TBpp1{k.d});
        EXPECT_EQ(img.PixelGetAverage2x2(2, 1).v, k.coverage);
        EXPECT_EQ(img.PixelGetAverage2x2NC(2, 1).v, k.coverage);
    }
    // At the edges the pixels outside count as clear.
    img.Fill(true);
    // Fill set the spare bits of each row too, so the bits for columns 6 and 7 are 1 in memory.
    // The result of 128 shows that column 6 is excluded by the width and not read from the byte.
    EXPECT_EQ(img.PixelGetAverage2x2(5, 1).v, 128);
    EXPECT_EQ(img.PixelGetAverage2x2(5, 3).v, 64);
    EXPECT_EQ(img.PixelGetAverage2x2(2, 3).v, 128);
    EXPECT_EQ(img.PixelGetAverage2x2(2, -1).v, 128);
    EXPECT_EQ(img.PixelGetAverage2x2(6, 0).v, 0);
    // Column -1 answers 0 even though column 0 is inside, unlike row -1 above, where the inner row
    // is counted.
    EXPECT_EQ(img.PixelGetAverage2x2(-1, 0).v, 0);
}

// ---------------------------------------------------------------------------
// Wrapping reads

TEST(PlainImageLoop, WrapsLikeTheMathematicalRemainder)
{
    const int points[][2] = {{-1, -1}, {0, 0}, {3, 4}, {-4, -3}, {7, -9}, {-13, 100},
                             {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}};
    // Sizes with and without power-of-two sides are mixed, so PixelGetLoop is checked for both
    // values of the PowerOfTwo flag.
    const int sizes[][2] = {{3, 3}, {4, 4}, {5, 2}, {8, 16}, {1, 1}};
    // C++ gives a remainder the sign of the dividend, so the modulus is added and reduced again:
    // -13 % 5 = -3, plus 5 is 2.
    auto mod = [](int64_t a, int64_t m) { return int(((a % m) + m) % m); };
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        CImage8 g(w, h);
        CImage32 c(w, h);
        CImage1 m(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // With x below 16 the value names its pixel uniquely, and the largest, 7 + 16 * 15
                // = 247, still fits in a byte.
                g.PixelSet(x, y, TBpp8{uint8_t(x + 16 * y)});
                c.PixelSet(x, y, MakeBpp32(0xFF000000u | unsigned(x << 8 | y)));
                m.PixelSet(x, y, TBpp1{uint8_t((x * 7 + y * 3) % 2)});
            }
        for (const auto& p : points) {
            const int ex = mod(p[0], w), ey = mod(p[1], h);
            EXPECT_EQ(g.PixelGetLoop(p[0], p[1]).v, ex + 16 * ey) << w << " x " << h << " at " << p[0] << ", " << p[1];
            EXPECT_EQ(c.PixelGetLoop(p[0], p[1]), c.PixelGet(ex, ey));
            EXPECT_EQ(m.PixelGetLoop(p[0], p[1]).v, (ex * 7 + ey * 3) % 2);
        }
    }
    CImage8 g3(3, 3), g4(4, 4);
    g3.Fill(TBpp8{0});
    g4.Fill(TBpp8{0});
    g3.PixelSet(2, 2, TBpp8{9});
    g4.PixelSet(3, 3, TBpp8{9});
    EXPECT_EQ(g3.PixelGetLoop(-1, -1).v, 9);
    EXPECT_EQ(g4.PixelGetLoop(-1, -1).v, 9);
}

// ---------------------------------------------------------------------------
// 8- and 16-bit stores and reads

TEST(PlainImageSingleChannel, AboveKeepsTheLargerBelowTheSmaller)
{
    const unsigned pairs[][2] = {{10, 200}, {200, 10}, {77, 77}, {0, 255}};
    CImage8 g(1, 1);
    CImage16 w(1, 1);
    for (const auto& p : pairs) {
        g.PixelSet(0, 0, TBpp8{uint8_t(p[0])});
        g.PixelSetAbove(0, 0, TBpp8{uint8_t(p[1])});
        EXPECT_EQ(g.PixelGet(0, 0).v, std::max(p[0], p[1]));
        g.PixelSet(0, 0, TBpp8{uint8_t(p[0])});
        g.PixelSetBelow(0, 0, TBpp8{uint8_t(p[1])});
        EXPECT_EQ(g.PixelGet(0, 0).v, std::min(p[0], p[1]));
        // Multiplying by 257 stretches a byte over the 16-bit range, 255 to 65535, and keeps the
        // order, so the same pairs serve both depths.
        w.PixelSet(0, 0, TBpp16{uint16_t(p[0] * 257)});
        w.PixelSetAbove(0, 0, TBpp16{uint16_t(p[1] * 257)});
        EXPECT_EQ(w.PixelGet(0, 0).v, std::max(p[0], p[1]) * 257);
        w.PixelSet(0, 0, TBpp16{uint16_t(p[0] * 257)});
        w.PixelSetBelow(0, 0, TBpp16{uint16_t(p[1] * 257)});
        EXPECT_EQ(w.PixelGet(0, 0).v, std::min(p[0], p[1]) * 257);
    }
    // The colour classes have no such writes.
    CImage32 c(1, 1);
    CImage64 d(1, 1);
    c.PixelSet(0, 0, Argb(1, 2, 3, 4));
    d.PixelSet(0, 0, Argb64(1, 2, 3, 4));
    // These calls compile for the colour classes but must leave the pixel as it was, whether the
    // new value is larger or smaller.
    c.PixelSetAbove(0, 0, Argb(255, 255, 255, 255));
    c.PixelSetBelow(0, 0, Argb(0, 0, 0, 0));
    d.PixelSetAbove(0, 0, Argb64(65535, 65535, 65535, 65535));
    d.PixelSetBelow(0, 0, Argb64(0, 0, 0, 0));
    EXPECT_EQ(c.PixelGet(0, 0), Argb(1, 2, 3, 4));
    EXPECT_EQ(d.PixelGet(0, 0), Argb64(1, 2, 3, 4));
}

TEST(PlainImage8, ClampedAverageAndTwoByTwoReads)
{
    // 3 x 3 with value 10 * (x + 1) + y.
    CImage8 img(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) img.PixelSet(x, y, TBpp8{uint8_t(10 * (x + 1) + y)});
    struct Case {
        int x, y;
        unsigned expected;
    };
    // When the block does not fit, the answer is the single pixel at the clamped position and not
    // a mean of repeated edges: at (0, 2) it is 12, where repeating the row would give (12 + 22 +
    // 12 + 22) / 4 = 17. Large coordinates clamp to the last column or row; negative ones give 0.
    const Case clamp[] = {
        {0, 0, (10 + 20 + 11 + 21) / 4}, {1, 1, (21 + 31 + 22 + 32) / 4},
        {2, 0, 30},  {0, 2, 12}, {2, 2, 32}, {9, 9, 32}, {9, 1, 31}, {-1, 0, 0}, {0, -1, 0},
    };
    for (const Case& k : clamp)
        EXPECT_EQ(img.PixelGetAverage2x2Clamp(k.x, k.y).v, k.expected) << k.x << ", " << k.y;

    TBpp8 a, b, c, d;
    img.PixelGet2x2(1, 1, &a, &b, &c, &d);
    EXPECT_EQ(a.v, 21);
    EXPECT_EQ(b.v, 31);
    EXPECT_EQ(c.v, 22);
    EXPECT_EQ(d.v, 32);
    // The four outputs are top left, top right, bottom left and bottom right. A neighbour outside
    // the image is written as 0, so no output keeps its earlier value.
    img.PixelGet2x2(2, 2, &a, &b, &c, &d);
    EXPECT_EQ(a.v, 32);
    EXPECT_EQ(b.v, 0);
    EXPECT_EQ(c.v, 0);
    EXPECT_EQ(d.v, 0);
    // The block starts one step outside both edges, and only its last pixel, (0, 0) with value 10,
    // is inside.
    img.PixelGet2x2(-1, -1, &a, &b, &c, &d);
    EXPECT_EQ(a.v, 0);
    EXPECT_EQ(d.v, 10);
    img.PixelGet2x2NC(0, 1, &a, &b, &c, &d);
    EXPECT_EQ(a.v, 11);
    EXPECT_EQ(b.v, 21);
    EXPECT_EQ(c.v, 12);
    EXPECT_EQ(d.v, 22);
}

TEST(PlainImage8, MinMaxFindsTheExtremesAnywhere)
{
    CImage8 img(5, 3);
    img.Fill(TBpp8{100});
    TBpp8 lo{0}, hi{0};
    img.MinMax(&lo, &hi);
    EXPECT_EQ(lo.v, 100);
    EXPECT_EQ(hi.v, 100);
    // The image has 15 pixels, so the maximum sits at the very end, where a loop over larger
    // groups would leave a remainder.
    img.PixelSet(4, 2, TBpp8{201}); // the last pixel is the only maximum
    img.PixelSet(0, 0, TBpp8{3});   // the first the only minimum
    img.MinMax(&lo, &hi);
    EXPECT_EQ(lo.v, 3);
    EXPECT_EQ(hi.v, 201);
    // Either output may be null when the caller does not want it.
    img.MinMax(nullptr, &hi);
    EXPECT_EQ(hi.v, 201);
}

TEST(PlainImage8, MulClampsTheProduct)
{
    struct Case {
        uint8_t v;
        double f;
        uint8_t expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The product is truncated: 255 * 0.999 = 254.745 gives 254. NaN and negative results give 0
    // and huge ones 255. The limits have to apply before the conversion, because casting a double
    // that is out of range to an integer is undefined.
    const Case cases[] = {{100, 1.5, 150}, {100, 3.0, 255}, {255, 0.999, 254}, {7, 0.5, 3},
                          {200, 0.0, 0},   {200, -1.0, 0},  {200, nan, 0},     {1, 1e300, 255}};
    CImage8 img(2, 1);
    for (const Case& k : cases) {
        img.Fill(TBpp8{k.v});
        img.Mul(k.f);
        EXPECT_TRUE(img.IsFlat(TBpp8{k.expected})) << int(k.v) << " * " << k.f;
    }
}

TEST(PlainImage8, NullMeansEveryByteZero)
{
    CImage8 img(7, 3);
    img.Fill(TBpp8{0});
    EXPECT_TRUE(img.IsNull());
    EXPECT_TRUE(img.IsFlat());
    // Of 21 bytes only the last is set, past the last whole 8-byte word.
    img.PixelSet(6, 2, TBpp8{1});
    EXPECT_FALSE(img.IsNull());
    EXPECT_FALSE(img.IsFlat());
}

// ---------------------------------------------------------------------------
// 32-bit writes and reads

TEST(PlainImage32, DestinationAlphaWrite)
{
    struct Case {
        const char* what;
        TBpp32 before, c;
        uint8_t op;
    };
    const Case cases[] = {
        {"half-transparent colour on empty, full opacity", Argb(0, 9, 9, 9), Argb(128, 200, 100, 50), 255},
        {"half-transparent colour on empty, opacity 128", Argb(0, 9, 9, 9), Argb(128, 200, 100, 50), 128},
        {"opaque colour, full opacity", Argb(100, 1, 2, 3), Argb(255, 200, 100, 50), 255},
        {"onto an opaque pixel", Argb(255, 10, 20, 30), Argb(200, 250, 0, 128), 255},
        {"onto an opaque pixel, opacity 90", Argb(255, 10, 20, 30), Argb(255, 250, 0, 128), 90},
        {"onto a half-transparent pixel", Argb(100, 10, 20, 30), Argb(200, 250, 0, 128), 255},
        {"onto a half-transparent pixel, opacity 60", Argb(100, 10, 20, 30), Argb(200, 250, 0, 128), 60},
        {"transparent colour on a half-transparent pixel", Argb(100, 10, 20, 30), Argb(0, 250, 0, 128), 255},
    };
    for (const Case& k : cases) {
        // Expected values from the rule: empty pixel takes the colour; an opaque
        // colour at full opacity replaces; an opaque pixel gets the colour blend;
        // otherwise source-over.
        TBpp32 e = k.before;
        // The effective alpha of the colour: 128 at opacity 255 stays 128, and at opacity 128 it
        // becomes 64.
        const unsigned w = Div255(unsigned(k.c.a) * k.op);
        if (k.before.a == 0) {
            // The old colour bits of an empty pixel are ignored, so 9, 9, 9 leaves no trace. The
            // colour is stored unscaled and only its alpha is reduced.
            e = k.c;
            if (k.op != 255) e.a = uint8_t(w);
        } else if (k.c.a == 255 && k.op == 255) {
            e = k.c;
        } else if (k.before.a == 255) {
            // The alpha of an opaque pixel stays 255; e still holds it from the start. With w =
            // 200, red goes from 10 to (10 * 55 + 250 * 200) / 255 = 198.
            if (w != 0) {
                e.r = uint8_t(Div255(k.before.r * (255 - w) + k.c.r * w));
                e.g = uint8_t(Div255(k.before.g * (255 - w) + k.c.g * w));
                e.b = uint8_t(Div255(k.before.b * (255 - w) + k.c.b * w));
            }
        } else {
            const unsigned p = unsigned(k.c.a) * k.op, da = k.before.a;
            // The resulting alpha, scaled by 255. For alpha 100 under a colour of alpha 200 at
            // full opacity, p = 51000 and w = 200, so t = 25500 + 51000 - 20000 = 56500, which
            // Div255 turns into 221.
            const unsigned t = 255 * da + p - w * da;
            if (t != 0) {
                auto ch = [&](uint8_t d, uint8_t s) {
                    // The two weights, (255 - w) * da and p, add up to t, so the result lies
                    // between d and s. With the numbers above, red is (5500 * 10 + 51000 * 250) /
                    // 56500 = 226.
                    return d == s ? d : uint8_t(((255 - w) * da * d + p * s) / t);
                };
                e.r = ch(k.before.r, k.c.r);
                e.g = ch(k.before.g, k.c.g);
                e.b = ch(k.before.b, k.c.b);
                e.a = uint8_t(Div255(t));
            }
        }
        CImage32 img(3, 2);
        img.Fill(k.before);
        img.PixelSetDA(2, 1, k.c, k.op);
        EXPECT_EQ(img.PixelGet(2, 1).argb, e.argb) << k.what;
        // A neighbour is checked as well, because the write must touch one pixel only.
        EXPECT_EQ(img.PixelGet(0, 0), k.before);
    }
    CImage32 img(1, 1);
    img.Fill(Argb(0, 0, 0, 0));
    img.PixelSetDA(0, 0, Argb(128, 200, 100, 50), 128);
    // Checked against plain numbers, so the result does not rest on the formulas repeated above.
    EXPECT_EQ(img.PixelGet(0, 0), Argb(64, 200, 100, 50));
}

TEST(PlainImage32, ReadsZeroFlagAndLuminance)
{
    CImage32 img(2, 2);
    img.PixelSet(0, 0, Argb(0, 200, 100, 50));
    img.PixelSet(1, 0, Argb(1, 200, 100, 50));
    img.PixelSet(0, 1, Argb(255, 255, 0, 0));
    // The ZF read turns a pixel of alpha 0 into plain zero and hides its leftover colour; from
    // alpha 1 up the pixel is returned unchanged.
    EXPECT_EQ(img.PixelGetZF(0, 0).argb, 0u);
    EXPECT_EQ(img.PixelGetZF(1, 0), Argb(1, 200, 100, 50));
    EXPECT_EQ(img.PixelGet(0, 0), Argb(0, 200, 100, 50));
    EXPECT_EQ(img.PixelGetNC(1, 0), Argb(1, 200, 100, 50));
    EXPECT_EQ(img.PixelGetY(0, 1), ARGB2Y(Argb(255, 255, 0, 0)));
    EXPECT_EQ(img.PixelGetY(5, 1), 0u);

    CImage64 big(1, 1);
    big.PixelSet(0, 0, Argb64(0, 1, 2, 3));
    EXPECT_EQ(big.PixelGetZF(0, 0).argb, 0u);
    big.PixelSet(0, 0, Argb64(1, 1, 2, 3));
    EXPECT_EQ(big.PixelGetZF(0, 0), Argb64(1, 1, 2, 3));
}

TEST(PlainImage32, AlphaWeightedTwoByTwoAverage)
{
    CImage32 img(2, 2);
    img.PixelSet(0, 0, Argb(255, 200, 0, 0));
    img.PixelSet(1, 0, Argb(85, 0, 200, 0));
    img.PixelSet(0, 1, Argb(0, 9, 9, 9));
    img.PixelSet(1, 1, Argb(0, 9, 9, 9));
    const unsigned s = 255 + 85;
    // The alphas sum to 340, so alpha is 85, red 200 * 255 / 340 = 150 and green 200 * 85 / 340 =
    // 50. The transparent pixels lower the alpha but add no colour.
    EXPECT_EQ(img.PixelGetAverage2x2(0, 0), Argb(uint8_t(s >> 2), uint8_t(200 * 255 / s), uint8_t(200 * 85 / s), 0));
    EXPECT_EQ(img.PixelGetAverage2x2Clamp(0, 0), img.PixelGetAverage2x2(0, 0));
    EXPECT_EQ(img.PixelGetAverage2x2Clamp(1, 0), Argb(85, 0, 200, 0));
    EXPECT_EQ(img.PixelGetAverage2x2(1, 0).argb, 0u);
    TBpp32 a, b, c, d;
    img.PixelGet2x2NC(0, 0, &a, &b, &c, &d);
    EXPECT_EQ(b, Argb(85, 0, 200, 0));
    img.PixelGet2x2(1, 1, &a, &b, &c, &d);
    EXPECT_EQ(a, Argb(0, 9, 9, 9));
    EXPECT_EQ(b.argb | c.argb | d.argb, 0u);
}

TEST(PlainImage32, WholeImageTests)
{
    CImage32 img(4, 3), other(4, 3), small(3, 4);
    img.Fill(Argb(0, 5, 6, 7));
    // For 32-bit images null means that every alpha is 0; leftover colour bits do not matter,
    // unlike in the 8-bit class, where every byte must be 0.
    EXPECT_TRUE(img.IsNull());
    EXPECT_TRUE(img.IncludeTransparency());
    img.CleanColor();
    EXPECT_TRUE(img.IsFlat(MakeBpp32(0)));
    img.Fill(Argb(255, 5, 6, 7));
    EXPECT_FALSE(img.IsNull());
    EXPECT_FALSE(img.IncludeTransparency());
    img.PixelSet(3, 2, Argb(254, 5, 6, 7));
    // A single alpha of 254 is enough; the test asks whether every pixel is fully opaque.
    EXPECT_TRUE(img.IncludeTransparency());
    img.PixelSet(1, 1, Argb(0, 5, 6, 7));
    img.CleanColor();
    EXPECT_EQ(img.PixelGet(1, 1).argb, 0u);
    EXPECT_EQ(img.PixelGet(3, 2), Argb(254, 5, 6, 7));

    other.Fill(Argb(255, 5, 6, 7));
    other.PixelSet(3, 2, Argb(254, 5, 6, 7));
    EXPECT_FALSE(img.IsSame(&other));
    other.PixelSet(1, 1, MakeBpp32(0));
    EXPECT_TRUE(img.IsSame(&other));
    // Both images hold 12 pixels, but 4 x 3 and 3 x 4 are not the same size.
    EXPECT_FALSE(img.IsSame(&small));
    EXPECT_FALSE(img.IsSame(nullptr));
}

TEST(PlainImage32, DiffRectBoundsTheChangedPixels)
{
    CImage32 a(8, 6), b(8, 6), c(6, 8);
    a.Fill(Argb(255, 1, 1, 1));
    b.Fill(Argb(255, 1, 1, 1));
    EXPECT_TRUE(a.DiffRect(&b).IsNull());
    const NRECT whole = a.DiffRect(&c);
    // With a different size or no image to compare, the whole of the calling image counts as
    // changed.
    EXPECT_TRUE(whole.Same(8, 6));
    EXPECT_TRUE(a.DiffRect(nullptr).Same(8, 6));

    struct Case {
        std::vector<std::pair<int, int>> changed;
        NRECT expected;
    };
    // The rectangle includes both extremes: changes at (5, 3) and (2, 1) span columns 2 to 5 and
    // rows 1 to 3, hence width 4 and height 3.
    const Case cases[] = {
        {{{0, 0}}, NRECT(0, 0, 1, 1)},
        {{{7, 5}}, NRECT(7, 5, 1, 1)},
        {{{5, 3}, {2, 1}}, NRECT(2, 1, 4, 3)},
        {{{6, 0}, {1, 4}}, NRECT(1, 0, 6, 5)},
        {{{0, 5}, {7, 0}}, NRECT(0, 0, 8, 6)},
    };
    for (const Case& k : cases) {
        b.Fill(Argb(255, 1, 1, 1));
        // A change in the alpha byte alone counts.
        for (const auto& p : k.changed) b.PixelSet(p.first, p.second, Argb(254, 1, 1, 1));
        const NRECT r = a.DiffRect(&b);
        EXPECT_TRUE(r.Same(&k.expected)) << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
}

// ---------------------------------------------------------------------------
// 64-bit displacement maps

TEST(PlainImage64, DisplacementExtremes)
{
    auto pack = [](int32_t fx, int32_t fy) {
        // fx fills the low 32 bits and fy the high ones. The cast through uint32_t is needed,
        // since a negative fx would otherwise be sign-extended over the half that holds fy.
        return MakeBpp64(uint64_t(uint32_t(fy)) << 32 | uint32_t(fx));
    };
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> values;
        int minFx, maxFx, minFy, maxFy, absFx, absFy;
    };
    // In the third case all fx are negative and all fy positive, so extremes that started from 0
    // would be wrong. In the last, the magnitude of INT32_MIN does not fit in an int and is held
    // at INT_MAX.
    const Case cases[] = {
        {{{0, 0}}, 0, 0, 0, 0, 0, 0},
        {{{5, -7}, {-3, 2}}, -3, 5, -7, 2, 5, 7},
        {{{-65536, 65536}, {-10, 131072}}, -65536, -10, 65536, 131072, 65536, 131072},
        {{{INT32_MIN, INT32_MAX}, {1, 0}}, INT32_MIN, 1, 0, INT32_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& k : cases) {
        CImage64 img(int(k.values.size()), 1);
        for (size_t i = 0; i < k.values.size(); ++i)
            img.PixelSet(int(i), 0, pack(k.values[i].first, k.values[i].second));
        int a, b, c, d;
        img.MinMaxFxFy(a, b, c, d);
        EXPECT_EQ(a, k.minFx);
        EXPECT_EQ(b, k.maxFx);
        EXPECT_EQ(c, k.minFy);
        EXPECT_EQ(d, k.maxFy);
        img.AbsMaxFxFy(a, b);
        EXPECT_EQ(a, k.absFx);
        EXPECT_EQ(b, k.absFy);
    }
}

// ---------------------------------------------------------------------------
// An image whose rows live elsewhere

namespace {

// Rows of width + 3 pixels in a vector of its own; the padding must never change.
class CPaddedImage32 : public CImage32 {
public:
    static constexpr uint32_t PAD = 0xDEADBEEFu;
    // The base class is built without a size of its own. Resize runs in the body, when m_rows
    // already exists and the call reaches this class's override.
    CPaddedImage32(int w, int h) : CImage32(nullptr) { Resize(w, h); }
    bool ConsecutiveMemory() const override { return false; }
    void Free() override { m_rows.clear(); }
    bool Resize(int w, int h) override
    {
        // The size survives Free, so the early return must also require that rows are present.
        if (w == m_width && h == m_height && !m_rows.empty()) return true;
        ForceWidthHeight(w, h);
        Free();
        // Every pixel starts as PAD, so the three at the end of each row keep that value unless
        // something writes past the width.
        m_rows.assign(size_t(w + 3) * h, MakeBpp32(PAD));
        SetWidthHeight(w, h, 4);
        return true;
    }
    TBpp32* PixelAddress(int x, int y) override
    {
        // Checks both the bounds and the presence of rows, which the NC form leaves to its caller.
        return Inside(x, y) && !m_rows.empty() ? PixelAddressNC(x, y) : nullptr;
    }
    const TBpp32* PixelAddress(int x, int y) const override
    {
        return Inside(x, y) && !m_rows.empty() ? PixelAddressNC(x, y) : nullptr;
    }
    TBpp32* PixelAddressNC(int x, int y) override { return &m_rows[size_t(y) * (m_width + 3) + x]; }
    const TBpp32* PixelAddressNC(int x, int y) const override
    {
        return &m_rows[size_t(y) * (m_width + 3) + x];
    }
    bool PaddingIntact() const
    {
        for (int y = 0; y < m_height; ++y)
            for (int i = 0; i < 3; ++i)
                if (m_rows[size_t(y) * (m_width + 3) + m_width + i].argb != PAD) return false;
        return true;
    }

private:
    std::vector<TBpp32> m_rows;
};

} // namespace

TEST(PlainImage32, DerivedImagesSupplyTheirOwnRows)
{
    CPaddedImage32 view(5, 4);
    // Everything goes through the base type, so the calls below run CImage32 code on rows that
    // this class supplies.
    CImage32& img = view;
    EXPECT_FALSE(img.ConsecutiveMemory());
    img.Fill(Argb(255, 1, 2, 3));
    EXPECT_TRUE(img.IsFlat(Argb(255, 1, 2, 3)));
    img.PixelSet(4, 3, Argb(0, 9, 9, 9));
    EXPECT_FALSE(img.IsFlat(Argb(255, 1, 2, 3)));
    EXPECT_TRUE(img.IncludeTransparency());
    EXPECT_EQ(img.PixelGet(4, 3), Argb(0, 9, 9, 9));
    // Wraps to (4, 3), the transparent pixel set above.
    EXPECT_EQ(img.PixelGetLoop(-1, -1), Argb(0, 9, 9, 9));
    EXPECT_EQ(img.CacheMT(0, 2), view.PixelAddress(0, 2));
    img.PixelSetDA(4, 3, Argb(128, 200, 100, 50), 255);
    EXPECT_EQ(img.PixelGet(4, 3), Argb(128, 200, 100, 50));

    // The 2 x 2 reads step by the real row distance.
    img.PixelSet(0, 0, Argb(255, 0, 0, 0));
    img.PixelSet(1, 0, Argb(255, 0, 0, 0));
    img.PixelSet(0, 1, Argb(255, 200, 200, 200));
    img.PixelSet(1, 1, Argb(255, 200, 200, 200));
    // Rows are 8 pixels apart here. Stepping by the width of 5 would read the padding instead of
    // the row of 200s.
    EXPECT_EQ(img.PixelGetAverage2x2(0, 0), Argb(255, 100, 100, 100));
    EXPECT_EQ(img.PixelGetAverage2x2NC(0, 0), Argb(255, 100, 100, 100));
    TBpp32 a, b, c, d;
    img.PixelGet2x2(0, 0, &a, &b, &c, &d);
    EXPECT_EQ(c, Argb(255, 200, 200, 200));

    const TBpp32 white = Argb(255, 255, 255, 255), grey = Argb(255, 128, 128, 128);
    EXPECT_TRUE(img.FillChecker(white, grey, 4));
    CImage32 plain(5, 4);
    plain.FillChecker(white, grey, 4);
    // Compared in both directions, so that the padded image is once the caller and once the
    // argument.
    EXPECT_TRUE(img.IsSame(&plain));
    EXPECT_TRUE(plain.IsSame(&img));
    EXPECT_TRUE(plain.DiffRect(&img).IsNull());
    img.Filter(TFilterType::Not, TBpp32{});
    EXPECT_FALSE(img.IsSame(&plain));
    // Checked last, after the fills, single writes and filter have all had a chance to run over
    // the row ends.
    EXPECT_TRUE(view.PaddingIntact());
}

namespace {

// One transparent pixel with colour bits left, at index `at` of a 130 x 3 image
// (whole blocks of 64 and a tail), among pixels that must stay: opaque and faint
// ones, transparent black, and colours just above and below the alpha field.
template <class TImg>
void CheckCleanOne(typename TImg::PixelType hidden, const std::vector<typename TImg::PixelType>& keep)
{
    constexpr int W = 130, H = 3;
    // The 390 pixels make six blocks of 64 and a tail of 6. The positions cover both ends of the
    // image, both sides of block borders (63 and 64) and of the start of the tail (383 and 384).
    // With -1 no pixel is hidden and nothing may change.
    for (int at : {-1, 0, 1, 63, 64, 65, 127, 200, 383, 384, 389}) {
        SCOPED_TRACE(::testing::Message() << "hidden pixel at " << at);
        TImg img(W, H);
        for (int i = 0; i < W * H; ++i) img.PixelSet(i % W, i / W, keep[size_t(i) % keep.size()]);
        if (at >= 0) img.PixelSet(at % W, at / W, hidden);
        img.CleanColor();
        for (int i = 0; i < W * H; ++i) {
            // Only the hidden pixel may turn into zero; every other one must keep its exact bits.
            const auto want = i == at ? typename TImg::PixelType{} : keep[size_t(i) % keep.size()];
            ASSERT_EQ(img.PixelGet(i % W, i / W).argb, want.argb) << i;
        }
    }
}

} // namespace

TEST(PlainImageClean, OnlyTransparentPixelsWithColourBitsChangeWhereverTheyLie)
{
    CheckCleanOne<CImage32>(Argb(0, 0, 0, 1), {Argb(255, 1, 2, 3), MakeBpp32(0), Argb(1, 0, 0, 0),
                                               Argb(1, 255, 255, 255), Argb(128, 9, 9, 9)});
    // The hidden value 0x00FFFFFF is the largest with alpha 0, and its neighbour 0x01000000 is the
    // next number up, so the border of the alpha field is tested from both sides.
    CheckCleanOne<CImage32>(Argb(0, 255, 255, 255), {MakeBpp32(0), Argb(1, 0, 0, 0)});
    CheckCleanOne<CImage64>(Argb64(0, 0, 0, 1), {Argb64(65535, 1, 2, 3), MakeBpp64(0), Argb64(1, 0, 0, 0),
                                                 Argb64(1, 65535, 65535, 65535)});
    // Alpha 256 has a low byte of 0, so a test that looked at only 8 bits of the 16-bit alpha
    // would take the pixel for transparent.
    CheckCleanOne<CImage64>(Argb64(0, 65535, 65535, 65535), {MakeBpp64(0), Argb64(256, 0, 0, 0)});
}

} // namespace plain_images_test
