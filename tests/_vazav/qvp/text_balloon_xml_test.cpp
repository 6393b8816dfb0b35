// The properties of a text balloon in the XML: what the writer puts on the element,
// what the reader makes of elements from other writers or damaged files, and text
// layers and text objects that come back from a package field for field and draw the
// same picture.
#include "qvp_document_compare.h"
#include "qvp_test_util.h"

#include "tests/_vazav/qvp/vector_xml_test_util.h"
#include "zelk/panel/text_balloon.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace zelk::test {
namespace {

// Seventeen significant digits tell any two different doubles apart, so comparing two Fields texts
// compares the numbers exactly. %g drops trailing zeros, which keeps the expected texts short:
// 12.5 gives "12.5", 10.0 gives "10" and 1e308 gives "1e+308".
std::string Num(double v)
{
    // The longest finite result has 24 characters (sign, 17 digits, point and an exponent such as
    // e-308), so it fits with its terminator.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Always eight upper-case digits with alpha first and leading zeros kept, so 0xFF010203 gives
// "FF010203". Unlike the colours the writer puts in the XML, this text shows alpha, so a changed
// alpha makes a comparison fail.
std::string Hex(TBpp32 c)
{
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", c.argb);
    return buf;
}

// Every field the XML carries, exactly, as one text.
std::string Fields(const CTextBalloon& b)
{
    // The five flags are one digit each, in the order vertical, bold, italic, strike-out,
    // underline: "00100" is italic alone. m_color and m_aa are not part of the text, so a test
    // that cares about them must check them on its own. The expected texts of READ_CASES repeat
    // this layout literally; a change here means changing them too.
    std::string s = "font=" + QString::fromStdWString(b.m_family).toStdString() +
                    ";code=" + std::to_string(b.m_code) + ";unit=" + std::to_string(b.m_unit) +
                    ";cs=" + Num(b.m_charSize) + ";cm=" + Num(b.m_charMargin) +
                    ";lm=" + Num(b.m_lineMargin) + ";flags=" + std::to_string(b.m_vertical) +
                    std::to_string(b.m_bold) + std::to_string(b.m_italic) +
                    std::to_string(b.m_strikeOut) + std::to_string(b.m_underline) +
                    ";align=" + std::to_string(b.m_align) + ";rot=" + Num(b.m_angle) +
                    ";edge=" + std::to_string(b.m_innerEdge) + "/" + Hex(b.m_innerEdgeColor) +
                    ";edge2=" + std::to_string(b.m_outerEdge) + "/" + Hex(b.m_outerEdgeColor) +
                    ";lines=";
    // The separator goes before each line but the first, so an empty line in the middle shows as
    // two bars: "x", "" and "y" give "x||y".
    for (int i = 0; i < b.LineNum(); ++i)
        s += (i ? "|" : "") + QString::fromStdWString(b.Line(i)).toStdString();
    return s;
}

// A balloon with every field away from its construction value.
CTextBalloon Used()
{
    // Starting a read from these values shows which fields the reader leaves alone: rot=0.25 in a
    // result means the rotation was not touched, while cs=0 means the size was overwritten. The
    // style flags are not set here, so a 1 among them comes from the element.
    CTextBalloon b;
    // The code 5 is there to be replaced: the read cases expect code=0 even when the element names
    // no font.
    b.SetFont(L"Old", 5);
    b.m_unit = 1;
    b.m_charSize = 30;
    b.m_charMargin = 2;
    b.m_lineMargin = 3;
    b.m_align = CTextBalloon::AlignCenter;
    b.m_angle = 0.25;
    b.m_innerEdge = 4;
    b.m_innerEdgeColor = MakeBpp32(0xFF010203u);
    b.m_outerEdge = 5;
    b.m_outerEdgeColor = MakeBpp32(0xFF040506u);
    b.AddLine(L"old");
    return b;
}

// ---- writing ----

struct NWriteCase {
    // One balloon and the XML expected from it. build changes a freshly constructed balloon,
    // attributes is the whole attribute list in written order as "name=value;...", and lines holds
    // the texts of the Line children joined by "|".
    const char* what;
    std::function<void(CTextBalloon&)> build;
    const char* attributes;
    const char* lines;
};

// Between them the cases fix the format other readers rely on: the order of the attributes, the
// words for unit and alignment, and that an outline adds its width and colour as a pair or not at
// all.
const NWriteCase WRITE_CASES[] = {
    {"pixel balloon, bold, two lines",
     [](CTextBalloon& b) {
         b.SetFont(L"Sans", 2);
         b.m_unit = 1;
         b.m_charSize = 24;
         b.m_bold = true;
         b.AddLine(L"A");
         b.AddLine(L"B");
     },
     "type=text;font=Sans;unit=pixel;cs=24;lm=0;cm=0;column=false;bold=true;italic=false;"
     "strike=false;under=false;align=top;rotRad=0",
     "A|B"},
    {"every field set, both outlines, an empty line",
     [](CTextBalloon& b) {
         // A letter outside ASCII shows that the wide font name goes out as UTF-8: U+00C4 becomes
         // the bytes C3 84.
         b.SetFont(L"Mono \u00c4", 0);
         b.m_charSize = 10.5;
         b.m_lineMargin = -2;
         b.m_charMargin = 1.25;
         b.m_vertical = b.m_italic = b.m_strikeOut = b.m_underline = true;
         b.m_align = CTextBalloon::AlignCenter;
         // Written with 16 digits as 0.5235987755982988, which still reads back as the same
         // double.
         b.m_angle = 0.52359877559829882;
         b.m_innerEdge = 3;
         // The alpha of 80 is lost on writing: the attribute holds the six digits 00FF00. The read
         // cases show the other direction, where a colour comes back with alpha FF.
         b.m_innerEdgeColor = MakeBpp32(0x8000FF00u);
         b.m_outerEdge = 2;
         b.m_outerEdgeColor = MakeBpp32(0xFF112233u);
         b.AddLine(L"x");
         // An empty line still gets a Line child of its own; dropping it would move the lines
         // below it up.
         b.AddLine(L"");
         b.AddLine(L"\u3042");
     },
     "type=text;font=Mono \xc3\x84;unit=pt;cs=10.5;lm=-2;cm=1.25;column=true;bold=false;"
     "italic=true;strike=true;under=true;align=center;rotRad=0.5235987755982988;edgePixel=3;"
     "edgeColor=00FF00;edgePixel2=2;edgeColor2=112233",
     "x||\xe3\x81\x82"},
    {"end alignment is written as bottom, other units as pixels",
     [](CTextBalloon& b) {
         b.m_align = CTextBalloon::AlignRight;
         // Unit 0 is written as "pt"; 1 and this 3 are both written as "pixel".
         b.m_unit = 3;
     },
     "type=text;font=;unit=pixel;cs=10;lm=0;cm=0;column=false;bold=false;italic=false;"
     "strike=false;under=false;align=bottom;rotRad=0",
     ""},
    {"unknown alignment as top; an outline without width is left out",
     [](CTextBalloon& b) {
         b.m_align = 7;
         // A width below 1 leaves out edgePixel and edgeColor together, even though a colour is
         // set. The second outline is judged separately, so its pair is still written.
         b.m_innerEdge = -3;
         b.m_innerEdgeColor = MakeBpp32(0xFF00FF00u);
         b.m_outerEdge = 1;
     },
     "type=text;font=;unit=pt;cs=10;lm=0;cm=0;column=false;bold=false;italic=false;"
     "strike=false;under=false;align=top;rotRad=0;edgePixel2=1;edgeColor2=000000",
     ""},
    {"numbers that are not finite are written as 0",
     [](CTextBalloon& b) {
         b.m_charSize = std::numeric_limits<double>::quiet_NaN();
         b.m_angle = std::numeric_limits<double>::infinity();
         // Very large but finite, so it is written as it is, in contrast to the NaN and the
         // infinity above, which become 0.
         b.m_lineMargin = 1e300;
     },
     "type=text;font=;unit=pt;cs=0;lm=1e+300;cm=0;column=false;bold=false;italic=false;"
     "strike=false;under=false;align=top;rotRad=0",
     ""},
};

// Joins the texts of the children with "|" for comparison with NWriteCase::lines, and on the way
// checks that each child is a Line whose first attribute is text.
std::string LineTexts(const TiXmlElement& e)
{
    std::string s;
    for (const TiXmlElement* c = e.FirstChildElement(); c; c = c->NextSiblingElement()) {
        EXPECT_STREQ(c->Value(), "Line");
        // rfind with start position 0 can match at the beginning only, so this is a prefix test.
        EXPECT_EQ(AttributeList(c).rfind("text=", 0), 0u);
        s += (c == e.FirstChildElement() ? "" : "|") + std::string(c->Attribute("text"));
    }
    return s;
}

TEST(TextBalloonXml, WriterSetsAttributesInOrderAndOneLineChildPerLine)
{
    for (const NWriteCase& c : WRITE_CASES) {
        CTextBalloon b;
        c.build(b);
        TiXmlElement e("S");
        CVazavFileQVOVector::SetTextProperty(e, b);
        EXPECT_EQ(AttributeList(&e), c.attributes) << c.what;
        EXPECT_EQ(LineTexts(e), c.lines) << c.what;
    }
}

// Setting an attribute that exists replaces its value where it stands; a new one goes to the end.
// The type written by SetTextProperty therefore stays second, behind bin, when the caller later
// changes it to "other", and color lands after the text attributes.
TEST(TextBalloonXml, TypeKeepsTheFirstPlaceWhenSetAgain)
{
    TiXmlElement e("Layer");
    e.SetAttribute("bin", "layer0img");
    CVazavFileQVOVector::SetTextProperty(e, CTextBalloon());
    e.SetAttribute("color", "FF000000");
    e.SetAttribute("type", "other");
    const std::string list = AttributeList(&e);
    EXPECT_EQ(list.rfind("bin=layer0img;type=other;font=;", 0), 0u) << list;
}

// ---- reading ----

struct NReadCase {
    // One element and the balloon expected after reading it, given as the text Fields makes.
    const char* what;
    bool used; // start from Used() instead of a fresh balloon
    const char* element;
    const char* fields;
};

// Numbers are read in the order cs, cm, lm, rotRad, edgePixel, edgePixel2, and the first bad one
// ends the group: with cs="12" cm="1" lm="1,5" the sizes become 12 and 1, while the line margin
// stays 3 and rotation and outlines are not read. An absent cs, cm or lm counts as 0 and does not
// stop the group; an absent rotation or outline width keeps the balloon's value. Font, styles,
// alignment, colours and lines do not depend on the numbers. A colour is read with alpha FF, so
// "80ff0000" gives FFFF0000.
const NReadCase READ_CASES[] = {
    {"nothing but the kind: sizes 0, the rest as constructed", false, "<S type=\"text\"/>",
     "font=;code=0;unit=0;cs=0;cm=0;lm=0;flags=00000;align=0;rot=0;edge=0/FFFFFFFF;"
     "edge2=0/FF000000;lines="},
    {"absent unit, alignment, rotation and outlines leave the balloon's", true,
     "<S font=\"F\"/>",
     "font=F;code=0;unit=1;cs=0;cm=0;lm=0;flags=00000;align=1;rot=0.25;edge=4/FF010203;"
     "edge2=5/FF040506;lines=old"},
    {"everything, lines appended to those held", true,
     "<S font=\"G\" unit=\"pt\" cs=\"12.5\" lm=\"-1\" cm=\"0.5\" column=\"true\" bold=\"true\" "
     "italic=\"true\" strike=\"true\" under=\"true\" align=\"bottom\" rotRad=\"-0.75\" "
     "edgePixel=\"7\" edgeColor=\"80ff0000\" edgePixel2=\"8\" edgeColor2=\"00FF00\">"
     "<Line text=\"one\"/><Line text=\"\"/><Line/><Line text=\"\xc3\xa9\"/></S>",
     "font=G;code=0;unit=0;cs=12.5;cm=0.5;lm=-1;flags=11111;align=2;rot=-0.75;"
     "edge=7/FFFF0000;edge2=8/FF00FF00;lines=old|one|||\xc3\xa9"},
    {"right alignment is the end", false, "<S align=\"right\"/>",
     "font=;code=0;unit=0;cs=0;cm=0;lm=0;flags=00000;align=2;rot=0;edge=0/FFFFFFFF;"
     "edge2=0/FF000000;lines="},
    {"top, left and unknown words leave alignment and unit", true,
     "<S unit=\"mm\" align=\"top\" cs=\"1\"/>",
     "font=;code=0;unit=1;cs=1;cm=0;lm=0;flags=00000;align=1;rot=0.25;edge=4/FF010203;"
     "edge2=5/FF040506;lines=old"},
    {"pixel unit and centre", false, "<S unit=\"pixel\" align=\"center\" bold=\"TRUE\"/>",
     "font=;code=0;unit=1;cs=0;cm=0;lm=0;flags=00000;align=1;rot=0;edge=0/FFFFFFFF;"
     "edge2=0/FF000000;lines="},
    {"a size with a unit stops the numbers; styles, colours and lines still read", true,
     "<S font=\"F\" unit=\"pt\" cs=\"12pt\" cm=\"1\" lm=\"2\" rotRad=\"0.5\" edgePixel=\"9\" "
     "edgePixel2=\"9\" italic=\"true\" align=\"right\" edgeColor=\"00ff00\">"
     "<Line text=\"a\"/><Other text=\"no\"/><Line text=\"b\"/></S>",
     "font=F;code=0;unit=0;cs=30;cm=2;lm=3;flags=00100;align=2;rot=0.25;edge=4/FF00FF00;"
     "edge2=5/FF040506;lines=old|a|b"},
    {"a bad line margin keeps the sizes before it", true,
     "<S cs=\"12\" cm=\"1\" lm=\"1,5\" rotRad=\"0.5\" edgePixel=\"9\"/>",
     "font=;code=0;unit=1;cs=12;cm=1;lm=3;flags=00000;align=1;rot=0.25;edge=4/FF010203;"
     "edge2=5/FF040506;lines=old"},
    {"a bad first outline width keeps the second unread", true,
     "<S cs=\"1\" cm=\"1\" lm=\"1\" rotRad=\"0.5\" edgePixel=\"2.5\" edgePixel2=\"9\"/>",
     "font=;code=0;unit=1;cs=1;cm=1;lm=1;flags=00000;align=1;rot=0.5;edge=4/FF010203;"
     "edge2=5/FF040506;lines=old"},
    {"a lone outline colour sets the colour, not the width", false, "<S edgeColor=\"00ff00\"/>",
     "font=;code=0;unit=0;cs=0;cm=0;lm=0;flags=00000;align=0;rot=0;edge=0/FF00FF00;"
     "edge2=0/FF000000;lines="},
    {"numbers that are not finite or do not fit stop the group", true,
     "<S cs=\"1e308\" cm=\"-1e308\" lm=\"4\" rotRad=\"1e999\" edgePixel=\"1\"/>",
     "font=;code=0;unit=1;cs=1e+308;cm=-1e+308;lm=4;"
     "flags=00000;align=1;rot=0.25;edge=4/FF010203;edge2=5/FF040506;lines=old"},
    {"an outline width beyond an int stops the group", true,
     "<S cs=\"1\" cm=\"1\" lm=\"1\" edgePixel=\"99999999999\" edgePixel2=\"1\"/>",
     "font=;code=0;unit=1;cs=1;cm=1;lm=1;flags=00000;align=1;rot=0.25;edge=4/FF010203;"
     "edge2=5/FF040506;lines=old"},
    {"nan is no number", false, "<S cs=\"nan\" cm=\"1\"/>",
     "font=;code=0;unit=0;cs=10;cm=0;lm=0;flags=00000;align=0;rot=0;edge=0/FFFFFFFF;"
     "edge2=0/FF000000;lines="},
};

// Each case gets its own document and balloon, because the reader appends lines and keeps fields
// the element does not name; a shared balloon would carry one case into the next.
TEST(TextBalloonXml, ReaderFillsTheBalloonFromAnyElement)
{
    for (const NReadCase& c : READ_CASES) {
        TiXmlDocument doc;
        doc.Parse(c.element);
        ASSERT_FALSE(doc.Error()) << c.what;
        CTextBalloon b = c.used ? Used() : CTextBalloon();
        CVazavFileQVOVector::GetTextProperty(doc.RootElement(), b, nullptr);
        EXPECT_EQ(Fields(b), c.fields) << c.what;
    }
}

// The balloon stores one end alignment for both words, so the word itself does not survive a round
// trip, just its meaning.
TEST(TextBalloonXml, RightIsReadAsTheEndAndWrittenBackAsBottom)
{
    TiXmlDocument doc;
    doc.Parse("<S align=\"right\"/>");
    CTextBalloon b;
    CVazavFileQVOVector::GetTextProperty(doc.RootElement(), b, nullptr);
    TiXmlElement e("S");
    CVazavFileQVOVector::SetTextProperty(e, b);
    EXPECT_STREQ(e.Attribute("align"), "bottom");
}

// ---- text layers and text objects through a package ----

// Both outlines, rotation and three lines, one of them empty.
void FillBalloon(CTextBalloon& b, const wchar_t* first)
{
    // The code is 0 because that is what the reader leaves; another value would make Fields differ
    // after reopening.
    b.SetFont(L"DejaVu Sans", 0);
    b.m_unit = 1;
    b.m_charSize = 20;
    b.m_charMargin = 1.5;
    b.m_lineMargin = 2;
    b.m_bold = b.m_underline = true;
    b.m_align = CTextBalloon::AlignCenter;
    b.m_angle = 0.25;
    b.m_innerEdge = 2;
    b.m_innerEdgeColor = MakeBpp32(0xFFFFFF00u);
    b.m_outerEdge = 3;
    b.m_outerEdgeColor = MakeBpp32(0xFF0000FFu);
    b.m_color = MakeBpp32(0xFFCC0000u);
    // Smoothing is off here, and the text object test turns it on in the object's own properties,
    // so mixing up the two sources would show.
    b.m_aa = false;
    b.AddLine(first);
    b.AddLine(L"");
    b.AddLine(L"Wg\u00e9");
}

// Pixels of a and b that differ, and a size mismatch as every pixel.
int Differences(const CImage32& a, const CImage32& b)
{
    // One more than the pixel count of a, so the result is above 0 even when a is empty.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height() + 1;
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.PixelGet(x, y).argb != b.PixelGet(x, y).argb;
    return n;
}

// Pixels that differ where either shows anything (alpha above 0).
int VisibleDifferences(const CImageTile<CImage32>& a, const CImageTile<CImage32>& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height() + 1;
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TBpp32 p = Peek(a, x, y), q = Peek(b, x, y);
            // A pixel counts when at least one side has alpha and the full values differ. Two
            // pixels with alpha 0 are equal here whatever colour they hold.
            n += (p.a || q.a) && p.argb != q.argb;
        }
    return n;
}

// The 350 is the value the package test also gives to SetDpi. Since both balloons are drawn with
// the same one, a difference between two pictures comes from the balloons.
CImage32 Rendered(const CTextBalloon& b)
{
    CImage32 img;
    EXPECT_TRUE(b.UpdateImage(&img, 350));
    return img;
}

class TextBalloonPackage : public ::testing::Test {
protected:
    // Qt needs a GUI application before fonts can be used. A fatal failure in SetUp makes
    // GoogleTest skip the test body, so no text is drawn without it.
    void SetUp() override { ASSERT_NE(QtTestGuiApplication(), nullptr); }
};

// Saves one text layer and one text object, opens the package in a second engine, and compares in
// two stages: first the pictures as they were read, then pictures drawn anew from the fields that
// were read. The order matters for the object, because UpdateText replaces the pixels that came
// from the package.
TEST_F(TextBalloonPackage, TextLayerAndTextObjectReopenFieldForFieldAndDrawTheSame)
{
    NEngine src;
    src->Initialize(300, 200);
    src->SetDpi(350);
    CVazavLayer* text = src->AddLayerText(nullptr, false);
    ASSERT_NE(text, nullptr);
    FillBalloon(text->Text().TB(), L"Layer");
    text->Text().SetOffset(7, 9);
    // Draws the layer's picture from the balloon just filled; without this the package would not
    // hold the picture that is compared later.
    ASSERT_TRUE(text->UpdateText());
    CVazavLayer* vector = src->AddLayerVector(nullptr, false);
    ASSERT_NE(vector, nullptr);
    CVazavVector* object = vector->Vector().List().add(static_cast<int*>(nullptr));
    ASSERT_NE(object, nullptr);
    object->SetCore(vector->Core());
    object->SetText(L"Object");
    FillBalloon(object->Text(), L"Object");
    // A text object draws in its own colour and smoothing, not the balloon's.
    object->Prop().m_color = MakeBpp32(0xFF0033CCu);
    object->Prop().m_aa = true;
    ASSERT_TRUE(object->UpdateText());
    object->SetOffset(11, 13);
    // The object was added straight to the list, so the layer's count is set here to match it.
    vector->Vector().SetCount(1);

    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"text.qvp");
    CQVOSaveInfo info;
    ASSERT_TRUE(CVazavFileQVP::Save(&*src, path, &info)) << "error " << info.errorCode;
    NEngine dst;
    CQVOOpenInfo open;
    ASSERT_TRUE(OpenPackage(*dst, path, &open));
    EXPECT_TRUE(open.missingLayers.empty());
    ASSERT_EQ(dst->LayerNum(), src->LayerNum());

    const CVazavLayer* layer = nullptr;
    const CVazavLayer* objects = nullptr;
    // The layers are found by kind, so the test does not depend on the order in which they come
    // back.
    for (int i = 0; i < dst->LayerNum(); ++i) {
        if (dst->LayerAt(i)->IsText()) layer = dst->LayerAt(i);
        if (dst->LayerAt(i)->IsVector()) objects = dst->LayerAt(i);
    }
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(objects, nullptr);

    const CTextBalloon& tb = layer->Text().TB();
    EXPECT_EQ(Fields(tb), Fields(text->Text().TB()));
    // Fields leaves out colour and smoothing, so they are checked separately.
    EXPECT_EQ(tb.m_color.argb, 0xFFCC0000u);
    EXPECT_FALSE(tb.m_aa);
    EXPECT_EQ(layer->Text().OfsX(), 7);
    EXPECT_EQ(layer->Text().OfsY(), 9);
    {
        SCOPED_TRACE("stored text layer picture");
        ExpectSameImage(text->Img32(), layer->Img32());
    }
    // The balloon alone, drawn again, gives the picture the original draws.
    EXPECT_EQ(Differences(Rendered(tb), Rendered(text->Text().TB())), 0);

    ASSERT_EQ(objects->Vector().List().count(), 1);
    CVazavVector& o = *objects->Vector().List().item(0);
    EXPECT_EQ(o.Prop().m_type, VectorText);
    EXPECT_EQ(o.Prop().m_name, L"Object");
    EXPECT_EQ(Fields(o.Text()), Fields(object->Text()));
    EXPECT_EQ(o.Rect().x, 11);
    EXPECT_EQ(o.Rect().y, 13);
    // The object's row stream keeps no colour under alpha 0: the pictures agree
    // wherever anything shows.
    EXPECT_EQ(VisibleDifferences(object->Img32(), o.Img32()), 0);
    // The redraw below takes these two from the object's properties, so they are checked first: a
    // wrong value here would explain a different picture there.
    EXPECT_EQ(o.Prop().m_color.argb, 0xFF0033CCu);
    EXPECT_TRUE(o.Prop().m_aa);
    // Drawn anew from what was read, the object gives the picture it had.
    ASSERT_TRUE(o.UpdateText());
    ExpectSameImage(object->Img32(), o.Img32());
}

// The vector layer goes through the XML document alone, with no package behind it, so the picture
// of the reopened object has to come from its balloon.
TEST_F(TextBalloonPackage, TextObjectWithoutStoredPixelsIsDrawnAgainFromItsBalloon)
{
    NVectorDoc src, dst;
    CVazavVector* object = src.Add();
    object->SetText(L"T");
    FillBalloon(object->Text(), L"T");
    ASSERT_TRUE(object->UpdateText());
    TiXmlDocument doc;
    ASSERT_TRUE(CVazavFileQVOVector::Save(300, 400, src.layer.get(), doc, true));
    ASSERT_TRUE(CVazavFileQVOVector::Open(dst.layer.get(), doc, nullptr, nullptr));
    ASSERT_EQ(dst.Count(), 1);
    const CVazavVector& o = *dst.At(0);
    EXPECT_EQ(Fields(o.Text()), Fields(object->Text()));
    // The depth is asserted before the 32-bit picture is compared, so an object that was never
    // drawn stops the test here.
    ASSERT_EQ(o.ImageDepth(), 32);
    ExpectSameImage(object->Img32(), o.Img32());
}

// The reader appends lines to those a balloon holds. Reading a package back into the layer it was
// saved from would therefore give six lines instead of three if the old ones were not dropped
// first.
TEST_F(TextBalloonPackage, ATextLayerReadAgainInPlaceDoesNotRepeatItsLines)
{
    NEngine src;
    CVazavLayer* text = src->AddLayerText(nullptr, false);
    ASSERT_NE(text, nullptr);
    text->SetID(4);
    FillBalloon(text->Text().TB(), L"once");
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"again.qvp");
    CQVOSaveInfo info;
    ASSERT_TRUE(CVazavFileQVP::Save(&*src, path, &info)) << "error " << info.errorCode;
    CQVOOpenInfo open;
    // Opening goes into the same engine and keeps its layer, which is why the pointer text is
    // still used afterwards.
    open.reuseLayers = true;
    ASSERT_TRUE(OpenPackage(*src, path, &open));
    // A count of 1 shows that the stored layer went into the existing one and was not added beside
    // it.
    EXPECT_EQ(src->LayerNum(), 1);
    // The expected text comes from a newly filled balloon, not from the layer's state before
    // saving, so it holds the three lines exactly once.
    EXPECT_EQ(Fields(text->Text().TB()), Fields([] {
                  CTextBalloon b;
                  FillBalloon(b, L"once");
                  b.m_code = 0;
                  return b;
              }()));
}

} // namespace
} // namespace zelk::test
