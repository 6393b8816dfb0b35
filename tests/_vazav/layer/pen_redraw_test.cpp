// Pen-layer redraw: strokes painted live with the brush engine, kept as objects and
// painted again from them, object by object or tile by tile, in one go or over
// ticks of a driven clock.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_pen.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace zelk {
namespace {

TBpp32 Pixel(const CImageTile<CImage32>& img, int x, int y) { return img.PixelGetAverage(x, y, 0); }

// A clock that moves on by a fixed step at every reading.
std::atomic<uint64_t> g_clock{0};
std::atomic<uint64_t> g_step{0};
uint64_t SteppingClock() { return g_clock.fetch_add(g_step.load()) + g_step.load(); }

struct NClock {
    explicit NClock(uint64_t step)
    {
        g_step = step;
        NSetTickSource(&SteppingClock);
    }
    ~NClock() { NSetTickSource(nullptr); }
};

struct NStrokeRecipe {
    TBrushType type;
    double size, opacity;
    uint32_t colour;
    std::vector<CVector2<double>> points;
    // Painted with a mirror copy about the canvas's vertical middle.
    bool mirror = false;
};

// A pen layer painted on live: each stroke drawn by the engine onto the layer over
// the stroke-start copy, then kept as an object, as the brush tool does.
struct NPainted {
    NPainted(int w, int h) : w(w), h(h)
    {
        CVazavBrushDraw::InstallDrawService();
        layer.Initialize(LayerPen, w, h, nullptr);
        copy.Resize(w, h);
        density.ResizeDensity(w, h);
        engine.SetCanvas(w, h, 600, 0, 1);
    }
    void Paint(const NStrokeRecipe& recipe, uint64_t seed = 0)
    {
        CBrushInfo info;
        info.SetType(recipe.type);
        info.SetSize(recipe.size, true);
        info.m_opacity = recipe.opacity;
        CBrushStroke stroke;
        stroke.SetInfo(&info);
        for (const CVector2<double>& p : recipe.points) stroke.Data().push_back(CStrokePoint(p.x, p.y, 1.0));
        CVazavBrushUpdateInfo update(&info);
        update.m_color = MakeBpp32(recipe.colour);
        copy.Copy(layer.Img32());
        engine.Set32(nullptr, &layer.Img32(), &copy, nullptr, &density);
        engine.SetType(recipe.type);
        CVazavBrushSymmetry symmetry;
        if (recipe.mirror) symmetry.SetType(CVazavBrushSymmetry::KIND_LINE);
        engine.SetSymmetry(symmetry);
        engine.SetSeed(seed);
        NRandSeed((unsigned long)seed);
        NRECT rect;
        CDirtyRect dirty(w, h, 128);
        engine.Update(&stroke, &update, &rect, &dirty);
        density.ClearDensity(true, true);
        ASSERT_TRUE(layer.Pen().Add(stroke, engine, update, rect, dirty));
    }
    int Mismatches(const CImageTile<CImage32>& want) const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += Pixel(layer.Img32(), x, y).argb != Pixel(want, x, y).argb;
        return n;
    }

    int w, h;
    CVazavLayer layer;
    CImageTile<CImage32> copy;
    CVazavBrushDensity density;
    CVazavBrush engine;
};

const std::vector<NStrokeRecipe>& Strokes()
{
    static const std::vector<NStrokeRecipe> strokes = {
        {BrushPen, 21, 0.6, 0xFFD02010u, {{30, 40}, {120, 60}, {250, 50}, {350, 140}}},
        {BrushPen, 9, 1.0, 0xFF1030E0u, {{60, 200}, {160, 20}, {300, 230}}},
        {BrushAir, 30, 0.8, 0xFF20A040u, {{200, 120}, {260, 110}, {330, 60}}},
        {BrushEraser, 14, 1.0, 0xFF000000u, {{100, 30}, {140, 220}}},
        {BrushDot, 4, 1.0, 0xFF808000u, {{20, 240}, {370, 240}}},
        {BrushPen, 13, 1.0, 0xFF9000F0u, {{20, 100}, {80, 110}}, true},
    };
    return strokes;
}

TEST(PenRedraw, StrokeModeRepaintsExactlyWhatWasPaintedLive)
{
    NPainted p(384, 256);
    for (size_t i = 0; i < Strokes().size(); ++i) p.Paint(Strokes()[i], 1000 + i);
    CImageTile<CImage32> live;
    live.Copy(p.layer.Img32());
    ASSERT_FALSE(live.ColoredRect().IsNull());
    // The mirror copy of the last stroke reached the right half.
    ASSERT_EQ(Pixel(live, 384 - 50, 105).argb, 0xFF9000F0u);

    CVazavLayerPen& pen = p.layer.Pen();
    pen.SetTileMode(false);
    CImageTile<CImage32> scratch;
    pen.DrawOnce(p.layer.Img32(), scratch, 600);
    EXPECT_FALSE(pen.Drawing());
    EXPECT_EQ(p.Mismatches(live), 0);

    // Cut into ticks and slices by a clock that runs 30 ms at every reading.
    pen.Refresh(p.layer.Img32(), scratch, 600);
    {
        NClock clock(30);
        bool done = false;
        int ticks = 0;
        while (!done && ticks < 10000) {
            pen.DrawGradually(p.layer.Img32(), scratch, done, 100);
            ++ticks;
        }
        EXPECT_TRUE(done);
        EXPECT_GT(ticks, 1);
    }
    EXPECT_EQ(p.Mismatches(live), 0);
}

TEST(PenRedraw, TileModePaintsEachStrokesDiscsInItsColour)
{
    NPainted p(384, 256);
    p.Paint({BrushPen, 25, 1.0, 0xFFD02010u, {{30, 40}, {200, 100}, {350, 60}}});
    p.Paint({BrushPen, 11, 1.0, 0xFF1030E0u, {{60, 200}, {160, 20}}});
    CVazavLayerPen& pen = p.layer.Pen();
    CImageTile<CImage32> scratch;
    bool done = false;
    pen.BeginDrawGradually(p.layer.Img32(), scratch, 600);
    pen.DrawGradually(p.layer.Img32(), scratch, done, 1000000);
    ASSERT_TRUE(done);

    // Expected from the discs alone: a pixel wholly inside a disc of the later
    // stroke has its colour; wholly inside one of the earlier and outside every
    // disc of the later, the earlier colour; outside all, nothing.
    auto inside = [](const CPenObject& o, double x, double y, double grow) {
        for (const CVazavBrushFragment& f : o.m_fragments)
            if (std::hypot(x - f.m_x, y - f.m_y) <= f.m_radius + grow) return true;
        return false;
    };
    const CPenObject& a = pen.Objects()[0];
    const CPenObject& b = pen.Objects()[1];
    int checked = 0;
    for (int y = 0; y < p.h; y += 3)
        for (int x = 0; x < p.w; x += 3) {
            const double cx = x + 0.5, cy = y + 0.5;
            const TBpp32 got = Pixel(p.layer.Img32(), x, y);
            if (inside(b, cx, cy, -1.0)) {
                ASSERT_EQ(got.argb, 0xFF1030E0u) << x << "," << y;
            } else if (!inside(b, cx, cy, 1.0) && inside(a, cx, cy, -1.0)) {
                ASSERT_EQ(got.argb, 0xFFD02010u) << x << "," << y;
            } else if (!inside(b, cx, cy, 1.0) && !inside(a, cx, cy, 1.0)) {
                ASSERT_EQ(got.a, 0) << x << "," << y;
            } else {
                continue;
            }
            ++checked;
        }
    EXPECT_GT(checked, 10000);
    // The stroke-start copy holds the same pixels.
    EXPECT_EQ(p.Mismatches(scratch), 0);
}

// The layer draws its tiles only through the renderer's installed entries: without
// them a tile redraw leaves the work image empty; reinstalled, the same redraw
// paints again.
TEST(PenRedraw, TileRedrawGoesThroughTheInstalledRenderer)
{
    NPainted p(256, 128);
    p.Paint({BrushPen, 25, 1.0, 0xFFD02010u, {{30, 40}, {200, 100}}});
    ASSERT_FALSE(p.layer.Img32().ColoredRect().IsNull());
    const NBrushDrawService saved = CVazavBrush::DrawService();
    CVazavBrush::SetDrawService(NBrushDrawService{});
    CImageTile<CImage32> scratch;
    bool done = false;
    p.layer.Pen().DrawOnceTile(p.layer.Img32(), scratch, done);
    CVazavBrush::SetDrawService(saved);
    EXPECT_TRUE(done);
    EXPECT_TRUE(p.layer.Img32().ColoredRect().IsNull());

    p.layer.Pen().DrawOnceTile(p.layer.Img32(), scratch, done);
    EXPECT_EQ(Pixel(p.layer.Img32(), 30, 40).argb, 0xFFD02010u);
}

TEST(PenRedraw, AllTilesAtOnceMatchTheTickedRedraw)
{
    CImageTile<CImage32> ticked;
    {
        NPainted p(384, 256);
        for (const NStrokeRecipe& s : Strokes()) p.Paint(s);
        CImageTile<CImage32> scratch;
        p.layer.Pen().DrawOnce(p.layer.Img32(), scratch, 600);
        ticked.Copy(p.layer.Img32());
    }
    // A layer that never began a redraw: every touched tile at once.
    NPainted p(384, 256);
    for (const NStrokeRecipe& s : Strokes()) p.Paint(s);
    CImageTile<CImage32> scratch;
    bool done = false;
    p.layer.Pen().DrawOnceTile(p.layer.Img32(), scratch, done);
    EXPECT_TRUE(done);
    EXPECT_FALSE(p.layer.Pen().Drawing());
    EXPECT_EQ(p.Mismatches(ticked), 0);
    EXPECT_EQ(p.Mismatches(scratch), 0);
    EXPECT_FALSE(p.layer.Pen().DisplayMap().IsNull());
}

TEST(PenRedraw, TileModeSerialAndParallelAgreeAndTicksResume)
{
    const bool was = NMultiThread();
    CImageTile<CImage32> result[2];
    for (int pass = 0; pass < 2; ++pass) {
        NSetMultiThread(pass == 1);
        // Eighty tiles under strokes: more than one batch of 64.
        NPainted p(2048, 640);
        for (int row = 0; row < 5; ++row)
            p.Paint({BrushPen, 15, 1.0, 0xFF000000u + 0x102030u * unsigned(row + 1),
                     {{4, 64.0 + 128 * row}, {2044, 64.0 + 128 * row}}});
        CVazavLayerPen& pen = p.layer.Pen();
        CImageTile<CImage32> scratch;
        pen.BeginDrawGradually(p.layer.Img32(), scratch, 600);
        {
            // Each batch takes longer than the budget: one batch per tick.
            NClock clock(500);
            bool done = false;
            pen.DrawGradually(p.layer.Img32(), scratch, done, 100);
            std::vector<NRECT> left;
            pen.RemainingMap().GetRects(left);
            if (pass == 1) {
                EXPECT_FALSE(done);
                EXPECT_EQ(left.size(), 16u);
                EXPECT_TRUE(pen.Drawing());
            }
            int ticks = 1;
            while (!done && ticks < 1000) {
                pen.DrawGradually(p.layer.Img32(), scratch, done, 100);
                ++ticks;
            }
            EXPECT_TRUE(done);
            EXPECT_EQ(ticks, pass == 1 ? 2 : 80);
            EXPECT_FALSE(pen.Drawing());
        }
        EXPECT_EQ(Pixel(p.layer.Img32(), 1000, 64 + 128 * 4).argb, 0xFF000000u + 0x102030u * 5u);
        result[pass].Copy(p.layer.Img32());
    }
    NSetMultiThread(was);
    int mismatches = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 2048; ++x) mismatches += Pixel(result[0], x, y).argb != Pixel(result[1], x, y).argb;
    EXPECT_EQ(mismatches, 0);
}

TEST(PenRedraw, MovedObjectsLeaveTheirOldTilesAndAppearAtTheNew)
{
    for (bool tiles : {true, false}) {
        NPainted p(512, 256);
        p.Paint({BrushPen, 15, 1.0, 0xFF2060A0u, {{20, 20}, {100, 20}}});
        p.Paint({BrushPen, 15, 1.0, 0xFFA06020u, {{20, 200}, {100, 200}}});
        CVazavLayerPen& pen = p.layer.Pen();
        pen.SetTileMode(tiles);
        CImageTile<CImage32> scratch;
        pen.DrawOnce(p.layer.Img32(), scratch, 600);
        ASSERT_EQ(Pixel(p.layer.Img32(), 60, 20).argb, 0xFF2060A0u);

        pen.Move(0, 300, 100);
        bool done = false;
        pen.BeginDrawGradually(p.layer.Img32(), scratch, 600);
        pen.DrawGradually(p.layer.Img32(), scratch, done, 1000000);
        ASSERT_TRUE(done);
        EXPECT_EQ(Pixel(p.layer.Img32(), 60, 20).a, 0) << tiles;
        EXPECT_EQ(Pixel(p.layer.Img32(), 360, 120).argb, 0xFF2060A0u) << tiles;
        EXPECT_EQ(Pixel(p.layer.Img32(), 60, 200).argb, 0xFFA06020u) << tiles;
        EXPECT_FALSE(pen.DisplayMap().IsNull());
    }
}

TEST(PenRedraw, EmptyLayersAndObjectsOffTheCanvasFinishAtOnce)
{
    for (bool tiles : {true, false}) {
        NPainted p(256, 256);
        CVazavLayerPen& pen = p.layer.Pen();
        pen.SetTileMode(tiles);
        CImageTile<CImage32> scratch;
        bool done = false;
        pen.BeginDrawGradually(p.layer.Img32(), scratch, 600);
        EXPECT_TRUE(pen.Drawing());
        pen.DrawGradually(p.layer.Img32(), scratch, done, 1);
        EXPECT_TRUE(done) << tiles;
        EXPECT_FALSE(pen.Drawing());
        // Another tick of a finished redraw keeps its total time.
        const uint64_t total = pen.DrawMs();
        done = false;
        pen.DrawGradually(p.layer.Img32(), scratch, done, 1);
        EXPECT_TRUE(done);
        EXPECT_EQ(pen.DrawMs(), total);

        // A refresh request alone starts the next redraw at the next tick.
        p.Paint({BrushPen, 10, 1.0, 0xFF102030u, {{20, 20}, {100, 20}}});
        p.layer.Img32().Clear();
        pen.SetNeedsRefresh(true);
        EXPECT_TRUE(pen.Drawing());
        done = false;
        pen.DrawGradually(p.layer.Img32(), scratch, done, 1000000);
        EXPECT_TRUE(done);
        EXPECT_EQ(Pixel(p.layer.Img32(), 60, 20).argb, 0xFF102030u) << tiles;
        pen.Objects().clear();
        p.layer.Img32().Clear();

        p.Paint({BrushPen, 10, 1.0, 0xFF000000u, {{-500, -400}, {-300, -400}}});
        pen.Refresh(p.layer.Img32(), scratch, 600);
        done = false;
        pen.DrawGradually(p.layer.Img32(), scratch, done, 1000000);
        EXPECT_TRUE(done) << tiles;
        EXPECT_TRUE(p.layer.Img32().ColoredRect().IsNull()) << tiles;
    }
}

// Fills the tip set with one picture and counts the loads.
int g_loads = 0;
void CountingLoader(CPenBrushStore& store, const CBrushInfo&)
{
    ++g_loads;
    CImage32 tip(4, 4);
    tip.Fill(MakeBpp32(0xFF000000u));
    store.Tips().Set(&tip, 0, 0);
}

TEST(PenRedraw, TipsLoadIntoTheLayersOwnStoreOncePerBrush)
{
    CPenBrushStore::SetLoader(&CountingLoader);
    g_loads = 0;
    NPainted p(256, 128);
    CStrokeMaterialMulti userTips;
    CImage8 userTexture(8, 8), userScaled(8, 8);
    for (int i = 0; i < 2; ++i) {
        CBrushInfo info;
        info.SetSize(8, true);
        info.Stroke0().Tip(0)->SetFile(L"tip.png");
        info.Stroke0().m_textureFile = L"paper.png";
        info.Stroke0().SetMaterial(&userTips);
        info.Stroke0().SetTexture(&userTexture, &userScaled);
        CBrushStroke stroke;
        stroke.SetInfo(&info);
        stroke.Data().push_back(CStrokePoint(20, 20.0 + 40 * i, 1));
        stroke.Data().push_back(CStrokePoint(200, 20.0 + 40 * i, 1));
        ASSERT_TRUE(p.layer.Pen().Add(stroke, p.engine, CVazavBrushUpdateInfo(&info)));
        // The user's brush keeps its own tips and texture whatever the layer does.
        EXPECT_EQ(info.Stroke0().Material(), &userTips);
    }
    CVazavLayerPen& pen = p.layer.Pen();
    pen.SetTileMode(false);
    CImageTile<CImage32> scratch;
    pen.DrawOnce(p.layer.Img32(), scratch, 600);
    EXPECT_EQ(g_loads, 1);
    for (const CPenObject& o : pen.Objects()) {
        EXPECT_EQ(o.m_brush.Stroke0().Material(), &pen.Store().Tips());
        EXPECT_EQ(o.m_brush.Stroke0().Texture(), &pen.Store().Texture());
    }
    EXPECT_EQ(pen.Store().Tips().Num(), 1);
    CPenBrushStore::SetLoader(nullptr);
}

// A canvas cut or a new image size gives the layer a fresh, empty image: its strokes
// must be painted again where they now lie, in both redraw modes.
TEST(PenRedraw, StrokesComeBackAfterTheCanvasIsCutOrResampled)
{
    struct NCase {
        const char* name;
        bool tiles;
        bool resample;
        int x, y; // where the stroke's middle lies afterwards
    };
    const NCase cases[] = {
        {"cut, tiles", true, false, 160 - 50, 100 - 40},
        {"cut, strokes", false, false, 160 - 50, 100 - 40},
        {"half size, tiles", true, true, 80, 50},
        {"half size, strokes", false, true, 80, 50},
    };
    for (const NCase& c : cases) {
        NPainted p(400, 300);
        p.Paint({BrushPen, 15, 1.0, 0xFF2060A0u, {{60, 100}, {260, 100}}});
        CVazavLayerPen& pen = p.layer.Pen();
        pen.SetTileMode(c.tiles);
        CImageTile<CImage32> scratch;
        pen.DrawOnce(p.layer.Img32(), scratch, 600);
        ASSERT_EQ(Pixel(p.layer.Img32(), 160, 100).argb, 0xFF2060A0u) << c.name;

        if (c.resample) {
            ASSERT_TRUE(p.layer.Resample(0.5, 0.5, true, nullptr)) << c.name;
        } else {
            const NRECT cut(50, 40, 300, 200);
            ASSERT_TRUE(p.layer.Trim(&cut, true)) << c.name;
        }
        bool done = false;
        pen.BeginDrawGradually(p.layer.Img32(), scratch, 600);
        for (int tick = 0; tick < 100 && !done; ++tick)
            pen.DrawGradually(p.layer.Img32(), scratch, done, 1000000);
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(Pixel(p.layer.Img32(), c.x, c.y).argb, 0xFF2060A0u) << c.name;
    }
}

} // namespace
} // namespace zelk
