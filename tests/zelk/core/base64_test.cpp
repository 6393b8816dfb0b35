#include "zelk/core/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelk;

namespace {

struct Vector {
    const char* plain;
    const char* coded;
};

// RFC 4648, section 10.
const Vector kRfcVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Exact-size storage without a terminator, so the address sanitizer catches any
// read past the input.
bool Decode(const std::string& text, std::vector<unsigned char>& out)
{
    const std::vector<char> exact(text.begin(), text.end());
    return CBase64::Decode(exact.data(), int(exact.size()), out);
}

} // namespace

TEST(Base64, RfcVectorsEncode)
{
    for (const Vector& v : kRfcVectors) {
        const std::string plain = v.plain;
        EXPECT_EQ(CBase64::Encode(reinterpret_cast<const unsigned char*>(plain.data()),
                                  int(plain.size())),
                  v.coded)
            << '"' << plain << '"';
    }
}

TEST(Base64, RfcVectorsDecode)
{
    for (const Vector& v : kRfcVectors) {
        std::vector<unsigned char> out;
        EXPECT_TRUE(Decode(v.coded, out)) << v.coded;
        EXPECT_EQ(out, Bytes(v.plain)) << v.coded;
    }
}

TEST(Base64, AllByteValuesRoundTrip)
{
    for (int size = 0; size <= 258; ++size) {
        std::vector<unsigned char> data(static_cast<size_t>(size));
        for (int i = 0; i < size; ++i)
            data[size_t(i)] = static_cast<unsigned char>(255 - i * 7);
        const std::string coded = CBase64::Encode(data.data(), size);
        ASSERT_EQ(coded.size(), size_t((size + 2) / 3 * 4));
        std::vector<unsigned char> back;
        ASSERT_TRUE(Decode(coded, back));
        EXPECT_EQ(back, data) << "size " << size;
    }
    const unsigned char zero = 0;
    EXPECT_EQ(CBase64::Encode(&zero, 1), "AA==");
    const unsigned char high[3] = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(CBase64::Encode(high, 3), "+/+/");
}

TEST(Base64, MalformedInputFailsWithEmptyOutput)
{
    const char* bad[] = {
        "Z",         "Zg",       "Zg=",       // shorter than one quantum
        "Zm9vY",     "Zm9vYg=",  "Zm9vYmF",   // not a multiple of four
        "Zm9v\n",    "Zm 9",     "Zm9*",      // characters outside the alphabet
        "Z===",      "====",     "=Zm9",      // too much or misplaced padding
        "Zg==Zm9v",  "Zm=v",     "Zg=A",      // padding inside the text
        "Zm9v\x80\xFF==",
    };
    for (const char* text : bad) {
        std::vector<unsigned char> out = {1, 2, 3};
        EXPECT_FALSE(Decode(std::string(text), out)) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
    std::vector<unsigned char> out;
    EXPECT_FALSE(CBase64::Decode(nullptr, 4, out));
    EXPECT_FALSE(CBase64::Decode("Zm9v", -4, out));
}

TEST(Base64, DecodeReadsOnlyTheStatedLength)
{
    std::vector<unsigned char> out;
    ASSERT_TRUE(CBase64::Decode("Zm9vYmFyGARBAGE", 8, out));
    EXPECT_EQ(out, Bytes("foobar"));
    ASSERT_TRUE(CBase64::Decode("Zm9vYmFy", 4, out));
    EXPECT_EQ(out, Bytes("foo"));
}
