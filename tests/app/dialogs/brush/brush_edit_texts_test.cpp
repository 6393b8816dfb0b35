// The brush editor's texts, the captions of the parameter rows per brush type, and
// the texture list read from a folder of real files.
#include "app/dialogs/brush/brush_edit_texts.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/layer/layer.h"
#include "tests/_vazav/qvp/qvp_test_util.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Looks up ids one by one: an id that has a text must give exactly that text, and any other int
// must give an empty string rather than fail.
TEST(BrushEditTexts, IdsGiveTheirEnglishTextAndGapsGiveNothing)
{
    const std::pair<int, const char*> known[] = {
        {0, "Name"},
        {9, "Edit Brush"},
        {33, "Edge Pen"},
        {49, "Option"},
        {50, "Pen Pressure Correction"},
        {58, "If there are multiple materials, it will be drawn repeatedly from the first material"},
        {60, "Texture"},
        {84, "Ink Pool Shape"},
        {90, "Ink Pool"},
        {91, "Drawn Lettering"},
        {100, "All Layers"},
        {101, "Revert to Original Settings"},
        {104, "Material"},
    };
    for (const auto& k : known) EXPECT_EQ(BrushEditStr(k.first), QString(k.second)) << k.first;
    // The holes lie between ids that have texts, 105 comes right after the highest id checked
    // above, and -1 and 1000 lie far outside, so the lookup has to cope with any int.
    for (int id : {59, 85, 86, 87, 88, 89, 92, 95, 99, 105, -1, 1000})
        EXPECT_TRUE(BrushEditStr(id).isEmpty()) << id;
}

// One brush type with the rows whose caption or tooltip it changes; two empty maps mean that its
// rows stay as they were.
struct NCaptionCase {
    zelk::TBrushType type;
    // Row -> caption; rows not named keep the slot's label.
    std::map<int, QString> captions;
    // Row -> tooltip. Unlike a caption, a row not named here has no fallback: its tooltip must be
    // empty.
    std::map<int, QString> tooltips;
};

TEST(BrushEditTexts, OptionCaptionsPerType)
{
    const QString rotAlong = "Rotate Along", rotAngle = "Rotate Angle", rotRandom = "Rotate Random";
    // Rows are slot indices of the type, so one caption can sit in different rows: "Rotate Random
    // 2" is row 7 for BrushBitmap but row 6 for BrushBitmapWC, and its tooltip moves with it. A
    // slot inserted or moved in a type shifts the rows after it here too.
    const NCaptionCase cases[] = {
        {zelk::BrushWC, {{0, "Color Mixing Level"}, {1, "Complement"}}, {}},
        {zelk::BrushEraser, {{0, "All Layers"}}, {}},
        {zelk::BrushEdge, {{0, "Edge Width (%)"}, {1, "Color Swap"}}, {}},
        {zelk::BrushEdge2, {{0, "Edge Width (px)"}, {1, "Color Swap"}}, {}},
        {zelk::BrushBlur, {{0, "Blur Intensity"}}, {}},
        {zelk::BrushFinger, {{0, "Softness"}}, {}},
        {zelk::BrushBitmap,
         {{0, "Brush Spacing"},
          {1, rotAlong},
          {2, rotAngle},
          {3, rotRandom},
          {4, "Apply Foreground Color"},
          {5, "Color Jitter"},
          {6, "Hue Jitter"},
          {7, "Rotate Random 2"},
          {8, "Material Random"}},
         {{3, "Rotation of Drawing Unit"}, {7, "Rotation in Stroke Units"}}},
        {zelk::BrushBitmapWC,
         {{0, "Brush Spacing"},
          {1, rotAlong},
          {2, rotAngle},
          {3, rotRandom},
          {4, "Color Mixing Level"},
          {5, "Complement"},
          {6, "Rotate Random 2"},
          {7, "Material Random"}},
         {{3, "Rotation of Drawing Unit"}, {6, "Rotation in Stroke Units"}}},
        {zelk::BrushScatter,
         {{0, "Scatter Strength"},
          {1, "Particle Size"},
          {2, "Particle Random"},
          {3, rotAlong},
          {4, rotAngle},
          {5, rotRandom},
          {6, "Apply Foreground Color"},
          {7, "Color Jitter"},
          {8, "Hue Jitter"}},
         {}},
        {zelk::BrushScatterWC,
         {{0, "Scatter Strength"},
          {1, "Particle Size"},
          {2, "Particle Random"},
          {3, rotAlong},
          {4, rotAngle},
          {5, rotRandom},
          {6, "Color Mixing Level"},
          {7, "Complement"}},
         {}},
        {zelk::BrushScatterMix,
         {{0, "Scatter Strength"},
          {1, "Particle Size"},
          {2, "Particle Random"},
          {3, rotAlong},
          {4, rotAngle},
          {5, rotRandom}},
         {}},
        {zelk::BrushPattern, {{0, "Apply Foreground Color"}, {1, "Tone"}}, {}},
        {zelk::BrushRoller,
         {{0, "Apply Foreground Color"},
          {1, "Hue"},
          {2, "Hue Jitter"},
          {3, "Draw Once"},
          {4, "Repeated"},
          {5, "Random Order"}},
         {{4, "If there are multiple materials, it will be drawn repeatedly from the first material"},
          {5, "When there are multiple materials, the materials are drawn randomly"}}},
        {zelk::BrushPen, {}, {}},
        {zelk::BrushMix, {}, {}},
        {zelk::BrushProgram, {}, {}},
    };
    for (const NCaptionCase& c : cases) {
        zelk::CBrushInfo brush;
        brush.SetType(c.type);
        // The labels have no parent widget, so these pointers own them and free them after each
        // type; the plain array beside them is just the form the call takes.
        std::unique_ptr<QLabel> owned[10];
        QLabel* labels[10];
        for (int i = 0; i < 10; ++i) {
            // Each label starts with its slot's own text, read after the type is set, so a row the
            // call leaves alone still matches the slot below.
            owned[i] = std::make_unique<QLabel>(QString::fromStdWString(brush.m_prop.m_label[i]));
            labels[i] = owned[i].get();
        }
        ApplyBrushOptionCaptions(brush, labels);
        // Checks all ten rows, not just the named ones, so a caption put in the wrong row fails.
        // For BrushEraser, row 0 must read "All Layers" while rows 1 to 9 keep their slot labels
        // and have no tooltip.
        for (int i = 0; i < 10; ++i) {
            const auto caption = c.captions.find(i);
            const QString expected = caption != c.captions.end()
                                         ? caption->second
                                         : QString::fromStdWString(brush.m_prop.m_label[i]);
            EXPECT_EQ(labels[i]->text(), expected) << "type " << c.type << " row " << i;
            const auto tip = c.tooltips.find(i);
            EXPECT_EQ(labels[i]->toolTip(), tip != c.tooltips.end() ? tip->second : QString())
                << "type " << c.type << " row " << i;
        }
    }
}

TEST(BrushEditTexts, TextureListTakesPackagesAndPicturesByName)
{
    zelk::test::NTempFolder tmp;
    {
        zelk::test::NEngine e;
        e->Initialize(16, 16);
        zelk::CVazavLayer* layer = e->AddLayer8(nullptr, false, 0);
        ASSERT_NE(layer, nullptr);
        // The name carries only an "en:" text, while the list is later filled with "ja:"; the
        // expected "Canvas grain" shows that the English text is then used, without its prefix.
        layer->SetName(L"en:Canvas grain");
        layer->OnUpdate(true);
        layer->Edit();
        zelk::CQVOSaveInfo info;
        ASSERT_TRUE(zelk::CVazavFileQVP::Save(&*e, tmp.Path(L"a.qvp"), &info));
    }
    const QString folder = tmp.dir.path();
    // None of these holds real content. The pictures are still listed, so their file name is
    // enough; c.txt is left out by its extension, and D.PNG shows that the extension's case does
    // not matter.
    for (const char* name : {"b.png", "c.txt", "D.PNG", "e.qvp"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not really a picture");
    }
    // Both the paths and the combo start with an old entry, which must be gone after the fill
    // instead of staying in front of the new ones.
    std::vector<QString> paths = {"stale"};
    QComboBox combo;
    combo.addItem("stale");
    FillTextureComboFrom(folder, paths, &combo, "ja:");
    // An unreadable package still gets an entry, with the empty name.
    const QStringList texts = {"---", "Canvas grain", "b.png", "D.PNG", ""};
    // The combo and the paths run in parallel, entry i of one belonging to entry i of the other.
    // Both sizes are asserted first because the code below indexes into them.
    ASSERT_EQ(combo.count(), texts.size());
    ASSERT_EQ(paths.size(), size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(combo.itemText(i), texts[i]) << i;
    const QDir dir(folder);
    // The "---" entry stands for no texture, so its path is empty.
    EXPECT_TRUE(paths[0].isEmpty());
    // The order ignores case: D.PNG comes between b.png and e.qvp, where a plain character
    // comparison would put it first.
    EXPECT_EQ(paths[1], dir.absoluteFilePath("a.qvp"));
    EXPECT_EQ(paths[2], dir.absoluteFilePath("b.png"));
    EXPECT_EQ(paths[3], dir.absoluteFilePath("D.PNG"));
    EXPECT_EQ(paths[4], dir.absoluteFilePath("e.qvp"));

    // A missing folder is no error: the five entries of the previous fill shrink to the single
    // "---".
    FillTextureComboFrom(folder + "/missing", paths, &combo, "en:");
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), QString("---"));
    ASSERT_EQ(paths.size(), 1u);
}

} // namespace
