// The vector-layer reader on damaged or hostile XML: numbers that are no numbers or
// far out of range, point lists of odd shape or huge length, too many objects.
// Whatever arrives, the objects stay within the object limits and reading goes on.
#include "tests/_vazav/qvp/vector_xml_test_util.h"

#include <cmath>

using namespace zelk;
using namespace zelk::test;

namespace {

// The coordinate limit as an int, to compare with the int members of Rect(). The point list cases
// below spell the same limit out as 16777216.
const int MAXC = int(VECTOR_COORD_MAX);

// An attribute counts as a number only if its whole text is one, so a space, a unit or a second
// sign gives 0 here. Size is judged separately: 1e300 is a finite double and is clamped to the
// limit, while 1e999 overflows to infinity and reads as absent.
TEST(VectorXmlHostile, NumbersThatAreNotExactlyOneNumberReadAsAbsent)
{
    const std::pair<const char*, int> cases[] = {
        {"7", 7},       {"+5", 5},         {"-5", -5},       {"1e3", 1000},   {"5.", 5},
        {"1e999", 0},   {"-1e999", 0},     {"nan", 0},       {"inf", 0},      {" 5", 0},
        {"5 ", 0},      {"5%", 0},         {"0x10", 0},      {"--5", 0},      {"+-5", 0},
        {"5,5", 0},     {"1e3e3", 0},      {"five", 0},
        {"99999999999", MAXC}, {"-99999999999", -MAXC}, {"1e300", MAXC},
    };
    NVectorDoc d;
    for (const auto& [text, x] : cases) {
        // The good y beside each x shows that a bad attribute does not spoil its neighbour.
        CVazavVector* v = d.ReadOne(std::string("type=\"rect\" y=\"2\" x=\"") + text + "\"");
        ASSERT_NE(v, nullptr) << text;
        EXPECT_EQ(v->Rect().x, x) << text;
        EXPECT_EQ(v->Rect().y, 2) << text;
    }
}

TEST(VectorXmlHostile, PointListsOfAnyShape)
{
    // Empty fields are skipped, but a field with bad text keeps its place as 0. So ",,1,,2," is
    // the point 1,2, and in "1,x,3,4" the x becomes 0 and 3,4 still pair up. A number left without
    // a partner at the end is dropped.
    const std::pair<const char*, const char*> polygon[] = {
        {"", ""},
        {"1,2,3", "1,2 "},
        {",,1,,2,", "1,2 "},
        {"1,x,3,4", "1,0 3,4 "},
        {" 1,2", "0,2 "},
        {"1e999,2,nan,4", "0,2 0,4 "},
        {"99999999999,-99999999999", "16777216,-16777216 "},
        {",,,", ""},
    };
    NVectorDoc d;
    // Prints both point lists, pairs first and then triples, so points that land in the wrong list
    // also break the comparison.
    auto text = [](const CVazavVector& v) {
        std::string s;
        for (const auto& p : v.Points()) s += std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " ";
        for (const auto& p : v.StrokePoints())
            s += std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," +
                 std::to_string(int(p.value)) + " ";
        return s;
    };
    for (const auto& [list, points] : polygon) {
        for (const char* kind : {"poly", "frame", "line"}) {
            CVazavVector* v = d.ReadOne(std::string("type=\"") + kind + "\" p=\"" + list + "\"");
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(text(*v), points) << kind << " " << list;
        }
    }
    // Without a type attribute the element is a stroke, whose points take three numbers: of
    // "1,2,3,4,5" the first three make a point and the 4 and 5 are dropped.
    const std::pair<const char*, const char*> stroke[] = {
        {"1,2,3,4,5", "1,2,3 "},
        {"1,2", ""},
        {"1,2,nan", "1,2,0 "},
        {"1,,2,,3,,", "1,2,3 "},
    };
    for (const auto& [list, points] : stroke) {
        CVazavVector* v = d.ReadOne(std::string("p=\"") + list + "\"");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(text(*v), points) << list;
    }
}

TEST(VectorXmlHostile, PointListStopsAtThePointLimit)
{
    std::string list;
    // Three points past the limit, at four characters each; the surplus is cut off and the object
    // is still made.
    const int n = VECTOR_MAX_POINTS + 3;
    list.reserve(size_t(n) * 4);
    for (int i = 0; i < n; ++i) list += "1,2,";
    NVectorDoc d;
    CVazavVector* poly = d.ReadOne("type=\"poly\" p=\"" + list + "\"");
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->Points().size(), size_t(VECTOR_MAX_POINTS));
}

TEST(VectorXmlHostile, AtMostAFullObjectList)
{
    std::string xml = "<Layer>";
    // x carries the element's index, so Rect().x later tells which element filled a slot.
    for (int i = 0; i < 1030; ++i) xml += "<S type=\"rect\" x=\"" + std::to_string(i) + "\"/>";
    xml += "</Layer>";

    NVectorDoc empty;
    EXPECT_TRUE(empty.Read(xml));
    ASSERT_EQ(empty.Count(), 1024);
    EXPECT_EQ(empty.At(1023)->Rect().x, 1023);
    // After the read only the last object added is selected.
    EXPECT_EQ(empty.List().select_list(), std::vector<int>({1023}));

    // A layer that already holds objects takes only what room is left.
    NVectorDoc busy;
    // 1000 objects leave room for 24, so elements 0 to 23 go in and the last slot, 1023, holds x =
    // 23.
    for (int i = 0; i < 1000; ++i) busy.Add();
    EXPECT_TRUE(busy.Read(xml));
    ASSERT_EQ(busy.Count(), 1024);
    EXPECT_EQ(busy.At(1023)->Rect().x, 23);
}

// Finite values out of range move to the nearest limit; nan and infinity give the field's default
// instead, which is 0 for widths but 1.0 for zoom and round rate.
TEST(VectorXmlHostile, FieldsBroughtIntoTheirRanges)
{
    NVectorDoc d;
    EXPECT_EQ(d.ReadOne("type=\"line\" r=\"1e9\"")->Prop().m_lineWidth, VECTOR_MAX_LINE_WIDTH);
    EXPECT_EQ(d.ReadOne("type=\"frame\" r=\"-5\"")->Prop().m_lineWidth, 0);
    EXPECT_EQ(d.ReadOne("r=\"nan\"")->Prop().m_lineWidth, 0);
    EXPECT_EQ(d.ReadOne("type=\"frect\" r=\"99999999999\"")->Prop().m_lineWidth, VECTOR_MAX_LINE_WIDTH);

    CVazavVector* low = d.ReadOne("type=\"img\" dpi=\"0\" zoomx=\"0\" zoomy=\"-3\" repeatx=\"-3\" repeaty=\"0\"");
    EXPECT_EQ(low->Prop().m_imageDpi, VECTOR_MIN_DPI);
    EXPECT_EQ(low->Prop().m_zoomX, VECTOR_MIN_ZOOM);
    EXPECT_EQ(low->Prop().m_zoomY, VECTOR_MIN_ZOOM);
    EXPECT_EQ(low->Prop().m_repeatX, 1);
    EXPECT_EQ(low->Prop().m_repeatY, 1);
    // The two repeats differ on purpose: 100000 fits an int and is clamped to the maximum, while
    // 99999999999 does not fit and gives 1. The dpi of 2000000000 still fits, so it is clamped
    // too.
    CVazavVector* high = d.ReadOne(
        "type=\"img\" dpi=\"2000000000\" zoomx=\"1e300\" zoomy=\"nan\" repeatx=\"100000\" repeaty=\"99999999999\"");
    EXPECT_EQ(high->Prop().m_imageDpi, VECTOR_MAX_DPI);
    EXPECT_EQ(high->Prop().m_zoomX, VECTOR_MAX_ZOOM);
    EXPECT_EQ(high->Prop().m_zoomY, 1.0);
    EXPECT_EQ(high->Prop().m_repeatX, VECTOR_MAX_REPEAT);
    EXPECT_EQ(high->Prop().m_repeatY, 1);

    CVazavVector* stroke = d.ReadOne("m=\"1e999\" p=\"1,2,3\"");
    EXPECT_EQ(stroke->Prop().m_strokeValue, 0.0);
    CVazavVector* rate = d.ReadOne("type=\"rect\" round=\"true\" roundRate=\"nan\"");
    EXPECT_EQ(rate->Prop().m_roundRate, 1.0);

    CVazavVector* comic = d.ReadOne("type=\"comic\" innerWidth=\"nan\" outerWidth=\"1e300\" cutSize=\"-1e300\"");
    EXPECT_EQ(comic->Prop().m_comic.m_innerWidth, 0.0);
    EXPECT_EQ(comic->Prop().m_comic.m_outerWidth, VECTOR_COORD_MAX);
    EXPECT_EQ(comic->Prop().m_comic.m_cutSize, -VECTOR_COORD_MAX);
}

TEST(VectorXmlHostile, OnlyDirectSChildrenAreObjects)
{
    NVectorDoc d;
    // The nested S, the text, the comment and the lower-case s are all passed over, leaving the
    // poly as the one object.
    EXPECT_TRUE(d.Read("<Layer><G><S type=\"rect\"/></G>text<!-- c --><s type=\"rect\"/><S type=\"poly\"/></Layer>"));
    ASSERT_EQ(d.Count(), 1);
    EXPECT_EQ(d.At(0)->Prop().m_type, VectorPoly);
    // Reading adds to what the layer holds, so an empty container leaves the earlier object in
    // place.
    EXPECT_TRUE(d.Read("<Layer/>"));
    EXPECT_EQ(d.Count(), 1);
    // No layer or no container: nothing to do, nothing broken.
    EXPECT_TRUE(CVazavFileQVOVector::Open(d.layer.get(), nullptr, nullptr, "", nullptr, nullptr));
    TiXmlElement e("Layer");
    EXPECT_TRUE(CVazavFileQVOVector::Open(nullptr, &e, nullptr, "", nullptr, nullptr));
}

} // namespace
