// Short strokes of the watercolour, mix and finger brushes through the stroke engine:
// where they paint, what colour results from their parameters, mirror symmetry about
// the stroke axis, and the same pixels on a second run.
#include "tests/_vazav/dab/wet_dab_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace zelk {
namespace {

using test::NWetRig;
using test::NWetStroke;
using test::Pix;
using test::WET_AXIS;
using test::WET_H;
using test::WET_W;

const TBpp32 RED = MakeBpp32(0xFFFF0000u);
const TBpp32 BLUE = MakeBpp32(0xFF0000FFu);

using test::ExpectMirrored;
using test::SegmentDistance;

// How far the dabs reach from the stroke: half the size, grown by the engine for the
// types whose dabs are soft at the rim.
double Reach(const NWetStroke& s) { return s.diameter / 2 * (s.type == BrushFinger ? 1.5 : 1.0); }

template <class Img>
bool SameImage(const Img& a, const Img& b)
{
    for (int y = 0; y < WET_H; ++y)
        for (int x = 0; x < WET_W; ++x) {
            const auto p = Pix(a, x, y), q = Pix(b, x, y);
            if (std::memcmp(&p, &q, sizeof p) != 0) return false;
        }
    return true;
}

void SetSlots(CBrushInfo& info, int slot0, int slot1)
{
    info.m_prop.m_value[0] = slot0;
    info.m_prop.m_value[1] = slot1;
    info.Stroke0().Tip(0)->m_softEdge = false;
}

// ---- watercolour ----

struct NWCCase {
    const char* name;
    int pickUp;  // slot 0
    int dilute;  // slot 1: how little of the layer enters the first paint, and the return rate
    // What the inside of the stroke holds: 0 the drawing colour, 1 the layer's, 2 a
    // mixture of the two.
    int expect;
};

class WCStroke : public ::testing::TestWithParam<NWCCase> {};

TEST_P(WCStroke, PaintsTheMixtureItsRatesImply)
{
    const NWCCase c = GetParam();
    NWetStroke s;
    s.type = BrushWC;
    s.setup = [&](CBrushInfo& info) { SetSlots(info, c.pickUp, c.dilute); };
    std::unique_ptr<NWetRig> rigs[2];
    ASSERT_TRUE(test::DrawTwice<CImageTile<CImage32>>(Layer32Bpp, s, [](int, int) { return BLUE; }, rigs, RED));
    const CImageTile<CImage32>& img = rigs[0]->layer->Img32();
    EXPECT_TRUE(SameImage(img, rigs[1]->layer->Img32()));
    const double r = Reach(s);
    ExpectMirrored(img, s, r, 0.08, 0.02);
    int inside = 0;
    double sumR = 0, sumB = 0;
    for (int y = 0; y < WET_H; ++y)
        for (int x = 0; x < WET_W; ++x) {
            const TBpp32 p = Pix(img, x, y);
            const double d = SegmentDistance(s, x, y);
            if (d > r + 1.5) {
                ASSERT_EQ(p.argb, BLUE.argb) << x << "," << y;
                continue;
            }
            // Every result lies on the line between the two colours.
            ASSERT_EQ(p.a, 255);
            ASSERT_EQ(p.g, 0);
            ASSERT_NEAR(p.r + p.b, 255, 5) << x << "," << y;
            if (d < r - 1.5 && x > s.x0 + r && x < s.x1 - r) {
                ++inside;
                sumR += p.r;
                sumB += p.b;
            }
        }
    ASSERT_GT(inside, 0);
    const double meanR = sumR / inside, meanB = sumB / inside;
    switch (c.expect) {
    case 0:
        EXPECT_EQ(meanR, 255.0);
        EXPECT_EQ(meanB, 0.0);
        break;
    case 1:
        EXPECT_EQ(meanR, 0.0);
        EXPECT_EQ(meanB, 255.0);
        break;
    default:
        EXPECT_GT(meanR, 20.0);
        EXPECT_GT(meanB, 20.0);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, WCStroke,
                         ::testing::Values(NWCCase{"NoPickUp", 0, 100, 0}, NWCCase{"NeverReturns", 100, 0, 1},
                                           NWCCase{"Halfway", 50, 50, 2}),
                         [](const ::testing::TestParamInfo<NWCCase>& i) { return std::string(i.param.name); });

// On ink layers the watercolour paints the layer itself: the drawing colour's ink
// level, or none at all under the temporary eraser.
TEST(WCStrokeInk, PaintsTheInkLevelOrErases)
{
    struct NCase {
        bool eraser;
        TBpp32 colour;
        uint8_t ink;
    };
    const NCase cases[] = {{false, MakeBpp32(0xFF000000u), 255},
                           {false, MakeBpp32(0xFF808080u), uint8_t(255 - ARGB2Y(MakeBpp32(0xFF808080u)))},
                           {true, MakeBpp32(0xFF000000u), 0}};
    for (const NCase& c : cases) {
        NWetRig rig(Layer8Bpp);
        test::Paint<CImageTile<CImage8>>(*rig.layer, [](int, int) { return TBpp8{100}; });
        NWetStroke s;
        s.type = BrushWC;
        s.kind = Layer8Bpp;
        s.setup = [](CBrushInfo& info) { SetSlots(info, 0, 100); };
        rig.brush.SetTmpEraser(c.eraser);
        ASSERT_TRUE(rig.Draw(s, c.colour));
        const double r = Reach(s);
        for (int y = 0; y < WET_H; ++y)
            for (int x = 0; x < WET_W; ++x) {
                const double d = SegmentDistance(s, x, y);
                const uint8_t v = Pix(rig.layer->Img8(), x, y).v;
                if (d > r + 1.5) {
                    ASSERT_EQ(v, 100) << x << "," << y;
                } else if (d < r - 1.5 && x > s.x0 + r && x < s.x1 - r) {
                    ASSERT_EQ(v, c.ink) << x << "," << y;
                }
            }
    }
}

// ---- mix and finger over a layer of two halves ----

constexpr int BOUNDARY = 120;

struct NSmudgeCase {
    const char* name;
    TBrushType type;
    TLayerType kind;
    bool forward; // left to right
};

// A pixel's share of the right half's colour: 0 left colour .. 1 right colour.
double RightShare(CVazavLayer& l, TLayerType kind, int x, int y)
{
    switch (kind) {
    case Layer64Bpp: return Pix(l.Img64(), x, y).b / 65535.0;
    case Layer32Bpp: return Pix(l.Img32(), x, y).b / 255.0;
    default: return 1.0 - Pix(l.Img8(), x, y).v / 255.0;
    }
}

void PaintHalves(CVazavLayer& l, TLayerType kind)
{
    const auto left = [](int x) { return x < BOUNDARY; };
    switch (kind) {
    case Layer64Bpp:
        test::Paint<CImageTile<CImage64>>(l, [&](int x, int) { return Bpp64(left(x) ? RED : BLUE); });
        break;
    case Layer32Bpp: test::Paint<CImageTile<CImage32>>(l, [&](int x, int) { return left(x) ? RED : BLUE; }); break;
    default: test::Paint<CImageTile<CImage8>>(l, [&](int x, int) { return TBpp8{uint8_t(left(x) ? 255 : 0)}; });
    }
}

class SmudgeStroke : public ::testing::TestWithParam<NSmudgeCase> {};

TEST_P(SmudgeStroke, CarriesColourInTheStrokeDirection)
{
    const NSmudgeCase c = GetParam();
    NWetStroke s;
    s.type = c.type;
    s.kind = c.kind;
    if (!c.forward) std::swap(s.x0, s.x1);
    s.setup = [](CBrushInfo& info) { SetSlots(info, 50, 50); };
    NWetRig rig(c.kind);
    PaintHalves(*rig.layer, c.kind);
    ASSERT_TRUE(rig.Draw(s));
    const double r = Reach(s);
    // Ahead of the boundary in the stroke's direction the colour from behind it
    // arrives; well behind the boundary the colour stays as it was.
    const int ahead = c.forward ? BOUNDARY + 4 : BOUNDARY - 5;
    const int behind = c.forward ? BOUNDARY - 40 : BOUNDARY + 40;
    const double aheadShare = RightShare(*rig.layer, c.kind, ahead, WET_AXIS);
    if (c.forward) EXPECT_LT(aheadShare, 0.9) << "no left colour carried right";
    else EXPECT_GT(aheadShare, 0.1) << "no right colour carried left";
    EXPECT_EQ(RightShare(*rig.layer, c.kind, behind, WET_AXIS), c.forward ? 0.0 : 1.0);
    // Outside the stroke nothing changes; inside every value stays between the two.
    for (int y = 0; y < WET_H; ++y)
        for (int x = 0; x < WET_W; ++x) {
            const double share = RightShare(*rig.layer, c.kind, x, y);
            if (SegmentDistance(s, x, y) > r + 1.5) {
                ASSERT_EQ(share, x < BOUNDARY ? 0.0 : 1.0) << x << "," << y;
            }
            ASSERT_GE(share, 0.0);
            ASSERT_LE(share, 1.0);
        }
    switch (c.kind) {
    case Layer64Bpp: ExpectMirrored(rig.layer->Img64(), s, r, 0.02, 0.02); break;
    case Layer32Bpp: ExpectMirrored(rig.layer->Img32(), s, r, 0.02, 0.02); break;
    default: ExpectMirrored(rig.layer->Img8(), s, r, 0.02, 0.02); break;
    }
}

TEST_P(SmudgeStroke, SameSeedSamePixels)
{
    const NSmudgeCase c = GetParam();
    NWetStroke s;
    s.type = c.type;
    s.kind = c.kind;
    NWetRig a(c.kind), b(c.kind);
    PaintHalves(*a.layer, c.kind);
    PaintHalves(*b.layer, c.kind);
    ASSERT_TRUE(a.Draw(s));
    ASSERT_TRUE(b.Draw(s));
    switch (c.kind) {
    case Layer64Bpp: EXPECT_TRUE(SameImage(a.layer->Img64(), b.layer->Img64())); break;
    case Layer32Bpp: EXPECT_TRUE(SameImage(a.layer->Img32(), b.layer->Img32())); break;
    default: EXPECT_TRUE(SameImage(a.layer->Img8(), b.layer->Img8())); break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, SmudgeStroke,
    ::testing::Values(NSmudgeCase{"Finger32Forward", BrushFinger, Layer32Bpp, true},
                      NSmudgeCase{"Finger32Back", BrushFinger, Layer32Bpp, false},
                      NSmudgeCase{"Finger64Forward", BrushFinger, Layer64Bpp, true},
                      NSmudgeCase{"Finger8Forward", BrushFinger, Layer8Bpp, true},
                      NSmudgeCase{"Finger8Back", BrushFinger, Layer8Bpp, false},
                      NSmudgeCase{"Mix32Forward", BrushMix, Layer32Bpp, true},
                      NSmudgeCase{"Mix64Back", BrushMix, Layer64Bpp, false},
                      NSmudgeCase{"Mix8Forward", BrushMix, Layer8Bpp, true}),
    [](const ::testing::TestParamInfo<NSmudgeCase>& i) { return std::string(i.param.name); });

// A uniform layer gives the mixing brushes nothing to move: it stays exactly as it was.
TEST(MixStroke, UniformLayerStaysUnchanged)
{
    for (TBrushType type : {BrushMix, BrushFinger}) {
        NWetRig rig(Layer32Bpp);
        test::Paint<CImageTile<CImage32>>(*rig.layer, [](int, int) { return BLUE; });
        NWetStroke s;
        s.type = type;
        ASSERT_TRUE(rig.Draw(s));
        for (int y = 0; y < WET_H; ++y)
            for (int x = 0; x < WET_W; ++x) ASSERT_EQ(Pix(rig.layer->Img32(), x, y).argb, BLUE.argb) << x << "," << y;
    }
}

} // namespace
} // namespace zelk
