// A 3D scene the editor lets a user make always reopens from its saved document: a
// scene too much to draw whole within the open's drawing bound opens drawn in part,
// named in the result, with every object and setting it was saved with; a scene
// within the bound opens drawn whole with nothing to say.
#include "_vazav/heron/heron_document.h"
#include "_vazav/heron/heron_manager.h"
#include "tests/_vazav/heron/scene3d_documents.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

struct NSceneCase {
    const char* label;
    int side;
    int boxes;
    int divisions;
    bool drawnWhole;
};

void PrintTo(const NSceneCase& s, std::ostream* os) { *os << s.label; }

class Scene3DReopen : public ::testing::TestWithParam<NSceneCase> {};

TEST_P(Scene3DReopen, TheSavedDocumentOpensWithTheWholeScene)
{
    const NSceneCase& s = GetParam();
    ASSERT_TRUE(Vector3DDrawable(s.side, s.side));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring path = dir.filePath("scene.qvp").toStdWString();
    HeronManager m;
    {
        HeronCanvas made(&m);
        made.Initialize(s.side, s.side, Layer32Bpp, 72);
        ASSERT_TRUE(AddBoxScene(made, s.side, s.boxes, s.divisions));
        ASSERT_TRUE(HeronDocument::Save(made, path, THeronSaveFormat::Qvp).Ok());
    }

    HeronCanvas opened(&m);
    opened.Initialize(16, 16, Layer32Bpp, 72);
    const NHeronFileResult r = HeronDocument::Open(opened, path);
    ASSERT_TRUE(r.Ok()) << s.label << ": " << r.message.toStdString();
    const CVazavVector* v = SceneObject(opened);
    ASSERT_NE(v, nullptr) << s.label;
    EXPECT_EQ(v->Objects3D()->Count(), s.boxes) << s.label;
    const CObject3D* last = v->Objects3D()->Item(s.boxes - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->divlong, s.divisions);
    EXPECT_DOUBLE_EQ(last->box.x, BoxSize(s.boxes - 1, s.boxes));
    EXPECT_TRUE(v->Scene3D().shadowing);
    EXPECT_EQ(v->Img32().Width(), s.side) << s.label;
    EXPECT_EQ(v->Img32().Height(), s.side) << s.label;
    // Past the open the scene is drawn without the file's bound.
    EXPECT_EQ(v->Scene3D().workLimit, UINT64_MAX);

    if (s.drawnWhole) {
        EXPECT_TRUE(r.partlyDrawnLayers.isEmpty()) << s.label;
        EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    } else {
        EXPECT_EQ(r.partlyDrawnLayers, QStringList{QString::fromWCharArray(SceneLayerName())}) << s.label;
        EXPECT_EQ(r.message, PartlyDrawnText({QString::fromWCharArray(SceneLayerName())}));
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Scene3DReopen,
                         ::testing::Values(
                             // The editor's most objects, each with its most division lines, over the largest
                             // picture a 3D object may have.
                             NSceneCase{"largest", 8192, CObjects3DList::CAPACITY, CScene3D::DIV_MAX, false},
                             NSceneCase{"small", 640, 4, 10, true}));

} // namespace
} // namespace zelk::test
