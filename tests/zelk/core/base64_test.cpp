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
        if (!*v.coded)
            continue; // shorter than one quantum: see DecodeCases
        std::vector<unsigned char> out;
        EXPECT_TRUE(Decode(v.coded, out)) << v.coded;
        EXPECT_EQ(out, Bytes(v.plain)) << v.coded;
    }
}

TEST(Base64, AllByteValuesRoundTrip)
{
    for (int size = 1; size <= 258; ++size) {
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

struct DecodeCase {
    std::string text;
    bool ok;
    std::vector<unsigned char> bytes;
};

// The output has length / 4 * 3 bytes less one per "=" among the last three
// characters; every character, "=" and strangers included, adds its 6 bits (0 for
// strangers) and whatever falls past the output is dropped.
const DecodeCase kDecodeCases[] = {
    // shorter than one quantum
    {"", false, {}},
    {"Z", false, {}},
    {"Zg", false, {}},
    {"Zg=", false, {}},
    // not a multiple of four: the partial quantum adds nothing
    {"Zm9vY", true, {'f', 'o', 'o'}},
    {"Zm9vYmF", true, {'f', 'o', 'o'}},
    {"Zm9vYg=", true, {'f', 'o'}},
    // characters outside the alphabet read as 0
    {"Zm9v\n", true, {'f', 'o', 'o'}},
    {"Zm 9", true, {0x66, 0x60, 0x3D}},
    {"Zm9*", true, {0x66, 0x6F, 0x40}},
    {"=Zm9", true, {0x01, 0x99, 0xBD}},
    {"Zg==Zm9v", true, {0x66, 0x00, 0x00, 'f', 'o', 'o'}},
    {"Zm9v\x80\xFF==", true, {'f', 'o', 'o', 0x00}},
    // each "=" among the last three shortens the output, wherever it stands there
    {"Zm9=", true, {0x66, 0x6F}},
    {"Zm=v", true, {0x66, 0x60}},
    {"Zg=A", true, {0x66, 0x00}},
    {"Z===", true, {}},
    {"====", true, {}},
    // the ends of the alphabet
    {"////", true, {0xFF, 0xFF, 0xFF}},
    {"+/+/", true, {0xFB, 0xFF, 0xBF}},
    {"AAAA", true, {0x00, 0x00, 0x00}},
};

TEST(Base64, DecodeCases)
{
    for (const DecodeCase& c : kDecodeCases) {
        std::vector<unsigned char> out = {1, 2, 3};
        EXPECT_EQ(Decode(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.bytes) << '"' << c.text << '"';
    }
    std::vector<unsigned char> out = {1, 2, 3};
    EXPECT_FALSE(CBase64::Decode(nullptr, 4, out));
    EXPECT_TRUE(out.empty());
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
