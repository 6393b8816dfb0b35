// The strict number reader behind every attribute reader of the native format, and
// the nesting guard in front of every XML parse: the document, the layer parts and the
// vector layers read the same text the same way, and deeply nested input is refused
// before the parser could run out of stack.
#include "qvp_test_util.h"

#include "_vazav/qvp/file_qvo_vector_values.h"
#include "_vazav/qvp/qvo_layer_parts.h"
#include "zelk/core/strict_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zelk::test {
namespace {

struct NNumberCase {
    const char* text;
    bool isInt;
    int i;
    bool isReal;
    double d;
};

const NNumberCase kNumbers[] = {
    {"7", true, 7, true, 7.0},
    {"+5", true, 5, true, 5.0},
    {"-5", true, -5, true, -5.0},
    {"2.5", false, 0, true, 2.5},
    {"1e3", false, 0, true, 1000.0},
    {"2147483647", true, 2147483647, true, 2147483647.0},
    {"2147483648", false, 0, true, 2147483648.0},
    {"+-5", false, 0, false, 0},
    {"--5", false, 0, false, 0},
    {"+", false, 0, false, 0},
    {" 5", false, 0, false, 0},
    {"5 ", false, 0, false, 0},
    {"0x10", false, 0, false, 0},
    {"inf", false, 0, false, 0},
    {"nan", false, 0, false, 0},
    {"1e999", false, 0, false, 0},
    // A comma is never a decimal point, whatever the user's locale says.
    {"2,5", false, 0, false, 0},
};

TEST(QvoTextRead, EveryAttributeReaderTakesTheSameNumbers)
{
    constexpr int kFallback = -77;
    for (const NNumberCase& c : kNumbers) {
        SCOPED_TRACE(c.text);
        TiXmlElement e("E");
        e.SetAttribute("v", c.text);
        const int wantInt = c.isInt ? c.i : kFallback;
        const double wantReal = c.isReal ? c.d : double(kFallback);
        EXPECT_EQ(QvoInt(&e, "v", kFallback), wantInt);
        EXPECT_EQ(AttrInt(&e, "v", kFallback), wantInt);
        int vi = kFallback;
        EXPECT_EQ(ReadVectorNumber(&e, "v", vi), c.isInt);
        EXPECT_EQ(vi, wantInt);
        EXPECT_EQ(QvoReal(&e, "v", kFallback), wantReal);
        EXPECT_EQ(AttrDouble(&e, "v", kFallback), wantReal);
        double vd = kFallback;
        EXPECT_EQ(ReadVectorNumber(&e, "v", vd), c.isReal);
        EXPECT_EQ(vd, wantReal);
        int64_t wide = 0;
        EXPECT_EQ(QvoParseNumber(std::string(c.text), wide), c.isInt || std::string(c.text) == "2147483648");
    }
}

std::string Nested(int depth, const std::string& inner = "")
{
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a x=\"<b>\">";
    s += inner;
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
}

TEST(QvoTextRead, NestingIsJudgedFromTheTagsAlone)
{
    const struct {
        const char* name;
        std::string text;
        bool within;
    } cases[] = {
        {"at the limit", Nested(10), true},
        {"one deeper", Nested(11), false},
        {"self-closed innermost", Nested(10, "<c/>"), true},
        {"comments and CDATA skipped", Nested(9, "<!-- <a><a><a> --><![CDATA[<a><a><a>]]>"), true},
        {"quoted tags skipped", "<a v='<a><a><a><a><a><a><a><a><a><a><a>'/>", true},
        {"declaration skipped", "<?xml version=\"1.0\"?><!DOCTYPE a>" + Nested(10), true},
        {"stops at a NUL", Nested(5) + std::string(1, '\0') + Nested(20), true},
        {"unterminated tag", "<a><a><a", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QvoNestingWithin(c.text.data(), c.text.size(), 10), c.within);
    }
}

// Elements and attributes are counted from the start tags, before any parser runs;
// quoted text and comments hold none.
TEST(QvoTextRead, ElementAndAttributeCountsAreJudgedBeforeParsing)
{
    NXmlLimits limits;
    limits.elements = 4;
    limits.attributesPerElement = 3;
    limits.attributes = 5;
    const struct {
        const char* name;
        std::string text;
        bool within;
        int64_t elements, attributes;
    } cases[] = {
        {"four elements", "<a><b/><c/><d/></a>", true, 4, 0},
        {"five elements", "<a><b/><c/><d/><e/></a>", false, 5, 0},
        {"three attributes", "<a x='1' y=\"2\" z='3'/>", true, 1, 3},
        {"four attributes on one", "<a w='' x='' y='' z=''/>", false, 1, 4},
        {"six in all", "<a x='' y='' z=''><b x='' y='' z=''/></a>", false, 2, 6},
        {"quoted '=' and comments", "<a x='=<b c=d>='/><!-- <a x='' y=''/> -->", true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NXmlShape shape;
        EXPECT_EQ(QvoXmlWithin(c.text.data(), c.text.size(), limits, &shape), c.within);
        EXPECT_EQ(shape.elements, c.elements);
        EXPECT_EQ(shape.attributes, c.attributes);
    }
}

// Every reader of a package's XML refuses a nesting that would exhaust the parser.
TEST(QvoTextRead, DeeplyNestedDocumentsAreRefusedByEveryReader)
{
    const std::string deep = "<?xml version=\"1.0\"?><Qvoapp width=\"8\" height=\"8\">" + Nested(100000) + "</Qvoapp>";
    TiXmlDocument doc;
    EXPECT_FALSE(QvoParseXml(doc, deep.c_str(), deep.size()));
    NTempFolder tmp;
    const std::wstring package = tmp.Path(L"deep.qvp");
    ASSERT_TRUE(WriteBytes(package, PackageBytes(deep, {})));
    EXPECT_TRUE(CVazavFileQVP::IsValid(package));
    EXPECT_FALSE(CVazavFileQVP::IsValidStrict(package));
    NEngine e;
    EXPECT_FALSE(OpenPackage(*e, package));
}

} // namespace
} // namespace zelk::test
