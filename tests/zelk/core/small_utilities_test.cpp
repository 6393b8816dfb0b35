/*
 * Checks the library's small free functions: byte swapping, unit and resolution conversion, row
 * padding, integer arithmetic, alpha percentages, the display profile path and language codes.
 * Many tests walk a table of inputs and expected results and print the input on failure, which
 * identifies the broken row. Extreme inputs such as INT_MIN, NaN or a zero divisor stand beside
 * ordinary ones, because the clamped or zero result is part of the contract. The display profile
 * path is kept between calls, so its test empties it again at the end.
 */
#include "zelk/core/libzelk.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

using namespace zelk;

TEST(ByteOrder, SwapsReverseTwoAndFourBytes)
{
    unsigned char b[4] = {1, 2, 3, 4};
    BSWAP(b, 2);
    EXPECT_EQ(0, std::memcmp(b, "\x02\x01\x03\x04", 4));
    // The buffer still holds 2 1 3 4 from the two-byte swap, so reversing all four bytes gives 4 3
    // 1 2.
    BSWAP(b, 4);
    EXPECT_EQ(0, std::memcmp(b, "\x04\x03\x01\x02", 4));
    // Any size other than 2 or 4 must leave the data alone. The array has eight bytes so that even
    // a wrongly performed swap of size 8 would stay inside it.
    for (int size : {0, 1, 3, 8, -4}) {
        unsigned char c[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        BSWAP(c, size);
        EXPECT_EQ(0, std::memcmp(c, "\x01\x02\x03\x04\x05\x06\x07\x08", 8)) << "size " << size;
    }

    unsigned short s = 0x1234;
    unsigned u = 0x11223344u;
    int i = -2; // 0xFFFFFFFE
    BSWAP(&s);
    BSWAP(&u);
    BSWAP(&i);
    EXPECT_EQ(s, 0x3412);
    EXPECT_EQ(u, 0x44332211u);
    EXPECT_EQ(unsigned(i), 0xFEFFFFFFu);
}

TEST(ByteOrder, ConditionalSwapOnlyWhenAsked)
{
    unsigned short s = 0xABCD;
    unsigned u = 0x01020304u;
    int i = 0x7F000001;
    // The false calls come first on the same variables, so the swapped values further down can
    // only come from the true calls.
    ESWAP(&s, false);
    ESWAP(&u, false);
    ESWAP(&i, false);
    EXPECT_EQ(s, 0xABCD);
    EXPECT_EQ(u, 0x01020304u);
    EXPECT_EQ(i, 0x7F000001);
    ESWAP(&s, true);
    ESWAP(&u, true);
    ESWAP(&i, true);
    EXPECT_EQ(s, 0xCDAB);
    EXPECT_EQ(u, 0x04030201u);
    EXPECT_EQ(i, 0x0100007F);
}

TEST(ByteOrder, CharactersFormLittleEndianSignatures)
{
    // The first character lands in the low byte: 'B' is 0x42 and 'M' is 0x4D, which gives 0x4D42.
    EXPECT_EQ(Char2WORD('B', 'M'), 0x4D42);
    // Bytes above 127 must not sign-extend into the other byte.
    EXPECT_EQ(Char2WORD('\xFF', '\x80'), 0x80FF);
    EXPECT_EQ(Char2DWORD('8', 'B', 'P', 'S'), 0x53504238u);
    EXPECT_EQ(Char2DWORD('\x80', '\0', '\xFE', '\xFF'), 0xFFFE0080u);
}

TEST(Units, ConversionsFollowTheirFormulas)
{
    EXPECT_EQ(Inch2PixelI(1.5, 350), 525);
    EXPECT_EQ(Inch2PixelI(-2.5, 3), -7); // toward zero, not down
    // 100 / 2.54 is 39.37, and the fraction is dropped on both sides of zero.
    EXPECT_EQ(Cm2PixelI(1.0, 100), 39);
    EXPECT_EQ(Cm2PixelI(-1.0, 100), -39);
    EXPECT_DOUBLE_EQ(Inch2Pixel(0.25, 600), 150.0);
    EXPECT_NEAR(Cm2Pixel(2.54, 300), 300.0, 1e-9);
    EXPECT_NEAR(Mm2Pixel(25.4, 72), 72.0, 1e-9);
    EXPECT_DOUBLE_EQ(Pixel2Inch(150, 300), 0.5);
    EXPECT_NEAR(Pixel2Cm(300, 300), 2.54, 1e-12);
    EXPECT_NEAR(Pixel2Mm(600, 300), 50.8, 1e-12);
    EXPECT_NEAR(Inch2Cm(2), 5.08, 1e-12);
    EXPECT_NEAR(Cm2Inch(5.08), 2.0, 1e-12);
}

TEST(Units, ZeroDpiGivesZeroLength)
{
    EXPECT_EQ(Pixel2Inch(100, 0), 0.0);
    EXPECT_EQ(Pixel2Cm(100, 0), 0.0);
    EXPECT_EQ(Pixel2Mm(100, 0), 0.0);
}

TEST(Units, PixelsPerMetreRoundHalfAwayFromZero)
{
    // One inch is 0.0254 m, so 72 dpi is 72 / 0.0254 = 2834.65, which rounds to 2835.
    const struct {
        int dpi, ppm;
    } cases[] = {{72, 2835}, {96, 3780}, {300, 11811}, {350, 13780}, {0, 0}, {-72, -2835}};
    for (const auto& c : cases) EXPECT_EQ(dpi2PPM(c.dpi), c.ppm) << "dpi " << c.dpi;
    EXPECT_EQ(PPM2dpi(2835), 72);
    EXPECT_EQ(PPM2dpi(3780), 96);
    EXPECT_EQ(PPM2dpi(11811), 300);
    EXPECT_EQ(PPM2dpi(-2835), -72);
    // 2500 ppm is exactly 63.5 dpi.
    EXPECT_EQ(PPM2dpi(2500), 64);
    // Adding 0.5 and rounding down would turn -63.5 into -63; this row pins the symmetric result.
    EXPECT_EQ(PPM2dpi(-2500), -64);
    EXPECT_EQ(PPM2dpi(20), 1); // 0.508
    EXPECT_EQ(PPM2dpi(-20), -1);
}

// A length typed in inches or centimetres that is a whole number of pixels gives that
// number, though its product in binary falls a hair short; other lengths still truncate.
TEST(Units, WholePixelLengthsAreNotCutShort)
{
    // The 0.71 inch row guards the other direction: 0.71 * 350 is 248.5 and must stay 248, so a
    // fix for the short products may not simply round to nearest.
    const struct {
        double length;
        bool cm;
        int dpi, px;
    } cases[] = {
        {0.7, false, 350, 245},  {0.41, false, 300, 123}, {0.82, false, 1200, 984},
        {1.14, false, 350, 399}, {6.35, true, 96, 240},   {21.59, true, 96, 816},
        {0.71, false, 350, 248}, {2.0, true, 350, 275},   {-0.7, false, 350, -245},
    };
    for (const auto& c : cases) {
        const int px = c.cm ? Cm2PixelI(c.length, c.dpi) : Inch2PixelI(c.length, c.dpi);
        EXPECT_EQ(px, c.px) << c.length << (c.cm ? " cm" : " inch") << " at " << c.dpi;
    }
}

TEST(Units, HostileValuesClampInsteadOfOverflowing)
{
    // Resolutions come from image files.
    EXPECT_EQ(dpi2PPM(INT_MAX), INT_MAX);
    // Dividing by 0.0254 multiplies by about 39, so both ends of the int range leave it and the
    // result stops at the limit with the same sign.
    EXPECT_EQ(dpi2PPM(INT_MIN), INT_MIN);
    EXPECT_EQ(PPM2dpi(INT_MAX), 54546085); // 54546084.63
    EXPECT_EQ(Inch2PixelI(1e12, 300), INT_MAX);
    EXPECT_EQ(Cm2PixelI(-1e12, 300), INT_MIN);
    // NaN compares false with both limits, so a plain range check lets it through, and converting
    // it to int is undefined. It needs a case of its own.
    EXPECT_EQ(Inch2PixelI(std::numeric_limits<double>::quiet_NaN(), 300), 0);
    EXPECT_EQ(Inch2PixelI(std::numeric_limits<double>::infinity(), 300), INT_MAX);
}

TEST(RowAlignment, RowsPadToWordsAndDoubleWords)
{
    // Padding is counted in bits, row length in bytes. For example, 33 bits need two double words,
    // 8 bytes or 64 bits, which leaves 31; in words they need 6 bytes or 48 bits, which leaves 15.
    // A negative width counts as an empty row.
    const struct {
        int bits;
        int dwordBytes, dwordPad;
        int wordBytes, wordPad;
    } cases[] = {
        {0, 0, 0, 0, 0},       {1, 4, 31, 2, 15},   {16, 4, 16, 2, 0},  {24, 4, 8, 4, 8},
        {32, 4, 0, 4, 0},      {33, 8, 31, 6, 15},  {40, 8, 24, 6, 8},  {2400, 300, 0, 300, 0},
        {8 * 1001, 1004, 24, 1002, 8}, {-5, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 exposes an output that is never written, even where the expected value
        // is 0.
        int bytes = -1, pad = -1;
        AlignLineDWORD(c.bits, &bytes, &pad);
        EXPECT_EQ(bytes, c.dwordBytes) << "bits " << c.bits;
        EXPECT_EQ(pad, c.dwordPad) << "bits " << c.bits;
        bytes = pad = -1;
        EXPECT_EQ(AlignLineWORD(c.bits, &bytes, &pad), c.wordPad) << "bits " << c.bits;
        EXPECT_EQ(bytes, c.wordBytes) << "bits " << c.bits;
        EXPECT_EQ(pad, c.wordPad) << "bits " << c.bits;
    }
    // The widest row stays within int.
    int bytes = 0;
    // Rounding up with bits + 31 in int would overflow here. The right answer is 2^31 bits, or
    // 268435456 bytes. The null pointer shows that an output may be left out.
    AlignLineDWORD(INT_MAX, &bytes, nullptr);
    EXPECT_EQ(bytes, 268435456);
    EXPECT_EQ(AlignLineWORD(7, nullptr, nullptr), 9);
}

TEST(IntegerHelpers, ModuloIsNeverNegative)
{
    // The remainder of -7 by 5 in C++ is -2, so 5 is added to get 3. Mixing the int with the
    // unsigned modulus directly would be wrong too: -7 becomes 4294967289, whose remainder is 4.
    const struct {
        int a;
        unsigned m;
        int r;
    } cases[] = {
        {-7, 5, 3}, {10, 5, 0}, {-1, 5, 4}, {-5, 5, 0}, {4, 5, 4}, {0, 1, 0},
        {INT_MAX, 128, 127}, {INT_MIN, 128, 0}, {INT_MIN, 3, 1}, {-1, 0x80000000u, INT_MAX},
        {5, 0, 0}, // no division by zero
    };
    for (const auto& c : cases) EXPECT_EQ(IMod32(c.a, c.m), c.r) << c.a << " mod " << c.m;
}

TEST(IntegerHelpers, PowerOfTwoAndTileAlignment)
{
    // Zero passes as a power of two, so a caller that needs a nonzero value must check for that
    // itself.
    for (unsigned v : {0u, 1u, 2u, 64u, 0x80000000u}) EXPECT_TRUE(PowerOfTwo32(v)) << v;
    for (unsigned v : {3u, 96u, 0xFFFFFFFFu, 0x80000001u}) EXPECT_FALSE(PowerOfTwo32(v)) << v;

    // Both coordinates must be multiples of 128, negative ones included; 64 alone is not enough.
    // The second argument may be omitted.
    EXPECT_TRUE(MTA_Aligned(0, 0));
    EXPECT_TRUE(MTA_Aligned(128, -256));
    EXPECT_TRUE(MTA_Aligned(INT_MIN, 384));
    EXPECT_FALSE(MTA_Aligned(128, 1));
    EXPECT_FALSE(MTA_Aligned(-127, 0));
    EXPECT_FALSE(MTA_Aligned(64));
    EXPECT_TRUE(MTA_Aligned(-1280));
}

TEST(AlphaPercent, EveryValueRoundsHalfAwayFromZero)
{
    // Integer forms of round(a * 100 / 255) and round(p * 255 / 100) for a, p >= 0.
    for (int a = 0; a <= 255; ++a) EXPECT_EQ(ToAlpha100(a), (a * 200 + 255) / 510) << a;
    // Adding one half to p * 255 / 100 and bringing it over 200 gives (510p + 100) / 200. For p =
    // 50 that is 25600 / 200 = 128, with no floating point involved.
    for (int p = 0; p <= 100; ++p) EXPECT_EQ(ToAlpha255(p), (p * 510 + 100) / 200) << p;

    EXPECT_EQ(ToAlpha100(128), 50);
    EXPECT_EQ(ToAlpha255(50), 128); // exactly 127.5
    EXPECT_EQ(ToAlpha255(10), 26);  // exactly 25.5
    EXPECT_EQ(ToAlpha255(30), 77);  // exactly 76.5
}

TEST(AlphaPercent, OutOfRangeClamps)
{
    // The limits must apply before any int multiplication, since INT_MAX * 100 would overflow.
    EXPECT_EQ(ToAlpha100(-3), 0);
    EXPECT_EQ(ToAlpha100(256), 100);
    EXPECT_EQ(ToAlpha100(INT_MAX), 100);
    EXPECT_EQ(ToAlpha100(INT_MIN), 0);
    EXPECT_EQ(ToAlpha255(150), 255);
    EXPECT_EQ(ToAlpha255(-1), 0);
    EXPECT_EQ(ToAlpha255(INT_MAX), 255);
    EXPECT_EQ(ToAlpha255(INT_MIN), 0);
}

TEST(DisplayProfile, StoresAndReturnsACopy)
{
    // The name holds one character beyond 8 bits and one beyond 16 bits, so a narrowing store
    // would show up.
    const std::wstring path = L"/home/u/.local/share/profiles/\u753b\U0001F3A8.icc";
    NSetDisplayProfilePath(path);
    std::wstring got = NDisplayProfilePath();
    EXPECT_EQ(got, path);
    // Editing the returned string must not reach the stored path.
    got += L"x";
    EXPECT_EQ(NDisplayProfilePath(), path);
    // The automatic setter is expected to leave a path that is already set as it was.
    NSetDisplayProfilePathAuto();
    EXPECT_EQ(NDisplayProfilePath(), path);
    NSetDisplayProfilePath(L"");
    EXPECT_TRUE(NDisplayProfilePath().empty());
}

TEST(Languages, LocaleCodes)
{
    const char* const codes[] = {"en", "ja", "zh_Hans", "zh_Hant", "ko", "pt", "es",
                                 "de", "fr", "ru", "hi", "bn", "pl", "ja"};
    // The index is the numeric value of the enumerator, so reordering the enumeration breaks this
    // table. Value 13 gives "ja" again.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(NLanguageString(NLanguage(i)), codes[i]) << i;
    for (int i : {-1, 14, 1000, INT_MIN, INT_MAX}) EXPECT_EQ(NLanguageString(NLanguage(i)), "") << i;
}
