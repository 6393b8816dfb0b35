// The vector-layer reader under an open budget: each kind of object is charged at
// least what it keeps once read, a budget without that room refuses the object
// and the read, and the objects read before it stay whole.
#include "tests/_vazav/qvp/vector_xml_test_util.h"

#include "_vazav/qvp/qvo_open_budget.h"
#include "tests/_vazav/document/document_test_util.h"
#include "zelk/core/pac.h"
#include "zelk/scene3d/mesh3d.h"

#include <QTemporaryDir>

#include <string>

using namespace zelk;
using namespace zelk::test;

namespace {

std::string Repeat(const std::string& item, int n)
{
    std::string out;
    out.reserve(item.size() * size_t(n));
    for (int i = 0; i < n; ++i) out += item;
    return out;
}

std::string Stroke(int points) { return "<S p=\"" + Repeat("1,2,3,", points) + "\"/>"; }

std::string TextObject(int lines, int chars)
{
    return "<S type=\"text\" unit=\"pixel\" cs=\"3\" cm=\"0\" lm=\"0\">" +
           Repeat("<Line text=\"" + std::string(size_t(chars), 'a') + "\"/>", lines) + "</S>";
}

std::string Scene(int w, int h, const std::string& objects)
{
    return "<S type=\"3d\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
           "\"><Objects>" + objects + "</Objects></S>";
}

std::string Mesh(int vertices, int faces)
{
    return "<Object type=\"obj\" x=\"1\" y=\"1\" z=\"1\"><Vertices>" +
           Repeat("<Vertex x=\"1\" y=\"2\" z=\"3\"/>", vertices) + "</Vertices><Mesh>" +
           Repeat("<Face num=\"3\" idx0=\"0\" idx1=\"1\" idx2=\"2\"/>", faces) + "</Mesh></Object>";
}

struct NKind {
    const char* name;
    std::string xml;
    // What the object holds once read, counted by hand from what the element asks for.
    uint64_t held;
};

TEST(VectorXmlBudget, EachKindIsChargedWhatItHoldsAndRefusedWithoutRoom)
{
    const NKind kinds[] = {
        {"stroke of 2000 points", Stroke(2000), 2000 * sizeof(CVectorStrokePoint)},
        {"polygon of 3000 points", "<S type=\"poly\" p=\"" + Repeat("1,2,", 3000) + "\"/>",
         3000 * sizeof(CVector2<double>)},
        {"line of 3000 points", "<S type=\"line\" r=\"2\" p=\"" + Repeat("1,2,", 3000) + "\"/>",
         3000 * sizeof(CVector2<double>)},
        {"text of 300 lines of 400 letters", TextObject(300, 400), 300 * 400 * sizeof(wchar_t)},
        {"scene picture of 1000 x 900", Scene(1000, 900, ""), 1000 * 900 * sizeof(TBpp32)},
        {"mesh of 4000 vertices and 2000 faces", Scene(0, 0, Mesh(4000, 2000)),
         4000 * sizeof(CVertex3D) + 2000 * sizeof(CFace3D)},
        // Eight vertices a step.
        {"stairway of the most steps", Scene(0, 0, "<Object type=\"stairway\" x=\"1\" y=\"1\" z=\"1\" n=\"99999\"/>"),
         8 * uint64_t(CVertices3D::STAIRWAY_MAX_STEPS) * sizeof(CVertex3D)},
    };
    for (const NKind& k : kinds) {
        SCOPED_TRACE(k.name);
        {
            NVectorDoc d;
            CQvoOpenBudget budget = Leaving(uint64_t(1) << 30);
            const uint64_t before = budget.Spent();
            ASSERT_TRUE(ReadWith(d, k.xml, budget));
            EXPECT_EQ(d.Count(), 1);
            EXPECT_GE(budget.Spent() - before, k.held);
            EXPECT_FALSE(budget.Exhausted());
        }
        for (const uint64_t room : {k.held / 2, uint64_t(0)}) {
            NVectorDoc d;
            CQvoOpenBudget budget = Leaving(room);
            EXPECT_FALSE(ReadWith(d, k.xml, budget)) << room;
            EXPECT_TRUE(budget.Exhausted());
            // Half an object is not kept.
            EXPECT_EQ(d.Count(), 0) << room;
        }
    }
}

// The drawing of a scene goes once it is done: only the picture kept stays charged.
TEST(VectorXmlBudget, SceneDrawingIsGivenBack)
{
    NVectorDoc d;
    CQvoOpenBudget budget = Leaving(uint64_t(1) << 30);
    const uint64_t before = budget.Spent();
    ASSERT_TRUE(ReadWith(d, Scene(2000, 2000, ""), budget));
    ASSERT_EQ(d.At(0)->Img32().Width(), 2000);
    const uint64_t picture = 2000 * 2000 * sizeof(TBpp32);
    EXPECT_GE(budget.Spent() - before, picture);
    // The kept picture, the tables and the layer tiles the scene covers; not the
    // two flat pictures it was drawn through.
    EXPECT_LT(budget.Spent() - before, 2 * picture);
}

TEST(VectorXmlBudget, ObjectsBeforeTheRefusalStayWhole)
{
    uint64_t first = 0;
    {
        NVectorDoc d;
        CQvoOpenBudget budget = Leaving(uint64_t(1) << 30);
        const uint64_t before = budget.Spent();
        ASSERT_TRUE(ReadWith(d, Stroke(100), budget));
        first = budget.Spent() - before;
    }
    NVectorDoc d;
    CQvoOpenBudget budget = Leaving(first);
    EXPECT_FALSE(ReadWith(d, Stroke(100) + Stroke(5000) + Stroke(100), budget));
    ASSERT_EQ(d.Count(), 1);
    EXPECT_EQ(d.At(0)->StrokePoints().size(), size_t(100));
    EXPECT_EQ(d.List().current(), 0);
}

// More objects than a full list holds are not charged: the list takes none of them.
TEST(VectorXmlBudget, ElementsPastAFullListCostNothing)
{
    const std::string rect = "<S type=\"rect\" x=\"1\" y=\"1\" w=\"2\" h=\"2\"/>";
    uint64_t full = 0, more = 0;
    for (const int n : {1024, 3000}) {
        NVectorDoc d;
        CQvoOpenBudget budget = Leaving(uint64_t(1) << 30);
        const uint64_t before = budget.Spent();
        ASSERT_TRUE(ReadWith(d, Repeat(rect, n), budget));
        EXPECT_EQ(d.Count(), 1024);
        (n == 1024 ? full : more) = budget.Spent() - before;
    }
    EXPECT_EQ(full, more);
    EXPECT_GE(full, 1024 * sizeof(CVazavVector));
}

// Lines of a text layer's balloon are charged through the same reader.
TEST(VectorXmlBudget, TextLinesStopWhereTheBudgetEnds)
{
    TiXmlDocument doc;
    doc.Parse(("<Layer type=\"text\">" + Repeat("<Line text=\"" + std::string(1000, 'b') + "\"/>", 50) + "</Layer>").c_str());
    ASSERT_FALSE(doc.Error());
    for (const uint64_t lines : {uint64_t(0), uint64_t(10), uint64_t(50)}) {
        CQvoOpenBudget budget = Leaving(lines == 50 ? uint64_t(1) << 30 : lines * 1001 * sizeof(wchar_t));
        CTextBalloon balloon;
        CVazavFileQVOVector::GetTextProperty(doc.RootElement(), balloon, nullptr, &budget);
        EXPECT_LE(uint64_t(balloon.LineNum()), lines) << lines;
        EXPECT_EQ(budget.Exhausted(), lines < 50) << lines;
        if (lines == 50) {
            EXPECT_EQ(balloon.LineNum(), 50);
        }
    }
}

// Image objects from a package written by our writer: the pixels are charged before
// they are made, and the refused object is not kept.
TEST(VectorXmlBudget, ImagePixelsFromThePackage)
{
    QTemporaryDir dir;
    const std::wstring pack = dir.filePath("pack.bin").toStdWString();
    NVectorDoc src;
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(700, 500));
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x) Poke(img, x, y, MakeBpp32(0xFF000000u | uint32_t(x * 7919 + y * 104729)));
    ASSERT_TRUE(src.Add()->SetImg32(img, VectorImage));
    TiXmlElement layer("Layer");
    {
        CPackerEncode packer;
        ASSERT_TRUE(packer.Open(pack));
        if (!CVazavFileQVOVector::Save(src.layer.get(), layer, true, &packer, "v")) GTEST_SKIP() << "no row stream writer";
        ASSERT_TRUE(packer.Save());
    }
    CPackerDecode decoder;
    ASSERT_TRUE(decoder.Open(pack));
    const uint64_t pixels = 700 * 500 * sizeof(TBpp32);
    for (const uint64_t room : {uint64_t(1) << 30, pixels, uint64_t(0)}) {
        SCOPED_TRACE(room);
        NVectorDoc d;
        CQvoOpenBudget budget = Leaving(room);
        const uint64_t before = budget.Spent();
        const bool ok = CVazavFileQVOVector::Open(d.layer.get(), &layer, &decoder, "v", nullptr, nullptr, &budget);
        const bool fits = room > pixels;
        EXPECT_EQ(ok, fits);
        EXPECT_EQ(budget.Exhausted(), !fits);
        ASSERT_EQ(d.Count(), fits ? 1 : 0);
        if (!fits) continue;
        // The unpacked record and the pixels the object keeps.
        EXPECT_GE(budget.Spent() - before, 2 * pixels);
        EXPECT_EQ(Peek(d.At(0)->Img32(), 699, 499).argb, Peek(img, 699, 499).argb);
    }
}

} // namespace
