// The stroke engine: starting and continuing strokes across updates, symmetric
// copies, the drawable table, drawing precomputed lists in time slices, and the
// rectangles and dirty sets an update hands back and keeps for the stroke.
#include "tests/_vazav/brush/vazav_brush_test_rig.h"

#include "zelk/core/vazav.h"

#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

bool SameDabs(const std::vector<NDab>& a, const std::vector<NDab>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].copy != b[i].copy) return false;
    return true;
}

bool Covers(const NRECT& outer, const NRECT& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The part of r on the 256 x 128 layer of the rig.
NRECT OnLayer(const NRECT& r)
{
    const NRECT layer(0, 0, 256, 128);
    return NRECT::And(&r, &layer);
}

// The update rectangle the recording dab function gave the dab.
NRECT DabRect(const NDab& d)
{
    const int side = int(2 * d.radius + 4);
    return NRECT(int(d.x - d.radius - 2), int(d.y - d.radius - 2), side, side);
}

NRECT Union(const std::vector<NRECT>& rects)
{
    NRECT u;
    for (const NRECT& r : rects) u.Add(&r);
    return u;
}

// ---- starting and continuing ----

TEST_F(BrushEngineTest, PointByPointListsTheSameDabsAsOneUpdate)
{
    for (bool curve : {false, true}) {
        CBrushRig::Dabs().clear();
        stroke.Clear();
        stroke.m_curve = curve;
        CVazavBrush live;
        Bind(live);
        std::vector<CVector2<double>> points;
        for (int i = 0; i <= 12; ++i) points.emplace_back(20 + 15 * i, 60 + 30 * std::sin(i * 0.5));
        for (const CVector2<double>& p : points) {
            const int done = stroke.Num();
            AddPoint(p.x, p.y);
            live.UpdateCurrent(&stroke, &info, done, &rect, &dirty);
        }
        const int n = stroke.Num();
        live.Update(&stroke, &info, CVazavBrush::GetUpdateIndex(&stroke, n), n, &rect, &dirty);
        const std::vector<NDab> pieces = CBrushRig::Dabs();

        CBrushRig::Dabs().clear();
        CVazavBrush whole;
        Bind(whole);
        ASSERT_TRUE(whole.Update(&stroke, &info, n, &rect, &dirty));
        EXPECT_TRUE(SameDabs(pieces, CBrushRig::Dabs())) << (curve ? "curve" : "line");
        // No dab twice at one place: every step moves on.
        for (size_t i = 1; i < pieces.size(); ++i)
            ASSERT_GT(std::hypot(pieces[i].x - pieces[i - 1].x, pieces[i].y - pieces[i - 1].y), 0.0);
        EXPECT_EQ(live.FragList(0).size(), pieces.size());
    }
}

TEST_F(BrushEngineTest, UpdateCurrentWithoutNewPointsKeepsTheStroke)
{
    const std::vector<CVector2<double>> points = Line(10, 40, 130, 40, 12);
    // Reference: the stroke drawn without interruption.
    DrawPointByPoint(points);
    const std::vector<NDab> reference = CBrushRig::Dabs();

    CBrushRig::Dabs().clear();
    stroke.Clear();
    CVazavBrush e;
    Bind(e);
    for (size_t k = 0; k < points.size(); ++k) {
        const int done = stroke.Num();
        AddPoint(points[k].x, points[k].y);
        e.UpdateCurrent(&stroke, &info, done, &rect, &dirty);
        if (k == 6) {
            const size_t listed = e.FragList(0).size();
            const size_t drawn = CBrushRig::Dabs().size();
            rect = NRECT(1, 2, 3, 4);
            EXPECT_FALSE(e.UpdateCurrent(&stroke, &info, stroke.Num(), &rect, &dirty));
            EXPECT_TRUE(rect.IsNull());
            EXPECT_EQ(e.FragList(0).size(), listed);
            EXPECT_EQ(CBrushRig::Dabs().size(), drawn);
            EXPECT_FALSE(e.FirstDraw(0));
        }
    }
    const int n = stroke.Num();
    e.Update(&stroke, &info, CVazavBrush::GetUpdateIndex(&stroke, n), n, &rect, &dirty);
    EXPECT_TRUE(SameDabs(reference, CBrushRig::Dabs()));
}

TEST_F(BrushEngineTest, UpdateWithAnEndIndexRestartsTheStroke)
{
    for (int i = 0; i < 5; ++i) AddPoint(20 + 10 * i, 30);
    ASSERT_TRUE(engine.Update(&stroke, &info, 5, &rect, &dirty));
    const size_t once = engine.FragList(0).size();
    ASSERT_TRUE(engine.Update(&stroke, &info, 5, &rect, &dirty));
    EXPECT_EQ(engine.FragList(0).size(), once);
    EXPECT_TRUE(engine.FragList(0).front().m_first);
    EXPECT_EQ(CBrushRig::Dabs().size(), 2 * once);
}

TEST_F(BrushEngineTest, EmptyStrokeDrawsNothing)
{
    EXPECT_FALSE(engine.Update(&stroke, &info, 0, 3, &rect, &dirty));
    EXPECT_FALSE(engine.UpdateCurrent(&stroke, &info, 0, &rect, &dirty));
    EXPECT_TRUE(CBrushRig::Dabs().empty());
    EXPECT_TRUE(blits.empty());
}

// The engine reaches the dab renderer only through the installed service: without
// one a stroke lists its dabs, draws and blits none, and the pen-tile steps leave
// the layer alone.
TEST_F(BrushEngineTest, WithoutADrawServiceDabsAreListedButNoneDrawn)
{
    CVazavBrush::SetDrawService(NBrushDrawService{});
    layer.Fill(MakeBpp32(0xFF405060u));
    AddPoint(20, 20);
    AddPoint(60, 20);
    AddPoint(100, 20);
    EXPECT_FALSE(engine.Update(&stroke, &info, &rect, &dirty));
    ASSERT_FALSE(engine.FragList(0).empty());
    EXPECT_TRUE(blits.empty());
    EXPECT_TRUE(rect.IsNull());
    int inked = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) inked += density.Density8().PixelGetAverage(x, y, 0).v != 0;
    EXPECT_EQ(inked, 0);

    CVazavBrushFragment f = engine.FragList(0).front();
    EXPECT_TRUE(engine.FragmentRect(&f, 0).IsNull());
    const NRECT tile(0, 0, 128, 128);
    engine.ClearPenTile(tile);
    engine.DrawPenTile(&f, tile);
    engine.MergePenTile(&f, tile);
    EXPECT_EQ(layer.PixelGetAverage(20, 20, 0).argb, 0xFF405060u);
}

TEST_F(BrushEngineTest, OnlyEnabledStrokesDraw)
{
    AddPoint(20, 20);
    AddPoint(60, 20);
    // No enabled stroke: nothing drawn, false, the stroke rect untouched.
    brush.m_unified.Stroke(0).SetEnabled(false);
    EXPECT_FALSE(engine.Update(&stroke, &info, 2, &rect, &dirty));
    EXPECT_TRUE(CBrushRig::Dabs().empty());
    EXPECT_TRUE(engine.StrokeRect().IsNull());

    // A unified brush draws each enabled stroke with its own index.
    SetType(BrushUnified);
    brush.m_unified.Stroke(0).SetEnabled(true);
    brush.m_unified.Stroke(1).SetEnabled(false);
    brush.m_unified.Stroke(2).SetEnabled(true);
    ASSERT_TRUE(engine.Update(&stroke, &info, 2, &rect, &dirty));
    std::set<int> strokes;
    for (const NDab& d : CBrushRig::Dabs()) strokes.insert(d.unified);
    EXPECT_EQ(strokes, (std::set<int>{0, 2}));
    EXPECT_FALSE(engine.FragList(0).empty());
    EXPECT_TRUE(engine.FragList(1).empty());
    EXPECT_FALSE(engine.FragList(2).empty());

    // Any other type draws with stroke 0 alone, whatever the others say.
    CBrushRig::Dabs().clear();
    SetType(BrushPen);
    ASSERT_TRUE(engine.Update(&stroke, &info, 2, &rect, &dirty));
    for (const NDab& d : CBrushRig::Dabs()) EXPECT_EQ(d.unified, 0);
}

TEST_F(BrushEngineTest, GetFragListListsTheWholeStrokeAfresh)
{
    // A live stroke leaves the engine mid-stroke.
    AddPoint(200, 100);
    engine.UpdateCurrent(&stroke, &info, 0, &rect, &dirty);

    CBrushStroke other;
    other.SetInfo(&brush);
    other.m_curve = false;
    for (int i = 0; i < 4; ++i) other.Add(CStrokePoint(10 + 10 * i, 10, 1.0));
    std::vector<CVazavBrushFragment> list;
    ASSERT_TRUE(engine.GetFragList(list, &other, &info, &dirty, 0));
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(list.front().m_first);
    EXPECT_DOUBLE_EQ(list.front().m_x, 10.0);
    for (const CVazavBrushFragment& f : list) EXPECT_LE(f.m_x, 40.0);
    EXPECT_EQ(list.size(), engine.FragList(0).size());
}

// The dabs of an update are drawn where the fragment list holds them: drawing must
// leave each as it was listed (its rectangle unset), with and without symmetric
// copies, as the list of an engine that only lists the same stroke.
TEST_F(BrushEngineTest, DrawingLeavesTheFragmentListAsListed)
{
    for (const int copies : {1, 3}) {
        SCOPED_TRACE(copies);
        CVazavBrushSymmetry s;
        if (copies > 1) {
            s.SetType(CVazavBrushSymmetry::KIND_ROTATE);
            s.RotateNum() = copies;
        }
        stroke.Clear();
        CBrushRig::Dabs().clear();
        CVazavBrush drawn;
        Bind(drawn);
        drawn.SetSymmetry(s);
        for (int i = 0; i < 6; ++i) AddPoint(100 + 9 * i, 50 + 4 * i);
        dirty.Clear();
        ASSERT_TRUE(drawn.Update(&stroke, &info, 0, 3, &rect, &dirty));
        ASSERT_TRUE(drawn.Update(&stroke, &info, 3, 6, &rect, &dirty));
        EXPECT_FALSE(rect.IsNull());

        CVazavBrush listed;
        Bind(listed);
        listed.SetSymmetry(s);
        std::vector<CVazavBrushFragment> out;
        ASSERT_TRUE(listed.Update_Init(&stroke, &info, 0, 3, &dirty));
        ASSERT_TRUE(listed.Update_List(&stroke, &info, 0, 3, out, 0));
        ASSERT_TRUE(listed.Update_Init(&stroke, &info, 3, 6, &dirty));
        ASSERT_TRUE(listed.Update_List(&stroke, &info, 3, 6, out, 0));

        const CVazavFragmentList& a = drawn.FragList(0);
        const CVazavFragmentList& b = listed.FragList(0);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(CBrushRig::Dabs().size(), a.size());
        ASSERT_GT(a.size(), size_t(2 * copies));
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(a[i].m_rect.IsNull());
            EXPECT_EQ(a[i].m_rect.x, b[i].m_rect.x);
            EXPECT_EQ(a[i].m_rect.width, b[i].m_rect.width);
            EXPECT_EQ(a[i].m_x, b[i].m_x);
            EXPECT_EQ(a[i].m_y, b[i].m_y);
            EXPECT_EQ(a[i].m_prevX, b[i].m_prevX);
            EXPECT_EQ(a[i].m_prevY, b[i].m_prevY);
            EXPECT_EQ(a[i].m_radius, b[i].m_radius);
            EXPECT_EQ(a[i].m_distance, b[i].m_distance);
            EXPECT_EQ(a[i].m_serial, b[i].m_serial);
            EXPECT_EQ(a[i].m_copy, b[i].m_copy);
            EXPECT_EQ(a[i].m_draw, b[i].m_draw);
            EXPECT_EQ(a[i].m_first, b[i].m_first);
            // The dab function saw the fragments in list order.
            EXPECT_EQ(CBrushRig::Dabs()[i].x, a[i].m_x);
            EXPECT_EQ(CBrushRig::Dabs()[i].copy, a[i].m_copy);
        }
    }
}

// ---- symmetry ----

struct NLineCase {
    int lineType;
    int ofsX, ofsY;
    int canvasW, canvasH;
};

class LineSymmetry : public BrushEngineTest, public ::testing::WithParamInterface<NLineCase> {};

TEST_P(LineSymmetry, EveryDabTwiceMirrored)
{
    const NLineCase& c = GetParam();
    CVazavBrushSymmetry s;
    s.SetType(CVazavBrushSymmetry::KIND_LINE);
    s.LineType() = c.lineType;
    engine.SetSymmetry(s);
    engine.SetLayerOfs(c.ofsX, c.ofsY);
    engine.SetCanvas(c.canvasW, c.canvasH, 350, 0.0, 1.0);
    DrawPointByPoint(Line(20, 30, 90, 70, 7));

    const std::vector<NDab>& dabs = CBrushRig::Dabs();
    const std::vector<NDab> own = Copy0(dabs);
    ASSERT_FALSE(own.empty());
    ASSERT_EQ(dabs.size(), 2 * own.size());
    std::multiset<std::pair<double, double>> mirrored;
    for (const NDab& d : dabs)
        if (d.copy == 1) mirrored.insert({d.x, d.y});
    for (const NDab& d : own) {
        // Mirrored on the canvas about its middle, in layer coordinates.
        double x = d.x, y = d.y;
        if (c.lineType == 0) x = c.canvasW - (d.x + c.ofsX) - c.ofsX;
        else y = c.canvasH - (d.y + c.ofsY) - c.ofsY;
        const auto it = mirrored.find({x, y});
        ASSERT_NE(it, mirrored.end()) << d.x << "," << d.y;
        mirrored.erase(it);
    }
    // The blits cover the dabs of both copies.
    const NRECT all = Union(blits);
    for (const NDab& d : dabs) EXPECT_TRUE(Covers(all, OnLayer(DabRect(d)))) << d.x << "," << d.y;
    EXPECT_EQ(engine.LuaSize(), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineSymmetry,
                         ::testing::Values(NLineCase{0, 0, 0, 256, 128}, NLineCase{1, 0, 0, 256, 128},
                                           NLineCase{0, 128, 0, 512, 128}, NLineCase{1, 0, 128, 256, 384}));

TEST_F(BrushEngineTest, CopiesFollowTheDabsOfEachUpdate)
{
    CVazavBrushSymmetry s;
    s.SetType(CVazavBrushSymmetry::KIND_ROTATE);
    s.RotateNum() = 4;
    engine.SetSymmetry(s);
    for (int i = 0; i < 3; ++i) AddPoint(140 + 10 * i, 64);
    std::vector<CVazavBrushFragment> out;
    ASSERT_TRUE(engine.Update_Init(&stroke, &info, 0, 3, &dirty));
    ASSERT_TRUE(engine.Update_List(&stroke, &info, 0, 3, out, 0));
    ASSERT_EQ(out.size() % 4, 0u);
    const size_t m = out.size() / 4;
    for (size_t k = 0; k < 4; ++k)
        for (size_t j = 0; j < m; ++j) {
            const CVazavBrushFragment& f = out[k * m + j];
            ASSERT_EQ(f.m_copy, int(k));
            // A quarter turn per copy about the canvas centre (128, 64).
            const double a = k * 3.14159265358979323846 / 2;
            const double dx = out[j].m_x - 128, dy = out[j].m_y - 64;
            EXPECT_NEAR(f.m_x, 128 + dx * std::cos(a) - dy * std::sin(a), 1e-9);
            EXPECT_NEAR(f.m_y, 64 + dy * std::cos(a) + dx * std::sin(a), 1e-9);
            EXPECT_EQ(f.m_serial, out[j].m_serial);
        }
}

TEST_F(BrushEngineTest, TileCopiesOfAnOffsetLayerFillEveryColumnOnce)
{
    // 2 x 2 tiles of 50 x 40 on a 100 x 80 canvas; the layer lies 40 pixels right,
    // so the stroke starts in canvas column 1.
    engine.SetCanvas(100, 80, 350, 0.0, 1.0);
    engine.SetLayerOfs(40, 0);
    CVazavBrushSymmetry s;
    s.SetType(CVazavBrushSymmetry::KIND_TILE);
    s.SetTileNum(2, 2);
    engine.SetSymmetry(s);
    AddPoint(20, 10);
    ASSERT_TRUE(engine.UpdateCurrent(&stroke, &info, 0, &rect, &dirty));
    const std::vector<NDab>& dabs = CBrushRig::Dabs();
    ASSERT_EQ(dabs.size(), 16u);
    std::multiset<int> columns, rows;
    for (const NDab& d : dabs) {
        columns.insert(int(std::floor((d.x + 40) / 50.0)));
        rows.insert(int(std::floor(d.y / 40.0)));
    }
    for (int c = -1; c <= 2; ++c) {
        EXPECT_EQ(columns.count(c), 4u) << "column " << c;
        EXPECT_EQ(rows.count(c), 4u) << "row " << c;
    }
}

TEST_F(BrushEngineTest, FirstCopyTakesTheCanvasRoundTripOfEveryKind)
{
    // Copy 0 goes to the canvas, through the symmetry and back, rounding included:
    // an offset layer's dab may land a hair from where it was listed.
    struct NKind {
        int kind;
        int count;
    };
    const NKind kinds[] = {{CVazavBrushSymmetry::KIND_NONE, 0},   {CVazavBrushSymmetry::KIND_LINE, 0},
                           {CVazavBrushSymmetry::KIND_ROTATE, 6}, {CVazavBrushSymmetry::KIND_ROTATE, 0},
                           {CVazavBrushSymmetry::KIND_TILE, 2},   {7, 0}};
    const int offsets[][2] = {{0, 0}, {3, -7}, {-1000, 1}};
    const double points[][2] = {{0.1, 0.7}, {-0.0, 1e-17}, {33.3, -12.9}, {1e9 + 0.5, 3.0}};
    AddPoint(20.25, 10.5);
    for (const NKind& k : kinds)
        for (const auto& ofs : offsets) {
            CVazavBrushSymmetry s;
            s.SetType(k.kind);
            s.RotateNum() = k.count;
            if (k.kind == CVazavBrushSymmetry::KIND_TILE) s.SetTileNum(k.count, k.count);
            CVazavBrush e;
            Bind(e);
            e.SetSymmetry(s);
            e.SetLayerOfs(ofs[0], ofs[1]);
            ASSERT_TRUE(e.Update_Init(&stroke, &info, 0, 1, &dirty));
            const CVector2<double> origin(20.25 + ofs[0], 10.5 + ofs[1]);
            for (const auto& p : points) {
                double cx = p[0] + ofs[0], cy = p[1] + ofs[1];
                s.Apply(cx, cy, 0, W, H, origin);
                const double ex = cx - ofs[0], ey = cy - ofs[1];
                double x = p[0], y = p[1];
                e.GetSymmetricPos(0, x, y);
                EXPECT_EQ(x, ex) << "kind " << k.kind << " offset " << ofs[0] << " x " << p[0];
                EXPECT_EQ(y, ey) << "kind " << k.kind << " offset " << ofs[1] << " y " << p[1];
                EXPECT_EQ(std::signbit(x), std::signbit(ex)) << "kind " << k.kind << " x " << p[0];
            }
        }
}

TEST_F(BrushEngineTest, SymmetryWithNoCopiesStillDrawsTheStroke)
{
    CVazavBrushSymmetry s;
    s.SetType(CVazavBrushSymmetry::KIND_ROTATE);
    s.RotateNum() = 0;
    engine.SetSymmetry(s);
    AddPoint(30, 30);
    EXPECT_TRUE(engine.UpdateCurrent(&stroke, &info, 0, &rect, &dirty));
    EXPECT_EQ(CBrushRig::Dabs().size(), 1u);
    EXPECT_EQ(engine.SymmNum(), 1);
    EXPECT_NE(engine.Lua(0), nullptr);
}

// ---- the drawable table ----

TEST(BrushDrawable, TypesPerTargetDepth)
{
    // The full table is checked with the blits that it guards; these are the
    // corner cases of the engine's own use.
    EXPECT_FALSE(CVazavBrush::Drawable(BrushMix, 1));
    EXPECT_TRUE(CVazavBrush::Drawable(BrushUnified, 16));
    EXPECT_FALSE(CVazavBrush::Drawable(BrushLiquify, 16));
    EXPECT_TRUE(CVazavBrush::Drawable(BrushLiquify, 32));
    EXPECT_FALSE(CVazavBrush::Drawable(BrushDot, 64));
    EXPECT_FALSE(CVazavBrush::Drawable(-1, 32));
}

// ---- precomputed lists ----

class FragListSlices : public BrushEngineTest {
protected:
    void SetUp() override
    {
        BrushEngineTest::SetUp();
        g_tick = 1000;
        NSetTickSource([] { return ++g_tick; });
        for (int i = 0; i < 6; ++i) AddPoint(20 + 12 * i, 40 + 5 * i);
        ASSERT_TRUE(engine.GetFragList(list, &stroke, &info, &dirty, 0));
        ASSERT_GE(list.size(), 5u);
        CBrushRig::Dabs().clear();
    }
    void TearDown() override
    {
        NSetTickSource(nullptr);
        BrushEngineTest::TearDown();
    }
    static inline uint64_t g_tick = 0;
    std::vector<CVazavBrushFragment> list;
};

TEST_F(FragListSlices, BudgetZeroDrawsOneFragmentPerCallAndResumes)
{
    CVazavBrush painter;
    Bind(painter);
    int cursor = 0;
    size_t calls = 0;
    do {
        const int before = cursor;
        dirty.Clear();
        ASSERT_TRUE(painter.DrawFragList(list, &stroke, &info, &rect, &dirty, cursor, 0));
        ++calls;
        ASSERT_EQ(CBrushRig::Dabs().size(), calls);
        EXPECT_EQ(cursor, size_t(before + 1) == list.size() ? 0 : before + 1);
        // The call blitted just that fragment.
        const NRECT expected = OnLayer(list[size_t(before)].m_rect);
        EXPECT_TRUE(rect.Same(&expected));
    } while (cursor != 0 && calls < 1000);
    ASSERT_EQ(calls, list.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(CBrushRig::Dabs()[i].x, list[i].m_x);
}

TEST_F(FragListSlices, LargeBudgetDrawsTheListInOneSlice)
{
    CVazavBrush painter;
    Bind(painter);
    int cursor = 0;
    ASSERT_TRUE(painter.DrawFragList(list, &stroke, &info, &rect, &dirty, cursor, 1000000));
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(CBrushRig::Dabs().size(), list.size());
    EXPECT_TRUE(rect.Same(&painter.StrokeRect()));

    // A cursor outside the list is refused.
    cursor = int(list.size());
    EXPECT_FALSE(painter.DrawFragList(list, &stroke, &info, &rect, &dirty, cursor, 0));
    cursor = -1;
    EXPECT_FALSE(painter.DrawFragList(list, &stroke, &info, &rect, &dirty, cursor, 0));
}

TEST_F(FragListSlices, AFragmentThatDrawsNothingEndsTheSliceWithoutLosingIt)
{
    CVazavBrush painter;
    Bind(painter);
    CBrushRig::Refuse() = list[2].m_serial;
    int cursor = 0;
    ASSERT_TRUE(painter.DrawFragList(list, &stroke, &info, &rect, &dirty, cursor, 1000000));
    EXPECT_EQ(cursor, 3);
    ASSERT_EQ(CBrushRig::Dabs().size(), 2u);
    // The two dabs drawn before reached the blit.
    NRECT both = list[0].m_rect;
    both.Add(&list[1].m_rect);
    EXPECT_TRUE(Covers(Union(blits), OnLayer(both)));
    ASSERT_TRUE(painter.DrawFragList(list, &stroke, &info, &rect, &dirty, cursor, 1000000));
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(CBrushRig::Dabs().size(), list.size() - 1);
}

TEST_F(FragListSlices, OneGoDrawsEveryEnabledFragment)
{
    CVazavBrush painter;
    Bind(painter);
    list[1].m_draw = false;
    ASSERT_TRUE(painter.DrawFragList(list, &stroke, &info, &rect, &dirty));
    EXPECT_EQ(CBrushRig::Dabs().size(), list.size() - 1);
    EXPECT_TRUE(rect.Same(&painter.StrokeRect()));

    // The engine's own list survives the stroke set-up that empties it.
    CBrushRig::Dabs().clear();
    std::vector<CVazavBrushFragment> own;
    ASSERT_TRUE(painter.GetFragList(own, &stroke, &info, &dirty, 0));
    ASSERT_TRUE(painter.DrawFragList(painter.FragList(0), &stroke, &info, &rect, &dirty));
    EXPECT_EQ(CBrushRig::Dabs().size(), own.size());
}

// ---- rectangles and dirty sets ----

TEST_F(BrushEngineTest, RectsAndDirtyAccumulateOverTheStroke)
{
    NRECT unionOfCalls;
    CDirtyRect unionDirty(W, H, 128);
    std::vector<CVector2<double>> points = Line(10, 10, 240, 110, 23);
    for (const CVector2<double>& p : points) {
        const int done = stroke.Num();
        AddPoint(p.x, p.y);
        dirty.Clear();
        blits.clear();
        const size_t before = CBrushRig::Dabs().size();
        const bool drew = engine.UpdateCurrent(&stroke, &info, done, &rect, &dirty);
        EXPECT_EQ(drew, CBrushRig::Dabs().size() > before);
        if (!drew) {
            EXPECT_TRUE(blits.empty());
            continue;
        }
        // The call's rect bounds the dabs it drew, clipped to the layer, and the
        // blits cover exactly the dirty areas.
        NRECT dabs;
        for (size_t i = before; i < CBrushRig::Dabs().size(); ++i) {
            const NRECT r = DabRect(CBrushRig::Dabs()[i]);
            dabs.Add(&r);
        }
        dabs = OnLayer(dabs);
        EXPECT_TRUE(rect.Same(&dabs));
        EXPECT_TRUE(Covers(rect, Union(blits)));
        EXPECT_TRUE(Covers(Union(blits), rect));
        unionOfCalls.Add(&rect);
        unionDirty.Add(&dirty);
    }
    EXPECT_TRUE(engine.StrokeRect().Same(&unionOfCalls));
    EXPECT_EQ(engine.StrokeDirty().GetRectsMin().size(), unionDirty.GetRectsMin().size());
    for (const NRECT& r : unionDirty.GetRectsMin()) {
        bool found = false;
        for (const NRECT& s : engine.StrokeDirty().GetRectsMin()) found = found || s.Same(&r);
        EXPECT_TRUE(found);
    }

    // A new stroke starts both afresh.
    stroke.Clear();
    AddPoint(200, 100);
    dirty.Clear();
    ASSERT_TRUE(engine.Update(&stroke, &info, 1, &rect, &dirty));
    EXPECT_TRUE(engine.StrokeRect().Same(&rect));
    EXPECT_EQ(engine.StrokeDirty().GetRectsMin().size(), 1u);
}

TEST_F(BrushEngineTest, SparseLongUpdateBlitsTheDirtyCells)
{
    // A diagonal across a 4 x 4 grid of cells: the bound is mostly clean, so the blit
    // follows the cells; with the switch off it takes the bound at once.
    CImageTile<CImage32> big;
    ASSERT_TRUE(big.Resize(512, 512));
    engine.Set32(nullptr, &big, &big, nullptr, &density);
    engine.SetCanvas(512, 512, 350, 0.0, 1.0);
    CDirtyRect bigDirty(512, 512, 128);
    AddPoint(5, 5);
    AddPoint(505, 505);
    brush.SetSize(4.0, true);
    info = CVazavBrushUpdateInfo(&brush);
    for (bool on : {true, false}) {
        CVazav::g_updateDirty = on;
        blits.clear();
        bigDirty.Clear();
        ASSERT_TRUE(engine.Update(&stroke, &info, 2, &rect, &bigDirty));
        if (on) {
            EXPECT_EQ(blits.size(), 4u);
            EXPECT_TRUE(Covers(rect, Union(blits)));
            EXPECT_TRUE(Covers(Union(blits), rect));
        } else {
            ASSERT_EQ(blits.size(), 1u);
            EXPECT_TRUE(blits[0].Same(&rect));
        }
    }
    CVazav::g_updateDirty = true;
}

// ---- binding ----

TEST_F(BrushEngineTest, BindingSetsOnlyTheTargetDepth)
{
    CImageTile<CImage8> mask;
    ASSERT_TRUE(mask.Resize(W, H));
    CImageTile<CImage8> layer8, copy8;
    ASSERT_TRUE(layer8.Resize(100, 60));
    engine.Set8(nullptr, &layer8, &copy8, &mask, &density);
    const CVazavBrushBuffer& b = engine.Buffer();
    EXPECT_EQ(engine.TargetKind(), 2);
    EXPECT_EQ(b.m_layer8, &layer8);
    EXPECT_EQ(b.m_copy8, &copy8);
    EXPECT_EQ(b.m_layer32, nullptr);
    EXPECT_EQ(b.m_copy32, nullptr);
    EXPECT_EQ(b.m_select, &mask);
    EXPECT_EQ(b.m_density8, &density.Density8());
    EXPECT_EQ(b.m_density16[0], density.UnifiedDensity(0));
    EXPECT_EQ(b.m_color64[2], density.UnifiedColor(2));
    EXPECT_EQ(b.m_strokeCopy, &density.StrokeCopyA());
    EXPECT_EQ(engine.DestWidth(), 100);
    EXPECT_EQ(engine.DestHeight(), 60);

    engine.ClearSet(4, &density);
    EXPECT_EQ(engine.TargetKind(), 4);
    EXPECT_EQ(engine.Buffer().m_layer8, nullptr);
    EXPECT_EQ(engine.Buffer().m_select, nullptr);
    EXPECT_EQ(engine.Buffer().m_color32, &density.Color32());
    EXPECT_EQ(engine.DestWidth(), 1);
}

TEST_F(BrushEngineTest, StrokeStartResetsPerCopyState)
{
    CVazavBrushSymmetry s;
    s.SetType(CVazavBrushSymmetry::KIND_ROTATE);
    s.RotateNum() = 3;
    engine.SetSymmetry(s);
    SetType(BrushUnified);
    AddPoint(60, 60);
    ASSERT_TRUE(engine.UpdateCurrent(&stroke, &info, 0, &rect, &dirty));
    EXPECT_EQ(engine.LuaSize(), 3);
    for (int u = 0; u < 3; ++u) {
        ASSERT_NE(engine.Roller(u, 2), nullptr);
        EXPECT_EQ(engine.Roller(u, 3), nullptr);
    }
    // Unified brushes mix colours: one paint state per copy, full of the colour.
    ASSERT_NE(engine.WC(2), nullptr);
    EXPECT_DOUBLE_EQ(engine.WC(2)->m_amount, 1.0);
    EXPECT_EQ(engine.StrokeColor(0), Bpp64(info.m_color));
}

} // namespace

namespace {

// A script dab: reports its own rectangle through its copy's script context, 300
// pixels wide, as a script drawing a long line would.
void ScriptDab(CVazavBrush* brush, CVazavBrushFragment* f, bool& drawn)
{
    CVazavBrushLua* lua = brush->Lua(brush->SymmIndex());
    ASSERT_NE(lua, nullptr);
    // The script host sizes each context's set to the layer.
    if (lua->m_dirty.Width() != brush->DestWidth()) lua->m_dirty.Resize(brush->DestWidth(), brush->DestHeight(), 128, true);
    lua->m_dirty.Add(int(f->m_x), int(f->m_y), 300, 3);
    drawn = true;
}

TFuncDraw ScriptFunc(int) { return &ScriptDab; }

TEST_F(BrushEngineTest, ScriptDabsBlitWhatTheirContextsReport)
{
    NBrushDrawService s = CBrushRig::Service();
    s.getFuncDraw = &ScriptFunc;
    CVazavBrush::SetDrawService(s);
    SetType(BrushProgram);
    const int strokes = CVazavBrushProgram::m_count;

    AddPoint(-100, 20);
    dirty.Clear();
    ASSERT_TRUE(engine.UpdateCurrent(&stroke, &info, 0, &rect, &dirty));
    EXPECT_EQ(CVazavBrushProgram::m_count, strokes + 1);
    // The context's area, clipped to the layer, widened by 2 for the blit.
    const NRECT widened(-2, 18, 204, 7);
    EXPECT_TRUE(rect.Same(&widened)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_FALSE(blits.empty());
    EXPECT_FALSE(engine.Lua(0)->m_largeUpdate);
    EXPECT_TRUE(engine.Lua(0)->m_dirty.IsNull());
    // The dab's own rectangle stays out of the caller's set; the context's goes in.
    EXPECT_EQ(dirty.GetRectMin().width, 200);

    // A blit wider than 255 pixels is reported to the script host.
    stroke.Clear();
    AddPoint(0, 60);
    dirty.Clear();
    ASSERT_TRUE(engine.Update(&stroke, &info, 1, &rect, &dirty));
    EXPECT_EQ(rect.width, 260);
    EXPECT_EQ(CVazavBrushProgram::m_count, strokes + 2);
    EXPECT_TRUE(engine.Lua(0)->m_largeUpdate);
}

} // namespace

// ---- a stroke that keeps only its last pass ----

// An engine that keeps only each pass's fragments must draw, list, number and measure
// as one that keeps the whole stroke: its list holds exactly the pass's fragments, the
// passes' dab counts fall so a list left uncleared shows earlier ones, and a restarted
// stroke counts afresh.
struct NPassCase {
    const char* name;
    int copies;
    bool curve;
};

class StrokePassTest : public BrushEngineTest, public ::testing::WithParamInterface<NPassCase> {};

TEST_P(StrokePassTest, ListsOnlyThePassAndCountsTheWholeStroke)
{
    const NPassCase& c = GetParam();
    CVazavBrushSymmetry s;
    if (c.copies > 1) {
        s.SetType(CVazavBrushSymmetry::KIND_ROTATE);
        s.RotateNum() = c.copies;
    }
    stroke.m_curve = c.curve;
    CVazavBrush kept, live;
    for (CVazavBrush* e : {&kept, &live}) {
        Bind(*e);
        e->SetSymmetry(s);
    }
    live.SetKeepStroke(false);
    ASSERT_TRUE(kept.KeepStroke());

    // Each step shorter than the last: the passes list fewer and fewer dabs.
    const double steps[] = {60, 45, 30, 18, 9, 4, 2};
    // Draws one pass on both engines, keeping the dabs each drew.
    const auto pass = [&](const auto& update, std::vector<NDab>& keptDabs, std::vector<NDab>& liveDabs) {
        CBrushRig::Dabs().clear();
        dirty.Clear();
        update(kept);
        keptDabs = CBrushRig::Dabs();
        CBrushRig::Dabs().clear();
        dirty.Clear();
        update(live);
        liveDabs = CBrushRig::Dabs();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stroke.Clear();
        double x = 10;
        size_t before = 0, lastPass = 0;
        bool fell = false;
        for (size_t k = 0; k <= std::size(steps); ++k) {
            SCOPED_TRACE(k);
            const int done = stroke.Num();
            AddPoint(x, 40 + 10 * std::sin(0.7 * double(k)));
            if (k < std::size(steps)) x += steps[k];
            std::vector<NDab> a, b;
            if (k == std::size(steps)) {
                const int n = stroke.Num();
                pass(
                    [&](CVazavBrush& e) {
                        e.Update(&stroke, &info, CVazavBrush::GetUpdateIndex(&stroke, n), n, &rect, &dirty);
                    },
                    a, b);
            } else {
                pass([&](CVazavBrush& e) { e.UpdateCurrent(&stroke, &info, done, &rect, &dirty); }, a, b);
            }
            ASSERT_TRUE(SameDabs(a, b));
            const CVazavFragmentList& whole = kept.FragList(0);
            const CVazavFragmentList& part = live.FragList(0);
            const size_t from = before;
            ASSERT_EQ(part.size(), whole.size() - from);
            if (whole.size() > before) {
                const size_t n = whole.size() - before;
                if (n < lastPass) fell = true;
                lastPass = n;
            }
            EXPECT_EQ(live.ListedCount(0), whole.size());
            for (size_t j = 0; j < part.size(); ++j) {
                SCOPED_TRACE(j);
                const CVazavBrushFragment& w = whole[from + j];
                EXPECT_EQ(part[j].m_serial, w.m_serial);
                EXPECT_EQ(part[j].m_x, w.m_x);
                EXPECT_EQ(part[j].m_y, w.m_y);
                EXPECT_EQ(part[j].m_copy, w.m_copy);
                EXPECT_EQ(part[j].m_distance, w.m_distance);
            }
            // Exact: a brush script reads the stroke's length while it draws.
            EXPECT_EQ(live.FragListLength(0), kept.FragListLength(0));
            EXPECT_EQ(live.FragListLength2(0), kept.FragListLength2(0));
            before = whole.size();
        }
        EXPECT_TRUE(fell);
        ASSERT_GT(before, size_t(10 * c.copies));
    }
}

INSTANTIATE_TEST_SUITE_P(Strokes, StrokePassTest,
                         ::testing::Values(NPassCase{"line", 1, false}, NPassCase{"curve", 1, true},
                                           NPassCase{"rotated_three", 3, false},
                                           NPassCase{"rotated_four_curve", 4, true}),
                         [](const ::testing::TestParamInfo<NPassCase>& i) {
                             return std::string(i.param.name);
                         });
