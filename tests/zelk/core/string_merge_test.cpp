/*
 * Exercises a byte buffer that doubles its capacity as text, integers and padding are appended,
 * and a small holder for a copy of a wide string. One helper copies the data out for comparison,
 * the other checks that all bytes behind the data are zero. That zero tail is what lets the buffer
 * be read as a terminated string at any time.
 */
#include "zelk/core/string_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

using namespace zelk;

namespace {

std::vector<unsigned char> Contents(CStringMerge& m)
{
    return std::vector<unsigned char>(m.Buffer(), m.Buffer() + m.Length());
}

// Every byte from the end of the data to the end of the capacity must be zero.
bool ZeroBehindData(CStringMerge& m)
{
    for (uint64_t i = m.Length(); i < m.Capacity(); ++i)
        if (m.Buffer()[i] != 0)
            return false;
    // The loop passes trivially when capacity equals length, so the room for the terminator is
    // checked separately.
    return m.Capacity() >= m.Length() + 1;
}

} // namespace

TEST(StringMerge, StartsWithSixteenZeroBytes)
{
    CStringMerge m;
    EXPECT_EQ(m.Length(), 0u);
    EXPECT_EQ(m.Capacity(), 16u);
    EXPECT_TRUE(ZeroBehindData(m));
    EXPECT_STREQ(m.c_str(), "");
}

TEST(StringMerge, DoublesAndKeepsTerminator)
{
    CStringMerge m;
    ASSERT_TRUE(m.Add("0123456789abcde"));
    EXPECT_EQ(m.Capacity(), 16u); // fifteen bytes and the terminator still fit
    // The sixteenth byte needs 17 with its terminator, which forces the first doubling.
    ASSERT_TRUE(m.AddBYTE('f'));
    EXPECT_EQ(m.Capacity(), 32u);
    EXPECT_STREQ(m.c_str(), "0123456789abcdef");
    EXPECT_TRUE(ZeroBehindData(m));

    std::string big(1000, 'x');
    // 16 + 1000 bytes and the terminator make 1017, so the capacity doubles from 32 up to 1024
    // within one call.
    ASSERT_TRUE(m.Add(big.data(), big.size()));
    EXPECT_EQ(m.Length(), 1016u);
    EXPECT_EQ(m.Capacity(), 1024u);
    EXPECT_TRUE(ZeroBehindData(m));
    EXPECT_EQ(std::strlen(m.c_str()), 1016u);

    ASSERT_TRUE(m.Extend());
    EXPECT_EQ(m.Capacity(), 2048u);
    EXPECT_TRUE(ZeroBehindData(m));

    // Clearing also gives up the grown capacity and returns to the initial 16 bytes.
    m.Clear();
    EXPECT_EQ(m.Length(), 0u);
    EXPECT_EQ(m.Capacity(), 16u);
    EXPECT_TRUE(ZeroBehindData(m));
}

TEST(StringMerge, IntegersInBothByteOrders)
{
    CStringMerge m;
    m.AddBYTE(0x01);
    // The low byte goes first unless the second argument is true: 0x0203 is stored as 03 02, while
    // 0x0809 with true is stored as 08 09.
    m.AddWORD(0x0203);
    m.AddDWORD(0x04050607u);
    m.AddWORD(0x0809, true);
    m.AddDWORD(0x0A0B0C0Du, true);
    m.AddWORD(0x0E0F, false);
    m.AddCRLF();
    const std::vector<unsigned char> expected = {0x01, 0x03, 0x02, 0x07, 0x06, 0x05, 0x04,
                                                 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0F,
                                                 0x0E, 0x0D, 0x0A};
    EXPECT_EQ(Contents(m), expected);
    EXPECT_TRUE(ZeroBehindData(m));
}

TEST(StringMerge, AlignToTwoOrFour)
{
    // Only 2 and 4 pad. Any other n leaves the length alone, yet the call still reports success.
    const struct {
        unsigned long before, n, after;
    } cases[] = {
        {0, 4, 0}, {1, 4, 4}, {2, 4, 4}, {3, 4, 4}, {4, 4, 4}, {5, 2, 6},
        {6, 2, 6}, {5, 3, 5}, {5, 8, 5}, {5, 0, 5}, {7, 1, 7},
    };
    for (const auto& c : cases) {
        CStringMerge m;
        const std::string fill(c.before, '\x55');
        m.Add(fill.data(), fill.size());
        EXPECT_TRUE(m.Align(c.n));
        ASSERT_EQ(m.Length(), c.after) << c.before << " to " << c.n;
        for (unsigned long i = c.before; i < c.after; ++i)
            EXPECT_EQ(m.Buffer()[i], 0);
    }
}

TEST(StringMerge, RefusesImpossibleSizesUnchanged)
{
    CStringMerge m;
    m.Add("abc");
    const char dummy = 0;
    // ~0ul plus one for the terminator wraps to 0, so a check on the sum alone would accept it and
    // the copy would run past the single byte of dummy.
    EXPECT_FALSE(m.Add(&dummy, ~0ul));
    EXPECT_FALSE(m.Add(nullptr, 4));
    EXPECT_TRUE(m.Add(nullptr, 0));
    EXPECT_STREQ(m.c_str(), "abc");
    EXPECT_EQ(m.Length(), 3u);
}

TEST(StringMerge, WideStringBufferIsTerminatedCopy)
{
    std::wstring s = L"caf\u00e9 \U0001F3A8";
    CStringBuffer b(s);
    // Changing the source after construction shows that the buffer holds its own characters.
    s[0] = L'X';
    EXPECT_EQ(std::wstring(b.Buffer()), L"caf\u00e9 \U0001F3A8");
    // Six units means the last character takes one wchar_t, as it does where that type has 32
    // bits; with 16 bits it would take two.
    EXPECT_EQ(std::wcslen(b.Buffer()), 6u);
    CStringBuffer empty(L"");
    EXPECT_EQ(empty.Buffer()[0], L'\0');
}
