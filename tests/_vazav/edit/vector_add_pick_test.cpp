// Objects added to a vector layer from an image, a text balloon and a page
// template, where they go in the list; and the path tool's pick by rectangle with
// its three modes, the point pass and the nearest-anchor fallback.
#include "_vazav/edit/edit_path_pick.h"
#include "_vazav/edit/edit_vector_add.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"
#include "zelk/panel/text_balloon.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zelk::vector_add_pick_test {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

// Each test builds a fresh 256 x 192 document with one active layer, calls an edit event on it and
// reads the result back from the object list, the undo history or the selection. The events get no
// layer argument, so the fixture activates its layer before a test runs. Objects placed with
// Rect() leave no undo step, so a step in the history is the event's own. Selection is a flag per
// object plus a separate current index, and the pick tests check both.
struct NVectorDoc : NLayerActionDoc {
    explicit NVectorDoc(TLayerType kind = LayerVector) : NLayerActionDoc(256, 192)
    {
        layer = Add(kind, L"v", 10);
        e.SetDpi(350);
        e.SetActive(0);
    }
    CVazavVector* Rect(int x, int y, int w, int h)
    {
        // The count as index appends, so objects are numbered in call order; the expected indexes
        // in the tests depend on that.
        CVazavVector* o = e.AddVector(layer, List().count());
        o->SetRect(x, y, w, h);
        return o;
    }
    CVazavLayerVector::TObjectList& List() { return layer->Vector().List(); }
    // The selected objects as their indexes, e.g. "1 3".
    std::string Selected()
    {
        // The scan runs in index order, so adding 0 and 1 to a selected 2 reads "0 1 2" however
        // the flags were set. An empty selection gives an empty string.
        std::string s;
        for (int i = 0; i < List().count(); ++i)
            if (List().selected(i)) s += (s.empty() ? "" : " ") + std::to_string(i);
        return s;
    }
    void SelectOnly(std::initializer_list<int> ids)
    {
        // Old flags are cleared first. Each listed object then becomes current in turn, so the
        // last one stays: {1, 3} ends with 3 current. An empty list leaves the current index as it
        // was.
        for (int i = 0; i < List().count(); ++i) List().set_selected(i, false);
        for (int i : ids) {
            List().set_selected(i, true);
            List().set_current(i);
        }
    }
    CVazavLayer* layer = nullptr;
};

CImage32 Image()
{
    CImage32 img(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) img.PixelSetNC(x, y, MakeBpp32(0xFF203040u));
    return img;
}

TEST(VectorAdd, GoesAboveTheSelectionOrTheCurrentObject)
{
    // The new object goes one above the highest selected index: {1, 3} gives 4, {4} of five
    // objects gives 5, the end of the list, and an empty list gives 0.
    struct {
        int objects;
        std::initializer_list<int> selected;
        int index;
    } const cases[] = {{5, {1, 3}, 4}, {5, {2}, 3}, {0, {}, 0}, {5, {4}, 5}};
    for (const auto& c : cases) {
        NVectorDoc d;
        for (int i = 0; i < c.objects; ++i) d.Rect(i * 10, 0, 5, 5);
        if (c.objects) d.SelectOnly(c.selected);
        CImage32 img = Image();
        ASSERT_TRUE(EventVectorAddImage(d, img, L"pic"));
        ASSERT_EQ(d.List().count(), c.objects + 1);
        // The objects already there are rectangles, so an image type at this index can only be the
        // new one.
        EXPECT_EQ(d.List().item(c.index)->Prop().m_type, VectorImage) << c.index;
        EXPECT_EQ(d.LastKind(), UndoVectorAdd);
        d.UndoOne();
        EXPECT_EQ(d.List().count(), c.objects);
    }
}

TEST(VectorAdd, ImageAtTheOriginWithTheDocumentResolution)
{
    NVectorDoc d;
    CImage32 img = Image();
    ASSERT_TRUE(EventVectorAddImage(d, img, L"pic"));
    const CVazavVector* o = d.List().item(0);
    EXPECT_EQ(o->Rect().x, 0);
    EXPECT_EQ(o->Rect().y, 0);
    EXPECT_EQ(o->Rect().width, 7);
    EXPECT_EQ(o->Rect().height, 5);
    EXPECT_EQ(o->Prop().m_name, L"pic");
    EXPECT_EQ(o->Prop().m_imageDpi, 350);
    EXPECT_EQ(Peek(o->Img32(), 3, 2).argb, 0xFF203040u);
    EXPECT_EQ(d.LastStep(), "Vector (Add)");
    EXPECT_TRUE(d.e.IsEdit());
}

TEST(VectorAdd, TextTakesTheBalloonAndStartsAtThePoint)
{
    NVectorDoc d;
    CTextBalloon balloon;
    balloon.m_color = MakeBpp32(0xFF0000FFu);
    balloon.m_aa = false;
    balloon.m_charSize = 17.0;
    ASSERT_TRUE(EventVectorAddText(d, balloon, 30, 40, L"hello"));
    const CVazavVector* o = d.List().item(0);
    EXPECT_EQ(o->Prop().m_type, VectorText);
    EXPECT_EQ(o->Prop().m_name, L"hello");
    EXPECT_EQ(o->Prop().m_color.argb, 0xFF0000FFu);
    EXPECT_FALSE(o->Prop().m_aa);
    EXPECT_DOUBLE_EQ(o->Text().m_charSize, 17.0);
    EXPECT_EQ(o->Rect().x, 30);
    EXPECT_EQ(o->Rect().y, 40);
    EXPECT_EQ(d.LastStep(), "Vector (Add Text)");
}

TEST(VectorAdd, TemplateIsCopiedWhole)
{
    NVectorDoc d;
    TComicTemplate page;
    page.SetA5();
    page.m_open = true;
    page.m_openOffset = 1.25;
    ASSERT_TRUE(EventVectorAddComicGuide(d, page, L"A5"));
    const CVazavVector* o = d.List().item(0);
    EXPECT_EQ(o->Prop().m_type, VectorComic);
    EXPECT_DOUBLE_EQ(o->Prop().m_comic.m_innerWidth, 12.5);
    EXPECT_DOUBLE_EQ(o->Prop().m_comic.m_outerHeight, 21.0);
    EXPECT_TRUE(o->Prop().m_comic.m_open);
    EXPECT_DOUBLE_EQ(o->Prop().m_comic.m_openOffset, 1.25);
    EXPECT_EQ(d.LastStep(), "Vector (Add Template)");
}

TEST(VectorAdd, RefusedOnRasterLockedOrFullLayers)
{
    const std::function<bool(NVectorDoc&)> adds[] = {
        [](NVectorDoc& d) {
            CImage32 img = Image();
            return EventVectorAddImage(d, img, L"");
        },
        [](NVectorDoc& d) { return EventVectorAddText(d, CTextBalloon(), 0, 0, L"t"); },
        [](NVectorDoc& d) { return EventVectorAddComicGuide(d, TComicTemplate(), L"c"); },
    };
    for (const auto& add : adds) {
        {
            NVectorDoc d(Layer32Bpp);
            const std::string before = test::DocState(d.e);
            EXPECT_FALSE(add(d));
            EXPECT_FALSE(d.h.CanUndo());
            EXPECT_EQ(test::DocState(d.e), before);
        }
        {
            NVectorDoc d;
            d.layer->SetLocked(true);
            EXPECT_FALSE(add(d));
            EXPECT_EQ(d.List().count(), 0);
            EXPECT_FALSE(d.h.CanUndo());
        }
        {
            // Filling up to capacity() through Rect() records nothing, so an undo step afterwards
            // would have to come from the refused add.
            NVectorDoc d;
            while (d.List().count() < d.List().capacity()) d.Rect(0, 0, 2, 2);
            EXPECT_FALSE(add(d));
            EXPECT_FALSE(d.h.CanUndo());
        }
    }
    NLayerActionDoc empty;
    CImage32 img = Image();
    EXPECT_FALSE(EventVectorAddImage(empty, img, L""));
}

// Objects 0 rectangle (10, 10, 40, 30), 1 rectangle (100, 10, 40, 30) and 2 a line
// from (20, 120) to (120, 150); their anchors are the corners and edge midpoints.
struct NPickDoc : NVectorDoc {
    NPickDoc()
    {
        Rect(10, 10, 40, 30);
        Rect(100, 10, 40, 30);
        CVazavVector* line = e.AddVector(layer, 2);
        line->SetLine({{20, 120}, {120, 150}}, false, 0.0, 2.0);
        // Object 0 starts selected; the lock test reads this back to see that a refused pick
        // changed nothing.
        SelectOnly({0});
    }
};

TEST(PathPick, ModesOverAnchors)
{
    struct {
        const char* what;
        // Position and extent: NRECT(45, 5, 60, 40) spans x 45 to 105 and y 5 to 45, which takes
        // in the right edge of 0 and the left edge of 1. Extents may be negative; (105, 45, -60,
        // -40) names the same area.
        NRECT r;
        // 0 replaces the selection, 1 adds to it, 2 toggles the objects hit.
        int mode;
        std::initializer_list<int> before;
        const char* after;
        // Where a pick hits two objects, the lower index becomes current. Toggling 0 off leaves 1
        // current.
        int current;
    } const cases[] = {
        // Enclosing the corner (50, 40) of 0 and (100, 10) of 1.
        {"two anchors replace", NRECT(45, 5, 60, 40), 0, {2}, "0 1", 0},
        {"two anchors add", NRECT(45, 5, 60, 40), 1, {2}, "0 1 2", 0},
        // Mode 1 also adds the topmost object containing the corner (105, 15).
        {"add with the corner inside", NRECT(105, 15, 40, 30), 1, {0}, "0 1", 1},
        {"toggle off", NRECT(5, 5, 10, 10), 2, {0, 1}, "1", 1},
        {"toggle on", NRECT(5, 5, 10, 10), 2, {1}, "0 1", 0},
        {"negative extent", NRECT(105, 45, -60, -40), 0, {2}, "0 1", 0},
        {"line by an anchor", NRECT(115, 145, 10, 10), 0, {0}, "2", 2},
        // A click inside object 1 hits no anchor: the point pass selects it.
        {"click inside", NRECT(120, 20, 0, 0), 0, {0}, "1", 1},
        // A click inside the line's span selects by the nearest anchor instead:
        // (70, 135), the line's midpoint, is nearest to (72, 137).
        {"click on a line", NRECT(72, 137, 0, 0), 0, {0}, "2", 2},
        {"click on empty canvas", NRECT(60, 60, 0, 0), 0, {1}, "0", 0},
        // A click in mode 2 with a selection changes nothing.
        {"toggle click", NRECT(120, 20, 0, 0), 2, {0}, "0", 0},
    };
    // The click at (60, 60) lies in no object and falls back to the nearest anchor: the corner
    // (50, 40) of 0 is about 22 away, the corner (100, 40) of 1 about 45, so 0 is selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NPickDoc d;
        d.SelectOnly(c.before);
        // True is expected even for the toggle click, which leaves the selection as it was.
        ASSERT_TRUE(EventPathRect(d, c.r.x, c.r.y, c.r.width, c.r.height, c.mode));
        EXPECT_EQ(d.Selected(), c.after);
        EXPECT_EQ(d.List().current(), c.current);
        EXPECT_FALSE(d.h.CanUndo());
    }
}

TEST(PathPick, HiddenObjectsKeepTheSelectionInReplaceMode)
{
    NPickDoc d;
    for (int i = 0; i < 3; ++i) d.List().item(i)->Prop().m_visible = false;
    d.SelectOnly({1});
    // With every object hidden, neither the rectangle nor the nearest-anchor fallback finds a
    // target in mode 0, so the call returns false and 1 stays selected, though the corner (10, 10)
    // of 0 lies inside the area.
    EXPECT_FALSE(EventPathRect(d, 5, 5, 10, 10, 0));
    EXPECT_EQ(d.Selected(), "1");
    // In add mode hidden objects are picked like visible ones.
    EXPECT_TRUE(EventPathRect(d, 5, 5, 10, 10, 1));
    EXPECT_EQ(d.Selected(), "0 1");
}

TEST(PathPick, RefusedWithoutObjectsOrWhileLocked)
{
    NVectorDoc empty;
    EXPECT_FALSE(EventPathRect(empty, 0, 0, 10, 10, 0));
    NVectorDoc raster(Layer32Bpp);
    EXPECT_FALSE(EventPathRect(raster, 0, 0, 10, 10, 0));
    NPickDoc d;
    // The lock is the sole reason for this refusal, since the rectangle encloses a corner of 0.
    ASSERT_TRUE(d.TryLock());
    EXPECT_FALSE(EventPathRect(d, 5, 5, 10, 10, 0));
    d.Unlock();
    EXPECT_EQ(d.Selected(), "0");
}

} // namespace
} // namespace zelk::vector_add_pick_test
