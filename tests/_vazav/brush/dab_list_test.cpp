// Dab listing: where dabs fall along straight and curved strokes for each brush
// type's spacing, their radius and sampling grid, the first dab of a stroke, the
// wait for a direction, scatter particle counts, and the sampling of segments.
#include "tests/_vazav/brush/vazav_brush_test_rig.h"
#include "zelk/core/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

double Dist(const NDab& a, const NDab& b) { return std::hypot(b.x - a.x, b.y - a.y); }

struct NSpacingCase {
    std::string name;
    TBrushType type;
    double size;
    // The spacing in radii each brush asks for, and the radius from the size.
    double spacing;
    double radiusPerSize;
    // The walk's sampling step in radii: a dab falls on the first sample at or past
    // the spacing, so a gap lies below spacing + sample. Each segment is sampled
    // from its first point.
    double sample;
    bool soft = false;
    double interval = 0.0; // unified brushes
};

class DabSpacing : public BrushEngineTest, public ::testing::WithParamInterface<NSpacingCase> {
protected:
    void Prepare()
    {
        const NSpacingCase& c = GetParam();
        SetType(c.type);
        brush.SetSize(c.size, true);
        if (c.soft) brush.Stroke0().TipAlloc(0)->m_softEdge = true;
        if (c.interval > 0.0) brush.Stroke0().SetInterval(c.interval);
        info = CVazavBrushUpdateInfo(&brush);
        if (c.type == BrushDot) info.m_size = 1.0;
    }
    static double MaxGap(double radius)
    {
        const NSpacingCase& c = GetParam();
        return (c.spacing + c.sample) * radius;
    }
    void Check(const std::vector<NDab>& dabs, double radius)
    {
        const NSpacingCase& c = GetParam();
        ASSERT_GE(dabs.size(), 2u);
        for (const NDab& d : dabs) ASSERT_NEAR(d.radius, radius, 1e-9);
        const double spacing = c.spacing * radius;
        for (size_t i = 1; i < dabs.size(); ++i) {
            const double gap = Dist(dabs[i - 1], dabs[i]);
            ASSERT_GE(gap, spacing * (1.0 - 1e-9)) << "dab " << i;
            ASSERT_LT(gap, MaxGap(radius) + 1e-9) << "dab " << i;
        }
    }
};

TEST_P(DabSpacing, StraightStrokeKeepsTheSpacingFromEnd)
{
    Prepare();
    const double radius = GetParam().type == BrushDot ? 0.5 : GetParam().size * GetParam().radiusPerSize;
    DrawPointByPoint(Line(10, 50, 210, 50, 20));
    const std::vector<NDab> dabs = CBrushRig::Dabs();
    Check(dabs, radius);
    EXPECT_DOUBLE_EQ(dabs.front().x, 10.0);
    EXPECT_TRUE(dabs.front().first);
    for (const NDab& d : dabs) EXPECT_DOUBLE_EQ(d.y, 50.0);
    // The walk reaches the last point.
    EXPECT_GT(dabs.back().x, 210.0 - MaxGap(radius) - 1e-6);
}

TEST_P(DabSpacing, CurvedStrokeKeepsTheSpacingOnTheCurve)
{
    Prepare();
    const double radius = GetParam().type == BrushDot ? 0.5 : GetParam().size * GetParam().radiusPerSize;
    stroke.m_curve = true;
    std::vector<CVector2<double>> arc;
    for (int k = 0; k <= 18; ++k)
        arc.emplace_back(128 + 50 * std::cos(M_PI * k / 18.0), 64 + 50 * std::sin(M_PI * k / 18.0));
    DrawPointByPoint(arc);
    const std::vector<NDab> dabs = CBrushRig::Dabs();
    ASSERT_GE(dabs.size(), 2u);
    // Catmull-Rom through points 10 degrees apart stays this close to the circle.
    for (const NDab& d : dabs) ASSERT_NEAR(std::hypot(d.x - 128, d.y - 64), 50.0, 0.15);
    const double spacing = GetParam().spacing * radius;
    for (size_t i = 1; i < dabs.size(); ++i) {
        const double gap = Dist(dabs[i - 1], dabs[i]);
        ASSERT_GE(gap, spacing * (1.0 - 1e-9)) << "dab " << i;
        // Along a curve the samples are not evenly spaced in length, so a sample may
        // fall just short of the spacing and the dab go to the next one.
        ASSERT_LE(gap, (GetParam().spacing + GetParam().sample) * radius * 1.05) << "dab " << i;
    }
}

// Radius: half the size, 1.5 times that for the soft types; the dot brush 0.5.
// Spacing: the brush type's step in radii (a unified stroke's interval in sizes,
// so twice that in radii). Sampling: 20 % of the radius, 2 % for large or fading
// brushes, never more than the spacing; a fifth of that with tip images; the dot
// brush 0.005 pixels.
const NSpacingCase kSpacing[] = {
    {"PenSmall", BrushPen, 10.0, 0.1, 0.5, 0.1},
    {"PenLarge", BrushPen, 40.0, 0.1, 0.5, 0.02},
    {"Air", BrushAir, 10.0, 0.15, 0.75, 0.02},
    {"EraserHard", BrushEraser, 10.0, 0.1, 0.5, 0.1},
    {"EraserSoft", BrushEraser, 10.0, 0.15, 0.75, 0.02, true},
    {"Blur", BrushBlur, 10.0, 0.2, 0.75, 0.2},
    {"Finger", BrushFinger, 10.0, 0.05, 0.75, 0.05},
    {"Dot", BrushDot, 10.0, 0.1, 0.0, 0.01},
    {"UnifiedInterval10", BrushUnified, 10.0, 0.2, 0.5, 0.04, false, 0.1},
    {"UnifiedInterval50", BrushUnified, 10.0, 1.0, 0.5, 0.04, false, 0.5},
};

INSTANTIATE_TEST_SUITE_P(Types, DabSpacing, ::testing::ValuesIn(kSpacing),
                         [](const ::testing::TestParamInfo<NSpacingCase>& i) { return i.param.name; });

TEST_F(BrushEngineTest, SamplesOnTheSpacingAllBecomeDabs)
{
    // Where the sampling step equals the spacing every sample inside a segment is a
    // dab, exactly one spacing from the last, rounding or not.
    struct NCase {
        TBrushType type;
        double spacing; // pixels for size 10
    };
    for (const NCase& c : {NCase{BrushPen, 0.5}, NCase{BrushBlur, 1.5}, NCase{BrushFinger, 0.375}}) {
        CBrushRig::Dabs().clear();
        CVazavBrush e;
        Bind(e);
        SetType(c.type);
        e.SetType(c.type);
        stroke.Clear();
        AddPoint(10, 50);
        AddPoint(250, 50);
        ASSERT_TRUE(e.Update(&stroke, &info, 0, 2, &rect, &dirty));
        const std::vector<NDab>& dabs = CBrushRig::Dabs();
        ASSERT_GT(dabs.size(), 100u);
        for (size_t i = 1; i < dabs.size(); ++i)
            ASSERT_NEAR(Dist(dabs[i - 1], dabs[i]), c.spacing, 1e-9) << "type " << c.type << " dab " << i;
    }
}

// One dab of the sample-by-sample walk below, and its whole fragment as built.
struct NWalkDab {
    double x, y, radius, distance, t;
    int index;
    bool first;
    CVazavBrushFragment fragment;
};

// The pen's dab walk sample by sample through the engine's single-sample entry
// points, every distance and spacing ratio taken in full, with the layer offset's
// round trip on the listed position: what the listing must give bit for bit.
std::vector<NWalkDab> SampleBySample(CVazavBrush& e, CBrushStroke& stroke, CVazavBrushUpdateInfo& info,
                                     CBrushInfo& brush, int ofsX, int ofsY, int* shortSamples)
{
    std::vector<NWalkDab> out;
    CVazavBrushFragment f(&stroke, &info);
    const double step = CBrushInfo::GetUpdateStep(&brush, TBrushType(e.Type()), 0);
    const int to = stroke.Num();
    double pos = 0.0, px = stroke.Data(0)->x, py = stroke.Data(0)->y, pr = 0.0;
    int last = 0;
    bool first = true;
    while (pos < to) {
        const int i = int(std::floor(pos));
        double t = pos - i;
        if (i != last) {
            pos = i;
            t = 0.0;
            last = i;
        }
        double length = 0.0, ignored = 0.0;
        EXPECT_TRUE(e.GetFragment(f, i, t, length, ignored, 0));
        double increment = 1.0;
        if (length != 0.0 || first) {
            length = std::max(length, 0.01);
            const double d = Distance(f.m_x - px, f.m_y - py);
            const double ratio = first ? 1.0 : d / ((pr + f.m_radius) * 0.5);
            if (ratio >= step * (1.0 - 1e-9) || first) {
                out.push_back({(f.m_x + ofsX) - ofsX, (f.m_y + ofsY) - ofsY, f.m_radius, d, t, i, first, f});
                px = f.m_x;
                py = f.m_y;
                pr = f.m_radius;
                first = false;
            } else {
                ++*shortSamples;
            }
            increment = e.GetUpdateDelta(&brush, f.m_radius, length, step, false);
        }
        if (!(increment > 0.0) || !std::isfinite(increment)) increment = 1.0;
        pos += increment;
    }
    return out;
}

TEST_F(BrushEngineTest, ListingMatchesTheSampleBySampleWalk)
{
    // Pressure that swells and fades makes the spacing outgrow the sampling step,
    // so samples fall short of it, some by a hair; tiny segments and repeated points
    // take the other branches of the walk.
    struct NCase {
        const char* name;
        double size;
        bool curve;
        int ofsX, ofsY;
        std::vector<CStrokePoint> points;
    };
    std::vector<CStrokePoint> swell, slow, zigzag;
    for (int k = 0; k <= 40; ++k)
        swell.emplace_back(20 + 5.3 * k, 60 + 20 * std::sin(k * 0.4), 0.5 + 0.5 * std::sin(k * 0.7));
    for (int k = 0; k <= 30; ++k) slow.emplace_back(50 + 0.004 * k, 40 + 0.003 * k * k, 0.1 + 0.03 * k);
    for (int k = 0; k <= 30; ++k) zigzag.emplace_back(30 + 6 * k, k % 2 ? 30.0 : 33.5, k % 3 ? 1.0 : 0.2);
    zigzag.insert(zigzag.begin() + 10, zigzag[10]);
    const NCase cases[] = {
        {"SwellLine", 10.0, false, 0, 0, swell},    {"SwellCurve", 10.0, true, 0, 0, swell},
        {"SwellTiny", 1.3, true, 0, 0, swell},      {"SwellOffset", 4.0, true, 3, -7, swell},
        {"SlowCurve", 3.0, true, 0, 0, slow},       {"SlowLine", 0.15, false, 1, 1, slow},
        {"ZigzagCurve", 6.0, true, -64, 5, zigzag}, {"ZigzagLarge", 41.0, false, 0, 0, zigzag},
    };
    int shortSamples = 0;
    for (const NCase& c : cases) {
        brush.SetSize(c.size, true);
        info = CVazavBrushUpdateInfo(&brush);
        stroke.Clear();
        stroke.m_curve = c.curve;
        for (const CStrokePoint& p : c.points) stroke.Add(p);

        CVazavBrush listed;
        Bind(listed);
        listed.SetLayerOfs(c.ofsX, c.ofsY);
        ASSERT_TRUE(listed.Update(&stroke, &info, 0, stroke.Num(), &rect, &dirty)) << c.name;

        CVazavBrush walker;
        Bind(walker);
        ASSERT_TRUE(walker.Update_Init(&stroke, &info, 0, stroke.Num(), &dirty));
        const std::vector<NWalkDab> expected =
            SampleBySample(walker, stroke, info, brush, c.ofsX, c.ofsY, &shortSamples);

        const CVazavFragmentList& got = listed.FragList(0);
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        for (size_t k = 0; k < got.size(); ++k) {
            const CVazavBrushFragment& f = got[k];
            const NWalkDab& w = expected[k];
            ASSERT_EQ(f.m_x, w.x) << c.name << " dab " << k;
            ASSERT_EQ(f.m_y, w.y) << c.name << " dab " << k;
            ASSERT_EQ(f.m_radius, w.radius) << c.name << " dab " << k;
            ASSERT_EQ(f.m_distance, w.distance) << c.name << " dab " << k;
            ASSERT_EQ(f.m_t, w.t) << c.name << " dab " << k;
            ASSERT_EQ(f.m_index, w.index) << c.name << " dab " << k;
            ASSERT_EQ(f.m_first, w.first) << c.name << " dab " << k;
            ASSERT_EQ(f.m_serial, int(k)) << c.name << " dab " << k;
        }
    }
    // The table reaches the samples that miss the spacing.
    EXPECT_GT(shortSamples, 100);
}

TEST_F(BrushEngineTest, ListingMatchesTheSampleBySampleWalkForEveryPressureModel)
{
    // The listing asks the brush once per stretch how pressure becomes size and
    // opacity, and sets each segment's curve up once; the single-sample entry asks
    // both afresh. Every setting that changes the answer, on lines and curves with
    // pen speed, altitude and azimuth varying along them.
    struct NCase {
        const char* name;
        TBrushType type;
        std::function<void(CBrushInfo&, CVazavBrushUpdateInfo&)> set;
    };
    const CPoints bend{{0.0, 0.0}, {0.3, 0.6}, {1.0, 0.9}};
    const NCase cases[] = {
        {"Pen", BrushPen, [](CBrushInfo&, CVazavBrushUpdateInfo&) {}},
        {"PressureCurve", BrushPen, [](CBrushInfo& b, CVazavBrushUpdateInfo&) { b.m_control = 1.7; }},
        {"Gammas", BrushPen,
         [](CBrushInfo& b, CVazavBrushUpdateInfo& u) {
             b.m_gammaSize = 0.6;
             b.m_gammaOpacity = 2.2;
             u.m_pressureGamma = 1.4;
         }},
        {"SizeMinimum", BrushPen, [](CBrushInfo& b, CVazavBrushUpdateInfo&) { b.SetSizeMin(0.3); }},
        {"Tables", BrushPen, [](CBrushInfo& b, CVazavBrushUpdateInfo&) { b.Activate(); }},
        {"BentCurvesAndSpeed", BrushPen,
         [&bend](CBrushInfo& b, CVazavBrushUpdateInfo&) {
             for (CBrushInputControl* c : {&b.Stroke0().m_sizeControl, &b.Stroke0().m_opacityControl}) {
                 c->Curve(CBrushInputControl::SourcePressure).Clear(bend);
                 c->SetEnabled(CBrushInputControl::SourceSpeed, true);
             }
             b.SetSizeMin(0.1);
             b.Activate();
         }},
        {"SpeedOnly", BrushPen,
         [](CBrushInfo& b, CVazavBrushUpdateInfo&) {
             b.SetPressureToSize(false);
             b.Stroke0().m_sizeControl.SetEnabled(CBrushInputControl::SourceSpeed, true);
             b.Activate();
         }},
        {"NoPressure", BrushPen,
         [](CBrushInfo& b, CVazavBrushUpdateInfo&) {
             b.SetPressureToSize(false);
             b.SetPressureToOpacity(false);
         }},
        {"MultipliersNoAA", BrushPen,
         [](CBrushInfo& b, CVazavBrushUpdateInfo& u) {
             u.m_aa = false;
             b.Stroke0().m_pressureMul = 1.7;
             b.Stroke0().m_sizeMul = 0.4;
         }},
        {"Air", BrushAir, [](CBrushInfo&, CVazavBrushUpdateInfo&) {}},
        {"Dot", BrushDot, [](CBrushInfo&, CVazavBrushUpdateInfo& u) { u.m_size = 1.0; }},
        {"Unified", BrushUnified,
         [&bend](CBrushInfo& b, CVazavBrushUpdateInfo&) {
             b.Stroke0().m_opacityControl.Curve(CBrushInputControl::SourcePressure).Clear(bend);
             b.Stroke0().m_opacityControl.SetEnabled(CBrushInputControl::SourceSpeed, true);
             b.Activate();
         }},
    };
    std::vector<CStrokePoint> points;
    for (int k = 0; k <= 40; ++k) {
        CStrokePoint p(20 + 5.3 * k, 60 + 20 * std::sin(k * 0.4), 0.5 + 0.5 * std::sin(k * 0.7),
                       0.2 + 0.015 * k, 0);
        p.speed = 0.5 + 0.49 * std::sin(k * 0.9);
        p.azimuth = 0.02 * k;
        points.push_back(p);
    }
    for (const NCase& c : cases)
        for (bool curve : {false, true}) {
            const std::string name = std::string(c.name) + (curve ? " curve" : " line");
            brush = CBrushInfo();
            SetType(c.type);
            brush.SetSize(6.0, true);
            info = CVazavBrushUpdateInfo(&brush);
            c.set(brush, info);
            stroke.Clear();
            stroke.m_curve = curve;
            for (const CStrokePoint& p : points) stroke.Add(p);

            CVazavBrush listed;
            Bind(listed);
            listed.SetType(c.type);
            ASSERT_TRUE(listed.Update(&stroke, &info, 0, stroke.Num(), &rect, &dirty)) << name;

            CVazavBrush walker;
            Bind(walker);
            walker.SetType(c.type);
            ASSERT_TRUE(walker.Update_Init(&stroke, &info, 0, stroke.Num(), &dirty));
            int shortSamples = 0;
            const std::vector<NWalkDab> expected =
                SampleBySample(walker, stroke, info, brush, 0, 0, &shortSamples);

            const CVazavFragmentList& got = listed.FragList(0);
            ASSERT_GT(got.size(), 20u) << name;
            ASSERT_EQ(got.size(), expected.size()) << name;
            for (size_t k = 0; k < got.size(); ++k) {
                const CVazavBrushFragment& f = got[k];
                const CVazavBrushFragment& w = expected[k].fragment;
                const std::string at = name + " dab " + std::to_string(k);
                // The walker keeps no previous dab of its own: the previous dab, the
                // distance from it and the first flag are the walk's.
                ASSERT_EQ(f.m_x, w.m_x) << at;
                ASSERT_EQ(f.m_y, w.m_y) << at;
                if (k > 0) {
                    ASSERT_EQ(f.m_prevX, expected[k - 1].x) << at;
                    ASSERT_EQ(f.m_prevY, expected[k - 1].y) << at;
                }
                ASSERT_EQ(f.m_first, expected[k].first) << at;
                ASSERT_EQ(f.m_radius, w.m_radius) << at;
                ASSERT_EQ(f.m_pressure, w.m_pressure) << at;
                ASSERT_EQ(f.m_speed, w.m_speed) << at;
                ASSERT_EQ(f.m_altitude, w.m_altitude) << at;
                ASSERT_EQ(f.m_azimuth, w.m_azimuth) << at;
                ASSERT_EQ(f.m_opacity, w.m_opacity) << at;
                ASSERT_EQ(f.m_pressOpacity, w.m_pressOpacity) << at;
                ASSERT_EQ(f.m_distance, expected[k].distance) << at;
                ASSERT_EQ(f.m_index, w.m_index) << at;
                ASSERT_EQ(f.m_t, w.m_t) << at;
                ASSERT_EQ(f.m_unified, w.m_unified) << at;
                ASSERT_EQ(f.m_copy, 0) << at;
                ASSERT_TRUE(f.m_draw) << at;
                ASSERT_EQ(f.m_serial, int(k)) << at;
            }
        }
}

TEST_F(BrushEngineTest, RadiusAndOpacityFollowPressure)
{
    // Default curves: size and opacity both follow pressure straight.
    const double pressure[] = {1.0, 0.5, 0.25};
    for (int i = 0; i < 3; ++i) AddPoint(10 + 20 * i, 50, pressure[i]);
    std::vector<CVazavBrushFragment> list;
    ASSERT_TRUE(engine.GetFragList(list, &stroke, &info, &dirty, 0));
    for (const CVazavBrushFragment& f : list) {
        const int i = f.m_index;
        const double p = pressure[i] + (i < 2 ? (pressure[i + 1] - pressure[i]) * f.m_t : 0.0);
        ASSERT_NEAR(f.m_pressure, p, 1e-12);
        ASSERT_NEAR(f.m_radius, std::max(0.1, 10.0 * p * 0.5), 1e-12);
        ASSERT_NEAR(f.m_opacity, p, 1e-12);
        ASSERT_NEAR(f.m_pressOpacity, p, 1e-12);
    }
}

TEST_F(BrushEngineTest, SamplingGridFollowsTheMotion)
{
    struct NMove {
        double dx, dy, size;
        int samples, stepX, stepY;
    };
    const NMove moves[] = {
        {0, 0, 10, 11, 1, 1},     {5, 1, 10, 25, 5, 1},   {1, -5, 10, 25, 1, 5},
        {3, 3, 10, 11, 1, 1},     {5, 1, 300, 16, 4, 1},  {-1, 5, 300, 16, 1, 4},
        {-2, 2, 300, 11, 1, 1},
    };
    for (const NMove& m : moves) {
        CVazavBrush e;
        Bind(e);
        brush.SetSize(m.size, true);
        info = CVazavBrushUpdateInfo(&brush);
        stroke.Clear();
        AddPoint(100, 60);
        AddPoint(100 + m.dx, 60 + m.dy);
        ASSERT_TRUE(e.Update_Init(&stroke, &info, 0, 2, &dirty));
        e.SetFirstDraw(false);
        // A template that moved horizontally before must not keep its coarse step.
        CVazavBrushFragment f(&stroke, &info);
        f.m_stepX = 5;
        f.m_stepY = 5;
        double length = 0.0, ratio = 0.0;
        ASSERT_TRUE(e.GetFragment(f, 0, 1.0, length, ratio, 0));
        EXPECT_EQ(f.m_samples, m.samples) << m.dx << "," << m.dy << " size " << m.size;
        EXPECT_EQ(f.m_stepX, m.stepX) << m.dx << "," << m.dy << " size " << m.size;
        EXPECT_EQ(f.m_stepY, m.stepY) << m.dx << "," << m.dy << " size " << m.size;
        EXPECT_NEAR(f.m_distance, std::hypot(m.dx, m.dy), 1e-12);
        EXPECT_NEAR(length, std::hypot(m.dx, m.dy), 1e-12);
    }
}

TEST_F(BrushEngineTest, ListedDabsTakeTheGridOfTheirOwnMotion)
{
    // A stroke that runs along one axis and turns onto the other: each listed dab
    // past the first takes the grid of the move from the dab before it, coarse along
    // the motion and fine across it.
    struct NLeg {
        double dx, dy;
        int samples, stepX, stepY;
    };
    const NLeg legs[] = {{40, 0, 25, 5, 1}, {0, 30, 25, 1, 5}, {-35, 0, 25, 5, 1}};
    brush.SetSize(6.0, true);
    info = CVazavBrushUpdateInfo(&brush);
    stroke.Clear();
    stroke.m_curve = false;
    double x = 60, y = 60;
    AddPoint(x, y);
    for (const NLeg& leg : legs) AddPoint(x += leg.dx, y += leg.dy);
    std::vector<CVazavBrushFragment> list;
    ASSERT_TRUE(engine.GetFragList(list, &stroke, &info, &dirty, 0));
    int seen[3] = {0, 0, 0};
    for (size_t k = 1; k < list.size(); ++k) {
        const CVazavBrushFragment& f = list[k];
        // The dabs at a corner are moved off the new leg by the one before it.
        if (f.m_t < 0.1) continue;
        ASSERT_LT(f.m_index, 3) << "dab " << k;
        const NLeg& leg = legs[f.m_index];
        ++seen[f.m_index];
        EXPECT_EQ(f.m_samples, leg.samples) << "dab " << k << " leg " << f.m_index;
        EXPECT_EQ(f.m_stepX, leg.stepX) << "dab " << k << " leg " << f.m_index;
        EXPECT_EQ(f.m_stepY, leg.stepY) << "dab " << k << " leg " << f.m_index;
    }
    for (int n : seen) EXPECT_GT(n, 20);
}

TEST_F(BrushEngineTest, FirstUpdateWithOnePointGivesOneDab)
{
    AddPoint(40.5, 30.25);
    EXPECT_TRUE(engine.UpdateCurrent(&stroke, &info, 0, &rect, &dirty));
    ASSERT_EQ(CBrushRig::Dabs().size(), 1u);
    const CVazavBrushFragment& f = engine.FragList(0).at(0);
    EXPECT_DOUBLE_EQ(f.m_x, 40.5);
    EXPECT_DOUBLE_EQ(f.m_y, 30.25);
    EXPECT_TRUE(f.m_first);
    EXPECT_EQ(f.m_distance, 0.0);
    EXPECT_EQ(f.m_samples, 11);
    EXPECT_EQ(f.m_serial, 0);
}

TEST_F(BrushEngineTest, SeveralPointsAtTheFirstUpdateDrawNothingBehindTheStart)
{
    // The first update of a stroke starts below index 0; samples there must stay on
    // the first point and not run backwards off the stroke, in shape mode too.
    for (bool shape : {false, true})
        for (bool curve : {false, true}) {
            CBrushRig::Dabs().clear();
            CVazavBrush e;
            Bind(e);
            stroke.Clear();
            stroke.m_curve = curve;
            for (int i = 0; i < 4; ++i) AddPoint(50 + 10 * i, 40);
            if (shape)
                e.UpdateShape(&stroke, &info, -1, 2, &rect, &dirty);
            else
                e.UpdateCurrent(&stroke, &info, 0, &rect, &dirty);
            ASSERT_FALSE(CBrushRig::Dabs().empty());
            for (const NDab& d : CBrushRig::Dabs()) EXPECT_GE(d.x, 50.0) << (curve ? "curve" : "line") << shape;
            EXPECT_FALSE(e.ShapeMode());
        }
}

TEST_F(BrushEngineTest, ShortSegmentBeforeALongOneLeavesNoGap)
{
    brush.SetSize(4.0, true);
    info = CVazavBrushUpdateInfo(&brush);
    // Sampled a fifth of the short segment at a time, the walk passes its end by
    // part of a step; that part of the long segment must not go unsampled.
    AddPoint(10, 50);
    AddPoint(11.5, 50);
    AddPoint(111.5, 50);
    AddPoint(112.5, 50);
    ASSERT_TRUE(engine.Update(&stroke, &info, 0, 3, &rect, &dirty));
    const std::vector<NDab>& dabs = CBrushRig::Dabs();
    ASSERT_GE(dabs.size(), 2u);
    for (size_t i = 1; i < dabs.size(); ++i) ASSERT_LT(Dist(dabs[i - 1], dabs[i]), 0.4) << "dab " << i;
    EXPECT_GT(dabs.back().x, 111.0);
}

TEST_F(BrushEngineTest, IdenticalPointsGiveOneDab)
{
    AddPoint(30, 30);
    AddPoint(30, 30);
    ASSERT_TRUE(engine.Update(&stroke, &info, 0, 2, &rect, &dirty));
    EXPECT_EQ(CBrushRig::Dabs().size(), 1u);
}

TEST_F(BrushEngineTest, DirectionBrushWaitsForMovement)
{
    // Size 30: the wait is a tenth of the size, 3 pixels; size 10: the 2-pixel floor.
    for (double size : {30.0, 10.0}) {
        CBrushRig::Dabs().clear();
        CBrushRig::WantsDir() = true;
        CVazavBrush e;
        Bind(e);
        brush.SetSize(size, true);
        info = CVazavBrushUpdateInfo(&brush);
        stroke.Clear();
        for (double x : {20.0, 20.5, 21.0, 22.0, 30.0, 40.0}) AddPoint(x, 60);
        ASSERT_TRUE(e.Update(&stroke, &info, 0, stroke.Num(), &rect, &dirty));
        ASSERT_FALSE(CBrushRig::Dabs().empty());
        const NDab& first = CBrushRig::Dabs().front();
        const double wait = std::max(2.0, size / 10.0);
        EXPECT_GT(first.x - 20.0, wait) << size;
        EXPECT_LE(first.x - 20.0, wait + 0.5 + 1e-9) << size;
        EXPECT_TRUE(first.first);
        EXPECT_TRUE(e.DirSettled(0));
    }
}

TEST_F(BrushEngineTest, ScatterParticlesFollowDistanceOverDiameter)
{
    SetType(BrushScatter);
    brush.m_prop.m_value[0] = 50; // 60.5 particles per diameter travelled
    brush.SetSize(10.0, true);
    info = CVazavBrushUpdateInfo(&brush);
    const double strength = 50 / 100.0 * 121.0;

    // The first update of a stroke (start index below 0) scatters nothing.
    AddPoint(10, 50);
    engine.UpdateCurrent(&stroke, &info, 0, &rect, &dirty);
    EXPECT_TRUE(CBrushRig::Dabs().empty());

    std::vector<CVector2<double>> rest = Line(10, 50, 210, 50, 20);
    rest.erase(rest.begin());
    DrawPointByPoint(rest);

    const std::vector<NDab>& dabs = CBrushRig::Dabs();
    const double expected = 200.0 / 10.0 * strength;
    EXPECT_NEAR(double(dabs.size()), expected, 3.0);
    const CBrushUnifiedStroke& s = brush.Stroke0();
    EXPECT_GE(s.m_scatterCarry, 0.0);
    EXPECT_LT(s.m_scatterCarry, 1.0);
    EXPECT_NEAR(double(dabs.size()) + s.m_scatterCarry, s.m_scatterTotal, 1e-6);
    // Particles of one step share its centre; the serials count every particle.
    for (size_t i = 0; i < dabs.size(); ++i) EXPECT_EQ(dabs[i].serial, int(i));
}

TEST_F(BrushEngineTest, UpdateDeltaSamplesAtMostAFifthOfASegment)
{
    // A big brush on a short segment: the step along the segment is capped.
    EXPECT_DOUBLE_EQ(engine.GetUpdateDelta(&brush, 500.0, 1.0, 0.1, false), 0.2);
    // A tiny dab still moves at least a tenth of a pixel per sample, a scatter dab
    // a hundredth.
    EXPECT_NEAR(engine.GetUpdateDelta(&brush, 0.1, 100.0, 0.1, false) * 100.0, 0.1, 1e-12);
    EXPECT_NEAR(engine.GetUpdateDelta(&brush, 0.1, 100.0, 0.1, true) * 100.0, 0.01, 1e-12);
    // The dot brush walks 0.005 pixels per sample.
    engine.SetType(BrushDot);
    EXPECT_NEAR(engine.GetUpdateDelta(&brush, 0.5, 40.0, 0.1, false) * 40.0, 0.005, 1e-15);
}

TEST_F(BrushEngineTest, ScriptIntervalSetsTheStep)
{
    engine.SetType(BrushProgram);
    brush.SetType(BrushProgram);
    CVazavBrushProgram::m_interval = 4.0;
    EXPECT_NEAR(engine.GetUpdateDelta(&brush, 5.0, 40.0, 0.01, false), 0.1, 1e-12);
    CVazavBrushProgram::m_interval = 0.0;
}

} // namespace
