// The vector-layer XML: what the writer puts into each "S" element, the round trip
// of every object kind through the element, document and file forms, and what the
// reader makes of elements other writers (or damaged files) produce.
#include "tests/_vazav/qvp/vector_xml_test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <locale>

using namespace zelk;
using namespace zelk::test;

namespace {

// Checks the XML code of CVazavFileQVOVector from both sides. Each test fills the layer of an
// NVectorDoc, saves it to an element, a document or a file, and then compares the attributes as
// one text or reads them into a second NVectorDoc. BuildAllKinds and ExpectAllKinds form a pair
// tied by list index, so a kind added to one needs its checks at the same index in the other.
// Expected values are literals, which means that a matching mistake in writer and reader still
// fails. The process-wide locale, the last callback tick and the step counters are shared state,
// set up by the test that depends on them.
constexpr uint32_t BLACK = 0xFF000000u, RED = 0xFFFF0000u;

// ---- what the writer writes ----

struct NWriteCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything. All a case
    // needs has to be written in its body.
    void (*build)(CVazavVector& v);
    // The complete attribute list in stored order, not a subset. An added, dropped or reordered
    // attribute therefore fails the case.
    const char* attributes;
};

void Named(CVazavVector& v, const wchar_t* name) { v.Prop().m_name = name; }

// The colour attribute c comes first and appears only in the red case; the others keep the colour
// of a fresh object and have no c. Strokes and fresh objects have no type attribute, which is why
// the reader has to treat a missing type as a stroke.
const NWriteCase WRITE_CASES[] = {
    {"plain rectangle",
     [](CVazavVector& v) {
         v.SetRect(10, 20, 30, 40);
         Named(v, L"a");
     },
     "aa=false;name=a;visible=true;alpha=255;type=rect;x=10;y=20;w=30;h=40"},
    {"red polygon with decimal points",
     [](CVazavVector& v) {
         // The rate 1.0 is passed with rounding off, and neither round nor roundRate is expected,
         // while oddEven is written even when false. 3.3333 shows the limit of three decimals: it
         // becomes 3.333.
         v.SetPolygon({{0.5, 1}, {2.125, 3.3333}}, false, 1.0);
         v.Prop().m_color = MakeBpp32(RED);
     },
     "c=FF0000;aa=false;name=;visible=true;alpha=255;type=poly;oddEven=false;p=0.5,1,2.125,3.333"},
    {"rounded even-odd polygon",
     [](CVazavVector& v) {
         v.SetPolygon({{1, 2}}, true, 0.3);
         v.Prop().m_evenOdd = true;
     },
     "aa=false;name=;visible=true;alpha=255;type=poly;round=true;roundRate=0.3;oddEven=true;p=1,2"},
    {"rounded rectangle, hidden and translucent",
     [](CVazavVector& v) {
         v.SetRect(-1, 2, 3, 4);
         v.Prop().m_round = true;
         v.Prop().m_roundRate = 0.25;
         v.Prop().m_visible = false;
         v.Prop().m_opacity = 7;
         v.Prop().m_aa = true;
     },
     "aa=true;name=;visible=false;alpha=7;type=rect;x=-1;y=2;w=3;h=4;round=true;roundRate=0.25"},
    {"ellipse never writes rounding",
     [](CVazavVector& v) {
         v.SetEllipse(1, 2, 3, 4);
         v.Prop().m_round = true;
     },
     "aa=false;name=;visible=true;alpha=255;type=ellipse;x=1;y=2;w=3;h=4"},
    {"frame rectangle",
     [](CVazavVector& v) { v.SetFrameRect(5, 6, 7, 8, 3); },
     "aa=false;name=;visible=true;alpha=255;type=frect;r=3;x=5;y=6;w=7;h=8"},
    {"line",
     [](CVazavVector& v) { v.SetLine({{0, 0}, {1.5, -2}}, true, 0.5, 2); },
     "aa=false;name=;visible=true;alpha=255;type=line;r=2;p=0,0,1.5,-2"},
    {"frame",
     [](CVazavVector& v) { v.SetFrame({{3, 4}}, 5); },
     "aa=false;name=;visible=true;alpha=255;type=frame;r=5;p=3,4"},
    {"stroke with value and opacity",
     [](CVazavVector& v) {
         // The opacity appears twice for this stroke, as the common alpha and again as a. The
         // reader takes it from alpha: a stroke read with only a="9" stays at 255.
         v.SetStroke({{1, 2, 0.5}, {3, 4, 1}}, 6, 2.5, true);
         v.Prop().m_opacity = 100;
     },
     "aa=false;name=;visible=true;alpha=100;r=6;m=2.5;a=100;p=1,2,0.5,3,4,1"},
    {"stroke without value",
     [](CVazavVector& v) { v.SetStroke({}, 1, 0, true); },
     "aa=false;name=;visible=true;alpha=255;r=1;p="},
    {"comic page template",
     [](CVazavVector& v) { v.SetComic(L"p"); },
     "aa=false;name=p;visible=true;alpha=255;type=comic;innerWidth=21.2;innerHeight=30;"
     "outerWidth=25.7;outerHeight=36.4;cutSize=0.5;open=false;openOffset=0"},
    {"image without pixels",
     [](CVazavVector& v) {
         // The type is set directly, which leaves an image that holds no pixels. Its 0 x 0
         // rectangle is still written as width=1 and height=1, with bpp=0 telling that there is no
         // bitmap.
         v.Prop().m_type = VectorImage;
         v.Rect() = NRECT(4, 5, 0, 0);
         v.Prop().m_zoomX = 0.5;
     },
     "aa=false;name=;visible=true;alpha=255;type=img;x=4;y=5;width=1;height=1;bpp=0;dpi=600;"
     "zoomx=0.5;zoomy=1;repeatx=1;repeaty=1"},
    {"fresh object",
     [](CVazavVector&) {},
     "aa=false;name=;visible=true;alpha=255"},
    {"name in UTF-8",
     [](CVazavVector& v) { Named(v, L"\u00e9\u30a2"); },
     "aa=false;name=\xc3\xa9\xe3\x82\xa2;visible=true;alpha=255"},
};

TEST(VectorXmlWrite, AttributesOfEachKindInOrder)
{
    for (const NWriteCase& c : WRITE_CASES) {
        // A new layer for each case, so the first child element belongs to the object just built.
        NVectorDoc d;
        c.build(*d.Add());
        TiXmlElement layer("Layer");
        EXPECT_TRUE(CVazavFileQVOVector::Save(d.layer.get(), layer, true, nullptr, "layer0vector"));
        const TiXmlElement* s = layer.FirstChildElement();
        // The lines below dereference s, so a missing element has to end the test here. That also
        // skips the remaining cases.
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_STREQ(s->Value(), "S");
        EXPECT_EQ(AttributeList(s), c.attributes) << c.what;
        // All data of an object sits in attributes; the element has neither text nor children.
        EXPECT_EQ(s->FirstChild(), nullptr) << c.what;
    }
}

TEST(VectorXmlWrite, OneElementPerObjectInListOrderAndNothingElse)
{
    NVectorDoc d;
    d.Add()->SetRect(1, 1, 1, 1);
    d.Add();
    d.Add()->SetEllipse(2, 2, 2, 2);
    TiXmlElement layer("Layer");
    // An attribute already on the container must survive, since Save is only meant to append
    // children to the element it is given.
    layer.SetAttribute("keep", "1");
    ASSERT_TRUE(CVazavFileQVOVector::Save(d.layer.get(), layer, true, nullptr, "x"));
    std::string kinds;
    // The walk asks for elements of any name, so a stray element that is not an "S" would be
    // noticed. An element without a type counts as "-", which gives "rect - ellipse " for the
    // three objects.
    for (const TiXmlElement* s = layer.FirstChildElement(); s; s = s->NextSiblingElement()) {
        EXPECT_STREQ(s->Value(), "S");
        kinds += std::string(s->Attribute("type") ? s->Attribute("type") : "-") + " ";
    }
    EXPECT_EQ(kinds, "rect - ellipse ");
    EXPECT_EQ(AttributeList(&layer), "keep=1");
    // The writer leaves the layer as it was.
    EXPECT_EQ(d.Count(), 3);
}

// ---- round trip of every kind ----

enum class TForm { Element, Document, File };

// Sets the common fields to the opposite of what a fresh object has: hidden instead of visible, 77
// instead of 255, smoothing on instead of off. An attribute lost on the way would come back as its
// default and fail ExpectCommon, which expects these same values.
void Fill(CVazavVector& v, uint32_t colour, const wchar_t* name)
{
    v.Prop().m_color = MakeBpp32(colour);
    v.Prop().m_name = name;
    v.Prop().m_visible = false;
    v.Prop().m_opacity = 77;
    v.Prop().m_aa = true;
}

// One object of every kind that does without pixels, every field away from its
// default where the kind stores it.
void BuildAllKinds(NVectorDoc& d)
{
    CVazavVector* rect = d.Add();
    rect->SetRect(10, 20, 30, 40);
    rect->Prop().m_round = true;
    rect->Prop().m_roundRate = 0.3;
    // About 30 degrees in radians, given with all its digits because ExpectAllKinds compares the
    // rotation exactly. Three decimals would turn it into 0.524.
    rect->SetRotation(0.52359877559829882);
    Fill(*rect, 0xFF123456u, L"rect");

    CVazavVector* ellipse = d.Add();
    ellipse->SetEllipse(-5, 7, 60, 25);
    ellipse->SetRotation(-1.25);
    Fill(*ellipse, 0xFFABCDEFu, L"ellipse");

    CVazavVector* frect = d.Add();
    frect->SetFrameRect(3, 4, 50, 60, 7);
    Fill(*frect, 0xFF00FF00u, L"frect");

    CVazavVector* poly = d.Add();
    // Point coordinates here and in the objects below need at most three decimals, as the writer
    // keeps no more. A value such as 3.3333 would come back as 3.333 and could not be compared
    // with its source.
    poly->SetPolygon({{0.5, 1}, {2.125, 3.5}, {-7, 8.25}}, true, 0.75);
    poly->Prop().m_evenOdd = true;
    Fill(*poly, 0xFF0000FFu, L"poly");

    CVazavVector* frame = d.Add();
    frame->SetFrame({{1, 2}, {3, 4}, {5, 6.5}}, 9);
    Fill(*frame, 0xFF111111u, L"frame");

    CVazavVector* line = d.Add();
    // A line element has no rounding attributes, and the reader always gives a line no rounding
    // and a rate of 0.5. Other values here would not survive the round trip.
    line->SetLine({{0, 0}, {10.5, -3}}, false, 0.5, 4);
    Fill(*line, 0xFF222222u, L"line");

    CVazavVector* stroke = d.Add();
    stroke->SetStroke({{1, 2, 0.5}, {3.25, 4, 1}, {-8, 9, 0.125}}, 6, 2.5, true);
    Fill(*stroke, 0xFF333333u, L"stroke");

    CVazavVector* comic = d.Add();
    // The template object does not go through Fill, so it stays visible and opaque, and
    // ExpectAllKinds checks its fields one by one instead of calling ExpectCommon.
    comic->SetComic(L"page");
    TComicTemplate& t = comic->Prop().m_comic;
    t.SetA4();
    t.m_cutSize = 0.3;
    t.m_open = true;
    t.m_openOffset = 1.5;
    comic->Prop().m_color = MakeBpp32(0xFF444444u);

    // No shape is set, so the element is written without a type and is read back as a stroke that
    // has no points.
    CVazavVector* blank = d.Add();
    Fill(*blank, 0xFF555555u, L"blank");
}

void ExpectCommon(const CVazavVector& v, TVectorType kind, uint32_t colour, const wchar_t* name)
{
    EXPECT_EQ(v.Prop().m_type, kind) << name;
    EXPECT_EQ(v.Prop().m_color.argb, colour) << name;
    EXPECT_EQ(v.Prop().m_name, name);
    EXPECT_FALSE(v.Prop().m_visible) << name;
    EXPECT_EQ(v.Prop().m_opacity, 77) << name;
    EXPECT_TRUE(v.Prop().m_aa) << name;
    // The objects checked here were created by the reader, not by NVectorDoc::Add, so the reader
    // itself must have connected them to the document core.
    EXPECT_EQ(v.Core() != nullptr, true) << name;
}

void ExpectRect(const CVazavVector& v, int x, int y, int w, int h)
{
    EXPECT_EQ(v.Rect().x, x);
    EXPECT_EQ(v.Rect().y, y);
    EXPECT_EQ(v.Rect().width, w);
    EXPECT_EQ(v.Rect().height, h);
}

// Joins the plain points as pairs and the stroke points as triples, so one helper serves every
// kind with points. std::to_string prints six decimals, three more than the file keeps, so a small
// deviation in a coordinate still shows.
std::string PointText(const CVazavVector& v)
{
    std::string s;
    for (const auto& p : v.Points()) s += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    for (const auto& p : v.StrokePoints())
        s += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.value) + " ";
    return s;
}

// Every field of the objects of BuildAllKinds, written out by hand.
void ExpectAllKinds(NVectorDoc& d)
{
    // Stops before At is called with an index the list may not have. The order of the checks below
    // is the order in which BuildAllKinds adds the objects.
    ASSERT_EQ(d.Count(), 9);
    const CVazavVector& rect = *d.At(0);
    ExpectCommon(rect, VectorRect, 0xFF123456u, L"rect");
    ExpectRect(rect, 10, 20, 30, 40);
    EXPECT_TRUE(rect.Prop().m_round);
    EXPECT_DOUBLE_EQ(rect.Prop().m_roundRate, 0.3);
    EXPECT_EQ(rect.Rotation(), 0.52359877559829882);

    const CVazavVector& ellipse = *d.At(1);
    ExpectCommon(ellipse, VectorEllipse, 0xFFABCDEFu, L"ellipse");
    ExpectRect(ellipse, -5, 7, 60, 25);
    EXPECT_EQ(ellipse.Rotation(), -1.25);

    const CVazavVector& frect = *d.At(2);
    ExpectCommon(frect, VectorFrameRect, 0xFF00FF00u, L"frect");
    ExpectRect(frect, 3, 4, 50, 60);
    EXPECT_EQ(frect.Prop().m_lineWidth, 7);

    const CVazavVector& poly = *d.At(3);
    ExpectCommon(poly, VectorPoly, 0xFF0000FFu, L"poly");
    EXPECT_EQ(PointText(poly), "0.500000,1.000000 2.125000,3.500000 -7.000000,8.250000 ");
    EXPECT_TRUE(poly.Prop().m_round);
    EXPECT_DOUBLE_EQ(poly.Prop().m_roundRate, 0.75);
    EXPECT_TRUE(poly.Prop().m_evenOdd);

    const CVazavVector& frame = *d.At(4);
    ExpectCommon(frame, VectorFrame, 0xFF111111u, L"frame");
    EXPECT_EQ(PointText(frame), "1.000000,2.000000 3.000000,4.000000 5.000000,6.500000 ");
    EXPECT_EQ(frame.Prop().m_lineWidth, 9);

    const CVazavVector& line = *d.At(5);
    ExpectCommon(line, VectorLine, 0xFF222222u, L"line");
    EXPECT_EQ(PointText(line), "0.000000,0.000000 10.500000,-3.000000 ");
    EXPECT_EQ(line.Prop().m_lineWidth, 4);
    EXPECT_FALSE(line.Prop().m_round);
    EXPECT_EQ(line.Prop().m_roundRate, 0.5);

    const CVazavVector& stroke = *d.At(6);
    ExpectCommon(stroke, VectorStroke, 0xFF333333u, L"stroke");
    EXPECT_EQ(PointText(stroke),
              "1.000000,2.000000,0.500000 3.250000,4.000000,1.000000 -8.000000,9.000000,0.125000 ");
    EXPECT_EQ(stroke.Prop().m_lineWidth, 6);
    EXPECT_EQ(stroke.Prop().m_strokeValue, 2.5);
    EXPECT_TRUE(stroke.Prop().m_strokeFlag);

    const CVazavVector& comic = *d.At(7);
    EXPECT_EQ(comic.Prop().m_type, VectorComic);
    EXPECT_EQ(comic.Prop().m_name, L"page");
    EXPECT_EQ(comic.Prop().m_color.argb, 0xFF444444u);
    const TComicTemplate& t = comic.Prop().m_comic;
    // These four sizes are what SetA4 put into the template. They differ from the 21.2 x 30 and
    // 25.7 x 36.4 that a page template has after SetComic alone, so a size that was not read back
    // would show.
    EXPECT_DOUBLE_EQ(t.m_innerWidth, 18.0);
    EXPECT_DOUBLE_EQ(t.m_innerHeight, 26.8);
    EXPECT_DOUBLE_EQ(t.m_outerWidth, 21.0);
    EXPECT_DOUBLE_EQ(t.m_outerHeight, 29.7);
    EXPECT_DOUBLE_EQ(t.m_cutSize, 0.3);
    EXPECT_TRUE(t.m_open);
    EXPECT_DOUBLE_EQ(t.m_openOffset, 1.5);

    ExpectCommon(*d.At(8), VectorStroke, 0xFF555555u, L"blank");
    // A kind-less object comes back as a stroke without points.
    EXPECT_TRUE(d.At(8)->StrokePoints().empty());
}

// Runs each test below once per storage form, so all three forms must obey the same rules. No form
// is given a chunk writer or reader, hence pixel data never takes part.
class VectorXmlRoundTrip : public ::testing::TestWithParam<TForm> {
protected:
    // Writes src in the form under test and reads it into dst.
    void RoundTrip(NVectorDoc& src, NVectorDoc& dst)
    {
        // A failed ASSERT in this helper returns only from the helper, not from the calling test.
        // The callers therefore check the object count of dst before they look at single objects.
        switch (GetParam()) {
        case TForm::Element: {
            TiXmlElement layer("Layer");
            ASSERT_TRUE(CVazavFileQVOVector::Save(src.layer.get(), layer, true, nullptr, "layer0vector"));
            // Through text, as the document stores it.
            TiXmlPrinter printer;
            // Printing and parsing again puts escaping and number text to the test, which handing
            // over the element in memory would skip.
            layer.Accept(&printer);
            ASSERT_TRUE(dst.Read(printer.CStr()));
            break;
        }
        case TForm::Document: {
            TiXmlDocument doc;
            ASSERT_TRUE(CVazavFileQVOVector::Save(300, 400, src.layer.get(), doc, true));
            ASSERT_TRUE(CVazavFileQVOVector::Open(dst.layer.get(), doc, nullptr, nullptr));
            break;
        }
        case TForm::File: {
            // The folder is deleted when this block ends, so saving and opening both have to
            // happen inside it.
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const std::wstring path = dir.filePath("layer.xml").toStdWString();
            ASSERT_TRUE(CVazavFileQVOVector::Save(300, 400, src.layer.get(), path, true));
            ASSERT_TRUE(CVazavFileQVOVector::Open(dst.layer.get(), path, nullptr, nullptr));
            break;
        }
        }
    }
};

TEST_P(VectorXmlRoundTrip, EveryKindKeepsEveryStoredField)
{
    NVectorDoc src, dst;
    BuildAllKinds(src);
    RoundTrip(src, dst);
    ExpectAllKinds(dst);
    // The last object read is current and the only one selected.
    EXPECT_EQ(dst.List().current(), 8);
    EXPECT_EQ(dst.List().select_list(), std::vector<int>({8}));
}

TEST_P(VectorXmlRoundTrip, ReadingAppendsToWhatTheLayerHolds)
{
    NVectorDoc src, dst;
    src.Add()->SetRect(1, 2, 3, 4);
    dst.Add()->SetEllipse(5, 6, 7, 8);
    RoundTrip(src, dst);
    ASSERT_EQ(dst.Count(), 2);
    EXPECT_EQ(dst.At(0)->Prop().m_type, VectorEllipse);
    EXPECT_EQ(dst.At(1)->Prop().m_type, VectorRect);
}

TEST_P(VectorXmlRoundTrip, ObjectsWithoutTheirPixelsKeepTheirKindOrBecomeEmpty)
{
    NVectorDoc src, dst;
    // Three kinds that depend on pixels, saved without any. The 3D object and the text keep their
    // type, and the text also its position, whereas the image is reduced to VectorNone.
    src.Add()->Set3D(L"scene");
    CVazavVector* text = src.Add();
    text->SetText(L"x");
    text->Rect().x = 12;
    text->Rect().y = -3;
    CVazavVector* image = src.Add();
    image->Prop().m_type = VectorImage;
    RoundTrip(src, dst);
    ASSERT_EQ(dst.Count(), 3);
    EXPECT_EQ(dst.At(0)->Prop().m_type, Vector3D);
    EXPECT_EQ(dst.At(0)->Prop().m_name, L"scene");
    EXPECT_EQ(dst.At(1)->Prop().m_type, VectorText);
    EXPECT_EQ(dst.At(1)->Rect().x, 12);
    EXPECT_EQ(dst.At(1)->Rect().y, -3);
    // Without a chunk reader an image has no pixels and draws nothing.
    EXPECT_EQ(dst.At(2)->Prop().m_type, VectorNone);
}

std::string FormName(const ::testing::TestParamInfo<TForm>& info)
{
    // Indexed by the value of TForm, so the order must follow the enum. GoogleTest accepts only
    // letters, digits and underscores in these names.
    const char* names[] = {"Element", "Document", "File"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Forms, VectorXmlRoundTrip,
                         ::testing::Values(TForm::Element, TForm::Document, TForm::File), FormName);

// ---- rotation ----

TEST(VectorXmlRotation, KeptExactlyAndWrittenOnlyWhenTurned)
{
    // 1e-9 is the telling case: in the three-decimal form used for coordinates it would be written
    // as 0 and the turn would be lost. Rotation needs a form that gives back the identical double,
    // and the comparison below allows no tolerance.
    const double angles[] = {0.5, -2.0943951023931953, 1e-9, 3.14159265358979};
    for (double angle : angles) {
        NVectorDoc src, dst;
        src.Add()->SetRect(1, 2, 3, 4);
        src.At(0)->SetRotation(angle);
        src.Add()->SetEllipse(1, 2, 3, 4);
        TiXmlElement layer("Layer");
        ASSERT_TRUE(CVazavFileQVOVector::Save(src.layer.get(), layer, true, nullptr, ""));
        EXPECT_NE(layer.FirstChildElement()->Attribute("rot"), nullptr);
        EXPECT_EQ(layer.FirstChildElement()->NextSiblingElement()->Attribute("rot"), nullptr);
        ASSERT_TRUE(CVazavFileQVOVector::Open(dst.layer.get(), &layer, nullptr, "", nullptr, nullptr));
        EXPECT_EQ(dst.At(0)->Rotation(), angle);
        EXPECT_EQ(dst.At(1)->Rotation(), 0.0);
    }
}

TEST(VectorXmlRotation, ReadFromOtherWritersAndBoundedWhenBad)
{
    NVectorDoc d;
    // The whole text must be a finite number. Not-a-number, a value too large for a double and a
    // number followed by a unit all count as no rotation, instead of being cut to the part that
    // could be read.
    EXPECT_EQ(d.ReadOne("type=\"rect\" rot=\"0.5\"")->Rotation(), 0.5);
    EXPECT_EQ(d.ReadOne("type=\"rect\" rot=\"nan\"")->Rotation(), 0.0);
    EXPECT_EQ(d.ReadOne("type=\"rect\" rot=\"1e999\"")->Rotation(), 0.0);
    EXPECT_EQ(d.ReadOne("type=\"rect\" rot=\"0.5rad\"")->Rotation(), 0.0);
}

// ---- standalone document ----

TEST(VectorXmlDocument, DeclarationRootSizeAndNoChunkNames)
{
    NVectorDoc d;
    d.Add()->SetRect(1, 2, 3, 4);
    // A text object is included because it is a kind with pixel data; even then a standalone
    // document must not carry a bin attribute.
    d.Add()->SetText(L"t");
    TiXmlDocument doc;
    ASSERT_TRUE(CVazavFileQVOVector::Save(640, 480, d.layer.get(), doc, false));
    const TiXmlDeclaration* decl = doc.FirstChild() ? doc.FirstChild()->ToDeclaration() : nullptr;
    ASSERT_NE(decl, nullptr);
    EXPECT_STREQ(decl->Version(), "1.0");
    EXPECT_STREQ(decl->Encoding(), "UTF-8");
    EXPECT_STREQ(decl->Standalone(), "");
    TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "VL");
    EXPECT_EQ(AttributeList(root), "w=640;h=480");
    int n = 0;
    // The counter proves that both elements were visited; without it the check would also pass on
    // an empty root.
    for (TiXmlElement* s = root->FirstChildElement("S"); s; s = s->NextSiblingElement("S"), ++n)
        EXPECT_EQ(s->Attribute("bin"), nullptr);
    EXPECT_EQ(n, 2);
}

TEST(VectorXmlDocument, WithoutARootVLNothingIsRead)
{
    NVectorDoc d;
    TiXmlDocument doc;
    // The element inside is well formed and would be read if the Layer element were passed to Open
    // directly, as NVectorDoc::Read does. Only the document and file forms insist on the root name
    // VL.
    doc.Parse("<Layer><S type=\"rect\"/></Layer>");
    EXPECT_FALSE(CVazavFileQVOVector::Open(d.layer.get(), doc, nullptr, nullptr));
    EXPECT_EQ(d.Count(), 0);
}

class VectorXmlFile : public ::testing::Test {
protected:
    std::wstring Path(const char* name) const { return m_dir.filePath(name).toStdWString(); }
    void Write(const char* name, const QByteArray& bytes) const
    {
        // The file object closes at the end of the function, so the bytes are on disk before a
        // test opens the same path.
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray ReadBack(const char* name) const
    {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    NVectorDoc d;
};

TEST_F(VectorXmlFile, UnreadableFilesFailAndAddNothing)
{
    Write("broken.xml", "<?xml version=\"1.0\"?><VL><S type=\"rect\"");
    Write("other.xml", "<?xml version=\"1.0\"?><Layer><S type=\"rect\"/></Layer>");
    Write("empty.xml", "");
    for (const char* name : {"missing.xml", "broken.xml", "other.xml", "empty.xml"}) {
        EXPECT_FALSE(CVazavFileQVOVector::Open(d.layer.get(), Path(name), nullptr, nullptr)) << name;
        EXPECT_EQ(d.Count(), 0) << name;
    }
    // A correct root without objects is a success that adds nothing, unlike the four files above.
    // The return value, not the object count, tells an empty layer from a failed read.
    Write("none.xml", "<VL w=\"1\" h=\"1\"/>");
    EXPECT_TRUE(CVazavFileQVOVector::Open(d.layer.get(), Path("none.xml"), nullptr, nullptr));
    EXPECT_EQ(d.Count(), 0);
}

TEST_F(VectorXmlFile, DeepNestingIsRefusedBeforeParsing)
{
    QByteArray deep = "<VL>";
    // TinyXML parses nested elements by recursion, so this depth could use up the stack before any
    // error is reported. The file has to be turned down by looking at its text first.
    for (int i = 0; i < 200000; ++i) deep += "<G>";
    Write("deep.xml", deep);
    EXPECT_FALSE(CVazavFileQVOVector::Open(d.layer.get(), Path("deep.xml"), nullptr, nullptr));

    // Comments, quoted values and line ends of other systems are not mistaken for tags.
    Write("fair.xml", "<?xml version=\"1.0\"?>\r\n<!-- <a><a><a> -->\r\n<VL w=\"1\">"
                      "<S type=\"rect\" name=\"&lt;b&gt;/&gt;\" x='4'/><S/></VL>\r\n");
    // The scan for depth must not be too strict either. The three tags in the comment do not count
    // as nesting, the single-quoted x is a normal value, and the entities in the name are decoded
    // only by the parser, giving <b>/>.
    ASSERT_TRUE(CVazavFileQVOVector::Open(d.layer.get(), Path("fair.xml"), nullptr, nullptr));
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.At(0)->Rect().x, 4);
    EXPECT_EQ(d.At(0)->Prop().m_name, L"<b>/>");
}

TEST_F(VectorXmlFile, AFailedSaveLeavesTheOldFile)
{
    d.Add()->SetRect(1, 2, 3, 4);
    // Saving does not create missing folders; it reports failure.
    EXPECT_FALSE(CVazavFileQVOVector::Save(1, 1, d.layer.get(), Path("no/such/folder/x.xml"), true));
    // A folder in the file's place cannot be replaced.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("taken"));
    EXPECT_FALSE(CVazavFileQVOVector::Save(1, 1, d.layer.get(), Path("taken"), true));
    EXPECT_TRUE(QDir(m_dir.filePath("taken")).exists());

    Write("old.xml", "old");
    // The previous content was not XML at all, so reading one rectangle back shows that the file
    // was replaced as a whole. The listing at the end covers files only, which leaves out the
    // folder "taken" but would reveal a leftover temporary file.
    ASSERT_TRUE(CVazavFileQVOVector::Save(1, 1, d.layer.get(), Path("old.xml"), true));
    NVectorDoc back;
    ASSERT_TRUE(CVazavFileQVOVector::Open(back.layer.get(), Path("old.xml"), nullptr, nullptr));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.At(0)->Prop().m_type, VectorRect);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"old.xml"}));
}

// ---- the reader's rules for each attribute ----

TEST(VectorXmlRead, ColourReadsWithOpaqueAlpha)
{
    NVectorDoc d;
    // The text is hexadecimal without a prefix, and the alpha byte is always forced to FF:
    // 80ff0000 becomes FFFF0000. Short text fills the low digits, so "12" is a dark blue. Empty
    // text, text that is not hexadecimal and more than eight digits give black.
    const std::pair<const char*, uint32_t> cases[] = {
        {"", BLACK},
        {"c=\"ff0000\"", RED},
        {"c=\"FF0000\"", RED},
        {"c=\"80ff0000\"", RED},
        {"c=\"12\"", 0xFF000012u},
        {"c=\"\"", BLACK},
        {"c=\"red\"", BLACK},
        {"c=\"123456789\"", BLACK},
    };
    for (const auto& [attributes, colour] : cases)
        EXPECT_EQ(d.ReadOne(std::string("type=\"poly\" ") + attributes)->Prop().m_color.argb, colour)
            << attributes;
}

TEST(VectorXmlRead, CommonAttributesAndTheirDefaults)
{
    NVectorDoc d;
    CVazavVector* bare = d.ReadOne("type=\"rect\"");
    EXPECT_EQ(bare->Prop().m_name, L"");
    EXPECT_TRUE(bare->Prop().m_visible);
    EXPECT_EQ(bare->Prop().m_opacity, 255);
    EXPECT_FALSE(bare->Prop().m_aa);
    ExpectRect(*bare, 0, 0, 0, 0);

    CVazavVector* set = d.ReadOne("type=\"rect\" aa=\"true\" visible=\"false\" alpha=\"12\" name=\"n\"");
    EXPECT_TRUE(set->Prop().m_aa);
    EXPECT_FALSE(set->Prop().m_visible);
    EXPECT_EQ(set->Prop().m_opacity, 12);
    EXPECT_EQ(set->Prop().m_name, L"n");
    // Only the exact word is true.
    EXPECT_FALSE(d.ReadOne("type=\"rect\" aa=\"TRUE\"")->Prop().m_aa);
    // An absent visible means shown, but a present value other than "true" means hidden, so "1"
    // hides the object.
    EXPECT_FALSE(d.ReadOne("type=\"rect\" visible=\"1\"")->Prop().m_visible);
}

TEST(VectorXmlRead, AlphaKeepsItsLowByteOrStaysOpaque)
{
    NVectorDoc d;
    // Whole numbers keep their low byte: 300 - 256 = 44, and -1 gives 255. Text with other
    // characters, a leading space, a fraction or a value beyond 32 bits falls back to 255. Empty
    // text is the exception and gives 0, so it is not the same as a missing attribute.
    const std::pair<const char*, int> cases[] = {
        {"300", 44}, {"-1", 255}, {"0", 0}, {"+7", 7}, {"abc", 255},
        {"12%", 255}, {" 12", 255}, {"1.5", 255}, {"99999999999", 255}, {"", 0},
    };
    for (const auto& [text, alpha] : cases) {
        CVazavVector* v = d.ReadOne(std::string("type=\"rect\" x=\"3\" alpha=\"") + text + "\"");
        EXPECT_EQ(v->Prop().m_opacity, alpha) << text;
        // The rest of the object is read all the same.
        EXPECT_EQ(v->Rect().x, 3) << text;
    }
}

TEST(VectorXmlRead, ShapesFromOtherWriters)
{
    NVectorDoc d;
    // Without a type the element is a stroke, and its p list is taken in threes. The line width
    // 2.9 is cut to 2, not rounded.
    CVazavVector* stroke = d.ReadOne("p=\"1,2,0.5,3,4,1\" r=\"2.9\" a=\"9\"");
    EXPECT_EQ(stroke->Prop().m_type, VectorStroke);
    EXPECT_EQ(PointText(*stroke), "1.000000,2.000000,0.500000 3.000000,4.000000,1.000000 ");
    EXPECT_EQ(stroke->Prop().m_lineWidth, 2);
    EXPECT_EQ(stroke->Prop().m_opacity, 255);

    // The reader accepts rounding on an ellipse although the writer never stores it.
    CVazavVector* ellipse = d.ReadOne("type=\"ellipse\" round=\"true\" roundRate=\"0.3\"");
    EXPECT_TRUE(ellipse->Prop().m_round);
    EXPECT_DOUBLE_EQ(ellipse->Prop().m_roundRate, 0.3);

    // Negative sizes are turned round so that width and height end up positive: x = 50 - 10 = 40
    // with width 10, and y = 5 - 4 = 1 with height 4.
    CVazavVector* frect = d.ReadOne("type=\"frect\" x=\"50\" y=\"5\" w=\"-10\" h=\"-4\" r=\"3\"");
    ExpectRect(*frect, 40, 1, 10, 4);
    EXPECT_EQ(frect->Prop().m_lineWidth, 3);

    CVazavVector* line = d.ReadOne("type=\"line\" round=\"true\" roundRate=\"0.9\" p=\"0,0,1,1\"");
    EXPECT_FALSE(line->Prop().m_round);
    EXPECT_EQ(line->Prop().m_roundRate, 0.5);

    CVazavVector* poly = d.ReadOne("type=\"poly\" p=\"1,2\"");
    EXPECT_FALSE(poly->Prop().m_round);
    EXPECT_EQ(poly->Prop().m_roundRate, 1.0);
    EXPECT_FALSE(poly->Prop().m_evenOdd);

    // Fractions are cut toward zero, so 1.9 becomes 1 and -1.9 becomes -1, not -2.
    CVazavVector* rect = d.ReadOne("type=\"rect\" x=\"1.9\" y=\"-1.9\" w=\"5.5\" h=\"6\"");
    ExpectRect(*rect, 1, -1, 5, 6);
}

TEST(VectorXmlRead, UnknownKindsKeepTheCommonAttributes)
{
    NVectorDoc d;
    // Type names must match exactly, including case, so "RECT" is as unknown as "blob".
    for (const char* type : {"blob", "RECT", "16bpp"}) {
        CVazavVector* v = d.ReadOne(std::string("type=\"") + type + "\" name=\"q\" c=\"00ff00\" x=\"5\"");
        EXPECT_EQ(v->Prop().m_type, VectorNone) << type;
        EXPECT_EQ(v->Prop().m_name, L"q");
        EXPECT_EQ(v->Prop().m_color.argb, 0xFF00FF00u);
    }
}

TEST(VectorXmlRead, ImageAttributesWithoutPixels)
{
    NVectorDoc d;
    // The element promises 4 x 4 pixels at 32 bits, but no chunk reader is passed, so the object
    // ends as VectorNone whatever the attributes say.
    CVazavVector* bare = d.ReadOne("type=\"img\" x=\"5\" bpp=\"32\" width=\"4\" height=\"4\"");
    EXPECT_EQ(bare->Prop().m_type, VectorNone);
    // Missing resolution and zoom give the construction values, never a division by 0.
    EXPECT_EQ(bare->Prop().m_imageDpi, 600);
    EXPECT_EQ(bare->Prop().m_zoomX, 1.0);
    EXPECT_EQ(bare->Prop().m_zoomY, 1.0);

    // Resolution, zoom and repeat are still stored on the object when its pixels are missing.
    CVazavVector* set = d.ReadOne(
        "type=\"img\" dpi=\"300\" zoomx=\"0.5\" zoomy=\"2.25\" repeatx=\"3\" repeaty=\"4\"");
    EXPECT_EQ(set->Prop().m_imageDpi, 300);
    EXPECT_EQ(set->Prop().m_zoomX, 0.5);
    EXPECT_EQ(set->Prop().m_zoomY, 2.25);
    EXPECT_EQ(set->Prop().m_repeatX, 3);
    EXPECT_EQ(set->Prop().m_repeatY, 4);
}

TEST(VectorXmlRead, ComicTemplateInfo)
{
    TiXmlElement e("S");
    e.SetAttribute("innerWidth", "1.5");
    e.SetAttribute("outerHeight", "36.4");
    e.SetAttribute("open", "true");
    e.SetAttribute("openOffset", "-2");
    TComicTemplate t;
    CVazavFileQVOVector::GetComicTemplateInfo(&e, t);
    EXPECT_EQ(t.m_innerWidth, 1.5);
    EXPECT_EQ(t.m_innerHeight, 0.0);
    EXPECT_EQ(t.m_outerWidth, 0.0);
    EXPECT_EQ(t.m_outerHeight, 36.4);
    EXPECT_EQ(t.m_cutSize, 0.0);
    EXPECT_TRUE(t.m_open);
    EXPECT_EQ(t.m_openOffset, -2.0);

    for (const char* open : {"false", "yes", "True", ""}) {
        e.SetAttribute("open", open);
        // Set again before each call, so that a false afterwards must come from the call and not
        // from the round before.
        t.m_open = true;
        CVazavFileQVOVector::GetComicTemplateInfo(&e, t);
        EXPECT_FALSE(t.m_open) << open;
    }
    // Every field is assigned, absent ones as 0.
    TComicTemplate none;
    CVazavFileQVOVector::GetComicTemplateInfo(nullptr, none);
    EXPECT_EQ(none.m_innerWidth, 0.0);
    EXPECT_EQ(none.m_cutSize, 0.0);
}

// The callback receives nothing but its info argument, so the counts live outside the test and
// have to be reset before each use.
int g_steps = 0;
int g_stepCount = 0;

bool CountingCallback(CCallbackInfo info)
{
    if (info.kind == CCallbackInfo::KIND_STEP) {
        ++g_steps;
        g_stepCount = info.stepCount;
    }
    // False asks the caller to stop; the test below relies on the reader ignoring it.
    return false;
}

TEST(VectorXmlRead, ProgressCannotStopTheReading)
{
    NVectorDoc d;
    TiXmlDocument doc;
    doc.Parse("<Layer><S type=\"rect\"/><Other/><S type=\"poly\"/><S/></Layer>");
    g_steps = g_stepCount = 0;
    // The last report long enough ago that the first step is due.
    CCallbackInfo::gLastCallbacked = NTick() - 1000;
    ASSERT_TRUE(CVazavFileQVOVector::Open(d.layer.get(), doc.RootElement(), nullptr, "",
                                          nullptr, CountingCallback));
    // The callback said stop, and every object was read anyway.
    EXPECT_EQ(d.Count(), 3);
    // Reports are limited by time, so only the first one is certain. The total of 3 counts the "S"
    // elements and leaves out the Other element between them.
    EXPECT_GE(g_steps, 1);
    EXPECT_EQ(g_stepCount, 3);
}

// ---- number forms ----

TEST(VectorXmlNumbers, DecimalForm)
{
    // At most three decimals, rounded, with trailing zeros removed: 1.23456 gives 1.235 and 0.0005
    // gives 0.001. Large values never switch to an exponent, a result of zero never carries a
    // minus sign, and infinity or not-a-number is written as 0 so that the file always holds a
    // readable number.
    const std::pair<double, const char*> cases[] = {
        {2, "2"},        {2.5, "2.5"},     {0.25, "0.25"},     {1.23456, "1.235"},
        {3.00004, "3"},  {-1.5, "-1.5"},   {-0.00001, "0"},    {1.1, "1.1"},
        {-2.75, "-2.75"}, {0, "0"},        {-0.0, "0"},        {-7, "-7"},
        {16777216, "16777216"}, {1e12, "1000000000000"}, {0.0005, "0.001"},
        {std::nan(""), "0"}, {HUGE_VAL, "0"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(CVazavFileQVOVector::ToString(v), text) << v;
}

TEST(VectorXmlNumbers, PrecisionLimitsTruncateTowardZero)
{
    struct NCase {
        void (*limit)(double&);
        double in, out;
    };
    // The three limits keep steps of 1/8, 1/128 and 1/1024. For example 1.3 * 8 = 10.4 is cut to
    // 10, and 10 / 8 = 1.25; 0.0009 * 1024 = 0.92 is cut to 0. The steps are powers of two, so the
    // results are exact and can be compared without tolerance.
    const NCase cases[] = {
        {CVazavFileQVOVector::PrecLimit1, 1.3, 1.25},
        {CVazavFileQVOVector::PrecLimit1, -1.3, -1.25},
        {CVazavFileQVOVector::PrecLimit1, 2.0, 2.0},
        {CVazavFileQVOVector::PrecLimit2, 0.01, 1.0 / 128},
        {CVazavFileQVOVector::PrecLimit2, -0.01, -1.0 / 128},
        {CVazavFileQVOVector::PrecLimit3, 0.001, 1.0 / 1024},
        {CVazavFileQVOVector::PrecLimit3, 0.0009, 0.0},
        // Beyond the 32-bit range the value stops at its end, and not-a-number is 0.
        {CVazavFileQVOVector::PrecLimit1, 1e300, 2147483647.0 / 8},
        {CVazavFileQVOVector::PrecLimit1, std::nan(""), 0.0},
    };
    for (const NCase& c : cases) {
        double v = c.in;
        c.limit(v);
        EXPECT_EQ(v, c.out) << c.in;
    }
}

// A locale whose decimal mark is a comma, as many users have.
struct NCommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits, so a stream using this locale would print 12345 as 12.345, which
    // reads as a fraction in the file.
    std::string do_grouping() const override { return "\3"; }
};

TEST(VectorXmlNumbers, UserLocaleChangesNothing)
{
    // The locale takes ownership of the facet, so it is not deleted here. The call returns the
    // previous global locale, which is needed for restoring it.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new NCommaDecimal));
    NVectorDoc src, dst;
    CVazavVector* v = src.Add();
    // 1.5 and 0.375 would expose a comma as decimal mark, and 12345 would expose digit grouping.
    v->SetPolygon({{1.5, 12345}}, true, 0.375);
    TiXmlElement layer("Layer");
    CVazavFileQVOVector::Save(src.layer.get(), layer, true, nullptr, "");
    const std::string attributes = AttributeList(layer.FirstChildElement());
    CVazavFileQVOVector::Open(dst.layer.get(), &layer, nullptr, "", nullptr, nullptr);
    // Restored before the first check, so a failing ASSERT cannot leave the comma locale behind
    // for later tests. Both Save and Open have already run under it by then.
    std::locale::global(saved);
    EXPECT_EQ(attributes,
              "aa=false;name=;visible=true;alpha=255;type=poly;round=true;roundRate=0.375;"
              "oddEven=false;p=1.5,12345");
    ASSERT_EQ(dst.Count(), 1);
    EXPECT_EQ(dst.At(0)->Prop().m_roundRate, 0.375);
    EXPECT_EQ(PointText(*dst.At(0)), "1.500000,12345.000000 ");
}

} // namespace
