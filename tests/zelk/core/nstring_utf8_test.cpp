/*
 * Checks that converting between wide strings, UTF-8, UTF-16 and code points loses nothing, and
 * that a cut-off UTF-8 sequence decodes to U+FFFD.
 */
#include "zelk/core/nstring.h"

#include <gtest/gtest.h>

using namespace zelk;

TEST(NativeString, Utf8RoundTripsIncludingNonBmp)
{
    const std::wstring texts[] = {
        L"", L"plain ascii", L"caf\u00e9", L"\u6f2b\u753b", L"\U0001F3A8 brush \U00010348",
    };
    for (const std::wstring& t : texts) {
        const std::string u8 = nstring_to_utf8(t);
        EXPECT_EQ(utf8_to_nstring(u8), t);
        EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(u8)), u8);
    }
    // U+1F3A8 is one code point natively and four bytes in UTF-8.
    EXPECT_EQ(utf8_to_unicode("\xF0\x9F\x8E\xA8").size(), 1u);
    EXPECT_EQ(unicode_to_utf8(L"\U0001F3A8"), "\xF0\x9F\x8E\xA8");
    EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x8E\xA8").size(), 2u);
}

TEST(NativeString, BrokenUtf8DecodesToReplacement)
{
    // 0xC3 announces a two-byte sequence that the string ends before completing, so that single
    // byte becomes one replacement character.
    const std::wstring w = utf8_to_unicode(std::string("a\xC3", 2));
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], L'a');
    EXPECT_EQ(w[1], L'\uFFFD');
}
