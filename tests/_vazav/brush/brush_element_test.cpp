// The brush element against the values of its form, and every type and built-in
// preset through it and back, field by field.
#include "_vazav/brush/brush_element.h"
#include "_vazav/brush/brush_script.h"
#include "tests/_vazav/brush/brush_record_compare.h"
#include "tests/_vazav/brush/brush_record_samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <functional>
#include <string>

using namespace zelk;
using zelk::test::ExpectSameBrush;
using zelk::test::SampleBrushes;

namespace {

// The element of an XML text such as "<Brush R='5'/>"; the document keeps it.
const TiXmlElement& Element(TiXmlDocument& doc, const std::string& xml)
{
    // The returned element belongs to doc, so the caller must keep doc alive while using it.
    doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    EXPECT_FALSE(doc.Error()) << xml;
    // Stands in when the text has no root element, so that a bad test string fails the expectation
    // above instead of dereferencing null. It is static because a reference to it is returned.
    static const TiXmlElement empty("Brush");
    return doc.RootElement() ? *doc.RootElement() : empty;
}

// Reads into a fresh brush with the group included. The result is returned by value, so it does
// not depend on the local document. Version 1 is the current slot layout; version 0 asks for the
// older one to be converted.
CBrushInfo Read(const std::string& xml, bool* ok = nullptr, int version = 1)
{
    TiXmlDocument doc;
    CBrushInfo b;
    const bool r = CBrushElement::GetElement(Element(doc, xml), b, true, version);
    if (ok) *ok = r;
    return b;
}

// Writes a brush and reads it back at version 1. withName affects only the writing, since the
// reader takes no such flag.
CBrushInfo RoundTrip(const CBrushInfo& a, bool withGroup, bool withName)
{
    TiXmlElement e("Brush");
    CBrushElement::SetElement(e, a, withGroup, withName);
    // Through the text a file holds.
    TiXmlPrinter printer;
    // Printing and parsing again puts number formatting and character escaping under test, which
    // handing the element straight to the reader would skip.
    e.Accept(&printer);
    TiXmlDocument doc;
    CBrushInfo b;
    EXPECT_TRUE(CBrushElement::GetElement(Element(doc, printer.CStr()), b, withGroup, 1));
    return b;
}

// One row of the table: a text, the field to look at, its value, and what GetElement must return.
// Flags, integers and enum values are all widened to double so that one type of row fits every
// field.
struct NValueCase {
    const char* xml;
    std::function<double(const CBrushInfo&)> field;
    double expected;
    bool ok;
};

TEST(BrushElement, ReadsTheValuesOfItsForm)
{
    using B = const CBrushInfo&;
    // The saved size comes from R, while Size() is the current size, which curR can set apart from
    // it: R='50' curR='0' gives a current size of MIN_SIZE.
    const auto saved = [](B b) { return b.SavedSize(); };
    // Out-of-range numbers are not all treated alike. R, minR and alpha stop at the nearest bound,
    // control falls back to 1 (5 becomes 1, though 2.5 is kept), and colour parts wrap modulo 256,
    // so 300 gives 300 - 256 = 44 and -1 gives 255. None of these, nor an unknown word, makes the
    // read fail. Only unparsable numbers do, and integers are strict: '2.0' and a leading space
    // are refused.
    const NValueCase cases[] = {
        {"<Brush type='pen'/>", saved, CBrushInfo::MIN_SIZE, true},
        {"<Brush R='5000'/>", saved, CBrushInfo::MAX_SIZE, true},
        {"<Brush R='50'/>", [](B b) { return b.Size(); }, 50, true},
        {"<Brush R='50' curR='0'/>", [](B b) { return b.Size(); }, CBrushInfo::MIN_SIZE, true},
        {"<Brush control='5'/>", [](B b) { return b.m_control; }, 1, true},
        {"<Brush control='0.005'/>", [](B b) { return b.m_control; }, 1, true},
        {"<Brush control='2.5'/>", [](B b) { return b.m_control; }, 2.5, true},
        {"<Brush correction='-7'/>", [](B b) { return b.m_correction; }, -1, true},
        {"<Brush correction='4'/>", [](B b) { return b.m_correction; }, 4, true},
        {"<Brush minR='2'/>", [](B b) { return b.SizeMin(); }, 1, true},
        {"<Brush alpha='-1'/>", [](B b) { return b.m_opacity; }, 0, true},
        {"<Brush/>", [](B b) { return b.m_opacity; }, 1, true},
        {"<Brush drawColor='spec' drawColorFixedR='300'/>", [](B b) { return b.Stroke0().m_colorSpec.r; }, 44, true},
        {"<Brush drawColor='spec' drawColorFixedG='-1'/>", [](B b) { return b.Stroke0().m_colorSpec.g; }, 255, true},
        {"<Brush drawColor='bg'/>", [](B b) { return b.Stroke0().DrawColor(); }, 1, true},
        {"<Brush drawColor='trans'/>", [](B b) { return b.Stroke0().DrawColor(); }, 4, true},
        {"<Brush drawColor='mauve'/>", [](B b) { return b.Stroke0().DrawColor(); }, 0, true},
        {"<Brush texFile='t.png' texOp='add'/>", [](B b) { return b.Stroke0().m_textureOp; }, 1, true},
        {"<Brush texFile='t.png' texOp='mul'/>", [](B b) { return b.Stroke0().m_textureOp; }, 0, true},
        {"<Brush texFile='t.png' texOp='mul2'/>", [](B b) { return b.Stroke0().m_textureOp; }, 2, true},
        {"<Brush texFile='t.png'/>", [](B b) { return b.Stroke0().m_textureEffect; }, 0.5, true},
        {"<Brush type='wc'/>", [](B b) { return b.Stroke0().Tip(0)->m_softEdge; }, 1, true},
        {"<Brush type='mix'/>", [](B b) { return b.Stroke0().Tip(0)->m_softEdge; }, 0, true},
        {"<Brush aa='off'/>", [](B b) { return b.Stroke0().m_aa; }, 2, true},
        {"<Brush aa='maybe'/>", [](B b) { return b.Stroke0().m_aa; }, 0, true},
        {"<Brush pressWidth='1'/>", [](B b) { return b.PressureToSize(); }, 0, true},
        {"<Brush pp='yes' ppFadeInLen='0.25'/>", [](B b) { return b.m_postProcess.m_enabled; }, 0, true},
        {"<Brush pp='true' ppFadeInLen='0.25' ppFadeOutLen='0.25'/>",
         [](B b) { return b.m_postProcess.m_fadeIn; }, 0.25, true},
        {"<Brush group='2'/>", [](B b) { return b.m_group; }, 2, true},
        {"<Brush type='dot'/>", [](B b) { return int(b.Type()); }, BrushPen, true},
        {"<Brush type='scattermix'/>", [](B b) { return int(b.Type()); }, BrushScatterMix, true},
        // A number that does not parse: false, that key's value when absent, and
        // every other key still read.
        {"<Brush R='7' alpha='abc' correction='3'/>", saved, 7, false},
        {"<Brush R='7' alpha='abc' correction='3'/>", [](B b) { return b.m_opacity; }, 1, false},
        {"<Brush R='7' alpha='abc' correction='3'/>", [](B b) { return b.m_correction; }, 3, false},
        {"<Brush R='1e999'/>", saved, CBrushInfo::MIN_SIZE, false},
        {"<Brush correction='2.0'/>", [](B b) { return b.m_correction; }, -1, false},
        {"<Brush correction=' 2'/>", [](B b) { return b.m_correction; }, -1, false},
    };
    for (const NValueCase& c : cases) {
        SCOPED_TRACE(c.xml);
        bool ok = false;
        const CBrushInfo b = Read(c.xml, &ok);
        // The return value and the field are checked separately, because a failed read still fills
        // in the brush.
        EXPECT_EQ(ok, c.ok);
        // Exact comparison is fine here: fractions such as 0.25, 0.5 and 2.5 have exact binary
        // forms.
        EXPECT_EQ(c.field(b), c.expected);
    }
}

TEST(BrushElement, NameAndBlendWhenAbsentOrUnknown)
{
    EXPECT_EQ(Read("<Brush/>").m_name, L"");
    EXPECT_EQ(Read("<Brush name=''/>").m_name, L"");
    // The three UTF-8 bytes must arrive as one wide character, U+7B46.
    EXPECT_EQ(Read("<Brush name='\xE7\xAD\x86'/>").m_name, L"\u7B46");
    EXPECT_EQ(Read("<Brush blend='no such mode'/>").m_blend, BlendNormal);
}

TEST(BrushElement, UnifiedStrokesTipsAndCurves)
{
    const std::string stroke = "<uStroke uEnabled='true' uInterval='0.5'/>";
    // Four strokes: the first three fill the strokes, the fourth is ignored.
    const CBrushInfo four = Read("<Brush type='unified'><uUnified uDest='layer'/>" + stroke + stroke + stroke +
                                 "<uStroke uEnabled='true' uInterval='3'/></Brush>");
    // The fourth stroke has interval 3 where the others have 0.5, so if it replaced an earlier
    // stroke the loop below would show it.
    EXPECT_EQ(four.m_unified.Dest(), CBrushUnified::DestLayer_);
    EXPECT_EQ(four.m_unified.StrokeNum(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(four.m_unified.Stroke(i).Interval(), 0.5);

    struct Curve {
        const char* points;
        std::vector<std::pair<double, double>> expected;
    };
    // Points are read as x y pairs. Fewer than two whole pairs give the plain rising line, an odd
    // number at the end is dropped, and coordinates are limited to 0 to 1, so the pair -1 2
    // becomes (0, 1).
    const Curve curves[] = {
        {"0.5", {{0, 0}, {1, 1}}},
        {"0.5 0.25", {{0, 0}, {1, 1}}},
        {"0 0.25 1 0.75 0.5", {{0, 0.25}, {1, 0.75}}},
        {"-1 2 1 0", {{0, 1}, {1, 0}}},
    };
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.points);
        const CBrushInfo b = Read(std::string("<Brush type='unified'><uStroke uEnabled='true'><uSizeControl>"
                                              "<uInput uType='speed' uPoints='") +
                                  c.points + "'/></uSizeControl></uStroke></Brush>");
        const CBrushInputControl& control = b.m_unified.Stroke(0).m_sizeControl;
        EXPECT_TRUE(control.Enabled(CBrushInputControl::SourceSpeed));
        // An input that the element does not list must read as disabled.
        EXPECT_FALSE(control.Enabled(CBrushInputControl::SourcePressure));
        const CPoints& p = control.Curve(CBrushInputControl::SourceSpeed).Points();
        ASSERT_EQ(p.size(), c.expected.size());
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].x, c.expected[i].first);
            EXPECT_EQ(p[i].y, c.expected[i].second);
        }
    }

    // A texture-effect input on the rising line is written without points and
    // reads back as the falling line its reset gives.
    CBrushInfo a;
    a.SetUnified();
    a.m_unified.Stroke(0).SetEnabled(true);
    a.m_unified.Stroke(0).m_textureFile = L"paper.qvp";
    CBrushInputControl& effect = a.m_unified.Stroke(0).m_textureEffectControl;
    effect.Clear();
    effect.SetEnabled(CBrushInputControl::SourcePressure, true);
    TiXmlElement e("Brush");
    CBrushElement::SetElement(e, a, false, false);
    const TiXmlElement* input = e.FirstChildElement("uStroke")->FirstChildElement("uTextureEffectControl")
                                    ->FirstChildElement("uInput");
    ASSERT_NE(input, nullptr);
    // The missing attribute is what makes the reader fall back to the reset curve, so this one
    // curve does not survive a round trip: y runs from 1 to 0 afterwards.
    EXPECT_EQ(input->Attribute("uPoints"), nullptr);
    CBrushInfo b;
    ASSERT_TRUE(CBrushElement::GetElement(e, b, false, 1));
    const CPoints& p = b.m_unified.Stroke(0).m_textureEffectControl.Curve(0).Points();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].y, 1.0);
    EXPECT_EQ(p[1].y, 0.0);
}

TEST(BrushElement, NamesReadAreBareFileNames)
{
    struct Case {
        const char* name;
        const wchar_t* kept;
    };
    // Only the part after the last slash or backslash is kept, and a last part of ".." leaves an
    // empty name. For example, "sub/.." gives nothing, not "sub".
    const Case cases[] = {{"tip.png", L"tip.png"}, {"../../etc/tip.png", L"tip.png"}, {"a/b/c.png", L"c.png"},
                          {"c:\\x\\d.png", L"d.png"}, {"..", L""}, {"sub/..", L""}, {"/", L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        // The same name goes through four places: tip and texture in the older form here, and tip
        // and texture of a unified stroke below. Each has to strip the folders.
        const CBrushInfo older = Read("<Brush type='bitmap' file='" + n + "' texFile='" + n + "'/>");
        EXPECT_EQ(older.Stroke0().Tip(0)->File(), c.kept);
        EXPECT_EQ(older.Stroke0().m_textureFile, c.kept);
        const CBrushInfo unified = Read("<Brush type='unified'><uStroke uEnabled='true' uTextureFile='" + n +
                                        "'><uTips><uTip uType='bmp' uFile='" + n + "'/></uTips></uStroke></Brush>");
        EXPECT_EQ(unified.m_unified.Stroke(0).m_textureFile, c.kept);
        EXPECT_EQ(unified.m_unified.Stroke(0).Tip(0)->File(), c.kept);
    }
}

TEST(BrushElement, VersionZeroConvertsTheOlderSlotLayouts)
{
    struct Case {
        const char* type;
        TBrushType t;
        void (*convert)(CBrushProperty&);
    };
    const Case cases[] = {{"bitmap", BrushBitmap, ConvertBrushPropBitmap},
                          {"bitmapwc", BrushBitmapWC, ConvertBrushPropBitmapWc},
                          {"scatter", BrushScatter, ConvertBrushPropScatter},
                          {"scatterwc", BrushScatterWC, ConvertBrushPropScatterWc}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string xml = std::string("<Brush type='") + c.type +
                                "' option0='3' option1='4' option2='5' option3='6' option4='1' option5='0'/>";
        // The version 1 read supplies the slot values without conversion. They are the input for
        // the conversion done by hand below.
        const CBrushInfo current = Read(xml, nullptr, 1);
        const CBrushInfo old = Read(xml, nullptr, 0);
        CBrushInfo expected;
        expected.SetType(c.t);
        // Only the six slots given in the text are copied; the others keep what SetType put there.
        // The comparison still runs over all SLOT_COUNT slots, so a conversion that touches a
        // later slot is checked too.
        for (int i = 0; i < 6; ++i) expected.m_prop.m_value[i] = current.m_prop.m_value[i];
        c.convert(expected.m_prop);
        // Must follow the conversion, so that the limits are applied to the converted slots.
        expected.m_prop.ForceValue();
        for (int i = 0; i < CBrushProperty::SLOT_COUNT; ++i)
            EXPECT_EQ(old.m_prop.m_value[i], expected.m_prop.m_value[i]) << i;
    }
    // Other types are never converted.
    const std::string pen = "<Brush type='roller' option0='7'/>";
    EXPECT_EQ(Read(pen, nullptr, 0).m_prop.m_value[0], Read(pen, nullptr, 1).m_prop.m_value[0]);
}

TEST(BrushElement, EveryTypeAndPresetRoundTripsFieldByField)
{
    for (const auto& [what, a] : SampleBrushes())
        for (int flags = 0; flags < 4; ++flags) {
            // Bit 0 of flags stands for the group and bit 1 for the name, so each sample runs with
            // all four combinations. The comparison gets the same two flags to know which of these
            // fields were written.
            SCOPED_TRACE(testing::Message() << what << " flags " << flags);
            ExpectSameBrush(a, RoundTrip(a, flags & 1, flags & 2), flags & 1, flags & 2);
        }
}

TEST(BrushElement, ScriptBrushKeepsItsOptionsAndRunsNothing)
{
    // A script that would never end were it run.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.filePath("loop.bs"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The loop stands at the top level, ahead of the function, so even loading the script to ask
    // for its parameters would never finish.
    script.write("while true do end\nfunction param1() return 'a', 0, 10, 5 end\n");
    // Closing flushes the text, so the file is complete on disk before the brush is read.
    script.close();
    // The script folder is shared static state, so it is saved here and put back after the read.
    const std::wstring before = CBrushScriptState::Folder();
    CBrushScriptState::SetFolder(dir.path().toStdWString() + L"/");

    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    const CBrushInfo b = Read("<Brush type='program' file='loop.bs' option0='5' option1='-7' option3='123456'/>", &ok);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Restored before the checks, because a failing ASSERT leaves the test at once and would leave
    // later tests with the temporary folder.
    CBrushScriptState::SetFolder(before);

    EXPECT_TRUE(ok);
    // An unlimited run would hang before reaching this line. The bound catches a script that was
    // started and then cut short after a while.
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(b.m_prop.m_fileName, L"loop.bs");
    // Kept as read, out of any range a script might declare, and written back.
    ASSERT_EQ(b.m_prop.m_count, 4);
    EXPECT_EQ(b.m_prop.m_value[0], 5);
    EXPECT_EQ(b.m_prop.m_value[1], -7);
    EXPECT_EQ(b.m_prop.m_value[3], 123456);
    TiXmlElement e("Brush");
    CBrushElement::SetElement(e, b, true, true);
    // EXPECT_STREQ accepts null, so an attribute that was not written shows up as a failure and
    // not as a crash.
    EXPECT_STREQ(e.Attribute("option0"), "5");
    EXPECT_STREQ(e.Attribute("option1"), "-7");
    EXPECT_STREQ(e.Attribute("option3"), "123456");
    EXPECT_STREQ(e.Attribute("file"), "loop.bs");
}

TEST(BrushElement, RealsKeepEveryDigitAndPlainValuesStayShort)
{
    CBrushInfo a;
    a.SetSize(10, true);
    a.m_opacity = 0.5;
    // A value this small would become 0 with a fixed six decimals; it has to come out in exponent
    // form instead.
    a.SetSizeMin(1e-5);
    TiXmlElement e("Brush");
    CBrushElement::SetElement(e, a, false, false);
    EXPECT_STREQ(e.Attribute("R"), "10");
    EXPECT_STREQ(e.Attribute("alpha"), "0.5");
    EXPECT_STREQ(e.Attribute("minR"), "1e-05");
    EXPECT_STREQ(e.Attribute("type"), "pen");
    // Both flags were false, so name and group must be left out altogether, not written with empty
    // or zero values.
    EXPECT_EQ(e.Attribute("name"), nullptr);
    EXPECT_EQ(e.Attribute("group"), nullptr);
    EXPECT_EQ(e.Attribute("pp"), nullptr);
}

} // namespace
