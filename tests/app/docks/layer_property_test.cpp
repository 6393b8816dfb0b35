// The layer dialogs opened from the layer list: each is handed the layer it was
// opened on, whatever the current layer is; what it previewed there is undone, and
// an accepted answer is one undo step on that layer.
#include "tests/app/docks/layer_dock_test_util.h"

#include "_vazav/document/engine_settings.h"
#include "_vazav/layer/layer_text.h"
#include "app/docks/layer_property.h"
#include "tests/app/canvas/frame_layers.h"
#include "zelk/panel/text_balloon.h"

using namespace layerdocktest;

namespace {

// What the stand-in dialogs saw and what they answer.
struct NDialogScript {
    int opened = 0;
    int index = -1;
    NLayerPropFields shown;
    bool accept = false;
    // Applied to the fields when accepting.
    std::function<void(NLayerPropFields&)> answer;
    // Text dialogs: the lines stored on acceptance.
    std::vector<std::wstring> lines;
    std::wstring shownFirstLine;
};

// Previews as the real dialog does, straight on the layer it was handed.
class PreviewingPropDialog : public ILayerPropDialog {
public:
    explicit PreviewingPropDialog(NDialogScript& s) : m_s(s) {}
    bool Exec(zelk::HeronCanvas& canvas, int index, NLayerPropFields& fields) override
    {
        ++m_s.opened;
        m_s.index = index;
        m_s.shown = fields;
        canvas.RunEdit([&](zelk::CVazavEditContext& e) {
            zelk::CVazavLayer* l = e.Core()->LayerAt(index);
            l->SetName(L"previewed");
            l->SetColor(zelk::MakeBpp32(0xff00ff00u));
            l->SetDraft(!l->Draft());
            if (l->TypeHalftone()) l->SetHalftone(zelk::THalftoneType(1), 45, true);
            if (l->TypeEffect()) {
                l->Effect().SetType(zelk::CVazavLayerEffect::EffectWcEdge2);
                l->Effect().SetWcPixel(9);
            }
        });
        if (m_s.accept && m_s.answer) m_s.answer(fields);
        return m_s.accept;
    }

private:
    NDialogScript& m_s;
};

class PreviewingTextDialog : public ILayerTextDialog {
public:
    explicit PreviewingTextDialog(NDialogScript& s) : m_s(s) {}
    bool Exec(zelk::HeronCanvas& canvas, int index, int, const zelk::CTextBalloon& balloon) override
    {
        ++m_s.opened;
        m_s.index = index;
        m_s.shownFirstLine = balloon.FirstLine();
        canvas.RunEdit([&](zelk::CVazavEditContext& e) {
            zelk::CVazavLayer* l = e.Core()->LayerAt(index);
            l->Text().TB().ClearLines();
            l->Text().TB().AddLine(L"preview");
            l->UpdateText();
            l->SetAlpha(10);
        });
        return m_s.accept;
    }
    void Store(zelk::CTextBalloon& balloon) override
    {
        balloon.ClearLines();
        for (const std::wstring& line : m_s.lines) balloon.AddLine(line);
    }

private:
    NDialogScript& m_s;
};

class LayerPropertyTest : public LayerDockFixture {
protected:
    void SetUp() override
    {
        LayerDockFixture::SetUp();
        m_installed = InstalledLayerDialogs();
        NLayerDialogs d;
        d.prop = [this](QWidget*) { return std::make_unique<PreviewingPropDialog>(m_script); };
        d.text = [this](QWidget*) { return std::make_unique<PreviewingTextDialog>(m_script); };
        InstallLayerDialogs(d);
    }
    void TearDown() override
    {
        // The dialogs the composition root installed come back for the tests after these.
        InstallLayerDialogs(m_installed);
        LayerDockFixture::TearDown();
    }
    // Bottom to top: a 32-bit layer, an 8-bit layer, a 32-bit layer that is current.
    WidgetCanvas* ThreeLayers()
    {
        WidgetCanvas* w = OpenCanvas();
        AddLayer(w, zelk::LayerAdd8Bpp);
        AddLayer(w, zelk::LayerAdd32Bpp);
        return w;
    }

    NDialogScript m_script;
    NLayerDialogs m_installed;
};

TEST_F(LayerPropertyTest, CancelledDialogOnAnotherLayerLeavesEveryLayerAsItWas)
{
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        WidgetCanvas* w = ThreeLayers();
        m_host.window = w;
        const QStringList before = Describe(E(w));
        const int steps = Steps(w);
        m_script = NDialogScript();
        PropPopup(nullptr, index);
        ASSERT_EQ(m_script.opened, 1);
        EXPECT_EQ(m_script.index, index);
        EXPECT_EQ(m_script.shown.name, QString::fromStdWString(E(w).LayerAt(index)->Name()));
        EXPECT_EQ(m_script.shown.halftone, index == 1);
        EXPECT_EQ(m_script.shown.effect, index == 0);
        EXPECT_EQ(Describe(E(w)), before);
        EXPECT_EQ(Steps(w), steps);
        EXPECT_EQ(E(w).ActiveIndex(), 2);
    }
}

TEST_F(LayerPropertyTest, AcceptedAnswerIsOneStepOnItsLayerThatUndoesTogether)
{
    WidgetCanvas* w = ThreeLayers();
    const QStringList before = Describe(E(w));
    m_script.accept = true;
    m_script.answer = [](NLayerPropFields& f) {
        f.name = "Screen";
        f.draft = true;
        f.color = 0xff0000ffu;
        f.halftoneType = 2;
        f.halftoneLines = 80;
    };
    PropPopup(nullptr, 1);
    const zelk::CVazavLayer* l = E(w).LayerAt(1);
    EXPECT_EQ(QString::fromStdWString(l->Name()), "Screen");
    EXPECT_TRUE(l->Draft());
    EXPECT_EQ(l->Color().argb, 0xff0000ffu);
    EXPECT_EQ(int(l->HalftoneType()), 2);
    EXPECT_EQ(l->HalftoneLine(), 80);
    // The other layers saw nothing.
    const QStringList after = Describe(E(w));
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(Steps(w), 3);
    ASSERT_NE(C(w).OnUndo(), -1);
    EXPECT_EQ(Describe(E(w)), before);
}

TEST_F(LayerPropertyTest, EmptyNameKeepsTheLayerNameAndEffectsGoToColourLayers)
{
    WidgetCanvas* w = ThreeLayers();
    const std::wstring name = E(w).LayerAt(0)->Name();
    m_script.accept = true;
    m_script.answer = [](NLayerPropFields& f) {
        f.name.clear();
        f.effectType = 1;
        f.wcPixel = 5;
    };
    PropPopup(nullptr, 0);
    EXPECT_EQ(E(w).LayerAt(0)->Name(), name);
    EXPECT_EQ(int(E(w).LayerAt(0)->Effect().Type()), 1);
    EXPECT_EQ(E(w).LayerAt(0)->Effect().WcPixel(), 5);
}

TEST_F(LayerPropertyTest, OutOfRangeIndexesOpenNothing)
{
    WidgetCanvas* w = ThreeLayers();
    for (int index : {-1, 3, 1000}) PropPopup(nullptr, index);
    PropPopupVector(nullptr, 0, 0);
    PropPopupVector(nullptr, 99, 0);
    EXPECT_EQ(m_script.opened, 0);
    EXPECT_EQ(Steps(w), 2);
}

TEST_F(LayerPropertyTest, VectorLayerWithoutA3DObjectOpensNothing)
{
    WidgetCanvas* w = OpenCanvas();
    AddLayer(w, zelk::LayerAddVector);
    const QStringList before = Describe(E(w));
    PropPopup(nullptr, 1);
    EXPECT_EQ(m_script.opened, 0);
    EXPECT_EQ(Describe(E(w)), before);
}

// The scene is opened by its kind: a layer that came to hold another object beside it
// still opens its editor on the scene, and only the scene takes the answer.
TEST_F(LayerPropertyTest, A3DLayerOpensItsSceneBesideAnotherObject)
{
    struct NEditor : ILayer3DDialog {
        int opened = 0;
        zelk::TVectorType shown = zelk::VectorNone;
        bool Exec(const zelk::CVazavVector& object) override
        {
            ++opened;
            shown = object.Prop().m_type;
            return true;
        }
        void Store(zelk::CVazavVector& object) override { object.Prop().m_name = L"edited"; }
    } editor;
    NLayerDialogs d = InstalledLayerDialogs();
    d.editor3D = [&editor]() -> ILayer3DDialog* { return &editor; };
    InstallLayerDialogs(d);
    WidgetCanvas* w = OpenCanvas();
    AddLayer(w, zelk::LayerAdd3D);
    Edit(w, [](zelk::CVazavEditContext& e) {
        zelk::CVazavLayer* l = e.Core()->LayerAt(1);
        zelk::CVazavVector* picture = e.Core()->AddVector(l, 0);
        ASSERT_NE(picture, nullptr);
        zelk::CImage32 img;
        img.Resize(4, 4);
        picture->SetImg32(img, zelk::VectorImage);
    });
    const auto& list = E(w).LayerAt(1)->Vector().List();
    ASSERT_EQ(list.count(), 2);
    ASSERT_EQ(list.item(1)->Prop().m_type, zelk::Vector3D);
    const std::wstring sceneName = list.item(1)->Prop().m_name;
    PropPopup(nullptr, 1);
    EXPECT_EQ(editor.opened, 1);
    EXPECT_EQ(editor.shown, zelk::Vector3D);
    EXPECT_EQ(list.item(1)->Prop().m_name, L"edited");
    EXPECT_NE(list.item(0)->Prop().m_name, L"edited");
    ASSERT_NE(w->Canvas()->OnUndo(), -1);
    EXPECT_EQ(E(w).LayerAt(1)->Vector().List().item(1)->Prop().m_name, sceneName);
}

TEST_F(LayerPropertyTest, PreviewFitsTheLayerOverTheCheckerboard)
{
    WidgetCanvas* w = ThreeLayers();
    const zelk::CImage32 preview = LayerPropPreview(C(w), 2);
    EXPECT_EQ(preview.Width(), 200);
    EXPECT_EQ(preview.Height(), 200);
    // An empty colour layer shows only the two checker colours.
    const zelk::CVazavSystem& s = *zelk::HM()->System();
    const uint32_t light = s.CheckerColor(false, 0), dark = s.CheckerColor(false, 1);
    const zelk::TBpp32* corner = preview.PixelAddress(0, 0);
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->argb == light || corner->argb == dark);
    // The settings' thumbnail box is as it was.
    EXPECT_EQ(zelk::CVazavLayer::ThumbSetting().boxSide, zelk::CVazavLayer::NThumbSetting().boxSide);
}

// A folder (every animation frame is one) shows a plain white box, not whatever the
// picture's new memory held.
TEST_F(LayerPropertyTest, AFolderPreviewIsWhiteThroughout)
{
    WidgetCanvas* w = OpenCanvas();
    AddLayer(w, zelk::LayerAddFolder);
    int folder = -1;
    for (int i = 0; i < E(w).LayerNum(); ++i)
        if (E(w).LayerAt(i)->IsFolder()) folder = i;
    ASSERT_GE(folder, 0);
    const zelk::CImage32 preview = LayerPropPreview(C(w), folder);
    ASSERT_GT(preview.Width(), 1);
    ASSERT_GT(preview.Height(), 1);
    int other = 0;
    for (int y = 0; y < preview.Height(); ++y)
        for (int x = 0; x < preview.Width(); ++x) other += preview.PixelAddress(x, y)->argb != 0xFFFFFFFFu;
    EXPECT_EQ(other, 0);
}

// A folder's preview is what the folder holds, drawn over white: a frame of an
// animation is a folder, and its dialog is where its timing is set.
TEST_F(LayerPropertyTest, AFolderPreviewShowsWhatTheFolderHolds)
{
    WidgetCanvas* w = OpenCanvas();
    SetActive(w, 0);
    AddLayer(w, zelk::LayerAddFolder);
    int folder = -1;
    for (int i = 0; i < E(w).LayerNum(); ++i)
        if (E(w).LayerAt(i)->IsFolder()) folder = i;
    ASSERT_GE(folder, 0);
    // The left half of the canvas opaque black, in the layer put inside the folder.
    const int width = E(w).Width(), height = E(w).Height();
    Edit(w, [&](zelk::CVazavEditContext& e) {
        zelk::CVazavLayer* inner = e.Core()->LayerAt(folder == 0 ? 1 : 0);
        ASSERT_FALSE(inner->IsFolder());
        ASSERT_TRUE(inner->SetParentID(e.Core()->LayerAt(folder)->ID()));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x) canvas_test::Poke(inner->Img32(), x, y, 0xff000000u);
    });
    const zelk::CImage32 preview = LayerPropPreview(C(w), folder);
    ASSERT_GT(preview.Width(), 8);
    ASSERT_GT(preview.Height(), 8);
    const int pw = preview.Width(), ph = preview.Height();
    struct NProbe {
        int x, y;
        uint32_t argb;
    };
    const NProbe probes[] = {{pw / 8, ph / 2, 0xff000000u},
                             {pw * 3 / 8, ph / 8, 0xff000000u},
                             {pw * 5 / 8, ph / 2, 0xffffffffu},
                             {pw * 7 / 8, ph * 7 / 8, 0xffffffffu}};
    for (const NProbe& p : probes)
        EXPECT_EQ(preview.PixelAddress(p.x, p.y)->argb, p.argb) << p.x << "," << p.y;
}

TEST_F(LayerPropertyTest, TextLayerCancelledIsExactlyAsBeforeAndAcceptedTakesItsFirstLine)
{
    WidgetCanvas* w = OpenCanvas();
    AddLayer(w, zelk::LayerAddText);
    AddLayer(w, zelk::LayerAdd32Bpp);
    ASSERT_TRUE(E(w).LayerAt(1)->IsText());
    const QStringList before = Describe(E(w));
    PropPopup(nullptr, 1);
    EXPECT_EQ(m_script.opened, 1);
    EXPECT_EQ(m_script.index, 1);
    EXPECT_EQ(Describe(E(w)), before);
    EXPECT_NE(E(w).LayerAt(1)->Text().TB().FirstLine(), L"preview");

    const int steps = Steps(w);
    m_script.accept = true;
    m_script.lines = {L"Hello", L"world"};
    PropPopup(nullptr, 1);
    EXPECT_EQ(E(w).LayerAt(1)->Name(), L"Hello");
    EXPECT_EQ(E(w).LayerAt(1)->Text().TB().LineNum(), 2);
    // The preview's opacity went with the rest of the preview.
    EXPECT_EQ(E(w).LayerAt(1)->Alpha(), 255);
    EXPECT_EQ(Steps(w), steps + 1);
    m_script.lines.clear();
    PropPopup(nullptr, 1);
    EXPECT_EQ(E(w).LayerAt(1)->Name(), L"");
    ASSERT_NE(C(w).OnUndo(), -1);
    ASSERT_NE(C(w).OnUndo(), -1);
    EXPECT_EQ(Describe(E(w)), before);
}

} // namespace
