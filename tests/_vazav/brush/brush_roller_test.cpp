/*
 * Checks the brush roller, which turns a row of centres into strip quadrilaterals and picks and
 * colours the tiles laid on them. The geometry tests feed centres one at a time through AddPos and
 * compare corners and ratio with values worked out by hand. The tile tests use a fixture whose
 * image heights reveal which slot was chosen, and the colour tests run ApplyColor in place on a
 * tile of four pixels. Most roller functions are called as statics, and the tip index service is
 * state shared beyond one test, so the test that installs it also removes it.
 */
#include "_vazav/brush/brush_roller.h"

#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/brush_unified.h"
#include "_vazav/brush/stroke_material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zelk;

namespace {

using CPoints = CVazavBrushRoller::CPoints;

// ---- the strip quadrilaterals ----

struct NQuadCase {
    const char* name;
    CVector2<double> p0, p1, p2;
    double r;
    // The quadrilateral spans p0 to p1. The third centre only supplies the direction at p1, which
    // is why no corner lies at p2.
    CVector2<double> corner[4];
    // Distance from p0 to p1 over the strip width 2 r. Diagonal gives 5 / 10 = 0.5, and Standing
    // gives 0 although p1 to p2 is 4 long.
    double ratio;
};

// Corners: p0 + r u', p1 + r v', p1 - r v', p0 - r u' with u, v the directions
// p0 -> p1 and p1 -> p2 and w' = (w.y, -w.x).
const NQuadCase kQuads[] = {
    {"Straight", {0, 0}, {10, 0}, {20, 0}, 3, {{0, -3}, {10, -3}, {10, 3}, {0, 3}}, 10.0 / 6.0},
    {"TurnDown", {0, 0}, {10, 0}, {10, 10}, 3, {{0, -3}, {13, 0}, {7, 0}, {0, 3}}, 10.0 / 6.0},
    {"Diagonal", {0, 0}, {3, 4}, {6, 8}, 5, {{4, -3}, {7, 1}, {-1, 7}, {-4, 3}}, 0.5},
    // A centre given twice has no direction: that edge collapses onto the centre.
    {"Standing", {5, 5}, {5, 5}, {9, 5}, 2, {{5, 5}, {5, 3}, {5, 7}, {5, 5}}, 0.0},
};

TEST(BrushRollerTest, QuadsFollowTheLastThreeCentres)
{
    for (const NQuadCase& c : kQuads) {
        SCOPED_TRACE(c.name);
        CVazavBrushRoller roller;
        roller.Init();
        CPoints quad;
        // A value no real ratio can take, so the checks below show that the first two calls leave
        // both outputs untouched.
        double ratio = -1;
        EXPECT_FALSE(roller.AddPos(c.p0.x, c.p0.y, c.r, quad, &ratio));
        EXPECT_FALSE(roller.AddPos(c.p1.x, c.p1.y, c.r, quad, &ratio));
        EXPECT_TRUE(quad.empty());
        EXPECT_EQ(ratio, -1);
        ASSERT_TRUE(roller.AddPos(c.p2.x, c.p2.y, c.r, quad, &ratio));
        // The corners are indexed next, so a wrong count must end the test here.
        ASSERT_EQ(quad.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(quad[size_t(i)].x, c.corner[i].x, 1e-12) << "corner " << i;
            EXPECT_NEAR(quad[size_t(i)].y, c.corner[i].y, 1e-12) << "corner " << i;
        }
        EXPECT_NEAR(ratio, c.ratio, 1e-12);
    }
}

TEST(BrushRollerTest, LaterCentresDropTheOldestAndInitForgetsThem)
{
    CVazavBrushRoller roller;
    CPoints quad;
    double ratio = 0;
    // Centres at x = 0, 10 and 20; the third completes the first quadrilateral.
    for (int i = 0; i < 3; ++i) roller.AddPos(10.0 * i, 0, 2, quad, &ratio);
    // Emptied so that the corners checked below come from the fourth centre alone.
    quad.clear();
    ASSERT_TRUE(roller.AddPos(30, 0, 2, quad, &ratio));
    ASSERT_EQ(roller.m_pos.size(), 3u);
    // The centre at 0 has gone and 10, 20 and 30 remain, so the new quadrilateral runs from x = 10
    // to x = 20.
    EXPECT_EQ(roller.m_pos[0].x, 10);
    EXPECT_EQ(quad[0].x, 10);
    EXPECT_EQ(quad[1].x, 20);
    // Set by hand to something other than 0, so that the reset by Init can be seen.
    roller.m_texturePos = 7.5;
    roller.Init();
    EXPECT_TRUE(roller.m_pos.empty());
    EXPECT_EQ(roller.m_texturePos, 0.0);
    // After Init a single centre is again too few, as on a new roller.
    EXPECT_FALSE(roller.AddPos(0, 0, 2, quad, &ratio));
}

// ---- tiles and levels ----

TEST(BrushRollerTest, MipLevelHalvesWithTheStripHeight)
{
    // The height is 2^10, so the expected level is the number of whole halvings in h / scale: 1024
    // / 257 is just under 4 and gives 1, while 1024 / 256 = 4 gives 2. Scale 0 has no finite
    // quotient and must still give 10.
    const int h = 1024;
    struct {
        double scale;
        bool use;
        int level;
    } cases[] = {
        {513, true, 0},          // a little above half the height
        {512, true, 1},          // exactly half
        {257, true, 1},          {256, true, 2},
        {2, true, 9},            // just above 2^-10 of the height
        {1, true, 10},           // exactly 2^-10
        {1024.0 / 2000, true, 10}, // a two-thousandth
        {0, true, 10},
        {1, false, 0},           // mipmaps off
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVazavBrushRoller::MipLevel(c.scale, h, c.use), c.level) << "scale " << c.scale;
}

class RollerMaterialTest : public ::testing::Test {
protected:
    RollerMaterialTest()
    {
        // Slot k holds an image 16 (k + 1) pixels high, so the height names the slot.
        for (int k = 0; k < 3; ++k) {
            CImage32 img;
            // Heights 16, 32 and 48 for slots 0, 1 and 2.
            img.Resize(8, 16 * (k + 1));
            img.Fill(MakeBpp32(0xFF000000u));
            materials.Set(&img, k, k);
        }
        info.SetRoller();
        info.Stroke0().SetMaterial(&materials);
    }
    // Reads the slot back from the height, as in 48 / 16 - 1 = 2. A null material gives -1, which
    // matches no slot.
    int SlotOf(const CStrokeMaterial* m) const { return m ? m->Image().Height() / 16 - 1 : -1; }

    // The stroke in info is given the address of this member. Being declared first, it is
    // destroyed after info.
    CStrokeMaterialMulti materials;
    CBrushInfo info;
};

TEST_F(RollerMaterialTest, ClassicTilesRepeatOrStayOnTheLast)
{
    struct {
        int repeat, random;
        // Here last is the index of the last tile, not a count, so last = 2 means three tiles:
        // index 4 repeats as 4 % 3 = 1, and index 5 without repeating stays on 2.
        int index, last;
        int slot;
    } cases[] = {
        {1, 0, 1, 2, 1}, {1, 0, 4, 2, 1}, // repeating: modulo the three tiles
        {0, 0, 1, 2, 1}, {0, 0, 5, 2, 2}, // not repeating: held on the last
    };
    for (const auto& c : cases) {
        // Value 4 switches repeating and value 5 random order.
        info.m_prop.m_value[4] = c.repeat;
        info.m_prop.m_value[5] = c.random;
        EXPECT_EQ(SlotOf(CVazavBrushRoller::MaterialOld(c.index, c.last, &info, 9)), c.slot)
            << "index " << c.index << " repeat " << c.repeat;
    }
    // In random order the cell goes through the hash, held cells hash the last index.
    info.m_prop.m_value[5] = 1;
    info.m_prop.m_value[4] = 0;
    const int held = SlotOf(CVazavBrushRoller::MaterialOld(2, 2, &info, 9));
    for (int i = 3; i < 8; ++i) EXPECT_EQ(SlotOf(CVazavBrushRoller::MaterialOld(i, 2, &info, 9)), held);
    // The expected slot comes from the same hash, with the held index 2 and the 9 passed above,
    // modulo the three tiles.
    EXPECT_EQ(held, NRandHashPosi(2, 9) % 3);
}

TEST_F(RollerMaterialTest, MipmapPicksTheLevelOfTheChosenTile)
{
    const CBrushUnifiedStroke& stroke = info.Stroke0();
    const CBrushInputControlData data;
    // Asks for the tile first, so the heights below are taken from whichever slot is chosen rather
    // than from an assumed one.
    const CStrokeMaterial* m = CVazavBrushRoller::MaterialUnified(0, data, stroke, 0);
    ASSERT_NE(m, nullptr);
    const int h = m->Image().Height();
    // 0.51 of the height lies just above the half and keeps the full image; exactly 0.5 moves to
    // the first halving.
    const CImage32* full = CVazavBrushRoller::Mipmap32(0, data, stroke, 0, h * 0.51, true);
    const CImage32* half = CVazavBrushRoller::Mipmap32(0, data, stroke, 0, h * 0.5, true);
    const CImage8* density = CVazavBrushRoller::Mipmap8(0, data, stroke, 0, h * 0.5, true);
    // So small a scale would select a deep level, but with mipmaps off the full image must come
    // back.
    const CImage32* off = CVazavBrushRoller::Mipmap32(0, data, stroke, 0, h * 0.001, false);
    ASSERT_TRUE(full && half && density && off);
    EXPECT_EQ(full->Height(), h);
    // Halving rounds up. The fixture's heights are even, so 16 gives 17 / 2 = 8.
    EXPECT_EQ(half->Height(), (h + 1) / 2);
    EXPECT_EQ(density->Height(), (h + 1) / 2);
    EXPECT_EQ(off->Height(), h);
}

// ---- colouring a tile ----

class RollerColourTest : public ::testing::Test {
protected:
    RollerColourTest() : fragment(&stroke, &update)
    {
        info.SetRoller();
        // All values start at 0, so each test turns on only the effect it checks.
        for (int& v : info.m_prop.m_value) v = 0;
        // The tests change info after this call and expect ApplyColor to follow those changes.
        stroke.SetInfo(&info);
        update.m_color = MakeBpp32(0xFFFF0000u);
        update.m_colorBG = MakeBpp32(0xFFFFFFFFu);
        tile.Resize(4, 1);
    }
    TBpp32 At(int x) const { return tile.PixelGet(x, 0); }

    CBrushInfo info;
    CBrushStroke stroke;
    CVazavBrushUpdateInfo update;
    // Built from the addresses of stroke and update, so it must stay declared after both.
    CVazavBrushFragment fragment;
    CImage32 tile;
};

TEST_F(RollerColourTest, DarkTakesTheForegroundAndLightTheBackground)
{
    info.m_prop.m_value[0] = 1; // colour the texture
    // Without this the colours below would be expected from a step that is not switched on.
    ASSERT_TRUE(info.ApplyColor());
    // A blue background against the red foreground puts each colour's share in a channel of its
    // own.
    update.m_colorBG = MakeBpp32(0xFF0000FFu);
    tile.PixelSet(0, 0, MakeBpp32(0xFF000000u));
    tile.PixelSet(1, 0, MakeBpp32(0x80FFFFFFu));
    tile.PixelSet(2, 0, MakeBpp32(0x40808080u));
    tile.PixelSet(3, 0, MakeBpp32(0xFF300060u)); // t = (48 + 0 + 96) / 3 = 48
    // The mean t of a pixel's channels weighs the background and 255 - t the foreground. The tile
    // keeps its own alpha, so the white pixel becomes blue with alpha 0x80.
    CVazavBrushRoller::ApplyColor(0, &tile, &fragment, 1);
    EXPECT_EQ(At(0).argb, 0xFFFF0000u);
    EXPECT_EQ(At(1).argb, 0x800000FFu);
    // t = 128: red (127 * 255) / 255 = 127, blue (128 * 255) / 255 = 128.
    EXPECT_EQ(At(2).argb, 0x407F0080u);
    // red (207 * 255) / 255 = 207, blue 48.
    EXPECT_EQ(At(3).argb, 0xFFCF0030u);
}

TEST_F(RollerColourTest, HueTurnsOnlyColouredPixels)
{
    tile.PixelSet(0, 0, MakeBpp32(0xFFFF0000u));
    tile.PixelSet(1, 0, MakeBpp32(0xFF00FF00u));
    tile.PixelSet(2, 0, MakeBpp32(0xFF777777u));
    tile.PixelSet(3, 0, MakeBpp32(0x20FF0000u));
    // Both slots 0: untouched.
    CVazavBrushRoller::ApplyColor(0, &tile, &fragment, 1);
    EXPECT_EQ(At(0).argb, 0xFFFF0000u);
    EXPECT_EQ(At(1).argb, 0xFF00FF00u);
    // Hue slot 90 turns by 90 x 36 tenths, 324 degrees; grey and alpha stay.
    info.m_prop.m_value[1] = 90;
    CVazavBrushRoller::ApplyColor(0, &tile, &fragment, 1);
    // Red at 324 degrees: full red, blue 255 * (360 - 324) / 60 = 153, no green.
    EXPECT_NEAR(At(0).r, 255, 1);
    // One level of tolerance allows for rounding in the hue conversion.
    EXPECT_NEAR(At(0).g, 0, 1);
    EXPECT_NEAR(At(0).b, 153, 1);
    // Green (120) + 324 = 444 -> 84 degrees: green full, red 255 * (120 - 84) / 60 = 153.
    EXPECT_NEAR(At(1).r, 153, 1);
    EXPECT_NEAR(At(1).g, 255, 1);
    EXPECT_NEAR(At(1).b, 0, 1);
    EXPECT_EQ(At(2).argb, 0xFF777777u);
    EXPECT_EQ(At(3).a, 0x20);
    // A slot value far beyond any turn goes round the circle whole: 36 x 1000100 tenths
    // is 10001 full turns.
    tile.PixelSet(0, 0, MakeBpp32(0xFFFF0000u));
    info.m_prop.m_value[1] = 1000100;
    // Close to the largest 32-bit int, 2147483647. With this value only the alpha is checked; the
    // exact colour is checked once it is back at 0.
    info.m_prop.m_value[2] = 2000000000;
    CVazavBrushRoller::ApplyColor(0, &tile, &fragment, 1);
    EXPECT_EQ(At(0).a, 0xFF);
    info.m_prop.m_value[2] = 0;
    // ApplyColor changes the tile in place, so the pixel is painted red again before each new
    // check.
    tile.PixelSet(0, 0, MakeBpp32(0xFFFF0000u));
    CVazavBrushRoller::ApplyColor(0, &tile, &fragment, 1);
    EXPECT_EQ(At(0).argb, 0xFFFF0000u);
    // Only the roller type turns hues.
    info.SetPen();
    // Set after the change of type, so the hue value is known to be 90 when the pen leaves the
    // pixel alone.
    info.m_prop.m_value[1] = 90;
    tile.PixelSet(0, 0, MakeBpp32(0xFFFF0000u));
    CVazavBrushRoller::ApplyColor(0, &tile, &fragment, 1);
    EXPECT_EQ(At(0).argb, 0xFFFF0000u);
}

TEST_F(RollerColourTest, TipIndexServiceIsAskedWhenInstalled)
{
    CBrushUnifiedStroke& s = info.Stroke0();
    const CBrushInputControlData data;
    // Without a service the number wraps round the tip count; a stroke with no tips gives 0, which
    // avoids a modulo by zero.
    EXPECT_EQ(CVazavBrushRoller::TipIndex(5, data, 0, s), s.TipNum() > 0 ? 5 % s.TipNum() : 0);
    CVazavBrushRoller::SetTipIndexService(
        [](int n, const CBrushInputControlData& d, unsigned long seed, const CBrushUnifiedStroke&) {
            // Each argument lands in its own part of the result. For n = 2, pressure 1 and seed 3
            // that is 200 + 10 + 3 = 213, so the check also relies on a default pressure of 1.
            return n * 100 + int(d.pressure * 10) + int(seed);
        });
    EXPECT_EQ(CVazavBrushRoller::TipIndex(2, data, 3, s), 213);
    // The service would otherwise stay installed for later tests. The check above is an EXPECT, so
    // this line runs even when it fails.
    CVazavBrushRoller::SetTipIndexService(nullptr);
    // With the service still in place this would be 0 + 10 + 3 = 13.
    EXPECT_EQ(CVazavBrushRoller::TipIndex(0, data, 3, s), 0);
}

} // namespace
