// The finger core against its blend formula, and the finger dab's opacity cap on the
// ink depths.
#include "_vazav/dab/brush_draw.h"
#include "tests/_vazav/dab/wet_dab_test_util.h"
#include "zelk/blend/circle_dab.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk {
namespace {

using test::Pix;

// t = (65535 - u) T + u S, rounded by the 16-bit division.
uint16_t Blend(uint64_t target, uint64_t source, uint64_t u)
{
    const uint64_t t = (65535 - u) * target + u * source;
    return uint16_t((t + 1 + (t >> 16)) >> 16);
}

CCircleInfo<TBpp16> HardRecord(uint16_t opacity, bool antiAlias)
{
    CCircleInfo<TBpp16> ci;
    ci.opacity = opacity;
    ci.antiAlias = antiAlias;
    ci.sampleScale = 3;
    return ci;
}

struct NFingerCase {
    const char* name;
    uint16_t opacity;
    uint8_t mask; // 0: no selection
};

class FingerCore : public ::testing::TestWithParam<NFingerCase> {};

// Well inside the dab each pixel takes the source pixel offset by the step from the
// dab centre to the source centre, by the opacity scaled by the selection.
TEST_P(FingerCore, InnerPixelsBlendTheOffsetSource)
{
    const NFingerCase c = GetParam();
    CImageTile<CImage16> target, source;
    ASSERT_TRUE(target.Resize(256, 256));
    ASSERT_TRUE(source.Resize(256, 256));
    target.Fill(TBpp16{1000});
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) test::Poke(source, x, y, TBpp16{uint16_t(100 * x + y)});
    CImageTile<CImage8> selection;
    ASSERT_TRUE(selection.Resize(256, 256));
    selection.Fill(TBpp8{c.mask});
    CMaskTexture<> mt;
    mt.mask = c.mask ? &selection : nullptr;
    const auto ci = HardRecord(c.opacity, true);
    const CCirclePos pos{100.0, 90.0, 12.0};
    ASSERT_TRUE(FillCircleFinger(&ci, &target, pos, mt, &source, 60, 80));
    uint64_t u = c.opacity;
    if (c.mask) u = (uint64_t(c.mask) * (u + 1)) >> 8;
    for (int y = 82; y <= 98; y += 2)
        for (int x = 92; x <= 108; x += 2) {
            if (std::hypot(x - 100, y - 90) > 10) continue;
            const uint64_t s = 100 * (x + 60 - 100) + (y + 80 - 90);
            EXPECT_EQ(Pix(target, x, y).v, Blend(1000, s, u)) << x << "," << y;
        }
    EXPECT_EQ(Pix(target, 100, 90 - 14).v, 1000);
    EXPECT_EQ(Pix(target, 100 + 14, 90).v, 1000);
}

INSTANTIATE_TEST_SUITE_P(Weights, FingerCore,
                         ::testing::Values(NFingerCase{"Capped", 64000, 0}, NFingerCase{"Half", 32768, 0},
                                           NFingerCase{"HalfSelected", 64000, 128}),
                         [](const ::testing::TestParamInfo<NFingerCase>& i) { return std::string(i.param.name); });

// Source rows and columns beyond the source are clamped to its edge; without a
// source, or off the target, nothing is drawn.
TEST(FingerCoreEdges, ClampsTheSourceAndRefusesWhatItCannotDraw)
{
    CImageTile<CImage16> target, source;
    ASSERT_TRUE(target.Resize(128, 128));
    ASSERT_TRUE(source.Resize(128, 128));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) test::Poke(source, x, y, TBpp16{uint16_t(x == 0 ? 50000 : 0)});
    const auto ci = HardRecord(65535, true);
    CMaskTexture<> mt;
    // The source centre far to the left: every source column clamps to column 0.
    ASSERT_TRUE(FillCircleFinger(&ci, &target, CCirclePos{64, 64, 8}, mt, &source, -500, 64));
    EXPECT_EQ(Pix(target, 64, 64).v, 50000);
    EXPECT_EQ(Pix(target, 60, 62).v, 50000);
    EXPECT_FALSE(FillCircleFinger(&ci, &target, CCirclePos{64, 64, 8}, mt, nullptr, 0, 0));
    EXPECT_FALSE(FillCircleFinger(&ci, &target, CCirclePos{-40, 64, 8}, mt, &source, 0, 0));
    EXPECT_FALSE(FillCircleFinger(&ci, &target, CCirclePos{64, 64, 0}, mt, &source, 0, 0));
}

// A hard rim without anti-aliasing is all or nothing: every changed pixel has the
// full blend.
TEST(FingerCoreEdges, HardRimWithoutAntiAliasIsAllOrNothing)
{
    CImageTile<CImage16> target, source;
    ASSERT_TRUE(target.Resize(128, 128));
    ASSERT_TRUE(source.Resize(128, 128));
    source.Fill(TBpp16{40000});
    const auto ci = HardRecord(30000, false);
    CMaskTexture<> mt;
    ASSERT_TRUE(FillCircleFinger(&ci, &target, CCirclePos{64.3, 60.7, 6.6}, mt, &source, 64, 60));
    int changed = 0;
    for (int y = 50; y < 72; ++y)
        for (int x = 54; x < 76; ++x) {
            const uint16_t v = Pix(target, x, y).v;
            if (v == 0) continue;
            ++changed;
            ASSERT_EQ(v, Blend(0, 40000, 30000)) << x << "," << y;
        }
    // Roughly the disc's area.
    EXPECT_NEAR(changed, 3.14159 * 6.6 * 6.6, 20);
}

// On ink layers a full-opacity finger dab weighs the source by 64000 of 65535, never
// copying it outright; 16-bit layers take the 8-bit rule at their depth.
class FingerDabInk : public ::testing::TestWithParam<TLayerType> {};

TEST_P(FingerDabInk, FullOpacityStopsShortOfTheSource)
{
    const TLayerType kind = GetParam();
    test::NWetRig rig(kind);
    if (kind == Layer8Bpp)
        test::Paint<CImageTile<CImage8>>(*rig.layer, [](int x, int) { return TBpp8{uint8_t(x < 70 ? 255 : 0)}; });
    else
        test::Paint<CImageTile<CImage16>>(*rig.layer,
                                          [](int x, int) { return TBpp16{uint16_t(x < 70 ? 65535 : 0)}; });
    rig.info.SetFinger();
    rig.stroke.SetInfo(&rig.info);
    CVazavBrushDensity& d = rig.doc.e.Density();
    d.ResizeDensity(test::WET_W, test::WET_H);
    if (kind == Layer8Bpp) rig.brush.Set8(&rig.doc.e, &rig.layer->Img8(), &rig.doc.e.CopyImg8(), nullptr, &d);
    else rig.brush.Set16(&rig.doc.e, &rig.layer->Img16(), &rig.doc.e.CopyImg16(), nullptr, &d);
    rig.brush.SetType(BrushFinger);
    CVazavBrushFragment f(&rig.stroke, &rig.update);
    f.m_x = 100;
    f.m_y = 64;
    f.m_prevX = 40;
    f.m_prevY = 64;
    f.m_radius = 10;
    f.m_opacity = 1.0;
    f.m_first = true;
    // The copy of the layer the dab smudges inside starts empty at stroke start.
    CDirtyRect* seeded = rig.brush.DirtyDensity(0);
    ASSERT_NE(seeded, nullptr);
    bool drawn = false;
    CVazavBrushDraw::DrawFinger(&rig.brush, &f, drawn);
    ASSERT_TRUE(drawn);
    const CImageTile<CImage16>& work = *rig.brush.Buffer().m_density16[0];
    EXPECT_EQ(Pix(work, 100, 64).v, Blend(0, 65535, 64000));
    // The seeded working copy holds the layer beside the dab.
    EXPECT_EQ(Pix(work, 30, 64).v, 65535);
    EXPECT_EQ(Pix(work, 100, 30).v, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, FingerDabInk, ::testing::Values(Layer8Bpp, Layer16Bpp));

} // namespace
} // namespace zelk
