// The liquify dab: its core against the displacement formula, the document's field
// bookkeeping and re-rendering, whole strokes, and hostile parameters.
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/engine_liquify.h"
#include "tests/_vazav/dab/wet_dab_test_util.h"
#include "zelk/blend/circle_dab.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace zelk {
namespace {

using test::NWetRig;
using test::NWetStroke;
using test::Pix;
using test::WET_AXIS;
using test::WET_H;
using test::WET_W;

int32_t Dx(TBpp64 p) { return int32_t(uint32_t(p.argb)); }
int32_t Dy(TBpp64 p) { return int32_t(uint32_t(p.argb >> 32)); }
TBpp64 Disp(int32_t dx, int32_t dy) { return MakeBpp64(uint64_t(uint32_t(dx)) | (uint64_t(uint32_t(dy)) << 32)); }

// A hard, not anti-aliased dab record, so every pixel well inside gets the opacity.
CCircleInfo<TBpp64> HardRecord(const CImageTile<CImage64>* snapshot, TLiquifyType type, int strength,
                               uint16_t opacity)
{
    CCircleInfo<TBpp64> ci;
    ci.opacity = opacity;
    ci.sampleScale = 5;
    ci.liquifySource = snapshot;
    ci.liquifyType = type;
    ci.liquifyStrength = strength;
    return ci;
}

struct NCoreCase {
    const char* name;
    TLiquifyType type;
    int strength;
    uint8_t mask; // 0: no selection
};

class LiquifyCore : public ::testing::TestWithParam<NCoreCase> {};

// Inside the dab every pixel's displacement becomes the formula's: toward (type 0)
// or away from (type 1) the centre by weight / D of the distance to the sample point.
TEST_P(LiquifyCore, InnerPixelsFollowTheFormula)
{
    const NCoreCase c = GetParam();
    CImageTile<CImage64> field, snapshot, sel8;
    ASSERT_TRUE(field.Resize(256, 256));
    ASSERT_TRUE(snapshot.Resize(256, 256));
    CImageTile<CImage8> selection;
    ASSERT_TRUE(selection.Resize(256, 256));
    selection.Fill(TBpp8{c.mask});
    const CCirclePos pos{100.0, 90.0, 20.0};
    const uint16_t opacity = 60000;
    auto ci = HardRecord(&snapshot, c.type, c.strength, opacity);
    CMaskTexture<> mt;
    mt.mask = c.mask ? &selection : nullptr;
    ASSERT_TRUE(FillCircleLiquify(&ci, &field, pos, mt));
    // The weight after the selection: the rounded product u m / 255.
    int64_t u = opacity;
    if (c.mask) u = (u * c.mask + ((u * c.mask + 1) >> 8) + 1) >> 8;
    const int64_t g = c.strength;
    int64_t d = (g * -1984 / 100) * 2000 + 4096000;
    if (c.type == TLiquifyType::Outward) d *= 5;
    for (int y = 75; y <= 105; y += 3)
        for (int x = 85; x <= 115; x += 3) {
            if (std::hypot(x - 100.0, y - 90.0) > 16) continue;
            const int64_t sx = c.type == TLiquifyType::Inward ? x + (100 - x) * 12 / 10 : x + (x - 100) * 12 / 10;
            const int64_t sy = c.type == TLiquifyType::Inward ? y + (90 - y) * 12 / 10 : y + (y - 90) * 12 / 10;
            const TBpp64 p = Pix(field, x, y);
            EXPECT_EQ(Dx(p), (sx - x) * 65536 * u / d) << x << "," << y;
            EXPECT_EQ(Dy(p), (sy - y) * 65536 * u / d) << x << "," << y;
        }
    // Nothing beyond the rim.
    EXPECT_EQ(Pix(field, 100, 90 - 22).argb, 0u);
    EXPECT_EQ(Pix(field, 100 + 22, 90).argb, 0u);
}

INSTANTIATE_TEST_SUITE_P(Types, LiquifyCore,
                         ::testing::Values(NCoreCase{"Inward", TLiquifyType::Inward, 10, 0},
                                           NCoreCase{"InwardStrong", TLiquifyType::Inward, 100, 0},
                                           NCoreCase{"Outward", TLiquifyType::Outward, 50, 0},
                                           NCoreCase{"InwardHalfSelected", TLiquifyType::Inward, 10, 128}),
                         [](const ::testing::TestParamInfo<NCoreCase>& i) { return std::string(i.param.name); });

// Without movement the push samples every pixel at itself and changes nothing; a
// missing snapshot or a dab off the field draws nothing.
TEST(LiquifyCore, NoMovementNoSnapshotOrOffFieldChangeNothing)
{
    CImageTile<CImage64> field, snapshot;
    ASSERT_TRUE(field.Resize(128, 128));
    ASSERT_TRUE(snapshot.Resize(128, 128));
    test::Poke(field, 60, 60, Disp(3 << 16, -(2 << 16)));
    snapshot.Copy(field);
    auto ci = HardRecord(&snapshot, TLiquifyType::Push, 10, 65535);
    CMaskTexture<> mt;
    EXPECT_TRUE(FillCircleLiquify(&ci, &field, CCirclePos{64, 64, 10}, mt));
    EXPECT_EQ(Pix(field, 60, 60).argb, Disp(3 << 16, -(2 << 16)).argb);
    EXPECT_EQ(Pix(field, 64, 64).argb, 0u);
    ci.liquifyDirX = 1.0;
    ci.liquifySource = nullptr;
    EXPECT_FALSE(FillCircleLiquify(&ci, &field, CCirclePos{64, 64, 10}, mt));
    ci.liquifySource = &snapshot;
    EXPECT_FALSE(FillCircleLiquify(&ci, &field, CCirclePos{-50, 64, 10}, mt));
    EXPECT_EQ(Pix(field, 64, 64).argb, 0u);
}

// ---- the document's field ----

TEST(EngineLiquify, LiquifyMaxOfTheTouchedTiles)
{
    CImageTile<CImage64> field;
    ASSERT_TRUE(field.Resize(512, 256));
    int mx = 0, my = 0;
    CVazavEngineLiquify::LiquifyMax(field, NRECT(0, 0, 512, 256), &mx, &my);
    EXPECT_EQ(mx, 1);
    EXPECT_EQ(my, 1);
    test::Poke(field, 300, 20, Disp(int32_t(-3.5 * 65536), int32_t(0.25 * 65536)));
    CVazavEngineLiquify::LiquifyMax(field, NRECT(260, 0, 10, 10), &mx, &my);
    EXPECT_EQ(mx, 4);
    EXPECT_EQ(my, 1);
    // A rectangle away from that tile does not see it.
    CVazavEngineLiquify::LiquifyMax(field, NRECT(0, 0, 100, 100), &mx, &my);
    EXPECT_EQ(mx, 1);
}

// Stripes one pixel wide that run across the stroke, so a push along the stroke moves
// visible edges while the picture stays mirrored about the stroke axis.
TBpp32 Stripe(int x, int) { return MakeBpp32((x / 3) % 2 ? 0xFF0000FFu : 0xFFFF0000u); }

struct NStrokeCase {
    const char* name;
    int type;
    int strength;
};

class LiquifyStroke : public ::testing::TestWithParam<NStrokeCase> {};

TEST_P(LiquifyStroke, MovesPixelsOnlyNearTheStrokeAndKeepsTheMirror)
{
    const NStrokeCase c = GetParam();
    NWetStroke s;
    s.type = BrushLiquify;
    s.diameter = 30;
    s.x0 = 60;
    s.x1 = 190;
    s.setup = [&](CBrushInfo& info) {
        info.m_prop.m_liquify[0] = c.type;
        info.m_prop.m_liquify[1] = c.strength;
    };
    std::unique_ptr<NWetRig> rigs[2];
    ASSERT_TRUE(test::DrawTwice<CImageTile<CImage32>>(Layer32Bpp, s, Stripe, rigs));
    const CImageTile<CImage32>& img = rigs[0]->layer->Img32();
    const CImageTile<CImage32>* out[2] = {&img, &rigs[1]->layer->Img32()};
    int changed = 0;
    for (int y = 0; y < WET_H; ++y)
        for (int x = 0; x < WET_W; ++x) {
            const TBpp32 p = Pix(img, x, y);
            ASSERT_EQ(p.argb, Pix(*out[1], x, y).argb) << "second run differs at " << x << "," << y;
            // Resampling two opaque colours gives opaque mixtures of them.
            ASSERT_EQ(p.a, 255);
            ASSERT_EQ(p.g, 0);
            ASSERT_NEAR(p.r + p.b, 255, 2);
            // A pixel changes only where the field moved it, and the field only
            // within the dabs' reach (the engine grows liquify dabs by half).
            const double cx = std::clamp(x + 0.5, s.x0, s.x1);
            const bool near = std::hypot(x + 0.5 - cx, y + 0.5 - WET_AXIS) < s.diameter / 2 * 1.5 + 2;
            const TBpp64 moved = Pix(*rigs[0]->doc.e.LiquifyBuffer(), x, y);
            if (moved.argb != 0) {
                ASSERT_TRUE(near) << x << "," << y;
            }
            if (p.argb != Stripe(x, y).argb) {
                ++changed;
                ASSERT_NE(moved.argb, 0u) << x << "," << y;
            }
        }
    EXPECT_GT(changed, 100);
    test::ExpectMirrored(img, s, s.diameter / 2 * 1.5, 1.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Types, LiquifyStroke,
                         ::testing::Values(NStrokeCase{"Inward", 0, 10}, NStrokeCase{"Outward", 1, 60},
                                           NStrokeCase{"Push", 2, 100}),
                         [](const ::testing::TestParamInfo<NStrokeCase>& i) { return std::string(i.param.name); });

// Hidden, locked and unselected layers are never re-rendered; clearing the field
// leaves no tile and no stroke-start copy.
TEST(EngineLiquify, OnlySelectedVisibleUnlockedLayersMove)
{
    NWetRig rig(Layer32Bpp);
    CVazavEngine& e = rig.doc.e;
    CVazavLayer* current = rig.layer;
    CVazavLayer* hidden = test::AddKind(e, Layer32Bpp, L"H");
    CVazavLayer* locked = test::AddKind(e, Layer32Bpp, L"L");
    CVazavLayer* other = test::AddKind(e, Layer32Bpp, L"O");
    for (CVazavLayer* l : {current, hidden, locked, other}) test::Paint<CImageTile<CImage32>>(*l, Stripe);
    hidden->SetVisible(false);
    locked->SetLocked(true);
    e.SetActive(0);
    e.AddSelected({1, 2});
    NWetStroke s;
    s.type = BrushLiquify;
    s.diameter = 30;
    s.setup = [](CBrushInfo& info) { info.m_prop.m_liquify[0] = 2; };
    ASSERT_TRUE(rig.Draw(s));
    int moved = 0;
    for (int y = 0; y < WET_H; ++y)
        for (int x = 0; x < WET_W; ++x) {
            moved += Pix(current->Img32(), x, y).argb != Stripe(x, y).argb;
            for (CVazavLayer* l : {hidden, locked, other})
                ASSERT_EQ(Pix(l->Img32(), x, y).argb, Stripe(x, y).argb) << x << "," << y;
        }
    EXPECT_GT(moved, 100);
    ASSERT_TRUE(e.Liquify().HasContent());
    e.ClearLiquifyBuffer();
    EXPECT_FALSE(e.Liquify().HasContent());
    EXPECT_EQ(e.LiquifyBuffer()->AllocatedTiles(), 0);
    EXPECT_FALSE(current->CopyExists());
}

// Radii below a pixel and far beyond the canvas, strengths and types outside their
// ranges, directions that are not numbers: the field stays well defined and the
// sanitizers stay quiet.
TEST(LiquifyDab, HostileParametersDrawSafely)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct NHostile {
        double x, y, r, px, py;
        int type, strength;
        double opacity;
    };
    const NHostile cases[] = {
        {100, 60, 0.0, 90, 60, 2, 10, 1.0},          {100, 60, 0.3, 99, 60, 2, 10, 1.0},
        {100, 60, 0.99, 99, 60, 2, 100000, 1.0},     {100, 60, 1.5, 0, 0, 2, INT_MIN, 1.0},
        {100, 60, 3.0, 100, 60, 2, INT_MAX, 1.0},    {100, 60, 500.0, -1e9, 1e9, 2, 101, 1.0},
        {100, 60, 65536.0, 0, 0, 1, -1, 1.0},        {-1e6, 1e6, 30, 0, 0, 0, 50, 1.0},
        {100, 60, 30, inf, nan, 2, 50, 1.0},         {100, 60, 30, 1e300, -1e300, 2, 50, 1.0},
        {100, 60, 30, 90, 60, -3, 50, 1.0},          {100, 60, 30, 90, 60, 99, 50, 1.0},
        {100, 60, 30, 90, 60, 4, 50, nan},           {100, 60, 30, 90, 60, 3, 50, -5.0},
        {100, 60, 1e9, 90, 60, 0, 50, 1.0},          {nan, 60, 30, 90, 60, 0, 50, 1.0},
    };
    NWetRig rig(Layer32Bpp);
    test::Paint<CImageTile<CImage32>>(*rig.layer, Stripe);
    NWetStroke s;
    s.type = BrushLiquify;
    ASSERT_TRUE(rig.Draw(s));
    for (const NHostile& h : cases) {
        rig.info.m_prop.m_liquify[0] = h.type;
        rig.info.m_prop.m_liquify[1] = h.strength;
        CVazavBrushFragment f(&rig.stroke, &rig.update);
        f.m_x = h.x;
        f.m_y = h.y;
        f.m_radius = h.r;
        f.m_prevX = h.px;
        f.m_prevY = h.py;
        f.m_opacity = h.opacity;
        bool drawn = false;
        CVazavBrushDraw::DrawLiquify(&rig.brush, &f, drawn);
        NRECT rect;
        f.GetUpdate(&rect);
        rig.doc.e.ApplyLiquify(&rig.info, &rect, true);
    }
    // Pixels stay mixtures of the two stripe colours wherever the field sends them.
    for (int y = 0; y < WET_H; ++y)
        for (int x = 0; x < WET_W; ++x) {
            const TBpp32 p = Pix(rig.layer->Img32(), x, y);
            ASSERT_EQ(p.g, 0) << x << "," << y;
        }
}

} // namespace
} // namespace zelk
