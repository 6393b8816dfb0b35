// A stand-in for the brush editor around its pages: it holds the edited brush, writes
// the pages back into it the way the editor's apply does, counts the applies, and
// installs the dock services with brush resources over scratch folders. The clock is
// driven by the test. Also a strict comparison of unified strokes and small helpers
// that act on controls as a user does.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_texture.h"
#include "app/dialogs/brush/page_host.h"
#include "app/dialogs/brush/page_pp.h"
#include "app/dialogs/brush/page_stroke.h"
#include "app/shell/brush_edit_dock.h"
#include "tests/_vazav/brush/brush_record_compare.h"
#include "zelk/core/libzelk_sys.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brush_pages_test {

using zelk::test::ExpectSameJitter;

// One variable for the whole test program, since it is inline. The fixture never sets it back, so
// a test should move it on from its present value and not count on 1000.
inline uint64_t g_now = 1000;
inline uint64_t Now() { return g_now; }

// The pages take no host in their constructors; they reach this one through SetBrushPageHost. The
// counters let a test tell a full apply from a mere repaint, preview or caption update.
class NTestHost : public IBrushPageHost {
public:
    zelk::CBrushInfo brush;
    // While false, EditedBrush returns null, the state with no brush open. PageFixture::Load turns
    // it on.
    bool loaded = false;
    // Borrowed pointers. The fixture owns the widgets, and an entry may stay null, in which case
    // setBrushInfo skips it and its stroke keeps its data.
    WidgetBrushEditStroke* pages[3] = {};
    WidgetBrushEditPP* pp = nullptr;
    // Used directly as an index into pages by TipIndex and SetTipIndex, so those two need it in
    // the range 0 to 2.
    int stroke = 0;
    // Load sets only this counter back to 0; the other three run on from the start of the test.
    int applies = 0;
    int repaints = 0;
    int previews = 0;
    int captions = 0;
    // The path dialog's answer: accepted and the text the user left.
    bool pathAccept = true;
    QString pathTyped;
    // The text handed to the path dialog, recorded before the answer replaces it.
    QString pathShown;
    // Optional hook, run after the caption update has been counted, so it sees the new count.
    std::function<void()> onCaption;

    zelk::CBrushInfo* EditedBrush() override { return loaded ? &brush : nullptr; }
    // Data flows from the pages into the brush here, the reverse of PageFixture::Load. Strokes are
    // written only for a unified brush, while post-processing is written for every brush type as
    // long as its page is set.
    void setBrushInfo() override
    {
        ++applies;
        if (brush.IsUnified()) {
            for (int s = 0; s < 3; ++s) {
                if (pages[s]) pages[s]->setBrushUnified(brush.m_unified, s);
            }
        }
        if (pp) pp->setPP(brush.m_postProcess);
    }
    void repaintEditor() override { ++repaints; }
    void updatePreviewAll() override { ++previews; }
    void onUpdateCaption() override
    {
        ++captions;
        if (onCaption) onCaption();
    }
    int StrokeIndex() const override { return stroke; }
    // -1 stands for no tip selection and is the answer when the current stroke has no page.
    int TipIndex() const override { return pages[stroke] ? pages[stroke]->TipIndex() : -1; }
    void SetTipIndex(int tip) override
    {
        if (pages[stroke]) pages[stroke]->SetActiveTipIndex(tip);
    }
    void addLayerBlend(QComboBox* combo) override
    {
        // The list ends at the first index above 0 that maps to BlendNormal. Index 0 is exempt
        // from that test, or a normal blend in first place would leave the list empty. If index 3
        // is the first such one, the items are "blend 0" to "blend 2".
        for (int i = 0; i == 0 || zelk::CBrushInfo::Index2BlendMH(i, false) != zelk::BlendNormal; ++i)
            combo->addItem(QString("blend %1").arg(i));
    }
    bool RunPathDialog(QString& text) override
    {
        pathShown = text;
        // The caller's text changes only on acceptance, as with the real dialog's Run.
        if (pathAccept) text = pathTyped;
        return pathAccept;
    }
};

// The host, the dock services over scratch tip and texture folders, the driven clock.
class PageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves only this function. A derived SetUp still carries on, but
        // gtest then does not run the test body.
        ASSERT_TRUE(dir.isValid());
        bitmapFolder = dir.path() + "/brush_bitmap/";
        textureFolder = dir.path() + "/brush_texture/";
        QDir().mkpath(bitmapFolder);
        QDir().mkpath(textureFolder);
        resources = std::make_unique<zelk::CVazavBrushResource>();
        resources->SetBitmapFolder(bitmapFolder);
        resources->SetTextureFolder(textureFolder);
        // The lambdas capture the fixture by pointer, so the installed dock must be replaced
        // before the fixture goes away. TearDown does that.
        NBrushEditDock dock;
        dock.resources = [this] { return resources.get(); };
        dock.loadBrushTexture = [this](zelk::CBrushInfo* b) {
            // Counts calls and not strokes: one call loads the textures of all three strokes and
            // adds 1.
            ++textureLoads;
            for (int i = 0; i < 3; ++i) resources->LoadBrushTextureUnified(b, i);
        };
        // Setting idle to false makes the brush look busy to code that waits for it before an
        // edit.
        dock.waitBrushIdle = [this] { return idle; };
        dock.log = [](const QString&) {};
        InstallBrushEditDock(dock);
        SetBrushPageHost(&host);
        zelk::NSetTickSource(Now);
    }
    void TearDown() override
    {
        // Undoes the three global installs of SetUp. gtest destroys the fixture's members after
        // TearDown, so by then neither the host nor the lambdas can be reached through those
        // globals.
        SetBrushPageHost(nullptr);
        InstallBrushEditDock(NBrushEditDock{});
        zelk::NSetTickSource(nullptr);
    }

    // Three stroke pages loaded from brush, each on its first tip, as the editor's
    // option page does.
    void MakeStrokePages()
    {
        for (int s = 0; s < 3; ++s) {
            // The pages have no Qt parent, so the unique_ptr is their sole owner and the host gets
            // a plain pointer.
            strokePages[s] = std::make_unique<WidgetBrushEditStroke>(nullptr);
            host.pages[s] = strokePages[s].get();
        }
    }
    void Load(const zelk::CBrushInfo& b)
    {
        // The host takes its own copy first and the pages then read from that copy, so a test can
        // still compare with the brush it passed in.
        host.brush = b;
        host.loaded = true;
        for (int s = 0; s < 3; ++s) {
            // The last argument is the tip to show, so each load goes back to tip 0.
            if (strokePages[s]) strokePages[s]->getBrushUnified(host.brush.m_unified, s, 0);
        }
        // true tells the page that post-processing is allowed for this brush; with false it would
        // show the switch off and disabled.
        if (host.pp) host.pp->getPP(host.brush.m_postProcess, true);
        // Set to 0 last, so a test counts only the applies caused by its own actions.
        host.applies = 0;
    }
    // Needs MakeStrokePages to have run, since the pointer is null until then.
    WidgetBrushEditStroke& Page(int s) { return *strokePages[s]; }

    // Declared before the resources and the pages, and so destroyed after them: the scratch
    // folders are removed last.
    QTemporaryDir dir;
    QString bitmapFolder;
    QString textureFolder;
    std::unique_ptr<zelk::CVazavBrushResource> resources;
    NTestHost host;
    std::unique_ptr<WidgetBrushEditStroke> strokePages[3];
    bool idle = true;
    int textureLoads = 0;
};

// ---- acting as a user ----

// A drag of the handle to value: the signals a pointer drag gives, ending in a release.
inline void DragSlider(QSlider* slider, int value, bool release = true)
{
    // With the handle down, setSliderPosition also emits sliderMoved, and raising the handle emits
    // sliderReleased. Passing release as false leaves the drag under way, so a test can look at
    // the state before the release.
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    if (release) slider->setSliderDown(false);
}

// A choice from the drop-down list: the current index and the user's activated signal.
inline void ChooseItem(QComboBox* combo, int index)
{
    // As with a real choice, the index is already the new one when the activated handler runs.
    // Choosing the current index again still sends the signal.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Sends real mouse events to the middle of the button, so a disabled button does not react, unlike
// a direct call to click().
inline void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// ---- strict comparison ----

inline void ExpectSameControl(const zelk::CBrushInputControl& a, const zelk::CBrushInputControl& b)
{
    for (int i = 0; i < zelk::CBrushInputControl::SOURCE_COUNT; ++i) {
        EXPECT_EQ(a.Enabled(i), b.Enabled(i)) << "source " << i;
        const auto& pa = a.Curve(i).Points();
        const auto& pb = b.Curve(i).Points();
        // Stops before the loop when the lengths differ, as pb[k] could run past its end. It
        // leaves only this helper, and the caller goes on with its other comparisons.
        ASSERT_EQ(pa.size(), pb.size());
        for (size_t k = 0; k < pa.size(); ++k) {
            EXPECT_EQ(pa[k].x, pb[k].x);
            EXPECT_EQ(pa[k].y, pb[k].y);
        }
    }
}

inline void ExpectSameTip(const zelk::CBrushUnifiedTip& a, const zelk::CBrushUnifiedTip& b)
{
    EXPECT_EQ(a.m_type, b.m_type);
    EXPECT_EQ(a.m_file, b.m_file);
    // A path counts as the same when its SVG text and its Rule() agree.
    EXPECT_EQ(a.m_path.SVGPath(), b.m_path.SVGPath());
    EXPECT_EQ(a.m_path.Rule(), b.m_path.Rule());
    EXPECT_EQ(a.m_drawColorStroke, b.m_drawColorStroke);
    EXPECT_EQ(a.m_drawColor, b.m_drawColor);
    EXPECT_EQ(a.m_opacityPer, b.m_opacityPer);
    EXPECT_EQ(a.m_mul, b.m_mul);
    EXPECT_EQ(a.m_weight, b.m_weight);
    EXPECT_EQ(a.m_rotAlong, b.m_rotAlong);
    EXPECT_EQ(a.m_rotDeg, b.m_rotDeg);
    EXPECT_EQ(a.m_rotRandomPer, b.m_rotRandomPer);
    EXPECT_EQ(a.m_softEdge, b.m_softEdge);
    EXPECT_EQ(a.m_softEdgeHardness, b.m_softEdgeHardness);
    EXPECT_EQ(a.m_softEdgeMode, b.m_softEdgeMode);
    EXPECT_EQ(a.m_colorSpec.argb, b.m_colorSpec.argb);
    ExpectSameJitter(a.m_colorJitter, b.m_colorJitter);
}

// Every stored field of the stroke, whether or not the stroke uses it.
inline void ExpectSameStroke(const zelk::CBrushUnifiedStroke& a, const zelk::CBrushUnifiedStroke& b)
{
    // The comparisons allow no tolerance, so a value that was rounded to a slider step on its way
    // through a page shows up as a difference.
    EXPECT_EQ(a.m_enabled, b.m_enabled);
    EXPECT_EQ(a.m_merge, b.m_merge);
    EXPECT_EQ(a.m_blend, b.m_blend);
    EXPECT_EQ(a.m_draw, b.m_draw);
    EXPECT_EQ(a.m_drawColor, b.m_drawColor);
    EXPECT_EQ(a.m_mixColor, b.m_mixColor);
    EXPECT_EQ(a.m_interval, b.m_interval);
    EXPECT_EQ(a.m_opacity, b.m_opacity);
    EXPECT_EQ(a.m_opacityByInterval, b.m_opacityByInterval);
    EXPECT_EQ(a.m_sizeMul, b.m_sizeMul);
    EXPECT_EQ(a.m_aa, b.m_aa);
    EXPECT_EQ(a.m_aaSoftness, b.m_aaSoftness);
    EXPECT_EQ(a.m_colorSpec.argb, b.m_colorSpec.argb);
    EXPECT_EQ(a.m_prioritizeAA, b.m_prioritizeAA);
    EXPECT_EQ(a.m_ofsXPer, b.m_ofsXPer);
    EXPECT_EQ(a.m_ofsYPer, b.m_ofsYPer);
    EXPECT_EQ(a.m_ofsPressure, b.m_ofsPressure);
    EXPECT_EQ(a.m_wcAroundBrush, b.m_wcAroundBrush);
    EXPECT_EQ(a.m_wcAround, b.m_wcAround);
    EXPECT_EQ(a.m_wcBrush, b.m_wcBrush);
    EXPECT_EQ(a.m_wcMix, b.m_wcMix);
    EXPECT_EQ(a.m_wcWater, b.m_wcWater);
    EXPECT_EQ(a.m_wcExt, b.m_wcExt);
    EXPECT_EQ(a.m_scatterEnabled, b.m_scatterEnabled);
    EXPECT_EQ(a.m_scatterTimes, b.m_scatterTimes);
    EXPECT_EQ(a.m_scatterSizePer, b.m_scatterSizePer);
    EXPECT_EQ(a.m_scatterRandomPer, b.m_scatterRandomPer);
    EXPECT_EQ(a.m_scatterSpread, b.m_scatterSpread);
    EXPECT_EQ(a.m_scatterPoint, b.m_scatterPoint);
    EXPECT_EQ(a.m_scatterPointDensityPer, b.m_scatterPointDensityPer);
    ExpectSameJitter(a.m_colorJitter, b.m_colorJitter);
    EXPECT_EQ(a.m_pressureMul, b.m_pressureMul);
    EXPECT_EQ(a.m_tipIndex, b.m_tipIndex);
    EXPECT_EQ(a.m_tipOrder, b.m_tipOrder);
    EXPECT_EQ(a.m_textureFile, b.m_textureFile);
    EXPECT_EQ(a.m_textureOp, b.m_textureOp);
    EXPECT_EQ(a.m_textureEffect, b.m_textureEffect);
    EXPECT_EQ(a.m_textureInvert, b.m_textureInvert);
    EXPECT_EQ(a.m_textureSizeMul, b.m_textureSizeMul);
    EXPECT_EQ(a.m_textureBrightness, b.m_textureBrightness);
    EXPECT_EQ(a.m_textureContrast, b.m_textureContrast);
    EXPECT_EQ(a.m_textureRandomOfs, b.m_textureRandomOfs);
    {
        // The trace lasts until the closing brace, so each label appears only in failures of its
        // own block.
        SCOPED_TRACE("size control");
        ExpectSameControl(a.m_sizeControl, b.m_sizeControl);
    }
    {
        SCOPED_TRACE("opacity control");
        ExpectSameControl(a.m_opacityControl, b.m_opacityControl);
    }
    {
        SCOPED_TRACE("watercolour controls");
        ExpectSameControl(a.m_wcMixControl, b.m_wcMixControl);
        ExpectSameControl(a.m_wcWaterControl, b.m_wcWaterControl);
        ExpectSameControl(a.m_wcExtControl, b.m_wcExtControl);
    }
    {
        SCOPED_TRACE("texture control");
        ExpectSameControl(a.m_textureEffectControl, b.m_textureEffectControl);
    }
    // Checked first because the loop takes its bound from a and dereferences the same tip of b.
    ASSERT_EQ(a.TipNum(), b.TipNum());
    for (int t = 0; t < a.TipNum(); ++t) {
        SCOPED_TRACE(testing::Message() << "tip " << t);
        ExpectSameTip(*a.Tip(t), *b.Tip(t));
    }
}

inline void ExpectSamePP(const zelk::CStrokePP& a, const zelk::CStrokePP& b)
{
    // The two random amounts and the enabled flag are compared too, so a page that drops a value
    // it has no slider for is caught.
    EXPECT_EQ(a.m_enabled, b.m_enabled);
    EXPECT_EQ(a.m_stylusMul, b.m_stylusMul);
    EXPECT_EQ(a.m_fingerMul, b.m_fingerMul);
    EXPECT_EQ(a.m_fadeIn, b.m_fadeIn);
    EXPECT_EQ(a.m_fadeOut, b.m_fadeOut);
    EXPECT_EQ(a.m_fadeFunction, b.m_fadeFunction);
    EXPECT_EQ(a.m_inkInLen, b.m_inkInLen);
    EXPECT_EQ(a.m_inkInAdd, b.m_inkInAdd);
    EXPECT_EQ(a.m_inkInRandom, b.m_inkInRandom);
    EXPECT_EQ(a.m_inkOutLen, b.m_inkOutLen);
    EXPECT_EQ(a.m_inkOutAdd, b.m_inkOutAdd);
    EXPECT_EQ(a.m_inkOutRandom, b.m_inkOutRandom);
    EXPECT_EQ(a.m_inkFunction, b.m_inkFunction);
}

// A unified brush of three enabled strokes in colour, each with one circle tip.
inline zelk::CBrushInfo ThreeStrokes()
{
    zelk::CBrushInfo b;
    // Without the unified type, setBrushInfo would skip the strokes and edits made on the pages
    // would never reach the brush.
    b.SetType(zelk::BrushUnified);
    b.m_unified.SetDest(zelk::CBrushUnified::DestColor_);
    for (int s = 0; s < 3; ++s) b.m_unified.Stroke(s).SetEnabled(true);
    return b;
}

} // namespace brush_pages_test
