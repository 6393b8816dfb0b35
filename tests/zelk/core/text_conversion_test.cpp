/*
 * Checks the conversions between values and text, mostly by running tables of inputs against the
 * exact text or value expected. Four of the number tests first put a UserLocale in place, which
 * makes a comma locale the global one until the test ends, so a conversion that picks up the
 * global locale shows a wrong character. Where a writer has a matching reader, as for hex numbers,
 * colours and booleans, the tests also send values through both and compare what comes back.
 */
#include "zelk/core/string_util.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <string>
#include <vector>

using namespace zelk;

namespace {

// A user locale that writes "," as the decimal point and groups thousands.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one char of value 3, not the digit "3": groups of three digits, repeated to
    // the left, so 1234567 would be written 1.234.567 by anything that follows this locale.
    std::string do_grouping() const override { return "\3"; }
};

// Swaps the global locale for its own lifetime. std::locale::global returns the locale it
// replaces, so the constructor installs and saves in one step and the destructor puts the saved
// one back, also when a test leaves early. The new CommaPunct belongs to the locale, which deletes
// it.
class UserLocale {
public:
    UserLocale() : m_old(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))) {}
    ~UserLocale() { std::locale::global(m_old); }

private:
    std::locale m_old;
};

TBpp32 Argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    TBpp32 c;
    c.a = a; c.r = r; c.g = g; c.b = b;
    return c;
}

} // namespace

TEST(TextConversion, DoubleWithAtMostNDecimals)
{
    // The count is an upper limit, not a fixed width: 2.5 with 2 gives "2.5". A value near a whole
    // number loses its decimals only when near enough: 2.0004 drops them, 2.004 gives "2.00".
    // Exact ties go to the even digit (0.125 to "0.12", 12.5 to "12"), a negative count acts as 0,
    // and a result of zero has no minus sign.
    const struct {
        double x;
        int n;
        const char* text;
    } cases[] = {
        {2.0004, 2, "2"},    {2.5, 2, "2.5"},      {2.25, 2, "2.25"},   {2.004, 2, "2.00"},
        {3.0, 2, "3"},       {-0.0001, 2, "0"},    {-2.5, 2, "-2.5"},   {-7.0, 3, "-7"},
        {0.125, 3, "0.125"}, {0.125, 2, "0.12"},   {1.5, 0, "2"},       {1.05, 1, "1.1"},
        {1.25, 4, "1.25"},   {12.5, -1, "12"},     {3e10, 2, "30000000000"},
        {-4.5e12, 1, "-4500000000000"},            {0.1, 1, "0.1"},
    };
    UserLocale user;
    for (const auto& c : cases)
        EXPECT_EQ(DoubleToString(c.x, c.n), c.text) << c.x << " with " << c.n;
    EXPECT_EQ(DoubleToStringN(2.25, 2), L"2.25");
}

TEST(TextConversion, DoubleDecimalsAreBounded)
{
    // A decimal count from outside cannot make the text grow without limit.
    const std::string s = DoubleToString(1e-60, 1 << 30);
    // The 2 stands for the leading "0" and the point; what follows is at most kMaxDecimals digits.
    EXPECT_LE(s.size(), size_t(2 + kMaxDecimals));
    EXPECT_EQ(s.substr(0, 6), "0.0000");
    EXPECT_EQ(DoubleToString(std::nan(""), 2), "nan");
    EXPECT_EQ(DoubleToString(-INFINITY, 1 << 30), "-inf");
}

TEST(TextConversion, DoubleDefaultFormatIsPortable)
{
    // Six significant digits: 123456 fits as it is, 1234567 needs an exponent and is rounded.
    // Small values change form between -0.000125, still plain, and 1e-05.
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},          {1234567.0, "1.23457e+06"}, {123456.0, "123456"},
        {-0.000125, "-0.000125"}, {1e-5, "1e-05"},       {100.0, "100"},
        {3.14159265, "3.14159"},
    };
    UserLocale user;
    for (const auto& c : cases)
        EXPECT_EQ(DoubleToString(c.x), c.text);
}

TEST(TextConversion, FullPrecisionDoubleReadsBackExactly)
{
    UserLocale user;
    const double values[] = {0.1, 1.0 / 3.0, -2.5e-300, 6.02214076e23, 1234567.0};
    for (double v : values) {
        const std::wstring w = DoubleToStringN(v);
        // This finds a comma used as the decimal point. Grouping is caught by the next check
        // instead: wcstod would read "1.234.567" only as far as 1.234.
        EXPECT_EQ(w.find(L','), std::wstring::npos);
        EXPECT_EQ(std::wcstod(w.c_str(), nullptr), v) << v;
    }
    EXPECT_EQ(DoubleToStringN(0.1), L"0.10000000000000001");
}

TEST(TextConversion, IntegersInDecimal)
{
    UserLocale user;
    // The smallest int is spelled -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus applies.
    const struct {
        int n;
        const char* text;
    } cases[] = {{0, "0"}, {-1, "-1"}, {1234567, "1234567"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntToString(c.n), c.text);
        const std::string t = c.text;
        EXPECT_EQ(IntToStringN(c.n), std::wstring(t.begin(), t.end()));
    }
}

TEST(TextConversion, BooleansAreExactWords)
{
    EXPECT_EQ(BoolToString(true), "true");
    EXPECT_EQ(BoolToString(false), "false");
    EXPECT_TRUE(ToBool(BoolToString(true)));
    EXPECT_FALSE(ToBool(BoolToString(false)));
    // Only the two exact lower-case words are recognised. Other text yields the fallback, or false
    // when none is passed, so "FALSE" with a fallback of true reads as true.
    const struct {
        const char* text;
        bool strict, fallbackTrue, fallbackFalse;
    } cases[] = {
        {"true", true, true, true},    {"false", false, false, false}, {"True", false, true, false},
        {"1", false, true, false},     {"", false, true, false},       {"true ", false, true, false},
        {"FALSE", false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToBool(c.text), c.strict) << c.text;
        EXPECT_EQ(ToBool(c.text, true), c.fallbackTrue) << c.text;
        EXPECT_EQ(ToBool(c.text, false), c.fallbackFalse) << c.text;
    }
}

TEST(TextConversion, HexDigits)
{
    EXPECT_EQ(IntToHexStr(static_cast<unsigned char>(10)), "0a");
    EXPECT_EQ(IntToHexStr(static_cast<unsigned char>(255)), "ff");
    const unsigned char bytes[] = {0x00, 0x7F, 0xA5, 0x10};
    EXPECT_EQ(IntToHexStr(bytes, 4), "007fa510");
    EXPECT_EQ(IntToHexStr(bytes, 0), "");
    EXPECT_EQ(IntToHexStr(nullptr, 4), "");

    // The width is a minimum, so 0xABCDEF with 2 keeps its six digits and zero still gets one.
    // Padding stops at 32 characters: asking for 40 gives 31 zeros and the 1.
    EXPECT_EQ(NumToHexStr(255, 4), "00FF");
    EXPECT_EQ(NumToHexStr(0, 0), "0");
    EXPECT_EQ(NumToHexStr(0xABCDEF, 2), "ABCDEF");
    EXPECT_EQ(NumToHexStr(0xFFFFFFFFu, -3), "FFFFFFFF");
    EXPECT_EQ(NumToHexStr(1, 40), std::string(31, '0') + "1");

    EXPECT_TRUE(IsHexStr(""));
    EXPECT_TRUE(IsHexStr("0123456789abcdefABCDEF"));
    EXPECT_FALSE(IsHexStr("12g4"));
    EXPECT_FALSE(IsHexStr("0x12"));
    EXPECT_FALSE(IsHexStr(" 1"));

    EXPECT_EQ(HexStrToNum("fF"), 255u);
    EXPECT_EQ(HexStrToNum("DeadBeef"), 0xDEADBEEFu);
    EXPECT_EQ(HexStrToNum("123456789"), 0x23456789u); // only the last eight digits survive
    EXPECT_EQ(HexStrToNum(""), 0u);
    for (unsigned v : {0u, 9u, 0x1234u, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_EQ(HexStrToNum(NumToHexStr(v, 8)), v);
}

TEST(TextConversion, ColourCodes)
{
    EXPECT_EQ(ColorToCode(Argb(0x80, 0x12, 0x34, 0x56)), "#123456");
    EXPECT_EQ(ColorToCode(Argb(0, 0xAB, 0x0C, 0xFF)), "#AB0CFF");

    // Six hex digits are read, after one optional leading character that need not be "#". Other
    // lengths or a non-digit give opaque black: "-12345" has six characters, but the minus is no
    // digit.
    const struct {
        const char* code;
        uint32_t argb;
    } cases[] = {
        {"#12345G", 0xFF000000u}, {"12345", 0xFF000000u},   {"", 0xFF000000u},
        {"abcdef", 0xFFABCDEFu},  {"#abcdef", 0xFFABCDEFu}, {"x0A0B0C", 0xFF0A0B0Cu},
        {"#1234567", 0xFF000000u}, {"-12345", 0xFF000000u}, {"#FFFFFF", 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeToColor(c.code).argb, c.argb) << c.code;

    // Written and read back, a colour keeps its channels and becomes opaque.
    for (uint32_t argb : {0x00000000u, 0x7F102030u, 0xFFFEDCBAu, 0x01FF00FFu})
        EXPECT_EQ(CodeToColor(ColorToCode(MakeBpp32(argb))).argb, argb | 0xFF000000u);
}

TEST(TextConversion, SplitFields)
{
    // Empty fields count at the start and in the middle, but a separator at the very end adds
    // none: "a,b," has two fields and "," has one.
    const struct {
        const char* text;
        const char* sep;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {",", ",", {""}},
        {"abc", ",", {"abc"}},
        {"1::2::::3", "::", {"1", "2", "", "3"}},
        {"1:2", "::", {"1:2"}},
        {"abc", "", {"abc"}}, // an empty separator does not split (and does not hang)
    };
    for (const auto& c : cases) {
        // A named copy, so that the last check can show that Split leaves its argument unchanged.
        std::string text = c.text;
        EXPECT_EQ(Split(text, c.sep), c.fields) << '"' << c.text << "\" by \"" << c.sep << '"';
        EXPECT_EQ(text, c.text);
    }
}

TEST(TextConversion, FigureStringPadsToFourDigits)
{
    // Padding stops at four digits (3 with 6 gives "0003"), and a longer number is not cut.
    const struct {
        int n, digits;
        const char* text;
    } cases[] = {
        {7, 2, "07"},  {123, 2, "123"}, {5, 4, "0005"},  {0, 1, "0"},    {42, 3, "042"},
        {999, 4, "0999"}, {2015, 4, "2015"}, {3, 6, "0003"}, {12345, 4, "12345"}, {10, 2, "10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FigureString(c.n, c.digits), c.text) << c.n << "/" << c.digits;
}

TEST(TextConversion, CaseMappingBeyondLatin1)
{
    // The two cases are not a fixed distance apart: U+0178 has its lower case at U+00FF, in
    // another block.
    const struct {
        std::wstring upper, lower;
    } cases[] = {
        {L"ABCXYZ", L"abcxyz"},
        {L"\u00C0\u00C9\u00DE", L"\u00E0\u00E9\u00FE"},           // Latin-1
        {L"\u0100\u0178", L"\u0101\u00FF"},                        // Latin Extended
        {L"\u03A3\u0394\u03A9", L"\u03C3\u03B4\u03C9"},            // Greek
        {L"\u0414\u0416\u042F", L"\u0434\u0436\u044F"},            // Cyrillic
        {L"\u0531\u0556", L"\u0561\u0586"},                        // Armenian
        {L"\uFF21\uFF3A", L"\uFF41\uFF5A"},                        // full-width
        {L"\U00010400\U00010427", L"\U00010428\U0001044F"},        // Deseret, beyond 16 bits
    };
    for (const auto& c : cases) {
        std::wstring s = c.upper;
        ToLower(s);
        EXPECT_EQ(s, c.lower);
        s = c.lower;
        ToHigher(s);
        EXPECT_EQ(s, c.upper);
    }
    // No case: digits, CJK, punctuation; and values that are no code point at all.
    std::wstring caseless = L"09.-_\u6f2b\u753b\U0001F3A8";
    // One past the last code point, then a value with all bits set: a lookup by character value
    // has to check its range first.
    caseless += wchar_t(0x110000);
    caseless += wchar_t(-1);
    std::wstring s = caseless;
    ToLower(s);
    EXPECT_EQ(s, caseless);
    ToHigher(s);
    EXPECT_EQ(s, caseless);
}
