/*
 * Checks how the outline of a selection mask is found, cached for each zoom level and painted as
 * marching dashes. Extraction is compared with a brute-force model that looks at both sides of
 * every pixel border. The cache and drawing tests work on a real selection: the mask is painted,
 * the selection is told of the change, SetPosition picks a level and takes its outline if it is
 * not there yet, and PutRegionFast paints that level. A later change to the mask stays unseen
 * until the cache is marked, and after marking nothing is drawn until SetPosition is called again.
 */
#include "_vazav/layer/ants.h"
#include "_vazav/layer/selection.h"

#include "zelk/core/image_view.h"
#include "zelk/core/mipmap_tile_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace zelk;

namespace {

using Mask8 = CImageTile<CImage8>;
using Edge = std::tuple<int, int, bool>;
using Pixel = std::pair<int, int>;

constexpr double PI = 3.141592653589793;

// Writes one pixel through its tile, allocating the tile first: (129, 129) is pixel (1, 1) of tile
// (1, 1). Writing 0 allocates as well, which the Enabled test relies on. Coordinates must not be
// negative.
void Poke(Mask8& m, int x, int y, uint8_t v)
{
    if (CImage8* tile = m.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE))
        tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, TBpp8{v});
}

void FillRect(Mask8& m, int x, int y, int w, int h, uint8_t v)
{
    // Copy replaces what is there, so a value of 0 cuts a hole in an earlier fill.
    CBltInfo<TBpp8> fill;
    fill.type = TBltType::Copy;
    fill.color = TBpp8{v};
    m.Fill(&fill, x, y, w, h);
}

// Every border between a selected and an unselected pixel, outside the image
// counting as unselected: the outline by its definition.
std::set<Edge> ModelEdges(const Mask8& m)
{
    // An edge (x, y, true) is the border on the left of pixel (x, y), and (x, y, false) the one
    // above it. Any nonzero value counts as selected, so two neighbours of 1 and 254 have no
    // border between them.
    const int w = m.Width(), h = m.Height();
    const auto set = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && m.PixelGetAverage(x, y, 0).v != 0;
    };
    std::set<Edge> edges;
    // x runs up to and including w, because the right border of the last column is recorded as the
    // left border of column w. The second pass does the same with rows.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x <= w; ++x)
            if (set(x - 1, y) != set(x, y)) edges.emplace(x, y, true);
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x < w; ++x)
            if (set(x, y - 1) != set(x, y)) edges.emplace(x, y, false);
    return edges;
}

// The listed points must be the model's edges; only borders on the image's own
// edges may be listed twice.
void ExpectOutline(const CAnts& ants, const Mask8& m, const std::string& what)
{
    EXPECT_EQ(ants.ImageWidth(), m.Width()) << what;
    EXPECT_EQ(ants.ImageHeight(), m.Height()) << what;
    std::map<Edge, int> seen;
    // Counting by edge, rather than putting the points straight into a set, is what lets
    // duplicates be noticed.
    for (const TAntsData& p : ants.Points()) ++seen[Edge(p.x, p.y, p.vertical)];
    std::set<Edge> listed;
    for (const auto& [edge, count] : seen) {
        listed.insert(edge);
        const auto [x, y, vertical] = edge;
        const bool onImageEdge = vertical ? x == 0 || x == m.Width() : y == 0 || y == m.Height();
        if (!onImageEdge) {
            EXPECT_EQ(count, 1) << what << ": " << x << ", " << y << " " << vertical;
        }
        EXPECT_LE(count, 2) << what;
    }
    const std::set<Edge> model = ModelEdges(m);
    EXPECT_EQ(listed.size(), model.size()) << what;
    // The counter is shared by both loops to keep a bad outline from flooding the log: at most
    // three missing edges are printed, and extra ones while the total is at most six. Five missing
    // edges leave room for one extra.
    int wrong = 0;
    for (const Edge& e : model)
        if (!listed.count(e) && ++wrong <= 3)
            ADD_FAILURE() << what << ": missing " << std::get<0>(e) << ", " << std::get<1>(e)
                          << (std::get<2>(e) ? " vertical" : " horizontal");
    for (const Edge& e : listed)
        if (!model.count(e) && ++wrong <= 6)
            ADD_FAILURE() << what << ": extra " << std::get<0>(e) << ", " << std::get<1>(e)
                          << (std::get<2>(e) ? " vertical" : " horizontal");
}

// ---------------------------------------------------------------- outline extraction

struct NMaskCase {
    const char* what;
    int w, h;
    // Runs on a mask that is already resized but still empty.
    std::function<void(Mask8&)> build;
};

TEST(MarchingAnts, OutlineIsEveryBorderOfTheMask)
{
    const NMaskCase cases[] = {
        {"one pixel", 20, 20, [](Mask8& m) { Poke(m, 5, 5, 255); }},
        {"touching the left edge", 40, 30, [](Mask8& m) { FillRect(m, 0, 5, 10, 10, 255); }},
        {"across tile borders", 300, 260,
         [](Mask8& m) {
             // The block crosses the tile borders at 128, and the hole at (127, 127) sits in the
             // corner where four tiles meet. Row 135 is unselected, so (128, 136) stands apart
             // from the block. The last two pixels touch at a corner only, so each keeps all four
             // of its borders.
             FillRect(m, 120, 125, 20, 10, 255);
             Poke(m, 127, 127, 0);
             Poke(m, 128, 136, 255);
             Poke(m, 255, 255, 255);
             Poke(m, 256, 256, 255);
         }},
        {"sides a multiple of the tile", 256, 128, [](Mask8& m) { FillRect(m, 200, 100, 56, 28, 255); }},
        {"everything, flat", 300, 200, [](Mask8& m) { m.Fill(TBpp8{255}); }},
        {"tile-aligned block, flat", 512, 384,
         [](Mask8& m) {
             // The rectangle covers tiles (1, 1) and (2, 1) exactly, so each holds a single value
             // when Optimize runs.
             FillRect(m, 128, 128, 256, 128, 255);
             const NRECT all(0, 0, 512, 384);
             m.Optimize(&all);
         }},
        {"partly selected values", 64, 64,
         [](Mask8& m) {
             FillRect(m, 4, 4, 20, 20, 1);
             FillRect(m, 10, 10, 30, 5, 254);
             FillRect(m, 12, 12, 3, 3, 0);
         }},
        {"one row", 200, 1, [](Mask8& m) { FillRect(m, 0, 0, 20, 1, 9); FillRect(m, 150, 0, 50, 1, 9); }},
        {"one column", 1, 140, [](Mask8& m) { FillRect(m, 0, 126, 1, 4, 200); }},
        {"scattered", 300, 270,
         [](Mask8& m) {
             // The engine with a fixed seed gives the same numbers with every standard library,
             // and the plain remainder keeps it so, as the library distributions may differ. The
             // values written run from 1 to 255, so each written pixel is selected.
             std::mt19937 rng(7);
             for (int y = 0; y < 270; ++y)
                 for (int x = 0; x < 300; ++x)
                     if (rng() % 10 < 3) Poke(m, x, y, uint8_t(1 + rng() % 255));
             // A flat selected cell among them.
             FillRect(m, 128, 128, 128, 128, 255);
             const NRECT cell(128, 128, 128, 128);
             m.Optimize(&cell);
         }},
    };
    for (const NMaskCase& c : cases) {
        Mask8 m;
        ASSERT_TRUE(m.Resize(c.w, c.h));
        c.build(m);
        CAnts ants;
        ants.GetRegion(m);
        ExpectOutline(ants, m, c.what);
    }
}

TEST(MarchingAnts, OnePixelGivesItsFourBorders)
{
    Mask8 m;
    ASSERT_TRUE(m.Resize(20, 20));
    Poke(m, 5, 5, 255);
    CAnts ants;
    ants.GetRegion(m);
    // A multiset keeps duplicates, so an edge listed twice would fail here.
    std::multiset<Edge> listed;
    for (const TAntsData& p : ants.Points()) listed.emplace(p.x, p.y, p.vertical);
    const std::multiset<Edge> want = {{5, 5, true}, {6, 5, true}, {5, 5, false}, {5, 6, false}};
    EXPECT_EQ(listed, want);
}

TEST(MarchingAnts, EmptyMasksAndPixelsBeyondTheEdgeGiveNothing)
{
    CAnts ants;
    Mask8 none;
    ants.GetRegion(none);
    EXPECT_TRUE(ants.Points().empty());

    Mask8 m;
    ASSERT_TRUE(m.Resize(130, 130));
    ants.GetRegion(m);
    EXPECT_TRUE(ants.Points().empty());

    // The edge tile stores pixels past the image's width and height; they are not
    // part of the selection.
    CImage8* tile = m.TileAlloc(1, 1);
    ASSERT_NE(tile, nullptr);
    // The whole tile is set and then its four pixels that lie inside the 130 by 130 image are
    // cleared. Once (129, 129) is set, the corner pixel is the whole selection, and its right and
    // lower borders face stored pixels that must be taken as unselected.
    tile->Fill(TBpp8{255});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) tile->PixelSetNC(x, y, TBpp8{0});
    Poke(m, 129, 129, 255);
    ants.GetRegion(m);
    ExpectOutline(ants, m, "beyond the edge");
    EXPECT_FALSE(ants.Points().empty());
}

// ---------------------------------------------------------------- the level cache

TEST(MarchingAnts, ZoomChoosesTheLevel)
{
    // Level n serves zooms from 1 / 2^n down to, but not including, 1 / 2^(n + 1): 0.3 lies
    // between 0.25 and 0.5 and gives 1. Zooms above 1 use level 0. From 1 / 1024 down there is no
    // level, and zero, negative and non-finite zooms give -1 as well.
    const struct {
        double zoom;
        int level;
    } cases[] = {{4.0, 0},       {1.0, 0},          {0.51, 0},          {0.5, 1},
                 {0.3, 1},       {0.25, 2},         {0.2, 2},           {1.0 / 512, 9},
                 {0.0011, 9},    {1.0 / 1024, -1},  {0.0005, -1},       {0.0, -1},
                 {-1.0, -1},     {std::nan(""), -1}, {INFINITY, -1}};
    for (const auto& c : cases) EXPECT_EQ(CVazavAnts::LevelForZoom(c.zoom), c.level) << c.zoom;
}

struct NSelection {
    CVazavSelect s;
    // A constructor cannot use ASSERT, which returns from the function, so a failed resize is
    // reported and the test goes on.
    explicit NSelection(int w = 300, int h = 200) { EXPECT_TRUE(s.Resize(w, h)); }
    void Rect(int x, int y, int w, int h)
    {
        FillRect(s.Mask(), x, y, w, h, 255);
        s.OnUpdate();
        // This marks the cache as changed; the outline itself is taken later, by SetPosition.
        s.Ants().GetRegion(&s.Mask());
    }
};

TEST(MarchingAnts, LevelsAreTakenFromThePyramidOnDemand)
{
    NSelection d;
    // The odd sizes put the right and lower borders at 141 and 107, which fall in the middle of a
    // level 1 pixel.
    d.Rect(40, 30, 101, 77);
    CVazavAnts& ants = d.s.Ants();
    // The query also selects the level: the current level is -1 after the marking and 1 after this
    // call. It answers true because the outline of level 1 has still to be taken.
    EXPECT_TRUE(ants.NeedWaitCursor(0.3));
    EXPECT_EQ(ants.CurrentLevel(), 1);
    EXPECT_EQ(ants.SetPosition(7, 8, 0, 0.3, false), 1);
    EXPECT_TRUE(ants.Computed(1));
    EXPECT_FALSE(ants.Computed(0));
    // A level 1 pixel stands for two mask pixels, so it is drawn at 0.3 * 2 = 0.6. At level 6 the
    // same rule gives 64 / 64 = 1.
    EXPECT_DOUBLE_EQ(ants.Ants(1)->Scale(), 0.6);
    EXPECT_EQ(ants.Ants(1)->PositionX(), 7);
    EXPECT_DOUBLE_EQ(ants.Zoom(), 0.3);
    ExpectOutline(*ants.Ants(1), *d.s.Mipmap().Level(1), "level 1");
    EXPECT_FALSE(ants.NeedWaitCursor(0.3));

    EXPECT_EQ(ants.SetPosition(0, 0, 0, 1.0 / 64, false), 6);
    EXPECT_DOUBLE_EQ(ants.Ants(6)->Scale(), 1.0);
    ExpectOutline(*ants.Ants(6), *d.s.Mipmap().Level(6), "level 6");

    EXPECT_FALSE(ants.NeedWaitCursor(0.0005));
    EXPECT_EQ(ants.CurrentLevel(), -1);
    // The return value 0 also stands for level 0, so CurrentLevel is what tells that there is no
    // level.
    EXPECT_EQ(ants.SetPosition(0, 0, 0, 0.0005, false), 0);
    EXPECT_EQ(ants.CurrentLevel(), -1);
    EXPECT_EQ(ants.Ants(10), nullptr);
    EXPECT_EQ(ants.Ants(-1), nullptr);
}

TEST(MarchingAnts, ChangesAreSeenOnlyAfterTheCacheIsMarked)
{
    NSelection d;
    d.Rect(10, 10, 5, 5);
    CVazavAnts& ants = d.s.Ants();
    ants.SetPosition(0, 0, 0, 1.0, false);
    const size_t before = ants.Ants(0)->Points().size();

    FillRect(d.s.Mask(), 100, 100, 5, 5, 255);
    // Level 0 is already computed, so placing it again reuses the old points and the second square
    // is missing.
    ants.SetPosition(0, 0, 0, 1.0, false);
    EXPECT_EQ(ants.Ants(0)->Points().size(), before);

    // All three forms must drop the current level and the cached outline, whether they name the
    // whole mask or the changed rectangle.
    for (const int form : {0, 1, 2}) {
        if (form == 0) ants.GetRegion(&d.s.Mask());
        if (form == 1) ants.GetRegionRect(&d.s.Mask(), 100, 100, 5, 5);
        if (form == 2) ants.GetRegionAll(&d.s.Mask());
        EXPECT_EQ(ants.CurrentLevel(), -1);
        EXPECT_FALSE(ants.Computed(0));
        EXPECT_TRUE(ants.NeedWaitCursor(1.0));
        ants.SetPosition(0, 0, 0, 1.0, false);
        ExpectOutline(*ants.Ants(0), d.s.Mask(), "after marking");
    }

    // Cleared, the outline stays empty until the next mark.
    ants.Clear();
    EXPECT_EQ(ants.CurrentLevel(), -1);
    ants.SetPosition(0, 0, 0, 1.0, false);
    EXPECT_TRUE(ants.Ants(0)->Points().empty());
    ants.GetRegionAll(&d.s.Mask());
    ants.SetPosition(0, 0, 0, 1.0, false);
    EXPECT_FALSE(ants.Ants(0)->Points().empty());
}

TEST(MarchingAnts, EnabledWhenTheMaskHoldsAnything)
{
    NSelection d;
    EXPECT_FALSE(d.s.Ants().Enabled());
    d.s.Mask().Fill(TBpp8{255});
    EXPECT_TRUE(d.s.Ants().Enabled());
    d.s.Mask().Clear();
    EXPECT_FALSE(d.s.Ants().Enabled());
    // A pixel of 0 selects nothing but gives the mask a tile, and Enabled turns true: it goes by
    // what the mask stores, not by a search for nonzero values.
    Poke(d.s.Mask(), 299, 199, 0);
    EXPECT_TRUE(d.s.Ants().Enabled());
    CVazavAnts unbound;
    EXPECT_FALSE(unbound.Enabled());
    EXPECT_EQ(unbound.SetPosition(0, 0, 0, 1.0, false), 0);
    EXPECT_FALSE(unbound.Computed(0));
}

TEST(MarchingAnts, CopyBringsTheOutlinesAlong)
{
    NSelection a;
    a.Rect(20, 20, 30, 30);
    a.s.Ants().SetPosition(0, 0, 0, 1.0, false);
    NSelection b;
    // b computes its own empty outline first, so the copy has something to replace.
    b.s.Ants().SetPosition(0, 0, 0, 1.0, false);
    ASSERT_TRUE(b.s.Ants().Computed(0));
    b.s.Ants().Copy(a.s.Ants());
    // The copied outline is the one drawn; it is not taken again from b's mask.
    EXPECT_EQ(b.s.Ants().SetPosition(0, 0, 0, 1.0, false), 0);
    ExpectOutline(*b.s.Ants().Ants(0), a.s.Mask(), "copied");
    EXPECT_FALSE(b.s.Ants().Computed(1));
}

// ---------------------------------------------------------------- drawing

const TBpp32 BACK = MakeBpp32(0x00000000);
const TBpp32 COLOUR_A = MakeBpp32(0xFFFF0000);
const TBpp32 COLOUR_B = MakeBpp32(0xFF0000FF);

// Collects the positions that differ from BACK, in either dash colour, so the view has to be
// filled with BACK beforehand.
std::set<Pixel> Painted(const CImage32& image)
{
    std::set<Pixel> painted;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.PixelGet(x, y) != BACK) painted.emplace(x, y);
    return painted;
}

struct NDraw {
    NSelection d{20, 20};
    CImage32 view{64, 64};
    NDraw()
    {
        Poke(d.s.Mask(), 5, 5, 255);
        d.s.OnUpdate();
        view.Fill(BACK);
    }
    // The view is not cleared between calls, so a second Draw on the same object would also return
    // the pixels of the first. Tests that compare results make a new NDraw for each case.
    std::set<Pixel> Draw(int x, int y, double angle, double zoom, bool mirror, int ox = 0, int oy = 0)
    {
        d.s.Ants().SetPosition(x, y, angle, zoom, mirror);
        d.s.Ants().PutRegionFast(&view, 0, COLOUR_A, COLOUR_B, ox, oy);
        return Painted(view);
    }
};

TEST(MarchingAnts, BordersLandOnTheViewByPositionZoomTurnAndMirror)
{
    // The four borders of pixel (5, 5) give three pixels at zoom 1, since the left and top ones
    // both start at (5, 5). Zoom 0.75 truncates: 5 becomes 3.75 and then 3, 6 becomes 4.5 and then
    // 4. Mirroring subtracts x from the position, 30 - 5 = 25. A quarter turn at (20, 0) sends (x,
    // y) to (20 - y, x), so (6, 5) lands on (15, 6).
    const struct {
        const char* what;
        int x, y;
        double angle, zoom;
        bool mirror;
        int ox, oy;
        std::set<Pixel> want;
    } cases[] = {
        {"zoom 1", 0, 0, 0, 1.0, false, 0, 0, {{5, 5}, {6, 5}, {5, 6}}},
        {"moved", 10, 20, 0, 1.0, false, 3, 4, {{18, 29}, {19, 29}, {18, 30}}},
        {"zoom 2: two pixels a border", 0, 0, 0, 2.0, false, 0, 0,
         {{10, 10}, {10, 11}, {12, 10}, {12, 11}, {11, 10}, {10, 12}, {11, 12}}},
        {"zoom 0.75 in fixed point", 0, 0, 0, 0.75, false, 0, 0, {{3, 3}, {4, 3}, {3, 4}}},
        {"mirrored", 30, 0, 0, 1.0, true, 0, 0, {{25, 5}, {24, 5}, {25, 6}}},
        {"a quarter turn", 20, 0, PI / 2, 1.0, false, 0, 0, {{15, 5}, {15, 6}, {14, 5}}},
        {"far outside the view", -500, -500, 0, 1.0, false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        NDraw t;
        EXPECT_EQ(t.Draw(c.x, c.y, c.angle, c.zoom, c.mirror, c.ox, c.oy), c.want) << c.what;
        const double angle = t.d.s.Ants().Ants(0)->Angle();
        EXPECT_TRUE(angle >= 0 && angle < 2 * PI) << c.what;
    }
}

TEST(MarchingAnts, TurnIsBroughtIntoOneRevolution)
{
    // The stored range includes 0 but not a full turn, so 2 * PI becomes 0, and -3 * PI / 2 gains
    // one turn to become PI / 2.
    const struct {
        double given, stored;
    } cases[] = {{-3 * PI / 2, PI / 2}, {5 * PI / 2, PI / 2}, {-0.25, 2 * PI - 0.25}, {2 * PI, 0}};
    for (const auto& c : cases) {
        NDraw t;
        t.Draw(20, 0, c.given, 1.0, false);
        EXPECT_NEAR(t.d.s.Ants().Ants(0)->Angle(), c.stored, 1e-12) << c.given;
    }
}

TEST(MarchingAnts, ClipKeepsBordersOutOfTheView)
{
    NDraw t;
    // A width of 6 keeps columns 0 to 5, which drops the right border at column 6. The clip is set
    // before the placement and has to outlast it.
    t.d.s.Ants().SetClip(0, 0, 6, 100);
    EXPECT_EQ(t.Draw(0, 0, 0, 1.0, false), (std::set<Pixel>{{5, 5}, {5, 6}}));
    NDraw u;
    u.d.s.Ants().SetClip(6, 6);
    EXPECT_EQ(u.Draw(0, 0, 0, 1.0, false), (std::set<Pixel>{{5, 5}}));
    // The clip reaches the other levels too, not just the one that was drawn.
    EXPECT_EQ(u.d.s.Ants().Ants(3)->Clip().width, 6);
}

TEST(MarchingAnts, FullMaskDrawsTheRingInsideTheCanvas)
{
    for (const bool flat : {true, false}) {
        NSelection d(20, 12);
        if (flat) d.s.Mask().Fill(TBpp8{255});
        else FillRect(d.s.Mask(), 0, 0, 20, 12, 255);
        d.s.OnUpdate();
        CImage32 view(30, 30);
        view.Fill(BACK);
        d.s.Ants().SetPosition(0, 0, 0, 1.0, false);
        d.s.Ants().PutRegionFast(&view, 0, COLOUR_A, COLOUR_B, 0, 0);
        std::set<Pixel> ring;
        // The right border lies at x = 20 and the lower one at y = 12, both just past the canvas,
        // and they are drawn one pixel inward, in column 19 and row 11. The view is larger than
        // the canvas, so a border drawn outside would show.
        for (int x = 0; x < 20; ++x) ring.emplace(x, 0), ring.emplace(x, 11);
        for (int y = 0; y < 12; ++y) ring.emplace(0, y), ring.emplace(19, y);
        EXPECT_EQ(Painted(view), ring) << flat;
    }
}

TEST(MarchingAnts, DashesOfFourMarchOnePixelAPhaseStep)
{
    NSelection d(64, 64);
    FillRect(d.s.Mask(), 10, 0, 10, 40, 255);
    d.s.OnUpdate();
    const auto colours = [&](double angle, int phase) {
        CImage32 view(64, 64);
        view.Fill(BACK);
        // A quarter turn sends (x, y) to (63 - y, x), so the offset of 63 brings the turned
        // outline back into the view; at 0 it would lie at negative x.
        d.s.Ants().SetPosition(angle == 0 ? 0 : 63, 0, angle, 1.0, false);
        d.s.Ants().PutRegionFast(&view, phase, COLOUR_A, COLOUR_B, 0, 0);
        return view;
    };
    // Unturned the dash runs along y: the left border at x = 10 reads by its y.
    for (int phase = 0; phase < 10; ++phase) {
        const CImage32 view = colours(0, phase);
        // Row 0 is left out because the top border paints (10, 0) as well. With phase 0, rows 1 to
        // 3 have the first colour and rows 4 to 7 the second.
        for (int y = 1; y < 40; ++y)
            ASSERT_EQ(view.PixelGet(10, y), ((phase + y) & 4) ? COLOUR_B : COLOUR_A)
                << phase << ", " << y;
    }
    // The pattern repeats after 8 steps, two dashes of four, so phases 8 and 256 = 32 * 8 must
    // look like phase 0.
    const CImage32 p0 = colours(0, 0), p1 = colours(0, 1), p8 = colours(0, 8), p256 = colours(0, 256);
    for (int y = 1; y < 38; ++y) {
        EXPECT_EQ(p1.PixelGet(10, y), p0.PixelGet(10, y + 1)) << y;
        EXPECT_EQ(p8.PixelGet(10, y), p0.PixelGet(10, y)) << y;
        EXPECT_EQ(p256.PixelGet(10, y), p0.PixelGet(10, y)) << y;
    }
    // A quarter turn lays the border along x, and the dash follows x.
    const CImage32 turned = colours(PI / 2, 3);
    int checked = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const TBpp32 c = turned.PixelGet(x, y);
            if (c == BACK) continue;
            EXPECT_EQ(c, ((3 + x) & 4) ? COLOUR_B : COLOUR_A) << x << ", " << y;
            ++checked;
        }
    // Blank pixels are skipped above, so without this count an empty view would pass.
    EXPECT_GT(checked, 40);
}

TEST(MarchingAnts, ViewImageTakesTheSamePixels)
{
    NSelection d(64, 48);
    FillRect(d.s.Mask(), 5, 7, 30, 20, 255);
    FillRect(d.s.Mask(), 12, 12, 4, 4, 0);
    d.s.OnUpdate();
    CImage32 plain(64, 48);
    CImageView view(64, 48);
    plain.Fill(BACK);
    view.Fill(BACK);
    // Turn, fractional zoom and mirror are combined, so that the comparison covers more than a
    // plain upright copy.
    d.s.Ants().SetPosition(60, 3, 0.4, 1.5, true);
    d.s.Ants().PutRegionFast(&plain, 5, COLOUR_A, COLOUR_B, 0, 0);
    d.s.Ants().PutRegionFast(&view, 5, COLOUR_A, COLOUR_B, 0, 0);
    int painted = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(view.PixelGet(x, y), plain.PixelGet(x, y)) << x << ", " << y;
            painted += plain.PixelGet(x, y) != BACK;
        }
    // Two blank images would also be equal, so enough pixels must have been painted.
    EXPECT_GT(painted, 50);
}

TEST(MarchingAnts, NothingIsDrawnWithoutALevel)
{
    NDraw t;
    t.d.s.Ants().SetPosition(0, 0, 0, 0.0005, false);
    t.d.s.Ants().PutRegionFast(&t.view, 0, COLOUR_A, COLOUR_B, 0, 0);
    EXPECT_TRUE(Painted(t.view).empty());
    // Marked changed and not placed again: nothing to draw.
    t.d.s.Ants().SetPosition(0, 0, 0, 1.0, false);
    t.d.s.Ants().GetRegionAll(&t.d.s.Mask());
    t.d.s.Ants().PutRegionFast(&t.view, 0, COLOUR_A, COLOUR_B, 0, 0);
    EXPECT_TRUE(Painted(t.view).empty());
    // A null view must be accepted without a crash; there is no result to check.
    t.d.s.Ants().PutRegionFast(nullptr, 0, COLOUR_A, COLOUR_B, 0, 0);
}

TEST(MarchingAnts, ExtremeViewValuesStayInsideTheImage)
{
    const struct {
        double angle, zoom;
    } cases[] = {{0, 4096.0}, {std::nan(""), 1.0}, {1e300, 1.0}, {-1e300, 3.0}, {0.3, 5000.0}};
    for (const auto& c : cases) {
        NDraw t;
        t.Draw(1, 1, c.angle, c.zoom, false);
        t.Draw(60, 60, c.angle, c.zoom, true, -1000000, 2000000);
        // The angle must be an ordinary number in range even when NaN was given, since both
        // comparisons are false for NaN. The painted pixels are not compared, as these cases are
        // about finishing without writing outside the view.
        const double angle = t.d.s.Ants().Ants(0)->Angle();
        EXPECT_TRUE(angle >= 0 && angle < 2 * PI) << c.angle;
    }
}

} // namespace
