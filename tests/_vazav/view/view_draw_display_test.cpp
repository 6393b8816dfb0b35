// What only the screen shows in a view tile: the checkerboard under a transparent
// background, the selection tint and the onion skin, against colours worked out
// from the blend formula.
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_settings.h"
#include "zelk/core/vazav.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/view/view_draw.h"
#include "_vazav/document/floating_content.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/view/view_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace zelk::test::view_draw_display_test {
namespace {

constexpr uint32_t WHITE = 0xffffffffu;

// c over an opaque backdrop at alpha a (0 .. 255), channel by channel.
uint32_t Over(uint32_t backdrop, uint32_t c, int a)
{
    uint32_t out = 0xff000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        const int d = int(backdrop >> sh & 0xff), s = int(c >> sh & 0xff);
        out |= uint32_t(d + (s - d) * a / 255) << sh;
    }
    return out;
}

// Each channel within one step: the kernels round where the formula truncates.
::testing::AssertionResult Near(uint32_t got, uint32_t want)
{
    for (int sh = 0; sh < 32; sh += 8)
        if (std::abs(int(got >> sh & 0xff) - int(want >> sh & 0xff)) > 1)
            return ::testing::AssertionFailure() << std::hex << "got " << got << " want " << want;
    return ::testing::AssertionSuccess();
}

class ViewDrawDisplay : public ::testing::Test {
protected:
    static constexpr int CW = 300, CH = 200;
    NViewDoc d{CW, CH, 400, 300};
    CVazavLayer* layer = nullptr;

    void SetUp() override
    {
        layer = AddKind(d.doc, Layer32Bpp, L"a");
        ASSERT_NE(layer, nullptr);
        d.doc.SetBGColor(MakeBpp32(WHITE));
    }
    void TearDown() override { CVazav::SetUIMag(1.0); }
    CImage32 Tile(const NRECT& rect, int level = 0)
    {
        CImage32 out;
        EXPECT_TRUE(out.Resize(rect.width >> level, rect.height >> level));
        d.view.Draw()->Prepare();
        d.view.Draw()->GetMipmapTile(&out, rect, level, 1.0 / (1 << level), -1);
        return out;
    }
    static uint32_t At(const CImage32& im, int x, int y) { return im.PixelAddress(x, y)->argb; }
};

TEST_F(ViewDrawDisplay, ATransparentBackgroundShowsTheCheckerboardUnderTheCanvas)
{
    struct Case {
        bool dark;
        double mag;
        uint32_t first, second;
        int square; // output pixels
    };
    const uint32_t opaque = 0xff123456u;
    Poke(layer->Img32(), 3, 3, MakeBpp32(opaque));
    layer->OnUpdate(false);
    d.doc.SetTransparentBG(true);
    for (const Case& c : {Case{false, 1.0, 0xfff8f8f8u, 0xffe8e8e8u, 8},
                          Case{false, 2.0, 0xfff8f8f8u, 0xffe8e8e8u, 16},
                          Case{true, 1.0, 0xff404040u, 0xff202020u, 8},
                          // The scale stops at 3, which doubles like 2.
                          Case{true, 4.0, 0xff404040u, 0xff202020u, 16}}) {
        const std::string what = std::string(c.dark ? "dark" : "light") + " at " + std::to_string(c.mag);
        d.doc.SetDarkChecker(c.dark);
        CVazav::SetUIMag(c.mag);
        const CImage32 t = Tile(NRECT(0, 0, 128, 128));
        EXPECT_EQ(At(t, 0, 0), c.first) << what;
        EXPECT_EQ(At(t, c.square - 1, c.square - 1), c.first) << what;
        EXPECT_EQ(At(t, c.square, 0), c.second) << what;
        EXPECT_EQ(At(t, 0, c.square), c.second) << what;
        EXPECT_EQ(At(t, c.square, c.square), c.first) << what;
        EXPECT_EQ(At(t, 3, 3), opaque) << what;
        // A part of a tile keeps the phase of the canvas origin.
        const CImage32 part = Tile(NRECT(c.square, 0, 64, 64));
        EXPECT_EQ(At(part, 0, 0), c.second) << what;
        // Half scale: the squares stay the same size on screen.
        const CImage32 half = Tile(NRECT(0, 0, 256, 256), 1);
        EXPECT_EQ(At(half, c.square - 1, 0), c.first) << what;
        EXPECT_EQ(At(half, c.square, 0), c.second) << what;
    }
}

TEST_F(ViewDrawDisplay, TheSelectionTintFollowsTheDisplayModeAndTheEditFlag)
{
    CVazavSelect* sel = d.doc.CurrentSelect();
    if (!sel) sel = d.doc.AddSelect(CW, CH);
    ASSERT_NE(sel, nullptr);
    const uint32_t highlight = Over(WHITE, 0xff77abd3u, 128), edit = Over(WHITE, 0xffff0000u, 96);
    struct Case {
        int mode;
        bool editFlag, selected, transform;
        uint32_t inside, outside;
    };
    for (const Case& c :
         {Case{1, false, true, false, WHITE, WHITE}, Case{2, false, true, false, WHITE, highlight},
          Case{3, false, true, false, WHITE, highlight}, Case{3, true, true, false, edit, WHITE},
          Case{1, true, true, false, edit, WHITE}, Case{3, false, false, false, WHITE, WHITE},
          Case{3, true, true, true, WHITE, WHITE}}) {
        const std::string what = "mode " + std::to_string(c.mode) + (c.editFlag ? " edit" : "") +
                                 (c.selected ? "" : " empty") + (c.transform ? " transform" : "");
        sel->Clear();
        if (c.selected) {
            for (int y = 20; y < 60; ++y)
                for (int x = 10; x < 50; ++x) Poke(sel->Mask(), x, y, TBpp8{255});
            sel->OnUpdate();
        }
        d.settings.SetSelectDisplayMode(c.mode);
        d.settings.SetSelectEdit(c.editFlag);
        d.view.Floating()->SetTransformMode(c.transform);
        const CImage32 t = Tile(NRECT(0, 0, 128, 128));
        EXPECT_TRUE(Near(At(t, 20, 30), c.inside)) << what;
        EXPECT_TRUE(Near(At(t, 100, 100), c.outside)) << what;
        // At half scale the selection's own level is tinted alike.
        const CImage32 half = Tile(NRECT(0, 0, 256, 256), 1);
        EXPECT_TRUE(Near(At(half, 10, 15), c.inside)) << what;
        EXPECT_TRUE(Near(At(half, 100, 80), c.outside)) << what;
    }
}

// Three frames, the middle one current: the first frame's paint shows as a red
// silhouette and the last one's as a green one, under the current frame's layer;
// neither frame's own pixels show.
TEST_F(ViewDrawDisplay, TheOnionSkinShowsTheNeighbouringFramesTinted)
{
    CVazavLayer* current = AddKind(d.doc, Layer32Bpp, L"b");
    CVazavLayer* next = AddKind(d.doc, Layer32Bpp, L"c");
    ASSERT_TRUE(current && next);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            Poke(layer->Img32(), x, y, MakeBpp32(0xff000000u));
            Poke(next->Img32(), x + 60, y, MakeBpp32(0xff0000ffu));
        }
    Poke(current->Img32(), 5, 5, MakeBpp32(0xff00ffffu));
    for (CVazavLayer* l : {layer, current, next}) l->OnUpdate(false);
    CVazavEngineAnimation* anim = d.doc.Animation();
    ASSERT_NE(anim, nullptr);
    anim->SetEnabled(true);
    anim->SetOnionByOpacity(true);
    d.doc.SetActive(1);
    anim->SetActiveFromLayer(1);
    anim->UpdateOnion(1);

    const uint32_t prev = Over(WHITE, 0xffff0000u, 64), nextTint = Over(WHITE, 0xff00ff00u, 64);
    CImage32 t = Tile(NRECT(0, 0, 128, 128));
    EXPECT_TRUE(Near(At(t, 20, 20), prev));
    EXPECT_TRUE(Near(At(t, 80, 20), nextTint));
    EXPECT_EQ(At(t, 5, 5), 0xff00ffffu) << "the current frame lies over the onion skin";
    EXPECT_EQ(At(t, 50, 50), WHITE);

    // With the onion skin off the neighbours vanish altogether.
    anim->SetShowNextPrev(false);
    t = Tile(NRECT(0, 0, 128, 128));
    EXPECT_EQ(At(t, 20, 20), WHITE);
    EXPECT_EQ(At(t, 80, 20), WHITE);
}

// A tile reaching past the right and bottom edges is desk colour beyond them, in
// the colour the settings give.
TEST_F(ViewDrawDisplay, BeyondTheCanvasIsTheSettingsDeskColour)
{
    d.settings.SetDeskColor(0xff102030u);
    const CImage32 t = Tile(NRECT(256, 128, 128, 128));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool canvas = 256 + x < CW && 128 + y < CH;
            ASSERT_EQ(At(t, x, y), canvas ? WHITE : 0xff102030u) << x << "," << y;
        }
}

} // namespace
} // namespace zelk::test::view_draw_display_test
