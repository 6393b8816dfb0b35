// The commit of the floating transform: content written at its new place for every
// depth, the undo step's name and what undo and redo give back, untransformed
// content, the pyramid level chosen by the scale, a 1-bit layer sampled nearest
// beside a bilinear mask, locked and hidden layers, copy and cut drags of a
// selected part, a folder member's mask outside the floating rectangle, and a
// stopped commit.
#include "_vazav/edit/edit_layer_transform.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/ants.h"
#include "tests/_vazav/edit/transform_commit_doc.h"
#include "zelk/blend/texmap.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace zelk::test {
namespace {

class Commit : public ::testing::Test {
protected:
    bool was = NMultiThread();
    void TearDown() override { NSetMultiThread(was); }
};

CVazavLayer* Painted(NTransformDoc& d, TLayerType kind, char name, const NRECT& r, int seed)
{
    CVazavLayer* l = d.Add(kind, std::wstring(1, wchar_t(name)), 10 + d.e.LayerNum());
    NTransformDoc::PaintPattern(*l, r, seed);
    l->OnUpdate(true);
    return l;
}

// ---------------------------------------------------------------- moves

// Content of every depth moved by whole pixels, nearest: each pixel of the painted
// rectangle at its new place, the rest of the layer empty; undo gives the layer
// back exactly, redo the moved one.
TEST_F(Commit, AMoveWritesEveryDepthAtItsNewPlaceAndUndoesExactly)
{
    const NRECT r(30, 20, 50, 40);
    const int dx = 17, dy = -6;
    for (bool parallel : {false, true})
        for (TLayerType kind : kRasterKinds) {
            NSetMultiThread(parallel);
            NTransformDoc d;
            Painted(d, kind, 'a', r, 3);
            NTransformDoc source;
            Painted(source, kind, 'a', r, 3);
            d.Select("a");
            const std::string before = d.State('a');
            d.floating.BeginTransform();
            d.floating.SetTransformOfs(dx, dy);
            ASSERT_EQ(EventLayerTransform(d, 0, true, nullptr), EDIT_LAYER_TRANSFORM_UPDATE);
            EXPECT_FALSE(d.floating.TransformMode());
            int wrong = 0;
            for (int y = 0; y < d.e.Height(); ++y)
                for (int x = 0; x < d.e.Width(); ++x) {
                    const bool inside = x >= r.x + dx && x < r.x + dx + r.width && y >= r.y + dy && y < r.y + dy + r.height;
                    const uint64_t want = inside ? source.Pixel('a', x - dx, y - dy) : 0;
                    if (d.Pixel('a', x, y) != want && wrong++ == 0)
                        ADD_FAILURE() << "kind " << kind << " parallel " << parallel << " at " << x << "," << y;
                }
            EXPECT_EQ(wrong, 0);
            const std::string after = d.State('a');
            ASSERT_GT(d.UndoOne(), 0);
            EXPECT_EQ(d.State('a'), before) << kind;
            ASSERT_GT(d.RedoOne(), 0);
            EXPECT_EQ(d.State('a'), after) << kind;
        }
}

TEST_F(Commit, UntransformedContentIsPutBackWithoutAStep)
{
    NTransformDoc d;
    Painted(d, Layer32Bpp, 'a', NRECT(10, 10, 40, 30), 1);
    d.Select("a");
    const std::string before = d.Doc();
    d.floating.BeginTransform();
    EXPECT_NE(d.Doc(), before); // lifted: cut out of the layer
    EXPECT_EQ(EventLayerTransform(d, 1, true, nullptr), 0u);
    EXPECT_EQ(d.Doc(), before);
    EXPECT_FALSE(d.h.CanUndo());
    EXPECT_FALSE(d.floating.TransformMode());
}

// ---------------------------------------------------------------- the step

TEST_F(Commit, TheStepIsNamedAfterTheOnlyItemOrIsOneStepForSeveral)
{
    struct Case {
        const char* layers; // kinds by letter: 1 8 6(16) 3(32) 4(64), F a folder over the next
        const char* selected;
        bool currentMask;
        const char* name;
    } cases[] = {
        {"3", "a", false, "Transform 32"}, {"8", "a", false, "Transform 8"}, {"1", "a", false, "Transform 1"},
        {"4", "a", false, "Transform 64"}, {"33", "ab", false, "Transform M"}, {"3", "a", true, "Transform M"},
        {"8F", "b", false, "Transform F"},
    };
    for (const Case& c : cases) {
        NTransformDoc d;
        const std::string kinds = c.layers;
        for (size_t i = 0; i < kinds.size(); ++i) {
            const char name = char('a' + i);
            const TLayerType kind = kinds[i] == '1'   ? Layer1Bpp
                                    : kinds[i] == '8' ? Layer8Bpp
                                    : kinds[i] == '6' ? Layer16Bpp
                                    : kinds[i] == '4' ? Layer64Bpp
                                    : kinds[i] == 'F' ? LayerFolder
                                                      : Layer32Bpp;
            Painted(d, kind, name, NRECT(10 + 20 * int(i), 10, 30, 30), int(i));
        }
        if (kinds.back() == 'F') d.Into('a', 'b');
        if (c.currentMask) d.N(c.selected[0])->CreateMask(CVazavLayerProp::OpLayer);
        d.Select(c.selected);
        const std::string before = d.Doc();
        d.floating.BeginTransform();
        d.floating.SetTransformRot(0.4);
        ASSERT_EQ(EventLayerTransform(d, 1, true, nullptr), EDIT_LAYER_TRANSFORM_UPDATE) << c.name;
        EXPECT_EQ(d.LastStep(), c.name);
        EXPECT_EQ(d.h.Count(), 1) << c.name;
        const std::string after = d.Doc();
        EXPECT_NE(after, before) << c.name;
        ASSERT_GT(d.UndoOne(), 0);
        EXPECT_EQ(d.Doc(), before) << c.name;
        ASSERT_GT(d.RedoOne(), 0);
        EXPECT_EQ(d.Doc(), after) << c.name;
    }
}

// ---------------------------------------------------------------- pyramid levels

// An 8-bit layer of noise turned by 0.3 rad at zooms (zx, zy), nearest: the layer
// afterwards against the lifted content's pyramid level k (level 0 the lifted image)
// drawn alone into an empty layer with both zooms times 2^k. True when it equals
// the drawing of level want and differs from those of the other levels named.
bool DrawsFromLevel(int side, double zx, double zy, int want, std::vector<int> others)
{
    NTransformDoc d(side, side);
    CVazavLayer* l = Painted(d, Layer8Bpp, 'a', NRECT(0, 0, side, side), 5);
    d.Select("a");
    d.floating.BeginTransform();
    d.floating.SetTransformZoom(zx, zy);
    d.floating.SetTransformRot(0.3);
    CVazavViewFloating::Data* lifted = d.floating.DataAt(0);
    if (!lifted) return false;
    CImageTile<CImage8> levels[11];
    for (int k = 0; k <= 10; ++k)
        if (CImageTile<CImage8>* img = lifted->Img8(k)) levels[k].Copy(*img);
    const NRECT r = d.floating.SourceRect();
    if (EventLayerTransform(d, 0, true, nullptr) != EDIT_LAYER_TRANSFORM_UPDATE) return false;
    bool ok = true;
    others.push_back(want);
    for (int k : others) {
        if (k < 0 || k > 10 || levels[k].Width() == 0) {
            ADD_FAILURE() << "no level " << k;
            return false;
        }
        CImageTile<CImage8> expected;
        expected.Resize(side, side);
        CTexmapInfo info;
        info.sampling = 0;
        const double m = std::ldexp(1.0, k);
        CVazavAct::RotZoom8(info, &expected, &levels[k], r.x + r.width / 2.0, r.y + r.height / 2.0, 0.3, zx * m,
                            zy * m, false, nullptr);
        const bool same = CountDiff(l->Img8(), expected) == 0;
        if (same != (k == want)) {
            ADD_FAILURE() << "scale " << (zx + zy) / 2 << ": level " << k << (same ? " matches" : " does not match");
            ok = false;
        }
    }
    return ok;
}

TEST_F(Commit, RotateZoomDrawsFromThePyramidLevelOfItsScale)
{
    // The scale is the mean of the two zooms.
    EXPECT_TRUE(DrawsFromLevel(256, 0.6, 0.4, 1, {0, 2})); // 0.5
    EXPECT_TRUE(DrawsFromLevel(256, 0.51, 0.51, 0, {1}));
    EXPECT_TRUE(DrawsFromLevel(256, 0.25, 0.25, 2, {1, 3}));
    EXPECT_TRUE(DrawsFromLevel(256, 0.3, 0.22, 1, {0, 2}));
    // Just above 1/1024 the smallest level used, 9; at 1/1024 or less the full image.
    // The content's centre on a pixel centre, so that the single pixel is drawn.
    EXPECT_TRUE(DrawsFromLevel(1201, 0.001, 0.001, 9, {0}));
    EXPECT_TRUE(DrawsFromLevel(1201, 0.0009, 0.0009, 0, {1, 9}));
}

// ---------------------------------------------------------------- 1-bit and its mask

// A 1-bit layer with a linked mask, doubled by a bilinear commit: the bits are
// read nearest (pixel m shows source pixel floor((m + 0.5 - left) / 2)), while the
// mask's edge comes out mixed.
TEST_F(Commit, AOneBitLayerIsSampledNearestWhileItsMaskMixes)
{
    const NRECT r(60, 50, 40, 30);
    NTransformDoc d;
    CVazavLayer* l = Painted(d, Layer1Bpp, 'a', r, 8);
    NTransformDoc source;
    Painted(source, Layer1Bpp, 'a', r, 8);
    CVazavLayerMask* mask = l->CreateMask(CVazavLayerProp::OpLayer);
    ASSERT_NE(mask, nullptr);
    l->SetMaskLinked(true);
    mask->Img().Clear();
    NTransformDoc::Fill(mask->Img(), NRECT(r.x, r.y, r.width / 2, r.height), TBpp16{65535});
    NTransformDoc::Fill(mask->Img(), NRECT(r.x + r.width / 2, r.y, r.width / 2, r.height), TBpp16{1000});
    mask->OnUpdate();
    d.Select("a");
    d.floating.BeginTransform();
    d.floating.SetTransformZoom(2, 2);
    ASSERT_EQ(EventLayerTransform(d, 1, true, nullptr), EDIT_LAYER_TRANSFORM_UPDATE);
    // The doubled box: the centre (80, 65) stays, the box is 80 x 60.
    const int left = 40, top = 35;
    int wrong = 0;
    for (int y = 0; y < d.e.Height(); ++y)
        for (int x = 0; x < d.e.Width(); ++x) {
            const bool inside = x >= left && x < left + 80 && y >= top && y < top + 60;
            const uint64_t want = inside ? source.Pixel('a', r.x + (x - left) / 2, r.y + (y - top) / 2) : 0;
            if (d.Pixel('a', x, y) != want && wrong++ == 0) ADD_FAILURE() << "bit at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
    std::set<int> edge;
    for (int x = left + 30; x < left + 50; ++x) edge.insert(At(mask->Img(), x, 65).v);
    EXPECT_GT(edge.size(), 2u) << "the mask's edge was not mixed";
}

// ---------------------------------------------------------------- skipped layers

TEST_F(Commit, LockedAndHiddenLayersStayAsTheyWere)
{
    for (bool includeHidden : {false, true}) {
        NTransformDoc d;
        Painted(d, Layer32Bpp, 'a', NRECT(10, 10, 30, 30), 1);
        Painted(d, Layer32Bpp, 'b', NRECT(50, 10, 30, 30), 2)->SetLocked(true);
        Painted(d, Layer32Bpp, 'c', NRECT(90, 10, 30, 30), 3)->SetVisible(false);
        Painted(d, Layer32Bpp, 'd', NRECT(10, 60, 30, 30), 4);
        Painted(d, Layer32Bpp, 'e', NRECT(50, 60, 30, 30), 5);
        d.Add(LayerFolder, L"F", 40)->SetLocked(true);
        d.Add(LayerFolder, L"G", 41)->SetVisible(false);
        d.Into('d', 'F');
        d.Into('e', 'G');
        d.Select("abcde");
        const std::string a = d.State('a'), b = d.State('b'), c = d.State('c'), dd = d.State('d'), e = d.State('e');
        d.floating.BeginTransform();
        d.floating.SetTransformOfs(5, 3);
        ASSERT_EQ(EventLayerTransform(d, 0, includeHidden, nullptr), EDIT_LAYER_TRANSFORM_UPDATE);
        EXPECT_NE(d.State('a'), a);
        EXPECT_EQ(d.State('b'), b);
        EXPECT_EQ(d.State('d'), dd);
        EXPECT_EQ(d.State('c') != c, includeHidden);
        EXPECT_EQ(d.State('e') != e, includeHidden);
        EXPECT_EQ(d.LastStep(), "Transform M");
    }
}

// ---------------------------------------------------------------- selected parts

// A part dragged with the copy modifier: the source pixels and the mask stay, the
// copy lands at the offset, the selection stays; dragged without it the part and
// the selection move by whole pixels, and undo gives both back.
TEST_F(Commit, ACopyDragKeepsTheSourceAndACutDragMovesTheSelection)
{
    const NRECT r(20, 20, 60, 40), sel(30, 30, 20, 10);
    for (bool cut : {false, true}) {
        NTransformDoc d;
        CVazavLayer* l = Painted(d, Layer32Bpp, 'a', r, 6);
        NTransformDoc source;
        Painted(source, Layer32Bpp, 'a', r, 6);
        CVazavLayerMask* mask = l->CreateMask(CVazavLayerProp::OpLayer);
        l->SetMaskLinked(true);
        mask->Img().Clear();
        NTransformDoc::Fill(mask->Img(), r, TBpp16{50000});
        mask->OnUpdate();
        d.Select("a");
        d.SelectArea(sel, 255);
        const std::string before = d.Doc();
        d.floating.BeginMovePart(cut);
        d.floating.SetTransformOfs(70.4, 1);
        ASSERT_EQ(EventLayerTransform(d, 0, true, nullptr), EDIT_LAYER_TRANSFORM_UPDATE);
        const int dx = 70, dy = 1;
        int wrong = 0;
        for (int y = 0; y < d.e.Height(); ++y)
            for (int x = 0; x < d.e.Width(); ++x) {
                const bool moved = x >= sel.x + dx && x < sel.x + sel.width + dx && y >= sel.y + dy &&
                                   y < sel.y + sel.height + dy;
                const bool left = x >= sel.x && x < sel.x + sel.width && y >= sel.y && y < sel.y + sel.height;
                const bool inR = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                uint64_t want = inR ? source.Pixel('a', x, y) : 0;
                if (cut && left) want = 0;
                if (moved) want = source.Pixel('a', x - dx, y - dy);
                if (d.Pixel('a', x, y) != want && wrong++ == 0)
                    ADD_FAILURE() << "cut " << cut << " pixel at " << x << "," << y;
                uint16_t m = inR ? 50000 : 0;
                if (cut && left) m = 0;
                if (moved) m = 50000;
                if (At(mask->Img(), x, y).v != m && wrong++ == 0)
                    ADD_FAILURE() << "cut " << cut << " mask at " << x << "," << y;
                const uint8_t s = At(d.Selection(), x, y).v;
                const bool selected = cut ? moved : left;
                if (s != (selected ? 255 : 0) && wrong++ == 0)
                    ADD_FAILURE() << "cut " << cut << " selection at " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(d.LastStep(), "Transform M");
        ASSERT_GT(d.UndoOne(), 0);
        EXPECT_EQ(d.Doc(), before) << cut;
    }
}

// The outline shown is taken from the moved selection: one taken before the drag
// must not stay on the screen where the selection no longer is.
TEST_F(Commit, ACutDragRedrawsTheSelectionOutlineWhereTheSelectionWent)
{
    NTransformDoc d;
    Painted(d, Layer32Bpp, 'a', NRECT(20, 20, 60, 40), 6);
    d.Select("a");
    d.SelectArea(NRECT(30, 30, 20, 10), 255);
    CVazavAnts& ants = d.e.CurrentSelect()->Ants();
    ants.GetRegion(&d.Selection());
    ants.SetPosition(0, 0, 0, 1.0, false);
    ASSERT_FALSE(ants.Ants(0)->Points().empty());
    const auto outline = [](const CAnts& a) {
        std::set<std::tuple<int, int, bool>> borders;
        for (const TAntsData& p : a.Points()) borders.emplace(p.x, p.y, p.vertical);
        return borders;
    };
    d.floating.BeginMovePart(true);
    d.floating.SetTransformOfs(40, 25);
    ASSERT_EQ(EventLayerTransform(d, 0, true, nullptr), EDIT_LAYER_TRANSFORM_UPDATE);
    ants.SetPosition(0, 0, 0, 1.0, false);
    CAnts fresh;
    fresh.GetRegion(d.Selection());
    EXPECT_EQ(outline(*ants.Ants(0)), outline(fresh));
    EXPECT_EQ(At(d.Selection(), 70, 55).v, 255);
}

// ---------------------------------------------------------------- folders

// Without a selection a member's source is cleared over the floating rectangle
// only: its mask's content outside that rectangle stays.
TEST_F(Commit, AFolderMemberKeepsWhatLiesOutsideTheFloatingRectangle)
{
    NTransformDoc d;
    CVazavLayer* b = Painted(d, Layer8Bpp, 'b', NRECT(20, 20, 30, 30), 2);
    d.Add(LayerFolder, L"F", 40);
    d.Into('b', 'F');
    CVazavLayerMask* mask = b->CreateMask(CVazavLayerProp::OpLayer);
    b->SetMaskLinked(true);
    mask->Img().Clear();
    NTransformDoc::Fill(mask->Img(), NRECT(20, 20, 30, 30), TBpp16{65535});
    NTransformDoc::Fill(mask->Img(), NRECT(120, 100, 20, 20), TBpp16{30000});
    mask->OnUpdate();
    d.Select("F");
    d.floating.BeginTransform();
    d.floating.SetTransformOfs(10, 0);
    ASSERT_EQ(EventLayerTransform(d, 0, true, nullptr), EDIT_LAYER_TRANSFORM_UPDATE);
    EXPECT_EQ(d.LastStep(), "Transform F");
    for (int y = 100; y < 120; ++y)
        for (int x = 120; x < 140; ++x) ASSERT_EQ(At(mask->Img(), x, y).v, 30000) << x << "," << y;
    // The member itself moved, its mask with it.
    EXPECT_EQ(d.Pixel('b', 19, 30), 0u);
    EXPECT_NE(d.Pixel('b', 55, 30), 0u);
    EXPECT_EQ(At(mask->Img(), 25, 30).v, 0);
    EXPECT_EQ(At(mask->Img(), 55, 30).v, 65535);
}

// A selected part of a folder dragged with the copy modifier: its members keep
// their pixels and get a copy of the selected part only, not of the floating
// rectangle around it (the selection's box grown by a pixel).
TEST_F(Commit, ACopiedPartOfAFolderCarriesOnlyTheSelectedPixels)
{
    const NRECT r(20, 20, 60, 40), sel(30, 30, 20, 10);
    const int dx = 70;
    NTransformDoc d;
    Painted(d, Layer8Bpp, 'b', r, 4);
    NTransformDoc source;
    Painted(source, Layer8Bpp, 'b', r, 4);
    d.Add(LayerFolder, L"F", 40);
    d.Into('b', 'F');
    d.Select("F");
    d.SelectArea(sel, 255);
    d.floating.BeginMovePart(false);
    d.floating.SetTransformOfs(dx, 0);
    ASSERT_EQ(EventLayerTransform(d, 0, true, nullptr), EDIT_LAYER_TRANSFORM_UPDATE);
    int wrong = 0;
    for (int y = 0; y < d.e.Height(); ++y)
        for (int x = 0; x < d.e.Width(); ++x) {
            const bool moved = x >= sel.x + dx && x < sel.x + sel.width + dx && y >= sel.y && y < sel.y + sel.height;
            const uint64_t want = moved ? source.Pixel('b', x - dx, y) : source.Pixel('b', x, y);
            if (d.Pixel('b', x, y) != want && wrong++ == 0) ADD_FAILURE() << "at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

// ---------------------------------------------------------------- stopped

bool Stop(CCallbackInfo) { return false; }

TEST_F(Commit, AStoppedCommitChangesNothingAndRecordsNothing)
{
    NSetMultiThread(true);
    for (int kind = 0; kind < 3; ++kind) {
        NTransformDoc d(600, 500);
        Painted(d, Layer32Bpp, 'a', NRECT(10, 10, 500, 400), 1);
        Painted(d, Layer8Bpp, 'b', NRECT(50, 30, 400, 420), 2);
        d.Select("ab");
        const std::string before = d.Doc();
        if (kind == 0) d.floating.BeginTransform();
        if (kind == 1) d.floating.BeginTransformFree();
        if (kind == 2) d.floating.BeginTransformMesh();
        d.floating.SetTransformRot(0.3);
        d.floating.MoveOffset(4, 2);
        EXPECT_EQ(EventLayerTransform(d, 1, true, Stop), 0u) << kind;
        EXPECT_EQ(d.Doc(), before) << kind;
        EXPECT_FALSE(d.h.CanUndo()) << kind;
        EXPECT_FALSE(d.floating.TransformMode());
    }
}

} // namespace
} // namespace zelk::test
