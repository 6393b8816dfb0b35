// The gradient list and QVG files: the written layout against a hand-written text,
// attributes read by their tables, numbers that do not parse, round trips of every
// built-in gradient, and damaged, hostile or unwritable files that must leave the
// caller's list and the old file as they were.
#include "zelk/effect/file_grad.h"

#include "tests/zelk/core/file_test_util.h"
#include "zelk/effect/grad_presets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace zelk::test {
namespace {

using M = CGradMapMaker;
using F = CVazavFileGrad;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string ToText(const Bytes& b) { return std::string(b.begin(), b.end()); }

M::Anchor Stop(double position, M::ColorType type, uint32_t argb, double opacity, M::Interp interp)
{
    M::Anchor a;
    a.position = position;
    a.colorType = type;
    a.color = MakeBpp32(argb);
    a.opacity = opacity;
    a.interp = interp;
    return a;
}

// A gradient that uses a value other than the default in every field.
M Dusk()
{
    M g;
    g.Init(L"Dusk \u5915\u713c\u3051 & <co>", 1, 2);
    g.SetAA(false);
    g.SetHue(30);
    g.SetRepeat(2);
    g.AddAnchor(Stop(0, M::COLOR_SPEC, 0xFF102030u, 1, M::INTERP_LINEAR));
    g.AddAnchor(Stop(1, M::COLOR_FORE, 0xFF000000u, 0.5, M::INTERP_FLAT));
    g.SetHasDefault(false);
    g.SetImportFileName(L"dusk.qvg");
    return g;
}

// What a stop reads back as: foreground and background stops keep no fixed colour,
// and every fixed colour reads opaque.
M::Anchor AsRead(M::Anchor a)
{
    if (a.colorType != M::COLOR_SPEC) a.color = MakeBpp32(0);
    a.color.a = 255;
    return a;
}

// Positions and opacities are written with six significant digits.
void ExpectStops(const std::vector<M::Anchor>& read, const std::vector<M::Anchor>& written)
{
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        const M::Anchor want = AsRead(written[i]);
        EXPECT_NEAR(read[i].position, want.position, 5e-7);
        EXPECT_NEAR(read[i].opacity, want.opacity, 5e-7);
        EXPECT_EQ(read[i].colorType, want.colorType);
        EXPECT_EQ(read[i].interp, want.interp);
        EXPECT_EQ(read[i].color.argb, want.color.argb);
    }
}

void ExpectProperty(const M::Property& read, const M::Property& written)
{
    EXPECT_TRUE(M::IsSame(read, written))
        << "name " << read.name.size() << " type " << read.type << " spread " << read.spread << " aa "
        << read.aa << " hue " << read.hue << " repeat " << read.repeat;
}

void ExpectGradient(const M& read, const M& written)
{
    SCOPED_TRACE(testing::Message() << "gradient of " << written.AnchorNum() << " stops");
    ExpectProperty(read.GetProperty(), written.GetProperty());
    ExpectProperty(read.GetPropertySrc(), written.GetPropertySrc());
    ExpectStops(read.Anchors(), written.Anchors());
    ExpectStops(read.AnchorsSrc(), written.AnchorsSrc());
    EXPECT_TRUE(read.HasDefault());
}

// The first element of a parsed text, which must parse.
struct NXml {
    TiXmlDocument doc;
    explicit NXml(const std::string& text)
    {
        EXPECT_TRUE(TiParse(doc, text.data(), text.size(), TIXML_ENCODING_UTF8));
    }
    TiXmlElement* Root() { return doc.FirstChildElement(); }
};

class GradientFiles : public ::testing::Test {
protected:
    NTempFolder tmp;
    std::wstring list = tmp.Path(L"grad.xml");
    std::wstring qvg = tmp.Path(L"dusk.qvg");
    std::vector<M> kept{CGradMapPreset::Sky(L"kept")};

    void ExpectKept(const std::vector<M>& got)
    {
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].GetName(), L"kept");
    }
    QStringList Entries() const { return QDir(tmp.dir.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(GradientFiles, ExportWritesOneElementALineWithTheAttributesInOrder)
{
    ASSERT_TRUE(F::ExportQVG(qvg, Dusk()));
    const std::string prop =
        "name=\"Dusk \xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91 &amp; &lt;co&gt;\" type=\"radial\" "
        "spread=\"reflect\" hue=\"30\" aa=\"false\" repeat=\"2\" />\n";
    const std::string stops =
        "            <Control pos=\"0\" alpha=\"1\" interp=\"linear\" colorType=\"spec\" "
        "colorR=\"16\" colorG=\"32\" colorB=\"48\" />\n"
        "            <Control pos=\"1\" alpha=\"0.5\" interp=\"flat\" colorType=\"fore\" />\n";
    // No default of its own: the current state is written as the default; the import
    // file name is left out.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                 "<Root>\n"
                                 "    <Gradient>\n"
                                 "        <Prop " +
                                 prop + "        <PropSrc " + prop + "        <Controls>\n" + stops +
                                 "        </Controls>\n"
                                 "        <ControlsSrc>\n" +
                                 stops +
                                 "        </ControlsSrc>\n"
                                 "    </Gradient>\n"
                                 "</Root>\n";
    EXPECT_EQ(ToText(ReadBytes(qvg)), expected);
}

TEST_F(GradientFiles, StopAttributesReadByTheirTable)
{
    struct Case {
        const char* attributes;
        double position, opacity;
        int colorType, interp;
        uint32_t argb;
        bool ok;
    };
    const Case cases[] = {
        {"", 0, 0, 0, 1, 0xFF000000u, true},
        {"pos=\"0.25\" alpha=\"0.5\" interp=\"smooth50\" colorType=\"spec\" colorR=\"1\" colorG=\"2\" "
         "colorB=\"3\"",
         0.25, 0.5, 2, 2, 0xFF010203u, true},
        {"interp=\"flat\"", 0, 0, 0, 0, 0xFF000000u, true},
        {"interp=\"smooth\"", 0, 0, 0, 3, 0xFF000000u, true},
        {"interp=\"cubic\"", 0, 0, 0, 4, 0xFF000000u, true},
        {"interp=\"quint\"", 0, 0, 0, 5, 0xFF000000u, true},
        {"interp=\"cosine\"", 0, 0, 0, 3, 0xFF000000u, true},
        {"interp=\"power\"", 0, 0, 0, 4, 0xFF000000u, true},
        {"interp=\"Flat\"", 0, 0, 0, 1, 0xFF000000u, true},
        {"interp=\"\"", 0, 0, 0, 1, 0xFF000000u, true},
        {"colorType=\"bg\"", 0, 0, 1, 1, 0xFF000000u, true},
        {"colorType=\"special\"", 0, 0, 0, 1, 0xFF000000u, true},
        // The colour is read whatever the type, its low eight bits kept.
        {"colorType=\"bg\" colorR=\"300\" colorG=\"-1\" colorB=\"256\"", 0, 0, 1, 1, 0xFF2CFF00u, true},
        {"pos=\"+0.5\" alpha=\"1e-05\"", 0.5, 1e-5, 0, 1, 0xFF000000u, true},
        {"pos=\"\" alpha=\"\"", 0, 0, 0, 1, 0xFF000000u, true},
        // A number that does not parse takes its default; the rest still reads.
        {"pos=\"abc\" alpha=\"0.5\" colorR=\"7\"", 0, 0.5, 0, 1, 0xFF070000u, false},
        {"pos=\" 0.5\" alpha=\"0.5x\"", 0, 0, 0, 1, 0xFF000000u, false},
        {"alpha=\"nan\" colorB=\"9\"", 0, 0, 0, 1, 0xFF000009u, false},
        {"pos=\"1e999\"", 0, 0, 0, 1, 0xFF000000u, false},
        {"colorR=\"1.5\" colorG=\"99999999999\" colorB=\"2\"", 0, 0, 0, 1, 0xFF000002u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        NXml xml(std::string("<Controls><Control ") + c.attributes + " /></Controls>");
        std::vector<M::Anchor> stops(3);
        EXPECT_EQ(F::GetAnchors(stops, xml.Root()), c.ok);
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].position, c.position);
        EXPECT_EQ(stops[0].opacity, c.opacity);
        EXPECT_EQ(stops[0].colorType, c.colorType);
        EXPECT_EQ(stops[0].interp, c.interp);
        EXPECT_EQ(stops[0].color.argb, c.argb);
    }
}

TEST_F(GradientFiles, PropertyAttributesReadByTheirTable)
{
    struct Case {
        const char* attributes;
        const wchar_t* name;
        int type, spread;
        bool aa;
        int hue, repeat;
        bool ok;
    };
    const Case cases[] = {
        {"", L"", 0, 0, true, 0, 1, true},
        {"name=\"\xE7\xA9\xBA a\" type=\"radial\" spread=\"repeat\" hue=\"-40\" aa=\"false\" repeat=\"3\"",
         L"\u7A7A a", 1, 1, false, -40, 3, true},
        {"type=\"conic\" spread=\"reflect\"", L"", 2, 2, true, 0, 1, true},
        {"type=\"Radial\" spread=\"mirror\"", L"", 0, 0, true, 0, 1, true},
        {"aa=\"true\"", L"", 0, 0, true, 0, 1, true},
        {"aa=\"FALSE\"", L"", 0, 0, true, 0, 1, true},
        {"aa=\"0\"", L"", 0, 0, true, 0, 1, true},
        {"hue=\"12\" repeat=\"x\"", L"", 0, 0, true, 12, 1, false},
        {"hue=\"3000000000\" repeat=\"4\"", L"", 0, 0, true, 0, 4, false},
        {"hue=\"1.0\" type=\"conic\"", L"", 2, 0, true, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        NXml xml(std::string("<Prop ") + c.attributes + " />");
        M::Property p;
        p.name = L"old";
        p.hue = 99;
        p.repeat = 9;
        p.aa = false;
        EXPECT_EQ(F::GetProp(p, xml.Root()), c.ok);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.type, c.type);
        EXPECT_EQ(p.spread, c.spread);
        EXPECT_EQ(p.aa, c.aa);
        EXPECT_EQ(p.hue, c.hue);
        EXPECT_EQ(p.repeat, c.repeat);
    }
}

TEST_F(GradientFiles, StopsReadAreClosedAndMissingPartsStay)
{
    struct Case {
        const char* controls;
        std::vector<double> positions;
        uint32_t lastArgb;
    };
    const Case cases[] = {
        {"<Controls />", {}, 0},
        {"<Controls><Control pos=\"0.4\" /></Controls>", {0.4}, 0xFF000000u},
        {"<Controls><Control pos=\"0.3\" /><Control pos=\"0.7\" colorType=\"spec\" colorB=\"5\" "
         "/></Controls>",
         {0, 1},
         0xFF000005u},
        // After a flat stop the last one takes that stop's colour.
        {"<Controls><Control pos=\"0.2\" /><Control pos=\"0.5\" interp=\"flat\" colorR=\"9\" />"
         "<Control pos=\"0.6\" colorG=\"1\" /></Controls>",
         {0, 0.5, 1},
         0xFF090000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controls);
        NXml xml(std::string("<Gradient importFileName=\"\xC3\xA9.qvg\">") + c.controls + "</Gradient>");
        M g = Dusk();
        const M before = g;
        EXPECT_TRUE(F::GetGrad(g, xml.Root()));
        ASSERT_EQ(size_t(g.AnchorNum()), c.positions.size());
        for (size_t i = 0; i < c.positions.size(); ++i)
            EXPECT_EQ(g.GetAnchor(int(i))->position, c.positions[i]);
        if (!c.positions.empty()) {
            EXPECT_EQ(g.Anchors().back().color.argb, c.lastArgb);
        }
        EXPECT_EQ(g.ImportFileName(), L"\u00E9.qvg");
        // No "Prop", "PropSrc" or "ControlsSrc": those stay as they were.
        ExpectProperty(g.GetProperty(), before.GetProperty());
        ExpectProperty(g.GetPropertySrc(), before.GetPropertySrc());
        ExpectStops(g.AnchorsSrc(), before.AnchorsSrc());
    }
}

std::vector<M> EveryPreset()
{
    using P = CGradMapPreset;
    M (*const makers[])
    (std::wstring) = {&P::ForeBG,
                      &P::ForeBG2,
                      &P::BGFore,
                      &P::BGFore2,
                      &P::ForeTrans,
                      &P::BarberPole,
                      &P::BarberPole2,
                      &P::Stripe,
                      &P::Stripe2,
                      &P::Stripe3,
                      &P::Stripe4,
                      &P::StripeB,
                      &P::StripeB2,
                      &P::StripeB3,
                      &P::StripeB4,
                      &P::Spectrum,
                      &P::Spectrum2,
                      &P::TransForeTrans,
                      &P::TransForeTrans2,
                      &P::Sky,
                      &P::Sky2,
                      &P::Sky3,
                      &P::Sky4,
                      &P::Sky5,
                      &P::Sky6,
                      &P::Sky7,
                      &P::FourTone,
                      &P::FourTone2,
                      &P::FourTone3,
                      &P::FourTone4,
                      &P::Random};
    std::vector<M> all;
    for (auto make : makers) all.push_back(make(L"preset " + std::to_wstring(all.size())));
    return all;
}

TEST_F(GradientFiles, ListRoundTripKeepsEveryGradientFieldByField)
{
    std::vector<M> saved = EveryPreset();
    // A gradient edited away from its default keeps both.
    M edited = Dusk();
    edited.SetHasDefault(true);
    edited.SetAsDefault();
    edited.SetName(L"edited");
    edited.SetSpread(1);
    edited.Anchors().insert(edited.Anchors().begin() + 1,
                            Stop(0.232558, M::COLOR_BG, 0xFFFFFFFFu, 0.333333, M::INTERP_QUINT));
    saved.push_back(edited);
    saved.push_back(Dusk());
    saved.push_back(M()); // no stops at all

    std::vector<M> written = saved;
    ASSERT_TRUE(F::SaveList(list, written));
    std::vector<M> read = kept;
    ASSERT_TRUE(F::OpenList(list, read));
    ASSERT_EQ(read.size(), saved.size());
    // Saving gave the gradient without a default its current state as the default.
    M& dusk = saved[saved.size() - 2];
    dusk.SetAsDefault();
    for (size_t i = 0; i < saved.size(); ++i) {
        ExpectGradient(read[i], saved[i]);
        EXPECT_EQ(read[i].ImportFileName(), saved[i].ImportFileName());
    }
    EXPECT_EQ(Entries(), QStringList{"grad.xml"});
}

TEST_F(GradientFiles, SavingGivesGradientsWithoutADefaultTheirCurrentState)
{
    M g = Dusk();
    g.SetAsDefault();
    g.SetHue(180);
    g.Anchors().pop_back();
    g.SetHasDefault(false);
    std::vector<M> one{g};
    ASSERT_TRUE(F::SaveList(list, one));
    EXPECT_TRUE(one[0].HasDefault());
    EXPECT_EQ(one[0].GetPropertySrc().hue, 180);
    EXPECT_EQ(one[0].AnchorSrcNum(), 1);

    std::vector<M> read;
    ASSERT_TRUE(F::OpenList(list, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].GetPropertySrc().hue, 180);
    EXPECT_EQ(read[0].AnchorSrcNum(), 1);
}

TEST_F(GradientFiles, ImportInsertsBeforeTheClampedIndexWithItsStateAsDefault)
{
    M g = Dusk();
    g.SetHasDefault(true); // a default unlike the current state
    g.SetPropertySrc(M::Property());
    g.AnchorsSrc().clear();
    ASSERT_TRUE(F::ExportQVG(qvg, g));

    const struct {
        int index;
        size_t at;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {-3, 0}, {99, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        std::vector<M> grads = {CGradMapPreset::Sky(L"a"), CGradMapPreset::Sky(L"b")};
        ASSERT_TRUE(F::ImportQVG(qvg, grads, c.index));
        ASSERT_EQ(grads.size(), 3u);
        M want = g;
        want.SetAsDefault();
        ExpectGradient(grads[c.at], want);
        EXPECT_EQ(grads[c.at].ImportFileName(), L"dusk.qvg");
        EXPECT_EQ(grads[c.at == 0 ? 1 : 0].GetName(), L"a");
    }
}

// Texts that are no gradient file, for both readers.
const char* const kNotGradients[] = {
    "",
    "not xml at all",
    "<?xml version=\"1.0\" ?>\n<Root><Gradients><Gradient></Gradients></Root>",
    "<Other><Gradients /></Other>",
    "<Root />",
    "<Root><Gradient><Prop name=\"a\"",
};

TEST_F(GradientFiles, ImportOfAnythingButAGradientChangesNothing)
{
    std::vector<M> grads = kept;
    EXPECT_FALSE(F::ImportQVG(tmp.Path(L"none.qvg"), grads, 0));
    EXPECT_FALSE(F::ImportQVG(tmp.Path(L""), grads, 0));
    ExpectKept(grads);
    for (const char* text : kNotGradients) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(WriteBytes(qvg, ToBytes(text)));
        EXPECT_FALSE(F::ImportQVG(qvg, grads, 0));
        ExpectKept(grads);
    }
    // A list file is no QVG file.
    ASSERT_TRUE(WriteBytes(qvg, ToBytes("<Root><Gradients><Gradient /></Gradients></Root>")));
    EXPECT_FALSE(F::ImportQVG(qvg, grads, 0));
    ExpectKept(grads);
}

TEST_F(GradientFiles, ADamagedListLeavesTheListAndIsKeptAside)
{
    std::vector<std::string> texts(std::begin(kNotGradients) + 1, std::end(kNotGradients));
    texts.push_back("<Root><Gradient /></Root>"); // a QVG file is no list
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(WriteBytes(list, ToBytes(text)));
        std::vector<M> grads = kept;
        std::wstring copy;
        EXPECT_FALSE(F::OpenList(list, grads, &copy));
        ExpectKept(grads);
        EXPECT_EQ(copy, tmp.Path(L"grad_damaged.xml"));
        EXPECT_EQ(ReadBytes(tmp.Path(L"grad_damaged.xml")), ToBytes(text));
        NRemoveFile(tmp.Path(L"grad_damaged.xml"));
    }
    // A second damaged start does not overwrite the first copy.
    ASSERT_TRUE(WriteBytes(list, ToBytes("one")));
    std::vector<M> grads = kept;
    EXPECT_FALSE(F::OpenList(list, grads));
    ASSERT_TRUE(WriteBytes(list, ToBytes("two")));
    EXPECT_FALSE(F::OpenList(list, grads));
    EXPECT_EQ(ReadBytes(tmp.Path(L"grad_damaged.xml")), ToBytes("one"));
    EXPECT_EQ(ReadBytes(tmp.Path(L"grad_damaged_2.xml")), ToBytes("two"));
}

TEST_F(GradientFiles, MissingOrEmptyListLeavesTheListWithNothingKeptAside)
{
    std::vector<M> grads = kept;
    EXPECT_FALSE(F::OpenList(list, grads));
    ExpectKept(grads);
    ASSERT_TRUE(WriteBytes(list, {}));
    std::wstring copy = L"left from before";
    EXPECT_FALSE(F::OpenList(list, grads, &copy));
    ExpectKept(grads);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(Entries(), QStringList{"grad.xml"});
}

TEST_F(GradientFiles, AListWithoutGradientsReadsEmpty)
{
    ASSERT_TRUE(WriteBytes(list, ToBytes("<Root><Gradients /></Root>")));
    std::vector<M> grads = kept;
    EXPECT_TRUE(F::OpenList(list, grads));
    EXPECT_TRUE(grads.empty());
}

TEST_F(GradientFiles, ABadNumberKeepsTheRestAndTheFile)
{
    const std::string text = "<Root><Gradients>"
                             "<Gradient><Prop name=\"a\" hue=\"1O\" repeat=\"3\" /></Gradient>"
                             "<Gradient><Prop name=\"b\" hue=\"5\" /></Gradient>"
                             "</Gradients></Root>";
    ASSERT_TRUE(WriteBytes(list, ToBytes(text)));
    std::vector<M> grads = kept;
    EXPECT_FALSE(F::OpenList(list, grads));
    ASSERT_EQ(grads.size(), 2u);
    EXPECT_EQ(grads[0].GetName(), L"a");
    EXPECT_EQ(grads[0].GetHue(), 0);
    EXPECT_EQ(grads[0].GetRepeat(), 3);
    EXPECT_EQ(grads[1].GetHue(), 5);
    EXPECT_EQ(ReadBytes(tmp.Path(L"grad_damaged.xml")), ToBytes(text));
}

// The cuts of a whole file short of its last closing tag: every one near either end,
// and a spread between.
std::vector<size_t> Cuts(const std::string& text)
{
    const size_t end = text.rfind("</Root>") + 7;
    std::vector<size_t> cuts;
    for (size_t n = 1; n < end; n += (n < 48 || n + 48 > end) ? 1 : 7) cuts.push_back(n);
    return cuts;
}

TEST_F(GradientFiles, CutsOfSavedFilesAreRefused)
{
    std::vector<M> saved = {Dusk()};
    ASSERT_TRUE(F::SaveList(list, saved));
    ASSERT_TRUE(F::ExportQVG(qvg, Dusk()));
    const Bytes wholeList = ReadBytes(list);
    const Bytes wholeQvg = ReadBytes(qvg);
    for (size_t n : Cuts(ToText(wholeList))) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(WriteBytes(list, Bytes(wholeList.begin(), wholeList.begin() + std::ptrdiff_t(n))));
        std::vector<M> grads = kept;
        EXPECT_FALSE(F::OpenList(list, grads));
        ExpectKept(grads);
        NRemoveFile(tmp.Path(L"grad_damaged.xml"));
    }
    for (size_t n : Cuts(ToText(wholeQvg))) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(WriteBytes(qvg, Bytes(wholeQvg.begin(), wholeQvg.begin() + std::ptrdiff_t(n))));
        std::vector<M> grads = kept;
        EXPECT_FALSE(F::ImportQVG(qvg, grads, 0));
        ExpectKept(grads);
    }
}

TEST_F(GradientFiles, OversizedDocumentsAreRefusedUnparsed)
{
    std::string many = "<Root><Gradients><Gradient><Controls>";
    for (int i = 0; i < 300000; ++i) many += "<Control/>";
    many += "</Controls></Gradient></Gradients></Root>";
    std::string deep = "<Root><Gradients><Gradient>";
    for (int i = 0; i < 40; ++i) deep += "<a>";
    for (int i = 0; i < 40; ++i) deep += "</a>";
    deep += "</Gradient></Gradients></Root>";
    std::string wide = "<Root><Gradients><Gradient><Prop";
    for (int i = 0; i < 40; ++i) wide += " a" + std::to_string(i) + "=\"1\"";
    wide += " /></Gradient></Gradients></Root>";
    for (const std::string* text : {&many, &deep, &wide}) {
        ASSERT_TRUE(WriteBytes(list, ToBytes(*text)));
        std::vector<M> grads = kept;
        EXPECT_FALSE(F::OpenList(list, grads));
        ExpectKept(grads);
    }
    // A file past the size cap is not read at all.
    ASSERT_TRUE(WriteBytes(qvg, ToBytes("<Root><Gradient /></Root>")));
    QFile big(QString::fromStdWString(qvg));
    ASSERT_TRUE(big.resize(qint64(F::FILE_MAX) + 1));
    std::vector<M> grads = kept;
    EXPECT_FALSE(F::ImportQVG(qvg, grads, 0));
    ExpectKept(grads);
}

// Every gradient the import takes keeps the list file within what its reader takes,
// even a list of many such gradients; one of more stops is refused and changes nothing.
TEST_F(GradientFiles, ImportedGradientsAlwaysReadBackInTheirList)
{
    const auto withStops = [](size_t count, bool inDefault) {
        M g = Dusk();
        std::vector<M::Anchor>& stops = inDefault ? g.AnchorsSrc() : g.Anchors();
        stops.clear();
        for (size_t i = 0; i < count; ++i)
            stops.push_back(Stop(double(i) / double(count - 1), M::COLOR_SPEC,
                                 0xFF000000u | uint32_t(i * 977), 0.5, M::INTERP_FLAT));
        g.SetHasDefault(inDefault);
        return g;
    };
    const struct {
        size_t stops;
        bool inDefault, taken;
    } cases[] = {{F::MAX_IMPORT_STOPS, false, true},
                 {F::MAX_IMPORT_STOPS + 1, false, false},
                 {F::MAX_IMPORT_STOPS + 1, true, false},
                 {100000, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stops);
        ASSERT_TRUE(F::ExportQVG(qvg, withStops(c.stops, c.inDefault)));
        std::vector<M> grads = kept;
        const bool took = F::ImportQVG(qvg, grads, 1);
        EXPECT_EQ(took, c.taken);
        if (!c.taken) {
            if (!took) ExpectKept(grads);
            continue;
        }
        // Sixty of the largest gradients the import takes, in one list.
        grads.resize(60, grads[1]);
        ASSERT_TRUE(F::SaveList(list, grads));
        std::vector<M> read;
        EXPECT_TRUE(F::OpenList(list, read));
        ASSERT_EQ(read.size(), grads.size());
        EXPECT_EQ(read.back().Anchors().size(), c.stops);
        EXPECT_EQ(read.back().AnchorsSrc().size(), c.stops);
    }
}

TEST_F(GradientFiles, WritersOntoAReadOnlyFolderKeepTheOldFile)
{
    const Bytes old = ToBytes("old contents");
    const struct {
        const char* label;
        bool (*write)(const std::wstring&);
    } writers[] = {
        {"SaveList",
         [](const std::wstring& p) {
             std::vector<M> one{Dusk()};
             return F::SaveList(p, one);
         }},
        {"ExportQVG", [](const std::wstring& p) { return F::ExportQVG(p, Dusk()); }},
    };
    const QByteArray folder = QFile::encodeName(tmp.dir.path());
    for (const auto& w : writers) {
        SCOPED_TRACE(w.label);
        ASSERT_TRUE(WriteBytes(list, old));
        // The file itself may be written; only the folder refuses the temporary file.
        ASSERT_EQ(chmod(QFile::encodeName(QString::fromStdWString(list)).constData(), 0666), 0);
        ASSERT_EQ(chmod(folder.constData(), 0555), 0);
        const int status = InChild([&] {
            if (!DropSuperuser()) return 40;
            return w.write(list) ? 1 : 0;
        });
        chmod(folder.constData(), 0755);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadBytes(list), old);
        EXPECT_TRUE(w.write(list));
        EXPECT_NE(ReadBytes(list), old);
    }
}

} // namespace
} // namespace zelk::test
