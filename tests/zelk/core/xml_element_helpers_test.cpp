/*
 * Checks the helpers that count, find, read and write XML children and attributes on top of
 * TinyXML, and TiParse on text without a terminator. The lookup tests share one parsed document
 * and compare element pointers, so a helper has to return the very node and not just an equal one.
 * The attribute tests parse their own text through ParseElement, and the document passed in keeps
 * ownership of the element. Writing is checked by a round trip: set wide text, print it, parse the
 * print, read it back.
 */
#include "zelk/core/libzelk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

using namespace zelk;

namespace {

// The five item elements have indexes 0 to 4 and the ids a, b, none, b and empty, in that order.
// The tests spell out these positions and the count of 5, so adding or moving an item means
// changing them too.
class XmlHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.Parse("<root>"
                  "<item id=\"a\" v=\"1\"/>"
                  "<other id=\"b\"/>"
                  "<item id=\"b\"/>"
                  "<item v=\"x\"/>"
                  "<item id=\"b\" n=\"second\"/>"
                  "<item id=\"\"/>"
                  "<empty/>"
                  "</root>",
                  nullptr, TIXML_ENCODING_UTF8);
        ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
        // Points into doc, which owns the tree; parsing into doc again would leave it dangling.
        root = doc.RootElement();
        ASSERT_NE(root, nullptr);
    }

    TiXmlElement* Item(int i)
    {
        // Walks with plain TinyXML calls, so the expected pointers don't come from the helpers
        // under test. Item(1) takes one step and passes over "other"; an index past the last item
        // gives null.
        TiXmlElement* e = root->FirstChildElement("item");
        while (e && i-- > 0) e = e->NextSiblingElement("item");
        return e;
    }

    TiXmlDocument doc;
    TiXmlElement* root = nullptr;
};

// Parses one element from text; null when the text is not well-formed.
TiXmlElement* ParseElement(TiXmlDocument& doc, const char* text)
{
    // The returned element belongs to doc, so a caller has to keep the document alive while it
    // reads the element.
    doc.Parse(text, nullptr, TIXML_ENCODING_UTF8);
    return doc.Error() ? nullptr : doc.RootElement();
}

} // namespace

TEST_F(XmlHelpers, CountsAndIndexesNamesakesOnly)
{
    EXPECT_EQ(TiChildNum(root, "item"), 5);
    EXPECT_EQ(TiChildNum(root, "other"), 1);
    EXPECT_EQ(TiChildNum(root, "none"), 0);
    EXPECT_EQ(TiChildNum(root->FirstChildElement("empty"), "item"), 0);

    for (int i = 0; i < 5; ++i) EXPECT_EQ(TiChildElement(root, "item", i), Item(i)) << i;
    EXPECT_EQ(TiChildElement(root, "item", 0), root->FirstChildElement("item"));
    // Valid indexes are 0 to 4, so the count itself, 5, is the first one past the end.
    EXPECT_EQ(TiChildElement(root, "item", TiChildNum(root, "item")), nullptr);
    EXPECT_EQ(TiChildElement(root, "item", -1), nullptr);
    EXPECT_EQ(TiChildElement(root, "none", 0), nullptr);

    // "empty" follows the last item, so the last namesake is not the last child of root.
    EXPECT_EQ(TiLastChild(root, "item"), Item(4));
    EXPECT_EQ(TiLastChild(root, "other"), root->FirstChildElement("other"));
    EXPECT_EQ(TiLastChild(root, "none"), nullptr);
    EXPECT_EQ(TiLastChild(root->FirstChildElement("empty"), "item"), nullptr);
}

TEST_F(XmlHelpers, FindsFirstChildWithExactAttributeValue)
{
    EXPECT_EQ(TiChildElement(root, "item", "id", "a"), Item(0));
    // The "other" element with id b has another name; the second b comes later.
    EXPECT_EQ(TiChildElement(root, "item", "id", "b"), Item(1));
    // Item(0) also has a v, with the value 1: having the attribute is not enough, the value must
    // match.
    EXPECT_EQ(TiChildElement(root, "item", "v", "x"), Item(2));
    // An empty value matches an empty attribute, never a missing one.
    EXPECT_EQ(TiChildElement(root, "item", "id", ""), Item(4));
    EXPECT_EQ(TiChildElement(root, "item", "n", ""), nullptr);
    // The comparison is exact: neither a change of case nor a trailing space is forgiven.
    EXPECT_EQ(TiChildElement(root, "item", "id", "B"), nullptr);
    EXPECT_EQ(TiChildElement(root, "item", "id", "a "), nullptr);
    EXPECT_EQ(TiChildElement(root, "none", "id", "a"), nullptr);
}

TEST_F(XmlHelpers, NullElementOrNameIsHarmless)
{
    EXPECT_EQ(TiChildNum(nullptr, "item"), 0);
    EXPECT_EQ(TiChildNum(root, nullptr), 0);
    EXPECT_EQ(TiChildElement(nullptr, "item", 0), nullptr);
    EXPECT_EQ(TiChildElement(root, nullptr, 0), nullptr);
    EXPECT_EQ(TiChildElement(nullptr, "item", "id", "a"), nullptr);
    EXPECT_EQ(TiChildElement(root, "item", nullptr, "a"), nullptr);
    // A null value finds nothing; it does not stand for "any value".
    EXPECT_EQ(TiChildElement(root, "item", "id", nullptr), nullptr);
    EXPECT_EQ(TiLastChild(nullptr, "item"), nullptr);
    EXPECT_EQ(Attribute(nullptr, "id"), "");
    EXPECT_EQ(Attribute(root, nullptr), "");
    EXPECT_EQ(AttributeUnicode(nullptr, "id"), L"");
    SetAttributeUnicode(nullptr, "id", L"x");
    SetAttributeNstring(root, nullptr, L"x");
    // The fixture's root is written without attributes, so a null first attribute proves that the
    // write with a null name added nothing.
    EXPECT_EQ(root->FirstAttribute(), nullptr);
}

TEST_F(XmlHelpers, MissingAttributesReadEmpty)
{
    EXPECT_EQ(Attribute(Item(0), "id"), "a");
    EXPECT_EQ(Attribute(Item(0), "missing"), "");
    // This id is present but empty and reads the same as a missing one, so Attribute alone cannot
    // tell the two apart.
    EXPECT_EQ(Attribute(Item(4), "id"), "");
    EXPECT_EQ(AttributeUnicode(Item(0), "missing"), L"");
    EXPECT_EQ(AttributeNstring(Item(2), "id"), L"");
}

TEST(XmlAttributeText, DecodesEntitiesAndUtf8)
{
    TiXmlDocument doc;
    TiXmlElement* e = ParseElement(
        doc, "<e t=\"a&amp;b&lt;&quot;\" u=\"caf\xC3\xA9 \xF0\x9F\x8E\xA8\" c=\"&#x6F2B;\"/>");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Attribute(e, "t"), "a&b<\"");
    // F0 9F 8E A8 decodes to U+1F3A8. The \U literal is a surrogate pair where wchar_t has 16 bits
    // and one unit where it has 32, so the comparison holds for both.
    EXPECT_EQ(AttributeUnicode(e, "u"), L"caf\u00e9 \U0001F3A8");
    EXPECT_EQ(AttributeNstring(e, "u"), L"caf\u00e9 \U0001F3A8");
    EXPECT_EQ(AttributeNstring(e, "c"), L"\u6f2b");
}

TEST(XmlAttributeText, BrokenUtf8ReadsAsReplacementCharacters)
{
    TiXmlDocument doc;
    // A stray continuation byte and a truncated sequence inside quoted values.
    TiXmlElement* e = ParseElement(doc, "<e a=\"x\x80\" b=\"\xE6\xBCy\"/>");
    ASSERT_NE(e, nullptr) << doc.ErrorDesc();
    EXPECT_EQ(AttributeUnicode(e, "a"), L"x\uFFFD");
    // E6 announces three bytes, but y comes after the second. How many replacement characters
    // appear is left open; y must survive and not be swallowed as the third byte.
    const std::wstring b = AttributeUnicode(e, "b");
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.front(), L'\uFFFD');
    EXPECT_EQ(b.back(), L'y');

    // Text set by other code may hold any bytes, an encoded surrogate among them.
    e->SetAttribute("c", "\xED\xA0\x80z\xC3");
    // ED A0 80 works out to D800, half of a surrogate pair, which must not come through as a code
    // unit. The z after it must survive, and the final C3, which lacks its second byte, must turn
    // into a replacement character.
    const std::wstring c = AttributeUnicode(e, "c");
    ASSERT_FALSE(c.empty());
    for (wchar_t ch : c) EXPECT_FALSE(ch >= 0xD800 && ch <= 0xDFFF) << "lone surrogate";
    EXPECT_NE(c.find(L'z'), std::wstring::npos);
    EXPECT_EQ(c.back(), L'\uFFFD');
}

TEST(XmlAttributeText, MalformedDocumentGivesNoElement)
{
    // A reader that got no element must still get empty results.
    const char* broken[] = {"<e a=\"1", "<e a=\"1\"", "<e a=\"1\" a=\"2\"/>", "", "<e><f></e>"};
    // In order: a value without its closing quote, a tag without its bracket, an attribute given
    // twice, no text, and a child that is never closed.
    for (const char* text : broken) {
        TiXmlDocument doc;
        TiXmlElement* e = ParseElement(doc, text);
        EXPECT_EQ(e, nullptr) << text;
        EXPECT_EQ(Attribute(e, "a"), "") << text;
        EXPECT_EQ(TiChildNum(e, "f"), 0) << text;
    }
}

TEST(XmlAttributeText, WideTextRoundTripsThroughPrintedXml)
{
    const std::wstring texts[] = {
        L"", L"plain", L"quote \" apostrophe ' amp & lt < gt >",
        L"\u6f2b\u753b \u00e9 \U0001F3A8 \U00010348", L"tab\tnew\nline",
    };
    TiXmlDocument out;
    TiXmlElement* e = new TiXmlElement("e");
    // The document takes ownership of e here and deletes it with the rest of its tree.
    out.LinkEndChild(e);
    e->SetAttribute("name", "old");
    for (size_t i = 0; i < std::size(texts); ++i) {
        const std::string name = "a" + std::to_string(i);
        SetAttributeUnicode(e, name.c_str(), texts[i]);
    }
    // "name" already holds "old", so this has to replace the value. A second attribute of that
    // name would make the printed text unparsable.
    SetAttributeNstring(e, "name", L"new \u00e9");

    TiXmlPrinter printer;
    out.Accept(&printer);
    TiXmlDocument in;
    TiXmlElement* r = ParseElement(in, printer.CStr());
    ASSERT_NE(r, nullptr) << printer.CStr();
    for (size_t i = 0; i < std::size(texts); ++i) {
        const std::string name = "a" + std::to_string(i);
        // Written with SetAttributeUnicode but read with AttributeNstring, while "name" goes the
        // other way round, so both pairs must agree on the stored form.
        EXPECT_EQ(AttributeNstring(r, name.c_str()), texts[i]) << name;
    }
    EXPECT_EQ(AttributeUnicode(r, "name"), L"new \u00e9");
    EXPECT_EQ(Attribute(r, "name"), "new \xC3\xA9");
}

TEST(XmlParse, TextEndingInsideAMultiByteNameStaysWithinItsBytes)
{
    // A name cut short by a lead byte that announces four bytes: the parser steps
    // past the end of the text. The bytes are an exact heap block, no terminator.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?><Qvoapp width=\"1\" a_rather_long_attribute_name\xF0",
        "<?xml version=\"1.0\"?><Qvoapp><Layers><Layer type=\"32bpp\" na\xE3\x81",
        "<Qvoapp a=\"1\"><\xF4",
    };
    for (const std::string& xml : cases) {
        // std::string keeps a zero after its characters, which would hide a read past the end.
        // This copy has exactly size() bytes and nothing after them.
        std::unique_ptr<char[]> exact(new char[xml.size()]);
        std::memcpy(exact.get(), xml.data(), xml.size());
        TiXmlDocument doc;
        EXPECT_FALSE(TiParse(doc, exact.get(), xml.size(), TIXML_ENCODING_UTF8));
    }
    const std::string good = "<?xml version=\"1.0\"?><Qvoapp width=\"12\"><Layers/></Qvoapp>";
    TiXmlDocument doc;
    // A whole document passes through the same call, so the refusals above come from the cut text.
    ASSERT_TRUE(TiParse(doc, good.data(), good.size(), TIXML_ENCODING_UTF8));
    EXPECT_STREQ(doc.FirstChildElement("Qvoapp")->Attribute("width"), "12");
}
