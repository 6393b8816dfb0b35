// The unified brush's blit with hand-filled unified stroke buffers: one stroke
// straight onto the layer, several through the composite with their merges, the
// below order, erasing, the colours of single-channel targets, and the cases that
// must leave the layer's own pixels alone (no stroke, an unseeded working copy, a
// layer offset off the tile grid, blend modes on a layer mask).
#include "tests/_vazav/brush/blit_special_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace unified_blit_test {

using namespace zelk;
using namespace zelk::test;
// Not the Px of tiled_blit_test.cpp, which may share a batch with this file.
using zelk::test::Px;

namespace {

constexpr int kW = 256;
constexpr int kH = 128;

class UnifiedBlit : public ::testing::Test {
protected:
    UnifiedBlit() : density(kW, kH), t64(kW, kH), t32(kW, kH), t16(kW, kH)
    {
        brush.SetUnified();
        for (int n = 0; n < 3; ++n) brush.m_unified.Stroke(n).SetEnabled(false);
        brush.m_unified.SetDest(CBrushUnified::DestMono_);
        info.m_color = Argb(255, 255, 0, 0);
        info.m_colorBG = Argb(255, 0, 0, 255);
    }
    void Bind(int bits)
    {
        if (bits == 64) engine.Set64(nullptr, &t64.layer, &t64.copy, nullptr, &density);
        else if (bits == 32) engine.Set32(nullptr, &t32.layer, &t32.copy, nullptr, &density);
        else engine.Set16(nullptr, &t16.layer, &t16.copy, nullptr, &density);
        engine.SetType(BrushUnified);
    }
    // Unified stroke n with full density over columns [x0, x1) of rows 0 .. 9.
    CBrushUnifiedStroke& Stroke(int n, int x0, int x1)
    {
        CBrushUnifiedStroke& s = brush.m_unified.Stroke(n);
        s.SetEnabled(true);
        FillRect(*density.UnifiedDensity(n), NRECT(x0, 0, x1 - x0, 10), TBpp16{65535});
        return s;
    }
    void Blit(const NRECT& r = NRECT(kW, kH))
    {
        if (engine.TargetKind() == 5) engine.UpdateBlt64(&brush, &info, &r);
        else if (engine.TargetKind() == 4) engine.UpdateBlt32(&brush, &info, &r);
        else engine.UpdateBlt16(&brush, &info, &r);
    }
    TBpp32 At(int x) const { return Px(t32.layer, x, 5); }

    CVazavBrushDensity density;
    CVazavBrush engine;
    CBrushInfo brush;
    CVazavBrushUpdateInfo info;
    NTarget<CImage64> t64;
    NTarget<CImage32> t32;
    NTarget<CImage16> t16;
};

TEST_F(UnifiedBlit, OneStrokeTakesTheBrushOpacitySeveralShareIt)
{
    // At opacity 0.5 one stroke lays alpha 127. Two overlapping strokes are combined
    // at full opacity first, so their overlap is no denser than either alone.
    t32.Start(Argb(0, 0, 0, 0));
    brush.m_opacity = 0.5;
    Stroke(0, 0, 40);
    Bind(32);
    Blit();
    const TBpp32 one = At(10);
    EXPECT_NEAR(one.a, 127, 1);
    EXPECT_EQ(one.r, 255);
    EXPECT_EQ(At(50).argb, 0u);

    Stroke(1, 20, 60);
    Blit();
    const TBpp32 two = At(10);
    EXPECT_NEAR(two.a, one.a, 1); // the composite's colour blend rounds its own way
    EXPECT_EQ(two.r, 255);
    EXPECT_EQ(Hex(At(30)), Hex(two));
    EXPECT_EQ(Hex(At(50)), Hex(two));
    EXPECT_EQ(At(70).argb, 0u);
    // Blitting again without new dabs changes nothing.
    Blit();
    EXPECT_EQ(Hex(At(30)), Hex(two));
}

TEST_F(UnifiedBlit, OneStrokeUsesTheBrushBlendModeOnTheRestoredLayer)
{
    // Multiply of red over grey 128 keeps red at 128; the stroke's own mode is unused.
    t32.Start(Argb(255, 128, 128, 128));
    SetPx(t32.layer, 10, 5, Argb(255, 1, 2, 3)); // drawn since the stroke began
    brush.m_blend = BlendMul;
    Stroke(0, 0, 40).SetBlend(BlendScreen);
    Bind(32);
    Blit();
    const TBpp32 p = At(10);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(Hex(At(50)), Hex(Argb(255, 128, 128, 128)));
}

TEST_F(UnifiedBlit, MergesOfTheSecondStroke)
{
    // First stroke red over [0, 40), second over [20, 60) in the background colour.
    struct Case {
        const char* name;
        int merge;
        const char* expect; // at x = 10, 30, 50: r red, b blue, . empty
    };
    const Case cases[] = {
        {"normal", CBrushUnifiedStroke::MergeNormal_, "rbb"},
        {"clipping: only where the first is", CBrushUnifiedStroke::MergeClipping_, "rb."},
        {"mask: taken out of the first", CBrushUnifiedStroke::MergeMask_, "r.."},
        {"stencil: the first kept only under it", CBrushUnifiedStroke::MergeStencil_, ".r."},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 3; ++n) density.UnifiedDensity(n)->Clear();
        t32.Start(Argb(0, 0, 0, 0));
        Stroke(0, 0, 40);
        CBrushUnifiedStroke& second = Stroke(1, 20, 60);
        second.SetMerge(c.merge);
        second.SetDrawColor(CBrushUnifiedTip::DrawColorBG_);
        Bind(32);
        Blit();
        std::string got;
        for (int x : {10, 30, 50}) {
            const TBpp32 p = At(x);
            got += p.a == 0 ? '.' : p.r == 255 && p.b == 0 ? 'r' : p.b == 255 && p.r == 0 ? 'b' : '?';
        }
        EXPECT_EQ(got, c.expect) << c.name;
    }
}

TEST_F(UnifiedBlit, BelowOrderPaintsUnderThePixelsThatWereThere)
{
    for (int bits : {32, 64}) {
        t32.Start(Argb(0, 0, 0, 0));
        t64.Start(Argb64(0, 0, 0, 0));
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 10; ++y) {
                t32.Both(x, y, Argb(255, 0, 255, 0));
                t64.Both(x, y, Argb64(65535, 0, 65535, 0));
            }
        brush.m_unified.SetOrder(CBrushUnified::OrderBelow_);
        Stroke(0, 0, 40);
        Bind(bits);
        Blit();
        if (bits == 32) {
            EXPECT_EQ(Hex(At(10)), Hex(Argb(255, 0, 255, 0)));
            EXPECT_EQ(Hex(At(30)), Hex(Argb(255, 255, 0, 0)));
        } else {
            EXPECT_EQ(Px(t64.layer, 10, 5).g, 65535);
            EXPECT_EQ(Px(t64.layer, 10, 5).r, 0);
            EXPECT_EQ(Px(t64.layer, 30, 5).r, 65535);
            EXPECT_EQ(Px(t64.layer, 30, 5).a, 65535);
        }
    }
}

TEST_F(UnifiedBlit, ErasingOneAndSeveralStrokes)
{
    // The eraser flag and the temporary eraser erase, in either order; several
    // strokes erase as their union.
    struct Case {
        const char* name;
        bool eraser, tmp, below;
        int strokes;
    };
    const Case cases[] = {
        {"eraser, one stroke", true, false, false, 1},
        {"eraser, two strokes", true, false, false, 2},
        {"temporary eraser", false, true, false, 1},
        {"temporary eraser, below order", false, true, true, 1},
        {"temporary eraser, below order, two strokes", false, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 3; ++n) {
            density.UnifiedDensity(n)->Clear();
            brush.m_unified.Stroke(n).SetEnabled(false);
        }
        t32.Start(Argb(255, 0, 255, 0));
        brush.m_unified.SetEraser(c.eraser);
        brush.m_unified.SetOrder(c.below ? CBrushUnified::OrderBelow_ : CBrushUnified::OrderAbove_);
        Stroke(0, 0, 20);
        if (c.strokes == 2) Stroke(1, 20, 40);
        Bind(32);
        engine.SetTmpEraser(c.tmp);
        Blit();
        EXPECT_EQ(At(10).a, 0);
        EXPECT_EQ(At(30).a, c.strokes == 2 ? 0 : 255);
        EXPECT_EQ(Hex(At(50)), Hex(Argb(255, 0, 255, 0)));
    }
}

TEST_F(UnifiedBlit, NoEnabledStrokeOnlyRestores)
{
    t32.Start(Argb(255, 9, 9, 9));
    SetPx(t32.layer, 10, 5, Argb(255, 1, 2, 3));
    FillRect(*density.UnifiedDensity(0), NRECT(0, 0, 40, 10), TBpp16{65535});
    Bind(32);
    Blit();
    EXPECT_EQ(Hex(At(10)), Hex(Argb(255, 9, 9, 9)));
}

TEST_F(UnifiedBlit, MaskColoursAreDensities)
{
    // Foreground white (density 0), background black (65535); a colour destination
    // draws by density on a mask as a mono one does.
    info.m_color = Argb(255, 255, 255, 255);
    info.m_colorBG = Argb(255, 0, 0, 0);
    struct Case {
        const char* name;
        int dest;
        int drawColor;
        int expect;
    };
    const Case cases[] = {
        {"foreground", CBrushUnified::DestMono_, CBrushUnifiedTip::DrawColorFore_, 0},
        {"background", CBrushUnified::DestMono_, CBrushUnifiedTip::DrawColorBG_, 65535},
        {"own colour is full density", CBrushUnified::DestMono_, CBrushUnifiedTip::DrawColorSpec_, 65535},
        {"colour destination", CBrushUnified::DestColor_, CBrushUnifiedTip::DrawColorBG_, 65535},
    };
    for (const Case& c : cases) {
        t16.Start(TBpp16{0});
        brush.m_unified.SetDest(c.dest);
        Stroke(0, 0, 40).SetDrawColor(c.drawColor);
        Bind(16);
        Blit();
        EXPECT_EQ(Px(t16.layer, 10, 5).v, c.expect) << c.name;
    }
}

TEST_F(UnifiedBlit, BlendModesDoNotOverwriteAMask)
{
    // The mask kernels know no blend modes; drawing must not copy the density over
    // the mask where the stroke did not pass.
    t16.Start(TBpp16{30000});
    info.m_colorBG = Argb(255, 0, 0, 0);
    for (int blend : {int(BlendMul), int(BlendScreen), int(BlendNormal)}) {
        for (int strokes : {1, 2}) {
            SCOPED_TRACE(std::to_string(blend) + " with " + std::to_string(strokes));
            t16.Start(TBpp16{30000});
            for (int n = 0; n < 3; ++n) brush.m_unified.Stroke(n).SetEnabled(false);
            brush.m_blend = blend;
            Stroke(0, 0, 20).SetDrawColor(CBrushUnifiedTip::DrawColorBG_);
            if (strokes == 2) {
                CBrushUnifiedStroke& second = Stroke(1, 0, 20);
                second.SetBlend(blend);
                second.SetDrawColor(CBrushUnifiedTip::DrawColorBG_);
            }
            Bind(16);
            Blit();
            EXPECT_EQ(Px(t16.layer, 10, 5).v, 65535);
            EXPECT_EQ(Px(t16.layer, 30, 5).v, 30000);
        }
    }
}

TEST_F(UnifiedBlit, BelowOrderOffTheTileGridKeepsTheLayer)
{
    // The composite cannot reach a layer off the grid; the old pixels must come back
    // rather than the cleared rectangle stay.
    t32.Start(Argb(255, 0, 255, 0));
    brush.m_unified.SetOrder(CBrushUnified::OrderBelow_);
    Stroke(0, 0, 40);
    Bind(32);
    engine.SetLayerOfs(-37, 0);
    Blit();
    EXPECT_EQ(Hex(At(10)), Hex(Argb(255, 0, 255, 0)));
    EXPECT_EQ(Hex(At(60)), Hex(Argb(255, 0, 255, 0)));
}

TEST_F(UnifiedBlit, UnseededLayerDestinationLeavesTheLayer)
{
    // The working copy holds nothing of the layer until it is seeded: writing it back
    // would empty the layer.
    t32.Start(Argb(255, 9, 9, 9));
    brush.m_unified.SetDest(CBrushUnified::DestLayer_);
    Stroke(0, 0, 40);
    density.UnifiedColor(0)->Fill(Argb64(0, 0, 0, 0));
    Bind(32);
    Blit();
    EXPECT_EQ(Hex(At(10)), Hex(Argb(255, 9, 9, 9)));
}

TEST_F(UnifiedBlit, ColourStrokesBlendTheirColourBuffers)
{
    t32.Start(Argb(0, 0, 0, 0));
    brush.m_unified.SetDest(CBrushUnified::DestColor_);
    brush.m_unified.Stroke(0).SetEnabled(true);
    FillRect(*density.UnifiedColor(0), NRECT(0, 0, 20, 10), Argb64(65535, 0, 0, 65535));
    Bind(32);
    Blit();
    EXPECT_EQ(Hex(At(10)), Hex(Argb(255, 0, 0, 255)));
    EXPECT_EQ(At(30).argb, 0u);
}

} // namespace

} // namespace unified_blit_test
