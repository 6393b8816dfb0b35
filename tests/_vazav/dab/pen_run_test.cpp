// The pen's dabs drawn as runs that share their set-up give the same buffers, the
// same update rectangles and the same layers as the same dabs drawn one at a time,
// over radii from half a pixel to 32, opacities, sampling grids and walks across
// tile edges, with switched-off dabs, dabs out of range and changes of the drawing
// context inside a run.
#include "_vazav/dab/brush_draw.h"
#include "tests/_vazav/dab/brush_draw_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace pen_run_test {
namespace {

using namespace zelk;
using namespace zelk::test;
using D = CVazavBrushDraw;

struct RunCase {
    double radius;
    double opacity;
    int kind;
};

// The buffer the pen draws into on a layer of the kind, read whole.
std::vector<uint64_t> Snapshot(CVazavBrushDensity& density, int kind)
{
    std::vector<uint64_t> out;
    const bool deep = kind == Layer16Bpp || kind == Layer64Bpp;
    for (int y = 0; y < density.Density8().Height(); ++y)
        for (int x = 0; x < density.Density8().Width(); ++x)
            out.push_back(deep ? Raw(Get(*density.UnifiedDensity(0), x, y))
                               : Raw(Get(density.Density8(), x, y)));
    return out;
}

class PenRun : public BrushDrawFixture, public ::testing::WithParamInterface<RunCase> {
protected:
    // A walk of overlapping dabs across the tile corner at (128, 128) and along the
    // tile edge x = 256, with pressures, grids and steps that change from dab to
    // dab; some dabs are switched off, one lies out of range, and every so often a
    // dab takes the second drawing context (no anti-alias).
    std::vector<CVazavBrushFragment> Walk(const RunCase& c)
    {
        std::vector<CVazavBrushFragment> list;
        const double step = std::min(std::max(0.2, c.radius * 0.35), 3.0);
        const auto add = [&](double x, double y, int i) {
            CVazavBrushFragment f = Dab(x, y, c.radius * (0.8 + 0.05 * (i % 5)));
            f.m_pressOpacity = c.opacity * (0.55 + 0.05 * ((i * 7) % 10));
            f.m_samples = i % 3 == 0 ? 25 : (i % 3 == 1 ? 11 : 5);
            f.m_stepX = i % 3 == 0 ? 5 : 1;
            f.m_stepY = i % 3 == 2 ? 5 : 1;
            f.m_draw = i % 17 != 5;
            f.m_copy = i % 2;
            if (i % 29 == 11) f.m_info = &plain;
            if (i == 40) f.m_radius = std::numeric_limits<double>::quiet_NaN();
            f.m_rect = NRECT(i, i, 3, 3);
            list.push_back(f);
        };
        int i = 0;
        for (double t = 0; t < 40.0 + 4 * c.radius && list.size() < 400; t += step, ++i)
            add(110.3 + t * 0.9, 112.7 + t * 0.7, i);
        for (double t = 0; t < 30.0 + 2 * c.radius && list.size() < 700; t += step, ++i)
            add(255.6 + 0.3 * std::sin(t), 100.2 + t, i);
        return list;
    }

    CVazavBrushUpdateInfo plain;
};

TEST_P(PenRun, RunsDrawAsDabByDab)
{
    const RunCase& c = GetParam();
    Bind(c.kind);
    plain.m_aa = false;
    for (const bool keep : {true, false}) {
        const std::vector<CVazavBrushFragment> listed = Walk(c);
        ASSERT_GT(listed.size(), 41u);

        density.ClearDensity(false, false);
        std::vector<CVazavBrushFragment> one = listed;
        std::vector<NRECT> oneRects(one.size());
        std::vector<bool> oneDrawn(one.size(), false);
        for (size_t i = 0; i < one.size(); ++i) {
            CVazavBrushFragment& f = one[i];
            if (!f.m_draw) continue;
            const NRECT before = f.m_rect;
            bool drawn = false;
            D::DrawPen(&brush, &f, drawn);
            oneDrawn[i] = drawn;
            oneRects[i] = f.m_rect;
            if (keep) f.m_rect = before;
        }
        const std::vector<uint64_t> expected = Snapshot(density, c.kind);
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](uint64_t v) { return v != 0; }) ||
                    c.opacity == 0.0);

        // Runs of several lengths, the first of one dab.
        density.ClearDensity(false, false);
        std::vector<CVazavBrushFragment> runs = listed;
        std::vector<NRECT> rects(runs.size());
        bool drawn[700] = {};
        const size_t lengths[] = {1, 37, 128, 3, 700};
        size_t at = 0;
        for (size_t k = 0; at < runs.size(); ++k) {
            const size_t n = std::min(lengths[k % 5], runs.size() - at);
            D::DrawPenRun(&brush, runs.data() + at, n, keep, rects.data() + at, drawn + at);
            at += n;
        }
        EXPECT_EQ(Snapshot(density, c.kind), expected) << "keep " << keep;
        for (size_t i = 0; i < runs.size(); ++i) {
            ASSERT_EQ(drawn[i], bool(oneDrawn[i])) << i;
            if (drawn[i]) EXPECT_TRUE(rects[i].Same(&oneRects[i])) << i;
            EXPECT_TRUE(runs[i].m_rect.Same(&one[i].m_rect)) << i;
        }
        EXPECT_FALSE(drawn[40]);
        EXPECT_FALSE(drawn[5]);
    }
}

// The engine's one go (in runs) and its slices (a dab at a time) lay the same layer.
TEST_P(PenRun, StrokeInRunsLaysTheSameLayerAsDabByDab)
{
    const RunCase& c = GetParam();
    stroke.Add(CStrokePoint(110.3, 112.7, 1.0));
    stroke.Add(CStrokePoint(200.0, 180.0, 1.0));
    brush.SetType(BrushPen);
    std::vector<uint64_t> layers[2];
    for (int road = 0; road < 2; ++road) {
        layer1.Clear();
        layer8.Clear();
        layer16.Clear();
        layer32.Clear();
        layer64.Clear();
        density.ClearDensity(true, true);
        Bind(c.kind);
        std::vector<CVazavBrushFragment> list = Walk(c);
        // The slices draw no fragment out of range: one that draws nothing ends a slice.
        list.erase(list.begin() + 40);
        CDirtyRect dirty(W, H, 128);
        NRECT rect;
        if (road == 0) {
            ASSERT_TRUE(brush.DrawFragList(list, &stroke, &update, &rect, &dirty));
        } else {
            int cursor = 0;
            ASSERT_TRUE(brush.DrawFragList(list, &stroke, &update, &rect, &dirty, cursor, ~uint64_t(0) >> 1));
            ASSERT_EQ(cursor, 0);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                switch (c.kind) {
                case Layer1Bpp: layers[road].push_back(Raw(Get(layer1, x, y))); break;
                case Layer8Bpp: layers[road].push_back(Raw(Get(layer8, x, y))); break;
                case Layer16Bpp: layers[road].push_back(Raw(Get(layer16, x, y))); break;
                case Layer32Bpp: layers[road].push_back(Raw(Get(layer32, x, y))); break;
                default: layers[road].push_back(Raw(Get(layer64, x, y))); break;
                }
            }
    }
    EXPECT_EQ(layers[0], layers[1]);
    if (c.opacity > 0.0) {
        const std::vector<uint64_t>& l = layers[0];
        EXPECT_TRUE(std::any_of(l.begin(), l.end(), [&](uint64_t v) { return v != l[0]; }));
    }
}

// Where the walk sets the particle size itself, the particle step would have set
// nothing else: for every brush type, a dab with all its fields set comes out of
// the step as it went in but for the size, whenever the type is said to be sized only.
TEST_F(BrushDrawFixture, ParticleStepOfSizedOnlyBrushesSetsTheSizeAlone)
{
    int sizedOnly = 0;
    for (int type = 0; type < kBrushTypeCount; ++type) {
        info.SetType(TBrushType(type));
        CVazavBrushFragment f = Dab(70.4, 80.3, 3.3);
        f.m_prevX = 60.1;
        f.m_prevY = 75.2;
        f.m_rotation = 0.7;
        f.m_tipIndex = 3;
        f.m_particleSize = 9.0;
        f.m_rand[0] = 0.3;
        f.m_rand[1] = 0.6;
        f.m_rand[2] = 0.9;
        CVazavBrushFragment stepped = f;
        D::GetParticleParam(&info, &brush, &stepped);
        if (!D::ParticleSizeOnly(&info)) continue;
        ++sizedOnly;
        EXPECT_EQ(stepped.m_particleSize, 2 * f.m_radius) << type;
        stepped.m_particleSize = f.m_particleSize;
        EXPECT_EQ(std::memcmp(&stepped, &f, sizeof f), 0) << type;
    }
    EXPECT_GT(sizedOnly, 0);
    EXPECT_FALSE(D::ParticleSizeOnly(nullptr));

    // The walk of a pen stroke sizes its dabs as the step does.
    info.SetType(BrushPen);
    brush.SetType(BrushPen);
    Bind(Layer32Bpp);
    for (int i = 0; i < 5; ++i) stroke.Add(CStrokePoint(40 + 9 * i, 50 + 4 * i, 0.3 + 0.15 * i));
    CDirtyRect dirty(W, H, 128);
    std::vector<CVazavBrushFragment> list;
    ASSERT_TRUE(brush.GetFragList(list, &stroke, &update, &dirty, 0));
    ASSERT_GT(list.size(), 5u);
    for (const CVazavBrushFragment& f : list) {
        CVazavBrushFragment stepped = f;
        D::GetParticleParam(&info, &brush, &stepped);
        EXPECT_EQ(std::memcmp(&stepped, &f, sizeof f), 0) << f.m_serial;
    }
}

std::vector<RunCase> Cases()
{
    std::vector<RunCase> out;
    for (const double r : {0.5, 1.0, 1.6, 2.0, 2.7, 3.4, 4.0, 32.0})
        for (const double opacity : {1.0, 0.45})
            for (const int kind : {int(Layer8Bpp), int(Layer32Bpp), int(Layer16Bpp)})
                out.push_back({r, opacity, kind});
    out.push_back({2.0, 0.0, Layer32Bpp});
    out.push_back({2.0, 1.0, Layer1Bpp});
    out.push_back({32.0, 0.8, Layer64Bpp});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Pen, PenRun, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RunCase>& p) {
                             return "r" + std::to_string(int(p.param.radius * 10)) + "_op" +
                                    std::to_string(int(p.param.opacity * 100)) + "_kind" +
                                    std::to_string(p.param.kind) + "_" + std::to_string(p.index);
                         });

} // namespace
} // namespace pen_run_test
