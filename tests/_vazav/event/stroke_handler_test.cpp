#include "tests/_vazav/event/stroke_fixture.h"

#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/stroke_material.h"
#include "_vazav/brush/vazav_brush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace zelk::test {

namespace {

// The pen's coverage of pixel (x, y) for a drag from (x0, y) to (x1, y) with a hard
// round tip of radius r: 1 well inside the band between the ends, 0 well outside the
// capsule, -1 where either may be (the anti-aliased edge, and the caps, whose last
// dab falls where the dab spacing puts it).
int Capsule(int x, int y, double x0, double x1, double yc, double r)
{
    const double px = x + 0.5, py = y + 0.5;
    const double cx = std::clamp(px, std::min(x0, x1), std::max(x0, x1));
    const double d = std::hypot(px - cx, py - yc);
    if (d < r - 1.0 && px == cx) return 1;
    if (d < r - 1.0) return -1;
    if (d > r + 1.0) return 0;
    return -1;
}

// What one target reads as ink (0 none .. 1 full) at a pixel.
using TInk = std::function<double(int x, int y)>;

struct NTarget {
    const char* what;
    TLayerType kind;
    bool mask;
    // The reading of the target's pixels in canvas coordinates.
    std::function<TInk(NStrokeCanvas&)> ink;
};

std::vector<NTarget> Targets()
{
    return {
        {"32-bit layer", Layer32Bpp, false,
         [](NStrokeCanvas& c) -> TInk {
             return [&c](int x, int y) { return c.layer->Img32().PixelGetAverage(x, y, 0).argb >> 24 & 0xff; };
         }},
        {"8-bit layer", Layer8Bpp, false,
         [](NStrokeCanvas& c) -> TInk {
             return [&c](int x, int y) { return c.layer->Img8().PixelGetAverage(x, y, 0).v; };
         }},
        {"16-bit layer", Layer16Bpp, false,
         [](NStrokeCanvas& c) -> TInk {
             return [&c](int x, int y) { return c.layer->Img16().PixelGetAverage(x, y, 0).v / 257.0; };
         }},
        {"layer mask", Layer32Bpp, true,
         [](NStrokeCanvas& c) -> TInk {
             return [&c](int x, int y) { return c.layer->Mask()->Img().PixelGetAverage(x, y, 0).v / 257.0; };
         }},
    };
}

} // namespace

// The default pen dragged through the edit context lands on the target as a hard
// capsule of its size, and leaves one "Brush" step that takes it back.
TEST(StrokeHandler, DefaultPenDrawsTheDragOntoEveryTargetWithOneBrushStep)
{
    for (const NTarget& t : Targets()) {
        for (double size : {6.0, 21.0}) {
            NStrokeCanvas c(t.kind);
            if (t.mask) {
                ASSERT_NE(c.layer->CreateMask(), nullptr);
                c.doc.UpdateCopyLM();
            }
            c.control.PenInfo().SetSize(size, true);
            const TInk ink = t.ink(c);
            const double before = ink(5, 5);
            c.Line(30, 60, 120, 60);
            const std::string what = std::string(t.what) + " size " + std::to_string(size);
            int inside = 0, wrong = 0;
            for (int y = 0; y < c.doc.Height(); ++y)
                for (int x = 0; x < c.doc.Width(); ++x) {
                    const int want = Capsule(x, y, 30, 120, 60, size / 2);
                    if (want < 0) continue;
                    const double v = ink(x, y);
                    inside += want;
                    if (want == 1 ? v < 254.5 : v != before) ++wrong;
                }
            EXPECT_GT(inside, 0) << what;
            EXPECT_EQ(wrong, 0) << what;
            EXPECT_EQ(c.undo.Count(), 1) << what;
            EXPECT_STREQ(c.LastStepName(), "Brush") << what;
            EXPECT_TRUE(c.doc.IsEdit()) << what;
            EXPECT_FALSE(c.ev->Brush()->StrokeActive()) << what;
            EXPECT_TRUE(c.control.Brush().Data().empty()) << what;
            EXPECT_GT(c.view.LastStroke().Num(), 0) << what;

            EXPECT_NE(c.Undo(), 0) << what;
            int left = 0;
            for (int y = 0; y < c.doc.Height(); ++y)
                for (int x = 0; x < c.doc.Width(); ++x) left += ink(x, y) != before;
            EXPECT_EQ(left, 0) << what;
        }
    }
}

// The watercolour, bitmap and scatter brushes draw on colour and on ink layers alike:
// a short stroke across a pen line changes the layer and is one "Brush" step of its
// own, whose undo gives back the layer with the pen line.
TEST(StrokeHandler, ColourAndParticleBrushesDrawOnColourAndInkLayersWithOneBrushStep)
{
    // A solid black square tip for the particle brushes.
    CImage32 tip(16, 16);
    for (int y = 0; y < tip.Height(); ++y)
        for (int x = 0; x < tip.Width(); ++x) tip.PixelSetNC(x, y, MakeBpp32(0xFF000000u));
    CStrokeMaterialMulti materials;
    ASSERT_TRUE(materials.Set(&tip, 0, 0));
    for (const NTarget& t : Targets()) {
        if (t.mask || (t.kind != Layer32Bpp && t.kind != Layer8Bpp)) continue;
        for (TBrushType type : {BrushWC, BrushBitmap, BrushBitmapWC, BrushScatter, BrushScatterWC}) {
            const std::string what = std::string(t.what) + ", brush type " + std::to_string(type);
            CBrushInfo brush;
            brush.SetType(type);
            brush.SetSize(9, true);
            brush.m_unified.Stroke(0).SetMaterial(&materials);
            NStrokeCanvas c(t.kind, 64, 64);
            c.Line(8, 40, 56, 40);
            ASSERT_EQ(c.undo.Count(), 1) << what;
            const TInk ink = t.ink(c);
            std::vector<double> before;
            for (int y = 0; y < c.doc.Height(); ++y)
                for (int x = 0; x < c.doc.Width(); ++x) before.push_back(ink(x, y));
            auto changed = [&] {
                int n = 0;
                for (int y = 0; y < c.doc.Height(); ++y)
                    for (int x = 0; x < c.doc.Width(); ++x)
                        n += ink(x, y) != before[size_t(y * c.doc.Width() + x)];
                return n;
            };
            c.control.SetBrushInfo(&brush);
            c.Line(32, 8, 32, 56);
            EXPECT_GT(changed(), 0) << what;
            EXPECT_EQ(c.undo.Count(), 2) << what;
            EXPECT_STREQ(c.LastStepName(), "Brush") << what;
            EXPECT_NE(c.Undo(), 0) << what;
            EXPECT_EQ(changed(), 0) << what;
        }
    }
}

} // namespace zelk::test

namespace zelk::test {

// Drag samples within 3 client pixels of the last one are averaged before they reach
// the stroke: with pointer events the new and the current sample once the stroke
// has a point, with stylus samples the last three once it has two; farther ones
// pass as they are.
TEST(StrokeHandler, CloseDragSamplesAreStabilisedFarOnesPass)
{
    struct Case {
        bool mouse;
        double x1, y1, x2, y2;
    };
    for (const Case& k : {Case{true, 21, 20, 22, 21}, Case{false, 22, 20, (23 + 22 + 20) / 3.0, (22 + 20 + 20) / 3.0}}) {
        NStrokeCanvas c(Layer32Bpp);
        c.control.forcePointerEvents = k.mouse;
        ASSERT_EQ(c.ev->UseMouseEvent(), k.mouse);
        c.Down(20, 20);
        c.Moves({{22, 20}, {23, 22}, {40, 23}});
        const std::vector<CStrokePoint>& in = c.view.InputStroke().Data();
        ASSERT_EQ(in.size(), 4u) << k.mouse;
        EXPECT_DOUBLE_EQ(in[1].x, k.x1) << k.mouse;
        EXPECT_DOUBLE_EQ(in[1].y, k.y1) << k.mouse;
        EXPECT_DOUBLE_EQ(in[2].x, k.x2) << k.mouse;
        EXPECT_DOUBLE_EQ(in[2].y, k.y2) << k.mouse;
        EXPECT_DOUBLE_EQ(in[3].x, 40.0) << k.mouse;
        EXPECT_DOUBLE_EQ(in[3].y, 23.0) << k.mouse;
    }
}

// A script brush that asks for a base point takes it from a press with Control
// alone, paints nothing then, and hands the point to the script of later strokes.
TEST(StrokeHandler, ControlClickPlacesTheScriptBaseWhichLaterStrokesCarry)
{
    struct Case {
        const char* what;
        bool asks;
        std::vector<int> keys;
        bool placed;
    };
    const Case cases[] = {
        {"Control alone", true, {key::Control}, true},
        {"Control with Shift", true, {key::Control, key::Shift}, false},
        {"no key", true, {}, false},
        {"a script that asks for none", false, {key::Control}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NStrokeCanvas c(Layer32Bpp);
        CBrushInfo* brush = c.control.BrushInfo();
        ASSERT_NE(brush, nullptr);
        brush->SetType(BrushProgram);
        brush->m_prop.m_scriptBase = k.asks;
        for (int key : k.keys) c.Press(key);
        c.Down(30, 40);
        c.Up(30, 40);
        for (auto it = k.keys.rbegin(); it != k.keys.rend(); ++it) c.Release(*it);
        EXPECT_EQ(brush->m_prop.m_scriptBaseX, k.placed ? 30.0 : -1.0);
        EXPECT_EQ(brush->m_prop.m_scriptBaseY, k.placed ? 40.0 : -1.0);
        if (k.placed) {
            EXPECT_EQ(c.undo.Count(), 0);
        }

        c.Line(50, 50, 60, 55);
        EXPECT_EQ(c.control.BrushEngine().ProgramParam().m_baseX, k.placed ? 30.0 : -1.0);
        EXPECT_EQ(c.control.BrushEngine().ProgramParam().m_baseY, k.placed ? 40.0 : -1.0);
    }
}

// A hover keeps the pointer's canvas point on a brush whose script asks for a base
// point; other brushes are left alone. The view is zoomed and scrolled so that the
// canvas point differs from the client one.
TEST(StrokeHandler, HoverKeepsTheScriptCursorPointOfABaseAskingScript)
{
    for (bool asks : {true, false}) {
        SCOPED_TRACE(asks);
        NStrokeCanvas c(Layer32Bpp);
        c.geo().SetZoom(2.0);
        c.geo().SetView(-15, -15);
        CBrushInfo* brush = c.UseScript(L"last_mark.bs");
        ASSERT_NE(brush, nullptr);
        brush->m_prop.m_scriptBase = asks;
        double ix = 0, iy = 0;
        c.view.ClientToImage(70, 50, ix, iy);
        ASSERT_NE(ix, 70.0);
        c.ev->OnMouseHover(70, 50, true);
        EXPECT_EQ(brush->m_prop.m_scriptCursorX, asks ? ix : -1.0);
        EXPECT_EQ(brush->m_prop.m_scriptCursorY, asks ? iy : -1.0);
        EXPECT_EQ(c.view.CurrentBrush(), asks ? brush : nullptr);
    }
}

} // namespace zelk::test

namespace zelk::test {

// A pen brush's own anti-alias choice ("Enable", "Disable") goes before the global
// switch, its "Use Global Settings" keeps it; and its specified colour goes before the
// foreground colour. Judged by a slanted line on a 32-bit layer: anti-aliased edges
// hold partly covered pixels, hard ones none.
TEST(StrokeHandler, APenBrushsOwnAntiAliasAndColourGoBeforeTheGlobalOnes)
{
    struct NCase {
        const char* what;
        bool global;
        int own; // 0 the global switch, 1 on, 2 off
        bool ownColour;
        bool soft;
    };
    const NCase cases[] = {
        {"global on", true, 0, false, true},
        {"global on, the brush's off", true, 2, false, false},
        {"global off", false, 0, false, false},
        {"global off, the brush's on", false, 1, false, true},
        {"the brush's own colour", true, 0, true, true},
    };
    for (const NCase& k : cases) {
        SCOPED_TRACE(k.what);
        NStrokeCanvas c(Layer32Bpp);
        c.control.brushAA = k.global;
        c.control.SetColor(MakeBpp32(0xFF000000u));
        CBrushInfo& pen = c.control.PenInfo();
        ASSERT_FALSE(pen.IsUnified());
        pen.SetSize(9.0, true);
        pen.Stroke0().m_aa = k.own;
        if (k.ownColour) {
            pen.Stroke0().SetDrawColor(CBrushUnifiedTip::DrawColorSpec_);
            pen.Stroke0().m_colorSpec = MakeBpp32(0x00C02010u);
        }
        c.Line(20, 20, 140, 100);
        int partial = 0, full = 0, wrongColour = 0;
        for (int y = 0; y < c.doc.Height(); ++y)
            for (int x = 0; x < c.doc.Width(); ++x) {
                const TBpp32 p = c.layer->Img32().PixelGetAverage(x, y, 0);
                if (p.a == 0) continue;
                (p.a == 255 ? full : partial) += 1;
                const uint32_t rgb = p.argb & 0xFFFFFFu;
                if (rgb != (k.ownColour ? 0xC02010u : 0u)) ++wrongColour;
            }
        EXPECT_GT(full, 0);
        EXPECT_EQ(partial > 0, k.soft) << partial << " partly covered pixels";
        EXPECT_EQ(wrongColour, 0);
    }
}

} // namespace zelk::test
