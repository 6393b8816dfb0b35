// The unified brush's dabs: circle and path tips, as dabs or as a ribbon, into
// paint or coverage. Each case is one short stroke whose band width, strength,
// colour and mirror symmetry follow from its settings.
#include "tests/_vazav/dab/roller_dab_test_util.h"

#include "_vazav/brush/brush_unified.h"
#include "_vazav/brush/stroke_material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zelk {
namespace {

using test::Measure;
using test::NRibbonStroke;

constexpr double kDiameter = 16.0;

struct NUnifiedCase {
    const char* name;
    std::function<void(CBrushUnified&)> setup;
    // What the settings imply for the middle of the band.
    double columnCover;
    double columnTolerance;
    double peak;
    uint32_t meanColour;
    // Largest coverage difference to the mirrored pixel, and of the band's centre
    // row from the axis.
    double asymmetry;
};

void Circle(CBrushUnified&) {}

void HalfOpacityMaximum(CBrushUnified& u)
{
    u.Stroke(0).m_opacity = 0.5;
    u.Stroke(0).m_prioritizeAA = true;
}

void PathSquare(CBrushUnified& u)
{
    CBrushUnifiedTip* tip = u.Stroke(0).Tip(0);
    tip->SetType(CBrushUnifiedTip::TypePath_);
    tip->m_path.Set("M 0 0 L 10 0 L 10 10 L 0 10 Z");
    u.Stroke(0).SetInterval(0.25);
}

void Mono(CBrushUnified& u) { u.SetDest(CBrushUnified::DestMono_); }

// A square opaque tip image, scaled to the diameter: a band of the diameter.
void BitmapSquare(CBrushUnified& u)
{
    static CStrokeMaterialMulti materials;
    CImage32 tip(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) tip.PixelSetNC(x, y, MakeBpp32(0xFF000000u));
    materials.Set(&tip, 0, 0);
    u.Stroke(0).Tip(0)->SetType(CBrushUnifiedTip::TypeBmp_);
    u.Stroke(0).SetMaterial(&materials);
    u.Stroke(0).SetInterval(0.25);
}

void Roller(CBrushUnified& u) { u.Stroke(0).SetDraw(CBrushUnifiedStroke::DrawRoller_); }


// The ribbon of circle tips is a chain of beads: each cell of side c = 2r + 2 holds
// a disc of radius r and is laid, with its blank row above and below, onto one
// diameter of stroke (c across, c + 2 down), so a disc covers pi r^2 (2r / c)
// (2r / (c + 2)) pixels per diameter of length. The disc's centre is snapped to a
// fifth of a pixel inside its cell, which the mapping enlarges at the rim.
constexpr double kCell = kDiameter + 2.0;
const double kRibbonColumn =
    3.14159265358979 * kDiameter * kDiameter / 4.0 * (kDiameter / kCell) * (kDiameter / (kCell + 2.0)) / kDiameter;

const NUnifiedCase kUnifiedCases[] = {
    // Without the maximum rule the dabs blend over each other, so their anti-aliased
    // rims pile up to nearly full: a band between 2r and 2r + 1 across.
    {"CircleColour", Circle, kDiameter + 0.5, 0.5, 1.0, 0xFFC02010u, 0.02},
    {"HalfOpacityMaximum", HalfOpacityMaximum, kDiameter * 127.0 / 255, 0.5, 127.0 / 255, 0xFFC02010u, 0.02},
    {"PathSquare", PathSquare, kDiameter + 0.5, 0.5, 1.0, 0xFFC02010u, 0.05},
    // The particle corner is truncated to whole pixels and its image sits half a
    // pixel up-left of the dab centre, so the band may lie a pixel off the axis.
    {"BitmapSquare", BitmapSquare, kDiameter + 1.0, 1.5, 1.0, 0xFFC02010u, 1.1},
    {"MonoCoverage", Mono, kDiameter + 0.5, 0.5, 1.0, 0xFFC02010u, 0.02},
    {"RollerColour", Roller, kRibbonColumn, 0.3, 1.0, 0xFFC02010u, 0.25},
};

class UnifiedStroke : public ::testing::TestWithParam<NUnifiedCase> {
protected:
    void DrawOnce(const NUnifiedCase& c, CImageTile<CImage32>& out)
    {
        test::NDoc doc{test::RW, test::RH};
        CVazavLayer* layer = test::AddKind(doc.e, Layer32Bpp, L"A");
        ASSERT_NE(layer, nullptr);
        doc.e.UpdateCopy();
        NRibbonStroke s(BrushUnified, kDiameter, [&](CBrushInfo& info) { c.setup(info.m_unified); });
        s.brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &s.density);
        ASSERT_TRUE(s.Draw());
        out.Copy(layer->Img32());
    }
};

TEST_P(UnifiedStroke, BandFollowsTheSettings)
{
    const NUnifiedCase& c = GetParam();
    CImageTile<CImage32> first, second;
    DrawOnce(c, first);
    DrawOnce(c, second);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(test::SamePixels(first, second)) << "same seed, same pixels";
    const test::NRibbonMeasure m = Measure(first);
    EXPECT_NEAR(m.columnCover, c.columnCover, c.columnTolerance);
    EXPECT_NEAR(m.peak, c.peak, 1.5 / 255);
    EXPECT_LE(m.asymmetry, c.asymmetry);
    EXPECT_NEAR(m.centroidY, test::RY, c.asymmetry);
    const TBpp32 want = MakeBpp32(c.meanColour);
    EXPECT_NEAR(m.meanR, want.r, 1.5);
    EXPECT_NEAR(m.meanG, want.g, 1.5);
    EXPECT_NEAR(m.meanB, want.b, 1.5);
    // Nothing beyond a radius (and the rim) past either end of the stroke.
    EXPECT_GE(m.firstColumn, int(test::RX0 - kDiameter / 2) - 2);
    EXPECT_LE(m.lastColumn, int(test::RX1 + kDiameter / 2) + 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnifiedStroke, ::testing::ValuesIn(kUnifiedCases),
                         [](const ::testing::TestParamInfo<NUnifiedCase>& i) { return std::string(i.param.name); });

TEST(UnifiedDab, OffsetMovesTheBand)
{
    // 50 % of the 16-pixel size down: the band's axis moves 8 pixels.
    test::NDoc doc{test::RW, test::RH};
    CVazavLayer* layer = test::AddKind(doc.e, Layer32Bpp, L"A");
    ASSERT_NE(layer, nullptr);
    doc.e.UpdateCopy();
    NRibbonStroke s(BrushUnified, kDiameter, [](CBrushInfo& info) { info.m_unified.Stroke(0).m_ofsYPer = 50.0; });
    s.brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &s.density);
    ASSERT_TRUE(s.Draw());
    const int mid = int((test::RX0 + test::RX1) / 2);
    double sum = 0.0, moment = 0.0;
    for (int y = 0; y < test::RH; ++y) {
        const double c = test::RibbonCover(layer->Img32(), mid, y);
        sum += c;
        moment += c * (y + 0.5);
    }
    ASSERT_GT(sum, 0.0);
    EXPECT_NEAR(moment / sum, test::RY + 8.0, 0.25);
}

TEST(UnifiedDab, TiplessOrFlatPathDrawsNothing)
{
    const std::function<void(CBrushUnified&)> setups[] = {
        // A stroke whose tip list was emptied by a damaged file.
        [](CBrushUnified& u) { u.Stroke(0).m_tips.clear(); },
        // A path tip whose outline has no height.
        [](CBrushUnified& u) {
            CBrushUnifiedTip* tip = u.Stroke(0).Tip(0);
            tip->SetType(CBrushUnifiedTip::TypePath_);
            tip->m_path.Set("M 0 0 L 10 0");
            u.Stroke(0).SetDraw(CBrushUnifiedStroke::DrawRoller_);
        },
    };
    int index = 0;
    for (const auto& setup : setups) {
        SCOPED_TRACE(index++);
        test::NDoc doc{test::RW, test::RH};
        CVazavLayer* layer = test::AddKind(doc.e, Layer32Bpp, L"A");
        ASSERT_NE(layer, nullptr);
        doc.e.UpdateCopy();
        NRibbonStroke s(BrushUnified, kDiameter, [&](CBrushInfo& info) { setup(info.m_unified); });
        s.brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &s.density);
        s.Draw();
        EXPECT_EQ(Measure(layer->Img32()).area, 0.0);
    }
}

TEST(UnifiedTipIndex, OrderModes)
{
    struct NCase {
        int mode;
        int order;
        int tips;
        std::vector<int> expected;
    };
    const NCase cases[] = {
        {CBrushUnifiedStroke::TipRepeat, CBrushUnifiedStroke::TipAscend, 1, {0, 0, 0, 0}},
        {CBrushUnifiedStroke::TipReflect, CBrushUnifiedStroke::TipAscend, 1, {0, 0, 0}},
        {CBrushUnifiedStroke::TipReflect, CBrushUnifiedStroke::TipAscend, 3, {0, 1, 2, 1, 0, 1, 2}},
        {CBrushUnifiedStroke::TipPad, CBrushUnifiedStroke::TipAscend, 3, {0, 1, 2, 2, 2}},
        {CBrushUnifiedStroke::TipRepeat, CBrushUnifiedStroke::TipDescend, 3, {2, 1, 0, 2, 1, 0}},
        {CBrushUnifiedStroke::TipRepeat, CBrushUnifiedStroke::TipAscend, 3, {0, 1, 2, 0, 1}},
    };
    for (const NCase& c : cases) {
        CBrushUnifiedStroke stroke;
        stroke.m_tipIndex = c.mode;
        stroke.m_tipOrder = c.order;
        while (stroke.TipNum() < c.tips) ASSERT_TRUE(stroke.TipAdd());
        for (size_t n = 0; n < c.expected.size(); ++n)
            EXPECT_EQ(CVazavBrushDraw::UnifiedTipIndex(int(n), CBrushInputControlData{}, 7, stroke), c.expected[n])
                << "mode " << c.mode << " order " << c.order << " dab " << n;
    }
}

TEST(UnifiedTipIndex, InputAtFullGivesTheLastTip)
{
    CBrushUnifiedStroke stroke;
    stroke.m_tipIndex = CBrushUnifiedStroke::TipInput;
    while (stroke.TipNum() < 4) ASSERT_TRUE(stroke.TipAdd());
    CBrushInputControlData full;
    full.pressure = 1.0;
    const double v = stroke.m_tipControl.Get(1.0, 0.0);
    ASSERT_DOUBLE_EQ(v, 1.0);
    EXPECT_EQ(CVazavBrushDraw::UnifiedTipIndex(0, full, 0, stroke), 3);
}

TEST(UnifiedTipIndex, RandomFollowsTheWeights)
{
    // A tip of weight 0 is never chosen; the same dab number and seed always give
    // the same tip.
    CBrushUnifiedStroke stroke;
    stroke.m_tipIndex = CBrushUnifiedStroke::TipRandom;
    while (stroke.TipNum() < 3) ASSERT_TRUE(stroke.TipAdd());
    stroke.Tip(1)->m_weight = 0;
    int seen[3] = {0, 0, 0};
    for (int n = 0; n < 300; ++n) {
        const int i = CVazavBrushDraw::UnifiedTipIndex(n, CBrushInputControlData{}, 5, stroke);
        ASSERT_GE(i, 0);
        ASSERT_LT(i, 3);
        ++seen[i];
        EXPECT_EQ(i, CVazavBrushDraw::UnifiedTipIndex(n, CBrushInputControlData{}, 5, stroke));
    }
    EXPECT_EQ(seen[1], 0);
    EXPECT_GT(seen[0], 50);
    EXPECT_GT(seen[2], 50);
}

} // namespace
} // namespace zelk

namespace zelk {
namespace {

// One dab handed straight to the dab function on an empty buffer, as the stroke
// engine would after its stroke start.
struct NSingleDab {
    NSingleDab()
    {
        CVazavBrushDraw::InstallDrawService();
        layer = test::AddKind(doc.e, Layer32Bpp, L"A");
        doc.e.UpdateCopy();
        info.SetType(BrushUnified);
        info.SetSize(20.0, true);
        CBrushUnifiedTip* tip = info.m_unified.Stroke(0).Tip(0);
        tip->SetDrawColorStroke(false);
        tip->SetDrawColor(CBrushUnifiedTip::DrawColorFore_);
        stroke.SetInfo(&info);
        update = CVazavBrushUpdateInfo(&info);
        density.ResizeDensity(test::RW, test::RH);
        brush.SetCanvas(test::RW, test::RH, 600, 0, 1);
        brush.SetType(BrushUnified);
        if (layer) brush.Set32(&doc.e, &layer->Img32(), &doc.e.CopyImg32(), nullptr, &density);
        fragment = CVazavBrushFragment(&stroke, &update);
        fragment.m_x = 60.5;
        fragment.m_y = 40.5;
        fragment.m_prevX = 59.5;
        fragment.m_prevY = 40.5;
        fragment.m_radius = 10.0;
        fragment.m_first = true;
    }
    bool Draw(int sub)
    {
        fragment.m_unified = sub;
        bool drawn = false;
        CVazavBrushDraw::DrawUnified(&brush, &fragment, drawn);
        return drawn;
    }

    test::NDoc doc{test::RW, test::RH};
    CVazavLayer* layer = nullptr;
    CBrushInfo info;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo update;
    CVazavBrushDensity density;
    CVazavBrush brush;
    CVazavBrushFragment fragment;
};

TEST(UnifiedDab, OpacityByIntervalPilesUpToTheFactor)
{
    // Dabs a quarter diameter apart: each takes 1 - (1 - f)^0.25 so that four of
    // them reach f; a full factor uses 0.001 in place of 0.
    struct NCase {
        double factor;
        double expected;
    };
    for (const NCase& c : {NCase{0.5, 1.0 - std::pow(0.5, 0.25)}, NCase{1.0, 1.0 - std::pow(0.001, 0.25)}}) {
        NSingleDab d;
        ASSERT_NE(d.layer, nullptr);
        CBrushUnifiedStroke& s = d.info.m_unified.Stroke(0);
        s.m_opacity = c.factor;
        s.m_opacityByInterval = true;
        s.SetInterval(0.25);
        ASSERT_TRUE(d.Draw(0));
        const TBpp64 p = test::RibbonPix(*d.brush.Buffer().m_color64[0], 60, 40);
        EXPECT_NEAR(p.a / 65535.0, c.expected, 2.0 / 65535) << c.factor;
    }
}

TEST(UnifiedDab, LayerDestinationDrawsTheFirstStrokeOnly)
{
    NSingleDab d;
    ASSERT_NE(d.layer, nullptr);
    d.info.m_unified.SetDest(CBrushUnified::DestLayer_);
    d.info.m_unified.Stroke(1).SetEnabled(true);
    EXPECT_FALSE(d.Draw(1));
    EXPECT_TRUE(d.Draw(0));
}

} // namespace
} // namespace zelk

namespace zelk {
namespace {

TEST(UnifiedDab, LayerWatercolourPicksUpThePaintBeneath)
{
    // Red paint over a blue layer: without mixing the dab is mostly red; at full
    // mixing mostly blue, but the brush colour never vanishes (0.99, not 1).
    struct NCase {
        int mix;
        bool redWins;
    };
    for (const NCase& c : {NCase{0, true}, NCase{100, false}}) {
        NSingleDab d;
        ASSERT_NE(d.layer, nullptr);
        d.layer->Img32().Fill(MakeBpp32(0xFF0000FFu));
        d.doc.e.UpdateCopy();
        d.update.m_color = MakeBpp32(0xFFFF0000u);
        d.info.m_unified.SetDest(CBrushUnified::DestLayer_);
        CBrushUnifiedStroke& s = d.info.m_unified.Stroke(0);
        s.SetMixColor(CBrushUnifiedStroke::MixWC_);
        s.m_wcMix = c.mix;
        s.m_wcWater = 0;
        ASSERT_TRUE(d.Draw(0));
        const TBpp64 p = test::RibbonPix(*d.brush.Buffer().m_color64[0], 60, 40);
        EXPECT_GT(p.r, 0) << c.mix;
        EXPECT_GT(p.b, 0) << c.mix;
        EXPECT_EQ(p.r > p.b, c.redWins) << c.mix << ": r " << p.r << " b " << p.b;
    }
}

} // namespace
} // namespace zelk
